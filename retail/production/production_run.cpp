/*
 * Turns the rows of the production list grid into detail rows, explodes them through their bills
 * of materials and writes the outcome into three result grids. The explosion leaves its output in
 * one shared pair of lists, the lines (newest first) and the total need per code, and the grid
 * fillers and the maximum calculation read from there. A run clears those lists, builds the rows,
 * explodes them and then fills the grids. The explosion grid has to come before the merge, because
 * it completes the lines with article data and the merge changes their quantities; the summary
 * grid comes last, as it needs both steps.
 */
#include "retail/production/production_run.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_totals.h"
#include "documents/goods/bill_of_materials.h"
#include "retail/production/production_run_posting.h"
#include "warehouse/stock_posting.h"

#include <QTableWidget>

#include <algorithm>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <utility>

namespace zel {

namespace {

// Shared by the explosion and the result functions, and exposed as WorkBill. Contents stay until
// FreeWorkBillLists or a state reset clears them.
WorkBillLists workBill;

// Used both at start-up and by the state reset, so a replaced posting hook returns to the real
// stock posting.
ProductionPostingServiceHooks defaultPostingCalls()
{
    ProductionPostingServiceHooks calls;
    calls.post = PostDocumentRowsToStock;
    return calls;
}

ProductionPostingServiceHooks postingCalls = defaultPostingCalls();

// Assigns new values to the existing objects instead of replacing them, so the references handed
// out by WorkBill and ProductionPostingServices stay valid.
StateResetRegistration resetProduction([] {
    workBill = WorkBillLists();
    postingCalls = defaultPostingCalls();
});

RecArchivio* articles()
{
    return ArticlesArchive.get();
}

// A null article gives an empty text, which lets the grid fillers ask for fields without testing
// the pointer first.
QString roleText(const ELEM* article, int role)
{
    return article ? GetElementPredefinedValueTrim(articles(), article, role) : QString();
}

double roleNumber(const ELEM* article, int role, int code)
{
    return ParseNumberOrZero(roleText(article, role), code);
}

QString cell(const QTableWidget* grid, int row, int column)
{
    return GridCellText(grid, row, column);
}

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    SetGridCellText(grid, row, column, text);
}

// The leading number of a category cell ("12-Nome" gives 12).
int categoryNumber(const QString& text, bool& numericError)
{
    // Text without leading digits counts as category 0 and is not an error. Only digits that do
    // not fit an int, such as "99999999999-Nome", raise the flag, and they also give 0. The flag
    // is never cleared here, so one bad cell stays reported.
    const QString digits = LeadingDigits(text.trimmed());
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok)
        numericError = true;
    return ok ? n : 0;
}

QString quantityText(double x)
{
    return FormatNumber(QuantityFormatCode, false, x);
}

void resetGrid(QTableWidget* grid, int rows, const QStringList& headers)
{
    grid->clearContents();
    // Row 0 carries the captions, so at least two rows keep one line below them even when there is
    // nothing to list.
    grid->setRowCount(std::max(rows, 2));
    for (int c = 0; c < headers.size() && c < grid->columnCount(); ++c)
        setCell(grid, 0, c, headers.at(c));
}

// Extends the grid to ten rows beyond a line that would fall past its end.
void ensureRow(QTableWidget* grid, int row)
{
    if (row >= grid->rowCount())
        grid->setRowCount(row + 10);
}

QStringList extraCaptions()
{
    QStringList captions;
    for (int i = 1; i <= 6; ++i)
        captions << GetExtraColumnCaptionOrC(i);
    return captions;
}

// The bills read during one explosion, by their source (a document row's own list or an article's
// bill): a sub-assembly met at many places of the tree is read from the files once. Nothing writes a
// bill while an explosion runs.
using BillSource = std::pair<int, std::int32_t>;
// Points at a map local to ExplodeProductionRows and is null outside an explosion;
// LoadBomForExplosion then reads straight from the files.
std::map<BillSource, std::list<ArtcDbase>>* explosionBills = nullptr;

