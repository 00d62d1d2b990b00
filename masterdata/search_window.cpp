#include "masterdata/search_window.h"

#include "archive/archive_model.h"
#include "core/form_holder.h"
#include "core/global_state.h"
#include "core/text_utils.h"
#include "masterdata/remembered_searches.h"
#include "masterdata/search_window_furniture.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zel {

namespace {

FormHolder<TFormRicer> g_form;

const StateResetRegistration g_formReset([] { g_form.Reset(); });

// The grid over the hidden result table: table row r is grid row r - 1, row 0 is the header.
class ResultTableModel : public QAbstractTableModel {
public:
    explicit ResultTableModel(const SearchEngine& engine, QObject* parent) : QAbstractTableModel(parent), engine_(engine) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : std::max(0, engine_.table.rowCount() - 1);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() || engine_.table.rowCount() == 0 ? 0 : int(engine_.table.rows[0].size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || engine_.confirmed)
            return {};
        return engine_.table.cell(index.row() + 1, index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return engine_.table.cell(0, section);
    }
    void refresh()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const SearchEngine& engine_;
};

// Enter on the grid marks the current row.
class GridKeyFilter : public QObject {
public:
    explicit GridKeyFilter(TFormRicer* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                form_->GridEnter(form_->Engine.currentRow);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFormRicer* form_;
};

QPushButton* PlainButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Enter belongs to the value boxes and the grid, never to a default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

TFormRicer::TFormRicer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRicer"));
    setWindowTitle(QStringLiteral("Ricerca"));

    auto* main = new QVBoxLayout(this);
    LabelSeleziona = new QLabel(this);
    main->addWidget(LabelSeleziona);

    auto* slotGrid = new QGridLayout;
    LabelCampo = new QLabel(QStringLiteral("campo"), this);
    LabelCondizione = new QLabel(QStringLiteral("condizione"), this);
    LabelValore = new QLabel(QStringLiteral("valore"), this);
    slotGrid->addWidget(LabelCampo, 0, 0);
    slotGrid->addWidget(LabelCondizione, 0, 1);
    slotGrid->addWidget(LabelValore, 0, 2);
    for (int i = 0; i < 3; ++i) {
        FieldBox[i] = new QComboBox(this);
        ConditionBox[i] = new QComboBox(this);
        ConditionBox[i]->addItems(ConditionChoiceItems());
        ValueBox[i] = new QComboBox(this);
        ValueBox[i]->setEditable(true);
        ValueBox[i]->setInsertPolicy(QComboBox::NoInsert);
        PlusButton[i] = new QToolButton(this);
        PlusButton[i]->setText(QStringLiteral("+"));
        slotGrid->addWidget(FieldBox[i], i + 1, 0);
        slotGrid->addWidget(ConditionBox[i], i + 1, 1);
        slotGrid->addWidget(ValueBox[i], i + 1, 2);
        slotGrid->addWidget(PlusButton[i], i + 1, 3);
    }
    slotGrid->setColumnStretch(2, 1);
    main->addLayout(slotGrid);

    auto* filters = new QHBoxLayout;
    LabelAttivi = new QLabel(QStringLiteral(" Attivo "), this);
    ComboAttivi = new QComboBox(this);
    ComboAttivi->addItems({QStringLiteral("si"), QStringLiteral("no"), QStringLiteral("tutti")});
    LabelGiacenza = new QLabel(QStringLiteral("Giacenza"), this);
    ComboGiacenza = new QComboBox(this);
    ComboGiacenza->addItems({QStringLiteral("qualsiasi"), QStringLiteral("solo > 0")});
    CheckComposedZeroStock = new QCheckBox(QStringLiteral("Vis. Articoli Composti con giacenza = 0"), this);
    filters->addWidget(LabelAttivi);
    filters->addWidget(ComboAttivi);
    filters->addWidget(LabelGiacenza);
    filters->addWidget(ComboGiacenza);
    filters->addWidget(CheckComposedZeroStock);
    filters->addStretch(1);
    main->addLayout(filters);

