// The checked frames of every posting record: each state read back whole in this program's masked
// frames and in the previous release's unmasked ones; a cut, a zeroed stretch or one changed byte
// never read as a state; what follows the last whole frame told apart as a later state a power cut
// tore or as damage.

#include "core/record_frames.h"

#include "testsupport/earlier_record_frames.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <thread>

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
        // Only this program's frames tell a lost sector from a state's own zeros: in the earlier
        // program's, a later state holding zeros of its own with a byte changed is damage, never a
        // state torn that leaves the one before it standing.
        if (!earlier)
            cases.push_back({"a sector of the second zeroed", zeroedSecond, 1, Tail::Torn});
        const QByteArray withZeros = QByteArray(100, 'b') + QByteArray(64, '\0') + QByteArray(100, 'c');
        QByteArray zerosChanged = one + frame(withZeros);
        zerosChanged[one.size() + 8 + 20] = char(zerosChanged[one.size() + 8 + 20] ^ 0x10);
        cases.push_back({"a byte changed in a later state holding zeros", zerosChanged, 1, Tail::Damaged});
        cases.push_back({"a later state holding zeros cut within a sector",
                         (one + frame(withZeros)).left(one.size() + 150), 1, Tail::Damaged});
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

// What a thread read with no frame checked before: every frame checked.
RecordFrames framesReadAfresh(const QByteArray& bytes)
{
    RecordFrames frames;
    std::thread reader([&] { frames = ReadRecordFrames(bytes); });
    reader.join();
    return frames;
}

