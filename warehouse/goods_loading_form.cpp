/*
 * Runs the modal form that loads goods into the warehouse by hand (mode 0), from an inventory
 * (mode 1) or moves them between warehouses (mode 2). ShowGoodsLoading loads the counter
 * parameters, prepares and shows the form, then stores its settings in GoodsLoading. The grid
 * holds the working data as text; BuildRowsFromGoodsGrid turns it into the shared
 * CurrentDocumentRows list just before a dialog or a file needs it, and the list is emptied
 * afterwards. Grid code addresses columns by letter, through positions_ and its inverse letterAt_,
 * which Prepare must fill before headers, widths or cells are written.
 */
#include "warehouse/goods_loading_form.h"

#include "accounting/journal_posting_frame.h"
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/element_photos.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/active_warehouse.h"
#include "documents/active_warehouse_form.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/text_import_parameters_form.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "masterdata/record_editor.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_movement.h"
#include "warehouse/warehouse_movement_form.h"
#include "core/retail_hooks.h"
#include "warehouse/article_rows_editor.h"
#include "core/layout_builder.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// The settings outlive each form: Prepare copies them into the controls and
// SaveGoodsLoadingSettings copies them back, so a second opening in the same session starts as the
// first one ended.
GoodsLoadingSettings goodsLoadingSettings;
// The reset assigns default values into the same object instead of replacing it, so the
// GoodsLoading reference defined below stays bound to it.
StateResetRegistration resetGoodsLoading([] { goodsLoadingSettings = GoodsLoadingSettings(); });

// Colours here keep red in the low byte and blue in the high one: 0x800000 is a dark blue and
// 0x0000FF is full red. A value written in the usual RRGGBB order would swap the two.
constexpr int kNavy = 0x800000;
constexpr int kMaroon = 0x000080;
constexpr int kRed = 0x0000FF;
constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0;

// Identifies the form for its saved column widths and for the option help pages, so changing it
// would lose touch with widths already saved under the old name.
const char* const kFormName = "FormCarPro";
// The property that carries an option's help page.
const char* const kHelpPageProperty = "helpPage";

// The category kind of the lettered category columns I..L.
int categoryKindOfLetter(int letter)
{
    // The kinds do not follow the letters: the first category column is kind 6 and the next three
    // are 3, 4 and 5. The Categorie menu, the headers and FillGoodsGridFromRows repeat the same
    // pairing by number, so a change must be made in all of them.
    switch (letter) {
    case kGoodsCategory0:
        return 6;
    case kGoodsCategory1:
        return 3;
    case kGoodsCategory2:
        return 4;
    case kGoodsCategory3:
        return 5;
    default:
        return -1;
    }
}

}  // namespace

// Gives other units access to the settings object, which itself is local to this one.
GoodsLoadingSettings& GoodsLoading = goodsLoadingSettings;

// Builds the controls and wires the signals only. Nothing here depends on the mode; the caller
// must call Prepare before showing the form, since that is what fills the column map, the texts
// and the cells.
TFormCarPro::TFormCarPro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kFormName));
    setWindowTitle(QStringLiteral("Carico Prodotti"));

    JvSg = new QTableWidget(this);
    // A double click picks from a table too (JvSgDblClick). The goods grid's colours, and Enter and Tab to the form.
    ArticleRowGridDelegate::Calls grid;
    // The delegate asks for colours by row and column while painting, so a change of state or
    // current row shows at the next repaint without any cell being touched.
    grid.colours = [this](int row, int column, int& text, int& background) {
        GoodsCellColours(row, column, text, background);
    };
    // Decided by letter rather than by column number, so the numeric columns stay right aligned
    // wherever the column layout puts them.
    grid.rightAligned = [this](int column) {
        const int letter = GoodsLetterOf(column);
        return letter == kGoodsCost || letter == kGoodsQuantity || letter == kGoodsDiscount || letter == kGoodsAmount
               || letter == kGoodsVat;
    };
    grid.takesTab = true;
    grid.enter = [this](bool tab) { JvSgKeyEnter(tab); };
    SetUpArticleRowGrid(JvSg, kGoodsGridColumns, 2, std::move(grid), this);
    // The code column is passed as a function because Prepare may move it after this call; a
    // number taken here would still be the initial one.
    SendRowNumberKeysToCodeCell(JvSg, [this] { return GoodsColumn(kGoodsCode); });
    connect(JvSg, &QTableWidget::cellClicked, this, &TFormCarPro::JvSgClick);
    connect(JvSg, &QTableWidget::cellDoubleClicked, this, &TFormCarPro::JvSgDblClick);
    // The caption of the first popup entry names the current column, so it has to be rewritten
    // before each opening.
    connect(JvSg, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PreparePopupMenu();
        PopupMenu1->popup(JvSg->viewport()->mapToGlobal(pos));
    });
    // Until Prepare assigns the real layout each letter sits in the column of its own number,
    // which gives the map a valid content from the start.
    for (int letter = 1; letter <= kGoodsLoadColumnCount; ++letter)
        positions_[size_t(letter - 1)] = letter;

    // Comes before the layout, which takes MainMenu as its menu bar. The handlers may mention
    // controls such as LabelMag that do not exist yet, because they run only when an entry is
    // chosen.
    buildMenus();

    BtnAggiorna = PlainButton(QStringLiteral("Aggiorna"), this);
    BtnAggEsci = PlainButton(QStringLiteral("Agg.Esci"), this);
    BtnSposta = PlainButton(QStringLiteral("Sposta"), this);
    BtnSceltaMagazzini = PlainButton(QStringLiteral("Scelta Magazzini"), this);
    BtnLotto = PlainButton(QStringLiteral("Lotto"), this);
    BtnSospendi = PlainButton(QStringLiteral("Sospendi"), this);
    BtnStampa = PlainButton(QStringLiteral("Stampa"), this);
    BtnEtc = PlainButton(QStringLiteral("Etc"), this);
    BtnTot = PlainButton(QStringLiteral("Tot"), this);
    BtnCopia = PlainButton(QStringLiteral("Copia"), this);
    BtnCancella = PlainButton(QStringLiteral("Cancella"), this);
    BtnAzzera = PlainButton(QStringLiteral("Azzera"), this);
    BtnEsci = PlainButton(QStringLiteral("Esci"), this);
    connect(BtnLotto, &QPushButton::clicked, this, &TFormCarPro::LottoClick);
    connect(BtnTot, &QPushButton::clicked, this, &TFormCarPro::AssignGoodsTotal);
    connect(BtnStampa, &QPushButton::clicked, this, &TFormCarPro::PrintGoodsRows);
    connect(BtnEtc, &QPushButton::clicked, this, &TFormCarPro::StampaEtichetteClick);
    connect(BtnAggiorna, &QPushButton::clicked, this, [this] { AggiornaClick(false); });
    connect(BtnAggEsci, &QPushButton::clicked, this, [this] { AggiornaClick(true); });
    connect(BtnCopia, &QPushButton::clicked, this, [this] { SaveRowsToListClick(false); });
    connect(BtnSposta, &QPushButton::clicked, this, &TFormCarPro::SpostaClick);
    connect(BtnSceltaMagazzini, &QPushButton::clicked, this, &TFormCarPro::SceltaMagazziniClick);
    connect(BtnSospendi, &QPushButton::clicked, this, &TFormCarPro::SospendiClick);
    connect(BtnCancella, &QPushButton::clicked, this, &TFormCarPro::CancellaRigaClick);
    connect(BtnAzzera, &QPushButton::clicked, this, &TFormCarPro::AzzeraTuttoClick);
    connect(BtnEsci, &QPushButton::clicked, this, &TFormCarPro::EsciClick);

    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnAggiorna, BtnAggEsci, BtnSposta, BtnSceltaMagazzini, BtnLotto, BtnSospendi, BtnStampa,
                           BtnEtc, BtnTot, BtnCopia, BtnCancella, BtnAzzera})
        buttons->addWidget(b);
    buttons->addWidget(BtnEsci);
    // On a small screen the commands go on to a second line.
    Panel1->setLayout(FlowRowOf(buttons));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu);
    layout->addWidget(buildArticleButtons());
    // The stretch factors share out the spare height, three parts to the grid and two to the pages
    // below it.
    layout->addWidget(JvSg, 3);
    layout->addWidget(buildPages(), 2);
    layout->addWidget(Panel1);
    resize(1180, 700);
}

TFormCarPro::~TFormCarPro() = default;

QWidget* TFormCarPro::buildArticleButtons()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    BtnRicerca = PlainButton(QStringLiteral("Ricerca"), bar);
    BtnRapida = PlainButton(QStringLiteral("Rapida"), bar);
    BtnAltro = PlainButton(QStringLiteral("Altro"), bar);
    BtnNuovo = PlainButton(QStringLiteral("Nuovo"), bar);
    BtnModifica = PlainButton(QStringLiteral("Modifica"), bar);
    BtnCrea = PlainButton(QStringLiteral("Crea \"\""), bar);
    BtnTab = PlainButton(QStringLiteral("Tab"), bar);
    BtnCalc = PlainButton(QStringLiteral("Calc"), bar);
    BtnAnalisi = PlainButton(QStringLiteral("Analisi"), bar);
    connect(BtnRicerca, &QPushButton::clicked, this, [this] { RicercaClick(false); });
    connect(BtnRapida, &QPushButton::clicked, this, [this] { RicercaClick(true); });
    connect(BtnAltro, &QPushButton::clicked, this, &TFormCarPro::RicercaAltroArchivioClick);
    connect(BtnNuovo, &QPushButton::clicked, this, [this] {
        // Without a loaded articles archive there is nothing to insert into, so the editor is
        // skipped and just the row information is refreshed.
        if (ArticlesArchive) {
            ClearRecordPresets();
            OpenRecordEditorForInsert(ArticlesArchive.get(), false, true, nullptr, false, false);
        }
        RefreshGoodsRowInfo();
    });
    connect(BtnModifica, &QPushButton::clicked, this, &TFormCarPro::ModificaArticoliClick);
    // The current row is read inside the handler, at the moment of the click, and not when the
    // button is connected.
    connect(BtnCrea, &QPushButton::clicked, this, [this] { CreateArticleFromGoodsRow(JvSg->currentRow(), false); });
    connect(BtnTab, &QPushButton::clicked, this, &TFormCarPro::TabDescrizioniClick);
    connect(BtnCalc, &QPushButton::clicked, this, &TFormCarPro::CalcClick);
    connect(BtnAnalisi, &QPushButton::clicked, this, &TFormCarPro::AnalisiClick);
    for (QPushButton* b : {BtnRicerca, BtnRapida, BtnAltro, BtnNuovo, BtnModifica, BtnCrea, BtnTab, BtnCalc, BtnAnalisi})
        row->addWidget(b);
    row->addStretch(1);
    return bar;
}

