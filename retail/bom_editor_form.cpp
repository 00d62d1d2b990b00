/*
 * Runs the window that edits one bill of materials at a time, and provides the entries that open
 * it for articles or a document row and that print articles with a bill. EditBill loads the bill
 * under a named lock, fills the grid, shows the window modally and saves if it was left by OK.
 * Meanwhile edited_ remembers the current cell, and leaving it passes changed text to CommitCell,
 * which normalises it, may place an article and recomputes costs. Writes by code run under
 * filling_, so they are not taken for typing; changed_, saved_ and closing_ track how the edit
 * stands.
 */
#include "retail/bom_editor_form.h"

#include "archive/archive_model.h"
#include "archive/article_costs.h"
#include "archive/element_field_updates.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/lookup_tables.h"
#include "archive/quick_column_edit.h"
#include "archive/role_accessors.h"
#include "archive/table_window.h"
#include "core/calculator.h"
#include "core/commit_first_delegate.h"
#include "core/dialog_parts.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/manual_document_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/resource_register.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "printing/column_list_form.h"
#include "documents/goods/bill_of_materials.h"
#include "masterdata/archive_search.h"
#include "masterdata/element_photos.h"
#include "masterdata/record_editor.h"
#include "retail/grid_column_shares.h"
#include "retail/retail_services.h"
#include "retail/row_entry_grid.h"
#include "retail/tool_buttons.h"
#include "warehouse/stock_posting.h"
#include "warehouse/warehouse_forms.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace zel {

namespace {

// Guards the editor of a document row's bill; the editor of an article's bill asks for kBomModule
// instead.
constexpr int kProductionModule = 18;
constexpr int kBomModule = 25;
constexpr int kBomLogArea = 4;
constexpr int kBomLogCode = 25;
constexpr int kBomPrintSlot = 18;
constexpr int kColumnListBomKind = 2;
constexpr int kNavy = 0x800000;    // Windows colour values (BGR)
// The low byte is red in this order, so 0x000080 is a half-bright red and 0x0000FF a full one.
constexpr int kMaroon = 0x000080;
constexpr int kRed = 0x0000FF;
constexpr RowEntryColumns kBomEntryColumns{kBomCodeColumn, kBomDescriptionColumn};

// Fractions of the grid's width; the description takes the rest.
constexpr std::array<double, kBomColumnCount> kWidthShares{0.03, 0.12, 0, 0.09, 0.06, 0.16, 0.03, 0.08, 0.08, 0.08, 0.08};

// Used by both the grid's delegate and the print preview, which takes the opposite as its
// left-aligned columns. A new numeric column has to be added here to line up in both.
bool isRightAligned(int column)
{
    switch (column) {
    case kBomNumberColumn:
    case kBomQuantityColumn:
    case kBomScrapColumn:
    case kBomUnitCostColumn:
    case kBomRowCostColumn:
    case kBomWeightColumn:
    case kBomReferenceColumn: return true;
    default: return false;
    }
}

// Searches report their hits through ValidoSel. The flags must be cleared before a search, or a
// hit left from an earlier one would be returned here.
ELEM* firstSelected(RecArchivio* archive)
{
    for (ELEM& element : archive->Elements)
        if (element.ValidoSel)
            return &element;
    return nullptr;
}

// Decides whether the two "Cambia Articolo" commands are shown: they need a size or a colour field
// in the article archive.
bool hasPriceBandFields()
{
    return ArticleArchiveHasField(FieldRole::ArticleSize) || ArticleArchiveHasField(FieldRole::ArticleColour);
}

}  // namespace

// --- Building -------------------------------------------------------------------------------------------

TFormProduz::TFormProduz(RecArchivio* articles, bool rowMode, QWidget* parent)
    : QDialog(parent), articles_(articles), rowMode_(rowMode)
{
    // RefreshRowInfo passes this name on when it loads the help text, so it is more than a label.
    setObjectName(QStringLiteral("FormProduz"));
    setWindowTitle(QStringLiteral("Distinta Base"));
    SetWeightDecimals();
    // The order matters: BuildMenus attaches its bar to the layout that BuildControls creates, and
    // SetPreferences checks buttons that must exist by then.
    BuildControls();
    BuildMenus();
    SetPreferences(LoadBomEditorPreferences(rowMode_));
    resize(1100, 680);
}

TFormProduz::~TFormProduz() = default;

