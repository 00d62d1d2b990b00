// Detail rows read from text files: the CSV and one-field-per-line formats, the column list, the
// fill-empty option, skipped lines, the completion from the articles archive and the errors.

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/file_io.h"
#include "core/shared_names.h"
#include "documents/document_records.h"
#include "documents/text_row_import.h"
#include "documents/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

namespace zel {
namespace {

// Imports rows from small text files against a two-article archive and checks the detail rows that
// result. A test stores its settings with configure, writes its text with writeRows, runs the
// import and reads the outcome back with rows. Settings, rows and archive are globals shared with
// the import, so configure has to come before it. Imports add to the rows already there, which is
// why a test that wants a fresh start between two of them frees the rows itself.
class TextRowImportTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        ResetDocumentParameters();
        // The kind's default of 3 differs from VITE's own 4, so a checked quantity tells which of
        // the two was used.
        DocumentParameters.DefaultQuantity = 3;
        FreeDetailRows();
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 15}, {"Descrizione", 30}, {"UM", 4}, {"IVA", 5, 1, 14}, {"Prezzo 1", 10, 1, 12},
             {"Prezzo 2", 10, 1, 12}, {"Sconti", 20}, {"Q.ta default", 8, 1, 14}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        // Each pair gives a role and the number, counted from 1, of the field above that plays it:
        // {62, 8} ties role 62 to "Q.ta default" and {7, 6} ties role 7 to "Prezzo 2".
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {11, 7}, {62, 8}})
            ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
        test::AppendTestElement(*ArticlesArchive, 1,
                                test::MakeTestRecord(*ArticlesArchive, {{1, "VITE"}, {2, "Vite 4x40"}, {3, "pz"},
                                                                        {4, "22"}, {5, "2,50"}, {6, "2,00"},
                                                                        {7, "10+5"}, {8, "4"}}));
        // DADO leaves fields 6, 7 and 8 empty, so it has no default quantity and the fallback to
        // the kind's 3 can be seen.
        test::AppendTestElement(*ArticlesArchive, 2,
                                test::MakeTestRecord(*ArticlesArchive, {{1, "DADO"}, {2, "Dado M4"}, {3, "pz"},
                                                                        {4, "10"}, {5, "0,20"}}));
    }
    void TearDown() override
    {
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }
    QString writeRows(const QByteArray& text)
    {
        writeFile(QStringLiteral("righe.txt"), text);
        return path(QStringLiteral("righe.txt"));
    }
    // The position in columns is the field (code, description, quantity, price, then VAT and unit)
    // and the value is the column of the file that holds it, counted from 1. Zero means the file
    // does not have the field: {1, 2, 0, 3, 0, 0} reads the price from the third column and no
    // quantity.
    static void configure(std::array<int, kTextImportFieldCount> columns, bool fillEmpty = false, int skip = 0,
                          int deleteAfter = 0)
    {
        DetailImportSettings s;
        s.columns = columns;
        s.fillEmpty = fillEmpty;
        s.skipLines = skip;
        s.deleteAfter = deleteAfter;
        StoreDetailImportSettings(s);
    }
    // Sales side, price list 1, discounts of the articles.
    static void import(const QString& file, const QString& separator, int format, int mode = 2)
    {
        ImportRowsFromTextFile(file, separator, format, 0, 1, 0, 0, mode, mode, true, false);
    }
    static std::vector<Rec_DettFatt2v> rows()
    {
        // The records are copied out of the linked list, so the result stays valid after
        // FreeDetailRows.
        std::vector<Rec_DettFatt2v> list;
        for (ARTC* a = CurrentDocumentRows.head(); a; a = a->Pasucc)
            list.push_back(a->REC);
        return list;
    }
};

