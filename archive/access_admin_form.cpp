/*
 * A dialog that edits the user accounts, each user's state per module, and the options of the
 * login. FillUserGrid copies the accounts into the user grid, and edits stay in the controls until
 * OK. A user's states travel as one string with a letter per module: entering the second page
 * spreads it over the module grid, leaving the page packs it back into the user's row. OK closes
 * the open page the same way and then StoreUserGrid writes the globals and the files. FillUserGrid
 * has to run before OK, because StoreUserGrid writes back whatever the grid holds.
 */
#include "archive/access_admin_form.h"

#include "core/log_viewer.h"

#include "core/grid_helpers.h"
#include "archive/personalisation.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/text_file_window.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace zel {

namespace {

// One row more than there are users, for the titles, so a grid row number is also the index in
// UserAccounts.
constexpr int kUserGridRows = kUserCount + 1;
constexpr int kUserGridColumns = 7;
constexpr int kModuleGridRows = kAccessModuleCount + 1;
// Tab positions, which must follow the order of the addTab calls in the constructor.
constexpr int kAccessesPage = 1;
constexpr int kOptionsPage = 2;
// Share of the grid's width per user-grid column, in percent; the grid scrolls sideways.
constexpr std::array<int, kUserGridColumns> kUserColumnPercent{5, 35, 25, 25, 10, 30, 24};
// The order is shared by three places: these radio items, the letters below and the numbers
// returned by AccessLevelRadioIndex. A change to one has to be made in all of them.
const std::array<QString, 4> kStateItems{QStringLiteral("Libero"), QStringLiteral("Protetto"),
                                         QStringLiteral("Bloccato"), QStringLiteral("No modifica")};
constexpr std::array<char, 4> kStateLetters{'L', 'P', 'B', 'N'};

QTableWidget* MakeGrid(QWidget* parent, int rows, int columns)
{
    auto* grid = new QTableWidget(rows, columns, parent);
    // Row 0 is the title row, as the data rows start at 1.
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    return grid;
}

// The titles are enabled but neither selectable nor editable, so they cannot be typed over. The
// grid takes ownership of the items.
void SetTitleRow(QTableWidget* grid, const QStringList& titles)
{
    for (int column = 0; column < titles.size(); ++column) {
        auto* item = new QTableWidgetItem(titles[column]);
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(0, column, item);
    }
}

QString TwoDigitNumber(int n)
{
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

}  // namespace

// The rules for one cell, kept free of the grid. A lone "+" from the second user on repeats the
// cell above, and the copied text then passes through the column's own rule like a typed one.
QString CleanUserGridCellText(const QString& text, int row, int column, const QString& cellAbove)
{
    QString value = (row >= 2 && text == QLatin1String("+")) ? cellAbove : RemoveControlCharsTrim(text);
    if (column == kUserGridActiveColumn) {
        // The first letter decides: "si" becomes "S", "no" becomes "N", and a different start
        // empties the cell.
        const QString first = TrimUpperCase(value).left(1);
        value = (first == QLatin1String("S") || first == QLatin1String("N")) ? first : QString();
    } else if (column == kUserGridNameColumn || column == kUserGridPasswordColumn ||
               column == kUserGridPartialColumn || column == kUserGridRightsColumn) {
        value = TrimUpperCase(value);
    }
    return value;
}

// Accepts whatever GetAccessLevelName understands and gives the position in the radio group. A
// name not matched by the three tests selects "Bloccato", the most restrictive state.
int AccessLevelRadioIndex(const QString& stateText)
{
    const QString name = GetAccessLevelName(stateText);
    if (name == QLatin1String("Libero"))
        return 0;
    if (name == QLatin1String("Protetto"))
        return 1;
    if (name == QLatin1String("No modifica"))
        return 3;
    return 2;
}

TFormDatiPassword::TFormDatiPassword(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormDatiPassword"));
    setWindowTitle(QStringLiteral("Controlli accessi al programma"));
    resize(760, 520);

    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("Utente"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Accessi"));
    PageControl1->addTab(TabSheet3, QStringLiteral(" Vari "));

    // Utente
    StringGridUtente = MakeGrid(TabSheet1, kUserGridRows, kUserGridColumns);
    StringGridUtente->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetTitleRow(StringGridUtente, {QStringLiteral("N."), QStringLiteral("Note"), QStringLiteral("Nome Utente"),
                                   QStringLiteral("Password"), QStringLiteral("Attivo S/"),
                                   QStringLiteral("Accessi parziali"), QStringLiteral("Tipo Accesso")});
    (new QVBoxLayout(TabSheet1))->addWidget(StringGridUtente);
    // A cell is cleaned on three routes: by this filter for keys reaching the grid itself, by the
    // handler below for keys in the cell editor, and by the delegate's closing signal. Repeating
    // it does no harm, since a cleaned text comes out unchanged.
    StringGridUtente->installEventFilter(this);
    HandleCellEditorKeysAfterCommit(StringGridUtente, [this](int key) {
        const int row = StringGridUtente->currentRow();
        const int column = StringGridUtente->currentColumn();
        CleanUserGridCell(row, column);
        // Tab in the last column stays on that cell instead of moving to the next row.
        if (key == Qt::Key_Tab && column + 1 < StringGridUtente->columnCount())
            StringGridUtente->setCurrentCell(row, column + 1);
    });
    connect(StringGridUtente->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Enter commits with SubmitModelCache, Tab moves on with EditNextItem: both clean the cell
                // that was edited, which is still the current one when the editor closes.
                if (hint == QAbstractItemDelegate::SubmitModelCache || hint == QAbstractItemDelegate::EditNextItem)
                    CleanUserGridCell(StringGridUtente->currentRow(), StringGridUtente->currentColumn());
            });

    // Accessi
    StringGridStato = MakeGrid(TabSheet2, kModuleGridRows, 2);
    SetTitleRow(StringGridStato, {QStringLiteral("Accesso al modulo"), QStringLiteral("Stato")});
    for (int module = 1; module <= kAccessModuleCount; ++module) {
        auto* item = new QTableWidgetItem(GetModuleName(module));
        // Without the editable flag the module names cannot be changed. The state column has no
        // such limit, which is why typed or emptied states are dealt with when they are read.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        StringGridStato->setItem(module, 0, item);
    }
    connect(StringGridStato, &QTableWidget::cellClicked, this, [this](int row, int) { StringGridStatoClick(row); });
    Label1 = new QLabel(QStringLiteral("Nome Utente: "), TabSheet2);
    Label2 = new QLabel(TabSheet2);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Stato "), TabSheet2);
    RadioGroup1->setItems(QStringList(kStateItems.begin(), kStateItems.end()));
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, &TFormDatiPassword::RadioGroup1Click);
    JvXPButton1 = new QPushButton(QStringLiteral("Tutti Liberi"), TabSheet2);
    BitBtn3 = new QPushButton(QStringLiteral("Tutti Bloccati"), TabSheet2);
    Label5 = new QLabel(QStringLiteral("Accessi parziali:"), TabSheet2);
    Edit4 = new QLineEdit(TabSheet2);
    ListBox1 = new QListWidget(TabSheet2);
    ListBox1->addItems({QStringLiteral("> Nella Prima Nota <"),
                        QStringLiteral("si può limitare l'utente ad alcuni conti scrivendo P seguito dal"),
                        QStringLiteral("numero del conto a due cifre."),
                        QStringLiteral("Es.: P01-P03 consente i soli conti 01 e 03."),
                        QStringLiteral("La parola BLOC consente solo l'inserimento di nuovi movimenti,"),
                        QStringLiteral("non la modifica di quelli precedenti."),
                        QString(),
                        QStringLiteral("> Nei Documenti <"),
                        QStringLiteral("la parola DOC consente di vedere e modificare solo i documenti"),
                        QStringLiteral("inseriti dall'utente stesso.")});
    connect(JvXPButton1, &QPushButton::clicked, this, &TFormDatiPassword::JvXPButton1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormDatiPassword::BitBtn3Click);
    auto* accessesLayout = new QGridLayout(TabSheet2);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Label1);
    nameRow->addWidget(Label2, 1);
    accessesLayout->addLayout(nameRow, 0, 0, 1, 2);
    accessesLayout->addWidget(StringGridStato, 1, 0, 5, 1);
    accessesLayout->addWidget(RadioGroup1, 1, 1);
    accessesLayout->addWidget(JvXPButton1, 2, 1);
    accessesLayout->addWidget(BitBtn3, 3, 1);
    accessesLayout->addWidget(Label5, 4, 1);
    accessesLayout->addWidget(Edit4, 5, 1);
    accessesLayout->addWidget(ListBox1, 6, 0, 1, 2);

    // Vari
    RadioGroup2 = new RadioGroupBox(QStringLiteral(" Accesso iniziale al programma "), TabSheet3);
    RadioGroup2->setItems({QStringLiteral("Libero"), QStringLiteral("Controllato con nome utente e password")});
    CheckBox1 = new QCheckBox(
        QStringLiteral("Consentire l’inserimento dei documenti nei clienti con blocco sulle modifiche"), TabSheet3);
    CheckBox1->setToolTip(QStringLiteral(
        "Indica se consentire l’inserimento dei documenti in quei clienti che hanno il blocco sulle modifiche "
        "degli stessi"));
    CheckBox4 = new QCheckBox(
        QStringLiteral("Nella versione Multi-Azienda non chiedere la password quando si cambia Azienda"), TabSheet3);
    CheckBox4->setToolTip(QStringLiteral(
        "Indica se quando si cambia Azienda di lavoro si deve evitare di richiedere la password per la nuova "
        "Azienda selezionata"));
    CheckBox2 = new QCheckBox(QStringLiteral("Modifica password amministratore"), TabSheet3);
    Label3 = new QLabel(QStringLiteral("Inserire vecchia password"), TabSheet3);
    Edit1 = new QLineEdit(TabSheet3);
    Label4 = new QLabel(QStringLiteral("Inserire nuova password 2 volte"), TabSheet3);
    Edit2 = new QLineEdit(TabSheet3);
    Edit3 = new QLineEdit(TabSheet3);
    for (QLineEdit* edit : {Edit1, Edit2, Edit3})
        edit->setEchoMode(QLineEdit::Password);
    Button1_Vis = new QPushButton(QStringLiteral("Visualizza Accessi"), TabSheet3);
    Button1_Vis->setToolTip(QStringLiteral("Consente di visualizzare la lista (Log) degli accessi"));
    Button2_Mod = new QPushButton(QStringLiteral("Modifica Accessi"), TabSheet3);
    Button2_Mod->setToolTip(QStringLiteral("Consente di modificare la lista (Log) degli accessi"));
    CheckBox3 = new QCheckBox(QStringLiteral("Cancella Archivio Accessi"), TabSheet3);
    Button2 = new QPushButton(QStringLiteral("Cancella "), TabSheet3);
    // Stays hidden until the box beside it is ticked, so deleting the log takes a tick, a click
    // and a confirmation.
    Button2->setVisible(false);
    connect(CheckBox2, &QCheckBox::clicked, this, &TFormDatiPassword::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &TFormDatiPassword::CheckBox3Click);
    connect(Button2, &QPushButton::clicked, this, &TFormDatiPassword::Button2Click);
    connect(Button1_Vis, &QPushButton::clicked, this, &TFormDatiPassword::Button1_VisClick);
    connect(Button2_Mod, &QPushButton::clicked, this, &TFormDatiPassword::Button2_ModClick);
    auto* optionsLayout = new QGridLayout(TabSheet3);
    optionsLayout->addWidget(RadioGroup2, 0, 0, 1, 3);
    optionsLayout->addWidget(CheckBox1, 1, 0, 1, 3);
    optionsLayout->addWidget(CheckBox4, 2, 0, 1, 3);
    optionsLayout->addWidget(CheckBox2, 3, 0, 1, 3);
    optionsLayout->addWidget(Label3, 4, 0);
    optionsLayout->addWidget(Edit1, 4, 1);
    optionsLayout->addWidget(Label4, 5, 0);
    optionsLayout->addWidget(Edit2, 5, 1);
    optionsLayout->addWidget(Edit3, 5, 2);
    optionsLayout->addWidget(Button1_Vis, 6, 0);
    optionsLayout->addWidget(Button2_Mod, 6, 1);
    optionsLayout->addWidget(CheckBox3, 7, 0);
    optionsLayout->addWidget(Button2, 7, 1);
    optionsLayout->setRowStretch(8, 1);

    // Bottom panel
    auto* panel = new QWidget(this);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), panel);
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"), panel);
    BitBtn4 = new QPushButton(QStringLiteral("Help"), panel);
    // Buttons in a QDialog are auto-default, so Enter typed in a field could press one of these
    // and close the window in the middle of an edit.
    for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn4})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(panel);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn4);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormDatiPassword::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormDatiPassword::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormDatiPassword::BitBtn4Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(panel);

    // Connected after the tabs are in place: adding the first tab already emits currentChanged,
    // and no page change should run while the window is being built.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormDatiPassword::PageControl1Change);
    PageControl1->setCurrentIndex(0);
    currentPage_ = 0;
    StringGridUtente->setFocus();
}