// LoadBomForDocumentRow, from the bills already read by this explosion when it has read the row's.
void LoadBomForExplosion(const ARTC& row)
{
    // The first number of the key keeps the two sources apart: row list 5 is {0, 5} and the bill
    // of article 5 is {1, 5}. A row's own list takes precedence over its article's bill.
    std::optional<BillSource> source;
    if (HasRowBomRecord(row.REC.nRecDbase))
        source = BillSource{0, row.REC.nRecDbase};
    else if (row.PArtc3)
        source = BillSource{1, row.PArtc3->CodiceInt};
    // A row with neither source has no key to be remembered under, so it goes straight to the
    // loader.
    if (!explosionBills || !source) {
        LoadBomForDocumentRow(&row);
        return;
    }
    const auto known = explosionBills->find(*source);
    if (known != explosionBills->end()) {
        // Copies the stored list. ExplodeBomNode empties LoadedBom by swapping it out, and the
        // stored bill must survive that for the next use.
        LoadedBom = known->second;
        return;
    }
    LoadBomForDocumentRow(&row);
    // Empty bills are stored too, so an article without components is also looked up only once.
    explosionBills->emplace(*source, LoadedBom);
}

}  // namespace

WorkBillLists& WorkBill = workBill;
ProductionPostingServiceHooks& ProductionPostingServices()
{
    return postingCalls;
}

// --- Settings ---------------------------------------------------------------------------------------------

ProductionRunSettings LoadProductionRunSettings()
{
    ProductionRunSettings s;
    s.description = PersonalisationText(kRunDescriptionLine);
    // The greater of the number kept with the last run and the personalisation's, never below 1.
    s.runNumber = std::max({PersonalisationInteger(kRunNumberLine), ReadNextProductionRunNumber(), 1});
    s.workBillDescription = PersonalisationText(kWorkBillDescriptionLine);
    s.workBillNumber = PersonalisationInteger(kWorkBillNumberLine);
    s.considerStock = PersonalisationFlag(kConsiderStockLine);
    s.warnNegativeStock = PersonalisationFlag(kWarnNegativeStockLine);
    s.printedMeansInProduction = PersonalisationFlag(kPrintedMeansInProductionLine);
    s.activeWarehouseCode = PersonalisationInteger(kRunActiveWarehouseLine);
    return s;
}

// Writes to the same lines the loader reads. The number returned by ReadNextProductionRunNumber is
// not written here, so a lower run number stored now is overruled by it at the next load.
void StoreProductionRunSettings(const ProductionRunSettings& s)
{
    PersonalisationText(kRunDescriptionLine) = s.description;
    PersonalisationInteger(kRunNumberLine) = s.runNumber;
    PersonalisationText(kWorkBillDescriptionLine) = s.workBillDescription;
    PersonalisationInteger(kWorkBillNumberLine) = s.workBillNumber;
    PersonalisationFlag(kConsiderStockLine) = s.considerStock;
    PersonalisationFlag(kWarnNegativeStockLine) = s.warnNegativeStock;
    PersonalisationFlag(kPrintedMeansInProductionLine) = s.printedMeansInProduction;
    PersonalisationInteger(kRunActiveWarehouseLine) = s.activeWarehouseCode;
}

// --- Rows -------------------------------------------------------------------------------------------------

