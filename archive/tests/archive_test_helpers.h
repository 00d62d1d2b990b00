#pragma once

// Small in-memory archives for the tests of the archive engine: fields laid out one after the
// other from character 1, roles mapped by hand, elements appended with their record texts.

#include "archive/archive_model.h"

#include <QString>

#include <initializer_list>
#include <utility>

#include <vector>

namespace zel::test {

struct TestField {
    TestField(const char* name_, int length_ = 10, int kind_ = 0, int arrnm_ = 0, const char* formula_ = "")
        : name(QString::fromUtf8(name_)), length(length_), kind(kind_), arrnm(arrnm_),
          formula(QString::fromUtf8(formula_))
    {
    }
    TestField(const char* name_, int length_, int kind_, int arrnm_, const QString& formula_)
        : name(QString::fromUtf8(name_)), length(length_), kind(kind_), arrnm(arrnm_), formula(formula_)
    {
    }

    QString name;
    int length = 10;
    int kind = 0;   // NUMOK: 0 text, 1 number, 2 date
    int arrnm = 0;  // format code or input transform
    QString formula;
};

inline ArchiveDescriptor MakeTestArchive(std::initializer_list<TestField> fields, Tarchivio kind = AClienti7,
                                         const QString& name = QStringLiteral("PROVA"))
{
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, kind, name);
    archive->Arita = 0;
    int start = 1;
    for (const TestField& spec : fields) {
        INF_CAMPI& field = archive->DatiCampi[++archive->Arita];
        field.NomeCampo = spec.name;
        field.InizioCampo = start;
        field.LunghCampo = spec.length;
        field.NUMOK = spec.kind;
        field.ARRNM = spec.arrnm;
        field.LFORM = spec.formula;
        start += spec.length;
    }
    return archive;
}

// A record text of the archive's width (the blank record) with the given fields filled in.
inline QString MakeTestRecord(const RecArchivio& archive, std::initializer_list<std::pair<int, QString>> values)
{
    QString record(kBlankRecordLength, QLatin1Char(' '));
    for (const auto& [n, value] : values) {
        const INF_CAMPI& field = archive.DatiCampi[n];
        record.replace(field.InizioCampo - 1, field.LunghCampo,
                       value.leftJustified(field.LunghCampo, QLatin1Char(' '), true));
    }
    return record;
}

// The same with the values of fields 1, 2, ... in order.
inline QString MakeTestRecordInOrder(const RecArchivio& archive, const std::vector<QString>& values)
{
    QString record(kBlankRecordLength, QLatin1Char(' '));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const INF_CAMPI& field = archive.DatiCampi[i + 1];
        record.replace(field.InizioCampo - 1, field.LunghCampo,
                       values[i].leftJustified(field.LunghCampo, QLatin1Char(' '), true));
    }
    return record;
}

inline ELEM* AppendTestElement(RecArchivio& archive, int code, const QString& record)
{
    ELEM element;
    element.CodiceInt = code;
    element.NUM_REC = static_cast<int>(archive.Elements.size());
    element.STR_ELEM.set(record);
    return archive.Elements.append(element);
}

}  // namespace zel::test
