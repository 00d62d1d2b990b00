/*
 * Turns the field numbers of a print layout into finished text for the header, rows, totals,
 * electronic invoice data and archive fields. Values come mostly from shared state, such as the
 * current document, the layout and the document parameters, so these must be loaded first. One
 * memory object carries what depends on earlier calls: partial sums, the last description, the
 * page number and the converted totals. StartRender has to come first, StartPage on each new page,
 * and rows must be asked for in print order. Public functions check their input and clean the text
 * that private helpers produce.
 */
#include "printing/document_field_values.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "archive/system_parameters.h"
#include "core/company_sender_data.h"
#include "core/dates.h"
#include "core/expression_evaluator.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/document_expense_captions.h"
#include "documents/document_header_fields.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "edocs/einvoice_document_tables.h"
#include "documents/document_parameters.h"
#include "masterdata/category_tables.h"
#include "printing/layout_catalogues.h"
#include "printing/layout_einvoice_texts.h"
#include "documents/layout_model.h"
#include "documents/goods/bill_of_materials.h"

#include <cmath>

namespace zel {

namespace {

// Each switch blanks a group of fields; with all of them off, everything prints.
struct NoPrintFlags {
    bool NoWeight = false;
    bool NoPrices = false;
    bool NoTotals = false;
};

NoPrintFlags noPrint;
DocumentFieldMemory fieldMemory;
// Assigns fresh values into the existing objects instead of replacing them, so the public
// references defined further down stay bound.
StateResetRegistration resetFieldValueState([] {
    noPrint = NoPrintFlags();
    fieldMemory = DocumentFieldMemory();
});

// Only the quantity (3), the gross amount (7) and the net amount (9) keep a partial sum. A result
// of -1 means that the field has none.
int partialSlot(int field)
{
    switch (field) {
    case 3: return 0;
    case 7: return 1;
    case 9: return 2;
    default: return -1;
    }
}

QString clean(const QString& text)
{
    return TrimControlChars(text).trimmed();
}

QString percentText(double value)
{
    return FormatNumber(PercentPlusFormatCode, true, value);
}

// A zero comes out blank here; totalsTextZeroPrinted is for the few totals that must show it.
QString totalsText(double value)
{
    return FormatNumber(DocumentTotalsFormatCode, true, value);
}

QString totalsTextZeroPrinted(double value)
{
    return FormatNumber(DocumentTotalsFormatCode, false, value);
}

// Folds the three discounts of a row into one multiplier: 0.9 means that 10 percent is taken off,
// which is what row field 14 prints.
double discountFactor(const Rec_DettFatt2v& r)
{
    return GetDiscountFactor(r.SC1, r.SC2, r.SC_3);
}

// The multiplier that adds VAT to a net value, or removes it by division: a rate of 22 gives 1.22.
double vatFactor(const Rec_DettFatt2v& r)
{
    return 1 + ClampPercentBelow100(r.IVA3) / 100;
}

// Counts the links from this row back to the start of the list, so the first row is 1, a row with
// two before it is 3, and a null row gives 0.
int rowPosition(const ARTC* row)
{
    int position = 0;
    for (const ARTC* r = row; r; r = r->Paprec)
        ++position;
    return position;
}

// Swaps a price for the warranty text when the row's unit equals the configured marker. Only the
// two unit price fields, 5 and 8, pass through here; amounts still print as numbers.
QString warrantyOr(const Rec_DettFatt2v& r, const QString& text)
{
    const DocumentParameterRecord& p = DocumentParameters;
    if (p.WarrantyProducts && r.UM3.trimmed() == p.WarrantyUnitMarker.trimmed())
        return p.WarrantyPriceText;
    return text;
}

// The marker is upper-cased here because PartialTotal upper-cases only the article code before it
// searches.
double partial(int field, double value, const Rec_DettFatt2v& r)
{
    const DocumentParameterRecord& p = DocumentParameters;
    return CurrentFieldMemory.PartialTotal(field, value, r.CODART, p.PartialTotalCodeMarker.trimmed().toUpper(),
                                           p.PrintPartialTotals);
}

// Not a pure lookup: fields 2, 3, 7 and 9 update the field memory. Asking for one of them twice
// for the same row would add its value twice or turn the description into a ditto.
QString rowFieldText(int field, ARTC* row, bool notFreeGoods)
{
    const Rec_DettFatt2v& r = row->REC;
    switch (field) {
    case 1: {
        QString code = r.CODART;
        if (LayoutModel.CodeWithoutLot && IsProductionModuleOn()) {
            // The lot follows the first plus sign, so AB12+L5 prints as AB12. A code without a
            // plus sign stays whole.
            const qsizetype plus = code.indexOf(QLatin1Char('+'));
            if (plus >= 0)
                code.truncate(plus);
        }
        return code;
    }
    case 2:
        return CurrentFieldMemory.DittoDescription(r.CODART, r.DSCR, DocumentParameters.OmitRepeatedDescriptions);
    case 3: return FormatNumber(QuantityFormatCode, true, partial(3, r.QTA1, r));
    case 4: return r.UM3;
    case 5: return warrantyOr(r, FormatNumber(GetPriceFormatCode(), true, RowUnitPrice(*row)));
    case 6:
        // A note, or a further line of a long description, has no VAT to show.
        if (IsBlank(r.CODART) && IsZero(r.QTA1) && IsZero(r.PRZ))
            return {};
        return GetVatCodeLabel(r.IVA3);
    case 7:
        // A free-goods row prints no amount, so it adds nothing to the partial sum either.
        if (!notFreeGoods)
            return {};
        return FormatNumber(GetAmountFormatCode(), true, partial(7, RowUnitPrice(*row) * r.QTA1, r));
    case 8:
        // The discount is applied to the unit price that was already rounded, and the result is
        // rounded again only by the formatting.
        return warrantyOr(r, FormatNumber(GetPriceFormatCode(), true, RowUnitPrice(*row) * discountFactor(r)));
    case 9:
        if (!notFreeGoods)
            return {};
        return FormatNumber(GetAmountFormatCode(), true, partial(9, RowAmount(*row, false), r));
    case 10: return EncodeQuantityLetters(r.QTA1);
    case 11: return percentText(r.SC1);
    case 12: return FormatIntegerBlankZero(r.SC2);
    case 13: return FormatIntegerBlankZero(r.SC_3);
    case 14: return percentText((1 - discountFactor(r)) * 100);
    case 15: return AmountInWords(QuantityFormatCode, 1, r.QTA1);
    case 16: return FormatNumber(GetPackagesDecimalsForKind(), true, r.Ncolli);
    case 17:
        return FormatNumber(SecondCurrencyFormatCode, true,
                            SecondCurrencyAmount(discountFactor(r) * RowUnitPrice(*row) * r.QTA1));
    // The layout names an article field by its text, so its number is looked up for each row. An
    // unknown name or a row without an article prints nothing.
    case 18: {
        const RecArchivio* articles = ArticlesArchive.get();
        const QString name = LayoutModel.ExtraRowField.trimmed();
        if (!articles || name.isEmpty())
            return {};
        const int n = FindArchiveFieldByName(articles, name);
        const ELEM* article = GetRowArticle(row);
        return article && n >= 1 && n <= articles->Arita ? GetElementFieldText(articles, article, n) : QString();
    }
    case 19: {
        QString text;
        FormatDiscountText(r.SC2, r.SC_3, text, r.SC1);
        return text;
    }
    case 20: return FormatNumber(GetAmountFormatCode(), true, RowAmount(*row, true));
    case 27: return CategoryText(6, r.CodProd0);
    case 28: return CategoryText(3, r.CodProd1);
    case 29: return CategoryText(4, r.CodProd2);
    case 30: return CategoryText(5, r.CodProd3);
    case 31: return r.DSCR;
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    // Fields 32 to 37 are the six extra columns, stored from index 0.
    case 37: return r.ColAgg[std::size_t(field - 32)];
    case 38:
    case 39: {
        const double weight = GetArticleNumberField(GetRowArticle(row), FieldRole::ArticleUnitWeight);
        return FormatNumber(QuantityFormatCode, true, field == 38 ? weight : weight * r.QTA1);
    }
    case 40: {
        const ELEM* article = GetRowArticle(row);
        // The contribution is rate times quantity, and times the unit weight unless the mode is 1.
        // A rate of 0.02, quantity 10 and weight 5 give 1.00, or 0.20 in mode 1.
        double value = GetArticleNumberField(article, FieldRole::ArticleConai) * r.QTA1;
        if (DocumentParameters.SundryExpensesMode != 1)
            value *= GetArticleNumberField(article, FieldRole::ArticleUnitWeight);
        return FormatNumber(GetAmountFormatCode(), true, value);
    }
    case 41: return QString::number(rowPosition(row));
    default: return {};
    }
}

// Lists the row fields that would reveal a weight or a price. A new row field that shows either
// has to be added here, or it prints in spite of the switch.
bool emptiedByNoPrint(int field)
{
    if (NoWeight && (field == 38 || field == 39))
        return true;
    if (NoPrices) {
        switch (field) {
        case 5: case 7: case 8: case 9: case 11: case 12: case 13: case 14: case 17: case 19: case 20:
            return true;
        default: break;
        }
    }
    return false;
}

// Buckets count from 1 here, while the header arrays and vatBucketLabel count from 0.
double vatBucketTax(int n)
{
    return GetVatBucketTaxWithCentFix(n);
}

// Taxable 1000, not subject 50, SPEBOLLI 2 and TotaleAcconti 100 give 1148. Totals fields 21, 22
// and 43 all build on this sum.
double netTotal(const Rec_TestFatt2v& h)
{
    return h.TOT_IMPONIBILE + h.TOT_NON_SOGG - h.SPEBOLLI + h.TotaleAcconti;
}

// With split payment the tax is added on top of the document total: 1000 with a tax of 220 gives
// 1220. Otherwise the total is taken as it is.
double grossTotal(const Rec_TestFatt2v& h)
{
    return h.TOT_FATTURA + (h.SplitPaymentOk ? h.TOT_IMPOSTA : 0);
}

// An unused bucket prints no rate, as its amounts print no zeros.
QString vatBucketLabel(const Rec_TestFatt2v& h, int bucket)
{
    const std::size_t i = std::size_t(bucket);
    if (IsZero(h.ALQ_IVA[i]) && IsZero(h.TOTALI_IMP[i]))
        return {};
    return GetVatCodeLabel(h.ALQ_IVA[i]);
}

QString totalsFieldText(int field)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    DocumentFieldMemory& memory = CurrentFieldMemory;
    switch (field) {
    // The first nine fields are three VAT buckets of rate, taxable amount and tax. Field 7 gives
    // index 2 for the rate, and field 9 gives bucket 3 for the tax, which is the same bucket
    // counted from 1.
    case 1: case 4: case 7: return vatBucketLabel(h, (field - 1) / 3);
    case 2: case 5: case 8: return totalsText(h.TOTALI_IMP[std::size_t((field - 2) / 3)]);
    case 3: case 6: case 9: return totalsText(vatBucketTax(field / 3));
    // Fields 10 to 12 normally show the fourth bucket. When there is VAT on free goods they show
    // that instead, so all three must test the same condition or the line would mix the two.
    case 10: return memory.HasFreeGoodsVat() ? QString() : vatBucketLabel(h, 3);
    case 11: return memory.HasFreeGoodsVat() ? QStringLiteral("Omaggio") : totalsText(h.TOTALI_IMP[3]);
    case 12: return totalsText(memory.HasFreeGoodsVat() ? memory.FreeGoodsVat() : vatBucketTax(4));
    case 13: return totalsText(h.TOT_IMPONIBILE);
    case 14: return totalsText(h.TOT_IMPOSTA);
    case 15: return totalsTextZeroPrinted(h.TOT_FATTURA);
    case 16: return totalsText(h.TOT_SCONTOF);
    case 17: return percentText(DivideOrZero(h.TOT_IMPONIBILE + h.TOT_SCONTOF, h.TOT_SCONTOF) * 100);
    case 18: return totalsText(h.TOT_NON_SOGG);
    case 19: return FormatNumber(GetPackagesDecimalsForKind(), true, SumRowPackages(CurrentDocumentRows.head()));
    case 20: {
        double value = 0;
        // Once the converted totals are prepared, the sum is built from the same parts that fields
        // 24 and 25 print, so the figures agree. Without them the document total is converted
        // directly.
        if (memory.SecondCurrencyPrepared()) {
            value = memory.SecondCurrencyTaxable() + memory.SecondCurrencyTax()
                    + SecondCurrencyAmount(
                        RoundByFormatCode(DocumentTotalsFormatCode, false, h.TOT_NON_SOGG - h.TotaleRitAcc));
        } else {
            value = SecondCurrencyAmount(h.TOT_FATTURA);
        }
        return FormatNumber(SecondCurrencyFormatCode, true, value);
    }
    case 21: return totalsText(netTotal(h) + h.TOT_SCONTOF);
    case 22: return totalsText(netTotal(h));
    case 23: return totalsText(h.TotaleMerce);
    // Prints from zero until PrepareSecondCurrencyTotals has run for this render.
    case 24: return RoundAndFormatNumber(memory.SecondCurrencyTaxable(), SecondCurrencyFormatCode, true);
    case 25: return RoundAndFormatNumber(memory.SecondCurrencyTax(), SecondCurrencyFormatCode, true);
    case 26: return totalsText(h.TotaleContrb);
    case 27: return totalsText(h.TotaleRitAcc);
    case 28: return totalsText(grossTotal(h) + h.TotaleRitAcc + GetContributionToDeduct());
    // The weight switch is tested here because emptiedByNoPrint covers only row fields.
    case 29: return NoWeight ? QString() : FormatNumber(QuantityFormatCode, true, h.TotalePeso);
    case 30: case 31: case 32: case 33: {
        // Fields 30 to 33 become buckets 1 to 4. The tax lookup takes that number as it is, while
        // the rate array needs one less.
        const int n = field - 29;
        // If only exempt codes are to be explained, a bucket that carries tax prints no
        // description.
        if (LayoutModel.OnlyExemptVatDecoded && IsNonZero(vatBucketTax(n)))
            return {};
        return GetVatCodeDescription(h.ALQ_IVA[std::size_t(n - 1)]);
    }
    case 34: return FormatNumber(QuantityFormatCode, true, SumOrdinaryRowQuantities());
    case 35: return totalsText(h.TotaleAcconti);
    case 36: return totalsText(h.TotaleOmaggio);
    case 37: return totalsTextZeroPrinted(grossTotal(h));
    case 38: case 39: case 40: case 41: return FormatNumber(30, true, h.ArrotVentIva[std::size_t(field - 38)]);
    case 42: return totalsText(h.ArrotTotDoc);
    case 43: return totalsText(netTotal(h) + h.TOT_IMPOSTA);
    case 44: return totalsTextZeroPrinted(h.TOT_FATTURA - h.TOT_NON_SOGG);
    case 45: return AmountInWords(DocumentTotalsFormatCode, 2, h.TOT_FATTURA);
    default: return {};
    }
}

QString sender(const char* key)
{
    return CompanySenderData.value(QString::fromLatin1(key));
}

// Only a blank country becomes IT; a foreign code passes unchanged.
QString countryOrIt(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("IT") : text;
}

QString companyEInvoiceText(int field)
{
    // Field n reads entry n - 1, so the order must not change. The null entries hold the place of
    // fields computed in the switch below; each of them needs its own case there, as the default
    // branch expects a real key.
    static const char* const kKeys[] = {
        "IdTrasmittente/IdPaese",                          // 1
        "IdTrasmittente/IdCodice",                         // 2
        "ContattiTrasmittente/Telefono",                   // 3
        "ContattiTrasmittente/Email",                      // 4
        "CedentePrestatore/IdFiscaleIVA/IdPaese",          // 5
        "CedentePrestatore/IdFiscaleIVA/IdCodice",         // 6
        "CedentePrestatore/CodiceFiscale",                 // 7
        nullptr,                                           // 8 tax regime
        nullptr,                                           // 9 natural person
        "CedentePrestatore/Anagrafica/Cognome",            // 10
        "CedentePrestatore/Anagrafica/Nome",               // 11
        "CedentePrestatore/Anagrafica/Denominazione",      // 12
        "CedentePrestatore/Sede/Indirizzo",                // 13
        "CedentePrestatore/Sede/NumeroCivico",             // 14
        "CedentePrestatore/Sede/CAP",                      // 15
        "CedentePrestatore/Sede/Comune",                   // 16
        "CedentePrestatore/Sede/Provincia",                // 17
        "CedentePrestatore/Sede/Nazione",                  // 18
        "IscrizioneREA/Ufficio",                           // 19
        "IscrizioneREA/NumeroREA",                         // 20
        "IscrizioneREA/CapitaleSociale",                   // 21
        nullptr,                                           // 22 shareholders
        nullptr,                                           // 23 liquidation
        "CedentePrestatore/Anagrafica/Titolo",             // 24
        "CedentePrestatore/Anagrafica/CodEORI",            // 25
        "CedentePrestatore/AlboProfessionale",             // 26
        "CedentePrestatore/ProvinciaAlbo",                 // 27
        "CedentePrestatore/NumeroIscrizioneAlbo",          // 28
        "CedentePrestatore/DataIscrizioneAlbo",            // 29
        "CedentePrestatore/Contatti/Telefono",             // 30
        "CedentePrestatore/Contatti/Fax",                  // 31
        "CedentePrestatore/Contatti/Email",                // 32
        "CedentePrestatore/RiferimentoAmministrazione",    // 33
        "StabileOrganizzazione/Indirizzo",                 // 34
        "StabileOrganizzazione/NumeroCivico",              // 35
        "StabileOrganizzazione/CAP",                       // 36
        "StabileOrganizzazione/Comune",                    // 37
        "StabileOrganizzazione/Provincia",                 // 38
        "StabileOrganizzazione/Nazione",                   // 39
        "RappresentanteFiscale/IdFiscaleIVA/IdPaese",      // 40
        "RappresentanteFiscale/IdFiscaleIVA/IdCodice",     // 41
        "RappresentanteFiscale/CodiceFiscale",             // 42
        "RappresentanteFiscale/Anagrafica/Titolo",         // 43
        "RappresentanteFiscale/Anagrafica/CodEORI",        // 44
        "RappresentanteFiscale/Anagrafica/Cognome",        // 45
        "RappresentanteFiscale/Anagrafica/Nome",           // 46
        "RappresentanteFiscale/Anagrafica/Denominazione",  // 47
    };
    switch (field) {
    case 1: case 5: case 40: return countryOrIt(sender(kKeys[field - 1]));
    case 8: return GetTaxRegimeCode();
    // Prints nothing when the flag is off, unlike document field 64, which prints N.
    case 9: return CompanySenderData.flag(QStringLiteral("PersonaFisica")) ? QStringLiteral("S") : QString();
    case 22: return GetSoleShareholderCode();
    case 23: return GetLiquidationStateCode();
    default: return sender(kKeys[field - 1]);
    }
}

// Handles fields from 48 up, read from the unpacked tables. EInvoiceFieldValue fills these first
// when asked to.
QString documentEInvoiceText(int field)
{
    const EInvoiceDocumentTables& d = EInvoiceDocumentData;
    switch (field) {
    case 51: return d.DocumentType;
    case 52: return d.StampAmount;
    case 53: return d.Currency;
    // Fields 54 to 56 are columns 1 to 3 of the first reason row.
    case 54: case 55: case 56: return EInvoiceGridCell(d.Reasons, 0, field - 53);
    case 57: return d.SellerAdministrationRef;
    case 58: return d.OfficeCode;
    case 59: return d.SendingProgressive;
    case 60: return d.FileProgressive;
    case 61: return d.SendingNumber;
    case 62: return d.HonorificTitle;
    case 63: return d.EoriCode;
    case 64: return d.NaturalPerson ? QStringLiteral("S") : QStringLiteral("N");
    case 65: return d.Country;
    case 66: return d.PublicAdministration ? QStringLiteral("S") : QString();
    // The opposite of field 66, so exactly one of the two boxes is marked.
    case 67: return d.PublicAdministration ? QString() : QStringLiteral("S");
    case 68: return d.CertifiedMail;
    case 71: return d.PaymentConditions;
    case 72: case 73: case 74: case 75: case 76: return EInvoicePaymentLine(field - 71);
    case 77: case 78: case 79: case 80: case 81: return EInvoiceRelatedDocumentLine(field - 76);
    case 82: return EInvoiceSalText();
    case 83: return EInvoiceAttachmentsText();
    case 84: return d.WithholdingType;
    case 85: return d.WithholdingPaymentReason;
    case 86: return d.PensionFundType;
    case 87: return d.ExemptionNature;
    case 88: return d.AdministrationReference;
    default: return {};  // 48-50, 69 and 70 print nothing
    }
}

// The number is used directly as the index, so slot 0 of each kind is never read. Anything out of
// bounds gives an empty name, which the callers replace or leave out.
QString categoryName(int kind, int number)
{
    if (kind < 0 || kind >= kCategoryKindCount || number < 1 || number > kCategoryNameCount)
        return {};
    return clean(CategoryNames[std::size_t(kind)][std::size_t(number)]);
}

// The number a category field starts with ("12-Ingrosso" gives 12); 0 without one.
int leadingNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    // Stopping at nine digits keeps the value within the range of an int.
    while (digits < trimmed.size() && trimmed[digits].isDigit() && digits < 9)
        ++digits;
    return digits == 0 ? 0 : trimmed.left(digits).toInt();
}

}  // namespace

