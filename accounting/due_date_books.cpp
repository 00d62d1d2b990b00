/*
 * Reads and writes the text files behind the due-date books: one file per book and one listing the
 * books, with one value on each line. CurrentDueDateBookNumber chooses the file, so it must be set
 * before LoadDueDateBook or SaveDueDateBook is called; the due dates pass through the shared
 * DueDateList, which holds one book at a time. A format number on the first line tells the layouts
 * apart. Older layouts are only read, and a save writes the current one. DueDateBookList is a
 * separate shared list with its own load, save and free.
 */
#include "accounting/due_date_books.h"

#include "accounting/journal_sheets.h"
#include "accounting/text_lines.h"
#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/posting_handed.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QFile>

#include <algorithm>

namespace zel {

namespace {

struct DueDateBookState {
    std::vector<RecGSCA> DueDateList;
    std::vector<CodS> DueDateBookList;
    QString CurrentDueDateBookNumber;
    QString CurrentDueDateBookName;
};

// The public names below are references to the members of this one object, so it has to be defined
// before them and live as long as the program.
DueDateBookState dueDateBookState;

}  // namespace

// Returns a reference to the flag itself, so callers set the option by assigning to the call. The
// index selects the option.
bool& ShowDueDatesAtStart() { return PersonalisationFlag(68); }
bool& DueDateReminderOnly() { return PersonalisationFlag(63); }
std::vector<RecGSCA>& DueDateList = dueDateBookState.DueDateList;
std::vector<CodS>& DueDateBookList = dueDateBookState.DueDateBookList;
QString& CurrentDueDateBookNumber = dueDateBookState.CurrentDueDateBookNumber;
QString& CurrentDueDateBookName = dueDateBookState.CurrentDueDateBookName;

namespace {

// A due-date book, GSCA<nnnn>.DAT (not the list of books, GSCACODS.DAT).
bool isDueDateBookFileName(const QString& name)
{
    return FileNameMatches(name, "GSCA####.DAT");
}
const PostingFilesRegistration dueDateBookFiles("scadenzario", isDueDateBookFileName);

// Assigns an empty state into the same object instead of making another, which keeps the
// references bound to its members valid.
StateResetRegistration resetDueDateBookState([] { dueDateBookState = DueDateBookState(); });

// In the oldest layout a book starts directly with the day of its first due date. 311 and 333 are
// larger than any day of a month, so they cannot be taken for one.
constexpr int kBookFormat = 311;
constexpr int kOlderBookFormat = 333;
constexpr int kCodesFormat = 312;
constexpr int kOlderCodesFormat = 333;

// Reads the lines of a book one after the other.
class BookLines {
public:
    explicit BookLines(const QByteArray& bytes) : cursor_(bytes), contentEnd_(cursor_.contentEnd()) {}

    // Asked between due dates only; once one is begun, all its lines are read without asking
    // again.
    bool HasMore() const { return cursor_.offset() < contentEnd_; }
    qint32 Integer()
    {
        Next();
        return ParseIntegerBytes(begin_, end_);
    }
    quint16 Word()
    {
        const qint32 value = Integer();
        // A value that does not fit becomes 0 instead of wrapping round: 70000 would otherwise
        // turn into 4464.
        return value >= 0 && value <= 0xFFFF ? quint16(value) : 0;
    }
    double Amount()
    {
        Next();
        return ParseJournalAmount(begin_, end_ - begin_);
    }
    QString Text()
    {
        Next();
        return DecodeWindows1252(begin_, end_ - begin_);
    }
    // The first character of the line; a blank for an empty line.
    char FirstChar()
    {
        Next();
        return begin_ < end_ ? *begin_ : ' ';
    }
    // Uses up the whole line but returns at most n bytes of it; the rest is dropped.
    QByteArray Prefix(qsizetype n)
    {
        Next();
        return QByteArray(begin_, std::min<qsizetype>(n, end_ - begin_));
    }

private:
    void Next() { cursor_.Next(begin_, end_); }

