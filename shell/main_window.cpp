/*
 * Builds and runs the main window: a tab control of text tool bars and a side outlook bar that
 * offer overlapping commands, a gradient panel with logos and an end button, and a status bar.
 * Static tables describe the pages, and the code reaches buttons by their position in those
 * tables, so tables and indexes must change together. The user's choice of command groups lives in
 * two flag texts; these set the check marks of the choice menus, and the check marks decide which
 * buttons show. Layout then works from the buttons as shown: fonts are fitted first, then the
 * header sections are measured over the result. Two timers, started by their Arm methods, poll the
 * clock for the daily backup and the e-commerce export.
 */
#include "shell/main_window.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/about_box.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/system_settings.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/io_checks.h"
#include "core/long_description_form.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_positions.h"
#include "archive/system_parameters.h"
#include "docflow/ecommerce_export.h"
#include "docflow/register_movement.h"
#include "shell/header_bar.h"
#include "shell/main_commands.h"
#include "shell/main_layout.h"
#include "shell/outlook_bar.h"
#include "shell/startup_actions.h"
#include "shell/startup_state.h"

#include <functional>

#include <QComboBox>
#include <QAction>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zel {

namespace {

// Set by the constructor and cleared by the destructor, so MainForm() returns null before the
// window exists and after it is gone.
TForm1* theMainForm = nullptr;

// The top panel: a vertical gradient behind the logos and the end button.
class TopGradientPanel : public QWidget {
public:
    explicit TopGradientPanel(QWidget* parent) : QWidget(parent) {}
    QColor from, to;
    // The logos and the end button stand at the panel's edges: they move whenever the panel is
    // resized, also when only the panels beside it change.
    std::function<void()> resized;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintStepGradient(painter, rect(), from, to);
    }
    // The base class handles the event first; the callback then sees the panel at its new size. It
    // is empty until BuildTopPanel sets it, hence the test.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (resized)
            resized();
    }
};

// One tab page: a group's number is its place in groups, and sectionGroups refers to those
// numbers. For "Anagrafica", {0, 1, 2, 3, 4} gives four sections over groups 0 to 3, the last
// ending where group 4 ("Apri") starts, so "Apri" has no header above it. A number equal to the
// group count stands for the right end of the last shown button.
struct ToolPageSpec {
    const char* caption;
    QStringList headerTitles;
    std::vector<QStringList> groups;
    std::vector<int> sectionGroups;  // group that starts each section, then the group that ends the last
    int marginWidth;
    bool correctable;  // hidden when a group is hidden; else the widths stand as computed
};

// The buttons take the width their style gives their caption, margins included, and no more (a
// narrower one cuts its caption and runs it into the next one's); when the bar is still wider than
// the page, the captions step down a point at a time (to 7 points at least), so that no button
// goes behind the bar's overflow arrow on a narrow screen.
void FitToolbarToWidth(QToolBar* bar, int available, const QFont& base)
{
    // pointSize() is -1 for a font sized in pixels; such a font is applied as it is and the loop
    // ends after one pass.
    const int largest = base.pointSize();
    // Each call starts again from the base size, so captions shrunk for a narrow window grow back
    // in a wider one. A 10 point font is tried at 10, 9, 8 and 7.
    for (int size = largest;; --size) {
        QFont font = base;
        if (largest > 0)
            font.setPointSize(size);
        bar->setFont(font);
        for (QAction* action : bar->actions()) {
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                // Set on the button itself: under the page control's style sheet a font set on the
                // bar does not reach its buttons, which would keep the larger caption.
                button->setFont(font);
                // The cap left by an earlier pass or call is lifted before the new one is taken
                // from the size hint in the current font.
                button->setMaximumWidth(QWIDGETSIZE_MAX);
                button->setMaximumWidth(button->sizeHint().width());
            }
        }
        // The layout caches its size hint; without this the width test below could still see the
        // widths of the previous font.
        if (bar->layout())
            bar->layout()->invalidate();
        // At 7 points the bar is accepted even if it is still too wide. A base font already at or
        // below 7 gets a single pass, and so does an unknown width (zero or less).
        if (largest <= 0 || size <= 7 || available <= 0 || bar->sizeHint().width() <= available)
            return;
    }
}

// The rows stand in page order, since callers index them by page number. Group and caption
// positions matter too: kHorizontalChoiceButtons counts on them, and BuildPages picks special
// buttons as the first or last of a group. The empty group of "P.nota" is the place of the account
// combo box. Moving or adding a caption means checking those users.
std::vector<ToolPageSpec> ToolPageSpecs()
{
    const QStringList four = {"Nuovo", "Modifica", "Visualizza", "Stampa"};
    const QStringList sales = {"Nuovo", "Modifica", "Stampa", "Riepilogo"};
    const QStringList statement = {" Modifica ", " Ricerca ", " Stampa ", "  PDF  ", "Riepilogo", "Reg. mov."};
    return {
        {"Anagrafica", {"Clienti", "Fornitori", "Articoli", "Personale"}, {four, four, four, four, {" Apri "}},
         {0, 1, 2, 3, 4}, 4, true},
        {"Vendite", {"Preventivi", "Ordini da Clienti", "DdT di Vendita", "Fatture"},
         {sales, sales, sales, {"Nuova", "Modifica", "Stampa", "Riepilogo", "Xml"}, {"Dettaglio", "Incassi"}},
         {0, 1, 2, 3, 4}, 4, true},
        {"Acquisti", {"Ordini a Fornitore", "DdT  di  Acquisto", "Fatture  di  Acquisto"},
         {{"  Nuovo  ", "Modifica ", " Stampa ", "Riepilogo"},
          {"Nuovo", "Modifica", " Stampa ", "Riepilogo"},
          {"Importa", "  Nuova  ", "Modifica ", "Stampa", "Riepilogo", "Xml"},
          {"  Carico  ", "Pagamento"}},
         {0, 1, 2, 3}, 4, true},
        {"E/Conto", {"Clienti", "Fornitori"}, {statement, statement}, {0, 1, 2}, 4, true},
        {"Magazzino", {"Prima  Nota  Magazzino", "Produzione"},
         {{"P.N.Mag.", "Inventario Man.", "Inventario Aut.", "Rotazione"},
          {"Ricerca", " Grafici "},
          {"Listino Pers."},
          {"Ins. D.B.", "Mod. D.B.", "Lancio Prod.", "Schede Prod."}},
         {0, 3, 4}, 4, true},
        {"P.nota", {"Prima  Nota  Contabile"},
         {{"   Apri   ", "Mese pr", "Mese at", "Reg.P.N.", "Bilancio", " Grafici ", "Ricerca"},
          {"  Saldi  ", " Totali "},
          {},
          {"Codici", "  Conti  "}},
         {0, 1}, 6, false},
        {"Scadenze", {"Scadenze"},
         {{"Modifica", "Ricerca", "Riepilogo"}, {"Odierne", "Settimanali", "Mensili", "In ... scadenza"}, {"Scadenzari"}},
         {0, 1}, 4, false},
        {"Analisi", {"Analisi  dei  Dati"},
         {{"P. nota", "Magazzino", "Documenti"}, {"Clienti", "Fornitori", "Articoli", "Personale"},
          {"Var. Mag.", "Var. Doc.", "Riepilogo"}},
         {0, 1}, 4, false},
    };
}

