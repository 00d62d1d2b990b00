/*
 * Prints the monthly sheet of a TFormpScheda, as a table or as text, and separately a receipt for
 * some of its rows. PrintSheet refreshes the totals labels, then runs the table or the text path
 * until the user stops switching between them; both paths read the totals from those labels
 * instead of adding up again. PrintSheetReceipt measures the page in characters and collects the
 * input, and BuildReceiptCopies turns that into plain lines without touching form or printer.
 */
#include "accounting/sheet_printing.h"

#include "accounting/monthly_sheet_editor.h"
#include "archive/system_parameters.h"
#include "core/dialog_parts.h"
#include "core/grid_helpers.h"
#include "core/long_description_form.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_line_printer.h"
#include "core/text_preview.h"
#include "core/text_utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>

namespace zel {

namespace {

constexpr int kSheetPrintColumns = kSheetProgressiveColumn;  // the text print leaves the progressive column out
// The highest column index a receipt takes, not a count: a grid of 20 columns gives 16 and one of
// 10 gives 10.
constexpr int kMaxReceiptColumn = 15;
// Upper limit for the measuring line in PrintSheetReceipt, so its loop ends even if the measured
// width never reaches the page width.
constexpr int kMaxReceiptLine = 240;
const QString kTotalsRule = QStringLiteral("_______________");

// Rows are income, expenses and balance; columns are the month, the earlier months and the total.
// The labels must be current, which PrintSheet ensures by calling ShowSheetTotals first.
QString TotalText(const TFormpScheda& form, int row, int column)
{
    return form.LabelTotals[std::size_t(row)][std::size_t(column)]->text();
}

QStringList TotalsHeadings()
{
    return {QStringLiteral("del mese"), QStringLiteral("mesi precedenti"), QStringLiteral("totale")};
}

// Note slot 2 of the table print: the totals of the panel.
void WriteSheetTotalsNote(const TFormpScheda& form)
{
    ClearScratchNoteLines();
    AddScratchNoteLine(QStringLiteral("Totali: Entrate - Uscite = Saldo"));
    AddScratchNoteLine(QStringLiteral(" "));
    // Joins three label texts of one column, for instance "100 - 40 = 60"; nothing is calculated
    // here.
    const auto line = [&form](int column) {
        return TotalText(form, 0, column) + QStringLiteral(" - ") + TotalText(form, 1, column) + QStringLiteral(" = ")
               + TotalText(form, 2, column);
    };
    // A single sheet has no split into months, so its totals stand in column 0 alone.
    if (ActiveAccountSingleSheet) {
        AddScratchNoteLine(line(0));
    } else {
        const QStringList headings = TotalsHeadings();
        for (int column = 0; column < 3; ++column)
            AddScratchNoteLine(headings[column] + QStringLiteral(": ") + line(column));
    }
    SaveScratchNoteFile(QStringLiteral("2"));
}

// Prints from a copy in the preview grid, with row 0 as heading and, unlike the text print, with
// the progressive column included.
void RunSheetTablePrint(TFormpScheda& form, int lastRow)
{
    WriteSheetTotalsNote(form);
    CopyGridToPreviewGrid(form.StringGrid1);
    GridPrintRequest request;
    request.grid = PreviewGrid();
    request.firstRow = 0;
    request.lastRow = lastRow;
    request.firstColumn = 0;
    request.lastColumn = kSheetColumnCount - 1;
    request.title = form.windowTitle() + QStringLiteral(" - ") + CompanyHeaderLines[0];
    request.settingsName = QStringLiteral("DsScheda");
    request.mask = QString(kSheetColumnCount, u'S');
    request.leftAligned.set(kSheetDateColumn).set(kSheetCodeColumn).set(kSheetAnnotationColumn);
    // The totals note is written in either case; this flag decides whether the print asks for it.
    request.extraNote = PrintSheetTotals();
    request.companyHeaderNote = false;
    OutputServices().ShowGridPrintDialog(request);
}

// The totals table of the text print, in fields of 24 % of the line each.
QStringList SheetTotalsTextLines(const TFormpScheda& form)
{
    // Integer division rounds down: 80 characters give fields of 19, so the label and three values
    // take 76 and still fit on the line.
    const int field = ComputePreviewCharsPerLine() * 24 / 100;
    const auto label = [field](const QString& text) { return PadRightBlanksCut(text, field); };
    const auto value = [field](const QString& text) { return PadLeftBlanksCut(text, field); };
    QStringList lines = {QStringLiteral(" "), QStringLiteral("Totali: ")};
    const QStringList names = {QStringLiteral("Entrate"), QStringLiteral("Uscite")};
    if (ActiveAccountSingleSheet) {
        lines << label(names[0]) + value(TotalText(form, 0, 0));
        lines << label(names[1]) + value(TotalText(form, 1, 0));
        lines << label(QString()) + value(kTotalsRule);
        lines << label(QStringLiteral("Saldo")) + value(TotalText(form, 2, 0));
        return lines;
    }
    QString heading = label(QString());
    for (const QString& h : TotalsHeadings())
        heading += value(h);
    lines << heading;
    for (int row = 0; row < 2; ++row) {
        QString line = label(names[row]);
        for (int column = 0; column < 3; ++column)
            line += value(TotalText(form, row, column));
        lines << line;
    }
    lines << label(QString()) + value(kTotalsRule) + value(kTotalsRule) + value(kTotalsRule);
    QString balance = label(QStringLiteral("Saldo"));
    for (int column = 0; column < 3; ++column)
        balance += value(TotalText(form, 2, column));
    lines << balance;
    return lines;
}

// Builds the preview and shows it, again and again until the dialog returns true. Each pass starts
// from an empty preview and works out the totals fields afresh, so nothing of the previous pass
// remains.
void RunSheetTextPrint(TFormpScheda& form, int lastRow)
{
    QString mask = QString(kSheetColumnCount, u'S');
    GridLeftAlignedColumns left;
    left.set(kSheetDateColumn).set(kSheetCodeColumn).set(kSheetAnnotationColumn);
    do {
        ClearTextPreview();
        AddTextPreviewLine(form.windowTitle());
        AddTextPreviewLine(QString());
        AddTextPreviewLine(QString());
        GridTextLayout layout;
        FillGridTextPreview(layout, TextGridFromTable(form.StringGrid1), 0, kSheetPrintColumns - 1, mask, left, 0,
                            lastRow, 0);
        for (const QString& line : layout.lines)
            AddTextPreviewLine(line);
        if (PrintSheetTotals())
            for (const QString& line : SheetTotalsTextLines(form))
                AddTextPreviewLine(line);
    } while (!ShowTextPreviewDialog(form.StringGrid1, 0, kSheetPrintColumns - 1, true, mask));
}

// Pads or cuts each cell to its width and adds one blank as separator. The first three columns are
// left aligned and the rest right aligned; with width 5, "ab" becomes "ab", three blanks and the
// separator. A row with too few cells gets blanks, so later columns stay in place.
QString ReceiptRowText(const QStringList& cells, const std::vector<int>& widths)
{
    QString line;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const QString cell = int(column) < cells.size() ? cells[int(column)] : QString();
        line += (column <= 2 ? PadRightBlanksCut(cell, widths[column]) : PadLeftBlanksCut(cell, widths[column]))
                + QStringLiteral(" ");
    }
    return line;
}

}  // namespace

