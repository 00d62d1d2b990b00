/*
 * Builds the dialog that edits a print layout and carries its values between LayoutModel and the
 * widgets. EditLayoutModel drives a session: it sets the shared paths and mode, loads the file,
 * fills the pages, shows the form modally and, on OK, reads the pages back and writes the file.
 * Single values are bound to DocumentLayout members when their control is built, so filling and
 * reading just run over lists, while grids are copied row by row. Grids are numbered from 1, and
 * their row 0 holds headings. Toolbar commands act on the current cell, which
 * UpdateLayoutEditorButtons records in shared state, with zeros for no cell.
 */
#include "printing/layout_editor_form.h"

#include "printing/layout_editor_form_parts.h"

namespace zel {

using namespace layout_editor_parts;

// These names are references into cellState, not copies: an assignment through either name is seen
// through the other. The rest of the form reads and writes the current cell, the schema's extent
// and the file paths this way.
int& CurrentLayoutRow = cellState.CurrentLayoutRow;
int& CurrentLayoutColumn = cellState.CurrentLayoutColumn;
int& CurrentLayoutGrid = cellState.CurrentLayoutGrid;
double& SchemaMinX = cellState.SchemaMinX;
double& SchemaMaxX = cellState.SchemaMaxX;
double& SchemaMinY = cellState.SchemaMinY;
double& SchemaMaxY = cellState.SchemaMaxY;
QString& LayoutEditorPath = cellState.LayoutEditorPath;
QString& LayoutEditorPdfPath = cellState.LayoutEditorPdfPath;
QString& LayoutEditorExtension = cellState.LayoutEditorExtension;
QString& LayoutEditorParameterFile = cellState.LayoutEditorParameterFile;

// The extra row is the heading row 0, so the data rows run from 1 to slotCount. A grid number out
// of range, 0 included, gives 0 rows.
int LayoutGridRowCount(int grid)
{
    return grid >= 1 && grid <= kLayoutGridCount ? SpecOf(grid).slotCount + 1 : 0;
}

// Returns a pointer into the given layout, so writing through it changes that layout, and it lives
// no longer than the layout does. Grid 7 has no block of this record type: like an unknown number
// it gives null with count 0, and a loop from 1 to count then does nothing. Row n of the grid is
// element n - 1 of the block.
RecParDoc2* LayoutGridFields(DocumentLayout& layout, int grid, int& count)
{
    // Generic so that blocks of different container types can share it; it takes the size from the
    // block itself, which keeps count and pointer in step.
    auto take = [&count](auto& block) {
        count = int(block.size());
        return block.data();
    };
    switch (grid) {
    case 1: return take(layout.HeaderFields);
    case 2: return take(layout.ExtraDataFields);
    case 3: return take(layout.RowFields);
    case 4: return take(layout.TotalsFields);
    case 5: return take(layout.PartyFields);
    case 6: return take(layout.ConstantFields);
    case 8: return take(layout.NameFields);
    case 9: return take(layout.ArticleFields);
    case 10: return take(layout.EInvoiceFields);
    default: count = 0; return nullptr;
    }
}

// Maps a row of the extra-data grid to the caption of its default use. Rows 18 to 26, and numbers
// outside 1 to 29, have no fixed use and give an empty string.
QString ExtraDataRowMeaning(int row)
{
    switch (row) {
    case 1: return QStringLiteral("Pagamento");
    case 2: return QStringLiteral("Banca/Annotazioni");
    case 3: return QStringLiteral("Annotazioni");
    case 4: return QStringLiteral("Codice Agente");
    case 5: return QStringLiteral("Codice Sub-Agente");
    case 6: return QStringLiteral("Codice Punto Vendita GDO");
    case 7: return QStringLiteral("Causale trasporto");
    case 8: return QStringLiteral("Trasporto a mezzo");
    case 9: return QStringLiteral("Inizio trasporto");
    case 10: return QStringLiteral("Aspetto dei beni");
    case 11: return QStringLiteral("Porto");
    case 12: return QStringLiteral("N. colli");
    case 13: return QStringLiteral("Vettore Nome");
    case 14: return QStringLiteral("Vettore Indirizzo");
    case 15: return QStringLiteral("ABI");
    case 16: return QStringLiteral("CAB");
    case 17: return QStringLiteral("IBAN");
    case 27: return QStringLiteral("Codice ...");
    case 28: return QStringLiteral("Codice Fornitore GDO");
    case 29: return QStringLiteral("Tracciato Record GDO");
    default: return {};
    }
}

// --- Construction -----------------------------------------------------------------------------------

TFormModPdP::TFormModPdP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormModPdP"));
    setWindowTitle(QStringLiteral("Modifica Parametri"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);

    BuildToolBar();
    main->addWidget(Panel1);

    // The tab widget has to exist before the first NewGridPage call, which adds its page to it.
    PageControl1 = new QTabWidget(this);
    main->addWidget(PageControl1, 1);

    // Created without a parent because addTab hands the page over to the tab widget. The Build
    // functions put their layout on the page pointer, so the page must be assigned before they
    // run.
    TabDimensioni = new QWidget;
    PageControl1->addTab(TabDimensioni, QStringLiteral("Dimensioni"));
    BuildDimensionsPage();
    // The index into kGridSpecs is the grid number less one. Tab positions are another matter,
    // because the pages without a grid count too: grid 1 is on tab 1, but grid 8 is on tab 10,
    // after Immagini and Preferenze. Find a tab with indexOf, never from the grid number.
    TabTestata = NewGridPage(QString::fromLatin1(kGridSpecs[0].title), 1);
    TabDatiAggiuntivi = NewGridPage(QString::fromLatin1(kGridSpecs[1].title), 2);
    TabDettaglio = NewGridPage(QString::fromLatin1(kGridSpecs[2].title), 3);
    TabTotali = NewGridPage(QString::fromLatin1(kGridSpecs[3].title), 4);
    TabClienti = NewGridPage(QString::fromLatin1(kGridSpecs[4].title), 5);
    TabCostanti = NewGridPage(QString::fromLatin1(kGridSpecs[5].title), 6);
    TabSchema = NewGridPage(QString::fromLatin1(kGridSpecs[6].title), 7);
    TabImmagini = new QWidget;
    PageControl1->addTab(TabImmagini, QStringLiteral("Immagini"));
    BuildImagesPage();
    TabPreferenze = new QWidget;
    PageControl1->addTab(TabPreferenze, QStringLiteral("Preferenze"));
    BuildPreferencesPage();
    TabNomi = NewGridPage(QString::fromLatin1(kGridSpecs[7].title), 8);
    TabArticoli = NewGridPage(QString::fromLatin1(kGridSpecs[8].title), 9);
    TabElettronico = NewGridPage(QString::fromLatin1(kGridSpecs[9].title), 10);

    // The extra-data page's own tools above its grid.
    {
        auto* bar = new QHBoxLayout;
        CheckSposta = new QCheckBox(QStringLiteral("Sposta"), TabDatiAggiuntivi);
        CheckSposta->setToolTip(QStringLiteral("Duplica e cancella righe spostando le righe seguenti"));
        CheckIncollaNome = new QCheckBox(
            QStringLiteral("Nell’incolla da appunti copiare anche il nome del campo nella tabella Dati Aggiuntivi"),
            TabDatiAggiuntivi);
        CheckIncollaNome->setChecked(true);
        ButtonPredefiniti = new QPushButton(QStringLiteral("Dati predefiniti"), TabDatiAggiuntivi);
        // The menu belongs to the button and is destroyed with it. Its entries run when picked, so
        // the lambdas hold the form and not a copy of its state.
        MenuPredefiniti = new QMenu(ButtonPredefiniti);
        MenuPredefiniti->addAction(QStringLiteral("Agenti e Sub-Agenti"), this, [this] { PresetAgentCaptions(); });
        MenuPredefiniti->addAction(QStringLiteral("Esportazione Filconad"), this,
                                   [this] { PresetRetailChainCaptions(); });
        MenuPredefiniti->addAction(QStringLiteral("Esportazione Datev"), this, [this] { PresetDatevCaptions(); });
        MenuPredefiniti->addAction(QStringLiteral("EDI-Invoic (Fatture)"), this,
                                   [this] { PresetEdiInvoiceCaptions(); });
        MenuPredefiniti->addAction(QStringLiteral("EDI-Desadv (DdT)"), this, [this] { PresetEdiDespatchCaptions(); });
        MenuPredefiniti->addAction(QStringLiteral("EDI-Orders (Ordini)"), this, [this] { PresetEdiOrderCaptions(); });
        // Runs the three EDI presets in this order; the other presets are started from their own
        // entries.
        MenuPredefiniti->addAction(QStringLiteral("Tutti"), this, [this] {
            PresetEdiInvoiceCaptions();
            PresetEdiDespatchCaptions();
            PresetEdiOrderCaptions();
        });
        // The point (0, height) is the button's lower left corner, so the menu opens right below
        // it. popup returns at once and the chosen action runs later.
        connect(ButtonPredefiniti, &QPushButton::clicked, this,
                [this] { MenuPredefiniti->popup(ButtonPredefiniti->mapToGlobal(QPoint(0, ButtonPredefiniti->height()))); });
        ButtonPosizioniDefault = new QPushButton(QStringLiteral("Posizioni"), TabDatiAggiuntivi);
        ButtonPosizioniDefault->setToolTip(QStringLiteral("Visualizza le posizioni dei dati di default"));
        connect(ButtonPosizioniDefault, &QPushButton::clicked, this, [this] { LabelExtraDataRows(); });
        ButtonValoreDefault = new QPushButton(QStringLiteral("Default"), TabDatiAggiuntivi);
        ButtonValoreDefault->setToolTip(QStringLiteral("Inserisce il valore di default nella riga attiva"));
        // Writes the default caption into the current row, and only when that row is a data row of
        // the extra-data grid; row 0 would be the headings. On a row without a default, such as
        // 20, the text passed on is empty.
        connect(ButtonValoreDefault, &QPushButton::clicked, this, [this] {
            if (CurrentLayoutGrid == kExtraDataGrid && CurrentLayoutRow > 0)
                SetLayoutGridCell(CurrentLayoutRow, kColCaption, kExtraDataGrid, ExtraDataRowMeaning(CurrentLayoutRow));
        });
        for (QWidget* w : std::initializer_list<QWidget*>{CheckSposta, CheckIncollaNome, ButtonPredefiniti,
                                                          ButtonPosizioniDefault, ButtonValoreDefault})
            bar->addWidget(w);
        bar->addStretch(1);
        // The cast relies on NewGridPage giving each grid page a QVBoxLayout. Index 0 puts the bar
        // above the grid, which was added first.
        static_cast<QVBoxLayout*>(TabDatiAggiuntivi->layout())->insertLayout(0, bar);
    }
    {
        LabelClienti = new QLabel(TabClienti);
        static_cast<QVBoxLayout*>(TabClienti->layout())->insertWidget(0, LabelClienti);
    }
    // The inline help of the constants and names pages, beside their grids.
    for (auto [page, help] : {std::pair{TabCostanti, &HelpCostanti}, std::pair{TabNomi, &HelpNomi}}) {
        *help = new QTextEdit(page);
        (*help)->setReadOnly(true);
        (*help)->setMaximumHeight(90);
        (*help)->installEventFilter(this);
        (*help)->viewport()->installEventFilter(this);
        // The loop holds the addresses of the members, so it sets HelpCostanti and then HelpNomi
        // themselves. Box and viewport are both filtered because in a scrolling widget the mouse
        // events reach the viewport, while eventFilter has to catch the double click wherever it
        // lands.
        static_cast<QVBoxLayout*>(page->layout())->addWidget(*help);
    }

    // Connected after the pages are added: adding the first tab already emits currentChanged, and
    // the handler needs the grids and the buttons to be there.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    // Enter belongs to the grids: no button takes it.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // A push button in a dialog is an auto-default button unless told otherwise, and would be
        // pressed by Enter. The loop reaches just the buttons that exist by now, so one created
        // later must be set the same way.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    resize(1240, 740);
    // Brings captions and enabled states in line with the starting state, in which no cell is
    // chosen. These calls touch controls from several pages and so come after the building is
    // done.
    UpdateClipboardButtonCaptions();
    UpdatePositionToolControls();
    UpdateFontToolControls();
    UpdateLayoutEditorButtons(0, 0, 0);
}

// Lays the commands out in two rows over columns 0 to 9. The handlers take no row or column: the
// tools that work on a cell find it in the shared current cell, so that cell must be up to date
// before a click.
void TFormModPdP::BuildToolBar()
{
    Panel1 = new QWidget(this);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Creates a button, connects it and places it in one step. The handler may be a lambda without
    // parameters, since Qt drops the checked argument of clicked when the receiver does not take
    // it.
    auto button = [this, grid](const QString& caption, int row, int column, auto handler) {
        auto* b = new QPushButton(caption, Panel1);
        connect(b, &QPushButton::clicked, this, handler);
        grid->addWidget(b, row, column);
        return b;
    };
    ButtonOk = button(QStringLiteral("OK"), 0, 0, [this] { ButtonOkClick(); });
    ButtonAnnulla = button(QStringLiteral("Annulla"), 1, 0, [this] { ButtonAnnullaClick(); });
    ButtonImporta = button(QStringLiteral("Importa"), 0, 1, [this] { ImportLayoutFrom(); });
    ButtonCarattere = button(QStringLiteral("Carattere"), 0, 2, [this] { RunGridCellTool(); });
    ButtonDisegno = button(QStringLiteral("Disegno"), 1, 2, [this] { ChooseFigureShape(); });
    ButtonColore = button(QStringLiteral("Colore"), 0, 3, [this] { ChooseCellColour(); });
    ButtonAllinea = button(QStringLiteral("Allinea"), 1, 3, [this] { ChooseRowAlignment(); });
    ButtonDuplica = button(QStringLiteral("Duplica riga"), 0, 4, [this] { DuplicateLayoutRow(); });
    ButtonCancella = button(QStringLiteral("Cancella riga"), 1, 4, [this] { ClearLayoutRow(); });
    // The argument chooses between the two ways of copying: false replaces what the clipboard
    // holds, true adds the row to it. Whether the row is also cut depends on CheckTaglia, not on
    // the argument.
    ButtonCopia = button(kCopyCaption, 0, 5, [this] { SalvaInAppuntiModPdp(false); });
    ButtonAggiungi = button(kAppendCaption, 1, 5, [this] { SalvaInAppuntiModPdp(true); });
    ButtonIncolla = button(QStringLiteral("Incolla da appunti"), 0, 6, [this] { LeggiInAppuntiModPdp(); });
    CheckTaglia = new QCheckBox(QStringLiteral("Taglia"), Panel1);
    // The box changes what the two copy buttons are called, so their texts follow each toggle.
    connect(CheckTaglia, &QCheckBox::toggled, this, [this] { UpdateClipboardButtonCaptions(); });
    grid->addWidget(CheckTaglia, 1, 6);
    // Attiva and Disattiva share one method and differ in the flag, where true means switched off.
    // UpdateLayoutEditorButtons shows at most one of the two.
    ButtonAttiva = button(QStringLiteral("Attiva"), 0, 7, [this] { SetCurrentRowSwitchedOff(false); });
    ButtonAttiva->setToolTip(QStringLiteral("Consente di attivare il parametro"));
    ButtonDisattiva = button(QStringLiteral("Disattiva"), 1, 7, [this] { SetCurrentRowSwitchedOff(true); });
    ButtonDisattiva->setToolTip(
        QStringLiteral("Consente di disattivare e non far stampare il parametro presente sulla riga attiva"));
    ButtonDescrizioni = button(QStringLiteral("Descrizioni"), 0, 8, [this] { PickDescriptionCaption(); });
    ButtonDescrizioni->setToolTip(QStringLiteral("Consente di visualizzare la tabella con i dati costanti"));
    ButtonLarghezza = button(QStringLiteral("Larghezza colonne"), 1, 8, [this] { AutoSizeEditorGrids(); });
    ButtonLarghezza->setToolTip(QStringLiteral("Adatta la larghezza delle colonne al contenuto delle stesse nella tabella"));
    ButtonCalcolatrice = button(QStringLiteral("Calcolatrice"), 0, 9, [] { ShowCalculator(QString(), false); });
    ButtonHelp = button(QStringLiteral("Help"), 1, 9, [] { OpenHelpPage(QStringLiteral("vendite\\stampa_ddt.html")); });
    // Column 10 is empty and takes the spare width, which keeps the buttons together at the left.
    grid->setColumnStretch(10, 1);
}

// Shows or hides a control together with its caption. A control with no entry in labels_, such as
// a check box that carries its own text, is simply switched by itself.
void TFormModPdP::SetVisibleWithLabel(QWidget* control, bool visible)
{
    control->setVisible(visible);
    if (QLabel* label = labels_.value(control))
        label->setVisible(visible);
}

// Adds a caption at the given column and its spin box in the next one, so a pair takes two
// columns. With a member pointer the box is also listed in intControls_, and then loading and
// storing need no further code. With nullptr the caller must copy the value both ways itself, as
// is done for the image coordinates.
QSpinBox* TFormModPdP::AddSpin(QGridLayout* layout, int row, int column, const QString& caption,
                               int DocumentLayout::*value)
{
    auto* label = new QLabel(caption, layout->parentWidget());
    auto* spin = new QSpinBox(layout->parentWidget());
    // Must be set before a value is loaded: a spin box starts with the range 0 to 99 and cuts to
    // its range what it is given.
    spin->setRange(-99999, 999999);
    label->setBuddy(spin);
    layout->addWidget(label, row, column);
    layout->addWidget(spin, row, column + 1);
    // Remembers the caption under its control for SetVisibleWithLabel and for callers that want to
    // change the label itself.
    labels_.insert(spin, label);
    if (value)
        intControls_.push_back({spin, value});
    return spin;
}

// The same pairing for a decimal number kept as text. Unlike AddSpin and AddFlag it always
// registers the member, so the pointer must not be null: the fill and store loops use it
// unchecked.
QLineEdit* TFormModPdP::AddReal(QGridLayout* layout, int row, int column, const QString& caption,
                                double DocumentLayout::*value)
{
    auto* label = new QLabel(caption, layout->parentWidget());
    auto* edit = new QLineEdit(layout->parentWidget());
    edit->setMaximumWidth(110);
    label->setBuddy(edit);
    layout->addWidget(label, row, column);
    layout->addWidget(edit, row, column + 1);
    labels_.insert(edit, label);
    realControls_.push_back({edit, value});
    // Runs when Enter is pressed or the field loses the focus, so the text is put in its standard
    // form before the model is read. The 11 is the same argument that the parsing calls use when
    // the text is read back.
    connect(edit, &QLineEdit::editingFinished, this, [edit] { edit->setText(ReformatNumberOrWarn(edit->text(), 11)); });
    return edit;
}

// The box spans two columns, the width of a caption and field pair, so flags and numbers line up
// in the same grid. With nullptr the box is placed but not bound to the layout.
QCheckBox* TFormModPdP::AddFlag(QGridLayout* layout, int row, int column, const QString& caption,
                                bool DocumentLayout::*value)
{
    auto* box = new QCheckBox(caption, layout->parentWidget());
    layout->addWidget(box, row, column, 1, 2);
    if (value)
        flagControls_.push_back({box, value});
    return box;
}

void TFormModPdP::BuildDimensionsPage()
{
    auto* grid = new QGridLayout(TabDimensioni);
    SpinAltezzaFoglio = AddSpin(grid, 0, 0, QStringLiteral("Altezza foglio"), &DocumentLayout::SheetHeight);
    // The label is kept and filtered because a double click on it is a command: eventFilter
    // answers it with SnapA4Height.
    LabelAltezzaFoglio = labels_.value(SpinAltezzaFoglio);
    LabelAltezzaFoglio->installEventFilter(this);
    SpinLarghezzaFoglio = AddSpin(grid, 1, 0, QStringLiteral("Larghezza foglio"), &DocumentLayout::SheetWidth);
    SpinSpazioIniziale = AddSpin(grid, 2, 0, QStringLiteral("Spazio iniziale"), &DocumentLayout::TopSpace);
    SpinSpazioSx = AddSpin(grid, 3, 0, QStringLiteral("Spazio a sx"), &DocumentLayout::LeftSpace);
    SpinInizioDettaglio = AddSpin(grid, 4, 0, QStringLiteral("Y inizio dettaglio"), &DocumentLayout::DetailStartY);
    SpinFineDettaglio = AddSpin(grid, 5, 0, QStringLiteral("Y fine dettaglio"), &DocumentLayout::DetailEndY);
    SpinPassoDettaglio =
        AddSpin(grid, 6, 0, QStringLiteral("Passo fra due righe del dettaglio"), &DocumentLayout::RowPitch);
    QSpinBox* fontDelta = AddSpin(grid, 7, 0, QStringLiteral("Aumento/Riduzione del carattere utilizzato nella stampa"),
                                  &DocumentLayout::FontSizeDelta);
    // The longest caption of the column goes on two lines, so that the page fits a small screen.
    labels_.value(fontDelta)->setWordWrap(true);
    AddSpin(grid, 8, 0, QStringLiteral("nei PDF"), &DocumentLayout::PdfFontSizeDelta);
    QCheckBox* autoReduce = AddFlag(grid, 9, 0, QStringLiteral("Riduzione automatica del carattere dei dati troppo lunghi"),
                                    &DocumentLayout::AutoFontReduce);
    // Its long caption runs on under the schema's tools (nothing there on its line) instead of
    // widening the column of the sizes.
    grid->removeWidget(autoReduce);
    grid->addWidget(autoReduce, 9, 0, 1, 4);

    LabelSchemaX = new QLabel(TabDimensioni);
    LabelSchemaY = new QLabel(TabDimensioni);
    LabelSegue = new QLabel(TabDimensioni);
    grid->addWidget(LabelSchemaX, 0, 3);
    grid->addWidget(LabelSchemaY, 1, 3);
    grid->addWidget(LabelSegue, 2, 3);
    ButtonCentra = new QPushButton(QStringLiteral("Centra lo schema rispetto al foglio"), TabDimensioni);
    connect(ButtonCentra, &QPushButton::clicked, this, [this] { CentreSchemaHorizontally(); });
    grid->addWidget(ButtonCentra, 3, 3);
    auto* comboLabel = new QLabel(QStringLiteral("Campo aggiuntivo dettaglio"), TabDimensioni);
    ComboCampoAggiuntivo = new QComboBox(TabDimensioni);
    // activated is emitted for a choice made by the user and not for changes made by code, so
    // refilling the list does not set off SetExtraRowFieldCaption.
    connect(ComboCampoAggiuntivo, &QComboBox::activated, this, [this] { SetExtraRowFieldCaption(); });
    grid->addWidget(comboLabel, 4, 3);
    grid->addWidget(ComboCampoAggiuntivo, 5, 3);
    // This option is not part of the layout and is bound to no member. EditLayoutModel sets it
    // from ShowFieldFrames before showing the form and reads it back afterwards.
    CheckRettangoli = new QCheckBox(QStringLiteral("Stampare rettangolo intorno ai dati (utile per vedere la "
                                                   "lunghezza effettiva dei dati durante la creazione del modello)"),
                                    TabDimensioni);
    // The two long options take the page's whole width below the tools at its right.
    grid->addWidget(CheckRettangoli, 13, 0, 1, 6);
    // Stands for the global DetectPrintSheetSize, so the fill and store methods copy it by hand
    // beside the bound controls.
    CheckDimensioniFoglio = new QCheckBox(QStringLiteral("Rilevare le dimensioni del foglio di stampa"), TabDimensioni);
    grid->addWidget(CheckDimensioniFoglio, 14, 0, 1, 6);
    ButtonFineDettaglio = new QPushButton(
        QStringLiteral("Imposta la fine del dettaglio al limite della scritta “Segue”"), TabDimensioni);
    connect(ButtonFineDettaglio, &QPushButton::clicked, this, [this] { SetDetailEndAtSegue(); });
    grid->addWidget(ButtonFineDettaglio, 6, 3);
    BuildPositionTools(grid);
    BuildFontTools(grid);
    // Columns 2 and 4 and row 15 hold none of the controls placed here and are given the stretch,
    // so that the others stay close together when the window grows.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(15, 1);
}

// Builds one group per image slot and the group for photos and bar code in the detail. The image
// slots are elements of an array, so their controls are kept in arrays under the same index and
// copied by hand; the second group uses bound controls.
void TFormModPdP::BuildImagesPage()
{
    auto* page = new QGridLayout(TabImmagini);
    for (int i = 0; i < kLayoutImageSlots; ++i) {
        auto* group = new QGroupBox(QStringLiteral(" Immagine %1 ").arg(i + 1), TabImmagini);
        auto* g = new QGridLayout(group);
        CheckImmagine[i] = new QCheckBox(QStringLiteral("Inserire"), group);
        connect(CheckImmagine[i], &QCheckBox::toggled, this, [this] { UpdateLayoutImageControls(); });
        g->addWidget(CheckImmagine[i], 0, 0);
        EditImmagine[i] = new QLineEdit(group);
        g->addWidget(EditImmagine[i], 0, 1, 1, 2);
        ButtonSfoglia[i] = new QPushButton(QStringLiteral("Sfoglia..."), group);
        // The index is captured by value because the click comes long after the loop has ended.
        // The present text is handed to the browser, and what it returns becomes the new text.
        connect(ButtonSfoglia[i], &QPushButton::clicked, this,
                [this, i] { EditImmagine[i]->setText(BrowseLayoutImage(EditImmagine[i]->text())); });
        g->addWidget(ButtonSfoglia[i], 0, 3);
        const char* captions[4] = {"X1", "X2 (=0 auto)", "Y1", "Y2 (=0 auto)"};
        for (int k = 0; k < 4; ++k) {
            // Captions go to columns 0 and 2, the boxes to 1 and 3: k = 3 gives row 1 + 3 / 2 = 2
            // and caption column 2. The order X1, X2, Y1, Y2 is relied on by index when the page
            // is filled and read, so captions and both copies must change together.
            SpinImmagine[i][k] = AddSpin(g, 1 + k / 2, (k % 2) * 2, QString::fromLatin1(captions[k]), nullptr);
        }
        CheckCentraX[i] = new QCheckBox(QStringLiteral("Centra orizzontalmente"), group);
        CheckCentraY[i] = new QCheckBox(QStringLiteral("Centra verticalmente"), group);
        g->addWidget(CheckCentraX[i], 3, 0, 1, 2);
        g->addWidget(CheckCentraY[i], 3, 2, 1, 2);
        // Two groups to a row: slot 2 goes to row 1, column 0, and slot 3 beside it in column 1.
        page->addWidget(group, i / 2, i % 2);
    }
    CheckRiportaPercorso = new QCheckBox(QStringLiteral("Riporta percorso file"), TabImmagini);
    page->addWidget(CheckRiportaPercorso, 2, 0);

    auto* others = new QGroupBox(QStringLiteral(" Foto e codice a barre nel dettaglio "), TabImmagini);
    auto* g = new QGridLayout(others);
    CheckFoto = AddFlag(g, 0, 0, QStringLiteral("Inserire le foto dei prodotti"), &DocumentLayout::PhotoInsert);
    connect(CheckFoto, &QCheckBox::toggled, this, [this] { UpdateLayoutImageControls(); });
    // Each call both places a control and binds it. The braces evaluate them from left to right,
    // so they are also created in reading order.
    photoControls_ = {AddSpin(g, 1, 0, QStringLiteral("da X"), &DocumentLayout::PhotoX1),
                      AddSpin(g, 1, 2, QStringLiteral("a X"), &DocumentLayout::PhotoX2),
                      AddSpin(g, 2, 0, QStringLiteral("Spazio sopra"), &DocumentLayout::PhotoSpaceAbove),
                      AddSpin(g, 2, 2, QStringLiteral("Altezza"), &DocumentLayout::PhotoHeight)};
    CheckPassoDiverso = AddFlag(g, 3, 0, QStringLiteral("Passo diverso"), &DocumentLayout::PhotoOwnPitch);
    connect(CheckPassoDiverso, &QCheckBox::toggled, this, [this] { UpdateLayoutImageControls(); });
    EditPassoFoto = AddReal(g, 3, 2, QStringLiteral("Passo fra le foto"), &DocumentLayout::PhotoPitch);
    CheckCodBarRiga = AddFlag(g, 4, 0, QStringLiteral("Inserire il codice a barre del prodotto"),
                              &DocumentLayout::RowBarcode);
    connect(CheckCodBarRiga, &QCheckBox::toggled, this, [this] { UpdateLayoutImageControls(); });
    // Created ahead of the list below because it is one of that list's members as well as a bound
    // flag.
    CheckCifreCodBar = AddFlag(g, 4, 2, QStringLiteral("Stampare le cifre"), &DocumentLayout::RowBarcodeDigits);
    rowBarcodeControls_ = {AddReal(g, 5, 0, QStringLiteral("X"), &DocumentLayout::RowBarcodeX),
                           AddReal(g, 5, 2, QStringLiteral("Sopra"), &DocumentLayout::RowBarcodeAbove),
                           AddReal(g, 6, 0, QStringLiteral("Altezza mm"), &DocumentLayout::RowBarcodeHeight),
                           AddReal(g, 6, 2, QStringLiteral("Spessore"), &DocumentLayout::RowBarcodeThickness),
                           CheckCifreCodBar};
    AddFlag(g, 7, 0, QStringLiteral("Stampa con Stretch-Draw"), &DocumentLayout::StretchDraw);
    AddFlag(g, 7, 2, QStringLiteral("Pagina finale con l'immagine 4"), &DocumentLayout::ExtraLastPage);
    page->addWidget(others, 2, 1, 2, 1);
    page->setRowStretch(4, 1);
    BuildImageDefaults();
}

// Builds the page of options, nearly all of them bound through the Add functions. The exceptions
// are the two colour panels, the double-print choice, the categories and the annotation, which
// have their own lines in FillLayoutEditorPages and TakePagesIntoModel.
void TFormModPdP::BuildPreferencesPage()
{
    auto* g = new QGridLayout(TabPreferenze);
    // Running grid row. Calls that pass plain row leave room for more on the same line, and the
    // last control of a line passes row++. When a control is added or taken out, the increment has
    // to stay with the last one, or two controls land on the same cells.
    int row = 0;
    SpinCifreNumero =
        AddSpin(g, row, 0, QStringLiteral("Cifre minime del numero documento"), &DocumentLayout::NumberMinDigits);
    CheckAnno = AddFlag(g, row++, 2, QStringLiteral("Stampare l’anno (/2013 /2014...) dopo il numero documento"),
            &DocumentLayout::YearAfterNumber);
    CheckNPrima = AddFlag(g, row, 0, QStringLiteral("Stampare \"N.\"  d’avanti al numero documento"),
                          &DocumentLayout::NBeforeNumber);
    ButtonNAnno = new QPushButton(QStringLiteral("N/Anno"), TabPreferenze);
    ButtonNAnno->setToolTip(QStringLiteral("Stampa \"N.\" e l’anno con il numero documento"));
    connect(ButtonNAnno, &QPushButton::clicked, this, [this] { SetNumberYearRule(); });
    // Placed in column 4 before the next flag moves row on, so the button stands on the line of
    // the two options it sets.
    g->addWidget(ButtonNAnno, row, 4);
    AddFlag(g, row++, 2, QStringLiteral("Stampare il bollettario (/A /B...) dopo il numero documento"),
            &DocumentLayout::SeriesAfterNumber);
    AddFlag(g, row, 0, QStringLiteral("Importi del dettaglio IVA compresa"), &DocumentLayout::VatInclusiveRows);
    AddFlag(g, row++, 2, QStringLiteral("Codice prodotto senza lotto"), &DocumentLayout::CodeWithoutLot);
    CheckDividi = AddFlag(g, row, 0, QStringLiteral("Dividere le descrizioni lunghe del dettaglio"),
                          &DocumentLayout::SplitLongDescriptions);
    CheckDifferenzia = AddFlag(g, row++, 2, QStringLiteral("Differenziare le annotazioni inserite nel dettaglio"),
                               &DocumentLayout::AnnotationOwnPitch);
    spinPassoAnnotazioni_ = AddSpin(g, row++, 2, QStringLiteral("Passo"), &DocumentLayout::AnnotationPitch);

    CheckSeparatore = AddFlag(g, row, 0, QStringLiteral("Inserire una Riga separatrice nel dettaglio"),
                              &DocumentLayout::SeparatorLine);
    CheckSoloImporti =
        AddFlag(g, row, 2, QStringLiteral("solo su righe con Importi <> 0"), &DocumentLayout::SeparatorOnlyNonZero);
    CheckDopo = AddFlag(g, row++, 4, QStringLiteral("dopo"), &DocumentLayout::SeparatorAfter);
    CheckSoloVuote = AddFlag(g, row, 2, QStringLiteral("solo su righe vuote"), &DocumentLayout::SeparatorOnlyEmptyRows);
    ++row;
    editSeparatoreX1_ = AddReal(g, row, 0, QStringLiteral("Separatore da X"), &DocumentLayout::SeparatorX1);
    editSeparatoreX2_ = AddReal(g, row, 2, QStringLiteral("a X"), &DocumentLayout::SeparatorX2);
    editSeparatoreSpazio_ = AddReal(g, row++, 4, QStringLiteral("Spazio"), &DocumentLayout::SeparatorSpace);
    // A label used as a colour swatch. The layout's colour is shown on it when the page is filled
    // and read back from it when the page is stored, so the panel holds the value being edited.
    PanelColoreSeparatore = new QLabel(TabPreferenze);
    ButtonDefaultSeparatore = new QPushButton(QStringLiteral("Default"), TabPreferenze);
    connect(ButtonDefaultSeparatore, &QPushButton::clicked, this, [this] { SetSeparatorDefaults(); });
    g->addWidget(PanelColoreSeparatore, row, 0, 1, 2);
    g->addWidget(ButtonDefaultSeparatore, row++, 2);

    CheckRighe = AddFlag(g, row++, 0, QStringLiteral("Righe chiare/scure per facilitare la lettura del dettaglio"),
                         &DocumentLayout::Stripes);
    editRigheX1_ = AddReal(g, row, 0, QStringLiteral("Righe da X"), &DocumentLayout::StripeX1);
    editRigheX2_ = AddReal(g, row++, 2, QStringLiteral("a X"), &DocumentLayout::StripeX2);
    PanelColoreRighe = new QLabel(TabPreferenze);
    ButtonDefaultRighe = new QPushButton(QStringLiteral("Default"), TabPreferenze);
    connect(ButtonDefaultRighe, &QPushButton::clicked, this, [this] { SetStripeDefaults(); });
    g->addWidget(PanelColoreRighe, row, 0, 1, 2);
    g->addWidget(ButtonDefaultRighe, row++, 2);
    for (QLabel* panel : {PanelColoreSeparatore, PanelColoreRighe}) {
        // A label normally lets its parent's background through; with this it paints its own.
        panel->setAutoFillBackground(true);
        panel->setFrameShape(QFrame::Box);
        panel->setMinimumHeight(20);
        panel->setToolTip(QStringLiteral("Doppio click per scegliere il colore"));
        // Labels have no double-click signal, so the filter takes the event and opens the colour
        // choice.
        panel->installEventFilter(this);
    }

    CheckColonne = AddFlag(g, row, 0, QStringLiteral("Dettaglio su più colonne"), &DocumentLayout::MultiColumn);
    spinColonne_ = AddSpin(g, row, 2, QStringLiteral("N. colonne"), &DocumentLayout::ColumnCount);
    editLarghezzaColonna_ = AddReal(g, row++, 4, QStringLiteral("Larghezza"), &DocumentLayout::ColumnWidth);

    auto* doubleLabel = new QLabel(QStringLiteral("Stampa doppia"), TabPreferenze);
    RadioDoppio = new RadioGroupBox(TabPreferenze);
    // The order of the items is their meaning: 0 is double vertical, 1 double horizontal, 2
    // neither. Filling and storing compare these indexes, so an item cannot be moved or inserted
    // without changing both.
    RadioDoppio->setItems({QStringLiteral("2 vert."), QStringLiteral("2 oriz."), QStringLiteral("No")});
    RadioDoppio->setColumns(3);
    g->addWidget(doubleLabel, row, 0);
    g->addWidget(RadioDoppio, row, 1, 1, 2);
    auto* categoryLabel = new QLabel(QStringLiteral("Categorie"), TabPreferenze);
    ComboCategorie = new QComboBox(TabPreferenze);
    // The index of the chosen entry is what goes into CategoryPrint, so reordering the entries
    // would change the meaning of layouts already saved.
    ComboCategorie->addItems(
        {QStringLiteral("solo Numero"), QStringLiteral("solo Descrizione"), QStringLiteral("Numero e Descrizione")});
    g->addWidget(categoryLabel, row, 3);
    g->addWidget(ComboCategorie, row++, 4);
    AddSpin(g, row, 0, QStringLiteral("Riga costante Split Payment"), &DocumentLayout::SplitPaymentConstantRow);
    AddSpin(g, row++, 2, QStringLiteral("Riga dati aggiuntivi del cambio"), &DocumentLayout::ExchangeRateExtraRow);
    AddReal(g, row, 0, QStringLiteral("Modulo codice a barre"), &DocumentLayout::BarcodeModule);
    AddSpin(g, row, 2, QStringLiteral("Riduzione % codice a barre"), &DocumentLayout::BarcodeReduction);
    ++row;
    // The third bar code setting on a line of its own: its long caption beside the other two would
    // make the page wider than a small screen.
    AddSpin(g, row++, 0, QStringLiteral("Lunghezza max codice a barre"), &DocumentLayout::BarcodeMaxLength);
    AddFlag(g, row++, 0, QStringLiteral("Descrizione IVA solo per le esenzioni"), &DocumentLayout::OnlyExemptVatDecoded);
    auto* annotationLabel = new QLabel(QStringLiteral("Annotazioni"), TabPreferenze);
    EditAnnotazioni = new QLineEdit(TabPreferenze);
    EditAnnotazioni->setPlaceholderText(QStringLiteral("Inserire eventuali informazioni sul modello documento"));
    // This field is made without the Add functions, so its caption is registered by hand to let
    // SetVisibleWithLabel find it.
    labels_.insert(EditAnnotazioni, annotationLabel);
    EditAnnotazioni->installEventFilter(this);
    g->addWidget(annotationLabel, row, 0);
    g->addWidget(EditAnnotazioni, row++, 1, 1, 5);
    g->setRowStretch(row, 1);

    for (QCheckBox* box : {CheckSeparatore, CheckSoloImporti, CheckRighe, CheckColonne, CheckDividi, CheckDifferenzia})
        connect(box, &QCheckBox::toggled, this, [this] {
            // While the pages are being filled each box that changes emits toggled, with the other
            // values still half loaded. Those are passed over, and EditLayoutModel makes one
            // UpdatePreferenceControls call when the loading is done.
            if (!filling_)
                UpdatePreferenceControls();
        });
}

// Makes a page that holds one grid in a vertical layout and adds it as the next tab, so the order
// of the calls is the order of the tabs. Callers that put tools above or help below the grid count
// on that layout type.
QWidget* TFormModPdP::NewGridPage(const QString& title, int grid)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(NewGrid(page, grid), 1);
    PageControl1->addTab(page, title);
    return page;
}