    auto* commands = new QHBoxLayout;
    ButtonSearchArchive = PlainButton(QStringLiteral("Ricerca su archivio"), this);
    ButtonSearchTable = PlainButton(QStringLiteral("Ricerca su tabella"), this);
    ButtonShowAll = PlainButton(QStringLiteral("Vis. tutti"), this);
    ButtonNoFilters = new QToolButton(this);
    ButtonNoFilters->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ButtonNoFilters->setToolTip(
        QStringLiteral("Ricerca su tutto l’archivio il valore inserito eliminando tutti i filtri impostati"));
    commands->addWidget(ButtonSearchArchive);
    commands->addWidget(ButtonSearchTable);
    commands->addWidget(ButtonShowAll);
    commands->addWidget(ButtonNoFilters);
    commands->addStretch(1);
    main->addLayout(commands);

    auto* options = new QGridLayout;
    CheckSingleSelection = new QCheckBox(QStringLiteral("Seleziona un solo elemento"), this);
    CheckLettersDigits = new QCheckBox(QStringLiteral("Ricerca solo lettere e numeri"), this);
    CheckSelectIfOne = new QCheckBox(QStringLiteral("Seleziona se trovato uno solo"), this);
    CheckGoToTop = new QCheckBox(QStringLiteral("Vai all'inizio dopo ogni ricerca"), this);
    CheckFitColumns = new QCheckBox(QStringLiteral("Ottimizza la larghezza delle colonne ad ogni ricerca"), this);
    CheckShowResults = new QCheckBox(QStringLiteral("Visualizza Risultati"), this);
    CheckShowOriginal = new QCheckBox(QStringLiteral("Nella ricerca dei duplicati visualizza anche l'originale"), this);
    options->addWidget(CheckSingleSelection, 0, 0);
    options->addWidget(CheckLettersDigits, 0, 1);
    options->addWidget(CheckSelectIfOne, 0, 2);
    options->addWidget(CheckGoToTop, 1, 0);
    options->addWidget(CheckFitColumns, 1, 1);
    options->addWidget(CheckShowResults, 1, 2);
    options->addWidget(CheckShowOriginal, 2, 0, 1, 3);
    main->addLayout(options);

    ResultGrid = new QTableView(this);
    auto* model = new ResultTableModel(Engine, this);
    model_ = model;
    ResultGrid->setModel(model);
    ResultGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ResultGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ResultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultGrid->verticalHeader()->hide();
    ResultGrid->installEventFilter(new GridKeyFilter(this));
    main->addWidget(ResultGrid, 1);

    auto* counters = new QHBoxLayout;
    LabelShown = new QLabel(this);
    LabelDuration = new QLabel(this);
    counters->addWidget(LabelShown);
    counters->addStretch(1);
    counters->addWidget(LabelDuration);
    main->addLayout(counters);

    GroupConfirm = new QGroupBox(this);
    auto* confirm = new QHBoxLayout(GroupConfirm);
    ButtonConfirm = PlainButton(QStringLiteral("Ok elemento selezionato"), GroupConfirm);
    ButtonAllShown = PlainButton(QStringLiteral("Tutti tab."), GroupConfirm);
    ButtonWholeArchive = PlainButton(QStringLiteral("Tutto l'archivio"), GroupConfirm);
    ButtonNew = PlainButton(QStringLiteral("Nuovo"), GroupConfirm);
    ButtonCancel = PlainButton(QStringLiteral("Annulla"), GroupConfirm);
    confirm->addWidget(ButtonConfirm);
    confirm->addWidget(ButtonAllShown);
    confirm->addWidget(ButtonWholeArchive);
    confirm->addWidget(ButtonNew);
    confirm->addStretch(1);
    confirm->addWidget(ButtonCancel);
    main->addWidget(GroupConfirm);

    Engine.closeWindow = [this] { done(Engine.confirmed ? QDialog::Accepted : QDialog::Rejected); };
    Engine.resultRefilled = [this] { RefreshResultGrid(); };
    Engine.recordedSearch = [this] { AddSearchValueToHistory(*this); };
    Engine.rememberResult = [this] { RememberSearchResult(*this); };
    Engine.runFinished = [this] {
        const double seconds = double(Engine.lastRunNanoseconds) / 1e9;
        LabelDuration->setText(QLocale().toString(seconds, 'f', 3) + QStringLiteral(" sec."));
    };

