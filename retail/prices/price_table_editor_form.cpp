/*
 * Shows and edits one quantity price table in a grid, with quantity thresholds in row 0, prices
 * below them and titles in column 0. A PriceTable is read from a file and put on screen by
 * ShowTable; TableFromGrid does the reverse, and between the two the grid and the edit fields are
 * the only working copy. Commands that reshape or import take that copy, change it and show it
 * again, so the archive changes only through the save, copy and delete commands. FinishEditing has
 * to run before the grid is read, or the text of a cell still open is missed. The loading_ flag
 * silences the change handlers while the code itself fills the controls.
 */
#include "retail/prices/price_table_editor_form.h"

#include "archive/named_configurations.h"
#include "archive/system_parameters.h"
#include "core/commit_first_delegate.h"
#include "core/format_code_chooser.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "retail/remembered_cell.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

constexpr int kPrintSlot = 43;
// Shared by the range of SpinNumero and the clamp in the constructor, so that the two agree on the
// numbers accepted.
constexpr int kMaxTableNumber = 99999999;
// splitFields stops one field past this limit, which lets ImportFieldCount recognise a line that
// is too long and answer 0.
constexpr int kMaxImportFields = 99999;
// With many columns the width stops shrinking here and the grid becomes wider than its viewport.
constexpr int kMinColumnWidth = 60;
const QString kTable = QStringLiteral("Tabella");

// The cell that was current at the last change of cell and the column choice of the print, kept
// while the program runs.
struct EditorMemory {
    // Row and column may lie outside the next table shown; AfterSizeChange clamps them before use.
    int row = 0;
    int column = 0;
    QString printMask;
};
EditorMemory memory;
// The registered function replaces the whole struct, so a field added to EditorMemory is reset
// without further work.
const StateResetRegistration resetMemory([] { memory = EditorMemory(); });

QPushButton* makeButton(const QString& caption, QWidget* parent, const QString& hint = QString())
{
    auto* button = new QPushButton(caption, parent);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the edit
    // fields would then click one of them.
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

}  // namespace

// The grid: cells take typing only in edit mode and outside the fixed row and column.
class PriceTableGrid : public QTableWidget {
public:
    explicit PriceTableGrid(TFormTabPrz* form) : QTableWidget(form), form_(form) {}

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // Both limits are read at each attempt, so ticking a box that frees row 0 or entering edit
        // mode takes effect at once, with no change to the edit triggers.
        if (!form_->editMode_ || index.row() < GridFixedRows(this) || index.column() < GridFixedCols(this))
            return false;
        return QTableWidget::edit(index, trigger, event);
    }

private:
    // The dialog is also the Qt parent of the grid and owns it; the pointer is only used to read
    // editMode_.
    TFormTabPrz* form_;
};

// The number is clamped first, so 0 opens table 1. Setting the spin box is kept silent by loading_
// and LoadNumber is called explicitly, because a spin box already at 1 would signal nothing for
// number 1 and no table would be loaded. BuildControls must come first, since everything after it
// uses the controls.
TFormTabPrz::TFormTabPrz(int mode, int number, const QString& description, QWidget* parent)
    : QDialog(parent), mode_(mode), description_(description)
{
    setObjectName(QStringLiteral("FormTabPrz"));
    QString caption = QStringLiteral("Tabella Prezzi x Quantità");
    if (!description.isEmpty())
        caption += QStringLiteral(" dell'articolo : ") + description;
    setWindowTitle(caption);
    BuildControls();
    priceCode_ = SalesPriceFormatCode;
    ShowPriceCode();
    // The number controls are only hidden when each article has a single table: SpinNumero still
    // holds the number that loading, saving and deleting use.
    LabelNumero->setVisible(!OneQuantityPriceTablePerArticle);
    SpinNumero->setVisible(!OneQuantityPriceTablePerArticle);
    ButtonCarica->setVisible(!OneQuantityPriceTablePerArticle);
    ButtonSeleziona->setVisible(mode_ == 1 && !OneQuantityPriceTablePerArticle);
    loading_ = true;
    SpinNumero->setValue(std::clamp(number, 1, kMaxTableNumber));
    loading_ = false;
    LoadNumber(SpinNumero->value());
    ApplyViewMode();
    UpdateImportSize();
    ApplyFixedRow();
    resize(900, 600);
}

TFormTabPrz::~TFormTabPrz() = default;

