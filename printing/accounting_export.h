#pragma once

// The export of an invoice to the outside accounting program's import files: the registration
// proposed from the invoice ("Esporta dati contabili"), its fixed-width records for the journal file
// "IMPMGX.txt" and the party file "IMPCFMGX.txt", the remembered parameters of each side
// ("Par_Cli.dat", "Par_For.dat") and the company data kept in the shared personalisation file.

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace zel {

struct ELEM;
struct RecArchivio;

// What the side of the invoice fixes.
struct AccountingExportSide {
    bool sales = true;
    QString partyLabel;         // "Cliente" / "Fornitore"
    QString descriptionPrefix;  // "Fattura di vendita" / "Fattura di acquisto"
    QString partyKind;          // "C" / "F"
    QString sideDigit;          // "2" / "1"
    QString kindCode;           // "FV" / "FA"
    QString parameterFile;      // "Par_Cli.dat" / "Par_For.dat"
};
AccountingExportSide AccountingSide(bool sales);

inline constexpr int kAccountingCategoryCount = 250;
inline constexpr int kAccountingLineCount = 7;
inline constexpr int kAccountingVatBucketCount = 4;

// The remembered values of a side; entry n of the tables for article category n (1..250).
struct AccountingExportParameterSet {
    QString movementCode;
    QString partyAccountPrefix;
    QString vatAccount;
    QString vatAccountDescription;
    std::array<QString, kAccountingCategoryCount + 1> categoryAccounts;
    std::array<QString, kAccountingCategoryCount + 1> categoryDescriptions;
};
// The values the dialog proposes for blank ones.
QString AccountingMovementCode(const AccountingExportParameterSet& p);
QString AccountingPartyAccountPrefix(const AccountingExportParameterSet& p);
QString AccountingVatAccount(const AccountingExportParameterSet& p);
QString AccountingVatAccountDescription(const AccountingExportParameterSet& p);
// A missing or unreadable file leaves everything empty.
AccountingExportParameterSet LoadParametri(const QString& path);
bool SalvaParametri(const QString& path, const AccountingExportParameterSet& p);
QString AccountingParameterFilePath(const AccountingExportSide& side);

// The company's accounting data, lines 64 to 69 of the shared personalisation file.
QString& AccountingCompanyCode();
QString& AccountingCompanyFiscalCode();
QString& AccountingCompanyVatNumber();
QString& AccountingActivityCode();
bool& AccountingLinkArticleCategory();
int& AccountingFixedAccountLength();

// Field encodings of the records.
QString AccountingTextField(const QString& text, int width);
QString AccountingZeroField(const QString& text, int width);
QString AccountingDateField(const QDate& date);
// 12-digit whole part, ",", two-digit cents, then the sign; rounded to cents first. Sixteen
// characters always: an amount that does not fit (10^12 or more, not a number) gives asterisks,
// and the registration holding it is refused before anything is written.
inline constexpr int kAccountingAmountWidth = 16;
inline constexpr qint64 kAccountingAmountCentsLimit = 100000000000000LL;  // 10^12 in cents
bool AccountingAmountFits(double amount);
QString AccountingAmountField(double amount);

// One account line of the registration (texts as shown in the dialog).
struct AccountingLine {
    QString dare;
    QString avere;
    QString accountDescription;
    QString amount;
    QString movementDescription;
};
struct AccountingVatBucket {
    QString taxable;
    QString code;
    QString rate;
    QString tax;
    QString description;
};
// The registration as the dialog holds it.
struct AccountingRegistration {
    QString movementCode;
    QString description;
    QDate documentDate;
    QDate vatDate;
    QDate registrationDate;
    QString originalNumber;
    QString protocolNumber;
    QString partyCode;
    QString partyName;
    QString vatNumber;
    QString fiscalCode;
    QString address;
    QString city;
    QString province;
    QString postalCode;
    int subjectType = 2;  // 1..6 in the list's order; 2 "società"
    bool withholding = false;
    bool dl335 = false;
    bool otherPension = false;
    QString documentTotal;
    QString linesTotal;
    std::array<AccountingLine, kAccountingLineCount> lines;
    std::array<AccountingVatBucket, kAccountingVatBucketCount> vat;
};

struct AccountingCompanyData {
    QString code;
    QString fiscalCode;
    QString vatNumber;
    QString activityCode;
};
AccountingCompanyData CurrentAccountingCompany();

// "ZEL-10".
QString AccountingProgramIdentifier();
QString BuildAccountingHeaderRecord(const AccountingExportSide& side, const AccountingCompanyData& company,
                                    const AccountingRegistration& r);
// The "M" records of the lines with an account and the "I" records of the used VAT buckets.
QStringList BuildAccountingMovementRecords(const AccountingExportSide& side, const AccountingRegistration& r);
QStringList BuildAccountingVatRecords(const AccountingRegistration& r);
QString BuildAccountingPartyRecord(const AccountingRegistration& r);

// The five category slots of the revenue or cost lines.
struct AccountingCategorySlot {
    int category = -1;
    double sum = 0;
};
using AccountingCategorySlots = std::array<AccountingCategorySlot, 5>;
// Over the current document's rows.
AccountingCategorySlots ComputeAccountingCategorySlots(bool sales, bool linkCategories);
// The row amount (already discounted) into the slots: the first four distinct categories, then
// slot 5 for every further one, which takes the last category seen.
void AddToAccountingCategorySlots(AccountingCategorySlots& categorySlots, int category, double amount, bool linkCategories);

// The registration proposed for the current invoice and its party element's record.
AccountingRegistration ProposeAccountingRegistration(const AccountingExportSide& side,
                                                     const AccountingExportParameterSet& parameters,
                                                     RecArchivio* archive, const ELEM* party,
                                                     const AccountingCategorySlots& categorySlots);
// Recomputes the taxable, tax and document totals: the imbalance text, empty when zero.
QString AccountingImbalanceText(const AccountingRegistration& r);

// The values of the registration its records cannot hold as they are (an amount of 10^12 or more or
// no number, a number longer than its zero-padded field, a year not of four digits), each named
// with its value; empty when every one fits.
QStringList AccountingRegistrationMisfits(const AccountingRegistration& r, const AccountingCompanyData& company);
// Appends the registration to both files in the folder (blank: the data folder). A registration
// with a value its field cannot hold is refused by name and nothing is written. Both files are
// opened (three attempts each, "scrittura su " + path on each failure) before anything is written,
// so a registration is written whole or not at all.
bool AppendAccountingRegistration(const AccountingExportSide& side, const AccountingRegistration& r,
                                  const QString& folder);
QString AccountingJournalFilePath(const QString& folder);
QString AccountingPartyFilePath(const QString& folder);

// Shows "Esporta dati contabili" for the current invoice; true when it was exported. The parameters
// are stored whenever the dialog closes.
bool ExportInvoiceToAccounting(RecArchivio* partyArchive);

}  // namespace zel
