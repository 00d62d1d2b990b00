/*
 * Lets the user choose documents and shows their summary in a modal dialog, with rows, totals,
 * analysis, the selected document's detail and pages for collecting payments. OpenDocumentSummary
 * runs the choice loop and, unless a detail or category summary is chosen, the columns are laid
 * out, the dialog built and its rows loaded before it is shown. The rows live in the
 * DocumentSummary held by reference; the grid widget is a copy that must be brought back in step
 * after each change on either side. Selecting a row moves the global current document, so the
 * opening saves that context and restores it at the end.
 */
#include "docflow/document_summary_form.h"

#include "archive/archive_load.h"
#include "archive/masterdata_hooks.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/einvoice_files.h"
#include "core/format_codes.h"
#include "archive/workspace.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/text_input_form.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_positions.h"
#include "docflow/document_flow.h"
#include "docflow/summary_collections.h"
#include "docflow/summary_print.h"
#include "docflow/summary_row_actions.h"
#include "docflow/summary_settings.h"
#include "docflow/summary_tools_form.h"
#include "docflow/vat_register_page.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/detail_rows_grid.h"
#include "documents/document_parameters.h"
#include "masterdata/grid_sort_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// What the summary remembers from one opening to the next during the run.
struct SummaryFormSettings {
    // Modes 3 and 6 force automatic widths and do not write this back, so the choice kept here
    // comes from the other modes.
    bool AutoWidth = true;
    bool Reverse = false;
    // Restored at the first show of a form and saved again in done().
    KeptWindowPlacement placement;
};
SummaryFormSettings summaryFormSettings;
// Defined after the settings it touches, so they are constructed first. Assigning a fresh struct
// resets the kept window placement along with the two flags.
StateResetRegistration resetState([] { summaryFormSettings = SummaryFormSettings(); });

// Computes font, alignment and colour at paint time by asking the form, so the grid items carry
// text alone. When a row's state changes, a repaint is enough; there are no stored colours to
// update.
class SummaryCellDelegate : public QStyledItemDelegate {
public:
    explicit SummaryCellDelegate(TFormRiepil* form) : QStyledItemDelegate(form), form_(form) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model, so it must come first: run later, it
        // could overwrite the settings made below.
        QStyledItemDelegate::initStyleOption(option, index);
        // Row 0 holds the titles as ordinary cells; they become bold and keep the default
        // alignment and colour.
        if (index.row() == 0) {
            option->font.setBold(true);
            return;
        }
        // The layout is read from the form at each paint, so alignment follows the columns now in
        // use and not those known when the delegate was made.
        const bool right = IsSummaryNumericColumn(form_->Summary().Layout, index.column());
        option->displayAlignment = Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft);
        option->palette.setColor(QPalette::Text, form_->CellTextColour(index.row(), index.column()));
    }

private:
    // Not owned. The form is also the delegate's QObject parent, so it is the form that deletes
    // the delegate.
    TFormRiepil* form_;
};

// Makes a read-only grid that keeps its titles in row 0 and its row labels in column 0 instead of
// in Qt's headers. Data therefore starts at cell (1, 1), and in the summary grid the widget
// indexes equal those of SummaryGrid, which lets the copy loops use the same numbers on both
// sides.
QTableWidget* MakeGrid(QWidget* parent, int rows, int columns)
{
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridFixedCells(grid, 1, 1);
    return grid;
}

