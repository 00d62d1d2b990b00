#pragma once

// The list of Italian towns with their provinces and postal codes: the one entry point that looks a
// town up and the four results its callers read after a true answer.

#include <QString>

namespace zel {

// Results of the last lookup; on entry the town holds the query.
extern QString TownLookupTown;
extern QString TownLookupProvince;
extern QString TownLookupCode;
extern QString TownLookupRegion;

// Looks a town up in the postal-code list (postalCodes) or the fiscal-code list; opens the list
// window when the town is not found without doubt, or always with alwaysShowList. True when the
// four results describe the chosen town.
bool ShowTownLookup(const QString& query, bool postalCodes, bool alwaysShowList);

}  // namespace zel
