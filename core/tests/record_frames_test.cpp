// The checked frames of every posting record: each state read back whole in this program's masked
// frames and in the previous release's unmasked ones; a cut, a zeroed stretch or one changed byte
// never read as a state; what follows the last whole frame told apart as a later state a power cut
// tore or as damage.

#include "core/record_frames.h"

#include "testsupport/earlier_record_frames.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

using Tail = RecordFrames::Tail;

TEST(RecordFramesTest, WholeFramesAreReadBackInEitherFormAndAnyDamageEndsThem)
{
    const QByteArray first("the first state of a record");
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "the previous release's frames" : "this program's frames");
        // This program's state may hold a run of zeros longer than a sector: masked, no sector of its
        // frame reads as zeros.
        const QByteArray second = earlier ? QByteArray(700, 'b')
                                          : QByteArray(300, 'b') + QByteArray(1200, '\0') + QByteArray(20, 'c');
        const auto frame = [earlier](const QByteArray& state) {
            return earlier ? test::EarlierFormFrame(state) : FramedRecordState(state);
        };
        const QByteArray one = frame(first);
        const QByteArray both = one + frame(second);
        EXPECT_TRUE(IsFramedRecord(one));
        EXPECT_FALSE(IsFramedRecord(first));
        EXPECT_EQ(FramedRecordState(first).indexOf(first), -1) << "a state is kept masked";

        struct Case {
            const char* what;
            QByteArray bytes;
            std::size_t states;  // the frames read whole
            Tail tail;
        };
        QByteArray changedFirst = both;
        changedFirst[12] = char(changedFirst[12] ^ 1);
        QByteArray changedSecond = both;
        changedSecond[one.size() + 300] = char(changedSecond[one.size() + 300] ^ 0x40);
        QByteArray zeroedSecond = both;
        zeroedSecond.replace(512, 512, QByteArray(512, '\0'));
        std::vector<Case> cases = {
            {"one frame", one, 1, Tail::None},
            {"two frames", both, 2, Tail::None},
            {"nothing", QByteArray(), 0, Tail::None},
            {"the first cut inside its head", one.left(5), 0, Tail::Damaged},
            {"the first cut before its check", one.left(one.size() - 1), 0, Tail::Damaged},
            {"the second cut at a sector", both.left(512), 1, Tail::Torn},
            {"a byte of the first changed", changedFirst, 0, Tail::Damaged},
            {"a byte of the second changed", changedSecond, 1, Tail::Damaged},
            {"all zeroed", QByteArray(both.size(), '\0'), 0, Tail::Torn},
            {"more after the last", one + QByteArray(3, 'x'), 1, Tail::Damaged},
            {"no frame", first, 0, Tail::Damaged},
        };
        // Only this program's frames tell a lost sector from a state's own zeros.
        if (!earlier)
            cases.push_back({"a sector of the second zeroed", zeroedSecond, 1, Tail::Torn});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const RecordFrames frames = ReadRecordFrames(c.bytes);
            ASSERT_EQ(frames.whole.size(), c.states);
            EXPECT_EQ(int(frames.tail), int(c.tail));
            if (c.states >= 1) {
                EXPECT_EQ(frames.state(c.bytes, 0), first);
            }
            if (c.states >= 2) {
                EXPECT_EQ(frames.state(c.bytes, 1), second);
            }
            EXPECT_EQ(frames.lastState(c.bytes), c.states == 0 ? QByteArray() : c.states == 1 ? first : second);
        }
    }
}

}  // namespace
}  // namespace zel
