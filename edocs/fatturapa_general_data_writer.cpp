/*
 * Writes the opening part of an electronic invoice body, the DatiGenerali block, as XML lines
 * appended to the run's state. WriteFatturaPAGeneralData drives it: it takes amounts and the
 * document date from the global CurrentDocumentHeader and the rest mainly from the form, and calls
 * one writer per sub-block. The call order is the element order of the file, which the schema
 * fixes, so calls cannot be swapped. Problems go to the state's error list and do not stop the
 * writing. FatturaElettronicaBody is opened but not closed here, so the closing tag must come from
 * a later step.
 */
#include "edocs/fatturapa_general_data_writer.h"

#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "edocs/einvoice_choice_lists.h"

#include <cmath>

namespace zel {

namespace {

// A row or column outside the grid reads as an empty cell, so the callers can ask for column 6 of
// a row that holds fewer cells without checking its length first.
QString Cell(const EInvoiceTable& grid, int row, int column)
{
    if (row < 0 || row >= int(grid.size()))
        return {};
    const QStringList& cells = grid[size_t(row)];
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

// Accepts the characters 0 to 9 alone: a sign, a decimal mark or a digit of another script fails.
// Empty text returns true, which does not matter to its caller, whose pieces are never empty.
bool IsAllDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// One element per blank-separated piece; a piece that is not a number is reported and written all
// the same.
void WriteLineNumberReferences(FatturaPAWriterState& state, const QString& text)
{
    // "1 2 15" gives three elements and a run of blanks counts as one separator. "1,2" stays one
    // piece: it is written as it is and reported for its comma. An empty cell gives no element.
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        WriteOptionalXmlElement(state, 8, QStringLiteral("RiferimentoNumeroLinea"), piece, 1, 4);
        if (!IsAllDigits(piece))
            AddXmlError(state, QStringLiteral("Il dato \"Riferimento Numero Linea\" nella tabella non è numerico (") +
                                   piece + QLatin1Char(')'));
    }
}

void WriteWithholding(FatturaPAWriterState& state, const EInvoiceFormData& form, const Rec_TestFatt2v& h)
{
    // The withheld amount of the document decides whether the block exists; the form supplies just
    // the two codes.
    if (!IsNonZero(h.TotaleRitAcc))
        return;
    OpenXmlSection(state, 8, QStringLiteral("<DatiRitenuta>"), QStringLiteral("2.1.1.5"));
    WriteMandatoryXmlElement(state, 10, QStringLiteral("TipoRitenuta"),
                             XmlChoiceCode(ChoiceItem(WithholdingTypeChoices(), form.Cb_TipRit4), 4), 4, 4);
    // The limits follow from the two decimals: "0.00" has 4 characters and "999999999999.99" has
    // 15. The same pair serves the other amounts in this block and the ones after it.
    WriteMandatoryXmlElement(state, 10, QStringLiteral("ImportoRitenuta"), FormatFatturaPANumber(12, false, h.TotaleRitAcc),
                             4, 15);
    // Percentages run from "0.00" (4 characters) to "100.00" (6).
    WriteMandatoryXmlElement(state, 10, QStringLiteral("AliquotaRitenuta"), CheckXmlPercent(state, false, h.PercRitAcc),
                             4, 6);
    // Two characters are taken and then trimmed, so a one-letter code followed by a blank comes
    // out as one character; hence the minimum of 1.
    WriteMandatoryXmlElement(state, 10, QStringLiteral("CausalePagamento"),
                             XmlChoiceCode(ChoiceItem(WithholdingReasonChoices(), form.Cb_CasPag4), 2), 1, 2);
    AddXmlLine(state, 8, QStringLiteral("</DatiRitenuta>"));
}

void WriteStampDuty(FatturaPAWriterState& state, const EInvoiceFormData& form)
{
    if (!form.CheckBox_BolVirt)
        return;
    OpenXmlSection(state, 8, QStringLiteral("<DatiBollo>"), QStringLiteral("2.1.1.6"));
    // Generation 0 and below identifies the stamp by its 14-character number; later ones write the
    // fixed word SI, and the number in the form is not used.
    if (FatturaPAFormatGeneration <= 0)
        WriteMandatoryXmlElement(state, 10, QStringLiteral("NumeroBollo"), form.Ed_21161, 14, 14);
    else
        WriteMandatoryXmlElement(state, 10, QStringLiteral("BolloVirtuale"), QStringLiteral("SI"), 2, 2);
    // Text that is not a number is reported by ParseXmlNumber and counts as 0, so the element is
    // still written, as a zero amount.
    WriteMandatoryXmlElement(state, 10, QStringLiteral("ImportoBollo"),
                             FormatFatturaPANumber(12, false, ParseXmlNumber(state, form.Ed_21162)), 4, 15);
    AddXmlLine(state, 8, QStringLiteral("</DatiBollo>"));
}

void WritePensionFund(FatturaPAWriterState& state, const EInvoiceFormData& form, const Rec_TestFatt2v& h)
{
    if (!IsNonZero(h.TotaleContrb))
        return;
    OpenXmlSection(state, 8, QStringLiteral("<DatiCassaPrevidenziale>"), QStringLiteral("2.1.1.7"));
    WriteMandatoryXmlElement(state, 10, QStringLiteral("TipoCassa"),
                             XmlChoiceCode(ChoiceItem(PensionFundChoices(), form.Cb_TpCas4), 4), 4, 4);
    // The sign is dropped before the check: a stored rate of -4 is written as 4.00 instead of
    // being reported as outside 0..100.
    WriteMandatoryXmlElement(state, 10, QStringLiteral("AlCassa"), CheckXmlPercent(state, false, std::fabs(h.PercContrb3)),
                             4, 6);
    WriteMandatoryXmlElement(state, 10, QStringLiteral("ImportoContributoCassa"),
                             FormatFatturaPANumber(12, false, h.TotaleContrb), 4, 15);
    WriteMandatoryXmlElement(state, 10, QStringLiteral("AliquotaIVA"),
                             CheckXmlPercent(state, false, ClampPercentBelow100(h.IvaContrb3)), 4, 6);
    // Natura carries its sub-code ("N2.1") since 2021: up to four characters.
    const QString natura = NaturaChoiceCode(ChoiceItem(NaturaChoices(), form.Cb_EsCas4));
    WriteOptionalXmlElement(state, 10, QStringLiteral("Natura"), natura, 2, 4);
    // This check and the next test the rate stored in the header, not the clamped text written
    // above, and treat zero or less as no VAT. Rate 0 without a Natura gives 00413, rate 22 with
    // one gives 00414; a document can never get both.
    if (h.IvaContrb3 <= 0 && natura.isEmpty())
        AddXmlError(state, QStringLiteral("Codice 00413 - Nel blocco DatiCassaPrevidenziale con AliquotaIVA pari a "
                                          "zero, deve essere presente il campo Natura."));
    if (h.IvaContrb3 > 0 && !natura.isEmpty())
        AddXmlError(state, QStringLiteral("Codice 00414 - Nel blocco DatiCassaPrevidenziale con AliquotaIVA diversa "
                                          "da zero, il campo Natura non deve essere presente."));
    CheckRetiredNaturaCode(state, natura, h.DAA);
    WriteOptionalXmlElement(state, 10, QStringLiteral("RiferimentoAmministrazione"), form.Ed_RifAmm4, 1, 20);
    AddXmlLine(state, 8, QStringLiteral("</DatiCassaPrevidenziale>"));
}

// The old format has a single reason field, later ones a grid whose row 0 is skipped. An empty row
// writes nothing but does not end the list, unlike in the reference blocks, where a blank row
// stops the loop.
void WriteReasons(FatturaPAWriterState& state, const EInvoiceFormData& form)
{
    if (FatturaPAFormatGeneration <= 0) {
        WriteOptionalXmlElement(state, 8, QStringLiteral("Causale"), form.Ed_Causale, 1, 200);
        return;
    }
    for (int row = 1; row < int(form.StringGrid_Causale.size()); ++row)
        WriteOptionalXmlElement(state, 8, QStringLiteral("Causale"), Cell(form.StringGrid_Causale, row, 0), 1, 200);
}

// The form is not const because this writer changes it: the carrier's country is filled in, and
// the registry check may empty name fields.
void WriteTransport(FatturaPAWriterState& state, EInvoiceFormData& form)
{
    if (!form.CheckBox_219)
        return;
    OpenXmlSection(state, 6, QStringLiteral("<DatiTrasporto>"), QStringLiteral("2.1.9"));
    if (form.CheckBox_2191) {
        // Stored back into the form before the registry is written, because WriteFormPartyRegistry
        // reads its values from the form's fields and does not apply a default country itself.
        form.Ed_ITV = DefaultCountryCode(form.Ed_ITV);
        OpenXmlSection(state, 8, QStringLiteral("<DatiAnagraficiVettore>"), QStringLiteral("2.1.9.1"));
        WriteFormPartyRegistry(state, form, kCarrierRegistryFields, 10, QStringLiteral("2.1.9.1"),
                               QStringLiteral("del Vettore"));
        WriteOptionalXmlElement(state, 10, QStringLiteral("NumeroLicenzaGuida"), form.Ed_21914, 1, 20);
        AddXmlLine(state, 8, QStringLiteral("</DatiAnagraficiVettore>"));
    }
    WriteOptionalXmlElement(state, 8, QStringLiteral("MezzoTrasporto"), form.Ed_2192, 1, 80);
    WriteOptionalXmlElement(state, 8, QStringLiteral("CausaleTrasporto"), form.Ed_2193, 1, 100);
    // Zero is formatted as blank and a blank optional value writes no element, so 0 packages
    // leaves NumeroColli out. Text that is not a number is reported, becomes 0 and is left out
    // too. Four characters allow up to 9999.
    WriteOptionalXmlElement(state, 8, QStringLiteral("NumeroColli"),
                            FormatFatturaPANumber(0, true, ParseXmlNumber(state, form.Ed_2194)), 1, 4);
    WriteOptionalXmlElement(state, 8, QStringLiteral("Descrizione"), form.Ed_2195, 1, 100);
    WriteOptionalXmlElement(state, 8, QStringLiteral("UnitaMisuraPeso"), form.Ed_2196, 1, 10);
    // With two decimals, 4 to 7 characters cover weights from "0.01" to "9999.99"; a larger weight
    // is reported as too long.
    WriteOptionalXmlElement(state, 8, QStringLiteral("PesoLordo"),
                            FormatFatturaPANumber(12, true, ParseXmlNumber(state, form.Ed_2197)), 4, 7);
    WriteOptionalXmlElement(state, 8, QStringLiteral("PesoNetto"),
                            FormatFatturaPANumber(12, true, ParseXmlNumber(state, form.Ed_2198)), 4, 7);
    WriteXmlDateTimeElement(state, 8, QStringLiteral("DataOraRitiro"), form.Ed_2199d, form.Ed_2199o, form.Ed_2199m);
    WriteXmlDateElement(state, 8, QStringLiteral("DataInizioTrasporto"), form.Ed_21910, true);
    // One tick governs both the delivery terms and the delivery address.
    if (form.CheckBox_21912) {
        WriteOptionalXmlElement(state, 8, QStringLiteral("TipoResa"), form.Ed_21911, 1, 10);
        OpenXmlSection(state, 10, QStringLiteral("<IndirizzoResa>"), QStringLiteral("2.1.9.12"));
        WriteMandatoryXmlElement(state, 12, QStringLiteral("Indirizzo"), form.Ed_219121, 1, 60);
        WriteOptionalXmlElement(state, 12, QStringLiteral("NumeroCivico"), form.Ed_219122, 1, 8);
        // Worked out before the postcode, whose rule depends on it, although Nazione is written
        // last. Unlike the carrier's country, the default is not stored in the form.
        const QString country = DefaultCountryCode(form.Ed_219126);
        // An Italian postcode is passed on as typed and must have 5 characters. Abroad "75001" is
        // kept, while "SW1A 1AA" becomes "00000".
        const QString postcode = country == QLatin1String("IT") ? form.Ed_219123 : ForeignPostcode(form.Ed_219123);
        WriteMandatoryXmlElement(state, 12, QStringLiteral("CAP"), postcode, 5, 5);
        WriteMandatoryXmlElement(state, 12, QStringLiteral("Comune"), form.Ed_219124, 1, 60);
        WriteOptionalXmlElement(state, 12, QStringLiteral("Provincia"), form.Ed_219125, 2, 2);
        WriteMandatoryXmlElement(state, 12, QStringLiteral("Nazione"), country, 2, 2);
        AddXmlLine(state, 10, QStringLiteral("</IndirizzoResa>"));
    }
    WriteXmlDateTimeElement(state, 8, QStringLiteral("DataOraConsegna"), form.Ed_21913d, form.Ed_21913o,
                            form.Ed_21913m);
    AddXmlLine(state, 6, QStringLiteral("</DatiTrasporto>"));
}

}  // namespace

void WriteFormPartyRegistry(FatturaPAWriterState& state, EInvoiceFormData& form, const EInvoiceRegistryFields& f,
                            int indent, const QString& section, const QString& partyWords)
{
    const QString& country = form.*f.country;
    OpenXmlSection(state, indent, QStringLiteral("<IdFiscaleIVA>"), section + QStringLiteral(".1"));
    WriteMandatoryXmlElement(state, indent + 2, QStringLiteral("IdPaese"), country, 2, 2);
    WriteMandatoryXmlElement(state, indent + 2, QStringLiteral("IdCodice"), form.*f.vatNumber, 1, 28);
    CheckItalianFiscalData(state, country, form.*f.vatNumber);
    AddXmlLine(state, indent, QStringLiteral("</IdFiscaleIVA>"));
    // The limits span the two Italian forms of the code: 11 digits for an organisation, 16
    // characters for a person.
    WriteOptionalXmlElement(state, indent, QStringLiteral("CodiceFiscale"), form.*f.fiscalCode, 11, 16);
    CheckItalianFiscalData(state, country, form.*f.fiscalCode);
    OpenXmlSection(state, indent, QStringLiteral("<Anagrafica>"), section + QStringLiteral(".3"));
    const bool person = form.*f.person;
    // Must run before the names are written: it empties, in the form itself, the fields that the
    // kind of party does not use.
    CheckPartyNameFields(state, person, form.*f.firstName, form.*f.surname, form.*f.company, partyWords);
    if (person) {
        WriteMandatoryXmlElement(state, indent + 2, QStringLiteral("Nome"), form.*f.firstName, 1, 60);
        WriteMandatoryXmlElement(state, indent + 2, QStringLiteral("Cognome"), form.*f.surname, 1, 60);
    } else {
        WriteMandatoryXmlElement(state, indent + 2, QStringLiteral("Denominazione"), form.*f.company, 1, 80);
    }
    WriteOptionalXmlElement(state, indent + 2, QStringLiteral("Titolo"), form.*f.title, 2, 10);
    WriteOptionalXmlElement(state, indent + 2, QStringLiteral("CodEORI"), form.*f.eori, 13, 17);
    AddXmlLine(state, indent, QStringLiteral("</Anagrafica>"));
}

// Rebuilds the gross total by adding back what was taken off the amount due. With TOT_FATTURA 800,
// 200 withheld, no contribution to deduct and 220 of VAT under split payment, the result is 1220.
// The current document header must be loaded before the call.
double FatturaPADocumentTotal()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    double total = GetContributionToDeduct() + h.TOT_FATTURA + h.TotaleRitAcc;
    // Under split payment the customer pays the VAT to the State rather than to the supplier, yet
    // it still belongs to the document's total.
    if (h.SplitPaymentOk)
        total += h.TOT_IMPOSTA;
    return total;
}