// In the same page order as ToolPageSpecs and StaticOutlookButtons, because one page number
// indexes the three tables.
const char* const kOutlookPageCaptions[kMainPageCount] = {
    "A n a g r a f i c a", "V e n d i t e", "A c q u i s t i", "E s t r a t t i   C o n t o",
    "M a g a z z i n o", "P r i m a    N o t a", "S c a d e n z e", "A n a l i s i  dei  D a t i"};

// Buttons of the outlook pages that are not built at run time ("|" marks a title).
std::vector<QStringList> StaticOutlookButtons()
{
    // The two empty lists returned below are the sales and purchase pages, whose buttons
    // BuildOutlookBarSales fills in from the choices.
    const QStringList party = {"Nuovo", "Modifica", "Visualizza", "Stampa"};
    const QStringList statement = {"Modifica", "Ricerca", "Stampa", "Crea E/C in PDF", "Riepilogo", "Registra Movimento"};
    QStringList page0 = QStringList{"|C L I E N T I"} + party + QStringList{"|F O R N I T O R I"} + party
        + QStringList{"|A R T I C O L I"} + party + QStringList{"|PERSONALE"} + party + QStringList{"Apri"};
    QStringList page3 = QStringList{"|C L I E N T I"} + statement + QStringList{"|F O R N I T O R I"} + statement;
    return {
        page0,
        {},
        {},
        page3,
        {"Prima Nota", "Inventario Manuale", "Inventario Automatico", "Rotazione del Magazzino", "Ricerca", "Grafici",
         "Listino Personalizzato", "Inserisci Distinta Base", "Modifica Distinta Base", "Lancio della Produzione",
         "Schede di Produzione"},
        {". . .", "Scegli Conto", "Apri Scheda di P.N.", "Mese pr", "Mese att", "Registrazioni di P.N.", "Bilancio",
         "Grafici", "Ricerca", "Saldi Mensili/Trim.", "Totali Conti", "Codici Movimento", "Conti"},
        {"Modifica", "Ricerca", "Riepilogo", "... in Giornata", "... in Settimana", "... nel Mese", "In ... Scadenza",
         "Scadenzari"},
        {"Prima Nota Contabile", "Prima Nota Magazzino", "Documenti", "Archivio Clienti", "Archivio Fornitori",
         "Archivio Articoli", "Archivio Personale", "Variazione sul Magazzino", "Variazione sui Documenti",
         "Riepilogo Mensile", "Calcolatrice"},
    };
}

// The "Registra Movimento" buttons of the statement page of the outlook bar.
constexpr int kRegisterMovementCustomers = 6;
// Indexes into the page's button list, titles included: the customers' title is 0 and its six
// buttons are 1 to 6, the suppliers' title is 7 and its buttons are 8 to 13. The register button
// is the last of each six, hence 6 and 13. A change to the statement list moves both.
constexpr int kRegisterMovementSuppliers = 13;

// The buttons of a sales or purchase choice group on the page tool bars.
struct ChoiceGroupButtons {
    int page;
    int group;
    // First and count cut a run out of the group, so two choices can share one: "Dettaglio" is {4,
    // 0, 1} and "Incassi" is {4, 1, 1}, two single buttons of sales group 4 shown or hidden
    // independently.
    int first;
    int count;
};
// Horizontal choice 1..11.
const ChoiceGroupButtons kHorizontalChoiceButtons[11] = {
    {PageVendite, 4, 0, 1},   // "Dettaglio"
    {PageVendite, 4, 1, 1},   // "Incassi"
    {PageVendite, 0, 0, 4},   // quotes
    {PageVendite, 1, 0, 4},   // orders
    {PageVendite, 2, 0, 4},   // DdT
    {PageVendite, 3, 0, 4},   // invoices (the "Xml" button follows the e-invoice rule)
    {PageAcquisti, 3, 0, 1},  // "  Carico  "
    {PageAcquisti, 3, 1, 1},  // "Pagamento"
    {PageAcquisti, 0, 0, 4},  // supplier orders
    {PageAcquisti, 1, 0, 4},  // purchase DdT
    {PageAcquisti, 2, 1, 4},  // purchase invoices ("Importa" and "Xml" follow the e-invoice rule)
};

}  // namespace

// One shown action is enough; an empty group counts as not visible.
bool ToolButtonGroup::visible() const
{
    for (QAction* a : actions)
        if (a->isVisible())
            return true;
    return false;
}

TForm1* MainForm()
{
    return theMainForm;
}

