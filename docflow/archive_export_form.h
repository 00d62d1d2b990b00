#pragma once

// TFormE_CmExp "Esporta dati " + the archive's elements: the archive's field table, the constants,
// the specification list and its splitting, the export layout, the parameters with " Esportare ",
// the configurations (the automatic one, the default one of the automatic export, named ones) and
// the export run.

#include "docflow/archive_export.h"

#include "docflow/field_export_form_parts.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;

namespace zel {

class RadioGroupBox;

// Tabs of the form, in order.
enum ArchiveExportPage {
    kArchivePageParameters = 0,
    kArchivePageFields,
    kArchivePageConstants,
    kArchivePageSpecification,
    kArchivePageLayout,
};

// Shows the form modally over the prepared specification; the state is saved into the automatic
// configuration on closing. True when "Esporta" exported.
bool ShowArchiveExportForm(ArchiveExportSpecification& spec, RecArchivio* archive);

class TFormE_CmExp : public QDialog, public ExportFileFields {
    Q_OBJECT
public:
    TFormE_CmExp(const ArchiveExportSpecification& spec, RecArchivio* archive, QWidget* parent = nullptr);

    ArchiveExportSpecification Specification() const;
    void ShowSpecification(const ArchiveExportSpecification& spec);
    ArchiveExportParameters Parameters() const;
    void ShowParameters(const ArchiveExportParameters& p);
    bool ExportDone() const { return exportDone_; }
    const QString& CurrentConfiguration() const { return currentConfiguration_; }

    bool SaveConfiguration(const QString& path);
    bool LoadConfiguration(const QString& path);
    void Finish();
    void RebuildLayout();
    void UpdateControls();

    void ButtonEsportaClick();
    void ButtonSalvaNomeClick();
    void ButtonLeggiClick();
    void ButtonSalvaClick();
    void ButtonDefaultClick();  // "in Default"
    void ButtonAzzeraClick();
    void ButtonCartellaClick();
    void ButtonCancellaRigaClick();
    void ButtonAllineaClick();
    void ButtonTipoDatoClick();
    void ButtonTrasformaClick();
    void ButtonInitTypesClick();  // Inizializza il "Tipo Dato" di ogni campo
    void ButtonSfogliaClick();
    void ButtonCartellaExportClick();
    void ButtonLeggiDiscoClick();
    void ButtonCancellaMemoClick();
    void ButtonIncollaClick();
    void ButtonInserisciCostanteClick();
    void ButtonAdattaClick();
    void ButtonImportaClick();
    void ButtonAggiungiRigheClick();
    void ButtonAzzeraTabellaClick();
    // Tab or Enter in a cell of table 4 or 5.
    void ApplyEditingAid(int table, int row, int column);

    QTableWidget* FieldGrid(int table) const { return table == kArchiveConstantsTable ? grids_[1] : grids_[0]; }

    QTabWidget* PageControl = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QPushButton* ButtonEsporta = nullptr;
    QPushButton* ButtonSalvaNome = nullptr;
    QPushButton* ButtonLeggi = nullptr;
    QPushButton* ButtonSalva = nullptr;
    QPushButton* ButtonDefault = nullptr;
    QPushButton* ButtonAzzera = nullptr;
    QPushButton* ButtonCartella = nullptr;
    QPushButton* ButtonAdatta = nullptr;
    QPushButton* ButtonCancellaRiga = nullptr;
    QPushButton* ButtonAllinea = nullptr;
    QPushButton* ButtonTipoDato = nullptr;
    QPushButton* ButtonTrasforma = nullptr;
    QPushButton* ButtonInitTypes = nullptr;
    QLabel* LabelConfigurazione = nullptr;

    // "Parametri".
    // The file and line-layout controls: ExportFileFields.
    RadioGroupBox* RadioCategorie = nullptr;
    QCheckBox* CheckStandard = nullptr;
    RadioGroupBox* RadioEsportare = nullptr;  // " Esportare "

    // "Specifiche".
    QTextEdit* MemoSpecifiche = nullptr;
    QPushButton* ButtonLeggiDisco = nullptr;
    QPushButton* ButtonCancellaMemo = nullptr;
    QPushButton* ButtonIncolla = nullptr;
    QComboBox* ComboDelimSplit = nullptr;
    QComboBox* ComboQualSplit = nullptr;
    RadioGroupBox* RadioColonne = nullptr;
    QPushButton* ButtonImporta = nullptr;
    QTableWidget* GridSpecifiche = nullptr;
    QPushButton* ButtonAggiungiRighe = nullptr;
    QPushButton* ButtonAzzeraTabella = nullptr;
    QCheckBox* CheckVisualizza = nullptr;  // "Visualizza anche nelle altre schede"

    // Beside each field table: the copy of the specification list and its " Nascondi" box.
    std::array<QTableWidget*, 2> SideGrids{};
    std::array<QCheckBox*, 2> SideHide{};
    QPushButton* ButtonInserisciCostante = nullptr;

    QTableWidget* GridRiepilogo = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillGrid(QTableWidget* grid, const ExportGrid& data, bool fixedNames);
    ExportGrid readGrid(const QTableWidget* grid) const;
    void refreshSideGrids();
    // The field table whose grid holds the current cell (row >= 1, column >= 1); 0 when none.
    int selectedTable() const;
    QString chooseConfiguration(bool save);

    ArchiveExportSpecification base_;
    RecArchivio* archive_ = nullptr;
    QString currentConfiguration_;
    std::array<QTableWidget*, 2> grids_{};
    bool filling_ = false;
    bool exportDone_ = false;
};

}  // namespace zel
