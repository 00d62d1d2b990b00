#include "core/record_frames.h"

#include <QByteArrayView>
#include <QCryptographicHash>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace zel {

namespace {

// A frame of the earlier program holds its state as it is; this program's frames hold it masked,
// so that no state, whatever runs of zeros it holds, has a sector of zeros: a sector that reads as
// zeros is one a power cut lost, never a state's own bytes.
constexpr quint32 kFrameMagic = 0x5A504446;        // "ZPDF"
constexpr quint32 kMaskedFrameMagic = 0x5A50444D;  // "ZPDM"
constexpr quint32 kCarriedFrameMagic = 0x5A504452;  // "ZPDR"
constexpr int kFrameHead = 8;
constexpr int kFrameCheck = 8;
// The unit a disk keeps whole or not at all.
constexpr qsizetype kSector = 512;

// The first bytes of the SHA-256 of the frame's bytes, by the crypto library (which uses the
// processor's SHA instructions where it has them), its digest looked up once.
QByteArray frameCheck(const char* data, qsizetype size)
{
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!sha256 || EVP_Digest(data, std::size_t(size), digest, &length, sha256, nullptr) != 1 || length < kFrameCheck)
        return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha256).left(kFrameCheck);
    return QByteArray(reinterpret_cast<const char*>(digest), kFrameCheck);
}

quint32 readBigEndian32(const char* data)
{
    return quint32(quint8(data[0])) << 24 | quint32(quint8(data[1])) << 16 | quint32(quint8(data[2])) << 8
           | quint32(quint8(data[3]));
}

void appendBigEndian32(QByteArray& bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char(quint8(value >> shift)));
}

// The mask of a state's bytes, never zero and never the same twice in a row: byte i is xored with
// 0x80 | ((i * 37 + (i >> 7) * 11 + 0x2B) & 0x7F), worked out a run of 128 bytes at a time (within a
// run only the run's own offset changes).
QByteArray masked(const QByteArray& state)
{
    static const std::array<quint8, 128> steps = [] {
        std::array<quint8, 128> s{};
        for (std::size_t j = 0; j < s.size(); ++j)
            s[j] = quint8((j * 37) & 0x7F);
        return s;
    }();
    QByteArray bytes(state.size(), Qt::Uninitialized);
    const quint8* from = reinterpret_cast<const quint8*>(state.constData());
    quint8* to = reinterpret_cast<quint8*>(bytes.data());
    const qsizetype size = state.size();
    for (qsizetype run = 0; run * 128 < size; ++run) {
        const quint8 offset = quint8((run * 11 + 0x2B) & 0x7F);
        const qsizetype start = run * 128;
        const qsizetype length = std::min<qsizetype>(128, size - start);
        for (qsizetype j = 0; j < length; ++j)
            to[start + j] = quint8(from[start + j] ^ (0x80 | ((steps[std::size_t(j)] + offset) & 0x7F)));
    }
    return bytes;
}

bool isFrameMagic(quint32 magic)
{
    return magic == kFrameMagic || magic == kMaskedFrameMagic || magic == kCarriedFrameMagic;
}

// Whether a frame holds its bytes masked: this program's states and carried contents.
bool isMaskedMagic(quint32 magic)
{
    return magic == kMaskedFrameMagic || magic == kCarriedFrameMagic;
}

bool allZero(const char* data, qsizetype size)
{
    return std::all_of(data, data + size, [](char c) { return c == 0; });
}

// Whether a piece of a sector within [from, to) reads as zeros; a piece of a few bytes may do so by
// chance unless it ends the file.
bool zeroPiece(const QByteArray& bytes, qsizetype from, qsizetype to)
{
    while (from < to) {
        const qsizetype end = std::min(to, (from / kSector + 1) * kSector);
        if ((end - from >= 16 || end == bytes.size()) && allZero(bytes.constData() + from, end - from))
            return true;
        from = end;
    }
    return false;
}

// Whether the piece of a sector from `from` to the sector's end (or the file's) reads as zeros.
bool lostSectorFrom(const QByteArray& bytes, qsizetype from)
{
    const qsizetype end = std::min(bytes.size(), (from / kSector + 1) * kSector);
    return from < end && allZero(bytes.constData() + from, end - from);
}

// Whether a sector the frame's head at `at` lies in reads as zeros from the head on: a frame's mark
// has no zero byte, so a piece of the head of any length that reads as zeros to its sector's end is a
// sector lost, also when the head crosses a sector's end.
bool lostHead(const QByteArray& bytes, qsizetype at)
{
    const qsizetype next = (at / kSector + 1) * kSector;
    return lostSectorFrom(bytes, at) || (at + kFrameHead > next && lostSectorFrom(bytes, next));
}

