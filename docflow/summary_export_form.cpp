#include "docflow/summary_export_form.h"
#include "docflow/field_export_form_parts.h"

#include "archive/file_dialogs.h"
#include "archive/grid_export_options.h"
#include "archive/named_configurations.h"
#include "core/file_io.h"
#include "core/format_code_chooser.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "output/field_option_choosers.h"

#include <QApplication>

#include <algorithm>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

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

void OpenSummaryExportForm(const std::vector<RecDocumentRef>& documents, const QString& title)
{
    TFormRiepExp form(documents, title);
    form.Prepare();
    ShowFormModal(form);
    form.Finish();
}

TFormRiepExp::TFormRiepExp(const std::vector<RecDocumentRef>& documents, const QString& title, QWidget* parent)
    : QDialog(parent), documents_(documents), title_(title)
{
    setObjectName(QStringLiteral("FormRiepExp"));
    setWindowTitle(QStringLiteral("Esporta: ") + title);
    resize(1180, 700);
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    ButtonChiudi = AddExportFormButton(bar, QStringLiteral("Chiudi"));
    ButtonEsporta = AddExportFormButton(bar, QStringLiteral("Esporta"));
    ButtonSalvaNome = AddExportFormButton(bar, QStringLiteral("...con Nome"));
    ButtonLeggi = AddExportFormButton(bar, QStringLiteral("Leggi"));
    ButtonSalva = AddExportFormButton(bar, QStringLiteral("Salva"));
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

    // The five field tables, each with the side copy of the specification list.
    const char* captions[] = {"Testata", "Dati Aggiuntivi", "Totali", "Clienti", "Costanti"};
    for (int t = 0; t < 5; ++t) {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        QTableWidget* grid = newGrid();
        grids_[std::size_t(t)] = grid;
        row->addWidget(grid, 3);
        auto* side = new QVBoxLayout;
        SideHide[std::size_t(t)] = new QCheckBox(QStringLiteral(" Nascondi"));
        side->addWidget(SideHide[std::size_t(t)]);
        SideGrids[std::size_t(t)] = newGrid();
        SideGrids[std::size_t(t)]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        side->addWidget(SideGrids[std::size_t(t)], 1);
        if (t == kSummaryConstantsTable - 1) {
            ButtonInserisciCostante = new QPushButton(QStringLiteral("Inserisci nella Tabella Costanti"));
            ButtonInserisciCostante->setAutoDefault(false);
            side->addWidget(ButtonInserisciCostante);
        }
        row->addLayout(side, 1);
        PageControl->addTab(page, QString::fromUtf8(captions[t]));
        const int table = t + 1;
        HandleCellEditorKeysAfterCommit(grid, [this, grid, table](int) {
            ApplyEditingAid(table, grid->currentRow(), grid->currentColumn());
        });
        connect(grid, &QTableWidget::currentCellChanged, this, [this, table](int, int) {
            lastTable_ = table;
            UpdateControls();
        });
        connect(SideHide[std::size_t(t)], &QCheckBox::toggled, this, &TFormRiepExp::UpdateControls);
    }

    // "Specifiche".
    auto* specPage = new QWidget;
    auto* s = new QVBoxLayout(specPage);
    auto* specTop = new QHBoxLayout;
    CheckImporta = new QCheckBox(QStringLiteral("Importa file specifiche"));
    CheckVisualizza = new QCheckBox(QStringLiteral("Visualizza anche nelle altre schede"));
    specTop->addWidget(CheckImporta);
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
    connect(ButtonEsporta, &QPushButton::clicked, this, &TFormRiepExp::ButtonEsportaClick);
    connect(ButtonSalvaNome, &QPushButton::clicked, this, &TFormRiepExp::ButtonSalvaNomeClick);
    connect(ButtonLeggi, &QPushButton::clicked, this, &TFormRiepExp::ButtonLeggiClick);
    connect(ButtonSalva, &QPushButton::clicked, this, &TFormRiepExp::ButtonSalvaClick);
    connect(ButtonAzzera, &QPushButton::clicked, this, &TFormRiepExp::ButtonAzzeraClick);
    connect(ButtonCartella, &QPushButton::clicked, this, &TFormRiepExp::ButtonCartellaClick);
    connect(ButtonAdatta, &QPushButton::clicked, this, &TFormRiepExp::ButtonAdattaClick);
    connect(ButtonCancellaRiga, &QPushButton::clicked, this, &TFormRiepExp::ButtonCancellaRigaClick);
    connect(ButtonAllinea, &QPushButton::clicked, this, &TFormRiepExp::ButtonAllineaClick);
    connect(ButtonTipoDato, &QPushButton::clicked, this, &TFormRiepExp::ButtonTipoDatoClick);
    connect(ButtonTrasforma, &QPushButton::clicked, this, &TFormRiepExp::ButtonTrasformaClick);
    connect(ButtonSfoglia, &QPushButton::clicked, this, &TFormRiepExp::ButtonSfogliaClick);
    connect(ButtonCartellaExport, &QPushButton::clicked, this, &TFormRiepExp::ButtonCartellaExportClick);
    connect(ButtonLeggiDisco, &QPushButton::clicked, this, &TFormRiepExp::ButtonLeggiDiscoClick);
    connect(ButtonCancellaMemo, &QPushButton::clicked, this, &TFormRiepExp::ButtonCancellaMemoClick);
    connect(ButtonIncolla, &QPushButton::clicked, this, &TFormRiepExp::ButtonIncollaClick);
    connect(ButtonImporta, &QPushButton::clicked, this, &TFormRiepExp::ButtonImportaClick);
    connect(ButtonAggiungiRighe, &QPushButton::clicked, this, &TFormRiepExp::ButtonAggiungiRigheClick);
    connect(ButtonAzzeraTabella, &QPushButton::clicked, this, &TFormRiepExp::ButtonAzzeraTabellaClick);
    connect(ButtonInserisciCostante, &QPushButton::clicked, this, &TFormRiepExp::ButtonInserisciCostanteClick);
    connect(EditNomeFile, &QLineEdit::textChanged, this, &TFormRiepExp::UpdateControls);
    connect(CheckStandard, &QCheckBox::toggled, this, &TFormRiepExp::UpdateControls);
    connect(RadioTipoRiga, &RadioGroupBox::itemClicked, this, &TFormRiepExp::UpdateControls);
    connect(CheckImporta, &QCheckBox::toggled, this, &TFormRiepExp::UpdateControls);
    connect(CheckVisualizza, &QCheckBox::toggled, this, &TFormRiepExp::UpdateControls);
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == kExportPageLayout)
            RebuildLayout();
        else if (page >= kExportPageHeader && page <= kExportPageConstants)
            refreshSideGrids();
        UpdateControls();
    });
}

