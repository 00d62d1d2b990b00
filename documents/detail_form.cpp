/*
 * Builds the window in which the rows and totals of a document are edited: menus, toolbar, grid,
 * tab pages and bottom buttons, all created in code. The constructor creates every control first,
 * lets the Bind functions attach their routines, and then gives the commands still without one a
 * "not yet available" message. The closing buttons go through CloseDetailFormWithCode, which
 * checks the typed dates, takes in the open cell, stores the exit code in the shared
 * DetailFormState and ends in done. The form, its state and its kept placement are file-level
 * objects that are reset together.
 */
#include "documents/detail_form.h"

#include "accounting/journal_posting_frame.h"
#include "core/form_holder.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/typed_date_edit.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/detail_columns.h"
#include "documents/detail_editing.h"
#include "documents/detail_editing_commands.h"
#include "documents/detail_form_bindings.h"
#include "documents/detail_form_commands.h"
#include "documents/detail_form_filling.h"
#include "documents/detail_form_options.h"
#include "documents/detail_form_utilities.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_kinds.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Declared ahead of detailForm on purpose to be kept so: objects of one file are destroyed in
// reverse order, so the state outlives the form holder at program end.
DetailFormStateSet detailFormState;
FormHolder<TFormMfat3> detailForm;
KeptWindowPlacement detailPlacement;

// The form goes first, then the state and the placement return to their defaults. The state is
// assigned over and not replaced by another object, so the DetailFormState reference below stays
// valid after a reset.
const StateResetRegistration resetDetailForm([] {
    detailForm.Reset();
    detailFormState = DetailFormStateSet();
    detailPlacement = KeptWindowPlacement{};
});

// A command that a routine takes is marked wired; the others answer that they are not available yet.
constexpr char kWiredProperty[] = "detailCommandWired";
// This mark and the wired one are read together by unwired. They are dynamic Qt properties, so a
// missing one reads as false and a control that was never marked counts as neither awaiting nor
// wired.
constexpr char kAwaitingProperty[] = "detailCommandAwaiting";

// A command built here whose routine, if it has one, comes with the editor's bindings.
template <typename T>
T* awaiting(T* command)
{
    // Returns the same pointer, so that a control can be created, marked and stored in one
    // expression, as addItem and addTool do.
    command->setProperty(kAwaitingProperty, true);
    return command;
}

// Records that a command has its routine, which keeps wireUnavailableCommands from adding the
// placeholder message to it. The check below exists only in builds where Q_ASSERT is active;
// elsewhere a second wiring goes through and both handlers run.
void markWired(QObject* command)
{
    // A second routine on one command would run both: each command is wired in one place.
    Q_ASSERT(!command->property(kWiredProperty).toBool());
    command->setProperty(kWiredProperty, true);
}

// True for a command that was marked as awaiting and that nobody wired since. SalvacomeNuovoDoc1
// starts that way because it comes from addItem. StoricoDettaglio1 is connected directly in
// buildMenus and carries no mark, so this gives false for it and it gets no placeholder message.
bool unwired(const QObject* command)
{
    return command->property(kAwaitingProperty).toBool() && !command->property(kWiredProperty).toBool();
}

// For menu entries whose routine is attached later. An entry connected right where it is built
// uses menu->addAction instead, or it would show the placeholder message besides doing its own
// work.
QAction* addItem(QMenu* menu, const QString& caption)
{
    return awaiting(menu->addAction(caption));
}

// The button is created without a parent and the toolbar takes it over in addWidget. That puts it
// under the form, where findChildren in wireUnavailableCommands can reach it.
QToolButton* addTool(QToolBar* bar, const QString& caption)
{
    auto* button = awaiting(new QToolButton);
    button->setText(caption);
    bar->addWidget(button);
    return button;
}

// Unlike addItem and addTool this sets no awaiting mark: the caller either connects the button or
// marks it, as build does for the bottom row.
QPushButton* addButton(QLayout* layout, const QString& caption)
{
    auto* button = new QPushButton(caption);
    layout->addWidget(button);
    return button;
}

// A label for an amount. The minimum width holds the column open while the label is still empty,
// and the right alignment lines the figures up under each other.
QLabel* valueLabel()
{
    auto* label = new QLabel;
    label->setMinimumWidth(80);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

// The public name of the state above. It is a reference, so what other files write through it is
// the very object that resetDetailForm clears.
DetailFormStateSet& DetailFormState = detailFormState;

// Attaches the routine of a menu command and marks it as wired. The action is also the context of
// the connection, so the handler goes away with it. An empty key leaves the action's present
// shortcut alone instead of clearing it.
void WireDetailCommand(QAction* action, std::function<void()> handler, const QKeySequence& key)
{
    markWired(action);
    QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)] { handler(); });
    if (!key.isEmpty())
        action->setShortcut(key);
}

// The same for buttons and check boxes. It listens to clicked, which Qt sends for a user's click
// but not for setChecked, so filling the form from stored data does not run the handler.
void WireDetailCommand(QAbstractButton* button, std::function<void()> handler)
{
    markWired(button);
    QObject::connect(button, &QAbstractButton::clicked, button, [handler = std::move(handler)] { handler(); });
}

// Marks a command without connecting anything. It serves a command whose connection is made in
// some other way, for instance on another signal, and which must not get the placeholder message
// on top.
void ClaimDetailCommand(QObject* command)
{
    markWired(command);
}

// Has to run after all the Bind functions: a command wired later would already hold the
// placeholder connection and would show the message as well as do its work. findChildren searches
// the whole tree, so commands in menus and on the tab pages are covered. Buttons that Qt creates
// for itself carry no awaiting mark and are passed over.
void TFormMfat3::wireUnavailableCommands()
{
    for (QAction* a : findChildren<QAction*>())
        if (unwired(a))
            connect(a, &QAction::triggered, a, [] { ShowNotYetAvailable(); });
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (unwired(b))
            connect(b, &QAbstractButton::clicked, b, [] { ShowNotYetAvailable(); });
}

TFormMfat3& DetailFormInstance()
{
    return detailForm.Get();
}

TFormMfat3* ExistingDetailForm()
{
    return detailForm.Existing();
}

// The order matters. build creates the controls that the Bind functions are given through the
// form, and wireUnavailableCommands can judge what is left over once they have all run. The grid's
// normal row height and font size are read last, so they include any change made on the way.
// pointSize gives -1 for a font set in pixels, so the grid's font has to be set in points for the
// kept size to be usable.
TFormMfat3::TFormMfat3()
{
    setObjectName(QStringLiteral("FormMfat3"));
    setWindowTitle(QStringLiteral("Dati dettaglio documento"));
    build();
    BindDetailFormCommands(*this);
    BindDetailEditingCommands(*this);
    BindDetailFormFilling(*this);
    BindDetailFormUtilities(*this);
    BindDetailFormEvents(*this);
    wireUnavailableCommands();
    DetailFormState.NormalRowHeight = JvSg->verticalHeader()->defaultSectionSize();
    DetailFormState.NormalFontSize = JvSg->font().pointSize();
}

