// The layout editor's row commands, cell choosers and page tools.
#include "printing/layout_editor_form.h"

#include "printing/layout_editor_form_parts.h"

namespace zel {

using namespace layout_editor_parts;

// --- Row commands ---------------------------------------------------------------------------------------

bool TFormModPdP::MovesRows(int grid) const
{
    // On these pages a row is just a place in a list, so its whole content may shift up or down.
    // Elsewhere the row number stands for a given field of a catalogue or archive and must stay
    // put; the extra-data page belongs to either group according to CheckSposta.
    return grid == 6 || grid == kDrawingGrid || grid == 8 || (grid == kExtraDataGrid && CheckSposta->isChecked());
}

// Starting from column 1 pastes the caption too; starting from 2 leaves the caption of the target
// row alone, as is needed where it names a fixed field.
int TFormModPdP::PasteStartColumn(int grid) const
{
    if (grid == 6 || grid == kDrawingGrid || grid == 8)
        return 1;
    if (grid == kExtraDataGrid)
        return CheckIncollaNome->isChecked() ? 1 : 2;
    return 2;
}

// Copies a row onto the one below. Where rows move, those below are first pushed down, so nothing
// is lost; on the other pages the next row is overwritten, except for its caption. False means
// that nothing was changed, and callers use it to stop before writing over a row.
bool TFormModPdP::DuplicateRowAt(int grid, int row)
{
    QTableWidget* table = LayoutGrid(grid);
    if (!table)
        return false;
    // Row 0 is not a data row, so the usable rows run from 1 to rowCount() - 1.
    const int last = table->rowCount() - 1;
    if (row < 1 || row > last)
        return false;
    const int columns = table->columnCount();
    if (MovesRows(grid)) {
        // The rows below move down one: with the last row in use the page is full, and that row
        // would be lost. Nothing moves.
        bool lastUsed = false;
        // One non-blank cell in the last row is enough to refuse the move; cells with only spaces
        // count as empty.
        for (int c = 1; c < columns && !lastUsed; ++c)
            lastUsed = !GridCellText(table, last, c).trimmed().isEmpty();
        if (lastUsed) {
            ShowWarningRaw(QStringLiteral("La pagina è piena: l'ultima riga (%1) è occupata. Nessuna riga "
                                          "duplicata: liberare l'ultima riga prima.")
                               .arg(last));
            return false;
        }
        // The last row was found empty above and is the row asked for, so it is already free to be
        // written.
        if (row == last)
            return true;  // nothing below to move
        // Works from the bottom up so that each row is read before it is overwritten. With 5 rows
        // and row 2 duplicated, 4 goes to 5, 3 to 4 and 2 to 3; row 2 keeps its content, which now
        // stands in both 2 and 3.
        for (int r = last; r > row; --r)
            for (int c = 1; c < columns; ++c)
                SetGridCellText(table, r, c, GridCellText(table, r - 1, c));
    } else {
        // The copy needs a row below to land on, and the last row has none.
        if (row == last)
            return false;
        for (int c = 2; c < columns; ++c)
            SetGridCellText(table, row + 1, c, GridCellText(table, row, c));
    }
    return true;
}

// Removes a row by closing the gap where rows move, or by blanking its cells in place where they
// are fixed. Rows outside the data range are ignored.
void TFormModPdP::ClearRowAt(int grid, int row)
{
    QTableWidget* table = LayoutGrid(grid);
    if (!table || row < 1 || row >= table->rowCount())
        return;
    const int last = table->rowCount() - 1;
    const int columns = table->columnCount();
    if (MovesRows(grid)) {
        // Goes from the top down, the opposite of DuplicateRowAt, because here each row takes the
        // content of the one below. With 5 rows and row 3 cleared, 4 goes to 3 and 5 to 4, and
        // then row 5 is emptied, as it would otherwise appear twice.
        for (int r = row; r < last; ++r)
            for (int c = 1; c < columns; ++c)
                SetGridCellText(table, r, c, GridCellText(table, r + 1, c));
        for (int c = 1; c < columns; ++c)
            SetGridCellText(table, last, c, QString());
        return;
    }
    // The extra-data captions are typed by the user and are cleared with the rest; on the other
    // fixed pages column 1 names the field and is kept.
    for (int c = grid == kExtraDataGrid ? 1 : 2; c < columns; ++c)
        SetGridCellText(table, row, c, QString());
}

void TFormModPdP::DuplicateLayoutRow()
{
    DuplicateRowAt(CurrentLayoutGrid, CurrentLayoutRow);
    FocusLayoutGrid(CurrentLayoutGrid);
}

void TFormModPdP::ClearLayoutRow()
{
    ClearRowAt(CurrentLayoutGrid, CurrentLayoutRow);
    FocusLayoutGrid(CurrentLayoutGrid);
}

// Stores columns 1 onwards of the current row, so the first saved text is the caption;
// LeggiInAppuntiModPdp relies on that position. The drawing flag is passed in both directions,
// since figure rows and field rows have different columns.
void TFormModPdP::SalvaInAppuntiModPdp(bool append)
{
    const int grid = CurrentLayoutGrid;
    const QTableWidget* table = LayoutGrid(grid);
    if (!table || CurrentLayoutRow < 1)
        return;
    QStringList cells;
    for (int c = 1; c < table->columnCount(); ++c)
        cells << GridCellText(table, CurrentLayoutRow, c);
    // The cut comes after the save and depends on it: if the row could not be stored, it stays on
    // the page.
    if (!SaveLayoutRowToClipboard(grid == kDrawingGrid, cells, append))
        return;
    if (CheckTaglia->isChecked())
        ClearLayoutRow();
}

// Pastes the stored rows one under the other from the current row, stopping at the end of the
// page. Rows already pasted stay when it stops early.
void TFormModPdP::LeggiInAppuntiModPdp()
{
    const int grid = CurrentLayoutGrid;
    QTableWidget* table = LayoutGrid(grid);
    if (!table || CurrentLayoutRow < 1)
        return;
    std::vector<QStringList> lines;
    if (!LoadLayoutRowsFromClipboard(grid == kDrawingGrid, lines))
        return;
    const int start = PasteStartColumn(grid);
    const int columns = table->columnCount();
    const int savedRow = CurrentLayoutRow;
    int row = savedRow;
    for (QStringList cells : lines) {
        if (row >= table->rowCount())
            break;
        // Drops the stored caption so that the first remaining text lines up with column 2, where
        // writing starts. The line is a copy, so the loaded list is not altered.
        if (start == 2 && !cells.isEmpty())
            cells.removeFirst();
        // Only a target row with content needs room. On pages whose rows move, pasting two lines
        // at a used row 4 pushes the old row to 5, writes the first line in 4, then pushes the old
        // row on to 6 and writes the second in 5.
        if (start == 1) {
            bool empty = true;
            for (int c = 1; c < columns && empty; ++c)
                empty = GridCellText(table, row, c).isEmpty();
            // A full page takes no more rows: the rest of the paste stops there.
            if (!empty && !DuplicateRowAt(grid, row))
                break;
        }
        // The columns for which the stored line has no text are blanked, so nothing of the
        // previous row shows through; texts beyond the last column are ignored.
        for (int c = start; c < columns; ++c) {
            const int k = c - start;
            SetGridCellText(table, row, c, k < cells.size() ? cells[k] : QString());
        }
        ++row;
    }
    // The row is set again after setCurrentCell because that call emits the table's cell-change
    // signals, and a handler may change the current row. The column is at least 1, to stay off the
    // number column.
    CurrentLayoutRow = savedRow;
    table->setCurrentCell(savedRow, std::max(CurrentLayoutColumn, 1));
    CurrentLayoutRow = savedRow;
    FocusLayoutGrid(grid);
}

void TFormModPdP::SetExtraRowFieldCaption()
{
    SetLayoutGridCell(18, kColCaption, 3, ComboCampoAggiuntivo->currentText());
}

// Gives a row a new caption, first duplicating the row when the caption differs, so that on a page
// whose rows move the old one survives just below. The new row keeps the other cells of the old
// one, such as font and position. Asking for the caption already there duplicates nothing, so a
// repeated call adds no rows. On false the text was not written, though the current grid and row
// already point at the target.
bool TFormModPdP::SetLayoutRowCaption(int grid, const QString& text, int row)
{
    if (GetLayoutGridCell(row, kColCaption, grid) != text) {
        CurrentLayoutGrid = grid;
        CurrentLayoutRow = row;
        // On a full page the row is not written over.
        if (!DuplicateRowAt(grid, row))
            return false;
    }
    SetLayoutGridCell(row, kColCaption, grid, text);
    return true;
}

// --- Cell choosers --------------------------------------------------------------------------------------

void TFormModPdP::ChooseRowAlignment()
{
    const int grid = CurrentLayoutGrid;
    if (!IsFieldGrid(grid) || CurrentLayoutRow < 1)
        return;
    // A field row describes two printed parts, and the columns after the first alignment belong to
    // the second. The current column thus decides which of the two alignments is edited.
    const int column = CurrentLayoutColumn > kColAlign1 ? kColAlign2 : kColAlign1;
    int value = ParseIntegerOrZero(GetLayoutGridCell(CurrentLayoutRow, column, grid));
    // With the drawing page already excluded, this leaves out grids 6 and 8, whose texts are typed
    // by the user and not named by a catalogue or archive.
    const bool withName = (grid >= 1 && grid <= 5) || grid == 9 || grid == 10;
    if (ChooseFieldAlignment(value, 0, withName))
        SetLayoutGridCell(CurrentLayoutRow, column, grid, IntegerText(value));
    FocusLayoutGrid(grid);
}

// Reads the flag from the cell itself, so the toggle follows what the page shows: a text starting
// with S counts as off, and switching it on again blanks the cell.
void TFormModPdP::ToggleFieldSwitchedOff()
{
    const int grid = CurrentLayoutGrid;
    if (!IsFieldGrid(grid) || CurrentLayoutRow < 1)
        return;
    SetCurrentRowSwitchedOff(!StartsWithS(GetLayoutGridCell(CurrentLayoutRow, kColSwitchedOff, grid)));
}

void TFormModPdP::SetCurrentRowSwitchedOff(bool off)
{
    const int grid = CurrentLayoutGrid;
    if (!IsFieldGrid(grid) || CurrentLayoutRow < 1)
        return;
    SetLayoutGridCell(CurrentLayoutRow, kColSwitchedOff, grid, off ? QStringLiteral("S") : QString());
    UpdateLayoutEditorButtons(CurrentLayoutRow, CurrentLayoutColumn, grid);
    FocusLayoutGrid(grid);
}

// Any column other than the prefix one is taken as the suffix, so the caller must make sure the
// current column is one of the two, as RunGridCellTool does.
void TFormModPdP::ChoosePrefixOrSuffix()
{
    const int grid = CurrentLayoutGrid;
    if (!IsFieldGrid(grid) || CurrentLayoutRow < 1)
        return;
    const bool prefix = CurrentLayoutColumn == kColPrefix;
    const int column = prefix ? kColPrefix : kColSuffix;
    const QString title = prefix ? QStringLiteral("Prefisso") : QStringLiteral("Suffisso");
    const QString current = GetLayoutGridCell(CurrentLayoutRow, column, grid);
    QString result = current;
    ShowTablePicker(title, title, prefix ? QStringLiteral("TabPdpPrefisso.tab") : QStringLiteral("TabPdpSuffisso.tab"),
                    result, -1, true, true, false, current);
    // The picker reports its outcome through this shared flag, so it must be read before another
    // picker runs. Without a confirmation the cell is left as it was.
    if (TableChoiceConfirmed)
        SetLayoutGridCell(CurrentLayoutRow, column, grid, result);
    FocusLayoutGrid(grid);
}

void TFormModPdP::ChooseFigureShape()
{
    if (CurrentLayoutGrid != kDrawingGrid || CurrentLayoutRow < 1)
        return;
    int shape = ParseShapeText(GetLayoutGridCell(CurrentLayoutRow, 2, kDrawingGrid));
    if (ChooseShapeType(shape))
        SetLayoutGridCell(CurrentLayoutRow, 2, kDrawingGrid, ShapeCaption(shape));
    FocusLayoutGrid(kDrawingGrid);
}

// Works on whichever cell is current and does not check that it is a colour column: that is left
// to the caller, which goes by the enabled button.
void TFormModPdP::ChooseCellColour()
{
    const int grid = CurrentLayoutGrid;
    if (!LayoutGrid(grid) || CurrentLayoutRow < 1 || CurrentLayoutColumn < 1)
        return;
    // A negative number in the cell opens the dialog from 0.
    const int start = std::max(ParseIntegerOrWarn(GetLayoutGridCell(CurrentLayoutRow, CurrentLayoutColumn, grid)), 0);
    ColourDialogAnswer answer;
    // An exception from the dialog is turned into the Failed outcome, so that the user gets the
    // same message and the cell keeps its value. A cancelled dialog changes nothing and says
    // nothing.
    try {
        answer = RunColourDialog(start);
    } catch (const std::exception&) {
        answer.outcome = ColourDialogAnswer::Failed;
    }
    if (answer.outcome == ColourDialogAnswer::Failed)
        ShowError(QStringLiteral("Colore selezionato errato"));
    else if (answer.outcome == ColourDialogAnswer::Chosen)
        SetLayoutGridCell(CurrentLayoutRow, CurrentLayoutColumn, grid, IntegerText(answer.colour));
    FocusLayoutGrid(grid);
}

void TFormModPdP::ChoosePanelColour(QLabel* panel)
{
    ShowPanelColour(panel, PickColorFromDialog(PanelColour(panel)));
}

void TFormModPdP::PickExtraDataCaption()
{
    if (CurrentLayoutGrid != kExtraDataGrid || CurrentLayoutRow < 1)
        return;
    const QString current = GetLayoutGridCell(CurrentLayoutRow, kColCaption, kExtraDataGrid);
    QString result = current;
    PickValueFromTable(QStringLiteral("Nome dato aggiuntivo Testata 2"), QStringLiteral("Nome dato aggiuntivo"),
                       QStringLiteral("TabPdpTestata2.tab"), result, -1, true, true, false, current);
    if (TableChoiceConfirmed)
        SetLayoutGridCell(CurrentLayoutRow, kColCaption, kExtraDataGrid, result);
    FocusLayoutGrid(kExtraDataGrid);
}

// Serves the three field pages whose captions are free text; on the others the caption names a
// fixed field and must not be replaced by a description.
void TFormModPdP::PickDescriptionCaption()
{
    const int grid = CurrentLayoutGrid;
    if ((grid != kExtraDataGrid && grid != 6 && grid != 8) || CurrentLayoutRow < 1)
        return;
    const QString current = GetLayoutGridCell(CurrentLayoutRow, kColCaption, grid);
    QString result = current;
    PickValueFromTable(QStringLiteral("delle Descrizioni"), QStringLiteral("Descrizione"), QStringLiteral("DescPdP.tab"),
                       result, -1, true, true, false, current);
    if (TableChoiceConfirmed)
        SetLayoutGridCell(CurrentLayoutRow, kColCaption, grid, result);
    FocusLayoutGrid(grid);
}

// --- Page tools -----------------------------------------------------------------------------------------

void TFormModPdP::LabelExtraDataRows()
{
    QTableWidget* table = LayoutGrid(kExtraDataGrid);
    for (int n = 1; n < table->rowCount(); ++n)
        SetGridCellText(table, n, kColNumber, FormatTwoDigits(n) + QStringLiteral(" - ") + ExtraDataRowMeaning(n));
    AutoSizeEditorGrids();
}

// Finds what is printed at a point of the sheet and selects its row. Fields are tried before
// figures, so a text inside a frame wins over the frame, and the first match in page and row order
// is taken. The cells of the pages are read, so changes just typed count.
void TFormModPdP::LocateFieldAtPoint(double x, double y)
{
    // A zero coordinate is taken as no point at all.
    if (x == 0 || y == 0)
        return;
    const DocumentLayout& m = LayoutModel;
    // The box starts at the field's X and is as long as the field, while its height comes from the
    // font size: size 10 gives 2 units above and below, so a field at Y 50 answers from 48 to 52.
    // A length of zero or less never matches.
    auto inBox = [x, y](double bx, double by, double lung, int size) {
        const double half = size / 5.0;
        return lung > 0 && x >= bx && x <= bx + lung && y >= by - half && y <= by + half;
    };
    auto select = [this](int grid, int row) {
        QTableWidget* table = LayoutGrid(grid);
        PageControl1->setCurrentWidget(table->parentWidget());
        // The flag is up just while setCurrentCell runs, since the signals of that call are
        // delivered inside it. The buttons are then updated directly for the new cell.
        filling_ = true;
        table->setCurrentCell(row, kColCaption);
        filling_ = false;
        table->scrollToItem(table->item(row, kColCaption));
        UpdateLayoutEditorButtons(row, kColCaption, grid);
    };
    for (int grid : {1, 2, 3, 4, 5, 6, 8, 9, 10}) {
        const bool detail = QString::fromLatin1(SpecOf(grid).vertical) == QLatin1String("S");
        const int rows = LayoutGridRowCount(grid);
        for (int row = 1; row < rows; ++row) {
            RecParDoc2 f;
            bool ignored = false;
            ReadFieldFromRow(grid, f, ignored, row);
            if (!FieldIsPrintable(f))
                continue;
            // Detail fields are looked for at the middle of the first detail row: with a start of
            // 100 and a pitch of 6, both parts are placed at 103.
            if (detail)
                f.y1 = f.y2 = m.DetailStartY + m.RowPitch / 2.0;
            // A barcode has a height of its own but no stored width here, so 30 units are assumed
            // from its left edge. A height of 0 means that the field has none.
            const bool barcode = f.hCodBar > 0 && x >= f.xCodBar && x <= f.xCodBar + 30 && y >= f.yCodBar &&
                                 y <= f.yCodBar + f.hCodBar;
            if (inBox(f.x1, f.y1, f.Lung1, f.Size1) || inBox(f.x2, f.y2, f.Lung2, f.Size2) || barcode) {
                select(grid, row);
                return;
            }
        }
    }
    for (int row = 1; row <= kLayoutFigureSlots; ++row) {
        auto number = [&](int column) { return ParseNumberOrZero(GetLayoutGridCell(row, column, kDrawingGrid), 11); };
        const int shape = ParseShapeText(GetLayoutGridCell(row, 2, kDrawingGrid));
        if (shape == 0)
            continue;
        // A figure may have been entered from right to left or from bottom to top, so the ends are
        // put in order before comparing.
        const double left = std::min(number(3), number(5)), right = std::max(number(3), number(5));
        const double top = std::min(number(4), number(6)), bottom = std::max(number(4), number(6));
        // One unit of tolerance on each side makes thin lines possible to hit.
        const bool withinBox = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
        bool hit = withinBox;
        // Shape 2 answers over its whole area, the others only near the edges of their box. For a
        // box from 10,20 to 50,60, the point 30,40 hits only shape 2, while 10.5,40 hits any
        // shape. This lets a click inside an outline go on to the later figures.
        if (shape != 2)
            hit = withinBox && (std::abs(x - left) <= 1 || std::abs(x - right) <= 1 || std::abs(y - top) <= 1 ||
                                std::abs(y - bottom) <= 1);
        if (hit) {
            select(kDrawingGrid, row);
            return;
        }
    }
}

void TFormModPdP::CentreSchemaHorizontally()
{
    const int width = SpinLarghezzaFoglio->value();
    // Shares the free width between the two sides: on a sheet 210 wide with figures from 5 to 195,
    // (210 - 195 - 5 + 1) / 2 is 5.5, cut to 5.
    const int left = int(std::trunc((width - SchemaMaxX - SchemaMinX + 1) / 2));
    // The upper bound is kept from going below 0 because std::clamp needs its limits in order.
    SpinSpazioSx->setValue(std::clamp(left, 0, std::max(width, 0)));
}

// Heights from 290 to 296 are rounded to the full 297 of an A4 sheet and the initial space is set
// to 4. Other heights, 297 included, leave both controls alone.
void TFormModPdP::SnapA4Height()
{
    const int height = SpinAltezzaFoglio->value();
    if (height >= 290 && height <= 296) {
        SpinAltezzaFoglio->setValue(297);
        SpinSpazioIniziale->setValue(4);
    }
}

// The line stops one unit short of the figures on each side, so it does not touch the frame:
// figures from 5 to 195 give 6 and 194. The extent must have been worked out before.
void TFormModPdP::SetSeparatorDefaults()
{
    ShowPanelColour(PanelColoreSeparatore, MakeRgbColor(128, 128, 128));
    editSeparatoreX1_->setText(RealText(SchemaMinX + 1));
    editSeparatoreX2_->setText(RealText(SchemaMaxX - 1));
    editSeparatoreSpazio_->setText(RealText(1.2));
}

// Unlike the separator, the stripe spans the full extent of the figures.
void TFormModPdP::SetStripeDefaults()
{
    ShowPanelColour(PanelColoreRighe, MakeRgbColor(225, 225, 225));
    editRigheX1_->setText(RealText(SchemaMinX));
    editRigheX2_->setText(RealText(SchemaMaxX));
}

// Shows the controls that depend on a ticked option and hides the rest; hidden controls keep their
// values.
void TFormModPdP::UpdatePreferenceControls()
{
    const bool separator = CheckSeparatore->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{editSeparatoreX1_, editSeparatoreX2_, editSeparatoreSpazio_})
        SetVisibleWithLabel(w, separator);
    for (QWidget* w : std::initializer_list<QWidget*>{PanelColoreSeparatore, ButtonDefaultSeparatore, CheckSoloImporti,
                                                      CheckSoloVuote})
        w->setVisible(separator);
    CheckDopo->setVisible(separator && CheckSoloImporti->isChecked());
    // Defaults are filled in only when both ends are empty, so a value the user has typed, even
    // just one, is not replaced when the controls are refreshed. The stripes below follow the same
    // rule.
    if (separator && editSeparatoreX1_->text().isEmpty() && editSeparatoreX2_->text().isEmpty())
        SetSeparatorDefaults();

