#include "accounting/journal_posting.h"
#include "accounting/record_set_aside.h"

#include "accounting/held_named_lock.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_sheets.h"
#include "accounting/posting_locks.h"
#include "accounting/recorded_posting.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/posting_file_guard.h"
#include "core/posting_handed.h"
#include "core/posting_transaction.h"
#include "core/windows1252.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/busy_questions.h"
#include "core/resource_register.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <tuple>
#include <utility>
#include <memory>
#include <optional>

namespace zel {

namespace {

struct JournalPostingState {
    QString FailedJournalAccounts;
    // The mirror account already warned of in this run, as "number|name".
    QString WarnedMirrorAccount;
};

JournalPostingState journalPostingState;

}  // namespace

QString& FailedJournalAccounts = journalPostingState.FailedJournalAccounts;

namespace {

StateResetRegistration resetJournalPosting([] { journalPostingState = JournalPostingState(); });

const QString kTotalsError = QStringLiteral("Nel salvataggio saldi");

void showTotalsError()
{
    ShowJournalError(kTotalsError);
}

// The active account as it was on entry comes back on every way out.
class ActiveAccountKeeper {
public:
    ActiveAccountKeeper() { SaveActiveAccount(saved_); }
    ~ActiveAccountKeeper() { RestoreActiveAccount(saved_); }
    ActiveAccountKeeper(const ActiveAccountKeeper&) = delete;
    ActiveAccountKeeper& operator=(const ActiveAccountKeeper&) = delete;

private:
    TSaveContoAttivo saved_;
};

// Makes the account the active one as the sheet and totals routines need it: number and type (so
// the single-sheet flag) of the account.
void ActivateAccountNumber(int accountNumber)
{
    ActiveAccountNumber = TwoDigitNumber(accountNumber % 100);
    SetActiveAccountType(GetAccountTypeByNumber(accountNumber));
}

bool tryTakeTotals(int month, int year, std::unique_ptr<HeldNamedLock>& lock, bool& busy);

// A sheet of the active account and its month's totals, both taken or neither: each without
// asking, and one held by another station lets go of the other (and what the posting, if any,
// wrote is flushed) before the user is asked to retry. False when given up, or when the posting's
// writes could not be flushed (nothing is asked then).
bool takeSheetAndTotals(const QString& sheetPath, int month, int year, const QString& subject,
                        std::unique_ptr<HeldNamedLock>& sheet, std::unique_ptr<HeldNamedLock>& totals,
                        PostingTransaction* posting)
{
    CheckPostingHanded("takeSheetAndTotals", posting);
    for (;;) {
        bool busy = false;
        sheet = std::make_unique<HeldNamedLock>();
        if (sheet->TryTakeOrOwnHold(sheetPath)) {
            if (tryTakeTotals(month, year, totals, busy))
                return true;
        } else {
            busy = !NamedLockUnavailable;
        }
        const QString holder = LastNamedLockHolder;
        totals.reset();
        sheet.reset();
        if (!busy || BusyQuestionsAreWithheld())
            return false;
        // A posting whose writes cannot reach the disk asks nothing: the sheet is given up, its
        // failure told by the caller.
        if (posting && posting->pending() && !posting->Flush())
            return false;
        if (!AskYesNoAround(subject + QStringLiteral(" risulta occupato dalla postazione N° "), holder,
                            QStringLiteral(". Riprovare")))
            return false;
    }
}

// An account's sheet held for a change of its rows: the account active while it lasts (its name
// cleared: the single sheet for the types N, R and S), the sheet's lock and its month's totals'
// lock taken, no question asked while either is held.
struct HeldAccountSheet {
    ActiveAccountKeeper keeper;
    std::unique_ptr<HeldNamedLock> lock, totals;
    QString path;
    // The month's sheet, or the one named; false when the sheet stays held by another station.
    // Within a posting, what it wrote is flushed before the user is asked to wait for the sheet.
    bool Take(int accountNumber, int month, int year, const QString& named = QString(),
              PostingTransaction* posting = nullptr)
    {
        ActivateAccountNumber(accountNumber);
        ActiveAccountName.clear();
        path = named.isEmpty() ? GetJournalSheetPath(month, year) : named;
        return takeSheetAndTotals(path, month, year, QStringLiteral("L'Archivio Prima Nota Contabile"), lock, totals,
                                  posting);
    }
};

QString PostingLockSubject(int accountNumber)
{
    return QStringLiteral("Il conto ") + TwoDigitNumber(accountNumber) + QStringLiteral(" di Prima Nota");
}

// Within a posting, the active account's totals whose month lines cannot be written where they
// stand. A share may keep the posting's renames in another order than they were made (a later one
// on disk, the totals' own lost, whatever flush came between), though never one whose new name a
// later write went to: a missing file is made by its own name (a cut leaves it short or empty, and
// the month's pending mark has the month summed again), and one laid out otherwise, replaced whole,
// has its month's lines written again by its name before the posting goes on.
bool saveTotalsInPosting(int month, int year, PostingTransaction& transaction)
{
    bool made = false;
    if (!SaveMonthlyTotalsInPosting(year, transaction, &made))
        return false;
    if (made)
        return true;
    if (SetMonthTotalsInPlace(ActiveAccountNumber, year, month, MonthlyIncomeTotals[size_t(month)],
                              MonthlyExpenseTotals[size_t(month)])
        != MonthTotalsUpdate::Updated) {
        showTotalsError();
        return false;
    }
    return true;
}

// Adds the amount to the month's income or expense total of the active account, under the totals
// file's own lock: the file is shared by the twelve month sheets, each locked on its own.
bool AddToMonthlyTotals(int month, int year, const QString& code, double amount, const QString& lockSubject)
{
    if (month < 1 || month > 12)
        return false;
    HeldNamedLock lock;
    const QString totalsPath = GetMonthlyTotalsPath(ActiveAccountNumber, year);
    if (!lock.TakeWithPromptOrOwnHold(totalsPath, lockSubject)) {
        showTotalsError();
        return false;
    }
    LoadMonthlyTotals(ActiveAccountNumber, year);
    if (IsIncomeMovementCode(code))
        MonthlyIncomeTotals[month] += amount;
    else
        MonthlyExpenseTotals[month] += amount;
    return SaveMonthlyTotals(ActiveAccountNumber, year);
}

// Adds several registrations' amounts to the month's totals in one read and write of the file. A
// posting holds the totals' lock with its sheet's from their placing: it is not asked for again.
bool AddManyToMonthlyTotals(int month, int year, const std::vector<std::pair<QString, double>>& amounts,
                            const QString& lockSubject, PostingTransaction& transaction)
{
    if (month < 1 || month > 12)
        return false;
    HeldNamedLock lock;
    const QString totalsPath = GetMonthlyTotalsPath(ActiveAccountNumber, year);
    if (!lock.TakeWithPromptOrOwnHold(totalsPath, lockSubject)) {
        showTotalsError();
        return false;
    }
    std::vector<double> incomes, expenses;
    for (const auto& [code, amount] : amounts)
        (IsIncomeMovementCode(code) ? incomes : expenses).push_back(amount);
    // The two lines of the month changed where they stand; a file laid out otherwise is saved whole.
    switch (AddToMonthTotalsInPlace(ActiveAccountNumber, year, month, incomes, expenses)) {
    case MonthTotalsUpdate::Updated: transaction.Wrote(totalsPath); return true;
    case MonthTotalsUpdate::Failed: showTotalsError(); return false;
    case MonthTotalsUpdate::NotInLayout: break;
    }
    LoadMonthlyTotals(ActiveAccountNumber, year);
    for (double amount : incomes)
        MonthlyIncomeTotals[month] += amount;
    for (double amount : expenses)
        MonthlyExpenseTotals[month] += amount;
    return saveTotalsInPosting(month, year, transaction);
}

// A sheet's month in its totals from the rows of the sheet, whose lock the caller holds (and the
// totals' lock too, within a posting).
bool RecomputeMonthFromSheet(int month, int year, const QString& sheetPath, const QString& lockSubject,
                             PostingTransaction* transaction = nullptr)
{
    HeldNamedLock lock;
    if (!lock.TakeWithPromptOrOwnHold(GetMonthlyTotalsPath(ActiveAccountNumber, year), lockSubject)) {
        showTotalsError();
        return false;
    }
    LoadMonthlyTotals(ActiveAccountNumber, year);
    MonthlyIncomeTotals[month] = 0;
    MonthlyExpenseTotals[month] = 0;
    LoadJournalSheet(sheetPath, true);
    for (const RecJournalRow& row : JournalSheetRows) {
        if (IsIncomeMovementCode(row.code))
            MonthlyIncomeTotals[month] += row.amount;
        else
            MonthlyExpenseTotals[month] += row.amount;
    }
    FreeJournalSheet();
    if (!transaction) {
        // The month summed again for a change no posting made (an editor's, the opening's repair).
        const PostingFileWritesOutsideTransaction repair("a month's totals summed again from its sheet");
        return SaveMonthlyTotals(ActiveAccountNumber, year);
    }
    // Within a posting the month's two lines are set where they stand, as a row's amount is added
    // there: the totals file, which holds every other month, is never replaced whole by a posting
    // (a power cut could keep its new name without its bytes); a file laid out otherwise is.
    const QString totalsPath = GetMonthlyTotalsPath(ActiveAccountNumber, year);
    switch (SetMonthTotalsInPlace(ActiveAccountNumber, year, month, MonthlyIncomeTotals[month],
                                  MonthlyExpenseTotals[month])) {
    case MonthTotalsUpdate::Updated: transaction->Wrote(totalsPath); return true;
    case MonthTotalsUpdate::Failed: showTotalsError(); return false;
    case MonthTotalsUpdate::NotInLayout: break;
    }
    return saveTotalsInPosting(month, year, *transaction);
}

void AddFailedAccount(const QString& accountText)
{
    FailedJournalAccounts += QStringLiteral(" \"") + accountText + QLatin1Char('"');
}

// The setting names an account by number only, and a chart laid out otherwise puts the collections
// and payments on whatever account holds that number: an account whose name says neither
// collections nor payments, or the very account posted, is warned of once.
void WarnMirrorAccountKind(int postedAccount)
{
    const QString name = GetAccountNameByNumber(QString::number(ReceiptsPaymentsAccount)).trimmed();
    const QString lower = name.toLower();
    const bool receiptsPayments = (lower.contains(QLatin1String("incass")) || lower.contains(QLatin1String("pagam")))
                                  && postedAccount != ReceiptsPaymentsAccount;
    // An account the list does not hold has no kind to tell.
    const bool listed = name != QString::number(ReceiptsPaymentsAccount);
    const QString which = QString::number(ReceiptsPaymentsAccount) + u'|' + name;
    if (!listed || receiptsPayments || journalPostingState.WarnedMirrorAccount == which)
        return;
    journalPostingState.WarnedMirrorAccount = which;
    ShowWarning(QStringLiteral("Gli incassi e i pagamenti sono riportati anche sul conto ")
                + TwoDigitNumber(ReceiptsPaymentsAccount) + u' ' + name
                + QStringLiteral(", che non è un conto Incassi/Pagamenti: controllare l'impostazione \"Conto "
                                 "Incassi/Pagamenti\" (Prima Nota Contabile -> Incassi/Pagamenti...)"));
}

}  // namespace

bool SaveMonthlyTotalsInPosting(int year, PostingTransaction& transaction, bool* made)
{
    const QString totalsPath = GetMonthlyTotalsPath(ActiveAccountNumber, year);
    const bool missing = !FileExists(totalsPath);
    if (made)
        *made = missing;
    const bool saved = missing ? MakeMonthlyTotalsFile(ActiveAccountNumber, year)
                               : SaveMonthlyTotals(ActiveAccountNumber, year, Durability::KillSafe);
    if (saved)
        transaction.Replaced(totalsPath);
    return saved;
}

namespace {

struct SheetEntry {
    int day = 0;
    int progressive = 0;
    QString code;
    QString annotation;
    double amount = 0;
};

// The four lines of each entry, as every sheet writer writes them.
QByteArray sheetBytes(int month, int year, const SheetEntry& e)
{
    QByteArray bytes;
    for (const QString& line : {QString::number(MakeDateKey35(e.day, month, year)), FormatJournalAmount(e.amount),
                                RemoveControlCharsTrim(e.annotation),
                                RemoveControlCharsTrim(AppendPipeField(e.code) + QString::number(e.progressive))})
        bytes += EncodeWindows1252(line) + QByteArrayLiteral("\r\n");
    return bytes;
}

// The end of a sheet, where its next rows go; 0 for a sheet not made yet, -1 when it cannot be read.
qint64 sheetEnd(const QString& sheetPath)
{
    if (!FileExists(sheetPath))
        return 0;
    BinaryFile file;
    const bool opened = file.OpenRead(sheetPath);
    TakeIOResult();
    if (!opened)
        return -1;
    try {
        return file.Size();
    } catch (const IoError&) {
        return -1;
    }
}

// Writes the bytes at their place in the sheet (made when missing), noted in the transaction.
bool writeAtPlace(const QString& sheetPath, qint64 offset, const QByteArray& bytes, PostingTransaction& transaction)
{
    BinaryFile file;
    const bool existed = FileExists(sheetPath);
    const bool opened = existed ? file.OpenReadWrite(sheetPath) : file.Create(sheetPath);
    TakeIOResult();
    if (!opened)
        return false;
    bool written = true;
    try {
        file.WriteAt(offset, bytes.constData(), bytes.size());
    } catch (const IoError&) {
        written = false;
    }
    written = file.Close() && written;
    TakeIOResult();
    if (existed)
        transaction.Wrote(file.path());
    else
        transaction.Replaced(file.path());
    return written;
}

// One sheet's share of a posting: its rows, where they go, and the sheet's lock held from their
// placing until they are written and flushed.
struct SheetGroup {
    int accountNumber = 0;
    int month = 0, year = 0;
    QString sheetPath;
    QString subject;
    std::vector<std::size_t> entries;  // indexes of the placed rows
    std::unique_ptr<HeldNamedLock> lock;
    // The month's totals (a file of the account's year), held with the sheet: the rows' amounts
    // are added there while the sheet is held, and nothing is asked then.
    std::unique_ptr<HeldNamedLock> totalsLock;
    // The station holding the sheet or the totals when they could not be had.
    QString busyHolder;
    qint64 offset = -1;
    QByteArray bytes;
    bool placed = false;
    bool written = false;
};

// The month's totals lock of the active account, for a sheet of one month, taken without asking
// (or held by this program already); no lock for the single sheet. False when another station
// holds it (`busy`) or the register cannot be reached.
bool tryTakeTotals(int month, int year, std::unique_ptr<HeldNamedLock>& lock, bool& busy)
{
    lock.reset();
    if (ActiveAccountSingleSheet || month < 1 || month > 12)
        return true;
    lock = std::make_unique<HeldNamedLock>();
    if (lock->TryTakeOrOwnHold(GetMonthlyTotalsPath(ActiveAccountNumber, year)))
        return true;
    busy = !NamedLockUnavailable;
    lock.reset();
    return false;
}

bool tryPlaceGroup(SheetGroup& group, const std::vector<SheetEntry>& entries, bool& busy);

// Places the group under its sheet's and its totals' locks: the sheet's end and the bytes of its
// rows. One held by another station is let go of, with all the group took, before the user is
// asked; then the placing starts again. The user's own open sheet does not stop the posting: its
// window keeps it when it saves.
bool placeGroup(SheetGroup& group, const std::vector<SheetEntry>& entries)
{
    for (;;) {
        bool busy = false;
        if (tryPlaceGroup(group, entries, busy))
            return true;
        if (!busy || BusyQuestionsAreWithheld())
            return false;
        const QString holder = group.busyHolder;
        if (!AskYesNoAround(group.subject + QStringLiteral(" risulta occupato dalla postazione N° "), holder,
                            QStringLiteral(". Riprovare")))
            return false;
    }
}

// Places the group when its sheet's lock and its month's totals' lock can be had without asking
// (or this program holds them); `busy` when another station holds one: none is kept then.
bool tryPlaceGroup(SheetGroup& group, const std::vector<SheetEntry>& entries, bool& busy)
{
    busy = false;
    ActiveAccountKeeper keeper;
    ActivateAccountNumber(group.accountNumber);
    group.sheetPath = GetJournalSheetPath(group.month, group.year);
    group.subject = PostingLockSubject(group.accountNumber);
    group.placed = false;
    group.totalsLock.reset();
    group.lock = std::make_unique<HeldNamedLock>();
    if (!group.lock->TryTakeOrOwnHold(group.sheetPath)) {
        busy = !NamedLockUnavailable;
        group.busyHolder = LastNamedLockHolder;
        group.lock.reset();
        return false;
    }
    if (!tryTakeTotals(group.month, group.year, group.totalsLock, busy)) {
        group.busyHolder = LastNamedLockHolder;
        group.lock.reset();
        return false;
    }
    group.offset = sheetEnd(group.sheetPath);
    if (group.offset < 0)
        return false;
    group.bytes.clear();
    for (const SheetEntry& e : entries)
        group.bytes += sheetBytes(group.month, group.year, e);
    group.placed = true;
    return true;
}

// Writes a placed group and adds its rows to the month's totals; the month's mark goes once the
// transaction flushed them. `begun`: the month's mark set already (before the caller's records
// reached the disk).
bool writeGroup(SheetGroup& group, const std::vector<SheetEntry>& entries, PostingTransaction& transaction,
                MonthTotalsPendingGuard* begun = nullptr)
{
    ActiveAccountKeeper keeper;
    ActivateAccountNumber(group.accountNumber);
    std::optional<MonthTotalsPendingGuard> own;
    MonthTotalsPendingGuard* pending = begun;
    if (!pending) {
        own.emplace(group.month, group.year, group.sheetPath, group.subject);
        if (!own->Begin())
            return false;
        pending = &*own;
    }
    if (!writeAtPlace(group.sheetPath, group.offset, group.bytes, transaction))
        return false;
    if (pending->active()) {
        std::vector<std::pair<QString, double>> amounts;
        for (const SheetEntry& e : entries)
            amounts.emplace_back(e.code, e.amount);
        pending->Finish(AddManyToMonthlyTotals(group.month, group.year, amounts, group.subject, transaction),
                        &transaction);
    }
    return true;
}

// Appends the entries of one month (or of the single sheet) of the account under one take of the
// sheet's lock, in one write, and adds them to the month's totals in one more; flushed before the
// month's mark goes. True when written.
bool AppendToSheet(int month, int year, int accountNumber, const std::vector<SheetEntry>& entries)
{
    const JournalErrorsHeld heldErrors;
    if (accountNumber <= 0 || entries.empty())
        return false;
    SheetGroup group;
    group.accountNumber = accountNumber;
    group.month = month;
    group.year = year;
    if (!placeGroup(group, entries))
        return false;
    PostingTransaction transaction;
    const bool written = writeGroup(group, entries, transaction);
    return transaction.Finish() && written;
}

bool isWorthWriting(const QString& code, const QString& annotation, double amount)
{
    return !(IsBlank(code + annotation) && IsZero(amount));
}

}  // namespace

bool AppendJournalRegistration(int day, int month, int year, int accountNumber, int progressive, const QString& code,
                               const QString& annotation, double amount)
{
    if (accountNumber <= 0 || !isWorthWriting(code, annotation, amount))
        return false;
    return AppendToSheet(month, year, accountNumber, {SheetEntry{day, progressive, code, annotation, amount}});
}

QString MonthlyTotalsPendingMarkPath(const QString& sheetPath)
{
    return sheetPath + QStringLiteral(".sld");
}

MonthTotalsPendingGuard::MonthTotalsPendingGuard(int month, int year, const QString& sheetPath,
                                                 const QString& lockSubject)
    : month_(month), year_(year), sheetPath_(sheetPath), lockSubject_(lockSubject),
      active_(!ActiveAccountSingleSheet && month >= 1 && month <= 12)
{
}

bool MonthTotalsPendingGuard::Begin()
{
    if (!active_)
        return true;
    const QString mark = MonthlyTotalsPendingMarkPath(sheetPath_);
    // An earlier change whose totals were not saved: the month is summed again from the sheet; when
    // that fails too the mark has to outlive this change.
    if (OwnFileExists(mark))
        earlierSummed_ = RecomputeMonthFromSheet(month_, year_, sheetPath_, lockSubject_);
    // The mark is an empty file: it only has to exist.
    const bool made = CreateOwnFile(mark);
    TakeIOResult();
    return made;
}

void MonthTotalsPendingGuard::Finish(bool totalsSaved, PostingTransaction* transaction)
{
    if (!active_ || !totalsSaved || !earlierSummed_)
        return;
    // Totals written in place reach the disk before their mark goes.
    if (transaction)
        transaction->RemoveAfterFlush(MonthlyTotalsPendingMarkPath(sheetPath_));
    else
        RemoveFile(MonthlyTotalsPendingMarkPath(sheetPath_));
}

void RepairInterruptedJournalTotals(int month, int year, const QString& accountText)
{
    const JournalErrorsHeld heldErrors;
    const int accountNumber = ParseIntegerOrZero(accountText.trimmed().left(3).trimmed());
    if (accountNumber <= 0 || month < 1 || month > 12)
        return;
    ActiveAccountKeeper keeper;
    ActivateAccountNumber(accountNumber);
    if (ActiveAccountSingleSheet)
        return;
    const QString sheetPath = GetJournalSheetPath(month, year);
    const QString mark = MonthlyTotalsPendingMarkPath(sheetPath);
    if (!OwnFileExists(mark))
        return;
    const QString subject = PostingLockSubject(accountNumber);
    std::unique_ptr<HeldNamedLock> sheet, totals;
    if (takeSheetAndTotals(sheetPath, month, year, subject, sheet, totals, nullptr) && OwnFileExists(mark)
        && RecomputeMonthFromSheet(month, year, sheetPath, subject))
        RemoveFile(mark);
}

namespace {

// The registrations of that day and code whose annotation holds the text, on the account's sheet;
// progressive receives the number of the last of them.
int countOnAccount(int accountNumber, int day, int month, int year, const QString& code, const QString& annotation,
                   int* progressive = nullptr)
{
    if (accountNumber <= 0)
        return 0;
    ActiveAccountKeeper keeper;
    ActivateAccountNumber(accountNumber);
    LoadJournalSheet(GetJournalSheetPath(month, year), true);
    const QString wantedCode = code.left(5);
    const QString wantedText = RemoveControlCharsTrim(annotation).left(250);
    int count = 0;
    for (const RecJournalRow& row : JournalSheetRows)
        if (row.day == day && row.code == wantedCode && ContainsUpperText(row.annotation, wantedText)) {
            ++count;
            if (progressive)
                *progressive = row.progressive;
        }
    FreeJournalSheet();
    return count;
}

// The account a request posts to, and its name as the failure list and the mirror's note give it.
int requestAccount(const JournalRegistrationRequest& r, QString& account)
{
    int accountNumber = r.accountNumber;
    account = r.accountText;
    if (accountNumber <= 0) {
        const QString trimmed = r.accountText.trimmed();
        accountNumber = ParseIntegerOrWarn(trimmed.left(3).trimmed());
        // The name keeps the blank after the number.
        account = trimmed.mid(2);
        if (account.isEmpty())
            account = GetAccountNameByNumber(QString::number(accountNumber));
    }
    return accountNumber;
}

// The mirror's code and note for a request posting to accountNumber / account.
void mirrorTexts(const JournalRegistrationRequest& r, int accountNumber, const QString& account, QString& code,
                 QString& note)
{
    code = (r.income ? ReceiptsMovementCode : PaymentsMovementCode).left(5).trimmed().toUpper();
    if (code.isEmpty())
        code = r.code;
    else if (code == QLatin1String("CONTO"))
        code = QLatin1Char(r.income ? 'E' : 'U') + QStringLiteral("%1").arg(accountNumber, 4, 10, QLatin1Char('0'));
    note.clear();
    if (!r.omitNote)
        note = QLatin1Char(' ') + QLatin1String(r.income ? "su" : "da") + QLatin1Char(' ') + account;
}

}  // namespace

int CountJournalRegistrations(int day, int month, int year, const QString& accountText, const QString& code,
                              const QString& annotation)
{
    return countOnAccount(ParseIntegerOrZero(accountText.trimmed().left(3).trimmed()), day, month, year, code,
                          annotation);
}

bool JournalMirrorOf(const JournalRegistrationRequest& request, JournalMirror& mirror)
{
    if (!AutoUpdateReceiptsPaymentsAccount || !request.collectionOrPayment || ReceiptsPaymentsAccount <= 0)
        return false;
    QString account;
    const int accountNumber = requestAccount(request, account);
    QString note;
    mirrorTexts(request, accountNumber, account, mirror.code, note);
    mirror.accountNumber = ReceiptsPaymentsAccount;
    mirror.annotation = request.annotation + note;
    return true;
}

QString JournalMirrorNote(const JournalRegistrationRequest& request)
{
    if (!AutoUpdateReceiptsPaymentsAccount || !request.collectionOrPayment)
        return {};
    QString account;
    const int accountNumber = requestAccount(request, account);
    QString code, note;
    mirrorTexts(request, accountNumber, account, code, note);
    return note;
}

int CountJournalMirrorRegistrations(const JournalRegistrationRequest& request)
{
    JournalMirror mirror;
    if (!JournalMirrorOf(request, mirror))
        return -1;
    return countOnAccount(mirror.accountNumber, request.day, request.month, request.year, mirror.code,
                          mirror.annotation);
}

bool PostJournalMirror(const JournalRegistrationRequest& request)
{
    JournalMirror mirror;
    if (!JournalMirrorOf(request, mirror))
        return false;
    QString account;
    const int accountNumber = requestAccount(request, account);
    int progressive = 0;
    if (countOnAccount(accountNumber, request.day, request.month, request.year, request.code, request.annotation,
                       &progressive)
        == 0)
        progressive = TakeNextProgressiveNumbers(true, 1);
    if (!isWorthWriting(mirror.code, mirror.annotation, request.amount))
        return true;
    if (progressive <= 0) {
        AddFailedAccount(GetAccountNameByNumber(QString::number(mirror.accountNumber)));
        return false;
    }
    const bool written = AppendToSheet(request.month, request.year, mirror.accountNumber,
                                       {SheetEntry{request.day, progressive, mirror.code, mirror.annotation, request.amount}});
    if (!written)
        AddFailedAccount(GetAccountNameByNumber(QString::number(mirror.accountNumber)));
    return written;
}

void PostJournalRegistration(int day, int month, int year, int accountNumber, const QString& code,
                             const QString& annotation, const QString& accountText, double amount,
                             bool collectionOrPayment, bool income, bool omitNote, bool warnZero, QString& note)
{
    std::vector<JournalRegistrationRequest> requests(1);
    JournalRegistrationRequest& r = requests.front();
    r.day = day;
    r.month = month;
    r.year = year;
    r.accountNumber = accountNumber;
    r.code = code;
    r.annotation = annotation;
    r.accountText = accountText;
    r.amount = amount;
    r.collectionOrPayment = collectionOrPayment;
    r.income = income;
    r.omitNote = omitNote;
    r.warnZero = warnZero;
    PostJournalRegistrations(requests);
    note = r.note;
}

namespace {

// What each registration writes where: its own row and, for a collection or payment, the mirror
// on the collections/payments account.
struct PlacedRow {
    std::size_t request;
    int accountNumber;
    QString failedName;
    SheetEntry entry;
    int month, year;
};

struct PlacedRegistrations {
    std::vector<PlacedRow> placed;
    std::vector<SheetGroup> groups;
    std::vector<std::vector<SheetEntry>> groupEntries;
};

// Takes the registrations' numbers (the counter saved within the transaction when one is given) and
// places their rows at their sheets' ends, each sheet locked once; the locks stay with the groups.
// False when no number could be had: every account is told as not written then. `givenUp` tells
// that a busy sheet was given up by the user.
bool placeRegistrations(std::vector<JournalRegistrationRequest>& requests, PostingTransaction* transaction,
                        PlacedRegistrations& out, bool* givenUpOut = nullptr)
{
    // What the user is told of the registrations, before anything of the posting is written or held.
    std::vector<std::pair<int, QString>> accounts;
    for (const JournalRegistrationRequest& r : requests) {
        if (r.collectionOrPayment && r.warnZero && IsZero(r.amount))
            ShowInfoAround(QStringLiteral("Attenzione. Reg. con importo = 0 su\""), r.accountText, QStringLiteral("\""));
        QString account;
        const int accountNumber = requestAccount(r, account);
        accounts.emplace_back(accountNumber, account);
        if (!AutoUpdateReceiptsPaymentsAccount || !r.collectionOrPayment)
            continue;
        WarnMissingCashVatAccounts();
        if (ReceiptsPaymentsAccount > 0)
            WarnMirrorAccountKind(accountNumber);
    }
    // Taken before the appends: a registration that cannot be written still uses its number. With a
    // record to save before the rows, the new count reaches the disk with it.
    const int first = TakeNextProgressiveNumbers(true, int(requests.size()), transaction);
    if (first <= 0) {
        // No number, no registration: every account is told as not written.
        for (std::size_t i = 0; i < requests.size(); ++i) {
            JournalRegistrationRequest& r = requests[i];
            r.note.clear();
            r.written = false;
            r.numbered = false;
            AddFailedAccount(accounts[i].second);
        }
        return false;
    }
    std::vector<PlacedRow>& placed = out.placed;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        JournalRegistrationRequest& r = requests[i];
        r.note.clear();
        r.written = true;
        r.numbered = true;
        r.placements.clear();
        const auto& [accountNumber, account] = accounts[i];
        const int progressive = first + int(i);
        placed.push_back({i, accountNumber, account, SheetEntry{r.day, progressive, r.code, r.annotation, r.amount},
                          r.month, r.year});

        if (!AutoUpdateReceiptsPaymentsAccount || !r.collectionOrPayment)
            continue;
        QString mirrorCode;
        mirrorTexts(r, accountNumber, account, mirrorCode, r.note);
        if (ReceiptsPaymentsAccount > 0)
            placed.push_back({i, ReceiptsPaymentsAccount,
                              GetAccountNameByNumber(QString::number(ReceiptsPaymentsAccount)),
                              SheetEntry{r.day, progressive, mirrorCode, r.annotation + r.note, r.amount}, r.month,
                              r.year});
    }
    // One take of each sheet's lock and one write of its rows, in the order the sheets are first met.
    std::vector<bool> grouped(placed.size(), false);
    for (std::size_t a = 0; a < placed.size(); ++a) {
        if (grouped[a])
            continue;
        SheetGroup group;
        group.accountNumber = placed[a].accountNumber;
        group.month = placed[a].month;
        group.year = placed[a].year;
        std::vector<SheetEntry> entries;
        for (std::size_t b = a; b < placed.size(); ++b) {
            if (grouped[b] || placed[b].accountNumber != placed[a].accountNumber || placed[b].month != placed[a].month
                || placed[b].year != placed[a].year)
                continue;
            grouped[b] = true;
            if (isWorthWriting(placed[b].entry.code, placed[b].entry.annotation, placed[b].entry.amount)) {
                group.entries.push_back(b);
                entries.push_back(placed[b].entry);
            }
        }
        if (group.entries.empty() || group.accountNumber <= 0)
            continue;
        out.groups.push_back(std::move(group));
        out.groupEntries.push_back(std::move(entries));
    }
    // Every sheet locked at once, or none: a sheet another station holds lets go of every sheet this
    // posting took before the user is asked, so that nobody waits on the question; then the placing
    // starts again. A sheet the user gives up is left out (its registrations not written).
    std::vector<SheetGroup>& groups = out.groups;
    std::vector<bool> givenUp(groups.size(), false);
    for (;;) {
        std::size_t busyGroup = groups.size();
        for (std::size_t g = 0; g < groups.size() && busyGroup == groups.size(); ++g) {
            bool busy = false;
            if (!givenUp[g] && !groups[g].placed && !tryPlaceGroup(groups[g], out.groupEntries[g], busy) && busy)
                busyGroup = g;
        }
        if (busyGroup == groups.size())
            break;
        const QString holder = groups[busyGroup].busyHolder;
        for (SheetGroup& group : groups) {
            group.totalsLock.reset();
            group.lock.reset();
            group.placed = false;
            group.offset = -1;
        }
        // A posting that holds its locks asks nothing: the sheet is given up at once. Else what the
        // posting saved so far (its numbers) reaches the disk before the question.
        const bool withheld = BusyQuestionsAreWithheld();
        if (!withheld && transaction && transaction->pending())
            transaction->Flush();
        if (withheld
            || !AskYesNoAround(groups[busyGroup].subject + QStringLiteral(" risulta occupato dalla postazione N° "),
                               holder, QStringLiteral(". Riprovare"))) {
            givenUp[busyGroup] = true;
            if (givenUpOut)
                *givenUpOut = true;
        }
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SheetGroup& group = groups[g];
        if (!group.placed)
            continue;
        // Each row's own place and bytes within the group's one write.
        qint64 at = group.offset;
        for (std::size_t k = 0; k < group.entries.size(); ++k) {
            const PlacedRow& p = placed[group.entries[k]];
            JournalPlacement placement{group.accountNumber, group.month, group.year, group.sheetPath, at,
                                       sheetBytes(group.month, group.year, out.groupEntries[g][k]), false};
            at += placement.bytes.size();
            requests[p.request].placements.push_back(std::move(placement));
        }
    }
    return true;
}

}  // namespace

