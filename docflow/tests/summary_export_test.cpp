// The summary export over stored invoices: the file read back byte for byte (Windows-1252, CR LF,
// header line), each document's own rows, answers and party, skipped documents, the standard export,
// a file that cannot be written, and the "~24" configuration saved and read again.

#include "docflow/summary_export.h"

#include "archive/archive_model.h"
#include "archive/masterdata_hooks.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/program_folders.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "masterdata/category_tables.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zel {
namespace {

// Runs the export without its form and compares the written file byte for byte. SetUp builds a
// customers archive, stores two invoices for party 7 and prepares spec from that archive; tests
// mark fields with use, call RunSummaryExport and read the result with exported. The configuration
// tests save and load the same specification, which must be prepared before a load. Kind, year,
// series, archive and category names are globals, so SetUp sets them before storing and TearDown
// undoes the ones that would outlast the test.
class SummaryExportTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ASSERT_TRUE(QDir().mkpath(path("Scambio")));
        ArchiveRootFolder = path("Dati/Archivi/");
        ExchangeFolder = path("Scambio/");
        ResetDocumentParameters();
        DocumentParameters.AlphanumericNumbering = false;
        CustomersArchive = test::MakeTestArchive({{"Ragione sociale", 20}, {"Zona", 10}}, AClienti7,
                                                 QStringLiteral("CLIENTI"));
        // Element 7 is the party both invoices point to; its zone "2-Sud" matches category 2,
        // named just below.
        test::AppendTestElement(*CustomersArchive, 7,
                                test::MakeTestRecord(*CustomersArchive, {{1, "Rossi spa"}, {2, "2-Sud"}}));
        CategoryNames[0][2] = QStringLiteral("Sud");
        // The zone field holds the customers' first category.
        CustomersArchive->DAT.CorrCampiDef3[CategoryKindRole(0, false)] = 2;
        // Kind, year and series select the document files, so they must be set before the first
        // store.
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        // Packages, quantities and totals differ between the two invoices, so a value taken from
        // the wrong document or column shows up in the file.
        store(1, "Fattura", 2, 3, "consegna al piano");
        store(2, "Fattura", 5, 7, "");
        // Number 3 is never stored and stands in the middle, so the export has to pass over it and
        // still reach document 2.
        refs = {{1, 0, 2024}, {3, 0, 2024}, {2, 0, 2024}};
        // Comes after the archive is filled because table 4 is laid out from its fields: row 1 is
        // the name, row 2 the zone.
        PrepareSummaryExportSpecification(spec, CustomersArchive.get());
    }

    // Category name, detail rows and archive outlive the test object, so they are released here,
    // before the base fixture closes down.
    void TearDown() override
    {
        RestoreDefaultMasterDataServices();
        CategoryNames[0][2].clear();
        FreeDetailRows();
        FreeArchiveDescriptor(CustomersArchive);
        test::ProgramFolderTest::TearDown();
    }

    // An invoice to party 7 with one row of the packages and quantity, and the first answer.
    static void store(int number, const char* name, double packages, double quantity, const char* answer)
    {
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = h.NUM_FATT = number;
        h.NOMECLIFATT = 7;
        h.NomeDoc = QString::fromUtf8(name);
        h.DestFattNom1 = QStringLiteral("Rossi spa");
        h.DestFattCit = QStringLiteral("Forlì");
        h.DGG = 10;
        h.DMM = 1;
        h.DAA = 2024;
        h.TOT_FATTURA = 100 * number;
        h.RISPOSTE3[0] = QString::fromUtf8(answer);
        // The party is held in the key as well as in the header, and both must name the same
        // customer.
        CurrentDocumentKey.NOMECLIFATT = 7;
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = QStringLiteral("VITE");
        row.REC.QTA1 = quantity;
        row.REC.Ncolli = packages;
        AppendDetailRow(std::move(row));
        // On failure this leaves only store, not SetUp, but the recorded fatal failure still keeps
        // the test body from running.
        ASSERT_TRUE(SaveCurrentDocument(true));
    }

    // Marks one field for export at a position. Type and transform are overwritten even when
    // omitted, ending up empty; length and prefix are left alone, so a test sets those itself.
    // Rows start at 1, below the heading.
    void use(int table, int row, int position, const QString& type = {}, const QString& transform = {})
    {
        ExportGrid& g = spec.table(table);
        g.at(row, kFieldPosition) = QString::number(position);
        g.at(row, kFieldExport) = QStringLiteral("S");
        g.at(row, kFieldType) = type;
        g.at(row, kFieldTransform) = transform;
    }

    QByteArray exported() const { return readFile("Scambio/riepilogo.txt"); }

    std::vector<RecDocumentRef> refs;
    SummaryExportSpecification spec;
};

