/*
 * Changes the registrations of one account over a range of dates in a single run: one code
 * renamed, a table of renamings, deletion, or conversion to lire. The dialog collects the change
 * and the period and passes them to ApplyQuickEdit, which loads the sheets under locks, alters
 * their rows in memory and posts the changed sheets in one transaction behind a record.
 * CompleteInterruptedQuickEdit finishes a run cut short from that record, and has to succeed
 * before a new run writes its own. The active account and the loaded sheet are global state shared
 * by these steps, so the account is saved and restored around them.
 */
#include "accounting/quick_edit_registrations.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/movement_code_groups.h"
#include "accounting/posting_locks.h"
#include "accounting/record_set_aside.h"
#include "accounting/recorded_posting.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_record_carriage.h"
#include "core/posting_records.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/typed_date_edit.h"
#include "core/users_rights.h"

#include <QCheckBox>
#include <QDataStream>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

namespace zel {

namespace {

constexpr int kJournalModule = 13;
constexpr int kJournalLogArea = 5;
constexpr int kQuickEditEvent = 16;
// The rows the renaming table opens with, beside its title row, and the step it grows by when a
// search fills it.
constexpr int kTableRows = 100;
// Ends the header lines of the saved table. LoadRenamingTable looks for this text and does not
// count lines, so a table saved with another marker is not found again.
const QString kTableMarker = QStringLiteral("Vx9Ukj");
const QString kSheetLockTitle = QStringLiteral("Prima Nota Contabile");

// The period of the last run, kept for the rest of the program's run.
struct QuickEditState {
    QDate start;
    QDate end;
};
QuickEditState quickEditState;
// A reset puts back invalid dates, and an invalid start is what makes the dialog choose its
// default period again.
const StateResetRegistration resetQuickEdit([] { quickEditState = QuickEditState(); });

// Alters one row in memory and tells whether it counts towards the result. Codes are compared
// exactly, while deletion and conversion count every row they are given, whatever it holds. An
// unknown option changes nothing.
bool ChangeRow(RecJournalRow& row, const QuickEditChange& change)
{
    switch (change.option) {
    case kQuickEditRename:
        if (row.code != change.fromCode)
            return false;
        row.code = change.toCode;
        return true;
    case kQuickEditTable: {
        // The pairs run in table order on the code as the earlier pairs left it. With A to B
        // followed by B to C, a row coded A ends as C; with the two pairs the other way round it
        // ends as B. A pair with either side blank is passed over.
        bool changed = false;
        for (const auto& [from, to] : change.renamings)
            if (!IsBlank(from) && !IsBlank(to) && row.code == from) {
                row.code = to;
                changed = true;
            }
        return changed;
    }
    case kQuickEditDelete:
        // The row is blanked, not taken out of the vector. A blank code together with a blank
        // annotation is what leaves it out of the saved sheet and of the totals, and what lets a
        // sheet count as emptied.
        row.amount = 0;
        row.code.clear();
        row.annotation.clear();
        return true;
    case kQuickEditConvert:
        row.amount = ConvertEuroToLire(row.amount);
        return true;
    default:
        return false;
    }
}

QString TotalsLockSubject()
{
    // Names the active account, so it must be asked for while the run's account is active.
    // takeRunLocks compares a refused lock's subject with this text to tell totals from a sheet,
    // so it has to stay different from kSheetLockTitle.
    return QStringLiteral("Il conto ") + ActiveAccountNumber + QStringLiteral(" di Prima Nota");
}

// A sheet of the run: its path, its month (1..12 for a monthly sheet, whose totals follow it; 0 for
// the single sheet) and year, and the rows it takes.
struct QuickEditSheet {
    QString path;
    int month = 0;
    int year = 0;
    // Tests the day of the month in a monthly sheet and the date key in the single sheet, both
    // ends included.
    std::function<bool(const RecJournalRow&)> inPeriod;
    // Its lock given up by the user: the month is left as it is.
    bool skipped = false;
    // The month's totals held with the sheet and summed again from it; otherwise the month is left
    // marked for the next change to sum it.
    bool totals = false;
    // Every row of the sheet, also those outside the period, because the sheet is saved whole.
    std::vector<RecJournalRow> rows;
    // Zero leaves the sheet out of the record, the marks and the saving, which is also how a
    // skipped sheet stays untouched.
    int changed = 0;
    // No registration left: the sheet goes.
    bool emptied = false;
};

// The run's record: the account and, for each sheet changed, its month and year, whether it goes
// and whether its month's totals follow it. The new content of each sheet is carried in the record
// by the posting's transaction.
constexpr qint32 kQuickEditRecordVersion = 1;

struct QuickEditRun {
    int accountNumber = 0;
    QChar accountType;
    struct Sheet {
        int month = 0;
        int year = 0;
        bool emptied = false;
        bool totals = false;
    };
    std::vector<Sheet> sheets;
};

QByteArray encodeQuickEditRun(const QuickEditRun& run)
{
    DocumentPostingRecord record;
    record.intended = kPostedJournal;
    // The order and width of these fields are what decodeQuickEditRun reads back, so a change to
    // either calls for a new record version. The stream version is fixed so that a later Qt writes
    // and reads the same bytes.
    QDataStream out(&record.payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kQuickEditRecordVersion << qint32(run.accountNumber) << run.accountType << quint32(run.sheets.size());
    for (const QuickEditRun::Sheet& sheet : run.sheets)
        out << qint32(sheet.month) << qint32(sheet.year) << sheet.emptied << sheet.totals;
    return EncodeDocumentPostingRecord(record);
}

bool decodeQuickEditRun(const QByteArray& payload, QuickEditRun& run)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    run = QuickEditRun();
    qint32 version = 0, account = 0;
    quint32 count = 0;
    in >> version >> account >> run.accountType >> count;
    // The count is checked before the loop, so that a damaged value cannot drive it: 0 is refused,
    // and so is anything above 12 * 200 = 2400 sheets. An account outside 1..99 is refused as
    // well.
    if (in.status() != QDataStream::Ok || version != kQuickEditRecordVersion || account < 1 || account > 99
        || count == 0 || count > 12 * 200)
        return false;
    run.accountNumber = account;
    for (quint32 i = 0; i < count; ++i) {
        qint32 month = 0, year = 0;
        QuickEditRun::Sheet sheet;
        in >> month >> year >> sheet.emptied >> sheet.totals;
        // Month 0 is accepted because it stands for the single sheet of an account.
        if (in.status() != QDataStream::Ok || month < 0 || month > 12 || year < 1 || year > 9999)
            return false;
        sheet.month = month;
        sheet.year = year;
        run.sheets.push_back(sheet);
    }
    // Bytes left after the last sheet mean that the payload is not what this version writes, and
    // it is refused.
    return in.atEnd();
}

// The active account of the record for the routines of sheets and totals, the one before restored
// on the way out.
class RunAccount {
public:
    explicit RunAccount(const QuickEditRun& run)
    {
        // Saved before the two globals are overwritten. The paths of sheets and totals are worked
        // out from the active account, so this object must exist before any of them is asked for.
        SaveActiveAccount(saved_);
        ActiveAccountNumber = TwoDigitNumber(run.accountNumber);
        SetActiveAccountType(run.accountType);
    }
    // Runs on every way out of the scope, an early return included, so the user's account comes
    // back after a completion that failed too.
    ~RunAccount() { RestoreActiveAccount(saved_); }
    RunAccount(const RunAccount&) = delete;
    RunAccount& operator=(const RunAccount&) = delete;

private:
    TSaveContoAttivo saved_;
};

// A sheet's rows saved whole within the posting, kill-safe, so that the posting carries its new
// content in its record ahead of the rename; a sheet left without rows is saved empty (it goes once
// the renames are made).
bool saveSheetInPosting(const QString& path, const std::vector<RecJournalRow>& rows)
{
    TextFile file;
    if (!file.OpenRewrite(path, Durability::KillSafe)) {
        // Nothing is told here: the caller puts the sheet's path in `failed`, and ApplyQuickEdit
        // shows the error once the locks are let go.
        TakeIOResult();
        return false;
    }
    try {
        // Drops the rows blanked by a deletion. A row with an annotation but no code is kept, and
        // one with only an amount is not.
        for (const RecJournalRow& row : rows)
            if (IsNotBlank(row.code) || IsNotBlank(row.annotation))
                WriteJournalSheetRow(file, row);
    } catch (const IoError&) {
        TakeIOResult();
        return false;
    }
    // The result of closing counts as well: a sheet not closed properly must not be renamed over
    // the old one.
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

// The month's income and expense of the active account as the rows sum them, set in the totals file
// within the posting: the month's two lines where they stand, the file saved whole (or made) when it
// is laid out otherwise.
bool setMonthTotals(int month, int year, const std::vector<RecJournalRow>& rows, PostingTransaction& transaction)
{
    double income = 0, expense = 0;
    // Rows are left out by the same rule as in saveSheetInPosting, so that the totals agree with
    // the saved sheet. With 100 on an income code and 40 and 10 on other codes, income is 100 and
    // expense 50.
    for (const RecJournalRow& row : rows) {
        if (IsBlank(row.code) && IsBlank(row.annotation))
            continue;
        (IsIncomeMovementCode(row.code) ? income : expense) += row.amount;
    }
    const QString totalsPath = GetMonthlyTotalsPath(ActiveAccountNumber, year);
    // The usual case rewrites the month's two lines where they stand and reports the file to the
    // transaction. A failure stops here; only a different layout goes on to the whole save below.
    switch (SetMonthTotalsInPlace(ActiveAccountNumber, year, month, income, expense)) {
    case MonthTotalsUpdate::Updated: transaction.Wrote(totalsPath); return true;
    case MonthTotalsUpdate::Failed: return false;
    case MonthTotalsUpdate::NotInLayout: break;
    }
    // The other months are loaded first, because the save writes the whole year. The arrays are
    // indexed by the month number itself, so the callers must pass 1..12 and never the 0 of a
    // single sheet.
    LoadMonthlyTotals(ActiveAccountNumber, year);
    MonthlyIncomeTotals[size_t(month)] = income;
    MonthlyExpenseTotals[size_t(month)] = expense;
    return SaveMonthlyTotalsInPosting(year, transaction);
}

// The locks of the sheets not skipped and of their months' totals.
void addRunLocks(PostingLocks& locks, const std::vector<QuickEditSheet>& sheets)
{
    QStringList totals;
    for (const QuickEditSheet& sheet : sheets) {
        if (sheet.skipped)
            continue;
        locks.Add(sheet.path, kSheetLockTitle);
        const QString path = GetMonthlyTotalsPath(ActiveAccountNumber, sheet.year);
        // The months of a year share one totals file, which is added once. January to March of the
        // same year give three sheet locks and one lock on the totals.
        if (sheet.totals && !totals.contains(path)) {
            totals << path;
            locks.Add(path, TotalsLockSubject());
        }
    }
}

// Every sheet of the run and its month's totals, held together before the record: taken without a
// question while any is held. One another station holds has the months asked about one by one,
// holding nothing, as the run always asked: a sheet given up skips its month; totals given up leave
// their year's sheets changed alone, their months marked for the next change to sum them again.
bool takeRunLocks(std::vector<QuickEditSheet>& sheets, std::unique_ptr<PostingLocks>& held)
{
    // The questions below are settled one sheet at a time and each lock is let go again, so
    // another station can take a name before the next attempt at the whole set. The number of
    // rounds is limited so that this cannot go on for ever; after the last one the run ends with
    // nothing held.
    for (int round = 0; round < 20; ++round) {
        held = std::make_unique<PostingLocks>();
        addRunLocks(*held, sheets);
        if (held->TryTake())
            return true;
        held.reset();
        for (QuickEditSheet& sheet : sheets) {
            if (sheet.skipped)
                continue;
            // Lives for one pass of the loop only: its destructor lets the locks go, so the
            // question about the next sheet is asked with nothing held.
            PostingLocks one;
            one.Add(sheet.path, kSheetLockTitle);
            if (sheet.totals)
                one.Add(GetMonthlyTotalsPath(ActiveAccountNumber, sheet.year), TotalsLockSubject());
            if (one.Take())
                continue;
            // Only a busy totals file given up by the user comes in here. A link refusal, an
            // unreachable register or a sheet given up falls through and skips the month.
            if (sheet.totals && one.givenUp() && one.linkRefusal().isEmpty()
                && one.givenUpSubject() == TotalsLockSubject()) {
                // The year's totals file is one: every month of the year changes its sheet alone.
                for (QuickEditSheet& other : sheets)
                    if (other.year == sheet.year)
                        other.totals = false;
                // The refused Take left nothing held, so the sheet has to be tried by itself: it
                // may be busy too. If it is free, the month stays in the run without its totals.
                PostingLocks alone;
                alone.Add(sheet.path, kSheetLockTitle);
                if (alone.Take())
                    continue;
            }
            sheet.skipped = true;
        }
        // With every month given up there is nothing to lock, and another round would take an
        // empty set and report success.
        if (std::all_of(sheets.begin(), sheets.end(), [](const QuickEditSheet& s) { return s.skipped; }))
            return false;
    }
    return false;
}

// The run's posting, under the locks the caller holds: every sheet changed and its months' totals
// written in one transaction. Its record, on disk with the sheets' new contents before any of them
// is renamed into place, stays until everything is flushed: a kill or a power cut leaves the next
// opening a record to complete the run from (CompleteInterruptedQuickEdit). False when something
// could not be written, `failed` naming the file: the record, once written, stays for the next run
// or opening.
bool postQuickEdit(std::vector<QuickEditSheet>& sheets, QString& failed)
{
    QuickEditRun run;
    run.accountNumber = ParseIntegerOrZero(ActiveAccountNumber);
    run.accountType = ActiveAccountType.isEmpty() ? QChar() : ActiveAccountType.front();
    // Only changed sheets are recorded, so a completion neither locks nor touches the months this
    // run left alone.
    for (const QuickEditSheet& sheet : sheets)
        if (sheet.changed > 0)
            run.sheets.push_back({sheet.month, sheet.year, sheet.emptied, sheet.totals});
    const QString recordPath = QuickEditRecordPath();
    bool whole = true;
    {
        // Declared before the guards, so that they are destroyed first, while the transaction they
        // may refer to still exists.
        PostingTransaction transaction;
        // The marks, on disk with the record, stand until the months' totals follow their sheets.
        std::vector<std::unique_ptr<MonthTotalsPendingGuard>> pending;
        for (const QuickEditSheet& sheet : sheets) {
            if (sheet.changed == 0)
                continue;
            pending.push_back(
                std::make_unique<MonthTotalsPendingGuard>(sheet.month, sheet.year, sheet.path, TotalsLockSubject()));
            // A mark that cannot be made stops the run before the record and before any sheet, so
            // nothing has to be completed.
            if (!pending.back()->Begin()) {
                failed = MonthlyTotalsPendingMarkPath(sheet.path);
                return false;
            }
        }
        // From here an error names the record, unless a sheet or its removal puts its own path in
        // its place. A flush that fails is therefore told with the record's path.
        failed = recordPath;
        if (!transaction.WriteRecordFirst(recordPath, encodeQuickEditRun(run)))
            return false;
        // Saved beside the sheets, each carried in the record, and renamed into place in this order
        // once the record and they reach the disk together.
        for (const QuickEditSheet& sheet : sheets) {
            if (sheet.changed > 0 && !saveSheetInPosting(sheet.path, sheet.rows)) {
                failed = sheet.path;
                return false;
            }
        }
        if (!transaction.Flush())
            return false;
        // Steps through the guards, of which there is one for each changed sheet. This loop must
        // skip the same sheets as the one that filled `pending`: with 3, 0 and 2 rows changed, the
        // first sheet uses pending[0] and the third pending[1].
        std::size_t p = 0;
        for (const QuickEditSheet& sheet : sheets) {
            if (sheet.changed == 0)
                continue;
            MonthTotalsPendingGuard& guard = *pending[p++];
            // The emptied sheet can go only after the flush, which put its empty version in place.
            // If it cannot be removed, its guard is not finished and the record stays, so that a
            // later completion tries again.
            if (sheet.emptied && !RemoveFile(FindExistingPath(sheet.path))) {
                failed = sheet.path;
                whole = false;
                continue;
            }
            // A sheet whose totals were given up does not finish its guard: its month stays
            // marked, and the next change sums it again.
            if (guard.active() && sheet.totals)
                guard.Finish(setMonthTotals(sheet.month, sheet.year, sheet.rows, transaction), &transaction);
        }
        // Finish is called first, so the transaction is ended even when a sheet could not be
        // removed.
        if (!transaction.Finish() || !whole)
            return false;
    }
    // Reached only when everything was written and flushed. Removing the record earlier would
    // leave an interrupted run with nothing to complete it from.
    RemoveFile(recordPath);
    return true;
}

}  // namespace

QString QuickEditRecordPath()
{
    // The name is fixed, so there is room for one unfinished run at a time. That is why
    // ApplyQuickEdit completes an old record before it posts.
    return StationPostingRecordPath(QStringLiteral("ModRapPN"));
}

bool CompleteInterruptedQuickEdit(bool tellBusy)
{
    // Returns false only when the completion failed, and a new run must not start then. The
    // lambdas below share `run`, `busy` and `setAside` by reference: decode fills the run,
    // complete works from it, and report chooses its message by the two flags.
    const QString path = QuickEditRecordPath();
    QuickEditRun run;
    RecordedRunCompletion completion;
    completion.decode = [&run](const QByteArray& payload) { return decodeQuickEditRun(payload, run); };
    // Its sheets and totals are set from what the record carries whatever it says of them.
    completion.rerunMarked = true;
    bool busy = false;
    bool setAside = false;
    completion.complete = [&](DocumentPostingRecord&) {
        // Must come before the paths below, which depend on the active account.
        const RunAccount account(run);
        std::vector<QuickEditSheet> sheets;
        for (const QuickEditRun::Sheet& s : run.sheets) {
            QuickEditSheet sheet;
            sheet.path = GetJournalSheetPath(s.month, s.year);
            sheet.month = s.month;
            sheet.year = s.year;
            sheet.emptied = s.emptied;
            // The record's flag holds only while the account still keeps monthly sheets. The check
            // of the month also protects setMonthTotals, which uses it as an index.
            sheet.totals = s.totals && !ActiveAccountSingleSheet && s.month >= 1 && s.month <= 12;
            sheets.push_back(std::move(sheet));
        }
        // The run replaces its sheets and its years' totals, nothing else: a record that carries
        // another file's content (a place outside the folder among them) is not its own, and is
        // never acted on.
        QStringList own;
        // The totals file of each sheet's year is allowed even where that sheet does not carry its
        // totals, since another month of the year may.
        for (const QuickEditSheet& sheet : sheets)
            own << CarriedPlaceOf(path, sheet.path) << CarriedPlaceOf(path, GetMonthlyTotalsPath(ActiveAccountNumber, sheet.year));
        for (const QString& place : CarriedReplacementPlaces(path)) {
            if (own.contains(place))
                continue;
            QStringList files;
            for (const QuickEditSheet& sheet : sheets)
                files << QFileInfo(sheet.path).fileName();
            setAside = SetAsideDamagedRecord(
                path, QStringLiteral("è danneggiata (porta il contenuto di un file che la modifica non scrive: ") + place + u')',
                DescribeRecordedFiles(files));
            // A record that was set aside counts as dealt with, so new runs are possible again;
            // one that could not be moved away is a failure. In both cases nothing it carries has
            // been written.
            return setAside;
        }
        // Every sheet and total first, without a question: one another station holds leaves the run,
        // nothing written, to a later completion.
        PostingLocks locks;
        addRunLocks(locks, sheets);
        // `busy` lets the report stay silent about a run that is only put off, unless the caller
        // asked for it with tellBusy.
        if (!locks.TryTake()) {
            busy = true;
            return false;
        }
        // A record that carries every sheet's new content reached the disk whole, with the run's
        // flush: the run is completed, whatever of its renames, and of the mark that announced
        // them, a power cut kept (another station may have changed a renamed sheet since, and with
        // it what showed the renames begun). Otherwise it never reached its renames.
        const QStringList carried = CarriedReplacementPlaces(path);
        // A single sheet missing from the carried contents is enough to say that the record was
        // not whole. An empty place counts as missing.
        bool carriesEach = true;
        for (const QuickEditSheet& sheet : sheets) {
            const QString place = CarriedPlaceOf(path, sheet.path);
            carriesEach = carriesEach && !place.isEmpty() && carried.contains(place);
        }
        // Has to come before the replay, which would otherwise find replacements not yet marked as
        // due.
        if (carriesEach && !MarkCarriedReplacementsDue(path))
            return false;
        // A sheet whose rename a power cut lost is written again from the record.
        if (!ReplayCarriedReplacements(path))
            return false;
        bool whole = true;
        PostingTransaction transaction;
        for (const QuickEditSheet& sheet : sheets) {
            // Looked up after the replay, so that it finds the sheet as the replay left it.
            const QString existing = FindExistingPath(sheet.path);
            // A sheet the run left empty goes; one holding its rows still was not changed.
            if (sheet.emptied && FileExists(existing) && QFileInfo(existing).size() == 0 && !RemoveFile(existing))
                whole = false;
            if (!sheet.totals)
                continue;
            // The totals are summed from the sheet as it now lies on disk, not from the rows in
            // the record, because another station may have changed it since the interrupted run.
            LoadJournalSheet(existing, true);
            const std::vector<RecJournalRow> rows = std::move(JournalSheetRows);
            FreeJournalSheet();
            if (!setMonthTotals(sheet.month, sheet.year, rows, transaction)) {
                whole = false;
                continue;
            }
            // The mark goes only after the flush. A power cut before that leaves it standing, and
            // the month is summed again.
            const QString mark = MonthlyTotalsPendingMarkPath(sheet.path);
            if (OwnFileExists(mark))
                transaction.RemoveAfterFlush(mark);
        }
        // The transaction is finished even when a step failed, and the failure is returned
        // afterwards.
        return transaction.Finish() && whole;
    };
    completion.what = QStringLiteral("la modifica rapida delle registrazioni");
    completion.report = [&](bool whole) {
        if (setAside)
            return;
        // The user is asked to check the period because the completion cannot show which rows were
        // changed.
        if (whole)
            ReportPostingCompleted(QStringLiteral("La modifica rapida delle registrazioni, rimasta interrotta, è stata "
                                                  "chiusa: verificare le registrazioni del periodo"));
        else if (!busy || tellBusy)
            ShowErrorOnceUnlocked(QStringLiteral("La modifica rapida delle registrazioni, rimasta interrotta, non è "
                                                 "stata completata"));
    };
    return CompleteRecordedRun(path, completion) != RecordedRunState::Failed;
}

namespace {

QString DateText(const QDate& date)
{
    return FormatDateText(date.day(), date.month(), date.year());
}

}  // namespace

// Returns the number of rows changed, 0 when none matched or no lock could be had, and -1 for a
// failure already told. The caller must have made the account active and checked that the end is
// not before the start.
int ApplyQuickEdit(const QuickEditChange& change, const QDate& start, const QDate& end)
{
    const JournalErrorsHeld heldErrors;
    // A run left unfinished is completed first: the record holds one, and is never written over.
    if (!CompleteInterruptedQuickEdit(true))
        return -1;
    std::vector<QuickEditSheet> sheets;
    // The single sheet holds all dates, so rows are chosen by a key made of day, month and year.
    // Its month stays 0 and its totals stay off, since no monthly totals follow it.
    if (ActiveAccountSingleSheet) {
        const int first = MakeDateKey35(start.day(), start.month(), start.year());
        const int last = MakeDateKey35(end.day(), end.month(), end.year());
        QuickEditSheet sheet;
        sheet.path = GetJournalSheetPath(start.month(), start.year());
        sheet.year = start.year();
        sheet.inPeriod = [first, last](const RecJournalRow& row) { return row.dateKey >= first && row.dateKey <= last; };
        sheets.push_back(std::move(sheet));
    } else {
        // One sheet for each month the period touches, with the days cut at both ends. From 15
        // January to 10 March the ranges are 15..31, 1..31 and 1..10. The 31 is only an upper
        // bound and does no harm in shorter months.
        for (QDate month(start.year(), start.month(), 1); month <= end; month = month.addMonths(1)) {
            const bool firstMonth = month.year() == start.year() && month.month() == start.month();
            const bool lastMonth = month.year() == end.year() && month.month() == end.month();
            const int fromDay = firstMonth ? start.day() : 1;
            const int toDay = lastMonth ? end.day() : 31;
            QuickEditSheet sheet;
            sheet.path = GetJournalSheetPath(month.month(), month.year());
            sheet.month = month.month();
            sheet.year = month.year();
            sheet.totals = true;
            sheet.inPeriod = [fromDay, toDay](const RecJournalRow& row) { return row.day >= fromDay && row.day <= toDay; };
            sheets.push_back(std::move(sheet));
        }
    }
    int count = 0;
    bool failed = false;
    QString failedPath;
    {
        std::unique_ptr<PostingLocks> locks;
        // Taken before any sheet is read: rows loaded earlier could be out of date by the time
        // they are saved over another station's change.
        if (!takeRunLocks(sheets, locks))
            return 0;
        for (QuickEditSheet& sheet : sheets) {
            if (sheet.skipped)
                continue;
            LoadJournalSheet(sheet.path, true);
            for (RecJournalRow& row : JournalSheetRows)
                if (sheet.inPeriod(row) && ChangeRow(row, change))
                    ++sheet.changed;
            // Moved out because the loaded sheet is global and the next month is read into the
            // same place.
            sheet.rows = std::move(JournalSheetRows);
            FreeJournalSheet();
            // Looks at the whole sheet, not just at the period. Deleting the first half of a month
            // leaves the sheet in place if the second half still has registrations.
            sheet.emptied = std::none_of(sheet.rows.begin(), sheet.rows.end(), [](const RecJournalRow& row) {
                return IsNotBlank(row.code) || IsNotBlank(row.annotation);
            });
            count += sheet.changed;
        }
        // With no row changed, no record or mark is written and no file is touched.
        if (count > 0)
            failed = !postQuickEdit(sheets, failedPath);
        // Let go before the error below is shown, so that no station waits while the user reads
        // it.
        locks->Release();
    }
    FreeJournalSheet();
    if (failed) {
        ShowErrorWithDetail(QStringLiteral("Nel salvataggio dati"), QStringLiteral(" -> ") + failedPath);
        return -1;
    }
    return count;
}

QString GetQuickEditTablePath()
{
    return JoinTempFolder(QStringLiteral("Tab_pModDaa.tmp"));
}

// --- The window ------------------------------------------------------------------------------------

TFormpModDaa::TFormpModDaa(const QString& code, bool allowAccountChoice, int mode, QWidget* parent)
    : QDialog(parent), mode_(mode), allowAccountChoice_(allowAccountChoice), resultCode_(code)
{
    setObjectName(QStringLiteral("FormpModDaa"));
    setWindowTitle(mode == 0   ? QStringLiteral("Modifica rapida delle registrazioni")
                   : mode == 2 ? QStringLiteral("Cancellazione rapida delle registrazioni")
                               : QStringLiteral("Modifica / Cancellazione rapida delle registrazioni"));
    LabelConto = new QLabel(allowAccountChoice ? QStringLiteral("Sul Conto") : QStringLiteral("Sul Conto ") + ActiveAccountName,
                            this);
    ComboBoxConto = new QComboBox(this);
    FillAccountComboBox(ComboBoxConto, false);
    TrySelectComboBoxItem(ActiveAccountName, ComboBoxConto);
    ComboBoxConto->setVisible(allowAccountChoice);

    DateTimePicker1 = new TypedDateEdit(this);
    DateTimePicker2 = new TypedDateEdit(this);
    for (TypedDateEdit* edit : {DateTimePicker1, DateTimePicker2}) {
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setCalendarPopup(true);
    }
    // The first opening proposes 1 January of the active journal year, or of the current year when
    // there is none, up to today. Later openings take up the dates of the last one.
    if (!quickEditState.start.isValid()) {
        quickEditState.start = QDate(ActiveJournalYear > 0 ? ActiveJournalYear : TodayYear, 1, 1);
        quickEditState.end = QDate(TodayYear, TodayMonth, TodayDay);
    }
    DateTimePicker1->setDate(quickEditState.start);
    DateTimePicker2->setDate(quickEditState.end);

    // Mode 0 offers only the changes, mode 2 only the deletion, and any other value both.
    const bool modify = mode != 2;
    const bool remove = mode != 0;
    RadioButton1 = new QRadioButton(QStringLiteral("modifica le registrazioni dal codice"), this);
    Edit1 = new QLineEdit(code, this);
    LabelAl = new QLabel(QStringLiteral("al codice"), this);
    Edit2 = new QLineEdit(this);
    SpeedButton1 = FormButton(QStringLiteral("..."), this, QStringLiteral("Consente di selezionare i codici movimento"));
    SpeedButton2 = FormButton(QStringLiteral("..."), this, QStringLiteral("Consente di selezionare i codici movimento"));
    RadioButton2 = new QRadioButton(QStringLiteral("modifica le registrazioni specificate nella seguente tabella ..."), this);
    RadioButton3 = new QRadioButton(QStringLiteral("Cancella le registrazioni"), this);
    RadioButton4 = new QRadioButton(QStringLiteral("Convertire in ") + QStringLiteral("Lire"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, Edit1, LabelAl, Edit2, RadioButton2})
        w->setVisible(modify);
    RadioButton3->setVisible(remove);
    // The conversion to lire shows up only when reserved commands are enabled, and not in a window
    // that only deletes.
    RadioButton4->setVisible(modify && ReservedCommandsEnabled);
    (modify ? RadioButton1 : RadioButton3)->setChecked(true);

    BitBtnRun = FormButton(QStringLiteral("Modifica"), this);
    LabelRis = new QLabel(this);
    LabelRis->setMinimumWidth(360);

    GroupBoxTab = new QGroupBox(this);
    StringGrid1 = MakeEditorGrid(GroupBoxTab, kTableRows + 1, kRenameColumns);
    // A double click is left out of the edit triggers because it opens the choice of a code for
    // that row.
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::SelectedClicked);
    ButtonAzzera = FormButton(QStringLiteral("Azzera Tabella"), GroupBoxTab, QStringLiteral("Ripulisce l'intera Tabella"));
    ButtonSeleziona = FormButton(QStringLiteral("Seleziona Codici"), GroupBoxTab);
    ButtonDecodifica = FormButton(QStringLiteral("Decodifica Codici"), GroupBoxTab);
    ButtonOrdina = FormButton(QStringLiteral("Ordina Tabella"), GroupBoxTab);
    ButtonRicerca = FormButton(QStringLiteral("Ricerca Codici utilizzati"), GroupBoxTab,
                               QStringLiteral("Ricerca tutti i Codici utilizzati sul conto attivo e nel periodo impostato"));
    CheckBoxVecchi = new QCheckBox(QStringLiteral("solo i vecchi codici"), GroupBoxTab);
    CheckBoxVecchi->setToolTip(QStringLiteral("Ricerca solo i vecchi codici non più presenti nella lista dei codici movimento"));
    auto* tableButtons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonAzzera, ButtonSeleziona, ButtonDecodifica, ButtonOrdina,
                                                      ButtonRicerca, CheckBoxVecchi})
        tableButtons->addWidget(w);
    tableButtons->addStretch(1);
    auto* tableLayout = new QVBoxLayout(GroupBoxTab);
    tableLayout->addWidget(StringGrid1, 1);
    tableLayout->addLayout(tableButtons);
    WriteTableTitles();

    BitBtnChiudi = FormButton(QStringLiteral("Chiudi"), this);
    BitBtnHelp = FormButton(QStringLiteral("Help"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(LabelConto, 0, 0);
    grid->addWidget(ComboBoxConto, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("dal"), this), 1, 0);
    grid->addWidget(DateTimePicker1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("al"), this), 1, 2);
    grid->addWidget(DateTimePicker2, 1, 3);
    auto* codes = new QHBoxLayout;
    codes->addWidget(RadioButton1);
    codes->addWidget(Edit1);
    codes->addWidget(SpeedButton1);
    codes->addWidget(LabelAl);
    codes->addWidget(Edit2);
    codes->addWidget(SpeedButton2);
    codes->addStretch(1);
    auto* run = new QHBoxLayout;
    run->addWidget(BitBtnRun);
    run->addWidget(LabelRis, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BitBtnHelp);
    bottom->addStretch(1);
    bottom->addWidget(BitBtnChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(codes);
    layout->addWidget(RadioButton2);
    layout->addWidget(RadioButton3);
    layout->addWidget(RadioButton4);
    layout->addWidget(GroupBoxTab, 1);
    layout->addLayout(run);
    layout->addLayout(bottom);

    connect(BitBtnRun, &QPushButton::clicked, this, &TFormpModDaa::BitBtnRunClick);
    connect(ButtonRicerca, &QPushButton::clicked, this, &TFormpModDaa::ButtonRicercaClick);
    connect(ButtonAzzera, &QPushButton::clicked, this, &TFormpModDaa::ButtonAzzeraClick);
    connect(ButtonSeleziona, &QPushButton::clicked, this, &TFormpModDaa::ButtonSelezionaClick);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TFormpModDaa::ButtonSelezionaClick);
    connect(ButtonDecodifica, &QPushButton::clicked, this, &TFormpModDaa::ButtonDecodificaClick);
    connect(ButtonOrdina, &QPushButton::clicked, this, &TFormpModDaa::ButtonOrdinaClick);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { ChooseGroupCode(Edit1); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { ChooseGroupCode(Edit2); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { NormaliseCodeField(Edit1); });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { NormaliseCodeField(Edit2); });
    // A change of option toggles two buttons, the one going off and the one coming on. Acting only
    // on the latter refreshes the window once.
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OptionOrDateChanged();
        });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TFormpModDaa::OptionOrDateChanged);
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, &TFormpModDaa::OptionOrDateChanged);
    connect(BitBtnChiudi, &QPushButton::clicked, this, [this] {
        StoreOnClose();
        accept();
    });
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] {
        OpenHelpPage(mode_ == 0   ? QStringLiteral("prima_nota\\modifica.html")
                     : mode_ == 2 ? QStringLiteral("prima_nota\\cancella.html")
                                  : QStringLiteral("prima_nota\\modifica_cancella.html"));
    });

    if (modify)
        LoadRenamingTable(GetQuickEditTablePath());
    // The dates and the starting option were set before the signals were connected, so the window
    // has to be brought in line with them here.
    OptionOrDateChanged();
    resize(900, 300);
}

