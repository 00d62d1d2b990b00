/*
 * Dialog that edits the properties of an archive's fields or, in rename mode, just their names.
 * FillGrid copies the fields into a grid with one row per field, and from then on the cells are
 * the working copy. Moving to a row loads the side controls through SetControlsFromRow, and a
 * click on a control writes its value back into the cell; syncing_ keeps the two directions from
 * triggering each other. OK carries renames into role names and formulas, stores the rows in the
 * archive and saves the structure, while Annulla leaves the field data as it was.
 */
#include "archive/field_definition_form.h"

#include "archive/masterdata_hooks.h"
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/field_definition_editor.h"
#include "archive/field_roles.h"
#include "core/grid_helpers.h"
#include "archive/role_accessors.h"
#include "archive/structure_file.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/help_viewer.h"
#include "core/manual_document_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace zel {

namespace {

// Backs the three public references below. The reset assigns a new struct into the same object, so
// the references stay valid and show the defaults again.
struct FieldEditorState {
    RecArchivio* EditedArchive = nullptr;
    bool FieldEditorFullMode = false;
    QString FieldEditorHelpPage;
};

FieldEditorState fieldEditorState;

}  // namespace

RecArchivio*& EditedArchive = fieldEditorState.EditedArchive;
bool& FieldEditorFullMode = fieldEditorState.FieldEditorFullMode;
QString& FieldEditorHelpPage = fieldEditorState.FieldEditorHelpPage;

namespace {

const StateResetRegistration resetFieldEditor([] {
    fieldEditorState = FieldEditorState();
});

// The module of the archives' right.
constexpr int kArchiveModule = 16;
constexpr int kFieldEditLogCode = 40;

// The position is the value: the item index goes straight into RoundingControls::rounding, so the
// order has to agree with kRoundingUnits (3), kRoundingNone (4) and kRoundingOneDecimal (5).
const QStringList kRoundingItems = {
    QStringLiteral("migliaia"),   QStringLiteral("centinaia"),  QStringLiteral("decine"),
    QStringLiteral("unità"),      QStringLiteral("nessuno"),    QStringLiteral("1 decimale"),
    QStringLiteral("2 decimali"), QStringLiteral("3 decimali"), QStringLiteral("4 decimali"),
    QStringLiteral("6 decimali"), QStringLiteral("8 decimali"),
};

// Serves full mode; rename mode has one page for all archive types. Types without a case take the
// default page, and the archive must not be null.
QString FullModeHelpPage(const RecArchivio* archive)
{
    switch (archive->TipoArc7) {
    case AArticoli78:
        return QStringLiteral("archivi2\\dati_campi_articoli.html");
    case AClienti7:
        return QStringLiteral("archivi2\\dati_campi.html");
    case APersonale78:
        return QStringLiteral("archivi2\\dati_campi_personale.html");
    default:
        return QStringLiteral("archivi2\\dati_campi_forn.html");
    }
}

// Colours of the grid: the name and help cells in the field's colour, the current row or the
// alternating rows behind, the formula column a shade darker, the number columns right-aligned.
class FieldGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Works out the colours of a cell from the grid at paint time. The grid is found through
    // parent(), so the delegate has to be created with the grid as its parent; otherwise the cast
    // gives null and the cells keep the standard look.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* grid = qobject_cast<const QTableWidget*>(parent());
        const int row = index.row();
        const int column = index.column();
        if (!grid || row < 1 || column < 1)
            return;
        QColor text = Qt::black;
        if (column == TFormArchDt::ColName || column == TFormArchDt::ColHelp) {
            // Rename mode has just the number and name columns, so there is no colour cell to read
            // and the text stays black.
            if (grid->columnCount() > TFormArchDt::ColColour)
                text = ColourFromWindowsValue(ParseIntegerOrZero(GridCellText(grid, row, TFormArchDt::ColColour)));
        }
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::HighlightedText, text);
        QColor back;
        if (row == grid->currentRow() && HighlightActiveRow)
            back = ColourFromWindowsValue(TableRowColour);
        else
            back = row % 2 == 1 ? QColor(Qt::white) : ColourFromWindowsValue(TableRowColour2);
        if (column == TFormArchDt::ColFormula)
            back = back.darker(110);
        option->backgroundBrush = back;
        // The highlight takes the cell's own background, so a selected cell is not painted over in
        // the system selection colour.
        option->palette.setColor(QPalette::Highlight, back);
        // Relies on ColKind to ColEditMode being consecutive column numbers.
        const bool right = column >= TFormArchDt::ColKind && column <= TFormArchDt::ColEditMode;
        option->displayAlignment = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
};