// Whether the bytes from `at` on are what a power cut leaves of a state appended there: a piece of
// a sector of that frame reads as zeros (its head's, when the head does not read), or the file ends
// on a sector's boundary within the frame. A frame whole in length that does not check, with no
// such piece, is damage, whatever follows it.
bool tornTail(const QByteArray& bytes, qsizetype at)
{
    const qsizetype left = bytes.size() - at;
    if (lostHead(bytes, at))
        return true;
    if (left < kFrameHead || !isFrameMagic(readBigEndian32(bytes.constData() + at)))
        return zeroPiece(bytes, at, std::min(bytes.size(), (at / kSector + 1) * kSector))
               || (left < kFrameHead && bytes.size() % kSector == 0);
    const qint64 size = readBigEndian32(bytes.constData() + at + 4);
    // The earlier program's state is not masked: its own runs of zeros tell nothing, and only a
    // file that ends on a sector's boundary, or whose last piece of a sector reads as zeros to the
    // end (a size extended before the data), within the frame is a state torn.
    if (!isMaskedMagic(readBigEndian32(bytes.constData() + at))) {
        const qsizetype last = std::max(at + kFrameHead, (bytes.size() - 1) / kSector * kSector);
        return size > left - kFrameHead - kFrameCheck
               && (bytes.size() % kSector == 0 || lostSectorFrom(bytes, last));
    }
    if (size > left - kFrameHead - kFrameCheck)
        return zeroPiece(bytes, at, bytes.size()) || bytes.size() % kSector == 0;
    return zeroPiece(bytes, at, at + kFrameHead + size + kFrameCheck);
}

// Bytes whose frames were checked on this thread (read and checked, or made here): a later reading
// of bytes that begin with the very same bytes checks only what follows them. Kept by content, never
// by a file's name, so that bytes changed anywhere in what was checked are checked anew whole; a
// record read by another run of the program is checked whole.
struct CheckedFrames {
    QByteArray bytes;
    std::vector<RecordFrames::Span> whole;
    std::vector<RecordFrames::Span> carried;
};
constexpr std::size_t kCheckedKept = 8;
// Larger bytes (a record carrying whole files) are checked at each reading.
constexpr qsizetype kCheckedLargest = 256 * 1024;
thread_local std::vector<CheckedFrames> t_checked;
thread_local std::size_t t_checkedNext = 0;

// The longest bytes checked before that `bytes` begin with; null when none.
const CheckedFrames* checkedPrefixOf(const QByteArray& bytes)
{
    const CheckedFrames* found = nullptr;
    for (const CheckedFrames& c : t_checked)
        if (c.bytes.size() <= bytes.size() && (!found || c.bytes.size() > found->bytes.size())
            && std::memcmp(c.bytes.constData(), bytes.constData(), std::size_t(c.bytes.size())) == 0)
            found = &c;
    return found;
}

void rememberChecked(const QByteArray& bytes, const RecordFrames& frames)
{
    if (frames.end <= 0 || frames.end > kCheckedLargest)
        return;
    const QByteArray checked = bytes.left(frames.end);
    for (CheckedFrames& c : t_checked)
        if (c.bytes.size() == checked.size() && c.bytes == checked)
            return;
    CheckedFrames entry{checked, frames.whole, frames.carried};
    if (t_checked.size() < kCheckedKept) {
        t_checked.push_back(std::move(entry));
    } else {
        t_checked[t_checkedNext] = std::move(entry);
        t_checkedNext = (t_checkedNext + 1) % kCheckedKept;
    }
}

QByteArray maskedFrame(quint32 magic, const QByteArray& state)
{
    const QByteArray stored = masked(state);
    QByteArray frame;
    frame.reserve(kFrameHead + stored.size() + kFrameCheck);
    appendBigEndian32(frame, magic);
    appendBigEndian32(frame, quint32(stored.size()));
    frame.append(stored);
    frame.append(frameCheck(stored.constData(), stored.size()));
    // Checked as it is made: reading it back, or a record it begins, checks only what follows.
    RecordFrames made;
    (magic == kCarriedFrameMagic ? made.carried : made.whole).push_back({kFrameHead, stored.size(), true});
    made.end = frame.size();
    rememberChecked(frame, made);
    return frame;
}

}  // namespace

QByteArray FramedRecordState(const QByteArray& state)
{
    return maskedFrame(kMaskedFrameMagic, state);
}

QByteArray FramedRecordCarriage(const QByteArray& content)
{
    return maskedFrame(kCarriedFrameMagic, content);
}

bool IsFramedRecord(const QByteArray& bytes)
{
    return bytes.size() >= 4 && isFrameMagic(readBigEndian32(bytes.constData()));
}

QByteArray RecordFrames::state(const QByteArray& bytes, std::size_t i) const
{
    if (i >= whole.size())
        return QByteArray();
    const QByteArray stored = bytes.mid(whole[i].at, whole[i].size);
    return whole[i].masked ? masked(stored) : stored;
}

