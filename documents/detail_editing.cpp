// The commit of a detail-grid cell the user leaves: "+" copies the cell above, each column its own
// checks and lookups, the automatic VAT and the row's amount; the cell tracking of the clicks and
// the recomputation of a row from a typed amount.

#include "documents/detail_editing.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_prices.h"
#include "documents/detail_totals.h"
#include "documents/document_expense_captions.h"
#include "documents/document_totals.h"
#include "documents/target_total.h"
#include "documents/document_parameters.h"
#include "masterdata/archive_search.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Letter numbers as DetailColumnPosition takes them, not grid columns: code is 1, cost 14, the
// extras 15 to 20. The order must match the letters A..T, because positions and the extra columns'
// format codes are found by arithmetic on these values.
enum Letter {
    kCode = 1, kDescription, kQuantity, kDiscount, kPrice, kAmount, kVat, kUnit, kPackages,
    kCategory6, kCategory3, kCategory4, kCategory5, kCost, kExtra1, kExtra6 = kExtra1 + 5,
};

// "Apertura auto" of the long-description editor.
constexpr int kLongDescriptionAutoOpenLine = 391;
// The search's "quantità > 0" filter, shared with the option of the Parametri page.
constexpr int kStockFilterLine = 263;

DetailEditingStateSet editingState;
const StateResetRegistration resetEditing([] { editingState = DetailEditingStateSet(); });

TFormMfat3& F()
{
    return DetailFormInstance();
}

QTableWidget* grid()
{
    return F().JvSg;
}

int col(int letter)
{
    return DetailColumnPosition(letter);
}

QString cell(int row, int letter)
{
    return GridCellText(grid(), row, col(letter));
}

void setCell(int row, int letter, const QString& text)
{
    SetGridCellText(grid(), row, col(letter), text);
}

// The letter at a grid column; 0 for the columns without a letter.
int letterAt(int column)
{
    // Two letters may share a position; the search runs upwards, so the lower letter wins and its
    // rules apply to the cell.
    for (int letter = 1; letter <= kDetailColumnCount; ++letter) {
        if (col(letter) == column)
            return letter;
    }
    return 0;
}

// Turns a typed category into "number-name" from its leading digits. With a name "Vini" for number
// 3, both "3" and "3-old" become "3-Vini", and a cell already in that form stays the same. A
// number without a name stays bare, and text with no number in range is only trimmed.
QString categoryEntry(int kind, const QString& text)
{
    const int number = ParseIntegerOrZero(LeadingDigits(text.trimmed()));
    if (number < 1 || number > kCategoryNameCount)
        return text.trimmed().isEmpty() ? QString() : text.trimmed();
    const QString& name = CategoryNames[size_t(kind)][size_t(number)];
    return name.isEmpty() ? QString::number(number) : QString::number(number) + QLatin1Char('-') + name;
}

// The gate for each commit: the form must be visible, no quiet cursor move may be running, and
// both the document's permission and the grid's edit triggers must allow typing.
bool cellHandlingOn()
{
    TFormMfat3& f = F();
    return f.isVisible() && DetailEditing.Handling && DetailFormState.EditPermission
           && f.JvSg->editTriggers() != QAbstractItemView::NoEditTriggers;
}

// Rewrites a numeric cell in the format of the given code. After a failure the cell keeps what the
// user typed, so it can be corrected; text already in the right form is not written again.
void reformat(int row, int letter, int code)
{
    bool failed = false;
    const QString text = cell(row, letter);
    // A sign alone is no number (the "+" left in row 1 among them).
    if (!IsBlank(text) && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) {
        ShowErrorWithDetail(QStringLiteral("Valore numerico errato ("), text + QLatin1Char(')'));
        return;
    }
    const QString formatted = ReformatNumberOrWarn(text, code, &failed);
    if (!failed && formatted != text)
        setCell(row, letter, formatted);
}

bool quantityFormulaOn()
{
    return DocumentParameters.UseQuantityFormula && !DocumentParameters.QuantityFormula.trimmed().isEmpty();
}

// The row's article cached; false when the code finds none.
bool cacheRowArticle(int row)
{
    const QString code = cell(row, kCode);
    ELEM* article = IsBlank(code) ? nullptr : FindArticle(code, 1);
    if (ArticlesArchive)
        ArticlesArchive->PElemtr = article;
    // Both the archive's pointer and the cache are set even when no article was found, so PElemtr
    // does not go on pointing at the article of an earlier row.
    CacheArticleRecord(article);
    return article != nullptr;
}

