/*
 * Builds a grid of the article rows of many documents, with totals, and can save it again as an
 * article list. Building runs over the document headers twice: the first pass marks the documents
 * to keep, then their rows are loaded, filtered and perhaps merged, and the second pass writes
 * them into the grid. From there on the grid's formatted texts are the data: folding, totals and
 * copying read numbers back from the cells. The current book, year, header and row list are global
 * state, so the order of the steps matters.
 */
#include "docflow/detail_summary.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/document_expense_captions.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/row_merge.h"
#include "masterdata/category_tables.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zel {

namespace {

// Lines of the personalisation file.
constexpr int kAmountFilterLine = 351;
constexpr int kPrintMaskLine = 359;

// Rows added at once when the second pass reaches the end of the grid.
constexpr int kGrowRows = 30;
// Used when the articles archive is not there or has no unit weight field.
constexpr int kDefaultWeightFormatCode = 17;

// Options kept between uses of the summary. Resetting the struct also clears Initialised, so the
// defaults are worked out again at the next request.
struct DetailSummaryState {
    DetailSummaryOptions Options;
    bool Initialised = false;
};
DetailSummaryState detailSummaryState;
StateResetRegistration resetDetailSummary([] { detailSummaryState = DetailSummaryState(); });

// Columns by what they hold.
enum Column : int {
    ColNumber = 1,
    ColDocument = 2,
    ColDate = 3,
    ColCode = 4,
    ColDescription = 5,
    ColQuantity = 6,
    ColName = 7,
    ColPrice = 8,
    ColAmount = 9,
    ColUnit = 10,
    ColCost = 11,
    ColMargin = 12,
    ColMarkup = 13,
    // A block of three columns, 14 to 16. Likewise ColExtra covers 20 to 25, ColCategories 26 to
    // 29 and ColPrices 32 to 36, so a new column must keep clear of these ranges.
    ColDestination = 14,
    ColPackages = 17,
    ColVat = 18,
    ColDiscounts = 19,
    ColExtra = 20,
    ColCategories = 26,
    ColUnitWeight = 30,
    ColTotalWeight = 31,
    ColPrices = 32,
};

// Category kinds of the columns 26-29 and the row fields they name.
constexpr int kCategoryKinds[4] = {6, 3, 4, 5};

// Packs book, year and number into one map key: book 1, year 2024, number 57 gives 1202400000057.
// Keys stay distinct while the year has at most four digits and the number at most eight. The cast
// comes first so that the product is computed in 64 bits.
std::int64_t DocumentIndexKey(int series, int year, int number)
{
    return (std::int64_t(series) * 10000 + year) * 100000000LL + number;
}

// The grid's number texts: a merged row's "*" and the blanks in front do not count.
double ReadGridNumber(const QString& text, int code, bool* errorFlag = nullptr)
{
    QString t = text;
    t.remove(u'*');
    t = t.trimmed();
    // An empty cell is a plain 0 and does not raise the error flag.
    if (t.isEmpty())
        return 0;
    double value = 0;
    // The flag is set on failure but not cleared on success, so a caller can pass one flag for
    // many cells and test it at the end.
    if (!ParseNumber(t, value, code)) {
        if (errorFlag)
            *errorFlag = true;
        return 0;
    }
    return value;
}

int WeightFormatCodeOfArticles()
{
    const RecArchivio* archive = ArticlesArchive.get();
    const int n = archive ? GetPredefinedFieldNumber(archive, FieldRole::ArticleUnitWeight) : 0;
    return n > 0 ? archive->DatiCampi[size_t(n)].ARRNM : kDefaultWeightFormatCode;
}

QString CategoryNameOf(int kind, int number)
{
    // Numbers below 1 mean no category and give an empty cell. A number without a name, or past
    // the end of the name table, is shown as the number itself.
    if (number < 1)
        return QString();
    if (number <= kCategoryNameCount && !IsBlank(CategoryNames[size_t(kind)][size_t(number)]))
        return CategoryNames[size_t(kind)][size_t(number)];
    return QString::number(number);
}

QString CategoryKindCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

// The header's part of the net price.
double HeaderDiscountFactor(const Rec_TestFatt2v& h)
{
    double factor = 1;
    // The first percentage is left out when ScontoForf3 is set; the other two still count.
    if (AddHeaderDiscountsToRowDiscounts)
        factor = GetDiscountFactor(IsNonZero(h.ScontoForf3) ? 0 : h.ScontoPerc1, h.SCONTO2PERC, h.SCONTO3PERC);
    // Applied whether or not the header discounts above are: 5 percent multiplies the factor by
    // 0.95.
    if (IsNonZero(h.ScontoPercAgg))
        factor *= 1 - h.ScontoPercAgg / 100;
    return factor;
}

// What the second pass needs of the article of a code: looked up once per code.
class ArticleCache {
public:
    const ELEM* find(const QString& code)
    {
        const QString key = code.trimmed();
        if (key.isEmpty())
            return nullptr;
        // The entry is made before the lookup, so a code without an article is remembered as null
        // and is not searched for again.
        auto [it, added] = cache_.try_emplace(key, nullptr);
        if (added)
            it->second = FindArticle(key, 1);
        return it->second;
    }

private:
    std::unordered_map<QString, const ELEM*> cache_;
};

// What filling a row needs besides the row and its header. Most members hold for the whole build;
// headerFactor, documentText and dateText must be set for each document before its rows are
// filled. The options and the article cache are references and have to outlive the context.
struct RowContext {
    const DetailSummaryOptions& options;
    bool merging;
    int mergeLength;
    bool margin;
    int columns;
    int priceCode;
    int packagesCode;
    int weightCode;
    double headerFactor;
    QString documentText;
    QString dateText;
    ArticleCache& articles;
};

// Writes one grid row in three stages: the basic columns, then the margin columns if they are
// shown, then the article's weight and prices if the extra fields are on. Each early return leaves
// the remaining cells empty.
void FillDetailRow(SummaryGrid& g, int r, const ARTC& row, const Rec_TestFatt2v& h, const RowContext& c)
{
    const Rec_DettFatt2v& d = row.REC;
    const QString prefix = row.ArtcRaggrOk ? QStringLiteral("* ") : QStringLiteral(" ");
    // Writes a text with a star in front if the row is flagged as grouped, else with a blank.
    // ReadGridNumber strips both again. Empty texts stay empty, so that the row does not look
    // used.
    auto marked = [&](int column, const QString& text) {
        if (column < c.columns)
            g.at(r, column) = text.isEmpty() ? QString() : prefix + text;
    };
    // Net unit price after row and header discounts: a price of 100 with a row factor of 0.9 and a
    // header factor of 0.95 gives 85.5.
    const double net = d.PRZ * GetDiscountFactor(d.SC1, d.SC2, d.SC_3) * c.headerFactor;

    // This cell is filled for each row written. Folding depends on that, because it takes an empty
    // number as the sign of a row already folded.
    g.at(r, ColNumber) = (c.merging ? QStringLiteral("N.") : QStringLiteral("*")) + QString::number(row.ecNdoc);
    marked(ColDocument, c.documentText);
    marked(ColDate, c.dateText);
    g.at(r, ColCode) = c.mergeLength > 0 ? ShortenWithEllipsis(d.CODART, c.mergeLength) : d.CODART;
    g.at(r, ColDescription) = d.DSCR;
    g.at(r, ColQuantity) = FormatNumber(QuantityFormatCode, true, d.QTA1);
    marked(ColName, h.DestFattNom1);
    marked(ColPrice, FormatNumber(c.priceCode, true, net));
    // A merged list has no row amounts, so its amount total stays 0 and the label shows a note in
    // place of the sum.
    g.at(r, ColAmount) = c.merging ? QString() : FormatNumber(AmountFormatCode, true, d.QTA1 * net);
    if (!c.margin)
        return;

    g.at(r, ColUnit) = d.UM3;
    // Cost and price are each brought to a value without VAT, according to their own setting,
    // before they are compared.
    double cost = d.CstUlt;
    RemoveVatFromPriceIf(PurchaseCostsIncludeVat, cost, d.IVA3);
    double price = net;
    RemoveVatFromPriceIf(SalesPricesIncludeVat, price, d.IVA3);
    const double margin = price - cost;
    // The markup is relative to the cost: price 100 and cost 80 give a margin of 20 and a markup
    // of 25. A zero cost gives 0 instead of a division by zero.
    const double markup = IsZero(cost) ? 0 : margin * 100 / cost;
    // Cost and margin are per unit here; folding and totals multiply them by the quantity.
    marked(ColCost, FormatNumber(PurchaseCostFormatCode, true, cost));
    marked(ColMargin, FormatNumber(PurchaseCostFormatCode, true, margin));
    marked(ColMarkup, FormatNumber(PercentMinusFormatCode, false, markup) + QStringLiteral(" %"));
    marked(ColDestination, h.DestMercNom);
    marked(ColDestination + 1, h.DestMercInd);
    marked(ColDestination + 2, h.DestMercCit);
    marked(ColPackages, FormatNumber(c.packagesCode, true, d.Ncolli));
    marked(ColVat, FormatNumber(PercentPlusFormatCode, true, d.IVA3));
    QString discounts;
    FormatDiscountText(d.SC2, d.SC_3, discounts, d.SC1);
    marked(ColDiscounts, discounts);
    for (int i = 0; i < 6; ++i)
        marked(ColExtra + i, d.ColAgg[size_t(i)]);
    const std::int32_t categories[4] = {d.CodProd0, d.CodProd1, d.CodProd2, d.CodProd3};
    for (int i = 0; i < 4; ++i)
        marked(ColCategories + i, CategoryNameOf(kCategoryKinds[i], categories[i]));
    if (!c.options.ExtraFields)
        return;
    const ELEM* article = c.articles.find(d.CODART);
    // A code without an article leaves the weight and price cells empty.
    if (!article)
        return;
    // Only the unit weight is written here. The total weight column is filled by
    // ComputeDetailSummaryTotals.
    marked(ColUnitWeight,
           FormatNumber(c.weightCode, true, GetArticleNumberField(article, FieldRole::ArticleUnitWeight)));
    for (int i = 0; i < 5; ++i)
        marked(ColPrices + i, FormatNumber(SalesPriceFormatCode, true,
                                           GetArticleNumberField(article, FieldRole::ArticleSalePrice1 + i)));
}

// Tests the global current header, not an argument, so it has to run while ForEachDocumentHeader
// is visiting the document. The question order must have been built before, since answerCount
// comes from it. A work type or phase of 0 or less does not filter.
bool KeepsDocument(const SummarySelection& s, const DetailSummaryOptions& o, int answerCount)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (!IsBlank(s.SearchText) && !FindTextInHeaderFields(s.SearchText, answerCount, s.SearchField, s.Exact))
        return false;
    if (o.Party.On && !MatchesDetailTextFilter(o.Party, h.DestFattNom1))
        return false;
    if (s.WorkType > 0 && h.TipoLavDoc != s.WorkType)
        return false;
    if (s.Phase > 0 && h.NumFaseDoc != s.Phase)
        return false;
    if (!MatchesTriStateFilter(s.PhasesConcluded, h.FaseDocFineOk) || !MatchesTriStateFilter(s.EInvoice, h.FatturaPaOk))
        return false;
    return IsDocumentOwnerSilent();
}