// Public names for the private state above: writing through them changes the same objects that the
// helpers read and the reset clears.
bool& NoWeight = noPrint.NoWeight;
bool& NoPrices = noPrint.NoPrices;
bool& NoTotals = noPrint.NoTotals;
DocumentFieldMemory& CurrentFieldMemory = fieldMemory;

// The order of the steps matters: padding comes first, so only the number itself counts towards
// the minimum length. Number 45 with five digits, year 2024, series A and the prefix gives N.
// 00045/2024/A.
QString FormatDocumentNumberField(const QString& numberText, int year, const QString& seriesLetter,
                                  const DocumentLayout& layout)
{
    QString text = numberText;
    if (layout.NumberMinDigits > 1 && text.size() < layout.NumberMinDigits)
        text = text.rightJustified(layout.NumberMinDigits, QLatin1Char('0'));
    if (layout.YearAfterNumber)
        text += QLatin1Char('/') + QString::number(year);
    if (layout.SeriesAfterNumber)
        text += QLatin1Char('/') + seriesLetter;
    if (layout.NBeforeNumber)
        text.prepend(QStringLiteral("N. "));
    return text.trimmed();
}

QString DocumentNumberFieldText()
{
    return FormatDocumentNumberField(GetDocumentNumberText(), CurrentDocumentHeader.REC.DAA, GetCurrentSeriesLetter(),
                                     LayoutModel);
}