void PostPlacedJournalRegistrations(std::vector<JournalRegistrationRequest>& requests, const JournalPlacing& placing)
{
    const JournalErrorsHeld heldErrors;
    if (requests.empty())
        return;
    PostingTransaction own;
    PostingTransaction& transaction = placing.transaction ? *placing.transaction : own;
    PlacedRegistrations placedRows;
    if (!placeRegistrations(requests, placing.record ? &transaction : nullptr, placedRows))
        return;
    const std::vector<PlacedRow>& placed = placedRows.placed;
    std::vector<SheetGroup>& groups = placedRows.groups;
    const std::vector<std::vector<SheetEntry>>& groupEntries = placedRows.groupEntries;
    // A caller that writes its other areas between its records' flush and the rows has the months'
    // marks set first, so that they reach the disk with its records: a power cut that keeps its
    // later marks of work done and takes back the months' totals leaves the marks, by which the
    // totals are summed again.
    std::vector<std::unique_ptr<MonthTotalsPendingGuard>> marks(groups.size());
    if (placing.endsWithCaller && placing.record) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (!groups[g].placed)
                continue;
            ActiveAccountKeeper keeper;
            ActivateAccountNumber(groups[g].accountNumber);
            marks[g] = std::make_unique<MonthTotalsPendingGuard>(groups[g].month, groups[g].year, groups[g].sheetPath,
                                                                 groups[g].subject);
            if (!marks[g]->Begin())
                groups[g].placed = false;
        }
    }
    // The places reach the caller's record before any row is written.
    const bool recorded = !placing.record || placing.record(requests);
    if (recorded)
        for (std::size_t g = 0; g < groups.size(); ++g)
            groups[g].written =
                groups[g].placed && writeGroup(groups[g], groupEntries[g], transaction, marks[g].get());
    // Flushed, and the months' marks removed, while the sheets are still locked: by the caller's end
    // when it holds them all.
    // (In single-user mode no other station takes them.)
    const auto callers = [](const std::unique_ptr<HeldNamedLock>& lock) {
        return !MultiUserMode || !lock || !lock->held();
    };
    bool callerHolds = placing.endsWithCaller && placing.transaction;
    for (const SheetGroup& group : groups)
        callerHolds = callerHolds && callers(group.lock) && callers(group.totalsLock);
    const bool flushed = callerHolds || transaction.Finish();
    std::vector<bool> written(placed.size(), false);
    for (const SheetGroup& group : groups)
        for (std::size_t b : group.entries)
            written[b] = group.written && flushed;
    // The accounts not written, in the order of the registrations, as one at a time would list them.
    for (std::size_t p = 0; p < placed.size(); ++p) {
        if (written[p])
            continue;
        requests[placed[p].request].written = false;
        AddFailedAccount(placed[p].failedName);
    }
}

