/*
 * Builds the VAT registers of sales and purchases and the settlement as a grid of texts for a
 * chosen period. ComputeVatRegisters checks access and collects document references, then
 * ShowVatRegistersAndSettlement lists the sales, the purchases and finally the settlement. Listing
 * reads document headers into the global current header, writes rows at counter_ and adds the
 * amounts to totals_, which supplies the per-code rows and the settlement. The work therefore
 * depends on order and changes the global document kind, series, year and header. The free
 * functions supply period numbers, date bounds, captions and column layouts.
 */
#include "documents/vat_registers.h"

#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "documents/document_parameters.h"

#include <algorithm>

namespace zel {

namespace {

constexpr int kHighestDocumentNumber = 99999999;

// SumVatGridColumn parses these texts back with the same format code, so both must change
// together.
QString Amount(double x)
{
    return FormatNumber(DocumentTotalsFormatCode, true, x);
}

// cell() returns a reference, so the empty result needs a string that outlives the call.
const QString& EmptyText()
{
    static const QString empty;
    return empty;
}

}  // namespace

// The index in this list is the period number used by GetVatPeriodBounds and GetVatPeriodCaption:
// 0 none, 1-12 months, 13-16 quarters, 17 the year, 18-22 the days from two before today to two
// after. New entries cannot be inserted without renumbering there.
QStringList VatPeriodItems()
{
    QStringList items{QStringLiteral("  < Periodo >")};
    for (int m = 1; m <= 12; ++m)
        items << MonthFullName(m);
    items << QStringLiteral("I° Trimestre") << QStringLiteral("II° Trimestre") << QStringLiteral("III° Trimestre")
          << QStringLiteral("IV° Trimestre") << QStringLiteral("Intero Anno") << QStringLiteral("Avantieri")
          << QStringLiteral("Ieri") << QStringLiteral("Oggi") << QStringLiteral("Domani ")
          << QStringLiteral("Dopodomani");
    return items;
}

// The index is the date kind tested in IsDocumentInVatPeriod, FirstVatDocumentYear and
// AddDocumentToVatRegister.
QStringList VatDateKindItems()
{
    return {QStringLiteral("Data Documento"), QStringLiteral("Data Registrazione"), QStringLiteral("Data Competenza")};
}

// Gives inclusive bounds as date keys. An unknown period leaves both at 0, which
// IsDocumentInVatPeriod takes as "no document matches".
void GetVatPeriodBounds(int period, int year, int& first, int& last)
{
    first = last = 0;
    if (period >= 1 && period <= 12) {
        first = MakeDateKey35(1, period, year);
        last = MakeDateKey35(DaysInMonth(period, year), period, year);
    } else if (period >= 13 && period <= 16) {
        // Period 14 gives first month 4, so the bounds run from 1 April to 30 June.
        const int firstMonth = (period - 13) * 3 + 1;
        first = MakeDateKey35(1, firstMonth, year);
        last = MakeDateKey35(DaysInMonth(firstMonth + 2, year), firstMonth + 2, year);
    } else if (period == 17) {
        first = MakeDateKey35(1, 1, year);
        last = MakeDateKey35(31, 12, year);
    } else if (period >= 18 && period <= 22) {
        int day = 0, month = 0, dayYear = 0;
        // Period 20 is today, 18 gives -2 days and 22 gives +2. The year comes from the computed
        // day and not from the argument, so the turn of the year works.
        TodayPlusDays(period - 20, day, month, dayYear);
        first = last = MakeDateKey35(day, month, dayYear);
    }
}

// The result starts with a space, which WriteSettlement relies on when it appends it to its
// heading: period 14 of 2024 gives " II° Trimestre 2024".
QString GetVatPeriodCaption(int period, int year)
{
    if (period <= 0)
        return {};
    QString word;
    if (period <= 12)
        word = MonthFullName(period);
    else if (period <= 16)
        word = VatPeriodItems().at(period);
    else
        word = QStringLiteral("Anno");
    return u' ' + word + u' ' + QString::number(year);
}

QString BuildVatRegisterTitle(bool sales, bool purchases, bool settlement, int period, int year)
{
    QString text;
    // The combined case is tested first, as the plain settlement title would otherwise hide the
    // registers.
    if (settlement && (sales || purchases))
        text = QStringLiteral("Registro e Liquidazione IVA");
    else if (settlement)
        text = QStringLiteral("Liquidazione IVA");
    else if (sales)
        text = QStringLiteral("Registro IVA Vendite");
    else if (purchases)
        text = QStringLiteral("Registro IVA Acquisti");
    if (text.isEmpty())
        return {};
    return text + u' ' + GetVatPeriodCaption(period, year);
}

bool IsDocumentInVatPeriod(int dateKind, int first, int last)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The registration date is the starting value, so it also serves for date kinds other than 0
    // and 2.
    int day = h.RgG, month = h.RgM, year = h.RgA;
    if (dateKind == 0) {
        day = h.DGG;
        month = h.DMM;
        year = h.DAA;
    } else if (dateKind == 2) {
        day = h.CpG;
        month = h.CpM;
        year = h.CpA;
    }
    // An incomplete date places the document in no period.
    if (day == 0 || month == 0 || year == 0 || first == 0)
        return false;
    const int key = MakeDateKey35(day, month, year);
    return key >= first && key <= last;
}

