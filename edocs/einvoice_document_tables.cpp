/*
 * Holds the one set of e-invoice tables of the current document and fills it from a form. A stored
 * string is first unpacked into a temporary form, then copied across, with choice indexes turned
 * into the texts of their lists. Each fill overwrites every member, so nothing of the previous
 * document remains; a new member needs its line here too. A state reset assigns a fresh value to
 * the same object, so the public reference stays valid.
 */
#include "edocs/einvoice_document_tables.h"

#include "core/global_state.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_form_data.h"

namespace zel {

namespace {

EInvoiceDocumentTables einvoiceDocumentTables;

const StateResetRegistration resetEInvoiceDocumentTables(
    [] { einvoiceDocumentTables = EInvoiceDocumentTables(); });

}  // namespace

EInvoiceDocumentTables& EInvoiceDocumentData = einvoiceDocumentTables;

void FillEInvoiceDocumentData(const EInvoiceFormData& form)
{
    EInvoiceDocumentTables& d = EInvoiceDocumentData;
    d.DocumentType = ChoiceItem(DocumentTypeChoices(), form.Cb_TipDoc4);
    d.StampAmount = form.Ed_21162;
    d.Currency = form.Cbt_Divisa4;
    d.SellerAdministrationRef = form.Ed_Rif_126;
    d.OfficeCode = form.Ed_CodUf1;
    d.SendingProgressive = form.Ed_NumInvio1;
    d.FileProgressive = form.Ed_ProgrFile1;
    // Never blank after a fill, which tells readers the data are loaded. The data string does not
    // carry SpinEdit_Inv, so after unpacking one this is the new form's initial value.
    d.SendingNumber = QString::number(form.SpinEdit_Inv);
    d.HonorificTitle = form.Ed_TitOnor6;
    d.EoriCode = form.Ed_NumEori6;
    d.NaturalPerson = form.CheckBox_Fis6;
    d.Country = form.Ed_IT6;
    d.PublicAdministration = form.RadioButton_UPA6;
    d.CertifiedMail = form.Ed_PecCl1;
    // The conditions come from Cb_TipoPag6; Cb_CondPag6 is not copied.
    d.PaymentConditions = ChoiceItem(PaymentConditionChoices(), form.Cb_TipoPag6);
    d.WithholdingType = ChoiceItem(WithholdingTypeChoices(), form.Cb_TipRit4);
    d.WithholdingPaymentReason = ChoiceItem(WithholdingReasonChoices(), form.Cb_CasPag4);
    d.PensionFundType = ChoiceItem(PensionFundChoices(), form.Cb_TpCas4);
    d.ExemptionNature = ChoiceItem(NaturaChoices(), form.Cb_EsCas4);
    d.AdministrationReference = form.Ed_RifAmm4;
    d.Reasons = form.StringGrid_Causale;
    d.PaymentDetails = form.StringGrid_242;
    // The whole list, not a chosen entry, because each payment row carries its own method code in
    // column 1.
    d.PaymentMethods = PaymentModeChoices();
    d.SalTicked = form.CheckBox_217;
    d.Sal = form.StringGrid_217;
    d.AttachmentsTicked = form.CheckBox_25;
    d.Attachments = form.StringGrid_25;
    const EInvoiceTable* tables[] = {&form.StringGrid_212, &form.StringGrid_213, &form.StringGrid_214,
                                     &form.StringGrid_215, &form.StringGrid_216};
    const bool ticked[] = {form.CheckBox_212, form.CheckBox_213, form.CheckBox_214, form.CheckBox_215,
                           form.CheckBox_216};
    // Both arrays follow the order of RelatedDocuments and must have as many entries. Rows are
    // copied even when unticked, so readers have to look at Ticked.
    for (size_t i = 0; i < d.RelatedDocuments.size(); ++i) {
        d.RelatedDocuments[i].Ticked = ticked[i];
        d.RelatedDocuments[i].Rows = *tables[i];
    }
}

void UnpackDocumentEInvoiceData(const QString& text)
{
    EInvoiceFormData form;
    UnpackDocumentEInvoiceData(text, form);
    FillEInvoiceDocumentData(form);
}

}  // namespace zel
