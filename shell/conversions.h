#pragma once

// Conversion of the previous version's files of a company (stock ledgers, custom price lists, bills
// of materials, documents) into the current files, in the archive root folder. Each old file is
// converted into a temporary file that replaces the current one only once it is whole; a read or
// write error stops the run by throwing IoError and leaves the current file as it was.

#include <QByteArray>
#include <QString>

#include <functional>

namespace zel {

// The state of one conversion run.
struct ConversionRunState {
    bool askBeforeRewrite = true;  // off once the user answers Tutti
    bool deleteOld = false;        // erase every old file after its conversion
    bool abort = false;            // set by Annulla: every later file step is skipped
    QString logPath;
};
ConversionRunState& PreviousVersionRun();

// The batch run: every family, asking before a current file is overwritten, the log shown at the
// end (also after Annulla).
void ConvertPreviousVersionData(bool deleteOld);
// The oldest ledgers ("PnotaMag." + yy) into the previous layout ("PnotaMag.a" + yy); no question,
// no log, the old files kept.
void ConvertOldestStockLedgers();
// The oldest bills of materials ("Dbase" + n) into the previous layout ("DbaseN" + n); true when the
// new detail file was created.
bool ConvertOldBillOfMaterials();
// The same, run again after a conversion cut short: the new files are written over.
bool ConvertOldBillOfMaterialsAgain();

// One line "date time - text" in the run's log.
void AppendConversionLog(const QString& text);
// Before a file is converted: true when it is to be skipped. A missing target converts silently;
// an existing one is asked about while asking is on and is always logged.
bool ConfirmArchiveRewrite(const QString& targetPath, const QString& label);

// The pattern of every file step: true when the old file was converted into the target, record k
// into record k (a trailing part shorter than a record is ignored). Skips when the run was aborted,
// the old file is missing, the rewrite rule says so, or either file cannot be opened. The old file
// is erased afterwards when the run says so and eraseOld is set.
using RecordMapping = std::function<QByteArray(const QByteArray& oldRecord)>;
bool ConvertRecordFile(const QString& oldPath, int oldSize, const QString& targetPath, int newSize,
                       const QString& label, const QString& waitText, const RecordMapping& map,
                       bool eraseOld = true);

// The frame of a batch run: the run state reset, the wait message, the log with its start and end
// lines, and the log shown at the end (not after an IO error, which reaches the caller).
void RunConversionBatch(bool deleteOld, const std::function<void()>& steps);

// The conversion of the other edition's sales documents (invoices, pro-forma invoices, jobs and
// quotes, twelve series each) copied in by a restore from that edition, as the same batch run.
void ConvertOtherEditionData(bool deleteOld);
// One kind (1..4), year and series (0..11) of the other edition; true when one of its key files
// was converted. Leaves the document context on that combination.
bool ConvertOtherEditionSeries(int kind, int year, int series);

// The document step: every year from today's down to 1994, series 0 to 5, kinds 1 to 7.
void ConvertDocumentArchives();
// One kind, year and series; true when one of its key files was converted. Leaves the document
// context on that combination.
bool ConvertDocumentSeries(int kind, int year, int series);

// Called before each converted record is written (target path, record number); tests make it
// throw to show what a failing write leaves behind.
std::function<void(const QString& targetPath, qint64 record)>& ConversionWriteProbe();

}  // namespace zel