// Creates the window from top to bottom. buildMenus comes first because the layout needs
// MainMenu1, and PageControl1 must exist before buildPages adds tabs to it. Widgets made here
// without a parent get one when they are added to a layout of the form.
void TFormMfat3::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(3);
    buildMenus();
    layout->setMenuBar(MainMenu1);

    ToolBar1 = new QToolBar;
    ToolButton_Dettaglio = addTool(ToolBar1, QStringLiteral("Dettaglio"));
    ToolButton_Anag = addTool(ToolBar1, QStringLiteral("Anag"));
    ToolButton_Costi = addTool(ToolBar1, QStringLiteral("Costi"));
    ToolButton_Analisi = addTool(ToolBar1, QStringLiteral("Analisi"));
    ToolButton_Rapida = addTool(ToolBar1, QStringLiteral("Rapida"));
    ToolButton_Altro = addTool(ToolBar1, QStringLiteral("Altro"));
    ToolButton_Import = addTool(ToolBar1, QStringLiteral("Importa"));
    ToolButton_Sblocca = addTool(ToolBar1, QStringLiteral("Sblocca"));
    ToolButton_Dettaglio->setToolTip(QStringLiteral("Passa a Vendita al Dettaglio"));
    ToolButton_Sblocca->setToolTip(QStringLiteral("Sblocca il documento"));
    layout->addWidget(ToolBar1);

    Label_NotaCredito = new QLabel;
    Label_NotaCredito->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    Label_NotaCredito->hide();
    layout->addWidget(Label_NotaCredito);

    JvSg = new QTableWidget(2, kDetailGridColumns);
    JvSg->horizontalHeader()->hide();
    JvSg->verticalHeader()->hide();
    JvSg->setMinimumHeight(200);
    // With this policy Qt sends customContextMenuRequested on a right click instead of handling
    // the event itself; without it the connection below would stay silent.
    JvSg->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget such as a table the position is given relative to the viewport, so it
    // is the viewport and not the table that converts it to screen coordinates.
    connect(JvSg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(JvSg->viewport()->mapToGlobal(at)); });
    JvSg->setItemDelegate(CreateDetailGridDelegate(JvSg));
    // Passes a function and not a number, so the position of column 1 can be asked for when it is
    // needed instead of being fixed while the form is being built.
    SendRowNumberKeysToCodeCell(JvSg, [] { return DetailColumnPosition(1); });
    // The grid and the pages share the spare height three to two, as far as their minimum sizes
    // allow: 500 pixels would be split into 300 for the grid and 200 for PageControl1.
    layout->addWidget(JvSg, 3);

    PageControl1 = new QTabWidget;
    buildPages();
    layout->addWidget(PageControl1, 2);

    Panel_Bottoni = new GradientWidget;
    auto* bottom = new QHBoxLayout(Panel_Bottoni);
    bottom->setContentsMargins(6, 4, 6, 4);
    BitBtn1 = addButton(bottom, QStringLiteral("Annulla"));
    BitBtn3 = addButton(bottom, QStringLiteral("Salva"));
    BitBtn4 = addButton(bottom, QStringLiteral("Stampa"));
    BitBtn5 = addButton(bottom, QStringLiteral("Dati Testata"));
    JvXPButton_Contab = addButton(bottom, QStringLiteral("Contabilizza doc. (M/E/P/S)"));
    JvXPButton6 = addButton(bottom, QStringLiteral("Matricole"));
    Button_SoloMag = addButton(bottom, QStringLiteral("Magazzino"));
    Button_CpIniz = addButton(bottom, QStringLiteral("Carica"));
    Button_FtPa = addButton(bottom, QStringLiteral("Fat.Elettronica"));
    bottom->addStretch(1);
    layout->addWidget(Panel_Bottoni);

    // Buttons with a direct connection here carry no awaiting mark and must not be passed to
    // WireDetailCommand as well, or one click would run two routines.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(Button_FtPa, &QPushButton::clicked, this, [this] { Button_FtPaClick(); });
    connect(JvXPButton6, &QPushButton::clicked, this, [] { RunSerialNumbersProgram(1); });
    // These are left for the Bind functions to wire. If none of them does, wireUnavailableCommands
    // makes the button show its message.
    for (QPushButton* b : {JvXPButton_Contab, Button_SoloMag, Button_CpIniz})
        awaiting(b);
    // Connected after buildPages because adding the first tab makes it current and sends
    // currentChanged. Heard that early, the signal would run PageControl1Change in the middle of
    // construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    setMinimumSize(760, 560);
    resize(1000, 720);
}

