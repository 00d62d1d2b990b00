#pragma once

// TFormE_CmExp "Esporta dati " + the archive's elements: the archive's field table, the constants,
// the specification list and its splitting, the export layout, the parameters with " Esportare ",
// the configurations (the automatic one, the default one of the automatic export, named ones) and
// the export run.

#include "docflow/archive_export.h"
#include "docflow/field_export_form.h"

namespace zel {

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

class TFormE_CmExp : public FieldExportForm {
    Q_OBJECT
public:
    TFormE_CmExp(const ArchiveExportSpecification& spec, RecArchivio* archive, QWidget* parent = nullptr);

    ArchiveExportSpecification Specification() const;
    void ShowSpecification(const ArchiveExportSpecification& spec);
    ArchiveExportParameters Parameters() const;
    void ShowParameters(const ArchiveExportParameters& p);
    bool ExportDone() const { return exportDone_; }

    bool LoadConfiguration(const QString& path) override;
    void Finish();

    void ButtonEsportaClick();
    void ButtonDefaultClick();  // "in Default"
    void ButtonInitTypesClick();  // Inizializza il "Tipo Dato" di ogni campo

    QPushButton* ButtonDefault = nullptr;
    QPushButton* ButtonInitTypes = nullptr;
    RadioGroupBox* RadioEsportare = nullptr;  // " Esportare " on "Parametri"

protected:
    void AddParameterControls(QVBoxLayout* right) override;
    void UpdateOwnControls() override;
    bool WriteConfiguration(const QString& path) const override;
    QString AutomaticConfigurationFile() const override;
    QString ChooseConfiguration(bool save) const override;
    ExportLayout CurrentLayout() const override;
    void ExportClicked() override { ButtonEsportaClick(); }

private:
    ArchiveExportSpecification base_;
    RecArchivio* archive_ = nullptr;
    bool exportDone_ = false;
};

}  // namespace zel
