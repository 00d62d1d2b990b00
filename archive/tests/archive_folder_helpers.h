#pragma once

// An archive folder for the tests of the archive load, sort and services: structure files written
// from a short field list, record files from (number, text, deleted) rows, and the records on disk
// read back raw.

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

#include <vector>

namespace zel::test {

// The articles, customers, suppliers and contacts archives of the program folder opened afresh under
// their usual names, with the articles found by their code; false when they do not load.
inline bool OpenStandardArchivesAfresh()
{
    for (ArchiveDescriptor* a : {&ArticlesArchive, &CustomersArchive, &SuppliersArchive, &ContactsArchive})
        FreeArchiveDescriptor(*a);
    NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    NewArchiveDescriptor(SuppliersArchive, AFornitori7, QStringLiteral("FORNITOR"));
    NewArchiveDescriptor(ContactsArchive, APersonale78, QString());
    UserArchiveName = QStringLiteral("CONTATTI");
    if (!EnsureArchivesLoaded(AArtCliFor7))
        return false;
    ArticlesArchive->DAT.CorrCampiDef3[FieldRole::ArticleCode] = 1;
    // A folder whose articles keep their quantity: the field of that name.
    for (int n = 1; n <= ArticlesArchive->Arita; ++n)
        if (ArticlesArchive->DatiCampi[n].NomeCampo == QStringLiteral("Quantità Attuale"))
            ArticlesArchive->DAT.CorrCampiDef3[FieldRole::ArticleCurrentQuantity] = n;
    return true;
}

struct FieldSpec {
    QString name;
    int start;
    int length;
    int kind = 0;      // NUMOK
    int rounding = 0;  // ARRNM
};

struct RecordSpec {
    std::int32_t number;
    QString text;
    bool deleted = false;
};

// The archive's record file of that class written anew with the rows in order, and closed.
inline void WriteRecordFile(RecArchivio* archive, int recordClass, const std::vector<RecordSpec>& rows)
{
    archive->TP_ARC = recordClass;
    ASSERT_TRUE(CreateArchiveFile(archive, archive->NOME_ARCH7, recordClass, false));
    int position = 0;
    for (const RecordSpec& row : rows) {
        std::int32_t number = row.number;
        AppendArchiveRecord(archive, row.text, number, false);
        if (row.deleted)
            MarkArchiveRecordDeleted(archive, position);
        ++position;
    }
    ASSERT_TRUE(CHIUDI_ARC_REC(archive));
}

// A test with the archive folder made and set as the root of the archives, and no waits between
// retries.
class ArchiveFolderTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        SetWaitSecondsHandler([](double) {});
    }

    static TINF_CAMPI FieldTable(const std::vector<FieldSpec>& specs)
    {
        TINF_CAMPI fields{};
        int i = 0;
        for (const FieldSpec& spec : specs) {
            INF_CAMPI& field = fields[++i];
            field.NomeCampo = spec.name;
            field.InizioCampo = spec.start;
            field.LunghCampo = spec.length;
            field.NUMOK = spec.kind;
            field.ARRNM = spec.rounding;
            field.CampoAttivoOk_0Ana1Ric_Def = {true, true};
            field.CampoAttivoOk_0Ana1Ric_Att = {true, true};
        }
        return fields;
    }

    void writeStructure(const QString& name, const std::vector<FieldSpec>& specs, int number = 7,
                        int recordClass = 2)
    {
        ASSERT_TRUE(SAVE_A1K(name, int(specs.size()), recordClass, FieldTable(specs), number));
    }

    // The record file of the archive's name and class, holding the rows in order.
    void writeRecords(const QString& name, int recordClass, const std::vector<RecordSpec>& rows,
                      Tarchivio kind = AArticoli78)
    {
        ArchiveDescriptor writer;
        NewArchiveDescriptor(writer, kind, name);
        WriteRecordFile(writer.get(), recordClass, rows);
    }

    // Every record of a record file in the archive folder, read raw.
    std::vector<ArchiveRecord> recordsOnDisk(const QString& fileName, int recordClass) const
    {
        std::vector<ArchiveRecord> records;
        const QByteArray bytes = readFile(QStringLiteral("Dati/Archivi/") + fileName);
        const int size = RecordSizeOfClass(recordClass);
        for (qsizetype at = 0; at + size <= bytes.size(); at += size)
            records.push_back(DecodeArchiveRecord(recordClass, bytes.mid(at, size)));
        return records;
    }

    QStringList archiveFiles(const QString& pattern) const
    {
        return QDir(path("Dati/Archivi")).entryList({pattern}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                    QDir::Name);
    }
};

}  // namespace zel::test
