/*
 * Builds and runs the dialog in which the field tables, the specification list and the export
 * layout are edited as grids. Tabs stand in a fixed order: the parameters at 0, the field tables
 * from 1, then "Specifiche" and "Riepilogo"; tables_, grids_, SideGrids and SideHide share one
 * index, so entry i belongs to tab i + 1. The widgets hold the data: an operation copies one into
 * an ExportGrid with readGrid, lets the engine change the copy, and puts it back with fillGrid.
 * CreateControls must run before the rest, since the other methods use its widgets unchecked.
 * UpdateControls derives visibility, captions and enabling again after each relevant change.
 */
#include "docflow/field_export_form.h"

#include "archive/file_dialogs.h"
#include "archive/grid_export_options.h"
#include "core/grid_helpers.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "docflow/summary_export.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// Both headers are hidden because the titles and row numbers are ordinary cells in row 0 and
// column 0, as in ExportGrid. That is why data rows and data columns count from 1 throughout the
// form.
QTableWidget* newGrid()
{
    auto* grid = new QTableWidget;
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    ApplyGridStyle(grid);
    return grid;
}

}  // namespace

// tables_ is taken from options_ and not from the parameter, which has already been moved from;
// this relies on options_ being declared before tables_ in the class. No widget is made here:
// CreateControls does that as a separate step.
FieldExportForm::FieldExportForm(FieldExportFormOptions options, QWidget* parent)
    : QDialog(parent), options_(std::move(options)), tables_(options_.Tables)
{
    setObjectName(options_.ObjectName);
    setWindowTitle(options_.Title);
    resize(1180, 700);
}