// Two ways of adding entries are mixed here. addItem marks an entry whose routine is attached
// later, while plain addAction is used for those connected in this method. When such an entry is
// moved from one way to the other, its connection has to move too.
void TFormMfat3::buildMenus()
{
    MainMenu1 = new QMenuBar(this);
    Documento1 = MainMenu1->addMenu(QStringLiteral("&Documento"));
    SalvacomeNuovoDoc1 = addItem(Documento1, QStringLiteral("Salva come Nuovo Doc."));
    SalvasualtroBollettario1 = addItem(Documento1, QStringLiteral("Salva su altro Bollettario"));
    Esporta1 = addItem(Documento1, QStringLiteral("Salva su altro tipo ..."));
    Documento1->addSeparator();
    ContabilizzaDocumento1 = addItem(Documento1, QStringLiteral("Contabilizza Documento"));
    SbloccaDocumento1 = addItem(Documento1, QStringLiteral("Sblocca il documento"));
    PassaVenditaDettaglio1 = addItem(Documento1, QStringLiteral("Passa a Vendita al Dettaglio"));
    StoricoDettaglio1 = Documento1->addAction(QStringLiteral("Storico del Dettaglio Documento"));
    LogDocumenti1 = Documento1->addAction(QStringLiteral("Log Documenti"));
    connect(StoricoDettaglio1, &QAction::triggered, this, [] { LogOrShowDocumentHistory(false); });
    connect(LogDocumenti1, &QAction::triggered, this, [] { LogOrShowDocumentHistory(true); });

    Modifica1 = MainMenu1->addMenu(QStringLiteral("&Modifica"));
    IncollaDa1 = addItem(Modifica1, QStringLiteral("Incolla da"));
    Incolladaappunti1 = Modifica1->addAction(QStringLiteral("Incolla da appunti - Sostituendo"));
    Incollaedaggiungidaappunti1 = Modifica1->addAction(QStringLiteral("Incolla da appunti - Aggiungendo"));
    ImportaDati1 = addItem(Modifica1, QStringLiteral("Importa Dati"));
    DatiAggiuntivi1 = addItem(Modifica1, QStringLiteral("&Dati Aggiuntivi"));
    DatiPrimaNota1 = addItem(Modifica1, QStringLiteral("Dati ... Prima Nota Contabile"));
    CalcolaQtaTotale1 = addItem(Modifica1, QStringLiteral("Calcola Quantità Totale"));
    SceltaListino1 = addItem(Modifica1, QStringLiteral("Scelta Listino"));
    DescrLunga1 = addItem(Modifica1, QStringLiteral("Digita descrizione lunga"));
    AssegnaTotale1 = addItem(Modifica1, QStringLiteral("Assegna il totale uguale a ..."));
    AzzeraTutto1 = addItem(Modifica1, QStringLiteral("Azzera tutto"));
    CancellaRiga1 = addItem(Modifica1, QStringLiteral("Cancella riga"));

    Articoli1 = MainMenu1->addMenu(QStringLiteral("Articoli"));
    Ricerca1 = addItem(Articoli1, QStringLiteral("&Ricerca"));
    RicercaRapida1 = addItem(Articoli1, QStringLiteral("Ricerca Rapida"));
    CreaInserisci1 = addItem(Articoli1, QStringLiteral("&Crea e inserisci"));
    NuovoLotto1 = addItem(Articoli1, QStringLiteral("Nuovo + Lotto di Produzione"));
    ListaArticoliPers1 = addItem(Articoli1, QStringLiteral("Lista Articoli Personalizzabile"));
    ElencoArticoliPred1 = addItem(Articoli1, QStringLiteral("Elenco Articoli Predefiniti"));
    CaricaArticoli1 = addItem(Articoli1, QStringLiteral("Carica Articoli"));
    AnagraficaArticolo1 = addItem(Articoli1, QStringLiteral("Anagrafica Articolo"));
    VisualizzaArticolo1 = addItem(Articoli1, QStringLiteral("Visualizza Articolo"));
    FotoArticolo1 = addItem(Articoli1, QStringLiteral("Foto Articolo"));
    ArticoloDuplicato1 = addItem(Articoli1, QStringLiteral("Articolo Duplicato"));
    RaggruppaArticoli1 = addItem(Articoli1, QStringLiteral("Raggruppa Articoli"));
    RicercaSottoscorta1 = addItem(Articoli1, QStringLiteral("Ricerca Articoli Sottoscorta"));
    AggiornaCostoUltimo1 = addItem(Articoli1, QStringLiteral("Aggiorna Costo Ultimo in Anagrafica"));
    // A second action with the same caption as DescrLunga1, not the same object. Wiring one of
    // them does nothing for the other, and the same holds for CancellaRiga1 and CancellaRiga2.
    DescrLunga2 = addItem(Articoli1, QStringLiteral("Digita descrizione lunga"));
    CancellaRiga2 = addItem(Articoli1, QStringLiteral("Cancella riga"));
    Articoli1->addSeparator();
    // The loop variable is a reference to the pointer, so each new action is stored in
    // CategoryItems itself. With a plain copy the array would keep its old values. The entries
    // start with an empty caption.
    for (QAction*& item : CategoryItems)
        item = addItem(Articoli1, QString());
    Articoli1->addSeparator();
    AnalisiCosti1 = addItem(Articoli1, QStringLiteral("Analisi dei Costi"));
    AnalisiPNotaMag1 = addItem(Articoli1, QStringLiteral("&Analisi P. Nota Magazzino"));

    Aggiorna1 = MainMenu1->addMenu(QStringLiteral("Aggiorna ..."));
    DatiDettaglio1 = addItem(Aggiorna1, QStringLiteral("Dati del dettaglio"));
    PrezziQuantita1 = addItem(Aggiorna1, QStringLiteral("Prezzi x Quantità"));
    AggiornaColonnaCosto1 = addItem(Aggiorna1, QStringLiteral("Colonna Costo"));
    AggiornaListinoPersonale1 = addItem(Aggiorna1, QStringLiteral("Aggiorna Listino Personale"));

    Altro1 = MainMenu1->addMenu(QStringLiteral("Altro"));
    AnagraficaParte1 = addItem(Altro1, QStringLiteral("Anagrafica Cliente"));
    ListinoPersonaleParte1 = addItem(Altro1, QStringLiteral("Listino Personale Cliente"));
    // Both names point to one action. Wiring it through either name is enough, and wiring it
    // through both would trip the check in markWired.
    ListinoPersonaleCliente1 = ListinoPersonaleParte1;
    TabellaPrezziQuantita1 = addItem(Altro1, QStringLiteral("Tabella Prezzi x Quantità"));
    ApriAltroArchivio1 = addItem(Altro1, QStringLiteral("Apri altro Archivio"));
    RicercaAltroArchivio1 = addItem(Altro1, QStringLiteral("Ricerca su altro Archivio"));
    ProduzioneManuale1 = addItem(Altro1, QStringLiteral("Produzione Manuale"));
    ProduzioneAutomatica1 = addItem(Altro1, QStringLiteral("Produzione Automatica"));

    MultiMagazzino1 = MainMenu1->addMenu(QStringLiteral("Multi-Magazzino"));
    SceltaMagazzini1 = addItem(MultiMagazzino1, QStringLiteral("Scelta Magazzini"));

    Matricole1 = MainMenu1->addMenu(QStringLiteral("Matricole"));
    CaricaScarica1 = Matricole1->addAction(QStringLiteral("Carica/Scarica"));
    RicercaMatricole1 = Matricole1->addAction(QStringLiteral("Ricerca"));
    ApriProgramma1 = Matricole1->addAction(QStringLiteral("Apri Programma"));
    // The grid's pop-up menu.
    PopupMenu1 = new QMenu(this);
    Incolladaappunti2 = PopupMenu1->addAction(QStringLiteral("Incolla da appunti - Sostituendo"));
    Incollaedaggiungidaappunti2 = PopupMenu1->addAction(QStringLiteral("Incolla da appunti - Aggiungendo"));
    // The main menu and the pop-up menu each have their own action for the same paste, so both are
    // connected to the one handler and behave alike.
    for (QAction* a : {Incolladaappunti1, Incolladaappunti2})
        connect(a, &QAction::triggered, this, [this] { Incolladaappunti1Click(); });
    for (QAction* a : {Incollaedaggiungidaappunti1, Incollaedaggiungidaappunti2})
        connect(a, &QAction::triggered, this, [this] { Incollaedaggiungidaappunti1Click(); });

    connect(CaricaScarica1, &QAction::triggered, this, [] { RunSerialNumbersProgram(1); });
    connect(RicercaMatricole1, &QAction::triggered, this, [] { RunSerialNumbersProgram(3); });
    connect(ApriProgramma1, &QAction::triggered, this, [] { RunSerialNumbersProgram(4); });
}

// The captions are matched to the pages by position, so their order has to agree with the kPage
// constants, and there must be one for each entry of TabSheets. All the tabs are created before
// any page is filled, because the build methods look up their page in TabSheets by its constant.
void TFormMfat3::buildPages()
{
    const QStringList captions = {QStringLiteral("Totali"),     QStringLiteral("Info"),
                                  QStringLiteral("Vari"),       QStringLiteral("Riepilogo"),
                                  QStringLiteral("Prima Nota"), QStringLiteral("Scadenze"),
                                  QStringLiteral("Parametri"),  QStringLiteral("Touch-screen"),
                                  QStringLiteral("Tastiera")};
    for (int i = 0; i < int(TabSheets.size()); ++i) {
        TabSheets[i] = new QWidget;
        PageControl1->addTab(TabSheets[i], captions[i]);
    }

    buildTotalsPage();
    buildInfoPage();
    buildVariousPage();
    buildSummaryPage();
    buildJournalPage();
    buildInstalmentsPage();
    buildOptionsPage();
    buildKeypad(TabSheets[kPageTouch]);
    buildKeyboard(TabSheets[kPageTastiera]);
}

