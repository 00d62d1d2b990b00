// Every electronic invoice is written by the FatturaPA writer, often a whole month's deferred invoices
// in a row, some of them with thousands of rows. Two runs, each writing its file: the header and
// general data of an invoice with twenty delivery-note references, a purchase order, transport and
// three reasons; and large invoices of 300 and 3,000 rows (the larger prints its growth) at two VAT
// rates and a Natura code with its expense lines, summaries and payments. The floor of each is joining
// the same lines, already built, into the file's bytes with their CR LF and writing them as a
// whole-file save in the same folder.
#include "archive/archive_model.h"
#include "bench/bench_files.h"
#include "bench/bench_ratio.h"
#include "core/company_sender_data.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "edocs/einvoice_file_names.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_writer.h"
#include "documents/document_parameters.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

void SetFolders()
{
    const QString base = Folder().path() + "/";
    zel::DataFolder = base;
    zel::ArchiveRootFolder = base;
    zel::XmlFolder = base + "Xml/";
    QDir().mkpath(zel::XmlFolder);
    // The VAT table that gives each code its Natura.
    QFile table(base + "TabIva.tab");
    if (table.open(QIODevice::WriteOnly))
        table.write("22\r\nAliquota ordinaria\r\n10\r\nRidotta\r\n-11\r\nN1 escluse ex art. 15\r\n"
                    "-16\r\nN3.5 dichiarazione d'intento\r\n");
    zel::ArticlesArchive = std::make_unique<zel::RecArchivio>();
    zel::ArticlesArchive->Arita = 1;
    zel::ArticlesArchive->DAT.CorrCampiDef3[5] = 1;
    zel::ArticlesArchive->DatiCampi[1].NFTAB = "TabIva";
}

void SetInvoice(zel::EInvoiceFormData& form)
{
    SetFolders();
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
    zel::FreeDetailRows();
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

void AddRows(zel::EInvoiceFormData& form, int count)
{
    zel::Rec_TestFatt2v& h = zel::CurrentDocumentHeader.REC;
    const double codes[] = {22, 10, -16};
    for (int i = 0; i < count; ++i) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        row.REC.CODART = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
        row.REC.DSCR = QStringLiteral("Articolo di ferramenta numero %1 con descrizione lunga, finitura zincata").arg(i);
        row.REC.UM3 = "PZ";
        row.REC.QTA1 = 1 + i % 17;
        row.REC.PRZ = 3.25 + (i % 50) * 1.5;
        row.REC.IVA3 = codes[i % 3];
        row.REC.SC1 = i % 4 == 0 ? 10 : 0;
        if (i % 10 == 0)
            row.Note_FE = "Lotto: L" + QString::number(i);
        zel::AppendDetailRow(row);
    }
    // The totals of the rows, as the detail form leaves them: the file's checks hold the summaries
    // to the lines.
    h.TrasportoDoc = 120;
    h.IVATRASP = 22;
    h.SPEBOLLI = 2;
    zel::CurrentDocumentKind = 1;
    zel::RecomputeDocumentTotals();
    form.CheckBox_CodArt5 = true;
    form.CheckBox_24 = true;
    form.StringGrid_242 = {zel::PaymentTableCaptions()};
    for (int i = 1; i <= 3; ++i) {
        QStringList row(zel::kPaymentTableColumns);
        row[0] = QString::number(i);
        row[1] = "MP05";
        row[4] = QStringLiteral("30/0%1/2026").arg(3 + i);
        row[5] = "63333,33";
        row[6] = "Banca Intesa";
        row[7] = "IT60 X054 2811 1010 0000 0123 456";
        form.StringGrid_242.push_back(row);
    }
}

void RunInvoice(benchmark::State& state, int rows)
{
    zel::EInvoiceFormData form;
    zel::FatturaPAWriterState writer;
    SetInvoice(form);
    if (rows > 0)
        AddRows(form, rows);
    zel::WriteFatturaPAXml(writer, form, QStringLiteral("Fattura 128/A"));
    if (writer.errorCount != 0) {
        state.SkipWithError(writer.errorLines.join('\n').toStdString().c_str());
        return;
    }
    std::vector<std::string> lines;
    for (const QString& line : writer.xmlLines)
        lines.push_back(line.toStdString());
    const size_t size = zel::FatturaPAFileBytes(writer).size();
    const QString floorFile = zel::XmlFolder + "floor.xml";
    zel::bench::RunBesideFloor(
        state,
        [&] {
            // A run leaves the form and the company data as the next run needs them.
            zel::WriteFatturaPAXml(writer, form, QStringLiteral("Fattura 128/A"));
            benchmark::DoNotOptimize(writer.xmlLines.size());
        },
        [&] { zel::bench::SaveJoinedLines(lines, size, floorFile); });
    if (rows > 0)
        zel::bench::ReportGrowth(state, "WriteLargeInvoice", double(rows));
    zel::bench::CountLinesAndBytes(state, lines.size(), size);
}

void WriteInvoiceBesideAppendingItsLines(benchmark::State& state)
{
    RunInvoice(state, 0);
}
BENCHMARK(WriteInvoiceBesideAppendingItsLines);

void WriteLargeInvoiceBesideAppendingItsLines(benchmark::State& state)
{
    RunInvoice(state, int(state.range(0)));
}
BENCHMARK(WriteLargeInvoiceBesideAppendingItsLines)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
