#pragma once

// A record's state in the frame the previous release wrote: the state as it is, not masked, after
// its mark ("ZPDF") and length, followed by the first 8 bytes of its SHA-256. Such records are
// still read, and completed at the first opening after the update.

#include <QByteArray>
#include <QCryptographicHash>

namespace zel::test {

inline QByteArray EarlierFormFrame(const QByteArray& state)
{
    QByteArray frame;
    for (quint32 value : {quint32(0x5A504446), quint32(state.size())})
        for (int shift = 24; shift >= 0; shift -= 8)
            frame.append(char(quint8(value >> shift)));
    return frame + state + QCryptographicHash::hash(state, QCryptographicHash::Sha256).left(8);
}

}  // namespace zel::test
