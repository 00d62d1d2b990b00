/*
 * Writes the body of a FatturaPA invoice as XML: goods and services with their VAT summaries, then
 * payment terms and attachments. WriteFatturaPABodyData drives it, resetting the counters in the
 * writer state before it writes the document's rows and the lines for sundry expenses, transport
 * and stamp duty. Each written line adds its total to lineSums under its VAT code, and the
 * summaries are compared with those sums, so they must come after the last line. Amounts come from
 * the global current document, choices from the form. Problems found on the way are added to the
 * state as errors, and writing goes on.
 */
#include "edocs/fatturapa_body_writer.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/dates.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_expense_captions.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/fatturapa_general_data_writer.h"
#include "documents/document_parameters.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Counts characters of the encoded text, with the blanks that EncodeAttachmentBase64 puts in, not
// bytes of the file.
constexpr int kAttachmentMaxLength = 30408704;

// The row's additional column 1..6; empty for any other column number ("none").
QString ExtraColumn(const ARTC& row, int column)
{
    if (column < 1 || column > int(row.REC.ColAgg.size()))
        return {};
    return row.REC.ColAgg[size_t(column - 1)];
}

QString VatDescription(FatturaPAWriterState& state, double code)
{
    // The description is asked for on each line and again in the summaries, so it is looked up
    // once per code and kept as long as the state lives.
    const auto found = state.vatDescriptions.find(code);
    if (found != state.vatDescriptions.end())
        return found->second;
    return state.vatDescriptions.emplace(code, GetVatCodeDescription(code)).first->second;
}

QString ArticleCodeValue(ARTC& row)
{
    const int source = DocumentParameters.EInvoiceArticleCodeSource;
    if (source != 1 && source != 2)
        return row.REC.CODART;
    const ELEM* article = GetRowArticle(&row);
    // With source 1 or 2 the row's own code is no fallback: when the article is not found or the
    // archive is not open, the value is empty.
    if (!article || !ArticlesArchive)
        return {};
    return GetElementPredefinedValueTrim(ArticlesArchive.get(), article, source == 1 ? 2 : 14);
}

bool RowCarriesWithholding(const ARTC& row)
{
    if (!IsNonZero(CurrentDocumentHeader.REC.TotaleRitAcc))
        return false;
    // Code 0 carries no withholding in either case; the parameter decides just whether negative
    // codes do.
    return DocumentParameters.WithholdingOnNegativeVatCodes ? row.REC.IVA3 != 0 : row.REC.IVA3 > 0;
}

void WriteNoteItems(FatturaPAWriterState& state, const ARTC& row)
{
    if (IsBlank(row.Note_FE))
        return;
    // "Lotto:A12|Fragile" gives two blocks: type "Lotto" with text "A12", and type "Descriz." with
    // text "Fragile". The first colon splits, so "Ora:10:30" keeps "10:30" as its text.
    for (const QString& piece : row.Note_FE.split(QLatin1Char('|'))) {
        const QString item = piece.trimmed();
        QString type = QStringLiteral("Descriz.");
        QString text = item;
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            type = item.left(colon).trimmed();
            text = item.mid(colon + 1);
        }
        // Skips the empty piece that a trailing "|" leaves, and a type without a text, before a
        // section is opened for it.
        if (IsBlank(text))
            continue;
        OpenXmlSection(state, 8, QStringLiteral("<AltriDatiGestionali>"), QStringLiteral("2.2.1.16"));
        WriteMandatoryXmlElement(state, 10, QStringLiteral("TipoDato"), type, 1, 10);
        WriteOptionalXmlElement(state, 10, QStringLiteral("RiferimentoTesto"), text, 1, 60);
        AddXmlLine(state, 8, QStringLiteral("</AltriDatiGestionali>"));
    }
}

// A percentage the schema can carry exactly (at most three integer digits and two decimals).
bool IsWritablePercent(double percent)
{
    // 12.5 gives 1250 hundredths and passes; 33.333 gives 3333.3 and does not. The small tolerance
    // absorbs the binary error of the multiplication.
    const double hundredths = std::fabs(percent) * 100;
    return std::fabs(percent) < 1000 && std::fabs(hundredths - std::round(hundredths)) < 1e-6;
}

void WriteDiscountBlock(FatturaPAWriterState& state, bool percent, double value)
{
    if (!IsNonZero(value))
        return;
    OpenXmlSection(state, 8, QStringLiteral("<ScontoMaggiorazione>"), QStringLiteral("2.2.1.10"));
    // The sign lives in the type, SC for a discount and MG for a surcharge, which is why the value
    // itself is written without it.
    WriteMandatoryXmlElement(state, 10, QStringLiteral("Tipo"), value > 0 ? QStringLiteral("SC") : QStringLiteral("MG"),
                             2, 2);
    if (percent)
        WriteOptionalXmlElement(state, 10, QStringLiteral("Percentuale"), CheckXmlPercent(state, true, std::fabs(value)),
                                4, 6);
    else
        WriteOptionalXmlElement(state, 10, QStringLiteral("Importo"), FormatFatturaPANumber(12, true, std::fabs(value)), 4,
                                15);
    AddXmlLine(state, 8, QStringLiteral("</ScontoMaggiorazione>"));
}