void FieldExportForm::CreateControls()
{
    auto* layout = new QVBoxLayout(this);

    TopBar = new QHBoxLayout;
    ButtonChiudi = AddExportFormButton(TopBar, QStringLiteral("Chiudi"));
    ButtonEsporta = AddExportFormButton(TopBar, QStringLiteral("Esporta"));
    ButtonSalvaNome = AddExportFormButton(TopBar, QStringLiteral("...con Nome"));
    ButtonLeggi = AddExportFormButton(TopBar, QStringLiteral("Leggi"));
    ButtonSalva = AddExportFormButton(TopBar, QStringLiteral("Salva"));
    ButtonAzzera = AddExportFormButton(TopBar, QStringLiteral("Azzera"));
    ButtonCartella = AddExportFormButton(TopBar, QStringLiteral("Apri Cartella"));
    ButtonCartella->setToolTip(QStringLiteral("Apre la cartella dove è stato esportato il file"));
    ButtonAdatta = AddExportFormButton(TopBar, QStringLiteral("Adatta colonne"));
    ButtonAdatta->setCheckable(true);
    LabelConfigurazione = new QLabel;
    TopBar->addWidget(LabelConfigurazione);
    TopBar->addStretch();
    layout->addLayout(TopBar);
    RowBar = new QHBoxLayout;
    ButtonCancellaRiga = AddExportFormButton(RowBar, QStringLiteral("Cancella riga"));
    ButtonAllinea = AddExportFormButton(RowBar, QStringLiteral("Allinea"));
    ButtonTipoDato = AddExportFormButton(RowBar, QStringLiteral("Tipo Dato"));
    ButtonTrasforma = AddExportFormButton(RowBar, QStringLiteral("Trasforma"));
    RowBar->addStretch();
    layout->addLayout(RowBar);

    PageControl = new QTabWidget;
    PageControl->setUsesScrollButtons(true);
    layout->addWidget(PageControl, 1);

    // "Parametri".
    auto* parameters = new QWidget;
    auto* p = new QVBoxLayout(parameters);
    auto* options = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // The form's own parameters go in first, so they stand above " Categorie " in the right
    // column. By the end of these two calls EditNomeFile, RadioTipoRiga, ButtonSfoglia and
    // ButtonCartellaExport must exist, because the connections at the end of this method use them.
    AddParameterControls(right);
    CreateExportFileFields(p, left, right);
    options->addLayout(left, 1);
    RadioCategorie = new RadioGroupBox(QStringLiteral(" Categorie :  esportare ... "));
    RadioCategorie->setItems({QStringLiteral("solo il Numero"), QStringLiteral("solo la Descrizione"),
                              QStringLiteral("il Numero e la Descrizione")});
    right->addWidget(RadioCategorie);
    CheckStandard = new QCheckBox(QStringLiteral("Esportazione Standard (excel)"));
    right->addWidget(CheckStandard);
    right->addStretch();
    options->addLayout(right, 1);
    p->addLayout(options, 1);
    PageControl->addTab(parameters, QStringLiteral("Parametri"));

    // The field tables, each with the side copy of the specification list.
    for (const FieldExportTablePage& t : tables_) {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        QTableWidget* grid = newGrid();
        // Each pass adds exactly one entry to grids_, SideHide and SideGrids and one tab, in the
        // order of tables_. Skipping one for some table would shift the shared index and pair
        // grids with the wrong table.
        grids_.push_back(grid);
        row->addWidget(grid, 3);
        auto* side = new QVBoxLayout;
        auto* hide = new QCheckBox(QStringLiteral(" Nascondi"));
        SideHide.push_back(hide);
        side->addWidget(hide);
        QTableWidget* sideGrid = newGrid();
        sideGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        SideGrids.push_back(sideGrid);
        side->addWidget(sideGrid, 1);
        // Only the constants page gets this button. A form whose tables do not include
        // ConstantsTable has none, hence the test before it is connected.
        if (t.Table == options_.ConstantsTable) {
            ButtonInserisciCostante = new QPushButton(QStringLiteral("Inserisci nella Tabella Costanti"));
            ButtonInserisciCostante->setAutoDefault(false);
            side->addWidget(ButtonInserisciCostante);
        }
        row->addLayout(side, 1);
        PageControl->addTab(page, t.Caption);
        // The table number is copied so that the handler keeps its own value after the loop has
        // moved on. The aid then works on the grid's current cell.
        const int table = t.Table;
        HandleCellEditorKeysAfterCommit(grid, [this, grid, table](int) {
            ApplyEditingAid(table, grid->currentRow(), grid->currentColumn());
        });
        // The row buttons and the caption of ButtonTrasforma depend on the current cell, so each
        // move inside the grid evaluates them again.
        connect(grid, &QTableWidget::currentCellChanged, this, [this] { UpdateControls(); });
        connect(hide, &QCheckBox::toggled, this, &FieldExportForm::UpdateControls);
    }

    // "Specifiche".
    auto* specPage = new QWidget;
    auto* s = new QVBoxLayout(specPage);
    auto* specTop = new QHBoxLayout;
    if (options_.ImportCheck) {
        CheckImporta = new QCheckBox(QStringLiteral("Importa file specifiche"));
        specTop->addWidget(CheckImporta);
    }
    CheckVisualizza = new QCheckBox(QStringLiteral("Visualizza anche nelle altre schede"));
    specTop->addWidget(CheckVisualizza);
    specTop->addStretch();
    s->addLayout(specTop);
    GroupMemo = new QGroupBox;
    auto* m = new QVBoxLayout(GroupMemo);
    MemoSpecifiche = new QPlainTextEdit;
    MemoSpecifiche->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->addWidget(MemoSpecifiche, 1);
    auto* memoButtons = new QHBoxLayout;
    ButtonLeggiDisco = AddExportFormButton(memoButtons, QStringLiteral("Leggi da disco"));
    ButtonCancellaMemo = AddExportFormButton(memoButtons, QStringLiteral("Cancella"));
    ButtonIncolla = AddExportFormButton(memoButtons, QStringLiteral("Incolla"));
    // Each caption stays beside its choice when the row goes on to a second line.
    ComboDelimSplit = new QComboBox;
    ComboDelimSplit->addItems(ExportDelimiterItems());
    memoButtons->addLayout(Row({new QLabel(QStringLiteral("Delimitatore")), ComboDelimSplit}));
    ComboQualSplit = new QComboBox;
    ComboQualSplit->addItems(ExportQualifierItems());
    memoButtons->addLayout(Row({new QLabel(QStringLiteral("Qualificatore")), ComboQualSplit}));
    RadioColonne = new RadioGroupBox(QStringLiteral(" Importa le colonne "));
    RadioColonne->setItems({QStringLiteral("nome"), QStringLiteral("esempio"), QStringLiteral("entrambi")});
    RadioColonne->setColumns(3);
    memoButtons->addWidget(RadioColonne);
    ButtonImporta = AddExportFormButton(memoButtons, QStringLiteral("Importa"));
    m->addLayout(FlowRowOf(memoButtons));
    s->addWidget(GroupMemo, 1);
    GridSpecifiche = newGrid();
    s->addWidget(GridSpecifiche, 2);
    auto* listButtons = new QHBoxLayout;
    ButtonAggiungiRighe = AddExportFormButton(listButtons, QStringLiteral("Aggiungi righe"));
    ButtonAzzeraTabella = AddExportFormButton(listButtons, QStringLiteral("Azzera Tabella"));
    listButtons->addStretch();
    s->addLayout(listButtons);
    PageControl->addTab(specPage, QStringLiteral("Specifiche"));

    GridRiepilogo = newGrid();
    GridRiepilogo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PageControl->addTab(GridRiepilogo, QStringLiteral("Riepilogo"));

    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonEsporta, &QPushButton::clicked, this, [this] { ExportClicked(); });
    connect(ButtonSalvaNome, &QPushButton::clicked, this, &FieldExportForm::ButtonSalvaNomeClick);
    connect(ButtonLeggi, &QPushButton::clicked, this, &FieldExportForm::ButtonLeggiClick);
    connect(ButtonSalva, &QPushButton::clicked, this, &FieldExportForm::ButtonSalvaClick);
    connect(ButtonAzzera, &QPushButton::clicked, this, &FieldExportForm::ButtonAzzeraClick);
    connect(ButtonCartella, &QPushButton::clicked, this, &FieldExportForm::ButtonCartellaClick);
    connect(ButtonAdatta, &QPushButton::clicked, this, &FieldExportForm::ButtonAdattaClick);
    connect(ButtonCancellaRiga, &QPushButton::clicked, this, &FieldExportForm::ButtonCancellaRigaClick);
    connect(ButtonAllinea, &QPushButton::clicked, this, &FieldExportForm::ButtonAllineaClick);
    connect(ButtonTipoDato, &QPushButton::clicked, this, &FieldExportForm::ButtonTipoDatoClick);
    connect(ButtonTrasforma, &QPushButton::clicked, this, &FieldExportForm::ButtonTrasformaClick);
    connect(ButtonSfoglia, &QPushButton::clicked, this, &FieldExportForm::ButtonSfogliaClick);
    connect(ButtonCartellaExport, &QPushButton::clicked, this, &FieldExportForm::ButtonCartellaExportClick);
    connect(ButtonLeggiDisco, &QPushButton::clicked, this, &FieldExportForm::ButtonLeggiDiscoClick);
    connect(ButtonCancellaMemo, &QPushButton::clicked, this, &FieldExportForm::ButtonCancellaMemoClick);
    connect(ButtonIncolla, &QPushButton::clicked, this, &FieldExportForm::ButtonIncollaClick);
    connect(ButtonImporta, &QPushButton::clicked, this, &FieldExportForm::ButtonImportaClick);
    connect(ButtonAggiungiRighe, &QPushButton::clicked, this, &FieldExportForm::ButtonAggiungiRigheClick);
    connect(ButtonAzzeraTabella, &QPushButton::clicked, this, &FieldExportForm::ButtonAzzeraTabellaClick);
    if (ButtonInserisciCostante)
        connect(ButtonInserisciCostante, &QPushButton::clicked, this, &FieldExportForm::ButtonInserisciCostanteClick);
    connect(EditNomeFile, &QLineEdit::textChanged, this, &FieldExportForm::UpdateControls);
    connect(CheckStandard, &QCheckBox::toggled, this, &FieldExportForm::UpdateControls);
    connect(RadioTipoRiga, &RadioGroupBox::itemClicked, this, &FieldExportForm::UpdateControls);
    if (CheckImporta)
        connect(CheckImporta, &QCheckBox::toggled, this, &FieldExportForm::UpdateControls);
    connect(CheckVisualizza, &QCheckBox::toggled, this, &FieldExportForm::UpdateControls);
    // Connected after all tabs are added, because QTabWidget already reports a page change when
    // its first tab goes in, and the handler needs the whole form. The layout and the side copies
    // are refilled when their page is entered, so edits made elsewhere show up without being
    // tracked one by one.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == LayoutPage())
            RebuildLayout();
        else if (page >= 1 && page <= tableCount())
            refreshSideGrids();
        UpdateControls();
    });
}

void FieldExportForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    for (QTableWidget* grid : grids_)
        ApplyGridStyle(grid);
    for (QTableWidget* grid : SideGrids)
        ApplyGridStyle(grid);
    ApplyGridStyle(GridSpecifiche);
    ApplyGridStyle(GridRiepilogo);
}

// --- Grids -----------------------------------------------------------------------------------------

int FieldExportForm::pageOfTable(int table) const
{
    // Turns a table number into its tab index, which is the position in tables_ plus 1 because tab
    // 0 holds the parameters. With tables numbered 1, 3 and 5, table 3 gives 2; a number not in
    // the list gives 0, which callers read as "no page".
    for (std::size_t i = 0; i < tables_.size(); ++i)
        if (tables_[i].Table == table)
            return int(i) + 1;
    return 0;
}

// Null for a table this form does not have. The button handlers use the result unchecked because
// they pass a non-zero selectedTable(), which comes from tables_ itself.
QTableWidget* FieldExportForm::FieldGrid(int table) const
{
    const int page = pageOfTable(table);
    return page > 0 ? grids_[std::size_t(page - 1)] : nullptr;
}

// Replaces the whole content and size of a grid widget with data. filling_ is raised meanwhile so
// that ApplyEditingAid does nothing, and the former value is put back at the end, so a call made
// during another filling does not lower the flag too early.
void FieldExportForm::fillGrid(QTableWidget* grid, const ExportGrid& data)
{
    const bool wasFilling = filling_;
    filling_ = true;
    // The loop below skips blank data cells, so without this their old text would remain. Removing
    // the items also drops the edit flags set by an earlier filling.
    grid->clearContents();
    grid->setColumnCount(data.Columns);
    grid->setRowCount(data.Rows);
    for (int r = 0; r < data.Rows; ++r)
        for (int c = 0; c < data.Columns; ++c)
            if (!data.at(r, c).isEmpty() || r == 0)
                SetGridCellText(grid, r, c, data.at(r, c));
    // Titles, row numbers and the catalogue's field names are not typed over.
    const auto own = std::find(grids_.begin(), grids_.end(), grid);
    // The first test guards the index: the side copies, the specification list and the layout are
    // not in grids_ and have no entry in tables_. For them the names in column 1 are not locked
    // here.
    const bool fixedNames = own != grids_.end() && tables_[std::size_t(own - grids_.begin())].FixedNames;
    for (int r = 0; r < data.Rows; ++r) {
        for (int c = 0; c < std::min(data.Columns, 2); ++c) {
            // Of the first two columns, row 0 and column 0 are locked in every grid, and column 1
            // below the title only where the names are fixed. In a table with free names cell (3,
            // 0) is locked and (3, 1) stays editable.
            if (r != 0 && c != 0 && !fixedNames)
                continue;
            // A blank cell may have no item yet, and the edit flag belongs to the item, so one is
            // made just to carry it.
            if (!grid->item(r, c))
                grid->setItem(r, c, new QTableWidgetItem);
            grid->item(r, c)->setFlags(grid->item(r, c)->flags() & ~Qt::ItemIsEditable);
        }
    }
    SetGridFixedCells(grid, 1, 1);
    filling_ = wasFilling;
}

