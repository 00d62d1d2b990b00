/*
 * Reads and rewrites the account list Conti.Dat, keeps the active journal account, derives the
 * journal's file paths from it and fills combo boxes with accounts. Lookups by number or name go
 * through ReadAccountList, which rereads the file each time but decodes it only when its bytes
 * have changed. A lookup by number takes the account's position in the file, counted from 1, while
 * the active account number is cut from the end of the code line; SaveAccountList writes the
 * position there, which keeps the two in step. The movement code and journal sheet paths depend on
 * the active account, so it must be set before they are asked for.
 */
#include "accounting/journal_accounts.h"

#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QComboBox>
#include <QFile>

#include <cmath>
#include <vector>


namespace zel {

namespace {

JournalActiveState journalActiveState;

}  // namespace

// The public names are references into the one state object. A reset assigns a fresh value to that
// object in place, so the references stay valid.
bool& ActiveAccountSingleSheet = journalActiveState.ActiveAccountSingleSheet;
int& ActiveJournalMonth = journalActiveState.ActiveJournalMonth;
int& ActiveJournalYear = journalActiveState.ActiveJournalYear;

namespace {

StateResetRegistration resetJournalActiveState([] { journalActiveState = JournalActiveState(); });

struct AccountEntry {
    QString codeLine;
    QString name;
};

// Conti.Dat pair by pair, in file order, as last read: kept while the file holds the same bytes, so
// that posting registration after registration does not decode it again for each account made
// active. Another station may change the file at any moment, within the same tick of its change
// times too (whole seconds on many shared folders): so the file is read each time and only its
// bytes tell whether the pairs kept are still the file's.
struct AccountListCache {
    QString path;
    QByteArray bytes;
    std::vector<AccountEntry> accounts;
};

AccountListCache accountListCache;
StateResetRegistration resetAccountListCache([] { accountListCache = AccountListCache(); });

// The lines of the file as TextFile reads them: CR LF or LF ends, a last line without an end.
std::vector<AccountEntry> DecodeAccountList(const QByteArray& bytes)
{
    std::vector<AccountEntry> accounts;
    qsizetype at = 0;
    auto nextLine = [&bytes, &at] {
        qsizetype lf = bytes.indexOf('\n', at);
        const qsizetype stop = lf < 0 ? bytes.size() : lf;
        // For "CS001\r\n" the LF is at 6 and the CR at 5, so the line is the first five characters
        // and reading goes on at 7. The check against the start keeps an empty line from looking
        // at the byte before it.
        qsizetype end = stop;
        if (end > at && bytes[end - 1] == '\r')
            --end;
        const QString line = DecodeWindows1252(bytes.mid(at, end - at));
        at = lf < 0 ? bytes.size() : lf + 1;
        return line;
    };
    // With an odd number of lines the last call finds nothing left and gives an empty name. The
    // entry is still added and takes up a position.
    while (at < bytes.size()) {
        AccountEntry entry;
        entry.codeLine = nextLine();
        entry.name = nextLine().trimmed();
        accounts.push_back(entry);
    }
    return accounts;
}

// Conti.Dat pair by pair, in file order, up to `wanted` pairs (all when 0); empty when it cannot be
// read.
std::vector<AccountEntry> ReadAccountList(int wanted = 0)
{
    QString path = GetAccountListPath();
    BinaryFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        path = FindExistingPath(path);
        if (!file.OpenRead(path)) {
            TakeIOResult();
            // After a failed read the old pairs are dropped rather than served as if they were
            // current.
            accountListCache = AccountListCache();
            return {};
        }
    }
    // Up to the end as it is now: a file cut short meanwhile ends the read, it does not fail it.
    QByteArray bytes;
    char block[16384];
    for (qint64 got; (got = file.ReadSome(block, sizeof block)) > 0;)
        bytes.append(block, got);
    file.Close();
    TakeIOResult();
    AccountListCache& cache = accountListCache;
    // An empty and a null byte array compare equal in Qt, so the null test is what tells "nothing
    // read yet" from a file that is really empty.
    if (cache.path != path || cache.bytes != bytes || cache.bytes.isNull()) {
        cache.path = path;
        // An empty file is stored as empty but not null, so it counts as read the next time.
        cache.bytes = bytes.isNull() ? QByteArray("") : bytes;
        cache.accounts = DecodeAccountList(bytes);
    }
    // The whole file is decoded and cached even when fewer pairs are wanted; only the result is
    // shortened. A file with fewer pairs gives what it has, so callers check the size before
    // indexing.
    if (wanted <= 0 || wanted >= int(cache.accounts.size()))
        return cache.accounts;
    return std::vector<AccountEntry>(cache.accounts.begin(), cache.accounts.begin() + wanted);
}

// The combo boxes leave out inactive accounts and places without a name.
bool IsListedAccount(const AccountEntry& entry)
{
    return !entry.name.isEmpty() && IsAccountActiveFlag(entry.codeLine);
}

}  // namespace

