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
// A record may also carry, between its states, the new content of a file its posting replaces whole
// (a frame of its own mark, PostingRecordReplacement in core/posting_records.h): such a frame is no
// state, and readers of the states pass over it.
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
// A frame of carried content (no state of the record).
QByteArray FramedRecordCarriage(const QByteArray& content);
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
    // The frames of carried contents that check, in order, among the states.
    std::vector<Span> carried;
    // Where the last whole frame ends.
    qsizetype end = 0;
    enum class Tail { None, Torn, Damaged };
    Tail tail = Tail::None;

    // The state the whole frame `i` holds, and the last one's.
    QByteArray state(const QByteArray& bytes, std::size_t i) const;
    QByteArray lastState(const QByteArray& bytes) const;
    // The content the carried frame `i` holds.
    QByteArray carriedContent(const QByteArray& bytes, std::size_t i) const;
};
// The frames of a record's bytes. Frames checked before on this thread, in bytes the given ones
// begin with byte for byte (read and checked, or made here), are not checked again: only what
// follows them is.
RecordFrames ReadRecordFrames(const QByteArray& bytes);
// The frames of the record whose bytes are `bytes` up to frames.end, followed by `frame` (one this
// program made, FramedRecordState or FramedRecordCarriage), once `frame` is written at frames.end:
// a later reading of those bytes checks only what follows them. Frames given for other bytes than
// those given are never kept as theirs.
RecordFrames RecordFramesAfterAppend(const QByteArray& bytes, const RecordFrames& frames, const QByteArray& frame);

// Whether the bytes are what a power cut leaves of a record's first state written in place and not
// flushed: no whole frame, a tail torn (a piece of a sector reads as zeros, or the bytes end on a
// sector's boundary within the frame), not every byte zero, and no frame that checks anywhere after
// the start. Nothing the record protects was written before it reached the disk. A changed byte is
// never such a state.
bool FirstStateTorn(const QByteArray& bytes, const RecordFrames& frames);

// The damage found in a record's bytes, in the user's words: "troncato", "azzerato", "alterato".
QString RecordDamageText(const QByteArray& bytes, const RecordFrames& frames);

}  // namespace zel
