#include "warehouse/quantity_movements_form.h"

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
#include "output/grid_print_dialog.h"
#include "warehouse/stock_ledger_viewer.h"
#include "warehouse/stock_movement_editors.h"
#include "warehouse/warehouse_forms.h"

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
constexpr int kInitialRows = 30;
constexpr int kRowGrowth = 100;
constexpr int kAutoSizeRows = 1000;
constexpr int kFittedColumns = 14;  // columns 0..13
constexpr int kSettingsReserveLines = 120;
constexpr int kPreviewSlot = 5;
constexpr int kTotalsNoteWidth1 = 13;
constexpr int kTotalsNoteWidth2 = 20;
constexpr int kDateSerialFormatCode = 30;
const QString kHelpPage = QStringLiteral("magazzino\\visualizza_Qta_attuale.html");

struct QuantityViewerMemory {
    bool periodSet = false;
    QDate from, to;
    QString printMask;
};

QuantityViewerMemory memory;
StateResetRegistration resetMemory([] { memory = QuantityViewerMemory(); });

const char* const kPeriodItems[] = {"  < Periodo >", "Gennaio",       "Febbraio",       "Marzo",         "Aprile",
                                    "Maggio",        "Giugno",        "Luglio",         "Agosto",        "Settembre",
                                    "Ottobre",       "Novembre",      "Dicembre",       "I° Trimestre",  "II° Trimestre",
                                    "III° Trimestre", "IV° Trimestre", "Intero Anno",   "Avantieri",     "Ieri",
                                    "Oggi",          "Domani",        "Dopodomani"};

const char* const kCauseCaptions[kQuantityCauses] = {
    "ddt (0)",       "fattura immediata (1)", "manuale (2)", "ddt (3)",      "fattura immediata (4)",
    "al dettaglio (5)", "produzione (6)",     "produzione (7)", "inserimento (8)", "modifica (9)",
    "modifica rapida (10)", "ricalcolo quantità (11)"};

constexpr int kLoadCauses[4] = {0, 1, 2, 6};
constexpr int kSaleCauses[4] = {3, 4, 5, 7};
constexpr int kChangeCauses[4] = {8, 9, 10, 11};

bool isRightAligned(int column)
{
    return column == 0 || column == 5 || column >= 9;
}

bool isNumericSortColumn(int column)
{
    return column == 0 || column == 5 || column == 9 || column == 10 || column == 11 || column >= 13;
}

bool isPickableColumn(int column)
{
    return column == 2 || column == 3 || column == 8 || (column >= 13 && column <= 16);
}

QColor shifted(const QColor& c, int step)
{
    return QColor(std::max(0, c.red() - step), std::max(0, c.green() - step), std::max(0, c.blue() - step));
}

QDate encodedDate(int day, int month, int year)
{
    return DateValueToQDate(EncodeDateOrDefault(day, month, year));
}

QLabel* valueLabel()
{
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(90);
    return label;
}

}  // namespace

QString& QuantityMovementsPrintMask = memory.printMask;

