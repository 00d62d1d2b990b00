#include "warehouse/stock_ledger_search_form.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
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
#include "core/manual_document_form.h"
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
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "output/grid_print_dialog.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_viewer.h"
#include "warehouse/stock_movement_editors.h"
#include "warehouse/warehouse_forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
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
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace zel {

namespace {

constexpr int kWarehouseModule = 12;
constexpr int kInitialRows = 30;
constexpr int kRowGrowth = 100;
constexpr int kAutoSizeRows = 1000;
constexpr int kSettingsReserveLines = 120;
constexpr int kPreviewSlot = 5;
constexpr int kTotalsNoteWidth1 = 11;
constexpr int kTotalsNoteWidth2 = 13;
constexpr int kDateSerialFormatCode = 30;
const QString kFormName = QStringLiteral("FormPnMric");

struct LedgerSearchMemory {
    bool periodSet = false;
    QDate from, to;
    QString printMask;
};

LedgerSearchMemory memory;
StateResetRegistration resetMemory([] { memory = LedgerSearchMemory(); });

const char* const kPeriodItems[] = {"  < Periodo >", "Gennaio",       "Febbraio",       "Marzo",         "Aprile",
                                    "Maggio",        "Giugno",        "Luglio",         "Agosto",        "Settembre",
                                    "Ottobre",       "Novembre",      "Dicembre",       "I° Trimestre",  "II° Trimestre",
                                    "III° Trimestre", "IV° Trimestre", "Intero Anno",   "Avantieri",     "Ieri",
                                    "Oggi",          "Domani",        "Dopodomani"};

bool isRightAligned(int column)
{
    return column == 0 || column == 5 || column == 7 || column == 8 || column == 9 || column == 24 || column == 29;
}

bool isNumericSortColumn(int column)
{
    return column == 0 || column == 5 || column == 7 || column == 8 || column == 9 || (column >= 24 && column <= 28);
}

bool isPickableColumn(int column)
{
    return column == 2 || column == 3 || (column >= 11 && column <= 18);
}

QColor shifted(const QColor& c, int step)
{
    return QColor(std::max(0, c.red() - step), std::max(0, c.green() - step), std::max(0, c.blue() - step));
}

GridLeftAlignedColumns leftAlignedPrintColumns()
{
    GridLeftAlignedColumns set;
    for (int c : {1, 2, 3, 4, 6, 11, 19, 20, 21, 22, 23})
        set.set(std::size_t(c));
    return set;
}

// The integer at the start of the type column (its first word).
int typeOfCell(const QString& text)
{
    return text.trimmed().section(u' ', 0, 0).toInt();
}

int leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t[n].isDigit())
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
}

QDate todayDate()
{
    return QDate(TodayYear, TodayMonth, TodayDay);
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

void pickCategoryFilterValue(RecArchivio* archive, int role, QLineEdit* edit)
{
    if (!archive)
        return;
    const int n = GetPredefinedFieldNumber(archive, role);
    if (n < 1 || n > archive->Arita)
        return;
    const INF_CAMPI& field = archive->DatiCampi[n];
    const int kind = MasterDataServices().GetCategoryKindOfField
                         ? MasterDataServices().GetCategoryKindOfField(archive, n, true)
                         : -1;
    QString result = edit->text();
    PickValueFromTable(field.NomeCampo, field.NomeCampo, field.NFTAB + QStringLiteral(".tab"), result, kind, true,
                       true, IsPaymentTermsField(archive, n), edit->text());
    edit->setText(result);
}

}  // namespace

QString& LedgerSearchPrintMask = memory.printMask;

QStringList LedgerTotalsPrintLines(const LedgerTotalsTexts& t, bool quantities, bool amounts, bool profit, int w1,
                                   int w2)
{
    QStringList lines;
    if (!quantities && !amounts && !profit)
        return lines;
    const auto left = [](const QString& text, int width) { return PadRightBlanksCut(text.trimmed(), width); };
    const auto right = [](const QString& text, int width) { return PadLeftBlanksCut(text.trimmed(), width); };
    lines << QStringLiteral(" ") << QStringLiteral("Totali: ");
    QString header = left(QStringLiteral(" "), w1);
    for (const char* caption : {"Fatture Differite", "Fatture Immediate", "Manuale", "Fatture Differite",
                                "Fatture Immediate", "Vend. al Dettaglio"})
        header += right(QString::fromUtf8(caption), w1);
    lines << header;
    if (quantities) {
        QString line = left(QStringLiteral("Quantità"), w1);
        for (const QString& q : t.quantities)
            line += right(q, w1);
        lines << line;
    }
    if (amounts) {
        QString line = left(QStringLiteral("Importo"), w1);
        for (const QString& a : t.amounts)
            line += right(a, w1);
        lines << line;
    }
    if (quantities || amounts) {
        lines << QStringLiteral(" ");
        lines << left(QString(), w2) + right(QStringLiteral("Carico"), w2) + right(QStringLiteral("Vendita"), w2)
                     + right(QStringLiteral("differenza"), w2);
    }
    if (quantities)
        lines << left(QStringLiteral("Quantità"), w2) + right(t.loadQuantity, w2) + right(t.saleQuantity, w2)
                     + right(t.quantityDifference, w2);
    if (amounts)
        lines << left(QStringLiteral("Importo"), w2) + right(t.loadAmount, w2) + right(t.saleAmount, w2)
                     + right(t.amountDifference, w2);
    if (profit)
        lines << QStringLiteral(" ") << t.profitLine << t.averageProfitLine;
    return lines;
}

// --- The form ----------------------------------------------------------------------------------------