// In a QDialog push buttons are auto-default, so Enter typed in one of the amount fields could
// press a button. Switching that off keeps Enter for the field.
QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Builds the widgets that the mode and kind call for, without loading rows. The summary is kept by
// reference and must outlive the form. Its Layout must already be filled, since the column count
// and the collection page depend on it. Optional parts leave their pointers unset, and the other
// methods test those pointers before using them.
TFormRiepil::TFormRiepil(DocumentSummary& summary, QWidget* parent) : QDialog(parent), summary_(summary)
{
    setObjectName(QStringLiteral("FormRiepil"));
    setWindowTitle(SummarySelectionCaption(summary.Mode, summary.Selection.Series.trimmed().size() == 1));

    PageControl1 = new QTabWidget(this);
    auto* documents = new QWidget(PageControl1);
    JvSg = MakeGrid(documents, 101, summary_.Layout.ColumnCount);
    JvSg->setItemDelegate(new SummaryCellDelegate(this));
    LabelTot = new QLabel(QStringLiteral("Totali: "), documents);
    LabelTot->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter catches the mouse release and opens the
    // totals tab.
    LabelTot->installEventFilter(this);
    auto* documentsLayout = new QVBoxLayout(documents);
    documentsLayout->addWidget(JvSg, 1);
    auto* totalsLine = new QHBoxLayout;
    totalsLine->addWidget(LabelTot);
    documentsLayout->addLayout(totalsLine);

    auto* totals = new QWidget(PageControl1);
    LabelDoneCaption = new QLabel(totals);
    LabelOpenCaption = new QLabel(totals);
    LabelDone = new QLabel(totals);
    LabelOpen = new QLabel(totals);
    LabelAll = new QLabel(totals);
    LabelAdvances = new QLabel(totals);
    LabelWeight = new QLabel(totals);
    LabelConai = new QLabel(totals);
    LabelExempt = new QLabel(totals);
    LabelNet = new QLabel(totals);
    ComboDivisi = new QComboBox(totals);
    // The item order is a contract: the index goes straight to BuildSummaryAnalysis as the
    // division, 0 month, 1 quarter, 2 half year.
    ComboDivisi->addItems({QStringLiteral("mese"), QStringLiteral("trimestre"), QStringLiteral("semestre")});
    ComboValori = new QComboBox(totals);
    // Also passed by index: 0 partial, 1 cumulative, 2 mean of the periods so far.
    ComboValori->addItems({QStringLiteral("parziali"), QStringLiteral("cumulativi"), QStringLiteral("medi")});
    // One title row plus three value rows, and one label column plus twelve months. ShowAnalysis
    // changes the column count when the division changes.
    JvSg3 = MakeGrid(totals, 4, 13);
    auto* totalsGrid = new QGridLayout;
    totalsGrid->addWidget(LabelDoneCaption, 0, 0);
    totalsGrid->addWidget(LabelDone, 0, 1);
    totalsGrid->addWidget(LabelOpenCaption, 1, 0);
    totalsGrid->addWidget(LabelOpen, 1, 1);
    totalsGrid->addWidget(new QLabel(QStringLiteral("Totale"), totals), 2, 0);
    totalsGrid->addWidget(LabelAll, 2, 1);
    totalsGrid->addWidget(LabelAdvances, 3, 1);
    totalsGrid->setColumnStretch(1, 1);
    auto* analysisChoice = new QHBoxLayout;
    analysisChoice->addWidget(new QLabel(QStringLiteral("divisi per ..."), totals));
    analysisChoice->addWidget(ComboDivisi);
    analysisChoice->addWidget(new QLabel(QStringLiteral("valori"), totals));
    analysisChoice->addWidget(ComboValori);
    analysisChoice->addStretch(1);
    auto* totalsLayout = new QVBoxLayout(totals);
    totalsLayout->addLayout(totalsGrid);
    totalsLayout->addWidget(LabelWeight);
    totalsLayout->addWidget(LabelConai);
    totalsLayout->addWidget(LabelExempt);
    totalsLayout->addWidget(LabelNet);
    totalsLayout->addLayout(analysisChoice);
    totalsLayout->addWidget(JvSg3, 1);

    auto* parameters = new QWidget(PageControl1);
    CheckAutoWidth = new QCheckBox(QStringLiteral("Modifica larghezza colonne in modo automatico"), parameters);
    CheckReverse = new QCheckBox(QStringLiteral("Ordine inverso dei documenti"), parameters);
    auto* parametersLayout = new QVBoxLayout(parameters);
    parametersLayout->addWidget(CheckAutoWidth);
    parametersLayout->addWidget(CheckReverse);
    // Created in each mode, even where the parameters tab is not added, because two of its buttons
    // are placed elsewhere: the analysis print button beside the analysis choices and the summary
    // print button in the main button line.
    auto* printPanel = new SummaryPrintPanel(*this);
    parametersLayout->addWidget(printPanel, 1);
    analysisChoice->addWidget(printPanel->ButtonStampaAnalisi);
    if (summary_.Mode != 2 && summary_.Mode != 3) {
        Parameters = new SummaryParametersPanel(*this, parameters);
        parametersLayout->addWidget(Parameters, 10);
    }
    parametersLayout->addStretch(1);

    // Outside mode 2 these are tabs 0 and 1. LabelTotClick and the two collection buttons rely on
    // those positions, so a tab inserted before them would break both.
    if (summary_.Mode != 2) {
        PageControl1->addTab(documents, QStringLiteral("Documenti"));
        PageControl1->addTab(totals, QStringLiteral("Totali"));
    }
    if (summary_.Mode != 2 && summary_.Mode != 3)
        PageControl1->addTab(parameters, QStringLiteral("Parametri / Calcola"));
    if (summary_.Mode == 2 && (summary_.Kind == 1 || summary_.Kind == 5)) {
        RegisterPage = new VatRegisterPage(summary_, PageControl1);
        PageControl1->addTab(RegisterPage, QStringLiteral("Registro"));
    }
    // A page that did not become a tab is still a child of the tab widget and would be drawn over
    // it when the dialog opens, so it is hidden explicitly. Its controls still exist, which lets
    // the totals and loading code use them in each mode without testing pointers.
    for (QWidget* page : {documents, totals, parameters})
        if (PageControl1->indexOf(page) < 0)
            page->hide();

    PageControl2 = new QTabWidget(this);
    JvSg2 = MakeGrid(PageControl2, 2, kDetailRowsGridColumns);
    JvSg2->setItemDelegate(CreateDetailRowsGridDelegate(JvSg2));
    PageControl2->addTab(JvSg2, QStringLiteral("Dettaglio"));
    PageControl2->setMinimumHeight(150);
    // Mode 0 is the one that registers collections. When this page is not built, CheckMultiplo
    // stays unset, and that is how the rest of the form knows there is no such page.
    if (summary_.Layout.Collection && summary_.Mode == 0)
        BuildMultipleCollectionPage();
    // Button_RibaAdd plays the same part for the bank receipts page, which needs kind 1.
    if (summary_.Kind == 1 && summary_.Mode == 0)
        BuildRibaPage();

    Button_Ord = MakeButton(QStringLiteral("Ordina"), this);
    Button_Inv = MakeButton(QStringLiteral("Inverti"), this);
    Button_trov = MakeButton(QStringLiteral("Trova"), this);
    Button_succ = MakeButton(QStringLiteral("Successivo"), this);
    // Enabled by the result of a search, so there is no "next" before a first hit.
    Button_succ->setEnabled(false);
    Button_OptCol = MakeButton(QStringLiteral("Colonne"), this);
    Button_OptCol->setToolTip(
        QStringLiteral("Consente di ottimizzare la larghezza delle colonne in base al loro contenuto"));
    Button_Help = MakeButton(QStringLiteral("?"), this);
    Button_Calcolatrice = MakeButton(QStringLiteral("Calcolatrice"), this);
    Button_Calcolatrice->setToolTip(QStringLiteral("Visualizza la calcolatrice"));
    BitBtnClose = MakeButton(QStringLiteral("Chiudi"), this);
    Button_RegInc = MakeButton(RowCollectionCaption(summary_.Kind, false), this);
    Button_RegInc->setToolTip(RowCollectionHint(summary_.Kind, false));
    Button_ModInc = MakeButton(RowCollectionCaption(summary_.Kind, true), this);
    Button_ModInc->setToolTip(RowCollectionHint(summary_.Kind, true));
    // The kind decides the wording alone here: sales documents are collected, purchase documents
    // are paid, through the same controls and handlers.
    const bool sales = !IsPurchaseDocumentKind(summary_.Kind);
    Button_IncMultiplo = MakeButton(sales ? QStringLiteral("Incasso Multiplo") : QStringLiteral("Pag. Multiplo"), this);
    Button_IncMultiplo->setToolTip(
        sales ? QStringLiteral("Visualizza la scheda per gestire l’incasso contemporaneo di più documenti")
              : QStringLiteral("Visualizza la scheda per gestire il pagamento contemporaneo di più documenti"));
    Button_Riba = MakeButton(QStringLiteral("Ri.Ba."), this);
    Button_Riba->setToolTip(QStringLiteral("Visualizza la scheda per preparare le Ricevute Bancarie"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button_Ord, Button_Inv, Button_trov, Button_succ, Button_OptCol, Button_Calcolatrice,
                           Button_Help, Button_RegInc, Button_ModInc, Button_IncMultiplo, Button_Riba})
        buttons->addWidget(b);
    // Adding the button to this line takes it out of the print panel. In mode 2 it stays in the
    // panel and is hidden.
    if (summary_.Mode != 2)
        buttons->addWidget(printPanel->ButtonStampaRiepilogo);
    else
        printPanel->ButtonStampaRiepilogo->hide();
    buttons->addStretch(1);
    buttons->addWidget(BitBtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 3);
    layout->addWidget(PageControl2, 1);
    layout->addLayout(buttons);
    RowActions = new SummaryRowActions(this);
    // In mode 2 Tools, ButtonPages and Button_Altri are not created, so code that uses them has to
    // test them first.
    if (summary_.Mode != 2) {
        // Two pages under the buttons, the row buttons first; "Altri ..." turns them.
        Tools = new SummaryToolStrip(*this, this);
        // The strip places its labels in the line under the document grid, next to the totals
        // label, so they stay in view whichever button page is turned up.
        Tools->PlaceLabels(totalsLine);
        ButtonPages = new QStackedWidget(this);
        auto* rowPage = new QWidget(ButtonPages);
        // A layout set directly on a widget gets the style's margins, which a nested one does not.
        // Zero margins keep the row buttons in line with the buttons above.
        RowActions->ButtonRow()->setContentsMargins(0, 0, 0, 0);
        rowPage->setLayout(RowActions->ButtonRow());
        // The tools may take two lines on a narrow form: the row buttons stay at the top beside them.
        rowPage->layout()->setAlignment(Qt::AlignTop);
        ButtonPages->addWidget(rowPage);
        ButtonPages->addWidget(Tools);
        ButtonPages->setCurrentIndex(0);
        Button_Altri = MakeButton(QStringLiteral("Altri ..."), this);
        auto* pages = new QHBoxLayout;
        pages->addWidget(ButtonPages, 1);
        pages->addWidget(Button_Altri, 0, Qt::AlignTop);
        layout->addLayout(pages);
    } else {
        layout->addLayout(RowActions->ButtonRow());
    }
    resize(1000, 640);

    // These two modes start with automatic widths whatever was remembered; done() leaves the
    // remembered choice alone for them.
    const bool forcedWidth = summary_.Mode == 3 || summary_.Mode == 6;
    CheckAutoWidth->setChecked(forcedWidth || summaryFormSettings.AutoWidth);
    CheckReverse->setChecked(summaryFormSettings.Reverse);
    if (Parameters)
        Parameters->ApplyChoices();

    // Connected last on purpose. Filling the combo boxes and adding the first tab already emit
    // change signals, and their handlers use widgets that did not exist yet at that point, such as
    // the analysis grid.
    ConnectHandlers();
}

