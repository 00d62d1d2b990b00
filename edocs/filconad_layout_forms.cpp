/*
 * Lets the user keep the list of custom FILCONAD record layouts and edit one layout field by
 * field. The list dialog loads the names into a grid, numbers them from 101, and writes them back
 * only through Salva; its Tracciato command turns a name into a path and opens the editor on it.
 * The editor loads the file into a FilconadLayout, spreads it over three grids (headers, details,
 * totals) and gathers the grids into a new layout when saving. The grid cells are the working
 * copy, so a change to lengths must be followed by recomputePositions, which rewrites the start
 * and end columns. The row commands act on the grid last reported to GridCellChanged, not on one
 * passed to them.
 */
#include "edocs/filconad_layout_forms.h"

#include "archive/file_dialogs.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/folder_names.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/document_kinds.h"
#include "output/field_option_choosers.h"
#include "documents/document_parameters.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

constexpr int kListPrintSlot = 51;

// Kept outside the dialog, which is a local object built anew at each opening, so that the print
// mask outlives it.
struct LayoutFormsState {
    QString listPrintMask;
};
// The state is built at the first call, so the registration below, which runs during static
// initialisation, does not depend on the order in which statics are built.
LayoutFormsState& formsState()
{
    static LayoutFormsState state;
    return state;
}
// The reset assigns a fresh value to the same object, so references already obtained from
// formsState() stay valid.
StateResetRegistration resetLayoutForms([] { formsState() = LayoutFormsState(); });

// prepareGrid writes heading c into column c, so this order must follow the kPfc column constants.
const char* const kColumnHeadings[kPfcColumnCount] = {"Nome Campo", "Pos.Iniziale", "Pos.Finale", "Lunghezza",
                                                      "Tipo Dato",  "Arr/Trasf",    "Allinea",    "Riempi con",
                                                      "Default",    "Prefisso",     "Suffisso",   "Note"};

// The spare rows a loaded grid gets below its fields.
constexpr int kSpareRows[3] = {18, 24, 24};

// A layout's file: its name, from the list file or typed in its row, is a file of the archive
// folder or nothing (the refusal shown by name).
QString pfcPath(const QString& name)
{
    // The name is checked before the path is built. The extension is added after trimming, so "
    // Coop " becomes "Coop.pfc". Callers must treat an empty result as a refusal and open nothing.
    if (!CheckNameInsideFolder(name))
        return QString();
    return CheckedNameInFolder(ArchiveRootFolder, name.trimmed() + QStringLiteral(".pfc"),
                               QStringLiteral("ListaNfPfc.dat"), QStringLiteral("Nome tracciato"));
}

// "+" below the first data row takes the cell above; anything else is cleaned.
QString plusRule(QTableWidget* grid, int row, int column)
{
    // Row 0 holds the headings and row 1 has no data above it, hence row > 1: a "+" in row 1 is
    // handled as ordinary text. The result is only returned; the callers write it to the cell.
    const QString text = GridCellText(grid, row, column);
    if (text == QLatin1String("+") && row > 1)
        return GridCellText(grid, row - 1, column);
    return RemoveControlCharsTrim(text);
}

// Page 2 gets the detail fields; the other pages get the header ones, so the totals page offers
// the same fields as the headers.
const std::vector<FilconadCatalogueEntry>& catalogueOf(int page)
{
    const FilconadCatalogue& c = FilconadDefaultFieldCatalogue();
    return page == 2 ? c.detail : c.header;
}

// The catalogue entry on a grid row: its name and, unless only the name, its specification from
// "Lunghezza" on, where "P" keeps the cell.
void putEntry(QTableWidget* grid, int row, const FilconadCatalogueEntry& entry, bool nameOnly)
{
    // The start and end columns are not touched here: they follow from the lengths, so callers
    // that copy a specification run recomputePositions afterwards.
    SetGridCellText(grid, row, kPfcName, entry.name);
    if (nameOnly)
        return;
    // Item 0 of the specification goes to the length column, item 1 to the next one, and so on. An
    // empty item clears its cell, while "P" leaves what the user had there.
    for (int i = 0; i < int(entry.spec.size()); ++i)
        if (entry.spec[size_t(i)] != QLatin1String("P"))
            SetGridCellText(grid, row, kPfcLength + i, entry.spec[size_t(i)]);
}

// Colours and alignment of the field grids' cells.
void styleGrid(QTableWidget* grid)
{
    const QColor white(Qt::white);
    const QColor even(0xF0, 0xF0, 0xF0);
    const QColor darkOdd(0xE4, 0xE4, 0xE4);
    const QColor darkEven(0xD8, 0xD8, 0xD8);
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            QTableWidgetItem* item = grid->item(r, c);
            // A QTableWidget has no item for a cell that was never filled, and colours and flags
            // need one. This is why the grid is styled again after rows are added or contents
            // cleared.
            if (!item) {
                item = new QTableWidgetItem;
                grid->setItem(r, c, item);
            }
            // Heading cells are locked and grey and skip the column rules below.
            if (r == 0) {
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                item->setBackground(QColor(0xC8, 0xC8, 0xC8));
                continue;
            }
            const bool dark = c <= kPfcEnd || c == kPfcType || c == kPfcFill;
            item->setBackground(r % 2 == 1 ? (dark ? darkOdd : white) : (dark ? darkEven : even));
            if (c == kPfcStart || c == kPfcEnd || c == kPfcLength)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Start and end are computed from the lengths by recomputePositions, so typing in them
            // is blocked.
            if (c == kPfcStart || c == kPfcEnd)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == kPfcLength)
                item->setForeground(QColor(Qt::red));
            else if (c == kPfcDefault)
                item->setForeground(QColor(0x80, 0, 0));
            else if (c == kPfcPrefix || c == kPfcSuffix)
                item->setForeground(QColor(0, 0, 0x80));
        }
}

}  // namespace