std::vector<PostingLockName> JournalPostingLockNames(const std::vector<JournalRegistrationRequest>& requests)
{
    ActiveAccountKeeper keeper;
    std::vector<PostingLockName> names;
    const auto add = [&](int accountNumber, int month, int year) {
        if (accountNumber <= 0)
            return;
        ActivateAccountNumber(accountNumber);
        const QString subject = PostingLockSubject(accountNumber);
        names.push_back({GetJournalSheetPath(month, year), subject});
        if (!ActiveAccountSingleSheet && month >= 1 && month <= 12)
            names.push_back({GetMonthlyTotalsPath(ActiveAccountNumber, year), subject});
    };
    for (const JournalRegistrationRequest& r : requests) {
        if (!isWorthWriting(r.code, r.annotation, r.amount))
            continue;
        // The account as the posting reads it, without the warning it gives for a text that is no number.
        const int accountNumber = r.accountNumber > 0 ? r.accountNumber : r.accountText.trimmed().left(3).trimmed().toInt();
        add(accountNumber, r.month, r.year);
        if (AutoUpdateReceiptsPaymentsAccount && r.collectionOrPayment && ReceiptsPaymentsAccount > 0)
            add(ReceiptsPaymentsAccount, r.month, r.year);
    }
    return names;
}

