/*
 * Runs the counter window in which a retail sale or a goods unload is typed, from opening to
 * closing. OpenCounterSaleForm sets the shared CounterSale state, loads the parameters, settles
 * the operator, then prepares the form, shows it modally and saves its settings. While the window
 * is open the grid holds the sale: CommitCounterCell looks up, reformats and recalculates one
 * typed cell, and RefreshCounterForm then rebuilds totals, warnings and labels from the cells.
 * CurrentDocumentRows merely carries rows into and out of the grid. Columns are addressed by
 * letter, so the column map must be loaded before cells are written.
 */
#include "retail/counter/counter_sale_form.h"

#include "accounting/journal_posting_frame.h"
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/category_filters.h"
#include "archive/element_photos.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/grid_fillers.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/layout_builder.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/active_warehouse.h"
#include "documents/article_lookup.h"
#include "documents/detail_prices.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "masterdata/category_tables.h"
#include "masterdata/element_notes.h"
#include "masterdata/record_editor.h"
#include "retail/counter/counter_output.h"
#include "retail/counter/counter_posting.h"
#include "retail/counter/counter_row_entry.h"
#include "documents/text_import_parameters_form.h"
#include "documents/goods/price_tables.h"
#include "retail/retail_services.h"
#include "warehouse/article_rows_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// The single state behind the CounterSale reference, shared with the row entry and the other
// counter code.
CounterSaleState counterSaleState;
// Assigns new values to the same object, so the CounterSale reference stays valid after a reset.
StateResetRegistration resetCounterSale([] { counterSaleState = CounterSaleState(); });

// Also names the file of saved column widths, so changing it would lose the widths users have
// saved.
const char* const kFormName = "FormVenDet";


// Colours are written blue, green, red from the high byte down, so 0xFF0000 is blue and 0x0000FF,
// used for the return banner, is red.
constexpr int kBlue = 0xFF0000;
// The article category kinds of the four category columns.
constexpr std::array<int, 4> kAnalysisKinds{6, 3, 4, 5};
constexpr int kBlack = 0;
constexpr int kRemainderShortColour = 0x8080FF;    // 255, 128, 128
constexpr int kMinimumShortColour = 0xEDE0C0;      // 192, 224, 237
constexpr int kTouchRowHeight = 36;
constexpr int kTouchFontIncrease = 6;
// From 15000 articles on, a click within the row last refreshed does not repeat the lookups.
constexpr int kArticlesClickRefreshLimit = 14999;

}  // namespace

CounterSaleState& CounterSale = counterSaleState;

// --- The form -------------------------------------------------------------------------------------

TFormVenDet::TFormVenDet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kFormName));
    setWindowTitle(QStringLiteral("Vendita al dettaglio"));

    JvSg = new QTableWidget(this);
    // The counter's colours and alignment, and Enter to the form only with a type-up-to column.
    ArticleRowGridDelegate::Calls grid;
    // Called while cells are painted. The background depends on the state column and on the
    // current row, so code that changes either of them must repaint the viewport.
    grid.colours = [this](int row, int column, int& text, int& background) {
        const int letter = columns.letterOf(column);
        background = CounterCellBackground(GridCellText(JvSg, row, kCounterStateColumn), row, letter,
                                           row == JvSg->currentRow());
        text = CounterCellTextColour(column, letter, !CounterSale.CanSeeCosts);
    };
    grid.rightAligned = [this](int column) { return IsCounterNumericLetter(columns.letterOf(column)); };
    grid.takesEnter = [this] { return typeUpToColumn > 0; };
    grid.enter = [this](bool) { JvSgKeyEnter(); };
    // The callbacks capture the form, which outlives the grid because the grid is its child.
    SetUpArticleRowGrid(JvSg, kCounterGridColumns, kCounterSpareRows, std::move(grid), this);
    // The column is asked for at each key and not fixed here, because Prepare loads the column map
    // after the constructor has run.
    SendRowNumberKeysToCodeCell(JvSg, [this] { return Column(kCounterCode); });
    connect(JvSg, &QTableWidget::cellClicked, this, &TFormVenDet::JvSgClick);
    connect(JvSg, &QTableWidget::cellDoubleClicked, this, &TFormVenDet::JvSgDblClick);
    connect(JvSg, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Selecting a cell: the keypad's first key replaces it, outside the description.
        replaceOnKey = column != Column(kCounterDescription);
        // In the touch layout, choosing a cell from quantity to VAT brings up the keypad, unless
        // the keyboard page is in use. The range test relies on those letters being consecutive.
        if (touchLayout && PageCode(PageControl1->currentIndex()) != kCounterPageKeyboard) {
            const int letter = columns.letterOf(column);
            if (row >= 1 && letter >= kCounterQuantity && letter <= kCounterVat)
                PageControl1->setCurrentIndex(PageIndexOf(kCounterPageKeypad));
        }
        JvSg->viewport()->update();
    });
    connect(JvSg, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu's first item names the current column, so its text is renewed just before the
        // menu opens.
        PreparePopupMenu();
        PopupMenu1->popup(JvSg->viewport()->mapToGlobal(pos));
    });

    // Comes before the layout, which takes MainMenu, and before the output commands, which look
    // for menu items.
    buildMenus();

    // The banner is also the state of a return: IsReturn reads whether it is hidden, so showing or
    // hiding it changes how totals and stock are worked out.
    Panel_Reso = new QLabel(QStringLiteral(" > > >   R e s o    M e r c e"), this);
    SetLabelTextColour(Panel_Reso, 0x0000FF);
    Panel_Reso->hide();

    auto* tools = new QHBoxLayout;
    BtnRicerca = PlainButton(QStringLiteral("Ricerca"), this);
    connect(BtnRicerca, &QPushButton::clicked, this, [this] { RicercaClick(false); });
    tools->addWidget(BtnRicerca);
    BtnRapida = PlainButton(QStringLiteral("Rapida"), this);
    connect(BtnRapida, &QPushButton::clicked, this, [this] { RicercaClick(true); });
    tools->addWidget(BtnRapida);
    BtnLire = PlainButton(QStringLiteral("Lire"), this);
    BtnLire->setToolTip(QStringLiteral("Converte gli importi in Lire"));
    connect(BtnLire, &QPushButton::clicked, this, [this] { ConvertCounterCurrency(true); });
    BtnEuro = PlainButton(QStringLiteral("Euro"), this);
    BtnEuro->setToolTip(QStringLiteral("Converte gli importi in Euro"));
    connect(BtnEuro, &QPushButton::clicked, this, [this] { ConvertCounterCurrency(false); });
    BtnTab = PlainButton(QStringLiteral("Tab"), this);
    connect(BtnTab, &QPushButton::clicked, this, [this] { TabellaDescrizioniClick(); });
    tools->addWidget(BtnTab);
    tools->addWidget(BtnLire);
    tools->addWidget(BtnEuro);
    BtnCalc = PlainButton(QStringLiteral("Calc"), this);
    BtnEtc = PlainButton(QStringLiteral("Etc"), this);
    BtnAnalisi = PlainButton(QStringLiteral("Analisi"), this);
    BtnDB = PlainButton(QStringLiteral("D.B."), this);
    BtnTot = PlainButton(QStringLiteral("Tot"), this);
    BtnTot->setToolTip(QStringLiteral("Assegna il totale uguale a ..."));
    connect(BtnCalc, &QPushButton::clicked, this, [this] { CalculatorClick(); });
    connect(BtnDB, &QPushButton::clicked, this, [this] { DistintaBaseClick(); });
    connect(BtnTot, &QPushButton::clicked, this, [this] { AssignCounterTargetTotal(); });
    // The labels and the analysis are wired by the counter's output commands.
    for (QPushButton* b : {BtnTot, BtnCalc, BtnEtc, BtnAnalisi, BtnDB})
        tools->addWidget(b);
    tools->addWidget(Panel_Reso, 1);

    CheckBoxReso = new QCheckBox(QStringLiteral("Reso Merce"), this);
    // The signal fires on changes made by code as well, which is why applyOptions blocks it while
    // it clears the box.
    connect(CheckBoxReso, &QCheckBox::toggled, this, [this] { ResoMerceClick(); });
    BtnScontrino = PlainButton(QStringLiteral("Scontrino"), this);
    BtnStampa = PlainButton(QStringLiteral("Stampa"), this);
    BtnSospendi = PlainButton(QStringLiteral("Sospendi"), this);
    BtnCancella = PlainButton(QStringLiteral("Cancella Riga"), this);
    BtnAzzera = PlainButton(QStringLiteral("Azzera"), this);
    BtnParametri = PlainButton(QStringLiteral("Parametri"), this);
    BtnEsci = PlainButton(QStringLiteral("Esci"), this);
    BtnAggiorna = PlainButton(QStringLiteral("Aggiorna"), this);
    BtnAggEsci = PlainButton(QStringLiteral("Agg.Esci"), this);
    connect(BtnScontrino, &QPushButton::clicked, this, [this] { PrintCounterReceipt(false); });
    connect(BtnAggiorna, &QPushButton::clicked, this, [this] { AggiornaClick(false); });
    connect(BtnAggEsci, &QPushButton::clicked, this, [this] { AggiornaClick(true); });
    connect(BtnSospendi, &QPushButton::clicked, this, &TFormVenDet::SospendiClick);
    connect(BtnCancella, &QPushButton::clicked, this, &TFormVenDet::CancellaRigaClick);
    connect(BtnAzzera, &QPushButton::clicked, this, &TFormVenDet::AzzeraTuttoClick);
    connect(BtnParametri, &QPushButton::clicked, this, &TFormVenDet::ParametriClick);
    connect(BtnEsci, &QPushButton::clicked, this, &TFormVenDet::EsciClick);
    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(CheckBoxReso);
    for (QPushButton* b :
         {BtnAggiorna, BtnAggEsci, BtnScontrino, BtnStampa, BtnSospendi, BtnCancella, BtnAzzera, BtnParametri})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnEsci);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu);
    layout->addLayout(tools);
    layout->addWidget(JvSg, 3);
    layout->addWidget(buildPages(), 2);
    layout->addWidget(Panel1);
    resize(1180, 720);
    // Comes last because it wires buttons and menu items that must already exist.
    InstallCounterOutputCommands(*this);
}

// Widgets and actions belong to the dialog through their Qt parents and go with it.
TFormVenDet::~TFormVenDet() = default;

