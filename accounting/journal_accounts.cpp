#include "accounting/journal_accounts.h"

#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/accounting_hooks.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <QComboBox>

#include <optional>
#include <vector>

namespace zel {

QString ChosenMovementCodeDescription;

namespace {

constexpr int kDefaultProgressive = 1000;

struct AccountEntry {
    QString codeLine;
    QString name;
};

int activeAccount = 0;
std::optional<int> savedActiveAccount;

StateResetRegistration resetJournalState([] {
    activeAccount = 0;
    savedActiveAccount.reset();
    ChosenMovementCodeDescription.clear();
});

// Conti.Dat pair by pair, in file order; empty when it cannot be read.
std::vector<AccountEntry> ReadAccountList()
{
    std::vector<AccountEntry> accounts;
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(GetAccountListPath()));
    TakeIOResult();
    if (!opened)
        return accounts;
    while (!file.AtEnd()) {
        AccountEntry entry;
        entry.codeLine = file.ReadLine();
        entry.name = file.ReadLine().trimmed();
        accounts.push_back(entry);
    }
    file.Close();
    TakeIOResult();
    return accounts;
}

bool IsActiveAccount(const AccountEntry& entry)
{
    return !entry.name.isEmpty() && !(entry.codeLine.size() >= 2 && entry.codeLine[1].toUpper() == QLatin1Char('N'));
}

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString GetAccountListPath()
{
    return BuildFilePath(JournalFolder, QStringLiteral("Conti.Dat"));
}

void FillAccountComboBox(QComboBox* combo, bool withNumber)
{
    if (!combo)
        return;
    combo->clear();
    const std::vector<AccountEntry> accounts = ReadAccountList();
    for (int i = 0; i < static_cast<int>(accounts.size()); ++i) {
        if (!IsActiveAccount(accounts[i]))
            continue;
        combo->addItem(withNumber ? TwoDigits(i + 1) + QStringLiteral("  ") + accounts[i].name : accounts[i].name);
    }
}

void CopyComboBoxItems(QComboBox* target, const QComboBox* source)
{
    target->clear();
    for (int i = 0; i < source->count(); ++i)
        target->addItem(source->itemText(i));
}

QString ExtractAccountPrefix(const QString& entry)
{
    return entry.left(3).trimmed();
}

bool SelectComboItemByAccountPrefix(const QString& prefix, QComboBox* combo)
{
    if (!prefix.trimmed().isEmpty()) {
        for (int i = 0; i < combo->count(); ++i) {
            if (ExtractAccountPrefix(combo->itemText(i)) == prefix) {
                combo->setCurrentIndex(i);
                return true;
            }
        }
    }
    combo->setCurrentIndex(-1);
    return false;
}

bool TrySelectComboBoxItem(const QString& text, QComboBox* combo)
{
    const int found = combo->findText(text, Qt::MatchFixedString);
    combo->setCurrentIndex(found);
    return found >= 0;
}

QString GetAccountNameByNumber(const QString& number)
{
    bool ok = false;
    const int n = number.trimmed().toInt(&ok);
    const std::vector<AccountEntry> accounts = ReadAccountList();
    if (!ok || n < 1 || n > static_cast<int>(accounts.size()))
        return {};
    return accounts[n - 1].name;
}

QString FindAccountCodeByName(const QString& name)
{
    for (const AccountEntry& entry : ReadAccountList())
        if (entry.name == name)
            return entry.codeLine;
    return {};
}

QString ExtractAccountNumber(const QString& codeLine)
{
    return codeLine.trimmed().right(2).trimmed();
}

QChar GetAccountTypeByNumber(int number)
{
    const std::vector<AccountEntry> accounts = ReadAccountList();
    if (number < 1 || number >= 100 || number > static_cast<int>(accounts.size()))
        return QLatin1Char('C');
    const QString line = accounts[number - 1].codeLine.toUpper();
    const QChar letter = line.isEmpty() ? QLatin1Char('C') : line[0];
    return QStringLiteral("CSBNPR").contains(letter) ? letter : QLatin1Char('C');
}

void ActivateAccountFromText(const QString& entry)
{
    bool ok = false;
    const int n = ExtractAccountPrefix(entry).toInt(&ok);
    if (ok && n > 0)
        activeAccount = n % 100;
}

void ActivateAccountByName(const QString& name)
{
    const QString code = FindAccountCodeByName(name);
    bool ok = false;
    const int n = ExtractAccountNumber(code).toInt(&ok);
    if (!code.isEmpty() && ok && n > 0)
        activeAccount = n;
}

int ActiveAccountNumber()
{
    return activeAccount;
}

QString GetMovementCodeFilePath(int account)
{
    const QChar type = GetAccountTypeByNumber(account);
    QString name;
    if (type == QLatin1Char('C') || type == QLatin1Char('S'))
        name = QStringLiteral("CodCassa.cmv");
    else if (type == QLatin1Char('B') || type == QLatin1Char('N'))
        name = QStringLiteral("CodBanca.cmv");
    else
        name = QStringLiteral("Conto_") + TwoDigits(account) + QStringLiteral(".cmv");
    return BuildFilePath(JournalFolder, name);
}

QString NormalizeMovementCode(const QString& code, bool pad)
{
    QString result = code.trimmed().toUpper();
    if (result.startsWith(QLatin1Char('+')))
        result[0] = QLatin1Char('E');
    else if (result.startsWith(QLatin1Char('-')))
        result[0] = QLatin1Char('U');
    if (pad && (result.size() == 2 || result.size() == 3))
        result.insert(1, QString(5 - result.size(), QLatin1Char('0')));
    return result;
}

QString GetMovementCodeDescription(const QString& code)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty() || activeAccount < 1)
        return {};
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(GetMovementCodeFilePath(activeAccount)));
    TakeIOResult();
    if (!opened)
        return {};
    QString description;
    while (!file.AtEnd()) {
        const QString line = file.ReadLine().left(5).trimmed();
        const QString text = file.ReadLine().left(250);
        if (line == wanted) {
            description = text;
            break;
        }
    }
    file.Close();
    TakeIOResult();
    return description;
}