// Fills the VAT cell only when it is blank and the row already has a quantity and a description,
// so a typed rate is never replaced.
void applyAutomaticVat(int row)
{
    if (!F().CheckBox_Iva->isChecked() || !IsBlank(cell(row, kVat)) || IsBlank(cell(row, kQuantity))
        || IsBlank(cell(row, kDescription)))
        return;
    // The party's VAT code goes before the default rate. Zero counts as not set, and when both are
    // zero the cell stays blank.
    double vat = DetailFormState.PartyVatCode;
    if (vat == 0)
        vat = DefaultVatPercent;
    if (vat != 0)
        setCell(row, kVat, FormatNumber(PercentPlusFormatCode, true, vat));
}

}  // namespace

DetailEditingStateSet& DetailEditing = editingState;

// --- Cell commits ---------------------------------------------------------------------------------------

void CommitGridCell(int column, int row, bool refresh)
{
    // Data rows and columns start at 1. Qt gives -1 for a grid without a current cell, which also
    // ends here.
    if (!cellHandlingOn() || row < 1 || column < 1)
        return;
    TFormMfat3& f = F();
    // The tracked cell is compared before the steps below rewrite any text; otherwise their own
    // formatting could hide or imitate a change by the user.
    QTableWidget* g = grid();
    // 1.
    if (DetailEditing.Tracking
        && GridCellText(g, DetailEditing.TrackedRow, DetailEditing.TrackedColumn) != DetailEditing.TrackedText)
        SetDocumentModified(true);
    // 2.
    const QString typed = GridCellText(g, row, column);
    // A lone "+" takes the text of the cell above: under a "12" it becomes "12" and then passes
    // the same column checks as typed text. Row 1 has no data row above it, so its "+" stays as
    // typed.
    QString text = typed == QStringLiteral("+") && row > 1 ? GridCellText(g, row - 1, column)
                                                          : TrimAndRemoveControlChars(typed);
    if (typed == QStringLiteral("+") && row == 1)
        text = typed;
    if (text != typed)
        SetGridCellText(g, row, column, text);

    // 3.
    const int letter = letterAt(column);
    // A column without a letter gives 0 and falls to the default branch, which does nothing for
    // it; the VAT, unit and refresh steps still run.
    switch (letter) {
    case kCode:
        // A blank description marks a row that has no article yet. Committing a code again in a
        // filled row therefore does not look the article up over the existing texts.
        if (IsBlank(cell(row, kDescription)))
            LookUpTypedArticleCode(text);
        break;
    case kDescription:
        if (f.CheckBox_RicDes->isChecked() && IsBlank(cell(row, kCode)) && !IsBlank(text)) {
            if (ArticlesArchive
                && SearchArchiveForText(ArticlesArchive.get(), text.trimmed(), false, false)) {
                // The insertion has written the row by now, so the break keeps the typed search
                // text from being wrapped into the description cells as well.
                InsertSelectedArticles(false);
                break;
            }
        }
        // Wrapping works from the cursor row, not from the row argument, so the cursor must stand
        // on the committed row. With the flag set, the text simply stays in its one cell.
        if (!PersonalisationFlag(kLongDescriptionAutoOpenLine) && !IsBlank(text))
            EditRowLongDescription(true, text);
        break;
    case kQuantity: {
        reformat(row, kQuantity, QuantityFormatCode);
        const int mode = DocumentParameters.DetailDiscountSource;
        // Both discount rules read the cached article and the quantity cell, so the quantity is
        // reformatted and the row's article cached before either runs. Without an article the
        // discount cell stays as it is.
        if ((mode == 5 || mode == 4) && cacheRowArticle(row)) {
            if (mode == 5)
                SuggestPackDiscount(row);
            else
                ApplyQuantityBandDiscount(row);
        }
        if (IsQuantityPriceTableActive())
            RepriceRowFromQuantityTable(row);
        break;
    }
    case kPrice:
        reformat(row, kPrice, GetPriceFormatCode());
        break;
    case kAmount:
        // Here the row is worked out from the amount. The amount is left out of the recomputation
        // triggers further down, which would otherwise overwrite the figure just typed.
        RecomputeRowFromAmount(row, true);
        break;
    case kVat:
        reformat(row, kVat, PercentPlusFormatCode);
        break;
    case kPackages:
        reformat(row, kPackages, GetPackagesDecimalsForKind());
        break;
    case kCost:
        // For a user who may not see purchase costs, the cell is neither reformatted nor checked.
        if (CanSeePurchaseCosts())
            reformat(row, kCost, PurchaseCostFormatCode);
        break;
    case kCategory6:
    case kCategory3:
    case kCategory4:
    case kCategory5: {
        // Category kinds in letter order J, K, L, M. Letter 11 (K) gives index 1 and so kind 3; a
        // change of the enum order must be repeated here.
        static constexpr int kinds[4] = {6, 3, 4, 5};
        const QString normal = categoryEntry(kinds[letter - kCategory6], text);
        if (normal != text)
            setCell(row, letter, normal);
        break;
    }
    default:
        if (letter >= kExtra1 && letter <= kExtra6) {
            // A code of 0 or less marks an extra column as free text, which is left unformatted.
            // Letter 17 reads index 2, the third extra column.
            const int code = DocumentParameters.ExtraColumnFormatCode[size_t(letter - kExtra1)];
            if (code > 0)
                reformat(row, letter, code);
        }
        break;
    }
    // 4.
    applyAutomaticVat(row);
    // 5.
    const QString unit = cell(row, kUnit);
    if (unit != UpperCaseText(unit))
        setCell(row, kUnit, UpperCaseText(unit));
    // 6. A typed discount changes the amount as much as a quantity or a price does.
    bool amount = letter == kQuantity || letter == kPrice || letter == kVat || letter == kDiscount
                  || (letter == kDescription && FreeGoodsVatOn);
    // Packages and the extra columns lead to a new amount only while a quantity formula is in use;
    // without one, editing them leaves the amount alone.
    if (quantityFormulaOn() && (letter == kPackages || (letter >= kExtra1 && letter <= kExtra6)))
        amount = true;
    // This comes after the reformatting and the automatic VAT, so the amount is computed from the
    // cells in their final state.
    if (amount)
        RecomputeRowAmount(row);
    // 7.
    if (refresh && DetailGridState.TotalsOutOfDate)
        RefreshDetailForm(true);
}

