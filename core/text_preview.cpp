/*
 * Turns table grids into fixed-width text or a graphic print, and shows rich text in an editor and
 * in a paged preview. A grid is copied to a TextGrid, GridTextLayout measures its columns and
 * renders lines, and these go into one shared editor form; leaving it through the parameters
 * button can build the text again. GridPreviewLoop switches between text and graphic print until
 * the mode stays unchanged. Settings, editor, layout, spare grid and last help page are shared
 * state with a common reset. ClearTextPreview runs before lines are added, since it clamps the
 * settings and sets the font.
 */
#include "core/text_preview.h"

#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/form_holder.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Kept in one struct so that the reset can put the defaults back with a single assignment.
struct TextPrintSettings {
    int TextPrintSheetWidth = 210;
    int TextPrintSheetHeight = 297;
    bool PrinterLandscape = false;
    int TextPrintLineSpacing = 1;
    int TextPrintWrapLines = 0;
    bool TextPrintCutWords = false;
    bool TextPrintRowSeparator = false;
    bool TextPrintColumnSeparator = true;
    bool TextPrintStackedColumns = false;
    QString PreviewModeFlags;
    bool PreviewInTextMode = false;
    bool FormHelpDisplayOn = true;
    QString CurrentFormHelpFile;
};

TextPrintSettings textPrintSettings;

}  // namespace

// The settings are reached through these references. The reset assigns into the same struct and
// does not replace it, so the references stay bound to live values; a new setting needs both a
// member and a reference.
int& TextPrintSheetWidth = textPrintSettings.TextPrintSheetWidth;
int& TextPrintSheetHeight = textPrintSettings.TextPrintSheetHeight;
bool& PrinterLandscape = textPrintSettings.PrinterLandscape;
int& TextPrintLineSpacing = textPrintSettings.TextPrintLineSpacing;
int& TextPrintWrapLines = textPrintSettings.TextPrintWrapLines;
bool& TextPrintCutWords = textPrintSettings.TextPrintCutWords;
bool& TextPrintRowSeparator = textPrintSettings.TextPrintRowSeparator;
bool& TextPrintColumnSeparator = textPrintSettings.TextPrintColumnSeparator;
bool& TextPrintStackedColumns = textPrintSettings.TextPrintStackedColumns;
QString& PreviewModeFlags = textPrintSettings.PreviewModeFlags;
bool& PreviewInTextMode = textPrintSettings.PreviewInTextMode;
bool& FormHelpDisplayOn = textPrintSettings.FormHelpDisplayOn;
QString& CurrentFormHelpFile = textPrintSettings.CurrentFormHelpFile;

namespace {

FormHolder<TFormAnteprimaSt>& editorInstance()
{
    static FormHolder<TFormAnteprimaSt> form;
    return form;
}

FormHolder<QTableWidget>& previewGridInstance()
{
    static FormHolder<QTableWidget> grid;
    return grid;
}

int& lastHelpPage()
{
    static int page = -1;
    return page;
}

// The layout of the last grid rendered into the editor (its label).
GridTextLayout& editorLayout()
{
    static GridTextLayout layout;
    return layout;
}

// A new static value has to be added here too, or it would survive the reset.
StateResetRegistration resetTextPreview([] {
    textPrintSettings = TextPrintSettings();
    lastHelpPage() = -1;
    editorLayout() = GridTextLayout();
    editorInstance().Reset();
    previewGridInstance().Reset();
});

const QString kUnnamed = QStringLiteral("SenzaNome");
const QString kAllColumnsMask = QStringLiteral("SSSSSSSSS");

int CharsPerLine(int sheetWidth)
{
    if (GridPrintFontSize == 0)
        return 0;
    // Example: 210 * 0.91 = 191.1 and 9 * 0.21 = 1.89 give 101.1, rounded to 101, less 1 makes 100
    // characters. A width of 297 gives 143 less 1, so 142.
    return static_cast<int>(std::lround((sheetWidth * 0.91) / (GridPrintFontSize * 0.21))) - 1;
}

bool IsBlankOrSeparators(const QString& line, const QString& separator)
{
    // An empty line passes too, and a bar is skipped whatever the current separator is.
    for (QChar c : line)
        if (c != u' ' && QString(c) != separator && c != u'|')
            return false;
    return true;
}

QString WithRtfExtension(const QString& name)
{
    // "f" becomes "f.rtf", while a name that already has a suffix, such as "f.txt", is left as it
    // is.
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".rtf") : name;
}

}  // namespace

// --- Settings ---------------------------------------------------------------------------------------

void ClampTextPrintSettings()
{
    if (TextPrintSheetWidth <= 30)
        TextPrintSheetWidth = 210;
    if (TextPrintSheetHeight <= 30)
        TextPrintSheetHeight = 297;
    // This also keeps CharsPerLine, which divides by the font size, from getting a zero.
    if (GridPrintFontSize < 4)
        GridPrintFontSize = 9;
    // No lower limit is needed: a spacing below 1 just adds no blank lines when the rows are
    // rendered.
    if (TextPrintLineSpacing > 300)
        TextPrintLineSpacing = 1;
}

int ComputePreviewCharsPerLine()
{
    // Landscape swaps the sides: with the default sheet and font size 9 the line goes from 100 to
    // 142 characters.
    return CharsPerLine(PrinterLandscape ? TextPrintSheetHeight : TextPrintSheetWidth);
}

void ReadPrinterOrientation()
{
    QPrinter printer;
    PrinterLandscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
}

// --- Layout -----------------------------------------------------------------------------------------

QString TextGrid::cell(int column, int row) const
{
    // Out of range gives an empty text, so the layout can read short rows, or rows beyond the
    // grid, without checks of its own.
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return {};
    const QStringList& r = rows[static_cast<size_t>(row)];
    return column >= 0 && column < r.size() ? r.at(column) : QString();
}

// Copies the texts, so the layout does not depend on the widget. A cell without an item becomes an
// empty text; without a grid the result has no rows.
TextGrid TextGridFromTable(const QTableWidget* grid)
{
    TextGrid result;
    if (!grid)
        return result;
    result.columnCount = grid->columnCount();
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            row.append(item ? item->text() : QString());
        }
        result.rows.push_back(row);
    }
    return result;
}

// Sets the natural width of the columns in the chosen range: the longest text between fromRow and
// toRow, at least 1. The sum and count cover the selected columns alone, although the others in
// the range are measured as well. Widths and shrink marks start afresh, so it may be run a second
// time over fewer rows.
void GridTextLayout::Measure(const TextGrid& grid, int fromRow, int toRow, int& sum, int& count)
{
    for (int c = firstColumn; c <= lastColumn; ++c) {
        widths[static_cast<size_t>(c)] = 1;
        shrinkable[static_cast<size_t>(c)] = true;
    }
    for (int r = fromRow; r <= toRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            widths[static_cast<size_t>(c)] =
                std::max(widths[static_cast<size_t>(c)], static_cast<int>(grid.cell(c, r).size()));
    sum = 0;
    count = 0;
    for (int c = firstColumn; c <= lastColumn; ++c)
        if (selected[static_cast<size_t>(c)]) {
            sum += widths[static_cast<size_t>(c)];
            ++count;
        }
}

int GridTextLayout::PickWidestShrinkableColumn() const
{
    int best = -1;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const auto i = static_cast<size_t>(c);
        // The strict comparison gives a tie to the leftmost column. The result stays -1 when no
        // selected column may be shrunk any more.
        if (selected[i] && shrinkable[i] && (best < 0 || widths[i] > widths[static_cast<size_t>(best)]))
            best = c;
    }
    return best;
}

