#pragma once

// Reading and writing the current document in its files: key, header, row chain, history of saved
// rows, last number and row-file size, each (but the history) also in a mirror copy written after
// the main file; the recovery of the main files from the mirrors; the rows files that copy rows
// between documents.

#include "core/file_io.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace zel {

class BinaryFile;
class PostingTransaction;

// Reads at CurrentDocumentNumber (below 1 read as 1); a missing or deleted document leaves a cleared
// key. With the lock flag the read lock is taken for the read (busy: cleared key, false).
bool ReadDocumentKey(bool lock, bool mirror);
// The header of the current key; cleared when the key has none or it lies outside the file.
bool ReadDocumentHeader(bool lock, bool mirror);
// Walks the row chain of the current key into the current rows. A record of another document cuts
// the chain there for good; errorText tells what was wrong (empty when the chain was sound).
void ReadDocumentDetail(bool clearFirst, bool lock, bool showError, bool mirror, QString& errorText);
// Key and header under the read lock.
bool ReadCurrentDocument();
// Key, header and rows; main files found inconsistent are read from the mirrors and, when those
// are sound, repaired from them. False when the read lock was busy.
bool ReadDocumentWithRecovery();

// Each returns whether the record was written.
bool WriteDocumentHeader(bool isNew, bool lock, bool mirror);
// Returns whether the rows changed; written tells whether every record was written.
bool WriteDocumentDetail(bool isNew, bool lock, bool mirror, bool showErrors, bool* written = nullptr);
bool WriteDocumentKey(bool isNew, bool lock, bool mirror);
bool AppendDetailHistory();

// The complete save, main files then mirrors; true when every write of the main files was done.
// A failure shows "Nel salvataggio del documento N." with the number.
// Within a posting transaction the save takes its wait for the disk from it: the header and rows
// are flushed by the transaction's flush, with the posting's record, before the key points to them.
// A new document's key is then left to the transaction's last flush (the posting's record must
// let the next opening take back what points to the document when the key is lost); a stored
// document's key is flushed at once, before its old copy is freed. The rest (mirrors, counts,
// history) is the caller's to note and flush.
// `numbered` runs under the save's lock once the number is settled (CurrentDocumentNumber), before
// anything is written: the posting's record may name it. False from it: nothing is saved, and the
// caller tells why.
bool SaveCurrentDocument(bool isNew, PostingTransaction* transaction = nullptr,
                         const std::function<bool()>& numbered = {});
bool SaveDocumentHeaderAndKey();
// A new document whose key never reached the disk (its posting cut short by a power cut), at
// CurrentDocumentNumber of the current set, once its posting is taken back: when the main key of the
// number holds no document, the mirror's copy that carries `mark` in its key is cleared and the last
// number, when it is this one, goes back one, so that the number is handed out again and a read of
// the main files never restores the document from the mirror. The writes are noted in the
// transaction. False when the files could not be read or written.
bool TakeBackUnkeyedDocument(const QString& mark, PostingTransaction& transaction);
// The files of the current kind, year and series that a save writes in place (key, header, rows,
// counts and history, main and mirror): what a posting transaction flushes after its saves.
QStringList CurrentDocumentSetFiles();

// The records of deleted documents of one set, already marked 'A' and no longer pointed to by their
// keys, go on the set's free lists: the next saves use their space. Only rows of the document itself.
struct FreedDocumentRecords {
    std::int32_t header = 0;
    std::int32_t firstRow = 0;
    std::int32_t number = 0;
};
void FreeDeletedDocumentRecords(BinaryFile& keys, BinaryFile& headers, BinaryFile& rows,
                                const std::vector<FreedDocumentRecords>& copies);

int ReadDocumentStoreCount(bool mirror);
bool WriteDocumentStoreCount(int count, bool mirror);
// Copies the main files to their mirror names when the mirror key file is missing.
void EnsureDocumentMirrorFiles();
bool CopyDocumentFileToMirror(const QString& extension);

// "Appunti.tmp" in the temporary folder.
QString GetRowsClipboardFileName();
// Appends the file's rows to the current rows; false when the file did not open.
bool LoadRowsFromFile(const QString& path);
// Writes the current rows (more than one row, or one with a description); true when written.
bool SaveRowsToFile(const QString& path, bool append, Durability durability = Durability::Durable);

}  // namespace zel