// A document dated December may be registered in January, so for the other date kinds the book of
// the year before is read as well: kind 1 with 2024 reads 2023 and 2024.
int FirstVatDocumentYear(int dateKind, int year)
{
    return dateKind == 0 ? year : year - 1;
}

VatColumns VatRegisterColumns(bool settlementOnly)
{
    if (!settlementOnly)
        return {};
    VatColumns c;
    // The settlement-only layout has no place for these roles and parks them on the purchase tax
    // column. This works because AppendVatRegisterRow writes them before the tax.
    c.Date = c.DocType = c.Protocol = c.Number = c.DocDate = 5;
    c.Party = 0;
    c.Code = 1;
    c.Taxable = 2;
    c.Tax = 3;
    c.SalesTax = 4;
    c.PurchaseTax = 5;
    c.Count = 6;
    return c;
}

// --- The calculation ------------------------------------------------------------------------------

const QString& VatRegisters::cell(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= cells_[size_t(row)].size())
        return EmptyText();
    return cells_[size_t(row)][column];
}

int VatRegisters::FindRow(const QString& description) const
{
    // Starts at 1 because row 0 holds the column titles, and returns the first match.
    for (int r = 1; r < RowCount(); ++r)
        if (cell(r, columns_.Party) == description)
            return r;
    return -1;
}

void VatRegisters::EnsureRow(int row)
{
    // The grid grows with every row written, whatever was foreseen for the references.
    while (RowCount() <= row) {
        // Rows are created with the full column count of the current layout, so columns_ must be
        // set before the first row is made.
        QStringList blank;
        for (int c = 0; c < columns_.Count; ++c)
            blank << QString();
        cells_.push_back(blank);
    }
}

// Creates the row when needed but does not check the column, which must be below columns_.Count.
void VatRegisters::SetCell(int row, int column, const QString& text)
{
    EnsureRow(row);
    cells_[size_t(row)][column] = text;
}

// Writes the waiting heading just before the first real row, so a side without rows gets none.
// With counter_ at 3 and a heading waiting, the heading goes to row 4 and the caller gets row 5.
int VatRegisters::NextRow()
{
    if (!IsBlank(pendingHeading_)) {
        SetCell(++counter_, columns_.Party, pendingHeading_);
        pendingHeading_.clear();
    }
    EnsureRow(++counter_);
    return counter_;
}

// The tax comes before the taxable amount in the parameters, and all are strings, so swapped
// arguments would compile.
void VatRegisters::AppendVatRegisterRow(const QString& date, const QString& type, bool sales, const QString& tax,
                                        const QString& taxable, const QString& codeLabel,
                                        const QString& documentDate, const QString& documentNumber,
                                        const QString& protocol, const QString& party)
{
    const int row = NextRow();
    // The roles the settlement-only layout does not show share its last column: written first.
    SetCell(row, columns_.Date, date);
    SetCell(row, columns_.DocType, type);
    SetCell(row, columns_.Protocol, protocol);
    SetCell(row, columns_.Number, documentNumber);
    SetCell(row, columns_.DocDate, documentDate);
    SetCell(row, columns_.Party, party);
    SetCell(row, columns_.Code, codeLabel);
    SetCell(row, columns_.Taxable, taxable);
    SetCell(row, columns_.Tax, tax);
    // The tax appears a second time under the debit or credit column, according to the side.
    SetCell(row, sales ? columns_.SalesTax : columns_.PurchaseTax, tax);
}

// The dashes also fill the amount columns, so column sums over a range are taken before such a row
// is added to it.
void VatRegisters::AppendDashRow(const QString& description)
{
    const int row = NextRow();
    for (int c = 0; c < columns_.Count; ++c)
        SetCell(row, c, c == columns_.Party ? description : QStringLiteral("---"));
}

