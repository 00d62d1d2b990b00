#pragma once

// The archive record of the current sales document's issued e-invoice: its preparation with the
// captions the settings give, and the operations that file one phase for the e-invoice creator,
// the signature and transmission workflow, the document import and the preservation batch.

#include "core/einvoice_record.h"
#include "edocs/einvoice_phase_summary.h"

#include <QString>

namespace zel {

// The record the form shows and the operations work on, with what its preparation decided.
struct IssuedEInvoiceArchiveState {
    IssuedEInvoiceRecord Record = EmptyIssuedEInvoiceRecord();
    QString RecordPath;
    // Captions set by the preparation.
    QString Phase1Caption;
    QString XmlFileLabel;
    QString Phase2Caption;
    QString Phase3Caption;
    bool SignatureEnabled = false;
    // Phases 3 and 4 only for an electronic invoice, phase 5 only with preservation; a hidden phase
    // keeps its values so that a save does not erase what was filed.
    bool TransmissionVisible = true;
    bool PreservationVisible = false;
    // The phase 5 values copied by the form, kept for the whole run.
    QString KeptTimeStampDate;
    QString KeptTimeStampFileName;
};
extern IssuedEInvoiceArchiveState& IssuedEInvoiceArchive;

// The e-invoice creator's option "Creare una copia visualizzabile della Fattura Elettronica (...Html)".
extern bool& CreateViewableEInvoiceCopy;

inline const QString kFieldXmlBeforeSignature = QStringLiteral("File prima della firma digitale");
inline const QString kFieldXml = QStringLiteral("File in Xml");
inline const QString kFieldSigned = QStringLiteral("File dopo la firma digitale");
inline const QString kFieldTimeStamp = QStringLiteral("File contenente la validazione temporale");

// Key, year folder, phase 1 from the document, the record loaded, the captions by the signature and
// PEC settings; with the signature setting off and no signed file, phase 2 is done with the XML and
// the document date. The record path.
QString PrepareIssuedEInvoiceRecord();
// Number, date and the phase 1 caption from the current document.
void FillIssuedPhase1FromDocument();
bool SaveIssuedEInvoiceArchiveRecord();

// The file choices: an open dialog, a second's wait, the chosen file copied into the year folder
// under its own name (a failed copy keeps the name), the bare name. False when nothing was chosen.
bool PickIssuedXmlFile();
bool PickIssuedSignedFile();
// The chosen file's name and its notification kind.
bool PickIssuedNotificationFile(const QString& initialName, QString& name, int& kind);
bool PickIssuedTimeStampFile(const QString& startFolder);

// Phase 1 after the XML was written: copied into the year folder (with its HTML copy when the
// viewable copy is on), a private invoice or the signature setting off take the XML as the signed
// file, saved, and duplicated into the exchange folder by the setting.
bool RecordIssuedEInvoiceCreated(const QString& xmlPath, const QString& htmlPrefix, bool privateInvoice);
// Phases 1 and 2 of an imported issued invoice.
bool RecordImportedIssuedEInvoice(const QString& xmlPath, const QString& signedPath);
struct IssuedEInvoiceFiles {
    QString xmlPath;
    QString signedPath;
    QString recordPath;
};
// The XML path (empty without a name) and the record path.
IssuedEInvoiceFiles GetIssuedXmlFileForSignature();
// The XML and signed paths, each empty without a name.
IssuedEInvoiceFiles GetIssuedEInvoiceFiles();
// Phase 2 with the working date and a chosen signed file; saved only when one was chosen.
bool RecordIssuedSignedFile(const QString& recordPath);
// Phase 3 with the working date and the PEC channel, saved.
bool RecordIssuedTransmission();
// Phase 5 of the record at the path with the working date and the file name, saved.
bool RecordIssuedTimeStamp(const QString& recordPath, const QString& fileName);
struct IssuedPreservationFiles {
    QString signedPath;
    QString recordPath;
    QString xmlFileName;
    bool preserved = false;
    bool hasSigned = false;
};
IssuedPreservationFiles GetIssuedRecordFilesForPreservation();

// How far the current sales invoice's e-invoice went, read from its record without making any folder:
// filed (a clean file recorded) and sent to the exchange system.
struct IssuedEInvoiceProgress {
    bool filed = false;
    bool sent = false;
};
IssuedEInvoiceProgress CurrentIssuedEInvoiceProgress();
// The current document is a sales invoice whose e-invoice was filed: the document editor opens it
// protected and asks before a change.
bool IsCurrentDocumentEInvoiceFiled();

}  // namespace zel