// Creates the controls, lays them out and connects them. The button, box and number connections
// come last, so that set-up steps such as setRange, which moves the spin box from 0 to 1, run no
// handler.
void TFormTabPrz::BuildControls()
{
    LabelNumero = new QLabel(QStringLiteral("N. "), this);
    SpinNumero = new QSpinBox(this);
    SpinNumero->setRange(1, kMaxTableNumber);
    // A number typed digit by digit loads its table once, when complete.
    SpinNumero->setKeyboardTracking(false);
    SpinNumero->setToolTip(QStringLiteral("Seleziona la ") + kTable + QStringLiteral(" N. ..."));
    ButtonCarica = makeButton(QStringLiteral("Carica"), this,
                              QStringLiteral("Consente di caricare la ") + kTable + QStringLiteral(" N. ..."));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ButtonAnnotazione = makeButton(QStringLiteral("<<"), this,
                                   QStringLiteral("Riporta la descrizione dell’articolo nelle Annotazioni"));
    // These six fields are never shown. They carry header entries 1 to 6 from ShowTable to
    // TableFromGrid, so that editing and saving a table does not lose them.
    for (QLineEdit*& edit : EditMisure) {
        edit = new QLineEdit(this);
        edit->hide();
    }
    auto* top = new QHBoxLayout;
    top->addWidget(LabelNumero);
    top->addWidget(SpinNumero);
    top->addWidget(ButtonCarica);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Annotazione"), this));
    top->addWidget(Edit1, 1);
    top->addWidget(ButtonAnnotazione);

    JvSg_TabPrz = new PriceTableGrid(this);
    JvSg_TabPrz->setObjectName(QStringLiteral("JvSg_TabPrz"));
    JvSg_TabPrz->horizontalHeader()->hide();
    JvSg_TabPrz->verticalHeader()->hide();
    JvSg_TabPrz->setSelectionMode(QAbstractItemView::SingleSelection);
    JvSg_TabPrz->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::DoubleClicked);
    JvSg_TabPrz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter lets the dialog take Enter before the table handles it; see eventFilter.
    JvSg_TabPrz->installEventFilter(this);
    // The first function styles each cell as it is painted, from the current cell at that moment;
    // the second sends Enter pressed in an open cell editor to the same GridKeyEnter that
    // eventFilter uses.
    JvSg_TabPrz->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            option->displayAlignment = Qt::AlignCenter;
            // Tables of two rows or fewer get no guide colours, and fixed cells keep their own
            // look in larger ones.
            if (JvSg_TabPrz->rowCount() <= 2 || index.row() < GridFixedRows(JvSg_TabPrz)
                || index.column() < GridFixedCols(JvSg_TabPrz))
                return;
            const int row = JvSg_TabPrz->currentRow();
            const int column = JvSg_TabPrz->currentColumn();
            QColor colour = Qt::white;
            // The coloured cells lead from the titles to the current cell. With the current cell
            // at row 3, column 4 and one fixed row and column, these are columns 1 to 3 of row 3
            // and rows 1 and 2 of column 4; the rest stays white.
            if (index.row() == row && index.column() == column)
                colour = option->palette.color(QPalette::Highlight).lighter(130);
            else if ((index.row() == row && index.column() < column) || (index.column() == column && index.row() < row))
                colour = ColourFromWindowsValue(TableRowColour);
            option->backgroundBrush = colour;
        },
        [this](int) { GridKeyEnter(); }, JvSg_TabPrz));
    connect(JvSg_TabPrz, &QTableWidget::currentCellChanged, this, &TFormTabPrz::CurrentCellChanged);

    // The pages of the edit mode.
    PageControl = new QTabWidget(this);
    TabQuantita = new QWidget;
    EditDa = new QLineEdit(TabQuantita);
    EditA = new QLineEdit(TabQuantita);
    EditIncremento = new QLineEdit(TabQuantita);
    ButtonCreaQuantita = makeButton(QStringLiteral("Crea"), TabQuantita);
    CheckModificaManuale = new QCheckBox(QStringLiteral("Modifica Manuale"), TabQuantita);
    CheckModificaManuale->setToolTip(QStringLiteral("Consente la modifica delle quantità contenute sulla prima riga"));
    auto* quantity = new QGridLayout(TabQuantita);
    quantity->addWidget(new QLabel(QStringLiteral("da"), TabQuantita), 0, 0);
    quantity->addWidget(EditDa, 0, 1);
    quantity->addWidget(new QLabel(QStringLiteral("a"), TabQuantita), 0, 2);
    quantity->addWidget(EditA, 0, 3);
    quantity->addWidget(new QLabel(QStringLiteral("incremento"), TabQuantita), 0, 4);
    quantity->addWidget(EditIncremento, 0, 5);
    quantity->addWidget(ButtonCreaQuantita, 0, 6);
    quantity->addWidget(CheckModificaManuale, 1, 0, 1, 4);
    quantity->setColumnStretch(7, 1);
    quantity->setRowStretch(2, 1);

    TabVuota = new QWidget;
    SpinColonne = new QSpinBox(TabVuota);
    SpinColonne->setRange(1, 999);
    ButtonCreaVuota = makeButton(QStringLiteral("Crea"), TabVuota,
                                 QStringLiteral("Crea la tabella in base al numero di colonne che è stato impostato"));
    ButtonRidimensiona = makeButton(QStringLiteral("Ridimensiona"), TabVuota,
                                    QStringLiteral("Ridimensiona la ") + kTable
                                        + QStringLiteral(" con il nuovo numero di righe e di colonne impostate"));
    CheckConsentiQuantita = new QCheckBox(QStringLiteral("Consenti la modifica delle Quantità"), TabVuota);
    CheckConsentiQuantita->setToolTip(QStringLiteral("Consente la modifica delle quantità contenute sulla prima riga"));
    auto* empty = new QGridLayout(TabVuota);
    empty->addWidget(new QLabel(QStringLiteral("N. colonne"), TabVuota), 0, 0);
    empty->addWidget(SpinColonne, 0, 1);
    empty->addWidget(ButtonCreaVuota, 0, 2);
    empty->addWidget(ButtonRidimensiona, 0, 3);
    empty->addWidget(CheckConsentiQuantita, 1, 0, 1, 4);
    empty->setColumnStretch(4, 1);
    empty->setRowStretch(2, 1);

    TabAggiorna = new QWidget;
    EditPercentuale = new QLineEdit(TabAggiorna);
    RadioAumento = new QRadioButton(QStringLiteral("Aumento"), TabAggiorna);
    RadioRiduzione = new QRadioButton(QStringLiteral("Riduzione"), TabAggiorna);
    RadioAumento->setChecked(true);
    EditArrotondamento = new QLineEdit(TabAggiorna);
    // The text only describes priceCode_, which is changed through the button beside it.
    EditArrotondamento->setReadOnly(true);
    EditArrotondamento->setToolTip(QStringLiteral("Arrotondamento dei prezzi nella griglia"));
    ButtonArrotondamento = makeButton(QStringLiteral("..."), TabAggiorna, QStringLiteral("Arrotondamento dei prezzi in Griglia"));
    ButtonRicalcola = makeButton(QStringLiteral("Ricalcola Prezzi"), TabAggiorna);
    auto* update = new QGridLayout(TabAggiorna);
    update->addWidget(new QLabel(QStringLiteral("in %"), TabAggiorna), 0, 0);
    update->addWidget(EditPercentuale, 0, 1);
    update->addWidget(RadioAumento, 0, 2);
    update->addWidget(RadioRiduzione, 0, 3);
    update->addWidget(ButtonRicalcola, 0, 4);
    update->addWidget(new QLabel(QStringLiteral("Arrotondamento dei prezzi nella griglia"), TabAggiorna), 1, 0, 1, 2);
    update->addWidget(EditArrotondamento, 1, 2, 1, 2);
    update->addWidget(ButtonArrotondamento, 1, 4);
    update->setColumnStretch(5, 1);
    update->setRowStretch(2, 1);

    TabImporta = new QWidget;
    MemoImporta = new QPlainTextEdit(TabImporta);
    MemoImporta->setLineWrapMode(QPlainTextEdit::NoWrap);
    EditSeparatore = new QLineEdit(TabImporta);
    EditSeparatore->setMaximumWidth(60);
    ButtonSvuota = makeButton(QStringLiteral("Svuota"), TabImporta, QStringLiteral("Svuota il testo"));
    ButtonIncollaTesto = makeButton(QStringLiteral("Incolla"), TabImporta, QStringLiteral("Incolla il testo dagli appunti"));
    LabelDimensione = new QLabel(TabImporta);
    ButtonImportaCrea = makeButton(QStringLiteral("Importa e crea Tabella"), TabImporta);
    ButtonImportaPrezzi = makeButton(QStringLiteral("Importa solo Prezzi"), TabImporta);
    auto* import = new QGridLayout(TabImporta);
    import->addWidget(MemoImporta, 0, 0, 4, 1);
    import->addWidget(new QLabel(QStringLiteral("Separatore"), TabImporta), 0, 1);
    import->addWidget(EditSeparatore, 0, 2);
    import->addWidget(LabelDimensione, 0, 3);
    import->addWidget(ButtonSvuota, 1, 1);
    import->addWidget(ButtonIncollaTesto, 1, 2);
    import->addWidget(ButtonImportaCrea, 2, 1, 1, 3);
    import->addWidget(ButtonImportaPrezzi, 3, 1, 1, 3);
    import->setColumnStretch(0, 1);

    PageControl->addTab(TabQuantita, QStringLiteral("Crea ") + kTable + QStringLiteral(" con le Quantità"));
    PageControl->addTab(TabVuota, QStringLiteral("Crea ") + kTable + QStringLiteral(" Vuota"));
    PageControl->addTab(TabAggiorna, QStringLiteral("Aggiorna"));
    PageControl->addTab(TabImporta, QStringLiteral("Importa"));
    PageControl->setMaximumHeight(170);

    ButtonChiudi = makeButton(QStringLiteral("Chiudi"), this);
    ButtonSeleziona = makeButton(QStringLiteral("Seleziona"), this);
    ButtonModifica = makeButton(QStringLiteral("Modifica"), this,
                                QStringLiteral("Consente la modifica dei dati in ") + kTable);
    ButtonStampa = makeButton(QStringLiteral("Stampa"), this);
    ButtonSalva = makeButton(QStringLiteral("Salva"), this, QStringLiteral("Salva la ") + kTable);
    ButtonAzzera = makeButton(QStringLiteral("Azzera"), this, QStringLiteral("Cancella tutti i prezzi in ") + kTable);
    ButtonCopiaSu = makeButton(QStringLiteral("Copia su"), this,
                               QStringLiteral("Copia la ") + kTable + QStringLiteral(" negli appunti"));
    ButtonIncolla = makeButton(QStringLiteral("Incolla"), this,
                               QStringLiteral("Incolla la ") + kTable + QStringLiteral(" dagli appunti"));
    ButtonCancTab = makeButton(QStringLiteral("Canc.Tab."), this,
                               QStringLiteral("Cancella l’intera ") + kTable + QStringLiteral(" dall’archivio"));
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {ButtonModifica, ButtonSalva, ButtonAzzera, ButtonCopiaSu, ButtonIncolla, ButtonCancTab})
        bottom->addWidget(b);
    bottom->addStretch(1);
    for (QPushButton* b : {ButtonStampa, ButtonSeleziona, ButtonChiudi})
        bottom->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(JvSg_TabPrz, 1);
    layout->addWidget(PageControl);
    layout->addLayout(bottom);

    connect(ButtonChiudi, &QPushButton::clicked, this, &TFormTabPrz::ChiudiClick);
    connect(ButtonSeleziona, &QPushButton::clicked, this, &TFormTabPrz::SelezionaClick);
    connect(ButtonModifica, &QPushButton::clicked, this, &TFormTabPrz::ModificaClick);
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormTabPrz::StampaClick);
    connect(ButtonSalva, &QPushButton::clicked, this, &TFormTabPrz::SalvaClick);
    connect(ButtonAzzera, &QPushButton::clicked, this, &TFormTabPrz::AzzeraClick);
    connect(ButtonCopiaSu, &QPushButton::clicked, this, &TFormTabPrz::CopiaSuClick);
    connect(ButtonIncolla, &QPushButton::clicked, this, &TFormTabPrz::IncollaClick);
    connect(ButtonCancTab, &QPushButton::clicked, this, &TFormTabPrz::CancTabClick);
    connect(ButtonAnnotazione, &QPushButton::clicked, this, &TFormTabPrz::AnnotazioneClick);
    // Loads even when the number has not changed, which the spin box would not signal, and so
    // replaces the grid with the stored table again.
    connect(ButtonCarica, &QPushButton::clicked, this, [this] { LoadNumber(SpinNumero->value()); });
    // The guard keeps the constructor's own setValue from loading a table; a number chosen by the
    // user passes.
    connect(SpinNumero, &QSpinBox::valueChanged, this, [this](int value) {
        if (!loading_)
            LoadNumber(value);
    });
    connect(ButtonCreaQuantita, &QPushButton::clicked, this, &TFormTabPrz::CreaQuantitaClick);
    connect(ButtonCreaVuota, &QPushButton::clicked, this, &TFormTabPrz::CreaVuotaClick);
    connect(ButtonRidimensiona, &QPushButton::clicked, this, &TFormTabPrz::RidimensionaClick);
    connect(ButtonRicalcola, &QPushButton::clicked, this, &TFormTabPrz::RicalcolaClick);
    connect(ButtonArrotondamento, &QPushButton::clicked, this, &TFormTabPrz::ArrotondamentoClick);
    connect(ButtonSvuota, &QPushButton::clicked, this, &TFormTabPrz::SvuotaTestoClick);
    connect(ButtonIncollaTesto, &QPushButton::clicked, this, &TFormTabPrz::IncollaTestoClick);
    connect(ButtonImportaCrea, &QPushButton::clicked, this, &TFormTabPrz::ImportaCreaClick);
    connect(ButtonImportaPrezzi, &QPushButton::clicked, this, &TFormTabPrz::ImportaPrezziClick);
    // The two boxes sit on different pages but share one handler, which looks at both, so
    // unticking one does not fix row 0 while the other is still ticked.
    connect(CheckModificaManuale, &QCheckBox::toggled, this, &TFormTabPrz::ApplyFixedRow);
    connect(CheckConsentiQuantita, &QCheckBox::toggled, this, &TFormTabPrz::ApplyFixedRow);
    connect(MemoImporta, &QPlainTextEdit::textChanged, this, &TFormTabPrz::UpdateImportSize);
    connect(EditSeparatore, &QLineEdit::textChanged, this, &TFormTabPrz::UpdateImportSize);
    // Normalises a number when the user leaves the field or presses Enter. setText does not raise
    // editingFinished, so texts put there by ShowTable stay as they were stored.
    const auto reformatOnLeave = [this](QLineEdit* edit, int code) {
        connect(edit, &QLineEdit::editingFinished, this,
                [edit, code] { edit->setText(ReformatNumberText(edit->text(), code, true)); });
    };
    reformatOnLeave(EditDa, QuantityFormatCode);
    reformatOnLeave(EditA, QuantityFormatCode);
    reformatOnLeave(EditIncremento, 17);
    reformatOnLeave(EditPercentuale, 17);
}