// Several invoices collected at once while collections are registered.
void TFormRiepil::BuildMultipleCollectionPage()
{
    const bool sales = !IsPurchaseDocumentKind(summary_.Kind);
    auto* multiple = new QWidget(PageControl2);
    auto* multipleLayout = new QGridLayout(multiple);
    // Has no text here because ShowCollectionList writes it from the names in the list. Its parent
    // widget is the page itself, and other methods use that parent to recognise or open the tab.
    CheckMultiplo = new QCheckBox(multiple);
    CheckPartiDiverse = new QCheckBox(sales ? QStringLiteral("Incasso relativo a clienti diversi")
                                            : QStringLiteral("Pagamento relativo a fornitori diversi"),
                                      multiple);
    LabelImportoMultiplo = new QLabel(sales ? QStringLiteral("Importo incassato") : QStringLiteral("Importo pagato"),
                                      multiple);
    EditImportoMultiplo = new QLineEdit(multiple);
    LabelListaMultiplo = new QLabel(sales ? QStringLiteral("Documenti da incassare")
                                          : QStringLiteral("Documenti da pagare"),
                                    multiple);
    EditListaMultiplo = new QLineEdit(multiple);
    // The list is built with the buttons or by double-clicking a row; this field just displays
    // collectionList_.References, so typed text would not reach the list.
    EditListaMultiplo->setReadOnly(true);
    LabelTotaleMultiplo = new QLabel(multiple);
    Button_MultiAdd = MakeButton(QStringLiteral("Aggiungi"), multiple);
    Button_MultiRemove = MakeButton(QStringLiteral("Togli"), multiple);
    Button_MultiClear = MakeButton(QStringLiteral("Azzera"), multiple);
    Button_MultiFind = MakeButton(QStringLiteral("Cerca doc."), multiple);
    // Built from the label's text, so the hint says collected or paid amount as the kind requires.
    Button_MultiFind->setToolTip(QStringLiteral("Cerca i documenti che possono essere coperti dall'")
                                 + LabelImportoMultiplo->text());
    Button_MultiCollect = MakeButton(sales ? QStringLiteral("Incassa documenti") : QStringLiteral("Paga i documenti"),
                                     multiple);
    Button_MultiCollect->setToolTip(
        sales ? QStringLiteral("Incassa la lista dei documenti selezionati")
              : QStringLiteral("Effettua il pagamento di tutta la lista dei documenti selezionati"));
    multipleLayout->addWidget(CheckMultiplo, 0, 0, 1, 3);
    multipleLayout->addWidget(CheckPartiDiverse, 0, 3, 1, 3);
    multipleLayout->addWidget(LabelImportoMultiplo, 1, 0);
    multipleLayout->addWidget(EditImportoMultiplo, 1, 1);
    multipleLayout->addWidget(Button_MultiFind, 1, 2);
    multipleLayout->addWidget(LabelListaMultiplo, 2, 0);
    multipleLayout->addWidget(EditListaMultiplo, 2, 1, 1, 4);
    multipleLayout->addWidget(LabelTotaleMultiplo, 2, 5);
    multipleLayout->addWidget(Button_MultiAdd, 3, 0);
    multipleLayout->addWidget(Button_MultiRemove, 3, 1);
    multipleLayout->addWidget(Button_MultiClear, 3, 2);
    multipleLayout->addWidget(Button_MultiCollect, 3, 3);
    multipleLayout->setRowStretch(4, 1);
    PageControl2->addTab(multiple, (sales ? QStringLiteral("Incasso") : QStringLiteral("Pagamento"))
                                       + QStringLiteral(" multiplo"));
    // Runs when the user ticks the box. SetSummaryCollectionMode sets the same box with its
    // signals blocked and does the refresh itself.
    connect(CheckMultiplo, &QCheckBox::toggled, this, [this] {
        ShowCollectionList();
        UpdateCollectionButtons();
    });
    // Refreshed at each keystroke because "Cerca doc." is shown only while the amount is not
    // blank.
    connect(EditImportoMultiplo, &QLineEdit::textChanged, this, &TFormRiepil::ShowCollectionList);
    // The amount is formatted when editing ends, not while typing, so the cursor and half-typed
    // numbers are left alone. The setText fires textChanged once more, which is harmless:
    // ShowCollectionList does not write this field.
    connect(EditImportoMultiplo, &QLineEdit::editingFinished, this, [this] {
        EditImportoMultiplo->setText(
            ReformatNumberText(EditImportoMultiplo->text(), DocumentTotalsFormatCode, false));
    });
    connect(Button_MultiAdd, &QPushButton::clicked, this, [this] {
        AddToCollectionList(collectionList_, summary_, JvSg->currentRow(), CheckPartiDiverse->isChecked());
        ShowCollectionList();
    });
    connect(Button_MultiRemove, &QPushButton::clicked, this, [this] {
        RemoveFromCollectionList(collectionList_, summary_, JvSg->currentRow());
        ShowCollectionList();
    });
    // Replaces the whole list, so names, references and amount go together. The typed amount
    // belongs to the edit field and stays.
    connect(Button_MultiClear, &QPushButton::clicked, this, [this] {
        collectionList_ = SummaryCollectionList();
        ShowCollectionList();
    });
    connect(Button_MultiFind, &QPushButton::clicked, this, [this] {
        FindDocumentsForAmount(collectionList_, summary_, JvSg->currentRow(), EditImportoMultiplo->text());
        ShowCollectionList();
    });
    connect(Button_MultiCollect, &QPushButton::clicked, this, &TFormRiepil::Button_MultiCollectClick);
    // Brings the page to its starting state: with the box unticked, everything but the box is
    // hidden.
    ShowCollectionList();
}