// Enter confirms grid cells in this dialog, so no button may become the automatic default and be
// pressed by it.
QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Creates the controls of both modes and lets UpdateControlVisibility hide those the mode does not
// use. The grid is filled near the end because FillGrid also sets the items of RadioGroup_pg and
// ComboBox3, which must exist by then.
TFormArchDt::TFormArchDt(RecArchivio* archive, bool fullMode, QWidget* parent)
    : QDialog(parent), archive_(archive), fullMode_(fullMode)
{
    setObjectName(QStringLiteral("FormArchDt"));
    setWindowTitle(QStringLiteral("Modifica Dati Campi Archivio"));

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* delegate = new FieldGridDelegate(StringGrid1);
    // Enter or Tab in a cell editor: connected before the view's own slot, so the edited cell is still
    // the current one.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Qt's delegate sends NoHint when the editor loses the focus and RevertModelCache
                // on Escape. Neither confirms the entry, so the cell is not processed then.
                if (hint != QAbstractItemDelegate::NoHint && hint != QAbstractItemDelegate::RevertModelCache)
                    StringGrid1KeyEnter();
            });
    StringGrid1->setItemDelegate(delegate);
    // With no cell editor open the keys go to the grid itself; eventFilter picks up Enter and Tab
    // there.
    StringGrid1->installEventFilter(this);

    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Campo "), this);
    RadioGroup1->setItems({QStringLiteral("alfanumerico"), QStringLiteral("numerico"), QStringLiteral("data")});
    RadioGroup2_Arr = new RadioGroupBox(QStringLiteral(" Arrotondamento "), this);
    RadioGroup2_Arr->setItems(kRoundingItems);
    RadioGroup5_Dec = new RadioGroupBox(QStringLiteral(" Vis. le cifre decimali "), this);
    RadioGroup5_Dec->setItems({QStringLiteral("se diverse da zero"), QStringLiteral("quante ne servono"),
                               QStringLiteral("sempre"), QStringLiteral("minimo due")});
    RadioGroup5_00 = new RadioGroupBox(QStringLiteral(" Vis. le cifre decimali "), this);
    RadioGroup5_00->setItems({QStringLiteral("no"), QStringLiteral("si due zeri (...,00)")});
    RadioGroup3 = new RadioGroupBox(QStringLiteral(" Trasforma (via Pio IX) in "), this);
    RadioGroup3->setItems({QStringLiteral("nessuna"), QStringLiteral("VIA PIO IX"), QStringLiteral("via pio ix"),
                           QStringLiteral("Via pio ix"), QStringLiteral("Via Pio Ix"), QStringLiteral("Via Pio IX")});
    RadioGroup4 = new RadioGroupBox(QStringLiteral(" Modifica "), this);
    RadioGroup4->setItems({QStringLiteral("libera"), QStringLiteral("con conferma"), QStringLiteral("non ammessa"),
                           QStringLiteral("dato obbligatorio"), QStringLiteral("da non inserire")});

    GroupBox1 = new QGroupBox(QStringLiteral(" Evidenziare "), this);
    CheckBox1 = new QCheckBox(QStringLiteral("Ins. in info"), GroupBox1);
    CheckBox2 = new QCheckBox(QStringLiteral("su 2 righe"), GroupBox1);
    CheckBox3 = new QCheckBox(QStringLiteral("Interlinea 2"), GroupBox1);
    Panel_col = MakeButton(QStringLiteral("Colore"), GroupBox1);
    Button4 = MakeButton(QStringLiteral("Default"), GroupBox1);
    auto* highlightLayout = new QGridLayout(GroupBox1);
    highlightLayout->addWidget(CheckBox1, 0, 0);
    highlightLayout->addWidget(CheckBox2, 1, 0);
    highlightLayout->addWidget(CheckBox3, 2, 0);
    highlightLayout->addWidget(Panel_col, 0, 1);
    highlightLayout->addWidget(Button4, 1, 1);

    RadioGroup_pg = new RadioGroupBox(QStringLiteral(" Vis. nella scheda "), this);
    Button3 = MakeButton(QStringLiteral("Default"), this);
    Button1 = MakeButton(QStringLiteral("Mod. Informazioni"), this);
    Button2 = MakeButton(QStringLiteral("Mod. Tabella"), this);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label2->setWordWrap(true);

    GroupBox3 = new QGroupBox(QStringLiteral(" Campi gestiti dal programma "), this);
    ComboBox3 = new QComboBox(GroupBox3);
    JvXPButton1 = MakeButton(QStringLiteral("<"), GroupBox3);
    JvXPButton1->setToolTip(QStringLiteral("Riporta il nome del campo predefinito "));
    auto* namesLayout = new QHBoxLayout(GroupBox3);
    namesLayout->addWidget(JvXPButton1);
    namesLayout->addWidget(ComboBox3, 1);
    Button5 = MakeButton(QStringLiteral("Default"), this);
    CheckBox4 = new QCheckBox(QStringLiteral("Conferma"), this);

    BitBtn1 = MakeButton(QStringLiteral("OK"), this);
    BitBtn2 = MakeButton(QStringLiteral("Annulla"), this);
    BitBtn3 = MakeButton(QStringLiteral("Help"), this);

    auto* side = new QVBoxLayout;
    side->addWidget(Label1);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup1, RadioGroup2_Arr, RadioGroup5_Dec, RadioGroup5_00,
                                                      RadioGroup3, RadioGroup4, GroupBox1, RadioGroup_pg, Button3,
                                                      Button1, Button2, GroupBox3, Button5, CheckBox4})
        side->addWidget(w);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(StringGrid1, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label2, 1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // The delegate paints the whole current row differently, so the old row and the new one must
    // both be redrawn in full.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] {
        SetControlsFromRow();
        StringGrid1->viewport()->update();
    });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TFormArchDt::StringGrid1DblClick);
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, &TFormArchDt::RadioGroup1Click);
    // One handler for the three groups, since together they make up a single rounding code.
    for (RadioGroupBox* g : {RadioGroup2_Arr, RadioGroup5_Dec, RadioGroup5_00})
        connect(g, &RadioGroupBox::itemClicked, this, &TFormArchDt::RoundingClick);
    connect(RadioGroup3, &RadioGroupBox::itemClicked, this, &TFormArchDt::RadioGroup3Click);
    connect(RadioGroup4, &RadioGroupBox::itemClicked, this, &TFormArchDt::RadioGroup4Click);
    connect(RadioGroup_pg, &RadioGroupBox::itemClicked, this, &TFormArchDt::RadioGroup_pgClick);
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        connect(box, &QCheckBox::clicked, this, &TFormArchDt::CheckBoxClick);
    connect(Panel_col, &QPushButton::clicked, this, &TFormArchDt::Panel_colClick);
    connect(Button4, &QPushButton::clicked, this, &TFormArchDt::Button4Click);
    connect(Button3, &QPushButton::clicked, this, &TFormArchDt::Button3Click);
    connect(Button5, &QPushButton::clicked, this, &TFormArchDt::Button5Click);
    connect(JvXPButton1, &QPushButton::clicked, this, &TFormArchDt::JvXPButton1Click);
    connect(Button1, &QPushButton::clicked, this, &TFormArchDt::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormArchDt::Button2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormArchDt::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormArchDt::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormArchDt::BitBtn3Click);

    const QString title = GetArchiveTitleCapitalised(archive_);
    if (fullMode_) {
        FieldEditorHelpPage = FullModeHelpPage(archive_);
        setWindowTitle(QStringLiteral("Modifica dati campi dell'archivio ") + title);
    } else {
        FieldEditorHelpPage = QStringLiteral("archivi2\\rinomina_campi.html");
        setWindowTitle(QStringLiteral("Rinomina campi ") + title);
    }

    syncing_ = true;  // no control event while the grid is being built
    FillGrid();
    AutoSizeGridColumnsDefault(StringGrid1, 0, StringGrid1->columnCount() - 1, 0, StringGrid1->rowCount() - 1, -1,
                               false);
    syncing_ = false;
    // Called on its own because SetControlsFromRow returns at once in rename mode or without
    // fields, and the controls not in use would then stay visible.
    UpdateControlVisibility();
    // An archive without fields has just the title row, and then no cell is made current.
    if (StringGrid1->rowCount() > 1)
        StringGrid1->setCurrentCell(1, 1);
    SetControlsFromRow();
    StringGrid1->setFocus();
}

