// Every document is read from its files when it is opened, printed, sent or summed up, and written
// at every save. Saving a new invoice of 20 rows into a series that already holds 1,000 or 10,000
// invoices (header, rows and key to the main files and the mirrors, the row count, the last number
// and the history) and reading one back (key, header and row chain, with the check of the mirror
// key) run beside their floors, the least a correct program does for the same result. For a durable
// save that is one write and one flush of the document's bytes (SaveFloor says why the save itself
// flushes three times); for a read, one read each of the key, the header and the rows with their
// numbers and texts decoded (ReadFloor). Both sides are timed as wall time, so flushes and other
// waits count, with the CPU time beside; the 10x run prints its growth over the 1x run.
#include "archive/archive_model.h"
#include "bench/bench_documents.h"
#include "bench/bench_ratio.h"
#include "bench/bench_text.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_storage.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRows = 20;

void FillInvoice(int number)
{
    zel::bench::StartInvoice(number);
    zel::ClearDocumentKey();
    zel::CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Ferramenta Rossi S.r.l.");
    zel::CurrentDocumentHeader.REC.NOMECLIFATT = 12;
    zel::CurrentDocumentKey.NOMECLIFATT = 12;
    for (int i = 0; i < kRows; ++i) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        row.REC.CODART = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
        row.REC.DSCR = QStringLiteral("Vite a testa svasata d’acciaio inox %1 mm").arg(i);
        row.REC.UM3 = QStringLiteral("pz");
        row.REC.QTA1 = i + 1;
        row.REC.PRZ = 0.35 * i;
        zel::AppendDetailRow(std::move(row));
    }
}

// A series of 2024 invoices holding `documents` invoices of kRows rows each, written straight into
// its files and their mirrors, with its last number and row count.
struct InvoiceSeries {
    QTemporaryDir dir;
    int documents;

    explicit InvoiceSeries(int count) : documents(count)
    {
        zel::bench::UseDocumentBook(dir, 1);
        QByteArray keys = zel::bench::EmptyKeyRecord();
        QByteArray headers;
        QByteArray rows;
        for (int n = 1; n <= documents; ++n) {
            const zel::FileRec_TestFatt2v header = zel::bench::YearDocumentHeader(n);
            zel::FILEKEY_TESTFATT2f key = zel::bench::YearDocumentKey(header);
            // In order of number and date, as the new invoices follow them (no warning to show).
            key.NumFatt = n;
            key.DataDoc = zel::MakeDateKey31(1, 1, 2024);
            const qint64 first = qint64(n - 1) * kRows;
            key.NUMRECDETT3 = std::int32_t(first);
            keys += zel::EncodeKeyRecord(key);
            headers += zel::EncodeHeaderFileRecord(header);
            FillInvoice(n);
            int i = 0;
            for (const zel::ARTC* r = zel::CurrentDocumentRows.head(); r; r = r->Pasucc, ++i) {
                zel::FileRec_DettFatt2v record;
                record.NumDoc = n;
                record.Stato3 = 'N';
                record.REC_F = r->REC;
                record.NREC_SUCC = r->Pasucc ? std::int32_t(first + i + 1) : zel::kNoDocumentRecord;
                rows += zel::EncodeDetailFileRecord(record);
            }
        }
        for (bool mirror : {false, true}) {
            auto name = [&](const char* extension) { return zel::BuildDocumentFileName(QString::fromLatin1(extension), mirror); };
            zel::bench::WriteDocumentFile(name("KEY"), keys);
            zel::bench::WriteDocumentFile(name("TST"), headers);
            zel::bench::WriteDocumentFile(name("DTT"), rows);
            zel::bench::WriteDocumentFile(name("NID"), QByteArray::number(documents) + "\r\n");
            zel::bench::WriteDocumentFile(name("DAT"), QByteArray::number(qint64(documents) * kRows) + "\r\n");
        }
        ::sync();
    }
};

struct RawFile {
    int fd;
    RawFile(const QByteArray& path, int flags) : fd(::open(path.constData(), flags, 0644)) {}
    RawFile(const QString& path, int flags) : RawFile(QFile::encodeName(path), flags) {}
    ~RawFile() { ::close(fd); }
};

