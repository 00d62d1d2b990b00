#pragma once

// Users, their rights per module and the login switch, kept per company in the scrambled user file
// ZelPkey.dat of the archive folder; the access checks every sensitive command asks; the creator
// stamp of documents; the access log ZelLog.dat.
//
// Access control is in force when AccessControlOn or its copy in the shared personalisation file
// (SharedAccessControlOn) is on: the copy keeps the login asked for when the user file is missing.

#include "core/archive_kinds.h"

#include <QString>

#include <array>

namespace zel {

inline constexpr int kUserCount = 100;               // entries 1..100 of the user table
inline constexpr int kAdministratorUserNumber = 99;  // also the number of entry 99
inline constexpr int kAccessModuleCount = 26;
inline constexpr int kRightsStringLength = 78;
inline constexpr int kUserFileLineCount = 604;
inline constexpr char kAdministratorName[] = "AMMINISTRATORE";
inline constexpr char kDefaultAdministratorPassword[] = "DARO ZEL";
inline constexpr char kUserFileName[] = "ZelPkey.dat";
inline constexpr char kAccessLogFileName[] = "ZelLog.dat";

// The access modules: position n of a rights string holds the letter of module n.
enum AccessModule : int {
    ModuleCustomers = 1,
    ModuleSuppliers = 2,
    ModuleArticles = 3,
    ModuleQuotes = 4,
    ModuleDeliveryNotes = 5,
    ModuleInvoices = 6,
    ModuleRetail = 7,
    ModuleCollections = 8,
    ModulePurchaseInvoices = 9,
    ModuleCustomerStatements = 10,
    ModuleSupplierStatements = 11,
    ModuleWarehouse = 12,
    ModuleJournal = 13,
    ModuleDueDates = 14,
    ModuleAnalyses = 15,
    ModuleArchives = 16,
    ModuleParameters = 17,
    ModuleProduction = 18,
    ModuleCustomerOrders = 19,
    ModuleSupplierOrders = 20,
    ModulePurchaseDeliveryNotes = 21,
    ModuleUnlockArchives = 22,
    ModuleUserArchive = 23,
    ModulePurchaseCosts = 24,
    ModuleBillOfMaterials = 25,
    ModuleExportArchives = 26,
};

struct RecUserAccount {
    QString Rights;         // one AccessLevel letter per module
    QString Notes;          // shown as the user's description
    QString Name;           // trimmed, upper case
    QString Password;       // trimmed, upper case
    QString PartialAccess;  // journal account codes ("P01-P03") and the keywords "DOC", "BLOC"
    bool Active = true;
};

// Entries 1..100; entry 0 is unused.
extern std::array<RecUserAccount, kUserCount + 1> UserAccounts;
extern QString AdministratorPassword;
extern bool AccessControlOn;                   // "Controllato con nome utente e password"
extern bool AllowDocumentsForLockedCustomers;
extern bool SkipLoginOnCompanySwitch;
// 1..100 the logged user, 99 the administrator, 0 nobody.
extern int& CurrentUserNumber;
// The "Amministratore" box of the last confirmed login dialog.
extern bool& AdministratorLogin;
// The name of the last successful login; also the remembered last user.
extern QString& LoggedUserName;
// "Ricorda l'ultimo utente" of the login dialog. Line 559 of the personalisation file zeultima.dat,
// which archive/personalisation.h reads and writes.
extern bool& RememberLastUser;
// The copy of the access control switch in the shared personalisation file zeuMulti.dat (line 25),
// which archive/personalisation.h reads and writes.
extern bool& SharedAccessControlOn;

bool IsAccessControlInForce();

// The user file.
QString GetUserFileName();
void LoadUserFile();
// Writes ZelPkey.dat; a file that cannot be created is reported as an error naming it (the table
// in memory stays as it is). Returns whether the file was written.
bool SaveUserFile();
// The same routine scrambles and unscrambles one line.
QString ScrambleUserFileLine(const QString& line);
QByteArray ScrambleUserFileBytes(const QByteArray& line);
// Completes a rights string written before modules 19..26 existed.
QString MigrateRightsString(const QString& rights);

// Identity.
int FindUserIndexByName(const QString& name);
int GetCurrentUserIndex();
// name and password come trimmed and upper-cased from the login dialog.
bool CheckLogin(const QString& name, const QString& password, bool report);
void ReportLoginError(int code);
bool IsAdministratorPassword(const QString& text);
QString GetUserDisplayName(int number, bool wantName);
QString GetUserName(int number);
QString GetUserNotes(int number);
int GetCurrentUserStampId();
int GetCurrentUserOrStationId();
QString GetCurrentUserRights();
QString GetCurrentUserPartialAccess();
QString GetUserScopedFileName(const QString& fileName);

// The access log.
QString GetAccessLogFileName();
void AppendAccessLog(const QString& text);

// Access checks: true = allowed.
bool CheckModuleAccess(int module, bool forModification, bool showMessage);
bool CheckJournalAccountAccess(int module, bool forModification, bool showMessage, const QString& accountCode);
bool CheckDocumentOwnerRestriction(bool showMessage);
bool CheckDocumentOwner(bool showMessage);
bool IsDocumentOwnerSilent();
// The partial-access rule for a document with this creator stamp, without a message.
bool IsDocumentCreatorAllowed(int creator);
bool IsDocumentOwnerWithMessage();
// A restriction, not a permission: the user may only add journal entries.
bool HasEditLockOnCustomers();
bool CanSeePurchaseCosts();

// Modules.
// The names of modules 1-3, 6, 9-11 and 19-21 carry the plural names the user gave the elements of
// the customers', suppliers' and articles' archives. The archive subsystem keeps those archives and
// registers the routine that gives the three names at static initialisation, beside the archives
// themselves; a program without the archives has no names to give, and the names stay blank.
struct ArchiveElementNames {
    QString Customers;
    QString Suppliers;
    QString Articles;
};
void RegisterArchiveElementNames(ArchiveElementNames (*names)());
QString GetModuleName(int module);
QString GetAccessLevelName(const QString& level);
int ChooseByArchiveKind(Tarchivio kind, int forCustomers, int forSuppliers, int forOthers, int forArticles);
int ModuleForArchiveKind(Tarchivio kind);
int StatementModuleForArchiveKind(Tarchivio kind);
int ModuleForDocumentType(int documentKind);

}  // namespace zel
