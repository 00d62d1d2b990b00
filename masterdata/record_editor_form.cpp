/*
 * Builds the record editor's window and links its widgets to the editor's functions. The
 * constructor creates the widgets, then the actions, then the connections; one form is kept in a
 * holder and serves one showing after another. Its handlers mostly pass control to the event,
 * command, photo and rule functions, which share the state in EditorSession. Keys of the grids
 * pass through an event filter ahead of the menu shortcuts. The close commands, Escape and
 * CloseRecordEditor lead to closeEvent, which asks about unsaved changes and then stores the
 * window's placement.
 */
#include "masterdata/record_editor_form.h"

#include "core/form_holder.h"
#include "core/grid_helpers.h"
#include "core/global_state.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/radio_group.h"
#include "core/translation.h"
#include "core/window_colours.h"
#include "masterdata/element_photos.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/record_editor.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/record_editor_events.h"
#include "masterdata/record_editor_grid.h"
#include "masterdata/record_editor_notes.h"
#include "masterdata/record_editor_photos.h"
#include "masterdata/record_editor_rules.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/size_colour_entry.h"
#include "masterdata/support_call_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

FormHolder<TFormInser>& formInstance()
{
    // A function-local static is constructed at the first call, so the holder does not depend on
    // the order in which namespace-scope objects, such as the reset registration below, are
    // initialised.
    static FormHolder<TFormInser> form;
    return form;
}

const StateResetRegistration resetRecordEditorForm([] { formInstance().Reset(); });

// The grid starts with no rows and with editing off. GridEditable reads these same edit triggers,
// so until they are changed EditorPageCellEdited ignores the grid and DetectEdit validates nothing
// in it.
QTableWidget* newFieldGrid(QWidget* parent, int page)
{
    auto* grid = new QTableWidget(0, 3, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // ConnectHandlers later listens to the closeEditor signal of this very delegate on pages 1 to
    // 5. Giving a page grid another delegate afterwards would leave that connection on the old
    // one, and edits on the page would no longer reach the field grid.
    grid->setItemDelegate(NewEditorCellDelegate(page, grid));
    grid->setWordWrap(false);
    SetGridFixedCells(grid, 0, 2);
    return grid;
}

QCheckBox* newCheckBox(const QString& caption, QWidget* parent)
{
    return new QCheckBox(caption, parent);
}

}  // namespace

TFormInser* RecordEditorForm()
{
    // Goes through the holder's Get. To learn whether there is a form or whether it is on screen,
    // use the two functions below, which only test the holder.
    return &formInstance().Get();
}

bool RecordEditorFormExists()
{
    return static_cast<bool>(formInstance());
}

bool RecordEditorShowing()
{
    // The holder is tested first, so the visibility is asked only of a form that exists.
    return formInstance() && formInstance()->isVisible();
}

// Runs through closeEvent like a click on the close box, so the user may be asked about changes
// and the form may stay open. A caller must not take the editor as closed on return.
void CloseRecordEditor()
{
    if (formInstance())
        formInstance()->close();
}

// The order of the three build steps is fixed: the commands are added to the menu bar and tool bar
// made by BuildWidgets, and the connections need both the widgets and the actions as senders.
TFormInser::TFormInser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInser"));
    setWindowTitle(QStringLiteral("Inserisci"));
    BuildWidgets();
    BuildCommands();
    ConnectHandlers();
    // On create: page "Anagrafica" active.
    PageControl->setCurrentIndex(0);
}

TFormInser::~TFormInser() = default;

