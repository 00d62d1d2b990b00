/*
 * Modal dialog in which the user decides which archive field plays each predefined role. FillForm
 * reads the role names and the role map into a grid with one row per role, and the user changes
 * column 2 by hand, on the A-B tab or with the name search. The grid text is the working copy: the
 * row colours, the unassigned mark and the save read it back from the cells. SaveCorrespondences
 * copies it into the archive, writes it out and reloads it, which happens on OK and on Aggiorna.
 */
#include "archive/field_correspondence_editor.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "core/grid_helpers.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "core/text_input_form.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// Kept in one struct so that the reset below restores every default with one assignment. The
// references that follow stay bound to the same object and see the fresh values after a reset.
struct CorrespondenceEditorState {
    RecArchivio* CorrespondenceArchive = nullptr;
    QString CorrespondenceHelpPage;
    int CorrespondenceActiveTab = 1;
};

CorrespondenceEditorState correspondenceEditorState;

}  // namespace

RecArchivio*& CorrespondenceArchive = correspondenceEditorState.CorrespondenceArchive;
QString& CorrespondenceHelpPage = correspondenceEditorState.CorrespondenceHelpPage;
int& CorrespondenceActiveTab = correspondenceEditorState.CorrespondenceActiveTab;

namespace {

const StateResetRegistration resetCorrespondenceEditor([] {
    correspondenceEditorState = CorrespondenceEditorState();
});

constexpr int kArchiveModule = 16;
constexpr int kCorrespondenceLogCode = 39;
// Serves as display text and as data: a row counts as unassigned while column 1 contains this
// text, so it has to be stripped before a role name is compared with field names.
const QString kUnassignedMark = QStringLiteral(" * ");
// Windows colour values carry red in the lowest byte, so 0x0000FF is pure red and 0x800000 a dark
// blue.
constexpr int kUnassignedFont = 0x0000FF;
constexpr int kUnassignedBackground = 0xCFD6FE;
constexpr int kAssignedNameFont = 0x800000;
constexpr int kRenamedBackground = 0xCEDFDF;

// Needs a non-null archive. Types without a case of their own share the page of the default
// branch.
QString HelpPageOf(const RecArchivio* archive)
{
    switch (archive->TipoArc7) {
    case AArticoli78:
        return QStringLiteral("archivi2\\assegna_campi_articoli.html");
    case AClienti7:
        return QStringLiteral("archivi2\\assegna_campi.html");
    case APersonale78:
        return QStringLiteral("archivi2\\assegna_campi_personale.html");
    default:
        return QStringLiteral("archivi2\\assegna_campi_forn.html");
    }
}

// Gives the bare role name needed for matching against field names; every occurrence of the mark
// goes, not just a leading one.
QString WithoutMarks(QString text)
{
    return text.remove(kUnassignedMark);
}

// Colours each row from its present text, asking the form at paint time, so no separate colour
// state has to be kept in step. form_ is a plain back pointer: the form owns the grid, which owns
// the delegate.
class CorrespondenceGridDelegate : public QStyledItemDelegate {
public:
    CorrespondenceGridDelegate(const TFormArchNm* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        const int column = index.column();
        // Row 0 holds the column titles and keeps the standard drawing.
        if (row < 1)
            return;
        int font = 0;
        int back = row % 2 == 1 ? 0xFFFFFF : TableRowColour2;
        // The unassigned state wins over the rename colour and covers the whole row; in an
        // assigned row just column 2 gets the name colours.
        if (form_->IsUnassignedRow(row)) {
            font = kUnassignedFont;
            back = kUnassignedBackground;
        } else if (column == 2) {
            font = kAssignedNameFont;
            if (form_->AssignedNameDiffersFromDefault(row))
                back = kRenamedBackground;
        }
        option->palette.setColor(QPalette::Text, ColourFromWindowsValue(font));
        // The same colour for selected cells, so that selecting a cell does not hide the state of
        // its row.
        option->palette.setColor(QPalette::HighlightedText, ColourFromWindowsValue(font));
        option->backgroundBrush = ColourFromWindowsValue(back);
    }

private:
    const TFormArchNm* form_;
};

// A QPushButton in a QDialog is auto-default, so without this Enter could press one of the buttons
// and, for instance, close the dialog.
QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Builds the two tabs, connects the signals and then loads the role names before FillForm, which
// reads them. The handlers are connected while the grid has no rows yet, so they must cope with a
// current row of -1.
TFormArchNm::TFormArchNm(RecArchivio* archive, QWidget* parent) : QDialog(parent), archive_(archive)
{
    setObjectName(QStringLiteral("FormArchNm"));
    PageControl1 = new QTabWidget(this);

    auto* listPage = new QWidget;
    groupCaption_ = QStringLiteral(" Corrispondenza con i campi dell'anagrafica ");
    GroupBox2 = new QGroupBox(groupCaption_, listPage);
    StringGrid2 = new QTableWidget(GroupBox2);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid2->setItemDelegate(new CorrespondenceGridDelegate(this, StringGrid2));
    // The field choice floats beside the grid, level with the current row.
    auto* choiceLane = new QWidget(GroupBox2);
    // The lane has no layout of its own: a layout would place GroupBox3 again and undo the move
    // made in StringGrid2Click. The lane's minimum width reserves the room instead.
    GroupBox3 = new QGroupBox(QStringLiteral(" Scelta campo dell'archivio "), choiceLane);
    ComboBox3 = new QComboBox(GroupBox3);
    JvXPButton1 = MakeButton(QStringLiteral("<"), GroupBox3);
    auto* choiceLayout = new QHBoxLayout(GroupBox3);
    choiceLayout->addWidget(JvXPButton1);
    choiceLayout->addWidget(ComboBox3, 1);
    GroupBox3->adjustSize();
    choiceLane->setMinimumWidth(GroupBox3->sizeHint().width() + 4);
    auto* gridLayout = new QHBoxLayout(GroupBox2);
    gridLayout->addWidget(StringGrid2, 1);
    gridLayout->addWidget(choiceLane);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(GroupBox2);
    PageControl1->addTab(listPage, QStringLiteral("Elenco"));

    auto* fieldsPage = new QWidget;
    Label1 = new QLabel(QStringLiteral("A - Il campo dell'archivio"), fieldsPage);
    ComboBox1 = new QComboBox(fieldsPage);
    Label2 = new QLabel(QStringLiteral("B - Corrisponde al campo"), fieldsPage);
    ComboBox2 = new QComboBox(fieldsPage);
    BitBtn4 = MakeButton(QStringLiteral("Assegna corrispondenza A-B"), fieldsPage);
    Memo1 = new QPlainTextEdit(fieldsPage);
    Memo1->setReadOnly(true);
    GroupBox1 = new QGroupBox(QStringLiteral(" Campi senza corrispondenza "), fieldsPage);
    Memo2 = new QPlainTextEdit(GroupBox1);
    Memo2->setReadOnly(true);
    (new QVBoxLayout(GroupBox1))->addWidget(Memo2);
    auto* fieldsLayout = new QVBoxLayout(fieldsPage);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, ComboBox1, Label2, ComboBox2, BitBtn4, Memo1, GroupBox1})
        fieldsLayout->addWidget(w);
    PageControl1->addTab(fieldsPage, QStringLiteral("Campi"));

    BitBtn1 = MakeButton(QStringLiteral("OK"), this);
    BitBtn2 = MakeButton(QStringLiteral("Annulla"), this);
    BitBtn5 = MakeButton(QStringLiteral("Help"), this);
    BitBtn6 = MakeButton(QStringLiteral("Aggiorna"), this);
    BitBtn6->setToolTip(QStringLiteral("Aggiorna e ricarica i dati dell'archivio"));
    Button_ric = MakeButton(QStringLiteral("Ricerca"), this);
    Button_ric->setToolTip(QStringLiteral("Ricerca la corrispondenza fra i campi  non assegnati"));
    CheckBox1 = new QCheckBox(QStringLiteral("Ricerca su tutti i campi"), this);
    Button_trov = MakeButton(QStringLiteral("Trova"), this);
    Button_succ = MakeButton(QStringLiteral("Successivo"), this);
    Button_succ->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Button_trov, Button_succ, Button_ric, CheckBox1})
        buttons->addWidget(w);
    buttons->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn6, BitBtn1, BitBtn2, BitBtn5})
        buttons->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(StringGrid2, &QTableWidget::currentCellChanged, this, [this] {
        StringGrid2Click();
        StringGrid2->viewport()->update();
    });
    // activated fires only on a choice by the user, so filling the list and setting its index in
    // FillForm writes nothing into the grid.
    connect(ComboBox3, &QComboBox::activated, this, &TFormArchNm::ComboBox3Select);
    connect(JvXPButton1, &QPushButton::clicked, this, &TFormArchNm::JvXPButton1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormArchNm::BitBtn4Click);
    connect(Button_ric, &QPushButton::clicked, this, &TFormArchNm::Button_ricClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormArchNm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormArchNm::BitBtn2Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormArchNm::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormArchNm::BitBtn6Click);
    connect(Button_trov, &QPushButton::clicked, this, &TFormArchNm::Button_trovClick);
    connect(Button_succ, &QPushButton::clicked, this, &TFormArchNm::Button_succClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormArchNm::PageControl1Change);

    LoadNomeCampiDef(archive_);
    SetColumnWidths();
    FillForm();
    CorrespondenceHelpPage = HelpPageOf(archive_);
    setWindowTitle(QStringLiteral("Corrispondenza fra i campi dell'archivio ") + GetArchiveTitleCapitalised(archive_)
                   + QStringLiteral(" e quelli predefiniti"));
    PageControl1->setCurrentIndex(0);
    // Index 0 is already current since the first addTab, so setCurrentIndex emits no signal and
    // the handler is called by hand to set the active tab and the button visibility.
    PageControl1Change();
}