QString TFormArchDt::cell(int row, int column) const
{
    return GridCellText(StringGrid1, row, column);
}

void TFormArchDt::setCell(int row, int column, const QString& text)
{
    SetGridCellText(StringGrid1, row, column, text);
}

// Callers pass one flag through several cells and report it at the end, so bad numbers do not
// bring up a message for each cell.
int TFormArchDt::cellInteger(int row, int column, bool& numericError) const
{
    return ParseIntegerFlag(cell(row, column), numericError);
}

void TFormArchDt::setIntegerCell(int row, int column, qint64 value)
{
    setCell(row, column, FormatIntegerBlankZero(value));
}

// Row numbers equal field numbers. 0 stands for no usable row: nothing selected (-1), the title
// row or a row past the end; callers take it as nothing to do.
int TFormArchDt::currentFieldRow() const
{
    const int row = StringGrid1->currentRow();
    return row >= 1 && row < StringGrid1->rowCount() ? row : 0;
}

// Takes the names as typed so far, not those of the archive. Blank names are kept, because
// ExpandFormulaShortcuts relies on entry i being field i + 1.
QStringList TFormArchDt::gridFieldNames() const
{
    QStringList names;
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        names << TrimControlChars(cell(r, ColName));
    return names;
}

// In upper case because IsValidFieldFormula expects the names that way.
QStringList TFormArchDt::upperFieldNames() const
{
    QStringList names = gridFieldNames();
    for (QString& name : names)
        name = name.toUpper();
    return names;
}

