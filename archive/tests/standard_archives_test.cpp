/*
 * Starts the workspace on a nearly bare program folder and checks what the start leaves on disk
 * and in the global archive descriptors. The main test goes from the created files to the field
 * tables in memory, appends one customer, closes the workspace and starts it again to read the
 * customer back. Another calls CreateMissingStandardArchives directly, so that it can set existing
 * files beside missing ones and compare bytes. The descriptors and settings such as
 * InstallationType are globals that outlive a close, so a second start within one test has to
 * reset them by hand.
 */
#include "archive/standard_archives.h"

#include "archive/archive_load.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/parameter_files.h"
#include "archive/record_file.h"
#include "archive/tests/workspace_folder_fixture.h"
#include "archive/workspace.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/slot_file.h"

#include <QDir>

namespace zel {
namespace {

// A new program folder: the data, system and other-files folders, nothing else.
class FirstRunTest : public test::WorkspaceFolderTest {
protected:
    // Counts by following Psucc from PE(). A null descriptor gives 0 just as an empty list does,
    // so a 0 alone does not prove that the archive was loaded.
    static int elements(const ArchiveDescriptor& archive)
    {
        int n = 0;
        for (const ELEM* e = archive ? archive->PE() : nullptr; e; e = e->Psucc)
            ++n;
        return n;
    }

    // Goes from role to field number and from there to that field's part of the element's text.
    // The result is trimmed because records are padded with blanks.
    static QString roleText(const ArchiveDescriptor& archive, const ELEM* element, int role)
    {
        return GetArchiveFieldText(archive.get(), element->STR_ELEM.text(), GetPredefinedFieldNumber(archive.get(), role))
            .trimmed();
    }
};

TEST_F(FirstRunTest, EmptyFolderGetsTheFourStandardArchivesWithTheirDefaultFields)
{
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" / ").toStdString();
    // Without a working-folders file the archives live in the data folder.
    EXPECT_TRUE(ArchiveRootFolder.isEmpty());
    for (const char* name : {"CLIENTI", "FORNITOR", "ARTICOLI", "CONTATTI"}) {
        EXPECT_TRUE(fileExists(QString("Dati/%1.A1K").arg(name))) << name;
        EXPECT_TRUE(fileExists(QString("Dati/%1.A1R").arg(name))) << name;
        EXPECT_TRUE(fileExists(QString("Dati/%1.NCD").arg(name))) << name;
    }

    struct Expected {
        // Points at the global descriptor itself, so a null one is caught by the ASSERT in the
        // loop and not dereferenced.
        const ArchiveDescriptor* archive;
        int role;
        const char* name;
        int width;
        int kind;
        int rounding;
    };
    // A role number has meaning only together with its archive: role 1 is "Ragione Sociale" for
    // customers but "Codice Articolo" for articles, and role 22 also differs between suppliers and
    // articles.
    const Expected cases[] = {
        {&CustomersArchive, 1, "Ragione Sociale", 45, 0, 0},
        {&CustomersArchive, 9, "Partita IVA", 11, 0, 0},
        {&CustomersArchive, 8, "CODICE", 5, 1, 0},
        {&CustomersArchive, 16, "Data Ultima Fornitura", 10, 2, 0},
        {&SuppliersArchive, 22, "Cod. Prima Nota", 60, 0, 0},
        {&ArticlesArchive, 1, "Codice Articolo", 15, 0, 0},
        {&ArticlesArchive, 6, "Prezzo 1", 9, 1, 12},
        {&ArticlesArchive, 22, "Quantità Attuale", 9, 1, 10},
        {&ArticlesArchive, 53, "Spese Varie / CONAI", 9, 1, 26},
        {&ContactsArchive, 1, "Ragione Sociale", 45, 0, 0},
    };
    for (const Expected& c : cases) {
        const RecArchivio* archive = c.archive->get();
        ASSERT_TRUE(archive);
        const int n = GetPredefinedFieldNumber(archive, c.role);
        // Fields are numbered from 1, so 0 is no field; the test must stop here before n is used
        // as an index.
        ASSERT_GT(n, 0) << archive->NOME_ARCH7.toStdString() << " role " << c.role;
        const INF_CAMPI& field = archive->DatiCampi[n];
        EXPECT_EQ(field.NomeCampo, QString::fromUtf8(c.name));
        EXPECT_EQ(field.LunghCampo, c.width) << c.name;
        EXPECT_EQ(field.NUMOK, c.kind) << c.name;
        EXPECT_EQ(field.ARRNM, c.rounding) << c.name;
    }
    // Colours and pages come with the fields; fields lie one after the other.
    const INF_CAMPI& code = ArticlesArchive->DatiCampi[GetPredefinedFieldNumber(ArticlesArchive.get(), 1)];
    EXPECT_EQ(code.Colore, 0x0000FF);
    const INF_CAMPI& price = ArticlesArchive->DatiCampi[GetPredefinedFieldNumber(ArticlesArchive.get(), 6)];
    EXPECT_EQ(price.NumPgVis, 1);
    // Starts at 2 because each field is compared with the one before it: a field that starts at 1
    // and is 15 wide puts the next one at 16.
    for (int i = 2; i <= ArticlesArchive->Arita; ++i)
        EXPECT_EQ(ArticlesArchive->DatiCampi[i].InizioCampo,
                  ArticlesArchive->DatiCampi[i - 1].InizioCampo + ArticlesArchive->DatiCampi[i - 1].LunghCampo);
    EXPECT_EQ(elements(CustomersArchive), 0);
    EXPECT_NE(CustomersArchive->NUMARCH, ArticlesArchive->NUMARCH);

