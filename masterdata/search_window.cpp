/*
 * Builds the search dialog and binds its widgets to the `SearchEngine` it owns, which holds the
 * slots, options, result table and cursor row. User actions go from widget to handler to engine;
 * the engine answers through the callbacks set in the constructor, and these refresh the grid,
 * cursor, photo and counters. Grid rows are one less than table rows, because table row 0 is the
 * header. While `showing_` is set the code is writing to the widgets, and the handlers that test
 * it ignore the resulting signals. Once `Engine.confirmed` is set the handlers that act on results
 * do nothing more, and `done` settles the choice before the dialog ends.
 */
#include "masterdata/search_window.h"

#include "archive/archive_model.h"
#include "core/form_holder.h"
#include "archive/file_dialogs.h"
#include "archive/element_photos.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "core/text_input_form.h"
#include "core/translation.h"
#include "core/text_utils.h"
#include "core/message_dialogs.h"
#include "masterdata/column_statistics.h"
#include "masterdata/element_photos.h"
#include "masterdata/record_editor_photos.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/quick_group_searches.h"
#include "masterdata/remembered_searches.h"
#include "masterdata/search_window_furniture.h"
#include "core/window_colours.h"

#include <QAbstractTableModel>
#include <QAbstractButton>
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
#include <QMenuBar>
#include <QStackedWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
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

    // The header row is not counted: a table of 32 rows gives 31 grid rows. The `max` keeps a
    // table with no rows at all at 0 instead of -1. A valid parent has no children, since the
    // table is flat.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : std::max(0, engine_.table.rowCount() - 1);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // The width is taken from the header row, so it may be read only after the test that a row
        // exists.
        return parent.isValid() || engine_.table.rowCount() == 0 ? 0 : int(engine_.table.rows[0].size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // After confirmation the cells read as empty, although the row and column counts still
        // answer from the table.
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
    // The engine changes its table without telling the model, so this must run after a change for
    // the view to notice it. It compares the present shape with the one last announced and picks
    // either a plain cell update or a full reset.
    void refresh()
    {
        // Same shape: the cells change, the view keeps its columns and scroll position.
        const int rows = rowCount();
        const int columns = columnCount();
        if (rows == shownRows_ && columns == shownColumns_) {
            // With no rows or no columns there is no last cell, and `index(rows - 1, columns - 1)`
            // would be invalid.
            if (rows > 0 && columns > 0)
                emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
            emit headerDataChanged(Qt::Horizontal, 0, std::max(columns - 1, 0));
            return;
        }
        // A reset makes the view drop its current cell and selection.
        // `TFormRicer::RefreshResultGrid` therefore sets the cursor again from the engine's row
        // after calling `refresh`.
        beginResetModel();
        shownRows_ = rows;
        shownColumns_ = columns;
        endResetModel();
    }

private:
    // Held by reference and read live on every call; the model keeps no copy of the cells. The
    // engine must therefore outlive the model's use by the view, which the form's destructor sees
    // to.
    const SearchEngine& engine_;
    // -1 can equal no real row or column count, so the first `refresh` takes the reset path even
    // for an empty table.
    int shownRows_ = -1;
    int shownColumns_ = -1;
};

// Draws the cells by the colour rules of the result grid; the focused cell keeps the grid's own.
class ResultCellDelegate : public QStyledItemDelegate {
public:
    ResultCellDelegate(TFormRicer* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}

