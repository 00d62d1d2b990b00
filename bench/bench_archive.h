#pragma once
// Generated archives for the benchmarks: fields laid out one after the other in the record.
#include "archive/archive_model.h"

#include <initializer_list>

namespace zel::bench {

struct BenchField {
    const char* name;
    int length;
    int kind;      // 0 text, 1 number
    int code = 0;  // a number's format code
};

inline void LayOutFields(RecArchivio& archive, std::initializer_list<BenchField> fields)
{
    archive.Arita = 0;
    int start = 1;
    for (const BenchField& spec : fields) {
        INF_CAMPI& field = archive.DatiCampi[++archive.Arita];
        field.NomeCampo = QString::fromLatin1(spec.name);
        field.InizioCampo = start;
        field.LunghCampo = spec.length;
        field.NUMOK = spec.kind;
        field.ARRNM = spec.code;
        start += spec.length;
    }
}

}  // namespace zel::bench
