/*
 * Files the phases of the current sales document's issued e-invoice, from emission to
 * preservation, in one archive record. PrepareIssuedEInvoiceRecord loads that record and its path
 * into archiveState; a filing operation then sets the fields of its phase there and saves them to
 * that path, so a preparation or an explicit path must come first. Chosen and created files are
 * kept in the year folder, the record holds bare names, and YearFolderPath turns these into paths
 * for callers. The summary and progress queries load a copy of their own and leave archiveState as
 * it is.
 */
#include "edocs/issued_einvoice_archive.h"

#include "archive/file_dialogs.h"
#include "archive/parameter_files.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "edocs/einvoice_archive.h"

namespace zel {

namespace {

// Describes the document prepared last. The form edits this same object, so a new preparation
// replaces whatever was not saved.
IssuedEInvoiceArchiveState archiveState;
bool createViewableCopy = false;
// The reset assigns in place: the objects keep their addresses, and the references exported below
// stay valid.
StateResetRegistration resetArchiveState([] {
    archiveState = IssuedEInvoiceArchiveState();
    createViewableCopy = false;
});

// Copies source to target, replacing it. A failed copy is shown: the user must not think the file
// archived.
void CopyFileAs(const QString& source, const QString& target)
{
    // A file chosen where it is already archived needs no copy; both paths are compared in native
    // form so that a different spelling of the separators does not matter.
    if (NativePath(source) == NativePath(target))
        return;
    // The exchange folder or a new year's folder is made by the first copy into it.
    if (!EnsureFolderExists(ParentFolderOf(target)) || !CopyFileOverwrite(source, target)) {
        TakeIOResult();
        ShowErrorWithDetail(QStringLiteral("Impossibile copiare il file nella cartella di archiviazione"),
                            source + QStringLiteral(" -> ") + target);
    }
}

// Copies a file into a folder under its own name; the bare name. A failed copy keeps the name in
// the record all the same.
QString CopyIntoFolder(const QString& source, const QString& folder)
{
    const QString name = ExtractFileNamePart(source);
    CopyFileAs(source, BuildFilePath(folder, name));
    return name;
}

// Shared by the file choices below. The name is written only after a choice, so a cancelled dialog
// leaves the caller's value alone. The dialog hands its result over in the global ChosenFilePath,
// and the year folder must be set before the call.
bool PickIntoYearFolder(const QString& title, const QString& initialName, const QString& folder,
                        const QString& filter, const QString& extension, QString& name)
{
    if (!PickFileToOpen(title, initialName, folder, filter, extension))
        return false;
    WaitSeconds(1);
    // Any file kept before keeps its name, the one the record named too: another record may name it.
    name = KeepEInvoiceFileCopy(ChosenFilePath, EInvoiceYearFolder);
    return true;
}

// An electronic invoice is looked for in the XML folder, another document in the PDF folder.
QString StartFolderOfDocument()
{
    return CurrentDocumentHeader.REC.FatturaPaOk ? XmlFolder : DocPdfFolder;
}

// Start of the file patterns in the dialogs: base name "ABC" gives "ABC*.p7m". Blank while no XML
// is recorded, and the callers then leave these patterns out.
QString XmlBaseName()
{
    return ExtractBaseName(archiveState.Record.XmlFileName.trimmed());
}

// A name from the record, in the year folder; none when it would leave the folder.
QString YearFolderPath(const QString& name)
{
    // Without this check an empty name would be joined to the folder and could pass for a file
    // path.
    if (IsBlank(name))
        return QString();
    return CheckedPathInsideFolder(EInvoiceYearFolder, name);
}

}  // namespace

IssuedEInvoiceArchiveState& IssuedEInvoiceArchive = archiveState;
bool& CreateViewableEInvoiceCopy = createViewableCopy;

// Sets the number, the date and the caption only; the emission mark and the file names are left to
// the caller. With number 12, an empty series suffix and year 2024, an electronic invoice gets
// "... documento digitale (Xml) N.12 Anno 2024 di " followed by the party name.
void FillIssuedPhase1FromDocument()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    archiveState.Record.Number = GetDocumentNumberText();
    archiveState.Record.Date = FormatDateText(h.DGG, h.DMM, h.DAA);
    archiveState.Phase1Caption = QStringLiteral("Fase 1 - Emissione del documento ") +
                                 (h.FatturaPaOk ? QStringLiteral("digitale (Xml)") : QString()) +
                                 QStringLiteral(" N.") + GetDocumentNumberText() + FormatSeriesSuffix() +
                                 QStringLiteral(" Anno ") + QString::number(CurrentDocumentYear) +
                                 QStringLiteral(" di ") + BuildEInvoiceRecordKey().partyName;
}

