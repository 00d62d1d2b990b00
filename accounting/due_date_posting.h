#pragma once

// Due dates appended to a book by documents, the batch print-and-post loop and collections, and the
// removal of a document's due dates when its postings are reversed. Each works under the named lock
// whose name is the book file's path (subject "Scadenze"); a refused lock writes nothing.

#include "accounting/held_named_lock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zel {

class PostingTransaction;

// " F " + document number + " del " + the date.
QString FormatDueDateDocumentRef(const QString& documentNumber, int day, int month, int year);

// One due date appended to the book (clamped to 1..9999), the file created with "311" when missing.
// False when nothing was written.
bool AppendDueDate(int book, int day, int month, int year, const QString& description, const QString& type,
                   double amount, bool paid, int paymentDate);

// Where a posting's due date goes in its book and the bytes written there, taken at the book's end
// under its lock and recorded by the posting before the write: a rerun knows its own due date by
// these bytes at this place, which no other posting writes, never by counting due dates alike.
struct DueDatePlacement {
    QString bookPath;
    qint64 offset = -1;  // -1: not placed yet
    QByteArray bytes;
    // Read from a record that names a book of another data folder (PathFromRecord): never written.
    bool otherFolder = false;
};
enum class PlacedDueDateOutcome { Written, Found, Failed };
// The end of the places that postings of other stations recorded in a book and have not finished
// (0 when none): a due date is placed past them, so that no two postings are ever given one place,
// whatever a power cut took back of the book. Called under the book's lock.
using RecordedPlacesEnd = std::function<qint64(const QString& bookPath)>;
// The books whose places a posting took, held until its record with those places is on disk: a
// station that places meanwhile sees them in the record.
using DueDateBookHolds = std::vector<std::unique_ptr<HeldNamedLock>>;
// The placement of a due date not placed yet: its book and bytes, so that placing it later changes
// only its offset in the record that holds it.
DueDatePlacement PlanDueDatePlacement(int book, int day, int month, int year, const QString& description,
                                      const QString& type, double amount);

// AppendDueDate for a posting that keeps its own record, under the book's lock: a due date not
// placed yet is placed at the book's end and `record` (which brings the place to the disk) is called
// before it is written; one placed is looked for at its place first: found there, nothing is
// written; its place empty or cut short by a kill, it is written there; its place taken by other due
// dates (a power cut took it back before they were written), it moves to the end, recorded first.
// The write is noted in the transaction, which flushes it before the record goes.
PlacedDueDateOutcome AppendPlacedDueDate(int book, int day, int month, int year, const QString& description,
                                         const QString& type, double amount, DueDatePlacement& placement,
                                         const std::function<bool()>& record, PostingTransaction& transaction,
                                         const RecordedPlacesEnd& othersEnd = {});

// Places the due dates not placed yet (planned with PlanDueDatePlacement) one after another at the
// end of their books (past othersEnd), nothing written, so that the posting records every place
// before its first flush. Each book's lock is taken without asking and kept in `holds` until the
// caller's record is on disk. A place another station's due date took meanwhile (a power cut) is
// left by AppendPlacedDueDate for the book's end, recorded first. False when a book could not be
// had: those of it stay unplaced, to be placed at their write.
bool PlaceDueDates(const std::vector<DueDatePlacement*>& placements, PostingTransaction& transaction,
                   DueDateBookHolds& holds, const RecordedPlacesEnd& othersEnd = {});

// Every instalment of a document: instalments is the count and then a date and an amount for each,
// every one a pipe field ("2|15/02/2024|500,00|15/03/2024|500,00|"). Amounts are multiplied by factor
// (-1 for credit notes). The customers' book GSCA0001.DAT with customerBook, else the given book. An
// instalment whose date cannot be read is skipped but keeps its number. True when done or when there
// is nothing to post; false when the lock was refused or the book could not be written.
// The book PostDocumentDueDates writes, whose named lock it takes ("L'Archivio Scadenze").
QString DocumentDueDateBookPath(bool customerBook, int book);
bool PostDocumentDueDates(const QString& instalments, const QString& party, const QString& documentNumber,
                          const QString& descriptionSuffix, const QString& notes, double factor, int documentDay,
                          int documentMonth, int documentYear, bool customerBook, bool paid, int book,
                          int paymentDate);

// The number of instalments an instalments text holds (its first field); 0 for an empty text.
int CountDocumentInstalments(const QString& instalments);

// "Scadenze non registrate per " + what + " senza rate: " + the documents, for the posting's report
// of the documents whose due-date area had nothing to post.
QString NoInstalmentsReport(const QStringList& documents);

// One instalment of a document, numbered and counted by the caller, its amount written as given.
// False when nothing was written.
bool AppendDocumentInstalment(const QString& party, const QString& documentNumber, const QString& descriptionSuffix,
                              const QString& notes, double amount, int documentDay, int documentMonth,
                              int documentYear, int dueDay, int dueMonth, int dueYear, bool customerBook, bool paid,
                              int book, int instalment, int instalmentCount, int paymentDate);

// Instalments of a document appended together, numbered 1..n of n as AppendDocumentInstalment
// numbers one: under one take of the book's lock, the book saved whole and durable with them, so
// that a kill or a power cut leaves them all or none (pressed again, none is there twice). False
// when nothing was written.
struct DocumentInstalmentLine {
    double amount = 0;
    int dueDay = 0;
    int dueMonth = 0;
    int dueYear = 0;
    bool paid = false;
};
bool AppendDocumentInstalments(const QString& party, const QString& documentNumber, int documentDay, int documentMonth,
                               int documentYear, bool customerBook, int book,
                               const std::vector<DocumentInstalmentLine>& lines, int paymentDate);

// The due dates of the book, paid or not, that RemoveDocumentDueDates would remove; the book shown
// stays the one it was.
int CountDocumentDueDates(const QString& party, const QString& documentNumber, int documentDay, int documentMonth,
                          int documentYear, int book);

// The due dates of the book, paid or not, with that description and type (as AppendDueDate writes
// them); the book shown stays the one it was.
int CountDueDates(int book, const QString& description, const QString& type);

// Removes from the book, paid or not, every due date whose description holds the party and the
// document's " F <n> del <date>", both compared in upper case; an empty party matches nothing. The
// book is left unloaded. True when due dates were removed and the book written. `posting`: the
// posting it is written within, if any (SaveDueDateBook).
bool RemoveDocumentDueDates(const QString& party, const QString& documentNumber, int documentDay, int documentMonth,
                            int documentYear, int book, PostingTransaction* posting = nullptr);

}  // namespace zel
