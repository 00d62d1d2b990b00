#pragma once

// TFormRiepExp "Esporta: " + the summary's title: the five field tables, the specification list
// and its splitting, the export layout, the parameters, the configurations and the export run.

#include "docflow/field_export_form.h"
#include "docflow/summary_export.h"

#include <vector>

namespace zel {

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

class TFormRiepExp : public FieldExportForm {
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

    bool LoadConfiguration(const QString& path) override;
    void ButtonEsportaClick();

protected:
    bool WriteConfiguration(const QString& path) const override;
    QString AutomaticConfigurationFile() const override;
    QString ChooseConfiguration(bool save) const override;
    ExportLayout CurrentLayout() const override;
    void ExportClicked() override { ButtonEsportaClick(); }

private:
    std::vector<RecDocumentRef> documents_;
    QString title_;
    RecArchivio* partyArchive_ = nullptr;
    QString partyCaption_ = QStringLiteral("Clienti");
};

}  // namespace zel