    // Must stay declared before contentEnd_: members are initialised in declaration order, and
    // contentEnd_ is computed from the cursor.
    LineCursor cursor_;
    qsizetype contentEnd_;
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
};

// Removes the line breaks that would split a value over two lines.
QString SingleLine(const QString& text)
{
    QString line = text;
    // Fields are told apart by their line alone, so one break inside a note would shift every
    // field after it. A CR LF pair becomes two blanks.
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return line;
}

// A file that is not there counts as removed, so saving an empty book that was never stored
// succeeds.
bool DeleteBookFile(const QString& path)
{
    const QString existing = FindExistingPath(path);
    // Through the file layer, which tells a posting open on the thread of the removal.
    return !FileExists(existing) || RemoveFile(existing);
}

}  // namespace

// The number comes as text already padded to four digits: "0007" gives GSCA0007.DAT, the form
// isDueDateBookFileName recognises.
QString GetDueDateBookPath(const QString& fourDigits)
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("GSCA") + fourDigits + QStringLiteral(".DAT"));
}

QString GetDueDateBookCodesPath()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("GSCACODS.DAT"));
}

// --- One book -------------------------------------------------------------------------------------------

void LoadDueDateBook()
{
    // Emptied before the read, so that a book without a file gives an empty list and not the due
    // dates of the book loaded before.
    FreeDueDateList();
    bool opened = false;
    const QByteArray bytes = ReadWholeTextFile(GetDueDateBookPath(CurrentDueDateBookNumber), opened);
    if (!opened)
        return;
    static const QByteArray kExtendedMarker = QByteArrayLiteral("#<+>#");
    BookLines lines(bytes);
    int layout = 0;  // 0 the oldest one
    bool extended = false;
    bool first = true;
    while (lines.HasMore()) {
        RecGSCA r;
        qint32 dayValue = lines.Integer();
        // The format number stands only in front of the first due date.
        if (first && (dayValue == kBookFormat || dayValue == kOlderBookFormat)) {
            // The line just read was the format number, so the day is on the next one. Layout 311
            // has two lines more per due date than 333: the payment date and the payment note.
            layout = dayValue;
            dayValue = lines.Integer();
        }
        first = false;
        // The same range rule as Word(), applied here because the line was already read to test
        // for the format number.
        r.SG = dayValue >= 0 && dayValue <= 0xFFFF ? quint16(dayValue) : 0;
        r.SM = lines.Word();
        r.SA = lines.Word();
        r.IMPORTO = lines.Amount();
        r.Annotz = lines.Text();
        if (layout == kBookFormat || layout == kOlderBookFormat) {
            r.TIPOSC = lines.Text();
            r.Pagato = lines.FirstChar();
            if (layout == kBookFormat) {
                r.DataPag = lines.Integer();
                r.NotePag = lines.Text();
            }
        } else {
            // In the oldest layout this line holds either a type, cut to five bytes, or the
            // marker. Once the marker is met, this due date and all later ones have the line
            // skipped, then a type, the paid mark and two more lines that are joined to the
            // description with blanks.
            const QByteArray five = lines.Prefix(5);
            if (extended || five == kExtendedMarker) {
                extended = true;
                r.TIPOSC = lines.Text();
                r.Pagato = lines.FirstChar();
                r.Annotz += u' ' + lines.Text();
                r.Annotz += u' ' + lines.Text();
            } else {
                r.TIPOSC = DecodeWindows1252(five).trimmed();
                r.Pagato = lines.FirstChar();
            }
        }
        r.Annotz = FormatBySelectedCase(r.Annotz);
        // A yearly due date comes back every year, to be paid again.
        if (r.TIPOSC == QLatin1String("ANNUALE") && r.SA < TodayYear) {
            // With TodayYear 2024, a yearly due date of 2022 paid with 'P' becomes an unpaid one
            // of 2024, while one of 2024 or later is left alone. The file keeps the old year until
            // the book is saved.
            r.SA = quint16(TodayYear);
            r.Pagato = ' ';
        }
        // Computed after the yearly move, since a key made from the old year would sort the due
        // date in the wrong place.
        r.Rd = MakeDateKey31(r.SG, r.SM, r.SA);
        DueDateList.push_back(std::move(r));
    }
    SortDueDateList();
}