void TFormProduz::BuildControls()
{
    ToolBar1 = MakeTextToolBar<TFormProduz>(this, {
        {ToolButtonOk, QStringLiteral(" OK "), QStringLiteral("Salva ed esci"), &TFormProduz::OkClick},
        {ToolButtonEsci, QStringLiteral("Esci"), QStringLiteral("Esce senza salvare"), &TFormProduz::EsciClick},
        {ToolButtonInsRiga, QStringLiteral("Ins.riga"), QStringLiteral("Inserisci riga"), &TFormProduz::InsRigaClick},
        {ToolButtonCancella, QStringLiteral("Cancella"), QStringLiteral("Cancella riga"),
         &TFormProduz::CancellaRigaClick},
        {ToolButtonAzzera, QStringLiteral("Azzera"), QStringLiteral("Azzera tutte le righe"),
         &TFormProduz::AzzeraClick},
        {ToolButtonDatiColonna, QStringLiteral("Dati colonna"), QStringLiteral("Modifica i dati della colonna"),
         &TFormProduz::DatiColonnaClick},
        {ToolButtonCosti, QStringLiteral("Costi"), QStringLiteral("Aggiorna Costi"), &TFormProduz::CostiClick},
        {ToolButtonRicerca, QStringLiteral("Ricerca"), QStringLiteral("Ricerca"), &TFormProduz::RicercaClick},
        {ToolButtonCambia, QStringLiteral("Cambia"), QStringLiteral("Cambia Articolo"), &TFormProduz::CambiaClick},
        {ToolButtonRif, QStringLiteral("Rif."), QStringLiteral("Rif. su Parametri Documento"), &TFormProduz::RifClick},
        {ToolButtonCalcol, QStringLiteral("Calcol."), QStringLiteral("Calcolatrice"), &TFormProduz::CalcolClick},
        {ToolButtonAnalisi, QStringLiteral("Analisi"), QStringLiteral("Analisi P. Nota"), &TFormProduz::AnalisiClick},
        {ToolButtonFoto, QStringLiteral("Foto"), QStringLiteral("Foto dell'articolo"), &TFormProduz::FotoClick},
        {ToolButtonGrafico, QStringLiteral("Grafico"), QStringLiteral("Esplosione D.B."), &TFormProduz::GraficoClick},
        {ToolButtonStampa, QStringLiteral("Stampa"), QStringLiteral("Stampa"), &TFormProduz::StampaClick},
        {ToolButtonCopia, QStringLiteral("Copia"), QStringLiteral("Copia su"), [this] { CopiaClick(false); }},
        {ToolButtonIncolla, QStringLiteral("Incolla"), QStringLiteral("Incolla da"), &TFormProduz::IncollaClick}
    });

    PanelRowMode = new QLabel(this);
    PanelRowMode->setAlignment(Qt::AlignCenter);
    PanelRowMode->setStyleSheet(QStringLiteral("QLabel { background: #FFFFC0; color: #800000; font-weight: bold; }"));

    StringGrid1 = MakeRowEntryGrid(this, kBomSpareRows + 1, kBomColumnCount);
    // Holds one cell of this grid with the text it had, against which a later commit compares.
    edited_ = RememberedCell(StringGrid1);
    // Colours, alignment and the typed mark of the cell being edited.
    StringGrid1->setItemDelegate(new RowEntryCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            if (isRightAligned(index.column()))
                option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
            // The number column gets its alignment but keeps the default colours.
            if (index.column() == kBomNumberColumn)
                return;
            option->palette.setColor(QPalette::Text, CellTextColour(index.column()));
            option->backgroundBrush = CellBackground(index.row(), index.column());
        },
        [this](int key) { GridKeyEnter(key); },
        [this](const QModelIndex& index) {
            // typed_ tells CommitCell that the user entered the text, so that a code is looked up
            // even in a row that already has a description.
            if (IsTypedEntry(edited_, index.row(), index.column(), kBomEntryColumns))
                typed_ = true;
        },
        this));
    StringGrid1->installEventFilter(this);
    ApplyGridStyle(StringGrid1);
    // Runs for moves by mouse, keyboard and code alike; CurrentCellChanged ignores those made
    // while filling_ is set.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { CurrentCellChanged(); });
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this] { RefreshRowInfo(); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TFormProduz::GridDoubleClick);
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged also fires for cells written by the program, which filling_ keeps from
        // counting as typed.
        if (!filling_ && IsTypedEntry(edited_, item->row(), item->column(), kBomEntryColumns))
            typed_ = true;
    });

    // Page "  Info  ".
    TabSheetInfo = new QWidget;
    auto label = [this] {
        auto* l = new QLabel(this);
        l->setWordWrap(true);
        return l;
    };
    GroupBoxProdottoFinito = new QGroupBox(QStringLiteral(" Prodotto Finito "), TabSheetInfo);
    LabelCosto = label();
    LabelPeso = label();
    ButtonVisualizzaAnagrafica = new QPushButton(QStringLiteral("Visualizza Anagrafica"), this);
    // Push buttons in a QDialog are auto-default, so Enter could press this one while the user
    // works in the grid.
    ButtonVisualizzaAnagrafica->setAutoDefault(false);
    connect(ButtonVisualizzaAnagrafica, &QPushButton::clicked, this, &TFormProduz::VisualizzaAnagraficaClick);
    auto* finished = new QGridLayout(GroupBoxProdottoFinito);
    finished->addWidget(new QLabel(QStringLiteral("Costo"), this), 0, 0);
    finished->addWidget(LabelCosto, 0, 1);
    finished->addWidget(new QLabel(QStringLiteral("Peso"), this), 1, 0);
    finished->addWidget(LabelPeso, 1, 1);
    finished->addWidget(ButtonVisualizzaAnagrafica, 2, 0, 1, 2);
    ButtonAnagraficaMateriaPrima = new QPushButton(QStringLiteral("Anagrafica Materia Prima"), this);
    ButtonAnagraficaMateriaPrima->setAutoDefault(false);
    connect(ButtonAnagraficaMateriaPrima, &QPushButton::clicked, this, &TFormProduz::AnagraficaMateriaPrimaClick);
    LabelMessaggio = label();
    LabelMessaggio->setStyleSheet(QStringLiteral("color: red;"));
    LabelDescrizione = label();
    LabelPrezzi = label();
    LabelCostoRiga = label();
    LabelCosti = label();
    LabelMedio = label();
    LabelQuantita = label();
    LabelFornitori = label();
    LabelRif = label();
    auto* info = new QVBoxLayout(TabSheetInfo);
    info->addWidget(GroupBoxProdottoFinito);
    for (QLabel* l : {LabelMessaggio, LabelDescrizione, LabelPrezzi, LabelCostoRiga, LabelCosti, LabelMedio,
                      LabelQuantita, LabelFornitori, LabelRif})
        info->addWidget(l);
    info->addWidget(ButtonAnagraficaMateriaPrima);
    info->addStretch(1);

    // Page "Preferenze".
    TabSheetPreferenze = new QWidget;
    RadioGroupCosto = new QGroupBox(QStringLiteral(" Utilizzare Costo "), TabSheetPreferenze);
    CostButtons = new QButtonGroup(this);
    auto* costs = new QVBoxLayout(RadioGroupCosto);
    int id = 0;
    for (const char* caption : {"Ultimo", "Medio attuale", "Medio storico"}) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), RadioGroupCosto);
        // The ids 0, 1 and 2 are the stored cost choices, so the captions must keep the order that
        // BomCostChoiceRole expects.
        CostButtons->addButton(b, id++);
        costs->addWidget(b);
    }
    RadioGroupLimite = new QGroupBox(QStringLiteral(" Digitare dati fino a "), TabSheetPreferenze);
    LimitButtons = new QButtonGroup(this);
    auto* limits = new QGridLayout(RadioGroupLimite);
    // One button per column after the row number, with ids 0 to 9, set out in two columns of five:
    // id 7 lands in row 2 of the second column. RebuildLimitItems gives them their captions.
    for (int i = 0; i < kBomColumnCount - 1; ++i) {
        auto* b = new QRadioButton(RadioGroupLimite);
        LimitButtons->addButton(b, i);
        limits->addWidget(b, i % 5, i / 5);
    }
    RebuildLimitItems();
    CheckBoxProdottoFinito = new QCheckBox(rowMode_ ? QStringLiteral("Il Peso del Prodotto Finito e Costo attuale")
                                                    : QStringLiteral("Il Costo Ultimo e Peso del Prodotto Finito"),
                                           TabSheetPreferenze);
    CheckBoxCostoMateria = new QCheckBox(QStringLiteral("Il Costo della Materia Prima nella distinta base"), TabSheetPreferenze);
    CheckBoxRicercaDescrizione = new QCheckBox(QStringLiteral("Ricercare quando si preme invio sulla descrizione"),
                                               TabSheetPreferenze);
    CheckBoxCambioColore = new QCheckBox(QStringLiteral("Nel cambio colore, tutti gli articoli successivi uguali"),
                                         TabSheetPreferenze);
    CheckBoxRicarico = new QCheckBox(
        QStringLiteral("Il Prezzo di vendita del Prodotto Finito (in base al ricarico)"), TabSheetPreferenze);
    // Only the document row's editor has this choice; for an article's bill it is not stored
    // either.
    CheckBoxRicarico->setVisible(rowMode_);
    auto* prefs = new QVBoxLayout(TabSheetPreferenze);
    auto* radios = new QHBoxLayout;
    radios->addWidget(RadioGroupCosto);
    radios->addWidget(RadioGroupLimite, 1);
    prefs->addLayout(radios);
    prefs->addWidget(new QLabel(QStringLiteral("Aggiornare:"), this));
    for (QCheckBox* c : {CheckBoxProdottoFinito, CheckBoxCostoMateria, CheckBoxRicarico, CheckBoxRicercaDescrizione,
                         CheckBoxCambioColore})
        prefs->addWidget(c);
    prefs->addStretch(1);

    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(TabSheetInfo, QStringLiteral("  Info  "));
    PageControl1->addTab(TabSheetPreferenze, QStringLiteral("Preferenze"));

    CheckBoxFoto = new QCheckBox(QStringLiteral("Foto"), this);
    CheckBoxHelp = new QCheckBox(QStringLiteral("Help"), this);
    // Set before the signal is connected: the handler uses RichEditHelp, which is created further
    // down.
    CheckBoxHelp->setChecked(FormHelpDisplayOn);
    connect(CheckBoxHelp, &QCheckBox::toggled, this, [this](bool on) {
        FormHelpDisplayOn = on;
        RichEditHelp->setVisible(on);
        RefreshRowInfo();
    });
    RichEditHelp = new QTextEdit(this);
    RichEditHelp->setReadOnly(true);
    RichEditHelp->setMaximumHeight(90);
    RichEditHelp->setVisible(FormHelpDisplayOn);
    // A text edit receives its mouse events on the viewport, so the double click has to be caught
    // there.
    RichEditHelp->viewport()->installEventFilter(this);

    auto* side = new QVBoxLayout;
    side->addWidget(PageControl1, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(CheckBoxFoto);
    checks->addWidget(CheckBoxHelp);
    checks->addStretch(1);
    side->addLayout(checks);
    auto* body = new QHBoxLayout;
    body->addWidget(StringGrid1, 3);
    body->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addWidget(PanelRowMode);
    layout->addLayout(body, 1);
    layout->addWidget(RichEditHelp);
    PanelRowMode->setVisible(rowMode_);
    ToolButtonCambia->setVisible(hasPriceBandFields());
    // The form can be built without an archive, hence the null test; the box is then hidden.
    CheckBoxFoto->setVisible(articles_ && articles_->DAT.GestFotoOk);
}