// Loads the controls from the globals; the row number is the account number, from 1 to kUserCount.
void TFormDatiPassword::FillUserGrid()
{
    for (int row = 1; row <= kUserCount; ++row) {
        const RecUserAccount& user = UserAccounts[row];
        auto* number = new QTableWidgetItem(TwoDigitNumber(row));
        // The number is selectable but not editable, as it stands for the account's fixed
        // position.
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        StringGridUtente->setItem(row, kUserGridNumberColumn, number);
        SetGridCellText(StringGridUtente, row, kUserGridNotesColumn, user.Notes);
        SetGridCellText(StringGridUtente, row, kUserGridNameColumn, user.Name);
        SetGridCellText(StringGridUtente, row, kUserGridPasswordColumn, user.Password);
        SetGridCellText(StringGridUtente, row, kUserGridActiveColumn, user.Active ? QStringLiteral("S") : QStringLiteral(" "));
        SetGridCellText(StringGridUtente, row, kUserGridPartialColumn, user.PartialAccess);
        SetGridCellText(StringGridUtente, row, kUserGridRightsColumn, user.Rights);
    }
    CheckBox1->setChecked(AllowDocumentsForLockedCustomers);
    CheckBox4->setChecked(SkipLoginOnCompanySwitch);
    RadioGroup2->setItemIndex(AccessControlOn ? 1 : 0);
    CheckBox2->setChecked(false);
    // Called by hand because setChecked does not emit clicked, and the password fields would
    // otherwise keep their earlier visibility.
    CheckBox2Click();
}