// Creates the menu bar and the grid's popup menu. Captions double as keys: MenuItem finds an entry
// by its exact text, and its callers use the result straight away, so a caption changed here must
// also be changed in the lists of Prepare, ApplyGoodsLoadingMode and CountGoodsRows.
void TFormCarPro::buildMenus()
{
    MainMenu = new QMenuBar(this);
    PopupMenu1 = new QMenu(this);
    // Each entry added through this helper is also recorded in actions_, the list that MenuItem
    // searches. An entry added directly to a menu would not be found there.
    const auto add = [this](QMenu* menu, const QString& caption, std::function<void()> handler) {
        QAction* action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, [handler] { handler(); });
        actions_.push_back(action);
        return action;
    };
    QMenu* file = MainMenu->addMenu(QStringLiteral("File"));
    QAction* copyAll = add(file, QStringLiteral("Copia tutte le righe su"), [this] { SaveRowsToListClick(false); });
    QAction* appendAll = add(file, QStringLiteral("Aggiungi tutte le righe su"), [this] { SaveRowsToListClick(true); });
    add(file, QStringLiteral("Incolla da"), [this] { PasteListClick(); });
    add(file, QStringLiteral("Incolla da appunti - Sostituendo"), [this] { PasteClipboardClick(false); });
    add(file, QStringLiteral("Incolla da appunti - Aggiungendo"), [this] { PasteClipboardClick(true); });
    add(file, QStringLiteral("Importa Dati"), [this] { ImportaDatiClick(); });
    add(file, QStringLiteral("Parametri Importa Dati"), [] { ShowDetailImportParameters(); });
    add(file, QStringLiteral("Sospendi"), [this] { SospendiClick(); });
    add(file, QStringLiteral("Stampa"), [this] { PrintGoodsRows(); });
    add(file, QStringLiteral("Stampa Etichette"), [this] { StampaEtichetteClick(); });
    add(file, QStringLiteral("Aggiorna Magazzino"), [this] { AggiornaClick(false); });
    add(file, QStringLiteral("Aggiorna ed Esci"), [this] { AggiornaClick(true); });
    file->addSeparator();
    add(file, QStringLiteral("Esci"), [this] { EsciClick(); });

    QMenu* edit = MainMenu->addMenu(QStringLiteral("Modifica"));
    add(edit, QStringLiteral("Assegna il totale uguale a ..."), [this] { AssignGoodsTotal(); });
    QAction* columnEdit = add(edit, QStringLiteral("Modifica dati colonna"), [this] { ModificaDatiColonnaClick(); });
    add(edit, QStringLiteral("Inverti Quantità"), [this] { InvertGoodsQuantities(); });
    QAction* deleteRow = add(edit, QStringLiteral("Cancella riga"), [this] { CancellaRigaClick(); });
    add(edit, QStringLiteral("Azzera tutto"), [this] { AzzeraTuttoClick(); });
    add(edit, QStringLiteral("Crea tutti in Successione"), [this] { MarkAndCreateNewArticles(false, true); });
    add(edit, QStringLiteral("Crea tutti in Modo Automatico"), [this] { MarkAndCreateNewArticles(true, true); });
    add(edit, QStringLiteral("Aggiorna i Dati del dettaglio"), [this] { AggiornaDatiDettaglioClick(); });
    add(edit, QStringLiteral("Trova Articolo Duplicato"), [this] { TrovaArticoloDuplicatoClick(); });
    add(edit, QStringLiteral("Catalogo Foto"), [this] { CatalogoFotoClick(); });
    add(edit, QStringLiteral("Scelta Listino"), [this] { SceltaListinoClick(); });
    edit->addSeparator();
    add(edit, QStringLiteral("Default Largh. Colonne"), [this] { DefaultLarghColonneClick(); });
    add(edit, QStringLiteral("Salva Largh. Colonne"), [this] { SalvaLarghColonneClick(); });

    QMenu* warehouses = MainMenu->addMenu(QStringLiteral("Multi-Magazzino"));
    // The submenu's own action does not pass through the helper above, so it gets an object name
    // by which ApplyGoodsLoadingMode can find it.
    warehouses->menuAction()->setObjectName(QStringLiteral("Multi-Magazzino"));
    add(warehouses, QStringLiteral("Scelta Magazzini da Caricare"), [this] { SceltaMagazziniClick(); });
    add(warehouses, QStringLiteral("Sposta Merce fra Magazzini"), [this] { SpostaClick(); });
    // The caption is rewritten only if the dialog was confirmed; a cancelled choice leaves the
    // label as it is.
    add(warehouses, QStringLiteral("Scelta Magazzino Attivo"), [this] {
        if (ShowActiveWarehouseDialog())
            LabelMag->setText(GetActiveWarehouseCaption());
    });

    QMenu* production = MainMenu->addMenu(QStringLiteral("Produzione"));
    add(production, QStringLiteral("Produzione Manuale"), [this] { ProduzioneClick(false); });
    add(production, QStringLiteral("Produzione Automatica"), [this] { ProduzioneClick(true); });
    add(production, QStringLiteral("Grafico Esplosione D.B."), [this] { GraficoEsplosioneClick(); });
    add(production, QStringLiteral("Nuovo + Lotto di Produzione"), [this] { LottoClick(); });

    QMenu* archives = MainMenu->addMenu(QStringLiteral("Archivi"));
    add(archives, QStringLiteral("Ricerca Rapida"), [this] { RicercaClick(true); });
    add(archives, QStringLiteral("Apri altro Archivio"), [] { OpenUserArchive(); });
    add(archives, QStringLiteral("Ricerca su altro Archivio"), [this] { RicercaAltroArchivioClick(); });

    QMenu* article = MainMenu->addMenu(QStringLiteral("Articoli"));
    add(article, QStringLiteral("Ricerca"), [this] { RicercaClick(false); });
    add(article, QStringLiteral("Crea e inserisci"), [this] { InsertNewArticleForCode(QString()); });
    add(article, QStringLiteral("Crea con Dati riga"), [this] { CreateArticleFromGoodsRow(JvSg->currentRow(), false); });
    add(article, QStringLiteral("Tabella delle Descrizioni"), [this] { TabDescrizioniClick(); });
    add(article, QStringLiteral("Calcolatrice"), [this] { CalcClick(); });
    article->addSeparator();
    add(article, QStringLiteral("Visualizza Articolo"), [this] { VisualizzaArticoloClick(); });
    add(article, QStringLiteral("Visualizza Anagrafica"), [this] { VisualizzaArticoloClick(); });
    add(article, QStringLiteral("Vis./Mod. Anagrafica"), [this] { VisualizzaArticoloClick(); });
    add(article, QStringLiteral("Visualizza Foto"), [this] { VisualizzaFotoClick(); });
    add(article, QStringLiteral("Visualizza Quantità Disponibile"), [this] { QuantitaDisponibileClick(); });
    add(article, QStringLiteral("Analisi P. Nota"), [this] { AnalisiClick(); });
    QMenu* categories = article->addMenu(QStringLiteral("Categorie"));
    // Kinds and captions are paired by index, in the order of the four category columns.
    const int kinds[4] = {6, 3, 4, 5};
    const char* const items[4] = {"Tipo Artc", "Cod Artc 1", "Cod Artc 2", "Cod Artc 3"};
    // The kind is captured by value for each entry. A captured reference to the loop's data would
    // be dead by the time the entry is chosen.
    for (int i = 0; i < 4; ++i)
        add(categories, QString::fromUtf8(items[i]), [this, kind = kinds[i]] { CategoryCaptionClick(kind); })
            ->setObjectName(QString::fromUtf8(items[i]));

    QMenu* help = MainMenu->addMenu(QStringLiteral("Help"));
    add(help, QStringLiteral("Visualizza"), [this] { HelpClick(); });

    DigitaFinoA = add(PopupMenu1, QStringLiteral("Digita fino a ..."), [this] { DigitaFinoAClick(); });
    // The popup shares these action objects with the menu bar, so enabling or disabling them in
    // CountGoodsRows acts on both menus at once.
    PopupMenu1->addAction(copyAll);
    PopupMenu1->addAction(appendAll);
    PopupMenu1->addAction(columnEdit);
    PopupMenu1->addAction(deleteRow);
    add(PopupMenu1, QStringLiteral("Parametri"), [this] {
        RetailServices().OpenCounterParametersForm(static_cast<int>(counterMode));
        // The parameters dialog can change the stop column and the price list, so both are read
        // again and the headers rewritten, since they show the stop column and the kind of price.
        // This also replaces a stop column chosen with the entry above.
        typingColumn = DocumentParameters.EntryStopColumn;
        priceType = CurrentCounterParameters.PriceListNumber < 1 ? 7 : CurrentCounterParameters.PriceListNumber;
        WriteGoodsHeaders();
    });
}