// Widgets are created with a Qt parent, which deletes them with the form; the pointers kept in the
// members do not own them.
void TFormInser::BuildWidgets()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    MenuBar = new QMenuBar(this);
    outer->setMenuBar(MenuBar);
    ToolBar = new QToolBar(this);
    outer->addWidget(ToolBar);

    Splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(Splitter, 1);

    // Left: the pages, the labels and the options.
    auto* left = new QWidget(Splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(left);
    leftLayout->addWidget(PageControl, 1);
    PageTabs[0] = new QWidget(PageControl);
    auto* mainPageLayout = new QVBoxLayout(PageTabs[0]);
    mainPageLayout->setContentsMargins(0, 0, 0, 0);
    StringGridk2 = newFieldGrid(PageTabs[0], 0);
    StringGridk2->setObjectName(QStringLiteral("StringGridk2"));
    mainPageLayout->addWidget(StringGridk2);
    PageControl->addTab(PageTabs[0], QStringLiteral("Anagrafica"));
    // Addresses of the five grid members, so that one loop can create the pages and fill them.
    // Page k sits at tab k and in PageTabs[k], but at k - 1 here, since page 0 is the main grid
    // built above.
    std::array<QTableWidget**, 5> pageGrids{&StringGrid_pg1, &StringGrid_pg2, &StringGrid_pg3, &StringGrid_pg4,
                                            &StringGrid_pg5};
    for (int k = 1; k <= 5; ++k) {
        PageTabs[k] = new QWidget(PageControl);
        auto* layout = new QVBoxLayout(PageTabs[k]);
        layout->setContentsMargins(0, 0, 0, 0);
        QTableWidget* grid = newFieldGrid(PageTabs[k], k);
        grid->setObjectName(QStringLiteral("StringGrid_pg%1").arg(k));
        layout->addWidget(grid);
        *pageGrids[k - 1] = grid;
        PageControl->addTab(PageTabs[k], QStringLiteral("Pg%1").arg(k));
        // A hidden tab keeps its index, so tab k stays page k whichever pages are shown.
        // PageControlChange relies on this when it takes the tab index as the page number.
        PageControl->setTabVisible(k, false);
    }
    // A child of the viewport, so that it can lie over a cell of the main grid. The handlers hide
    // it on key presses and scrolling; PlaceTableButton puts it back after a move to another cell.
    TableButton = new QToolButton(StringGridk2->viewport());
    TableButton->setText(QStringLiteral("..."));
    TableButton->hide();

    // These two grids are in no layout. They are hidden at once because a child of the form
    // outside its layouts would otherwise appear over the other widgets when the form is shown.
    StringGridk1 = new QTableWidget(0, 1, this);
    StringGridk1->setObjectName(QStringLiteral("StringGridk1"));
    StringGridk1->hide();
    StringGrid_Tab = new QTableWidget(0, 2, this);
    StringGrid_Tab->setObjectName(QStringLiteral("StringGrid_Tab"));
    StringGrid_Tab->hide();

    auto* labels = new QHBoxLayout;
    HelpLabel = new QLabel(left);
    TableLabel = new QLabel(left);
    LengthLabel = new QLabel(left);
    CounterLabel = new QLabel(QStringLiteral("N. "), left);
    labels->addWidget(HelpLabel, 1);
    labels->addWidget(TableLabel, 1);
    labels->addWidget(LengthLabel);
    labels->addWidget(CounterLabel);
    leftLayout->addLayout(labels);

    // The options in rows of two, so that the editor fits a 1024-pixel screen beside its side panel.
    auto* options = new QGridLayout;
    SignalSaveBox = newCheckBox(QStringLiteral("Segnala salvataggio"), left);
    FieldChecksBox = newCheckBox(QStringLiteral("Attiva il controllo dei campi"), left);
    FieldChecksBox->setChecked(true);
    ClearAfterInsertBox = newCheckBox(QStringLiteral("Azzera dopo l'inserimento"), left);
    InsertInSuccessionBox = newCheckBox(QStringLiteral("Inserisci in successione"), left);
    DoubleClickTablesBox = newCheckBox(QStringLiteral("Richiamare le tabelle con il doppio clic"), left);
    ProtectBox = newCheckBox(QStringLiteral("Proteggi (disattiva il tasto Salva)"), left);
    ShowCommentsBox = newCheckBox(QStringLiteral("Visualizza i commenti"), left);
    FindBox = new QComboBox(left);
    FindBox->setEditable(true);
    // An editable combo box by default adds the typed text to its list when Enter is pressed; here
    // the text is only searched for.
    FindBox->setInsertPolicy(QComboBox::NoInsert);
    FindBox->setToolTip(QStringLiteral("Ricerca Parola"));
    for (QWidget* w : std::initializer_list<QWidget*>{SignalSaveBox, FieldChecksBox, ClearAfterInsertBox,
                                                      InsertInSuccessionBox, DoubleClickTablesBox, ProtectBox,
                                                      ShowCommentsBox, FindBox}) {
        // The count before the widget is added is its index: index 2 goes to row 1, column 0, and
        // the last of the eight, index 7, to row 3, column 1.
        const int at = options->count();
        options->addWidget(w, at / 2, at % 2);
    }
    leftLayout->addLayout(options);

    ParametersPanel = new QFrame(left);
    ParametersPanel->setObjectName(QStringLiteral("Parametri"));
    auto* parameters = new QHBoxLayout;
    parameters->setContentsMargins(0, 0, 0, 0);
    ConsecutiveLabel = new QLabel(QStringLiteral("Elementi"), ParametersPanel);
    ConsecutiveBox = newCheckBox(QStringLiteral("Inserisci"), ParametersPanel);
    ConsecutiveCount = new QSpinBox(ParametersPanel);
    // A spin box stops at 99 unless it is given a range. PressMainButton inserts several elements
    // only from 2 upwards.
    ConsecutiveCount->setRange(0, 99999);
    AddLabel = new QLabel(QStringLiteral("Aggiungi"), ParametersPanel);
    UseCodeBox = newCheckBox(QStringLiteral("Utilizza il codice"), ParametersPanel);
    StartCodeSpin = new QSpinBox(ParametersPanel);
    StartCodeSpin->setRange(0, 999999999);
    AddCodeBox = newCheckBox(QStringLiteral("Codice"), ParametersPanel);
    AddBarcodeBox = newCheckBox(QStringLiteral("C. a barre"), ParametersPanel);
    // The two groups of the panel go on to two lines when the editor is narrow.
    parameters->addLayout(Row({ConsecutiveLabel, ConsecutiveBox, ConsecutiveCount}));
    parameters->addLayout(Row({AddLabel, UseCodeBox, StartCodeSpin, AddCodeBox, AddBarcodeBox}));
    ParametersPanel->setLayout(FlowRowOf(parameters));
    leftLayout->addWidget(ParametersPanel);

    // Right: the side panel.
    SidePages = new QTabWidget(Splitter);
    HelpPage = new QWidget(SidePages);
    auto* helpLayout = new QVBoxLayout(HelpPage);
    helpLayout->setContentsMargins(0, 0, 0, 0);
    HelpViewGroup = new RadioGroupBox(QStringLiteral("  Visualizza: "), HelpPage);
    HelpViewGroup->setColumns(4);
    HelpViewGroup->setItems({QStringLiteral("dato"), QStringLiteral("help"), QStringLiteral("info"),
                             QStringLiteral("note")});
    // Set before ConnectHandlers runs, so the first choice does not reach HelpViewClick while the
    // form is still being built.
    HelpViewGroup->setItemIndex(0);
    HelpText = new QTextEdit(HelpPage);
    HelpText->setReadOnly(true);
    helpLayout->addWidget(HelpViewGroup);
    helpLayout->addWidget(HelpText, 1);
    SidePages->addTab(HelpPage, QStringLiteral("Help"));

    PhotoPage = new QWidget(SidePages);
    auto* photoLayout = new QVBoxLayout(PhotoPage);
    ShowPhotoBox = newCheckBox(QStringLiteral("Visualizza la Foto"), PhotoPage);
    PhotoView = new TFrameVsFt(PhotoPage);
    // The frame brings a check box of its own; ShowPhotoBox above is the one this form connects.
    PhotoView->CheckBox1->hide();
    auto* photoButtons = new QHBoxLayout;
    PhotoInsertButton = new QPushButton(QStringLiteral("Inserisci"), PhotoPage);
    PhotoDeleteButton = new QPushButton(QStringLiteral("Cancella"), PhotoPage);
    PhotoPasteButton = new QPushButton(QStringLiteral("Incolla"), PhotoPage);
    PhotoCopyButton = new QPushButton(QStringLiteral("Copia"), PhotoPage);
    PhotoLoadButton = new QPushButton(QStringLiteral("Car&ica"), PhotoPage);
    for (QWidget* w : std::initializer_list<QWidget*>{PhotoInsertButton, PhotoDeleteButton, PhotoPasteButton,
                                                      PhotoCopyButton, PhotoLoadButton})
        photoButtons->addWidget(w);
    LoadForAllBox = newCheckBox(QStringLiteral("Carica l'immagine e salva il tutto per tutti i restanti elementi."),
                                PhotoPage);
    photoLayout->addWidget(ShowPhotoBox);
    photoLayout->addWidget(PhotoView, 1);
    photoLayout->addLayout(photoButtons);
    photoLayout->addWidget(LoadForAllBox);
    SidePages->addTab(PhotoPage, QStringLiteral("Foto"));

    // The order counts: SidePanelWidth and SetSidePanelWidth take the splitter's index 1 as the
    // side panel. The stretch factor on index 0 gives the extra width of a larger window to the
    // pages.
    Splitter->addWidget(left);
    Splitter->addWidget(SidePages);
    Splitter->setStretchFactor(0, 1);

    // Bottom row.
    auto* bottom = new QHBoxLayout;
    MainButton = new QPushButton(QStringLiteral("&Salva"), this);
    CloseButton = new QPushButton(QStringLiteral("Chiudi"), this);
    NoteButton = new QPushButton(QStringLiteral("Note"), this);
    StatementButton = new QPushButton(QStringLiteral("E/C"), this);
    DeleteAllBox = newCheckBox(QStringLiteral("cancella tutti"), this);
    ArticleColourPanel = new QLabel(QStringLiteral("Colore articolo"), this);
    ArticleColourPanel->setAutoFillBackground(true);
    SupportCallPanel = new TSupportCallPanel(this);
    SupportCallTimer = new QTimer(this);
    // One tick a second, but only between FormShow, which starts the timer, and FormClose, which
    // stops it.
    SupportCallTimer->setInterval(1000);
    for (QWidget* w : std::initializer_list<QWidget*>{MainButton, CloseButton, NoteButton, StatementButton,
                                                      DeleteAllBox, ArticleColourPanel, SupportCallPanel})
        bottom->addWidget(w);
    outer->addLayout(FlowRowOf(bottom));
}