void TFormMfat3::buildTotalsPage()
{
    auto* page = new QHBoxLayout(TabSheets[kPageTotali]);
    auto* values = new QGridLayout;
    // Puts a caption in column c and its value in column c + 1, and stores both in the members
    // passed by reference. Pairs therefore start at even columns: row(1, 4, ...) for the VAT
    // places the caption in column 4 and the amount in column 5.
    auto row = [&](int r, int c, QLabel*& caption, QLabel*& value, const QString& text) {
        caption = new QLabel(text);
        value = valueLabel();
        values->addWidget(caption, r, c);
        values->addWidget(value, r, c + 1);
    };
    row(0, 0, Label_Giac, Label_GiacV, QStringLiteral("Giacenza"));
    row(1, 0, Label_Restano, Label_RestanoV, QStringLiteral("Restano"));
    row(2, 0, Label_ScMin, Label_ScMinV, QStringLiteral("Scorta Minima"));
    row(0, 2, Label_Prezzo, Label_PrezzoV, QStringLiteral("Prezzo di vendita"));
    row(1, 2, Label_PrzSc, Label_PrzScV, QStringLiteral("Prezzo scontato"));
    row(0, 4, Label_Imp, Label_ImpV, QStringLiteral("Imponibile"));
    row(1, 4, Label_Iva, Label_IvaV, QStringLiteral("IVA"));
    row(2, 4, Label_Tot, Label_TotV, QStringLiteral("Totale"));
    Label_Mag = new QLabel(QStringLiteral("Mag."));
    values->addWidget(Label_Mag, 3, 0);
    for (int i = 0; i < 3; ++i) {
        WarehouseLabels[i] = new QLabel;
        values->addWidget(WarehouseLabels[i], 3, 1 + i);
    }
    row(0, 6, Label_Esente, Label_EsenteV, QStringLiteral("Esente"));
    row(1, 6, Label_Sconto, Label_ScontoV, QStringLiteral("Sconto"));
    Label_RitAcc = new QLabel;
    // Spans columns 6 and 7, the width of one caption and value pair. The full-width lines further
    // down span 8 columns, which is all four pairs.
    values->addWidget(Label_RitAcc, 2, 6, 1, 2);
    Label_PesoQta = new QLabel;
    values->addWidget(Label_PesoQta, 3, 4, 1, 4);
    Label_Info1 = new QLabel;
    Label_Info2 = new QLabel;
    values->addWidget(Label_Info1, 4, 0, 1, 8);
    values->addWidget(Label_Info2, 5, 0, 1, 8);
    auto* options = new QHBoxLayout;
    CheckBox_Nasc = new QCheckBox(QStringLiteral("Nascondi dati"));
    CheckBox_Foto = new QCheckBox(QStringLiteral("Foto"));
    CheckBox_Colori = new QCheckBox(QStringLiteral("Colori"));
    CheckBox_Sottosc = new QCheckBox(QStringLiteral("Sottoscorta"));
    CheckBox_Iva = new QCheckBox(QStringLiteral("IVA"));
    for (QCheckBox* b : {CheckBox_Nasc, CheckBox_Foto, CheckBox_Colori, CheckBox_Sottosc, CheckBox_Iva})
        options->addWidget(b);
    options->addStretch(1);
    values->addLayout(options, 6, 0, 1, 8);
    Label_Equaz = new QLabel;
    Label_Fido = new QLabel;
    values->addWidget(Label_Equaz, 7, 0, 1, 8);
    values->addWidget(Label_Fido, 8, 0, 1, 8);
    // Row 9 is the first one below the last used row, so it takes the spare height and the rows
    // above stay together at the top. The other pages do the same with their own next free row.
    values->setRowStretch(9, 1);
    page->addLayout(values, 1);

    GroupBox_Analisi = new QGroupBox(QStringLiteral(" Per l'analisi dei dati "));
    auto* analysis = new QGridLayout(GroupBox_Analisi);
    for (int i = 0; i < 4; ++i) {
        CategoryLabels[i] = new QLabel;
        CategoryCombos[i] = new QComboBox;
        analysis->addWidget(CategoryLabels[i], i, 0);
        analysis->addWidget(CategoryCombos[i], i, 1);
    }
    Button_Azzera = new QPushButton(QStringLiteral("Azzera"));
    analysis->addWidget(Button_Azzera, 4, 1);
    page->addWidget(GroupBox_Analisi);
    PhotoFrame = new QLabel;
    PhotoFrame->setFrameShape(QFrame::Box);
    page->addWidget(PhotoFrame);

    // Connected here and thus left out of the list below. Since clicked does not follow
    // setChecked, code that sets this box has to apply the photo option itself.
    connect(CheckBox_Foto, &QCheckBox::clicked, this, [] { ApplyPhotoOption(true); });
    // The element type is written out because the list mixes check boxes with a push button, and
    // the compiler cannot deduce a common pointer type from that.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CheckBox_Nasc, CheckBox_Colori, CheckBox_Sottosc,
                                                                       CheckBox_Iva, Button_Azzera})
        awaiting(b);
}

void TFormMfat3::buildInfoPage()
{
    auto* page = new QGridLayout(TabSheets[kPageInfo]);
    Label_Listini = new QLabel;
    Label_Costi = new QLabel;
    Label_Fornitori = new QLabel;
    Label_InfoNota = new QLabel;
    Button_Listino = new QPushButton(QStringLiteral("Listino applicato"));
    page->addWidget(Label_Listini, 0, 0);
    page->addWidget(Label_Costi, 1, 0);
    page->addWidget(Label_Fornitori, 2, 0);
    page->addWidget(Label_InfoNota, 3, 0);
    page->addWidget(Button_Listino, 0, 1);
    page->setRowStretch(4, 1);
    awaiting(Button_Listino);
}

