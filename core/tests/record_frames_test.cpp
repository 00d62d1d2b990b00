// The checksummed frames of a posting record: every state read back whole, and a cut, a zeroed
// stretch or one changed byte never read as a state.

#include "core/record_frames.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(RecordFramesTest, WholeFramesAreReadBackAndAnyDamageEndsThem)
{
    const QByteArray first("the first state of a record");
    const QByteArray second(700, 'b');
    const QByteArray one = FrameCheckedRecordState(first);
    const QByteArray both = one + FrameCheckedRecordState(second);
    EXPECT_TRUE(StartsWithCheckedRecordFrame(one));
    EXPECT_FALSE(StartsWithCheckedRecordFrame(first));

    struct Case {
        const char* what;
        QByteArray bytes;
        std::size_t states;  // the frames read whole
        bool tail;
    };
    QByteArray changedFirst = both;
    changedFirst[12] = char(changedFirst[12] ^ 1);
    QByteArray changedSecond = both;
    changedSecond[one.size() + 300] = char(changedSecond[one.size() + 300] ^ 0x40);
    QByteArray zeroedSecond = both;
    zeroedSecond.replace(one.size() + 512, 64, QByteArray(64, '\0'));
    const Case cases[] = {
        {"one frame", one, 1, false},
        {"two frames", both, 2, false},
        {"nothing", QByteArray(), 0, false},
        {"the first cut inside its head", one.left(5), 0, true},
        {"the first cut before its check", one.left(one.size() - 1), 0, true},
        {"the second cut at a sector", both.left(512), 1, true},
        {"a byte of the first changed", changedFirst, 0, true},
        {"a byte of the second changed", changedSecond, 1, true},
        {"a sector of the second zeroed", zeroedSecond, 1, true},
        {"all zeroed", QByteArray(both.size(), '\0'), 0, true},
        {"more after the last", one + QByteArray(3, 'x'), 1, true},
        {"no frame", first, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CheckedRecordFrames frames = ReadCheckedRecordFrames(c.bytes);
        ASSERT_EQ(frames.states.size(), c.states);
        EXPECT_EQ(frames.tail, c.tail);
        if (c.states >= 1) {
            EXPECT_EQ(frames.states[0], first);
        }
        if (c.states >= 2) {
            EXPECT_EQ(frames.states[1], second);
        }
    }
}

}  // namespace
}  // namespace zel
