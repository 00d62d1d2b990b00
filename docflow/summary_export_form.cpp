/*
 * Sets up and runs an export of a list of documents through a modal form. One specification
 * object, holding the field tables, the specification list and the parameters, travels between the
 * grids, the configuration files and the export run. Prepare has to come before the form is shown,
 * because it finds the party archive and fills the grids from the automatic configuration; Finish
 * writes that configuration back after the dialog closes. The overrides give the shared base form
 * its own way of reading, writing and choosing configurations.
 */
#include "docflow/summary_export_form.h"

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/grid_export_options.h"
#include "archive/named_configurations.h"
#include "core/file_io.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/users_rights.h"


#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

void OpenSummaryExportForm(const std::vector<RecDocumentRef>& documents, const QString& title)
{
    TFormRiepExp form(documents, title);
    form.Prepare();
    ShowFormModal(form);
    form.Finish();
}

TFormRiepExp::TFormRiepExp(const std::vector<RecDocumentRef>& documents, const QString& title, QWidget* parent)
    : FieldExportForm({.ObjectName = QStringLiteral("FormRiepExp"),
                       .Title = QStringLiteral("Esporta: ") + title,
                       .Tables = {{1, QStringLiteral("Testata"), true},
                                  {2, QStringLiteral("Dati Aggiuntivi"), true},
                                  {3, QStringLiteral("Totali"), true},
                                  {kSummaryPartyTable, QStringLiteral("Clienti"), true},
                                  {kSummaryConstantsTable, QStringLiteral("Costanti"), false}},
                       .ConstantsTable = kSummaryConstantsTable,
                       .ImportCheck = true,
                       .DateTransformCaption = QStringLiteral("Trasf. Data")},
                      parent),
      documents_(documents), title_(title)
{
    CreateControls();
}

// --- State -----------------------------------------------------------------------------------------

SummaryExportParameters TFormRiepExp::Parameters() const
{
    // Starts from the default values, so a parameter that the shared reading does not fill keeps
    // its default.
    SummaryExportParameters p;
    ReadSharedParameters(p);
    return p;
}

void TFormRiepExp::ShowParameters(const SummaryExportParameters& p)
{
    ShowSharedParameters(p);
    UpdateControls();
}

SummaryExportSpecification TFormRiepExp::Specification() const
{
    SummaryExportSpecification spec;
    spec.Parameters = Parameters();
    spec.PartyCaption = partyCaption_;
    // Field tables are numbered from 1, and the bound has to match the five tables declared in the
    // constructor; ShowSpecification runs over the same range.
    for (int t = 1; t <= 5; ++t)
        spec.table(t) = readGrid(FieldGrid(t));
    spec.SpecificationList = readGrid(GridSpecifiche);
    return spec;
}

void TFormRiepExp::ShowSpecification(const SummaryExportSpecification& spec)
{
    for (int t = 1; t <= 5; ++t)
        fillGrid(FieldGrid(t), spec.table(t));
    fillGrid(GridSpecifiche, spec.SpecificationList);
    ShowParameters(spec.Parameters);
    refreshSideGrids();
}

void TFormRiepExp::Prepare()
{
    partyArchive_ = SummaryPartyArchive();
    SummaryExportSpecification spec;
    PrepareSummaryExportSpecification(spec, partyArchive_);
    partyCaption_ = spec.PartyCaption;
    PageControl->setTabText(kExportPageParty, partyCaption_);
    currentConfiguration_ = SummaryExportAutomaticFile();
    if (!LoadSummaryExportConfiguration(currentConfiguration_, spec)) {
        // The parameters are replaced as a whole, so nothing a failed load may have left in them
        // reaches the form.
        spec.Parameters = SummaryExportParameters();
        ApplyGridExportDefaults(spec.Parameters);
    }
    // The party table always has one row per field of today's archive.
    spec.table(kSummaryPartyTable).resize(partyArchive_ ? partyArchive_->Arita + 1 : 1, kFieldTableColumns);
    // With Arita at 12 the table has 13 rows, indexes 0 to 12; without an archive it has one.
    // Numbering follows the resize so that added rows are numbered too, and the catalogue names
    // come after both for the same reason.
    spec.table(kSummaryPartyTable).renumber();
    FillSummaryCatalogueNames(spec, partyArchive_);
    if (!spec.Parameters.SameFileName)
        spec.Parameters.FileName = SummaryExportFileNameForTitle(title_);
    ShowSpecification(spec);
    LabelConfigurazione->clear();
    PageControl->setCurrentIndex(kExportPageParameters);
    UpdateControls();
}

void TFormRiepExp::Finish()
{
    // The closing state goes to the automatic file whichever configuration was current, so a
    // configuration loaded by hand is not overwritten on closing.
    currentConfiguration_ = SummaryExportAutomaticFile();
    SaveSummaryExportConfiguration(currentConfiguration_, Specification());
}

bool TFormRiepExp::WriteConfiguration(const QString& path) const
{
    return SaveSummaryExportConfiguration(path, Specification());
}

bool TFormRiepExp::LoadConfiguration(const QString& path)
{
    // The load works on a copy of the form's state. When it fails the copy is dropped, and the
    // grids and the current configuration stay as they were.
    SummaryExportSpecification spec = Specification();
    if (!LoadSummaryExportConfiguration(path, spec))
        return false;
    // The file may have been saved with another number of archive fields, so the party table is
    // fitted to the archive at hand before the names are filled in.
    spec.table(kSummaryPartyTable).resize(partyArchive_ ? partyArchive_->Arita + 1 : 1, kFieldTableColumns);
    FillSummaryCatalogueNames(spec, partyArchive_);
    ShowSpecification(spec);
    currentConfiguration_ = path;
    UpdateControls();
    return true;
}

QString TFormRiepExp::AutomaticConfigurationFile() const
{
    return SummaryExportAutomaticFile();
}

QString TFormRiepExp::ChooseConfiguration(bool save) const
{
    return ChooseConfigurationFile({}, {}, {}, QLatin1String(kSummaryExportExtension), {}, {}, {}, save, false, true);
}

ExportLayout TFormRiepExp::CurrentLayout() const
{
    // Built from the grids as they stand at the call, so edits not yet saved are part of the
    // layout.
    return BuildSummaryExportLayout(Specification());
}

// --- Toolbar ---------------------------------------------------------------------------------------

void TFormRiepExp::ButtonEsportaClick()
{
    // The rights check comes first: on refusal nothing is read from the form and nothing is
    // exported.
    if (!CheckModuleAccess(ModuleExportArchives, false, true))
        return;
    SummaryExportSpecification spec = Specification();
    RunSummaryExport(spec, documents_);
    // The standard export leaves its settings on the form.
    ShowParameters(spec.Parameters);
}

}  // namespace zel