int TFormpModDaa::SelectedOption() const
{
    if (RadioButton1->isChecked())
        return kQuickEditRename;
    if (RadioButton2->isChecked())
        return kQuickEditTable;
    if (RadioButton3->isChecked())
        return kQuickEditDelete;
    // Conversion is what remains when none of the other three is checked.
    return kQuickEditConvert;
}

void TFormpModDaa::OptionOrDateChanged()
{
    const int option = SelectedOption();
    const bool remove = option == kQuickEditDelete;
    BitBtnRun->setText(remove ? QStringLiteral("Cancella") : QStringLiteral("Modifica"));
    // The warning spells out the period about to be deleted, which is why a change of date comes
    // through here as well.
    RadioButton3->setText(remove ? QStringLiteral("ATTENZIONE! Cancella TUTTE le registrazioni dal ")
                                       + DateText(DateTimePicker1->date()) + QStringLiteral(" al ")
                                       + DateText(DateTimePicker2->date())
                                 : QStringLiteral("Cancella le registrazioni"));
    // The buttons that pick a code are of use only for the single renaming, and only where codes
    // are arranged in groups.
    const bool groups = option == kQuickEditRename && IsMovementCodeGroupsInUse();
    SpeedButton1->setVisible(groups);
    SpeedButton2->setVisible(groups);
    // The table takes room only when it is used.
    GroupBoxTab->setVisible(option == kQuickEditTable);
    adjustSize();
    WarnDateBefore1980(QDateToDateValue(DateTimePicker1->date()));
}

