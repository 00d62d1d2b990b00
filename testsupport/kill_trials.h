#pragma once

// What the tests that kill a child process at random moments share: how many kills to try, the data
// folder put back as it was before each kill, and a whole run of the child timed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

namespace zel::test {

// ZEL_CRASH_TRIALS when set (scripts/crash-saves asks for many), else the test's own count.
int CrashTrials(int fallback);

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

}  // namespace zel::test