// Bank receipts are prepared from the sales invoices while collections are registered.
void TFormRiepil::BuildRibaPage()
{
    auto* riba = new QWidget(PageControl2);
    auto* ribaLayout = new QGridLayout(riba);
    EditRibaList = new QLineEdit(riba);
    // Display of ribaList_.References; the list itself changes through the buttons and
    // double-clicks.
    EditRibaList->setReadOnly(true);
    LabelRibaAmount = new QLabel(riba);
    Button_RibaAdd = MakeButton(QStringLiteral("Aggiungi"), riba);
    Button_RibaRemove = MakeButton(QStringLiteral("Togli"), riba);
    Button_RibaClear = MakeButton(QStringLiteral("Azzera"), riba);
    Button_RibaCreate = MakeButton(QStringLiteral("Crea Ricevute Bancarie"), riba);
    ribaLayout->addWidget(EditRibaList, 0, 0, 1, 4);
    ribaLayout->addWidget(LabelRibaAmount, 0, 4);
    ribaLayout->addWidget(Button_RibaAdd, 1, 0);
    ribaLayout->addWidget(Button_RibaRemove, 1, 1);
    ribaLayout->addWidget(Button_RibaClear, 1, 2);
    ribaLayout->addWidget(Button_RibaCreate, 1, 3);
    ribaLayout->setRowStretch(2, 1);
    PageControl2->addTab(riba, QStringLiteral("Ricevute Bancarie"));
    connect(Button_RibaAdd, &QPushButton::clicked, this, [this] {
        AddToRibaList(ribaList_, summary_, JvSg->currentRow());
        ShowRibaList();
    });
    connect(Button_RibaRemove, &QPushButton::clicked, this, [this] {
        RemoveFromRibaList(ribaList_, summary_, JvSg->currentRow());
        ShowRibaList();
    });
    // A fresh list drops the references and the amount together, so the two cannot disagree.
    connect(Button_RibaClear, &QPushButton::clicked, this, [this] {
        ribaList_ = SummaryRibaList();
        ShowRibaList();
    });
    connect(Button_RibaCreate, &QPushButton::clicked, this, &TFormRiepil::Button_RibaCreateClick);
    ShowRibaList();
}

// Wires the controls that exist on each form, plus "Altri ..." where present. The collection and
// receipt pages connect their own controls when they are built. Must run once, since a second call
// would make each click act twice.
void TFormRiepil::ConnectHandlers()
{
    connect(Button_Ord, &QPushButton::clicked, this, &TFormRiepil::Button_OrdClick);
    connect(Button_Inv, &QPushButton::clicked, this, &TFormRiepil::Button_InvClick);
    connect(Button_trov, &QPushButton::clicked, this, &TFormRiepil::Button_trovClick);
    connect(Button_succ, &QPushButton::clicked, this, &TFormRiepil::Button_succClick);
    connect(Button_OptCol, &QPushButton::clicked, this, &TFormRiepil::Button_OptColClick);
    connect(Button_Help, &QPushButton::clicked, this, &TFormRiepil::Button_HelpClick);
    connect(Button_Calcolatrice, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    if (Button_Altri)
        connect(Button_Altri, &QPushButton::clicked, this, &TFormRiepil::Button_AltriClick);
    // Closing by this button or by the window frame goes through reject() and so through done(),
    // where the settings are saved.
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_RegInc, &QPushButton::clicked, this, [this] { RegisterRowCollectionClick(false); });
    connect(Button_ModInc, &QPushButton::clicked, this, [this] { RegisterRowCollectionClick(true); });
    // The two tab buttons bring their tab forward while the documents are in view.
    connect(Button_IncMultiplo, &QPushButton::clicked, this, [this] {
        // The page has no member of its own; it is reached as the parent of its check box.
        if (CheckMultiplo && PageControl1->currentIndex() == 0)
            PageControl2->setCurrentWidget(CheckMultiplo->parentWidget());
    });
    connect(Button_Riba, &QPushButton::clicked, this, [this] {
        if (Button_RibaAdd && PageControl1->currentIndex() == 0)
            PageControl2->setCurrentWidget(Button_RibaAdd->parentWidget());
    });
    connect(JvSg, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { JvSgDoubleClick(row); });
    // The tab in front decides how documents are collected: 1 for the multiple collection, 2 for
    // bank receipts, 0 for the detail tab. Tabs are compared by widget because their indexes
    // depend on which optional pages were built.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int) {
        QWidget* page = PageControl2->currentWidget();
        if (CheckMultiplo && page == CheckMultiplo->parentWidget())
            SetSummaryCollectionMode(1);
        else if (Button_RibaAdd && page == Button_RibaAdd->parentWidget())
            SetSummaryCollectionMode(2);
        else
            SetSummaryCollectionMode(0);
    });
    connect(ComboDivisi, &QComboBox::currentIndexChanged, this, &TFormRiepil::RadioGroupAnalysisClick);
    connect(ComboValori, &QComboBox::currentIndexChanged, this, &TFormRiepil::RadioGroupAnalysisClick);
    // Moving sideways stays on the same document, so the document is read again from storage only
    // when the row changes. As a result, code that replaces the rows without changing the current
    // row has to call RefreshSummaryRowState itself.
    connect(JvSg, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            RefreshSummaryRowState();
    });
}

// The key for stored column widths, used both to load them in showEvent and to save them in
// done(). It contains the document file stem, so widths are kept apart by stem, and the detail
// grid has a key of its own.
QString TFormRiepil::ColumnWidthName(bool detail) const
{
    return QStringLiteral("FormRiepil") + GetDocumentFileStem() + (detail ? QStringLiteral("_Dett") : QString());
}