void TFormInser::BuildCommands()
{
    // Creates an action as a child of the form, which lets FormShow find it for translation. With
    // a menu it becomes a menu item; with a null menu it is attached to the form alone. The last
    // argument adds the same action to the tool bar too, so enabling or disabling it acts on both
    // places at once.
    const auto command = [this](QMenu* menu, const QString& caption, const QKeySequence& key = {},
                                bool toolButton = false) {
        auto* action = new QAction(caption, this);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            // The shortcut works wherever the focus is in this window. The main grid is the
            // exception for F3 and F4, which eventFilter claims for itself.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        if (menu)
            menu->addAction(action);
        else
            addAction(action);
        if (toolButton)
            ToolBar->addAction(action);
        return action;
    };

    QMenu* file = MenuBar->addMenu(QStringLiteral("&File"));
    SalvaItem = command(file, QStringLiteral("&Salva"), QKeySequence(Qt::Key_F2));
    SaveContinueAction = command(nullptr, QStringLiteral("Salva e continua"), {}, true);
    SaveAsNewAction = command(file, QStringLiteral("Salva come Nuovo"), QKeySequence(Qt::Key_F12), true);
    NewLotAction = command(file, QStringLiteral("Duplica x Nuovo Lotto"), {}, true);
    PrintAction = command(file, QStringLiteral("Stampa"), {}, true);
    file->addSeparator();
    CloseItem = command(file, QStringLiteral("Chiudi"));
    ExitItem = command(file, QStringLiteral("Esci"));

    QMenu* edit = MenuBar->addMenu(QStringLiteral("&Modifica"));
    ClearDataAction = command(edit, QStringLiteral("Azzera dati"));
    CopyToClipboardFileAction = command(edit, QStringLiteral("Copia in Appunti"), QKeySequence(Qt::Key_F5));
    PasteFromClipboardFileAction = command(edit, QStringLiteral("Incolla da Appunti"), QKeySequence(Qt::Key_F6));
    AssignNewCodeAction = command(edit, QStringLiteral("Assegna Nuovo Codice"));
    UpdateBarcodeAction = command(edit, QStringLiteral("Aggiorna Codice a Barre"));
    CodeAction = command(edit, QStringLiteral("Crea Nuovo Codice a Barre"), {}, true);
    CheckCharacterAction = command(edit, QStringLiteral("Carattere di controllo"), {}, true);
    edit->addSeparator();
    FindAction = command(edit, QStringLiteral("Ricerca Parola"), QKeySequence(Qt::CTRL | Qt::Key_F));
    // F3 continues the search only while the focus is outside the main grid; inside it the key
    // presses the main button.
    FindNextAction = command(edit, QStringLiteral("Continua Ricerca"), QKeySequence(Qt::Key_F3));
    FindNextAction->setEnabled(false);  // until a hit
    CopySelectedValueAction = command(edit, QStringLiteral("Copia il valore selezionato nella riga attiva"));
    CopyRowValueAction = command(edit, QStringLiteral("Copia negli appunti il valore della riga attiva"));
    DuplicateCheckAction =
        command(edit, QStringLiteral("Controllo Elemento Duplicato"), QKeySequence(Qt::CTRL | Qt::Key_D));

    QMenu* tables = MenuBar->addMenu(QStringLiteral("&Tabelle"));
    FieldTableAction = command(tables, QStringLiteral("Tabella Associata al campo"), QKeySequence(Qt::Key_F8));
    PrivateTableAction = command(tables, QStringLiteral("Tabella Privata Ass. al campo"),
                                 QKeySequence(Qt::CTRL | Qt::Key_F8), true);
    AssignSearchGroupItem = command(tables, QStringLiteral("Assegna Gruppo per la Ricerca"));
    // The menu item above and this tool button are two separate actions that run the same
    // function, so disabling one leaves the other working.
    SearchGroupsAction = command(nullptr, QStringLiteral("Gruppi di Ric."), {}, true);
    DefineBackgroundColourItem = command(tables, QStringLiteral("Definisci Colore Sfondo"));
    BackgroundColourAction = command(nullptr, QStringLiteral("Colore sfondo"), {}, true);

    QMenu* view = MenuBar->addMenu(QStringLiteral("&Visualizza"));
    NotesAction = command(view, QStringLiteral("Visualizza Note\t"), QKeySequence(Qt::Key_F4), true);
    PhotoMenu = view->addMenu(QStringLiteral("Foto"));
    PhotoInsertItem = command(PhotoMenu, QStringLiteral("Inserisci"));
    PhotoDeleteItem = command(PhotoMenu, QStringLiteral("Cancella"));
    PhotoPasteItem = command(PhotoMenu, QStringLiteral("Incolla"));
    PhotoCopyItem = command(PhotoMenu, QStringLiteral("Copia"));
    PhotoLoadItem = command(PhotoMenu, QStringLiteral("Car&ica"));
    FieldInfoAction = command(view, QStringLiteral("Informazioni sul Campo"));
    HelpAction = command(view, QStringLiteral("Visualizza Help"), QKeySequence(Qt::Key_F1));
    AvailableQuantityAction = command(view, QStringLiteral("Visualizza Quantità Disponibile"));
    PriceTableAction = command(view, QStringLiteral("Visualizza Griglia"), {}, true);
    PriceTableAction->setToolTip(QStringLiteral("Visualizza la Tabella Prezzi x Quantità"));
    OpenFolderAction = command(view, QStringLiteral("Apri Cartella"), {}, true);
    ZoomInAction = command(nullptr, QStringLiteral("Zoom +"));
    ZoomOutAction = command(nullptr, QStringLiteral("Zoom -"));

    QMenu* tools = MenuBar->addMenu(QStringLiteral("St&rumenti"));
    EmailAction = command(tools, QStringLiteral("Componi Email"), QKeySequence(Qt::Key_F7), true);
    WordAction = command(tools, QStringLiteral("Apri Word Interno"));
    LettersAction = command(tools, QStringLiteral("Lettere e Documenti"), QKeySequence(Qt::Key_F9));
    LabelsAction = command(tools, QStringLiteral("Etichette"), {}, true);
    StockLedgerAction = command(tools, QStringLiteral("Analisi P. Nota Magazzino"), {}, true);
    StatementAction = command(tools, QStringLiteral("Estratto Conto"), QKeySequence(Qt::Key_F11));
    DueDatesAction = command(tools, QStringLiteral("Modifica Scadenze"), QKeySequence(Qt::Key_F10));
    JournalAccountsAction = command(tools, QStringLiteral("Conti di Prima Nota"), {}, true);
    CategoryPriceListsItem = command(tools, QStringLiteral("Listini per Categorie"));
    CalculatorAction = command(tools, QStringLiteral("Calcolatrice"), {}, true);
    DateCalculatorAction = command(tools, QStringLiteral("Calcolatrice Date"), {}, true);
}