void AddLineSum(FatturaPAWriterState& state, double vatCode, double amount)
{
    // Codes are matched by exact equality and new ones go to the end, so the sums stay in the
    // order in which the codes first appear on the lines.
    for (auto& [code, sum] : state.lineSums) {
        if (code == vatCode) {
            sum += amount;
            return;
        }
    }
    state.lineSums.emplace_back(vatCode, amount);
}

// How a line states its total so that the exchange system finds it again from unit price,
// discounts and quantity (it allows a cent): the row's and the header's percentages where the
// schema carries them (with "discount as percentage", or when the discount per unit is no whole
// cent), else the discount per unit; what neither states exactly (a lump sum, a price with VAT
// taken out, a percentage with more decimals) is spread on the unit price, which takes eight
// decimals.
struct LinePricing {
    double unitPrice = 0;
    std::vector<std::pair<bool, double>> discounts;  // (percentage, value), in their order
};

LinePricing PlanLinePricing(const FatturaPAWriterState& state, const EInvoiceFormData& form, const Rec_DettFatt2v& r,
                            double listPrice, double quantity, double total)
{
    // Tries three forms in turn: a discount in money per unit, the percentages, and last a changed
    // unit price that makes up whatever the percentages leave over.
    LinePricing plan;
    plan.unitPrice = listPrice;
    // Guards the divisions by quantity below. WriteRowLine passes 1 for a row without a quantity,
    // so such a row is still planned.
    if (IsZero(quantity))
        return plan;
    // Half a cent is stricter than the cent that is allowed, so a form accepted here still rounds
    // to the same total.
    const auto exact = [&](double price) { return std::fabs(price * quantity - total) < 0.005; };
    std::vector<double> percents;
    for (const double p : {double(r.SC1), double(r.SC2), double(r.SC_3)})
        if (IsNonZero(p))
            percents.push_back(p);
    percents.insert(percents.end(), state.headerDiscounts.begin(), state.headerDiscounts.end());
    std::vector<double> writable;
    // factor holds the whole discount, writableFactor just the part that the written percentages
    // will express; the gap between them is what the unit price has to take.
    double factor = 1;
    double writableFactor = 1;
    for (const double p : percents) {
        factor *= 1 - p / 100;
        if (IsWritablePercent(p)) {
            writable.push_back(p);
            writableFactor *= 1 - p / 100;
        }
    }

    const double perUnit = listPrice - total / quantity;
    // A price of 10 and quantity 3 with 10 percent off total 27, which is 1.00 less per unit and
    // can be stated in money. A price of 1.25 and quantity 10 total 11.25, which is 0.125 less per
    // unit, so the percentage has to be used.
    const bool wholeCents = std::fabs(perUnit * 100 - std::round(perUnit * 100)) < 1e-6;
    if (!form.CheckBox5_Parm && wholeCents && exact(listPrice - std::round(perUnit * 100) / 100)) {
        // No difference needs no block. A negative one, where the total lies above the list price,
        // is kept and goes out as a surcharge.
        if (IsNonZero(perUnit))
            plan.discounts.emplace_back(false, std::round(perUnit * 100) / 100);
        return plan;
    }
    for (const double p : writable)
        plan.discounts.emplace_back(true, p);
    // Both conditions are needed: percentages left out of the list would make the written ones
    // fall short, and a lump sum would make even the full list miss the total.
    if (writable.size() == percents.size() && exact(listPrice * factor))
        return plan;
    // The rest of the discount lowers the unit price, under the percentages that are written.
    if (IsZero(writableFactor)) {
        // A written 100 percent makes the factor 0, which cannot be divided by. The percentages
        // are dropped and the price alone gives the total.
        plan.discounts.clear();
        writableFactor = 1;
    }
    // A list price of 10 and quantity 3 with 10 percent off and a total of 26 give 26 / 3 / 0.9,
    // about 9.6296; the written 10 percent then leads back to 26.
    plan.unitPrice = RoundByFormatCode(31, true, total / quantity / writableFactor);
    return plan;
}