// The order of the steps matters: the menus come first because the choice items are read by later
// layout code, the pages and the outlook buttons must exist before they are bound, and the placed
// commands are checked once everything is in place. The timers are created here but left stopped.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    // This name is also the key under which the window's position is saved and restored; changing
    // it loses the stored position.
    setObjectName(QStringLiteral("Form1"));
    // Published before the widgets are built: MainForm() already returns this window while its
    // members are still being filled in.
    theMainForm = this;
    BuildMenus();

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    TopBevel = new QFrame(central);
    TopBevel->setFrameShape(QFrame::HLine);
    TopBevel->setFrameShadow(QFrame::Sunken);
    column->addWidget(TopBevel);

    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    BuildPages();
    column->addWidget(PageControl1);

    auto* client = new QWidget(central);
    auto* row = new QHBoxLayout(client);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    OutlookPanel = new QWidget(client);
    auto* outlookColumn = new QVBoxLayout(OutlookPanel);
    outlookColumn->setContentsMargins(0, 0, 0, 0);
    OutlookBar1 = new TOutlookBar(OutlookPanel);
    OutlookBar1->setFixedWidth(170);
    outlookColumn->addWidget(OutlookBar1);
    BuildOutlookPages();
    row->addWidget(OutlookPanel);
    // The panel is created as a child of the main window and moved into the client row here. Its
    // stretch of 1 gives it the width that the fixed 170 pixel outlook bar leaves.
    BuildTopPanel();
    TopPanel->setParent(client);
    row->addWidget(TopPanel, 1);
    column->addWidget(client, 1);
    setCentralWidget(central);
    BindToolButtons();
    BindOutlookButtons();
    // A placed command without its row would do nothing: the start stops instead.
    if (const QStringList faults = CheckPlacedCommands(*this); !faults.isEmpty())
        qFatal("%s", qPrintable(faults.join(QLatin1Char('\n'))));

    // Four labels are made; UpdateMainStatusBar fills and sizes the first three.
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(this);
        statusBar()->addWidget(StatusPanels[i]);
    }

    Timer1 = new QTimer(this);
    // Five minutes: the daily backup can start up to that long after its set time.
    Timer1->setInterval(300000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer_Ecom = new QTimer(this);
    // One minute, the finest step at which the export schedule is looked at.
    Timer_Ecom->setInterval(60000);
    connect(Timer_Ecom, &QTimer::timeout, this, &TForm1::Timer_EcomTimer);
    resize(1024, 700);
}

TForm1::~TForm1()
{
    // Cleared only if it still points here, so that a window created later does not lose its
    // registration when this one is destroyed.
    if (theMainForm == this)
        theMainForm = nullptr;
    MainWindowGeometry = nullptr;
}

void TForm1::BuildMenus()
{
    // The order of the entries is the order of the flags. Horizontal items 0 to 5 are the sales
    // choices and 6 to 10 the purchase ones, matching the rows of kHorizontalChoiceButtons; the
    // twelve vertical items match the group numbers 1 to 12 used in BuildOutlookBarSales.
    SalesChoiceMenu = new QMenu(this);
    for (const char* text : {"Vendita", "Incassi", "Preventivi", "Ordini", "DdT", "Fatture"})
        HorizontalChoiceItems.push_back(SalesChoiceMenu->addAction(QString::fromUtf8(text)));
    PurchaseChoiceMenu = new QMenu(this);
    for (const char* text : {"Carico", "Pagamento", "Ordini", "DdT", "Fatture"})
        HorizontalChoiceItems.push_back(PurchaseChoiceMenu->addAction(QString::fromUtf8(text)));
    OutlookChoiceMenu = new QMenu(this);
    for (const char* text : {"Vendita", "Incassi", "Preventivi", "Ordini", "DdT", "Fatture", "Carico Manuale",
                             "Carico da Inventario", "Registra Pagamento", "Ordini", "DdT", "Fatture"})
        VerticalChoiceItems.push_back(OutlookChoiceMenu->addAction(QString::fromUtf8(text)));
    for (QAction* item : HorizontalChoiceItems) {
        item->setCheckable(true);
        // Qt has already flipped the check mark when triggered arrives, so the new state is saved
        // first and then applied. ApplyToolbarChoice calls setChecked, which does not emit
        // triggered, so this cannot call itself again. Applying without saving first would put the
        // old flags back.
        connect(item, &QAction::triggered, this, [this] {
            SaveToolbarChoice();
            ApplyToolbarChoice();
        });
    }
    for (QAction* item : VerticalChoiceItems) {
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this] {
            SaveToolbarChoice();
            ApplyToolbarChoice();
        });
    }
    BuildCommandMenus();
}

