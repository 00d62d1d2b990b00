#pragma once

// The files an e-invoice archive record points to: exchange-system notifications recognised by the
// tag in their name and shown with their stylesheet, FatturaPA invoices of versions 1.0 to 1.2, signed
// invoices (P7M, P7C) whose XML is taken out of the signature envelope, and PDF copies. Shared by the
// main program and the viewer program.

#include <QByteArray>
#include <QString>

namespace zel {

// The year folder of the current document's e-invoices (full path, no trailing separator).
extern QString& EInvoiceYearFolder;

// 0 none of the tags, 1 "_NS_", 2 "_MT_", 3 "_RC_", 4 "_MC_", 5 "_SE_", 7 "_NE_", 8 "_EC_", 9 "_DT_",
// 10 "_AT_", tested in that order on the upper-cased base name.
int DetectSdiNotificationKind(const QString& path);
// The stylesheet of kinds 1 to 9; "AT_v1.1.xsl" for any other value.
QString SdiNotificationStylesheet(int kind);
QString SdiNotificationStylesheetPath(int kind);
// "fatturapa_v1." + digit + ".xsl" and its path in the Help folder.
QString InvoiceStylesheetName(const QString& digit);
QString InvoiceStylesheetPath(const QString& digit);

// The FatturaPA version digit of a file, "0", "1" or "2"; "2" when nothing tells.
QString ContrVers1_1Xml(const QString& path);
// The first non-blank line begins with "<?xml" or "<?XML".
bool IsXmlFile(const QString& path);
// Bytes that begin, after a byte order mark and white space, with "<" in a single-byte encoding or
// in UTF-16: an XML file as it stands, which needs no unwrapping.
bool LooksLikePlainXml(const QByteArray& bytes);

// The content carried inside a CMS / PKCS#7 signed file (DER, PEM, or Base64 text without
// headers), byte for byte; false when the bytes are no such file or carry no content.
bool ExtractSignedContent(const QByteArray& bytes, QByteArray& content);
// The envelope of a signed file read by OpenSSL's CMS reader, and its content taken out: Unreadable
// when the bytes are no envelope it can read (a broken DER length among them), NoContent when it
// carries none, SignatureMismatch when a signature does not match the content with the certificate
// the envelope holds (the certificate's issuer is not checked).
enum class SignedEnvelopeState { Intact, Unreadable, NoContent, SignatureMismatch };
SignedEnvelopeState CheckSignedEnvelope(const QByteArray& bytes, QByteArray& content);
// A certificate on its own (PEM, DER or Base64 text without headers), no envelope: the file a user
// may pick by mistake beside the signed invoices.
bool LooksLikeCertificate(const QByteArray& bytes);
// Writes the invoice inside a (signed) file to the target: the signed content unchanged, a plain XML
// file unchanged, or, for any other file, the text from the XML declaration (or
// "<p:FatturaElettronica") to the end tag. Nothing happens when the two paths are the same.
void ExtractIssuedInvoiceXml(const QString& source, const QString& target);
void ExtractReceivedInvoiceXml(const QString& source, const QString& target);

// Writes the exchange file "NomeFileDaVis.tmp" of the Help folder and starts the outside viewer
// when it is installed there; false when it is not.
bool OpenSignedInvoiceWithViewer(const QString& path);
// Shows any invoice file: a PDF with its program, a signed or foreign file through extraction into
// the temporary folder, XML with the stylesheet of its version.
void ViewEInvoiceFile(const QString& path);
void ViewXmlWithVersionStylesheet(const QString& path);
// A file of the year folder with its program; nothing for a blank or missing name.
// The file of the e-invoice year folder a record or field names: the rule for names read from data
// (core/folder_names.h) applies, a refusal shown by name; "" for a blank or refused name.
QString YearFolderFilePath(const QString& name);
void OpenYearFolderFile(const QString& name);
// A notification of the year folder with the stylesheet of its kind (1 to 10), else with its program.
void ViewSdiNotificationFile(const QString& name, int kind);

}  // namespace zel