TFormPnMric::TFormPnMric(QWidget* parent) : QDialog(parent)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Prima Nota Magazzino - Ricerca"));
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

    JvSg = new QTableWidget(kInitialRows, kLedgerSearchColumns);
    JvSg->verticalHeader()->hide();
    JvSg->verticalHeader()->setDefaultSectionSize(20);
    // Row 0 keeps the titles for printing, sorting and finding; the header shows them.
    JvSg->setRowHidden(0, true);
    JvSg->setSelectionMode(QAbstractItemView::SingleSelection);
    JvSg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    ApplyGridStyle(JvSg);
    connect(JvSg, &QTableWidget::cellClicked, this, [this] { JvSgClick(); });
    connect(JvSg, &QTableWidget::currentCellChanged, this, [this] { UpdateModifyEntryButton(); });

    Label45 = new QLabel;
    QPalette red = Label45->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label45->setPalette(red);
    Button_Ordina = new QPushButton(QStringLiteral("Ordina"));
    Button_CpSu = new QPushButton(QStringLiteral("Copia su Lista"));
    Button_CpSu->setToolTip(QStringLiteral("Copia su file gli articoli visualizzati per poterli successivamente "
                                           "richiamare da qualsiasi documento"));
    Button_Mod = new QPushButton(QStringLiteral("Modifica Reg."));
    Button_Mod->setToolTip(QStringLiteral("Consente di modificare i dati della prima nota relativi alla riga attiva"));
    BitBtn1 = new QPushButton(QStringLiteral("Chiudi"));
    connect(Button_Ordina, &QPushButton::clicked, this, [this] { SortLedgerGrid(std::max(JvSg->currentColumn(), 0)); });
    connect(Button_CpSu, &QPushButton::clicked, this, [this] { CopyLedgerArticlesToFile(); });
    connect(Button_Mod, &QPushButton::clicked, this, [this] { ModifyLedgerEntry(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    GradientWidget* panel = ButtonPanel(this, {Button_Ordina, Button_CpSu, Button_Mod}, {BitBtn1});
    if (auto* bar = qobject_cast<QHBoxLayout*>(panel->layout()))
        bar->insertWidget(0, Label45);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(JvSg, 1);
    layout->addWidget(panel);
    resize(1200, 760);
}

void TFormPnMric::buildSelectionPage()
{
    auto* page = new QGridLayout(TabSeleziona);
    page->setContentsMargins(4, 4, 4, 4);
    page->setVerticalSpacing(2);

    // Period.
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
    Button_InzDoc = new QPushButton(QStringLiteral("Default"));
    Button_InzDoc->setToolTip(QStringLiteral("Imposta l’intervallo di default definito con il relativo parametro nella "
                                             "scheda Personalizza di Utilità > Dati Sistema"));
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
    period->addWidget(Button_InzDoc, 1, 4);
    period->addLayout(today, 2, 0, 1, 5);
    connect(ComboBox_Per, &QComboBox::currentIndexChanged, this, [this] { ApplyPeriodChoice(); });
    connect(Button_inz, &QPushButton::clicked, this, [this] { Button_inzClick(); });
    connect(Button_ug, &QPushButton::clicked, this, [this] { Button_ugClick(); });
    connect(Button_InzDoc, &QPushButton::clicked, this, [this] { Button_InzDocClick(); });

    // Numbers.
    auto* numberGroup = new QGroupBox(QStringLiteral(" Numeri di Prima Nota "));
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
    connect(CheckBox8, &QCheckBox::clicked, this, [this] { UpdateLedgerFilterControls(); });

    // Movement types.
    auto* typeGroup = new QGroupBox(QStringLiteral(" Tipo Movimento "));
    auto* types = new QGridLayout(typeGroup);
    types->setVerticalSpacing(0);
    Label3 = new ClickLabel(QStringLiteral("Carico/Acquisto"));
    Label4 = new ClickLabel(QStringLiteral("Scarico/Vendita"));
    for (ClickLabel* label : {Label3, Label4}) {
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
    }
    Label3->clicked = [this] { Label3Click(); };
    Label4->clicked = [this] { Label4Click(); };
    CheckBox2 = new QCheckBox(QStringLiteral("fattura differita (0)"));
    CheckBox3 = new QCheckBox(QStringLiteral("fattura immed. (1)"));
    CheckBox4 = new QCheckBox(QStringLiteral("manuale (2)"));
    CheckBox22 = new QCheckBox(QStringLiteral("produzione (6)"));
    CheckBox_ttAcqu = new QCheckBox(QStringLiteral("tutti"));
    CheckBox5 = new QCheckBox(QStringLiteral("fattura differita (3)"));
    CheckBox6 = new QCheckBox(QStringLiteral("fattura immed. (4)"));
    CheckBox7 = new QCheckBox(QStringLiteral("al dettaglio (5)"));
    CheckBox23 = new QCheckBox(QStringLiteral("produzione (7)"));
    CheckBox_ttVend = new QCheckBox(QStringLiteral("tutti"));
    CheckBox_ttAcqu->setChecked(true);
    CheckBox_ttVend->setChecked(true);
    types->addWidget(Label3, 0, 0);
    types->addWidget(CheckBox_ttAcqu, 0, 1);
    types->addWidget(Label4, 0, 2);
    types->addWidget(CheckBox_ttVend, 0, 3);
    QCheckBox* loads[4] = {CheckBox2, CheckBox3, CheckBox4, CheckBox22};
    QCheckBox* sales[4] = {CheckBox5, CheckBox6, CheckBox7, CheckBox23};
    for (int i = 0; i < 4; ++i) {
        types->addWidget(loads[i], 1 + i / 2, i % 2);
        types->addWidget(sales[i], 1 + i / 2, 2 + i % 2);
    }
    connect(CheckBox_ttAcqu, &QCheckBox::clicked, this, [this] { CheckBox_ttAcquClick(); });
    connect(CheckBox_ttVend, &QCheckBox::clicked, this, [this] { CheckBox_ttVendClick(); });

    // Text filters.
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
        connect(FilterOn[i], &QCheckBox::clicked, this, [this] { UpdateLedgerFilterControls(); });
        connect(FilterColumn[i], &QComboBox::currentIndexChanged, this, [this] { UpdateLedgerFilterControls(); });
        connect(SpeedButton[i], &QPushButton::clicked, this, [this, i] { PickLedgerFilterValue(i); });
    }
    filters->setColumnStretch(2, 1);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Seleziona "));
    RadioGroup1->setColumns(3);
    filters->addWidget(RadioGroup1, 3, 0, 1, 7);

    // Grouping and options.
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
    CheckBox_idz = new QCheckBox(QStringLiteral("Solo importi <> 0"));
    CheckBox_idz->setToolTip(QStringLiteral("Vengono ricercati solo le registrazioni con importi diversi da zero"));
    CheckBox01_01 = new QCheckBox(QStringLiteral("Escludi i Saldi"));
    CheckBox01_01->setToolTip(QStringLiteral(
        "Consente di escludere tutte le registrazioni relative al riporto dei Saldi di magazzino dell’anno "
        "precedente (utile quando si analizzano più anni)."));
    CheckBox_Iva = new QCheckBox(QStringLiteral("IVA compresa"));
    CheckBox_Iva->setToolTip(QStringLiteral("Se spuntato tutti gli importi di intendono IVA compresa"));
    options->addWidget(CheckBox21, 0, 0);
    options->addWidget(ComboBox4, 0, 1);
    options->addWidget(CheckBox25, 1, 0);
    options->addWidget(CheckBox30, 1, 1);
    options->addWidget(CheckBox_idz, 2, 0);
    options->addWidget(CheckBox01_01, 2, 1);
    options->addWidget(CheckBox_Iva, 3, 0);
    connect(CheckBox21, &QCheckBox::clicked, this, [this] { UpdateGroupingControls(); });

    // Commands and help.
    BitBtn2 = new QPushButton(QStringLiteral("Ricerca"));
    JvXPButton5 = new QPushButton(QStringLiteral("Memorizza"));
    JvXPButton5->setToolTip(QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    JvXPButton6 = new QPushButton(QStringLiteral("Carica"));
    JvXPButton6->setToolTip(QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    JvXPButton1 = new QPushButton(QStringLiteral("Help"));
    JvXPButton1->setToolTip(QStringLiteral("Help"));
    CheckBox24 = new QCheckBox;
    CheckBox24->setToolTip(QStringLiteral("Attiva o disattiva la visualizzazione dell'Help"));
    CheckBox24->hide();
    RichEdit1 = new QTextEdit;
    RichEdit1->setReadOnly(true);
    RichEdit1->setToolTip(QStringLiteral("Fare doppio clic per ingrandire l'Help"));
    RichEdit1->setMaximumHeight(60);
    RichEdit1->viewport()->installEventFilter(this);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(JvXPButton5, &QPushButton::clicked, this, [this] { JvXPButton5Click(); });
    connect(JvXPButton6, &QPushButton::clicked, this, [this] { JvXPButton6Click(); });
    connect(JvXPButton1, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("magazzino\\ricerca_pnota.html")); });
    connect(CheckBox24, &QCheckBox::clicked, this, [this] { CheckBox24Click(); });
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
    page->addWidget(RichEdit1, 3, 1, 1, 2);
    page->addWidget(CheckBox24, 3, 2);
}

void TFormPnMric::buildTotalsPage()
{
    auto* page = new QGridLayout(TabTotali);
    page->setVerticalSpacing(2);
    const auto captions = [](QGridLayout* grid, const QStringList& columns) {
        for (int i = 0; i < columns.size(); ++i) {
            auto* label = new QLabel(columns[i]);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(label, 0, i + 1);
        }
        grid->addWidget(new QLabel(QStringLiteral("Quantità")), 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("Importo")), 2, 0);
    };
    auto* loadGroup = new QGroupBox(QStringLiteral(" Carico (acquisti) con ... "));
    auto* loads = new QGridLayout(loadGroup);
    captions(loads, {QStringLiteral("Fatture Differite"), QStringLiteral("Fatture Immediate"), QStringLiteral("Manuale")});
    auto* saleGroup = new QGroupBox(QStringLiteral(" Scarico (Vendite) con ... "));
    auto* sales = new QGridLayout(saleGroup);
    captions(sales, {QStringLiteral("Fatture Differite"), QStringLiteral("Fatture Immediate"),
                     QStringLiteral("Vend. al Dettaglio")});
    for (int i = 0; i < 6; ++i) {
        TypeQuantity[i] = valueLabel();
        TypeAmount[i] = valueLabel();
        QGridLayout* grid = i < 3 ? loads : sales;
        grid->addWidget(TypeQuantity[i], 1, 1 + i % 3);
        grid->addWidget(TypeAmount[i], 2, 1 + i % 3);
    }

    auto* totalGroup = new QGroupBox(QStringLiteral(" Totali "));
    auto* totals = new QGridLayout(totalGroup);
    totals->setVerticalSpacing(0);
    ProductionLoadCaption = new QLabel;
    ProductionUnloadCaption = new QLabel;
    for (QLabel* label : {ProductionLoadCaption, ProductionUnloadCaption})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QStringList heads{QStringLiteral("Carico"), QStringLiteral("Vendita")};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(heads[i]);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(label, 0, 1 + i);
    }
    totals->addWidget(ProductionLoadCaption, 0, 3);
    totals->addWidget(ProductionUnloadCaption, 0, 4);
    auto* differenceHead = new QLabel(QStringLiteral("differenza"));
    differenceHead->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(differenceHead, 0, 5);
    totals->addWidget(new QLabel(QStringLiteral("Quantità")), 1, 0);
    totals->addWidget(new QLabel(QStringLiteral("Importo")), 2, 0);
    LoadQuantity = valueLabel();
    SaleQuantity = valueLabel();
    DifferenceQuantity = valueLabel();
    LoadAmount = valueLabel();
    SaleAmount = valueLabel();
    DifferenceAmount = valueLabel();
    ProductionLoadQuantity = valueLabel();
    ProductionUnloadQuantity = valueLabel();
    ProductionLoadBracket = valueLabel();
    ProductionUnloadBracket = valueLabel();
    ProfitBracket = valueLabel();
    ProductionLoadBracket->setToolTip(
        QStringLiteral("Valorizzazione del carico non conteggiato nell’importo della differenza posto sulla destra"));
    ProductionUnloadBracket->setToolTip(
        QStringLiteral("Valorizzazione dello scarico non conteggiato nell’importo della differenza posto sulla destra"));
    totals->addWidget(LoadQuantity, 1, 1);
    totals->addWidget(SaleQuantity, 1, 2);
    totals->addWidget(ProductionLoadQuantity, 1, 3);
    totals->addWidget(ProductionUnloadQuantity, 1, 4);
    totals->addWidget(DifferenceQuantity, 1, 5);
    totals->addWidget(LoadAmount, 2, 1);
    totals->addWidget(SaleAmount, 2, 2);
    totals->addWidget(ProductionLoadBracket, 2, 3);
    totals->addWidget(ProductionUnloadBracket, 2, 4);
    totals->addWidget(DifferenceAmount, 2, 5);
    totals->addWidget(ProfitBracket, 3, 5);

    auto* analysisGroup = new QGroupBox(QStringLiteral(" Analisi dei risultati  "));
    auto* analysis = new QVBoxLayout(analysisGroup);
    analysis->setSpacing(1);
    Label37 = new QLabel;
    Label41 = new QLabel;
    CheckBox29 = new QCheckBox(QStringLiteral("Considera l’intervallo relativo alle sole registrazioni ricercate"));
    CheckBox29->setToolTip(QStringLiteral("Indica se nel calcolo dell’Utile Medio considerare solo l’intervallo "
                                          "relativo alle registrazioni ricercate oppure a tutte le registrazioni"));
    CheckBox29->setChecked(true);
    Label54 = new QLabel;
    Label53 = new QLabel;
    for (QWidget* widget : std::initializer_list<QWidget*>{Label37, Label41, CheckBox29, Label54, Label53})
        analysis->addWidget(widget);

    Button_calc = new QPushButton(QStringLiteral("Calcolatrice"));
    Button_calc->setToolTip(QStringLiteral("Visualizza la calcolatrice"));
    Button_trov = new QPushButton(QStringLiteral("Trova"));
    Button_trov->setToolTip(QStringLiteral("Consente la ricerca di una frase all'interno della tabella"));
    Button_succ = new QPushButton(QStringLiteral("Successivo"));
    Button_succ->setToolTip(QStringLiteral("Continua la ricerca della frase all'interno della tabella"));
    Button_succ->setEnabled(false);
    BitBtn3 = new QPushButton(QStringLiteral("Chiudi"));
    connect(Button_calc, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(Button_trov, &QPushButton::clicked, this, [this] { Button_trovClick(); });
    connect(Button_succ, &QPushButton::clicked, this, [this] { Button_succClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {Button_calc, Button_trov, Button_succ, BitBtn3})
        buttons->addWidget(button);
    buttons->addStretch();

    page->addWidget(loadGroup, 0, 0);
    page->addWidget(saleGroup, 0, 1);
    page->addWidget(totalGroup, 1, 0);
    page->addWidget(analysisGroup, 1, 1);
    page->addLayout(buttons, 0, 2, 2, 1);
}

void TFormPnMric::buildPrintPage()
{
    auto* page = new QGridLayout(TabStampa);
    page->addWidget(new QLabel(QStringLiteral("Selezionare i dati che si vogliono stampare:")), 0, 0);
    CheckListBox1 = new QListWidget;
    CheckListBox1->setFlow(QListView::TopToBottom);
    CheckListBox1->setWrapping(true);
    CheckListBox1->setResizeMode(QListView::Adjust);
    CheckListBox1->setMaximumHeight(170);
    page->addWidget(CheckListBox1, 1, 0, 6, 1);
    page->addWidget(new QLabel(QStringLiteral("Totali:")), 0, 1);
    CheckBox14 = new QCheckBox(QStringLiteral("Quantità"));
    CheckBox15 = new QCheckBox(QStringLiteral("Importi"));
    CheckBox16 = new QCheckBox(QStringLiteral("Utile"));
    for (QCheckBox* box : {CheckBox14, CheckBox15, CheckBox16})
        box->setChecked(true);
    CheckBox31 = new QCheckBox(QStringLiteral("Colonne: importo, costo e utile"));
    page->addWidget(CheckBox14, 1, 1);
    page->addWidget(CheckBox15, 2, 1);
    page->addWidget(CheckBox16, 3, 1);
    page->addWidget(CheckBox31, 4, 1);
    auto* font = new QHBoxLayout;
    font->addWidget(new QLabel(QStringLiteral("Carattere di stampa")));
    SpinEdit1 = new QSpinBox;
    SpinEdit1->setRange(4, 30);
    font->addWidget(SpinEdit1);
    page->addLayout(font, 5, 1);
    auto* first = new QHBoxLayout;
    CheckBox20 = new QCheckBox(QStringLiteral("Stampa solo le prime"));
    SpinEdit4 = new QSpinBox;
    SpinEdit4->setRange(0, 99999999);
    SpinEdit4->setValue(100);
    first->addWidget(CheckBox20);
    first->addWidget(SpinEdit4);
    first->addWidget(new QLabel(QStringLiteral("righe")));
    page->addLayout(first, 6, 1);
    BitBtn4 = new QPushButton(QStringLiteral("Stampa"));
    BitBtn5 = new QPushButton(QStringLiteral("Chiudi"));
    BitBtn6 = new QPushButton(QStringLiteral("Help"));
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn6, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("magazzino\\ricerca_pnota.html")); });
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {BitBtn4, BitBtn5, BitBtn6})
        buttons->addWidget(button);
    buttons->addStretch();
    page->addLayout(buttons, 0, 2, 7, 1);
    page->setColumnStretch(0, 1);
}