void TFormVenDet::buildMenus()
{
    MainMenu = new QMenuBar(this);
    PopupMenu1 = new QMenu(this);
    // Items are recorded in actions_ so that MenuItem can find them by caption. An item added with
    // a null handler stays unconnected until other code connects it.
    const auto add = [this](QMenu* menu, const QString& caption, std::function<void()> handler) {
        QAction* action = menu->addAction(caption);
        if (handler)
            connect(action, &QAction::triggered, this, [handler] { handler(); });
        actions_.push_back(action);
        return action;
    };
    QMenu* file = MainMenu->addMenu(QStringLiteral("File"));
    add(file, QStringLiteral("Aggiorna Magazzino"), [this] { AggiornaClick(false); });
    add(file, QStringLiteral("Stampa Scontrino"), [this] { PrintCounterReceipt(false); });
    add(file, QStringLiteral("Sospendi"), [this] { SospendiClick(); });
    // "Stampa" gets its handler from the counter's output commands.
    add(file, QStringLiteral("Stampa"), nullptr);
    add(file, QStringLiteral("Aggiorna ed Esci"), [this] { AggiornaClick(true); });
    file->addSeparator();
    // Kinds 4 to 1 go to places 0 to 3, where Prepare names them quote, order, delivery note and
    // invoice. Kind 4 is therefore the quote and kind 1 the invoice.
    for (int kind : {4, 3, 2, 1})
        emitActions[size_t(4 - kind)] = add(file, QStringLiteral("Emetti"), [this, kind] { IssueDocumentFromSale(kind); });
    file->addSeparator();
    add(file, QStringLiteral("Leggi ultimo Dettaglio"), [this] { LeggiUltimoDettaglioClick(); });
    add(file, QStringLiteral("Copia tutte le righe su"), [this] { CopiaRigheSuClick(false); });
    add(file, QStringLiteral("Aggiungi tutte le righe su"), [this] { CopiaRigheSuClick(true); });
    add(file, QStringLiteral("Incolla da"), [this] { IncollaDaClick(); });
    add(file, QStringLiteral("Importa Dati"), [this] { ImportaDatiClick(); });
    add(file, QStringLiteral("Parametri Importa Dati"), [] { ShowDetailImportParameters(); });
    file->addSeparator();
    add(file, QStringLiteral("Esci"), [this] { EsciClick(); });

    QMenu* edit = MainMenu->addMenu(QStringLiteral("Modifica"));
    // Kept because the popup menu shows the same action.
    QAction* deleteRow = add(edit, QStringLiteral("Cancella riga"), [this] { CancellaRigaClick(); });
    add(edit, QStringLiteral("Azzera tutto"), [this] { AzzeraTuttoClick(); });
    add(edit, QStringLiteral("Inverti Quantità"), [this] { InvertiQuantitaClick(); });
    add(edit, QStringLiteral("Trova Articolo Duplicato"), [this] { TrovaArticoloDuplicatoClick(); });
    add(edit, QStringLiteral("Scelta Listino"), [this] { SceltaListinoClick(); });
    // RepriceAllRows writes prices and amounts but leaves the totals and labels as they are, so
    // the refresh follows it.
    add(edit, QStringLiteral("Aggiorna Prezzi x Quantità"), [this] {
        RepriceAllRows();
        RefreshCounterForm();
    });
    add(edit, QStringLiteral("Tabella Prezzi x Quantità"), [this] { PriceTableClick(); });
    add(edit, QStringLiteral("Aggiorna i Dati del dettaglio"), [this] { RefreshDetailDataClick(); });
    add(edit, QStringLiteral("Assegna il totale uguale a ..."), [this] { AssignCounterTargetTotal(); });
    QAction* columnEdit = add(edit, QStringLiteral("Modifica dati colonna"), [this] { QuickEditColumnClick(); });
    add(edit, QStringLiteral("Incolla da appunti - Sostituendo"), [this] { PasteClipboardClick(false); });
    add(edit, QStringLiteral("Incolla da appunti - Aggiungendo"), [this] { PasteClipboardClick(true); });
    add(edit, QStringLiteral("Calcolatrice"), [this] { CalculatorClick(); });
    QMenu* categories = edit->addMenu(QStringLiteral("Categorie"));
    // The kinds pair by position with the captions below: 6, 3, 4 and 5 are the article
    // categories, 0 to 2 the customer ones.
    const int categoryKinds[7] = {6, 3, 4, 5, 0, 1, 2};
    const QString categoryItems[7] = {QStringLiteral("Tipo Artc"),     QStringLiteral("Cod Artc 1"),
                                      QStringLiteral("Cod Artc 2"),    QStringLiteral("Cod Artc 3"),
                                      QStringLiteral("Cod Cliente 1"), QStringLiteral("Cod Cliente 2"),
                                      QStringLiteral("Cod Cliente 3")};
    // The kind is copied into the handler because the local array no longer exists when the item
    // is clicked.
    for (int i = 0; i < 7; ++i)
        categoryMenuItems[size_t(i)] =
            add(categories, categoryItems[i], [this, kind = categoryKinds[i]] { CategoryCaptionClick(kind); });
    // The counter's output commands give it its handler.
    add(edit, QStringLiteral("Analisi dei Costi"), nullptr);
    add(edit, QStringLiteral("Tabella delle Descrizioni"), [this] { TabellaDescrizioniClick(); });
    edit->addSeparator();
    // The saved file goes first; while it exists, showEvent and resizeEvent keep its widths
    // instead of computing defaults.
    add(edit, QStringLiteral("Default Largh. Colonne"), [this] {
        QFile::remove(GetGridColumnWidthFileName(QString::fromLatin1(kFormName)));
        SetCounterColumnWidths(true);
    });
    add(edit, QStringLiteral("Salva Largh. Colonne"), [this] { SaveColJvSg(JvSg, QString::fromLatin1(kFormName)); });

    QMenu* warehouses = MainMenu->addMenu(QStringLiteral("Multi-Magazzino"));
    add(warehouses, QStringLiteral("Scelta Magazzini da Scaricare"), [this] { SceltaMagazziniClick(); });

    QMenu* article = MainMenu->addMenu(QStringLiteral("Articoli"));
    add(article, QStringLiteral("Ricerca"), [this] { RicercaClick(false); });
    add(article, QStringLiteral("Ricerca Rapida"), [this] { RicercaClick(true); });
    // There is no typed code here, so the new article is opened with an empty one.
    add(article, QStringLiteral("Crea e inserisci"), [this] { CreateArticleFromCounter(QString()); });
    // The article editor alone: the grid is not touched.
    add(article, QStringLiteral("Nuovo"), [] {
        // The archive is tested at the click, since it may be loaded or released after the menu
        // was built.
        if (ArticlesArchive) {
            ClearRecordPresets();
            OpenRecordEditorForInsert(ArticlesArchive.get(), false, true, nullptr, false, false);
        }
    });
    add(article, QStringLiteral("Modifica"), [] {
        if (ArticlesArchive)
            OpenRecordEditorForSearched(ArticlesArchive.get(), 0);
    });
    add(article, QStringLiteral("Distinta Base"), [this] { DistintaBaseClick(); });
    // The counter's output commands give these two their handlers.
    CreaConDatiRiga = add(article, QStringLiteral("Crea \"\""), nullptr);
    add(article, QStringLiteral("Visualizza Articolo"), nullptr);

    DigitaFinoA = add(PopupMenu1, QStringLiteral("Digita fino a ..."), [this] { DigitaFinoAClick(); });
    // These are the same action objects as in the main menu, so enabling one or changing its text
    // shows in both places.
    PopupMenu1->addAction(CreaConDatiRiga);
    PopupMenu1->addAction(deleteRow);
    PopupMenu1->addAction(columnEdit);
    add(PopupMenu1, QStringLiteral("Parametri"), [this] { ParametriClick(); });
}

// Compares the full caption, so renaming an item means changing its lookups too. Items whose text
// changes while the form runs, such as the four "Emetti" ones and CreaConDatiRiga, are reached
// through members instead. Returns null when nothing matches, and several callers use the result
// without a test.
QAction* TFormVenDet::MenuItem(const QString& caption) const
{
    for (QAction* action : actions_)
        if (action->text() == caption)
            return action;
    return nullptr;
}

// --- Opening ----------------------------------------------------------------------------------------

void TFormVenDet::Prepare()
{
    const bool retail = CounterSale.RetailMode;
    // Options and columns come first: the header, the widths and the pages filled below read them.
    options = LoadCounterSaleOptions();
    columns = CounterColumns::FromParameters();
    typeUpToColumn = DocumentParameters.EntryStopColumn;

    SetCounterColumnWidths(false);
    WriteCounterHeaders();
    JvSg->setCurrentCell(1, 1);
    // Opens the posting frame with the stored settings; SaveCounterSettings closes it with
    // FineFrameDatPnco. KeepFramePaymentLine is paired in the same way with
    // RestoreFramePaymentLine.
    FrameDatPnco1->InizioFrameDatPnco(options.PostingSettings, options.PostingDefault, false, true);
    KeepFramePaymentLine();
    CheckBoxPrimaNota->setVisible(retail);
    GroupBoxUtilizzare->setVisible(!retail);
    fillReferenceList();

    // Kept as a member because fillDataPage and ResoMerceClick use it as the reference text when
    // an operator is set.
    title = retail ? QStringLiteral("Vendita al Dettaglio") : QStringLiteral("Scarico Merce Invendibile");
    // Operators are numbered from 1 and 0 means none, hence the minus 1 in the array of names.
    if (CounterSale.Operator > 0)
        title += QStringLiteral(" Utente: ") + CurrentCounterParameters.OperatorName[size_t(CounterSale.Operator - 1)];
    setWindowTitle(title);
    BtnEsci->setToolTip(retail ? QStringLiteral("Esce dalla fase di vendita")
                               : QStringLiteral("Esce dalla fase di scarico merce"));
    BtnSospendi->setToolTip(retail ? QStringLiteral("Sospende la fase di vendita per riprenderla successivamente")
                                   : QStringLiteral("Sospende la fase di scarico per riprenderlo successivamente"));
    BtnScontrino->setVisible(retail);
    BtnTouchScontrino->setText(retail ? QStringLiteral("Scontrino") : QStringLiteral("Scarica"));
    CheckBoxReso->setVisible(retail);
    // A sale opened from a document cannot issue further documents, so both the buttons and the
    // menu items for it are hidden.
    GroupBoxEmetti->setVisible(!CounterSale.FromDocument);
    const QString names[4] = {GetQuoteNameSingular(), GetOrderNameSingular(), GetDeliveryNoteNameSingular(),
                              GetInvoiceNameSingular()};
    for (int i = 0; i < 4; ++i) {
        BtnTouchEmetti[size_t(i)]->setText(names[i]);
        emitActions[size_t(i)]->setText(QStringLiteral("Emetti ") + names[i]);
        emitActions[size_t(i)]->setVisible(CounterSale.RetailMode && !CounterSale.FromDocument);
    }
    MenuItem(QStringLiteral("Stampa Scontrino"))->setVisible(retail);

    SetActiveWarehouseCode(options.ActiveWarehouse);
    LabelMag->setText(QStringLiteral("Mag. ") + GetActiveWarehouseCaption());

    InitTodayAndFormatGeneration();
    int day = TodayDay, month = TodayMonth, year = TodayYear;
    // The first opening of a run starts with today's date; later ones return to the date saved at
    // the last closing. A saved date that cannot be read leaves today's.
    if (CounterSale.OpenedThisRun) {
        int d = 0, m = 0, y = 0;
        if (ParseDateText(options.Date, d, m, y)) {
            day = d;
            month = m;
            year = y;
        }
    }
    CounterSale.OpenedThisRun = true;
    DateEditData->setDate(QDate(year, month, day));

    // Row list empty at the opening: the grid starts empty.
    FillGridFromRows();
    // The pages are filled before the saved options are applied and before a suspended sale is
    // brought back, so the resumed rows are the last to enter the grid.
    fillDataPage();
    fillAnalysisCombos();
    applyCommandVisibility();
    applyLabelColours();
    applyOptions();
    resumeSuspendedSale();
    PageControl1->setCurrentIndex(PageIndexForCode(options.Page));
    // The refresh below does nothing without a current row, so the cursor is put on the first cell
    // beforehand.
    JvSg->setCurrentCell(1, 1);
    CountCounterRows();
    RefreshCounterForm();
    // A posting that a kill cut short is completed before anything else is sold.
    CompleteInterruptedCounterSale(true);
}

