#pragma once

// The record of a document's own posting: its path beside the document, and the rows a rerun reads
// from it when no document holds them. The record and its run are in accounting/recorded_posting.h.

#include "accounting/recorded_posting.h"
#include "core/document_hooks.h"
#include "documents/document_records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zel {

// Rows carried in a record's payload (detail file records one after the other), for a rerun that has
// no document to read them from; decoding replaces the list's rows.
QByteArray EncodeRowsPayload(const DetailRowList& rows);
void DecodeRowsPayload(const QByteArray& bytes, DetailRowList& rows);

// The record of the current document ("<document file>_<number>.<extension>" in its folder); the
// stock posting keeps its own under the extension "PsM", the other areas "PsC".
QString DocumentPostingRecordPath(const QString& extension);

// The kind, year and series a recorded run reads its documents in, for the scope's life; the current
// document's context back at its end.
class DocumentContextScope {
public:
    DocumentContextScope(int kind, int year, int series);
    ~DocumentContextScope();
    DocumentContextScope(const DocumentContextScope&) = delete;
    DocumentContextScope& operator=(const DocumentContextScope&) = delete;

private:
    RecDocContext saved_;
};

}  // namespace zel