// Builds the six pages. Their order is relied on elsewhere by index: page 4, the journal postings,
// is hidden outside the manual load, and only pages 0 to 4 are remembered between openings.
QWidget* TFormCarPro::buildPages()
{
    PageControl1 = new QTabWidget(this);

    auto* totals = new QWidget;
    auto* totalsLayout = new QGridLayout(totals);
    const char* const captions[] = {"Imponibile", "Imposta", "Totale", "Esente", "Sconto"};
    for (int i = 0; i < 5; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(captions[i]), totals);
        auto* value = new QLabel(totals);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(110);
        totalsLayout->addWidget(caption, i, 0);
        totalsLayout->addWidget(value, i, 1);
        // The captions and values are kept by index so that other code can reach a total by its
        // position: 0 for the taxable amount, 2 for the grand total.
        totalCaptions_[size_t(i)] = caption;
        totalValues_[size_t(i)] = value;
    }
    LabelMag = new QLabel(totals);
    totalsLayout->addWidget(LabelMag, 0, 2);
    LabelGiacTot = new QLabel(QStringLiteral("Qtà in Mag."), totals);
    LabelGiacTotV = new QLabel(totals);
    totalsLayout->addWidget(LabelGiacTot, 1, 2);
    totalsLayout->addWidget(LabelGiacTotV, 1, 3);
    // Must precede the next line, which places the group box this call is expected to have
    // created.
    buildCategoryGroup(totals);
    totalsLayout->addWidget(GroupBoxAnalisi, 2, 2, 3, 2);
    totalsLayout->setColumnStretch(4, 1);
    totalsLayout->setRowStretch(5, 1);
    // An alias of the third value label, not a label of its own: text set through either pointer
    // shows in the same place.
    LabelTotali = totalValues_[2];
    PageControl1->addTab(totals, QStringLiteral("Totali"));

    auto* info = new QWidget;
    auto* infoLayout = new QVBoxLayout(info);
    auto* infoTop = new QHBoxLayout;
    LabelInfo = new QLabel(info);
    infoTop->addWidget(LabelInfo, 1);
    CheckBoxFoto = new QCheckBox(QStringLiteral("Foto"), info);
    infoTop->addWidget(CheckBoxFoto);
    infoLayout->addLayout(infoTop);
    auto* infoBody = new QHBoxLayout;
    auto* article = new QWidget(info);
    buildInfoPage(article);
    infoBody->addWidget(article, 1);
    FramePhoto = new QFrame(info);
    FramePhoto->setFrameShape(QFrame::StyledPanel);
    auto* photoLayout = new QVBoxLayout(FramePhoto);
    ImagePhoto = new QLabel(FramePhoto);
    ImagePhoto->setAlignment(Qt::AlignCenter);
    ImagePhoto->setFixedSize(150, 110);
    CheckBoxFrameFoto = new QCheckBox(QStringLiteral("Visualizza/Nasconde Foto"), FramePhoto);
    photoLayout->addWidget(ImagePhoto);
    photoLayout->addWidget(CheckBoxFrameFoto);
    FramePhoto->hide();
    infoBody->addWidget(FramePhoto);
    infoLayout->addLayout(infoBody, 1);
    // The two photo check boxes mirror each other. This one is the master that shows or hides the
    // frame; the one inside the frame only passes its state on to it, and FotoClick copies the
    // state back with signals blocked.
    connect(CheckBoxFoto, &QCheckBox::toggled, this, [this](bool on) { FotoClick(on); });
    connect(CheckBoxFrameFoto, &QCheckBox::toggled, this, [this](bool on) { CheckBoxFoto->setChecked(on); });
    PageControl1->addTab(info, QStringLiteral("Info"));

    auto* data = new QWidget;
    auto* dataLayout = new QVBoxLayout(data);
    GroupBoxDati = new QGroupBox(data);
    auto* grid = new QGridLayout(GroupBoxDati);
    LabelNumero = new QLabel(QStringLiteral("Carico N."), GroupBoxDati);
    EditNumero = new QLineEdit(GroupBoxDati);
    EditData = new QLineEdit(GroupBoxDati);
    LabelNome = new QLabel(QStringLiteral("Nome"), GroupBoxDati);
    EditNome = new QLineEdit(GroupBoxDati);
    EditCitta = new QLineEdit(GroupBoxDati);
    EditProv = new QLineEdit(GroupBoxDati);
    EditCap = new QLineEdit(GroupBoxDati);
    EditZona = new QLineEdit(GroupBoxDati);
    CheckBoxNuovo = new QCheckBox(QStringLiteral("Nuovo"), GroupBoxDati);
    CheckBoxPagata = new QCheckBox(QStringLiteral("Fornitura pagata"), GroupBoxDati);
    EditDataPag = new QLineEdit(GroupBoxDati);
    EditImp = new QLineEdit(GroupBoxDati);
    EditIva = new QLineEdit(GroupBoxDati);
    EditTot = new QLineEdit(GroupBoxDati);
    grid->addWidget(LabelNumero, 0, 0);
    grid->addWidget(EditNumero, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("del"), GroupBoxDati), 0, 2);
    grid->addWidget(EditData, 0, 3);
    grid->addWidget(LabelNome, 0, 4);
    grid->addWidget(EditNome, 0, 5, 1, 3);
    grid->addWidget(CheckBoxNuovo, 0, 8);
    BtnFornitore = PlainButton(QStringLiteral("..."), GroupBoxDati);
    BtnFornitore->setToolTip(QStringLiteral("Consente la ricerca del Fornitore"));
    CheckBoxAgg = new QCheckBox(QStringLiteral("Agg."), GroupBoxDati);
    BtnRiferimenti = PlainButton(QStringLiteral("Tab"), GroupBoxDati);
    BtnRiferimenti->setToolTip(QStringLiteral("Visualizza tabella associata"));
    connect(BtnFornitore, &QPushButton::clicked, this, &TFormCarPro::CercaFornitoreClick);
    connect(BtnRiferimenti, &QPushButton::clicked, this, &TFormCarPro::TabellaRiferimentiClick);
    auto* nameTools = new QHBoxLayout;
    nameTools->addWidget(BtnFornitore);
    nameTools->addWidget(CheckBoxAgg);
    nameTools->addWidget(BtnRiferimenti);
    grid->addLayout(nameTools, 0, 9);
    grid->addWidget(new QLabel(QStringLiteral("Città"), GroupBoxDati), 1, 0);
    grid->addWidget(EditCitta, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Prov."), GroupBoxDati), 1, 4);
    grid->addWidget(EditProv, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("CAP"), GroupBoxDati), 1, 6);
    grid->addWidget(EditCap, 1, 7);
    grid->addWidget(new QLabel(QStringLiteral("Zona"), GroupBoxDati), 1, 8);
    grid->addWidget(EditZona, 1, 9);
    grid->addWidget(CheckBoxPagata, 2, 0, 1, 2);
    grid->addWidget(EditDataPag, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("imp."), GroupBoxDati), 2, 4);
    grid->addWidget(EditImp, 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("iva"), GroupBoxDati), 2, 6);
    grid->addWidget(EditIva, 2, 7);
    grid->addWidget(new QLabel(QStringLiteral("tot."), GroupBoxDati), 2, 8);
    grid->addWidget(EditTot, 2, 9);
    dataLayout->addWidget(GroupBoxDati);
    BtnMemorizza = PlainButton(QStringLiteral("Memorizza dati default"), data);
    connect(BtnMemorizza, &QPushButton::clicked, this, &TFormCarPro::StoreGoodsLoadingDefaults);
    dataLayout->addWidget(BtnMemorizza, 0, Qt::AlignLeft);
    dataLayout->addStretch(1);
    // The payment date is shown only while the supply is ticked as paid. Prepare hides it
    // explicitly, because clearing a box that is already clear sends no signal.
    connect(CheckBoxPagata, &QCheckBox::toggled, EditDataPag, &QWidget::setVisible);
    PageControl1->addTab(data, QStringLiteral("Dati"));

    auto* various = new QWidget;
    auto* variousLayout = new QHBoxLayout(various);
    GroupBoxCategorie = new QGroupBox(QStringLiteral(" Servono solo per la Prima Nota Mag."), various);
    auto* categories = new QGridLayout(GroupBoxCategorie);
    for (int i = 0; i < 3; ++i) {
        categories->addWidget(new QLabel(ArticleCategoryCaption(i, QString::fromUtf8(i == 0 ? "Categoria A" : i == 1 ? "Categoria B" : "Categoria C")),
                                         GroupBoxCategorie),
                              i, 0);
        EditCategoria[size_t(i)] = new QLineEdit(GroupBoxCategorie);
        categories->addWidget(EditCategoria[size_t(i)], i, 1);
    }
    GroupBoxCosto = new QGroupBox(QStringLiteral(" Utilizzare ... "), various);
    auto* cost = new QHBoxLayout(GroupBoxCosto);
    CheckBoxCosto = new QCheckBox(QStringLiteral("il costo pari a"), GroupBoxCosto);
    EditCosto = new QLineEdit(GroupBoxCosto);
    cost->addWidget(CheckBoxCosto);
    cost->addWidget(EditCosto);
    variousLayout->addWidget(GroupBoxCategorie);
    variousLayout->addWidget(GroupBoxCosto);
    BtnLire = PlainButton(QStringLiteral("Converte gli importi in Lire"), various);
    BtnEuro = PlainButton(QStringLiteral("Converte gli importi in Euro"), various);
    connect(BtnLire, &QPushButton::clicked, this, [this] { ConvertGoodsCosts(true); });
    connect(BtnEuro, &QPushButton::clicked, this, [this] { ConvertGoodsCosts(false); });
    auto* conversion = new QVBoxLayout;
    conversion->addWidget(BtnLire);
    conversion->addWidget(BtnEuro);
    variousLayout->addLayout(conversion);
    variousLayout->addStretch(1);
    PageControl1->addTab(various, QStringLiteral("Vari"));

    // Created without a parent; adding it as a tab hands its ownership to the tab widget.
    FrameDatPnco1 = new TFrameDatPnco;
    PageControl1->addTab(FrameDatPnco1, QStringLiteral("Prima Nota"));

    auto* options = new QWidget;
    auto* optionsLayout = new QGridLayout(options);
    CheckBoxParteCodice = new QCheckBox(QStringLiteral("Consenti la ricerca con parte del codice articolo"), options);
    CheckBoxParteDescrizione = new QCheckBox(QStringLiteral("Consenti la ricerca con parte della descrizione "), options);
    CheckBoxSostituzione = new QCheckBox(QStringLiteral("Nella sostituzione di un art. aggiorna Q.tà e Sc%"), options);
    CheckBoxNuovoArticolo =
        new QCheckBox(QStringLiteral("Inserisci un nuovo articolo se il codice digitato non esiste"), options);
    CheckBoxRiporta = new QCheckBox(QStringLiteral("Riporta in inser. sul codice ..."), options);
    CheckBoxArticolo = new QCheckBox(QStringLiteral("articolo"), options);
    CheckBoxBarre = new QCheckBox(QStringLiteral("a barre"), options);
    CheckBoxImporto = new QCheckBox(QStringLiteral("Quando si modifica l'importo ricalcolare ... "), options);
    RadioGroupImporto = new RadioGroupBox(options);
    // The order of the two items carries meaning: AmountEditMode reads item 0 as the discount and
    // the other as the cost.
    RadioGroupImporto->setItems({QStringLiteral("lo Sconto"), QStringLiteral("il Costo")});
    RadioGroupImporto->setColumns(2);
    RadioGroupImporto->setItemIndex(0);
    CheckBoxQuantita = new QCheckBox(options);
    CheckBoxPrimaNota = new QCheckBox(QStringLiteral("I conti di Prima Nota Contabile"), options);
    CheckBoxStampaFornitore = new QCheckBox(QStringLiteral("Nella stampa riportare anche i dati del Fornitore"), options);
    optionsLayout->addWidget(CheckBoxParteCodice, 0, 0);
    optionsLayout->addWidget(CheckBoxParteDescrizione, 1, 0);
    optionsLayout->addWidget(CheckBoxSostituzione, 2, 0);
    optionsLayout->addWidget(CheckBoxNuovoArticolo, 3, 0);
    auto* presets = new QHBoxLayout;
    presets->addWidget(CheckBoxRiporta);
    presets->addWidget(CheckBoxArticolo);
    presets->addWidget(CheckBoxBarre);
    optionsLayout->addLayout(presets, 4, 0);
    optionsLayout->addWidget(CheckBoxImporto, 0, 1);
    optionsLayout->addWidget(RadioGroupImporto, 1, 1);
    optionsLayout->addWidget(CheckBoxQuantita, 2, 1);
    optionsLayout->addWidget(CheckBoxPrimaNota, 3, 1);
    optionsLayout->addWidget(CheckBoxStampaFornitore, 4, 1);
    RichEditHelp = new QTextEdit(options);
    RichEditHelp->setReadOnly(true);
    RichEditHelp->setMinimumWidth(220);
    optionsLayout->addWidget(RichEditHelp, 0, 2, 5, 1);
    // The option under the mouse shows its help page (the page number is the option's tag).
    const std::pair<QWidget*, int> helpPages[] = {
        {CheckBoxParteCodice, 1}, {CheckBoxParteDescrizione, 2}, {CheckBoxSostituzione, 4},
        {CheckBoxNuovoArticolo, 8}, {CheckBoxRiporta, 9}, {CheckBoxArticolo, 9}, {CheckBoxBarre, 9},
        {CheckBoxImporto, 13}, {RadioGroupImporto, 13}, {CheckBoxQuantita, 14}, {CheckBoxPrimaNota, 15},
        {CheckBoxStampaFornitore, 16}};
    // The page number travels with the widget as a property, so eventFilter needs no table of its
    // own: a new option only has to be added to the list above.
    for (const auto& [widget, page] : helpPages) {
        widget->setProperty(kHelpPageProperty, page);
        widget->installEventFilter(this);
    }
    connect(CheckBoxImporto, &QCheckBox::toggled, this, [this] { ImportoCheckClick(); });
    connect(CheckBoxNuovoArticolo, &QCheckBox::toggled, this, [this] { NuovoArticoloCheckClick(); });
    connect(CheckBoxPrimaNota, &QCheckBox::toggled, this, [this](bool on) { FrameDatPnco1->setEnabled(on); });
    PageControl1->addTab(options, QStringLiteral("Parametri"));
    return PageControl1;
}

