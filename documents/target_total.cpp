/*
 * Changes row prices or discounts until the document total reaches an amount given by the user.
 * AssignDocumentTotal gets the amount from TFormLegTot, spreads the difference over the rows or
 * puts it into one, and retries on single rows while a rest remains. Rows change through their
 * amount cell: RecomputeRowFromAmount turns a wanted amount into a price or a discount, as the
 * global amount edit mode says, and the totals are then computed again from the grid. targetState
 * carries the target and the remaining difference between these steps, so
 * PushTotalDifferenceIntoRow needs both set beforehand.
 */
#include "documents/target_total.h"

#include "core/calculator.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// These identify columns but are not grid positions; cell and setCell pass them through
// DetailColumnPosition, so do not use them as column indexes directly.
enum Letter { kDescription = 2, kQuantity = 3, kDiscount = 4, kPrice = 5, kAmount = 6 };

struct TargetTotalState {
    bool allRowsChosen = false;  // "tutte le righe", remembered for the run
    double target = 0;
    // Target minus current total, so it is positive while rows still have to grow. Writing a cell
    // does not update it; recomputeDifference does.
    double difference = 0;
};
TargetTotalState targetState;
const StateResetRegistration resetTargetTotal([] { targetState = TargetTotalState(); });

// The tolerance absorbs floating-point noise, while a single cent (0.01) still counts as a
// difference.
bool isZero(double difference)
{
    return std::fabs(difference) <= 9e-7;
}

QTableWidget* grid()
{
    return DetailFormInstance().JvSg;
}

QString cell(int row, int letter)
{
    return GridCellText(grid(), row, DetailColumnPosition(letter));
}

void setCell(int row, int letter, const QString& text)
{
    SetGridCellText(grid(), row, DetailColumnPosition(letter), text);
}

// The order matters: the totals build on what was just read from the grid, and the difference on
// the new total.
void recomputeDifference()
{
    ReadGridAndRoundings();
    RecomputeDocumentTotals();
    targetState.difference = targetState.target - CurrentDocumentHeader.REC.TOT_FATTURA;
}

QPushButton* button(const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFormLegTot::TFormLegTot()
{
    setObjectName(QStringLiteral("FormLegTot"));
    setWindowTitle(QStringLiteral("Leggi"));
    auto* layout = new QVBoxLayout(this);
    auto* amount = new QHBoxLayout;
    Label1 = new QLabel;
    Edit1 = new QLineEdit;
    Edit1->setAlignment(Qt::AlignRight);
    Button_calc = button(QStringLiteral("..."));
    Button_calc->setToolTip(QStringLiteral("Visualizza la calcolatrice"));
    amount->addWidget(Label1);
    amount->addWidget(Edit1, 1);
    amount->addWidget(Button_calc);
    layout->addLayout(amount);

    auto* choices = new QHBoxLayout;
    RadioGroup1 = new QGroupBox(QStringLiteral(" Modifica solo ... "));
    auto* group1 = new QVBoxLayout(RadioGroup1);
    RadioGroup1Items = {new QRadioButton(QStringLiteral("la riga attuale")),
                        new QRadioButton(QStringLiteral("tutte le righe"))};
    for (QRadioButton* r : RadioGroup1Items)
        group1->addWidget(r);
    // Radio buttons exclude each other among children of one parent, so two group boxes keep the
    // choice of rows independent of the choice between price and discount.
    RadioGroup2 = new QGroupBox(QStringLiteral(" Modifica ... "));
    auto* group2 = new QVBoxLayout(RadioGroup2);
    RadioGroup2Items = {new QRadioButton(QStringLiteral("il prezzo")), new QRadioButton(QStringLiteral("lo sconto"))};
    for (QRadioButton* r : RadioGroup2Items)
        group2->addWidget(r);
    choices->addWidget(RadioGroup1);
    choices->addWidget(RadioGroup2);
    layout->addLayout(choices);

    Label3 = new QLabel(QStringLiteral("E' attivo l'arrotondamento di un centesimo sull'imposta"));
    layout->addWidget(Label3);

    auto* quick = new QGridLayout;
    Label2 = new QLabel(QStringLiteral("Togli:"));
    JvXPButton1 = button(QStringLiteral("decimali  ,00"));
    JvXPButton2 = button(QStringLiteral("Unità  0,00"));
    JvXPButton4 = button(QStringLiteral("Decine 00,00"));
    Label4 = new QLabel(QStringLiteral("Arrotonda:"));
    JvXPButton6 = button(QStringLiteral("decimali  ,00"));
    JvXPButton5 = button(QStringLiteral("Unità  0,00"));
    JvXPButton7 = button(QStringLiteral("Decine 00,00"));
    JvXPButton3 = button(QStringLiteral("Ripristina"));
    quick->addWidget(Label2, 0, 0);
    quick->addWidget(JvXPButton1, 0, 1);
    quick->addWidget(JvXPButton2, 0, 2);
    quick->addWidget(JvXPButton4, 0, 3);
    quick->addWidget(Label4, 1, 0);
    quick->addWidget(JvXPButton6, 1, 1);
    quick->addWidget(JvXPButton5, 1, 2);
    quick->addWidget(JvXPButton7, 1, 3);
    quick->addWidget(JvXPButton3, 2, 3);
    layout->addLayout(quick);

    auto* buttons = new QHBoxLayout;
    Button_OK = new QPushButton(QStringLiteral("OK"));
    Button_OK->setDefault(true);
    Button_Annulla = button(QStringLiteral("Annulla"));
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Annulla);
    layout->addLayout(buttons);

    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
    connect(JvXPButton2, &QPushButton::clicked, this, [this] { JvXPButton2Click(); });
    connect(JvXPButton4, &QPushButton::clicked, this, [this] { JvXPButton4Click(); });
    connect(JvXPButton6, &QPushButton::clicked, this, [this] { JvXPButton6Click(); });
    connect(JvXPButton5, &QPushButton::clicked, this, [this] { JvXPButton5Click(); });
    connect(JvXPButton7, &QPushButton::clicked, this, [this] { JvXPButton7Click(); });
    connect(JvXPButton3, &QPushButton::clicked, this, [this] { JvXPButton3Click(); });
    connect(Button_calc, &QPushButton::clicked, this, [this] { Button_calcClick(); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1Exit(); });
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Annulla, &QPushButton::clicked, this, &QDialog::reject);
    ApplyWindowColours(this, nullptr);
}

