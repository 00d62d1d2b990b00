/*
 * Keeps the state that the sources of one layout form share: the current cell, the extent of the
 * figures and the file paths, beside the holder of the form itself. A registered reset returns
 * both to their starting values together. A table indexed by grid number, counted from 1,
 * describes the pages, and small functions built on the same numbers tell whether a page holds
 * fields, whether its captions are typed and where a caption comes from. The variables are inline,
 * so the sources that include this header work on one copy.
 */
#pragma once

// The helpers shared by the files of one form (layout_editor_form.cpp and its parts); not for use elsewhere.

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/table_window.h"
#include "core/document_hooks.h"
#include "core/form_holder.h"
#include "core/calculator.h"
#include "core/format_codes.h"
#include "core/manual_document_form.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "output/field_option_choosers.h"
#include "documents/document_parameters.h"
#include "printing/document_renderer.h"
#include "printing/layout_catalogues.h"
#include "documents/layout_extra_data.h"
#include "documents/layout_file.h"
#include "printing/layout_row_clipboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel::layout_editor_parts {

// Grids and data rows count from 1, so the zeros set here mean that no cell has been chosen yet.
struct LayoutEditorCellState {
    int CurrentLayoutRow = 0;
    int CurrentLayoutColumn = 0;
    int CurrentLayoutGrid = 0;
    double SchemaMinX = 0;
    double SchemaMaxX = 0;
    double SchemaMinY = 0;
    double SchemaMaxY = 0;
    QString LayoutEditorPath;
    QString LayoutEditorPdfPath;
    QString LayoutEditorExtension;
    QString LayoutEditorParameterFile;
};

inline LayoutEditorCellState cellState;
inline FormHolder<TFormModPdP> layoutEditor;

// Both objects are reset in one step, so a fresh form cannot start from the cell or the paths of
// an earlier one. The registration is itself inline, hence made once however many sources include
// the header.
inline const StateResetRegistration resetLayoutEditor([] {
    cellState = LayoutEditorCellState();
    layoutEditor.Reset();
});

struct GridSpec {
    int slotCount;
    const char* vertical;
    const char* title;
};

// The position in the table is the grid number less one, so the order must follow the numbers used
// in RowCaption: grid 3, the detail page, is entry 2. A vertical of "S" marks the pages that
// LocateFieldAtPoint treats as detail rows, which take their height from the row band and not from
// a Y of their own.
constexpr GridSpec kGridSpecs[kLayoutGridCount] = {
    {kLayoutHeaderSlots, "Y", " Testata "},        {kLayoutExtraDataSlots, "Y", "Dati Aggiuntivi"},
    {kLayoutRowSlots, "S", " Dettaglio "},         {kLayoutTotalsSlots, "Y", "  Totali  "},
    {kLayoutPartySlots, "Y", "  Clienti  "},       {kLayoutConstantSlots, "Y", "Costanti "},
    {kLayoutFigureSlots, "", " Schema "},          {kLayoutNameSlots, "S", "   Nomi   "},
    {kLayoutArticleSlots, "S", "Articoli "},       {kLayoutEInvoiceSlots, "Y", "Elettronico"},
};

// The grid must lie between 1 and kLayoutGridCount: nothing is checked here, and a grid of 0 would
// turn into a huge index.
inline const GridSpec& SpecOf(int grid)
{
    return kGridSpecs[std::size_t(grid - 1)];
}

// The drawing page is left out because its columns hold a shape and its coordinates, so the font,
// alignment and prefix columns of a field row do not exist there.
inline bool IsFieldGrid(int grid)
{
    return grid >= 1 && grid <= kLayoutGridCount && grid != kDrawingGrid;
}

// The captions the user types: the others come from the catalogues and archives.
inline bool HasEditableCaption(int grid)
{
    return grid == kExtraDataGrid || grid == 6 || grid == kDrawingGrid || grid == 8;
}

inline QString RealText(double value)
{
    return FormatNumber(11, true, value);
}

inline QString IntegerText(int value)
{
    return FormatIntegerBlankZero(value);
}

// The row n counts from 1. The catalogues and archives take it as it is, while the three lists
// kept in the layout model are indexed from 0: row 3 of grid 6 reads ConstantTexts[2]. For those
// lists n must be within their slots; an unknown grid gives an empty caption.
inline QString RowCaption(int grid, int n)
{
    const DocumentLayout& m = LayoutModel;
    const auto i = std::size_t(n - 1);
    switch (grid) {
    case 1: return HeaderFieldCatalogue(n);
    case 2: return ExtraDataCaption(n);
    case 3: return LineFieldCatalogue(n);
    case 4: return TotalsFieldCatalogue(n);
    case 5: return ArchiveFieldCaption(LayoutPartyArchive(), n);
    case 6: return m.ConstantTexts[i];
    case 7: return m.FigureNotes[i];
    case 8: return m.NameTexts[i];
    case 9: return ArchiveFieldCaption(ArticlesArchive.get(), n);
    case 10: return EInvoiceFieldCatalogue(n);
    default: return {};
    }
}

// The order is that of the grid's columns, which LocateFieldAtPoint reads by number: 2 is the
// shape, 3 and 4 are X1 and Y1, 5 and 6 are X2 and Y2. Moving a heading means changing those
// numbers too.
inline const char* const kFigureHeadings[kLayoutFigureColumns] = {"N.",  "Note", "Disegno",   "X1",       "Y1",
                                                           "X2",  "Y2",   "Col.Linee", "Spessore", "Col.Sfondo."};

// A separator or stripe colour shown as a panel: the value rides in the panel's property.
inline const char kColourProperty[] = "zelColour";

inline const QString kCopyCaption = QStringLiteral("Copia riga in appunti");
inline const QString kAppendCaption = QStringLiteral("Aggiungi riga in appunti");
inline const QString kCutCaption = QStringLiteral("Taglia riga");
inline const QString kCutAppendCaption = QStringLiteral("Taglia e aggiungi riga");

// The texts of a page's cells, so that a command of several rows that a full page stops part way
// puts the page back as it was: whole or not at all.
std::vector<QStringList> PageTexts(const QTableWidget* table);
void RestorePageTexts(QTableWidget* table, const std::vector<QStringList>& texts);

}  // namespace zel::layout_editor_parts
