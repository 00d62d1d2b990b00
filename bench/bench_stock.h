#pragma once
// The stock postings' benchmarks: an articles archive of screws written record by record, the rows
// of an invoice over it, and the floor of a posting's disk work.
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "bench/bench_archive.h"
#include "bench/bench_files.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "documents/document_records.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace zel::bench {

inline QString ScrewCode(int n)
{
    return QStringLiteral("ART%1").arg(n, 5, 10, QLatin1Char('0'));
}

inline QString ScrewDescription(int n)
{
    return QStringLiteral("Vite a testa svasata d’acciaio inox %1 mm").arg(n);
}

// Lays out ArticlesArchive with the fields and their roles and writes count articles ART00000...,
// each with 1000 in stock at 2,10, into its record file and its elements. Returns the record class.
inline int CreateScrewArticles(std::initializer_list<BenchField> fields,
                               std::initializer_list<std::pair<int, int>> roles, int recordLength, int count)
{
    NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
    RecArchivio* articles = ArticlesArchive.get();
    LayOutFields(*articles, fields);
    SetFieldRoles(*articles, roles);
    const int recordClass = GetRecordClassOfLength(recordLength);
    articles->TP_ARC = recordClass;
    CreateArchiveFile(articles, QStringLiteral("ARTICOLI"), recordClass, false);
    for (int i = 0; i < count; ++i) {
        QString record(kBlankRecordLength, QLatin1Char(' '));
        SetArchiveFieldText(articles, record, ScrewCode(i), 1);
        SetArchiveFieldText(articles, record, ScrewDescription(i), 2);
        SetArchiveFieldText(articles, record, QStringLiteral("pz"), 3);
        SetArchiveFieldText(articles, record, QStringLiteral("1000"), 4);
        SetArchiveFieldText(articles, record, QStringLiteral("2,10"), 5);
        std::int32_t number = i + 1;
        ELEM element;
        element.CodiceInt = number;
        element.NUM_REC = AppendArchiveRecord(articles, record, number, false);
        element.STR_ELEM.set(record);
        articles->Elements.append(element);
    }
    CHIUDI_ARC_REC(articles);
    return recordClass;
}

// The screws with the fields a sale posts to: quantity, last cost, sold quantity and value, average
// price, first and last sale and the last customers.
inline int CreateSalesArticles(int count)
{
    const int q = QuantityFormatCode;
    const int c = SalesPriceFormatCode;
    return CreateScrewArticles({{"Codice", 10, 0}, {"Descrizione", 60, 0}, {"UM", 4, 0},
                                {"Quantità Attuale", 12, 1, q}, {"Costo Ultimo", 12, 1, c},
                                {"Venduto Quantità", 12, 1, q}, {"Venduto Valore", 14, 1, 12},
                                {"Prezzo Medio Vendita", 12, 1, c}, {"Data Prima Vendita", 10, 0},
                                {"Data Ultima Vendita", 10, 0}, {"Ultimi Clienti", 40, 0}},
                               {{1, 1}, {3, 2}, {4, 3}, {22, 4}, {28, 5}, {34, 6}, {35, 7}, {36, 8}, {38, 9},
                                {39, 10}, {46, 11}},
                               198, count);
}

// The document's rows, replaced by rows screws: row i takes screw (i * 37) % articles.
inline void FillScrewInvoiceRows(int rows, int articles)
{
    // The rows of an earlier run point at that run's articles.
    FreeDetailRows();
    for (int i = 0; i < rows; ++i) {
        ARTC row;
        InitDetailRow(row);
        const int article = (i * 37) % articles;
        row.REC.CODART = ScrewCode(article);
        row.REC.DSCR = ScrewDescription(article);
        row.REC.UM3 = QStringLiteral("pz");
        row.REC.QTA1 = 1 + i % 7;
        row.REC.PRZ = 3.5 + i;
        row.REC.IVA3 = 22;
        AppendDetailRow(row);
    }
}

// Both stock ledger files of the year gone, as before a posting.
inline void DeleteStockLedgers(int year)
{
    DeleteStockLedgerFile(year, false);
    DeleteStockLedgerFile(year, true);
}

// The floor of a posting's disk work, made after one posting of 2026: per row a raw read and write of
// its article record at its offset (the records lie scattered in their file), and one raw append each
// of the very quantity and ledger bytes the posting wrote, every file opened once. And the durable
// part a posting cannot do without, so that a kill cannot leave it half done: before the appends, one
// write of a record as large as the posting's own (both blocks of movements and each article record
// before and after) into a new file, made to reach the disk with one fsync of the file and one of its
// folder, and the file removed at the end.
class RawPostingFloor {
public:
    // offsets: the article record of each row, taken in turn.
    RawPostingFloor(const QTemporaryDir& dir, int recordSize, std::vector<qint64> offsets)
        : ledgerBytes_(ReadFileBytes(ArchiveRootFolder + QStringLiteral("PnotaMag_.a26")).mid(kStockMovementRecordSize)),
          quantityBytes_(ReadFileBytes(ArchiveRootFolder + QStringLiteral("PnotaMag_.q26")).mid(kStockMovementRecordSize)),
          articlePath_(QFile::encodeName(ArchiveRecordFilePath(QStringLiteral("ARTICOLI")))),
          floorLedger_(QFile::encodeName(dir.path() + QStringLiteral("/raw.a26"))),
          floorQuantity_(QFile::encodeName(dir.path() + QStringLiteral("/raw.q26"))),
          floorRecord_(QFile::encodeName(dir.path() + QStringLiteral("/raw.p01"))),
          folder_(QFile::encodeName(dir.path())),
          offsets_(std::move(offsets)),
          record_(static_cast<size_t>(recordSize))
    {
        recordBytes_ = ledgerBytes_ + quantityBytes_;
        recordBytes_.append(QByteArray(qsizetype(2) * recordSize * qsizetype(offsets_.size()), 'r'));
    }

    void Run(int rows)
    {
        ::unlink(floorLedger_.constData());
        ::unlink(floorQuantity_.constData());
        const int fd = ::open(articlePath_.constData(), O_RDWR);
        for (int i = 0; i < rows; ++i) {
            const qint64 offset = offsets_[size_t(i) % offsets_.size()];
            benchmark::DoNotOptimize(::pread(fd, record_.data(), record_.size(), offset));
            benchmark::DoNotOptimize(::pwrite(fd, record_.data(), record_.size(), offset));
        }
        ::close(fd);
        WriteDurably(floorRecord_, recordBytes_);
        Append(floorQuantity_, quantityBytes_);
        Append(floorLedger_, ledgerBytes_);
        ::unlink(floorRecord_.constData());
    }

private:
    static void Append(const QByteArray& path, const QByteArray& bytes)
    {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.constData(), size_t(bytes.size())));
        ::close(fd);
    }

    // A new file with the bytes, on the disk with its name before this returns.
    void WriteDurably(const QByteArray& path, const QByteArray& bytes) const
    {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.constData(), size_t(bytes.size())));
        ::fsync(fd);
        ::close(fd);
        const int folder = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY);
        ::fsync(folder);
        ::close(folder);
    }

    QByteArray ledgerBytes_;
    QByteArray quantityBytes_;
    QByteArray articlePath_;
    QByteArray floorLedger_;
    QByteArray floorQuantity_;
    QByteArray floorRecord_;
    QByteArray folder_;
    QByteArray recordBytes_;
    std::vector<qint64> offsets_;
    std::vector<char> record_;
};

}  // namespace zel::bench