ARTC ProductionGridRowToDetail(const QTableWidget* grid, int row, bool& numericError)
{
    ARTC detail;
    InitDetailRow(detail);
    Rec_DettFatt2v& r = detail.REC;
    r.CODART = cell(grid, row, kRunCodeColumn);
    r.DSCR = cell(grid, row, kRunDescriptionColumn);
    r.QTA1 = ParseNumberFlag(cell(grid, row, kRunQuantityColumn), QuantityFormatCode, numericError);
    r.UM3 = cell(grid, row, kRunUnitColumn);
    for (int i = 0; i < 6; ++i)
        r.ColAgg[size_t(i)] = cell(grid, row, kRunFirstExtraColumn + i);
    r.CodProd0 = categoryNumber(cell(grid, row, kRunFirstCategoryColumn), numericError);
    r.CodProd1 = categoryNumber(cell(grid, row, kRunFirstCategoryColumn + 1), numericError);
    r.CodProd2 = categoryNumber(cell(grid, row, kRunFirstCategoryColumn + 2), numericError);
    r.CodProd3 = categoryNumber(cell(grid, row, kRunFirstCategoryColumn + 3), numericError);
    r.nRecDbase = ParseCheckedCodeNumber(cell(grid, row, kRunBomColumn), numericError);
    // A blank code skips the lookup. When no article is found, VAT, last cost and price keep the
    // values given by InitDetailRow.
    if (const ELEM* article = IsBlank(r.CODART) ? nullptr : FindArticle(r.CODART, 1)) {
        r.IVA3 = roleNumber(article, FieldRole::ArticleVat, PercentPlusFormatCode);
        r.CstUlt = roleNumber(article, FieldRole::ArticleLastCost, PurchaseCostFormatCode);
        r.PRZ = roleNumber(article, FieldRole::ArticleSalePrice1, SalesPriceFormatCode);
    }
    return detail;
}

int LastProductionRow(const QTableWidget* grid)
{
    return LastUsedStringGridRow(grid, kRunCodeColumn, kRunCodeColumn);
}

// Replaces the current detail rows. Blank rows inside the list are kept, so the position of a
// detail row still matches its grid row; BuildProductionRows drops them instead.
void ProductionGridToRows(const QTableWidget* grid, bool& numericError)
{
    FreeDetailRows();
    const int last = LastProductionRow(grid);
    for (int row = 1; row <= last; ++row)
        AppendDetailRow(ProductionGridRowToDetail(grid, row, numericError));
}

// Replaces the current detail rows with the coded grid rows, ready for ExplodeProductionRows.
ProductionRowsBuild BuildProductionRows(const QTableWidget* grid, bool maximumMode, bool considerStock)
{
    ProductionRowsBuild result;
    FreeDetailRows();
    const int last = LastProductionRow(grid);
    // Counting stops at the second coded row, since only "fewer than two" matters. A list with no
    // coded row also sets single.
    if (maximumMode) {
        int coded = 0;
        for (int row = 1; row <= last && coded < 2; ++row)
            if (!IsBlank(cell(grid, row, kRunCodeColumn)))
                ++coded;
        result.single = coded < 2;
    }
    for (int row = 1; row <= last; ++row) {
        if (IsBlank(cell(grid, row, kRunCodeColumn)))
            continue;
        ARTC detail = ProductionGridRowToDetail(grid, row, result.numericError);
        // With one unit as the quantity, the requirement totals become needs per unit, which is
        // what ComputeMaximumProduction divides the stock by.
        if (result.single)
            detail.REC.QTA1 = 1;
        // Tested before stock is deducted, so a row fully covered by stock still counts as having
        // a quantity.
        if (IsNonZero(detail.REC.QTA1))
            result.nonZero = true;
        if (!result.single && considerStock) {
            const ELEM* article = FindArticle(detail.REC.CODART, 1);
            // With 4 in stock, a quantity of 10 becomes 6 and a quantity of 3 becomes 0. This is
            // where finished articles draw on stock; ExplodeBomNode does so only from depth 2.
            detail.REC.QTA1 = std::max(0.0, detail.REC.QTA1 - GetArticleNumberField(article, FieldRole::ArticleCurrentQuantity));
        }
        AppendDetailRow(detail);
    }
    return result;
}

// --- Explosion --------------------------------------------------------------------------------------------

void FreeWorkBillLists()
{
    workBill.lines.clear();
    workBill.requirements.clear();
    workBill.finishedCount = 0;
}

