/*
 * Edits a label layout in a tabbed dialog that also offers preview and printing. ShowLabelPrinter
 * checks access and selection, picks a layout name and opens the form; Prepare sets the mode and
 * has EditLabelLayoutGrid read the file into the shared LabelLayout and from there into the
 * controls. StoreLabelForm takes the opposite path and writes the file when LabelLayoutChanged is
 * set. The form also keeps one active cell, which decides whether the row editing buttons are
 * enabled. The controls must exist before ConnectHandlers, and Prepare must run before the form is
 * shown.
 */
#include "printing/label_form.h"

#include "masterdata/archive_search.h"
#include "printing/label_form_parts.h"

#include "core/layout_builder.h"

namespace zel {

using namespace label_form_parts;

// An alias of a field in the shared state, not a member of the form: a copied row outlives the
// dialog, which ShowLabelPrinter creates anew each time.
QString& LabelRowCopyBuffer = labelFormState.copyBuffer;

// The number is the item's row in the grid of the header page. Numbers without a name give an
// empty string, so FillNames can ask for each row without knowing where the names end.
QString LabelHeaderItemName(int n)
{
    static const char* const kNames[] = {"Tipo documento",
                                         "Numero documento",
                                         "Data documento",
                                         "Nome destinatario",
                                         "Cont. Nome destinatario",
                                         "Indirizzo destinatario",
                                         "Città destinatario",
                                         "Nome dest. merce",
                                         "Indirizzo dest. merce",
                                         "Città dest. merce",
                                         "Partita IVA",
                                         "Codice Fiscale",
                                         "Utente che ha inserito il doc."};
    if (n >= 1 && n <= 13)
        return QString::fromUtf8(kNames[n - 1]);
    // Item 14 reads entry 0 and item 46 entry 32. These captions come from the current document
    // header, so they are right only for the document that is current when FillNames runs.
    if (n >= 14 && n <= 46)
        return CurrentDocumentHeader.REC.DOMANDE3[std::size_t(n - 14)];
    if (n == 47)
        return QStringLiteral("Ultimo Utente che ha modificato il doc.");
    return QString();
}

// The number is the row in the grid and, less one, the index in RowItems, so renumbering a case
// would put its name on another item's settings. Numbers 4 to 7 and those above 30 have no name.
QString LabelRowItemName(int n)
{
    switch (n) {
    case 1: return QStringLiteral("Cod. ") + GetElementNameSingular(ArticlesArchive.get());
    case 2: return QStringLiteral("Descrizione");
    case 3: return QStringLiteral("Unità di Misura");
    case 8: return QStringLiteral("Quantità");
    // The one item whose caption depends on the kind of document: the delivered quantity for an
    // order that keeps it, else the number of packages.
    case 9: return IsOrderWithDelivered() ? QStringLiteral("Consegnato") : QStringLiteral("N.Colli");
    case 10: return QStringLiteral("Sconto 1");
    case 11: return QStringLiteral("Sconto 2");
    case 12: return QStringLiteral("Sconto 3");
    case 13: return QStringLiteral("Sconto effettivo");
    case 14: return QStringLiteral("Sconto totale");
    case 15: return QStringLiteral("Prezzo da scontare");
    case 16: return QStringLiteral("Prezzo scontato");
    case 17: return QStringLiteral("Importo da scontare");
    case 18: return QStringLiteral("Importo scontato");
    case 19: return QStringLiteral("Costo di acquisto");
    case 20: return QStringLiteral("Aliquota IVA");
    // The category numbers do not run along with the items: 21 takes category 6, then 22 to 24
    // take 3 to 5.
    case 21: return CategoryCaption(6);
    case 22: return CategoryCaption(3);
    case 23: return CategoryCaption(4);
    case 24: return CategoryCaption(5);
    default:
        // Items 25 to 30 are the extra columns 1 to 6, so 27 asks for the caption of column 3.
        if (n >= 25 && n <= 30)
            return GetExtraColumnCaption(QStringLiteral("Colonna aggiuntiva "), n - 24);
        return QString();
    }
}

// --- The form --------------------------------------------------------------------------------------

TFormStEtic::TFormStEtic(QWidget* parent) : QDialog(parent)
{
    // The order of the steps below matters: each page is built before its tab is added, the
    // handlers are connected when all controls exist, and the two calls at the end read those
    // controls.
    setObjectName(QStringLiteral("FormStEtic"));
    setWindowTitle(QStringLiteral("Stampa Etichette"));

    PanelComandi = new GradientWidget(this);
    BitBtnChiudi = PlainButton(QStringLiteral("Chiudi"), PanelComandi);
    BitBtnImporta = PlainButton(QStringLiteral("Importa da"), PanelComandi);
    BitBtnCarattere = PlainButton(QStringLiteral("Carattere"), PanelComandi);
    BitBtnCancRiga = PlainButton(QStringLiteral("Cancella riga"), PanelComandi);
    BitBtnStampa = PlainButton(QStringLiteral("Stampa"), PanelComandi);
    BitBtnSalva = PlainButton(QStringLiteral("Salva"), PanelComandi);
    BitBtnHelp = PlainButton(QStringLiteral("Help"), PanelComandi);
    BitBtnAnteprima = PlainButton(QStringLiteral("Anteprima"), PanelComandi);
    BitBtnCopia = PlainButton(QStringLiteral("Copia"), PanelComandi);
    BitBtnIncolla = PlainButton(QStringLiteral("Incolla"), PanelComandi);
    BitBtnCalcolatrice = PlainButton(QStringLiteral("Calcolatrice"), PanelComandi);
    CheckBoxChiudi = new QCheckBox(QStringLiteral("Chiudi"), PanelComandi);
    CheckBoxChiudi->setChecked(true);
    BitBtnAllinea = PlainButton(QStringLiteral("Allinea"), PanelComandi);
    SetPageLayout(PanelComandi, Row({BitBtnStampa, CheckBoxChiudi, BitBtnAnteprima, BitBtnSalva, BitBtnImporta,
                                     BitBtnCarattere, BitBtnAllinea, BitBtnCancRiga, BitBtnCopia, BitBtnIncolla,
                                     BitBtnCalcolatrice, BitBtnHelp, Stretch(), BitBtnChiudi}));

    PageControl1 = new QTabWidget(this);

    BuildPrintPage();
    PageControl1->addTab(TabStampa, QStringLiteral("Stampa"));

    // Builds a page around one item grid and hands the grid back through the reference, so the
    // member is set as a side effect. A null namesBox means a page without the check box for the
    // field names.
    auto itemPage = [this](QTableWidget*& grid, int rows, QCheckBox** namesBox) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        grid = NewItemGrid(rows, page);
        layout->addWidget(grid, 1);
        if (namesBox) {
            *namesBox = new QCheckBox(QStringLiteral("Stampare anche il nome del campo"), page);
            layout->addWidget(*namesBox);
        }
        return page;
    };
    // The four item pages are made together, but the two document pages get their tabs later,
    // after the pictures. The order of the addTab calls is what the user sees; the rest of the
    // form finds a page by its widget, not by a fixed position.
    TabCampi = itemPage(GridCampi, kLabelFieldItems, nullptr);
    TabCostanti = itemPage(GridCostanti, kLabelItems, nullptr);
    TabTestata = itemPage(GridTestata, kLabelItems, &CheckNomiTestata);
    TabDettaglio = itemPage(GridDettaglio, kLabelItems, &CheckNomiDettaglio);
    PageControl1->addTab(TabCampi, QStringLiteral("Campi"));
    PageControl1->addTab(TabCostanti, QStringLiteral("Costanti"));

    BuildBarcodePage();
    PageControl1->addTab(TabCodBarre, QStringLiteral("Cod. a barre"));

    BuildSizesPage();
    PageControl1->addTab(TabDimensioni, QStringLiteral("Dimensioni"));

    BuildPicturesPage();
    PageControl1->addTab(TabImmagini, QStringLiteral("Immagini"));
    PageControl1->addTab(TabTestata, QStringLiteral("Testata doc."));
    PageControl1->addTab(TabDettaglio, QStringLiteral("Dettaglio doc."));

    BuildCopiesPage();
    PageControl1->addTab(TabCopie, QStringLiteral("N. Copie"));

