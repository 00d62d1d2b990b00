#include "docflow/archive_export_form.h"
#include "docflow/field_export_form_parts.h"

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/grid_export_options.h"
#include "archive/named_configurations.h"
#include "core/file_io.h"
#include "core/format_code_chooser.h"
#include "core/io_checks.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "output/field_option_choosers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

QTableWidget* newGrid()
{
    auto* grid = new QTableWidget;
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

}  // namespace

bool ShowArchiveExportForm(ArchiveExportSpecification& spec, RecArchivio* archive)
{
    TFormE_CmExp form(spec, archive);
    ShowFormModal(form);
    form.Finish();
    spec = form.Specification();
    return form.ExportDone();
}

TFormE_CmExp::TFormE_CmExp(const ArchiveExportSpecification& spec, RecArchivio* archive, QWidget* parent)
    : QDialog(parent), base_(spec), archive_(archive)
{
    setObjectName(QStringLiteral("FormE_CmExp"));
    setWindowTitle(QStringLiteral("Esporta dati ") + spec.Caption);
    resize(1180, 700);
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    ButtonChiudi = AddExportFormButton(bar, QStringLiteral("Chiudi"));
    ButtonEsporta = AddExportFormButton(bar, QStringLiteral("Esporta"));
    ButtonSalvaNome = AddExportFormButton(bar, QStringLiteral("...con Nome"));
    ButtonLeggi = AddExportFormButton(bar, QStringLiteral("Leggi"));
    ButtonSalva = AddExportFormButton(bar, QStringLiteral("Salva"));
    ButtonDefault = AddExportFormButton(bar, QStringLiteral("in Default"));
    ButtonDefault->setToolTip(QStringLiteral("Salva nel file di Default i parametri per l’esportazione. Questo file "
                                             "viene utilizzato nell’esportazione automatica"));
    ButtonAzzera = AddExportFormButton(bar, QStringLiteral("Azzera"));
    ButtonCartella = AddExportFormButton(bar, QStringLiteral("Apri Cartella"));
    ButtonCartella->setToolTip(QStringLiteral("Apre la cartella dove è stato esportato il file"));
    ButtonAdatta = AddExportFormButton(bar, QStringLiteral("Adatta colonne"));
    ButtonAdatta->setCheckable(true);
    LabelConfigurazione = new QLabel;
    bar->addWidget(LabelConfigurazione);
    bar->addStretch();
    layout->addLayout(bar);
    auto* rowBar = new QHBoxLayout;
    ButtonCancellaRiga = AddExportFormButton(rowBar, QStringLiteral("Cancella riga"));
    ButtonAllinea = AddExportFormButton(rowBar, QStringLiteral("Allinea"));
    ButtonTipoDato = AddExportFormButton(rowBar, QStringLiteral("Tipo Dato"));
    ButtonTrasforma = AddExportFormButton(rowBar, QStringLiteral("Trasforma"));
    ButtonInitTypes = AddExportFormButton(rowBar, QString());
    ButtonInitTypes->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ButtonInitTypes->setToolTip(QStringLiteral("Inizializza il \"Tipo Dato\" di ogni campo"));
    rowBar->addStretch();
    layout->addLayout(rowBar);

    PageControl = new QTabWidget;
    layout->addWidget(PageControl, 1);

    // "Parametri".
    auto* parameters = new QWidget;
    auto* p = new QVBoxLayout(parameters);
    auto* options = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    RadioEsportare = new RadioGroupBox(QStringLiteral(" Esportare "));
    RadioEsportare->setItems({QStringLiteral("tutti "), QStringLiteral("solo quelli Contrassegnati"),
                              QStringLiteral("solo quelli Ricercati")});
    RadioEsportare->setColumns(3);
    right->addWidget(RadioEsportare);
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

    // The archive's fields and the constants, each with the side copy of the specification list.
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        QTableWidget* grid = newGrid();
        grids_[std::size_t(i)] = grid;
        row->addWidget(grid, 3);
        auto* side = new QVBoxLayout;
        SideHide[std::size_t(i)] = new QCheckBox(QStringLiteral(" Nascondi"));
        side->addWidget(SideHide[std::size_t(i)]);
        SideGrids[std::size_t(i)] = newGrid();
        SideGrids[std::size_t(i)]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        side->addWidget(SideGrids[std::size_t(i)], 1);
        if (i == 1) {
            ButtonInserisciCostante = new QPushButton(QStringLiteral("Inserisci nella Tabella Costanti"));
            ButtonInserisciCostante->setAutoDefault(false);
            side->addWidget(ButtonInserisciCostante);
        }
        row->addLayout(side, 1);
        PageControl->addTab(page, i == 0 ? spec.Caption : QStringLiteral("Costanti"));
        const int table = i == 0 ? kArchiveFieldTable : kArchiveConstantsTable;
        HandleCellEditorKeysAfterCommit(grid, [this, grid, table](int) {
            ApplyEditingAid(table, grid->currentRow(), grid->currentColumn());
        });
        connect(grid, &QTableWidget::currentCellChanged, this, [this] { UpdateControls(); });
        connect(SideHide[std::size_t(i)], &QCheckBox::toggled, this, &TFormE_CmExp::UpdateControls);
    }

    // "Specifiche".
    auto* specPage = new QWidget;
    auto* s = new QVBoxLayout(specPage);
    CheckVisualizza = new QCheckBox(QStringLiteral("Visualizza anche nelle altre schede"));
    s->addWidget(CheckVisualizza);
    auto* memoGroup = new QGroupBox;
    auto* m = new QVBoxLayout(memoGroup);
    MemoSpecifiche = new QTextEdit;
    MemoSpecifiche->setAcceptRichText(true);
    MemoSpecifiche->setLineWrapMode(QTextEdit::NoWrap);
    m->addWidget(MemoSpecifiche, 1);
    auto* memoButtons = new QHBoxLayout;
    ButtonLeggiDisco = AddExportFormButton(memoButtons, QStringLiteral("Leggi da disco"));
    ButtonCancellaMemo = AddExportFormButton(memoButtons, QStringLiteral("Cancella"));
    ButtonIncolla = AddExportFormButton(memoButtons, QStringLiteral("Incolla"));
    memoButtons->addWidget(new QLabel(QStringLiteral("Delimitatore")));
    ComboDelimSplit = new QComboBox;
    ComboDelimSplit->addItems(ExportDelimiterItems());
    memoButtons->addWidget(ComboDelimSplit);
    memoButtons->addWidget(new QLabel(QStringLiteral("Qualificatore")));
    ComboQualSplit = new QComboBox;
    ComboQualSplit->addItems(ExportQualifierItems());
    memoButtons->addWidget(ComboQualSplit);
    RadioColonne = new RadioGroupBox(QStringLiteral(" Importa le colonne "));
    RadioColonne->setItems({QStringLiteral("nome"), QStringLiteral("esempio"), QStringLiteral("entrambi")});
    RadioColonne->setColumns(3);
    memoButtons->addWidget(RadioColonne);
    ButtonImporta = AddExportFormButton(memoButtons, QStringLiteral("Importa"));
    memoButtons->addStretch();
    m->addLayout(memoButtons);
    s->addWidget(memoGroup, 1);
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
    connect(ButtonEsporta, &QPushButton::clicked, this, &TFormE_CmExp::ButtonEsportaClick);
    connect(ButtonSalvaNome, &QPushButton::clicked, this, &TFormE_CmExp::ButtonSalvaNomeClick);
    connect(ButtonLeggi, &QPushButton::clicked, this, &TFormE_CmExp::ButtonLeggiClick);
    connect(ButtonSalva, &QPushButton::clicked, this, &TFormE_CmExp::ButtonSalvaClick);
    connect(ButtonDefault, &QPushButton::clicked, this, &TFormE_CmExp::ButtonDefaultClick);
    connect(ButtonAzzera, &QPushButton::clicked, this, &TFormE_CmExp::ButtonAzzeraClick);
    connect(ButtonCartella, &QPushButton::clicked, this, &TFormE_CmExp::ButtonCartellaClick);
    connect(ButtonCancellaRiga, &QPushButton::clicked, this, &TFormE_CmExp::ButtonCancellaRigaClick);
    connect(ButtonAllinea, &QPushButton::clicked, this, &TFormE_CmExp::ButtonAllineaClick);
    connect(ButtonTipoDato, &QPushButton::clicked, this, &TFormE_CmExp::ButtonTipoDatoClick);
    connect(ButtonTrasforma, &QPushButton::clicked, this, &TFormE_CmExp::ButtonTrasformaClick);
    connect(ButtonInitTypes, &QPushButton::clicked, this, &TFormE_CmExp::ButtonInitTypesClick);
    connect(ButtonSfoglia, &QPushButton::clicked, this, &TFormE_CmExp::ButtonSfogliaClick);
    connect(ButtonCartellaExport, &QPushButton::clicked, this, &TFormE_CmExp::ButtonCartellaExportClick);
    connect(ButtonLeggiDisco, &QPushButton::clicked, this, &TFormE_CmExp::ButtonLeggiDiscoClick);
    connect(ButtonCancellaMemo, &QPushButton::clicked, this, &TFormE_CmExp::ButtonCancellaMemoClick);
    connect(ButtonIncolla, &QPushButton::clicked, this, &TFormE_CmExp::ButtonIncollaClick);
    connect(ButtonInserisciCostante, &QPushButton::clicked, this, &TFormE_CmExp::ButtonInserisciCostanteClick);
    connect(ButtonAdatta, &QPushButton::clicked, this, &TFormE_CmExp::ButtonAdattaClick);
    connect(ButtonImporta, &QPushButton::clicked, this, &TFormE_CmExp::ButtonImportaClick);
    connect(ButtonAggiungiRighe, &QPushButton::clicked, this, &TFormE_CmExp::ButtonAggiungiRigheClick);
    connect(ButtonAzzeraTabella, &QPushButton::clicked, this, &TFormE_CmExp::ButtonAzzeraTabellaClick);
    connect(EditNomeFile, &QLineEdit::textChanged, this, &TFormE_CmExp::UpdateControls);
    connect(CheckStandard, &QCheckBox::toggled, this, &TFormE_CmExp::UpdateControls);
    connect(RadioTipoRiga, &RadioGroupBox::itemClicked, this, &TFormE_CmExp::UpdateControls);
    connect(CheckVisualizza, &QCheckBox::toggled, this, &TFormE_CmExp::UpdateControls);
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == kArchivePageLayout)
            RebuildLayout();
        else if (page == kArchivePageFields || page == kArchivePageConstants)
            refreshSideGrids();
        UpdateControls();
    });

    currentConfiguration_ = ArchiveExportAutomaticFile(spec.Type);
    ShowSpecification(spec);
    PageControl->setCurrentIndex(kArchivePageParameters);
    UpdateControls();
}