bool KeepsRow(const DetailSummaryOptions& o, const Rec_DettFatt2v& d)
{
    if (o.Code.On && !MatchesDetailTextFilter(o.Code, d.CODART))
        return false;
    if (o.Description.On && !MatchesDetailTextFilter(o.Description, d.DSCR))
        return false;
    // Judged on quantity times list price, before discounts: 3 pieces at price 0 are a zero row,
    // while a fully discounted row is not.
    const bool zero = IsZero(d.QTA1 * d.PRZ);
    if (o.AmountFilter == DetailNonZeroAmount && zero)
        return false;
    return !(o.AmountFilter == DetailZeroAmount && !zero);
}

// Calls visit for each reference of each book and year in turn, with the header file open under the
// read lock and the reference's header read into the current header. A book and year whose lock or
// file is not to be had is skipped.
template <typename Visit>
void ForEachDocumentHeader(DocumentRefList& refs, const QString& letters, int firstYear, int lastYear, Visit visit)
{
    for (QChar letter : letters) {
        if (letter == u' ')
            continue;
        // A is book 0 and L is book 11; other characters are clamped to the nearer end. The lock
        // and file name calls take no book or year, so both globals are set before them.
        SetCurrentSeriesIndex(std::clamp(int(letter.toUpper().unicode()) - 'A', 0, 11));
        const int series = GetCurrentSeriesIndex();
        for (int year = firstYear; year <= lastYear; ++year) {
            CurrentDocumentYear = year;
            // Without the lock there is nothing to release, so the loop goes on before the unlock.
            // Once the lock is held, the unlock below runs even if the file does not open.
            if (LockDocumentArchiveForRead() != 0)
                continue;
            BinaryFile file;
            if (file.OpenRead(BuildDocumentFileName(QStringLiteral("TST"), false))) {
                // Whole records only; a cut-off record at the end of the file is not counted.
                // References pointing outside this range are passed over without a visit.
                const qint64 records = file.Size() / DocumentHeaderRecordSize;
                for (RecDocumentRef& node : refs) {
                    if (node.Year != year || node.SeriesIndex != series)
                        continue;
                    if (node.HeaderRecord < 0 || node.HeaderRecord >= records)
                        continue;
                    file.Seek(qint64(node.HeaderRecord) * DocumentHeaderRecordSize);
                    CurrentDocumentHeader = DecodeHeaderFileRecord(file.Read(DocumentHeaderRecordSize));
                    visit(node);
                }
                file.Close();
            }
            TakeIOResult();
            UnlockDocumentArchive();
        }
    }
}

}  // namespace