    connectWidgets();
    resize(900, 600);
}

TFormRicer::~TFormRicer()
{
    // The grid's model reads the engine, which dies with this object.
    ResultGrid->setModel(nullptr);
}

void TFormRicer::connectWidgets()
{
    for (int i = 0; i < 3; ++i) {
        connect(FieldBox[i], &QComboBox::currentIndexChanged, this, [this, i] { FieldBoxChange(i); });
        connect(ConditionBox[i], &QComboBox::currentIndexChanged, this, [this, i] { ConditionBoxChange(i); });
        connect(ValueBox[i], &QComboBox::editTextChanged, this, [this, i] { ValueBoxEdited(i); });
        connect(ValueBox[i]->lineEdit(), &QLineEdit::returnPressed, this, [this] { ButtonSearchArchiveClick(); });
        connect(PlusButton[i], &QToolButton::clicked, this, [this, i] { PlusButtonClick(i); });
    }
    connect(ButtonSearchArchive, &QPushButton::clicked, this, [this] { ButtonSearchArchiveClick(); });
    connect(ButtonSearchTable, &QPushButton::clicked, this, [this] { ButtonSearchTableClick(); });
    connect(ButtonShowAll, &QPushButton::clicked, this, [this] { ButtonShowAllClick(); });
    connect(ButtonNoFilters, &QToolButton::clicked, this, [this] { ButtonNoFiltersClick(); });
    connect(ButtonConfirm, &QPushButton::clicked, this, [this] { ButtonConfirmClick(); });
    connect(ButtonAllShown, &QPushButton::clicked, this, [this] { ButtonAllShownClick(); });
    connect(ButtonWholeArchive, &QPushButton::clicked, this, [this] { ButtonWholeArchiveClick(); });
    connect(ButtonNew, &QPushButton::clicked, this, [this] { ButtonNewClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    connect(ResultGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { GridDoubleClick(index.row() + 1); });
    connect(ResultGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!showing_ && !Engine.confirmed)
                    Engine.currentRow = current.isValid() ? current.row() + 1 : 0;
            });
    for (QCheckBox* box : {CheckSingleSelection, CheckLettersDigits, CheckSelectIfOne, CheckGoToTop, CheckFitColumns,
                           CheckShowResults, CheckShowOriginal, CheckComposedZeroStock})
        connect(box, &QCheckBox::toggled, this, [this] { OptionsChanged(); });
    connect(ComboAttivi, &QComboBox::currentIndexChanged, this, [this] { OptionsChanged(); });
    connect(ComboGiacenza, &QComboBox::currentIndexChanged, this, [this] { OptionsChanged(); });
}

// --- Engine to widgets -----------------------------------------------------------------------------

void TFormRicer::ShowSearchState()
{
    showing_ = true;
    const QStringList fields = Engine.FieldChoiceItems();
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker fieldBlock(FieldBox[i]);
        const QSignalBlocker conditionBlock(ConditionBox[i]);
        const QSignalBlocker valueBlock(ValueBox[i]);
        FieldBox[i]->clear();
        FieldBox[i]->addItems(fields);
        SearchSlot& slot = Engine.conditionSlots[std::size_t(i)];
        if (slot.fieldChoice < 0 || slot.fieldChoice >= fields.size())
            slot.fieldChoice = kAllFieldsChoice;
        SearchEngine::EnforceAllFieldsRule(slot);
        FieldBox[i]->setCurrentIndex(slot.fieldChoice);
        ConditionBox[i]->setCurrentIndex(slot.conditionChoice);
        ValueBox[i]->setEditText(slot.valueText);
    }
    for (QWidget* box : std::initializer_list<QWidget*>{CheckSingleSelection, CheckLettersDigits, CheckSelectIfOne,
                                                        CheckGoToTop, CheckFitColumns, CheckShowResults,
                                                        CheckShowOriginal, CheckComposedZeroStock, ComboAttivi,
                                                        ComboGiacenza})
        box->blockSignals(true);
    CheckSingleSelection->setChecked(Engine.singleSelection);
    CheckLettersDigits->setChecked(Engine.lettersAndDigitsOnly);
    CheckSelectIfOne->setChecked(Engine.selectIfOnlyOne);
    CheckGoToTop->setChecked(Engine.goToTop);
    CheckFitColumns->setChecked(Engine.fitColumnsEachSearch);
    CheckShowResults->setChecked(Engine.showResults);
    CheckShowOriginal->setChecked(Engine.showOriginalDuplicates);
    CheckComposedZeroStock->setChecked(Engine.showComposedZeroStock);
    ComboAttivi->setCurrentIndex(Engine.activeChoice);
    ComboGiacenza->setCurrentIndex(Engine.stockChoice);
    for (QWidget* box : std::initializer_list<QWidget*>{CheckSingleSelection, CheckLettersDigits, CheckSelectIfOne,
                                                        CheckGoToTop, CheckFitColumns, CheckShowResults,
                                                        CheckShowOriginal, CheckComposedZeroStock, ComboAttivi,
                                                        ComboGiacenza})
        box->blockSignals(false);

