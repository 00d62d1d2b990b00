#pragma once

// The record of a document's own posting: its path beside the document, and the rows a rerun reads
// from it when no document holds them. The record and its run are in accounting/recorded_posting.h.

#include "accounting/recorded_posting.h"
#include "documents/document_records.h"

#include <QByteArray>
#include <QString>

namespace zel {

// Rows carried in a record's payload (detail file records one after the other), for a rerun that has
// no document to read them from; decoding replaces the list's rows.
QByteArray EncodeRowsPayload(const DetailRowList& rows);
void DecodeRowsPayload(const QByteArray& bytes, DetailRowList& rows);

// The record of the current document ("<document file>_<number>.<extension>" in its folder); the
// stock posting keeps its own under the extension "PsM", the other areas "PsC".
QString DocumentPostingRecordPath(const QString& extension);

}  // namespace zel