// Compares the whole caption, case and accents included, and returns the first match or null when
// there is none.
QAction* TFormCarPro::MenuItem(const QString& caption) const
{
    for (QAction* action : actions_)
        if (action->text() == caption)
            return action;
    return nullptr;
}

// The inverse of GoodsColumn. Returns 0 for a column outside the grid and for one that holds no
// letter, such as the row number, so callers can test the result against the letters without a
// range check.
int TFormCarPro::GoodsLetterOf(int column) const
{
    return column >= 0 && column < kGoodsGridColumns ? letterAt_[size_t(column)] : 0;
}

// Fills the form for one mode and operator slot. The order matters: the column map first, then the
// price type and stop column that the headers show, then the texts of the mode, and last the rows,
// whose default posting fields use the window title already set.
void TFormCarPro::Prepare(int loadingMode, int slot)
{
    // Slot 0 means no particular operator; slots 1 to 30 index the operator names from 0, so slot
    // 3 reads name 2.
    operatorSlot = std::clamp(slot, 0, 30);
    // Clamped because the mode later indexes the tables of texts, names and help pages, each with
    // three entries.
    mode = std::clamp(loadingMode, 0, 2);
    // The counter parameters number the modes differently: loading modes 0, 1 and 2 become 0, 2
    // and 4. ShowGoodsLoading makes the same conversion before loading those parameters, and the
    // two must agree.
    counterMode = mode == 1 ? 2 : mode == 2 ? 4 : 0;

    AssignGoodsLoadColumns(positions_, kGoodsLoadColumnCount);
    letterAt_.fill(0);
    // Runs from the last letter down, so that if two letters were given the same column the lower
    // letter is written last and wins.
    for (int letter = kGoodsLoadColumnCount; letter >= 1; --letter)
        letterAt_[size_t(GoodsColumn(letter))] = letter;
    // A price list number below 1 means no list and gives type 7, the purchase cost. A number of 0
    // gives 7 and the cost header, while 2 stays 2 and gives the price header.
    priceType = CurrentCounterParameters.PriceListNumber < 1 ? 7 : CurrentCounterParameters.PriceListNumber;

    SetGoodsColumnWidths(false);
    typingColumn = DocumentParameters.EntryStopColumn;
    ApplyGoodsLoadingMode();
    ApplyInfoLabelColours();
    FillGoodsGridFromRows();
    // Comes after the plain fill because a suspended load, if one exists, replaces the grid's
    // content.
    resumeSuspendedLoading();
    RefreshGoodsRowInfo();
    PageControl1->setCurrentIndex(std::clamp(GoodsLoading.RememberedPage, 0, 4));
    CheckBoxPagata->setChecked(false);
    EditDataPag->setVisible(false);
    // The production entries are hidden as a group when that module is off.
    const bool production = IsProductionModuleOn();
    for (const char* caption : {"Produzione Manuale", "Produzione Automatica", "Grafico Esplosione D.B.",
                                "Nuovo + Lotto di Produzione"})
        MenuItem(QString::fromUtf8(caption))->setVisible(production);

    const GoodsLoadingSettings& s = GoodsLoading;
    CheckBoxParteCodice->setChecked(s.PartCodeSearch);
    CheckBoxParteDescrizione->setChecked(s.PartDescriptionSearch);
    CheckBoxSostituzione->setChecked(s.ReplaceUpdatesQuantity);
    CheckBoxNuovoArticolo->setChecked(s.InsertMissingArticle);
    CheckBoxRiporta->setChecked(s.PresetOnCode);
    CheckBoxArticolo->setChecked(s.PresetArticle);
    CheckBoxBarre->setChecked(s.PresetBarcode);
    // Goes through the setter rather than the boxes so that the radio group's visibility is set as
    // well.
    SetAmountEditMode(s.AmountEditMode);
    // Called by hand because setting a box to the state it already has sends no toggled signal,
    // and the three dependent boxes would keep their initial visibility.
    NuovoArticoloCheckClick();
}

// Sets texts and visibility for the mode. Options are set from the settings first and then
// switched off where the mode has no use for them; SaveGoodsLoadingSettings stores such options
// only in the modes that offer them, so a forced value does not replace the user's choice.
void TFormCarPro::ApplyGoodsLoadingMode()
{
    WriteGoodsHeaders();
    JvSg->setCurrentCell(1, 1);
    CheckBoxStampaFornitore->setChecked(GoodsLoading.PrintSupplier);
    InitTodayAndFormatGeneration();
    FrameDatPnco1->InizioFrameDatPnco(GoodsLoading.PostingSettings, GoodsLoading.PostingDefault, true, false);

    struct ModeTexts {
        const char* number;
        const char* title;
        const char* name;
        const char* data;
    };
    static const ModeTexts texts[] = {
        {"Carico N.", "Carico Prodotti", "Nome", "Dati del Fornitore utilizzati per la prima nota magazzino"},
        {"Inv N.", "Carico da Inventario", "Rif.", "Dati utilizzati per la prima nota magazzino"},
        {"Sp. N.", "Sposta Merce fra Magazzini", "Rif.", "Dati utilizzati per la prima nota magazzino"},
    };
    // The table has one entry per mode, in the order of the mode numbers.
    const ModeTexts& t = texts[mode];
    LabelNumero->setText(QString::fromUtf8(t.number));
    QString title = QString::fromUtf8(t.title);
    // The operator's name becomes part of the title, and fillDefaultPostingFields later copies
    // that title into the name field, so the title must be set before the grid is filled.
    if (operatorSlot > 0)
        title += QStringLiteral(" Utente: ") + CurrentCounterParameters.OperatorName[size_t(operatorSlot - 1)];
    setWindowTitle(title);
    LabelNome->setText(QString::fromUtf8(t.name));
    GroupBoxDati->setTitle(QString::fromUtf8(t.data));
    // Printing the supplier makes sense only for the manual load. The stored setting is not lost,
    // because it is saved back only in mode 0.
    if (mode != 0)
        CheckBoxStampaFornitore->setChecked(false);

    MainMenu->findChild<QAction*>(QStringLiteral("Multi-Magazzino"))->setVisible(true);
    MenuItem(QStringLiteral("Scelta Magazzini da Caricare"))->setVisible(mode != 2);
    SetActiveWarehouseCode(GoodsLoading.ActiveWarehouseCode);
    // Without any warehouse defined the label is left blank.
    LabelMag->setText(WarehouseCount() >= 1 ? GetActiveWarehouseCaption() : QString());
    const bool moving = mode == 2;
    BtnMemorizza->setVisible(mode == 0);
    // The system settings hold no euro-conversion switch: the lire of old loads are not offered.
    BtnLire->setVisible(false);
    BtnEuro->setVisible(false);
    BtnSposta->setVisible(moving);
    BtnLotto->setVisible(!moving && IsProductionModuleOn());
    BtnSceltaMagazzini->setVisible(mode == 0 || mode == 1);
    GroupBoxCosto->setVisible(moving);
    CheckBoxCosto->setChecked(GoodsLoading.FixedMoveCost);
    EditCosto->setText(GoodsLoading.FixedMoveCostText);
    // A move is carried out by the Sposta command, so the ordinary update commands are taken away
    // in that mode, both as buttons and as menu entries.
    for (QPushButton* b : {BtnAggiorna, BtnAggEsci})
        b->setVisible(!moving);
    for (const char* caption : {"Aggiorna Magazzino", "Aggiorna ed Esci"})
        MenuItem(QString::fromUtf8(caption))->setVisible(!moving);
    EditDataPag->setText(EditData->text());
    const bool custom = IsCustomArchivesOn();
    MenuItem(QStringLiteral("Apri altro Archivio"))->setVisible(custom);
    MenuItem(QStringLiteral("Ricerca su altro Archivio"))->setVisible(custom);
    // The null test comes first because the archive's options can be read only when it is loaded;
    // without it quick search and photos are simply not offered.
    const bool quick = ArticlesArchive && ArticlesArchive->DAT.GestRicercaRapidaOk;
    MenuItem(QStringLiteral("Ricerca Rapida"))->setVisible(quick);
    BtnRapida->setVisible(quick);
    BtnAltro->setVisible(custom);
    const bool photos = ArticlesArchive && ArticlesArchive->DAT.GestFotoOk;
    MenuItem(QStringLiteral("Visualizza Foto"))->setVisible(photos);
    MenuItem(QStringLiteral("Catalogo Foto"))->setVisible(photos);
    CheckBoxFoto->setVisible(photos);
    CheckBoxFoto->setChecked(photos && GoodsLoading.ShowPhoto);
    // Called directly as well, since the line above triggers it only when the box changes state.
    // The frame's visibility would otherwise not be settled on a first opening without photos.
    FotoClick(CheckBoxFoto->isChecked());

    // The journal postings belong to the manual load; the current-quantity option to the inventory
    // load.
    const bool journal = mode == 0;
    CheckBoxPrimaNota->setVisible(journal);
    CheckBoxPrimaNota->setChecked(journal && GoodsLoading.JournalPostings);
    PageControl1->setTabVisible(4, journal);
    QString quantityName;
    if (ArticlesArchive)
        quantityName = GetPredefinedFieldName(ArticlesArchive.get(), FieldRole::ArticleCurrentQuantity);
    CheckBoxQuantita->setText(QStringLiteral("Il campo ") + quantityName + QStringLiteral(" dell’anagrafica"));
    CheckBoxQuantita->setVisible(mode == 1);
    CheckBoxQuantita->setChecked(true);
    GroupBoxCategorie->setVisible(mode != 2);
}

