// The counter's commands over many rows and its row tools: the target total, the rows' article data
// taken again, the column edit, the clipboard, the calculator, the row's bill of materials, the
// quantity price table and the category lists behind the captions.
#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/field_roles.h"
#include "archive/grid_fillers.h"
#include "archive/quick_column_edit.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "documents/article_lookup.h"
#include "documents/document_totals.h"
#include "documents/refresh_fields_dialog.h"
#include "documents/target_total.h"
#include "masterdata/category_tables.h"
#include "masterdata/masterdata_commands.h"
#include "retail/counter/counter_row_entry.h"
#include "retail/counter/counter_sale_form.h"
#include "documents/goods/price_tables.h"
#include "retail/retail_services.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// A difference this small is no difference.
constexpr double kTotalTolerance = 9e-7;
// The bill-of-materials number of "no bill yet".
constexpr int kNoRowBom = 99999999;
// The order matters: entry i belongs to the column kCounterCategory0 + i, to the article role
// ArticleMerchandiseCategory + i for the first three, and to the caption and combo i of the
// analysis group. Reordering the numbers would put one category's text under another's caption.
constexpr std::array<int, 4> kArticleCategoryKinds{6, 3, 4, 5};

// The fields the last "Aggiorna i Dati del dettaglio" chose, for the program run.
QString refreshChoice;
StateResetRegistration resetRowCommands([] { refreshChoice.clear(); });

bool noDifference(double difference)
{
    return std::fabs(difference) <= kTotalTolerance;
}

QString kindCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

}  // namespace

// --- Target total -----------------------------------------------------------------------------------

double TFormVenDet::CounterGrandTotal(bool& numericError)
{
    // Rewrites the amount of each row in the grid before adding it up, so calling this also
    // changes what the grid shows. The sum is built from price, quantity, discount and VAT, not
    // from the amount cell: a new amount counts in the total once RecalculateFromAmount has turned
    // it into a price or a discount.
    CounterTotals t;
    const int last = zel::CountCounterRows(JvSg, columns);
    const auto cell = [&](int row, int letter) { return GridCellText(JvSg, row, Column(letter)); };
    for (int row = 1; row <= last; ++row) {
        RefreshCounterRowAmount(JvSg, columns, row, numericError);
        AddCounterRowToTotals(t, ParseNumberFlag(cell(row, kCounterPrice), SalesPriceFormatCode, numericError),
                              ParseNumberFlag(cell(row, kCounterQuantity), QuantityFormatCode, numericError),
                              GetDiscountTextFactor(cell(row, kCounterDescription), cell(row, kCounterDiscount)),
                              ParseNumberFlag(cell(row, kCounterVat), PercentPlusFormatCode, numericError),
                              SalesPricesIncludeVat, IsReturn());
    }
    // The total as the page shows it: a typed total in cents is reached exactly.
    return RoundByFormatCode(DocumentTotalsFormatCode, true, t.total);
}

bool TFormVenDet::RowAcceptsCounterTotal(int row)
{
    // Row 0 holds the captions. A row with a blank quantity is refused, as there is nothing to
    // divide an amount by.
    if (row < 1 || row >= JvSg->rowCount() || GridCellText(JvSg, row, Column(kCounterQuantity)).trimmed().isEmpty())
        return false;
    const QString discount = GridCellText(JvSg, row, Column(kCounterDiscount));
    // A discount of 100 or more leaves nothing to move ("10+5" reads as its combined factor).
    return discount.trimmed().isEmpty() || GetDiscountTextFactor(QString(), discount) > kTotalTolerance;
}

