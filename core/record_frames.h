#pragma once

// The checked frames of every posting record (the station records, the stock posting's record). A
// record is a run of states, each in a frame of its own: the frame's mark, the length of the state,
// the state and a check of its bytes (SHA-256). A later state is appended after the last whole one
// in one write, so that a write a power cut tears (some of its sectors on disk, others not) leaves a
// frame that does not check, and the state before it stands whole. A record saved whole is one
// frame. The state is kept masked in the frame, so that a sector of zeros is never part of a state
// and a zeroed sector always reads as a lost write (the earlier program's frames, unmasked, are
// still read).
//
// What follows the last whole frame is told apart: nothing; a later state a power cut tore (a piece
// of one of its 512-byte sectors reads as zeros, what a size extended before the data leaves, or the
// file ends on a sector's boundary before the frame does); or damage (a changed byte, a cut within a
// sector, a frame that checks after one that does not), which is never read as an earlier state.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <vector>

namespace zel {

QByteArray FramedRecordState(const QByteArray& state);
// Whether the bytes begin with a frame (a record of the earlier program has none).
bool IsFramedRecord(const QByteArray& bytes);

struct RecordFrames {
    struct Span {
        qsizetype at = 0;
        qsizetype size = 0;
        bool masked = false;
    };
    // The frames that check, in order: where each state begins and its length.
    std::vector<Span> whole;
    // Where the last whole frame ends.
    qsizetype end = 0;
    enum class Tail { None, Torn, Damaged };
    Tail tail = Tail::None;

    // The state the whole frame `i` holds, and the last one's.
    QByteArray state(const QByteArray& bytes, std::size_t i) const;
    QByteArray lastState(const QByteArray& bytes) const;
};
RecordFrames ReadRecordFrames(const QByteArray& bytes);

// The damage found in a record's bytes, in the user's words: "troncato", "azzerato", "alterato".
QString RecordDamageText(const QByteArray& bytes, const RecordFrames& frames);

}  // namespace zel
