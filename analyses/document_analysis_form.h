#pragma once

// "Analisi Documenti Emessi": the documents of one of the seven kinds over a period, as whole
// documents or row by row, grouped by period, place, category, new or habitual customers, party or
// article, with word, category and new/habitual filters.

#include "analyses/analysis_frame_form.h"
#include "analyses/document_movements.h"
#include "analyses/stock_variation_form.h"

#include <array>

class QListWidget;
class QSpinBox;

namespace zel {

struct RecArchivio;

// The captions of the groupings 1 to 20; those of the categories and of the articles come from the
// master data, grouping 19 is the parties' plural name.
QString DocumentGroupingCaption(int grouping);
// The kind's entry in "Documenti da analizzare" and in the window caption.
QString DocumentKindEntry(int kind);
QString DocumentKindCaption(int kind);

class DocumentAnalysisForm : public AnalysisFrameForm {
public:
    // The window on the kind (1..7), which becomes the current document kind.
    explicit DocumentAnalysisForm(int kind, QWidget* parent = nullptr);
    ~DocumentAnalysisForm() override;

    // "Elabora": the right of the kind and the measure the grouping needs, then the frame's run.
    bool RunDocumentAnalysis() { return ElaboraClick(); }

    DocumentMeasure measure() const;
    DocumentCalculation calculation() const;
    QString DocumentMeasureName() const;
    // The grouping in force, 1..20.
    int groupingNumber() const;
    const DocumentMovementList& movements() const { return movements_; }
    RecArchivio* partyArchive() const { return partyArchive_; }

    void ChangeDocumentKind();
    void UpdateMeasureControls();
    void UpdateCategoryFilterControls();
    void SyncDivideAndConvert();

    // Frame hooks.
    bool ElaboraClick() override;
    void ReadAnalysisData(const AnalysisRunPeriod& period) override;
    void ReplaceSlotLabels() override;
    void FillResultGrid() override;
    QString MeasureName() const override { return DocumentMeasureName(); }
    int ValueFormatCode() const override;
    QString BuildAutoTitle() const override;
    bool CutsChartLabels() const override;
    QString PrintNote() const override;
    // "~07": the lines in their file order; loading applies the saved kind with its books.
    void AddSettingsControls(AnalysisSettingsControls& controls) const override;
    bool SalvaIn(const QString& path) const override;
    bool CaricaDa(const QString& path) override;

    QWidget* TabSheetFiltri = nullptr;
    QWidget* TabSheetClienti = nullptr;
    QWidget* TabSheetProdotti = nullptr;
    QComboBox* ComboBox_Tp12345 = nullptr;  // "Documenti da analizzare:"
    QGroupBox* GroupBoxBollettari = nullptr;
    QListWidget* CheckListBollettari = nullptr;
    RadioGroupBox* RadioGroup3 = nullptr;    // " Utilizzare il ..."
    RadioGroupBox* RadioGroupCalc = nullptr; // " calcolando ... "
    QGroupBox* GroupBoxSeleziona = nullptr;  // " Selezionare solo ... "
    QLabel* LabelArticolo = nullptr;
    std::array<QCheckBox*, 6> FilterBoxes{};
    std::array<QLineEdit*, 6> FilterEdits{};
    std::array<QPushButton*, 4> SearchButtons{};
    QCheckBox* CheckBox26 = nullptr;  // "parziale"
    QCheckBox* CheckBox27 = nullptr;  // "contenuto"
    QCheckBox* CheckBox28 = nullptr;  // "ric. lista"
    QCheckBox* CheckBoxDiverso = nullptr;
    QCheckBox* CheckBox_Conv = nullptr;  // "Convertire da Lire a Euro se magg. di"
    QCheckBox* CheckBoxCodCat = nullptr; // "Visualizza anche il codice delle categorie"
    QCheckBox* CheckBoxNulle = nullptr;  // "Elimina le righe nulle"
    QCheckBox* CheckBoxUsaCat = nullptr; // "utilizza categorie"
    std::array<VariationCategoryGroup, 7> Groups{};
    QGroupBox* GroupBoxNuovi = nullptr;
    QComboBox* ComboBoxNuovi = nullptr;  // "nuovi", "abituali", "tutti"
    QCheckBox* CheckBox_Mod = nullptr;   // "Modifica"
    QLabel* LabelClientiVuoto = nullptr;
    QLabel* LabelProdottiVuoto = nullptr;
    QPushButton* ButtonHelp = nullptr;
    // The per-year window's start and end as the saved configurations hold them; never shown.
    QSpinBox* SpinEdit_g1 = nullptr;
    QSpinBox* SpinEdit_g2 = nullptr;
    QSpinBox* SpinEdit_m1 = nullptr;
    QSpinBox* SpinEdit_m2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    QString SummaryText() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupCategoryFilters();
    void PickValue(int filter);
    void RemoveNullRows();
    void TabulateCustomerList();
    QString ValueKey(const RecListaCli& node) const;
    QString CategoryEntryLabel(const VariationCategoryGroup& group) const;
    int SelectedGroupingNumber() const { return selectedGrouping() + 1; }

    bool filling_ = false;
    RecArchivio* partyArchive_ = nullptr;
    QString partyPlural_;
    QString partySingular_;
    DocumentMovementList movements_;
    DocumentCategoryFilters categoryFilters_;
};

}  // namespace zel