// The bytes a save of the current document puts in its files: the key, the header and the rows
// (their links as a new chain after the end of the row file gives them).
struct DocumentFileBytes {
    QByteArray key;
    QByteArray header;
    QByteArray rows;
};

DocumentFileBytes CurrentDocumentFileBytes()
{
    DocumentFileBytes bytes;
    bytes.key = zel::EncodeKeyRecord(zel::CurrentDocumentKey);
    bytes.header = zel::EncodeHeaderFileRecord(zel::CurrentDocumentHeader);
    for (const zel::ARTC* r = zel::CurrentDocumentRows.head(); r; r = r->Pasucc) {
        zel::FileRec_DettFatt2v record;
        record.REC_F = r->REC;
        bytes.rows += zel::EncodeDetailFileRecord(record);
    }
    return bytes;
}

// The floor of a save: the least a correct program does for the same durable result, whatever its
// files look like. The document's bytes (key, header and rows) go to disk in one write and one
// flush, its mirror copy in one write left to the system, and so do the rows in the history and the
// two counts (last number, row-file size), as the save leaves them. New documents go after the end
// of the file; a document saved again is rewritten in place, after one read of its stored bytes.
//
// The save itself flushes three times, and must under the files' layout: the key, in its own file,
// makes the header and rows it points to current, so the header file and the row file are each
// flushed before the key is written (a power cut must never put on disk a key whose records are
// not), and the key is flushed before the save says it is done. A single flush would need a record
// of the whole save written and flushed first, from which the three writes are made again after a
// power cut (a posting transaction). That is not safe for these files: the key, header and row files
// are read as they lie by every other station of the installation, which replays no such record, so
// after a power cut they could find a key whose header or rows never reached the disk. And a posting
// transaction still waits twice (its record's flush, then the files' flush before the record goes).
// The ratio of the save to this floor is therefore about three where the flushes take the time.
class SaveFloor {
public:
    SaveFloor(const QTemporaryDir& dir, DocumentFileBytes bytes, bool inPlace)
        : document_(bytes.key + bytes.header + bytes.rows), rows_(std::move(bytes.rows)), inPlace_(inPlace),
          count_("12345\r\n")
    {
        const auto path = [&](const char* name) { return QFile::encodeName(dir.filePath(QString::fromLatin1(name))); };
        main_ = path("floor.doc");
        mirror_ = path("floor.do_");
        history_ = path("floor.dsv");
        for (const char* name : {"floor.nid", "floor.dat", "floor.da_"})
            counts_.push_back(path(name));
        if (inPlace_)
            for (const QByteArray& file : {main_, mirror_})
                zel::bench::WriteWholeFile(file.constData(), document_.toStdString());
    }

    void operator()()
    {
        if (inPlace_) {
            read_.resize(document_.size());
            RawFile f(main_, O_RDONLY);
            benchmark::DoNotOptimize(::pread(f.fd, read_.data(), size_t(read_.size()), 0));
        }
        for (const QByteArray& file : {main_, mirror_}) {
            RawFile f(file, inPlace_ ? O_WRONLY : O_WRONLY | O_CREAT | O_APPEND);
            benchmark::DoNotOptimize(inPlace_ ? ::pwrite(f.fd, document_.constData(), size_t(document_.size()), 0)
                                              : ::write(f.fd, document_.constData(), size_t(document_.size())));
            if (file == main_)
                ::fdatasync(f.fd);
        }
        {
            RawFile f(history_, O_WRONLY | O_CREAT | O_APPEND);
            benchmark::DoNotOptimize(::write(f.fd, rows_.constData(), size_t(rows_.size())));
        }
        for (const QByteArray& count : counts_) {
            RawFile f(count, O_WRONLY | O_CREAT);
            benchmark::DoNotOptimize(::pwrite(f.fd, count_.constData(), size_t(count_.size()), 0));
        }
    }

private:
    QByteArray document_;
    QByteArray rows_;
    bool inPlace_;
    QByteArray count_;
    QByteArray main_;
    QByteArray mirror_;
    QByteArray history_;
    std::vector<QByteArray> counts_;
    QByteArray read_;
};