// --- The list ------------------------------------------------------------------------------------------

TFormLegPfc::TFormLegPfc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLegPfc"));
    setWindowTitle(QStringLiteral("Lista tracciati record FILCONAD personalizzabili"));
    StringGrid1 = new QTableWidget(this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnCount(2);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The handler runs after the editor's text has reached the cell, so StringGrid1KeyEnter can
    // read it from the grid.
    HandleCellEditorKeysAfterCommit(StringGrid1, [this](int) { StringGrid1KeyEnter(); });
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    // While the list is being edited a double click opens the cell editor, so it must not open the
    // layout as well.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!editing_)
            ButtonTracciatoClick();
    });
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row == 0 || column < 0)
            FocusGridHeaderCell(StringGrid1, column, row);
    });

    auto button = [this](const char* caption, void (TFormLegPfc::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        // Buttons in a QDialog are auto-default and would be pressed by Enter, a key the grid uses
        // to confirm a cell.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    ButtonModLista = button("Mod.Lista", &TFormLegPfc::ButtonModListaClick);
    ButtonInserisci = button("Inserisci", &TFormLegPfc::ButtonInserisciClick);
    ButtonSostituisci = button("Sostituisci", &TFormLegPfc::ButtonSostituisciClick);
    ButtonCancella = button("Cancella", &TFormLegPfc::ButtonCancellaClick);
    ButtonTracciato = button("Tracciato", &TFormLegPfc::ButtonTracciatoClick);
    ButtonStampa = button("Stampa", &TFormLegPfc::ButtonStampaClick);
    ButtonSalva = button("Salva", &TFormLegPfc::ButtonSalvaClick);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    ButtonChiudi->setAutoDefault(false);
    // The same button serves as Chiudi and as Annulla. Rejecting is enough to cancel, because the
    // names typed so far exist only in the grid.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);

    PanelEdit = new QWidget(this);
    auto* editRow = new QHBoxLayout(PanelEdit);
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->addWidget(ButtonInserisci);
    editRow->addWidget(ButtonSostituisci);
    editRow->addWidget(ButtonCancella);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonModLista);
    bottom->addWidget(PanelEdit);
    bottom->addStretch(1);
    bottom->addWidget(ButtonTracciato);
    bottom->addWidget(ButtonStampa);
    bottom->addWidget(ButtonSalva);
    bottom->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(bottom);
    resize(640, 420);
    SetEditing(false);
}

// Must run before the dialog is shown, as the constructor leaves the grid without rows. When the
// list cannot be read it offers a single entry, "Default", as type 101. It also puts the dialog
// back in view mode.
void TFormLegPfc::FillList()
{
    QStringList names;
    const bool read = LoadFilconadLayoutList(names);
    if (!read)
        names = QStringList{QStringLiteral("Default")};
    StringGrid1->setRowCount(int(names.size()) + 1);
    SetGridCellText(StringGrid1, 0, 0, QStringLiteral("Tipo"));
    SetGridCellText(StringGrid1, 0, 1, QStringLiteral("Nome File"));
    for (int i = 0; i < names.size(); ++i) {
        // The type comes from the position in the list: the first name is 101 and the third, on
        // grid row 3, is 103.
        SetGridCellText(StringGrid1, i + 1, 0, QString::number(101 + i));
        SetGridCellText(StringGrid1, i + 1, 1, names[i]);
    }
    StringGrid1->setCurrentCell(1, 1);
    SetEditing(false);
}

// Switches between viewing and editing. Nothing is copied on entering edit mode, so there is no
// way back to viewing with the old names other than closing the dialog or filling the list again.
void TFormLegPfc::SetEditing(bool editing)
{
    editing_ = editing;
    ButtonModLista->setVisible(!editing);
    PanelEdit->setVisible(editing);
    ButtonSalva->setVisible(editing);
    ButtonChiudi->setText(editing ? QStringLiteral("Annulla") : QStringLiteral("Chiudi"));
    StringGrid1->setEditTriggers(editing ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                                | QAbstractItemView::EditKeyPressed
                                         : QAbstractItemView::NoEditTriggers);
    UpdateButtons();
}

// The selected row if it carries a type number, else 0. Row 0 is the heading row and never an
// entry, so callers can use the result directly as a condition.
int TFormLegPfc::currentEntryRow() const
{
    const int row = StringGrid1->currentRow();
    return row >= 1 && IsNotBlank(GridCellText(StringGrid1, row, 0)) ? row : 0;
}