void TFormVenDet::fillReferenceList()
{
    // The list merely proposes texts: the combo also takes free text, which fillDataPage and
    // ResoMerceClick set through SetReferenceText. With an operator, the entry carrying the
    // operator's name comes first.
    ComboBox_Rif->clear();
    const QString user = CounterSale.Operator > 0
                             ? CurrentCounterParameters.OperatorName[size_t(CounterSale.Operator - 1)]
                             : QString();
    if (CounterSale.RetailMode) {
        if (CounterSale.Operator > 0)
            ComboBox_Rif->addItem(QStringLiteral("Vendita al Dettaglio Utente: ") + user);
        ComboBox_Rif->addItems({QStringLiteral("Vendita al Dettaglio"), QStringLiteral("Scarico Merce"),
                                QStringLiteral("Reso Merce Cliente")});
    } else {
        if (CounterSale.Operator > 0)
            ComboBox_Rif->addItem(QStringLiteral("Scarico Merce Invendibile Utente: ") + user);
        ComboBox_Rif->addItems(
            {QStringLiteral("Scarico Merce Invendibile"), QStringLiteral("Scarico Merce Deperita"),
             QStringLiteral("Scarico per Distruzione Merce"), QStringLiteral("Scarico Merce"),
             QStringLiteral("Scarico Materia Prima"), QStringLiteral("Scarico Merce per uso interno"),
             QStringLiteral("Scarico Merce per produzione"), QStringLiteral("Reso Merce Cliente"),
             QStringLiteral("Scarico Merce per calo Fisiologico"), QStringLiteral("Scarico Merce Rovinata"),
             QStringLiteral("Vendita al Dettaglio"), QStringLiteral("Vendita con Scontrino")});
    }
}

void TFormVenDet::fillDataPage()
{
    const bool retail = CounterSale.RetailMode;
    const CounterSaleOptions& o = options;
    LabelNome->setText(retail ? QStringLiteral("Nome") : QStringLiteral("Rif."));
    GroupBoxDati->setTitle(retail ? QStringLiteral("Dati del Cliente utilizzati per la prima nota magazzino")
                                  : QStringLiteral("Dati utilizzati per la prima nota magazzino"));
    SpinEditNumero->setValue(retail ? o.RetailNumber : o.UnloadNumber);
    // The order address, town, province, postal code, zone is the one MemorizzaDatiDefaultClick
    // reads back by index. A goods unload shows these fields neither filled nor visible.
    const QString values[5] = {o.Address, o.Town, o.Province, o.PostalCode, o.Zone};
    for (int i = 0; i < 5; ++i) {
        addressEdits[size_t(i)]->setText(retail ? values[i] : QString());
        addressLabels[size_t(i)]->setVisible(retail);
        addressEdits[size_t(i)]->setVisible(retail);
    }
    const std::array<int, 3>& categories = retail ? o.RetailCategories : o.UnloadCategories;
    // Works on a copy, so a category imposed by the operator or the station does not enter the
    // stored defaults by itself.
    std::array<int, 3> shown = categories;
    // The operator's number replaces the linked category: with link 2 and operator 4 the second
    // shows 4. Failing that, the station number may take the third place.
    if (CounterSale.Operator > 0 && CurrentCounterParameters.OperatorCategoryLink >= 1
        && CurrentCounterParameters.OperatorCategoryLink <= 3)
        shown[size_t(CurrentCounterParameters.OperatorCategoryLink - 1)] = CounterSale.Operator;
    else if (StationNumberInThirdCustomerCode)
        shown[2] = GetCurrentUserOrStationId();
    for (int i = 0; i < 3; ++i) {
        categoryLabels[size_t(i)]->setText(ArticleCategoryCaption(i));
        FillComboWithCategoryEntries(categoryCombos[size_t(i)], i, 1, false, false);
        // Set after the list is filled, so that the fill cannot replace the stored number.
        categoryCombos[size_t(i)]->setEditText(QString::number(shown[size_t(i)]));
    }
    CheckBoxNuovoCliente->setVisible(retail);
    CheckBoxNuovoCliente->setChecked(o.NewCustomer);
    CheckBoxPrezzoPari->setChecked(o.PresetPrice);
    CheckBoxCostoPari->setChecked(o.PresetCost);
    CheckBoxPrezzoUgualeCosto->setChecked(o.PriceEqualsCost);
    EditPrezzoPari->setText(o.PresetPriceText);
    EditCostoPari->setText(o.PresetCostText);
    QString reference = retail ? o.CustomerName : o.UnloadReference;
    // A blank stored reference falls back to the default that a fresh options object carries.
    if (!retail && !IsNotBlank(reference))
        reference = CounterSaleOptions().UnloadReference;
    // With an operator the reference names that operator, whatever text was stored.
    if (CounterSale.Operator > 0)
        reference = title;
    SetReferenceText(reference);
}

void TFormVenDet::applyOptions()
{
    const CounterSaleOptions& o = options;
    const bool retail = CounterSale.RetailMode;
    CheckBoxOrario->setChecked(o.InsertTime);
    CheckBoxAggiornaStampa->setChecked(o.UpdateStockWhilePrinting);
    CheckBoxStDatiCliente->setChecked(o.PrintCustomerData);
    CheckBoxParteCodice->setChecked(o.PartCodeSearch);
    CheckBoxParteDescrizione->setChecked(o.PartDescriptionSearch);
    CheckBoxNuovoArticolo->setChecked(o.InsertMissingArticle);
    CheckBoxStModulo->setChecked(o.PrintOnModule);
    CheckBoxQuantitaPositiva->setChecked(o.OnlyInStock);
    CheckBoxRiporta->setChecked(o.PresetOnCode);
    CheckBoxArticolo->setChecked(o.PresetArticle);
    CheckBoxBarre->setChecked(o.PresetBarcode);
    CheckBoxSostituzione->setChecked(o.ReplaceUpdatesQuantity);
    // One stored code is spread over a box and two radio buttons: 0 unticks the box, 2 selects the
    // price, and the other values select the discount. SaveCounterSettings puts the code together
    // again.
    CheckBoxRicalcola->setChecked(o.AmountRecalculation != 0);
    RadioSconto->setChecked(o.AmountRecalculation != 2);
    RadioPrezzo->setChecked(o.AmountRecalculation == 2);
    RadioSconto->setVisible(o.AmountRecalculation != 0);
    RadioPrezzo->setVisible(o.AmountRecalculation != 0);
    // These three boxes set how a missing article is created, so they are shown while that
    // creation is on.
    for (QCheckBox* b : {CheckBoxRiporta, CheckBoxArticolo, CheckBoxBarre})
        b->setVisible(o.InsertMissingArticle);
    // The clamp keeps an odd stored number within the three buttons: 0 selects the first and 9 the
    // third.
    RadioModulo[size_t(std::clamp(o.PrintModule, 1, 3) - 1)]->setChecked(true);
    for (int i = 0; i < 3; ++i)
        EditModulo[size_t(i)]->setText(o.ModuleFiles[size_t(i)]);
    // Forced off for a goods unload, which is why SaveCounterSettings saves this box for a retail
    // sale alone.
    CheckBoxPrimaNota->setChecked(retail && o.JournalAccounts);
    PageControl1->setTabVisible(PageIndexOf(kCounterPageJournal), retail && CheckBoxPrimaNota->isChecked());
    const bool payments = retail && CurrentCounterParameters.PaymentTypesToJournal;
    CheckBoxPagamento->setVisible(payments);
    ComboBox_Pag->setVisible(payments && CheckBoxPagamento->isChecked());
    ShowPaymentTypeOnJournal();
    MenuItem(QStringLiteral("Aggiorna Prezzi x Quantità"))->setVisible(QuantityPriceTablesOn);
    MenuItem(QStringLiteral("Tabella Prezzi x Quantità"))->setVisible(QuantityPriceTablesOn);
    const bool photos = ArticlesArchive && ArticlesArchive->DAT.GestFotoOk;
    CheckBoxFoto->setVisible(photos);
    CheckBoxFoto->setChecked(photos && o.ShowPhoto);
    ImagePhoto->setVisible(photos);
    {
        // Blocked so that clearing the box does not run ResoMerceClick, which would rewrite the
        // reference and refresh the form. The banner is hidden directly afterwards.
        const QSignalBlocker block(CheckBoxReso);
        CheckBoxReso->setChecked(false);
    }
    Panel_Reso->hide();
}