bool PlaceJournalRegistrations(std::vector<JournalRegistrationRequest>& requests, PostingTransaction& transaction,
                               bool* refused)
{
    if (requests.empty())
        return true;
    PlacedRegistrations placedRows;
    bool givenUp = false;
    const bool numbered = placeRegistrations(requests, &transaction, placedRows, &givenUp);
    if (refused)
        *refused = !numbered || givenUp;
    if (!numbered)
        return false;
    // Every row worth writing placed: a row with no place would be a registration left out.
    std::vector<bool> rowPlaced(placedRows.placed.size(), false);
    for (const SheetGroup& group : placedRows.groups)
        for (std::size_t b : group.entries)
            rowPlaced[b] = group.placed;
    bool whole = true;
    for (std::size_t p = 0; p < placedRows.placed.size(); ++p)
        whole = whole && rowPlaced[p];
    if (!whole)
        for (JournalRegistrationRequest& r : requests)
            r.placements.clear();
    return whole;
}

namespace {

// What the sheet holds at a row's place: the row; nothing yet, or the row cut short by a kill
// (free); other rows (taken).
RecordedPlace placeState(const JournalPlacement& p)
{
    if (p.otherFolder)
        return RecordedPlace::Unreadable;
    if (!FileExists(p.sheetPath))
        return p.offset == 0 ? RecordedPlace::Free : RecordedPlace::Taken;
    return ReadRecordedPlace(p.sheetPath, p.offset, p.bytes);
}

}  // namespace