// A print path can change PreviewInTextMode while it runs, which means the user asked for the
// other kind; the loop then starts again in that mode. The last mode used becomes the stored
// preference and is shown in CheckTabular.
void PrintSheet(TFormpScheda& form)
{
    const int lastRow = form.LastUsedRow();
    form.ShowSheetTotals(lastRow);
    PreviewInTextMode = !TabularSheetPrint();
    bool mode = false;
    do {
        mode = PreviewInTextMode;
        if (mode)
            RunSheetTextPrint(form, lastRow);
        else
            RunSheetTablePrint(form, lastRow);
    } while (mode != PreviewInTextMode);
    TabularSheetPrint() = !PreviewInTextMode;
    form.CheckTabular->setChecked(TabularSheetPrint());
    // The note files serve this print alone and are removed so that a later one does not pick them
    // up.
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("1")));
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("2")));
}

// Takes the longest cell of each column, at least 3, and scales the widths to lineWidth. Lengths
// 10, 5 and 1 count as 10, 5 and 3, and on a line of 90 become 50, 25 and 15. Headings are not
// passed in, so a long one may be cut. Rounding can shift the sum slightly: three equal columns on
// 80 give 27 each, 81 together.
std::vector<int> ReceiptColumnWidths(const std::vector<QStringList>& rows, int columns, int lineWidth)
{
    std::vector<int> widths(std::size_t(std::max(columns, 0)), 3);
    for (const QStringList& row : rows)
        for (int column = 0; column < columns && column < row.size(); ++column)
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], int(row[column].size()));
    int sum = 0;
    for (int width : widths)
        sum += width;
    // The sum is 0 only when there are no columns, and the check keeps that case from dividing by
    // zero.
    if (sum > 0)
        for (int& width : widths)
            width = int(std::lround(double(width) * lineWidth / sum));
    return widths;
}