// --- Options ---------------------------------------------------------------------------------------------

bool MatchesDetailTextFilter(const DetailTextFilter& filter, const QString& value)
{
    QString v = value;
    // Only as many characters as the filter has are compared: filter "AB" and value "abc" leave
    // "ab", which matches in upper case. The filter text itself is not converted, so it must
    // already be in upper case.
    if (filter.StartsWith)
        v = v.left(filter.Text.size());
    v = UpperCaseText(v);
    return filter.Contains ? v.contains(filter.Text) : v == filter.Text;
}

DetailSummaryOptions& RememberedDetailSummaryOptions()
{
    DetailSummaryState& s = detailSummaryState;
    // Runs at the first request only, so that later changes by the user are not overwritten by the
    // configured grouping length. The result is a reference, and changes to it are what is
    // remembered.
    if (!s.Initialised) {
        s.Initialised = true;
        if (GroupArticlesCodeLength > 0) {
            s.Options.PartialCode = true;
            s.Options.PartialLength = GroupArticlesCodeLength;
        }
    }
    return s.Options;
}

// Returns a reference to the personalisation value, so assigning to the result changes the setting
// directly.
int& DetailSummaryAmountFilterSetting()
{
    return PersonalisationInteger(kAmountFilterLine);
}

QString& DetailSummaryPrintMaskSetting()
{
    return PersonalisationText(kPrintMaskLine);
}