void TFormPnMric::PrepareLedgerSearchForm(const QString& articleCode, const QString& party, bool defaultPeriod)
{
    if (MasterDataServices().LoadCategoryTables)
        MasterDataServices().LoadCategoryTables(false);
    const QStringList titles = LedgerSearchTitles();
    JvSg->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < kLedgerSearchColumns; ++c)
        setCell(0, c, titles[c]);
    for (QComboBox* combo : {FilterColumn[0], FilterColumn[1], FilterColumn[2], ComboBox4}) {
        const QSignalBlocker block(combo);
        combo->clear();
        for (int c = 2; c < kLedgerSearchColumns; ++c)
            combo->addItem(FormatTwoDigits(c - 1) + u' ' + titles[c]);
    }
    FilterColumn[0]->setCurrentIndex(0);
    FilterColumn[1]->setCurrentIndex(8);
    FilterColumn[2]->setCurrentIndex(9);
    ComboBox4->setCurrentIndex(0);
    setWindowTitle(QStringLiteral("Prima Nota Magazzino - Ricerca"));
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
    for (QCheckBox* box : {CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7})
        box->setChecked(true);
    for (QCheckBox* box : {CheckBox8, FilterOn[0], FilterOn[1], FilterOn[2]})
        box->setChecked(false);
    FilterOn[0]->setChecked(IsNotBlank(articleCode));
    FilterOn[2]->setChecked(IsNotBlank(party));

    const bool production = IsProductionModuleOn();
    ProductionLoadCaption->setText(production ? QStringLiteral("Carico da Produzione") : QStringLiteral("Carico Magazzino"));
    ProductionUnloadCaption->setText(production ? QStringLiteral("Scarico per Prod.")
                                                : QStringLiteral("Scarico Magazzino"));
    CheckBox22->setChecked(true);
    CheckBox23->setChecked(true);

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

    // The opening: empty grid and totals, then the print and help settings.
    clearResults();
    for (QLineEdit* edit : FilterEdit)
        edit->setText(TrimUpperCase(edit->text()));
    totals_ = LedgerSearchTotals();
    span_ = LedgerSpan();
    span_.earliest = from;
    span_.latest = to;
    ShowTotals();
    SpinEdit1->setValue(PrintFontSize > 0 ? PrintFontSize : 8);
    TickColumnList(LedgerSearchPrintMask);
    Label45->hide();
    BitBtn4->setEnabled(false);
    CheckBox24->setChecked(FormHelpDisplayOn);
    RichEdit1->setVisible(FormHelpDisplayOn);
    UpdateGroupingControls();
    PageControl1->setCurrentWidget(TabSeleziona);
    LoadFormHelpPage(RichEdit1, FormHelpDisplayOn, kFormName, 0);
    Label7_gg->setText(u' ' + FormatTwoDigitsPositive(TodayDay) + u' ');
    Label7_mm->setText(MonthFullName(TodayMonth));
    Label7_aa->setText(QString::number(TodayYear));
    UpdateLedgerFilterControls();
}

