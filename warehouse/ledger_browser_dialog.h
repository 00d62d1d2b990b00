#pragma once

// The frame the two ledger browsers of the warehouse share (the stock ledger search and the current
// quantity movements): the "Totali", "Seleziona" and "Stampa" pages over one result grid whose row 0
// keeps the titles, the period, number and text-filter controls, the grouping boxes, find and sort,
// the column list of the printout and the printing through the grid print dialog or the text
// preview.

#include "core/output_hooks.h"
#include "core/window_positions.h"

#include <QDialog>

#include <array>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace zel {

class ClickLabel;
class RadioGroupBox;

class LedgerBrowserDialog : public QDialog {
    Q_OBJECT
public:
    void ApplyPeriodChoice();
    void Label_tClick(int quarter);
    void Label7Click(int tag);
    void Button_inzClick();
    void Button_ugClick();
    void Button_trovClick();
    void Button_succClick();
    void UpdateGroupingControls();
    // The last row before the first whose columns 0 and 1 are both blank (0 when none).
    int LastFilledRow() const;
    QString Cell(int row, int column) const;
    // The print mask from the column list, and the list from a mask.
    QString MaskFromColumnList() const;
    void TickColumnList(const QString& mask);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabTotali = nullptr;
    QWidget* TabSeleziona = nullptr;
    QWidget* TabStampa = nullptr;
    QTableWidget* JvSg = nullptr;
    QLabel* Label45 = nullptr;  // the count of the rows found

    // "Seleziona"
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QComboBox* ComboBox_Per = nullptr;
    QPushButton* Button_inz = nullptr;
    QPushButton* Button_ug = nullptr;
    ClickLabel* Label7_gg = nullptr;
    ClickLabel* Label7_mm = nullptr;
    ClickLabel* Label7_aa = nullptr;
    std::array<ClickLabel*, 4> Label_t{};
    QCheckBox* CheckBox8 = nullptr;  // "da numero"
    QSpinBox* SpinEdit2 = nullptr;
    QLabel* LabelToNumber = nullptr;  // "a num."
    QSpinBox* SpinEdit3 = nullptr;
    ClickLabel* Label3 = nullptr;  // "Carico/Acquisto"
    ClickLabel* Label4 = nullptr;  // "Scarico/Vendita"
    QCheckBox* CheckBox_ttAcqu = nullptr;
    QCheckBox* CheckBox_ttVend = nullptr;
    // The three text filters: enable, column, text, "inizia", "contiene", "non", picker.
    std::array<QCheckBox*, 3> FilterOn{};
    std::array<QComboBox*, 3> FilterColumn{};
    std::array<QLineEdit*, 3> FilterEdit{};
    std::array<QCheckBox*, 3> FilterStarts{};
    std::array<QCheckBox*, 3> FilterContains{};
    std::array<QCheckBox*, 3> FilterNot{};
    std::array<QPushButton*, 3> SpeedButton{};
    RadioGroupBox* RadioGroup1 = nullptr;  // the party archive of a name filter
    QCheckBox* CheckBox21 = nullptr;       // "raggruppa per ..."
    QComboBox* ComboBox4 = nullptr;
    QCheckBox* CheckBox25 = nullptr;  // "Separa i movimenti"
    QCheckBox* CheckBox30 = nullptr;  // "Elenca dati raggruppati"
    QCheckBox* CheckBox01_01 = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Ricerca"
    QPushButton* Button_Ordina = nullptr;
    QPushButton* Button_Mod = nullptr;
    QPushButton* JvXPButton5 = nullptr;  // "Memorizza"
    QPushButton* JvXPButton6 = nullptr;  // "Carica"
    QPushButton* JvXPButton1 = nullptr;  // "Help"
    QPushButton* BitBtn1 = nullptr;      // "Chiudi"

    // "Totali"
    QLabel* ProductionLoadCaption = nullptr;
    QLabel* ProductionUnloadCaption = nullptr;
    QLabel* ProductionLoadQuantity = nullptr;
    QLabel* ProductionUnloadQuantity = nullptr;
    QLabel* Label37 = nullptr;
    QLabel* Label41 = nullptr;
    QCheckBox* CheckBox29 = nullptr;
    QPushButton* Button_calc = nullptr;
    QPushButton* Button_trov = nullptr;
    QPushButton* Button_succ = nullptr;
    QPushButton* BitBtn3 = nullptr;