// Creates the table of one grid, enters it in Grids, writes its headings and connects its signals.
// The drawing grid has columns of its own; the others share the field columns.
QTableWidget* TFormModPdP::NewGrid(QWidget* page, int grid)
{
    auto* table = new QTableWidget(LayoutGridRowCount(grid), grid == kDrawingGrid ? kLayoutFigureColumns
                                                                                   : kLayoutFieldColumns, page);
    // Both real headers are hidden: row 0 and column 0 of the table take their place, which is why
    // data rows start at 1 all through the form.
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setObjectName(QStringLiteral("Grid%1").arg(grid));
    // Must come before the headings are written, as SetupFieldGridColumns finds the table through
    // LayoutGrid and would return without doing anything.
    Grids[std::size_t(grid - 1)] = table;
    if (grid == kDrawingGrid) {
        for (int c = 0; c < kLayoutFigureColumns; ++c)
            SetGridCellText(table, 0, c, QString::fromLatin1(kFigureHeadings[c]));
    } else {
        SetupFieldGridColumns(grid, QString::fromLatin1(SpecOf(grid).vertical));
    }
    // The rows get their numbers and captions when the pages are filled.
    for (int c = 0; c < table->columnCount(); ++c)
        table->item(0, c)->setFlags(Qt::ItemIsEnabled);
    // A click on the cell that is already current changes nothing and gives no currentCellChanged,
    // so clicks are followed as well. The other connection covers moves by keyboard or by code.
    connect(table, &QTableWidget::cellClicked, this, [this, grid](int r, int c) { GridCellClick(grid, r, c); });
    connect(table, &QTableWidget::currentCellChanged, this, [this, grid](int r, int c) {
        // Changes made while the grids are refilled are not the user's and are left out. Qt
        // reports row -1 when there is no current cell, which must not be recorded as a position.
        if (!filling_ && r >= 0)
            GridCellClick(grid, r, c);
    });
    connect(table, &QTableWidget::cellDoubleClicked, this, [this, grid](int r, int c) { GridDoubleClick(grid, r, c); });
    InstallGridBehaviour(table, grid);
    return table;
}

