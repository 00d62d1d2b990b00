#pragma once

// The viewer's folder and the files a preservation record names: the viewer works in the year folder
// it was copied into, shows invoices and notifications through the stylesheets kept there, unwraps
// signed invoices into "Temp.<ext>" and exports the signed file. It never writes anything else.

#include <QString>

namespace zel::viewer {

// The path of the viewer's executable, from which the working folder and the caption's date come;
// the program sets it at start, tests point it into their folder.
extern QString& ViewerProgramPath;
// The working folder with its trailing separator.
extern QString& ViewerWorkingFolder;

// Working folder = the folder of ViewerProgramPath; it becomes the current folder, and the date
// order is taken from the system format.
void InitViewerWorkingFolder();
// Working folder + name (the name alone while the folder is empty).
QString JoinViewerFolderPath(const QString& name);
// A name read from a record names a file of the working folder: not absolute, no drive, no ".."
// part. A damaged record must not reach files elsewhere.
bool ViewerNameStaysInFolder(const QString& name);
// The executable's modification date in the short date format; empty when it cannot be found.
QString GetViewerFileDateText();

// "0", "1" or "2": the FatturaPA version a file declares by stylesheet, attribute or namespace; "2"
// when nothing tells or the file cannot be read.
QString ViewerDetectFatturaPaVersion(const QString& path);
QString ViewerFatturaPaStylesheetPath(const QString& version);
// The inner extension of a signed file's name ("fattura.xml.p7m" gives "xml", none gives "xml"),
// kept to letters and digits so that "Temp." + it is a plain file of the working folder.
QString ViewerInnerExtension(const QString& name);

// The content of a PKCS#7 signed file (DER, PEM or S/MIME) written to target; no signature or
// certificate is checked. False with the reason in *error.
bool ViewerExtractSignedContent(const QString& signedPath, const QString& targetPath, QString* error);

// The invoice XML through the stylesheet of its version from the working folder.
void ViewerShowXmlWithStylesheet(const QString& path);
// A file of a record: PDF with its program, signed or not XML through extraction, XML through its
// stylesheet, anything else with its program.
void ViewerShowInvoiceFile(const QString& name);
// A file of the working folder with the desktop's default program; a blank, missing or outside
// name, or a file no program of the system opens, is said so.
void ViewerOpenFile(const QString& name);
// The working folder in the desktop's file manager.
void ViewerOpenWorkingFolder();
// The notification stylesheet of a kind 1..10; empty for others.
QString ViewerNotificationStylesheet(int kind);
// Kinds 1..10 through their stylesheet, 0 and 11 with the default program.
void ViewerShowNotification(const QString& name, int kind);

// Copies source to target in blocks of 512 bytes and then the rest, as a whole-file save: a failed
// copy leaves no partial target. False, without a message, when the paths are the same or the
// source is missing; false with the error on a failure.
bool CopyFileBlockwise(const QString& source, const QString& target);
// The save dialog "Esporta File Firmato" for the signed file named, then the copy and its result.
void ViewerExportSignedFile(const QString& name);

}  // namespace zel::viewer