bool JournalPlacementsWritten(const std::vector<JournalPlacement>& placements)
{
    for (const JournalPlacement& p : placements)
        if (placeState(p) != RecordedPlace::Written)
            return false;
    return true;
}

bool CompleteJournalPlacements(std::vector<JournalPlacement>& placements, PostingTransaction& transaction,
                               const std::function<bool()>& moved, bool endsWithCaller)
{
    const JournalErrorsHeld heldErrors;
    // The count first: no row goes out bearing a number the counter could hand out again.
    QByteArray rows;
    for (const JournalPlacement& p : placements)
        rows += p.bytes;
    if (!KeepJournalCounterPast(rows))
        return false;
    bool whole = true;
    // Sheet by sheet, each in the order of its places, under one take of its lock: its rows, then
    // its month summed again from it (its totals may have been taken back while its rows were not).
    std::vector<std::size_t> order(placements.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const JournalPlacement& x = placements[a];
        const JournalPlacement& y = placements[b];
        return std::tie(x.sheetPath, x.accountNumber, x.offset) < std::tie(y.sheetPath, y.accountNumber, y.offset);
    });
    // The sheets, each with the range of its rows in `order`.
    struct HeldSheet {
        std::size_t first = 0, end = 0;
        QString subject;
        std::unique_ptr<HeldNamedLock> sheet, totals;
        bool givenUp = false;
    };
    std::vector<HeldSheet> sheets;
    for (std::size_t first = 0; first < order.size();) {
        const JournalPlacement& p = placements[order[first]];
        std::size_t end = first;
        while (end < order.size() && placements[order[end]].sheetPath == p.sheetPath
               && placements[order[end]].accountNumber == p.accountNumber)
            ++end;
        HeldSheet held;
        held.first = first;
        held.end = end;
        held.subject = PostingLockSubject(p.accountNumber);
        sheets.push_back(std::move(held));
        first = end;
    }
    // Every sheet's lock and its month's totals' lock taken without asking before anything is
    // written: one held by another station lets go of every lock taken, and of what the transaction
    // holds (flushed), before the user is asked; then the taking starts again. A sheet given up is
    // left out, its rows left for the next opening.
    for (;;) {
        std::size_t busy = sheets.size();
        QString holder;
        for (std::size_t g = 0; g < sheets.size() && busy == sheets.size(); ++g) {
            HeldSheet& held = sheets[g];
            const JournalPlacement& p = placements[order[held.first]];
            if (held.givenUp || p.otherFolder)
                continue;
            ActiveAccountKeeper keeper;
            ActivateAccountNumber(p.accountNumber);
            held.sheet = std::make_unique<HeldNamedLock>();
            bool taken = held.sheet->TryTakeOrOwnHold(p.sheetPath);
            bool isBusy = !taken && !NamedLockUnavailable;
            if (taken)
                taken = tryTakeTotals(p.month, p.year, held.totals, isBusy);
            if (taken)
                continue;
            holder = LastNamedLockHolder;
            held.sheet.reset();
            if (isBusy)
                busy = g;
            else
                held.givenUp = true;
        }
        if (busy == sheets.size())
            break;
        for (HeldSheet& held : sheets) {
            held.totals.reset();
            held.sheet.reset();
        }
        // A posting that holds its locks asks nothing: the sheet is given up at once.
        if (BusyQuestionsAreWithheld()) {
            sheets[busy].givenUp = true;
            continue;
        }
        if (transaction.pending() && !transaction.Flush())
            return false;
        if (!AskYesNoAround(sheets[busy].subject + QStringLiteral(" risulta occupato dalla postazione N° "), holder,
                            QStringLiteral(". Riprovare")))
            sheets[busy].givenUp = true;
    }
    for (const HeldSheet& held : sheets) {
        const std::size_t first = held.first;
        const std::size_t end = held.end;
        const JournalPlacement& sheet = placements[order[first]];
        const QString sheetPath = sheet.sheetPath;
        const int accountNumber = sheet.accountNumber;
        const int month = sheet.month, year = sheet.year;
        const QString& subject = held.subject;
        // A sheet of another data folder is neither locked nor written: the posting is refused,
        // naming it.
        if (sheet.otherFolder) {
            AddFailedAccount(sheetPath);
            whole = false;
            continue;
        }
        if (held.givenUp) {
            whole = false;
            continue;
        }
        for (std::size_t k = first; k < end; ++k) {
            JournalPlacement& p = placements[order[k]];
            switch (placeState(p)) {
            case RecordedPlace::Written: break;
            case RecordedPlace::Free: {
                // The rows placed right after it on the sheet go with it in one write: two writes
                // past a sheet's end, the second kept and the first lost by a power cut, would
                // leave a gap that no row fills.
                QByteArray bytes = p.bytes;
                while (k + 1 < end && placements[order[k + 1]].offset == p.offset + bytes.size()) {
                    // Past the end of the sheet, which ends within this row's place: free as well.
                    ++k;
                    bytes += placements[order[k]].bytes;
                }
                whole = writeAtPlace(p.sheetPath, p.offset, bytes, transaction) && whole;
                break;
            }
            case RecordedPlace::Unreadable: whole = false; break;
            case RecordedPlace::Taken: {
                // Its place went to rows written after a power cut took this one back: it goes to
                // the end, recorded there before it is written.
                const qint64 sheetEndNow = sheetEnd(p.sheetPath);
                p.offset = sheetEndNow;
                if (sheetEndNow < 0 || !moved || !moved() || !transaction.Flush()
                    || !writeAtPlace(p.sheetPath, p.offset, p.bytes, transaction))
                    whole = false;
                break;
            }
            }
        }
        ActiveAccountKeeper keeper;
        ActivateAccountNumber(accountNumber);
        if (ActiveAccountSingleSheet || month < 1 || month > 12)
            continue;
        if (!RecomputeMonthFromSheet(month, year, sheetPath, subject, &transaction)) {
            whole = false;
            continue;
        }
        const QString mark = MonthlyTotalsPendingMarkPath(sheetPath);
        if (OwnFileExists(mark))
            transaction.RemoveAfterFlush(mark);
    }
    // Flushed, and the months' marks removed, before a lock taken here goes; a caller that ends the
    // transaction itself holding every one has it all flushed with the rest of its posting.
    bool callerHolds = endsWithCaller;
    for (const HeldSheet& held : sheets)
        callerHolds = callerHolds && (!MultiUserMode || ((!held.sheet || !held.sheet->held())
                                                         && (!held.totals || !held.totals->held())));
    return (callerHolds || transaction.Finish()) && whole;
}