// Shared by document rows and by the lines made for expenses. netPrice marks the latter: their
// price holds no VAT to take out, no header discount lowers their total, and they stay out of the
// check of taxed codes.
void WriteRowLine(FatturaPAWriterState& state, EInvoiceFormData& form, ARTC& row, bool withholding, bool netPrice)
{
    // Comes first because the tests on the row's amount further down read row.Importo3.
    ComputeRowAmount(row);
    const Rec_DettFatt2v& r = row.REC;
    // A row that carries an amount must be a line of its own: without a description it cannot be
    // one, and its amount must not reach the summaries as rounding.
    if (!netPrice && IsBlank(r.DSCR) && RowHasAmount(row)) {
        state.currentSection = QStringLiteral("2.2.1 <DettaglioLinee>");
        AddXmlError(state, QStringLiteral("La riga %1 del documento ha un importo (%2) ma nessuna descrizione: "
                                          "descriverla o toglierla")
                               .arg(state.documentRow)
                               .arg(FormatFatturaPANumber(12, false, row.Importo3)));
        // Its amount is the row's, counted with the lines, so that no summary takes it as rounding.
        AddLineSum(state, r.IVA3, GetRowTaxableAmount(row, state.headerDiscountFactor));
        return;
    }
    if (!IsWrittenFatturaPALine(row))
        return;
    // Counted after the rows that are passed over, so the written numbers have no gaps, while
    // documentRow counts those rows too.
    ++state.lineNumber;
    OpenXmlSection(state, 6, QStringLiteral("<DettaglioLinee>"), QStringLiteral("2.2.1"));
    WriteMandatoryXmlElement(state, 8, QStringLiteral("NumeroLinea"), QString::number(state.lineNumber), 1, 4);
    const bool freeGoods = IsFreeGoodsRow(r.DSCR);
    // SC marks free goods whose amount is zero; free goods that still carry an amount get no type
    // here, though their line total is set to 0 below.
    WriteOptionalXmlElement(state, 8, QStringLiteral("TipoCessionePrestazione"),
                            freeGoods && !IsNonZero(row.Importo3) ? QStringLiteral("SC") : QString(), 2, 2);
    if (form.CheckBox_CodArt5 && !IsBlank(r.CODART)) {
        // The default is stored in the form, not in a local, so it stays for the following lines
        // and for the caller. This is one reason why form is not const.
        if (IsBlank(form.Cbt_TipCod5))
            form.Cbt_TipCod5 = QStringLiteral("Codice Art. Cliente");
        OpenXmlSection(state, 8, QStringLiteral("<CodiceArticolo>"), QStringLiteral("2.2.1.3"));
        WriteMandatoryXmlElement(state, 10, QStringLiteral("CodiceTipo"), form.Cbt_TipCod5, 1, 35);
        WriteMandatoryXmlElement(state, 10, QStringLiteral("CodiceValore"), ArticleCodeValue(row), 1, 35);
        AddXmlLine(state, 8, QStringLiteral("</CodiceArticolo>"));
    }
    WriteMandatoryXmlElement(state, 8, QStringLiteral("Descrizione"), r.DSCR, 1,
                             FatturaPAFormatGeneration <= 0 ? 100 : 1000);
    // The CodiceArticolo block may have moved the current section, so it is set back for the
    // errors of the line itself.
    state.currentSection = QStringLiteral("2.2.1 <DettaglioLinee>");
    WriteOptionalXmlElement(state, 8, QStringLiteral("Quantita"), FormatFatturaPANumber(32, true, r.QTA1), 4, 21);
    // The error is recorded and the line is still written in full, with its sum, so the later
    // checks see the same figures.
    if (r.QTA1 < 0)
        AddXmlError(state, QStringLiteral("Valorizzare in negativo il Prezzo Unitario, non la Quantità"));
    WriteOptionalXmlElement(state, 8, QStringLiteral("UnitaMisura"), r.UM3, 1, 10);
    WriteXmlDateElement(state, 8, QStringLiteral("DataInizioPeriodo"),
                        ExtraColumn(row, DocumentParameters.EInvoiceColumnPeriodStart), false);
    WriteXmlDateElement(state, 8, QStringLiteral("DataFinePeriodo"),
                        ExtraColumn(row, DocumentParameters.EInvoiceColumnPeriodEnd), false);

    // VAT is taken out of the unit price just when the document's prices include it: at 22
    // percent, a price of 122 becomes 100.
    const bool includeVat = !netPrice && PricesIncludeVat();
    const double vatFactor = PercentToFactor(r.IVA3);
    const double listPrice = RoundByFormatCode(32, true, includeVat ? DivideOrZero(vatFactor, r.PRZ) : r.PRZ);
    // The line's total is the amount the document's totals add to its VAT code, so that the lines of
    // a code add up to its summary to the cent.
    const double quantity = IsNonZero(r.QTA1) ? r.QTA1 : 1;
    // Free goods add nothing to their code. Their value still shows as the unit price, under the
    // discount of 100 percent added below.
    if (freeGoods)
        state.lineTotal = 0;
    else if (netPrice)
        state.lineTotal = RoundByFormatCode(GetAmountFormatCode(), false, r.PRZ * r.QTA1);
    else
        state.lineTotal = GetRowTaxableAmount(row, state.headerDiscountFactor);
    state.lineTotal = RoundByFormatCode(32, true, state.lineTotal);
    LinePricing pricing;
    pricing.unitPrice = listPrice;
    // The total is fixed before the price is planned: the price and discounts are fitted to the
    // total, not the other way round.
    if (!freeGoods)
        pricing = PlanLinePricing(state, form, r, listPrice, quantity, state.lineTotal);
    else if (IsNonZero(listPrice))
        pricing.discounts.emplace_back(true, 100);  // free goods: their value, wholly discounted
    state.unitPrice = pricing.unitPrice;
    WriteMandatoryXmlElement(state, 8, QStringLiteral("PrezzoUnitario"), FormatFatturaPANumber(32, false, state.unitPrice),
                             4, 21);
    for (const auto& [percent, value] : pricing.discounts)
        WriteDiscountBlock(state, percent, value);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("PrezzoTotale"), FormatFatturaPANumber(32, false, state.lineTotal),
                             4, 21);
    // A row with neither price nor VAT code (a note written as a line) takes the rate of the first
    // taxed row, and is summed there.
    const bool allZero = !IsNonZero(r.PRZ) && !IsNonZero(row.Importo3) && r.IVA3 == 0;
    // With a first taxed row at 22, a pure note goes out at 22 with total 0. Left at 0 it would
    // need a Natura, or CheckLineNatura would report it.
    const double vatCode = allZero && state.fallbackVatRate > 0 ? state.fallbackVatRate : r.IVA3;
    WriteMandatoryXmlElement(state, 8, QStringLiteral("AliquotaIVA"),
                             CheckXmlPercent(state, false, ClampPercentBelow100(vatCode)), 4, 6);
    WriteOptionalXmlElement(state, 8, QStringLiteral("Ritenuta"),
                            withholding && RowCarriesWithholding(row) ? QStringLiteral("SI") : QString(), 2, 2);
    // This also writes the Natura element, so its place between Ritenuta and
    // RiferimentoAmministrazione is part of the element order that the schema sets.
    CheckLineNatura(state, vatCode);
    // Uses the code as written, with the fallback rate if it was taken, so that the summaries
    // match the lines.
    AddLineSum(state, vatCode, state.lineTotal);
    // Remembers the codes that the document's totals must know; WriteVatSummaries looks them up.
    // Rows with no amount are left out, since they cannot upset a total.
    if (!netPrice && IsNonZero(state.lineTotal) && !IsNotSubjectVatCode(vatCode))
        state.taxedRowCodes.push_back(vatCode);
    // A configured column wins even when its cell is empty; the form's text is used just when no
    // column from 1 to 6 is set.
    const int adminColumn = DocumentParameters.EInvoiceColumnAdminRef;
    WriteOptionalXmlElement(state, 8, QStringLiteral("RiferimentoAmministrazione"),
                            adminColumn >= 1 && adminColumn <= 6 ? ExtraColumn(row, adminColumn) : form.Ed_Rif_22115, 1,
                            20);
    WriteOtherManagementData(state, 0, row);
    WriteOtherManagementData(state, 1, row);
    WriteNoteItems(state, row);
    AddXmlLine(state, 6, QStringLiteral("</DettaglioLinee>"));
}