void TFormDatiPassword::CleanUserGridCell(int row, int column)
{
    // Leaves out the title row and the number column, and also the -1 that Qt gives when there is
    // no current cell.
    if (row < 1 || row > kUserCount || column < 1 || column >= kUserGridColumns)
        return;
    // The row above the first user holds the titles, so nothing is offered for copying there.
    const QString above = row >= 2 ? GridCellText(StringGridUtente, row - 1, column) : QString();
    SetGridCellText(StringGridUtente, row, column,
                CleanUserGridCellText(GridCellText(StringGridUtente, row, column), row, column, above));
}

// Spreads the rights of the user selected on the first page over the module grid. The states are
// emptied first, so nothing of the previous user remains when no user row is current.
void TFormDatiPassword::ShowUserModuleStates()
{
    for (int module = 1; module <= kAccessModuleCount; ++module)
        SetGridCellText(StringGridStato, module, 1, QString());
    const int row = StringGridUtente->currentRow();
    // Remembers whose states are on show, so that they go back to the same row later; 0 means
    // none, and StoreUserModuleStates then writes nothing.
    moduleStatesUserRow_ = (row >= 1 && row <= kUserCount) ? row : 0;
    if (moduleStatesUserRow_ == 0)
        return;
    Label2->setText(GridCellText(StringGridUtente, row, kUserGridNameColumn));
    const QString rights = GridCellText(StringGridUtente, row, kUserGridRightsColumn);
    // The letter's position is the module number less one: in "LPB" module 2 takes "P". For a
    // string shorter than the module count, mid gives an empty text and not an error.
    for (int module = 1; module <= kAccessModuleCount; ++module)
        SetGridCellText(StringGridStato, module, 1, GetAccessLevelName(rights.mid(module - 1, 1)));
    StringGridStato->setCurrentCell(1, 1);
    Edit4->setText(GridCellText(StringGridUtente, row, kUserGridPartialColumn));
    // Runs the click handler for the first module so that the radio group agrees with the selected
    // row.
    StringGridStatoClick(1);
}