// Answers the fields that depend on the render or the layout and leaves the others to
// CommonHeaderFieldValue. A field unknown there prints nothing.
QString HeaderFieldValue(int field)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    QString text;
    switch (field) {
    case 5:
    case 6:
    case 7:
        // Kinds without a destination leave these three fields blank. The dereference relies on
        // CommonHeaderFieldValue having a value for 5 to 7.
        if (IsKindWithDestination())
            text = *CommonHeaderFieldValue(field);
        break;
    case 9: text = DocumentNumberFieldText(); break;
    case 11: text = FormatNumber(0, true, h.NumDoc); break;
    case 13:
    // The page number is read from the field memory; StartRender sets it to 1 and StartPage does
    // not advance it.
    case 35: text = QString::number(CurrentFieldMemory.PageNumber); break;
    case 14: text = QStringLiteral("* * * SEGUE * * *"); break;
    case 39: text = CategoryText(0, h.CodCli1); break;
    case 40: text = CategoryText(1, h.CodCli2); break;
    case 41: text = CategoryText(2, h.CodCli3); break;
    case 42: text = FormatHeaderInstalmentDates(1000); break;
    default: text = CommonHeaderFieldValue(field).value_or(QString()); break;
    }
    return clean(text);
}

// Computes the text first and blanks it afterwards, because the computation also updates the field
// memory.
QString RowFieldValue(int field, ARTC* row, bool notFreeGoods)
{
    if (!row || field < 1 || field > 41)
        return {};
    // The partial sums run over every row, also when the prices are not printed.
    const QString text = rowFieldText(field, row, notFreeGoods);
    if (emptiedByNoPrint(field))
        return {};
    return clean(text);
}

