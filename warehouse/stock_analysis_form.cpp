/*
 * Builds the common part of an analysis window whose visible grid projects the rows a derived
 * class supplies. The constructor creates the controls and LayOut places them. A derived window
 * then names its articles, restores the choices, builds its data and opens on the grid. Chooser
 * items stand for data columns by position, and visibleColumns_ keeps the mapping that painting
 * and sorting use to get back to a data column. The article count decides whether a chooser change
 * redraws the grid at once or waits for the button.
 */
#include "warehouse/stock_analysis_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/personalisation.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "core/calculator.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/masterdata_commands.h"
#include "warehouse/warehouse_forms.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// The personalisation line that holds CheckBox1; restoreChoices and StoreChoices must use the same
// one.
constexpr int kErrorListRememberedLine = 61;

// Item i of the chooser stands for data column 3 + i, because columns 0 to 2 are shown without
// being offered.
constexpr int kFirstChooserColumn = 3;

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    // Inside a QDialog a push button is auto-default, so Enter in an edit field could press it.
    b->setAutoDefault(false);
    return b;
}

bool isTotalsRow(const QTableWidget* grid, int row)
{
    // Visible column 2 is also data column 2, since the first three columns are fixed. The match
    // is case-sensitive and finds the word anywhere in the text.
    const QString description = GridCellText(grid, row, 2);
    return description.contains(QLatin1String("Totali")) || description.contains(QLatin1String("Media"));
}

}  // namespace

// The colours of the visible grid: the text by the window's rule, the background of the program's
// grids, darker for the totals rows and for the columns the window names.
class StockAnalysisGridDelegate : public QStyledItemDelegate {
public:
    // The grid is the delegate's parent and deletes it; setItemDelegate alone does not take
    // ownership.
    StockAnalysisGridDelegate(StockAnalysisForm* form, QTableWidget* grid,
                              std::function<QColor(int, const QString&)> colour, std::function<int(int)> darkening)
        : QStyledItemDelegate(grid), form_(form), grid_(grid), colour_(std::move(colour)),
          darkening_(std::move(darkening))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        const int column = index.column();
        option->displayAlignment = Qt::AlignVCenter | (column == 1 || column == 2 ? Qt::AlignLeft : Qt::AlignRight);
        // Row 0 holds the headings and keeps the style's own colours; only its alignment is set
        // here.
        if (row == 0)
            return;
        // Without this the style would paint its selection highlight over the background chosen
        // below. The current row is passed to CommonGridCellColour instead.
        option->state &= ~QStyle::State_Selected;
        const int dataColumn = form_->DataColumnOf(column);
        int ground = CommonGridCellColour(row, column, grid_->currentRow(), -1, -1);
        if (isTotalsRow(grid_, row))
            ground = ShiftColourBrightness(ground, -12);
        // The darkenings add up: a totals row in a shaded column is darkened by 12 and then by the
        // column's own amount. A column outside the mapping gives -1 and must not reach the
        // derived window's callbacks.
        if (const int shade = dataColumn >= 0 ? darkening_(dataColumn) : 0)
            ground = ShiftColourBrightness(ground, -shade);
        option->backgroundBrush = ColourFromWindowsValue(ground);
        const QColor text = dataColumn >= 0 ? colour_(dataColumn, option->text) : QColor(Qt::black);
        option->palette.setColor(QPalette::Text, text);
    }

private:
    StockAnalysisForm* form_;
    QTableWidget* grid_;
    std::function<QColor(int, const QString&)> colour_;
    std::function<int(int)> darkening_;
};

// The archive is only lent: the global holder keeps it, so the caller must not delete it.
RecArchivio* PartiesArchiveOfSide(bool sales)
{
    return sales ? CustomersArchive.get() : SuppliersArchive.get();
}

