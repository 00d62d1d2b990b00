// The forms of the analyses for the form check (real clicks reach every button, the window fits the
// screen). A new form is added here.
#include "analyses/analysis_frame_form.h"
#include "analyses/archive_analysis_form.h"
#include "analyses/document_analysis_form.h"
#include "analyses/journal_analysis_form.h"
#include "analyses/stock_ledger_analysis_form.h"
#include "analyses/stock_variation_form.h"
#include "analyses/turnover_variation_form.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/tests/archive_test_helpers.h"
#include "testsupport/form_check.h"

namespace zel {
namespace {

// The archive the master-data analysis shows its field lists of.
RecArchivio* AnalysedTestArchive()
{
    // The descriptor is built once, on the first call, and then lives until the program ends. The
    // form that receives the raw pointer can therefore keep it without owning it.
    static ArchiveDescriptor archive = [] {
        ArchiveDescriptor a = test::MakeTestArchive({{"Ragione sociale", 30}, {"Citta", 20}, {"Fatturato", 12}});
        // Puts every field in the record window's list and maps position p to field p. Positions
        // count from 1 through Arita inclusive, so the loop must not start at 0.
        a->AritaAtt2_0Ana1Ric[kRecordWindowMode] = a->Arita;
        for (int p = 1; p <= a->Arita; ++p)
            a->DatiCampi[std::size_t(p)].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode] = p;
        return a;
    }();
    return archive.get();
}

// Each entry pairs a display name with a function that builds a new form on the heap. Nothing here
// keeps the returned pointer, so ownership passes to the caller. The defaults are set before each
// constructor, so no entry depends on the settings another one left behind.
const test::FormListing analysisForms{
    {QStringLiteral("AnalysisFrameForm"),
     [] {
         SetPersonalisationDefaults();
         return static_cast<QWidget*>(new AnalysisFrameForm);
     }},
    {QStringLiteral("AnalysisFrameForm journal"),
     [] {
         SetPersonalisationDefaults();
         AnalysisFrameOptions options;
         options.labelModeOwner = AnalysisLabelModeOwner::Journal;
         options.withSubtract = true;
         return static_cast<QWidget*>(new AnalysisFrameForm(options));
     }},
    {QStringLiteral("StockLedgerAnalysisForm"),
     [] {
         SetPersonalisationDefaults();
         auto* form = new StockLedgerAnalysisForm;
         // Prepare is a separate step after construction, and a listing without it would check a
         // form that was never prepared.
         form->Prepare();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("DocumentAnalysisForm"),
     [] {
         SetPersonalisationDefaults();
         // Every category kind in use, so that all the category groups are shown.
         for (auto& names : CategoryNames)
             names[1] = QStringLiteral("PROVA");
         auto* form = new DocumentAnalysisForm(1);
         // CategoryNames is shared, so the test names are emptied as soon as the constructor has
         // run and later entries do not see them.
         for (auto& names : CategoryNames)
             names[1].clear();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("JournalAnalysisForm"),
     [] {
         SetPersonalisationDefaults();
         return static_cast<QWidget*>(new JournalAnalysisForm);
     }},
    {QStringLiteral("ArchiveAnalysisForm"),
     [] {
         SetPersonalisationDefaults();
         return static_cast<QWidget*>(new ArchiveAnalysisForm(AnalysedTestArchive()));
     }},
    {QStringLiteral("StockVariationForm"),
     [] {
         SetPersonalisationDefaults();
         auto* form = new StockVariationForm;
         form->Prepare();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TurnoverVariationForm"),
     [] {
         SetPersonalisationDefaults();
         auto* form = new TurnoverVariationForm;
         // The kinds are filled in before PrepareTurnover runs, so it works on a form whose combo
         // already has its entries.
         form->FillKindCombo();
         form->PrepareTurnover();
         return static_cast<QWidget*>(form);
     }},
};

}  // namespace
}  // namespace zel