// Adds to the lists without emptying them, so FreeWorkBillLists has to run first or the needs of
// the previous run are counted again. Only the finished counter restarts here.
void ExplodeProductionRows(ARTC* rows, bool considerStock, bool makeLines)
{
    workBill.considerStock = considerStock;
    workBill.makeLines = makeLines;
    // Marks the cached stocks as unread, because the explosion lowers QtaAtt as it draws and a
    // value left from an earlier run would be wrong.
    if (considerStock && articles())
        for (ELEM& element : articles()->Elements)
            element.QtaAtt = kUnreadStock;
    workBill.finishedCount = 0;
    std::map<BillSource, std::list<ArtcDbase>> bills;
    explosionBills = &bills;
    // The bill files stay open for the explosion, each block of them read once.
    BomFileReadSession reads;
    // Declared after the map, so it is destroyed before it: the global pointer is cleared while
    // the map still exists, on an exception as well.
    struct Forget {
        ~Forget() { explosionBills = nullptr; }
    } forget;
    for (ARTC* row = rows; row; row = row->Pasucc) {
        if (!GetRowArticle(row))
            continue;
        // The finished line goes in before its components, so they take its number. It is added
        // even when the quantity is 0, although the explosion then stops at once.
        AddExplosionLine(*row, true);
        ExplodeBomNode(*row, 1);
    }
    FreeBomList();
}

// Does nothing unless the run asked for lines; finishedCount then stays at 0 as well.
void AddExplosionLine(const ARTC& row, bool finished)
{
    if (!workBill.makeLines)
        return;
    if (finished)
        ++workBill.finishedCount;
    CompLavDet line;
    line.PCLAV = row.PArtc3;
    line.RecArt = row;
    // The copy must not keep the links of the list its source row belongs to, since that list can
    // be freed while the line lives on.
    line.RecArt.Pasucc = nullptr;
    line.RecArt.Paprec = nullptr;
    // Components carry the number of the latest finished line, which is the product being exploded
    // at that moment.
    line.RecArt.REC.Ncolli = workBill.finishedCount;
    line.PF = finished;
    workBill.lines.push_front(line);
}

// Adds a quantity to the need of its code, keeping one entry per code in ascending order. Rows
// without an article or with a zero quantity are left out.
void AddRequirementTotal(ARTC& row, bool makeLine)
{
    ELEM* article = GetRowArticle(&row);
    if (!article || IsZero(row.REC.QTA1))
        return;
    if (makeLine)
        AddExplosionLine(row, false);
    // Comparing in upper case puts "ab1" and "AB1" in the same entry.
    const QString code = UpperCaseText(row.REC.CODART);
    // Stops at the first code not below the new one, which is either the entry to increase or the
    // place to insert before. ComputeMaximumProduction depends on this order when several articles
    // are out of stock.
    auto at = workBill.requirements.begin();
    while (at != workBill.requirements.end() && at->CODART < code)
        ++at;
    if (at != workBill.requirements.end() && at->CODART == code) {
        at->TOTQTA += row.REC.QTA1;
        return;
    }
    workBill.requirements.insert(at, CompLavTot{article, code, row.REC.QTA1});
}

