#pragma once

// The search window "Ricerca": created once and reused by every search. Its widgets are bound to
// the search engine (masterdata/search_engine.h), which holds the slots, the options and the result;
// the handlers turn the user's gestures into the engine's operations.

#include "masterdata/search_engine.h"

#include <QDialog>

#include <array>
#include <vector>

class QAbstractTableModel;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QStackedWidget;
class QPushButton;
class QTableView;
class QToolButton;

namespace zel {

class TFrameVsFt;

class TFormRicer : public QDialog {
    Q_OBJECT
public:
    explicit TFormRicer(QWidget* parent = nullptr);
    ~TFormRicer() override;

    SearchEngine Engine;

    QMenuBar* MainMenu;

    // Slots: field, condition and value boxes, "+" buttons, table buttons.
    QWidget* SlotPanel;
    QLabel* LabelSeleziona;
    QLabel* LabelAllFields;  // the label that chooses all fields
    QLabel* LabelCampo;
    QLabel* LabelCondizione;
    QLabel* LabelValore;
    std::array<QComboBox*, 3> FieldBox{};
    std::array<QComboBox*, 3> ConditionBox{};
    std::array<QComboBox*, 3> ValueBox{};
    std::array<QToolButton*, 3> PlusButton{};
    std::array<QToolButton*, 3> TableButton{};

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
    QCheckBox* CheckShowColours;   // "Visualizza Colori"
    QCheckBox* CheckShowPhoto;     // "Visualizza Foto"
    QCheckBox* CheckSearchOption;  // "Attiva Ricerca per Gruppi" / "Attiva Ricerca Rapida"

    // Option buttons.
    QPushButton* ButtonGroups;
    QPushButton* ButtonQuick;
    QPushButton* ButtonDBase;
    QPushButton* ButtonCatalog;
    QPushButton* ButtonChart;
    QPushButton* ButtonInsertPhoto;
    QPushButton* ButtonPrevSearch;
    QPushButton* ButtonNextSearch;
    // The window's parameters memorised under a name, and loaded again.
    QToolButton* ButtonSaveConfiguration;
    QToolButton* ButtonLoadConfiguration;
    QPushButton* ButtonSelectAll;

    // Search commands.
    QPushButton* ButtonSearchArchive;
    QPushButton* ButtonSearchTable;
    QPushButton* ButtonShowAll;
    QToolButton* ButtonNoFilters;

    // The results page and the options page, switched by "Parametri" and "OK".
    QStackedWidget* Pages;
    QWidget* ResultsPage;
    QWidget* OptionsPage;
    QPushButton* ButtonParameters;  // "Parametri"
    QPushButton* ButtonOptionsOk;   // "OK"

    // Result.
    QTableView* ResultGrid;
    QPushButton* ButtonFind;      // " Trova ": asks a phrase
    QPushButton* ButtonFindNext;  // " Trova ": the same phrase again
    // The photo of the current row's element, over the grid at the window's right.
    TFrameVsFt* PhotoFrame;
    QLabel* LabelResultCaption;  // "Ricercati e visualizzati in tabella:" / "Trovati:"
    QLabel* LabelShown;
    QLabel* LabelMarkedCaption;  // "Selezionati:"
    QLabel* LabelMarked;
    QLabel* LabelDuration;

    // Confirming.
    QGroupBox* GroupConfirm;
    QPushButton* ButtonConfirm;
    QPushButton* ButtonAllShown;
    QPushButton* ButtonWholeArchive;
    QPushButton* ButtonNew;
    QPushButton* ButtonCancel;

    // Menu items that follow the buttons and the slots.
    QAction* MenuSingleSelection;
    QAction* MenuSearchTable;
    QAction* MenuConfirmAllShown;
    QAction* MenuConfirmMarked;
    QAction* MenuPrevSearch;
    QAction* MenuNextSearch;
    QAction* MenuGroupSearch;  // "Ricerca per Gruppi", as "Gruppi"
    QAction* MenuFieldTable;
    QAction* MenuCreateFieldTable;
    QAction* MenuFieldAnalysis;
    QAction* MenuShowPhoto;  // "Visualizza Foto": the current element's photo in the viewer

    // The archive whose value history the boxes hold (the window reloads it for another one).
    const RecArchivio* HistoryArchive = nullptr;
    // The grid column of the field chosen last; 0 none.
    int HighlightedColumn = 0;
    // The widths of the grid's columns, kept across refills, and the archive number they belong to.
    std::vector<int> ColumnWidths;
    int WidthsArchiveNumber = -1;
    // The phrase of " Trova " (upper-cased) and whether it was found last time.
    QString FindPhrase;
    // The interface language the captions were translated to; 0 not yet.
    int TranslatedLanguage = 0;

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
    void GridClick(int row);
    void GridCtrlClick(int row);
    // A click on the title of a grid column.
    void GridHeaderClick(int column);
    void GridRightClick(int row, int column, bool copyCell);
    // The mouse released over a range of data rows.
    void GridRangeReleased(int firstRow, int lastRow);
    // A printable key typed on the grid; true when it went to a value box.
    bool GridPrintableKey(const QString& text);
    void LabelAllFieldsClick();
    void TableButtonClick(int slot);
    void ButtonSelectAllClick();
    void OptionsChanged();
    // " Trova ": asks the phrase (or, for the second button, continues with the one found last) and
    // looks for it in the results after the current cell; true when found.
    bool FindPhraseInResults(bool ask);
    // The options page ("Parametri") or the results page ("OK").
    void ShowOptionsPage(bool options);
    // The captions through the translation layer, once per interface language.
    void TranslateSearchWindow();
    // The photo frame follows "Visualizza Foto", "Visualizza Risultati" and the current row.
    void UpdateSearchPhoto();
    // "Inserisci Foto": a picture file chosen for the current row's element becomes its photo.
    void ButtonInsertPhotoClick();
    // The current row's element photo in the photo viewer.
    void ShowCurrentPhoto();

    // Engine to widgets: the field lists of the bound archive, slots, options and filters.
    void ShowSearchState();
    // The slot's furniture: condition list, value box and "+" buttons.
    void UpdateSlotFurniture(int slot);
    // The grid follows the engine's table.
    void RefreshResultGrid();
    // After a refill: the cursor to the top, or near the last rows.
    void PlaceCursorAfterRefill();
    // The labels of the slots: red while a shown slot is negated; "Tutti i campi" and its menus.
    void UpdateSlotLabels();
    bool SlotShown(int slot) const;
    // The last of the shown slots (0..2).
    int LastShownSlot() const;
    // ColumnWidths onto the grid.
    void ApplyColumnWidths();

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePhotoFrame();
    void connectWidgets();
    QAbstractTableModel* model_ = nullptr;
    // Event filters that call the form: removed before its members die.
    std::vector<QObject*> eventFilters_;
    bool showing_ = false;  // the window is writing its own widgets
};

// The one search window of the program run, created on first use.
TFormRicer& SearchForm();
void CreateSearchForm();
// The search applies its column widths again at its next opening (the active fields changed).
void ForgetSearchColumnWidths();

}  // namespace zel