// Writes the header row from the price type, the VAT setting and the category captions, then marks
// the stop column. Call it again after changing priceType or typingColumn, as nothing else brings
// the headers up to date.
void TFormCarPro::WriteGoodsHeaders()
{
    const QString costHeader = priceType == 7 ? QStringLiteral("Costo acqu") : QStringLiteral("Prezzo acqu");
    const QString amountHeader = PurchaseCostsIncludeVat ? QStringLiteral("Importo iva c.") : QStringLiteral("Importo iva e.");
    // One entry per letter, in letter order: entry 0 belongs to letter 1. The loop below puts each
    // into the column the layout gave that letter.
    const QString headers[kGoodsLoadColumnCount] = {
        QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Quantità"), QStringLiteral("%Sc"),
        costHeader, amountHeader, QStringLiteral("IVA"), QStringLiteral("UM"),
        ArticleCategoryCaption(6, QStringLiteral("Cat. Merceologica")), ArticleCategoryCaption(3, QStringLiteral("Categoria A")), ArticleCategoryCaption(4, QStringLiteral("Categoria B")),
        ArticleCategoryCaption(5, QStringLiteral("Cat. C o Magazzino"))};
    SetGridCellText(JvSg, 0, 0, QStringLiteral("N."));
    for (int letter = 1; letter <= kGoodsLoadColumnCount; ++letter)
        SetGridCellText(JvSg, 0, GoodsColumn(letter), headers[letter - 1]);
    SetGridCellText(JvSg, 0, kGoodsStateColumn, QString());
    MarkArticleGridHeaders(JvSg, kGoodsCopyColumn, typingColumn, kGoodsGridColumns);
}

// Uses the widths saved by the user unless the defaults are asked for or none can be loaded. The
// defaults are fractions of the visible width: at 1000 pixels the code takes about 120 and the
// description about 510.
void TFormCarPro::SetGoodsColumnWidths(bool defaults)
{
    if (!defaults && LoadJvGridColumnWidths(JvSg, QString::fromLatin1(kFormName)))
        return;
    // The floor of 600 keeps the columns usable while the form has not been laid out and the
    // grid's width is still small.
    const double width = std::max(JvSg->viewport()->width(), 600);
    const auto w = [width](double fraction) { return int(width * fraction); };
    SetGridColumnWidth(JvSg, 0, w(0.03));
    const int code = w(0.12);
    SetGridColumnWidth(JvSg, GoodsColumn(kGoodsCode), code);
    SetGridColumnWidth(JvSg, GoodsColumn(kGoodsQuantity), w(0.08));
    SetGridColumnWidth(JvSg, GoodsColumn(kGoodsDiscount), w(0.05));
    SetGridColumnWidth(JvSg, GoodsColumn(kGoodsCost), w(0.08));
    SetGridColumnWidth(JvSg, GoodsColumn(kGoodsAmount), w(0.09));
    SetGridColumnWidth(JvSg, GoodsColumn(kGoodsVat), w(0.04));
    SetGridColumnWidth(JvSg, GoodsColumn(kGoodsUnit), w(0.04));
    // The four category columns take the code's width, and their letters must stay consecutive for
    // this loop to reach them all.
    for (int letter = kGoodsCategory0; letter <= kGoodsCategory3; ++letter)
        SetGridColumnWidth(JvSg, GoodsColumn(letter), code);
    SetGridColumnWidth(JvSg, GoodsColumn(kGoodsDescription),
                       w(1 - (0.03 + 0.12 + 0.08 + 0.05 + 0.08 + 0.09 + 0.04)));
    SetGridColumnWidth(JvSg, kGoodsCopyColumn, w(0.09));
    SetGridColumnWidth(JvSg, kGoodsStateColumn, 3);
}

void TFormCarPro::DefaultLarghColonneClick()
{
    SetGoodsColumnWidths(true);
}

void TFormCarPro::SalvaLarghColonneClick()
{
    SaveColJvSg(JvSg, QString::fromLatin1(kFormName));
}

// A row counts as used when its code or its description holds more than blanks. A quantity or a
// cost alone does not make it used, so such a row is neither totalled nor posted.
bool TFormCarPro::IsGoodsRowUsed(int row) const
{
    return !GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed().isEmpty()
           || !GridCellText(JvSg, row, GoodsColumn(kGoodsDescription)).trimmed().isEmpty();
}

// Returns the index of the last used row, not how many there are: with rows 1 and 4 filled the
// result is 4. Loops over the result must therefore still test each row with IsGoodsRowUsed. As a
// side effect it enables or disables the commands that need at least one row.
int TFormCarPro::CountGoodsRows()
{
    int last = 0;
    // Scans upwards from the bottom, so gaps above do not matter, and stops before row 0, which
    // holds the headers.
    for (int row = JvSg->rowCount() - 1; row >= 1; --row)
        if (IsGoodsRowUsed(row)) {
            last = row;
            break;
        }
    const bool any = last >= 1;
    // The buttons and the menu entries below are two views of the same commands, so a command
    // added to one list usually belongs in the other too.
    for (QPushButton* b : {BtnCopia, BtnSospendi, BtnTot, BtnEtc, BtnStampa, BtnAggiorna, BtnAggEsci,
                           BtnSceltaMagazzini, BtnSposta, BtnCancella, BtnAzzera})
        b->setEnabled(any);
    for (const char* caption :
         {"Copia tutte le righe su", "Aggiungi tutte le righe su", "Sospendi", "Assegna il totale uguale a ...",
          "Stampa Etichette", "Stampa", "Aggiorna Magazzino", "Aggiorna ed Esci", "Catalogo Foto",
          "Modifica dati colonna", "Inverti Quantità", "Scelta Magazzini da Caricare", "Sposta Merce fra Magazzini",
          "Cancella riga", "Azzera tutto", "Crea tutti in Successione", "Crea tutti in Modo Automatico",
          "Produzione Manuale", "Produzione Automatica", "Aggiorna i Dati del dettaglio"})
        MenuItem(QString::fromUtf8(caption))->setEnabled(any);
    return last;
}

// Rewrites the amount cell as discount factor times cost times quantity: a factor of 0.9, a cost
// of 10 and a quantity of 5 give 45. Any amount typed there is overwritten. Parse errors are not
// reported here; ComputeGoodsTotals and the amount edit, which parse the same cells, report them.
void TFormCarPro::ComputeGoodsRowAmount(int row)
{
    bool numericError = false;
    const double factor = GetDiscountTextFactor(GridCellText(JvSg, row, GoodsColumn(kGoodsDescription)),
                                                GridCellText(JvSg, row, GoodsColumn(kGoodsDiscount)));
    const double cost = ParseNumberFlag(GridCellText(JvSg, row, GoodsColumn(kGoodsCost)), PurchaseCostFormatCode,
                                        numericError);
    const double quantity = ParseNumberFlag(GridCellText(JvSg, row, GoodsColumn(kGoodsQuantity)), QuantityFormatCode,
                                            numericError);
    SetGridCellText(JvSg, row, GoodsColumn(kGoodsAmount), FormatNumber(AmountFormatCode, true, factor * cost * quantity));
}

// Recomputes each used row's amount and adds the row to new totals, kept in the member as well as
// returned. The totals are built from cost, quantity and factor, not from the amount cell, so they
// do not depend on the text shown there.
GoodsTotals TFormCarPro::ComputeGoodsTotals()
{
    GoodsTotals t;
    bool numericError = false;
    const int last = CountGoodsRows();
    for (int row = 1; row <= last; ++row) {
        if (!IsGoodsRowUsed(row))
            continue;
        ComputeGoodsRowAmount(row);
        const double vat = ParseNumberFlag(GridCellText(JvSg, row, GoodsColumn(kGoodsVat)), PercentPlusFormatCode,
                                           numericError);
        const double cost = ParseNumberFlag(GridCellText(JvSg, row, GoodsColumn(kGoodsCost)), PurchaseCostFormatCode,
                                            numericError);
        const double quantity = ParseNumberFlag(GridCellText(JvSg, row, GoodsColumn(kGoodsQuantity)),
                                                QuantityFormatCode, numericError);
        const double factor = GetDiscountTextFactor(GridCellText(JvSg, row, GoodsColumn(kGoodsDescription)),
                                                    GridCellText(JvSg, row, GoodsColumn(kGoodsDiscount)));
        AddGoodsRowToTotals(t, cost, quantity, factor, vat, PurchaseCostsIncludeVat);
    }
    // Reported once after the loop, so several bad cells give one message rather than one for each
    // row.
    ReportNumericError(numericError, QString());
    totals = t;
    return t;
}

// Joins the check box and the radio group into one value: an unticked box means that a typed
// amount changes neither discount nor cost, whatever the radio group shows.
int TFormCarPro::AmountEditMode() const
{
    if (!CheckBoxImporto->isChecked())
        return kAmountEditsNothing;
    return RadioGroupImporto->itemIndex() == 0 ? kAmountEditsDiscount : kAmountEditsCost;
}