// Walks the bill depth first. An article without a bill becomes a requirement; one with a bill is
// replaced by its components, after taking what stock can cover when that is asked for.
void ExplodeBomNode(ARTC& row, int depth)
{
    const double quantity = row.REC.QTA1;
    // The depth limit also ends the recursion for a bill that contains itself, directly or through
    // its components.
    if (depth > kProductionDepthLimit || IsZero(quantity))
        return;
    ELEM* article = GetRowArticle(&row);
    if (!article)
        return;
    LoadBomForExplosion(row);
    // Stock is not deducted for an article without a bill. Its full need is recorded, and
    // FillWorkBillGrid compares it with the existing quantity.
    if (LoadedBom.empty()) {
        AddRequirementTotal(row, true);
        return;
    }
    if (workBill.considerStock && depth >= 2) {
        // Read from the record once per run. After that QtaAtt holds what is left, so branches
        // share one stock: with 5 available and two needs of 3, the first takes 3 and leaves 2,
        // the second takes those 2 and explodes the remaining 1.
        if (article->QtaAtt <= kUnreadStockLimit)
            article->QtaAtt = GetArticleNumberField(article, FieldRole::ArticleCurrentQuantity);
        const double stock = article->QtaAtt;
        // Stock exceeds the need, so the sub-assembly itself is the requirement and its components
        // are not explored.
        if (stock > quantity) {
            FreeBomList();
            AddRequirementTotal(row, true);
            article->QtaAtt = stock - quantity;
            return;
        }
        // Stock covers part of the need: for 10 needed and 4 available, 4 go to the requirements
        // as the sub-assembly and 6 are exploded. The part from stock gets no explosion line.
        if (stock > 0) {
            FreeBomList();
            ARTC fromStock = row;
            fromStock.REC.QTA1 = stock;
            AddRequirementTotal(fromStock, false);
            // Must be set before the recursive call, which would otherwise find the same stock
            // again.
            article->QtaAtt = 0;
            ARTC rest = row;
            rest.REC.QTA1 = quantity - stock;
            // Same depth, since this is still the same article. It loads the bill again because
            // LoadedBom was freed above. When stock equals the need the rest is 0 and the call
            // returns at once.
            ExplodeBomNode(rest, depth);
            return;
        }
    }
    // The components are kept here while the next level loads its own list.
    std::list<ArtcDbase> components;
    // LoadedBom is shared and the recursive calls overwrite it, so iterating over it directly
    // would lose the list in the middle of the loop.
    components.swap(LoadedBom);
    for (const ArtcDbase& node : components) {
        ARTC child;
        InitDetailRow(child);
        child.REC.CODART = node.Rec.CodArt;
        // The code stands in as description until FillExplosionGrid replaces it with the article's
        // own.
        child.REC.DSCR = node.Rec.CodArt;
        // Sfrido is a percentage added to the need: for 10 units, 2 per unit and a Sfrido of 5,
        // the child quantity is 1.05 * 20 = 21.
        child.REC.QTA1 = (1 + node.Rec.Sfrido / 100) * (quantity * node.Rec.Qta);
        child.PArtc3 = node.PArtc;
        ExplodeBomNode(child, depth + 1);
    }
}

// --- Results ------------------------------------------------------------------------------------------------