bool SaveDueDateBook(PostingTransaction* posting)
{
    CheckPostingHanded("SaveDueDateBook", posting);
    const QString path = GetDueDateBookPath(CurrentDueDateBookNumber);
    // A book with no due dates has no file: the old one is removed instead of being rewritten
    // empty.
    if (DueDateList.empty())
        return DeleteBookFile(path);
    TextFile file;
    // Within a posting the book is saved kill-safe and reaches the disk with the posting's flush,
    // before its record goes.
    const bool withinPosting = posting && posting->following();
    if (!file.OpenRewrite(path, withinPosting ? Durability::KillSafe : Durability::Durable)) {
        TakeIOResult();
        return false;
    }
    file.WriteLine(QString::number(kBookFormat));
    for (const RecGSCA& r : DueDateList) {
        // A due date without a description is not stored, so blanking the description deletes it
        // at the next load.
        if (IsBlank(r.Annotz))
            continue;
        // Nine lines for each due date, in the order LoadDueDateBook reads them for format 311. A
        // field added, dropped or moved here needs the same change there and a new format number.
        file.WriteLine(QString::number(r.SG));
        file.WriteLine(QString::number(r.SM));
        file.WriteLine(QString::number(r.SA));
        file.WriteLine(FormatJournalAmount(r.IMPORTO));
        file.WriteLine(RemoveControlCharsTrim(r.Annotz));
        file.WriteLine(RemoveControlCharsTrim(r.TIPOSC));
        // Only a capital 'P' in memory counts as paid; any other mark is stored as a blank.
        file.WriteLine(r.Pagato == 'P' ? QStringLiteral("P") : QStringLiteral(" "));
        file.WriteLine(QString::number(r.DataPag));
        file.WriteLine(SingleLine(r.NotePag));
    }
    // The single writes are not checked one by one; the result of closing the file is what the
    // caller gets.
    const bool written = file.Close();
    TakeIOResult();
    return written;
}

void FreeDueDateList()
{
    DueDateList.clear();
}

// Orders by date key, then by the sort key of the description; due dates equal in both keep their
// order. It relies on Rd, so after a change of day, month or year RecomputeDueDateKeys must run
// first.
void SortDueDateList()
{
    struct Entry {
        qint32 rd;
        QString key;
        std::size_t index;
    };
    std::vector<Entry> entries;
    entries.reserve(DueDateList.size());
    // The text keys are made once for each due date, not at every comparison, and the sort moves
    // these small entries instead of whole records.
    for (std::size_t i = 0; i < DueDateList.size(); ++i)
        entries.push_back({DueDateList[i].Rd, MakeSortKey(DueDateList[i].Annotz), i});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.rd != b.rd ? a.rd < b.rd : a.key < b.key;
    });
    std::vector<RecGSCA> sorted;
    sorted.reserve(DueDateList.size());
    // Each index occurs once, so no record is moved from twice. DueDateList holds emptied records
    // until it is replaced below.
    for (const Entry& e : entries)
        sorted.push_back(std::move(DueDateList[e.index]));
    DueDateList = std::move(sorted);
}

// Refreshes the keys only; the order of the list changes with the next SortDueDateList.
void RecomputeDueDateKeys()
{
    for (RecGSCA& r : DueDateList)
        r.Rd = MakeDateKey31(r.SG, r.SM, r.SA);
}