void TFormProduz::BuildMenus()
{
    MainMenu = new QMenuBar(this);
    layout()->setMenuBar(MainMenu);
    auto add = [this](QMenu* menu, const QString& caption, auto handler) {
        return AddMenuItem(this, menu, caption, handler);
    };
    QMenu* file = MainMenu->addMenu(QStringLiteral("File"));
    add(file, QStringLiteral("Salva ed esci"), [this] { OkClick(); });
    add(file, QStringLiteral("Salva e continua"), [this] { SalvaEContinuaClick(); });
    add(file, QStringLiteral("Stampa"), [this] { StampaClick(); });
    file->addSeparator();
    add(file, QStringLiteral("Copia su"), [this] { CopiaClick(false); });
    // Kept in a member because UpdateCommands disables it while no row has a code.
    AggiungiSu1 = add(file, QStringLiteral("Aggiungi su"), [this] { CopiaClick(true); });
    add(file, QStringLiteral("Incolla da"), [this] { IncollaClick(); });
    file->addSeparator();
    add(file, QStringLiteral("Annulla"), [this] { EsciClick(); });
    QMenu* rows = MainMenu->addMenu(QStringLiteral("Righe"));
    add(rows, QStringLiteral("Inserisci riga"), [this] { InsRigaClick(); });
    add(rows, QStringLiteral("Cancella riga"), [this] { CancellaRigaClick(); });
    add(rows, QStringLiteral("Azzera"), [this] { AzzeraClick(); });
    add(rows, QStringLiteral("Dati colonna"), [this] { DatiColonnaClick(); });
    add(rows, QStringLiteral("Incolla da appunti - Sostituendo"), [this] { IncollaAppuntiClick(false); });
    add(rows, QStringLiteral("Incolla da appunti - Aggiungendo"), [this] { IncollaAppuntiClick(true); });
    add(rows, QStringLiteral("Aggiorna Costi"), [this] { CostiClick(); });
    add(rows, QStringLiteral("Ricerca"), [this] { RicercaClick(); });
    CambiaArticolo1 = add(rows, QStringLiteral("Cambia Articolo"), [this] { CambiaClick(); });
    CambiaArticolo1->setVisible(hasPriceBandFields());
    add(rows, QStringLiteral("Vis. tabella Formula"), [this] { FormulaTableClick(); });
    add(rows, QStringLiteral("Rif. su Parametri Documento"), [this] { RifClick(); });
    add(rows, QStringLiteral("Calcolatrice"), [this] { CalcolClick(); });
    add(rows, QStringLiteral("Analisi P. Nota"), [this] { AnalisiClick(); });
    QMenu* items = MainMenu->addMenu(QStringLiteral("Articoli"));
    add(items, QStringLiteral("Inserisci"), [this] { ArticoliInserisciClick(); });
    add(items, QStringLiteral("Modifica"), [this] { ArticoliModificaClick(); });
    AnagraficaMateriaPrima1 = add(items, QStringLiteral("Anagrafica Materia Prima"), [this] { AnagraficaMateriaPrimaClick(); });
    add(items, QStringLiteral("Anagrafica Prodotto Finito"), [this] { VisualizzaAnagraficaClick(); });
    add(items, QStringLiteral("Esplosione D.B."), [this] { GraficoClick(); });
    QMenu* help = MainMenu->addMenu(QStringLiteral("Help"));
    add(help, QStringLiteral("Visualizza"), [this] { HelpClick(); });
}

void TFormProduz::RebuildLimitItems()
{
    const QStringList titles = BomColumnTitles();
    const QList<QAbstractButton*> buttons = LimitButtons->buttons();
    // A button's id is its column less one, as the number column has no button: id 0 reads
    // "Codice" and id 2 "Quantità".
    for (QAbstractButton* b : buttons)
        b->setText(titles.value(LimitButtons->id(b) + 1));
}

// Without a checked button the id is -1, which gives column 1. Id 2 gives column 3, the quantity.
int TFormProduz::LimitColumn() const
{
    return std::max(LimitButtons->checkedId(), 0) + 1;
}

// Reads the controls at the time of the call. The reference is to a member, so the next call
// overwrites it and it must not outlive the form.
const BomEditorPreferences& TFormProduz::Preferences()
{
    preferences_.costChoice = std::max(CostButtons->checkedId(), 0);
    preferences_.enterLimit = std::max(LimitButtons->checkedId(), 0);
    preferences_.updateFinishedProduct = CheckBoxProdottoFinito->isChecked();
    preferences_.refreshComponentCost = CheckBoxCostoMateria->isChecked();
    preferences_.searchDescription = CheckBoxRicercaDescrizione->isChecked();
    preferences_.followUpCodeChange = CheckBoxCambioColore->isChecked();
    preferences_.updateSalePrice = CheckBoxRicarico->isChecked();
    return preferences_;
}

void TFormProduz::SetPreferences(const BomEditorPreferences& p)
{
    preferences_ = p;
    if (QAbstractButton* b = CostButtons->button(std::clamp(p.costChoice, 0, 2)))
        b->setChecked(true);
    // A stored limit beyond the last button is brought to it, so 12 checks button 9. Without this
    // no button would be found and the previous one would stay checked.
    if (QAbstractButton* b = LimitButtons->button(std::clamp(p.enterLimit, 0, kBomColumnCount - 2)))
        b->setChecked(true);
    CheckBoxProdottoFinito->setChecked(p.updateFinishedProduct);
    CheckBoxCostoMateria->setChecked(p.refreshComponentCost);
    CheckBoxRicercaDescrizione->setChecked(p.searchDescription);
    CheckBoxCambioColore->setChecked(p.followUpCodeChange);
    CheckBoxRicarico->setChecked(p.updateSalePrice);
}

void TFormProduz::SetColumnWidths()
{
    SetGridColumnShares(StringGrid1, kWidthShares, kBomDescriptionColumn, 40);
    // A column narrower than its title in row 0 takes the room it needs from the description, so
    // that every title reads whole.
    const QStringList titles = BomColumnTitles();
    // Sums the widths of the other columns after their widening, so the description can be given
    // what remains.
    int others = 0;
    for (int column = 0; column < kBomColumnCount; ++column) {
        if (column == kBomDescriptionColumn)
            continue;
        const QTableWidgetItem* item = StringGrid1->item(0, column);
        QFont font = item ? item->font() : StringGrid1->font();
        // Measured in bold whatever the cell's font, plus 10 pixels of margin.
        font.setBold(true);
        const int needed = QFontMetrics(font).horizontalAdvance(titles.value(column)) + 10;
        const int width = std::max(StringGrid1->columnWidth(column), needed);
        StringGrid1->setColumnWidth(column, width);
        others += width;
    }
    QFont font = StringGrid1->font();
    font.setBold(true);
    const int descriptionTitle = QFontMetrics(font).horizontalAdvance(titles.value(kBomDescriptionColumn)) + 10;
    // In a viewport of 1000 with 700 taken by the others, the description gets 296. When its own
    // title needs more than that, the title wins and the grid becomes wider than its viewport.
    StringGrid1->setColumnWidth(kBomDescriptionColumn,
                                std::max(descriptionTitle, StringGrid1->viewport()->width() - others - 4));
}