// The reverse of ShowUserModuleStates. It writes to the user grid and not to UserAccounts, so
// cancelling the dialog still drops the change.
void TFormDatiPassword::StoreUserModuleStates()
{
    if (moduleStatesUserRow_ == 0)
        return;
    QString rights;
    for (int module = 1; module <= kAccessModuleCount; ++module) {
        const QString state = GridCellText(StringGridStato, module, 1);
        // A state emptied by hand counts as free.
        rights += state.isEmpty() ? QStringLiteral("L") : state.left(1);
    }
    SetGridCellText(StringGridUtente, moduleStatesUserRow_, kUserGridRightsColumn, rights);
    SetGridCellText(StringGridUtente, moduleStatesUserRow_, kUserGridPartialColumn, Edit4->text());
}

// Also serves to tidy a state typed by hand: the text is replaced by its full name before the
// radio group is set from it.
void TFormDatiPassword::StringGridStatoClick(int row)
{
    if (row < 1 || row > kAccessModuleCount)
        return;
    // Keeps the current column and falls back to the state column when no cell was current.
    StringGridStato->setCurrentCell(row, StringGridStato->currentColumn() < 0 ? 1 : StringGridStato->currentColumn());
    const QString state = GetAccessLevelName(GridCellText(StringGridStato, row, 1));
    SetGridCellText(StringGridStato, row, 1, state);
    RadioGroup1->setItemIndex(AccessLevelRadioIndex(state));
}