// Chooses the column range, measures it and fits it into the characters of one line. What does not
// fit is stacked over several lines, or the columns are shrunk and RenderGridTextRows wraps or
// cuts the cells. That method works from the widths, lineWidth and flags set here, so this one has
// to run first.
void GridTextLayout::ComputeGridTextColumnWidths(const TextGrid& grid, int firstCol, int lastCol,
                                                 const QString& mask, int lastRow, int firstRow)
{
    separator = TextPrintColumnSeparator ? QStringLiteral("|") : QStringLiteral(" ");
    // A line in progress starts as one blank; AppendCellToPendingLine takes exactly that as the
    // sign that the line is still empty.
    pending = QStringLiteral(" ");
    available = ComputePreviewCharsPerLine();
    firstAvailable = available;

    // The last column the mask selects, counting down; then the first one it selects.
    lastColumn = std::min(lastCol, kMaxColumn);
    while (lastColumn > 0 && !IsMaskFlagSet(mask, lastColumn))
        --lastColumn;
    firstColumn = std::max(firstCol, 0);
    while (firstColumn <= lastColumn && !IsMaskFlagSet(mask, firstColumn))
        ++firstColumn;
    if (lastColumn < firstColumn)
        firstColumn = std::min(lastCol, kMaxColumn);
    selected.fill(false);
    for (int c = firstColumn; c <= lastColumn; ++c)
        selected[static_cast<size_t>(c)] = IsMaskFlagSet(mask, c);
    if (lastRow < 0)
        lastRow = grid.lastRow();

    int sum = 0;
    int count = 0;
    Measure(grid, firstRow, lastRow, sum, count);
    // Long titles must not widen their columns when the data does not fit anyway.
    if (sum > available && firstRow == 0 && !TextPrintStackedColumns)
        Measure(grid, 1, lastRow, sum, count);
    // Each selected column is followed by one separator, so three columns leave 97 of 100
    // characters for text.
    available -= count;

    // Widths 10, 20 and 30 with three separators show as 63 out of the 100 available.
    widthLabel = QStringLiteral("Larghezza stampa car. ") + FormatTwoDigits(count + sum) + QStringLiteral(" / ") +
                 FormatTwoDigits(firstAvailable);
    fits = sum <= available;
    // Stacking goes before wrapping. If neither is set, the shrunken columns cut their texts.
    wrapping = !fits && !TextPrintStackedColumns && TextPrintWrapLines > 0;
    stacked = !fits && TextPrintStackedColumns;
    if (!fits) {
        widthLabel += (wrapping || stacked) ? QStringLiteral(" (Dati divisi su più righe)")
                                            : QStringLiteral(" (Attenzione st. troppo larga)");
        widthLabelColour = Qt::red;
    } else {
        widthLabelColour = Qt::blue;
    }

    if (stacked) {
        lineWidth = available;
        return;
    }
    // Takes the excess from the widest columns first. Widths 80, 30 and 10 in 97 characters are 23
    // too many: 80 gives them all and becomes 57. A column that was cut is left out until the
    // others had their turn, then they are released together. The step limit ends the loop when
    // nothing more can be taken, since half of width 1 is 0.
    for (int step = 0; step < 100 && sum > available; ++step) {
        const int c = PickWidestShrinkableColumn();
        if (c < 0) {
            for (int k = firstColumn; k <= lastColumn; ++k)
                shrinkable[static_cast<size_t>(k)] = true;
            continue;
        }
        const auto i = static_cast<size_t>(c);
        const int cut = std::min(widths[i] / 2, sum - available);
        widths[i] -= cut;
        shrinkable[i] = false;
        sum -= cut;
    }
    // What the steps could not take off is spread over the selected columns in proportion to their
    // widths.
    if (sum > available && sum > 0)
        for (int c = firstColumn; c <= lastColumn; ++c)
            if (selected[static_cast<size_t>(c)])
                widths[static_cast<size_t>(c)] = static_cast<int>(
                    std::lround(static_cast<double>(widths[static_cast<size_t>(c)]) * available / sum));
    // The 1 is for the opening separator, then each selected column adds its closing one: widths
    // 57, 30 and 10 give 1 + 58 + 31 + 11 = 101. Underlines take this length, so they end where
    // the rows do.
    lineWidth = 1;
    for (int c = firstColumn; c <= lastColumn; ++c)
        if (selected[static_cast<size_t>(c)])
            lineWidth += widths[static_cast<size_t>(c)] + 1;
    available = lineWidth;
}

void GridTextLayout::AppendCellToPendingLine(QString& line, const QString& text) const
{
    // A padded cell brings its own closing separator, and at the start of a line this makes an
    // opening one go before it. An underline has no separator in it and starts right after the
    // blank.
    if (line == QStringLiteral(" ") && text.contains(separator))
        line += separator;
    line += text;
}

// Ends the line in progress with the given text and starts a new one. An empty text therefore just
// closes what is pending, or adds a line of one blank if nothing is.
void GridTextLayout::AddTextPreviewLine(const QString& text)
{
    AppendCellToPendingLine(pending, text);
    lines.append(pending);
    pending = QStringLiteral(" ");
}

void GridTextLayout::AddTextPreviewUnderline()
{
    AddTextPreviewLine(QString(std::max(lineWidth, 0), u'_'));
}

void GridTextLayout::AddTextPreviewDashLine()
{
    AddTextPreviewLine(QString(std::max(lineWidth, 0), u'-'));
}

// Fits the text to the column width and closes it with the separator. Columns are right-aligned
// unless the set names them; from column 256 on the set is not asked.
QString GridTextLayout::PadCellText(const QString& text, int column, int extra,
                                    const GridLeftAlignedColumns& leftAligned) const
{
    const int width = widths[static_cast<size_t>(column)] + extra;
    const bool left = column >= 0 && column < 256 && leftAligned.test(static_cast<size_t>(column));
    return (left ? PadRightBlanksCut(text, width) : PadLeftBlanksCut(text, width)) + separator;
}