// Composes one receipt and repeats it, at least once. Blank sender lines are dropped, and the
// caption, heading, rows and notes follow in that order.
std::vector<QStringList> BuildReceiptCopies(const SheetReceiptInput& input, int lineWidth)
{
    const int columns = int(input.heading.size());
    const std::vector<int> widths = ReceiptColumnWidths(input.rows, columns, lineWidth);
    const QString rule(lineWidth + 1, u'_');
    QStringList copy;
    for (int i = 0; i < input.blankLines; ++i)
        copy << QString();
    for (const QString& line : input.senderLines)
        if (!IsBlank(line))
            copy << line;
    copy << QStringLiteral(" ") << input.caption << QStringLiteral(" ");
    copy << ReceiptRowText(input.heading, widths) << rule;
    for (const QStringList& row : input.rows)
        copy << ReceiptRowText(row, widths);
    copy << rule << QStringLiteral(" ");
    copy << input.notes;
    std::vector<QStringList> copies(std::size_t(std::max(input.copies, 1)), copy);
    // Every copy but the last is filled up to minimumLines, so the next one starts lower on the
    // paper. With two copies of 20 lines and a minimum of 30, the first gets 10 blank lines and
    // the second none.
    for (std::size_t i = 0; i + 1 < copies.size(); ++i)
        while (copies[i].size() < input.minimumLines)
            copies[i] << QStringLiteral(" ");
    return copies;
}

// One printer for the whole run, so the settings made in the print dialog are still there for the
// next receipt. It is created at the first call, when the application object that QPrinter needs
// exists.
QPrinter& SheetReceiptPrinter()
{
    static QPrinter printer;
    return printer;
}

void PrintSheetReceipt(TFormpScheda& form)
{
    QPrinter& printer = SheetReceiptPrinter();
    QPrintDialog dialog(&printer, &form);
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    form.StorePreferences();
    // Setting and spin box are corrected together, so the form shows the number that is really
    // printed.
    if (ReceiptCopies() < 1) {
        ReceiptCopies() = 1;
        form.SpinReceiptCopies->setValue(1);
    }
    // Created after the dialog has closed, so the wait cursor covers just the printing.
    const WaitCursor wait;
    QFont font = form.StringGrid1->font();
    // Columns are lined up with blanks, which needs a fixed-pitch font; the style hint asks for a
    // similar one where this family is missing.
    font.setFamily(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(PrintFontSize > 0 ? PrintFontSize : 9);
    TextLinePrinter lines(printer, font);
    // Finds how many characters fit by lengthening a line of underscores to 95 % of the page
    // width. lineWidth is one less, and BuildReceiptCopies adds that one back for its rule: a
    // measured 96 gives a lineWidth of 95 and a rule of 96.
    QString underscores = QStringLiteral("___");
    while (lines.Width(underscores) < 0.95 * lines.PageWidth() && underscores.size() < kMaxReceiptLine)
        underscores += u'_';
    const int lineWidth = int(underscores.size()) - 1;

    SheetReceiptInput input;
    input.blankLines = ReceiptBlankLines();
    if (ReceiptPrintSender())
        input.senderLines = QStringList(CompanyHeaderLines.begin(), CompanyHeaderLines.end());
    input.caption = GetPrintDatePrefix() + QStringLiteral(" - ") + form.windowTitle();
    const int columns = std::min(form.StringGrid1->columnCount() - 1, kMaxReceiptColumn) + 1;
    const auto rowCells = [&form, columns](int row) {
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells << GridCellText(form.StringGrid1, row, column);
        return cells;
    };
    input.heading = rowCells(0);
    // Row 0 is the heading, so the rows start at 1 even when the cursor is on it or there is no
    // current row. In a grid with just a heading, last is 0 and no row is taken.
    const int first = std::max(1, form.StringGrid1->currentRow());
    const int last = std::min(first + form.SpinReceiptRows->value(), form.StringGrid1->rowCount() - 1);
    for (int row = first; row <= last; ++row)
        input.rows.push_back(rowCells(row));
    input.notes = form.MemoReceiptNote->toPlainText().split(u'\n');
    // Splitting an empty text still gives one empty string, which would add a line to the receipt.
    if (form.MemoReceiptNote->toPlainText().isEmpty())
        input.notes.clear();
    input.copies = ReceiptCopies();
    input.minimumLines = ReceiptMinimumLines();

    // When the printer cannot be started, nothing is composed or printed.
    if (lines.Begin()) {
        for (const QStringList& copy : BuildReceiptCopies(input, lineWidth))
            for (const QString& line : copy)
                lines.Line(line);
        lines.End();
    }
}

}  // namespace zel