// Applies the chosen state to the current module. The checks cover a click with no module selected
// and an index outside the letters.
void TFormDatiPassword::RadioGroup1Click(int index)
{
    const int row = StringGridStato->currentRow();
    if (row < 1 || row > kAccessModuleCount || index < 0 || index >= int(kStateLetters.size()))
        return;
    // The letter is turned into its full name by the same function that reads the stored rights,
    // so a clicked state and a loaded one look the same.
    SetGridCellText(StringGridStato, row, 1, GetAccessLevelName(QString(QLatin1Char(kStateLetters[index]))));
}

// The caller passes a state and the radio position that belongs to it. Only the module grid
// changes; the user's string follows when the page is left.
void TFormDatiPassword::SetAllModuleStates(const QString& state, int radioIndex)
{
    for (int module = 1; module <= kAccessModuleCount; ++module)
        SetGridCellText(StringGridStato, module, 1, state);
    RadioGroup1->setItemIndex(radioIndex);
}

void TFormDatiPassword::JvXPButton1Click()
{
    SetAllModuleStates(QStringLiteral("Libero"), 0);
}

void TFormDatiPassword::BitBtn3Click()
{
    SetAllModuleStates(QStringLiteral("Bloccato"), 2);
}

void TFormDatiPassword::CheckBox2Click()
{
    const bool show = CheckBox2->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{Label3, Label4, Edit1, Edit2, Edit3})
        widget->setVisible(show);
}

