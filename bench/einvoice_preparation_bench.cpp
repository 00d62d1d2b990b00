// Before the creator opens, the e-invoice data of the document are prepared: defaults, party, default
// answers, due dates, stored data, then the row list adapted (delivery-note references into the DatiDDT
// table with their line numbers, note rows folded into their row). Deferred invoices of 500 and 5,000
// rows (the larger prints its growth) gathering 10 and 100 delivery notes, with a note row after every
// fourth article and twelve due dates. Both sides rebuild the row list first; the floor then only walks
// it once, upper-casing each description as the least that recognising the reference rows costs.
#include "archive/archive_model.h"
#include "bench/bench_ratio.h"
#include "core/company_sender_data.h"
#include "core/program_folders.h"
#include "documents/document_records.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/einvoice_preparation.h"
#include "documents/document_parameters.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

std::vector<zel::ARTC> SampleRows(int count)
{
    std::vector<zel::ARTC> rows;
    int article = 0;
    for (int i = 0; i < count; ++i) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        row.REC.IVA3 = 0;  // reference and note rows carry no VAT
        if (i % 50 == 0) {
            row.REC.DSCR = QStringLiteral("DDT N. %1 del %2/03/2026").arg(300 + i / 50).arg(1 + i / 200, 2, 10, QLatin1Char('0'));
        } else if (i % 5 == 0) {
            row.REC.DSCR = QStringLiteral("Lotto L%1, scadenza 12/2027").arg(i);
        } else {
            row.REC.CODART = QStringLiteral("ART%1").arg(++article, 5, 10, QLatin1Char('0'));
            row.REC.DSCR = QStringLiteral("Articolo di ferramenta numero %1 con descrizione lunga").arg(i);
            row.REC.QTA1 = 1 + i % 17;
            row.REC.PRZ = 3.25 + (i % 50) * 1.5;
            row.REC.IVA3 = 22;
        }
        rows.push_back(row);
    }
    return rows;
}

void LoadRows(const std::vector<zel::ARTC>& rows)
{
    zel::FreeDetailRows();
    for (const zel::ARTC& row : rows)
        zel::AppendDetailRow(row);
}

void PrepareLargeInvoiceBesideWalkingItsRows(benchmark::State& state)
{
    const QString base = Folder().path() + "/";
    zel::DataFolder = base;
    zel::ArchiveRootFolder = base;
    zel::XmlFolder = base + "Xml/";
    QDir().mkpath(zel::XmlFolder);
    zel::CurrentDocumentKind = 1;
    zel::CurrentDocumentYear = 2026;
    zel::CompanySenderData.values = {{"CedentePrestatore/IdFiscaleIVA/IdCodice", "02743280154"}};
    zel::Rec_TestFatt2v& h = zel::CurrentDocumentHeader.REC;
    h.NumDoc = 128;
    h.NUM_FATT = 128;
    h.DGG = 31;
    h.DMM = 3;
    h.DAA = 2026;
    h.DestFattNom1 = "Bianchi Costruzioni S.p.A.";
    h.TOT_FATTURA = 120000;
    QString dueDates = "12|";
    for (int m = 1; m <= 12; ++m)
        dueDates += QStringLiteral("30/%1/2026|10000,00|").arg(m, 2, 10, QLatin1Char('0'));
    h.sScadDoc = dueDates;
    zel::DocumentParameters.EInvoiceNoteRowsMode = 0;
    zel::DocumentParameters.EInvoiceDefault[2] = "Fattura differita [NumDoc] del [DataDoc]";
    zel::DocumentParameters.EInvoiceDefault[7] = "bonifico";
    const std::vector<zel::ARTC> rows = SampleRows(int(state.range(0)));
    std::size_t kept = 0;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            LoadRows(rows);
            zel::EInvoiceFormData form;
            zel::PrepareEInvoiceData(form);
            kept = 0;
            for (const zel::ARTC* r = zel::CurrentDocumentRows.head(); r; r = r->Pasucc)
                ++kept;
            benchmark::DoNotOptimize(form.StringGrid_218.size());
        },
        [&] {
            LoadRows(rows);
            std::size_t references = 0;
            for (const zel::ARTC* r = zel::CurrentDocumentRows.head(); r; r = r->Pasucc)
                references += r->REC.DSCR.toUpper().startsWith(QLatin1String("DDT N.")) ? 1 : 0;
            benchmark::DoNotOptimize(references);
        },
        1, zel::bench::TimeUnit::Milliseconds);
    state.counters["rows"] = double(rows.size());
    state.counters["kept"] = double(kept);
    zel::bench::ReportGrowth(state, "PrepareLargeInvoice", double(rows.size()));
}
BENCHMARK(PrepareLargeInvoiceBesideWalkingItsRows)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
