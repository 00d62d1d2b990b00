/*
 * Checks the .A1K structure files from both sides: SAVE_A1K writes a field table whose raw lines
 * are compared, and LOAD_A1K reads files that were saved or typed by hand. A file is four header
 * lines followed by blocks, each block holding some properties for all fields before the next
 * block begins, so one line too many or too few shifts everything after it. Field tables are used
 * from index 1. The last test goes through an archive descriptor instead, saving its structure and
 * reloading the archive from disk.
 */
#include "archive/structure_file.h"

#include "archive/archive_load.h"

#include "archive/tests/archive_folder_helpers.h"
#include "core/random_source.h"
#include "core/slot_file.h"
#include "core/wait_window.h"

#include <QFile>

#include <csignal>
#include <sys/resource.h>

namespace zel {
namespace {

using StructureFileTest = test::ArchiveFolderTest;

// Two fields with every stored property set, and flags in force that differ from the stored ones.
TINF_CAMPI RichTable()
{
    // Entry 0 stays cleared, since the fields start at 1.
    TINF_CAMPI fields{};
    INF_CAMPI& a = fields[1];
    a.NomeCampo = "Codice";
    a.InizioCampo = 1;
    a.LunghCampo = 10;
    a.NUMOK = 1;
    a.ARRNM = 12;
    a.LHELP = "Il codice";
    a.LFORM = "[Descrizione]";
    a.NFINF = "InfoCodice";
    a.NFTAB = "TabCodice";
    a.MODIF = 3;
    a.EsisteTabOk = true;
    // Index 0 is the record-window flag and index 1 the search flag. The pair in force is the
    // exact reverse of the stored pair, so a save that took the wrong one would swap the flag
    // lines checked below.
    a.CampoAttivoOk_0Ana1Ric_Def = {true, false};
    a.CampoAttivoOk_0Ana1Ric_Att = {false, true};
    a.TpInfo = 7;
    a.Colore = 0x00FF8000;
    a.NumPgVis = 2;
    INF_CAMPI& b = fields[2];
    b.NomeCampo = "Descrizione";
    b.InizioCampo = 11;
    b.LunghCampo = 40;
    b.NUMOK = 2;
    // Needs a value, because a blank table name is loaded as a default name and would no longer
    // equal what was saved.
    b.NFTAB = "TabDescr";
    b.CampoAttivoOk_0Ana1Ric_Def = {false, true};
    b.CampoAttivoOk_0Ana1Ric_Att = {true, false};
    return fields;
}

TEST_F(StructureFileTest, SaveThenLoadKeepsEveryStoredPropertyInTheFileLayout)
{
    const TINF_CAMPI saved = RichTable();
    ASSERT_TRUE(SAVE_A1K("MAGAZZINI", 2, 102, saved, 42));

    const QByteArray bytes = readFile("Dati/Archivi/MAGAZZINI.A1K");
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Dropping the last CR LF avoids an empty piece at the end of the split. The lines before it
    // keep their CR, which is why they are trimmed when compared.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    // 3 + 2 + 5 + 1 + 1 + 3 + 1 lines per field in blocks A to G.
    ASSERT_EQ(lines.size(), 4 + 16 * 2);
    // The archive number (42) stands before the record class (102) in the file, while SAVE_A1K
    // takes them the other way round.
    EXPECT_TRUE(bytes.startsWith("0\r\n2\r\n42\r\n102\r\nCodice\r\n"));
    // Block D holds the stored record-window flags (1, empty), block G the stored search flags.
    EXPECT_EQ(lines[4 + 6 + 4 + 10].trimmed(), "1");
    // With two fields, block D starts at index 24: 4 header lines, then 6, 4 and 10 lines for
    // blocks A, B and C. This is the flag of the second field.
    EXPECT_EQ(lines[4 + 6 + 4 + 10 + 1].trimmed(), "");
    // Blocks D, E and F take 2, 2 and 6 lines from index 24 on, so block G starts at 34.
    EXPECT_EQ(lines[34].trimmed(), "");
    EXPECT_EQ(lines[35].trimmed(), "1");

    QString name = "MAGAZZINI";
    std::int32_t count = 0, recordClass = 0, number = 0;
    TINF_CAMPI loaded{};
    ASSERT_TRUE(LOAD_A1K(name, count, recordClass, loaded, number));
    EXPECT_EQ(name, "MAGAZZINI");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(recordClass, 102);
    EXPECT_EQ(number, 42);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const INF_CAMPI& want = saved[i];
        const INF_CAMPI& got = loaded[i];
        EXPECT_EQ(got.NomeCampo, want.NomeCampo);
        EXPECT_EQ(got.InizioCampo, want.InizioCampo);
        EXPECT_EQ(got.LunghCampo, want.LunghCampo);
        EXPECT_EQ(got.NUMOK, want.NUMOK);
        EXPECT_EQ(got.ARRNM, want.ARRNM);
        EXPECT_EQ(got.LHELP, want.LHELP);
        EXPECT_EQ(got.LFORM, want.LFORM);
        EXPECT_EQ(got.NFINF, want.NFINF);
        EXPECT_EQ(got.NFTAB, want.NFTAB);
        EXPECT_EQ(got.MODIF, want.MODIF);
        EXPECT_EQ(got.EsisteTabOk, want.EsisteTabOk);
        // Only the stored pair is compared; the flags in force were set to differ and are not what
        // the file holds.
        EXPECT_EQ(got.CampoAttivoOk_0Ana1Ric_Def, want.CampoAttivoOk_0Ana1Ric_Def);
        EXPECT_EQ(got.TpInfo, want.TpInfo);
        EXPECT_EQ(got.Colore, want.Colore);
        EXPECT_EQ(got.NumPgVis, want.NumPgVis);
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(StructureFileTest, TextsAreWrittenTrimmedWithoutControlCharacters)
{
    // Control characters are dropped without a space in their place, so the words run together. A
    // line break that got through would become an extra line and shift the properties after it.
    TINF_CAMPI fields{};
    fields[1].NomeCampo = "  Nome\tcampo  ";
    fields[1].LHELP = "riga\r\naltra";
    ASSERT_TRUE(SAVE_A1K("NOTE", 1, 1, fields, 3));
    QString name = "NOTE";
    std::int32_t count = 0, recordClass = 0, number = 0;
    TINF_CAMPI loaded{};
    ASSERT_TRUE(LOAD_A1K(name, count, recordClass, loaded, number));
    EXPECT_EQ(loaded[1].NomeCampo, "Nomecampo");
    EXPECT_EQ(loaded[1].LHELP, "rigaaltra");
}

TEST_F(StructureFileTest, NoFieldsIsFourLinesAndLoadsEmpty)
{
    ASSERT_TRUE(SAVE_A1K("VUOTO", 0, 1, TINF_CAMPI{}, 0));
    EXPECT_EQ(readFile("Dati/Archivi/VUOTO.A1K"), QByteArray("0\r\n0\r\n0\r\n1\r\n"));
    QString name = "VUOTO";
    // Count and number start at values other than 0, so the zeros below must come from the load.
    std::int32_t count = 5, recordClass = 0, number = 9;
    TINF_CAMPI loaded{};
    ASSERT_TRUE(LOAD_A1K(name, count, recordClass, loaded, number));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(recordClass, 1);
}

TEST_F(StructureFileTest, OldestFormEndingAfterTheNamesLoadsWithEverythingElseCleared)
{
    // The header gives two fields, number 5 and class 1. Then come three lines per field, name,
    // start and width, and the file ends there.
    writeFile("Dati/Archivi/VECCHIO.A1K", "0\r\n2\r\n5\r\n1\r\nRagione Sociale\r\n1\r\n30\r\n  \r\n31\r\n20\r\n");
    QString name = "VECCHIO";
    std::int32_t count = 0, recordClass = 0, number = 0;
    TINF_CAMPI loaded{};
    ASSERT_TRUE(LOAD_A1K(name, count, recordClass, loaded, number));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(loaded[1].NomeCampo, "Ragione Sociale");
    EXPECT_EQ(loaded[1].LunghCampo, 30);
    // The second name is two blanks in the file, and a blank name is loaded as "#".
    EXPECT_EQ(loaded[2].NomeCampo, "#");
    EXPECT_EQ(loaded[2].InizioCampo, 31);
    // Lines beyond the end of the file count as empty, which gives zero, false or an empty text
    // and raises no error.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(loaded[i].NUMOK, 0);
        EXPECT_TRUE(loaded[i].LHELP.isEmpty());
        EXPECT_TRUE(loaded[i].LFORM.isEmpty());
        EXPECT_FALSE(loaded[i].CampoAttivoOk_0Ana1Ric_Def[0]);
        EXPECT_FALSE(loaded[i].CampoAttivoOk_0Ana1Ric_Def[1]);
        EXPECT_FALSE(loaded[i].EsisteTabOk);
    }
    // A blank table name takes the default name of the field.
    EXPECT_EQ(loaded[1].NFTAB, "X_RagioneSociale");
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(StructureFileTest, WithoutAnySearchFlagTheSearchTakesTheRecordWindowFlags)
{
    TINF_CAMPI fields = RichTable();
    // No field has a search flag, so the load copies the record-window flags: field 1 becomes
    // searchable and field 2 does not. The rule looks at the whole table: in the round trip above,
    // field 2 has a search flag and field 1 correctly stays without one.
    fields[1].CampoAttivoOk_0Ana1Ric_Def = {true, false};
    fields[2].CampoAttivoOk_0Ana1Ric_Def = {false, false};
    ASSERT_TRUE(SAVE_A1K("RICERCA", 2, 1, fields, 1));
    QString name = "RICERCA";
    std::int32_t count = 0, recordClass = 0, number = 0;
    TINF_CAMPI loaded{};
    ASSERT_TRUE(LOAD_A1K(name, count, recordClass, loaded, number));
    EXPECT_TRUE(loaded[1].CampoAttivoOk_0Ana1Ric_Def[1]);
    EXPECT_FALSE(loaded[2].CampoAttivoOk_0Ana1Ric_Def[1]);
}

TEST_F(StructureFileTest, NonNumericLinesLoadAsZeroWithOneErrorNamingTheFile)
{
    // Two lines are not numbers, "sette" for the archive number and "uno" for the start. The load
    // still succeeds, goes on to read the width 10, and shows one message for both.
    writeFile("Dati/Archivi/ROTTO.A1K", "0\r\n1\r\nsette\r\n1\r\nCodice\r\nuno\r\n10\r\n");
    QString name = "ROTTO";
    std::int32_t count = 0, recordClass = 0, number = 9;
    TINF_CAMPI loaded{};
    ASSERT_TRUE(LOAD_A1K(name, count, recordClass, loaded, number));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(loaded[1].InizioCampo, 0);
    EXPECT_EQ(loaded[1].LunghCampo, 10);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("ROTTO.A1K"));
}

TEST_F(StructureFileTest, MissingStructureIsReportedOnlyForUserArchives)
{
    QString name = "MAGAZZINI";
    // Values that a failed load must leave alone; the checks below find them unchanged.
    std::int32_t count = 3, recordClass = 4, number = 5;
    TINF_CAMPI loaded{};
    loaded[1].NomeCampo = "tenuto";
    EXPECT_FALSE(LOAD_A1K(name, count, recordClass, loaded, number));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("L' archivio MAGAZZINI non e' su disco"));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(recordClass, 4);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(loaded[1].NomeCampo, "tenuto");