WorkBillResult FillWorkBillGrid(QTableWidget* grid, ARTC* rows, const WorkBillView& view)
{
    WorkBillResult result;
    // An upper estimate: it counts all the rows, though only those without an article are listed,
    // plus the requirements, the caption row and one spare row.
    int count = int(workBill.requirements.size()) + 2;
    for (ARTC* row = rows; row; row = row->Pasucc)
        ++count;
    QStringList headers{QString(),
                        QStringLiteral("Codice"),
                        QStringLiteral("Descizione"),
                        QStringLiteral("Esistono"),
                        QStringLiteral("Servono"),
                        QStringLiteral("Restano"),
                        QStringLiteral("Ordinare"),
                        QStringLiteral("U.M."),
                        QStringLiteral("Cod.For."),
                        QStringLiteral("Fornitori"),
                        QStringLiteral("Costo Ultimo"),
                        QStringLiteral("Rif.Doc.")};
    headers << extraCaptions();
    resetGrid(grid, count, headers);
    int line = 0;
    auto next = [&] {
        ++line;
        ensureRow(grid, line);
        setCell(grid, line, 0, QString::number(line));
        return line;
    };
    for (ARTC* row = rows; row; row = row->Pasucc) {
        // Rows with an article are represented by the requirements. Those without one were skipped
        // by the explosion and would otherwise not appear.
        if (GetRowArticle(row))
            continue;
        const int r = next();
        setCell(grid, r, kBillCode, row->REC.CODART);
        setCell(grid, r, kBillDescription, row->REC.DSCR);
        setCell(grid, r, kBillNeeded, quantityText(row->REC.QTA1));
        setCell(grid, r, kBillUnit, row->REC.UM3);
        setCell(grid, r, kBillReference, view.reference);
        for (int i = 0; i < 6; ++i)
            setCell(grid, r, kBillFirstExtra + i, row->REC.ColAgg[size_t(i)]);
    }
    for (const CompLavTot& entry : workBill.requirements) {
        const ELEM* article = entry.PCLAV;
        const double perPackage = view.packages ? roleNumber(article, FieldRole::ArticlePiecesPerPackage, QuantityFormatCode) : 1;
        // An article with no pieces per package stays in single units even in the package view.
        const bool byPackage = view.packages && perPackage > 0;
        // Converts a quantity for the chosen view, or returns the ready text when packages do not
        // apply; the existing quantity thus keeps the article's own text.
        auto amount = [&](double value, const QString& plain) {
            if (!byPackage)
                return plain;
            const double packages = value / perPackage;
            // With 10 pieces per package, 25 pieces give 2.5 with decimals. Without them the added
            // fraction makes rounding to the nearest whole act as rounding up: 2.1 becomes
            // 2.599999 and shows 3, while 2 becomes 2.499999 and stays 2.
            return view.decimals ? quantityText(packages) : FormatNumber(0, true, packages + 0.499999);
        };
        const int r = next();
        const QString existingText = roleText(article, FieldRole::ArticleCurrentQuantity);
        const double existing = ParseNumberOrZero(existingText, QuantityFormatCode);
        const double difference = existing - entry.TOTQTA;
        setCell(grid, r, kBillCode, roleText(article, FieldRole::ArticleCode));
        setCell(grid, r, kBillDescription, roleText(article, FieldRole::ArticleDescription));
        setCell(grid, r, kBillExisting, amount(existing, existingText));
        setCell(grid, r, kBillNeeded, amount(entry.TOTQTA, quantityText(entry.TOTQTA)));
        // Only one of the two columns is filled: 3 existing and 10 needed put 7 in the order
        // column, while an exact match shows 0 remaining.
        if (difference < 0) {
            setCell(grid, r, kBillToOrder, amount(-difference, quantityText(-difference)));
            result.toOrder = true;
        } else {
            setCell(grid, r, kBillRemaining, amount(difference, quantityText(difference)));
        }
        setCell(grid, r, kBillUnit, roleText(article, FieldRole::ArticleUnit));
        setCell(grid, r, kBillSupplierCode, roleText(article, 14));
        setCell(grid, r, kBillSuppliers, roleText(article, FieldRole::ArticleSuppliers));
        const QString cost = roleText(article, FieldRole::ArticleLastCost);
        // In the package view the cost is per package too, so that it matches the quantities
        // beside it.
        setCell(grid, r, kBillCost,
                byPackage ? FormatNumber(PurchaseCostFormatCode, false,
                                         ParseNumberOrZero(cost, PurchaseCostFormatCode) * perPackage)
                          : cost);
        setCell(grid, r, kBillReference, view.reference);
        for (int i = 0; i < 6; ++i)
            setCell(grid, r, kBillFirstExtra + i, roleText(article, 73 + i));
    }
    result.listed = line;
    return result;
}