// Reports without changing the value, which the caller writes regardless. The year is the
// document's, not today's, so an invoice dated 2020 may still carry a plain "N2". The message
// builds its hint from the code itself: "N2" suggests "N2.1 ...".
void CheckRetiredNaturaCode(FatturaPAWriterState& state, const QString& natura, int documentYear)
{
    if (FatturaPAFormatGeneration >= 2 && documentYear >= 2021 && IsRetiredNaturaCode(natura))
        AddXmlError(state, QStringLiteral("Codice 00445 - Dal 1° gennaio 2021 non è più ammesso il valore generico "
                                          "N2, N3 o N6 come valore del campo Natura (") +
                               natura + QStringLiteral("): scegliere il codice con la sua specifica (") + natura +
                               QStringLiteral(".1 ...)."));
}

// Writes one block per grid row, from row 1 on. The five kinds of reference share the same column
// layout, so the element name and the section number are all that differ.
void WriteDocumentReferenceBlock(FatturaPAWriterState& state, const EInvoiceTable& grid, const QString& elementName,
                                 const QString& section, bool ticked)
{
    if (!ticked)
        return;
    for (int row = 1; row < int(grid.size()); ++row) {
        // The first row without document number, CUP and CIG ends the list, even if its other
        // cells are filled or more rows follow. A row with just a CUP is still written, and its
        // missing IdDocumento is reported.
        if (IsBlank(Cell(grid, row, 1)) && IsBlank(Cell(grid, row, 5)) && IsBlank(Cell(grid, row, 6)))
            break;
        OpenXmlSection(state, 6, QLatin1Char('<') + elementName + QLatin1Char('>'), section);
        WriteLineNumberReferences(state, Cell(grid, row, 0));
        WriteMandatoryXmlElement(state, 8, QStringLiteral("IdDocumento"), Cell(grid, row, 1), 1, 20);
        // The date is optional here: blank writes nothing, but a day that does not exist is
        // reported.
        WriteXmlDateElement(state, 8, QStringLiteral("Data"), Cell(grid, row, 2), false);
        WriteOptionalXmlElement(state, 8, QStringLiteral("NumItem"), Cell(grid, row, 3), 1, 20);
        WriteOptionalXmlElement(state, 8, QStringLiteral("CodiceCommessaConvenzione"), Cell(grid, row, 4), 1, 100);
        WriteOptionalXmlElement(state, 8, QStringLiteral("CodiceCUP"), Cell(grid, row, 5), 1, 15);
        WriteOptionalXmlElement(state, 8, QStringLiteral("CodiceCIG"), Cell(grid, row, 6), 1, 15);
        AddXmlLine(state, 6, QStringLiteral("</") + elementName + QLatin1Char('>'));
    }
}

