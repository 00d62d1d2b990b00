#pragma once

// The record file <archive>.A1R of a master-data archive, in the archive folder. Fixed-size records,
// no header: bytes 0-3 the record number (the element's internal code, signed little-endian), byte 4
// the status "R" live or "A" deleted, then one to eight parts, each a length byte and a fixed number
// of Windows-1252 bytes of which the first `length` hold the text. The record size follows from the
// archive's record class `TP_ARC`.
//
// Work on a record file always runs open, work, close. Opens nest per archive (`NUM_APRI`): only the
// outermost open takes the archive's slot in InfoMu.dat and opens the file, only the last close closes
// it and releases the slot (with the changed notice for the other stations). Each archive descriptor
// keeps its own open file. An IO error between open and close closes the file, releases the slot,
// clears the nesting count and reaches the caller as IoError.

#include "archive/archive_model.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace zel {

// Record classes: 0, 8, 1-7 (one part of 27 to 254 bytes) and 101-108 (two to eight parts).
bool IsKnownRecordClass(int recordClass);
// Bytes of one record; 0 for an unknown class.
int RecordSizeOfClass(int recordClass);
// Characters of record text that a record keeps; 0 for an unknown class.
int TextCapacityOfClass(int recordClass);
// The class for a record text of a total length: 1-27 -> 0, ..., 1017-1524 -> 107, any other -> 108.
int GetRecordClassOfLength(int totalLength);

// The archive's slot in InfoMu.dat: 53 articles, 51 customers, 58 user archive, 52 any other kind.
int GetArchiveLockClass(const RecArchivio* archive);

// The record file's path: <NOME_ARCH7>.A1R in the archive folder.
QString ArchiveRecordFilePath(const QString& archiveName);

// Opens one level. False when the slot could not be taken or the file could not be opened (a missing
// file included); then `NUM_APRI` and the slot are as before and the failure was reported (the error
// with reportFailure, else the "@08" trace).
bool ApriArchivio(RecArchivio* archive, bool reportFailure, bool forReading);
// Closes one level; the last close closes the file and, when that worked, releases the slot.
bool CHIUDI_ARC_REC(RecArchivio* archive);
// Creates (or empties) <name>.A1R for a record class. Without the lock flag the new file stays open
// with `NUM_APRI` 1 and the caller closes it; with it the file is created under the archive's slot
// (taken for reading) and closed at once. True when the file was created.
bool CreateArchiveFile(RecArchivio* archive, const QString& name, int recordClass, bool underLock);

// Appends a live record to the open file and returns its position (the record count before). With
// renumber, a number not above the last record's is raised to that + 1. 0 for an unknown class.
int AppendArchiveRecord(RecArchivio* archive, const QString& text, std::int32_t& number, bool renumber);
// Open, append (renumbering in MultiUserMode), close. 0 when refused or when the open fails.
int AppendRecordToArchive(RecArchivio* archive, const QString& text, std::int32_t& number);
// Overwrites the record at a position as a live record; keepNumber keeps the number stored there.
void UpdateArchiveRecord(RecArchivio* archive, int position, const QString& text, bool keepNumber,
                         std::int32_t number);
// Sets the status of the record at a position to "A"; number and text stay.
void MarkArchiveRecordDeleted(RecArchivio* archive, int position);
// Open, mark the element's record deleted, close. False when the open fails.
bool DeleteElementRecord(RecArchivio* archive, const ELEM* element);
// The record text at a position, live or deleted; empty for a negative position.
void ReadArchiveRecord(RecArchivio* archive, int position, REC_254& record);
// One whole record, for readers that need its number and status too (the archive load).
struct ArchiveRecord {
    std::int32_t number = 0;
    bool deleted = false;
    QString text;
};
ArchiveRecord ReadArchiveRecordAt(RecArchivio* archive, int position);
// Every record of the open file in file order, read in large blocks: visit(position, record). The
// text of a deleted record is left empty. A record without a status (zeros a cut left where the
// file grew before its data) and a record cut short at the end are damage, never visited: their
// number is returned (and logged with the file's name); the records around them are read.
int ReadAllArchiveRecords(RecArchivio* archive, const std::function<void(int, ArchiveRecord&&)>& visit);
// The same with the text left as its Windows-1252 bytes, valid during the visit only.
struct RecordBytes {
    std::int32_t number = 0;
    bool deleted = false;
    const char* text = nullptr;
    int size = 0;
};
int ReadAllArchiveRecordBytes(RecArchivio* archive, const std::function<void(int, const RecordBytes&)>& visit);
// One record's bytes of a class read elsewhere (the backup of a rewrite); empty for an unknown class
// or too few bytes.
ArchiveRecord DecodeArchiveRecord(int recordClass, const QByteArray& bytes);
// One live record of a class as its bytes (for a record file written whole elsewhere); empty for an
// unknown class.
QByteArray EncodeArchiveRecord(int recordClass, std::int32_t number, const QString& text);
// Records in the open file: its size div the record size (a partial last record does not count).
int ArchiveRecordCount(RecArchivio* archive);
// The current text of an element: from disk in MultiUserMode, from memory otherwise; the blank
// record without an element or when the open fails.
void ReadElementRecord(RecArchivio* archive, const ELEM* element, REC_254& record);
// The element's record once its named lock is held. In MultiUserMode it is read from disk and kept
// as the element's text too, so a change another station saved while this one waited for the lock
// is the one edited; when the archive was rewritten meanwhile the element is found again by its
// internal code. False (after the error) when it is no longer in the record file.
bool ReadLockedElement(RecArchivio* archive, ELEM* element, REC_254& record);
// The blank record (2040 blanks), or the empty record text.
void SetBlankRecord(REC_254& record, bool blank);

}  // namespace zel