void TFormLegTot::JvXPButton1Click()
{
    // The quick buttons write to the field but leave WorkingTotal alone, so each click starts from
    // the same amount and clicks do not add up. Here 1234.56 is cut to 1234.
    Edit1->setText(FormatNumber(1, false, std::trunc(WorkingTotal)));
}

void TFormLegTot::JvXPButton2Click()
{
    // With 1234.56 the formatter receives 1234 - 4.9 = 1229.1; the button for tens hands it 1234 -
    // 49.9 = 1184.1.
    Edit1->setText(FormatNumber(2, false, std::trunc(WorkingTotal) - 4.9));
}

void TFormLegTot::JvXPButton4Click()
{
    Edit1->setText(FormatNumber(3, false, std::trunc(WorkingTotal) - 49.9));
}

void TFormLegTot::JvXPButton6Click()
{
    Edit1->setText(FormatNumber(1, false, WorkingTotal));
}

void TFormLegTot::JvXPButton5Click()
{
    Edit1->setText(FormatNumber(2, false, WorkingTotal));
}

void TFormLegTot::JvXPButton7Click()
{
    Edit1->setText(FormatNumber(3, false, WorkingTotal));
}

void TFormLegTot::JvXPButton3Click()
{
    // This also drops a value taken from the calculator, so the quick buttons start from the
    // opening amount again.
    WorkingTotal = InitialTotal;
    Edit1->setText(FormatNumber(DocumentTotalsFormatCode, false, WorkingTotal));
}

void TFormLegTot::Button_calcClick()
{
    const QString result = ShowCalculator(Edit1->text(), true);
    double value = 0;
    // A result that does not parse leaves the field and WorkingTotal as they were; a valid one
    // becomes the new base for the quick buttons.
    if (ParseNumber(result, value, DocumentTotalsFormatCode)) {
        Edit1->setText(FormatNumber(DocumentTotalsFormatCode, true, value));
        WorkingTotal = value;
    }
}

void TFormLegTot::Edit1Exit()
{
    Edit1->setText(ReformatNumberText(Edit1->text(), DocumentTotalsFormatCode, true));
}

