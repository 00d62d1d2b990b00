/*
 * Shows a lookup table of values and comments in one reusable modal window, hands the picked text
 * back to the caller and, when the table was edited, saves it; a small second dialog chooses
 * another table file to import. The pickers here end in ShowTableAndPickValue, which loads the
 * table, runs the window and reads the answer after it closes. The table sits in the shared model
 * from LoadedLookupTable, and the grid is a view of it that may be filtered: FillGridFromTable
 * copies model to grid and records which table row each grid row shows, and SyncGridToTable copies
 * changes back. A sync must therefore come before a refill that is to keep typed text, and must
 * not happen between loading another table and refilling the grid.
 */
#include "archive/table_window.h"

#include "core/form_holder.h"
#include "core/output_hooks.h"
#include "archive/masterdata_hooks.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "core/grid_helpers.h"
#include "core/window_positions.h"
#include "archive/lookup_tables.h"
#include "archive/parameter_search.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Answers of the last table call besides the picked text. They are gathered in one struct so that
// a reset can replace them in a single assignment.
struct TableWindowState {
    bool TableChoiceConfirmed = false;
    bool TableSavedOnConfirm = false;
    QString TableChosenComment;
    QString TableValueList;
    QString TablePrintMask;
};

TableWindowState tableWindowState;

}  // namespace

// These names are bound to the members of the one state object. A reset therefore has to assign
// into that object; putting another object in its place would leave the references behind.
bool& TableChoiceConfirmed = tableWindowState.TableChoiceConfirmed;
bool& TableSavedOnConfirm = tableWindowState.TableSavedOnConfirm;
QString& TableChosenComment = tableWindowState.TableChosenComment;
QString& TableValueList = tableWindowState.TableValueList;
QString& TablePrintMask = tableWindowState.TablePrintMask;

namespace {

// The column selection of the table window's prints, kept for the run.

FormHolder<TFormTabell>& TableWindowInstance()
{
    // A function-local static is constructed at the first call, so the holder does not depend on
    // the order in which the program's global objects are initialised.
    static FormHolder<TFormTabell> window;
    return window;
}

// Registers the return to the starting state: the answers are assigned in place, which keeps the
// references above valid, and the window holder is reset along with them.
const StateResetRegistration resetTableWindow([] {
    tableWindowState = TableWindowState();
    TableWindowInstance().Reset();
});

const QString kDefaultValueHeader = QStringLiteral("Valore");
const QString kTableFilter = QStringLiteral("Tabelle (*.tab)");
constexpr int kLargeRowHeight = 36;
constexpr int kLargeFontIncrease = 6;
constexpr int kHelpButtonNarrowWidth = 26;
// The Help button narrowed beside the editing buttons keeps a caption that fits it.
const QString kNarrowHelpCaption = QStringLiteral("?");
constexpr int kMinWindowHeight = 223;

QString QuickSearchDefaultTable()
{
    return QStringLiteral("RicRapid");
}

// The field of a predefined role when it exists (1 .. Arita) and names a table; 0 otherwise.
int FieldWithTable(const RecArchivio* archive, int roleId)
{
    const int field = GetPredefinedFieldNumber(archive, roleId);
    if (!archive || field < 1 || field > archive->Arita)
        return 0;
    // A field without a table gives the same 0 as a field that does not exist, so callers need a
    // single test before they index DatiCampi, whose fields count from 1.
    return IsBlank(archive->DatiCampi[field].NFTAB) ? 0 : field;
}

// The first item of a bar list, trimmed.
void CutAtFirstBar(QString& result)
{
    // A cell can hold a bar list of which the caller wants the first item: "A10 | spare" becomes
    // "A10".
    QString rest = result;
    result = TakePipeField(rest).trimmed();
}

QScreen* Screen()
{
    return QGuiApplication::primaryScreen();
}

}  // namespace

// --- The core routine ------------------------------------------------------------------------------

TFormTabell& TableWindow()
{
    return TableWindowInstance().Get();
}

// The core of all the pickers. The result starts as the initial value and stays so on the early
// returns and after a cancel, so a caller that must tell a choice from a cancel has to read
// TableChoiceConfirmed. With show false the table is loaded and no window appears, which is how
// CollectTableValues gets its data.
void ShowTableAndPickValue(const QString& title, const QString& valueHeader, const QString& tableName,
                           QString& result, int categoryPlus1, bool inSystemFolder, bool largeRows, bool show,
                           bool allowChoice, bool paymentTermsMode, const QString& initialValue)
{
    result = initialValue;
    TableChosenComment.clear();
    TableChoiceConfirmed = false;
    TableSavedOnConfirm = false;
    TFormTabell& window = TableWindow();
    // The one window is open: a nested call must leave its grid and its state alone.
    if (window.windowOpen_)
        return;
    // Resets the per-call flags of the reused window, among them the confirmation and the edit
    // mode. It has to follow the test above, because a nested call would otherwise wipe the flags
    // of the window still in use.
    window.Prepare(categoryPlus1, paymentTermsMode, allowChoice, inSystemFolder);
    LoadedLookupTable().setValueHeader(IsBlank(valueHeader) ? kDefaultValueHeader : valueHeader);

    const QString name = tableName.trimmed();
    if (IsNoTableName(name))
        return;
    // The path is kept in the global because SaveLookupTable takes no path: what is confirmed
    // later goes to the file named here.
    CurrentTableFile = GetLookupTablePath(name, inSystemFolder);
    LoadLookupTable(CurrentTableFile, !show);
    if (!show)
        return;

    // The window outlives this call, so the row sizes and the font are noted before the large
    // style is applied and put back afterwards. Without this the next ordinary table would open
    // with tall rows.
    QTableWidget* grid = window.StringGrid1_Vis;
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const int minRowHeight = grid->verticalHeader()->minimumSectionSize();
    const QFont font = grid->font();
    window.PrepareShow(title, name, largeRows);
    ShowFormModal(window);
    if (largeRows) {
        grid->verticalHeader()->setMinimumSectionSize(minRowHeight);
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);
        grid->setFont(font);
    }
    // PrepareShow set this flag before the modal loop. If it stayed set, later calls would take
    // the window for open and return at once.
    window.windowOpen_ = false;
    AddComboTextToHistory(window.ComboBox_Ric);

    if (window.confirmed_) {
        // Typed text is still in the grid alone at this point. The sync brings it into the table
        // and also gives rows typed under a filter their table row, which the lookup below relies
        // on.
        window.SyncGridToTable();
        const LookupTableModel& table = LoadedLookupTable();
        // With no current row (-1) or the header row 0 the first data row is taken. A filtered
        // grid can still answer -1 for an empty row below the matches; value and comment then come
        // out empty.
        const int row = window.TableRowOfGridRow(std::max(grid->currentRow(), 1));
        const QString value = row > 0 ? table.value(row) : QString();
        TableChosenComment = row > 0 ? table.comment(row) : QString();
        result = value;
        // The comment is the answer when the user ticked the box, and also when the row has no
        // value, as in tables that hold text in the comment column alone.
        if (IsBlank(value) || window.CheckBox_RipComm->isChecked())
            result = TableChosenComment;
        // A cell holding a single double quote is the way to pick an empty text from a table.
        if (result == QStringLiteral("\""))
            result.clear();
        // A failed save was reported; the caller must not take the file as changed.
        if (window.editMode_)
            TableSavedOnConfirm = SaveLookupTable();
    }
    // Set for both endings, after the result and the saved flag are complete. After a cancel the
    // comment is empty, the saved flag is false and the file has not been written by the OK path.
    TableChoiceConfirmed = window.confirmed_;
}

