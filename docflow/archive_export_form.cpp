/*
 * Runs the dialog that exports one archive. The constructor fills the widgets from a prepared
 * specification, and from then on the widgets hold the state. Specification() reads it back over
 * the copy kept in base_, and ShowSpecification() puts one on screen. Saving, loading, the layout
 * and the export itself all pass through this pair. ShowArchiveExportForm shows the order of
 * calls: run the form, call Finish() to store the state, then read the specification and the
 * result while the form still exists.
 */
#include "docflow/archive_export_form.h"

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/grid_export_options.h"
#include "archive/named_configurations.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/text_utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

bool ShowArchiveExportForm(ArchiveExportSpecification& spec, RecArchivio* archive)
{
    TFormE_CmExp form(spec, archive);
    ShowFormModal(form);
    form.Finish();
    // The caller's specification is replaced even when nothing was exported, so edits made in the
    // dialog survive it; the return value alone tells whether an export succeeded.
    spec = form.Specification();
    return form.ExportDone();
}

TFormE_CmExp::TFormE_CmExp(const ArchiveExportSpecification& spec, RecArchivio* archive, QWidget* parent)
    : FieldExportForm({.ObjectName = QStringLiteral("FormE_CmExp"),
                       .Title = QStringLiteral("Esporta dati ") + spec.Caption,
                       .Tables = {{kArchiveFieldTable, spec.Caption, true},
                                  {kArchiveConstantsTable, QStringLiteral("Costanti"), false}},
                       .ConstantsTable = kArchiveConstantsTable,
                       .ClearExportWithoutPosition = true,
                       .DateTransformCaption = QStringLiteral("Formato Data")},
                      parent),
      base_(spec), archive_(archive)
{
    // Called in this constructor's body because virtual calls made from the base constructor would
    // not reach this class's overrides. The bars, buttons and tabs used below must exist first.
    CreateControls();
    ButtonDefault = new QPushButton(QStringLiteral("in Default"));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter could then press
    // it.
    ButtonDefault->setAutoDefault(false);
    ButtonDefault->setToolTip(QStringLiteral("Salva nel file di Default i parametri per l’esportazione. Questo file "
                                             "viene utilizzato nell’esportazione automatica"));
    // The index of ButtonSalva plus one puts the new button directly after it: with ButtonSalva at
    // 3, this one goes to 4.
    TopBar->insertWidget(TopBar->indexOf(ButtonSalva) + 1, ButtonDefault);
    ButtonInitTypes = new QPushButton;
    ButtonInitTypes->setAutoDefault(false);
    ButtonInitTypes->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ButtonInitTypes->setToolTip(QStringLiteral("Inizializza il \"Tipo Dato\" di ogni campo"));
    RowBar->insertWidget(RowBar->indexOf(ButtonTrasforma) + 1, ButtonInitTypes);
    connect(ButtonDefault, &QPushButton::clicked, this, &TFormE_CmExp::ButtonDefaultClick);
    connect(ButtonInitTypes, &QPushButton::clicked, this, &TFormE_CmExp::ButtonInitTypesClick);

    currentConfiguration_ = ArchiveExportAutomaticFile(spec.Type);
    ShowSpecification(spec);
    PageControl->setCurrentIndex(kArchivePageParameters);
    // Repeated after the tab is chosen, because UpdateOwnControls decides from the current tab
    // whether ButtonInitTypes shows.
    UpdateControls();
}

void TFormE_CmExp::AddParameterControls(QVBoxLayout* right)
{
    RadioEsportare = new RadioGroupBox(QStringLiteral(" Esportare "));
    // The order of the items is the stored value: Selection 0 is all elements, 1 the marked ones,
    // 2 the found ones. Reordering them would change the meaning of saved configurations.
    RadioEsportare->setItems({QStringLiteral("tutti "), QStringLiteral("solo quelli Contrassegnati"),
                              QStringLiteral("solo quelli Ricercati")});
    RadioEsportare->setColumns(3);
    right->addWidget(RadioEsportare);
}

// --- State -----------------------------------------------------------------------------------------

ArchiveExportParameters TFormE_CmExp::Parameters() const
{
    ArchiveExportParameters p;
    ReadSharedParameters(p);
    p.HideArchiveList = SideHide[0]->isChecked();
    p.HideConstantsList = SideHide[1]->isChecked();
    p.ShowInOtherTabs = CheckVisualizza->isChecked();
    // With no choice made the index can be negative; it is stored as 0, all elements.
    p.Selection = std::max(RadioEsportare->itemIndex(), 0);
    return p;
}

