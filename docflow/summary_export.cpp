/*
 * Exports a list of documents to a text file, one record each, following a specification the user
 * fills in on grids. Catalogue functions name the slots of each field table for the current
 * document kind, and a value class gives the text of a slot for the document currently loaded. The
 * run builds the layout, opens the file, then loads the documents one after another into the
 * global current document and turns each into a record. Table and slot numbers tie it all
 * together: the catalogue name, the value and the saved configuration refer to the same numbers,
 * so a slot must change in all of them. Parameters and grids are saved to and loaded from a
 * configuration file whose line order is fixed.
 */
#include "docflow/summary_export.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/grid_export_options.h"
#include "archive/masterdata_hooks.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/document_hooks.h"
#include "core/expression_evaluator.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/accounting_export.h"
#include "documents/article_lookup.h"
#include "documents/document_expense_captions.h"
#include "documents/document_header_fields.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "masterdata/category_tables.h"
#include "printing/document_field_values.h"
#include "documents/document_parameters.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Slot values pass through here before export, so that control characters in a stored text, such
// as a line break, cannot split a record.
QString clean(const QString& text)
{
    return TrimControlChars(text).trimmed();
}

// Differs from amountTextZeroShown only in the FormatNumber flag that governs a zero amount; the
// choice between the two decides whether a zero total appears in the file.
QString amountText(double value)
{
    return FormatNumber(DocumentTotalsFormatCode, true, value);
}

QString amountTextZeroShown(double value)
{
    return FormatNumber(DocumentTotalsFormatCode, false, value);
}

QString percentText(double value)
{
    return FormatNumber(PercentPlusFormatCode, true, value);
}

// The amount is converted from euro first and formatted afterwards with the second currency's own
// format code, not the one of the document totals.
QString lireText(double value)
{
    return FormatNumber(SecondCurrencyFormatCode, true, ConvertEuroToLire(value));
}

// Kinds with destination fields: names and values 5-7 only for them.
bool kindHasDestination()
{
    // Kind 5 shares the slot names of kind 1 in kindName but is absent here, so its slots 5 to 7
    // are named "-" and export nothing.
    switch (CurrentDocumentKind) {
    case 1: case 2: case 3: case 4: case 6: case 7: return true;
    default: return false;
    }
}

QString categoryCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

// Names the header slots whose meaning depends on the document kind. The "-" it returns is more
// than a label: headerValue tests for it and leaves the value empty. Slot 36, for example, is
// "Data di Consegna" for kinds 3 and 7 but "-" for kinds 2 and 6, where no date is exported.
QString kindName(int n)
{
    const QString none = QStringLiteral("-");
    switch (CurrentDocumentKind) {
    case 1: case 5:
        switch (n) {
        case 8: return QStringLiteral("Tipo Documento");
        case 9: return QStringLiteral("Numero Fattura");
        case 10: return QStringLiteral("Data Fattura");
        case 36: return QStringLiteral("Data di Registrazione");
        case 37: return QStringLiteral("Data di Competenza");
        default: return none;
        }
    case 2: case 6:
        switch (n) {
        case 8: return QStringLiteral("Tipo Documento");
        case 9: return QStringLiteral("Numero Ddt");
        case 10: return QStringLiteral("Data Ddt");
        default: return none;
        }
    case 3: case 7:
        switch (n) {
        case 8: return QStringLiteral("Tipo Documento");
        case 9: return QStringLiteral("Numero riferimento");
        case 10: return QStringLiteral("Data");
        case 36: return QStringLiteral("Data di Consegna");
        default: return none;
        }
    case 4:
        switch (n) {
        case 8: return QStringLiteral("Tipo ") + GetQuoteNameSingular();
        case 9: return QStringLiteral("Numero documento trasferito");
        case 10: return QStringLiteral("Data");
        case 36: return QStringLiteral("Valido fino al...");
        default: return none;
        }
    default: return none;
    }
}

}  // namespace

// --- Catalogues ------------------------------------------------------------------------------------

