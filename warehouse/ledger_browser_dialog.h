#pragma once

// The frame the two ledger browsers of the warehouse share (the stock ledger search and the current
// quantity movements): the "Totali", "Seleziona" and "Stampa" pages over one result grid whose row 0
// keeps the titles, the period, number and text-filter controls, the grouping boxes, find and sort,
// the column list of the printout and the printing through the grid print dialog or the text
// preview.

#include "core/output_hooks.h"
#include "core/window_positions.h"
#include "warehouse/stock_ledger_search.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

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
struct RecArchivio;

// What a browser keeps until the program is closed: the period of its last showing and its print
// columns.
struct LedgerBrowserMemory {
    bool periodSet = false;
    QDate from, to;
    QString printMask;
};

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
    // The correction command shows on a single result row with a number and a date, until a grouped
    // search.
    void UpdateModifyButton();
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

    // The settings file of the form's parameters: the boxes one per line, the filter and grouping
    // columns, the period, the filter texts, the spin boxes, then the boxes that came later. Loading
    // gives values only, no click actions, so the file restores exactly what was saved; a failed
    // write says so.
    void SalvaIn(const QString& path);
    void CaricaDa(const QString& path);
    // True when the articles are loaded and the warehouse module may be used.
    static bool MayOpen();
    // Shows the prepared browser modally and keeps its period for the next opening.
    void ShowKeepingPeriod(LedgerBrowserMemory& memory);

protected:
    LedgerBrowserDialog(QWidget* parent, const QString& name, const QString& title);

    // The four boxes of one side of the movement types, the "tutti" box's followers.
    using TypeBoxes = std::array<QCheckBox*, 4>;
    // A click on a side's "tutti": unticked, it unticks its boxes too.
    void allTypesClicked(QCheckBox* all, const TypeBoxes& boxes);
    // A click on a side's caption: the first box turns over and the others follow it.
    static void toggleTypes(const TypeBoxes& boxes);
    // Before a search, the boxes of a side whose "tutti" is ticked are ticked.
    static void tickTypesOfAll(QCheckBox* all, const TypeBoxes& boxes);
    // A side's boxes show only while its "tutti" is unticked.
    static void showTypesUnlessAll(QCheckBox* all, const TypeBoxes& boxes);

    // What the derived browser does when its filters or its sort change.
    virtual void FilterControlsChanged() = 0;
    virtual void PickFilterValue(int filterRow) = 0;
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
    // The period of an opening: the default one, the last one shown or this month to the year's end.
    static void openingPeriod(bool defaultPeriod, const LedgerBrowserMemory& memory, QDate& from, QDate& to);
    // The opening state shared by both: numbers, the period (the default one, the last one or this
    // month to the year's end), the article and party filters, the party archives, today's captions.
    void prepareSelection(const QString& articleCode, const QString& party, const QDate& from, const QDate& to);
    // A row's box shows once the row above is in use, its controls while it is ticked, its picker
    // for the pickable columns; true when a shown filter is on the party column.
    bool showTextFilterRows(const std::function<bool(int)>& pickable, int partyColumn);
    // The controls' period, numbers, text filters and grouping as the searches read them.
    void readQueryOptions(LedgerQueryOptions& options) const;
    // The filter pickers of the article code and description and of the party name; false for
    // another column.
    bool pickArticleOrPartyValue(int column, int partyColumn, QLineEdit* edit);
    // The picker of the archive's category field with the predefined role.
    static void pickCategoryValue(RecArchivio* archive, int role, QLineEdit* edit);
    void setCell(int row, int column, const QString& text);
    // The result rows emptied, their colours dropped; the filter texts cleaned by `clean`.
    void clearResults(QString (*clean)(const QString&));
    // The span of an opening: the whole period.
    void resetSpan(const QDate& from, const QDate& to);
    // The print settings of an opening: the font size, the column list from the kept mask, no count
    // and no printing before a search.
    void preparePrintState(const QString& mask);
    // The rows into the grid below the titles, grown by kResultRowGrowth.
    void showResultRows(const std::vector<QStringList>& rows);
    void writeRow(int row, const QStringList& cells);
    // The count under the grid; `found`: there are results to correct and to fit.
    void showResultCount(const QString& text, bool found);
    // The end of a search: printing enabled, no correction after a grouped search, the grid focused
    // and its first `fittedColumns` columns fitted.
    void finishSearch(bool grouping, int fittedColumns);
    void fitColumns(int fittedColumns);
    // Grows the grid by whole steps of `growth` rows to hold `rows` rows below the titles.
    void ensureResultRows(int rows, int growth);
    void sortRows(int column, int last, bool numeric);
    virtual void paintRow(int row) = 0;
    // A row's colours: white for loads (types 0, 1, 2, 6 by the first digit of column 4), the other
    // rows in the second table colour; columns 0 and 4 darker, the two `lightColumns` a little;
    // the font colour by column, numbers on the right.
    void paintResultRow(int row, std::array<int, 2> lightColumns, const std::function<QColor(int)>& ink,
                        bool (*rightAligned)(int));
    // The correction's movement of the current row: false, with the message, when its date or number
    // does not read.
    bool currentRowMovement(const QString& badYear, const QString& badNumber, int& number, int& year) const;

    // The boxes of the settings file in their stored order, before and after the shared part.
    struct SettingsBoxes {
        std::vector<QCheckBox*> leading;
        std::vector<QCheckBox*> trailing;
    };
    virtual SettingsBoxes settingsBoxes() const = 0;
    // The settings file of this browser's kind (its "~nn" name), chosen to save or to load.
    void chooseSettingsFile(const QString& kind, bool save);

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
    void done(int code) override;

    // The guard of a search: the wait window with its caption, hidden at the end.
    class SearchWait {
    public:
        explicit SearchWait(const QString& caption);
        ~SearchWait();
        SearchWait(const SearchWait&) = delete;
        SearchWait& operator=(const SearchWait&) = delete;
    };

    int resultColumns_ = 0;
    LedgerSpan span_;
    bool resultsPresent_ = false;
    bool modifyEnabled_ = true;
    bool findSucceeded_ = false;
    KeptWindowPlacement placement_;
};

}  // namespace zel
