/*
 * Checks the VAT table laid down by a first run from three sides: the lookups by code, the invoice
 * written with a code, and the invoice read back. After install(), writeInvoice() fills the global
 * header and rows and leaves the written lines in state, where summaries() finds the VAT blocks.
 * The import tests then load the file just written and look at the same globals, so each step
 * overwrites the document of the step before. A user's own table is tested separately, since it
 * has to be in place before the default tables are installed.
 */
#include "archive/archive_load.h"
#include "archive/default_tables.h"
#include "archive/field_roles.h"
#include "archive/lookup_tables.h"
#include "archive/standard_archives.h"
#include "core/einvoice_files.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/einvoice_file_names.h"
#include "edocs/fatturapa_import.h"
#include "edocs/tests/fatturapa_writer_fixture.h"
#include "testsupport/fatturapa_schema.h"

#include <QDir>

namespace zel {
namespace {

// A new installation's articles archive with the tables laid down beside it, and an invoice to a
// company written through the FatturaPA writer.
class DefaultVatTableTest : public test::FatturaPAInvoiceTest {
protected:
    void SetUp() override
    {
        FatturaPAInvoiceTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
    }

    // The first run: standard archives, then the tables, then the load of the articles.
    void install()
    {
        // Both counts are asserted because the load below reads what these two calls put on disk.
        // The tables come after the archives, and the descriptor is filled last.
        ASSERT_EQ(CreateMissingStandardArchives(), 4);
        ASSERT_GT(InstallDefaultTables(), 0);
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
        ASSERT_TRUE(LoadArchive(ArticlesArchive.get(), QStringLiteral("ARTICOLI"), false, true));
    }

    // One invoice of a row at 22% and a row at the code, totalled and written.
    void writeInvoice(double code, int year = 2026)
    {
        // The rows live in a global list and the tests call this in a loop, so without the free
        // the rows of the previous code would be totalled again.
        FreeDetailRows();
        test::SetSampleInvoiceHeader();
        // Set after the sample header, which would otherwise overwrite the year asked for. The
        // year matters to the old Natura codes, which are written in an invoice of 2020.
        CurrentDocumentHeader.REC.DAA = year;
        AppendDetailRow(row("Trapano", 1, 100, 22));
        // Two pieces at 50 make 100, the same taxable amount as the 22% row, so every code gives a
        // tax of 22 and a total of 222.
        AppendDetailRow(row("Servizio", 2, 50, code));
        RecomputeDocumentTotals();
        // A fresh state keeps the error count and the lines of an earlier invoice out of this
        // one's checks.
        state = FatturaPAWriterState();
        writeXml(QStringLiteral("Fattura 12/A"));
    }

    // A pointer to the helper function, used as a short name. Default arguments don't work through
    // a pointer, so all four values are given at each call.
    static constexpr auto* row = &test::SampleDetailRow;

