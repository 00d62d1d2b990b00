/*
 * Keeps the process-wide reporter and the list of registered table walks behind the header's
 * templates; both checks run every walk against the tables as they stand at that moment.
 */
#include "core/hook_defaults.h"

#include <QtGlobal>

#include <utility>
#include <vector>

namespace zel {

namespace {

UnsetHookReporter& reporter()
{
    static UnsetHookReporter report;
    return report;
}

std::vector<std::function<QStringList(bool)>>& tables()
{
    // Built on first use, because registrations run during static initialisation, whose order
    // across source files is not fixed.
    static std::vector<std::function<QStringList(bool)>> walks;
    return walks;
}

}  // namespace

UnsetHookReporter SetUnsetHookReporter(UnsetHookReporter report)
{
    return std::exchange(reporter(), std::move(report));
}

void ReportUnsetHook(const char* table, const char* hook)
{
    const QString name = QString("%1.%2").arg(table, hook);
    if (reporter())
        reporter()(name);
    else
        qWarning("The hook %s was used before its owner installed it: its default ran instead.", qPrintable(name));
}

void HookTableRegistration::Register(std::function<QStringList(bool quiet)> walk)
{
    tables().push_back(std::move(walk));
}

QStringList HooksHoldingTheirDefault()
{
    QStringList found;
    for (const auto& walk : tables())
        found << walk(false);
    return found;
}

void QuietHookStandIns()
{
    for (const auto& walk : tables())
        walk(true);
}

int RegisteredHookTableCount()
{
    return int(tables().size());
}

}  // namespace zel
