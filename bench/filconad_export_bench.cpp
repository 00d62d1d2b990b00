// Suppliers of the retail chains send each month's invoices as FILCONAD files, invoices of thousands of
// rows grouped by delivery note. One run writes the file of an invoice of 300 or 3,000 rows (the larger
// prints its growth) (a thousand articles, a delivery note every hundred rows) in the chains' built-in
// layout with barcodes (type 8: one article lookup per row), or in a custom layout of twelve detail
// fields (barcode, supplier code and pieces per package from the article). The floor is joining the
// same lines, already built, into the file's bytes with their CR LF and writing them as a whole-file
// save in the same folder.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_chain_invoice.h"
#include "bench/bench_files.h"
#include "bench/bench_ratio.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "edocs/filconad_export.h"
#include "edocs/filconad_layouts.h"
#include "documents/document_parameters.h"
#include "documents/filconad_settings.h"

#include <benchmark/benchmark.h>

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

const QString kTag = QStringLiteral("2026 Fatt  128");

void SetInvoice(int rows)
{
    const QString base = Folder().path() + "/";
    zel::bench::InstallAnswerHost();
    zel::bench::UseChainInvoiceFolder(base);
    zel::FilconadSettings.SupplierCode = "F12345|COOP77";

    zel::bench::LoadChainArticles();
    zel::bench::StartChainInvoice();
    zel::Rec_TestFatt2v& h = zel::CurrentDocumentHeader.REC;
    h.RISPOSTE3[5] = "0456";
    h.RISPOSTE3[26] = "CLI-9";
    h.TOT_FATTURA = 12345.67;
    for (int i = 0; i < rows; ++i) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        if (i % 100 == 0) {
            row.REC.DSCR = QStringLiteral("DDT N. %1 del 15/03/2026 PV %2").arg(300 + i / 100).arg(4500 + i / 100);
        } else {
            zel::bench::SetChainArticleRow(
                row, i, QStringLiteral("Articolo di ferramenta numero %1 con descrizione lunga").arg(i));
        }
        zel::AppendDetailRow(row);
    }
}

zel::FilconadFieldRow Field(const char* name, const char* length, const char* type, const char* conversion = "",
                            const char* alignment = "", const char* fill = "", const char* defaultValue = "")
{
    zel::FilconadFieldRow row;
    row[zel::kPfcName] = name;
    row[zel::kPfcLength] = length;
    row[zel::kPfcType] = type;
    row[zel::kPfcConversion] = conversion;
    row[zel::kPfcAlignment] = alignment;
    row[zel::kPfcFill] = fill;
    row[zel::kPfcDefault] = defaultValue;
    return row;
}

void SaveCustomLayout()
{
    zel::FilconadLayout layout;
    layout.Used = {true, true, true};
    layout.Fields[zel::kPfcHeader] = {Field("301", "2", "A"),           Field("302", "5", "N", "", "3", "0"),
                                      Field("303", "6", "A", "", "3", "0"), Field("304", "6", "D", "6"),
                                      Field("305", "6", "A", "", "3", "0"), Field("306", "6", "D", "6"),
                                      Field("307", "15", "A", "", "3"),     Field("311", "15", "A", "", "3"),
                                      Field("313", "1", "A", "", "", "", "N,F"), Field("314", "3", "A")};
    layout.Fields[zel::kPfcDetail] = {
        Field("01", "2", "A"),           Field("02", "5", "N", "", "3", "0"), Field("24", "13", "A", "", "3"),
        Field("25", "15", "A", "", "3"), Field("04", "30", "A", "2", "1"),    Field("05", "2", "A", "", "3"),
        Field("06", "7", "N", "2", "3", "0"), Field("07", "9", "N", "3", "3", "0"), Field("08", "9", "N", "3", "3", "0"),
        Field("09", "4", "N", "", "3", "0"), Field("11", "2", "A", "", "3"), Field("12", "1", "A", "", "", "", "2,6,1")};
    layout.Fields[zel::kPfcTotals] = {Field("316", "13", "N", "2", "3", "0"), Field("317", "13", "N", "2", "3", "0")};
    zel::SaveFilconadLayout(zel::ArchiveRootFolder + "Catena.pfc", layout);
    zel::SaveFilconadLayoutList({"Catena"});
}

void RunBesideJoiningLines(benchmark::State& state, int recordType)
{
    SetInvoice(int(state.range(0)));
    SaveCustomLayout();
    zel::FilconadSettings.RecordType = recordType;
    zel::ExportDocumentToFilconad(kTag);
    const QString path = zel::BuildFilconadFileName(kTag);
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly) || written.size() == 0) {
        state.SkipWithError("the file was not written");
        return;
    }
    const std::vector<std::string> lines = zel::bench::CrLfLines(written.readAll());
    const size_t size = size_t(written.size());
    const QString floorFile = Folder().path() + "/floor.txt";
    zel::bench::RunBesideFloor(
        state, [&] { zel::ExportDocumentToFilconad(kTag); },
        [&] { zel::bench::SaveJoinedLines(lines, size, floorFile); });
    zel::bench::ReportGrowth(state, recordType == 8 ? "WriteBuiltInFilconad" : "WriteCustomFilconad",
                             double(state.range(0)));
    zel::bench::CountLinesAndBytes(state, lines.size(), size);
}

void WriteBuiltInFilconadBesideJoiningItsLines(benchmark::State& state)
{
    RunBesideJoiningLines(state, 8);
}
BENCHMARK(WriteBuiltInFilconadBesideJoiningItsLines)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

void WriteCustomFilconadBesideJoiningItsLines(benchmark::State& state)
{
    RunBesideJoiningLines(state, 101);
}
BENCHMARK(WriteCustomFilconadBesideJoiningItsLines)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
