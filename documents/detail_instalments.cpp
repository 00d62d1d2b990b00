// The Scadenze page (instalments of the document total) and the VAT roundings of the Vari page.

#include "documents/detail_totals.h"

#include "accounting/payment_terms.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/detail_form.h"
#include "documents/document_records.h"
#include "documents/vat_code_lookup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>

namespace zel {

namespace {

// Fills and reads the instalments grid and the VAT rounding grid, and turns instalments into
// pipe-separated text and back. That text is a count followed by date and amount pairs:
// ReadDueDateTable loads it into the grid and FormatInstalmentsText writes it from there.
// ComputeInstalments fills the grid from the payment code, while BuildInstalmentsText makes the
// same split straight into text. In the instalments grid row 0 is kept for headings, and columns 0
// to 3 hold number, weekday, date and amount. The roundings are kept in CurrentDocumentHeader,
// with the grid as their editor.
TFormMfat3& F()
{
    return DetailFormInstance();
}

QTableWidget* grid()
{
    return F().JvSg_scad;
}

QString totalsText(double x, bool blankIfZero)
{
    return FormatNumber(DocumentTotalsFormatCode, blankIfZero, x).trimmed();
}

void colourInstalmentsGrid()
{
    QTableWidget* g = grid();
    for (int row = 1; row < g->rowCount(); ++row) {
        for (int column = 0; column < g->columnCount(); ++column) {
            QTableWidgetItem* item = g->item(row, column);
            // Cells without an item have nothing to colour and are skipped, since dereferencing
            // the null would crash.
            if (!item)
                continue;
            item->setForeground(ColourFromWindowsValue(GetInstalmentsGridFontColor(column)));
            item->setBackground(ColourFromWindowsValue(GetInstalmentsGridCellColor(column, row)));
        }
    }
}

// The weekday is derived from the date text in column 2, so call this after that date is written.
void setWeekday(int row)
{
    SetGridCellText(grid(), row, 1, WeekdayShortNameOfText(GridCellText(grid(), row, 2)));
}

}  // namespace

// --- Instalments ------------------------------------------------------------------------------------------

void ReadDueDateTable(const QString& text)
{
    QTableWidget* g = grid();
    QString rest = text;
    const QString first = TakePipeField(rest).trimmed();
    bool failed = false;
    int n = 0;
    // A negative count becomes 0. A parsing failure is only remembered here and reported once the
    // grid is filled.
    if (!first.isEmpty())
        n = std::max(0, ParseIntegerFlag(first, failed));
    // One extra row because row 0 is not an instalment: 40 instalments need at least 41 rows.
    g->setRowCount(std::max(n + 1, kInstalmentGridRows));
    // Blanking the rows first keeps a shorter table from showing leftovers of a longer one.
    for (int row = 1; row < g->rowCount(); ++row) {
        SetGridCellText(g, row, 0, FormatInteger(row).trimmed());
        for (int column = 1; column <= 3; ++column)
            SetGridCellText(g, row, column, QString());
    }
    for (int row = 1; row <= n; ++row) {
        // Date before amount: TakePipeField consumes the text, so the order of the calls is the
        // order of the format.
        SetGridCellText(g, row, 2, TakePipeField(rest));
        SetGridCellText(g, row, 3, TakePipeField(rest));
    }
    for (int row = 1; row <= n; ++row)
        setWeekday(row);
    colourInstalmentsGrid();
    g->setCurrentCell(1, 2);
    ReportNumericError(failed, QStringLiteral("nella lettura della tabella scadenze"));
}

QString FormatInstalmentsText()
{
    QTableWidget* g = grid();
    QString pairs;
    int n = 0;
    for (int row = 1; row < g->rowCount(); ++row) {
        const QString date = GridCellText(g, row, 2);
        // A row without a date is dropped even if it has an amount, so rows 1 and 3 are written as
        // two consecutive instalments.
        if (IsBlank(date))
            continue;
        ++n;
        pairs += AppendPipeField(date) + AppendPipeField(GridCellText(g, row, 3));
    }
    // No instalments give an empty text rather than a zero count; ReadDueDateTable takes an empty
    // text as 0 instalments.
    if (n == 0)
        return {};
    return AppendPipeField(QString::number(n)) + pairs;
}

// Builds the text without touching the grid. If a total of 100 comes back as 3 instalments of
// 33.33, the first two keep 33.33 and the third gets 100 - 2 * 33.33 = 33.34, so the sum still
// matches the total.
QString BuildInstalmentsText(int day, int month, int year, int code, double total)
{
    if (code == 400)
        return {};
    int n = 0;
    QString instalmentText, dates;
    ComputeInstalmentDates(day, month, year, code, total, n, instalmentText, false, dates);
    const double instalment = ParseNumberOrZero(instalmentText, DocumentTotalsFormatCode);
    QString rest = dates.trimmed();
    QString pairs;
    int count = 0;
    // The loop ends when the dates run out; n only tells which instalment is the last.
    for (int r = 1;; ++r) {
        const QString date = TakeFieldBefore(rest, QStringLiteral(" ")).trimmed();
        if (date.isEmpty())
            break;
        ++count;
        // The last instalment takes the rounding remainder, as the grid's computation gives it.
        const QString value = r < n ? instalmentText.trimmed() : totalsText(total - (r - 1) * instalment, false);
        pairs += AppendPipeField(date) + AppendPipeField(value);
    }
    if (count == 0)
        return {};
    return AppendPipeField(QString::number(count)) + pairs;
}

// Returns false when the grid was left as it was, true when it was rewritten. With setDates false
// the dates already in the grid stay and only weekdays and amounts are renewed.
bool ComputeInstalments(bool setDates, bool force)
{
    TFormMfat3& f = F();
    // Instalments edited by hand or locked by the check box are kept unless force is set.
    if (!force && (DetailFormState.InstalmentsManual || f.CheckBox_BloccaScad->isChecked()))
        return false;
    const int code = ParseIntegerOrZero(f.Edit1->text().trimmed());
    if (code == 400)
        return false;
    // isHidden() tests only whether the box itself was hidden, so the option still counts while
    // its page is not on display; isVisible() would be false then.
    const bool firstVat = !f.CheckBox_IvaPrimaRata->isHidden() && f.CheckBox_IvaPrimaRata->isChecked();
    const double vat = DetailTotals.Vat;
    // VAT due with the first instalment is left out of the split and added back to row 1. With a
    // base of 1220, VAT of 220 and two instalments, 1000 is split into 500 and 500, and the rows
    // show 720 and 500.
    const double amount = DetailTotals.InstalmentBase - (firstVat ? vat : 0);
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    int n = 0;
    QString instalmentText, dates;
    ComputeInstalmentDates(h.DGG, h.DMM, h.DAA, code, amount, n, instalmentText, false, dates);
    const double instalment = ParseNumberOrZero(instalmentText, DocumentTotalsFormatCode);

    QTableWidget* g = grid();
    if (g->rowCount() < kInstalmentGridRows)
        g->setRowCount(kInstalmentGridRows);
    QString rest = dates.trimmed();
    for (int r = 1; r < g->rowCount(); ++r) {
        SetGridCellText(g, r, 0, FormatInteger(r).trimmed());
        const QString date = TakeFieldBefore(rest, QStringLiteral(" ")).trimmed();
        // Rows past the last computed date are blanked, and the loop goes on so that the remaining
        // ones are numbered and cleared too.
        if (date.isEmpty()) {
            for (int column = 1; column <= 3; ++column)
                SetGridCellText(g, r, column, QString());
            continue;
        }
        if (setDates)
            SetGridCellText(g, r, 2, date);
        setWeekday(r);
        QString value;
        // Tested before the last-row case, so a single instalment also receives its VAT.
        if (r == 1 && firstVat)
            value = totalsText(instalment + vat, false);
        else if (r < n)
            value = instalmentText.trimmed();
        else
            value = totalsText(amount - (r - 1) * instalment, false);
        SetGridCellText(g, r, 3, value);
    }
    colourInstalmentsGrid();
    return true;
}

void UpdateFirstInstalmentVatOption()
{
    TFormMfat3& f = F();
    const QString code = f.Edit1->text().trimmed();
    const QChar last = code.isEmpty() ? QChar() : code.back();
    // The option is offered only when the payment code ends in a digit from 2 to 9 and split
    // payment is off: 102 shows it, 101 and 60 do not.
    f.CheckBox_IvaPrimaRata->setVisible(!code.isEmpty() && !CurrentDocumentHeader.REC.SplitPaymentOk
                                        && last.isDigit() && last > u'1');
}

void SetInstalmentsGridWidths()
{
    QTableWidget* g = grid();
    // The width helpers share running state: Begin must come first, and the remainder is asked for
    // after the fixed shares are taken.
    BeginGridColumnWidths(g->viewport()->width());
    const int number = TakeGridColumnWidth(0.15);
    const int weekday = TakeGridColumnWidth(0.15);
    const int date = TakeGridColumnWidth(0.33);
    g->setColumnWidth(0, number);
    g->setColumnWidth(1, weekday);
    g->setColumnWidth(2, date);
    g->setColumnWidth(3, std::max(1, GetRemainingGridColumnWidth()));
}

int GetInstalmentsGridFontColor(int column)
{
    // Windows colour values hold blue in the high byte, so this is dark blue and 0x000080 below is
    // dark red.
    if (column == 2)
        return 0x800000;
    if (column == 3)
        return 0x000080;
    return 0;
}

int GetInstalmentsGridCellColor(int /*column*/, int row)
{
    return row % 2 == 1 ? 0xFFFFFF : DetailFormState.AlternateRowColour;
}

// --- VAT roundings ----------------------------------------------------------------------------------------

void ShowVatRoundingGrid()
{
    TFormMfat3& f = F();
    QTableWidget* g = f.JvSg_Arrot;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Without the blocker, filling the cells would emit the grid's change signals as if the user
    // had typed.
    const QSignalBlocker quiet(g);
    SetGridCellText(g, 0, 0, QStringLiteral("IVA %"));
    SetGridCellText(g, 1, 0, QStringLiteral("Imponibile"));
    SetGridCellText(g, 2, 0, QStringLiteral("Arrotond."));
    for (std::size_t i = 0; i < 4; ++i) {
        const int column = int(i) + 1;
        // A column gets its VAT label if it has a code or a taxable amount, so a code of 0 with an
        // amount is still labelled.
        const bool used = h.ALQ_IVA[i] != 0 || IsNonZero(h.TOTALI_IMP[i]);
        SetGridCellText(g, 0, column, used ? GetVatCodeLabel(h.ALQ_IVA[i]) : QString());
        SetGridCellText(g, 1, column, totalsText(h.TOTALI_IMP[i], true));
        SetGridCellText(g, 2, column, FormatNumber(30, true, double(h.ArrotVentIva[i])).trimmed());
    }
    const QSignalBlocker quietEdit(f.Edit_ArrtoTot);
    f.Edit_ArrtoTot->setText(totalsText(double(h.ArrotTotDoc), true));
}

void ReadVatRoundingGrid()
{
    TFormMfat3& f = F();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    bool failed = false;
    // Grid columns are one ahead of the array index because column 0 holds the captions. Format
    // code 30 must match the one used by ShowVatRoundingGrid.
    for (std::size_t i = 0; i < 4; ++i)
        h.ArrotVentIva[i] = float(ParseNumberFlag(GridCellText(f.JvSg_Arrot, 2, int(i) + 1), 30, failed));
    h.ArrotTotDoc = float(ParseNumberFlag(f.Edit_ArrtoTot->text(), DocumentTotalsFormatCode, failed));
    ReportNumericError(failed, QStringLiteral("Arrotondamenti"));
}

// The order matters: the typed values must be in the header before the form is refreshed, and the
// redraw then shows them as stored and formatted.
void ApplyVatRoundings()
{
    ReadVatRoundingGrid();
    RefreshDetailForm(true);
    ShowVatRoundingGrid();
}

}  // namespace zel
