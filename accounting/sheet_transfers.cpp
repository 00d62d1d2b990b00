#include "accounting/sheet_transfers.h"

#include "accounting/journal_choosers.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/monthly_sheet_editor.h"
#include "accounting/posting_locks.h"
#include "accounting/recorded_posting.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/posting_records.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/translation.h"

#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QTableWidget>

#include <functional>

namespace zel {

namespace {
TSaveContoAttivo sheetTransferTarget;
StateResetRegistration resetState([] { sheetTransferTarget = TSaveContoAttivo(); });

const QString kSheetLockSubject = QStringLiteral("Prima Nota Contabile");
const QString kSheetSaveError = QStringLiteral("Nel salvataggio scheda");

// The rows a command works on: the current one, or rows 1 to the last used one.
std::pair<int, int> RowRange(const TFormpScheda& form, bool currentRowOnly)
{
    if (currentRowOnly) {
        const int row = form.StringGrid1->currentRow();
        return {std::max(row, 1), row};
    }
    return {1, form.LastUsedRow()};
}

// The active account as it was on entry comes back on every way out.
class ActiveAccountRestorer {
public:
    ActiveAccountRestorer() { SaveActiveAccount(saved_); }
    ~ActiveAccountRestorer() { RestoreActiveAccount(saved_); }
    ActiveAccountRestorer(const ActiveAccountRestorer&) = delete;
    ActiveAccountRestorer& operator=(const ActiveAccountRestorer&) = delete;
    const TSaveContoAttivo& saved() const { return saved_; }

private:
    TSaveContoAttivo saved_;
};

// The append itself, under the locks the caller holds; what went wrong in `failure`, told by the
// caller once they are let go.
bool appendHeld(int month, int year, const QString& sheetPath,
                const std::function<void(TextFile&, double&, double&)>& write, QString& failure)
{
    // One posting: the mark reaches the disk before the rows, and stands until the totals follow.
    PostingTransaction transaction;
    MonthTotalsPendingGuard pending(month, year, sheetPath, kSheetLockSubject);
    if (!pending.Begin() || !transaction.Flush()) {
        failure = kSheetSaveError;
        return false;
    }
    TextFile file;
    if (!file.OpenAppendOrCreate(FindExistingPath(sheetPath))) {
        TakeIOResult();
        // The sheet is as it was: its totals follow it.
        pending.Finish(true);
        failure = kSheetSaveError;
        return false;
    }
    double income = 0;
    double expense = 0;
    write(file, income, expense);
    const bool written = file.Close();
    TakeIOResult();
    if (!written) {
        failure = kSheetSaveError;
        return false;
    }
    if (!pending.active())
        return true;
    LoadMonthlyTotals(ActiveAccountNumber, year);
    MonthlyIncomeTotals[size_t(month)] += income;
    MonthlyExpenseTotals[size_t(month)] += expense;
    const bool totalsSaved = SaveMonthlyTotals(ActiveAccountNumber, year);
    if (!totalsSaved)
        failure = QStringLiteral("Nel salvataggio saldi");
    pending.Finish(totalsSaved, &transaction);
    transaction.Finish();
    return true;
}

// Appends registrations to a sheet of the active account under the sheet's lock and adds what they
// move to the month's totals of a monthly account. The write function reports whether it wrote and
// what it moved. The pending-totals mark beside the sheet stands while its totals may lack the rows
// appended, as the postings keep it. The sheet's lock and its totals' are taken together first, a
// busy one asked about holding nothing; an error is told once both are let go.
bool AppendToActiveSheet(int month, int year, const std::function<void(TextFile&, double&, double&)>& write)
{
    const QString sheetPath = GetJournalSheetPath(month, year);
    const bool monthly = !ActiveAccountSingleSheet && month >= 1 && month <= 12;
    QString failure;
    bool written = false;
    {
        PostingLocks locks;
        locks.Add(sheetPath, kSheetLockSubject);
        if (monthly)
            locks.Add(GetMonthlyTotalsPath(ActiveAccountNumber, year), kSheetLockSubject);
        if (!locks.Take()) {
            if (locks.linkRefusal().isEmpty())
                return false;
            failure = QStringLiteral("§§§ ") + locks.linkRefusal();
        } else {
            written = appendHeld(month, year, sheetPath, write, failure);
            locks.Release();
        }
    }
    if (!failure.isEmpty())
        ShowError(failure);
    return written;
}

// The date of a grid row of the source sheet: a single sheet's date, missing parts taken from the
// source month and year, or a monthly sheet's day.
bool SourceRowDate(const QString& text, const TSaveContoAttivo& source, int& day, int& month, int& year,
                   bool& numericError)
{
    month = source.MeseAttivo2;
    year = source.AnnoAttivo2;
    day = 0;
    if (IsBlank(text))
        return true;
    if (source.SchedaUnicaOk2) {
        const bool fill = FillMissingDateParts;
        FillMissingDateParts = false;
        int d = 0, m = 0, y = 0;
        const bool parsed = ParseDateText(text, d, m, y);
        FillMissingDateParts = fill;
        if (!parsed)
            return false;
        day = d;
        if (m > 0)
            month = m;
        if (y > 0)
            year = y;
        double value = 0;
        return TryEncodeDate(day, month, year, value);
    }
    day = ParseIntegerFlag(text, numericError);
    if (day < 0 || day > 31) {
        day = 0;
        return false;
    }
    return true;
}

// The first code whose description begins with "SALDO", else the first that holds it; "E" and "-"
// without one.
void FindBalanceMovementCode(QString& code, QString& annotation)
{
    code = QStringLiteral("E");
    annotation = QStringLiteral("-");
    const RecMovementCode* found = nullptr;
    for (const RecMovementCode& c : MovementCodeList)
        if (UpperCaseText(c.description).trimmed().startsWith(QStringLiteral("SALDO"))) {
            found = &c;
            break;
        }
    if (!found)
        for (const RecMovementCode& c : MovementCodeList)
            if (UpperCaseText(c.description).contains(QStringLiteral("SALDO"))) {
                found = &c;
                break;
            }
    if (found) {
        code = found->code;
        annotation = found->description;
    }
}

// A move's record: the rows placed on the target sheet, then those taken out of the edited one.
struct SheetMove {
    std::vector<JournalPlacement> target;
    std::vector<JournalPlacement> source;
};
constexpr qint32 kSheetMoveVersion = 1;

QByteArray encodeSheetMove(const SheetMove& move)
{
    DocumentPostingRecord record;
    record.intended = kPostedJournal;
    QDataStream out(&record.payload, QIODevice::WriteOnly);
    out << kSheetMoveVersion;
    WriteJournalPlacements(out, move.target);
    WriteJournalPlacements(out, move.source);
    return EncodeDocumentPostingRecord(record);
}

bool decodeSheetMove(const QByteArray& payload, SheetMove& move)
{
    QDataStream in(payload);
    qint32 version = 0;
    in >> version;
    move = SheetMove();
    return version == kSheetMoveVersion && ReadJournalPlacements(in, move.target)
           && ReadJournalPlacements(in, move.source) && in.status() == QDataStream::Ok && !move.target.empty();
}

// The move's rows: out of the edited sheet, all or none, and on the target at their places; both
// months summed again from their sheets. The transaction ends here (everything flushed) when whole.
bool writeSheetMove(SheetMove& move, PostingTransaction& transaction, const QString& recordPath)
{
    if (!move.source.empty() && RemovePlacedJournalRows(move.source, transaction) == JournalRowOutcome::Failed)
        return false;
    return CompleteJournalPlacements(move.target, transaction, [&] {
        // A place another station took meanwhile: the new one recorded before the row goes there.
        return transaction.UpdateRecord(recordPath, encodeSheetMove(move));
    });
}

}  // namespace

TSaveContoAttivo& SheetTransferTarget = sheetTransferTarget;

// --- The clipboard file --------------------------------------------------------------------------------

void SaveSheetRowsToClipboard(TFormpScheda& form, bool currentRowOnly, bool append)
{
    form.CommitCell();
    const QString path = GetJournalSheetTempPath();
    TextFile file;
    bool opened = append && file.OpenAppend(FindExistingPath(path));
    if (!opened)
        opened = file.OpenRewrite(path);
    TakeIOResult();
    if (!opened) {
        ShowError(kSheetSaveError);
        return;
    }
    bool dateError = false;
    bool numericError = false;
    int written = 0;
    const auto [first, last] = RowRange(form, currentRowOnly);
    for (int r = first; r <= last; ++r) {
        RecJournalRow row;
        if (!form.GridRowToJournalRow(r, row, dateError, numericError))
            continue;
        WriteJournalSheetRow(file, row);
        ++written;
    }
    const bool closed = file.Close();
    TakeIOResult();
    if (!closed)
        ShowError(kSheetSaveError);
    if (dateError)
        ShowError(QStringLiteral("data errata"));
    ReportNumericError(numericError, QString());
    if (!append && written == 0)
        DeleteFileIfExists(path);
}

void PasteSheetRowsFromClipboard(TFormpScheda& form)
{
    form.CommitCell();
    const bool single = ActiveAccountSingleSheet;
    LoadJournalSheet(FindExistingPath(GetJournalSheetTempPath()), true);
    QTableWidget* grid = form.StringGrid1;
    int row = form.LastUsedRow() + 1;
    // The grid keeps its size: what does not fit is not pasted.
    for (const RecJournalRow& pasted : JournalSheetRows) {
        if (row >= grid->rowCount())
            break;
        const QString amount = FormatNumber(JournalAmountFormatCode, true, pasted.amount);
        form.SetRowText(row, kSheetDateColumn,
                        single && pasted.month > 0 ? FormatDateText(pasted.day, pasted.month, pasted.year)
                                                   : FormatTwoDigitsPositive(pasted.day));
        form.SetRowText(row, kSheetCodeColumn, pasted.code);
        form.SetRowText(row, kSheetAnnotationColumn, pasted.annotation);
        form.SetRowText(row, kSheetIncomeColumn, amount);
        form.SetRowText(row, kSheetExpenseColumn, amount);
        form.SetRowText(row, kSheetProgressiveColumn, FormatNumber(0, true, pasted.progressive));
        form.PlaceAmountByCode(row);
        ++row;
    }
    const int lastPasted = row - 1;
    for (int r = row; r < grid->rowCount(); ++r)
        for (int c = 0; c < kSheetColumnCount; ++c)
            if (!form.RowText(r, c).isEmpty())
                form.SetRowText(r, c, QString());
    FreeJournalSheet();
    form.RememberCell();
    form.ShowSheetTotals(lastPasted);
}

// --- Moving and copying into another sheet --------------------------------------------------------------

QString SheetMoveRecordPath()
{
    return StationPostingRecordPath(QStringLiteral("SpostaPN"));
}

bool CompleteInterruptedSheetMove(bool tellBusy)
{
    const QString path = SheetMoveRecordPath();
    SheetMove move;
    RecordedRunCompletion completion;
    completion.decode = [&move](const QByteArray& payload) { return decodeSheetMove(payload, move); };
    // Its rows are looked for at their places whatever the record says of them.
    completion.rerunMarked = true;
    bool busy = false;
    completion.complete = [&](DocumentPostingRecord&) {
        // Every sheet and total first, and no question with the record on disk: one another station
        // holds leaves the move, nothing written, to a later completion.
        PostingLocks locks;
        locks.Add(JournalPlacementLockNames(move.target));
        locks.Add(JournalPlacementLockNames(move.source));
        if (!locks.TryTake()) {
            busy = true;
            return false;
        }
        // A sheet the move saved whole whose rename a power cut lost is written again from the record.
        if (!ReplayCarriedReplacements(path))
            return false;
        PostingTransaction transaction;
        return writeSheetMove(move, transaction, path);
    };
    completion.what = QStringLiteral("lo spostamento di righe tra schede di prima nota");
    completion.report = [&](bool whole) {
        if (whole)
            ReportPostingCompleted(QStringLiteral("Lo spostamento di righe tra schede di prima nota, rimasto interrotto, "
                                                  "è stato completato"));
        else if (!busy || tellBusy)
            ShowErrorOnceUnlocked(QStringLiteral("Lo spostamento di righe tra schede di prima nota, rimasto interrotto, "
                                                 "non è stato completato"));
    };
    return CompleteRecordedRun(path, completion) != RecordedRunState::Failed;
}

namespace {

// A grid row as the target sheet takes it: its date as the target keeps dates (a wrong one still
// goes, with the key 0, day 0, as the sheet save writes it), its amount from its kind's column.
RecJournalRow gridRowForTarget(const TFormpScheda& form, int r, const TSaveContoAttivo& source, bool targetSingle,
                               bool& dateError, bool& numericError)
{
    const QString code = form.RowText(r, kSheetCodeColumn).trimmed();
    RecJournalRow row;
    int day = 0, month = 0, year = 0;
    if (SourceRowDate(form.RowText(r, kSheetDateColumn), source, day, month, year, numericError))
        row.dateKey = targetSingle ? MakeDateKey35(day, month, year) : day;
    else
        dateError = true;
    row.amount = ParseNumberFlag(form.RowText(r, IsIncomeMovementCode(code) ? kSheetIncomeColumn : kSheetExpenseColumn),
                                 JournalAmountFormatCode, numericError);
    row.annotation = TrimAndRemoveControlChars(form.RowText(r, kSheetAnnotationColumn));
    row.code = code;
    return row;
}

// A move is one posting: the rows appended to the target sheet and taken out of the edited sheet's
// file together, whole or not begun, both months summed again. The grid loses them at once; what
// else it shows unsaved stays so, and is saved or dropped by the editor as before. A row the file
// does not hold as the grid shows it (typed or changed since the last save) goes to the target as
// shown and leaves the file only with the next save: the editor is then left modified, so that
// closing asks.
void moveSheetRows(TFormpScheda& form, const TSaveContoAttivo& source, int first, int last,
                   const std::function<bool(int)>& takesPart)
{
    bool dateError = false;
    bool numericError = false;
    const bool targetSingle = ActiveAccountSingleSheet;
    std::vector<int> gridRows;
    std::vector<RecJournalRow> rows;
    for (int r = first; r <= last; ++r) {
        if (!takesPart(r))
            continue;
        gridRows.push_back(r);
        RecJournalRow row = gridRowForTarget(form, r, source, targetSingle, dateError, numericError);
        row.progressive = ParseIntegerOrZero(form.RowText(r, kSheetProgressiveColumn));
        rows.push_back(std::move(row));
    }
    // A move left unfinished is completed first: the record holds one. One another station keeps
    // waiting stops this one, told (the record is never written over).
    if (!CompleteInterruptedSheetMove(true))
        return;
    TSaveContoAttivo target;
    SaveActiveAccount(target);
    SheetMove move;
    TFormpScheda::StoredRows stored;
    {
        RestoreActiveAccount(source);
        const bool read = form.StoredRowsShown(gridRows, stored);
        RestoreActiveAccount(target);
        if (!read) {
            ShowError(kSheetSaveError);
            return;
        }
    }
    move.source = stored.places;
    JournalPlacement targetPlace;
    targetPlace.accountNumber = ParseIntegerOrZero(ExtractAccountNumber(ActiveAccountNumber));
    targetPlace.month = ActiveJournalMonth;
    targetPlace.year = ActiveJournalYear;
    targetPlace.sheetPath = GetJournalSheetPath(ActiveJournalMonth, ActiveJournalYear);
    // Every sheet and total of both months held before the record, without a question while any is.
    PostingLocks locks;
    locks.Add(JournalPlacementLockNames({targetPlace}));
    locks.Add(JournalPlacementLockNames(move.source));
    if (!locks.Take()) {
        if (!locks.linkRefusal().isEmpty())
            ShowError(QStringLiteral("§§§ ") + locks.linkRefusal());
        return;
    }
    // The rows go at the target's end, found under its lock.
    std::vector<std::pair<qint64, QByteArray>> targetRows;
    if (!ReadJournalSheetPlaces(targetPlace.sheetPath, targetRows)) {
        locks.Release();
        ShowError(kSheetSaveError);
        return;
    }
    qint64 end = 0;
    {
        BinaryFile file;
        if (FileExists(targetPlace.sheetPath)) {
            const bool opened = file.OpenRead(targetPlace.sheetPath);
            TakeIOResult();
            end = opened ? file.Size() : -1;
        }
    }
    // A sheet whose last registration was cut short gets the rows after a line end of its own.
    if (end < 0 || (!targetRows.empty() && targetRows.back().first + targetRows.back().second.size() != end)
        || (targetRows.empty() && end != 0)) {
        locks.Release();
        ShowError(kSheetSaveError);
        return;
    }
    for (const RecJournalRow& row : rows) {
        JournalPlacement place = targetPlace;
        place.offset = end;
        place.bytes = JournalSheetRowBytes(row);
        end += place.bytes.size();
        move.target.push_back(std::move(place));
    }
    const QString recordPath = SheetMoveRecordPath();
    bool whole = false;
    {
        PostingTransaction transaction;
        if (!transaction.WriteRecord(recordPath, encodeSheetMove(move))) {
            locks.Release();
            ShowError(kSheetSaveError);
            return;
        }
        whole = writeSheetMove(move, transaction, recordPath);
        if (whole)
            RemoveFile(recordPath);
    }
    locks.Release();
    if (!whole) {
        // The record stays: the next move, or the next opening, completes it.
        ShowError(kSheetSaveError);
        return;
    }
    form.ForgetStoredRows(stored);
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < kSheetColumnCount; ++c)
            form.SetRowText(r, c, QString());
    // Rows the file did not hold as shown leave it with the next save.
    if (stored.unsaved > 0)
        form.SetModified();
    form.RememberCell();
    form.ShowSheetTotals(form.StringGrid1->currentRow());
    if (dateError)
        ShowWarning(QStringLiteral("Data errata"));
    ReportNumericError(numericError, QString());
}

}  // namespace