TEST_F(TextRowImportTest, CsvColumnsAreCompletedFromTheArticle)
{
    configure({1, 2, 0, 3, 0, 0});
    import(writeRows("vite;Vite speciale;2,5\r\nDADO;;1E1\r\nXX9;Sconosciuto;4\r\n"), QStringLiteral(";"), 1);
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    // Code and description from the file, the price as read, the quantity from "Q.tà di default".
    EXPECT_EQ(r[0].CODART, "VITE");
    // The code was written "vite" in the file: it finds the article all the same and ends up in
    // capitals, while the file's description wins over the article's.
    EXPECT_EQ(r[0].DSCR, "Vite speciale");
    EXPECT_DOUBLE_EQ(r[0].PRZ, 2.5);
    EXPECT_DOUBLE_EQ(r[0].QTA1, 4);
    EXPECT_DOUBLE_EQ(r[0].Numero, 4);
    EXPECT_DOUBLE_EQ(r[0].IVA3, 22);
    EXPECT_EQ(r[0].UM3, "pz");
    // A blank description is the article's; no default quantity gives the kind's; exponents are read.
    EXPECT_EQ(r[1].DSCR, "Dado M4");
    EXPECT_DOUBLE_EQ(r[1].QTA1, 3);
    EXPECT_DOUBLE_EQ(r[1].PRZ, 10);
    // An unknown article keeps exactly what was read.
    EXPECT_EQ(r[2].CODART, "XX9");
    EXPECT_DOUBLE_EQ(r[2].QTA1, 0);
    EXPECT_DOUBLE_EQ(r[2].PRZ, 4);
    EXPECT_EQ(r[2].UM3, "");
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(TextRowImportTest, QuotesDoNotProtectTheSeparator)
{
    configure({1, 2, 0, 0, 0, 0});
    import(writeRows("A1,\"Pen, blue\"\r\n'B2',Mat\xe9ita{x}\r\n"), QStringLiteral(","), 1);
    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].CODART, "A1");
    // The comma inside the quotes splits the text, so the second column is only "Pen with its
    // opening quote, which is then dropped. The rest lands in a third column that no field reads.
    EXPECT_EQ(r[0].DSCR, "Pen");
    // Apostrophes go too, and only the characters 32..122 are kept.
    EXPECT_EQ(r[1].CODART, "B2");
    // The byte e9 and both braces lie outside the kept range, so they vanish without leaving a
    // space.
    EXPECT_EQ(r[1].DSCR, "Matitax");
}

TEST_F(TextRowImportTest, FillEmptyReplacesZerosWithTheArticlesValues)
{
    for (const bool fill : {true, false}) {
        // The import appends, so the first turn's row would otherwise make the size 2 in the
        // second turn.
        FreeDetailRows();
        configure({1, 0, 2, 3, 0, 0}, fill);
        // The tab separates when no separator is given.
        import(writeRows("VITE\t0\t0\r\n"), QString(), 1);
        const auto r = rows();
        ASSERT_EQ(r.size(), 1u);
        // The file holds real zeros, not blanks. With the option on they give way to VITE's 4 and
        // 2,50; with it off they stay, even though the article was found.
        EXPECT_DOUBLE_EQ(r[0].QTA1, fill ? 4 : 0) << fill;
        EXPECT_DOUBLE_EQ(r[0].PRZ, fill ? 2.5 : 0) << fill;
        // Discounts come with a price taken from the article.
        EXPECT_DOUBLE_EQ(r[0].SC1, fill ? 10 : 0) << fill;
    }
}

TEST_F(TextRowImportTest, HeaderLinesAreSkipped)
{
    // An unknown code still becomes a row, as XX9 does above, so an unskipped heading would be
    // imported as a row of its own.
    configure({1, 2, 0, 0, 0, 0}, false, 1);
    import(writeRows("Codice;Descrizione\r\nDADO;Dado\r\n"), QStringLiteral(";"), 1);
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].CODART, "DADO");
}