// Rebuilds the rows from the documents and shows them. The order matters: the CONAI filter removes
// rows, so reversing must wait until the final last row is known, and the widget is filled when
// the grid is complete. Called before the form is shown and again after a multiple collection.
void TFormRiepil::LoadRows()
{
    LoadSummaryRows(summary_);
    ApplyConaiRowFilter(summary_);
    // Swaps rows from both ends towards the middle: with 5 rows, 1 and 5 change places, then 2 and
    // 4, and row 3 stays. The loop ends at the last filled row, otherwise the blank rows at the
    // end of the grid would move to the top. Column 0 is skipped so the row numbers still count
    // upwards.
    if (summary_.Mode != 2 && CheckReverse->isChecked()) {
        const int last = FindLastSummaryRow(summary_);
        for (int a = 1, b = last; a < b; ++a, --b)
            for (int c = 1; c < summary_.Grid.Columns; ++c)
                std::swap(summary_.Grid.at(a, c), summary_.Grid.at(b, c));
    }
    ShowRows();
    // The register page was built from the earlier rows, so it is told that they have changed.
    if (RegisterPage)
        RegisterPage->MarkStale();
    // The count is gathered while the rows load, so the user gets one warning for the whole
    // summary instead of one for each file.
    if (summary_.Files.Missing > 0 && EInvoicePreservationOption) {
        const int n = summary_.Files.Missing;
        ShowWarningRaw(n == 1 ? QStringLiteral("Vi è un Documento Elettronico non presente nella cartella: ")
                                    + EInvoiceYearFolder
                              : QStringLiteral("Vi sono ") + QString::number(n)
                                    + QStringLiteral(" Documenti Elettronici non presenti nella cartella: ")
                                    + EInvoiceYearFolder);
    }
}

// Copies the whole summary grid into the widget, then recomputes the totals and selects the first
// row. Any order or selection the widget had before is replaced.
void TFormRiepil::ShowRows()
{
    const SummaryGrid& g = summary_.Grid;
    // Stops repainting while the cells are replaced, which may be thousands of items.
    JvSg->setUpdatesEnabled(false);
    JvSg->clearContents();
    JvSg->setRowCount(g.Rows);
    JvSg->setColumnCount(g.Columns);
    // Blank cells get no item, so readers of the widget must accept a null item as empty text, as
    // TakeRowsFromGrid does.
    for (int r = 0; r < g.Rows; ++r)
        for (int c = 0; c < g.Columns; ++c)
            if (!g.at(r, c).isEmpty())
                JvSg->setItem(r, c, new QTableWidgetItem(g.at(r, c)));
    JvSg->setUpdatesEnabled(true);
    // Must come before the selection: it sets lastRow_, and RefreshSummaryRowState ignores rows
    // beyond that.
    ComputeTotals();
    if (g.Rows > 1)
        JvSg->setCurrentCell(1, 1);
    // Called explicitly because the signal handler does nothing when row 1 was already current,
    // although it may now hold another document.
    RefreshSummaryRowState();
}

// The way back from widget to summary, needed after sorting or reversing, which work on the
// widget. Until it runs, totals, colours and row actions would still use the old order. Titles and
// row numbers are left out because they do not move with the documents.
void TFormRiepil::TakeRowsFromGrid()
{
    SummaryGrid& g = summary_.Grid;
    for (int r = 1; r < g.Rows && r < JvSg->rowCount(); ++r)
        for (int c = 1; c < g.Columns; ++c) {
            const QTableWidgetItem* item = JvSg->item(r, c);
            g.at(r, c) = item ? item->text() : QString();
        }
}

// Recomputes everything that depends on the rows' content or order. Call it when the summary grid
// is up to date, since it reads the grid and not the widget.
void TFormRiepil::ComputeTotals()
{
    totals_ = ComputeSummaryTotals(summary_);
    lastRow_ = FindLastSummaryRow(summary_);
    // The running column depends on row order, and ComputeSummaryTotals writes it into the summary
    // grid alone, so it is copied to the widget here. The role is -1 when the layout has no such
    // column.
    const int progressive = summary_.Layout.at(SummaryRole::Progressive);
    if (progressive > 0)
        for (int r = 1; r < summary_.Grid.Rows && r < JvSg->rowCount(); ++r)
            SetGridCellText(JvSg, r, progressive, summary_.Grid.at(r, progressive));
    ShowTotals();
    ShowAnalysis();
}

void TFormRiepil::ShowTotals()
{
    // Once rows are grouped by name they no longer stand for single documents, so the split into
    // done and open is switched off.
    const SummaryTotalsTexts x = FormatSummaryTotals(summary_, totals_, !summary_.Grouped);
    // The three-argument arg() replaces the markers in one pass, so text inserted for one value is
    // not searched for further markers.
    const auto line = [](const std::array<QString, 3>& v) {
        return QStringLiteral("Imponibile %1   Imposta %2   Totale %3").arg(v[0], v[1], v[2]);
    };
    LabelDoneCaption->setText(x.DoneCaption);
    LabelOpenCaption->setText(x.OpenCaption);
    LabelDone->setText(line(x.Done));
    LabelOpen->setText(line(x.Open));
    LabelAll->setText(line(x.All));
    LabelAdvances->setVisible(summary_.Layout.Collection);
    LabelAdvances->setText(QStringLiteral("Acconti ") + x.Advances);
    LabelWeight->setText(x.WeightLine);
    LabelConai->setText(x.ConaiLine);
    LabelExempt->setText(x.ExemptLine);
    LabelNet->setText(x.NetLine);
    LabelTot->setText(x.StatusLine);
    // The palette is copied, changed and set again, which keeps its other colours. Blue is the
    // normal state; StatusRed comes from the formatting step.
    QPalette palette = LabelTot->palette();
    palette.setColor(QPalette::WindowText, x.StatusRed ? QColor(Qt::red) : QColor(Qt::blue));
    LabelTot->setPalette(palette);
}

// Rebuilds the analysis from the totals already held in totals_, so changing the division or the
// kind of values needs no new pass over the documents.
void TFormRiepil::ShowAnalysis()
{
    const SummaryAnalysis a = BuildSummaryAnalysis(totals_, ComboDivisi->currentIndex(), ComboValori->currentIndex());
    JvSg3->clearContents();
    // One extra column for the row labels: four period titles, for example, give five columns.
    JvSg3->setColumnCount(int(a.Titles.size()) + 1);
    static const char* const rows[] = {"Imponibile", "Imposta", "Tot. Doc."};
    for (int c = 0; c < a.Titles.size(); ++c)
        SetGridCellText(JvSg3, 0, c + 1, a.Titles[c]);
    for (int v = 0; v < 3; ++v) {
        SetGridCellText(JvSg3, v + 1, 0, QString::fromLatin1(rows[v]));
        for (size_t p = 0; p < a.Values[size_t(v)].size(); ++p)
            SetGridCellText(JvSg3, v + 1, int(p) + 1,
                            FormatNumber(DocumentTotalsFormatCode, true, a.Values[size_t(v)][p]));
    }
}