void TFormVenDet::AssignCounterTargetTotal()
{
    // 1.
    bool numericError = false;
    // The flag collects unreadable numbers from every step below. Each way out hands it to
    // ReportNumericError, so the user gets one message at the end and not one per cell.
    const double total = CounterGrandTotal(numericError);
    RefreshCounterForm();
    const int rows = CountCounterRows();
    if (rows < 1) {
        ReportNumericError(numericError, QString());
        return;
    }
    // 2.
    const int currentRow = std::max(JvSg->currentRow(), 1);
    // Passed by reference: the dialog opens on the present total and leaves the wanted one here.
    double target = total;
    bool changePrices = true;
    bool currentRowOnly = false;
    if (!ShowTargetTotalDialogForMode(QStringLiteral("Assegna Totale"), QStringLiteral("Importo Totale"), target, false,
                               rows > 1, RowAcceptsCounterTotal(currentRow), AmountRecalculation(), changePrices,
                               currentRowOnly)) {
        ReportNumericError(numericError, QString());
        return;
    }
    // 3.
    double difference = target - total;
    // Leaving here is still free of side effects on the recalculation controls, which are switched
    // further down.
    if (noDifference(difference)) {
        ReportNumericError(numericError, QString());
        return;
    }
    // 4.
    const bool savedOn = CheckBoxRicalcola->isChecked();
    // Both states are read before either control is changed, because step 9 puts them back. A
    // return added between here and step 9 would leave the window in the mode of this command.
    const bool savedPrice = RadioPrezzo->isChecked();
    CheckBoxRicalcola->setChecked(true);
    (changePrices ? RadioPrezzo : RadioSconto)->setChecked(true);

    // In a return the rows' amounts count negative in the total.
    const double sign = IsReturn() ? -1 : 1;
    const auto amountCell = [&](int row) { return GridCellText(JvSg, row, Column(kCounterAmount)); };
    // Turns the amount cell into a new price or discount, whichever radio button is on, then
    // computes the amount again from it. The cell therefore shows what the row really yields after
    // rounding, which can differ from the amount just written.
    const auto fromAmount = [&](int row) {
        RecalculateFromAmount(row, numericError);
        RefreshCounterRowAmount(JvSg, columns, row, numericError);
    };
    // Adds the whole remaining difference to one row, then measures the total again. One pass is
    // often not enough: with prices that exclude a VAT of 22%, adding 10.00 raises the total by
    // 12.20, so the next pass takes 2.20 off, and so on towards zero. Price rounding leaves
    // remainders too: 30.10 over a quantity of 3 gives 10.03 at two decimals, hence 30.09.
    const auto push = [&](int row, int passes) {
        if (!RowAcceptsCounterTotal(row))
            return;
        for (int pass = 0; pass < passes && !noDifference(difference); ++pass) {
            SetGridCellText(JvSg, row, Column(kCounterAmount),
                            AddToNumberText(amountCell(row), AmountFormatCode, sign * difference));
            fromAmount(row);
            difference = target - CounterGrandTotal(numericError);
        }
    };

    // 6.
    int chosenRow = currentRow;
    // With the current row alone, the spreading is skipped and step 7 works on that row. Otherwise
    // the row with the highest price is picked for the remainder; among equal prices the first
    // wins, and row 1 stands in when no price is above zero. push checks the row again, so an
    // unsuitable row 1 is left alone.
    if (!currentRowOnly) {
        chosenRow = 1;
        double highest = 0;
        for (int row = 1; row <= rows; ++row) {
            if (!RowAcceptsCounterTotal(row))
                continue;
            const double price =
                ParseNumberFlag(GridCellText(JvSg, row, Column(kCounterPrice)), SalesPriceFormatCode, numericError);
            if (price > highest) {
                highest = price;
                chosenRow = row;
            }
        }
        // Spreads the difference in proportion to the amounts; a total of zero has no proportions
        // and would divide by zero. From 200 to 180, a row of 50 gets 50 / 200 x -20 = -5 and
        // becomes 45. In a return the total is -200 and the difference +20, which again gives -5,
        // so no sign is applied here. total and difference must stay fixed during the loop, or
        // later rows would get shares of another base.
        if (!IsZero(total)) {
            for (int row = 1; row <= rows; ++row) {
                if (!RowAcceptsCounterTotal(row))
                    continue;
                const double amount = ParseNumberFlag(amountCell(row), AmountFormatCode, numericError);
                SetGridCellText(JvSg, row, Column(kCounterAmount),
                                AddToNumberText(amountCell(row), AmountFormatCode, amount / total * difference));
                fromAmount(row);
            }
        }
        // Measured anew, since rounding and the rows that were passed over leave part of the
        // difference unassigned.
        difference = target - CounterGrandTotal(numericError);
    }
    // 7.
    push(chosenRow, 9);
    // 8.
    if (!currentRowOnly && !noDifference(difference) && rows > 1) {
        // Between 3 and 15 tries: 2 rows give 3, 40 rows give 15. The limit ends the search even
        // when no row can absorb the last cent.
        const int tries = std::clamp(rows, 3, 15);
        // bounded excludes its upper limit, so rows + 1 yields a row from 1 to rows. Another row,
        // with its own quantity, discount and VAT, may round in a way that closes the gap the
        // chosen row could not.
        for (int n = 0; n < tries && !noDifference(difference); ++n)
            push(int(QRandomGenerator::global()->bounded(1, rows + 1)), 3);
    }
    // 9.
    CheckBoxRicalcola->setChecked(savedOn);
    (savedPrice ? RadioPrezzo : RadioSconto)->setChecked(true);
    RefreshCounterForm();
    ReportNumericError(numericError, QString());
}