TEST_F(SummaryExportTest, EachDocumentWritesItsOwnRowsAnswersAndPartyWithAHeaderLine)
{
    spec.Parameters.FileName = QStringLiteral("riepilogo");
    spec.Parameters.CategoriesMode = 2;
    use(1, 9, 1);
    use(1, 35, 2);
    use(1, 33, 3);
    use(3, 19, 4);
    use(3, 34, 5);
    use(2, 1, 6);
    use(4, 2, 7);
    use(3, 15, 8);
    // Row 6 of the list names position 6, so the header line shows "Note" there, while the other
    // columns keep their own field names.
    spec.SpecificationList.at(6, kSpecName) = QStringLiteral("Note");
    // Rows of another document in memory must not count for the exported ones.
    CurrentDocumentRows.clear();
    ARTC other;
    InitDetailRow(other);
    // If the rows in memory were used, 99 would appear in the packages and quantity columns
    // instead of 2 and 3 for document 1.
    other.REC.QTA1 = 99;
    other.REC.Ncolli = 99;
    AppendDetailRow(std::move(other));

    spec.Parameters.Delimiter = 3;
    ASSERT_TRUE(RunSummaryExport(spec, refs));
    // Document 3 does not exist: it is skipped and the progressive counts only what was written.
    const QByteArray expected = "Numero Fattura;N. Progressivo;Citt\xe0 destinatario;Totale Numero Colli;"
                                "Quantit\xe0 Totale;Note;Zona;TOTALE documento;\r\n"
                                "01;1;Forl\xec;2;3;consegna al piano;2-Sud;100,00;\r\n"
                                "02;2;Forl\xec;5;7;;2-Sud;200,00;\r\n";
    // Document 2 has no answer, yet its column is kept: the two semicolons after 7 enclose an
    // empty field, so the later columns stay aligned.
    EXPECT_EQ(exported(), expected);
    EXPECT_EQ(dialogs().texts().last(), "Esportazione dati terminata");
}

TEST_F(SummaryExportTest, ADocumentWithAValueTooLongIsLeftOutNamedAndTheOthersKeepTheirCount)
{
    spec.Parameters.FileName = QStringLiteral("riepilogo");
    spec.Parameters.Delimiter = 3;
    spec.Parameters.FieldNames = false;
    use(1, 35, 1);
    // The length holds the value; the prefix is written beside it: "7" fits in 1 as "Q=7".
    use(3, 34, 2);
    // Document 2 has quantity 7, one character, so it fits; counting the prefix, "Q=7" would need
    // three.
    spec.table(3).at(34, kFieldLength) = QStringLiteral("1");
    spec.table(3).at(34, kFieldPrefix) = QStringLiteral("Q=");
    // "consegna al piano" does not fit in 5: document 1 is left out, never written cut.
    use(2, 1, 3);
    spec.table(2).at(1, kFieldLength) = QStringLiteral("5");
    spec.table(2).at(1, kFieldPrefix) = QStringLiteral("N:");
    // Leaving a document out is not a failure: the run still returns true and reports it in a
    // warning.
    ASSERT_TRUE(RunSummaryExport(spec, refs));
    // The document written is the first of the file: its running number is 1.
    EXPECT_EQ(exported(), QByteArray("1;Q=7;N:;\r\n"));
    const QStringList texts = dialogs().texts();
    ASSERT_GE(texts.size(), 2);
    // The closing message comes last, so the warning is the one before it; the size check above
    // keeps this index valid.
    const QString warning = texts[texts.size() - 2];
    EXPECT_TRUE(warning.contains("Documenti non esportati, un valore non entra nella lunghezza del campo: 1"))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains("Doc. 1/2024: campo ")) << warning.toStdString();
    // The warning quotes the refused value whole and with its prefix, although only the 17
    // characters of the answer are measured against 5.
    EXPECT_TRUE(warning.contains("(lunghezza 5): N:consegna al piano")) << warning.toStdString();
    EXPECT_FALSE(warning.contains("Doc. 2/2024")) << warning.toStdString();
    EXPECT_EQ(texts.last(), "Esportazione dati terminata");
}