// Rebuilds everything shown from the archive and drops unsaved cell edits. Grid row numbers equal
// role numbers, and item n of ComboBox1 and ComboBox3 is field n, with item 0 standing for no
// field.
void TFormArchNm::FillForm()
{
    ComboBox1->clear();
    ComboBox2->clear();
    ComboBox3->clear();
    QStringList fields{QString::fromLatin1(kNoFieldChoice)};
    for (int n = 1; n <= archive_->Arita; ++n)
        fields << archive_->DatiCampi[n].NomeCampo;
    ComboBox1->addItems(fields);
    ComboBox3->addItems(fields);
    ComboBox1->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(0);

    const int roles = GetPredefinedFieldCount(archive_);
    StringGrid2->clearContents();
    StringGrid2->setColumnCount(3);
    StringGrid2->setRowCount(roles + 1);
    SetGridFixedCells(StringGrid2, 1, 1);
    SetGridCellText(StringGrid2, 0, 0, QStringLiteral("N."));
    SetGridCellText(StringGrid2, 0, 1, QStringLiteral("Campo predefinito da assegnare"));
    SetGridCellText(StringGrid2, 0, 2, QStringLiteral("Campo archivio"));
    QStringList unassigned;
    for (int id = 1; id <= roles; ++id) {
        QString role = GetPredefinedFieldDefaultName(archive_, id);
        // The mark comes from the role map and column 2 from the stored name, so a row can show a
        // name and still be marked when that name leads to no field.
        if (GetPredefinedFieldNumber(archive_, id) == 0)
            role = kUnassignedMark + role;
        const QString name = archive_->NomeCampiDef3[id];
        SetGridCellText(StringGrid2, id, 0, QString::number(id));
        SetGridCellText(StringGrid2, id, 1, role);
        SetGridCellText(StringGrid2, id, 2, IsBlank(name) ? QString::fromLatin1(kNoFieldChoice) : name);
        // The same text as column 1, mark included, because BitBtn4Click finds the row by
        // comparing the two.
        ComboBox2->addItem(role);
        if (role.startsWith(kUnassignedMark))
            unassigned << role;
    }
    // Starts from the plain caption kept in groupCaption_, so repeated refills do not pile up
    // suffixes. With two open roles the suffix is "(mancano 2 corrispondenze) ".
    QString caption = groupCaption_;
    if (!unassigned.isEmpty()) {
        Memo2->setPlainText(unassigned.join(QLatin1Char('\n')));
        Button_ric->show();
        CheckBox1->show();
        caption += unassigned.size() == 1 ? QStringLiteral("(manca una corrispondenza) ")
                                          : QStringLiteral("(mancano ") + QString::number(unassigned.size())
                                                + QStringLiteral(" corrispondenze) ");
    } else {
        Button_ric->hide();
        CheckBox1->hide();
        Memo2->setPlainText(QStringLiteral("Nessuno"));
    }
    GroupBox2->setTitle(caption);
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
}