// Vari. Its boxes side by side are wider than a narrow form: they go on to a further line, and
// scroll down when the page is low, instead of squeezing onto each other.
void TFormMfat3::buildVariousPage()
{
    auto* holder = new QVBoxLayout(TabSheets[kPageVari]);
    holder->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content take the width of the scroll area, so that the flowing row has a real width
    // to break at. Otherwise the content would keep its own preferred size whatever the width of
    // the form.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    scroll->setWidget(content);
    holder->addWidget(scroll);
    // This row belongs to no widget yet. The boxes are collected in it and reach the page through
    // FlowRowOf at the end of the method.
    auto* page = new QHBoxLayout;
    GroupBox_Totali = new QGroupBox(QStringLiteral(" Totali "));
    auto* totals = new QGridLayout(GroupBox_Totali);
    Edit5_imp = new QLineEdit;
    Edit6_iva = new QLineEdit;
    Edit7_tot = new QLineEdit;
    totals->addWidget(new QLabel(QStringLiteral("Imp.")), 0, 0);
    totals->addWidget(Edit5_imp, 0, 1);
    totals->addWidget(new QLabel(QStringLiteral("IVA")), 1, 0);
    totals->addWidget(Edit6_iva, 1, 1);
    totals->addWidget(new QLabel(QStringLiteral("Tot.")), 2, 0);
    totals->addWidget(Edit7_tot, 2, 1);
    CheckBox_BlcTot = new QCheckBox(QStringLiteral("Blocca i Totali"));
    CheckBox_Cent = new QCheckBox(QStringLiteral("+0.01 su IVA"));
    totals->addWidget(CheckBox_BlcTot, 3, 0, 1, 2);
    totals->addWidget(CheckBox_Cent, 4, 0, 1, 2);
    page->addWidget(GroupBox_Totali);
    awaiting(CheckBox_BlcTot);
    awaiting(CheckBox_Cent);

    auto* roundings = new QGroupBox(QStringLiteral(" Arrotondamento sui diversi imponibili "));
    auto* roundingLayout = new QGridLayout(roundings);
    JvSg_Arrot = new QTableWidget(3, 5);
    JvSg_Arrot->horizontalHeader()->hide();
    JvSg_Arrot->verticalHeader()->hide();
    JvSg_Arrot->setMaximumHeight(84);
    JvSg_Arrot->setColumnWidth(0, 72);
    for (int c = 1; c < 5; ++c)
        JvSg_Arrot->setColumnWidth(c, 64);
    roundingLayout->addWidget(JvSg_Arrot, 0, 0, 1, 2);
    Label_ArrtoTot = new QLabel(QStringLiteral("sul totale documento"));
    Edit_ArrtoTot = new QLineEdit;
    Edit_ArrtoTot->setMaximumWidth(90);
    roundingLayout->addWidget(Label_ArrtoTot, 1, 0);
    roundingLayout->addWidget(Edit_ArrtoTot, 1, 1);
    Label_Converti = new QLabel(QStringLiteral("Converti"));
    SpeedButton1 = new QToolButton;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Lire"));
    SpeedButton1->setToolTip(QStringLiteral("Converte gli importi in Lire"));
    SpeedButton2 = new QToolButton;
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("Euro"));
    SpeedButton2->setToolTip(QStringLiteral("Converte gli importi in Euro"));
    auto* conversion = new QHBoxLayout;
    conversion->addWidget(SpeedButton1);
    conversion->addWidget(SpeedButton2);
    conversion->addStretch(1);
    roundingLayout->addWidget(Label_Converti, 2, 0);
    roundingLayout->addLayout(conversion, 2, 1);
    for (QWidget* w : {static_cast<QWidget*>(Label_Converti), static_cast<QWidget*>(SpeedButton1),
                       static_cast<QWidget*>(SpeedButton2)})
        w->hide();
    page->addWidget(roundings);
    // editingFinished comes on Enter or when the field is left, so the roundings are applied once
    // to the finished amount and not after each keystroke.
    connect(Edit_ArrtoTot, &QLineEdit::editingFinished, this, [] { ApplyVatRoundings(); });
    // cellChanged is also sent for cells written by code. The test lets through just the third
    // row, and just while its page is on screen, so filling the grid behind another tab starts no
    // calculation. Code called from here that wrote to that row of the visible grid without
    // blocking signals would bring the call round again.
    connect(JvSg_Arrot, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (row == 2 && JvSg_Arrot->isVisible())
            ApplyVatRoundings();
    });

    GroupBox_Altri = new QGroupBox(QStringLiteral(" Altri ... "));
    auto* other = new QGridLayout(GroupBox_Altri);
    Label_Contab = new QLabel(QStringLiteral("Durante la contabilizzazione aggiornare:"));
    CheckBox_Mag = new QCheckBox(QStringLiteral("Magazzino"));
    CheckBox_EstC = new QCheckBox(QStringLiteral("Estratto Conto"));
    CheckBox_Pnota = new QCheckBox(QStringLiteral("Prima nota contabile"));
    CheckBox_Scad = new QCheckBox(QStringLiteral("Scadenze"));
    CheckBox_ConfContab = new QCheckBox(QStringLiteral("Chiedi conferma prima della contabilizzazione"));
    other->addWidget(Label_Contab, 0, 0, 1, 4);
    other->addWidget(CheckBox_Mag, 1, 0);
    other->addWidget(CheckBox_EstC, 1, 1);
    other->addWidget(CheckBox_Pnota, 1, 2);
    other->addWidget(CheckBox_Scad, 1, 3);
    other->addWidget(CheckBox_ConfContab, 2, 0, 1, 4);
    Label_Pagato = new QLabel;
    Label_Il = new QLabel(QStringLiteral(" il "));
    // A plain QDateEdit, so this payment date is not among the fields that DetailDatesTyped checks
    // before the form closes.
    DateTimePicker_Pag = new QDateEdit;
    DateTimePicker_Pag->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    other->addWidget(Label_Pagato, 3, 0, 1, 2);
    other->addWidget(Label_Il, 3, 2);
    other->addWidget(DateTimePicker_Pag, 3, 3);
    SpinEdit_Pos = new QSpinBox;
    // The default value 0 lies below this range, so the box moves to 1 at once. The connection to
    // UpdateLinkedFileButtons is made further down and does not hear that change.
    SpinEdit_Pos->setRange(1, 100);
    Button_Collega = new QPushButton(QStringLiteral("Collega"));
    Button_Scollega = new QPushButton(QStringLiteral("Scollega"));
    Button_VisFile = new QPushButton(QStringLiteral("Visualizza"));
    Button_DocPdf = new QPushButton(QStringLiteral("Doc.PDF"));
    Label_FileColl = new QLabel(QStringLiteral("File Collegato al Documento"));
    Label_PdfPrec = new QLabel(QStringLiteral("Pdf Creato in Precedenza"));
    Label_DocColl = new QLabel;
    other->addWidget(SpinEdit_Pos, 4, 0);
    other->addWidget(Button_Collega, 4, 1);
    other->addWidget(Button_Scollega, 4, 2);
    other->addWidget(Button_VisFile, 4, 3);
    other->addWidget(Label_FileColl, 5, 0, 1, 2);
    other->addWidget(Button_DocPdf, 5, 3);
    other->addWidget(Label_PdfPrec, 5, 2);
    other->addWidget(Label_DocColl, 6, 0, 1, 4);
    other->setRowStretch(7, 1);
    page->addWidget(GroupBox_Altri, 1);
    awaiting(CheckBox_ConfContab);
    connect(SpinEdit_Pos, &QSpinBox::valueChanged, this, [] { UpdateLinkedFileButtons(); });
    connect(Button_Collega, &QPushButton::clicked, this, [] { AttachLinkedFile(); });
    connect(Button_Scollega, &QPushButton::clicked, this, [] { DeleteLinkedFile(); });
    // The path is built at the moment of the click, from the position then chosen in SpinEdit_Pos,
    // so changing the position needs no new connection.
    connect(Button_VisFile, &QPushButton::clicked, this,
            [this] { OpenFileWithShell(BuildLinkedFilePath(SpinEdit_Pos->value())); });
    connect(Button_DocPdf, &QPushButton::clicked, this, [] { OpenFileWithShell(BuildDocumentPdfPath()); });

    GroupBox_Date = new QGroupBox(QStringLiteral(" Date "));
    auto* dates = new QGridLayout(GroupBox_Date);
    Label_Data1 = new QLabel(QStringLiteral("Data di Registrazione"));
    Label_DataComp = new QLabel(QStringLiteral("Data di Competenza"));
    // The dates stored with the document keep what is typed: a day the calendar lacks is refused.
    DateTimePicker1 = new TypedDateEdit;
    DateTimePicker2 = new TypedDateEdit;
    Button_Data1 = new QPushButton(QStringLiteral("="));
    Button_Data2 = new QPushButton(QStringLiteral("="));
    Button_Data1->setToolTip(QStringLiteral("Rendi uguale alla data del documento"));
    Button_Data2->setToolTip(QStringLiteral("Rendi uguale alla data del documento"));
    dates->addWidget(Label_Data1, 0, 0, 1, 2);
    dates->addWidget(DateTimePicker1, 1, 0);
    dates->addWidget(Button_Data1, 1, 1);
    dates->addWidget(Label_DataComp, 2, 0, 1, 2);
    dates->addWidget(DateTimePicker2, 3, 0);
    dates->addWidget(Button_Data2, 3, 1);
    dates->setRowStretch(4, 1);
    page->addWidget(GroupBox_Date);
    // From here the boxes are laid out by the layout that FlowRowOf returns for the row. A further
    // box for this page has to be added to the row above this line.
    content->setLayout(FlowRowOf(page, 4));
    for (QPushButton* b : {Button_Data1, Button_Data2}) {
        NarrowButton(b);
        awaiting(b);
    }
}