QString TotalsFieldValue(int field)
{
    // Totals keep no running sums, so unlike the rows they can stop before anything is computed.
    if (NoTotals)
        return {};
    return clean(totalsFieldText(field));
}

QString EInvoiceFieldValue(int field, bool unpack)
{
    if (field < 1 || field > 88)
        return {};
    if (field <= 47)
        return clean(companyEInvoiceText(field));
    // The tables are unpacked only on demand, with a blank sending number as the sign that they
    // are still empty. Once it is filled, further fields of the same document are read without
    // unpacking again.
    if (unpack && EInvoiceDocumentData.SendingNumber.trimmed().isEmpty())
        UnpackDocumentEInvoiceData(CurrentDocumentHeader.REC.sFattutaPa);
    return clean(documentEInvoiceText(field));
}

// Answers are numbered from 1 to 33 and stored from index 0.
QString ExtraDataAnswer(int row)
{
    if (row < 1 || row > 33)
        return {};
    return clean(CurrentDocumentHeader.REC.RISPOSTE3[std::size_t(row - 1)]);
}

QString BomComponentDescription(ARTC* row, int tag)
{
    if (!row)
        return {};
    // Loads into the shared LoadedBom, which holds this row's components after the call.
    LoadBomForDocumentRow(row);
    return BomComponentDescriptionIn(LoadedBom, tag);
}