// Splits the visible width into 6 %, 45 % and the rest: 1000 pixels give 60, 450 and 490. Taking
// the last column as the remainder leaves no gap from integer division, and the floor of 9 keeps
// it positive in a very narrow window.
void TFormArchNm::SetColumnWidths()
{
    const int width = StringGrid2->viewport()->width();
    const int first = width * 6 / 100;
    const int second = width * 45 / 100;
    SetGridColumnWidth(StringGrid2, 0, first);
    SetGridColumnWidth(StringGrid2, 1, second);
    SetGridColumnWidth(StringGrid2, 2, std::max(width - first - second, 9));
}

bool TFormArchNm::IsUnassignedRow(int row) const
{
    return GridCellText(StringGrid2, row, 1).contains(kUnassignedMark);
}

// A cell holding the no-field text reduces to "NESSUNO", so an assigned row just set to no field
// normally counts as renamed. The title row and rows past the end give false.
bool TFormArchNm::AssignedNameDiffersFromDefault(int row) const
{
    if (row < 1 || row >= StringGrid2->rowCount())
        return false;
    return KeepAlphanumericUpper(GridCellText(StringGrid2, row, 2))
        != KeepAlphanumericUpper(GetPredefinedFieldDefaultName(archive_, row));
}

void TFormArchNm::StringGrid2Click()
{
    const int row = StringGrid2->currentRow();
    if (row < 1)
        return;
    // rowAt gives -1 when no row lies there and 0 for the title row; both become 1.
    const int firstVisible = std::max(1, StringGrid2->rowAt(0));
    const int rowHeight = StringGrid2->rowHeight(row);
    const int lowest = StringGrid2->viewport()->height() - GroupBox3->height();
    // Takes all rows to be as high as the current one plus a one-pixel line: row 5 with row 3 on
    // top and a height of 24 gives 2 * 25 + 2 = 52.
    int top = (row - firstVisible) * (rowHeight + 1) + 2;
    // The lower limit is applied last, so a grid shorter than the box still puts it at 2 and not
    // at a negative position.
    top = std::max(2, std::min(top, lowest));
    GroupBox3->move(GroupBox3->x(), top);
}

