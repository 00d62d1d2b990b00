#pragma once

// What the other subsystems do with the account statements: documents, collections, payments and
// agent commissions post an operation, an invoice reversal removes its operation; the open-item
// merge of the editor and the runs; the statement fields of the master data; the rewrite command.

#include <QString>
#include <QStringList>

namespace zel {

class PostingTransaction;
struct ELEM;
struct RecArchivio;
struct RecStatementOperation;

// Loads the party's statement, adds the operation and saves; true when it was written. A statement
// that could not be loaded (other than a missing file) is left as it is: nothing is posted.
// `posting`, in this header: the posting transaction the statement is written within, if any
// (SavePartyStatement).
bool AddStatementOperation(RecArchivio* archive, ELEM* party, const RecStatementOperation& operation,
                           PostingTransaction* posting = nullptr);
// One operation with the next progressive number of the statement series, under the party's named
// lock; false when it was not posted (callers log that it must be repeated).
bool PostStatementOperation(RecArchivio* archive, ELEM* party, int day, int month, int year, int documentYear,
                            const QString& description, const QString& reference, double dare, double avere,
                            int documentNumber, int book, PostingTransaction* posting = nullptr);

// The named lock under which the party's statement is posted ("L'Archivio Estratti Conto" to the user).
QString StatementPostingLockName(const RecArchivio* archive, const ELEM* party);

// What a posting finds of an operation numbered beforehand (PostNumberedStatementOperation).
enum class NumberedOperationOutcome {
    Written,      // written now
    Found,        // already in the statement: written by this posting before a kill
    NumberTaken,  // the number is another operation's: the caller takes a new one
    Failed,       // not written (a busy lock, a statement that could not be read or saved)
};
// The operation of a posting that keeps its own record, with the progressive number it took and
// recorded before the write (TakeNextProgressiveNumbers of the statement series): the number is what
// only this posting writes, so a rerun after a kill knows its own operation by it and the texts and
// amounts found with it, never by counting operations alike (another station may post the same
// text meanwhile). Under the party's named lock: Found when the statement holds it, else written.
NumberedOperationOutcome PostNumberedStatementOperation(RecArchivio* archive, ELEM* party, int day, int month,
                                                        int year, int documentYear, const QString& description,
                                                        const QString& reference, double dare, double avere,
                                                        int documentNumber, int book, int progressive,
                                                        PostingTransaction* posting = nullptr);
// The files a posting of the archive's statements writes: flushed by the posting's transaction.
QStringList StatementArchiveFiles(const RecArchivio* archive);

// Removes the first operation matching by description, date and reference, or by document number,
// year and series; true when one was removed and the statement written.
// The operations of the party's statement posted for that document (number, year and book).
int CountDocumentStatementOperations(RecArchivio* archive, ELEM* party, int documentNumber, int documentYear, int book);

bool RemoveStatementOperation(RecArchivio* archive, ELEM* party, int day, int month, int year, int documentYear,
                              const QString& description, const QString& reference, int documentNumber, int book,
                              PostingTransaction* posting = nullptr);
// The operations RemoveStatementOperation would match with the same arguments.
int CountStatementOperationsToRemove(RecArchivio* archive, ELEM* party, int day, int month, int year,
                                     int documentYear, const QString& description, const QString& reference,
                                     int documentNumber, int book);
// The operations of the party's statement as PostStatementOperation stores them from these arguments:
// the same date, description, reference and amounts (a movement of no document is told by them).
int CountStatementOperationsLike(RecArchivio* archive, ELEM* party, int day, int month, int year,
                                 const QString& description, const QString& reference, double dare, double avere);

// Fills the open amounts of the loaded list and adds together those of one document (year, number,
// series) in its first operation.
void MergeStatementOperationsByDocument();
// A positive number between "[" and a later "]"; else the first 8 digits of the text; 0 for none.
int ParseDocumentNumberFromReference(const QString& text);
// A reference over 15 characters keeps its part up to the last "-" within the first 16 (or its
// first 15 characters); the tail goes in front of the description when there is room.
void SplitLongDocumentReference(QString& description, QString& reference);

// The statement fields of the party's record for the period of "Aggiorna anagrafica dagli estratti
// conto" (nothing when off), from the loaded list.
void UpdatePartyStatementSummary(RecArchivio* archive, ELEM* party);
// The same for given DateKey35 bounds: the previous period from..to, the current one from.
void UpdatePartyStatementFields(RecArchivio* archive, ELEM* party, int previousStart, int previousEnd,
                                int currentStart);

// "Riscrivi/Ottimizza": keys of vanished parties deleted, the archive compacted and linked again.
void RewriteStatementArchive(RecArchivio* archive);

}  // namespace zel