// --- Grids -----------------------------------------------------------------------------------------

void TFormRiepExp::fillGrid(QTableWidget* grid, const ExportGrid& data)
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
    // Titles, row numbers and the catalogue names of tables 1-4 are not typed over.
    const bool fixedNames = std::find(grids_.begin(), grids_.begin() + 4, grid) != grids_.begin() + 4;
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

ExportGrid TFormRiepExp::readGrid(const QTableWidget* grid) const
{
    ExportGrid data;
    data.resize(grid->rowCount(), grid->columnCount());
    for (int r = 0; r < data.Rows; ++r)
        for (int c = 0; c < data.Columns; ++c)
            data.at(r, c) = GridCellText(grid, r, c);
    return data;
}

void TFormRiepExp::refreshSideGrids()
{
    const ExportGrid list = readGrid(GridSpecifiche);
    for (QTableWidget* side : SideGrids)
        fillGrid(side, list);
}

int TFormRiepExp::selectedTable() const
{
    const int page = PageControl->currentIndex();
    if (page < kExportPageHeader || page > kExportPageConstants)
        return 0;
    const int table = page - kExportPageHeader + 1;
    const QTableWidget* grid = FieldGrid(table);
    return grid->currentRow() >= 1 && grid->currentColumn() >= 1 ? table : 0;
}

// --- State -----------------------------------------------------------------------------------------

SummaryExportParameters TFormRiepExp::Parameters() const
{
    SummaryExportParameters p;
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
    return p;
}

void TFormRiepExp::ShowParameters(const SummaryExportParameters& p)
{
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
    UpdateControls();
}

