/*
 * Holds the user table and the access switches in memory, moves them to and from the scrambled
 * user file, and answers the questions other code asks about who is logged in and what that user
 * may do. CheckLogin sets CurrentUserNumber; the rights getters turn that number, or
 * LoggedUserName while no number is set, into a table entry; CheckModuleAccess reads one letter of
 * that entry by module number. LoadUserFile and SaveUserFile walk the same lines in the same
 * order, so a change to one needs the same change in the other.
 */
#include "core/users_rights.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/document_hooks.h"
#include "core/io_checks.h"
#include "core/login.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

namespace zel {

std::array<RecUserAccount, kUserCount + 1> UserAccounts;
QString AdministratorPassword = QString::fromLatin1(kDefaultAdministratorPassword);
bool AccessControlOn = false;
bool AllowDocumentsForLockedCustomers = false;
bool SkipLoginOnCompanySwitch = false;
namespace {

// Grouped in one struct so that the state reset can clear the whole session with a single
// assignment.
struct UserSessionState {
    int CurrentUserNumber = 0;
    bool AdministratorLogin = false;
    QString LoggedUserName;
    bool RememberLastUser = false;
    bool SharedAccessControlOn = false;
};

UserSessionState userSessionState;

}  // namespace

// These names are bound to the members of userSessionState. The reset assigns to that object
// instead of replacing it, so the references stay valid for the whole run.
int& CurrentUserNumber = userSessionState.CurrentUserNumber;
bool& AdministratorLogin = userSessionState.AdministratorLogin;
QString& LoggedUserName = userSessionState.LoggedUserName;
bool& RememberLastUser = userSessionState.RememberLastUser;
bool& SharedAccessControlOn = userSessionState.SharedAccessControlOn;

namespace {

// Only this text reads back as on. Any other text, an empty or missing line included, counts as
// off, so changing it would switch off every flag in the files already written.
const QString kFlagOn = QStringLiteral("Si Bool");
const QString kFlagOff = QStringLiteral("No Bool");
// The scrambling key: decimal digits, applied from its first character on every line.
constexpr char kScrambleKey[] = "3081925507614";
// sizeof also counts the closing zero of the literal, which must not take part in the scrambling:
// 14 - 1 = 13 digits.
constexpr int kScrambleKeyLength = sizeof(kScrambleKey) - 1;

// Runs on a state reset and at the start of every load, so nothing of a table loaded before
// survives when the next file is missing. The session (who is logged in) is not touched here.
void SetUserTableDefaults()
{
    for (auto& user : UserAccounts)
        user = RecUserAccount{};
    AdministratorPassword = QString::fromLatin1(kDefaultAdministratorPassword);
    AccessControlOn = false;
    AllowDocumentsForLockedCustomers = false;
    SkipLoginOnCompanySwitch = false;
}

const StateResetRegistration resetUsersRights([] {
    SetUserTableDefaults();
    userSessionState = UserSessionState();
});

// XOR with one key digit, so the same call scrambles and restores. With the digit 3 (code 51), A
// (65) becomes r (114), and 114 gives 65 again; # (35) would give 16, so it stays # both ways.
// This holds only for input without codes below 32: a 16 would become 35 and then stay 35.
template <typename Unit>
Unit ScrambleUnit(Unit unit, int& keyPosition)
{
    // Positions count from 1. After the 13th digit the position is 14 and goes back to 1, so the
    // 14th character meets the same digit as the first.
    if (keyPosition > kScrambleKeyLength)
        keyPosition = 1;
    const auto mixed = static_cast<unsigned>(unit) ^ static_cast<unsigned char>(kScrambleKey[keyPosition - 1]);
    // The position moves on even when the character is kept, so that writing and reading meet the
    // same digit at the same place.
    ++keyPosition;
    // A result that would be a control code leaves the character as it is, so that the line stays
    // one line and the routine undoes itself.
    return mixed >= 32 ? static_cast<Unit>(mixed) : unit;
}

// The file holds bytes of the code page; scrambling the bytes (not the characters) keeps every
// character of the code page intact through the file.
QString ReadScrambledLine(TextFile& file)
{
    // A file that ends early gives empty texts for the rest, without an error: the flags among
    // them load as off, and a user whose lines are missing loads as inactive although the default
    // is active.
    if (file.AtEnd())
        return QString();
    // Unscrambling comes before decoding, the reverse of the order in WriteScrambledLine.
    return DecodeWindows1252(ScrambleUserFileBytes(file.ReadRawLine()));
}

void WriteScrambledLine(TextFile& file, const QString& text)
{
    // The line end is added after the scrambling, so that it stays a plain line break and the file
    // can be read line by line.
    file.WriteRaw(ScrambleUserFileBytes(EncodeWindows1252(TrimAndRemoveControlChars(text))) +
                  QByteArrayLiteral("\r\n"));
}

// Positions count from 1, like the module numbers. A position outside the text gives a blank,
// which CheckModuleAccess takes as refused.
QString LetterAt(const QString& text, int position)
{
    if (position < 1 || position > text.size())
        return QStringLiteral(" ");
    return text.mid(position - 1, 1);
}

void ShowModuleRefusal(int module)
{
    ShowErrorAround(QStringLiteral("Accesso \""), GetModuleName(module), QStringLiteral("\" non autorizzato"));
}

QString CustomTitleOr(const QString& title, const QString& fallback)
{
    return IsBlank(title) ? fallback : title;
}

}  // namespace

bool IsAccessControlInForce()
{
    return AccessControlOn || SharedAccessControlOn;
}

// --- The user file ---------------------------------------------------------------------------------

QString GetUserFileName()
{
    return BuildFilePath(ArchiveRootFolder, QString::fromLatin1(kUserFileName));
}

// The key starts again at its first digit for each line, so a line can be restored without knowing
// the ones before it.
QByteArray ScrambleUserFileBytes(const QByteArray& line)
{
    QByteArray result = line;
    int keyPosition = 1;
    for (auto& byte : result)
        byte = static_cast<char>(ScrambleUnit(static_cast<unsigned char>(byte), keyPosition));
    return result;
}

// Works on UTF-16 units, not on code page bytes. For plain ASCII text both routines agree, but for
// the euro sign this one mixes 0x20AC where the file routine mixes the single byte 0x80.
QString ScrambleUserFileLine(const QString& line)
{
    QString result = line;
    int keyPosition = 1;
    for (auto& c : result)
        c = QChar(ScrambleUnit(c.unicode(), keyPosition));
    return result;
}

// Only blanks at 19..26 are filled; a letter already there stays. With an L at position 4 and a
// blank at 19, module 19 gets L. The older modules all lie below 19, so the order of the filling
// does not matter and a second pass changes nothing.
QString MigrateRightsString(const QString& rights)
{
    // Modules 19..26 take the letter of the older module that covered them.
    static constexpr std::array<int, 8> kOlderModule{4, 9, 9, 17, 1, 9, 18, 1};
    QString padded = rights;
    // The padding makes every position up to 26 exist before the loop indexes it, even for an
    // empty string.
    if (padded.size() < kRightsStringLength)
        padded += QString(kRightsStringLength - padded.size(), QLatin1Char(' '));
    for (int i = 0; i < int(kOlderModule.size()); ++i) {
        const int position = 19 + i;
        if (padded[position - 1] == QLatin1Char(' '))
            padded[position - 1] = padded[kOlderModule[i] - 1];
    }
    // The blanks at the end are dropped again, so the stored string ends with its last letter;
    // GetCurrentUserRights adds blanks back for its readers.
    qsizetype end = padded.size();
    while (end > 0 && padded[end - 1].unicode() <= 32)
        --end;
    return padded.left(end);
}

void LoadUserFile()
{
    // The defaults come before the opening, so a file that cannot be opened leaves the default
    // table and not the previous one.
    SetUserTableDefaults();
    TextFile file;
    const bool opened = file.OpenRead(GetUserFileName());
    // A missing or locked file keeps the defaults, without a message.
    TakeIOResult();
    if (!opened)
        return;
    // Six lines for each user, then four for the whole table: 100 * 6 + 4 = 604, the value of
    // kUserFileLineCount. The lines carry no labels, so only their order tells the fields apart.
    for (int n = 1; n <= kUserCount; ++n) {
        RecUserAccount& user = UserAccounts[n];
        user.Rights = MigrateRightsString(ReadScrambledLine(file));
        user.Notes = ReadScrambledLine(file);
        user.Name = ReadScrambledLine(file);
        user.Password = ReadScrambledLine(file);
        user.PartialAccess = ReadScrambledLine(file);
        user.Active = ReadScrambledLine(file) == kFlagOn;
    }
    AdministratorPassword = ReadScrambledLine(file);
    AccessControlOn = ReadScrambledLine(file) == kFlagOn;
    AllowDocumentsForLockedCustomers = ReadScrambledLine(file) == kFlagOn;
    SkipLoginOnCompanySwitch = ReadScrambledLine(file) == kFlagOn;
    file.Close();
    TakeIOResult();
}

bool SaveUserFile()
{
    const QString path = GetUserFileName();
    TextFile file;
    const bool opened = file.OpenRewrite(path);
    TakeIOResult();
    if (!opened) {
        // The administrator's changes would be lost without a word.
        ShowErrorWithDetail(QStringLiteral("Impossibile scrivere il file "), path);
        return false;
    }
    auto flag = [](bool value) { return value ? kFlagOn : kFlagOff; };
    // The order of the six lines must stay that of LoadUserFile; a line moved or added here would
    // shift every field after it.
    for (int n = 1; n <= kUserCount; ++n) {
        const RecUserAccount& user = UserAccounts[n];
        WriteScrambledLine(file, user.Rights);
        WriteScrambledLine(file, user.Notes);
        WriteScrambledLine(file, user.Name);
        WriteScrambledLine(file, user.Password);
        WriteScrambledLine(file, user.PartialAccess);
        WriteScrambledLine(file, flag(user.Active));
    }
    WriteScrambledLine(file, AdministratorPassword);
    WriteScrambledLine(file, flag(AccessControlOn));
    WriteScrambledLine(file, flag(AllowDocumentsForLockedCustomers));
    WriteScrambledLine(file, flag(SkipLoginOnCompanySwitch));
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

// --- Identity --------------------------------------------------------------------------------------

int FindUserIndexByName(const QString& name)
{
    // The search stops before the last entry, which is also the answer when no name matches: 100
    // means either found there or not found. A caller that must know compares the name, as
    // CheckLogin does. Of two equal names the lower entry wins.
    for (int n = 1; n < kUserCount; ++n)
        if (UserAccounts[n].Name == name)
            return n;
    return kUserCount;
}

// The result lies in 1..100 in every case, so the callers index UserAccounts with it directly.
int GetCurrentUserIndex()
{
    if (CurrentUserNumber >= 1 && CurrentUserNumber <= kUserCount)
        return CurrentUserNumber;
    // The number found is kept, so the search by name is not repeated until CheckLogin or a reset
    // clears it.
    CurrentUserNumber = FindUserIndexByName(LoggedUserName);
    return CurrentUserNumber;
}

// Sets CurrentUserNumber and nothing else: LoggedUserName and AdministratorLogin are left to the
// caller. The error codes are those of ReportLoginError.
bool CheckLogin(const QString& name, const QString& password, bool report)
{
    // Cleared first, so a failed attempt leaves no user number, not even that of the user logged
    // in before.
    CurrentUserNumber = 0;
    bool result = false;
    int error = 0;
    // A blank name must be refused before the search: unused entries have an empty name and
    // password, and an empty name would match the first of them.
    if (IsBlank(name)) {
        error = 1;
    } else if (name == QLatin1String(kAdministratorName)) {
        // The administrator's name is tested before the table, so a table entry with the same name
        // is never reached.
        if (IsAdministratorPassword(password)) {
            CurrentUserNumber = kAdministratorUserNumber;
            result = true;
        } else {
            error = 2;
        }
    } else {
        const int i = FindUserIndexByName(name);
        const RecUserAccount& user = UserAccounts[i];
        // Tells a real match in entry 100 from the search's answer for an unknown name.
        if (name != user.Name) {
            error = 1;
        } else {
            if (password != user.Password)
                error = 2;
            // An inactive user hears so whatever the password.
            if (!user.Active)
                error = 3;
            if (error == 0) {
                CurrentUserNumber = i;
                result = true;
            }
        }
    }
    if (report)
        ReportLoginError(error);
    return result;
}

// Code 0 shows nothing, so CheckLogin can hand over its result without testing it first.
void ReportLoginError(int code)
{
    switch (code) {
    case 1: ShowError(QStringLiteral("Nome inesistente")); break;
    case 2: ShowError(QStringLiteral("Password non corretta")); break;
    case 3: ShowError(QStringLiteral("Utente non autorizzato")); break;
    default: break;
    }
}

bool IsAdministratorPassword(const QString& text)
{
    // The login dialog hands the password over upper-cased while the administration window keeps a
    // new one as typed: comparing without case keeps the administrator able to log in.
    return UpperCaseText(TrimControlChars(text)) == UpperCaseText(TrimControlChars(AdministratorPassword));
}

// The administrator's number is tested before the range 1..100, so entry 99 of the table is never
// shown. In multi-user mode 201 and up name a station: 203 gives P.3 when there are at least three
// stations. Any other number, 0 included, gives an empty text.
QString GetUserDisplayName(int number, bool wantName)
{
    if (number == kAdministratorUserNumber)
        return QStringLiteral("Amministratore");
    if (number >= 1 && number <= kUserCount)
        return wantName ? UserAccounts[number].Name : UserAccounts[number].Notes;
    if (MultiUserMode && number >= 201 && number <= 200 + StationCount)
        return QStringLiteral("P.") + QString::number(number - 200);
    return QString();
}

QString GetUserName(int number)
{
    return GetUserDisplayName(number, true);
}

QString GetUserNotes(int number)
{
    return GetUserDisplayName(number, false);
}

// Users and stations share one number range without meeting: users keep 1..100, stations are moved
// up by 200. The highest station accepted is 55, which gives 255; a higher one gets 0, the stamp
// of nobody. GetUserDisplayName reads these numbers back.
int GetCurrentUserStampId()
{
    if (AccessControlOn)
        return CurrentUserNumber;
    if (MultiUserMode)
        return StationNumber <= 55 ? StationNumber + 200 : 0;
    return 0;
}

// Like the stamp, but without the 200 added: user 3 and station 3 both give 3, so the result alone
// does not tell which it was.
int GetCurrentUserOrStationId()
{
    if (AccessControlOn)
        return CurrentUserNumber;
    if (MultiUserMode)
        return StationNumber <= 55 ? StationNumber : 0;
    return 0;
}

// The added blanks make every module position readable although the stored string lost its
// trailing ones. With nobody logged in the result is all blanks, which no module accepts.
QString GetCurrentUserRights()
{
    const QString blanks(kRightsStringLength, QLatin1Char(' '));
    if (IsBlank(LoggedUserName))
        return blanks;
    return UserAccounts[GetCurrentUserIndex()].Rights + blanks;
}

// Callers look for codes and keywords anywhere in this text, not at fixed positions.
QString GetCurrentUserPartialAccess()
{
    const QString blanks(kRightsStringLength, QLatin1Char(' '));
    if (IsBlank(LoggedUserName))
        return blanks;
    return UserAccounts[GetCurrentUserIndex()].PartialAccess + blanks;
}

// The current user number goes between name and extension, so each user gets a separate file; with
// no user number set the file ends in _0.
QString GetUserScopedFileName(const QString& fileName)
{
    return RemoveExtension(fileName) + QLatin1Char('_') + QString::number(CurrentUserNumber) + QLatin1Char('.') +
           GetExtension(fileName);
}

// --- The access log --------------------------------------------------------------------------------

QString GetAccessLogFileName()
{
    return BuildFilePath(ArchiveRootFolder, QString::fromLatin1(kAccessLogFileName));
}

void AppendAccessLog(const QString& text)
{
    // The date is the work date while the time comes from the clock, so the two need not belong to
    // the same day.
    const QString line = GetWorkDateText() + QLatin1Char(' ') + FormatSystemTime(CurrentDateTime().time()) +
                         QStringLiteral(" - [") + FormatIntegerBlankZero(StationNumber) + QStringLiteral("] ") + text;
    AppendLineToTextFile(line, GetAccessLogFileName(), false);
}

// --- Access checks ---------------------------------------------------------------------------------

bool CheckModuleAccess(int module, bool forModification, bool showMessage)
{
    // Without access control, or with AdministratorLogin set, every module is open and no letter
    // is read.
    if (!IsAccessControlInForce() || AdministratorLogin)
        return true;
    // L opens the module, N opens it for reading only, and P asks ReconfirmProtectedAccess, even
    // when showMessage is false. Any other letter, a blank included, refuses.
    const QString letter = LetterAt(GetCurrentUserRights(), module);
    bool allowed = false;
    if (letter == QLatin1String("P"))
        allowed = ReconfirmProtectedAccess();
    else if (letter == QLatin1String("N"))
        allowed = !forModification;
    else if (letter == QLatin1String("L"))
        allowed = true;
    if (!allowed && showMessage)
        ShowModuleRefusal(module);
    return allowed;
}

// The letter read is that of ModuleJournal whatever module is passed; module only chooses the name
// shown in the refusal.
bool CheckJournalAccountAccess(int module, bool forModification, bool showMessage, const QString& accountCode)
{
    // Asked without a message, because the partial access may still allow the account.
    bool allowed = CheckModuleAccess(ModuleJournal, forModification, false);
    // The length test matters because the codes are searched as plain text: P0 would be found
    // inside P01-P03, and an empty code is found in any text.
    if (!allowed && accountCode.size() > 2)
        allowed = GetCurrentUserPartialAccess().contains(accountCode);
    if (!allowed && showMessage)
        ShowModuleRefusal(module);
    return allowed;
}

// DOC is a restriction: its presence refuses here, whatever the document. IsDocumentCreatorAllowed
// is the milder form, which still lets the user's own documents through.
bool CheckDocumentOwnerRestriction(bool showMessage)
{
    if (IsAccessControlInForce() && GetCurrentUserPartialAccess().contains(QLatin1String("DOC"))) {
        if (showMessage)
            ShowError(QStringLiteral("Accesso non autorizzato"));
        return false;
    }
    return true;
}

bool IsDocumentCreatorAllowed(int creator)
{
    return !IsAccessControlInForce() || !GetCurrentUserPartialAccess().contains(QLatin1String("DOC")) ||
           creator == CurrentUserNumber;
}

bool CheckDocumentOwner(bool showMessage)
{
    if (IsDocumentCreatorAllowed(DocumentServices().GetCurrentDocumentCreator()))
        return true;
    if (showMessage)
        ShowError(QStringLiteral("Accesso al documento non autorizzato"));
    return false;
}

bool IsDocumentOwnerSilent()
{
    return CheckDocumentOwner(false);
}

bool IsDocumentOwnerWithMessage()
{
    return CheckDocumentOwner(true);
}

bool HasEditLockOnCustomers()
{
    return IsAccessControlInForce() && GetCurrentUserPartialAccess().contains(QLatin1String("BLOC"));
}

// Asked as a modification so that the letter N, which would allow reading, also hides the costs.
bool CanSeePurchaseCosts()
{
    return CheckModuleAccess(ModulePurchaseCosts, true, false);
}

// --- Modules ---------------------------------------------------------------------------------------

namespace {

// Wiring, not state: set once at static initialisation, so the state reset leaves it alone.
ArchiveElementNames (*archiveElementNames)() = nullptr;

// With no routine registered the three names are empty, and a title such as that of module 1 ends
// after its fixed part.
ArchiveElementNames CurrentArchiveElementNames()
{
    return archiveElementNames ? archiveElementNames() : ArchiveElementNames();
}

}  // namespace

void RegisterArchiveElementNames(ArchiveElementNames (*names)())
{
    archiveElementNames = names;
}

QString GetModuleName(int module)
{
    const ArchiveElementNames names = CurrentArchiveElementNames();
    const QString& customers = names.Customers;
    const QString& suppliers = names.Suppliers;
    // The numbers are those of AccessModule; a module added there needs its title here, or it
    // shows an empty name.
    switch (module) {
    case 1: return QStringLiteral("Anagrafica ") + customers;
    case 2: return QStringLiteral("Anagrafica ") + suppliers;
    case 3: return QStringLiteral("Anagrafica ") + names.Articles;
    case 4: return CustomTitleOr(QuotesModuleTitle, QStringLiteral("Preventivi"));
    case 5: return CustomTitleOr(DeliveryNotesModuleTitle, QStringLiteral("DdT Clienti"));
    case 6: return CustomTitleOr(InvoicesModuleTitle, QStringLiteral("Fatture ") + customers);
    case 7: return QStringLiteral("Vendite al Dettaglio");
    case 8: return QStringLiteral("Incassi e Pagamenti");
    case 9: return QStringLiteral("Fatture ") + suppliers;
    case 10: return QStringLiteral("E/C ") + customers;
    case 11: return QStringLiteral("E/C ") + suppliers;
    case 12: return QStringLiteral("Magazzino");
    case 13: return QStringLiteral("Prima Nota");
    case 14: return QStringLiteral("Scadenze");
    case 15: return QStringLiteral("Analisi Dati");
    case 16: return QStringLiteral("Archivi");
    case 17: return QStringLiteral("Parametri");
    case 18: return QStringLiteral("Produzione");
    case 19: return CustomTitleOr(CustomerOrdersModuleTitle, QStringLiteral("Ordini ") + customers);
    case 20: return QStringLiteral("Ordini ") + suppliers;
    case 21: return QStringLiteral("DdT ") + suppliers;
    case 22: return QStringLiteral("Sblocca Archivi");
    case 23: return QStringLiteral("Anagrafica Personalizzata");
    case 24: return QStringLiteral("Costi di Acquisto");
    case 25: return QStringLiteral("Modifica Distina Base");
    case 26: return QStringLiteral("Esporta Modifica Archivi");
    default: return QString();
    }
}

QString GetAccessLevelName(const QString& level)
{
    // The added blank gives an empty level a first character to read; it then falls through to the
    // last name.
    const QChar letter = UpperCaseText(level + QLatin1Char(' ')).at(0);
    if (letter == QLatin1Char('L'))
        return QStringLiteral("Libero");
    if (letter == QLatin1Char('P'))
        return QStringLiteral("Protetto");
    if (letter == QLatin1Char('N'))
        return QStringLiteral("No modifica");
    return QStringLiteral("Bloccato");
}

// The one place that sorts archive kinds: any kind other than articles, customers and suppliers
// takes forOthers.
int ChooseByArchiveKind(Tarchivio kind, int forCustomers, int forSuppliers, int forOthers, int forArticles)
{
    switch (kind) {
    case AArticoli78: return forArticles;
    case AClienti7: return forCustomers;
    case AFornitori7: return forSuppliers;
    default: return forOthers;
    }
}

int ModuleForArchiveKind(Tarchivio kind)
{
    return ChooseByArchiveKind(kind, ModuleCustomers, ModuleSuppliers, ModuleUserArchive, ModuleArticles);
}

// Differs from ModuleForArchiveKind only for customers and suppliers, which get their statement
// modules.
int StatementModuleForArchiveKind(Tarchivio kind)
{
    return ChooseByArchiveKind(kind, ModuleCustomerStatements, ModuleSupplierStatements, ModuleUserArchive,
                               ModuleArticles);
}

int ModuleForDocumentType(int documentKind)
{
    // Document kinds are numbered apart from modules: kind 1, an invoice, belongs to module 6. An
    // unlisted kind goes through ReportUnknownDocumentKind with the quotes module.
    switch (documentKind) {
    case 1: return ModuleInvoices;
    case 2: return ModuleDeliveryNotes;
    case 3: return ModuleCustomerOrders;
    case 4: return ModuleQuotes;
    case 5: return ModulePurchaseInvoices;
    case 6: return ModulePurchaseDeliveryNotes;
    case 7: return ModuleSupplierOrders;
    default: return ReportUnknownDocumentKind(ModuleQuotes);
    }
}

}  // namespace zel
