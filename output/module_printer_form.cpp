/*
 * Runs the dialog that fills, designs, previews and prints a pre-printed form for the elements of
 * an archive. The form lives in the shared ModuleLayout and its texts for one element in values_,
 * while the grids and boxes hold editable copies of both. Prepare or a slot change reads the
 * layout, fills the pages and computes the values; before saving, printing or drawing the view
 * page, the pages are stored back, or screen edits would be missed. Grid rows count from 0 and
 * entries from 1, so row r shows entry r + 1.
 */
#include "output/module_printer_form.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/role_accessors.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "output/field_option_choosers.h"
#include "output/print_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// The slot chosen last (0..19 within the family), kept while the program runs.
int rememberedSlot = 0;
StateResetRegistration resetModulePrinter([] { rememberedSlot = 0; });

// The order must match the offsets taken by DesignColumn and the kinds table in
// DesignColumnKindOf; the constructor adds the position number, giving headings such as "X-2".
const QStringList kPositionColumnNames = {QStringLiteral("Lung-"),      QStringLiteral("X-"),
                                          QStringLiteral("Y-"),         QStringLiteral("Carattere-"),
                                          QStringLiteral("St-"),        QStringLiteral("Dim-"),
                                          QStringLiteral("Col-")};

// Position runs 0..2 and offset 0..6, which fills columns 3..23. Position 1 with offset 2 gives 3
// + 7 + 2 = 12, the Y of the second position.
int DesignColumn(int position, int offset)
{
    return 3 + position * 7 + offset;
}

// The type columns stand after the three blocks of seven, at 24..26, and so do not follow the
// DesignColumn arithmetic.
int TypeColumn(int position)
{
    return 24 + position;
}

// A spin box forces values into its range, so a loaded number outside it is changed on screen and
// then stored back changed.
QSpinBox* NumberBox(QWidget* parent, int minimum = -9999, int maximum = 99999)
{
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    return box;
}

// Without a primary screen the width falls back to 1024, the same limit the preview applies to
// wider screens.
int ScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

// Code 0 is used here for whole numbers and 11 for coordinates. Text written with one code has to
// be parsed with the same code when the grid is read back.
QString NumberText(int code, double value)
{
    return FormatNumber(code, true, value);
}

// Rounds to the nearest whole number with halves going away from zero, so a parsed 2.5 becomes 3
// and -2.5 becomes -3.
int IntegerOf(const QString& text)
{
    return static_cast<int>(std::lround(ParseNumberOrZero(text, 0)));
}

}  // namespace

// Inverse of the column arithmetic above. Column -1, which the grid reports when no cell is
// current, falls under Number, so the tools that test for a kind stay off.
DesignColumnKind DesignColumnKindOf(int column)
{
    if (column <= 0)
        return DesignColumnKind::Number;
    if (column == 1)
        return DesignColumnKind::Caption;
    if (column == 2)
        return DesignColumnKind::Value;
    if (column >= 24)
        return DesignColumnKind::Type;
    // Indexed by the offset inside a block: column 12 gives (12 - 3) % 7 = 2, the Y entry.
    // Reordering this table without the headings and DesignColumn would misread the cells.
    static constexpr DesignColumnKind kinds[] = {DesignColumnKind::Width, DesignColumnKind::X,
                                                 DesignColumnKind::Y,     DesignColumnKind::Font,
                                                 DesignColumnKind::Style, DesignColumnKind::Size,
                                                 DesignColumnKind::Colour};
    return kinds[(column - 3) % 7];
}

// Gives the print position 0..2 a column belongs to: 12 gives 9 / 7 = 1 and 25 gives 1. The
// number, caption and value columns belong to none and give -1, which callers must test before
// using it.
int DesignColumnPosition(int column)
{
    if (column >= 3 && column <= 23)
        return (column - 3) / 7;
    if (column >= 24 && column <= 26)
        return column - 24;
    return -1;
}