QString PrepareIssuedEInvoiceRecord()
{
    PrepareEInvoiceYearFolder();
    // What lasts from this call is the caption, because the load below replaces the whole record.
    // Operations that file phase 1 therefore call it again after the preparation.
    FillIssuedPhase1FromDocument();
    archiveState.RecordPath = IssuedEInvoiceRecordFileName();
    // Loading starts from an empty record: a new one has no number and date until phase 1 is filed.
    archiveState.Record = LoadIssuedEInvoiceRecord(archiveState.RecordPath);
    IssuedEInvoiceRecord& r = archiveState.Record;
    archiveState.SignatureEnabled = EInvoiceSignatureOption;
    if (EInvoiceSignatureOption) {
        archiveState.XmlFileLabel = kFieldXmlBeforeSignature;
        archiveState.Phase2Caption = QStringLiteral("Fase 2 - Firma digitale del documento");
    } else {
        archiveState.XmlFileLabel = kFieldXml;
        archiveState.Phase2Caption = QStringLiteral("Fase 2 - Firma digitale del documento (non attivo)");
        // With signing off the XML stands in for the signed file, so that later phases find one
        // name to work with. A signed file recorded earlier is kept. The values are in memory only
        // until the caller saves.
        if (IsBlank(r.SignedFileName)) {
            r.SignatureDone = true;
            r.SignedFileName = r.XmlFileName;
            r.SignatureDate = r.Date;
        }
    }
    archiveState.Phase3Caption = EInvoicePecOption
                                     ? QStringLiteral("Fase 3 - Trasmissione del documento al SdI (Sistema di Interscambio)")
                                     : QStringLiteral("Fase 3 - Trasmissione del documento");
    archiveState.PreservationVisible = EInvoicePreservationOption;
    // Set again at each preparation, so that a group hidden for one document does not stay hidden
    // for the next; the form's entry point overrides it afterwards.
    archiveState.TransmissionVisible = true;
    return archiveState.RecordPath;
}

// Record and path must come from the same preparation, otherwise one document's phases would be
// written to another's file.
bool SaveIssuedEInvoiceArchiveRecord()
{
    return SaveIssuedEInvoiceRecord(archiveState.RecordPath, archiveState.Record);
}

QString BuildIssuedEInvoicePhaseSummary()
{
    // A listing of many documents only reads their records: no year folder is made for it.
    SetEInvoiceYearFolder();
    // A local copy: the record being worked on in archiveState must survive a listing. The marks
    // are shown as loaded, without the phase 2 values the preparation fills in when signing is
    // off.
    const IssuedEInvoiceRecord r = LoadIssuedEInvoiceRecord(IssuedEInvoiceRecordFileName());
    return JoinEInvoicePhaseSummary(
        {r.EmissionDone, r.SignatureDone, r.TransmissionDone, r.NotificationsDone, r.PreservationDone}, r.XmlFileName,
        r.SignedFileName);
}

// Both marks stay false for a document kind other than 1, for a blank record path and for a record
// file that does not exist.
IssuedEInvoiceProgress CurrentIssuedEInvoiceProgress()
{
    IssuedEInvoiceProgress progress;
    if (CurrentDocumentKind != 1)
        return progress;
    SetEInvoiceYearFolder();
    const QString path = IssuedEInvoiceRecordFileName();
    if (IsBlank(path) || !FileExists(path))
        return progress;
    const IssuedEInvoiceRecord r = LoadIssuedEInvoiceRecord(path);
    progress.filed = r.EmissionDone;
    progress.sent = r.TransmissionDone;
    return progress;
}

bool IsCurrentDocumentEInvoiceFiled()
{
    return CurrentIssuedEInvoiceProgress().filed;
}

