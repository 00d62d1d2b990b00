/*
 * Turns the current document into a FatturaPA XML file, adding text lines to a
 * FatturaPAWriterState from the opening tag to the closing one. The seller's side comes from
 * CompanySenderData, the customer from CurrentDocumentHeader.REC and the invoice's own choices
 * from the EInvoiceFormData, which the writers partly normalise as they go. WriteFatturaPAXml runs
 * the steps in document order, with the general data and body written by other units. Problems are
 * added to the state as errors or warnings and do not stop the run. At the end the lines become
 * bytes, are checked as a whole and replace the invoice's file.
 */
#include "edocs/fatturapa_writer.h"

#include "archive/code_checks.h"
#include "core/company_sender_data.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/own_file_contents.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_expense_captions.h"
#include "documents/document_records.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "edocs/einvoice_file_names.h"
#include "edocs/einvoice_preparation.h"
#include "edocs/fatturapa_body_writer.h"
#include "edocs/fatturapa_checks.h"
#include "edocs/fatturapa_general_data_writer.h"

#include <algorithm>

namespace zel {

namespace {

// Gives the caller its own copy of the text: a value read here does not follow later changes to
// the company data. Code that must change the stored value goes through CompanyField.
QString Company(const QString& key)
{
    return CompanySenderData.value(key);
}

// The company's value in memory, for the name checks that empty the unused fields.
QString& CompanyField(const QString& key)
{
    // A reference into the shared company data, so whatever is assigned through it is still there
    // for later reads, in this run and after it.
    return CompanySenderData.values[key];
}

// Accepts ASCII letters and digits and nothing else: "A1b2" passes, "A-1" and "è1" do not. An
// empty text passes too, because the loop finds nothing to refuse, so StartFatturaPARun tests for
// empty first.
bool IsLettersAndDigits(const QString& text)
{
    for (const QChar c : text) {
        // The ranges are compared by hand because Qt's own letter test also accepts accented and
        // non-Latin letters.
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
            return false;
    }
    return true;
}

// Indirizzo ... Nazione of a seat, from the company keys under prefix ("CedentePrestatore/Sede/").
void WriteCompanyAddress(FatturaPAWriterState& state, const QString& prefix)
{
    WriteMandatoryXmlElement(state, 8, QStringLiteral("Indirizzo"), Company(prefix + "Indirizzo"), 1, 60);
    WriteOptionalXmlElement(state, 8, QStringLiteral("NumeroCivico"), Company(prefix + "NumeroCivico"), 1, 8);
    // The country is settled before the postcode is written, since it decides how the postcode is
    // treated: the Italian one goes out as stored, another passes through ForeignPostcode to meet
    // the fixed length of five.
    const QString country = DefaultCountryCode(Company(prefix + "Nazione"));
    const QString postcode = Company(prefix + "CAP");
    WriteMandatoryXmlElement(state, 8, QStringLiteral("CAP"),
                             country == QLatin1String("IT") ? postcode : ForeignPostcode(postcode), 5, 5);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("Comune"), Company(prefix + "Comune"), 1, 60);
    WriteOptionalXmlElement(state, 8, QStringLiteral("Provincia"), Company(prefix + "Provincia"), 2, 2);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("Nazione"), country, 2, 2);
}

// Nome and Cognome, or Denominazione, then Titolo and CodEORI of a company party (seller or
// representative) under prefix ("CedentePrestatore/Anagrafica/").
void WriteCompanyPartyNames(FatturaPAWriterState& state, const QString& prefix, bool naturalPerson,
                            const QString& partyWords)
{
    // References rather than copies: CheckPartyNameFields may empty the fields that do not belong
    // to the kind of person, and the writes below must see the result. The check therefore has to
    // stay ahead of them.
    QString& firstName = CompanyField(prefix + "Nome");
    QString& surname = CompanyField(prefix + "Cognome");
    QString& companyName = CompanyField(prefix + "Denominazione");
    CheckPartyNameFields(state, naturalPerson, firstName, surname, companyName, partyWords);
    // The flag decides which names are written, not which fields happen to be filled. The standard
    // takes either Nome with Cognome or Denominazione, never both.
    if (naturalPerson) {
        WriteMandatoryXmlElement(state, 10, QStringLiteral("Nome"), firstName, 1, 60);
        WriteMandatoryXmlElement(state, 10, QStringLiteral("Cognome"), surname, 1, 60);
    } else {
        WriteMandatoryXmlElement(state, 10, QStringLiteral("Denominazione"), companyName, 1, 80);
    }
    WriteOptionalXmlElement(state, 10, QStringLiteral("Titolo"), Company(prefix + "Titolo"), 2, 10);
    WriteOptionalXmlElement(state, 10, QStringLiteral("CodEORI"), Company(prefix + "CodEORI"), 13, 17);
}