void TFormProduz::showEvent(QShowEvent* event)
{
    // The window's stored place comes back first, since the column widths at the end are computed
    // from the resulting viewport.
    placement_.Restore(this);
    SetWidgetBackground(this, WindowFormColour);
    CheckBoxFoto->setChecked(BomEditorShowsPhoto());
    QDialog::showEvent(event);
    SetColumnWidths();
}

void TFormProduz::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SetColumnWidths();
}

// Every way out (" OK ", "Esci", Esc, the close button) ends here: the photo choice and the place
// are kept however the window closed; closing other than by " OK " leaves as "Esci" does.
void TFormProduz::done(int code)
{
    // OkClick and EsciClick set closing_ before they close the window. If it is still false, the
    // user left by Esc or the close button, and EditBill must not save.
    if (!closing_)
        saved_ = false;
    BomEditorShowsPhoto() = CheckBoxFoto->isChecked();
    placement_.Save(this);
    QDialog::done(code);
}

// --- Cells ------------------------------------------------------------------------------------------------

QString TFormProduz::Cell(int row, int column) const
{
    return GridCellText(StringGrid1, row, column);
}

void TFormProduz::SetCell(int row, int column, const QString& text)
{
    // The previous value is put back rather than false, so a call made inside a longer fill does
    // not end that fill's protection.
    const bool was = filling_;
    filling_ = true;
    SetGridCellText(StringGrid1, row, column, text);
    filling_ = was;
}

QColor TFormProduz::CellTextColour(int column) const
{
    switch (column) {
    case kBomCodeColumn:
    case kBomDescriptionColumn: return ColourFromWindowsValue(kNavy);
    case kBomFormulaColumn: return ColourFromWindowsValue(kRed);
    case kBomUnitCostColumn: return ColourFromWindowsValue(kMaroon);
    default: return Qt::black;
    }
}

QColor TFormProduz::CellBackground(int row, int column) const
{
    int colour = CommonGridCellColour(row, column, StringGrid1->currentRow(), -1, -1);
    if (column == kBomQuantityColumn || column == kBomFormulaColumn)
        colour = ShiftColourBrightness(colour, -6);
    return ColourFromWindowsValue(colour);
}

// Made anew for each use, because the user can change the cost choice while the window is open.
BomCostContext TFormProduz::CostContext()
{
    return {articles_, composed_, std::max(CostButtons->checkedId(), 0)};
}

// The computation writes into cells, hence the guard around it. The totals go into the two labels,
// a bad number gives one report for the whole grid, and the commands are enabled or disabled to
// match. It does not set changed_; callers do that where it applies.
void TFormProduz::ComputeCosts(bool refresh)
{
    const bool was = filling_;
    filling_ = true;
    const BomCostTotals totals = ComputeBomCosts(StringGrid1, refresh, CostContext());
    filling_ = was;
    LabelCosto->setText(FormatNumber(PurchaseCostFormatCode, false, totals.cost));
    LabelPeso->setText(FormatNumber(WeightFormatCode, false, totals.weight));
    ReportNumericError(totals.numericError, QString());
    UpdateCommands();
}

// The label is where the total is kept. SaveBill parses this text back, so it works with the
// formatted number and needs ComputeCosts to have run after the last change.
QString TFormProduz::TotalCostText() const
{
    return LabelCosto->text();
}

QString TFormProduz::TotalWeightText() const
{
    return LabelPeso->text();
}

void TFormProduz::UpdateCommands()
{
    const bool used = LastUsedBomRow(StringGrid1) > 0;
    for (QToolButton* b : {ToolButtonCopia, ToolButtonCosti, ToolButtonRif})
        b->setEnabled(used);
    AggiungiSu1->setEnabled(used);
}

void TFormProduz::FillGrid()
{
    // Covers the change of current cell at the end of the filling as well, which would otherwise
    // commit the cell remembered from the previous bill into the new one.
    filling_ = true;
    RebuildLimitItems();
    FillBomGridFromLoadedBom(StringGrid1, articles_);
    filling_ = false;
    // Must follow the filling: the remembered text is still that of the old contents, and the next
    // commit would take the difference for an edit.
    RememberCurrentCell();
    RefreshRowInfo();
    // With the box checked, the costs saved in the bill are replaced on opening by the articles'
    // present ones; unchecked, they stay as saved.
    ComputeCosts(CheckBoxCostoMateria->isChecked());
    if (CheckBoxCostoMateria->isChecked())
        ComputeCosts(false);
}

// --- Editing one bill ---------------------------------------------------------------------------------------

bool TFormProduz::EditBill(ELEM* article, std::int32_t* rowNumber)
{
    // All state of one bill is reset here because OpenBomEditor uses the same form for several
    // articles in turn. The loaded list is emptied before the early returns, so a refused call
    // does not leave another article's bill in it.
    BomEditorTotalCostText.clear();
    saved_ = false;
    closing_ = false;
    changed_ = false;
    FreeBomList();
    composed_ = article;
    if (!articles_ || !article)
        return false;
    // The name is made from the archive and the article, not the document row, so two rows with
    // the same article exclude each other too. From the moment the lock is taken the method runs
    // through to its release; a return added in between would leave it held.
    const QString lockName = FormatPartyKey(QStringLiteral("DisBas"), articles_->TipoArc7, article->CodiceInt);
    if (!TakeArchiveNamedLock(lockName, QStringLiteral("Distinta Base")))
        return false;
    shared_ = false;
    if (rowMode_) {
        rowNumber_ = rowNumber ? *rowNumber : kNoBomRecord;
        // A negative number is a link to a bill shared with the row it was copied from: -12 loads
        // chain 12 and sets shared_, so that saving creates a new chain and leaves 12 alone.
        if (rowNumber_ < 0) {
            shared_ = true;
            rowNumber_ = -rowNumber_;
        }
        // Without a record the list stays empty, and the article's own bill is taken below as the
        // starting point.
        if (HasRowBomRecord(rowNumber_))
            LoadDocumentRowBom(rowNumber_);
    }
    if (!rowMode_ || LoadedBom.empty()) {
        LoadArticleBom(article->CodiceInt, true);
        if (rowMode_) {
            // The row gets a chain of its own when saved.
            rowNumber_ = kNoBomRecord;
            shared_ = false;
        }
    }
    if (rowMode_) {
        const int kind = CurrentDocumentKind;
        PanelRowMode->setText(
            kind == 0   ? QStringLiteral("Distinta base utilizzata e legata solo a questa Vendita al dettaglio o Scarico Merce")
            : kind == 1 ? QStringLiteral("Distinta base utilizzata e legata solo a questa Fornitura")
                        : QStringLiteral("Distinta base utilizzata e legata solo a questo ") + GetDocumentSubtypeName(-1));
    }
    FillGrid();
    setWindowTitle(QStringLiteral("Distinta di: ") + GetPartyNameAndAddress(articles_, article));
    PageControl1->setCurrentWidget(TabSheetInfo);
    StringGrid1->setFocus();
    // Returns once the window is closed; saved_ then says which way it was left.
    ShowFormModal(*this);
    bool stored = false;
    // The window is gone but its widgets still hold the data, and the lock is still held while the
    // bill is written.
    if (saved_)
        stored = SaveBill(true);
    ReleaseNamedLock(lockName);
    // The caller's number changes only after a successful save, so leaving with "Esci" or a failed
    // write keeps the row's link as it was.
    if (stored && rowMode_ && rowNumber)
        *rowNumber = rowNumber_;
    return stored;
}