void TFormRiepil::RadioGroupAnalysisClick()
{
    ShowAnalysis();
}

// Picks a cell's colour by precedence. An open document is red across the whole row, before the
// navy date and the maroon total are considered. A role without a column is -1 and so matches no
// cell.
QColor TFormRiepil::CellTextColour(int row, int column) const
{
    // Blank rows past the last one have empty marks too, and empty marks are what makes a row
    // open. Without this test they would count as open documents.
    if (row < 1 || row >= summary_.Grid.Rows || row > lastRow_)
        return Qt::black;
    if (IsSummaryRowOpen(summary_, row))
        return Qt::red;
    if (column == summary_.Layout.at(SummaryRole::Date))
        return QColor(0x00, 0x00, 0x80);  // navy
    if (column == summary_.Layout.at(SummaryRole::Total))
        return QColor(0x80, 0x00, 0x00);  // maroon
    return Qt::black;
}

// Shows the receipt list as it stands; to be called after each change of ribaList_. "Togli" and
// "Azzera" appear when there is something to remove.
void TFormRiepil::ShowRibaList()
{
    EditRibaList->setText(ribaList_.References);
    LabelRibaAmount->setText(FormatNumber(DocumentTotalsFormatCode, false, ribaList_.Amount));
    const bool listed = !IsBlank(ribaList_.References);
    Button_RibaRemove->setVisible(listed);
    Button_RibaClear->setVisible(listed);
}

// Creates the receipts and, on success, hands the same documents to the multiple collection, so
// they need not be picked twice. When the creation returns false, the collection list is left
// untouched.
void TFormRiepil::Button_RibaCreateClick()
{
    if (!CreateRibaFromList(ribaList_, summary_, JvSg->currentRow())) {
        ShowRibaList();
        return;
    }
    // The same documents can then be collected with "Incassa documenti"; the amount typed or listed
    // for the multiple collection stays as it was.
    if (CheckMultiplo) {
        collectionList_.References = ribaList_.References;
        collectionList_.NumberTexts = ribaList_.NumberTexts;
        // The names are not taken over with the references, so the collection is marked as one
        // that may concern different customers.
        CheckPartiDiverse->setChecked(true);
        ShowCollectionList();
    }
    ShowRibaList();
}

// Copies a single row from the summary grid to the widget, for when one document changed. Unlike
// ShowRows it leaves the selection and the other rows alone; rows outside either grid are ignored.
void TFormRiepil::ShowRow(int row)
{
    const SummaryGrid& g = summary_.Grid;
    if (row < 1 || row >= g.Rows || row >= JvSg->rowCount())
        return;
    for (int c = 1; c < g.Columns && c < JvSg->columnCount(); ++c)
        SetGridCellText(JvSg, row, c, g.at(row, c));
}

// Sets which collection buttons are shown and enabled for the current row and the tab in front.
// Safe to call repeatedly, as it derives everything from present state.
void TFormRiepil::UpdateCollectionButtons()
{
    const int row = JvSg->currentRow();
    Button_RegInc->setVisible(IsRowCollectionShown(summary_, row));
    Button_ModInc->setVisible(IsRowCollectionChangeShown(summary_, row));
    // Collecting one row is blocked while a list is being put together. With the multiple page in
    // front (mode 1), the two single buttons and "multiplo" are disabled and "Ri.Ba." stays
    // enabled.
    const bool single = collectionMode_ == 0 && !(CheckMultiplo && CheckMultiplo->isChecked());
    Button_RegInc->setEnabled(single);
    Button_ModInc->setEnabled(single);
    // isHidden() is used and not isVisible(): the rows load before the dialog is shown, when
    // isVisible() is false for every child. This line also needs the visibility of Button_RegInc
    // set above.
    Button_IncMultiplo->setVisible(CheckMultiplo && !Button_RegInc->isHidden());
    Button_IncMultiplo->setEnabled(collectionMode_ == 0 || collectionMode_ == 2);
    Button_Riba->setVisible(Button_RibaAdd && !Button_RegInc->isHidden());
    Button_Riba->setEnabled(collectionMode_ == 0 || collectionMode_ == 1);
    const bool documentRow = IsSummaryDocumentRow(summary_, row);
    // The pages holding these buttons are optional, hence the null test.
    for (QPushButton* b : {Button_MultiAdd, Button_MultiRemove, Button_RibaAdd, Button_RibaRemove})
        if (b)
            b->setEnabled(documentRow);
}

// Takes over the mode of the tab in front and ticks or unticks the multiple collection box to
// match. Leaving the page hides its list but does not clear it, so the user finds it again on
// returning.
void TFormRiepil::SetSummaryCollectionMode(int mode)
{
    collectionMode_ = mode;
    if (CheckMultiplo) {
        // Without the blocker setChecked would fire toggled, and the list and buttons would be
        // refreshed twice.
        const QSignalBlocker blocker(CheckMultiplo);
        CheckMultiplo->setChecked(mode == 1);
        ShowCollectionList();
    }
    UpdateCollectionButtons();
}

// Shows collectionList_ and decides which controls are visible; it changes neither the list nor
// the typed amount. That is what allows it to serve as the slot for changes of that amount.
void TFormRiepil::ShowCollectionList()
{
    if (!CheckMultiplo)
        return;
    const bool on = CheckMultiplo->isChecked();
    CheckMultiplo->setText(CollectionListCaption(summary_.Kind, collectionList_.Names));
    EditListaMultiplo->setText(collectionList_.References);
    LabelTotaleMultiplo->setText(FormatNumber(DocumentTotalsFormatCode, false, collectionList_.Amount));
    // The element type is written out because the controls have different classes, and a plain
    // braced list would not deduce a common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckPartiDiverse, LabelImportoMultiplo, EditImportoMultiplo,
                                                       LabelListaMultiplo, EditListaMultiplo, LabelTotaleMultiplo,
                                                       Button_MultiAdd})
        w->setVisible(on);
    // Collecting, clearing and removing need a list; searching needs an amount. Each of them also
    // needs the box ticked.
    const bool listed = !IsBlank(collectionList_.References);
    Button_MultiFind->setVisible(on && !IsBlank(EditImportoMultiplo->text()));
    Button_MultiCollect->setVisible(on && listed);
    Button_MultiClear->setVisible(on && listed);
    Button_MultiRemove->setVisible(on && listed);
}