// Column 1 is not touched, so an unassigned row keeps its mark and colour until the search drops
// the mark or a refill finds a field for the role.
void TFormArchNm::ComboBox3Select()
{
    const int row = StringGrid2->currentRow();
    if (row >= 1)
        SetGridCellText(StringGrid2, row, 2, ComboBox3->currentText());
}

// Applies the choice already shown in the list, so the same field can go into another row without
// being picked again.
void TFormArchNm::JvXPButton1Click()
{
    ComboBox3Select();
}

// Looks the role up by its text; the first row that matches wins, and no match leaves the grid as
// it is.
void TFormArchNm::BitBtn4Click()
{
    for (int row = 1; row < StringGrid2->rowCount(); ++row) {
        if (GridCellText(StringGrid2, row, 1) == ComboBox2->currentText()) {
            SetGridCellText(StringGrid2, row, 2, ComboBox1->currentText());
            return;
        }
    }
}

// Tries each role's name against the field names in two passes: an exact match anywhere in the
// archive beats a match on letters and digits alone. "Cod. Fiscale" finds a field "COD.FISCALE" in
// the second pass. The results go into the grid; the archive waits for a save.
void TFormArchNm::Button_ricClick()
{
    int changed = 0;
    for (int row = 1; row < StringGrid2->rowCount(); ++row) {
        // Without the check box just the marked rows are searched; with it, assigned rows are
        // searched as well and a match replaces their present name.
        if (!IsUnassignedRow(row) && !CheckBox1->isChecked())
            continue;
        const QString role = WithoutMarks(GridCellText(StringGrid2, row, 1));
        int found = 0;
        for (int n = 1; n <= archive_->Arita && found == 0; ++n) {
            if (archive_->DatiCampi[n].NomeCampo == role)
                found = n;
        }
        const QString reduced = KeepAlphanumericUpper(role);
        // An empty reduction is skipped, since it would match a field whose name has no letters or
        // digits either.
        for (int n = 1; n <= archive_->Arita && found == 0 && !reduced.isEmpty(); ++n) {
            if (KeepAlphanumericUpper(archive_->DatiCampi[n].NomeCampo) == reduced)
                found = n;
        }
        if (found == 0)
            continue;
        SetGridCellText(StringGrid2, row, 2, archive_->DatiCampi[found].NomeCampo);
        // Writing the bare name drops the mark, so the row stops counting as unassigned and a
        // further search passes over it unless the check box is ticked.
        SetGridCellText(StringGrid2, row, 1, role);
        ++changed;
    }
    if (changed == 0)
        ShowInfo(QStringLiteral("Nessuna corrispondenza modificata"));
    else if (changed == 1)
        ShowInfo(QStringLiteral("Una corrispondenza modificata"));
    else
        ShowInfo(QString::number(changed) + QStringLiteral(" corrispondenze modificate"));
    if (changed > 0)
        StringGrid2->viewport()->update();
}