// The first component with the tag decides the result: if it has no article, the text is empty and
// later components with the same tag are not tried.
QString BomComponentDescriptionIn(const std::list<ArtcDbase>& bom, int tag)
{
    const RecArchivio* articles = ArticlesArchive.get();
    for (const ArtcDbase& node : bom) {
        if (node.Rec.TipoPdp != tag)
            continue;
        if (!node.PArtc || !articles)
            return {};
        QString text;
        // The short description is preferred. The full one is used when the archive has no short
        // field or when it is blank for this article.
        if (ArchiveHasField(articles, FieldRole::ArticleShortDescription))
            text = clean(GetElementPredefinedText(articles, node.PArtc, FieldRole::ArticleShortDescription));
        if (text.isEmpty())
            text = clean(GetElementPredefinedText(articles, node.PArtc, FieldRole::ArticleDescription));
        return text;
    }
    return {};
}

// Number 12 named Ingrosso prints as Ingrosso in mode 1, as 12-Ingrosso in mode 2 and as 12 in
// other modes. Number 0 means no category and prints nothing.
QString CategoryText(int kind, int number)
{
    if (number == 0)
        return {};
    const QString numberText = QString::number(number);
    QString text;
    switch (LayoutModel.CategoryPrint) {
    case 1: text = categoryName(kind, number); break;
    case 2: text = numberText + QLatin1Char('-') + categoryName(kind, number); break;
    default: text = numberText; break;
    }
    // Matters in mode 1, where a number without a name would otherwise leave the field blank.
    return text.trimmed().isEmpty() ? numberText : clean(text);
}

