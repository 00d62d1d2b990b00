#pragma once

// The data behind the RiBa form that lives outside its widgets: the two field-specification
// tables, the bank data file (".drb") of a bank, and the merging of receipts of one debtor and date.

#include <QString>
#include <QStringList>

#include <vector>

namespace zel {

// A field-specification table (RiBaDati.txt, RiBaDett.txt): row 0 is the table's own heading row;
// each further row describes one field.
enum RibaSpecColumn {
    kRibaSpecRecordType = 1,
    kRibaSpecLength = 2,
    kRibaSpecMandatory = 3,  // "O" mandatory, "F" optional
    kRibaSpecNumeric = 4,    // "N" numeric, "A" alphanumeric
    kRibaSpecName = 5,
    kRibaSpecDescription = 6,
};

struct RibaSpecTable {
    std::vector<QStringList> rows;
};

// Line 1 a title, lines 2 and 3 the row and column counts in their first 4 characters, then the
// cells row after row. A missing file gives an empty table; counts that do not read are reported
// ("Dati numerici errati -> " + path) and give an empty table.
RibaSpecTable LoadRibaSpecTable(const QString& path);

// The bank data file of one bank.
struct RibaBankSettings {
    QString mediumName;
    bool insertTime = false;  // "Ins. ore": the medium name is the time of creation
    QString bankFileName;
    bool excludeMandatoryChecks = false;
    bool excludeNumericChecks = false;
    bool mergeSameDebtorAndDate = false;
    // Bank-data row k at index k; index 0 (the heading row) is not stored.
    QStringList bankValues;
};

inline constexpr char kRibaBankFileVersion[] = "Vers-06-05";
inline constexpr char kRibaBankFileSeparator[] = "#{@]";

// The ".drb" path in the system folder for the name given.
QString RibaBankFilePath(const QString& name);
// Reads the file into settings; a file that does not open leaves them as they are. Without the
// separator within 1001 lines the bank values stay unread. With "Ins. ore" the medium name becomes
// "Creato alle " + the current time. True when the file opened.
bool LoadRibaBankFile(const QString& path, RibaBankSettings& settings);
// Writes the file whole; a failed write is reported naming the file and gives false.
bool SaveRibaBankFile(const QString& path, const RibaBankSettings& settings);
// The remembered name of a bank data file: a plain name.
QString PlainRibaBankFileName(const QString& name);

// Merges each later row with an amount whose fiscal code, customer code, debtor description and
// payment date equal those of an earlier row into it: amounts added, references appended after a
// blank, the later row cleared. The rows are not renumbered here.
void MergeRibaRows(std::vector<QStringList>& rows);

// What a receipt row takes from a sales document and its customer.
struct RibaDocumentData {
    int number = 0;
    QString numberText;  // as the document shows it
    int year = 0;
    QString date;
    QString kindName;     // "Fattura", ...
    QString instalments;  // "|"-separated: the count, then a date and an amount per instalment
    bool creditNote = false;
    QString fiscalCode;
    QString vatNumber;
};

struct RibaDebtorData {
    QString abi, cab, bank, code, address, postalCode, town, name;
};

// "B" when the name begins with "BANCA ", else a blank.
QString RibaDebtorType(const QString& name);
// The document number, the two-digit year and the instalment with two digits at least.
QString RibaReceiptNumber(int documentNumber, int year, int instalment);

// One detail row (the amount in cents, negative for a credit note) and one summary row of 16
// columns per instalment of the document, appended.
void AddRibaInstalmentRows(const RibaDocumentData& document, const RibaDebtorData& debtor,
                           std::vector<QStringList>& detailRows, std::vector<QStringList>& summaryRows);

}  // namespace zel