// Loads the role names first, so that the role lookups behind the default buttons start from the
// stored state, then fills the page list and the grid for the current mode.
void TFormArchDt::FillGrid()
{
    LoadNomeCampiDef(archive_);
    const REC_DATILOC& options = archive_->DAT;
    QStringList pages{QStringLiteral("nessuna")};
    // Item 0 is "nessuna" and item p is page p, so the chosen index can be stored as the page
    // number without conversion.
    for (int p = 1; p <= kAdditionalPageCount; ++p)
        pages << options.NomiPagInsAnag[p];
    RadioGroup_pg->setItems(pages);

    StringGrid1->setRowCount(archive_->Arita + 1);
    StringGrid1->setColumnCount(fullMode_ ? FullModeColumns : 2);
    SetGridFixedCells(StringGrid1, 1, 1);
    // Indexed by column number, so the order must follow the column constants. Rename mode uses
    // just the first two.
    static const char* const kHeaders[FullModeColumns] = {"N",    "Nome campo", "Num",         "Arr",     "Tras",
                                                           "Mod",  "Help",       "Formula",     "Infomazioni",
                                                           "Tabella", "Info",    "Colore",      "Pag"};
    for (int c = 0; c < StringGrid1->columnCount(); ++c)
        setCell(0, c, QString::fromUtf8(kHeaders[c]));

    // The default role names offered here are what JvXPButton1Click copies into a name cell.
    if (!fullMode_) {
        ComboBox3->clear();
        for (int id = 1; id <= GetPredefinedFieldCount(archive_); ++id)
            ComboBox3->addItem(GetPredefinedFieldDefaultName(archive_, id));
        ComboBox3->setCurrentIndex(ComboBox3->count() > 0 ? 0 : -1);
    }

    for (int r = 1; r <= archive_->Arita; ++r) {
        const INF_CAMPI& f = archive_->DatiCampi[r];
        if (!fullMode_) {
            setCell(r, ColNumber, QString::number(r));
            setCell(r, ColName, f.NomeCampo);
            continue;
        }
        // Field 5 of length 30 with EsisteTabOk set reads "5 (30) #".
        setCell(r, ColNumber, QString::number(r) + QStringLiteral(" (") + QString::number(f.LunghCampo)
                                  + QStringLiteral(")") + (f.EsisteTabOk ? QStringLiteral(" #") : QString()));
        setCell(r, ColName, f.NomeCampo);
        setIntegerCell(r, ColKind, f.NUMOK);
        // ARRNM holds the rounding code of a numeric field but the text transformation of the
        // others, so NUMOK decides the column: an ARRNM of 2 goes to ColRounding when NUMOK is 1
        // and to ColTransform otherwise.
        setCell(r, ColRounding, f.NUMOK == 1 ? FormatIntegerBlankZero(f.ARRNM) : QString());
        setCell(r, ColTransform, f.NUMOK != 1 ? FormatIntegerBlankZero(f.ARRNM) : QString());
        setIntegerCell(r, ColEditMode, f.MODIF);
        setCell(r, ColHelp, f.LHELP);
        setCell(r, ColFormula, f.LFORM);
        setCell(r, ColInfoFile, f.NFINF);
        setCell(r, ColTableFile, f.NFTAB);
        setIntegerCell(r, ColInfoBits, f.TpInfo);
        setIntegerCell(r, ColColour, f.Colore);
        setIntegerCell(r, ColPage, f.NumPgVis);
    }
    // The grid accepts typing, so the number column and the title row are locked cell by cell.
    // item() gives null for a cell that was never filled.
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        if (QTableWidgetItem* item = StringGrid1->item(r, ColNumber))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    for (int c = 0; c < StringGrid1->columnCount(); ++c) {
        if (QTableWidgetItem* item = StringGrid1->item(0, c))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    if (fullMode_)
        CheckFormulas();
}

// Gives a separate message for each wrong formula, judged against the names now in the grid. It
// only warns: OK goes on to store the formula all the same.
void TFormArchDt::CheckFormulas()
{
    if (!fullMode_)
        return;
    const QStringList names = upperFieldNames();
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        const QString formula = cell(r, ColFormula);
        if (!IsValidFieldFormula(formula, names))
            ShowErrorWithDetail(QStringLiteral("Formula errata: "), formula);
    }
}

// Shows the controls that fit the mode, the kind of field and the rounding. A numeric field (1)
// gets the rounding group and at most one of the two decimals groups, an alphanumeric one (0) the
// transformation group, a date (2) none of these. It reads the radio groups, so they must be set
// before the call.
void TFormArchDt::UpdateControlVisibility()
{
    const int kind = RadioGroup1->itemIndex();
    const int rounding = RadioGroup2_Arr->itemIndex();
    const bool userArchive = archive_->TipoArc7 == APersonale78;
    RadioGroup2_Arr->setVisible(fullMode_ && kind == 1);
    RadioGroup3->setVisible(fullMode_ && kind == 0);
    RadioGroup5_Dec->setVisible(fullMode_ && kind == 1 && RoundingHasDecimals(rounding));
    RadioGroup5_00->setVisible(fullMode_ && kind == 1 && RoundingHasNoDecimals(rounding));
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Button1, Button2, RadioGroup1, RadioGroup4,
                                                      GroupBox1})
        w->setVisible(fullMode_);
    const bool pages = fullMode_ && archive_->DAT.GestNomiPagInsAnagOk;
    RadioGroup_pg->setVisible(pages);
    Button3->setVisible(pages && !userArchive);
    // Needs no test of the mode: in rename mode the button is hidden along with GroupBox1, its
    // parent.
    Button4->setVisible(!userArchive);
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox3, Button5, CheckBox4})
        w->setVisible(!fullMode_);
}

// Loads the side controls from the cells of the current row. Rename mode, a missing row and a
// nested call leave everything as it is; syncing_ is set while the controls change, so that their
// handlers do not write back.
void TFormArchDt::SetControlsFromRow()
{
    const int r = currentFieldRow();
    if (!fullMode_ || r == 0 || syncing_)
        return;
    syncing_ = true;
    bool numericError = false;
    // Cells are free text, so a typed number may lie outside the items of the group and has to be
    // limited before it serves as an index.
    const int kind = ClampIndexToCount(cellInteger(r, ColKind, numericError), RadioGroup1->count());
    RadioGroup1->setItemIndex(kind);
    if (kind == 1) {
        const RoundingControls c = RoundingControlsFromCode(cellInteger(r, ColRounding, numericError));
        RadioGroup2_Arr->setItemIndex(c.rounding);
        RadioGroup5_Dec->setItemIndex(c.decimals);
        RadioGroup5_00->setItemIndex(c.zeros);
    } else {
        RadioGroup3->setItemIndex(ClampIndexToCount(cellInteger(r, ColTransform, numericError), RadioGroup3->count()));
    }
    // Must follow the kind and rounding just set, and come before the page group is tested for
    // being hidden.
    UpdateControlVisibility();

    RadioGroup4->setItemIndex(ClampIndexToCount(cellInteger(r, ColEditMode, numericError), RadioGroup4->count()));
    // Tests isHidden and not isVisible because the constructor gets here before the dialog is
    // shown, when no child counts as visible yet.
    if (!RadioGroup_pg->isHidden()) {
        RadioGroup_pg->setTitle(QStringLiteral(" Vis. il campo \"") + cell(r, ColName)
                                + QStringLiteral("\"  nella scheda ... "));
        RadioGroup_pg->setItemIndex(ClampIndexToCount(cellInteger(r, ColPage, numericError), RadioGroup_pg->count()));
    }

    // The cell holds 1 for the info, plus 2 for two lines and plus 4 for the double spacing: 5
    // ticks the first and third box, 7 all three. The last two boxes depend on the first and are
    // hidden without it.
    const int info = cellInteger(r, ColInfoBits, numericError);
    CheckBox1->setChecked(info > 0);
    CheckBox2->setChecked(info == 3 || info == 7);
    CheckBox3->setChecked(info == 5 || info == 7);
    CheckBox2->setVisible(CheckBox1->isChecked());
    CheckBox3->setVisible(CheckBox1->isChecked());

    const int colour = cellInteger(r, ColColour, numericError);
    // Windows colour values keep blue in the top byte, so this test picks black text from a blue
    // of 0x80 upwards: 0x800080 gets black, 0x4080FF white.
    Panel_col->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                 .arg(ColourFromWindowsValue(colour).name(),
                                      colour > 0x7FFFFF ? QStringLiteral("black") : QStringLiteral("white")));

    Label1->setText(cell(r, ColName));
    Label2->setText(ColumnExplanation(StringGrid1->currentColumn()));
    syncing_ = false;
    ReportNumericError(numericError, QString());
}