    // "Stampa"
    QListWidget* CheckListBox1 = nullptr;
    QCheckBox* CheckBox14 = nullptr;
    QCheckBox* CheckBox16 = nullptr;
    QCheckBox* CheckBox20 = nullptr;  // "Stampa solo le prime"
    QSpinBox* SpinEdit4 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;  // print font size
    QPushButton* BitBtn4 = nullptr;  // "Stampa"
    QPushButton* BitBtn5 = nullptr;  // "Chiudi"
    QPushButton* BitBtn6 = nullptr;  // "Help"

protected:
    LedgerBrowserDialog(QWidget* parent, const QString& name, const QString& title);

    // What the derived browser does when its filters, its grid cursor or its sort change.
    virtual void FilterControlsChanged() = 0;
    virtual void PickFilterValue(int filterRow) = 0;
    virtual void ModifyButtonChanged() = 0;
    virtual void SortGrid(int column) = 0;

    QGroupBox* buildPeriodGroup(QPushButton* extra);
    QGroupBox* buildNumberGroup(const QString& caption);
    // The clickable captions of the movement types, underlined.
    void buildTypeCaptions();
    QGroupBox* buildTextFilterGroup();
    // CheckBox21, ComboBox4, CheckBox25, CheckBox30 and CheckBox01_01, with their tips.
    void buildGroupingBoxes();
    // The analysis captions and CheckBox29 (ticked), for the "Totali" page.
    void buildAnalysisLabels();
    // The calculator, find, find-next and close buttons of the "Totali" page.
    QVBoxLayout* buildFindButtons();
    // "Ricerca", "Memorizza", "Carica" and "Help" of the "Seleziona" page.
    QVBoxLayout* buildSearchCommands(const QString& helpPage, const std::function<void()>& search);
    // The column list, the first-rows choice and the font size of the "Stampa" page.
    void buildPrintColumnControls();
    // The "Stampa", "Chiudi" and "Help" buttons of the "Stampa" page.
    QVBoxLayout* buildPrintButtons(const QString& helpPage, const std::function<void()>& print, bool helpFirst);
    // The result grid and the bottom bar, under the pages.
    void buildResultFrame(int columns, std::initializer_list<QPushButton*> commands);

    // The titles into row 0, the header, the filter and grouping column choices and the column list;
    // the filter rows set on their first columns.
    void fillColumnChoices(const QStringList& titles, std::array<int, 3> filterColumns);
    // The opening state shared by both: numbers, the period (the default one, the last one or this
    // month to the year's end), the article and party filters, the party archives, today's captions.
    void prepareSelection(const QString& articleCode, const QString& party, const QDate& from, const QDate& to);
    // A row's box shows once the row above is in use, its controls while it is ticked, its picker
    // for the pickable columns; true when a shown filter is on the party column.
    bool showTextFilterRows(const std::function<bool(int)>& pickable, int partyColumn);
    void setCell(int row, int column, const QString& text);
    // Grows the grid by whole steps of `growth` rows to hold `rows` rows below the titles.
    void ensureResultRows(int rows, int growth);
    void sortRows(int column, int last, bool numeric);
    virtual void paintRow(int row) = 0;

    // Prints the grid's first `rows` rows with the columns ticked in the list.
    struct PrintJob {
        QString* mask = nullptr;  // the kept print mask, taken from the list and given back
        int rows = 0;
        int apart = 0;
        int columns = 0;
        int previewSlot = 0;
        GridLeftAlignedColumns left;
        bool totalsNote = false;
        int noteWidth1 = 0;
        int noteWidth2 = 0;
        // The preview's totals widths as parts of its line width.
        double textDivisor1 = 1;
        double textDivisor2 = 1;
        std::function<QStringList(int, int)> totalsLines;
    };
    void printResults(const PrintJob& job);

    // A right-aligned label of a total.
    static QLabel* NewValueLabel();
    // The colour made darker by `step` on each channel, as the grid shades its key columns.
    static QColor Darkened(const QColor& colour, int step);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    bool resultsPresent_ = false;
    bool modifyEnabled_ = true;
    bool findSucceeded_ = false;
    KeptWindowPlacement placement_;
};

}  // namespace zel
