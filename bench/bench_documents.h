#pragma once
// Books of stored documents for the benchmarks that read them: the folders and the current book,
// and the generated headers and keys of a year written straight into the document files.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zel::bench {

// The documents of kind in dir: the folders there, an empty customers archive, the year 2024 and
// its first series.
inline void UseDocumentBook(const QTemporaryDir& dir, int kind)
{
    UseDataAndSysFolder(dir);
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    CustomersArchive->NUMARCH = 1;
    CurrentDocumentKind = kind;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
}

// Header n of a generated year: numbered n, in force, to one of 700 customers, dated across 2024.
inline FileRec_TestFatt2v YearDocumentHeader(int n)
{
    FileRec_TestFatt2v header;
    ClearDocumentHeader(header);
    header.NumDoc = n;
    header.Stato2 = 'N';
    Rec_TestFatt2v& h = header.REC;
    h.NumDoc = h.NUM_FATT = n;
    h.NOMECLIFATT = n % 700;
    h.DGG = std::uint16_t(1 + n % 28);
    h.DMM = std::uint16_t(1 + n % 12);
    h.DAA = 2024;
    h.DestFattNom1 = QStringLiteral("Ferramenta Rossi %1 S.r.l.").arg(n % 700);
    return header;
}

// The key of a generated header, pointing at header record n - 1.
inline FILEKEY_TESTFATT2f YearDocumentKey(const FileRec_TestFatt2v& header)
{
    const Rec_TestFatt2v& h = header.REC;
    FILEKEY_TESTFATT2f key;
    ClearDocumentKey(key);
    key.NumDocu = header.NumDoc;
    key.STATO1 = 'N';
    key.NOMECLIFATT = h.NOMECLIFATT;
    key.DataDoc = MakeDateKey31(h.DGG, h.DMM, h.DAA);
    key.NUMRECTEST = header.NumDoc - 1;
    return key;
}

// The empty record that opens a key file.
inline QByteArray EmptyKeyRecord()
{
    FILEKEY_TESTFATT2f empty;
    ClearDocumentKey(empty);
    return EncodeKeyRecord(empty);
}

// Writes the bytes as the file name.
inline void WriteDocumentFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Invoice number as the current document: no rows and a cleared header numbered number, dated
// 03/04/2024.
inline Rec_TestFatt2v& StartInvoice(int number)
{
    CurrentDocumentKind = 1;
    CurrentDocumentNumber = number;
    ClearDocumentHeader();
    FreeDetailRows();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.NUM_FATT = number;
    h.ALFN_FATT2 = QString::number(number);
    h.DGG = 3;
    h.DMM = 4;
    h.DAA = 2024;
    return h;
}

// Years of invoices of a document book, each year's key, header and row files written whole as the
// program stores them; every invoice holds `rows` rows chained in order.
struct InvoiceYears {
    int firstYear = 0;
    int lastYear = 0;
    int documents = 0;  // a year
    int rows = 5;       // an invoice
    // What a set-up adds to each header and row beside the common fields (none when unset).
    std::function<void(FileRec_TestFatt2v& header, int n)> header;
    std::function<void(FileRec_DettFatt2v& row, int n, int i)> row;
};

// Writes the years (in the current document book, left on the last year); the paths of the files.
inline std::vector<std::string> WriteInvoiceYears(const InvoiceYears& years)
{
    std::vector<std::string> paths;
    for (int year = years.firstYear; year <= years.lastYear; ++year) {
        CurrentDocumentYear = year;
        QByteArray keys = EmptyKeyRecord();
        QByteArray headers;
        QByteArray rows;
        for (int n = 1; n <= years.documents; ++n) {
            FileRec_TestFatt2v header = YearDocumentHeader(n);
            header.REC.DAA = std::uint16_t(year);
            header.REC.TOT_IMPONIBILE = 100 + n % 97;
            if (years.header)
                years.header(header, n);
            FILEKEY_TESTFATT2f key = YearDocumentKey(header);
            const qint64 first = qint64(n - 1) * years.rows;
            key.NUMRECDETT3 = std::int32_t(first);
            keys += EncodeKeyRecord(key);
            headers += EncodeHeaderFileRecord(header);
            for (int i = 0; i < years.rows; ++i) {
                FileRec_DettFatt2v record;
                record.NumDoc = n;
                record.Stato3 = 'N';
                record.REC_F = ClearDetailImage();
                record.REC_F.CODART = QStringLiteral("ART%1").arg((n * 7 + i) % 400, 5, 10, QLatin1Char('0'));
                record.REC_F.QTA1 = 1 + i;
                record.REC_F.PRZ = 2.5 + i;
                record.REC_F.IVA3 = 22;
                if (years.row)
                    years.row(record, n, i);
                record.NREC_SUCC = i + 1 < years.rows ? std::int32_t(first + i + 1) : kNoDocumentRecord;
                rows += EncodeDetailFileRecord(record);
            }
        }
        for (const auto& [extension, bytes] : {std::pair{QStringLiteral("KEY"), keys},
                                               std::pair{QStringLiteral("TST"), headers},
                                               std::pair{QStringLiteral("DTT"), rows}}) {
            const QString name = BuildDocumentFileName(extension, false);
            WriteDocumentFile(name, bytes);
            paths.push_back(QFile::encodeName(name).toStdString());
        }
    }
    CurrentDocumentYear = years.lastYear;
    return paths;
}

// The floor of a summary grid: per stored record of recordSize bytes in bytes, a row of `columns`
// text cells, each a number of the record put into text (std::to_chars), as the window shows one
// cell per column; the cells land in rows (cleared first). Returns the sum of the first cell's values.
inline double FormatRecordCells(const std::vector<char>& bytes, std::size_t recordSize, int columns,
                                std::vector<std::string>& rows)
{
    rows.clear();
    double total = 0;
    const std::size_t places = recordSize / sizeof(double);
    for (std::size_t at = 0; at + recordSize <= bytes.size(); at += recordSize) {
        for (int c = 0; c < columns; ++c) {
            double x = 0;
            std::memcpy(&x, bytes.data() + at + (std::size_t(c) * 37 % places) * sizeof x, sizeof x);
            if (!std::isfinite(x))
                x = 0;
            if (c == 0)
                total += x;
            char cell[64];
            char* end = std::to_chars(cell, cell + sizeof cell, x, std::chars_format::fixed, 2).ptr;
            rows.emplace_back(cell, end);
        }
    }
    return total;
}

}  // namespace zel::bench