// --- The table --------------------------------------------------------------------------------------

int TFormTabPrz::Number() const
{
    return SpinNumero->value();
}

// The last used number moves only when the load succeeds, while the table is shown in either case,
// so the grid never keeps the content of the previous number.
void TFormTabPrz::LoadNumber(int number)
{
    PriceTable table;
    if (LoadPriceTable(PriceTableFilePath(number), description_, table))
        LastPriceTableNumber = number;
    ShowTable(table);
}

// Must mirror ShowTable: a header entry handled in only one of the two is lost when a table is
// shown and read back. Cell texts are taken as they stand, without parsing, so bad numbers are
// carried along too.
PriceTable TFormTabPrz::TableFromGrid() const
{
    PriceTable table;
    table.resize(JvSg_TabPrz->rowCount(), JvSg_TabPrz->columnCount());
    for (int r = 0; r < table.rows; ++r)
        for (int c = 0; c < table.columns; ++c)
            table.setCell(r, c, GridCellText(JvSg_TabPrz, r, c));
    table.header[kPriceTableAnnotation] = Edit1->text();
    // Field i belongs to header entry i + 1, so the six fields cover entries 1 to 6.
    for (int i = 0; i < 6; ++i)
        table.header[std::size_t(i + 1)] = EditMisure[std::size_t(i)]->text();
    table.header[kPriceTableQuantityFrom] = EditDa->text();
    table.header[kPriceTableQuantityTo] = EditA->text();
    table.header[kPriceTableQuantityStep] = EditIncremento->text();
    return table;
}