// Both rows are included and blank cells are skipped, which lets headings lie within the range.
// The first unreadable cell turns the whole result into "*Err*", which is not blank and so still
// shows in the totals row.
QString VatRegisters::SumVatGridColumn(int column, int firstRow, int lastRow) const
{
    double sum = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        const QString text = cell(r, column).trimmed();
        if (text.isEmpty())
            continue;
        double x = 0;
        if (!ParseNumber(text, x, DocumentTotalsFormatCode))
            return QStringLiteral("*Err*");
        sum += x;
    }
    return Amount(sum);
}

// Keeps one slot per code, shared by both sides and ordered by first appearance. Code 0 has no
// slot: its taxable amount goes to Exempt.
void VatRegisters::AccumulateVatAmounts(double tax, double taxable, double code, int side)
{
    if (code != 0) {
        auto slot = std::find_if(totals_.Slots.begin(), totals_.Slots.end(),
                                 [code](const VatCodeSlot& s) { return s.Code == code; });
        if (slot == totals_.Slots.end()) {
            totals_.Slots.push_back(VatCodeSlot());
            // The iterator is taken anew because push_back may invalidate the one found before.
            slot = totals_.Slots.end() - 1;
            slot->Code = code;
        }
        slot->Taxable[size_t(side)] += taxable;
        slot->Tax[size_t(side)] += tax;
    } else {
        totals_.Exempt[size_t(side)] += taxable;
    }
    // This tax is also in its code's slot; the separate sum lets the listing and the settlement
    // deduct it later. The flag comes from the current header, so the document must still be
    // loaded.
    if (CurrentDocumentHeader.REC.SplitPaymentOk)
        totals_.SplitPayment[size_t(side)] += tax;
}

void VatRegisters::AddDocumentToVatRegister(bool sales)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const int side = sales ? VatSales : VatPurchases;
    // Shows the same kind of date that selected the document for the period.
    QString date;
    switch (choice_.DateKind) {
    case 0: date = FormatDateText(h.DGG, h.DMM, h.DAA); break;
    case 2: date = FormatDateText(h.CpG, h.CpM, h.CpA); break;
    default: date = FormatDateText(h.RgG, h.RgM, h.RgA); break;
    }
    const QString type = h.NotaCreditoOk ? QStringLiteral("Nota credito")
                         : sales         ? QStringLiteral("Fattura Emessa")
                                         : QStringLiteral("Fattura Ricevuta");
    const QString party = h.DestFattNom1;
    // The suffix is empty unless several books are listed, when it tells apart equal numbers from
    // different series.
    const QString protocol = FormatInteger(h.NumDoc) + protocolSuffix_;
    const QString number = GetDocumentNumberText();
    const QString documentDate = FormatDateText(h.DGG, h.DMM, h.DAA);
    // Credit notes count negative: a taxable amount of 100 with tax 22 enters rows and totals as
    // -100 and -22.
    const double f = h.NotaCreditoOk ? -1.0 : 1.0;
    // The first row carries the document's data and the following ones leave those cells blank. In
    // the settlement-only layout no row is written and the flag stays false.
    bool written = false;
    const auto bucket = [&](double code, double taxable, double tax) {
        if (!settlementOnly_) {
            if (written)
                AppendVatRegisterRow(QString(), QString(), sales, Amount(f * tax), Amount(f * taxable),
                                     GetVatCodeLabel(code), QString(), QString(), QString(), QString());
            else
                AppendVatRegisterRow(date, type, sales, Amount(f * tax), Amount(f * taxable), GetVatCodeLabel(code),
                                     documentDate, number, protocol, party);
            written = true;
        }
        AccumulateVatAmounts(f * tax, f * taxable, code, side);
    };
    // The bucket number is 1-based for the tax function and 0-based in the header arrays. A bucket
    // is skipped when both code and taxable amount are zero, so an amount with code 0 still
    // counts.
    for (int i = 1; i <= 4; ++i) {
        const double code = h.ALQ_IVA[size_t(i - 1)];
        const double taxable = h.TOTALI_IMP[size_t(i - 1)];
        if (IsZero(code) && IsZero(taxable))
            continue;
        bucket(code, taxable, GetVatBucketTaxWithCentFix(i));
    }
    // Every invoice of the period shows at least one row, its goods outside VAT as code 0.
    if (IsNonZero(h.TOT_NON_SOGG) || !written)
        bucket(0, h.TOT_NON_SOGG, 0);
}