void TFormLegPfc::UpdateButtons()
{
    const bool entry = currentEntryRow() > 0;
    ButtonSostituisci->setEnabled(entry);
    ButtonCancella->setEnabled(entry);
    ButtonTracciato->setEnabled(entry);
}

// Returns the names in row order, blank ones included. The type numbers are not part of the
// result: FillList derives them from the position, so leaving out a blank name here would renumber
// the entries after it.
QStringList TFormLegPfc::Names() const
{
    QStringList names;
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        names << GridCellText(StringGrid1, r, 1);
    return names;
}

void TFormLegPfc::ButtonModListaClick()
{
    SetEditing(true);
}

// Puts the file chosen by the user on a row, adding the row when it lies past the end. With three
// entries the grid has 4 rows, so an insertion goes to row 4 and gets type 104. Declining the
// choice leaves the grid as it was.
void TFormLegPfc::setEntryFromDialog(int row, const QString& title)
{
    if (!PickFileToOpen(title, QString(), ArchiveRootFolder, DefaultExtensionFilter(QStringLiteral("pfc")),
                        QStringLiteral("pfc")))
        return;
    if (row >= StringGrid1->rowCount()) {
        StringGrid1->setRowCount(row + 1);
        SetGridCellText(StringGrid1, row, 0, QString::number(100 + row));
    }
    // The grid keeps a name rather than a full path; pfcPath adds the archive folder and the
    // extension when the layout is opened.
    SetGridCellText(StringGrid1, row, 1, CapitaliseFileBaseName(ChosenFilePath));
    StringGrid1->setCurrentCell(row, 1);
    UpdateButtons();
}

void TFormLegPfc::ButtonInserisciClick()
{
    // The row count is the index of the first row past the end, so a new layout is appended
    // wherever the selection is. Inserting in the middle would change the type of the entries
    // below.
    setEntryFromDialog(StringGrid1->rowCount(), QStringLiteral("Tracciato record da inserire"));
}

void TFormLegPfc::ButtonSostituisciClick()
{
    if (const int row = currentEntryRow())
        setEntryFromDialog(row, QStringLiteral("Sostituire il tracciato record con ..."));
}

// Empties the name but keeps the row, so the layouts that follow keep their type numbers.
void TFormLegPfc::ButtonCancellaClick()
{
    if (const int row = currentEntryRow())
        SetGridCellText(StringGrid1, row, 1, QString());
}

// Opens the name as it stands in the grid, even if the list has not been saved yet. A blank name
// or a refused path opens nothing.
void TFormLegPfc::ButtonTracciatoClick()
{
    const int row = currentEntryRow();
    const QString name = row ? GridCellText(StringGrid1, row, 1) : QString();
    if (IsNotBlank(name)) {
        const QString path = pfcPath(name.trimmed());
        if (!path.isEmpty())
            EditFilconadLayout(path);
    }
}

void TFormLegPfc::ButtonStampaClick()
{
    GridLeftAlignedColumns left;
    left[0] = true;
    left[1] = true;
    PreviewGridForPrint(StringGrid1, kListPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(),
                        formsState().listPrintMask, left, 0, StringGrid1->rowCount() - 1, 0, 1);
}

// The dialog closes only if the list was saved; otherwise it stays open with the names still in
// the grid.
void TFormLegPfc::ButtonSalvaClick()
{
    if (SaveFilconadLayoutList(Names()))
        accept();
}

// Cleans the cell just confirmed, or fills it from the one above for "+", then moves down one row
// in the same column. On the last row the selection stays where it is.
void TFormLegPfc::StringGrid1KeyEnter()
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (row < 1 || column < 0)
        return;
    SetGridCellText(StringGrid1, row, column, plusRule(StringGrid1, row, column));
    if (row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, column);
    UpdateButtons();
}

void TFormLegPfc::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int width = StringGrid1->viewport()->width();
    SetGridColumnWidth(StringGrid1, 0, width * 16 / 100);
    // The second column takes the remainder rather than 84 per cent, so integer rounding leaves no
    // gap: a width of 610 gives 97 and 513.
    SetGridColumnWidth(StringGrid1, 1, width - width * 16 / 100);
}

// Access is checked first, so a refusal leaves the current document kind and series unchanged.
// Otherwise both stay set after the dialog closes.
void ShowFilconadCustomLayoutList(int kind, int series)
{
    if (!CheckModuleAccess(ModuleForDocumentType(kind), false, true))
        return;
    CurrentDocumentKind = kind;
    SetCurrentSeriesIndex(series);
    // Takes no arguments, so the kind and the series must already be set when it runs.
    LoadCurrentDocumentParameters();
    TFormLegPfc form;
    form.FillList();
    ShowFormModal(form);
}

// --- The layout editor -------------------------------------------------------------------------------------

