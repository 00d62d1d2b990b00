#include "masterdata/town_lookup.h"

#include "core/global_state.h"

namespace zel {

QString TownLookupTown;
QString TownLookupProvince;
QString TownLookupCode;
QString TownLookupRegion;

namespace {

const StateResetRegistration g_resetTownLookup([] {
    TownLookupTown.clear();
    TownLookupProvince.clear();
    TownLookupCode.clear();
    TownLookupRegion.clear();
});

}  // namespace

bool ShowTownLookup(const QString& query, bool /*postalCodes*/, bool /*alwaysShowList*/)
{
    // pending: the town lists and their window are built with the towns and postal codes; no town is
    // found yet, so the results hold the query alone.
    TownLookupTown = query;
    TownLookupProvince.clear();
    TownLookupCode.clear();
    TownLookupRegion.clear();
    return false;
}

}  // namespace zel