// Shows a message and stops nothing: the page is still left and OK still closes the window.
// StoreUserGrid repeats both tests, so after a message the old password stays while the other
// settings are saved. The old password is tested first, so one message appears at most.
void TFormDatiPassword::CheckAdministratorPasswordEntries()
{
    if (!CheckBox2->isChecked())
        return;
    if (!IsAdministratorPassword(Edit1->text()))
        ShowError(QStringLiteral("Password non riconosciuta"));
    else if (Edit2->text() != Edit3->text())
        ShowError(QStringLiteral("Le nuove password non coincidono"));
}

void TFormDatiPassword::CheckBox3Click()
{
    Button2->setVisible(CheckBox3->isChecked());
}

// The file goes at once, without waiting for OK, and Annulla does not bring it back.
void TFormDatiPassword::Button2Click()
{
    if (AskYesNo(QStringLiteral("Confermi cancellazione archivio Accessi")))
        DeleteFileIfExists(GetAccessLogFileName());
}

void TFormDatiPassword::Button1_VisClick()
{
    ShowLogFileViewer(QStringLiteral("File Accessi"), GetAccessLogFileName(), QString(), QString(), false);
}

void TFormDatiPassword::Button2_ModClick()
{
    ShowTextFileWindow(QStringLiteral("File Accessi"), GetAccessLogFileName(), true, true, false, false);
}

void TFormDatiPassword::BitBtn4Click()
{
    OpenHelpPage(QStringLiteral("utilita\\controlla_accessi.html"));
}

// Takes the page being left, not the one being entered. The first page needs nothing here, as its
// cells are the store that the others write to.
void TFormDatiPassword::LeavePage(int index)
{
    if (index == kAccessesPage)
        StoreUserModuleStates();
    else if (index == kOptionsPage)
        CheckAdministratorPasswordEntries();
}

void TFormDatiPassword::PageControl1Change(int index)
{
    // The signal carries just the new index, hence currentPage_. The old page has to be stored
    // before the new one is shown, because the module grid is reused for the next user.
    LeavePage(currentPage_);
    currentPage_ = index;
    if (index == kAccessesPage)
        ShowUserModuleStates();
}

// Copies the controls to the globals, then saves them. LeavePage must have run for the open page,
// or states still in the module grid would be missed.
void TFormDatiPassword::StoreUserGrid()
{
    for (int row = 1; row <= kUserCount; ++row) {
        RecUserAccount& user = UserAccounts[row];
        // The texts are trimmed again here, and names and passwords put in capitals, so a cell
        // whose editing ended without the cleaning is stored in the same form.
        user.Notes = TrimControlChars(GridCellText(StringGridUtente, row, kUserGridNotesColumn));
        user.Name = TrimUpperCase(GridCellText(StringGridUtente, row, kUserGridNameColumn));
        user.Password = TrimUpperCase(GridCellText(StringGridUtente, row, kUserGridPasswordColumn));
        // The single blank that FillUserGrid shows for an inactive user reads back as inactive, as
        // does an empty cell.
        user.Active = GridCellText(StringGridUtente, row, kUserGridActiveColumn).startsWith(QLatin1Char('S'), Qt::CaseInsensitive);
        user.PartialAccess = TrimControlChars(GridCellText(StringGridUtente, row, kUserGridPartialColumn));
        user.Rights = TrimControlChars(GridCellText(StringGridUtente, row, kUserGridRightsColumn));
    }
    AllowDocumentsForLockedCustomers = CheckBox1->isChecked();
    SkipLoginOnCompanySwitch = CheckBox4->isChecked();
    AccessControlOn = RadioGroup2->itemIndex() > 0;
    // The new password is taken only when the box is ticked, the old one is recognised and both
    // new entries are equal; otherwise the current one stays without further notice.
    if (CheckBox2->isChecked() && IsAdministratorPassword(Edit1->text()) && Edit2->text() == Edit3->text())
        AdministratorPassword = Edit2->text();
    SaveUserFile();
    // The shared file is touched only if the login option really differs from the shared value.
    if (SharedAccessControlOn != AccessControlOn) {
        // Other stations may have changed other shared settings meanwhile.
        LoadSharedPersonalisationFile();
        // Assigned after the reload, so that a value read from the file does not replace the one
        // just chosen.
        SharedAccessControlOn = AccessControlOn;
        SaveSharedPersonalisationFile();
    }
}