// Writes the headings into row 0. The letter names the vertical measure of the grid: with Y the
// two columns read Y1 and Y2. The list is in the order of the column constants, and ShowFieldInRow
// fills the cells by the same positions, so a column moved in one place must be moved in all.
void TFormModPdP::SetupFieldGridColumns(int grid, const QString& verticalLetter)
{
    QTableWidget* table = LayoutGrid(grid);
    if (!table)
        return;
    const QString headings[kLayoutFieldColumns] = {
        QStringLiteral("N."),          QStringLiteral("Campo"),      QStringLiteral("L1"),
        QStringLiteral("X1"),          verticalLetter + u'1',        QStringLiteral("Carattere-1"),
        QStringLiteral("Stile-1"),     QStringLiteral("Dim-1"),      QStringLiteral("Colore-1"),
        QStringLiteral("Allinea-1"),   QStringLiteral("Disattiva"),  QStringLiteral("L2"),
        QStringLiteral("X2"),          verticalLetter + u'2',        QStringLiteral("Carattere-2"),
        QStringLiteral("Stile-2"),     QStringLiteral("Dim-2"),      QStringLiteral("Colore-2"),
        QStringLiteral("Allinea-2"),   QStringLiteral("H cb"),       QStringLiteral("X cb"),
        QStringLiteral("Y cb"),        QStringLiteral("S cb"),       QStringLiteral("Dis cb"),
        QStringLiteral("Prefisso"),    QStringLiteral("Suffisso"),
    };
    table->setColumnCount(kLayoutFieldColumns);
    for (int c = 0; c < kLayoutFieldColumns; ++c)
        SetGridCellText(table, 0, c, headings[c]);
}