void TFormE_CmExp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    for (QTableWidget* grid : {grids_[0], grids_[1], GridSpecifiche, GridRiepilogo, SideGrids[0], SideGrids[1]})
        ApplyGridStyle(grid);
}

// --- Grids -----------------------------------------------------------------------------------------

void TFormE_CmExp::fillGrid(QTableWidget* grid, const ExportGrid& data, bool fixedNames)
{
    const bool wasFilling = filling_;
    filling_ = true;
    grid->clearContents();
    grid->setColumnCount(data.Columns);
    grid->setRowCount(data.Rows);
    for (int r = 0; r < data.Rows; ++r)
        for (int c = 0; c < data.Columns; ++c)
            if (!data.at(r, c).isEmpty() || r == 0)
                SetGridCellText(grid, r, c, data.at(r, c));
    // Titles, row numbers and the archive's field names are not typed over.
    for (int r = 0; r < data.Rows; ++r) {
        for (int c = 0; c < std::min(data.Columns, 2); ++c) {
            if (r != 0 && c != 0 && !fixedNames)
                continue;
            if (!grid->item(r, c))
                grid->setItem(r, c, new QTableWidgetItem);
            grid->item(r, c)->setFlags(grid->item(r, c)->flags() & ~Qt::ItemIsEditable);
        }
    }
    SetGridFixedCells(grid, 1, 1);
    filling_ = wasFilling;
}