// Frames checked once (read, made, or appended by this program) are not checked again in bytes that
// begin with the same bytes: a record read after a change anywhere in them reads as one read afresh,
// and so does every state appended after the frames known.
TEST(RecordFramesTest, FramesCheckedBeforeAreTrustedOnlyInTheSameBytes)
{
    const QByteArray one = FramedRecordState(QByteArray("the first state"));
    const QByteArray second = FramedRecordState(QByteArray(600, 's'));
    const QByteArray carried = FramedRecordCarriage(QByteArray("a file's new content"));
    const QByteArray third = FramedRecordState(QByteArray("the third state"));
    const QByteArray record = one + second + carried + third;
    // Known on this thread: the record read whole, and appended to frame by frame.
    ReadRecordFrames(record);
    RecordFrames appended = ReadRecordFrames(one);
    for (const QByteArray& frame : {second, carried})
        appended = RecordFramesAfterAppend(one + second + carried, appended, frame);
    EXPECT_EQ(appended.whole.size(), 2u);
    EXPECT_EQ(appended.carried.size(), 1u);
    EXPECT_EQ(appended.end, one.size() + second.size() + carried.size());
    // A frame given to append that does not check is not taken for one.
    QByteArray forged = third;
    forged[forged.size() - 1] = char(forged[forged.size() - 1] ^ 1);
    const RecordFrames afterForged = RecordFramesAfterAppend(one, ReadRecordFrames(one), forged);
    EXPECT_EQ(afterForged.whole.size(), 1u);
    EXPECT_EQ(afterForged.end, one.size());
    EXPECT_EQ(int(afterForged.tail), int(Tail::Damaged));
    // Nor are frames given for other bytes than those given (read before another station's or a
    // hostile change): the bytes with the frame appended read as read afresh, the change found.
    QByteArray altered = one + second;
    altered[one.size() + 300] = char(altered[one.size() + 300] ^ 0x20);
    const RecordFrames alteredAppended = RecordFramesAfterAppend(altered, ReadRecordFrames(one + second), third);
    EXPECT_EQ(alteredAppended.whole.size(), 1u);
    EXPECT_EQ(alteredAppended.end, one.size());
    const RecordFrames alteredRead = ReadRecordFrames(altered + third);
    EXPECT_EQ(alteredRead.whole.size(), 1u) << "a changed byte is never trusted";
    EXPECT_EQ(int(alteredRead.tail), int(Tail::Damaged));

    const auto changedAt = [&](qsizetype at) {
        QByteArray bytes = record;
        bytes[at] = char(bytes[at] ^ 0x20);
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"the record as known", record},
        {"a byte of the first frame's state changed", changedAt(10)},
        {"a byte of the first frame's check changed", changedAt(one.size() - 1)},
        {"a byte of the second changed", changedAt(one.size() + 300)},
        {"a byte of the carried content changed", changedAt(one.size() + second.size() + 12)},
        {"a byte of the last changed", changedAt(record.size() - 3)},
        {"the last torn at a sector", record.left(1024)},
        {"a later state after the known ones", record + FramedRecordState(QByteArray("later"))},
        {"a later state torn after the known ones", record + QByteArray(40, '\0')},
        {"damage after the known ones", record + QByteArray("xyzxyzxyzxyzxyzxyzxyz")},
        {"the known ones zeroed", QByteArray(record.size(), '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordFrames known = ReadRecordFrames(c.bytes);
        const RecordFrames fresh = framesReadAfresh(c.bytes);
        ASSERT_EQ(known.whole.size(), fresh.whole.size());
        ASSERT_EQ(known.carried.size(), fresh.carried.size());
        EXPECT_EQ(known.end, fresh.end);
        EXPECT_EQ(int(known.tail), int(fresh.tail));
        EXPECT_EQ(known.lastState(c.bytes), fresh.lastState(c.bytes));
    }
    EXPECT_EQ(ReadRecordFrames(changedAt(10)).whole.size(), 0u) << "a changed byte is never trusted";
}

// The frames reach the disk byte for byte as records written before hold them, whatever the
// state's length (within a block of the hash and across it, within a run of the mask and across
// it, past the largest bytes kept as checked): each frame's SHA-256 as worked out by another
// implementation. Each reads back as its state, read again and on a thread of its own.
TEST(RecordFramesTest, FramesKeepTheirBytesOnDiskForEveryLength)
{
    const auto stateOf = [](int length) {
        QByteArray state(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            state[i] = char((i * 7 + 3) % 256);
        return state;
    };
    struct Case {
        int length;
        bool carried;
        const char* sha256;
    };
    const Case cases[] = {
        {0, false, "807b9557001cc1861c73124366f4ff68101ec4a67e6c396cbaeb1e9c71db1a86"},
        {1, false, "ee26e8764f33ea4d44aee0c40206ac264331e37b279e2486e2b62d6460f40022"},
        {55, false, "75df9698b123d9d0d960588b353390ff2ff9c1c2367a3c3a352a449ba6c7c154"},
        {56, false, "c0bf1c1d4e5bea3ca3c8f8863a05482cda79e5d6635d33f5c75154eb8721e474"},
        {63, false, "370d7d4904fda9977e7033c67f017600c4345c0084131f3cea19063a2d52eebf"},
        {64, false, "2b6630d3f01ee2593d105484a3eb47c590294aa070abac53a6b67d3f60cb8c15"},
        {65, false, "adc62e83f74379bc5b85c42e66d9cfcfc0dd7c5da5e4774913b9ac786ab62f29"},
        {127, false, "e00e1eaaca93e9cd9ec4dace18b1e934f8f070dac2160bb806195f16909b6d13"},
        {128, false, "fda5e3f5b5a03809046cf99012c9df70855b6089ea086cba8a563412e863e51a"},
        {129, false, "6c282044ee8661b5d41dd91adadadbc75842b339ae5acc277be465077389a0d3"},
        {1000, false, "3276cda48a95b318eca40bf3df7d29f73ec85ca5663f836818232bf37a99f99e"},
        {5000, false, "d077447db4f02214d8427d662f460016c07a5396211d37e8bf3043face1c3a68"},
        {300000, false, "e4c60cf120403a41cc078a3a63acb7fb3dc0fc3197871cbb36affeab4b355094"},
        {129, true, "cec2cb0bf46fc957d57bfcdcebc65ac1bb41093f706530bacd6cdb2c8626c7ed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.carried ? " carried" : ""));
        const QByteArray state = stateOf(c.length);
        const QByteArray frame = c.carried ? FramedRecordCarriage(state) : FramedRecordState(state);
        EXPECT_EQ(QCryptographicHash::hash(frame, QCryptographicHash::Sha256).toHex(), QByteArray(c.sha256));
        for (const RecordFrames& frames : {ReadRecordFrames(frame), ReadRecordFrames(frame), framesReadAfresh(frame)}) {
            ASSERT_EQ(frames.whole.size() + frames.carried.size(), 1u);
            EXPECT_EQ(frames.end, frame.size());
            EXPECT_EQ(c.carried ? frames.carriedContent(frame, 0) : frames.lastState(frame), state);
        }
    }
}

}  // namespace
}  // namespace zel