void MoveOrCopySheetRows(TFormpScheda& form, bool move, bool currentRowOnly)
{
    form.CommitCell();
    const ActiveAccountRestorer restorer;
    const TSaveContoAttivo& source = restorer.saved();
    const QString verb = move ? QStringLiteral("spostare") : QStringLiteral("copiare");
    bool dateError = false;
    bool numericError = false;

    RestoreActiveAccount(SheetTransferTarget);
    if (!ChooseJournalSheet(QStringLiteral("Scheda su cui ") + verb + QStringLiteral(" i dati"), true))
        return;
    // The same file is the same sheet: a single-sheet account has one sheet for every month.
    const bool sameAccount = ExtractAccountNumber(ActiveAccountNumber) == ExtractAccountNumber(source.NumContoAttivo2);
    if (sameAccount
        && (ActiveAccountSingleSheet
            || (ActiveJournalMonth == source.MeseAttivo2 && ActiveJournalYear == source.AnnoAttivo2))) {
        ShowWarning(QStringLiteral("Non è possibile ") + verb + QStringLiteral(" i dati sulla stessa scheda di prima nota"));
        return;
    }
    SaveActiveAccount(SheetTransferTarget);
    const bool targetSingle = ActiveAccountSingleSheet;
    const auto [first, last] = RowRange(form, currentRowOnly);
    const auto takesPart = [&form](int r) {
        return IsNotBlank(form.RowText(r, kSheetCodeColumn) + form.RowText(r, kSheetAnnotationColumn));
    };
    int rows = 0;
    for (int r = first; r <= last; ++r)
        rows += takesPart(r) ? 1 : 0;
    if (rows == 0)
        return;
    if (move) {
        moveSheetRows(form, source, first, last, takesPart);
        return;
    }
    // A copy numbers its rows anew, all before the first is written: a series without the numbers
    // writes none.
    int nextNumber = TakeNextProgressiveNumbers(true, rows);
    if (nextNumber <= 0)
        return;

    AppendToActiveSheet(
        ActiveJournalMonth, ActiveJournalYear, [&](TextFile& file, double& income, double& expense) {
            for (int r = first; r <= last; ++r) {
                if (!takesPart(r))
                    continue;
                RecJournalRow row = gridRowForTarget(form, r, source, targetSingle, dateError, numericError);
                (IsIncomeMovementCode(row.code) ? income : expense) += row.amount;
                row.progressive = nextNumber++;
                WriteJournalSheetRow(file, row);
            }
        });

    if (dateError)
        ShowWarning(QStringLiteral("Data errata"));
    ReportNumericError(numericError, QString());
}

