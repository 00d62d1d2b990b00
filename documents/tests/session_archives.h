#pragma once

// The master data an editing session needs in tests: a customers or suppliers archive holding one
// party (code 1, in Torino), and a party search that always finds that first element.

#include "archive/masterdata_hooks.h"
#include "archive/tests/archive_test_helpers.h"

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

inline void SearchFindsTheFirstElement()
{
    MasterDataServices().SearchArchiveElements = [](RecArchivio* archive, const QString&, bool, bool, bool, bool,
                                                     bool, bool) {
        for (ELEM& element : archive->Elements)
            element.ValidoSel = element.CodiceInt == 1;
        return true;
    };
}

} // namespace zel::test