// CodiceDestinatario: six characters for a public administration (its office code), seven for a
// private party (its exchange system code, or "0000000"). A code of the other length is never cut to
// fit: a cut code names somebody else. The error says which choice the length points to.
void WriteRecipientCode(FatturaPAWriterState& state, const EInvoiceFormData& form)
{
    const QString tag = QStringLiteral("CodiceDestinatario");
    // Trimmed before it is measured, so that stray characters around the code do not count towards
    // its length.
    const QString code = TrimControlChars(form.Ed_CodUf1);
    const bool publicAdministration = form.RadioButton_UPA6;
    const int wanted = publicAdministration ? 6 : 7;
    // An empty code takes the ordinary path as well, with the exact length as its bounds, because
    // the length message below would say nothing useful about it. For a private party
    // WriteTransmissionData has already replaced a blank code with "0000000".
    if (code.isEmpty() || code.size() == wanted) {
        WriteMandatoryXmlElement(state, 6, tag, code, wanted, wanted);
        return;
    }
    // For example, "ABC1234" on an invoice to a public administration has 7 characters where 6 are
    // wanted: the message gives the length, says that 6 are needed, then suggests the private
    // choice. A code of 5 characters fits neither kind and gets no suggestion.
    QString message = QStringLiteral("Il Codice Destinatario \"") + code + QStringLiteral("\" ha ") +
                      QString::number(code.size()) + QStringLiteral(" caratteri: ");
    if (publicAdministration)
        message += QStringLiteral("la fattura verso PA vuole il Codice Ufficio di 6 caratteri");
    else
        message += QStringLiteral("la fattura verso privati vuole il Codice SdI di 7 caratteri (0000000 con la pec)");
    if (code.size() == 7)
        message += QStringLiteral("; un codice di 7 caratteri è il Codice SdI di un privato: scegliere \"Fattura verso "
                                  "Privati B2B e B2C\"");
    else if (code.size() == 6)
        message += QStringLiteral("; un codice di 6 caratteri è il Codice Ufficio di una PA: scegliere \"Fattura verso "
                                  "PA\"");
    AddXmlError(state, message);
    // The wrong length is already reported, so the bounds are opened wide enough to write the code
    // whole. The upper limit is 256 for a code of 8 characters and 300 for one of 60.
    WriteMandatoryXmlElement(state, 6, tag, code, 1, std::max(256, int(code.size()) * 5));
}

// The form is taken by non-const reference because a missing recipient code is filled in here. The
// elements follow the order of the schema, which is a fixed sequence: a new one must go in its
// proper place, not at the end.
void WriteTransmissionData(FatturaPAWriterState& state, EInvoiceFormData& form)
{
    AddXmlLine(state, 4, QStringLiteral("<DatiTrasmissione>"));
    OpenXmlSection(state, 6, QStringLiteral("<IdTrasmittente>"), QStringLiteral("1.1.1"));
    const QString country = Company("IdTrasmittente/IdPaese");
    const QString code = Company("IdTrasmittente/IdCodice");
    WriteMandatoryXmlElement(state, 8, QStringLiteral("IdPaese"), country, 2, 2);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("IdCodice"), code, 1, 28);
    CheckItalianFiscalData(state, country, code);
    AddXmlLine(state, 6, QStringLiteral("</IdTrasmittente>"));
    WriteMandatoryXmlElement(state, 6, QStringLiteral("ProgressivoInvio"), form.Ed_NumInvio1, 1, 10);
    // Derived from the same flag as the versione attribute that WriteFatturaPARoot writes for
    // format 1.2, so the two agree. Changing how one is chosen means changing the other.
    WriteMandatoryXmlElement(state, 6, QStringLiteral("FormatoTrasmissione"),
                             GetTransmissionFormatCode(form.RadioButton_UPA6), 5, 5);
    // A private party without a code of its own receives through the code 0000000 (at its certified
    // mail when it has one, else in its reserved area): written so, and said, rather than left empty
    // for the exchange system to refuse.
    if (!form.RadioButton_UPA6 && IsBlank(form.Ed_CodUf1)) {
        // Stored in the form and not just written: WriteRecipientCode reads it from there, and the
        // PECDestinatario test below requires it. With a certified address and no code, this
        // assignment is what lets the address reach the file. The form keeps the value after the
        // run.
        form.Ed_CodUf1 = QStringLiteral("0000000");
        AddXmlWarning(state, IsBlank(form.Ed_PecCl1)
                                 ? QStringLiteral("Codice SdI non indicato per la fattura verso privati: scritto "
                                                  "0000000 (il cliente la riceve nella sua area riservata)")
                                 : QStringLiteral("Codice SdI non indicato per la fattura verso privati: scritto "
                                                  "0000000 con l'indirizzo pec ") +
                                       form.Ed_PecCl1.trimmed());
    }
    WriteRecipientCode(state, form);
    const QString phone = Company("ContattiTrasmittente/Telefono");
    const QString email = Company("ContattiTrasmittente/Email");
    // The two texts are joined so that one test covers both: the section is opened when either is
    // filled, and no empty wrapper is written when neither is.
    if (!IsBlank(phone + email)) {
        OpenXmlSection(state, 6, QStringLiteral("<ContattiTrasmittente>"), QStringLiteral("1.1.5"));
        WriteOptionalXmlElement(state, 8, QStringLiteral("Telefono"), phone, 5, 12);
        WriteOptionalXmlElement(state, 8, QStringLiteral("Email"), email, 7, 256);
        AddXmlLine(state, 6, QStringLiteral("</ContattiTrasmittente>"));
    }
    // The exchange system takes a PEC address only beside the code "0000000" (check 00426).
    if (!form.RadioButton_UPA6 && !IsBlank(form.Ed_PecCl1) && form.Ed_CodUf1.trimmed() == QLatin1String("0000000")) {
        // The address is written before its "@" is looked for, so a doubtful one still appears in
        // the file beside the error that names it.
        WriteOptionalXmlElement(state, 6, QStringLiteral("PECDestinatario"), form.Ed_PecCl1, 7, 256);
        if (!form.Ed_PecCl1.contains(QLatin1Char('@')))
            AddXmlError(state, QStringLiteral("Controllare l'indirizzo pec del cliente"));
    }
    AddXmlLine(state, 4, QStringLiteral("</DatiTrasmissione>"));
}