DetailSummaryOptions EffectiveDetailOptions(const DetailSummary& summary)
{
    DetailSummaryOptions o = summary.Options;
    // Works on a copy, so the user's choices come back when the per-document view is left. Merging
    // has to be off here because merged rows carry no amount to sum up. The party, code and
    // description filters stay in force.
    if (summary.PerDocument) {
        o.Merge = false;
        o.PartialCode = false;
        o.ExtraFields = false;
        o.AmountFilter = DetailAnyAmount;
    }
    return o;
}

bool IsDetailSummaryMerged(const DetailSummary& summary)
{
    return EffectiveDetailOptions(summary).Merge;
}

// The number of leading code characters that rows are merged by; 0 stands for the whole code or
// for no merging.
int DetailSummaryMergeLength(const DetailSummary& summary)
{
    const DetailSummaryOptions o = EffectiveDetailOptions(summary);
    return o.Merge && o.PartialCode && o.PartialLength > 0 ? o.PartialLength : 0;
}

int DetailSummaryColumnCount(const DetailSummary& summary)
{
    return summary.MarginColumns ? kDetailSummaryMarginColumns : kDetailSummaryColumns;
}

std::vector<QString> DetailSummaryTitles(const DetailSummary& summary)
{
    // The vector has one entry per column, so the indexes from ColUnit on exist only with the
    // margin columns. That is why the function returns before them otherwise.
    std::vector<QString> t(size_t(DetailSummaryColumnCount(summary)));
    t[0] = QStringLiteral("Progr");
    t[ColNumber] = QStringLiteral("N.");
    t[ColDocument] = QStringLiteral("Doc.");
    t[ColDate] = QStringLiteral("Data");
    t[ColCode] = QStringLiteral("Cod.Artc.");
    t[ColDescription] = QStringLiteral("Descrizione");
    t[ColQuantity] = QStringLiteral("Q.tà");
    t[ColName] = QStringLiteral("Nome");
    t[ColPrice] = SalesPricesIncludeVat ? QStringLiteral("Prezzo i.c.") : QStringLiteral("Prezzo i.e.");
    t[ColAmount] = QStringLiteral("Importo");
    if (!summary.MarginColumns)
        return t;
    t[ColUnit] = QStringLiteral("U.M.");
    t[ColCost] = QStringLiteral("Costo i.e.");
    t[ColMargin] = QStringLiteral("Margine i.e.");
    t[ColMarkup] = QStringLiteral("Ricarico");
    for (int i = 0; i < 3; ++i)
        t[size_t(ColDestination + i)] = QStringLiteral("Dest. Merce");
    t[ColPackages] = IsOrderWithDelivered() ? QStringLiteral("Consegnato") : QStringLiteral("N.Colli");
    t[ColVat] = QStringLiteral("IVA");
    t[ColDiscounts] = QStringLiteral("Sc%");
    for (int i = 0; i < 6; ++i)
        t[size_t(ColExtra + i)] = GetExtraColumnCaptionOrC(i + 1);
    for (int i = 0; i < 4; ++i)
        t[size_t(ColCategories + i)] = CategoryKindCaption(kCategoryKinds[i]);
    // With the extra fields off these columns still exist, but their headings stay empty.
    if (EffectiveDetailOptions(summary).ExtraFields) {
        t[ColUnitWeight] = QStringLiteral("Peso Un");
        t[ColTotalWeight] = QStringLiteral("Peso Tot");
        for (int i = 0; i < 5; ++i)
            t[size_t(ColPrices + i)] = QStringLiteral("Prezzo %1").arg(i + 1);
    }
    return t;
}

