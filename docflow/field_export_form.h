#pragma once

// The window both field-specification exports share (the summary's documents and the archives): the
// two button bars, "Parametri", one page per field table with its side copy of the specification list,
// "Specifiche" with its splitting, the layout page "Riepilogo", and every command that works on them
// alike. Each export adds its own tables, configuration files and export run.

#include "docflow/field_export.h"
#include "docflow/field_export_form_parts.h"

#include "core/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include <algorithm>
#include <vector>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zel {

// One field table's page: its number in the specification, its tab caption, and whether the names
// in its second column belong to the catalogue (never typed over).
struct FieldExportTablePage {
    int Table = 0;
    QString Caption;
    bool FixedNames = false;
};

struct FieldExportFormOptions {
    QString ObjectName;
    QString Title;
    std::vector<FieldExportTablePage> Tables;  // in page order, after "Parametri"
    int ConstantsTable = 0;                    // the table "Inserisci nella Tabella Costanti" fills
    bool ImportCheck = false;                  // "Importa file specifiche" shows the text box
    bool ClearExportWithoutPosition = false;   // the editing aid drops "S" from a row without position
    QString DateTransformCaption;              // "Trasforma" on a date field
};

class FieldExportForm : public QDialog, public ExportFileFields {
    Q_OBJECT
public:
    // The page of the export layout, after the field tables and "Specifiche".
    int LayoutPage() const { return int(tables_.size()) + 2; }
    int SpecificationPage() const { return int(tables_.size()) + 1; }

    QTableWidget* FieldGrid(int table) const;
    const QString& CurrentConfiguration() const { return currentConfiguration_; }

    bool SaveConfiguration(const QString& path);
    virtual bool LoadConfiguration(const QString& path) = 0;
    void RebuildLayout();
    void UpdateControls();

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
    // Tab or Enter in a cell of a field table.
    void ApplyEditingAid(int table, int row, int column);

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
    QCheckBox* CheckImporta = nullptr;  // only where the options ask for it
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

    // Beside each field table, in page order: the copy of the specification list and its " Nascondi" box.
    std::vector<QTableWidget*> SideGrids;
    std::vector<QCheckBox*> SideHide;
    QPushButton* ButtonInserisciCostante = nullptr;

    QTableWidget* GridRiepilogo = nullptr;

protected:
    explicit FieldExportForm(FieldExportFormOptions options, QWidget* parent = nullptr);

    // Builds the window; called from the export's own constructor, so that the hooks below are its own.
    void CreateControls();

    // The export's own part of the window and of its state.
    virtual void AddParameterControls(QVBoxLayout* right) { (void)right; }
    virtual void UpdateOwnControls() {}
    virtual bool WriteConfiguration(const QString& path) const = 0;
    virtual QString AutomaticConfigurationFile() const = 0;
    virtual QString ChooseConfiguration(bool save) const = 0;
    virtual ExportLayout CurrentLayout() const = 0;
    virtual void ExportClicked() = 0;

    // The shared parameters of the two exports' parameter records, read from and shown on the form.
    template <class Parameters>
    void ReadSharedParameters(Parameters& p) const;
    template <class Parameters>
    void ShowSharedParameters(const Parameters& p);

    void fillGrid(QTableWidget* grid, const ExportGrid& data);
    ExportGrid readGrid(const QTableWidget* grid) const;
    void refreshSideGrids();
    // The field table whose grid holds the current cell (row >= 1, column >= 1); 0 when none.
    int selectedTable() const;
    int tableCount() const { return int(tables_.size()); }

    void showEvent(QShowEvent* event) override;

    QHBoxLayout* TopBar = nullptr;
    QHBoxLayout* RowBar = nullptr;
    QString currentConfiguration_;
    bool filling_ = false;

private:
    int pageOfTable(int table) const;

    FieldExportFormOptions options_;
    std::vector<FieldExportTablePage> tables_;
    std::vector<QTableWidget*> grids_;
};

template <class Parameters>
void FieldExportForm::ReadSharedParameters(Parameters& p) const
{
    p.FileName = EditNomeFile->text();
    p.Folder = EditCartella->text();
    p.LineKind = std::max(RadioTipoRiga->itemIndex(), 0);
    p.Qualifier = std::max(RadioQualificatore->itemIndex(), 0);
    p.Delimiter = std::max(ComboDelimitatore->currentIndex(), 0);
    p.NumberTransform = std::max(RadioNumerici->itemIndex(), 0);
    p.CategoriesMode = std::max(RadioCategorie->itemIndex(), 0);
    p.SameFileName = CheckStessoNome->isChecked();
    p.FieldNames = CheckNomiCampi->isChecked();
    p.SplitQualifier = std::max(ComboQualSplit->currentIndex(), 0);
    p.SplitDelimiter = std::max(ComboDelimSplit->currentIndex(), 0);
    p.StandardExport = CheckStandard->isChecked();
}

template <class Parameters>
void FieldExportForm::ShowSharedParameters(const Parameters& p)
{
    EditNomeFile->setText(p.FileName);
    EditCartella->setText(p.Folder);
    RadioTipoRiga->setItemIndex(p.LineKind);
    RadioQualificatore->setItemIndex(p.Qualifier);
    ComboDelimitatore->setCurrentIndex(p.Delimiter);
    RadioNumerici->setItemIndex(p.NumberTransform);
    RadioCategorie->setItemIndex(p.CategoriesMode);
    CheckStessoNome->setChecked(p.SameFileName);
    CheckNomiCampi->setChecked(p.FieldNames);
    ComboQualSplit->setCurrentIndex(p.SplitQualifier);
    ComboDelimSplit->setCurrentIndex(p.SplitDelimiter);
    CheckStandard->setChecked(p.StandardExport);
}

}  // namespace zel
