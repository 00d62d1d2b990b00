// The document import dialog: what it offers by kind and mode, and runs that store the files'
// documents with the next numbers, settle unknown parties, and delete, move or keep the files.

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "edocs/document_import_form.h"
#include "edocs/issued_einvoice_archive.h"
#include "edocs/own_exchange_file.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <utility>

#include <gtest/gtest.h>

namespace zel {
namespace {

// Gives each test a program folder with an "In" folder for the files to import, a customers
// archive holding one party, and sales invoices of 2026 as the current kind and year. The import
// works on global state (archive, folders, current document), so SetUp() sets it afresh and
// TearDown() releases what the next test must not inherit.
class DocumentImportFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ASSERT_TRUE(QDir().mkpath(path("In")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // Three fields, numbered from 1 in this order: name, VAT number and tax code.
        CustomersArchive =
            test::MakeTestArchive({{"Nome", 30}, {"PIVA", 11}, {"CF", 16}}, AClienti7, QStringLiteral("CLIENTI"));
        // The map's slots 1, 9 and 10 are pointed at fields 1, 2 and 3. The import needs them to
        // compare a file's party with the archive.
        CustomersArchive->DAT.CorrCampiDef3[1] = 1;
        CustomersArchive->DAT.CorrCampiDef3[9] = 2;
        CustomersArchive->DAT.CorrCampiDef3[10] = 3;
        // Element 1 is the known party: writeInvoice() with code 1 and the same name and VAT
        // number refers to it, other codes to nobody.
        test::AppendTestElement(*CustomersArchive, 1,
                                test::MakeTestRecord(*CustomersArchive, {{1, "Alfa Srl"}, {2, "01234567890"}}));
        WorkingYear = 2026;
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2026;
        SetCurrentSeriesIndex(0);
    }
    void TearDown() override
    {
        // The chooser installed by a test captures that test's local variables by reference, so it
        // must not outlive the test.
        InstallFileDialogChooser(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(CustomersArchive);
        ProgramFolderTest::TearDown();
    }

    // An own exchange file of a sales invoice to the named party.
    void writeInvoice(const QString& file, int code, const char* party, const char* vat)
    {
        // The export writes out the global current document, so it is cleared and filled here.
        // Whatever document was current is lost, and the files have to be prepared before the
        // import is run.
        ClearDocumentHeader();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NOMECLIFATT = code;
        h.DestFattNom1 = QString::fromUtf8(party);
        h.PartitaIva = QString::fromUtf8(vat);
        // Number 40 and 2 February are values the import is expected to replace, so a stored
        // document numbered 1 and dated 9 March shows the renumbering and redating at work.
        h.NumDoc = 40;
        h.NUM_FATT = 40;
        h.DGG = 2;
        h.DMM = 2;
        h.DAA = 2026;
        // A failed assertion leaves only this helper; the test calling it goes on.
        ASSERT_TRUE(ExportDocumentOwnFormat(CustomersArchive.get(), path(file)));
    }

    // Fills the controls from default settings rather than saved ones, so a test starts from a
    // known form. The form is shown because Qt reports the children of a hidden window as not
    // visible, and the tests look at isVisible().
    std::unique_ptr<TFormImpDoc> openForm(bool eInvoiceMode = false)
    {
        auto form = std::make_unique<TFormImpDoc>(QString(), eInvoiceMode);
        form->FillControls(DocumentImportSettings());
        form->show();
        return form;
    }

    // Reads a stored document by kind, year and number into the global header and returns a
    // reference to it. The next call or import overwrites it, so a caller that needs two documents
    // copies the first.
    static const Rec_TestFatt2v& stored(int number)
    {
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2026;
        CurrentDocumentNumber = number;
        EXPECT_TRUE(ReadCurrentDocument());
        return CurrentDocumentHeader.REC;
    }
};

TEST_F(DocumentImportFormTest, FormatsFiltersAndDefaultsByKindAndMode)
{
    // The filter is compared only at its end, since what comes before it is not at issue here.
    // Kind 5 appears twice to show what the e-invoice mode changes with the kind kept the same.
    struct Case {
        int kind;
        bool eInvoice;
        int formats;
        int dateChoice;
        bool formatGroup;
        const char* filterEnd;
    } cases[] = {
        {2, false, 2, 1, true, "|*.ED2|Tutti i documenti|*.ED?"},
        {5, false, 3, 0, true, "|*.ED5|Tutti i documenti|*.ED?"},
        {5, true, 3, 0, false, "Fattura Elettronica|*.P7M;*.M7M;*.xml|Tutti i file|*.*"},
    };
    for (const Case& c : cases) {
        // The kind reaches the form through this global and the mode through the constructor, so
        // the kind must be set before the form is made.
        CurrentDocumentKind = c.kind;
        auto form = openForm(c.eInvoice);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(form->RadioGroup_EDI->count(), c.formats);
        // In e-invoice mode the group is hidden but still holds its three formats.
        EXPECT_EQ(form->RadioGroup_EDI->isVisible(), c.formatGroup);
        EXPECT_EQ(form->Label_FatturePA->isVisible(), c.eInvoice);
        EXPECT_EQ(form->CheckBox_Arch->isVisible(), c.eInvoice);
        EXPECT_EQ(form->RadioGroup2->itemIndex(), c.dateChoice);
        EXPECT_TRUE(form->ImportFileFilter().endsWith(QString::fromUtf8(c.filterEnd))) << form->ImportFileFilter().toStdString();
    }
    // EDI files: the text filter, and the own format's own group is hidden.
    CurrentDocumentKind = 1;
    auto form = openForm();
    QAbstractButton* edi = form->RadioGroup_EDI->buttons()->button(1);
    // The click lands 8 pixels from the left at mid height, on the button's mark, since the middle
    // of a wide radio button can lie outside the part that reacts.
    test::RealClick(edi, QPoint(8, edi->height() / 2));
    EXPECT_TRUE(form->ImportFileFilter().endsWith("File di testo|*.txt|Tutti i file|*.*"));
    EXPECT_FALSE(form->RadioGroup_DaDoc->isVisible());

    // The kept settings come back at the next opening.
    form->CheckBox3->setChecked(true);
    form->CheckBox1->setChecked(false);
    form->Edit2->setText(path("In"));
    form->RadioGroup3->setItemIndex(3);
    // Settings go from the controls to disk and back. CheckBox3 returns as ImportInSequence,
    // CheckBox1 as CheckDuplicates, Edit2 as Folder and the index of RadioGroup3 as DeleteMode;
    // the format is the one clicked above.
    SaveDocumentImportSettings(form->KeptSettings());
    const DocumentImportSettings kept = LoadDocumentImportSettings();
    EXPECT_EQ(kept.Format, kImportEdiInvoic);
    EXPECT_TRUE(kept.ImportInSequence);
    EXPECT_FALSE(kept.CheckDuplicates);
    EXPECT_EQ(kept.Folder, path("In"));
    EXPECT_EQ(kept.DeleteMode, 3);
}

TEST_F(DocumentImportFormTest, ARunStoresTheDocumentsSettlesThePartiesAndMovesTheFiles)
{
    writeInvoice("In/Alfa.ED1", 1, "Alfa Srl", "01234567890");
    // Code 9, the name and the VAT number are all absent from the archive, so the run must ask
    // about this party.
    writeInvoice("In/Nuovo.ED1", 9, "Nuovo Cliente", "55555555555");
    auto form = openForm();
    form->CheckBox2->setChecked(false);
    // Choice 3 moves an imported file into "Archivio Storico" below its own folder.
    form->RadioGroup3->setItemIndex(3);
    form->Edit2->setText(path("In"));
    // Both documents must take this date in place of the 2 February in the files.
    form->DateTimePicker1->setDate(QDate(2026, 3, 9));
    FileDialogRequest asked;
    // Stands in for the system's file dialog: keeps the request for the checks below and answers
    // with two paths separated by a newline, the form of a multiple choice.
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        asked = request;
        return path("In/Alfa.ED1") + u'\n' + path("In/Nuovo.ED1");
    });
    dialogs().SetDefaultAnswer(kAnswerNo);  // the new party is not inserted
    // The whole run happens inside this click, questions included, so the chooser and the default
    // answer have to be in place before it.
    test::RealClick(form->BitBtn1);

