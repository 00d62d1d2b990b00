// The layout editor's small tools: the font of a field row, the dispatch of the "Carattere" button
// and of double clicks, the inline help of two pages, the extent of the drawn figures and the
// caption presets of the extra-data page.

#include "printing/layout_editor_form.h"

#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/text_preview.h"
#include "documents/document_texts.h"

#include <QFontDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QCheckBox>

#include <algorithm>
#include <limits>

namespace zel {

namespace {

constexpr int kMaxColour = 16777216;

QString BlankZero(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

}  // namespace

// Edits the font of one of the two parts of a field row. Each part has four adjacent cells, read
// and written as offsets from the first: family, style, size and colour, so these columns must
// stay together and in this order.
void TFormModPdP::EditRowFont()
{
    const int grid = CurrentLayoutGrid;
    if (grid < 1 || grid > kLayoutGridCount || grid == kDrawingGrid || CurrentLayoutRow < 1)
        return;
    const int row = CurrentLayoutRow;
    const int first = CurrentLayoutColumn > kColAlign1 ? kColFont2 : kColFont1;
    const QString name = GetLayoutGridCell(row, first, grid).trimmed();
    int style = ParseIntegerOrWarn(GetLayoutGridCell(row, first + 1, grid));
    const int size = ParseIntegerOrWarn(GetLayoutGridCell(row, first + 2, grid));
    const int colour = ParseIntegerOrWarn(GetLayoutGridCell(row, first + 3, grid));

    QFont font;
    // Without a family name the dialog opens on the application's default font, and the row's
    // style and size are ignored.
    if (!name.isEmpty()) {
        // The style is a sum of flags: 1 bold, 2 italic, 4 underline, 8 strikeout, so 5 is bold
        // and underlined. A number outside 1 to 15 opens as plain.
        if (style < 1 || style > 15)
            style = 0;
        // Keeps the starting size between 6 and 72, so a size of 0 opens as 6. The limit is not
        // applied to the size chosen in the dialog.
        font = QFont(name, std::clamp(size, 6, 72));
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        font.setStrikeOut(style & 8);
    }
    QFontDialog dialog(font, this);
    dialog.setWindowTitle(QStringLiteral("Carattere"));
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.currentFont();
    // Rebuilds the same sum from the chosen font: bold and italic give 3. A plain font gives 0,
    // which is written as an empty cell.
    const int chosenStyle = (chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) | (chosen.underline() ? 4 : 0) |
                            (chosen.strikeOut() ? 8 : 0);
    // The platform's font dialog has no colour: the row keeps its own, within range.
    SetLayoutGridCell(row, first, grid, chosen.family());
    SetLayoutGridCell(row, first + 1, grid, BlankZero(chosenStyle));
    // Qt returns -1 as the point size of a font set in pixels; it becomes 0 and so a blank cell.
    SetLayoutGridCell(row, first + 2, grid, BlankZero(std::max(chosen.pointSize(), 0)));
    SetLayoutGridCell(row, first + 3, grid, QString::number(std::clamp(colour, 0, kMaxColour)));
    FocusLayoutGrid(grid);
}

// Chooses the command from the enabled state of the buttons, so that a double click does what the
// toolbar offers for the cell; the buttons must be up to date for the current cell. The order
// matters when several are enabled: the font button comes first, and under it the column picks the
// switch, the prefix or suffix, or the font.
void TFormModPdP::RunGridCellTool()
{
    if (ButtonCarattere->isEnabled()) {
        if (CurrentLayoutColumn == kColSwitchedOff)
            ToggleFieldSwitchedOff();
        else if (CurrentLayoutColumn == kColPrefix || CurrentLayoutColumn == kColSuffix)
            ChoosePrefixOrSuffix();
        else
            EditRowFont();
    } else if (ButtonDisegno->isEnabled()) {
        ChooseFigureShape();
    } else if (ButtonColore->isEnabled()) {
        ChooseCellColour();
    } else if (ButtonAllinea->isEnabled()) {
        ChooseRowAlignment();
    }
}

void TFormModPdP::ShowConstantsHelp()
{
    HelpCostanti->setVisible(FormHelpDisplayOn);
    LoadFormHelpPage(HelpCostanti, true, objectName(), 106);
}

void TFormModPdP::ShowNamesHelp()
{
    HelpNomi->setVisible(FormHelpDisplayOn);
    LoadFormHelpPage(HelpNomi, true, objectName(), 108);
}

// Finds the lowest edge among the figures that have a thickness; the others are ignored. Minus
// infinity marks that none was found, so that a true result of 0 or less is still accepted. With
// none, a sheet 297 high gives 291, or 0 when the sheet is not to be used. The values come from
// the layout model, not from the cells of the page.
double TFormModPdP::FiguresMaxY2(bool useSheetHeight) const
{
    double best = -std::numeric_limits<double>::infinity();
    for (const LayoutFigure& f : LayoutModel.Figures)
        if (f.Thickness > 0)
            best = std::max(best, f.Y2);
    if (best != -std::numeric_limits<double>::infinity())
        return best;
    return useSheetHeight ? SpinAltezzaFoglio->value() - 6 : 0;
}

// Same search for the right edge; with no figure to measure, a sheet 210 wide gives 204.
double TFormModPdP::FiguresMaxX2() const
{
    double best = -std::numeric_limits<double>::infinity();
    for (const LayoutFigure& f : LayoutModel.Figures)
        if (f.Thickness > 0)
            best = std::max(best, f.X2);
    return best != -std::numeric_limits<double>::infinity() ? best : SpinLarghezzaFoglio->value() - 6;
}

// Only left ends strictly inside the sheet count, so 0 can serve as the mark for nothing found
// yet. With X1 values of 0, 12 and 5 on a sheet 210 wide the result is 5; with none valid it is 3.
double TFormModPdP::FiguresMinX1() const
{
    const double width = SpinLarghezzaFoglio->value();
    double best = 0;
    for (const LayoutFigure& f : LayoutModel.Figures)
        if (f.Thickness > 0 && f.X1 > 0 && f.X1 < width && (best == 0 || f.X1 < best))
            best = f.X1;
    return best > 0 ? best : 3;
}

// The same rule applied to the top ends, against the height of the sheet.
double TFormModPdP::FiguresMinY1() const
{
    const double height = SpinAltezzaFoglio->value();
    double best = 0;
    for (const LayoutFigure& f : LayoutModel.Figures)
        if (f.Thickness > 0 && f.Y1 > 0 && f.Y1 < height && (best == 0 || f.Y1 < best))
            best = f.Y1;
    return best > 0 ? best : 3;
}

// With CheckSposta ticked the old row is pushed down and the call fails on a full page; otherwise
// the caption is simply replaced, which cannot fail for lack of room.
bool TFormModPdP::SetExtraDataCaption(int row, const QString& caption)
{
    if (CheckSposta->isChecked())
        return SetLayoutRowCaption(kExtraDataGrid, caption, row);
    SetLayoutGridCell(row, kColCaption, kExtraDataGrid, caption);
    return true;
}

// Writes the pairs of row and caption in the order given. While rows move, every insertion shifts
// those below: with 4 and then 5, the old row 4 goes to 5 and then to 6, leaving the two new
// captions together. Captions written before a stop remain, and the columns are resized in either
// case.
void TFormModPdP::PresetExtraDataCaptions(const std::vector<std::pair<int, QString>>& captions)
{
    // A full page takes no more rows: said once, and the rest is left as it was.
    for (const auto& [row, caption] : captions) {
        if (!SetExtraDataCaption(row, caption))
            break;
    }
    AutoSizeEditorGrids();
}

namespace {

const QString kEdiSalePoint = QStringLiteral("Codice Punto Vendita$Tp (odf)");
const QString kEdiSupplier = QStringLiteral("Cod.Fornitore$Tp (odf-NAS 4-21)");

}  // namespace

void TFormModPdP::PresetAgentCaptions()
{
    PresetExtraDataCaptions({{4, ExtraDataRowMeaning(4)}, {5, ExtraDataRowMeaning(5)}});
}

void TFormModPdP::PresetRetailChainCaptions()
{
    std::vector<std::pair<int, QString>> captions;
    for (int row : {6, 27, 28, 29})
        captions.emplace_back(row, ExtraDataRowMeaning(row));
    PresetExtraDataCaptions(captions);
}

void TFormModPdP::PresetDatevCaptions()
{
    std::vector<std::pair<int, QString>> captions;
    // The five captions go to consecutive rows, from 22 for n = 1 to 26 for n = 5.
    for (int n = 1; n <= 5; ++n)
        captions.emplace_back(21 + n, GetFilconadPartyFieldCaption(n));
    PresetExtraDataCaptions(captions);
}

void TFormModPdP::PresetEdiInvoiceCaptions()
{
    std::vector<std::pair<int, QString>> captions{{28, kEdiSupplier}, {6, kEdiSalePoint}};
    // The same n gives both the row and its caption, so the two functions must number their fields
    // alike; the despatch and order presets pair theirs in the same way.
    for (int n = 1; n <= 10; ++n)
        captions.emplace_back(MapFilconadFieldIndex(n), GetFilconadFieldCaption(n));
    PresetExtraDataCaptions(captions);
}

void TFormModPdP::PresetEdiDespatchCaptions()
{
    std::vector<std::pair<int, QString>> captions{{6, kEdiSalePoint}, {28, kEdiSupplier}};
    for (int n = 1; n <= 4; ++n)
        captions.emplace_back(MapFilconadHeaderIndex(n), GetFilconadHeaderCaption(n));
    PresetExtraDataCaptions(captions);
}

void TFormModPdP::PresetEdiOrderCaptions()
{
    std::vector<std::pair<int, QString>> captions{{6, kEdiSalePoint}, {28, kEdiSupplier}};
    for (int n = 1; n <= 4; ++n)
        captions.emplace_back(MapEdiOrderFieldIndex(n), GetEdiOrderFieldCaption(n));
    PresetExtraDataCaptions(captions);
}

}  // namespace zel