QString SummaryHeaderFieldName(int n)
{
    switch (n) {
    case 5: case 6: case 7:
        // The dereference relies on CommonHeaderFieldCaption having a caption for slots 5 to 7;
        // the default branch below does not assume that and falls back to "-".
        return kindHasDestination() ? *CommonHeaderFieldCaption(n) : QStringLiteral("-");
    case 8: case 9: case 10: case 36: case 37: return kindName(n);
    case 13: return QStringLiteral("Anno Doc");
    case 14: return QStringLiteral("Bollettario");
    case 15: return QStringLiteral("Elenco scadenze");
    case 35: return QStringLiteral("N. Progressivo");
    case 39: return categoryCaption(0);
    case 40: return categoryCaption(1);
    case 41: return categoryCaption(2);
    case 42: return QStringLiteral("Nome + Cont. destinatario");
    case 43: return QStringLiteral("solo CAP destinatario");
    case 44: return QStringLiteral("solo Città destinatario");
    case 45: return QStringLiteral("solo Provincia destinatario");
    default: return CommonHeaderFieldCaption(n).value_or(QStringLiteral("-"));
    }
}

// A slot without a name gives an empty text here, not the "-" of the header catalogue, and
// totalsValue does not test the name.
QString SummaryTotalsFieldName(int n)
{
    switch (n) {
    case 19: return QStringLiteral("Totale Numero Colli");
    case 20: return QStringLiteral("TOTALE in Lire");
    case 24: return QStringLiteral("TOTALE imponibile in Lire");
    case 25: return QStringLiteral("TOTALE imposta in Lire");
    default: return CommonTotalsFieldCaption(n).value_or(QString());
    }
}

// Turns a category number into export text. With number 3 described as "Nord", mode 1 gives
// "Nord", mode 2 gives "3-Nord" and mode 0 gives "3". Number 0 means no category and gives an
// empty text in every mode.
QString SummaryCategoryText(int kind, int number, int mode)
{
    QString result;
    if (number >= 1 && number <= kCategoryNameCount && mode != 0 && kind >= 0 && kind < kCategoryKindCount) {
        const QString description = CategoryNames[std::size_t(kind)][std::size_t(number)].trimmed();
        if (mode == 1)
            result = description;
        else if (mode == 2)
            result = QString::number(number) + QLatin1Char('-') + description;
    }
    // Reached with an empty result in mode 0, for a number or kind outside the table, and in mode
    // 1 when the description is blank. The bare number is exported then, so the category is not
    // lost.
    if (IsBlank(result) && number != 0)
        result = QString::number(number);
    return result;
}

// --- Specification ---------------------------------------------------------------------------------

QString SummaryTableCaption(const SummaryExportSpecification& spec, int number)
{
    // Any number other than 1 to 4 ends up as "Costanti", not just 5.
    switch (number) {
    case 1: return QStringLiteral("Testata");
    case 2: return QStringLiteral("Dati Aggiuntivi");
    case 3: return QStringLiteral("Totali");
    case 4: return spec.PartyCaption;
    default: return QStringLiteral("Costanti");
    }
}

RecArchivio* SummaryPartyArchive()
{
    return IsPurchaseDocumentKind(CurrentDocumentKind) ? SuppliersArchive.get() : CustomersArchive.get();
}

void PrepareSummaryExportSpecification(SummaryExportSpecification& spec, RecArchivio* partyArchive)
{
    // Without a party archive, or with a negative field count, table 4 keeps its title row alone
    // and the loops over its fields do nothing.
    const int partyRows = partyArchive ? std::max(partyArchive->Arita, 0) : 0;
    const int rows[5] = {kSummaryHeaderRows, kSummaryExtraDataRows, kSummaryTotalsRows, partyRows,
                         kSummaryConstantRows};
    const QStringList titles = FieldTableTitles();
    for (int t = 0; t < 5; ++t) {
        ExportGrid& g = spec.Tables[std::size_t(t)];
        // The extra row is row 0, which holds the column titles; data rows therefore start at 1
        // and match the slot numbers.
        g.resize(rows[t] + 1, kFieldTableColumns);
        for (int c = 0; c < kFieldTableColumns; ++c)
            g.at(0, c) = titles[c];
        g.renumber();
    }
    spec.SpecificationList.resize(kSpecificationListRows + 1, kSpecColumns);
    const QStringList specTitles = SpecificationListTitles();
    for (int c = 0; c < kSpecColumns; ++c)
        spec.SpecificationList.at(0, c) = specTitles[c];
    spec.SpecificationList.renumber();
    if (partyArchive) {
        // A blank plural leaves the caption as it was, so the tab is never left without a title.
        const QString plural = GetElementNamePlural(partyArchive).trimmed();
        if (!plural.isEmpty())
            spec.PartyCaption = plural;
    }
    // Must come after the grids are resized, because the names are written down to the Rows of
    // each grid.
    FillSummaryCatalogueNames(spec, partyArchive);
}