// Replaces everything on screen, including edits not yet saved. Callers that want to keep
// something must first put it in the table they pass.
void TFormTabPrz::ShowTable(const PriceTable& table)
{
    // Clearing and resizing can move the current cell. Without the flag, CurrentCellChanged would
    // clean cells of the outgoing table and overwrite the remembered position.
    loading_ = true;
    JvSg_TabPrz->clearContents();
    JvSg_TabPrz->setRowCount(table.rows);
    JvSg_TabPrz->setColumnCount(table.columns);
    for (int r = 0; r < table.rows; ++r)
        for (int c = 0; c < table.columns; ++c)
            SetGridCellText(JvSg_TabPrz, r, c, table.cell(r, c));
    Edit1->setText(table.header[kPriceTableAnnotation]);
    for (int i = 0; i < 6; ++i)
        EditMisure[std::size_t(i)]->setText(table.header[std::size_t(i + 1)]);
    EditDa->setText(table.header[kPriceTableQuantityFrom]);
    EditA->setText(table.header[kPriceTableQuantityTo]);
    EditIncremento->setText(table.header[kPriceTableQuantityStep]);
    loading_ = false;
    AfterSizeChange();
}

// Brings what depends on the grid's size back in line: the fixed cells, the current cell and the
// column widths. It sets loading_ itself, because ShowTable has already cleared it by then.
void TFormTabPrz::AfterSizeChange()
{
    loading_ = true;
    SpinColonne->setValue(std::max(JvSg_TabPrz->columnCount(), 1));
    ApplyFixedRow();
    // A remembered column 7 becomes column 4 in a table of five columns. The memory itself is
    // untouched, as loading_ is on, so a wider table shown next gets column 7 again.
    const int row = std::clamp(memory.row, 0, std::max(JvSg_TabPrz->rowCount() - 1, 0));
    const int column = std::clamp(memory.column, 0, std::max(JvSg_TabPrz->columnCount() - 1, 0));
    if (JvSg_TabPrz->rowCount() > 0 && JvSg_TabPrz->columnCount() > 0)
        JvSg_TabPrz->setCurrentCell(row, column);
    loading_ = false;
    SetColumnWidths();
    JvSg_TabPrz->viewport()->update();
}