// The seller is described by the company data; the administration reference near the end is the
// one value taken from the form, since it belongs to the single invoice. Optional sections depend
// on company flags, and the order of the elements is the schema's.
void WriteSeller(FatturaPAWriterState& state, const EInvoiceFormData& form)
{
    AddXmlLine(state, 4, QStringLiteral("<CedentePrestatore>"));
    AddXmlLine(state, 6, QStringLiteral("<DatiAnagrafici>"));
    OpenXmlSection(state, 8, QStringLiteral("<IdFiscaleIVA>"), QStringLiteral("1.2.1.1"));
    const QString country = Company("CedentePrestatore/IdFiscaleIVA/IdPaese");
    const QString vatNumber = Company("CedentePrestatore/IdFiscaleIVA/IdCodice");
    const QString fiscalCode = Company("CedentePrestatore/CodiceFiscale");
    WriteMandatoryXmlElement(state, 10, QStringLiteral("IdPaese"), country, 2, 2);
    WriteMandatoryXmlElement(state, 10, QStringLiteral("IdCodice"), vatNumber, 1, 28);
    CheckItalianFiscalData(state, country, vatNumber);
    AddXmlLine(state, 8, QStringLiteral("</IdFiscaleIVA>"));
    // The fiscal code has no country of its own in the file, so it is checked under the country of
    // the VAT number.
    CheckItalianFiscalData(state, country, fiscalCode);
    WriteOptionalXmlElement(state, 8, QStringLiteral("CodiceFiscale"), fiscalCode, 11, 16);
    OpenXmlSection(state, 8, QStringLiteral("<Anagrafica>"), QStringLiteral("1.2.1.3"));
    WriteCompanyPartyNames(state, QStringLiteral("CedentePrestatore/Anagrafica/"),
                           CompanySenderData.flag(QStringLiteral("PersonaFisica")),
                           QStringLiteral("del Cedente / Prestatore"));
    AddXmlLine(state, 8, QStringLiteral("</Anagrafica>"));
    WriteOptionalXmlElement(state, 8, QStringLiteral("AlboProfessionale"), Company("CedentePrestatore/AlboProfessionale"),
                            1, 60);
    WriteOptionalXmlElement(state, 8, QStringLiteral("ProvinciaAlbo"), Company("CedentePrestatore/ProvinciaAlbo"), 2, 2);
    WriteOptionalXmlElement(state, 8, QStringLiteral("NumeroIscrizioneAlbo"),
                            Company("CedentePrestatore/NumeroIscrizioneAlbo"), 1, 60);
    WriteXmlDateElement(state, 8, QStringLiteral("DataIscrizioneAlbo"), Company("CedentePrestatore/DataIscrizioneAlbo"),
                        false);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("RegimeFiscale"), XmlChoiceCode(GetTaxRegimeCode(), 4), 4, 4);
    AddXmlLine(state, 6, QStringLiteral("</DatiAnagrafici>"));

    OpenXmlSection(state, 6, QStringLiteral("<Sede>"), QStringLiteral("1.2.2"));
    WriteCompanyAddress(state, QStringLiteral("CedentePrestatore/Sede/"));
    AddXmlLine(state, 6, QStringLiteral("</Sede>"));

    // A seller not resident in Italy also states its permanent establishment. It has the same
    // address elements as the seat, so the same routine writes it with another key prefix; a
    // change to WriteCompanyAddress affects both.
    if (CompanySenderData.flag(QStringLiteral("NonResidente"))) {
        OpenXmlSection(state, 6, QStringLiteral("<StabileOrganizzazione>"), QStringLiteral("1.2.3"));
        WriteCompanyAddress(state, QStringLiteral("StabileOrganizzazione/"));
        AddXmlLine(state, 6, QStringLiteral("</StabileOrganizzazione>"));
    }
    if (CompanySenderData.flag(QStringLiteral("IscrittaREA"))) {
        OpenXmlSection(state, 6, QStringLiteral("<IscrizioneREA>"), QStringLiteral("1.2.4"));
        WriteMandatoryXmlElement(state, 8, QStringLiteral("Ufficio"), Company("IscrizioneREA/Ufficio"), 2, 2);
        WriteMandatoryXmlElement(state, 8, QStringLiteral("NumeroREA"), Company("IscrizioneREA/NumeroREA"), 1, 20);
        // The share capital goes through a number and back to text, so the file carries the
        // formatter's decimal form and not the company's own typing. The state is passed to
        // ParseXmlNumber along with the text.
        WriteOptionalXmlElement(state, 8, QStringLiteral("CapitaleSociale"),
                                FormatFatturaPANumber(12, true, ParseXmlNumber(state, Company("IscrizioneREA/CapitaleSociale"))),
                                4, 15);
        WriteOptionalXmlElement(state, 8, QStringLiteral("SocioUnico"), XmlChoiceCode(GetSoleShareholderCode(), 2), 2, 2);
        WriteMandatoryXmlElement(state, 8, QStringLiteral("StatoLiquidazione"),
                                 XmlChoiceCode(GetLiquidationStateCode(), 2), 2, 2);
        AddXmlLine(state, 6, QStringLiteral("</IscrizioneREA>"));
    }
    if (!IsBlank(Company("CedentePrestatore/Contatti/Telefono"))) {
        OpenXmlSection(state, 6, QStringLiteral("<Contatti>"), QStringLiteral("1.2.5"));
        WriteOptionalXmlElement(state, 8, QStringLiteral("Telefono"), Company("CedentePrestatore/Contatti/Telefono"), 5,
                                12);
        WriteOptionalXmlElement(state, 8, QStringLiteral("Fax"), Company("CedentePrestatore/Contatti/Fax"), 5, 12);
        WriteOptionalXmlElement(state, 8, QStringLiteral("Email"), Company("CedentePrestatore/Contatti/Email"), 7, 256);
        AddXmlLine(state, 6, QStringLiteral("</Contatti>"));
    }
    WriteOptionalXmlElement(state, 6, QStringLiteral("RiferimentoAmministrazione"), form.Ed_Rif_126, 1, 20);
    AddXmlLine(state, 4, QStringLiteral("</CedentePrestatore>"));
}

