/*
 * Provides the shared parts of dialogs that search the warehouse ledger: period, number and text
 * filters, grouping, results grid, printing and stored settings. The build functions create the
 * controls and must run before fillColumnChoices, prepareSelection and preparePrintState fill
 * them. For a search, readQueryOptions copies the controls into a query, showResultRows writes the
 * rows found, showResultCount records whether there are any, and finishSearch enables printing and
 * fits the columns. Grid row 0 holds the titles and results start at row 1; the first row with
 * blank number and date marks their end, on which finding, fitting and row counting rely.
 */
#include "warehouse/ledger_browser_dialog.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/masterdata_hooks.h"
#include "archive/named_configurations.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "core/window_colours.h"
#include "masterdata/archive_search.h"
#include "masterdata/category_tables.h"
#include "masterdata/grid_sort_dialog.h"
#include "output/grid_print_dialog.h"
#include "warehouse/grid_text_preview.h"
#include "warehouse/stock_ledger_search.h"
#include "warehouse/stock_ledger_viewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace zel {

namespace {

constexpr int kWarehouseModule = 12;
// Result rows are added in blocks of this size, so that searches of similar length do not resize
// the grid each time.
constexpr int kResultRowGrowth = 100;
// Column fitting measures at most this many rows, which bounds the work after a large search.
constexpr int kAutoSizeRows = 1000;
constexpr int kSettingsReserveLines = 120;
constexpr int kDateSerialFormatCode = 30;

// The position is the choice number given to ApplyLedgerPeriodChoice: 0 is the placeholder, 1 to
// 12 the months, 13 to 16 the quarters, 17 the whole year and 18 to 22 the days from the day
// before yesterday to the day after tomorrow. An entry inserted in between would shift the meaning
// of those after it.
const char* const kLedgerPeriodItems[] = {
    "  < Periodo >", "Gennaio",        "Febbraio",       "Marzo",         "Aprile",        "Maggio",
    "Giugno",        "Luglio",         "Agosto",         "Settembre",     "Ottobre",       "Novembre",
    "Dicembre",      "I° Trimestre",   "II° Trimestre",  "III° Trimestre", "IV° Trimestre", "Intero Anno",
    "Avantieri",     "Ieri",           "Oggi",           "Domani",        "Dopodomani"};

// Takes the day first, unlike the QDate constructor, which takes the year first.
QDate encodedDate(int day, int month, int year)
{
    return DateValueToQDate(EncodeDateOrDefault(day, month, year));
}

void underline(QLabel* label)
{
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
}

}  // namespace

// Creates the three pages empty. PageControl1 has no parent yet; it gets one when buildResultFrame
// puts it in the dialog's layout.
LedgerBrowserDialog::LedgerBrowserDialog(QWidget* parent, const QString& name, const QString& title) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    PageControl1 = new QTabWidget;
    TabTotali = new QWidget;
    TabSeleziona = new QWidget;
    TabStampa = new QWidget;
    PageControl1->addTab(TabTotali, QStringLiteral("Totali"));
    PageControl1->addTab(TabSeleziona, QStringLiteral("Seleziona"));
    PageControl1->addTab(TabStampa, QStringLiteral("Stampa"));
}

// --- Building the pages ------------------------------------------------------------------------------

