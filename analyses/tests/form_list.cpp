// The forms of the analyses for the form check (real clicks reach every button, the window fits the
// screen). A new form is added here.
#include "analyses/analysis_frame_form.h"
#include "analyses/document_analysis_form.h"
#include "analyses/stock_variation_form.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "testsupport/form_check.h"

namespace zel {
namespace {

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
    {QStringLiteral("DocumentAnalysisForm"),
     [] {
         SetPersonalisationDefaults();
         // Every category kind in use, so that all the category groups are shown.
         for (auto& names : CategoryNames)
             names[1] = QStringLiteral("PROVA");
         auto* form = new DocumentAnalysisForm(1);
         for (auto& names : CategoryNames)
             names[1].clear();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("StockVariationForm"),
     [] {
         SetPersonalisationDefaults();
         auto* form = new StockVariationForm;
         form->Prepare();
         return static_cast<QWidget*>(form);
     }},
};

}  // namespace
}  // namespace zel