void WriteSalBlock(FatturaPAWriterState& state, const EInvoiceTable& grid, bool ticked)
{
    if (!ticked)
        return;
    // A blank phase ends the list, so rows after a gap are not written.
    for (int row = 1; row < int(grid.size()) && !IsBlank(Cell(grid, row, 0)); ++row) {
        OpenXmlSection(state, 6, QStringLiteral("<DatiSAL>"), QStringLiteral("2.1.7"));
        WriteMandatoryXmlElement(state, 8, QStringLiteral("RiferimentoFase"), Cell(grid, row, 0), 1, 3);
        AddXmlLine(state, 6, QStringLiteral("</DatiSAL>"));
    }
}

void WriteDdtReferenceBlock(FatturaPAWriterState& state, const EInvoiceTable& grid, bool ticked)
{
    if (!ticked)
        return;
    for (int row = 1; row < int(grid.size()) && !IsBlank(Cell(grid, row, 0)); ++row) {
        OpenXmlSection(state, 6, QStringLiteral("<DatiDDT>"), QStringLiteral("2.1.8"));
        WriteMandatoryXmlElement(state, 8, QStringLiteral("NumeroDDT"), Cell(grid, row, 0), 1, 20);
        // The number and date often come from a row's text ("DDT N. 45 del 31/02/2026"): a day the
        // calendar lacks is named here, not written.
        WriteXmlDateElement(state, 8, QStringLiteral("DataDDT"), Cell(grid, row, 1), true);
        // The line references close this block, whereas they open the order and contract blocks;
        // each place follows the schema's sequence.
        WriteLineNumberReferences(state, Cell(grid, row, 2));
        AddXmlLine(state, 6, QStringLiteral("</DatiDDT>"));
    }
}

