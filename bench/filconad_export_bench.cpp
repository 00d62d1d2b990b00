// Suppliers of the retail chains send each month's invoices as FILCONAD files, invoices of
// thousands of rows grouped by delivery note. One run writes the file of an invoice of 3,000 rows
// (a thousand articles, a delivery note every hundred rows) in the chains' built-in layout with
// barcodes (type 8: one article lookup per row), or in a custom layout of twelve detail fields
// (barcode, supplier code and pieces per package from the article). The floor is joining the same
// lines, already built, into the file's bytes with their CR LF and writing them as a whole-file
// save in the same folder.
#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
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
#include "printing/document_parameters.h"
#include "printing/filconad_settings.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

class YesHost : public zel::DialogHost {
public:
    zel::DomandResult ShowDomand(const zel::DomandRequest&) override { return {zel::kAnswerYes, false}; }
    void Beep() override {}
};

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString kTag = QStringLiteral("2026 Fatt  128");

void SetInvoice()
{
    const QString base = Folder().path() + "/";
    zel::InstallDialogHost(std::make_unique<YesHost>());
    zel::DataFolder = base;
    zel::ArchiveRootFolder = base;
    zel::ExchangeFolder = base;
    zel::EdiExportFolder = base;
    zel::CurrentDocumentKind = 1;
    zel::CurrentDocumentYear = 2026;
    zel::CurrentDocumentNumber = 128;
    zel::DocumentParameters.AlphanumericNumbering = false;
    zel::FilconadSettings.SingleFile = false;
    zel::FilconadSettings.SupplierCode = "F12345|COOP77";

    zel::ArticlesArchive = zel::test::MakeTestArchive(
        {{"Codice", 10}, {"Barre", 13}, {"Fornitore", 10}, {"Pezzi", 6, 1, 14}}, zel::AArticoli78, "ARTICOLI");
    for (auto [role, field] : {std::pair{1, 1}, {2, 2}, {14, 3}, {42, 4}})
        zel::ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
    for (int i = 0; i < 1000; ++i)
        zel::test::AppendTestElement(
            *zel::ArticlesArchive, i + 1,
            zel::test::MakeTestRecord(*zel::ArticlesArchive, {{1, QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'))},
                                                              {2, QStringLiteral("800%1").arg(i, 10, 10, QLatin1Char('0'))},
                                                              {3, QStringLiteral("F-%1").arg(i)},
                                                              {4, QString::number(6 + i % 20)}}));
    zel::FreeDetailRows();
    zel::ClearDocumentHeader();
    zel::Rec_TestFatt2v& h = zel::CurrentDocumentHeader.REC;
    h.NUM_FATT = 128;
    h.DGG = 31;
    h.DMM = 3;
    h.DAA = 2026;
    h.RISPOSTE3[5] = "0456";
    h.RISPOSTE3[26] = "CLI-9";
    h.TOT_FATTURA = 12345.67;
    for (int i = 0; i < 3000; ++i) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        if (i % 100 == 0) {
            row.REC.DSCR = QStringLiteral("DDT N. %1 del 15/03/2026 PV %2").arg(300 + i / 100).arg(4500 + i / 100);
        } else {
            row.REC.CODART = QStringLiteral("ART%1").arg(i % 1000, 5, 10, QLatin1Char('0'));
            row.REC.DSCR = QStringLiteral("Articolo di ferramenta numero %1 con descrizione lunga").arg(i);
            row.REC.UM3 = i % 7 == 0 ? "KG" : "PZ";
            row.REC.QTA1 = 1 + i % 17;
            row.REC.PRZ = 3.25 + (i % 50) * 1.5;
            row.REC.IVA3 = i % 3 == 0 ? 10 : 22;
            row.REC.SC1 = i % 4 == 0 ? 10 : 0;
            row.REC.SC2 = i % 8 == 0 ? 5 : 0;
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
    SetInvoice();
    SaveCustomLayout();
    zel::FilconadSettings.RecordType = recordType;
    zel::ExportDocumentToFilconad(kTag);
    const QString path = zel::BuildFilconadFileName(kTag);
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly) || written.size() == 0) {
        state.SkipWithError("the file was not written");
        return;
    }
    std::vector<std::string> lines;
    for (const QByteArray& line : written.readAll().split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.chopped(1).toStdString());
    const size_t size = size_t(written.size());
    const QString floorFile = Folder().path() + "/floor.txt";
    zel::bench::RunBesideFloor(
        state, [&] { zel::ExportDocumentToFilconad(kTag); },
        [&] {
            QByteArray bytes;
            bytes.reserve(qsizetype(size));
            for (const std::string& line : lines) {
                bytes.append(line.data(), qsizetype(line.size()));
                bytes.append("\r\n", 2);
            }
            zel::ReplaceFileContents(floorFile, bytes);
            benchmark::DoNotOptimize(bytes.data());
        });
    state.counters["lines"] = double(lines.size());
    state.counters["bytes"] = double(size);
}

void WriteBuiltInFilconadBesideJoiningItsLines(benchmark::State& state)
{
    RunBesideJoiningLines(state, 8);
}
BENCHMARK(WriteBuiltInFilconadBesideJoiningItsLines)->Unit(benchmark::kMillisecond);

void WriteCustomFilconadBesideJoiningItsLines(benchmark::State& state)
{
    RunBesideJoiningLines(state, 101);
}
BENCHMARK(WriteCustomFilconadBesideJoiningItsLines)->Unit(benchmark::kMillisecond);

}  // namespace