QByteArray RecordFrames::carriedContent(const QByteArray& bytes, std::size_t i) const
{
    if (i >= carried.size())
        return QByteArray();
    return masked(bytes.mid(carried[i].at, carried[i].size));
}

QByteArray RecordFrames::lastState(const QByteArray& bytes) const
{
    return whole.empty() ? QByteArray() : state(bytes, whole.size() - 1);
}

RecordFrames ReadRecordFrames(const QByteArray& bytes)
{
    RecordFrames frames;
    qsizetype at = 0;
    if (const CheckedFrames* known = checkedPrefixOf(bytes)) {
        frames.whole = known->whole;
        frames.carried = known->carried;
        at = known->bytes.size();
    }
    const qsizetype checkedUpTo = at;
    while (bytes.size() - at >= kFrameHead + kFrameCheck && isFrameMagic(readBigEndian32(bytes.constData() + at))) {
        const qint64 size = readBigEndian32(bytes.constData() + at + 4);
        if (size > bytes.size() - at - kFrameHead - kFrameCheck)
            break;
        const char* state = bytes.constData() + at + kFrameHead;
        if (frameCheck(state, size) != QByteArrayView(state + size, kFrameCheck))
            break;
        const quint32 magic = readBigEndian32(bytes.constData() + at);
        (magic == kCarriedFrameMagic ? frames.carried : frames.whole)
            .push_back({at + kFrameHead, qsizetype(size), isMaskedMagic(magic)});
        at += kFrameHead + size + kFrameCheck;
    }
    frames.end = at;
    if (at < bytes.size())
        frames.tail = tornTail(bytes, at) ? RecordFrames::Tail::Torn : RecordFrames::Tail::Damaged;
    if (at > checkedUpTo)
        rememberChecked(bytes, frames);
    return frames;
}

RecordFrames RecordFramesAfterAppend(const QByteArray& bytes, const RecordFrames& frames, const QByteArray& frame)
{
    // What is kept as checked holds the frames before as those of the bytes given, read again (found
    // among those checked here when they were just read): frames of other bytes (read before a
    // change) are never taken for theirs. Bytes too large to be kept are not read again.
    const QByteArray before = bytes.left(frames.end);
    const bool kept = frames.end + frame.size() <= kCheckedLargest;
    const RecordFrames known = kept ? ReadRecordFrames(before) : frames;
    if (frames.end > bytes.size() || known.end != frames.end || known.whole.size() != frames.whole.size()
        || known.carried.size() != frames.carried.size())
        return ReadRecordFrames(before + frame);
    RecordFrames after;
    after.whole = known.whole;
    after.carried = known.carried;
    after.end = known.end;
    // The frame alone checks (found among those made here, else checked now): anything else is read
    // with the record.
    const RecordFrames alone = ReadRecordFrames(frame);
    if (alone.end != frame.size() || alone.whole.size() + alone.carried.size() != 1
        || !isMaskedMagic(readBigEndian32(frame.constData())))
        return ReadRecordFrames(before + frame);
    const quint32 magic = readBigEndian32(frame.constData());
    (magic == kCarriedFrameMagic ? after.carried : after.whole)
        .push_back({frames.end + kFrameHead, frame.size() - kFrameHead - kFrameCheck, true});
    after.end = frames.end + frame.size();
    rememberChecked(before + frame, after);
    return after;
}

bool FirstStateTorn(const QByteArray& bytes, const RecordFrames& frames)
{
    if (!frames.whole.empty() || !frames.carried.empty() || frames.tail != RecordFrames::Tail::Torn
        || allZero(bytes.constData(), bytes.size()))
        return false;
    // A frame that checks after a lost start is a record damaged after it reached the disk.
    for (qsizetype at = 1; at + kFrameHead + kFrameCheck <= bytes.size(); ++at) {
        if (!isFrameMagic(readBigEndian32(bytes.constData() + at)))
            continue;
        const RecordFrames after = ReadRecordFrames(bytes.mid(at));
        if (!after.whole.empty() || !after.carried.empty())
            return false;
    }
    return true;
}

QString RecordDamageText(const QByteArray& bytes, const RecordFrames& frames)
{
    if (allZero(bytes.constData(), bytes.size()))
        return QStringLiteral("azzerato");
    const qsizetype at = frames.end;
    const qsizetype left = bytes.size() - at;
    if (left < kFrameHead + kFrameCheck
        || (isFrameMagic(readBigEndian32(bytes.constData() + at))
            && qint64(readBigEndian32(bytes.constData() + at + 4)) > left - kFrameHead - kFrameCheck))
        return QStringLiteral("troncato");
    return QStringLiteral("alterato");
}

}  // namespace zel