bool IsPaidFlagText(const QString& text)
{
    // The first character that is neither a blank nor a control character decides: "  p" is paid,
    // while "XP" and an empty text are not.
    for (const QChar c : text) {
        if (c.unicode() < 33)
            continue;
        return c == u'P' || c == u'p';
    }
    return false;
}

// --- The list of books ------------------------------------------------------------------------------------

void LoadDueDateBookCodes()
{
    FreeDueDateBookCodes();
    bool opened = false;
    const QByteArray bytes = ReadWholeTextFile(GetDueDateBookCodesPath(), opened);
    if (!opened)
        return;
    LineCursor cursor(bytes);
    const qsizetype contentEnd = cursor.contentEnd();
    bool numericError = false;
    const char* begin = nullptr;
    const char* end = nullptr;
    const auto text = [&] {
        cursor.Next(begin, end);
        return DecodeWindows1252(begin, end - begin);
    };
    const auto number = [&] {
        const QString line = text();
        // A blank line is a plain 0 and raises no error; SaveDueDateBookCodes writes one for a
        // reminder that is off.
        return IsBlank(line) ? 0 : ParseIntegerFlag(line.trimmed(), numericError);
    };
    int layout = 0;
    bool first = true;
    while (cursor.offset() < contentEnd) {
        CodS book;
        book.Codice = number();
        // Only the first line can be a format number. Without one a book has just number and
        // description; 333 adds the reminder and its two day counts, and 312 also the user.
        if (first && (book.Codice == kCodesFormat || book.Codice == kOlderCodesFormat)) {
            layout = book.Codice;
            book.Codice = number();
        }
        first = false;
        book.Descr = text();
        if (layout != 0) {
            book.AvvisoOk = number() > 0;
            book.ggPrima = number();
            book.ggDopo = number();
            if (layout == kCodesFormat)
                book.Utente = number();
        }
        DueDateBookList.push_back(std::move(book));
    }
    // Reported once for the whole file, and the books read stay in the list.
    ReportNumericError(numericError, QString());
}

bool SaveDueDateBookCodes()
{
    TextFile file;
    if (!file.OpenRewrite(GetDueDateBookCodesPath())) {
        TakeIOResult();
        return false;
    }
    file.WriteLine(QString::number(kCodesFormat));
    for (const CodS& book : DueDateBookList) {
        const QString description = RemoveControlCharsTrim(book.Descr);
        // A book with an empty description leaves the list here; its own GSCA file is not touched.
        if (description.isEmpty())
            continue;
        file.WriteLine(QString::number(book.Codice));
        file.WriteLine(description);
        file.WriteLine(book.AvvisoOk ? QStringLiteral("1") : QString());
        file.WriteLine(QString::number(book.ggPrima));
        file.WriteLine(QString::number(book.ggDopo));
        file.WriteLine(QString::number(book.Utente));
    }
    const bool written = file.Close();
    TakeIOResult();
    return written;
}

void FreeDueDateBookCodes()
{
    DueDateBookList.clear();
}

// Searches the list in memory, so LoadDueDateBookCodes must have run. An unknown number, or a list
// already freed, gives an empty name.
QString GetDueDateBookName(int book)
{
    for (const CodS& b : DueDateBookList)
        if (b.Codice == book)
            return b.Descr;
    return {};
}

void RewriteAllDueDateBooks()
{
    LoadDueDateBookCodes();
    for (const CodS& book : DueDateBookList) {
        // Set before the load, because both the load and the save take the file name from it.
        // Afterwards the current book and DueDateList are those of the last book, so a caller
        // working on another one has to load it again.
        CurrentDueDateBookNumber = FormatIntFourDigits(book.Codice);
        CurrentDueDateBookName = book.Descr;
        // Each book rewritten whole in the current layout, with the year's moves: no posting's.
        const PostingFileWritesOutsideTransaction rewrite("every due-date book rewritten in the current layout");
        LoadDueDateBook();
        SaveDueDateBook();
    }
    FreeDueDateBookCodes();
}

}  // namespace zel