LedgerSearchOptions TFormPnMric::Options() const
{
    LedgerSearchOptions o;
    o.from = DateTimePicker1->date();
    o.to = DateTimePicker2->date();
    QCheckBox* const typeBoxes[8] = {CheckBox2, CheckBox3, CheckBox4, CheckBox5,
                                     CheckBox6, CheckBox7, CheckBox22, CheckBox23};
    for (int t = 0; t < 8; ++t)
        o.types[t] = typeBoxes[t]->isChecked();
    o.productionLoadHidden = CheckBox22->isHidden();
    o.productionUnloadHidden = CheckBox23->isHidden();
    o.allLoads = CheckBox_ttAcqu->isChecked();
    o.allSales = CheckBox_ttVend->isChecked();
    o.onlyNonZero = CheckBox_idz->isChecked();
    o.excludeBalances = CheckBox01_01->isChecked();
    o.vatIncluded = CheckBox_Iva->isChecked();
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

QString TFormPnMric::Cell(int row, int column) const
{
    return GridCellText(JvSg, row, column);
}

void TFormPnMric::setCell(int row, int column, const QString& text)
{
    SetGridCellText(JvSg, row, column, text);
}

void TFormPnMric::writeRow(int row, const QStringList& cells)
{
    for (int c = 0; c < kLedgerSearchColumns; ++c)
        setCell(row, c, c < cells.size() ? cells[c] : QString());
    paintRow(row);
}

// Font colours by column, the row's background by its movement type, numbers on the right.
void TFormPnMric::paintRow(int row)
{
    const QString type = Cell(row, 4).trimmed();
    const QChar digit = type.isEmpty() ? QChar() : type[0];
    const bool load = digit == u'0' || digit == u'1' || digit == u'2' || digit == u'6';
    const QColor base = load ? QColor(Qt::white) : ColourFromWindowsValue(TableRowColour2);
    for (int c = 0; c < kLedgerSearchColumns; ++c) {
        QTableWidgetItem* item = JvSg->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            JvSg->setItem(row, c, item);
        }
        const int step = (c == 0 || c == 4) ? 12 : (c == 10 || c == 11) ? 6 : 0;
        item->setBackground(shifted(base, step));
        item->setForeground(c == 7 ? QColor(0, 0, 128) : c == 8 ? QColor(128, 0, 0) : c == 9 ? QColor(Qt::red)
                                                                                            : QColor(Qt::black));
        item->setTextAlignment(Qt::AlignVCenter | (isRightAligned(c) ? Qt::AlignRight : Qt::AlignLeft));
    }
}