bool PickIssuedXmlFile()
{
    // Serves both as the filter pattern and as the dialog's extension: "File  |*.Xml" or "File
    // |*.Pdf".
    const QString extension = CurrentDocumentHeader.REC.FatturaPaOk ? QStringLiteral("Xml") : QStringLiteral("Pdf");
    QString name;
    if (!PickIntoYearFolder(archiveState.XmlFileLabel.isEmpty() ? kFieldXml : archiveState.XmlFileLabel,
                            archiveState.Record.XmlFileName, StartFolderOfDocument(),
                            QStringLiteral("File  |*.") + extension, extension, name))
        return false;
    // Changed in memory only; the caller decides when to save.
    archiveState.Record.XmlFileName = name;
    return true;
}

bool PickIssuedSignedFile()
{
    const QString b = XmlBaseName();
    QString filter;
    if (IsNotBlank(b))
        filter = QStringLiteral("FatturaPA.p7m|") + b + QStringLiteral("*.p7m|FatturaPA.*|") + b + QStringLiteral("*.*|");
    // The general patterns are appended after those of this invoice, whose text ends with "|" so
    // that the two parts join into one list. With base name "ABC" the first entry is
    // "FatturaPA.p7m|ABC*.p7m".
    filter += QStringLiteral("File p7m|*.p7m|Tutti *.*|*.*|File Xml|*.xml|File pdf|*.pdf");
    QString name;
    if (!PickIntoYearFolder(kFieldSigned, archiveState.Record.SignedFileName, StartFolderOfDocument(), filter,
                            QString(), name))
        return false;
    archiveState.Record.SignedFileName = name;
    return true;
}

// Name and kind go back to the caller instead of into the archive state, because the notification
// row being edited lives in the form's table. Both stay unchanged when the dialog is cancelled.
bool PickIssuedNotificationFile(const QString& initialName, QString& name, int& kind)
{
    const QString b = XmlBaseName();
    QString filter;
    if (IsNotBlank(b))
        filter = QStringLiteral("FatturaPA.Xml|") + b + QStringLiteral("*.Xml|FatturaPA.*|") + b + QStringLiteral("*.*|");
    filter += QStringLiteral("File Xml|*.xml|Tutti *.*|*.*|File p7m|*.p7m|File pdf|*.pdf");
    if (!PickIntoYearFolder(QStringLiteral("File Notifica"), initialName, XmlFolder, filter, QString(), name))
        return false;
    kind = DetectSdiNotificationKind(name);
    return true;
}

bool PickIssuedTimeStampFile(const QString& startFolder)
{
    QString name;
    if (!PickIntoYearFolder(kFieldTimeStamp, archiveState.Record.TimeStampFileName, startFolder,
                            QStringLiteral("Tutti *.*|*.*|File Xml|*.xml|File p7m|*.p7m|File pdf|*.pdf"), QString(),
                            name))
        return false;
    archiveState.Record.TimeStampFileName = name;
    return true;
}

// The preparation comes first: it loads an existing record, so filing the invoice again keeps the
// values of the later phases.
bool RecordIssuedEInvoiceCreated(const QString& xmlPath, const QString& htmlPrefix, bool privateInvoice)
{
    PrepareIssuedEInvoiceRecord();
    // The kept name can differ from the source name, so the record, the HTML copy and the exchange
    // copies are all built from it.
    const QString name = KeepEInvoiceFileCopy(xmlPath, EInvoiceYearFolder);
    const QString copied = BuildFilePath(EInvoiceYearFolder, name);
    // The viewable copy is named after the invoice as it is kept ("name_2" for a second file of one
    // name): two invoices never share one.
    if (CreateViewableEInvoiceCopy && !name.isEmpty())
        CopyFileAs(BuildViewerHtmlName(xmlPath, htmlPrefix), BuildViewerHtmlName(copied, htmlPrefix));
    IssuedEInvoiceRecord& r = archiveState.Record;
    r.EmissionDone = true;
    FillIssuedPhase1FromDocument();
    // The preparation may have left the name of an earlier XML as the signed file; the assignment
    // below brings it in line with the new one.
    r.XmlFileName = name;
    // Nothing to sign: the invoice itself is the file that is sent and preserved.
    if (privateInvoice || !EInvoiceSignatureOption)
        r.SignedFileName = r.XmlFileName;
    // Saved before the exchange copies: a failure there does not change the result returned.
    const bool saved = SaveIssuedEInvoiceArchiveRecord();
    if (DuplicateEInvoicesToExchange && !name.isEmpty()) {
        CopyIntoFolder(copied, ExchangeFolder);
        if (CreateViewableEInvoiceCopy)
            CopyIntoFolder(BuildViewerHtmlName(copied, htmlPrefix), ExchangeFolder);
    }
    return saved;
}