ExportGrid TFormE_CmExp::readGrid(const QTableWidget* grid) const
{
    ExportGrid data;
    data.resize(grid->rowCount(), grid->columnCount());
    for (int r = 0; r < data.Rows; ++r)
        for (int c = 0; c < data.Columns; ++c)
            data.at(r, c) = GridCellText(grid, r, c);
    return data;
}

void TFormE_CmExp::refreshSideGrids()
{
    const ExportGrid list = readGrid(GridSpecifiche);
    for (QTableWidget* side : SideGrids)
        fillGrid(side, list, true);
}

int TFormE_CmExp::selectedTable() const
{
    const int page = PageControl->currentIndex();
    if (page != kArchivePageFields && page != kArchivePageConstants)
        return 0;
    const int table = page == kArchivePageFields ? kArchiveFieldTable : kArchiveConstantsTable;
    const QTableWidget* grid = FieldGrid(table);
    return grid->currentRow() >= 1 && grid->currentColumn() >= 1 ? table : 0;
}

// --- State -----------------------------------------------------------------------------------------

ArchiveExportParameters TFormE_CmExp::Parameters() const
{
    ArchiveExportParameters p;
    p.FileName = EditNomeFile->text();
    p.Folder = EditCartella->text();
    p.LineKind = std::max(RadioTipoRiga->itemIndex(), 0);
    p.Qualifier = std::max(RadioQualificatore->itemIndex(), 0);
    p.Delimiter = std::max(ComboDelimitatore->currentIndex(), 0);
    p.NumberTransform = std::max(RadioNumerici->itemIndex(), 0);
    p.CategoriesMode = std::max(RadioCategorie->itemIndex(), 0);
    p.SameFileName = CheckStessoNome->isChecked();
    p.FieldNames = CheckNomiCampi->isChecked();
    p.SplitQualifier = std::max(ComboQualSplit->currentIndex(), 0);
    p.SplitDelimiter = std::max(ComboDelimSplit->currentIndex(), 0);
    p.StandardExport = CheckStandard->isChecked();
    p.HideArchiveList = SideHide[0]->isChecked();
    p.HideConstantsList = SideHide[1]->isChecked();
    p.ShowInOtherTabs = CheckVisualizza->isChecked();
    p.Selection = std::max(RadioEsportare->itemIndex(), 0);
    return p;
}