// Copies titles and row numbers along with the data, so the result can be changed and given back
// to fillGrid with the same row and column indexes.
ExportGrid FieldExportForm::readGrid(const QTableWidget* grid) const
{
    ExportGrid data;
    data.resize(grid->rowCount(), grid->columnCount());
    for (int r = 0; r < data.Rows; ++r)
        for (int c = 0; c < data.Columns; ++c)
            data.at(r, c) = GridCellText(grid, r, c);
    return data;
}

// The list is read once and copied into the side grid of every table page, hidden ones included,
// so a copy is already filled when its check box shows it again.
void FieldExportForm::refreshSideGrids()
{
    const ExportGrid list = readGrid(GridSpecifiche);
    for (QTableWidget* side : SideGrids)
        fillGrid(side, list);
}

// The table number of the open page, or 0 when the page is not a field table or the current cell
// is a title, a row number or none at all. A non-zero result therefore promises a data row and a
// data column to the row buttons.
int FieldExportForm::selectedTable() const
{
    const int page = PageControl->currentIndex();
    if (page < 1 || page > tableCount())
        return 0;
    const QTableWidget* grid = grids_[std::size_t(page - 1)];
    return grid->currentRow() >= 1 && grid->currentColumn() >= 1 ? tables_[std::size_t(page - 1)].Table : 0;
}