// --- Cells --------------------------------------------------------------------------------------------

QTableWidget* TFormModPdP::LayoutGrid(int grid) const
{
    // Grid 0 means no grid chosen and gives null. That lets callers pass the current grid on
    // without checking it first, as long as they test the result.
    return grid >= 1 && grid <= kLayoutGridCount ? Grids[std::size_t(grid - 1)] : nullptr;
}

// The reverse of LayoutGrid: 0 means that the table is not one of the form's grids. With all the
// grids built a null pointer matches none of them, and eventFilter relies on this for objects that
// are not tables.
int TFormModPdP::LayoutGridNumber(const QTableWidget* grid) const
{
    for (int n = 1; n <= kLayoutGridCount; ++n)
        if (Grids[std::size_t(n - 1)] == grid)
            return n;
    return 0;
}

// Without such a grid the answer is an empty string, so tests on the text, such as the one for a
// switched-off row, need no check of the grid beforehand.
QString TFormModPdP::GetLayoutGridCell(int row, int column, int grid) const
{
    const QTableWidget* table = LayoutGrid(grid);
    return table ? GridCellText(table, row, column) : QString();
}

// Row and column come first and the grid last, while the click handlers take the grid first. All
// are plain integers, so the compiler does not notice a mix-up.
void TFormModPdP::SetLayoutGridCell(int row, int column, int grid, const QString& text)
{
    if (QTableWidget* table = LayoutGrid(grid))
        SetGridCellText(table, row, column, text);
}