void TFormE_CmExp::ShowParameters(const ArchiveExportParameters& p)
{
    const bool wasFilling = filling_;
    filling_ = true;
    EditNomeFile->setText(p.FileName);
    EditCartella->setText(p.Folder);
    RadioTipoRiga->setItemIndex(p.LineKind);
    RadioQualificatore->setItemIndex(p.Qualifier);
    ComboDelimitatore->setCurrentIndex(p.Delimiter);
    RadioNumerici->setItemIndex(p.NumberTransform);
    RadioCategorie->setItemIndex(p.CategoriesMode);
    CheckStessoNome->setChecked(p.SameFileName);
    CheckNomiCampi->setChecked(p.FieldNames);
    ComboQualSplit->setCurrentIndex(p.SplitQualifier);
    ComboDelimSplit->setCurrentIndex(p.SplitDelimiter);
    CheckStandard->setChecked(p.StandardExport);
    SideHide[0]->setChecked(p.HideArchiveList);
    SideHide[1]->setChecked(p.HideConstantsList);
    CheckVisualizza->setChecked(p.ShowInOtherTabs);
    RadioEsportare->setItemIndex(p.Selection);
    filling_ = wasFilling;
    UpdateControls();
}

ArchiveExportSpecification TFormE_CmExp::Specification() const
{
    ArchiveExportSpecification spec = base_;
    spec.Parameters = Parameters();
    spec.Fields = readGrid(grids_[0]);
    spec.Constants = readGrid(grids_[1]);
    spec.SpecificationList = readGrid(GridSpecifiche);
    return spec;
}