    dialogs().Clear();
    // CLIENTI is a standard archive, so its absence makes the load fail without a message.
    QString main = "CLIENTI";
    EXPECT_FALSE(LOAD_A1K(main, count, recordClass, loaded, number));
    // Once an exit is requested, even the user archive reported above is no longer mentioned.
    ExitRequested = true;
    EXPECT_FALSE(LOAD_A1K(name, count, recordClass, loaded, number));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(StructureFileTest, EachSaveKeepsThePreviousFileAsARotatingBackup)
{
    // The draw from 0 to 2 chooses the digit of the backup's extension. Fixing it at 1 sends every
    // backup to .Sk1, so the third save must replace the second save's backup.
    SetRandomSource([](int low, int high) {
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 2);
        return 1;
    });
    TINF_CAMPI fields = RichTable();
    ASSERT_TRUE(SAVE_A1K("MAGAZZINI", 1, 1, fields, 1));
    // The first save finds no earlier file and so leaves no backup.
    EXPECT_TRUE(archiveFiles("MAGAZZINI.Sk*").isEmpty());
    ASSERT_TRUE(SAVE_A1K("MAGAZZINI", 1, 1, fields, 2));
    ASSERT_TRUE(SAVE_A1K("MAGAZZINI", 1, 1, fields, 3));
    // The second backup replaced the first under the same name.
    EXPECT_EQ(archiveFiles("MAGAZZINI.*"), QStringList({"MAGAZZINI.A1K", "MAGAZZINI.Sk1"}));
    // The third header line is the archive number: the backup holds save 2 and the structure file
    // holds save 3.
    EXPECT_TRUE(readFile("Dati/Archivi/MAGAZZINI.Sk1").startsWith("0\r\n1\r\n2\r\n"));
    EXPECT_TRUE(readFile("Dati/Archivi/MAGAZZINI.A1K").startsWith("0\r\n1\r\n3\r\n"));
}

TEST_F(StructureFileTest, ASaveThatCannotWriteKeepsTheOldStructureAndSaysSo)
{
    ASSERT_TRUE(SAVE_A1K("MAGAZZINI", 1, 1, RichTable(), 1));
    const QByteArray before = readFile("Dati/Archivi/MAGAZZINI.A1K");
    // A disk that takes no more than a few bytes of any file.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which would end the process by default. Ignored, it
    // lets the write fail with an error that SAVE_A1K can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    // Only the soft limit is lowered, because a process may raise that again without special
    // rights.
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The result is kept and checked after the limit is restored. The limit holds for the whole
    // process, so a failed check made here could leave it in force for later tests.
    const bool saved9 = SAVE_A1K("MAGAZZINI", 2, 1, RichTable(), 9);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved9);
    EXPECT_EQ(readFile("Dati/Archivi/MAGAZZINI.A1K"), before);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("MAGAZZINI.A1K"));
}