// Builds the four pages first and connects the signals last, so no handler runs while members are
// still unset. Prepare must follow before the form is shown, since it sets the archive and loads
// the layout.
TFormStModu::TFormStModu(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Stampa Modulo"));
    setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    Pages = new QTabWidget(this);

    // "Stampa"
    PrintPage = new QWidget;
    ModuleGroup = new RadioGroupBox(QStringLiteral(" Modulo "), PrintPage);
    ModuleGroup->setColumns(2);
    BrowseButton = new QPushButton(QStringLiteral("Sfoglia ..."), PrintPage);
    AmountBox = new QLineEdit(PrintPage);
    DecimalsGroup = new RadioGroupBox(QStringLiteral(" Trattamento decimali "), PrintPage);
    // The item index is stored as AmountWordsStyle, so changing the order of these texts would
    // change the meaning of saved layouts.
    DecimalsGroup->setItems({QStringLiteral("uno/10"), QStringLiteral("uno,dieci"), QStringLiteral("uno,10"),
                             QStringLiteral("uno/dieci")});
    CopiesBox = NumberBox(PrintPage, 1, 999);
    CopiesBox->setValue(1);
    ValuesGrid = new QTableWidget(kModuleEntryCount, 2, PrintPage);
    ValuesGrid->setHorizontalHeaderLabels({QStringLiteral("Costante"), QStringLiteral("Valore")});
    ValuesGrid->horizontalHeader()->setStretchLastSection(true);
    ValuesGrid->setColumnWidth(0, 200);
    LongTextButton = new QPushButton(QStringLiteral("Lunga"), PrintPage);
    OutlineBox = new QCheckBox(QStringLiteral("Stampare dimensioni dati (utile solo nella fase di creazione del modulo)"),
                               PrintPage);
    // These buttons are children of the dialog and not of a page, so they stay reachable whichever
    // tab is in front.
    PrintButton = new QPushButton(QStringLiteral("Stampa"), this);
    PreviewButton = new QPushButton(QStringLiteral("Anteprima"), this);
    SetupButton = new QPushButton(QStringLiteral("Setup"), this);
    RefreshButton = new QPushButton(QStringLiteral("Aggiorna"), this);
    SaveButton = new QPushButton(QStringLiteral("Salva"), this);
    CloseButton = new QPushButton(QStringLiteral("Esci"), this);
    {
        auto* left = new QVBoxLayout;
        left->addWidget(ModuleGroup);
        left->addWidget(BrowseButton);
        auto* amount = new QGridLayout;
        amount->addWidget(new QLabel(QStringLiteral("Importo"), PrintPage), 0, 0);
        amount->addWidget(AmountBox, 0, 1);
        amount->addWidget(new QLabel(QStringLiteral("Copie"), PrintPage), 1, 0);
        amount->addWidget(CopiesBox, 1, 1);
        left->addLayout(amount);
        left->addWidget(DecimalsGroup);
        left->addStretch(1);
        auto* right = new QVBoxLayout;
        right->addWidget(ValuesGrid, 1);
        auto* tools = new QHBoxLayout;
        tools->addWidget(LongTextButton);
        tools->addWidget(OutlineBox, 1);
        right->addLayout(tools);
        auto* page = new QHBoxLayout(PrintPage);
        page->addLayout(left);
        page->addLayout(right, 1);
    }

    // "Dati"
    DesignPage = new QWidget;
    DesignGrid = new QTableWidget(kModuleEntryCount, kDesignColumnCount, DesignPage);
    QStringList headers{QStringLiteral("N."), QStringLiteral("Costante"), QStringLiteral("Valore")};
    for (int p = 1; p <= 3; ++p)
        for (const QString& name : kPositionColumnNames)
            headers << name + QString::number(p);
    headers << QStringLiteral("Tp-1") << QStringLiteral("Tp-2") << QStringLiteral("Tp-3");
    DesignGrid->setHorizontalHeaderLabels(headers);
    DesignGrid->verticalHeader()->setVisible(false);
    DesignGrid->setColumnWidth(0, 36);
    DesignGrid->setColumnWidth(1, 140);
    DesignGrid->setColumnWidth(2, 220);
    FieldBox = new QComboBox(DesignPage);
    CopyRowButton = new QPushButton(QStringLiteral("Copia riga"), DesignPage);
    PasteRowButton = new QPushButton(QStringLiteral("Incolla riga"), DesignPage);
    DuplicateRowButton = new QPushButton(QStringLiteral("Duplica riga"), DesignPage);
    DeleteRowButton = new QPushButton(QStringLiteral("Cancella riga"), DesignPage);
    BringFieldButton = new QPushButton(QStringLiteral("Riporta Campo"), DesignPage);
    FontButton = new QPushButton(QStringLiteral("Carattere"), DesignPage);
    AlignmentButton = new QPushButton(QStringLiteral("Allineamento"), DesignPage);
    MoveAmountBox = new QLineEdit(DesignPage);
    MoveAmountBox->setMaximumWidth(60);
    MoveRowButton = new QPushButton(QStringLiteral("Solo riga attiva"), DesignPage);
    MoveAllButton = new QPushButton(QStringLiteral("Tutte le righe"), DesignPage);
    ImportButton = new QPushButton(QStringLiteral("Importa "), DesignPage);
    {
        auto* rowTools = new QHBoxLayout;
        for (QPushButton* b : {CopyRowButton, PasteRowButton, DuplicateRowButton, DeleteRowButton, FontButton,
                               AlignmentButton, ImportButton})
            rowTools->addWidget(b);
        rowTools->addStretch(1);
        auto* fieldTools = new QHBoxLayout;
        fieldTools->addWidget(FieldBox, 1);
        fieldTools->addWidget(BringFieldButton);
        fieldTools->addWidget(new QLabel(QStringLiteral("Sposta dato +/- mm"), DesignPage));
        fieldTools->addWidget(MoveAmountBox);
        fieldTools->addWidget(MoveRowButton);
        fieldTools->addWidget(MoveAllButton);
        auto* page = new QVBoxLayout(DesignPage);
        page->addWidget(DesignGrid, 1);
        page->addLayout(rowTools);
        page->addLayout(fieldTools);
    }

    // "Dimensioni"
    SizePage = new QWidget;
    PageHeightBox = NumberBox(SizePage, 0);
    PageWidthBox = NumberBox(SizePage, 0);
    TopSpaceBox = NumberBox(SizePage);
    LeftSpaceBox = NumberBox(SizePage);
    BackgroundFileBox = new QLineEdit(SizePage);
    BackgroundInsertBox = new QCheckBox(QStringLiteral("Inserire immagine di sfondo"), SizePage);
    BackgroundHiddenBox = new QCheckBox(QStringLiteral("Non stampare immagine "), SizePage);
    CommaRemovedBox = new QCheckBox(QStringLiteral("Togliere la virgola dai decimali"), SizePage);
    BackgroundX1Box = NumberBox(SizePage);
    BackgroundX2Box = NumberBox(SizePage);
    BackgroundY1Box = NumberBox(SizePage);
    BackgroundY2Box = NumberBox(SizePage);
    {
        auto* grid = new QGridLayout(SizePage);
        int row = 0;
        // Puts a label and its box on the current grid row and moves on; row is captured by
        // reference, so these calls and the direct addWidget calls share one counter.
        const auto add = [&](const char* caption, QWidget* box) {
            grid->addWidget(new QLabel(QString::fromUtf8(caption), SizePage), row, 0);
            grid->addWidget(box, row++, 1);
        };
        add("Altezza utile pagina", PageHeightBox);
        add("Larghezza utile pagina", PageWidthBox);
        add("Spazio iniziale", TopSpaceBox);
        add("Spazio a sinistra", LeftSpaceBox);
        add("Nome file immagine (bmp)", BackgroundFileBox);
        grid->addWidget(BackgroundInsertBox, row++, 1);
        add("da X", BackgroundX1Box);
        add("a X", BackgroundX2Box);
        add("da Y", BackgroundY1Box);
        add("a Y", BackgroundY2Box);
        grid->addWidget(BackgroundHiddenBox, row++, 1);
        grid->addWidget(CommaRemovedBox, row++, 1);
        grid->setRowStretch(row, 1);
        grid->setColumnStretch(2, 1);
    }

    // "Visualizza"
    ViewPage = new QWidget;
    ViewScroll = new QScrollArea(ViewPage);
    ViewImage = new QLabel;
    ViewImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ViewScroll->setWidget(ViewImage);
    // The edit field is a child of the picture, so its geometry is in picture pixels and it
    // scrolls along with the page.
    ViewEdit = new QLineEdit(ViewImage);
    ViewEdit->hide();
    // Clicks on the label and keys typed in the field are handled in eventFilter, because neither
    // needs a widget class of its own.
    ViewImage->installEventFilter(this);
    ViewEdit->installEventFilter(this);
    (new QVBoxLayout(ViewPage))->addWidget(ViewScroll);

    // The tab order is fixed by use elsewhere: index 1 and 2 mark the layout as changed, and index
    // 3 is the page picture that is rendered on entry and can be hidden.
    Pages->addTab(PrintPage, QStringLiteral("Stampa"));
    Pages->addTab(DesignPage, QStringLiteral("Dati"));
    Pages->addTab(SizePage, QStringLiteral("Dimensioni"));
    Pages->addTab(ViewPage, QStringLiteral("Visualizza"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {PrintButton, PreviewButton, SetupButton, RefreshButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    resize(1100, 680);

    connect(ModuleGroup, &RadioGroupBox::itemClicked, this, &TFormStModu::ModuleGroupClick);
    connect(BrowseButton, &QPushButton::clicked, this, &TFormStModu::BrowseClick);
    connect(AmountBox, &QLineEdit::editingFinished, this, &TFormStModu::UpdateModuleAmount);
    // The new style goes into the layout at once, because the amount is recomputed from
    // ModuleLayout and not from the radio group.
    connect(DecimalsGroup, &RadioGroupBox::itemClicked, this, [this](int index) {
        ModuleLayout.AmountWordsStyle = index;
        UpdateModuleAmount();
    });
    connect(LongTextButton, &QPushButton::clicked, this, &TFormStModu::LongTextClick);
    // The lambda drops the row and column of the signal; LongTextClick works on the grid's current
    // row instead.
    connect(ValuesGrid, &QTableWidget::cellDoubleClicked, this, [this] { LongTextClick(); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintModule(false); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { PrintModule(true); });
    connect(SetupButton, &QPushButton::clicked, this, &TFormStModu::SetupClick);
    connect(RefreshButton, &QPushButton::clicked, this, &TFormStModu::RefreshClick);
    connect(SaveButton, &QPushButton::clicked, this, &TFormStModu::SaveClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(OutlineBox, &QCheckBox::clicked, this, [] {});
    connect(BackgroundInsertBox, &QCheckBox::clicked, this, [] {});
    connect(BackgroundHiddenBox, &QCheckBox::clicked, this, [] {});
    connect(CommaRemovedBox, &QCheckBox::clicked, this, [] {});
    // The signal also fires when code writes a cell, so any write to this grid must run with
    // filling_ set or it is treated as typed input.
    connect(DesignGrid, &QTableWidget::cellChanged, this, &TFormStModu::DesignCellCommitted);
    connect(DesignGrid, &QTableWidget::currentCellChanged, this, [this] { UpdateToolButtons(); });
    connect(CopyRowButton, &QPushButton::clicked, this, &TFormStModu::CopyRowClick);
    connect(PasteRowButton, &QPushButton::clicked, this, &TFormStModu::PasteRowClick);
    connect(DuplicateRowButton, &QPushButton::clicked, this, &TFormStModu::DuplicateRowClick);
    connect(DeleteRowButton, &QPushButton::clicked, this, &TFormStModu::DeleteRowClick);
    connect(BringFieldButton, &QPushButton::clicked, this, &TFormStModu::BringFieldClick);
    connect(FontButton, &QPushButton::clicked, this, &TFormStModu::FontClick);
    connect(AlignmentButton, &QPushButton::clicked, this, &TFormStModu::AlignmentClick);
    connect(MoveRowButton, &QPushButton::clicked, this, [this] { MoveDataClick(false); });
    connect(MoveAllButton, &QPushButton::clicked, this, [this] { MoveDataClick(true); });
    connect(ImportButton, &QPushButton::clicked, this, &TFormStModu::ImportClick);
    connect(Pages, &QTabWidget::currentChanged, this, &TFormStModu::PagesChange);
}

// Binds the form to an archive and a mode and loads the remembered slot. The order matters: the
// slot names and the selected index must be in place before Slot() can tell which layout to read.
void TFormStModu::Prepare(RecArchivio* archive, bool printMode)
{
    archive_ = archive;
    printMode_ = printMode;
    // In design mode the layout counts as changed from the start, so saving writes the file. In
    // print mode it is written only after the design or size page was opened or a layout was
    // imported.
    changed_ = !printMode;
    setWindowTitle(QStringLiteral("Moduli ") + GetArchiveTitle(archive));
    FieldBox->clear();
    // DatiCampi is read from 1 to Arita, both included. With a null archive the box stays empty.
    for (int n = 1; archive && n <= archive->Arita; ++n)
        FieldBox->addItem(archive->DatiCampi[n].NomeCampo);
    ModuleGroup->setItems(NormaliseModuleSlotNames(archive));
    ModuleGroup->setItemIndex(rememberedSlot);
    for (QPushButton* b : {PrintButton, PreviewButton, SetupButton, RefreshButton})
        b->setVisible(printMode);
    Pages->setCurrentIndex(0);
    // The name comes from the slot itself, so there is nothing to assign back to it.
    FillModuleFieldGrid(ModuleSlotName(Slot()), false);
    UpdateToolButtons();
}

// Turns the selected button into a slot number counted from 1. For customers the base is 20, so
// the fifth button (index 4) gives 25. No selection (-1) counts as the first button.
int TFormStModu::Slot() const
{
    return ModuleSlotBase(archive_) + std::max(ModuleGroup->itemIndex(), 0) + 1;
}

// --- Loading and storing ----------------------------------------------------------------------------

QString TFormStModu::DesignCell(int row, int column) const
{
    // A cell that was never written, or was cleared, has no item and reads as empty text.
    const QTableWidgetItem* item = DesignGrid->item(row, column);
    return item ? item->text() : QString();
}

// Writes a cell without passing through DesignCellCommitted, so the text is neither checked nor
// reformatted and callers must supply it in final form.
void TFormStModu::SetDesignCell(int row, int column, const QString& text)
{
    // The earlier flag is put back instead of plain false, so a call made while a larger fill is
    // running does not end that fill's protection.
    const bool filling = filling_;
    filling_ = true;
    SetGridCellText(DesignGrid, row, column, text);
    filling_ = filling;
}

// Copies ModuleLayout into the design and size pages and the decimals group. Whatever was typed
// there and not yet stored is replaced.
void TFormStModu::LoadLayoutIntoPages()
{
    const ModuleLayoutData& m = ModuleLayout;
    // Without the flag the thousands of cell writes below would each be taken as user input and
    // reformatted.
    filling_ = true;
    DesignGrid->clearContents();
    for (int i = 1; i <= kModuleEntryCount; ++i) {
        const int row = i - 1;
        SetGridCellText(DesignGrid, row, 0, QString::number(i));
        // The entry number follows from the row, so it is made read-only; it is also left out when
        // rows are copied or moved.
        if (QTableWidgetItem* item = DesignGrid->item(row, 0))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        SetGridCellText(DesignGrid, row, 1, m.ModuleConstants[i]);
        SetGridCellText(DesignGrid, row, 2, m.ModuleValues[i]);
        for (int p = 0; p < 3; ++p) {
            const RecParModu& pos = m.ModulePositions[i][p];
            SetGridCellText(DesignGrid, row, DesignColumn(p, 0), NumberText(0, pos.Lung1));
            SetGridCellText(DesignGrid, row, DesignColumn(p, 1), NumberText(11, pos.x1));
            SetGridCellText(DesignGrid, row, DesignColumn(p, 2), NumberText(11, pos.y1));
            SetGridCellText(DesignGrid, row, DesignColumn(p, 3), pos.Cart1);
            SetGridCellText(DesignGrid, row, DesignColumn(p, 4), NumberText(0, pos.Styl12));
            SetGridCellText(DesignGrid, row, DesignColumn(p, 5), NumberText(0, pos.Size1));
            SetGridCellText(DesignGrid, row, DesignColumn(p, 6), NumberText(0, pos.Colr1));
            SetGridCellText(DesignGrid, row, TypeColumn(p), NumberText(0, pos.Tipo1));
        }
    }
    PageHeightBox->setValue(m.ModulePageHeight);
    PageWidthBox->setValue(m.ModulePageWidth);
    TopSpaceBox->setValue(m.ModuleTopSpace);
    LeftSpaceBox->setValue(m.ModuleLeftSpace);
    BackgroundFileBox->setText(m.BackgroundFile);
    BackgroundInsertBox->setChecked(m.BackgroundInsert);
    BackgroundHiddenBox->setChecked(m.BackgroundHidden);
    CommaRemovedBox->setChecked(m.AmountCommaRemoved);
    BackgroundX1Box->setValue(m.BackgroundX1);
    BackgroundX2Box->setValue(m.BackgroundX2);
    BackgroundY1Box->setValue(m.BackgroundY1);
    BackgroundY2Box->setValue(m.BackgroundY2);
    // A style outside 0..3 has no radio button, so it is drawn to the nearest one.
    DecimalsGroup->setItemIndex(std::clamp(m.AmountWordsStyle, 0, 3));
    // The picture of the page is worth editing on only over a background.
    Pages->setTabVisible(3, printMode_ && m.BackgroundInsert);
    filling_ = false;
}

// Counterpart of LoadLayoutIntoPages: the whole layout is rebuilt from the screen.
// LongTextLineLength has no widget on these pages and keeps its value; the long-text tool sets it
// directly.
void TFormStModu::StorePagesIntoLayout()
{
    ModuleLayoutData& m = ModuleLayout;
    for (int i = 1; i <= kModuleEntryCount; ++i) {
        const int row = i - 1;
        m.ModuleConstants[i] = DesignCell(row, 1);
        m.ModuleValues[i] = DesignCell(row, 2);
        for (int p = 0; p < 3; ++p) {
            RecParModu& pos = m.ModulePositions[i][p];
            pos.Lung1 = IntegerOf(DesignCell(row, DesignColumn(p, 0)));
            pos.x1 = ParseNumberOrZero(DesignCell(row, DesignColumn(p, 1)), 11);
            pos.y1 = ParseNumberOrZero(DesignCell(row, DesignColumn(p, 2)), 11);
            pos.Cart1 = DesignCell(row, DesignColumn(p, 3));
            // Only the four style bits are kept: bold, italic, underline and strike-out. A typed
            // 17 is stored as 1.
            pos.Styl12 = IntegerOf(DesignCell(row, DesignColumn(p, 4))) & 15;
            pos.Size1 = IntegerOf(DesignCell(row, DesignColumn(p, 5)));
            pos.Colr1 = IntegerOf(DesignCell(row, DesignColumn(p, 6)));
            pos.Tipo1 = IntegerOf(DesignCell(row, TypeColumn(p)));
        }
    }
    m.ModulePageHeight = PageHeightBox->value();
    m.ModulePageWidth = PageWidthBox->value();
    m.ModuleTopSpace = TopSpaceBox->value();
    m.ModuleLeftSpace = LeftSpaceBox->value();
    m.BackgroundFile = BackgroundFileBox->text();
    m.BackgroundInsert = BackgroundInsertBox->isChecked();
    m.BackgroundHidden = BackgroundHiddenBox->isChecked();
    m.AmountCommaRemoved = CommaRemovedBox->isChecked();
    m.BackgroundX1 = BackgroundX1Box->value();
    m.BackgroundX2 = BackgroundX2Box->value();
    m.BackgroundY1 = BackgroundY1Box->value();
    m.BackgroundY2 = BackgroundY2Box->value();
    // No selected button reports -1, which is stored as style 0.
    m.AmountWordsStyle = std::max(DecimalsGroup->itemIndex(), 0);
}

// Shows values_ in the print page's grid. No guard flag is needed here, since nothing is connected
// to the change signal of this grid.
void TFormStModu::LoadValuesIntoGrid()
{
    for (int i = 1; i <= kModuleEntryCount; ++i) {
        SetGridCellText(ValuesGrid, i - 1, 0, values_.captions[i]);
        if (QTableWidgetItem* item = ValuesGrid->item(i - 1, 0))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        SetGridCellText(ValuesGrid, i - 1, 1, values_.values[i]);
    }
}

// Takes back the value column alone. Captions cannot be edited in this grid, so those in values_
// stay as last computed.
void TFormStModu::StoreGridIntoValues()
{
    for (int i = 1; i <= kModuleEntryCount; ++i) {
        const QTableWidgetItem* item = ValuesGrid->item(i - 1, 1);
        values_.values[i] = item ? item->text() : QString();
    }
}

// Common path for showing a layout: read the file into ModuleLayout, copy it to the pages, then
// compute the values. The values depend on the layout just read, so the steps cannot be swapped.
void TFormStModu::FillModuleFieldGrid(const QString& name, bool assignToSlot)
{
    // The name is put in the slot before the file is read, so a later save goes to the file just
    // chosen.
    if (assignToSlot)
        ModuleSlotName(Slot()) = name;
    ReadModuleLayoutFile(name);
    LoadLayoutIntoPages();
    // PElemtr starts the element chain, so the screen shows the record of the first element, or an
    // empty record when the archive has none.
    const ELEM* element = archive_ ? archive_->PElemtr : nullptr;
    ComputeValuesForElement(element ? element->STR_ELEM.text() : QString());
}

// Starts from blank values, so texts typed by hand in the grid are lost whenever the values are
// recomputed.
void TFormStModu::ComputeValuesForElement(const QString& record)
{
    values_ = ModuleFormValues();
    ComputeModuleValues(ModuleLayout, archive_, record, values_);
    LoadValuesIntoGrid();
    // Comes last because the amount and its words are worked out from the values computed above,
    // and the result has to reach the grid as well.
    UpdateModuleAmount();
}

// Stores the grid first, so edits in other rows survive the reload at the end. The amount box is
// both input and output: its text goes in and comes back as the amount actually used.
void TFormStModu::UpdateModuleAmount()
{
    StoreGridIntoValues();
    QString amount = AmountBox->text();
    // The qualifier is needed because this method has the same name and would hide the free
    // function.
    zel::UpdateModuleAmount(ModuleLayout, values_, amount);
    AmountBox->setText(amount);
    LoadValuesIntoGrid();
}

// The layout and values in memory are brought up to date in any case; the file is written only
// when changed_ is set and the slot has a name. False means that a write was tried and failed.
bool TFormStModu::StoreModuleGrid()
{
    StorePagesIntoLayout();
    StoreGridIntoValues();
    if (!changed_)
        return true;
    const QString name = TrimControlChars(ModuleSlotName(Slot()));
    if (name.isEmpty())
        return true;
    return WriteModuleLayoutFile(name);
}

// --- Page "Stampa" ---------------------------------------------------------------------------------------

void TFormStModu::ModuleGroupClick(int index)
{
    // The choice is kept outside the form, so the next form opened starts on the same button, even
    // for another archive family.
    rememberedSlot = std::clamp(index, 0, kModuleSlotsPerFamily - 1);
    const QString name = ModuleSlotName(Slot());
    // A slot without a layout has nothing to load, so the user is asked to pick a file for it.
    if (IsBlank(name)) {
        BrowseClick();
        return;
    }
    FillModuleFieldGrid(name, false);
    // When the background is to be printed, the user is taken straight to the page picture to fill
    // the fields in place; changing the tab also renders it through PagesChange.
    if (printMode_ && ModuleLayout.BackgroundInsert && !ModuleLayout.BackgroundHidden)
        Pages->setCurrentIndex(3);
}

void TFormStModu::BrowseClick()
{
    if (!PickFileToOpen(QStringLiteral("File parametri"), ModuleSlotName(Slot()), ArchiveRootFolder,
                        QStringLiteral("File parametri|*.mdl"), QStringLiteral("mdl")))
        return;
    // Slots hold base names, so a file such as "invoice.mdl" is kept as "invoice".
    const QString name = ExtractBaseName(ChosenFilePath);
    FillModuleFieldGrid(name, true);
    QStringList names = ModuleGroup->items();
    names[std::max(ModuleGroup->itemIndex(), 0)] = name;
    // The selection is read before the captions are replaced and put back afterwards, so Slot()
    // goes on naming the slot that was just assigned.
    const int index = ModuleGroup->itemIndex();
    ModuleGroup->setItems(names);
    ModuleGroup->setItemIndex(index);
}

// Stores the pages first so that templates and captions edited in the designer take part in the
// computation. Values typed by hand on the print page are replaced.
void TFormStModu::RefreshClick()
{
    StorePagesIntoLayout();
    const ELEM* element = archive_ ? archive_->PElemtr : nullptr;
    ComputeValuesForElement(element ? element->STR_ELEM.text() : QString());
}

// A failed write leaves the form open with its edits. After success the designer closes, while in
// print mode the form stays open for printing.
void TFormStModu::SaveClick()
{
    if (!StoreModuleGrid())
        return;
    if (!printMode_)
        accept();
}

void TFormStModu::SetupClick()
{
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    ShowFormModal(dialog);
}

// Edits one value as long text and spreads it over several rows. The grid is stored first, so the
// editor starts from the text on screen and the reload at the end keeps the other rows.
void TFormStModu::LongTextClick()
{
    // Without a current row the grid gives -1, and the tool then works on the first row.
    const int row = std::max(ValuesGrid->currentRow(), 0);
    StoreGridIntoValues();
    int length = EffectiveLongTextLineLength(ModuleLayout.LongTextLineLength);
    if (!EditLongDescription(values_.values[row + 1], length))
        return;
    // Limits the length to 15..180 before it is remembered in the layout; the lower end agrees
    // with EffectiveLongTextLineLength, which takes anything below 15 as 60.
    length = std::clamp(length, 15, 180);
    ModuleLayout.LongTextLineLength = length;
    QStringList lines;
    // With line breaks kept, each line is cut on its own, so a short line stays short. Otherwise
    // the lines are joined with blanks and cut again as one running text.
    if (LongDescriptionKeepLineBreaks) {
        for (const QString& line : LongDescriptionLines())
            lines << CutLongTextLines(line, length);
    } else {
        lines = CutLongTextLines(LongDescriptionLines().join(QLatin1Char(' ')), length);
    }
    SpreadLongTextLines(lines, row + 1, values_);
    LoadValuesIntoGrid();
}

void TFormStModu::PagesChange(int index)
{
    // Opening the design or size page is enough to mark the layout as changed, since edits there
    // are not tracked one by one.
    if (index == 1 || index == 2)
        changed_ = true;
    if (index == 3)
        RenderViewPage();
}

// --- Designer -------------------------------------------------------------------------------------------

void TFormStModu::DesignCellCommitted(int row, int column)
{
    // Ignores writes made by code and the entry number column.
    if (filling_ || column <= 0)
        return;
    // The corrected text is written back to the same cell below, which fires the signal again; the
    // flag stops that second round.
    filling_ = true;
    QString text = DesignCell(row, column);
    const DesignColumnKind kind = DesignColumnKindOf(column);
    // A lone "+" repeats the cell above, in whatever column it is typed. The first row has nothing
    // above it, so there the sign is treated as ordinary input.
    if (row >= 1 && text.trimmed() == QStringLiteral("+")) {
        text = DesignCell(row - 1, column);
    } else if (row >= 1 && kind == DesignColumnKind::Font && text.trimmed() == QStringLiteral(".")) {
        text = DesignCell(row - 1, column);
    } else {
        text = TrimAndRemoveControlChars(text);
        // Coordinates are reformatted with code 11 and the other numeric columns with code 0;
        // caption, value and font name are text and are just cleaned.
        if (kind == DesignColumnKind::X || kind == DesignColumnKind::Y)
            text = ReformatNumberOrWarn(text, 11);
        else if (kind != DesignColumnKind::Caption && kind != DesignColumnKind::Value &&
                 kind != DesignColumnKind::Font)
            text = ReformatNumberOrWarn(text, 0);
    }
    // Entries 1 and 2 are reserved for the amount in figures and in words, so their captions are
    // set back whatever was typed.
    if (kind == DesignColumnKind::Caption && row == 0)
        text = QStringLiteral("Importo in cifre");
    else if (kind == DesignColumnKind::Caption && row == 1)
        text = QStringLiteral("Importo in lettere");
    SetGridCellText(DesignGrid, row, column, text);
    filling_ = false;
}

// Joins the cells from column 1 on. The entry number is left out because it belongs to the grid
// row and must not travel with the content.
QString TFormStModu::RowText(int row) const
{
    QStringList cells;
    for (int c = 1; c < kDesignColumnCount; ++c)
        cells << DesignCell(row, c);
    return cells.join(QLatin1Char('|'));
}

// Cells missing from the text are blanked, so an empty string clears the whole row; DeleteRowClick
// relies on this for the last row.
void TFormStModu::SetRowText(int row, const QString& text)
{
    const QStringList cells = text.split(QLatin1Char('|'));
    for (int c = 1; c < kDesignColumnCount; ++c)
        SetDesignCell(row, c, c - 1 < cells.size() ? cells.at(c - 1) : QString());
}

// Must run after a change of the current cell or of the row clipboard, as the state of the buttons
// depends on both.
void TFormStModu::UpdateToolButtons()
{
    const int row = DesignGrid->currentRow();
    const int last = kModuleEntryCount - 1;
    CopyRowButton->setEnabled(row >= 0 && row < last);
    PasteRowButton->setEnabled(!rowClipboard_.isEmpty() && row >= 0 && row < last);
    BringFieldButton->setEnabled(DesignGrid->currentColumn() == 2);
    const DesignColumnKind kind = DesignColumnKindOf(DesignGrid->currentColumn());
    const bool coordinate = kind == DesignColumnKind::X || kind == DesignColumnKind::Y;
    MoveRowButton->setEnabled(coordinate);
    MoveAllButton->setEnabled(coordinate);
}

void TFormStModu::CopyRowClick()
{
    const int row = DesignGrid->currentRow();
    if (row < 0 || row >= kModuleEntryCount - 1)
        return;
    rowClipboard_ = RowText(row);
    // Pasting becomes possible once the clipboard has text, so the buttons are refreshed without
    // waiting for a cell change.
    UpdateToolButtons();
}

void TFormStModu::PasteRowClick()
{
    const int row = DesignGrid->currentRow();
    // The last row cannot take a pasted row: it would fall off the grid at once.
    if (rowClipboard_.isEmpty() || row < 0 || row >= kModuleEntryCount - 1)
        return;
    // Shifts from the bottom up so that each row is read before it is overwritten. Pasting at row
    // 5 moves 248 to 249 and so on down to 5 to 6; what stood in the last row is dropped.
    for (int r = kModuleEntryCount - 1; r > row; --r)
        SetRowText(r, RowText(r - 1));
    SetRowText(row, rowClipboard_);
}

// The same shift as in pasting, but the current row is not rewritten, so its content ends up both
// there and in the row below. On the last row the loop does not run and nothing changes.
void TFormStModu::DuplicateRowClick()
{
    const int row = DesignGrid->currentRow();
    if (row < 0)
        return;
    for (int r = kModuleEntryCount - 1; r > row; --r)
        SetRowText(r, RowText(r - 1));
}

void TFormStModu::DeleteRowClick()
{
    const int row = DesignGrid->currentRow();
    if (row < 0)
        return;
    // Moves rows up from the top, again reading each one before it is overwritten; the last row is
    // then cleared, since nothing follows it.
    for (int r = row; r < kModuleEntryCount - 1; ++r)
        SetRowText(r, RowText(r + 1));
    SetRowText(kModuleEntryCount - 1, QString());
}

void TFormStModu::BringFieldClick()
{
    const int row = DesignGrid->currentRow();
    if (row < 0 || DesignGrid->currentColumn() != 2 || FieldBox->currentText().isEmpty())
        return;
    // Appends a merge token to the template, not at the cursor. With field "Nome", the template
    // "Sig. " becomes "Sig. [Nome] "; the trailing blank separates it from a following token.
    SetDesignCell(row, 2, DesignCell(row, 2) + QStringLiteral("[") + FieldBox->currentText() + QStringLiteral("] "));
}

// Works from any cell of a print position, its type column included, and changes the font of that
// position alone.
void TFormStModu::FontClick()
{
    const int row = DesignGrid->currentRow();
    const int position = DesignColumnPosition(DesignGrid->currentColumn());
    if (row < 0 || position < 0)
        return;
    // An empty font name opens the dialog on the form's own font.
    QFont font(DesignCell(row, DesignColumn(position, 3)).isEmpty() ? this->font().family()
                                                                     : DesignCell(row, DesignColumn(position, 3)));
    const int style = IntegerOf(DesignCell(row, DesignColumn(position, 4)));
    // The size is kept within 6..72, so an entry still at size 0 opens at 6 points.
    font.setPointSize(std::clamp(IntegerOf(DesignCell(row, DesignColumn(position, 5))), 6, 72));
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    QFontDialog dialog(font, this);
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.selectedFont();
    // Packs the dialog's choice into the bits decoded above: bold and underline give 1 + 4 = 5.
    const int bits = (chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) | (chosen.underline() ? 4 : 0) |
                     (chosen.strikeOut() ? 8 : 0);
    SetDesignCell(row, DesignColumn(position, 3), chosen.family());
    SetDesignCell(row, DesignColumn(position, 4), NumberText(0, bits & 15));
    SetDesignCell(row, DesignColumn(position, 5), NumberText(0, std::clamp(chosen.pointSize(), 6, 72)));
    // The dialog's result carries no colour, so the number already in the cell is kept, limited to
    // the range and rewritten in the standard format.
    const int colour = std::clamp(IntegerOf(DesignCell(row, DesignColumn(position, 6))), 0, 16777216);
    SetDesignCell(row, DesignColumn(position, 6), NumberText(0, colour));
}

void TFormStModu::AlignmentClick()
{
    const int row = DesignGrid->currentRow();
    const int position = DesignColumnPosition(DesignGrid->currentColumn());
    if (row < 0 || position < 0)
        return;
    // The chooser receives the whole Tipo1 number, in which 12 means letter spacing 1 with right
    // alignment. The cell is written only when the choice is confirmed.
    int value = IntegerOf(DesignCell(row, TypeColumn(position)));
    if (ChooseFieldAlignment(value, 1, false))
        SetDesignCell(row, TypeColumn(position), NumberText(0, value));
}

// Shifts one coordinate of one print position, the one of the current column, in the active row or
// in all rows. To move an entry both ways, or its other positions, the tool is used once for each
// column.
void TFormStModu::MoveDataClick(bool allRows)
{
    const int column = DesignGrid->currentColumn();
    const DesignColumnKind kind = DesignColumnKindOf(column);
    if (kind != DesignColumnKind::X && kind != DesignColumnKind::Y)
        return;
    // Input that does not parse stops here, before any cell has been changed.
    bool failed = false;
    const double amount = ParseNumberFlag(MoveAmountBox->text(), 11, failed);
    if (failed) {
        ShowError(QStringLiteral("Valore numerico errato (") + MoveAmountBox->text() + QStringLiteral(")"));
        return;
    }
    const auto move = [&](int row) {
        const QString text = DesignCell(row, column);
        // Blank cells stay blank instead of turning into the shift itself. With -2, a cell at 12.5
        // becomes 10.5.
        if (IsBlank(text))
            return;
        SetDesignCell(row, column, NumberText(11, ParseNumberOrZero(text, 11) + amount));
    };
    if (allRows) {
        for (int r = 0; r < kModuleEntryCount; ++r)
            move(r);
    } else if (DesignGrid->currentRow() >= 0) {
        move(DesignGrid->currentRow());
    }
}

void TFormStModu::ImportClick()
{
    if (!PickFileToOpen(QStringLiteral("File da copiare"), QString(), ArchiveRootFolder,
                        QStringLiteral("File parametri|*.mdl"), QStringLiteral("mdl")))
        return;
    // The copy is loaded under the slot's own name: saving stores it there.
    ReadModuleLayoutPath(ChosenFilePath, ModuleLayout);
    LoadLayoutIntoPages();
    // Marks the layout as changed, because otherwise in print mode the imported copy would stay in
    // memory and never reach the slot's file.
    changed_ = true;
}

// --- Rendering and printing ----------------------------------------------------------------------------

ModuleRenderTarget TFormStModu::PreviewTarget() const
{
    ModuleRenderTarget target;
    // One scale serves both axes, so the page keeps its proportions. For a page 200 wide on a
    // screen of 1024 or more it is 1024 * 0.96 / 200 = 4.9152 pixels per unit.
    target.xScale = target.yScale = ModulePreviewScale(ModuleLayout, ScreenWidth());
    target.baseFont = font();
    target.outlineBoxes = OutlineBox->isChecked();
    return target;
}

// Draws the current layout and values into a new picture. Callers store the pages first, since the
// widgets are not read here except for the outline option.
QImage TFormStModu::RenderPreviewImage()
{
    // Uses the same width rule as ModulePreviewScale, so the page fills the picture. At 1024 the
    // width is 983, and a page of 200 x 288 gets a height of 983 * 288 / 200 = 1415.
    const int width = static_cast<int>(std::lround(std::min(ScreenWidth(), 1024) * 0.96));
    const int height = ModuleLayout.ModulePageWidth > 0
                           ? width * ModuleLayout.ModulePageHeight / ModuleLayout.ModulePageWidth
                           : width;
    // The height is at least 1, because a picture of height 0 would be null and could not be
    // painted on.
    QImage image(width, std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderModulePage(painter, ModuleLayout, values_, PreviewTarget());
    return image;
}

// Prints the copies of each selected element one after the other on a single print job.
void TFormStModu::RenderPrinterPages(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowError(QStringLiteral("Durante la stampa"));
        return;
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    ModuleRenderTarget target;
    // The layout is stretched to the printable area on each axis separately, so the two scales may
    // differ. An area 4800 pixels wide and a page width of 200 give 24 pixels per unit.
    target.xScale = ModuleLayout.ModulePageWidth > 0 ? double(page.width()) / ModuleLayout.ModulePageWidth : 1;
    target.yScale = ModuleLayout.ModulePageHeight > 0 ? double(page.height()) / ModuleLayout.ModulePageHeight : 1;
    target.baseFont = font();
    target.outlineBoxes = OutlineBox->isChecked();
    target.printer = true;
    // Beginning the painter already opens the first page, so newPage is called only ahead of the
    // later ones; calling it earlier would put out a blank sheet.
    bool first = true;
    // The first page is drawn from the values on screen, hand edits included. The later ones are
    // computed again from the element's record.
    const ModuleFormValues edited = values_;
    for (ELEM* element = archive_ ? archive_->PElemtr : nullptr; element; element = element->Psucc) {
        if (!element->ValidoSel)
            continue;
        for (int copy = 0; copy < CopiesBox->value(); ++copy) {
            ModuleFormValues pageValues = edited;
            if (!first) {
                // When a new page fails, the painter is ended before the job is aborted and the
                // remaining elements are skipped.
                if (!printer.newPage()) {
                    painter.end();
                    printer.abort();
                    ShowError(QStringLiteral("Durante la stampa"));
                    return;
                }
                pageValues = ModuleFormValues();
                ComputeModuleValues(ModuleLayout, archive_, element->STR_ELEM.text(), pageValues);
                // A local amount is passed so that the amount box on screen is neither used for
                // nor changed by the later pages.
                QString amount;
                zel::UpdateModuleAmount(ModuleLayout, pageValues, amount);
            }
            RenderModulePage(painter, ModuleLayout, pageValues, target);
            first = false;
        }
    }
    if (first)  // no selected element: the page for the values on screen
        RenderModulePage(painter, ModuleLayout, edited, target);
    painter.end();
}

void TFormStModu::PrintModule(bool preview)
{
    // Brings layout and values up to date before drawing and also writes a changed layout to its
    // file, so cancelling the print dialog later does not undo that.
    StoreModuleGrid();
    if (preview) {
        // The picture is handed over through PreviewPageBitmap and not as an argument, so it has
        // to be set before the call below.
        PreviewPageBitmap = std::make_unique<QImage>(RenderPreviewImage());
        const double scale = ModulePreviewScale(ModuleLayout, ScreenWidth());
        ShowPrintPreviewImage(false, windowTitle(), scale, scale, ModuleLayout.ModuleLeftSpace,
                              ModuleLayout.ModuleTopSpace, 0);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    RenderPrinterPages(printer);
}

// --- Interactive preview ---------------------------------------------------------------------------------

void TFormStModu::RenderViewPage()
{
    // Edits from the other pages must be in the layout and values before the picture is drawn. The
    // layout file is not written here.
    StorePagesIntoLayout();
    StoreGridIntoValues();
    viewImage_ = RenderPreviewImage();
    ViewImage->setPixmap(QPixmap::fromImage(viewImage_));
    // The scroll area does not size its widget by itself, so the label takes the size of the
    // picture and the scroll bars follow it.
    ViewImage->resize(viewImage_.size());
    // An entry below 1 means none has been chosen yet; otherwise the field chosen last is opened
    // again.
    if (viewEntry_ < 1)
        SelectViewEntry(1);
    else
        SelectViewEntry(viewEntry_);
}

// Places the edit field over the first print position of the entry; the second and third are drawn
// but cannot be edited here. Text in the field is overwritten, so callers run ViewEditLeft first
// when it may have changed.
void TFormStModu::SelectViewEntry(int entry)
{
    viewEntry_ = std::clamp(entry, 1, kModuleEntryCount);
    const RecParModu& p = ModuleLayout.ModulePositions[viewEntry_][0];
    const ModuleRenderTarget target = PreviewTarget();
    const int left = std::clamp(ModuleDeviceX(ModuleLayout, target, p.x1), 1, 3000);
    // The box width in pixels: 60 units at 4.9152 give 295. The minimum of 6 keeps the field
    // visible for an entry without width.
    const int width = std::clamp(static_cast<int>(std::lround(p.Lung1 * target.xScale)), 6, 3000);
    const int height = ViewEdit->sizeHint().height();
    // y1 is the middle of the text line, so half the field's height is taken off to centre the
    // field on it.
    ViewEdit->setGeometry(left, ModuleDeviceY(ModuleLayout, target, p.y1) - height / 2, width, height);
    ViewEdit->setToolTip(values_.captions[viewEntry_]);
    // Kept so that ViewEditLeft can tell whether the text was changed.
    viewOriginal_ = values_.values[viewEntry_];
    ViewEdit->setText(viewOriginal_);
    ViewEdit->show();
    ViewEdit->setFocus();
}

// Takes the edited text into values_ and redraws the page. Unchanged text returns early, which
// saves a full rendering on each move between fields.
void TFormStModu::ViewEditLeft()
{
    if (viewEntry_ < 1 || ViewEdit->text() == viewOriginal_)
        return;
    values_.values[viewEntry_] = ViewEdit->text();
    viewOriginal_ = ViewEdit->text();
    // The grid must follow, because StoreGridIntoValues would otherwise put the old text back over
    // the edit.
    LoadValuesIntoGrid();
    const int entry = viewEntry_;
    viewImage_ = RenderPreviewImage();
    ViewImage->setPixmap(QPixmap::fromImage(viewImage_));
    viewEntry_ = entry;
}

void TFormStModu::ViewEditNext()
{
    ViewEditLeft();
    for (int step = 1; step <= kModuleEntryCount; ++step) {
        // Steps to the next entry and wraps round: from 3 the first step gives 4, from 250 it
        // gives (249 + 1) % 250 + 1 = 1. The last step comes back to the starting entry.
        const int entry = (viewEntry_ - 1 + step) % kModuleEntryCount + 1;
        // Entries without width are not printed in that position, so they are passed over. If none
        // has a width the field stays where it is.
        if (ModuleLayout.ModulePositions[entry][0].Lung1 > 0) {
            SelectViewEntry(entry);
            return;
        }
    }
}

void TFormStModu::ViewImageClick(QPoint point)
{
    const ModuleRenderTarget target = PreviewTarget();
    // Turns pixels back into layout units: divides by the scale, then takes off the page's left
    // and top space.
    const double x = point.x() / target.xScale - ModuleLayout.ModuleLeftSpace;
    const double y = point.y() / target.yScale - ModuleLayout.ModuleTopSpace;
    // Accepts clicks up to 10 pixels above or below the line's centre; at a scale of 4.9152 that
    // is about 2 layout units.
    const double tolerance = 10 / target.yScale;
    for (int i = 1; i < kModuleEntryCount; ++i) {
        const RecParModu& p = ModuleLayout.ModulePositions[i][0];
        if (p.Lung1 > 0 && x >= p.x1 && x <= p.x1 + p.Lung1 && std::abs(y - p.y1) <= tolerance) {
            // The pending edit has to be taken over before the field is moved, as selecting the
            // new entry replaces its text. Where boxes overlap, the lowest entry number wins.
            ViewEditLeft();
            SelectViewEntry(i);
            return;
        }
    }
}

bool TFormStModu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ViewImage && event->type() == QEvent::MouseButtonPress) {
        ViewImageClick(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    if (watched == ViewEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys are consumed here. Otherwise Enter could press a default button of the dialog
        // and Tab would move the focus away from the picture.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            ViewEditNext();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormStModu::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this);
    ApplyGridStyle(DesignGrid);
    ApplyGridStyle(ValuesGrid);
    QDialog::showEvent(event);
}

// Entry point for both uses: printMode true prints, false opens the designer. Null archive, access
// rights and loading are checked in this order, and the form is not created if one of them fails.
void ShowModulePrinterForm(RecArchivio* archive, bool printMode, bool askSelection)
{
    if (!archive)
        return;
    if (!CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), !printMode, true))
        return;
    if (!EnsureArchivesLoaded(archive->TipoArc7))
        return;
    // The choice of elements is asked for only when printing; leaving the search without a choice
    // ends here. RenderPrinterPages then prints the elements marked in ValidoSel.
    if (printMode && askSelection) {
        const QString caption = archive->DAT.NomeElementi2p + QStringLiteral(" da stampare");
        if (!MasterDataServices().SearchArchiveElements(archive, caption, false, true, false, false, false, false))
            return;
    }
    TFormStModu form;
    form.Prepare(archive, printMode);
    ShowFormModal(form);
}

}  // namespace zel