TEST_F(SummaryExportTest, StandardExportReplacesInvioWithTabsAndKeepsTheSettings)
{
    // The extension is already there and is not added twice; the other tests give the bare name
    // and find the same file.
    spec.Parameters.FileName = QStringLiteral("riepilogo.txt");
    spec.Parameters.Delimiter = 11;
    spec.Parameters.Qualifier = 2;
    spec.Parameters.FieldNames = false;
    spec.Parameters.StandardExport = true;
    use(1, 1, 1);
    use(3, 15, 2, QStringLiteral("N"));
    ASSERT_TRUE(RunSummaryExport(spec, {{2, 0, 2024}}));
    EXPECT_EQ(exported(), "Rossi spa\t200,00\t\r\n");
    // The run writes the standard values into the caller's specification, so the 11 and 2 set
    // above are gone afterwards.
    EXPECT_EQ(spec.Parameters.Delimiter, 2);
    EXPECT_EQ(spec.Parameters.Qualifier, 0);
    EXPECT_EQ(spec.Parameters.NumberTransform, 1);
    EXPECT_EQ(spec.Parameters.CategoriesMode, 1);
}

TEST_F(SummaryExportTest, AFileThatCannotBeCreatedIsReportedAndNothingElseHappens)
{
    // A plain file takes the place of the folder, so nothing can be created beneath it.
    writeFile("Scambio/occupato", "x");
    spec.Parameters.Folder = path("Scambio/occupato/");
    spec.Parameters.FileName = QStringLiteral("riepilogo");
    use(1, 1, 1);
    EXPECT_FALSE(RunSummaryExport(spec, refs));
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().texts().last().contains("Errore nella scrittura del file:"));
    EXPECT_TRUE(dialogs().texts().last().contains(path("Scambio/occupato/riepilogo.txt")));
    EXPECT_FALSE(dialogs().texts().contains("Esportazione dati terminata"));
}