TEST_F(StructureFileTest, SavingADescriptorsStructureCanReloadTheArchive)
{
    writeStructure("MAGAZZINI", {{"Codice", 1, 10}, {"Nome", 11, 20}}, 12, 2);
    writeRecords("MAGAZZINI", 2, {{1, "uno"}, {2, "due"}}, APersonale78);
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, APersonale78, "MAGAZZINI");
    ASSERT_TRUE(LoadArchive(archive.get(), "MAGAZZINI", false, true));
    archive->DatiCampi[2].NomeCampo = "Nominativo";
    // A mark that exists only in memory; its disappearance shows that the elements were really
    // read again.
    archive->Elements.first()->ValidoSel = true;

    SaveArchiveStructure(archive.get(), true, true);
    EXPECT_TRUE(readFile("Dati/Archivi/MAGAZZINI.A1K").contains("\r\nNominativo\r\n"));
    // The number given to writeStructure survives both the save and the reload.
    EXPECT_EQ(archive->NUMARCH, 12);
    ASSERT_EQ(archive->Elements.size(), 2u);
    // Loaded again: the flags of the old list are gone.
    EXPECT_FALSE(archive->Elements.first()->ValidoSel);
    EXPECT_EQ(archive->DatiCampi[2].NomeCampo, "Nominativo");
    EXPECT_FALSE(IsWaitWindowShown());
    EXPECT_TRUE(dialogs().shown().empty());
}

}  // namespace
}  // namespace zel