void TFormE_CmExp::ShowSpecification(const ArchiveExportSpecification& spec)
{
    fillGrid(grids_[0], spec.Fields, true);
    fillGrid(grids_[1], spec.Constants, false);
    fillGrid(GridSpecifiche, spec.SpecificationList, false);
    ShowParameters(spec.Parameters);
    refreshSideGrids();
}

void TFormE_CmExp::Finish()
{
    SaveArchiveExportConfiguration(ArchiveExportAutomaticFile(base_.Type), Specification());
}

bool TFormE_CmExp::SaveConfiguration(const QString& path)
{
    if (!SaveArchiveExportConfiguration(path, Specification())) {
        ShowErrorWithDetail(QStringLiteral("Errore nella scrittura del file:"), path);
        return false;
    }
    currentConfiguration_ = path;
    UpdateControls();
    return true;
}

bool TFormE_CmExp::LoadConfiguration(const QString& path)
{
    ArchiveExportSpecification spec = Specification();
    if (!LoadArchiveExportConfiguration(path, spec, false))
        return false;
    // The field table always has one row per field of today's archive.
    spec.Fields.resize(archive_ ? archive_->Arita + 1 : 1, kFieldTableColumns);
    spec.Fields.renumber();
    FillArchiveFieldNames(spec, archive_);
    ShowSpecification(spec);
    currentConfiguration_ = path;
    UpdateControls();
    return true;
}

void TFormE_CmExp::RebuildLayout()
{
    const ArchiveExportSpecification spec = Specification();
    const ExportLayout layout = BuildExportLayout(ArchiveExportTables(spec), &spec.SpecificationList, false);
    const QStringList titles = ExportLayoutTitles();
    ExportGrid data;
    data.resize(int(layout.size()) + 1, int(titles.size()));
    for (int c = 0; c < titles.size(); ++c)
        data.at(0, c) = titles[c];
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const QStringList cells = ExportLayoutCells(layout[i]);
        for (int c = 0; c < cells.size(); ++c)
            data.at(int(i) + 1, c) = cells[c];
    }
    fillGrid(GridRiepilogo, data, false);
}

void TFormE_CmExp::UpdateControls()
{
    ButtonEsporta->setEnabled(!IsBlank(EditNomeFile->text()));
    const bool standard = CheckStandard->isChecked();
    RadioTipoRiga->setVisible(!standard);
    GroupDelimitatore->setVisible(!standard);
    RadioQualificatore->setVisible(!standard && RadioTipoRiga->itemIndex() != 1);
    RadioNumerici->setVisible(!standard);
    RadioCategorie->setVisible(!standard);
    for (std::size_t t = 0; t < SideGrids.size(); ++t) {
        SideHide[t]->setVisible(CheckVisualizza->isChecked());
        SideGrids[t]->setVisible(CheckVisualizza->isChecked() && !SideHide[t]->isChecked());
    }
    ButtonInserisciCostante->setVisible(CheckVisualizza->isChecked() && !SideHide[1]->isChecked());
    const int table = selectedTable();
    for (QPushButton* b : {ButtonCancellaRiga, ButtonAllinea, ButtonTipoDato, ButtonTrasforma})
        b->setVisible(table != 0);
    ButtonInitTypes->setVisible(PageControl->currentIndex() == kArchivePageFields);
    if (table != 0) {
        const QTableWidget* grid = FieldGrid(table);
        const QString type = GridCellText(grid, grid->currentRow(), kFieldType).trimmed().toUpper();
        ButtonTrasforma->setText(type == QLatin1String("N")   ? QStringLiteral("Arrotond.")
                                 : type == QLatin1String("D") ? QStringLiteral("Formato Data")
                                                              : QStringLiteral("Trasforma"));
    }
    const bool automatic = currentConfiguration_ == ArchiveExportAutomaticFile(base_.Type);
    LabelConfigurazione->setText(automatic || currentConfiguration_.isEmpty()
                                     ? QString()
                                     : QFileInfo(currentConfiguration_).completeBaseName());
}

