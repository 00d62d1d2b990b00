#include "testsupport/kill_trials.h"

#include "testsupport/child_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>

namespace zel::test {

int CrashTrials(int fallback)
{
    const int asked = qEnvironmentVariableIntValue("ZEL_CRASH_TRIALS");
    return asked > 0 ? asked : fallback;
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
    QDirIterator it(folder_, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!files_.count(file))
            QFile::remove(file);
    }
    for (const auto& [file, bytes] : files_) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot put back " << file.toStdString();
    }
}

std::int64_t RunChildToItsEnd(const QString& routine, const QStringList& arguments)
{
    ChildProcess run;
    const auto start = std::chrono::steady_clock::now();
    if (!run.Start(routine, arguments)) {
        ADD_FAILURE() << "cannot start " << routine.toStdString();
        return 0;
    }
    EXPECT_EQ(run.Wait(300000), 0) << routine.toStdString();
    const QStringList told = run.Reports();
    EXPECT_TRUE(told.filter(QStringLiteral("§§§")).isEmpty() && told.contains(QStringLiteral("done")))
        << told.join(u'\n').toStdString();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace zel::test