void WritePaymentRow(FatturaPAWriterState& state, const EInvoiceTable& grid, int row)
{
    // The elements follow the order of the schema and not that of the grid, hence the column
    // numbers that jump back and forth. Moving a call changes the XML.
    const auto cell = [&](int column) { return EInvoiceTableCell(grid, row, column); };
    const auto date = [&](const char* tag, int column) {
        WriteXmlDateElement(state, 8, QString::fromLatin1(tag), cell(column), false);
    };
    OpenXmlSection(state, 6, QStringLiteral("<DettaglioPagamento>"), QStringLiteral("2.4.2"));
    WriteOptionalXmlElement(state, 8, QStringLiteral("Beneficiario"), cell(11), 1, 200);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("ModalitaPagamento"), cell(1), 4, 4);
    date("DataRiferimentoTerminiPagamento", 2);
    WriteOptionalXmlElement(state, 8, QStringLiteral("GiorniTerminiPagamento"),
                            FormatFatturaPANumber(0, true, ParseXmlNumber(state, cell(3))), 1, 3);
    date("DataScadenzaPagamento", 4);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("ImportoPagamento"),
                             FormatFatturaPANumber(12, false, ParseXmlNumber(state, cell(5))), 4, 15);
    WriteOptionalXmlElement(state, 8, QStringLiteral("CodUfficioPostale"), cell(12), 1, 20);
    WriteOptionalXmlElement(state, 8, QStringLiteral("CognomeQuietanzante"), cell(13), 1, 60);
    WriteOptionalXmlElement(state, 8, QStringLiteral("NomeQuietanzante"), cell(14), 1, 60);
    WriteOptionalXmlElement(state, 8, QStringLiteral("CFQuietanzante"), cell(15), 16, 16);
    WriteOptionalXmlElement(state, 8, QStringLiteral("TitoloQuietanzante"), cell(16), 2, 10);
    WriteOptionalXmlElement(state, 8, QStringLiteral("IstitutoFinanziario"), cell(6), 1, 80);
    QString iban = cell(7);
    // An IBAN is often typed in blocks of four; the blanks would count towards the length limits
    // and end up in the element.
    iban.remove(QLatin1Char(' '));
    WriteOptionalXmlElement(state, 8, QStringLiteral("IBAN"), iban, 15, 34);
    WriteOptionalXmlElement(state, 8, QStringLiteral("ABI"), cell(8), 5, 5);
    WriteOptionalXmlElement(state, 8, QStringLiteral("CAB"), cell(9), 5, 5);
    WriteOptionalXmlElement(state, 8, QStringLiteral("BIC"), cell(10), 8, 11);
    WriteOptionalXmlElement(state, 8, QStringLiteral("ScontoPagamentoAnticipato"),
                            CheckXmlPercent(state, true, ParseXmlNumber(state, cell(17))), 4, 15);
    date("DataLimitePagamentoAnticipato", 18);
    WriteOptionalXmlElement(state, 8, QStringLiteral("PenalitaPagamentiRitardati"),
                            FormatFatturaPANumber(12, true, ParseXmlNumber(state, cell(19))), 4, 15);
    date("DataDecorrenzaPenale", 20);
    WriteOptionalXmlElement(state, 8, QStringLiteral("CodicePagamento"), cell(21), 1,
                            FatturaPAFormatGeneration <= 0 ? 15 : 60);
    AddXmlLine(state, 6, QStringLiteral("</DettaglioPagamento>"));
}

