#pragma once

// "Stampa Anagrafica": the selected records of an archive as a table of the chosen and reordered
// columns, printed through the grid print, as text, or written to a delimited or fixed-width file.

#include "core/window_positions.h"
#include "printing/column_list.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QGroupBox;

namespace zel {

class RadioGroupBox;
struct RecArchivio;

// The column masks remembered per family: articles (and the under-stock, bill-of-materials and
// personal-price-list lists), customers, suppliers, the other archives.
QString& ColumnListMask(int family);
int& ColumnListCharSize();
// The family of an archive and kind: 0 articles, 1 customers, 2 suppliers, 3 others; -1 for an
// archive of a combined kind, which keeps the mask of the previous use.
int ColumnListFamily(const RecArchivio* archive, int kind);
// "Pst_" + record class + "_" + kind, company-scoped, in the system folder.
QString ColumnListSettingsFile(const RecArchivio* archive, int kind);

class TFormStAnag : public QDialog {
    Q_OBJECT
public:
    explicit TFormStAnag(QWidget* parent = nullptr);

    // Steps 1 to 9 of the opening on the archive's selected records.
    void Prepare(RecArchivio* archive, int kind);
    // The mask stored back into its family (on close).
    void StoreMask();

    void LoadDatiStAnag();
    bool SaveDatiStAnag();
    // The data grid from the archive's selected records with the current display choices.
    void FillGrid();
    void UpdateWidthSummary();
    void UpdateVisibleControls();
    // The order grid from a "|" list, and the order applied to the data grid.
    void FillOrderGrid(const QString& list);
    void ApplyColumnOrder();
    void RefillColumnList();
    QString MaskFromColumnList() const;
    void CheckColumnList(const QString& mask);
    std::vector<bool> CheckedColumns() const;
    ColumnListRows GridRows() const;
    ColumnListFileOptions FileOptions() const;
    // The file output; true when written.
    bool StampaSuFile();

    // Handlers.
    void StampaClick();
    void OrdinaClick();
    void OttimizzaClick();
    void SelezionaClick();
    void DeselezionaClick();
    void InvertiClick();
    void SfogliaClick();
    void StampaSuFileClick();
    void RivisualizzaClick();
    void OrderDefaultClick();
    void OrderUpClick();
    void OrderDownClick();
    void OrderApplyClick();
    void ModuliClick();
    void EtichetteClick();
    void LettereClick();
    void HelpClick();
    void StandardExportClick();

    int dataRowCount() const { return rows_; }
    const QString& settingsPath() const { return settingsPath_; }
    const QString& helpPage() const { return helpPage_; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetDati = nullptr;
    QWidget* TabSheetPar = nullptr;
    QWidget* TabSheetFile = nullptr;
    QTableWidget* JvSg = nullptr;
    QLabel* LabelNum = nullptr;
    QLabel* LabelLarghezza = nullptr;
    QListWidget* CheckListBox1 = nullptr;  // "Colonne da Stampare"
    RadioGroupBox* RadioGroupTab = nullptr;
    RadioGroupBox* RadioGroupNum = nullptr;
    QCheckBox* CheckBoxTabellare = nullptr;
    QGroupBox* GroupBoxTesto = nullptr;
    QSpinBox* SpinEditCar = nullptr;    // "dimesione caratteri"
    QSpinBox* SpinEditInterl = nullptr; // "interlinea"
    QCheckBox* CheckBoxDescr = nullptr; // "descrizione campi intera"
    QCheckBox* CheckBoxOrdine = nullptr;
    QGroupBox* GroupBoxOrdine = nullptr;
    QTableWidget* StringGridOrd = nullptr;
    // "Stampa su File"
    QLineEdit* EditFile = nullptr;
    RadioGroupBox* RadioGroupLinea = nullptr;
    RadioGroupBox* RadioGroupQual = nullptr;
    RadioGroupBox* RadioGroupDelim = nullptr;
    QLineEdit* EditAltro = nullptr;
    QCheckBox* CheckBoxNomi = nullptr;
    QCheckBox* CheckBoxMin = nullptr;
    QCheckBox* CheckBoxRiga = nullptr;
    QCheckBox* CheckBoxExcel = nullptr;
    // Buttons
    QPushButton* BitBtnStampa = nullptr;
    QPushButton* BitBtnFine = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnModuli = nullptr;
    QPushButton* BitBtnEtichette = nullptr;
    QPushButton* BitBtnLettere = nullptr;
    QPushButton* BitBtnOrdina = nullptr;
    QPushButton* BitBtnOttimizza = nullptr;
    QPushButton* BitBtnSeleziona = nullptr;
    QPushButton* BitBtnDeseleziona = nullptr;
    QPushButton* BitBtnSfoglia = nullptr;
    QPushButton* BitBtnStampaFile = nullptr;
    QPushButton* BitBtnSalvaPar = nullptr;
    QPushButton* BitBtnSalvaPar2 = nullptr;
    QPushButton* BitBtnRivisualizza = nullptr;
    QPushButton* BitBtnOrdDefault = nullptr;
    QPushButton* BitBtnOrdSu = nullptr;
    QPushButton* BitBtnOrdGiu = nullptr;
    QPushButton* BitBtnOrdRivis = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;

private:
    int activeFieldCount() const;
    int fieldOfColumn(int column) const;
    void PrintTable(const QString& title);
    void PrintText();
    void writeHeadings();

    RecArchivio* archive_ = nullptr;
    int kind_ = 0;
    int rows_ = 0;
    int filledTable_ = 0;
    int filledNumbers_ = 0;
    QString settingsPath_;
    QString helpPage_;
    // The grid before the first reordering, with the field of each of its columns.
    ColumnListRows hiddenCopy_;
    std::vector<int> columnFields_;
    bool fillingList_ = false;
    KeptWindowPlacement placement_;
};

// The window on the archive's selected records (kind 0 list, 1 under stock, 2 bills of materials,
// 3 personal price lists).
void ShowColumnListPrinter(RecArchivio* archive, int kind);

}  // namespace zel
