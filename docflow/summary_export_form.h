#pragma once

// TFormRiepExp "Esporta: " + the summary's title: the five field tables, the specification list
// and its splitting, the export layout, the parameters, the configurations and the export run.

#include "docflow/summary_export.h"

#include "docflow/field_export_form_parts.h"

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zel {

class RadioGroupBox;

// Tabs of the form, in order.
enum SummaryExportPage {
    kExportPageParameters = 0,
    kExportPageHeader,
    kExportPageExtraData,
    kExportPageTotals,
    kExportPageParty,
    kExportPageConstants,
    kExportPageSpecification,
    kExportPageLayout,
};

// Modal; the caller keeps the list. Saves the automatic configuration on closing.
void OpenSummaryExportForm(const std::vector<RecDocumentRef>& documents, const QString& title);

class TFormRiepExp : public QDialog, public ExportFileFields {
    Q_OBJECT
public:
    TFormRiepExp(const std::vector<RecDocumentRef>& documents, const QString& title, QWidget* parent = nullptr);

    // Opening: grids sized, the automatic configuration (else the grid-export defaults), the
    // catalogue names, the file name from the title, the "Parametri" tab.
    void Prepare();
    // Closing: the state saved into the automatic configuration.
    void Finish();

    // The grids and parameters as they stand, and back.
    SummaryExportSpecification Specification() const;
    void ShowSpecification(const SummaryExportSpecification& spec);
    SummaryExportParameters Parameters() const;
    void ShowParameters(const SummaryExportParameters& p);
    // The configuration that "Salva" writes into; the automatic one until another is saved or read.
    const QString& CurrentConfiguration() const { return currentConfiguration_; }

    bool SaveConfiguration(const QString& path);
    bool LoadConfiguration(const QString& path);
    void RebuildLayout();

    void ButtonEsportaClick();
    void ButtonSalvaNomeClick();  // "...con Nome"
    void ButtonLeggiClick();
    void ButtonSalvaClick();
    void ButtonAzzeraClick();
    void ButtonCartellaClick();  // opens the export folder
    void ButtonAdattaClick();
    void ButtonCancellaRigaClick();
    void ButtonAllineaClick();
    void ButtonTipoDatoClick();
    void ButtonTrasformaClick();
    void ButtonSfogliaClick();
    void ButtonCartellaExportClick();  // the folder picker of "Cartella dove esportare i dati"
    void ButtonLeggiDiscoClick();
    void ButtonCancellaMemoClick();
    void ButtonIncollaClick();
    void ButtonImportaClick();
    void ButtonAggiungiRigheClick();
    void ButtonAzzeraTabellaClick();
    void ButtonInserisciCostanteClick();
    // Tab or Enter in a cell of field table number (1..5).
    void ApplyEditingAid(int table, int row, int column);
    void UpdateControls();

    QTableWidget* FieldGrid(int table) const { return grids_[std::size_t(table - 1)]; }

    QTabWidget* PageControl = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QPushButton* ButtonEsporta = nullptr;
    QPushButton* ButtonSalvaNome = nullptr;
    QPushButton* ButtonLeggi = nullptr;
    QPushButton* ButtonSalva = nullptr;
    QPushButton* ButtonAzzera = nullptr;
    QPushButton* ButtonCartella = nullptr;
    QPushButton* ButtonAdatta = nullptr;
    QPushButton* ButtonCancellaRiga = nullptr;
    QPushButton* ButtonAllinea = nullptr;
    QPushButton* ButtonTipoDato = nullptr;
    QPushButton* ButtonTrasforma = nullptr;
    QLabel* LabelConfigurazione = nullptr;

    // "Parametri".
    // The file and line-layout controls: ExportFileFields.
    RadioGroupBox* RadioCategorie = nullptr;
    QCheckBox* CheckStandard = nullptr;

    // "Specifiche".
    QCheckBox* CheckImporta = nullptr;
    QGroupBox* GroupMemo = nullptr;
    QPlainTextEdit* MemoSpecifiche = nullptr;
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
    std::array<QTableWidget*, 5> SideGrids{};
    std::array<QCheckBox*, 5> SideHide{};
    QPushButton* ButtonInserisciCostante = nullptr;

    QTableWidget* GridRiepilogo = nullptr;

private:
    void fillGrid(QTableWidget* grid, const ExportGrid& data);
    ExportGrid readGrid(const QTableWidget* grid) const;
    void refreshSideGrids();
    // The field table whose grid holds the current cell (row >= 1, column >= 1); 0 when none.
    int selectedTable() const;
    QString chooseSaveName();

    std::vector<RecDocumentRef> documents_;
    QString title_;
    RecArchivio* partyArchive_ = nullptr;
    QString partyCaption_ = QStringLiteral("Clienti");
    QString currentConfiguration_;
    std::array<QTableWidget*, 5> grids_{};
    int lastTable_ = 0;
    bool filling_ = false;
};

}  // namespace zel
