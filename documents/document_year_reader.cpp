#include "documents/document_year_reader.h"

#include "core/document_hooks.h"
#include "core/file_io.h"
#include "documents/document_files.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include <fcntl.h>

namespace zel {

namespace {

// Walks a document's row chain from `first` and says whether it was sound: it stays within the
// `records` held, ends on "no record" or a negative one, and every record is document `number`'s.
// `decode(r, numberOfRow, next)` reads record r; `keep()` takes the row just decoded once it is known
// to be the document's. Anything else is left to the routine that reports and mends the chain.
template <class Decode, class Keep>
bool walkRowChain(std::int32_t first, std::int32_t number, qint64 records, Decode decode, Keep keep)
{
    if (first < 0 || first >= records)
        return false;
    qint64 steps = 0;
    for (qint64 r = first; r >= 0 && r != kNoDocumentRecord; ++steps) {
        if (r >= records || steps >= records)
            return false;
        std::int32_t numberOfRow = 0;
        std::int32_t next = 0;
        decode(r, numberOfRow, next);
        if (!(numberOfRow == number || numberOfRow < 1 || number < 1))
            return false;
        keep();
        r = next;
    }
    return true;
}

}  // namespace

// One file of the year, open from the first record asked, with two stretches of its records in
// memory: a row chain that runs over the end of one stretch finds the next one there, and the walk
// going on the other way finds its own again, each read once.
struct DocumentYearReader::Stretch {
    struct Held {
        qint64 first = -1;
        qint64 count = 0;
        QByteArray bytes;
    };
    const char* extension;
    int recordSize;
    qint64 stretchRecords;
    bool tried = false;
    BinaryFile file;
    qint64 records = 0;  // the file's whole records when opened
    std::array<Held, 2> held;
    std::size_t used = 0;  // the one asked last

    Stretch(const char* extension_, int recordSize_, qint64 stretchRecords_)
        : extension(extension_), recordSize(recordSize_), stretchRecords(stretchRecords_)
    {
    }

    bool open()
    {
        if (!tried) {
            tried = true;
            if (file.OpenRead(BuildDocumentFileName(QString::fromLatin1(extension), false)))
                records = file.Size() / recordSize;
            TakeIOResult();
        }
        return file.isOpen();
    }

    // The records held are read again when next asked for.
    void forget()
    {
        for (Held& h : held)
            h.count = 0;
    }

    // Closed, to be opened again on the next record asked; the memory of the stretches is kept.
    void close()
    {
        if (file.isOpen()) {
            file.Close();
            TakeIOResult();
        }
        tried = false;
        records = 0;
        for (Held& h : held) {
            h.first = -1;
            h.count = 0;
        }
    }