// Called once, from the constructor; a second call would connect the lambdas again and run each
// command twice. The form is given as context object, so its lambda connections end with it.
void TFormInser::ConnectHandlers()
{
    connect(MainButton, &QPushButton::clicked, this, [this] { MainButtonClick(); });
    connect(SalvaItem, &QAction::triggered, this, [this] { MainButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseClick(); });
    connect(CloseItem, &QAction::triggered, this, [this] { CloseClick(); });
    connect(ExitItem, &QAction::triggered, this, [this] { CloseClick(); });
    connect(SaveContinueAction, &QAction::triggered, this, [] { SaveAndContinue(); });
    connect(ClearDataAction, &QAction::triggered, this, [] { ClearEditorData(); });
    connect(AssignNewCodeAction, &QAction::triggered, this, [] { AssignNewCodeCommand(); });
    connect(UpdateBarcodeAction, &QAction::triggered, this, [] { UpdateBarcodeCommand(); });
    connect(DuplicateCheckAction, &QAction::triggered, this, [] { CheckDuplicateElement(); });
    connect(CopySelectedValueAction, &QAction::triggered, this,
            [this] { CopySelectedValueToRows(HelpText->textCursor().selectedText()); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) { PageControlChange(index); });
    connect(HelpViewGroup, &RadioGroupBox::itemClicked, this, [this](int index) { HelpViewClick(index); });
    // The signal also comes when code moves the current cell, not just the user, so
    // SetCurrentFieldRow or setCurrentCell can start edit detection as a click does.
    connect(StringGridk2, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { StringGridk2SelectCell(row, column); });
    connect(StringGridk2, &QTableWidget::cellDoubleClicked, this, [this](int, int) { StringGridk2DblClick(); });
    // Moving on a page only refreshes the panel, the labels and the button. No edit detection runs
    // here, because a page's edit is taken when its cell editor closes.
    for (int k = 1; k <= kEditorPageCount; ++k) {
        QTableWidget* grid = PageGridAt(k);
        connect(grid, &QTableWidget::currentCellChanged, this, [] {
            RefreshHelpPanel();
            RefreshFieldLabels();
            PlaceTableButton();
        });
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { StringGridk2Scrolled(); });
        // The cell editor closes on Enter, Tab or a click elsewhere: the value is taken then.
        connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [grid, k](QWidget* editor) {
            // The row is found from the editor's place in the viewport, one pixel inside its
            // corner, since a click elsewhere may already have moved the current cell. The current
            // row is only the fallback. After Escape the cell still holds the field's text, and
            // EditorPageCellEdited returns without a change.
            const QModelIndex index = grid->indexAt(editor->pos() + QPoint(1, 1));
            EditorPageCellEdited(k, index.isValid() ? index.row() : grid->currentRow());
        });
        // The filter sees the grid's events before the grid does, which is how Enter can be turned
        // into a move to the next row.
        grid->installEventFilter(this);
    }
    connect(StringGridk2->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { StringGridk2Scrolled(); });
    StringGridk2->installEventFilter(this);
    connect(TableButton, &QToolButton::clicked, this, [this] { TableButtonClick(); });
    connect(ShowCommentsBox, &QCheckBox::clicked, this, [this] { ShowCommentsClick(); });
    // The signal clicked comes from the user's action and not from setChecked, so code can set
    // these boxes without running ParametersClick. The spin box below differs: valueChanged also
    // follows a setValue made by code.
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{
             ConsecutiveBox, UseCodeBox, AddCodeBox, AddBarcodeBox, InsertInSuccessionBox, ClearAfterInsertBox})
        connect(box, &QAbstractButton::clicked, this, [this] { ParametersClick(); });
    connect(ConsecutiveCount, &QSpinBox::valueChanged, this, [this] { ParametersClick(); });
    connect(ProtectBox, &QCheckBox::clicked, this, [] { ApplySaveProtection(); });
    connect(SupportCallTimer, &QTimer::timeout, this, [] { SupportCallTimerTick(); });
    connect(Splitter, &QSplitter::splitterMoved, this, [this] { UpdateColumnWidths(); });

    // Commands of the editor's other parts.
    connect(SaveAsNewAction, &QAction::triggered, this, [] { SaveAsNewElement(); });
    connect(NewLotAction, &QAction::triggered, this, [] { CreateProductionLot(); });
    connect(PrintAction, &QAction::triggered, this, [] { PrintEditedElement(); });
    connect(CopyToClipboardFileAction, &QAction::triggered, this, [] { SalvaInAppunti(); });
    connect(PasteFromClipboardFileAction, &QAction::triggered, this, [] { PasteFromClipboardFile(); });
    connect(CheckCharacterAction, &QAction::triggered, this, [] { AppendCheckCharacterToCell(); });
    connect(FindAction, &QAction::triggered, this, [] { FindInEditorGrid(false); });
    connect(FindNextAction, &QAction::triggered, this, [] { FindInEditorGrid(true); });
    // Typing in the find box searches from the first row at once.
    connect(FindBox, &QComboBox::editTextChanged, this, [this](const QString& text) {
        FindAction->setEnabled(EditorSession.currentPage == 0 && !text.isEmpty());
        // Text made of spaces alone starts no search and switches "Continua Ricerca" off, so a hit
        // for an earlier word is not continued with the blank text.
        if (!text.trimmed().isEmpty())
            FindInEditorGrid(false);
        else
            FindNextAction->setEnabled(false);
    });
    connect(CopyRowValueAction, &QAction::triggered, this, [] { CopyRowValueToClipboard(); });
    connect(FieldTableAction, &QAction::triggered, this, [] { ShowFieldTable(false, false); });
    connect(PrivateTableAction, &QAction::triggered, this, [] { ShowFieldTable(false, true); });
    connect(SearchGroupsAction, &QAction::triggered, this, [] { PickSearchGroup(); });
    connect(AssignSearchGroupItem, &QAction::triggered, this, [] { PickSearchGroup(); });
    connect(BackgroundColourAction, &QAction::triggered, this, [] {
        // Without a background colour field in the archive the command does nothing, and the
        // session keeps its colour.
        if (IsEditorField(EditorSession.archive->DAT.iNcColSfo))
            EditorSession.backgroundColour =
                ChooseFieldColour(EditorSession.archive->DAT.iNcColSfo, EditorSession.backgroundColour);
    });
    // The menu item goes through the tool button's action, and trigger does nothing on a disabled
    // action. Disabling BackgroundColourAction therefore silences both.
    connect(DefineBackgroundColourItem, &QAction::triggered, BackgroundColourAction, &QAction::trigger);
    // The menu command and F4 click the button instead of calling the notes, so they do nothing
    // while the button is disabled and follow its choice between sizes and notes below.
    connect(NotesAction, &QAction::triggered, this, [this] { NoteButton->click(); });
    connect(NoteButton, &QPushButton::clicked, this, [] {
        if (SizeColourEntryEnabled)
            InsertSizesAndColours();
        else
            ShowEditorNotes();
    });
    connect(StatementButton, &QPushButton::clicked, this, [] { RunRecordEditorCommand(RecordEditorCommand::Statement); });
    connect(PhotoInsertButton, &QPushButton::clicked, this, [] { InsertEditorPhoto(); });
    connect(PhotoDeleteButton, &QPushButton::clicked, this, [] { DeleteEditorPhoto(); });
    connect(PhotoPasteButton, &QPushButton::clicked, this, [] { PasteEditorPhoto(); });
    connect(PhotoCopyButton, &QPushButton::clicked, this, [] { CopyEditorPhoto(); });
    connect(PhotoLoadButton, &QPushButton::clicked, this, [] { LoadEditorPhotoFromFolder(); });
    // The photo menu passes through the buttons as well: click has no effect on a disabled button,
    // so a button's state governs its menu item too.
    connect(PhotoInsertItem, &QAction::triggered, PhotoInsertButton, &QPushButton::click);
    connect(PhotoDeleteItem, &QAction::triggered, PhotoDeleteButton, &QPushButton::click);
    connect(PhotoPasteItem, &QAction::triggered, PhotoPasteButton, &QPushButton::click);
    connect(PhotoCopyItem, &QAction::triggered, PhotoCopyButton, &QPushButton::click);
    connect(PhotoLoadItem, &QAction::triggered, PhotoLoadButton, &QPushButton::click);
    connect(ShowPhotoBox, &QCheckBox::clicked, this, [] { ShowEditorPhoto(true); });
    connect(FieldInfoAction, &QAction::triggered, this, [] { ShowFieldInformation(); });
    connect(HelpAction, &QAction::triggered, this, [] { ShowEditorHelpPage(); });
    connect(AvailableQuantityAction, &QAction::triggered, this, [] { RunRecordEditorCommand(RecordEditorCommand::AvailableQuantity); });
    connect(PriceTableAction, &QAction::triggered, this, [] { RunRecordEditorCommand(RecordEditorCommand::PriceTable); });
    connect(OpenFolderAction, &QAction::triggered, this, [] { OpenAttachedFilesFolder(); });
    connect(ZoomInAction, &QAction::triggered, this, [] { ZoomHelpPanel(20); });
    connect(ZoomOutAction, &QAction::triggered, this, [] { ZoomHelpPanel(-20); });
    connect(EmailAction, &QAction::triggered, this, [] { ComposeEditorEmail(); });
    connect(WordAction, &QAction::triggered, this, [] { OpenEditorWordFile(); });
    connect(LettersAction, &QAction::triggered, this, [] { ShowEditorLetters(); });
    connect(LabelsAction, &QAction::triggered, this, [] { RunRecordEditorCommand(RecordEditorCommand::Labels); });
    connect(StockLedgerAction, &QAction::triggered, this, [] { ShowEditorStockLedger(); });
    connect(StatementAction, &QAction::triggered, this, [] { RunRecordEditorCommand(RecordEditorCommand::Statement); });
    connect(DueDatesAction, &QAction::triggered, this, [] { RunRecordEditorCommand(RecordEditorCommand::DueDates); });
    connect(JournalAccountsAction, &QAction::triggered, this, [] { ShowEditorJournalAccounts(); });
    connect(CategoryPriceListsItem, &QAction::triggered, this, [] { RunRecordEditorCommand(RecordEditorCommand::CategoryPriceLists); });
    connect(CalculatorAction, &QAction::triggered, this, [] { ShowEditorCalculator(false); });
    connect(DateCalculatorAction, &QAction::triggered, this, [] { ShowEditorCalculator(true); });
    connect(CodeAction, &QAction::triggered, this, [] {
        // One tool button with two meanings: the barcode in an archive of articles, the fiscal
        // code in other archives or when no archive is open.
        if (EditorSession.archive && EditorSession.archive->DAT.TipoArchArticoliOk)
            UpdateBarcodeCommand();
        else
            ShowEditorFiscalCode();
    });
}