// Collects the listed documents together. Several rows may have changed, so all are loaded again,
// not just one; if nothing was collected, the rows stay as they are.
void TFormRiepil::Button_MultiCollectClick()
{
    if (!CollectListedDocuments(collectionList_, summary_, EditImportoMultiplo->text(),
                                CheckPartiDiverse->isChecked()))
        return;
    // The rows again, staying where the user was.
    const int row = JvSg->currentRow();
    const int column = JvSg->currentColumn();
    // Loading ends by selecting cell (1, 1), so the position has to be read before this call.
    LoadRows();
    if (row >= 0)
        JvSg->setCurrentCell(row, std::max(column, 1));
    ShowCollectionList();
}

// Registers the collection of the current row, or changes it when modify is true. One document is
// concerned, so its row is copied to the widget and the totals recomputed without loading
// everything again.
void TFormRiepil::RegisterRowCollectionClick(bool modify)
{
    const int row = JvSg->currentRow();
    if (!RegisterRowCollection(summary_, row, modify))
        return;
    ShowRow(row);
    ComputeTotals();
    UpdateCollectionButtons();
    // The row's open state may have changed, and with it the colour of cells whose text did not,
    // so the whole view is repainted.
    JvSg->viewport()->update();
}

// What a double-click does depends on the mode first and then on the tab in front. Modes 1 and 6
// run row action 1, mode 3 leaves it to the electronic document handler, and the rest treat it as
// a step in collecting.
void TFormRiepil::JvSgDoubleClick(int row)
{
    if (summary_.Mode == 1 || summary_.Mode == 6) {
        if (IsSummaryDocumentRow(summary_, row)) {
            // The row action works on the current row, so the clicked row is made current first.
            JvSg->setCurrentCell(row, std::max(1, JvSg->currentColumn()));
            RowActions->SummaryRowAction(1);
        }
        return;
    }
    if (summary_.Mode == 3) {
        RowActions->EDocumentDoubleClick(row);
        return;
    }
    // A row with mark A filled is no longer open for collection, so a double-click on it does
    // nothing.
    if (!summary_.Layout.Collection || !IsSummaryDocumentRow(summary_, row)
        || !summary_.Grid.cell(row, summary_.Layout, SummaryRole::MarkA).trimmed().isEmpty())
        return;
    // With a list page in front the document joins that page's list instead of being collected at
    // once. With the detail tab in front, control reaches the single collection at the end.
    if (Button_RibaAdd && PageControl2->currentWidget() == Button_RibaAdd->parentWidget()) {
        AddToRibaList(ribaList_, summary_, row);
        ShowRibaList();
        return;
    }
    if (CheckMultiplo && CheckMultiplo->isChecked() && PageControl2->currentWidget() == CheckMultiplo->parentWidget()) {
        AddToCollectionList(collectionList_, summary_, row, CheckPartiDiverse->isChecked());
        ShowCollectionList();
        return;
    }
    RegisterRowCollectionClick(false);
}

// Makes the selected row's document the global current document and shows its detail lines, then
// brings buttons and tools into line with it. Those globals keep pointing at the last selected
// document; OpenDocumentSummary restores the earlier context at the end.
void TFormRiepil::RefreshSummaryRowState()
{
    UpdateCollectionButtons();
    if (RowActions)
        RowActions->UpdateSummaryButtons();
    const int row = JvSg->currentRow();
    const SummaryGrid& g = summary_.Grid;
    const SummaryLayout& l = summary_.Layout;
    bool shown = false;
    if (row >= 1 && row <= lastRow_) {
        // toInt() gives 0 for empty or non-numeric text, so a row without a document number reads
        // nothing.
        const int number = g.cell(row, l, SummaryRole::Doc).toInt();
        int day = 0, month = 0, year = 0;
        if (number > 0 && ParseDateText(g.cell(row, l, SummaryRole::Date), day, month, year)) {
            // Series, year and number must be set before ReadCurrentDocument, which works on the
            // current document. The year comes from the row's date because the summary can span
            // several years.
            SetCurrentSeriesByLetter(g.cell(row, l, SummaryRole::Series));
            CurrentDocumentYear = year;
            CurrentDocumentNumber = number;
            QString error;
            if (ReadCurrentDocument() && IsDocumentStored() && IsDocumentOwnerSilent()) {
                ReadDocumentDetail(true, true, false, false, error);
                shown = true;
            }
        }
    }
    // Without this, the lines of the previously selected document would remain under a row that
    // has none to show.
    if (!shown)
        FreeDetailRows();
    FillDetailRowsGrid(JvSg2, false, IsSalesDocument(), false);
    const int rows = CountDetailRows();
    // The caption carries the count, for example "Dettaglio - 1 riga" or "Dettaglio - 3 righe".
    PageControl2->setTabText(0, QStringLiteral("Dettaglio - ") + QString::number(rows)
                                    + ChooseTextIfOne(QStringLiteral(" riga"), QStringLiteral(" righe"), rows));
    // Last, so the tools find the new current document and its detail already in place.
    if (Tools)
        Tools->RefreshForRow(row);
}

// Sorts the widget through the dialog, then reads the new order back and recomputes, since the
// running column depends on the order. The sorted range leaves out the titles and the blank rows
// at the end.
void TFormRiepil::Button_OrdClick()
{
    if (lastRow_ < 1)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.FirstRow = 1;
    request.LastRow = lastRow_;
    // Column 0 holds row numbers, so the proposal starts at column 1. The column's role decides
    // whether values compare as numbers, dates or plain text.
    const int column = std::max(1, JvSg->currentColumn());
    request.PreselectedColumn = column;
    request.NumericMode = IsSummaryNumericColumn(summary_.Layout, column) ? 1 : 0;
    request.DateMode = IsSummaryDateColumn(summary_.Layout, column) ? 1 : 0;
    SortStringGridDialog(JvSg, request);
    TakeRowsFromGrid();
    ComputeTotals();
    JvSg->viewport()->update();
}

// Reverses the order now on screen, whatever sorting came before, and follows the same way back as
// Button_OrdClick.
void TFormRiepil::Button_InvClick()
{
    ReverseGridRowOrder(JvSg, lastRow_);
    TakeRowsFromGrid();
    ComputeTotals();
}

// Starts a new search over the filled rows; "Successivo" is enabled according to its result.
void TFormRiepil::Button_trovClick()
{
    Button_succ->setEnabled(FindPhraseInJvGrid(true, JvSg, 1, lastRow_));
}

void TFormRiepil::Button_succClick()
{
    // Continues the search begun by "Trova", and updates the button again with the new result.
    Button_succ->setEnabled(FindPhraseInJvGrid(false, JvSg, 1, lastRow_));
}