// The plain form of the call: the table does not come from the system folder and the rows keep
// their normal height.
void ShowTablePicker(const QString& title, const QString& valueHeader, const QString& tableName, QString& result,
                     int categoryPlus1, bool show, bool allowChoice, bool paymentTermsMode,
                     const QString& initialValue)
{
    ShowTableAndPickValue(title, valueHeader, tableName, result, categoryPlus1, false, false, show, allowChoice,
                          paymentTermsMode, initialValue);
}

void PickValueFromTable(const QString& title, const QString& valueHeader, const QString& tableName,
                        QString& result, int categoryPlus1, bool show, bool allowChoice, bool paymentTermsMode,
                        const QString& initialValue)
{
    ShowTablePicker(title, valueHeader, tableName, result, categoryPlus1, show, allowChoice, paymentTermsMode,
                    initialValue);
    // The cut also applies to the initial value handed back after a cancel: with "A|B" passed in,
    // the caller receives "A".
    CutAtFirstBar(result);
}

// Same as PickValueFromTable, except that the table is looked up in the system folder.
void PickValueFromUserTable(const QString& title, const QString& valueHeader, const QString& tableName,
                            QString& result, int categoryPlus1, bool show, bool allowChoice, bool paymentTermsMode,
                            const QString& initialValue)
{
    ShowTableAndPickValue(title, valueHeader, tableName, result, categoryPlus1, true, false, show, allowChoice,
                          paymentTermsMode, initialValue);
    CutAtFirstBar(result);
}

void PickQuickSearchValue(const RecArchivio* archive, const QString& initialValue, QString& result)
{
    QString table = QuickSearchDefaultTable();
    if (archive) {
        const int field = archive->DAT.iNcRicRapd;
        // A field number outside 1 .. Arita leaves the default table in place, as does a null
        // archive.
        if (field >= 1 && field <= archive->Arita)
            table = archive->DatiCampi[field].NFTAB;
    }
    if (table.trimmed().compare(QuickSearchDefaultTable(), Qt::CaseInsensitive) != 0 && !IsNoTableName(table)) {
        // A field's own table starts as a copy of the default one.
        const QString own = GetLookupTablePath(table, false);
        const QString shared = GetLookupTablePath(QuickSearchDefaultTable(), false);
        // The copy is made when the field's own file is missing and the default one exists. An own
        // table that is already there keeps its contents, including changes made by the user.
        if (!FileExists(FindExistingPath(own)) && FileExists(FindExistingPath(shared)))
            CopyTextFileLines(shared, own);
    }
    ShowTableAndPickValue(QStringLiteral("Ricerca Rapida"), QStringLiteral("Visualizzare nella Ricerca Rapida solo ..."),
                          table, result, -1, false, true, true, true, false, initialValue);
}

void PickPaymentTermsCode(const QString& initialValue, bool allowChoice, const RecArchivio* archive,
                          QString& result)
{
    // The field's table goes first; without one the fixed table ScadFat1 is used, so this picker
    // has a table name even for a null archive result of 0.
    const int field = FieldWithTable(archive, 19);
    const QString table = field > 0 ? archive->DatiCampi[field].NFTAB : QStringLiteral("ScadFat1");
    PickValueFromTable(QStringLiteral("Codice Scadenze"), QString(), table, result, -1, true, allowChoice, true,
                       initialValue);
}

// Opens the table without the OK button and drops the answer. The table can still be changed from
// here: Modifica brings OK back, and confirming then saves the file.
void ShowPaymentTermsTable(const QString& initialValue, const RecArchivio* archive)
{
    QString dropped;
    PickPaymentTermsCode(initialValue, false, archive, dropped);
}

void PickFieldTableValue(const RecArchivio* archive, const QString& initialValue, bool allowChoice,
                         QString& result, int roleId)
{
    // Cleared first so that a field without a table answers an empty text instead of what the
    // caller's variable held. When the window does open, a cancel gives back the initial value,
    // cut at the first bar.
    result.clear();
    const int field = FieldWithTable(archive, roleId);
    if (field == 0)
        return;
    const INF_CAMPI& info = archive->DatiCampi[field];
    PickValueFromTable(info.NomeCampo, QString(), info.NFTAB, result, -1, true, allowChoice, false, initialValue);
}

void ShowFieldTable(const RecArchivio* archive, int roleId)
{
    QString dropped;
    PickFieldTableValue(archive, QString(), false, dropped, roleId);
}

bool FieldHasValueTable(const RecArchivio* archive, int roleId)
{
    return FieldWithTable(archive, roleId) > 0;
}

bool PredefinedFieldHasValueTable(const RecArchivio* archive, int roleId)
{
    return FieldHasValueTable(archive, roleId);
}

// Builds the bar list of a table's values without showing it. As a side effect the loaded table
// and CurrentTableFile now belong to this table, so code that still needs the previous one must
// load it again.
void CollectTableValues(const QString& tableName)
{
    QString dropped;
    ShowTablePicker(QString(), QString(), tableName, dropped, 0, false, false, false, QString());
    TableValueList.clear();
    // A refused nested load leaves the open window's table in place: collect nothing from it.
    if (TableWindow().IsOpen() || IsNoTableName(tableName.trimmed()))
        return;
    const LookupTableModel& table = LoadedLookupTable();
    // Blank rows before the last used one are passed on too; the header row 0 is left out.
    const int last = table.lastUsedRow();
    for (int row = 1; row <= last; ++row)
        TableValueList += AppendPipeField(table.value(row));
}

void ListFieldTableValues(const RecArchivio* archive, int roleId, QString& list)
{
    // The list is a shared variable, so it is emptied here as well: a field without a table must
    // not answer with the values of the previous call.
    TableValueList.clear();
    const int field = FieldWithTable(archive, roleId);
    if (field > 0)
        CollectTableValues(archive->DatiCampi[field].NFTAB);
    list = TableValueList;
}

// Offers the entries of a combo box in the table window by first writing them to the work table
// TabCb, which is overwritten at each call. A null combo gives an empty table.
void Scegli_CbInTab(const QComboBox* combo, const QString& initialValue, QString& result)
{
    const QString table = QStringLiteral("TabCb");
    {
        // The inner block ends the file object's life before the picker below opens the same file
        // for reading.
        TextFile file;
        file.OpenRewrite(GetLookupTablePath(table, false));
        if (CheckWriteIOResult(QStringLiteral("Scegli_CbInTab")) && file.isOpen()) {
            for (int i = 0; combo && i < combo->count(); ++i) {
                // A table file holds two lines per row, the value and then its comment. The empty
                // second line keeps the pairs in step: without it the next entry would be read as
                // the comment of this one.
                file.WriteLine(combo->itemText(i));
                file.WriteLine(QString());
            }
            file.Close();
            CheckWriteIOResult(QStringLiteral("Scegli_CbInTab"));
        }
    }
    ShowTablePicker(QStringLiteral("Dati Aggiuntivi Documento Elettronico"), QString(), table, result, -1, true, true,
                    false, initialValue);
}