// The result goes to Label2. Columns without a text, and -1 for no column, give an empty string
// that clears the label.
QString TFormArchDt::ColumnExplanation(int column)
{
    switch (column) {
    case ColName:
        return QStringLiteral("Nome campo");
    case ColKind:
        return QStringLiteral("Indica se il campo è un numerico/alfanumerico/data");
    case ColRounding:
        return QStringLiteral("Arrotondamento da dare all'eventuale campo numerico");
    case ColTransform:
        return QStringLiteral("Trasformare il campo durante l'inserimento");
    case ColEditMode:
        return QStringLiteral("Serve per controllare le modifiche accidentali del campo");
    case ColHelp:
        return QStringLiteral("Help visualizzato nella finestra dell'anagrafica");
    case ColFormula:
        return QStringLiteral(
            "Formula che mette in relazione più campi dell'archivio (car.speciali:  $=campo   à=#   è=[ )");
    case ColInfoFile:
        return QStringLiteral("File informazioni che viene visualizzato con il tasto help");
    case ColTableFile:
        return QStringLiteral("File tabella contenente valori di default del campo");
    case ColInfoBits:
        return QStringLiteral("Indica se si vuole evidenziare il campo sulle info dell'anagrafica");
    case ColColour:
        return QStringLiteral("Indica il colore con cui viene evidenziato il campo nell'anagrafica");
    case ColPage:
        return QStringLiteral("Numero pagina della finestra dell'anagrafica dove visualizzare il campo");
    default:
        return QString();
    }
}

// The first kind is written as an empty cell. Reloading the row swaps the rounding and
// transformation groups; the cell of the group no longer shown keeps its text, and storeRow later
// picks the right one by kind.
void TFormArchDt::RadioGroup1Click()
{
    const int r = currentFieldRow();
    if (syncing_ || r == 0)
        return;
    const int kind = RadioGroup1->itemIndex();
    setCell(r, ColKind, kind <= 0 ? QString() : QString::number(kind));
    SetControlsFromRow();
}

// Reads all three groups, as the code depends on them together. The visibility is updated
// afterwards because going from whole units to decimals changes which decimals group applies.
void TFormArchDt::RoundingClick()
{
    const int r = currentFieldRow();
    if (syncing_ || r == 0)
        return;
    RoundingControls c;
    c.rounding = RadioGroup2_Arr->itemIndex();
    c.decimals = RadioGroup5_Dec->itemIndex();
    c.zeros = RadioGroup5_00->itemIndex();
    setCell(r, ColRounding, RoundingCodeFromControls(c));
    UpdateControlVisibility();
}

// The item index is itself the stored number, so item 1 is written as 1 without a table of codes;
// the same holds for the edit mode and the page below.
void TFormArchDt::RadioGroup3Click()
{
    const int r = currentFieldRow();
    if (!syncing_ && r != 0)
        setIntegerCell(r, ColTransform, RadioGroup3->itemIndex());
}

void TFormArchDt::RadioGroup4Click()
{
    const int r = currentFieldRow();
    if (!syncing_ && r != 0)
        setIntegerCell(r, ColEditMode, RadioGroup4->itemIndex());
}

void TFormArchDt::RadioGroup_pgClick()
{
    const int r = currentFieldRow();
    if (!syncing_ && r != 0)
        setIntegerCell(r, ColPage, RadioGroup_pg->itemIndex());
}

// Builds the sum that SetControlsFromRow takes apart: all three ticked give 1 + 2 + 4 = 7. Without
// the first box the result is 0 whatever the others say, and the reload then unticks and hides
// them.
void TFormArchDt::CheckBoxClick()
{
    const int r = currentFieldRow();
    if (syncing_ || r == 0)
        return;
    int info = 0;
    if (CheckBox1->isChecked())
        info = 1 + (CheckBox2->isChecked() ? 2 : 0) + (CheckBox3->isChecked() ? 4 : 0);
    setIntegerCell(r, ColInfoBits, info);
    SetControlsFromRow();
}