bool IsDetailSummaryNumericColumn(int column)
{
    switch (column) {
    case 0:
    case ColNumber:
    case ColDocument:
    case ColQuantity:
    case ColPrice:
    case ColAmount:
    case ColCost:
    case ColMargin:
    case ColMarkup: return true;
    default: return false;
    }
}

// --- Build -----------------------------------------------------------------------------------------------

void BuildDetailSummary(DetailSummary& summary, DocumentRefList& refs)
{
    const DetailSummaryOptions o = EffectiveDetailOptions(summary);
    const SummarySelection& s = summary.Selection;
    // Taken before the passes, because ForEachDocumentHeader changes the current book.
    const QString letters = s.Series.trimmed().isEmpty() ? GetCurrentSeriesLetter() : s.Series.trimmed();
    SummaryGrid& g = summary.Grid;
    const int columns = DetailSummaryColumnCount(summary);

    // First pass: the documents that pass the filters of their header.
    BuildQuestionOrder(true);
    const int answers = QuestionOrder.count;
    // Cleared for all references first: those whose lock, file or record is not available are not
    // visited and would otherwise keep an old mark.
    for (RecDocumentRef& node : refs)
        node.Selected = 0;
    ForEachDocumentHeader(refs, letters, s.FirstYear, s.LastYear, [&](RecDocumentRef& node) {
        node.CreditNote = CurrentDocumentHeader.REC.NotaCreditoOk ? 1 : 0;
        node.Selected = KeepsDocument(s, o, answers) ? 1 : 0;
    });
    // A copy of the marked references in their original order; inserting behind the tail keeps
    // that order in a singly linked list. The caller's list keeps its full length.
    DocumentRefList kept;
    auto tail = kept.before_begin();
    for (const RecDocumentRef& node : refs)
        if (node.Selected)
            tail = kept.insert_after(tail, node);

    LoadRowsOfDocumentRefs(kept, s.FirstYear, s.LastYear, letters);
    if (o.Code.On || o.Description.On || o.AmountFilter != DetailAnyAmount) {
        // The successor is read before the row may be deleted. Filtering comes before merging, so
        // that rows filtered out do not enter a merged row.
        for (ARTC* row = CurrentDocumentRows.head(); row;) {
            ARTC* next = row->Pasucc;
            if (!KeepsRow(o, row->REC))
                DeleteDetailRow(row);
            row = next;
        }
    }
    const bool merging = o.Merge;
    const int mergeLength = DetailSummaryMergeLength(summary);
    if (merging)
        MergeDocumentRowsByArticle(false, false, mergeLength);
    else
        ClearRowGroupedFlags();

    // The rows of each document, in list order.
    std::unordered_map<std::int64_t, std::vector<const ARTC*>> rowsOfDocument;
    int rowCount = 0;
    // The book index of a row is read from Peso3. The map holds pointers into the global row list,
    // so that list must stay unchanged until the second pass is over.
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc, ++rowCount)
        rowsOfDocument[DocumentIndexKey(int(row->Peso3), row->ecAnno, row->ecNdoc)].push_back(row);

    // One row more than the data needs, since row 0 holds the headings.
    g.reset(std::max(rowCount, kDetailSummaryMinimumRows) + 1, columns);
    const std::vector<QString> titles = DetailSummaryTitles(summary);
    for (int c = 0; c < columns; ++c)
        g.at(0, c) = titles[size_t(c)];

    // Second pass: the rows of each stored and visible document, in the same order.
    ArticleCache articles;
    // The values follow the member order of RowContext and must be changed together with it. The
    // factor 1 and the two empty texts are replaced for each document.
    RowContext context{o,
                       merging,
                       mergeLength,
                       summary.MarginColumns,
                       columns,
                       GetPriceFormatCode(),
                       GetPackagesDecimalsForKind(),
                       WeightFormatCodeOfArticles(),
                       1,
                       QString(),
                       QString(),
                       articles};
    // Starts with one unused entry for the heading row, so that entry r belongs to grid row r.
    // Each filled row must add exactly one entry.
    std::vector<DetailDocumentKey> rowDocuments(1);
    int next = 1;
    ForEachDocumentHeader(kept, letters, s.FirstYear, s.LastYear, [&](RecDocumentRef& node) {
        if (!IsDocumentStored() || !IsDocumentOwnerSilent())
            return;
        // A document whose rows were all filtered out or merged into rows of others has no entry
        // and gets no line.
        const auto found = rowsOfDocument.find(DocumentIndexKey(node.SeriesIndex, node.Year, node.Number));
        if (found == rowsOfDocument.end())
            return;
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        context.headerFactor = HeaderDiscountFactor(h);
        context.documentText = GetDocumentNumberText() + u'/' + GetCurrentSeriesLetter();
        context.dateText = FormatDateText(h.DGG, h.DMM, h.DAA);
        for (const ARTC* row : found->second) {
            if (next >= g.Rows)
                g.grow(g.Rows + kGrowRows);
            FillDetailRow(g, next, *row, h, context);
            rowDocuments.push_back({node.Number, node.SeriesIndex, node.Year});
            ++next;
        }
    });
    for (int r = 1; r < g.Rows; ++r)
        g.at(r, 0) = QString::number(r);

    // Folding writes the cost, margin and markup cells, which exist only with the margin columns.
    // It must come before the totals, which take the folded cells as finished sums.
    if (summary.PerDocument && summary.MarginColumns)
        FoldDetailSummaryByDocument(summary, rowDocuments);
    // The pointers in rowsOfDocument are invalid from here on; the grid holds its own texts.
    FreeDetailRows();
    ComputeDetailSummaryTotals(summary);
}