SummaryExportSpecification TFormRiepExp::Specification() const
{
    SummaryExportSpecification spec;
    spec.Parameters = Parameters();
    spec.PartyCaption = partyCaption_;
    for (int t = 1; t <= 5; ++t)
        spec.table(t) = readGrid(FieldGrid(t));
    spec.SpecificationList = readGrid(GridSpecifiche);
    return spec;
}

void TFormRiepExp::ShowSpecification(const SummaryExportSpecification& spec)
{
    for (int t = 1; t <= 5; ++t)
        fillGrid(FieldGrid(t), spec.table(t));
    fillGrid(GridSpecifiche, spec.SpecificationList);
    ShowParameters(spec.Parameters);
    refreshSideGrids();
}

void TFormRiepExp::Prepare()
{
    partyArchive_ = SummaryPartyArchive();
    SummaryExportSpecification spec;
    PrepareSummaryExportSpecification(spec, partyArchive_);
    partyCaption_ = spec.PartyCaption;
    PageControl->setTabText(kExportPageParty, partyCaption_);
    currentConfiguration_ = SummaryExportAutomaticFile();
    if (!LoadSummaryExportConfiguration(currentConfiguration_, spec)) {
        spec.Parameters = SummaryExportParameters();
        ApplyGridExportDefaults(spec.Parameters);
    }
    // The party table always has one row per field of today's archive.
    spec.table(kSummaryPartyTable).resize(partyArchive_ ? partyArchive_->Arita + 1 : 1, kFieldTableColumns);
    spec.table(kSummaryPartyTable).renumber();
    FillSummaryCatalogueNames(spec, partyArchive_);
    if (!spec.Parameters.SameFileName)
        spec.Parameters.FileName = SummaryExportFileNameForTitle(title_);
    ShowSpecification(spec);
    LabelConfigurazione->clear();
    PageControl->setCurrentIndex(kExportPageParameters);
    UpdateControls();
}

void TFormRiepExp::Finish()
{
    currentConfiguration_ = SummaryExportAutomaticFile();
    SaveSummaryExportConfiguration(currentConfiguration_, Specification());
}

bool TFormRiepExp::SaveConfiguration(const QString& path)
{
    if (!SaveSummaryExportConfiguration(path, Specification())) {
        ShowErrorWithDetail(QStringLiteral("Errore nella scrittura del file:"), path);
        return false;
    }
    currentConfiguration_ = path;
    UpdateControls();
    return true;
}

bool TFormRiepExp::LoadConfiguration(const QString& path)
{
    SummaryExportSpecification spec = Specification();
    if (!LoadSummaryExportConfiguration(path, spec))
        return false;
    spec.table(kSummaryPartyTable).resize(partyArchive_ ? partyArchive_->Arita + 1 : 1, kFieldTableColumns);
    FillSummaryCatalogueNames(spec, partyArchive_);
    ShowSpecification(spec);
    currentConfiguration_ = path;
    UpdateControls();
    return true;
}

void TFormRiepExp::RebuildLayout()
{
    const ExportLayout layout = BuildSummaryExportLayout(Specification());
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
    fillGrid(GridRiepilogo, data);
}

void TFormRiepExp::UpdateControls()
{
    ButtonEsporta->setEnabled(!IsBlank(EditNomeFile->text()));
    const bool standard = CheckStandard->isChecked();
    RadioTipoRiga->setVisible(!standard);
    GroupDelimitatore->setVisible(!standard);
    RadioQualificatore->setVisible(!standard && RadioTipoRiga->itemIndex() != 1);
    RadioNumerici->setVisible(!standard);
    RadioCategorie->setVisible(!standard);
    GroupMemo->setVisible(CheckImporta->isChecked());
    for (std::size_t t = 0; t < SideGrids.size(); ++t) {
        SideHide[t]->setVisible(CheckVisualizza->isChecked());
        SideGrids[t]->setVisible(CheckVisualizza->isChecked() && !SideHide[t]->isChecked());
        if (t + 1 == std::size_t(kSummaryConstantsTable))
            ButtonInserisciCostante->setVisible(SideGrids[t]->isVisible());
    }
    const int table = selectedTable();
    for (QPushButton* b : {ButtonCancellaRiga, ButtonAllinea, ButtonTipoDato, ButtonTrasforma})
        b->setVisible(table != 0);
    if (table != 0) {
        const QTableWidget* grid = FieldGrid(table);
        const QString type = GridCellText(grid, grid->currentRow(), kFieldType).trimmed().toUpper();
        ButtonTrasforma->setText(type == QLatin1String("N")   ? QStringLiteral("Arrotond.")
                                 : type == QLatin1String("D") ? QStringLiteral("Trasf. Data")
                                                              : QStringLiteral("Trasforma"));
    }
    const bool automatic = currentConfiguration_ == SummaryExportAutomaticFile();
    LabelConfigurazione->setText(automatic || currentConfiguration_.isEmpty()
                                     ? QString()
                                     : QFileInfo(currentConfiguration_).completeBaseName());
}