// Number 0 gives the main grid, which lets loops from 0 to kEditorPageCount reach the main grid
// and the pages alike. A number outside 1 to 5 also gives the main grid and not null, so a larger
// kEditorPageCount needs a new case here.
QTableWidget* TFormInser::PageGridAt(int k) const
{
    switch (k) {
    case 1: return StringGrid_pg1;
    case 2: return StringGrid_pg2;
    case 3: return StringGrid_pg3;
    case 4: return StringGrid_pg4;
    case 5: return StringGrid_pg5;
    default: return StringGridk2;
    }
}

bool TFormInser::IsCommandShown(const QAction* action)
{
    return action && action->isVisible();
}

QString TFormInser::PlacementKey() const
{
    // Archive 12 gives "FormInser-12", and no archive gives "FormInser-0", so each archive keeps
    // its own window placement. Changing the object name or the archive number in force between
    // showing and closing changes the key.
    return objectName() + QLatin1Char('-') +
           QString::number(EditorSession.archive ? EditorSession.archive->NUMARCH : 0);
}

int TFormInser::SidePanelWidth() const
{
    const QList<int> sizes = Splitter->sizes();
    // Zero stands for a splitter that has no second widget yet.
    return sizes.size() > 1 ? sizes.at(1) : 0;
}

void TFormInser::SetSidePanelWidth(int width)
{
    // With a splitter 1000 wide and a panel of 300 the sizes are 700 and 300. If the splitter is
    // narrower than the panel, say 200, the total is raised to 301 and the pages get 1, so the
    // first size cannot become zero or negative.
    const int total = std::max(Splitter->width(), width + 1);
    Splitter->setSizes({std::max(0, total - width), width});
}