TFormModPfc::TFormModPfc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormModPfc"));
    setWindowTitle(QStringLiteral("Personalizzazione tracciato FILCONAD"));
    LabelFile = new QLabel(this);
    QFont bold = LabelFile->font();
    bold.setBold(true);
    LabelFile->setFont(bold);
    PageControl1 = new QTabWidget(this);

    const char* pageTitles[3] = {"Record Testata", "Record Dettaglio", "Record Totali"};
    const char* useTitles[3] = {"Utilizza record Testata", "Utilizza record Dettaglio", "Utilizza record Totali"};
    const char* panelTitles[3] = {" Elenco Campi Testata ", " Elenco Campi Dettaglio ", " Elenco Campi Totali"};
    for (int k = 0; k < 3; ++k) {
        // Arrays are indexed from 0 by k, while the handlers take a page number from 1. The
        // lambdas capture page by value because it ends with each turn of the loop.
        const int page = k + 1;
        Pages[k] = new QWidget(PageControl1);
        CheckUse[k] = new QCheckBox(QString::fromUtf8(useTitles[k]), Pages[k]);
        // The clicked signal comes from the user only, not from setChecked, which is why
        // LayoutToGrids calls UseBoxClick itself.
        connect(CheckUse[k], &QCheckBox::clicked, this, [this, page] { UseBoxClick(page); });
        PanelCampi[k] = new QGroupBox(QString::fromUtf8(panelTitles[k]), Pages[k]);
        ListCampi[k] = new QListWidget(PanelCampi[k]);
        for (const FilconadCatalogueEntry& e : catalogueOf(page))
            ListCampi[k]->addItem(e.name);
        ButtonRiporta[k] = new QPushButton(QStringLiteral("Riporta sulla riga attiva"), PanelCampi[k]);
        ButtonRiporta[k]->setAutoDefault(false);
        connect(ButtonRiporta[k], &QPushButton::clicked, this, [this, page] { RiportaClick(page); });
        connect(ListCampi[k], &QListWidget::itemDoubleClicked, this, [this, page] { RiportaClick(page); });
        CheckSoloNome[k] = new QCheckBox(QStringLiteral("Riporta solo il Nome"), PanelCampi[k]);
        auto* panelLayout = new QVBoxLayout(PanelCampi[k]);
        panelLayout->addWidget(ListCampi[k], 1);
        panelLayout->addWidget(ButtonRiporta[k]);
        panelLayout->addWidget(CheckSoloNome[k]);
        PanelCampi[k]->setFixedWidth(260);

        Grids[k] = new QTableWidget(Pages[k]);
        QTableWidget* grid = Grids[k];
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setColumnCount(kPfcColumnCount);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::EditKeyPressed);
        // GridKeyEnter works on the current cell, so it must finish before the selection moves.
        // Tab then goes one column right and the other keys one row down, in both cases stopping
        // at the edge.
        HandleCellEditorKeysAfterCommit(grid, [this, page](int key) {
            GridKeyEnter(page);
            QTableWidget* g = Grid(page);
            const int row = g->currentRow();
            const int column = g->currentColumn();
            if (key == Qt::Key_Tab && column + 1 < g->columnCount())
                g->setCurrentCell(row, column + 1);
            else if (key != Qt::Key_Tab && row + 1 < g->rowCount())
                g->setCurrentCell(row + 1, column);
        });
        connect(grid, &QTableWidget::currentCellChanged, this,
                [this, page](int row, int column) { GridCellChanged(page, row, column); });
        connect(grid, &QTableWidget::cellClicked, this, [grid](int row, int column) {
            if (row == 0)
                FocusGridHeaderCell(grid, column, row);
        });
        prepareGrid(grid, kPfcGridRows);

        auto* top = new QHBoxLayout;
        top->addWidget(PanelCampi[k]);
        top->addWidget(grid, 1);
        auto* pageLayout = new QVBoxLayout(Pages[k]);
        pageLayout->addWidget(CheckUse[k]);
        pageLayout->addLayout(top, 1);
        PageControl1->addTab(Pages[k], QString::fromUtf8(pageTitles[k]));
    }
    PageParametri = new QWidget(PageControl1);
    RadioNumerici = new RadioGroupBox(QStringLiteral(" Trasformare i campi Numerici "), PageParametri);
    RadioNumerici->setItems({QStringLiteral("no"), QStringLiteral("si, con la sola virgola per i decimali"),
                             QStringLiteral("si, con il solo punto per i decimali"),
                             QStringLiteral("si, senza separatore per i decimali")});
    RadioNumerici->setItemIndex(3);
    auto* parametri = new QVBoxLayout(PageParametri);
    parametri->addWidget(RadioNumerici);
    parametri->addStretch(1);
    PageControl1->addTab(PageParametri, QStringLiteral("Parametri"));
    // The page is hidden, but its radio group is still read by LayoutFromGrids and so still
    // decides the numeric option that is saved.
    PageControl1->setTabVisible(3, false);
    // Connected after the tabs are added: the first addTab already emits currentChanged, and the
    // handler uses buttons that are created further down. The parameters page has no grid, so it
    // passes -1 for row and column.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        QTableWidget* grid = Grid(PageControl1->currentIndex() + 1);
        GridCellChanged(PageControl1->currentIndex() + 1, grid ? grid->currentRow() : -1,
                        grid ? grid->currentColumn() : -1);
    });

    auto button = [this](const QString& caption, void (TFormModPfc::*handler)()) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    ButtonSalva = button(QStringLiteral("Salva"), &TFormModPfc::SalvaClick);
    ButtonSalvaChiudi = button(QStringLiteral("Salva+Chiudi"), &TFormModPfc::SalvaChiudiClick);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    ButtonChiudi->setAutoDefault(false);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    ButtonEliminaRiga = button(QStringLiteral("Elimina riga"), &TFormModPfc::EliminaRigaClick);
    ButtonAzzeraRiga = button(QStringLiteral("Azzera riga"), &TFormModPfc::AzzeraRigaClick);
    ButtonInserisciRiga = button(QStringLiteral("Inserisci riga"), &TFormModPfc::InserisciRigaClick);
    ButtonTipoDato = button(QStringLiteral("Tipo Dato"), &TFormModPfc::TipoDatoClick);
    ButtonConversione = button(QStringLiteral("Trasforma"), &TFormModPfc::ConversioneClick);
    ButtonAllinea = button(QStringLiteral("Allinea"), &TFormModPfc::AllineaClick);
    ButtonAzzera = button(QStringLiteral("Azzera"), &TFormModPfc::AzzeraClick);
    ButtonInizializza = button(QStringLiteral("Inizializza"), &TFormModPfc::InizializzaClick);
    ButtonEsporta = button(QStringLiteral("Esporta"), &TFormModPfc::EsportaClick);
    ButtonImporta = button(QStringLiteral("Importa"), &TFormModPfc::ImportaClick);
    ButtonDimensioni = button(QStringLiteral("Larghezza colonne"), &TFormModPfc::DimensioniClick);

    auto* rowCommands = new QHBoxLayout;
    for (QPushButton* b : {ButtonEliminaRiga, ButtonAzzeraRiga, ButtonInserisciRiga, ButtonTipoDato, ButtonConversione,
                           ButtonAllinea})
        rowCommands->addWidget(b);
    rowCommands->addStretch(1);
    rowCommands->addWidget(ButtonDimensioni);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {ButtonAzzera, ButtonInizializza, ButtonImporta, ButtonEsporta})
        bottom->addWidget(b);
    bottom->addStretch(1);
    for (QPushButton* b : {ButtonSalva, ButtonSalvaChiudi, ButtonChiudi})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelFile);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(rowCommands);
    layout->addLayout(bottom);
    resize(1180, 640);
    updateRowButtons();
}