void TFormModPdP::FocusLayoutGrid(int grid)
{
    if (QTableWidget* table = LayoutGrid(grid))
        table->setFocus();
}

// Shows one field record in a grid row and quietly ignores the heading row and rows past the end.
// Number and caption are not part of the record: their two places in the list stay blank and the
// loop starts at kColLung1, so the caption set by FillGridRows is not wiped out.
void TFormModPdP::ShowFieldInRow(int grid, const RecParDoc2& f, int row)
{
    QTableWidget* table = LayoutGrid(grid);
    if (!table || row < 1 || row >= table->rowCount())
        return;
    const QString cells[kLayoutFieldColumns] = {
        {}, {},
        RealText(f.Lung1), RealText(f.x1), RealText(f.y1), f.Cart1, IntegerText(f.Styl1t), IntegerText(f.Size1),
        IntegerText(f.Colr1), IntegerText(f.Alln1), FlagToSOrBlank(f.DisParamOk),
        RealText(f.Lung2), RealText(f.x2), RealText(f.y2), f.Cart2, IntegerText(f.Styl2t), IntegerText(f.Size2),
        IntegerText(f.Colr2), IntegerText(f.Alln2),
        RealText(f.hCodBar), RealText(f.xCodBar), RealText(f.yCodBar), RealText(f.sCodBar),
        FlagToSOrBlank(f.DisCodBarOk), f.Prefisso, f.Suffisso,
    };
    for (int c = kColLung1; c < kLayoutFieldColumns; ++c)
        SetGridCellText(table, row, c, cells[c]);
}

