/*
 * Moves a bill of materials between the loaded list and an editing grid, and prices the rows in
 * the grid. Filling writes the list into the grid, the cost computation then works on the cell
 * texts in place, and building empties the list and makes it anew from the grid. Row 0 holds the
 * titles, so components start at row 1, and the last row with a code bounds computing, building
 * and writing list files. Preferences go a separate way, between a plain structure and the
 * personalisation lines, with two values kept in memory only.
 */
#include "retail/bom_editor.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/goods/bill_of_materials.h"
#include "retail/grid_list_files.h"

#include <QTableWidget>

#include <algorithm>

namespace zel {

namespace {

// The preferences that have no line of the personalisation file live for the run.
struct BomEditorSession {
    bool articleSearchDescription = false;
    bool rowRefreshComponentCost = true;
};
BomEditorSession bomEditorSession;
// The variable lives as long as the process, so the registered function is what puts both defaults
// back.
const StateResetRegistration resetBomEditorSession([] { bomEditorSession = BomEditorSession(); });

// Lines of zeultima.dat.
enum PreferenceLine {
    kArticleCostChoiceLine = 183,
    kArticleEnterLimitLine = 184,
    kArticleUpdateProductLine = 185,
    kArticleRefreshCostLine = 186,
    kRowSearchDescriptionLine = 364,
    kRowFollowUpLine = 365,
    kRowUpdateProductLine = 366,
    kRowUpdatePriceLine = 367,
    kRowCostChoiceLine = 368,
    kRowEnterLimitLine = 369,
    kArticleFollowUpLine = 378,
    kShowPhotoLine = 379,
};

// The columns from code to reference: a list file leaves out the row number, which depends on
// where the rows are pasted.
constexpr int kListColumns = 10;
constexpr int kMaxReference = 250;

QString text(const QTableWidget* grid, int row, int column)
{
    return GridCellText(grid, row, column);
}

// Only raises the count, so a grid already longer keeps its rows.
void ensureRows(QTableWidget* grid, int rows)
{
    if (grid->rowCount() < rows)
        grid->setRowCount(rows);
}

void numberRows(QTableWidget* grid, int from)
{
    for (int row = std::max(from, 1); row < grid->rowCount(); ++row)
        SetGridCellText(grid, row, kBomNumberColumn, QString::number(row));
}

// An article that was not found gives an empty text, which lets the callers write the result into
// a cell without testing first.
QString articleField(const RecArchivio* articles, const ELEM* article, int role)
{
    return article ? GetElementPredefinedValueTrim(articles, article, role) : QString();
}

}  // namespace

QStringList BomColumnTitles()
{
    return {QStringLiteral("N."),         QStringLiteral("Codice"),    QStringLiteral("Descrizione"),
            QStringLiteral("Quantità"),   QStringLiteral("%Sfrido"),   QStringLiteral("Formula"),
            QStringLiteral("U.M."),       QStringLiteral("Costo Un."), QStringLiteral("Costo Tot."),
            QStringLiteral("Peso"),       QStringLiteral("Rif.Doc.")};
}

int BomColumnFormatCode(int column)
{
    switch (column) {
    case kBomQuantityColumn: return QuantityFormatCode;
    case kBomScrapColumn: return PercentPlusFormatCode;
    case kBomUnitCostColumn:
    case kBomRowCostColumn: return PurchaseCostFormatCode;
    case kBomWeightColumn: return WeightFormatCode;
    default: return 1;
    }
}

// Each mode has its own lines. In article mode updateSalePrice is not read and keeps its default.
BomEditorPreferences LoadBomEditorPreferences(bool rowMode)
{
    BomEditorPreferences p;
    if (rowMode) {
        p.costChoice = PersonalisationInteger(kRowCostChoiceLine);
        p.enterLimit = PersonalisationInteger(kRowEnterLimitLine);
        p.updateFinishedProduct = PersonalisationFlag(kRowUpdateProductLine);
        p.refreshComponentCost = bomEditorSession.rowRefreshComponentCost;
        p.searchDescription = PersonalisationFlag(kRowSearchDescriptionLine);
        p.followUpCodeChange = PersonalisationFlag(kRowFollowUpLine);
        p.updateSalePrice = PersonalisationFlag(kRowUpdatePriceLine);
    } else {
        p.costChoice = PersonalisationInteger(kArticleCostChoiceLine);
        p.enterLimit = PersonalisationInteger(kArticleEnterLimitLine);
        p.updateFinishedProduct = PersonalisationFlag(kArticleUpdateProductLine);
        p.refreshComponentCost = PersonalisationFlag(kArticleRefreshCostLine);
        p.searchDescription = bomEditorSession.articleSearchDescription;
        p.followUpCodeChange = PersonalisationFlag(kArticleFollowUpLine);
    }
    // A stored 7 becomes 2 and a stored -1 becomes 0, so the choice matches one of the three
    // buttons. The Enter limit is not bounded here; the form does that when it checks the button.
    p.costChoice = std::clamp(p.costChoice, 0, 2);
    return p;
}

// Assigns through the references that the personalisation functions return. The lines must match
// those read in LoadBomEditorPreferences, or a choice would be stored in one place and loaded from
// another.
void StoreBomEditorPreferences(bool rowMode, const BomEditorPreferences& p)
{
    if (rowMode) {
        PersonalisationInteger(kRowCostChoiceLine) = p.costChoice;
        PersonalisationInteger(kRowEnterLimitLine) = p.enterLimit;
        PersonalisationFlag(kRowUpdateProductLine) = p.updateFinishedProduct;
        bomEditorSession.rowRefreshComponentCost = p.refreshComponentCost;
        PersonalisationFlag(kRowSearchDescriptionLine) = p.searchDescription;
        PersonalisationFlag(kRowFollowUpLine) = p.followUpCodeChange;
        PersonalisationFlag(kRowUpdatePriceLine) = p.updateSalePrice;
    } else {
        PersonalisationInteger(kArticleCostChoiceLine) = p.costChoice;
        PersonalisationInteger(kArticleEnterLimitLine) = p.enterLimit;
        PersonalisationFlag(kArticleUpdateProductLine) = p.updateFinishedProduct;
        PersonalisationFlag(kArticleRefreshCostLine) = p.refreshComponentCost;
        bomEditorSession.articleSearchDescription = p.searchDescription;
        PersonalisationFlag(kArticleFollowUpLine) = p.followUpCodeChange;
    }
}

bool& BomEditorShowsPhoto()
{
    return PersonalisationFlag(kShowPhotoLine);
}

int BomCostChoiceRole(int choice)
{
    switch (choice) {
    case 0: return FieldRole::ArticleLastCost;
    case 1: return FieldRole::ArticleCurrentAverageCost;
    default: return FieldRole::ArticleHistoricalAverageCost;
    }
}

double BomRowCost(double quantity, double unitCost, double scrap)
{
    return quantity * unitCost * PercentToFactor(scrap);
}

// Only the code column counts: a row with just a description below the last code is neither priced
// nor saved.
int LastUsedBomRow(const QTableWidget* grid)
{
    return LastUsedStringGridRow(grid, kBomCodeColumn, kBomCodeColumn);
}

// Refreshed article values go into the cells first and are parsed back from there with the rest,
// so the cell texts are the one source of the totals. A row without a code above the last used one
// still counts with the numbers it holds.
BomCostTotals ComputeBomCosts(QTableWidget* grid, bool refresh, const BomCostContext& context)
{
    BomCostTotals totals;
    const int last = LastUsedBomRow(grid);
    for (int row = 1; row <= last; ++row) {
        if (refresh && context.articles) {
            const QString code = text(grid, row, kBomCodeColumn);
            const ELEM* article = IsBlank(code) ? nullptr : FindArticle(code, 1);
            // Compared by address, so both must be elements of the same archive. The message does
            // not stop the work: the row is refreshed and priced like the others.
            if (article && article == context.composed)
                ShowError(QStringLiteral("Articolo Composto da se stesso"));
            if (article) {
                SetGridCellText(grid, row, kBomUnitCostColumn,
                                ReformatNumberOrWarn(articleField(context.articles, article,
                                                                  BomCostChoiceRole(context.costChoice)),
                                                     PurchaseCostFormatCode));
                // A unit already in the cell is kept, while cost and weight are replaced.
                if (IsBlank(text(grid, row, kBomUnitColumn)))
                    SetGridCellText(grid, row, kBomUnitColumn,
                                    articleField(context.articles, article, FieldRole::ArticleUnit));
                SetGridCellText(grid, row, kBomWeightColumn,
                                articleField(context.articles, article, FieldRole::ArticleUnitWeight));
            }
        }
        // The same flag goes through the parses of the whole grid, so the caller learns that some
        // number was bad but not which one.
        const double quantity = ParseNumberFlag(text(grid, row, kBomQuantityColumn), QuantityFormatCode,
                                                totals.numericError);
        const double scrap = ParseNumberFlag(text(grid, row, kBomScrapColumn), PercentPlusFormatCode,
                                             totals.numericError);
        const double unitCost = ParseNumberFlag(text(grid, row, kBomUnitCostColumn), PurchaseCostFormatCode,
                                                totals.numericError);
        const double weight = ParseNumberFlag(text(grid, row, kBomWeightColumn), WeightFormatCode,
                                              totals.numericError);
        const double cost = BomRowCost(quantity, unitCost, scrap);
        SetGridCellText(grid, row, kBomRowCostColumn, FormatNumber(PurchaseCostFormatCode, true, cost));
        totals.cost += cost;
        // Scrap raises the cost but not the weight: quantity 3 at weight 0.5 adds 1.5 whatever the
        // scrap.
        totals.weight += quantity * weight;
    }
    return totals;
}

void FillBomGridFromLoadedBom(QTableWidget* grid, RecArchivio* articles)
{
    const int count = int(LoadedBom.size());
    // The extra 1 is the title row: 5 components need at least 306 rows.
    ensureRows(grid, count + kBomSpareRows + 1);
    const QStringList titles = BomColumnTitles();
    for (int column = 0; column < kBomColumnCount; ++column)
        SetGridCellText(grid, 0, column, titles[column]);
    numberRows(grid, 1);
    // Without this a shorter bill would leave the rows of the previous one below its own. Starting
    // at the code column spares the row numbers just written.
    ClearStringGridFrom(grid, 1, kBomCodeColumn);
    int row = 1;
    for (const ArtcDbase& node : LoadedBom) {
        const RecArtcDbase2v& r = node.Rec;
        const ELEM* article = r.CodArt.isEmpty() ? nullptr : FindArticle(r.CodArt, 1);
        SetGridCellText(grid, row, kBomCodeColumn, r.CodArt);
        SetGridCellText(grid, row, kBomDescriptionColumn,
                        articleField(articles, article, FieldRole::ArticleDescription));
        SetGridCellText(grid, row, kBomQuantityColumn, FormatNumber(QuantityFormatCode, true, r.Qta));
        SetGridCellText(grid, row, kBomScrapColumn, FormatNumber(PercentPlusFormatCode, true, r.Sfrido));
        SetGridCellText(grid, row, kBomFormulaColumn, r.Formula3);
        SetGridCellText(grid, row, kBomUnitColumn, r.UM3);
        SetGridCellText(grid, row, kBomUnitCostColumn, FormatNumber(PurchaseCostFormatCode, true, r.Costo));
        // Left empty on purpose: ComputeBomCosts has to run after the filling to give the row
        // costs and totals.
        SetGridCellText(grid, row, kBomRowCostColumn, QString());
        SetGridCellText(grid, row, kBomReferenceColumn, r.TipoPdp ? QString::number(r.TipoPdp) : QString());
        // The component's weight as its article has it, 0 without one.
        const QString weight = articleField(articles, node.PArtc, FieldRole::ArticleUnitWeight);
        SetGridCellText(grid, row, kBomWeightColumn,
                        FormatNumber(WeightFormatCode, false, ParseNumberOrZero(weight, WeightFormatCode)));
        ++row;
    }
    grid->setCurrentCell(1, kBomCodeColumn);
}

// A null article or the title row returns false with nothing written, while false for a missing
// code comes after the row was filled.
bool FillBomRowFromArticle(QTableWidget* grid, int row, const BomCostContext& context, const ELEM* article)
{
    if (!article || row < 1)
        return false;
    RecArchivio* a = context.articles;
    const QString code = articleField(a, article, FieldRole::ArticleCode);
    SetGridCellText(grid, row, kBomCodeColumn, code);
    SetGridCellText(grid, row, kBomDescriptionColumn, articleField(a, article, FieldRole::ArticleDescription));
    SetGridCellText(grid, row, kBomUnitCostColumn,
                    ReformatNumberOrWarn(articleField(a, article, BomCostChoiceRole(context.costChoice)),
                                         PurchaseCostFormatCode));
    // Replaced even when the cell has a unit, unlike in the cost refresh, because the row now
    // stands for the chosen article.
    SetGridCellText(grid, row, kBomUnitColumn, articleField(a, article, FieldRole::ArticleUnit));
    SetGridCellText(grid, row, kBomWeightColumn, articleField(a, article, FieldRole::ArticleUnitWeight));
    // A quantity already typed survives a change of article.
    if (IsBlank(text(grid, row, kBomQuantityColumn)))
        SetGridCellText(grid, row, kBomQuantityColumn, QStringLiteral("1"));
    return !IsBlank(code);
}

// The list takes the order of the grid, and rows with a blank code are skipped. Bad numbers become
// 0 without a report here, as the flag is ignored; ComputeBomCosts is the one that hands it on.
void BuildLoadedBomFromGrid(const QTableWidget* grid)
{
    FreeBomList();
    const int last = LastUsedBomRow(grid);
    bool ignored = false;
    for (int row = 1; row <= last; ++row) {
        const QString code = UpperCaseText(text(grid, row, kBomCodeColumn).trimmed());
        if (code.isEmpty())
            continue;
        ArtcDbase node;
        RecArtcDbase2v& r = node.Rec;
        r.CodArt = code;
        r.Qta = ParseNumberFlag(text(grid, row, kBomQuantityColumn), QuantityFormatCode, ignored);
        r.Sfrido = ParseNumberFlag(text(grid, row, kBomScrapColumn), PercentPlusFormatCode, ignored);
        r.Costo = ParseNumberFlag(text(grid, row, kBomUnitCostColumn), PurchaseCostFormatCode, ignored);
        r.Formula3 = text(grid, row, kBomFormulaColumn);
        r.UM3 = text(grid, row, kBomUnitColumn);
        // Bounded before the narrowing: 300 becomes 250, whereas a plain cast to 8 bits would turn
        // it into 44.
        r.TipoPdp = std::uint8_t(std::clamp(ParseIntegerOrZero(text(grid, row, kBomReferenceColumn)), 0, kMaxReference));
        node.PArtc = FindArticle(code, 1);
        // An unknown code falls back to a search with the description. If that fails too, the
        // component stays in the list with a null article.
        if (!node.PArtc)
            node.PArtc = FindArticle(text(grid, row, kBomDescriptionColumn), 4);
        LoadedBom.push_back(node);
    }
}

bool WriteBomListFile(const QTableWidget* grid, const QString& path, bool append)
{
    return WriteGridListFile(grid, path, LastUsedBomRow(grid), kBomCodeColumn, kListColumns, append);
}

int ReadBomListFile(QTableWidget* grid, const QString& path)
{
    return ReadGridListFile(grid, path, LastUsedBomRow(grid) + 1, kListColumns, false, [grid](int row) {
        // Taken before the count changes, because it is the first row that will be new. A grid of
        // 301 rows asked to grow at row 250 gets 551, and only rows 301 to 550 are numbered.
        const int from = grid->rowCount();
        grid->setRowCount(row + kBomSpareRows + 1);
        numberRows(grid, from);
    });
}

}  // namespace zel