// Lists one side: first the document rows, then totals, per-code rows, exempt amounts and split
// payment. References must have been collected beforehand, and totals_ must be fresh because it is
// added to.
void VatRegisters::ListVatRegisterDocuments(bool sales, const QString& letters)
{
    const int side = sales ? VatSales : VatPurchases;
    pendingHeading_ = sales ? QStringLiteral("V E N D I T E") : QStringLiteral("A C Q U I S T I");
    CurrentDocumentKind = sales ? 1 : 5;
    // The number texts follow the kind's own numbering.
    LoadCurrentDocumentParameters();
    // Marks where this side's rows begin, so that its sums exclude the other side.
    const int first = counter_ + 1;
    for (QChar letter : letters) {
        // Letters map to series 0..11, "C" or "c" to 2; anything beyond is clamped to the nearest
        // end. The index is then read back and compared with the references.
        SetCurrentSeriesIndex(std::clamp(int(letter.toUpper().unicode()) - 'A', 0, 11));
        const int series = GetCurrentSeriesIndex();
        if (multiBook_)
            protocolSuffix_ = u'/' + GetCurrentSeriesLetter();
        // Each year's book once, so that no invoice is read twice.
        for (int year = FirstVatDocumentYear(choice_.DateKind, choice_.Year); year <= choice_.Year; ++year) {
            CurrentDocumentYear = year;
            // A year whose archive cannot be locked is passed over and the listing goes on with
            // the next one.
            if (LockDocumentArchiveForRead() != 0)
                continue;
            BinaryFile file;
            if (file.OpenRead(BuildDocumentFileName(QStringLiteral("TST"), false))) {
                // Integer division ignores an incomplete record at the end. A reference pointing
                // past the last whole record is skipped below.
                const qint64 records = file.Size() / DocumentHeaderRecordSize;
                // refs_ holds both sides, all series and all years together, so each pass picks
                // out its own.
                for (const RecDocumentRef& node : refs_) {
                    if (node.Year != year || node.SeriesIndex != series || bool(node.Sales) != sales
                        || node.HeaderRecord < 0 || node.HeaderRecord >= records)
                        continue;
                    // The cast comes before the multiplication so that the offset is computed in
                    // 64 bits.
                    file.Seek(qint64(node.HeaderRecord) * DocumentHeaderRecordSize);
                    // The tests and AddDocumentToVatRegister take no document argument and work on
                    // this global header, so it has to be filled first.
                    CurrentDocumentHeader = DecodeHeaderFileRecord(file.Read(DocumentHeaderRecordSize));
                    if (IsDocumentStored() && IsDocumentInVatPeriod(choice_.DateKind, firstBound_, lastBound_)
                        && IsDocumentOwnerSilent())
                        AddDocumentToVatRegister(sales);
                }
                file.Close();
            }
            TakeIOResult();
            UnlockDocumentArchive();
        }
    }
    CurrentDocumentYear = choice_.Year;

    const auto hasCodeRows = [&] {
        return std::any_of(totals_.Slots.begin(), totals_.Slots.end(), [side](const VatCodeSlot& s) {
            return IsNonZero(s.Code) && IsNonZero(s.Taxable[size_t(side)]);
        });
    };
    // In the register layout the totals are taken before the per-code rows are added, since these
    // repeat the same amounts and would double the sums.
    if (!settlementOnly_) {
        const QString taxable = SumVatGridColumn(columns_.Taxable, first, counter_);
        const QString tax = SumVatGridColumn(columns_.Tax, first, counter_);
        if (!IsBlank(taxable) || !IsBlank(tax)) {
            AppendDashRow(QStringLiteral("--- TOTALI ---"));
            AppendVatRegisterRow(QString(), QString(), sales, tax, taxable, QString(), QString(), QString(),
                                 QString(), QString());
        }
        if (hasCodeRows())
            AppendDashRow(QStringLiteral("--- per codici IVA ---"));
    }
    for (VatCodeSlot& slot : totals_.Slots) {
        if (IsZero(slot.Code) || IsZero(slot.Taxable[size_t(side)]))
            continue;
        // Rounded in place: the settlement adds the figures the register shows.
        const QString taxable = RoundAndFormatNumber(slot.Taxable[size_t(side)], DocumentTotalsFormatCode, true);
        const QString tax = RoundAndFormatNumber(slot.Tax[size_t(side)], DocumentTotalsFormatCode, true);
        AppendVatRegisterRow(QString(), QString(), sales, tax, taxable, GetVatCodeLabel(slot.Code), QString(),
                             QString(), QString(), GetVatCodeDescription(slot.Code));
    }
    if (IsNonZero(totals_.Exempt[size_t(side)]))
        AppendVatRegisterRow(QString(), QString(), sales, QString(), Amount(totals_.Exempt[size_t(side)]),
                             QStringLiteral("0"), QString(), QString(), QString(), QStringLiteral("Esente"));
    // Shown with a minus sign because the customer pays this tax: split tax of 220 appears as
    // -220.
    if (IsNonZero(totals_.SplitPayment[size_t(side)]))
        AppendVatRegisterRow(QString(), QString(), sales, Amount(-totals_.SplitPayment[size_t(side)]), QString(),
                             QString(), QString(), QString(), QString(),
                             QStringLiteral("Iva a carico del Cessionario"));
    // Without document rows the totals come from the per-code, exempt and split payment rows, so
    // they are taken after those.
    if (settlementOnly_) {
        const QString taxable = SumVatGridColumn(columns_.Taxable, first, counter_);
        const QString tax = SumVatGridColumn(columns_.Tax, first, counter_);
        // A side without invoices shows neither heading nor totals, as in the register layout.
        if (!IsBlank(taxable) || !IsBlank(tax)) {
            AppendDashRow(QStringLiteral("--- TOTALI ---"));
            AppendVatRegisterRow(QString(), QString(), sales, tax, taxable, QString(), QString(), QString(),
                                 QString(), QString());
        }
    }
    // A heading still waiting here belongs to an empty side; left in place, it would appear above
    // the next row written, such as the settlement's.
    pendingHeading_.clear();
}