void TFormTabPrz::SetColumnWidths()
{
    const int columns = JvSg_TabPrz->columnCount();
    // An empty grid would make the division below divide by zero.
    if (columns < 1)
        return;
    // Shares the visible width equally, less one pixel per column and two more. A viewport of 880
    // with 11 columns gives 867 / 11 = 78; with 20 columns it gives 858 / 20 = 42, which is raised
    // to 60.
    const int width = std::max((JvSg_TabPrz->viewport()->width() - columns - 2) / columns, kMinColumnWidth);
    for (int c = 0; c < columns; ++c)
        JvSg_TabPrz->setColumnWidth(c, width);
}

void TFormTabPrz::ApplyFixedRow()
{
    // Either box frees the thresholds of row 0 for editing.
    const bool free = CheckModificaManuale->isChecked() || CheckConsentiQuantita->isChecked();
    // Column 0 stays fixed in either case, so the titles cannot be typed over.
    SetGridFixedCells(JvSg_TabPrz, free ? 0 : 1, 1);
    // Backgrounds set on the items are dropped before the style is applied anew, so that nothing
    // from the earlier state of row 0 stays visible after a box is switched.
    for (int r = 0; r < JvSg_TabPrz->rowCount(); ++r)
        for (int c = 0; c < JvSg_TabPrz->columnCount(); ++c)
            if (QTableWidgetItem* item = JvSg_TabPrz->item(r, c))
                item->setBackground(QBrush());
    ApplyGridStyle(JvSg_TabPrz);
}

// Shows the controls that fit editMode_ and must be called after each change of that flag. The
// grid needs no call here, because PriceTableGrid::edit reads the flag itself.
void TFormTabPrz::ApplyViewMode()
{
    for (QWidget* w : std::initializer_list<QWidget*>{PageControl, ButtonAzzera, ButtonCopiaSu, ButtonIncolla,
                                                      ButtonSalva, ButtonCancTab})
        w->setVisible(editMode_);
    ButtonAnnotazione->setVisible(editMode_ && OneQuantityPriceTablePerArticle);
    ButtonModifica->setVisible(!editMode_);
    Edit1->setReadOnly(!editMode_);
}

void TFormTabPrz::ShowPriceCode()
{
    EditArrotondamento->setText(DescribeNumberFormatType(priceCode_));
}

// --- Cells ------------------------------------------------------------------------------------------