void TFormInser::UpdateColumnWidths()
{
    // A panel dragged below its minimum is widened again, unless the whole splitter is no wider
    // than that minimum. This comes before the measuring below because it changes the width left
    // for the main grid.
    if (SidePanelWidth() < kMinimumSidePanelWidth && Splitter->width() > kMinimumSidePanelWidth)
        SetSidePanelWidth(kMinimumSidePanelWidth);
    const QFontMetrics metrics = StringGridk2->fontMetrics();
    int widestNumber = 0;
    int widestName = 0;
    // The widest number and name are measured on the main grid alone, and the resulting widths go
    // to the page grids too, so the columns keep their places when the user changes page.
    for (int row = 0; row < StringGridk2->rowCount(); ++row) {
        widestNumber = std::max(widestNumber, metrics.horizontalAdvance(GridCellText(StringGridk2, row, 0)));
        widestName = std::max(widestName, metrics.horizontalAdvance(GridCellText(StringGridk2, row, 1)));
    }
    const EditorColumnWidths widths =
        ComputeEditorColumnWidths(StringGridk2->viewport()->width(), widestNumber, widestName);
    for (int k = 0; k <= kEditorPageCount; ++k) {
        QTableWidget* grid = PageGridAt(k);
        grid->setColumnWidth(0, widths.number);
        grid->setColumnWidth(1, widths.name);
        grid->setColumnWidth(2, widths.value);
    }
}