// Writes the rows into lines. headerEnd says where the ruled part ends: 0 and -3 extend it to the
// last row; a positive number names the row after which an underline is drawn and the separator
// turns into a blank; other negative numbers match no row, so neither happens.
void GridTextLayout::RenderGridTextRows(const TextGrid& grid, const GridLeftAlignedColumns& leftAligned,
                                        int headerEnd, int lastRow)
{
    if (lastRow < 0)
        lastRow = grid.lastRow();
    const int headerEndRow = (headerEnd == 0 || headerEnd == -3) ? lastRow : headerEnd;
    const int wrapLines = std::clamp(TextPrintWrapLines, 0, 10);
    // Index 0 is not used, since the first line of a row goes to pending; 1 to 10 match the limit
    // of wrapLines.
    std::array<QString, 11> continuation;

    for (int r = 0; r <= lastRow; ++r) {
        for (QString& line : continuation)
            line = QStringLiteral(" ");
        // Row 0 gets a line above it and, unless headerEnd is -3, one below it before row 1, which
        // sets it off from the rest.
        if (r == 0 || (r == 1 && headerEnd != -3)) {
            AddTextPreviewUnderline();
        } else {
            // Spacing 1 adds nothing, spacing 3 adds two blank lines before the row.
            for (int k = 1; k < TextPrintLineSpacing; ++k)
                AddTextPreviewLine(QString());
            if (TextPrintRowSeparator && (r <= headerEndRow || headerEnd < 0))
                AddTextPreviewDashLine();
        }

        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (!selected[static_cast<size_t>(c)])
                continue;
            const int width = widths[static_cast<size_t>(c)];
            if (stacked) {
                // The 6 is the 5 extra characters given to a stacked cell plus its separator. A
                // cell wider than the line does not leave an empty line before it, because a line
                // with nothing in it is not closed.
                if (pending != QStringLiteral(" ") && pending.size() + width + 6 > lineWidth)
                    AddTextPreviewLine(QString());
                AppendCellToPendingLine(pending, PadCellText(grid.cell(c, r), c, 5, leftAligned));
                continue;
            }
            QString text = grid.cell(c, r);
            if (!wrapping) {
                AppendCellToPendingLine(pending, PadCellText(text, c, 0, leftAligned));
                continue;
            }
            QString part;
            // Piece 0 goes to the line in progress, the others to the continuation lines. Columns
            // whose text has run out are padded too, so the ones to their right stay aligned. With
            // 2 wrap lines a row shows up to three pieces, and text beyond them is dropped.
            for (int k = 0; k <= wrapLines; ++k) {
                if (TextPrintCutWords) {
                    // Cuts at the width even inside a word: "Rossi Mario" at width 7 gives "Rossi
                    // M" and "ario".
                    part = text.left(width);
                    text = text.mid(width);
                } else {
                    TakeWrappedLine(text, width, part);
                }
                QString& line = k == 0 ? pending : continuation[static_cast<size_t>(k)];
                AppendCellToPendingLine(line, PadCellText(part, c, 0, leftAligned));
            }
        }
        AddTextPreviewLine(QString());
        // Stops at the first continuation line without text. The lines are appended directly, as
        // they already begin with their own blank.
        for (int k = 1; k <= wrapLines && wrapping; ++k) {
            if (IsBlankOrSeparators(continuation[static_cast<size_t>(k)], separator))
                break;
            lines.append(continuation[static_cast<size_t>(k)]);
        }
        if (r == headerEndRow) {
            AddTextPreviewUnderline();
            // Rows after the header end are written without bars; a blank takes the same one
            // character, so the columns stay in place.
            separator = QStringLiteral(" ");
        }
    }
}

void FillGridTextPreview(GridTextLayout& layout, const TextGrid& grid, int firstColumn, int lastColumn,
                         QString mask, const GridLeftAlignedColumns& leftAligned, int headerEnd, int lastRow,
                         int firstRow)
{
    if (IsBlank(mask))
        mask = kAllColumnsMask;
    // With nothing selected the layout gets no lines and no label, and RunGridTextPreview then
    // leaves the form's label empty.
    if (!mask.contains(u'S'))
        return;
    layout.ComputeGridTextColumnWidths(grid, firstColumn, lastColumn, mask, lastRow, firstRow);
    layout.RenderGridTextRows(grid, leftAligned, headerEnd, lastRow);
}

// --- Grid printing ----------------------------------------------------------------------------------

QString PreviewSlotSettingsName(int slot)
{
    return QStringLiteral("Ds_") + FormatTwoDigits(slot) + GetCompanySettingsFileSuffix();
}

void SelectPreviewSlot(int slot)
{
    // Slots count from 1. With flags "SNS" slot 2 opens as text; a slot beyond the string opens as
    // graphic print.
    PreviewInTextMode = slot >= 1 && slot <= PreviewModeFlags.size() && PreviewModeFlags.at(slot - 1) == u'N';
}

void StorePreviewModeInMask(int slot)
{
    if (slot < 1)
        return;
    // Fills the slots before it: flags "S" and text mode in slot 3 give "SSN".
    while (PreviewModeFlags.size() < slot)
        PreviewModeFlags += u'S';
    PreviewModeFlags[slot - 1] = PreviewInTextMode ? u'N' : u'S';
}

namespace {

void RunGridGraphicPrint(QTableWidget* grid, int slot, int firstColumn, const QString& title, QString& mask,
                         const GridLeftAlignedColumns& leftAligned, int lastRow, int firstRow, int lastColumn,
                         bool extraNote, bool companyHeaderNote)
{
    if (!companyHeaderNote)
        BuildCompanyHeaderNote(0);
    GridPrintRequest request;
    request.grid = grid;
    request.firstRow = firstRow;
    request.lastRow = lastRow;
    request.firstColumn = firstColumn;
    request.lastColumn = lastColumn;
    request.title = title;
    request.settingsName = PreviewSlotSettingsName(slot);
    request.mask = mask;
    request.leftAligned = leftAligned;
    request.companyHeaderNote = companyHeaderNote;
    request.extraNote = extraNote;
    OutputServices().ShowGridPrintDialog(request);
    mask = request.mask;
}

void AddNoteFileLines(const QString& slot)
{
    TextFile file;
    if (!file.OpenRead(GetNoteTempFileName(slot))) {
        TakeIOResult();
        return;
    }
    while (!file.AtEnd())
        AddTextPreviewLine(file.ReadLine());
    file.Close();
    TakeIOResult();
}

// Builds the whole text again on each round, because new parameters can change the widths, the
// mask and the font. It returns when ShowTextPreviewDialog reports that nothing is to be redone.
void RunGridTextPreview(QTableWidget* grid, int firstColumn, const QString& title, QString& mask,
                        const GridLeftAlignedColumns& leftAligned, int headerEnd, int lastRow, int firstRow,
                        int lastColumn, bool extraNote, bool companyHeaderNote)
{
    do {
        // Lives in the loop's body and ends with it, before the condition shows the dialog, so the
        // user does not work under the wait cursor.
        const WaitCursor wait;
        // Has to come before the layout: it clamps the font and sheet sizes the widths are
        // computed from.
        ClearTextPreview();
        AddTextPreviewLine(title);
        AddTextPreviewLine(QString());
        if (companyHeaderNote)
            AddNoteFileLines(QStringLiteral("1"));
        GridTextLayout& layout = editorLayout();
        layout = GridTextLayout();
        FillGridTextPreview(layout, TextGridFromTable(grid), firstColumn, lastColumn, mask, leftAligned,
                            headerEnd, lastRow, firstRow);
        TFormAnteprimaSt* form = TextPreviewForm();
        for (const QString& line : layout.lines)
            form->AddLine(line);
        if (!layout.widthLabel.isEmpty()) {
            form->Label1->setText(layout.widthLabel);
            QPalette palette = form->Label1->palette();
            palette.setColor(QPalette::WindowText, layout.widthLabelColour);
            form->Label1->setPalette(palette);
        }
        if (extraNote)
            AddNoteFileLines(QStringLiteral("2"));
    } while (!ShowTextPreviewDialog(grid, firstColumn, lastColumn, true, mask));
}

}  // namespace