    auto* main = new QVBoxLayout(this);
    main->addWidget(PanelComandi);
    main->addWidget(PageControl1, 1);
    resize(1100, 680);

    // Adding the first tab makes it current and emits currentChanged. Connecting only now keeps
    // PageControlChange from running while pages and grids are still missing.
    ConnectHandlers();

    // No handler has run so far, so the buttons get their first state by hand: nothing is active,
    // and the first page has no item grid.
    UpdateEditingButtons();
    PageControlChange();
}


// The page "Stampa".
void TFormStEtic::BuildPrintPage()
{
    TabStampa = new QWidget;
    LabelFileEtic = new QLabel(QStringLiteral(" File parametri etichette "), TabStampa);
    EditNomeFile = new QLineEdit(TabStampa);
    BitBtnCambia = PlainButton(QStringLiteral("Cambia ..."), TabStampa);
    auto* copies = new QGroupBox(QStringLiteral(" Numero di copie etichette "), TabStampa);
    // The four radio buttons exclude each other because they share this group box as parent.
    // StoreLabelForm turns them, in the order created here, into the copies modes 0 to 3.
    RadioEsattamente = new QRadioButton(QStringLiteral("esattamente:"), copies);
    EditNCopie = NewNumberEdit(copies);
    RadioCampo = new QRadioButton(QStringLiteral("pari al valore del campo:"), copies);
    ComboCampoCopie = new QComboBox(copies);
    ComboCampoCopie->setMinimumWidth(260);
    RadioQuantita = new QRadioButton(
        QStringLiteral("pari al valore della \"Quantità\" contenuta nel documento"), copies);
    RadioColli = new QRadioButton(QStringLiteral("pari al valore del dato \"N. colli\" contenuto nel documento"),
                                  copies);
    SetPageLayout(copies, Grid({
        {RadioEsattamente, Span(EditNCopie, 1, Qt::AlignLeft)},
        {RadioCampo, Span(ComboCampoCopie, 1, Qt::AlignLeft)},
        {Span(RadioQuantita, 2)},
        {Span(RadioColli, 2)},
    }))->setColumnStretch(2, 1);
    CheckBloccaSalto = new QCheckBox(QStringLiteral("Blocca il salto pagina della stampante"), TabStampa);
    // From here down the options of this page are not part of the label layout:
    // EditLabelLayoutGrid does not fill them and StoreLabelForm does not store them. The page feed
    // box just above is the last one that belongs to it.
    CheckPrimoFoglio = new QCheckBox(QStringLiteral("Primo foglio etichette utilizzato in parte"), TabStampa);
    EditUsate = NewNumberEdit(TabStampa);
    EditUsate->setToolTip(QStringLiteral("Numero di etichette già utilizzate"));
    auto* highlight = new QGroupBox(QStringLiteral(" Evidenziare: "), TabStampa);
    CheckSpazioDati = new QCheckBox(QStringLiteral("Lo spazio dei dati"), highlight);
    CheckTaglio = new QCheckBox(QStringLiteral("Il taglio delle etichette"), highlight);
    CheckTaglio->setChecked(true);
    CheckDimensione = new QCheckBox(QStringLiteral("Dimensione utile pagina"), highlight);
    CheckDimensione->setChecked(true);
    CheckAncheStampa = new QCheckBox(QStringLiteral("anche in stampa"), highlight);
    SetPageLayout(highlight, Row({CheckSpazioDati, CheckTaglio, CheckDimensione, CheckAncheStampa}));
    CheckPausa = new QCheckBox(QStringLiteral("Pausa inserimento fogli:  ogni"), TabStampa);
    EditPausa = NewNumberEdit(TabStampa);
    EditPausa->setText(QStringLiteral("10"));
    CheckTronca = new QCheckBox(QStringLiteral("Tronca i dati che non rientrano nel loro spazio"), TabStampa);
    BitBtnSalvaConf = PlainButton(QStringLiteral("Salva impostazioni"), TabStampa);
    BitBtnCaricaConf = PlainButton(QStringLiteral("Carica impostazioni"), TabStampa);
    SetPageLayout(TabStampa, Column({
        Row({LabelFileEtic, Grow(EditNomeFile), BitBtnCambia}),
        copies,
        CheckBloccaSalto,
        Row({CheckPrimoFoglio, EditUsate, Stretch()}),
        highlight,
        Row({CheckPausa, EditPausa, new QLabel(QStringLiteral("fogli"), TabStampa), Stretch()}),
        CheckTronca,
        Row({BitBtnSalvaConf, BitBtnCaricaConf, Stretch()}),
        Stretch(),
    }));
}