// Runs after both sides are listed, because it reads their slots and split payment sums from
// totals_.
void VatRegisters::WriteSettlement()
{
    if (counter_ > 3)
        counter_ += 3;
    AppendVatRegisterRow(QString(), QString(), true, QString(), QString(), QString(), QString(), QString(), QString(),
                         QStringLiteral("Prospetto liquidazione IVA") + GetVatPeriodCaption(choice_.Period, choice_.Year));
    std::array<double, 2> tax{};
    for (const VatCodeSlot& slot : totals_.Slots)
        for (int side : {VatPurchases, VatSales})
            tax[size_t(side)] += slot.Tax[size_t(side)];
    // Split payment tax was counted in the slots and is taken out here on both sides.
    double sales = tax[VatSales] - totals_.SplitPayment[VatSales];
    double purchases = tax[VatPurchases] - totals_.SplitPayment[VatPurchases];
    const double debit = sales - purchases;
    // Advancing the counter without writing leaves a blank line.
    EnsureRow(++counter_);
    const auto row = [this](const QString& text, bool salesSide, const QString& amount) {
        AppendVatRegisterRow(QString(), QString(), salesSide, amount, QString(), QString(), QString(), QString(),
                             QString(), text);
    };
    row(QStringLiteral("Totale IVA Vendite"), true, RoundAndFormatNumber(sales, DocumentTotalsFormatCode, true));
    row(QStringLiteral("Totale IVA Acquisti"), false, RoundAndFormatNumber(purchases, DocumentTotalsFormatCode, true));
    EnsureRow(++counter_);
    // Zero is tested before the sign. Sales tax of 300 against purchase tax of 500 gives -200,
    // shown below as a credit of 200.
    if (IsZero(debit)) {
        row(QStringLiteral("Nessun versamento IVA da effettuare"), true, QString());
        return;
    }
    if (debit < 0) {
        row(QStringLiteral("Totale IVA a Credito"), false, Amount(-debit));
        return;
    }
    row(QStringLiteral("Totale IVA a Debito"), true, Amount(debit));
    // Below the minimum the amount is carried to the next settlement.
    if (debit < 25.82) {
        row(QStringLiteral("Versamento IVA da effettuare nella prossima liquidazione"), true, QString());
        return;
    }
    const double p = ParseNumberOrWarn(choice_.Surcharge, PercentPlusFormatCode);
    // Without a positive surcharge the debit row is the last one.
    if (p <= 0)
        return;
    // A debit of 1000 with a surcharge of 1 percent gives 10, and 1010 to pay.
    const double surcharge = debit * p / 100;
    row(QStringLiteral("Maggiorazione (") + FormatNumber(PercentPlusFormatCode, false, p) + QStringLiteral("%)"),
        true, Amount(surcharge));
    row(QStringLiteral("Imposta da versare"), true, Amount(debit + surcharge));
}