QGroupBox* LedgerBrowserDialog::buildPeriodGroup(QPushButton* extra)
{
    // Builds the period box with its shortcuts, all of which end up setting the two date pickers.
    // The extra button may be null; its place in the grid then stays empty.
    auto* periodGroup = new QGroupBox(QStringLiteral(" Periodo di riferimento "));
    auto* period = new QGridLayout(periodGroup);
    DateTimePicker1 = new QDateEdit;
    DateTimePicker2 = new QDateEdit;
    for (QDateEdit* date : {DateTimePicker1, DateTimePicker2}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    ComboBox_Per = new QComboBox;
    for (const char* item : kLedgerPeriodItems)
        ComboBox_Per->addItem(QString::fromUtf8(item));
    Button_inz = new QPushButton(QStringLiteral("Inizio"));
    Button_inz->setToolTip(QStringLiteral("Imposta l'inizio anno"));
    Button_ug = new QPushButton(QStringLiteral("="));
    Button_ug->setToolTip(QStringLiteral("Assegna la seconda data uguale alla prima data"));
    Label7_gg = new ClickLabel;
    Label7_mm = new ClickLabel;
    Label7_aa = new ClickLabel;
    // clicked is a function member of the label and not a signal, so it is assigned. The tags 1, 2
    // and 3 choose the day, the month and the year in Label7Click.
    Label7_gg->clicked = [this] { Label7Click(1); };
    Label7_mm->clicked = [this] { Label7Click(2); };
    Label7_aa->clicked = [this] { Label7Click(3); };
    auto* today = new QHBoxLayout;
    for (ClickLabel* label : {Label7_gg, Label7_mm, Label7_aa}) {
        underline(label);
        today->addWidget(label);
    }
    // The index runs from 0 to 3 while the caption and the handler use quarters 1 to 4. The labels
    // start hidden and take room in the row once they are shown.
    for (int q = 0; q < 4; ++q) {
        Label_t[q] = new ClickLabel(QStringLiteral(" ") + QString::number(q + 1) + QStringLiteral(" tr"));
        Label_t[q]->clicked = [this, q] { Label_tClick(q + 1); };
        Label_t[q]->hide();
        today->addWidget(Label_t[q]);
    }
    today->addStretch();
    period->addWidget(new QLabel(QStringLiteral("da data")), 0, 0);
    period->addWidget(DateTimePicker1, 0, 1);
    period->addWidget(new QLabel(QStringLiteral(" a ")), 0, 2);
    period->addWidget(DateTimePicker2, 0, 3);
    period->addWidget(Button_ug, 0, 4);
    period->addWidget(ComboBox_Per, 1, 1);
    period->addWidget(Button_inz, 1, 3);
    if (extra)
        period->addWidget(extra, 1, 4);
    period->addLayout(today, 2, 0, 1, 5);
    // Connected after the list is filled, so adding the entries does not call the handler.
    connect(ComboBox_Per, &QComboBox::currentIndexChanged, this, [this] { ApplyPeriodChoice(); });
    connect(Button_inz, &QPushButton::clicked, this, [this] { Button_inzClick(); });
    connect(Button_ug, &QPushButton::clicked, this, [this] { Button_ugClick(); });
    return periodGroup;
}

QGroupBox* LedgerBrowserDialog::buildNumberGroup(const QString& caption)
{
    auto* numberGroup = new QGroupBox(caption);
    auto* numbers = new QHBoxLayout(numberGroup);
    CheckBox8 = new QCheckBox(QStringLiteral("da numero"));
    SpinEdit2 = new QSpinBox;
    SpinEdit3 = new QSpinBox;
    // The range must be set: a QSpinBox stops at 99 by default and would cut the upper limit of
    // 99999999 that prepareSelection writes.
    for (QSpinBox* spin : {SpinEdit2, SpinEdit3})
        spin->setRange(0, 99999999);
    LabelToNumber = new QLabel(QStringLiteral("a num."));
    numbers->addWidget(CheckBox8);
    numbers->addWidget(SpinEdit2);
    numbers->addWidget(LabelToNumber);
    numbers->addWidget(SpinEdit3);
    // clicked is not sent when code changes the box, so code that does so has to call
    // FilterControlsChanged itself, as CaricaDa does.
    connect(CheckBox8, &QCheckBox::clicked, this, [this] { FilterControlsChanged(); });
    return numberGroup;
}

void LedgerBrowserDialog::buildTypeCaptions()
{
    Label3 = new ClickLabel(QStringLiteral("Carico/Acquisto"));
    Label4 = new ClickLabel(QStringLiteral("Scarico/Vendita"));
    underline(Label3);
    underline(Label4);
    CheckBox_ttAcqu = new QCheckBox(QStringLiteral("tutti"));
    CheckBox_ttVend = new QCheckBox(QStringLiteral("tutti"));
    // Both sides start with all types included, the state in which showTypesUnlessAll hides the
    // single type boxes.
    CheckBox_ttAcqu->setChecked(true);
    CheckBox_ttVend->setChecked(true);
}

QGroupBox* LedgerBrowserDialog::buildTextFilterGroup()
{
    // Builds three equal filter rows whose index i links the box, column, text and options of one
    // condition. showTextFilterRows later decides which of them are seen.
    auto* filterGroup = new QGroupBox;
    auto* filters = new QGridLayout(filterGroup);
    filters->setVerticalSpacing(0);
    for (int i = 0; i < 3; ++i) {
        FilterOn[i] = new QCheckBox;
        FilterColumn[i] = new QComboBox;
        FilterEdit[i] = new QLineEdit;
        FilterStarts[i] = new QCheckBox(QStringLiteral("inizia"));
        FilterContains[i] = new QCheckBox(QStringLiteral("contiene"));
        FilterContains[i]->setChecked(true);
        FilterNot[i] = new QCheckBox(QStringLiteral("non"));
        SpeedButton[i] = new QPushButton(QStringLiteral("..."));
        SpeedButton[i]->setFixedWidth(28);
        // A copy of the pointer is captured, since the array element is not what the handler
        // should depend on; the edit is also the context object, so the connection ends with it.
        QLineEdit* edit = FilterEdit[i];
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            // setText moves the cursor to the end, which would disturb typing in the middle of a
            // word, so the position is put back. textEdited is not sent by setText, so the handler
            // does not call itself.
            const int position = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(position);
        });
        filters->addWidget(FilterOn[i], i, 0);
        filters->addWidget(FilterColumn[i], i, 1);
        filters->addWidget(FilterEdit[i], i, 2);
        filters->addWidget(SpeedButton[i], i, 3);
        filters->addWidget(FilterStarts[i], i, 4);
        filters->addWidget(FilterContains[i], i, 5);
        filters->addWidget(FilterNot[i], i, 6);
        connect(FilterOn[i], &QCheckBox::clicked, this, [this] { FilterControlsChanged(); });
        connect(FilterColumn[i], &QComboBox::currentIndexChanged, this, [this] { FilterControlsChanged(); });
        // The row number is captured by value because the loop variable is gone when the button is
        // pressed.
        connect(SpeedButton[i], &QPushButton::clicked, this, [this, i] { PickFilterValue(i); });
    }
    filters->setColumnStretch(2, 1);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Seleziona "));
    RadioGroup1->setColumns(3);
    // Placed below the three filter rows across all seven columns; it shows when one of them
    // filters on the party.
    filters->addWidget(RadioGroup1, 3, 0, 1, 7);
    return filterGroup;
}

void LedgerBrowserDialog::buildGroupingBoxes()
{
    // CheckBox21 governs ComboBox4, CheckBox25 and CheckBox30, which UpdateGroupingControls shows
    // or hides together. CheckBox01_01 is independent of grouping and goes into the query as
    // excludeBalances.
    CheckBox21 = new QCheckBox(QStringLiteral("raggruppa per ..."));
    CheckBox21->setToolTip(QStringLiteral("Consente di raggruppare il risultato in base ad una determinata colonna"));
    ComboBox4 = new QComboBox;
    ComboBox4->setToolTip(QStringLiteral("Colonna rispetto a cui raggruppare i risultati"));
    CheckBox25 = new QCheckBox(QStringLiteral("Separa i movimenti"));
    CheckBox25->setToolTip(QStringLiteral("Separa i risultati per tipo movimento"));
    CheckBox25->setChecked(true);
    CheckBox30 = new QCheckBox(QStringLiteral("Elenca dati raggruppati"));
    CheckBox30->setToolTip(QStringLiteral("Elenca i dati raggruppati indicandoli con *"));
    CheckBox01_01 = new QCheckBox(QStringLiteral("Escludi i Saldi"));
    CheckBox01_01->setToolTip(QStringLiteral(
        "Consente di escludere tutte le registrazioni relative al riporto dei Saldi di magazzino dell’anno "
        "precedente (utile quando si analizzano più anni)."));
    connect(CheckBox21, &QCheckBox::clicked, this, [this] { UpdateGroupingControls(); });
}

void LedgerBrowserDialog::buildAnalysisLabels()
{
    Label37 = new QLabel;
    Label41 = new QLabel;
    CheckBox29 = new QCheckBox(QStringLiteral("Considera l’intervallo relativo alle sole registrazioni ricercate"));
    CheckBox29->setChecked(true);
}

