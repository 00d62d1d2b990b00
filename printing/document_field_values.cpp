#include "printing/document_field_values.h"

#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "printing/layout_model.h"

namespace zel {

namespace {

struct NoPrintFlags {
    bool NoWeight = false;
    bool NoPrices = false;
    bool NoTotals = false;
};

NoPrintFlags noPrint;
StateResetRegistration resetNoPrint([] { noPrint = NoPrintFlags(); });

int partialSlot(int field)
{
    switch (field) {
    case 3: return 0;
    case 7: return 1;
    case 9: return 2;
    default: return -1;
    }
}

}  // namespace

bool& NoWeight = noPrint.NoWeight;
bool& NoPrices = noPrint.NoPrices;
bool& NoTotals = noPrint.NoTotals;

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

QString HeaderFieldValue(int field)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    QString text;
    switch (field) {
    case 1: text = h.DestFattNom1; break;
    case 2: text = h.DestFattNom2; break;
    case 3: text = h.DestFattInd; break;
    case 4: text = h.Cap + QLatin1Char(' ') + h.DestFattCit + QLatin1Char(' ') + h.Prov; break;
    case 8: text = h.NomeDoc; break;
    case 9: text = DocumentNumberFieldText(); break;
    case 10: text = FormatDateText(h.DGG, h.DMM, h.DAA); break;
    case 11: text = FormatNumber(0, true, h.NumDoc); break;
    case 12: text = QStringLiteral("1=A,2=E,3=G,4=H,5=M,6=P,7=S,8=T,9=K,0=Z Legge 413/91"); break;
    case 14: text = QStringLiteral("* * * SEGUE * * *"); break;
    case 27: text = h.PartitaIva; break;
    case 28: text = h.CodiceFisc; break;
    case 32: text = h.Cap; break;
    case 33: text = h.DestFattCit; break;
    case 34: text = h.Prov; break;
    default:
        // pending: the goods destination, page numbers, instalments, discounts, expenses with their
        // captions, users, categories and the VAT "per cassa" note come with the document renderer.
        break;
    }
    return TrimControlChars(text).trimmed();
}

double SecondCurrencyAmount(double amount)
{
    const int row = LayoutModel.ExchangeRateExtraRow;
    if (row >= 1 && row <= 33)
        return amount * ParseNumberOrZero(CurrentDocumentHeader.REC.RISPOSTE3[row - 1], 30);
    return ConvertEuroToLire(amount);
}

void DocumentFieldMemory::StartRender()
{
    partial_ = {};
    StartPage();
}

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
    if (!marker.isEmpty() && code.toUpper().contains(marker) && IsZero(value)) {
        const double sum = partial_[slot];
        partial_[slot] = 0;
        return sum;
    }
    partial_[slot] += value;
    return value;
}

}  // namespace zel