    // A customer written through the engine is there after the next start.
    QString record(kBlankRecordLength, QLatin1Char(' '));
    // Writes only the part of the blank, full-length record that belongs to role 1; the other
    // fields stay blank.
    SetArchiveFieldText(CustomersArchive.get(), record, QStringLiteral("Rossi Mario srl"),
                        GetPredefinedFieldNumber(CustomersArchive.get(), 1));
    std::int32_t number = 0;
    EXPECT_GE(AppendRecordToArchive(CustomersArchive.get(), record, number), 0);
    CloseWorkspace();
    EXPECT_TRUE(fileExists("Dati/D_Install.txt"));

    // Put back by hand, as a newly started process would have it; otherwise the second start would
    // work with the value of the first.
    InstallationType = 0;
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    // Must stop the test on a mismatch, because the next line hands the first element to roleText,
    // which dereferences it.
    ASSERT_EQ(elements(CustomersArchive), 1);
    EXPECT_EQ(roleText(CustomersArchive, CustomersArchive->PE(), 1), "Rossi Mario srl");
}

TEST_F(FirstRunTest, AnArchiveThatExistsIsNeverRewritten)
{
    // The customers archive is there with a layout of its own: it stays; the others are made.
    writeStructure("CLIENTI", {{"Nominativo", 1, 30}}, 7, 0);
    writeRecords("CLIENTI", 0, {{1, "Bianchi"}}, AClienti7);
    // A record file without its structure is data too: nothing is written over it.
    writeRecords("FORNITOR", 0, {{1, "Verdi"}}, AFornitori7);
    const QByteArray customers = readFile("Dati/Archivi/CLIENTI.A1K");
    const QByteArray suppliers = readFile("Dati/Archivi/FORNITOR.A1R");

    // Two of the four are made, ARTICOLI and CONTATTI. CLIENTI has its structure and FORNITOR has
    // records, and either one is enough to be skipped.
    EXPECT_EQ(CreateMissingStandardArchives(), 2);
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1K"), customers);
    EXPECT_EQ(readFile("Dati/Archivi/FORNITOR.A1R"), suppliers);
    EXPECT_FALSE(fileExists("Dati/Archivi/FORNITOR.A1K"));
    EXPECT_TRUE(fileExists("Dati/Archivi/ARTICOLI.A1K"));
    EXPECT_TRUE(fileExists("Dati/Archivi/CONTATTI.A1K"));

    // A set-up installation creates nothing, even where an archive is missing.
    ASSERT_TRUE(QFile::remove(path("Dati/Archivi/ARTICOLI.A1K")));
    // The record file has to go as well: left alone it would already prevent the creation, as
    // FORNITOR shows above, and the 0 below would say nothing about D_Install.txt.
    ASSERT_TRUE(QFile::remove(path("Dati/Archivi/ARTICOLI.A1R")));
    writeFile("Dati/D_Install.txt", "T:12/12/2026\r\n");
    InstallationType = 0;
    EXPECT_EQ(CreateMissingStandardArchives(), 0);
    EXPECT_FALSE(fileExists("Dati/Archivi/ARTICOLI.A1K"));
}

TEST_F(FirstRunTest, AMissingFolderSetElsewhereIsLeftToTheFolderCheck)
{
    writeFile("Dati/3Dir_Sys.dat", ".Rete\r\n.Rete\r\n.Rete\\DocPdf\r\n.Rete\\Pdf\r\n\r\n.Rete\\Xml\r\n");
    // Queued before the start, because the question is asked and answered inside StartWorkspace.
    dialogs().QueueAnswer(kAnswerNo);
    StartWorkspace();
    EXPECT_TRUE(ExitRequested);
    // ".Rete" means a folder inside the data folder, so this is the path that would exist if the
    // start had made the archives' folder itself.
    EXPECT_FALSE(QFileInfo::exists(path("Dati/Rete")));
}

}  // namespace
}  // namespace zel