void PickMailSubject(const QString& initialValue, QString& result)
{
    PickValueFromUserTable(QStringLiteral("Oggetto mail"), QString(), QStringLiteral("OggEmail"), result, -1, true,
                           true, false, initialValue);
}

void PickMailSubjectAddition(const QString& initialValue, QString& result)
{
    PickValueFromUserTable(QStringLiteral("Aggiungere all’Oggetto mail"), QString(), QStringLiteral("OggEmail2"),
                           result, -1, true, true, false, initialValue);
}

void PickAddressBookEntry(const QString& initialValue, QString& result)
{
    PickValueFromUserTable(QStringLiteral("Rubrica"), QStringLiteral("Indirizzo email"), QStringLiteral("RubEmail"),
                           result, -1, true, true, false, initialValue);
}

// --- Window height ---------------------------------------------------------------------------------

bool ComputeTableWindowHeight(int lastUsedRow, int rowHeight, int panelHeight, int screenHeight, int currentHeight,
                              int& height, int& top)
{
    // The two extra rows are the header row 0 and one spare row. With last used row 10, row height
    // 24, panel height 90 and screen height 1080 this asks for 12 * 25 + 90 + 42 = 432, below the
    // 972 that nine tenths of the screen allow.
    int requested = (lastUsedRow + 2) * (rowHeight + 1) + panelHeight + 42;
    requested = std::min(requested, static_cast<int>(std::lround(screenHeight * 0.9)));
    // When the window already has the requested height, height and top are left unset, so the
    // caller may use them only after a true answer.
    if (requested == currentHeight)
        return false;
    height = std::max(std::min(requested, screenHeight - 30), kMinWindowHeight);
    // Centres the window with 30 pixels kept free: in the example (1080 - 432 - 30) / 2 = 309. The
    // lower bound keeps the title bar from leaving the top of the screen.
    top = std::clamp((screenHeight - requested - 30) / 2, 1, 3000);
    return true;
}

// --- The window ------------------------------------------------------------------------------------