// --- Toolbar ---------------------------------------------------------------------------------------

void TFormE_CmExp::ButtonEsportaClick()
{
    ArchiveExportSpecification spec = Specification();
    if (ExecuteArchiveExport(spec, archive_, false))
        exportDone_ = true;
    // The standard export leaves its settings on the form.
    ShowParameters(spec.Parameters);
}

QString TFormE_CmExp::chooseConfiguration(bool save)
{
    return ChooseConfigurationFile({}, {}, {}, ArchiveExportExtension(base_.Type), {}, {}, {}, save, false, true);
}

void TFormE_CmExp::ButtonSalvaNomeClick()
{
    const QString path = chooseConfiguration(true);
    if (!IsBlank(path))
        SaveConfiguration(path);
}

void TFormE_CmExp::ButtonLeggiClick()
{
    const QString path = chooseConfiguration(false);
    if (!IsBlank(path))
        LoadConfiguration(path);
}

void TFormE_CmExp::ButtonSalvaClick()
{
    if (currentConfiguration_.isEmpty() || currentConfiguration_ == ArchiveExportAutomaticFile(base_.Type))
        ButtonSalvaNomeClick();
    else
        SaveConfiguration(currentConfiguration_);
}

void TFormE_CmExp::ButtonDefaultClick()
{
    const QString path = ArchiveExportDefaultFile(base_.Type);
    if (!SaveArchiveExportConfiguration(path, Specification()))
        ShowErrorWithDetail(QStringLiteral("Errore nella scrittura del file:"), path);
}

void TFormE_CmExp::ButtonAzzeraClick()
{
    if (!AskYesNo(QStringLiteral("Confermi azzeramento tabelle")))
        return;
    for (QTableWidget* grid : grids_)
        for (int r = 1; r < grid->rowCount(); ++r)
            for (int c = kFieldPosition; c < grid->columnCount(); ++c)
                if (grid->item(r, c))
                    grid->item(r, c)->setText(QString());
    for (int r = 1; r < GridSpecifiche->rowCount(); ++r)
        if (GridSpecifiche->item(r, kSpecExample))
            GridSpecifiche->item(r, kSpecExample)->setText(QString());
    RebuildLayout();
}

void TFormE_CmExp::ButtonCartellaClick()
{
    const ArchiveExportParameters p = Parameters();
    ExploreFolder(IsBlank(p.Folder) ? ExchangeFolder : p.Folder.trimmed());
}

void TFormE_CmExp::ButtonCancellaRigaClick()
{
    const int table = selectedTable();
    if (table == 0)
        return;
    QTableWidget* grid = FieldGrid(table);
    const int row = grid->currentRow();
    if (table == kArchiveConstantsTable) {
        // The rows below move up; the list keeps its length.
        for (int r = row; r < grid->rowCount(); ++r)
            for (int c = 1; c < grid->columnCount(); ++c)
                SetGridCellText(grid, r, c, r + 1 < grid->rowCount() ? GridCellText(grid, r + 1, c) : QString());
    } else {
        for (int c = kFieldPosition; c < grid->columnCount(); ++c)
            SetGridCellText(grid, row, c, QString());
    }
}

void TFormE_CmExp::ButtonAllineaClick()
{
    const int table = selectedTable();
    if (table != 0)
        ChooseFieldAlignmentOfRow(FieldGrid(table));
}

void TFormE_CmExp::ButtonTipoDatoClick()
{
    const int table = selectedTable();
    if (table != 0 && ChooseFieldDataTypeOfRow(FieldGrid(table)))
        UpdateControls();
}

void TFormE_CmExp::ButtonTrasformaClick()
{
    const int table = selectedTable();
    if (table != 0)
        ChooseFieldTransformOfRow(FieldGrid(table));
}

void TFormE_CmExp::ButtonInitTypesClick()
{
    ArchiveExportSpecification spec = Specification();
    FillArchiveDataTypes(spec, archive_);
    fillGrid(grids_[0], spec.Fields, true);
    ShowInfo(QStringLiteral("\"Tipo Dato\" aggiornato su ogni campo"));
}

