#pragma once

// The search window "Ricerca": created once and reused by every search. Its widgets are bound to
// the search engine (masterdata/search_engine.h), which holds the slots, the options and the result;
// the handlers turn the user's gestures into the engine's operations.

#include "masterdata/search_engine.h"

#include <QDialog>

#include <array>

class QAbstractTableModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace zel {

class TFormRicer : public QDialog {
    Q_OBJECT
public:
    explicit TFormRicer(QWidget* parent = nullptr);
    ~TFormRicer() override;

    SearchEngine Engine;

    // Slots: field, condition and value boxes, "+" buttons.
    QLabel* LabelSeleziona;
    QLabel* LabelCampo;
    QLabel* LabelCondizione;
    QLabel* LabelValore;
    std::array<QComboBox*, 3> FieldBox{};
    std::array<QComboBox*, 3> ConditionBox{};
    std::array<QComboBox*, 3> ValueBox{};
    std::array<QToolButton*, 3> PlusButton{};

    // Filters.
    QLabel* LabelAttivi;
    QComboBox* ComboAttivi;
    QLabel* LabelGiacenza;
    QComboBox* ComboGiacenza;
    QCheckBox* CheckComposedZeroStock;

    // Options.
    QCheckBox* CheckSingleSelection;
    QCheckBox* CheckLettersDigits;
    QCheckBox* CheckSelectIfOne;
    QCheckBox* CheckGoToTop;
    QCheckBox* CheckFitColumns;
    QCheckBox* CheckShowResults;
    QCheckBox* CheckShowOriginal;

    // Search commands.
    QPushButton* ButtonSearchArchive;
    QPushButton* ButtonSearchTable;
    QPushButton* ButtonShowAll;
    QToolButton* ButtonNoFilters;

    // Result.
    QTableView* ResultGrid;
    QLabel* LabelShown;
    QLabel* LabelDuration;

    // Confirming.
    QGroupBox* GroupConfirm;
    QPushButton* ButtonConfirm;
    QPushButton* ButtonAllShown;
    QPushButton* ButtonWholeArchive;
    QPushButton* ButtonNew;
    QPushButton* ButtonCancel;

    // The archive whose value history the boxes hold (the window reloads it for another one).
    const RecArchivio* HistoryArchive = nullptr;

    // Handlers.
    void FieldBoxChange(int slot);
    void ConditionBoxChange(int slot);
    void ValueBoxEdited(int slot);
    void PlusButtonClick(int slot);
    void ButtonSearchArchiveClick();
    void ButtonSearchTableClick();
    void ButtonShowAllClick();
    void ButtonNoFiltersClick();
    void ButtonConfirmClick();
    void ButtonAllShownClick();
    void ButtonWholeArchiveClick();
    void ButtonNewClick();
    void ButtonCancelClick();
    void GridDoubleClick(int row);
    void GridEnter(int row);
    void OptionsChanged();

    // Engine to widgets: the field lists of the bound archive, slots, options and filters.
    void ShowSearchState();
    // The slot's furniture: condition list, value box and "+" buttons.
    void UpdateSlotFurniture(int slot);
    // The grid follows the engine's table.
    void RefreshResultGrid();

    void done(int result) override;

private:
    void connectWidgets();
    QAbstractTableModel* model_ = nullptr;
    bool showing_ = false;  // the window is writing its own widgets
};

// The one search window of the program run, created on first use.
TFormRicer& SearchForm();
void CreateSearchForm();

}  // namespace zel
