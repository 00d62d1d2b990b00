#pragma once

// "Parametri di Stampa" of a grid printed as text: the columns, the sheet width by orientation, the
// character size, the line spacing, the splitting of long data, the separator rules, and the switch
// between text and tabular print for the next print.

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class TFormAnStParametri : public QDialog {
public:
    explicit TFormAnStParametri(QWidget* parent = nullptr);

    QListWidget* ColumnList;
    QLabel* SheetWidthLabel;
    QSpinBox* PortraitWidthBox;   // shown in portrait
    QSpinBox* LandscapeWidthBox;  // shown in landscape, in the same place
    QPushButton* SheetButton;     // "Foglio Orizzontale" / "Foglio Verticale"
    QPushButton* PrinterSetupButton;
    QSpinBox* CharSizeBox;
    QSpinBox* LineSpacingBox;
    QCheckBox* SplitBox;
    QGroupBox* SplitGroup;
    QSpinBox* ExtraLinesBox;
    QLabel* ExtraLinesLabel;
    QCheckBox* TruncateBox;
    QCheckBox* HorizontalRuleBox;
    QCheckBox* VerticalRuleBox;
    QCheckBox* MultiLineBox;
    QGroupBox* NextPrintGroup;  // " Prossima stampa "
    QRadioButton* TextChoice;
    QRadioButton* TabularChoice;
    QPushButton* SelectAllButton;
    QPushButton* DeselectAllButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    // Clamps the settings, loads them and the columns of the grid (checked by the mask, or inside
    // first..last beyond it).
    void Prepare(const QTableWidget* grid, int firstColumn, int lastColumn, const QString& mask,
                 bool showNextPrintChoice);
    void UpdateVisibleControls();
    void SelectAllClick();
    void DeselectAllClick();
    void PrinterSetupClick();
    void NextPrintClick();
    // The controls into the settings, clamped.
    void StoreSettings();
    // One "S"/"N" per listed column.
    QString ColumnMask() const;
    bool Landscape() const { return landscape_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetAllChecked(bool checked);
    bool landscape_ = false;
};

// The dialog for a grid about to be printed as text; true after "OK" (settings stored, mask
// rewritten). The next-print choice is taken back however the dialog closes.
bool ShowTextPrintParameters(QTableWidget* grid, int firstColumn, int lastColumn, bool showNextPrintChoice,
                             QString& mask);

}  // namespace zel
