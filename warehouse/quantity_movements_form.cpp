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

}  // namespace

QString& QuantityMovementsPrintMask = memory.printMask;

TFormPnMqta::TFormPnMqta(QWidget* parent)
    : LedgerBrowserDialog(parent, QStringLiteral("FormPnMqta"),
                          QStringLiteral("Visualizza i movimenti relativi alla Quantità Attuale"))
{
    buildSelectionPage();
    buildTotalsPage();
    buildPrintPage();
    Button_Ordina = new QPushButton(QStringLiteral("Ordina"));
    Button_Mod = new QPushButton(QStringLiteral("Modifica Mov."));
    Button_Mod->setToolTip(QStringLiteral("Consente di modificare i movimenti di magazzino relativi alla Quantità Attuale"));
    connect(Button_Mod, &QPushButton::clicked, this, [this] { ModifyQuantityMovement(); });
    buildResultFrame(kQuantitySearchColumns, {Button_Ordina, Button_Mod});
    connect(JvSg, &QTableWidget::cellClicked, this, [this] {
        UpdateModifyMovementButton();
        JvSg->viewport()->update();
    });
}

void TFormPnMqta::buildSelectionPage()
{
    auto* page = new QGridLayout(TabSeleziona);
    page->setContentsMargins(4, 4, 4, 4);
    page->setVerticalSpacing(2);

    QGroupBox* periodGroup = buildPeriodGroup(nullptr);
    QGroupBox* numberGroup = buildNumberGroup(QStringLiteral(" Movimenti "));

    auto* typeGroup = new QGroupBox(QStringLiteral(" Tipo Movimento "));
    auto* types = new QGridLayout(typeGroup);
    types->setVerticalSpacing(0);
    buildTypeCaptions();
    Label34 = new ClickLabel(QStringLiteral("Inserimento/Modifica Articolo"));
    QFont underlined = Label34->font();
    underlined.setUnderline(true);
    Label34->setFont(underlined);
    Label3->clicked = [this] { Label3Click(); };
    Label4->clicked = [this] { Label4Click(); };
    Label34->clicked = [this] { Label34Click(); };
    for (int c = 0; c < kQuantityCauses; ++c)
        CauseBoxes[c] = new QCheckBox(QString::fromUtf8(kCauseCaptions[c]));
    CheckBox35 = new QCheckBox(QStringLiteral("tutti"));
    CheckBox35->setChecked(true);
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

    QGroupBox* filterGroup = buildTextFilterGroup();

    auto* optionGroup = new QGroupBox;
    auto* options = new QGridLayout(optionGroup);
    options->setVerticalSpacing(0);
    buildGroupingBoxes();
    options->addWidget(CheckBox21, 0, 0);
    options->addWidget(ComboBox4, 0, 1);
    options->addWidget(CheckBox25, 1, 0);
    options->addWidget(CheckBox30, 1, 1);
    options->addWidget(CheckBox01_01, 2, 0);

    QVBoxLayout* commands = buildSearchCommands(kHelpPage, [this] { ExecuteQuantitySearch(); });
    connect(JvXPButton5, &QPushButton::clicked, this, [this] {
        SalvaIn(ChooseConfigurationFile(QString(), QString(), QString(), QStringLiteral("~20"), QString(), QString(),
                                        QString(), true, false, true));
    });
    connect(JvXPButton6, &QPushButton::clicked, this, [this] {
        CaricaDa(ChooseConfigurationFile(QString(), QString(), QString(), QStringLiteral("~20"), QString(), QString(),
                                         QString(), false, false, true));
    });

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
            values[i] = NewValueLabel();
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
    LoadQuantity = NewValueLabel();
    SaleQuantity = NewValueLabel();
    ChangesQuantity = NewValueLabel();
    NetQuantity = NewValueLabel();
    ProductionLoadQuantity = NewValueLabel();
    ProductionUnloadQuantity = NewValueLabel();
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
    buildAnalysisLabels();
    analysis->addWidget(Label37);
    analysis->addWidget(Label41);
    analysis->addWidget(CheckBox29);
    QVBoxLayout* buttons = buildFindButtons();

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
    buildPrintColumnControls();
    page->addWidget(CheckListBox1, 1, 0, 5, 1);
    CheckBox14 = new QCheckBox(QStringLiteral("Stampare i Totali"));
    CheckBox16 = new QCheckBox(QStringLiteral("Stampare la Quantità Media Scaricata"));
    CheckBox14->setChecked(true);
    CheckBox16->setChecked(true);
    page->addWidget(CheckBox14, 1, 1);
    page->addWidget(CheckBox16, 2, 1);
    auto* first = new QHBoxLayout;
    first->addWidget(CheckBox20);
    first->addWidget(SpinEdit4);
    first->addWidget(new QLabel(QStringLiteral("righe")));
    page->addLayout(first, 3, 1);
    auto* font = new QHBoxLayout;
    font->addWidget(new QLabel(QStringLiteral("Carattere di stampa")));
    font->addWidget(SpinEdit1);
    page->addLayout(font, 4, 1);
    page->addLayout(buildPrintButtons(kHelpPage, [this] { PrintQuantityMovements(); }, true), 0, 2, 6, 1);
    page->setColumnStretch(0, 1);
}