    const bool stripes = CheckRighe->isChecked();
    SetVisibleWithLabel(editRigheX1_, stripes);
    SetVisibleWithLabel(editRigheX2_, stripes);
    PanelColoreRighe->setVisible(stripes);
    ButtonDefaultRighe->setVisible(stripes);
    if (stripes && editRigheX1_->text().isEmpty() && editRigheX2_->text().isEmpty())
        SetStripeDefaults();

    SetVisibleWithLabel(spinColonne_, CheckColonne->isChecked());
    SetVisibleWithLabel(editLarghezzaColonna_, CheckColonne->isChecked());
    // CheckDividi excludes this option: while it is ticked both controls below are hidden, even if
    // CheckDifferenzia is still ticked underneath.
    const bool differentiate = !CheckDividi->isChecked();
    CheckDifferenzia->setVisible(differentiate);
    SetVisibleWithLabel(spinPassoAnnotazioni_, differentiate && CheckDifferenzia->isChecked());
}

void TFormModPdP::UpdateLayoutImageControls()
{
    for (int i = 0; i < kLayoutImageSlots; ++i) {
        const bool insert = CheckImmagine[i]->isChecked();
        EditImmagine[i]->setVisible(insert);
        ButtonSfoglia[i]->setVisible(insert);
        for (QSpinBox* spin : SpinImmagine[i])
            SetVisibleWithLabel(spin, insert);
        CheckCentraX[i]->setVisible(insert);
        CheckCentraY[i]->setVisible(insert);
    }
    for (QWidget* w : photoControls_)
        SetVisibleWithLabel(w, CheckFoto->isChecked());
    for (QWidget* w : rowBarcodeControls_)
        SetVisibleWithLabel(w, CheckCodBarRiga->isChecked());
    SetVisibleWithLabel(EditPassoFoto, CheckPassoDiverso->isChecked());
    for (int i = 0; i < kLayoutImageSlots; ++i) {
        ButtonLogoSx[std::size_t(i)]->setVisible(CheckImmagine[std::size_t(i)]->isChecked());
        ButtonLogoDx[std::size_t(i)]->setVisible(CheckImmagine[std::size_t(i)]->isChecked());
    }
    // These buttons act on a given image slot, the second for this one and the first for the next
    // two, so they follow the tick of that slot.
    ButtonFiligrana->setVisible(CheckImmagine[1]->isChecked());
    ButtonSfondo->setVisible(CheckImmagine[0]->isChecked());
    // Also needs the PDF path to differ from the layout's own path; when the two are the same
    // there is no separate layout to work on.
    ButtonDuplicatoPdf->setVisible(CheckImmagine[0]->isChecked() && LayoutEditorPdfPath != LayoutEditorPath);
}