void ResetCellSelectionTracking()
{
    // The tracked row and column keep their old values; the code here reads them only while
    // Tracking is on.
    DetailEditing.Tracking = false;
    DetailEditing.TrackedText.clear();
}

void CommitCurrentCell()
{
    QTableWidget* g = grid();
    CommitGridCell(g->currentColumn(), g->currentRow(), true);
    // Forgetting must follow the commit, since the commit compares the cell with the tracked text
    // to mark the document as modified.
    ResetCellSelectionTracking();
}

void MoveGridCellQuietly(int row, int column)
{
    QTableWidget* g = grid();
    // The old value is put back rather than plain true, so a quiet move inside a longer quiet
    // stretch does not switch handling on too early. setCurrentCell signals the change at once,
    // while Handling is still off. A target outside the grid is ignored.
    const bool handling = DetailEditing.Handling;
    DetailEditing.Handling = false;
    if (row >= 0 && row < g->rowCount() && column >= 0 && column < g->columnCount())
        g->setCurrentCell(row, column);
    DetailEditing.Handling = handling;
}

void CommitAndAdvanceCell()
{
    QTableWidget* g = grid();
    if (g->currentRow() < 1)
        return;
    CommitCurrentCell();
    const int stop = DetailGridState.TypingColumn;
    // Read after the commit, because the commit itself may insert the article, and cleared at once
    // so that it steers a single Enter only.
    const bool inserted = DetailEditing.JustInserted;
    DetailEditing.JustInserted = false;
    if (stop <= 0)
        return;
    // The commit may have written rows and moved the cursor: go on from where it stands now.
    const int row = g->currentRow();
    const int column = g->currentColumn();
    // A filled code cell normally lets the cursor go on as usual. Just after an insertion, or when
    // lots are asked for in the description, it goes to the description cell, wherever the column
    // order puts it.
    if (stop >= kQuantity && column == col(kCode) && !IsBlank(cell(row, kCode))
        && (inserted || DocumentParameters.AskLotInDescription)) {
        g->setCurrentCell(row, col(kDescription));
        return;
    }
    // With the stop at column 3, Enter goes from column 2 to 3, and from 3 to column 1 of the next
    // row. Columns from 14 on also end the row. On the last row the minimum keeps the cursor
    // inside the grid.
    if (column == stop || column >= kCost || stop == 1) {
        if (stop == col(kCode))
            CurrentDialogHost().Beep();
        g->setCurrentCell(std::min(row + 1, g->rowCount() - 1), 1);
    } else if (column + 1 < kSelectionColumn) {
        g->setCurrentCell(row, column + 1);
    }
}