TEST_F(SummaryExportTest, ConfigurationRoundTripGrowsTheConstantsAndWritesTheSameFile)
{
    spec.Parameters.FileName = QStringLiteral("riepilogo");
    spec.Parameters.Delimiter = 9;
    spec.Parameters.Qualifier = 1;
    spec.Parameters.SplitDelimiter = 11;
    use(1, 1, 1);
    use(3, 15, 2, QStringLiteral("N"), QStringLiteral("1"));
    ExportGrid& constants = spec.table(kSummaryConstantsTable);
    // Row 0 is the heading, so 200 constants need 201 rows.
    constants.resize(201, kFieldTableColumns);
    for (int r = 1; r <= 200; ++r)
        constants.at(r, kFieldName) = QStringLiteral("Costante %1").arg(r);
    // Exporting the very last constant makes the file comparison at the end depend on the whole
    // table having been read back.
    constants.at(200, kFieldPosition) = QStringLiteral("3");
    constants.at(200, kFieldExport) = QStringLiteral("S");
    constants.at(200, kFieldPrefix) = QStringLiteral("fine");
    spec.SpecificationList.at(1, kSpecName) = QStringLiteral("Cliente");
    spec.SpecificationList.at(1, kSpecExample) = QStringLiteral("Rossi");
    ASSERT_TRUE(RunSummaryExport(spec, refs));
    const QByteArray first = exported();

    const QString file = path("Dati/Sys/prova.~24");
    ASSERT_TRUE(SaveSummaryExportConfiguration(file, spec));
    SummaryExportSpecification loaded;
    // Loading fills a specification that is already laid out, so it is prepared from the same
    // archive first.
    PrepareSummaryExportSpecification(loaded, CustomersArchive.get());
    ASSERT_TRUE(LoadSummaryExportConfiguration(file, loaded));
    // Loading leaves empty constants after the last one in use: 200 saved plus 60 spare make 260,
    // and the spare rows are numbered too.
    EXPECT_EQ(loaded.table(kSummaryConstantsTable).Rows - 1, 260);
    EXPECT_EQ(loaded.SpecificationList.Rows, 2 + 30);
    EXPECT_EQ(loaded.table(kSummaryConstantsTable).at(200, kFieldName), "Costante 200");
    EXPECT_EQ(loaded.table(kSummaryConstantsTable).at(260, 0), "260");
    EXPECT_EQ(loaded.Parameters.Delimiter, 9);
    EXPECT_EQ(loaded.Parameters.Qualifier, 1);
    EXPECT_EQ(loaded.Parameters.SplitDelimiter, 11);
    EXPECT_TRUE(loaded.Parameters.FieldNames);
    ASSERT_TRUE(RunSummaryExport(loaded, refs));
    EXPECT_EQ(exported(), first);
    // The file's own layout: the parameter lines, 60 empty lines and the marker.
    const QList<QByteArray> lines = readFile("Dati/Sys/prova.~24").split('\n');
    EXPECT_EQ(lines[0], "riepilogo\r");
    EXPECT_EQ(lines[2], "\r");
    EXPECT_EQ(lines[4], "9\r");
    EXPECT_EQ(lines[72], "ScNfilVx9Ukj\r");
    EXPECT_EQ(lines[73], "51\r");
    EXPECT_EQ(lines[74], "11\r");
}

TEST_F(SummaryExportTest, ForeignTruncatedOrMissingConfigurationsNeverBreakTheSpecification)
{
    spec.table(1).at(1, kFieldPosition) = QStringLiteral("1");
    spec.Parameters.FileName = QStringLiteral("prima");
    // Missing: nothing changes.
    EXPECT_FALSE(LoadSummaryExportConfiguration(path("Dati/Sys/manca.~24"), spec));
    EXPECT_EQ(spec.table(1).at(1, kFieldPosition), "1");
    EXPECT_EQ(spec.Parameters.FileName, "prima");

    // Four kinds of bad content: a few lines without the marker, the marker followed by a number
    // too large for 32 bits and a negative one, the marker with implausible sizes, and one long
    // line with no break.
    const QByteArray foreign[] = {
        "nome\r\n\r\nx\r\n",
        "a\r\nb\r\n1\r\n2\r\n3\r\n\r\n\r\n\r\n\r\n\r\n\r\nScNfilVx9Ukj\r\n99999999999\r\n-4\r\n",
        "a\r\nb\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nScNfilVx9Ukj\r\n900\r\n40\r\nS\r\nX\r\n",
        QByteArray(5000, 'z'),
    };
    for (const QByteArray& bytes : foreign) {
        writeFile("Dati/Sys/estraneo.~24", bytes);
        // A fresh specification for each file, so that what one leaves behind cannot hide or cause
        // a failure in the next.
        SummaryExportSpecification s;
        PrepareSummaryExportSpecification(s, CustomersArchive.get());
        // Unlike a missing file, one that can be opened counts as loaded even when its content
        // makes no sense.
        EXPECT_TRUE(LoadSummaryExportConfiguration(path("Dati/Sys/estraneo.~24"), s));
        // Sizes read from the file must not resize the fixed tables: they keep the layout given by
        // the preparation, 3 rows in table 4 being the heading and the two customer fields.
        EXPECT_EQ(s.table(1).Rows, kSummaryHeaderRows + 1);
        EXPECT_EQ(s.table(1).Columns, kFieldTableColumns);
        EXPECT_EQ(s.table(4).Rows, 3);
    }
    // The texts are joined because it does not matter which of the files raised the message.
    EXPECT_TRUE(dialogs().texts().join('\n').contains("Dati numerici errati"));
}

}  // namespace
}  // namespace zel
