#pragma once

// A posting's record on disk. It is written where it stands, under its own name (made, or written
// over in place), never renamed into place: a share that keeps its renames in another order may lose
// a rename behind a later one, and a record renamed into place could then be missing while a file it
// protects is changed. Its states are checked frames (core/record_frames.h): a later state is
// appended after the last whole one, so that a write torn by a power cut leaves the state before it.
//
// A file the posting replaces whole (a new content renamed over the old) has that content carried in
// the record first, with a check of what the file held before: a rename lost leaves the old file
// beside a record that holds the new one, and the next opening writes it again. Writing it again
// changes nothing once it is there, and a file changed since (it holds neither) is left as it is.

#include <QByteArray>
#include <QString>

namespace zel {

// The record's state written in place: a framed state appended after the last whole state of a
// framed record on disk (the same state again writes nothing; what a torn state left beyond it is
// zeroed in the same write), otherwise the bytes written whole from the file's start (a record made
// new, one of the previous release, one damaged). Made to reach the disk by the caller (the posting
// transaction flushes the file and its folder). False when it could not be written.
bool WritePostingRecordInPlace(const QString& path, const QByteArray& bytes);

// A frame (a later state, a carried content) appended after the last whole frame of the framed
// record on disk at `path`, as WritePostingRecordInPlace appends a state; a state equal to the last
// one writes nothing. False, and nothing written, when the file cannot be opened or holds no whole
// framed state or damage past it: the caller then writes the record whole.
bool AppendPostingRecordFrame(const QString& path, const QByteArray& frame);

// Carries in the framed record at `recordPath` the replacement of `target` by the bytes of the file
// `newContent` (a save's temporary file): the target's place from the record's folder, a check of what
// it holds before, read from `before` (the target, or a save of it not in place yet), or that it is
// missing, and the new bytes, in a frame of their own appended to the record. False, and nothing carried, when the record is not a whole framed record on disk, the
// target lies outside the record's folder or a file could not be read or written.
bool CarryReplacementInRecord(const QString& recordPath, const QString& target, const QString& before,
                              const QString& newContent);

// Marks every replacement the record carries so far due: their renames begin. Only replacements
// marked due are written again by the next opening: a posting cut off before (its files as they
// were) is completed, or taken up, from its state alone. False when the record could not be written.
bool MarkCarriedReplacementsDue(const QString& recordPath);

// The replacements a record carries, marked due, written again where their file still holds what it held before
// the posting (the rename was lost), in the order the posting made them; those past the last mark
// are due too once one of their files holds its new content (a rename kept, its mark lost), each as a whole-file save
// that reaches the disk before this returns. A file already holding its new content, or changed
// since, is left; a carried place that would lie outside the record's folder is refused and logged.
// True when nothing was left to write or everything was written.
bool ReplayCarriedReplacements(const QString& recordPath);

}  // namespace zel