// The block is optional as a whole: without the company flag no line of it is written. With it,
// the representative's names go through the same routine as the seller's, under another prefix and
// with its own person flag.
void WriteFiscalRepresentative(FatturaPAWriterState& state)
{
    if (!CompanySenderData.flag(QStringLiteral("RappresentanteFiscale")))
        return;
    AddXmlLine(state, 4, QStringLiteral("<RappresentanteFiscale>"));
    AddXmlLine(state, 6, QStringLiteral("<DatiAnagrafici>"));
    OpenXmlSection(state, 8, QStringLiteral("<IdFiscaleIVA>"), QStringLiteral("1.3.1.1"));
    const QString country = Company("RappresentanteFiscale/IdFiscaleIVA/IdPaese");
    const QString vatNumber = Company("RappresentanteFiscale/IdFiscaleIVA/IdCodice");
    const QString fiscalCode = Company("RappresentanteFiscale/CodiceFiscale");
    WriteMandatoryXmlElement(state, 10, QStringLiteral("IdPaese"), country, 2, 2);
    WriteMandatoryXmlElement(state, 10, QStringLiteral("IdCodice"), vatNumber, 1, 28);
    CheckItalianFiscalData(state, country, vatNumber);
    AddXmlLine(state, 8, QStringLiteral("</IdFiscaleIVA>"));
    WriteOptionalXmlElement(state, 8, QStringLiteral("CodiceFiscale"), fiscalCode, 11, 16);
    CheckItalianFiscalData(state, country, fiscalCode);
    OpenXmlSection(state, 8, QStringLiteral("<Anagrafica>"), QStringLiteral("1.3.1.3"));
    WriteCompanyPartyNames(state, QStringLiteral("RappresentanteFiscale/Anagrafica/"),
                           CompanySenderData.flag(QStringLiteral("RappresentantePersonaFisica")),
                           QStringLiteral("del Rappresentante fiscale in Italia del Cedente / Prestatore"));
    AddXmlLine(state, 8, QStringLiteral("</Anagrafica>"));
    AddXmlLine(state, 6, QStringLiteral("</DatiAnagrafici>"));
    AddXmlLine(state, 4, QStringLiteral("</RappresentanteFiscale>"));
}