// Captions and values share an index, so code that fills SummaryValues depends on the order of the
// list below: inserting a caption in the middle shifts every amount after it. The array is sized
// by kSummaryItemCount, so one text too many fails to compile, while one too few leaves a null
// pointer at the end.
void TFormMfat3::buildSummaryPage()
{
    auto* page = new QGridLayout(TabSheets[kPageRiepilogo]);
    const char* const captions[kSummaryItemCount] = {
        "Imponibile", "Contributi", "Sommano", "IVA", "Esente", "Totale doc.", "Ritenuta d’acconto",
        "Da Pagare", "Trasporto", "Spese Varie", "Bolli", "Lordo", "Sconto", "Netto", "Merce"};
    // Three blocks of five amounts side by side, the VAT rows in a fourth.
    for (int i = 0; i < kSummaryItemCount; ++i) {
        // Read as UTF-8 because the apostrophe in "Ritenuta d’acconto" is not a Latin-1 character.
        SummaryCaptions[i] = new QLabel(QString::fromUtf8(captions[i]));
        SummaryValues[i] = valueLabel();
        // The remainder of i by 5 gives the row and the quotient gives the block, each block being
        // two columns wide. "Da Pagare" has index 7: row 2, second block, so its caption is in
        // column 2 and its value in column 3. The last item, index 14, ends in column 5, which
        // leaves column 6 free for the VAT rows.
        page->addWidget(SummaryCaptions[i], i % 5, 2 * (i / 5));
        page->addWidget(SummaryValues[i], i % 5, 2 * (i / 5) + 1);
    }
    page->addWidget(new QLabel(QStringLiteral("IVA %")), 0, 6);
    page->addWidget(new QLabel(QStringLiteral("Imponibile")), 0, 7);
    page->addWidget(new QLabel(QStringLiteral("Imposta")), 0, 8);
    // Four VAT rows of three cells under the headings, hence b + 1 for the row. The first cell is
    // a plain label for the rate and the other two are right-aligned amounts. The last cell, b = 3
    // and c = 2, falls in row 4, column 8.
    for (int b = 0; b < 4; ++b) {
        for (int c = 0; c < 3; ++c) {
            SummaryVatRows[b][c] = c == 0 ? new QLabel : valueLabel();
            page->addWidget(SummaryVatRows[b][c], b + 1, 6 + c);
        }
    }
    page->setRowStretch(5, 1);
}

// The posting frame is created once, with the form. Its content is brought up to date by
// PageControl1Change each time this page is opened, and the stretch below it keeps it at the top.
void TFormMfat3::buildJournalPage()
{
    auto* page = new QVBoxLayout(TabSheets[kPagePrimaNota]);
    Panel_PrimaNota = new QWidget;
    auto* frame = new QVBoxLayout(Panel_PrimaNota);
    frame->setContentsMargins(0, 0, 0, 0);
    FrameDatPnco1 = new TFrameDatPnco;
    frame->addWidget(FrameDatPnco1);
    page->addWidget(Panel_PrimaNota);
    page->addStretch(1);
}

// The controls get their first items and values before the connections at the end are made. Adding
// the first item to the combo box or setting the spin box sends a change signal, which would
// otherwise start a calculation while the form is still incomplete.
void TFormMfat3::buildInstalmentsPage()
{
    auto* page = new QGridLayout(TabSheets[kPageScadenze]);
    JvSg_scad = new QTableWidget(2, 4);
    JvSg_scad->horizontalHeader()->hide();
    JvSg_scad->verticalHeader()->hide();
    Edit1 = new QLineEdit;
    Edit1->setMaximumWidth(80);
    ComboBox_CalcScad = new QComboBox;
    ComboBox_CalcScad->addItems({QStringLiteral("automatico"), QStringLiteral("manuale")});
    Button_CalcScad = new QPushButton(QStringLiteral("Calcola"));
    CheckBox_IvaPrimaRata = new QCheckBox(QStringLiteral("Inserire tutta l’imposta sulla prima rata"));
    GroupBox_ImpScad = new QGroupBox(QStringLiteral(" Importi scadenze "));
    auto* amounts = new QVBoxLayout(GroupBox_ImpScad);
    amounts->addWidget(JvSg_scad);
    Label_Scadenzario = new QLabel(QStringLiteral("Scadenzario"));
    Label_Registro = new QLabel;
    SpinEdit5 = new QSpinBox;
    SpinEdit5->setRange(1, 9999);
    // Set before SpinEdit5Change is connected, so this first value does not look up a book name.
    SpinEdit5->setValue(2);
    SpinEdit5->hide();
    page->addWidget(new QLabel(QStringLiteral("Pagamento")), 0, 0);
    page->addWidget(Edit1, 0, 1);
    page->addWidget(ComboBox_CalcScad, 0, 2);
    page->addWidget(Button_CalcScad, 0, 3);
    page->addWidget(Label_Scadenzario, 0, 4);
    page->addWidget(Label_Registro, 0, 5);
    page->addWidget(SpinEdit5, 0, 6);
    page->setColumnStretch(5, 1);
    page->addWidget(GroupBox_ImpScad, 1, 0, 1, 7);
    page->addWidget(CheckBox_IvaPrimaRata, 2, 0, 1, 4);
    CheckBox_BloccaScad = new QCheckBox(QStringLiteral("Blocca il ricalcolo delle scadenze"));
    page->addWidget(CheckBox_BloccaScad, 2, 4, 1, 3);
    Label_EquazScad = new QLabel;
    page->addWidget(Label_EquazScad, 3, 0, 1, 7);
    // The grid's own header is hidden and row 0 carries the headings instead, so
    // kInstalmentGridRows has to count that row too. Column 1 is left without a heading.
    JvSg_scad->setRowCount(kInstalmentGridRows);
    SetGridCellText(JvSg_scad, 0, 0, QStringLiteral("Rata"));
    SetGridCellText(JvSg_scad, 0, 2, QStringLiteral("Data"));
    SetGridCellText(JvSg_scad, 0, 3, QStringLiteral("Importo"));
    connect(SpinEdit5, &QSpinBox::valueChanged, this, [this] { SpinEdit5Change(); });
    // Index 1 is "manuale", from the order of addItems above. The choice is stored before the two
    // calls, so they run with the new value. Unlike clicked, currentIndexChanged is also sent when
    // code changes the selection.
    connect(ComboBox_CalcScad, &QComboBox::currentIndexChanged, this, [](int index) {
        DetailFormState.InstalmentsManual = index == 1;
        UpdateOptionalCommands();
        ComputeInstalments(true, false);
    });
    // A new payment first updates what depends on it, the optional commands and the option for VAT
    // on the first instalment, and the instalments are computed after that.
    connect(Edit1, &QLineEdit::editingFinished, this, [] {
        UpdateOptionalCommands();
        UpdateFirstInstalmentVatOption();
        ComputeInstalments(true, false);
    });
    // The handlers differ in the flags they pass. The Calcola button is the one that sets the
    // second flag, and the check box for VAT on the first instalment is the one that clears the
    // first.
    connect(Button_CalcScad, &QPushButton::clicked, this, [] { ComputeInstalments(true, true); });
    connect(CheckBox_IvaPrimaRata, &QCheckBox::clicked, this, [] { ComputeInstalments(false, false); });
    connect(CheckBox_BloccaScad, &QCheckBox::clicked, this, [] { ComputeInstalments(true, false); });
}

