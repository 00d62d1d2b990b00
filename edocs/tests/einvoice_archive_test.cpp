// The e-invoice archive of the current document: the year folder filled from the Help folder once,
// the record named after the document and read back by the viewer's routines, and the invoice
// stylesheet of the exchange system when an installation has placed it.

#include "edocs/einvoice_archive.h"

#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/xml_view_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace zel {
namespace {

const char* const kHelpFiles[] = {"Visualizza",  "fatturapa_v1.0.xsl", "fatturapa_v1.2.xsl", "NS_v1.1.xsl",
                                  "MT_v1.1.xsl", "RC_v1.1.xsl",        "MC_v1.1.xsl",        "SE_v1.0.xsl",
                                  "NE_v1.0.xsl", "EC_v1.0.xsl",        "DT_v1.0.xsl",        "AT_v1.1.xsl"};

class EInvoiceArchiveTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        for (const char* name : kHelpFiles)
            writeFile(QStringLiteral("Help/") + name, name);
        XmlFolder = path("Dati/Xml");
        ASSERT_TRUE(QDir().mkpath(XmlFolder));
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2019;
        SetCurrentSeriesIndex(0);
        TodayYear = 2026;
        FatturaPAFormatGeneration = 2;
    }

    QStringList yearFiles() const
    {
        return QDir(path("Dati/Xml/Anno_2019")).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(EInvoiceArchiveTest, YearFolderIsFilledUntilItHoldsTheLastStylesheet)
{
    PrepareEInvoiceYearFolder();
    EXPECT_EQ(QDir(EInvoiceYearFolder).absolutePath(), QDir(path("Dati/Xml/Anno_2019")).absolutePath());
    EXPECT_EQ(EInvoiceYearFolderField, EInvoiceYearFolder);
    const QStringList filled = {"AT_v1.1.xsl", "DT_v1.0.xsl", "EC_v1.0.xsl", "MC_v1.1.xsl", "MT_v1.1.xsl", "NE_v1.0.xsl",
                                "NS_v1.1.xsl", "RC_v1.1.xsl", "SE_v1.0.xsl", "Visualizza", "fatturapa_v1.2.xsl"};
    EXPECT_EQ(yearFiles(), filled);
    EXPECT_TRUE(QFileInfo(path("Dati/Xml/Anno_2019/Visualizza")).isExecutable());
    // The last file copied is the sign that the folder is complete.
    const QDateTime last = QFileInfo(path("Dati/Xml/Anno_2019/AT_v1.1.xsl")).lastModified();
    for (const QString& name : filled)
        EXPECT_LE(QFileInfo(path("Dati/Xml/Anno_2019/" + name)).lastModified(), last) << name.toStdString();

    // Complete: a removed file is not copied again.
    QFile::remove(path("Dati/Xml/Anno_2019/NS_v1.1.xsl"));
    PrepareEInvoiceYearFolder();
    EXPECT_FALSE(fileExists("Dati/Xml/Anno_2019/NS_v1.1.xsl"));
    // Without the sign everything is copied again, with the 1.0 stylesheet in 2015.
    QFile::remove(path("Dati/Xml/Anno_2019/AT_v1.1.xsl"));
    TodayYear = 2015;
    PrepareEInvoiceYearFolder();
    EXPECT_TRUE(fileExists("Dati/Xml/Anno_2019/NS_v1.1.xsl"));
    EXPECT_TRUE(fileExists("Dati/Xml/Anno_2019/fatturapa_v1.0.xsl"));
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(EInvoiceArchiveTest, FolderThatCannotBeMadeIsMarked)
{
    writeFile("Dati/Xml/Anno_2019", "a file, not a folder");
    PrepareEInvoiceYearFolder();
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains("Nella creazione della cartella "));
    EXPECT_EQ(EInvoiceYearFolderField, "> > > Errore < < < " + EInvoiceYearFolder);
}

TEST_F(EInvoiceArchiveTest, RecordOfTheCurrentDocumentIsReadBackByTheViewerRoutines)
{
    DocumentParameters.AlphanumericNumbering = true;
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h = Rec_TestFatt2v();
    h.ALFN_FATT2 = "12/PA";
    h.DestFattNom1 = "ALFA BETA";
    h.DestFattNom2 = "SRL\t";
    h.DGG = 5;
    h.DMM = 3;
    h.DAA = 2019;
    h.PartitaIva = "01234567890";
    PrepareEInvoiceYearFolder();
    const QString name = IssuedEInvoiceRecordFileName();
    EXPECT_EQ(QFileInfo(name).fileName(), "FT-2019-A-12_PA-ALFA BETA SRL-05032019-01234567890--.cdx");

    IssuedEInvoiceRecord record = LoadIssuedEInvoiceRecord(name);
    record.EmissionDone = true;
    record.Number = "12/PA";
    record.XmlFileName = "IT01234567890_00001.xml";
    record.Notifications[0][3] = "IT01234567890_00001_RC_001.xml";
    ASSERT_TRUE(SaveIssuedEInvoiceRecord(name, record));
    const IssuedEInvoiceRecord back = LoadIssuedEInvoiceRecord(name);
    EXPECT_TRUE(back.EmissionDone);
    EXPECT_EQ(back.XmlFileName, "IT01234567890_00001.xml");
    EXPECT_EQ(DetectSdiNotificationKind(back.Notifications[0][3]), 3);
}

// A record stored under the earlier name ("3/24" named "324") is still the record of invoice 3/24,
// and never that of invoice 324, which names its own record the same way.
TEST_F(EInvoiceArchiveTest, ARecordStoredUnderTheEarlierNameIsFoundWhenItHoldsTheNumber)
{
    DocumentParameters.AlphanumericNumbering = true;
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h = Rec_TestFatt2v();
    h.DestFattNom1 = "ROSSI";
    h.DGG = 5;
    h.DMM = 3;
    h.DAA = 2019;
    PrepareEInvoiceYearFolder();
    const QString earlier = BuildFilePath(EInvoiceYearFolder, "FT-2019-A-324-ROSSI-05032019---.cdx");
    const QString present = BuildFilePath(EInvoiceYearFolder, "FT-2019-A-3_24-ROSSI-05032019---.cdx");
    struct Case {
        const char* document;
        const char* stored;  // the number in the earlier-named record; none without one
        QString expected;
    };
    const Case cases[] = {
        {"3/24", "3/24", earlier},
        {"3/24", "324", present},
        {"3/24", nullptr, present},
        {"324", "324", earlier},
        {"324", "3/24", earlier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.document) + " / " + (c.stored ? c.stored : "-"));
        QFile::remove(earlier);
        if (c.stored) {
            IssuedEInvoiceRecord r = EmptyIssuedEInvoiceRecord();
            r.Number = c.stored;
            ASSERT_TRUE(SaveIssuedEInvoiceRecord(earlier, r));
        }
        h.ALFN_FATT2 = c.document;
        EXPECT_EQ(QDir::cleanPath(IssuedEInvoiceRecordFileName()), QDir::cleanPath(c.expected));
    }
    // A record named when every character no file name takes became "_" ("3_24" for "3/24" and for
    // "3_24" alike) is the record of the number it holds, and only of that one.
    const QString underscored = BuildFilePath(EInvoiceYearFolder, "FT-2019-A-3_24-ROSSI-05032019---.cdx");
    const QString escaped = BuildFilePath(EInvoiceYearFolder, "FT-2019-A-3%5F24-ROSSI-05032019---.cdx");
    const QString colon = BuildFilePath(EInvoiceYearFolder, "FT-2019-A-3%3A24-ROSSI-05032019---.cdx");
    const Case underscoredCases[] = {
        {"3_24", "3_24", underscored},
        {"3_24", "3/24", escaped},
        {"3:24", "3:24", underscored},
        {"3:24", "3_24", colon},
        {"3/24", "3_24", underscored},
    };
    QFile::remove(earlier);
    for (const Case& c : underscoredCases) {
        SCOPED_TRACE(std::string(c.document) + " / " + c.stored);
        IssuedEInvoiceRecord stored = EmptyIssuedEInvoiceRecord();
        stored.Number = c.stored;
        ASSERT_TRUE(SaveIssuedEInvoiceRecord(underscored, stored));
        h.ALFN_FATT2 = c.document;
        EXPECT_EQ(QDir::cleanPath(IssuedEInvoiceRecordFileName()), QDir::cleanPath(c.expected));
    }
    QFile::remove(underscored);

    // Once a record has the present name, it is the one.
    IssuedEInvoiceRecord r = EmptyIssuedEInvoiceRecord();
    r.Number = "3/24";
    ASSERT_TRUE(SaveIssuedEInvoiceRecord(earlier, r));
    ASSERT_TRUE(SaveIssuedEInvoiceRecord(present, r));
    h.ALFN_FATT2 = "3/24";
    EXPECT_EQ(QDir::cleanPath(IssuedEInvoiceRecordFileName()), QDir::cleanPath(present));
}