// The locks a completion of these rows takes: each sheet and its month's totals (none for a sheet
// of another data folder, which is never written).
std::vector<PostingLockName> JournalPlacementLockNames(const std::vector<JournalPlacement>& placements)
{
    ActiveAccountKeeper keeper;
    std::vector<PostingLockName> names;
    for (const JournalPlacement& p : placements) {
        if (p.otherFolder || p.accountNumber <= 0)
            continue;
        ActivateAccountNumber(p.accountNumber);
        const QString subject = PostingLockSubject(p.accountNumber);
        names.push_back({p.sheetPath, subject});
        if (!ActiveAccountSingleSheet && p.month >= 1 && p.month <= 12)
            names.push_back({GetMonthlyTotalsPath(ActiveAccountNumber, p.year), subject});
    }
    return names;
}


bool RemoveJournalRegistration(int day, int month, int year, int accountNumber, const QString& code,
                               const QString& annotation, PostingTransaction* posting)
{
    const JournalErrorsHeld heldErrors;
    if (accountNumber <= 0 || IsBlank(code))
        return false;
    // The sheet as the posting chose it.
    HeldAccountSheet sheet;
    if (!sheet.Take(accountNumber, month, year, QString(), posting))
        return false;
    const QString& sheetPath = sheet.path;
    const QString subject = PostingLockSubject(accountNumber);
    MonthTotalsPendingGuard pending(month, year, sheetPath, subject);
    if (!pending.Begin())
        return false;

    LoadJournalSheet(sheetPath, true);
    const QString wantedCode = code.left(5);
    const QString wantedText = annotation.left(250);
    bool removed = false;
    for (auto row = JournalSheetRows.begin(); row != JournalSheetRows.end(); ++row) {
        if (row->day == day && row->code == wantedCode && ContainsUpperText(row->annotation, wantedText)) {
            const QString removedCode = row->code;
            const double removedAmount = row->amount;
            JournalSheetRows.erase(row);
            removed = SaveJournalSheet(sheetPath);
            // The month's totals follow the sheet.
            if (removed && pending.active())
                pending.Finish(AddToMonthlyTotals(month, year, removedCode, -removedAmount, subject));
            FreeJournalSheet();
            return removed;
        }
    }
    // Nothing removed: the totals still match the sheet.
    pending.Finish(true);
    FreeJournalSheet();
    return false;
}

