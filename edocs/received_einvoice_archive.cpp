#include "edocs/received_einvoice_archive.h"

#include "archive/file_dialogs.h"
#include "archive/parameter_files.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/einvoice_record.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/xml_view_form.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "edocs/einvoice_archive.h"

namespace zel {

namespace {

ReceivedEInvoiceArchiveState archiveState;
StateResetRegistration resetArchiveState([] { archiveState = ReceivedEInvoiceArchiveState(); });

// Copies a file into the year folder under its own name, or a distinct one when that name keeps
// another file (KeepEInvoiceFileCopy); the bare name. A failed copy is shown.
QString CopyIntoYearFolder(const QString& source)
{
    return KeepEInvoiceFileCopy(source, EInvoiceYearFolder);
}

// A name from the record, in the year folder; none when it would leave the folder.
QString YearFolderPath(const QString& name)
{
    if (IsBlank(name))
        return QString();
    return CheckedPathInsideFolder(EInvoiceYearFolder, name);
}

bool PickIntoYearFolder(const QString& title, const QString& folder, QString& name)
{
    if (!PickFileToOpenWithFilter(title, QString(), folder, QStringLiteral("*")))
        return false;
    WaitSeconds(1);
    name = CopyIntoYearFolder(ChosenFilePath);
    return true;
}

}  // namespace

ReceivedEInvoiceArchiveState& ReceivedEInvoiceArchive = archiveState;

QString ReceivedEInvoiceRecordFileName()
{
    return CurrentEInvoiceRecordPath([](const QString& path) { return LoadReceivedEInvoiceRecord(path).Number; });
}

void FillReceivedPhase1FromDocument()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    ReceivedEInvoiceRecord& r = archiveState.Record;
    // The protocol is the document's number in its book; a header read back from the file may not
    // carry it.
    r.Protocol = QString::number(h.NumDoc > 0 ? h.NumDoc : CurrentDocumentNumber);
    r.Number = GetDocumentNumberText();
    r.Date = FormatDateText(h.DGG, h.DMM, h.DAA);
    r.Supplier = BuildEInvoiceRecordKey().partyName;
}

QString PrepareReceivedEInvoiceRecord()
{
    PrepareEInvoiceYearFolder();
    archiveState.RecordPath = ReceivedEInvoiceRecordFileName();
    archiveState.Record = LoadReceivedEInvoiceRecord(archiveState.RecordPath, &archiveState.Loaded);
    if (IsBlank(archiveState.Record.Protocol))
        FillReceivedPhase1FromDocument();
    // Hidden, phase 3 keeps its values: a later save must not erase a time stamp.
    archiveState.PreservationVisible = EInvoicePreservationOption;
    return archiveState.RecordPath;
}

bool SaveReceivedEInvoiceArchiveRecord()
{
    return SaveReceivedEInvoiceRecord(archiveState.RecordPath, archiveState.Record);
}

QString BuildReceivedEInvoicePhaseSummary()
{
    // A listing of many documents only reads their records: no year folder is made for it.
    SetEInvoiceYearFolder();
    archiveState.RecordPath = ReceivedEInvoiceRecordFileName();
    archiveState.Record = LoadReceivedEInvoiceRecord(archiveState.RecordPath, &archiveState.Loaded);
    const ReceivedEInvoiceRecord& r = archiveState.Record;
    return JoinEInvoicePhaseSummary({r.RegistrationDone, r.AcquisitionDone, r.PreservationDone}, QString(),
                                    r.DocumentFileName);
}

bool PickReceivedDocumentFile()
{
    const QString folder = CurrentDocumentHeader.REC.FatturaPaOk ? XmlFolder : DocPdfFolder;
    QString name;
    if (!PickIntoYearFolder(QStringLiteral("File documento Elettronico di acquisto"), folder, name))
        return false;
    ReceivedEInvoiceRecord& r = archiveState.Record;
    r.DocumentFileName = name;
    // ".xml" and ".xml.p7m" alike.
    r.IsXml = UpperCaseText(name.trimmed()).contains(QStringLiteral("XML"));
    return true;
}

bool PickReceivedTimeStampFile(const QString& startFolder)
{
    QString name;
    if (!PickIntoYearFolder(QStringLiteral("File contenente la validazione temporale"), startFolder, name))
        return false;
    archiveState.Record.TimeStampFileName = name;
    return true;
}

void ViewReceivedDocumentFile()
{
    const ReceivedEInvoiceRecord& r = archiveState.Record;
    if (IsBlank(r.DocumentFileName))
        return;
    const QString path = YearFolderPath(r.DocumentFileName);
    if (path.isEmpty() || !FileExists(path))
        return;
    if (!r.IsXml) {
        ShellOpenFile(path);
        return;
    }
    const QString temp = JoinTempFolder(QStringLiteral("Temp.xml"));
    ExtractReceivedInvoiceXml(path, temp);
    ShowXmlWithStylesheet(temp, InvoiceStylesheetPath(ContrVers1_1Xml(temp)), QString(), false, true);
}

bool RecordReceivedTimeStamp(const QString& recordPath, const QString& fileName)
{
    ReceivedEInvoiceRecord r = LoadReceivedEInvoiceRecord(recordPath);
    r.PreservationDone = true;
    r.TimeStampDate = GetWorkDateText();
    r.TimeStampFileName = fileName;
    return SaveReceivedEInvoiceRecord(recordPath, r);
}

ReceivedEInvoiceFiles GetReceivedEInvoiceFiles()
{
    ReceivedEInvoiceFiles files;
    files.recordPath = PrepareReceivedEInvoiceRecord();
    const ReceivedEInvoiceRecord& r = archiveState.Record;
    files.preserved = r.PreservationDone;
    files.hasDocument = r.AcquisitionDone && !IsBlank(r.DocumentFileName);
    if (files.hasDocument)
        files.documentPath = YearFolderPath(r.DocumentFileName);
    return files;
}

bool RegisterReceivedEInvoice(const QString& xmlPath, const QString& receivedPath)
{
    PrepareReceivedEInvoiceRecord();
    ReceivedEInvoiceRecord& r = archiveState.Record;
    r.RegistrationDone = true;
    FillReceivedPhase1FromDocument();
    const QString source = !IsBlank(receivedPath) && FileExists(receivedPath) ? receivedPath : xmlPath;
    r.DocumentFileName = CopyIntoYearFolder(source);
    // As when the file is picked: the view shows an XML invoice through its stylesheet.
    r.IsXml = UpperCaseText(r.DocumentFileName.trimmed()).contains(QStringLiteral("XML"));
    r.AcquisitionDone = true;
    return SaveReceivedEInvoiceArchiveRecord();
}

}  // namespace zel