    // Record n (below `records`) as bytes that stay valid until the next call.
    QByteArray record(qint64 n)
    {
        for (const std::size_t at : {used, 1 - used}) {
            const Held& h = held[at];
            if (n >= h.first && n < h.first + h.count) {
                used = at;
                return QByteArray::fromRawData(h.bytes.constData() + (n - h.first) * recordSize, recordSize);
            }
        }
        // Stretches on fixed bounds, so that a walk up or down the file reads each once.
        const qint64 previous = held[used].first;
        used = 1 - used;
        Held& h = held[used];
        h.first = n / stretchRecords * stretchRecords;
        h.count = std::min(stretchRecords, records - h.first);
        h.bytes.resize(h.count * recordSize);
        file.Seek(h.first * recordSize);
        file.Read(h.bytes.data(), h.count * recordSize);
        // The walks go down the file (or up): the system is asked for the next stretch that way
        // while this one is decoded, as it reads ahead of a reader going forward.
        const qint64 next = h.first < previous ? h.first - stretchRecords : h.first + stretchRecords;
        if (next >= 0 && next < records)
            ::posix_fadvise(file.handle(), next * recordSize, stretchRecords * recordSize, POSIX_FADV_WILLNEED);
        return QByteArray::fromRawData(h.bytes.constData() + (n - h.first) * recordSize, recordSize);
    }
};

// About 320 KB of either file at a time.
DocumentYearReader::DocumentYearReader()
    : headers_(std::make_unique<Stretch>("TST", DocumentHeaderRecordSize, 64)),
      rows_(std::make_unique<Stretch>("DTT", DocumentDetailRecordSize, 864))
{
}

DocumentYearReader::~DocumentYearReader()
{
    NextYear();
}

void DocumentYearReader::NextYear()
{
    headers_->close();
    rows_->close();
}

bool DocumentYearReader::ReadHeader()
{
    const std::int32_t record = CurrentDocumentKey.NUMRECTEST;
    if (record < 0 || record >= kNoDocumentRecord || !headers_->open() || record >= headers_->records)
        return ReadDocumentHeader(false, false);
    ClearDocumentHeader();
    CurrentDocumentHeader = DecodeHeaderFileRecord(headers_->record(record));
    return true;
}

void DocumentYearReader::ReadDetail(bool showError, QString& errorText)
{
    errorText.clear();
    FreeDetailRows();
    const std::int32_t first = CurrentDocumentKey.NUMRECDETT3;
    if (first == kNoDocumentRecord)
        return;
    const qint64 records = rows_->open() ? rows_->records : 0;
    FileRec_DettFatt2v record;
    const bool sound = walkRowChain(
        first, CurrentDocumentKey.NumDocu, records,
        [&](qint64 r, std::int32_t& numberOfRow, std::int32_t& next) {
            record = DecodeDetailFileRecord(rows_->record(r));
            numberOfRow = record.NumDoc;
            next = record.NREC_SUCC;
        },
        [&] {
            ARTC row;
            InitDetailRow(row);
            row.REC = record.REC_F;
            AppendDetailRow(std::move(row));
        });
    if (!sound) {
        ReadDocumentDetail(true, false, showError, false, errorText);
        // It may have mended the chain.
        rows_->forget();
    }
}

const Rec_TestFatt2v& DocumentYearReader::GlanceHeader(int texts, std::uint32_t wanted)
{
    const std::int32_t record = CurrentDocumentKey.NUMRECTEST;
    if (record < 0 || record >= kNoDocumentRecord || !headers_->open() || record >= headers_->records) {
        ReadHeader();
        return CurrentDocumentHeader.REC;
    }
    DecodeHeaderGlance(headers_->record(record), texts, headerTexts_, header_, wanted);
    return header_;
}

std::span<ARTC> DocumentYearReader::GlanceRows(bool showError, QString& errorText)
{
    errorText.clear();
    const std::int32_t first = CurrentDocumentKey.NUMRECDETT3;
    if (first == kNoDocumentRecord)
        return {};
    const qint64 records = rows_->open() ? rows_->records : 0;
    // Each row decoded into the next free place as it comes.
    std::size_t count = 0;
    const bool sound = walkRowChain(
        first, CurrentDocumentKey.NumDocu, records,
        [&](qint64 r, std::int32_t& numberOfRow, std::int32_t& next) {
            if (count == rowsGlanced_.size())
                InitDetailRow(rowsGlanced_.emplace_back());
            DecodeDetailGlance(rows_->record(r), rowTexts_, next, numberOfRow, rowsGlanced_[count].REC);
        },
        [&] {
            ARTC& row = rowsGlanced_[count++];
            row.PArtc3 = nullptr;
            row.Importo3 = 0;
        });
    if (!sound) {
        ReadDetail(showError, errorText);
        count = 0;
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
            if (count == rowsGlanced_.size())
                rowsGlanced_.emplace_back();
            ARTC& copy = rowsGlanced_[count++];
            InitDetailRow(copy);
            copy.REC = row->REC;
        }
    }
    return std::span<ARTC>(rowsGlanced_.data(), count);
}

}  // namespace zel