QVBoxLayout* LedgerBrowserDialog::buildFindButtons()
{
    Button_calc = new QPushButton(QStringLiteral("Calcolatrice"));
    Button_calc->setToolTip(QStringLiteral("Visualizza la calcolatrice"));
    Button_trov = new QPushButton(QStringLiteral("Trova"));
    Button_trov->setToolTip(QStringLiteral("Consente la ricerca di una frase all'interno della tabella"));
    Button_succ = new QPushButton(QStringLiteral("Successivo"));
    Button_succ->setToolTip(QStringLiteral("Continua la ricerca della frase all'interno della tabella"));
    // Continuing makes sense after a successful find, so the button waits for Button_trovClick to
    // enable it.
    Button_succ->setEnabled(false);
    BitBtn3 = new QPushButton(QStringLiteral("Chiudi"));
    connect(Button_calc, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(Button_trov, &QPushButton::clicked, this, [this] { Button_trovClick(); });
    connect(Button_succ, &QPushButton::clicked, this, [this] { Button_succClick(); });
    // reject passes through done, so this way out keeps the window placement too.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {Button_calc, Button_trov, Button_succ, BitBtn3})
        buttons->addWidget(button);
    buttons->addStretch();
    return buttons;
}

QVBoxLayout* LedgerBrowserDialog::buildSearchCommands(const QString& helpPage, const std::function<void()>& search)
{
    // The search itself is supplied by the caller. JvXPButton5 and JvXPButton6 are left
    // unconnected because storing and loading need a settings kind, which this function is not
    // given; chooseSettingsFile takes it.
    BitBtn2 = new QPushButton(QStringLiteral("Ricerca"));
    JvXPButton5 = new QPushButton(QStringLiteral("Memorizza"));
    JvXPButton5->setToolTip(QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    JvXPButton6 = new QPushButton(QStringLiteral("Carica"));
    JvXPButton6->setToolTip(QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    JvXPButton1 = new QPushButton(QStringLiteral("Help"));
    connect(BitBtn2, &QPushButton::clicked, this, search);
    // The page name is captured by value: the reference parameter is no longer valid when the
    // button is clicked.
    connect(JvXPButton1, &QPushButton::clicked, this, [helpPage] { OpenHelpPage(helpPage); });
    auto* commands = new QVBoxLayout;
    for (QPushButton* button : {BitBtn2, JvXPButton5, JvXPButton6, JvXPButton1})
        commands->addWidget(button);
    commands->addStretch();
    return commands;
}

void LedgerBrowserDialog::buildPrintColumnControls()
{
    CheckListBox1 = new QListWidget;
    CheckListBox1->setFlow(QListView::TopToBottom);
    // With the height limited, wrapping lets the column names continue side by side instead of in
    // one long scrolling list.
    CheckListBox1->setWrapping(true);
    CheckListBox1->setResizeMode(QListView::Adjust);
    CheckListBox1->setMaximumHeight(170);
    CheckBox20 = new QCheckBox(QStringLiteral("Stampa solo le prime"));
    SpinEdit4 = new QSpinBox;
    SpinEdit4->setRange(0, 99999999);
    SpinEdit4->setValue(100);
    SpinEdit1 = new QSpinBox;
    // Font sizes outside 4 to 30 are clamped by the spin box, including those that come from
    // stored settings or from a print.
    SpinEdit1->setRange(4, 30);
}

QVBoxLayout* LedgerBrowserDialog::buildPrintButtons(const QString& helpPage, const std::function<void()>& print,
                                                    bool helpFirst)
{
    // helpFirst changes the order of the buttons and nothing else. BitBtn4 is switched off by
    // preparePrintState until a search has finished.
    BitBtn4 = new QPushButton(QStringLiteral("Stampa"));
    BitBtn5 = new QPushButton(QStringLiteral("Chiudi"));
    BitBtn6 = new QPushButton(QStringLiteral("Help"));
    connect(BitBtn4, &QPushButton::clicked, this, print);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn6, &QPushButton::clicked, this, [helpPage] { OpenHelpPage(helpPage); });
    auto* buttons = new QVBoxLayout;
    const std::array<QPushButton*, 3> order = helpFirst ? std::array<QPushButton*, 3>{BitBtn6, BitBtn4, BitBtn5}
                                                        : std::array<QPushButton*, 3>{BitBtn4, BitBtn5, BitBtn6};
    for (QPushButton* button : order)
        buttons->addWidget(button);
    buttons->addStretch();
    return buttons;
}

// Completes the dialog and so belongs after the page builders. The buttons in commands,
// Button_Ordina among the members used here, must already exist, because they are connected and
// placed at once.
void LedgerBrowserDialog::buildResultFrame(int columns, std::initializer_list<QPushButton*> commands)
{
    constexpr int kInitialRows = 30;
    // The width kept here is what writeRow, clearResults and paintResultRow loop over; it must
    // agree with the titles passed to fillColumnChoices.
    resultColumns_ = columns;
    JvSg = new QTableWidget(kInitialRows, columns);
    JvSg->verticalHeader()->hide();
    JvSg->verticalHeader()->setDefaultSectionSize(20);
    // Row 0 keeps the titles for printing, sorting and finding; the header shows them.
    JvSg->setRowHidden(0, true);
    JvSg->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing into a cell changes the text that sorting, printing and LastFilledRow read later.
    JvSg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    ApplyGridStyle(JvSg);
    // Whether a movement can be corrected depends on the current row, so each move re-evaluates
    // the button.
    connect(JvSg, &QTableWidget::currentCellChanged, this, [this] { UpdateModifyButton(); });

    Label45 = new QLabel;
    QPalette red = Label45->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label45->setPalette(red);
    BitBtn1 = new QPushButton(QStringLiteral("Chiudi"));
    // currentColumn is -1 when no cell is current; sorting then starts from column 0.
    connect(Button_Ordina, &QPushButton::clicked, this, [this] { SortGrid(std::max(JvSg->currentColumn(), 0)); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    GradientWidget* panel = ButtonPanel(this, commands, {BitBtn1});
    // The count label goes to the left of the buttons. The cast gives null for another kind of
    // layout, and the insertion is skipped.
    if (auto* bar = qobject_cast<QHBoxLayout*>(panel->layout()))
        bar->insertWidget(0, Label45);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    // The stretch factor gives the grid the extra height when the window grows.
    layout->addWidget(JvSg, 1);
    layout->addWidget(panel);
    resize(1200, 760);
}

// --- Opening ------------------------------------------------------------------------------------------

bool LedgerBrowserDialog::MayOpen()
{
    // The archives are loaded first, and if that fails the module access is not asked for.
    return EnsureArchivesLoaded(AArticoli78) && CheckModuleAccess(kWarehouseModule, false, true);
}

// The dates are kept however the dialog was left, so a cancelled visit is remembered as well.
// openingPeriod reads them back when the same memory object is passed again.
void LedgerBrowserDialog::ShowKeepingPeriod(LedgerBrowserMemory& memory)
{
    ShowFormModal(*this);
    memory.periodSet = true;
    memory.from = DateTimePicker1->date();
    memory.to = DateTimePicker2->date();
    close();
}

// A request for the default period wins over the remembered one. With neither, the period runs
// from the first of the current month to the end of the year: in May 2024, from 1/5/2024 to
// 31/12/2024.
void LedgerBrowserDialog::openingPeriod(bool defaultPeriod, const LedgerBrowserMemory& memory, QDate& from, QDate& to)
{
    if (defaultPeriod) {
        SetDefaultLedgerPeriod(from, to);
    } else if (memory.periodSet) {
        from = memory.from;
        to = memory.to;
    } else {
        from = QDate(TodayYear, TodayMonth, 1);
        to = QDate(TodayYear, 12, 31);
    }
}

// Fills everything that depends on the column titles: the header, the hidden title row, the filter
// and grouping lists and the print list. It needs the grid and all these controls to exist.
void LedgerBrowserDialog::fillColumnChoices(const QStringList& titles, std::array<int, 3> filterColumns)
{
    const int columns = int(titles.size());
    JvSg->setColumnCount(columns);
    JvSg->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < columns; ++c)
        setCell(0, c, titles[c]);
    for (QComboBox* combo : {FilterColumn[0], FilterColumn[1], FilterColumn[2], ComboBox4}) {
        // Clearing and filling would send index changes while a list is half built, and each one
        // would refresh the filter rows.
        const QSignalBlocker block(combo);
        combo->clear();
        // Columns 0 and 1, the movement number and the date, have their own filters and are left
        // out. Column 2 becomes entry 0 with the prefix 01, so a column number is the entry index
        // plus 2.
        for (int c = 2; c < columns; ++c)
            combo->addItem(FormatTwoDigits(c - 1) + u' ' + titles[c]);
    }
    // The blockers are gone here, so a changed index does call FilterControlsChanged; the controls
    // it touches have to be built by now.
    for (int i = 0; i < 3; ++i)
        FilterColumn[i]->setCurrentIndex(filterColumns[i]);
    ComboBox4->setCurrentIndex(0);
    CheckListBox1->clear();
    // One entry per grid column in grid order, including the first two. The print mask relies on
    // this match. The list owns the items.
    for (const QString& title : titles) {
        auto* item = new QListWidgetItem(title, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void LedgerBrowserDialog::prepareSelection(const QString& articleCode, const QString& party, const QDate& from,
                                           const QDate& to)
{
    // The widest number range, which matters once CheckBox8 is ticked.
    SpinEdit2->setValue(1);
    SpinEdit3->setValue(99999999);
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
    FilterEdit[0]->setText(articleCode);
    FilterEdit[1]->clear();
    FilterEdit[2]->setText(party);
    // All conditions are switched off, then those with a given value are switched on: with an
    // article code and no party, row 0 is active and row 2 stays off. setChecked sends no clicked
    // signal, so the visible rows are not refreshed here.
    for (QCheckBox* box : {CheckBox8, FilterOn[0], FilterOn[1], FilterOn[2]})
        box->setChecked(false);
    FilterOn[0]->setChecked(IsNotBlank(articleCode));
    FilterOn[2]->setChecked(IsNotBlank(party));
    const bool production = IsProductionModuleOn();
    ProductionLoadCaption->setText(production ? QStringLiteral("Carico da Produzione") : QStringLiteral("Carico Magazzino"));
    ProductionUnloadCaption->setText(production ? QStringLiteral("Scarico per Prod.")
                                                : QStringLiteral("Scarico Magazzino"));
    // The order is fixed by pickArticleOrPartyValue, which reads index 0 as customers, 1 as
    // suppliers and the rest as contacts.
    QStringList parties{QStringLiteral("Cliente"), QStringLiteral("Fornitore")};
    if (IsCustomArchivesOn())
        parties << QStringLiteral("Altro ...");
    RadioGroup1->setItems(parties);
    RadioGroup1->setItemIndex(0);
    Label7_gg->setText(u' ' + FormatTwoDigitsPositive(TodayDay) + u' ');
    Label7_mm->setText(MonthFullName(TodayMonth));
    Label7_aa->setText(QString::number(TodayYear));
}

void LedgerBrowserDialog::resetSpan(const QDate& from, const QDate& to)
{
    // Drops the span of the previous search and starts again from the limits of the requested
    // period.
    span_ = LedgerSpan();
    span_.earliest = from;
    span_.latest = to;
}

void LedgerBrowserDialog::preparePrintState(const QString& mask)
{
    // A size that is not positive counts as unset and gives 8.
    SpinEdit1->setValue(PrintFontSize > 0 ? PrintFontSize : 8);
    // An empty mask ticks every column.
    TickColumnList(mask);
    Label45->hide();
    BitBtn4->setEnabled(false);
}

void LedgerBrowserDialog::readQueryOptions(LedgerQueryOptions& o) const
{
    // Copies the controls as they stand, hidden or not. A text is passed even when its filter is
    // off, so the on and byNumber flags decide whether a condition counts.
    o.from = DateTimePicker1->date();
    o.to = DateTimePicker2->date();
    o.excludeBalances = CheckBox01_01->isChecked();
    o.byNumber = CheckBox8->isChecked();
    o.numberFrom = SpinEdit2->value();
    o.numberTo = SpinEdit3->value();
    for (int i = 0; i < 3; ++i) {
        LedgerTextFilter& f = o.filters[i];
        f.on = FilterOn[i]->isChecked();
        // The column is taken from the entry's text, whose leading number was written by
        // fillColumnChoices, so that format and LedgerColumnOfEntry belong together.
        f.column = LedgerColumnOfEntry(FilterColumn[i]->currentText());
        f.text = FilterEdit[i]->text();
        f.startsWith = FilterStarts[i]->isChecked();
        f.contains = FilterContains[i]->isChecked();
        f.negate = FilterNot[i]->isChecked();
    }
    o.grouping = CheckBox21->isChecked();
    o.groupColumn = LedgerColumnOfEntry(ComboBox4->currentText());
    o.separateTypes = CheckBox25->isChecked();
    o.listGrouped = CheckBox30->isChecked();
    o.spanOfFoundOnly = CheckBox29->isChecked();
}

// --- Handlers -----------------------------------------------------------------------------------------

void LedgerBrowserDialog::allTypesClicked(QCheckBox* all, const TypeBoxes& boxes)
{
    // Unticking "tutti" clears the single types, so the user starts from an empty selection.
    // Ticking it leaves them alone here; tickTypesOfAll is the counterpart that sets them.
    if (!all->isChecked())
        for (QCheckBox* box : boxes)
            box->setChecked(false);
    FilterControlsChanged();
}

void LedgerBrowserDialog::toggleTypes(const TypeBoxes& boxes)
{
    // The first box is flipped and the others copy it. From on, off, off the result is all off;
    // from off, on, on it is all on. The list must hold at least one box.
    boxes[0]->setChecked(!boxes[0]->isChecked());
    for (std::size_t i = 1; i < boxes.size(); ++i)
        boxes[i]->setChecked(boxes[0]->isChecked());
}

void LedgerBrowserDialog::tickTypesOfAll(QCheckBox* all, const TypeBoxes& boxes)
{
    // Makes the single boxes agree with "tutti", so that code reading them one by one sees every
    // type as chosen.
    if (all->isChecked())
        for (QCheckBox* box : boxes)
            box->setChecked(true);
}

void LedgerBrowserDialog::showTypesUnlessAll(QCheckBox* all, const TypeBoxes& boxes)
{
    for (QCheckBox* box : boxes)
        box->setVisible(!all->isChecked());
}

bool LedgerBrowserDialog::pickArticleOrPartyValue(int column, int partyColumn, QLineEdit* edit)
{
    // Handles the article code, the description and the party name. False means that the column is
    // none of these and the edit is untouched, so the caller can try another source. The result
    // starts as the present text, which stays if the picker changes nothing.
    QString result = edit->text();
    if (column == 2 || column == 3) {
        PickArchiveFieldValue(column == 2 ? FieldRole::ArticleCode : FieldRole::ArticleDescription,
                              ArticlesArchive.get(), edit->text(), false, result);
    } else if (column == partyColumn) {
        const int item = RadioGroup1->itemIndex();
        // The archive follows the kind of party chosen in RadioGroup1, so the same column can
        // offer customers, suppliers or contacts.
        RecArchivio* archive = item == 0 ? CustomersArchive.get() : item == 1 ? SuppliersArchive.get()
                                                                               : ContactsArchive.get();
        PickArchiveFieldValue(FieldRole::PartyName, archive, edit->text(), false, result);
    } else {
        return false;
    }
    edit->setText(result);
    return true;
}

void LedgerBrowserDialog::pickCategoryValue(RecArchivio* archive, int role, QLineEdit* edit)
{
    // Without the archive or a field for the role there is nothing to choose from, and the edit
    // keeps its text.
    if (!archive)
        return;
    const int n = GetPredefinedFieldNumber(archive, role);
    // Field numbers start at 1. The upper check keeps a number beyond Arita from indexing
    // DatiCampi.
    if (n < 1 || n > archive->Arita)
        return;
    const INF_CAMPI& field = archive->DatiCampi[n];
    const int kind = GetCategoryKindOfField(archive, n, true);
    QString result = edit->text();
    // The values come from the table named in the field: an NFTAB of "abc" leads to "abc.tab".
    PickValueFromTable(field.NomeCampo, field.NomeCampo, field.NFTAB + QStringLiteral(".tab"), result, kind, true,
                       true, IsPaymentTermsField(archive, n), edit->text());
    edit->setText(result);
}

void LedgerBrowserDialog::UpdateModifyButton()
{
    // Correction needs a real single movement: a search with results, no grouping, a row below the
    // titles and a filled number and date, the two cells that currentRowMovement parses. With no
    // current cell the row is -1 and the button is hidden.
    const int row = JvSg->currentRow();
    Button_Mod->setVisible(resultsPresent_ && modifyEnabled_ && !CheckBox21->isChecked() && row >= 1
                           && IsNotBlank(Cell(row, 1)) && IsNotBlank(Cell(row, 0)));
}

bool LedgerBrowserDialog::currentRowMovement(const QString& badYear, const QString& badNumber, int& number,
                                             int& year) const
{
    // Identifies the movement by the number in column 0 and the year of the date in column 1. The
    // caller supplies the two messages. After false the outputs must not be used, since year may
    // already have been set when the number is refused.
    const int row = JvSg->currentRow();
    int day = 0, month = 0;
    if (!ParseDateText(Cell(row, 1).trimmed(), day, month, year)) {
        ShowError(badYear);
        return false;
    }
    number = ParseIntegerOrWarn(Cell(row, 0).trimmed());
    // Movement numbers start at 1, so zero and negative values are refused.
    if (number < 1) {
        ShowError(badNumber);
        return false;
    }
    return true;
}

bool LedgerBrowserDialog::showTextFilterRows(const std::function<bool(int)>& pickable, int partyColumn)
{
    // Shows as many filter rows as are needed and returns whether an active one filters on the
    // party, in which case the kind of party can be chosen.
    const bool numbers = CheckBox8->isChecked();
    SpinEdit2->setVisible(numbers);
    SpinEdit3->setVisible(numbers);
    LabelToNumber->setVisible(numbers);
    bool party = false;
    for (int i = 0; i < 3; ++i) {
        // A row appears once the row above it is on, and stays while it is on itself. With row 0
        // ticked alone, rows 0 and 1 are shown and row 2 is hidden; row 2 remains visible if it is
        // ticked while row 1 is not.
        const bool rowShown = i == 0 || FilterOn[i - 1]->isChecked() || FilterOn[i]->isChecked();
        FilterOn[i]->setVisible(rowShown);
        const bool editShown = rowShown && FilterOn[i]->isChecked();
        // The first row offers its column even when it is off; the others show theirs once ticked.
        FilterColumn[i]->setVisible(i == 0 || editShown);
        for (QWidget* widget : std::initializer_list<QWidget*>{FilterEdit[i], FilterStarts[i], FilterContains[i],
                                                               FilterNot[i]})
            widget->setVisible(editShown);
        // Entry 0 of the list is column 2, because the first two columns are not offered.
        const int column = FilterColumn[i]->currentIndex() + 2;
        SpeedButton[i]->setVisible(editShown && pickable(column));
        party = party || (editShown && column == partyColumn);
    }
    RadioGroup1->setVisible(party);
    return party;
}

void LedgerBrowserDialog::UpdateGroupingControls()
{
    // The dots in the caption stand for the hidden choices and go away when the column list
    // appears beside it. The last call needs the grid, so this cannot run before buildResultFrame.
    const bool grouping = CheckBox21->isChecked();
    ComboBox4->setVisible(grouping);
    CheckBox25->setVisible(grouping);
    CheckBox30->setVisible(grouping);
    CheckBox21->setText(grouping ? QStringLiteral("raggruppa per") : QStringLiteral("raggruppa per ..."));
    UpdateModifyButton();
}

void LedgerBrowserDialog::ApplyPeriodChoice()
{
    const int item = ComboBox_Per->currentIndex();
    // Entry 0 is the placeholder and -1 means an empty list; neither touches the dates. A combo
    // box hidden on purpose is ignored as well.
    if (ComboBox_Per->isHidden() || item <= 0)
        return;
    // Both dates go in with their present values and come back changed, so the pickers are written
    // after the call.
    QDate from = DateTimePicker1->date();
    QDate to = DateTimePicker2->date();
    ApplyLedgerPeriodChoice(item, from, to);
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
}

void LedgerBrowserDialog::Label_tClick(int quarter)
{
    // The quarter is taken in the year of the first date and not in the current one. Quarter 3
    // gives first = 1 + 2 * 3 = 7, so the period runs from 1 July to 30 September.
    const int y = DateTimePicker1->date().year();
    const int first = 1 + (quarter - 1) * 3;
    DateTimePicker1->setDate(encodedDate(1, first, y));
    DateTimePicker2->setDate(encodedDate(DaysInMonth(first + 2, y), first + 2, y));
}

void LedgerBrowserDialog::Label7Click(int tag)
{
    // Tag 1 gives today, 2 the current month and any other the current year. DaysInMonth supplies
    // the month's end: in February 2024 the period is 1/2 to 29/2.
    if (tag == 1) {
        DateTimePicker1->setDate(encodedDate(TodayDay, TodayMonth, TodayYear));
        DateTimePicker2->setDate(encodedDate(TodayDay, TodayMonth, TodayYear));
    } else if (tag == 2) {
        DateTimePicker1->setDate(encodedDate(1, TodayMonth, TodayYear));
        DateTimePicker2->setDate(encodedDate(DaysInMonth(TodayMonth, TodayYear), TodayMonth, TodayYear));
    } else {
        DateTimePicker1->setDate(encodedDate(1, 1, TodayYear));
        DateTimePicker2->setDate(encodedDate(31, 12, TodayYear));
    }
}

void LedgerBrowserDialog::Button_inzClick()
{
    // Moves the start alone; the end date stays where it was.
    DateTimePicker1->setDate(encodedDate(1, 1, TodayYear));
}

void LedgerBrowserDialog::Button_ugClick()
{
    DateTimePicker2->setDate(DateTimePicker1->date());
}

void LedgerBrowserDialog::Button_trovClick()
{
    // The flag starts a new search; Button_succClick passes false to go on from the last hit. The
    // filled range is worked out again for each call, as the results may have changed.
    findSucceeded_ = FindPhraseInJvGrid(true, JvSg, 0, LastFilledRow());
    Button_succ->setEnabled(findSucceeded_);
}

void LedgerBrowserDialog::Button_succClick()
{
    findSucceeded_ = FindPhraseInJvGrid(false, JvSg, 0, LastFilledRow());
    // Without a further hit the button goes off, and the user has to start again with
    // Button_trovClick.
    Button_succ->setEnabled(findSucceeded_);
}

// --- The grid -----------------------------------------------------------------------------------------

QString LedgerBrowserDialog::Cell(int row, int column) const
{
    return GridCellText(JvSg, row, column);
}

void LedgerBrowserDialog::setCell(int row, int column, const QString& text)
{
    SetGridCellText(JvSg, row, column, text);
}

void LedgerBrowserDialog::writeRow(int row, const QStringList& cells)
{
    // Missing cells are written as empty text; otherwise a short row would keep what an earlier
    // search left there.
    for (int c = 0; c < resultColumns_; ++c)
        setCell(row, c, c < cells.size() ? cells[c] : QString());
    // Painting comes after the text, because the row colour is derived from the type in column 4.
    paintRow(row);
}

void LedgerBrowserDialog::clearResults(QString (*clean)(const QString&))
{
    // Every row below the titles, whatever the last search left in column 0.
    for (int r = 1; r < JvSg->rowCount(); ++r)
        for (int c = 0; c < resultColumns_; ++c)
            if (QTableWidgetItem* item = JvSg->item(r, c)) {
                // The items are emptied and kept for reuse; cells that have no item are already
                // blank.
                item->setText(QString());
                // An invalid value removes the background set by paintResultRow, so the grid's own
                // colour shows again.
                item->setData(Qt::BackgroundRole, QVariant());
            }
    // The filter texts pass through the caller's function here, so the edits show the cleaned form
    // before the query reads them.
    for (QLineEdit* edit : FilterEdit)
        edit->setText(clean(edit->text()));
}

void LedgerBrowserDialog::paintResultRow(int row, std::array<int, 2> lightColumns,
                                         const std::function<QColor(int)>& ink, bool (*rightAligned)(int))
{
    // Colours one row from its own text: the type sets the base colour, the column its shade, and
    // the caller's functions the ink and the alignment. It must run again whenever the text of a
    // row changes.
    const QString type = Cell(row, 4).trimmed();
    // An empty type gives a null character, which matches none of the load digits, so the row gets
    // the table colour.
    const QChar digit = type.isEmpty() ? QChar() : type[0];
    // Only the first character counts, so types 10 and 11 are white as well.
    const bool load = digit == u'0' || digit == u'1' || digit == u'2' || digit == u'6';
    const QColor base = load ? QColor(Qt::white) : ColourFromWindowsValue(TableRowColour2);
    for (int c = 0; c < resultColumns_; ++c) {
        QTableWidgetItem* item = JvSg->item(row, c);
        // A QTableWidget cell has no item until one is set, so blank cells get one to carry the
        // colours.
        if (!item) {
            item = new QTableWidgetItem;
            JvSg->setItem(row, c, item);
        }
        // Columns 0 and 4 are darkest and the two given columns half as much. On a white row these
        // steps give 243 and 249 for each colour part, the rest staying at 255.
        const int step = (c == 0 || c == 4) ? 12 : (c == lightColumns[0] || c == lightColumns[1]) ? 6 : 0;
        item->setBackground(Darkened(base, step));
        item->setForeground(ink(c));
        item->setTextAlignment(Qt::AlignVCenter | (rightAligned(c) ? Qt::AlignRight : Qt::AlignLeft));
    }
}

void LedgerBrowserDialog::showResultRows(const std::vector<QStringList>& rows)
{
    // The grid is enlarged first, then entry 0 goes to grid row 1 below the titles. Rows beyond
    // the new results are not emptied here, so clearResults has to run before a shorter result is
    // written.
    ensureResultRows(int(rows.size()), kResultRowGrowth);
    for (std::size_t i = 0; i < rows.size(); ++i)
        writeRow(int(i) + 1, rows[i]);
}

void LedgerBrowserDialog::showResultCount(const QString& text, bool found)
{
    // Must be called before finishSearch, whose UpdateModifyButton reads this flag.
    resultsPresent_ = found;
    Label45->setText(text);
    Label45->show();
}

void LedgerBrowserDialog::finishSearch(bool grouping, int fittedColumns)
{
    BitBtn4->setEnabled(true);
    // A grouped search leaves rows that are no single movement: no correction until the form closes.
    if (modifyEnabled_ && grouping)
        modifyEnabled_ = false;
    // Follows the change above and reads it; called earlier, it could leave the button visible
    // over grouped rows.
    UpdateModifyButton();
    JvSg->setFocus();
    fitColumns(fittedColumns);
    JvSg->viewport()->update();
}

void LedgerBrowserDialog::fitColumns(int fittedColumns)
{
    // The last measured row is held between 1 and 1000: an empty result still measures row 1, and
    // 5000 rows are judged by the first 1000.
    AutoSizeGridColumnsDefault(JvSg, 0, fittedColumns - 1, 0, std::min(std::max(LastFilledRow(), 1), kAutoSizeRows),
                               -1, false);
}

LedgerBrowserDialog::SearchWait::SearchWait(const QString& caption)
{
    // The window is tied to the object's lifetime: the destructor takes it away on an early return
    // or an exception as well, so a search needs no closing call of its own.
    ShowWaitWindow(caption, false);
}

LedgerBrowserDialog::SearchWait::~SearchWait()
{
    HideWaitWindow();
}

int LedgerBrowserDialog::LastFilledRow() const
{
    // Stops at the first row whose number and date are both blank and returns the row before it,
    // so 0 means no results. Rows after such a gap are not counted. If no row is blank, the last
    // row of the grid is returned.
    for (int r = 1; r < JvSg->rowCount(); ++r)
        if (Cell(r, 0).trimmed().isEmpty() && Cell(r, 1).trimmed().isEmpty())
            return r - 1;
    return JvSg->rowCount() - 1;
}

void LedgerBrowserDialog::ensureResultRows(int rows, int growth)
{
    // Two more than the results: the title row and a blank row that ends the list.
    const int needed = rows + 2;
    // The missing rows are rounded up to whole blocks and the grid is not made smaller. With 30
    // rows and 150 results, 152 are needed; the missing 122 become 200 and the grid has 230.
    // growth must be above zero.
    if (JvSg->rowCount() < needed)
        JvSg->setRowCount(JvSg->rowCount() + ((needed - JvSg->rowCount() + growth - 1) / growth) * growth);
}

void LedgerBrowserDialog::sortRows(int column, int last, bool numeric)
{
    // With no result rows there is nothing to offer for sorting.
    if (last < 1)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.PreselectedColumn = column;
    request.OrderIndex = 2;
    // Column 1 holds dates, which as plain text would be ordered by day first.
    request.DateMode = column == 1 ? 1 : 0;
    request.NumericMode = numeric ? 1 : 0;
    // Row 0 stays out of the range, since it holds the titles.
    request.FirstRow = 1;
    request.LastRow = last;
    SortStringGridDialog(JvSg, request);
    // The colours belong to the movement type, which may now stand in another row, so every sorted
    // row is painted again.
    for (int r = 1; r <= last; ++r)
        paintRow(r);
}

// --- Printing -----------------------------------------------------------------------------------------

QString LedgerBrowserDialog::MaskFromColumnList() const
{
    // One letter per column, S for printed and N for left out: "SNS" prints the first and third of
    // three columns.
    QString mask;
    for (int c = 0; c < CheckListBox1->count(); ++c)
        mask += CheckListBox1->item(c)->checkState() == Qt::Checked ? u'S' : u'N';
    return mask;
}

void LedgerBrowserDialog::TickColumnList(const QString& mask)
{
    for (int c = 0; c < CheckListBox1->count(); ++c) {
        // The reverse of MaskFromColumnList. An empty mask ticks everything, whereas columns
        // beyond the end of a shorter mask are left unticked.
        const bool on = mask.isEmpty() || (c < mask.size() && mask[c] == u'S');
        CheckListBox1->item(c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void LedgerBrowserDialog::printResults(const PrintJob& job)
{
    // A reference to the caller's mask: the column choice is written there, and TickColumnList at
    // the end shows the mask as it stands after the preview.
    QString& mask = *job.mask;
    CopyGridToPreviewGrid(JvSg);
    mask = MaskFromColumnList();
    GridPrintFontSize = SpinEdit1->value();
    SelectPreviewSlot(job.previewSlot);
    const QString title = GetPrintDatePrefix() + windowTitle();
    bool mode = false;
    // Each pass shows one kind of preview. mode remembers which, and if PreviewInTextMode differs
    // afterwards the user asked for the other kind and the loop goes round again.
    do {
        mode = PreviewInTextMode;
        if (!mode) {
            BuildCompanyHeaderNote(0);
            ClearScratchNoteLines();
            for (const QString& line : job.totalsLines(job.noteWidth1, job.noteWidth2))
                AddScratchNoteLine(line);
            SaveScratchNoteFile(QStringLiteral("2"));
            // Filled again for this pass, so that coming back from the text preview starts from
            // the results grid once more.
            CopyGridToPreviewGrid(JvSg);
            // Set before the dialog opens; if it is false afterwards, the line below switches to
            // the text preview.
            TabularPrintSelected = true;
            ShowGridPrintDialog(PreviewGrid(), job.rows, job.apart, 1, job.totalsNote ? 2 : 1, -1, job.left, mask,
                                PreviewSlotSettingsName(job.previewSlot), title, QString(), false);
            PreviewInTextMode = !TabularPrintSelected;
        } else {
            // The totals are given as a function because their widths depend on the line length at
            // the time. With 120 characters and divisors of 2, each width is 60.
            PreviewGridAsText(PreviewGrid(), title, job.columns, mask, job.left, job.rows, [&job] {
                const int width = ComputePreviewCharsPerLine();
                return job.totalsLines(int(std::nearbyint(width / job.textDivisor1)),
                                       int(std::nearbyint(width / job.textDivisor2)));
            });
        }
    } while (mode != PreviewInTextMode);
    StorePreviewModeInMask(job.previewSlot);
    // The note files serve the preview alone, so they are removed after the loop and not between
    // passes.
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("1")));
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("2")));
    // The size may have been changed while previewing; it is brought back so that the next print
    // starts from it.
    SpinEdit1->setValue(GridPrintFontSize);
    TickColumnList(mask);
}

// --- Settings -----------------------------------------------------------------------------------------

void LedgerBrowserDialog::SalvaIn(const QString& path)
{
    // A blank path means that no file was chosen, and nothing is written.
    if (IsBlank(path))
        return;
    SettingsBlockWriter writer;
    if (!writer.Open(path))
        return;
    // The values carry no names in the file, so their order is the format: leading boxes, lists,
    // dates, texts, numbers, trailing boxes. CaricaDa has to read them in the same order, and a
    // change in one needs the same change in the other.
    const SettingsBoxes boxes = settingsBoxes();
    for (const QCheckBox* box : boxes.leading)
        writer.WriteFlag(box->isChecked());
    for (const QComboBox* combo : {FilterColumn[0], FilterColumn[1], FilterColumn[2], ComboBox4})
        writer.WriteText(QString::number(combo->currentIndex()));
    for (const QDateEdit* picker : {DateTimePicker1, DateTimePicker2})
        writer.WriteText(FormatNumber(kDateSerialFormatCode, true, QDateToDateValue(picker->date())));
    for (const QLineEdit* edit : FilterEdit)
        writer.WriteText(edit->text());
    for (const QSpinBox* spin : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4})
        writer.WriteText(QString::number(spin->value()));
    for (const QCheckBox* box : boxes.trailing)
        writer.WriteFlag(box->isChecked());
    writer.EndBlock(kSettingsReserveLines);
    // A failure on closing is reported with the path instead of leaving the handler as an
    // exception.
    try {
        writer.Close();
    } catch (const IoError&) {
        ShowError(QStringLiteral("Errore nel salvataggio di ") + path);
    }
}

void LedgerBrowserDialog::CaricaDa(const QString& path)
{
    if (IsBlank(path))
        return;
    SettingsBlockReader reader;
    // If the file cannot be opened, the controls keep their values and the refresh below still
    // runs.
    if (reader.Open(path)) {
        const SettingsBoxes boxes = settingsBoxes();
        for (QCheckBox* box : boxes.leading)
            box->setChecked(reader.ReadText() == QStringLiteral("1"));
        for (QComboBox* combo : {FilterColumn[0], FilterColumn[1], FilterColumn[2], ComboBox4}) {
            // Holds back the index signals, so that the filter rows are refreshed once at the end
            // and not while half the settings are loaded.
            const QSignalBlocker block(combo);
            // The stored index may come from a list with more entries, so it is brought within the
            // present one.
            combo->setCurrentIndex(ClampIndexToCount(reader.ReadInteger(), combo->count()));
        }
        for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2}) {
            const QDate d = DateValueToQDate(reader.ReadReal());
            // An unusable stored date leaves the picker as it was.
            if (d.isValid())
                picker->setDate(d);
        }
        for (QLineEdit* edit : FilterEdit)
            edit->setText(reader.ReadText());
        for (QSpinBox* spin : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4})
            spin->setValue(reader.ReadInteger());
        for (QCheckBox* box : boxes.trailing)
            box->setChecked(reader.ReadText() == QStringLiteral("1"));
        reader.Close();
    }
    // setChecked does not send clicked, so the handlers that show and hide the dependent controls
    // have not run yet.
    FilterControlsChanged();
    UpdateGroupingControls();
}

void LedgerBrowserDialog::chooseSettingsFile(const QString& kind, bool save)
{
    // One file question serves both directions. A blank answer is passed on too, and both
    // functions return at once on it.
    const QString path = ChooseConfigurationFile(QString(), QString(), QString(), kind, QString(), QString(),
                                                 QString(), save, false, true);
    if (save)
        SalvaIn(path);
    else
        CaricaDa(path);
}

QLabel* LedgerBrowserDialog::NewValueLabel()
{
    // The label has no parent yet; the caller has to place it in a layout, which then gives it
    // one.
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(90);
    return label;
}

QColor LedgerBrowserDialog::Darkened(const QColor& colour, int step)
{
    // Each part stops at 0 instead of going negative, which QColor would treat as invalid: 5, 200,
    // 255 with step 12 becomes 0, 188, 243.
    return QColor(std::max(0, colour.red() - step), std::max(0, colour.green() - step),
                  std::max(0, colour.blue() - step));
}

// --- Events -------------------------------------------------------------------------------------------

void LedgerBrowserDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The stored place is applied at each show, after the base class has handled the event.
    placement_.Restore(this);
    ApplyWindowColours(this);
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void LedgerBrowserDialog::done(int code)
{
    // Saved before QDialog::done, which hides the window.
    placement_.Save(this);
    QDialog::done(code);
}

}  // namespace zel