void TFormpModDaa::NormaliseCodeField(QLineEdit* edit)
{
    // Cut to five characters after the normalisation, so the limit holds for the text that is
    // compared with the rows.
    edit->setText(NormalizeMovementCode(edit->text(), true).left(5));
}

void TFormpModDaa::ChooseGroupCode(QLineEdit* edit)
{
    QString code = edit->text();
    // An empty code on return leaves the field as the user had it.
    ChooseMovementCodeByGroup(false, false, false, code);
    if (!code.isEmpty())
        edit->setText(code);
}

bool TFormpModDaa::CheckPeriod()
{
    // The registrations changed or deleted are those of the days typed: a text that is no day is refused.
    if (!TypedDateStands(DateTimePicker1, QStringLiteral("dal")) || !TypedDateStands(DateTimePicker2, QStringLiteral("al")))
        return false;
    const QDate start = DateTimePicker1->date();
    const QDate end = DateTimePicker2->date();
    // Counts calendar years, not days: 2010 to 2020 is a difference of 10 and passes, while 2010
    // to 2021 asks for confirmation.
    if (end.year() - start.year() > 10 && !AskYesNo(QStringLiteral("Confermi elaborazione superiore a 10 anni")))
        return false;
    // Equal dates are allowed and mean a single day.
    if (end < start) {
        ShowError(QStringLiteral("Intervallo errato"));
        return false;
    }
    return true;
}