StockAnalysisForm::StockAnalysisForm(const QString& formName, const QString& caption, int dataColumns,
                                     ExtraFieldLines lines)
    : formName_(formName), dataColumns_(dataColumns), extraFieldLines_(lines)
{
    setObjectName(formName);
    setWindowTitle(caption);
    PageControl1 = new QTabWidget(this);
    // The pages are created without a parent because addTab hands them to the tab widget.
    TabSheetVis = new QWidget;
    TabSheetPar = new QWidget;
    PageControl1->addTab(TabSheetVis, QStringLiteral("Visualizzare"));
    PageControl1->addTab(TabSheetPar, QStringLiteral("Parametri e Filtri"));
    StringGrid1v = new QTableWidget(TabSheetVis);
    StringGrid1v->horizontalHeader()->hide();
    StringGrid1v->verticalHeader()->hide();
    StringGrid1v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1v->setSelectionMode(QAbstractItemView::SingleSelection);
    ApplyGridStyle(StringGrid1v);
    // The lambdas call pure virtual methods, which is sound because they run when a cell is
    // painted, after the derived object has been constructed, and not in this constructor.
    StringGrid1v->setItemDelegate(new StockAnalysisGridDelegate(
        this, StringGrid1v, [this](int c, const QString& t) { return CellColour(c, t); },
        [this](int c) { return ColumnDarkening(c); }));
    GroupBoxVis = new QGroupBox(QStringLiteral(" Visualizzare ... "), TabSheetVis);
    RadioGroupVis = new RadioGroupBox(GroupBoxVis);
    RadioGroupVis->setFlat(true);
    CheckListBox1 = new QListWidget(GroupBoxVis);
    CheckListBox1->setMinimumWidth(150);

    LabelAnno = new QLabel(this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setRange(1900, 2099);
    // TodayYear is used only once it holds a plausible year; before that the clock supplies it.
    SpinEdit1->setValue(TodayYear >= 1900 ? TodayYear : CurrentDate().year());
    CheckBox2 = new QCheckBox(QStringLiteral("Analizzare l'intero anno"), this);
    CheckBox2->setChecked(true);
    LabelData = new QLabel(this);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    CheckBox6 = new QCheckBox(this);
    LabelDal = new QLabel(QStringLiteral("Analizzare dal"), this);
    DateTimePicker2 = new QDateEdit(this);
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    CheckBox01_01 = new QCheckBox(QStringLiteral("Escludi i Saldi"), this);
    CheckBox01_01->setChecked(true);
    CheckBox_Iva = new QCheckBox(QStringLiteral("Visualizza gli importi IVA compresa"), this);
    CheckBox1 = new QCheckBox(QStringLiteral("Visualizzare le registrazioni di prima nota errate"), this);
    CheckBox5 = new QCheckBox(this);
    LabelCampo = new QLabel(this);
    BitBtnCampo = button(QStringLiteral("..."), this);
    BitBtnCampo->setToolTip(QStringLiteral("Scegli il campo dell'anagrafica"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();

    BitBtnCalcola = button(QStringLiteral("Calcola"), this);
    BitBtnStampa = button(QStringLiteral("Stampa"), this);
    BitBtnChiudi = button(QStringLiteral("Chiudi"), this);
    BitBtnHelp = button(QStringLiteral("Help"), this);
    BitBtnCalc = button(QStringLiteral("Calcolatrice"), this);
    ButtonVisualizza = button(QStringLiteral("Visualizza"), this);
    // Stays hidden for a short selection; buildOpeningGrids and AfterComputation show it when the
    // articles exceed the limit.
    ButtonVisualizza->hide();
    ButtonRicercaPN = button(QStringLiteral("Ricerca P.N."), this);
    ButtonRaggruppa = button(QStringLiteral("Raggruppa"), this);
    ButtonRaggruppa->hide();
    ButtonOrdina = button(QStringLiteral("Ordina"), this);

    // itemChanged also fires when code creates or checks an item, so fillingChooser_ mutes it
    // during bulk changes. Otherwise each item would rebuild the grid.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] {
        if (!fillingChooser_ && RebuildsOnChange())
            RebuildVisibleGrid();
    });
    // clicked is emitted for the user's clicks but not for setChecked, so code that sets these
    // boxes must call DateOptionsClick itself.
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { DateOptionsClick(); });
    connect(CheckBox6, &QCheckBox::clicked, this, [this] { DateOptionsClick(); });
    // valueChanged also fires for setValue. The connection has to follow the initial value above,
    // because DateOptionsClick calls the pure virtual DateLabel, which cannot be reached during
    // construction.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { DateOptionsClick(); });
    connect(BitBtnCampo, &QPushButton::clicked, this, [this] { BitBtnCampoClick(); });
    connect(BitBtnStampa, &QPushButton::clicked, this, [this] { BitBtnStampaClick(); });
    connect(ButtonOrdina, &QPushButton::clicked, this, [this] { ButtonOrdinaClick(); });
    connect(ButtonRicercaPN, &QPushButton::clicked, this, [this] { ButtonRicercaPNClick(); });
    connect(ButtonVisualizza, &QPushButton::clicked, this, [this] { ButtonVisualizzaClick(); });
    connect(BitBtnCalc, &QPushButton::clicked, this, [this] { BitBtnCalcClick(); });
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

// To be called once, since each page and the window accept a single layout. Installing the layouts
// also moves the controls created with the window as parent onto their page.
void StockAnalysisForm::LayOut(QVBoxLayout* options, std::initializer_list<QPushButton*> extraLeftButtons,
                               QWidget* besideGrid)
{
    auto* visLayout = new QVBoxLayout(GroupBoxVis);
    visLayout->addWidget(RadioGroupVis);
    visLayout->addWidget(CheckListBox1, 1);
    auto* gridPage = new QHBoxLayout(TabSheetVis);
    gridPage->addWidget(StringGrid1v, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(GroupBoxVis, 1);
    if (besideGrid)
        side->addWidget(besideGrid);
    gridPage->addLayout(side);

    auto* period = new QGridLayout;
    period->addWidget(LabelAnno, 0, 0);
    period->addWidget(SpinEdit1, 0, 1);
    period->addWidget(CheckBox2, 1, 0, 1, 2);
    period->addWidget(LabelDal, 2, 0);
    period->addWidget(DateTimePicker2, 2, 1);
    period->addWidget(LabelData, 3, 0);
    period->addWidget(DateTimePicker1, 3, 1);
    period->addWidget(CheckBox6, 4, 0, 1, 2);
    period->addWidget(CheckBox01_01, 5, 0, 1, 2);
    // The empty third column takes the spare width, which keeps the labels next to their fields.
    period->setColumnStretch(2, 1);
    auto* extra = new QHBoxLayout;
    extra->addWidget(CheckBox5);
    extra->addWidget(LabelCampo);
    extra->addWidget(BitBtnCampo);
    extra->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addLayout(period);
    left->addWidget(CheckBox_Iva);
    left->addWidget(CheckBox1);
    left->addLayout(extra);
    left->addStretch(1);
    auto* parPage = new QHBoxLayout(TabSheetPar);
    parPage->addLayout(left, 1);
    parPage->addLayout(options, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(ProgressBar1);
    QList<QPushButton*> leftButtons{BitBtnHelp, BitBtnCalc};
    for (QPushButton* b : extraLeftButtons)
        leftButtons << b;
    buttonPanel_ = new GradientWidget(this);
    auto* bar = new QHBoxLayout(buttonPanel_);
    for (QPushButton* b : leftButtons)
        bar->addWidget(b);
    bar->addStretch(1);
    // The hidden buttons get their place here too; a hidden widget takes no room in the bar until
    // it is shown.
    for (QPushButton* b : {ButtonVisualizza, ButtonRicercaPN, ButtonRaggruppa, ButtonOrdina, BitBtnStampa,
                           BitBtnCalcola, BitBtnChiudi})
        bar->addWidget(b);
    layout->addWidget(buttonPanel_);
    ApplyWindowColours(this, buttonPanel_);
    resize(1180, 680);
}

// Unticking the box leaves extraField_ as it is, so ticking it again brings the same field back.
int StockAnalysisForm::ActiveExtraField() const
{
    return CheckBox5->isChecked() ? extraField_ : 0;
}

void StockAnalysisForm::SetExtraField(int field)
{
    const RecArchivio* articles = ArticlesArchive.get();
    // Valid numbers run from 1 to Arita. Without an article archive no number can be checked, so
    // the field is dropped as well.
    if (field < 1 || !articles || field > articles->Arita) {
        extraField_ = 0;
        CheckBox5->setChecked(false);
        LabelCampo->clear();
        return;
    }
    extraField_ = field;
    LabelCampo->setText(GetArchiveFieldName(articles, field).trimmed());
}

void StockAnalysisForm::BitBtnCampoClick()
{
    const int field = ChooseArchiveField(ArticlesArchive.get());
    // No choice leaves the present field and its box untouched.
    if (field <= 0)
        return;
    SetExtraField(field);
    // SetExtraField may have refused the number and reset it to 0; the box is ticked only for a
    // field that was accepted.
    if (extraField_ > 0)
        CheckBox5->setChecked(true);
}

bool StockAnalysisForm::RebuildsOnChange() const
{
    // Exactly 3000 articles still follow each change; 3001 wait for the button.
    return ArticleCount() <= kStockAnalysisRebuildLimit;
}

void StockAnalysisForm::RefillChooser()
{
    // The checks live only in the items, so they are read before clear() removes them.
    const std::vector<int> checked = CheckedColumns();
    fillingChooser_ = true;
    CheckListBox1->clear();
    for (int c = kFirstChooserColumn; c < dataColumns_; ++c) {
        const QString heading = DataHeading(c).trimmed();
        // A blank heading still needs an item, or the positions after it would shift to the wrong
        // column. With c = 7 it reads "Colonna 7".
        auto* item = new QListWidgetItem(heading.isEmpty() ? QStringLiteral("Colonna ") + QString::number(c) : heading,
                                         CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(std::find(checked.begin(), checked.end(), c) != checked.end() ? Qt::Checked
                                                                                           : Qt::Unchecked);
    }
    fillingChooser_ = false;
}

void StockAnalysisForm::CheckChooserColumns(const std::vector<int>& columns)
{
    // Holds back one rebuild per item; a single rebuild follows once all the checks are set.
    fillingChooser_ = true;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const int c = kFirstChooserColumn + i;
        CheckListBox1->item(i)->setCheckState(std::find(columns.begin(), columns.end(), c) != columns.end()
                                                  ? Qt::Checked
                                                  : Qt::Unchecked);
    }
    fillingChooser_ = false;
    if (RebuildsOnChange())
        RebuildVisibleGrid();
}

// With the first and third items checked the result is {3, 5}.
std::vector<int> StockAnalysisForm::CheckedColumns() const
{
    std::vector<int> columns;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            columns.push_back(kFirstChooserColumn + i);
    return columns;
}

// One letter per item, in item order: columns 3 and 5 checked out of four items give "SNSN".
QString StockAnalysisForm::ChooserLetters() const
{
    QString letters;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        letters += CheckListBox1->item(i)->checkState() == Qt::Checked ? u'S' : u'N';
    return letters;
}

void StockAnalysisForm::SetChooserLetters(const QString& letters)
{
    std::vector<int> columns;
    // A text shorter than the chooser leaves the remaining items unchecked, and surplus letters
    // are ignored. Any letter other than "S" counts as unchecked.
    for (int i = 0; i < CheckListBox1->count() && i < letters.size(); ++i)
        if (letters[i] == u'S')
            columns.push_back(kFirstChooserColumn + i);
    CheckChooserColumns(columns);
}

// With visibleColumns_ {0, 1, 2, 5, 9}, visible column 4 gives 9 and visible column 5 gives -1.
// The mapping is that of the last rebuild, so it matches what the grid shows even if the chooser
// has changed since.
int StockAnalysisForm::DataColumnOf(int visibleColumn) const
{
    return visibleColumn >= 0 && visibleColumn < int(visibleColumns_.size()) ? visibleColumns_[size_t(visibleColumn)]
                                                                             : -1;
}

void StockAnalysisForm::RebuildVisibleGrid()
{
    rebuildSkipped_ = false;
    visibleColumns_ = {0, 1, 2};
    for (int c : CheckedColumns())
        visibleColumns_.push_back(c);
    const std::vector<std::vector<QString>> rows = ShownRows();
    // Repainting is held back while cells are filled, then switched on again after the columns are
    // sized.
    StringGrid1v->setUpdatesEnabled(false);
    // The loop below writes only non-empty texts, so old ones have to go first or they would
    // remain in cells that are now empty.
    StringGrid1v->clearContents();
    StringGrid1v->setColumnCount(int(visibleColumns_.size()));
    // At least the heading and one row below it, even when there are no rows to show.
    StringGrid1v->setRowCount(std::max<int>(int(rows.size()), 2));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int v = 0; v < int(visibleColumns_.size()); ++v) {
            const int c = visibleColumns_[size_t(v)];
            // A row may be shorter than the mapping expects; its missing cells stay empty.
            if (c < int(rows[size_t(r)].size()) && !rows[size_t(r)][size_t(c)].isEmpty())
                SetGridCellText(StringGrid1v, r, v, rows[size_t(r)][size_t(c)]);
        }
    StringGrid1v->resizeColumnsToContents();
    StringGrid1v->setUpdatesEnabled(true);
}

// Has to run before anything that asks RebuildsOnChange. The selection is counted once here, so a
// later change of selection needs another call. A null archive counts as 0 articles.
void StockAnalysisForm::setArticles(RecArchivio* articles)
{
    articles_ = articles;
    selected_ = articles ? CountSelectedElements(articles->PE()) : 0;
}

void StockAnalysisForm::restoreChoices()
{
    CheckBox1->setChecked(PersonalisationFlag(kErrorListRememberedLine));
    CheckBox5->setChecked(PersonalisationFlag(extraFieldLines_.box));
    // Comes after the box is restored, because it unticks the box when the stored number no longer
    // fits. A stored 12 with an archive of 10 fields ends with field 0 and the box off.
    SetExtraField(PersonalisationInteger(extraFieldLines_.number));
}

// The field number is stored even when its box is off, so both come back separately. Each line is
// assigned through the reference the personalisation functions return.
void StockAnalysisForm::StoreChoices()
{
    PersonalisationFlag(kErrorListRememberedLine) = CheckBox1->isChecked();
    PersonalisationFlag(extraFieldLines_.box) = CheckBox5->isChecked();
    PersonalisationInteger(extraFieldLines_.number) = extraField_;
}

void StockAnalysisForm::ShowKeepingChoices()
{
    KeptWindowPlacement placement;
    placement.Restore(this);
    ShowFormModal(*this);
    placement.Save(this);
    // The call is virtual, so a derived window's own choices are stored too, however the window
    // was closed.
    StoreChoices();
}

void StockAnalysisForm::buildOpeningGrids()
{
    BuildGrids();
    // Needs the count from setArticles. The button stays disabled until AfterComputation turns it
    // on.
    ButtonVisualizza->setVisible(selected_ > kStockAnalysisRebuildLimit);
    ButtonVisualizza->setEnabled(false);
}

void StockAnalysisForm::openOnGrid()
{
    RebuildVisibleGrid();
    PageControl1->setCurrentWidget(TabSheetVis);
    // Row 1 is the first below the headings. With no chooser column checked the grid has three
    // columns, so min(3, 2) makes column 2 current.
    StringGrid1v->setCurrentCell(StringGrid1v->rowCount() > 1 ? 1 : 0, std::min(3, StringGrid1v->columnCount() - 1));
}

void StockAnalysisForm::rebuildStaleGrids()
{
    if (ActiveExtraField() != builtExtraField_ || grouped_) {
        // Taken before BuildGrids, which may refill the chooser under new headings; the letters
        // then put the same positions back.
        const QString letters = ChooserLetters();
        BuildGrids();
        SetChooserLetters(letters);
    }
}

void StockAnalysisForm::buildGridsWith(const std::function<void(int extraField)>& build)
{
    // Remembered so that rebuildStaleGrids can tell when the box or the field has changed since
    // this build.
    builtExtraField_ = ActiveExtraField();
    build(builtExtraField_);
    grouped_ = false;
    computed_ = false;
    // Comes after the build, because the item names are read from the new headings.
    RefillChooser();
}

void StockAnalysisForm::groupRowsWith(const std::function<void()>& group)
{
    // Grouping depends on the field the grid was built with, not on the one now ticked; without
    // one there is nothing to group by.
    if (builtExtraField_ <= 0)
        return;
    group();
    std::vector<int> columns = CheckedColumns();
    // Headings are read after group(), so a column whose heading it blanked loses its check.
    std::erase_if(columns, [this](int c) { return DataHeading(c).trimmed().isEmpty(); });
    RefillChooser();
    grouped_ = true;
    ButtonRaggruppa->hide();
    CheckChooserColumns(columns);
    // CheckChooserColumns rebuilds only up to the limit; this call shows the grouped rows for a
    // longer selection too.
    RebuildVisibleGrid();
}

void StockAnalysisForm::ButtonVisualizzaClick()
{
    // Ignores the limit: this is how a long selection gets its chooser changes shown.
    RebuildVisibleGrid();
}

void StockAnalysisForm::AfterComputation()
{
    computed_ = true;
    if (!RebuildsOnChange()) {
        ButtonVisualizza->show();
        ButtonVisualizza->setEnabled(true);
    }
    // Runs for a long selection as well; the limit only holds back rebuilds caused by the chooser.
    RebuildVisibleGrid();
}

QString StockAnalysisForm::PeriodText() const
{
    // In whole-year mode the date pickers are ignored and the year comes from SpinEdit1.
    if (CheckBox2->isChecked())
        return QStringLiteral(" anno ") + QString::number(SpinEdit1->value());
    const QDate last = DateTimePicker1->date();
    return QStringLiteral(" dal 01/01 al ") + FormatDateDdMmYyyy(last.day(), last.month(), last.year());
}

void StockAnalysisForm::PeriodKeys(int& firstDate, int& lastDate, int& firstYear, int& lastYear) const
{
    // The whole year 2024 gives the key of 31/12/2024 as lastDate, 0 as firstDate and 2024 for
    // both years.
    if (CheckBox2->isChecked()) {
        lastDate = MakeDateKey35(31, 12, SpinEdit1->value());
        lastYear = SpinEdit1->value();
    } else {
        const QDate last = DateTimePicker1->date();
        lastDate = MakeDateKey35(last.day(), last.month(), last.year());
        lastYear = last.year();
    }
    // CheckBox6 can stay ticked while it is hidden in whole-year mode, so both boxes are tested.
    if (!CheckBox2->isChecked() && CheckBox6->isChecked()) {
        const QDate first = DateTimePicker2->date();
        firstDate = MakeDateKey35(first.day(), first.month(), first.year());
        // Keeps firstYear from passing lastYear: a first date in 2025 with a last date in 2024
        // gives 2024.
        firstYear = std::min(first.year(), lastYear);
    } else {
        firstDate = 0;
        firstYear = lastYear;
    }
}

void StockAnalysisForm::DateOptionsClick()
{
    const bool whole = CheckBox2->isChecked();
    const bool range = !whole && CheckBox6->isChecked();
    LabelAnno->setVisible(whole);
    SpinEdit1->setVisible(whole);
    LabelData->setVisible(!whole);
    DateTimePicker1->setVisible(!whole);
    CheckBox6->setVisible(!whole);
    LabelDal->setVisible(range);
    DateTimePicker2->setVisible(range);
    LabelData->setText(DateLabel(range));
    if (!whole) {
        const int year = SpinEdit1->value();
        const QDate today = CurrentDate();
        // Leaving whole-year mode sets the pickers from the year. For 2020, if that is not the
        // current year, they become 31/12/2020 and 01/01/2020; for the current year the last date
        // is today. Dates typed earlier are replaced on each call in this mode.
        DateTimePicker1->setDate(year < 1900 || year == TodayYear ? today : QDate(year, 12, 31));
        DateTimePicker2->setDate(year < 1900 ? today : QDate(year, 1, 1));
    }
    // Comes last, so that the derived window finds the visibility and dates already settled.
    DateOptionsChanged();
}

void StockAnalysisForm::BitBtnStampaClick()
{
    // The last row with text in column 1 marks the end of the listed rows; rows after it may be
    // totals or empty.
    int lastCode = 0;
    for (int r = 1; r < StringGrid1v->rowCount(); ++r)
        if (!GridCellText(StringGrid1v, r, 1).isEmpty())
            lastCode = r;
    // Keeps up to three rows after that one. If it is row 40 of a long grid, printing ends at row
    // 43, or earlier where the grid ends.
    const int lastRow = std::min(lastCode + 3, StringGrid1v->rowCount() - 1);
    GridLeftAlignedColumns left;
    left.set(1);
    left.set(2);
    // lastRow - 2 and lastRow enclose the last three printed rows, 41 to 43 in that example; max
    // stops the start going below 0 in a short grid.
    PreviewGridForPrint(StringGrid1v, PrintSlot(), 0, QString(), GetPrintDatePrefix() + PrintTitle(), PrintMask(), left,
                        std::max(lastRow - 2, 0), lastRow, 0, StringGrid1v->columnCount() - 1);
}

void StockAnalysisForm::ButtonOrdinaClick()
{
    // Without a current cell Qt returns -1, and the first column is then proposed.
    const int column = std::max(StringGrid1v->currentColumn(), 0);
    const int dataColumn = DataColumnOf(column);
    int lastArticle = 0;
    // A sortable row needs text in both column 0 and column 1. Whatever follows the last such row
    // is left out of the sort and keeps its place.
    for (int r = 1; r < StringGrid1v->rowCount(); ++r)
        if (!GridCellText(StringGrid1v, r, 0).isEmpty() && !GridCellText(StringGrid1v, r, 1).isEmpty())
            lastArticle = r;
    // One row, or none, needs no sorting.
    if (lastArticle < 2)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    // The kind of value belongs to the data column, while PreselectedColumn below is a position in
    // the visible grid.
    request.NumericMode = NumericColumn(dataColumn) ? 1 : 0;
    request.DateMode = DateColumn(dataColumn) ? 1 : 0;
    request.FirstRow = 1;
    request.LastRow = lastArticle;
    request.PreselectedColumn = column;
    // The dialog gets the visible grid, not the data behind it; the next RebuildVisibleGrid fills
    // it again in the order of ShownRows.
    SortStringGridDialog(StringGrid1v, request);
}

void StockAnalysisForm::ButtonRicercaPNClick()
{
    const int row = StringGrid1v->currentRow();
    // Row 0 is the heading and -1 means no current row; both pass an empty article code.
    ShowStockLedgerSearch(row >= 1 ? GridCellText(StringGrid1v, row, 1) : QString(), QString(), 0);
}

void StockAnalysisForm::BitBtnCalcClick()
{
    ShowCalculator(QString(), false);
}

void StockAnalysisForm::StartProgress(int maximum)
{
    // A range of 0 to 0 would turn Qt's bar into an endless busy indicator, so an empty job gets a
    // maximum of 1.
    ProgressBar1->setRange(0, std::max(maximum, 1));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
}

void StockAnalysisForm::StepProgress()
{
    // Qt ignores a value beyond the maximum, so surplus steps leave a full bar as it is.
    ProgressBar1->setValue(ProgressBar1->value() + 1);
}

void StockAnalysisForm::EndProgress()
{
    ProgressBar1->hide();
}

}  // namespace zel