// --- Article data, column edit, clipboard, calculator -----------------------------------------------

void TFormVenDet::RefreshDetailDataClick()
{
    QString fields = QStringLiteral("Descrizione Articolo|Quantità di default|Prezzo|Sconti|Aliquota IVA|"
                                    "Unità di Misura|");
    for (int kind : kArticleCategoryKinds)
        fields += kindCaption(kind) + u'|';
    fields += QStringLiteral("Costo di Acquisto|");
    if (!ShowRefreshDetailFieldsDialog(fields, refreshChoice))
        return;
    // Positions in refreshChoice, in the same order as the names joined above: six fixed fields at
    // 0..5, the four categories at 6..9, the cost at 10. A field added to the text must be added
    // here at the same place.
    enum Item { kDescription, kQuantity, kPrice, kDiscount, kVat, kUnit, kCategory, kCost = kCategory + 4 };
    // One letter per field, S for a ticked one: "SNS" takes the description and the price.
    // Positions past the end of the text count as not ticked, so an empty choice changes no field.
    const auto chosen = [](int item) {
        return item < refreshChoice.size() && refreshChoice.at(item).toUpper() == u'S';
    };
    const auto set = [&](int row, int letter, const QString& text) { SetGridCellText(JvSg, row, Column(letter), text); };
    const int last = CountCounterRows();
    bool numericError = false;
    for (int row = 1; row <= last; ++row) {
        const QString code = GridCellText(JvSg, row, Column(kCounterCode)).trimmed();
        // Rows with no code or with a code that finds no article keep their cells as they are.
        const ELEM* article = code.isEmpty() ? nullptr : FindArticle(code, 1);
        if (!article)
            continue;
        if (chosen(kDescription))
            set(row, kCounterDescription, CounterArticleField(article, FieldRole::ArticleDescription));
        if (chosen(kQuantity))
            set(row, kCounterQuantity, CounterDefaultQuantity(article));
        // The row's own price first: its promotion leaves the discount blank.
        bool fromTable = false;
        // Asked for even when the price is not ticked, because the discount step below reads
        // PromotionalPriceApplied. It must also follow the quantity step: the price is looked up
        // for the quantity now in the cell, which may be the default just written.
        const QString price =
            GetCounterArticlePrice(article, GridCellText(JvSg, row, Column(kCounterQuantity)), true, fromTable);
        if (chosen(kPrice))
            set(row, kCounterPrice, price);
        if (chosen(kDiscount))
            set(row, kCounterDiscount, PromotionalPriceApplied ? QString() : GetCounterArticleDiscount(article));
        if (chosen(kVat))
            set(row, kCounterVat, CounterArticleField(article, FieldRole::ArticleVat));
        if (chosen(kUnit))
            set(row, kCounterUnit, CounterArticleField(article, FieldRole::ArticleUnit).toUpper());
        // Three categories come straight from consecutive article fields; the fourth is built by
        // CounterCategoryC from the article itself.
        for (int i = 0; i < 3; ++i)
            if (chosen(kCategory + i))
                set(row, kCounterCategory0 + i,
                    CounterCategoryText(kArticleCategoryKinds[size_t(i)],
                                        CounterArticleField(article, FieldRole::ArticleMerchandiseCategory + i)));
        if (chosen(kCategory + 3))
            set(row, kCounterCategory3, CounterCategoryC(article));
        // The mask is applied before the cost reaches the grid, so a user without the right to see
        // costs never has the plain figure in a cell.
        if (chosen(kCost))
            set(row, kCounterCost,
                MaskCounterCost(CounterArticleField(article, FieldRole::ArticleLastCost), !CounterSale.CanSeeCosts));
        RefreshCounterRowAmount(JvSg, columns, row, numericError);
    }
    ReportNumericError(numericError, QString());
    RefreshCounterForm();
}