TFormTabell::TFormTabell(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTabell"));
    setWindowTitle(QStringLiteral("Tabella"));

    StringGrid1_Vis = new QTableWidget(LookupTableModel::kInitialRowCount, 2, this);
    StringGrid1_Vis->horizontalHeader()->hide();
    StringGrid1_Vis->verticalHeader()->hide();
    StringGrid1_Vis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1_Vis->setSelectionMode(QAbstractItemView::SingleSelection);
    // Enter and Tab reach StringGrid1_VisKeyDown by two routes: through this hook while a cell is
    // being edited, and through the event filter below while the grid itself has the focus.
    HandleCellEditorKeysAfterCommit(StringGrid1_Vis, [this](int key) { StringGrid1_VisKeyDown(key); });
    StringGrid1_Vis->installEventFilter(this);
    // The widths follow the grid's own client width, which the layout sets after the window's resize.
    StringGrid1_Vis->viewport()->installEventFilter(this);

    Edit_Cerca = new QLineEdit(this);
    Edit_Cerca->setPlaceholderText(QStringLiteral("Cerca ..."));
    Button_ContRic = new QPushButton(QStringLiteral(">"), this);
    ComboBox_Ric = new QComboBox(this);
    ComboBox_Ric->setEditable(true);
    // Without this, Enter would add the typed text to the list by itself; the history is kept
    // through AddComboTextToHistory instead.
    ComboBox_Ric->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_Ric->installEventFilter(this);
    // Key presses of an editable combo can arrive at the combo or at its inner line edit, so both
    // are watched.
    if (ComboBox_Ric->lineEdit())
        ComboBox_Ric->lineEdit()->installEventFilter(this);
    JvXPButton_Ric = new QPushButton(QStringLiteral(">>"), this);
    // Stays disabled until a search has found something to continue from.
    JvXPButton_Ric->setEnabled(false);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(Edit_Cerca, 1);
    searchRow->addWidget(Button_ContRic);
    searchRow->addWidget(ComboBox_Ric, 1);
    searchRow->addWidget(JvXPButton_Ric);

    Panel1 = new GradientWidget(this);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), Panel1);
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"), Panel1);
    BitBtn3 = new QPushButton(QStringLiteral("Stampa"), Panel1);
    BitBtn4 = new QPushButton(QStringLiteral("Scadenze"), Panel1);
    BitBtn5_Help = new QPushButton(QStringLiteral("Help"), Panel1);
    BitBtn6 = new QPushButton(QStringLiteral("Importa"), Panel1);
    Button1_Mod = new QPushButton(QStringLiteral("Modifica"), Panel1);
    Button_Ordina = new QPushButton(QStringLiteral("Ordina"), Panel1);
    CheckBox_RipComm = new QCheckBox(Panel1);
    Label1 = new QLabel(QStringLiteral("Riporta commento"), Panel1);
    Button_2col = new QPushButton(QStringLiteral("2 colonne"), Panel1);
    JvXPButton_su = new QPushButton(QStringLiteral("Su"), Panel1);
    JvXPButton_giu = new QPushButton(QStringLiteral("Giù"), Panel1);
    Button_azz = new QPushButton(QStringLiteral("Azzera"), Panel1);
    Button1_colr = new QPushButton(QStringLiteral("Colore"), Panel1);
    Button_Scambio = new QPushButton(QStringLiteral("Scambia"), Panel1);
    Button_copy = new QPushButton(QStringLiteral("Copia"), Panel1);
    Button_Inc2 = new QPushButton(QStringLiteral("Incolla"), Panel1);
    Button_Inc = new QPushButton(QStringLiteral("Incolla appunti"), Panel1);
    Button_CpSu = new QPushButton(QStringLiteral("Salva su ..."), Panel1);
    Button_IncDa = new QPushButton(QStringLiteral("Leggi da ..."), Panel1);
    Label_font = new QLabel(Panel1);
    Label_font->setFont(QFont(QStringLiteral("Arial")));
    Label_font->hide();
    // The editing tools stand in two rows, so that with all of them shown the window still fits
    // a 1280-pixel screen.
    auto* tools = new QHBoxLayout;
    // The list type is written out because buttons, check box and label are different pointer
    // types, from which the loop could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{Button1_Mod, JvXPButton_su, JvXPButton_giu, Button_azz,
                                                      Button_Scambio, Button1_colr, Button_2col, Button_Ordina,
                                                      CheckBox_RipComm, Label1})
        tools->addWidget(w);
    tools->addStretch(1);
    auto* fileTools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Button_copy, Button_Inc2, Button_Inc, Button_CpSu,
                                                      Button_IncDa, BitBtn6})
        fileTools->addWidget(w);
    fileTools->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn4);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn5_Help);
    buttons->addWidget(BitBtn2);
    auto* panel = new QVBoxLayout(Panel1);
    panel->addLayout(tools);
    panel->addLayout(fileTools);
    panel->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(StringGrid1_Vis, 1);
    layout->addWidget(Panel1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn5_Help, &QPushButton::clicked, this, [this] { BitBtn5_HelpClick(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(Button1_Mod, &QPushButton::clicked, this, [this] { Button1_ModClick(); });
    connect(Button1_colr, &QPushButton::clicked, this, [this] { Button1_colrClick(); });
    connect(Button_Ordina, &QPushButton::clicked, this, [this] { Button_OrdinaClick(); });
    connect(Button_azz, &QPushButton::clicked, this, [this] { Button_azzClick(); });
    connect(Button_2col, &QPushButton::clicked, this, [this] { Button_2colClick(); });
    connect(Button_Scambio, &QPushButton::clicked, this, [this] { Button_ScambioClick(); });
    connect(Button_copy, &QPushButton::clicked, this, [this] { Button_copyClick(); });
    connect(Button_Inc2, &QPushButton::clicked, this, [this] { Button_Inc2Click(); });
    connect(Button_Inc, &QPushButton::clicked, this, [this] { Button_IncClick(); });
    connect(Button_CpSu, &QPushButton::clicked, this, [this] { Button_CpSuClick(); });
    connect(Button_IncDa, &QPushButton::clicked, this, [this] { Button_IncDaClick(); });
    connect(JvXPButton_Ric, &QPushButton::clicked, this, [this] { JvXPButton_RicClick(); });
    connect(JvXPButton_su, &QPushButton::clicked, this, [this] { JvXPButton_suClick(); });
    connect(JvXPButton_giu, &QPushButton::clicked, this, [this] { JvXPButton_giuClick(); });
    // The two search boxes work differently: the combo jumps to a matching row and leaves the grid
    // whole, while Edit_Cerca hides the rows that do not match. UpdateTableButtons shows one of
    // them at a time.
    connect(ComboBox_Ric, &QComboBox::editTextChanged, this, [this] { ComboBox_RicChange(); });
    connect(Edit_Cerca, &QLineEdit::textChanged, this, [this] { Edit_CercaChange(); });
    connect(Button_ContRic, &QPushButton::clicked, this, [this] { Edit_CercaChange(); });
    connect(StringGrid1_Vis, &QTableWidget::cellClicked, this, [this] { StringGrid1_VisClick(); });
    connect(StringGrid1_Vis, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid1_VisDblClick(); });
    // A label has no clicked signal, so its mouse release is caught in eventFilter.
    Label1->installEventFilter(this);
}

TFormTabell::~TFormTabell() = default;

// Takes over the options of one call and clears what the previous call left. It runs for loads
// without a window as well, so it touches no widget.
void TFormTabell::Prepare(int categoryPlus1, bool paymentTermsMode, bool allowChoice, bool systemTable)
{
    editMode_ = false;
    confirmed_ = false;
    categoryPlus1_ = categoryPlus1;
    paymentTermsMode_ = paymentTermsMode;
    okVisible_ = allowChoice;
    systemTable_ = systemTable;
}

// Brings the reused window into its opening state. The table has to be loaded before, and the
// steps build on each other: the grid is filled before the window is fitted to its rows, and the
// buttons are set before the focus is given to whichever search box is visible.
void TFormTabell::PrepareShow(const QString& title, const QString& tableName, bool largeRows)
{
    if (largeRows) {
        // The grid style as if the settings asked for tall rows and a larger font.
        const int savedHeight = TableRowHeight;
        // ApplyGridStyle takes its sizes from these globals, so they are changed for this one call
        // and put back at once; other grids go on using the user's settings.
        const int savedIncrease = TableFontIncrease;
        TableRowHeight = kLargeRowHeight;
        TableFontIncrease = kLargeFontIncrease;
        ApplyGridStyle(StringGrid1_Vis);
        TableRowHeight = savedHeight;
        TableFontIncrease = savedIncrease;
    }
    windowOpen_ = true;
    modifyVisible_ = true;
    // An earlier editing session may have narrowed the button with a fixed width, which sets both
    // the minimum and the maximum. Both limits have to be lifted.
    BitBtn5_Help->setText(QStringLiteral("Help"));
    BitBtn5_Help->setMinimumWidth(0);
    BitBtn5_Help->setMaximumWidth(QWIDGETSIZE_MAX);
    // Clearing the box would otherwise fire Edit_CercaChange, whose sync would write the grid's
    // old rows into the table that has just been loaded.
    Edit_Cerca->blockSignals(true);
    Edit_Cerca->clear();
    Edit_Cerca->blockSignals(false);
    CheckBox_RipComm->setChecked(false);
    // Selects the help page of the window.
    vatTable_ = title.trimmed().toUpper() == QStringLiteral("IVA");
    if (!systemTable_)
        setWindowTitle(QStringLiteral("Tabella ") + title);
    shownRows_.clear();
    FillGridFromTable(QString());
    UpdateTableButtons();
    ApplyTableEditMode();
    FitTableWindowToRows(tableName);
    // Starts on the first data row. In the one-column view that means the comment column, as the
    // value column is then a strip three pixels wide.
    MoveToCell(1, LoadedLookupTable().twoColumnView() ? 0 : 1);
    if (!EditingToolsShown())
        Edit_Cerca->setFocus();
    else
        ComboBox_Ric->setFocus();
    // An empty table offered for a choice is there to be filled.
    if (okVisible_ && modifyVisible_ && !IsCategoryTable() && LoadedLookupTable().lastUsedRow() == 0)
        Button1_ModClick();
}

// Derives what is visible from the edit mode, the call options and the table's view. It keeps no
// state of its own, so it has to be called again after any of these changes.
void TFormTabell::UpdateTableButtons()
{
    const bool tools = EditingToolsShown();
    const bool twoColumns = LoadedLookupTable().twoColumnView();
    BitBtn1->setVisible(okVisible_);
    BitBtn4->setVisible(paymentTermsMode_);
    Button1_Mod->setVisible(modifyVisible_);
    BitBtn6->setVisible(editMode_);
    const bool returnComment = okVisible_ && !IsCategoryTable() && (tools || paymentTermsMode_);
    CheckBox_RipComm->setVisible(returnComment);
    Label1->setVisible(returnComment);
    // The box is read at confirmation whether it is visible or not. A tick left behind while
    // hidden would return the comment without the user seeing why.
    if (!returnComment)
        CheckBox_RipComm->setChecked(false);
    ComboBox_Ric->setVisible(tools);
    JvXPButton_Ric->setVisible(tools);
    Edit_Cerca->setVisible(!tools);
    Button_ContRic->setVisible(!tools);
    // Has a purpose while the comment view is on; switching to two columns, here or by editing,
    // hides it.
    Button_2col->setVisible(modifyVisible_ && !twoColumns);
    for (QWidget* w : {static_cast<QWidget*>(JvXPButton_su), static_cast<QWidget*>(JvXPButton_giu),
                       static_cast<QWidget*>(Button_azz), static_cast<QWidget*>(Button_copy),
                       static_cast<QWidget*>(Button_Inc2), static_cast<QWidget*>(Button_Inc)})
        w->setVisible(tools);
    Button1_colr->setVisible(tools && !paymentTermsMode_);
    Button_Scambio->setVisible(tools && twoColumns);
    Button_CpSu->setVisible(editMode_);
    Button_IncDa->setVisible(editMode_);
}

void TFormTabell::ApplyTableEditMode()
{
    StringGrid1_Vis->setEditTriggers(editMode_ ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                     QAbstractItemView::AnyKeyPressed
                                               : QAbstractItemView::NoEditTriggers);
    UpdateTableButtons();
}

// Rebuilds the grid from the table and with it the row map. The filter must come in upper case, as
// the cells are compared in upper case; an empty filter shows the table whole. Text in the grid
// that was not synced before is lost.
void TFormTabell::FillGridFromTable(const QString& filter)
{
    const LookupTableModel& table = LoadedLookupTable();
    QTableWidget* grid = StringGrid1_Vis;
    const int rows = table.rowCount();
    grid->clearContents();
    // The grid grows when the table is longer but is not shortened, so there can be more grid rows
    // than table rows. The map below is sized by the grid for that reason.
    grid->setRowCount(std::max(rows, grid->rowCount()));
    for (int c = 0; c < 2; ++c) {
        SetGridCellText(grid, 0, c, table.cell(0, c));
        // The text is set first because item() answers null for a cell that was never filled.
        // Enabled alone means that the header cells can be neither selected nor edited.
        grid->item(0, c)->setFlags(Qt::ItemIsEnabled);
    }
    filtered_ = !filter.isEmpty();
    // Index is the grid row, content the table row, -1 for none. A filter that matches table rows
    // 4 and 9 gives 0, 4, 9, -1, -1 and so on.
    shownRows_.assign(static_cast<std::size_t>(grid->rowCount()), -1);
    shownRows_[0] = 0;
    int next = 1;
    for (int r = 1; r < rows; ++r) {
        const QString value = table.value(r);
        const QString comment = table.comment(r);
        if (filtered_ && !value.toUpper().contains(filter) && !comment.toUpper().contains(filter))
            continue;
        if (!value.isEmpty())
            SetGridCellText(grid, next, 0, value);
        if (!comment.isEmpty())
            SetGridCellText(grid, next, 1, comment);
        shownRows_[static_cast<std::size_t>(next)] = r;
        ++next;
    }
    // Without a filter the spare rows stand for the table rows of the same number, so text typed
    // in grid row 30 goes to table row 30 even when the table ended at 20.
    if (!filtered_) {
        for (int r = next; r < grid->rowCount(); ++r)
            shownRows_[static_cast<std::size_t>(r)] = r;
    }
}

// Translates a grid row to its table row. A row without an entry, for instance one added after the
// last fill, keeps its own number when the grid is whole; under a filter that number would hit an
// unrelated table row, so the answer is -1.
int TFormTabell::TableRowOfGridRow(int gridRow) const
{
    if (gridRow >= 0 && gridRow < static_cast<int>(shownRows_.size()) && shownRows_[gridRow] >= 0)
        return shownRows_[gridRow];
    return filtered_ ? -1 : gridRow;
}

// Carries the grid's texts back to the table, including cells that were emptied. The file is not
// touched; SaveLookupTable does that later.
void TFormTabell::SyncGridToTable()
{
    // An empty map means that the grid has not been filled for the loaded table yet, so its texts
    // must not go into it.
    if (shownRows_.empty())
        return;
    LookupTableModel& table = LoadedLookupTable();
    QTableWidget* grid = StringGrid1_Vis;
    // Pasting can add rows after the last fill. They get no table row here and are resolved one by
    // one in the loop.
    if (static_cast<int>(shownRows_.size()) < grid->rowCount())
        shownRows_.resize(static_cast<std::size_t>(grid->rowCount()), -1);
    // Fixed before the loop and counted up by hand: with last used row 20, two rows typed under a
    // filter become rows 21 and 22.
    int appendRow = table.lastUsedRow() + 1;
    for (int r = 1; r < grid->rowCount(); ++r) {
        const QString value = GridCellText(grid, r, 0);
        const QString comment = GridCellText(grid, r, 1);
        int row = TableRowOfGridRow(r);
        if (row < 0) {
            // A row typed below the rows a filter shows is a new row of the table.
            if (IsBlank(value) && IsBlank(comment))
                continue;
            row = appendRow++;
            // Remembers the new row, so that the next sync updates it instead of appending the
            // same text a second time, and so that a choice made on it finds its value.
            shownRows_[static_cast<std::size_t>(r)] = row;
        }
        // Has to come before the comparisons below, which read this table row.
        table.ensureRowCount(row + 1);
        if (table.value(row) != value)
            table.setCell(row, kLookupTableValueColumn, value);
        if (table.comment(row) != comment)
            table.setCell(row, kLookupTableCommentColumn, comment);
    }
}

void TFormTabell::ApplyTableFilter(bool reset)
{
    // The refill clears the grid, so typed text has to reach the table first.
    SyncGridToTable();
    // While the editing tools are shown the search box is hidden, and a text left in it must not
    // hide rows that the user is editing.
    const QString text = EditingToolsShown() ? QString() : Edit_Cerca->text().toUpper();
    FillGridFromTable(reset ? QString() : text);
    SetTableColumnWidths();
}

// With both columns in use they are sized by their texts. In the comment view the value column
// shrinks to 3 pixels and the comment takes the rest: a 300-pixel viewport gives 296, which leaves
// the sum just under the width and avoids a horizontal scroll bar.
void TFormTabell::SetTableColumnWidths()
{
    QTableWidget* grid = StringGrid1_Vis;
    if (LoadedLookupTable().twoColumnView() || editMode_) {
        AutoSizeGridColumns(grid, 0, 1, 0, -1, 1, 48, true);
    } else {
        SetGridColumnWidth(grid, 0, 3);
        SetGridColumnWidth(grid, 1, std::max(grid->viewport()->width() - 4, 1));
    }
}

void TFormTabell::FitTableWindowToRows(const QString& tableName)
{
    // The fit is made when the table differs from the one fitted last. Opening the same table
    // again keeps the size the user gave the window.
    if (tableName == lastFittedTable_)
        return;
    lastFittedTable_ = tableName;
    ApplyGridStyle(StringGrid1_Vis);
    const QScreen* screen = Screen();
    // The fixed 768 here and 1024 below serve when the platform reports no screen.
    const int screenHeight = screen ? screen->geometry().height() : 768;
    int fitted = 0;
    int top = 0;
    if (ComputeTableWindowHeight(LastUsedStringGridRow(StringGrid1_Vis, 0, -1),
                                 StringGrid1_Vis->verticalHeader()->defaultSectionSize(), Panel1->sizeHint().height(),
                                 screenHeight, height(), fitted, top)) {
        resize(width(), fitted);
        move(x(), top);
    }
    // Wide enough that the columns shown can be read whole, within the screen.
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // At most nine tenths of the free screen width, 1728 of 1920 for example. The window is only
    // ever widened here, so a wider size set by the user stays.
    const int readable = std::min(ReadableWindowWidth(), screenWidth * 9 / 10);
    if (readable > width()) {
        resize(readable, height());
        // Widened where the user left it: its right edge is brought back within the screen.
        FitWindowToScreen(this);
    }
    // Runs last, because in the comment view the column width follows from the window width just
    // set.
    SetTableColumnWidths();
}

int TFormTabell::ReadableWindowWidth() const
{
    const QTableWidget* grid = StringGrid1_Vis;
    const QFontMetrics metrics(grid->font());
    // The texts as the column fitting measures them (their first 48 characters), over the rows a
    // window can show; in the comment view the comments whole, their column taking the grid's width.
    constexpr int kMeasuredRows = 500;
    const bool bothColumns = LoadedLookupTable().twoColumnView() || editMode_;
    // QString::left returns the whole text for a negative length, which is how -1 measures
    // comments uncut.
    const int measured = bothColumns ? 48 : -1;
    int widest[2] = {0, 0};
    for (int r = 0; r < std::min(grid->rowCount(), kMeasuredRows); ++r)
        for (int c = 0; c < 2; ++c)
            widest[c] = std::max(widest[c], metrics.horizontalAdvance(GridCellText(grid, r, c).left(measured)));
    constexpr int kCellPadding = 12;
    // With texts 80 and 200 pixels wide this gives 80 + 12 + 200 + 12 = 304 for two columns and 3
    // + 200 + 12 = 215 for the comment view. The frame, margins and scroll bar are added below.
    const int columns = (bothColumns ? widest[0] + kCellPadding : 3) + widest[1] + kCellPadding;
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    return columns + margins.left() + margins.right() + 2 * grid->frameWidth()
           + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid) + 4;
}