// Turns the article rows of each document into one row: sums go into the document's first row, the
// others are emptied of their number and then removed. Headings and cells that make sense only for
// a single article are cleared.
void FoldDetailSummaryByDocument(DetailSummary& summary, const std::vector<DetailDocumentKey>& rowDocuments)
{
    SummaryGrid& g = summary.Grid;
    for (int c : {ColCode, ColDescription, ColQuantity, ColPrice, ColUnit})
        g.at(0, c).clear();
    for (int c = ColPackages; c < g.Columns; ++c)
        g.at(0, c).clear();
    const int last = std::min(LastUsedDetailSummaryRow(g), int(rowDocuments.size()) - 1);
    for (int r = 1; r <= last; ++r) {
        // Already added to an earlier row of the same document.
        if (IsBlank(g.at(r, ColNumber)))
            continue;
        double amount = 0, cost = 0, margin = 0;
        for (int k = r; k <= last; ++k) {
            // The rows of a document need not be adjacent; the whole rest of the grid is searched.
            // The row r itself is included in the sums.
            if (k > r && (IsBlank(g.at(k, ColNumber)) || !(rowDocuments[size_t(k)] == rowDocuments[size_t(r)])))
                continue;
            // The amount cell is a row total, while cost and margin are per unit. Quantities 2 and
            // 3 with unit costs 5 and 4 add up to a cost of 22.
            const double q = ReadGridNumber(g.at(k, ColQuantity), QuantityFormatCode);
            amount += ReadGridNumber(g.at(k, ColAmount), DocumentTotalsFormatCode);
            cost += q * ReadGridNumber(g.at(k, ColCost), DocumentTotalsFormatCode);
            margin += q * ReadGridNumber(g.at(k, ColMargin), DocumentTotalsFormatCode);
            // Marks the row as folded, both for the outer loop and for the removal below.
            if (k > r)
                g.at(k, ColNumber).clear();
        }
        g.at(r, ColAmount) = FormatNumber(DocumentTotalsFormatCode, true, amount);
        g.at(r, ColCost) = u' ' + FormatNumber(PurchaseCostFormatCode, false, cost);
        g.at(r, ColMargin) = u' ' + FormatNumber(PurchaseCostFormatCode, false, margin);
        g.at(r, ColMarkup) =
            u' ' + FormatNumber(PercentMinusFormatCode, false, IsZero(cost) ? 0 : margin * 100 / cost) + u'%';
        // Only now may the quantity of the first row go, since the sums above needed it.
        for (int c : {ColCode, ColDescription, ColQuantity, ColPrice, ColUnit})
            g.at(r, c).clear();
        for (int c = ColPackages; c <= ColCategories + 3 && c < g.Columns; ++c)
            g.at(r, c).clear();
    }
    // The folded rows go; the grid keeps its size.
    int to = 1;
    // Moves the remaining rows up in place. The target is never below the source row, so no row is
    // overwritten before it has been read.
    for (int r = 1; r < g.Rows; ++r) {
        if (r <= last && IsBlank(g.at(r, ColNumber)))
            continue;
        if (to != r)
            for (int c = 1; c < g.Columns; ++c)
                g.at(to, c) = std::move(g.at(r, c));
        ++to;
    }
    // Clears what the move left behind at the end, which would otherwise count as used rows.
    for (int r = to; r < g.Rows; ++r)
        for (int c = 1; c < g.Columns; ++c)
            g.at(r, c).clear();
    for (int r = 1; r < g.Rows; ++r)
        g.at(r, 0) = QString::number(r);
}

