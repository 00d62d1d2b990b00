#include "core/record_frames.h"

#include <QByteArrayView>
#include <QCryptographicHash>

namespace zel {

namespace {

constexpr quint32 kFrameMagic = 0x5A504446;  // "ZPDF"
constexpr qsizetype kFrameHead = 8;
constexpr qsizetype kFrameCheck = 8;

QByteArray frameCheck(const char* data, qsizetype size)
{
    return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha256).left(kFrameCheck);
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

}  // namespace

QByteArray FrameCheckedRecordState(const QByteArray& state)
{
    QByteArray frame;
    frame.reserve(kFrameHead + state.size() + kFrameCheck);
    appendBigEndian32(frame, kFrameMagic);
    appendBigEndian32(frame, quint32(state.size()));
    frame.append(state);
    frame.append(frameCheck(state.constData(), state.size()));
    return frame;
}

bool StartsWithCheckedRecordFrame(const QByteArray& bytes)
{
    return bytes.size() >= 4 && readBigEndian32(bytes.constData()) == kFrameMagic;
}

CheckedRecordFrames ReadCheckedRecordFrames(const QByteArray& bytes)
{
    CheckedRecordFrames frames;
    qsizetype at = 0;
    while (bytes.size() - at >= kFrameHead + kFrameCheck && readBigEndian32(bytes.constData() + at) == kFrameMagic) {
        const qint64 size = readBigEndian32(bytes.constData() + at + 4);
        if (size > bytes.size() - at - kFrameHead - kFrameCheck)
            break;
        const char* state = bytes.constData() + at + kFrameHead;
        if (frameCheck(state, qsizetype(size)) != QByteArrayView(state + size, kFrameCheck))
            break;
        frames.states.emplace_back(state, qsizetype(size));
        at += kFrameHead + qsizetype(size) + kFrameCheck;
    }
    frames.tail = at < bytes.size();
    return frames;
}

}  // namespace zel