// Works in two passes: the first writes article data into the stored lines, where FillSummaryGrid
// later finds it, and the second prints them. Calling it after MergeExplosionLines would show and
// total the merged quantities.
ExplosionTotals FillExplosionGrid(QTableWidget* grid, const QString& reference)
{
    ExplosionTotals totals;
    const int priceCode = GetPriceFormatCode();
    for (CompLavDet& line : workBill.lines) {
        Rec_DettFatt2v& r = line.RecArt.REC;
        const ELEM* article = line.PCLAV;
        // Finished lines keep the description and extra columns typed in the list grid. Component
        // lines were created without them and take the article's.
        if (!line.PF) {
            r.DSCR = roleText(article, FieldRole::ArticleDescription);
            for (int i = 0; i < 6; ++i)
                r.ColAgg[size_t(i)] = roleText(article, 73 + i);
        }
        r.IVA3 = roleNumber(article, FieldRole::ArticleVat, PercentPlusFormatCode);
        r.UM3 = roleText(article, FieldRole::ArticleUnit);
        r.CstUlt = roleNumber(article, FieldRole::ArticleLastCost, priceCode);
    }
    QStringList headers{QStringLiteral("N."),    QStringLiteral("P.Finito"), QStringLiteral("Codice"),
                        QStringLiteral("Descrizione"), QStringLiteral("Quantità"), QStringLiteral("UM"),
                        QStringLiteral("Costo"), QStringLiteral("Importo"),  QStringLiteral("IVA"),
                        QStringLiteral("Rif.Doc.")};
    headers << extraCaptions() << QStringLiteral("Peso") << QStringLiteral("Tot.Peso");
    resetGrid(grid, int(workBill.lines.size()) + 1, headers);
    int n = 0;
    // New lines are pushed to the front, so reading backwards puts a finished product before its
    // components.
    for (auto it = workBill.lines.rbegin(); it != workBill.lines.rend(); ++it) {
        const Rec_DettFatt2v& r = it->RecArt.REC;
        ++n;
        ensureRow(grid, n);
        const double amount = r.CstUlt * r.QTA1;
        setCell(grid, n, 0, QString::number(n));
        setCell(grid, n, 2, r.CODART);
        setCell(grid, n, 3, r.DSCR);
        setCell(grid, n, 4, quantityText(r.QTA1));
        setCell(grid, n, 5, r.UM3);
        setCell(grid, n, 6, FormatNumber(priceCode, false, r.CstUlt));
        setCell(grid, n, 7, FormatNumber(AmountFormatCode, false, amount));
        setCell(grid, n, 8, FormatNumber(PercentPlusFormatCode, false, r.IVA3));
        setCell(grid, n, 9, reference);
        for (int i = 0; i < 6; ++i)
            setCell(grid, n, 10 + i, r.ColAgg[size_t(i)]);
        // Finished and component amounts go to separate totals, since they value the same goods at
        // two stages. Weight is taken from the components alone for the same reason.
        if (it->PF) {
            setCell(grid, n, 1, QStringLiteral(" PF ---> ") + FormatNumber(0, true, r.Ncolli));
            totals.finishedCost += amount;
        } else {
            setCell(grid, n, 1, FormatNumber(0, true, r.Ncolli));
            totals.rawMaterialCost += amount;
            const double weight = roleNumber(it->PCLAV, FieldRole::ArticleUnitWeight, WeightFormatCode);
            setCell(grid, n, 16, FormatNumber(WeightFormatCode, false, weight));
            setCell(grid, n, 17, FormatNumber(WeightFormatCode, false, weight * r.QTA1));
            totals.weight += weight * r.QTA1;
        }
    }
    return totals;
}

// Joins component lines with the same code, across finished products as well. Call it once per
// explosion: a second call makes the absorbed lines valid again and adds their quantities twice.
void MergeExplosionLines()
{
    for (CompLavDet& line : workBill.lines) {
        // Finished lines are never valid, so they are neither merged nor shown in the summary.
        line.Valido = !line.PF;
        line.sNumPF = FormatNumber(0, true, line.RecArt.REC.Ncolli);
    }
    for (auto newer = workBill.lines.begin(); newer != workBill.lines.end(); ++newer) {
        if (!newer->Valido)
            continue;
        for (auto older = std::next(newer); older != workBill.lines.end(); ++older) {
            if (!older->Valido || older->RecArt.REC.CODART != newer->RecArt.REC.CODART)
                continue;
            newer->RecArt.REC.QTA1 += older->RecArt.REC.QTA1;
            // Older numbers go in front, so a code used by products 1, 2 and 3 grows from "3" to
            // "2-3" and then "1-2-3". Two lines under the same product repeat its number.
            newer->sNumPF = older->sNumPF + u'-' + newer->sNumPF;
            older->Valido = false;
        }
    }
}

