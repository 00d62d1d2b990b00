#pragma once

// A small sample invoice for the FatturaPA writer tests: the company's e-invoice data, the current
// document's header and the per-document data of a private customer, and the libxml2 check that
// every produced text is well-formed XML.

#include "archive/tests/archive_test_helpers.h"
#include "core/company_sender_data.h"
#include "core/dates.h"
#include "documents/document_records.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_element_writer.h"
#include "documents/document_parameters.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QStringList>

#include <algorithm>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zel::test {

inline void SetSampleCompany()
{
    CompanySenderData.values = {
        {"IdTrasmittente/IdPaese", "IT"},
        {"IdTrasmittente/IdCodice", "02743280154"},
        {"CedentePrestatore/IdFiscaleIVA/IdPaese", "IT"},
        {"CedentePrestatore/IdFiscaleIVA/IdCodice", "02743280154"},
        {"CedentePrestatore/CodiceFiscale", "02743280154"},
        {"CedentePrestatore/Anagrafica/Denominazione", "Ferramenta Rossi & Figli S.r.l."},
        {"CedentePrestatore/Sede/Indirizzo", "Via Garibaldi"},
        {"CedentePrestatore/Sede/NumeroCivico", "12"},
        {"CedentePrestatore/Sede/CAP", "20121"},
        {"CedentePrestatore/Sede/Comune", "Milano"},
        {"CedentePrestatore/Sede/Provincia", "MI"},
        {"CedentePrestatore/Sede/Nazione", ""},
    };
    TaxRegimeIndex = 0;
}

inline void SetSampleInvoiceHeader()
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h = Rec_TestFatt2v();
    h.DGG = 15;
    h.DMM = 3;
    h.DAA = 2026;
    h.ALFN_FATT2 = QStringLiteral("12/A");
    h.DestFattNom1 = QStringLiteral("Bianchi Costruzioni");
    h.DestFattNom2 = QStringLiteral("S.p.A.");
    h.DestFattInd = QStringLiteral("Corso Italia 5");
    h.DestFattCit = QStringLiteral("Torino");
    h.Cap = QStringLiteral("10121");
    h.Prov = QStringLiteral("TO");
    h.PartitaIva = QStringLiteral("00888120011");
    h.CodiceFisc = QStringLiteral("00888120011");
    h.TOT_IMPONIBILE = 1000;
    h.TOT_IMPOSTA = 220;
    h.TOT_FATTURA = 1220;
    DocumentParameters.AlphanumericNumbering = true;
}

inline EInvoiceFormData SampleFormData()
{
    EInvoiceFormData form;
    form.RadioButton_UPA6 = false;
    form.Ed_CodUf1 = QStringLiteral("ABC1234");
    form.Ed_NumInvio1 = QStringLiteral("00001");
    form.Ed_ProgrFile1 = QStringLiteral("00A1B");
    form.StringGrid_Causale = {{"Causale del documento"}, {"Fornitura materiale edile"}, {""}};
    return form;
}

// A detail row of the document at the VAT code: a rate, or a negative exempt code.
inline ARTC SampleDetailRow(const char* description, double quantity, double price, double vatCode)
{
    ARTC row;
    InitDetailRow(row);
    row.REC.DSCR = QString::fromUtf8(description);
    row.REC.QTA1 = quantity;
    row.REC.PRZ = price;
    row.REC.IVA3 = vatCode;
    return row;
}

// An articles archive of code, description and VAT code, the VAT field reading the table TabIva.
inline ArchiveDescriptor MakeVatArticlesArchive()
{
    ArchiveDescriptor articles = MakeTestArchive({{"Codice", 15}, {"Descrizione", 30}, {"IVA", 5, 1, 14}},
                                                 AArticoli78, QStringLiteral("ARTICOLI"));
    articles->DAT.CorrCampiDef3[1] = 1;
    articles->DAT.CorrCampiDef3[3] = 2;
    articles->DAT.CorrCampiDef3[5] = 3;
    articles->DatiCampi[3].NFTAB = QStringLiteral("TabIva");
    return articles;
}

// Well-formed XML (libxml2, no network) with the FatturaElettronica root, whose namespace goes to
// rootNamespace.
inline bool ParsesAsXml(const QStringList& lines, QString* rootNamespace = nullptr)
{
    const QByteArray bytes = lines.join(QStringLiteral("\r\n")).toUtf8();
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "fattura.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr)
        return false;
    const xmlNode* root = xmlDocGetRootElement(doc);
    const bool named = root != nullptr && xmlStrcmp(root->name, BAD_CAST "FatturaElettronica") == 0;
    if (rootNamespace != nullptr && root != nullptr && root->ns != nullptr)
        *rootNamespace = QString::fromUtf8(reinterpret_cast<const char*>(root->ns->href));
    xmlFreeDoc(doc);
    return named;
}

// The lines holding text, trimmed.
inline QStringList TrimmedLines(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        out << line.trimmed();
    return out;
}

inline bool HasLine(const FatturaPAWriterState& state, const QString& trimmedLine)
{
    return TrimmedLines(state.xmlLines).contains(trimmedLine);
}

inline int CountLinesStartingWith(const FatturaPAWriterState& state, const QString& start)
{
    const QStringList lines = TrimmedLines(state.xmlLines);
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); }));
}

// The error lines after the caption and its two empty lines.
inline QStringList ErrorsOf(const FatturaPAWriterState& state)
{
    return state.errorLines.mid(3);
}

}  // namespace zel::test
