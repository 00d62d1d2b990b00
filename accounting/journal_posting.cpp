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

// Before a sheet with totals changes, under the sheet's lock: a mark left by a change that a kill cut
// short has the month summed again from the sheet, then the mark is made for this change. The mark
// is an empty file: it only has to exist.
void RepairInterruptedSheetChange(int month, int year, const QString& sheetPath, const QString& lockSubject)
{
    if (FileExists(MonthlyTotalsPendingMarkPath(sheetPath)))
        RecomputeMonthFromSheet(month, year, sheetPath, lockSubject);
}

bool MarkSheetChange(const QString& sheetPath)
{
    QFile file(MonthlyTotalsPendingMarkPath(sheetPath));
    return file.open(QIODevice::WriteOnly);
}

void AddFailedAccount(const QString& accountText)
{
    FailedJournalAccounts += QStringLiteral(" \"") + accountText + QLatin1Char('"');
}

}  // namespace

bool AppendJournalRegistration(int day, int month, int year, int accountNumber, int progressive, const QString& code,
                               const QString& annotation, double amount)
{
    if (accountNumber <= 0)
        return false;
    if (IsBlank(code + annotation) && IsZero(amount))
        return false;
    ActiveAccountKeeper keeper;
    ActivateAccountNumber(accountNumber);
    const QString sheetPath = GetJournalSheetPath(month, year);
    const QString subject = PostingLockSubject(accountNumber);
    HeldNamedLock lock;
    if (!lock.TakeWithPrompt(sheetPath, subject))
        return false;
    // The mark says that the sheet may hold a row its totals lack: a kill came between the two
    // writes, and the month is summed again from the sheet before anything else.
    const bool withTotals = !ActiveAccountSingleSheet && month >= 1 && month <= 12;
    const QString mark = MonthlyTotalsPendingMarkPath(sheetPath);
    if (withTotals) {
        RepairInterruptedSheetChange(month, year, sheetPath, subject);
        if (!MarkSheetChange(sheetPath))
            return false;
    }
    TextFile file;
    const bool opened = file.OpenAppendOrCreate(FindExistingPath(sheetPath));
    TakeIOResult();
    if (!opened)
        return false;
    file.WriteLine(QString::number(MakeDateKey35(day, month, year)));
    file.WriteLine(FormatJournalAmount(amount));
    file.WriteLine(RemoveControlCharsTrim(annotation));
    file.WriteLine(RemoveControlCharsTrim(AppendPipeField(code) + QString::number(progressive)));
    const bool written = file.Close();
    TakeIOResult();
    if (!written)
        return false;
    if (withTotals && AddToMonthlyTotals(month, year, code, amount, subject))
        DeleteFileIfExists(mark);
    return true;
}

QString MonthlyTotalsPendingMarkPath(const QString& sheetPath)
{
    return sheetPath + QStringLiteral(".sld");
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
    if (!FileExists(mark))
        return;
    const QString subject = PostingLockSubject(accountNumber);
    HeldNamedLock lock;
    if (lock.TakeWithPrompt(sheetPath, subject) && FileExists(mark)
        && RecomputeMonthFromSheet(month, year, sheetPath, subject))
        DeleteFileIfExists(mark);
}

int CountJournalRegistrations(int day, int month, int year, const QString& accountText, const QString& code,
                              const QString& annotation)
{
    const int accountNumber = ParseIntegerOrZero(accountText.trimmed().left(3).trimmed());
    if (accountNumber <= 0)
        return 0;
    ActiveAccountKeeper keeper;
    ActivateAccountNumber(accountNumber);
    LoadJournalSheet(GetJournalSheetPath(month, year), true);
    const QString wantedCode = code.left(5);
    const QString wantedText = RemoveControlCharsTrim(annotation).left(250);
    const auto count = std::count_if(JournalSheetRows.begin(), JournalSheetRows.end(), [&](const RecJournalRow& row) {
        return row.day == day && row.code == wantedCode && ContainsUpperText(row.annotation, wantedText);
    });
    FreeJournalSheet();
    return int(count);
}

void PostJournalRegistration(int day, int month, int year, int accountNumber, const QString& code,
                             const QString& annotation, const QString& accountText, double amount,
                             bool collectionOrPayment, bool income, bool omitNote, bool warnZero, QString& note)
{
    note.clear();
    if (collectionOrPayment && warnZero && IsZero(amount))
        ShowInfoAround(QStringLiteral("Attenzione. Reg. con importo = 0 su\""), accountText, QStringLiteral("\""));

    QString account = accountText;
    if (accountNumber <= 0) {
        const QString trimmed = accountText.trimmed();
        accountNumber = ParseIntegerOrWarn(trimmed.left(3).trimmed());
        // The name keeps the blank after the number.
        account = trimmed.mid(2);
        if (account.isEmpty())
            account = GetAccountNameByNumber(QString::number(accountNumber));
    }

    // Taken before the append: a registration that cannot be written still uses its number.
    const int progressive = TakeNextProgressiveNumber(true);
    if (!AppendJournalRegistration(day, month, year, accountNumber, progressive, code, annotation, amount))
        AddFailedAccount(account);

    if (!AutoUpdateReceiptsPaymentsAccount || !collectionOrPayment)
        return;
    WarnMissingCashVatAccounts();
    QString mirrorCode = (income ? ReceiptsMovementCode : PaymentsMovementCode).left(5).trimmed().toUpper();
    if (mirrorCode.isEmpty())
        mirrorCode = code;
    else if (mirrorCode == QLatin1String("CONTO"))
        mirrorCode = QLatin1Char(income ? 'E' : 'U') + QStringLiteral("%1").arg(accountNumber, 4, 10, QLatin1Char('0'));
    if (!omitNote)
        note = QLatin1Char(' ') + QLatin1String(income ? "su" : "da") + QLatin1Char(' ') + account;
    if (ReceiptsPaymentsAccount > 0
        && !AppendJournalRegistration(day, month, year, ReceiptsPaymentsAccount, progressive, mirrorCode,
                                      annotation + note, amount))
        AddFailedAccount(GetAccountNameByNumber(QString::number(ReceiptsPaymentsAccount)));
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
    if (!lock.TakeArchive(sheetPath, QStringLiteral("Prima Nota Contabile")))
        return false;
    if (!ActiveAccountSingleSheet && month >= 1 && month <= 12)
        RepairInterruptedSheetChange(month, year, sheetPath, PostingLockSubject(accountNumber));

    LoadJournalSheet(sheetPath, true);
    const QString wantedCode = code.left(5);
    const QString wantedText = annotation.left(250);
    bool removed = false;
    for (auto row = JournalSheetRows.begin(); row != JournalSheetRows.end(); ++row) {
        if (row->day == day && row->code == wantedCode && ContainsUpperText(row->annotation, wantedText)) {
            const QString removedCode = row->code;
            const double removedAmount = row->amount;
            JournalSheetRows.erase(row);
            const bool withTotals = !ActiveAccountSingleSheet && month >= 1 && month <= 12;
            const QString subject = PostingLockSubject(accountNumber);
            if (withTotals && !MarkSheetChange(sheetPath))
                break;
            removed = SaveJournalSheet(sheetPath);
            // The month's totals follow the sheet.
            if (removed && withTotals
                && AddToMonthlyTotals(month, year, removedCode, -removedAmount, subject))
                DeleteFileIfExists(MonthlyTotalsPendingMarkPath(sheetPath));
            break;
        }
    }
    FreeJournalSheet();
    return removed;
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
