#pragma once

// The per-document e-invoice data as the creator form holds them. The members carry the names of the
// form's fields, so that the form binds to this object and the FatturaPA writer reads it without
// widgets. Choice fields hold the item index of their list (edocs/einvoice_choice_lists.h); tables
// keep their caption row as row 0.

#include "edocs/einvoice_document_tables.h"

#include <QString>

namespace zel {

struct EInvoiceFormData {
    // Customer.
    bool RadioButton_UPA6 = true;  // "Fattura verso PA"; off: "Fattura verso Privati B2B e B2C"
    QString Ed_CodUf1;             // office code / recipient code
    QString Ed_NumInvio1;          // sending progressive
    int SpinEdit_Inv = 0;          // "Invio": the sending number the file progressive is built from
    QString Ed_ProgrFile1;         // file progressive
    QString Ed_IT6 = QStringLiteral("IT");
    bool CheckBox_Fis6 = false;
    QString Ed_TitOnor6;
    QString Ed_NumEori6;
    QString Ed_PecCl1;

    // Document.
    int Cb_TipDoc4 = 0;
    QString Cbt_Divisa4 = QStringLiteral("EUR");
    bool CheckBox_Art73 = false;
    bool CheckBox_BolVirt = false;
    QString Ed_21161;  // stamp number (version 1.0)
    QString Ed_21162;  // stamp amount
    QString Ed_Rif_126;
    QString Ed_Causale;  // the single reason of version 1.0
    EInvoiceTable StringGrid_Causale;

    // Withholding tax and pension fund.
    int Cb_TipRit4 = 0;
    int Cb_CasPag4 = 0;
    int Cb_TpCas4 = 0;
    int Cb_EsCas4 = 0;
    QString Ed_RifAmm4;

    // Reference tables, progress and delivery notes.
    bool CheckBox_212 = false, CheckBox_213 = false, CheckBox_214 = false, CheckBox_215 = false,
         CheckBox_216 = false, CheckBox_217 = false, CheckBox_218 = false;
    EInvoiceTable StringGrid_212, StringGrid_213, StringGrid_214, StringGrid_215, StringGrid_216;
    EInvoiceTable StringGrid_217;  // "Riferimento Fase"
    EInvoiceTable StringGrid_218;  // "Numero DdT", "Data DdT", "Numero Linea"

    // Transport.
    bool CheckBox_219 = false;
    QString Ed_2192, Ed_2193, Ed_2194, Ed_2195, Ed_2196, Ed_2197, Ed_2198;
    QString Ed_2199d, Ed_2199o, Ed_2199m;
    QString Ed_21910;
    QString Ed_21913d, Ed_21913o, Ed_21913m;
    bool CheckBox_2191 = false;  // carrier
    QString Ed_ITV, Ed_PivaV, Ed_CodFiscV;
    bool CheckBox_FisV = false;
    QString Ed_NomeV, Ed_CognV, Ed_RagSocV, Ed_TitV, Ed_EoriV, Ed_21914;
    bool CheckBox_21912 = false;  // return
    QString Ed_21911;
    QString Ed_219121, Ed_219122, Ed_219123, Ed_219124, Ed_219125, Ed_219126;

    // Other.
    bool CheckBox_2110 = false;  // reverse charge (version 1.0)
    QString Ed_2110;
    bool CheckBox_2111 = false;  // invoice issued by a haulier
    QString Ed_21111, Ed_21112;

    // Payments and detail.
    bool CheckBox_24 = false;
    int Cb_TipoPag6 = 1;
    int Cb_CondPag6 = 4;
    EInvoiceTable StringGrid_242;
    bool CheckBox_CodArt5 = false;
    QString Cbt_TipCod5;
    int Cb_EsigIva5 = 0;
    QString Ed_Rif_22115;
    // Line discounts as percentage blocks instead of one amount (a creator setting).
    bool CheckBox5_Parm = false;

    // Attachments.
    bool CheckBox_25 = false;
    EInvoiceTable StringGrid_25;

    // Intermediary and issuing party.
    bool CheckBox_151 = false;
    QString Ed_15111_IdP, Ed_15112_Iva, Ed_1512_CodFisc, Ed_15131_Den, Ed_15132_Nome, Ed_15133_Cogn, Ed_15134_Tit,
        Ed_15135_Eori;
    bool CheckBox_15Fis = false;
    int RadioGroup_16 = 0;  // 0 "Cedente/Prestatore", 1 "Committente", 2 "Terzo Intermediario"
};

// The fields of a "DatiAnagrafici" block the page holds: the carrier's and the intermediary's.
struct EInvoiceRegistryFields {
    QString EInvoiceFormData::*country;
    QString EInvoiceFormData::*vatNumber;
    QString EInvoiceFormData::*fiscalCode;
    QString EInvoiceFormData::*company;
    QString EInvoiceFormData::*firstName;
    QString EInvoiceFormData::*surname;
    bool EInvoiceFormData::*person;
    QString EInvoiceFormData::*title;
    QString EInvoiceFormData::*eori;
};
inline constexpr EInvoiceRegistryFields kCarrierRegistryFields{
    &EInvoiceFormData::Ed_ITV,     &EInvoiceFormData::Ed_PivaV, &EInvoiceFormData::Ed_CodFiscV,
    &EInvoiceFormData::Ed_RagSocV, &EInvoiceFormData::Ed_NomeV, &EInvoiceFormData::Ed_CognV,
    &EInvoiceFormData::CheckBox_FisV, &EInvoiceFormData::Ed_TitV, &EInvoiceFormData::Ed_EoriV};
inline constexpr EInvoiceRegistryFields kIntermediaryRegistryFields{
    &EInvoiceFormData::Ed_15111_IdP, &EInvoiceFormData::Ed_15112_Iva,  &EInvoiceFormData::Ed_1512_CodFisc,
    &EInvoiceFormData::Ed_15131_Den, &EInvoiceFormData::Ed_15132_Nome, &EInvoiceFormData::Ed_15133_Cogn,
    &EInvoiceFormData::CheckBox_15Fis, &EInvoiceFormData::Ed_15134_Tit, &EInvoiceFormData::Ed_15135_Eori};

// The column counts of the tables and their caption rows.
inline constexpr int kReferenceTableColumns = 7;  // StringGrid_212 .. StringGrid_216
inline constexpr int kPaymentTableColumns = 22;   // StringGrid_242
inline constexpr int kAttachmentTableColumns = 5;  // StringGrid_25
inline constexpr int kDdtTableColumns = 3;         // StringGrid_218
QStringList ReferenceTableCaptions();
QStringList PaymentTableCaptions();
QStringList AttachmentTableCaptions();
QStringList DdtTableCaptions();
QStringList SalTableCaptions();
QStringList ReasonTableCaptions();

// The cell of a table; empty outside it.
QString EInvoiceTableCell(const EInvoiceTable& table, int row, int column);

}  // namespace zel