void TFormPnMric::clearResults()
{
    // Every row below the titles, whatever the last search left in column 0.
    for (int r = 1; r < JvSg->rowCount(); ++r)
        for (int c = 0; c < kLedgerSearchColumns; ++c)
            if (QTableWidgetItem* item = JvSg->item(r, c)) {
                item->setText(QString());
                item->setData(Qt::BackgroundRole, QVariant());
            }
}

int TFormPnMric::LastFilledRow() const
{
    for (int r = 1; r < JvSg->rowCount(); ++r)
        if (Cell(r, 0).trimmed().isEmpty() && Cell(r, 1).trimmed().isEmpty())
            return r - 1;
    return JvSg->rowCount() - 1;
}

void TFormPnMric::ShowTotals()
{
    const LedgerTotalsTexts t = ShowLedgerTotals(totals_, span_);
    totalsTexts_ = t;
    for (int i = 0; i < 6; ++i) {
        TypeQuantity[i]->setText(t.quantities[i]);
        TypeAmount[i]->setText(t.amounts[i]);
    }
    LoadQuantity->setText(t.loadQuantity);
    SaleQuantity->setText(t.saleQuantity);
    DifferenceQuantity->setText(t.quantityDifference);
    LoadAmount->setText(t.loadAmount);
    SaleAmount->setText(t.saleAmount);
    DifferenceAmount->setText(t.amountDifference);
    ProductionLoadCaption->setVisible(t.productionLoadShown);
    ProductionLoadQuantity->setVisible(t.productionLoadShown);
    ProductionLoadBracket->setVisible(t.productionLoadShown);
    ProductionUnloadCaption->setVisible(t.productionUnloadShown);
    ProductionUnloadQuantity->setVisible(t.productionUnloadShown);
    ProductionUnloadBracket->setVisible(t.productionUnloadShown);
    ProductionLoadQuantity->setText(t.productionLoadQuantity);
    ProductionUnloadQuantity->setText(t.productionUnloadQuantity);
    ProductionLoadBracket->setText(t.productionLoadBracket);
    ProductionUnloadBracket->setText(t.productionUnloadBracket);
    ProfitBracket->setText(t.profitBracket);
    Label37->setText(t.profitLine);
    Label41->setText(t.averageProfitLine);
    CheckBox29->setVisible(t.spanBoxShown);
    Label53->setText(t.discountLine);
    Label54->setText(t.markUpLine);
}

void TFormPnMric::UpdateLedgerFilterControls()
{
    const bool numbers = CheckBox8->isChecked();
    SpinEdit2->setVisible(numbers);
    SpinEdit3->setVisible(numbers);
    LabelToNumber->setVisible(numbers);
    std::array<bool, 3> editShown{};
    for (int i = 0; i < 3; ++i) {
        const bool rowShown = i == 0 || FilterOn[i - 1]->isChecked() || FilterOn[i]->isChecked();
        // A row's box shows once the row above is in use; its controls while it is ticked.
        FilterOn[i]->setVisible(rowShown);
        editShown[i] = rowShown && FilterOn[i]->isChecked();
        FilterColumn[i]->setVisible(i == 0 || editShown[i]);
        for (QWidget* widget : std::initializer_list<QWidget*>{FilterEdit[i], FilterStarts[i], FilterContains[i],
                                                               FilterNot[i]})
            widget->setVisible(editShown[i]);
        const int column = FilterColumn[i]->currentIndex() + 2;
        SpeedButton[i]->setVisible(editShown[i] && isPickableColumn(column));
    }
    bool party = false;
    for (int i = 0; i < 3; ++i)
        party = party || (editShown[i] && FilterColumn[i]->currentIndex() + 2 == 11);
    RadioGroup1->setVisible(party);
    for (QCheckBox* box : {CheckBox2, CheckBox3, CheckBox4, CheckBox22})
        box->setVisible(!CheckBox_ttAcqu->isChecked());
    for (QCheckBox* box : {CheckBox5, CheckBox6, CheckBox7, CheckBox23})
        box->setVisible(!CheckBox_ttVend->isChecked());
}

void TFormPnMric::UpdateGroupingControls()
{
    const bool grouping = CheckBox21->isChecked();
    ComboBox4->setVisible(grouping);
    CheckBox25->setVisible(grouping);
    CheckBox30->setVisible(grouping);
    CheckBox21->setText(grouping ? QStringLiteral("raggruppa per") : QStringLiteral("raggruppa per ..."));
    UpdateModifyEntryButton();
}

void TFormPnMric::UpdateModifyEntryButton()
{
    const int row = JvSg->currentRow();
    const bool shown = resultsPresent_ && modifyEnabled_ && !CheckBox21->isChecked() && row >= 1
                       && IsNotBlank(Cell(row, 1)) && IsNotBlank(Cell(row, 0));
    Button_Mod->setVisible(shown);
}

