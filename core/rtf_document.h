#pragma once

// Rich-text (.rtf) files for the program's pages and editors. Qt reads no RTF, so this is a small
// reader and writer of the subset those files use: paragraphs and line breaks, bold, italic,
// underline, strike-out, superscript and subscript, font size and name, the colour table with text and
// background colours, alignment, indents and spacing, protected and hidden text, PNG and JPEG pictures
// (written as PNG), \'hh escapes in Windows-1252 and \uN. Other destinations (other picture kinds,
// style sheets, document information) are skipped. The reader never
// fails: malformed input gives the plain text it can recover.

#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace zel {

// Character properties with no Qt counterpart, kept as bools in the character format.
constexpr int kProtectedTextProperty = QTextFormat::UserProperty + 101;
constexpr int kHiddenTextProperty = QTextFormat::UserProperty + 102;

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
