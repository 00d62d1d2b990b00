#pragma once

// What the windows of the monthly stock summary and of the stock rotation share: a hidden data grid
// with every column (kept by the window as plain texts) and the visible grid `StringGrid1v`
// projecting the columns checked in the chooser, the period and date options, the extra article
// field, "Visualizza", "Ricerca P.N.", "Ordina", "Stampa", the calculator and the cell colours.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace zel {

class GradientWidget;
class RadioGroupBox;
struct RecArchivio;

// Above this many articles the visible grid is rebuilt only on "Visualizza".
inline constexpr int kStockAnalysisRebuildLimit = 3000;

class StockAnalysisForm : public QDialog {
public:
    // Rebuilds the visible grid from the data grid: columns 0 to 2 and each checked column.
    void RebuildVisibleGrid();
    // The chooser's items named after the data grid's headings, their checks kept by column.
    void RefillChooser();
    // Exactly the given data columns checked.
    void CheckChooserColumns(const std::vector<int>& columns);
    // The chooser as "S"/"N" letters from the first chooser column, and back.
    QString ChooserLetters() const;
    void SetChooserLetters(const QString& letters);
    // The data columns checked, in data-column order.
    std::vector<int> CheckedColumns() const;
    // The data column shown in a column of the visible grid, -1 when none.
    int DataColumnOf(int visibleColumn) const;

    // The data grid built anew for the selected articles with the active extra field.
    virtual void BuildGrids() = 0;
    // The remembered boxes stored back.
    virtual void StoreChoices();
    // Shows the prepared window modally in its kept place, then keeps its choices.
    void ShowKeepingChoices();

    // The date options: labels and visibility, then the dates reset while the picker shows.
    void DateOptionsClick();
    // The extra field chosen through the structure editor, its box switched on.
    void BitBtnCampoClick();
    void BitBtnStampaClick();
    void ButtonOrdinaClick();
    void ButtonRicercaPNClick();
    void ButtonVisualizzaClick();
    void BitBtnCalcClick();

    // The extra field when its box is on, else 0.
    int ActiveExtraField() const;
    // A field number beyond the archive's fields (the layout changed) is dropped and its box
    // switched off.
    void SetExtraField(int field);
    int extraField() const { return extraField_; }
    bool lastRebuildSkipped() const { return rebuildSkipped_; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetVis = nullptr;
    QWidget* TabSheetPar = nullptr;
    QTableWidget* StringGrid1v = nullptr;
    QGroupBox* GroupBoxVis = nullptr;
    RadioGroupBox* RadioGroupVis = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QLabel* LabelAnno = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* LabelData = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QLabel* LabelDal = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QCheckBox* CheckBox01_01 = nullptr;
    QCheckBox* CheckBox_Iva = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QLabel* LabelCampo = nullptr;
    QPushButton* BitBtnCampo = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtnCalcola = nullptr;
    QPushButton* BitBtnStampa = nullptr;
    QPushButton* BitBtnChiudi = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnCalc = nullptr;
    QPushButton* ButtonVisualizza = nullptr;
    QPushButton* ButtonRicercaPN = nullptr;
    QPushButton* ButtonRaggruppa = nullptr;
    QPushButton* ButtonOrdina = nullptr;

protected:
    // The personalisation lines of the extra field's box and of its number.
    struct ExtraFieldLines {
        int box = 0;
        int number = 0;
    };
    StockAnalysisForm(const QString& formName, const QString& caption, int dataColumns, ExtraFieldLines lines);

    // Lays the window out: the options of the derived window go into `options` (beside the common
    // ones), extra left buttons into the bar.
    void LayOut(QVBoxLayout* options, std::initializer_list<QPushButton*> extraLeftButtons,
                QWidget* besideGrid = nullptr);

    // The rows to show, full width: the data grid after the removal of empty rows.
    virtual std::vector<std::vector<QString>> ShownRows() const = 0;
    virtual QString DataHeading(int column) const = 0;
    int ArticleCount() const { return selected_; }
    // The cell's text colour and the darkening of its column.
    virtual QColor CellColour(int dataColumn, const QString& text) const = 0;
    virtual int ColumnDarkening(int dataColumn) const = 0;
    virtual bool NumericColumn(int dataColumn) const = 0;
    virtual bool DateColumn(int dataColumn) const { return (void)dataColumn, false; }
    virtual QString PrintTitle() const = 0;
    virtual int PrintSlot() const = 0;
    virtual QString& PrintMask() = 0;
    // The label of the date picker in whole-year mode and in range mode.
    virtual QString DateLabel(bool range) const = 0;
    // Called after the date options changed (the derived window shows its own controls).
    virtual void DateOptionsChanged() {}

    // The title suffix of a print: " anno " + year or " dal 01/01 al " + the last date.
    QString PeriodText() const;
    // The last date key and the first (0 outside range mode), with their years.
    void PeriodKeys(int& firstDate, int& lastDate, int& firstYear, int& lastYear) const;
    // The progress bar from 0 to the maximum, shown.
    void StartProgress(int maximum);
    void StepProgress();
    void EndProgress();
    // After "Calcola": Visualizza enabled, the visible grid rebuilt (unless over the limit).
    void AfterComputation();
    // Whether the visible grid follows every change (not over the limit).
    bool RebuildsOnChange() const;

    // The articles of the selection, counted.
    void setArticles(RecArchivio* articles);
    // The remembered boxes and the extra field.
    void restoreChoices();
    // The grids of an opening, "Visualizza" only for a long selection (and off until a computation).
    void buildOpeningGrids();
    // The end of an opening: the visible grid rebuilt and shown, the first article's column 3 current.
    void openOnGrid();
    // Grids that no longer fit the options (another extra field, or grouped) are built again, the
    // chosen columns kept.
    void rebuildStaleGrids();
    // The grids built through `build` with the active extra field: not computed, not grouped.
    void buildGridsWith(const std::function<void(int extraField)>& build);
    // "Raggruppa": the rows grouped by the extra field through `group`; the chosen columns that still
    // have a heading stay chosen.
    void groupRowsWith(const std::function<void()>& group);
    // The rows of a data grid as plain texts.
    template <class Cells>
    static std::vector<std::vector<QString>> PlainRows(const std::vector<Cells>& cells)
    {
        std::vector<std::vector<QString>> rows;
        rows.reserve(cells.size());
        for (const auto& row : cells)
            rows.emplace_back(row.begin(), row.end());
        return rows;
    }

    RecArchivio* articles_ = nullptr;
    int selected_ = 0;

    QString formName_;
    int dataColumns_;
    int extraField_ = 0;
    bool computed_ = false;
    bool grouped_ = false;
    int builtExtraField_ = 0;
    GradientWidget* buttonPanel_ = nullptr;

private:
    ExtraFieldLines extraFieldLines_;
    std::vector<int> visibleColumns_;
    bool rebuildSkipped_ = false;
    bool fillingChooser_ = false;
};

// The singular or plural name of the archive for the side ("Vendite" customers, else suppliers).
RecArchivio* PartiesArchiveOfSide(bool sales);

}  // namespace zel
