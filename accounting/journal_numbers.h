#pragma once

// The progressive numbers of NumPrgPN.dat in the archive root folder: two decimal lines, the next
// journal number (series 1) and the next statement number (series 2), both 1000 by default; a
// second number 0 reads as the first. The counters are NextJournalProgressive and
// NextStatementProgressive (core/accounting_hooks.h).
//
// A single station keeps them in memory, read when the workspace opens and written when it closes;
// the file is kept a run of numbers ahead of them as they are taken, so a program killed before its
// close never hands out a number twice. In multi-user mode every number taken is read from and
// written back to the shared file, with the file's lock (its companion NumPrgPN.dat.Lck) held from
// the read to the write, so that two stations never hand out the same number.
//
// A line that is no number from 1 to 999,999,999 is damaged: it is corrected to the number after the
// highest stored in the journal sheets (or the statements), with a warning, and written back.

#include <QByteArray>
#include <QString>

namespace zel {

class PostingTransaction;

QString GetNumProgrPNotaPath();
// Act only when force is set or in multi-user mode. A missing file leaves 1000 and 1000; a read
// failure is traced under "LoadNumProgrPNota", a write failure under "SaveNumProgrPNota".
void LoadNumProgrPNota(bool force);
// In multi-user mode a count this station has not changed since it last read or wrote the file is
// left as the file holds it (another station may have moved it); one set here is written as set.
void SaveNumProgrPNota(bool force);
// The current number of the journal series (journal) or the statement series, which then goes up
// by one. In multi-user mode a file held by another station after every attempt asks "Archivio
// occupato, riprovare"; No, or a lock that cannot be had at all, gives 0: no number. 0 also, with
// the error "Numeri progressivi ... esauriti", when the series has not the numbers asked left; the
// caller then writes nothing: a registration never goes without its number.
int TakeNextProgressiveNumber(bool journal);
// The first of count numbers in a row, taken in one go (one take of the lock). Within a posting
// transaction whose record reaches the disk before anything numbered is written, the shared file of
// multi-user mode is saved kill-safe and flushed with that record, not on its own: a power cut may
// keep the record and take the new count back, so the record's completion moves the count past its
// numbers (KeepJournalCounterPast) before it writes a row.
int TakeNextProgressiveNumbers(bool journal, int count, PostingTransaction* transaction = nullptr);
// A statement number taken within a posting's transaction before its records reach the disk: while
// it lives, the next take of one statement number on the thread gives it out instead of taking
// another, so that the count is on disk with the records before the operation bearing it is
// written, and the posting waits for the disk no more for it. A number not given out stays unused.
class StatementNumberTakenAhead {
public:
    explicit StatementNumberTakenAhead(PostingTransaction& transaction);
    ~StatementNumberTakenAhead();
    StatementNumberTakenAhead(const StatementNumberTakenAhead&) = delete;
    StatementNumberTakenAhead& operator=(const StatementNumberTakenAhead&) = delete;

private:
    int previous_ = 0;
};
// Whether the series still has count numbers to give, read as the next take reads it (the shared
// file in multi-user mode); when not, the error "Numeri progressivi ... esauriti" is told at once.
// Nothing is taken: a posting asks it before it holds anything.
bool ProgressiveNumbersLeft(bool journal, int count);
// Before an interrupted posting writes the rows it had numbered: a power cut may have taken back the
// count saved with its record while the record stayed, so the count is moved past the highest number
// in the rows (journal sheet rows, four lines each) and saved durably. False when it could not be.
bool KeepJournalCounterPast(const QByteArray& rows);
// The same for the statement series, past the highest number an interrupted posting recorded for
// its statement operations.
bool KeepStatementCounterPast(int number);
// The text when it is not blank, else the next number of the series (blank when none was given).
QString FillProgressiveNumberIfBlank(const QString& text, bool journal);

}  // namespace zel