    // Each DatiRiepilogo block of the file, its lines trimmed.
    QList<QStringList> summaries() const
    {
        // Searches on from i + 1 until no opening tag is left. The length counts both tags: an
        // opening line at 10 and a closing line at 15 give 15 - 10 + 1 = 6 lines.
        QList<QStringList> blocks;
        const QStringList lines = test::TrimmedLines(state.xmlLines);
        for (qsizetype i = lines.indexOf("<DatiRiepilogo>"); i >= 0; i = lines.indexOf("<DatiRiepilogo>", i + 1))
            blocks << lines.mid(i, lines.indexOf("</DatiRiepilogo>", i) - i + 1);
        return blocks;
    }
};

// What the installed table must answer for one exempt code. These codes are negative, which keeps
// them apart from the codes of taxed rows, where the code is the rate itself.
struct ExemptCode {
    double code;
    const char* natura;
    bool ownBucket;  // -13 is the not-subject code: its amounts leave the buckets
};

// Mostly the digits follow the Natura, as -63 for N6.3 and -40 for N4, but -11 is N1 and -13 is
// N2.2. The pairs are therefore listed rather than worked out.
const ExemptCode kExemptCodes[] = {
    {-11, "N1", true},   {-21, "N2.1", true}, {-13, "N2.2", false}, {-31, "N3.1", true}, {-32, "N3.2", true},
    {-33, "N3.3", true}, {-34, "N3.4", true}, {-35, "N3.5", true},  {-36, "N3.6", true}, {-40, "N4", true},
    {-50, "N5", true},   {-61, "N6.1", true}, {-62, "N6.2", true},  {-63, "N6.3", true}, {-64, "N6.4", true},
    {-65, "N6.5", true}, {-66, "N6.6", true}, {-67, "N6.7", true},  {-68, "N6.8", true}, {-69, "N6.9", true},
    {-70, "N7", true},
};

TEST_F(DefaultVatTableTest, TheRatesInForceAreFoundWithTheirRates)
{
    install();
    for (const double rate : {22.0, 10.0, 5.0, 4.0}) {
        SCOPED_TRACE(rate);
        const QString description = GetVatCodeDescription(rate);
        EXPECT_FALSE(description.isEmpty());
        // A taxed entry must have a description that reads as no Natura; its label is then the
        // plain number, "22" for 22.0, where an exempt code shows its Natura.
        EXPECT_TRUE(ReadNaturaCode(description).isEmpty()) << description.toStdString();
        EXPECT_EQ(GetVatCodeRate(rate), rate);
        EXPECT_EQ(GetVatCodeLabel(rate), QString::number(rate));
    }
    // The check takes no argument and works on the global rows, so the list is emptied and filled
    // with just the codes wanted, taxed and exempt together.
    FreeDetailRows();
    for (const double code : {22.0, 10.0, 5.0, 4.0, -40.0, -63.0})
        AppendDetailRow(row("Riga", 1, 10, code));
    // Every code of the rows is in the table: no warning.
    EXPECT_TRUE(CheckRowVatCodesInTable());
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" / ").toStdString();
}

TEST_F(DefaultVatTableTest, EveryExemptCodeGivesItsNaturaAndLegalReferenceInTheInvoice)
{
    install();
    for (const ExemptCode& c : kExemptCodes) {
        const QString natura = QString::fromUtf8(c.natura);
        SCOPED_TRACE(natura.toStdString());
        QString reference;
        // The same call splits the table's text in two: the Natura comes back as the result, the
        // legal reference goes into the variable compared with the XML further down.
        EXPECT_EQ(ReadNaturaCode(GetVatCodeDescription(c.code), &reference), natura);
        EXPECT_TRUE(IsKnownNaturaCode(natura));
        EXPECT_FALSE(IsRetiredNaturaCode(natura));
        EXPECT_EQ(GetVatCodeRate(c.code), 0.0);
        EXPECT_EQ(GetVatCodeLabel(c.code), natura);

        writeInvoice(c.code);
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // The exempt amount sits apart from the taxable 22% one.
        if (c.ownBucket) {
            // Buckets fill in row order, 22% first and the exempt code second. With -13 the 100
            // must turn up in TOT_NON_SOGG instead.
            EXPECT_EQ(h.ALQ_IVA[0], 22);
            EXPECT_EQ(h.ALQ_IVA[1], c.code);
            EXPECT_DOUBLE_EQ(h.TOTALI_IMP[1], 100);
        } else {
            EXPECT_DOUBLE_EQ(h.TOT_NON_SOGG, 100);
        }
        EXPECT_DOUBLE_EQ(h.TOT_IMPOSTA, 22);
        // 100 + 100 + 22 of tax: the exempt amount counts in the total whether or not it has a
        // bucket.
        EXPECT_DOUBLE_EQ(h.TOT_FATTURA, 222);

        EXPECT_EQ(state.errorCount, 0) << test::ErrorsOf(state).join('\n').toStdString();
        const QList<QStringList> blocks = summaries();
        // Two blocks are expected for -13 as well, although its amount has no bucket of its own.
        ASSERT_EQ(blocks.size(), 2);
        const QStringList& exempt = blocks[1];
        EXPECT_TRUE(exempt.contains("<AliquotaIVA>0.00</AliquotaIVA>"));
        EXPECT_TRUE(exempt.contains("<Natura>" + natura + "</Natura>"));
        EXPECT_TRUE(exempt.contains("<ImponibileImporto>100.00</ImponibileImporto>"));
        // The writer escapes the text for XML, so the reference is escaped the same way before
        // comparing; an ampersand, for one, is &amp; in the file.
        EXPECT_TRUE(exempt.contains("<RiferimentoNormativo>" + reference.toHtmlEscaped() + "</RiferimentoNormativo>"))
            << exempt.join('\n').toStdString();
        // Needed on its own: an empty reference would also match an empty element in the check
        // above.
        EXPECT_FALSE(reference.isEmpty());
        EXPECT_FALSE(reference.contains(u'['));
        EXPECT_FALSE(blocks[0].join(' ').contains("<Natura>"));
    }
}

TEST_F(DefaultVatTableTest, AUsersTableWithTheOldNaturaCodesStaysAndStillReads)
{
    // The user's table from before 2021: kept as it is by the first run.
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
    // The table is plain text with a code on one line and its description on the next, each ended
    // by CR LF.
    const QByteArray own = "22\r\nOrdinaria\r\n-2\r\nN2 Non soggette art. 7\r\n-3\r\nN3 Non imponibili art. 8\r\n"
                           "-6\r\nN6 Inversione contabile art. 17\r\n";
    NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
    ASSERT_EQ(CreateMissingStandardArchives(), 4);
    ASSERT_TRUE(LoadArchive(ArticlesArchive.get(), QStringLiteral("ARTICOLI"), false, true));
    // The table's file name is taken from the loaded articles archive, which is why the load comes
    // before the user's table is written and the defaults installed.
    const QString table = ArticlesArchive->DatiCampi[size_t(GetPredefinedFieldNumber(ArticlesArchive.get(), 5))].NFTAB;
    writeFile("Dati/Archivi/" + table + ".tab", own);
    InstallDefaultTables();
    ASSERT_EQ(readFile("Dati/Archivi/" + table + ".tab"), own);

    const struct {
        double code;
        const char* natura;
        // The reference is what follows the Natura in the entry: "N2 Non soggette art. 7" splits
        // into "N2" and "Non soggette art. 7".
        const char* reference;
    } cases[] = {{-2, "N2", "Non soggette art. 7"}, {-3, "N3", "Non imponibili art. 8"},
                 {-6, "N6", "Inversione contabile art. 17"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.natura);
        EXPECT_EQ(ReadNaturaCode(GetVatCodeDescription(c.code)), QString::fromUtf8(c.natura));
        // An invoice of 2020 is written with the code as it was then.
        writeInvoice(c.code, 2020);
        EXPECT_EQ(state.errorCount, 0) << test::ErrorsOf(state).join('\n').toStdString();
        const QList<QStringList> blocks = summaries();
        ASSERT_EQ(blocks.size(), 2);
        EXPECT_TRUE(blocks[1].contains(QStringLiteral("<Natura>%1</Natura>").arg(c.natura)));
        EXPECT_TRUE(blocks[1].contains(QStringLiteral("<RiferimentoNormativo>%1</RiferimentoNormativo>").arg(c.reference)));

        // A received line of a current sub-code takes the old code of its family.
        QByteArray text = readFile("Xml/IT02743280154_00A1B.xml");
        // Turns N2 into N2.1 in the written file. The user's table has no N2.1, so the import has
        // to fall back on -2.
        text.replace("<Natura>" + QByteArray(c.natura) + "</Natura>", "<Natura>" + QByteArray(c.natura) + ".1</Natura>");
        writeFile("Xml/IT02743280154_00A1B.xml", text);
        CurrentDocumentKind = 1;
        bool newParty = false;
        // The import is given no file name and works on the tree loaded here, so the load must
        // come first.
        ASSERT_TRUE(LoadInvoiceXmlTree(XmlFolder + QStringLiteral("IT02743280154_00A1B.xml")));
        ASSERT_TRUE(ImportFatturaPAFile(nullptr, newParty));
        ASSERT_NE(CurrentDocumentRows.head(), nullptr);
        // The head is the 22% row and the one after it carries the exempt code; both are asserted
        // before being followed.
        ASSERT_NE(CurrentDocumentRows.head()->Pasucc, nullptr);
        EXPECT_EQ(CurrentDocumentRows.head()->Pasucc->REC.IVA3, c.code);
    }
}

// An invoice of each exempt code read back: the line takes the code whose entry carries its Natura,
// in its own bucket or among the amounts not subject to VAT as the source had it, and the file written
// again carries the same Natura. The old codes without sub-code take the first entry of their family.
TEST_F(DefaultVatTableTest, AnImportedNaturaTakesTheCodeOfItsEntryAndIsWrittenTheSame)
{
    install();
    CurrentDocumentKind = 1;
    const QString file = XmlFolder + QStringLiteral("IT02743280154_00A1B.xml");
    // The order is fixed: read the tree, turn it into the document, store the file's totals, and
    // only then check the figures.
    const auto import = [&] {
        bool newParty = false;
        EXPECT_TRUE(LoadInvoiceXmlTree(file));
        EXPECT_TRUE(ImportFatturaPAFile(nullptr, newParty));
        StoreImportedInvoiceTotals();
        CheckImportedInvoiceFigures();
    };
    for (const ExemptCode& c : kExemptCodes) {
        const QString natura = QString::fromUtf8(c.natura);
        SCOPED_TRACE(natura.toStdString());
        writeInvoice(c.code);
        ASSERT_EQ(state.errorCount, 0) << test::ErrorsOf(state).join('\n').toStdString();
        import();
        ASSERT_NE(CurrentDocumentRows.head(), nullptr);
        const ARTC* exempt = CurrentDocumentRows.head()->Pasucc;
        ASSERT_NE(exempt, nullptr);
        EXPECT_EQ(exempt->REC.IVA3, c.code);
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // Where the 100 must land depends on the code: second bucket, or TOT_NON_SOGG for -13.
        EXPECT_DOUBLE_EQ(c.ownBucket ? h.TOTALI_IMP[1] : h.TOT_NON_SOGG, 100);
        EXPECT_DOUBLE_EQ(h.TOT_FATTURA, 222);
        EXPECT_TRUE(LastFatturaPAImportNotes.isEmpty()) << LastFatturaPAImportNotes.join('|').toStdString();

        // Totals are not recomputed here, unlike in writeInvoice(), so the second file is built on
        // the figures the import stored.
        state = FatturaPAWriterState();
        writeXml(QStringLiteral("Fattura 12/A"));
        EXPECT_EQ(state.errorCount, 0) << test::ErrorsOf(state).join('\n').toStdString();
        const QList<QStringList> blocks = summaries();
        ASSERT_EQ(blocks.size(), 2);
        EXPECT_TRUE(blocks[1].contains("<Natura>" + natura + "</Natura>")) << blocks[1].join('\n').toStdString();
        EXPECT_TRUE(blocks[1].contains("<ImponibileImporto>100.00</ImponibileImporto>"));
        EXPECT_TRUE(test::IsValidFatturaPAFile(file));
    }

    // Each pair gives the code expected for a bare family: N2 must become -21, the entry of N2.1.
    const std::pair<double, const char*> old[] = {{-21, "N2"}, {-31, "N3"}, {-61, "N6"}};
    for (const auto& [code, natura] : old) {
        SCOPED_TRACE(natura);
        writeInvoice(code);
        QByteArray text = readFile("Xml/IT02743280154_00A1B.xml");
        // Strips the ".1" from the written file, so that it looks like one made with the old
        // codes.
        text.replace("<Natura>" + QByteArray(natura) + ".1</Natura>", "<Natura>" + QByteArray(natura) + "</Natura>");
        writeFile("Xml/IT02743280154_00A1B.xml", text);
        import();
        ASSERT_NE(CurrentDocumentRows.head(), nullptr);
        ASSERT_NE(CurrentDocumentRows.head()->Pasucc, nullptr);
        EXPECT_EQ(CurrentDocumentRows.head()->Pasucc->REC.IVA3, code);
    }
}

}  // namespace
}  // namespace zel
