/*
 * Builds the bank's RiBa file in memory as fixed-width records and writes it to disk only when no
 * check has found anything. RibaFileWriter first renumbers the detail rows and takes the totals,
 * then emits one IB record, seven records per receipt and one EF record. Each record is started in
 * RibaRecordBuilder, filled field by field from left to right and appended to the text by Finish.
 * The builder gathers the findings of the whole run, so the user sees them together at the end.
 * Rows with a blank amount are skipped in the numbering, the totals and the output alike, and
 * these must stay in step.
 */
#include "docflow/riba_file.h"

#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/wait_window.h"
#include "core/windows1252.h"

#include <algorithm>

namespace zel {
namespace {

// Every record has this many characters, the line end not counted.
constexpr int kRecordWidth = 120;

// Control characters count as blank too, so a cell holding only a tab fails the mandatory check.
bool IsBlankChar(QChar c)
{
    return c.unicode() <= 32;
}

// Only the ASCII digits pass; QChar::isDigit would also accept those of other scripts.
bool IsDigitChar(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Rows may be shorter than the column asked for; the missing cell then reads as blank and is left
// to the mandatory check.
QString Cell(const QStringList& row, int column)
{
    return column < row.size() ? row.at(column) : QString();
}

// A blank date stays blank, so that the mandatory check sees it.
QString SixDigitDate(const QString& text)
{
    return IsBlank(text) ? QString() : DateTextToDdMmYy(text);
}

}  // namespace

// Numbers only the rows that have an amount. Amounts "10000", blank and "2500" get the
// progressives 1, blank and 2, with a count of 2 and a total of 12500 cents. The old number of a
// blank row is cleared, so running it again after a merge leaves no stale numbers.
RibaTotals RenumberRibaRows(std::vector<QStringList>& rows)
{
    RibaTotals totals;
    for (QStringList& row : rows) {
        while (row.size() < kRibaDetailColumnCount)
            row.append(QString());
        if (IsBlank(row[kRibaAmountCents])) {
            row[kRibaProgressive].clear();
            continue;
        }
        ++totals.count;
        row[kRibaProgressive] = QString::number(totals.count);
        totals.amountCents += ParseIntegerOrZero(row[kRibaAmountCents]);
    }
    // Seven records per receipt (14, 20, 30, 40, 50, 51, 70) plus IB and EF: two receipts make 16.
    // A record type added to or dropped from WriteAll has to change this figure too, since EF
    // carries it.
    totals.recordCount = totals.count * 7 + 2;
    return totals;
}

// Changes the caller's rows as well: their progressive numbers are rewritten.
RibaTotals PrepareRibaTotals(RibaFileInput& input)
{
    RibaTotals totals = RenumberRibaRows(input.detailRows);
    totals.creationDdMmYy = SixDigitDate(input.creationDate);
    totals.mediumName = input.mediumName;
    return totals;
}

RibaRecordBuilder::RibaRecordBuilder(bool excludeMandatoryChecks, bool excludeNumericChecks)
    : excludeMandatory_(excludeMandatoryChecks), excludeNumeric_(excludeNumericChecks)
{
}

void RibaRecordBuilder::BeginRibaRecord(const QString& type)
{
    // Positions that no field covers stay blank, as 115 to 120 do in IB and EF, and the line has
    // its full width before WriteRibaField writes into it by position.
    line_.fill(QLatin1Char(' '), kRecordWidth);
    type_ = type;
    next_ = 1;
}

// A wrong bank value comes up again in the records of every receipt; the same text is listed once.
void RibaRecordBuilder::addFinding(const QString& text)
{
    if (!findings_.contains(text))
        findings_.append(text);
}

// Places one value at the 1-based positions start to end, both included. Fields must be written in
// order and without gaps, with unused stretches written as empty fields. The checks only collect
// findings: the field is filled in any case, and the callers decide what a finding means for the
// file.
void RibaRecordBuilder::WriteRibaField(int start, int end, QStringView value, const QString& name, bool numeric,
                                       bool mandatory, const Place& where)
{
    // This guards the layout in the code, not the user's data, so it is shown at once and does not
    // become a finding. As next_ then follows this field's end, one gap gives one message.
    if (end < start || start != next_)
        ShowErrorRaw(value.toString() + QStringLiteral(" // [") + type_ + QStringLiteral("] // ") + name);
    // A faulty layout is still written where it fits in the line.
    if (start < 1 || end < start || end > kRecordWidth) {
        next_ = end + 1;
        return;
    }
    const int width = end - start + 1;
    // Written in place: a file holds thousands of these fields.
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && IsBlankChar(value[first]))
        ++first;
    while (last > first && IsBlankChar(value[last - 1]))
        --last;
    // The place text is built only once a finding needs it; for most fields it would be wasted
    // work.
    const auto place = [&where] {
        const QString text = where ? where() : QString();
        return text.isEmpty() ? QString() : QStringLiteral(" - ") + text;
    };
    // first == last means that nothing is left after trimming.
    if (mandatory && !excludeMandatory_ && first == last)
        addFinding(name + TranslateText(QStringLiteral(" campo obbligatorio [")) + type_ + QStringLiteral("]") + place());
    QChar* out = line_.data() + (start - 1);
    if (numeric) {
        // The untrimmed value is checked, so "12 " is reported for its blank. An empty value
        // passes, and an optional numeric field left empty becomes all zeros.
        if (!excludeNumeric_ && !std::all_of(value.begin(), value.end(), [](QChar c) { return IsDigitChar(c); }))
            addFinding(QStringLiteral("(") + value.toString() + TranslateText(QStringLiteral(") sul campo numerico "))
                       + name + QStringLiteral(" [") + type_ + QStringLiteral("]") + place());
        // Zeros on the left up to the width, then cut keeping the leftmost characters.
        const qsizetype zeros = std::max<qsizetype>(0, width - value.size());
        std::fill(out, out + zeros, QLatin1Char('0'));
        std::copy(value.begin(), value.begin() + (width - zeros), out + zeros);
    } else {
        // Trimmed, blanks on the right, cut.
        const qsizetype kept = std::min<qsizetype>(last - first, width);
        std::copy(value.begin() + first, value.begin() + first + kept, out);
        std::fill(out + kept, out + width, QLatin1Char(' '));
    }
    next_ = end + 1;
}

RibaFileWriter::RibaFileWriter(RibaFileInput& input, bool showProgress)
    : input_(input),
      totals_(PrepareRibaTotals(input)),
      record_(input.excludeMandatoryChecks, input.excludeNumericChecks),
      showProgress_(showProgress)
{
    // Converted once here, because record 51 of every receipt repeats it.
    authorisationDate_ = SixDigitDate(13 < input.bankValues.size() ? input.bankValues.at(13) : QString());
    // Each record takes 120 characters and a two-character line end: 16 records reserve 1952, and
    // the text need not grow while it is written.
    text_.reserve((totals_.recordCount) * (kRecordWidth + 2));
}

// Reading a date is slow beside the rest of a record, and receipts share few payment dates.
const QString& RibaFileWriter::PaymentDate(const QString& text)
{
    auto found = paymentDates_.find(text);
    if (found == paymentDates_.end())
        found = paymentDates_.insert(text, SixDigitDate(text));
    return *found;
}

QString RibaFileWriter::bank(int row) const
{
    return row < input_.bankValues.size() ? input_.bankValues.at(row) : QString();
}

namespace {

// Captures the row number by value, so the returned function can outlive the call.
RibaRecordBuilder::Place BankRowPlace(int row)
{
    return [row] { return QStringLiteral("pagina \"Dati Banca\", riga ") + QString::number(row); };
}

QString ParametersPageText()
{
    return QStringLiteral("pagina \"Parametri\"");
}

const RibaRecordBuilder::Place kParametersPlace = ParametersPageText;

}  // namespace

// Tells the user where to correct a value, as in "ricevuta 3 (name), pagina ...". The number is
// the progressive given by RenumberRibaRows. With fromCustomer the customer's own record is named
// as a second place to look.
QString RibaFileWriter::receiptWhere(const QStringList& row, bool fromCustomer) const
{
    QString text = QStringLiteral("ricevuta ") + Cell(row, kRibaProgressive);
    if (IsNotBlank(Cell(row, kRibaDebtorName)))
        text += QStringLiteral(" (") + Cell(row, kRibaDebtorName).trimmed() + QLatin1Char(')');
    text += QStringLiteral(", pagina \"File   Ri.Ba.\"");
    if (fromCustomer)
        text += QStringLiteral(" o anagrafica del cliente");
    return text;
}

// The function keeps a reference to the row and the writer's address: use it only while both
// exist, as the record methods do within a single call.
RibaRecordBuilder::Place RibaFileWriter::receiptPlace(const QStringList& row, bool fromCustomer) const
{
    // Two pointers each: kept in the function object itself, no allocation per field.
    if (fromCustomer)
        return [this, &row] { return receiptWhere(row, true); };
    return [this, &row] { return receiptWhere(row, false); };
}

// Call once per record, after its last field: the line is copied out here, and the next
// BeginRibaRecord blanks it.
void RibaFileWriter::Finish()
{
    text_ += record_.line();
    text_ += QStringLiteral("\r\n");
}

// Fills positions 1 to 45, which IB and EF share, so that both carry the same sender, receiver,
// date and medium name. The caller must go on at 46.
void RibaFileWriter::WriteHeaderPart(const QString& type)
{
    record_.BeginRibaRecord(type);
    record_.WriteRibaField(1, 1, {}, {}, false, false);
    record_.WriteRibaField(2, 3, type, QStringLiteral("tipo record"), false, true);
    record_.WriteRibaField(4, 8, bank(1), QStringLiteral("Mittente"), false, true, BankRowPlace(1));
    record_.WriteRibaField(9, 13, bank(2), QStringLiteral("Ricevente"), true, true, BankRowPlace(2));
    record_.WriteRibaField(14, 19, totals_.creationDdMmYy, QStringLiteral("data creazione"), true, true,
                           kParametersPlace);
    record_.WriteRibaField(20, 39, totals_.mediumName, QStringLiteral("Nome supporto"), false, true, kParametersPlace);
    record_.WriteRibaField(40, 45, bank(3), {}, false, false);
}

void RibaFileWriter::WriteRibaRecordIB()
{
    const QString bank4 = 4 < input_.bankValues.size() ? input_.bankValues.at(4) : QString();
    WriteHeaderPart(QStringLiteral("IB"));
    record_.WriteRibaField(46, 104, {}, {}, false, false);
    record_.WriteRibaField(105, 111, bank4, {}, false, false);
    record_.WriteRibaField(112, 113, {}, {}, false, false);
    record_.WriteRibaField(114, 114, QStringLiteral("E"), QStringLiteral("codice divisa"), false, true);
    Finish();
}

void RibaFileWriter::WriteRibaRecordEF()
{
    WriteHeaderPart(QStringLiteral("EF"));
    // A count of 2 becomes "0000002". The totals come from the renumbering done before any record
    // was written.
    record_.WriteRibaField(46, 52, QString::number(totals_.count), QStringLiteral("Numero totale di RiBa"), true, true);
    record_.WriteRibaField(53, 67, QString::number(totals_.amountCents), QStringLiteral("Tot. importi"), true, true);
    // Record 14 gives every receipt the sign "-", so the whole sum stands in the field before and
    // this one stays zero.
    record_.WriteRibaField(68, 82, QStringLiteral("0"), QStringLiteral("Tot. importi positivi"), true, true);
    record_.WriteRibaField(83, 89, QString::number(totals_.recordCount), QStringLiteral("Numero record"), true, true);
    record_.WriteRibaField(90, 113, {}, {}, false, false);
    record_.WriteRibaField(114, 114, QStringLiteral("E"), QStringLiteral("codice divisa"), false, true);
    Finish();
}

// Fills positions 1 to 10; the caller goes on at 11. The progressive number repeated here ties the
// seven records of one receipt together.
void RibaFileWriter::BeginReceiptRecord(const QString& type, const QStringList& row)
{
    record_.BeginRibaRecord(type);
    record_.WriteRibaField(1, 1, {}, {}, false, false);
    record_.WriteRibaField(2, 3, type, QStringLiteral("tipo record"), false, true);
    record_.WriteRibaField(4, 10, Cell(row, kRibaProgressive), QStringLiteral("numero progressivo"), true, true,
                           receiptPlace(row, false));
}

void RibaFileWriter::WriteRibaRecord14(const QStringList& row)
{
    BeginReceiptRecord(QStringLiteral("14"), row);
    const RibaRecordBuilder::Place receipt = receiptPlace(row, false);
    const RibaRecordBuilder::Place customer = receiptPlace(row, true);
    record_.WriteRibaField(11, 22, {}, {}, false, false);
    record_.WriteRibaField(23, 28, PaymentDate(Cell(row, kRibaPaymentDate)), QStringLiteral("data pagamento"), true,
                           true, receipt);
    record_.WriteRibaField(29, 33, QStringLiteral("30000"), QStringLiteral("causale"), true, true);
    // Whole cents without a decimal mark: "12500" is written as "0000000012500".
    record_.WriteRibaField(34, 46, Cell(row, kRibaAmountCents), QStringLiteral("importo"), true, true, receipt);
    record_.WriteRibaField(47, 47, QStringLiteral("-"), QStringLiteral("Segno"), false, true);
    record_.WriteRibaField(48, 52, bank(5), QStringLiteral("ABI Banca Ricevente"), true, true, BankRowPlace(5));
    record_.WriteRibaField(53, 57, bank(6), QStringLiteral("CAB Banca Ricevente"), true, true, BankRowPlace(6));
    // The creditor's account: the bank credits the collections to it.
    record_.WriteRibaField(58, 69, bank(7), QStringLiteral("Conto corrente"), false, true, BankRowPlace(7));
    record_.WriteRibaField(70, 74, Cell(row, kRibaAbi), QStringLiteral("Codice ABI"), true, true, customer);
    // Not mandatory: a blank cell is written as "00000" without a finding.
    record_.WriteRibaField(75, 79, Cell(row, kRibaCab), QStringLiteral("//CAB Domiciliataria"), true, false, customer);
    record_.WriteRibaField(80, 91, {}, {}, false, false);
    record_.WriteRibaField(92, 96, bank(8), {}, false, false);
    record_.WriteRibaField(97, 97, QStringLiteral("4"), QStringLiteral("tipo codice"), true, false);
    record_.WriteRibaField(98, 113, Cell(row, kRibaCustomerCode), {}, false, false);
    record_.WriteRibaField(114, 114, Cell(row, kRibaDebtorType), {}, false, false);
    record_.WriteRibaField(115, 119, {}, {}, false, false);
    record_.WriteRibaField(120, 120, QStringLiteral("E"), QStringLiteral("codice divisa"), false, true);
    Finish();
}

void RibaFileWriter::WriteRibaRecord20(const QStringList& row)
{
    // A local copy that must live until the last field is written, since the slices below are
    // views into it.
    const QString creditor = 14 < input_.bankValues.size() ? input_.bankValues.at(14) : QString();
    BeginReceiptRecord(QStringLiteral("20"), row);
    // The description runs over four fields of 24 characters, 96 in all, and the rest is dropped.
    // A text of 30 characters puts 24 here and 6 in the next field. Past the end of the text mid()
    // gives an empty view, so only this first part can be mandatory.
    record_.WriteRibaField(11, 34, QStringView(creditor).mid(0, 24), QStringLiteral("Descrizione del creditore"), false,
                           true, BankRowPlace(14));
    record_.WriteRibaField(35, 58, QStringView(creditor).mid(24, 24), {}, false, false);
    record_.WriteRibaField(59, 82, QStringView(creditor).mid(48, 24), {}, false, false);
    record_.WriteRibaField(83, 106, QStringView(creditor).mid(72, 24), {}, false, false);
    Finish();
}

void RibaFileWriter::WriteRibaRecord30(const QStringList& row)
{
    const QString debtor = Cell(row, kRibaDebtorName);
    BeginReceiptRecord(QStringLiteral("30"), row);
    const RibaRecordBuilder::Place customer = receiptPlace(row, true);
    // Two slices of 30 characters; a longer name is cut at 60.
    record_.WriteRibaField(11, 40, QStringView(debtor).mid(0, 30), QStringLiteral("Descrizione del debitore"), false, true,
                           customer);
    record_.WriteRibaField(41, 70, QStringView(debtor).mid(30, 30), {}, false, false);
    record_.WriteRibaField(71, 86, Cell(row, kRibaFiscalCode), QStringLiteral("Codifica fiscale"), false, true, customer);
    Finish();
}

void RibaFileWriter::WriteRibaRecord40(const QStringList& row)
{
    BeginReceiptRecord(QStringLiteral("40"), row);
    const RibaRecordBuilder::Place customer = receiptPlace(row, true);
    // Unlike the names in records 20 and 30, the address has no second field: what exceeds 30
    // characters is cut.
    record_.WriteRibaField(11, 40, Cell(row, kRibaAddress), QStringLiteral("indirizzo"), false, true, customer);
    record_.WriteRibaField(41, 45, Cell(row, kRibaPostalCode), QStringLiteral("CAP"), true, true, customer);
    record_.WriteRibaField(46, 70, Cell(row, kRibaTown), QStringLiteral("comune"), false, true, customer);
    record_.WriteRibaField(71, 120, Cell(row, kRibaDebtorBank), {}, false, false);
    Finish();
}

void RibaFileWriter::WriteRibaRecord50(const QStringList& row)
{
    const QString references = Cell(row, kRibaReferences);
    BeginReceiptRecord(QStringLiteral("50"), row);
    // Two slices of 40 characters. A reference such as "Fattura N.12 del 31/01/2025" has 27, so
    // two merged ones, joined by a blank, take 55 and fit, while three take 83 and lose the last
    // 3.
    record_.WriteRibaField(11, 50, QStringView(references).mid(0, 40), QStringLiteral("riferimenti al debito"), false, true,
                           receiptPlace(row, false));
    record_.WriteRibaField(51, 90, QStringView(references).mid(40, 40), {}, false, false);
    record_.WriteRibaField(91, 100, {}, {}, false, false);
    record_.WriteRibaField(101, 116, bank(9), QStringLiteral("Codifica fiscale del creditore"), false, true,
                           BankRowPlace(9));
    Finish();
}

void RibaFileWriter::WriteRibaRecord51(const QStringList& row)
{
    BeginReceiptRecord(QStringLiteral("51"), row);
    // Ten digits wide: "1232402" becomes "0001232402". With two digits each for year and
    // instalment, document numbers of up to six digits fit.
    record_.WriteRibaField(11, 20, Cell(row, kRibaReceiptNumber), QStringLiteral("numero ricevuta"), true, true,
                           receiptPlace(row, false));
    record_.WriteRibaField(21, 40, bank(10), QStringLiteral("Denominazione creditore"), false, true, BankRowPlace(10));
    record_.WriteRibaField(41, 55, bank(11), {}, false, false);
    record_.WriteRibaField(56, 65, bank(12), QStringLiteral("Numero autorizzazione"), true, false, BankRowPlace(12));
    // With no date in bank row 13 this field is six zeros and gives no finding.
    record_.WriteRibaField(66, 71, authorisationDate_, QStringLiteral("Data autorizzazione"), true, false,
                           BankRowPlace(13));
    Finish();
}

void RibaFileWriter::WriteRibaRecord70(const QStringList& row)
{
    BeginReceiptRecord(QStringLiteral("70"), row);
    const RibaRecordBuilder::Place receipt = receiptPlace(row, false);
    record_.WriteRibaField(11, 88, {}, {}, false, false);
    record_.WriteRibaField(89, 100, Cell(row, 15), {}, false, false);
    // The three one-digit numeric fields here are optional, so a blank cell is written as "0".
    record_.WriteRibaField(101, 101, Cell(row, 16), QStringLiteral("tipo documento"), true, false, receipt);
    record_.WriteRibaField(102, 102, Cell(row, 17), QStringLiteral("flag richiesta esito"), true, false, receipt);
    record_.WriteRibaField(103, 103, Cell(row, 18), QStringLiteral("flag stampa avviso"), true, false, receipt);
    record_.WriteRibaField(104, 120, Cell(row, 19), {}, false, false);
    Finish();
}

void RibaFileWriter::WriteAll()
{
    if (showProgress_)
        SetWaitText(QStringLiteral("Stampa Record IB"));
    WriteRibaRecordIB();
    for (const QStringList& row : input_.detailRows) {
        // The same test as in RenumberRibaRows: a row skipped there has no number and is missing
        // from the totals, so it must not be written here.
        if (IsBlank(Cell(row, kRibaAmountCents)))
            continue;
        if (showProgress_)
            SetWaitText(QStringLiteral("Stampa Record di ") + Cell(row, kRibaDebtorName));
        WriteRibaRecord14(row);
        WriteRibaRecord20(row);
        WriteRibaRecord30(row);
        WriteRibaRecord40(row);
        WriteRibaRecord50(row);
        WriteRibaRecord51(row);
        WriteRibaRecord70(row);
    }
    if (showProgress_)
        SetWaitText(QStringLiteral("Stampa Record EF"));
    // The trailer closes the file with the totals taken in the constructor, so the rows must not
    // change while the records are written.
    WriteRibaRecordEF();
}

QByteArray RibaFileWriter::bytes() const
{
    // Windows-1252 uses one byte per character, which keeps the field positions valid as byte
    // positions; in UTF-8 an accented letter would shift the rest of its line.
    return EncodeWindows1252(text_);
}

namespace {

void ShowRibaFindings(const QStringList& findings)
{
    ShowErrorWithDetail(TranslateText(QString::fromUtf8(kRibaFileRefused)),
                        QStringLiteral(":\n") + findings.join(QLatin1Char('\n')));
}

}  // namespace

// Unlike WriteRibaBankFile, this shows the findings and still returns the bytes, even when the
// rows hold no receipt.
QByteArray BuildRibaFileBytes(RibaFileInput& input)
{
    RibaFileWriter writer(input);
    writer.WriteAll();
    if (!writer.findings().isEmpty())
        ShowRibaFindings(writer.findings());
    return writer.bytes();
}

// The records are built and checked completely before the disk is touched. The wait window is
// closed on every way out, before any closing message appears.
bool WriteRibaBankFile(const QString& fileName, RibaFileInput& input)
{
    const QString path = AddExtensionIfMissing(fileName, QStringLiteral("txt"));
    ShowWaitWindow(QStringLiteral("Creo File RiBa"), false);
    RibaFileWriter writer(input, true);
    writer.WriteAll();
    if (!writer.findings().isEmpty()) {
        // A file the bank would refuse is not written: an older file of that name stays as it was.
        HideWaitWindow();
        ShowRibaFindings(writer.findings());
        return false;
    }
    // A file of a header and a trailer alone carries nothing to collect: the bank refuses it, so it is
    // neither written nor called done.
    const bool anyReceipt = std::any_of(input.detailRows.begin(), input.detailRows.end(), [](const QStringList& row) {
        return !IsBlank(Cell(row, kRibaAmountCents));
    });
    if (!anyReceipt) {
        HideWaitWindow();
        ShowError(QStringLiteral("Nessuna Ri.Ba. con importo da inserire nel file per la Banca: file non creato"));
        return false;
    }
    const bool written = ReplaceFileContents(path, writer.bytes());
    // The check is evaluated first, so it runs whether or not the replacement succeeded; success
    // needs both.
    const bool ok = CheckWriteIOResult(QStringLiteral("CreaFileRiBa")) && written;
    HideWaitWindow();
    if (!ok) {
        ShowErrorWithDetail(QStringLiteral("Impossibile creare il file "), path);
        return false;
    }
    ShowInfo(QStringLiteral("Creazione file per la Banca terminata"));
    return true;
}

}  // namespace zel