// The reverse of AmountEditMode. A value that is neither discount nor cost clears the box and puts
// the radio group back on its first item.
void TFormCarPro::SetAmountEditMode(int editMode)
{
    CheckBoxImporto->setChecked(editMode == kAmountEditsDiscount || editMode == kAmountEditsCost);
    RadioGroupImporto->setItemIndex(editMode == kAmountEditsCost ? 1 : 0);
    // Needed when the box already had the wanted state, as no signal is sent then.
    ImportoCheckClick();
}

void TFormCarPro::ImportoCheckClick()
{
    RadioGroupImporto->setVisible(CheckBoxImporto->isChecked());
}

// The three preset options only apply when a missing code may create an article, so they are
// hidden, with their ticks kept, while that option is off.
void TFormCarPro::NuovoArticoloCheckClick()
{
    const bool on = CheckBoxNuovoArticolo->isChecked();
    for (QCheckBox* box : {CheckBoxRiporta, CheckBoxArticolo, CheckBoxBarre})
        box->setVisible(on);
}

// Completes an edit: cleans the text, formats it for its column, and brings the cells that depend
// on it up to date. It does nothing until showEvent has set the active flag, nor for the header
// row and the row-number column.
void TFormCarPro::CommitGoodsCell(int column, int row)
{
    if (!active || row < 1 || column < 1 || column >= kGoodsGridColumns)
        return;
    const QString text = GridCellText(JvSg, row, column);
    // A lone plus sign copies the cell above, which is then handled as if it had been typed. Row 1
    // has only the header above it, so there the sign is kept as ordinary text.
    if (text == QStringLiteral("+") && row > 1)
        SetGridCellText(JvSg, row, column, GridCellText(JvSg, row - 1, column));
    else
        SetGridCellText(JvSg, row, column, TrimControlChars(text).trimmed());
    // Read back after the cleaning and copying, because the cases below must work on the final
    // text and not on what was typed.
    const QString cell = GridCellText(JvSg, row, column);
    const int letter = GoodsLetterOf(column);
    // An empty cell is left empty, so clearing a number does not turn it into a formatted zero.
    const auto reformat = [&](int code) {
        if (!cell.isEmpty())
            SetGridCellText(JvSg, row, column, ReformatNumberOrWarn(cell, code));
    };
    switch (letter) {
    case kGoodsCode:
        // The code is looked up only while the description is empty. Correcting the code of a row
        // already filled therefore keeps its description and the other cells.
        if (GridCellText(JvSg, row, GoodsColumn(kGoodsDescription)).trimmed().isEmpty())
            LookUpTypedCode(row);
        break;
    case kGoodsDescription:
        LookUpTypedDescription(row);
        break;
    case kGoodsQuantity:
        reformat(QuantityFormatCode);
        // Here the row's discount source makes the bands depend on the quantity, so they are
        // applied after the quantity has been formatted and before the amount is computed at the
        // end.
        if (DocumentParameters.DetailDiscountSource == 4)
            ApplyQuantityBands(row);
        break;
    case kGoodsCost:
        reformat(PurchaseCostFormatCode);
        break;
    case kGoodsDiscount:
        ComputeGoodsRowAmount(row);
        break;
    // The typed amount is used to derive the discount or the cost, and then the amount is computed
    // again from the cells. With neither option chosen the typed figure is simply replaced: a cost
    // of 10, a quantity of 5 and a factor of 0.9 bring it back to 45.
    case kGoodsAmount: {
        bool numericError = false;
        const double amount = ParseNumberFlag(cell, AmountFormatCode, numericError);
        const double quantity = ParseNumberFlag(GridCellText(JvSg, row, GoodsColumn(kGoodsQuantity)),
                                                QuantityFormatCode, numericError);
        const double cost = ParseNumberFlag(GridCellText(JvSg, row, GoodsColumn(kGoodsCost)), PurchaseCostFormatCode,
                                            numericError);
        const int editMode = AmountEditMode();
        if (editMode == kAmountEditsDiscount) {
            SetGridCellText(JvSg, row, GoodsColumn(kGoodsDiscount), GoodsDiscountFromAmount(amount, quantity, cost));
        } else if (editMode == kAmountEditsCost) {
            // The discount is kept in this branch, so its factor has to be taken out of the amount
            // when the cost is worked back.
            const double factor = GetDiscountTextFactor(GridCellText(JvSg, row, GoodsColumn(kGoodsDescription)),
                                                        GridCellText(JvSg, row, GoodsColumn(kGoodsDiscount)));
            SetGridCellText(JvSg, row, GoodsColumn(kGoodsCost),
                            FormatNumber(PurchaseCostFormatCode, false, GoodsCostFromAmount(amount, quantity, factor)));
        }
        ReportNumericError(numericError, QString());
        ComputeGoodsRowAmount(row);
        break;
    }
    case kGoodsVat:
        reformat(PercentPlusFormatCode);
        break;
    case kGoodsUnit:
        SetGridCellText(JvSg, row, column, cell.toUpper());
        break;
    case kGoodsCategory0:
    case kGoodsCategory1:
    case kGoodsCategory2:
    case kGoodsCategory3:
        // Only the leading digits of the entry count; the cell is then rewritten with the full
        // text of that category. That text has to go on starting with the number, since
        // BuildRowsFromGoodsGrid reads it back in the same way.
        if (!cell.isEmpty())
            SetGridCellText(JvSg, row, column, ArticleCategoryEntryText(categoryKindOfLetter(letter), LeadingDigits(cell.trimmed()).toInt()));
        break;
    default:
        break;
    }
    // Waits until after the switch so that it works on the reformatted quantity and cost, and on a
    // discount the quantity bands may have changed.
    if (letter == kGoodsQuantity || letter == kGoodsCost)
        ComputeGoodsRowAmount(row);
    // These are the columns that enter the totals. Resetting the remembered panel row here keeps
    // it from still matching the edited row.
    if (letter == kGoodsQuantity || letter == kGoodsDiscount || letter == kGoodsVat || letter == kGoodsCost
        || letter == kGoodsAmount)
        panelRow = -1;
}

// Chooses the text colour by column and the background by row. The background cases are in order
// of precedence: the highlighted current row hides the missing-article colour, which in turn hides
// the alternating stripes.
void TFormCarPro::GoodsCellColours(int row, int column, int& text, int& background) const
{
    const int letter = GoodsLetterOf(column);
    if (column == kGoodsCopyColumn || column == kGoodsStateColumn)
        text = kWhite;
    else if (letter == kGoodsCode || letter == kGoodsDescription)
        text = kNavy;
    else if (letter == kGoodsCost)
        text = kMaroon;
    else if (letter == kGoodsDiscount)
        text = kRed;
    else
        text = kBlack;
    if (HighlightActiveRow && row == JvSg->currentRow())
        background = TableRowColour;
    else if (GridCellText(JvSg, row, kGoodsStateColumn) == QLatin1String(kGoodsMissingArticleState))
        background = kMissingArticleRowColour;
    else
        background = row % 2 == 1 ? kWhite : TableRowColour2;
    // Applied last, on top of whichever background was chosen, so that quantity and amount stand
    // out slightly in highlighted and missing rows as well.
    if (letter == kGoodsQuantity || letter == kGoodsAmount)
        background = ShiftColourBrightness(background, -6);
}

// Only ever grows the table. Row 0 is the header, so the old row count is also the number of the
// first new row: growing from 213 numbers the new ones from 213 on.
void TFormCarPro::ensureRowCount(int rows)
{
    const int old = JvSg->rowCount();
    if (rows <= old)
        return;
    JvSg->setRowCount(rows);
    for (int row = old; row < rows; ++row)
        SetGridCellText(JvSg, row, 0, QString::number(row));
}

// Rebuilds the grid from CurrentDocumentRows, dropping what it held, and resets the posting fields
// too, so a number or date typed there is lost. The amount column is not filled: the caller has to
// compute it, as resumeSuspendedLoading does.
void TFormCarPro::FillGoodsGridFromRows()
{
    int count = 0;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
        ++count;
    // Shrinking to the header row first discards the old cells; resizing directly would leave old
    // texts in the rows that remain.
    JvSg->setRowCount(1);
    // One header row, the loaded rows and 200 empty ones to type into: 12 rows give a table of
    // 213.
    JvSg->setRowCount(count + 201);
    for (int row = 1; row < JvSg->rowCount(); ++row)
        SetGridCellText(JvSg, row, 0, QString::number(row));
    int row = 1;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc, ++row) {
        const Rec_DettFatt2v& d = r->REC;
        QString discount;
        // The argument order is unusual: the second and third discounts come first, then the text
        // to be filled, and the first discount last.
        FormatDiscountText(d.SC2, d.SC_3, discount, d.SC1);
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsCode), d.CODART.trimmed());
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsDescription), d.DSCR);
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsQuantity), FormatNumber(QuantityFormatCode, true, d.QTA1));
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsDiscount), discount);
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsCost), FormatNumber(PurchaseCostFormatCode, true, d.PRZ));
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsVat), FormatNumber(PercentPlusFormatCode, true, d.IVA3));
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsUnit), d.UM3);
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsCategory0), ArticleCategoryEntryText(6, d.CodProd0));
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsCategory1), ArticleCategoryEntryText(3, d.CodProd1));
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsCategory2), ArticleCategoryEntryText(4, d.CodProd2));
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsCategory3), ArticleCategoryEntryText(5, d.CodProd3));
    }
    ApplyGridStyle(JvSg);
    fillDefaultPostingFields();
}

// Sets the number, date, supplier and category fields to their defaults for the mode. Only the
// manual load uses the stored supplier; the other modes show a fixed name and leave the address
// empty.
void TFormCarPro::fillDefaultPostingFields()
{
    const GoodsLoadingSettings& s = GoodsLoading;
    const int number = s.Numbers[size_t(mode)];
    // A stored number of 0 means none and is shown as a blank field, not as a zero.
    EditNumero->setText(number == 0 ? QString() : QString::number(number));
    EditData->setText(FormatDateText(TodayDay, TodayMonth, TodayYear));
    static const char* const names[] = {"", "da Inventario", "Sposta Merce fra Magazzini"};
    EditNome->setText(mode == 0 ? s.SupplierName : QString::fromUtf8(names[mode]));
    // With an operator slot the window title, which includes the operator's name, takes the place
    // of the name chosen above.
    if (operatorSlot > 0)
        EditNome->setText(windowTitle());
    const bool supplier = mode == 0;
    EditCitta->setText(supplier ? s.Town : QString());
    EditProv->setText(supplier ? s.Province : QString());
    EditCap->setText(supplier ? s.PostalCode : QString());
    EditZona->setText(supplier ? s.Zone : QString());
    CheckBoxNuovo->setChecked(s.NewSupplier);
    // Two sets of categories are kept: the second for the inventory load, the first shared by the
    // manual load and the move.
    const auto& categories = s.Categories[mode == 1 ? 1 : 0];
    for (int i = 0; i < 3; ++i)
        EditCategoria[size_t(i)]->setText(QString::number(categories[size_t(i)]));
}