// Rewrites only the name column of tables 1 to 4, from row 1, so the other columns the user has
// filled in survive a change of captions. Constants are left alone because their name column holds
// the user's own text.
void FillSummaryCatalogueNames(SummaryExportSpecification& spec, RecArchivio* partyArchive)
{
    ExportGrid& header = spec.table(kSummaryHeaderTable);
    for (int r = 1; r < header.Rows; ++r)
        header.at(r, kFieldName) = SummaryHeaderFieldName(r);
    ExportGrid& extra = spec.table(kSummaryExtraDataTable);
    // Row r shows question r, stored at index r - 1. Rows past the last question are blanked,
    // which also keeps the index inside the array.
    for (int r = 1; r < extra.Rows; ++r)
        extra.at(r, kFieldName) = r <= kExtraDataCount ? ExtraDataQuestions[std::size_t(r - 1)].trimmed() : QString();
    ExportGrid& totals = spec.table(kSummaryTotalsTable);
    for (int r = 1; r < totals.Rows; ++r)
        totals.at(r, kFieldName) = SummaryTotalsFieldName(r);
    ExportGrid& party = spec.table(kSummaryPartyTable);
    for (int r = 1; r < party.Rows; ++r)
        party.at(r, kFieldName) = partyArchive ? GetArchiveFieldName(partyArchive, r).trimmed() : QString();
}

// The entries carry the addresses of the grids inside spec, so spec must stay alive and in place
// while the list is in use.
std::vector<ExportFieldTable> SummaryExportTables(const SummaryExportSpecification& spec)
{
    std::vector<ExportFieldTable> tables;
    for (int t = 1; t <= 5; ++t)
        tables.push_back({t, SummaryTableCaption(spec, t), &spec.table(t)});
    return tables;
}

ExportLayout BuildSummaryExportLayout(const SummaryExportSpecification& spec)
{
    return BuildExportLayout(SummaryExportTables(spec), &spec.SpecificationList, false);
}

// Overrides the five format choices only; file name, folder, field names and the splitting
// settings keep what the user chose.
void ApplySummaryStandardExport(SummaryExportParameters& p)
{
    p.LineKind = 0;
    p.Qualifier = 0;
    p.Delimiter = 2;
    p.NumberTransform = 1;
    p.CategoriesMode = 1;
}

// The splitting settings have no defaults of their own and start from the same qualifier and
// delimiter as the export. CategoriesMode is not among the grid settings and stays unchanged.
void ApplyGridExportDefaults(SummaryExportParameters& p)
{
    const GridExportSettings& g = GridExportOptions;
    p.LineKind = g.FixedWidth ? 1 : 0;
    p.Qualifier = g.Qualifier;
    p.Delimiter = g.Delimiter;
    p.NumberTransform = g.NumberTransform;
    p.SameFileName = g.SameFileName;
    p.FieldNames = g.FieldNames;
    p.StandardExport = g.StandardExport;
    p.FileName = g.FileName;
    p.Folder = g.Folder;
    p.SplitQualifier = g.Qualifier;
    p.SplitDelimiter = g.Delimiter;
}

// --- Values ----------------------------------------------------------------------------------------

