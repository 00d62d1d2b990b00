#pragma once

// "Inventario di Magazzino", the window of "Inventario Manuale" and "Inventario Automatico": the
// valued article list with its options, partial totals, saved lists (".Inv"), configurations,
// the copy into an article list file and the print.

#include "core/window_positions.h"
#include "warehouse/stock_valuation.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace zel {

class RadioGroupBox;

// The print-column mask of the valuation, remembered between openings.
QString& ValuationPrintColumns();

class TFormValMag : public QDialog {
    Q_OBJECT
public:
    explicit TFormValMag(QWidget* parent = nullptr);

    // The opening steps: cells cleared, buttons hidden, remembered settings, field lists, named items.
    void Prepare(bool automatic);
    // The remembered settings stored back (on close).
    void StoreRememberedSettings();

    StockValuationOptions Options() const;
    // The captions and visibility that follow the options.
    void UpdateOptionControls();
    // The counting and listing passes into the grid, the labels and the error list.
    void Compute();
    // The counting pass alone: the count label and the buttons (after opening a list).
    void CountOnly();

    // ".Inv" lists and "~10" configurations.
    bool SaveList(const QString& path);
    void OpenList(const QString& path);
    void SalvaIn(const QString& path);
    void CaricaDa(const QString& path);
    QString LastListPath() const;

    // The print boxes from a mask, and the mask from the boxes.
    void TickPrintColumns(const QString& mask);
    QString PrintColumnsFromBoxes() const;
    // The used data rows of the grid (up to the last row with any text beyond column 0).
    int LastUsedRow() const;
    std::vector<QStringList> GridRows() const;
    void SetColumnWidths();

    // Handlers.
    void CalcolaClick();
    void StampaClick();
    void OrdinaClick();
    void ArticoloClick();
    void CopiaSuClick();
    bool CopyToArticleList(const QString& path);
    void SalvaClick();
    void ApriClick();
    void AggDatiClick();
    void SoloParzialiClick();
    void TrovaClick();
    void TrovaSuccClick();
    void CalcClick();
    void HelpClick();
    void SalvaConfClick();
    void CaricaConfClick();

    bool automatic() const { return automatic_; }
    const QString& infoText() const { return infoText_; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetLista = nullptr;
    QWidget* TabSheetDati = nullptr;
    QWidget* TabSheetStampa = nullptr;
    QTableWidget* JvSg = nullptr;
    QLabel* LabelNum = nullptr;
    QLabel* LabelTot = nullptr;
    QLabel* LabelInfo = nullptr;
    // "Dati"
    RadioGroupBox* RadioGroup1 = nullptr;
    RadioGroupBox* RadioGroup2 = nullptr;
    QComboBox* ComboBox_mmAtt = nullptr;
    QComboBox* ComboBox_mmInv = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    RadioGroupBox* RadioGroup3 = nullptr;
    QRadioButton* RadioButton_Qta = nullptr;
    QRadioButton* RadioButton_Imp = nullptr;
    // "Stampa"
    std::array<QCheckBox*, 8> PrintColumnBoxes{};  // CheckBox1 .. CheckBox7, CheckBox12
    QCheckBox* CheckBox8 = nullptr;   // "Totali"
    QCheckBox* CheckBox10 = nullptr;  // "Info"
    QCheckBox* CheckBox9 = nullptr;   // "Stampa Tabellare"
    QLabel* LabelFont = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QCheckBox* CheckBox_StDt = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox13 = nullptr;
    QCheckBox* CheckBox14 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    // Buttons
    QPushButton* BitBtnCalcola = nullptr;
    QPushButton* BitBtnAggDati = nullptr;
    QPushButton* BitBtnArticolo = nullptr;
    QPushButton* BitBtnOrdina = nullptr;
    QPushButton* BitBtnCopia = nullptr;
    QPushButton* BitBtnSalva = nullptr;
    QPushButton* BitBtnApri = nullptr;
    QPushButton* ButtonParziali = nullptr;
    QPushButton* BitBtnTrova = nullptr;
    QPushButton* BitBtnTrovaSucc = nullptr;
    QPushButton* BitBtnCalc = nullptr;
    QPushButton* BitBtnSalvaConf = nullptr;
    QPushButton* BitBtnCaricaConf = nullptr;
    QPushButton* BitBtnStampa = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnEsci = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int code) override;

private:
    void FillFieldLists();
    void NameRadioItems();
    void FillGrid(const std::vector<QStringList>& rows);
    void WriteHeadings();
    void ShowListButtons(bool shown);
    QString FilterItemText() const;
    void PrintTable(const QString& title, bool totalsNote);
    void PrintText(const QString& title);
    QStringList FooterLines() const;

    bool automatic_ = false;
    QString infoText_;
    KeptWindowPlacement placement_;
};

}  // namespace zel