// Names, address and tax identifiers come from the document header, while the country, the title,
// the EORI code and the natural person tick come from the form. Missing identifiers are reported
// and the rest of the party is still written.
void WriteCustomer(FatturaPAWriterState& state, EInvoiceFormData& form)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    AddXmlLine(state, 4, QStringLiteral("<CessionarioCommittente>"));
    // Normalised first and kept in the form, because the VAT section, the checks of both
    // identifiers, the postcode and Nazione all depend on this one country.
    form.Ed_IT6 = DefaultCountryCode(form.Ed_IT6);
    AddXmlLine(state, 6, QStringLiteral("<DatiAnagrafici>"));
    // A customer may be identified by the fiscal code alone, so without a VAT number the whole
    // section is left out instead of being written empty. The test after CodiceFiscale catches the
    // case where both are blank.
    if (!IsBlank(h.PartitaIva)) {
        OpenXmlSection(state, 8, QStringLiteral("<IdFiscaleIVA>"), QStringLiteral("1.4.1.1"));
        WriteMandatoryXmlElement(state, 10, QStringLiteral("IdPaese"), form.Ed_IT6, 2, 2);
        // The country already stands in IdPaese, so a prefix typed in front of the VAT number is
        // taken off here; otherwise the identifier would carry it twice.
        WriteMandatoryXmlElement(state, 10, QStringLiteral("IdCodice"), StripVatCountryPrefix(h.PartitaIva), 1, 28);
        CheckItalianFiscalData(state, form.Ed_IT6, h.PartitaIva);
        AddXmlLine(state, 8, QStringLiteral("</IdFiscaleIVA>"));
    }
    WriteOptionalXmlElement(state, 8, QStringLiteral("CodiceFiscale"), h.CodiceFisc, 11, 16);
    CheckItalianFiscalData(state, form.Ed_IT6, h.CodiceFisc);
    if (IsBlank(h.PartitaIva) && IsBlank(h.CodiceFisc))
        AddXmlError(state, QStringLiteral("Codice 00417 - Almeno uno dei campi Partita IVA e Codice Fiscale del "
                                          "Cessionario deve essere valorizzato."));
    // The two identifiers are compared as stored. A body whose VAT number and fiscal code are both
    // "01234567890" gets no warning, while one with a different or empty fiscal code does.
    if (form.RadioButton_UPA6 && !IsBlank(h.PartitaIva) && h.PartitaIva != h.CodiceFisc)
        AddXmlWarning(state, QStringLiteral("Gli Enti che non emettono Fattura non hanno la  Partita IVA.  E’ "
                                            "consigliabile cancellare la Partita IVA e lasciare solo il Codice "
                                            "Fiscale."));
    OpenXmlSection(state, 8, QStringLiteral("<Anagrafica>"), QStringLiteral("1.4.1.3"));
    if (form.CheckBox_Fis6) {
        // With both name lines filled, the person's name is read from the second; otherwise the
        // first is used.
        const QString source = !IsBlank(h.DestFattNom1) && !IsBlank(h.DestFattNom2) ? h.DestFattNom2 : h.DestFattNom1;
        QString surname;
        QString firstName;
        // The first part goes to the surname and the second to the first name, so the name must be
        // stored surname first. The file wants them the other way round, Nome before Cognome.
        SplitCodeDescription(source, surname, firstName);
        WriteMandatoryXmlElement(state, 10, QStringLiteral("Nome"), firstName, 1, 60);
        WriteMandatoryXmlElement(state, 10, QStringLiteral("Cognome"), surname, 1, 60);
        if (form.RadioButton_UPA6)
            AddXmlWarning(state, QStringLiteral("Gli Enti di solito non sono persone fisiche.  Controllare la "
                                                "casella di spunta \"Persona Fisica\"."));
    } else {
        // The two name lines form a single Denominazione, so the limit of 80 characters applies to
        // both together with the space between them.
        WriteMandatoryXmlElement(state, 10, QStringLiteral("Denominazione"),
                                 h.DestFattNom1 + QLatin1Char(' ') + h.DestFattNom2, 1, 80);
    }
    WriteOptionalXmlElement(state, 10, QStringLiteral("Titolo"), form.Ed_TitOnor6, 2, 10);
    WriteOptionalXmlElement(state, 10, QStringLiteral("CodEORI"), form.Ed_NumEori6, 13, 17);
    AddXmlLine(state, 8, QStringLiteral("</Anagrafica>"));
    AddXmlLine(state, 6, QStringLiteral("</DatiAnagrafici>"));

    OpenXmlSection(state, 6, QStringLiteral("<Sede>"), QStringLiteral("1.4.2"));
    WriteMandatoryXmlElement(state, 8, QStringLiteral("Indirizzo"), h.DestFattInd, 1, 60);
    // The schema asks a postcode of five digits of every party: one abroad writes "00000" without one.
    WriteMandatoryXmlElement(state, 8, QStringLiteral("CAP"),
                             form.Ed_IT6 == QLatin1String("IT") ? h.Cap : ForeignPostcode(h.Cap), 5, 5);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("Comune"), h.DestFattCit, 1, 60);
    WriteOptionalXmlElement(state, 8, QStringLiteral("Provincia"), h.Prov, 2, 2);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("Nazione"), DefaultCountryCode(form.Ed_IT6), 2, 2);
    AddXmlLine(state, 6, QStringLiteral("</Sede>"));
    AddXmlLine(state, 4, QStringLiteral("</CessionarioCommittente>"));
}

