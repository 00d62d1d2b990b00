/*
 * Shows one year's warehouse movements a page at a time and lets single rows be corrected in
 * place. SetScrollRange turns the movement count and the criteria into the range of ScrollBar1,
 * whose value is a movement number; FillGrid then reads on from that number and shows the
 * movements that pass the filter. The page is held only as cell text: StockLedgerViewerRow turns a
 * movement into cells, StockMovementFromViewerRow turns the cells back, and SaveGridRow writes the
 * result over the movement named in column 0. Both directions, the titles and the colouring share
 * one fixed column order, so a column moved in one place has to move in the others. The flag
 * filling_ keeps changes made by the code to the scroll bar and current cell from starting another
 * fill.
 */
#include "warehouse/stock_ledger_viewer.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/format_codes.h"
#include "core/form_inline_help.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/program_logs.h"
#include "core/radio_group.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "masterdata/archive_search.h"
#include "masterdata/category_tables.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_search.h"
#include "warehouse/warehouse_forms.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <vector>

namespace zel {

// The base class handles the press first, then the callback runs; a label whose callback was not
// set just ignores the click. It reacts to the press, not the release, and to whichever mouse
// button was used.
void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (clicked)
        clicked();
}

namespace {

constexpr int kWarehouseModule = 12;
// Upper bound of both number boxes, and of the scroll range that SetScrollRange derives from them.
constexpr int kNumberLimit = 99999999;
// Category kinds in column order: columns 12 to 15 hold kinds 6, 3, 4 and 5, columns 16 to 18
// kinds 0, 1 and 2. The titles and the cells are both built from these arrays, so reordering one
// here moves caption and content together.
constexpr int kArticleCategoryKinds[4] = {6, 3, 4, 5};
constexpr int kPartyCategoryKinds[3] = {0, 1, 2};
// The movement number plus the columns isNumberColumn accepts; colourRow aligns these to the
// right.
constexpr int kRightAligned[] = {0, 5, 7, 8, 9, 24};

// Outlives the dialog, so the viewer reopens on the year last looked at; 0 means no year was
// viewed yet and WorkingYear is used.
struct StockLedgerViewerState {
    int lastYear = 0;  // the year last viewed in this run
};
StockLedgerViewerState viewerState;
// Registers a reset that puts the remembered year back to 0.
const StateResetRegistration resetViewerState([] { viewerState = StockLedgerViewerState(); });

// Digits at the start of the trimmed text, stopping at the first other character: "12 Viti" gives
// "12", "Viti" gives an empty text. The limit of 9 digits keeps the largest result, 999999999,
// within an int, so leadingNumber cannot overflow.
QString leadingDigits(const QString& text)
{
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && n < 9 && t[n].isDigit())
        ++n;
    return t.left(n);
}

// Returns 0 when the text does not begin with a digit, so a blank category cell is read as code 0.
int leadingNumber(const QString& text)
{
    return leadingDigits(text).toInt();
}

QString kindCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

// Lowers each channel by the same step and stops at 0: white with step 12 becomes 243, 243, 243.
QColor darker(const QColor& c, int step)
{
    return QColor(std::max(0, c.red() - step), std::max(0, c.green() - step), std::max(0, c.blue() - step));
}

// Columns that StockLedgerViewerRow writes with FormatNumber and that are parsed back with
// columnFormatCode. A new numeric column has to be added in all three places, and in
// kRightAligned.
bool isNumberColumn(int column)
{
    return column == 5 || column == 7 || column == 8 || column == 9 || column == 24;
}

// Has to give the code StockLedgerViewerRow used for the same column, or a value would be read
// back under another format than it was shown in. The default serves the two percentage columns, 9
// and 24.
int columnFormatCode(int column)
{
    switch (column) {
    case 5: return QuantityFormatCode;
    case 7: return SalesPriceFormatCode;
    case 8: return PurchaseCostFormatCode;
    default: return PercentPlusFormatCode;
    }
}

// The index of an item is its movement type code, which is why the radio group can be set and read
// by type directly. The two production types come last, so leaving them out does not shift the
// other codes.
QStringList typeItems()
{
    QStringList items{QStringLiteral("Carico con fattura diff.(0)"), QStringLiteral("Carico con fattura imm.(1)"),
                      QStringLiteral("Carico manuale/da inv. (2)"),  QStringLiteral("Vendita con fattura diff.(3)"),
                      QStringLiteral("Vendita con fattura imm.(4)"), QStringLiteral("Vend. al dettaglio/scarico (5)")};
    if (!ProductionModuleOff)
        items << QStringLiteral("Carico da produzione (6)") << QStringLiteral("Scarico per produzuzione (7)");
    return items;
}

// textEdited is emitted for typing but not for setText, so changing the text here does not call
// the handler again. setText sends the cursor to the end; without restoring the position, typing
// in the middle of a word would jump.
void upperCaseWhileTyping(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int position = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(position);
    });
}

}  // namespace

// Looks only at the type flags and the switches of the criteria: a text or bound whose switch is
// off has no effect on the filter. SetScrollRange uses the answer to choose between opening on the
// last page and on the first.
bool StockLedgerViewFilter::showsEverything() const
{
    for (bool on : types)
        if (!on)
            return false;
    return !byNumber && !byDate && !byCode && !byReference && !byParty && !byDescription;
}