// --- Toolbar ---------------------------------------------------------------------------------------

void TFormRiepExp::ButtonEsportaClick()
{
    if (!CheckModuleAccess(ModuleExportArchives, false, true))
        return;
    SummaryExportSpecification spec = Specification();
    RunSummaryExport(spec, documents_);
    // The standard export leaves its settings on the form.
    ShowParameters(spec.Parameters);
}

QString TFormRiepExp::chooseSaveName()
{
    return ChooseConfigurationFile({}, {}, {}, QLatin1String(kSummaryExportExtension), {}, {}, {}, true, false, true);
}

void TFormRiepExp::ButtonSalvaNomeClick()
{
    const QString path = chooseSaveName();
    if (!IsBlank(path))
        SaveConfiguration(path);
}

void TFormRiepExp::ButtonLeggiClick()
{
    const QString path =
        ChooseConfigurationFile({}, {}, {}, QLatin1String(kSummaryExportExtension), {}, {}, {}, false, false, true);
    if (!IsBlank(path))
        LoadConfiguration(path);
}

void TFormRiepExp::ButtonSalvaClick()
{
    if (currentConfiguration_.isEmpty() || currentConfiguration_ == SummaryExportAutomaticFile())
        ButtonSalvaNomeClick();
    else
        SaveConfiguration(currentConfiguration_);
}

void TFormRiepExp::ButtonAzzeraClick()
{
    if (!AskYesNo(QStringLiteral("Confermi azzeramento tabelle")))
        return;
    for (int t = 1; t <= 5; ++t) {
        QTableWidget* grid = FieldGrid(t);
        for (int r = 1; r < grid->rowCount(); ++r)
            for (int c = kFieldPosition; c < grid->columnCount(); ++c)
                if (grid->item(r, c))
                    grid->item(r, c)->setText(QString());
    }
    for (int r = 1; r < GridSpecifiche->rowCount(); ++r)
        if (GridSpecifiche->item(r, kSpecExample))
            GridSpecifiche->item(r, kSpecExample)->setText(QString());
    RebuildLayout();
}

void TFormRiepExp::ButtonCartellaClick()
{
    const SummaryExportParameters p = Parameters();
    ExploreFolder(IsBlank(p.Folder) ? ExchangeFolder : p.Folder.trimmed());
}

void TFormRiepExp::ButtonAdattaClick()
{
    std::vector<QTableWidget*> all(grids_.begin(), grids_.end());
    all.push_back(GridSpecifiche);
    all.push_back(GridRiepilogo);
    for (QTableWidget* grid : all) {
        if (ButtonAdatta->isChecked()) {
            grid->resizeColumnsToContents();
        } else {
            for (int c = 0; c < grid->columnCount(); ++c)
                grid->setColumnWidth(c, grid->horizontalHeader()->defaultSectionSize());
        }
    }
}

void TFormRiepExp::ButtonCancellaRigaClick()
{
    const int table = selectedTable();
    if (table == 0)
        return;
    QTableWidget* grid = FieldGrid(table);
    const int row = grid->currentRow();
    if (table == kSummaryConstantsTable) {
        // The rows below move up; the list keeps its length.
        for (int r = row; r < grid->rowCount(); ++r)
            for (int c = 1; c < grid->columnCount(); ++c)
                SetGridCellText(grid, r, c, r + 1 < grid->rowCount() ? GridCellText(grid, r + 1, c) : QString());
    } else {
        for (int c = kFieldPosition; c < grid->columnCount(); ++c)
            SetGridCellText(grid, row, c, QString());
    }
}