void TFormPnMric::ApplyPeriodChoice()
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

void TFormPnMric::Label_tClick(int quarter)
{
    const int y = DateTimePicker1->date().year();
    const int first = 1 + (quarter - 1) * 3;
    DateTimePicker1->setDate(encodedDate(1, first, y));
    DateTimePicker2->setDate(encodedDate(DaysInMonth(first + 2, y), first + 2, y));
}

void TFormPnMric::Label7Click(int tag)
{
    if (tag == 1) {
        DateTimePicker1->setDate(todayDate());
        DateTimePicker2->setDate(todayDate());
    } else if (tag == 2) {
        DateTimePicker1->setDate(encodedDate(1, TodayMonth, TodayYear));
        DateTimePicker2->setDate(encodedDate(DaysInMonth(TodayMonth, TodayYear), TodayMonth, TodayYear));
    } else {
        DateTimePicker1->setDate(encodedDate(1, 1, TodayYear));
        DateTimePicker2->setDate(encodedDate(31, 12, TodayYear));
    }
}

void TFormPnMric::Button_inzClick()
{
    DateTimePicker1->setDate(encodedDate(1, 1, TodayYear));
}

void TFormPnMric::Button_ugClick()
{
    DateTimePicker2->setDate(DateTimePicker1->date());
}

void TFormPnMric::Button_InzDocClick()
{
    QDate from, to;
    SetDefaultLedgerPeriod(from, to);
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
}

void TFormPnMric::CheckBox_ttAcquClick()
{
    if (!CheckBox_ttAcqu->isChecked())
        for (QCheckBox* box : {CheckBox2, CheckBox3, CheckBox4, CheckBox22})
            box->setChecked(false);
    UpdateLedgerFilterControls();
}

void TFormPnMric::CheckBox_ttVendClick()
{
    if (!CheckBox_ttVend->isChecked())
        for (QCheckBox* box : {CheckBox5, CheckBox6, CheckBox7, CheckBox23})
            box->setChecked(false);
    UpdateLedgerFilterControls();
}

void TFormPnMric::Label3Click()
{
    CheckBox2->setChecked(!CheckBox2->isChecked());
    for (QCheckBox* box : {CheckBox3, CheckBox4, CheckBox22})
        box->setChecked(CheckBox2->isChecked());
}

void TFormPnMric::Label4Click()
{
    CheckBox5->setChecked(!CheckBox5->isChecked());
    for (QCheckBox* box : {CheckBox6, CheckBox7, CheckBox23})
        box->setChecked(CheckBox5->isChecked());
}

void TFormPnMric::tickAllTypes(bool loads)
{
    if (loads)
        for (QCheckBox* box : {CheckBox2, CheckBox3, CheckBox4, CheckBox22})
            box->setChecked(true);
    else
        for (QCheckBox* box : {CheckBox5, CheckBox6, CheckBox7, CheckBox23})
            box->setChecked(true);
}

void TFormPnMric::PickLedgerFilterValue(int filterRow)
{
    QLineEdit* edit = FilterEdit[filterRow];
    const int column = FilterColumn[filterRow]->currentIndex() + 2;
    QString result = edit->text();
    if (column == 2 || column == 3) {
        MasterDataServices().PickArchiveFieldValue(column == 2 ? FieldRole::ArticleCode : FieldRole::ArticleDescription,
                                                   ArticlesArchive.get(), edit->text(), false, result);
    } else if (column == 11) {
        const int item = RadioGroup1->itemIndex();
        RecArchivio* archive = item == 0 ? CustomersArchive.get() : item == 1 ? SuppliersArchive.get()
                                                                               : ContactsArchive.get();
        MasterDataServices().PickArchiveFieldValue(FieldRole::PartyName, archive, edit->text(), false, result);
    } else if (column >= 12 && column <= 15) {
        pickCategoryFilterValue(ArticlesArchive.get(), 16 + column - 12, edit);
        return;
    } else if (column >= 16 && column <= 18) {
        pickCategoryFilterValue(CustomersArchive.get(), 22 + column - 16, edit);
        return;
    }
    edit->setText(result);
}

void TFormPnMric::BitBtn2Click()
{
    BitBtn2->setEnabled(false);
    ExecuteLedgerSearch();
    BitBtn2->setEnabled(true);
}

void TFormPnMric::ExecuteLedgerSearch()
{
    ShowWaitWindow(QStringLiteral("Ricerca in Prima Nota Magazzino"), false);
    struct HideWait {
        ~HideWait() { HideWaitWindow(); }
    } hideWait;
    if (CheckBox_ttAcqu->isChecked())
        tickAllTypes(true);
    if (CheckBox_ttVend->isChecked())
        tickAllTypes(false);

    clearResults();
    for (QLineEdit* edit : FilterEdit)
        edit->setText(TrimUpperCase(edit->text()));
    const LedgerSearchOptions o = Options();
    vatIncluded_ = o.vatIncluded;
    const int key = std::clamp(o.groupColumn, 1, kLedgerSearchColumns - 1);
    QStringList titles = LedgerSearchTitles();
    if (o.grouping) {
        if (key != 7)
            titles[7] = QStringLiteral("Prezzo Medio");
        if (key != 8)
            titles[8] = QStringLiteral("Costo Medio");
    }
    JvSg->setHorizontalHeaderLabels(titles);
    setCell(0, 7, titles[7]);
    setCell(0, 8, titles[8]);

    const LedgerSearchResult result = RunLedgerSearch(o);
    const int needed = int(result.rows.size()) + 2;
    if (JvSg->rowCount() < needed)
        JvSg->setRowCount(JvSg->rowCount() + ((needed - JvSg->rowCount() + kRowGrowth - 1) / kRowGrowth) * kRowGrowth);
    for (std::size_t i = 0; i < result.rows.size(); ++i)
        writeRow(int(i) + 1, result.rows[i]);
    totals_ = result.totals;
    span_ = result.span;
    totalsRowPresent_ = result.totalsRowPresent;
    resultsPresent_ = result.count > 0;
    Label45->setText(LedgerSearchCountText(result.count));
    Label45->show();
    if (o.grouping)
        selectGroupedPrintColumns(key);
    ShowTotals();

    BitBtn4->setEnabled(true);
    // A grouped search leaves rows that are no single entry: no correction until the form closes.
    if (modifyEnabled_ && o.grouping)
        modifyEnabled_ = false;
    UpdateModifyEntryButton();
    JvSg->setFocus();
    AutoSizeGridColumnsDefault(JvSg, 0, kLedgerSearchColumns - 1, 0,
                               std::min(std::max(LastFilledRow(), 1), kAutoSizeRows), -1, false);
    JvSg->viewport()->update();
}