void TFormpModDaa::ActivateChosenAccount()
{
    // Without a choice of account, the one the caller made active stays.
    if (allowAccountChoice_)
        ActivateAccountByName(ComboBoxConto->currentText());
}

int TFormpModDaa::LastTableRow() const
{
    // Judged by the old code alone: a row below the last old code that has only a new code is not
    // counted, and so is neither applied nor saved.
    return LastUsedStringGridRow(StringGrid1, kRenameFromColumn, kRenameFromColumn);
}

void TFormpModDaa::BitBtnRunClick()
{
    LabelRis->clear();
    if (!CheckPeriod())
        return;
    // Repeated here so that the run does not depend on the fields having lost the focus first.
    NormaliseCodeField(Edit1);
    NormaliseCodeField(Edit2);
    QuickEditChange change;
    change.option = SelectedOption();
    change.fromCode = Edit1->text();
    change.toCode = Edit2->text();
    // Only the single renaming needs both codes. Half-filled rows of the table are passed on and
    // ignored by ChangeRow.
    if (change.option == kQuickEditRename && (IsBlank(change.fromCode) || IsBlank(change.toCode))) {
        ShowError(QStringLiteral("Codice errato"));
        return;
    }
    if (change.option == kQuickEditTable)
        for (int r = 1; r <= LastTableRow(); ++r)
            change.renamings.emplace_back(GridCellText(StringGrid1, r, kRenameFromColumn).trimmed(),
                                          GridCellText(StringGrid1, r, kRenameToColumn).trimmed());
    // Must precede the run, which finds its sheets, totals and locks through the active account.
    ActivateChosenAccount();
    const int count = ApplyQuickEdit(change, DateTimePicker1->date(), DateTimePicker2->date());
    // A run that failed, told already: no result to show.
    if (count < 0)
        return;
    // The code handed back to the caller follows the renaming, so that it still names the
    // registrations it stood for. The table below is applied in the same order as on the rows and
    // gives the same result for chained pairs.
    if (change.option == kQuickEditRename && resultCode_ == change.fromCode)
        resultCode_ = change.toCode;
    else if (change.option == kQuickEditTable)
        for (const auto& [from, to] : change.renamings)
            if (!IsBlank(from) && !IsBlank(to) && resultCode_ == from)
                resultCode_ = to;
    // The ending is joined to the button's text: "Modifica" with 3 rows gives "Modificate 3 reg.",
    // and "Cancella" with one row gives "Cancellata 1 reg.".
    const QString result = count == 0 ? QStringLiteral("Nessuna registrazione trovata")
                                      : BitBtnRun->text() + (count == 1 ? QStringLiteral("ta ") : QStringLiteral("te "))
                                            + QString::number(count) + QStringLiteral(" reg.");
    LabelRis->setText(result);
    LogSessionEvent(kJournalLogArea, result, kQuickEditEvent);
}

