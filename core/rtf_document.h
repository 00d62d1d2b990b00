#pragma once

// Rich-text (.rtf) files for the program's pages and editors. Qt reads no RTF, so this is a small
// reader and writer of the subset those files use: paragraphs and line breaks, bold, italic,
// underline, font size and name, the colour table, alignment, \'hh escapes in Windows-1252 and \uN.
// Other destinations (pictures, style sheets, document information) are skipped. The reader never
// fails: malformed input gives the plain text it can recover.

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace zel {

// True when the bytes start as an RTF file ("{\rtf").
bool IsRtfData(const QByteArray& data);
// Replaces the document's content with the RTF data.
void ReadRtfIntoDocument(const QByteArray& rtf, QTextDocument* document);
// The document as RTF (ANSI, code page 1252).
QByteArray WriteDocumentAsRtf(const QTextDocument* document);

// Loads a file into the document: RTF when it is one, else its text (Windows-1252). False when the
// file cannot be read; the document is then left as it was.
bool LoadRichTextFile(const QString& path, QTextDocument* document);
// Writes the document as RTF; false when the file cannot be written.
bool SaveRichTextFile(const QString& path, const QTextDocument* document);

}  // namespace zel