void TFormModPdP::SetEditorCaption()
{
    // completeBaseName drops only the last extension, so "a.b.pdp" gives "a.b".
    const QString base = QFileInfo(LayoutEditorPath).completeBaseName();
    setWindowTitle(QStringLiteral("Modifica File Parametri ") + base);
    if (QLabel* label = labels_.value(EditAnnotazioni))
        label->setToolTip(FirstWordOf(base));
}

void TFormModPdP::AutoSizeEditorGrids()
{
    // From 1200 pixels upwards the last column is passed as the fill column, with -1 standing for
    // it because its number differs from grid to grid. Narrower windows pass kColSwitchedOff.
    const int fill = width() > 1199 ? -1 : kColSwitchedOff;
    for (QTableWidget* table : Grids) {
        const int lastColumn = table->columnCount() - 1;
        AutoSizeGridColumns(table, 0, lastColumn, 0, table->rowCount() - 1, fill < 0 ? lastColumn : fill, 45, false);
    }
}

// Returns the name to keep in the image box: the current one when the dialog is cancelled, so the
// caller can assign the result without a check.
QString TFormModPdP::BrowseLayoutImage(const QString& currentName)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("File Immagine da inserire");
    request.folder = ArchiveRootFolder;
    request.fileName = currentName;
    request.filter = QStringLiteral(
        "File Immagine|*.jpg;*.jpeg;*.bmp;*.png|File jpeg|*.jpg;*.jpeg|File PNG|*.png|File BitMap|*.bmp");
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen || chosen->isEmpty())
        return currentName;
    QString name = *chosen;
    // A name typed without an extension is taken as a bitmap, so "logo" becomes "logo.bmp".
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".bmp");
    // Unless the path is asked for, only the file name is kept: "C:/img/logo.png" becomes
    // "logo.png".
    if (!CheckRiportaPercorso->isChecked())
        name = QFileInfo(name).fileName();
    return name;
}