bool TFormProduz::SaveBill(bool logged)
{
    // The last cell typed may not have been left yet, and its text has to be normalised before the
    // list is built from the grid.
    CommitRememberedCell();
    BuildLoadedBomFromGrid(StringGrid1);
    // Needed further down for the article's composed mark.
    const bool emptied = LoadedBom.empty();
    if (CheckBoxProdottoFinito->isChecked()) {
        ComputeCosts(CheckBoxCostoMateria->isChecked());
        bool failed = false;
        const double cost = ParseNumberFlag(TotalCostText(), PurchaseCostFormatCode, failed);
        // Only the editor of an article's bill registers the cost on the article. The weight below
        // is written in both modes.
        if (!rowMode_)
            RegisterArticleProduction(articles_, composed_, cost);
        // Hands the total to the code that opened the editor. EditBill cleared it, so it stays
        // empty when this preference is off.
        BomEditorTotalCostText = TotalCostText();
        SetElementFieldAndSave(articles_, composed_, FieldRole::ArticleUnitWeight, TotalWeightText());
    }
    bool written = false;
    if (rowMode_) {
        // Dropping the number makes the save start from no record, which keeps the bill of the
        // source row unchanged.
        if (shared_)
            rowNumber_ = kNoBomRecord;
        SaveDocumentRowBom(rowNumber_, composed_->CodiceInt, &written);
        // The chain exists now: the row no longer shares its source's.
        if (written)
            shared_ = false;
    } else {
        // The mark follows the bill: "N" once the last component is gone, "S" otherwise. Archives
        // without the field are left alone.
        if (ArchiveHasField(articles_, FieldRole::ArticleComposed))
            SetElementFieldAndSave(articles_, composed_, FieldRole::ArticleComposed, emptied ? QStringLiteral("N")
                                                                                               : QStringLiteral("S"));
        written = SaveArticleBom(composed_->CodiceInt);
    }
    if (logged)
        LogSessionEvent(kBomLogArea, QStringLiteral("Mod. ") + windowTitle(), kBomLogCode);
    // After a failed write the mark stays, so for an article's bill GraficoClick still offers to
    // save.
    if (written)
        changed_ = false;
    return written;
}

// --- Typing -------------------------------------------------------------------------------------------------

void TFormProduz::RememberCurrentCell()
{
    edited_.Remember();
}

void TFormProduz::CommitRememberedCell()
{
    // The function runs only when the cell's text differs from the remembered one, so merely
    // passing through cells changes nothing. Every edit committed this way marks the bill as
    // changed.
    edited_.CommitIfChanged([this](int row, int column) {
        changed_ = true;
        CommitCell(row, column);
    });
}

void TFormProduz::CurrentCellChanged()
{
    if (filling_)
        return;
    // The old cell is committed before the new one is remembered, as edited_ holds a single cell
    // and would lose the pending text.
    CommitRememberedCell();
    RememberCurrentCell();
    // The cell colours depend on the current row, so the whole view is repainted and not just the
    // two cells involved.
    StringGrid1->viewport()->update();
}

// Works in two steps: the first normalises the text or finds the article, the second recomputes
// the costs for columns that bear on them. Code and description are absent from the second because
// PlaceArticle recomputes by itself.
void TFormProduz::CommitCell(int row, int column)
{
    const QString text = LeftCellText(StringGrid1, row, column, PlusCopy::Trimmed);
    SetCell(row, column, text);
    switch (column) {
    case kBomCodeColumn:
        // A row that already has a description is searched again only when the code was typed, so
        // a code that came another way does not open a search.
        if (IsBlank(Cell(row, kBomDescriptionColumn)) || typed_)
            CommitCode(row);
        break;
    case kBomDescriptionColumn:
        CommitDescription(row);
        break;
    case kBomQuantityColumn:
        SetCell(row, column, ReformatNumberOrWarn(text, QuantityFormatCode));
        break;
    case kBomFormulaColumn:
        SetCell(row, column, UpperCaseText(text.trimmed()));
        // The formula's number replaces the quantity; clearing the formula leaves the quantity as
        // it is.
        if (!text.trimmed().isEmpty())
            SetCell(row, kBomQuantityColumn, ReformatNumberOrWarn(text.trimmed(), QuantityFormatCode));
        break;
    case kBomUnitCostColumn:
        SetCell(row, column, ReformatNumberOrWarn(text, PurchaseCostFormatCode));
        break;
    case kBomWeightColumn:
        SetCell(row, column, ReformatNumberOrWarn(text, WeightFormatCode));
        break;
    case kBomReferenceColumn:
        SetCell(row, column, ReformatNumberOrWarn(text, 0));
        break;
    case kBomUnitColumn:
        SetCell(row, column, UpperCaseText(text));
        break;
    default:
        break;
    }
    switch (column) {
    case kBomQuantityColumn:
    case kBomScrapColumn:
    case kBomFormulaColumn:
    case kBomUnitCostColumn:
    case kBomRowCostColumn:
    case kBomWeightColumn:
        ComputeCosts(false);
        break;
    default:
        break;
    }
    // The mark holds for one commit only; left set, it would make the next one look like typing.
    typed_ = false;
}

ELEM* TFormProduz::SearchByText(const QString& text, bool byCode)
{
    // The hit is read from the flags, so those of earlier searches are cleared first. The archive
    // must not be null here; CommitCode and CommitDescription test it.
    for (ELEM& element : articles_->Elements)
        element.ValidoSel = false;
    if (!SearchArchiveForText(articles_, text, byCode, true))
        return nullptr;
    return firstSelected(articles_);
}

ELEM* TFormProduz::SearchArticle(const QString& caption)
{
    for (ELEM& element : articles_->Elements)
        element.ValidoSel = false;
    if (!SearchArchiveElements(articles_, caption, true, false, false, false, false, false))
        return nullptr;
    ELEM* chosen = firstSelected(articles_);
    // When the search succeeds without flagging an element, the archive's current one is taken as
    // the choice.
    return chosen ? chosen : articles_->PElemtr;
}

void TFormProduz::CommitCode(int row)
{
    const QString code = Cell(row, kBomCodeColumn);
    if (IsBlank(code) || !articles_)
        return;
    // An exact code needs no search window. Otherwise the text is searched for, and if nothing is
    // chosen the typed code stays in the cell.
    ELEM* article = FindArticleByCode(code);
    if (!article)
        article = SearchByText(code, true);
    if (article)
        PlaceArticle(row, article);
}

void TFormProduz::CommitDescription(int row)
{
    const QString text = Cell(row, kBomDescriptionColumn);
    // In a row that has a code, a changed description is only searched for when the preference
    // asks for it; otherwise it stays as free text for that component.
    if (IsBlank(text) || !articles_ || !(CheckBoxRicercaDescrizione->isChecked() || IsBlank(Cell(row, kBomCodeColumn))))
        return;
    if (ELEM* article = SearchByText(text, false))
        PlaceArticle(row, article);
}