void TFormTabPrz::CurrentCellChanged(int row, int column, int previousRow, int previousColumn)
{
    // Moves made by ShowTable and AfterSizeChange are not the user's, so they neither clean a cell
    // nor change the memory.
    if (loading_)
        return;
    // Leaving a cell cleans it only in edit mode, so browsing does not reformat the stored texts.
    // Qt gives -1 as the previous position when there was no current cell.
    if (editMode_ && previousRow >= 0 && previousColumn >= 0
        && (previousRow != row || previousColumn != column))
        CleanCell(previousRow, previousColumn);
    // When the grid loses its current cell the position is -1, and the last real one is kept.
    if (row >= 0 && column >= 0) {
        memory.row = row;
        memory.column = column;
    }
    // The whole viewport is repainted because the guide colours reach cells other than the old and
    // new current ones.
    JvSg_TabPrz->viewport()->update();
}

void TFormTabPrz::CleanCell(int row, int column)
{
    // The cell just left may no longer exist if the grid has shrunk.
    if (row < 0 || column < 0 || row >= JvSg_TabPrz->rowCount() || column >= JvSg_TabPrz->columnCount())
        return;
    if (column == 0) {
        // The titles are no data: they are only written again.
        if (row == 0) {
            SetGridCellText(JvSg_TabPrz, 0, 0, QStringLiteral("Quantità"));
            SetGridCellText(JvSg_TabPrz, 1, 0, QStringLiteral("Prezzo"));
        }
        return;
    }
    const QString text = LeftCellText(JvSg_TabPrz, row, column, PlusCopy::Exact);
    // Row 0 holds quantities and the other rows prices, hence the two formats. The price format is
    // the one chosen at that moment, so a new rounding reaches a cell only when it is left or
    // recalculated.
    SetGridCellText(JvSg_TabPrz, row, column, ReformatNumberOrWarn(text, row == 0 ? QuantityFormatCode : priceCode_));
}

// Moves to the right and, from the last column, to the first free column of the next row. In a
// grid of 2 rows and 5 columns, Enter at row 0, column 4 goes to row 1, column 1, and at row 1,
// column 4 it stays in row 1 and returns to column 1. In edit mode the move also cleans the cell
// left, through CurrentCellChanged.
void TFormTabPrz::GridKeyEnter()
{
    const int row = JvSg_TabPrz->currentRow();
    const int column = JvSg_TabPrz->currentColumn();
    const int columns = JvSg_TabPrz->columnCount();
    if (row < 0 || column < 0)
        return;
    if (column + 1 < columns) {
        JvSg_TabPrz->setCurrentCell(row, column + 1);
        return;
    }
    // The minimum keeps the target inside a grid that has nothing but its fixed column.
    const int first = std::min(GridFixedCols(JvSg_TabPrz), columns - 1);
    JvSg_TabPrz->setCurrentCell(std::min(row + 1, JvSg_TabPrz->rowCount() - 1), first);
}

// Text typed in an open cell editor is not in the cell until it is committed, so each command that
// reads the grid calls this first. It does nothing when no cell editor has the focus.
void TFormTabPrz::FinishEditing()
{
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !JvSg_TabPrz->viewport()->isAncestorOf(editor))
        return;
    // The commit has to come before the close, because closing discards the editor and its text.
    // NoHint leaves the current cell where it is.
    emit JvSg_TabPrz->itemDelegate()->commitData(editor);
    emit JvSg_TabPrz->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TFormTabPrz::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a cell not being edited; the delegate has the cell being edited.
    if (watched == JvSg_TabPrz && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            GridKeyEnter();
            // Stops the key here, so that neither the table nor the dialog acts on it a second
            // time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Window ---------------------------------------------------------------------------------------------

void TFormTabPrz::showEvent(QShowEvent* event)
{
    placement_.Restore(this);
    SetWidgetBackground(this, WindowFormColour);
    ApplyGridStyle(JvSg_TabPrz);
    QDialog::showEvent(event);
    // The widths worked out in the constructor came from a viewport not yet laid out, so they are
    // set again once the window has its size.
    SetColumnWidths();
}

// Accept, reject and the window's close button all end here, which makes it the one place needed
// to save the position.
void TFormTabPrz::done(int result)
{
    placement_.Save(this);
    QDialog::done(result);
}

void TFormTabPrz::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SetColumnWidths();
}

// --- Commands -------------------------------------------------------------------------------------------

void TFormTabPrz::ChiudiClick()
{
    // Changes in the grid that were not saved are dropped without a question.
    reject();
}

// SalvaClick can also end with accept, so selected_ is what tells a chosen table from a saved one.
// It must be set before accept closes the dialog.
void TFormTabPrz::SelezionaClick()
{
    FinishEditing();
    selected_ = true;
    accept();
}

void TFormTabPrz::ModificaClick()
{
    editMode_ = true;
    ApplyViewMode();
    // Editing starts on the import page, whatever page was current before.
    PageControl->setCurrentWidget(TabImporta);
}

// Shared by saving and copying. On failure the message is already shown and the grid is untouched,
// so callers only have to stop and the user can try again.
bool TFormTabPrz::SaveTo(const QString& path)
{
    FinishEditing();
    if (SavePriceTable(path, TableFromGrid()))
        return true;
    ShowError(QStringLiteral("Impossibile scrivere il file ") + path);
    return false;
}