TFormPnMqta::TFormPnMqta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPnMqta"));
    setWindowTitle(QStringLiteral("Visualizza i movimenti relativi alla Quantità Attuale"));
    PageControl1 = new QTabWidget;
    TabTotali = new QWidget;
    TabSeleziona = new QWidget;
    TabStampa = new QWidget;
    PageControl1->addTab(TabTotali, QStringLiteral("Totali"));
    PageControl1->addTab(TabSeleziona, QStringLiteral("Seleziona"));
    PageControl1->addTab(TabStampa, QStringLiteral("Stampa"));
    buildSelectionPage();
    buildTotalsPage();
    buildPrintPage();

    JvSg = new QTableWidget(kInitialRows, kQuantitySearchColumns);
    JvSg->verticalHeader()->hide();
    JvSg->verticalHeader()->setDefaultSectionSize(20);
    // Row 0 keeps the titles for printing, sorting and finding; the header shows them.
    JvSg->setRowHidden(0, true);
    JvSg->setSelectionMode(QAbstractItemView::SingleSelection);
    JvSg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    ApplyGridStyle(JvSg);
    connect(JvSg, &QTableWidget::cellClicked, this, [this] {
        UpdateModifyMovementButton();
        JvSg->viewport()->update();
    });
    connect(JvSg, &QTableWidget::currentCellChanged, this, [this] { UpdateModifyMovementButton(); });

    Label45 = new QLabel;
    QPalette red = Label45->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label45->setPalette(red);
    Button_Ordina = new QPushButton(QStringLiteral("Ordina"));
    Button_Mod = new QPushButton(QStringLiteral("Modifica Mov."));
    Button_Mod->setToolTip(QStringLiteral("Consente di modificare i movimenti di magazzino relativi alla Quantità Attuale"));
    BitBtn1 = new QPushButton(QStringLiteral("Chiudi"));
    connect(Button_Ordina, &QPushButton::clicked, this, [this] { SortQuantityGrid(std::max(JvSg->currentColumn(), 0)); });
    connect(Button_Mod, &QPushButton::clicked, this, [this] { ModifyQuantityMovement(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    GradientWidget* panel = ButtonPanel(this, {Button_Ordina, Button_Mod}, {BitBtn1});
    if (auto* bar = qobject_cast<QHBoxLayout*>(panel->layout()))
        bar->insertWidget(0, Label45);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(JvSg, 1);
    layout->addWidget(panel);
    resize(1200, 760);
}

void TFormPnMqta::buildSelectionPage()
{
    auto* page = new QGridLayout(TabSeleziona);
    page->setContentsMargins(4, 4, 4, 4);
    page->setVerticalSpacing(2);

    auto* periodGroup = new QGroupBox(QStringLiteral(" Periodo di riferimento "));
    auto* period = new QGridLayout(periodGroup);
    DateTimePicker1 = new QDateEdit;
    DateTimePicker2 = new QDateEdit;
    for (QDateEdit* date : {DateTimePicker1, DateTimePicker2}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    ComboBox_Per = new QComboBox;
    for (const char* item : kPeriodItems)
        ComboBox_Per->addItem(QString::fromUtf8(item));
    Button_inz = new QPushButton(QStringLiteral("Inizio"));
    Button_inz->setToolTip(QStringLiteral("Imposta l'inizio anno"));
    Button_ug = new QPushButton(QStringLiteral("="));
    Button_ug->setToolTip(QStringLiteral("Assegna la seconda data uguale alla prima data"));
    Label7_gg = new ClickLabel;
    Label7_mm = new ClickLabel;
    Label7_aa = new ClickLabel;
    Label7_gg->clicked = [this] { Label7Click(1); };
    Label7_mm->clicked = [this] { Label7Click(2); };
    Label7_aa->clicked = [this] { Label7Click(3); };
    auto* today = new QHBoxLayout;
    for (ClickLabel* label : {Label7_gg, Label7_mm, Label7_aa}) {
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        today->addWidget(label);
    }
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
    period->addLayout(today, 2, 0, 1, 5);
    connect(ComboBox_Per, &QComboBox::currentIndexChanged, this, [this] { ApplyPeriodChoice(); });
    connect(Button_inz, &QPushButton::clicked, this,
            [this] { DateTimePicker1->setDate(encodedDate(1, 1, TodayYear)); });
    connect(Button_ug, &QPushButton::clicked, this, [this] { DateTimePicker2->setDate(DateTimePicker1->date()); });

    auto* numberGroup = new QGroupBox(QStringLiteral(" Movimenti "));
    auto* numbers = new QHBoxLayout(numberGroup);
    CheckBox8 = new QCheckBox(QStringLiteral("da numero"));
    SpinEdit2 = new QSpinBox;
    SpinEdit3 = new QSpinBox;
    for (QSpinBox* spin : {SpinEdit2, SpinEdit3})
        spin->setRange(0, 99999999);
    LabelToNumber = new QLabel(QStringLiteral("a num."));
    numbers->addWidget(CheckBox8);
    numbers->addWidget(SpinEdit2);
    numbers->addWidget(LabelToNumber);
    numbers->addWidget(SpinEdit3);
    connect(CheckBox8, &QCheckBox::clicked, this, [this] { UpdateQuantityFilterControls(); });

    auto* typeGroup = new QGroupBox(QStringLiteral(" Tipo Movimento "));
    auto* types = new QGridLayout(typeGroup);
    types->setVerticalSpacing(0);
    Label3 = new ClickLabel(QStringLiteral("Carico/Acquisto"));
    Label4 = new ClickLabel(QStringLiteral("Scarico/Vendita"));
    Label34 = new ClickLabel(QStringLiteral("Inserimento/Modifica Articolo"));
    for (ClickLabel* label : {Label3, Label4, Label34}) {
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
    }
    Label3->clicked = [this] { Label3Click(); };
    Label4->clicked = [this] { Label4Click(); };
    Label34->clicked = [this] { Label34Click(); };
    for (int c = 0; c < kQuantityCauses; ++c)
        CauseBoxes[c] = new QCheckBox(QString::fromUtf8(kCauseCaptions[c]));
    CheckBox_ttAcqu = new QCheckBox(QStringLiteral("tutti"));
    CheckBox_ttVend = new QCheckBox(QStringLiteral("tutti"));
    CheckBox35 = new QCheckBox(QStringLiteral("tutti"));
    for (QCheckBox* box : {CheckBox_ttAcqu, CheckBox_ttVend, CheckBox35})
        box->setChecked(true);
    const struct {
        ClickLabel* label;
        QCheckBox* all;
        const int* causes;
    } sides[] = {{Label3, CheckBox_ttAcqu, kLoadCauses}, {Label4, CheckBox_ttVend, kSaleCauses},
                 {Label34, CheckBox35, kChangeCauses}};
    for (int s = 0; s < 3; ++s) {
        types->addWidget(sides[s].label, 0, 2 * s);
        types->addWidget(sides[s].all, 0, 2 * s + 1);
        for (int i = 0; i < 4; ++i)
            types->addWidget(CauseBoxes[sides[s].causes[i]], 1 + i / 2, 2 * s + i % 2);
    }
    connect(CheckBox_ttAcqu, &QCheckBox::clicked, this, [this] { CheckBox_ttAcquClick(); });
    connect(CheckBox_ttVend, &QCheckBox::clicked, this, [this] { CheckBox_ttVendClick(); });
    connect(CheckBox35, &QCheckBox::clicked, this, [this] { CheckBox35Click(); });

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
        QLineEdit* edit = FilterEdit[i];
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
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
        connect(FilterOn[i], &QCheckBox::clicked, this, [this] { UpdateQuantityFilterControls(); });
        connect(FilterColumn[i], &QComboBox::currentIndexChanged, this, [this] { UpdateQuantityFilterControls(); });
        connect(SpeedButton[i], &QPushButton::clicked, this, [this, i] { PickQuantityFilterValue(i); });
    }
    filters->setColumnStretch(2, 1);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Seleziona "));
    RadioGroup1->setColumns(3);
    filters->addWidget(RadioGroup1, 3, 0, 1, 7);

    auto* optionGroup = new QGroupBox;
    auto* options = new QGridLayout(optionGroup);
    options->setVerticalSpacing(0);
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
    options->addWidget(CheckBox21, 0, 0);
    options->addWidget(ComboBox4, 0, 1);
    options->addWidget(CheckBox25, 1, 0);
    options->addWidget(CheckBox30, 1, 1);
    options->addWidget(CheckBox01_01, 2, 0);
    connect(CheckBox21, &QCheckBox::clicked, this, [this] { UpdateGroupingControls(); });

    BitBtn2 = new QPushButton(QStringLiteral("Ricerca"));
    JvXPButton5 = new QPushButton(QStringLiteral("Memorizza"));
    JvXPButton5->setToolTip(QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    JvXPButton6 = new QPushButton(QStringLiteral("Carica"));
    JvXPButton6->setToolTip(QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    JvXPButton1 = new QPushButton(QStringLiteral("Help"));
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ExecuteQuantitySearch(); });
    connect(JvXPButton5, &QPushButton::clicked, this, [this] {
        SalvaIn(ChooseConfigurationFile(QString(), QString(), QString(), QStringLiteral("~20"), QString(), QString(),
                                        QString(), true, false, true));
    });
    connect(JvXPButton6, &QPushButton::clicked, this, [this] {
        CaricaDa(ChooseConfigurationFile(QString(), QString(), QString(), QStringLiteral("~20"), QString(), QString(),
                                         QString(), false, false, true));
    });
    connect(JvXPButton1, &QPushButton::clicked, this, [] { OpenHelpPage(kHelpPage); });
    auto* commands = new QVBoxLayout;
    for (QPushButton* button : {BitBtn2, JvXPButton5, JvXPButton6, JvXPButton1})
        commands->addWidget(button);
    commands->addStretch();

    page->addWidget(periodGroup, 0, 0);
    page->addWidget(typeGroup, 0, 1);
    page->addWidget(numberGroup, 1, 0);
    page->addWidget(optionGroup, 1, 1, 2, 1);
    page->addWidget(filterGroup, 2, 0, 2, 1);
    page->addLayout(commands, 0, 2, 3, 1);
}

void TFormPnMqta::buildTotalsPage()
{
    auto* page = new QGridLayout(TabTotali);
    page->setVerticalSpacing(2);
    const auto group = [](const QString& title, const QStringList& columns, QLabel** values) {
        auto* box = new QGroupBox(title);
        auto* grid = new QGridLayout(box);
        grid->setVerticalSpacing(0);
        for (int i = 0; i < columns.size(); ++i) {
            auto* caption = new QLabel(columns[i]);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(caption, 0, i);
            values[i] = valueLabel();
            grid->addWidget(values[i], 1, i);
        }
        return box;
    };
    QGroupBox* loads = group(QStringLiteral(" Carico (acquisti) con ... "),
                             {QStringLiteral("DdT"), QStringLiteral("Fatture Immediate"), QStringLiteral("Manuale")},
                             CauseQuantity.data());
    QGroupBox* sales = group(QStringLiteral(" Scarico (Vendite) con ... "),
                             {QStringLiteral("DdT"), QStringLiteral("Fatture Immediate"),
                              QStringLiteral("Vend. al Dettaglio")},
                             CauseQuantity.data() + 3);
    QGroupBox* changes = group(QStringLiteral(" Modifiche articolo "),
                               {QStringLiteral("Inserimento"), QStringLiteral("Modifica"),
                                QStringLiteral("Modifica Rapida"), QStringLiteral("Ricalcolo in P.N.Mag.")},
                               ChangeQuantity.data());

    auto* totalGroup = new QGroupBox(QStringLiteral(" Totali "));
    auto* totals = new QGridLayout(totalGroup);
    totals->setVerticalSpacing(0);
    ProductionLoadCaption = new QLabel;
    ProductionUnloadCaption = new QLabel;
    LoadQuantity = valueLabel();
    SaleQuantity = valueLabel();
    ChangesQuantity = valueLabel();
    NetQuantity = valueLabel();
    ProductionLoadQuantity = valueLabel();
    ProductionUnloadQuantity = valueLabel();
    const QStringList heads{QStringLiteral("Carico"), QStringLiteral("Vendita"), QStringLiteral("Modifiche")};
    QLabel* const values[] = {LoadQuantity, SaleQuantity, ChangesQuantity};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(heads[i]);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(caption, 0, i);
        totals->addWidget(values[i], 1, i);
    }
    for (QLabel* caption : {ProductionLoadCaption, ProductionUnloadCaption})
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(ProductionLoadCaption, 0, 3);
    totals->addWidget(ProductionLoadQuantity, 1, 3);
    totals->addWidget(ProductionUnloadCaption, 0, 4);
    totals->addWidget(ProductionUnloadQuantity, 1, 4);
    auto* net = new QLabel(QStringLiteral("Sommano"));
    net->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(net, 0, 5);
    totals->addWidget(NetQuantity, 1, 5);

    auto* analysisGroup = new QGroupBox(QStringLiteral(" Analisi dei risultati  "));
    auto* analysis = new QVBoxLayout(analysisGroup);
    analysis->setSpacing(4);
    Label37 = new QLabel;
    Label41 = new QLabel;
    CheckBox29 = new QCheckBox(QStringLiteral("Considera l’intervallo relativo alle sole registrazioni ricercate"));
    CheckBox29->setChecked(true);
    analysis->addWidget(Label37);
    analysis->addWidget(Label41);
    analysis->addWidget(CheckBox29);

    Button_calc = new QPushButton(QStringLiteral("Calcolatrice"));
    Button_calc->setToolTip(QStringLiteral("Visualizza la calcolatrice"));
    Button_trov = new QPushButton(QStringLiteral("Trova"));
    Button_trov->setToolTip(QStringLiteral("Consente la ricerca di una frase all'interno della tabella"));
    Button_succ = new QPushButton(QStringLiteral("Successivo"));
    Button_succ->setToolTip(QStringLiteral("Continua la ricerca della frase all'interno della tabella"));
    Button_succ->setEnabled(false);
    BitBtn3 = new QPushButton(QStringLiteral("Chiudi"));
    connect(Button_calc, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(Button_trov, &QPushButton::clicked, this, [this] {
        findSucceeded_ = FindPhraseInJvGrid(true, JvSg, 0, LastFilledRow());
        Button_succ->setEnabled(findSucceeded_);
    });
    connect(Button_succ, &QPushButton::clicked, this, [this] {
        findSucceeded_ = FindPhraseInJvGrid(false, JvSg, 0, LastFilledRow());
        Button_succ->setEnabled(findSucceeded_);
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {Button_calc, Button_trov, Button_succ, BitBtn3})
        buttons->addWidget(button);
    buttons->addStretch();

    page->addWidget(loads, 0, 0);
    page->addWidget(sales, 0, 1);
    page->addWidget(changes, 1, 0);
    page->addWidget(totalGroup, 1, 1);
    page->addWidget(analysisGroup, 2, 0, 1, 2);
    page->addLayout(buttons, 0, 2, 3, 1);
}

void TFormPnMqta::buildPrintPage()
{
    auto* page = new QGridLayout(TabStampa);
    page->addWidget(new QLabel(QStringLiteral("Selezionare i dati che si vogliono stampare:")), 0, 0);
    CheckListBox1 = new QListWidget;
    CheckListBox1->setFlow(QListView::TopToBottom);
    CheckListBox1->setWrapping(true);
    CheckListBox1->setResizeMode(QListView::Adjust);
    CheckListBox1->setMaximumHeight(170);
    page->addWidget(CheckListBox1, 1, 0, 5, 1);
    CheckBox14 = new QCheckBox(QStringLiteral("Stampare i Totali"));
    CheckBox16 = new QCheckBox(QStringLiteral("Stampare la Quantità Media Scaricata"));
    CheckBox14->setChecked(true);
    CheckBox16->setChecked(true);
    page->addWidget(CheckBox14, 1, 1);
    page->addWidget(CheckBox16, 2, 1);
    auto* first = new QHBoxLayout;
    CheckBox20 = new QCheckBox(QStringLiteral("Stampa solo le prime"));
    SpinEdit4 = new QSpinBox;
    SpinEdit4->setRange(0, 99999999);
    SpinEdit4->setValue(100);
    first->addWidget(CheckBox20);
    first->addWidget(SpinEdit4);
    first->addWidget(new QLabel(QStringLiteral("righe")));
    page->addLayout(first, 3, 1);
    auto* font = new QHBoxLayout;
    font->addWidget(new QLabel(QStringLiteral("Carattere di stampa")));
    SpinEdit1 = new QSpinBox;
    SpinEdit1->setRange(4, 30);
    font->addWidget(SpinEdit1);
    page->addLayout(font, 4, 1);
    BitBtn6 = new QPushButton(QStringLiteral("Help"));
    BitBtn4 = new QPushButton(QStringLiteral("Stampa"));
    BitBtn5 = new QPushButton(QStringLiteral("Chiudi"));
    connect(BitBtn4, &QPushButton::clicked, this, [this] { PrintQuantityMovements(); });
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn6, &QPushButton::clicked, this, [] { OpenHelpPage(kHelpPage); });
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {BitBtn6, BitBtn4, BitBtn5})
        buttons->addWidget(button);
    buttons->addStretch();
    page->addLayout(buttons, 0, 2, 6, 1);
    page->setColumnStretch(0, 1);
}

void TFormPnMqta::PrepareQuantityViewerForm(const QString& articleCode, const QString& party, bool defaultPeriod)
{
    if (MasterDataServices().LoadCategoryTables)
        MasterDataServices().LoadCategoryTables(false);
    const QStringList titles = QuantitySearchTitles();
    JvSg->setColumnCount(kQuantitySearchColumns);
    JvSg->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < kQuantitySearchColumns; ++c)
        setCell(0, c, titles[c]);
    for (QComboBox* combo : {FilterColumn[0], FilterColumn[1], FilterColumn[2], ComboBox4}) {
        const QSignalBlocker block(combo);
        combo->clear();
        for (int c = 2; c < kQuantitySearchColumns; ++c)
            combo->addItem(FormatTwoDigits(c - 1) + u' ' + titles[c]);
    }
    FilterColumn[0]->setCurrentIndex(0);
    FilterColumn[1]->setCurrentIndex(5);
    FilterColumn[2]->setCurrentIndex(6);
    ComboBox4->setCurrentIndex(0);
    SpinEdit2->setValue(1);
    SpinEdit3->setValue(99999999);

    QDate from, to;
    if (defaultPeriod) {
        SetDefaultLedgerPeriod(from, to);
    } else if (memory.periodSet) {
        from = memory.from;
        to = memory.to;
    } else {
        from = QDate(TodayYear, TodayMonth, 1);
        to = QDate(TodayYear, 12, 31);
    }
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);

    FilterEdit[0]->setText(articleCode);
    FilterEdit[1]->clear();
    FilterEdit[2]->setText(party);
    for (QCheckBox* box : CauseBoxes)
        box->setChecked(true);
    for (QCheckBox* box : {CheckBox8, FilterOn[0], FilterOn[1], FilterOn[2]})
        box->setChecked(false);
    FilterOn[0]->setChecked(IsNotBlank(articleCode));
    FilterOn[2]->setChecked(IsNotBlank(party));
    const bool production = IsProductionModuleOn();
    ProductionLoadCaption->setText(production ? QStringLiteral("Carico da Produzione") : QStringLiteral("Carico Magazzino"));
    ProductionUnloadCaption->setText(production ? QStringLiteral("Scarico per Prod.")
                                                : QStringLiteral("Scarico Magazzino"));
    QStringList parties{QStringLiteral("Cliente"), QStringLiteral("Fornitore")};
    if (IsCustomArchivesOn())
        parties << QStringLiteral("Altro ...");
    RadioGroup1->setItems(parties);
    RadioGroup1->setItemIndex(0);
    CheckListBox1->clear();
    for (const QString& title : titles) {
        auto* item = new QListWidgetItem(title, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }

    clearResults();
    for (QLineEdit* edit : FilterEdit)
        edit->setText(TrimAndRemoveControlChars(edit->text()));
    totals_ = QuantityTotals();
    span_ = LedgerSpan();
    span_.earliest = from;
    span_.latest = to;
    ShowTotals();
    SpinEdit1->setValue(PrintFontSize > 0 ? PrintFontSize : 8);
    TickColumnList(QuantityMovementsPrintMask);
    Label45->hide();
    BitBtn4->setEnabled(false);
    UpdateGroupingControls();
    PageControl1->setCurrentWidget(TabSeleziona);
    Label7_gg->setText(u' ' + FormatTwoDigitsPositive(TodayDay) + u' ');
    Label7_mm->setText(MonthFullName(TodayMonth));
    Label7_aa->setText(QString::number(TodayYear));
    UpdateQuantityFilterControls();
}

