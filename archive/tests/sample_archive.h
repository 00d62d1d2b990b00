#pragma once

// Small archives built in memory for the tests: fields laid out one after the other, roles mapped
// to fields, elements whose record text is the values padded to the field widths.

#include "archive/archive_model.h"

#include <QString>

#include <utility>
#include <vector>

namespace zel::test {

struct SampleField {
    QString name;
    int width;
};

inline void SetSampleFields(RecArchivio& archive, const std::vector<SampleField>& fields)
{
    int start = 1;
    archive.Arita = int(fields.size());
    for (int n = 1; n <= archive.Arita; ++n) {
        INF_CAMPI& field = archive.DatiCampi[n];
        field.NomeCampo = fields[n - 1].name;
        field.InizioCampo = start;
        field.LunghCampo = fields[n - 1].width;
        start += field.LunghCampo;
    }
}

inline void MapSampleRoles(RecArchivio& archive, const std::vector<std::pair<int, int>>& roleToField)
{
    for (auto [role, field] : roleToField)
        archive.DAT.CorrCampiDef3[role] = field;
}

// The record text of the values, field by field (missing values blank).
inline QString SampleRecord(const RecArchivio& archive, const std::vector<QString>& values)
{
    QString record;
    for (int n = 1; n <= archive.Arita; ++n) {
        const QString value = n <= int(values.size()) ? values[n - 1] : QString();
        record += value.leftJustified(archive.DatiCampi[n].LunghCampo, u' ', true);
    }
    return record;
}

inline ELEM* AddSampleElement(RecArchivio& archive, int code, const std::vector<QString>& values)
{
    ELEM element;
    element.CodiceInt = code;
    element.NUM_REC = int(archive.Elements.size());
    element.STR_ELEM.set(SampleRecord(archive, values));
    ++archive.NUM_EL_ARCH;
    return archive.Elements.append(element);
}

}  // namespace zel::test
