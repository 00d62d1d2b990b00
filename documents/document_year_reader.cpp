#include "documents/document_year_reader.h"

#include "core/document_hooks.h"
#include "core/file_io.h"
#include "documents/document_files.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <utility>

#include <fcntl.h>

namespace zel {

// One file of the year, open from the first record asked, with a stretch of its records in memory.
struct DocumentYearReader::Stretch {
    const char* extension;
    int recordSize;
    qint64 stretchRecords;
    bool tried = false;
    BinaryFile file;
    qint64 records = 0;  // the file's whole records when opened
    qint64 first = -1;
    qint64 count = 0;
    QByteArray bytes;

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

    // Record n (below `records`) as bytes that stay valid until the next call.
    QByteArray record(qint64 n)
    {
        if (n < first || n >= first + count) {
            // Stretches on fixed bounds, so that a walk up or down the file reads each once.
            const qint64 previous = first;
            first = n / stretchRecords * stretchRecords;
            count = std::min(stretchRecords, records - first);
            file.Seek(first * recordSize);
            bytes = file.Read(count * recordSize);
            // The walks go down the file (or up): the system is asked for the next stretch that way
            // while this one is decoded, as it reads ahead of a reader going forward.
            const qint64 next = first < previous ? first - stretchRecords : first + stretchRecords;
            if (next >= 0 && next < records)
                ::posix_fadvise(file.handle(), next * recordSize, stretchRecords * recordSize, POSIX_FADV_WILLNEED);
        }
        return QByteArray::fromRawData(bytes.constData() + (n - first) * recordSize, recordSize);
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
    for (Stretch* stretch : {headers_.get(), rows_.get()}) {
        if (stretch->file.isOpen()) {
            stretch->file.Close();
            TakeIOResult();
        }
    }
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
    const std::int32_t number = CurrentDocumentKey.NumDocu;
    const qint64 records = rows_->open() ? rows_->records : 0;
    // Only a sound chain within the records held: it ends on "no record" or a negative one, and every
    // record is this document's. Anything else is left to the routine that reports and mends it.
    bool sound = first >= 0 && first < records;
    qint64 steps = 0;
    for (qint64 r = first; sound && r >= 0 && r != kNoDocumentRecord; ++steps) {
        if (r >= records || steps >= records) {
            sound = false;
            break;
        }
        const FileRec_DettFatt2v record = DecodeDetailFileRecord(rows_->record(r));
        if (!(record.NumDoc == number || record.NumDoc < 1 || number < 1)) {
            sound = false;
            break;
        }
        ARTC row;
        InitDetailRow(row);
        row.REC = record.REC_F;
        AppendDetailRow(std::move(row));
        r = record.NREC_SUCC;
    }
    if (!sound) {
        ReadDocumentDetail(true, false, showError, false, errorText);
        // It may have mended the chain: the records held are read again when next asked for.
        rows_->count = 0;
    }
}

}  // namespace zel