void TFormMfat3::buildOptionsPage()
{
    auto* page = new QHBoxLayout(TabSheets[kPageParametri]);
    auto* options = new QGridLayout;
    CheckBox_RicCod = new QCheckBox(QStringLiteral("Consenti la ricerca con parte del codice prodotto"));
    CheckBox_AggQta = new QCheckBox(QStringLiteral("Nella sostituzione aggiorna Q.tà e Sc%"));
    CheckBox_RicDes = new QCheckBox(QStringLiteral("Consenti la ricerca con parte della descrizione "));
    CheckBox_InsNvo = new QCheckBox(QStringLiteral("Inserisci un nuovo Articolo se il codice digitato non esiste"));
    CheckBox_Rip = new QCheckBox(QStringLiteral("Riporta in insererimento sul ..."));
    CheckBox_RipArt = new QCheckBox(QStringLiteral("codice"));
    CheckBox_RipBar = new QCheckBox(QStringLiteral("a barre"));
    CheckBox_Rip->setChecked(true);
    CheckBox_Msc = new QCheckBox(QStringLiteral("Trasforma in maiuscolo codice e descrizione digitata"));
    CheckBox_RicQm0 = new QCheckBox(QStringLiteral("Ricerca solo i prodotti con quantità > 0"));
    CheckBox_ModImp = new QCheckBox(QStringLiteral("Quando si modifica l'importo ricalcolare ... "));
    RadioButton_Sconto = new QRadioButton(QStringLiteral("lo Sconto"));
    RadioButton_Prezzo = new QRadioButton(QStringLiteral("il Prezzo"));
    RadioButton_Sconto->setChecked(true);
    CheckBox_CalTot = new QCheckBox(QStringLiteral("Calcola il totale complessivo che si avrà nella stampa"));
    auto* insertGroup = new QWidget;
    auto* insertRow = new QHBoxLayout(insertGroup);
    insertRow->setContentsMargins(20, 0, 0, 0);
    insertRow->addWidget(CheckBox_Rip);
    insertRow->addWidget(CheckBox_RipArt);
    insertRow->addWidget(CheckBox_RipBar);
    // Radio buttons exclude each other among children of one parent. Both go into this widget, so
    // choosing one clears the other; a radio button added to the same widget would join the pair.
    auto* amountGroup = new QWidget;
    auto* amountRow = new QHBoxLayout(amountGroup);
    amountRow->setContentsMargins(20, 0, 0, 0);
    amountRow->addWidget(RadioButton_Sconto);
    amountRow->addWidget(RadioButton_Prezzo);
    // r hands out the rows in the order of the list. The ten entries take rows 0 to 9 and leave r
    // at 10, which is the empty row that then receives the stretch. An entry added to the list
    // needs no other change.
    int r = 0;
    for (QWidget* w : {static_cast<QWidget*>(CheckBox_RicCod), static_cast<QWidget*>(CheckBox_AggQta),
                       static_cast<QWidget*>(CheckBox_RicDes), static_cast<QWidget*>(CheckBox_InsNvo),
                       insertGroup, static_cast<QWidget*>(CheckBox_Msc),
                       static_cast<QWidget*>(CheckBox_RicQm0), static_cast<QWidget*>(CheckBox_ModImp),
                       amountGroup, static_cast<QWidget*>(CheckBox_CalTot)})
        options->addWidget(w, r++, 0);
    options->setRowStretch(r, 1);
    page->addLayout(options);
    RichEdit_Help = new QTextEdit;
    RichEdit_Help->setReadOnly(true);
    page->addWidget(RichEdit_Help, 1);
    // Reacts to the user's clicks. Code that sets these boxes with setChecked has to call
    // UpdateOptionDependentControls itself for the controls beneath them to follow.
    for (QCheckBox* b : {CheckBox_InsNvo, CheckBox_ModImp})
        connect(b, &QCheckBox::clicked, this, [] { UpdateOptionDependentControls(); });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             CheckBox_RicCod, CheckBox_AggQta, CheckBox_RicDes, CheckBox_Msc, CheckBox_RicQm0,
             CheckBox_Rip, CheckBox_RipArt, CheckBox_RipBar, RadioButton_Sconto, RadioButton_Prezzo})
        connect(b, &QAbstractButton::toggled, this, [] {});
}