// The bytes of an attachment file named in the table; false when it cannot be read. Only a plain
// name of the year folder is taken: a typed path must not put another file into the invoice.
bool ReadAttachmentFile(const QString& typedName, QByteArray& bytes)
{
    const QString path = PathInsideFolder(EInvoiceYearFolder, typedName);
    // An empty path means that the name was not accepted. Without a year folder there is nothing
    // to confine the name to, so that is refused as well.
    if (path.isEmpty() || IsBlank(EInvoiceYearFolder))
        return false;
    QFile file(FindExistingPath(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    // readAll returns what it has even when reading breaks off, so the error state is what tells a
    // complete file from a partial one. On false, bytes may be partly filled.
    return file.error() == QFileDevice::NoError;
}

// The VAT summaries, one per VAT code of the lines: the codes that the document's totals keep take
// their taxable amount and tax from there, with the difference from their lines as Arrotondamento;
// the others (not subject to VAT, stamp duty) sum their lines. The pension fund's amount joins the
// summary of its code, or has one of its own. A row whose code the totals left out (more codes than
// they keep) cannot agree with the document: that is an error.
void WriteVatSummaries(FatturaPAWriterState& state, const EInvoiceFormData& form)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Gives the place, 1 to 4, that the document's totals keep for a code, or 0 when they keep
    // none. Codes not subject to VAT give 0 even if listed there.
    const auto bucketOf = [&](double code) {
        for (int i = 1; i <= 4; ++i)
            if (h.ALQ_IVA[size_t(i - 1)] == code && !IsNotSubjectVatCode(code))
                return i;
        return 0;
    };
    for (const double code : state.taxedRowCodes) {
        if (bucketOf(code) == 0) {
            state.currentSection = QStringLiteral("2.2.2 <DatiRiepilogo>");
            AddXmlError(state, QStringLiteral("I totali del documento non comprendono le righe con codice IVA ") +
                                   QString::number(code) +
                                   QStringLiteral(": il programma gestisce al massimo 4 aliquote IVA oltre alle "
                                                  "operazioni non soggette"));
            // One message is enough, as it speaks of the limit and not of the single row.
            break;
        }
    }
    // A copy, because the fund's amount is added to it and the sums of the lines in the state must
    // stay as they are.
    std::vector<std::pair<double, double>> sums = state.lineSums;
    const bool fund = IsNonZero(h.TotaleContrb);
    const bool fundDeducted = fund && h.PercContrb3 < 0;
    // Without a fund it counts as placed, which switches off the two later steps that would write
    // it.
    bool fundPlaced = !fund;
    for (auto& [code, sum] : sums) {
        if (fund && code == h.IvaContrb3) {
            sum += h.TotaleContrb;
            fundPlaced = true;
        }
    }
    // A code of the totals without lines still has its summary, which the checks then refuse.
    for (int i = 1; i <= 4; ++i) {
        const double code = h.ALQ_IVA[size_t(i - 1)];
        // Comparing the place with i leaves out a code repeated in a later place. The fund's code
        // is left to the next step, which would otherwise add it a second time.
        if (bucketOf(code) == i && IsNonZero(h.TOTALI_IMP[size_t(i - 1)]) &&
            std::none_of(sums.begin(), sums.end(), [&](const auto& entry) { return entry.first == code; }) &&
            !(fund && code == h.IvaContrb3))
            sums.emplace_back(code, 0);
    }
    // The fund's code is one of the totals but has no lines: it gets an entry that holds the
    // fund's amount alone.
    if (!fundPlaced && bucketOf(h.IvaContrb3) > 0) {
        sums.emplace_back(h.IvaContrb3, h.TotaleContrb);
        fundPlaced = true;
    }
    std::vector<std::pair<double, double>> ordered;
    // The codes of the totals come first, in the order of their places; the others follow in the
    // order of the lines.
    for (int i = 1; i <= 4; ++i)
        for (const auto& entry : sums)
            if (bucketOf(entry.first) == i)
                ordered.push_back(entry);
    for (const auto& entry : sums)
        if (bucketOf(entry.first) == 0)
            ordered.push_back(entry);
    for (const auto& [code, lines] : ordered) {
        const int bucket = bucketOf(code);
        double taxable = lines;
        double tax = 0;
        if (bucket > 0) {
            // The line sum already holds the fund, so the taxable amount must too. With lines of
            // 1000, a fund of 40 with a negative percentage and 1000 in the totals, both sides
            // become 1040 and the rounding is 0 instead of -40.
            taxable = h.TOTALI_IMP[size_t(bucket - 1)] + (fundDeducted && code == h.IvaContrb3 ? h.TotaleContrb : 0);
            tax = GetVatBucketTaxWithCentFix(bucket);
        }
        // For a code outside the totals, taxable equals the lines, so rounding and tax are both 0.
        // For the others, 100.00 in the totals against 99.99 on the lines gives a rounding of
        // 0.01.
        WriteVatSummaryBlock(state, form, RoundByFormatCode(31, true, taxable - lines), tax, code, taxable);
    }
    // The fund's code has neither lines nor a place in the totals, so its summary stands alone,
    // without tax.
    if (!fundPlaced)
        WriteVatSummaryBlock(state, form, 0, 0, h.IvaContrb3, h.TotaleContrb);
}

}  // namespace