void TFormPnMric::selectGroupedPrintColumns(int keyColumn)
{
    for (int c = 0; c < CheckListBox1->count(); ++c) {
        const bool on = c == keyColumn || (c >= 25 && c <= 28);
        CheckListBox1->item(c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    for (QCheckBox* box : {CheckBox14, CheckBox15, CheckBox16})
        box->setChecked(false);
    CheckBox31->setChecked(totalsRowPresent_ && !CheckBox20->isChecked());
}

void TFormPnMric::SortLedgerGrid(int column)
{
    int last = LastFilledRow();
    if (last >= 1 && Cell(last, 0).trimmed() == QStringLiteral("-"))
        --last;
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

void TFormPnMric::Button_trovClick()
{
    findSucceeded_ = FindPhraseInJvGrid(true, JvSg, 0, LastFilledRow());
    Button_succ->setEnabled(findSucceeded_);
}

void TFormPnMric::Button_succClick()
{
    findSucceeded_ = FindPhraseInJvGrid(false, JvSg, 0, LastFilledRow());
    Button_succ->setEnabled(findSucceeded_);
}

void TFormPnMric::JvSgClick()
{
    LoadFormHelpPage(RichEdit1, FormHelpDisplayOn, kFormName, JvSg->currentColumn());
    UpdateModifyEntryButton();
    JvSg->viewport()->update();
}

void TFormPnMric::RichEdit1DblClick()
{
    ShowCurrentHelpText();
    LoadFormHelpPage(RichEdit1, FormHelpDisplayOn, kFormName, std::max(JvSg->currentColumn(), 0));
}

void TFormPnMric::CheckBox24Click()
{
    FormHelpDisplayOn = CheckBox24->isChecked();
    RichEdit1->setVisible(FormHelpDisplayOn);
}

// --- Printing ------------------------------------------------------------------------------------------

QString TFormPnMric::MaskFromColumnList() const
{
    QString mask;
    for (int c = 0; c < CheckListBox1->count(); ++c)
        mask += CheckListBox1->item(c)->checkState() == Qt::Checked ? u'S' : u'N';
    return mask;
}

void TFormPnMric::TickColumnList(const QString& mask)
{
    for (int c = 0; c < CheckListBox1->count(); ++c) {
        const bool on = mask.isEmpty() || (c < mask.size() && mask[c] == u'S');
        CheckListBox1->item(c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TFormPnMric::totalsLines(int w1, int w2) const
{
    return LedgerTotalsPrintLines(totalsTexts_, CheckBox14->isChecked(), CheckBox15->isChecked(),
                                  CheckBox16->isChecked(), w1, w2);
}

void TFormPnMric::BitBtn4Click()
{
    PrintLedgerSearch();
}

void TFormPnMric::PrintLedgerSearch()
{
    CopyGridToPreviewGrid(JvSg);
    LedgerSearchPrintMask = MaskFromColumnList();
    int rows = 0;
    int apart = 0;
    if (CheckBox20->isChecked()) {
        rows = SpinEdit4->value();
    } else {
        rows = LastFilledRow();
        if (totalsRowPresent_) {
            // The totals row prints set apart when asked, otherwise not at all.
            if (CheckBox31->isChecked())
                apart = rows;
            else
                --rows;
        }
    }
    GridPrintFontSize = SpinEdit1->value();
    SelectPreviewSlot(kPreviewSlot);
    const QString title = GetPrintDatePrefix() + windowTitle();
    const GridLeftAlignedColumns left = leftAlignedPrintColumns();
    const bool totalsNote = CheckBox14->isChecked() || CheckBox15->isChecked() || CheckBox16->isChecked();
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
            ShowGridPrintDialog(PreviewGrid(), rows, apart, 1, totalsNote ? 2 : 1, -1, left, LedgerSearchPrintMask,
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
                FillGridTextPreview(layout, TextGridFromTable(PreviewGrid()), 0, kLedgerSearchColumns - 1,
                                    LedgerSearchPrintMask, left, 0, rows, 0);
                for (const QString& line : layout.lines)
                    AddTextPreviewLine(line);
                const int width = ComputePreviewCharsPerLine();
                for (const QString& line : totalsLines(int(std::nearbyint(width / 7.0)), int(std::nearbyint(width / 6.0))))
                    AddTextPreviewLine(line);
                QApplication::restoreOverrideCursor();
            } while (!ShowTextPreviewDialog(PreviewGrid(), 0, kLedgerSearchColumns - 1, true, LedgerSearchPrintMask));
        }
    } while (mode != PreviewInTextMode);
    StorePreviewModeInMask(kPreviewSlot);
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("1")));
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("2")));
    SpinEdit1->setValue(GridPrintFontSize);
    TickColumnList(LedgerSearchPrintMask);
}

// --- Settings ------------------------------------------------------------------------------------------

void TFormPnMric::SalvaIn(const QString& path)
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
    const auto date = [&writer](const QDate& d) {
        writer.WriteText(FormatNumber(kDateSerialFormatCode, true, QDateToDateValue(d)));
    };
    flags({FilterStarts[0], FilterOn[0], FilterOn[1], FilterOn[2], FilterStarts[2], CheckBox14, CheckBox15,
           CheckBox16, FilterContains[0], FilterContains[1], FilterContains[2], CheckBox2, CheckBox20, CheckBox21,
           CheckBox22, CheckBox23, CheckBox24, CheckBox25, FilterNot[0], FilterNot[1], FilterNot[2], CheckBox29,
           CheckBox3, CheckBox30, CheckBox31, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8,
           FilterStarts[1]});
    for (const QComboBox* combo : {FilterColumn[0], FilterColumn[1], FilterColumn[2], ComboBox4})
        integer(combo->currentIndex());
    date(DateTimePicker1->date());
    date(DateTimePicker2->date());
    for (const QLineEdit* edit : FilterEdit)
        writer.WriteText(edit->text());
    for (const QSpinBox* spin : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4})
        integer(spin->value());
    flags({CheckBox_ttAcqu, CheckBox_ttVend, CheckBox_idz, CheckBox01_01, CheckBox_Iva});
    writer.EndBlock(kSettingsReserveLines);
    try {
        writer.Close();
    } catch (const IoError&) {
        ShowError(QStringLiteral("Errore nel salvataggio di ") + path);
    }
}