// The counterpart of ShowFieldInRow, reading by column constant instead of by position. All the
// numeric cells report to the same errorFlag, which the caller looks at once after the whole form
// has been read, so a bad cell does not break off the reading.
void TFormModPdP::ReadFieldFromRow(int grid, RecParDoc2& f, bool& errorFlag, int row)
{
    auto cell = [&](int column) { return GetLayoutGridCell(row, column, grid); };
    auto real = [&](int column) { return ParseNumberFlag(cell(column), 11, errorFlag); };
    auto integer = [&](int column) { return ParseIntegerFlag(cell(column), errorFlag); };
    f.Lung1 = real(kColLung1);
    f.x1 = real(kColX1);
    f.y1 = real(kColY1);
    f.Cart1 = cell(kColFont1);
    f.Styl1t = integer(kColStyle1);
    f.Size1 = integer(kColSize1);
    f.Colr1 = integer(kColColour1);
    f.Alln1 = integer(kColAlign1);
    // True means that the row is switched off: the column shows S or stays blank, and text
    // beginning with S is taken as set. DisCodBarOk works the same way for the bar code.
    f.DisParamOk = StartsWithS(cell(kColSwitchedOff));
    f.Lung2 = real(kColLung2);
    f.x2 = real(kColX2);
    f.y2 = real(kColY2);
    f.Cart2 = cell(kColFont2);
    f.Styl2t = integer(kColStyle2);
    f.Size2 = integer(kColSize2);
    f.Colr2 = integer(kColColour2);
    f.Alln2 = integer(kColAlign2);
    f.hCodBar = real(kColBarHeight);
    f.xCodBar = real(kColBarX);
    f.yCodBar = real(kColBarY);
    f.sCodBar = real(kColBarModule);
    f.DisCodBarOk = StartsWithS(cell(kColBarOff));
    f.Prefisso = cell(kColPrefix);
    f.Suffisso = cell(kColSuffix);
}

// --- Model to pages and back ----------------------------------------------------------------------------

void TFormModPdP::LoadLayoutIntoEditor(const QString& path)
{
    // The parameter file first: reading a new one loads its first module's layout for its questions,
    // which must not take the place of the layout being edited.
    if (!LayoutEditorParameterFile.isEmpty())
        ReadDocumentParameterFile(LayoutEditorParameterFile);
    // Puts the file's content into LayoutModel, from which the pages are filled two lines below.
    // The current cell is cleared in between, since it still points at a row of the layout edited
    // before.
    LoadLayoutFile(path);
    UpdateLayoutEditorButtons(0, 0, 0);
    FillLayoutEditorPages();
}

// Stretches the schema's extent to take in both parts of a field. Each part starts at x and ends
// at x + length: a part at 120 with length 40 can lower the minimum to 120 and raise the maximum
// to 160. Vertically just the starting position counts.
void TFormModPdP::WidenSchema(const RecParDoc2& field)
{
    // A field that will not be printed must not enlarge the extent that is shown to the user.
    if (!FieldIsPrintable(field))
        return;
    // A length of zero or less means the part takes no room and is passed over. A coordinate of 0
    // or below does not lower a minimum, or one unset position would pull it to the edge of the
    // sheet.
    auto widen = [](double lung, double x, double y) {
        if (lung <= 0)
            return;
        if (x > 0 && x < SchemaMinX)
            SchemaMinX = x;
        if (x + lung > SchemaMaxX)
            SchemaMaxX = x + lung;
        if (y > 0 && y < SchemaMinY)
            SchemaMinY = y;
        if (y > SchemaMaxY)
            SchemaMaxY = y;
    };
    widen(field.Lung1, field.x1, field.y1);
    widen(field.Lung2, field.x2, field.y2);
}