// Works with RestoreActiveAccount around a temporary change of account. At most five characters of
// the number are kept, and an empty type is stored as a null character, which SetActiveAccountType
// turns back into an empty text.
void SaveActiveAccount(TSaveContoAttivo& record)
{
    record.NumContoAttivo2 = ActiveAccountNumber.left(5);
    record.DesContoAttivo2 = ActiveAccountName;
    record.TipContoAttivo2 = ActiveAccountType.isEmpty() ? QChar() : ActiveAccountType.at(0);
    record.Controllo = kSavedAccountCheck;
    record.MeseAttivo2 = ActiveJournalMonth;
    record.AnnoAttivo2 = ActiveJournalYear;
    record.SchedaUnicaOk2 = ActiveAccountSingleSheet;
}

void RestoreActiveAccount(const TSaveContoAttivo& record)
{
    if (record.Controllo != kSavedAccountCheck)
        return;
    ActiveAccountNumber = record.NumContoAttivo2;
    ActiveAccountName = record.DesContoAttivo2;
    SetActiveAccountType(record.TipContoAttivo2);
    ActiveJournalMonth = record.MeseAttivo2;
    ActiveJournalYear = record.AnnoAttivo2;
    // Must follow SetActiveAccountType, which derives this flag from the letter; the saved value
    // has the last word.
    ActiveAccountSingleSheet = record.SchedaUnicaOk2;
}

// --- Paths -------------------------------------------------------------------------------------------

