#include "accounting/journal_posting.h"

#include "accounting/held_named_lock.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_sheets.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/kill_safe_saves.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/resource_register.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <QFile>

#include <algorithm>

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

QString PostingLockSubject(int accountNumber)
{
    return QStringLiteral("Il conto ") + TwoDigitNumber(accountNumber) + QStringLiteral(" di Prima Nota");
}

// Adds the amount to the month's income or expense total of the active account, under the totals
// file's own lock: the file is shared by the twelve month sheets, each locked on its own.
bool AddToMonthlyTotals(int month, int year, const QString& code, double amount, const QString& lockSubject)
{
    if (month < 1 || month > 12)
        return false;
    HeldNamedLock lock;
    const QString totalsPath = GetMonthlyTotalsPath(ActiveAccountNumber, year);
    if (!lock.TakeWithPrompt(totalsPath, lockSubject)) {
        ShowError(kTotalsError);
        return false;
    }
    LoadMonthlyTotals(ActiveAccountNumber, year);
    if (IsIncomeMovementCode(code))
        MonthlyIncomeTotals[month] += amount;
    else
        MonthlyExpenseTotals[month] += amount;
    return SaveMonthlyTotals(ActiveAccountNumber, year);
}

// Adds several registrations' amounts to the month's totals in one read and write of the file.
bool AddManyToMonthlyTotals(int month, int year, const std::vector<std::pair<QString, double>>& amounts,
                            const QString& lockSubject)
{
    if (month < 1 || month > 12)
        return false;
    HeldNamedLock lock;
    const QString totalsPath = GetMonthlyTotalsPath(ActiveAccountNumber, year);
    if (!lock.TakeWithPrompt(totalsPath, lockSubject)) {
        ShowError(kTotalsError);
        return false;
    }
    std::vector<double> incomes, expenses;
    for (const auto& [code, amount] : amounts)
        (IsIncomeMovementCode(code) ? incomes : expenses).push_back(amount);
    // The two lines of the month changed where they stand; a file laid out otherwise is saved whole.
    switch (AddToMonthTotalsInPlace(ActiveAccountNumber, year, month, incomes, expenses)) {
    case MonthTotalsUpdate::Updated: return true;
    case MonthTotalsUpdate::Failed: ShowError(kTotalsError); return false;
    case MonthTotalsUpdate::NotInLayout: break;
    }
    LoadMonthlyTotals(ActiveAccountNumber, year);
    for (double amount : incomes)
        MonthlyIncomeTotals[month] += amount;
    for (double amount : expenses)
        MonthlyExpenseTotals[month] += amount;
    return SaveMonthlyTotals(ActiveAccountNumber, year);
}

