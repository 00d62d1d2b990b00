#pragma once

// The tables of the current document's e-invoice data form (`TFormDocXml`) as the document's
// stored e-invoice data fill them: the printing of a document reads its reasons, payment details,
// progress reports, attachments and related documents from here.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zel {

// The rows of one grid of the form, each a list of cells; row 0 is the grid's caption row.
using EInvoiceTable = std::vector<QStringList>;

struct EInvoiceRelatedSection {
    bool Ticked = false;
    EInvoiceTable Rows;  // columns 0..6: line, number, date, id, code, CUP, CIG
};

struct EInvoiceDocumentTables {
    // The single fields as the form shows them (a choice as its list entry's text).
    QString DocumentType;             // "Tipo Documento"
    QString StampAmount;              // virtual stamp duty amount
    QString Currency;
    QString SellerAdministrationRef;  // administration reference of block 1.2.6
    QString OfficeCode;               // recipient office code
    QString SendingProgressive;
    QString FileProgressive;
    QString SendingNumber;            // blank: the document's data are not in the form yet
    QString HonorificTitle;
    QString EoriCode;
    bool NaturalPerson = false;
    QString Country;
    bool PublicAdministration = true;  // "Fattura verso PA", else to private parties
    QString CertifiedMail;
    QString PaymentConditions;
    QString WithholdingType;
    QString WithholdingPaymentReason;
    QString PensionFundType;
    QString ExemptionNature;
    QString AdministrationReference;  // of the pension fund

    EInvoiceTable Reasons;         // "Causale": column 0, rows 1 to 3
    EInvoiceTable PaymentDetails;  // column 1 the payment method code, columns 4 to 7 the details
    QStringList PaymentMethods;    // the form's list of payment methods, code first ("MP05 bonifico")
    bool SalTicked = false;
    EInvoiceTable Sal;  // progress reports: first column
    bool AttachmentsTicked = false;
    EInvoiceTable Attachments;  // first column
    // "Dati Ordine di Acquisto", "Dati Contratto", "Dati Convenzione", "Dati Ricezione" and
    // "Dati Fatture Collegate  (nei casi di Note di Credito o Fatture di conguaglio)".
    std::array<EInvoiceRelatedSection, 5> RelatedDocuments;
};

extern EInvoiceDocumentTables& EInvoiceDocumentData;

struct EInvoiceFormData;
// Fills EInvoiceDocumentData from a document's stored e-invoice data ("$1" then "~"-ended fields).
void UnpackDocumentEInvoiceData(const QString& text);
// The printable texts of the form's fields.
void FillEInvoiceDocumentData(const EInvoiceFormData& form);

}  // namespace zel