QString TwoDigitNumber(int n)
{
    // The width is a minimum: 7 gives "07", but 123 stays "123", so callers reduce years modulo
    // 100 first.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString GetAccountListPath()
{
    return BuildFilePath(JournalFolder, QStringLiteral("Conti.Dat"));
}

QString GetMovementCodeFilePath()
{
    // An empty or unknown type normalises to C and therefore uses CodCassa.cmv.
    const QChar type = NormalizeAccountTypeLetter(ActiveAccountType);
    QString name;
    if (type == u'C' || type == u'S')
        name = QStringLiteral("CodCassa.cmv");
    else if (type == u'B' || type == u'N')
        name = QStringLiteral("CodBanca.cmv");
    else
        name = QStringLiteral("Conto_") + ActiveAccountNumber + QStringLiteral(".cmv");
    return BuildFilePath(JournalFolder, name);
}

// Month and year are ignored for a single-sheet account. For account "03" in March 2024 the name
// is M0300003.24, or Msc00003.Unc when the account keeps one sheet.
QString GetJournalSheetPath(int month, int year)
{
    if (ActiveAccountSingleSheet)
        return BuildFilePath(JournalFolder, QStringLiteral("Msc000") + ActiveAccountNumber + QStringLiteral(".Unc"));
    return BuildFilePath(JournalFolder, QLatin1Char('M') + TwoDigitNumber(month) + QStringLiteral("000")
                                            + ActiveAccountNumber + QLatin1Char('.') + TwoDigitNumber(year % 100));
}

QString GetSingleSheetPath(int n)
{
    // Goes by the number alone and does not look at the active account or its type.
    return BuildFilePath(JournalFolder, QStringLiteral("Msc000") + TwoDigitNumber(n) + QStringLiteral(".Unc"));
}

QString GetMonthlyTotalsPath(const QString& numberText, int year)
{
    return BuildFilePath(JournalFolder,
                         QStringLiteral("SLD000") + numberText + QLatin1Char('.') + TwoDigitNumber(year % 100));
}

QString GetJournalSummaryPath(int n, int year)
{
    return BuildFilePath(JournalFolder,
                         QStringLiteral("PrNota") + TwoDigitNumber(n) + QLatin1Char('.') + TwoDigitNumber(year % 100));
}

QString GetJournalSheetTempPath()
{
    return BuildFilePath(ExchangeFolder, QStringLiteral("SchedaPn.tmp"));
}

// --- Accounts ------------------------------------------------------------------------------------------

QString ExtractAccountNumber(const QString& codeLine)
{
    const QString trimmed = codeLine.trimmed();
    return trimmed.size() <= 2 ? trimmed : trimmed.right(2);
}

QChar NormalizeAccountTypeLetter(const QString& text)
{
    // The text is not trimmed, so a leading blank counts as the first character and gives C.
    const QString upper = text.toUpper();
    const QChar letter = upper.isEmpty() ? QChar(u'C') : upper.at(0);
    return QStringLiteral("BCNPRS").contains(letter) ? letter : QChar(u'C');
}

bool IsAccountActiveFlag(const QString& codeLine)
{
    const QString text = codeLine.trimmed().toUpper();
    // A code line shorter than two characters has no flag and counts as active.
    return !(text.size() >= 2 && text.at(1) == u'N');
}

bool IsSingleSheetAccountType(QChar letter)
{
    const QChar upper = letter.toUpper();
    return upper == u'N' || upper == u'R' || upper == u'S';
}

QString GetAccountNameByNumber(const QString& numberText)
{
    bool ok = false;
    // "007" and "07" both give 7. Text that is not a number gives 0, which returns the text
    // unchanged below.
    const double value = numberText.trimmed().right(2).trimmed().toDouble(&ok);
    const int n = ok ? static_cast<int>(std::lround(value)) : 0;
    if (n <= 0)
        return numberText;
    const std::vector<AccountEntry> accounts = ReadAccountList(n);
    if (static_cast<int>(accounts.size()) < n)
        return numberText;
    return accounts[n - 1].name;
}

QChar GetAccountTypeByNumber(int number)
{
    // Numbers have two digits in the file names and in the lists, so 1 to 99 is the range looked
    // up.
    if (number < 1 || number >= 100)
        return u'C';
    const std::vector<AccountEntry> accounts = ReadAccountList(number);
    if (static_cast<int>(accounts.size()) < number)
        return u'C';
    return NormalizeAccountTypeLetter(accounts[number - 1].codeLine);
}

QString FindAccountCodeByName(const QString& name)
{
    if (IsBlank(name))
        return {};
    // Names were trimmed when read, so a name passed with outer blanks finds nothing. Case counts,
    // and of two accounts with the same name the first in the file wins.
    for (const AccountEntry& entry : ReadAccountList())
        if (entry.name == name)
            return entry.codeLine;
    return {};
}

void SetActiveAccountType(QChar letter)
{
    // A null character has to become an empty text; converted directly it would make a text of
    // length one, and the isEmpty test in SaveActiveAccount would miss it.
    ActiveAccountType = letter.isNull() ? QString() : QString(letter);
    ActiveAccountSingleSheet = IsSingleSheetAccountType(letter);
}

void SetActiveAccountFromCode(const QString& codeLine, const QString& name)
{
    // FindAccountCodeByName gives an empty code line for an unknown name; stopping here keeps the
    // number, name and type of the active account together.
    if (IsBlank(codeLine))
        return;
    ActiveAccountNumber = ExtractAccountNumber(codeLine);
    ActiveAccountName = name;
    SetActiveAccountType(NormalizeAccountTypeLetter(codeLine));
}

void ActivateAccountByName(const QString& name)
{
    SetActiveAccountFromCode(FindAccountCodeByName(name), name);
}

QString ExtractAccountNameFromText(const QString& text)
{
    // "03  Cassa" gives "Cassa". A text of two characters or fewer gives an empty name, which
    // activates nothing.
    return text.mid(2).trimmed();
}

void ActivateAccountFromText(const QString& text)
{
    ActivateAccountByName(ExtractAccountNameFromText(text));
}

// Inactive and unnamed accounts are included, because leaving one out would shift the number of
// every account after it when the list is saved again.
std::vector<JournalAccountEntry> ReadJournalAccountList()
{
    std::vector<JournalAccountEntry> accounts;
    for (const AccountEntry& entry : ReadAccountList())
        accounts.push_back({NormalizeAccountTypeLetter(entry.codeLine), IsAccountActiveFlag(entry.codeLine), entry.name});
    return accounts;
}

// The cached pairs are not touched here: the next ReadAccountList sees different bytes and decodes
// the new file.
bool SaveAccountList(const std::vector<JournalAccountEntry>& accounts)
{
    TextFile file;
    bool saved = file.OpenRewrite(FindExistingPath(GetAccountListPath()));
    if (saved) {
        int position = 0;
        for (const JournalAccountEntry& account : accounts) {
            ++position;
            // The third account, active and of type C, becomes "CS003". Reordering the list
            // therefore renumbers accounts, while the journal files keep the number in their
            // names.
            file.WriteLine(NormalizeAccountTypeLetter(QString(account.type)) + FlagToSN(account.active)
                           + FormatIntZeroPadded(position, 3));
            file.WriteLine(account.name.trimmed());
        }
        // Success is decided by closing the file, not by the single writes.
        saved = file.Close();
    }
    TakeIOResult();
    if (!saved)
        ShowError(QStringLiteral("Nel salvataggio dei conti"));
    return saved;
}

// --- Account lists of combo boxes -------------------------------------------------------------------------

void FillAccountComboBox(QComboBox* combo, bool withNumber)
{
    if (!combo)
        return;
    combo->clear();
    const std::vector<AccountEntry> accounts = ReadAccountList();
    for (int i = 0; i < static_cast<int>(accounts.size()) && i < 99; ++i) {
        if (!IsListedAccount(accounts[i]))
            continue;
        // The number is the position in the file, not in the box: with account 2 inactive the
        // entries read "01" and then "03".
        combo->addItem(withNumber ? TwoDigitNumber(i + 1) + QStringLiteral("  ") + accounts[i].name : accounts[i].name);
    }
}

void CopyComboBoxItems(QComboBox* target, const QComboBox* source)
{
    // The two boxes must be different ones, since clearing comes first and would leave nothing to
    // copy.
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
            // The given prefix is compared as it stands, so it must come without blanks, as
            // ExtractAccountPrefix gives it: "03  Cassa" is cut to "03 " and trimmed to "03".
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
    // When nothing matches, findText gives -1, and setting that index clears the selection.
    combo->setCurrentIndex(found);
    return found >= 0;
}

// --- Services ------------------------------------------------------------------------------------------------

void ResetJournalSessionState()
{
    // No sheet or code list loaded, today's month, and the single-sheet flag of the account the
    // personalisation file brought back.
    FreeJournalSheet();
    FreeMovementCodeList();
    ActiveJournalMonth = TodayMonth;
    ActiveJournalYear = TodayYear;
    // An empty or unknown letter becomes C here, so from now on the active type is one of the six
    // known letters and the flag agrees with it.
    SetActiveAccountType(NormalizeAccountTypeLetter(ActiveAccountType));
}

}  // namespace zel
