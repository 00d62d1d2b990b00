/*
 * Records the state of locks, transaction and record files at the moment the program asks a
 * question. Locks are probed by posing as station 3 through the global station number and name,
 * which are put back afterwards. AnswerAfterLooking wraps the probe in a handler that then gives a
 * fixed answer.
 */
#include "testsupport/posting_asks.h"

#include "core/io_checks.h"
#include "core/file_recording.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QFile>

namespace zel::test {

QString SeenWhileAsked::describe() const
{
    return QStringLiteral("held [") + heldLocks.join(u',') + QStringLiteral("] transaction ")
           + (transactionOpen ? QStringLiteral("open") : QStringLiteral("closed")) + QStringLiteral(" records [")
           + records.join(u',') + u']';
}

bool BecomeServerOfFiveStations()
{
    MultiUserMode = true;
    StationCount = 5;
    StationNumber = 1;
    StationName = QStringLiteral("SERVER");
    return MakeSharedFiles();
}

bool HoldAsAnotherStation(const QString& name)
{
    const int station = StationNumber;
    const QString stationName = StationName;
    StationNumber = 3;
    StationName = QStringLiteral("CASSA");
    // The lock remains held under station 3 after the identity is put back.
    const bool taken = TakeNamedLock(name);
    StationNumber = station;
    StationName = stationName;
    return taken;
}

SeenWhileAsked LookWhileAsked(const QStringList& names, const QStringList& records, const QString& release)
{
    SeenWhileAsked seen;
    // An observer set on this thread is taken as the sign of an open transaction.
    seen.transactionOpen = ThreadFileOperationObserver() != nullptr;
    for (const QString& record : records)
        if (QFile::exists(record))
            seen.records << record;
    const int station = StationNumber;
    const QString stationName = StationName;
    StationNumber = 3;
    StationName = QStringLiteral("CASSA");
    for (const QString& name : names) {
        // Left out of the probe, and so of heldLocks, because it is dealt with separately below.
        if (name.compare(release, Qt::CaseInsensitive) == 0)
            continue;
        // Success means the name was free, so it is given back at once; a refusal means it is
        // held.
        if (TakeNamedLock(name))
            ReleaseNamedLock(name);
        else
            seen.heldLocks << name;
    }
    // The name is let go by the station that holds it: a station gives back only its own names.
    if (!release.isEmpty() && !TakeNamedLock(release)) {
        // The holder's text starts with the station number: "1 SERVER" gives 1. Text without a
        // leading number gives 0 and leaves station 3 in place.
        const int holder = LastNamedLockHolder.section(u' ', 0, 0).toInt();
        if (holder > 0)
            StationNumber = holder;
    }
    // If the name was free, the attempt above has just taken it as station 3, and this gives it
    // back.
    if (!release.isEmpty())
        ReleaseNamedLock(release);
    StationNumber = station;
    StationName = stationName;
    return seen;
}

std::function<DomandResult(const DomandRequest&)> AnswerAfterLooking(int answer, SeenWhileAsked& seen,
                                                                     const QStringList& names,
                                                                     const QStringList& records,
                                                                     const QString& release)
{
    // seen is captured by reference and must outlive the handler; each question overwrites it. The
    // lists are copied.
    return [answer, &seen, names, records, release](const DomandRequest&) {
        seen = LookWhileAsked(names, records, release);
        return DomandResult{answer, false};
    };
}

}  // namespace zel::test