namespace {

// The sheet's bytes; false when it cannot be read (a sheet not made yet is empty).
bool readSheet(const QString& sheetPath, QByteArray& bytes, const PostingTransaction* posting)
{
    bytes.clear();
    // A sheet this posting saved already (a second row of it taken out) is read as it will be, from
    // the save that waits for the posting's flush.
    const QString held = posting ? posting->heldContentOf(sheetPath) : QString();
    if (held.isEmpty() && !FileExists(sheetPath))
        return true;
    BinaryFile file;
    const bool opened = file.OpenRead(held.isEmpty() ? sheetPath : held);
    TakeIOResult();
    if (!opened)
        return false;
    try {
        const qint64 size = file.Size();
        bytes.resize(qsizetype(size));
        const qint64 got = file.ReadSomeAt(0, bytes.data(), size);
        bytes.truncate(qsizetype(std::max<qint64>(got, 0)));
        return got == size;
    } catch (const IoError&) {
        return false;
    }
}

// Where each whole registration (four lines) of the sheet's bytes begins, and the sheet's end.
std::vector<qint64> rowStarts(const QByteArray& bytes)
{
    std::vector<qint64> starts;
    qint64 at = 0;
    int line = 0;
    qint64 rowStart = 0;
    while (at < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', qsizetype(at));
        if (end < 0)
            break;
        at = end + 1;
        if (++line == 4) {
            starts.push_back(rowStart);
            rowStart = at;
            line = 0;
        }
    }
    starts.push_back(rowStart);
    return starts;
}

// The registration's code and amount, read from its four lines.
void codeAndAmountOf(const QByteArray& row, QString& code, double& amount)
{
    const QList<QByteArray> lines = row.split('\n');
    amount = lines.size() > 1 ? ParseJournalAmount(lines[1].trimmed()) : 0;
    const QByteArray last = lines.size() > 3 ? lines[3].trimmed() : QByteArray();
    const qsizetype bar = last.lastIndexOf('|');
    code = DecodeWindows1252(bar < 0 ? last : last.left(bar)).trimmed();
}

}  // namespace

JournalRowOutcome FindJournalRegistration(int day, int month, int year, int accountNumber, const QString& code,
                                          const QString& annotation, JournalPlacement& found,
                                          const std::vector<JournalPlacement>& taken, PostingTransaction* posting)
{
    if (accountNumber <= 0 || IsBlank(code) || annotation.isEmpty())
        return JournalRowOutcome::Missing;
    HeldAccountSheet sheet;
    if (!sheet.Take(accountNumber, month, year, QString(), posting))
        return JournalRowOutcome::Failed;
    const QString& sheetPath = sheet.path;
    QByteArray bytes;
    if (!readSheet(sheetPath, bytes, posting))
        return JournalRowOutcome::Failed;
    LoadJournalSheet(sheetPath, true);
    const QString wantedCode = code.left(5);
    const QString wantedText = annotation.left(250);
    const std::vector<qint64> starts = rowStarts(bytes);
    JournalRowOutcome outcome = JournalRowOutcome::Missing;
    for (std::size_t i = 0; i < JournalSheetRows.size() && i + 1 < starts.size(); ++i) {
        const RecJournalRow& row = JournalSheetRows[i];
        const bool alreadyTaken = std::any_of(taken.cbegin(), taken.cend(), [&](const JournalPlacement& t) {
            return t.sheetPath == sheetPath && t.offset == starts[i];
        });
        if (!alreadyTaken && row.day == day && row.code == wantedCode && ContainsUpperText(row.annotation, wantedText)) {
            found.accountNumber = accountNumber;
            found.month = month;
            found.year = year;
            found.sheetPath = sheetPath;
            found.offset = starts[i];
            found.bytes = bytes.mid(qsizetype(starts[i]), qsizetype(starts[i + 1] - starts[i]));
            outcome = JournalRowOutcome::Done;
            break;
        }
    }
    FreeJournalSheet();
    return outcome;
}

