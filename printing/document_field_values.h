#pragma once

// The printable texts of a document layout's numbered fields for the current document, and the
// memory they keep while a document is rendered (partial totals, ditto rows).

#include <QString>

#include <array>

namespace zel {

struct DocumentLayout;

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

// The text of header field 1..42 of the current document; fields not listed print empty.
QString HeaderFieldValue(int field);

// Amount in the second currency: by the extra-data answer of ExchangeRateExtraRow (1..33), else
// euro to lire.
double SecondCurrencyAmount(double amount);

// Memory of one render: partial sums of row fields 3, 7 and 9 (per render) and the ditto rows
// (per page).
class DocumentFieldMemory {
public:
    void StartRender();
    void StartPage();

    // The text of row field 2: the ditto text when code and description equal those of the previous
    // row on this page.
    QString DittoDescription(const QString& code, const QString& description, bool omitEqualDescriptions);
    // The value a partial-totals field prints: a marker row with a zero value prints the sum so far
    // and restarts it, any other row adds its value.
    double PartialTotal(int field, double value, const QString& code, const QString& marker, bool partialTotalsOn);

private:
    std::array<double, 3> partial_{};  // fields 3, 7, 9
    QString previousCode_;
    QString previousDescription_;
    bool hasPrevious_ = false;
};

}  // namespace zel