// Replaces CurrentDocumentRows with the grid's used rows, or only the marked ones when asked. The
// grid is not changed. A row whose article is not in the archive is still added; its code only
// goes into the message at the end. Callers that use the list for a dialog or a file clear it
// afterwards, leaving the grid as the working copy.
void TFormCarPro::BuildRowsFromGoodsGrid(bool markedOnly)
{
    CurrentDocumentRows.clear();
    const std::vector<int> rows = ArticleRowsToPost(JvSg, CountGoodsRows(), kGoodsCopyColumn, markedOnly,
                                                    [this](int row) { return IsGoodsRowUsed(row); });
    bool numericError = false;
    QString missing;
    for (int row : rows) {
        ARTC r;
        InitDetailRow(r);
        Rec_DettFatt2v& d = r.REC;
        const auto cell = [&](int letter) { return GridCellText(JvSg, row, GoodsColumn(letter)); };
        d.CODART = cell(kGoodsCode).trimmed();
        d.DSCR = cell(kGoodsDescription);
        d.QTA1 = ParseNumberFlag(cell(kGoodsQuantity), QuantityFormatCode, numericError);
        // The discount is parsed into three parts as floating point and then stored, the second
        // and third as integers, which drops any decimals of those two.
        double a = 0, b = 0, c = 0;
        ParseDiscountText(a, b, c, cell(kGoodsDiscount), d.DSCR);
        d.SC1 = a;
        d.SC2 = std::int32_t(b);
        d.SC_3 = std::int32_t(c);
        d.PRZ = ParseNumberFlag(cell(kGoodsCost), PurchaseCostFormatCode, numericError);
        d.IVA3 = ParseNumberFlag(cell(kGoodsVat), PercentPlusFormatCode, numericError);
        d.UM3 = cell(kGoodsUnit);
        // Reads the number at the start of the cell and ignores the text after it: "12 Shoes"
        // gives 12, and a cell without leading digits gives 0.
        const auto category = [&](int letter) {
            const QString digits = LeadingDigits(cell(letter).trimmed());
            return digits.isEmpty() ? 0 : ParseIntegerFlag(digits, numericError);
        };
        d.CodProd0 = category(kGoodsCategory0);
        d.CodProd1 = category(kGoodsCategory1);
        d.CodProd2 = category(kGoodsCategory2);
        d.CodProd3 = category(kGoodsCategory3);
        // The net unit cost after the discounts: a cost of 10 with a factor of 0.9 gives 9.
        d.CstUlt = GetDiscountFactor(d.SC1, d.SC2, d.SC_3) * d.PRZ;
        // The article is looked up on the element returned by the list and not on the local row,
        // which ends with this pass of the loop.
        ARTC* stored = AppendDetailRow(r);
        // A row with a description but no code is accepted silently. Missing codes are joined with
        // dashes, so A1 and B2 appear as [-A1-B2].
        if (!d.CODART.isEmpty() && !GetRowArticle(stored))
            missing += u'-' + d.CODART;
    }
    if (!missing.isEmpty())
        ShowErrorWithDetail(QStringLiteral("Articoli non in archivio:"), u'[' + missing + u']');
    ReportNumericError(numericError, QString());
}

// Marks the rows whose code has no article with "New" in the number column and a state that
// GoodsCellColours turns into a background. Other rows get their number back, so running it again
// removes marks that no longer apply. A row without a code is not treated as missing.
void TFormCarPro::markMissingArticles()
{
    const int last = CountGoodsRows();
    for (int row = 1; row <= last; ++row) {
        const QString code = GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
        const bool missing = !code.isEmpty() && !FindArticle(code, 1);
        SetGridCellText(JvSg, row, 0, missing ? QStringLiteral("New") : QString::number(row));
        SetGridCellText(JvSg, row, kGoodsStateColumn, missing ? QString::fromLatin1(kGoodsMissingArticleState) : QString());
    }
}

// Brings back the load suspended for this mode and operator slot, if there is one. The file is
// deleted once read, so from then on the grid holds the only copy, until SospendiClick writes it
// again.
void TFormCarPro::resumeSuspendedLoading()
{
    const QString path = GetSuspendedLoadingPath(mode, operatorSlot);
    if (!QFile::exists(path))
        return;
    CurrentDocumentRows.clear();
    if (!LoadRowsFromFile(path)) {
        // A file that cannot be read stays for a later opening.
        CurrentDocumentRows.clear();
        return;
    }
    // Deleted only after a successful read, and before the grid is shown, so the same load is not
    // offered a second time.
    QFile::remove(path);
    FillGoodsGridFromRows();
    const int last = CountGoodsRows();
    // The fill leaves the amounts empty, so each used row is computed here.
    for (int row = 1; row <= last; ++row)
        if (IsGoodsRowUsed(row))
            ComputeGoodsRowAmount(row);
    markMissingArticles();
    CurrentDocumentRows.clear();
}

void TFormCarPro::PreparePopupMenu()
{
    const int column = JvSg->currentColumn();
    QString header = GridCellText(JvSg, 0, column);
    // The header can carry a leading asterisk as a mark; it is removed so that the menu shows the
    // plain column name.
    if (header.startsWith(u'*'))
        header.remove(0, 1);
    DigitaFinoA->setText(QStringLiteral("Digita fino a \"") + header + u'"');
}

// Changes the stop column for this form only. DocumentParameters is not touched, so the next
// opening starts again from the stored column.
void TFormCarPro::DigitaFinoAClick()
{
    typingColumn = JvSg->currentColumn();
    WriteGoodsHeaders();
}

// Commits the cell the user has just left with the mouse. The text seen on arrival is compared
// with the present one, so merely clicking around does not repeat lookups or reformat cells. Enter
// and Tab commit through JvSgKeyEnter instead.
void TFormCarPro::JvSgClick(int row, int column)
{
    if (trackingSuspended)
        return;
    if (rememberedColumn >= 0 && rememberedRow >= 1
        && GridCellText(JvSg, rememberedRow, rememberedColumn) != rememberedText) {
        // Committing can run lookups that bring further clicks into this handler; the flag makes
        // it return at once while the commit is under way.
        trackingSuspended = true;
        CommitGoodsCell(rememberedColumn, rememberedRow);
        trackingSuspended = false;
    }
    rememberedColumn = column;
    rememberedRow = row;
    // Taken after the commit, which may have filled the newly clicked cell as well, for instance
    // the description next to a code. Taken earlier, that fill would look like an edit.
    rememberedText = GridCellText(JvSg, row, column);
    RefreshGoodsRowInfo();
    JvSg->viewport()->update();
}

// Commits the current cell and moves on: Tab goes one column to the right and stays put at the
// last one, while Enter follows the stop column.
void TFormCarPro::JvSgKeyEnter(bool tab)
{
    const int row = JvSg->currentRow();
    const int column = JvSg->currentColumn();
    if (row < 1 || column < 1)
        return;
    CommitGoodsCell(column, row);
    // Forgetting the remembered cell stops the next click from committing it a second time.
    rememberedColumn = -1;
    rememberedRow = -1;
    RefreshGoodsRowInfo();
    if (tab) {
        if (column + 1 < kGoodsGridColumns)
            JvSg->setCurrentCell(row, column + 1);
        return;
    }
    moveAfterEnter(row, column);
}

// Goes right until the stop column and then to the start of the next row. With a stop column of 5,
// Enter in column 3 leads to 4 and in column 5 to column 1 below. Past the stop column it
// continues to the last column before going down. A stop column of 1 always goes down, one below 1
// disables the movement, and on the last table row a move down is not made.
void TFormCarPro::moveAfterEnter(int row, int column)
{
    if (typingColumn < 1)
        return;
    if (column == typingColumn || column == kGoodsGridColumns - 1 || typingColumn == 1) {
        if (row + 1 < JvSg->rowCount())
            JvSg->setCurrentCell(row + 1, 1);
    } else {
        JvSg->setCurrentCell(row, column + 1);
    }
}

// Hands all the used rows to the movement dialog, whatever their marks. If the dialog is cancelled
// the grid is left alone. After a successful move the form empties and closes in mode 2, whereas
// in the other modes it stays open with its rows.
void TFormCarPro::SpostaClick()
{
    BuildRowsFromGoodsGrid(false);
    // Works on the rows just built, so it has to follow the build and precede the dialog.
    CollectRowWarehouseNumbers();
    int day = 0, month = 0, year = 0;
    ParseDateText(EditData->text(), day, month, year);
    const bool moved = ShowWarehouseMovementDialog(kWarehouseMove, ParseIntegerOrZero(EditNumero->text()), day, true,
                                                   EditNome->text(), year, month);
    CurrentDocumentRows.clear();
    if (!moved)
        return;
    if (mode == 2) {
        // The list has just been cleared, so this empties the grid.
        FillGoodsGridFromRows();
        suspend = false;
        // Tells reject not to ask for confirmation, because the rows have already been moved.
        closing = true;
        reject();
        return;
    }
    RefreshGoodsRowInfo();
}

// Lets the user choose a warehouse for each row and writes the choice in the last category column,
// which doubles as the warehouse column in this form.
void TFormCarPro::SceltaMagazziniClick()
{
    // Must take the used rows and ignore the marks: the answer is matched to the used rows by
    // position, and a list of marked rows alone would put warehouses on the wrong lines.
    BuildRowsFromGoodsGrid(false);
    CollectRowWarehouseNumbers();
    int day = 0, month = 0, year = 0;
    ParseDateText(EditData->text(), day, month, year);
    const bool chosen = ShowWarehouseMovementDialog(kWarehouseLoadChoice, ParseIntegerOrZero(EditNumero->text()), day,
                                                    true, QString(), year, month);
    CurrentDocumentRows.clear();
    if (!chosen)
        return;
    // The list holds one warehouse per used row, in order: rows left empty above the last used row
    // take none.
    const QStringList list = WarehouseMovementList.split(u'|');
    int next = 0;
    const int last = CountGoodsRows();
    // Also stops when the list runs out, so a shorter answer leaves the remaining rows as they
    // were.
    for (int row = 1; row <= last && next < list.size(); ++row)
        if (IsGoodsRowUsed(row))
            SetGridCellText(JvSg, row, GoodsColumn(kGoodsCategory3), ArticleCategoryEntryText(5, list.at(next++).toInt()));
    RefreshGoodsRowInfo();
}