void TFormTabPrz::SalvaClick()
{
    if (!SaveTo(PriceTableFilePath(Number())))
        return;
    // With one table per article the work ends with the save; otherwise the dialog stays open for
    // other numbers.
    if (OneQuantityPriceTablePerArticle)
        accept();
}

// Empties the prices in the grid only: row 0 and column 0 are skipped, and the file keeps its
// prices until the table is saved.
void TFormTabPrz::AzzeraClick()
{
    FinishEditing();
    for (int r = 1; r < JvSg_TabPrz->rowCount(); ++r)
        for (int c = 1; c < JvSg_TabPrz->columnCount(); ++c)
            SetGridCellText(JvSg_TabPrz, r, c, QString());
}

void TFormTabPrz::CopiaSuClick()
{
    FinishEditing();
    // The annotation, reduced to characters allowed in file names, is the proposed name. An empty
    // path means that nothing was chosen.
    const QString path = ChooseConfigurationFile(QString(), KeepFileNameChars(Edit1->text()), ArchiveRootFolder,
                                                 QStringLiteral("~22"), QString(), QString(), QString(), true, false,
                                                 true);
    if (!path.isEmpty())
        SaveTo(path);
}

// The chosen table replaces the grid but the current number stays, so a later save writes it under
// that number. LastPriceTableNumber is not changed either.
void TFormTabPrz::IncollaClick()
{
    FinishEditing();
    const QString path = ChooseConfigurationFile(QString(), QString(), ArchiveRootFolder, QStringLiteral("~22"),
                                                 QString(), QString(), QString(), false, false, true);
    if (path.isEmpty())
        return;
    PriceTable table;
    LoadPriceTable(path, description_, table);
    ShowTable(table);
}

void TFormTabPrz::CancTabClick()
{
    if (!AskYesNoAround(QStringLiteral("Confermi la cancellazione della "), kTable, QStringLiteral(" dall’archivio")))
        return;
    DeleteFileIfExists(PriceTableFilePath(Number()));
    // Ends with reject, so the caller does not take a deleted table for a chosen or saved one.
    reject();
}

void TFormTabPrz::AnnotazioneClick()
{
    Edit1->setText(description_);
}

void TFormTabPrz::StampaClick()
{
    FinishEditing();
    // Printing works on a copy in the preview grid, so the preview does not touch the grid being
    // edited.
    CopyGridToPreviewGrid(JvSg_TabPrz);
    GridLeftAlignedColumns left;
    left.set(0, true);
    // The row and column limits are inclusive, hence the counts less one. The mask is passed from
    // memory, so the column choice outlives this dialog.
    PreviewGridForPrint(PreviewGrid(), kPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), memory.printMask,
                        left, 0, JvSg_TabPrz->rowCount() - 1, 0, JvSg_TabPrz->columnCount() - 1);
}

// The range and the step reach BuildQuantityTable through the header entries that TableFromGrid
// fills from the three fields, so the grid has to be read even though its shape is about to
// change.
void TFormTabPrz::CreaQuantitaClick()
{
    FinishEditing();
    PriceTable table = TableFromGrid();
    BuildQuantityTable(table);
    ShowTable(table);
}

// Makes a table of one quantity row and one price row. Nothing is written to the archive until the
// user saves.
void TFormTabPrz::CreaVuotaClick()
{
    FinishEditing();
    PriceTable table = TableFromGrid();
    table.resize(2, SpinColonne->value() + 1);
    table.setCell(0, 0, QStringLiteral("Quantità"));
    table.setCell(1, 0, QStringLiteral("Prezzo"));
    ShowTable(table);
}

// Always ends with two rows. Cells are copied by position from the table as it was before the
// resize, so rows past the second and columns past the new width are dropped.
void TFormTabPrz::RidimensionaClick()
{
    FinishEditing();
    const PriceTable old = TableFromGrid();
    PriceTable table = old;
    table.resize(2, SpinColonne->value() + 1);
    for (int r = 0; r < table.rows; ++r)
        for (int c = 0; c < table.columns; ++c)
            table.setCell(r, c, old.cell(r, c));
    ShowTable(table);
}

void TFormTabPrz::RicalcolaClick()
{
    FinishEditing();
    // One flag gathers the errors of the percentage and of all the prices, so a single message
    // appears at the end however many are wrong.
    bool numericError = false;
    const double percent = ParseNumberFlag(EditPercentuale->text(), priceCode_, numericError);
    double factor = 1;
    // An increase of 10 gives 1.1 and a reduction of 10 gives 0.9. A reduction of 120 would give
    // -0.2, which becomes 0, so prices do not turn negative. With 0 the factor stays 1 and the
    // prices are just rewritten in the current format, which is how a new rounding is applied
    // alone.
    if (percent != 0)
        factor = std::max(RadioAumento->isChecked() ? 1 + percent / 100 : 1 - percent / 100, 0.0);
    for (int r = 1; r < JvSg_TabPrz->rowCount(); ++r)
        for (int c = 1; c < JvSg_TabPrz->columnCount(); ++c) {
            const double value = ParseNumberFlag(GridCellText(JvSg_TabPrz, r, c), priceCode_, numericError);
            // The result goes back into the same cell, so repeated runs compound: 100 raised twice
            // by 10 percent ends at 121, before any rounding.
            SetGridCellText(JvSg_TabPrz, r, c, FormatNumber(priceCode_, true, value * factor));
        }
    ReportNumericError(numericError, QString());
}