QString EncodeAttachmentBase64(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    // Rounds up, for the room that the separators need: 100 bytes encode to 136 characters, which
    // make two groups with one blank between them. Base64 in XML may contain such blanks.
    const qsizetype groups = (encoded.size() + 75) / 76;
    QString text;
    text.reserve(encoded.size() + groups);
    for (qsizetype at = 0; at < encoded.size(); at += 76) {
        if (at > 0)
            text += QLatin1Char(' ');
        text += QLatin1String(encoded.constData() + at, std::min<qsizetype>(76, encoded.size() - at));
    }
    return text;
}

QString CheckLineNatura(FatturaPAWriterState& state, double vatCode)
{
    // Cleared first so that the answer for an earlier line cannot remain; WriteVatSummaryBlock
    // reads the flag after this call.
    state.naturaWritten = false;
    QString reference;
    // The Natura and its legal reference are both read from the description in the VAT table, so
    // that text has to be kept in a readable form there.
    const QString natura = ReadNaturaCode(VatDescription(state, vatCode), &reference);
    if (!natura.isEmpty()) {
        // With its sub-code the code has four characters ("N2.1").
        WriteOptionalXmlElement(state, 8, QStringLiteral("Natura"), natura, 2, 4);
        state.naturaWritten = true;
        if (!IsKnownNaturaCode(natura))
            AddXmlError(state, QStringLiteral("Codice Natura non previsto (") + natura + QLatin1Char(')'));
        CheckRetiredNaturaCode(state, natura, CurrentDocumentHeader.REC.DAA);
    }
    // Negative codes count as a zero rate here, so they need a Natura as much as code 0 does.
    if (vatCode <= 0 && !state.naturaWritten)
        AddXmlError(state, QStringLiteral("Codice 00400 - Sulla riga di dettaglio con aliquota IVA pari a zero deve "
                                          "essere presente il campo Natura (non sono ammesse righe solo descrittive)."));
    if (vatCode > 0 && state.naturaWritten)
        AddXmlError(state, QStringLiteral("Codice 00401 – Sulla riga di dettaglio con aliquota IVA diversa da zero non "
                                          "deve essere presente il campo Natura."));
    if (state.naturaWritten && reference.isEmpty())
        AddXmlError(state, QStringLiteral("Nella tabella IVA va specificato oltre al codice (N1..N6) anche norma di "
                                          "riferimento della Natura dell'esenzione (escluse ex art. 15 ... regime del "
                                          "margine)"));
    return reference;
}

bool RowHasAmount(const ARTC& row)
{
    const Rec_DettFatt2v& r = row.REC;
    // Reckoned from discounts, price and quantity instead of row.Importo3, so the answer does not
    // depend on ComputeRowAmount having run. A row discounted by 100 percent has no amount.
    return !IsFreeGoodsRow(r.DSCR) && IsNonZero(GetDiscountFactor(r.SC1, r.SC2, r.SC_3) * r.PRZ * r.QTA1);
}