void TFormMfat3::buildKeyboard(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    Panel_Tastiera = new QWidget;
    auto* rows = new QVBoxLayout(Panel_Tastiera);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    layout->addWidget(Panel_Tastiera);
    layout->addStretch(1);
    // Creates one key and adds it to the row. An empty text to type means that no typing is
    // connected: the backspace and clear keys use that and get their own routines at the end. The
    // text is captured by value because the click comes long after this call has returned.
    auto key = [this](QHBoxLayout* row, const QString& caption, const QString& typed) {
        auto* b = new QPushButton(caption);
        // Push buttons in a dialog are auto-default unless told otherwise, and then Enter could
        // press one of the keys.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);  // the grid keeps the focus while the keys type into it
        b->setMinimumWidth(28);
        row->addWidget(b);
        if (!typed.isEmpty())
            connect(b, &QPushButton::clicked, this, [typed] { TouchKeyInput(typed); });
        return b;
    };
    const char* const lines[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    // Each row is filled from its string and some rows get extra keys: backspace after the digits,
    // a comma after the L, and four signs after the M. KeyboardKeys follows that order, so the
    // digits have indexes 0 to 9 and the comma comes after 10 + 10 + 9 keys at index 29.
    // Backspace, space and clear have members of their own and are not in the list.
    for (int i = 0; i < 4; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        for (QChar c : QString::fromLatin1(lines[i])) {
            const QString t(c);
            KeyboardKeys.push_back(key(row, t, t));
        }
        if (i == 0)
            KeyboardBackspace = key(row, QStringLiteral("<-"), QString());
        if (i == 2)
            KeyboardKeys.push_back(key(row, QStringLiteral(","), QStringLiteral(",")));
        if (i == 3) {
            for (const char* p : {".", "-", "/", "*"})
                KeyboardKeys.push_back(key(row, QString::fromLatin1(p), QString::fromLatin1(p)));
        }
        rows->addLayout(row);
    }
    auto* last = new QHBoxLayout;
    last->setSpacing(2);
    KeyboardSpace = key(last, QStringLiteral("Spazio"), QStringLiteral(" "));
    KeyboardClear = key(last, QStringLiteral("C"), QString());
    KeyboardSpace->setMinimumWidth(240);
    KeyboardClear->setToolTip(QStringLiteral("Cancella il dato nella cella attiva"));
    KeyboardBackspace->setToolTip(QStringLiteral("Cancella l’ultimo carattere"));
    rows->addLayout(last);
    connect(KeyboardBackspace, &QPushButton::clicked, this, [] { TouchKeyBackspace(); });
    connect(KeyboardClear, &QPushButton::clicked, this, [] { TouchKeyClear(); });
}

// The keys are direct children of Panel_Keypad and have no layout. LayoutTouchKeypad is called
// when a touch page is opened. Without a layout the panel asks for no height by itself, which is
// why it is given a minimum.
void TFormMfat3::buildKeypad(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel_Keypad = new QWidget;
    Panel_Keypad->setMinimumHeight(100);
    layout->addWidget(Panel_Keypad);
    auto key = [&](const QString& caption) {
        return awaiting(new QPushButton(caption, Panel_Keypad));
    };
    Key_Ricerca = key(QStringLiteral("Ricerca"));
    // The index equals the digit on the key, so DigitKeys[7] is the key "7" and a handler can take
    // the digit from the index.
    for (int i = 0; i < 10; ++i)
        DigitKeys[i] = key(QString::number(i));
    Key_Data = key(QString());
    Key_Data->setToolTip(QStringLiteral("Data, ora e dati aggiuntivi"));
    Key_Virgola = key(QStringLiteral(","));
    Key_Canc = key(QStringLiteral("<-"));
    Key_Azzera = key(QStringLiteral("C"));
    // The order fixes the indexes of OperatorKeys: 0 is plus, 1 minus, 2 times and 3 divide. Code
    // that uses the array depends on it.
    const QStringList operators = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")};
    for (int i = 0; i < 4; ++i)
        OperatorKeys[i] = key(operators[i]);
    Key_Invio = key(QStringLiteral("Invio"));
    Key_Stampa = key(QStringLiteral("Stampa"));
}

// Checks the registration date and then the accrual date, and stops at the first that fails. It
// returns true when both texts are real dates and no handler has put back a newly typed one.
// CloseDetailFormWithCode does not close the form on false.
bool TFormMfat3::DetailDatesTyped()
{
    for (TypedDateEdit* field : {DateTimePicker1, DateTimePicker2}) {
        const QLabel* caption = field == DateTimePicker1 ? Label_Data1 : Label_DataComp;
        // Read before TypedDateStands, since the check may take the typed text over into the
        // field. Read after it, this would equal the new date and a change could not be noticed.
        const QDate before = field->date();
        if (!TypedDateStands(field, caption->text()))
            return false;
        // A day typed and not left (a key of the form pressed in the field) is checked as one left
        // would be: a day the form puts back keeps it open, the message naming it.
        const QDate taken = field->date();
        // Nothing new was typed, so the handlers of the field are not run again for a date they
        // have already seen.
        if (taken == before)
            continue;
        // Direct connections run before this line returns, so the next test already sees their
        // verdict. Say the field held the 10th and the 15th was typed: if a handler sets it back
        // to the 10th, the date differs from the one taken, the field gets the focus and the form
        // stays open.
        emit field->editingFinished();
        if (field->date() != taken) {
            field->setFocus();
            return false;
        }
    }
    return true;
}

// The common way out for the closing buttons. The dates come first because they can stop the
// closing before anything else is changed. The open cell is committed next, so that the comparison
// with blocked totals sees the final rows. Codes 10 and 30 reach that warning, while -2 and 1
// close without it, and -10 skips all three steps.
void TFormMfat3::CloseDetailFormWithCode(int code)
{
    // The dates typed count too: one that is no day keeps the form open, named, to be corrected.
    if (code != -10 && !DetailDatesTyped())
        return;
    // The cell being typed counts, except for "Annulla".
    if (code != -10)
        CommitAndAdvanceCell();
    // Saved (or posted) with rows changed under blocked totals: the totals stay the stored ones, and
    // the user is told by how much the rows now differ.
    if (code >= 10)
        if (const QString changed = DescribeChangedRowsUnderBlockedTotals(); !changed.isEmpty())
            ShowWarning(changed);
    // Stored before done, which ends the dialog. The dialog's own result tells just accepted from
    // rejected: codes 10 and -2 both come out as Accepted, so the caller needs ExitCode to tell
    // them apart.
    DetailFormState.ExitCode = code;
    done(code == -10 ? QDialog::Rejected : QDialog::Accepted);
}

void TFormMfat3::BitBtn1Click()
{
    CloseDetailFormWithCode(-10);
}

void TFormMfat3::BitBtn3Click()
{
    CloseDetailFormWithCode(10);
}

void TFormMfat3::BitBtn4Click()
{
    CloseDetailFormWithCode(30);
}

// Goes to the header data. The form closes as accepted, with the dates checked and the open cell
// committed, but the code is below 10 and so no warning about blocked totals is shown.
void TFormMfat3::BitBtn5Click()
{
    CloseDetailFormWithCode(-2);
}

void TFormMfat3::Button_FtPaClick()
{
    CloseDetailFormWithCode(1);
}

// The grid style is set at every change of page, not just on entering a touch page, so that
// leaving one brings the normal style back. For the posting page the dates and boxes are set first
// and the frame is updated after them.
void TFormMfat3::PageControl1Change()
{
    const int page = PageControl1->currentIndex();
    const bool touch = page == kPageTouch || page == kPageTastiera;
    SetTouchGridStyle(touch);
    if (touch)
        LayoutTouchKeypad();
    if (page == kPagePrimaNota) {
        SetDetailDatesAndPostingBoxes();
        FrameDatPnco1->AbilitaCompPnota();
    }
}

void TFormMfat3::Incolladaappunti1Click()
{
    // false replaces the present rows with those of the clipboard; the method below passes true to
    // add them instead.
    PasteDetailRowsFromClipboard(false);
}

void TFormMfat3::Incollaedaggiungidaappunti1Click()
{
    PasteDetailRowsFromClipboard(true);
}

void TFormMfat3::SpinEdit5Change()
{
    ShowDueDateBookName();
}

// Every way out (the buttons, Esc, the close button) ends here: the options and the place are kept
// however the window closed, and any way other than the buttons leaves the document.
void TFormMfat3::done(int code)
{
    // Runs ahead of the base class, which hides the window and ends its event loop, so FormClose
    // still finds the form open. Esc and the close button arrive here through QDialog's reject,
    // without passing through CloseDetailFormWithCode.
    FormClose();
    QDialog::done(code);
}

// FormShow comes before the base handler and runs at each showing of the form. Work that should
// happen once in the life of the form belongs in the constructor.
void TFormMfat3::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// The base class goes first, then the totals page and the rest are arranged for the new size. Qt
// holds back the resize event of a hidden window until it is shown, so the resize call in build
// does not reach these routines while controls are still missing.
void TFormMfat3::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutTotalsPage();
    FormResize();
}

// The placement is held outside the form, so it does not depend on the window being open, and it
// lasts until resetDetailForm clears it.
void RestoreDetailFormPlacement()
{
    detailPlacement.Restore(&DetailFormInstance());
}

void SaveDetailFormPlacement()
{
    detailPlacement.Save(&DetailFormInstance());
}

}  // namespace zel