    // Three outcomes: nothing is drawn after confirmation, the cell with the keyboard focus gets
    // Qt's standard drawing, and the others are drawn here from the style that `SearchCellStyleAt`
    // gives.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const SearchEngine& e = form_->Engine;
        if (e.confirmed)
            return;
        const QModelIndex current = form_->ResultGrid->currentIndex();
        if (current == index && (option.state & QStyle::State_HasFocus)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The style rules and `currentRow` count in table rows, so the grid row is raised by one
        // before the two are compared.
        const int row = index.row() + 1;
        const SearchCellStyle style = SearchCellStyleAt(*form_, row, index.column(), row == e.currentRow);
        QColor background;
        if (style.focusBackground)
            background = option.palette.color(QPalette::Highlight).lighter(115);
        else if (style.background >= 0)
            background = ColourFromWindowsValue(style.background);
        // `focusBackground` wins over a background number, and a negative number means no colour.
        // In that case `background` stays invalid and nothing is filled, so what the view painted
        // beneath remains.
        if (background.isValid())
            painter->fillRect(option.rect, background);
        const QColor text = style.textColour >= 0 ? ColourFromWindowsValue(style.textColour)
                                                  : option.palette.color(QPalette::Text);
        // The view uses the same painter for the following cells, so pen and font must be put back
        // after each one.
        painter->save();
        painter->setPen(text);
        painter->setFont(option.font);
        // Insets of 2 left, 3 top and 3 right keep the text off the grid lines: a cell 100 wide
        // leaves 95 for the text.
        QRect area = option.rect.adjusted(2, 3, -3, 0);
        const Qt::Alignment align = (style.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        painter->drawText(area, int(align) | Qt::TextSingleLine, index.data().toString());
        painter->restore();
    }

private:
    TFormRicer* form_;
};

// Keys on the grid: Enter marks the current row, a printable key goes to the last value box.
class GridKeyFilter : public QObject {
public:
    explicit GridKeyFilter(TFormRicer* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true keeps the key from the grid. Keys that are not taken fall through to the
        // base class and keep their usual effect, such as moving the cursor.
        if (event->type() == QEvent::KeyPress) {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            const int key = keyEvent->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The row comes from the engine and not from the grid's index. The two agree
                // because the `currentRowChanged` connection copies the grid's row to the engine.
                form_->GridEnter(form_->Engine.currentRow);
                return true;
            }
            // Ctrl and Alt combinations are left alone so that they keep working as shortcuts.
            // `GridPrintableKey` refuses keys without a single character of text, arrows for
            // instance, and those go on to the grid.
            if (!(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                form_->GridPrintableKey(keyEvent->text()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFormRicer* form_;
};

// Mouse on the grid's cells: Ctrl + click marks, right click chooses the column's field, and the
// release after dragging over rows marks the range.
class GridMouseFilter : public QObject {
public:
    explicit GridMouseFilter(TFormRicer* form) : QObject(form), form_(form) {}

protected:
    // Installed on the viewport, so event positions are already in the coordinates `indexAt`
    // expects. A plain left press is noted and passed on with false, which lets the view select
    // rows during the drag.
    bool eventFilter(QObject*, QEvent* event) override
    {
        QTableView* grid = form_->ResultGrid;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = grid->indexAt(mouse->position().toPoint());
            if (!index.isValid())
                return false;
            if (mouse->button() == Qt::RightButton) {
                // The last argument asks for the cell's text as well: Shift or Ctrl with the right
                // button copies it into the value box, while a plain right click just chooses the
                // field.
                form_->GridRightClick(index.row() + 1, index.column(),
                                      mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
                return true;
            }
            if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
                // The event is swallowed here, so the view would not move its cursor by itself.
                // `pressRow_` is not set either: the release that follows finds 0 and does not
                // count as a click or a range.
                grid->setCurrentIndex(index);
                form_->GridCtrlClick(index.row() + 1);
                return true;
            }
            pressRow_ = index.row() + 1;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A row below 1 means no plain left press came before. The second release of a double
            // click ends here too, because Qt sends a double-click event in place of the second
            // press.
            if (mouse->button() != Qt::LeftButton || pressRow_ < 1)
                return false;
            const QModelIndex index = grid->indexAt(mouse->position().toPoint());
            const int first = pressRow_;
            // Cleared before the position is tested, so a release outside the cells leaves no old
            // row behind for a later release to use.
            pressRow_ = 0;
            if (!index.isValid())
                return false;
            const int last = index.row() + 1;
            // A drag may go upwards: press on row 7 and release on row 3 gives the range 3 to 7.
            // Press and release on the same row is an ordinary click.
            if (first != last)
                form_->GridRangeReleased(std::min(first, last), std::max(first, last));
            else
                form_->GridClick(last);
        }
        return false;
    }

private:
    TFormRicer* form_;
    // Table row of the last plain left press, counted from 1 so that 0 can stand for none.
    int pressRow_ = 0;
};

// A click on the label chooses all fields in slot 1.
class LabelClickFilter : public QObject {
public:
    explicit LabelClickFilter(TFormRicer* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Acts on the release, whichever mouse button it was, and consumes it.
        if (event->type() == QEvent::MouseButtonRelease) {
            form_->LabelAllFieldsClick();
            return true;
        }
        return false;
    }

private:
    TFormRicer* form_;
};

// In a `QDialog` a push button starts out as auto-default. Enter in a value box would then press
// one of the buttons on top of the search that `returnPressed` already starts.
QPushButton* PlainButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Enter belongs to the value boxes and the grid, never to a default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

// The order matters. The widgets come first, then the menus and the engine's callbacks, and
// `connectWidgets` nearly last, so filling the combo boxes during construction reaches no handler.
// The grid must have its model before `connectWidgets`, which connects to the selection model that
// `setModel` creates.
TFormRicer::TFormRicer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRicer"));
    setWindowTitle(QStringLiteral("Ricerca"));

    auto* main = new QVBoxLayout(this);
    MainMenu = new QMenuBar(this);
    main->setMenuBar(MainMenu);
    LabelSeleziona = new QLabel(this);
    main->addWidget(LabelSeleziona);

    SlotPanel = new QWidget(this);
    auto* slotGrid = new QGridLayout(SlotPanel);
    slotGrid->setContentsMargins(0, 0, 0, 0);
    LabelCampo = new QLabel(QStringLiteral("campo"), this);
    LabelCondizione = new QLabel(QStringLiteral("condizione"), this);
    LabelValore = new QLabel(QStringLiteral("valore"), this);
    slotGrid->addWidget(LabelCampo, 0, 0);
    slotGrid->addWidget(LabelCondizione, 0, 1);
    slotGrid->addWidget(LabelValore, 0, 2);
    for (int i = 0; i < 3; ++i) {
        FieldBox[i] = new QComboBox(this);
        ConditionBox[i] = new QComboBox(this);
        // The items go in unsorted because the box index is stored directly as the slot's
        // `conditionChoice`.
        ConditionBox[i]->addItems(ConditionChoiceItems());
        ValueBox[i] = new QComboBox(this);
        ValueBox[i]->setEditable(true);
        // Without this an editable combo box would add the typed text to its own list on Enter.
        ValueBox[i]->setInsertPolicy(QComboBox::NoInsert);
        PlusButton[i] = new QToolButton(this);
        PlusButton[i]->setText(QStringLiteral("+"));
        TableButton[i] = new QToolButton(this);
        TableButton[i]->setText(QStringLiteral("..."));
        TableButton[i]->setToolTip(QStringLiteral("Tabella associata al campo"));
        slotGrid->addWidget(FieldBox[i], i + 1, 0);
        slotGrid->addWidget(ConditionBox[i], i + 1, 1);
        slotGrid->addWidget(ValueBox[i], i + 1, 2);
        slotGrid->addWidget(TableButton[i], i + 1, 3);
        slotGrid->addWidget(PlusButton[i], i + 1, 4);
    }
    LabelAllFields = new QLabel(QStringLiteral("T u t t i    i    c a m p i"), this);
    LabelAllFields->setCursor(Qt::PointingHandCursor);
    // Each filter is also kept in `eventFilters_`, because the destructor has to delete them
    // before the engine goes.
    eventFilters_.push_back(new LabelClickFilter(this));
    LabelAllFields->installEventFilter(eventFilters_.back());
    // The label lies in grid row 2, the same row as the boxes of the second slot, and spans its
    // field, condition and value columns. `UpdateSlotLabels` shows it only while that slot is
    // closed, so the two do not overlap.
    slotGrid->addWidget(LabelAllFields, 2, 0, 1, 3);
    slotGrid->setColumnStretch(2, 1);
    main->addWidget(SlotPanel);

    auto* filters = new QHBoxLayout;
    LabelAttivi = new QLabel(QStringLiteral(" Attivo "), this);
    ComboAttivi = new QComboBox(this);
    // The item order must stay that of `kActiveYes`, `kActiveNo` and `kActiveAll`, since
    // `OptionsChanged` stores the index as it is. The stock box below depends on its order in the
    // same way.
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
    ButtonSelectAll = PlainButton(QStringLiteral("Seleziona"), this);
    ButtonPrevSearch = PlainButton(QStringLiteral("Vis. Ric. precedente"), this);
    ButtonNextSearch = PlainButton(QStringLiteral("Vis. Ric. successiva"), this);
    ButtonSaveConfiguration = new QToolButton(this);
    ButtonSaveConfiguration->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ButtonSaveConfiguration->setToolTip(QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    ButtonLoadConfiguration = new QToolButton(this);
    ButtonLoadConfiguration->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ButtonLoadConfiguration->setToolTip(QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    commands->addWidget(ButtonSearchArchive);
    commands->addWidget(ButtonSearchTable);
    commands->addWidget(ButtonShowAll);
    commands->addWidget(ButtonNoFilters);
    commands->addWidget(ButtonSelectAll);
    commands->addWidget(ButtonPrevSearch);
    commands->addWidget(ButtonNextSearch);
    commands->addStretch(1);
    commands->addWidget(ButtonSaveConfiguration);
    commands->addWidget(ButtonLoadConfiguration);
    main->addLayout(commands);

    auto* optionButtons = new QHBoxLayout;
    ButtonGroups = PlainButton(QStringLiteral("Gruppi"), this);
    ButtonQuick = PlainButton(QStringLiteral("Rapida"), this);
    ButtonDBase = PlainButton(QStringLiteral("D. Base"), this);
    ButtonCatalog = PlainButton(QStringLiteral("Catalogo"), this);
    ButtonChart = PlainButton(QStringLiteral("Grafico"), this);
    ButtonInsertPhoto = PlainButton(QStringLiteral("Inserisci Foto"), this);
    CheckSearchOption = new QCheckBox(QStringLiteral("Attiva Ricerca per Gruppi"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonGroups, ButtonQuick, ButtonDBase, ButtonCatalog,
                                                      ButtonChart, ButtonInsertPhoto, CheckSearchOption})
        optionButtons->addWidget(w);
    optionButtons->addStretch(1);
    main->addLayout(optionButtons);

    auto* options = new QGridLayout;
    CheckSingleSelection = new QCheckBox(QStringLiteral("Seleziona un solo elemento"), this);
    CheckLettersDigits = new QCheckBox(QStringLiteral("Ricerca solo lettere e numeri"), this);
    CheckSelectIfOne = new QCheckBox(QStringLiteral("Seleziona se trovato uno solo"), this);
    CheckGoToTop = new QCheckBox(QStringLiteral("Vai all'inizio dopo ogni ricerca"), this);
    CheckFitColumns = new QCheckBox(QStringLiteral("Ottimizza la larghezza delle colonne ad ogni ricerca"), this);
    CheckShowResults = new QCheckBox(QStringLiteral("Visualizza Risultati"), this);
    CheckShowOriginal = new QCheckBox(QStringLiteral("Nella ricerca dei duplicati visualizza anche l'originale"), this);
    CheckShowColours = new QCheckBox(QStringLiteral("Visualizza Colori"), this);
    CheckShowPhoto = new QCheckBox(QStringLiteral("Visualizza Foto"), this);
    options->addWidget(CheckSingleSelection, 0, 0);
    options->addWidget(CheckLettersDigits, 0, 1);
    options->addWidget(CheckSelectIfOne, 0, 2);
    options->addWidget(CheckGoToTop, 1, 0);
    options->addWidget(CheckFitColumns, 1, 1);
    options->addWidget(CheckShowResults, 1, 2);
    options->addWidget(CheckShowOriginal, 2, 0);
    options->addWidget(CheckShowColours, 2, 1);
    options->addWidget(CheckShowPhoto, 2, 2);

    Pages = new QStackedWidget(this);
    ResultsPage = new QWidget(Pages);
    OptionsPage = new QWidget(Pages);
    auto* optionsPage = new QVBoxLayout(OptionsPage);
    optionsPage->addLayout(options);
    optionsPage->addStretch(1);
    auto* optionsOk = new QHBoxLayout;
    optionsOk->addStretch(1);
    ButtonOptionsOk = PlainButton(QStringLiteral("OK"), OptionsPage);
    optionsOk->addWidget(ButtonOptionsOk);
    optionsPage->addLayout(optionsOk);
    auto* resultsPage = new QVBoxLayout(ResultsPage);
    resultsPage->setContentsMargins(0, 0, 0, 0);
    Pages->addWidget(ResultsPage);
    Pages->addWidget(OptionsPage);

    ResultGrid = new QTableView(ResultsPage);
    auto* model = new ResultTableModel(Engine, this);
    // Kept under the base type. `RefreshResultGrid` casts it back to `ResultTableModel`, so no
    // other kind of model may be stored here.
    model_ = model;
    ResultGrid->setModel(model);
    ResultGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A drag over rows selects a range, which the release marks.
    ResultGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ResultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultGrid->setItemDelegate(new ResultCellDelegate(this, ResultGrid));
    ResultGrid->verticalHeader()->hide();
    ResultGrid->horizontalHeader()->setSectionsClickable(true);
    eventFilters_.push_back(new GridKeyFilter(this));
    // Two objects are watched because Qt sends key events to the view that has the focus, but
    // mouse events to its viewport.
    ResultGrid->installEventFilter(eventFilters_.back());
    eventFilters_.push_back(new GridMouseFilter(this));
    ResultGrid->viewport()->installEventFilter(eventFilters_.back());
    resultsPage->addWidget(ResultGrid, 1);
    auto* gridCommands = new QHBoxLayout;
    ButtonFind = PlainButton(QStringLiteral(" Trova "), ResultsPage);
    ButtonFind->setToolTip(QStringLiteral("Ricerca una frase nei risultati"));
    ButtonFindNext = PlainButton(QStringLiteral(" Trova "), ResultsPage);
    ButtonFindNext->setToolTip(QStringLiteral("Continua la ricerca della frase"));
    // `FindPhraseInResults` enables it after a hit and disables it again when a search finds
    // nothing.
    ButtonFindNext->setEnabled(false);
    ButtonParameters = PlainButton(QStringLiteral("Parametri"), ResultsPage);
    gridCommands->addWidget(ButtonFind);
    gridCommands->addWidget(ButtonFindNext);
    gridCommands->addStretch(1);
    gridCommands->addWidget(ButtonParameters);
    resultsPage->addLayout(gridCommands);
    main->addWidget(Pages, 1);
    // A child of the dialog that belongs to no layout, so it floats above the grid.
    // `placePhotoFrame` has to position it, again after every resize.
    PhotoFrame = new TFrameVsFt(this);
    PhotoFrame->resize(180, 220);
    PhotoFrame->hide();

    auto* counters = new QHBoxLayout;
    LabelResultCaption = new QLabel(QStringLiteral("Ricercati e visualizzati in tabella:"), this);
    LabelShown = new QLabel(this);
    LabelMarkedCaption = new QLabel(QStringLiteral("Selezionati:"), this);
    LabelMarked = new QLabel(this);
    LabelDuration = new QLabel(this);
    counters->addWidget(LabelResultCaption);
    counters->addWidget(LabelShown);
    counters->addSpacing(20);
    counters->addWidget(LabelMarkedCaption);
    counters->addWidget(LabelMarked);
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

    // Menus: every item runs what its button runs.
    auto item = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto handler) {
        // The action is returned so that the caller can keep it where its visibility or check mark
        // has to change later. An empty key sequence leaves the item without a shortcut.
        QAction* action = menu->addAction(text);
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* searchMenu = MainMenu->addMenu(QStringLiteral("Ricerca"));
    item(searchMenu, QStringLiteral("Cerca su tutto l'archivio"), QKeySequence(Qt::Key_F12),
         [this] { ButtonSearchArchiveClick(); });
    MenuSearchTable = item(searchMenu, QStringLiteral("Cerca sugli elementi in tabella"), QKeySequence(Qt::Key_F9),
                           [this] { ButtonSearchTableClick(); });
    item(searchMenu, QStringLiteral("Vis. tutto l'archivio"), QKeySequence(), [this] { ButtonShowAllClick(); });
    MenuPrevSearch = item(searchMenu, QStringLiteral("Vis. Ric. precedente"), QKeySequence(Qt::Key_F6), [this] { ShowPreviousSearch(*this); });
    MenuNextSearch = item(searchMenu, QStringLiteral("Vis. Ric. successiva"), QKeySequence(Qt::Key_F7), [this] { ShowNextSearch(*this); });
    MenuGroupSearch = item(searchMenu, QStringLiteral("Ricerca per Gruppi"), QKeySequence(Qt::Key_F5),
                           [this] { RunGroupSearch(*this); });
    searchMenu->addSeparator();
    // Slot 0 can be fixed here because `UpdateSlotLabels` shows this item only while the second
    // slot is closed.
    MenuFieldTable = item(searchMenu, QStringLiteral("Tabella associata al campo"), QKeySequence(),
                          [this] { TableButtonClick(0); });
    MenuCreateFieldTable = item(searchMenu, QStringLiteral("Crea tabella ass. al campo"), QKeySequence(),
                                [this] { CreateFieldTableFromResults(*this); });
    MenuFieldAnalysis = item(searchMenu, QStringLiteral("Analisi dati campo"), QKeySequence(), [this] { AnalyseSearchColumn(*this); });
    QMenu* selectMenu = MainMenu->addMenu(QStringLiteral("Selezione"));
    // The item toggles the check box and not the engine's flag. The box's `toggled` signal then
    // runs `OptionsChanged`, which stores the option and sets this item's check mark to match.
    MenuSingleSelection = item(selectMenu, QStringLiteral("Seleziona uno solo"), QKeySequence(Qt::Key_F8),
                               [this] { CheckSingleSelection->toggle(); });
    MenuSingleSelection->setCheckable(true);
    item(selectMenu, QStringLiteral("Seleziona / deseleziona"), QKeySequence(), [this] { ButtonSelectAllClick(); });
    MenuConfirmMarked = item(selectMenu, QStringLiteral("Scegli gli elementi selezionati"), QKeySequence(Qt::Key_F2),
                             [this] { ButtonConfirmClick(); });
    MenuConfirmAllShown = item(selectMenu, QStringLiteral("Scegli tutti gli elementi in tabella"),
                               QKeySequence(Qt::Key_F3), [this] { ButtonAllShownClick(); });
    item(selectMenu, QStringLiteral("Scegli tutto l'archivio"), QKeySequence(Qt::Key_F4),
         [this] { ButtonWholeArchiveClick(); });
    item(selectMenu, QStringLiteral("Inserisci nuovo elemento"), QKeySequence(), [this] { ButtonNewClick(); });
    QMenu* gridMenu = MainMenu->addMenu(QStringLiteral("Tabella"));
    item(gridMenu, QStringLiteral("Ottimizza larghezza colonne"), QKeySequence(), [this] { FitSearchColumnWidths(*this); });
    item(gridMenu, QStringLiteral("Larghezza colonne di default"), QKeySequence(), [this] {
        SetDefaultSearchColumnWidths(*this);
        ApplyColumnWidths();
    });
    MenuShowPhoto = item(gridMenu, QStringLiteral("Visualizza Foto"), QKeySequence(), [this] { ShowCurrentPhoto(); });

    // The dialog result follows from `confirmed`, so the engine must set that flag before it asks
    // for the window to close.
    Engine.closeWindow = [this] { done(Engine.confirmed ? QDialog::Accepted : QDialog::Rejected); };
    // The order is needed: the model must know the new rows before a cursor can be placed on one,
    // and the photo belongs to the row where the cursor ends up. The widths are fitted last, when
    // the grid already shows the new result.
    Engine.resultRefilled = [this] {
        RefreshResultGrid();
        PlaceCursorAfterRefill();
        UpdateSearchPhoto();
        if (Engine.fitColumnsEachSearch)
            FitSearchColumnWidths(*this);
    };
    Engine.recordedSearch = [this] { AddSearchValueToHistory(*this); };
    Engine.rememberResult = [this] { RememberSearchResult(*this); };
    Engine.runFinished = [this] {
        // Nanoseconds become seconds with three decimals: 1,250,000,000 is shown as 1.250 sec.,
        // with the decimal sign of the locale.
        const double seconds = double(Engine.lastRunNanoseconds) / 1e9;
        LabelDuration->setText(QLocale().toString(seconds, 'f', 3) + QStringLiteral(" sec."));
    };

    connectWidgets();
    // The condition rows stand as the search state has them from the start: a row not in use
    // leaves its place to "Tutti i campi".
    for (int i = 0; i < 3; ++i)
        UpdateSlotFurniture(i);
    resize(1000, 680);
}

// Qt deletes child widgets in the base class destructor, after this class's members, the engine
// among them, are gone. An event arriving in between would read a dead engine. Deleting a filter
// here also removes it from its parent's list of children, so it is not deleted twice.
TFormRicer::~TFormRicer()
{
    // The grid's model and the filters read the engine, which dies with this object.
    for (QObject* filter : eventFilters_)
        delete filter;
    ResultGrid->setModel(nullptr);
}

// Many of these signals also fire when the code itself changes a widget. The handlers cope in two
// ways: the code sets `showing_`, which they test, or it blocks the widget's signals while
// writing. A new handler that copies widget state into the engine needs one of the two.
void TFormRicer::connectWidgets()
{
    for (int i = 0; i < 3; ++i) {
        connect(FieldBox[i], &QComboBox::currentIndexChanged, this, [this, i] { FieldBoxChange(i); });
        connect(ConditionBox[i], &QComboBox::currentIndexChanged, this, [this, i] { ConditionBoxChange(i); });
        connect(ValueBox[i], &QComboBox::editTextChanged, this, [this, i] { ValueBoxEdited(i); });
        // Enter in the box of whichever slot starts the same archive search over the shown slots,
        // not one for that slot alone.
        connect(ValueBox[i]->lineEdit(), &QLineEdit::returnPressed, this, [this] { ButtonSearchArchiveClick(); });
        connect(PlusButton[i], &QToolButton::clicked, this, [this, i] { PlusButtonClick(i); });
        connect(TableButton[i], &QToolButton::clicked, this, [this, i] { TableButtonClick(i); });
    }
    connect(ButtonSelectAll, &QPushButton::clicked, this, [this] { ButtonSelectAllClick(); });
    connect(ButtonGroups, &QPushButton::clicked, this, [this] { RunGroupSearch(*this); });
    connect(ButtonQuick, &QPushButton::clicked, this, [this] { RunQuickSearch(*this, true); });
    connect(ButtonDBase, &QPushButton::clicked, this, [this] { ShowArticlesWithBillOfMaterials(*this); });
    connect(ButtonCatalog, &QPushButton::clicked, this, [this] { ShowSearchCatalogue(*this); });
    connect(ButtonChart, &QPushButton::clicked, this, [this] { ShowCurrentBomTree(*this); });
    connect(ButtonInsertPhoto, &QPushButton::clicked, this, [this] { ButtonInsertPhotoClick(); });
    connect(CheckShowPhoto, &QCheckBox::toggled, this, [this](bool shown) {
        // `isHidden` tells whether the box itself was hidden. `isVisible` would also be false
        // while the window has not been shown yet, and the button would then wrongly stay away.
        ButtonInsertPhoto->setVisible(shown && !CheckShowPhoto->isHidden() && Engine.photoInsertAllowed);
        UpdateSearchPhoto();
    });
    connect(CheckShowResults, &QCheckBox::toggled, this, [this] { UpdateSearchPhoto(); });
    connect(ButtonPrevSearch, &QPushButton::clicked, this, [this] { ShowPreviousSearch(*this); });
    connect(ButtonNextSearch, &QPushButton::clicked, this, [this] { ShowNextSearch(*this); });
    connect(ButtonSaveConfiguration, &QToolButton::clicked, this, [this] { SaveSearchConfiguration(*this); });
    connect(ButtonLoadConfiguration, &QToolButton::clicked, this, [this] { LoadSearchConfiguration(*this); });
    connect(ButtonFind, &QPushButton::clicked, this, [this] { FindPhraseInResults(true); });
    connect(ButtonFindNext, &QPushButton::clicked, this, [this] { FindPhraseInResults(false); });
    connect(ButtonParameters, &QPushButton::clicked, this, [this] { ShowOptionsPage(true); });
    connect(ButtonOptionsOk, &QPushButton::clicked, this, [this] { ShowOptionsPage(false); });
    connect(ResultGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { GridHeaderClick(column); });
    connect(ResultGrid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                // Only widths dragged by the user are to be kept. Changes made by
                // `ApplyColumnWidths` arrive with `showing_` set and are skipped, and a column
                // beyond the stored list is ignored.
                if (!showing_ && column >= 0 && std::size_t(column) < ColumnWidths.size())
                    ColumnWidths[std::size_t(column)] = width;
            });
    connect(CheckShowColours, &QCheckBox::toggled, this, [this] { ResultGrid->viewport()->update(); });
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
    // Keeps the engine's row in step with the grid for arrow keys and clicks; an invalid index
    // becomes 0, the engine's value for no row. Cursor moves made under `showing_` are skipped,
    // because there the engine's row is the source. Another `setModel` would create a new
    // selection model and lose this connection.
    connect(ResultGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!showing_ && !Engine.confirmed) {
                    Engine.currentRow = current.isValid() ? current.row() + 1 : 0;
                    UpdateSearchCounters(*this);
                    UpdateSearchPhoto();
                }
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
    // Writes the engine's state into the widgets with the handlers silenced. Otherwise `clear()`
    // on a field box would report index -1, `FieldBoxChange` would store it as 0, and the slot's
    // field would be lost before it was shown.
    showing_ = true;
    const QStringList fields = Engine.FieldChoiceItems();
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker fieldBlock(FieldBox[i]);
        const QSignalBlocker conditionBlock(ConditionBox[i]);
        const QSignalBlocker valueBlock(ValueBox[i]);
        FieldBox[i]->clear();
        FieldBox[i]->addItems(fields);
        SearchSlot& slot = Engine.conditionSlots[std::size_t(i)];
        // -1 stays: a loaded configuration named a field the archive no longer has.
        if (slot.fieldChoice < -1 || slot.fieldChoice >= fields.size())
            slot.fieldChoice = kAllFieldsChoice;
        // Applied before the condition box is set, so the box shows the choice after the rule and
        // not one the rule forbids.
        SearchEngine::EnforceAllFieldsRule(slot);
        FieldBox[i]->setCurrentIndex(slot.fieldChoice);
        ConditionBox[i]->setCurrentIndex(slot.conditionChoice);
        ValueBox[i]->setEditText(slot.valueText);
    }
    // The same widgets are listed again below to unblock them. The two lists must stay equal: a
    // box missing from the second one would send no more signals.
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
    // Caption and hint are asked for only when the archive has this filter, since they describe
    // its active-flag field.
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
    // Cleared before the call because `RefreshResultGrid` sets and clears the flag itself. No
    // widget writing that relies on the flag may follow that call.
    showing_ = false;
    RefreshResultGrid();
}

bool TFormRicer::SlotShown(int slot) const
{
    // The third slot needs both flags: `slot3Shown` alone, with the second slot closed, shows
    // nothing of it.
    return slot == 0 || (slot == 1 && Engine.slot2Shown) || (slot == 2 && Engine.slot2Shown && Engine.slot3Shown);
}

int TFormRicer::LastShownSlot() const
{
    // Counts from 0. Header clicks, right clicks and keys typed on the grid go to this slot, so
    // they fill the condition opened last.
    return SlotShown(2) ? 2 : SlotShown(1) ? 1 : 0;
}

void TFormRicer::UpdateSlotFurniture(int slot)
{
    const SearchSlot& s = Engine.conditionSlots[std::size_t(slot)];
    const bool shown = SlotShown(slot);
    // A condition can be chosen only for a single field. Both 0 (all fields) and -1 (field no
    // longer there) disable the box.
    ConditionBox[slot]->setEnabled(s.fieldChoice > kAllFieldsChoice);
    FieldBox[slot]->setVisible(shown);
    ConditionBox[slot]->setVisible(shown);
    // The choices for duplicates take no value, so the value box and its table button disappear
    // together, even though the slot itself stays shown.
    const bool valueShown = shown && ChoiceNeedsValue(s.conditionChoice);
    ValueBox[slot]->setVisible(valueShown);
    TableButton[slot]->setVisible(valueShown);
    // All fields and a lost field both give 0. The tests on the next line stop there, so
    // `DatiCampi` is read only with a real field number and a bound archive.
    const int field = Engine.FieldNumberOfChoice(s.fieldChoice);
    TableButton[slot]->setEnabled(field > 0 && Engine.archive && Engine.archive->DatiCampi[field].EsisteTabOk);
    const bool plusShown = shown && slot < 2;
    PlusButton[slot]->setVisible(plusShown);
    // The button describes the slot after its own: "-" while that one is open and can be closed,
    // "+" while it can be opened. The third slot has none to open and shows no button.
    const bool nextShown = slot == 0 ? Engine.slot2Shown : Engine.slot3Shown;
    PlusButton[slot]->setText(nextShown ? QStringLiteral("-") : QStringLiteral("+"));
    // The labels depend on the slots together and on `ConditionBox[0]`, whose enabled state was
    // set above for slot 0, so they are worked out after the row itself.
    UpdateSlotLabels();
}

void TFormRicer::UpdateSlotLabels()
{
    // One negated condition among the shown slots is enough to colour the captions; a negated
    // choice left in a closed slot does not count.
    bool negated = false;
    for (int i = 0; i < 3; ++i)
        if (SlotShown(i) && IsNegatedChoice(Engine.conditionSlots[std::size_t(i)].conditionChoice))
            negated = true;
    // Red while a shown slot is negated, navy otherwise.
    const QString colour = ColourFromWindowsValue(negated ? 255 : 8388608).name();
    for (QLabel* label : {LabelCondizione, LabelCampo, LabelValore})
        label->setStyleSheet(QStringLiteral("color: %1").arg(colour));
    // The enabled state of the first condition box stands for "slot 1 names a single field".
    // `UpdateSlotFurniture` must therefore have handled slot 0 before this result can be relied
    // on.
    const bool allFieldsShown = ConditionBox[0]->isEnabled() && !Engine.slot2Shown;
    LabelAllFields->setVisible(allFieldsShown);
    // `isHidden` is used because this also runs from the constructor, when no widget is visible
    // yet.
    const bool slotMenus = !ValueBox[0]->isHidden() && allFieldsShown;
    MenuFieldTable->setVisible(slotMenus);
    MenuCreateFieldTable->setVisible(slotMenus);
    MenuFieldAnalysis->setVisible(slotMenus);
    // The designed height holds three slots; without slot 3, 107/130 of it.
    constexpr int kDesignedSlotPanelHeight = 130;
    // The multiplication comes first on purpose: 130 * 107 / 130 gives 107, while 107 / 130 in
    // integers would be 0.
    SlotPanel->setFixedHeight(SlotShown(2) ? kDesignedSlotPanelHeight : kDesignedSlotPanelHeight * 107 / 130);
}

void TFormRicer::RefreshResultGrid()
{
    // Brings the grid in line with the engine's table and row. The flag keeps the cursor and width
    // changes below from being written back as if the user had made them. It ends as false
    // whatever it was before, so a caller that needs it longer must set it again.
    showing_ = true;
    static_cast<ResultTableModel*>(model_)->refresh();
    // Another archive or another set of columns takes its stored widths; else the kept ones.
    LoadSearchColumnWidths(*this);
    // The engine's row decides where the cursor goes; 0 or a row past the table leaves the grid's
    // cursor as it is. The column is kept, and without a current cell `column()` is -1, which
    // becomes 0.
    if (Engine.currentRow >= 1 && Engine.currentRow < Engine.table.rowCount()) {
        const int column = std::max(ResultGrid->currentIndex().column(), 0);
        ResultGrid->selectionModel()->setCurrentIndex(model_->index(Engine.currentRow - 1, column),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    showing_ = false;
    // Marks, colours and highlighting can change without a change of cell text, so the whole
    // viewport is repainted.
    ResultGrid->viewport()->update();
    UpdateSearchCounters(*this);
}

void TFormRicer::PlaceCursorAfterRefill()
{
    // Fewer than two table rows means there is no row below the header to put a cursor on.
    if (Engine.confirmed || Engine.table.rowCount() < 2)
        return;
    showing_ = true;
    // Read before the cursor moves. With `goToTop` it decides the column: 0 when the grid already
    // had a current cell, 1 when it had none. Without `goToTop` the present column is kept.
    const bool hadRow = ResultGrid->currentIndex().isValid();
    if (!Engine.goToTop)
        ResultGrid->scrollToBottom();
    // The engine placed the cursor: row 1, or six rows above the last result.
    const int column = Engine.goToTop ? (hadRow ? 0 : 1) : std::max(ResultGrid->currentIndex().column(), 0);
    ResultGrid->selectionModel()->setCurrentIndex(model_->index(Engine.currentRow - 1, column),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    showing_ = false;
}

void TFormRicer::ApplyColumnWidths()
{
    // The earlier value is restored instead of clearing the flag, so a call made while `showing_`
    // is set does not end the caller's protection.
    const bool wasShowing = showing_;
    showing_ = true;
    const int columns = model_->columnCount();
    // Stops at the shorter of the two: with six columns and four stored widths, columns 0 to 3 are
    // set. A stored 0 means no width is known, and that column keeps its present one.
    for (int c = 0; c < columns && std::size_t(c) < ColumnWidths.size(); ++c)
        if (ColumnWidths[std::size_t(c)] > 0)
            ResultGrid->setColumnWidth(c, ColumnWidths[std::size_t(c)]);
    showing_ = wasShowing;
}

// --- Handlers --------------------------------------------------------------------------------------

void TFormRicer::FieldBoxChange(int slot)
{
    if (showing_)
        return;
    SearchSlot& s = Engine.conditionSlots[std::size_t(slot)];
    // An index of -1, a box without a current item, is stored as all fields.
    s.fieldChoice = std::max(0, FieldBox[slot]->currentIndex());
    SearchEngine::EnforceAllFieldsRule(s);
    // The rule may have changed the condition. The box is updated with its signals blocked, so
    // `ConditionBoxChange` does not run in the middle of this handler.
    const QSignalBlocker block(ConditionBox[slot]);
    ConditionBox[slot]->setCurrentIndex(s.conditionChoice);
    // Choice i is shown in grid column i + 1, since columns 0 and 1 hold the row number and the
    // mark: choice 3 highlights column 4. All fields gives 0, which is no field column.
    HighlightedColumn = s.fieldChoice == kAllFieldsChoice ? 0 : s.fieldChoice + 1;
    UpdateSlotFurniture(slot);
    ResultGrid->viewport()->update();
}

void TFormRicer::ConditionBoxChange(int slot)
{
    if (showing_)
        return;
    SearchSlot& s = Engine.conditionSlots[std::size_t(slot)];
    s.conditionChoice = std::max(0, ConditionBox[slot]->currentIndex());
    SearchEngine::EnforceAllFieldsRule(s);
    // The box is written back only if the rule replaced the user's pick, and with signals blocked,
    // as this handler would otherwise call itself.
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
    // Runs for text set by the code as well as for typing. `GridRightClick` and `GridPrintableKey`
    // change only the box and rely on this to bring the value into the slot.
    Engine.conditionSlots[std::size_t(slot)].valueText = ValueBox[slot]->currentText();
}

void TFormRicer::PlusButtonClick(int slot)
{
    if (slot == 0) {
        Engine.slot2Shown = !Engine.slot2Shown;
        // The third slot cannot stay open without the second. Clearing its flag means that
        // reopening slot 2 later brings back slot 2 alone; the values of the closed slots are
        // kept.
        if (!Engine.slot2Shown)
            Engine.slot3Shown = false;
    } else if (slot == 1) {
        Engine.slot3Shown = !Engine.slot3Shown;
    }
    // One flag affects two rows, the button of this slot and the boxes of the next, so the rows
    // are all updated.
    for (int i = 0; i < 3; ++i)
        UpdateSlotFurniture(i);
}

void TFormRicer::ButtonSearchArchiveClick()
{
    if (Engine.confirmed)
        return;
    // Arguments in order: whole archive, record, show all, all slots. The grid is not refreshed
    // here, because the new result arrives through `Engine.resultRefilled`.
    Engine.RunSearchConditions(true, true, false, true);
}

void TFormRicer::ButtonSearchTableClick()
{
    if (Engine.confirmed)
        return;
    // Differs from the archive search only in the first argument: the conditions are applied
    // within the present result and narrow it down.
    Engine.RunSearchConditions(false, true, false, true);
}

void TFormRicer::ButtonShowAllClick()
{
    if (Engine.confirmed)
        return;
    // Shows everything without testing the slots, and with `record` off, as there is no search
    // value to record.
    Engine.RunSearchConditions(false, false, true, false);
}

void TFormRicer::ButtonNoFiltersClick()
{
    if (Engine.confirmed)
        return;
    Engine.SearchWholeArchiveWithoutFilters();
    // The engine's slots and filters no longer match what the boxes show after this search, so the
    // widgets are loaded again from the engine.
    ShowSearchState();
    ResultGrid->setFocus();
}

void TFormRicer::ButtonConfirmClick()
{
    // No `done` here: the engine decides whether the choice can be confirmed and closes the window
    // through its `closeWindow` callback. The other confirm buttons work the same way.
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
    // Goes straight to `done`, where `Engine.WindowClosed` drops the choice because nothing was
    // confirmed.
    done(QDialog::Rejected);
}

void TFormRicer::GridClick(int row)
{
    if (Engine.confirmed || row < 1)
        return;
    // Set here as well as by `currentRowChanged`, which does not fire when the clicked row is
    // already the current one.
    Engine.currentRow = row;
    UpdateSearchCounters(*this);
}

void TFormRicer::GridCtrlClick(int row)
{
    if (Engine.confirmed || row < 1)
        return;
    Engine.currentRow = row;
    Engine.ToggleRowMark(row);
    // Toggling a mark can itself confirm and close, so the flag is tested again before the grid is
    // touched.
    if (!Engine.confirmed)
        RefreshResultGrid();
}

void TFormRicer::GridHeaderClick(int column)
{
    // Columns 0 and 1 are the row number and the mark; they belong to no search field.
    if (Engine.confirmed || column < 2)
        return;
    const int slot = LastShownSlot();
    FieldBox[slot]->setCurrentIndex(column - 1);  // the field choice of grid column c is c - 1
    // Selecting the field already sets the highlight through `FieldBoxChange`, but that signal
    // does not come when the box held this field before, so it is set here too.
    HighlightedColumn = column;
    ResultGrid->viewport()->update();
}

void TFormRicer::GridRightClick(int row, int column, bool copyCell)
{
    if (Engine.confirmed || column < 2)
        return;
    const int slot = LastShownSlot();
    FieldBox[slot]->setCurrentIndex(column - 1);
    HighlightedColumn = column;
    // Setting the text replaces what was in the box and reaches the slot through `ValueBoxEdited`.
    // No search is started; the user still has to ask for one.
    if (copyCell)
        ValueBox[slot]->setEditText(Engine.table.cell(row, column));
    ResultGrid->viewport()->update();
}

void TFormRicer::GridRangeReleased(int firstRow, int lastRow)
{
    // A range needs at least two rows; a press and release on one row is handled by `GridClick`.
    if (Engine.confirmed || firstRow < 1 || lastRow <= firstRow)
        return;
    // The option is switched off during the loop and restored after it. With it on, a toggle would
    // act as the choice of one element, and the range would not be marked as a whole.
    const bool single = Engine.singleSelection;
    // Each row of the range toggles, as many marks as rows.
    Engine.singleSelection = false;
    // Dragging from row 3 to row 7 toggles five rows, and a row in the range that was already
    // marked loses its mark. The second test stops at the end of the table.
    for (int r = firstRow; r <= lastRow && r < Engine.table.rowCount(); ++r)
        Engine.ToggleRowMark(r);
    Engine.singleSelection = single;
    // With single selection on, the finished drag counts as the complete choice: the selection is
    // taken from the marks first, then confirmed. Without it the marks stay and the window remains
    // open.
    if (single && !Engine.confirmed) {
        Engine.SyncSelectionFromMarks();
        Engine.ConfirmMarkedElements();
        return;
    }
    if (!Engine.confirmed)
        RefreshResultGrid();
}

bool TFormRicer::GridPrintableKey(const QString& text)
{
    if (Engine.confirmed || text.size() != 1 || ValueBox[0]->isHidden())
        return false;
    const ushort code = text.at(0).unicode();
    // Takes the characters from space (32) to "z" (122). Control characters such as Tab and
    // Escape, and codes above 122, are left to the grid.
    if (code < 32 || code > 122)
        return false;
    QComboBox* box = ValueBox[LastShownSlot()];
    // Slot 1 may show its value box while the last slot searches for duplicates and has none; the
    // key then stays with the grid.
    if (box->isHidden())
        return false;
    // The typed character starts a new value in place of the old one. Moving the focus afterwards
    // sends the following keys directly to the box.
    box->setEditText(text);
    box->setFocus();
    return true;
}

void TFormRicer::LabelAllFieldsClick()
{
    // Works through `FieldBoxChange`, which also puts the condition under the all-fields rule and
    // hides this label again.
    FieldBox[0]->setCurrentIndex(kAllFieldsChoice);
}

void TFormRicer::TableButtonClick(int slot)
{
    PickSlotValueFromTable(*this, slot);
}

void TFormRicer::ButtonSelectAllClick()
{
    if (Engine.confirmed)
        return;
    // All rows take the opposite of row 1's mark.
    Engine.ToggleAllMarks(1);
    RefreshResultGrid();
}

void TFormRicer::GridDoubleClick(int row)
{
    if (Engine.confirmed)
        return;
    // Looks for text in the field columns before marking, so that a double click on one of the
    // empty rows does nothing. Columns 0 and 1 are left out, as a row number or mark says nothing
    // about an element.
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
    // Moves down after marking, so repeated Enter marks row after row. In a table of 11 rows,
    // header included, row 9 leads to 10, and from row 10 the cursor stays.
    if (row + 1 < Engine.table.rowCount())
        Engine.currentRow = row + 1;
    RefreshResultGrid();
}

void TFormRicer::OptionsChanged()
{
    if (showing_)
        return;
    // One handler serves the check boxes and both filter boxes and copies the options together,
    // whichever one changed. They are just stored here and take effect when a search or refill
    // reads them.
    Engine.singleSelection = CheckSingleSelection->isChecked();
    Engine.lettersAndDigitsOnly = CheckLettersDigits->isChecked();
    Engine.selectIfOnlyOne = CheckSelectIfOne->isChecked();
    Engine.goToTop = CheckGoToTop->isChecked();
    Engine.fitColumnsEachSearch = CheckFitColumns->isChecked();
    Engine.showOriginalDuplicates = CheckShowOriginal->isChecked();
    Engine.showComposedZeroStock = CheckComposedZeroStock->isChecked();
    Engine.activeChoice = std::max(0, ComboAttivi->currentIndex());
    Engine.stockChoice = std::max(0, ComboGiacenza->currentIndex());
    MenuSingleSelection->setChecked(Engine.singleSelection);
    // The exception among the options: it refills the table at once. It comes last so that the
    // refill already sees the other values.
    if (CheckShowResults->isChecked() != Engine.showResults) {
        Engine.showResults = CheckShowResults->isChecked();
        Engine.FillSearchResultTable(false);
    }
}

bool TFormRicer::FindPhraseInResults(bool ask)
{
    if (Engine.confirmed)
        return false;
    // Asks when told to, and also when a repeated search has no phrase yet. Cancelling leaves the
    // old phrase and the "next" button as they were.
    if (ask || FindPhrase.isEmpty()) {
        QString answer;
        if (!AskTextValue(QStringLiteral("Ricerca frase"), QStringLiteral("Frase da ricercare"), FindPhrase, answer,
                          false))
            return false;
        // An empty box answers the hidden-value mark, which is no phrase.
        FindPhrase = answer == kHiddenFieldValue ? QString() : UpperCaseText(answer);
    }
    // Switched off first, so it is on afterwards only if this run finds something.
    ButtonFindNext->setEnabled(false);
    // An empty phrase would match every cell.
    if (FindPhrase.isEmpty())
        return false;

    // The row number and the mark are no data: the search looks at the field columns.
    constexpr int firstColumn = 2;
    // The table may hold empty rows after the last result; the smaller of the two counts keeps the
    // search within real results.
    const int lastRow = std::min(Engine.shownCount, Engine.table.rowCount() - 1);
    const int lastColumn = model_->columnCount() - 1;
    const QModelIndex current = ResultGrid->currentIndex();
    int row = 1;
    int column = firstColumn;
    // The search starts one cell after the current one, or it would find the same cell again. From
    // the last column it goes on at column 2 of the next row.
    if (current.isValid()) {
        row = current.row() + 1;
        column = current.column() + 1;
        if (column > lastColumn) {
            ++row;
            column = firstColumn;
        }
    }
    for (int r = row; r <= lastRow; ++r) {
        // Only the first row begins part way through, and a cursor in the number or mark column is
        // moved on to column 2. The search does not wrap round: after the last row it reports no
        // hit.
        for (int c = r == row ? std::max(column, firstColumn) : firstColumn; c <= lastColumn; ++c) {
            // Both sides are in upper case, so the comparison ignores case, and the phrase may
            // stand anywhere in the cell.
            if (UpperCaseText(Engine.table.cell(r, c)).contains(FindPhrase)) {
                // Becoming the current cell is also what lets the next search continue from here.
                // Through `currentRowChanged` the engine's row, the counters and the photo follow.
                ResultGrid->setCurrentIndex(model_->index(r - 1, c));
                ResultGrid->scrollTo(model_->index(r - 1, c));
                ButtonFindNext->setEnabled(true);
                return true;
            }
        }
    }
    return false;
}

void TFormRicer::ShowOptionsPage(bool options)
{
    if (options)
        SetupSearchOptionButtons(*this);
    // The page must change before the photo is updated, because `UpdateSearchPhoto` tests which
    // page is current.
    Pages->setCurrentWidget(options ? OptionsPage : ResultsPage);
    // The frame would cover the options.
    UpdateSearchPhoto();
}

void TFormRicer::TranslateSearchWindow()
{
    // Texts are translated in place, from what the widgets show now. Running twice for one
    // language would feed translated texts back in, so the language last used is remembered.
    if (TranslatedLanguage == LanguageIndex)
        return;
    TranslatedLanguage = LanguageIndex;
    setWindowTitle(TranslateText(windowTitle()));
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        TranslateButton(button);
    for (QLabel* label : findChildren<QLabel*>())
        TranslateLabel(label);
    // Two levels are covered, the menus in the bar and their items; a menu nested deeper would
    // need its own loop.
    for (QAction* menu : MainMenu->actions()) {
        TranslateMenuItem(menu);
        if (menu->menu())
            for (QAction* item : menu->menu()->actions())
                TranslateMenuItem(item);
    }
}

void TFormRicer::UpdateSearchPhoto()
{
    const RecArchivio* archive = Engine.archive;
    // Each condition must hold for a photo to be shown; if one fails, `element` stays null and the
    // frame is hidden.
    const bool wanted = archive && archive->DAT.GestFotoOk && CheckShowPhoto->isChecked() &&
                        CheckShowResults->isChecked() && Pages->currentWidget() == ResultsPage && !Engine.confirmed;
    // The limit is `rowElements` and not the table's row count, since empty rows in the table have
    // no element. Row r belongs to entry r - 1.
    const int row = Engine.currentRow;
    const ELEM* element =
        wanted && row >= 1 && row <= int(Engine.rowElements.size()) ? Engine.rowElements[std::size_t(row - 1)] : nullptr;
    if (!element) {
        PhotoFrame->hide();
        return;
    }
    PhotoFrame->LeggiFoto(archive, element, true);
    // The frame is hidden while its own box hides the picture too: no empty panel over the grid.
    PhotoFrame->setVisible(PhotoFrame->HasPicture() || !PhotoFrame->CheckBox1->isChecked());
    // Still false while the dialog itself is hidden. The frame is raised because it shares its
    // space with sibling widgets that could otherwise cover it.
    if (PhotoFrame->isVisible()) {
        placePhotoFrame();
        PhotoFrame->raise();
    }
}

void TFormRicer::ButtonInsertPhotoClick()
{
    const int row = Engine.currentRow;
    if (Engine.confirmed || !Engine.archive || row < 1 || row > int(Engine.rowElements.size()))
        return;
    const ELEM* element = Engine.rowElements[std::size_t(row - 1)];
    const QString chosen = ChoosePhotoFile();
    if (chosen.isEmpty())
        return;
    // Switched on before loading, because this box can hide the picture, and the chosen photo is
    // meant to be seen.
    PhotoFrame->CheckBox1->setChecked(true);
    PhotoFrame->LeggiFotoDaFile(chosen);
    // A file that is no picture gives no photo; the element keeps the one it had.
    if (!PhotoFrame->HasPicture()) {
        // Loads the stored photo of the current element again, in place of the file that could not
        // be used.
        UpdateSearchPhoto();
        return;
    }
    const QString path = GetElementPhotoPath(Engine.archive, element);
    if (!PhotoFrame->SavePicture(path)) {
        TakeIOResult();
        ShowError(QStringLiteral("La foto non è stata salvata: file [") + path + QStringLiteral("] non scrivibile"));
    }
    // Reads the photo back from the element's own path, so the frame shows what is stored, whether
    // or not the saving worked.
    UpdateSearchPhoto();
}

void TFormRicer::ShowCurrentPhoto()
{
    const int row = Engine.currentRow;
    if (Engine.confirmed || !Engine.archive || row < 1 || row > int(Engine.rowElements.size()))
        return;
    ShowPhotoFile(GetElementPhotoPath(Engine.archive, Engine.rowElements[std::size_t(row - 1)]));
}

void TFormRicer::placePhotoFrame()
{
    // 60 pixels from the right edge and centred in height: a window of 1000 by 680 with a frame of
    // 180 by 220 puts it at 760, 230. In a window too small for that, `max` keeps the corner
    // inside.
    PhotoFrame->move(std::max(0, width() - 60 - PhotoFrame->width()), std::max(0, (height() - PhotoFrame->height()) / 2));
}

void TFormRicer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placePhotoFrame();
}

void TFormRicer::done(int result)
{
    // Every way of closing passes here: without confirmation nothing is chosen.
    Engine.WindowClosed();
    StoreSearchWindowOnClose(*this);
    PhotoFrame->hide();
    QDialog::done(result);
}

TFormRicer& SearchForm()
{
    return g_form.Get();
}

void ForgetSearchColumnWidths()
{
    // Uses `Existing`, so forgetting the widths does not build a window just for that. The archive
    // number is set to -1 together with the cleared list, so no archive counts as the one whose
    // widths are loaded.
    if (TFormRicer* form = g_form.Existing()) {
        form->ColumnWidths.clear();
        form->WidthsArchiveNumber = -1;
    }
}

void CreateSearchForm()
{
    SearchForm();
}

}  // namespace zel
