// The forms of the document flow for the form check (real clicks reach every button, the window
// fits the screen). A new form is added here.
#include "docflow/archive_export_form.h"
#include "docflow/article_summary_form.h"
#include "docflow/category_summary_form.h"
#include "docflow/collection_form.h"
#include "docflow/detail_summary_form.h"
#include "docflow/document_summary_form.h"
#include "docflow/ecommerce_settings_form.h"
#include "docflow/partial_delivery_form.h"
#include "docflow/receipt_form.h"
#include "docflow/register_movement.h"
#include "docflow/riba_form.h"
#include "docflow/summary_choice_form.h"
#include "docflow/summary_export_form.h"
#include "docflow/summary_tools_form.h"
#include "core/document_hooks.h"
#include "docflow/document_transfer.h"
#include "docflow/transfer_choice_form.h"
#include "docflow/transfer_form.h"
#include "docflow/under_stock_summary.h"
#include "documents/document_records.h"
#include "archive/system_parameters.h"
#include "testsupport/form_check.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

namespace zel {
namespace {

// Pairs window names with factories that fill in sample data, create the form on the heap and
// return it, keeping no pointer to it. A factory has ended by the time its form is used, so the
// transfer run, the two summaries and the empty document list are function-local statics, which
// live until the program ends. A factory that reuses one of the first three assigns a fresh value
// to it before filling it, so nothing is carried over from an earlier entry. Some factories also
// set globals such as CurrentDocumentKind, and these stay set after the factory returns.
TransferRun& ListedTransferRun()
{
    static TransferRun run;
    return run;
}

// One object serves the four TFormRiepil entries. Each starts with s = DocumentSummary(), without
// which the kind, layout and rows of the entry built before it would still be there.
DocumentSummary& ListedSummary()
{
    static DocumentSummary summary;
    return summary;
}

// Const and left empty: the article summary form is listed with no documents behind it.
const DocumentRefList& ListedArticleSummaryDocuments()
{
    static const DocumentRefList none;
    return none;
}

DetailSummary& ListedDetailSummary()
{
    static DetailSummary summary;
    return summary;
}

// The text names the entry, not just the class: a suffix, as in "TFormRiepil (Registro)", lets one
// form class be listed in several states. Calls such as Prepare, LoadRows or ShowRows belong in
// the factory, since it must return a form that is ready to be shown.
const test::FormListing docflowForms{
    {QStringLiteral("TFormRpSottoSc"), [] {
         auto* form = new TFormRpSottoSc;
         form->BuildUnderStockGrid();
         return form;
     }},
    {QStringLiteral("TFormRpDettRic"), [] { return new TFormRpDettRic(false); }},
    {QStringLiteral("TFormRiepDett"), [] {
         DetailSummary& s = ListedDetailSummary();
         s = DetailSummary();
         // Set before the grid is sized and the titles are made, because both calls take s and
         // have to work from the same set of columns.
         s.MarginColumns = true;
         // The extra row is for the titles, which go into row 0; kDetailSummaryMinimumRows rows
         // remain below it.
         s.Grid.reset(kDetailSummaryMinimumRows + 1, DetailSummaryColumnCount(s));
         const std::vector<QString> titles = DetailSummaryTitles(s);
         // The index into titles is not checked, so DetailSummaryTitles must return at least as
         // many texts as DetailSummaryColumnCount gave columns for the same summary.
         for (int c = 0; c < s.Grid.Columns; ++c)
             s.Grid.at(0, c) = titles[size_t(c)];
         ComputeDetailSummaryTotals(s);
         return new TFormRiepDett(s);
     }},
    {QStringLiteral("TFormRpOrdn"), [] {
         // The global kind is set to the same 3 that is passed to the constructor, so that code
         // reading either one sees the same kind of document.
         CurrentDocumentKind = 3;
         return new TFormRpOrdn(3, ListedArticleSummaryDocuments(), SummarySelection());
     }},
    {QStringLiteral("TFormMergDoc"), [] {
         auto* form = new TFormMergDoc(7);
         form->Initialise();
         return form;
     }},
    {QStringLiteral("TFormSc_Cat"), [] { return new TFormSc_Cat(QStringLiteral("Riepilogo Fatture"), {6, 3, 0}, 1); }},
    {QStringLiteral("TFormRpCatM"), [] {
         // Built from an empty list; the one sample row is written into the result by hand.
         CategorySummaryGrid summary = BuildCategorySummary({}, 6, kMeasureAmount);
         summary.Cells[1] = QStringList({"1", "01", "03/04/2024", "Rossi", "12,50", ""});
         // Must follow the sample row: the totals are worked out from the cells as they stand at
         // this call.
         WriteCategorySummaryTotals(summary.Cells, summary.FormatCode);
         return new TFormRpCatM(summary);
     }},
    {QStringLiteral("TFormRiepil"), [] {
         DocumentSummary& s = ListedSummary();
         s = DocumentSummary();
         SummaryColumnFlags f;
         f.Conai = true;
         f.ConaiExemption = true;
         s.Layout = BuildSummaryColumns(f);
         // Needs s.Layout already assigned, as the summary is all it receives.
         PrepareSummaryGrid(s);
         auto* form = new TFormRiepil(s);
         form->ShowRows();
         return form;
     }},
    {QStringLiteral("TFormRiepil (Registro)"), [] {
         DocumentSummary& s = ListedSummary();
         s = DocumentSummary();
         s.Kind = 5;
         s.Mode = 2;
         // The flags repeat the summary's own Kind 5 and Mode 2. The layout is built from the
         // flags alone, so the two pairs have to be changed together.
         s.Layout = BuildSummaryColumns(SummaryColumnFlags{5, 2});
         PrepareSummaryGrid(s);
         auto* form = new TFormRiepil(s);
         form->ShowRows();
         return form;
     }},
    // The tools under the buttons, every group shown on an order row with production phases.
    {QStringLiteral("TFormRiepil strumenti"), [] {
         DocumentSummary& s = ListedSummary();
         s = DocumentSummary();
         s.Kind = 3;
         // A global, not a part of the summary: resetting s does not undo it.
         AgentCommissionMode = 2;
         SummaryColumnFlags f;
         // The same kind as s.Kind above, given again because BuildSummaryColumns sees the flags
         // and not the summary.
         f.Kind = 3;
         f.Phases = true;
         s.Layout = BuildSummaryColumns(f);
         PrepareSummaryGrid(s);
         // Cells are addressed by role through the layout, not by column number, so the layout and
         // the grid must both be ready. Row 1 gets a document number, a date and a name, which
         // makes it an order row.
         s.Grid.set(1, s.Layout, SummaryRole::Doc, QStringLiteral("1"));
         s.Grid.set(1, s.Layout, SummaryRole::Date, QStringLiteral("10/01/2024"));
         s.Grid.set(1, s.Layout, SummaryRole::Name, QStringLiteral("Rossi"));
         auto* form = new TFormRiepil(s);
         form->ShowRows();
         // Comes after ShowRows, so that the table already holds the row being made current.
         form->JvSg->setCurrentCell(1, 1);
         return form;
     }},
    // The "Parametri / Calcola" tab with the collection choices and the column order list.
    {QStringLiteral("TFormRiepil Parametri"), [] {
         DocumentSummary& s = ListedSummary();
         s = DocumentSummary();
         s.Layout = BuildSummaryColumns(SummaryColumnFlags());
         PrepareSummaryGrid(s);
         // Set before the form is constructed from s.
         s.TaxButtonShown = true;
         auto* form = new TFormRiepil(s);
         form->ShowRows();
         // Tab indexes start at 0, so 2 is the third tab.
         form->PageControl1->setCurrentIndex(2);
         form->Parameters->CheckBox_Ordine->setChecked(true);
         return form;
     }},
    {QStringLiteral("TFormIncDoc"), [] {
         CollectionFormArguments args;
         args.reference = QStringLiteral("12");
         args.invoiceNumberText = QStringLiteral("12");
         args.dateText = QStringLiteral("10/01/2024");
         args.totalText = QStringLiteral("100,00");
         args.partyName = QStringLiteral("Rossi");
         // The text starts with the number of instalments, then gives a date and an amount for
         // each, every item closed by a bar. Here 2 instalments of 50,00 add up to the 100,00 of
         // args.totalText; keep the two in step. It goes into the global header before the form is
         // built and prepared.
         CurrentDocumentHeader.REC.sScadDoc = QStringLiteral("2|31/01/2024|50,00|29/02/2024|50,00|");
         auto* form = new TFormIncDoc(args);
         form->Prepare();
         // Every option and both accounts shown.
         form->CheckConsentiModifica->setChecked(true);
         form->CheckPrimaNota->setChecked(true);
         form->CheckConto2->setChecked(true);
         return form;
     }},
    {QStringLiteral("TFormRicevuta"), [] {
         auto* form = new TFormRicevuta;
         form->FillReceiptForm(nullptr, 1, 3, QStringLiteral("Saldo"), 2026, 10);
         // Written after FillReceiptForm, so that nothing this call puts in the field can replace
         // it.
         form->EditModulo->setText(QStringLiteral("Ricevuta"));
         return form;
     }},
    {QStringLiteral("TFormPagDoc"), [] {
         auto* form = new TFormPagDoc(1, nullptr, nullptr);
         form->SetupRegisterMovementForm();
         form->CheckBoxPrimaNota->setChecked(true);
         form->CheckBoxConto2->setChecked(true);
         return form;
     }},
    {QStringLiteral("TFormRiba"), [] {
         auto* form = new TFormRiba(QString());
         form->Prepare();
         return form;
     }},
    {QStringLiteral("TFormRiepDt"), [] {
         CurrentDocumentKind = 1;
         auto* form = new TFormRiepDt(1);
         form->Prepare();
         return form;
     }},
    {QStringLiteral("TFormTrasfR"), [] {
         TransferRun& run = ListedTransferRun();
         run = TransferRun();
         // The same operation 5 is passed as the last constructor argument; change both together.
         run.Options.Operation = 5;
         auto* form = new TFormTrasfR(run, QStringLiteral("trasferire"), QStringLiteral("Trasferisci"), QString(), 5);
         form->LoadRows();
         return form;
     }},
    {QStringLiteral("TFormRiepExp"), [] {
         CurrentDocumentKind = 1;
         auto* form = new TFormRiepExp({}, QStringLiteral("Riepilogo Fatture"));
         form->Prepare();
         // Every list and the side copies shown.
         form->CheckStandard->setChecked(false);
         form->CheckImporta->setChecked(true);
         form->CheckVisualizza->setChecked(true);
         return form;
     }},
    {QStringLiteral("TFormE_CmExp"), [] {
         ArchiveExportSpecification spec;
         PrepareArchiveExportSpecification(spec, nullptr);
         // Follows the Prepare call, so the caption is not overwritten by what that call fills in.
         spec.Caption = QStringLiteral("Articoli");
         auto* form = new TFormE_CmExp(spec, nullptr);
         // Every list and the side copies shown.
         form->CheckStandard->setChecked(false);
         form->CheckVisualizza->setChecked(true);
         return form;
     }},
    {QStringLiteral("TFormE_Comm"), [] {
         auto* form = new TFormE_Comm;
         // Every box and button shown.
         form->CheckAuto->setChecked(true);
         form->CheckHours->setChecked(true);
         // Goes through the whole container, so a box added to CheckArchive is checked here with
         // no change to this entry.
         for (QCheckBox* box : form->CheckArchive)
             box->setChecked(true);
         return form;
     }},
    {QStringLiteral("TFormTrasfD"), [] {
         auto* form = new TFormTrasfD(5);
         form->SetUp();
         return form;
     }},
};

}  // namespace
}  // namespace zel