    const bool activeShown = Engine.ActiveFilterShown();
    LabelAttivi->setVisible(activeShown);
    ComboAttivi->setVisible(activeShown);
    if (activeShown) {
        LabelAttivi->setText(ActiveFilterCaption(Engine.archive));
        const QString hint = ActiveFilterHint(Engine.archive);
        LabelAttivi->setToolTip(hint);
        ComboAttivi->setToolTip(hint);
    }
    LabelGiacenza->setVisible(Engine.StockFilterShown());
    ComboGiacenza->setVisible(Engine.StockFilterShown());
    CheckComposedZeroStock->setVisible(Engine.ComposedStockCheckShown());
    for (int i = 0; i < 3; ++i)
        UpdateSlotFurniture(i);
    showing_ = false;
    RefreshResultGrid();
}

void TFormRicer::UpdateSlotFurniture(int slot)
{
    const SearchSlot& s = Engine.conditionSlots[std::size_t(slot)];
    const bool shown = slot == 0 || (slot == 1 && Engine.slot2Shown) || (slot == 2 && Engine.slot2Shown && Engine.slot3Shown);
    ConditionBox[slot]->setEnabled(s.fieldChoice != kAllFieldsChoice);
    FieldBox[slot]->setVisible(shown);
    ConditionBox[slot]->setVisible(shown);
    ValueBox[slot]->setVisible(shown && ChoiceNeedsValue(s.conditionChoice));
    const bool plusShown = shown && slot < 2;
    PlusButton[slot]->setVisible(plusShown);
    const bool nextShown = slot == 0 ? Engine.slot2Shown : Engine.slot3Shown;
    PlusButton[slot]->setText(nextShown ? QStringLiteral("-") : QStringLiteral("+"));
}

void TFormRicer::RefreshResultGrid()
{
    static_cast<ResultTableModel*>(model_)->refresh();
    if (Engine.currentRow >= 1 && Engine.currentRow < Engine.table.rowCount()) {
        showing_ = true;
        ResultGrid->setCurrentIndex(model_->index(Engine.currentRow - 1, 0));
        showing_ = false;
    }
    UpdateSearchCounters(*this);
    if (Engine.fitColumnsEachSearch)
        FitSearchColumnWidths(*this);
}

// --- Handlers --------------------------------------------------------------------------------------

void TFormRicer::FieldBoxChange(int slot)
{
    if (showing_)
        return;
    SearchSlot& s = Engine.conditionSlots[std::size_t(slot)];
    s.fieldChoice = std::max(0, FieldBox[slot]->currentIndex());
    SearchEngine::EnforceAllFieldsRule(s);
    const QSignalBlocker block(ConditionBox[slot]);
    ConditionBox[slot]->setCurrentIndex(s.conditionChoice);
    UpdateSlotFurniture(slot);
}

void TFormRicer::ConditionBoxChange(int slot)
{
    if (showing_)
        return;
    SearchSlot& s = Engine.conditionSlots[std::size_t(slot)];
    s.conditionChoice = std::max(0, ConditionBox[slot]->currentIndex());
    SearchEngine::EnforceAllFieldsRule(s);
    if (ConditionBox[slot]->currentIndex() != s.conditionChoice) {
        const QSignalBlocker block(ConditionBox[slot]);
        ConditionBox[slot]->setCurrentIndex(s.conditionChoice);
    }
    UpdateSlotFurniture(slot);
}

