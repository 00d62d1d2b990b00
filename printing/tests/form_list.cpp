// The forms of the printing subsystem for the form check (real clicks reach every button, the window
// fits the screen). A new form is added here.
#include "archive/tests/archive_test_helpers.h"
#include "printing/accounting_export_form.h"
#include "core/document_hooks.h"
#include "printing/column_list_form.h"
#include "printing/document_dispatch_dialog.h"
#include "printing/document_parameters_form.h"
#include "printing/label_form.h"
#include "printing/layout_editor_form.h"
#include "printing/layout_model_list_form.h"
#include "printing/photo_catalogue.h"
#include "testsupport/form_check.h"

namespace zel {
namespace {

const test::FormListing printingForms{
    {QStringLiteral("TFormSysFat"), [] {
         // An invoice kind with every kind-dependent control, the tree on its first page.
         CurrentDocumentKind = 1;
         auto* form = new TFormSysFat;
         form->BuildPageTree();
         form->FillDocumentParametersForm();
         return form;
     }},
    {QStringLiteral("TFormCatMulti"), [] {
         static ArchiveDescriptor archive =
             test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}}, AArticoli78, "ARTICOLI");
         if (archive->Elements.empty()) {
             for (int i = 1; i <= 20; ++i)
                 test::AppendTestElement(*archive, i, test::MakeTestRecord(*archive, {{1, "A"}}))->ValidoSel = true;
         }
         archive->PElemtr = archive->PE();
         auto* form = new TFormCatMulti;
         form->Prepare(archive.get(), true);
         return form;
     }},
    {QStringLiteral("TFormStAnag"), [] {
         static ArchiveDescriptor archive =
             test::MakeTestArchive({{"Nome", 20}, {"Città", 12}, {"Fido", 10, 1}}, AClienti7, "CLIENTI");
         archive->AritaAtt2_0Ana1Ric[kRecordWindowMode] = archive->Arita;
         for (int p = 1; p <= archive->Arita; ++p)
             archive->DatiCampi[std::size_t(p)].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode] = p;
         auto* form = new TFormStAnag;
         form->Prepare(archive.get(), 0);
         return form;
     }},
    {QStringLiteral("TFormStEtic"), [] {
         // The archive lives for the run: the form check may click through the form at any time.
         static ArchiveDescriptor archive =
             test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}, {"Prezzo", 10, 1}}, AArticoli78, "ARTICOLI");
         auto* form = new TFormStEtic;
         form->Prepare(archive.get(), true, true, true, QString());
         return form;
     }},
    {QStringLiteral("TFormModPdP"),
     [] {
         TFormModPdP& form = LayoutEditorForm();
         form.FillLayoutEditorPages();
         form.UpdateLayoutEditorButtons(3, 1, 6);
         return static_cast<QWidget*>(&form);
     },
     true},
    {QStringLiteral("TFormFattSt"), [] {
         // Print mode on a sales invoice: every page and posting box shows.
         CurrentDocumentKind = 1;
         auto* form = new TFormFattSt(1, 1);
         form->PrepareDispatchDialog();
         return form;
     }},
    {QStringLiteral("TFormContab"), [] { return new TFormContab(AccountingSide(true)); }},
    {QStringLiteral("TFormLeggiPdp"), [] {
         auto* form = new TFormLeggiPdp;
         form->Prepare(QStringLiteral("Fattura"), false);
         return form;
     }},
};

}  // namespace
}  // namespace zel