// Fills one grid from LayoutModel and, on the way, widens the shared extent. It can only widen it,
// so the caller has to reset the four values before the first grid.
void TFormModPdP::FillGridRows(int grid)
{
    QTableWidget* table = LayoutGrid(grid);
    table->setRowCount(LayoutGridRowCount(grid));
    const bool editableCaption = HasEditableCaption(grid);
    for (int n = 1; n < table->rowCount(); ++n) {
        // In grid 6 the rows after 210 are marked with a star: 210 is shown as it is, 211 as *211.
        // The cell is for display, as the store methods go by the row index and never read the
        // number back.
        SetGridCellText(table, n, kColNumber, grid == 6 && n > 210 ? u'*' + QString::number(n) : IntegerText(n));
        table->item(n, kColNumber)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        QTableWidgetItem* caption = table->item(n, kColCaption);
        // The first filling finds no item in the caption column and makes one; later ones reuse
        // it. The table takes ownership of the item.
        if (!caption) {
            caption = new QTableWidgetItem;
            table->setItem(n, kColCaption, caption);
        }
        caption->setText(RowCaption(grid, n));
        // Captions of the user's own texts can be typed over. The others come from the program, so
        // the flags are set without the editable one, which also stops editing on double click.
        caption->setFlags(editableCaption ? caption->flags() | Qt::ItemIsEditable
                                          : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    if (grid == kDrawingGrid) {
        const DocumentLayout& m = LayoutModel;
        for (int n = 1; n <= kLayoutFigureSlots; ++n) {
            const LayoutFigure& f = m.Figures[std::size_t(n - 1)];
            const QString cells[kLayoutFigureColumns] = {
                {}, {}, ShapeCaption(f.Shape), RealText(f.X1), RealText(f.Y1), RealText(f.X2), RealText(f.Y2),
                IntegerText(f.LineColour), IntegerText(f.Thickness), IntegerText(f.FillColour)};
            // Starts at column 2: the number and the note in column 1 were written by the loop
            // above.
            for (int c = 2; c < kLayoutFigureColumns; ++c)
                SetGridCellText(table, n, c, cells[c]);
            // A figure without thickness does not count in the extent. Unlike fields, figures
            // carry their end point in X2 and Y2, so no length is added.
            if (f.Thickness > 0) {
                if (f.X1 > 0 && f.X1 < SchemaMinX)
                    SchemaMinX = f.X1;
                if (f.X2 > SchemaMaxX)
                    SchemaMaxX = f.X2;
                if (f.Y1 > 0 && f.Y1 < SchemaMinY)
                    SchemaMinY = f.Y1;
                if (f.Y2 > SchemaMaxY)
                    SchemaMaxY = f.Y2;
            }
        }
        return;
    }
    int count = 0;
    const RecParDoc2* fields = LayoutGridFields(LayoutModel, grid, count);
    // The same pairing of row n with element n - 1 is used by StoreGridRows, so each record
    // returns to the slot it came from.
    for (int n = 1; n <= count; ++n) {
        ShowFieldInRow(grid, fields[n - 1], n);
        WidenSchema(fields[n - 1]);
    }
}

// Shows the whole of LayoutModel on the pages: bound controls first, then the ones copied by hand,
// then the grids and the lines about the schema. A control that is not bound needs a line here and
// one in TakePagesIntoModel.
void TFormModPdP::FillLayoutEditorPages()
{
    // Stays set until the end, so that the signals of the widgets being filled do not move the
    // current cell or refresh the preferences halfway.
    filling_ = true;
    const DocumentLayout& m = LayoutModel;
    for (const IntControl& c : intControls_)
        c.spin->setValue(m.*(c.value));
    for (const RealControl& c : realControls_)
        c.edit->setText(RealText(m.*(c.value)));
    for (const FlagControl& c : flagControls_)
        c.box->setChecked(m.*(c.value));
    ShowPanelColour(PanelColoreSeparatore, m.SeparatorColour);
    ShowPanelColour(PanelColoreRighe, m.StripeColour);
    // Keeps a stored number inside the three entries: 7 would show the last one, index 2, and that
    // is also what a later OK stores.
    ComboCategorie->setCurrentIndex(std::clamp(m.CategoryPrint, 0, ComboCategorie->count() - 1));
    // Vertical is tested first, so it is the one shown if both flags are set. Storing then sets at
    // most one of the two.
    RadioDoppio->setItemIndex(m.DoubleVertical ? 0 : m.DoubleHorizontal ? 1 : 2);
    for (int i = 0; i < kLayoutImageSlots; ++i) {
        const LayoutImage& image = m.Images[std::size_t(i)];
        CheckImmagine[i]->setChecked(image.Insert);
        EditImmagine[i]->setText(image.FileName);
        SpinImmagine[i][0]->setValue(image.X1);
        SpinImmagine[i][1]->setValue(image.X2);
        SpinImmagine[i][2]->setValue(image.Y1);
        SpinImmagine[i][3]->setValue(image.Y2);
        CheckCentraX[i]->setChecked(image.CentreX);
        CheckCentraY[i]->setChecked(image.CentreY);
    }
    EditAnnotazioni->setText(m.Annotation);
    CheckDimensioniFoglio->setChecked(DetectPrintSheetSize);

    ComboCampoAggiuntivo->clear();
    // Without an article archive the list stays empty. Fields with no caption are skipped, so a
    // list position is not a field number, and the choice is kept by its text.
    if (const RecArchivio* articles = ArticlesArchive.get())
        for (int n = 1; n <= kMaxArchiveFields; ++n) {
            const QString name = ArchiveFieldCaption(articles, n);
            if (!name.isEmpty())
                ComboCampoAggiuntivo->addItem(name);
        }
    // findText gives -1 for a name that is not in the list, which leaves the combo box without a
    // choice.
    ComboCampoAggiuntivo->setCurrentIndex(ComboCampoAggiuntivo->findText(m.ExtraRowField));

    // The extent starts inside out, the minimums at the sheet's size and the maximums at 0, so
    // that the first printable field replaces them. With nothing to print the labels show just
    // these starting values.
    SchemaMinX = m.SheetWidth;
    SchemaMaxX = 0;
    SchemaMinY = m.SheetHeight;
    SchemaMaxY = 0;
    for (int grid : {1, 2, 3, 4})
        FillGridRows(grid);
    // The party page serves customers or suppliers according to the kind of document, so its tab
    // and label are named again at each load.
    const QString partyTitle = IsSalesDocument() ? QStringLiteral("Clienti ") : QStringLiteral("Fornitori");
    PageControl1->setTabText(PageControl1->indexOf(TabClienti), partyTitle);
    LabelClienti->setText(QStringLiteral("Campi dell'anagrafica ") + partyTitle + QStringLiteral(" da stampare nel documento"));
    for (int grid : {5, 6, 7, 8, 9, 10})
        FillGridRows(grid);
    // Comes after the last grid, because each of them may still have widened the extent.
    ShowSchemaLines();
    filling_ = false;
}

void TFormModPdP::ShowSchemaLines()
{
    // Index 13 is row 14 of the header grid, which holds the position of the "Segue" text.
    const RecParDoc2& segue = LayoutModel.HeaderFields[13];
    LabelSchemaX->setText(QStringLiteral("Dimensioni Schema: - Orizzontali Min ") + RealText(SchemaMinX) +
                          QStringLiteral("   Max ") + RealText(SchemaMaxX));
    LabelSchemaY->setText(QStringLiteral("- Verticali Min ") + RealText(SchemaMinY) + QStringLiteral("   Max ") +
                          RealText(SchemaMaxY));
    LabelSegue->setText(QStringLiteral("Posizione scritta \"Segue\" x1=") + RealText(segue.x1) +
                        QStringLiteral("  y1=") + RealText(segue.y1));
}

// Reads one grid back into the layout. Figures have a record of their own and are dealt with
// first; the other grids go through ReadFieldFromRow. Numbers that cannot be read are noted in
// errorFlag and the reading goes on.
void TFormModPdP::StoreGridRows(int grid, DocumentLayout& m, bool& errorFlag)
{
    if (grid == kDrawingGrid) {
        for (int n = 1; n <= kLayoutFigureSlots; ++n) {
            auto cell = [&](int column) { return GetLayoutGridCell(n, column, grid); };
            LayoutFigure& f = m.Figures[std::size_t(n - 1)];
            // The note is kept in a list beside the figures, under the same index, and not in the
            // figure itself.
            m.FigureNotes[std::size_t(n - 1)] = cell(1);
            f.Shape = ParseShapeText(cell(2));
            f.X1 = ParseNumberFlag(cell(3), 11, errorFlag);
            f.Y1 = ParseNumberFlag(cell(4), 11, errorFlag);
            f.X2 = ParseNumberFlag(cell(5), 11, errorFlag);
            f.Y2 = ParseNumberFlag(cell(6), 11, errorFlag);
            f.LineColour = ParseIntegerFlag(cell(7), errorFlag);
            f.Thickness = ParseIntegerFlag(cell(8), errorFlag);
            f.FillColour = ParseIntegerFlag(cell(9), errorFlag);
        }
        return;
    }
    int count = 0;
    RecParDoc2* fields = LayoutGridFields(m, grid, count);
    for (int n = 1; n <= count; ++n) {
        ReadFieldFromRow(grid, fields[n - 1], errorFlag, n);
        const QString caption = GetLayoutGridCell(n, kColCaption, grid);
        const auto i = std::size_t(n - 1);
        // Captions are stored for these three grids alone. In the others they are not part of the
        // layout, so their text is dropped.
        if (grid == kExtraDataGrid)
            m.ExtraDataCaptions[i] = caption;
        else if (grid == 6)
            m.ConstantTexts[i] = caption;
        else if (grid == 8)
            m.NameTexts[i] = caption;
    }
}

// The mirror image of FillLayoutEditorPages: what is filled there is read here, with the same
// indexes for the image boxes. It overwrites LayoutModel in place, so it belongs after the user's
// OK.
void TFormModPdP::TakePagesIntoModel(bool& errorFlag)
{
    DocumentLayout& m = LayoutModel;
    for (const IntControl& c : intControls_)
        m.*(c.value) = c.spin->value();
    for (const RealControl& c : realControls_)
        m.*(c.value) = ParseNumberFlag(c.edit->text(), 11, errorFlag);
    for (const FlagControl& c : flagControls_)
        m.*(c.value) = c.box->isChecked();
    m.SeparatorColour = PanelColour(PanelColoreSeparatore);
    m.StripeColour = PanelColour(PanelColoreRighe);
    // With no entry chosen the index is -1; 0 is stored instead, which stands for the first entry.
    m.CategoryPrint = std::max(ComboCategorie->currentIndex(), 0);
    m.DoubleVertical = RadioDoppio->itemIndex() == 0;
    m.DoubleHorizontal = RadioDoppio->itemIndex() == 1;
    for (int i = 0; i < kLayoutImageSlots; ++i) {
        LayoutImage& image = m.Images[std::size_t(i)];
        image.Insert = CheckImmagine[i]->isChecked();
        image.FileName = EditImmagine[i]->text();
        image.X1 = SpinImmagine[i][0]->value();
        image.X2 = SpinImmagine[i][1]->value();
        image.Y1 = SpinImmagine[i][2]->value();
        image.Y2 = SpinImmagine[i][3]->value();
        image.CentreX = CheckCentraX[i]->isChecked();
        image.CentreY = CheckCentraY[i]->isChecked();
    }
    // A program-wide setting and not a member of the layout, though it is changed together with
    // it.
    DetectPrintSheetSize = CheckDimensioniFoglio->isChecked();
    m.Annotation = EditAnnotazioni->text();
    m.ExtraRowField = ComboCampoAggiuntivo->currentText();

    // Goes through all the grids, whichever page is in front, so rows the user never looked at are
    // written back as they were filled.
    for (int grid = 1; grid <= kLayoutGridCount; ++grid)
        StoreGridRows(grid, m, errorFlag);
}

// Takes the pages into the model and writes the layout file, then in mode 0 the parameter file
// too. The order matters, since both writes come after the model and the questions have been
// brought up to date.
void TFormModPdP::StoreEditorIntoLayout(const QString& path, bool questionsLocked)
{
    DocumentLayout& m = LayoutModel;
    bool errorFlag = false;
    TakePagesIntoModel(errorFlag);
    // The captions of the extra data also serve as the questions. When these are locked the
    // captions still go into the layout, but the shared questions stay as they are.
    if (!questionsLocked)
        for (int n = 0; n < kLayoutExtraDataSlots; ++n)
            ExtraDataQuestions[std::size_t(n)] = m.ExtraDataCaptions[std::size_t(n)];

    // One report covers all the cells and fields read above. It does not decide about saving: the
    // write follows on the next line.
    ReportNumericError(errorFlag, path);
    WriteLayoutFile(path);
    // Written in mode 0 alone, and only if there is a file name for it. In the other modes
    // EditLayoutModel works under a borrowed document kind, and the name belongs to that kind.
    if (LayoutEditorMode == 0 && !LayoutEditorParameterFile.isEmpty())
        WriteDocumentParameterFile(LayoutEditorParameterFile);
}

// --- Buttons --------------------------------------------------------------------------------------------

void TFormModPdP::UpdateLayoutEditorButtons(int row, int column, int grid)
{
    // The one method here that sets the current cell, so that the recorded position and the
    // enabled buttons cannot drift apart. Tools that use the cell must run after it.
    CurrentLayoutRow = row;
    CurrentLayoutColumn = column;
    CurrentLayoutGrid = grid;
    const bool fieldGrid = IsFieldGrid(grid);
    // Row commands need a data row: with row 0, the headings, they stay disabled even though a
    // grid is chosen.
    const bool rowCommands = grid >= 1 && grid <= kLayoutGridCount && row > 0;
    // The two alignment columns are left to ButtonAllinea, which is enabled in the whole of a
    // field grid.
    ButtonCarattere->setEnabled(fieldGrid && column != kColAlign1 && column != kColAlign2);
    ButtonDisegno->setEnabled(grid == kDrawingGrid && column < 7);
    // In the drawing grid column 7 is the line colour and 9 the fill colour; column 8 between them
    // is the thickness and takes no colour. The columns before 7 belong to the shape and its
    // corners.
    ButtonColore->setEnabled(grid == kDrawingGrid && (column == 7 || column == 9));
    ButtonAllinea->setEnabled(fieldGrid);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonDuplica, ButtonCancella, ButtonCopia, ButtonAggiungi,
                                                      ButtonIncolla, ButtonLarghezza, CheckTaglia})
        w->setEnabled(rowCommands);
    const bool extraData = grid == kExtraDataGrid;
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonPredefiniti, ButtonPosizioniDefault, ButtonValoreDefault,
                                                      CheckSposta})
        if (w)
            w->setEnabled(extraData);
    // These are the same three grids whose captions StoreGridRows keeps, so a description picked
    // here is saved.
    ButtonDescrizioni->setVisible(grid == kExtraDataGrid || grid == 6 || grid == 8);
    const bool switchedOff = StartsWithS(GetLayoutGridCell(row, kColSwitchedOff, grid));
    // In a field grid exactly one of the two is shown, depending on the state of the row.
    // Elsewhere ButtonAllinea is disabled and both are hidden, so whatever text the drawing grid
    // has in that column does not matter.
    ButtonAttiva->setVisible(ButtonAllinea->isEnabled() && switchedOff);
    ButtonDisattiva->setVisible(ButtonAllinea->isEnabled() && !switchedOff);
    if (QTableWidget* table = LayoutGrid(grid))
        table->viewport()->update();
}

