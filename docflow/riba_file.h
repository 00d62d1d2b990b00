#pragma once

// The bank RiBa file: the receipts prepared in the RiBa form become fixed-width records of 120
// characters in the interbank "Ricevute Bancarie" layout: a header "IB", seven records per receipt
// ("14", "20", "30", "40", "50", "51", "70") and a trailer "EF".

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zel {

// Detail columns of a receipt row (the RiBa form's detail grid).
enum RibaDetailColumn {
    kRibaProgressive = 0,
    kRibaPaymentDate = 1,
    kRibaAmountCents = 2,
    kRibaReferences = 3,
    kRibaCustomerCode = 4,
    kRibaDebtorName = 5,
    kRibaFiscalCode = 6,
    kRibaAddress = 7,
    kRibaPostalCode = 8,
    kRibaTown = 9,
    kRibaDebtorBank = 10,
    kRibaAbi = 11,
    kRibaCab = 12,
    kRibaDebtorType = 13,
    kRibaReceiptNumber = 14,
    kRibaDetailColumnCount = 20,
};

// Rows of the bank-data grid that the file uses are 1..14.
inline constexpr int kRibaBankRowCount = 15;

// What the file is made of: the bank-data values (row k at index k), the receipt rows, the form's
// date ("dd/mm/yyyy") and "Nome supporto", and the two exclusions of checks.
struct RibaFileInput {
    QStringList bankValues;
    std::vector<QStringList> detailRows;
    QString creationDate;
    QString mediumName;
    bool excludeMandatoryChecks = false;
    bool excludeNumericChecks = false;
};

// The values of the header and trailer.
struct RibaTotals {
    int count = 0;             // rows with an amount
    qint64 amountCents = 0;    // their amounts added as integers
    QString creationDdMmYy;
    QString mediumName;
    int recordCount = 2;       // count × 7 + 2
};

// Numbers the rows with an amount 1..n in column 0 (the others get an empty column 0) and totals
// their amounts in cents.
RibaTotals RenumberRibaRows(std::vector<QStringList>& rows);
// Renumbers and fills the header and trailer values.
RibaTotals PrepareRibaTotals(RibaFileInput& input);

// One record of 120 characters. Fields are written in ascending positions; a field that does not
// follow the previous one is reported as a layout fault but still written. A mandatory field left
// blank and a numeric field that is not all digits are kept as findings, each once, naming the field,
// its record and where its value is set (unless the check is excluded).
class RibaRecordBuilder {
public:
    RibaRecordBuilder(bool excludeMandatoryChecks, bool excludeNumericChecks);
    void BeginRibaRecord(const QString& type);
    // Where a field's value is set, named in a finding: made only when there is one, since a file
    // holds thousands of fields and the checks rarely find anything.
    using Place = std::function<QString()>;
    // Positions are 1-based and inclusive.
    void WriteRibaField(int start, int end, QStringView value, const QString& name, bool numeric, bool mandatory,
                        const Place& where = {});
    const QString& line() const { return line_; }
    const QStringList& findings() const { return findings_; }

private:
    void addFinding(const QString& text);

    bool excludeMandatory_;
    bool excludeNumeric_;
    QString type_;
    QString line_;
    int next_ = 1;
    QStringList findings_;
};

// Writes the records of the file one after the other; every line ends with CR LF.
class RibaFileWriter {
public:
    explicit RibaFileWriter(RibaFileInput& input, bool showProgress = false);
    const RibaTotals& totals() const { return totals_; }

    void WriteRibaRecordIB();
    void WriteRibaRecord14(const QStringList& row);
    void WriteRibaRecord20(const QStringList& row);
    void WriteRibaRecord30(const QStringList& row);
    void WriteRibaRecord40(const QStringList& row);
    void WriteRibaRecord50(const QStringList& row);
    void WriteRibaRecord51(const QStringList& row);
    void WriteRibaRecord70(const QStringList& row);
    void WriteRibaRecordEF();

    // Every record: "IB", the seven records of each row with an amount, "EF".
    void WriteAll();
    // What the checks found wrong, each once, in the order met.
    const QStringList& findings() const { return record_.findings(); }
    // The file's bytes (Windows-1252).
    QByteArray bytes() const;

private:
    void BeginReceiptRecord(const QString& type, const QStringList& row);
    QString bank(int row) const;
    // Where a receipt's value is set: its row of the detail page, or the customer's record.
    QString receiptWhere(const QStringList& row, bool fromCustomer) const;
    RibaRecordBuilder::Place receiptPlace(const QStringList& row, bool fromCustomer) const;
    void WriteHeaderPart(const QString& type);
    void Finish();
    const QString& PaymentDate(const QString& text);

    RibaFileInput& input_;
    RibaTotals totals_;
    RibaRecordBuilder record_;
    QString text_;
    bool showProgress_;
    QString authorisationDate_;
    QHash<QString, QString> paymentDates_;
};

// The whole file text of the input (renumbering its rows); the findings of the checks, if any, are
// shown in one message.
QByteArray BuildRibaFileBytes(RibaFileInput& input);

// The one message listing every finding of the checks: the file was not created.
inline constexpr char kRibaFileRefused[] = "Il file per la Banca non è stato creato: mancano o sono errati questi dati";

// Writes the bank file named (the extension "txt" added when it has none), replacing an existing
// one whole, with the wait window showing the progress. A bank refuses a file with a mandatory
// field blank or a numeric one not in digits: when the checks find any (those not excluded), one
// message lists them all, naming where each is set, nothing is written and false is returned. A
// file that cannot be written is reported naming it, and false returned. At the end "Creazione
// file per la Banca terminata" is shown.
bool WriteRibaBankFile(const QString& fileName, RibaFileInput& input);

}  // namespace zel
