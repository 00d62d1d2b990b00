#pragma once

// The master data an editing session needs in tests: a customers or suppliers archive holding one
// party (code 1, in Torino), and the party search window where the user takes that first element.

#include "archive/tests/archive_test_helpers.h"
#include "masterdata/tests/search_window_script.h"

namespace zel::test {

inline ArchiveDescriptor MakeSessionParties(Tarchivio kind, const QString& name, const char* first)
{
    ArchiveDescriptor a = MakeTestArchive({{"Ragione Sociale", 20}, {"Citta", 15}}, kind, name);
    a->NUMARCH = kind == AClienti7 ? 1 : 2;
    a->DAT.CorrCampiDef3[1] = 1;
    a->DAT.CorrCampiDef3[4] = 2;
    AppendTestElement(*a, 1, MakeTestRecord(*a, {{1, first}, {2, "Torino"}}));
    return a;
}

// The search window as the session's user answers it: the first element chosen and confirmed.
inline int TakeTheFirstElement(TFormRicer& search)
{
    SearchWindowSeen seen;
    PlaySearchWindow(search, seen, [](const ELEM& element) { return element.CodiceInt == 1; });
    return search.result();
}

} // namespace zel::test