void TFormInser::EnablePageCommands()
{
    const bool mainPage = EditorSession.currentPage == 0;
    // Reads the main button's state as it is now, so a later change to the button needs another
    // call to carry over to this command.
    SaveContinueAction->setEnabled(mainPage && MainButton->isEnabled());
    FieldTableAction->setEnabled(mainPage);
    ClearDataAction->setEnabled(mainPage);
    CopyToClipboardFileAction->setEnabled(mainPage);
    PasteFromClipboardFileAction->setEnabled(mainPage && ClipboardFileExists());
    AssignNewCodeAction->setEnabled(mainPage);
    FindBox->setEnabled(mainPage);
    FindAction->setEnabled(mainPage && !FindBox->currentText().isEmpty());
    // This line can only switch the command off. After a visit to page 2 it stays off on page 0,
    // although the find box still holds its text, until something else enables it again.
    FindNextAction->setEnabled(mainPage && FindNextAction->isEnabled());
}

// --- Handlers ----------------------------------------------------------------------------------

void TFormInser::FormShow()
{
    // Runs each time the form is shown by the program, not only the first time. The placement
    // comes first because the column widths depend on it, and the cursor is placed last, once the
    // remembered cell has been reset.
    RecordEditorSession& s = EditorSession;
    // Placement: saved under the form name and the archive number, else from the screen.
    int width = 0;
    int height = 0;
    int state = 0;
    int left = 0;
    int top = 0;
    const bool tallMinimum = s.archive && (s.archive->DAT.TpVisHelpIns > 0 || s.archive->DAT.GestFotoOk);
    const EditorPlacement defaults = ComputeDefaultEditorPlacement(
        StringGridk2->rowCount(), StringGridk2->verticalHeader()->defaultSectionSize(),
        CurrentScreenLayout().workArea, tallMinimum);
    setMinimumHeight(defaults.minimumHeight);
    int sidePanel = defaults.sidePanel;
    // The state value of this form's placement carries the side panel: FormClose hands over
    // SidePanelWidth() there, and SavedSidePanelWidth turns the value back into a width using the
    // window's width.
    if (LoadWindowPlacementWithState(PlacementKey(), width, height, state, left, top)) {
        sidePanel = SavedSidePanelWidth(state, width);
    } else {
        width = defaults.width;
        height = defaults.height;
        left = defaults.left;
        top = defaults.top;
    }
    ApplyWindowOuterGeometry(this, width, height, left, top);
    // The values as applied are kept until FormClose, which passes them on together with the
    // geometry at closing.
    keptWidth_ = width;
    keptHeight_ = height;
    keptLeft_ = left;
    keptTop_ = top;
    keptState_ = sidePanel;
    // The layout may not have given the splitter its new width yet, and SetSidePanelWidth divides
    // the width it finds. A window 1000 wide makes the splitter at least 992 here.
    Splitter->resize(std::max(Splitter->width(), width - 8), Splitter->height());
    SetSidePanelWidth(sidePanel);

    ResetGridSearchPosition();
    SupportCallMinutes = 0;
    // Must precede the setCurrentCell calls below, which start edit detection: a cell remembered
    // from an earlier showing would be compared with the rows of the present element and could be
    // validated by mistake.
    s.rememberedCol = -1;
    s.rememberedRow = -1;
    s.rememberedText.clear();
    CentreEditorPhoto();
    SetWidgetBackground(this, WindowFormColour);
    for (int k = 0; k <= kEditorPageCount; ++k)
        ApplyGridStyle(PageGridAt(k));
    UpdateColumnWidths();
    // The form is shown many times, so its captions are translated only when the language differs
    // from the one applied last.
    if (translatedForLanguage_ != LanguageIndex) {
        translatedForLanguage_ = LanguageIndex;
        for (QAction* action : findChildren<QAction*>())
            TranslateMenuItem(action);
        for (QCheckBox* box : findChildren<QCheckBox*>())
            TranslateCheckBox(box);
    }
    // With two rows or more the cursor starts on row 1, both when there is no current cell and
    // when it stands on row 0. A current row of 5 is left alone, and a grid with a single row gets
    // row 0.
    if (StringGridk2->rowCount() >= 2 && StringGridk2->currentRow() <= 0)
        StringGridk2->setCurrentCell(1, kValueColumn);
    else if (StringGridk2->rowCount() > 0 && StringGridk2->currentRow() < 0)
        StringGridk2->setCurrentCell(0, kValueColumn);
    for (int k = 0; k <= kEditorPageCount; ++k)
        PageGridAt(k)->viewport()->update();
    PrepareSupportCallPanel();
    SupportCallTimer->start();
}

bool TFormInser::FormCloseQuery()
{
    const RecordEditorSession& s = EditorSession;
    // The form closes without a question when the main button is disabled, when neither the values
    // nor the photo changed, or outside insert and modify mode, as in a deletion.
    if (!MainButton->isEnabled() || !(s.modified || s.photoChanged) || !(s.insertMode || s.modifyMode))
        return true;
    const int answer = AskSaveChanges();
    if (answer == kAnswerYes) {
        // A save that failed keeps the form open with the values.
        if (!SaveEditedElement(true, false))
            return false;
        // Tells the caller that the element was written, as the main button does after a
        // successful save.
        RecordEditorSaved = true;
        return true;
    }
    // Only a plain no discards the changes; an answer that is neither yes nor no keeps the form
    // open.
    return answer == kAnswerNo;
}