// Takes a page number from 1. The parameters page, or a tab index of -1 turned into 0, gives null,
// which GridCellChanged and currentCell check for.
QTableWidget* TFormModPfc::Grid(int page) const
{
    return page >= 1 && page <= 3 ? Grids[size_t(page - 1)] : nullptr;
}

// Empties the grid and rebuilds it with the given number of rows, headings included. At least 2
// are kept, so there is always one data row. clearContents deletes the items with their colours
// and flags, so styling must come last.
void TFormModPfc::prepareGrid(QTableWidget* grid, int rows)
{
    grid->clearContents();
    grid->setRowCount(std::max(rows, 2));
    for (int c = 0; c < kPfcColumnCount; ++c)
        SetGridCellText(grid, 0, c, QString::fromUtf8(kColumnHeadings[c]));
    styleGrid(grid);
}

// The load result is not tested, so the editor opens even on a file that could not be loaded. The
// path is kept in file_, the target of Salva and Salva+Chiudi.
void TFormModPfc::OpenLayout(const QString& path)
{
    file_ = path;
    LabelFile->setText(QFileInfo(path).completeBaseName());
    FilconadLayout layout;
    LoadFilconadLayout(path, layout);
    LayoutToGrids(layout);
    PageControl1->setTabVisible(3, false);
    // Runs after LayoutToGrids and so replaces the option read from the file. Importa does not
    // pass here, and keeps the option of the imported layout.
    RadioNumerici->setItemIndex(3);
    // Opens on the details if they are used, else on the totals if those are, else on the headers.
    PageControl1->setCurrentIndex(layout.Used[kPfcDetail] ? 1 : layout.Used[kPfcTotals] ? 2 : 0);
    sizeColumns();
}

// Replaces the contents of the three grids, the use boxes and the numeric option. It serves both
// opening and importing, and leaves file_ alone.
void TFormModPfc::LayoutToGrids(const FilconadLayout& layout)
{
    for (int k = 0; k < 3; ++k) {
        const std::vector<FilconadFieldRow>& rows = layout.Fields[size_t(k)];
        QTableWidget* grid = Grids[size_t(k)];
        // One row for the headings, one per field, then the spare ones: 10 detail fields give 10 +
        // 1 + 24 = 35 rows.
        prepareGrid(grid, rows.empty() ? kPfcGridRows : int(rows.size()) + 1 + kSpareRows[k]);
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < kPfcColumnCount; ++c)
                SetGridCellText(grid, r + 1, c, rows[size_t(r)][size_t(c)]);
        // The positions read from the file are overwritten here, so the lengths alone decide what
        // is shown.
        recomputePositions(grid);
        CheckUse[size_t(k)]->setChecked(layout.Used[size_t(k)]);
        UseBoxClick(k + 1);
    }
    RadioNumerici->setItemIndex(std::clamp(layout.NumericOption, 0, 3));
}