// Files that years of work leave in the folder of the documents' files and in the data folder.
void FillFoldersOfDocuments(int otherFiles)
{
    const QString documents = QFileInfo(zel::BuildDocumentFileName(QStringLiteral("KEY"), false)).absolutePath();
    const QString data = QFileInfo(zel::DataFolder + QStringLiteral("x")).absolutePath();
    for (const QString& folder : documents == data ? QStringList{documents} : QStringList{documents, data}) {
        for (int i = 0; i < otherFiles; ++i)
            zel::bench::WriteWholeFile(
                QFile::encodeName(folder + QStringLiteral("/M%1_%2.Mov").arg(2015 + i % 10).arg(i / 10)).constData(),
                std::string());
    }
}

void SaveNewInvoiceBesideDurableWrite(benchmark::State& state, int otherFiles, const std::string& family)
{
    InvoiceSeries series(int(state.range(0)));
    FillFoldersOfDocuments(otherFiles);
    // The folder's new entries on disk before the run, so that neither side's first flush pays for them.
    ::sync();
    int next = series.documents;
    FillInvoice(next + 1);
    SaveFloor floor(series.dir, CurrentDocumentFileBytes(), false);
    zel::bench::RunBesideFloor(
        state,
        [&] {
            FillInvoice(++next);
            benchmark::DoNotOptimize(zel::SaveCurrentDocument(true));
        },
        floor, 1, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, family, double(state.range(0)));
}