void TFormpModDaa::ButtonRicercaClick()
{
    LabelRis->clear();
    if (!CheckPeriod())
        return;
    ActivateChosenAccount();
    const bool onlyOld = CheckBoxVecchi->isChecked();
    // The list of codes is needed only to leave out those still in use, and is freed again at the
    // end under the same condition.
    if (onlyOld)
        LoadMovementCodeList(GetMovementCodeFilePath(), true);
    const QDate start = DateTimePicker1->date();
    const QDate end = DateTimePicker2->date();
    int analysed = 0, found = 0;
    auto take = [&](const RecJournalRow& row) {
        if (IsBlank(row.code))
            return;
        // A code that has a description in the loaded list is a current one, and is not counted as
        // analysed either.
        if (onlyOld && !GetLoadedCodeDescription(row.code).isEmpty())
            return;
        ++analysed;
        int r = 1;
        // The first row with no old code ends the search and receives the new one. Codes typed
        // below a gap are therefore not compared.
        for (; r < StringGrid1->rowCount(); ++r) {
            const QString cell = GridCellText(StringGrid1, r, kRenameFromColumn);
            if (IsBlank(cell))
                break;
            if (cell.trimmed() == row.code) {
                // Adds to the number already in the cell, so a second search without clearing the
                // table goes on from the first.
                SetGridCellText(StringGrid1, r, kRenameUsesColumn,
                                QString::number(ParseIntegerOrZero(GridCellText(StringGrid1, r, kRenameUsesColumn)) + 1));
                return;
            }
        }
        // No row is free: the table grows and r is the first new one. A grid of 101 rows leaves
        // the loop with r = 101 and becomes 201 rows long.
        if (r >= StringGrid1->rowCount())
            StringGrid1->setRowCount(StringGrid1->rowCount() + kTableRows);
        SetGridCellText(StringGrid1, r, kRenameFromColumn, row.code);
        SetGridCellText(StringGrid1, r, kRenameUsesColumn, QStringLiteral("1"));
        // The annotation shown is that of the first registration found with the code, as a hint to
        // what it was used for.
        SetGridCellText(StringGrid1, r, kRenameAnnotationColumn, row.annotation);
        ++found;
    };
    // Reads the same sheets and days as ApplyQuickEdit would for this period, but takes no locks
    // because nothing is written.
    if (ActiveAccountSingleSheet) {
        const int first = MakeDateKey35(start.day(), start.month(), start.year());
        const int last = MakeDateKey35(end.day(), end.month(), end.year());
        LoadJournalSheet(GetJournalSheetPath(start.month(), start.year()), true);
        for (const RecJournalRow& row : JournalSheetRows)
            if (row.dateKey >= first && row.dateKey <= last)
                take(row);
    } else {
        for (QDate month(start.year(), start.month(), 1); month <= end; month = month.addMonths(1)) {
            const int fromDay = month.year() == start.year() && month.month() == start.month() ? start.day() : 1;
            const int toDay = month.year() == end.year() && month.month() == end.month() ? end.day() : 31;
            LoadJournalSheet(GetJournalSheetPath(month.month(), month.year()), true);
            for (const RecJournalRow& row : JournalSheetRows)
                if (row.day >= fromDay && row.day <= toDay)
                    take(row);
        }
    }
    FreeJournalSheet();
    if (onlyOld)
        FreeMovementCodeList();
    LabelRis->setText(QStringLiteral("Analizzate ") + QString::number(analysed) + QStringLiteral(" reg.   ")
                      + (found == 0   ? QStringLiteral("Nessun nuovo codice trovato")
                         : found == 1 ? QStringLiteral("Trovato un nuovo codice")
                                      : QStringLiteral("Trovati ") + QString::number(found) + QStringLiteral(" nuovi codici")));
}