void TFormE_CmExp::ShowParameters(const ArchiveExportParameters& p)
{
    // The former value is put back instead of false, so a call nested in a longer fill does not
    // end that fill early.
    const bool wasFilling = filling_;
    filling_ = true;
    ShowSharedParameters(p);
    SideHide[0]->setChecked(p.HideArchiveList);
    SideHide[1]->setChecked(p.HideConstantsList);
    CheckVisualizza->setChecked(p.ShowInOtherTabs);
    RadioEsportare->setItemIndex(p.Selection);
    filling_ = wasFilling;
    UpdateControls();
}

ArchiveExportSpecification TFormE_CmExp::Specification() const
{
    // Starting from base_ keeps the values that have no widget, such as the type and the caption.
    ArchiveExportSpecification spec = base_;
    spec.Parameters = Parameters();
    spec.Fields = readGrid(FieldGrid(kArchiveFieldTable));
    spec.Constants = readGrid(FieldGrid(kArchiveConstantsTable));
    spec.SpecificationList = readGrid(GridSpecifiche);
    return spec;
}

void TFormE_CmExp::ShowSpecification(const ArchiveExportSpecification& spec)
{
    // The grids are filled before the parameters: ShowParameters ends with UpdateControls, which
    // then finds the new rows in place.
    fillGrid(FieldGrid(kArchiveFieldTable), spec.Fields);
    fillGrid(FieldGrid(kArchiveConstantsTable), spec.Constants);
    fillGrid(GridSpecifiche, spec.SpecificationList);
    ShowParameters(spec.Parameters);
    refreshSideGrids();
}

void TFormE_CmExp::Finish()
{
    SaveArchiveExportConfiguration(ArchiveExportAutomaticFile(base_.Type), Specification());
}

bool TFormE_CmExp::WriteConfiguration(const QString& path) const
{
    return SaveArchiveExportConfiguration(path, Specification());
}

bool TFormE_CmExp::LoadConfiguration(const QString& path)
{
    // The file is read over a copy of the present state, and a failed load returns before any
    // widget or currentConfiguration_ changes.
    ArchiveExportSpecification spec = Specification();
    if (!LoadArchiveExportConfiguration(path, spec, false))
        return false;
    // The field table always has one row per field of today's archive.
    spec.Fields.resize(archive_ ? archive_->Arita + 1 : 1, kFieldTableColumns);
    // One row more than the fields is kept, for the heading: 12 fields give 13 rows, and no
    // archive leaves just 1. The rows are renumbered and named after the resize so that added ones
    // are covered too.
    spec.Fields.renumber();
    FillArchiveFieldNames(spec, archive_);
    ShowSpecification(spec);
    currentConfiguration_ = path;
    UpdateControls();
    return true;
}

QString TFormE_CmExp::AutomaticConfigurationFile() const
{
    return ArchiveExportAutomaticFile(base_.Type);
}

QString TFormE_CmExp::ChooseConfiguration(bool save) const
{
    return ChooseConfigurationFile({}, {}, {}, ArchiveExportExtension(base_.Type), {}, {}, {}, save, false, true);
}

ExportLayout TFormE_CmExp::CurrentLayout() const
{
    // Kept in a local because the layout call receives a pointer to its specification list.
    const ArchiveExportSpecification spec = Specification();
    return BuildExportLayout(ArchiveExportTables(spec), &spec.SpecificationList, false);
}

void TFormE_CmExp::UpdateOwnControls()
{
    ButtonInitTypes->setVisible(PageControl->currentIndex() == kArchivePageFields);
}

// --- Toolbar ---------------------------------------------------------------------------------------

void TFormE_CmExp::ButtonEsportaClick()
{
    // The export works on a local copy that it may change, and the parameters are shown again
    // afterwards whether it succeeded or not. A later failure does not reset exportDone_.
    ArchiveExportSpecification spec = Specification();
    if (ExecuteArchiveExport(spec, archive_, false))
        exportDone_ = true;
    // The standard export leaves its settings on the form.
    ShowParameters(spec.Parameters);
}

void TFormE_CmExp::ButtonDefaultClick()
{
    // Writes the present state to the default file and leaves currentConfiguration_ as it is.
    const QString path = ArchiveExportDefaultFile(base_.Type);
    if (!SaveArchiveExportConfiguration(path, Specification()))
        ShowErrorWithDetail(QStringLiteral("Errore nella scrittura del file:"), path);
}

void TFormE_CmExp::ButtonInitTypesClick()
{
    ArchiveExportSpecification spec = Specification();
    FillArchiveDataTypes(spec, archive_);
    // Just the field grid is refilled, since the data types live there; the other grids and the
    // parameters are left alone.
    fillGrid(FieldGrid(kArchiveFieldTable), spec.Fields);
    ShowInfo(QStringLiteral("\"Tipo Dato\" aggiornato su ogni campo"));
}

}  // namespace zel