QuantitySearchOptions TFormPnMqta::Options() const
{
    QuantitySearchOptions o;
    o.from = DateTimePicker1->date();
    o.to = DateTimePicker2->date();
    for (int c = 0; c < kQuantityCauses; ++c)
        o.causes[c] = CauseBoxes[c]->isChecked();
    o.excludeBalances = CheckBox01_01->isChecked();
    o.byNumber = CheckBox8->isChecked();
    o.numberFrom = SpinEdit2->value();
    o.numberTo = SpinEdit3->value();
    for (int i = 0; i < 3; ++i) {
        LedgerTextFilter& f = o.filters[i];
        f.on = FilterOn[i]->isChecked();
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
    return o;
}

QString TFormPnMqta::Cell(int row, int column) const
{
    return GridCellText(JvSg, row, column);
}

void TFormPnMqta::setCell(int row, int column, const QString& text)
{
    SetGridCellText(JvSg, row, column, text);
}

void TFormPnMqta::writeRow(int row, const QStringList& cells)
{
    for (int c = 0; c < kQuantitySearchColumns; ++c)
        setCell(row, c, c < cells.size() ? cells[c] : QString());
    paintRow(row);
}

void TFormPnMqta::paintRow(int row)
{
    const QString cause = Cell(row, 4).trimmed();
    const QChar digit = cause.isEmpty() ? QChar() : cause[0];
    // Only the first character counts, so causes 10 and 11 are white as well.
    const bool white = digit == u'0' || digit == u'1' || digit == u'2' || digit == u'6';
    const QColor base = white ? QColor(Qt::white) : ColourFromWindowsValue(TableRowColour2);
    for (int c = 0; c < kQuantitySearchColumns; ++c) {
        QTableWidgetItem* item = JvSg->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            JvSg->setItem(row, c, item);
        }
        const int step = (c == 0 || c == 4) ? 12 : (c == 7 || c == 8) ? 6 : 0;
        item->setBackground(shifted(base, step));
        const QColor text = (c == 4 || c == 9)    ? QColor(0, 0, 128)
                            : (c == 5 || c == 12) ? QColor(Qt::red)
                            : c == 11             ? QColor(128, 0, 0)
                                                  : QColor(Qt::black);
        item->setForeground(text);
        item->setTextAlignment(Qt::AlignVCenter | (isRightAligned(c) ? Qt::AlignRight : Qt::AlignLeft));
    }
}