// Sets texts and tooltips from CheckTaglia and changes nothing else, so it can be called at any
// time after the toolbar is built. EditLayoutModel calls it again at each opening.
void TFormModPdP::UpdateClipboardButtonCaptions()
{
    const bool cut = CheckTaglia->isChecked();
    ButtonCopia->setText(cut ? kCutCaption : kCopyCaption);
    ButtonAggiungi->setText(cut ? kCutAppendCaption : kAppendCaption);
    ButtonCopia->setToolTip(
        cut ? QStringLiteral("Taglia e copia i dati della riga attiva negli appunti cancellandone il precedente contenuto")
            : QStringLiteral("Copia i dati della riga attiva negli appunti cancellandone il precedente contenuto"));
    ButtonAggiungi->setToolTip(
        cut ? QStringLiteral("Taglia e aggiunge i dati della riga attiva agli altri dati contenuti negli appunti")
            : QStringLiteral("Aggiunge i dati della riga attiva agli altri dati contenuti negli appunti"));
}

// --- Handlers -------------------------------------------------------------------------------------------

void TFormModPdP::ButtonOkClick()
{
    // Just closes the dialog with Accepted. The pages are read and saved by EditLayoutModel after
    // the modal call returns.
    accept();
}

void TFormModPdP::ButtonAnnullaClick()
{
    // With this result EditLayoutModel skips the storing, so what was typed on the pages never
    // reaches the file.
    reject();
}

void TFormModPdP::GridCellClick(int grid, int row, int column)
{
    QTableWidget* table = LayoutGrid(grid);
    // Headings and row numbers are not cells to work on. The click is passed to
    // FocusGridHeaderCell, and the position is then read back from the table, since the current
    // cell may differ from the one clicked. Without a current cell Qt gives -1, which is turned
    // into 0.
    if (table && (row == 0 || column == 0)) {
        FocusGridHeaderCell(table, column, row);
        UpdateLayoutEditorButtons(std::max(table->currentRow(), 0), std::max(table->currentColumn(), 0), grid);
        return;
    }
    UpdateLayoutEditorButtons(row, column, grid);
}

void TFormModPdP::GridDoubleClick(int grid, int row, int column)
{
    // Comes first because the pickers and the cell tool get no position and work on the recorded
    // cell.
    UpdateLayoutEditorButtons(row, column, grid);
    if (grid == kExtraDataGrid && column == kColCaption) {
        PickExtraDataCaption();
        return;
    }
    if (grid == kDrawingGrid && column == 1) {
        PickFigureNote();
        return;
    }
    RunGridCellTool();
}

void TFormModPdP::PageControlChange()
{
    // A new page means that no cell is chosen yet; otherwise the toolbar would go on acting on a
    // row of the page just left.
    UpdateLayoutEditorButtons(0, 0, 0);
    if (PageControl1->currentWidget() == TabCostanti)
        LayoutGrid(6)->viewport()->update();
}

void TFormModPdP::showEvent(QShowEvent* event)
{
    // The form is reused from one session to the next, so placement, colours, widths and help
    // texts are refreshed whenever it is shown and not once in the constructor.
    QDialog::showEvent(event);
    RestoreLayoutEditorPlacement();
    ApplyWindowColours(this);
    for (QTableWidget* table : Grids)
        ApplyGridStyle(table);
    AutoSizeEditorGrids();
    ShowConstantsHelp();
    ShowNamesHelp();
}

// Every way out ("OK", "Annulla", Esc, the close button) ends here: the place is kept however the
// window closed.
void TFormModPdP::done(int code)
{
    // Comes before the base call, which hides the window, so the placement is taken while it is
    // still on screen.
    SaveLayoutEditorPlacement();
    QDialog::done(code);
}

void TFormModPdP::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Columns depend on the width, so a change of height alone is ignored. Before the first show
    // there is nothing to adapt, as showEvent does the sizing itself.
    if (isVisible() && event->oldSize().width() != event->size().width())
        AutoSizeEditorGrids();
}

// Handles the keys of the grids and the double clicks on widgets that have no signal for them.
// Returning true ends the event there; what is not handled goes on to the base class.
bool TFormModPdP::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Gives null when the watched object is not a table, and LayoutGridNumber then answers 0,
        // so keys in other widgets fall through.
        auto* table = qobject_cast<QTableWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const int grid = LayoutGridNumber(table);
        // Enter and Tab on a cell not being edited: the cell is taken as typed; Enter never closes.
        if (grid > 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The keypad modifier was masked out in the test, so Enter on the number pad counts
            // like Return. With Shift, Ctrl or Alt the key is not taken here.
            GridCellKey(grid, key->key());
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Turns the grey hint into real text that can be edited. With text already there the event
        // passes on, so a double click selects a word as usual.
        if (watched == EditAnnotazioni && EditAnnotazioni->text().isEmpty()) {
            EditAnnotazioni->setText(EditAnnotazioni->placeholderText());
            return true;
        }
        if (watched == LabelAltezzaFoglio) {
            SnapA4Height();
            return true;
        }
        // A double click shows the help text enlarged.
        if (watched == HelpCostanti || watched == HelpCostanti->viewport()) {
            ShowConstantsHelp();
            ShowCurrentHelpText();
            return true;
        }
        if (watched == HelpNomi || watched == HelpNomi->viewport()) {
            ShowNamesHelp();
            ShowCurrentHelpText();
            return true;
        }
        if (watched == PanelColoreSeparatore || watched == PanelColoreRighe) {
            // The cast holds because the test above lets through just the two colour panels, and
            // both are labels.
            ChoosePanelColour(static_cast<QLabel*>(watched));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- The one editor -------------------------------------------------------------------------------------

TFormModPdP& LayoutEditorForm()
{
    return layoutEditor.Get();
}

void CreateLayoutParametersForm()
{
    LayoutEditorForm();
}

// Runs one editing session and returns true if it was confirmed. Mode 0 edits under the present
// document kind and saves the parameter file too; other modes edit under kind 1. A point with x
// and y above 0 makes the form look for the field there. With questionsLocked the shared
// extra-data questions are not changed.
bool EditLayoutModel(const QString& name, const QString& extension, int mode, double x, double y,
                     bool questionsLocked)
{
    // Taken before the mode can change the kind and put back at the end, so the caller finds its
    // document kind as it was.
    const int savedKind = CurrentDocumentKind;
    LayoutEditorMode = mode;
    // Leaves before the document kind is touched, so there is nothing to restore on this way out.
    if (!EnsureArchivesLoaded(AArtCliFor7))
        return false;
    if (mode != 0)
        CurrentDocumentKind = 1;
    PrintPartyArchive = LayoutPartyArchive();
    SetHeaderExpenseCaptions();
    LayoutEditorPath = LayoutFilePath(name, extension);
    // A layout has a twin for PDF output with _Pdf added to its name: for a layout called Model
    // the twin is Model_Pdf. A name that is already a twin is its own PDF layout, which avoids
    // adding the ending twice.
    LayoutEditorPdfPath =
        IsPdfTwinLayoutName(name) ? LayoutEditorPath : LayoutFilePath(name + QStringLiteral("_Pdf"), extension);
    LayoutEditorExtension = extension;
    // Has to follow the change of kind above, because the file name is derived from the kind in
    // force now.
    LayoutEditorParameterFile = GetDocumentParamsFileName(CurrentDocumentKind);

    TFormModPdP& form = LayoutEditorForm();
    // The updates that follow depend on the loaded values and so come after this call. Preference
    // changes made during the loading were held back by filling_, which makes the explicit update
    // necessary.
    form.LoadLayoutIntoEditor(LayoutEditorPath);
    form.UpdateLayoutImageControls();
    form.UpdatePreferenceControls();
    form.UpdateClipboardButtonCaptions();
    form.SetEditorCaption();
    form.ShowPagesForMode(mode);
    form.CheckRettangoli->setChecked(ShowFieldFrames);
    form.UpdatePositionToolControls();
    form.UpdateFontToolControls();
    form.LabelExtraDataRows();
    // Each session starts on the first page. The search for a field comes after this, so that a
    // page it may choose is not replaced.
    form.PageControl1->setCurrentIndex(0);
    if (x > 0 && y > 0)
        form.LocateFieldAtPoint(x, y);
    const bool confirmed = ShowFormModal(form) == QDialog::Accepted;
    // Read whatever way the dialog was closed: the frames are a viewing aid and not part of the
    // layout, so cancelling does not undo the choice.
    ShowFieldFrames = form.CheckRettangoli->isChecked();
    if (confirmed)
        form.StoreEditorIntoLayout(LayoutEditorPath, questionsLocked);
    // Comes after the storing, which thus still runs under the kind that the session was opened
    // with.
    CurrentDocumentKind = savedKind;
    return confirmed;
}

}  // namespace zel