// Reads the cells as they are, including blank rows and the pages whose use box is off, so
// unticking a box does not lose its fields.
FilconadLayout TFormModPfc::LayoutFromGrids() const
{
    FilconadLayout layout;
    // A negative index, meaning no choice, is saved as 0.
    layout.NumericOption = std::max(RadioNumerici->itemIndex(), 0);
    for (int k = 0; k < 3; ++k) {
        layout.Used[size_t(k)] = CheckUse[size_t(k)]->isChecked();
        const QTableWidget* grid = Grids[size_t(k)];
        for (int r = 1; r < grid->rowCount(); ++r) {
            FilconadFieldRow row;
            for (int c = 0; c < kPfcColumnCount; ++c)
                row[size_t(c)] = GridCellText(grid, r, c);
            layout.Fields[size_t(k)].push_back(row);
        }
    }
    return layout;
}

// Builds a temporary row for each data row, holding only its length, has the positions computed
// from them in order, and copies start and end back. Grid row r matches element r - 1, so blank
// rows must be passed too.
void TFormModPfc::recomputePositions(QTableWidget* grid)
{
    std::vector<FilconadFieldRow> rows;
    for (int r = 1; r < grid->rowCount(); ++r) {
        FilconadFieldRow row;
        row[kPfcLength] = GridCellText(grid, r, kPfcLength);
        rows.push_back(row);
    }
    bool error = false;
    ComputeFilconadPositions(rows, error);
    for (int r = 1; r < grid->rowCount(); ++r) {
        SetGridCellText(grid, r, kPfcStart, rows[size_t(r - 1)][kPfcStart]);
        SetGridCellText(grid, r, kPfcEnd, rows[size_t(r - 1)][kPfcEnd]);
    }
    // Reported after the cells are written, so the grid already shows the new positions when the
    // message appears.
    ReportNumericError(error, QStringLiteral("Nella colonna Lunghezza"));
}

// Gives the selected cell of the grid last reported to GridCellChanged. It is false on the heading
// row or with no selection, which keeps the row commands from altering the headings.
bool TFormModPfc::currentCell(QTableWidget*& grid, int& row, int& column) const
{
    grid = Grid(currentGrid_);
    if (!grid)
        return false;
    row = grid->currentRow();
    column = grid->currentColumn();
    return row >= 1 && column >= 0;
}

// Records which grid the row commands work on, so it must run on a page change as well as on a
// cell change. The N and D cases must match those of ConversioneClick, or the button's label would
// announce a different chooser from the one that opens.
void TFormModPfc::GridCellChanged(int page, int row, int column)
{
    currentGrid_ = page;
    QTableWidget* grid = Grid(page);
    const QString type = grid && row >= 1 ? TrimUpperCase(GridCellText(grid, row, kPfcType)) : QString();
    if (type == QLatin1String("N")) {
        ButtonConversione->setText(QStringLiteral("Arrotond."));
        ButtonConversione->setToolTip(QStringLiteral("Consente di impostare un diverso arrotondamento per il campo attivo"));
    } else if (type == QLatin1String("D")) {
        ButtonConversione->setText(QStringLiteral("Trasf. Data"));
        ButtonConversione->setToolTip(QString());
    } else {
        ButtonConversione->setText(QStringLiteral("Trasforma"));
        ButtonConversione->setToolTip(
            QStringLiteral("Consente di trasformare il contenuto del campo attivo (Maiuscolo/minuscolo/ecc.))"));
    }
    (void)column;
    updateRowButtons();
}

void TFormModPfc::updateRowButtons()
{
    QTableWidget* grid = nullptr;
    int row = 0, column = 0;
    // isVisibleTo ignores whether the dialog itself is on screen yet, so the result is also right
    // before it is first shown. It is false when the use box has hidden the grid, and the row
    // buttons then disappear too.
    const bool onRow = currentCell(grid, row, column) && grid->isVisibleTo(this);
    for (QPushButton* b : {ButtonEliminaRiga, ButtonAzzeraRiga, ButtonInserisciRiga, ButtonTipoDato, ButtonConversione,
                           ButtonAllinea})
        b->setVisible(onRow);
}

// Shared by Salva and Esporta, which leave the editor open whatever the outcome; SalvaChiudiClick
// saves on its own because it needs the result.
void TFormModPfc::saveTo(const QString& path)
{
    SaveFilconadLayout(path, LayoutFromGrids());
}

void TFormModPfc::SalvaClick()
{
    saveTo(file_);
}

void TFormModPfc::SalvaChiudiClick()
{
    if (!SaveFilconadLayout(file_, LayoutFromGrids()))
        return;
    // Set only here: Salva followed by Chiudi leaves it false even though the file was written.
    savedAndClosed_ = true;
    accept();
}

// Moves the rows below up by one and blanks the last, so the row count stays the same. Going
// downwards matters: each row is read before it is overwritten. With 5 data rows, deleting row 3
// moves 4 to 3 and 5 to 4, and clears 5.
void TFormModPfc::EliminaRigaClick()
{
    QTableWidget* grid = nullptr;
    int row = 0, column = 0;
    if (!currentCell(grid, row, column))
        return;
    for (int r = row; r < grid->rowCount(); ++r)
        for (int c = 0; c < kPfcColumnCount; ++c)
            SetGridCellText(grid, r, c, r + 1 < grid->rowCount() ? GridCellText(grid, r + 1, c) : QString());
    recomputePositions(grid);
}