QString ChooseMovementCode()
{
    // pending: the code picker of the journal; nothing is chosen yet.
    ChosenMovementCodeDescription.clear();
    return {};
}

QString BuildDocumentPostingDefaults()
{
    QString text;
    for (const char* account : {"04", "05", "06"})
        text += AppendPipeField(QStringLiteral("S")) + AppendPipeField(QStringLiteral("EIF01"))
                + AppendPipeField(QString::fromLatin1(account));
    return text;
}

void LoadNumProgrPNota(bool flag)
{
    if (!flag && !MultiUserMode)
        return;
    NextJournalProgressive = kDefaultProgressive;
    NextStatementProgressive = kDefaultProgressive;
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(BuildFilePath(ArchiveRootFolder, QStringLiteral("NumPrgPN.dat"))));
    TakeIOResult();
    if (!opened)
        return;
    bool ok1 = false, ok2 = false;
    const int journal = file.ReadLine().trimmed().toInt(&ok1);
    const int statement = file.ReadLine().trimmed().toInt(&ok2);
    file.Close();
    TakeIOResult();
    if (ok1)
        NextJournalProgressive = journal;
    if (ok2)
        NextStatementProgressive = statement == 0 ? NextJournalProgressive : statement;
}

void SaveNumProgrPNota(bool flag)
{
    if (!flag && !MultiUserMode)
        return;
    TextFile file;
    if (file.OpenRewrite(BuildFilePath(ArchiveRootFolder, QStringLiteral("NumPrgPN.dat")))) {
        file.WriteLine(QString::number(NextJournalProgressive));
        file.WriteLine(QString::number(NextStatementProgressive));
        file.Close();
    }
    if (TakeIOResult() != 0)
        TraceDebugEvent(QStringLiteral("SaveNumProgrPNota"), 0);
}

void SaveActiveAccount()
{
    savedActiveAccount = activeAccount;
}

void RestoreActiveAccount()
{
    if (savedActiveAccount)
        activeAccount = *savedActiveAccount;
    savedActiveAccount.reset();
}

void WarnMissingCashVatAccounts()
{
    if (AutoUpdateReceiptsPaymentsAccount) {
        if (ReceiptsPaymentsAccount <= 0)
            ShowWarning(QStringLiteral("Conto \"Incassi / Pagamenti\" non definito"));
        else if (ReceiptsMovementCode.trimmed().isEmpty() || PaymentsMovementCode.trimmed().isEmpty())
            ShowWarning(QStringLiteral("Codici movimenti \"Incassi / Pagamenti\" non definiti"));
    }
    if (CashAccountingVat) {
        if (VatAccount <= 0)
            ShowWarning(QStringLiteral("Conto \"IVA per cassa\" non definito"));
        else if (PurchaseVatMovementCode.trimmed().isEmpty() || SalesVatMovementCode.trimmed().isEmpty())
            ShowWarning(QStringLiteral("Codici movimenti \"IVA per cassa\" non definiti"));
    }
}

void InstallAccountingServices()
{
    AccountingServiceHooks& hooks = AccountingServices();
    hooks.LoadNumProgrPNota = LoadNumProgrPNota;
    hooks.SaveNumProgrPNota = SaveNumProgrPNota;
}

}  // namespace zel