TEST_F(TextRowImportTest, OneFieldPerLineSkipsColumnsThatNameNoField)
{
    // No field names column 3, so it takes up no line: each row is three lines long, not four, and
    // the third line is the quantity set at column 4.
    configure({1, 2, 4, 0, 0, 0});
    import(writeRows("VITE\r\nVite lunga\r\n7\r\nDADO\r\nDado\r\n2,5\r\n"), QString(), 0);
    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].DSCR, "Vite lunga");
    EXPECT_DOUBLE_EQ(r[0].QTA1, 7);
    EXPECT_EQ(r[1].CODART, "DADO");
    EXPECT_DOUBLE_EQ(r[1].QTA1, 2.5);
    // The price list 2 gives "Prezzo 2"; the header's discounts in mode 1.
    FreeDetailRows();
    // After the format come the header's first discount 5, the price list 2 and the second
    // discount 3. Mode 1 puts 5 and 3 on the row in place of the article's "10+5".
    ImportRowsFromTextFile(writeRows("VITE\r\n\r\n1\r\n"), QString(), 0, 5, 2, 3, 0, 1, 1, true, false);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_DOUBLE_EQ(rows()[0].PRZ, 2);
    EXPECT_EQ(std::tuple(rows()[0].SC1, rows()[0].SC2), std::tuple(5.0, 3));
}

TEST_F(TextRowImportTest, BadNumbersAndMissingFilesAreReported)
{
    configure({1, 0, 2, 0, 0, 0});
    const QString file = writeRows("VITE;tre\r\nDADO;x\r\n");
    import(file, QStringLiteral(";"), 1);
    ASSERT_EQ(rows().size(), 2u);
    // A quantity that cannot be read becomes 0 and not VITE's default of 4. Both rows are kept,
    // and the two bad values give a single message.
    EXPECT_DOUBLE_EQ(rows()[0].QTA1, 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Dati numerici errati -> " + file));

    FreeDetailRows();
    // Clearing the dialogs lets the count below cover the missing file alone.
    dialogs().Clear();
    const QString missing = path(QStringLiteral("nessuno.txt"));
    ImportDetailRowsFromText(missing, QString(), 1, 0, 1, 0, 0, 2, 2, true, false);
    EXPECT_TRUE(rows().empty());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Nell'apertura del file:" + missing));

    // An empty file imports nothing.
    import(writeRows(""), QStringLiteral(";"), 1);
    EXPECT_TRUE(rows().empty());
}

TEST_F(TextRowImportTest, TheImportedFileIsDeletedAsSet)
{
    configure({1, 0, 0, 0, 0, 0}, false, 0, 2);
    const QString file = writeRows("VITE\r\n");
    // With deleteAfter 2 the user is asked, and the queued No keeps the file for the second
    // import. With 1 it goes without a question.
    dialogs().QueueAnswer(kAnswerNo);
    ImportDetailRowsFromText(file, QString(), 1, 0, 1, 0, 0, 2, 2, true, false);
    EXPECT_EQ(dialogs().last().request.text, "Cancello il file importato: " + file);
    EXPECT_TRUE(FileExists(file));
    configure({1, 0, 0, 0, 0, 0}, false, 0, 1);
    ImportDetailRowsFromText(file, QString(), 1, 0, 1, 0, 0, 2, 2, true, false);
    EXPECT_FALSE(FileExists(file));
    // Nothing frees the rows between the two imports, so each one has added its own.
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(TextRowImportTest, SettingsGoBackWhereTheyWereRead)
{
    DetailImportSettings s;
    s.fileName = QStringLiteral("C:\\dati\\ordine.csv");
    s.askEachTime = false;
    s.format = 1;
    s.separator = QStringLiteral(";");
    s.fillEmpty = true;
    s.deleteAfter = 2;
    s.skipLines = 3;
    s.columns = {2, 1, 0, 5, 0, 6};
    StoreDetailImportSettings(s);
    // The columns are stored as text with a bar after each number, the last one included.
    EXPECT_EQ(DetailImportFieldOrder, "2|1|0|5|0|6|");
    const DetailImportSettings back = LoadDetailImportSettings();
    EXPECT_EQ(std::tuple(back.fileName, back.askEachTime, back.format, back.separator, back.fillEmpty, back.deleteAfter,
                         back.skipLines, back.columns),
              std::tuple(s.fileName, s.askEachTime, s.format, s.separator, s.fillEmpty, s.deleteAfter, s.skipLines,
                         s.columns));
    // The core's default list of four columns leaves VAT and unit out.
    EXPECT_EQ(ParseImportColumnList(QStringLiteral("1|2|3|4|")), (std::array<int, 6>{1, 2, 3, 4, 0, 0}));
}

}  // namespace
}  // namespace zel
