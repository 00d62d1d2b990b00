// Every electronic invoice is written by the FatturaPA writer, often a whole month's deferred
// invoices in a row. The header and general data of an invoice with twenty delivery-note references,
// a purchase order, transport and three reasons are written and joined into the file's bytes, beside
// the floor: appending the same lines, already built, into one buffer with their CR LF.
#include "bench/bench_ratio.h"
#include "core/company_sender_data.h"
#include "core/dates.h"
#include "documents/document_records.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_writer.h"
#include "printing/document_parameters.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void SetInvoice(zel::EInvoiceFormData& form)
{
    zel::FatturaPAFormatGeneration = 2;
    zel::CompanySenderData.values = {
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
        {"CedentePrestatore/Contatti/Telefono", "0212345678"},
        {"CedentePrestatore/Contatti/Email", "info@rossi.it"},
    };
    zel::DocumentParameters.AlphanumericNumbering = true;
    zel::Rec_TestFatt2v& h = zel::CurrentDocumentHeader.REC;
    h = zel::Rec_TestFatt2v();
    h.DGG = 31;
    h.DMM = 3;
    h.DAA = 2026;
    h.ALFN_FATT2 = "128/A";
    h.DestFattNom1 = "Bianchi Costruzioni Edili";
    h.DestFattNom2 = "S.p.A.";
    h.DestFattInd = "Corso Italia 5";
    h.DestFattCit = "Torino";
    h.Cap = "10121";
    h.Prov = "TO";
    h.PartitaIva = "00888120011";
    h.CodiceFisc = "00888120011";
    h.TOT_FATTURA = 12345.67;
    form = zel::EInvoiceFormData();
    form.RadioButton_UPA6 = false;
    form.Ed_CodUf1 = "ABC1234";
    form.Ed_NumInvio1 = "00128";
    form.Ed_ProgrFile1 = "00A1B";
    form.StringGrid_Causale = {{"Causale del documento"},
                               {"Fornitura materiale edile di marzo"},
                               {"Cantiere di via Po, lotto 2 - consegne settimanali"},
                               {"Pagamento a 60 giorni fine mese"}};
    form.CheckBox_212 = true;
    form.StringGrid_212 = {{}, {"1 2 3", "ORD-2026-045", "02/03/2026", "", "", "", "Z1234567890"}};
    form.CheckBox_218 = true;
    form.StringGrid_218 = {{"Numero DdT", "Data DdT", "Numero Linea"}};
    for (int i = 1; i <= 20; ++i)
        form.StringGrid_218.push_back(
            {QString::number(300 + i), QStringLiteral("%1/03/2026").arg(i, 2, 10, QLatin1Char('0')), QString::number(i)});
    form.CheckBox_219 = true;
    form.Ed_2192 = "Autocarro";
    form.Ed_2194 = "12";
    form.Ed_2197 = "850,5";
    form.Ed_21910 = "31/03/2026";
}

std::string FileBytes(const zel::FatturaPAWriterState& state)
{
    return state.xmlLines.join(QStringLiteral("\r\n")).toUtf8().toStdString();
}

void WriteInvoiceBesideAppendingItsLines(benchmark::State& state)
{
    zel::EInvoiceFormData form;
    zel::FatturaPAWriterState writer;
    SetInvoice(form);
    zel::WriteFatturaPAXml(writer, form, QStringLiteral("Fattura 128/A"));
    if (writer.errorCount != 0) {
        state.SkipWithError("the sample invoice has errors");
        return;
    }
    std::vector<std::string> lines;
    for (const QString& line : writer.xmlLines)
        lines.push_back(line.toStdString());
    const size_t size = FileBytes(writer).size();
    zel::bench::RunBesideFloor(
        state,
        [&] {
            // A run leaves the form and the company data as the next run needs them.
            zel::WriteFatturaPAXml(writer, form, QStringLiteral("Fattura 128/A"));
            std::string bytes = FileBytes(writer);
            benchmark::DoNotOptimize(bytes.data());
        },
        [&] {
            std::string bytes;
            bytes.reserve(size);
            for (size_t i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    bytes.append("\r\n", 2);
                bytes.append(lines[i]);
            }
            benchmark::DoNotOptimize(bytes.data());
        });
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(WriteInvoiceBesideAppendingItsLines);

}  // namespace