void SaveNewInvoiceBesideDurableWrite(benchmark::State& state)
{
    SaveNewInvoiceBesideDurableWrite(state, 0, "SaveNewInvoice");
}
BENCHMARK(SaveNewInvoiceBesideDurableWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(60);

// The same among 30,000 other files in the documents' folder and in the data folder.
void SaveNewInvoiceInAFullFolderBesideDurableWrite(benchmark::State& state)
{
    SaveNewInvoiceBesideDurableWrite(state, 30000, "SaveNewInvoiceInAFullFolder");
}
BENCHMARK(SaveNewInvoiceInAFullFolderBesideDurableWrite)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

// One invoice of the series opened, changed and saved again, over and over (a document corrected
// before it is sent), beside the floor of a save rewriting its bytes in place. The save keeps the stored
// copy until the new one is on disk; the space of the replaced copy is used by the next save, so
// the files grow with the documents and not with the saves: `added_bytes_per_save` gives what the
// main and mirror header and row files gained per save over the run.
void ResaveInvoiceBesideDurableRewrite(benchmark::State& state)
{
    InvoiceSeries series(int(state.range(0)));
    const int number = series.documents / 2;
    FillInvoice(number);
    SaveFloor floor(series.dir, CurrentDocumentFileBytes(), true);
    const auto fileBytes = [] {
        qint64 total = 0;
        for (bool mirror : {false, true})
            for (const char* extension : {"TST", "DTT"})
                total += QFileInfo(zel::BuildDocumentFileName(QString::fromLatin1(extension), mirror)).size();
        return total;
    };
    const qint64 before = fileBytes();
    int saves = 0;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::CurrentDocumentNumber = number;
            zel::ReadDocumentWithRecovery();
            zel::CurrentDocumentRows.head()->REC.QTA1 = ++saves;
            benchmark::DoNotOptimize(zel::SaveCurrentDocument(false));
        },
        floor, 1, zel::bench::TimeUnit::Milliseconds);
    state.counters["added_bytes_per_save"] = saves > 0 ? double(fileBytes() - before) / saves : 0;
    zel::bench::ReportGrowth(state, "ResaveInvoice", double(state.range(0)));
}
BENCHMARK(ResaveInvoiceBesideDurableRewrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(200);

// The floor of reading a document: the least a correct program does for the same result. Its key
// read from the key file (one read of its record), its header from the header file and its rows
// from the row file (one read of the chain's records, which a save writes one after the other),
// each file opened once; the numbers taken from the records and every text decoded into a string
// of its own: the header's joined texts and each row's code, description, unit and columns, cut at
// their "~".
class ReadFloor {
public:
    explicit ReadFloor(const QTemporaryDir&)
        : keys_(QFile::encodeName(zel::BuildDocumentFileName(QStringLiteral("KEY"), false))),
          headers_(QFile::encodeName(zel::BuildDocumentFileName(QStringLiteral("TST"), false))),
          rows_(QFile::encodeName(zel::BuildDocumentFileName(QStringLiteral("DTT"), false)))
    {
    }

    // The number of rows read.
    int operator()(int number)
    {
        char key[zel::DocumentKeyRecordSize];
        {
            RawFile f(keys_, O_RDONLY);
            if (::pread(f.fd, key, sizeof key, off_t(number) * zel::DocumentKeyRecordSize) != ssize_t(sizeof key))
                return 0;
        }
        std::int32_t headerAt = 0;
        std::int32_t firstRow = 0;
        std::memcpy(&headerAt, key + 16, 4);
        std::memcpy(&firstRow, key + 20, 4);
        std::memcpy(keyNumbers_, key, sizeof keyNumbers_);
        header_.resize(zel::DocumentHeaderRecordSize);
        {
            RawFile f(headers_, O_RDONLY);
            benchmark::DoNotOptimize(
                ::pread(f.fd, header_.data(), header_.size(), off_t(headerAt) * zel::DocumentHeaderRecordSize));
        }
        std::memcpy(headerNumbers_, header_.data(), sizeof headerNumbers_);
        joined_.clear();
        for (int i = 0; i < zel::kHeaderTextSlices; ++i) {
            const char* slice = header_.data() + 275 + i * 255;
            joined_.append(slice + 1, std::min<std::size_t>(static_cast<unsigned char>(slice[0]),
                                                             std::size_t(zel::kHeaderTextSliceLength)));
        }
        headerTexts_.assign(kHeaderFields, QString());
        zel::bench::DecodeFields(joined_, '~', headerTexts_.data(), headerTexts_.size());
        rowBytes_.resize(std::size_t(kRows) * zel::DocumentDetailRecordSize);
        {
            RawFile f(rows_, O_RDONLY);
            benchmark::DoNotOptimize(
                ::pread(f.fd, rowBytes_.data(), rowBytes_.size(), off_t(firstRow) * zel::DocumentDetailRecordSize));
        }
        rows_texts_.assign(std::size_t(kRows), {});
        for (int r = 0; r < kRows; ++r) {
            const char* record = rowBytes_.data() + std::size_t(r) * zel::DocumentDetailRecordSize;
            std::memcpy(rowNumbers_[r], record, sizeof rowNumbers_[r]);
            const char* text = record + zel::kDetailImageOffset + zel::kDetailTextOffset;
            const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(text[0]),
                                                             std::size_t(zel::kDetailTextCapacity));
            zel::bench::DecodeFields(std::string_view(text + 1, length), '~', rows_texts_[std::size_t(r)].data(),
                                     rows_texts_[std::size_t(r)].size());
        }
        return kRows;
    }

private:
    // The texts of a header: the 17 texts, the 33 questions and answers, the marker and the rest.
    static constexpr std::size_t kHeaderFields = 17 + 2 * 33 + 2;
    QByteArray keys_;
    QByteArray headers_;
    QByteArray rows_;
    char keyNumbers_[28];
    char headerNumbers_[275];
    char rowNumbers_[kRows][zel::kDetailImageOffset + zel::kDetailTextOffset];
    std::string header_;
    std::string joined_;
    std::string rowBytes_;
    std::vector<QString> headerTexts_;
    std::vector<std::array<QString, 9>> rows_texts_;
};

void ReadInvoiceBesideReadAndDecode(benchmark::State& state)
{
    InvoiceSeries series(int(state.range(0)));
    ReadFloor floor(series.dir);
    int number = 0;
    int rows = 0;
    int floorRows = 0;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            // Documents across the series, as a summary or a print run meets them.
            number = (number + 97) % series.documents + 1;
            zel::CurrentDocumentNumber = number;
            zel::ReadDocumentWithRecovery();
            rows = 0;
            for (const zel::ARTC* r = zel::CurrentDocumentRows.head(); r; r = r->Pasucc)
                ++rows;
        },
        [&] {
            floorRows = floor(number);
            benchmark::ClobberMemory();
        },
        1, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "ReadInvoice", double(state.range(0)));
    if (rows != floorRows)
        state.SkipWithError("the document and its floor read different rows");
}
BENCHMARK(ReadInvoiceBesideReadAndDecode)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