// --- Parameters and specification ------------------------------------------------------------------

void TFormE_CmExp::ButtonSfogliaClick()
{
    ChooseExportFileName(EditNomeFile, EditCartella);
}

void TFormE_CmExp::ButtonCartellaExportClick()
{
    ChooseExportFolder(EditCartella);
}

void TFormE_CmExp::ButtonLeggiDiscoClick()
{
    if (const std::optional<QString> text = ReadSpecificationFileText())
        MemoSpecifiche->setPlainText(*text);
}

void TFormE_CmExp::ButtonCancellaMemoClick()
{
    MemoSpecifiche->clear();
}

void TFormE_CmExp::ButtonIncollaClick()
{
    MemoSpecifiche->clear();
    MemoSpecifiche->setPlainText(QApplication::clipboard()->text());
}

void TFormE_CmExp::ButtonInserisciCostanteClick()
{
    QTableWidget* side = SideGrids[1];
    const int source = side->currentRow();
    if (source < 1)
        return;
    ExportGrid constants = readGrid(grids_[1]);
    const int target = constants.lastUsedRow(kFieldName) + 1;
    if (target >= constants.Rows) {
        constants.resize(target + 1, constants.Columns);
        constants.renumber();
    }
    constants.at(target, kFieldName) = GridCellText(side, source, kSpecName).trimmed();
    constants.at(target, kFieldPosition) = QString::number(source);
    constants.at(target, kFieldExport) = QStringLiteral("S");
    constants.at(target, kFieldPrefix) = GridCellText(side, source, kSpecExample).trimmed();
    fillGrid(grids_[1], constants, false);
}

void TFormE_CmExp::ButtonAdattaClick()
{
    for (QTableWidget* grid : {grids_[0], grids_[1], GridSpecifiche, GridRiepilogo}) {
        if (ButtonAdatta->isChecked()) {
            grid->resizeColumnsToContents();
        } else {
            for (int c = 0; c < grid->columnCount(); ++c)
                grid->setColumnWidth(c, grid->horizontalHeader()->defaultSectionSize());
        }
    }
}

void TFormE_CmExp::ButtonImportaClick()
{
    ExportGrid list = readGrid(GridSpecifiche);
    SplitSpecificationText(MemoSpecifiche->toPlainText(), std::max(RadioColonne->itemIndex(), 0),
                           std::max(ComboDelimSplit->currentIndex(), 0), std::max(ComboQualSplit->currentIndex(), 0),
                           list);
    fillGrid(GridSpecifiche, list, false);
    refreshSideGrids();
}

void TFormE_CmExp::ButtonAggiungiRigheClick()
{
    ExportGrid list = readGrid(GridSpecifiche);
    list.resize(list.Rows + kSpecificationListGrowth, list.Columns);
    list.renumber();
    fillGrid(GridSpecifiche, list, false);
}

void TFormE_CmExp::ButtonAzzeraTabellaClick()
{
    ExportGrid list = readGrid(GridSpecifiche);
    list.clearData(1);
    fillGrid(GridSpecifiche, list, false);
}

void TFormE_CmExp::ApplyEditingAid(int table, int row, int column)
{
    if (filling_ || (table != kArchiveFieldTable && table != kArchiveConstantsTable))
        return;
    ExportGrid fields = readGrid(grids_[0]);
    ExportGrid constants = readGrid(grids_[1]);
    ExportGrid& grid = table == kArchiveFieldTable ? fields : constants;
    ApplyFieldEditingAid({&fields, &constants}, grid, row, column);
    // A row without a position is not exported.
    if (row >= 1 && row < grid.Rows && IsBlank(grid.at(row, kFieldPosition)))
        grid.at(row, kFieldExport).clear();
    QTableWidget* widget = FieldGrid(table);
    filling_ = true;
    for (int c = 1; c < grid.Columns; ++c)
        if (GridCellText(widget, row, c) != grid.at(row, c))
            SetGridCellText(widget, row, c, grid.at(row, c));
    filling_ = false;
    UpdateControls();
}

}  // namespace zel