void TFormVenDet::resumeSuspendedSale()
{
    const QString path = GetCounterSuspendFilePath();
    if (!QFile::exists(path))
        return;
    // Emptied first, so that the list holds nothing but the rows of the suspended sale.
    CurrentDocumentRows.clear();
    if (!LoadRowsFromFile(path)) {
        // A file that cannot be read stays for a later opening.
        CurrentDocumentRows.clear();
        return;
    }
    // Removed once it has been read, so that the same sale is not resumed again at the next
    // opening.
    QFile::remove(path);
    FillGridFromRows();
    const int last = CountCounterRows();
    for (int row = 1; row <= last; ++row) {
        const QString code = GridCellText(JvSg, row, Column(kCounterCode)).trimmed();
        // A resumed code that is no longer found in the archive is marked in the row-number
        // column; its row keeps its data.
        if (!code.isEmpty() && !FindArticle(code, 1))
            SetGridCellText(JvSg, row, 0, QStringLiteral("New"));
    }
}

void TFormVenDet::WriteCounterHeaders()
{
    // The order is that of the letters: the caption of letter n stands at place n - 1. Users who
    // may not see costs get a blank caption over the cost column.
    const QString headers[kRetailColumnCount] = {
        QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Quantità"), QStringLiteral("%Sc"),
        QStringLiteral("Prezzo"), GetVatAmountCaption(SalesPricesIncludeVat), QStringLiteral("IVA"),
        QStringLiteral("UM"), ArticleCategoryCaption(6), ArticleCategoryCaption(3), ArticleCategoryCaption(4), ArticleCategoryCaption(5),
        CounterSale.CanSeeCosts ? QStringLiteral("Costo") : QString()};
    SetGridCellText(JvSg, 0, 0, QStringLiteral("N."));
    for (int letter = kRetailColumnCount; letter >= 1; --letter)
        SetGridCellText(JvSg, 0, Column(letter), headers[letter - 1]);
    SetGridCellText(JvSg, 0, kCounterStateColumn, QString());
    SetGridCellText(JvSg, 0, kCounterBomColumn, QString());
    // The marks go on after the captions, since writing a caption replaces the header text whole.
    // PreparePopupMenu strips a leading asterisk from it again.
    MarkArticleGridHeaders(JvSg, kCounterCopyColumn, typeUpToColumn, kCounterGridColumns);
}

void TFormVenDet::SetCounterColumnWidths(bool defaults)
{
    // Widths saved by the user win unless the defaults are asked for.
    if (!defaults && LoadJvGridColumnWidths(JvSg, QString::fromLatin1(kFormName)))
        return;
    // At least 600 is assumed, because the grid may still be very narrow before the window is laid
    // out.
    BeginGridColumnWidths(std::max(JvSg->viewport()->width(), 600));
    SetGridColumnWidth(JvSg, 0, TakeGridColumnWidth(0.03));
    // The category columns reuse this width without taking a share. The shares taken come to 0.49,
    // so about half the width is left for the description.
    const int code = TakeGridColumnWidth(0.12);
    SetGridColumnWidth(JvSg, Column(kCounterCode), code);
    SetGridColumnWidth(JvSg, Column(kCounterQuantity), TakeGridColumnWidth(0.08));
    SetGridColumnWidth(JvSg, Column(kCounterDiscount), TakeGridColumnWidth(0.05));
    const int price = TakeGridColumnWidth(0.08);
    SetGridColumnWidth(JvSg, Column(kCounterPrice), price);
    SetGridColumnWidth(JvSg, Column(kCounterAmount), TakeGridColumnWidth(0.09));
    const int vat = TakeGridColumnWidth(0.04);
    SetGridColumnWidth(JvSg, Column(kCounterVat), vat);
    SetGridColumnWidth(JvSg, Column(kCounterUnit), vat);
    for (int letter = kCounterCategory0; letter <= kCounterCategory3; ++letter)
        SetGridColumnWidth(JvSg, Column(letter), code);
    SetGridColumnWidth(JvSg, Column(kCounterDescription), GetRemainingGridColumnWidth());
    // A column the user may not see is narrowed to 1 pixel instead of being removed, so the column
    // positions do not change.
    SetGridColumnWidth(JvSg, Column(kCounterCost), CounterSale.CanSeeCosts ? price : 1);
    SetGridColumnWidth(JvSg, kCounterCopyColumn, price);
    SetGridColumnWidth(JvSg, kCounterStateColumn, 1);
    SetGridColumnWidth(JvSg, kCounterBomColumn, 1);
}

// --- Rows -----------------------------------------------------------------------------------------

bool TFormVenDet::IsReturn() const
{
    // Uses isHidden and not isVisible, because isVisible is false until the window is shown and
    // Prepare already works out totals before that.
    return !Panel_Reso->isHidden();
}

void TFormVenDet::enableRowCommands(bool any)
{
    for (QPushButton* b : {BtnScontrino, BtnStampa, BtnSospendi, BtnEtc, BtnAnalisi, BtnTouchScontrino, BtnAggiorna,
                           BtnAggEsci})
        b->setEnabled(any);
    // The captions must match those given in buildMenus; an item that is not found is passed over.
    for (const char* caption : {"Sospendi", "Stampa", "Aggiorna ed Esci", "Scelta Magazzini da Scaricare",
                                "Aggiorna Magazzino", "Stampa Scontrino", "Copia tutte le righe su",
                                "Aggiungi tutte le righe su"})
        if (QAction* item = MenuItem(QString::fromUtf8(caption)))
            item->setEnabled(any);
    for (QAction* item : emitActions)
        item->setEnabled(any);
    for (QPushButton* b : BtnTouchEmetti)
        b->setEnabled(any);
}

// Counting also switches the commands that need rows, so callers that add or remove rows keep the
// buttons right by calling it. The qualified name reaches the free function, which this member
// would otherwise hide.
int TFormVenDet::CountCounterRows()
{
    const int last = zel::CountCounterRows(JvSg, columns);
    enableRowCommands(last >= 1);
    return last;
}

// Fills CurrentDocumentRows from the grid and leaves it filled; whoever asked for the rows empties
// the list when done.
void TFormVenDet::BuildRowsFromGrid(bool markedOnly)
{
    CounterGridToRows(JvSg, columns, markedOnly, !CounterSale.CanSeeCosts);
}

void TFormVenDet::FillGridFromRows()
{
    // The cursor is noted before the grid is rewritten, then limited to the rows the grid has
    // afterwards.
    const int row = std::max(JvSg->currentRow(), 1);
    const int column = std::max(JvSg->currentColumn(), 1);
    CounterRowsToGrid(JvSg, columns, !CounterSale.CanSeeCosts);
    // The rows now live in the grid, so the shared list is emptied.
    CurrentDocumentRows.clear();
    JvSg->setCurrentCell(std::min(row, JvSg->rowCount() - 1), column);
    // Lets the notes of an article be shown again for the newly loaded rows.
    alertedCode.clear();
    RefreshCounterForm();
}

// Carries a typed cell through its whole treatment: clean the text, act according to the column,
// extend the grid if needed, then refresh the row's amount. Totals and labels are not touched, so
// callers follow with RefreshCounterForm.
void TFormVenDet::CommitCounterCell(int column, int row)
{
    if (row < 1 || column < 1 || column >= kCounterGridColumns)
        return;
    const QString text = GridCellText(JvSg, row, column);
    // A lone plus copies the cell above, and the copy then goes through the same treatment as
    // typed text. Row 1 has only the header above it, so there the plus is kept as text.
    if (text == QStringLiteral("+") && row > 1)
        SetGridCellText(JvSg, row, column, GridCellText(JvSg, row - 1, column));
    else
        SetGridCellText(JvSg, row, column, TrimAndRemoveControlChars(text));
    // This copy is taken after the cleaning; the lookups below may rewrite the grid and it does
    // not follow them.
    const QString cell = GridCellText(JvSg, row, column);
    const int letter = columns.letterOf(column);
    const auto reformat = [&](int code) {
        if (!cell.isEmpty())
            SetGridCellText(JvSg, row, column, ReformatNumberOrWarn(cell, code));
    };
    switch (letter) {
    case kCounterCode:
        // A row with a description keeps its code as typed.
        lastRefreshedRow = -1;
        if (GridCellText(JvSg, row, Column(kCounterDescription)).trimmed().isEmpty())
            LookUpTypedArticleCode(row);
        break;
    case kCounterDescription: LookUpTypedDescription(row); break;
    case kCounterQuantity:
        // Comes first because the quantity discount and the price table read the quantity back
        // from the cell.
        reformat(QuantityFormatCode);
        if (DocumentParameters.DetailDiscountSource == kCounterDiscountByQuantity)
            ApplyQuantityDiscount(row);
        RepriceByQuantity(row);
        break;
    case kCounterPrice: reformat(SalesPriceFormatCode); break;
    case kCounterAmount:
        // The typed amount is written in its number format before RecalculateFromAmount reads it
        // from the grid.
        reformat(AmountFormatCode);
        RecalculateFromAmount(row);
        break;
    case kCounterVat: reformat(PercentPlusFormatCode); break;
    case kCounterCost:
        // For a user who may not see costs the cell holds masked text, which must not be
        // reformatted as a number.
        if (!cell.isEmpty() && CounterSale.CanSeeCosts)
            SetGridCellText(JvSg, row, column, ReformatNumberOrWarn(cell, PurchaseCostFormatCode));
        break;
    case kCounterUnit: SetGridCellText(JvSg, row, column, cell.toUpper()); break;
    case kCounterCategory0:
    case kCounterCategory1:
    case kCounterCategory2:
    case kCounterCategory3:
        if (!cell.isEmpty()) {
            // The same pairing of column and kind as in kAnalysisKinds; change both together.
            const int kind = letter == kCounterCategory0 ? 6 : letter == kCounterCategory1 ? 3
                             : letter == kCounterCategory2 ? 4 : 5;
            const int n = LeadingDigits(cell.trimmed()).toInt();
            // "12" becomes "12-Shoes" when entry 12 has that name and stays "12" when it has none.
            // A text without a leading number blanks the cell.
            const QString name = FormatCategoryEntry(kind, n, 2).trimmed();
            SetGridCellText(JvSg, row, column,
                            n < 1 ? QString() : name.isEmpty() ? QString::number(n) : QString::number(n) + u'-' + name);
        }
        break;
    default: break;
    }
    if (letter == kCounterCode || letter == kCounterDescription)
        GrowCounterGridFor(JvSg, row);
    bool numericError = false;
    // Runs after the switch for whichever column was committed, so the amount follows the final
    // quantity, discount and price.
    RefreshCounterRowAmount(JvSg, columns, row, numericError);
    ReportNumericError(numericError, QString());
}