// The intermediary's data and SoggettoEmittente are independent: the first needs its tick and a
// VAT number, the second follows the radio group even when no intermediary is written.
void WriteIntermediary(FatturaPAWriterState& state, EInvoiceFormData& form)
{
    if (form.CheckBox_151 && !IsBlank(form.Ed_15112_Iva)) {
        AddXmlLine(state, 4, QStringLiteral("<TerzoIntermediarioOSoggettoEmittente>"));
        form.Ed_15111_IdP = DefaultCountryCode(form.Ed_15111_IdP);
        OpenXmlSection(state, 6, QStringLiteral("<DatiAnagrafici>"), QStringLiteral("1.5.1"));
        WriteFormPartyRegistry(state, form, kIntermediaryRegistryFields, 8, QStringLiteral("1.5.1"),
                               QStringLiteral("del Terzo Intermediario"));
        AddXmlLine(state, 6, QStringLiteral("</DatiAnagrafici>"));
        AddXmlLine(state, 4, QStringLiteral("</TerzoIntermediarioOSoggettoEmittente>"));
    }
    // In the FatturaPA standard CC means that the customer issued the invoice and TZ that a third
    // party did. For any other choice the text stays empty and is handed to the optional element
    // as such.
    QString issuer;
    if (form.RadioGroup_16 == 1)
        issuer = QStringLiteral("CC");
    else if (form.RadioGroup_16 == 2)
        issuer = QStringLiteral("TZ");
    WriteOptionalXmlElement(state, 4, QStringLiteral("SoggettoEmittente"), issuer, 2, 2);
}

// Builds one XML attribute. The value goes in without escaping, which suits the namespaces,
// versions and format codes passed here; free text from a user would need escaping first.
QString Quoted(const QString& name, const QString& value)
{
    return name + QStringLiteral("=\"") + value + QLatin1Char('"');
}

}  // namespace

// Generations outside the known range fall to the nearest end: 0 or less gives "1.0", 1 gives
// "1.1", and 2 or more gives "1.2". The root's namespace and attributes are chosen by comparing
// this exact text.
QString FatturaPAVersionText()
{
    if (FatturaPAFormatGeneration <= 0)
        return QStringLiteral("1.0");
    if (FatturaPAFormatGeneration == 1)
        return QStringLiteral("1.1");
    return QStringLiteral("1.2");
}

// Version 1.2 has a namespace of its own; the earlier ones share a base that ends with the
// version, so "1.1" ends in "v1.1". An XML namespace is an identifier compared character by
// character, so even a small change makes it a different format.
QString FatturaPANamespace(const QString& version)
{
    if (version == QLatin1String("1.2"))
        return QStringLiteral("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");
    return QStringLiteral("http://www.fatturapa.gov.it/sdi/fatturapa/v") + version;
}