// The picker is handed the colour now in the cell, and the reload gives the button its new colour
// with a contrasting text.
void TFormArchDt::Panel_colClick()
{
    const int r = currentFieldRow();
    if (syncing_ || r == 0)
        return;
    setIntegerCell(r, ColColour, PickColorFromDialog(ParseIntegerOrZero(cell(r, ColColour))));
    SetControlsFromRow();
}

// Works on one column, page or colour, in three steps: clear it, fill in the defaults of the
// fields that play a role, then give phone and IBAN fields a value by their name. Values entered
// by hand are lost, though just in the grid until OK.
void TFormArchDt::applyDefaultColoursOrPages(bool pages)
{
    const int column = pages ? ColPage : ColColour;
    const int rows = StringGrid1->rowCount();
    for (int r = 1; r < rows; ++r)
        setCell(r, column, QString());
    for (int id = 1; id <= GetPredefinedFieldCount(archive_); ++id) {
        const int field = GetPredefinedFieldNumber(archive_, id);
        // A role without a field gives 0, which would be the title row.
        if (field < 1 || field >= rows)
            continue;
        // A field with two roles ends up with the default of the higher role number, since the
        // later write replaces the earlier one.
        setIntegerCell(field, column, pages ? GetPredefinedFieldDefaultPage(id, archive_)
                                            : GetPredefinedFieldDefaultColor(id, archive_));
    }
    // Article archives get no guess by name. Elsewhere it touches just the cells still blank, so a
    // role's default wins. The pages flag also serves as withFax, so the phone test can differ
    // between pages and colours.
    if (!IsArchiveArticleTyped(archive_)) {
        for (int r = 1; r < rows; ++r) {
            if (!IsBlank(cell(r, column)))
                continue;
            const QString name = cell(r, ColName).toUpper();
            if (IsPhoneFieldName(name, pages))
                setIntegerCell(r, column, pages ? kPhoneFieldPage : kPhoneFieldColour);
            else if (IsIbanFieldName(name))
                setIntegerCell(r, column, pages ? kIbanFieldPage : kIbanFieldColour);
        }
    }
    SetControlsFromRow();
}

void TFormArchDt::Button4Click()
{
    applyDefaultColoursOrPages(false);
    ShowInfo(QStringLiteral("I colori di default per i campi sono stati impostati"));
}

void TFormArchDt::Button3Click()
{
    applyDefaultColoursOrPages(true);
    ShowInfo(QStringLiteral("I raggruppamenti di default per i campi sono stati impostati"));
}

// Puts the default role name into the cell of each field that plays a role under another name; the
// comparison is exact, so a difference in case counts too. With CheckBox4 ticked each change is
// confirmed separately, and a refusal skips just that one. The names stay in the grid until
// BitBtn1Click carries them further.
void TFormArchDt::Button5Click()
{
    QString list;
    int count = 0;
    for (int id = 1; id <= GetPredefinedFieldCount(archive_); ++id) {
        const int field = GetPredefinedFieldNumber(archive_, id);
        if (field < 1 || field >= StringGrid1->rowCount())
            continue;
        const QString oldName = cell(field, ColName);
        const QString defaultName = GetPredefinedFieldDefaultName(archive_, id);
        if (oldName == defaultName)
            continue;
        if (CheckBox4->isChecked()
            && !AskYesNoWithDetail(QStringLiteral("Confermi trasformazione: "),
                                   QStringLiteral("\r\n") + oldName + QStringLiteral(" -> \r\n") + defaultName))
            continue;
        setCell(field, ColName, defaultName);
        list += QLatin1Char('[') + oldName + QStringLiteral(" -> ") + defaultName + QStringLiteral("]  ");
        ++count;
    }
    if (count == 0)
        ShowInfo(QStringLiteral("Nessun nome di campo assegnato"));
    else if (count == 1)
        ShowInfoWithDetail(QStringLiteral("Assegnato un solo nome di campi di default: "), list);
    else
        ShowInfoWithDetail(QStringLiteral("Assegnati ") + QString::number(count)
                               + QStringLiteral(" nomi di campi di default: "),
                           list);
}

// Does nothing on the title row or with a blank choice, so the button cannot empty a field name.
void TFormArchDt::JvXPButton1Click()
{
    const int r = currentFieldRow();
    if (r != 0 && !IsBlank(ComboBox3->currentText()))
        setCell(r, ColName, ComboBox3->currentText());
}

// Proposes the two file names from the field's name, touching just blank cells so that typed names
// stay. It runs on Enter and again for each row on OK, so a cell emptied by the user may be filled
// again. Rename mode does not have these columns.
void TFormArchDt::FillDefaultFileNames(int row)
{
    if (!fullMode_ || row < 1 || row >= StringGrid1->rowCount())
        return;
    const QString name = TrimControlChars(cell(row, ColName));
    if (IsBlank(name))
        return;
    // Supplier fields may use the customers' value tables, never their information files.
    if (IsBlank(cell(row, ColInfoFile)))
        setCell(row, ColInfoFile, GetDefaultTableFileName(archive_->TipoArc7, name, QString(), false));
    if (IsBlank(cell(row, ColTableFile)))
        setCell(row, ColTableFile, GetDefaultTableFileName(archive_->TipoArc7, name, QString(), true));
}

// Takes the names once and goes through all rows. With field 2 named Prezzo, "$2" becomes
// "[Prezzo]". The check comes last because it judges bracketed references, and a shortcut becomes
// one only through the expansion.
void TFormArchDt::ExpandAllFormulaShortcuts()
{
    if (!fullMode_)
        return;
    const QStringList names = gridFieldNames();
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        setCell(r, ColFormula, ExpandFormulaShortcuts(cell(r, ColFormula), names));
    CheckFormulas();
}

