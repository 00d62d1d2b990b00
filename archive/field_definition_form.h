#pragma once

// TFormArchDt, "Modifica Dati Campi Archivio": the grid of an archive's fields with a side panel
// that edits the current row (full mode), or only the names with the default role names at hand
// (rename mode). OK writes the grid back and saves the structure file.

#include "core/window_positions.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zel {

class RadioGroupBox;
struct RecArchivio;

class TFormArchDt : public QDialog {
    Q_OBJECT
public:
    // Grid columns of full mode.
    enum Column {
        ColNumber = 0, ColName, ColKind, ColRounding, ColTransform, ColEditMode, ColHelp, ColFormula,
        ColInfoFile, ColTableFile, ColInfoBits, ColColour, ColPage, FullModeColumns
    };

    TFormArchDt(RecArchivio* archive, bool fullMode, QWidget* parent = nullptr);

    QTableWidget* StringGrid1;
    RadioGroupBox* RadioGroup1;
    RadioGroupBox* RadioGroup2_Arr;
    RadioGroupBox* RadioGroup5_Dec;
    RadioGroupBox* RadioGroup5_00;
    RadioGroupBox* RadioGroup3;
    RadioGroupBox* RadioGroup4;
    QGroupBox* GroupBox1;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QPushButton* Panel_col;
    QPushButton* Button4;
    RadioGroupBox* RadioGroup_pg;
    QPushButton* Button3;
    QPushButton* Button1;
    QPushButton* Button2;
    QLabel* Label1;
    QLabel* Label2;
    QGroupBox* GroupBox3;
    QComboBox* ComboBox3;
    QPushButton* JvXPButton1;
    QPushButton* Button5;
    QCheckBox* CheckBox4;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

    // Grid contents.
    void FillGrid();
    // Checks every row's formula; an invalid one is reported once per row.
    void CheckFormulas();
    // The side panel from the current row (full mode).
    void SetControlsFromRow();
    void UpdateControlVisibility();

    // Side panel events: each writes into the current row unless the panel is being set.
    void RadioGroup1Click();
    void RoundingClick();
    void RadioGroup3Click();
    void RadioGroup4Click();
    void RadioGroup_pgClick();
    void CheckBoxClick();
    void Panel_colClick();

    void Button4Click();  // default colours
    void Button3Click();  // default pages
    void Button5Click();  // default names (rename mode)
    void JvXPButton1Click();
    // Enter or Tab in the grid, at the current cell.
    void StringGrid1KeyEnter();
    void StringGrid1DblClick(int row, int column);
    void Button1Click();
    void Button2Click();

    void BitBtn1Click();  // OK
    void BitBtn2Click();  // Annulla
    void BitBtn3Click();  // Help

    // Default names of the row's information and table files (full mode, a named field).
    void FillDefaultFileNames(int row);
    // The formula shortcuts of every row, then the formula check.
    void ExpandAllFormulaShortcuts();

    // The explanation of a grid column (Label2).
    static QString ColumnExplanation(int column);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int currentFieldRow() const;
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QStringList upperFieldNames() const;
    QStringList gridFieldNames() const;
    int cellInteger(int row, int column, bool& numericError) const;
    void setIntegerCell(int row, int column, qint64 value);
    void applyDefaultColoursOrPages(bool pages);
    void storeRow(int row, bool& numericError);

    RecArchivio* archive_;
    bool fullMode_;
    bool syncing_ = false;
    KeptWindowPlacement placement_;
};

}  // namespace zel