// --- Refresh ----------------------------------------------------------------------------------------

int TFormVenDet::CounterPanelRow() const
{
    return ArticlePanelRow(JvSg, Column(kCounterCode), Column(kCounterDescription));
}

void TFormVenDet::RefreshCounterForm()
{
    // Does nothing without a current row, so code that resets the grid sets the current cell
    // first.
    if (JvSg->currentRow() < 1)
        return;
    // 1. Totals.
    totals = ComputeCounterTotals(JvSg, columns, IsReturn());
    CountCounterRows();
    const int code = DocumentTotalsFormatCode;
    // The total the receipt makes and the books take, the taxable amount what the VAT and the
    // exempt amount leave of it.
    CounterCashAmounts cash = CounterCashAmountsToTheCent(totals);
    // The exempt amount has a line of its own and is taken out of the taxable one: 110 with 10
    // exempt shows 100 and 10.
    double shownTaxable = cash.taxable - RoundByFormatCode(kReceiptAmountCode, true, totals.exempt);
    // These formatted texts are reused in the labels, on the touch page and in the sum below, so
    // the three cannot differ by a rounding.
    const QString taxable = RoundAndFormatNumber(shownTaxable, code, false);
    const QString vat = RoundAndFormatNumber(cash.vat, code, false);
    const QString total = RoundAndFormatNumber(cash.total, code, false);
    totalValues[0]->setText(taxable);
    totalValues[1]->setText(vat);
    totalValues[2]->setText(total);
    totalValues[3]->setText(RoundAndFormatNumber(totals.discount, code, true));
    totalValues[4]->setText(RoundAndFormatNumber(totals.exempt, code, false));
    const int row = CounterPanelRow();
    // The discount line depends on whether the panel's row has a discount, not on the total
    // discount.
    const bool discounted = !GridCellText(JvSg, row, Column(kCounterDiscount)).trimmed().isEmpty();
    totalCaptions[3]->setVisible(discounted);
    totalValues[3]->setVisible(discounted);
    const bool exempt = IsNonZero(totals.exempt);
    totalCaptions[4]->setVisible(exempt);
    totalValues[4]->setVisible(exempt);
    LabelTouchTotale->setText(QStringLiteral(" Totale ") + total);
    LabelInfo->setText(QStringLiteral("Totale: ") + FormatSumEquation(taxable, vat, total));

    // 2. "Crea" with the row's code.
    const QString articleCode = GridCellText(JvSg, row, Column(kCounterCode)).trimmed();
    const QString description = GridCellText(JvSg, row, Column(kCounterDescription)).trimmed();
    // The caption changes with the row, so this item cannot be looked up by caption and is kept as
    // a member.
    CreaConDatiRiga->setText(QStringLiteral("Crea\"") + articleCode + u'"');
    CreaConDatiRiga->setEnabled(!articleCode.isEmpty() || !description.isEmpty());

    // 3, 4. The row's article, its state and the warnings.
    currentArticle = articleCode.isEmpty() ? nullptr : FindArticle(articleCode, 1);
    // "Tabella Prezzi x Quantità" opens the table of the row's article.
    if (currentArticle && OneQuantityPriceTablePerArticle)
        LastPriceTableNumber = currentArticle->CodiceInt;
    if (!currentArticle && !articleCode.isEmpty())
        WarnArticleNotInArchive(articleCode, description);
    RecArchivio* archive = ArticlesArchive.get();
    if (currentArticle && archive && archive->DAT.NcNote > 0) {
        const QString note = ArticleRoleText(currentArticle, archive->DAT.NcNote);
        // The last code shown is remembered, so the notes do not reappear at each refresh while
        // the cursor stays on the article. CancellaRigaClick, ClearCounterGrid and
        // FillGridFromRows forget it.
        if (CategoryFilterMatches(u'V', note) && articleCode != alertedCode) {
            alertedCode = articleCode;
            QString summary;
            ShowElementNotes(ArticleRoleText(currentArticle, FieldRole::ArticleDescription), note, QString(), summary,
                             false, true, currentArticle->CodiceInt, archive);
        }
    }
    // JvSgClick compares this row with the clicked one to spare a refresh in a large archive.
    lastRefreshedRow = row;
    refreshArticleLabels(row);
}