// Must come first in a run. It prepares the state and the report, then checks what can be judged
// before any XML is written; a missing file progressive is recorded but does not end the run.
void StartFatturaPARun(FatturaPAWriterState& state, EInvoiceFormData& form, const QString& caption)
{
    // Drops the lines, errors and counts of an earlier run. Anything added to the state before
    // this point is lost, which is why the notes of the preparation are added below it.
    state = FatturaPAWriterState();
    // The synthetic lines of the header amounts carry these captions.
    SetHeaderExpenseCaptions();
    state.errorLines << caption << QString() << QString();
    if (!EInvoicePreparation.RecipientKindNote.isEmpty())
        AddXmlWarning(state, EInvoicePreparation.RecipientKindNote);
    if (EInvoicePreparation.PartyNotFound)
        AddXmlError(state, QStringLiteral("Destinatario documento \"") + CurrentDocumentHeader.REC.DestFattNom1 +
                               QStringLiteral("\" non trovato"));
    // The spaces are removed in the form itself, "12 3" becoming "123", so the cleaned progressive
    // is what the form holds when FinishFatturaPARun asks for the file's name.
    form.Ed_ProgrFile1.remove(QLatin1Char(' '));
    if (form.Ed_ProgrFile1.isEmpty())
        AddXmlError(state, QStringLiteral("Manca il \"Progressivo File\""));
    else if (!IsLettersAndDigits(form.Ed_ProgrFile1))
        AddXmlError(state, QStringLiteral("Il \"Progressivo File\" può contenere solo lettere e numeri (") +
                               form.Ed_ProgrFile1 + QLatin1Char(')'));
}

// The opening tag is spread over several lines, one attribute each, and stays open until the ">"
// added to the last of them. That last attribute differs by version, so an attribute added to
// either branch must go before the one that closes the tag.
void WriteFatturaPARoot(FatturaPAWriterState& state, const EInvoiceFormData& form)
{
    const QString version = FatturaPAVersionText();
    AddXmlLine(state, 0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    AddXmlLine(state, 0, QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"fatturapa_v") + version +
                             QStringLiteral(".xsl\"?>"));
    // From format 1.2 the versione attribute holds the transmission format code and no longer the
    // version number; 1.0 and 1.1 write the number itself.
    const QString versionAttribute = version == QLatin1String("1.2") ? GetTransmissionFormatCode(form.RadioButton_UPA6)
                                                                       : version;
    AddXmlLine(state, 0, QStringLiteral("<p:FatturaElettronica ") + Quoted(QStringLiteral("versione"), versionAttribute));
    AddXmlLine(state, 0, Quoted(QStringLiteral("xmlns:ds"), QLatin1String(kXmlSignatureNamespace)));
    AddXmlLine(state, 0, Quoted(QStringLiteral("xmlns:p"), FatturaPANamespace(version)));
    if (version == QLatin1String("1.2")) {
        AddXmlLine(state, 0, Quoted(QStringLiteral("xmlns:xsi"), QLatin1String(kXmlSchemaInstanceNamespace)));
        // The schema location is a pair separated by a space: the namespace, then the name of the
        // schema file. The namespace must be the one bound to the p prefix above.
        AddXmlLine(state, 0,
                   Quoted(QStringLiteral("xsi:schemaLocation"),
                          FatturaPANamespace(version) + QStringLiteral(" fatturaordinaria_v1.2.xsd ")) +
                       QLatin1Char('>'));
    } else {
        AddXmlLine(state, 0,
                   Quoted(QStringLiteral("xmlns:xsi"), QLatin1String(kXmlSchemaInstanceNamespace)) + QLatin1Char('>'));
    }
}

// The five blocks follow the sequence of the schema and cannot be swapped. The representative and
// the intermediary may add nothing.
void WriteFatturaPAHeader(FatturaPAWriterState& state, EInvoiceFormData& form)
{
    AddXmlLine(state, 2, QStringLiteral("<FatturaElettronicaHeader>"));
    WriteTransmissionData(state, form);
    WriteSeller(state, form);
    WriteFiscalRepresentative(state);
    WriteCustomer(state, form);
    WriteIntermediary(state, form);
    AddXmlLine(state, 2, QStringLiteral("</FatturaElettronicaHeader>"));
}