    EXPECT_EQ(asked.title, "Incollare da...");
    EXPECT_TRUE(asked.multipleFiles);
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_EQ(form->result(), QDialog::Accepted);  // not in sequence: the dialog closes
    const QString texts = dialogs().texts().join(u'|');
    EXPECT_TRUE(texts.contains("Trovato un nuovo Cliente: \"Nuovo Cliente\" Vuoi inserirlo")) << texts.toStdString();
    EXPECT_TRUE(texts.contains(" N. 1 importato")) << texts.toStdString();
    EXPECT_TRUE(texts.contains(" N. 2 importato")) << texts.toStdString();

    // A copy, not a reference: stored(2) below reads the second document into the same global
    // header.
    const Rec_TestFatt2v first = stored(1);
    EXPECT_EQ(first.NOMECLIFATT, 1);
    EXPECT_EQ(first.NUM_FATT, 1);
    EXPECT_EQ(first.ALFN_FATT2, "01");
    EXPECT_EQ(first.DGG, 9);
    EXPECT_EQ(first.DMM, 3);
    // The key still belongs to document 1 here, so it is checked before stored(2) moves on. Its
    // date must agree with the 9 March of the header.
    EXPECT_EQ(CurrentDocumentKey.DataDoc, MakeDateKey31(9, 3, 2026));
    // The party was refused, so the document is stored with 9999993 and not with the file's code
    // 9, which the archive doesn't have.
    EXPECT_EQ(stored(2).NOMECLIFATT, 9999993);
    for (const char* name : {"Alfa.ED1", "Nuovo.ED1"}) {
        EXPECT_FALSE(QFile::exists(path("In/") + name));
        EXPECT_TRUE(QFile::exists(path("In/Archivio Storico/") + name));
    }
}

TEST_F(DocumentImportFormTest, AnsweringNoKeepsTheFileAndAMissingFileStoresNothing)
{
    writeInvoice("In/Alfa.ED1", 1, "Alfa Srl", "01234567890");
    auto form = openForm();
    form->CheckBox2->setChecked(false);
    form->CheckBox3->setChecked(true);
    // Choice 2 asks before deleting each imported file, and the default answer of no must leave it
    // where it is.
    form->RadioGroup3->setItemIndex(2);
    dialogs().SetDefaultAnswer(kAnswerNo);
    // Calling the run directly skips the file dialog. The second path does not exist; it must be
    // reported and leave the first import standing.
    form->RunImport({path("In/Alfa.ED1"), path("In/Manca.ED1")});
    EXPECT_TRUE(QFile::exists(path("In/Alfa.ED1")));
    const QString texts = dialogs().texts().join(u'|');
    EXPECT_TRUE(texts.contains("Cancello il file documento importato: " + path("In/Alfa.ED1"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains("non trovato")) << texts.toStdString();
    EXPECT_TRUE(form->isVisible());  // in sequence: the dialog stays
    // Looks for a second document under the kind and year in use. A negative NOMECLIFATT in the
    // key means that nothing is stored under that number.
    CurrentDocumentNumber = 2;
    ReadDocumentKey(true, false);
    EXPECT_LT(CurrentDocumentKey.NOMECLIFATT, 0);  // only one document stored
}

// The "XML" page shows the tree the import read (in a program folder without its "Help" folder,
// where the unwrapped copy is kept); a file holding no XML is reported and leaves the page empty.
TEST_F(DocumentImportFormTest, TheXmlPageShowsTheImportedTreeAndABadFileIsReported)
{
    // Only a header with the seller, no body: enough to have a tree to show, and the test checks
    // nothing else of this import.
    const QByteArray invoice =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
        "<FatturaElettronicaHeader><CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
        "<IdCodice>01234567890</IdCodice></IdFiscaleIVA></DatiAnagrafici></CedentePrestatore>"
        "</FatturaElettronicaHeader></p:FatturaElettronica>\n";
    // Each QFile is closed as it goes out of scope at the end of its turn, so both files are
    // complete on disk before the import reads them.
    for (const auto& [name, bytes] : {std::pair{"In/Buona.xml", invoice}, std::pair{"In/Rotta.xml", QByteArray("non xml")}}) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    auto form = openForm(true);
    form->CheckBox2->setChecked(false);
    form->CheckBox_Arch->setChecked(false);
    form->RadioGroup3->setItemIndex(2);
    dialogs().SetDefaultAnswer(kAnswerNo);

    form->RunImport({path("In/Buona.xml")});
    ASSERT_EQ(form->JvTreeView1->topLevelItemCount(), 1) << dialogs().texts().join(u'|').toStdString();
    const QTreeWidgetItem* top = form->JvTreeView1->topLevelItem(0);
    // The page has a root of its own, "Inizio_Xml", above the document's element. That element is
    // shown without its "p:" prefix and with its attributes in brackets.
    EXPECT_EQ(top->text(0), "Inizio_Xml");
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_TRUE(top->child(0)->text(0).startsWith("FatturaElettronica (versione=\"FPR12\""))
        << top->child(0)->text(0).toStdString();
    EXPECT_TRUE(top->child(0)->isExpanded());

    // Forgets the first run's messages so the check sees just those of the bad file. The empty
    // tree also shows that the earlier invoice isn't left on the page.
    dialogs().Clear();
    form->RunImport({path("In/Rotta.xml")});
    EXPECT_EQ(form->JvTreeView1->topLevelItemCount(), 0);
    EXPECT_TRUE(dialogs().texts().join(u'|').contains("Importazione: [" + path("In/Rotta.xml") + "] non riuscita"))
        << dialogs().texts().join(u'|').toStdString();
}

// An e-invoice import that leaves something out is stored and ends with a warning saying what; the
// invoice is filed even when the party's name, longer than a file name can be, goes into the name of
// its archive record.
TEST_F(DocumentImportFormTest, APartialEInvoiceImportIsToldAndFiledUnderANameTheFileSystemTakes)
{
    XmlFolder = path("Xml/");
    ASSERT_TRUE(QDir().mkpath(XmlFolder));
    // "Società " takes 9 bytes in UTF-8, so forty of them less the last space make 359 bytes, well
    // above the 255 that common file systems allow for a name.
    const QByteArray longName = QByteArray("Società ").repeated(40).trimmed();
    // The empty Descrizione is what the import has to warn about. The amounts are rounded: 100 at
    // 0.12345678 is 12.35, the 22% on it 2.72, and the total 15.07.
    const QByteArray invoice =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
        "<FatturaElettronicaHeader><CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
        "<IdCodice>09876543210</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>" + longName +
        "</Denominazione></Anagrafica></DatiAnagrafici></CessionarioCommittente></FatturaElettronicaHeader>"
        "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento>"
        "<Data>2026-03-15</Data><Numero>45</Numero></DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>"
        "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione></Descrizione><Quantita>100.00</Quantita>"
        "<PrezzoUnitario>0.12345678</PrezzoUnitario><PrezzoTotale>12.35</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA>"
        "</DettaglioLinee><DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>12.35</ImponibileImporto>"
        "<Imposta>2.72</Imposta></DatiRiepilogo></DatiBeniServizi></FatturaElettronicaBody></p:FatturaElettronica>\n";
    QFile file(path("In/IT01234567890_00009.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(invoice);
    // Closed by hand because the import runs within the same scope; bytes still in the buffer
    // would be missing from the file it reads.
    file.close();
    auto form = openForm(true);
    form->CheckBox2->setChecked(false);
    form->CheckBox_Arch->setChecked(true);
    dialogs().SetDefaultAnswer(kAnswerNo);
    form->RunImport({path("In/IT01234567890_00009.xml")});

    const QStringList texts = dialogs().texts();
    const QString warning = texts.filter("importata con queste avvertenze").join(u'|');
    EXPECT_TRUE(warning.contains("Righe senza descrizione nella fattura (importate senza descrizione): 1"))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.filter("non è stata archiviata").isEmpty()) << texts.join(u'|').toStdString();
    const Rec_TestFatt2v& h = stored(1);
    EXPECT_TRUE(h.DestFattNom1.startsWith("Società Società"));
    // The stored document keeps the file's price and totals.
    EXPECT_DOUBLE_EQ(h.TOT_FATTURA, 15.07);
    ASSERT_NE(CurrentDocumentRows.head(), nullptr);
    // Compared exactly, as a price rounded to cents would give 0.12 and no longer explain the
    // line's 12.35.
    EXPECT_EQ(CurrentDocumentRows.head()->REC.PRZ, 0.12345678);
    const QStringList records = QDir(path("Xml/Anno_2026")).entryList({"*.cdx"});
    ASSERT_EQ(records.size(), 1) << QDir(path("Xml/Anno_2026")).entryList().join(u'|').toStdString();
    // Counted in UTF-8 bytes and not in characters, because the limit of a file name is in bytes:
    // at most 231, leaving 24 to spare.
    EXPECT_LE(records.front().toUtf8().size(), 255 - 24);
    // The accented letter is dropped from the file name, while the stored document above keeps
    // "Società" as written.
    EXPECT_TRUE(records.front().contains("Societ Societ")) << records.front().toStdString();
    // The plain file imported from its folder is filed as it is, letters and all.
    EXPECT_EQ(readFile("Xml/IT01234567890_00009.xml"), invoice);

    // Imported from the XML folder itself, the file is its own copy and stays whole.
    dialogs().Clear();
    form->RunImport({path("Xml/IT01234567890_00009.xml")});
    EXPECT_EQ(readFile("Xml/IT01234567890_00009.xml"), invoice);
    EXPECT_TRUE(dialogs().texts().filter("Scrittura su").isEmpty()) << dialogs().texts().join(u'|').toStdString();
}

// Issued invoices recorded from files of the same name are each kept whole under a name of their
// own, in the XML folder and in the year's archive, and each record opens its own.
TEST_F(DocumentImportFormTest, IssuedInvoicesFromFilesOfTheSameNameAreEachKept)
{
    XmlFolder = path("Xml/");
    ASSERT_TRUE(QDir().mkpath(XmlFolder));
    // Builds invoices that differ just in number and description, so comparing the bytes tells
    // which one a kept file holds.
    const auto invoice = [](const char* number, const char* description) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<p:FatturaElettronica versione=\"FPR12\" "
                          "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
                          "<FatturaElettronicaHeader><CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA>"
                          "<IdPaese>IT</IdPaese><IdCodice>01234567890</IdCodice></IdFiscaleIVA><Anagrafica>"
                          "<Denominazione>Alfa Srl</Denominazione></Anagrafica></DatiAnagrafici>"
                          "</CessionarioCommittente></FatturaElettronicaHeader><FatturaElettronicaBody><DatiGenerali>"
                          "<DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Data>2026-03-15</Data><Numero>") +
               number +
               "</Numero></DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi><DettaglioLinee><NumeroLinea>1"
               "</NumeroLinea><Descrizione>" +
               description +
               "</Descrizione><Quantita>1.00</Quantita><PrezzoUnitario>10.00</PrezzoUnitario><PrezzoTotale>10.00"
               "</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee><DatiRiepilogo><AliquotaIVA>22.00"
               "</AliquotaIVA><ImponibileImporto>10.00</ImponibileImporto><Imposta>2.20</Imposta></DatiRiepilogo>"
               "</DatiBeniServizi></FatturaElettronicaBody></p:FatturaElettronica>\n";
    };
    const QByteArray files[] = {invoice("45", "VITI"), invoice("46", "BULLONI")};
    auto form = openForm(true);
    form->CheckBox2->setChecked(false);
    // In sequence the dialog stays open after a run, so the same form can take the second file.
    form->CheckBox3->setChecked(true);
    form->CheckBox_Arch->setChecked(true);
    dialogs().SetDefaultAnswer(kAnswerNo);
    for (const QByteArray& bytes : files) {
        // The second turn overwrites the first invoice under the same path, so from then on the
        // first survives only in the copies the program kept.
        writeFile("In/fattura.xml", bytes);
        form->RunImport({path("In/fattura.xml")});
    }
    EXPECT_TRUE(dialogs().texts().filter("non è stata archiviata").isEmpty()) << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(readFile("Xml/fattura.xml"), files[0]);
    // The name is already taken by the first invoice, so the second gets "_2" and the first stays
    // untouched.
    EXPECT_EQ(readFile("Xml/fattura_2.xml"), files[1]);
    for (int number : {1, 2}) {
        SCOPED_TRACE(number);
        // Called for its effect: it makes this document the current one, and the next call, which
        // takes no arguments, finds the files of the current document.
        stored(number);
        const IssuedEInvoiceFiles kept = GetIssuedEInvoiceFiles();
        // Both the XML and the archived path must open and hold the original bytes. Document 1
        // belongs to files[0], hence the index number - 1.
        for (const QString& file : {kept.xmlPath, kept.signedPath}) {
            QFile in(file);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
            EXPECT_EQ(in.readAll(), files[number - 1]);
        }
    }
}

}  // namespace
}  // namespace zel
