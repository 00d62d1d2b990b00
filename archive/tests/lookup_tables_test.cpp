/*
 * Checks lookup tables on their way from disk to the grid and back. A table is a text file of
 * alternating value and comment lines, loaded into one shared model whose row 0 holds the column
 * titles and whose pairs start at row 1. The fixture points ArchiveRootFolder at a folder of its
 * own, and its load helper writes a file there and loads it through the normal path lookup.
 * SaveLookupTable takes no argument: it writes the shared model to CurrentTableFile, so tests that
 * save must set that global first.
 */
#include "archive/lookup_tables.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "testsupport/program_folder_fixture.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>

namespace zel {
namespace {

class LookupTablesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        QDir().mkpath(path("Dati/Archivi"));
        // The trailing slash matters: the file name is appended to this folder without a
        // separator.
        ArchiveRootFolder = path("Dati/Archivi/");
    }

    LookupTableModel& table() { return LoadedLookupTable(); }

    void load(const QString& name, const QByteArray& bytes, bool upperCase = false)
    {
        writeFile("Dati/Archivi/" + name, bytes);
        LoadLookupTable(GetLookupTablePath(name, false), upperCase);
    }
};

TEST_F(LookupTablesTest, TablePaths)
{
    EXPECT_EQ(GetLookupTablePath(" ScadFat1 ", false), ArchiveRootFolder + "ScadFat1.tab");
    // Folder and extension of the given name are dropped, so C:\Altro\RubEmail.txt becomes
    // RubEmail.tab; the true argument places it in the system folder.
    EXPECT_EQ(GetLookupTablePath("C:\\Altro\\RubEmail.txt", true), JoinSysFolder("RubEmail.tab"));
    EXPECT_TRUE(IsNoTableName("   "));
    EXPECT_TRUE(IsNoTableName(" .Nascosta"));
    EXPECT_FALSE(IsNoTableName("a.tab"));
    EXPECT_TRUE(GetLookupTablePath(".x", false).isEmpty());
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(LookupTablesTest, OddLineCountShownInTwoColumns)
{
    // Three lines give two rows, (1, Rosso) and (2, empty): a missing last comment line reads as
    // an empty comment.
    load("Colori.tab", "1\r\nRosso\r\n2\r\n");
    EXPECT_EQ(table().cell(0, 0), "Valore");
    EXPECT_EQ(table().cell(0, 1), "Commento");
    EXPECT_EQ(table().lastReadRow(), 2);
    EXPECT_EQ(table().value(1), "1");
    EXPECT_EQ(table().comment(1), "Rosso");
    EXPECT_EQ(table().value(2), "2");
    EXPECT_EQ(table().comment(2), "");
    EXPECT_TRUE(TableHasComments);
    EXPECT_TRUE(table().twoColumnView());
}

TEST_F(LookupTablesTest, ViewsChosenByTheRows)
{
    struct Case {
        const char* what;
        QByteArray file;
        bool twoColumns;
        bool hasComments;
    };
    // The cases reuse one file name and one model, so both results must be worked out afresh at
    // each load; the last case has to undo the comments flag left true by the third.
    const Case cases[] = {
        {"numeric codes with comments: the comment view", "1\r\nRosso\r\n2\r\nVerde\r\n", false, true},
        {"a code that is not all digits", "1\r\nRosso\r\nA2\r\nVerde\r\n", true, true},
        {"an empty value with an empty comment does not count", "1\r\nRosso\r\n\r\n\r\n", false, true},
        {"no comment at all", "1\r\n\r\n2\r\n\r\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load("Vista.tab", c.file);
        EXPECT_EQ(table().twoColumnView(), c.twoColumns);
        EXPECT_EQ(TableHasComments, c.hasComments);
    }
}

TEST_F(LookupTablesTest, MissingTableIsOneEmptyRowWithoutAMessage)
{
    // Two filled rows are loaded first, so that anything left over from them would show once the
    // missing table is loaded.
    load("Vecchia.tab", "A\r\nB\r\nC\r\nD\r\n");
    table().setValueHeader("Indirizzo email");
    LoadLookupTable(GetLookupTablePath("Nessuna", false), false);
    // The placeholder row counts as read but not as used, hence 1 and 0.
    EXPECT_EQ(table().lastReadRow(), 1);
    EXPECT_EQ(table().lastUsedRow(), 0);
    EXPECT_EQ(table().cell(0, 0), "Indirizzo email");
    EXPECT_FALSE(TableHasComments);
    EXPECT_TRUE(table().twoColumnView());
    EXPECT_EQ(table().rowCount(), LookupTableModel::kInitialRowCount);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(LookupTablesTest, TadFallbackUpperCaseValuesAndGrowth)
{
    writeFile("Dati/Archivi/Vecchia.tad", " abc \r\nCommento\r\n");
    // The path resolves to Vecchia.tab, which does not exist; the loader then takes the .tad file
    // beside it.
    LoadLookupTable(GetLookupTablePath("Vecchia", false), true);
    EXPECT_EQ(table().value(1), "ABC");

    QByteArray big;
    for (int i = 1; i <= 400; ++i)
        big += QByteArray::number(i) + "\r\nriga " + QByteArray::number(i) + "\r\n";
    load("Grande.tab", big);
    EXPECT_EQ(table().lastReadRow(), 400);
    // Row 0 for the titles, rows 1 to 400 for the pairs and 30 spare rows make 431.
    EXPECT_EQ(table().rowCount(), 431);
    EXPECT_EQ(table().comment(400), "riga 400");
    EXPECT_EQ(table().loadedRows().size(), 431u);
    EXPECT_EQ(table().loadedRows()[400][1], "riga 400");

    // The grid never shrinks: a smaller table leaves the extra rows empty.
    load("Piccola.tab", "1\r\nUno\r\n");
    EXPECT_EQ(table().rowCount(), 431);
    EXPECT_EQ(table().lastUsedRow(), 1);
}

TEST_F(LookupTablesTest, SavedThroughTheModelAndReadBack)
{
    // The tester watches the model's signals and indexes while it lives, so it is attached before
    // the first change; in Fatal mode a breach of the model contract aborts the run.
    QAbstractItemModelTester tester(&table(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    load("Pagamenti.tab", "");
    CurrentTableFile = GetLookupTablePath("Pagamenti", false);
    EXPECT_TRUE(table().setData(table().index(1, 0), " R030 "));
    table().setCell(1, 1, "Rimessa\t30 gg");
    // A comment without a value is still worth saving; its value line is written empty to keep the
    // pairs aligned.
    table().setCell(3, 1, "solo commento");
    table().setCell(5, 0, "  ");  // blank: not saved
    table().setCell(500, 0, "Z");  // grows the grid
    EXPECT_FALSE(table().setData(table().index(0, 0), "titolo"));  // the title row is fixed
    ASSERT_TRUE(SaveLookupTable());
    // Rows 1, 3 and 500 are written as three consecutive pairs. Gaps are not kept, so after
    // reading back they are rows 1, 2 and 3.
    EXPECT_EQ(readFile("Dati/Archivi/Pagamenti.tab"), "R030\r\nRimessa30 gg\r\n\r\nsolo commento\r\nZ\r\n\r\n");

    load("Pagamenti.tab", readFile("Dati/Archivi/Pagamenti.tab"));
    EXPECT_EQ(table().lastReadRow(), 3);
    EXPECT_EQ(table().value(1), "R030");
    EXPECT_EQ(table().comment(1), "Rimessa30 gg");
    EXPECT_EQ(table().value(2), "");
    EXPECT_EQ(table().comment(2), "solo commento");
    EXPECT_EQ(table().value(3), "Z");
}

TEST_F(LookupTablesTest, SavingOnlyBlankRowsDeletesTheFile)
{
    load("Vuota.tab", "1\r\nUno\r\n");
    CurrentTableFile = GetLookupTablePath("Vuota", false);
    table().clearRows();
    table().setCell(2, 1, " \t ");
    // Deleting the file counts as a successful save, so the result is true although nothing was
    // written.
    EXPECT_TRUE(SaveLookupTable());
    EXPECT_FALSE(fileExists("Dati/Archivi/Vuota.tab"));
}

TEST_F(LookupTablesTest, TableThatCannotBeWrittenIsReported)
{
    load("Tabella.tab", "1\r\nUno\r\n");
    QDir().mkpath(path("Dati/Archivi/Bloccata.tab/x"));  // a folder where the file should be
    CurrentTableFile = GetLookupTablePath("Bloccata", false);
    table().setCell(1, 1, "Modificato");
    EXPECT_FALSE(SaveLookupTable());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(CurrentTableFile));
    // A failed save leaves the edit in the model, so the user's change is not lost.
    EXPECT_EQ(table().comment(1), "Modificato");
}

TEST_F(LookupTablesTest, ReadErrorAfterTheOpenReachesTheCaller)
{
    QSignalSpy resets(&table(), &QAbstractItemModel::modelReset);
    QSignalSpy loaded(&table(), &LookupTableModel::tableLoaded);
    // The process's own memory file opens, and reading its first page fails.
    EXPECT_THROW(LoadLookupTable("/proc/self/mem", false), IoError);
    EXPECT_EQ(resets.count(), 1);  // views are not left inside a reset
    EXPECT_EQ(loaded.count(), 0);
    load("Dopo.tab", "1\r\nUno\r\n");
    EXPECT_EQ(loaded.count(), 1);
}

TEST_F(LookupTablesTest, CommentOfAKey)
{
    // Loading in upper case turns the first value into UNO, which gives two rows with the same
    // key.
    load("Codici.tab",
         "uno\r\nUno\r\nUNO\r\nOne//nota privata\r\nABCDEFG\r\nAlfabeto//nota\r\nVUOTO\r\n\r\n", true);
    struct Case {
        const char* key;
        const char* expected;
    };
    // For " uno " the key is trimmed and matched regardless of case; the comments of both equal
    // rows are joined with " / " and cut at "//". ABCDEFGH finds nothing because it is longer than
    // the stored ABCDEFG and so cannot be a prefix of it.
    const Case cases[] = {
        {" uno ", "(Uno / One)"},
        {"abcde", "(Alfabeto//nota)"},  // no equal value, longer than 4: the whole comment
        {"abc", ""},                     // too short for a prefix match
        {"vuoto", ""},                   // an equal row without comment: nothing, no wrapping
        {"ABCDEFGH", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The old text shows that an empty result really overwrites the caller's string.
        QString text = "vecchio";
        LookupTableComment("(", c.key, ")", text);
        EXPECT_EQ(text, c.expected);
    }
}

}  // namespace
}  // namespace zel
