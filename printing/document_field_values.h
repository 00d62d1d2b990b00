#pragma once

// The printable texts of a document layout's numbered fields for the current document, and the
// memory they keep while a document is rendered (partial totals, ditto rows, the page number, the
// second-currency totals and the free-goods VAT).
//
// Every text is trimmed of control characters and blanks at both ends; a missing row, article,
// archive field or element gives an empty text, and no value raises an error.

#include <QString>

#include <array>
#include <list>

namespace zel {

struct ARTC;
struct ArtcDbase;
struct DocumentLayout;
struct ELEM;

// "Non stampare ...": the print and dispatch dialog sets them; they empty the weight, the prices and
// the totals of the printed document.
extern bool& NoWeight;
extern bool& NoPrices;
extern bool& NoTotals;

// What a ditto row prints in place of its description.
inline const QString kDittoText = QStringLiteral(" \"   \"   \"");

// Header field 9: numberText padded with zeros to NumberMinDigits, then "/" year, "/" series and
// "N. " in front as the layout asks.
QString FormatDocumentNumberField(const QString& numberText, int year, const QString& seriesLetter,
                                  const DocumentLayout& layout);
// The same for the current document and layout.
QString DocumentNumberFieldText();

// Header field 1..42 of the current document; other numbers print empty. Fields 13 and 35 print
// CurrentFieldMemory.PageNumber.
QString HeaderFieldValue(int field);
// Row field 1..41 of a row of the current document; notFreeGoods false (a free-goods row) empties
// the amounts 7 and 9. Fields 2, 3, 7 and 9 use and update CurrentFieldMemory.
QString RowFieldValue(int field, ARTC* row, bool notFreeGoods);
// Totals field 1..45 of the current document.
QString TotalsFieldValue(int field);
// Electronic-invoice field 1..88: 1-47 from the company's e-invoice data, 51-88 from the
// document's e-invoice data (unpacked first with unpack when the sending number is blank).
QString EInvoiceFieldValue(int field, bool unpack);
// The header's extra-data answer of row 1..33, else empty.
QString ExtraDataAnswer(int row);
// The description of the component tagged tag in the row's bill of materials.
QString BomComponentDescription(ARTC* row, int tag);
// The same over a loaded list: the first component whose TipoPdp is tag; its article's short
// description (article field 79), else its description (field 3).
QString BomComponentDescriptionIn(const std::list<ArtcDbase>& bom, int tag);

// Category n of kind 0..6 as the layout's CategoryPrint asks: 0 the number, 1 the name, 2 number
// "-" name; the number when the name is blank. Empty for 0.
QString CategoryText(int kind, int number);
// Party field n (1..240) of the party archive's current element (PElemtr), with the category rule
// for category fields.
QString PartyFieldValue(int field);
// Article field n (1..240) of an article element, with the article category rule.
QString ArticleFieldValue(int field, const ELEM* article);
// The category rules on a field's text: party fields of kind 0 or more, article fields of kind
// above 0 ("Cat. " + number when the name stays blank). kind -1: not a category field.
QString PartyCategoryFieldText(int kind, const QString& text);
QString ArticleCategoryFieldText(int kind, const QString& text);

// Amount in the second currency: by the extra-data answer of ExchangeRateExtraRow (1..33), else
// euro to lire.
double SecondCurrencyAmount(double amount);
// PRZ net or VAT-inclusive as VatInclusiveRows asks, rounded to the side's price format.
double RowUnitPrice(const ARTC& row);
// RowUnitPrice x QTA1 x discount factor; with vat, VAT-inclusive.
double RowAmount(const ARTC& row, bool vat);
// QTA1 with the digits written as the letters of header field 12's legend.
QString EncodeQuantityLetters(double quantity);

// Memory of one render: partial sums of row fields 3, 7 and 9 and the free-goods VAT (per render),
// the ditto rows (per page), the page being drawn and the second-currency totals that the totals
// area prepares.
class DocumentFieldMemory {
public:
    // Clears the partial sums and the ditto rows, page 1, second-currency totals not prepared, and
    // computes the free-goods VAT of the current document.
    void StartRender();
    // Clears the ditto rows.
    void StartPage();

    // The text of row field 2: the ditto text when code and description equal those of the previous
    // row on this page.
    QString DittoDescription(const QString& code, const QString& description, bool omitEqualDescriptions);
    // The value a partial-totals field prints: a marker row with a zero value prints the sum so far
    // and restarts it, any other row adds its value.
    double PartialTotal(int field, double value, const QString& code, const QString& marker, bool partialTotalsOn);

    // The totals area calls it before the totals fields: second-currency taxable and tax of the
    // current header.
    void PrepareSecondCurrencyTotals();
    bool SecondCurrencyPrepared() const { return secondCurrencyPrepared_; }
    // Totals 24 and 25: rounded in place to the second-currency format.
    double& SecondCurrencyTaxable() { return secondTaxable_; }
    double& SecondCurrencyTax() { return secondTax_; }

    // TOT_IMPOSTA minus the four buckets' tax, as computed by StartRender (or ComputeFreeGoodsVat).
    void ComputeFreeGoodsVat();
    double FreeGoodsVat() const { return freeGoodsVat_; }
    bool HasFreeGoodsVat() const;

    // The page being drawn (header fields 13 and 35); the renderer sets it.
    int PageNumber = 1;

private:
    std::array<double, 3> partial_{};  // fields 3, 7, 9
    QString previousCode_;
    QString previousDescription_;
    bool hasPrevious_ = false;
    bool secondCurrencyPrepared_ = false;
    double secondTaxable_ = 0;
    double secondTax_ = 0;
    double freeGoodsVat_ = 0;
};

// The memory of the render in progress, which the field values read and keep.
extern DocumentFieldMemory& CurrentFieldMemory;

}  // namespace zel