// Accepts positions outside the grid and brings them to the nearest cell, so callers can pass the
// row after the last one.
void TFormTabell::MoveToCell(int row, int column)
{
    QTableWidget* grid = StringGrid1_Vis;
    row = std::clamp(row, 0, std::max(grid->rowCount() - 1, 0));
    column = std::clamp(column, 0, std::max(grid->columnCount() - 1, 0));
    grid->setCurrentCell(row, column);
    UpdateRowMoveButtons();
}

void TFormTabell::UpdateRowMoveButtons()
{
    const int row = StringGrid1_Vis->currentRow();
    // Row 1 cannot move up, because row 0 above it is the header. No current row (-1) disables the
    // button too.
    JvXPButton_su->setEnabled(row > 1);
    JvXPButton_giu->setEnabled(row < StringGrid1_Vis->rowCount() - 1);
}

QString TFormTabell::HelpPage() const
{
    return vatTable_ ? QStringLiteral("anagrafica\\campo_iva.html") : QStringLiteral("anagrafica\\visualizza_tabella.html");
}

// Leaves just the mark and closes the window; reading the row and saving the table happen in
// ShowTableAndPickValue once the modal loop has ended. Enter in the search combo and a double
// click outside edit mode also arrive here.
void TFormTabell::BitBtn1Click()
{
    confirmed_ = true;
    accept();
}

