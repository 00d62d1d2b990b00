#pragma once

// "Analisi dati prima nota Magazzino": the movements of the yearly stock ledgers over a period,
// sales or purchases, filtered by article, party, place and categories, measured and grouped in
// the analysis frame's table and grid, optionally one column per year and optionally summed with
// the ledgers of a second data folder.

#include "analyses/analysis_frame_form.h"
#include "analyses/stock_ledger_analysis.h"
#include "analyses/stock_variation_form.h"

#include <array>

class QFileDialog;

namespace zel {

// The seven category lists ("|"-joined, article kinds 3-6 then customer kinds 0-2) kept in the
// personalisation file.
QString& StockLedgerAnalysisCategoryLists();

class StockLedgerAnalysisForm : public AnalysisFrameForm {
public:
    explicit StockLedgerAnalysisForm(QWidget* parent = nullptr);
    ~StockLedgerAnalysisForm() override;

    // The initialisation before showing: category groups, groupings, side, category lists.
    void Prepare();
    // "Vendite" / "Acquisti".
    void ApplySide();
    // The category lists into the personalisation file.
    void StoreCategoryLists() const;
    // The chosen grouping 1..21.
    int SelectedGroupingNumber() const;

    const StockAnalysisList& movements() const { return list_; }
    const StockLedgerTabulation& tabulation() const { return tab_; }
    QString PartyPlural() const;

    RadioGroupBox* RadioGroup1 = nullptr;  // " Utilizzare "
    QCheckBox* CheckBox14 = nullptr;       // "utilizza categorie"
    QCheckBox* CheckBox2 = nullptr;        // "Divisi per anno"
    QCheckBox* CheckBox8 = nullptr;        // "Visualizza anche il codice delle categorie"
    QRadioButton* RadioButton1 = nullptr;  // "Vendite"
    QRadioButton* RadioButton2 = nullptr;  // "Acquisti"
    std::array<QCheckBox*, 8> TypeBoxes{};  // by movement type 0..7
    // Code, party, city, province, zone.
    std::array<QCheckBox*, 5> FilterBoxes{};
    std::array<QLineEdit*, 5> FilterEdits{};
    QCheckBox* CheckBox26 = nullptr;  // "parziale"
    QCheckBox* CheckBox27 = nullptr;  // "contenuto"
    QCheckBox* CheckBox28 = nullptr;  // "ric. lista"
    QCheckBox* CheckBoxDiverso = nullptr;
    std::array<VariationCategoryGroup, 7> Groups{};  // by kind 0..6
    QComboBox* ComboBox9 = nullptr;  // "nuovi", "abituali", "tutti"
    QGroupBox* GroupBoxClienti = nullptr;
    QLabel* LabelClientiVuoto = nullptr;
    QLabel* LabelProdottiVuoto = nullptr;
    QCheckBox* CheckBox_Dir2 = nullptr;
    QLineEdit* Edit_Dir2 = nullptr;
    QPushButton* ButtonSeleziona = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QWidget* TabSheetFiltri = nullptr;
    QWidget* TabSheetClienti = nullptr;
    QWidget* TabSheetProdotti = nullptr;
    QWidget* TabSheetAltri = nullptr;
    // The per-year window's start and end as the saved configurations hold them; never shown.
    QSpinBox* SpinEdit_g1 = nullptr;
    QSpinBox* SpinEdit_g2 = nullptr;
    QSpinBox* SpinEdit_m1 = nullptr;
    QSpinBox* SpinEdit_m2 = nullptr;

    // --- The frame's hooks ---------------------------------------------------------------------------
    void BeginRun(bool cleared) override;
    void ReadAnalysisData(const AnalysisRunPeriod& period) override;
    void RegroupSlots() override;
    void ReplaceSlotLabels() override;
    void FillResultGrid() override;
    QString MeasureName() const override;
    int ValueFormatCode() const override;
    QString BuildAutoTitle() const override;
    bool CutsChartLabels() const override;
    QString PrintNote() const override;
    // The sort, then the sorted column's cells trimmed after a numeric key.
    void OrdinaClick() override;
    bool WriteWindowChartData(const AnalysisChartRequest& request, int* rawPoints) override;
    int MultipleChartPoints(AnalysisChartKind kind, int rawPoints) const override;
    // "~08": the lines in their file order; the per-year window as days and months.
    void AddSettingsControls(AnalysisSettingsControls& controls) const override;
    bool SalvaIn(const QString& path) const override;
    bool CaricaDa(const QString& path) override;
    // The year columns of the grid ("Divisi per anno").
    int YearColumns() const;

protected:
    QString SummaryText() const override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyCategoryControls();
    void ApplyPerYearVisibility();
    void PickValue(int filter);
    void SelectOtherFolder();
    int measure() const;

    StockAnalysisList list_;
    StockLedgerTabulation tab_;
    StockLedgerRecordFilter filter_;
    QString partyPlural_ = QStringLiteral("Clienti");
    int measureInRun_ = kMeasureAmount;
};

}  // namespace zel