// The page "Cod. a barre".
void TFormStEtic::BuildBarcodePage()
{
    TabCodBarre = new QWidget;
    auto* layout = new QVBoxLayout(TabCodBarre);
    auto* ean = new QGroupBox(TabCodBarre);
    auto* grid = new QGridLayout(ean);
    CheckStampaEan =
        new QCheckBox(QStringLiteral("Stampare il codice a barre (EAN13 o EAN8) sull'etichetta"), ean);
    // These two buttons choose where the EAN value comes from; the layout keeps the choice as the
    // single flag EanFromValue.
    RadioEanCampo = new QRadioButton(QStringLiteral("il valore del campo"), ean);
    EditEanCampo = NewNumberEdit(ean);
    RadioEanValore = new QRadioButton(QStringLiteral("il valore"), ean);
    EditEanValore = new QLineEdit(ean);
    EditEanSinistra = NewNumberEdit(ean);
    EditEanSopra = NewNumberEdit(ean);
    EditEanAltezza = NewNumberEdit(ean);
    grid->addWidget(CheckStampaEan, 0, 0, 1, 3);
    grid->addWidget(RadioEanCampo, 1, 0);
    grid->addWidget(EditEanCampo, 1, 1);
    grid->addWidget(RadioEanValore, 2, 0);
    grid->addWidget(EditEanValore, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Distanza dal bordo sinistro"), ean), 3, 0);
    grid->addWidget(EditEanSinistra, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Distanza dal bordo superiore"), ean), 4, 0);
    grid->addWidget(EditEanSopra, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Altezza codice"), ean), 5, 0);
    grid->addWidget(EditEanAltezza, 5, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(ean);
    auto* common = new QGroupBox(TabCodBarre);
    auto* shared = new QGridLayout(common);
    shared->addWidget(
        new QLabel(QStringLiteral("Parametri in comune fra tutti i dati stampati con codici a barre:"), common), 0, 0,
        1, 3);
    // DrawEanSymbol draws with both values. A bar gets narrower by module * reduction / 100, so a
    // module of 0.33 mm with 15% takes 0.0495 mm off each bar and leaves it to the spaces.
    EditModulo = NewNumberEdit(common);
    EditRiduzione = NewNumberEdit(common);
    CheckCifreEan = new QCheckBox(QStringLiteral("Stampare cifre codice a barre"), common);
    EditLungMaxCodBar = NewNumberEdit(common);
    shared->addWidget(new QLabel(QStringLiteral("Spessore modulo nominale"), common), 1, 0);
    shared->addWidget(EditModulo, 1, 1);
    shared->addWidget(
        new QLabel(QStringLiteral("% di riduzione modulo: per st. aghi (30), InkJet (15), Laser (0)"), common), 2,
        0);
    shared->addWidget(EditRiduzione, 2, 1);
    shared->addWidget(CheckCifreEan, 3, 0, 1, 2);
    shared->addWidget(new QLabel(QStringLiteral("Lunghezza max in caratteri del codice a barre"), common), 4, 0);
    shared->addWidget(EditLungMaxCodBar, 4, 1);
    shared->setColumnStretch(2, 1);
    layout->addWidget(common);
    layout->addStretch(1);
}

// The page "Dimensioni".
void TFormStEtic::BuildSizesPage()
{
    TabDimensioni = new QWidget;
    auto* layout = new QHBoxLayout(TabDimensioni);
    auto* sizes = new QGroupBox(QStringLiteral("Esprimere tutte le misure in mm "), TabDimensioni);
    auto* grid = new QGridLayout(sizes);
    int row = 0;
    // Puts a caption and a new number box on the next line of the grid and stores the box in the
    // member passed in. On return, row already points to the line after it.
    auto add = [&](const char* caption, QLineEdit*& edit) {
        edit = NewNumberEdit(sizes);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), sizes), row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    };
    add("Altezza utile pagina", EditAltezzaPagina);
    add("Larghezza utile pagina", EditLarghezzaPagina);
    add("Spazio iniziale", EditSpazioIniziale);
    add("Spazio a sinistra", EditSpazioSinistra);
    add(" Numero di colonne", EditColonne);
    add(" Numero di righe per pagina", EditRighe);
    add("Larghezza (passo fra) etichette", EditPassoLarghezza);
    BitBtnCalcolaLarghezza = PlainButton(QStringLiteral("Calcola la larghezza delle etichette"), sizes);
    grid->addWidget(BitBtnCalcolaLarghezza, row - 1, 2);
    add("Altezza (passo fra) etichette", EditPassoAltezza);
    BitBtnCalcolaAltezza = PlainButton(QStringLiteral("Calcola l'altezza delle etichette"), sizes);
    grid->addWidget(BitBtnCalcolaAltezza, row - 1, 2);
    add("Fattore di stampa (0)", EditFattoreStampa);
    auto* alignment = new QGroupBox(QStringLiteral(" Allineamento testo "), sizes);
    auto* alignmentLayout = new QVBoxLayout(alignment);
    ComboAllineamento = new QComboBox(alignment);
    // The index of the entry is what the layout stores: 0 left, 1 centred, 2 right. Another order
    // would change the meaning of layouts already saved.
    ComboAllineamento->addItems({QStringLiteral("a sinistra"), QStringLiteral("centrato"), QStringLiteral("a destra")});
    alignmentLayout->addWidget(ComboAllineamento);
    grid->addWidget(alignment, row, 0, 1, 3);
    grid->setRowStretch(row + 1, 1);
    layout->addWidget(sizes);
    auto* margins = new QVBoxLayout;
    GroupMarginiColonne = new QGroupBox(QStringLiteral(" Margine sinistro etichette "), TabDimensioni);
    // The column margins lie side by side, captions in row 0 and values in row 1; the row margins
    // run downwards, captions in column 0 and values in column 1. The sizes given here are
    // provisional, as RebuildMarginGrids fits both grids to the counts.
    GridMarginiColonne = new QTableWidget(2, 1, GroupMarginiColonne);
    (new QVBoxLayout(GroupMarginiColonne))->addWidget(GridMarginiColonne);
    GroupMarginiRighe = new QGroupBox(QStringLiteral(" Margine superiore etichette "), TabDimensioni);
    GridMarginiRighe = new QTableWidget(2, 2, GroupMarginiRighe);
    (new QVBoxLayout(GroupMarginiRighe))->addWidget(GridMarginiRighe);
    for (QTableWidget* g : {GridMarginiColonne, GridMarginiRighe}) {
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
    }
    GroupMarginiColonne->setMaximumHeight(130);
    margins->addWidget(GroupMarginiColonne);
    margins->addWidget(GroupMarginiRighe, 1);
    layout->addLayout(margins, 1);
}

// The page "Immagini".
void TFormStEtic::BuildPicturesPage()
{
    TabImmagini = new QWidget;
    auto* layout = new QGridLayout(TabImmagini);
    const char* const titles[5] = {" Immagine 1 ", " Immagine 2 ", " Immagine 3 ", " Immagine 4 (Sfondo) ",
                                   " Foto "};
    // EditLabelLayoutGrid and StoreLabelForm use this same order for the four boxes of a picture:
    // X1, X2, Y1, Y2. Both X values come before the Y values, so the pairs are ranges and not
    // corner points.
    const char* const coordinates[4] = {"da X1", "a X2", "da Y1", "a Y2"};
    for (int i = 0; i < 5; ++i) {
        auto* group = new QGroupBox(QString::fromLatin1(titles[i]), TabImmagini);
        GroupImmagine[i] = group;
        auto* g = new QGridLayout(group);
        CheckInserire[i] = new QCheckBox(QStringLiteral("Inserire"), group);
        g->addWidget(CheckInserire[i], 0, 0);
        for (int c = 0; c < 4; ++c) {
            // The group must be the parent: UpdatePictureGroups finds the labels to hide as
            // children of the group, since no member keeps them.
            auto* label = new QLabel(QString::fromLatin1(coordinates[c]), group);
            EditCoordinate[i][c] = NewNumberEdit(group);
            EditCoordinate[i][c]->setMaximumWidth(60);
            label->setBuddy(EditCoordinate[i][c]);
            g->addWidget(label, 1, c * 2);
            g->addWidget(EditCoordinate[i][c], 1, c * 2 + 1);
        }
        // Group 4 is the photo, which has coordinates but no file of its own. No file box or
        // browse button is created for it, and the loops over the five groups test the index
        // before they touch one.
        if (i < 4) {
            EditFileImmagine[i] = new QLineEdit(group);
            EditFileImmagine[i]->setToolTip(QStringLiteral(
                "Nome del file (bmp/jpg/jpeg/png) contenente il logo o l'immagine che si vuole inserire "));
            BitBtnSfoglia[i] = PlainButton(QStringLiteral("Sfoglia..."), group);
            g->addWidget(EditFileImmagine[i], 2, 0, 1, 7);
            g->addWidget(BitBtnSfoglia[i], 2, 7);
            // The index is captured by value, because the loop variable is gone by the time the
            // button is clicked.
            connect(BitBtnSfoglia[i], &QPushButton::clicked, this, [this, i] { SfogliaClick(i); });
        }
        layout->addWidget(group, i / 2, i % 2);
        connect(CheckInserire[i], &QCheckBox::toggled, this, [this] { UpdatePictureGroups(); });
    }
    auto* options = new QVBoxLayout;
    CheckRiportaPercorso = new QCheckBox(QStringLiteral("Riporta percorso file"), TabImmagini);
    CheckEstendere = new QCheckBox(
        QStringLiteral("Estendere le immagini o le foto su tutto lo spazio a disposizione"), TabImmagini);
    options->addWidget(CheckRiportaPercorso);
    options->addWidget(CheckEstendere);
    options->addStretch(1);
    layout->addLayout(options, 2, 1);
    layout->setRowStretch(3, 1);
}

// The page "N. Copie": the copies and notes of each document row.
void TFormStEtic::BuildCopiesPage()
{
    TabCopie = new QWidget;
    auto* layout = new QVBoxLayout(TabCopie);
    LabelRegolaCopie = new QLabel(TabCopie);
    layout->addWidget(LabelRegolaCopie);
    auto* bar = new QHBoxLayout;
    CheckModificaCopie = new QCheckBox(QStringLiteral("Modifica N. copie e/o Note"), TabCopie);
    BitBtnRicalcola = PlainButton(QStringLiteral("Ricalcola N. copie"), TabCopie);
    BitBtnRicalcola->hide();
    bar->addWidget(CheckModificaCopie);
    bar->addWidget(BitBtnRicalcola);
    bar->addStretch(1);
    layout->addLayout(bar);
    GridCopie = new QTableWidget(2, 6, TabCopie);
    GridCopie->horizontalHeader()->hide();
    GridCopie->verticalHeader()->hide();
    // The cells start out read-only. The rows are filled when the page is opened, by
    // PageControlChange, and again by the button for recalculating.
    GridCopie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(GridCopie, 1);
    connect(CheckModificaCopie, &QCheckBox::toggled, this, [this] { CheckModificaCopieClick(); });
    connect(BitBtnRicalcola, &QPushButton::clicked, this, [this] { FillCopiesGrid(); });
}

// Called once, from the constructor. The choice of signal matters here: textChanged and toggled
// also fire when code sets a control, while clicked and editingFinished need the user. Where two
// slots hang on one signal, they run in the order in which they are connected.
void TFormStEtic::ConnectHandlers()
{
    connect(BitBtnChiudi, &QPushButton::clicked, this, [this] { BitBtnChiudiClick(); });
    connect(BitBtnImporta, &QPushButton::clicked, this, [this] { BitBtnImportaClick(); });
    connect(BitBtnCarattere, &QPushButton::clicked, this, [this] { BitBtnCaratterClick(); });
    connect(BitBtnCancRiga, &QPushButton::clicked, this, [this] { BitBtnCancRigaClick(); });
    connect(BitBtnStampa, &QPushButton::clicked, this, [this] { BitBtnStampaClick(); });
    connect(BitBtnSalvaConf, &QPushButton::clicked, this, [this] { BitBtnSalvaConfClick(); });
    connect(BitBtnCaricaConf, &QPushButton::clicked, this, [this] { BitBtnCaricaConfClick(); });
    connect(CheckPrimoFoglio, &QCheckBox::toggled, this, [this] { UpdatePrintOptionControls(); });
    connect(BitBtnSalva, &QPushButton::clicked, this, [this] { BitBtnSalvaClick(); });
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] { BitBtnHelpClick(); });
    connect(BitBtnAnteprima, &QPushButton::clicked, this, [this] { BitBtnAnteprimaClick(); });
    connect(BitBtnCopia, &QPushButton::clicked, this, [this] { BitBtnCopiaClick(); });
    connect(BitBtnIncolla, &QPushButton::clicked, this, [this] { BitBtnIncollaClick(); });
    connect(BitBtnCalcolatrice, &QPushButton::clicked, this, [this] { BitBtnCalcolatriceClick(); });
    connect(BitBtnAllinea, &QPushButton::clicked, this, [this] { BitBtnAllineaClick(); });
    connect(BitBtnCambia, &QPushButton::clicked, this, [this] { BitBtnCambiaClick(); });
    connect(BitBtnCalcolaLarghezza, &QPushButton::clicked, this, [this] { CalcolaLarghezzaClick(); });
    connect(BitBtnCalcolaAltezza, &QPushButton::clicked, this, [this] { CalcolaAltezzaClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });

    // What marks the layout as changed, also when filling the form changes these controls.
    for (QRadioButton* radio : {RadioEsattamente, RadioCampo, RadioQuantita, RadioColli})
        connect(radio, &QRadioButton::clicked, this, [this] {
            MarkChanged();
            UpdateCopiesControls();
        });
    // toggled also follows setChecked, so the number box and the field list are right after
    // EditLabelLayoutGrid selects a mode. The clicked connection above would miss that case.
    for (QRadioButton* radio : {RadioEsattamente, RadioCampo, RadioQuantita, RadioColli})
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateCopiesControls(); });
    // The index also moves while FillCopiesFieldList clears and refills the list, so that counts
    // as a change too.
    connect(ComboCampoCopie, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    connect(EditNCopie, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    for (QLineEdit* count : {EditColonne, EditRighe}) {
        connect(count, &QLineEdit::textChanged, this, [this] {
            MarkChanged();
            CountEditChange();
        });
        // The margin grids are rebuilt only when the box is left. Doing it at each key would cut
        // them to one entry after the first digit of 12 and lose the margins typed further on.
        connect(count, &QLineEdit::editingFinished, this, [this] { CountEditExit(); });
    }
    for (QLineEdit* edit : {EditAltezzaPagina, EditLarghezzaPagina, EditSpazioIniziale, EditSpazioSinistra,
                            EditPassoLarghezza, EditPassoAltezza, EditFattoreStampa, EditModulo})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { NumberEditExit(edit); });
    // These boxes are also in the list above, and its slot runs first, so the pitch is worked out
    // from text that NumberEditExit has already put in order.
    for (QLineEdit* edit : {EditAltezzaPagina, EditLarghezzaPagina, EditPassoLarghezza, EditPassoAltezza})
        connect(edit, &QLineEdit::editingFinished, this, [this] { PitchDefaultsFromPage(); });
}
// Makes a grid with the titles in row 0 and one row for each item, so that grid row n stands for
// item n and for index n - 1 of the layout's array. Fill, store and copy limits all rest on this
// offset.
QTableWidget* TFormStEtic::NewItemGrid(int rows, QWidget* page)
{
    auto* grid = new QTableWidget(rows + 1, kLabelGridColumns, page);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setAlternatingRowColors(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the triggers, because GridDoubleClick decides whether the cell
    // is edited in place or the font command opens.
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    SetGridFixedCells(grid, 1, 2);
    for (int c = 0; c < kLabelGridColumns; ++c) {
        SetGridCellText(grid, 0, c, QString::fromLatin1(kGridTitles[c]));
        grid->item(0, c)->setFlags(Qt::ItemIsEnabled);
    }
    for (int r = 1; r <= rows; ++r) {
        // Each cell gets an item from the start, empty or not, so flags and background can be set
        // later without creating one first.
        for (int c = 0; c < kLabelGridColumns; ++c)
            grid->setItem(r, c, new QTableWidgetItem);
        SetGridCellText(grid, r, kLabelColNumber, QString::number(r));
    }
    // Keys typed in an open cell editor arrive here after the text is committed, so GridCellKey
    // reads the new value. With no editor open the grid itself gets the key, and the event filter
    // installed below catches it.
    HandleCellEditorKeysAfterCommit(grid, [this, grid](int key) { GridCellKey(grid, key); });
    grid->installEventFilter(this);
    connect(grid, &QTableWidget::cellClicked, this, [this, grid](int r, int c) { GridCellClick(grid, r, c); });
    connect(grid, &QTableWidget::cellDoubleClicked, this,
            [this, grid](int r, int c) { GridDoubleClick(grid, r, c); });
    return grid;
}

void TFormStEtic::Prepare(RecArchivio* archive, bool printMode, bool documentRows, bool headerTab,
                          const QString& layoutName)
{
    // These three members must be set before the calls below: the name and field lists read
    // archive_, and documentRows_ decides how the copies mode is shown. Later it also decides
    // which of the archive's two remembered layout names StoreLabelForm replaces.
    archive_ = archive;
    printMode_ = printMode;
    documentRows_ = documentRows;
    BitBtnStampa->setVisible(printMode);
    CheckBoxChiudi->setVisible(printMode);
    PageControl1->setTabVisible(PageControl1->indexOf(TabDettaglio), documentRows);
    // The header page needs both flags; headerTab alone shows nothing, since header items have no
    // source without a document.
    PageControl1->setTabVisible(PageControl1->indexOf(TabTestata), documentRows && headerTab);
    PageControl1->setTabVisible(PageControl1->indexOf(TabCopie), documentRows);
    RadioQuantita->setVisible(documentRows);
    RadioColli->setVisible(documentRows);
    LabelFileEtic->setText(QStringLiteral(" File parametri etichette ") + GetArchiveTitleCapitalised(archive) +
                           QStringLiteral(" "));
    // Names and field list come before the layout is loaded: EditLabelLayoutGrid selects the
    // copies field by its place in the list and would find it empty.
    FillNames();
    FillCopiesFieldList();
    // This box is more than a display: StoreLabelForm takes from it the name under which the
    // layout is written.
    EditNomeFile->setText(layoutName);
    EditLabelLayoutGrid(layoutName);
    UpdatePrintOptionControls();
    PageControl1->setCurrentWidget(TabStampa);
}

void TFormStEtic::FillNames()
{
    // The grid has the same number of rows for each archive. Rows past the archive's last field,
    // or all rows without an archive, get an empty name. Fields count from 1, so DatiCampi is read
    // at n itself.
    for (int n = 1; n <= kLabelFieldItems; ++n) {
        const QString name = archive_ && n <= archive_->Arita ? archive_->DatiCampi[std::size_t(n)].NomeCampo : QString();
        SetItemCell(GridCampi, n, kLabelColName, name);
    }
    for (int n = 1; n <= kLabelItems; ++n) {
        SetItemCell(GridTestata, n, kLabelColName, LabelHeaderItemName(n));
        SetItemCell(GridDettaglio, n, kLabelColName, LabelRowItemName(n));
    }
    // The names are not edited and drawn slightly darker.
    for (QTableWidget* grid : {GridCampi, GridTestata, GridDettaglio})
        for (int r = 1; r < grid->rowCount(); ++r) {
            // The grid of constants is not among these three: its name column holds the constant's
            // text, which the user types and StoreItemGrid reads back, so it must stay editable.
            QTableWidgetItem* name = GridCellItem(grid, r, kLabelColName);
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            name->setBackground(QColor(232, 232, 232));
        }
    for (QTableWidget* grid : {GridCampi, GridCostanti, GridTestata, GridDettaglio})
        for (int r = 1; r < grid->rowCount(); ++r)
            GridCellItem(grid, r, kLabelColNumber)->setFlags(Qt::ItemIsEnabled);
}

// Each entry the field number in two digits, two blanks and the field name.
void TFormStEtic::FillCopiesFieldList()
{
    ComboCampoCopie->clear();
    const int count = archive_ ? archive_->Arita : 0;
    // Field n lands at index n - 1, which EditLabelLayoutGrid counts on, and StoreLabelForm reads
    // the number back from the start of the text: "07  ..." gives 7. Two digits are a minimum
    // width, so field 120 keeps all three.
    for (int n = 1; n <= count; ++n)
        ComboCampoCopie->addItem(QStringLiteral("%1  %2")
                                     .arg(n, 2, 10, QLatin1Char('0'))
                                     .arg(archive_->DatiCampi[std::size_t(n)].NomeCampo));
}

// Shows items[0] to items[count - 1] in grid rows 1 to count. Only with constants set is the name
// column written; the other grids keep the names from FillNames. Each column filled here has its
// counterpart in StoreItemGrid, and a new one must be added in both, or its value would not
// survive a store.
void TFormStEtic::FillItemGrid(QTableWidget* grid, const RecParEtc2* items, int count, bool constants)
{
    const TLabelLayout& m = LabelLayout;
    for (int n = 1; n <= count; ++n) {
        const RecParEtc2& item = items[n - 1];
        if (constants)
            SetItemCell(grid, n, kLabelColName, m.ConstantTexts[std::size_t(n - 1)]);
        SetItemCell(grid, n, kLabelColLung, IntegerText(item.Lung1));
        SetItemCell(grid, n, kLabelColX, RealText(item.x1));
        SetItemCell(grid, n, kLabelColY, RealText(item.y1));
        SetItemCell(grid, n, kLabelColFont, item.Cart1);
        SetItemCell(grid, n, kLabelColStyle, IntegerText(item.Styl1));
        SetItemCell(grid, n, kLabelColSize, IntegerText(item.Size1));
        SetItemCell(grid, n, kLabelColColour, IntegerText(item.Colr1));
        SetItemCell(grid, n, kLabelColAlign, IntegerText(item.Alln1));
        SetItemCell(grid, n, kLabelColDisable, FlagText(item.DisParamOk));
        SetItemCell(grid, n, kLabelColBarHeight, RealText(item.hCodBar));
        SetItemCell(grid, n, kLabelColBarX, RealText(item.xCodBar));
        SetItemCell(grid, n, kLabelColBarY, RealText(item.yCodBar));
        SetItemCell(grid, n, kLabelColBarModule, RealText(item.sCodBar));
        SetItemCell(grid, n, kLabelColBarDisable, FlagText(item.DisCodBarOk));
        SetItemCell(grid, n, kLabelColPrefix, item.Prefisso);
        SetItemCell(grid, n, kLabelColSuffix, item.Suffisso);
    }
}

// The reverse of FillItemGrid. It overwrites each item with what the cells show, edited or not, so
// the grid must have been filled from this layout before; otherwise the stored values would give
// way to blank cells.
void TFormStEtic::StoreItemGrid(QTableWidget* grid, RecParEtc2* items, int count, bool constants)
{
    for (int n = 1; n <= count; ++n) {
        RecParEtc2& item = items[n - 1];
        auto cell = [grid, n](int column) { return GridCellText(grid, n, column); };
        // The text of a constant is not part of its item: it lies in a separate array under the
        // same index, and the two must move together.
        if (constants)
            LabelLayout.ConstantTexts[std::size_t(n - 1)] = TrimAndRemoveControlChars(cell(kLabelColName));
        item.Lung1 = IntegerOf(cell(kLabelColLung));
        item.x1 = RealOf(cell(kLabelColX));
        item.y1 = RealOf(cell(kLabelColY));
        item.Cart1 = TrimAndRemoveControlChars(cell(kLabelColFont));
        item.Styl1 = IntegerOf(cell(kLabelColStyle));
        item.Size1 = IntegerOf(cell(kLabelColSize));
        item.Colr1 = IntegerOf(cell(kLabelColColour));
        item.Alln1 = IntegerOf(cell(kLabelColAlign));
        item.DisParamOk = FlagOf(cell(kLabelColDisable));
        item.hCodBar = RealOf(cell(kLabelColBarHeight));
        item.xCodBar = RealOf(cell(kLabelColBarX));
        item.yCodBar = RealOf(cell(kLabelColBarY));
        item.sCodBar = RealOf(cell(kLabelColBarModule));
        item.DisCodBarOk = FlagOf(cell(kLabelColBarDisable));
        item.Prefisso = TrimAndRemoveControlChars(cell(kLabelColPrefix));
        item.Suffisso = TrimAndRemoveControlChars(cell(kLabelColSuffix));
    }
}

// Reads the file into LabelLayout first and then copies the model to the controls. While filling_
// is set, RebuildMarginGrids takes the margins from the model and not from grids that still show
// the layout before. The flag does not hold back MarkChanged.
void TFormStEtic::EditLabelLayoutGrid(const QString& layoutName)
{
    ReadLabelLayoutFile(layoutName);
    const TLabelLayout& m = LabelLayout;
    filling_ = true;
    FillItemGrid(GridCampi, m.Fields.data(), kLabelFieldItems, false);
    FillItemGrid(GridCostanti, m.Constants.data(), kLabelItems, true);
    FillItemGrid(GridTestata, m.HeaderItems.data(), kLabelItems, false);
    FillItemGrid(GridDettaglio, m.RowItems.data(), kLabelItems, false);
    CheckNomiTestata->setChecked(m.PrintHeaderNames);
    CheckNomiDettaglio->setChecked(m.PrintRowNames);

    // Copies: a mode of the document rows shows as the field choice for archive elements.
    int mode = m.CopiesMode;
    // Modes 2 and 3 take the number from a document row, and their buttons are hidden for archive
    // elements. Such a layout then shows the field choice, and the next StoreLabelForm stores mode
    // 1.
    if (!documentRows_ && (mode == 2 || mode == 3))
        mode = 1;
    QRadioButton* modes[4] = {RadioEsattamente, RadioCampo, RadioQuantita, RadioColli};
    // The array follows the numbering of CopiesMode; a value outside 0 to 3 falls back to the
    // fixed number of copies.
    modes[mode >= 0 && mode <= 3 ? mode : 0]->setChecked(true);
    EditNCopie->setText(QString::number(m.Copies));
    // Field 5 is entry 4. A number the list does not reach leaves the current choice alone, which
    // after refilling is the first field.
    if (m.CopiesField >= 1 && m.CopiesField <= ComboCampoCopie->count())
        ComboCampoCopie->setCurrentIndex(m.CopiesField - 1);
    CheckBloccaSalto->setChecked(m.NoPageFeed);

    CheckStampaEan->setChecked(m.PrintEan);
    (m.EanFromValue ? RadioEanValore : RadioEanCampo)->setChecked(true);
    EditEanCampo->setText(IntegerText(m.EanField));
    EditEanValore->setText(m.EanValue);
    EditEanSinistra->setText(IntegerText(m.EanLeft));
    EditEanSopra->setText(IntegerText(m.EanTop));
    EditEanAltezza->setText(IntegerText(m.EanHeight));
    EditModulo->setText(RealText(m.Module));
    EditRiduzione->setText(IntegerText(m.ModuleReduction));
    CheckCifreEan->setChecked(m.PrintEanDigits);
    EditLungMaxCodBar->setText(IntegerText(m.BarcodeLengthLimit));

    EditAltezzaPagina->setText(RealText(m.PageHeight));
    EditLarghezzaPagina->setText(RealText(m.PageWidth));
    EditSpazioIniziale->setText(RealText(m.InitialSpace));
    EditSpazioSinistra->setText(RealText(m.LeftSpace));
    EditColonne->setText(IntegerText(m.Columns));
    EditRighe->setText(IntegerText(m.Rows));
    EditPassoLarghezza->setText(RealText(m.PitchAcross));
    EditPassoAltezza->setText(RealText(m.PitchDown));
    EditFattoreStampa->setText(RealText(m.PrintFactor));
    // An index outside the three entries shows as centred, and is stored as such the next time.
    ComboAllineamento->setCurrentIndex(m.DefaultAlignmentIndex >= 0 && m.DefaultAlignmentIndex <= 2
                                           ? m.DefaultAlignmentIndex
                                           : 1);
    // Setting the count boxes by code does not emit editingFinished, so the grids have to be
    // rebuilt by hand. This must follow the two counts, which are read from their boxes and not
    // from the model.
    RebuildMarginGrids();

    for (int i = 0; i < 5; ++i) {
        // Index 4 stands for the photo, which the layout keeps in its own field outside the array
        // of four pictures.
        const LabelPicture& picture = i < 4 ? m.Pictures[std::size_t(i)] : m.Photo;
        CheckInserire[i]->setChecked(picture.Insert);
        const int values[4] = {picture.X1, picture.X2, picture.Y1, picture.Y2};
        for (int c = 0; c < 4; ++c)
            EditCoordinate[i][c]->setText(IntegerText(values[c]));
        if (i < 4)
            EditFileImmagine[i]->setText(picture.FileName);
    }
    CheckEstendere->setChecked(m.StretchPictures);
    // Called directly, because setChecked emits toggled only when the state changes: a box that
    // already had the right state would leave its group as it was. The same holds for the copies
    // controls on the next line.
    UpdatePictureGroups();
    UpdateCopiesControls();
    filling_ = false;
    // A cell picked in the layout shown before must not stay the target of the editing buttons.
    SetActiveCell(nullptr, 0, 0);
}

// Fits both margin grids to the counts in the boxes. The counts are held within 0 and
// kLabelMargins, so a larger number typed there cannot run past the margin arrays.
void TFormStEtic::RebuildMarginGrids()
{
    const TLabelLayout& m = LabelLayout;
    const int columns = std::clamp(IntegerOf(EditColonne->text()), 0, kLabelMargins);
    const int rows = std::clamp(IntegerOf(EditRighe->text()), 0, kLabelMargins);
    // Keep what is typed in the grids over the model's values.
    std::array<int, kLabelMargins> columnMargins = m.ColumnMargins;
    std::array<int, kLabelMargins> rowMargins = m.RowMargins;
    // After the user changes a count, cells still on screen win over the model and the rest comes
    // from it. Going from 4 columns to 2 drops the last two cells; going back to 4 shows the
    // model's margins there, not what was typed and dropped.
    if (!filling_) {
        for (int j = 0; j < GridMarginiColonne->columnCount() && j < kLabelMargins; ++j)
            columnMargins[j] = IntegerOf(GridCellText(GridMarginiColonne, 1, j));
        for (int j = 1; j < GridMarginiRighe->rowCount() && j <= kLabelMargins; ++j)
            rowMargins[j - 1] = IntegerOf(GridCellText(GridMarginiRighe, j, 1));
    }
    // One column stays even for a count of 0; the group is then hidden further down.
    GridMarginiColonne->setColumnCount(std::max(columns, 1));
    for (int j = 0; j < columns; ++j) {
        SetGridCellText(GridMarginiColonne, 0, j, QStringLiteral("col.") + QString::number(j + 1));
        GridMarginiColonne->item(0, j)->setFlags(Qt::ItemIsEnabled);
        SetGridCellText(GridMarginiColonne, 1, j, IntegerText(columnMargins[j]));
        GridMarginiColonne->setColumnWidth(j, 48);
    }
    // One row more than the count, for the title: 5 label rows need 6 grid rows. The margin in
    // grid row j is entry j - 1 of the array.
    GridMarginiRighe->setRowCount(std::max(rows, 1) + 1);
    SetGridCellText(GridMarginiRighe, 0, 1, QStringLiteral("mm"));
    for (int j = 1; j <= rows; ++j) {
        SetGridCellText(GridMarginiRighe, j, 0, QStringLiteral("riga ") + QString::number(j));
        GridMarginiRighe->item(j, 0)->setFlags(Qt::ItemIsEnabled);
        SetGridCellText(GridMarginiRighe, j, 1, IntegerText(rowMargins[j - 1]));
    }
    GroupMarginiColonne->setVisible(columns > 0);
    GroupMarginiRighe->setVisible(rows > 0);
}

// Copies all controls into the model whether or not they changed; only the writing of the file
// depends on LabelLayoutChanged. PageControlChange calls this too, so opening the copies page can
// already save a changed layout.
void TFormStEtic::StoreLabelForm()
{
    TLabelLayout& m = LabelLayout;
    StoreItemGrid(GridCampi, m.Fields.data(), kLabelFieldItems, false);
    StoreItemGrid(GridCostanti, m.Constants.data(), kLabelItems, true);
    StoreItemGrid(GridTestata, m.HeaderItems.data(), kLabelItems, false);
    StoreItemGrid(GridDettaglio, m.RowItems.data(), kLabelItems, false);
    m.PrintHeaderNames = CheckNomiTestata->isChecked();
    m.PrintRowNames = CheckNomiDettaglio->isChecked();

    // Mode 0 is what remains when none of the other three is checked, so it needs no test of its
    // own.
    m.CopiesMode = RadioColli->isChecked() ? 3 : RadioQuantita->isChecked() ? 2 : RadioCampo->isChecked() ? 1 : 0;
    m.Copies = IntegerOf(EditNCopie->text());
    // The number at the start of the chosen entry.
    // The number runs to the first blank, so that fields 100 to 240 are named whole.
    m.CopiesField = ParseIntegerOrZero(ComboCampoCopie->currentText().section(u' ', 0, 0));
    m.NoPageFeed = CheckBloccaSalto->isChecked();

    m.PrintEan = CheckStampaEan->isChecked();
    m.EanFromValue = RadioEanValore->isChecked();
    m.EanField = IntegerOf(EditEanCampo->text());
    m.EanValue = TrimAndRemoveControlChars(EditEanValore->text());
    m.EanLeft = IntegerOf(EditEanSinistra->text());
    m.EanTop = IntegerOf(EditEanSopra->text());
    m.EanHeight = IntegerOf(EditEanAltezza->text());
    m.Module = RealOf(EditModulo->text());
    m.ModuleReduction = IntegerOf(EditRiduzione->text());
    m.PrintEanDigits = CheckCifreEan->isChecked();
    m.BarcodeLengthLimit = IntegerOf(EditLungMaxCodBar->text());

    m.PageHeight = RealOf(EditAltezzaPagina->text());
    m.PageWidth = RealOf(EditLarghezzaPagina->text());
    m.InitialSpace = RealOf(EditSpazioIniziale->text());
    m.LeftSpace = RealOf(EditSpazioSinistra->text());
    m.Columns = IntegerOf(EditColonne->text());
    m.Rows = IntegerOf(EditRighe->text());
    m.PitchAcross = RealOf(EditPassoLarghezza->text());
    m.PitchDown = RealOf(EditPassoAltezza->text());
    m.PrintFactor = RealOf(EditFattoreStampa->text());
    // A list without a choice has index -1, which is stored as 0, aligned left.
    m.DefaultAlignmentIndex = std::max(ComboAllineamento->currentIndex(), 0);
    // All entries are written, so margins beyond the grids become 0 and do not linger from a
    // larger count. With 3 label rows the grid has 4 rows: j = 0 to 2 read grid rows 1 to 3, and
    // from j = 3 on the entry is 0.
    for (int j = 0; j < kLabelMargins; ++j) {
        m.ColumnMargins[j] = j < GridMarginiColonne->columnCount() ? IntegerOf(GridCellText(GridMarginiColonne, 1, j)) : 0;
        m.RowMargins[j] = j + 1 < GridMarginiRighe->rowCount() ? IntegerOf(GridCellText(GridMarginiRighe, j + 1, 1)) : 0;
    }

    for (int i = 0; i < 5; ++i) {
        LabelPicture& picture = i < 4 ? m.Pictures[std::size_t(i)] : m.Photo;
        picture.Insert = CheckInserire[i]->isChecked();
        picture.X1 = IntegerOf(EditCoordinate[i][0]->text());
        picture.X2 = IntegerOf(EditCoordinate[i][1]->text());
        picture.Y1 = IntegerOf(EditCoordinate[i][2]->text());
        picture.Y2 = IntegerOf(EditCoordinate[i][3]->text());
        if (i < 4)
            picture.FileName = TrimAndRemoveControlChars(EditFileImmagine[i]->text());
    }
    m.StretchPictures = CheckEstendere->isChecked();

    if (LabelLayoutChanged) {
        const QString name = TrimAndRemoveControlChars(EditNomeFile->text());
        // A layout that could not be written is reported; the options keep the name they had.
        if (WriteLabelLayoutFile(name) && archive_) {
            (documentRows_ ? archive_->DAT.NomeFEtichetteDoc : archive_->DAT.NomeFEtichetteArc) = name;
            // Documents and archive elements each remember a layout name of their own; this makes
            // the choice lasting, so that ShowLabelPrinter finds it at the next opening.
            SaveDatiArch(archive_);
        }
    }
    // Worked out from the index at each store, written or not, so the two values cannot drift
    // apart.
    m.DefaultAlignment = LabelAlignmentOfIndex(m.DefaultAlignmentIndex);
}

void TFormStEtic::TranslateLabelPrinterCaptions()
{
    // The translation stays switched off: every caption is shown as written.
}

// --- Grids -----------------------------------------------------------------------------------------

QTableWidget* TFormStEtic::CurrentItemGrid() const
{
    // Null stands for a page without an item grid; PageControlChange hides the row editing buttons
    // by it.
    QWidget* page = PageControl1->currentWidget();
    if (page == TabCampi)
        return GridCampi;
    if (page == TabCostanti)
        return GridCostanti;
    if (page == TabTestata)
        return GridTestata;
    if (page == TabDettaglio)
        return GridDettaglio;
    return nullptr;
}

void TFormStEtic::PageControlChange()
{
    if (PageControl1->currentWidget() == TabCopie) {
        // The store comes first, so that LabelLayout holds the copies rule chosen on screen when
        // the rows of the copies grid are filled.
        StoreLabelForm();
        FillCopiesGrid();
    }
    const bool itemTab = CurrentItemGrid() != nullptr;
    for (QPushButton* button : {BitBtnAllinea, BitBtnCarattere, BitBtnCancRiga, BitBtnCopia, BitBtnIncolla})
        button->setVisible(itemTab);
    if (itemTab) {
        SetActiveCell(nullptr, 0, 0);
        // Neither GridCellEnter nor GridCellKey marks a change. Opening an item page therefore
        // counts as one; without this line, text typed into the cells could reach the model and
        // still not be written to the file.
        MarkChanged();
    }
}

// The one place that moves the active cell. The four grids each keep a current cell of their own,
// so these members say which of them counts. A null grid means no active cell, and only then are
// the current cells of all four cleared.
void TFormStEtic::SetActiveCell(QTableWidget* grid, int row, int column)
{
    activeGrid_ = grid;
    activeRow_ = grid ? row : 0;
    activeColumn_ = grid ? column : 0;
    if (!grid) {
        for (QTableWidget* g : {GridCampi, GridCostanti, GridTestata, GridDettaglio})
            g->setCurrentCell(-1, -1);
    }
    UpdateEditingButtons();
}

void TFormStEtic::UpdateEditingButtons()
{
    // Row 0 holds the titles and is never a target for the buttons.
    const bool active = activeGrid_ && activeRow_ >= 1;
    for (QPushButton* button : {BitBtnCancRiga, BitBtnCarattere, BitBtnAllinea, BitBtnCopia})
        button->setEnabled(active);
    // Pasting also needs a copied row. This is tested only here, so the method has to run again
    // after the buffer changes, or the button keeps its old state.
    BitBtnIncolla->setEnabled(active && !IsBlank(LabelRowCopyBuffer));
}

void TFormStEtic::GridCellClick(QTableWidget* grid, int row, int column)
{
    // The titles and the number column are not data: such a click leaves the active cell as it
    // was. The call takes the column before the row, the other way round from the methods here.
    if (row < 1 || column < 1) {
        FocusGridHeaderCell(grid, column, row);
        return;
    }
    SetActiveCell(grid, row, column);
}

void TFormStEtic::GridDoubleClick(QTableWidget* grid, int row, int column)
{
    if (row < 1)
        return;
    SetActiveCell(grid, row, column);
    // Past the Y column a double click starts the font command for the row instead of editing. Up
    // to there the cell opens in place, unless its flags forbid it, as for the field names.
    if (column > kLabelColY)
        BitBtnCaratterClick();
    else if (grid->item(row, column) && (grid->item(row, column)->flags() & Qt::ItemIsEditable))
        grid->editItem(grid->item(row, column));
}

void TFormStEtic::GridCellEnter(QTableWidget* grid)
{
    // Works on the grid's current cell, so it must run before the selection moves on. A "+" typed
    // in row 5 is replaced by the text of row 4 in the same column; other text is stored cleaned.
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (row < 1 || column < 1)
        return;
    const QString text = GridCellText(grid, row, column);
    // The first data row has the titles above it: its "+" stays as typed.
    if (text == QLatin1String("+")) {
        if (row > 1)
            SetItemCell(grid, row, column, GridCellText(grid, row - 1, column));
    } else {
        SetItemCell(grid, row, column, RemoveControlCharsTrim(text));
    }
}

// Enter moves down a row, Tab to the next column, after the cell is cleaned.
void TFormStEtic::GridCellKey(QTableWidget* grid, int key)
{
    // The cell being left has to be cleaned while it is still the current one, that is, before
    // setCurrentCell below.
    GridCellEnter(grid);
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    // Any key other than Tab moves down. In the last column or the last row the current cell stays
    // where it is; there is no wrap to the next line.
    if (key == Qt::Key_Tab) {
        if (column + 1 < grid->columnCount())
            grid->setCurrentCell(row, column + 1);
    } else if (row + 1 < grid->rowCount()) {
        grid->setCurrentCell(row + 1, column);
    }
    // setCurrentCell does not emit cellClicked, so the active cell has to follow by hand;
    // otherwise the editing buttons would still point to the row just left.
    if (grid->currentRow() >= 1)
        SetActiveCell(grid, grid->currentRow(), grid->currentColumn());
}

// Installed on the item grids by NewItemGrid, for Enter pressed while no cell editor is open. Tab
// is not handled here and goes on to the base class, like the other events.
bool TFormStEtic::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* grid = qobject_cast<QTableWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in a grid stays in the grid: it never reaches the dialog's default action.
        if (grid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            GridCellKey(grid, key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Dimensions ------------------------------------------------------------------------------------

void TFormStEtic::NumberEditExit(QLineEdit* edit)
{
    // setText does not emit editingFinished, so putting the number back does not start this
    // handler again.
    edit->setText(ReformatNumberOrWarn(edit->text(), 11));
}

// A pitch left at 0 follows from the page and the count.
void TFormStEtic::PitchDefaultsFromPage()
{
    // A page of 210 mm with 3 columns gives a pitch of 70. The margins of the page are not taken
    // off, unlike in CalculatePitch, and a pitch that is not 0 is left alone, as is one whose page
    // or count is missing.
    auto fill = [](QLineEdit* pitch, QLineEdit* page, QLineEdit* count) {
        const double size = RealOf(page->text());
        const int n = IntegerOf(count->text());
        if (RealOf(pitch->text()) == 0 && size > 0 && n > 0)
            pitch->setText(RealText(size / n));
    };
    fill(EditPassoLarghezza, EditLarghezzaPagina, EditColonne);
    fill(EditPassoAltezza, EditAltezzaPagina, EditRighe);
}

namespace {

// (page - 2 * space) / count; 0 without a count; a box that cannot be read is reported.
void CalculatePitch(QLineEdit* pitch, QLineEdit* page, QLineEdit* space, QLineEdit* count)
{
    double values[3] = {};
    QLineEdit* boxes[3] = {page, space, count};
    // The boxes are read in turn, and the first unreadable one ends the calculation with its text
    // in the message, before the pitch is touched.
    for (int i = 0; i < 3; ++i) {
        if (!ParseNumber(boxes[i]->text(), values[i], 11)) {
            ShowError(QStringLiteral("Valore numerico errato (") + boxes[i]->text() + QStringLiteral(")"));
            return;
        }
    }
    // The count is rounded before it is tested, so 0.4 becomes 0 and gives pitch 0 instead of a
    // division by zero. For a page of 210, a space of 5 and 2 columns the result is (210 - 10) / 2
    // = 100.
    const int n = static_cast<int>(std::lround(values[2]));
    pitch->setText(RealText(n == 0 ? 0 : (values[0] - 2 * values[1]) / n));
}

}  // namespace

void TFormStEtic::CalcolaLarghezzaClick()
{
    // The left space is taken off on both sides of the page, so the sheet is treated as
    // symmetrical; the height below does the same with the initial space.
    CalculatePitch(EditPassoLarghezza, EditLarghezzaPagina, EditSpazioSinistra, EditColonne);
}

void TFormStEtic::CalcolaAltezzaClick()
{
    CalculatePitch(EditPassoAltezza, EditAltezzaPagina, EditSpazioIniziale, EditRighe);
}

void TFormStEtic::CountEditChange()
{
    GroupMarginiColonne->setVisible(IntegerOf(EditColonne->text()) > 1);
    GroupMarginiRighe->setVisible(IntegerOf(EditRighe->text()) > 1);
}

void TFormStEtic::CountEditExit()
{
    RebuildMarginGrids();
}

// --- Pictures and copies ---------------------------------------------------------------------------

void TFormStEtic::UpdatePictureGroups()
{
    // Only the visibility changes. The texts of a switched-off picture stay in their boxes and
    // StoreLabelForm still stores them, so switching it on again brings the old coordinates back.
    for (int i = 0; i < 5; ++i) {
        const bool on = CheckInserire[i]->isChecked();
        for (QLineEdit* edit : EditCoordinate[i])
            edit->setVisible(on);
        for (QLabel* label : GroupImmagine[i]->findChildren<QLabel*>())
            label->setVisible(on);
        if (i < 4) {
            EditFileImmagine[i]->setVisible(on);
            BitBtnSfoglia[i]->setVisible(on);
        }
    }
}

void TFormStEtic::SfogliaClick(int picture)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("File Immagine da inserire");
    request.folder = ArchiveRootFolder;
    request.filter = QStringLiteral(
        "File Immagine|*.jpg;*.jpeg;*.bmp;*.png|File jpeg|*.jpg;*.jpeg|File PNG|*.png|File BitMap|*.bmp");
    const std::optional<QString> chosen = RunFileDialog(request);
    // A cancelled dialog and a blank name both leave the box as it is.
    if (!chosen || IsBlank(*chosen))
        return;
    QString name = *chosen;
    // A name typed without an extension is taken for a bitmap: "logo" becomes "logo.bmp", while
    // "logo.png" stays.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".bmp");
    // Without the tick only the last part is kept, so a picture picked in a subfolder is stored as
    // "logo.png" with no trace of the folder.
    if (!CheckRiportaPercorso->isChecked())
        name = QFileInfo(name).fileName();
    EditFileImmagine[std::size_t(picture)]->setText(name);
}

void TFormStEtic::UpdateCopiesControls()
{
    // Only the first two modes need an input of their own; for the two that read the document row,
    // both controls disappear.
    EditNCopie->setVisible(RadioEsattamente->isChecked());
    ComboCampoCopie->setVisible(RadioCampo->isChecked());
}

void TFormStEtic::MarkChanged()
{
    // The flag is shared and not a member of the form: ShowLabelPrinter gives it its starting
    // value before the form exists, and StoreLabelForm tests it before writing.
    LabelLayoutChanged = true;
}

// --- Window ----------------------------------------------------------------------------------------

void TFormStEtic::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, PanelComandi);
    for (QTableWidget* grid :
         {GridCampi, GridCostanti, GridTestata, GridDettaglio, GridMarginiColonne, GridMarginiRighe})
        ApplyGridStyle(grid);
    TranslateLabelPrinterCaptions();
    QDialog::showEvent(event);
    // The widths depend on the viewport, so they are set after the styles and after the base class
    // has handled the event; each later resize repeats this.
    SizeGridColumns();
}