void VatRegisters::ShowVatRegistersAndSettlement()
{
    // Layout and flag are fixed before any cell is written, since each row takes its width and
    // column roles from them.
    settlementOnly_ = choice_.Settlement && !choice_.Sales && !choice_.Purchases;
    columns_ = VatRegisterColumns(settlementOnly_);
    cells_.clear();
    counter_ = 0;
    // Foresees five rows per reference, four VAT buckets and one for code 0, plus some for
    // headings and totals. It is a starting size and not a limit.
    EnsureRow(5 * CountDocumentRefs(refs_) + 12);
    if (!settlementOnly_) {
        SetCell(0, columns_.Date, QStringLiteral("Data"));
        SetCell(0, columns_.DocType, QStringLiteral("Tipo Doc"));
        SetCell(0, columns_.Protocol, QStringLiteral("N.Prot"));
        SetCell(0, columns_.Number, QStringLiteral("N.Doc"));
        SetCell(0, columns_.DocDate, QStringLiteral("Data Doc"));
    }
    SetCell(0, columns_.Party, settlementOnly_ ? QStringLiteral("Descrizione") : QStringLiteral("Ragione Sociale"));
    SetCell(0, columns_.Code, QStringLiteral("Cod.IVA"));
    SetCell(0, columns_.Taxable, QStringLiteral("Imponibile"));
    SetCell(0, columns_.Tax, QStringLiteral("Imposta"));
    SetCell(0, columns_.SalesTax, QStringLiteral("IVA a Debito"));
    SetCell(0, columns_.PurchaseTax, QStringLiteral("IVA a Credito"));
    totals_ = VatCodeTotals();
    protocolSuffix_.clear();
    GetVatPeriodBounds(choice_.Period, choice_.Year, firstBound_, lastBound_);

    // Without any sales rows the last sales row stays 0, below the first, so the range is empty.
    firstSales_ = 1;
    // The settlement needs both sides, so it lists them even when their registers were not asked
    // for.
    if (choice_.Sales || choice_.Settlement)
        ListVatRegisterDocuments(true, choice_.SalesBooks);
    lastSales_ = counter_;
    // Leaves a gap after the sales when rows were written. These rows may not exist yet, which is
    // why EnsureRow is called again at the end.
    if (counter_ > 3)
        counter_ += 3;
    firstPurchases_ = counter_ + 1;
    if (choice_.Purchases || choice_.Settlement)
        ListVatRegisterDocuments(false, choice_.PurchaseBooks);
    lastPurchases_ = counter_;
    if (choice_.Settlement)
        WriteSettlement();
    EnsureRow(counter_);
}

// Entry point of the calculation. When access to a needed module is refused it returns false with
// the references already freed, but the previous grid and choice remain.
bool VatRegisters::ComputeVatRegisters(const VatRegisterChoice& choice)
{
    FreeDocumentRefs(refs_);
    pendingHeading_.clear();
    multiBook_ = false;
    const bool readSales = choice.Sales || choice.Settlement;
    const bool readPurchases = choice.Purchases || choice.Settlement;
    if (readSales && !CheckModuleAccess(ModuleForDocumentType(1), false, true))
        return false;
    if (readPurchases && !CheckModuleAccess(ModuleForDocumentType(5), false, true))
        return false;
    // Copied because collect may replace the book letters, and the listing must use the replaced
    // ones.
    choice_ = choice;
    DocumentRefFilter filter;
    filter.FirstYear = FirstVatDocumentYear(choice.DateKind, choice.Year);
    filter.LastYear = choice.Year;
    filter.LowestNumber = 1;
    filter.HighestNumber = kHighestDocumentNumber;
    const auto collect = [&](int kind, QString& letters) {
        // Set before the calls below, which take no document kind and depend on the current one.
        CurrentDocumentKind = kind;
        if (HasSingleSeries())
            letters = QStringLiteral("A");
        // More than one book on either side turns on the protocol suffix for both.
        if (letters.size() > 1)
            multiBook_ = true;
        if (!letters.isEmpty())
            CollectDocumentRefs(refs_, filter, letters, false);
    };
    if (readSales)
        collect(1, choice_.SalesBooks);
    if (readPurchases)
        collect(5, choice_.PurchaseBooks);
    ShowVatRegistersAndSettlement();
    return true;
}

}  // namespace zel