void SummaryExportValues::ComputeGiftRule()
{
    // The gift tax is what remains of the header's tax after the four buckets. With a total of 44
    // and buckets of 22, 10, 4 and 0 the remainder is 8 and the gift rule is on. It has to run
    // after each document is read, since totalsValue uses the stored result.
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    double residual = h.TOT_IMPOSTA;
    for (int i = 1; i <= 4; ++i)
        residual -= GetVatBucketTaxWithCentFix(i);
    // Rounding comes before the test for zero; otherwise the tiny remainders of floating point
    // subtraction would turn the gift rule on for ordinary documents.
    giftTax_ = RoundByFormatCode(DocumentTotalsFormatCode, true, residual);
    gift_ = IsNonZero(giftTax_);
}

// Single entry point for the record builder: it routes a table and slot to the matching method,
// and an unknown table or an extra data row outside 1 to 33 gives an empty text.
QString SummaryExportValues::value(int table, int row) const
{
    switch (table) {
    case kSummaryHeaderTable: return headerValue(row);
    case kSummaryExtraDataTable:
        // The document's own answer to the question (the question's name would repeat on every line).
        return row >= 1 && row <= 33 ? clean(CurrentDocumentHeader.REC.RISPOSTE3[std::size_t(row - 1)]) : QString();
    case kSummaryTotalsTable: return totalsValue(row);
    case kSummaryPartyTable: return partyValue(row);
    case kSummaryConstantsTable: return constantValue(row);
    default: return {};
    }
}

QString SummaryExportValues::headerValue(int n) const
{
    // The catalogue decides whether the slot exists for this document kind, so a value can never
    // appear under a name of "-".
    if (SummaryHeaderFieldName(n) == QLatin1String("-"))
        return {};
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    QString text;
    switch (n) {
    case 9: text = GetDocumentNumberText(); break;
    case 11: text = FormatIntegerBlankZero(h.NumDoc); break;
    case 13: text = QString::number(h.DAA); break;
    case 14: text = GetCurrentSeriesLetter(); break;
    case 35: text = QString::number(RunningCount); break;
    case 39: text = SummaryCategoryText(0, h.CodCli1, CategoriesMode); break;
    case 40: text = SummaryCategoryText(1, h.CodCli2, CategoriesMode); break;
    case 41: text = SummaryCategoryText(2, h.CodCli3, CategoriesMode); break;
    // The blank between the two names is trimmed by clean when either of them is empty.
    case 42: text = h.DestFattNom1 + QLatin1Char(' ') + h.DestFattNom2; break;
    // The recipient's postal code, town and province alone, as slots 32 to 34 give them.
    case 43: case 44: case 45: text = *CommonHeaderFieldValue(n - 11); break;
    default: text = CommonHeaderFieldValue(n).value_or(QString()); break;
    }
    return clean(text);
}