void TFormPnMqta::clearResults()
{
    for (int r = 1; r < JvSg->rowCount(); ++r)
        for (int c = 0; c < kQuantitySearchColumns; ++c)
            if (QTableWidgetItem* item = JvSg->item(r, c)) {
                item->setText(QString());
                item->setData(Qt::BackgroundRole, QVariant());
            }
}

int TFormPnMqta::LastFilledRow() const
{
    for (int r = 1; r < JvSg->rowCount(); ++r)
        if (Cell(r, 0).trimmed().isEmpty() && Cell(r, 1).trimmed().isEmpty())
            return r - 1;
    return JvSg->rowCount() - 1;
}

void TFormPnMqta::ShowTotals()
{
    const QuantityTotalsTexts t = ShowQuantityTotals(totals_, span_);
    totalsTexts_ = t;
    for (int i = 0; i < 6; ++i)
        CauseQuantity[i]->setText(t.quantities[i]);
    for (int i = 0; i < 4; ++i)
        ChangeQuantity[i]->setText(t.changes[i]);
    LoadQuantity->setText(t.loads);
    SaleQuantity->setText(t.sales);
    ChangesQuantity->setText(t.articleChanges);
    NetQuantity->setText(t.net);
    ProductionLoadCaption->setVisible(t.productionLoadShown);
    ProductionLoadQuantity->setVisible(t.productionLoadShown);
    ProductionUnloadCaption->setVisible(t.productionUnloadShown);
    ProductionUnloadQuantity->setVisible(t.productionUnloadShown);
    ProductionLoadQuantity->setText(t.productionLoad);
    ProductionUnloadQuantity->setText(t.productionUnload);
    Label37->setText(t.averageLine);
    Label41->setText(t.periodLine);
    CheckBox29->setVisible(t.spanBoxShown);
}