// --- Totals ----------------------------------------------------------------------------------------------

int LastUsedDetailSummaryRow(const SummaryGrid& g)
{
    // Column 0 is not looked at, because it carries a running number even in empty rows. The
    // result is 0 for a grid without data.
    for (int r = g.Rows - 1; r >= 1; --r)
        for (int c = 1; c < g.Columns; ++c)
            if (!IsBlank(g.at(r, c)))
                return r;
    return 0;
}

// Recomputes totals, labels, LastRow and the total weight column from the cell texts. It has to
// run again after each change to the rows, and its sums carry the rounding of the displayed
// numbers.
void ComputeDetailSummaryTotals(DetailSummary& summary)
{
    SummaryGrid& g = summary.Grid;
    const bool merging = IsDetailSummaryMerged(summary);
    const bool extra = EffectiveDetailOptions(summary).ExtraFields && g.Columns > ColTotalWeight;
    const bool margin = summary.MarginColumns && g.Columns > ColMarkup;
    const int weightCode = WeightFormatCodeOfArticles();
    DetailSummaryTotals t;
    summary.LastRow = LastUsedDetailSummaryRow(g);
    for (int r = 1; r <= summary.LastRow; ++r) {
        // In a per-document list the cost and margin cells already hold sums over the document, so
        // they are taken once instead of being multiplied by a quantity.
        const double q = summary.PerDocument ? 1 : ReadGridNumber(g.at(r, ColQuantity), QuantityFormatCode);
        t.Amount += ReadGridNumber(g.at(r, ColAmount), DocumentTotalsFormatCode);
        t.Quantity += q;
        if (margin) {
            t.Cost += q * ReadGridNumber(g.at(r, ColCost), DocumentTotalsFormatCode);
            t.Margin += q * ReadGridNumber(g.at(r, ColMargin), DocumentTotalsFormatCode);
        }
        if (extra) {
            const QString unitText = g.at(r, ColUnitWeight);
            // The star of a merged row's unit weight is carried over to its total weight, and a
            // single one is enough to mark the overall weight.
            const bool merged = unitText.contains(u'*');
            const double weight = q * ReadGridNumber(unitText, weightCode);
            const QString text = FormatNumber(weightCode, true, weight);
            g.at(r, ColTotalWeight) = text.isEmpty() ? QString() : (merged ? QStringLiteral("* ") : QStringLiteral(" ")) + text;
            t.Weight += weight;
            if (merged)
                t.MergedWeight = true;
        }
    }
    summary.Totals = t;

    DetailSummaryLabels& l = summary.Labels;
    // Starts from empty labels, so that those not set below do not keep texts from an earlier
    // computation.
    l = DetailSummaryLabels();
    if (!summary.PerDocument)
        l.Label1 = QStringLiteral("Totale quantità ") + FormatNumber(QuantityFormatCode, false, t.Quantity);
    l.Label2 = merging ? QStringLiteral("* Dati raggruppati, risultano approssimativi")
                       : QStringLiteral("Totale Importo  ") + FormatNumber(DocumentTotalsFormatCode, false, t.Amount);
    if (margin && !merging) {
        l.Label4 = QStringLiteral("Costo totale   ") + FormatNumber(DocumentTotalsFormatCode, false, t.Cost);
        l.Label5 = QStringLiteral("Margine totale ") + FormatNumber(DocumentTotalsFormatCode, false, t.Margin);
        // Worked out from the totals, not as the mean of the row markups: total cost 200 and total
        // margin 50 give 25 percent.
        l.Label6 = QStringLiteral("Ricarico medio ")
                   + FormatNumber(PercentMinusFormatCode, false, IsZero(t.Cost) ? 0 : t.Margin * 100 / t.Cost) + u'%';
    }
    if (extra)
        l.Label7 = QStringLiteral("Peso totale   ") + (t.MergedWeight ? QStringLiteral("* ") : QString())
                   + FormatNumber(weightCode, false, t.Weight);
}