bool IsWrittenFatturaPALine(const ARTC& row)
{
    const Rec_DettFatt2v& r = row.REC;
    // A description alone, with quantity and VAT code both 0, makes a line just in mode 3; in the
    // other modes one of the two must be set.
    return !IsBlank(r.DSCR) && (DocumentParameters.EInvoiceNoteRowsMode == 3 || r.QTA1 != 0 || r.IVA3 != 0);
}

void WriteLineDetailBlock(FatturaPAWriterState& state, EInvoiceFormData& form, ARTC& row, bool withholding)
{
    WriteRowLine(state, form, row, withholding, false);
}

void WriteSyntheticLine(FatturaPAWriterState& state, EInvoiceFormData& form, const QString& description,
                        double vatCode, double price, bool withholding)
{
    // A temporary row sent down the same path as the document's rows, so it takes the next line
    // number and joins the sums. The description must not be blank, or no line is written.
    ARTC row;
    InitDetailRow(row);
    // An empty article code and unit keep the article block out and leave the line without a unit
    // of measure.
    row.REC.CODART.clear();
    row.REC.UM3.clear();
    row.REC.DSCR = description;
    row.REC.QTA1 = 1;
    row.REC.PRZ = price;
    row.REC.IVA3 = vatCode;
    WriteRowLine(state, form, row, withholding, true);
}

void WriteVatSummaryBlock(FatturaPAWriterState& state, const EInvoiceFormData& form, double rounding, double tax,
                          double vatCode, double taxable)
{
    OpenXmlSection(state, 6, QStringLiteral("<DatiRiepilogo>"), QStringLiteral("2.2.2"));
    WriteMandatoryXmlElement(state, 8, QStringLiteral("AliquotaIVA"),
                             CheckXmlPercent(state, false, ClampPercentBelow100(vatCode)), 4, 6);
    // Writes the Natura at this point and returns the legal reference, which has to wait until the
    // amounts are written.
    const QString reference = CheckLineNatura(state, vatCode);
    WriteOptionalXmlElement(state, 8, QStringLiteral("Arrotondamento"), FormatFatturaPANumber(32, true, rounding), 4,
                            21);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("ImponibileImporto"), FormatFatturaPANumber(12, false, taxable), 4,
                             15);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("Imposta"), FormatFatturaPANumber(12, false, tax), 4, 15);
    WriteOptionalXmlElement(state, 8, QStringLiteral("EsigibilitaIVA"),
                            XmlChoiceCode(ChoiceItem(VatChargeabilityChoices(), form.Cb_EsigIva5), 1), 1, 1);
    // An exempt summary must name its legal basis, so the same element is mandatory with a Natura
    // and optional without one.
    if (state.naturaWritten)
        WriteMandatoryXmlElement(state, 8, QStringLiteral("RiferimentoNormativo"), reference, 1, 100);
    else
        WriteOptionalXmlElement(state, 8, QStringLiteral("RiferimentoNormativo"), reference, 1, 100);
    AddXmlLine(state, 6, QStringLiteral("</DatiRiepilogo>"));
}

void WriteOtherManagementData(FatturaPAWriterState& state, int set, const ARTC& row)
{
    if (set < 0 || set > 1)
        return;
    const DocumentParameterRecord& p = DocumentParameters;
    const QString text = ExtraColumn(row, p.EInvoiceColumnOtherText[size_t(set)]);
    const QString number = ExtraColumn(row, p.EInvoiceColumnOtherNumber[size_t(set)]);
    const QString date = ExtraColumn(row, p.EInvoiceColumnOtherDate[size_t(set)]);
    // A type by itself writes nothing: one of text, number and date has to be filled.
    if (IsBlank(text + number + date))
        return;
    const int typeColumn = p.EInvoiceColumnOtherType[size_t(set)];
    const QString type = typeColumn >= 1 && typeColumn <= 6 ? ExtraColumn(row, typeColumn)
                                                            : p.EInvoiceOtherTypeText[size_t(set)];
    OpenXmlSection(state, 8, QStringLiteral("<AltriDatiGestionali>"), QStringLiteral("2.2.1.16"));
    // Cut to the ten characters that the element takes, as a column's text can be longer.
    WriteMandatoryXmlElement(state, 10, QStringLiteral("TipoDato"), type.left(10), 1, 10);
    WriteOptionalXmlElement(state, 10, QStringLiteral("RiferimentoTesto"), text, 1, 60);
    WriteOptionalXmlElement(state, 10, QStringLiteral("RiferimentoNumero"),
                            FormatFatturaPANumber(32, true, IsBlank(number) ? 0 : ParseXmlNumber(state, number)), 4, 21);
    WriteXmlDateElement(state, 10, QStringLiteral("RiferimentoData"), date, false);
    AddXmlLine(state, 8, QStringLiteral("</AltriDatiGestionali>"));
}