// Fits the columns of the three grids to their content. With forced the user's check box is
// ignored, as for the "Colonne" button and the first show.
void TFormRiepil::SizeColumns(bool forced)
{
    if (!forced && !CheckAutoWidth->isChecked())
        return;
    // Measures down to the last filled row and skips the blank ones; an empty summary still passes
    // a valid range, rows 0 to 1.
    AutoSizeGridColumnsDefault(JvSg, 0, JvSg->columnCount() - 1, 0, std::max(lastRow_, 1), -1, false);
    AutoSizeGridColumnsDefault(JvSg2, 0, JvSg2->columnCount() - 1, 0, JvSg2->rowCount() - 1, -1, false);
    AutoSizeGridColumnsDefault(JvSg3, 0, JvSg3->columnCount() - 1, 0, JvSg3->rowCount() - 1, -1, false);
}

void TFormRiepil::Button_OptColClick()
{
    SizeColumns(true);
}

void TFormRiepil::Button_HelpClick()
{
    OpenHelpPage(SummaryHelpPage(summary_.Kind, summary_.Mode));
}

void TFormRiepil::Button_AltriClick()
{
    if (!ButtonPages)
        return;
    // Two pages, so the index flips between 0 and 1. Turning to the tools refreshes them for the
    // current row.
    ButtonPages->setCurrentIndex(ButtonPages->currentIndex() == 0 ? 1 : 0);
    if (ButtonPages->currentIndex() == 1)
        RefreshSummaryRowState();
}

void TFormRiepil::LabelTotClick()
{
    // Tab 1 is "Totali" wherever the label can be clicked: in mode 2, where that tab is absent,
    // the page holding the label is hidden as well.
    PageControl1->setCurrentIndex(1);
}

void TFormRiepil::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event comes again each time the window is hidden and reopened, so the flag limits the
    // restore to the first one and keeps what the user has changed since. The rows are already
    // loaded by now, so automatic sizing measures real text.
    if (!placementKept_) {
        placementKept_ = true;
        summaryFormSettings.placement.Restore(this);
        // Stored widths are tried when automatic sizing is off. If they are missing for either
        // grid, the columns are sized automatically in both.
        if (CheckAutoWidth->isChecked()
            || !(LoadJvGridColumnWidths(JvSg, ColumnWidthName(false))
                 && LoadJvGridColumnWidths(JvSg2, ColumnWidthName(true))))
            SizeColumns(true);
    }
}

// Saves placement, widths and choices on the way out. Each way of closing a QDialog ends here, so
// this is the one place needed for it.
void TFormRiepil::done(int result)
{
    // A window never shown has no placement of its own to keep.
    if (placementKept_)
        summaryFormSettings.placement.Save(this);
    // Widths are worth storing when the user manages them; automatic ones are recalculated at the
    // next opening.
    if (!CheckAutoWidth->isChecked()) {
        SaveColJvSg(JvSg, ColumnWidthName(false));
        SaveColJvSg(JvSg2, ColumnWidthName(true));
    } else if (summary_.Mode != 3 && summary_.Mode != 6) {
        summaryFormSettings.AutoWidth = true;
    }
    // Modes 3 and 6 tick the box by force, and storing that would overwrite the user's own choice
    // for the other modes.
    if (summary_.Mode != 3 && summary_.Mode != 6)
        summaryFormSettings.AutoWidth = CheckAutoWidth->isChecked();
    summaryFormSettings.Reverse = CheckReverse->isChecked();
    if (RegisterPage)
        RegisterPage->StoreChoices();
    // Called last because it hides the dialog and ends the modal loop.
    QDialog::done(result);
}

bool TFormRiepil::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed: it still goes to the base class, so the label handles it as
    // usual.
    if (watched == LabelTot && event->type() == QEvent::MouseButtonRelease)
        LabelTotClick();
    return QDialog::eventFilter(watched, event);
}

bool IsSummaryReverseOrderOn()
{
    // The value remembered when a form last closed; a box ticked in a form still open shows up
    // here after done().
    return summaryFormSettings.Reverse;
}

void ShowDocumentSummaryForm(DocumentSummary& summary)
{
    // The order is fixed: parameters first, then the columns, because the form's constructor reads
    // the layout, and then the rows, so the dialog opens already filled.
    LoadCurrentDocumentParameters();
    LayOutSummaryColumns(summary);
    TFormRiepil form(summary);
    form.LoadRows();
    ShowFormModal(form);
    // Selecting rows leaves the last document's detail in the global rows, so they are released
    // once the dialog has closed.
    FreeDetailRows();
}

void OpenDocumentSummary(int kind, int mode)
{
    // Set before the access check, so they stay set even when access is refused and the function
    // returns.
    CurrentDocumentYear = WorkingYear;
    CurrentDocumentKind = kind;
    // Registering collections, mode 0, has an access module of its own; the other modes use the
    // module of the document kind.
    const int module = mode == 0 ? 8 : ModuleForDocumentType(kind);
    if (!CheckModuleAccess(module, false, true))
        return;
    RecDocContext context;
    // Browsing the summary moves the global current document. From here on, each way out of the
    // function has to restore the context.
    SaveDocumentContext(context);
    if (!EnsureArchivesLoaded(AArtCliFor7)) {
        RestoreDocumentContext(context);
        return;
    }
    // Declared outside the loop, so the selection made in one round is handed back to the chooser
    // in the next.
    DocumentSummary summary;
    summary.Kind = kind;
    summary.Mode = mode;
    for (;;) {
        // When the choice is cancelled, the loop ends and the clean-up below still runs.
        if (!ChooseSummaryDocuments(mode, summary.Selection))
            break;
        const SummarySelection& s = summary.Selection;
        CollectDocumentRefs(summary.Documents, SummaryRefFilter(s), s.Series, true);
        // Cleared each round so a hit from an earlier round cannot end the loop. The detail and
        // category branches set it here; the form branch leaves it to the code that loads the
        // rows.
        summary.AnyDocumentFound = false;
        if (s.Detail || s.Margin) {
            summary.AnyDocumentFound = OpenDetailSummary(s);
        } else if (s.Category) {
            // The category summary does not filter by the search text: nothing to search again.
            OpenCategorySummary(s);
            summary.AnyDocumentFound = true;
        } else {
            ShowDocumentSummaryForm(summary);
        }
        // The choice is offered again when a search text was given and nothing matched, so the
        // user can correct it. With a blank text there is one round, even if no document was
        // found.
        if (summary.AnyDocumentFound || IsBlank(s.SearchText))
            break;
    }
    // Reached from both exits of the loop, so the references are released and the caller's
    // document context comes back in either case.
    FreeDocumentRefs(summary.Documents);
    RestoreDocumentContext(context);
}

}  // namespace zel