void TFormpModDaa::ButtonAzzeraClick()
{
    if (!AskYesNo(QStringLiteral("Confermi azzeramento tabella")))
        return;
    // Starts from row 1, so the titles stay.
    ClearStringGridFrom(StringGrid1, 1, 0);
}

void TFormpModDaa::ButtonSelezionaClick()
{
    const int row = StringGrid1->currentRow();
    // Row 0 holds the titles, and a negative row means that no cell is current.
    if (row < 1)
        return;
    QString code;
    ChooseMovementCodeByGroup(false, true, false, code);
    if (!code.isEmpty())
        SetGridCellText(StringGrid1, row, kRenameToColumn, code);
}

void TFormpModDaa::ButtonDecodificaClick()
{
    ActivateChosenAccount();
    // The descriptions below are looked up in this list, which has to stay loaded until the loop
    // ends.
    LoadMovementCodeList(GetMovementCodeFilePath(), true);
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        const QString code = GridCellText(StringGrid1, r, kRenameFromColumn).trimmed();
        if (!code.isEmpty())
            SetGridCellText(StringGrid1, r, kRenameDescriptionColumn, GetLoadedCodeDescription(code));
    }
    FreeMovementCodeList();
}

void TFormpModDaa::ButtonOrdinaClick()
{
    // With no current cell the column is -1, and the table is sorted by its first column.
    const int column = std::max(0, StringGrid1->currentColumn());
    // Limited to rows 1 up to the last one used, which keeps the titles on top and the blank rows
    // out of the sorting.
    SortStringGridByColumn(StringGrid1, column, 1, 0, column == kRenameUsesColumn ? 1 : 0, 1, LastTableRow());
}