// A negative kind, or a mode that prints no names, leaves the stored text as it is. Otherwise only
// the leading number is used, and text without one prints nothing.
QString PartyCategoryFieldText(int kind, const QString& text)
{
    const int mode = LayoutModel.CategoryPrint;
    if (kind < 0 || (mode != 1 && mode != 2))
        return clean(text);
    const int number = leadingNumber(text);
    return number > 0 ? CategoryText(kind, number) : QString();
}

// Differs from the party version in two ways: kind 0 is not treated as an article category, and
// text without a usable number is printed as stored instead of being dropped.
QString ArticleCategoryFieldText(int kind, const QString& text)
{
    const int mode = LayoutModel.CategoryPrint;
    const QString trimmed = clean(text);
    if (kind <= 0 || (mode != 1 && mode != 2) || trimmed.isEmpty())
        return trimmed;
    const int number = leadingNumber(trimmed);
    if (number < 1 || number > kCategoryNameCount)
        return trimmed;
    QString result = mode == 2 ? QString::number(number) + QLatin1Char('-') + categoryName(kind, number)
                               : categoryName(kind, number);
    // Only reached with an empty result in mode 1, where an unnamed category 12 prints as Cat. 12.
    if (result.trimmed().isEmpty())
        result = QStringLiteral("Cat. ") + QString::number(number);
    return clean(result);
}

