/*
 * Draws an integer from the installed source, or from Qt's global generator while none is set. The
 * callback registered for the state reset empties the source again.
 */
#include "core/random_source.h"

#include "core/global_state.h"

#include <QRandomGenerator>

namespace zel {

namespace {
RandomSource g_randomSource;
StateResetRegistration g_randomSourceReset([] { g_randomSource = nullptr; });
}  // namespace

int RandomInteger(int low, int high)
{
    // Equal bounds end here too, so the source is not called for them.
    if (high <= low)
        return low;
    if (g_randomSource)
        return g_randomSource(low, high);
    // 64-bit bounds: high + 1 may not fit an int.
    return static_cast<int>(QRandomGenerator::global()->bounded(qint64(low), qint64(high) + 1));
}

void SetRandomSource(RandomSource source)
{
    g_randomSource = std::move(source);
}

}  // namespace zel