// Creates the widgets of each tab from its row in ToolPageSpecs and keeps the actions by group, so
// that later code can hide and measure them. The header stands above the tool bar; its section
// widths are set later, by LayoutToolbarHeaders.
void TForm1::BuildPages()
{
    const auto specs = ToolPageSpecs();
    for (int p = 0; p < kMainPageCount; ++p) {
        const ToolPageSpec& spec = specs[p];
        MainToolPage& tp = ToolPages[p];
        tp.page = new QWidget(PageControl1);
        auto* layout = new QVBoxLayout(tp.page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        tp.header = new THeaderBar(spec.headerTitles, tp.page);
        tp.toolBar = new QToolBar(tp.page);
        tp.toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (std::size_t g = 0; g < spec.groups.size(); ++g) {
            if (g > 0)
                tp.toolBar->addSeparator();
            ToolButtonGroup group;
            // The combo box takes the empty group of this page. addWidget returns an action for
            // it, so it is shown, hidden and measured like a button.
            if (p == PagePNota && spec.groups[g].isEmpty()) {
                ActiveAccountCombo = new QComboBox(tp.toolBar);
                ActiveAccountCombo->setObjectName(QStringLiteral("Conto Attivo"));
                ActiveAccountCombo->setMinimumWidth(140);
                group.actions.push_back(tp.toolBar->addWidget(ActiveAccountCombo));
            }
            for (const QString& caption : spec.groups[g])
                group.actions.push_back(tp.toolBar->addAction(caption));
            tp.groups.push_back(group);
        }
        layout->addWidget(tp.header);
        layout->addWidget(tp.toolBar);
        layout->addStretch();
        PageControl1->addTab(tp.page, QString::fromUtf8(spec.caption));
    }
    // Picked by position: "Reg. mov." ends both statement groups, "Xml" ends both invoice groups
    // and "Importa" starts the purchase one. A caption added at either end would silently change
    // which button these pointers mean.
    RegisterMovementButtons[0] = ToolPages[PageEConto].groups[0].actions.back();
    RegisterMovementButtons[1] = ToolPages[PageEConto].groups[1].actions.back();
    SalesEInvoiceButton = ToolPages[PageVendite].groups[3].actions.back();
    PurchaseEInvoiceButton = ToolPages[PageAcquisti].groups[2].actions.back();
    PurchaseImportButton = ToolPages[PageAcquisti].groups[2].actions.front();
}

// Can be run again, as the old pages are cleared first. The leading "|" of a title is turned into
// the title flag and cut from the caption.
void TForm1::BuildOutlookPages()
{
    const auto statics = StaticOutlookButtons();
    auto& pages = OutlookBar1->pages();
    pages.clear();
    for (int p = 0; p < kMainPageCount; ++p) {
        OutlookPage page;
        page.caption = QString::fromUtf8(kOutlookPageCaptions[p]);
        for (const QString& text : statics[p]) {
            OutlookButton button;
            button.title = text.startsWith(QLatin1Char('|'));
            button.caption = button.title ? text.mid(1) : text;
            page.buttons.push_back(button);
        }
        pages.push_back(page);
    }
    // Room for the slots BuildOutlookBarSales uses: its last sales block starts at 18 and takes
    // four, up to 21, so 22; the last purchase block starts at 15 and ends at 18, so 19.
    pages[PageVendite].buttons.resize(22);
    pages[PageAcquisti].buttons.resize(19);
}

void TForm1::BuildTopPanel()
{
    auto* panel = new TopGradientPanel(this);
    TopPanel = panel;
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopLabel = new QLabel(TopPanel);
    TopLabel->setAlignment(Qt::AlignCenter);
    ProductLogo = new QLabel(TopPanel);
    ProductLogo->setAlignment(Qt::AlignCenter);
    MakerLogo = new QLabel(TopPanel);
    MakerLogo->setFixedSize(120, 60);
    EndButton = new QPushButton(QStringLiteral("F i n e"), TopPanel);
    EndButton->setFixedSize(110, 36);
    connect(EndButton, &QPushButton::clicked, this, &TForm1::CloseWithoutConfirmation);
    // Set last, because PlaceLogoButton uses the labels and the button made above; resizes before
    // this point find no callback.
    panel->resized = [this] { PlaceLogoButton(); };
}

// Counts from 1, while the page constants that index ToolPages count from 0. With no current tab,
// currentIndex() is -1 and the result is 0.
int TForm1::ActivePageNumber() const
{
    return PageControl1->currentIndex() + 1;
}

QTime TForm1::TimeOfDay() const
{
    // A function set in timeOfDay_ replaces the clock for the time alone; the timers still take
    // the day from CurrentDate().
    return timeOfDay_ ? timeOfDay_() : CurrentDateTime().time();
}

// --- Layout -------------------------------------------------------------------------------------------

void TForm1::LayoutPageControl()
{
    // The height depends on the width. It is set only when it differs, which spares a needless
    // relayout.
    const int height = ComputePageControlHeight(PageControlHeight, PageControl1->width());
    if (PageControl1->height() != height)
        PageControl1->setFixedHeight(height);
    // Zero or less means no fixed tab width: the empty style sheet removes one set earlier.
    const int tabWidth = ComputeTabWidth(width());
    PageControl1->setStyleSheet(tabWidth > 0 ? QStringLiteral("QTabBar::tab { width: %1px; }").arg(tabWidth)
                                             : QString());
    // The product logo is decided first, because whether the maker's logo shows depends on the
    // answer.
    const bool productLogo = IsProductLogoVisible(TopPanel->height(), MakerLogo->height());
    ProductLogo->setVisible(productLogo);
    MakerLogo->setVisible(IsMakerLogoVisible(MainEditionBranding, productLogo));
    UpdateMainLayout();
    LayoutToolbarHeaders();
}

// Brings the window in line with the menu settings. It ends up in ApplyToolbarChoice, so the tool
// bars, the headers and the outlook bar's sales and purchase pages are refreshed as well.
void TForm1::UpdateMainLayout()
{
    PageControl1->setVisible(HorizontalMenuOn);
    TopBevel->setVisible(HorizontalMenuOn);
    // The setting alone is not enough: the height of the top panel is weighed too, so the bar can
    // be hidden in a low window.
    const bool outlook = IsOutlookBarVisible(VerticalMenuOn, TopPanel->height());
    OutlookPanel->setVisible(outlook);
    if (outlook)
        OutlookBar1->update();
    // The register command exists in both bars, so the same setting is applied to the two tab
    // buttons here and to the two outlook slots below.
    for (QAction* button : RegisterMovementButtons)
        button->setVisible(RegisterMovementButtonShown);
    for (int index : {kRegisterMovementCustomers, kRegisterMovementSuppliers})
        SetOutlookBarButton(PageEConto, index, QStringLiteral("Registra Movimento"), RegisterMovementButtonShown, -1);
    ApplyToolbarChoice();
    PlaceLogoButton();
    QuantityPriceTableItem->setVisible(QuantityPriceTablesOn && !OneQuantityPriceTablePerArticle);
}

// Goes from the stored flag texts to the menus and buttons, the reverse of SaveToolbarChoice.
// Check marks not yet saved are overwritten. Flags are numbered from 1, so item i reads flag i +
// 1.
void TForm1::ApplyToolbarChoice()
{
    for (int i = 0; i < static_cast<int>(HorizontalChoiceItems.size()); ++i)
        HorizontalChoiceItems[i]->setChecked(IsChoiceOn(HorizontalCommandFlags, i + 1));
    for (int i = 0; i < static_cast<int>(VerticalChoiceItems.size()); ++i)
        VerticalChoiceItems[i]->setChecked(IsChoiceOn(VerticalCommandFlags, i + 1));
    // An empty text is replaced by sixteen S flags, of which the loop reads the first nine.
    const QString transfers = TransferChoiceText.isEmpty() ? QStringLiteral("SSSSSSSSSSSSSSSS") : TransferChoiceText;
    for (int i = 0; i < 9; ++i)
        TransferCommands[i]->setEnabled(IsChoiceOn(transfers, i + 1));
    // Both calls read the check marks rather than the flag texts, so they must follow the loops
    // above.
    UpdateTabToolButtons();
    BuildOutlookBarSales();
}

// Rebuilds both flag texts from the check marks, item 0 giving the first flag. ApplyToolbarChoice
// depends on the same order when it reads them back.
void TForm1::SaveToolbarChoice()
{
    std::vector<bool> horizontal;
    for (QAction* item : HorizontalChoiceItems)
        horizontal.push_back(item->isChecked());
    std::vector<bool> vertical;
    for (QAction* item : VerticalChoiceItems)
        vertical.push_back(item->isChecked());
    HorizontalCommandFlags = BuildChoiceText(horizontal);
    VerticalCommandFlags = BuildChoiceText(vertical);
}

void TForm1::UpdateTabToolButtons()
{
    // The e-invoice buttons first: the headers are laid over the buttons as they are shown.
    UpdateEInvoiceButtons();
    if (HorizontalMenuOn) {
        for (int i = 0; i < 11; ++i) {
            const ChoiceGroupButtons& c = kHorizontalChoiceButtons[i];
            const auto& actions = ToolPages[c.page].groups[c.group].actions;
            // Choice 11 (i = 10) is {PageAcquisti, 2, 1, 4}: b runs from 1 to 4, from "Nuova" to
            // "Riepilogo", and leaves "Importa" at 0 and "Xml" at 5 to UpdateEInvoiceButtons.
            for (int b = c.first; b < c.first + c.count; ++b)
                actions[b]->setVisible(HorizontalChoiceItems[i]->isChecked());
        }
        // Hiding buttons moves the ones after them, so the header sections have to be measured
        // again.
        LayoutToolbarHeaders();
    }
}

// Items 5 and 10 are the sales and the purchase "Fatture" choices; the e-invoice buttons show and
// hide with them.
void TForm1::UpdateEInvoiceButtons()
{
    SalesEInvoiceButton->setVisible(HorizontalChoiceItems[5]->isChecked());
    PurchaseEInvoiceButton->setVisible(HorizontalChoiceItems[10]->isChecked());
    PurchaseImportButton->setVisible(HorizontalChoiceItems[10]->isChecked());
}

// A disabled button keeps its slot and loses only its caption and picture, so the indexes of the
// buttons after it stay valid. A negative index is ignored, and one past the end lengthens the
// page. The title flag is left as it was.
void TForm1::SetOutlookBarButton(int page, int index, const QString& caption, bool enabled, int image)
{
    auto& buttons = OutlookBar1->pages()[page].buttons;
    if (index < 0)
        return;
    if (index >= static_cast<int>(buttons.size()))
        buttons.resize(index + 1);
    OutlookButton& button = buttons[index];
    button.enabled = enabled;
    button.caption = enabled ? caption : QString();
    button.image = enabled ? image : -1;
}

// Rewrites the sales and purchase pages slot by slot from the vertical choices. Slot numbers are
// fixed whatever is switched on, so a command stays tied to its index.
void TForm1::BuildOutlookBarSales()
{
    if (!VerticalMenuOn)
        return;
    // Takes the choice number counted from 1: on(7) reads item 6, "Carico Manuale".
    auto on = [this](int group) { return VerticalChoiceItems[group - 1]->isChecked(); };
    // Fills four slots in a row, new, edit, print and summary, that are switched on or off
    // together.
    auto fourOf = [this](int page, int first, bool enabled, int newImage, int editImage, int printImage,
                         int summaryImage, const QString& firstCaption) {
        SetOutlookBarButton(page, first, firstCaption, enabled, newImage);
        SetOutlookBarButton(page, first + 1, QStringLiteral("Modifica"), enabled, editImage);
        SetOutlookBarButton(page, first + 2, QStringLiteral("Stampa"), enabled, printImage);
        SetOutlookBarButton(page, first + 3, QStringLiteral("Riepilogo"), enabled, summaryImage);
    };
    // Slots 0 and 1 are single commands; then come four blocks of five, a title and its four
    // buttons, with the titles at 2, 7, 12 and 17.
    const int s = PageVendite;
    SetOutlookBarButton(s, 0, QStringLiteral("Vendita al dettaglio"), on(1), 47);
    SetOutlookBarButton(s, 1, QStringLiteral("Registra Incassi"), on(2), 48);
    SetOutlookBarButton(s, 2, OutlookTitleText(GetQuoteNamePlural()), on(3), -1);
    fourOf(s, 3, on(3), 38, 65, 39, 40, QStringLiteral("Nuovo"));
    SetOutlookBarButton(s, 7, QStringLiteral("O R D I N I"), on(4), -1);
    fourOf(s, 8, on(4), 44, 67, 45, 46, QStringLiteral("Nuovo"));
    SetOutlookBarButton(s, 12, QStringLiteral("D  D  T"), on(5), -1);
    fourOf(s, 13, on(5), 41, 66, 42, 43, QStringLiteral("Nuovo"));
    SetOutlookBarButton(s, 17, QStringLiteral("F A T T U R E"), on(6), -1);
    fourOf(s, 18, on(6), 74, 75, 77, 76, QStringLiteral("Nuovo"));

    // Slots 0 to 2 are single commands and the titles stand at 3, 8 and 13. The invoice block has
    // the import button at 14, which moves its four usual buttons to 15 to 18.
    const int a = PageAcquisti;
    SetOutlookBarButton(a, 0, QStringLiteral("Carico Manuale"), on(7), 22);
    SetOutlookBarButton(a, 1, QStringLiteral("Carico da Inventario"), on(8), 85);
    SetOutlookBarButton(a, 2, QStringLiteral("Registra Pagamento"), on(9), 73);
    SetOutlookBarButton(a, 3, QStringLiteral("ORDINI FORNITORE"), on(10), -1);
    fourOf(a, 4, on(10), 44, 67, 45, 46, QStringLiteral("Nuovo"));
    SetOutlookBarButton(a, 8, QStringLiteral("D D T  ACQUISTI"), on(11), -1);
    fourOf(a, 9, on(11), 41, 66, 42, 43, QStringLiteral("Nuovo"));
    SetOutlookBarButton(a, 13, QStringLiteral("FATTURE ACQUISTI"), on(12), -1);
    SetOutlookBarButton(a, 14, QStringLiteral("Importa F.E."), on(12), 193);
    fourOf(a, 15, on(12), 74, 75, 77, 76, QStringLiteral("Nuovo"));
    // SetOutlookBarButton does not touch the title flag, so it is set here for the title slots
    // listed above, hidden ones included.
    for (int index : {2, 7, 12, 17})
        OutlookBar1->pages()[s].buttons[index].title = true;
    for (int index : {3, 8, 13})
        OutlookBar1->pages()[a].buttons[index].title = true;
    OutlookBar1->update();
}

// Lays each page's header sections over the button groups below them. It needs the final
// visibility of the buttons, and fits the captions itself before measuring.
void TForm1::LayoutToolbarHeaders()
{
    if (!HorizontalMenuOn)
        return;
    const auto specs = ToolPageSpecs();
    const QWidget* shownPage = PageControl1->currentWidget();
    // The width of the shown page serves for every page, as they share the same tab area. A width
    // of 1 or less is taken as not laid out yet, and the tab control's width less 4 pixels is
    // used.
    const int available = shownPage && shownPage->width() > 1 ? shownPage->width() : PageControl1->width() - 4;
    for (int p = 0; p < kMainPageCount; ++p) {
        MainToolPage& tp = ToolPages[p];
        FitToolbarToWidth(tp.toolBar, available, font());
        if (tp.toolBar->layout()) {
            // The bar is made at least as wide as its hint and laid out at once. Without this the
            // button positions read below could be those from before the font or visibility
            // change.
            tp.toolBar->resize(std::max(tp.toolBar->width(), tp.toolBar->sizeHint().width()),
                               tp.toolBar->sizeHint().height());
            tp.toolBar->layout()->setGeometry(tp.toolBar->rect());
        }
        // The left edge of each group's first shown button; a hidden group starts where the next does.
        const int groupCount = static_cast<int>(tp.groups.size());
        // One entry more than there are groups: the last holds the right end of the shown buttons.
        // -1 marks a group with nothing shown.
        std::vector<int> starts(groupCount + 1, -1);
        int end = 0;
        for (int g = 0; g < groupCount; ++g) {
            for (QAction* action : tp.groups[g].actions) {
                if (!action->isVisible())
                    continue;
                QWidget* w = tp.toolBar->widgetForAction(action);
                if (!w)
                    continue;
                if (starts[g] < 0)
                    starts[g] = w->geometry().left();
                // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the
                // edge where the next thing could start.
                end = std::max(end, w->geometry().right() + 1);
            }
        }
        starts[groupCount] = end;
        // Runs backwards so that several hidden groups in a row all take the start of the next
        // shown one: {0, -1, -1, 300, 400} becomes {0, 300, 300, 300, 400}. With the last group
        // hidden it takes the end, and its section is left with no buttons to span.
        for (int g = groupCount - 1; g >= 0; --g)
            if (starts[g] < 0)
                starts[g] = starts[g + 1];
        std::vector<int> sectionStarts;
        // For "Magazzino", {0, 3, 4} takes the starts of groups 0 and 3 and, as there are four
        // groups, the right end. The min keeps a larger number within the list.
        for (int group : specs[p].sectionGroups)
            sectionStarts.push_back(starts[std::min(group, groupCount)]);
        HeaderSectionLayout layout = ComputeHeaderSections(specs[p].marginWidth, sectionStarts);
        if (p == PageMagazzino && ProductionModuleOff && layout.widths.size() > 2)
            layout.widths[2] = 4;
        // These pages keep their header whatever is hidden; negative widths are raised to 0, since
        // a section cannot be narrower than nothing.
        if (!specs[p].correctable) {
            for (int& w : layout.widths)
                w = std::max(w, 0);
            layout.hidden = false;
        }
        tp.header->setSectionWidths(layout.widths);
        tp.header->setVisible(!layout.hidden);
        // When the sales page loses its header, the whole tab control is given a matching height.
        // LayoutPageControl computes the height afresh before it comes here.
        if (p == PageVendite && layout.hidden) {
            const int height = PageControlHeightForSalesHeader(PageControl1->height(), true);
            if (height != PageControl1->height())
                PageControl1->setFixedHeight(height);
        }
    }
}

// Chooses between the user's gradient and the edition's palette, then colours the top panel and
// the outlook bar to match. The colours last drawn are read back from the panel, which is how an
// unneeded repeat is recognised.
void TForm1::ApplyWindowColours()
{
    const EditionPalette& pal = CurrentPalette;
    const EditionPalette mainEdition = PaletteOfEdition(1);
    // The cast holds because BuildTopPanel creates TopPanel as a TopGradientPanel; another class
    // there would make it invalid.
    auto* panel = static_cast<TopGradientPanel*>(TopPanel);
    // "Personalizza il colore delle Finestre" counts only with a light colour chosen; without it
    // the settings hold the edition's default pair.
    const bool custom = CustomWindowColour && WindowGradientStartColour > 10;
    const int start = custom ? WindowGradientStartColour : pal.defaultGradientStart;
    const int end = custom ? WindowGradientEndColour : pal.defaultGradientEnd;

    // Already drawn in the edition's colours: nothing to change.
    if (!custom
        && (panel->from == WindowsColour(pal.defaultGradientStart)
            || panel->from == WindowsColour(mainEdition.topPanelFrom))
        && (panel->to == WindowsColour(pal.defaultGradientEnd) || panel->to == WindowsColour(mainEdition.topPanelTo)))
        return;

    // A copy of the current colours is changed and handed back whole: what a branch leaves alone,
    // such as the header colours under the user's own pair, keeps its value.
    OutlookColours colours = OutlookBar1->colours();
    // A user's pair equal to the edition's defaults goes to the other branch and gets the full
    // edition palette.
    if (start != pal.defaultGradientStart || end != pal.defaultGradientEnd) {
        // The user's own pair, for the top panel and the outlook pages; the page buttons a shade
        // darker. The end button's picture would clash with them.
        panel->from = WindowsColour(start);
        panel->to = WindowsColour(end);
        colours.pageFrom = WindowsColour(start);
        colours.pageTo = WindowsColour(end);
        colours.pageButtonFrom = WindowsColour(ShiftColourBrightness(start, -15));
        colours.pageButtonTo = WindowsColour(end);
        EndButton->setIcon(QIcon());
    } else {
        panel->from = WindowsColour(pal.topPanelFrom);
        panel->to = WindowsColour(pal.topPanelTo);
        colours.headerFrom = WindowsColour(pal.navigationFrom);
        colours.headerTo = WindowsColour(pal.navigationTo);
        colours.pageButtonFrom = WindowsColour(pal.outlookButtonFrom);
        colours.pageButtonTo = WindowsColour(pal.outlookButtonTo);
        colours.pageFrom = WindowsColour(pal.outlookPageFrom);
        colours.pageTo = WindowsColour(pal.outlookPageTo);
        QPalette window = palette();
        window.setColor(QPalette::Window, WindowsColour(pal.windowBackground));
        setPalette(window);
        QPalette label = TopLabel->palette();
        label.setColor(QPalette::WindowText, WindowsColour(pal.topLabelFont));
        TopLabel->setPalette(label);
    }
    // The splitter is drawn with the page-button colours.
    OutlookBar1->setColours(colours);
    panel->update();
}

// Tries the edition's picture for the present panel height, then the fallback picture, and
// otherwise leaves the label empty. The size class is just recorded; the file is chosen from the
// heights.
void TForm1::LoadEditionLogo(int sizeClass)
{
    const int areaHeight = TopPanel->height();
    const QString name = EditionLogoFileName(MainEditionBranding, TopLabel->height(), areaHeight);
    QPixmap picture;
    const QString path = FindExistingPath(JoinProgramFolder(name));
    if (QFile::exists(path) && picture.load(path)) {
        ProductLogo->setScaledContents(false);
        ProductLogo->setPixmap(picture);
    } else {
        const QString fallback = FindExistingPath(JoinProgramFolder(EditionLogoFallbackName(ProductDisplayName)));
        if (QFile::exists(fallback) && picture.load(fallback)) {
            // The fallback is stretched to fill the logo area, while the edition's picture keeps
            // its own size. PlaceLogoButton reads this flag to choose the label's rectangle.
            ProductLogo->setScaledContents(true);
            ProductLogo->setPixmap(picture);
        } else {
            ProductLogo->clear();
        }
    }
    LogoSizeClass = sizeClass;
    // Recorded even when no picture was found, so UpdateLogoSize does not search the disk again
    // until the panel height changes.
    LogoImageHeight = areaHeight;
    // The margins and the logo's own rectangle follow the picture just loaded.
    PlaceLogoButton();
}

void TForm1::UpdateLogoSize()
{
    if (TopPanel->height() != LogoImageHeight)
        LoadEditionLogo(1);
}

// Places everything on the top panel by hand, as it has no layout. It runs on each resize, after a
// layout update and after a logo is loaded, so it must work without a picture too.
void TForm1::PlaceLogoButton()
{
    const QRect area = TopPanel->rect();
    const int logoHeight = ProductLogo->pixmap().isNull() ? 0 : ProductLogo->pixmap().height();
    const int margin = LogoMargin(MainEditionBranding, logoHeight);
    TopLabel->setGeometry(0, 4, area.width(), TopLabel->sizeHint().height());
    // The logo area ends above the taller of the end button and the maker's logo.
    const int bottomHeight = std::max(EndButton->height(), MakerLogo->isHidden() ? 0 : MakerLogo->height());
    // With a panel 400 high, a label 30 high, a bottom row of 60 and a margin of 10, the area
    // starts at 34 and is 400 - 30 - 60 - 20 = 290 high. It ends at 324, above the bottom row at
    // 330. The max keeps the height from going negative in a low panel.
    const QRect logoArea(0, TopLabel->geometry().bottom() + 1, area.width(),
                         std::max(0, area.height() - TopLabel->height() - bottomHeight - 2 * margin));
    // The label covers its picture only: a click on the panel beside it, or on a panel without a
    // picture, is no click on the logo.
    if (ProductLogo->pixmap().isNull()) {
        ProductLogo->setGeometry(QRect(logoArea.topLeft(), QSize(0, 0)));
    } else if (ProductLogo->hasScaledContents()) {
        ProductLogo->setGeometry(logoArea);
    } else {
        // boundedTo limits the label to the area without scaling: a picture larger than the area
        // is cut, a smaller one keeps its size and is centred.
        QRect picture(QPoint(0, 0), ProductLogo->pixmap().size().boundedTo(logoArea.size()));
        picture.moveCenter(logoArea.center());
        ProductLogo->setGeometry(picture);
    }
    EndButton->move(area.width() - EndButton->width() - margin, area.height() - EndButton->height() - margin);
    MakerLogo->move(margin, area.height() - MakerLogo->height() - margin);
}

void TForm1::UpdateMainCaption()
{
    CaptionParts parts;
    parts.displayName = ProductDisplayName;
    parts.versionText = ProductVersionText;
    parts.subtitle = ProductSubtitle;
    parts.multiUser = MultiUserMode;
    parts.stationNumber = StationNumber;
    parts.stationCount = StationCount;
    parts.stationName = StationName;
    parts.userName = LoggedUserName;
    parts.companyCaption = GetCompanyCaption();
    // A single company is named by its own data, as the user entered it.
    if (IsBlank(parts.companyCaption))
        parts.companyCaption = CompanyHeaderLines[0].trimmed();
    setWindowTitle(ComposeMainCaption(parts));
}

// Sizes the panel to its text plus 6 pixels and adds that width to the caller's running total.
void TForm1::SetStatusPanelText(int panel, const QString& text, int& total)
{
    QLabel* label = StatusPanels[panel];
    label->setText(text);
    const int width = label->fontMetrics().horizontalAdvance(text) + 6;
    label->setFixedWidth(width);
    total += width;
}

void TForm1::UpdateMainStatusBar()
{
    int total = 0;
    // A blank keeps the name apart from the translated text.
    SetStatusPanelText(0, ProductDisplayName + QLatin1Char(' ') + TranslateText(QStringLiteral("aggiornato al "))
                              + GetProgramFileDateText(), total);
    SetStatusPanelText(1, QStringLiteral(" Origine: ") + ProgramFolder, total);
    SetStatusPanelText(2, TranslateText(QStringLiteral(" Lavoro: ")) + NativePath(ArchiveRootFolder), total);
    std::vector<int> textWidths;
    // Takes off the 6 pixels SetStatusPanelText added, leaving the bare text widths.
    for (int i = 0; i < 3; ++i)
        textWidths.push_back(StatusPanels[i]->width() - 6);
    // The bar's margins, the gaps between its items and its size grip are not the panels' room:
    // shared out as well, they would squeeze the panels onto each other.
    int overhead = 0;
    if (QLayout* barLayout = statusBar()->layout()) {
        barLayout->activate();
        // The panels have fixed widths, so what the layout needs beyond their total is its own. If
        // the total is 600 and the minimum 640, then 40 is overhead, and a bar 1000 wide has 960
        // to share.
        overhead = std::max(0, barLayout->minimumSize().width() - total);
    }
    const auto widths = ComputeStatusPanelWidths(textWidths, statusBar()->width() - overhead, 3);
    for (int i = 0; i < 3; ++i)
        StatusPanels[i]->setFixedWidth(widths[i]);
}

// The sizes start at 0 and stay so when nothing is restored; the window then keeps the geometry it
// has. MainWindowRestored is set in either case, as it marks the attempt as done.
void TForm1::RestoreMainWindowPosition()
{
    int width = 0, height = 0, state = 0, left = 0, top = 0;
    // Raised only while RestoreWindowPlacement runs, and lowered again before the geometry is
    // applied.
    PlacingMainWindow = true;
    RestoreWindowPlacement(objectName(), width, height, state, left, top);
    PlacingMainWindow = false;
    if (width > 0 && height > 0)
        ApplyWindowOuterGeometry(this, width, height, left, top);
    MainWindowRestored = true;
}

void TForm1::SaveMainWindowPosition()
{
    // The outer rectangle, frame included, is stored because the restore applies an outer
    // geometry; mixing the two kinds would shift the window by its frame at each start.
    const QRect outer = WindowOuterGeometry(this);
    SaveWindowPosition(objectName(), outer.width(), outer.height(), 0, outer.left(), outer.top());
}

// --- Timers -------------------------------------------------------------------------------------------

void TForm1::ArmDailyBackupTimer(bool armed)
{
    dailyBackupArmed_ = armed;
    // Today is noted so that the next tick does not take it for a new day, which would arm the
    // backup again even when armed is false.
    backupDay_ = CurrentDate();
    // The timer runs while the daily backup is on: a day's backup done, it waits for the next day.
    if (BackupDaily)
        Timer1->start();
    else
        Timer1->stop();
}

// The timer needs both the arming and at least one kind of schedule, fixed hours or repeat. Noting
// today keeps the first tick from being handled as a change of day.
void TForm1::ArmEcommerceTimer(bool armed)
{
    ecommerceTimerArmed_ = armed;
    ecommerceDay_ = CurrentDate();
    if (armed && (EcommerceAtHours || EcommerceRepeat))
        Timer_Ecom->start();
    else
        Timer_Ecom->stop();
}

void TForm1::Timer1Timer()
{
    // Tested again at each tick, since the setting may have been switched off after the timer was
    // started.
    if (BackupDaily)
        RunTimedBackup();
}

void TForm1::RunTimedBackup()
{
    // The change of day arms the backup again, for a program that is never closed.
    if (const QDate today = CurrentDate(); today != backupDay_) {
        backupDay_ = today;
        dailyBackupArmed_ = true;
    }
    // A backup set for 18:30 is skipped by a tick at 18:27 and runs at 18:32. If the program is
    // armed after that time, the first tick runs it: the test asks whether the hour has passed,
    // not whether it is now.
    if (!dailyBackupArmed_ || DayMilliseconds(TimeOfDay()) < DayMilliseconds(BackupHour, BackupMinute))
        return;
    // Disarmed first: the backup may take longer than a tick, and runs once a day.
    dailyBackupArmed_ = false;
    StartupActionServices().PeriodicBackup(0);
}

void TForm1::Timer_EcomTimer()
{
    if (ecommerceTimerArmed_)
        RunScheduledEcommerceExport();
}

void TForm1::RunScheduledEcommerceExport()
{
    // The change of day places the day's windows again: the schedule never ends at midnight.
    if (const QDate today = CurrentDate(); today != ecommerceDay_) {
        ecommerceDay_ = today;
        ecommerceSchedule_.StartNewDay();
    } else if (ecommerceSchedule_.EcommerceWindowStart == 0 && ecommerceSchedule_.LastRunToday < 0) {
        // The first tick of the program: what ran today before a restart is not run again.
        const QDateTime last = LoadLastEcommerceRun();
        if (last.isValid() && last.date() == today)
            ecommerceSchedule_.LastRunToday = DayMilliseconds(last.time());
    }
    EcommerceSchedule::Actions actions;
    // A day's windows run out: the timer goes on ticking for the next day's.
    actions.disarm = nullptr;
    // If the time cannot be stored, that is logged and the export still goes ahead.
    actions.runExport = [] {
        // Noted before it runs: an export that fails, or a program killed while it runs, is not
        // repeated at every restart of the day.
        if (!SaveLastEcommerceRun(CurrentDateTime()))
            LogMainSessionEvent(
                QStringLiteral("Ora dell'esportazione e-commerce non memorizzata: ") + LastEcommerceRunPath(), 0);
        StartupActionServices().EcommerceExport(true, EcommerceAskConfirmation);
    };
    // The schedule gets the time of day in milliseconds and calls runExport itself when a run is
    // due, so this call lasts as long as the export does.
    ecommerceSchedule_.RunScheduledEcommerceExport(DayMilliseconds(TimeOfDay()), actions);
}

}  // namespace zel