// Shows the grid in the mode kept for the slot and starts over in the other mode when
// PreviewInTextMode was switched meanwhile. mask goes by reference through the rounds, so a column
// choice made in one mode holds in the other.
void GridPreviewLoop(QTableWidget* grid, int slot, int firstColumn, const QString& title, QString& mask,
                     const GridLeftAlignedColumns& leftAligned, int headerEnd, int lastRow, int firstRow,
                     int lastColumn, bool extraNote, bool companyHeaderNote)
{
    SelectPreviewSlot(slot);
    bool mode = false;
    do {
        mode = PreviewInTextMode;
        if (!mode)
            RunGridGraphicPrint(grid, slot, firstColumn, title, mask, leftAligned, lastRow, firstRow, lastColumn,
                                extraNote, companyHeaderNote);
        else
            RunGridTextPreview(grid, firstColumn, title, mask, leftAligned, headerEnd, lastRow, firstRow,
                               lastColumn, extraNote, companyHeaderNote);
    } while (mode != PreviewInTextMode);
    StorePreviewModeInMask(slot);
    // Deleted after the loop, since a further round may read the notes again.
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("1")));
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("2")));
}

void PreviewGridForPrint(QTableWidget* grid, int slot, int firstColumn, const QString& noteText,
                         const QString& title, QString& mask, const GridLeftAlignedColumns& leftAligned,
                         int headerEnd, int lastRow, int firstRow, int lastColumn)
{
    ClearScratchNoteLines();
    if (!noteText.isEmpty())
        for (const QString& line : noteText.split(u'\n'))
            AddScratchNoteLine(QString(line).remove(u'\r'));
    // Note file 2 is the one RunGridTextPreview adds under the grid when extraNote is set.
    SaveScratchNoteFile(QStringLiteral("2"));
    // mask is the caller's own, so a blank one is filled in for the caller as well.
    if (IsBlank(mask))
        mask = kAllColumnsMask;
    GridPreviewLoop(grid, slot, firstColumn, title, mask, leftAligned, headerEnd, lastRow, firstRow, lastColumn,
                    IsNotBlank(noteText), false);
}

// --- The editor ---------------------------------------------------------------------------------------

TFormAnteprimaSt::TFormAnteprimaSt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAnteprimaSt"));
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setAcceptRichText(true);
    FontStampa = new QLabel(QStringLiteral("FontStampa"), this);
    // Hidden: it serves as the holder of the base font that ClearTextPreview reads.
    FontStampa->setVisible(false);
    FontStampa->setFont(QFont(QStringLiteral("Courier New")));
    Label1 = new QLabel(this);
    BitBtn3x = new QPushButton(QStringLiteral("Parametri"), this);
    BitBtn4x = new QPushButton(QStringLiteral("Salva"), this);
    PrintButton = new QPushButton(QStringLiteral("Stampa"), this);
    JvXPButton1 = new QPushButton(QStringLiteral("Vis. Pag."), this);
    EmailButton = new QPushButton(QStringLiteral("E-mail"), this);
    CloseButton = new QPushButton(QStringLiteral("Esci"), this);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Label1)})
        buttons->addWidget(w, 1);
    for (QPushButton* b : {BitBtn3x, BitBtn4x, PrintButton, JvXPButton1, EmailButton, CloseButton})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(RichEdit1, 1);
    connect(BitBtn3x, &QPushButton::clicked, this, &TFormAnteprimaSt::BitBtn3xClick);
    connect(BitBtn4x, &QPushButton::clicked, this, &TFormAnteprimaSt::BitBtn4xClick);
    connect(PrintButton, &QPushButton::clicked, this, &TFormAnteprimaSt::Print1Click);
    connect(JvXPButton1, &QPushButton::clicked, this, &TFormAnteprimaSt::JvXPButton1Click);
    connect(EmailButton, &QPushButton::clicked, this, &TFormAnteprimaSt::Email1Click);
    connect(CloseButton, &QPushButton::clicked, this, &TFormAnteprimaSt::Exit1Click);

    MainMenu = new QMenuBar(this);
    layout->setMenuBar(MainMenu);
    File1 = MainMenu->addMenu(QStringLiteral("File"));
    Open1 = File1->addAction(QStringLiteral("Apri"), this, &TFormAnteprimaSt::Open1Click);
    Save1 = File1->addAction(QStringLiteral("Salva"), this, &TFormAnteprimaSt::Save1Click);
    Saveas1 = File1->addAction(QStringLiteral("Salva con nome"), this, &TFormAnteprimaSt::Saveas1Click);
    File1->addSeparator();
    Print1 = File1->addAction(QStringLiteral("Stampa"), this, &TFormAnteprimaSt::Print1Click);
    Printersetup1 = File1->addAction(QStringLiteral("Imposta stampante"), this, &TFormAnteprimaSt::Printersetup1Click);
    File1->addSeparator();
    Exit1 = File1->addAction(QStringLiteral("Esci"), this, &TFormAnteprimaSt::Exit1Click);
    Edit1 = MainMenu->addMenu(QStringLiteral("Modifica"));
    Cut1 = Edit1->addAction(QStringLiteral("Taglia"), this, &TFormAnteprimaSt::Cut1Click);
    Copy1 = Edit1->addAction(QStringLiteral("Copia"), this, &TFormAnteprimaSt::Copy1Click);
    Paste1 = Edit1->addAction(QStringLiteral("Incolla"), this, &TFormAnteprimaSt::Paste1Click);
    Delete1 = Edit1->addAction(QStringLiteral("Cancella"), this, &TFormAnteprimaSt::Delete1Click);
    Edit1->addSeparator();
    Selectall1 = Edit1->addAction(QStringLiteral("Seleziona tutto"), this, &TFormAnteprimaSt::Selectall1Click);
    Selezionaecopia1 =
        Edit1->addAction(QStringLiteral("Seleziona e copia"), this, &TFormAnteprimaSt::Selezionaecopia1Click);
    Edit1->addSeparator();
    Font1 = Edit1->addAction(QStringLiteral("Font..."), this, &TFormAnteprimaSt::Font1Click);
    // The actions are enabled as the menu opens, and the context menu is this same menu, so both
    // follow the current selection and clipboard.
    connect(Edit1, &QMenu::aboutToShow, this, &TFormAnteprimaSt::Edit1Click);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Edit1->popup(RichEdit1->viewport()->mapToGlobal(pos)); });
    resize(800, 600);
    // Sets the shared PrinterLandscape when the form is built. ClearTextPreview builds the form
    // before the widths are computed, so the first layout already uses the printer's orientation.
    ReadPrinterOrientation();
    FormCreate();
}

void TFormAnteprimaSt::FormCreate()
{
    FileName = kUnnamed;
    TitlePrefix.clear();
    setWindowTitle(QStringLiteral("Anteprima dati "));
}

void TFormAnteprimaSt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    ApplyWindowColours(this);
    setWindowTitle(TranslateText(windowTitle()));
}