// Clears from the length column on and keeps the field name. With its length gone the row changes
// the positions, hence the recomputation.
void TFormModPfc::AzzeraRigaClick()
{
    QTableWidget* grid = nullptr;
    int row = 0, column = 0;
    if (!currentCell(grid, row, column))
        return;
    for (int c = kPfcLength; c < kPfcColumnCount; ++c)
        SetGridCellText(grid, row, c, QString());
    recomputePositions(grid);
}

// Shifts the rows down from the bottom up, so none is overwritten before it has been copied, then
// blanks the current one. The grid does not grow: the last row's content is dropped, and normally
// it is one of the spare rows.
void TFormModPfc::InserisciRigaClick()
{
    QTableWidget* grid = nullptr;
    int row = 0, column = 0;
    if (!currentCell(grid, row, column))
        return;
    for (int r = grid->rowCount() - 1; r >= row; --r)
        for (int c = 0; c < kPfcColumnCount; ++c)
            SetGridCellText(grid, r, c, r > row ? GridCellText(grid, r - 1, c) : QString());
    recomputePositions(grid);
}

void TFormModPfc::TipoDatoClick()
{
    QTableWidget* grid = nullptr;
    int row = 0, column = 0;
    if (!currentCell(grid, row, column))
        return;
    static const QStringList types{QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("NO")};
    // A blank or unknown type is not found (-1) and becomes 0, no preselection; "N" becomes 2. The
    // same numbering, from 1, is used to read the answer back.
    int value = int(types.indexOf(TrimUpperCase(GridCellText(grid, row, kPfcType)))) + 1;
    if (ChooseFieldDataType(value, true) && value >= 1 && value <= 4)
        SetGridCellText(grid, row, kPfcType, types[value - 1]);
    // The selection has not moved, so no signal would refresh the conversion button for the new
    // type.
    GridCellChanged(currentGrid_, row, column);
}

// The same column holds decimals, a date format or a text transformation depending on the row's
// type, so the type picks the chooser. A blank type counts as text.
void TFormModPfc::ConversioneClick()
{
    QTableWidget* grid = nullptr;
    int row = 0, column = 0;
    if (!currentCell(grid, row, column))
        return;
    const QString type = TrimUpperCase(GridCellText(grid, row, kPfcType));
    const int current = ParseIntegerOrZero(GridCellText(grid, row, kPfcConversion));
    if (type == QLatin1String("N")) {
        // The chooser's first item is "nessuna": n decimals are item n + 1.
        int value = current + 1;
        // A cell with 2 opens on item 3, and choosing item 3 writes 2 again. Item 1, "nessuna",
        // writes 0.
        if (ChooseDecimalDigits(value))
            SetGridCellText(grid, row, kPfcConversion, QString::number(std::clamp(value - 1, 0, 8)));
    } else if (type == QLatin1String("D")) {
        int value = current;
        if (ChooseDateFormat(value))
            SetGridCellText(grid, row, kPfcConversion, QString::number(value));
    } else {
        int value = current;
        if (ChooseTextTransform(value))
            SetGridCellText(grid, row, kPfcConversion, QString::number(value));
    }
}

void TFormModPfc::AllineaClick()
{
    QTableWidget* grid = nullptr;
    int row = 0, column = 0;
    if (!currentCell(grid, row, column))
        return;
    int value = std::clamp(ParseIntegerOrZero(GridCellText(grid, row, kPfcAlignment)), 0, 3);
    // Only the last two digits of the answer are kept, and zero is stored as a blank cell: 203
    // would write 3, and 200 would clear it.
    if (ChooseFieldAlignment(value, 0, false))
        SetGridCellText(grid, row, kPfcAlignment, value % 100 == 0 ? QString() : QString::number(value % 100));
}

// Clears the data cells of the three grids, positions included, so nothing is left to recompute.
// The use boxes and the file on disk do not change.
void TFormModPfc::AzzeraClick()
{
    if (!AskYesNo(QStringLiteral("Confermi azzeramento tabelle")))
        return;
    for (QTableWidget* grid : Grids)
        for (int r = 1; r < grid->rowCount(); ++r)
            for (int c = 0; c < kPfcColumnCount; ++c)
                SetGridCellText(grid, r, c, QString());
}