void TFormVenDet::QuickEditColumnClick()
{
    const int column = JvSg->currentColumn();
    // letterOf turns the grid position into the field it shows; 0 stands for no field, as for the
    // row numbers in column 0.
    const int letter = column < 1 ? 0 : columns.letterOf(column);
    // A masked cost cannot be computed on.
    if (letter < 1 || (letter == kCounterCost && !CounterSale.CanSeeCosts))
        return;
    // The number format the column is computed with; fields without a format of their own keep 1.
    int code = 1;
    switch (letter) {
    case kCounterQuantity: code = QuantityFormatCode; break;
    case kCounterPrice: code = SalesPriceFormatCode; break;
    case kCounterVat: code = PercentPlusFormatCode; break;
    case kCounterCost: code = PurchaseCostFormatCode; break;
    default: break;
    }
    // The categories are texts "n-name" too: as numbers they would be lost.
    QSet<int> texts;
    // The set holds grid columns, so each field goes through Column first. The discount belongs
    // here as well, since a text such as "10+5" is not one number.
    for (int l : {int(kCounterCode), int(kCounterDescription), int(kCounterUnit), int(kCounterDiscount),
                  int(kCounterCategory0), int(kCounterCategory1), int(kCounterCategory2), int(kCounterCategory3)})
        texts.insert(Column(l));
    const int last = CountCounterRows();
    // When the edit is not carried out, nothing has to be normalized or recomputed.
    if (!QuickEditJvGridColumn(JvSg, code, last, texts))
        return;
    // Units in upper case and categories as "n-name", as when typed.
    if (letter == kCounterUnit || (letter >= kCounterCategory0 && letter <= kCounterCategory3))
        for (int row = 1; row <= last; ++row)
            CommitCounterCell(column, row);
    bool numericError = false;
    for (int row = 1; row <= last; ++row)
        RefreshCounterRowAmount(JvSg, columns, row, numericError);
    ReportNumericError(numericError, QString());
    RefreshCounterForm();
}

void TFormVenDet::PasteClipboardClick(bool append)
{
    // Must be found before the paste, while the last used row is still the old one: with rows 1 to
    // 4 filled, the new ones start at 5. The search begins at column 1 because column 0 carries
    // row numbers even on blank rows. Without append the masking below starts from row 1.
    const int firstNew = append ? LastUsedStringGridRow(JvSg, 1, JvSg->columnCount() - 1) + 1 : 1;
    PasteClipboardIntoStringGrid(JvSg, append, 1, kRetailColumnCount);
    for (int row = 1; row < JvSg->rowCount(); ++row)
        if (GridCellText(JvSg, row, 0).isEmpty())
            SetGridCellText(JvSg, row, 0, QString::number(row));
    const int last = CountCounterRows();
    // The grid holds hidden costs masked: pasted ones are masked like typed ones.
    if (!CounterSale.CanSeeCosts)
        for (int row = std::max(firstNew, 1); row <= last; ++row)
            SetGridCellText(JvSg, row, Column(kCounterCost),
                            MaskCounterCost(GridCellText(JvSg, row, Column(kCounterCost)), true));
    GrowCounterGridFor(JvSg, last);
    // The remembered cell and the alerted code refer to the contents before the paste; -1 is no
    // cell of the grid.
    rememberedColumn = -1;
    rememberedRow = -1;
    alertedCode.clear();
    RefreshCounterForm();
}

void TFormVenDet::CalculatorClick()
{
    const int row = JvSg->currentRow();
    const int column = JvSg->currentColumn();
    // Leaves out the caption row, the row numbers and the columns beyond the retail ones.
    if (row < 1 || column < 1 || column > kRetailColumnCount)
        return;
    const QString text = GridCellText(JvSg, row, column);
    // The columns left of the quantity hold text, so the calculator starts empty there: "Vite" and
    // a result of 12 become "Vite 12". From the quantity on it starts from the cell's value, and
    // the result replaces it and is committed as if typed.
    if (column < Column(kCounterQuantity)) {
        // Beside a code or a description the result is added to the text.
        const QString result = ShowCalculator(QString(), true).trimmed();
        if (result.isEmpty())
            return;
        SetGridCellText(JvSg, row, column, text.trimmed().isEmpty() ? result : text + u' ' + result);
    } else {
        const QString result = ShowCalculator(text, true);
        if (result == text)
            return;
        SetGridCellText(JvSg, row, column, result.trimmed());
        CommitCounterCell(column, row);
    }
    // Taken after the commit, which may have rewritten the cell, so the remembered text is the one
    // now in the grid.
    rememberedColumn = column;
    rememberedRow = row;
    rememberedText = GridCellText(JvSg, row, column);
    RefreshCounterForm();
}

// --- Bill of materials and price table ------------------------------------------------------------------