// Joins the lines with CR LF after each, the last included. It first assumes plain ASCII, where
// one character is one byte, and fills a buffer of the exact size; the first character beyond
// ASCII makes it start again with a real conversion.
QByteArray FatturaPAFileBytes(const FatturaPAWriterState& state)
{
    qsizetype size = 0;
    // The 2 is for the line ending: lines of 2 and 1 characters need 4 + 3 = 7 bytes. The copy
    // below writes exactly this many, which is why the buffer can be left uninitialised.
    for (const QString& line : state.xmlLines)
        size += line.size() + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QString& line : state.xmlLines) {
        // A file of ASCII text is UTF-8 as it stands; one with Latin-1 letters (the values are folded
        // to Basic Latin and Latin-1) is converted as declared.
        for (const QChar c : line) {
            // Such a letter takes more than one byte in UTF-8, "è" for instance two, so the
            // computed size no longer holds. The partly filled buffer is abandoned and all lines
            // are converted from the first.
            if (c.unicode() >= 128) {
                QByteArray slow;
                for (const QString& l : state.xmlLines)
                    slow += l.toUtf8() + "\r\n";
                return slow;
            }
            *out++ = char(c.unicode());
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    return bytes;
}

// Runs the general checks on the finished bytes and adds their findings to the writer's own
// errors. The list of codes keeps the user from reading the same problem twice: if the writer
// stops reporting one of them, its code must leave the list or the problem goes unreported.
void AddFatturaPACheckErrors(FatturaPAWriterState& state, const QByteArray& bytes)
{
    // The writer's own rules report these while it writes, with more words: the Natura of lines,
    // summaries and pension fund, the buyer's identifiers, the recipient code and its format.
    static const QStringList reportedByTheWriter = {"00400", "00401", "00413", "00414", "00417",
                                                    "00426", "00427", "00428", "00445"};
    for (const FatturaPACheckFinding& finding : CheckFatturaPAFile(bytes)) {
        if (reportedByTheWriter.contains(finding.code))
            continue;
        // Set before the error is added, so that the error is filed under the section of the
        // finding and not under the last one written. A finding without a code is never in the
        // list above and is reported by its message alone.
        state.currentSection = finding.section;
        AddXmlError(state, finding.code.isEmpty() ? finding.message
                                                  : QStringLiteral("Codice ") + finding.code + QStringLiteral(" - ") +
                                                        finding.message);
    }
}

// Must come last: it closes the body and the root, checks the complete text and writes it. The
// file is written even when errors were found; they go to the report and to a warning.
void FinishFatturaPARun(FatturaPAWriterState& state, const EInvoiceFormData& form)
{
    AddXmlLine(state, 2, QStringLiteral("</FatturaElettronicaBody>"));
    AddXmlLine(state, 0, QStringLiteral("</p:FatturaElettronica>"));
    // Taken after the closing tags, so the checks see a complete document, and the same bytes are
    // then saved: what was checked is what is on disk.
    const QByteArray bytes = FatturaPAFileBytes(state);
    AddFatturaPACheckErrors(state, bytes);
    // The file's name is this program's own: found by that name alone, the year folder of thousands
    // of invoices is never listed for it.
    const QString path = FatturaPAFileName(form);
    // The e-invoice folder of a new installation is made by the first invoice written into it.
    EnsureFolderExists(ParentFolderOf(path));
    // A failed write is added as an error before the count is read below, so the report cannot end
    // by saying that no error was found.
    if (!ReplaceOwnFileContents(path, bytes)) {
        CheckWriteIOResult(QStringLiteral("WriteFatturaPAXml"));
        // The checks may have left the section of their last finding here, and a failed write
        // belongs to no section of the invoice.
        state.currentSection.clear();
        AddXmlError(state, QStringLiteral("Il file ") + path + QStringLiteral(" non esiste: non è stato possibile "
                                                                               "scriverlo"));
        ShowError(QStringLiteral("Impossibile scrivere il file ") + path);
    }
    if (state.errorCount < 1) {
        state.errorLines << QString()
                         << QStringLiteral("Nessun errore riscontrato nella creazione del formato elettronico del "
                                           "documento");
    } else {
        ShowWarning(QStringLiteral("Vi sono degli errori nella creazione del documento in formato Xml"));
    }
}

// Runs one invoice from start to end, with no early exit: every step is called even after errors,
// so that one run reports as many problems as it can. The form comes back with the corrections
// made on the way, such as a filled recipient code or defaulted countries, and the state holds the
// XML lines and the report for the caller.
void WriteFatturaPAXml(FatturaPAWriterState& state, EInvoiceFormData& form, const QString& caption)
{
    StartFatturaPARun(state, form, caption);
    WriteFatturaPARoot(state, form);
    WriteFatturaPAHeader(state, form);
    WriteFatturaPAGeneralData(state, form);
    WriteFatturaPABodyData(state, form);
    FinishFatturaPARun(state, form);
}

}  // namespace zel