bool ShowTargetTotalDialog(const QString& caption, const QString& amountLabel, double& amount, bool oneCentOnVat,
                           bool manyRows, bool cursorRowMayChange, bool& changePrices, bool& cursorRowOnly)
{
    return ShowTargetTotalDialogForMode(caption, amountLabel, amount, oneCentOnVat, manyRows, cursorRowMayChange,
                                        GetAmountEditMode(), changePrices, cursorRowOnly);
}

// The three reference parameters are written only after OK; on cancel the caller's values stand.
bool ShowTargetTotalDialogForMode(const QString& caption, const QString& amountLabel, double& amount,
                                  bool oneCentOnVat, bool manyRows, bool cursorRowMayChange, int amountEditMode,
                                  bool& changePrices, bool& cursorRowOnly)
{
    TFormLegTot form;
    form.InitialTotal = amount;
    form.WorkingTotal = amount;
    form.setWindowTitle(caption);
    form.Label1->setText(amountLabel);
    form.RadioGroup1->setVisible(manyRows);
    form.RadioGroup1->setEnabled(cursorRowMayChange);
    const bool allRows = cursorRowMayChange ? targetState.allRowsChosen : true;
    form.RadioGroup1Items[allRows ? 1 : 0]->setChecked(true);
    form.RadioGroup2Items[amountEditMode == 1 ? 1 : 0]->setChecked(true);
    form.Edit1->setText(FormatNumber(DocumentTotalsFormatCode, false, amount));
    form.Label3->setVisible(oneCentOnVat);
    form.Edit1->setFocus();
    const bool confirmed = ShowFormModal(form) == QDialog::Accepted;
    // isHidden tells whether the group itself was hidden. isVisible would be false in any case,
    // since the dialog has closed by now.
    const bool groupShown = !form.RadioGroup1->isHidden();
    // The choice is remembered on cancel too, but only if the user was able to make it, so a
    // forced preselection does not replace an earlier choice.
    if (groupShown && form.RadioGroup1->isEnabled())
        targetState.allRowsChosen = form.RadioGroup1Items[1]->isChecked();
    if (!confirmed)
        return false;
    amount = ParseNumberOrWarn(form.Edit1->text(), DocumentTotalsFormatCode);
    // With a single row the group is hidden, and the answer is simply whether the cursor row can
    // change. With several, that row must be changeable and its button checked.
    cursorRowOnly = groupShown ? cursorRowMayChange && form.RadioGroup1Items[0]->isChecked() : cursorRowMayChange;
    changePrices = form.RadioGroup2Items[0]->isChecked();
    return true;
}

// Tells whether a new amount can be reached in this row at all. The spreading and the single-row
// passes skip rows that fail, since no price or discount would move their amount.
bool RowAcceptsTotalChange(int row)
{
    if (row < 1 || IsBlank(cell(row, kQuantity)))
        return false;
    // A row of no quantity has an amount of 0 whatever its price.
    bool failed = false;
    if (IsZero(DetailCellNumber(row, kQuantity, QuantityFormatCode, failed)))
        return false;
    const QString discount = cell(row, kDiscount);
    if (!IsBlank(discount) && ParseNumberOrZero(discount, PercentPlusFormatCode) >= 100)
        return false;
    return !IsFreeGoodsRow(cell(row, kDescription));
}