void TFormRiepExp::ButtonAllineaClick()
{
    const int table = selectedTable();
    if (table != 0)
        ChooseFieldAlignmentOfRow(FieldGrid(table));
}

void TFormRiepExp::ButtonTipoDatoClick()
{
    const int table = selectedTable();
    if (table != 0 && ChooseFieldDataTypeOfRow(FieldGrid(table)))
        UpdateControls();
}

void TFormRiepExp::ButtonTrasformaClick()
{
    const int table = selectedTable();
    if (table != 0)
        ChooseFieldTransformOfRow(FieldGrid(table));
}

// --- Parameters and specification ------------------------------------------------------------------

void TFormRiepExp::ButtonSfogliaClick()
{
    ChooseExportFileName(EditNomeFile, EditCartella);
}

void TFormRiepExp::ButtonCartellaExportClick()
{
    ChooseExportFolder(EditCartella);
}

void TFormRiepExp::ButtonLeggiDiscoClick()
{
    if (const std::optional<QString> text = ReadSpecificationFileText())
        MemoSpecifiche->setPlainText(*text);
}

void TFormRiepExp::ButtonCancellaMemoClick()
{
    MemoSpecifiche->clear();
}

void TFormRiepExp::ButtonIncollaClick()
{
    MemoSpecifiche->clear();
    MemoSpecifiche->setPlainText(QApplication::clipboard()->text());
}

void TFormRiepExp::ButtonImportaClick()
{
    ExportGrid list = readGrid(GridSpecifiche);
    SplitSpecificationText(MemoSpecifiche->toPlainText(), std::max(RadioColonne->itemIndex(), 0),
                           std::max(ComboDelimSplit->currentIndex(), 0), std::max(ComboQualSplit->currentIndex(), 0),
                           list);
    fillGrid(GridSpecifiche, list);
    refreshSideGrids();
}

void TFormRiepExp::ButtonAggiungiRigheClick()
{
    ExportGrid list = readGrid(GridSpecifiche);
    list.resize(list.Rows + kSpecificationListGrowth, list.Columns);
    list.renumber();
    fillGrid(GridSpecifiche, list);
}

void TFormRiepExp::ButtonAzzeraTabellaClick()
{
    ExportGrid list = readGrid(GridSpecifiche);
    list.clearData(1);
    fillGrid(GridSpecifiche, list);
}

void TFormRiepExp::ButtonInserisciCostanteClick()
{
    QTableWidget* side = SideGrids[std::size_t(kSummaryConstantsTable - 1)];
    const int source = side->currentRow();
    if (source < 1)
        return;
    ExportGrid constants = readGrid(FieldGrid(kSummaryConstantsTable));
    const int target = constants.lastUsedRow(kFieldName) + 1;
    if (target >= constants.Rows) {
        constants.resize(target + 1, constants.Columns);
        constants.renumber();
    }
    constants.at(target, kFieldName) = GridCellText(side, source, kSpecName).trimmed();
    constants.at(target, kFieldPosition) = QString::number(source);
    constants.at(target, kFieldExport) = QStringLiteral("S");
    constants.at(target, kFieldPrefix) = GridCellText(side, source, kSpecExample).trimmed();
    fillGrid(FieldGrid(kSummaryConstantsTable), constants);
}

void TFormRiepExp::ApplyEditingAid(int table, int row, int column)
{
    if (filling_ || table < 1 || table > 5)
        return;
    std::array<ExportGrid, 5> all;
    std::vector<const ExportGrid*> pointers;
    for (int t = 1; t <= 5; ++t) {
        all[std::size_t(t - 1)] = readGrid(FieldGrid(t));
        pointers.push_back(&all[std::size_t(t - 1)]);
    }
    ExportGrid& grid = all[std::size_t(table - 1)];
    ApplyFieldEditingAid(pointers, grid, row, column);
    QTableWidget* widget = FieldGrid(table);
    filling_ = true;
    for (int c = 1; c < grid.Columns; ++c)
        if (GridCellText(widget, row, c) != grid.at(row, c))
            SetGridCellText(widget, row, c, grid.at(row, c));
    filling_ = false;
    UpdateControls();
}

}  // namespace zel