// The common way for an article to enter a row, from typing as well as from the search commands.
// It does not set changed_, since a commit has already done so; commands that call it directly
// must set it themselves.
void TFormProduz::PlaceArticle(int row, ELEM* article)
{
    const bool was = filling_;
    filling_ = true;
    const bool withCode = FillBomRowFromArticle(StringGrid1, row, CostContext(), article);
    filling_ = was;
    // Only a warning: the row keeps the article's other values, but without a code it is left out
    // when the bill is built.
    if (!withCode)
        ShowWarning(QStringLiteral("Articolo senza codice. Non verranno effettuate le movimentazioni di magazzino per "
                                   "questo articolo."));
    ComputeCosts(false);
    // The row's cells were just rewritten, so the remembered text is taken anew; the next commit
    // would otherwise process the cell a second time.
    edited_.RetakeText(row);
    StringGrid1->setFocus();
}

void TFormProduz::GridKeyEnter(int key)
{
    // The position is noted before the commit, which may open a search and move the cursor.
    const int row = StringGrid1->currentRow();
    int column = StringGrid1->currentColumn();
    CommitRememberedCell();
    // A search opened by the commit may have moved the cursor itself.
    if (row < 1 || column < 1 || row != StringGrid1->currentRow() || column != StringGrid1->currentColumn())
        return;
    // Tab goes one column to the right regardless of the limit and stays put in the last column.
    if (key == Qt::Key_Tab) {
        if (column + 1 < kBomColumnCount)
            StringGrid1->setCurrentCell(row, column + 1);
        return;
    }
    // With the limit on the quantity, column 3, Enter goes from the code straight to the quantity,
    // passing over the description, and from there to the code of the next row. With the limit on
    // the description it stops at column 2 first.
    const int limit = LimitColumn();
    if (column == kBomCodeColumn && limit >= kBomQuantityColumn)
        column = kBomDescriptionColumn;
    if (column < limit)
        StringGrid1->setCurrentCell(row, column + 1);
    else if (row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, kBomCodeColumn);
}

