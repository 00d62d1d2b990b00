/*
 * Derives the file names around one electronic invoice and keeps its error list as plain text
 * between runs. FatturaPAFileName is the base of the naming: AttachmentCopyName puts its base name
 * in front of a picked file. SaveXmlErrorList and LoadXmlErrorList meet through the path of
 * XmlErrorListFileName, and a saved list is accepted again only if its first line equals the
 * caption asked for. Saving and printing share WriteLines, while the message to the user is left
 * to the two callers.
 */
#include "edocs/einvoice_file_names.h"

#include "core/company_sender_data.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/manual_document_form.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"

namespace zel {

QString FatturaPAFileName(const EInvoiceFormData& form)
{
    const QString country = DefaultCountryCode(CompanySenderData.value(QStringLiteral("IdTrasmittente/IdPaese")));
    QString code = CompanySenderData.value(QStringLiteral("IdTrasmittente/IdCodice"));
    if (IsBlank(code))
        code = QStringLiteral("00000000000");
    QString progressive = form.Ed_ProgrFile1;
    if (IsBlank(progressive))
        progressive = BuildEInvoiceProgressive(form.SpinEdit_Inv);
    // The extension is added after the filter, so its dot does not depend on what
    // KeepFileNameChars lets through. With country "IT", a blank code and progressive "00001" the
    // name is "IT00000000000_00001.xml".
    const QString name = KeepFileNameChars(country + code + QLatin1Char('_') + progressive) + QStringLiteral(".xml");
    return BuildFilePath(XmlFolder, name);
}

QString EInvoiceDisplayName()
{
    QString name = QStringLiteral("Fat_") + CurrentDocumentHeader.REC.ALFN_FATT2 + QLatin1Char('_') +
                   QString::number(CurrentDocumentYear);
    // Done before the filter, so that the slash leaves a visible separator: number "12/A" of 2024
    // goes into KeepFileNameChars as "Fat_12_A_2024".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return KeepFileNameChars(name);
}

QString AttachmentCopyName(const EInvoiceFormData& form, const QString& pickedPath)
{
    return ExtractBaseName(FatturaPAFileName(form)) + QLatin1Char('_') + ExtractFileNamePart(pickedPath);
}

QString XmlErrorListFileName()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("ErroriXml.dat"));
}

namespace {

bool WriteLines(const QString& path, const QStringList& lines, const QString& tag)
{
    TextFile file;
    if (!file.OpenRewrite(path)) {
        CheckWriteIOResult(tag);
        return false;
    }
    for (const QString& line : lines)
        file.WriteLine(line);
    // The result of Close is kept before the check, because it is what the callers get as success
    // or failure.
    const bool closed = file.Close();
    CheckWriteIOResult(tag);
    return closed;
}

}  // namespace

bool SaveXmlErrorList(const QStringList& lines)
{
    const QString path = XmlErrorListFileName();
    if (WriteLines(path, lines, QStringLiteral("SalvaErroriXml")))
        return true;
    ShowError(QStringLiteral("Impossibile salvare l'elenco degli errori nel file ") + path);
    return false;
}

QStringList LoadXmlErrorList(const QString& caption)
{
    QStringList lines;
    TextFile file;
    if (!file.OpenRead(XmlErrorListFileName())) {
        CheckReadIOResult(QString());
        return lines;
    }
    while (!file.AtEnd())
        lines << file.ReadLine();
    file.Close();
    CheckReadIOResult(QString());
    // The list names its document in its first line: another document's errors are not shown.
    if (lines.isEmpty() || lines.first() != caption)
        lines.clear();
    return lines;
}

void PrintXmlErrorList(const QStringList& lines)
{
    const QString path = JoinTempFolder(QStringLiteral("Err_Xml.tmp"));
    // The window is given the path and not the lines, so it is opened only once the file has been
    // written.
    if (!WriteLines(path, lines, QStringLiteral("StampaErroriXml"))) {
        ShowError(QStringLiteral("Impossibile scrivere il file ") + path);
        return;
    }
    ShowRtfDocumentWindow(QStringLiteral("Errori nella creazione del formato elettronico del documento"), path, true,
                          false, false);
}

}  // namespace zel