void TFormTabell::BitBtn2Click()
{
    // Closing the window by its frame does not pass through here, but ends the same way, as
    // Prepare has already cleared the flag.
    confirmed_ = false;
    reject();
}

// Prints what the grid shows and not the table behind it: under a filter that is the header and
// the matching rows.
void TFormTabell::BitBtn3Click()
{
    PreviewGridForPrint(StringGrid1_Vis, 36, 0, QString(), GetPrintDatePrefix() + windowTitle(), TablePrintMask,
                        GridLeftAlignedColumns(), 0, LastUsedStringGridRow(StringGrid1_Vis, 0, StringGrid1_Vis->columnCount() - 1),
                        0, StringGrid1_Vis->columnCount() - 1);
}

void TFormTabell::BitBtn4Click()
{
    BuildPaymentTermsCodeInRow();
}

// In edit mode the code goes back into the value column whichever column is current. Otherwise the
// builder just opens on the text of the current column, and its answer is dropped.
void TFormTabell::BuildPaymentTermsCodeInRow()
{
    QTableWidget* grid = StringGrid1_Vis;
    const int row = grid->currentRow();
    if (!paymentTermsMode_ || row < 1)
        return;
    if (editMode_) {
        QString code;
        ShowPaymentTermsCodeBuilder(GridCellText(grid, row, 0), true, code);
        SetGridCellText(grid, row, 0, code);
    } else {
        QString dropped;
        ShowPaymentTermsCodeBuilder(GridCellText(grid, row, std::max(grid->currentColumn(), 0)), false, dropped);
    }
}

void TFormTabell::BitBtn5_HelpClick()
{
    OpenHelpPage(HelpPage());
}

// Brings the contents of another file into the table being edited. They replace what the window
// shows and are saved under the opened table's name once the user confirms.
void TFormTabell::BitBtn6Click()
{
    QString chosen;
    if (PickTableFile(QStringLiteral("File tabella da copiare"), CurrentTableFile, QStringLiteral("tab"), chosen))
        LoadOtherTable(chosen);
}

// Turns the viewer into an editor. A category table is handed to the category editor and then read
// again; an ordinary one is edited in the grid, and Modifica disappears because it has done its
// work.
void TFormTabell::Button1_ModClick()
{
    editMode_ = true;
    LoadedLookupTable().setTwoColumnView(true);
    ApplyTableEditMode();
    if (IsCategoryTable()) {
        // The stored number is one above the category: 3 opens the editor for category 2.
        MasterDataServices().ShowCategoryEditor(categoryPlus1_ - 1);
        // The editor may have rewritten the kind's table.
        LoadOtherTable(CurrentTableFile);
    } else {
        modifyVisible_ = false;
        BitBtn5_Help->setText(kNarrowHelpCaption);
        BitBtn5_Help->setToolTip(QStringLiteral("Help"));
        BitBtn5_Help->setFixedWidth(kHelpButtonNarrowWidth);
    }
    // A window opened for viewing has no OK button. Editing needs one, since the changes are saved
    // only after a confirmation.
    okVisible_ = true;
    UpdateTableButtons();
    // Shows all rows again, as the filter box gives way to the search combo. Text already in the
    // grid is synced on the way.
    ApplyTableFilter(true);
    UpdateRowMoveButtons();
}

void TFormTabell::InsertColourCode()
{
    QTableWidget* grid = StringGrid1_Vis;
    const int row = grid->currentRow();
    const int column = std::max(grid->currentColumn(), 0);
    if (row < 1)
        return;
    const QString cell = GridCellText(grid, row, column);
    // A cell without digits opens the picker at colour 0.
    const int start = std::max(ParseIntegerOrZero(KeepDigits(cell)), 0);
    const int colour = PickColorFromDialog(start);
    // The picker answers the start colour when nothing was chosen.
    if (colour != start)
        SetGridCellText(grid, row, column, SetHashNumberSuffix(cell, colour));
}

void TFormTabell::Button1_colrClick()
{
    InsertColourCode();
}