// Changes the format only. Prices already in the grid keep their text until RicalcolaClick or
// CleanCell rewrites them.
void TFormTabPrz::ArrotondamentoClick()
{
    priceCode_ = ShowNumberFormatDialog(QStringLiteral("Arrotondamento dei prezzi in Griglia"), priceCode_);
    ShowPriceCode();
}

// --- Import -------------------------------------------------------------------------------------------

QString TFormTabPrz::Separator() const
{
    const QString text = EditSeparatore->text();
    // A tab is what spreadsheets put between copied cells. The result is never empty, as
    // splitFields would find an empty separator at position 0 and cut nothing off the line.
    return text.isEmpty() ? QStringLiteral("\t") : text;
}

QStringList TFormTabPrz::ImportLines() const
{
    QString text = MemoImporta->toPlainText();
    // Without this, text with Windows line ends would leave a carriage return in the last field of
    // each line.
    text.remove(u'\r');
    if (text.isEmpty())
        return {};
    // A closing line break ends the last line and starts none.
    if (text.endsWith(u'\n'))
        text.chop(1);
    // Only one closing break is taken off: a, break, b, break gives two lines, while a text of a
    // single break gives one empty line, for which ImportFieldCount answers 0.
    return text.split(u'\n');
}

namespace {

// The fields of a line taken one by one up to the next separator until nothing is left: a trailing
// separator adds no field.
QStringList splitFields(QString line, const QString& separator)
{
    QStringList fields;
    // With ";" the line "1;;3;" gives "1", an empty field and "3": an empty field in the middle
    // counts, one at the end does not. The size test bounds the loop and lets it reach one field
    // past the limit.
    while (!line.isEmpty() && fields.size() <= kMaxImportFields) {
        const qsizetype at = line.indexOf(separator);
        if (at < 0) {
            fields << line;
            line.clear();
        } else {
            fields << line.left(at);
            line = line.mid(at + separator.size());
        }
    }
    return fields;
}

}  // namespace

// The first line alone decides the width; longer or shorter lines after it do not change the
// count. 0 means that there is nothing to import, be it no text, an empty first line or too many
// fields.
int TFormTabPrz::ImportFieldCount(const QStringList& lines) const
{
    if (lines.isEmpty())
        return 0;
    const qsizetype count = splitFields(lines.first(), Separator()).size();
    return count > kMaxImportFields ? 0 : int(count);
}

// Shows fields by lines, so two lines of three fields read "(3x2)". It runs on each change of the
// text or separator, which lets the user check the separator before importing.
void TFormTabPrz::UpdateImportSize()
{
    const QStringList lines = ImportLines();
    LabelDimensione->setText(u'(' + QString::number(ImportFieldCount(lines)) + u'x' + QString::number(lines.size())
                             + u')');
}

void TFormTabPrz::SvuotaTestoClick()
{
    MemoImporta->clear();
}

void TFormTabPrz::IncollaTestoClick()
{
    // Goes in at the cursor and replaces only selected text, so several pieces can be pasted one
    // after another.
    MemoImporta->insertPlainText(QApplication::clipboard()->text());
}

void TFormTabPrz::ImportaCreaClick()
{
    Import(true);
}

void TFormTabPrz::ImportaPrezziClick()
{
    Import(false);
}

// With create the text supplies the whole table, titles and quantities included. Without it the
// text supplies prices only, placed from row 1, column 1 in a grid that keeps its size.
void TFormTabPrz::Import(bool create)
{
    FinishEditing();
    // An empty text box is filled from the clipboard first, so one click is enough after copying
    // elsewhere.
    if (MemoImporta->toPlainText().isEmpty())
        IncollaTestoClick();
    if (MemoImporta->toPlainText().isEmpty())
        return;
    const QStringList lines = ImportLines();
    const int fields = ImportFieldCount(lines);
    if (fields == 0)
        return;
    PriceTable table = TableFromGrid();
    if (create) {
        const PriceTable old = table;
        // At most two rows are made, so further lines fall outside, and a text of one line gives a
        // table of one row. The header is put back afterwards, so the annotation and the other
        // header fields survive the new shape.
        table.resize(std::min(int(lines.size()), 2), fields);
        table.header = old.header;
    }
    const int firstRow = create ? 0 : 1;
    const int firstColumn = create ? 0 : 1;
    const QString separator = Separator();
    // Each line fills its row with the first line's field count plus one; the row after the last
    // line is emptied alike. Cells outside the grid are dropped.
    for (int k = 0; k <= lines.size(); ++k) {
        // Importing the prices "10" and "20" writes columns 1 and 2 of row 1 and empties column 3,
        // then empties columns 1 to 3 of row 2 if the grid has them. Fields missing from a short
        // line become empty cells, so no old price stays among the new ones.
        const QStringList taken = k < lines.size() ? splitFields(lines[k], separator) : QStringList();
        for (int f = 0; f <= fields; ++f)
            table.setCell(firstRow + k, firstColumn + f, f < taken.size() ? taken[f] : QString());
    }
    // The import ends in the grid; the stored table changes only when the user saves.
    ShowTable(table);
}

}  // namespace zel