void TFormPnMqta::UpdateQuantityFilterControls()
{
    const bool numbers = CheckBox8->isChecked();
    SpinEdit2->setVisible(numbers);
    SpinEdit3->setVisible(numbers);
    LabelToNumber->setVisible(numbers);
    std::array<bool, 3> editShown{};
    bool party = false;
    for (int i = 0; i < 3; ++i) {
        const bool rowShown = i == 0 || FilterOn[i - 1]->isChecked() || FilterOn[i]->isChecked();
        FilterOn[i]->setVisible(rowShown);
        editShown[i] = rowShown && FilterOn[i]->isChecked();
        FilterColumn[i]->setVisible(i == 0 || editShown[i]);
        for (QWidget* widget : std::initializer_list<QWidget*>{FilterEdit[i], FilterStarts[i], FilterContains[i],
                                                               FilterNot[i]})
            widget->setVisible(editShown[i]);
        const int column = FilterColumn[i]->currentIndex() + 2;
        SpeedButton[i]->setVisible(editShown[i] && isPickableColumn(column));
        party = party || (editShown[i] && column == 8);
    }
    RadioGroup1->setVisible(party);
    for (int c : kLoadCauses)
        CauseBoxes[c]->setVisible(!CheckBox_ttAcqu->isChecked());
    for (int c : kSaleCauses)
        CauseBoxes[c]->setVisible(!CheckBox_ttVend->isChecked());
    for (int c : kChangeCauses)
        CauseBoxes[c]->setVisible(!CheckBox35->isChecked());
}

