// The forms of the documents for the form check (real clicks reach every button, the window fits
// the screen). A new form is added here.
#include "accounting/journal_posting_frame.h"
#include "documents/active_warehouse_form.h"
#include "documents/column_insert_dialog.h"
#include "documents/ddt_deletion_form.h"
#include "documents/destination_table.h"
#include "documents/document_analysis_form.h"
#include "documents/document_deletion_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/detail_form.h"
#include "documents/header_form.h"
#include "documents/invoice_deletion_form.h"
#include "documents/lot_dialog.h"
#include "documents/number_dialog.h"
#include "documents/party_code_dialog.h"
#include "documents/save_as_dialog.h"
#include "documents/series_dialog.h"
#include "documents/quantity_summary.h"
#include "documents/quantity_summary_form.h"
#include "documents/row_history.h"
#include "documents/status_flags_dialog.h"
#include "documents/under_stock_rule.h"
#include "documents/vat_registers_form.h"
#include "documents/supplier_journal_dialog.h"
#include "documents/refresh_fields_dialog.h"
#include "documents/row_marks.h"
#include "documents/target_total.h"
#include "documents/text_import_parameters_form.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

namespace zel {
namespace {

// Pairs a name with a function that builds the form, so nothing is created until the check asks
// for it and each entry can set the globals its form needs just before. Variants of a form add a
// word after the class name to tell them apart. The object is not named again here: constructing
// it at start-up is what hands the list over. Entries that end in true return the address of a
// shared instance instead of a form made with new.
const test::FormListing documentForms{
    {QStringLiteral("TFormCancDc"), [] {
         // The first constructor argument repeats CurrentDocumentKind in all three entries for
         // this form; keep the two equal when adding one.
         CurrentDocumentKind = 1;
         CurrentDocumentYear = 2024;
         return new TFormCancDc(1, 0);
     }},
    {QStringLiteral("TFormCancDc check"), [] {
         CurrentDocumentKind = 3;
         CurrentDocumentYear = 2024;
         return new TFormCancDc(3, 3);
     }},
    {QStringLiteral("TFormCancDc update"), [] {
         CurrentDocumentKind = 2;
         CurrentDocumentYear = 2024;
         return new TFormCancDc(2, 2);
     }},
    {QStringLiteral("TFormDdtCan"), [] {
         CurrentDocumentYear = 2024;
         // The kind goes in through the constructor here, and only the year is set as a global.
         auto* form = new TFormDdtCan(2, false);
         form->Reload(false);
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormDdtCan updates"), [] {
         CurrentDocumentYear = 2024;
         auto* form = new TFormDdtCan(6, true);
         form->CheckBox8->setChecked(false);
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormFtCanc"), [] {
         CurrentDocumentYear = 2024;
         auto* form = new TFormFtCanc(1, false);
         form->Reload(false);
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormFtCanc updates"), [] {
         CurrentDocumentYear = 2024;
         auto* form = new TFormFtCanc(5, true);
         // The three boxes are set before RefreshControls, so that the controls are brought into
         // line with the final choice.
         form->CheckBox1->setChecked(true);
         form->CheckBox2_mg->setChecked(true);
         form->CheckBox5_pn->setChecked(true);
         form->RefreshControls();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormMfat1"),
     [] {
         CurrentDocumentKind = 5;
         CurrentDocumentYear = 2024;
         // Parameters are shared by all entries, so they are reset first and only then adjusted
         // for this form; the other way round the reset would undo the two changes.
         ResetDocumentParameters();
         DocumentParameters.WithholdingEnabled = false;
         DocumentParameters.ProcessingPhases = true;
         ClearDocumentHeader();
         Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
         h.NomeDoc = QStringLiteral("Fattura");
         h.NUM_FATT = 7;
         h.DGG = 3;
         h.DMM = 4;
         h.DAA = 2024;
         h.TipoDocForn2 = 2;
         h.DestFattNom1 = QStringLiteral("Fornitore Rossi");
         h.DOMANDE3[0] = QStringLiteral("Vettore");
         // These flags are set before the captions are made, so that the form is prepared for
         // inserting a document whose party record can be opened.
         HeaderFormState.InsertingDocuments = true;
         HeaderFormState.PartyRecordViewable = true;
         SetHeaderFormCaptions();
         // The header form is a shared instance, so boxes checked here stay checked on it after
         // this entry.
         HeaderFormInstance().CheckBox_Mod->setChecked(true);
         HeaderFormInstance().CheckBox6->setChecked(true);
         return static_cast<QWidget*>(&HeaderFormInstance());
     },
     true},
    {QStringLiteral("TFormNumFat"),
     [] {
         CurrentDocumentKind = 1;
         CurrentDocumentYear = 2024;
         auto* form = new TFormNumFat(false, true, 0);
         form->FillNumberDialog(false, false);
         // Checked after the dialog is filled and before its state is updated, so that the update
         // works from the box as it is shown.
         form->CheckBox_Mod->setChecked(true);
         form->UpdateNumberDialogState();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormScCodInt"), [] { return static_cast<QWidget*>(new TFormScCodInt); }},
    {QStringLiteral("TFormBolFat"),
     [] {
         CurrentDocumentKind = 1;
         auto* form = new TFormBolFat(true);
         form->FillSeriesForm();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormExpDoc"),
     [] {
         CurrentDocumentKind = 1;
         CurrentDocumentYear = 2024;
         auto* form = new TFormExpDoc;
         form->FillSaveAsForm();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormRp_Qta"),
     [] {
         // The dots separate thousands: 1250 + 300 - 40 = 1510. The global must be filled before
         // FillQuantities is called.
         QuantitySummary = {"1.250", "300", "-40", "1.510", "Vite autofilettante"};
         auto* form = new TFormRp_Qta;
         form->FillQuantities();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormMagDef"),
     [] {
         auto* form = new TFormMagDef;
         form->FillFromActiveWarehouse();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormAnlDtt"),
     [] {
         // The analysis reads the shared row list, so rows left by another entry are removed
         // first.
         FreeDetailRows();
         ARTC row;
         row.REC.CODART = QStringLiteral("VITE");
         row.REC.DSCR = QStringLiteral("Vite autofilettante");
         row.REC.QTA1 = 12;
         row.REC.PRZ = 1.5;
         row.REC.CstUlt = 0.9;
         AppendDetailRow(row);
         auto* form = new TFormAnlDtt(QStringLiteral("Analisi Fattura"), true);
         form->Compute();
         // The row has to stay in the list until Compute has run; after that the list is emptied,
         // so the next entry does not inherit it.
         FreeDetailRows();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormRegPnot"),
     [] {
         auto* form = new TFormRegPnot;
         form->StaticText1->setText(QStringLiteral(" Fornitore: Rossi"));
         form->FrameDatPnco1->InizioFrameDatPnco(QString(), QString(), true, false);
         form->FrameDatPnco1->CheckBoxModifica->setChecked(true);
         // In Qt setChecked does not send the clicked signal, so the click handler is called
         // directly to bring the frame into the state a user would see.
         form->FrameDatPnco1->CheckBoxModificaClick();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormMfat3"),
     [] {
         CurrentDocumentKind = 5;
         CurrentDocumentYear = 2024;
         ResetDocumentParameters();
         // Set after the reset, which would otherwise clear it, and before the form is prepared
         // and its posting boxes are set.
         DocumentParameters.PostStockOnPrint = true;
         ClearDocumentHeader();
         CurrentDocumentHeader.REC.TipoDocForn2 = 2;
         // The kind, the parameters and the header are all in place before this call, because the
         // form is arranged from them.
         PrepareDetailFormForKind();
         SetDetailDatesAndPostingBoxes();
         // The title is stored in the form state first; UpdateDetailFormTitle then has it to show.
         DetailFormState.DocumentTitle = QStringLiteral("Fattura Fornitore N. 7");
         UpdateDetailFormTitle();
         // This entry opens the Vari page, while the entries made by detailFormOfKind open the
         // first one.
         DetailFormInstance().PageControl1->setCurrentIndex(kPageVari);
         return static_cast<QWidget*>(&DetailFormInstance());
     },
     true},
    {QStringLiteral("TFormScaric"),
     [] {
         CurrentDocumentKind = 1;
         auto* form = new TFormScaric;
         form->FillFromMask(5, true, QString());
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormTab_D_M"),
     [] {
         auto* form = new TFormTab_D_M;
         form->Button1Click();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormInsCol"),
     [] {
         auto* form = new TFormInsCol(QStringLiteral("Codice"), true);
         form->SetPart(3);
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormLeggiLotto"),
     [] {
         auto* form = new TFormLeggiLotto(3, QStringLiteral("Lotto"), QStringLiteral("VER"));
         form->CheckBox1->setChecked(true);
         // The box is checked first, so the lot name is rebuilt with that choice in force.
         form->RebuildLotName();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormDttSto"),
     [] {
         CurrentDocumentKind = 1;
         CurrentDocumentYear = 2024;
         auto* form = new TFormDttSto(7, true);
         form->ReadHistory();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormpImpDat"),
     [] {
         auto* form = new TFormpImpDat;
         DetailImportSettings settings;
         settings.format = 1;
         settings.columns = {1, 2, 0, 3, 0, 0};
         form->LoadSettings(settings);
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormQtaSsc"),
     [] {
         auto* form = new TFormQtaSsc(3);
         form->LoadSettings(QStringLiteral("0|1|5|2|S|S|"));
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormpAggDet"),
     [] {
         auto* form = new TFormpAggDet;
         // Each field name ends with a bar, the last one too. The list is filled before the choice
         // is applied, since the choice refers to its fields.
         form->FillFieldList(QStringLiteral("Descrizione|Prezzo|IVA|"));
         form->ApplyFieldChoice(QString());
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormLegTot"), [] { return static_cast<QWidget*>(new TFormLegTot); }},
    {QStringLiteral("TFormStTrasf"),
     [] {
         auto* form = new TFormStTrasf;
         form->LoadRowMark(QStringLiteral("/-PF"));
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormRegIVA"), [] { return new TFormRegIVA; }},
};

// The detail form in each of the other kinds: each shows its own fields and totals, and each fits
// the smallest screen.
test::ListedForm detailFormOfKind(int kind, const char* name)
{
    // Only the name and the function are made here. The function runs after this call has
    // returned, so it holds the kind by value; a reference would point to an argument that no
    // longer exists.
    return {QStringLiteral("TFormMfat3 ") + QLatin1String(name),
            [kind] {
                CurrentDocumentKind = kind;
                CurrentDocumentYear = 2024;
                // Removes what an earlier entry left in the shared parameters, such as
                // PostStockOnPrint from the TFormMfat3 entry above.
                ResetDocumentParameters();
                ClearDocumentHeader();
                // Runs for every entry because all of them show the same form instance, which
                // still has the layout of the kind shown before.
                PrepareDetailFormForKind();
                SetDetailDatesAndPostingBoxes();
                DetailFormState.DocumentTitle = GetDocumentKindShortName(kind) + QStringLiteral(" N. 7");
                UpdateDetailFormTitle();
                // The shared form may still be on the page an earlier entry chose, so the first
                // page is selected explicitly.
                DetailFormInstance().PageControl1->setCurrentIndex(0);
                return static_cast<QWidget*>(&DetailFormInstance());
            },
            true};
}

// Kind 5 is not repeated, as the TFormMfat3 entry in documentForms already covers it. A new kind
// needs a line here with its own name, which becomes the part after TFormMfat3.
const test::FormListing detailFormsOfEveryKind{
    detailFormOfKind(1, "Fattura"),          detailFormOfKind(2, "DdT"),
    detailFormOfKind(3, "Ordine"),           detailFormOfKind(4, "Preventivo"),
    detailFormOfKind(6, "DdT di Acquisto"),  detailFormOfKind(7, "Ordine a Fornitore"),
};

}  // namespace
}  // namespace zel
