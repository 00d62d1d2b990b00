// The forms of the archive engine, for the form check (real clicks reach every button, the window
// fits the screen). A new form is added here.
#include "archive/access_admin_form.h"
#include "archive/archive_model.h"
#include "archive/archive_sort_form.h"
#include "archive/field_correspondence_editor.h"
#include "archive/field_definition_form.h"
#include "archive/named_configurations.h"
#include "archive/parameter_search.h"
#include "archive/quick_column_edit.h"
#include "archive/table_window.h"
#include "archive/tests/sample_archive.h"
#include "archive/working_folder_dialog.h"
#include "core/program_folders.h"
#include "testsupport/form_check.h"

#include <memory>

namespace zel {
namespace {

// The archive the archive forms work on; it outlives them all.
RecArchivio* SampleArchive()
{
    // Owns the archive; the forms get a plain pointer and must not delete it. Each call builds a
    // new one and frees the one before, so changes made through one form do not reach the next,
    // and a pointer holds good until the following call.
    static std::unique_ptr<RecArchivio> archive;
    archive = std::make_unique<RecArchivio>();
    test::SetSampleFields(*archive, {{QStringLiteral("CODICE"), 10}, {QStringLiteral("DESCRIZIONE"), 40}});
    test::AddSampleElement(*archive, 1, {QStringLiteral("A1"), QStringLiteral("Primo")});
    return archive.get();
}

// Built before main runs, when there is no QApplication and no widget may be created. The entries
// therefore hold functions that make a form on demand, and values such as DataFolder are read at
// that moment too. The new form belongs to the caller.
const test::FormListing archiveForms{
    {QStringLiteral("TFormDatiPassword"), [] { return new TFormDatiPassword; }},
    {QStringLiteral("TFormTabell"), [] { return new TFormTabell; }},
    {QStringLiteral("TFormTabell_editing"), [] {
         // A second entry for the same class: the click puts the window into the state that button
         // leads to, so the check covers both.
         auto* window = new TFormTabell;
         window->Button1_ModClick();
         return window;
     }},
    {QStringLiteral("TFormArOrdi"), [] { return new TFormArOrdi(SampleArchive()); }},
    {QStringLiteral("TFormArchNm"), [] { return new TFormArchNm(SampleArchive()); }},
    {QStringLiteral("TFormArchDt"), [] { return new TFormArchDt(SampleArchive(), true); }},
    {QStringLiteral("TFormScNfil"), [] { return new TFormScNfil(ConfigurationRequest{}); }},
    {QStringLiteral("TFormRicParam"), [] { return new TFormRicParam; }},
    {QStringLiteral("TFormCreaSc"), [] { return new TFormCreaSc(QString(), true); }},
    {QStringLiteral("TFormModCol"), [] { return new TFormModCol(0); }},
    {QStringLiteral("TFormDirLav"), [] { return new TFormDirLav(DataFolder); }},
    {QStringLiteral("TFormLeggiTab"), [] { return new TFormLeggiTab(QStringLiteral("Tabelle"), DataFolder, QStringLiteral("tab")); }},
};

}  // namespace
}  // namespace zel