void TFormStEtic::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SizeGridColumns();
}

// The first three columns narrow, the name taking the rest, prefix and suffix as wide as the font.
void TFormStEtic::SizeGridColumns()
{
    for (QTableWidget* grid : {GridCampi, GridCostanti, GridTestata, GridDettaglio}) {
        // Below 600 pixels the columns keep the widths worked out for 600, and the grid scrolls
        // instead of squeezing them.
        const int width = std::max(grid->viewport()->width(), 600);
        // For a width of 900 the narrow columns get 30 + 6 = 36 pixels, and the font, prefix and
        // suffix columns 75 each.
        const int narrow = width / 30;
        const int font = width / 12;
        int used = 0;
        for (int c = 0; c < kLabelGridColumns; ++c) {
            if (c == kLabelColName)
                continue;
            const int w = c == kLabelColFont || c == kLabelColPrefix || c == kLabelColSuffix ? font : narrow + 6;
            grid->setColumnWidth(c, w);
            used += w;
        }
        // The name column can be sized only after the loop has added up the others. It takes what
        // is left, less 4 pixels, but stays at least 60 wide when nothing is left.
        grid->setColumnWidth(kLabelColName, std::max(width - used - 4, 60));
    }
}

// --- Opening ---------------------------------------------------------------------------------------