// --- State -----------------------------------------------------------------------------------------

bool FieldExportForm::SaveConfiguration(const QString& path)
{
    if (!WriteConfiguration(path)) {
        ShowErrorWithDetail(QStringLiteral("Errore nella scrittura del file:"), path);
        return false;
    }
    // The path becomes the current configuration only after a successful write. After a failure
    // "Salva" still goes to the previous file and the label keeps its name.
    currentConfiguration_ = path;
    UpdateControls();
    return true;
}

void FieldExportForm::RebuildLayout()
{
    const ExportLayout layout = CurrentLayout();
    const QStringList titles = ExportLayoutTitles();
    ExportGrid data;
    // One row more than the layout for the titles, so layout entry i lands in row i + 1: 20
    // positions give 21 rows. The columns follow the titles, and at() checks no bounds, so
    // ExportLayoutCells must not return more cells than ExportLayoutTitles.
    data.resize(int(layout.size()) + 1, int(titles.size()));
    for (int c = 0; c < titles.size(); ++c)
        data.at(0, c) = titles[c];
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const QStringList cells = ExportLayoutCells(layout[i]);
        for (int c = 0; c < cells.size(); ++c)
            data.at(int(i) + 1, c) = cells[c];
    }
    fillGrid(GridRiepilogo, data);
}