void TFormRicer::ValueBoxEdited(int slot)
{
    if (showing_)
        return;
    Engine.conditionSlots[std::size_t(slot)].valueText = ValueBox[slot]->currentText();
}

void TFormRicer::PlusButtonClick(int slot)
{
    if (slot == 0) {
        Engine.slot2Shown = !Engine.slot2Shown;
        if (!Engine.slot2Shown)
            Engine.slot3Shown = false;
    } else if (slot == 1) {
        Engine.slot3Shown = !Engine.slot3Shown;
    }
    for (int i = 0; i < 3; ++i)
        UpdateSlotFurniture(i);
}

void TFormRicer::ButtonSearchArchiveClick()
{
    if (Engine.confirmed)
        return;
    Engine.RunSearchConditions(true, true, false, true);
}

void TFormRicer::ButtonSearchTableClick()
{
    if (Engine.confirmed)
        return;
    Engine.RunSearchConditions(false, true, false, true);
}

void TFormRicer::ButtonShowAllClick()
{
    if (Engine.confirmed)
        return;
    Engine.RunSearchConditions(false, false, true, false);
}

void TFormRicer::ButtonNoFiltersClick()
{
    if (Engine.confirmed)
        return;
    Engine.SearchWholeArchiveWithoutFilters();
    ShowSearchState();
    ResultGrid->setFocus();
}

void TFormRicer::ButtonConfirmClick()
{
    Engine.ConfirmMarkedElements();
}

void TFormRicer::ButtonAllShownClick()
{
    Engine.ConfirmAllShownElements();
}

void TFormRicer::ButtonWholeArchiveClick()
{
    Engine.ConfirmWholeArchive();
}

void TFormRicer::ButtonNewClick()
{
    Engine.RequestNewElement();
}

void TFormRicer::ButtonCancelClick()
{
    done(QDialog::Rejected);
}

void TFormRicer::GridDoubleClick(int row)
{
    if (Engine.confirmed)
        return;
    const int columns = Engine.table.rowCount() > 0 ? int(Engine.table.rows[0].size()) : 0;
    bool hasText = false;
    for (int c = 2; c < columns && !hasText; ++c)
        hasText = IsNotBlank(Engine.table.cell(row, c));
    if (!hasText)
        return;
    Engine.currentRow = row;
    Engine.ToggleRowMark(row);
    RefreshResultGrid();
}

void TFormRicer::GridEnter(int row)
{
    if (Engine.confirmed || row < 1)
        return;
    Engine.currentRow = row;
    Engine.ToggleRowMark(row);
    if (Engine.confirmed)
        return;
    if (row + 1 < Engine.table.rowCount())
        Engine.currentRow = row + 1;
    RefreshResultGrid();
}

void TFormRicer::OptionsChanged()
{
    if (showing_)
        return;
    Engine.singleSelection = CheckSingleSelection->isChecked();
    Engine.lettersAndDigitsOnly = CheckLettersDigits->isChecked();
    Engine.selectIfOnlyOne = CheckSelectIfOne->isChecked();
    Engine.goToTop = CheckGoToTop->isChecked();
    Engine.fitColumnsEachSearch = CheckFitColumns->isChecked();
    Engine.showOriginalDuplicates = CheckShowOriginal->isChecked();
    Engine.showComposedZeroStock = CheckComposedZeroStock->isChecked();
    Engine.activeChoice = std::max(0, ComboAttivi->currentIndex());
    Engine.stockChoice = std::max(0, ComboGiacenza->currentIndex());
    if (CheckShowResults->isChecked() != Engine.showResults) {
        Engine.showResults = CheckShowResults->isChecked();
        Engine.FillSearchResultTable(false);
    }
}

void TFormRicer::done(int result)
{
    // Every way of closing passes here: without confirmation nothing is chosen.
    Engine.WindowClosed();
    StoreSearchWindowOnClose(*this);
    QDialog::done(result);
}

TFormRicer& SearchForm()
{
    return g_form.Get();
}

void CreateSearchForm()
{
    SearchForm();
}

}  // namespace zel