// The criteria switched on must all hold. Code and reference have to match in full, while
// description and party need only contain the text. The movement's side is put in upper case here;
// the filter's side must already be, as Filter() delivers it.
bool PassesStockLedgerViewFilter(const REC_PNOT2v& m, const StockLedgerViewFilter& f)
{
    // Types above 7 have no check box, so they are let through; the bound also keeps the index
    // inside the eight flags.
    if (m.TpMovPN <= 7 && !f.types[m.TpMovPN])
        return false;
    if (f.byNumber && (m.NumPN < f.numberFrom || m.NumPN > f.numberTo))
        return false;
    if (f.byDate) {
        // Both ends are included: a movement dated on the first or last day is shown.
        const int key = MakeDateKey31(m.PNG, m.PNM, m.PNA);
        if (key < f.fromKey || key > f.toKey)
            return false;
    }
    if (f.byCode && f.code != m.CodArt3.trimmed().toUpper())
        return false;
    if (f.byDescription && !m.Descr3.toUpper().contains(f.description))
        return false;
    if (f.byReference && f.reference != m.nBolFat.trimmed().toUpper())
        return false;
    if (f.byParty && !m.ForCli.toUpper().contains(f.party))
        return false;
    return true;
}

// The order of the cells defines the column numbers used throughout: 0 number, 1 date, 2 code, 3
// description, 4 type, 5 quantity, 7 price, 8 cost, 9 discount, 12 to 18 categories, 23 new
// customer, 24 VAT.
QStringList StockLedgerViewerRow(const REC_PNOT2v& m)
{
    QStringList cells;
    cells.reserve(kLedgerViewerColumns);
    cells << FormatIntegerBlankZero(m.NumPN) << FormatDateText(m.PNG, m.PNM, m.PNA) << m.CodArt3 << m.Descr3
          << GetMovementTypeShortName(m.TpMovPN) << FormatNumber(QuantityFormatCode, true, m.QTA) << m.UM
          << FormatNumber(SalesPriceFormatCode, true, m.PnImporto) << FormatNumber(PurchaseCostFormatCode, true, m.PnCosto)
          << FormatNumber(PercentPlusFormatCode, true, m.PnSconto) << m.nBolFat << m.ForCli;
    const int articleCategories[4] = {m.PnCodProd0, m.PnCodProd1, m.PnCodProd2, m.PnCodProd3};
    for (int i = 0; i < 4; ++i)
        cells << LedgerCategoryCell(kArticleCategoryKinds[i], articleCategories[i]);
    const int partyCategories[3] = {m.PnCodCli1, m.PnCodCli2, m.PnCodCli3};
    for (int i = 0; i < 3; ++i)
        cells << LedgerCategoryCell(kPartyCategoryKinds[i], partyCategories[i]);
    cells << m.PnCitta << m.PnProv << m.PnCap << m.PnZona << (m.PnNuovoCli ? QStringLiteral("S") : QString())
          << FormatNumber(PercentPlusFormatCode, true, m.PnIva);
    return cells;
}

// Returns an empty text when the date is acceptable, otherwise the message to show. The year may
// be left out, and one of one or two digits takes the century of the viewer's year: with 2024,
// "5/3/24" is accepted, "5/3/23" is read as 2023 and refused as outside the year, and "31/2" is
// refused as no real date.
QString StockViewerDateRefusal(const QString& text, int year)
{
    const QString typed = text.trimmed();
    const QStringList parts = typed.split(u'/');
    bool dayOk = false, monthOk = false, yearOk = true;
    const int day = parts.value(0).toInt(&dayOk);
    const int month = parts.value(1).toInt(&monthOk);
    int typedYear = year;
    if (parts.size() == 3) {
        const QString y = parts[2].trimmed();
        typedYear = y.toInt(&yearOk);
        // 2024 - 2024 % 100 is 2000, so a typed 24 becomes 2024. Longer years are taken as typed.
        if (yearOk && y.size() <= 2)
            typedYear += year - year % 100;
    }
    // The failed conversions are tested along with the date itself, so a trailing slash as in
    // "5/3/" is refused too: its year part is empty and does not convert.
    if (parts.size() < 2 || parts.size() > 3 || !dayOk || !monthOk || !yearOk
        || !QDate::isValid(typedYear, month, day))
        return QStringLiteral("Data errata: ") + typed;
    if (typedYear != year)
        return QStringLiteral("Data fuori dall'anno ") + QString::number(year) + QStringLiteral(" del Magazzino: ")
               + typed;
    return {};
}