// Works everything out from the present state of the widgets and keeps nothing between calls, so
// it can be called after any change and in any order.
void FieldExportForm::UpdateControls()
{
    ButtonEsporta->setEnabled(!IsBlank(EditNomeFile->text()));
    const bool standard = CheckStandard->isChecked();
    RadioTipoRiga->setVisible(!standard);
    GroupDelimitatore->setVisible(!standard);
    // The qualifier choice goes away both for the standard export and for line kind 1, fixed
    // width, where no qualifier is to be chosen.
    RadioQualificatore->setVisible(!standard && RadioTipoRiga->itemIndex() != 1);
    RadioNumerici->setVisible(!standard);
    RadioCategorie->setVisible(!standard);
    if (CheckImporta)
        GroupMemo->setVisible(CheckImporta->isChecked());
    // The check box on "Specifiche" rules all pages, the one on each page hides only its own copy.
    // The page's check box stays visible while its copy is hidden, otherwise the copy could not be
    // brought back. ButtonInserisciCostante reads the current row of the copy, so it is shown and
    // hidden with it.
    for (std::size_t t = 0; t < SideGrids.size(); ++t) {
        const bool shown = CheckVisualizza->isChecked() && !SideHide[t]->isChecked();
        SideHide[t]->setVisible(CheckVisualizza->isChecked());
        SideGrids[t]->setVisible(shown);
        if (tables_[t].Table == options_.ConstantsTable)
            ButtonInserisciCostante->setVisible(shown);
    }
    const int table = selectedTable();
    for (QPushButton* b : {ButtonCancellaRiga, ButtonAllinea, ButtonTipoDato, ButtonTrasforma})
        b->setVisible(table != 0);
    if (table != 0) {
        const QTableWidget* grid = FieldGrid(table);
        // The type is compared without blanks and in upper case, so " n" already counts as N. N
        // gives the rounding caption, D the one from the options, anything else the general one.
        const QString type = GridCellText(grid, grid->currentRow(), kFieldType).trimmed().toUpper();
        ButtonTrasforma->setText(type == QLatin1String("N")   ? QStringLiteral("Arrotond.")
                                 : type == QLatin1String("D") ? options_.DateTransformCaption
                                                              : QStringLiteral("Trasforma"));
    }
    // The automatic file is not one the user has named, so the label stays empty for it, as it
    // does when no configuration is current.
    const bool automatic = currentConfiguration_ == AutomaticConfigurationFile();
    LabelConfigurazione->setText(automatic || currentConfiguration_.isEmpty()
                                     ? QString()
                                     : QFileInfo(currentConfiguration_).completeBaseName());
    UpdateOwnControls();
}

// --- Toolbar ---------------------------------------------------------------------------------------

void FieldExportForm::ButtonSalvaNomeClick()
{
    const QString path = ChooseConfiguration(true);
    if (!IsBlank(path))
        SaveConfiguration(path);
}

void FieldExportForm::ButtonLeggiClick()
{
    const QString path = ChooseConfiguration(false);
    if (!IsBlank(path))
        LoadConfiguration(path);
}

void FieldExportForm::ButtonSalvaClick()
{
    // Without a file named by the user this becomes a save under a new name, so the automatic
    // configuration is not overwritten from this button.
    if (currentConfiguration_.isEmpty() || currentConfiguration_ == AutomaticConfigurationFile())
        ButtonSalvaNomeClick();
    else
        SaveConfiguration(currentConfiguration_);
}

void FieldExportForm::ButtonAzzeraClick()
{
    if (!AskYesNo(QStringLiteral("Confermi azzeramento tabelle")))
        return;
    // Starts at "Pos", so row numbers and field names survive in every table, the constants
    // included. A cell without an item is already empty and needs nothing.
    for (QTableWidget* grid : grids_)
        for (int r = 1; r < grid->rowCount(); ++r)
            for (int c = kFieldPosition; c < grid->columnCount(); ++c)
                if (grid->item(r, c))
                    grid->item(r, c)->setText(QString());
    // Only the example values go; the names of the specification list are kept.
    for (int r = 1; r < GridSpecifiche->rowCount(); ++r)
        if (GridSpecifiche->item(r, kSpecExample))
            GridSpecifiche->item(r, kSpecExample)->setText(QString());
    // The layout is derived from the "Pos" cells just emptied, so it is built again at once and
    // "Riepilogo" does not keep the old positions.
    RebuildLayout();
}

void FieldExportForm::ButtonCartellaClick()
{
    const QString folder = EditCartella->text();
    ExploreFolder(IsBlank(folder) ? ExchangeFolder : folder.trimmed());
}