// Replaces the contents of the three grids with the default fields: header codes 301 to 314 and
// detail codes 1 to 23. The totals grid is left empty, and the use boxes keep their state.
void TFormModPfc::InizializzaClick()
{
    const FilconadCatalogue& catalogue = FilconadDefaultFieldCatalogue();
    for (QTableWidget* grid : Grids)
        prepareGrid(grid, kPfcGridRows);
    auto fill = [](QTableWidget* grid, const std::vector<FilconadCatalogueEntry>& entries, int spare, int first,
                   int last) {
        // Sized on the whole catalogue, not just the codes in range, so the rows always suffice.
        // The heading row comes out of the spare ones: 20 entries with 6 spare make 26 rows, 25 of
        // them for data.
        const int wanted = int(entries.size()) + spare;
        if (grid->rowCount() < wanted) {
            grid->setRowCount(wanted);
            // The rows just added have no items yet, so the colours and the locked cells must be
            // applied again.
            styleGrid(grid);
        }
        int row = 1;
        for (const FilconadCatalogueEntry& e : entries)
            if (e.code >= first && e.code <= last)
                putEntry(grid, row++, e, false);
    };
    fill(Grids[kPfcHeader], catalogue.header, 6, 301, 314);
    fill(Grids[kPfcDetail], catalogue.detail, 12, 1, 23);
    for (QTableWidget* grid : Grids)
        recomputePositions(grid);
}

void TFormModPfc::EsportaClick()
{
    if (!PickFileWithDialog(QStringLiteral("File parametri dove esportare"), QStringLiteral("Esporta"), QString(), false,
                            true, QString(), QString(), DefaultExtensionFilter(QStringLiteral("pfc")),
                            QStringLiteral("pfc"), ArchiveRootFolder))
        return;
    // file_ is not changed, so a later Salva still writes the layout that was opened, not the
    // exported copy.
    saveTo(ChosenFilePath);
}

void TFormModPfc::ImportaClick()
{
    if (!PickFileToOpen(QStringLiteral("File parametri da importare"), QString(), ArchiveRootFolder,
                        DefaultExtensionFilter(QStringLiteral("pfc")), QStringLiteral("pfc")))
        return;
    FilconadLayout layout;
    // The grids are replaced only after a successful load. The imported layout reaches the opened
    // file only when the user saves.
    if (LoadFilconadLayout(ChosenFilePath, layout))
        LayoutToGrids(layout);
}

// Sizes the columns either on their content or as shares of the visible width. In the second case,
// with twelve columns, a width of 1000 gives 260 to the name and 740 / 11 = 67 to each of the
// others.
void TFormModPfc::sizeColumns()
{
    for (QTableWidget* grid : Grids) {
        if (contentSizing_) {
            AutoSizeGridColumnsDefault(grid, 0, kPfcColumnCount - 1, 0, grid->rowCount() - 1, -1, false);
        } else {
            // The minimum of 600 keeps the columns usable when the viewport is still small, as on
            // a page not laid out yet.
            const int width = std::max(grid->viewport()->width(), 600);
            SetGridColumnWidth(grid, 0, width * 26 / 100);
            for (int c = 1; c < kPfcColumnCount; ++c)
                SetGridColumnWidth(grid, c, width * 74 / 100 / (kPfcColumnCount - 1));
        }
    }
}

void TFormModPfc::DimensioniClick()
{
    contentSizing_ = !contentSizing_;
    sizeColumns();
}

// The list was filled from the same catalogue in the same order, so its row number is also the
// index of the entry. Without a chosen field or a data row nothing happens.
void TFormModPfc::RiportaClick(int page)
{
    QTableWidget* grid = Grid(page);
    const int index = ListCampi[size_t(page - 1)]->currentRow();
    const std::vector<FilconadCatalogueEntry>& entries = catalogueOf(page);
    const int row = grid->currentRow();
    if (index < 0 || index >= int(entries.size()) || row < 1)
        return;
    putEntry(grid, row, entries[size_t(index)], CheckSoloNome[size_t(page - 1)]->isChecked());
    recomputePositions(grid);
}

// Only hides the field list and the grid: their contents stay, and come back when the box is
// ticked again.
void TFormModPfc::UseBoxClick(int page)
{
    const size_t k = size_t(page - 1);
    const bool used = CheckUse[k]->isChecked();
    PanelCampi[k]->setVisible(used);
    Grids[k]->setVisible(used);
    updateRowButtons();
}

void TFormModPfc::GridKeyEnter(int page)
{
    QTableWidget* grid = Grid(page);
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (row < 1 || column < 0)
        return;
    // The "+" rule comes first, so a value copied from above goes through the same length or type
    // formatting as a typed one.
    QString text = plusRule(grid, row, column);
    if (column == kPfcLength)
        text = ReformatNumberOrWarn(text, 1);
    else if (column == kPfcType)
        text = TrimUpperCase(text);
    // Must precede recomputePositions and GridCellChanged, which read the length and the type from
    // the cells.
    SetGridCellText(grid, row, column, text);
    if (column == kPfcLength)
        recomputePositions(grid);
    GridCellChanged(page, row, column);
}

void TFormModPfc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    // The placement is restored first because the widths depend on the size of the window.
    sizeColumns();
}

// QDialog sends both accept and reject through here, so the placement is saved whichever way the
// editor is closed, and while the window is still open.
void TFormModPfc::done(int result)
{
    placement_.Save(this);
    QDialog::done(result);
}

void TFormModPfc::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    sizeColumns();
}

// Returns true only when the editor was closed with Salva+Chiudi. The form is local, so changes
// not saved by then are lost with it.
bool EditFilconadLayout(const QString& path)
{
    TFormModPfc form;
    form.OpenLayout(path);
    ShowFormModal(form);
    return form.SavedAndClosed();
}

}  // namespace zel