// The reverse of StockLedgerViewerRow. errorFlag is raised for a date that does not exist in the
// year or a number that does not parse and is not lowered here, so the caller must start it at
// false.
REC_PNOT2v StockMovementFromViewerRow(const QStringList& cells, int year, bool& errorFlag)
{
    REC_PNOT2v m;
    ClearStockMovement(m);
    // A short row reads as if its last cells were blank.
    const auto cell = [&cells](int column) { return column < cells.size() ? cells[column] : QString(); };
    // A blank cell counts as 0 without raising the flag; only text that is present goes through
    // the parser.
    const auto number = [&](int column) {
        const QString text = cell(column).trimmed();
        return text.isEmpty() ? 0.0 : ParseNumberFlag(text, columnFormatCode(column), errorFlag);
    };
    m.NumPN = cell(0).trimmed().toInt();
    // Day and month of the typed date; the year is always the viewer's.
    const QStringList date = cell(1).trimmed().split(u'/');
    bool dayOk = false, monthOk = false;
    const int day = date.value(0).toInt(&dayOk);
    const int month = date.value(1).toInt(&monthOk);
    if (dayOk && monthOk && QDate::isValid(year, month, day)) {
        m.PNG = std::uint16_t(day);
        m.PNM = std::uint16_t(month);
    } else {
        errorFlag = true;
    }
    m.PNA = std::uint16_t(year);
    m.CodArt3 = cell(2);
    m.Descr3 = cell(3);
    m.UM = cell(6);
    // The type code is read from the first two characters of the cell, so the short name has to
    // begin with it. A blank cell gives type 0, and the clamp keeps a typed number within the
    // 16-bit field.
    m.TpMovPN = std::uint16_t(std::clamp(cell(4).left(2).trimmed().toInt(), 0, 65535));
    m.QTA = number(5);
    // Depends on the type set just above. For a type that is not a sale, the text in the price
    // column is dropped and 0 is stored.
    m.PnImporto = IsSaleMovementType(m.TpMovPN) ? number(7) : 0;
    m.PnCosto = number(8);
    m.PnSconto = number(9);
    m.PnIva = float(number(24));
    m.nBolFat = cell(10);
    m.ForCli = cell(11);
    // Category cells may carry text after the code, so only the leading digits are taken.
    m.PnCodProd0 = leadingNumber(cell(12));
    m.PnCodProd1 = leadingNumber(cell(13));
    m.PnCodProd2 = leadingNumber(cell(14));
    m.PnCodProd3 = leadingNumber(cell(15));
    m.PnCodCli1 = leadingNumber(cell(16));
    m.PnCodCli2 = leadingNumber(cell(17));
    m.PnCodCli3 = leadingNumber(cell(18));
    m.PnCitta = cell(19);
    m.PnProv = cell(20);
    m.PnCap = cell(21);
    m.PnZona = cell(22);
    // Only "S", in either case, counts as yes; "N" and blank both give false.
    m.PnNuovoCli = cell(23).trimmed().toUpper() == QStringLiteral("S");
    return m;
}

