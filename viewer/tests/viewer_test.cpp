// The viewer program: the listing and search of a year folder's records, the two record readers,
// the files a record names (versions, extraction of signed files, export) and the record forms
// driven through real clicks.

#include "core/einvoice_record.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/shell_open.h"
#include "core/xml_view_form.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "viewer/viewer_files.h"
#include "viewer/viewer_main_window.h"
#include "viewer/viewer_record_forms.h"
#include "viewer/viewer_records.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QCoreApplication>
#include <QEnterEvent>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zel::viewer {
namespace {

// How the signed bytes are wrapped: Der is the bare binary structure, Pem the same structure as
// base64 text between header lines, Smime a mail message. With Smime the content travels beside
// the signature; with the other two it sits inside it.
enum class SignedForm { Der, Pem, Smime };

// A signed file of the content, with a key and a self-signed certificate made for the test.
QByteArray SignForTest(const QByteArray& content, SignedForm form)
{
    // A new key at each call, so two signatures of the same content differ. The tests therefore
    // compare the extracted content, not the signed bytes.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The version field counts from zero: 2 means an X.509 v3 certificate.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // The offsets are seconds from now, so the certificate is valid from this moment for one hour.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    // This is the certificate's own name object, not a copy: adding an entry changes the
    // certificate directly, and it must not be freed here. Setting it as the issuer too, below, is
    // what makes the certificate self-signed.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Prova"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    // Signed after version, serial, dates, key and names are set, because the signature covers
    // them; a field changed after this line would no longer match it.
    X509_sign(cert, key, EVP_sha256());
    // The BIO reads the caller's bytes in place, without a copy, so `content` has to stay alive
    // until the signing is done. It does, since `in` is freed before the return.
    BIO* in = BIO_new_mem_buf(content.constData(), static_cast<int>(content.size()));
    BIO* out = BIO_new(BIO_s_mem());
    if (form == SignedForm::Smime) {
        // Detached, as mail clients send it: the content beside the signature.
        const int flags = PKCS7_BINARY | PKCS7_DETACHED | PKCS7_STREAM;
        // With PKCS7_STREAM this call only prepares the signature; the content is read and the
        // digest completed while SMIME_write_PKCS7 writes. That is why `in` and the same flags are
        // handed over a second time.
        PKCS7* p7 = PKCS7_sign(cert, key, nullptr, in, flags);
        SMIME_write_PKCS7(out, p7, in, flags);
        PKCS7_free(p7);
    } else {
        // Without the detached flag the content is embedded. PKCS7_BINARY keeps its line ends as
        // they are, so what is extracted later can be compared byte for byte with what went in.
        PKCS7* p7 = PKCS7_sign(cert, key, nullptr, in, PKCS7_BINARY);
        if (form == SignedForm::Der)
            i2d_PKCS7_bio(out, p7);
        else
            PEM_write_bio_PKCS7(out, p7);
        PKCS7_free(p7);
    }
    char* data = nullptr;
    // `data` points into the buffer of `out`. The QByteArray below copies the bytes, so it has to
    // be built before BIO_free(out).
    const long size = BIO_get_mem_data(out, &data);
    QByteArray bytes(data, static_cast<int>(size));
    BIO_free(out);
    BIO_free(in);
    X509_free(cert);
    EVP_PKEY_free(key);
    return bytes;
}

// A whole HTML stylesheet around `body`, which goes unescaped into the template for the document
// root and may hold xsl elements of its own. The text starts as a QByteArray because two plain
// literals cannot be joined with +.
QByteArray Stylesheet(const char* body)
{
    return QByteArray("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                      "<xsl:output method=\"html\"/><xsl:template match=\"/\"><html><body>")
           + body + "</body></html></xsl:template></xsl:stylesheet>";
}

// Numero and Denominazione carry no prefix and no default namespace is declared, so "//Numero" in
// the test stylesheets finds them. The version FPR12 is one that ViewerDetectFatturaPaVersion
// reads as "2", and the tests put fatturapa_v1.2.xsl beside it. The lines end in LF, which matters
// for the S/MIME comparison.
const QByteArray kInvoice = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<p:FatturaElettronica versione=\"FPR12\" "
                            "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
                            "<Numero>12</Numero><Denominazione>ROSSI SPA</Denominazione></p:FatturaElettronica>\n";

// Gives each test a year folder Anno_2019 that takes the part of the folder the program runs from.
// It also sets process-wide state (program path, plain messages, viewer mode of the XML form,
// shell handler, current folder), so SetUp() sets these again before every test.
class ViewerTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // Remembered before the viewer's start-up calls below, so that TearDown() can bring the
        // process back to the folder it started in.
        savedCurrent_ = QDir::currentPath();
        QDir().mkpath(path("Anno_2019"));
        writeFile("Anno_2019/Visualizza", "programma");
        // main() takes this path from the application; here it names a dummy file in Anno_2019,
        // the folder whose records the tests then see listed. It is set before
        // InitViewerWorkingFolder(), as the start-up order needs the path first.
        ViewerProgramPath = path("Anno_2019/Visualizza");
        UsePlainMessages(true);
        XmlViewInViewerProgram = true;
        InitViewerWorkingFolder();
        // No outside program is started: the local path is noted in `opened_` and true reports the
        // file as opened. A test that needs a failing system installs its own handler, which
        // returns false. The lambda holds `this`, so it is meant for the running test alone.
        InstallShellOpenHandler([this](const QUrl& url) {
            opened_ << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override
    {
        // The reverse of SetUp(): the current folder is put back first, the base fixture is taken
        // down last.
        QDir::setCurrent(savedCurrent_);
        test::ProgramFolderTest::TearDown();
    }
    // The name is simply appended, so it may hold subfolders or "..", and no check is made on it.
    QString year(const QString& name) const { return path("Anno_2019/") + name; }
    void writeYear(const QString& name, const QByteArray& bytes) const { writeFile("Anno_2019/" + name, bytes); }

    // The grid's data rows, one line each: number, date, party, year, series, VAT number, tax code.
    static std::string Rows(const TForm1& form)
    {
        QStringList rows;
        // Row 0 holds the column titles, so the data starts at 1.
        for (int r = 1; r < form.JvStringGrid1->rowCount(); ++r) {
            // A cell that was never filled has no item; it counts as empty text.
            const auto cell = [&](int c) {
                const QTableWidgetItem* item = form.JvStringGrid1->item(r, c);
                return item ? item->text() : QString();
            };
            // Column 7 is not printed but tells a record from a blank row: a row with nothing
            // there is skipped. An empty grid, which still has one blank row, thus gives "".
            if (!cell(7).isEmpty())
                rows << cell(0) + "|" + cell(1) + "|" + cell(2) + "|" + cell(3) + "|" + cell(4) + "|" + cell(5) + "|" + cell(6);
        }
        return rows.join("\n").toStdString();
    }

    QStringList opened_;
    QString savedCurrent_;
};

// --- Listing and search ------------------------------------------------------------------------

TEST_F(ViewerTest, ListsTheFolderRecordsByKindSortedByNameWithShortNamesAndAnInvalidDate)
{
    // The parts of a name are kind (FT for sales, FF for purchases), year, series, number, party,
    // date as ddmmyyyy, VAT number and tax code. The cases vary them: an extension in capitals, a
    // 31 February, a name that stops after the number, a blank for the series, and an .xml file
    // that is no record.
    writeYear("FT-2019-A-12-ROSSI SPA-05032019-01234567890-RSSMRA80A01F205X-.cdx", "");
    writeYear("FT-2019-B-3-BIANCHI SRL-15042019-09876543210--.CDX", "");
    writeYear("FT-2019-A-7-VERDI SNC-31022019-11111111111--.cdx", "");
    writeYear("FT-2019-A-9.cdx", "");
    writeYear("FF-2019- -44-ROSSI SPA FORNITURE-01062019-22222222222--.cdx", "");
    writeYear("IT01234567890_00A1B.xml", "");
    TForm1 form;
    form.show();

    // The label counts both kinds, four sales and one purchase, whichever list is on view; the
    // .xml file is left out.
    EXPECT_EQ(form.Label_Cartella->text(),
              "5  Documenti elettronici conservati nella cartella: " + path("Anno_2019/"));
    // Four sales, the title row and one blank row at the end make 6. The empty folder below
    // follows the same sum: 0 + 2 = 2.
    EXPECT_EQ(form.JvStringGrid1->rowCount(), 6);
    EXPECT_EQ(form.JvStringGrid1->columnCount(), 8);
    EXPECT_EQ(form.JvStringGrid1->item(0, 2)->text(), "Cliente");
    // The order is that of the file names as text, so number 12 comes before 7 and 9, and series B
    // after series A. A real date gains its slashes (05032019 becomes 05/03/2019), an impossible
    // one stays as written, and missing parts are empty.
    EXPECT_EQ(Rows(form), "12|05/03/2019|ROSSI SPA|2019|A|01234567890|RSSMRA80A01F205X\n"
                          "7|31022019|VERDI SNC|2019|A|11111111111|\n"
                          "9|||2019|A||\n"
                          "3|15/04/2019|BIANCHI SRL|2019|B|09876543210|");
    // The date that names no day is reported at each fill.
    const int dateErrors = dialogs().texts().filter("31022019").size();
    // Opening the form has filled the sales list exactly once.
    EXPECT_EQ(dateErrors, 1);
    EXPECT_EQ(form.windowTitle(), "Visualizza i dati dei documenti elettronici conservati v.1 del "
                                      + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));

    // The kind button changes the title of the party column as well as the rows. The series given
    // as a blank in the name comes out empty.
    test::RealClick(form.RadioButton_Acqu);
    EXPECT_EQ(form.Label_RagSoc->text(), "Fornitore");
    EXPECT_EQ(form.JvStringGrid1->item(0, 2)->text(), "Fornitore");
    EXPECT_EQ(Rows(form), "44|01/06/2019|ROSSI SPA FORNITURE|2019||22222222222|");
    test::RealClick(form.RadioButton_Vend);
    // Going back to the sales fills their list again and so reports the bad date a second time;
    // the purchases in between added nothing.
    EXPECT_EQ(dialogs().texts().filter("31022019").size(), 2);
}

// A folder that keeps only purchases opens on their list, not on the empty list of the sales.
TEST_F(ViewerTest, AFolderOfPurchasesAloneOpensOnThePurchases)
{
    writeYear("FF-2019- -44-ROSSI SPA FORNITURE-01062019-22222222222--.cdx", "");
    TForm1 form;
    form.show();
    // No button was clicked: the form chose the purchases by itself when it found no sales.
    EXPECT_TRUE(form.RadioButton_Acqu->isChecked());
    EXPECT_EQ(form.Label_RagSoc->text(), "Fornitore");
    EXPECT_EQ(Rows(form), "44|01/06/2019|ROSSI SPA FORNITURE|2019||22222222222|");
}

TEST_F(ViewerTest, SearchFieldsMatchByTheirOptions)
{
    writeYear("FT-2019-A-12-ROSSI SPA-05032019-01234567890-RSSMRA80A01F205X-.cdx", "");
    writeYear("FT-2019-B-3-BIANCHI SRL-15042019-09876543210--.cdx", "");
    TForm1 form;
    form.show();
    // One search: the field, the text typed, the state of the two option boxes and the numbers of
    // the records expected. With neither option the whole value must match, so "ROSS" finds
    // nothing while " ROSSI SPA " does once its outer blanks are dropped. With both options
    // "begins" wins: "SPA" finds nothing, though "contains" alone finds ROSSI SPA. A field of
    // blanks filters nothing.
    struct Case {
        QLineEdit* TForm1::*field;
        const char* text;
        bool begins;
        bool contains;
        QStringList numbers;
    } cases[] = {
        {&TForm1::Ed_Ric_RagSoc, "ross", false, true, {"12"}},
        {&TForm1::Ed_Ric_RagSoc, "ROSS", true, false, {"12"}},
        {&TForm1::Ed_Ric_RagSoc, "ROSS", false, false, {}},
        {&TForm1::Ed_Ric_RagSoc, "SPA", false, true, {"12"}},
        {&TForm1::Ed_Ric_RagSoc, "SPA", true, true, {}},
        {&TForm1::Ed_Ric_RagSoc, "SPA", true, false, {}},
        {&TForm1::Ed_Ric_RagSoc, " ROSSI SPA ", false, false, {"12"}},
        {&TForm1::Ed_Ric_RagSoc, "   ", false, false, {"12", "3"}},
        {&TForm1::Ed_Ric_NumDoc, "3", false, false, {"3"}},
        {&TForm1::Ed_Ric_DatDoc, "/04/", false, true, {"3"}},
        {&TForm1::Ed_Ric_Bollet, "A", true, true, {"12"}},
        {&TForm1::Ed_Ric_ParIva, "0987", true, false, {"3"}},
        {&TForm1::Ed_Ric_CodFis, "F205", false, true, {"12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.begins ? " inizia" : "") + (c.contains ? " contiene" : ""));
        // The fields are combined in a search, so what the previous case typed has to go first.
        for (QLineEdit* edit : {form.Ed_Ric_RagSoc, form.Ed_Ric_NumDoc, form.Ed_Ric_DatDoc, form.Ed_Ric_Bollet,
                                form.Ed_Ric_ParIva, form.Ed_Ric_CodFis})
            edit->clear();
        QLineEdit* field = form.*(c.field);
        // The click gives the field the focus before the keys are sent.
        test::RealClick(field);
        test::RealKeyClicks(field, c.text);
        // The field turns the typed letters into capitals, which is why "ross" matches ROSSI. The
        // outer blanks are still there at this point.
        EXPECT_EQ(field->text(), QString(c.text).toUpper());
        // The boxes keep their state from one case to the next and a click toggles them, so a
        // click is made only where the state differs from the one wanted.
        if (form.CheckBox_Iniz->isChecked() != c.begins)
            test::RealClick(form.CheckBox_Iniz);
        if (form.CheckBox_Cont->isChecked() != c.contains)
            test::RealClick(form.CheckBox_Cont);
        test::RealClick(form.BitBtn_Ric);
        QStringList numbers;
        // Empty parts are skipped because splitting "" would otherwise give one empty row, and a
        // search with no result would look like a record without a number.
        for (const QString& row : QString::fromStdString(Rows(form)).split('\n', Qt::SkipEmptyParts))
            numbers << row.section('|', 0, 0);
        EXPECT_EQ(numbers.join(","), c.numbers.join(","));
    }
    // The kind buttons keep the fields and apply them.
    test::RealClick(form.RadioButton_Acqu);
    // The folder holds no purchases, so the list is empty. The text of the last case is still in
    // its field after the switch.
    EXPECT_EQ(Rows(form), "");
    EXPECT_EQ(form.Ed_Ric_CodFis->text(), "F205");
}

TEST_F(ViewerTest, AnEmptyFolderShowsOneEmptyRowAndVisualizzaDoesNothing)
{
    TForm1 form;
    form.show();
    EXPECT_TRUE(form.Label_Cartella->text().startsWith("0  Documenti elettronici conservati nella cartella: "));
    // The title row and one blank row.
    EXPECT_EQ(form.JvStringGrid1->rowCount(), 2);
    // Declared before the click, so that a form opening on the blank row counts as a failure.
    test::ExpectNoModalForm();
    form.JvStringGrid1->setCurrentCell(1, 0);
    test::RealClick(form.BitBtn1_Vis);
}

TEST_F(ViewerTest, ColumnWidthsFillTheVisibleWidthWithTheFirstThree)
{
    const std::array<int, 8> widths = ViewerGridColumnWidths(800);
    // The first three columns take 80 + 120 + 596 = 796 of the 800 pixels; the other five lie to
    // the right of the visible part and are reached by scrolling.
    EXPECT_EQ(widths, (std::array<int, 8>{80, 120, 596, 56, 32, 144, 216, 744}));
}

// --- Records -----------------------------------------------------------------------------------

QByteArray IssuedRecord(const QByteArray& version, const QByteArray& channel, const QByteArray& count)
{
    // The reader goes by line position, so a line added or dropped here shifts every value after
    // it. The lines end in CR LF. `count` is what the record declares, while two notifications are
    // written in any case, so a test can declare 0 or a text that is no number.
    QByteArray r = version + "\r\n1\r\n12\r\n05/03/2019\r\nfattura.xml\r\n1\r\nfattura.xml.p7m\r\n06/03/2019\r\n1\r\n"
                             "07/03/2019\r\n" + channel + "\r\n1\r\n0\r\n\r\n\r\n"
                             "una riga in più\r\n\r\nScNfilVx9Ukj\r\n" + count + "\r\n";
    // Each notification gives its number, date, outcome code, file and note. Code 3 is shown as
    // "Ricevuta di consegna" and code 12 as "Altro ...".
    r += "1\r\n08/03/2019\r\n3\r\nIT01_RC_001.xml\r\nconsegnata\r\naltro\r\nScNfilVx9Ukj\r\n";
    r += "2\r\n09/03/2019\r\n12\r\nesito.pdf\r\n\r\nScNfilVx9Ukj\r\n";
    return r;
}

TEST_F(ViewerTest, AnIssuedRecordIsReadWithItsNotificationsAndItsFaultsReported)
{
    // The grid has 5 more rows than the notifications read: 2 give 7, and 0 or an unreadable count
    // give 5. An empty channel means PEC, while the codes 9 and 5 show no name. A wrong version is
    // reported but the rest is still loaded. In the last case two bad numbers give a single
    // message, and each falls back to the result of an empty or zero value.
    struct Case {
        QByteArray version, channel, count;
        QString channelName;
        int notificationRows;
        QStringList messages;
    } cases[] = {
        {"$cFe#1", "2", "2", "Servizio SDICoop - Trasmissione", 7, {}},
        {"$cFe#1", "", "2", "Posta Elettronica Certificata (PEC)", 7, {}},
        {"$cFe#1", "9", "0", "", 5, {}},
        {"$cFe#1", "5", "2", "", 7, {}},
        {"$cFe#0", "1", "2", "Invio via web", 7, {"Errore: Versione File Conservazione Fattura PA errato"}},
        {"$cFe#1", "due", "x", "Posta Elettronica Certificata (PEC)", 5,
         {"Errore: Dati numerici errati in: FT-2019-A-12-X.cdx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString() + " " + c.channel.toStdString() + " " + c.count.toStdString());
        // The messages pile up over the loop, and each case is compared with its own alone.
        dialogs().Clear();
        writeYear("FT-2019-A-12-X.cdx", IssuedRecord(c.version, c.channel, c.count));
        TFormConXml form;
        form.ViewerLoadIssuedRecord("FT-2019-A-12-X.cdx");
        EXPECT_EQ(dialogs().texts(), c.messages);
        EXPECT_TRUE(form.CheckBox_Fs1->isChecked());
        EXPECT_EQ(form.Ed_Fs1_NumDoc->text(), "12");
        EXPECT_EQ(form.Ed_Fs1_FileXml->text(), "fattura.xml");
        EXPECT_EQ(form.Ed_Fs2_FileFirm->text(), "fattura.xml.p7m");
        EXPECT_EQ(form.Ed_Fs2_DataFirm->text(), "06/03/2019");
        EXPECT_EQ(form.Ed_Fs3_DataTras->text(), "07/03/2019");
        EXPECT_EQ(form.Cb_Fs3_CanTra2->text(), c.channelName);
        EXPECT_TRUE(form.CheckBox_Fs4->isChecked());
        EXPECT_FALSE(form.CheckBox_Fs5->isChecked());
        // One more for the title row. The rows left over are numbered as well, as the loop below
        // checks.
        EXPECT_EQ(form.StringGrid_Fs4->rowCount(), c.notificationRows + 1);
        for (int r = 1; r <= c.notificationRows; ++r)
            EXPECT_EQ(form.StringGrid_Fs4->item(r, 0)->text(), QString::number(r));
        // The contents are checked only where the declared count let both notifications be read.
        if (c.notificationRows == 7) {
            EXPECT_EQ(form.StringGrid_Fs4->item(1, 3)->text(), "IT01_RC_001.xml");
            EXPECT_EQ(form.StringGrid_Fs4->item(1, 4)->text(), "consegnata");
            EXPECT_EQ(form.StringGrid_Fs4->item(2, 1)->text(), "09/03/2019");
            // Selecting a row copies it to the fields below the grid, where the outcome code
            // becomes its description.
            form.ViewerSelectNotificationRow(1);
            EXPECT_EQ(form.Cb_Fs4_EsitoNot2->text(), "Ricevuta di consegna");
            form.ViewerSelectNotificationRow(2);
            EXPECT_EQ(form.Cb_Fs4_EsitoNot2->text(), "Altro ...");
            EXPECT_EQ(form.Ed_Fs4_File->text(), "esito.pdf");
        }
    }
}

TEST_F(ViewerTest, ARecordThatCannotBeOpenedShowsEmptyWithoutAMessage)
{
    TFormConXml form;
    form.ViewerLoadIssuedRecord("manca.cdx");
    EXPECT_EQ(dialogs().texts(), QStringList());
    EXPECT_FALSE(form.CheckBox_Fs1->isChecked());
    // The five spare rows and the title row, as for a record with no notifications.
    EXPECT_EQ(form.StringGrid_Fs4->rowCount(), 6);
    // A spare row can be selected: it shows its number and an empty outcome, and asking for its
    // file gives a message instead of opening anything.
    form.ViewerSelectNotificationRow(1);
    EXPECT_EQ(form.Ed_Fs4_Num->text(), "1");
    EXPECT_EQ(form.Cb_Fs4_EsitoNot2->text(), "");
    // A row with no file says so.
    form.Fs4VisualizzaClick();
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Nessun file da visualizzare"});
    EXPECT_EQ(opened_, QStringList());
}

TEST_F(ViewerTest, APurchaseRecordFillsItsThreePhasesAndAWrongVersionIsReported)
{
    // The second version is the one that issued records carry. A purchase record bearing it is
    // reported, yet its fields are filled just the same, as the checks after the message show.
    for (const QByteArray& version : {QByteArray("$cFA#1"), QByteArray("$cFe#1")}) {
        SCOPED_TRACE(version.toStdString());
        dialogs().Clear();
        // Read by position like the issued record: the 1 or 0 before each group says whether that
        // phase is ticked, so the 0 after the file name leaves the third phase off.
        writeYear("FF-2019--44-Y.cdx", version + "\r\n1\r\nP7\r\n44\r\n01/06/2019\r\nROSSI SPA\r\n1\r\nIT01_44.xml.p7m\r\n"
                                                 "0\r\n\r\n\r\n1\r\nScNfilVx9Ukj\r\n");
        TFormAcqXml form;
        form.ViewerLoadPurchaseRecord("FF-2019--44-Y.cdx");
        EXPECT_EQ(dialogs().texts(),
                  version == "$cFA#1" ? QStringList()
                                      : QStringList{"Errore: Versione File Archiviazione Fattura PA errato"});
        EXPECT_TRUE(form.CheckBox_Fs1->isChecked());
        EXPECT_EQ(form.Ed_Fs1_Protocollo->text(), "P7");
        EXPECT_EQ(form.Ed_Fs1_NumDoc->text(), "44");
        EXPECT_EQ(form.Ed_Fs1_Fornitore->text(), "ROSSI SPA");
        EXPECT_TRUE(form.CheckBox_Fs2->isChecked());
        EXPECT_EQ(form.Ed_Fs2_FileFirm->text(), "IT01_44.xml.p7m");
        EXPECT_FALSE(form.CheckBox_Fs3->isChecked());
        EXPECT_TRUE(form.CheckBox_FileXml->isChecked());
    }
}

// --- Files -------------------------------------------------------------------------------------

TEST_F(ViewerTest, XmlFilesVersionsAndInnerExtensions)
{
    // The result is the last digit of the format version, as text: 1.0 gives "0", 1.1 gives "1",
    // 1.2 and FPR12 give "2". Version 1.0 is recognised from the stylesheet reference or from the
    // namespace when there is no versione attribute.
    struct VersionCase {
        QByteArray text;
        const char* version;
    } versions[] = {
        {"<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"fatturapa_v1.0.xsl\"?>\n<a/>", "0"},
        {"<?xml version=\"1.0\"?>\n<p:FatturaElettronica versione=\"1.1\">", "1"},
        {"<?xml version=\"1.0\"?>\n<p:FatturaElettronica xmlns:p=\"http://www.fatturapa.gov.it/sdi/fatturapa/v1.0\">", "0"},
        {"<?xml version=\"1.0\"?>\n<p:FatturaElettronica versione=\"1.2\">", "2"},
        {"<?xml version=\"1.0\"?>\n<p:FatturaElettronica versione=\"FPR12\">", "2"},
    };
    for (const VersionCase& c : versions) {
        SCOPED_TRACE(c.text.toStdString());
        writeYear("v.xml", c.text);
        EXPECT_EQ(ViewerDetectFatturaPaVersion(year("v.xml")), c.version);
    }
    // A file that is missing or a blank name counts as the newest of these versions.
    EXPECT_EQ(ViewerDetectFatturaPaVersion(year("manca.xml")), "2");
    EXPECT_EQ(ViewerDetectFatturaPaVersion(" "), "2");

    // The extension under ".p7m" is what the extracted file gets. Where there is none, or where
    // what follows the dot holds characters such as "/" or "~", the answer is "xml".
    const std::pair<const char*, const char*> inner[] = {
        {"fattura.xml.p7m", "xml"}, {"fattura.p7m", "xml"}, {"doc.pdf.p7m", "pdf"}, {"a.x/m~l.p7m", "xml"},
        {"x.../..p7m", "xml"},
    };
    for (const auto& [name, extension] : inner)
        EXPECT_EQ(ViewerInnerExtension(name), extension) << name;

    EXPECT_EQ(JoinViewerFolderPath("a.xml"), year("a.xml"));
    for (const char* name : {"fattura.xml", "sub/fattura.xml"})
        EXPECT_TRUE(ViewerNameStaysInFolder(name)) << name;
    // Refused are a climb above the folder, even after first entering a subfolder ("a/../../b"),
    // absolute paths, drive letters, backslash forms and the empty name. A plain subfolder, as
    // above, is accepted.
    for (const char* name : {"../Dati/x.xml", "/etc/passwd", "C:\\x.xml", "a/../../b", "..\\b", "\\\\server\\x", ""})
        EXPECT_FALSE(ViewerNameStaysInFolder(name)) << name;
}

TEST_F(ViewerTest, SignedContentIsExtractedFromDerPemAndSmimeAndOtherFilesFailCleanly)
{
    for (SignedForm form : {SignedForm::Der, SignedForm::Pem, SignedForm::Smime}) {
        SCOPED_TRACE(int(form));
        // The same file is written over in each of the three forms, so the form has to be
        // recognised from the content and not from the name.
        writeYear("fattura.xml.p7m", SignForTest(kInvoice, form));
        QString error;
        ASSERT_TRUE(ViewerExtractSignedContent(year("fattura.xml.p7m"), year("Temp.xml"), &error)) << error.toStdString();
        // S/MIME carries its part in the canonical form of mail, lines ended by CR LF.
        QByteArray expected = kInvoice;
        // kInvoice ends its lines in LF; Der and Pem give them back unchanged.
        if (form == SignedForm::Smime)
            expected.replace("\n", "\r\n");
        EXPECT_EQ(readFile("Anno_2019/Temp.xml").toStdString(), expected.toStdString());
    }
    // An empty file is treated as one that is not signed, with the same message as plain text. A
    // file that cannot be opened has its own message, checked below.
    struct Bad {
        QByteArray bytes;
        const char* reason;
    } bad[] = {
        {"solo testo, nessuna firma\n", "Il file non è un file firmato PKCS#7: "},
        {QByteArray(), "Il file non è un file firmato PKCS#7: "},
    };
    for (const Bad& b : bad) {
        writeYear("bad.p7m", b.bytes);
        QString error;
        EXPECT_FALSE(ViewerExtractSignedContent(year("bad.p7m"), year("Temp.xml"), &error));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(b.reason) + year("bad.p7m"))) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(ViewerExtractSignedContent(year("manca.p7m"), year("Temp.xml"), &error));
    EXPECT_TRUE(error.startsWith("Impossibile aprire il file firmato: ")) << error.toStdString();
    writeYear("fattura.xml.p7m", SignForTest(kInvoice, SignedForm::Der));
    // The source is a good signed file, so the failure can only come from the target, whose folder
    // does not exist.
    EXPECT_FALSE(ViewerExtractSignedContent(year("fattura.xml.p7m"), year("manca/Temp.xml"), &error));
    EXPECT_TRUE(error.startsWith("Impossibile creare il file: ")) << error.toStdString();
}

TEST_F(ViewerTest, ShowingASignedInvoiceExtractsItAndShowsItThroughItsStylesheet)
{
    writeYear("fatturapa_v1.2.xsl", Stylesheet("<p>Fattura <xsl:value-of select=\"//Numero\"/> di "
                                               "<xsl:value-of select=\"//Denominazione\"/></p>"));
    // Four ways a file reaches the viewer: a signed invoice, a signed PDF, a plain PDF, and a
    // signed file whose name ends in plain ".xml".
    writeYear("IT01_00A1B.xml.p7m", SignForTest(kInvoice, SignedForm::Der));
    writeYear("doc.pdf.p7m", SignForTest("%PDF-1.4 nulla\n", SignedForm::Der));
    writeYear("copia.pdf", "%PDF-1.4\n");
    writeYear("ftp.xml", SignForTest(kInvoice, SignedForm::Pem));
    QStringList shown;
    // Runs for each XML view that opens: it notes title and text, then closes the view so that the
    // call under test can return.
    test::ScriptModalForm<TFormVsXml3>([&](TFormVsXml3& view) {
        shown << view.windowTitle() + ": " + view.Browser->toPlainText().trimmed();
        return int(QDialog::Rejected);
    });
    ViewerShowInvoiceFile("IT01_00A1B.xml.p7m");
    // The content is extracted to Temp plus the inner extension, which is also why the view's
    // title says "Temp" and not the name of the invoice.
    EXPECT_EQ(readFile("Anno_2019/Temp.xml"), kInvoice);
    // A ".xml" whose first line is no declaration is a signed file too.
    ViewerShowInvoiceFile("ftp.xml");
    EXPECT_EQ(shown, (QStringList{"Documento Elettronico : Temp: Fattura 12 di ROSSI SPA",
                                  "Documento Elettronico : Temp: Fattura 12 di ROSSI SPA"}));
    // What is no XML goes to the system's program: the signed PDF through its extracted copy
    // Temp.pdf, the plain one from where it lies.
    ViewerShowInvoiceFile("doc.pdf.p7m");
    ViewerShowInvoiceFile("copia.pdf");
    EXPECT_EQ(opened_, (QStringList{year("Temp.pdf"), year("copia.pdf")}));
    EXPECT_EQ(readFile("Anno_2019/Temp.pdf"), "%PDF-1.4 nulla\n");
    EXPECT_EQ(dialogs().texts(), QStringList());

    // Blank, missing, leading out of the folder, not signed.
    writeFile("Dati/fuori.pdf", "%PDF");
    writeYear("testo.p7m", "nessuna firma");
    // One message for each name, in this order. The file outside the folder does exist, but it is
    // reported as not found, by its last part alone.
    for (const char* name : {"", "manca.xml.p7m", "../Dati/fuori.pdf", "testo.p7m"})
        ViewerShowInvoiceFile(name);
    const QStringList texts = dialogs().texts();
    // An assertion that stops the test, since the lines below index the list.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[0], "Errore: Nessun file da visualizzare");
    EXPECT_EQ(texts[1], "Errore: File fattura [manca.xml.p7m] non trovato");
    EXPECT_EQ(texts[2], "Errore: File fattura [fuori.pdf] non trovato");
    EXPECT_TRUE(texts[3].startsWith("Errore: Il file non è un file firmato PKCS#7: ")) << texts[3].toStdString();
    // Still the two PDFs from before: none of the four names reached the system.
    EXPECT_EQ(opened_.size(), 2);
}

// A purchase's "Visualizza" shows its invoice through the stylesheet, whatever program the system
// has for XML files; a file that cannot be shown says why.
TEST_F(ViewerTest, APurchasesFileIsShownAndOneThatCannotBeSaysWhy)
{
    writeYear("fatturapa_v1.2.xsl", Stylesheet("<p>Fattura <xsl:value-of select=\"//Numero\"/></p>"));
    writeYear("IT01_44.xml", kInvoice);
    writeYear("FF-2019--44-Y.cdx", "$cFA#1\r\n1\r\nP7\r\n44\r\n01/06/2019\r\nROSSI SPA\r\n1\r\nIT01_44.xml\r\n"
                                   "0\r\n\r\n\r\n1\r\n\r\n");
    TFormAcqXml form;
    form.ViewerLoadPurchaseRecord("FF-2019--44-Y.cdx");
    QStringList shown;
    test::ScriptModalForm<TFormVsXml3>([&](TFormVsXml3& view) {
        shown << view.Browser->toPlainText().trimmed();
        return int(QDialog::Rejected);
    });
    // The invoice appears in the program's own view; the system handler, checked just below, is
    // not called.
    form.Fs2VisualizzaClick();
    EXPECT_EQ(shown, QStringList{"Fattura 12"});
    EXPECT_EQ(opened_, QStringList());

    writeYear("marca.tsr", "marca");
    // Takes the place of the handler from SetUp() and refuses every file. The three names then
    // fail at different steps: no name, no such file, no program that opens it.
    InstallShellOpenHandler([](const QUrl&) { return false; });
    for (const char* name : {"", "manca.tsr", "marca.tsr"})
        ViewerOpenFile(name);
    EXPECT_EQ(dialogs().texts(), (QStringList{"Errore: Nessun file da visualizzare", "Errore: File [manca.tsr] non trovato",
                                              "Errore: Nessun programma del sistema apre il file " + year("marca.tsr")}));
}

TEST_F(ViewerTest, AnInvoiceFromTheArchiveReachesNoOtherFileThroughItsEntities)
{
    writeFile("Dati/segreto.txt", "PAROLA SEGRETA");
    writeYear("fatturapa_v1.2.xsl", Stylesheet("<p>[<xsl:value-of select=\"/a\"/>]</p>"));
    // The document declares an external entity that points to a file outside the year folder and
    // uses it in the middle of its text.
    writeYear("entita.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY x SYSTEM \"" + path("Dati/segreto.txt").toUtf8()
                                + "\">]>\n<a>inizio &x; fine</a>\n");
    QString shown;
    test::ScriptModalForm<TFormVsXml3>([&](TFormVsXml3& view) {
        shown = view.ResultText;
        return int(QDialog::Rejected);
    });
    ViewerShowInvoiceFile("entita.xml");
    // The text around the entity has to appear: without this check a view that showed nothing at
    // all would pass the next one too.
    EXPECT_TRUE(shown.contains("inizio")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("SEGRETA")) << shown.toStdString();
}

TEST_F(ViewerTest, ExportCopiesTheSignedFileWholeAndNeverOntoItself)
{
    QByteArray bytes;
    // 1300 bytes with the values 0 to 250 in turn (five full rounds and 45 more). The zero bytes
    // would expose a copy that treats the content as text, and a lost or swapped stretch would
    // break the sequence.
    for (int i = 0; i < 1300; ++i)
        bytes += char(i % 251);
    writeYear("IT01_00A1B.xml.p7m", bytes);
    QDir().mkpath(path("Esportati"));
    QString target;
    // The script answers each of the exports below. It reads `target` by reference at that moment,
    // so `target` is set before each call.
    test::ScriptModalForm<QFileDialog>([&](QFileDialog& files) {
        EXPECT_EQ(files.windowTitle(), "Esporta File Firmato");
        EXPECT_EQ(QDir(files.directory()).absolutePath() + "/", path("Anno_2019/"));
        files.selectFile(target);
        return int(QDialog::Accepted);
    });
    target = path("Esportati/copia.p7m");
    ViewerExportSignedFile("IT01_00A1B.xml.p7m");
    EXPECT_EQ(readFile("Esportati/copia.p7m"), bytes);
    EXPECT_EQ(dialogs().texts(), QStringList{"Esportazione effettuata con successo."});

    dialogs().Clear();
    // Choosing the file itself as the target ends quietly, with neither a success message nor an
    // error, and the bytes stay as they were.
    target = year("IT01_00A1B.xml.p7m");
    ViewerExportSignedFile("IT01_00A1B.xml.p7m");
    EXPECT_EQ(dialogs().texts(), QStringList());
    EXPECT_EQ(readFile("Anno_2019/IT01_00A1B.xml.p7m"), bytes);

    // A target that cannot be replaced (a folder of that name): the error, and no partial file.
    QDir().mkpath(path("Esportati/cartella"));
    target = path("Esportati/cartella");
    ViewerExportSignedFile("IT01_00A1B.xml.p7m");
    // The copy reports its own failure with the target's path, then the export reports that it did
    // not succeed.
    EXPECT_EQ(dialogs().texts(), (QStringList{"Errore: Nella copia sul file: " + target,
                                              "Errore: Esportazione non riuscita."}));
    EXPECT_EQ(QDir(path("Esportati")).entryList(QDir::Files), QStringList{"copia.p7m"});
    // Called directly, the copy answers a missing source with false.
    EXPECT_FALSE(CopyFileBlockwise(year("manca.p7m"), path("Esportati/x.p7m")));
}

// --- Forms -------------------------------------------------------------------------------------

TEST_F(ViewerTest, VisualizzaOpensTheIssuedRecordAndItsSignedInvoice)
{
    writeYear("FT-2019-A-12-ROSSI SPA-05032019-01234567890--.cdx", IssuedRecord("$cFe#1", "0", "2"));
    writeYear("fattura.xml.p7m", SignForTest(kInvoice, SignedForm::Smime));
    writeYear("fatturapa_v1.2.xsl", Stylesheet("<p>Fattura <xsl:value-of select=\"//Numero\"/></p>"));
    writeYear("RC_v1.0.xsl", Stylesheet("<p>Consegna</p>"));
    writeYear("IT01_RC_001.xml", "<?xml version=\"1.0\"?><RicevutaConsegna/>");
    TForm1 form;
    form.show();
    QStringList steps;
    // The scripts are chosen by the type of form that opens, not by order. The record's script
    // runs first and its clicks open the XML views, whose script runs inside it.
    test::ScriptModalForms(test::On<TFormVsXml3>([&](TFormVsXml3& view) {
                               steps << view.Browser->toPlainText().trimmed();
                               return QDialog::Rejected;
                           }),
                           test::On<TFormConXml>([&](TFormConXml& shown) {
        TFormConXml* record = &shown;
        steps << record->CheckBox_Fs1->text();
        // The first notification is already selected when the record opens, without a click on the
        // grid.
        EXPECT_EQ(record->Ed_Fs4_Num->text(), "1");
        EXPECT_EQ(record->Cb_Fs4_EsitoNot2->text(), "Ricevuta di consegna");
        EXPECT_EQ(record->Ed_Cartella->text(), path("Anno_2019/"));
        // Shown here so that real clicks find visible controls, and hidden again before the script
        // returns.
        record->show();
        EXPECT_EQ(record->StringGrid_Fs4->parentWidget()->isVisible(), true);
        test::RealClick(record->BitBtn_Fs2_Vis);
        test::RealClick(record->BitBtn_Fs4_Vis);
        // Ticking a phase off folds its panel.
        const QPoint box(8, record->CheckBox_Fs5->height() / 2);
        // The click is aimed 8 pixels from the left edge, on the box itself. The record has this
        // phase off, so the first click unfolds the panel and the second folds it again.
        test::RealClick(record->CheckBox_Fs5, box);
        EXPECT_TRUE(record->Ed_Fs5_FileVal->isVisible());
        test::RealClick(record->CheckBox_Fs5, box);
        EXPECT_FALSE(record->Ed_Fs5_FileVal->isVisible());
        test::RealClick(record->BitBtn_ApriCartella);
        record->hide();
        return QDialog::Rejected;
    }));
    form.JvStringGrid1->setCurrentCell(1, 0);
    test::RealClick(form.BitBtn1_Vis);
    // The title of phase 1 takes its number and party from the record. The two views follow in the
    // order of the clicks, each through the stylesheet of its own kind of document.
    EXPECT_EQ(steps, (QStringList{"Fase 1 - Emissione del documento digitale N.12 di ROSSI SPA", "Fattura 12",
                                  "Consegna"}));
    EXPECT_TRUE(QFile::exists(year("Temp.xml")));
    // The folder button hands the year folder to the system.
    EXPECT_EQ(opened_, QStringList{path("Anno_2019/")});
    EXPECT_EQ(dialogs().texts(), QStringList());
}

// A record without a series letter (a purchase invoice, or an issued one of the default series) is
// listed and opens like any other.
TEST_F(ViewerTest, VisualizzaOpensARecordWithoutASeriesLetter)
{
    // With no series the name has two hyphens in a row, and that empty part must keep its place:
    // if it were dropped, the number would be read as the series.
    writeYear("FT-2019--5-ROSSI SPA-05032019-01234567890--.cdx", IssuedRecord("$cFe#1", "0", "0"));
    writeYear("FF-2019--44-VERDI SNC-01062019-22222222222--.cdx", "$cFA#1\r\n1\r\n7\r\n44\r\n");
    TForm1 form;
    form.show();
    QStringList opened;
    test::ScriptModalForms(test::On<TFormConXml>([&](TFormConXml&) {
                               opened << "issued";
                               return QDialog::Rejected;
                           }),
                           test::On<TFormAcqXml>([&](TFormAcqXml&) {
                               opened << "purchase";
                               return QDialog::Rejected;
                           }));
    // Each kind is chosen in turn, and the form that opens must be the one for that kind. The
    // purchase record stops after its number, as its contents are not checked here.
    for (QRadioButton* kind : {form.RadioButton_Vend, form.RadioButton_Acqu}) {
        test::RealClick(kind);
        form.JvStringGrid1->setCurrentCell(1, 0);
        test::RealClick(form.BitBtn1_Vis);
    }
    EXPECT_EQ(opened, QStringList({"issued", "purchase"}));
}

// A number with a separator names its record with "_" ("3/24" and "324" are two records); the search
// field takes the number as typed.
TEST_F(ViewerTest, ANumberWithASeparatorIsListedAndFoundAsTyped)
{
    // The "/" of the number becomes "_", since a file name cannot hold it, and the empty tax code
    // leaves its hyphen in place.
    const QString name = BuildEInvoiceRecordName("FT", 2019, "A",
                                                 {"3/24", "ROSSI SPA", "05032019", "01234567890", QString()});
    EXPECT_EQ(name, "FT-2019-A-3_24-ROSSI SPA-05032019-01234567890--.cdx");
    writeYear(name, "");
    writeYear("FT-2019-A-324-BIANCHI SRL-05032019-09876543210--.cdx", "");
    TForm1 form;
    form.show();
    test::RealClick(form.Ed_Ric_NumDoc);
    test::RealKeyClicks(form.Ed_Ric_NumDoc, "3/24");
    // The option "contains" is switched off so that the whole number has to match.
    if (form.CheckBox_Cont->isChecked())
        test::RealClick(form.CheckBox_Cont);
    test::RealClick(form.BitBtn_Ric);
    // The typed "3/24" finds the record listed as "3_24" and not number 324, so the separator is
    // neither ignored nor required to be typed as "_".
    EXPECT_EQ(Rows(form), "3_24|05/03/2019|ROSSI SPA|2019|A|01234567890|");
}

TEST_F(ViewerTest, TheHelpPanelShowsTheHelpOfTheControlUnderTheMouse)
{
    TFormConXml issued;
    issued.ShowHelp(101);
    EXPECT_EQ(issued.RichEdit_Help->toPlainText(), "Numero\n\nNumero della fattura.");
    // A number without a help text changes nothing: the panel keeps 101.
    issued.ShowHelp(999);
    EXPECT_EQ(issued.ShownHelp(), 101);
    issued.ShowHelp(404);
    EXPECT_TRUE(issued.RichEdit_Help->toPlainText().startsWith(
        "File Notifica\n\nFile contenente il messaggio di notifica inviato dal SdI.\nUn file messaggio può essere:"));
    issued.show();
    // The event is sent straight to the field, so the test does not depend on where the mouse
    // pointer really is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(issued.Ed_Fs3_DataTras, &enter);
    EXPECT_EQ(issued.ShownHelp(), 301);

    TFormAcqXml purchase;
    purchase.show();
    // The mouse events of a text edit arrive at its viewport, so the double click goes there and
    // not to the widget itself.
    test::RealDoubleClick(purchase.RichEdit_Help->viewport());
    EXPECT_EQ(purchase.RichEdit_Help->toPlainText(),
              "Fase 1 - Registrazione documento di Acquisto Elettronico\n\nSezione in cui sono visualizzati i dati "
              "relativi al documento di acquisto.");
}

TEST_F(ViewerTest, MessagesArePlainEveryErrorShownAndNumericErrorsNameTheirContext)
{
    // The same error twice in a row must appear twice: repeats are not held back.
    ShowError("Uno");
    ShowError("Uno");
    ShowWarning("Due");
    ShowInfo("Tre");
    ReportNumericError(true, "a.cdx");
    EXPECT_EQ(dialogs().texts(),
              (QStringList{"Errore: Uno", "Errore: Uno", "Attenzione: Due", "Tre", "Errore: Dati numerici errati in: a.cdx"}));
    // Five messages but four beeps.
    EXPECT_EQ(dialogs().beeps(), 4);
}

}  // namespace
}  // namespace zel::viewer
