// Retail chains receive every invoice of a month as Euritmo INVOIC messages, some with thousands of
// rows. One run writes the message of an invoice of 300 or 3,000 rows (the larger prints its growth; a
// thousand articles, references, delivery notes with their points of sale, discounts, four instalments)
// into its own file. The floor is joining the same lines, already built, into the file's bytes with
// their CR LF and writing them as a whole-file save in the same folder.
#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/tests/archive_test_helpers.h"
#include "bench/bench_chain_invoice.h"
#include "bench/bench_files.h"
#include "bench/bench_ratio.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/windows1252.h"
#include "documents/document_records.h"
#include "edocs/euritmo_export.h"
#include "documents/document_parameters.h"
#include "documents/filconad_settings.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// The temporary folder is made on the first call and removed with its contents when the program
// ends, so runs of both sizes share it. Its path has no trailing slash, which is why callers add
// one.
QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Fills the program's shared settings, archives and current document, which the export then reads,
// since WriteEuritmoInvoicFile takes no arguments. The sender, the articles and the customers are
// set first, then the header, then the rows in document order.
void SetInvoice(int rows)
{
    const QString base = Folder().path() + "/";
    zel::bench::UseChainInvoiceFolder(base);
    zel::FilconadSettings.RecordType = 9;
    zel::EuritmoExport.ExportMode = 2;
    zel::EuritmoExport.SupplierCode = "F123$92";
    zel::EuritmoExport.Sender.Texts[zel::kEdiMitt1] = "8000001000005";
    zel::EuritmoExport.Sender.Texts[zel::kRagSocF] = "Ferramenta Rossi & Figli S.r.l.";
    zel::EuritmoExport.Sender.Texts[zel::kIndirF] = "Via Garibaldi 12";
    zel::EuritmoExport.Sender.Texts[zel::kCittaF] = "Milano";
    zel::EuritmoDataItemMap(zel::kEuritmoInvoic) = zel::DefaultEuritmoDataItemMap(zel::kEuritmoInvoic);

    zel::bench::LoadChainArticles();
    zel::CustomersArchive = zel::test::MakeTestArchive({{"Nome", 30}, {"Citta", 20}, {"PV", 12}}, zel::AClienti7, "CLIENTI");
    // The index is a field's role and the value its one-based place in the list above: role 1 is
    // Nome, role 4 Citta and role 56 PV. Reordering that list means changing these numbers too.
    zel::CustomersArchive->DAT.CorrCampiDef3[1] = 1;
    zel::CustomersArchive->DAT.CorrCampiDef3[4] = 2;
    zel::CustomersArchive->DAT.CorrCampiDef3[56] = 3;
    // Thirty points of sale, PV0 to PV29, are just enough for 3,000 rows, whose last delivery
    // note, at row 2900, names PV29. A larger run needs more of them here.
    for (int i = 0; i < 30; ++i)
        zel::test::AppendTestElement(*zel::CustomersArchive, i + 1,
                                     zel::test::MakeTestRecord(*zel::CustomersArchive,
                                                               {{1, QStringLiteral("Punto vendita %1").arg(i)},
                                                                {2, "Torino"},
                                                                {3, QStringLiteral("PV%1").arg(i)}}));

    zel::bench::StartChainInvoice();
    zel::Rec_TestFatt2v& h = zel::CurrentDocumentHeader.REC;
    h.DestFattNom1 = "Bianchi Market";
    h.DestFattInd = "Corso Italia 5";
    h.DestFattCit = "Torino";
    h.PartitaIva = "00888120011";
    h.RISPOSTE3[0] = "Bonifico 60 gg d.f.";
    h.RISPOSTE3[1] = "Banca Intesa";
    h.RISPOSTE3[16] = "IT60 X054 2811 1010 0000 0123 456";
    h.RISPOSTE3[25] = "4500 01/03/2026 09:00";
    // The number of instalments comes first, then a date and an amount for each, every item closed
    // by a bar. The four amounts, three of 3.000,00 and one of 3.345,67, add up to the 12345.67 of
    // TOT_FATTURA below, so change them together.
    h.sScadDoc = "4|30/04/2026|3.000,00|31/05/2026|3.000,00|30/06/2026|3.000,00|31/07/2026|3.345,67|";
    h.ALQ_IVA = {22, 10, 4, 0};
    h.TOTALI_IMP = {5000, 3000, 2000, 0};
    h.TOT_FATTURA = 12345.67;
    h.TotTrasportoDoc = 120;
    for (int i = 0; i < rows; ++i) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        // Each hundred rows opens with its delivery note: row 200 becomes "DDT N. 302 del
        // 15/03/2026 PV PV2", where the second PV belongs to the point of sale's code.
        if (i % 100 == 0) {
            row.REC.DSCR = QStringLiteral("DDT N. %1 del 15/03/2026 PV PV%2").arg(300 + i / 100).arg(i / 100);
        } else if (i % 50 == 1) {
            // Rows 1, 51, 101 and so on carry a reference instead of an article; row 51 gives
            // "ON|4551|20260301". With 300 rows that makes 3 notes, 6 references and 291 articles.
            row.REC.CODART = "RF.N.";
            row.REC.DSCR = QStringLiteral("ON|%1|20260301").arg(4500 + i);
        } else {
            zel::bench::SetChainArticleRow(
                row, i, QStringLiteral("Articolo di ferramenta numero %1 con descrizione lunga, finitura zincata").arg(i));
        }
        zel::AppendDetailRow(row);
    }
}

void WriteLargeInvoicBesideJoiningItsLines(benchmark::State& state)
{
    SetInvoice(int(state.range(0)));
    // One untimed write comes first, both to stop early if the export fails and to supply the
    // floor with its lines. SkipWithError does not leave the function, so each failure also needs
    // its return.
    if (!zel::WriteEuritmoInvoicFile()) {
        state.SkipWithError("the message was not written");
        return;
    }
    const QString path = zel::EuritmoFileName();
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the message cannot be read back");
        return;
    }
    // The floor's lines are cut from the message just written, so both sides save the same
    // content, and the splitting stays outside the timing.
    const std::vector<std::string> lines = zel::bench::CrLfLines(written.readAll());
    const size_t size = size_t(written.size());
    const QString floorFile = Folder().path() + "/floor.txt";
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::WriteEuritmoInvoicFile()); },
        [&] { zel::bench::SaveJoinedLines(lines, size, floorFile); });
    zel::bench::ReportGrowth(state, "WriteLargeInvoic", double(state.range(0)));
    zel::bench::CountLinesAndBytes(state, lines.size(), size);
}
// Each Arg reaches the function as state.range(0), the number of rows, so the second run has ten
// times the rows of the first.
BENCHMARK(WriteLargeInvoicBesideJoiningItsLines)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