QString SummaryExportValues::totalsValue(int n) const
{
    if (NoTotals)
        return {};
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Common base of slots 21, 22 and 43: slot 21 adds the discount back and slot 43 adds the tax.
    const double net = h.TOT_IMPONIBILE + h.TOT_NON_SOGG - h.SPEBOLLI + h.TotaleAcconti;
    QString text;
    // Slots 1 to 12 are four VAT buckets of three slots each: code, taxable amount, tax. Slot 8
    // gives bucket 7 / 3 + 1 = 3 and part 7 % 3 = 1, hence the taxable amount of the third bucket.
    // The bucket number counts from 1, while the header arrays use i, which counts from 0.
    if (n >= 1 && n <= 12) {
        const int bucket = (n - 1) / 3 + 1;
        const std::size_t i = std::size_t(bucket - 1);
        const int part = (n - 1) % 3;
        // With the gift rule on, the gift takes the place of the fourth bucket: slot 10 is empty,
        // slot 11 reads "Omaggio" and slot 12 shows the remaining tax.
        if (bucket == 4 && gift_) {
            text = part == 0 ? QString() : part == 1 ? QStringLiteral("Omaggio") : amountText(giftTax_);
        } else if (part == 0) {
            text = GetVatCodeLabel(h.ALQ_IVA[i]);
        } else if (part == 1) {
            text = amountText(h.TOTALI_IMP[i]);
        } else {
            text = amountText(GetVatBucketTaxWithCentFix(bucket));
        }
        return clean(text);
    }
    switch (n) {
    case 13: text = amountText(h.TOT_IMPONIBILE); break;
    case 14: text = amountText(h.TOT_IMPOSTA); break;
    case 15: text = amountTextZeroShown(h.TOT_FATTURA); break;
    case 16: text = amountText(h.TOT_SCONTOF); break;
    case 17: text = percentText(100 * DivideOrZero(h.TOT_IMPONIBILE + h.TOT_SCONTOF, h.TOT_SCONTOF)); break;
    case 18: text = amountText(h.TOT_NON_SOGG); break;
    // Adds up the document's rows, so they must have been loaded. SummaryLayoutNeedsRows lists
    // this slot and slot 34 for that reason.
    case 19: text = FormatNumber(1, true, SumRowPackages(CurrentDocumentRows.head())); break;
    case 20: text = lireText(h.TOT_FATTURA); break;
    case 21: text = amountText(net + h.TOT_SCONTOF); break;
    case 22: text = amountText(net); break;
    case 23: text = amountText(h.TotaleMerce); break;
    case 24: text = lireText(h.TOT_IMPONIBILE); break;
    case 25: text = lireText(h.TOT_IMPOSTA); break;
    case 26: text = amountText(h.TotaleContrb); break;
    case 27: text = amountText(h.TotaleRitAcc); break;
    case 28:
        // Adds the deductions back to the document total, and the tax too under split payment. A
        // total of 1000 with no contribution, 200 in TotaleRitAcc and a split tax of 220 gives
        // 1420.
        text = amountText(GetContributionToDeduct() + h.TOT_FATTURA + h.TotaleRitAcc
                          + (h.SplitPaymentOk ? h.TOT_IMPOSTA : 0));
        break;
    case 29:
        if (!NoWeight)
            text = FormatNumber(QuantityFormatCode, true, h.TotalePeso);
        break;
    // Slots 30 to 33 describe the codes of buckets 1 to 4, so n - 30 is the array index: slot 32
    // reads index 2, the third bucket.
    case 30: case 31: case 32: case 33: text = GetVatCodeDescription(h.ALQ_IVA[std::size_t(n - 30)]); break;
    case 34: text = FormatNumber(QuantityFormatCode, true, SumOrdinaryRowQuantities()); break;
    case 35: text = amountText(h.TotaleAcconti); break;
    case 36: text = amountText(h.TotaleOmaggio); break;
    case 37: text = amountTextZeroShown(GetDocumentGrossTotal()); break;
    case 38: case 39: case 40: case 41: text = FormatNumber(30, true, h.ArrotVentIva[std::size_t(n - 38)]); break;
    case 42: text = amountText(h.ArrotTotDoc); break;
    case 43: text = amountText(net + h.TOT_IMPOSTA); break;
    case 44: text = amountTextZeroShown(h.TOT_FATTURA - h.TOT_NON_SOGG); break;
    case 45: text = AmountInWords(DocumentTotalsFormatCode, 2, h.TOT_FATTURA); break;
    default: break;
    }
    return clean(text);
}

QString SummaryExportValues::partyValue(int n) const
{
    // The slot number is checked against the archive's field count because the grid and the
    // archive are separate objects. A document whose party was not found has empty party fields.
    if (!PartyArchive || !Party || n < 1 || n > PartyArchive->Arita)
        return {};
    const QString text = clean(GetElementFieldText(PartyArchive, Party, n));
    // In modes 1 and 2 a category field is translated like the header's categories. The number is
    // taken from the text before the first "-", so "3-Nord" yields 3; a text with no readable
    // number counts as 0 and exports empty. In mode 0 the archive's text goes out as it is.
    if (CategoriesMode == 1 || CategoriesMode == 2) {
        int kind = -1;
        kind = GetCategoryKindOfField(PartyArchive, n, false);
        if (kind >= 0 && kind < kCategoryKindCount) {
            const QString digits = text.section(QLatin1Char('-'), 0, 0).trimmed();
            bool ok = false;
            const int number = digits.toInt(&ok);
            return SummaryCategoryText(kind, ok ? number : 0, CategoriesMode);
        }
    }
    return text;
}