void TFormVenDet::refreshArticleLabels(int row)
{
    // Set by RefreshCounterForm just before the call, and null when the code is blank or not
    // found. Without an article the field texts come out empty, which is how the labels are
    // cleared.
    const ELEM* a = currentArticle;
    const bool found = a != nullptr;
    const auto cell = [&](int letter) { return GridCellText(JvSg, row, Column(letter)); };
    const QString articleCode = cell(kCounterCode).trimmed();
    const bool production = IsProductionModuleOn();

    // 5. Photo and the commands that need an article.
    if (CheckBoxFoto->isVisible() && CheckBoxFoto->isChecked() && found) {
        QPixmap picture;
        const QString path = GetElementPhotoPath(ArticlesArchive.get(), a);
        if (!path.isEmpty() && QFile::exists(path))
            picture.load(path);
        // A missing or unreadable picture clears the label, so the photo of the previous article
        // does not stay on show.
        if (picture.isNull())
            ImagePhoto->clear();
        else
            ImagePhoto->setPixmap(picture.scaled(ImagePhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        ImagePhoto->clear();
    }
    if (QAction* item = MenuItem(QStringLiteral("Visualizza Articolo")))
        item->setEnabled(found);
    updateToolbarVisibility();

    // 6. "Totali": the price of the price type, the discounted price, stock and minimum stock.
    static const char* const priceCaptions[] = {"Prezzo di Vendita", "Prezzo di Vend.2", "Prezzo di Vend.3",
                                                "Prezzo di Vend.4", "Prezzo di Vend.5", "", "Costo Ultimo"};
    // The limits keep the index within the seven captions. The caption of type 6 is empty because
    // that type has no price field.
    const int type = std::clamp(CounterSale.PriceType, 1, 7);
    LabelPrezzo->setText(DocumentParameters.DetailDiscountSource == 3 ? QStringLiteral("Prezzo di Vendita")
                                                                      : QString::fromUtf8(priceCaptions[type - 1]));
    // Role 0 stands for no field, so type 6 has no field colour to take and passes black as the
    // fallback.
    const int priceRole = type <= 5 ? FieldRole::ArticleSalePrice1 + type - 1 : type == 7 ? FieldRole::ArticleLastCost : 0;
    // The article's price for the row's quantity, marked when the quantity table gave it.
    bool fromTable = false;
    // Asked without the promotion, so the label shows the list or table price, which can differ
    // from the promotional price in the row.
    const QString articlePrice = found ? GetCounterArticlePrice(a, cell(kCounterQuantity), false, fromTable) : QString();
    LabelPrezzoV->setText(fromTable ? articlePrice + QStringLiteral(" (Tab)") : articlePrice);
    for (QLabel* l : {LabelPrezzo, LabelPrezzoV})
        SetLabelTextColour(l, GetArticleFieldColour(priceRole, kBlack, false));
    const QString discount = cell(kCounterDiscount);
    const bool discounted = !discount.trimmed().isEmpty();
    const double factor = GetDiscountTextFactor(cell(kCounterDescription), discount);
    const double price = ParseNumberOrZero(cell(kCounterPrice), SalesPriceFormatCode);
    LabelScontato->setVisible(discounted);
    LabelScontatoV->setVisible(discounted);
    // The row's price times its discount factor: 50 with a factor of 0.9 shows 45.
    LabelScontatoV->setText(discounted ? FormatNumber(SalesPriceFormatCode, false, price * factor) : QString());
    QString stock = found ? ArticleRoleText(a, FieldRole::ArticleCurrentQuantity) : QString();
    // A found article with an empty stock field shows 0, while a row without an article shows
    // nothing.
    if (found && stock.isEmpty())
        stock = QStringLiteral("0");
    LabelGiacV->setText(stock);
    LabelGiacV->setToolTip(CommittedIncomingQuantitiesOn ? QStringLiteral("Quantità in magazzino e quantità disponibile")
                                                         : QStringLiteral("Indica la quantità attuale esistente in Magazzino"));
    const QString minimumText = ArticleRoleText(a, FieldRole::ArticleMinimumStock);
    LabelScMinV->setText(found && minimumText.isEmpty() ? QStringLiteral("0") : minimumText);

    // 7. "Restano" and the row state.
    CounterRowStock s;
    s.codeBlank = articleCode.isEmpty();
    s.articleFound = found;
    s.rowQuantity = ParseNumberOrZero(cell(kCounterQuantity), QuantityFormatCode);
    // A return brings goods back, so a typed 2 counts as -2 when the remaining stock is worked
    // out.
    if (IsReturn())
        s.rowQuantity = -s.rowQuantity;
    QString availableText;
    // The available quantity is preferred when committed and incoming quantities are kept; an
    // empty field falls back to the quantity in stock.
    if (CommittedIncomingQuantitiesOn)
        availableText = ArticleRoleText(a, FieldRole::ArticleAvailableQuantity);
    if (availableText.isEmpty())
        availableText = ArticleRoleText(a, FieldRole::ArticleCurrentQuantity);
    s.available = ParseNumberOrZero(availableText, QuantityFormatCode);
    s.minimumStock = ParseNumberOrZero(minimumText, QuantityFormatCode);
    // An article whose composed field starts with S, in either case, counts as made in production
    // while that module is on. Such articles raise no stock warning below.
    s.composedWithProduction = production && ArticleRoleText(a, FieldRole::ArticleComposed).startsWith(u'S', Qt::CaseInsensitive);
    const bool remainderShown = found && IsNonZero(s.rowQuantity);
    LabelRestano->setVisible(remainderShown);
    LabelRestanoV->setVisible(remainderShown);
    const bool short_ = CounterRowShortOfStock(s);
    const bool belowMinimum = CounterRowBelowMinimum(s);
    LabelRestanoV->setText(remainderShown ? FormatNumber(QuantityFormatCode, false, CounterRemainder(s))
                                                + (short_ ? QStringLiteral(" <=== ") : QString())
                                          : QString());
    for (QLabel* l : {LabelRestano, LabelRestanoV})
        SetLabelTextColour(l, short_ ? kRemainderShortColour : kBlack);
    for (QLabel* l : {LabelScMin, LabelScMinV})
        SetLabelTextColour(l, belowMinimum ? kMinimumShortColour : GetArticleFieldColour(FieldRole::ArticleMinimumStock, kBlack, false));
    // The mark is added to the text set above in this same refresh, so it does not pile up from
    // one refresh to the next.
    if (belowMinimum)
        LabelScMinV->setText(LabelScMinV->text() + QStringLiteral(" <=== "));
    if (short_ && DocumentParameters.StockCheckWarning && !s.composedWithProduction)
        WarnQuantityNotAvailable(articleCode);
    const QString state = CounterRowState(s);
    // The state column decides the row's background, so the grid is repainted when the state
    // changes and left alone otherwise.
    if (GridCellText(JvSg, row, kCounterStateColumn) != state) {
        SetGridCellText(JvSg, row, kCounterStateColumn, state);
        JvSg->viewport()->update();
    }

    // 8. "Info".
    for (int n = 0; n < 5; ++n)
        LabelPrezzi[size_t(n)]->setText(ArticleRoleText(a, FieldRole::ArticleSalePrice1 + n));
    LabelScontoConsV->setText(ArticleRoleText(a, FieldRole::ArticleSaleDiscounts));
    LabelScontoEffV->setText(found ? discount : QString());
    const bool bands = DocumentParameters.DetailDiscountSource == 3;
    LabelListinoV->setText(GetCostPriceListName(type, bands));
    BtnListino->setText(bands ? QStringLiteral("Fascia sconto appl.") : QStringLiteral("Listino applicato"));
    LabelPrezzoMedioV->setText(ArticleRoleText(a, FieldRole::ArticleAverageSalePrice));
    // Costs need both the right to see them and an article; the labels below are blanked when
    // either is missing.
    const bool costs = CounterSale.CanSeeCosts && found;
    const int costRoles[3] = {FieldRole::ArticleLastCost, FieldRole::ArticleSecondLastCost, FieldRole::ArticleThirdLastCost};
    const int dateRoles[3] = {FieldRole::ArticleLastSupplyDate, FieldRole::ArticleSecondLastCostDate,
                              FieldRole::ArticleThirdLastCostDate};
    // Each cost is followed by its date after a blank, and stands alone when the date is empty.
    // The two arrays above pair up by position.
    for (int i = 0; i < 3; ++i) {
        const QString date = ArticleRoleText(a, dateRoles[i]);
        LabelCostiV[size_t(i)]->setText(costs ? ArticleRoleText(a, costRoles[i]) + (date.isEmpty() ? QString() : u' ' + date)
                                              : QString());
    }
    LabelCostoMedioV->setText(costs ? ArticleRoleText(a, FieldRole::ArticleHistoricalAverageCost) + QString(6, u' ')
                                          + ArticleRoleText(a, FieldRole::ArticleCurrentAverageCost)
                                    : QString());
    LabelRicaricoV->setText(costs ? ArticleRoleText(a, FieldRole::ArticleMarkup) : QString());
    QString markUp;
    // The check gets the price after discount and fills in the mark-up text. It is not run without
    // costs, so the mark-up then stays blank.
    if (costs)
        CheckRowPriceAgainstCost(cell(kCounterDescription), FormatNumber(SalesPriceFormatCode, false, price * factor),
                                 ArticleRoleText(a, FieldRole::ArticleLastCost), markUp, CounterSale.RetailMode,
                                 ArticleRoleText(a, FieldRole::ArticleMaximumDiscount), ArticleRoleText(a, FieldRole::ArticleMinimumPrice), discount, cell(kCounterVat));
    LabelRicaricoEffV->setText(markUp);
    for (QLabel* l : {LabelCosti[0], LabelCostiV[0], LabelCosti[1], LabelCostiV[1], LabelCosti[2], LabelCostiV[2],
                      LabelCostoMedio, LabelCostoMedioV, LabelRicarico, LabelRicaricoV, LabelRicaricoEff,
                      LabelRicaricoEffV})
        l->setVisible(CounterSale.CanSeeCosts);
    // A VAT of 22 gives 1.22.
    const double vatFactor = 1 + ClampPercentBelow100(ParseNumberOrZero(cell(kCounterVat), PercentPlusFormatCode)) / 100;
    // Shown when sale prices include VAT and costs do not: the cost is raised by the row's VAT so
    // the two can be compared. A cost of 10 with VAT 22 shows 12.20.
    const bool cuIva = costs && SalesPricesIncludeVat && !PurchaseCostsIncludeVat;
    LabelCuIva->setVisible(cuIva);
    LabelCuIvaV->setVisible(cuIva);
    LabelCuIvaV->setText(cuIva ? FormatNumber(SalesPriceFormatCode, false,
                                              ParseNumberOrZero(ArticleRoleText(a, FieldRole::ArticleLastCost), PurchaseCostFormatCode)
                                                  * vatFactor)
                               : QString());
    const double amount = ParseNumberOrZero(cell(kCounterAmount), AmountFormatCode);
    const double quantity = ParseNumberOrZero(cell(kCounterQuantity), QuantityFormatCode);
    double unit = 0;
    double whole = 0;
    if (SalesPricesIncludeVat) {
        LabelPrezzoIva->setText(QStringLiteral("Prezzo IVA esclusa"));
        LabelImportoIva->setText(QStringLiteral("Importo IVA esclusa"));
        // The divisor is the first argument. With VAT 22, an amount of 122 for 2 pieces shows a
        // price of 50 and an amount of 100 without VAT. The price comes from the amount, so it
        // already contains the discount.
        unit = DivideOrZero(quantity * vatFactor, amount);
        whole = amount / vatFactor;
    } else {
        LabelPrezzoIva->setText(QStringLiteral("Prezzo IVA compresa"));
        LabelImportoIva->setText(QStringLiteral("Importo IVA compresa"));
        // The opposite case: an amount of 100 for 2 pieces with VAT 22 shows 61 and 122. A zero
        // quantity gives a price of 0.
        unit = DivideOrZero(quantity, amount * vatFactor);
        whole = amount * vatFactor;
    }
    LabelPrezzoIvaV->setText(FormatNumber(SalesPriceFormatCode, true, unit));
    LabelImportoIvaV->setText(FormatNumber(AmountFormatCode, true, whole));
    LabelIvaPrezzi->setText(SalesPricesIncludeVat ? QStringLiteral("compresa") : QStringLiteral("esclusa"));
    LabelIvaCosti->setText(PurchaseCostsIncludeVat ? QStringLiteral("Costi IVA compresa")
                                                   : QStringLiteral("Costi IVA esclusa"));
    const QString suppliers = ArticleRoleText(a, FieldRole::ArticleSuppliers);
    const QFontMetrics metrics(LabelFornitoriV->font());
    const int pageWidth = LabelFornitoriV->parentWidget() ? LabelFornitoriV->parentWidget()->width() : 0;
    // The list of suppliers is cut to the width measured in the label's own font. Before the page
    // has a width, the full text is set.
    LabelFornitoriV->setText(pageWidth <= 0 ? suppliers
                                            : FitSuppliersText(suppliers, LabelFornitoriV->x(), pageWidth,
                                                               [&](const QString& t) { return metrics.horizontalAdvance(t); }));
    LabelInfoRighe[0]->setText(ArticleRoleCaption(a, FieldRole::ArticlePiecesPerPackage, QStringLiteral(" ")));
    LabelInfoRighe[1]->setText(ArticleRoleCaption(a, FieldRole::ArticleInfo, QStringLiteral(" ")));

    // 9. Per-warehouse quantities.
    LabelMagazzini->setText(found ? ArticleWarehouseQuantities(a) : QString());
    BtnDB->setEnabled(found && !articleCode.isEmpty());
    MenuItem(QStringLiteral("Distinta Base"))->setEnabled(found && !articleCode.isEmpty());
    // 10. The row's categories in " Analisi Vendite ", available only with an article.
    GroupBoxAnalisi->setEnabled(found);
    for (int i = 0; i < 4; ++i) {
        // Blocked so that showing the row's category is not taken for a choice made by the user.
        const QSignalBlocker block(analysisCombos[size_t(i)]);
        analysisCombos[size_t(i)]->setEditText(cell(kCounterCategory0 + i));
    }
}

void TFormVenDet::fillAnalysisCombos()
{
    for (int i = 0; i < 4; ++i) {
        const int kind = kAnalysisKinds[size_t(i)];
        analysisLabels[size_t(i)]->setText(ArticleCategoryCaption(kind));
        // The fill reports whether the category is shown, and the caption follows it.
        const bool shown = FillComboWithCategoryEntries(analysisCombos[size_t(i)], kind, 1, true, false);
        analysisLabels[size_t(i)]->setVisible(shown);
    }
}

void TFormVenDet::AnalysisCategoryChosen(int index, const QString& entry)
{
    const int row = JvSg->currentRow();
    if (row < 1)
        return;
    // The commit normalises the entry to "n-name".
    const int column = Column(kCounterCategory0 + index);
    // The chosen entry is written into the row as if typed, so that the commit handles both ways
    // of entry alike.
    SetGridCellText(JvSg, row, column, entry.trimmed());
    CommitCounterCell(column, row);
    RefreshCounterForm();
}

void TFormVenDet::applyLabelColours()
{
    // The colour of each article field, else the page's own.
    const auto colour = [](std::initializer_list<QLabel*> labels, int fieldRole, int fallback) {
        const int c = GetArticleFieldColour(fieldRole, fallback, false);
        for (QLabel* l : labels)
            SetLabelTextColour(l, c);
    };
    // These colours depend on the field alone, so they are set once at the opening. The price and
    // minimum stock colours also depend on the row or price type, and refreshArticleLabels sets
    // them at each refresh.
    colour({LabelGiac, LabelGiacV}, FieldRole::ArticleCurrentQuantity, kBlack);
    for (int n = 0; n < 5; ++n)
        colour({LabelPrezzi[size_t(n)]}, FieldRole::ArticleSalePrice1 + n, kBlue);
    colour({LabelScontoConsV}, FieldRole::ArticleSaleDiscounts, kBlue);
    colour({LabelPrezzoMedioV}, FieldRole::ArticleAverageSalePrice, kBlue);
    const int costRoles[3] = {FieldRole::ArticleLastCost, FieldRole::ArticleSecondLastCost, FieldRole::ArticleThirdLastCost};
    for (int i = 0; i < 3; ++i)
        colour({LabelCostiV[size_t(i)]}, costRoles[i], kBlue);
    colour({LabelCostoMedioV}, FieldRole::ArticleHistoricalAverageCost, kBlue);
    colour({LabelRicaricoV}, FieldRole::ArticleMarkup, kBlue);
    colour({LabelFornitoriV}, FieldRole::ArticleSuppliers, kBlue);
}

void TFormVenDet::applyCommandVisibility()
{
    // These conditions come from rights and archive settings and are applied once, at the opening.
    // What depends on the window's width is in updateToolbarVisibility.
    const bool costs = CounterSale.CanSeeCosts;
    BtnCosti->setVisible(costs);
    MenuItem(QStringLiteral("Analisi dei Costi"))->setVisible(costs);
    BtnLire->setVisible(ShowCurrencyConversionCommands);
    BtnEuro->setVisible(ShowCurrencyConversionCommands);
    const bool quick = ArticlesArchive && ArticlesArchive->DAT.GestRicercaRapidaOk;
    BtnRapida->setVisible(quick);
    MenuItem(QStringLiteral("Ricerca Rapida"))->setVisible(quick);
    MenuItem(QStringLiteral("Distinta Base"))->setVisible(IsProductionModuleOn() && BillOfMaterialsInDocuments);
}

void TFormVenDet::updateToolbarVisibility()
{
    // The four extra buttons appear from a width of 870 pixels; D.B. also needs the production
    // module and bills of materials in documents.
    const bool wide = width() > 869;
    BtnCalc->setVisible(wide);
    BtnEtc->setVisible(wide);
    BtnAnalisi->setVisible(wide);
    BtnDB->setVisible(wide && IsProductionModuleOn() && BillOfMaterialsInDocuments);
}

// --- Grid events ----------------------------------------------------------------------------------

void TFormVenDet::JvSgClick(int row, int column)
{
    // The cell being left is committed first, and only if its text differs from the one remembered
    // when it was entered. It must precede the three assignments below, which replace that memory.
    if (rememberedColumn >= 1 && rememberedRow >= 1
        && GridCellText(JvSg, rememberedRow, rememberedColumn) != rememberedText)
        CommitCounterCell(rememberedColumn, rememberedRow);
    rememberedColumn = column;
    rememberedRow = row;
    rememberedText = GridCellText(JvSg, row, column);
    // A large archive makes every lookup dear: a click refreshes only when the row changed.
    const bool large = ArticlesArchive && int(ArticlesArchive->Elements.size()) > kArticlesClickRefreshLimit;
    // A code commit sets lastRefreshedRow to -1, so a row whose code was just typed is refreshed
    // even in a large archive.
    if (!large || row != lastRefreshedRow)
        RefreshCounterForm();
    JvSg->viewport()->update();
}

void TFormVenDet::JvSgKeyEnter()
{
    // Both positions are noted before the commit, because inserting an article moves the current
    // cell and the next cell must be worked out from the one typed.
    const int row = JvSg->currentRow();
    const int column = JvSg->currentColumn();
    if (row < 1 || column < 1)
        return;
    CommitCounterCell(column, row);
    // The cell has just been committed, so the next click must not compare and commit it again.
    rememberedColumn = -1;
    rememberedRow = -1;
    CounterCell target;
    // InsertArticlesIntoCounter may have raised articleJustInserted during the commit. It
    // influences this one move of the cursor and is cleared right after.
    const bool moves = AdvanceCounterCursor(typeUpToColumn, columns, row, column, JvSg->rowCount(),
                                            articleJustInserted, DocumentParameters.TypeArticleDescription, target);
    articleJustInserted = false;
    if (moves)
        JvSg->setCurrentCell(target.row, target.column);
    RefreshCounterForm();
}

void TFormVenDet::PreparePopupMenu()
{
    QString header = GridCellText(JvSg, 0, JvSg->currentColumn());
    // The header carries an asterisk when it is marked, which does not belong in the menu text.
    if (header.startsWith(u'*'))
        header.remove(0, 1);
    DigitaFinoA->setText(QStringLiteral("Digita fino a \"") + header + u'"');
}

void TFormVenDet::DigitaFinoAClick()
{
    // Kept in the form alone: ParametriClick and the next opening return to the column of the
    // parameters. The headers are rewritten to move the mark.
    typeUpToColumn = JvSg->currentColumn();
    WriteCounterHeaders();
}

void TFormVenDet::ParametriClick()
{
    // The stop column and the price list are read again afterwards, so a list picked with
    // SceltaListinoClick gives way to the one in the parameters.
    OpenCounterParametersForm(CounterSale.CounterMode);
    typeUpToColumn = DocumentParameters.EntryStopColumn;
    CounterSale.PriceType = std::max(1, CurrentCounterParameters.PriceListNumber);
    WriteCounterHeaders();
    RefreshCounterForm();
}

// --- Reference and return ---------------------------------------------------------------------------

void TFormVenDet::SetReferenceText(const QString& text)
{
    // A blank text is ignored, so the combo and the window title keep what they show.
    if (!IsNotBlank(text))
        return;
    ComboBox_Rif->setEditText(text);
    setWindowTitle(QStringLiteral(" > > >  ") + text);
}

void TFormVenDet::ResoMerceClick()
{
    // A return exists in a retail sale alone; in a goods unload the box has no effect.
    const bool on = CheckBoxReso->isChecked() && CounterSale.RetailMode;
    Panel_Reso->setVisible(on);
    if (on)
        SetReferenceText(QStringLiteral("Reso Merce Cliente - "));
    else
        SetReferenceText(CounterSale.Operator > 0 ? title : options.CustomerName);
    // Follows the change of the banner, because the totals and the remaining stock read the return
    // state from it.
    RefreshCounterForm();
}

// --- Keypad and touch layout --------------------------------------------------------------------------

void TFormVenDet::KeypadKey(const QString& text)
{
    const int row = JvSg->currentRow();
    const int column = JvSg->currentColumn();
    if (row < 1 || column < 1)
        return;
    // The first key after a cell is selected replaces its text and later keys add to it: on a cell
    // holding 12, the keys 5 and 0 leave 50. The text is not committed until Enter.
    const QString before = replaceOnKey ? QString() : GridCellText(JvSg, row, column);
    replaceOnKey = false;
    SetGridCellText(JvSg, row, column, before + text);
}

void TFormVenDet::KeypadClear()
{
    const int row = JvSg->currentRow();
    if (row >= 1 && JvSg->currentColumn() >= 1)
        SetGridCellText(JvSg, row, JvSg->currentColumn(), QString());
    // After clearing, as after a backspace, the next key adds to what is left instead of replacing
    // it.
    replaceOnKey = false;
}

void TFormVenDet::KeypadBackspace()
{
    const int row = JvSg->currentRow();
    const int column = JvSg->currentColumn();
    if (row < 1 || column < 1)
        return;
    QString text = GridCellText(JvSg, row, column);
    text.chop(1);
    SetGridCellText(JvSg, row, column, text);
    replaceOnKey = false;
}

void TFormVenDet::KeypadEnter()
{
    // Commits the cell as the keyboard's Enter does. In the touch layout the cursor then goes to
    // the code cell of the first row after the last used one, for the next article.
    JvSgKeyEnter();
    if (!touchLayout)
        return;
    const int next = zel::CountCounterRows(JvSg, columns) + 1;
    // The grid must have the row before the cursor can be placed on it.
    GrowCounterGridFor(JvSg, next);
    JvSg->setCurrentCell(next, Column(kCounterCode));
    PageControl1->setCurrentIndex(PageIndexOf(kCounterPageTouch));
}

void TFormVenDet::PageChanged(int index)
{
    // The touch, keypad and keyboard pages share the enlarged grid, so moving among them changes
    // nothing.
    const int code = PageCode(index);
    setTouchLayout(code == kCounterPageTouch || code == kCounterPageKeypad || code == kCounterPageKeyboard);
}

void TFormVenDet::setTouchLayout(bool on)
{
    if (on == touchLayout)
        return;
    touchLayout = on;
    // The normal sizes are taken before the first enlargement; read later, the enlarged ones would
    // pass for normal and the grid would not shrink back.
    if (normalRowHeight <= 0) {
        normalRowHeight = JvSg->verticalHeader()->defaultSectionSize();
        normalFontSize = JvSg->font().pointSize();
    }
    QFont font = JvSg->font();
    font.setPointSize(on ? normalFontSize + kTouchFontIncrease : normalFontSize);
    JvSg->setFont(font);
    JvSg->verticalHeader()->setMinimumSectionSize(1);
    JvSg->verticalHeader()->setDefaultSectionSize(on ? kTouchRowHeight : normalRowHeight);
}

// --- Commands ---------------------------------------------------------------------------------------

void TFormVenDet::CancellaRigaClick()
{
    const int row = JvSg->currentRow();
    if (row < 1)
        return;
    // The article's notes may then be shown again if the same code is typed anew.
    alertedCode.clear();
    // The cells are blanked where they stand and the rows below do not move up. Column 0, the row
    // number, is kept.
    for (int column = 1; column < kCounterGridColumns; ++column)
        SetGridCellText(JvSg, row, column, QString());
    RefreshCounterForm();
}

void TFormVenDet::AzzeraTuttoClick()
{
    if (AskYesNo(QStringLiteral("Confermi la cancellazione di tutte le righe")))
        ClearCounterGrid();
}

void TFormVenDet::ClearCounterGrid()
{
    // The cursor is set after the grid has been resized, and the refresh needs it to be on a row.
    SizeCounterGrid(JvSg, 0);
    alertedCode.clear();
    JvSg->setCurrentCell(1, 1);
    RefreshCounterForm();
}

void TFormVenDet::MemorizzaDatiDefaultClick()
{
    // A text such as "3-North" is stored as the number 3.
    const auto categoryOf = [this](int i) { return LeadingDigits(categoryCombos[size_t(i)]->currentText().trimmed()).toInt(); };
    // Only the data of the present mode are stored; those of the other mode stay as they were
    // loaded.
    if (CounterSale.RetailMode) {
        options.RetailNumber = SpinEditNumero->value();
        options.CustomerName = ComboBox_Rif->currentText();
        options.Address = addressEdits[0]->text();
        options.Town = addressEdits[1]->text();
        options.Province = addressEdits[2]->text();
        options.PostalCode = addressEdits[3]->text();
        options.Zone = addressEdits[4]->text();
        options.NewCustomer = CheckBoxNuovoCliente->isChecked();
        for (int i = 0; i < 3; ++i)
            options.RetailCategories[size_t(i)] = categoryOf(i);
    } else {
        options.UnloadNumber = SpinEditNumero->value();
        options.UnloadReference = ComboBox_Rif->currentText();
        for (int i = 0; i < 3; ++i)
            options.UnloadCategories[size_t(i)] = categoryOf(i);
    }
    options.InsertTime = CheckBoxOrario->isChecked();
    StoreCounterSaleOptions(options);
}

void TFormVenDet::EsciClick()
{
    // A plain exit is not a suspension, and the flag must say so before the confirmation in reject
    // runs.
    suspend = false;
    reject();
}

void TFormVenDet::reject()
{
    // Qt brings the Escape key and the window's close button here too, so the confirmation covers
    // them. A refusal drops the suspension, so that a later exit does not inherit it.
    if (!ConfirmCounterExit()) {
        suspend = false;
        return;
    }
    QDialog::reject();
}

// --- Closing ------------------------------------------------------------------------------------------

void TFormVenDet::SaveCounterSettings()
{
    // Gives the grid back its normal font and row height before the form closes.
    setTouchLayout(false);
    CounterSaleOptions& o = options;
    // Only the choices of this form: the defaults of "Dati " are stored by "Memorizza dati default".
    o = [&] {
        // Starts from the stored options and not from the member, so an edit made on the data page
        // but not memorised is not saved by accident.
        CounterSaleOptions kept = LoadCounterSaleOptions();
        kept.Page = PageCode(PageControl1->currentIndex());
        kept.InsertTime = CheckBoxOrario->isChecked();
        kept.UpdateStockWhilePrinting = CheckBoxAggiornaStampa->isChecked();
        kept.PrintCustomerData = CheckBoxStDatiCliente->isChecked();
        kept.PartCodeSearch = CheckBoxParteCodice->isChecked();
        kept.PartDescriptionSearch = CheckBoxParteDescrizione->isChecked();
        kept.InsertMissingArticle = CheckBoxNuovoArticolo->isChecked();
        // The box is forced off in a goods unload, so saving it there would wipe the choice made
        // for retail sales.
        if (CounterSale.RetailMode)
            kept.JournalAccounts = CheckBoxPrimaNota->isChecked();
        kept.PrintOnModule = CheckBoxStModulo->isChecked();
        kept.OnlyInStock = CheckBoxQuantitaPositiva->isChecked();
        kept.PresetOnCode = CheckBoxRiporta->isChecked();
        kept.PresetArticle = CheckBoxArticolo->isChecked();
        kept.PresetBarcode = CheckBoxBarre->isChecked();
        kept.ReplaceUpdatesQuantity = CheckBoxSostituzione->isChecked();
        // The reverse of applyOptions: 0 for off, 2 for the price, 1 for the discount.
        kept.AmountRecalculation = !CheckBoxRicalcola->isChecked() ? 0 : RadioPrezzo->isChecked() ? 2 : 1;
        for (int i = 0; i < 3; ++i) {
            if (RadioModulo[size_t(i)]->isChecked())
                kept.PrintModule = i + 1;
            kept.ModuleFiles[size_t(i)] = EditModulo[size_t(i)]->text();
        }
        // When photos are off the box is unticked by the program, so the stored choice is kept
        // instead.
        if (CheckBoxFoto->isVisible() || (ArticlesArchive && ArticlesArchive->DAT.GestFotoOk))
            kept.ShowPhoto = CheckBoxFoto->isChecked();
        kept.ActiveWarehouse = GetActiveWarehouseCode();
        const QDate date = DateEditData->date();
        kept.Date = FormatDateText(date.day(), date.month(), date.year());
        // The payment line is put back before the frame hands over its settings, in the reverse
        // order of Prepare.
        RestoreFramePaymentLine();
        FrameDatPnco1->FineFrameDatPnco(kept.PostingDefault, kept.PostingSettings);
        // The presets belong to the goods unload, so a retail sale leaves the stored ones alone.
        if (!CounterSale.RetailMode) {
            kept.PresetPrice = CheckBoxPrezzoPari->isChecked();
            kept.PresetCost = CheckBoxCostoPari->isChecked();
            kept.PriceEqualsCost = CheckBoxPrezzoUgualeCosto->isChecked();
            kept.PresetPriceText = EditPrezzoPari->text();
            kept.PresetCostText = EditCostoPari->text();
        }
        return kept;
    }();
    StoreCounterSaleOptions(o);
    // The stations' parameter set is written back as read, and created with the defaults when
    // missing; a set that could not be read is left alone.
    const int mode = CounterSale.CounterMode;
    // Read before the load, so that a missing file can be told from one that failed to load.
    const bool missing = !QFile::exists(GetCounterParameterFilePath(mode));
    if (LoadCounterParameters(mode) || missing)
        SaveCounterParameters(mode);
}

// --- Events ---------------------------------------------------------------------------------------------

bool TFormVenDet::eventFilter(QObject* watched, QEvent* event)
{
    // Labels have no click signals of their own, so their mouse events are caught here.
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int n = 0; n < 5; ++n)
            if (watched == LabelPrezzi[size_t(n)]) {
                PriceLabelDblClick(n + 1);
                return true;
            }
    if (event->type() == QEvent::MouseButtonPress) {
        // The analysis labels need kAnalysisKinds to find their category, while for the customer
        // labels below the index is itself the kind.
        for (int i = 0; i < 4; ++i)
            if (watched == analysisLabels[size_t(i)]) {
                CategoryCaptionClick(kAnalysisKinds[size_t(i)]);
                return true;
            }
        for (int i = 0; i < 3; ++i)
            if (watched == categoryLabels[size_t(i)]) {
                CategoryCaptionClick(i);
                return true;
            }
    }
    if (watched == JvSg && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without a type-up-to column the Enter key is left to the grid's own handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && typeUpToColumn > 0) {
            JvSgKeyEnter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormVenDet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
    ApplyGridStyle(JvSg);
    // Measured again after the style has been applied, since it may change the font and the row
    // height.
    normalRowHeight = JvSg->verticalHeader()->defaultSectionSize();
    normalFontSize = JvSg->font().pointSize();
    if (touchLayout) {
        // setTouchLayout ignores an unchanged value, so the flag is lowered first to have the
        // enlargement applied over the newly measured sizes.
        touchLayout = false;
        setTouchLayout(true);
    }
    // The viewport now has its real width, so default widths are worked out again unless the user
    // has saved some.
    if (!QFile::exists(GetGridColumnWidthFileName(QString::fromLatin1(kFormName))))
        SetCounterColumnWidths(true);
    updateToolbarVisibility();
    active = true;
}

void TFormVenDet::hideEvent(QHideEvent* event)
{
    active = false;
    QDialog::hideEvent(event);
}

void TFormVenDet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizes before the window is shown are skipped, because showEvent does the same work.
    if (!isVisible())
        return;
    updateToolbarVisibility();
    // Without saved widths the columns follow the window's width; with them they stay as saved.
    if (!QFile::exists(GetGridColumnWidthFileName(QString::fromLatin1(kFormName))))
        SetCounterColumnWidths(true);
}

// --- Entry ------------------------------------------------------------------------------------------

void OpenCounterSaleForm(bool retail, bool fromDocument, int operatorNumber)
{
    // The state is shared, so a second counter window must not open over the first.
    if (CounterSale.Open)
        return;
    CounterSale.RetailMode = retail;
    CounterSale.FromDocument = fromDocument;
    // Limits the number to the operators there are; 0 means that none is chosen.
    CounterSale.Operator = std::clamp(operatorNumber, 0, kCounterOperatorCount);
    // The mode selects the parameter set: 1 for retail, 3 for the goods unload.
    CounterSale.CounterMode = retail ? 1 : 3;
    const int mode = CounterSale.CounterMode;
    // Checked before the document context is changed, so a refusal has nothing to put back.
    if (!CheckModuleAccess(7, true, true) || !EnsureArchivesLoaded(AArtCli7))
        return;
    // Read once per opening and used wherever costs are shown, masked or saved.
    CounterSale.CanSeeCosts = CanSeePurchaseCosts();
    const int savedKind = CurrentDocumentKind;
    CounterSale.Open = true;
    // Whatever way the opening ends (a refused operator, an IO error reaching the dispatcher), the
    // document context comes back.
    const auto restore = qScopeGuard([savedKind] {
        // Also empties the rows, so that nothing of the sale is left for the document restored
        // here.
        CurrentDocumentRows.clear();
        CurrentDocumentKind = savedKind;
        CounterSale.Open = false;
    });
    CurrentDocumentKind = 30;
    CurrentDocumentRows.clear();
    // Must come before the lines below, which take the operators and the price list from these
    // parameters.
    LoadCounterParameters(mode);
    const CounterParameters& p = CurrentCounterParameters;
    // An operator is settled here if several are in use, none was passed and the sale does not
    // come from a document. A retail sale also requires the operator to be the logged-in user; a
    // goods unload does not, and then asks for one.
    if (p.SeveralOperators && CounterSale.Operator == 0 && !fromDocument && (!retail || OperatorIsLoggedUser())) {
        if (OperatorIsLoggedUser())
            SelectedCounterOperator = GetCurrentUserIndex();
        else if (!ChooseCounterOperator(mode))
            return;
        CounterSale.Operator = std::clamp(SelectedCounterOperator, 0, kCounterOperatorCount);
    }
    // A list number below 1 in the parameters counts as list 1.
    CounterSale.PriceType = std::max(1, p.PriceListNumber);
    if (CounterSale.PriceType == 7)
        ShowWarning(QStringLiteral("Viene applicato il Costo Ultimo"));

    TFormVenDet form;
    // The active account is saved before Prepare runs and put back after the settings are stored.
    SaveActiveAccount(form.savedAccount);
    form.Prepare();
    // Restored after Prepare, which fills and hides the widgets, and saved again when the window
    // closes.
    KeptWindowPlacement placement;
    placement.Restore(&form);
    form.JvSg->setFocus();
    ShowFormModal(form);
    placement.Save(&form);
    // Runs however the window was closed, while the form still holds the choices to be read.
    form.SaveCounterSettings();
    RestoreActiveAccount(form.savedAccount);
}

}  // namespace zel