// --- December's balance into January ------------------------------------------------------------------

void CarryYearBalanceForward(TFormpScheda& form)
{
    if (ActiveAccountSingleSheet)
        return;
    form.CommitCell();
    const ActiveAccountRestorer restorer;
    // The balance of the account at the end of the sheet's month, previous months included.
    form.ShowSheetTotals(form.LastUsedRow());
    const QString balanceText = form.LabelTotals[2][2]->text();
    bool numericError = false;
    const double balance = ParseNumberFlag(balanceText, JournalAmountFormatCode, numericError);
    QString code;
    QString annotation;
    FindBalanceMovementCode(code, annotation);
    const int progressive = TakeNextProgressiveNumber(true);
    if (progressive <= 0)
        return;
    ActiveJournalMonth = 1;
    ActiveJournalYear += 1;
    const int year = ActiveJournalYear;
    const bool written = AppendToActiveSheet(1, year, [&](TextFile& file, double& income, double& expense) {
        RecJournalRow row;
        row.dateKey = 1;
        row.amount = balance;
        (IsIncomeMovementCode(code) ? income : expense) += balance;
        row.annotation = annotation;
        row.code = code;
        row.progressive = progressive;
        WriteJournalSheetRow(file, row);
    });
    ReportNumericError(numericError, QString());
    if (written)
        ShowInfoRaw(TranslateText(QStringLiteral("Saldo (")) + balanceText
                    + TranslateText(QStringLiteral(") riportato nella scheda di ")) + MonthFullName(1) + u' '
                    + QString::number(year));
}

}  // namespace zel