// Needs the exchange system's own stylesheet, which an installation places in its Help folder
// (ZEL10_HOME); it is not distributed with the program.
TEST_F(EInvoiceArchiveTest, OfficialStylesheetShowsNumberAndParty)
{
    const QString home = QProcessEnvironment::systemEnvironment().value("ZEL10_HOME");
    const QString official = home + "/Help/fatturapa_v1.2.xsl";
    if (home.isEmpty() || !QFile::exists(official))
        GTEST_SKIP() << "fatturapa_v1.2.xsl of the exchange system is not installed in $ZEL10_HOME/Help";
    writeFile("Dati/f.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<p:FatturaElettronica versione=\"FPR12\" "
              "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
              "<FatturaElettronicaHeader><CessionarioCommittente><DatiAnagrafici><Anagrafica>"
              "<Denominazione>Bianchi Costruzioni</Denominazione></Anagrafica></DatiAnagrafici>"
              "</CessionarioCommittente></FatturaElettronicaHeader><FatturaElettronicaBody><DatiGenerali>"
              "<DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Numero>12/A</Numero>"
              "</DatiGeneraliDocumento></DatiGenerali></FatturaElettronicaBody></p:FatturaElettronica>\n");
    TFormVsXml3 form;
    ASSERT_TRUE(form.Run(path("Dati/f.xml"), official, QString(), false));
    EXPECT_TRUE(form.ResultText.contains("12/A"));
    EXPECT_TRUE(form.ResultText.contains("Bianchi Costruzioni"));
}

}  // namespace
}  // namespace zel