// Works back from the amount cell to the discount (mode 1) or the price (mode 2) and then has the
// row's amount computed again, so rounding can make the final amount differ from the wanted one.
// With typed set, the price may take more decimals and the user is told when the amount cannot be
// met.
void RecomputeRowFromAmount(int row, bool typed)
{
    if (IsFreeGoodsRow(cell(row, kDescription))) {
        setCell(row, kAmount, QString());
        return;
    }
    bool failed = false;
    const double amount = ParseNumberFlag(cell(row, kAmount), DocumentTotalsFormatCode, failed);
    const double quantity = DetailCellNumber(row, kQuantity, QuantityFormatCode, failed);
    const int priceCode = GetPriceFormatCode();
    const int amountCode = GetAmountFormatCode();
    QString notice;
    switch (GetAmountEditMode()) {
    case 1: {
        const double divisor = quantity * DetailCellNumber(row, kPrice, priceCode, failed);
        // No discount gives an amount from nothing: the row's discount stays as it was.
        if (IsZero(divisor)) {
            if (IsNonZero(amount))
                notice = QStringLiteral("Con quantità o prezzo a zero l'importo non dà uno sconto: lo sconto resta "
                                        "com'era");
            break;
        }
        const double ratio = amount / divisor;
        // Quantity 2 at price 50 makes 100: an amount of 90 gives the ratio 0.9 and a discount of
        // 10, while 110 gives -10.
        setCell(row, kDiscount, ratio == 0 ? QString() : FormatNumber(PercentPlusFormatCode, false, (1 - ratio) * 100));
        break;
    }
    case 2: {
        const double divisor = quantity * DetailRowDiscountFactor(row);
        // With no quantity (or a discount of 100%) every price gives 0: the price stays as it was.
        if (IsZero(divisor)) {
            if (IsNonZero(amount))
                notice = QStringLiteral("Con quantità zero (o sconto del 100%) l'importo non dà un prezzo: il prezzo "
                                        "resta com'era");
            break;
        }
        // Quantity 2 with a discount of 10% has the divisor 1.8, so an amount of 90 gives a price
        // of 50.
        const double exact = amount / divisor;
        // During spreading the price keeps its usual format; later passes pick up the rest that
        // this rounding leaves.
        if (!typed) {
            setCell(row, kPrice, FormatNumber(priceCode, false, exact));
            break;
        }
        // A typed amount stays: the price takes the fewest decimals (up to six) that give it back.
        const QString wanted = FormatNumber(amountCode, true, amount);
        bool found = false;
        double price = exact;
        // Formatted texts are compared, so the match is at the amount's own precision. With
        // two-decimal amounts, quantity 3, no discount and amount 10, the prices 3, 3.3 and 3.33
        // give 9.00, 9.90 and 9.99; 3.333 gives 9.999, written as 10.00, and the search stops at
        // three decimals.
        for (int decimals = 0; decimals <= kMostPriceDecimals && !found; ++decimals) {
            const double scale = std::pow(10.0, decimals);
            const double candidate = std::round(exact * scale) / scale;
            if (FormatNumber(amountCode, true, quantity * candidate * DetailRowDiscountFactor(row)) == wanted) {
                price = candidate;
                found = true;
            }
        }
        if (!found) {
            const double scale = std::pow(10.0, kMostPriceDecimals);
            price = std::round(exact * scale) / scale;
        }
        SetDetailNumberCell(row, kPrice, priceCode, price, false);
        if (!found)
            notice = QStringLiteral("Nessun prezzo di %1 decimali dà l'importo %2 con la quantità %3: l'importo "
                                    "diventa %4")
                         .arg(kMostPriceDecimals)
                         .arg(wanted.trimmed(), FormatNumber(QuantityFormatCode, false, quantity).trimmed(),
                              FormatNumber(amountCode, false, quantity * price * DetailRowDiscountFactor(row))
                                  .trimmed());
        break;
    }
    default: break;
    }
    RecomputeRowAmount(row);
    ReportNumericError(failed, QString());
    // For an amount that was not typed the notice is dropped; spreading calls this row by row and
    // could otherwise open one warning after another.
    if (typed && !notice.isEmpty())
        ShowWarning(notice);
}

void PushTotalDifferenceIntoRow(int row, int tries)
{
    if (!RowAcceptsTotalChange(row))
        return;
    for (int n = 0; n < tries && !isZero(targetState.difference); ++n) {
        const double amount = ParseNumberOrZero(cell(row, kAmount), DocumentTotalsFormatCode);
        setCell(row, kAmount, FormatNumber(DocumentTotalsFormatCode, false, amount + targetState.difference));
        RecomputeRowFromAmount(row);
        recomputeDifference();
    }
}