// Closes with the rows kept for later. The flag is read by ConfirmGoodsLoadingExit, which does the
// saving, so it must be set before reject.
void TFormCarPro::SospendiClick()
{
    suspend = true;
    reject();
}

void TFormCarPro::EsciClick()
{
    suspend = false;
    reject();
}

// Empties the cells of the current row but does not remove the row, so the rows below keep their
// numbers and a gap may remain. The loops over the grid skip such gaps.
void TFormCarPro::CancellaRigaClick()
{
    const int row = JvSg->currentRow();
    if (row < 1)
        return;
    alertedCode.clear();
    for (int column = 1; column < kGoodsGridColumns; ++column)
        SetGridCellText(JvSg, row, column, QString());
    RefreshGoodsRowInfo();
}

void TFormCarPro::AzzeraTuttoClick()
{
    if (!AskYesNo(QStringLiteral("Confermi la cancellazione di tutte le righe")))
        return;
    for (int row = 1; row < JvSg->rowCount(); ++row) {
        // The number is rewritten because the cell may hold the "New" mark instead.
        SetGridCellText(JvSg, row, 0, QString::number(row));
        for (int column = 1; column < kGoodsGridColumns; ++column)
            SetGridCellText(JvSg, row, column, QString());
    }
    RefreshGoodsRowInfo();
    JvSg->setCurrentCell(1, 1);
}

// Decides whether the form may close. An empty grid closes without a question, a suspended load
// closes once its rows are saved, and anything else needs the user's consent.
bool TFormCarPro::ConfirmGoodsLoadingExit()
{
    const QString path = GetSuspendedLoadingPath(mode, operatorSlot);
    if (CountGoodsRows() < 1) {
        // Suspending an empty grid means that there is nothing to resume, so an older file for
        // this mode and slot is removed.
        if (suspend)
            QFile::remove(path);
        return true;
    }
    if (suspend) {
        // Every row is kept: the marks choose the rows to copy, not the rows of the load.
        BuildRowsFromGoodsGrid(false);
        const bool saved = SaveRowsToFile(path, false);
        CurrentDocumentRows.clear();
        // Rows that could not be kept are not given up without the question.
        if (saved)
            return true;
    }
    return AskYesNo(QStringLiteral("Confermi uscita senza aggiornare"));
}

// The way out for the exit, suspend and move commands, and for the Escape key of QDialog. The
// closing flag skips the question and is consumed here.
void TFormCarPro::reject()
{
    if (!closing && !ConfirmGoodsLoadingExit()) {
        // A refused exit cancels the suspension too; otherwise a later plain exit would be treated
        // as a request to save.
        suspend = false;
        return;
    }
    closing = false;
    QDialog::reject();
}

void TFormCarPro::PasteClipboardClick(bool append)
{
    PasteClipboardIntoStringGrid(JvSg, append, 1, -1);
    RefreshGoodsRowInfo();
}

// Shows or hides the photo frame and copies the state to the box inside it. An archive without
// photos keeps the frame hidden even if a tick is asked for.
void TFormCarPro::FotoClick(bool shown)
{
    const bool photos = ArticlesArchive && ArticlesArchive->DAT.GestFotoOk;
    FramePhoto->setVisible(photos && shown);
    // Without the blocker, setting this box would send its signal back to CheckBoxFoto, whose
    // handler is this method.
    const QSignalBlocker block(CheckBoxFrameFoto);
    CheckBoxFrameFoto->setChecked(shown);
    // Asks for visibility relative to the form, because Prepare calls this before the form is on
    // screen, when isVisible would still be false.
    if (FramePhoto->isVisibleTo(this))
        LoadRowPhoto();
}

// Shows the current article's photo scaled to the label with its proportions kept. With no
// article, no file or an unreadable picture the pixmap stays null and the label is cleared, so the
// previous article's photo does not linger.
void TFormCarPro::LoadRowPhoto()
{
    FramePhoto->setEnabled(currentArticle != nullptr);
    QPixmap picture;
    if (currentArticle && CheckBoxFoto->isChecked()) {
        const QString path = GetElementPhotoPath(ArticlesArchive.get(), currentArticle);
        if (!path.isEmpty() && QFile::exists(path))
            picture.load(path);
    }
    if (picture.isNull())
        ImagePhoto->clear();
    else
        ImagePhoto->setPixmap(picture.scaled(ImagePhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFormCarPro::HelpClick()
{
    static const char* const pages[] = {"acquisti\\carico_prodotti.html", "magazzino\\carico_inventario.html",
                                        "magazzino\\sposta_merce.html"};
    OpenHelpPage(QString::fromLatin1(pages[std::clamp(mode, 0, 2)]));
}

// Copies the options back into GoodsLoading after the form has closed. Options that
// ApplyGoodsLoadingMode forces for a mode are stored only where the user could really set them, so
// an inventory load does not wipe the choices of the manual load.
void TFormCarPro::SaveGoodsLoadingSettings()
{
    GoodsLoadingSettings& s = GoodsLoading;
    const int page = PageControl1->currentIndex();
    // The options page has index 5 and is not remembered; the page stored before is kept.
    if (page >= 0 && page <= 4)
        s.RememberedPage = page;
    s.PartCodeSearch = CheckBoxParteCodice->isChecked();
    s.PartDescriptionSearch = CheckBoxParteDescrizione->isChecked();
    s.ReplaceUpdatesQuantity = CheckBoxSostituzione->isChecked();
    s.InsertMissingArticle = CheckBoxNuovoArticolo->isChecked();
    s.PresetOnCode = CheckBoxRiporta->isChecked();
    s.PresetArticle = CheckBoxArticolo->isChecked();
    s.PresetBarcode = CheckBoxBarre->isChecked();
    s.AmountEditMode = AmountEditMode();
    if (mode == 0) {
        s.JournalPostings = CheckBoxPrimaNota->isChecked();
        s.PrintSupplier = CheckBoxStampaFornitore->isChecked();
    }
    // The counterpart of the start call in ApplyGoodsLoadingMode. Note that the two settings are
    // passed here in the opposite order.
    FrameDatPnco1->FineFrameDatPnco(s.PostingDefault, s.PostingSettings);
    if (mode == 2) {
        s.FixedMoveCost = CheckBoxCosto->isChecked();
        s.FixedMoveCostText = EditCosto->text();
    }
    s.ActiveWarehouseCode = GetActiveWarehouseCode();
    // Without photo support the box was forced off, so storing it would lose the user's
    // preference.
    if (ArticlesArchive && ArticlesArchive->DAT.GestFotoOk)
        s.ShowPhoto = CheckBoxFoto->isChecked();
}

// Serves two purposes: showing the help page of the option under the mouse, and treating Enter and
// Tab on the grid as the end of an edit.
bool TFormCarPro::eventFilter(QObject* watched, QEvent* event)
{
    // The mouse event is not consumed, so the option still reacts to it. Widgets without the
    // property are ignored.
    if (event->type() == QEvent::Enter) {
        const QVariant page = watched->property(kHelpPageProperty);
        if (page.isValid())
            LoadFormHelpPage(RichEditHelp, true, QString::fromLatin1(kFormName), page.toInt());
    }
    if (watched == JvSg && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            JvSgKeyEnter(key == Qt::Key_Tab);
            // Consumed so that the table does not move its own cursor as well, and so that Enter
            // does not reach the dialog and press its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Finishes what needs the real window: colours, grid style and default widths. Tracking starts
// with no remembered cell, so the first click has nothing to commit.
void TFormCarPro::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
    ApplyGridStyle(JvSg);
    // The default widths need the grid's real width, known once the form is laid out.
    if (!QFile::exists(GetGridColumnWidthFileName(QString::fromLatin1(kFormName))))
        SetGoodsColumnWidths(true);
    rememberedColumn = -1;
    rememberedRow = -1;
    warnedRow = -1;
    // Set last. From here on CommitGoodsCell accepts edits, while those made during preparation
    // are ignored.
    active = true;
}

void TFormCarPro::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Before the form is shown the grid has no meaningful width, and showEvent sets the widths
    // anyway.
    if (!isVisible())
        return;
    // The default widths follow the grid's width until the user's own are saved.
    if (!QFile::exists(GetGridColumnWidthFileName(QString::fromLatin1(kFormName))))
        SetGoodsColumnWidths(true);
}

// Clears the flag before the base class runs, so nothing is committed while the form is being
// hidden.
void TFormCarPro::hideEvent(QHideEvent* event)
{
    active = false;
    QDialog::hideEvent(event);
}

// Opens the form modally and returns when it is closed. The active account is saved before the
// form is prepared and restored at the end, and the shared row list is left empty. When access is
// refused or no operator is chosen, it returns without creating the form.
void ShowGoodsLoading(int mode, int slot)
{
    slot = std::clamp(slot, 0, 30);
    if (!CheckModuleAccess(9, false, true) || !EnsureArchivesLoaded(AArtFor7))
        return;
    CurrentDocumentRows.clear();
    const int counterMode = mode == 1 ? 2 : mode == 2 ? 4 : 0;
    // Must come before Prepare, which reads the price list number and the operator names from
    // these parameters.
    LoadCounterParameters(counterMode);
    // An operator is looked for only when none was given. The manual load asks for one just where
    // the operator is the logged-in user; otherwise it continues with slot 0, while the inventory
    // load and the move open the choice.
    if (CurrentCounterParameters.SeveralOperators && slot == 0 && (mode == 1 || mode == 2 || OperatorIsLoggedUser())) {
        if (OperatorIsLoggedUser()) {
            slot = CurrentUserNumber;
        } else {
            if (!RetailServices().ChooseCounterOperator(static_cast<int>(counterMode)))
                return;
            slot = SelectedCounterOperator;
        }
        slot = std::clamp(slot, 0, 30);
    }
    TFormCarPro form;
    SaveActiveAccount(form.savedAccount);
    form.Prepare(mode, slot);
    form.CompleteInterruptedGoodsLoading(true);
    ShowFormModal(form);
    form.ForgetFinishedGoodsLoading();
    // Read from the controls while the form still exists, and before the account is restored,
    // since the active warehouse is part of what is stored.
    form.SaveGoodsLoadingSettings();
    RestoreActiveAccount(form.savedAccount);
    CurrentDocumentRows.clear();
}

}  // namespace zel