void ShowLabelPrinter(RecArchivio* archive, int printMode, int askSelection, int checkArchives, int singleElement,
                      int headerTab, int documentRows)
{
    // A printMode of 0 opens the form for designing only, without print button or selection.
    // Access, loading and selection are checked in this order, and each of them can end the call
    // before the form is created.
    if (!archive)
        return;
    // The selected-list start is the archive's own: it is given back when the form closes.
    struct CursorKeeper {
        // The destructor runs on each return from here on, also after a refused access or a
        // cancelled search, so no exit has to restore the pointer itself.
        RecArchivio* archive;
        ELEM* kept;
        ~CursorKeeper() { archive->PElemtr = kept; }
    } keeper{archive, archive->PElemtr};
    // A design session starts out as changed, so StoreLabelForm writes the layout even if nothing
    // was touched. In print mode the flag starts cleared and the controls set it.
    LabelLayoutChanged = printMode == 0;
    if (!CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), false, true))
        return;
    if (checkArchives && !EnsureArchivesLoaded(archive->TipoArc7))
        return;
    // The selection is asked for only when printing; askSelection has no effect in design mode,
    // which takes the whole archive below.
    if (askSelection && printMode) {
        if (!SearchArchiveElements(archive, GetElementNamePlural(archive) +
                                                QStringLiteral(" da stampare"),
                                   false, true, false, false, false, false))
            return;
    }
    if (!printMode) {
        // Design only: every element, so that the preview shows the first ones.
        for (ELEM* e = archive->PE(); e; e = e->Psucc)
            e->ValidoSel = true;
        // The list to print starts at the archive's first element; the keeper above puts the
        // former start back when the function ends.
        archive->PElemtr = archive->PE();
    }

    // The remembered layout, else the first of the archive's kind in the archive folder.
    QString name = documentRows ? archive->DAT.NomeFEtichetteDoc : archive->DAT.NomeFEtichetteArc;
    // A remembered name counts only while its file still exists. With no layout of this kind in
    // the folder, the name stays empty and the form opens with an empty name box.
    if (IsBlank(name) || !QFileInfo::exists(LabelLayoutFilePath(name))) {
        const QStringList names = ListConfigurationNames(ArchiveRootFolder, LayoutPrefix(archive), QStringLiteral("etc"));
        name = names.isEmpty() ? QString() : names.first();
    }
    // The form is declared after the keeper and so is destroyed before it: the archive gets its
    // list start back only when the form is gone.
    TFormStEtic form;
    form.Prepare(archive, printMode != 0, documentRows != 0, headerTab != 0, name);
    form.SetSingleElement(singleElement != 0);
    ShowFormModal(form);
}

}  // namespace zel