// Builds both pages and the button panel, then connects the signals, and finally brings the
// controls in line with their check boxes. No ledger is read here: Prepare has to follow before
// the grid shows anything.
TFormPnotaM::TFormPnotaM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPnotaM"));
    setWindowTitle(QStringLiteral("Prima Nota Magazzino"));
    PageControl1 = new QTabWidget;
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("Visualizza"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Seleziona"));

    // "Visualizza"
    JvSg = new QTableWidget(kLedgerViewerRows, kLedgerViewerColumns);
    JvSg->verticalHeader()->hide();
    // The fixed number of rows is stretched over the height and the table's own scroll bar is off,
    // because scrolling means reading other movements, which ScrollBar1 does.
    JvSg->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    JvSg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    JvSg->setSelectionMode(QAbstractItemView::SingleSelection);
    JvSg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter see Enter pressed on the table itself.
    JvSg->installEventFilter(this);
    ScrollBar1 = new QScrollBar(Qt::Vertical);
    // A page step moves by as many movement numbers as the grid has rows, so without a filter the
    // next page starts right after the last row shown.
    ScrollBar1->setPageStep(kLedgerViewerRows);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Tipo movimento "));
    RadioGroup1->setColumns(2);
    RadioGroup1->hide();
    Label1 = new QLabel;
    Label8 = new QLabel;
    CheckBox1 = new QCheckBox(QStringLiteral("Consentire la modifica"));
    BitBtn2 = new QPushButton(QStringLiteral("Cancella riga"));
    BitBtn4 = new QPushButton(QStringLiteral("Salva riga"));
    BitBtn5 = new QPushButton(QStringLiteral("Help"));
    JvXPButton1 = new QPushButton(QStringLiteral("Larghezza colonne ottimale"));
    CheckBox16 = new QCheckBox;
    CheckBox16->setToolTip(QStringLiteral("Attiva o disattiva la visualizzazione dell'Help"));
    Label6 = new QLabel(QStringLiteral("Help"));
    RichEdit1 = new QTextBrowser;
    RichEdit1->setMaximumHeight(90);

    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(JvSg, 1);
    gridRow->addWidget(ScrollBar1);
    auto* editRow = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    labels->addWidget(Label1);
    labels->addWidget(Label8);
    labels->addWidget(CheckBox1);
    editRow->addLayout(labels, 1);
    editRow->addWidget(RadioGroup1, 2);
    auto* editButtons = new QVBoxLayout;
    for (QPushButton* button : {BitBtn4, BitBtn2, JvXPButton1, BitBtn5})
        editButtons->addWidget(button);
    editRow->addLayout(editButtons);
    auto* helpRow = new QHBoxLayout;
    helpRow->addWidget(CheckBox16);
    helpRow->addWidget(Label6);
    helpRow->addWidget(RichEdit1, 1);
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->addLayout(gridRow, 1);
    page1->addLayout(editRow);
    page1->addLayout(helpRow);

    // "Seleziona"
    auto* page2 = new QGridLayout(TabSheet2);
    Label3 = new ClickLabel(QStringLiteral("Carico"));
    Label4 = new ClickLabel(QStringLiteral("Vendita"));
    for (ClickLabel* label : {Label3, Label4}) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    const char* typeCaptions[8] = {"fattura differita (0)", "fattura immed. (1)", "manuale (2)",   "fattura differita (3)",
                                   "fattura immed. (4)",    "al dettaglio (5)",   "produzione (6)", "produzione (7)"};
    // The index in TypeBoxes is the movement type code; Filter() and toggleColumn rely on it.
    for (int t = 0; t < 8; ++t) {
        TypeBoxes[t] = new QCheckBox(QString::fromUtf8(typeCaptions[t]));
        TypeBoxes[t]->setChecked(true);
    }
    page2->addWidget(Label3, 0, 0);
    page2->addWidget(Label4, 0, 1);
    // Types by column: loads on the left, sales and unloads on the right. Label3Click and
    // Label4Click switch the same two sets.
    const int loads[4] = {0, 1, 2, 6};
    const int sales[4] = {3, 4, 5, 7};
    for (int i = 0; i < 4; ++i) {
        page2->addWidget(TypeBoxes[loads[i]], 1 + i, 0);
        page2->addWidget(TypeBoxes[sales[i]], 1 + i, 1);
    }
    CheckBoxNumber = new QCheckBox(QStringLiteral("numero da"));
    SpinEdit2 = new QSpinBox;
    SpinEdit3 = new QSpinBox;
    for (QSpinBox* spin : {SpinEdit2, SpinEdit3})
        spin->setRange(1, kNumberLimit);
    CheckBoxDate = new QCheckBox(QStringLiteral("data da"));
    DateTimePicker1 = new QDateEdit;
    DateTimePicker2 = new QDateEdit;
    for (QDateEdit* date : {DateTimePicker1, DateTimePicker2}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    Button_ug = new QPushButton(QStringLiteral("="));
    Button_ug->setToolTip(QStringLiteral("Rende uguale la seconda data"));
    CheckBoxCode = new QCheckBox(QStringLiteral("Codice"));
    Edit1 = new QLineEdit;
    SpeedButton1 = new QPushButton(QStringLiteral("..."));
    CheckBoxReference = new QCheckBox(QStringLiteral("N. doc."));
    Edit2 = new QLineEdit;
    CheckBoxParty = new QCheckBox(QStringLiteral("Cl/Forn"));
    Edit3 = new QLineEdit;
    JvXPButton3 = new QPushButton(QStringLiteral("..."));
    CheckBoxDescription = new QCheckBox(QStringLiteral("Descriz."));
    Edit4 = new QLineEdit;
    JvXPButton2 = new QPushButton(QStringLiteral("..."));
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4})
        upperCaseWhileTyping(edit);
    Button1 = new QPushButton(QStringLiteral("Tutti"));
    Button1->setToolTip(QStringLiteral("Seleziona sia carico che scarico e toglie la selezione dalle ricerche mirate"));
    JvXPButton4 = new QPushButton(QStringLiteral("Visualizza"));
    JvXPButton4->setToolTip(QStringLiteral("Visualizza la prima nota che soddisfa la selezione impostata"));

    auto* criteria = new QGridLayout;
    criteria->addWidget(CheckBoxNumber, 0, 0);
    criteria->addWidget(SpinEdit2, 0, 1);
    criteria->addWidget(new QLabel(QStringLiteral("a ")), 0, 2);
    criteria->addWidget(SpinEdit3, 0, 3);
    criteria->addWidget(CheckBoxDate, 1, 0);
    criteria->addWidget(DateTimePicker1, 1, 1);
    criteria->addWidget(new QLabel(QStringLiteral("a  ")), 1, 2);
    criteria->addWidget(DateTimePicker2, 1, 3);
    criteria->addWidget(Button_ug, 1, 4);
    criteria->addWidget(CheckBoxCode, 2, 0);
    criteria->addWidget(Edit1, 2, 1, 1, 3);
    criteria->addWidget(SpeedButton1, 2, 4);
    criteria->addWidget(CheckBoxReference, 3, 0);
    criteria->addWidget(Edit2, 3, 1, 1, 3);
    criteria->addWidget(CheckBoxParty, 4, 0);
    criteria->addWidget(Edit3, 4, 1, 1, 3);
    criteria->addWidget(JvXPButton3, 4, 4);
    criteria->addWidget(CheckBoxDescription, 5, 0);
    criteria->addWidget(Edit4, 5, 1, 1, 3);
    criteria->addWidget(JvXPButton2, 5, 4);
    page2->addLayout(criteria, 0, 2, 6, 1);
    auto* selectButtons = new QHBoxLayout;
    selectButtons->addWidget(Button1);
    selectButtons->addStretch();
    selectButtons->addWidget(JvXPButton4);
    page2->addLayout(selectButtons, 6, 0, 1, 3);
    page2->setRowStretch(7, 1);

    // Panel1
    SpinEdit1 = new QSpinBox;
    SpinEdit1->setRange(1990, 2099);
    Label2 = new QLabel;
    BitBtn1 = new QPushButton(QStringLiteral("Chiudi"));
    BitBtn3 = new QPushButton(QStringLiteral("Aggiorna"));
    GradientWidget* panel = ButtonPanel(this, {BitBtn3}, {BitBtn1});
    if (auto* bar = qobject_cast<QHBoxLayout*>(panel->layout())) {
        bar->insertWidget(0, new QLabel(QStringLiteral("Anno")));
        bar->insertWidget(1, SpinEdit1);
        bar->insertWidget(3, Label2);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(panel);
    resize(1000, 600);
    ApplyWindowColours(this, panel);
    inlineHelp_ = new FormInlineHelp(this, QStringLiteral("FormPnotaM"), RichEdit1, CheckBox16, nullptr);
    inlineHelp_->AddEnlargeTarget(Label6);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    // Shares the handler of BitBtn3, so this button also takes over the year in SpinEdit1, not
    // just the criteria.
    connect(JvXPButton4, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    // clicked, unlike toggled, is not emitted by setChecked; this is why Prepare calls
    // CheckBox1Click itself after clearing the box.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox16, &QCheckBox::clicked, this, [this] { inlineHelp_->SwitchClick(); });
    for (QCheckBox* box : {CheckBoxNumber, CheckBoxDate, CheckBoxCode, CheckBoxReference, CheckBoxParty, CheckBoxDescription})
        connect(box, &QCheckBox::toggled, this, [this] { CheckBox8Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button_ug, &QPushButton::clicked, this, [this] { Button_ugClick(); });
    Label3->clicked = [this] { Label3Click(); };
    Label4->clicked = [this] { Label4Click(); };
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
    connect(JvXPButton2, &QPushButton::clicked, this, [this] { JvXPButton2Click(); });
    connect(JvXPButton3, &QPushButton::clicked, this, [this] { JvXPButton3Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { RadioGroup1Click(); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
    connect(JvSg, &QTableWidget::cellClicked, this, [this] { JvSgClick(); });
    // Covers moves made with the keyboard. While FillGrid sets the current cell the rows are still
    // being replaced, so the call is held back and FillGrid refreshes the labels itself at the
    // end.
    connect(JvSg, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_)
            JvSgClick();
    });
    connect(JvSg, &QTableWidget::cellDoubleClicked, this, [this] { JvSgDblClick(); });
    // Enter that ends the typing in a cell.
    connect(JvSg->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // The delegate gives this hint when Enter ends the typing, after the text has been
                // put in the cell. Esc, Tab or leaving the cell give other hints, so they do not
                // save the row.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    JvSgEnter();
            });

    // Titles in the order of the cells of StockLedgerViewerRow; the seven category titles come
    // from the same arrays as the category cells.
    QStringList titles{QStringLiteral("N."),          QStringLiteral("data"),          QStringLiteral("Codice"),
                       QStringLiteral("Descrizione"), QStringLiteral("Mov"),           QStringLiteral("Quantità"),
                       QStringLiteral("UM"),          QStringLiteral("Prezzo Vendita"), QStringLiteral("Costo Acquisto"),
                       QStringLiteral("Sc%"),         QStringLiteral("N.doc."),        QStringLiteral("Cliente o Fornitore")};
    for (int kind : kArticleCategoryKinds)
        titles << kindCaption(kind);
    for (int kind : kPartyCategoryKinds)
        titles << kindCaption(kind);
    titles << QStringLiteral("Città") << QStringLiteral("Prov") << QStringLiteral("CAP") << QStringLiteral("Zona")
           << QStringLiteral("Nuovo") << QStringLiteral("IVA");
    JvSg->setHorizontalHeaderLabels(titles);
    RadioGroup1->setItems(typeItems());
    // Puts the edit controls and the criteria into the state of their unchecked boxes: editing off
    // and the criteria fields hidden.
    CheckBox1Click();
    CheckBox8Click();
}

// Must run before the dialog is shown. It sets the year, returns to read-only with the eight types
// on, and fills the first page. The switches of the criteria are not touched.
void TFormPnotaM::Prepare(int year)
{
    year_ = year;
    viewerState.lastYear = year;
    SpinEdit1->setValue(year);
    CheckBox1->setChecked(false);
    CheckBox1Click();
    for (QCheckBox* box : TypeBoxes)
        box->setChecked(true);
    SpinEdit2->setValue(1);
    SpinEdit3->setValue(kNumberLimit);
    DateTimePicker1->setDate(QDate(year, 1, 1));
    DateTimePicker2->setDate(QDate(year, 12, 31));
    RadioGroup1->setItems(typeItems());
    // The range has to come first, since FillGrid starts reading at the value of the scroll bar;
    // the columns are fitted last, when their texts are there.
    SetScrollRange();
    FillGrid();
    JvSg->resizeColumnsToContents();
    inlineHelp_->ApplyDisplaySetting();
    PageControl1->setCurrentWidget(TabSheet1);
}

// Reads the controls as they stand at the moment of the call. FillGrid calls it on each fill, so a
// changed criterion already counts at the next scroll, while the scroll range follows only through
// SetScrollRange.
StockLedgerViewFilter TFormPnotaM::Filter() const
{
    StockLedgerViewFilter f;
    for (int t = 0; t < 8; ++t)
        f.types[t] = TypeBoxes[t]->isChecked();
    f.byNumber = CheckBoxNumber->isChecked();
    f.numberFrom = SpinEdit2->value();
    f.numberTo = SpinEdit3->value();
    f.byDate = CheckBoxDate->isChecked();
    const QDate from = DateTimePicker1->date();
    const QDate to = DateTimePicker2->date();
    f.fromKey = MakeDateKey31(from.day(), from.month(), from.year());
    f.toKey = MakeDateKey31(to.day(), to.month(), to.year());
    f.byCode = CheckBoxCode->isChecked();
    // Trimmed and in upper case, as PassesStockLedgerViewFilter compares without converting this
    // side.
    f.code = Edit1->text().trimmed().toUpper();
    f.byReference = CheckBoxReference->isChecked();
    f.reference = Edit2->text().trimmed().toUpper();
    f.byParty = CheckBoxParty->isChecked();
    f.party = Edit3->text().trimmed().toUpper();
    f.byDescription = CheckBoxDescription->isChecked();
    f.description = Edit4->text().trimmed().toUpper();
    return f;
}

// Works out which movement numbers can be scrolled to and where to start. With 500 movements and
// numbers 100 to 200 the range is 100 to 200, starting at 100; without any filter it starts so
// that the last movement falls on the last row.
void TFormPnotaM::SetScrollRange()
{
    const StockLedgerViewFilter f = Filter();
    const int count = CountStockMovements(year_, false);
    int minimum = 1;
    int maximum = count;
    if (f.byNumber) {
        if (f.numberFrom >= 2)
            minimum = std::clamp(f.numberFrom, 1, kNumberLimit);
        if (f.numberTo < count)
            maximum = std::clamp(f.numberTo, 1, kNumberLimit);
    }
    // Keeps the range from turning round: numbers from 600 in a ledger of 500 would give 600 to
    // 500, and become 600 to 600. An empty ledger gives 1 to 1.
    maximum = std::max(minimum, maximum);
    // std::clamp needs its lower bound not above the upper one, which the line before ensures.
    // With fewer movements than rows the first term is below 1 and is raised to the minimum.
    const int position = std::clamp(f.showsEverything() ? count - (kLedgerViewerRows - 1) : 1, minimum, maximum);
    // setRange and setValue can both emit valueChanged; with the flag up no fill starts here, and
    // the caller does one fill afterwards.
    filling_ = true;
    ScrollBar1->setRange(minimum, maximum);
    ScrollBar1->setValue(position);
    filling_ = false;
}

// Reads movements one after the other from the scroll position until the page is full or the
// ledger ends. With a narrow filter a single fill may therefore run through the rest of the year.
// Whatever was typed in the grid but not saved is lost, as the rows are read again from the file.
void TFormPnotaM::FillGrid()
{
    filling_ = true;
    JvSg->clearContents();
    const StockLedgerViewFilter f = Filter();
    // The user is only told; the fill goes on and shows nothing, since no date can lie in a
    // reversed range.
    if (f.byDate && f.toKey < f.fromKey)
        ShowError(QStringLiteral("Intervallo errato"));
    const int position = ScrollBar1->value();
    int firstShown = 0;
    int row = 0;
    QString damage;
    if (OpenStockLedger(year_, true, false)) {
        REC_PNOT2v m;
        const int count = OpenStockLedgerMovementCount();
        for (int n = position; row < kLedgerViewerRows; ++n) {
            // A damaged movement is no row: the ones after it are shown, and it is told.
            if (!ReadStockMovement(m, n)) {
                // A failed read up to the movement count is a damaged record and is skipped;
                // beyond the count it means the end. Without this test one bad record would hide
                // the rows after it.
                if (n <= count)
                    continue;
                break;
            }
            if (!PassesStockLedgerViewFilter(m, f))
                continue;
            if (firstShown == 0)
                firstShown = n;
            setRowCells(row, StockLedgerViewerRow(m));
            ++row;
        }
        damage = StockLedgerDamage();
        ChiudiPnot(year_);
    }
    // Told once for as long as the message stays the same; otherwise each step of the scroll bar
    // would bring it up again.
    if (!damage.isEmpty() && damage != damageTold_) {
        damageTold_ = damage;
        ShowError(QStringLiteral("Prima Nota Magazzino: ") + damage
                  + QStringLiteral(": non è mostrato. Controllare i movimenti di magazzino dell'anno"));
    }
    // Rows left empty are coloured too: clearContents removed the cell items, and colourRow
    // creates them again.
    for (int r = 0; r < kLedgerViewerRows; ++r)
        colourRow(r);
    // Moves the bar past the movements that were filtered out: starting at 1 with the first match
    // at 40, it goes to 40, so the next step does not land on the same page. filling_ is still up,
    // so this does not fill again.
    if (firstShown > position)
        ScrollBar1->setValue(firstShown);
    // Gives the grid a current row, which the save, delete and label methods work on.
    if (JvSg->currentRow() < 0)
        JvSg->setCurrentCell(0, std::max(0, JvSg->currentColumn()));
    filling_ = false;
    showPosition();
    updateArticleLabel();
}

// Always returns one text per column, blank where there is no item, so callers may index up to the
// last column.
QStringList TFormPnotaM::rowCells(int row) const
{
    QStringList cells;
    for (int c = 0; c < kLedgerViewerColumns; ++c) {
        const QTableWidgetItem* item = JvSg->item(row, c);
        cells << (item ? item->text() : QString());
    }
    return cells;
}

// Existing items are reused, so their colours stay. Columns beyond the given cells are blanked.
void TFormPnotaM::setRowCells(int row, const QStringList& cells)
{
    for (int c = 0; c < kLedgerViewerColumns; ++c) {
        QTableWidgetItem* item = JvSg->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            JvSg->setItem(row, c, item);
        }
        item->setText(c < cells.size() ? cells[c] : QString());
    }
}

// The first character of the type cell decides: 0, 1, 2 and 6 are loads and take the table colour,
// the others and empty rows are white. It has to run again after the type changes.
void TFormPnotaM::colourRow(int row)
{
    const QString type = JvSg->item(row, 4) ? JvSg->item(row, 4)->text() : QString();
    const QChar digit = type.isEmpty() ? QChar() : type[0];
    const bool load = digit == u'0' || digit == u'1' || digit == u'2' || digit == u'6';
    const QColor base = load ? ColourFromWindowsValue(TableRowColour) : QColor(Qt::white);
    for (int c = 0; c < kLedgerViewerColumns; ++c) {
        QTableWidgetItem* item = JvSg->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            JvSg->setItem(row, c, item);
        }
        // Number and type are shaded most, document and party half as much, the other columns not
        // at all.
        const int step = (c == 0 || c == 4) ? 12 : (c == 10 || c == 11) ? 6 : 0;
        item->setBackground(darker(base, step));
        const QColor text = c == 7 ? QColor(0, 0, 128) : c == 8 ? QColor(128, 0, 0) : c == 9 ? QColor(Qt::red) : QColor(Qt::black);
        item->setForeground(text);
        const bool right = std::find(std::begin(kRightAligned), std::end(kRightAligned), c) != std::end(kRightAligned);
        item->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
}

void TFormPnotaM::showPosition()
{
    const int row = std::max(0, JvSg->currentRow());
    Label2->setText(QStringLiteral("Posizione ") + QString::number(ScrollBar1->value() + row) + u'/'
                    + QString::number(ScrollBar1->maximum()));
}

// Shows the article and movement type of the current row: in the radio group while editing is on,
// otherwise as text in Label8. A row without a description leaves the previous labels standing.
void TFormPnotaM::updateArticleLabel()
{
    const int row = JvSg->currentRow();
    if (row < 0)
        return;
    const QStringList cells = rowCells(row);
    if (!cells[3].trimmed().isEmpty()) {
        Label1->setText(QStringLiteral("Articolo: ") + cells[3]);
        const int type = leadingNumber(cells[4]);
        if (CheckBox1->isChecked()) {
            // With the production module off the group has six items, so types 6 and 7 have none
            // to select and the selection is left alone.
            if (type < RadioGroup1->count())
                RadioGroup1->setItemIndex(type);
        } else {
            const QStringList items = RadioGroup1->items();
            Label8->setText(type < items.size() ? items[type] : QString());
        }
    }
    // Help numbers count from 1, so column 0 loads number 1. The column helps are looked up under
    // FormPnMric, while the form's own help uses FormPnotaM.
    if (JvSg->currentColumn() >= 0)
        inlineHelp_->LoadHelpNumber(JvSg->currentColumn() + 1, QStringLiteral("FormPnMric"));
}

void TFormPnotaM::BitBtn1Click()
{
    reject();
}

// Blanks the row from column 2 on and saves it, so the movement is overwritten, not removed, and
// the numbering stays. Number and date are kept because SaveGridRow needs the one to name the
// record and refuses a blank other.
void TFormPnotaM::BitBtn2Click()
{
    const int row = JvSg->currentRow();
    if (row < 0 || !CheckBox1->isChecked())
        return;
    QStringList cells = rowCells(row);
    for (int c = 2; c < kLedgerViewerColumns; ++c)
        cells[c].clear();
    setRowCells(row, cells);
    SaveGridRow(row + 1);
}

// The year is taken over first, as both the count and the fill read year_. The criteria stay as
// they are set.
void TFormPnotaM::BitBtn3Click()
{
    year_ = SpinEdit1->value();
    viewerState.lastYear = year_;
    SetScrollRange();
    FillGrid();
    JvSg->resizeColumnsToContents();
}

// Saves the row as it stands, without the tidying of the current cell that JvSgEnter does.
void TFormPnotaM::BitBtn4Click()
{
    const int row = JvSg->currentRow();
    if (row >= 0 && CheckBox1->isChecked())
        SaveGridRow(row + 1);
}

void TFormPnotaM::BitBtn5Click()
{
    OpenHelpPage(QStringLiteral("magazzino\\visualizza_pnota.html"));
}

// Switches between viewing and editing. Double click is left out of the edit triggers because
// JvSgDblClick uses it to pick an article.
void TFormPnotaM::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    BitBtn2->setEnabled(on);
    BitBtn4->setEnabled(on);
    RadioGroup1->setVisible(on);
    Label8->setVisible(!on);
    JvSg->setEditTriggers(on ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
    updateArticleLabel();
}

// Hides the fields of criteria that are switched off. Their values are kept and come back when the
// box is ticked again.
void TFormPnotaM::CheckBox8Click()
{
    const std::pair<QCheckBox*, std::vector<QWidget*>> groups[] = {
        {CheckBoxNumber, {SpinEdit2, SpinEdit3}},
        {CheckBoxDate, {DateTimePicker1, DateTimePicker2, Button_ug}},
        {CheckBoxCode, {Edit1, SpeedButton1}},
        {CheckBoxReference, {Edit2}},
        {CheckBoxParty, {Edit3, JvXPButton3}},
        {CheckBoxDescription, {Edit4, JvXPButton2}}};
    for (const auto& [box, controls] : groups)
        for (QWidget* control : controls)
            control->setVisible(box->isChecked());
}

void TFormPnotaM::Button1Click()
{
    for (QCheckBox* box : TypeBoxes)
        box->setChecked(true);
    for (QCheckBox* box : {CheckBoxNumber, CheckBoxDate, CheckBoxCode, CheckBoxReference, CheckBoxParty, CheckBoxDescription})
        box->setChecked(false);
    CheckBox8Click();
}

void TFormPnotaM::Button_ugClick()
{
    DateTimePicker2->setDate(DateTimePicker1->date());
}

// The first type of the set decides for all four: if it is on, all go off, even those that were
// off already; if it is off, all go on.
void TFormPnotaM::toggleColumn(const std::array<int, 4>& types)
{
    const bool on = !TypeBoxes[types[0]]->isChecked();
    for (int t : types)
        TypeBoxes[t]->setChecked(on);
}

void TFormPnotaM::Label3Click()
{
    toggleColumn({0, 1, 2, 6});
}

void TFormPnotaM::Label4Click()
{
    toggleColumn({3, 4, 5, 7});
}

void TFormPnotaM::JvSgClick()
{
    showPosition();
    updateArticleLabel();
}

// Puts the article's code and description into the row, in the grid only; saving is left to the
// caller. An unknown code leaves the row as it was.
void TFormPnotaM::lookUpArticle(int row, const QString& code)
{
    const ELEM* article = FindArticleByCode(code);
    RecArchivio* articles = ArticlesArchive.get();
    if (!article || !articles)
        return;
    QStringList cells = rowCells(row);
    cells[2] = GetElementFieldText(articles, article, GetPredefinedFieldNumber(articles, FieldRole::ArticleCode)).trimmed();
    cells[3] = GetElementFieldText(articles, article, GetPredefinedFieldNumber(articles, FieldRole::ArticleDescription))
                   .trimmed();
    setRowCells(row, cells);
}

// The picked article only changes the grid. It reaches the file with Enter or BitBtn4, and is lost
// if the page is scrolled first.
void TFormPnotaM::JvSgDblClick()
{
    const int row = JvSg->currentRow();
    if (row < 0 || !CheckBox1->isChecked())
        return;
    QString code;
    PickArchiveFieldValue(FieldRole::ArticleCode, ArticlesArchive.get(), rowCells(row)[2], false,
                          code);
    lookUpArticle(row, code);
}

// Tidies the current cell according to its column and then saves the whole row, including earlier
// changes in other cells that were not yet saved.
void TFormPnotaM::JvSgEnter()
{
    const int row = JvSg->currentRow();
    const int column = JvSg->currentColumn();
    if (row < 0 || column < 0 || !CheckBox1->isChecked())
        return;
    QStringList cells = rowCells(row);
    QString& text = cells[column];
    if (column == 2) {
        lookUpArticle(row, text);
        // lookUpArticle wrote the row itself, so the cells are read again; the old copy would
        // overwrite the description just found. text refers into the list replaced here and must
        // not be used after this line.
        cells = rowCells(row);
    } else if (isNumberColumn(column)) {
        bool failed = false;
        const QString formatted = ReformatNumberOrWarn(text, columnFormatCode(column), &failed);
        // A number that could not be read stays as typed, so the user can correct it.
        if (!failed)
            text = formatted;
    } else if (column >= 12 && column <= 18) {
        // Keeps the category code alone: "12 Viti" becomes "12".
        text = leadingDigits(text);
    } else if (column == 23) {
        text = text.trimmed().toUpper();
        if (text != QStringLiteral("S") && text != QStringLiteral("N"))
            text.clear();
    }
    setRowCells(row, cells);
    colourRow(row);
    SaveGridRow(row + 1);
}

// The row counts from 1, unlike the grid's rows, so callers pass the current row plus 1. The
// checks on number and date come before the log entry and the write, so a refused row leaves
// neither.
void TFormPnotaM::SaveGridRow(int row)
{
    if (row < 1 || row > kLedgerViewerRows)
        return;
    bool errorFlag = false;
    const QStringList cells = rowCells(row - 1);
    const REC_PNOT2v m = StockMovementFromViewerRow(cells, year_, errorFlag);
    // A row without a movement number names no record.
    if (m.NumPN < 1)
        return;
    // A date refused leaves the movement as it was on file, never undated nor moved to another year.
    if (const QString refusal = StockViewerDateRefusal(cells.value(1), year_); !refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    LogSessionEvent(4,
                    QStringLiteral("Mod. ") + windowTitle() + QStringLiteral(" -> ") + QString::number(m.NumPN)
                        + QStringLiteral(" Art. ") + m.CodArt3 + QStringLiteral(" - ") + m.Descr3,
                    46);
    // Stays in scope until the method ends, so the rewrite below happens during its lifetime.
    const PostingFileWritesOutsideTransaction correction("a movement corrected in the ledger's grid");
    RewriteStockMovement(m, false, year_);
    ReportNumericError(errorFlag, QStringLiteral("nei dati P.N."));
}

void TFormPnotaM::JvXPButton1Click()
{
    JvSg->resizeColumnsToContents();
}

void TFormPnotaM::JvXPButton2Click()
{
    QString text;
    PickArchiveFieldValue(FieldRole::ArticleDescription, ArticlesArchive.get(), Edit4->text(), false,
                          text);
    Edit4->setText(text.trimmed().toUpper());
}

void TFormPnotaM::JvXPButton3Click()
{
    QString text;
    PickArchiveFieldValue(FieldRole::PartyName, CustomersArchive.get(), Edit3->text(), false, text);
    Edit3->setText(text.trimmed().toUpper());
}

void TFormPnotaM::SpeedButton1Click()
{
    QString text;
    PickArchiveFieldValue(FieldRole::ArticleCode, ArticlesArchive.get(), Edit1->text(), false, text);
    Edit1->setText(text.trimmed().toUpper());
}

// Sets the type in the grid and recolours the row, without saving; Enter or BitBtn4 does that.
void TFormPnotaM::RadioGroup1Click()
{
    const int row = JvSg->currentRow();
    if (row < 0 || RadioGroup1->itemIndex() < 0)
        return;
    QStringList cells = rowCells(row);
    cells[4] = GetMovementTypeShortName(RadioGroup1->itemIndex());
    setRowCells(row, cells);
    colourRow(row);
}

// Ignores changes made by SetScrollRange and FillGrid, which set the bar themselves; without the
// test FillGrid would call itself.
void TFormPnotaM::ScrollBar1Change()
{
    if (!filling_)
        FillGrid();
}

bool TFormPnotaM::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a cell that is not being typed in.
    if (watched == JvSg && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && CheckBox1->isChecked()) {
            JvSgEnter();
            // The key is used up here, so the dialog does not also take Enter as a press on its
            // default button. With editing off it goes on to the dialog as usual.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPnotaM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormPnotaM::done(int code)
{
    // Saved before the base class closes the window, while it still has its place on the screen.
    placement_.Save(this);
    QDialog::done(code);
}

// Opens only if the user may use the warehouse module and the archives could be loaded. The form
// lives for this one call; between calls only the year is kept, in viewerState.
void ShowStockLedgerViewer()
{
    if (!CheckModuleAccess(kWarehouseModule, false, true) || !EnsureArchivesLoaded(AArticoli78))
        return;
    TFormPnotaM form;
    form.Prepare(viewerState.lastYear > 0 ? viewerState.lastYear : WorkingYear);
    ShowFormModal(form);
    form.close();
}

}  // namespace zel