void CommitGridKey(int key)
{
    // Keys other than Tab follow the typing stop column; Tab ignores it and simply goes one column
    // to the right, stopping before the selection column.
    if (key != Qt::Key_Tab) {
        CommitAndAdvanceCell();
        return;
    }
    QTableWidget* g = grid();
    CommitCurrentCell();
    if (g->currentColumn() + 1 < kSelectionColumn)
        g->setCurrentCell(g->currentRow(), g->currentColumn() + 1);
}

void CommitAndStartNewRow()
{
    CommitCurrentCell();
    TFormMfat3& f = F();
    const int page = f.PageControl1->currentIndex();
    // The commit has happened on whichever page is open; only these two pages also send the cursor
    // to a new row.
    if (page != kPageTouch && page != kPageTastiera)
        return;
    // With 7 used rows the cursor goes to row 8; in a full grid it stays on the last row.
    const int row = std::min(CountDetailGridRows() + 1, grid()->rowCount() - 1);
    grid()->setCurrentCell(row, col(kCode));
}

void TrackGridCellSelection()
{
    QTableWidget* g = grid();
    // By now the cursor already stands on the new cell, while parts of the commit work from the
    // cursor row. So the cursor goes back quietly to the changed cell, the commit runs there, and
    // the cursor returns. The row test covers a grid that has become shorter since the cell was
    // remembered.
    if (DetailEditing.Tracking) {
        const int row = DetailEditing.TrackedRow;
        const int column = DetailEditing.TrackedColumn;
        if (row >= 1 && row < g->rowCount() && GridCellText(g, row, column) != DetailEditing.TrackedText) {
            const int backRow = g->currentRow();
            const int backColumn = g->currentColumn();
            MoveGridCellQuietly(row, column);
            CommitGridCell(column, row, true);
            MoveGridCellQuietly(backRow, backColumn);
        }
    }
    // The new cell is remembered after the commit, so its text already includes anything the
    // commit wrote into it. A heading row or no current cell turns tracking off.
    DetailEditing.Tracking = g->currentRow() >= 1;
    DetailEditing.TrackedRow = g->currentRow();
    DetailEditing.TrackedColumn = g->currentColumn();
    DetailEditing.TrackedText = GridCellText(g, g->currentRow(), g->currentColumn());
}

// --- Quantity discounts ------------------------------------------------------------------------------------

int PackDiscountIndex(int rule, double p, double q)
{
    // Half packages. With 12 pieces per package, 6 gives 1, 7 to 12 give 2, and 13 gives 3.
    if (rule == 1) {
        if (q <= p / 2)
            return 1;
        return q > p ? 3 : 2;
    }
    // Thirds of a package. With 12 pieces, up to 4 gives 1, up to 8 gives 2, up to 12 gives 3, and
    // more gives 4.
    if (rule == 2) {
        if (q <= p / 3)
            return 1;
        if (q <= 2 * p / 3)
            return 2;
        return q > p ? 4 : 3;
    }
    // Any other rule only separates quantities up to one package (1) from larger ones (2).
    return q > p ? 2 : 1;
}

void SuggestPackDiscount(int row)
{
    const double p = GetCachedArticleNumber(FieldRole::ArticlePiecesPerPackage);
    // With one piece or fewer per package there is nothing to divide, and the discount cell keeps
    // its value.
    if (p <= 1)
        return;
    const double q = ParseNumberOrZero(cell(row, kQuantity), QuantityFormatCode);
    const int index = PackDiscountIndex(DocumentParameters.QuantityDiscountGroups, p, q);
    setCell(row, kDiscount,
            FormatNumber(PercentPlusFormatCode, true, DocumentParameters.QuantityDiscountRate[size_t(index - 1)]));
}