// Reads from the archive's current element, so the party must already be selected there; without
// one the field is empty.
QString PartyFieldValue(int field)
{
    const RecArchivio* archive = LayoutPartyArchive();
    if (!archive || !archive->PElemtr || field < 1 || field > archive->Arita)
        return {};
    const QString text = GetElementFieldText(archive, archive->PElemtr, field);
    const int kind = GetCategoryKindOfField(archive, field, false);
    return PartyCategoryFieldText(kind, text);
}

QString ArticleFieldValue(int field, const ELEM* article)
{
    const RecArchivio* archive = ArticlesArchive.get();
    if (!archive || !article || field < 1 || field > archive->Arita)
        return {};
    const QString text = GetElementFieldText(archive, article, field);
    const int kind = GetCategoryKindOfField(archive, field, false);
    return ArticleCategoryFieldText(kind, text);
}

// A layout can name an extra data row that holds the exchange rate: with 1.25 there, 100 becomes
// 125. A row outside 1 to 33 means that no rate is set, and the amount is converted to lire.
double SecondCurrencyAmount(double amount)
{
    const int row = LayoutModel.ExchangeRateExtraRow;
    if (row >= 1 && row <= 33)
        return amount * ParseNumberOrZero(CurrentDocumentHeader.REC.RISPOSTE3[std::size_t(row - 1)], 30);
    return ConvertEuroToLire(amount);
}

// Brings the stored price to the basis that the layout prints. At 22 percent, a stored 122
// including VAT becomes 100 on a net layout, and a net 100 becomes 122 on an inclusive one. If
// both sides agree, the price is left alone.
double RowUnitPrice(const ARTC& row)
{
    const Rec_DettFatt2v& r = row.REC;
    const bool included = PricesIncludeVat();
    double price = r.PRZ;
    if (LayoutModel.VatInclusiveRows) {
        if (!included)
            price *= vatFactor(r);
    } else if (included) {
        price /= vatFactor(r);
    }
    // Rounding happens here, before any multiplication, so row amounts follow from the price that
    // the reader sees.
    return RoundByFormatCode(GetPriceFormatCode(), true, price);
}