bool RecordImportedIssuedEInvoice(const QString& xmlPath, const QString& signedPath)
{
    PrepareIssuedEInvoiceRecord();
    IssuedEInvoiceRecord& r = archiveState.Record;
    r.XmlFileName = KeepEInvoiceFileCopy(xmlPath, EInvoiceYearFolder);
    r.EmissionDone = true;
    FillIssuedPhase1FromDocument();
    r.SignedFileName = KeepEInvoiceFileCopy(signedPath, EInvoiceYearFolder);
    r.SignatureDone = true;
    // Must follow the phase 1 fill, which puts the document date into the record; before it a new
    // record has no date.
    r.SignatureDate = r.Date;
    return SaveIssuedEInvoiceArchiveRecord();
}

// Leaves the loaded record in the shared state, where RecordIssuedSignedFile continues with it.
IssuedEInvoiceFiles GetIssuedXmlFileForSignature()
{
    IssuedEInvoiceFiles files;
    files.recordPath = PrepareIssuedEInvoiceRecord();
    files.xmlPath = YearFolderPath(archiveState.Record.XmlFileName);
    return files;
}

IssuedEInvoiceFiles GetIssuedEInvoiceFiles()
{
    IssuedEInvoiceFiles files;
    files.recordPath = PrepareIssuedEInvoiceRecord();
    files.xmlPath = YearFolderPath(archiveState.Record.XmlFileName);
    // With signing off the preparation can have set this to the XML name, and both paths are then
    // the same file.
    files.signedPath = YearFolderPath(archiveState.Record.SignedFileName);
    return files;
}

// Does not load anything: the record in the shared state must already be the one that belongs to
// recordPath, as GetIssuedXmlFileForSignature leaves it.
bool RecordIssuedSignedFile(const QString& recordPath)
{
    IssuedEInvoiceRecord& r = archiveState.Record;
    r.SignatureDone = true;
    r.SignatureDate = GetWorkDateText();
    if (!PickIssuedSignedFile())
        return false;
    archiveState.RecordPath = recordPath;
    SaveIssuedEInvoiceRecord(recordPath, r);
    return true;
}

bool RecordIssuedTransmission()
{
    PrepareIssuedEInvoiceRecord();
    IssuedEInvoiceRecord& r = archiveState.Record;
    r.TransmissionDone = true;
    r.TransmissionDate = GetWorkDateText();
    // The channel number is the index of the entry in the form's channel list, here the first.
    r.Channel = 0;
    return SaveIssuedEInvoiceArchiveRecord();
}

// Loads by path and not from the current document, so a record can be filed whichever document is
// open.
bool RecordIssuedTimeStamp(const QString& recordPath, const QString& fileName)
{
    archiveState.RecordPath = recordPath;
    IssuedEInvoiceRecord& r = archiveState.Record;
    // r refers to the shared record, so this replaces it in place; the marks must be set after it.
    r = LoadIssuedEInvoiceRecord(recordPath);
    r.PreservationDone = true;
    r.TimeStampDate = GetWorkDateText();
    r.TimeStampFileName = fileName;
    return SaveIssuedEInvoiceRecord(recordPath, r);
}

IssuedPreservationFiles GetIssuedRecordFilesForPreservation()
{
    IssuedPreservationFiles files;
    files.recordPath = PrepareIssuedEInvoiceRecord();
    const IssuedEInvoiceRecord& r = archiveState.Record;
    // The mark alone is not enough: with signing off the preparation marks phase 2 done even when
    // there is no XML name to take over.
    files.hasSigned = r.SignatureDone && IsNotBlank(r.SignedFileName);
    if (files.hasSigned)
        files.signedPath = YearFolderPath(r.SignedFileName);
    // A bare name, unlike signedPath, which is a full path.
    files.xmlFileName = r.XmlFileName;
    files.preserved = r.PreservationDone;
    return files;
}

}  // namespace zel
