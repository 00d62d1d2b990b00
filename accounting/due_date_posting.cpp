/*
 * Builds due dates as nine-line records and adds them to the book files, counts them and takes
 * them out again. Simple appends take the book's named lock, open the file at its end, write
 * through one shared byte builder and close. Postings that keep a record go another way: a due
 * date is planned as bytes, given an offset in its book, recorded, and only then written at that
 * offset, so a rerun can tell whether it is already there. Counting and removal work on the shared
 * DueDateList instead, switching CurrentDueDateBookNumber for the time of the call and putting it
 * back afterwards.
 */
#include "accounting/due_date_posting.h"

#include "accounting/due_date_books.h"
#include "accounting/held_named_lock.h"
#include "accounting/journal_sheets.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/posting_transaction.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace zel {

namespace {

const QString kLockSubject = QStringLiteral("Scadenze");

QString BookPath(int book)
{
    // Out-of-range numbers land on a limit instead of failing: 0 gives book 0001 and 12000 gives
    // book 9999.
    return GetDueDateBookPath(FormatIntFourDigits(ClampInt(book, 1, 9999)));
}

QString DocumentBookPath(bool customerBook, int book)
{
    // With customerBook set the book number is ignored, whatever the caller passed.
    return customerBook ? GetDueDateBookPath(QStringLiteral("0001")) : BookPath(book);
}

// Opens the book for appending, creating it with the format line when it is missing (or empty). A
// book that exists but cannot be opened is not recreated: that would lose its due dates.
bool OpenBookForAppend(const QString& path, TextFile& file)
{
    const QString existing = FindExistingPath(path);
    // A file of zero bytes counts as missing. If due dates were appended to it directly it would
    // have no format line, and the reader would take it for the oldest layout.
    if (FileExists(existing) && QFileInfo(existing).size() > 0) {
        const bool opened = file.OpenAppend(existing);
        TakeIOResult();
        return opened;
    }
    const bool created = file.OpenAppendOrCreate(existing);
    TakeIOResult();
    if (created)
        file.WriteLine(QStringLiteral("311"));
    return created;
}

// The lines of one due date as the book holds them.
QByteArray DueDateBytes(int day, int month, int year, double amount, const QString& description, const QString& type,
                        bool paid, int paymentDate, const QString& notes)
{
    QByteArray bytes;
    // The order of this list is the file layout, and the reader finds fields by position alone.
    // The texts are stripped of control characters because a line break inside one would shift
    // every field after it. An unpaid due date writes one blank, so that the mark still has its
    // line.
    for (const QString& line : {QString::number(day), QString::number(month), QString::number(year),
                                FormatJournalAmount(amount), RemoveControlCharsTrim(description),
                                RemoveControlCharsTrim(type), paid ? QStringLiteral("P") : QStringLiteral(" "),
                                QString::number(paymentDate), RemoveControlCharsTrim(notes)})
        bytes += EncodeWindows1252(line) + QByteArrayLiteral("\r\n");
    return bytes;
}

// Uses the same byte builder as the recorded placements, so a due date looks the same in the book
// whichever way it was written.
void WriteDueDate(TextFile& file, int day, int month, int year, double amount, const QString& description,
                  const QString& type, bool paid, int paymentDate, const QString& notes)
{
    file.WriteRaw(DueDateBytes(day, month, year, amount, description, type, paid, paymentDate, notes));
}

// What the book holds at a due date's place: the due date; nothing yet, or the due date cut short
// by a kill (free); other due dates (taken).
RecordedPlace dueDatePlaceState(const DueDatePlacement& p)
{
    // A place in another data folder is never examined. Unreadable makes AppendPlacedDueDate give
    // up without writing.
    if (p.otherFolder)
        return RecordedPlace::Unreadable;
    // A book that has vanished is reported as Taken, not Free: writing at the old offset would
    // leave a file with no format line, while the Taken branch goes through bookEndForAppend,
    // which begins the book again.
    const QString path = FindExistingPath(p.bookPath);
    if (!FileExists(path))
        return RecordedPlace::Taken;
    return ReadRecordedPlace(path, p.offset, p.bytes);
}

bool CloseBook(TextFile& file);

// The book's end, the book made with its format line when missing or empty, and past the places
// other stations' postings recorded there; -1 when it could not be.
qint64 bookEndForAppend(const QString& path, PostingTransaction& transaction, const RecordedPlacesEnd& othersEnd)
{
    const QString existing = FindExistingPath(path);
    // The book has to exist with its format line before an offset is chosen; otherwise the first
    // due date would be given the place where that line belongs.
    if (!FileExists(existing) || QFileInfo(existing).size() == 0) {
        TextFile file;
        if (!OpenBookForAppend(existing, file) || !CloseBook(file))
            return -1;
        // Making the book changes the disk even though no due date is written yet, so the
        // transaction is told about it here.
        transaction.Replaced(existing);
    }
    // Asked again after the book may have been made, so the size includes the new format line.
    const QFileInfo info(existing);
    if (!info.exists())
        return -1;
    // The larger of the two ends wins. With a book of 900 bytes and another station's recorded
    // place ending at 980, the new due date goes to 980; with no such places it goes to 900.
    return std::max(info.size(), othersEnd ? othersEnd(existing) : qint64(0));
}

bool writeDueDateAt(const QString& path, qint64 offset, const QByteArray& bytes, PostingTransaction& transaction)
{
    BinaryFile file;
    bool written = file.OpenReadWrite(FindExistingPath(path));
    TakeIOResult();
    if (!written)
        return false;
    try {
        file.WriteAt(offset, bytes.constData(), bytes.size());
    } catch (const IoError&) {
        // The failure is only remembered here, so that the file is still closed below.
        written = false;
    }
    // Close stands first in the condition so that it runs even after a failed write. A failed
    // close also counts as a failed write.
    written = file.Close() && written;
    TakeIOResult();
    // Only a completed write is noted, since the transaction flushes what is noted here before the
    // posting's record goes.
    if (written)
        transaction.Wrote(FindExistingPath(path));
    return written;
}

// Gives the type text in one of two styles. With the RiBa setting on, the customers' book marks
// the last instalment "SALDO" and the earlier ones "ACC.": of three, 1 and 2 are "ACC." and 3 is
// "SALDO". Otherwise the type is a prefix and the document number, so document 120 gives "E.120"
// in the customers' book and "R.120" in another.
QString DocumentDueDateType(const QString& documentNumber, bool customerBook, int instalment, int count)
{
    if (RiBaDataInCustomerDueDates && customerBook)
        return instalment == count ? QStringLiteral("SALDO") : QStringLiteral("ACC.");
    return (customerBook ? QStringLiteral("E.") : QStringLiteral("R.")) + documentNumber;
}

void WriteDocumentInstalment(TextFile& file, const QString& party, const QString& documentNumber,
                             const QString& suffix, const QString& notes, double amount, int documentDay,
                             int documentMonth, int documentYear, int dueDay, int dueMonth, int dueYear,
                             bool customerBook, bool paid, int instalment, int count, int paymentDate)
{
    // For instalment 1 of 2 of document 120 this gives "1/2 F 120 del " and the date. Depending on
    // the setting the party goes before it, with " - " between, or after it. Both forms hold the
    // party and the reference unbroken, which CountDocumentDueDates and RemoveDocumentDueDates
    // rely on.
    const QString reference = QString::number(instalment) + u'/' + QString::number(count)
                              + FormatDueDateDocumentRef(documentNumber, documentDay, documentMonth, documentYear);
    const QString description = DueDateNameFirst ? party + QStringLiteral(" - ") + reference + suffix
                                                 : reference + u' ' + party + suffix;
    // Only the due year is expanded to four digits here; AppendDueDate writes the year just as it
    // receives it.
    WriteDueDate(file, dueDay, dueMonth, ExpandTwoDigitYear(dueYear), amount, description,
                 DocumentDueDateType(documentNumber, customerBook, instalment, count), paid, paymentDate, notes);
}

// The book held for this station and open for appending; false when either fails. The user's own
// open book does not stop the posting: its window keeps the due dates when it saves.
bool OpenHeldBookForAppend(const QString& path, HeldNamedLock& lock, TextFile& file)
{
    // The lock comes first, so a book is neither created nor opened when it is refused. Callers
    // declare the lock before the file, so on every way out the file is destroyed before the lock.
    return lock.TakeArchiveOrOwnHold(path, kLockSubject) && OpenBookForAppend(path, file);
}

bool CloseBook(TextFile& file)
{
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

}  // namespace

// This text is also the search key for a document's due dates. If its wording changes, due dates
// already in the books are no longer found for counting or removal.
QString FormatDueDateDocumentRef(const QString& documentNumber, int day, int month, int year)
{
    return QStringLiteral(" F ") + documentNumber + QStringLiteral(" del ") + FormatDateText(day, month, year);
}

bool AppendDueDate(int book, int day, int month, int year, const QString& description, const QString& type,
                   double amount, bool paid, int paymentDate)
{
    const QString path = BookPath(book);
    HeldNamedLock lock;
    TextFile file;
    if (!OpenHeldBookForAppend(path, lock, file))
        return false;
    // The notes are empty but still take up their line, which keeps the record at nine lines.
    WriteDueDate(file, day, month, year, amount, description, type, paid, paymentDate, QString());
    return CloseBook(file);
}

QString DocumentDueDateBookPath(bool customerBook, int book)
{
    return DocumentBookPath(customerBook, book);
}

bool PostDocumentDueDates(const QString& instalments, const QString& party, const QString& documentNumber,
                          const QString& descriptionSuffix, const QString& notes, double factor, int documentDay,
                          int documentMonth, int documentYear, bool customerBook, bool paid, int book,
                          int paymentDate)
{
    const QString partyText = party.trimmed();
    QString list = instalments;
    // Each TakePipeField call removes the field it returns, so the count must be taken before the
    // loop reads dates and amounts.
    const int count = ParseIntegerOrZero(TakePipeField(list));
    // Nothing to post: the caller names the document in its report.
    if (count < 1)
        return true;
    const QString path = DocumentBookPath(customerBook, book);
    HeldNamedLock lock;
    TextFile file;
    if (!OpenHeldBookForAppend(path, lock, file))
        return false;
    for (int i = 1; i <= count; ++i) {
        const QString dateText = TakePipeField(list);
        // The amount is taken before the date is checked, so a bad date still uses up both of its
        // fields and the next instalment starts at the right one. With
        // "2|15/02/2024|500,00|15/03/2024|500,00|" and factor -1, both instalments are written as
        // -500.
        const double amount = ParseNumberOrZero(TakePipeField(list), DueDateAmountFormatCode) * factor;
        int day = 0, month = 0, year = 0;
        if (!ParseDateText(dateText, day, month, year))
            continue;
        WriteDocumentInstalment(file, partyText, documentNumber, descriptionSuffix, notes, amount, documentDay,
                                documentMonth, documentYear, day, month, year, customerBook, paid, i, count,
                                paymentDate);
    }
    return CloseBook(file);
}

DueDatePlacement PlanDueDatePlacement(int book, int day, int month, int year, const QString& description,
                                      const QString& type, double amount)
{
    // The bytes are fixed now because PlaceDueDates uses their length to find where the next due
    // date begins. The due date is planned unpaid, with no payment date and no notes.
    return {BookPath(book), -1, DueDateBytes(day, month, year, amount, description, type, false, 0, QString()), false};
}

PlacedDueDateOutcome AppendPlacedDueDate(int book, int day, int month, int year, const QString& description,
                                         const QString& type, double amount, DueDatePlacement& placement,
                                         const std::function<bool()>& record, PostingTransaction& transaction,
                                         const RecordedPlacesEnd& othersEnd)
{
    // Once placed, the recorded path decides and not the book argument, so a rerun looks in the
    // file the place belongs to.
    const QString path = placement.offset >= 0 ? placement.bookPath : BookPath(book);
    if (placement.otherFolder)
        return PlacedDueDateOutcome::Failed;
    HeldNamedLock lock;
    if (!lock.TakeArchiveOrOwnHold(path, kLockSubject))
        return PlacedDueDateOutcome::Failed;
    // Fills in path, bytes and offset before calling record, so the record can hold the complete
    // place. An empty record function counts as a failure: nothing is written at a place that was
    // not recorded.
    const auto placeAtEnd = [&] {
        placement.bookPath = path;
        placement.bytes = DueDateBytes(day, month, year, amount, description, type, false, 0, QString());
        placement.offset = bookEndForAppend(path, transaction, othersEnd);
        // The place reaches the disk before the due date is written there.
        return placement.offset >= 0 && record && record();
    };
    if (placement.offset < 0) {
        if (!placeAtEnd())
            return PlacedDueDateOutcome::Failed;
    } else {
        // A rerun is decided here. Found ends without a second write; a free place is used at the
        // offset already recorded, so no new record is needed; a taken place is exchanged for one
        // at the end.
        switch (dueDatePlaceState(placement)) {
        case RecordedPlace::Written: return PlacedDueDateOutcome::Found;
        case RecordedPlace::Free: break;
        case RecordedPlace::Unreadable: return PlacedDueDateOutcome::Failed;
        case RecordedPlace::Taken:
            if (!placeAtEnd())
                return PlacedDueDateOutcome::Failed;
            break;
        }
    }
    return writeDueDateAt(path, placement.offset, placement.bytes, transaction) ? PlacedDueDateOutcome::Written
                                                                                : PlacedDueDateOutcome::Failed;
}

bool PlaceDueDates(const std::vector<DueDatePlacement*>& placements, PostingTransaction& transaction,
                   DueDateBookHolds& holds, const RecordedPlacesEnd& othersEnd)
{
    bool whole = true;
    std::vector<bool> placed(placements.size(), false);
    for (std::size_t i = 0; i < placements.size(); ++i) {
        // Skips due dates dealt with in an earlier pass over their book, and those that already
        // had a place when the call began.
        if (placed[i] || placements[i]->offset >= 0)
            continue;
        // Every due date of this book one after another at its end, under one take of its lock, kept
        // until the record holds the places. Taken without asking: the posting may hold others.
        const QString path = placements[i]->bookPath;
        auto lock = std::make_unique<HeldNamedLock>();
        // The book's end is read only with the lock held. A refused lock and an unusable book both
        // give -1 and are treated alike below.
        qint64 end = lock->TryTakeOrOwnHold(path) ? bookEndForAppend(path, transaction, othersEnd) : -1;
        holds.push_back(std::move(lock));
        for (std::size_t j = i; j < placements.size(); ++j) {
            DueDatePlacement& p = *placements[j];
            if (placed[j] || p.offset >= 0 || p.bookPath != path)
                continue;
            // Marked even when the book could not be had, so the outer loop does not try the same
            // book again for each of its due dates.
            placed[j] = true;
            if (end < 0) {
                whole = false;
                continue;
            }
            // Places follow one another without gaps: from an end of 1000, due dates of 90 and 95
            // bytes get 1000 and 1090, and the next would start at 1185. Nothing is written yet,
            // so the file size cannot be used for this.
            p.offset = end;
            end += p.bytes.size();
        }
    }
    return whole;
}

int CountDocumentInstalments(const QString& instalments)
{
    QString list = instalments;
    // An unreadable or negative count gives 0. The field is taken from a copy, so the caller's
    // text stays whole.
    return std::max(0, ParseIntegerOrZero(TakePipeField(list)));
}

QString NoInstalmentsReport(const QStringList& documents)
{
    return (documents.size() == 1 ? QStringLiteral("Scadenze non registrate per il documento senza rate: ")
                                  : QStringLiteral("Scadenze non registrate per i documenti senza rate: "))
           + documents.join(QStringLiteral(", "));
}

// Takes the lock and opens and closes the book for this one instalment, so a series of calls is
// not a unit: an earlier instalment stays in the book when a later one fails.
bool AppendDocumentInstalment(const QString& party, const QString& documentNumber, const QString& descriptionSuffix,
                              const QString& notes, double amount, int documentDay, int documentMonth,
                              int documentYear, int dueDay, int dueMonth, int dueYear, bool customerBook, bool paid,
                              int book, int instalment, int instalmentCount, int paymentDate)
{
    const QString path = DocumentBookPath(customerBook, book);
    HeldNamedLock lock;
    TextFile file;
    if (!OpenHeldBookForAppend(path, lock, file))
        return false;
    WriteDocumentInstalment(file, party.trimmed(), documentNumber, descriptionSuffix, notes, amount, documentDay,
                            documentMonth, documentYear, dueDay, dueMonth, dueYear, customerBook, paid, instalment,
                            instalmentCount, paymentDate);
    return CloseBook(file);
}

bool AppendDocumentInstalments(const QString& party, const QString& documentNumber, int documentDay, int documentMonth,
                               int documentYear, bool customerBook, int book,
                               const std::vector<DocumentInstalmentLine>& lines, int paymentDate)
{
    if (lines.empty())
        return true;
    const QString path = DocumentBookPath(customerBook, book);
    HeldNamedLock lock;
    if (!lock.TakeArchiveOrOwnHold(path, kLockSubject))
        return false;
    // The book as it is, then the instalments, saved whole and durable: a kill or a power cut leaves
    // the old book or the new one (an append cut by a power cut could keep part of it), and pressed
    // again none is there twice.
    const QString existing = FindExistingPath(path);
    QByteArray old;
    if (FileExists(existing)) {
        BinaryFile in;
        const bool opened = in.OpenRead(existing);
        TakeIOResult();
        // Stops before the rewrite when the old content cannot be read; going on would replace the
        // book with the new instalments alone.
        if (!opened)
            return false;
        try {
            old = in.Read(in.Size());
        } catch (const IoError&) {
            return false;
        }
    }
    TextFile file;
    const bool opened = file.OpenRewrite(existing, Durability::Durable);
    TakeIOResult();
    if (!opened)
        return false;
    if (old.isEmpty())
        file.WriteLine(QStringLiteral("311"));
    else
        file.WriteRaw(old);
    const int count = int(lines.size());
    // Numbers come from the position in the list: three lines become 1/3, 2/3 and 3/3. The caller
    // must therefore pass all the instalments of the document, in order.
    for (int i = 0; i < count; ++i) {
        const DocumentInstalmentLine& l = lines[size_t(i)];
        WriteDocumentInstalment(file, party.trimmed(), documentNumber, QString(), QString(), l.amount, documentDay,
                                documentMonth, documentYear, l.dueDay, l.dueMonth, l.dueYear, customerBook, l.paid,
                                i + 1, count, paymentDate);
    }
    return CloseBook(file);
}

int CountDocumentDueDates(const QString& party, const QString& documentNumber, int documentDay, int documentMonth,
                          int documentYear, int book)
{
    const QString wantedParty = TrimUpperCase(party);
    // Without a party only the document's number and date would be left to match, and another
    // party's document can have the same ones.
    if (wantedParty.isEmpty())
        return 0;
    const QString wantedReference = TrimUpperCase(FormatDueDateDocumentRef(documentNumber, documentDay, documentMonth,
                                                                           documentYear));
    // LoadDueDateBook takes its book from this shared number, so it is switched for the load and
    // put back before returning.
    const QString shownBook = CurrentDueDateBookNumber;
    CurrentDueDateBookNumber = FormatIntFourDigits(ClampInt(book, 1, 9999));
    LoadDueDateBook();
    const auto count = std::count_if(DueDateList.begin(), DueDateList.end(), [&](const RecGSCA& r) {
        // In the reference the number stands between "F " and " del ", so document 12 matches
        // neither 120 nor 112.
        return ContainsUpperText(r.Annotz, wantedParty) && ContainsUpperText(r.Annotz, wantedReference);
    });
    // Only the number is restored, not the list: whatever DueDateList held before the call has
    // been replaced.
    FreeDueDateList();
    CurrentDueDateBookNumber = shownBook;
    return int(count);
}

int CountDueDates(int book, const QString& description, const QString& type)
{
    // The wanted texts get the same clean-up as DueDateBytes applies when writing. The comparison
    // below is on the whole text and case-sensitive, unlike the search by party and reference.
    const QString wantedDescription = RemoveControlCharsTrim(description);
    const QString wantedType = RemoveControlCharsTrim(type);
    const QString shownBook = CurrentDueDateBookNumber;
    CurrentDueDateBookNumber = FormatIntFourDigits(ClampInt(book, 1, 9999));
    LoadDueDateBook();
    const auto count = std::count_if(DueDateList.begin(), DueDateList.end(), [&](const RecGSCA& r) {
        return r.Annotz == wantedDescription && r.TIPOSC == wantedType;
    });
    FreeDueDateList();
    CurrentDueDateBookNumber = shownBook;
    return int(count);
}

bool RemoveDocumentDueDates(const QString& party, const QString& documentNumber, int documentDay, int documentMonth,
                            int documentYear, int book, PostingTransaction* posting)
{
    const QString wantedParty = TrimUpperCase(party);
    if (wantedParty.isEmpty())
        return false;
    const QString wantedReference = TrimUpperCase(FormatDueDateDocumentRef(documentNumber, documentDay, documentMonth,
                                                                           documentYear));
    // The book shown elsewhere stays the current one on the way out.
    const QString shownBook = CurrentDueDateBookNumber;
    // A guard rather than a line at the end, because the function can also leave early when the
    // lock is refused.
    const auto restore = qScopeGuard([&shownBook] { CurrentDueDateBookNumber = shownBook; });
    CurrentDueDateBookNumber = FormatIntFourDigits(ClampInt(book, 1, 9999));
    // The same lock as the appending routines: a due date posted meanwhile by another station is
    // not lost by this rewrite.
    HeldNamedLock lock;
    // The path is built from the number just set, so the lock covers the very file that is loaded
    // and saved below.
    if (!lock.TakeArchiveOrOwnHold(GetDueDateBookPath(CurrentDueDateBookNumber), kLockSubject))
        return false;
    LoadDueDateBook();
    const auto before = DueDateList.size();
    std::erase_if(DueDateList, [&](const RecGSCA& r) {
        return ContainsUpperText(r.Annotz, wantedParty) && ContainsUpperText(r.Annotz, wantedReference);
    });
    // Nothing is saved when nothing matched. This also protects a book that could not be read: it
    // loads as an empty list, and saving an empty list deletes the file. When the last due dates
    // of a book are removed, that deletion is the intended result.
    const bool removed = DueDateList.size() != before && SaveDueDateBook(posting);
    FreeDueDateList();
    return removed;
}

}  // namespace zel
