#pragma once

// The filling of a document's e-invoice data before the creator shows them: saved defaults, the
// party's record, the kind's default answers, the due dates and the document's own stored data, in
// that order; the row list adapted for the writer (delivery-note references and note rows); and the
// check of split payment against the VAT chargeability.

#include <QString>
#include <QStringList>

namespace zel {

struct EInvoiceFormData;

// The creator's options kept between uses for the run.
struct EInvoiceCreatorSettings {
    bool KeepReferenceTables = false;  // purchase order, contract and agreement tables
    bool KeepPaymentTable = false;
    bool DiscountAsPercentage = false;
    bool ShowOtherDocumentData = false;
    bool ShowCheckToolsPage = false;
};
extern EInvoiceCreatorSettings& EInvoiceCreator;

struct EInvoicePreparationState {
    // The document's party is missing from its archive (the writer reports it).
    bool PartyNotFound = false;
    // Put into payment rows without bank and IBAN.
    QString DefaultPaymentBank;
    QString DefaultPaymentIban;
    // The chargeability after the stored data were read.
    int RememberedChargeability = 0;
    // The page's switches that are not part of the stored data.
    bool CustomerOthers = false;   // "Altri ..." of the customer
    bool DocumentOthers = false;   // "Altri ..." of the document
    bool DetailOptions = false;    // "Nel dettaglio documento ... "
    bool DataChangeable = true;
    QString CustomerCaption;
    // How the choice between "Fattura verso PA" and "Fattura verso Privati B2B e B2C" was made when the
    // customer's "Privato o Ente (P/E)" is blank; empty when the customer's record said it.
    QString RecipientKindNote;
    // The customer's "Privato o Ente (P/E)" is blank: the recipient code decides the choice.
    bool RecipientKindByCode = false;
    QStringList ErrorList;
};
extern EInvoicePreparationState& EInvoicePreparation;

// The data the creator shows for the current document.
extern EInvoiceFormData& CurrentEInvoiceData;

void PrepareEInvoiceData(EInvoiceFormData& form);
// What the recipient's code tells of a customer whose "Privato o Ente (P/E)" is blank: seven
// characters are an exchange system code (a private party), six an office code (a public
// administration), no code beside a certified-mail address a private party too, and so is a party with
// a VAT number and neither code nor address (it takes the code 0000000).
enum class RecipientKind { Unknown, PrivateParty, PublicAdministration };
RecipientKind RecipientKindFromCode(const QString& code, const QString& certifiedMail,
                                    const QString& vatNumber = QString());
void FillEInvoiceDataFromParty(EInvoiceFormData& form);
// The document's due dates ("n|date|amount|...") into the payment table.
void ImportDocumentDueDates(EInvoiceFormData& form, bool announce, bool bankDefaults);
// Delivery-note reference rows become DatiDDT rows with their line references; note rows are
// folded into the valued row before them (its description or its Note_FE).
void ExtractDdtAndNoteRows(EInvoiceFormData& form);
// A number n from 1 selects item n - 1, any other text the first item containing it (trimmed, upper
// case); false and no change without a match.
bool SelectChoiceItem(const QStringList& items, const QString& text, int& index);
void CheckSplitPaymentChargeability(EInvoiceFormData& form);

// "Documento Elettronico in formato Xml -> " + the document's kind, number and party: the first
// line of its error list.
QString EInvoiceCreatorCaption();

}  // namespace zel