// Removes a row from the grid only, by moving the rows below it up by one and clearing the last.
// Column 0 is left alone, so the numbering stays without gaps. A row outside the used range
// changes nothing.
void HideDetailSummaryRow(DetailSummary& summary, int row)
{
    SummaryGrid& g = summary.Grid;
    const int last = LastUsedDetailSummaryRow(g);
    if (row < 1 || row > last)
        return;
    for (int r = row; r < last; ++r)
        for (int c = 1; c < g.Columns; ++c)
            g.at(r, c) = g.at(r + 1, c);
    for (int c = 1; c < g.Columns; ++c)
        g.at(last, c).clear();
    ComputeDetailSummaryTotals(summary);
}

QString DetailSummaryPrintNote(const DetailSummaryLabels& l)
{
    // Labels that are not set leave only their gaps, so the note has two lines in each case.
    const QString gap = QStringLiteral("   ");
    return l.Label1 + gap + l.Label7 + gap + l.Label2 + QStringLiteral("\r\n") + l.Label4 + gap + l.Label5 + gap
           + l.Label6;
}

// --- Copy to an article list -----------------------------------------------------------------------------

bool CopyDetailSummaryToArticleList(const DetailSummary& summary, const QString& path)
{
    const SummaryGrid& g = summary.Grid;
    // The list is put together in the global row list, so whatever rows were loaded there are
    // dropped first.
    FreeDetailRows();
    bool errorFlag = false;
    const int last = LastUsedDetailSummaryRow(g);
    for (int r = 1; r <= last; ++r) {
        const QString code = g.at(r, ColCode);
        // Rows without a code, such as those folded per document, are not copied.
        if (IsBlank(code))
            continue;
        ARTC row;
        InitDetailRow(row);
        Rec_DettFatt2v& d = row.REC;
        d.CODART = code;
        d.DSCR = g.at(r, ColDescription);
        d.QTA1 = ReadGridNumber(g.at(r, ColQuantity), QuantityFormatCode, &errorFlag);
        // The cell shows the net price, so the discounts are already contained in the copied
        // price.
        d.PRZ = ReadGridNumber(g.at(r, ColPrice), SalesPriceFormatCode, &errorFlag);
        row.Importo3 = d.PRZ * d.QTA1;
        // VAT, last cost, categories, unit and extra columns come from the article's master data,
        // not from the document row. An unknown code gets the default VAT only.
        if (const ELEM* article = FindArticleByCode(code)) {
            const RecArchivio* articles = ArticlesArchive.get();
            d.IVA3 = GetArticleNumberField(article, FieldRole::ArticleVat);
            d.CstUlt = GetArticleNumberField(article, FieldRole::ArticleLastCost);
            std::int32_t* categories[4] = {&d.CodProd0, &d.CodProd1, &d.CodProd2, &d.CodProd3};
            for (int i = 0; i < 4; ++i)
                *categories[i] = std::int32_t(
                    RoundToInteger(GetArticleNumberField(article, FieldRole::ArticleMerchandiseCategory + i)));
            d.UM3 = GetElementPredefinedValueTrim(articles, article, FieldRole::ArticleUnit);
            for (int i = 0; i < 6; ++i)
                d.ColAgg[size_t(i)] = GetElementPredefinedValueTrim(articles, article, 73 + i);
        } else {
            d.IVA3 = DefaultVatPercent;
        }
        AppendDetailRow(std::move(row));
    }
    // One report for all cells. A number that cannot be read is copied as 0, and the list is saved
    // all the same.
    ReportNumericError(errorFlag, QString());
    const bool written = SaveRowsToFile(path, false);
    // The global list is emptied whether or not saving succeeded; the result only tells the
    // outcome of the save.
    FreeDetailRows();
    return written;
}

}  // namespace zel
