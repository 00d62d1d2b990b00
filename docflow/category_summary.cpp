/*
 * Builds a table of text cells that spreads documents over the categories of one kind, one row per
 * document, in quantity, packages, weight or amount. BuildCategorySummary loads each listed
 * document through the global current-document variables, takes each row's category number and
 * measured value, and adds the value to the matching column. Numbers without a column of their own
 * go to "Altri". WriteCategorySummaryTotals works afterwards on the cells alone, parsing their
 * text back, so it needs the same format code that filled them.
 */
#include "docflow/category_summary.h"

#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"

#include <algorithm>

namespace zel {

namespace {

struct CategorySummaryState {
    int LastCategorySummaryKind = 6;
    int LastCategorySummaryMeasure = 0;
};
CategorySummaryState categorySummaryState;
// The reset assigns into the existing object instead of replacing it, so the public references
// bound to its fields stay valid.
StateResetRegistration resetCategorySummaryState([] { categorySummaryState = CategorySummaryState(); });

// The personalisation line of the print mask.
constexpr int kPrintMaskLine = 360;

bool HasDescription(int kind, int number)
{
    return IsNotBlank(CategoryNames[size_t(kind)][size_t(number)]);
}

}  // namespace

int& LastCategorySummaryKind = categorySummaryState.LastCategorySummaryKind;
int& LastCategorySummaryMeasure = categorySummaryState.LastCategorySummaryMeasure;

// Returned by reference, so assigning to the result changes the personalisation text itself.
QString& CategorySummaryPrintMask()
{
    return PersonalisationText(kPrintMaskLine);
}

QString CategoryMeasureCaption(int measure)
{
    switch (measure) {
    case kMeasureQuantity: return QStringLiteral("Quantità");
    case kMeasurePackages: return QStringLiteral("N. Colli");
    case kMeasureWeight: return QStringLiteral("Peso");
    default: return QStringLiteral("Importi");
    }
}

int CategoryMeasureFormatCode(int measure)
{
    switch (measure) {
    case kMeasureQuantity:
    case kMeasureWeight: return QuantityFormatCode;
    case kMeasurePackages: return 10;
    default: return AmountFormatCode;
    }
}

// The braced list fixes the order of the offer. A kind appears once, as soon as one of its names
// is not blank, and is left out when all are blank.
std::vector<int> OfferedCategoryKinds()
{
    std::vector<int> kinds;
    for (int kind : {6, 3, 4, 5, 0, 1, 2}) {
        for (int n = 1; n <= kCategoryNameCount; ++n) {
            if (HasDescription(kind, n)) {
                kinds.push_back(kind);
                break;
            }
        }
    }
    return kinds;
}

// Searches down from the highest number, so gaps below the result are allowed: with only 2 and 5
// described it gives 5. The result is at least 1, also for a kind out of range or without names,
// so a category column always exists.
int LastDescribedCategory(int kind)
{
    if (kind < 0 || kind >= kCategoryKindCount)
        return 1;
    for (int n = kCategoryNameCount; n > 1; --n)
        if (HasDescription(kind, n))
            return n;
    return 1;
}

// Kinds 0 to 2 read the document header, so all rows of a document fall in one column; kinds 3 to
// 6 read the row and can spread a document over several.
int RowCategoryNumber(int kind, const Rec_TestFatt2v& header, const ARTC& row)
{
    switch (kind) {
    case 0: return header.CodCli1;
    case 1: return header.CodCli2;
    case 2: return header.CodCli3;
    case 3: return row.REC.CodProd1;
    case 4: return row.REC.CodProd2;
    case 5: return row.REC.CodProd3;
    case 6: return row.REC.CodProd0;
    default: return 0;
    }
}

// The row is not const because the amount case has it recomputed before Importo3 is read. Unknown
// measures are treated as amounts.
double CategoryMeasureValue(int measure, ARTC& row, bool pricesIncludeVat)
{
    switch (measure) {
    case kMeasureQuantity: return row.REC.QTA1;
    case kMeasurePackages: return row.REC.Ncolli;
    case kMeasureWeight: return GetArticleNumberField(GetRowArticle(&row), 48) * row.REC.QTA1;
    default: {
        ComputeRowAmount(row);
        double amount = row.Importo3;
        RemoveVatFromPriceIf(pricesIncludeVat, amount, row.REC.IVA3);
        return amount;
    }
    }
}

QString CategorySummaryGrid::at(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= Cells[size_t(row)].size())
        return {};
    return Cells[size_t(row)].at(column);
}