void TFormPnMqta::UpdateGroupingControls()
{
    const bool grouping = CheckBox21->isChecked();
    ComboBox4->setVisible(grouping);
    CheckBox25->setVisible(grouping);
    CheckBox30->setVisible(grouping);
    CheckBox21->setText(grouping ? QStringLiteral("raggruppa per") : QStringLiteral("raggruppa per ..."));
    UpdateModifyMovementButton();
}

void TFormPnMqta::UpdateModifyMovementButton()
{
    const int row = JvSg->currentRow();
    Button_Mod->setVisible(resultsPresent_ && modifyEnabled_ && !CheckBox21->isChecked() && row >= 1
                           && IsNotBlank(Cell(row, 1)) && IsNotBlank(Cell(row, 0)));
}

void TFormPnMqta::ApplyPeriodChoice()
{
    const int item = ComboBox_Per->currentIndex();
    if (ComboBox_Per->isHidden() || item <= 0)
        return;
    QDate from = DateTimePicker1->date();
    QDate to = DateTimePicker2->date();
    ApplyLedgerPeriodChoice(item, from, to);
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
}

void TFormPnMqta::Label_tClick(int quarter)
{
    const int y = DateTimePicker1->date().year();
    const int first = 1 + (quarter - 1) * 3;
    DateTimePicker1->setDate(encodedDate(1, first, y));
    DateTimePicker2->setDate(encodedDate(DaysInMonth(first + 2, y), first + 2, y));
}