// Sorting starts at row 1 to leave the header in place and ends at the last used row, so that the
// empty rows below stay out of it. The new order reaches the table at the next sync.
void TFormTabell::Button_OrdinaClick()
{
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.OrderIndex = 1;
    request.FirstRow = 1;
    request.LastRow = LastUsedStringGridRow(StringGrid1_Vis, 0, -1);
    request.PreselectedColumn = 0;
    MasterDataServices().SortStringGridDialog(StringGrid1_Vis, request);
}

void TFormTabell::Button_azzClick()
{
    if (!AskYesNo(QStringLiteral("Confermi la cancellazione di tutti i dati contenuti nella Tabella")))
        return;
    // Empties the grid alone. The table follows at the next sync and the file after OK, so Annulla
    // still keeps the data on disk.
    ClearStringGridFrom(StringGrid1_Vis, 1, 0);
}

// Changes the view and not the edit mode: both columns can be read, and the cells stay locked.
void TFormTabell::Button_2colClick()
{
    LoadedLookupTable().setTwoColumnView(true);
    UpdateTableButtons();
    SetTableColumnWidths();
}

// Exchanges the two columns in every data row; the header captions in row 0 keep their places.
void TFormTabell::Button_ScambioClick()
{
    QTableWidget* grid = StringGrid1_Vis;
    for (int r = 1; r < grid->rowCount(); ++r) {
        const QString value = GridCellText(grid, r, 0);
        SetGridCellText(grid, r, 0, GridCellText(grid, r, 1));
        SetGridCellText(grid, r, 1, value);
    }
}

// SaveLookupTable writes to CurrentTableFile, so the global points to the other path during the
// save. Putting it back matters: OK would otherwise save the user's further edits to the copy.
void TFormTabell::SaveToOtherTable(const QString& path)
{
    SyncGridToTable();
    const QString opened = CurrentTableFile;
    CurrentTableFile = path;
    SaveLookupTable();
    CurrentTableFile = opened;
}

void TFormTabell::LoadOtherTable(const QString& path)
{
    // Kept across the load so that the contents just read still belong to the opened table, and a
    // later OK writes them to its file and not to the one they came from.
    const QString opened = CurrentTableFile;
    LoadLookupTable(path, false);
    CurrentTableFile = opened;
    // Editing needs the value column at a usable width, whatever view the table just read would
    // start with.
    if (editMode_)
        LoadedLookupTable().setTwoColumnView(true);
    // The grid shows the table just read; nothing of the old grid is carried back.
    shownRows_.clear();
    FillGridFromTable(QString());
    UpdateTableButtons();
    SetTableColumnWidths();
}

// The work table AppTabTmp serves as a clipboard for whole tables, so the rows can be put into
// another table opened later.
void TFormTabell::Button_copyClick()
{
    SaveToOtherTable(GetLookupTablePath(QStringLiteral("AppTabTmp"), false));
}

// Replaces the complete contents of the window and does not insert at the current row.
void TFormTabell::Button_Inc2Click()
{
    LoadOtherTable(GetLookupTablePath(QStringLiteral("AppTabTmp"), false));
}

// Pastes the system clipboard straight into the grid. Rows added by this have no entry in the row
// map yet; SyncGridToTable provides for them.
void TFormTabell::Button_IncClick()
{
    PasteClipboardIntoStringGrid(StringGrid1_Vis, false, 0, -1);
}

void TFormTabell::Button_CpSuClick()
{
    QFileDialog dialog(this, QStringLiteral("Salvare su:"), ResolveFolderOrDataFolder(ExchangeFolder), kTableFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ShowFormModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Whatever was typed ends in .tab: "clients.txt" is saved as "clients.tab".
    SaveToOtherTable(ReplaceExtension(dialog.selectedFiles().first(), QStringLiteral("tab")));
}

void TFormTabell::Button_IncDaClick()
{
    QFileDialog dialog(this, QStringLiteral("Leggi"), ResolveFolderOrDataFolder(ExchangeFolder), kTableFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ShowFormModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadOtherTable(ReplaceExtension(dialog.selectedFiles().first(), QStringLiteral("tab")));
}

// Continues below the current row, in the column of the last search or in column 0 if there is
// none. Without a further match the button turns itself off.
void TFormTabell::JvXPButton_RicClick()
{
    QTableWidget* grid = StringGrid1_Vis;
    int hit = 0;
    const int column = LastGridSearchCol >= 0 ? LastGridSearchCol : 0;
    const bool found = SearchTextInStringGrid(1, 0, grid->currentRow() + 1, ComboBox_Ric, grid, hit, column);
    AddComboTextToHistory(ComboBox_Ric);
    JvXPButton_Ric->setEnabled(found);
}

void TFormTabell::JvXPButton_suClick()
{
    MoveGridRowUpDown(StringGrid1_Vis, false);
    UpdateRowMoveButtons();
}

void TFormTabell::JvXPButton_giuClick()
{
    MoveGridRowUpDown(StringGrid1_Vis, true);
    UpdateRowMoveButtons();
}

// Each change of the text starts again at row 1, so the jump follows the word as it is typed; the
// >> button then moves on to later matches.
void TFormTabell::ComboBox_RicChange()
{
    int hit = 0;
    const bool found = SearchTextInStringGrid(1, 0, 1, ComboBox_Ric, StringGrid1_Vis, hit, 0);
    JvXPButton_Ric->setEnabled(found);
}

void TFormTabell::ComboBox_RicKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        BitBtn1Click();
}

void TFormTabell::Edit_CercaChange()
{
    ApplyTableFilter(false);
}

void TFormTabell::Label1Click()
{
    CheckBox_RipComm->setChecked(!CheckBox_RipComm->isChecked());
}

void TFormTabell::StringGrid1_VisClick()
{
    // After a search has run out, a click on a row makes that row the new starting point, provided
    // there is a text to look for.
    JvXPButton_Ric->setEnabled(!ComboBox_Ric->currentText().isEmpty());
    UpdateRowMoveButtons();
}

// In edit mode a double click opens the cell editor, so it must not close the window as well.
void TFormTabell::StringGrid1_VisDblClick()
{
    if (!editMode_)
        BitBtn1Click();
}

// Moves on like a form: from value to comment and then to the next row. In the last row it stays
// there. In the comment view Enter goes down the comment column, while Tab starts at the value.
void TFormTabell::StringGrid1_VisKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return;
    QTableWidget* grid = StringGrid1_Vis;
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (row < 1 || column < 0)
        return;
    const QString cell = GridCellText(grid, row, column);
    // A lone "+" repeats the cell above: under "A10" it turns into "A10". Row 1 is excepted,
    // because the cell above it is a header caption, and keeps the "+" as text.
    if (row == 1 || cell != QStringLiteral("+"))
        SetGridCellText(grid, row, column, RemoveControlCharsTrim(cell));
    else
        SetGridCellText(grid, row, column, GridCellText(grid, row - 1, column));
    if (column < grid->columnCount() - 1)
        MoveToCell(row, column + 1);
    else
        MoveToCell(std::min(row + 1, grid->rowCount() - 1),
                   key == Qt::Key_Tab || LoadedLookupTable().twoColumnView() ? 0 : 1);
}

