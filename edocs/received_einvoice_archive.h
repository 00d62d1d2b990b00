#pragma once

// The archive record of the current purchase document's received e-invoice: its name in the year
// folder, its preparation and the operations that record a phase, for the record form, the
// document import and the preservation batch.

#include "core/received_einvoice_record.h"
#include "edocs/einvoice_phase_summary.h"

#include <QString>

namespace zel {

// The record the form shows and the operations work on, with the state of its preparation.
struct ReceivedEInvoiceArchiveState {
    ReceivedEInvoiceRecord Record;
    QString RecordPath;
    bool Loaded = false;
    // Phase 3 is shown only with the preservation setting; hidden, its values are kept.
    bool PreservationVisible = false;
    // The phase 3 values copied by the form, kept for the whole run.
    QString KeptTimeStampDate;
    QString KeptTimeStampFileName;
};
extern ReceivedEInvoiceArchiveState& ReceivedEInvoiceArchive;

// The record of the current purchase document in EInvoiceYearFolder.
QString ReceivedEInvoiceRecordFileName();
// Prepares the year folder, loads the record (an unreadable one is empty) and fills phase 1 from the
// document when it has no protocol, without ticking the phase. The record path.
QString PrepareReceivedEInvoiceRecord();
// Protocol, number, date and supplier from the current document.
void FillReceivedPhase1FromDocument();
bool SaveReceivedEInvoiceArchiveRecord();
// BuildReceivedEInvoicePhaseSummary (edocs/einvoice_phase_summary.h) loads the record of the
// current document and gives its done phases and file name.

// Copies a chosen file into the year folder under its own name; a copy that fails is shown, and the
// name is kept all the same. False when nothing was chosen.
bool PickReceivedDocumentFile();
bool PickReceivedTimeStampFile(const QString& startFolder);
// Shows the received file: its invoice through the stylesheet of its version when it is XML (signed
// or not), else with its program.
void ViewReceivedDocumentFile();

// Phase 3 of the record at the path with the working date and the file name; false when not saved.
bool RecordReceivedTimeStamp(const QString& recordPath, const QString& fileName);

struct ReceivedEInvoiceFiles {
    QString documentPath;  // empty without a received file
    QString recordPath;
    QString unused;
    bool preserved = false;
    bool hasDocument = false;
};
ReceivedEInvoiceFiles GetReceivedEInvoiceFiles();

// After an import: registration done and filled, the received file (else the XML file) copied into
// the year folder and the acquisition done, the record saved. False when it could not be saved.
bool RegisterReceivedEInvoice(const QString& xmlPath, const QString& receivedPath);

}  // namespace zel