// Lists only valid lines, a mark set by MergeExplosionLines; without the merge the grid holds
// nothing but captions. Unit, cost and VAT are those stored by FillExplosionGrid.
void FillSummaryGrid(QTableWidget* grid, const QString& reference)
{
    const int priceCode = GetPriceFormatCode();
    QStringList headers{QStringLiteral("N."),     QStringLiteral("Codice"), QStringLiteral("Descrizione"),
                        QStringLiteral("Quantità"), QStringLiteral("UM"),     QStringLiteral("Rif. PF"),
                        QStringLiteral("Costo"),  QStringLiteral("Importo"), QStringLiteral("IVA"),
                        QStringLiteral("Rif.Doc.")};
    headers << extraCaptions();
    int valid = 0;
    for (const CompLavDet& line : workBill.lines)
        valid += line.Valido ? 1 : 0;
    resetGrid(grid, valid + 1, headers);
    int n = 0;
    for (auto it = workBill.lines.rbegin(); it != workBill.lines.rend(); ++it) {
        if (!it->Valido)
            continue;
        const Rec_DettFatt2v& r = it->RecArt.REC;
        ++n;
        ensureRow(grid, n);
        setCell(grid, n, 0, QString::number(n));
        setCell(grid, n, 1, r.CODART);
        setCell(grid, n, 2, r.DSCR);
        setCell(grid, n, 3, quantityText(r.QTA1));
        setCell(grid, n, 4, r.UM3);
        setCell(grid, n, 5, it->sNumPF);
        setCell(grid, n, 6, FormatNumber(priceCode, false, r.CstUlt));
        setCell(grid, n, 7, FormatNumber(AmountFormatCode, false, r.CstUlt * r.QTA1));
        setCell(grid, n, 8, FormatNumber(PercentPlusFormatCode, false, r.IVA3));
        setCell(grid, n, 9, reference);
        for (int i = 0; i < 6; ++i)
            setCell(grid, n, 10 + i, r.ColAgg[size_t(i)]);
    }
}

// Takes the smallest ratio of stock to need. The result is a number of units only when the needs
// are for one unit, as BuildProductionRows arranges for a single article.
MaximumProduction ComputeMaximumProduction()
{
    MaximumProduction result;
    if (workBill.requirements.empty())
        return result;
    result.computed = true;
    // A starting value above ordinary ratios; it remains, with no limiting code, if no entry
    // restricts production.
    result.value = 10000000000.0;
    for (const CompLavTot& entry : workBill.requirements) {
        if (result.value <= 0)
            break;
        const double available = roleNumber(entry.PCLAV, FieldRole::ArticleCurrentQuantity, QuantityFormatCode);
        // An article without stock rules out production, and the loop ends at the next pass, so
        // the first such code in ascending order is the one reported.
        if (available <= 0) {
            result.value = 0;
            result.limitingCode = entry.CODART;
        } else if (entry.TOTQTA > 0 && available / entry.TOTQTA < result.value) {
            // With 7 available and 2 needed the limit is 3.5; a later entry with 1 available and
            // 0.5 needed lowers it to 2. On equal ratios the earlier code is kept.
            result.value = available / entry.TOTQTA;
            result.limitingCode = entry.CODART;
        }
    }
    return result;
}

QString FormatMaximumProduction(const MaximumProduction& maximum)
{
    if (!maximum.computed)
        return QStringLiteral("-");
    // Taking off just under a half makes rounding to the nearest whole act as rounding down: 3.9
    // becomes 3.4001 and shows 3, while an exact 2 becomes 1.5001 and stays 2.
    return FormatNumber(1, false, maximum.value - 0.4999);
}

QString FormatLimitingArticle(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return {};
    return trimmed.size() > 15 ? trimmed : QStringLiteral("Art. Insuff. ") + trimmed;
}

QString ProductionRunReference(int runNumber)
{
    return QStringLiteral("Pd") + FormatNumber(0, true, runNumber);
}

}  // namespace zel