// Finishes the cell just confirmed with Enter or Tab, whether the key came from the grid or from a
// cell editor: it fills in dependent cells, normalises the text and reloads the controls so that
// they show the typed value.
void TFormArchDt::StringGrid1KeyEnter()
{
    const int r = currentFieldRow();
    const int c = StringGrid1->currentColumn();
    if (r == 0 || c < 0)
        return;
    if (fullMode_) {
        // A new name can leave formulas that still use the old one. Those references are rewritten
        // on OK, so at this point the user is just told.
        if (c == ColName)
            CheckFormulas();
        FillDefaultFileNames(r);
        if (c == ColFormula)
            ExpandAllFormulaShortcuts();
    }
    const QString text = cell(r, c);
    // A lone "+" repeats the cell above, so in row 4 it copies row 3. Row 1 is left out because
    // above it are just the titles.
    if (r > 1 && text.trimmed() == QStringLiteral("+"))
        setCell(r, c, cell(r - 1, c));
    else
        setCell(r, c, RemoveControlCharsTrim(text));
    SetControlsFromRow();
}

// Lets the user pick the value from a table file named after the column, such as ArchDtNum.tab for
// the kind. Columns without a case do nothing.
void TFormArchDt::StringGrid1DblClick(int row, int column)
{
    if (!fullMode_ || row < 1 || row >= StringGrid1->rowCount())
        return;
    QString shortName;
    QString title;
    switch (column) {
    case ColKind:
        shortName = QStringLiteral("Num");
        title = QStringLiteral("Tipo Campo");
        break;
    case ColRounding:
        // The rounding table is offered only while its group applies to the field, so a text field
        // or a date gets none; the transformation below follows the same rule.
        if (RadioGroup2_Arr->isHidden())
            return;
        shortName = QStringLiteral("Arr");
        title = QStringLiteral("Arrotondamento da applicare");
        break;
    case ColTransform:
        if (RadioGroup3->isHidden())
            return;
        shortName = QStringLiteral("Tras");
        title = QStringLiteral("Trasformazione automatica del Campo");
        break;
    case ColEditMode:
        shortName = QStringLiteral("Mod");
        title = QStringLiteral("Tipo modifiche del Campo");
        break;
    case ColFormula:
        shortName = QStringLiteral("Form");
        title = QStringLiteral("Formule associate al Campo");
        break;
    default:
        return;
    }
    const QString initial = cell(row, column);
    // Starts as the present text, so the cell keeps its value if the picker leaves this variable
    // untouched.
    QString result = initial;
    PickValueFromTable(title, QString(), QStringLiteral("ArchDt") + shortName + QStringLiteral(".tab"), result, -1,
                       true, true, false, initial);
    setCell(row, column, result);
    SetControlsFromRow();
}

// Takes the document name from the grid, so a name just typed works before it is stored. It
// becomes part of a path in the help folder, hence the check that it does not lead elsewhere.
void TFormArchDt::Button1Click()
{
    const int r = currentFieldRow();
    if (r == 0 || IsBlank(cell(r, ColInfoFile)) || !CheckNameInsideFolder(cell(r, ColInfoFile)))
        return;
    ShowRtfDocumentWindow(QStringLiteral("Help campo: ") + cell(r, ColName),
                          GetHelpFolderFile(TrimControlChars(cell(r, ColInfoFile)) + QStringLiteral(".rtf")), true,
                          false, true);
}

void TFormArchDt::Button2Click()
{
    const int r = currentFieldRow();
    if (r == 0 || IsBlank(cell(r, ColTableFile)))
        return;
    // Whatever the picker returns here is dropped: the button opens the field's table and sets no
    // cell.
    QString result;
    const auto& categoryKind = MasterDataServices().GetCategoryKindOfField;
    // The hook may not be installed; -1 is then passed as the category.
    const int category = categoryKind ? categoryKind(archive_, r, true) : -1;
    ShowTablePicker(cell(r, ColName), QString(), TrimControlChars(cell(r, ColTableFile)) + QStringLiteral(".tab"),
                    result, category, true, false, false, QString());
}

// Copies one grid row into the field data, except the name, which BitBtn1Click has already stored.
// r must be a valid field number, as it indexes DatiCampi directly.
void TFormArchDt::storeRow(int r, bool& numericError)
{
    INF_CAMPI& f = archive_->DatiCampi[r];
    f.NUMOK = cellInteger(r, ColKind, numericError);
    // NUMOK must already hold the new kind here, because it decides which of the two columns ARRNM
    // is read from.
    f.ARRNM = cellInteger(r, f.NUMOK == 1 ? ColRounding : ColTransform, numericError);
    f.MODIF = cellInteger(r, ColEditMode, numericError);
    f.LHELP = TrimControlChars(cell(r, ColHelp));
    f.LFORM = TrimControlChars(cell(r, ColFormula));
    // The two file names are joined to the help and the archive folder: a name reaching elsewhere
    // is refused and the field keeps its old one.
    for (auto [column, name] : {std::pair{ColInfoFile, &f.NFINF}, std::pair{ColTableFile, &f.NFTAB}}) {
        const QString typed = TrimControlChars(cell(r, column));
        if (CheckNameInsideFolder(typed))
            *name = typed;
        else
            setCell(r, column, *name);
    }
    f.TpInfo = cellInteger(r, ColInfoBits, numericError);
    f.Colore = cellInteger(r, ColColour, numericError);
    f.NumPgVis = cellInteger(r, ColPage, numericError);
}