void TFormPnMqta::Label7Click(int tag)
{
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

void TFormPnMqta::CheckBox_ttAcquClick()
{
    if (!CheckBox_ttAcqu->isChecked())
        for (int c : kLoadCauses)
            CauseBoxes[c]->setChecked(false);
    UpdateQuantityFilterControls();
}

void TFormPnMqta::CheckBox_ttVendClick()
{
    if (!CheckBox_ttVend->isChecked())
        for (int c : kSaleCauses)
            CauseBoxes[c]->setChecked(false);
    UpdateQuantityFilterControls();
}

void TFormPnMqta::CheckBox35Click()
{
    if (!CheckBox35->isChecked())
        for (int c : kChangeCauses)
            CauseBoxes[c]->setChecked(false);
    UpdateQuantityFilterControls();
}

void TFormPnMqta::Label3Click()
{
    CauseBoxes[0]->setChecked(!CauseBoxes[0]->isChecked());
    for (int c : {1, 2, 6})
        CauseBoxes[c]->setChecked(CauseBoxes[0]->isChecked());
}

void TFormPnMqta::Label4Click()
{
    CauseBoxes[3]->setChecked(!CauseBoxes[3]->isChecked());
    for (int c : {4, 5, 7})
        CauseBoxes[c]->setChecked(CauseBoxes[3]->isChecked());
}

void TFormPnMqta::Label34Click()
{
    CauseBoxes[8]->setChecked(!CauseBoxes[8]->isChecked());
    for (int c : {9, 10, 11})
        CauseBoxes[c]->setChecked(CauseBoxes[8]->isChecked());
}

void TFormPnMqta::PickQuantityFilterValue(int filterRow)
{
    QLineEdit* edit = FilterEdit[filterRow];
    const int column = FilterColumn[filterRow]->currentIndex() + 2;
    QString result = edit->text();
    if (column == 2 || column == 3) {
        MasterDataServices().PickArchiveFieldValue(column == 2 ? FieldRole::ArticleCode : FieldRole::ArticleDescription,
                                                   ArticlesArchive.get(), edit->text(), false, result);
    } else if (column == 8) {
        const int item = RadioGroup1->itemIndex();
        RecArchivio* archive = item == 0 ? CustomersArchive.get() : item == 1 ? SuppliersArchive.get()
                                                                               : ContactsArchive.get();
        MasterDataServices().PickArchiveFieldValue(FieldRole::PartyName, archive, edit->text(), false, result);
    } else if (column >= 13 && column <= 16) {
        RecArchivio* archive = ArticlesArchive.get();
        const int n = archive ? GetPredefinedFieldNumber(archive, 16 + column - 13) : 0;
        if (n < 1 || n > archive->Arita)
            return;
        const INF_CAMPI& field = archive->DatiCampi[n];
        const int kind = MasterDataServices().GetCategoryKindOfField
                             ? MasterDataServices().GetCategoryKindOfField(archive, n, true)
                             : -1;
        PickValueFromTable(field.NomeCampo, field.NomeCampo, field.NFTAB + QStringLiteral(".tab"), result, kind, true,
                           true, IsPaymentTermsField(archive, n), edit->text());
    }
    edit->setText(result);
}

void TFormPnMqta::fitColumns()
{
    AutoSizeGridColumnsDefault(JvSg, 0, kFittedColumns - 1, 0, std::min(std::max(LastFilledRow(), 1), kAutoSizeRows), -1,
                               false);
}

void TFormPnMqta::ExecuteQuantitySearch()
{
    ShowWaitWindow(QStringLiteral("Ricerca Movimenti"), false);
    struct HideWait {
        ~HideWait() { HideWaitWindow(); }
    } hideWait;
    const struct {
        QCheckBox* all;
        const int* causes;
    } sides[] = {{CheckBox_ttAcqu, kLoadCauses}, {CheckBox_ttVend, kSaleCauses}, {CheckBox35, kChangeCauses}};
    for (const auto& side : sides)
        if (side.all->isChecked())
            for (int i = 0; i < 4; ++i)
                CauseBoxes[side.causes[i]]->setChecked(true);

    clearResults();
    for (QLineEdit* edit : FilterEdit)
        edit->setText(TrimAndRemoveControlChars(edit->text()));
    const QuantitySearchOptions o = Options();
    const QuantitySearchResult result = RunQuantitySearch(o);
    const int needed = int(result.rows.size()) + 2;
    if (JvSg->rowCount() < needed)
        JvSg->setRowCount(JvSg->rowCount() + ((needed - JvSg->rowCount() + kRowGrowth - 1) / kRowGrowth) * kRowGrowth);
    for (std::size_t i = 0; i < result.rows.size(); ++i)
        writeRow(int(i) + 1, result.rows[i]);
    totals_ = result.totals;
    span_ = result.span;
    const int count = int(result.rows.size());
    resultsPresent_ = count > 0;
    Label45->setText(QuantitySearchCountText(count));
    Label45->show();
    if (o.grouping) {
        const int key = std::clamp(o.groupColumn, 1, kQuantitySearchColumns - 1);
        for (int c = 0; c < CheckListBox1->count(); ++c)
            CheckListBox1->item(c)->setCheckState(c == key ? Qt::Checked : Qt::Unchecked);
        CheckBox14->setChecked(false);
    }
    ShowTotals();

    BitBtn4->setEnabled(true);
    if (modifyEnabled_ && o.grouping)
        modifyEnabled_ = false;
    UpdateModifyMovementButton();
    JvSg->setFocus();
    fitColumns();
    JvSg->viewport()->update();
}

void TFormPnMqta::SortQuantityGrid(int column)
{
    const int last = LastFilledRow();
    if (last < 1 || !MasterDataServices().SortStringGridDialog)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.PreselectedColumn = column;
    request.OrderIndex = 2;
    request.DateMode = column == 1 ? 1 : 0;
    request.NumericMode = isNumericSortColumn(column) ? 1 : 0;
    request.FirstRow = 1;
    request.LastRow = last;
    MasterDataServices().SortStringGridDialog(JvSg, request);
    for (int r = 1; r <= last; ++r)
        paintRow(r);
}

// --- Printing ------------------------------------------------------------------------------------------

QString TFormPnMqta::MaskFromColumnList() const
{
    QString mask;
    for (int c = 0; c < CheckListBox1->count(); ++c)
        mask += CheckListBox1->item(c)->checkState() == Qt::Checked ? u'S' : u'N';
    return mask;
}

void TFormPnMqta::TickColumnList(const QString& mask)
{
    for (int c = 0; c < CheckListBox1->count(); ++c) {
        const bool on = mask.isEmpty() || (c < mask.size() && mask[c] == u'S');
        CheckListBox1->item(c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TFormPnMqta::totalsLines(int w1, int w2) const
{
    return QuantityTotalsPrintLines(totalsTexts_, CheckBox14->isChecked(), CheckBox16->isChecked(), w1, w2);
}

void TFormPnMqta::PrintQuantityMovements()
{
    CopyGridToPreviewGrid(JvSg);
    QuantityMovementsPrintMask = MaskFromColumnList();
    const int rows = CheckBox20->isChecked() ? SpinEdit4->value() : LastFilledRow();
    GridPrintFontSize = SpinEdit1->value();
    SelectPreviewSlot(kPreviewSlot);
    const QString title = GetPrintDatePrefix() + windowTitle();
    GridLeftAlignedColumns left;
    for (int c : {1, 2, 3, 4, 6, 8})
        left.set(std::size_t(c));
    const bool totalsNote = CheckBox14->isChecked() || CheckBox16->isChecked();
    bool mode = false;
    do {
        mode = PreviewInTextMode;
        if (!mode) {
            BuildCompanyHeaderNote(0);
            ClearScratchNoteLines();
            for (const QString& line : totalsLines(kTotalsNoteWidth1, kTotalsNoteWidth2))
                AddScratchNoteLine(line);
            SaveScratchNoteFile(QStringLiteral("2"));
            CopyGridToPreviewGrid(JvSg);
            TabularPrintSelected = true;
            ShowGridPrintDialog(PreviewGrid(), rows, 0, 1, totalsNote ? 2 : 1, -1, left, QuantityMovementsPrintMask,
                                PreviewSlotSettingsName(kPreviewSlot), title, QString(), false);
            PreviewInTextMode = !TabularPrintSelected;
        } else {
            do {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                ClearTextPreview();
                AddTextPreviewLine(title);
                AddTextPreviewLine(QString());
                AddTextPreviewLine(QString());
                GridTextLayout layout;
                FillGridTextPreview(layout, TextGridFromTable(PreviewGrid()), 0, kQuantitySearchColumns - 1,
                                    QuantityMovementsPrintMask, left, 0, rows, 0);
                for (const QString& line : layout.lines)
                    AddTextPreviewLine(line);
                const int width = ComputePreviewCharsPerLine();
                for (const QString& line : totalsLines(int(std::nearbyint(width / 6.0)), int(std::nearbyint(width / 4.0))))
                    AddTextPreviewLine(line);
                QApplication::restoreOverrideCursor();
            } while (!ShowTextPreviewDialog(PreviewGrid(), 0, kQuantitySearchColumns - 1, true,
                                            QuantityMovementsPrintMask));
        }
    } while (mode != PreviewInTextMode);
    StorePreviewModeInMask(kPreviewSlot);
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("1")));
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("2")));
    SpinEdit1->setValue(GridPrintFontSize);
    TickColumnList(QuantityMovementsPrintMask);
}