// Row numbers are role numbers, and the slot limit keeps the writes within the role slots. A role
// without a field stores the kNoFieldChoice text itself, not an empty name.
void TFormArchNm::SaveCorrespondences()
{
    for (int row = 1; row < StringGrid2->rowCount() && row <= kPredefinedRoleSlots; ++row)
        archive_->NomeCampiDef3[row] = GridCellText(StringGrid2, row, 2);
    // Save first, then load: the role map is rebuilt from the saved names, and FillForm takes its
    // marks from that map.
    SaveNomeCampiDef(archive_);
    LoadNomeCampiDef(archive_);
    LogSessionEvent(1, QStringLiteral("Mod. ") + windowTitle(), kCorrespondenceLogCode);
}

void TFormArchNm::BitBtn1Click()
{
    SaveCorrespondences();
    accept();
}

// Drops the edits simply by not saving them; whatever Aggiorna has already written stays.
void TFormArchNm::BitBtn2Click()
{
    reject();
}

void TFormArchNm::BitBtn5Click()
{
    OpenHelpPage(CorrespondenceHelpPage);
}

// Saves before refilling, because FillForm overwrites the grid from the archive. The cancel button
// then reads "Fine", as closing can no longer undo what was saved.
void TFormArchNm::BitBtn6Click()
{
    SaveCorrespondences();
    FillForm();
    BitBtn2->setText(QStringLiteral("Fine"));
}

// Searches the rows below the titles; the button for the next match is enabled only when this
// search has found something.
void TFormArchNm::Button_trovClick()
{
    Button_succ->setEnabled(FindPhraseInGrid(true, StringGrid2, 1, StringGrid2->rowCount() - 1));
    StringGrid2->setFocus();
}

void TFormArchNm::Button_succClick()
{
    FindPhraseInGrid(false, StringGrid2, 1, StringGrid2->rowCount() - 1);
    StringGrid2->setFocus();
}

// The tab is stored counting from 1, although Qt counts from 0. The two search buttons work on the
// grid, so they are hidden on the other tab.
void TFormArchNm::PageControl1Change()
{
    CorrespondenceActiveTab = PageControl1->currentIndex() + 1;
    const bool list = CorrespondenceActiveTab == 1;
    Button_trov->setVisible(list);
    Button_succ->setVisible(list);
}

// The widths set in the constructor came from a grid that was not laid out yet, so they are set
// again when the dialog is shown.
void TFormArchNm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this);
    ApplyGridStyle(StringGrid2);
    SetColumnWidths();
    TranslateTabSheet(PageControl1, 0);
    TranslateTabSheet(PageControl1, 1);
    for (QGroupBox* g : {GroupBox1, GroupBox2, GroupBox3})
        TranslateGroupBox(g);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, BitBtn2, BitBtn4, BitBtn5, BitBtn6, Button_ric,
                                                      Button_trov, Button_succ, JvXPButton1})
        TranslateButton(w);
    TranslateCheckBox(CheckBox1);
    TranslateStringGridHeader(StringGrid2);
    setWindowTitle(TranslateText(windowTitle()));
}

void TFormArchNm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SetColumnWidths();
}

// Stores the archive before the checks, so CorrespondenceArchive changes even when the editor does
// not open. The null test must stay first, since the next one reads the archive's type.
void ShowFieldCorrespondenceEditor(RecArchivio* archive)
{
    CorrespondenceArchive = archive;
    if (!archive || !EnsureArchivesLoaded(archive->TipoArc7) || !CheckModuleAccess(kArchiveModule, true, true))
        return;
    WarnOtherStationsConnected();
    TFormArchNm form(archive);
    ShowFormModal(form);
}

}  // namespace zel