// Resolves only constants that contain a company header tag, such as "[RigaInd1]", replacing each
// tag inside the surrounding text. A constant without one gives an empty text from this method.
QString SummaryExportValues::constantValue(int n) const
{
    if (!Constants)
        return {};
    QString text = Constants->cell(n, kFieldName);
    bool any = false;
    for (int line = 1; line <= kCompanyHeaderLineCount; ++line) {
        const QString tag = QStringLiteral("[RigaInd") + QString::number(line) + QLatin1Char(']');
        if (text.contains(tag)) {
            any = true;
            text.replace(tag, CompanyHeaderLines[std::size_t(line - 1)]);
        }
    }
    return any ? text.trimmed() : QString();
}

ExportValueSource SummaryExportValues::source() const
{
    // The function captures this object by address, so the object must outlive it and must not
    // move. In return it sees later changes to the party, the counter and the gift rule, and one
    // source serves the whole run.
    return [this](int table, int row) { return value(table, row); };
}

// --- Files -----------------------------------------------------------------------------------------

QString SummaryExportAutomaticFile()
{
    return GetCompanyScopedSysFile(QStringLiteral("Ultima"), QLatin1String(kSummaryExportExtension));
}

QString SummaryExportFilePath(const SummaryExportParameters& p)
{
    QString name = p.FileName.trimmed();
    // A name without an extension gets one: "export" and "export." both become "export.txt", while
    // "export.csv" is kept.
    if (QFileInfo(name).suffix().isEmpty())
        name += name.endsWith(QLatin1Char('.')) ? QStringLiteral("txt") : QStringLiteral(".txt");
    const QString folder = IsBlank(p.Folder) ? ExchangeFolder : p.Folder.trimmed();
    return BuildFilePath(folder, name);
}

QString SummaryExportFileNameForTitle(const QString& title)
{
    return KeepFileNameChars(title) + QStringLiteral(".txt");
}

QStringList SummaryConfigurationLines(const SummaryExportParameters& p)
{
    // The position of each entry is the file format. ApplySummaryConfigurationLines reads them
    // back by index and kSummaryConfigurationLines gives their count, so an added parameter
    // belongs at the end and in all three places.
    return {CleanExportCell(p.FileName),         CleanExportCell(p.Folder),
            ExportIntegerLine(p.LineKind),       ExportIntegerLine(p.Qualifier),
            ExportIntegerLine(p.Delimiter),      ExportIntegerLine(p.NumberTransform),
            ExportIntegerLine(p.CategoriesMode), ExportFlagLine(p.SameFileName),
            ExportFlagLine(p.FieldNames),        ExportIntegerLine(p.SplitQualifier),
            ExportIntegerLine(p.SplitDelimiter), ExportFlagLine(p.StandardExport)};
}

void ApplySummaryConfigurationLines(const QStringList& lines, SummaryExportParameters& p, bool& numericError)
{
    // A list shorter than expected reads as empty texts instead of going out of bounds.
    auto line = [&](int i) { return i < lines.size() ? lines[i] : QString(); };
    // A list index outside its list acts as the first entry.
    auto index = [&](int i, int last) {
        // The upper bound is the last valid choice of each list. A CategoriesMode of 5, for
        // example, exceeds 2 and becomes 0.
        const int v = ReadExportIntegerLine(line(i), numericError);
        return v >= 0 && v <= last ? v : 0;
    };
    p.FileName = CleanExportCell(line(0));
    p.Folder = CleanExportCell(line(1));
    p.LineKind = index(2, 1);
    p.Qualifier = index(3, 2);
    p.Delimiter = index(4, kDelimiterNewLine);
    p.NumberTransform = index(5, 2);
    p.CategoriesMode = index(6, 2);
    p.SameFileName = ReadExportFlagLine(line(7));
    p.FieldNames = ReadExportFlagLine(line(8));
    p.SplitQualifier = index(9, 2);
    p.SplitDelimiter = index(10, kDelimiterNewLine);
    p.StandardExport = ReadExportFlagLine(line(11));
}