void TFormpModDaa::WriteTableTitles()
{
    // In the order of the kRename column constants. There must be a title for each of the
    // kRenameColumns columns, since the loop indexes the list directly.
    const QStringList titles{QStringLiteral("dal cod."), QStringLiteral("al cod."), QStringLiteral("N.Utilizzato"),
                             QStringLiteral("Annotazione"), QStringLiteral("Descrizione codice")};
    for (int c = 0; c < kRenameColumns; ++c)
        SetGridCellText(StringGrid1, 0, c, titles[c]);
}

bool TFormpModDaa::SaveRenamingTable(const QString& path)
{
    const int last = LastTableRow();
    TextFile file;
    file.OpenRewrite(path);
    if (!CheckWriteIOResult(QStringLiteral("SalvaIn")))
        return false;
    try {
        // The layout LoadRenamingTable expects: the last row, the number of columns, twenty blank
        // lines, the marker, then one line for each cell, row by row from the titles on. With a
        // last row of 2, three rows of cells follow.
        file.WriteLine(QString::number(last));
        file.WriteLine(QString::number(kRenameColumns));
        for (int i = 0; i < 20; ++i)
            file.WriteLine(QString());
        file.WriteLine(kTableMarker);
        // Control characters are removed so that each cell stays on one line; a line break inside
        // one would shift all the cells after it.
        for (int r = 0; r <= last; ++r)
            for (int c = 0; c < kRenameColumns; ++c)
                file.WriteLine(TrimAndRemoveControlChars(GridCellText(StringGrid1, r, c)));
    } catch (const IoError&) {
        return false;
    }
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

void TFormpModDaa::LoadRenamingTable(const QString& path)
{
    TextFile file;
    file.OpenRead(path);
    if (!CheckReadIOResult(QStringLiteral("CaricaDa")))
        return;
    bool error = false;
    const int last = std::max(0, ParseIntegerFlag(file.ReadLine(), error));
    // Limited to the columns the grid has, so that a damaged number cannot write outside it.
    const int columns = std::clamp(ParseIntegerFlag(file.ReadLine(), error), 0, kRenameColumns);
    // Whatever stands before the marker is skipped, within a limit of 1001 lines, so a file
    // without it does not keep the loop going to its end.
    for (int i = 0; i < 1001 && !file.AtEnd(); ++i)
        if (file.ReadLine().trimmed() == kTableMarker)
            break;
    StringGrid1->clearContents();
    // Leaves room to type below the loaded rows and never falls under the opening size: a last row
    // of 50 gives 150 rows, and an empty table 101.
    StringGrid1->setRowCount(std::max(kTableRows + 1, last + kTableRows));
    for (int r = 0; r <= last && !file.AtEnd(); ++r)
        for (int c = 0; c < columns && !file.AtEnd(); ++c)
            SetGridCellText(StringGrid1, r, c, file.ReadLine());
    // Row 0 was filled from the file too, so the current titles are written over it.
    WriteTableTitles();
    // Told only after the loading, so a number that could not be read does not stop the rest of
    // the table.
    ReportNumericError(error, path);
}

void TFormpModDaa::StoreOnClose()
{
    // The Close button, closeEvent and OpenQuickEditRegistrationsForm all come here; the flag lets
    // only the first act, so an error in saving is not told twice.
    if (stored_)
        return;
    stored_ = true;
    quickEditState.start = DateTimePicker1->date();
    quickEditState.end = DateTimePicker2->date();
    // The table is saved only if it is the option chosen at closing. Otherwise the file keeps what
    // it had.
    if (SelectedOption() == kQuickEditTable && !SaveRenamingTable(GetQuickEditTablePath()))
        ShowErrorWithDetail(QStringLiteral("Nel salvataggio dati"), QStringLiteral(" -> ") + GetQuickEditTablePath());
}

void TFormpModDaa::closeEvent(QCloseEvent* event)
{
    StoreOnClose();
    QDialog::closeEvent(event);
}

void OpenQuickEditRegistrationsForm(const QString& code, bool allowAccountChoice, int mode, QString& resultCode)
{
    // Set before the check of rights, so that a refused user leaves the caller with the code it
    // passed.
    resultCode = code;
    if (!CheckModuleAccess(kJournalModule, true, true))
        return;
    TSaveContoAttivo saved;
    // The dialog may make another account active, so the caller's is kept here and put back once
    // the form is gone.
    SaveActiveAccount(saved);
    {
        TFormpModDaa form(code, allowAccountChoice, mode);
        ShowFormModal(form);
        // Covers the ways of leaving the dialog that went through neither the Close button nor
        // closeEvent.
        form.StoreOnClose();
        resultCode = form.ResultCode();
    }
    RestoreActiveAccount(saved);
}

}  // namespace zel