void TFormTabell::TranslateTableWindow()
{
    setWindowTitle(TranslateText(windowTitle()));
}

void TFormTabell::FormShow()
{
    ApplyWindowColours(this, Panel1);
    // PrepareShow may already have switched an empty table to editing before the window appears.
    // The short caption shows that, and the button must then stay narrow.
    if (BitBtn5_Help->text() != kNarrowHelpCaption) {
        BitBtn5_Help->setText(QStringLiteral("Help"));
        BitBtn5_Help->setFixedWidth(BitBtn2->sizeHint().width());
    }
    TranslateTableWindow();
}

void TFormTabell::FormResize()
{
    SetTableColumnWidths();
}

// Handles what the widgets offer no signal for. Keys that are dealt with end here; the mouse
// release and the resize are also passed on.
bool TFormTabell::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // While a cell is edited the keys go to its editor, not to the grid.
        if (watched == StringGrid1_Vis &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)) {
            StringGrid1_VisKeyDown(key);
            // Swallowing the key keeps the dialog from treating Enter as a press of its default
            // button and Tab as a move to the next widget.
            return true;
        }
        if ((watched == ComboBox_Ric || watched == ComboBox_Ric->lineEdit()) &&
            (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            ComboBox_RicKeyDown(key);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == Label1) {
        Label1Click();
    } else if (event->type() == QEvent::Resize && watched == StringGrid1_Vis->viewport()) {
        // Catches width changes that come without a resize of the window, such as the vertical
        // scroll bar appearing.
        SetTableColumnWidths();
    }
    return QDialog::eventFilter(watched, event);
}

void TFormTabell::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormTabell::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// --- The table-file chooser ------------------------------------------------------------------------

bool PickTableFile(const QString& title, const QString& initialPath, const QString& extension, QString& result)
{
    // After a cancel the caller gets the initial path back together with false.
    result = initialPath;
    TFormLeggiTab form(title, initialPath, extension);
    ShowFormModal(form);
    if (!form.Confirmed() || IsBlank(form.ChosenName()))
        return false;
    // The file is taken from the archive root folder, even if the initial path lay elsewhere:
    // "IVA" with extension "tab" gives IVA.TAB in that folder.
    result = BuildFilePath(ArchiveRootFolder, form.ChosenName() + QLatin1Char('.') + extension.toUpper());
    return true;
}

TFormLeggiTab::TFormLeggiTab(const QString& title, const QString& initialPath, const QString& extension,
                             QWidget* parent)
    : QDialog(parent), extension_(extension.toUpper())
{
    setObjectName(QStringLiteral("FormLeggiTab"));
    setWindowTitle(IsBlank(title) ? QStringLiteral(" Elenco Tabelle") : title);

    ListBox1 = new QListWidget(this);
    ListBox1->setSortingEnabled(true);
    CheckBox1 = new QCheckBox(QStringLiteral("Visualizza Anteprima"), this);
    CheckBox1->setChecked(true);
    GroupBox1 = new QGroupBox(this);
    StringGrid1 = new QTableWidget(1, 2, GroupBox1);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* preview = new QVBoxLayout(GroupBox1);
    preview->addWidget(StringGrid1);
    Panel1 = new GradientWidget(this);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), Panel1);
    JvXPButton1 = new QPushButton(QStringLiteral("Annulla"), Panel1);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(JvXPButton1);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(ListBox1, 1);
    left->addWidget(CheckBox1);
    top->addLayout(left, 1);
    top->addWidget(GroupBox1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(Panel1);

    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });

    // Name filters of QDir ignore case by default, so the upper-case pattern also finds files
    // ending in lower case.
    QDir folder(ResolveFolderOrDataFolder(ArchiveRootFolder));
    const QStringList entries =
        folder.entryList({QStringLiteral("*.") + extension_}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Cutting at the last dot keeps dots inside the name: "rates.2.TAB" is listed as "rates.2".
    for (const QString& entry : entries)
        ListBox1->addItem(entry.left(entry.lastIndexOf(QLatin1Char('.'))));
    // The initial name counts as chosen although nothing is selected in the list, so OK without a
    // click returns it.
    chosenName_ = ExtractBaseName(initialPath);
    if (CheckBox1->isChecked())
        ShowPreview();
}

TFormLeggiTab::~TFormLeggiTab() = default;

// Reads the chosen file directly into the preview grid. A blank name or a file that does not open
// leaves the header row alone.
void TFormLeggiTab::ShowPreview()
{
    GroupBox1->setTitle(QStringLiteral(" Anteprima: ") + chosenName_ + QLatin1Char(' '));
    StringGrid1->clearContents();
    StringGrid1->setRowCount(1);
    SetGridCellText(StringGrid1, 0, 0, QStringLiteral("Valore"));
    SetGridCellText(StringGrid1, 0, 1, QStringLiteral("Commento"));
    if (IsBlank(chosenName_))
        return;
    // The file as written: the loaded table of the window stays as it is.
    TextFile file;
    file.OpenRead(BuildFilePath(ArchiveRootFolder, chosenName_ + QLatin1Char('.') + extension_));
    // Takes the result of the opening so that it does not linger for a later check; whether to
    // read is decided by isOpen.
    TakeIOResult();
    if (file.isOpen()) {
        // Two lines make one row, value before comment, and row 0 is taken by the captions. The
        // grid grows by one row for each pair.
        for (int row = 1; !file.AtEnd(); ++row) {
            StringGrid1->setRowCount(row + 1);
            SetGridCellText(StringGrid1, row, 0, file.ReadLine());
            SetGridCellText(StringGrid1, row, 1, file.ReadLine());
        }
        file.Close();
        TakeIOResult();
    }
    AutoSizeGridColumnsDefault(StringGrid1, 0, 1, 0, -1, 1, true);
}

void TFormLeggiTab::ListBox1Click()
{
    // A missing current item leaves the earlier name in force.
    if (QListWidgetItem* item = ListBox1->currentItem())
        chosenName_ = item->text();
    if (CheckBox1->isChecked())
        ShowPreview();
}

void TFormLeggiTab::ListBox1DblClick()
{
    // Sets the name itself, so the confirmation does not depend on the click handler having run
    // before.
    if (QListWidgetItem* item = ListBox1->currentItem())
        chosenName_ = item->text();
    BitBtn1Click();
}

void TFormLeggiTab::CheckBox1Click()
{
    if (CheckBox1->isChecked())
        ShowPreview();
}

void TFormLeggiTab::BitBtn1Click()
{
    // A blank name is not refused here; PickTableFile treats it like a cancel.
    confirmed_ = true;
    accept();
}

void TFormLeggiTab::JvXPButton1Click()
{
    confirmed_ = false;
    reject();
}

void TFormLeggiTab::FormShow()
{
    ApplyWindowColours(this, Panel1);
    setWindowTitle(TranslateText(windowTitle()));
}

void TFormLeggiTab::FormResize()
{
    AutoSizeGridColumnsDefault(StringGrid1, 0, 1, 0, -1, 1, true);
}

void TFormLeggiTab::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormLeggiTab::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

}  // namespace zel