// A sheet's month in its totals from the rows of the sheet, whose lock the caller holds.
bool RecomputeMonthFromSheet(int month, int year, const QString& sheetPath, const QString& lockSubject)
{
    HeldNamedLock lock;
    if (!lock.TakeWithPrompt(GetMonthlyTotalsPath(ActiveAccountNumber, year), lockSubject)) {
        ShowError(kTotalsError);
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
    return SaveMonthlyTotals(ActiveAccountNumber, year);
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

namespace {

struct SheetEntry {
    int day = 0;
    int progressive = 0;
    QString code;
    QString annotation;
    double amount = 0;
};

// Appends the entries of one month (or of the single sheet) of the account under one take of the
// sheet's lock, in one write, and adds them to the month's totals in one more. True when written.
bool AppendToSheet(int month, int year, int accountNumber, const std::vector<SheetEntry>& entries)
{
    if (accountNumber <= 0 || entries.empty())
        return false;
    ActiveAccountKeeper keeper;
    ActivateAccountNumber(accountNumber);
    const QString sheetPath = GetJournalSheetPath(month, year);
    const QString subject = PostingLockSubject(accountNumber);
    // The user's own open sheet does not stop the posting: its window keeps it when it saves.
    HeldNamedLock lock;
    if (!lock.TakeWithPromptOrOwnHold(sheetPath, subject))
        return false;
    MonthTotalsPendingGuard pending(month, year, sheetPath, subject);
    if (!pending.Begin())
        return false;
    TextFile file;
    // The open finds a sheet whose name differs in case.
    const bool opened = file.OpenAppendOrCreate(sheetPath);
    TakeIOResult();
    if (!opened)
        return false;
    std::vector<std::pair<QString, double>> amounts;
    for (const SheetEntry& e : entries) {
        file.WriteLine(QString::number(MakeDateKey35(e.day, month, year)));
        file.WriteLine(FormatJournalAmount(e.amount));
        file.WriteLine(RemoveControlCharsTrim(e.annotation));
        file.WriteLine(RemoveControlCharsTrim(AppendPipeField(e.code) + QString::number(e.progressive)));
        amounts.emplace_back(e.code, e.amount);
    }
    const bool written = file.Close();
    TakeIOResult();
    if (!written)
        return false;
    if (pending.active()) {
        // While the mark stands the totals are summed again from the sheet: they need not wait for
        // the disk, only be whole after a kill.
        const KillSafeSaves killSafe;
        pending.Finish(AddManyToMonthlyTotals(month, year, amounts, subject));
    }
    return true;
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

void MonthTotalsPendingGuard::Finish(bool totalsSaved)
{
    if (active_ && totalsSaved && earlierSummed_)
        RemoveFile(MonthlyTotalsPendingMarkPath(sheetPath_));
}

void RepairInterruptedJournalTotals(int month, int year, const QString& accountText)
{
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
    HeldNamedLock lock;
    if (lock.TakeWithPrompt(sheetPath, subject) && OwnFileExists(mark)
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

void PostJournalRegistrations(std::vector<JournalRegistrationRequest>& requests)
{
    if (requests.empty())
        return;
    // What each registration writes where: its own row and, for a collection or payment, the
    // mirror on the collections/payments account.
    struct Placed {
        std::size_t request;
        int accountNumber;
        QString failedName;
        SheetEntry entry;
        int month, year;
    };
    std::vector<Placed> placed;
    // Taken before the appends: a registration that cannot be written still uses its number.
    const int first = TakeNextProgressiveNumbers(true, int(requests.size()));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        JournalRegistrationRequest& r = requests[i];
        r.note.clear();
        r.written = true;
        if (r.collectionOrPayment && r.warnZero && IsZero(r.amount))
            ShowInfoAround(QStringLiteral("Attenzione. Reg. con importo = 0 su\""), r.accountText, QStringLiteral("\""));
        QString account;
        const int accountNumber = requestAccount(r, account);
        const int progressive = first > 0 ? first + int(i) : 0;
        placed.push_back({i, accountNumber, account, SheetEntry{r.day, progressive, r.code, r.annotation, r.amount},
                          r.month, r.year});

        if (!AutoUpdateReceiptsPaymentsAccount || !r.collectionOrPayment)
            continue;
        WarnMissingCashVatAccounts();
        QString mirrorCode;
        mirrorTexts(r, accountNumber, account, mirrorCode, r.note);
        if (ReceiptsPaymentsAccount > 0)
            WarnMirrorAccountKind(accountNumber);
        if (ReceiptsPaymentsAccount > 0)
            placed.push_back({i, ReceiptsPaymentsAccount,
                              GetAccountNameByNumber(QString::number(ReceiptsPaymentsAccount)),
                              SheetEntry{r.day, progressive, mirrorCode, r.annotation + r.note, r.amount}, r.month,
                              r.year});
    }
    // One take of each sheet's lock and one write of its rows, in the order the sheets are first met.
    std::vector<bool> grouped(placed.size(), false);
    std::vector<bool> written(placed.size(), false);
    for (std::size_t a = 0; a < placed.size(); ++a) {
        if (grouped[a])
            continue;
        std::vector<std::size_t> group;
        for (std::size_t b = a; b < placed.size(); ++b) {
            if (grouped[b] || placed[b].accountNumber != placed[a].accountNumber || placed[b].month != placed[a].month
                || placed[b].year != placed[a].year)
                continue;
            grouped[b] = true;
            if (isWorthWriting(placed[b].entry.code, placed[b].entry.annotation, placed[b].entry.amount))
                group.push_back(b);
        }
        std::vector<SheetEntry> entries;
        for (std::size_t b : group)
            entries.push_back(placed[b].entry);
        const bool ok = !group.empty() && AppendToSheet(placed[a].month, placed[a].year, placed[a].accountNumber, entries);
        for (std::size_t b : group)
            written[b] = ok;
    }
    // The accounts not written, in the order of the registrations, as one at a time would list them.
    for (std::size_t p = 0; p < placed.size(); ++p) {
        if (written[p])
            continue;
        requests[placed[p].request].written = false;
        AddFailedAccount(placed[p].failedName);
    }
}

bool RemoveJournalRegistration(int day, int month, int year, int accountNumber, const QString& code,
                               const QString& annotation)
{
    if (accountNumber <= 0 || IsBlank(code))
        return false;
    ActiveAccountKeeper keeper;
    // The sheet as the posting chose it: the single sheet for the types N, R and S.
    ActivateAccountNumber(accountNumber);
    ActiveAccountName.clear();
    const QString sheetPath = GetJournalSheetPath(month, year);
    HeldNamedLock lock;
    if (!lock.TakeArchiveOrOwnHold(sheetPath, QStringLiteral("Prima Nota Contabile")))
        return false;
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

void RecomputeMonthlyTotals(const QString& numberText, int year)
{
    ActiveAccountNumber = numberText;
    if (ActiveAccountSingleSheet)
        return;
    HeldNamedLock lock;
    if (!lock.TakeWithPrompt(GetMonthlyTotalsPath(numberText, year),
                             QStringLiteral("Il conto ") + numberText + QStringLiteral(" di Prima Nota"))) {
        ShowError(kTotalsError);
        return;
    }
    MonthlyIncomeTotals.fill(0);
    MonthlyExpenseTotals.fill(0);
    for (int month = 1; month <= 12; ++month) {
        LoadJournalSheet(GetJournalSheetPath(month, year), true);
        for (const RecJournalRow& row : JournalSheetRows) {
            if (IsIncomeMovementCode(row.code))
                MonthlyIncomeTotals[month] += row.amount;
            else
                MonthlyExpenseTotals[month] += row.amount;
        }
    }
    SaveMonthlyTotals(numberText, year);
    FreeJournalSheet();
}

void WarnMissingCashVatAccounts()
{
    if (AutoUpdateReceiptsPaymentsAccount) {
        if (ReceiptsPaymentsAccount <= 0)
            ShowWarning(QStringLiteral("Conto \"Incassi / Pagamenti\" non definito"));
        else if (IsBlank(ReceiptsMovementCode) || IsBlank(PaymentsMovementCode))
            ShowWarning(QStringLiteral("Codici movimenti \"Incassi / Pagamenti\" non definiti"));
    }
    if (CashAccountingVat) {
        if (VatAccount <= 0)
            ShowWarning(QStringLiteral("Conto \"IVA per cassa\" non definito"));
        else if (IsBlank(PurchaseVatMovementCode) || IsBlank(SalesVatMovementCode))
            ShowWarning(QStringLiteral("Codici movimenti \"IVA per cassa\" non definiti"));
    }
}

QString BuildDocumentPostingDefaults()
{
    QString text;
    for (const char* account : {"04", "05", "06"})
        text += AppendPipeField(QStringLiteral("S")) + AppendPipeField(QStringLiteral("EIF01"))
                + AppendPipeField(QString::fromLatin1(account));
    return text;
}

void EnsureDocumentPostingDefaults()
{
    const auto blank = [](const QString& text) { return IsBlank(RemoveAllOfChar(text, u'|')); };
    if (!blank(DocumentPostingDefaults))
        return;
    DocumentPostingDefaults = blank(SavedDocumentPostingDefaults) ? BuildDocumentPostingDefaults()
                                                                  : SavedDocumentPostingDefaults;
}

}  // namespace zel