void WritePaymentBlock(FatturaPAWriterState& state, const EInvoiceFormData& form)
{
    if (!form.CheckBox_24)
        return;
    OpenXmlSection(state, 4, QStringLiteral("<DatiPagamento>"), QStringLiteral("2.4"));
    WriteMandatoryXmlElement(state, 6, QStringLiteral("CondizioniPagamento"),
                             XmlChoiceCode(ChoiceItem(PaymentConditionChoices(), form.Cb_TipoPag6), 4), 4, 4);
    const EInvoiceTable& grid = form.StringGrid_242;
    for (int row = 1; row < int(grid.size()); ++row) {
        // The first row without both payment method and amount ends the list; rows after it are
        // not read. Row 0 is skipped by the loop.
        if (IsBlank(EInvoiceTableCell(grid, row, 1)) && IsBlank(EInvoiceTableCell(grid, row, 5)))
            break;
        WritePaymentRow(state, grid, row);
    }
    AddXmlLine(state, 4, QStringLiteral("</DatiPagamento>"));
}

void WriteAttachmentsBlock(FatturaPAWriterState& state, const EInvoiceFormData& form)
{
    if (!form.CheckBox_25)
        return;
    const EInvoiceTable& grid = form.StringGrid_25;
    for (int row = 1; row < int(grid.size()) && !IsBlank(EInvoiceTableCell(grid, row, 0)); ++row) {
        OpenXmlSection(state, 4, QStringLiteral("<Allegati>"), QStringLiteral("2.5"));
        WriteMandatoryXmlElement(state, 6, QStringLiteral("NomeAttachment"), EInvoiceTableCell(grid, row, 0), 1, 60);
        WriteOptionalXmlElement(state, 6, QStringLiteral("AlgoritmoCompressione"), EInvoiceTableCell(grid, row, 1), 1,
                                10);
        WriteOptionalXmlElement(state, 6, QStringLiteral("FormatoAttachment"), EInvoiceTableCell(grid, row, 2), 1, 10);
        WriteOptionalXmlElement(state, 6, QStringLiteral("DescrizioneAttachment"), EInvoiceTableCell(grid, row, 3), 1,
                                100);
        QByteArray bytes;
        QString content;
        // When the file cannot be read, the content stays empty and goes to a mandatory element
        // whose shortest length is 1.
        if (ReadAttachmentFile(EInvoiceTableCell(grid, row, 4), bytes))
            content = EncodeAttachmentBase64(bytes);
        WriteMandatoryXmlElement(state, 6, QStringLiteral("Attachment"), std::move(content), 1, kAttachmentMaxLength);
        AddXmlLine(state, 4, QStringLiteral("</Allegati>"));
    }
}

void WriteFatturaPABodyData(FatturaPAWriterState& state, EInvoiceFormData& form)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    AddXmlLine(state, 4, QStringLiteral("<DatiBeniServizi>"));
    // Found before a line is written, since a note may stand above the first taxed row.
    state.fallbackVatRate = 0;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        if (!IsBlank(row->REC.DSCR) && row->REC.IVA3 > 0) {
            state.fallbackVatRate = row->REC.IVA3;
            break;
        }
    }
    state.lineNumber = 0;
    state.lineSums.clear();
    state.taxedRowCodes.clear();
    // The same discounts in two forms: the list is written out by PlanLinePricing, the factor goes
    // into the line totals. Both must be ready before the first row.
    state.headerDiscounts = GetHeaderDiscountPercents(IsNonZero(h.ScontoForf3));
    state.headerDiscountFactor = GetHeaderDiscountFactor(IsNonZero(h.ScontoForf3));
    state.documentRow = 0;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        // Counts rows that are not written as well, so an error names the row as it stands in the
        // document.
        ++state.documentRow;
        WriteLineDetailBlock(state, form, *row, true);
    }
    // Zero again, because the lines and summaries from here on belong to no row.
    state.documentRow = 0;

    const DocumentExpenseCaptionSet& captions = DocumentExpenseCaptions;
    if (IsNonZero(h.SPEVARIE))
        WriteSyntheticLine(state, form, captions.SundryExpenses, h.IVAVARIE, h.SPEVARIE, false);
    if (IsNonZero(h.TotTrasportoDoc))
        WriteSyntheticLine(state, form, captions.Transport, h.IVATRASP, h.TotTrasportoDoc, false);
    // The code is fixed here and not read from the header. Being negative, it needs a Natura in
    // its VAT table description.
    if (IsNonZero(h.SPEBOLLI))
        WriteSyntheticLine(state, form, captions.StampDuty, -11, h.SPEBOLLI, false);

    WriteVatSummaries(state, form);
    AddXmlLine(state, 4, QStringLiteral("</DatiBeniServizi>"));

    // The schema wants payments after goods and services, and attachments last.
    WritePaymentBlock(state, form);
    WriteAttachmentsBlock(state, form);
}

}  // namespace zel