JournalRowOutcome RemovePlacedJournalRegistration(const JournalPlacement& placement, PostingTransaction& transaction,
                                                  JournalTotalsLater* later)
{
    const JournalErrorsHeld heldErrors;
    if (placement.accountNumber <= 0 || placement.bytes.isEmpty())
        return JournalRowOutcome::Missing;
    HeldAccountSheet sheet;
    if (!sheet.Take(placement.accountNumber, placement.month, placement.year, placement.sheetPath, &transaction))
        return JournalRowOutcome::Failed;
    const QString& sheetPath = sheet.path;
    const QString subject = PostingLockSubject(placement.accountNumber);
    // A second row of a sheet this posting took a row out of already joins that row's change.
    JournalTotalsLater::SheetChange* joined = later ? later->SheetChangeOf(sheetPath) : nullptr;
    const auto pending = joined ? joined->pending
                                : std::make_shared<MonthTotalsPendingGuard>(placement.month, placement.year,
                                                                            sheetPath, subject);
    // A mark left by a removal cut short has the month summed again here.
    if (!joined && !pending->Begin())
        return JournalRowOutcome::Failed;
    QByteArray bytes;
    if (!readSheet(sheetPath, bytes, &transaction))
        return JournalRowOutcome::Failed;
    const std::vector<qint64> starts = rowStarts(bytes);
    const auto rowAt = [&](std::size_t i) {
        return bytes.mid(qsizetype(starts[i]), qsizetype(starts[i + 1] - starts[i]));
    };
    std::size_t at = starts.size();
    for (std::size_t i = 0; i + 1 < starts.size() && at == starts.size(); ++i)
        if (starts[i] == placement.offset && rowAt(i) == placement.bytes)
            at = i;
    // Rows before it went meanwhile: its bytes, which hold its progressive number, elsewhere.
    for (std::size_t i = 0; i + 1 < starts.size() && at == starts.size(); ++i)
        if (rowAt(i) == placement.bytes)
            at = i;
    if (at == starts.size()) {
        if (!joined)
            pending->Finish(true, &transaction);
        return JournalRowOutcome::Missing;
    }
    QString code;
    double amount = 0;
    codeAndAmountOf(placement.bytes, code, amount);
    bytes.remove(qsizetype(starts[at]), qsizetype(starts[at + 1] - starts[at]));
    // The rest of the sheet stays byte for byte as it was: other postings find their rows by it. A
    // sheet left without rows is saved empty, as the others are saved: removed, it would go before
    // the posting's other saves reached the disk.
    if (!transaction.Save(sheetPath, bytes))
        return JournalRowOutcome::Failed;
    if (!pending->active())
        return JournalRowOutcome::Done;
    if (joined) {
        joined->amounts.emplace_back(code, -amount);
        return JournalRowOutcome::Done;
    }
    if (!later) {
        pending->Finish(AddManyToMonthlyTotals(placement.month, placement.year, {{code, -amount}}, subject, transaction),
                        &transaction);
        return JournalRowOutcome::Done;
    }
    const std::shared_ptr<JournalTotalsLater::SheetChange> change = later->AddSheetChange(sheetPath, pending);
    change->amounts.emplace_back(code, -amount);
    later->Add([placement, subject, change, &transaction] {
        HeldAccountSheet again;
        if (!again.Take(placement.accountNumber, placement.month, placement.year, placement.sheetPath, &transaction))
            return false;
        const bool added =
            AddManyToMonthlyTotals(placement.month, placement.year, change->amounts, subject, transaction);
        change->pending->Finish(added, &transaction);
        return added;
    });
    return JournalRowOutcome::Done;
}

bool ReadJournalSheetPlaces(const QString& sheetPath, std::vector<std::pair<qint64, QByteArray>>& rows)
{
    rows.clear();
    QByteArray bytes;
    if (!readSheet(sheetPath, bytes, nullptr))
        return false;
    const std::vector<qint64> starts = rowStarts(bytes);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i)
        rows.emplace_back(starts[i], bytes.mid(qsizetype(starts[i]), qsizetype(starts[i + 1] - starts[i])));
    return true;
}

JournalRowOutcome RemovePlacedJournalRows(const std::vector<JournalPlacement>& rows, PostingTransaction& transaction)
{
    const JournalErrorsHeld heldErrors;
    if (rows.empty())
        return JournalRowOutcome::Missing;
    const JournalPlacement& first = rows.front();
    if (first.otherFolder || first.accountNumber <= 0)
        return JournalRowOutcome::Failed;
    HeldAccountSheet sheet;
    if (!sheet.Take(first.accountNumber, first.month, first.year, first.sheetPath, &transaction))
        return JournalRowOutcome::Failed;
    QByteArray bytes;
    if (!readSheet(sheet.path, bytes, &transaction))
        return JournalRowOutcome::Failed;
    // Each at a row's start, with its bytes: a sheet that went on without them holds them elsewhere
    // if at all, and is left alone.
    const std::vector<qint64> starts = rowStarts(bytes);
    std::vector<const JournalPlacement*> found;
    for (const JournalPlacement& p : rows) {
        const bool atStart = std::binary_search(starts.begin(), starts.end() - 1, p.offset);
        if (!atStart || p.sheetPath != first.sheetPath || bytes.mid(qsizetype(p.offset), p.bytes.size()) != p.bytes)
            break;
        found.push_back(&p);
    }
    const bool whole = found.size() == rows.size();
    if (whole) {
        std::sort(found.begin(), found.end(),
                  [](const JournalPlacement* a, const JournalPlacement* b) { return a->offset > b->offset; });
        for (std::size_t i = 0; i < found.size(); ++i)
            if (i + 1 < found.size() && found[i + 1]->offset + found[i + 1]->bytes.size() > found[i]->offset)
                return JournalRowOutcome::Failed;  // two places that overlap name no rows of a sheet
        for (const JournalPlacement* p : found)
            bytes.remove(qsizetype(p->offset), p->bytes.size());
        // The rest of the sheet stays byte for byte as it was; a sheet left without rows is saved
        // empty, as the others are.
        if (!transaction.Save(sheet.path, bytes))
            return JournalRowOutcome::Failed;
    }
    if (!ActiveAccountSingleSheet && first.month >= 1 && first.month <= 12) {
        if (!RecomputeMonthFromSheet(first.month, first.year, sheet.path, PostingLockSubject(first.accountNumber),
                                     &transaction))
            return JournalRowOutcome::Failed;
        const QString mark = MonthlyTotalsPendingMarkPath(sheet.path);
        if (OwnFileExists(mark))
            transaction.RemoveAfterFlush(mark);
    }
    return whole ? JournalRowOutcome::Done : JournalRowOutcome::Missing;
}

bool SumJournalMonthAgain(const JournalPlacement& placement, PostingTransaction& transaction, JournalTotalsLater* later)
{
    const JournalErrorsHeld heldErrors;
    if (placement.accountNumber <= 0 || placement.month < 1 || placement.month > 12)
        return true;
    const auto sum = [placement, &transaction] {
        HeldAccountSheet sheet;
        if (!sheet.Take(placement.accountNumber, placement.month, placement.year, placement.sheetPath, &transaction))
            return false;
        if (ActiveAccountSingleSheet)
            return true;
        return RecomputeMonthFromSheet(placement.month, placement.year, sheet.path,
                                       PostingLockSubject(placement.accountNumber), &transaction);
    };
    if (later) {
        later->Add(sum);
        return true;
    }
    return sum();
}

}  // namespace zel