void FieldExportForm::ButtonAdattaClick()
{
    std::vector<QTableWidget*> all = grids_;
    all.push_back(GridSpecifiche);
    all.push_back(GridRiepilogo);
    for (QTableWidget* grid : all) {
        // The button stays pressed: down fits each column to its content once, up gives all
        // columns the header's default width, not the widths they had before.
        if (ButtonAdatta->isChecked()) {
            grid->resizeColumnsToContents();
        } else {
            for (int c = 0; c < grid->columnCount(); ++c)
                grid->setColumnWidth(c, grid->horizontalHeader()->defaultSectionSize());
        }
    }
}

void FieldExportForm::ButtonCancellaRigaClick()
{
    const int table = selectedTable();
    if (table == 0)
        return;
    QTableWidget* grid = FieldGrid(table);
    const int row = grid->currentRow();
    // Constants are a free list, so the row is closed up; in the other tables a row stands for a
    // given field and only its settings are emptied, from "Pos" on. Going downwards matters,
    // because each row takes the one below before that one is overwritten. With data rows 1 to 4
    // and row 2 deleted, 3 moves to 2, 4 to 3, and 4 becomes blank. Column 0 is left out, so the
    // numbering stays.
    if (table == options_.ConstantsTable) {
        // The rows below move up; the list keeps its length.
        for (int r = row; r < grid->rowCount(); ++r)
            for (int c = 1; c < grid->columnCount(); ++c)
                SetGridCellText(grid, r, c, r + 1 < grid->rowCount() ? GridCellText(grid, r + 1, c) : QString());
    } else {
        for (int c = kFieldPosition; c < grid->columnCount(); ++c)
            SetGridCellText(grid, row, c, QString());
    }
}

void FieldExportForm::ButtonAllineaClick()
{
    const int table = selectedTable();
    if (table != 0)
        ChooseFieldAlignmentOfRow(FieldGrid(table));
}

void FieldExportForm::ButtonTipoDatoClick()
{
    const int table = selectedTable();
    // A new type can change the caption of ButtonTrasforma while the current cell stays the same,
    // so no cell change would refresh it.
    if (table != 0 && ChooseFieldDataTypeOfRow(FieldGrid(table)))
        UpdateControls();
}

void FieldExportForm::ButtonTrasformaClick()
{
    const int table = selectedTable();
    if (table != 0)
        ChooseFieldTransformOfRow(FieldGrid(table));
}

// --- Parameters and specification ------------------------------------------------------------------

void FieldExportForm::ButtonSfogliaClick()
{
    ChooseExportFileName(EditNomeFile, EditCartella);
}

void FieldExportForm::ButtonCartellaExportClick()
{
    ChooseExportFolder(EditCartella);
}

void FieldExportForm::ButtonLeggiDiscoClick()
{
    // No value leaves the memo as it is, whereas a file read as empty text does replace what was
    // there.
    if (const std::optional<QString> text = ReadSpecificationFileText())
        MemoSpecifiche->setPlainText(*text);
}

void FieldExportForm::ButtonCancellaMemoClick()
{
    MemoSpecifiche->clear();
}

void FieldExportForm::ButtonIncollaClick()
{
    MemoSpecifiche->clear();
    MemoSpecifiche->setPlainText(QApplication::clipboard()->text());
}

void FieldExportForm::ButtonImportaClick()
{
    ExportGrid list = readGrid(GridSpecifiche);
    // A control with nothing chosen reports -1, which becomes 0: names only, no delimiter, no
    // qualifier. The list is passed by reference and may come back with more rows, so the whole
    // grid is filled again, then the side copies.
    SplitSpecificationText(MemoSpecifiche->toPlainText(), std::max(RadioColonne->itemIndex(), 0),
                           std::max(ComboDelimSplit->currentIndex(), 0), std::max(ComboQualSplit->currentIndex(), 0),
                           list);
    fillGrid(GridSpecifiche, list);
    refreshSideGrids();
}