void TFormDatiPassword::BitBtn1Click()
{
    // Comes before the store: with the second page open, the user grid still holds the old rights
    // and partial accesses until this call writes the new ones back.
    LeavePage(currentPage_);
    StoreUserGrid();
    accept();
}

void TFormDatiPassword::BitBtn2Click()
{
    // Nothing has to be undone, since the edits live in the grids and fields until OK. Changes
    // made to the access log through its own buttons are separate and remain.
    reject();
}

// Called on showing and on every resize, as the widths are shares of the grids' current size.
void TFormDatiPassword::LayoutGridColumns()
{
    const int moduleWidth = StringGridStato->viewport()->width();
    const int first = static_cast<int>(std::lrint(moduleWidth * 0.6));
    StringGridStato->setColumnWidth(0, first);
    // The second column takes the remainder and not a rounded 40 %, so the two fill the width
    // exactly: 301 pixels give 181 and 120.
    StringGridStato->setColumnWidth(1, moduleWidth - first);
    const int userWidth = StringGridUtente->width();
    // The shares add up to 154, so the columns are wider than the grid: at 700 pixels they take
    // 35, 245, 175, 175, 70, 210 and 168, in all 1078.
    for (int column = 0; column < kUserGridColumns; ++column)
        // lrint rounds halves to the even neighbour.
        StringGridUtente->setColumnWidth(column, static_cast<int>(std::lrint(userWidth * kUserColumnPercent[column] / 100.0)));
}

// Runs at each show event, after the saved placement is back, so the column widths are computed
// for the final window size.
void TFormDatiPassword::FormShow()
{
    ApplyWindowColours(this);
    ApplyGridStyle(StringGridUtente);
    ApplyGridStyle(StringGridStato);
    if (IsTranslationActive()) {
        setWindowTitle(TranslateMessage(windowTitle()));
        for (int page = 0; page < PageControl1->count(); ++page)
            TranslateTabSheet(PageControl1, page);
        for (QWidget* control : std::initializer_list<QWidget*>{
                 JvXPButton1, BitBtn3, CheckBox1, CheckBox4, CheckBox2, Button1_Vis, Button2_Mod, CheckBox3, Button2,
                 BitBtn1, BitBtn2, BitBtn4, RadioGroup1, RadioGroup2})
            TranslateButton(control);
        for (QLabel* label : {Label1, Label3, Label4, Label5})
            label->setText(TranslateText(label->text()));
    }
    // If another page was open, this passes through PageControl1Change and stores that page first.
    PageControl1->setCurrentIndex(0);
    StringGridUtente->setFocus();
    LayoutGridColumns();
}

void TFormDatiPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    FormShow();
}

// OK, Annulla and the title bar's close button all end here. The placement is saved before the
// base call hides the window, and a window that was not showing leaves the saved one untouched.
void TFormDatiPassword::done(int result)
{
    if (isVisible())
        placement_.Save(this);
    QDialog::done(result);
}

// The constructor sets a size before the grids exist, but Qt holds back the resize event of a
// hidden widget until it is shown, so the grids are there by the time this runs.
void TFormDatiPassword::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutGridColumns();
}

// Sees the keys pressed while no cell editor is open, as an open editor receives them itself. The
// cell is cleaned before the grid handles the key and perhaps moves on, and the event is passed
// along so that normal navigation still happens.
bool TFormDatiPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGridUtente && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
            CleanUserGridCell(StringGridUtente->currentRow(), StringGridUtente->currentColumn());
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