namespace {

// Describes the grids in the order in which they stand in the file, so saving and loading must
// both go through here. Tables 1 to 4 have a fixed number of rows, while constants and
// specification list are limited to the rows with content and may grow on loading. The blocks
// point into spec and are valid only while it stays in place.
std::vector<ExportGridBlock> summaryBlocks(SummaryExportSpecification& spec, bool loading)
{
    std::vector<ExportGridBlock> blocks;
    for (int t = 1; t <= 4; ++t)
        blocks.push_back({&spec.table(t), spec.table(t).Rows, -1});
    ExportGrid& constants = spec.table(kSummaryConstantsTable);
    blocks.push_back({&constants, ExportGridContentRows(constants), loading ? kConstantsLoadGrowth : -1});
    blocks.push_back({&spec.SpecificationList, ExportGridContentRows(spec.SpecificationList),
                      loading ? kSpecificationListGrowth : -1});
    return blocks;
}

}  // namespace

bool SaveSummaryExportConfiguration(const QString& path, const SummaryExportSpecification& spec)
{
    // The blocks need grids that can be written because loading uses them too; the cast lets
    // saving share the same description.
    auto& writable = const_cast<SummaryExportSpecification&>(spec);
    return SaveExportConfiguration(path, SummaryConfigurationLines(spec.Parameters), summaryBlocks(writable, false));
}

bool LoadSummaryExportConfiguration(const QString& path, SummaryExportSpecification& spec)
{
    // Read into a copy: a file that cannot be read leaves the form as it was.
    SummaryExportSpecification loaded = spec;
    QStringList lines;
    bool numericError = false;
    if (!LoadExportConfiguration(path, kSummaryConfigurationLines, lines, summaryBlocks(loaded, true), numericError))
        return false;
    // The parameters are converted only once the whole file has been read, and the caller's
    // specification is replaced as the last step.
    ApplySummaryConfigurationLines(lines, loaded.Parameters, numericError);
    spec = std::move(loaded);
    // Unreadable numbers do not reject the file. The message waits until here because both the
    // grids and the parameters can raise the flag.
    ReportNumericError(numericError, path);
    return true;
}

bool SummaryLayoutNeedsRows(const ExportLayout& layout)
{
    // Slots 19 and 34 are the ones that sum rows in totalsValue, and they count only when their
    // Export text begins with S or s. A new totals slot that sums rows must be added here, or it
    // would work on rows that were not loaded for the document.
    for (const ExportLayoutRow& row : layout)
        if (row.Table == kSummaryTotalsTable && (row.Row == 19 || row.Row == 34)
            && row.Export.startsWith(QLatin1Char('S'), Qt::CaseInsensitive))
            return true;
    return false;
}

// --- Run -------------------------------------------------------------------------------------------

