/*
 * Reads and writes the journal's text files and keeps their contents in one shared state, which
 * other code reaches through the references defined below. A sheet is loaded into a list of rows,
 * worked on there and written back whole; loading another sheet with clearing, or freeing the
 * list, discards what was there. The yearly totals live in two arrays indexed by month, filled
 * from the totals file, from the sheets or by an in-place update of one month. Both kinds of file
 * share one fixed-width amount format, and the in-place update depends on it. Failures in saving
 * totals go through a reporter that can hold messages back until the locks are released.
 */
#include "accounting/journal_sheets.h"

#include "accounting/held_named_lock.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/text_lines.h"
#include "archive/column_widths_counters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

namespace zel {

namespace {

constexpr int kAnnotationLength = 250;
constexpr int kCodeLength = 5;

// A month's sheet M<mm>000<nn>.<yy>, a single sheet Msc000<nn>.Unc, the totals SLD000<nn>.<yy>.
bool isJournalSheetFileName(const QString& name)
{
    // With the form above, the March 2024 sheet of account 02 is M0300002.24 and fits the first
    // pattern, while a single sheet such as Msc00002.Unc fits the second.
    return FileNameMatches(name, "M##000*.##") || FileNameMatches(name, "Msc000*.Unc");
}
bool isMonthlyTotalsFileName(const QString& name)
{
    return FileNameMatches(name, "SLD000*.##");
}
const PostingFilesRegistration journalSheetFiles("scheda di prima nota", isJournalSheetFileName);
const PostingFilesRegistration monthlyTotalsFiles("saldi mensili di prima nota", isMonthlyTotalsFileName);

// One struct holds everything so that the reset below can replace it in a single assignment. Index
// 0 of both arrays is unused, which lets a month number serve directly as index.
struct JournalSheetState {
    std::vector<RecJournalRow> JournalSheetRows;
    std::array<double, 13> MonthlyIncomeTotals{};
    std::array<double, 13> MonthlyExpenseTotals{};
    int errorsHeld = 0;
    QStringList heldErrors;
};

JournalSheetState journalSheetState;

}  // namespace

// These references are bound to the members of the state object. The reset assigns to that object
// instead of making a new one, so they stay valid after it.
std::vector<RecJournalRow>& JournalSheetRows = journalSheetState.JournalSheetRows;
std::array<double, 13>& MonthlyIncomeTotals = journalSheetState.MonthlyIncomeTotals;
std::array<double, 13>& MonthlyExpenseTotals = journalSheetState.MonthlyExpenseTotals;

namespace {

StateResetRegistration resetJournalSheets([] { journalSheetState = JournalSheetState(); });

QString SheetCodeLine(const RecJournalRow& row)
{
    return RemoveControlCharsTrim(AppendPipeField(row.code) + QString::number(row.progressive));
}

}  // namespace

// --- The 23-character amount ---------------------------------------------------------------------------

QString FormatJournalAmount(double value)
{
    return FormatRealDefaultNotation(value);
}

// Accepts the text only if it is a number from end to end: "12.5 x" gives 0, not 12.5. The point
// is the decimal separator whatever the locale, because from_chars ignores locales.
double ParseJournalAmount(const char* text, qsizetype size)
{
    const char* begin = text;
    const char* end = text + size;
    TrimBytes(begin, end);
    // from_chars takes a leading minus but refuses a plus, so the plus is stepped over here.
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars also reads words such as "inf" and "nan"; the isfinite test turns them into 0 so
    // that they cannot spoil a sum.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return 0;
    return value;
}

double ParseJournalAmount(const QByteArray& text)
{
    return ParseJournalAmount(text.constData(), text.size());
}

// --- Sheets ---------------------------------------------------------------------------------------------

int DayToJournalDateKey(int value)
{
    // Only 1 to 31 is taken as a bare day, so the result depends on the active journal month and
    // year at the moment of the call: they must be set before an older sheet is loaded.
    if (value >= 1 && value <= 31)
        return MakeDateKey35(value, ActiveJournalMonth, ActiveJournalYear);
    return value;
}

int LoadJournalSheet(const QString& path, bool clearFirst)
{
    if (clearFirst)
        FreeJournalSheet();
    bool opened = false;
    const QByteArray bytes = ReadWholeTextFile(path, opened);
    if (!opened)
        return 0;
    // Registrations are read until only blanks are left.
    qsizetype contentEnd = bytes.size();
    // Trailing blanks are left out of the loop's limit so that empty lines at the end do not
    // become an empty registration. Blank lines before that point still count, since an empty
    // annotation is one of the four lines.
    while (contentEnd > 0 && IsBlankByte(bytes.at(contentEnd - 1)))
        --contentEnd;
    LineCursor lines(bytes.constData(), bytes.size());
    // A registration takes some 60 bytes at least; sheets repeat a few codes, which share one text.
    JournalSheetRows.reserve(JournalSheetRows.size() + std::size_t(contentEnd / 60) + 1);
    // The bytes of the last code are compared before decoding, so a run of rows with the same code
    // shares one implicitly shared QString instead of allocating one for each row.
    QByteArray lastCodeBytes;
    QString lastCode;
    int count = 0;
    const char* begin = nullptr;
    const char* end = nullptr;
    while (lines.offset() < contentEnd) {
        RecJournalRow row;
        lines.Next(begin, end);
        row.dateKey = DayToJournalDateKey(ParseIntegerBytes(begin, end));
        lines.Next(begin, end);
        row.amount = ParseJournalAmount(begin, end - begin);
        lines.Next(begin, end);
        // The cut at 250 is made on bytes before decoding, which equals 250 characters because
        // Windows-1252 uses one byte for each.
        row.annotation = FormatBySelectedCase(DecodeWindows1252(begin, std::min<qsizetype>(end - begin, kAnnotationLength)));
        lines.Next(begin, end);
        // The code stands before the pipe and the progressive number after it: "AB|12" gives code
        // "AB" and progressive 12. Without a pipe the whole line is the code and the progressive
        // is 0.
        const char* pipe = static_cast<const char*>(std::memchr(begin, '|', std::size_t(end - begin)));
        const char* codeEnd = pipe ? pipe : end;
        const char* codeBegin = begin;
        TrimBytes(codeBegin, codeEnd);
        const QByteArrayView codeBytes(codeBegin, std::min<qsizetype>(codeEnd - codeBegin, kCodeLength));
        if (codeBytes != lastCodeBytes) {
            lastCodeBytes = codeBytes.toByteArray();
            lastCode = DecodeWindows1252(codeBytes.data(), codeBytes.size());
        }
        row.code = lastCode;
        row.progressive = pipe ? ParseIntegerBytes(pipe + 1, end) : 0;
        JournalSheetRows.push_back(std::move(row));
        ++count;
    }
    // Goes over the whole list, including rows kept from before when clearFirst is false. Code
    // that filters on row.month or row.year relies on this step.
    SplitSheetRowDates();
    return count;
}

bool SaveJournalSheet(const QString& path)
{
    // The amount plays no part here: a row with an amount but neither code nor annotation is not
    // written. Such rows stay in the list in memory.
    const auto kept = [](const RecJournalRow& row) { return IsNotBlank(row.code) || IsNotBlank(row.annotation); };
    if (std::none_of(JournalSheetRows.begin(), JournalSheetRows.end(), kept)) {
        // An empty list also ends here, so saving after FreeJournalSheet removes the sheet. A file
        // that is already absent counts as success.
        const QString existing = FindExistingPath(path);
        // Through the file layer, which tells a posting open on the thread of the removal.
        return !FileExists(existing) || RemoveFile(existing);
    }
    TextFile file;
    if (!file.OpenRewrite(path)) {
        TakeIOResult();
        return false;
    }
    for (const RecJournalRow& row : JournalSheetRows)
        if (kept(row))
            WriteJournalSheetRow(file, row);
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

void WriteJournalSheetRow(TextFile& file, const RecJournalRow& row)
{
    file.WriteLine(QString::number(row.dateKey));
    file.WriteLine(FormatJournalAmount(row.amount));
    file.WriteLine(RemoveControlCharsTrim(row.annotation).left(kAnnotationLength));
    file.WriteLine(SheetCodeLine(row));
}

// Must stay in step with WriteJournalSheetRow, field by field and with the same cut of the
// annotation, since both stand for the same four lines.
QByteArray JournalSheetRowBytes(const RecJournalRow& row)
{
    QByteArray bytes;
    for (const QString& line : {QString::number(row.dateKey), FormatJournalAmount(row.amount),
                                RemoveControlCharsTrim(row.annotation).left(kAnnotationLength), SheetCodeLine(row)})
        bytes += EncodeWindows1252(line) + QByteArrayLiteral("\r\n");
    return bytes;
}

void SortJournalSheetRows()
{
    std::stable_sort(JournalSheetRows.begin(), JournalSheetRows.end(), [](const RecJournalRow& a, const RecJournalRow& b) {
        return a.dateKey != b.dateKey ? a.dateKey < b.dateKey : a.progressive < b.progressive;
    });
    // The split fields are derived from dateKey, so they are computed again for callers that
    // changed a key before sorting.
    SplitSheetRowDates();
}

void SplitSheetRowDates()
{
    for (RecJournalRow& row : JournalSheetRows) {
        int day = 0, month = 0, year = 0;
        SplitDateKey35(row.dateKey, day, month, year);
        row.day = day;
        row.month = month;
        row.year = year;
    }
}

void FreeJournalSheet()
{
    JournalSheetRows.clear();
}

// --- Monthly totals ---------------------------------------------------------------------------------------

JournalErrorsHeld::JournalErrorsHeld()
{
    ++journalSheetState.errorsHeld;
}

JournalErrorsHeld::~JournalErrorsHeld()
{
    // Holders may be nested: the counter reaches 0 only when the outermost one goes, and the inner
    // ones leave the list alone.
    if (--journalSheetState.errorsHeld > 0)
        return;
    // The list is taken out of the shared state before the first message, so the loop walks its
    // own copy and the state is already empty for the next holder.
    const QStringList errors = std::exchange(journalSheetState.heldErrors, {});
    for (const QString& error : errors)
        ShowError(error);
}

void ShowJournalError(const QString& text)
{
    if (journalSheetState.errorsHeld == 0)
        ShowError(text);
    else if (!journalSheetState.heldErrors.contains(text))
        journalSheetState.heldErrors << text;
}

void LoadMonthlyTotals(const QString& numberText, int year)
{
    // Zeroed before the file is opened, so a missing totals file reads as a year without movements
    // and not as the totals of the account loaded before.
    MonthlyIncomeTotals.fill(0);
    MonthlyExpenseTotals.fill(0);
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(GetMonthlyTotalsPath(numberText, year)));
    TakeIOResult();
    if (!opened)
        return;
    for (int month = 1; month <= 12; ++month)
        MonthlyIncomeTotals[month] = ParseJournalAmount(file.ReadRawLine());
    for (int month = 1; month <= 12; ++month)
        MonthlyExpenseTotals[month] = ParseJournalAmount(file.ReadRawLine());
    file.Close();
    TakeIOResult();
}

bool SaveMonthlyTotals(const QString& numberText, int year)
{
    return SaveMonthlyTotals(numberText, year, Durability::Durable);
}

bool SaveMonthlyTotals(const QString& numberText, int year, Durability durability)
{
    TextFile file;
    bool saved = file.OpenRewrite(GetMonthlyTotalsPath(numberText, year), durability);
    TakeIOResult();
    if (saved) {
        for (int month = 1; month <= 12; ++month)
            file.WriteLine(FormatJournalAmount(MonthlyIncomeTotals[month]));
        for (int month = 1; month <= 12; ++month)
            file.WriteLine(FormatJournalAmount(MonthlyExpenseTotals[month]));
        // Success depends on Close as well as on opening, so a caller must not take the totals as
        // saved before this returns true.
        saved = file.Close();
        TakeIOResult();
    }
    if (!saved)
        ShowJournalError(QStringLiteral("Nel salvataggio saldi"));
    return saved;
}

namespace {

// One month's two lines rewritten where they stand, as `change` makes them from what the file holds.
MonthTotalsUpdate changeMonthTotalsInPlace(const QString& numberText, int year, int month,
                                           const std::function<void(double& income, double& expense)>& change)
{
    constexpr qint64 kWidth = 23;
    constexpr qint64 kLine = kWidth + 2;
    constexpr qint64 kLines = 24;
    if (month < 1 || month > 12)
        return MonthTotalsUpdate::NotInLayout;
    BinaryFile file;
    const bool opened = file.OpenReadWrite(GetMonthlyTotalsPath(numberText, year));
    TakeIOResult();
    if (!opened)
        return MonthTotalsUpdate::NotInLayout;
    try {
        // 24 lines of 23 characters plus CR LF make 600 bytes. Another size means that the offsets
        // computed below would not fall on line starts.
        if (file.Size() != kLine * kLines)
            return MonthTotalsUpdate::NotInLayout;
        QByteArray bytes = file.Read(kLine * kLines);
        std::array<double, 13> incomes{};
        std::array<double, 13> expenses{};
        for (qint64 line = 0; line < kLines; ++line) {
            const char* text = bytes.constData() + line * kLine;
            if (text[kWidth] != '\r' || text[kWidth + 1] != '\n')
                return MonthTotalsUpdate::NotInLayout;
            (line < 12 ? incomes : expenses)[size_t(line % 12 + 1)] = ParseJournalAmount(text, kWidth);
        }
        change(incomes[size_t(month)], expenses[size_t(month)]);
        const QByteArray incomeText = FormatJournalAmount(incomes[size_t(month)]).toLatin1();
        const QByteArray expenseText = FormatJournalAmount(expenses[size_t(month)]).toLatin1();
        // A text of any other width would shift the lines after it, so the update is given up
        // before the buffer is touched.
        if (incomeText.size() != kWidth || expenseText.size() != kWidth)
            return MonthTotalsUpdate::NotInLayout;
        // For March, first is 2 * 25 = 50 and last is 14 * 25 = 350. The write below then covers
        // 350 + 25 - 50 = 325 bytes, 13 lines, the same length for each month.
        const qint64 first = (month - 1) * kLine;
        const qint64 last = (month + 11) * kLine;
        bytes.replace(first, kWidth, incomeText);
        bytes.replace(last, kWidth, expenseText);
        // From the month's income line to its expense line in one write: a kill leaves all of it or
        // none of it, and the lines between are written as they were read.
        file.Seek(first);
        file.Write(bytes.constData() + first, last + kLine - first);
        if (!file.Close()) {
            TakeIOResult();
            return MonthTotalsUpdate::Failed;
        }
        MonthlyIncomeTotals = incomes;
        MonthlyExpenseTotals = expenses;
        return MonthTotalsUpdate::Updated;
    } catch (const IoError&) {
        return MonthTotalsUpdate::Failed;
    }
}

}  // namespace

MonthTotalsUpdate AddToMonthTotalsInPlace(const QString& numberText, int year, int month,
                                          const std::vector<double>& addedIncomes, const std::vector<double>& addedExpenses)
{
    // Floating-point addition depends on the order of its terms, so adding a subtotal made
    // beforehand could change the last digits compared with a sum taken row by row.
    return changeMonthTotalsInPlace(numberText, year, month, [&](double& income, double& expense) {
        for (double amount : addedIncomes)
            income += amount;
        for (double amount : addedExpenses)
            expense += amount;
    });
}

MonthTotalsUpdate SetMonthTotalsInPlace(const QString& numberText, int year, int month, double income, double expense)
{
    return changeMonthTotalsInPlace(numberText, year, month, [&](double& storedIncome, double& storedExpense) {
        storedIncome = income;
        storedExpense = expense;
    });
}

bool MakeMonthlyTotalsFile(const QString& numberText, int year)
{
    // The complete content is built before the file is created, leaving a single Write between
    // creation and Close.
    QByteArray bytes;
    for (const std::array<double, 13>* totals : {&MonthlyIncomeTotals, &MonthlyExpenseTotals})
        for (int month = 1; month <= 12; ++month)
            bytes += FormatJournalAmount((*totals)[size_t(month)]).toLatin1() + "\r\n";
    BinaryFile file;
    bool made = file.Create(GetMonthlyTotalsPath(numberText, year));
    TakeIOResult();
    try {
        if (made) {
            file.Write(bytes);
            made = file.Close();
        }
    } catch (const IoError&) {
        made = false;
    }
    TakeIOResult();
    if (!made)
        ShowJournalError(QStringLiteral("Nel salvataggio saldi"));
    return made;
}

double SumMonthlyIncome(int n)
{
    double sum = 0;
    // The cap at 12 keeps the index inside the array: n = 14 sums the twelve months, and n = 0
    // never enters the loop.
    for (int month = 1; month <= std::min(n, 12); ++month)
        sum += MonthlyIncomeTotals[month];
    return sum;
}

double SumMonthlyExpense(int n)
{
    double sum = 0;
    for (int month = 1; month <= std::min(n, 12); ++month)
        sum += MonthlyExpenseTotals[month];
    return sum;
}

// --- Texts ------------------------------------------------------------------------------------------------

QString StripBracketedText(const QString& text)
{
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.indexOf(u']');
    // Needs the first "]" to come after the first "[": "Rent [120] May" loses the bracketed part
    // but keeps both spaces around it, while "a] [b]" comes back whole, only trimmed.
    if (open >= 0 && close > open)
        return (text.left(open) + text.mid(close + 1)).trimmed();
    return text.trimmed();
}

double ReadBracketedAmount(const QString& text)
{
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.indexOf(u']');
    if (open < 0 || close <= open)
        return 0;
    return ParseNumberOrZero(text.mid(open + 1, close - open - 1).trimmed(), AmountFormatCode);
}

bool ContainsUpperText(const QString& text, const QString& search)
{
    const QString wanted = TrimUpperCase(search);
    return !wanted.isEmpty() && UpperCaseText(text).contains(wanted);
}

void RecomputeMonthlyTotals(const QString& numberText, int year)
{
    // The number is made active first because GetJournalSheetPath below is given only month and
    // year. The single-sheet flag is read as it stands, so the caller must have set the account's
    // type.
    ActiveAccountNumber = numberText;
    if (ActiveAccountSingleSheet)
        return;
    HeldNamedLock lock;
    if (!lock.TakeWithPrompt(GetMonthlyTotalsPath(numberText, year),
                             QStringLiteral("Il conto ") + numberText + QStringLiteral(" di Prima Nota"))) {
        ShowError(QStringLiteral("Nel salvataggio saldi"));
        return;
    }
    MonthlyIncomeTotals.fill(0);
    MonthlyExpenseTotals.fill(0);
    // Each row counts for the month of the sheet it stands in, whatever its date key says. The
    // shared row list is overwritten twelve times and left empty, so rows a caller still needs
    // must be saved first.
    for (int month = 1; month <= 12; ++month) {
        LoadJournalSheet(GetJournalSheetPath(month, year), true);
        for (const RecJournalRow& row : JournalSheetRows) {
            if (IsIncomeMovementCode(row.code))
                MonthlyIncomeTotals[month] += row.amount;
            else
                MonthlyExpenseTotals[month] += row.amount;
        }
    }
    // The year's totals rebuilt from its sheets on the user's request, no posting's.
    const PostingFileWritesOutsideTransaction rebuild("a year's totals summed again from its sheets");
    SaveMonthlyTotals(numberText, year);
    FreeJournalSheet();
}

}  // namespace zel
