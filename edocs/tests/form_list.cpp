// The forms of the electronic documents for the form check (real clicks reach every button, the
// window fits the screen). A new form is added here.
#include "documents/document_kinds.h"
#include "edocs/einvoice_creator_form.h"
#include "edocs/einvoice_preparation.h"
#include "edocs/einvoice_data_page.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_workflow.h"
#include "edocs/euritmo_export_form.h"
#include "edocs/filconad_layout_forms.h"
#include "edocs/issued_einvoice_archive.h"
#include "edocs/issued_einvoice_form.h"
#include "edocs/preservation_batch_form.h"
#include "edocs/received_einvoice_archive.h"
#include "edocs/received_einvoice_form.h"
#include "edocs/document_import_form.h"
#include "documents/document_kinds.h"
#include "testsupport/form_check.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zel {
namespace {

// Each entry pairs a name with a function that creates the form, brings it to the state with the
// most controls showing and returns it without keeping a pointer. Functions are listed rather than
// ready forms because a widget cannot be created before the application object, and this list is
// built before main.
const test::FormListing edocsForms{
    {QStringLiteral("TFormLegPfc"), [] {
         auto* form = new TFormLegPfc;
         form->FillList();
         // Outside editing the panel with the insert, delete and save buttons is hidden, and the
         // check could not reach them.
         form->SetEditing(true);
         return form;
     }},
    {QStringLiteral("TFormModPfc"), [] {
         auto* form = new TFormModPfc;
         // An empty path names no layout file, so the editor starts blank and the check does not
         // depend on a file on disk.
         form->OpenLayout(QString());
         for (QCheckBox* box : form->CheckUse)
             box->setChecked(true);
         // The handlers count from 1 and run after the boxes are ticked, so the header, detail and
         // totals grids are all in use.
         form->UseBoxClick(1);
         form->UseBoxClick(2);
         form->UseBoxClick(3);
         return form;
     }},
    {QStringLiteral("TFormExpEDI"), [] {
         auto* form = new TFormExpEDI;
         form->LoadEuritmoSettings();
         form->PrepareMode(0);
         form->CheckBox1->setChecked(true);
         form->CheckBox2->setChecked(true);
         // Called after both boxes are ticked, so it sets the sender fields from their final
         // state.
         form->SetEuritmoSenderEditing();
         return form;
     }},
    {QStringLiteral("TFormAcqXml"), [] {
         auto* form = new TFormAcqXml;
         // The form shows what the global archive state holds, so the state is filled before
         // ShowRecord. The kept time stamp differs from the record's own, as one copied from
         // another invoice would.
         ReceivedEInvoiceArchive.PreservationVisible = true;
         ReceivedEInvoiceArchive.Record.RegistrationDone = true;
         ReceivedEInvoiceArchive.Record.AcquisitionDone = true;
         ReceivedEInvoiceArchive.Record.PreservationDone = true;
         ReceivedEInvoiceArchive.Record.TimeStampFileName = QStringLiteral("marca.tsr");
         ReceivedEInvoiceArchive.Record.TimeStampDate = QStringLiteral("06/02/2026");
         ReceivedEInvoiceArchive.KeptTimeStampDate = QStringLiteral("05/02/2026");
         ReceivedEInvoiceArchive.KeptTimeStampFileName = QStringLiteral("altra.tsr");
         form->ShowRecord();
         return form;
     }},
    {QStringLiteral("TFormConXml"), [] {
         auto* form = new TFormConXml;
         IssuedEInvoiceArchiveState& s = IssuedEInvoiceArchive;
         s.SignatureEnabled = true;
         s.PreservationVisible = true;
         // All five phases are marked done through pointers, so the form shows its fullest record.
         for (bool* done : {&s.Record.EmissionDone, &s.Record.SignatureDone, &s.Record.TransmissionDone,
                            &s.Record.NotificationsDone, &s.Record.PreservationDone})
             *done = true;
         s.Record.TimeStampFileName = QStringLiteral("marca.tsr");
         s.Record.TimeStampDate = QStringLiteral("06/02/2026");
         s.KeptTimeStampDate = QStringLiteral("05/02/2026");
         s.KeptTimeStampFileName = QStringLiteral("altra.tsr");
         form->ShowRecord();
         return form;
     }},
    // The document modes show the action and filing buttons; editing on shows the choices.
    {QStringLiteral("TFormF23Xml"), [] {
         auto* form = new TFormF23Xml(3);
         form->ShowSettings(EInvoiceWorkflowSettings());
         // The flag says that the signature step has been carried out. It must be set before the
         // page is shown, since the page is laid out from it.
         form->SignatureActionRan = true;
         form->ShowSignaturePage();
         return form;
     }},
    // Every group of the data page shown.
    {QStringLiteral("TEInvoiceDataPage"), [] {
         EInvoiceFormData data;
         // Packing the default data and unpacking it again gives the values a stored document
         // would bring. The boxes are switched on only afterwards, because unpacking writes into
         // the same structure.
         UnpackDocumentEInvoiceData(PackDocumentEInvoiceData(data), data);
         for (bool* on : {&data.CheckBox_212, &data.CheckBox_217, &data.CheckBox_218, &data.CheckBox_219,
                          &data.CheckBox_2191, &data.CheckBox_24, &data.CheckBox_25, &data.CheckBox_151})
             *on = true;
         // The note of a choice made by the recipient code, at its longest.
         EInvoicePreparation.RecipientKindNote =
             QStringLiteral("\"Privato o Ente (P/E)\" non indicato nell'anagrafica del cliente: scelta \"Fattura "
                            "verso Privati B2B e B2C\" per l'indirizzo pec amministrazione.clienti@pec.esempio.it "
                            "(Codice SdI 0000000)");
         auto* page = new TEInvoiceDataPage;
         page->ShowData(data);
         page->CheckBox_Parm->setChecked(true);
         // The note is global and the page has already taken it in ShowData. Left in place, it
         // would turn up in the next form that reads it.
         EInvoicePreparation.RecipientKindNote.clear();
         return page;
     }},
    // The index step with a checked document: its step buttons and the range fields shown.
    {QStringLiteral("TFormShaXml"), [] {
         auto* form = new TFormShaXml(1);
         form->Initialise();
         form->CheckBox1_Tutti->setChecked(false);
         // Giving the list as parent adds the item to it and hands over ownership, so nothing has
         // to delete it here.
         auto* item = new QListWidgetItem(QStringLiteral("1 | doc. 01/A del 05/03/2019 di Cliente"), form->CheckListBox1);
         // Without this flag the user could not tick or untick the entry.
         item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
         item->setCheckState(Qt::Checked);
         // Comes last, so that the step finds the checked document already in the list.
         form->ShowStep(3);
         return form;
     }},
    // The editor's opening with every command of an existing file shown.
    {QStringLiteral("TFormDocXml"), [] {
         // The document kind is global and the form is prepared from it, so it is set before the
         // form is created, whatever an earlier entry left there.
         CurrentDocumentKind = 1;
         auto* form = new TFormDocXml;
         form->PrepareForDocument(0);
         // No e-invoice file exists here, so the commands for an existing one are shown by hand.
         // The element type is spelled out because pointers to different widget classes share no
         // deduced type.
         for (QWidget* w : std::initializer_list<QWidget*>{form->Button_StXml, form->Button_copy, form->Button_contr1,
                                                           form->CheckBox_Strumenti, form->Button_Firma,
                                                           form->Button_pec, form->Edit_nfXml1})
             w->setVisible(true);
         return form;
     }},
    // An e-invoice already sent: the note in place of "Crea Xml".
    {QStringLiteral("TFormDocXml sent"), [] {
         CurrentDocumentKind = 1;
         auto* form = new TFormDocXml;
         form->PrepareForDocument(0);
         // The refresh reads this flag to choose between the note and the button, so it has to be
         // set first.
         form->EInvoiceSent = true;
         form->RefreshEInvoiceFileDisplay();
         for (QWidget* w : std::initializer_list<QWidget*>{form->Button_StXml, form->Button_copy, form->Button_contr1,
                                                           form->CheckBox_Strumenti, form->Button_pec,
                                                           form->Edit_nfXml1})
             w->setVisible(true);
         return form;
     }},
    {QStringLiteral("TFormF23Xml PEC"), [] {
         auto* form = new TFormF23Xml(2);
         form->ShowSettings(EInvoiceWorkflowSettings());
         form->PecActionRan = true;
         // Ticked before the page is shown, so that the choices to be edited take part in the
         // check of the window's size.
         form->CheckBox_Modifica->setChecked(true);
         form->ShowPecPage();
         return form;
     }},
    {QStringLiteral("TFormImpDoc"), [] {
         CurrentDocumentKind = 1;
         // With an empty path the form needs no document file, and default settings are enough to
         // fill its controls.
         auto* form = new TFormImpDoc(QString(), false);
         form->FillControls(DocumentImportSettings());
         return form;
     }},
};

}  // namespace
}  // namespace zel