void FieldExportForm::ButtonAggiungiRigheClick()
{
    ExportGrid list = readGrid(GridSpecifiche);
    // The existing cells keep their place and the new rows come empty, without a number in column
    // 0, so the numbering has to follow.
    list.resize(list.Rows + kSpecificationListGrowth, list.Columns);
    list.renumber();
    fillGrid(GridSpecifiche, list);
}

void FieldExportForm::ButtonAzzeraTabellaClick()
{
    ExportGrid list = readGrid(GridSpecifiche);
    // From column 1 on, so titles, row numbers and the length of the list remain.
    list.clearData(1);
    fillGrid(GridSpecifiche, list);
}

void FieldExportForm::ButtonInserisciCostanteClick()
{
    const int page = pageOfTable(options_.ConstantsTable);
    if (page == 0)
        return;
    QTableWidget* side = SideGrids[std::size_t(page - 1)];
    // Row 0 holds the titles and -1 means no current row; neither is a specification to insert.
    const int source = side->currentRow();
    if (source < 1)
        return;
    QTableWidget* grid = FieldGrid(options_.ConstantsTable);
    ExportGrid constants = readGrid(grid);
    // The constant goes after the last row that has a name, so blank rows between constants are
    // not reused. With names in rows 1, 2 and 4 the target is 5; in a grid of 5 rows the last
    // index is 4, so it grows to 6 rows. An empty table gives 0 + 1, the first data row.
    const int target = constants.lastUsedRow(kFieldName) + 1;
    if (target >= constants.Rows) {
        constants.resize(target + 1, constants.Columns);
        constants.renumber();
    }
    constants.at(target, kFieldName) = GridCellText(side, source, kSpecName).trimmed();
    // The row number in the list is the output position, so row 7 gives "7" and the constant fills
    // the place that the specification describes. Its example value goes into the prefix, as the
    // text to be written.
    constants.at(target, kFieldPosition) = QString::number(source);
    constants.at(target, kFieldExport) = QStringLiteral("S");
    constants.at(target, kFieldPrefix) = GridCellText(side, source, kSpecExample).trimmed();
    fillGrid(grid, constants);
}

// Runs the engine's editing aid on a copy of the grids and writes back only the edited row.
// Nothing happens while a grid is being filled or for a table this form does not have.
void FieldExportForm::ApplyEditingAid(int table, int row, int column)
{
    const int page = pageOfTable(table);
    if (filling_ || page == 0)
        return;
    // All tables are read, not just the edited one, because "*" in "Pos" looks for the next free
    // position over all of them.
    std::vector<ExportGrid> all;
    all.reserve(grids_.size());
    for (QTableWidget* g : grids_)
        all.push_back(readGrid(g));
    // The addresses are taken only once all is complete, since a vector that still grows may move
    // its elements. grid below refers to one of these same elements, so the engine sees the edited
    // table both in the list and as its target.
    std::vector<const ExportGrid*> pointers;
    for (const ExportGrid& g : all)
        pointers.push_back(&g);
    ExportGrid& grid = all[std::size_t(page - 1)];
    ApplyFieldEditingAid(pointers, grid, row, column);
    // A row without a position is not exported.
    if (options_.ClearExportWithoutPosition && row >= 1 && row < grid.Rows && IsBlank(grid.at(row, kFieldPosition)))
        grid.at(row, kFieldExport).clear();
    QTableWidget* widget = grids_[std::size_t(page - 1)];
    filling_ = true;
    // Only cells whose text differs are written, and column 0 is left alone. filling_ keeps these
    // writes from starting the aid again.
    for (int c = 1; c < grid.Columns; ++c)
        if (GridCellText(widget, row, c) != grid.at(row, c))
            SetGridCellText(widget, row, c, grid.at(row, c));
    filling_ = false;
    // The aid may have changed the type of the row, and with it the caption of ButtonTrasforma.
    UpdateControls();
}

}  // namespace zel