// Runs in stages, each entered only while a difference remains: a proportional spread, one chosen
// row, randomly drawn rows and finally the extra cent. The target may still be missed when
// rounding of prices or discounts does not allow it.
void AssignDocumentTotal()
{
    TFormMfat3& f = DetailFormInstance();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;

    // 1-2.
    RecomputeAllRowAmounts();
    const int rows = CountDetailGridRows();
    if (rows < 1)
        return;
    // Cleared before the totals are read, so the starting total does not include the extra cent,
    // which comes back only as the last resort.
    DetailGridState.OneCentApplied = false;
    ReadGridAndRoundings();
    RecomputeDocumentTotals();
    double target = h.TOT_FATTURA;

    // 3.
    const int cursorRow = std::max(1, f.JvSg->currentRow());
    bool changePrices = true;
    bool cursorRowOnly = false;
    if (!ShowTargetTotalDialog(QStringLiteral("Assegna Totale Documento"), QStringLiteral("Totale Documento"), target,
                               f.CheckBox_Cent->isChecked(), rows > 1, RowAcceptsTotalChange(cursorRow), changePrices,
                               cursorRowOnly))
        return;

    // 4.
    targetState.target = target;
    targetState.difference = target - h.TOT_FATTURA;
    if (isZero(targetState.difference))
        return;
    // A row that refuses every change (free goods, a 100 % discount, no quantity) keeps its amount:
    // when no row can move, the total cannot either, and the user is told instead of left guessing.
    bool anyRowMoves = cursorRowOnly && RowAcceptsTotalChange(cursorRow);
    for (int row = 1; row <= rows && !cursorRowOnly && !anyRowMoves; ++row)
        anyRowMoves = RowAcceptsTotalChange(row);
    if (!anyRowMoves) {
        ShowWarning(QStringLiteral("Nessuna riga può cambiare il suo importo (omaggio, sconto del 100% o senza "
                                   "quantità): il totale resta %1")
                        .arg(FormatNumber(DocumentTotalsFormatCode, true, h.TOT_FATTURA)));
        return;
    }

    // 5.
    const int savedMode = GetAmountEditMode();
    // The returns above happen before the edit mode or this box is touched. From here on the
    // function runs to its end, where both are restored; a new early return would have to restore
    // them too.
    const bool savedPrintTotal = f.CheckBox_CalTot->isChecked();
    f.CheckBox_CalTot->setChecked(true);
    SetAmountEditMode(changePrices ? 2 : 1);
    // Set only now, so a cancelled dialog or an unchanged total does not mark the document as
    // modified.
    SetDocumentModified(true);

    // 6.
    int startRow = cursorRow;
    if (!cursorRowOnly) {
        const int priceCode = GetPriceFormatCode();
        startRow = 1;
        double highest = 0;
        for (int row = 1; row <= rows; ++row) {
            if (!RowAcceptsTotalChange(row))
                continue;
            const double price = ParseNumberOrZero(cell(row, kPrice), priceCode);
            // The strict comparison lets the first of equal prices win, and with no price above 0
            // row 1 stays. The chosen row takes the rest that the spread leaves.
            if (price > highest) {
                highest = price;
                startRow = row;
            }
        }
        const double total = h.TOT_FATTURA;
        for (int row = 1; row <= rows; ++row) {
            if (!RowAcceptsTotalChange(row))
                continue;
            const double amount = ParseNumberOrZero(cell(row, kAmount), priceCode);
            // A total of 200 and a target of 190 give a difference of -10: a row of 50 has the
            // share 0.25 and goes to 47.50. With a total of 0 no shares exist, and the whole
            // difference is left to the single row.
            const double share = total == 0 ? 0 : amount / total;
            setCell(row, kAmount, FormatNumber(DocumentTotalsFormatCode, false, amount + share * targetState.difference));
            RecomputeRowFromAmount(row);
        }
        // Done once after the loop, because each share must be taken from the original difference;
        // measuring between rows would shrink it for the later ones.
        recomputeDifference();
    }

    // 7.
    PushTotalDifferenceIntoRow(startRow, 9);
    int lastRow = startRow;

    // 8. The draw is clamped to 1..rows, so the last used row is never drawn.
    if (!cursorRowOnly && !isZero(targetState.difference) && rows > 1) {
        // Two rows give 3 draws, 8 rows give 8 and 40 rows give 15, which bounds the
        // recomputations on long documents.
        const int draws = std::clamp(rows, 3, 15);
        for (int n = 0; n < draws && !isZero(targetState.difference); ++n) {
            const int row = std::clamp(int(QRandomGenerator::global()->bounded(rows)), 1, rows);
            PushTotalDifferenceIntoRow(row, 3);
            lastRow = row;
        }
    }

    // 9.
    if (f.CheckBox_Cent->isChecked() && !isZero(targetState.difference)) {
        // Raised before the push, so that the totals computed inside it are worked out with the
        // flag on. It stays on only if the difference then closes.
        DetailGridState.OneCentApplied = true;
        PushTotalDifferenceIntoRow(lastRow, 3);
        if (!isZero(targetState.difference))
            DetailGridState.OneCentApplied = false;
    }

    // 10.
    SetAmountEditMode(savedMode);
    f.CheckBox_CalTot->setChecked(savedPrintTotal);
    RefreshDetailForm(true);
}

}  // namespace zel