bool TFormProduz::eventFilter(QObject* watched, QEvent* event)
{
    // The grid is tested first for a reason: its filter is installed before RichEditHelp exists,
    // so events of the grid must not reach the second condition.
    if (watched == StringGrid1) {
        if (TakeRowGridKey(StringGrid1, event, kBomEntryColumns.code, kBomEntryColumns.description, typed_,
                           [this](int key) { GridKeyEnter(key); }))
            return true;
    } else if (watched == RichEditHelp->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ShowCurrentHelpText();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormProduz::GridDoubleClick(int row, int column)
{
    // Row 0 holds the titles. Below it, a double click in any column but the formula opens the
    // article search when the row has no code yet.
    if (row < 1)
        return;
    if (column == kBomFormulaColumn)
        FormulaTableClick();
    else if (column == kBomCodeColumn || IsBlank(Cell(row, kBomCodeColumn)))
        RicercaClick();
}

// --- Row information ------------------------------------------------------------------------------------------

void TFormProduz::RefreshRowInfo()
{
    // With no current cell, or with the title row current, the first component row is described.
    const int row = std::max(StringGrid1->currentRow(), 1);
    const QString code = Cell(row, kBomCodeColumn);
    ELEM* article = articles_ && !IsBlank(code) ? FindArticle(code, 1) : nullptr;
    // The archive's current element follows the row described. This reaches beyond the labels, as
    // SearchArticle can fall back on that element.
    if (article)
        articles_->PElemtr = article;
    LabelMessaggio->setText(article && article == composed_ ? QStringLiteral("Articolo Composto da se stesso") : QString());
    ButtonAnagraficaMateriaPrima->setVisible(article != nullptr);
    AnagraficaMateriaPrima1->setEnabled(article != nullptr);
    ToolButtonFoto->setEnabled(article != nullptr);
    // Gives empty texts without an article, so the labels are cleared rather than keeping the data
    // of the previous row.
    auto field = [&](int role) { return article ? GetElementPredefinedValueTrim(articles_, article, role) : QString(); };
    QStringList prices;
    // Relies on the roles of the five sale prices being consecutive numbers.
    for (int i = 0; i < 5; ++i)
        prices << QStringLiteral("Prezzo %1: ").arg(i + 1) + field(FieldRole::ArticleSalePrice1 + i);
    LabelPrezzi->setText(prices.join(u'\n'));
    LabelCostoRiga->setText(QStringLiteral("Costo riga: ") + Cell(row, kBomRowCostColumn));
    LabelCosti->setText(QStringLiteral("Ultimo: ") + field(FieldRole::ArticleLastCost) + QStringLiteral("  ")
                        + field(FieldRole::ArticleLastSupplyDate).left(10) + u'\n' + QStringLiteral("Penult.: ")
                        + field(FieldRole::ArticleSecondLastCost) + QStringLiteral("  ")
                        + field(FieldRole::ArticleSecondLastCostDate).left(10) + u'\n' + QStringLiteral("Terzult.: ")
                        + field(FieldRole::ArticleThirdLastCost) + QStringLiteral("  ")
                        + field(FieldRole::ArticleThirdLastCostDate).left(10));
    LabelMedio->setText(QStringLiteral("Medio: ") + field(FieldRole::ArticleHistoricalAverageCost)
                        + QStringLiteral("   Medio attuale: ") + field(FieldRole::ArticleCurrentAverageCost));
    LabelQuantita->setText(QStringLiteral("Q.tà esistente: ") + field(FieldRole::ArticleUnit) + u' '
                           + field(FieldRole::ArticleCurrentQuantity));
    LabelDescrizione->setText(field(FieldRole::ArticleDescription));
    // Shortened while it does not fit the page.
    QString suppliers = field(FieldRole::ArticleSuppliers);
    const QFontMetrics metrics(LabelFornitori->font());
    // Three times the page's width, about three wrapped lines. The lower bound of 200 serves while
    // the page has no real size yet.
    const int room = std::max(TabSheetInfo->width(), 200) * 3;
    // Each pass drops five characters, plus the dots of the pass before, and adds new dots: a text
    // of 40 becomes 38, then 33. It stops at 15 characters or fewer even if that is still too
    // wide.
    while (suppliers.size() > 15 && metrics.horizontalAdvance(QStringLiteral("Fornitori: ") + suppliers) > room)
        suppliers = suppliers.left(suppliers.size() - 5 - (suppliers.endsWith(QStringLiteral("...")) ? 3 : 0))
                    + QStringLiteral("...");
    LabelFornitori->setText(QStringLiteral("Fornitori: ") + suppliers);
    QString reference = Cell(row, kBomReferenceColumn).trimmed();
    QString referenceText;
    if (!reference.isEmpty()) {
        // Without a reference or without the table file the text stays empty, which also clears
        // the label of the previous row.
        const QString table = GetLookupTablePath(QStringLiteral("TipoPdp"), false);
        if (FileExists(table)) {
            LoadLookupTable(table, true);
            QString comments;
            LookupTableComment(QString(), reference, QString(), comments);
            referenceText = QStringLiteral("Rif. [DB") + reference + QStringLiteral("] --> ") + comments;
        }
    }
    LabelRif->setText(referenceText);
    LoadFormHelpPage(RichEditHelp, CheckBoxHelp->isChecked(), objectName(), std::max(StringGrid1->currentColumn(), 0));
}

// --- Row commands --------------------------------------------------------------------------------------------

void TFormProduz::InsRigaClick()
{
    const int row = std::max(StringGrid1->currentRow(), 1);
    filling_ = true;
    // Goes from the bottom up so that each row is copied before it is overwritten. With 5 grid
    // rows and row 2 current, row 4 takes row 3, row 3 takes row 2, and row 2 is then cleared.
    // What stood in the last grid row is dropped.
    for (int r = StringGrid1->rowCount() - 1; r > row; --r)
        for (int c = 1; c < kBomColumnCount; ++c)
            SetGridCellText(StringGrid1, r, c, Cell(r - 1, c));
    for (int c = 1; c < kBomColumnCount; ++c)
        SetGridCellText(StringGrid1, row, c, QString());
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        SetGridCellText(StringGrid1, r, 0, QString::number(r));
    filling_ = false;
    // The current cell now has other contents, so it is remembered anew; otherwise leaving it
    // would count as an edit.
    RememberCurrentCell();
    ComputeCosts(false);
}

void TFormProduz::CancellaRigaClick()
{
    const int row = std::max(StringGrid1->currentRow(), 1);
    filling_ = true;
    RemoveGridRow(StringGrid1, row, kBomColumnCount);
    // Column 0 has to equal the row index again after the removal.
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        SetGridCellText(StringGrid1, r, 0, QString::number(r));
    filling_ = false;
    changed_ = true;
    RememberCurrentCell();
    RefreshRowInfo();
    ComputeCosts(false);
}

void TFormProduz::AzzeraClick()
{
    if (!ConfirmDeleteAllRows())
        return;
    filling_ = true;
    // Clearing from the code column on keeps the row numbers in place.
    ClearGridRows(StringGrid1, kBomCodeColumn);
    filling_ = false;
    changed_ = true;
    RememberCurrentCell();
    // Brings the totals to zero and, with no code left, disables the commands that need a used
    // row.
    ComputeCosts(false);
}

void TFormProduz::DatiColonnaClick()
{
    const int column = StringGrid1->currentColumn();
    // The row number column, or no current column, has nothing to edit.
    if (column < 1)
        return;
    const QSet<int> textColumns{kBomCodeColumn, kBomDescriptionColumn, kBomFormulaColumn, kBomUnitColumn};
    if (!QuickEditJvGridColumn(StringGrid1, BomColumnFormatCode(column), LastUsedBomRow(StringGrid1), textColumns))
        return;
    ComputeCosts(true);
    changed_ = true;
}

void TFormProduz::IncollaAppuntiClick(bool keep)
{
    filling_ = true;
    // The range starts at the code column, so a paste cannot overwrite the row numbers.
    PasteClipboardIntoStringGrid(StringGrid1, keep, kBomCodeColumn, kBomColumnCount - 1);
    filling_ = false;
    RememberCurrentCell();
    changed_ = true;
    // Computes from the pasted figures as they stand, without taking costs from the articles.
    ComputeCosts(false);
}

void TFormProduz::CostiClick()
{
    // An explicit request, so the costs are refreshed whatever the preference box says.
    ComputeCosts(true);
    changed_ = true;
}

void TFormProduz::RicercaClick()
{
    if (!articles_)
        return;
    const int row = std::max(StringGrid1->currentRow(), 1);
    if (ELEM* article = SearchArticle(QStringLiteral("Articolo da inserire"))) {
        PlaceArticle(row, article);
        // PlaceArticle writes outside the commit of a cell, so the change has to be marked here.
        changed_ = true;
    }
}

void TFormProduz::CambiaClick()
{
    const int row = std::max(StringGrid1->currentRow(), 1);
    const QString old = Cell(row, kBomCodeColumn);
    if (IsBlank(old)) {
        RicercaClick();
        return;
    }
    // Searching by the leading digits alone leaves off the rest of the code: from "1204B" the
    // search starts with "1204".
    ELEM* article = SearchByText(LeadingDigitsOnly(old.trimmed()), true);
    if (!article)
        return;
    PlaceArticle(row, article);
    changed_ = true;
    const QString fresh = Cell(row, kBomCodeColumn);
    if (fresh == old || !CheckBoxCambioColore->isChecked())
        return;
    const int last = LastUsedBomRow(StringGrid1);
    // Only rows below the current one with exactly the old code follow; those above keep theirs.
    // Their quantities survive, as placing an article fills in a quantity only where there is
    // none.
    for (int r = row + 1; r <= last; ++r)
        if (Cell(r, kBomCodeColumn) == old)
            PlaceArticle(r, article);
}

void TFormProduz::FormulaTableClick()
{
    const int row = std::max(StringGrid1->currentRow(), 1);
    QString chosen;
    PickValueFromTable(QStringLiteral("Formule Distinta Base"), QStringLiteral("Formula"), QStringLiteral("ForDbase.tab"),
                       chosen, 0, true, true, false, Cell(row, kBomFormulaColumn));
    if (chosen.isEmpty())
        return;
    // Makes the formula cell the remembered one, also when the command was started from another
    // column.
    StringGrid1->setCurrentCell(row, kBomFormulaColumn);
    SetCell(row, kBomFormulaColumn, chosen);
    // The cell already shows the chosen formula, so without forgetting the text the commit might
    // see no difference. The commit is wanted because it carries the formula over to the quantity
    // and the costs.
    edited_.ForgetText();
    CommitRememberedCell();
}

void TFormProduz::RifClick()
{
    const int row = std::max(StringGrid1->currentRow(), 1);
    QString chosen;
    PickValueFromTable(QStringLiteral("dei Riferimenti utilizzati nella stampa dei documenti"),
                       QStringLiteral("Riferimenti"), QStringLiteral("TipoPdp.tab"), chosen, 0, true, true, false,
                       Cell(row, kBomReferenceColumn));
    if (chosen.isEmpty())
        return;
    SetCell(row, kBomReferenceColumn, chosen);
    // The reference is written without a commit, so the change mark and the label's refresh are
    // done by hand.
    changed_ = true;
    RefreshRowInfo();
}

void TFormProduz::CalcolClick()
{
    // The result is put into the cell and then committed like typed text, which applies the
    // column's format and recomputes the costs.
    if (CalculateIntoCurrentCell(StringGrid1, [this](int row, int column, const QString& text) { SetCell(row, column, text); }))
        CommitRememberedCell();
}

void TFormProduz::AnalisiClick()
{
    ShowStockLedgerSearch(Cell(std::max(StringGrid1->currentRow(), 1), kBomCodeColumn).trimmed(), QString(), 0);
}

void TFormProduz::FotoClick()
{
    const QString code = Cell(std::max(StringGrid1->currentRow(), 1), kBomCodeColumn).trimmed();
    // An article without a photo disables the button; it comes back when RefreshRowInfo next finds
    // an article in the row.
    ToolButtonFoto->setEnabled(ShowArticlePhotoByCode(code));
}

void TFormProduz::ArticoliInserisciClick()
{
    InsertArticleFromTools(articles_);
}

void TFormProduz::ArticoliModificaClick()
{
    ModifySearchedArticles(articles_);
}

void TFormProduz::AnagraficaMateriaPrimaClick()
{
    const QString code = Cell(std::max(StringGrid1->currentRow(), 1), kBomCodeColumn);
    ELEM* article = articles_ && !IsBlank(code) ? FindArticle(code, 1) : nullptr;
    // Only the information labels follow the edited record. The cost in the grid changes when the
    // costs are refreshed.
    if (article && OpenRecordEditorForElement(articles_, article, 0, 0, false))
        RefreshRowInfo();
}

void TFormProduz::VisualizzaAnagraficaClick()
{
    if (articles_ && composed_ && OpenRecordEditorForElement(articles_, composed_, 0, 0, false))
        RefreshRowInfo();
}

void TFormProduz::GraficoClick()
{
    // The tree is given the article, not the grid, so unsaved rows are offered for saving first.
    // The bill of a document row is not what it is asked to show, hence no question in that mode.
    if (!rowMode_ && changed_ && AskYesNo(QStringLiteral("Salvo i dati")))
        SaveBill(true);
    ShowBomTree(articles_, composed_);
}

void TFormProduz::StampaClick()
{
    // Brings the cell being typed and the totals up to date before both are printed.
    CommitRememberedCell();
    QString title;
    if (!IsBlank(TotalCostText()))
        title = QStringLiteral("Costo ") + TotalCostText();
    if (!IsBlank(TotalWeightText()))
        title += (title.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("Peso ") + TotalWeightText();
    // Copies the titles and the used rows only: 5 components give 6 rows, and the spare rows below
    // are not printed.
    QTableWidget copy(LastUsedBomRow(StringGrid1) + 1, kBomColumnCount);
    for (int r = 0; r < copy.rowCount(); ++r)
        for (int c = 0; c < kBomColumnCount; ++c)
            SetGridCellText(&copy, r, c, Cell(r, c));
    QString mask;
    GridLeftAlignedColumns left;
    for (int c = 0; c < kBomColumnCount; ++c)
        left.set(size_t(c), !isRightAligned(c));
    PreviewGridForPrint(&copy, kBomPrintSlot, 0, GetPrintDatePrefix() + windowTitle(), title, mask, left, 0,
                        copy.rowCount() - 1, 0, kBomColumnCount - 1);
}

QString TFormProduz::DefaultListName() const
{
    return composed_ ? KeepFileNameChars(GetPartyNameAndAddress(articles_, composed_)) : QString();
}

void TFormProduz::CopiaClick(bool append)
{
    // The file is written from the cell texts, so the pending one has to be normalised first.
    CommitRememberedCell();
    if (!PickFileWithDialog(QStringLiteral("Salvare su..."), QStringLiteral("Salva"), DefaultListName(), false, !append,
                            QString(), QString(), QStringLiteral("Lista Articoli|*.Ldb"), QStringLiteral("Ldb"),
                            DataFolder))
        return;
    WaitCursor hourglass;
    if (!WriteBomListFile(StringGrid1, ChosenFilePath, append))
        ShowError(QStringLiteral("Impossibile scrivere il file ") + ChosenFilePath);
}

void TFormProduz::IncollaClick()
{
    if (!PickFileWithDialog(QStringLiteral("Incollare da..."), QStringLiteral("Apri"), QString(), false, false, QString(),
                            QString(), QStringLiteral("Lista Articoli|*.Ldb"), QStringLiteral("Ldb"), DataFolder))
        return;
    WaitCursor hourglass;
    filling_ = true;
    const int read = ReadBomListFile(StringGrid1, ChosenFilePath);
    filling_ = false;
    // -1 means the file did not open and 0 that it held no rows; in both cases the bill does not
    // count as changed.
    if (read <= 0)
        return;
    changed_ = true;
    RememberCurrentCell();
    // Whether pasted rows keep the costs of the file or take the articles' present ones depends on
    // the preference box.
    ComputeCosts(CheckBoxCostoMateria->isChecked());
}

void TFormProduz::OkClick()
{
    // Everything here comes before accept: it leads straight to done, which reads closing_, and
    // EditBill then looks at saved_.
    CommitRememberedCell();
    saved_ = true;
    closing_ = true;
    accept();
}

void TFormProduz::EsciClick()
{
    saved_ = false;
    closing_ = true;
    reject();
}

void TFormProduz::SalvaEContinuaClick()
{
    // The window stays open and the lock stays held. SaveBill commits the cell being typed by
    // itself.
    SaveBill(true);
}

QString TFormProduz::HelpPage() const
{
    // The page on modifying a bill is used only when OpenBomEditor was started in mode 1; a
    // document row's bill has the general page.
    return !rowMode_ && modifyHelp_ ? QStringLiteral("magazzino\\modifica_distinta_base.html")
                                    : QStringLiteral("magazzino\\distinta_base.html");
}

void TFormProduz::HelpClick()
{
    OpenHelpPage(HelpPage());
}

// --- Entries ----------------------------------------------------------------------------------------------------

void OpenBomEditor(RecArchivio* articles, int mode)
{
    if (!articles)
        return;
    if (!CheckModuleAccess(kBomModule, true, true))
        return;
    // The search marks its results in these flags, so leftovers would be edited as well.
    for (ELEM& element : articles->Elements)
        element.ValidoSel = false;
    if (!SearchArchiveElements(articles, QStringLiteral("Distinta Base"), false, false, false, false,
                               mode == 1, false))
        return;
    ELEM* current = articles->PElemtr;
    if (!current || !firstSelected(articles))
        return;
    // The other selected articles after the current one are noted by code before the editing
    // starts, because searches made inside the form clear the selection flags.
    QStringList codes;
    for (ELEM* e = current->Psucc; e; e = e->Psucc)
        if (e->ValidoSel)
            codes << GetElementPredefinedValueTrim(articles, e, FieldRole::ArticleCode);
    TFormProduz form(articles, false);
    form.SetModifyHelp(mode == 1);
    for (ELEM* article = current; article;) {
        form.EditBill(article);
        // Leaving a bill other than by OK ends the whole round, as does an empty queue. A code no
        // longer found gives a null article and ends the loop as well.
        if (!form.Saved() || codes.isEmpty())
            break;
        article = FindArticle(codes.takeFirst(), 1);
    }
    // Stored once for the round, and also when the last bill was left without saving.
    StoreBomEditorPreferences(false, form.Preferences());
    FreeBomList();
}

bool EditDocumentRowBom(RecArchivio* articles, ELEM* article, int& number)
{
    // Cleared here too, because the returns below come before EditBill would do it, and an earlier
    // total could be taken for this row's.
    BomEditorTotalCostText.clear();
    if (!articles || !article)
        return false;
    if (!CheckModuleAccess(kProductionModule, true, true))
        return false;
    TFormProduz form(articles, true);
    // The editor works on a copy; the caller's number is replaced only when the bill was saved.
    std::int32_t chain = number;
    const bool saved = form.EditBill(article, &chain);
    if (saved)
        number = chain;
    const BomEditorPreferences& preferences = form.Preferences();
    StoreBomEditorPreferences(true, preferences);
    // The two choices outlive the form in shared variables. Like the stored preferences, they are
    // updated even when the bill was not saved.
    BomRowCostPreference = preferences.updateFinishedProduct;
    BomRowPricePreference = preferences.updateSalePrice;
    FreeBomList();
    return saved;
}

void PrintArticlesWithBom(RecArchivio* articles)
{
    if (!articles)
        return;
    for (ELEM& element : articles->Elements)
        element.ValidoSel = false;
    if (!SearchArchiveElements(articles, QStringLiteral("Articoli ..."), false, false, false, false,
                               false, false))
        return;
    bool any = false;
    for (ELEM& element : articles->Elements) {
        if (!element.ValidoSel)
            continue;
        // Narrows the selection to the articles that have a bill. The list printer below gets only
        // the archive, so these flags are how the choice reaches it.
        element.ValidoSel = HasBillOfMaterials(element.CodiceInt);
        any = any || element.ValidoSel;
    }
    if (!any) {
        ShowInfo(QStringLiteral("Non vi sono Distinte Basi per gli articoli selezionati"));
        return;
    }
    ShowColumnListPrinter(articles, kColumnListBomKind);
}

}  // namespace zel