void WriteFatturaPAGeneralData(FatturaPAWriterState& state, EInvoiceFormData& form)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    AddXmlLine(state, 2, QStringLiteral("<FatturaElettronicaBody>"));
    AddXmlLine(state, 4, QStringLiteral("<DatiGenerali>"));
    OpenXmlSection(state, 6, QStringLiteral("<DatiGeneraliDocumento>"), QStringLiteral("2.1.1"));
    WriteMandatoryXmlElement(state, 8, QStringLiteral("TipoDocumento"),
                             XmlChoiceCode(ChoiceItem(DocumentTypeChoices(), form.Cb_TipDoc4), 4), 4, 4);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("Divisa"), form.Cbt_Divisa4, 3, 3);
    // The header keeps day, month and year as separate numbers, joined here into date text for the
    // shared date check: 5, 3 and 2026 give "5/3/2026", written as 2026-03-05. A month of 13 is
    // reported as a date that does not exist.
    WriteXmlDateElement(state, 8, QStringLiteral("Data"),
                        QStringLiteral("%1/%2/%3").arg(h.DGG).arg(h.DMM).arg(h.DAA, 4, 10, QLatin1Char('0')), true);
    WriteMandatoryXmlElement(state, 8, QStringLiteral("Numero"), GetDocumentNumberText(), 1, 20);
    WriteWithholding(state, form, h);
    WriteStampDuty(state, form);
    WritePensionFund(state, form, h);
    // The header discounts are carried into the lines, where the exchange system adds them up: a
    // ScontoMaggiorazione here would be read as a second discount.
    WriteOptionalXmlElement(state, 8, QStringLiteral("ImportoTotaleDocumento"),
                            FormatFatturaPANumber(12, true, FatturaPADocumentTotal()), 4, 15);
    // A rounding of zero is formatted as blank, which leaves the element out.
    WriteOptionalXmlElement(state, 8, QStringLiteral("Arrotondamento"), FormatFatturaPANumber(12, true, h.ArrotTotDoc), 4,
                            15);
    WriteReasons(state, form);
    // The element has no negative form: without the tick the value is empty and nothing is
    // written.
    WriteOptionalXmlElement(state, 8, QStringLiteral("Art73"), form.CheckBox_Art73 ? QStringLiteral("SI") : QString(), 2,
                            2);
    AddXmlLine(state, 6, QStringLiteral("</DatiGeneraliDocumento>"));

    WriteDocumentReferenceBlock(state, form.StringGrid_212, QStringLiteral("DatiOrdineAcquisto"), QStringLiteral("2.1.2"),
                                form.CheckBox_212);
    WriteDocumentReferenceBlock(state, form.StringGrid_213, QStringLiteral("DatiContratto"), QStringLiteral("2.1.3"),
                                form.CheckBox_213);
    WriteDocumentReferenceBlock(state, form.StringGrid_214, QStringLiteral("DatiConvenzione"), QStringLiteral("2.1.4"),
                                form.CheckBox_214);
    WriteDocumentReferenceBlock(state, form.StringGrid_215, QStringLiteral("DatiRicezione"), QStringLiteral("2.1.5"),
                                form.CheckBox_215);
    WriteDocumentReferenceBlock(state, form.StringGrid_216, QStringLiteral("DatiFattureCollegate"),
                                QStringLiteral("2.1.6"), form.CheckBox_216);
    WriteSalBlock(state, form.StringGrid_217, form.CheckBox_217);
    WriteDdtReferenceBlock(state, form.StringGrid_218, form.CheckBox_218);
    WriteTransport(state, form);
    // Belongs to the old format alone; in later generations the tick and its text have no effect.
    if (FatturaPAFormatGeneration <= 0 && form.CheckBox_2110)
        WriteOptionalXmlElement(state, 6, QStringLiteral("NormaDiRiferimento"), form.Ed_2110, 1, 100);
    // Once ticked, both the number and the date of the main invoice are mandatory, and a blank one
    // is reported and written as an empty element.
    if (form.CheckBox_2111) {
        OpenXmlSection(state, 6, QStringLiteral("<FatturaPrincipale>"), QStringLiteral("2.1.11"));
        WriteMandatoryXmlElement(state, 8, QStringLiteral("NumeroFatturaPrincipale"), form.Ed_21111, 1, 20);
        WriteXmlDateElement(state, 8, QStringLiteral("DataFatturaPrincipale"), form.Ed_21112, true);
        AddXmlLine(state, 6, QStringLiteral("</FatturaPrincipale>"));
    }
    AddXmlLine(state, 4, QStringLiteral("</DatiGenerali>"));
}

}  // namespace zel
