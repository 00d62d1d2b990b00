#pragma once

// What the tests that kill a child process at random moments share: how many kills to try, the data
// folder put back as it was before each kill, and a whole run of the child timed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>

namespace zel::test {

// ZEL_CRASH_TRIALS when set (scripts/crash-saves asks for many), else the test's own count.
int CrashTrials(int fallback);

// The moments at which a trial kills its child, drawn from one seed: ZEL_KILL_SEED when set (to
// replay a failure), else a fresh one. The seed is printed and kept as the test's property
// "kill_seed", so that every failure can be run again with the same moments.
class KillMoments {
public:
    KillMoments();
    std::uint64_t seed() const { return seed_; }
    // A moment in [0, bound) milliseconds (0 for a bound below 1).
    int Next(int bound);

private:
    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0;
};

// Every file below a folder, kept in memory.
class FolderSnapshot {
public:
    explicit FolderSnapshot(const QString& folder);
    // The files back as they were; files made since are removed.
    void Restore() const;

private:
    QString folder_;
    std::map<QString, QByteArray> files_;
};

// Runs the child routine to its end and expects it to report "done" and no "§§§" failure line; the
// wall time it took, in milliseconds.
std::int64_t RunChildToItsEnd(const QString& routine, const QStringList& arguments);

// Runs the child routine to its end as RunChildToItsEnd does and expects one "posted <ms>" report:
// the milliseconds its posting took (0 when it gave none), where the kill moments are drawn.
int PostingMsOfAWholeRun(const QString& routine, const QStringList& arguments);

// A child routine that a kill trial starts, kills at a random moment and starts again.
struct KilledRoutine {
    QString routine;
    QStringList arguments;
    // The reports the child gives before the kill moments start (the start of its posting).
    int reportsBeforeKill = 1;
    // The kill falls within this many milliseconds after those reports.
    int momentsMs = 2;
    // The arguments of the run again, given what the killed child reported; the same when unset.
    std::function<QStringList(const QStringList& killedReports)> rerunArguments;
};

// The run-again arguments of the routines that take the base folder and a flag: "1" when the killed
// child had reported its posting done ("posted ..."), else "0".
std::function<QStringList(const QStringList& killedReports)> BaseAndPostedFlag(const QString& base);

// What the children of one trial reported.
struct KillTrialReports {
    QStringList killed;
    QStringList rerun;
};

// CrashTrials(fallbackTrials) trials, each: `pristine` put back, the routine started, killed at a moment
// drawn from one KillMoments (its seed printed and recorded, ZEL_KILL_SEED replays it), started again
// and waited for to its end; then `check` looks at what is left. Stops at the first fatal failure.
void RunKillTrials(const FolderSnapshot& pristine, const KilledRoutine& child, int fallbackTrials,
                   const std::function<void(const KillTrialReports&)>& check);

}  // namespace zel::test