double RowAmount(const ARTC& row, bool vat)
{
    const Rec_DettFatt2v& r = row.REC;
    double amount = RowUnitPrice(row) * r.QTA1 * discountFactor(r);
    // On an inclusive layout the unit price already contains VAT, so adding it again would count
    // it twice. A price of 100, quantity 3 and factor 0.9 give 270, or 329.40 with 22 percent
    // added.
    if (vat && !LayoutModel.VatInclusiveRows)
        amount *= vatFactor(r);
    return amount;
}

// Formats the quantity first and then replaces each digit by the letter at that index, so 25
// becomes EM. Separators stay as they are.
QString EncodeQuantityLetters(double quantity)
{
    // The legend of header field 12: 1=A,2=E,3=G,4=H,5=M,6=P,7=S,8=T,9=K,0=Z.
    static const char kLetters[] = "ZAEGHMPSTK";
    QString text = FormatNumber(QuantityFormatCode, true, quantity);
    for (QChar& c : text) {
        if (c >= u'0' && c <= u'9')
            c = QChar::fromLatin1(kLetters[c.unicode() - u'0']);
    }
    return text;
}

// Clears what an earlier render left behind. The document must be loaded before this call, since
// the free goods VAT is taken from its header. The converted totals have to be prepared after it,
// as they are cleared here.
void DocumentFieldMemory::StartRender()
{
    partial_ = {};
    secondCurrencyPrepared_ = false;
    secondTaxable_ = 0;
    secondTax_ = 0;
    PageNumber = 1;
    ComputeFreeGoodsVat();
    StartPage();
}

// Forgets the last description so that the first row of a page prints in full and not as a ditto
// to a row on the page before. Partial sums are kept, since they run across pages.
void DocumentFieldMemory::StartPage()
{
    previousCode_.clear();
    previousDescription_.clear();
    hasPrevious_ = false;
}

QString DocumentFieldMemory::DittoDescription(const QString& code, const QString& description,
                                              bool omitEqualDescriptions)
{
    if (!omitEqualDescriptions)
        return description;
    // Both code and description must match the last row that was printed in full. The memory stays
    // unchanged on a match, so a third equal row is a ditto too.
    if (hasPrevious_ && code == previousCode_ && description == previousDescription_)
        return kDittoText;
    previousCode_ = code;
    previousDescription_ = description;
    hasPrevious_ = true;
    return description;
}

double DocumentFieldMemory::PartialTotal(int field, double value, const QString& code, const QString& marker,
                                         bool partialTotalsOn)
{
    const int slot = partialSlot(field);
    if (!partialTotalsOn || slot < 0)
        return value;
    // A marker row with no value of its own prints the sum since the last marker and restarts it:
    // 10, 20, marker prints 30, and then 5, marker prints 5. A marker row that has a value is
    // added like an ordinary row. Each field resets only its own slot.
    if (!marker.isEmpty() && code.toUpper().contains(marker) && IsZero(value)) {
        const double sum = partial_[std::size_t(slot)];
        partial_[std::size_t(slot)] = 0;
        return sum;
    }
    partial_[std::size_t(slot)] += value;
    return value;
}

// Converts the taxable amount and the tax separately and keeps them, so fields 20, 24 and 25 use
// the same figures for the whole render.
void DocumentFieldMemory::PrepareSecondCurrencyTotals()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    secondTaxable_ = SecondCurrencyAmount(h.TOT_IMPONIBILE);
    secondTax_ = SecondCurrencyAmount(h.TOT_IMPOSTA);
    secondCurrencyPrepared_ = true;
}

// The VAT on free goods is whatever part of the document tax the four buckets do not explain: a
// tax of 66 with buckets adding up to 44 leaves 22. The buckets are taken with the cent
// correction, as they are printed, so that correction does not show up as a false remainder.
void DocumentFieldMemory::ComputeFreeGoodsVat()
{
    double buckets = 0;
    for (int n = 1; n <= 4; ++n)
        buckets += GetVatBucketTaxWithCentFix(n);
    freeGoodsVat_ = CurrentDocumentHeader.REC.TOT_IMPOSTA - buckets;
}

bool DocumentFieldMemory::HasFreeGoodsVat() const
{
    return IsNonZero(freeGoodsVat_);
}

}  // namespace zel
