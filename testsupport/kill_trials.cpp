/*
 * Repeatedly restores a data folder, starts a child process, kills it at a seeded random moment,
 * runs it again and hands the reports of both runs to a check. RunKillTrials drives the cycle with
 * a FolderSnapshot, which must be taken while the folder is in its starting state, and one
 * KillMoments that supplies the delays. The whole-run helpers run the same kind of routine
 * undisturbed, to time it or to read how long its posting took, which gives the range for those
 * delays. Problems surface as GoogleTest failures rather than as return values.
 */
#include "testsupport/kill_trials.h"

#include "testsupport/child_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace zel::test {

int CrashTrials(int fallback)
{
    const int asked = qEnvironmentVariableIntValue("ZEL_CRASH_TRIALS");
    // An unset or non-numeric variable reads as 0, so it ends in the fallback just as 0 or a
    // negative count does.
    return asked > 0 ? asked : fallback;
}

KillMoments::KillMoments()
{
    bool given = false;
    const std::uint64_t asked = qEnvironmentVariable("ZEL_KILL_SEED").toULongLong(&given);
    // The flag, not the value, decides: a seed of 0 is honoured, while an unset variable fails the
    // conversion and draws a fresh seed.
    seed_ = given ? asked : QRandomGenerator::system()->generate64();
    state_ = seed_;
    std::printf("kill moments: ZEL_KILL_SEED=%llu\n", static_cast<unsigned long long>(seed_));
    // Flushed at once so that the seed is already out if the test process itself dies later.
    std::fflush(stdout);
    ::testing::Test::RecordProperty("kill_seed", std::to_string(seed_));
}

int KillMoments::Next(int bound)
{
    // splitmix64: the same seed gives the same moments on every machine.
    state_ += 0x9E3779B97F4A7C15ull;
    // Only this copy is scrambled; state_ moves on by the constant alone, and does so even when
    // the bound is below 1.
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The remainder keeps the result under the bound: 250 gives 0 to 249, and 1 gives 0.
    return bound < 1 ? 0 : int(z % std::uint64_t(bound));
}

FolderSnapshot::FolderSnapshot(const QString& folder) : folder_(folder)
{
    QDirIterator it(folder_, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files_[f.fileName()] = f.readAll();
    }
}

void FolderSnapshot::Restore() const
{
    // Walks from the same folder_ string as the constructor did, so the paths found here compare
    // equal to the map's keys.
    QDirIterator it(folder_, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!files_.count(file))
            QFile::remove(file);
    }
    for (const auto& [file, bytes] : files_) {
        QFile f(file);
        // Comparing the count also catches a short write. Folders are not recreated, so a file
        // whose subfolder has gone fails here; the failure is non-fatal and the remaining files
        // are still put back.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot put back " << file.toStdString();
    }
}

namespace {

// Runs the child routine to its end, expecting "done" and no "§§§" failure line; what it reported.
QStringList reportsOfAWholeRun(const QString& routine, const QStringList& arguments)
{
    ChildProcess run;
    if (!run.Start(routine, arguments)) {
        ADD_FAILURE() << "cannot start " << routine.toStdString();
        return {};
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return the reports.
    EXPECT_EQ(run.Wait(300000), 0) << routine.toStdString();
    const QStringList told = run.Reports();
    // The failure mark is looked for anywhere inside a report, whereas "done" must be a whole
    // report.
    EXPECT_TRUE(told.filter(QStringLiteral("§§§")).isEmpty() && told.contains(QStringLiteral("done")))
        << told.join(u'\n').toStdString();
    return told;
}

}  // namespace

std::int64_t RunChildToItsEnd(const QString& routine, const QStringList& arguments)
{
    const auto start = std::chrono::steady_clock::now();
    reportsOfAWholeRun(routine, arguments);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

int PostingMsOfAWholeRun(const QString& routine, const QStringList& arguments)
{
    const QStringList told = reportsOfAWholeRun(routine, arguments);
    const QStringList posted = told.filter(QStringLiteral("posted "));
    EXPECT_EQ(posted.size(), 1) << told.join(u'\n').toStdString();
    // The prefix "posted " is 7 characters long, so "posted 420" gives 420.
    return posted.size() == 1 ? posted.front().mid(7).toInt() : 0;
}

std::function<QStringList(const QStringList& killedReports)> BaseAndPostedFlag(const QString& base)
{
    return [base](const QStringList& killedReports) {
        const bool posted = !killedReports.filter(QStringLiteral("posted ")).isEmpty();
        return QStringList{base, posted ? QStringLiteral("1") : QStringLiteral("0")};
    };
}

void RunKillTrials(const FolderSnapshot& pristine, const KilledRoutine& child, int fallbackTrials,
                   const std::function<void(const KillTrialReports&)>& check)
{
    // One generator serves the whole loop, so the moment of trial 5 depends on the five draws
    // before it; a replay has to pass through the same earlier trials.
    KillMoments moments;
    for (int trial = 0; trial < CrashTrials(fallbackTrials); ++trial) {
        // The trace lasts until the end of the iteration, so failures inside check carry the trial
        // and the seed too.
        SCOPED_TRACE("kill trial " + std::to_string(trial) + ", ZEL_KILL_SEED=" + std::to_string(moments.seed()));
        pristine.Restore();
        KillTrialReports reports;
        {
            ChildProcess run;
            ASSERT_TRUE(run.Start(child.routine, child.arguments)) << child.routine.toStdString();
            ASSERT_TRUE(run.WaitForReports(child.reportsBeforeKill, 60000)) << run.Reports().join(u'\n').toStdString();
            // A measured posting time of 0 is raised to 2, which still leaves two possible delays,
            // 0 and 1 ms.
            QThread::msleep(moments.Next(std::max(child.momentsMs, 2)));
            run.Kill();
            // Read after the kill, so that a "posted" report arriving during the delay can still
            // shape the arguments of the rerun.
            reports.killed = run.Reports();
        }
        {
            // The block above has ended, so the killed child's object is destroyed before the
            // second one starts.
            ChildProcess rerun;
            ASSERT_TRUE(rerun.Start(child.routine, child.rerunArguments ? child.rerunArguments(reports.killed) : child.arguments));
            ASSERT_EQ(rerun.Wait(300000), 0) << child.routine.toStdString();
            reports.rerun = rerun.Reports();
        }
        check(reports);
        // A failed ASSERT inside check returns only from check, so the loop has to look for it
        // here.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

}  // namespace zel::test