CategorySummaryGrid BuildCategorySummary(const DocumentRefList& refs, int kind, int measure)
{
    CategorySummaryGrid grid;
    grid.Kind = kind;
    // Clamped before the format code is chosen, so the stored measure, the format and the values
    // agree.
    grid.Measure = std::clamp(measure, 0, kCategoryMeasureCount - 1);
    grid.FormatCode = CategoryMeasureFormatCode(grid.Measure);
    grid.LastCategory = LastDescribedCategory(kind);
    const int columns = grid.columnCount();

    QStringList titles;
    titles << QStringLiteral("N.") << QStringLiteral("N.Doc.") << QStringLiteral("Data Doc.")
           << QStringLiteral("Destinatario");
    // Undescribed numbers below n keep their column, with an empty title.
    for (int n = 1; n <= grid.LastCategory; ++n)
        titles << CategoryNames[size_t(kind)][size_t(n)];
    titles << QStringLiteral("Altri");
    grid.Cells.push_back(titles);

    for (const RecDocumentRef& ref : refs) {
        // The read takes no arguments: year, series and number must be set first. They are not
        // restored here, so the caller finds them changed.
        CurrentDocumentYear = ref.Year;
        SetCurrentSeriesIndex(ref.SeriesIndex);
        CurrentDocumentNumber = ref.Number;
        if (!ReadDocumentWithRecovery() || !IsDocumentStored() || !IsDocumentOwnerSilent())
            continue;
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        QStringList cells;
        cells.reserve(columns);
        // A credit note takes back what its invoice sold: it subtracts, and its number says so.
        const bool creditNote = h.NotaCreditoOk;
        // The title row is already in the grid, so the first document gets number 1, and skipped
        // documents leave no gap in the numbering.
        cells << QString::number(grid.rowCount())
              << GetDocumentNumberText() + (HasSingleSeries() ? QString() : u'/' + GetCurrentSeriesLetter())
                     + (creditNote ? QString::fromLatin1(kCreditNoteMark) : QString())
              << FormatDateText(h.DGG, h.DMM, h.DAA) << h.DestFattNom1;
        // The row is filled to full width first, because the loop below writes to columns by
        // index.
        while (cells.size() < columns)
            cells << QString();
        const bool includeVat = SidePricesIncludeVat(ref.Sales != 0);
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
            const double measured = CategoryMeasureValue(grid.Measure, *row, includeVat);
            const double value = creditNote ? -measured : measured;
            const int number = RowCategoryNumber(kind, h, *row);
            // With LastCategory 5, number 3 goes to the third category column, while 0 or 7 goes
            // to "Altri".
            const int column =
                number >= 1 && number <= grid.LastCategory ? number + kCategoryNameColumn : grid.otherColumn();
            cells[column] = AddToNumberText(cells[column], grid.FormatCode, value);
        }
        grid.Cells.push_back(cells);
        // Counts documents only; neither the title row nor the blank padding added below is
        // included.
        ++grid.DocumentRows;
    }
    FreeDetailRows();
    while (grid.rowCount() < kCategorySummaryMinimumRows)
        grid.Cells.push_back(QStringList(QList<QString>(columns)));
    return grid;
}

// Expects cells without a totals row, since an existing one would be taken as data and summed
// again. The totals are written even if the returned error flag is set.
bool WriteCategorySummaryTotals(std::vector<QStringList>& cells, int formatCode)
{
    int last = 0;
    // Finds the last row with text, passing over blank padding; the title row is not examined, so
    // without documents the result is 0.
    for (int r = int(cells.size()) - 1; r >= 1 && last == 0; --r)
        if (std::any_of(cells[size_t(r)].begin(), cells[size_t(r)].end(), [](const QString& c) { return IsNotBlank(c); }))
            last = r;
    const int columns = cells.empty() ? 0 : int(cells.front().size());
    // Leaves one blank row before the totals: documents in rows 1 to 3 put them in row 5, and rows
    // are added if the table is shorter.
    const int totalsRow = last + 2;
    while (int(cells.size()) <= totalsRow)
        cells.push_back(QStringList(QList<QString>(columns)));
    bool errorFlag = false;
    QStringList& totals = cells[size_t(totalsRow)];
    totals[kCategoryNameColumn] = QStringLiteral("Totali");
    for (int c = kCategoryFirstColumn; c < columns; ++c) {
        double sum = 0;
        for (int r = 1; r <= last; ++r)
            sum += ParseNumberFlag(cells[size_t(r)].at(c), formatCode, errorFlag);
        totals[c] = FormatNumber(formatCode, true, sum);
    }
    return errorFlag;
}

}  // namespace zel