void TFormInser::FormClose()
{
    const QRect geometry = WindowOuterGeometry(this);
    // Stored under the same key FormShow reads. Both the placement applied at showing and the
    // present one are passed, with the side panel's width beside the kept state.
    SaveWindowPositionCore(PlacementKey(), geometry.width(), geometry.height(), keptState_, SidePanelWidth(),
                           keptLeft_, keptTop_, keptHeight_, keptWidth_, geometry.x(), geometry.y());
    SupportCallTimer->stop();
}

void TFormInser::FormResize()
{
    UpdateColumnWidths();
    PlaceTableButton();
}

void TFormInser::MainButtonClick()
{
    // The menu item with its F2 shortcut and the grid's F3 come here without a click on the
    // button, so a disabled or hidden button has to be tested for them.
    if (!MainButton->isEnabled() || MainButton->isHidden())
        return;
    PressMainButton();
}

void TFormInser::CloseClick()
{
    close();
}

void TFormInser::PageControlChange(int index)
{
    RecordEditorSession& s = EditorSession;
    // A tab widget reports index -1 when it has no current tab; the clamp turns that into page 0.
    // The page is stored before the calls below, since EnablePageCommands reads it from the
    // session.
    s.currentPage = std::clamp(index, 0, kEditorPageCount);
    if (s.pagesInUse) {
        // Edits end up in the field grid, so the copies are renewed on each change of page while
        // pages are in use.
        CopyValuesToPages();
        EnablePageCommands();
        RefreshHelpPanel();
    }
    PlaceTableButton();
}

void TFormInser::HelpViewClick(int)
{
    RefreshHelpPanel();
}

void TFormInser::StringGridk2SelectCell(int, int)
{
    // Hidden first, because it still stands at the row just left; EditorGridCellSelected then
    // calls PlaceTableButton for the new one.
    TableButton->hide();
    EditorGridCellSelected();
}

void TFormInser::StringGridk2KeyPress(int key)
{
    TableButton->hide();
    // Despite this handler's name, the event filter calls it when a key is released, by which time
    // the cell editor already holds the typed character.
    EditorGridKeyReleased(key);
}

void TFormInser::StringGridk2Scrolled()
{
    TableButton->hide();
}

void TFormInser::StringGridk2DblClick()
{
    // A double click acts only with the option ticked, and it passes true for requireTable where
    // the button, F8 and the private table command pass false.
    if (DoubleClickTablesBox->isChecked())
        ShowFieldTable(true, false);
}

void TFormInser::TableButtonClick()
{
    ShowFieldTable(false, false);
}

void TFormInser::ShowCommentsClick()
{
    for (int k = 0; k <= kEditorPageCount; ++k)
        PageGridAt(k)->viewport()->update();
}

void TFormInser::ParametersClick()
{
    UpdateSuccessionOptions();
}

void TFormInser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Running FormShow then would undo the user's placement and reset the remembered
    // cell in the middle of an edit.
    if (!event->spontaneous())
        FormShow();
}

void TFormInser::closeEvent(QCloseEvent* event)
{
    // A refused close must leave before FormClose, or the placement would be stored and the timer
    // stopped while the form stays open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    // QDialog::closeEvent calls reject on a visible dialog. The flag lets that call through to
    // QDialog; without it, reject would call close again from inside the closing.
    closing_ = true;
    QDialog::closeEvent(event);
    closing_ = false;
}

void TFormInser::reject()
{
    if (closing_) {
        QDialog::reject();
        return;
    }
    // Escape arrives here directly. Sending it through close gives it the same question about
    // changes and the same storing of the placement as the close box.
    close();
}

void TFormInser::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

bool TFormInser::eventFilter(QObject* watched, QEvent* event)
{
    // A child of the main grid's viewport counts as the grid itself, which covers a cell editor
    // open in it. For the pages only the grid counts.
    const bool fieldGrid = watched == StringGridk2 || watched->parent() == StringGridk2->viewport();
    bool pageGrid = false;
    for (int k = 1; k <= kEditorPageCount; ++k)
        pageGrid = pageGrid || watched == PageGridAt(k);
    if (!fieldGrid && !pageGrid)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // In the grid F3 is the main button and F4 the notes, not the menu's shortcuts.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Accepting this event tells Qt that the widget wants the key, so it comes back as an
        // ordinary key press, handled further down, instead of starting "Continua Ricerca" or the
        // notes action.
        if (fieldGrid && (key == Qt::Key_F3 || key == Qt::Key_F4)) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        TableButton->hide();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves to the next row of the page shown.
            QTableWidget* grid = CurrentPageGrid();
            // Enter pressed in an open cell editor returns the focus to the grid before the
            // current cell moves on.
            if (fieldGrid && watched != StringGridk2)
                StringGridk2->setFocus();
            // On the last row the cursor stays where it is. The key is consumed in either case, so
            // it cannot reach the dialog and press a default button.
            const int row = grid->currentRow();
            if (row + 1 < grid->rowCount())
                grid->setCurrentCell(row + 1, kValueColumn);
            return true;
        }
        if (fieldGrid && key == Qt::Key_F3) {
            MainButtonClick();
            return true;
        }
        if (fieldGrid && key == Qt::Key_F4) {
            NoteButton->click();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && fieldGrid) {
        StringGridk2KeyPress(static_cast<QKeyEvent*>(event)->key());
    } else if (event->type() == QEvent::FocusOut && fieldGrid) {
        // Moving into the cell editor is no loss of focus.
        QWidget* focus = QApplication::focusWidget();
        // With the focus gone to another application focusWidget is null, isAncestorOf gives false
        // for it, and the edit is checked as when the focus moves to another widget of the form.
        if (focus != StringGridk2 && !StringGridk2->isAncestorOf(focus))
            EditorGridFocusLost();
    }
    // Releases and focus changes are only observed: they go on to the widget, which still needs
    // them for its own work.
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