void TFormPnMric::CaricaDa(const QString& path)
{
    if (IsBlank(path))
        return;
    SettingsBlockReader reader;
    if (reader.Open(path)) {
        // The boxes take their values without their click actions, so the file restores exactly
        // what was saved.
        const auto flags = [&reader](std::initializer_list<QCheckBox*> boxes) {
            for (QCheckBox* box : boxes)
                box->setChecked(reader.ReadText() == QStringLiteral("1"));
        };
        flags({FilterStarts[0], FilterOn[0], FilterOn[1], FilterOn[2], FilterStarts[2], CheckBox14, CheckBox15,
               CheckBox16, FilterContains[0], FilterContains[1], FilterContains[2], CheckBox2, CheckBox20,
               CheckBox21, CheckBox22, CheckBox23, CheckBox24, CheckBox25, FilterNot[0], FilterNot[1], FilterNot[2],
               CheckBox29, CheckBox3, CheckBox30, CheckBox31, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8,
               FilterStarts[1]});
        for (QComboBox* combo : {FilterColumn[0], FilterColumn[1], FilterColumn[2], ComboBox4}) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(ClampIndexToCount(reader.ReadInteger(), combo->count()));
        }
        for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2}) {
            const double serial = reader.ReadReal();
            const QDate d = DateValueToQDate(serial);
            if (d.isValid())
                picker->setDate(d);
        }
        for (QLineEdit* edit : FilterEdit)
            edit->setText(reader.ReadText());
        for (QSpinBox* spin : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4})
            spin->setValue(reader.ReadInteger());
        flags({CheckBox_ttAcqu, CheckBox_ttVend, CheckBox_idz, CheckBox01_01, CheckBox_Iva});
        reader.Close();
    }
    UpdateLedgerFilterControls();
    UpdateGroupingControls();
}

void TFormPnMric::JvXPButton5Click()
{
    SalvaIn(ChooseConfigurationFile(QString(), QString(), QString(), QStringLiteral("~02"), QString(), QString(),
                                    QString(), true, false, true));
}

void TFormPnMric::JvXPButton6Click()
{
    CaricaDa(ChooseConfigurationFile(QString(), QString(), QString(), QStringLiteral("~02"), QString(), QString(),
                                     QString(), false, false, true));
}

// --- The article list ----------------------------------------------------------------------------------

void TFormPnMric::CopyLedgerArticlesToFile()
{
    if (!PickFileWithDialog(QStringLiteral("Salvare su:"), QString(), QString(), false, true, QString(), QString(),
                            QStringLiteral("Lista Articoli|*.Laa"), QStringLiteral("Laa"), GetExportFolder()))
        return;
    WriteLedgerArticles(ChosenFilePath);
}

bool TFormPnMric::WriteLedgerArticles(const QString& path)
{
    FreeDetailRows();
    bool errorFlag = false;
    RecArchivio* articles = ArticlesArchive.get();
    const int last = LastFilledRow();
    for (int r = 1; r <= last; ++r) {
        if (IsBlank(Cell(r, 1)))
            continue;
        ARTC row;
        InitDetailRow(row);
        Rec_DettFatt2v& d = row.REC;
        d.CODART = Cell(r, 2);
        d.DSCR = Cell(r, 3);
        d.UM3 = Cell(r, 6);
        const double sign = IsOutgoingMovementType(typeOfCell(Cell(r, 4))) ? -1.0 : 1.0;
        d.QTA1 = ParseNumberFlag(Cell(r, 5).trimmed(), QuantityFormatCode, errorFlag) * sign;
        d.PRZ = ParseNumberFlag(Cell(r, 7).trimmed(), SalesPriceFormatCode, errorFlag);
        row.Importo3 = d.PRZ * d.QTA1;
        d.CstUlt = ParseNumberFlag(Cell(r, 8).trimmed(), PurchaseCostFormatCode, errorFlag);
        d.CodProd0 = leadingNumber(Cell(r, 12));
        d.CodProd1 = leadingNumber(Cell(r, 13));
        d.CodProd2 = leadingNumber(Cell(r, 14));
        d.CodProd3 = leadingNumber(Cell(r, 15));
        const ELEM* article = articles ? FindArticleByCode(d.CODART) : nullptr;
        if (article) {
            d.IVA3 = ParseNumberFlag(GetElementPredefinedValueTrim(articles, article, FieldRole::ArticleVat),
                                     kDateSerialFormatCode, errorFlag);
            for (int i = 0; i < 6; ++i)
                d.ColAgg[std::size_t(i)] = GetElementPredefinedValue(articles, article, 73 + i);
        } else {
            d.IVA3 = DefaultVatPercent;
        }
        AppendDetailRow(row);
    }
    if (errorFlag)
        ShowError(QStringLiteral("Dati numerici errati"));
    const bool written = SaveRowsToFile(path, false);
    FreeDetailRows();
    return written;
}

// --- Correction of one entry ---------------------------------------------------------------------------

void TFormPnMric::ModifyLedgerEntry()
{
    if (Button_Mod->isHidden())
        return;
    const int row = JvSg->currentRow();
    int day = 0, month = 0, year = 0;
    if (!ParseDateText(Cell(row, 1).trimmed(), day, month, year)) {
        ShowError(QStringLiteral("Anno di prima nota non corretto"));
        return;
    }
    const int number = ParseIntegerOrWarn(Cell(row, 0).trimmed());
    if (number < 1) {
        ShowError(QStringLiteral("N. di prima nota non corretto"));
        return;
    }
    if (!ShowLedgerEntryEditor(number, year))
        return;
    totals_.Remove(typeOfCell(Cell(row, 4).left(1)), ParseNumberOrZero(Cell(row, 5).trimmed(), QuantityFormatCode),
                   ParseNumberOrZero(Cell(row, 7).trimmed(), SalesPriceFormatCode),
                   ParseNumberOrZero(Cell(row, 8).trimmed(), PurchaseCostFormatCode),
                   ParseNumberOrZero(Cell(row, 9).trimmed(), PercentPlusFormatCode));
    const REC_PNOT2v m = LoadStockMovementForEdit(number, year, false);
    QStringList cells = LedgerSearchRow(m, m.QTA, vatIncluded_);
    // The running quantity stays as the search left it.
    cells[29] = Cell(row, 29);
    writeRow(row, cells);
    const double factor = vatIncluded_ ? PercentToFactor(m.PnIva) : 1.0;
    totals_.Accumulate(m.TpMovPN, m.QTA, m.PnImporto * factor, m.PnCosto * factor, m.PnSconto);
    ShowTotals();
}

// --- Events --------------------------------------------------------------------------------------------

bool TFormPnMric::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RichEdit1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        RichEdit1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPnMric::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    ApplyWindowColours(this);
}

void TFormPnMric::closeEvent(QCloseEvent* event)
{
    placement_.Save(this);
    QDialog::closeEvent(event);
}

void ShowStockLedgerSearch(const QString& articleCode, const QString& party, int mode)
{
    if (!EnsureArchivesLoaded(AArticoli78) || !CheckModuleAccess(kWarehouseModule, false, true))
        return;
    TFormPnMric form;
    form.PrepareLedgerSearchForm(articleCode, party, mode != 0);
    ShowFormModal(form);
    memory.periodSet = true;
    memory.from = form.DateTimePicker1->date();
    memory.to = form.DateTimePicker2->date();
    form.close();
}

}  // namespace zel