// --- Settings ------------------------------------------------------------------------------------------

void TFormPnMqta::SalvaIn(const QString& path)
{
    if (IsBlank(path))
        return;
    SettingsBlockWriter writer;
    if (!writer.Open(path))
        return;
    const auto flags = [&writer](std::initializer_list<const QCheckBox*> boxes) {
        for (const QCheckBox* box : boxes)
            writer.WriteFlag(box->isChecked());
    };
    const auto integer = [&writer](int value) { writer.WriteText(QString::number(value)); };
    const std::array<QCheckBox*, kQuantityCauses>& c = CauseBoxes;
    flags({FilterStarts[0], FilterOn[0], FilterOn[1], FilterOn[2], FilterStarts[2], CheckBox14, CheckBox16,
           FilterContains[0], FilterContains[1], FilterContains[2], c[0], CheckBox20, CheckBox21, c[6], c[7], c[8],
           CheckBox25, FilterNot[0], FilterNot[1], FilterNot[2], CheckBox29, c[1], CheckBox30, c[2], c[3], c[4], c[5],
           CheckBox8, FilterStarts[1]});
    for (const QComboBox* combo : {FilterColumn[0], FilterColumn[1], FilterColumn[2], ComboBox4})
        integer(combo->currentIndex());
    for (const QDateEdit* picker : {DateTimePicker1, DateTimePicker2})
        writer.WriteText(FormatNumber(kDateSerialFormatCode, true, QDateToDateValue(picker->date())));
    for (const QLineEdit* edit : FilterEdit)
        writer.WriteText(edit->text());
    for (const QSpinBox* spin : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4})
        integer(spin->value());
    flags({CheckBox_ttAcqu, CheckBox_ttVend, c[8], c[9], c[10], c[11], CheckBox35, CheckBox01_01});
    writer.EndBlock(kSettingsReserveLines);
    try {
        writer.Close();
    } catch (const IoError&) {
        ShowError(QStringLiteral("Errore nel salvataggio di ") + path);
    }
}

void TFormPnMqta::CaricaDa(const QString& path)
{
    if (IsBlank(path))
        return;
    SettingsBlockReader reader;
    if (reader.Open(path)) {
        // Values only, no click actions: the file restores exactly what was saved.
        const auto flags = [&reader](std::initializer_list<QCheckBox*> boxes) {
            for (QCheckBox* box : boxes)
                box->setChecked(reader.ReadText() == QStringLiteral("1"));
        };
        const std::array<QCheckBox*, kQuantityCauses>& c = CauseBoxes;
        flags({FilterStarts[0], FilterOn[0], FilterOn[1], FilterOn[2], FilterStarts[2], CheckBox14, CheckBox16,
               FilterContains[0], FilterContains[1], FilterContains[2], c[0], CheckBox20, CheckBox21, c[6], c[7], c[8],
               CheckBox25, FilterNot[0], FilterNot[1], FilterNot[2], CheckBox29, c[1], CheckBox30, c[2], c[3], c[4],
               c[5], CheckBox8, FilterStarts[1]});
        for (QComboBox* combo : {FilterColumn[0], FilterColumn[1], FilterColumn[2], ComboBox4}) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(ClampIndexToCount(reader.ReadInteger(), combo->count()));
        }
        for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2}) {
            const QDate d = DateValueToQDate(reader.ReadReal());
            if (d.isValid())
                picker->setDate(d);
        }
        for (QLineEdit* edit : FilterEdit)
            edit->setText(reader.ReadText());
        for (QSpinBox* spin : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4})
            spin->setValue(reader.ReadInteger());
        flags({CheckBox_ttAcqu, CheckBox_ttVend, c[8], c[9], c[10], c[11], CheckBox35, CheckBox01_01});
        reader.Close();
    }
    UpdateQuantityFilterControls();
    UpdateGroupingControls();
}

// --- The editor of one movement ------------------------------------------------------------------------

void TFormPnMqta::ModifyQuantityMovement()
{
    if (Button_Mod->isHidden())
        return;
    const int row = JvSg->currentRow();
    int day = 0, month = 0, year = 0;
    if (!ParseDateText(Cell(row, 1).trimmed(), day, month, year)) {
        ShowError(QStringLiteral("Anno non corretto"));
        return;
    }
    const int number = ParseIntegerOrWarn(Cell(row, 0).trimmed());
    if (number <= 0) {
        ShowError(QStringLiteral("Numenro movimento non corretto"));
        return;
    }
    ShowQuantityMovementEditor(number, year);
}

// --- Events --------------------------------------------------------------------------------------------

void TFormPnMqta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    ApplyWindowColours(this);
}

void TFormPnMqta::closeEvent(QCloseEvent* event)
{
    placement_.Save(this);
    QDialog::closeEvent(event);
}

void TFormPnMqta::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (resultsPresent_)
        fitColumns();
}

void ShowQuantityMovements(const QString& articleCode, const QString& party, bool defaultPeriod)
{
    if (!EnsureArchivesLoaded(AArticoli78) || !CheckModuleAccess(kWarehouseModule, false, true))
        return;
    TFormPnMqta form;
    form.PrepareQuantityViewerForm(articleCode, party, defaultPeriod);
    ShowFormModal(form);
    memory.periodSet = true;
    memory.from = form.DateTimePicker1->date();
    memory.to = form.DateTimePicker2->date();
    form.close();
}

}  // namespace zel