QString PickQuantityBandDiscount(const QString& discounts, const QString& thresholds, double quantity)
{
    const QStringList d = discounts.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList t = thresholds.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString taken;
    // With discounts "5 10 15" and thresholds "10 50 100", a quantity of 10 takes 5, 30 takes 10
    // and 500 takes 15, since the last pair also serves everything above it. Thresholds must rise
    // from left to right, and entries without a partner are ignored.
    for (int i = 0; i < t.size() && i < d.size(); ++i) {
        taken = d[i];
        if (ParseNumberOrZero(t[i], QuantityFormatCode) >= quantity)
            break;
    }
    return taken;
}

void ApplyQuantityBandDiscount(int row)
{
    const QString discounts = GetCachedArticleValue(GetArticleDiscountFieldId());
    // The same field that SuggestPackDiscount reads as one number is read here as text, because in
    // this mode it holds the list of thresholds.
    const QString thresholds = GetCachedArticleValue(FieldRole::ArticlePiecesPerPackage);
    if (IsBlank(discounts) || IsBlank(thresholds))
        return;
    const double q = ParseNumberOrZero(cell(row, kQuantity), QuantityFormatCode);
    const QString taken = PickQuantityBandDiscount(discounts, thresholds, q);
    if (!taken.isEmpty())
        setCell(row, kDiscount, ReformatNumberOrWarn(taken, PercentPlusFormatCode));
}

// --- Row commands -------------------------------------------------------------------------------------------

FreeGoodsToggle ToggleFreeGoods(const QString& description, double vat)
{
    static const QString mark = QStringLiteral("Omaggio - ");
    const QString upper = UpperCaseText(mark);
    FreeGoodsToggle result{description, vat};
    // Both spellings are looked for, because ToggleFreeGoodsRow passes the row to
    // UpperCaseRowCodeAndDescription after the toggle, which can leave the mark in capitals.
    if (!description.contains(mark) && !description.contains(upper)) {
        result.description = mark + description;
        // Free goods carry their rate raised by 100: 22 becomes 122, and the next toggle brings
        // back 22. A rate near zero, or one of 100 or more, is left alone.
        if (vat > 0.1 && vat < 100)
            result.vat = vat + 100;
    } else {
        // Removes each occurrence of the mark, wherever it stands in the text.
        result.description.remove(mark);
        result.description.remove(upper);
        if (vat > 100)
            result.vat = vat - 100;
    }
    return result;
}

void ToggleFreeGoodsRow()
{
    const int row = grid()->currentRow();
    if (row < 1 || !DetailFormState.EditPermission)
        return;
    bool failed = false;
    const double vat = ParseNumberFlag(cell(row, kVat), PercentPlusFormatCode, failed);
    ReportNumericError(failed, QString());
    const FreeGoodsToggle t = ToggleFreeGoods(cell(row, kDescription), vat);
    setCell(row, kDescription, t.description);
    // A rate the toggle did not change leaves the cell's text untouched.
    if (t.vat != vat)
        setCell(row, kVat, FormatNumber(PercentPlusFormatCode, true, t.vat));
    RecomputeRowAmount(row);
    UpperCaseRowCodeAndDescription(row);
    SetDocumentModified(true);
    RefreshDetailForm(true);
}

void UsePriceFromInfoLabel(const QString& text)
{
    const int row = grid()->currentRow();
    // A row without a description counts as unused and takes no price.
    if (row < 1 || IsBlank(cell(row, kDescription)) || !DetailFormState.EditPermission)
        return;
    // The text goes in trimmed but not reformatted, so the caller has to pass a number already in
    // the price format.
    setCell(row, kPrice, text.trimmed());
    RecomputeRowAmount(row);
    SetDocumentModified(true);
    if (DetailGridState.TotalsOutOfDate)
        RefreshDetailForm(true);
}

void RefreshAllRowMarkers()
{
    // During a quiet cursor move the markers are left as they are. Otherwise the used rows are
    // marked first and the grid is repainted once at the end.
    if (!DetailEditing.Handling)
        return;
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row)
        SetRowStockMarker(row);
    grid()->viewport()->update();
}

}  // namespace zel
