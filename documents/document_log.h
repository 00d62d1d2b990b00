#pragma once

// The session-log line of a document operation and the names of a document's attachments.

#include <QString>

namespace zel {

// " [" title with mode " ND=" number series "/" year " NF=" number text " - " party "]" + link tag +
// the last journal number.
QString FormatDocumentLogSuffix();
// "->" + file prefix + two-digit year + number + series letter.
QString FormatDocumentLinkTag();
// The text and the suffix to the sales-documents area of the session log.
void LogDocumentOperation(const QString& text);
// Folder + file stem of the document files + "-" + number (+ "*" for every copy, "_" + copy above
// 1) + "." + extension.
QString BuildDocumentAttachmentName(const QString& folder, const QString& extension, int copy);

inline constexpr int kAllAttachmentCopies = -369441;

}  // namespace zel