void TFormModPdP::ImportLayoutFrom()
{
    const QString extension = LayoutEditorExtension.isEmpty() ? QStringLiteral("Pdp") : LayoutEditorExtension;
    // The chosen path comes back in the shared ChosenFilePath; a cancelled dialog or an empty path
    // leaves the editor as it was.
    if (!PickFileWithDialog(QStringLiteral("Parametri da copiare"), QStringLiteral("Copia"), QString(), false, false,
                            QString(), QString(),
                            QStringLiteral("File parametri|*.") + extension + QStringLiteral("|Tutti *.*|*.*"),
                            extension, ArchiveRootFolder) ||
        ChosenFilePath.isEmpty())
        return;
    LoadLayoutIntoEditor(ChosenFilePath);
    AutoSizeEditorGrids();
}

// Mode 0 shows all four of these pages. Mode 1 hides the extra data and the customers; mode 2
// hides the extra data, the names and the articles. The tabs are hidden and not removed, so their
// indexes stay valid.
void TFormModPdP::ShowPagesForMode(int mode)
{
    PageControl1->setTabVisible(PageControl1->indexOf(TabDatiAggiuntivi), mode == 0);
    PageControl1->setTabVisible(PageControl1->indexOf(TabClienti), mode != 1);
    PageControl1->setTabVisible(PageControl1->indexOf(TabNomi), mode != 2);
    PageControl1->setTabVisible(PageControl1->indexOf(TabArticoli), mode != 2);
}

namespace {

// One placement for all the editor windows, created at first use and kept until the program ends,
// so that it outlives the form that saved it and the next one can restore it.
KeptWindowPlacement& editorPlacement()
{
    static KeptWindowPlacement placement;
    return placement;
}

}  // namespace

void TFormModPdP::RestoreLayoutEditorPlacement()
{
    editorPlacement().Restore(this);
}

void TFormModPdP::SaveLayoutEditorPlacement()
{
    editorPlacement().Save(this);
}

// The number is kept in a property because the palette holds a converted colour; PanelColour reads
// the number back from there. A panel must therefore be coloured through this method, or its value
// and its look would disagree.
void TFormModPdP::ShowPanelColour(QLabel* panel, int colour)
{
    panel->setProperty(kColourProperty, colour);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ColourFromWindowsValue(colour));
    panel->setPalette(palette);
}

// A panel that was never given a colour has no such property and yields 0.
int TFormModPdP::PanelColour(const QLabel* panel) const
{
    return panel->property(kColourProperty).toInt();
}

}  // namespace zel
