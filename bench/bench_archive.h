#pragma once
// Generated archives for the benchmarks: fields laid out one after the other in the record.
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"

#include <QString>

#include <cstdint>
#include <functional>

#include <initializer_list>
#include <utility>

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

// Fills the field table with the fields one after the other from position 1. Returns the record
// length they take.
inline int LayOutFieldTable(TINF_CAMPI& fields, std::initializer_list<BenchField> specs)
{
    int n = 0;
    int start = 1;
    for (const BenchField& spec : specs) {
        INF_CAMPI& field = fields[++n];
        field.NomeCampo = QString::fromUtf8(spec.name);
        field.InizioCampo = start;
        field.LunghCampo = spec.length;
        field.NUMOK = spec.kind;
        field.ARRNM = spec.code;
        start += spec.length;
    }
    return start - 1;
}

// Gives the fields their roles: each pair is a role and its field.
inline void SetFieldRoles(RecArchivio& archive, std::initializer_list<std::pair<int, int>> roles)
{
    for (const auto& [role, field] : roles)
        archive.DAT.CorrCampiDef3[role] = field;
}

// Writes the structure and the record file of the articles archive "ARTICOLI" with the given
// fields and count records, loads it into articles and selects every element. Returns the first
// free record position after the fields.
inline int CreateArticlesArchive(ArchiveDescriptor& articles, std::initializer_list<BenchField> specs, int count,
                                 const std::function<QString(int)>& recordText)
{
    TINF_CAMPI fields{};
    const int length = LayOutFieldTable(fields, specs);
    const int recordClass = GetRecordClassOfLength(length);
    SAVE_A1K(QStringLiteral("ARTICOLI"), int(specs.size()), recordClass, fields, 2);
    NewArchiveDescriptor(articles, AArticoli78, QStringLiteral("ARTICOLI"));
    articles->TP_ARC = recordClass;
    CreateArchiveFile(articles.get(), QStringLiteral("ARTICOLI"), recordClass, false);
    for (std::int32_t record = 1; record <= count; ++record) {
        std::int32_t number = record;
        AppendArchiveRecord(articles.get(), recordText(record), number, false);
    }
    CHIUDI_ARC_REC(articles.get());
    LoadArchive(articles.get(), QStringLiteral("ARTICOLI"), false, false);
    articles->DAT.CorrCampiDef3 = {};
    for (ELEM& element : articles->Elements)
        element.ValidoSel = true;
    return length + 1;
}

}  // namespace zel::bench
