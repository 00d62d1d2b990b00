#pragma once

// What "Lancio della produzione" writes: the load of the finished articles (type 6), the unload of
// their components (type 7), the log line and the run number. The run is recorded beside the
// archives before anything is written, each side through the shared recorded posting, so that a run
// cut short by a kill is completed at the next opening or posting of the production, never posted
// twice, and its number is not handed out again.

#include <QByteArray>
#include <QDate>
#include <QString>

namespace zel {

// What a run needs, also after a kill, when the form is gone.
struct ProductionRunRequest {
    int number = 0;
    QString reference;    // "Pd" + the number
    QString description;  // the movements' text
    QDate date;
    QByteArray rows;      // detail file records
    QString logLine;      // the line of the log and of "LancProd.log"
    bool warnNegativeStock = false;
};

struct ProductionRunOutcome {
    bool loaded = false;    // the finished articles are in the ledger
    bool unloaded = false;  // and their components out
};

// The records of the station's run under way in the archive root folder ("PcC"/"PcM" the load and
// its stock record, "PsC"/"PsM" the unload and its stock record).
QString ProductionRunRecordPath(bool unload, bool stock);

// The station's next run number, kept beside the runs' records ("LancProd<station>.Num": ten digits
// and CR LF), written with each run before its record goes; 0 when missing or not whole. The number
// offered is the greater of it and the personalisation's, never below 1.
QString ProductionRunNumberPath();
int ReadNextProductionRunNumber();

// Records the run, then posts the load, the unload and the log. A load that failed with nothing
// written leaves no record; whatever a kill or a refusal left is completed by
// CompleteInterruptedProductionRun. The record of a whole run goes as soon as the run is whole, once
// the next number is on disk in its own file.
ProductionRunOutcome RunProductionRunPosting(const ProductionRunRequest& request);

struct InterruptedProductionRun {
    bool found = false;      // a record of a run was there
    bool completed = false;  // something of it was written now
    bool blocked = false;    // a damaged record that could not be put aside stays: told, no run may be made
    ProductionRunRequest request;
    ProductionRunOutcome outcome;
};
// The station's last run: completed when a kill or a refusal cut it short. A run never begun in the
// ledger leaves nothing and is forgotten. The record of a whole run is removed (a kill before its
// removal), its next number kept first.
InterruptedProductionRun CompleteInterruptedProductionRun();

}  // namespace zel