void TFormPnMqta::PrepareQuantityViewerForm(const QString& articleCode, const QString& party, bool defaultPeriod)
{
    if (MasterDataServices().LoadCategoryTables)
        MasterDataServices().LoadCategoryTables(false);
    fillColumnChoices(QuantitySearchTitles(), {0, 5, 6});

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
    prepareSelection(articleCode, party, from, to);
    for (QCheckBox* box : CauseBoxes)
        box->setChecked(true);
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
        item->setBackground(Darkened(base, step));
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
    showTextFilterRows(isPickableColumn, 8);
    for (int c : kLoadCauses)
        CauseBoxes[c]->setVisible(!CheckBox_ttAcqu->isChecked());
    for (int c : kSaleCauses)
        CauseBoxes[c]->setVisible(!CheckBox_ttVend->isChecked());
    for (int c : kChangeCauses)
        CauseBoxes[c]->setVisible(!CheckBox35->isChecked());
}

void TFormPnMqta::UpdateModifyMovementButton()
{
    const int row = JvSg->currentRow();
    Button_Mod->setVisible(resultsPresent_ && modifyEnabled_ && !CheckBox21->isChecked() && row >= 1
                           && IsNotBlank(Cell(row, 1)) && IsNotBlank(Cell(row, 0)));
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
    ensureResultRows(int(result.rows.size()), kRowGrowth);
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
    sortRows(column, LastFilledRow(), isNumericSortColumn(column));
}

// --- Printing ------------------------------------------------------------------------------------------

QStringList TFormPnMqta::totalsLines(int w1, int w2) const
{
    return QuantityTotalsPrintLines(totalsTexts_, CheckBox14->isChecked(), CheckBox16->isChecked(), w1, w2);
}

void TFormPnMqta::PrintQuantityMovements()
{
    PrintJob job;
    job.mask = &QuantityMovementsPrintMask;
    job.rows = CheckBox20->isChecked() ? SpinEdit4->value() : LastFilledRow();
    job.columns = kQuantitySearchColumns;
    job.previewSlot = kPreviewSlot;
    for (int c : {1, 2, 3, 4, 6, 8})
        job.left.set(std::size_t(c));
    job.totalsNote = CheckBox14->isChecked() || CheckBox16->isChecked();
    job.noteWidth1 = kTotalsNoteWidth1;
    job.noteWidth2 = kTotalsNoteWidth2;
    job.textDivisor1 = 6.0;
    job.textDivisor2 = 4.0;
    job.totalsLines = [this](int w1, int w2) { return totalsLines(w1, w2); };
    printResults(job);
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
