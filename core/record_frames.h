#pragma once

// A posting record kept as a run of states, each in a frame of its own: a mark, the length of the
// state, the state and the first bytes of its SHA-256. A later state is appended after the last whole
// one in one write, so that a write a power cut tears (some of its sectors on disk, others not), a
// file kept with its name and without its bytes, a cut or a changed byte leave a frame that does not
// check: what it holds is never taken as data.

#include <QByteArray>

#include <vector>

namespace zel {

// One state in its frame.
QByteArray FrameCheckedRecordState(const QByteArray& state);
// Whether the bytes begin with a frame's mark (a record saved before frames were used does not).
bool StartsWithCheckedRecordFrame(const QByteArray& bytes);

struct CheckedRecordFrames {
    // The states of the frames that check, in order; the first frame that does not check ends them.
    std::vector<QByteArray> states;
    // Whether bytes follow the last frame that checks (a torn or damaged frame, or anything else).
    bool tail = false;
};
CheckedRecordFrames ReadCheckedRecordFrames(const QByteArray& bytes);

}  // namespace zel
