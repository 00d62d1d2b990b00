/*
 * Turns a row list into fixed-size file records and back, names a document's posting record, and
 * switches the document context for a scope. The payload holds no count or separator, so both
 * directions depend on DocumentDetailRecordSize matching what the encoder writes.
 */
#include "documents/document_posting_record.h"

#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "documents/document_files.h"

#include <QFileInfo>

#include <utility>

namespace zel {

QByteArray EncodeRowsPayload(const DetailRowList& rows)
{
    QByteArray bytes;
    for (const ARTC* row = rows.head(); row; row = row->Pasucc) {
        FileRec_DettFatt2v record;
        // Only REC travels; the row's other fields come back with InitDetailRow's defaults.
        record.REC_F = row->REC;
        bytes += EncodeDetailFileRecord(record);
    }
    return bytes;
}

void DecodeRowsPayload(const QByteArray& bytes, DetailRowList& rows)
{
    rows.clear();
    // Stops at the last whole record, dropping a shorter trailing piece.
    for (qsizetype at = 0; at + DocumentDetailRecordSize <= bytes.size(); at += DocumentDetailRecordSize) {
        ARTC row;
        InitDetailRow(row);
        row.REC = DecodeDetailFileRecord(bytes.mid(at, DocumentDetailRecordSize)).REC_F;
        rows.append(std::move(row));
    }
}

QString DocumentPostingRecordPath(const QString& extension)
{
    const QFileInfo file(BuildDocumentFileName(extension, false));
    return BuildFilePath(file.path() + u'/',
                         file.completeBaseName() + u'_' + QString::number(CurrentDocumentNumber) + u'.' + extension);
}

DocumentContextScope::DocumentContextScope(int kind, int year, int series)
{
    SaveDocumentContext(saved_);
    // Starting from the saved context leaves everything but kind, year and series unchanged.
    RecDocContext context = saved_;
    context.Kind = kind;
    context.Year = year;
    context.SeriesIndex = series;
    RestoreDocumentContext(context);
}

DocumentContextScope::~DocumentContextScope()
{
    RestoreDocumentContext(saved_);
}

}  // namespace zel