// Writes the grid into the archive, saves the structure and closes. In full mode the order
// matters: field and role names first, then the references in the formula cells, then the
// shortcuts and last the rows, so that the finished formulas are stored. Rename mode has no
// formula column and leaves the whole job to RenameArchiveFields, which also updates the stored
// formulas.
void TFormArchDt::BitBtn1Click()
{
    // Keeps the loops to rows that exist both in the archive and in the grid.
    const int fields = std::min(archive_->Arita, StringGrid1->rowCount() - 1);
    if (fullMode_) {
        // The formulas are taken from the grid below, so the renames are carried into its cells;
        // all at once, so that two fields may swap their names.
        QList<FieldRename> renames;
        for (int r = 1; r <= fields; ++r) {
            const QString newName = TrimControlChars(cell(r, ColName));
            const QString oldName = archive_->DatiCampi[r].NomeCampo;
            // Unchanged fields are left out, so the rename list stays empty and role names and
            // formulas are not touched when no name was edited.
            if (newName == oldName)
                continue;
            archive_->DatiCampi[r].NomeCampo = newName;
            renames.append(FieldRename{oldName, newName});
        }
        if (!renames.isEmpty()) {
            RenamePredefinedFieldNames(archive_, renames);
            for (int q = 1; q < StringGrid1->rowCount(); ++q)
                setCell(q, ColFormula, RenameFormulaReferences(cell(q, ColFormula), renames));
        }
        // Must come after the renames. If fields 1 and 2 swap the names A and B, "$1" becomes
        // "[B]", the new name of field 1; expanded before the renames, it would be turned into
        // "[A]" and point at field 2.
        ExpandAllFormulaShortcuts();
        bool numericError = false;
        for (int r = 1; r <= fields; ++r) {
            FillDefaultFileNames(r);
            storeRow(r, numericError);
        }
        ReportNumericError(numericError, QString());
    } else {
        QList<std::pair<int, QString>> names;
        for (int r = 1; r <= fields; ++r)
            names.append({r, cell(r, ColName)});
        RenameArchiveFields(archive_, names);
    }
    if (StringGrid1->rowCount() > 1)
        StringGrid1->setCurrentCell(1, StringGrid1->currentColumn() < 0 ? 1 : StringGrid1->currentColumn());
    // Saved once, after all the rows have reached the archive, so the file gets names, formulas
    // and properties that belong together.
    SaveArchiveStructure(archive_, false, true);
    LogSessionEvent(1, windowTitle(), kFieldEditLogCode);
    accept();
}

// Nothing has to be undone: this form writes DatiCampi only on OK, and the grid goes away with the
// dialog.
void TFormArchDt::BitBtn2Click()
{
    reject();
}

void TFormArchDt::BitBtn3Click()
{
    OpenHelpPage(FieldEditorHelpPage);
}

// Restores the saved placement first; rename mode then replaces the width with one that suits its
// two columns and the name list, and keeps the height.
void TFormArchDt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    if (!fullMode_)
        resize(GroupBox3->sizeHint().width() + 28 + StringGrid1->sizeHint().width(), height());
    ApplyWindowColours(this);
    ApplyGridStyle(StringGrid1);
    for (RadioGroupBox* g : {RadioGroup1, RadioGroup2_Arr, RadioGroup5_Dec, RadioGroup5_00, RadioGroup3, RadioGroup4,
                             RadioGroup_pg})
        TranslateRadioGroup(g);
    TranslateGroupBox(GroupBox1);
    TranslateGroupBox(GroupBox3);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        TranslateCheckBox(w);
    for (QWidget* w : std::initializer_list<QWidget*>{Panel_col, Button1, Button2, Button3, Button4, Button5,
                                                      JvXPButton1, BitBtn1, BitBtn2, BitBtn3})
        TranslateButton(w);
    TranslateStringGridHeader(StringGrid1);
    setWindowTitle(TranslateText(windowTitle()));
}

// Accepting, rejecting and closing the window all end here. Placement is saved in full mode alone,
// so the narrow rename window does not overwrite it.
void TFormArchDt::done(int result)
{
    if (fullMode_)
        placement_.Save(this);
    QDialog::done(result);
}

// Works the column widths out again whenever the dialog changes size.
void TFormArchDt::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    AutoSizeGridColumnsDefault(StringGrid1, 0, StringGrid1->columnCount() - 1, 0, StringGrid1->rowCount() - 1, -1,
                               false);
}

// Runs before the grid handles the key, so the current cell is still the one being confirmed. The
// event is then passed on, and the grid can still react to it.
bool TFormArchDt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
            StringGrid1KeyEnter();
    }
    return QDialog::eventFilter(watched, event);
}

// Sets the shared state before the checks, so it describes the last request even if the editor did
// not open. The null test protects the read of TipoArc7, and the archives are loaded before the
// user's right is checked.
void ShowFieldDefinitionsEditor(RecArchivio* archive, bool fullMode)
{
    EditedArchive = archive;
    FieldEditorFullMode = fullMode;
    if (!archive || !EnsureArchivesLoaded(archive->TipoArc7) || !CheckModuleAccess(kArchiveModule, true, true))
        return;
    WarnOtherStationsConnected();
    TFormArchDt form(archive, fullMode);
    ShowFormModal(form);
}

}  // namespace zel