// Every way out (the menu, Esc, the close button: QDialog turns a close into reject()) ends here:
// the question is asked once, and the place is kept once the window really closes.
void TFormAnteprimaSt::reject()
{
    if (FormCloseQuery()) {
        // Runs after the question is settled, because it empties the text.
        FormClose();
        QDialog::reject();
    }
}

void TFormAnteprimaSt::SetEditable(bool editable)
{
    RichEdit1->setReadOnly(!editable);
}

void TFormAnteprimaSt::AddLine(const QString& line)
{
    RichEdit1->append(line);
}

QString TFormAnteprimaSt::PlainText() const
{
    return RichEdit1->toPlainText();
}

void TFormAnteprimaSt::Open1Click()
{
    QFileDialog dialog(this, QStringLiteral("Apri"), GetExchangeFolder(), QStringLiteral("Rich text (*.rtf);;*.*"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ShowFormModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Open(dialog.selectedFiles().first());
}

void TFormAnteprimaSt::Open(const QString& path)
{
    // Kept as given, without ".rtf"; Save1Click adds the suffix. Name and title are set before
    // loading, so they stay changed if the loading throws.
    FileName = path;
    setWindowTitle(TitlePrefix + path);
    if (!LoadRichTextFile(WithRtfExtension(path), RichEdit1->document()))
        throw IoError(QStringLiteral("LoadFromFile"), WithRtfExtension(path), kIoFileNotFound);
    RichEdit1->moveCursor(QTextCursor::Start);
    // Without this, closing a file nobody touched could ask to save it.
    RichEdit1->document()->setModified(false);
}

void TFormAnteprimaSt::SaveTo(const QString& path)
{
    // On failure the exception leaves the modified mark as it was, so closing still asks.
    if (!SaveRichTextFile(path, RichEdit1->document()))
        throw IoError(QStringLiteral("SaveToFile"), path, kIoAccessDenied);
    RichEdit1->document()->setModified(false);
}

void TFormAnteprimaSt::Save1Click()
{
    if (!CheckModuleAccess(26, true, true))
        return;
    if (FileName != kUnnamed) {
        FileName = WithRtfExtension(FileName);
        SaveTo(FileName);
    } else {
        Saveas1Click();
    }
}

void TFormAnteprimaSt::Saveas1Click()
{
    if (!CheckModuleAccess(26, true, true))
        return;
    QFileDialog dialog(this, QStringLiteral("Salva con nome"), GetExchangeFolder(),
                       QStringLiteral("Rich text (*.rtf);;*.*"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(FileName);
    // Cancelling changes neither FileName nor the modified mark, and FormCloseQuery relies on that
    // mark.
    if (ShowFormModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    FileName = WithRtfExtension(dialog.selectedFiles().first());
    setWindowTitle(TitlePrefix + FileName);
    SaveTo(FileName);
}

void TFormAnteprimaSt::Print1Click()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    printer.setDocName(FileName);
    RichEdit1->document()->print(&printer);
}

void TFormAnteprimaSt::Printersetup1Click()
{
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    // Of the chosen page setup the orientation alone is kept, since the printer object is local.
    // It changes the line length of the next grid text.
    if (ShowFormModal(dialog) == QDialog::Accepted)
        PrinterLandscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
}

void TFormAnteprimaSt::Font1Click()
{
    QFontDialog dialog(RichEdit1->currentFont(), this);
    if (ShowFormModal(dialog) == QDialog::Accepted)
        RichEdit1->setCurrentFont(dialog.selectedFont());
}

void TFormAnteprimaSt::Cut1Click()
{
    RichEdit1->cut();
}

void TFormAnteprimaSt::Copy1Click()
{
    RichEdit1->copy();
}

void TFormAnteprimaSt::Paste1Click()
{
    RichEdit1->paste();
}

void TFormAnteprimaSt::Delete1Click()
{
    // textCursor() returns a copy, but the removal works on the document itself, so no cursor has
    // to be set back.
    RichEdit1->textCursor().removeSelectedText();
}

void TFormAnteprimaSt::Selectall1Click()
{
    RichEdit1->selectAll();
}

void TFormAnteprimaSt::Selezionaecopia1Click()
{
    RichEdit1->selectAll();
    RichEdit1->copy();
}

void TFormAnteprimaSt::Email1Click()
{
    OutputServices().ComposeEmailWithBody(QString(), PlainText());
}

void TFormAnteprimaSt::Edit1Click()
{
    const QClipboard* clipboard = QApplication::clipboard();
    Paste1->setEnabled(clipboard && !clipboard->text().isEmpty());
    const bool selected = RichEdit1->textCursor().hasSelection();
    Cut1->setEnabled(selected);
    Copy1->setEnabled(selected);
    Delete1->setEnabled(selected);
}

void TFormAnteprimaSt::JvXPButton1Click()
{
    // A copy for the page preview: the document itself stays unsaved, and still asks on closing.
    const QString path = TempFolder + QStringLiteral("Anteprima.rtf");
    if (!SaveRichTextFile(path, RichEdit1->document()))
        throw IoError(QStringLiteral("SaveToFile"), path, kIoAccessDenied);
    ShowRichTextPagePreview(path);
}

void TFormAnteprimaSt::BitBtn3xClick()
{
    // Set before closing, because ShowTextPreviewDialog reads it once the modal run is over.
    ParametersRequested = true;
    // Kept open at the question: no parameters follow.
    if (!close())
        ParametersRequested = false;
}

void TFormAnteprimaSt::BitBtn4xClick()
{
    // If the saving was cancelled the document is still modified, and close() brings up the
    // question.
    Save1Click();
    close();
}

void TFormAnteprimaSt::Exit1Click()
{
    close();
}

void TFormAnteprimaSt::Close1Click()
{
    close();
}

bool TFormAnteprimaSt::FormCloseQuery()
{
    if (!RichEdit1->document()->isModified())
        return true;
    const int answer = AskQuestionDialog(
        QString(), TranslateText(QStringLiteral("Salvare le modifiche %s?")).replace(QStringLiteral("%s"), FileName),
        false, true);
    // Yes closes the window if the save went through: a cancelled file dialog or refused access
    // leaves the document modified and the window open. An answer other than yes or no keeps it
    // open too.
    if (answer == kAnswerYes) {
        Save1Click();
        return !RichEdit1->document()->isModified();
    }
    return answer == kAnswerNo;
}

void TFormAnteprimaSt::FormClose()
{
    // The form is kept between uses, so the old text must not show up in the next one, nor its
    // modified mark.
    RichEdit1->clear();
    RichEdit1->document()->setModified(false);
    placement_.Save(this);
}

// The holder keeps the form: callers borrow the pointer and must not delete it.
TFormAnteprimaSt* TextPreviewForm()
{
    return &editorInstance().Get();
}

void ClearTextPreview()
{
    // Comes first, so that a font size under 4 does not reach setPointSize below.
    ClampTextPrintSettings();
    TFormAnteprimaSt* form = TextPreviewForm();
    form->RichEdit1->clear();
    QFont font = form->FontStampa->font();
    font.setPointSize(GridPrintFontSize);
    form->RichEdit1->document()->setDefaultFont(font);
    form->RichEdit1->setCurrentFont(font);
    form->Label1->clear();
}

void AddTextPreviewLine(const QString& text)
{
    // Lines written outside a grid start like the grid's (one blank, then the text).
    GridTextLayout& layout = editorLayout();
    layout.AddTextPreviewLine(text);
    // The line is taken off again, so the layout's list holds just what the grid put there.
    TextPreviewForm()->AddLine(layout.lines.takeLast());
}

// True ends the preview; false tells the caller to build the text again, because new parameters
// were accepted. The editor must already be filled when this is called.
bool ShowTextPreviewDialog(QTableWidget* grid, int firstColumn, int lastColumn, bool showNextPrintChoice,
                           QString& mask)
{
    TFormAnteprimaSt* form = TextPreviewForm();
    form->TitlePrefix = QStringLiteral("Anteprima dati - ");
    form->setWindowTitle(form->TitlePrefix + form->FileName);
    form->BitBtn3x->setVisible(true);
    form->BitBtn4x->setVisible(false);
    form->SetEditable(true);
    // Filling the editor marked it as modified; from here on the mark stands for the user's own
    // changes.
    form->RichEdit1->document()->setModified(false);
    form->ParametersRequested = false;
    ShowFormModal(*form);
    if (form->ParametersRequested) {
        form->ParametersRequested = false;
        // Refused parameters end the preview too: the window is already closed and emptied.
        if (OutputServices().ShowTextPrintParameters(grid, firstColumn, lastColumn, showNextPrintChoice, mask))
            return false;
    }
    return true;
}

void CreateHelpPlaceholderFile(const QString& path)
{
    TextFile file;
    if (file.OpenRewrite(path)) {
        file.WriteLine(QStringLiteral("Help"));
        file.Close();
    }
    TakeIOResult();
}

void ShowTextPreviewFile(const QString& caption, const QString& path, bool editable, bool chooseFile,
                         bool showPrint)
{
    TFormAnteprimaSt* form = TextPreviewForm();
    form->TitlePrefix = caption + QStringLiteral(" - ");
    form->PrintButton->setVisible(showPrint);
    form->JvXPButton1->setVisible(showPrint);
    form->BitBtn3x->setVisible(false);
    form->BitBtn4x->setVisible(editable);
    form->SetEditable(editable);
    // An editable text keeps its own line lengths and scrolls sideways; a read-only one wraps to
    // the window.
    form->RichEdit1->setLineWrapMode(editable ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    form->RichEdit1->setHorizontalScrollBarPolicy(editable ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (chooseFile) {
        form->FileName = kUnnamed;
        form->RichEdit1->clear();
        // Without a choice the window still opens, empty and under kUnnamed.
        form->Open1Click();
    } else {
        // Open throws when a file cannot be loaded, so a page that does not exist yet starts from
        // a placeholder.
        if (!FileExists(WithRtfExtension(path)))
            CreateHelpPlaceholderFile(WithRtfExtension(path));
        form->Open(path);
    }
    form->setWindowTitle(form->TitlePrefix + form->FileName);
    ShowFormModal(*form);
}

QTableWidget* PreviewGrid()
{
    return &previewGridInstance().Get();
}

void CopyGridToPreviewGrid(const QTableWidget* grid)
{
    QTableWidget* target = PreviewGrid();
    target->clear();
    target->setRowCount(grid ? grid->rowCount() : 0);
    target->setColumnCount(grid ? grid->columnCount() : 0);
    if (!grid)
        return;
    // The texts alone are copied, into new items the target table owns; cells without an item stay
    // without one.
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (const QTableWidgetItem* item = grid->item(r, c))
                target->setItem(r, c, new QTableWidgetItem(item->text()));
}

void CopyFieldListToPreviewGrid(const QTableWidget* grid)
{
    QTableWidget* target = PreviewGrid();
    target->clear();
    const int rows = grid ? grid->rowCount() : 0;
    // One row more for the titles, so source row r lands on r + 1.
    target->setRowCount(rows + 1);
    // The three titles need three columns, even when the source has fewer or there is none.
    target->setColumnCount(std::max(grid ? grid->columnCount() : 0, 3));
    target->setItem(0, 0, new QTableWidgetItem(QStringLiteral("N.")));
    target->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Nome Campo")));
    target->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Valore")));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (const QTableWidgetItem* item = grid->item(r, c))
                target->setItem(r + 1, c, new QTableWidgetItem(item->text()));
}

// --- The page preview ---------------------------------------------------------------------------------

namespace {

// The document laid out on pages of the given content size, measured on the device it is painted on.
std::unique_ptr<QTextDocument> LayOutPages(const QTextDocument& source, QPaintDevice* device, const QSizeF& content)
{
    // A clone, since setting the page size and device on the source would lay out again the text
    // an editor is showing.
    std::unique_ptr<QTextDocument> document(source.clone());
    document->documentLayout()->setPaintDevice(device);
    document->setPageSize(content);
    return document;
}

// One page, the painter's origin at the top left of the content area.
void PaintOnePage(QPainter& painter, QTextDocument& laidOut, const QSizeF& content, int index, bool marginLines)
{
    painter.save();
    // For index 2 and a height of 1000 the painter moves up by 2000 and draws the strip from 2000
    // to 3000, which lands at 0 to 1000.
    painter.translate(0, -index * content.height());
    laidOut.drawContents(&painter, QRectF(0, index * content.height(), content.width(), content.height()));
    painter.restore();
    if (marginLines) {
        painter.save();
        painter.setPen(QPen(Qt::darkGray, 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(QPointF(0, 0), content));
        painter.restore();
    }
}

}  // namespace

// Lays the document out for the printer's own resolution and paints it page by page; the preview
// widget's paint signal ends here as well. Returns the number of pages, 0 when the printer cannot
// be painted on.
int PaintDocumentPages(const QTextDocument& document, QPrinter& printer, bool marginLines)
{
    const QSizeF content = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    std::unique_ptr<QTextDocument> laidOut = LayOutPages(document, &printer, content);
    QPainter painter(&printer);
    if (!painter.isActive())
        return 0;
    const int pages = laidOut->pageCount();
    for (int page = 0; page < pages; ++page) {
        // The first page is open as soon as the painter is, so a new one is due from the second
        // on.
        if (page > 0)
            printer.newPage();
        PaintOnePage(painter, *laidOut, content, page, marginLines);
    }
    return pages;
}

std::vector<QImage> RenderDocumentPages(const QTextDocument& document, const QPrinter& printer, bool marginLines,
                                        int dotsPerInch)
{
    const QPageLayout layout = printer.pageLayout();
    const QRect paper = layout.fullRectPixels(dotsPerInch);
    const QRect content = layout.paintRectPixels(dotsPerInch);
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    // Serves as a measuring device: with the resolution of the page images, texts get the same
    // widths as when they are painted.
    QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(dotsPerMeter);
    measure.setDotsPerMeterY(dotsPerMeter);
    std::unique_ptr<QTextDocument> laidOut = LayOutPages(document, &measure, content.size());
    std::vector<QImage> pages;
    for (int page = 0; page < laidOut->pageCount(); ++page) {
        QImage image(paper.size(), QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        QPainter painter(&image);
        // An image starts at the corner of the paper, while PaintOnePage expects the corner of the
        // content area.
        painter.translate(content.topLeft());
        PaintOnePage(painter, *laidOut, content.size(), page, marginLines);
        // The painter must let go of the image before it is moved away.
        painter.end();
        pages.push_back(std::move(image));
    }
    return pages;
}

// The printer is made in the initialiser list because the preview widget is given a pointer to it.
// Its page layout is what both the widget and the page images are laid out for.
TFormAnteprimaSt3::TFormAnteprimaSt3(QWidget* parent) : QDialog(parent), printer_(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("FormAnteprimaSt3"));
    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    tabPreview = new QWidget;
    Editor = new QTextEdit(TabSheet1);
    Editor->setFont(QFont(QStringLiteral("Courier New")));
    (new QVBoxLayout(TabSheet1))->addWidget(Editor);
    JvPreviewDoc1 = new QPrintPreviewWidget(printer_.get(), tabPreview);
    PageGridArea = new QScrollArea(tabPreview);
    PageGridArea->setBackgroundRole(QPalette::Dark);
    PageGrid = new QWidget;
    PageGridArea->setWidget(PageGrid);
    // The grid of pages is a plain widget with no class of its own: eventFilter draws it and
    // follows the viewport's size.
    PageGrid->installEventFilter(this);
    PageGridArea->viewport()->installEventFilter(this);
    PreviewStack = new QStackedWidget(tabPreview);
    PreviewStack->addWidget(JvPreviewDoc1);
    PreviewStack->addWidget(PageGridArea);
    (new QVBoxLayout(tabPreview))->addWidget(PreviewStack);
    PageControl1->addTab(TabSheet1, QStringLiteral("Testo"));
    PageControl1->addTab(tabPreview, QStringLiteral("Anteprima"));
    LabelScale = new QLabel(QStringLiteral("Scala"), this);
    cbScaleMode = new QComboBox(this);
    cbScaleMode->addItems({QStringLiteral("Altezza"), QStringLiteral("Larghezza"), QStringLiteral("Zoom"),
                           QStringLiteral("Più pagine")});
    udZoom = new QSpinBox(this);
    udZoom->setRange(1, 500);
    udZoom->setValue(100);
    udCols = new QSpinBox(this);
    udCols->setMinimum(1);
    udCols->setValue(1);
    udRows = new QSpinBox(this);
    udRows->setMinimum(1);
    udRows->setValue(1);
    mnuMargins = new QCheckBox(QStringLiteral("Margini"), this);
    mnuMargins->setChecked(true);
    LabelPages = new QLabel(this);
    PrintButton = new QPushButton(QStringLiteral("&Stampa"), this);
    SetupButton = new QPushButton(QStringLiteral("Imposta"), this);
    BitBtn2n = new QPushButton(QStringLiteral("&Esci"), this);
    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{LabelScale, cbScaleMode, LabelPages, udZoom, udCols, udRows,
                                                      mnuMargins, PrintButton, SetupButton, BitBtn2n})
        bar->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(PageControl1, 1);

    // The widget has no content of its own; it asks for the pages here when its preview is
    // updated.
    connect(JvPreviewDoc1, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { PaintDocumentPages(*Editor->document(), *printer, mnuMargins->isChecked()); });
    connect(JvPreviewDoc1, &QPrintPreviewWidget::previewChanged, this, [this] { RefreshControls(); });
    connect(cbScaleMode, &QComboBox::currentIndexChanged, this, [this] { cbScaleModeChange(); });
    connect(udZoom, &QSpinBox::valueChanged, this, [this] { udZoomClick(); });
    connect(udCols, &QSpinBox::valueChanged, this, [this] { udColsClick(); });
    connect(udRows, &QSpinBox::valueChanged, this, [this] { udRowsClick(); });
    connect(mnuMargins, &QCheckBox::toggled, this, [this] { mnuMarginsClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            tabPreviewShow();
        else
            TabSheet1Show();
    });
    connect(PrintButton, &QPushButton::clicked, this, &TFormAnteprimaSt3::Print1Click);
    connect(SetupButton, &QPushButton::clicked, this, &TFormAnteprimaSt3::Printersetup1Click);
    connect(BitBtn2n, &QPushButton::clicked, this, &TFormAnteprimaSt3::BitBtn2nClick);
    ApplyOffsets();
    // The index goes from 0 to 1, so the signal connected above runs cbScaleModeChange and the
    // preview starts fitted to the width.
    cbScaleMode->setCurrentIndex(1);  // "Larghezza"
    resize(900, 700);
}

TFormAnteprimaSt3::~TFormAnteprimaSt3() = default;

void TFormAnteprimaSt3::ApplyOffsets()
{
    // Half an inch at least on every side, as the printer allows.
    const double halfInch = 12.7;
    QMarginsF minimum = printer_->pageLayout().minimumMargins();
    printer_->setPageMargins(QMarginsF(std::max(halfInch, minimum.left()), std::max(halfInch, minimum.top()),
                                       std::max(halfInch, minimum.right()), std::max(halfInch, minimum.bottom())),
                             QPageLayout::Millimeter);
}

void TFormAnteprimaSt3::LoadFile(const QString& path)
{
    if (!LoadRichTextFile(path, Editor->document()))
        throw IoError(QStringLiteral("LoadFromFile"), path, kIoFileNotFound);
}

int TFormAnteprimaSt3::PageCount() const
{
    return JvPreviewDoc1->pageCount();
}

void TFormAnteprimaSt3::cbScaleModeChange()
{
    PreviewStack->setCurrentWidget(cbScaleMode->currentIndex() == 3 ? static_cast<QWidget*>(PageGridArea)
                                                                    : JvPreviewDoc1);
    switch (cbScaleMode->currentIndex()) {
    case 0:
        JvPreviewDoc1->setViewMode(QPrintPreviewWidget::SinglePageView);
        JvPreviewDoc1->fitInView();
        break;
    case 1:
        JvPreviewDoc1->setViewMode(QPrintPreviewWidget::SinglePageView);
        JvPreviewDoc1->fitToWidth();
        break;
    case 2:
        JvPreviewDoc1->setViewMode(QPrintPreviewWidget::SinglePageView);
        JvPreviewDoc1->setZoomMode(QPrintPreviewWidget::CustomZoom);
        // 150 in the box makes a factor of 1.5.
        JvPreviewDoc1->setZoomFactor(udZoom->value() / 100.0);
        break;
    default:
        // The images come first: the cells take their proportions from the first of them.
        RenderPageImages();
        LayoutPageGrid();
        break;
    }
    RefreshControls();
}

void TFormAnteprimaSt3::RenderPageImages()
{
    constexpr int kScreenDotsPerInch = 60;
    pageImages_ = RenderDocumentPages(*Editor->document(), *printer_, mnuMargins->isChecked(), kScreenDotsPerInch);
}

// Gives the rectangle of a page inside PageGrid, counting from 0 along the rows. With 2 columns, 1
// row, a view of 436 by 324 and paper of 210 by 297, a cell is 200 by 300 and the page in it 200
// by 282; page 3 goes to column 1, row 1, at 224, 324. Painting and sizing both use it, so they
// agree.
QRect TFormAnteprimaSt3::PageGridCell(int page) const
{
    constexpr int kSpacing = 12;
    const int columns = std::max(udCols->value(), 1);
    const int rows = std::max(udRows->value(), 1);
    // The scroll bar's width is taken off whether or not it shows, so the cells do not change size
    // when it appears.
    const QSize view = PageGridArea->maximumViewportSize() - QSize(PageGridArea->verticalScrollBar()->sizeHint().width(), 0);
    const int cellWidth = std::max((view.width() - (columns + 1) * kSpacing) / columns, 1);
    // The row count sets how many rows fill the visible height; further pages run on below and are
    // reached by scrolling.
    const int cellHeight = std::max((view.height() - (rows + 1) * kSpacing) / rows, 1);
    // The page keeps its proportions inside the cell.
    const QSize paper = pageImages_.empty() ? QSize(210, 297) : pageImages_.front().size();
    QSize size = paper.scaled(cellWidth, cellHeight, Qt::KeepAspectRatio);
    size = size.expandedTo(QSize(1, 1));
    const int column = page % columns;
    const int row = page / columns;
    return QRect(kSpacing + column * (cellWidth + kSpacing) + (cellWidth - size.width()) / 2,
                 kSpacing + row * (cellHeight + kSpacing), size.width(), size.height());
}

void TFormAnteprimaSt3::LayoutPageGrid()
{
    // At least one, so PageGridCell is not asked for page -1 when there are no images.
    const int count = std::max(int(pageImages_.size()), 1);
    const QRect last = PageGridCell(count - 1);
    const QSize view = PageGridArea->maximumViewportSize() - QSize(PageGridArea->verticalScrollBar()->sizeHint().width(), 0);
    // The last page lies in the lowest row, so its lower edge plus the spacing of 12 is the height
    // needed.
    PageGrid->resize(view.width(), std::max(last.bottom() + 12, 1));
    PageGrid->update();
}

bool TFormAnteprimaSt3::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PageGrid && event->type() == QEvent::Paint) {
        QPainter painter(PageGrid);
        for (int page = 0; page < int(pageImages_.size()); ++page) {
            const QRect cell = PageGridCell(page);
            // A black shadow 4 pixels to the right and down, painted first so that the page covers
            // most of it.
            painter.fillRect(cell.translated(4, 4), Qt::black);
            painter.drawImage(cell, pageImages_[std::size_t(page)]);
        }
        // True stops the event here, so the widget's own painting does not follow.
        return true;
    }
    // The event still goes on to the base class, as the viewport needs its own resize handling.
    if (watched == PageGridArea->viewport() && event->type() == QEvent::Resize && cbScaleMode->currentIndex() == 3)
        LayoutPageGrid();
    return QDialog::eventFilter(watched, event);
}

void TFormAnteprimaSt3::udZoomClick()
{
    // In the other modes the number just waits in the box until "Zoom" is chosen.
    if (cbScaleMode->currentIndex() == 2)
        cbScaleModeChange();
}

void TFormAnteprimaSt3::udColsClick()
{
    if (cbScaleMode->currentIndex() == 3)
        cbScaleModeChange();
}

void TFormAnteprimaSt3::udRowsClick()
{
    udColsClick();
}

void TFormAnteprimaSt3::mnuMarginsClick()
{
    // Only the lines change: the margins of the pages stay, and so does the pagination.
    JvPreviewDoc1->updatePreview();
    if (cbScaleMode->currentIndex() == 3) {
        // The lines are part of the images, so these have to be made anew; the cells keep their
        // places.
        RenderPageImages();
        PageGrid->update();
    }
}

void TFormAnteprimaSt3::Label2Click()
{
    mnuMargins->toggle();
}

void TFormAnteprimaSt3::tabPreviewShow()
{
    JvPreviewDoc1->updatePreview();
    RefreshControls();
}

void TFormAnteprimaSt3::TabSheet1Show()
{
    RefreshControls();
}

void TFormAnteprimaSt3::RefreshControls()
{
    const bool previewPage = PageControl1->currentIndex() == 1;
    LabelPages->setText(QStringLiteral("Pag. %1").arg(PageCount()));
    udZoom->setVisible(cbScaleMode->currentIndex() == 2);
    udCols->setVisible(cbScaleMode->currentIndex() == 3);
    udRows->setVisible(cbScaleMode->currentIndex() == 3);
    cbScaleMode->setVisible(previewPage);
    LabelScale->setVisible(previewPage);
}

void TFormAnteprimaSt3::Print1Click()
{
    // Brings the page count up to date with the text before it limits the dialog's range.
    JvPreviewDoc1->updatePreview();
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (PageCount() > 0)
        dialog.setMinMax(1, PageCount());
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    // The printer chosen in the dialog has margins of its own; the preview's are carried over to
    // it.
    printer.setPageMargins(printer_->pageLayout().margins(), QPageLayout::Millimeter);
    Editor->document()->print(&printer);
}

void TFormAnteprimaSt3::Printersetup1Click()
{
    QPageSetupDialog dialog(printer_.get(), this);
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    // The setup dialog works on the preview's own printer and may have changed its margins, so
    // they are set again before the pages are redrawn.
    ApplyOffsets();
    JvPreviewDoc1->updatePreview();
}

void TFormAnteprimaSt3::BitBtn2nClick()
{
    close();
}

void TFormAnteprimaSt3::Close1Click()
{
    close();
}

void TFormAnteprimaSt3::FormClose()
{
    Editor->clear();
    placement_.Save(this);
}

void TFormAnteprimaSt3::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    ApplyWindowColours(this);
    setWindowTitle(TranslateText(windowTitle()));
}

// Every way out (the menu, Esc, the close button) ends here: the place is kept however the window
// closed.
void TFormAnteprimaSt3::done(int code)
{
    FormClose();
    QDialog::done(code);
}

void ShowRichTextPagePreview(const QString& path)
{
    TFormAnteprimaSt3 form;
    form.setWindowTitle(QStringLiteral("Anteprima di stampa - ") + path);
    // Loaded before the preview tab is selected, because switching to it paints the pages.
    form.LoadFile(path);
    form.PageControl1->setCurrentIndex(1);
    form.tabPreviewShow();
    ShowFormModal(form);
}

// --- Help pages ---------------------------------------------------------------------------------------

void LoadFormHelpPage(QTextEdit* richEdit, bool show, const QString& formName, int page)
{
    // A change of page empties the box at once, so the old text does not remain when the new page
    // has no file. A negative page is not remembered: after page 4, a call with -1 loads page 4
    // again.
    if (page != lastHelpPage()) {
        if (page >= 0)
            lastHelpPage() = page;
        if (richEdit)
            richEdit->clear();
    }
    // A negative number reloads the page last loaded (after the help window, for instance).
    const QString file = GetFormHelpPageFile(formName, page >= 0 ? page : lastHelpPage());
    // Needs a page number from this call or an earlier one, so a negative number before the first
    // page loads nothing.
    if (show && FormHelpDisplayOn && (page >= 0 || lastHelpPage() >= 0) && FileExists(file) && richEdit) {
        LoadRichTextFile(file, richEdit->document());
        CurrentFormHelpFile = file;
    } else {
        // An empty name tells that this call put no help page on show.
        CurrentFormHelpFile.clear();
    }
}

}  // namespace zel