bool RunSummaryExport(SummaryExportSpecification& spec, const std::vector<RecDocumentRef>& documents)
{
    const ExportLayout layout = BuildSummaryExportLayout(spec);
    SummaryExportParameters& p = spec.Parameters;
    const QString path = SummaryExportFilePath(p);
    TextFile file;
    if (!file.OpenRewrite(path)) {
        TakeIOResult();
        ShowErrorWithDetail(QStringLiteral("Errore nella scrittura del file:"), path);
        return false;
    }
    // This writes into the caller's parameters, so the standard choices remain set after the run.
    // It must precede the copies into options and values below, which would otherwise keep the
    // earlier choices.
    if (p.StandardExport)
        ApplySummaryStandardExport(p);
    ExportLineOptions options;
    options.LineKind = p.LineKind;
    options.Qualifier = p.Qualifier;
    options.Delimiter = p.Delimiter;
    options.NumberTransform = p.NumberTransform;
    const PlaceholderTags tags = SummaryPlaceholderTags();

    WaitCursor wait;
    SetHeaderExpenseCaptions();
    SummaryExportValues values;
    values.CategoriesMode = p.CategoriesMode;
    values.Constants = &spec.table(kSummaryConstantsTable);
    values.PartyArchive = SummaryPartyArchive();
    // Made once before the loop; it reads the state of values at each call, so updating that
    // object is enough to move on to the next document.
    const ExportValueSource source = values.source();
    const bool needsRows = SummaryLayoutNeedsRows(layout);
    const bool usesParty = std::any_of(layout.begin(), layout.end(),
                                       [](const ExportLayoutRow& r) { return r.Table == kSummaryPartyTable; });
    bool numericError = false;
    bool written = true;
    QStringList refused;
    int leftOut = 0;
    RecDocContext context;
    // The loop overwrites the global current document. The saved context is put back after the try
    // block, so it is restored after a write error as well as after a normal end.
    SaveDocumentContext(context);
    try {
        // The line of field names goes out before any document is loaded and does not touch the
        // running number.
        if (p.FieldNames)
            file.Write(BuildExportRecordText(layout, true, source, options, ExportFieldOrder::Summary, tags,
                                             numericError));
        for (const RecDocumentRef& ref : documents) {
            // The read functions take no arguments and work on these globals, so year, number and
            // series must all be set first.
            CurrentDocumentYear = ref.Year;
            CurrentDocumentNumber = ref.Number;
            SetCurrentSeriesIndex(ref.SeriesIndex);
            // The package and quantity totals sum the rows, so those are read with the document.
            const bool read = needsRows ? ReadDocumentWithRecovery() : ReadCurrentDocument();
            // Documents skipped here are not reported, and since the counter has not been raised
            // yet they take no running number.
            if (!read || !IsDocumentStored() || !IsDocumentOwnerSilent())
                continue;
            // A missing or empty archive is told only when the layout asks for party fields.
            const bool partyReadable = values.PartyArchive && !values.PartyArchive->Elements.empty();
            values.Party = partyReadable || usesParty
                               ? FindPartyForDocument(values.PartyArchive, CurrentDocumentHeader.REC.NOMECLIFATT, false)
                               : nullptr;
            values.ComputeGiftRule();
            // Raised before the record is built because header slot 35 prints it; the first
            // exported document gets 1.
            ++values.RunningCount;
            ExportFieldOverflows overflows;
            const QString record = BuildExportRecordText(layout, false, source, options, ExportFieldOrder::Summary,
                                                         tags, numericError, &overflows);
            // A record is written whole or not at all: one value too long for its field excludes
            // the document. If the second of three documents is refused, the first and third carry
            // the numbers 1 and 2.
            if (overflows.empty()) {
                file.Write(record);
                continue;
            }
            // The records written keep a running number without gaps.
            --values.RunningCount;
            // One message line per value that does not fit, while leftOut counts documents: a
            // document with two such values adds two lines and counts once.
            for (const ExportFieldOverflow& overflow : overflows)
                refused << QStringLiteral("Doc. ") + QString::number(ref.Number) + QLatin1Char('/')
                               + QString::number(ref.Year) + QStringLiteral(": ") + DescribeExportOverflow(overflow);
            ++leftOut;
        }
        // Closing inside the try block lets an error that shows up only at this point count as a
        // failed export.
        written = file.Close();
    } catch (const IoError&) {
        written = false;
    }
    RestoreDocumentContext(context);
    // The wait cursor ends before any message, so that the dialogs below do not open under it.
    wait.release();
    if (!written) {
        TakeIOResult();
        ShowErrorWithDetail(QStringLiteral("Errore nella scrittura del file:"), path);
        return false;
    }
    TakeIOResult();
    // Refused documents lead to a warning, not a failure: the other records are in the file and
    // the run still returns true.
    if (leftOut > 0)
        ShowWarningWithDetail(QStringLiteral("Documenti non esportati, un valore non entra nella lunghezza del campo:"),
                              QStringLiteral(" ") + QString::number(leftOut) + QStringLiteral("\n")
                                  + refused.join(QLatin1Char('\n')));
    ReportNumericError(numericError, QStringLiteral("Nel Riepilogo"));
    ShowInfo(QStringLiteral("Esportazione dati terminata"));
    return true;
}

}  // namespace zel