void TFormVenDet::DistintaBaseClick(const RowBomEditor& editor)
{
    const int row = JvSg->currentRow();
    if (row < 1)
        return;
    const QString code = GridCellText(JvSg, row, Column(kCounterCode)).trimmed();
    ELEM* article = code.isEmpty() ? nullptr : FindArticle(code, 1);
    if (!article)
        return;
    bool numericError = false;
    // An empty cell reads as 0 and is passed on as kNoRowBom. The editor gets the number by
    // reference and gives back the one the row should carry.
    int number = ParseCheckedCodeNumber(GridCellText(JvSg, row, kCounterBomColumn), numericError);
    if (number == 0)
        number = kNoRowBom;
    // A caller may supply its own editor; without one the standard dialog is used. Both report
    // through the result whether anything was saved, and a false leaves the row untouched.
    const bool saved = editor ? editor(ArticlesArchive.get(), article, number)
                              : EditDocumentRowBom(ArticlesArchive.get(), article, number);
    if (!saved)
        return;
    // Saved, but with no bill of materials: the link is cleared, while the row's cost and price
    // stay as they were.
    if (number == 0 || number >= kNoRowBom) {
        SetGridCellText(JvSg, row, kCounterBomColumn, QString());
        RefreshCounterForm();
        return;
    }
    // Stored in the checked form that ParseCheckedCodeNumber reads back the next time the row is
    // opened.
    SetGridCellText(JvSg, row, kCounterBomColumn, MakeCheckedCodeFromNumber(number));
    const QString cost = BomEditorTotalCostText;
    if (BomRowCostPreference)
        SetGridCellText(JvSg, row, Column(kCounterCost), MaskCounterCost(cost, !CounterSale.CanSeeCosts));
    if (BomRowPricePreference) {
        // Computed from the editor's text and not from the cost cell, which may hold a mask. A
        // cost of 8.00 with a markup of 25 gives 8.00 x 1.25 = 10.00. If either is zero or
        // missing, the row keeps its price.
        const double costValue = ParseNumberOrZero(cost, PurchaseCostFormatCode);
        const double markup = ParseNumberOrZero(CounterArticleField(article, FieldRole::ArticleMarkup),
                                                PercentMinusFormatCode);
        if (IsNonZero(costValue) && IsNonZero(markup)) {
            SetGridCellText(JvSg, row, Column(kCounterPrice),
                            FormatNumber(SalesPriceFormatCode, true, costValue * (1 + markup / 100)));
            RefreshCounterRowAmount(JvSg, columns, row, numericError);
        }
    }
    RefreshCounterForm();
}

void TFormVenDet::PriceTableClick()
{
    bool found = false;
    OpenArticlePriceTable(LastPriceTableNumber, QString(), 0, 0, 0, 0, found);
    RefreshCounterForm();
}

// --- Category lists -------------------------------------------------------------------------------------

void TFormVenDet::CategoryCaptionClick(int kind)
{
    // The rebuild compares versions itself, so closing the editor without changes costs nothing.
    ShowCategoryEditor(kind);
    RebuildCounterCategories();
}

void TFormVenDet::RebuildCounterCategories()
{
    // The version seen last is kept in the window; an equal one means captions and combos are
    // still current.
    const int version = GetCategoryTablesVersion();
    if (version == seenCategoryVersion)
        return;
    seenCategoryVersion = version;
    WriteCounterHeaders();
    // Each caption and menu item goes with its combo, filled as at the opening; the texts shown stay.
    const auto rebuild = [](QLabel* label, QComboBox* combo, QAction* item, int kind, bool hide) {
        // Refilling the list and putting the text back would otherwise fire the combo's change
        // signals, as though the user had picked another category. The block lasts until the end
        // of the lambda.
        const QSignalBlocker block(combo);
        // Read before the refill, which replaces the entries; the text is put back even if its
        // entry is gone from the table.
        const QString shown = combo->currentText();
        const bool visible = FillComboWithCategoryEntries(combo, kind, 1, hide, false);
        combo->setEditText(shown);
        label->setText(kindCaption(kind));
        label->setVisible(visible);
        if (item)
            item->setVisible(visible);
    };
    // The menu items are one array for both groups: 0..3 go with the analysis combos, 4..6 with
    // the category combos below, whose kinds are simply 0, 1 and 2.
    for (int i = 0; i < 4; ++i)
        rebuild(analysisLabels[size_t(i)], analysisCombos[size_t(i)], categoryMenuItems[size_t(i)],
                kArticleCategoryKinds[size_t(i)], true);
    for (int i = 0; i < 3; ++i)
        rebuild(categoryLabels[size_t(i)], categoryCombos[size_t(i)], categoryMenuItems[size_t(4 + i)], i, false);
    RefreshCounterForm();
}

}  // namespace zel
