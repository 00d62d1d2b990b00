// The fiscal register's output: the receipt text preparation, the key-command stream of a serial
// register and its port (a fake one), the command script "RegCas.txt" and the record file
// "Scontrino.txt", read back from disk.

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/windows1252.h"
#include "documents/document_records.h"
#include "retail/counter/counter_receipt.h"
#include "retail/counter/register_output.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <deque>

namespace zel::register_output_test {
namespace {

// Puts the register's global settings into one known state before a test and collects detail rows
// for the line builders. The tests below change these globals freely, so a value they rely on
// belongs in the set-up here.
class RegisterOutputTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 30;
        QuantityFormatCode = 10;
        FiscalPrinterKind = 10;
        ReceiptDescriptionLength = 0;
        FiscalTextUpperCase = false;
        ReceiptShowsArticleCode = false;
        FiscalAmountsInCents = false;
        DepartmentByVat = true;
        // The position in this list, counted from one, is the department: 22 gives 1, 10 gives 2,
        // 4 gives 3 and 0 gives 4. The department numbers in the expected lines below follow from
        // it.
        VatDepartments = {22, 10, 4, 0};
        MainDepartment = 1;
        // With no exchange folder the output files land in DataFolder; tests that need another
        // place set it themselves.
        FiscalPrinterExchangeFolder.clear();
    }
    void TearDown() override
    {
        // The installed handlers are lambdas that hold a test's locals by reference, so they must
        // not stay installed once the test is over.
        InstallReceiptPortOpener(nullptr);
        InstallReceiptPortConfigurer(nullptr);
        SetWaitSecondsHandler({});
        rows.clear();
        test::ProgramFolderTest::TearDown();
    }

    // Puts the price straight into Importo3, the amount the builders print, and leaves PRZ and the
    // discount alone. A quantity of zero makes a text row, as "Grazie" in addSale.
    void add(const char* description, double quantity, double unitPrice, double vat)
    {
        ARTC row;
        InitDetailRow(row);
        row.REC.DSCR = QString::fromUtf8(description);
        row.REC.QTA1 = quantity;
        row.REC.IVA3 = vat;
        row.Importo3 = unitPrice;
        rows.append(row);
    }
    // Bread twice, a text row, milk once.
    void addSale()
    {
        add("PANE", 2, 1.5, 10);
        add("Grazie", 0, 0, 0);
        add("LATTE", 1, 1.2, 4);
    }
    // Reads a written file back as Windows-1252 lines. The last line must end with CR LF too, so
    // the split leaves one empty piece at the end, which is dropped; without that, the lists
    // compared would be one entry too long.
    static QStringList fileLines(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines = DecodeWindows1252(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    DetailRowList rows;
};

TEST_F(RegisterOutputTest, FitReceiptTextAbbreviatesWordsFromTheLeft)
{
    struct Case {
        const char* text;
        int width;
        const char* fitted;
    };
    // Shortening stops as soon as the text fits: "Codice Fiscale Cliente" has 22 characters, and
    // "Cod." alone brings it to 20, so the other words stay whole. What is still too long is cut
    // at the width, as in "st" for "stagionato". Blanks are trimmed and collapsed even in a text
    // that would fit, and at width 12 the words are cut without being abbreviated.
    for (const Case& c : {Case{"Formaggio Parmigiano Reggiano stagionato", 20, "Form. Parm. Regg. st"},
                          Case{"  Pane   comune  ", 20, "Pane comune"},
                          Case{"Formaggio Parmigiano Reggiano", 12, "Formaggio Pa"},
                          Case{"Al di la del fiume", 14, "Al di la del f"},
                          Case{"Pane integrale", 20, "Pane integrale"},
                          Case{"Codice Fiscale Cliente", 20, "Cod. Fiscale Cliente"},
                          Case{"AEREO aiuole TRASPORTO", 16, "AER. ai. TR."}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FitReceiptText(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.fitted));
    }
}

TEST_F(RegisterOutputTest, TheTextKeepsTheRegistersCharactersAndSwapsQuotesByKind)
{
    // The serial stream encloses text in double quotes and the script in single ones, so each
    // preparation turns its own delimiter into the other kind; a quote left as it was would end
    // the text early. The accented letter is dropped, not replaced.
    EXPECT_EQ(PrepareReceiptText(QStringLiteral("Caffè \"Moka\"")), "Caff 'Moka'");
    EXPECT_EQ(PrepareReceiptTextForScript(QStringLiteral("L'acqua \"Fonte\"")), "L\"acqua \"Fonte\"");
    // The euro sign is byte 128 in the code page: kept, though its code point is far above 166.
    EXPECT_EQ(PrepareReceiptText(QStringLiteral("5 € sconto")), QStringLiteral("5 € sconto"));
    // Upper case applies to the serial text only; the script's text keeps its case.
    FiscalTextUpperCase = true;
    EXPECT_EQ(PrepareReceiptText(QStringLiteral("pane")), "PANE");
    EXPECT_EQ(PrepareReceiptTextForScript(QStringLiteral("pane")), "pane");
    // With ReceiptDescriptionLength at zero the width depends on the printer kind, 20 for kind 10
    // and 24 for kind 12. A length that is set wins over both.
    EXPECT_EQ(GetReceiptTextWidth(), 20);
    FiscalPrinterKind = 12;
    EXPECT_EQ(GetReceiptTextWidth(), 24);
    ReceiptDescriptionLength = 30;
    EXPECT_EQ(GetReceiptTextWidth(), 30);
}

TEST_F(RegisterOutputTest, TheSerialStreamWritesQuantityPricesDepartmentsAndTotals)
{
    // A quantity of one needs no prefix. A fraction gets two decimals with a point, a whole number
    // gets none, and thousands are not separated.
    EXPECT_EQ(ReceiptQuantityPrefix(1), "");
    EXPECT_EQ(ReceiptQuantityPrefix(1.5), "1.50*");
    EXPECT_EQ(ReceiptQuantityPrefix(1000), "1000*");
    EXPECT_EQ(ReceiptCentsForm(1234.5), "123450H");
    addSale();
    ReceiptTotals t;
    t.discount = 0.5;
    t.cash = 20;
    t.fiscalCode = QStringLiteral("RSSMRA80A01H501U");
    // "PANE"2*150H2R reads as two pieces at 150 cents in department 2, the place of the 10% rate.
    // The discount of 0.5 becomes 50H4M and comes before the fiscal code block, whose star lines
    // are as wide as the text, 20 here. The cash of 20 goes into the closing command as 2000H.
    EXPECT_EQ(BuildSerialReceiptLines(rows.head(), t),
              QStringList({"\"PANE\"2*150H2R", "\"Grazie\"@", "\"LATTE\"120H3R", "=50H4M", "\"*\"@",
                           "\"********************\"@", "\"Cod. Fiscale Cliente\"@", "\"RSSMRA80A01H501U\"@",
                           "\"********************\"@", "\"*\"@", "2000H1T"}));
    // Without discount, cash or fiscal code the rows are followed directly by a bare closing
    // command.
    EXPECT_EQ(BuildSerialReceiptLines(rows.head(), ReceiptTotals()),
              QStringList({"\"PANE\"2*150H2R", "\"Grazie\"@", "\"LATTE\"120H3R", "1T"}));
}

TEST_F(RegisterOutputTest, TheCommandScriptIsWrittenWithAmountsInCentsOnAndOff)
{
    addSale();
    ReceiptTotals t;
    t.discount = 0.5;
    t.cash = 20;
    t.fiscalCode = QStringLiteral("RSSMRA80A01H501U");
    FiscalPrinterKind = 11;
    WriteReceiptFile(GetReceiptScriptPath(), BuildReceiptScriptLines(rows.head(), t));
    // Unlike the serial stream, the script puts the fiscal code block before "SUBT" and the
    // discount after it. Amounts are plain numbers with a decimal point, and the cash adds a
    // closing line of its own ahead of "CHIUS T=2".
    EXPECT_EQ(fileLines(DataFolder + "RegCas.txt"),
              QStringList({"CLEAR", "CHIAVE REG", "VEND REP=2,PREZZO=1.5,DES='PANE',QTY=2", "CORT R1='Grazie'",
                           "VEND REP=3,PREZZO=1.2,DES='LATTE',QTY=1", "CORT R1='*'", "CORT R1='********************'",
                           "CORT R1='Cod. Fiscale Cliente'", "CORT R1='RSSMRA80A01H501U'",
                           "CORT R1='********************'", "CORT R1='*'", "SUBT", "SCONTO VAL=0.5",
                           "CHIUS T=1,IMP=20", "CHIUS T=2"}));
    // Prices in cents; the discount and the cash never; cash alone closes with "SUBT".
    FiscalAmountsInCents = true;
    t.discount = 0;
    t.fiscalCode.clear();
    EXPECT_EQ(BuildReceiptScriptLines(rows.head(), t),
              QStringList({"CLEAR", "CHIAVE REG", "VEND REP=2,PREZZO=150,DES='PANE',QTY=2", "CORT R1='Grazie'",
                           "VEND REP=3,PREZZO=120,DES='LATTE',QTY=1", "SUBT", "CHIUS T=1,IMP=20", "CHIUS T=2"}));
    t.discount = 0.5;
    t.cash = 0;
    // The first five lines, two opening commands and three rows, are skipped because they do not
    // depend on the totals.
    EXPECT_EQ(BuildReceiptScriptLines(rows.head(), t).mid(5), QStringList({"SUBT", "SCONTO VAL=0.5", "CHIUS T=2"}));
    // With neither discount nor cash the script closes with "CHIUS T=1"; either of them makes the
    // last line "CHIUS T=2".
    EXPECT_EQ(BuildReceiptScriptLines(rows.head(), ReceiptTotals()).last(), "CHIUS T=1");
}

TEST_F(RegisterOutputTest, TheRecordFileHasItsRecordsAndAStationNameInMultiUserMode)
{
    // The semicolon separates the fields of a record, so it becomes a comma in an article's
    // description and in the payment text. The text row, record 112, keeps its semicolon.
    add("PANE; fresco", 2, 1.5, 10);
    add("Nota; a margine", 0, 0, 0);
    add("LATTE", 1, 1.2, 4);
    FiscalPrinterKind = 12;
    FiscalPrinterExchangeFolder = base() + "Scambio/";
    // The writer does not create missing folders, so the exchange folder must exist before the
    // file is written.
    QDir().mkpath(FiscalPrinterExchangeFolder);
    ReceiptTotals t;
    t.discount = 0.5;
    t.cash = 20;
    t.paymentText = QStringLiteral("Carta;POS");
    t.fiscalCode = QStringLiteral("RSSMRA80A01H501U");
    WriteReceiptFile(GetReceiptRecordPath(), BuildReceiptRecordLines(rows.head(), t));
    // An article's record carries the row total, 2 x 1,50 = 3,00, and spells out the
    // multiplication only when the quantity is not one. Decimals use a comma. Kind 12 has a width
    // of 24, so the stars are 24 and "Codice Fiscale Cliente", at 22, stays whole.
    EXPECT_EQ(fileLines(base() + "Scambio/Scontrino.txt"),
              QStringList({"1322 ; 2", "1325 ; 3,00 ; PANE, fresco ; 2 ; 2 x 1,50 ; 0", "112 ; Nota; a margine ; 0 ; ; 1",
                           "1325 ; 1,20 ; LATTE ; 3 ;  ; 0", "1332", "1327 ; 0,50", "1329 ; 20,00 ; Carta,POS ;  ; 0",
                           "112 ; *", "112 ; ************************", "112 ; Codice Fiscale Cliente",
                           "112 ; RSSMRA80A01H501U", "112 ; ************************", "112 ; *", "1323", "912 ; 1"}));
    t = ReceiptTotals();
    const QStringList plain = BuildReceiptRecordLines(rows.head(), t);
    // After the opening record and the three rows, empty totals leave out records 1332 and 1327,
    // and the payment falls back to "Contanti" with no amount.
    EXPECT_EQ(plain.mid(4), QStringList({"1329 ;  ; Contanti ;  ; 0", "1323", "912 ; 1"}));
    // The station number goes into the record file's name only, so stations sharing the folder
    // have separate record files; the script keeps one name.
    MultiUserMode = true;
    StationNumber = 2;
    EXPECT_EQ(GetReceiptRecordPath(), base() + "Scambio/Scontrino2.txt");
    EXPECT_EQ(GetReceiptScriptPath(), base() + "Scambio/RegCas.txt");
    // Put back by hand, as this fixture's own set-up does not reset the mode.
    MultiUserMode = false;
}

TEST_F(RegisterOutputTest, AFileThatCannotBeCreatedRaisesTheError)
{
    // Neither folder level exists, so the file cannot be created and the failure must reach the
    // caller as IoError.
    FiscalPrinterExchangeFolder = base() + "Manca/Ancora/";
    EXPECT_THROW(WriteReceiptFile(GetReceiptScriptPath(), {QStringLiteral("CLEAR")}), IoError);
    EXPECT_FALSE(QFile::exists(GetReceiptScriptPath()));
}

// A register that takes, at each write, the next count of the script (all when the script is over).
struct FakePort : ReceiptPort {
    // The script and the log belong to the test and are only pointed to, so they must outlive the
    // port. The opener gives the port itself away in a unique_ptr, and the test still reads the
    // log through its own list.
    explicit FakePort(std::deque<qint64>* takes, QList<QByteArray>* log, bool open) : takes(takes), log(log), open(open) {}
    bool isOpen() const override { return open; }
    qint64 write(const QByteArray& bytes) override
    {
        // Logs what was offered, not what was taken, so a retry shows exactly where the writer
        // resumed.
        log->append(bytes);
        if (takes->empty())
            return bytes.size();
        // Limited to the bytes offered, so a scripted count can never claim more than the write
        // contained.
        const qint64 n = std::min<qint64>(takes->front(), bytes.size());
        takes->pop_front();
        return n;
    }
    std::deque<qint64>* takes;
    QList<QByteArray>* log;
    bool open;
};

TEST_F(RegisterOutputTest, ThePortAsksWhenTheRegisterTakesNothingOrPartOfTheReceipt)
{
    struct Case {
        const char* name;
        std::deque<qint64> takes;
        std::vector<int> answers;
        bool whole;
        QList<QByteArray> writes;
        QStringList questions;
    };
    const QByteArray bytes("0123456789");
    const QString notConnected = QStringLiteral("Registratore fiscale non collegato. Riprovo?");
    // The two figures are the bytes taken and the bytes in all: 4 of 10.
    const QString tooLong = QStringLiteral("Scontrino troppo lungo (4\\10). Continuo?");
    // When nothing was taken, a yes sends the whole receipt again; when 4 bytes were taken, the
    // second write starts at the fifth, "456789", so nothing is printed twice. A no ends the
    // attempt and the result is false.
    const Case cases[] = {
        {"all at once", {}, {}, true, {bytes}, {}},
        {"nothing, then all", {0}, {kAnswerYes}, true, {bytes, bytes}, {notConnected}},
        {"nothing, given up", {0}, {kAnswerNo}, false, {bytes}, {notConnected}},
        {"part, then the rest", {4}, {kAnswerYes}, true, {bytes, "456789"}, {tooLong}},
        {"part, stopped", {4}, {kAnswerNo}, false, {bytes}, {tooLong}},
    };
    FiscalPrinterComPort = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the fake port removes counts as it goes and the wait check below still
        // needs the original ones.
        std::deque<qint64> takes = c.takes;
        QList<QByteArray> writes;
        QStringList names;
        InstallReceiptPortOpener([&](const QString& name) {
            names << name;
            return std::make_unique<FakePort>(&takes, &writes, true);
        });
        std::vector<double> waits;
        SetWaitSecondsHandler([&](double s) { waits.push_back(s); });
        // The dialog texts pile up over the cases, so only those after this point belong to the
        // current one.
        const qsizetype before = dialogs().texts().size();
        for (int a : c.answers)
            dialogs().QueueAnswer(a);
        qint64 written = 0, toWrite = 0;
        EXPECT_EQ(WriteReceiptToSerialPort(bytes, written, toWrite), c.whole);
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(dialogs().texts().mid(before), c.questions);
        EXPECT_EQ(names, QStringList{"COM3"});  // opened once
        // One wait is expected only when part of the receipt was taken and the operator went on; a
        // retry after nothing was taken does not wait.
        EXPECT_EQ(waits.size(), c.whole && !c.takes.empty() && c.takes.front() > 0 ? 1u : 0u);
    }
    // A port that did not open writes nothing and asks until the operator gives up.
    std::deque<qint64> takes;
    QList<QByteArray> writes;
    InstallReceiptPortOpener([&](const QString&) { return std::make_unique<FakePort>(&takes, &writes, false); });
    // One yes and one no make two questions here. With the two from the table, "nothing, then all"
    // and "nothing, given up", the count below is 4.
    dialogs().QueueAnswer(kAnswerYes);
    dialogs().QueueAnswer(kAnswerNo);
    qint64 written = 0, toWrite = 0;
    EXPECT_FALSE(WriteReceiptToSerialPort(bytes, written, toWrite));
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_EQ(dialogs().texts().count(notConnected), 4);
}

TEST_F(RegisterOutputTest, ThePortIsSetUpByItsModeAndTheBatchFileIsWrittenForPortsAboveOne)
{
    struct Case {
        int mode;
        int port;
        std::vector<int> setUps;  // configurations after each of three receipts
    };
    // Mode 0 first: its set-up is due once in a run.
    for (const Case& c : {Case{0, 3, {1, 1, 1}}, Case{1, 3, {1, 2, 3}}, Case{2, 3, {0, 0, 0}}, Case{1, 1, {1, 2, 3}}}) {
        SCOPED_TRACE(c.mode * 10 + c.port);
        // Removes what an earlier case wrote, so that the file's presence tells about this case
        // alone.
        QFile::remove(JoinSysFolder("Set1C1.bat"));
        ComPortInitialisation = c.mode;
        FiscalPrinterComPort = c.port;
        QStringList configured;
        InstallReceiptPortConfigurer([&](const QString& name) {
            configured << name;
            // An empty text means the configuration succeeded; any other text is the error to
            // show.
            return QString();
        });
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(SetUpReceiptPort());
            EXPECT_EQ(configured.size(), c.setUps[size_t(i)]);
        }
        // Holds in mode 2 as well, where nothing was configured.
        EXPECT_TRUE(ReceiptPortSetUpDone());
        const bool batch = c.mode != 2 && c.port > 1;
        EXPECT_EQ(QFile::exists(JoinSysFolder("Set1C1.bat")), batch);
        EXPECT_FALSE(QFile::exists(JoinSysFolder("Set1C0.bat")));
        if (batch) {
            EXPECT_EQ(fileLines(JoinSysFolder("Set1C1.bat")), QStringList({"mode com3 xon=on", "mode com3:9600,N,8,1"}));
        }
        InstallReceiptPortConfigurer(nullptr);
    }
}

TEST_F(RegisterOutputTest, ASetUpThatFailsShowsTheSystemsTextAndIsTriedAgain)
{
    ComPortInitialisation = 0;
    FiscalPrinterComPort = 1;
    EXPECT_FALSE(ReceiptPortSetUpDone());
    int calls = 0;
    // Fails on the first call only. Mode 0 sets the port up once, but a failed attempt must not
    // count as that one time, so the second receipt configures again and the calls come to 2.
    InstallReceiptPortConfigurer([&](const QString&) { return ++calls == 1 ? QStringLiteral("Permission denied") : QString(); });
    EXPECT_FALSE(SetUpReceiptPort());
    EXPECT_EQ(dialogs().texts().last(), "Permission denied");
    EXPECT_FALSE(ReceiptPortSetUpDone());
    EXPECT_TRUE(SetUpReceiptPort());
    EXPECT_TRUE(ReceiptPortSetUpDone());
    EXPECT_EQ(calls, 2);
}


// --- The receipt window ---------------------------------------------------------------------------------

class FiscalReceiptTest : public RegisterOutputTest {
protected:
    void SetUp() override
    {
        RegisterOutputTest::SetUp();
        // The personalisation flags are global and the window writes some of them back, so they
        // start from the defaults in each test.
        SetPersonalisationDefaults();
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        // The rows added by addRow live in the shared document, not in the fixture, and would
        // otherwise show up in the next test's receipt.
        CurrentDocumentRows.clear();
        RegisterOutputTest::TearDown();
    }
    // Fills the list price and the discount and leaves Importo3 alone, unlike add, so that the
    // window has to work out the price itself.
    static void addRow(const char* code, double quantity, double price, double discount, double vat)
    {
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = QString::fromLatin1(code);
        row.REC.DSCR = QStringLiteral("Articolo ") + QString::fromLatin1(code);
        row.REC.QTA1 = quantity;
        row.REC.PRZ = price;
        row.REC.SC1 = discount;
        row.REC.IVA3 = vat;
        AppendDetailRow(row);
    }
    // Opens the window on the rows; steps act on it while shown.
    bool openReceipt(const QString& total, const std::function<void(TFormRegCas&)>& steps, bool direct = false,
                     int* payment = nullptr)
    {
        shown = false;
        // Accepts that the window may not open at all, as in direct printing; the shown flag then
        // stays false and the caller can check it.
        test::ScriptModalFormIfShown<TFormRegCas>([&](TFormRegCas& form) {
            shown = true;
            form.show();
            steps(form);
            // Steps that print have already closed the window. Otherwise it is dismissed here,
            // with a qualified call that goes past any override of reject in the form.
            if (form.isVisible())
                form.QDialog::reject();
            form.hide();
            return form.result();
        });
        // The payment index travels both ways by reference. Without a caller's variable it starts
        // at -1 and the outcome is dropped.
        int index = payment ? *payment : -1;
        const bool result = OpenFiscalReceiptForm(total, direct, index);
        if (payment)
            *payment = index;
        InstallModalFormRunner(nullptr);
        return result;
    }
    static QStringList gridRow(TFormRegCas& r, int row)
    {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << GridCellText(r.Grid, row, c);
        return cells;
    }
    bool shown = false;
};

TEST_F(FiscalReceiptTest, TheListingMergesEqualRowsAndPricesThemWithDiscountAndVat)
{
    FiscalPrinterKind = 11;
    for (bool inclusive : {false, true}) {
        SCOPED_TRACE(inclusive);
        SalesPricesIncludeVat = inclusive;
        addRow("A", 1, 10, 10, 22);
        addRow("A", 2, 10, 10, 22);
        // The price is 10 less 10%, so 9,00. With VAT included, three pieces make 27,00; without,
        // 9,00 x 1,22 = 10,98 and three make 32,94. The total passed in agrees with the listing,
        // so no warning may appear.
        const QString total = inclusive ? QStringLiteral("27,00") : QStringLiteral("32,94");
        openReceipt(total, [&](TFormRegCas& r) {
            EXPECT_EQ(r.Grid->rowCount(), 2);
            EXPECT_EQ(gridRow(r, 0), QStringList({"N", "Descrizione", "Q.tà", "Prezzo"}));
            EXPECT_EQ(gridRow(r, 1), QStringList({"1", "Articolo A", "3", inclusive ? "9,00" : "10,98"}));
            EXPECT_EQ(r.EditSubtotale->text(), total);
            EXPECT_EQ(r.MenuNome->text(), "\"AutoRun\" con \"WinEcrConf.exe\"");
        });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(" | ").toStdString();
        // Closing the window empties the document, so the second pass does not merge with the
        // first one's rows.
        EXPECT_TRUE(CurrentDocumentRows.empty());
    }
}

TEST_F(FiscalReceiptTest, DepartmentTotalsReplaceTheRowsAndUntickingBringsThemBack)
{
    addRow("A", 2, 10, 0, 22);
    addRow("B", 1, 5, 0, 10);
    addRow("C", 1, 1, 0, 22);
    PersonalisationFlag(243) = true;
    // The total of 1,00 is wrong on purpose, to bring out the subtotal warning.
    openReceipt(QStringLiteral("1,00"), [&](TFormRegCas& r) {
        EXPECT_EQ(r.Grid->rowCount(), 3);
        // A and C share the 22% rate: (2 x 10 + 1) x 1,22 = 25,62, listed as a single piece. B
        // alone gives 5 x 1,10 = 5,50.
        EXPECT_EQ(gridRow(r, 1), QStringList({"1", "Reparto 1", "1", "25,62"}));
        EXPECT_EQ(gridRow(r, 2), QStringList({"2", "Reparto 2", "1", "5,50"}));
        // The box starts ticked from flag 243, so this click unticks it, restores the three
        // article rows and clears the flag.
        r.CheckSoloReparto->click();
        EXPECT_EQ(r.Grid->rowCount(), 4);
        EXPECT_EQ(gridRow(r, 3), QStringList({"3", "Articolo C", "1", "1,22"}));
    });
    // No warning with department totals; one when the rows come back with another subtotal.
    EXPECT_EQ(dialogs().texts(),
              QStringList{"Attenzione! Subtotale diverso. Si consiglia la stampa del solo totale reparto."});
    EXPECT_FALSE(PersonalisationFlag(243));
    // The match is not exact: 4.2 still lands on the department of the 4% rate, while 5 gives 1.
    // With DepartmentByVat off the answer is 4, even for 22% and with MainDepartment at 7.
    EXPECT_EQ(GetDepartmentOfVatRate(4.2), 3);
    EXPECT_EQ(GetDepartmentOfVatRate(5), 1);
    DepartmentByVat = false;
    MainDepartment = 7;
    EXPECT_EQ(GetDepartmentOfVatRate(22), 4);
}

TEST_F(FiscalReceiptTest, DiscountAndCashGiveTheTotalTheChangeAndThePriceFactor)
{
    FiscalPrinterKind = 12;
    addRow("A", 1, 10, 0, 0);
    int payment = 3;
    openReceipt(QStringLiteral("10,00"), [&](TFormRegCas& r) {
        EXPECT_EQ(r.ComboPagamento->currentIndex(), 3);
        EXPECT_FALSE(r.EditCodiceFiscale->isHidden());
        // Keyboard focus needs an active window; without it the focus checks and the steps that
        // run on leaving a field would not work.
        QApplication::setActiveWindow(&r);
        r.EditAbbuono->setFocus();
        QTest::keyClicks(r.EditAbbuono, "1");
        // Return formats the discount, updates the total to 10 - 1 = 9,00 and the factor to 9 / 10
        // = 0.9, then moves on to the cash.
        QTest::keyClick(r.EditAbbuono, Qt::Key_Return);
        EXPECT_EQ(r.EditAbbuono->text(), "1,00");
        EXPECT_EQ(r.EditTotale->text(), "9,00");
        EXPECT_DOUBLE_EQ(ReceiptDiscountFactor, 0.9);
        EXPECT_TRUE(r.EditContanti->hasFocus());
        QTest::keyClicks(r.EditContanti, "abc");
        QTest::keyClick(r.EditContanti, Qt::Key_Return);
        // Text that is not a number brings a message and stays in the field for the operator to
        // correct.
        EXPECT_EQ(r.EditContanti->text(), "abc");
        EXPECT_FALSE(dialogs().texts().isEmpty());
        r.EditContanti->setFocus();
        r.EditContanti->clear();
        QTest::keyClicks(r.EditContanti, "20");
        // Leaving the field is enough to compute the change, without Return: 20 - 9 = 11,00.
        r.EditAbbuono->setFocus();
        EXPECT_EQ(r.EditResto->text(), "11,00");
        r.ComboPagamento->setCurrentIndex(1);
        r.CheckScaricaMagazzino->setChecked(true);
        r.CheckCodiceFiscale->setChecked(false);
        // Printing writes the file, stores the two boxes in flags 66 and 507, hands back the
        // chosen payment and closes the window.
        QTest::mouseClick(r.BtnStampa, Qt::LeftButton);
        EXPECT_FALSE(r.isVisible());
    }, false, &payment);
    EXPECT_EQ(payment, 1);
    EXPECT_TRUE(PersonalisationFlag(66));
    EXPECT_FALSE(PersonalisationFlag(507));
    // The row is printed at its full 10,00 and the discount has a record of its own, so the factor
    // of 0.9 is not applied to the row as well. Department 4 comes from the 0% rate.
    EXPECT_EQ(fileLines(DataFolder + "Scontrino.txt").mid(1, 5),
              QStringList({"1325 ; 10,00 ; Articolo A ; 4 ;  ; 0", "1332", "1327 ; 1,00", "1329 ; 20,00 ; Carta ;  ; 0",
                           "1323"}));
}

TEST_F(FiscalReceiptTest, TheTouchScreenPrintsTheReceiptAtOnceWhenTheWindowIsNotWanted)
{
    struct Case {
        bool showFromTouch;
        bool unload;
        bool result;
        bool windowShown;
    };
    FiscalPrinterKind = 11;
    // Without the window the receipt is printed at once and the result repeats the unload flag,
    // 66. With flag 76 on, the window opens despite the direct call; the script dismisses it, so
    // the result is false and no file is written.
    for (const Case& c : {Case{false, true, true, false}, Case{false, false, false, false}, Case{true, true, false, true}}) {
        SCOPED_TRACE(int(c.showFromTouch) * 10 + int(c.unload));
        QFile::remove(DataFolder + "RegCas.txt");
        PersonalisationFlag(76) = c.showFromTouch;
        PersonalisationFlag(66) = c.unload;
        addRow("A", 1, 10, 0, 22);
        int payment = 2;
        EXPECT_EQ(openReceipt(QStringLiteral("12,20"), [](TFormRegCas&) {}, true, &payment), c.result);
        EXPECT_EQ(shown, c.windowShown);
        EXPECT_EQ(QFile::exists(DataFolder + "RegCas.txt"), !c.windowShown);
        // Neither path changes the payment when the operator picks nothing.
        EXPECT_EQ(payment, 2);
        EXPECT_EQ(PersonalisationFlag(76), c.showFromTouch);
        EXPECT_TRUE(CurrentDocumentRows.empty());
    }
    // No rows: the message, and nothing written.
    EXPECT_FALSE(openReceipt(QStringLiteral("0"), [](TFormRegCas&) {}));
    EXPECT_FALSE(shown);
    EXPECT_EQ(dialogs().texts().last(), "Errore: Inserire prima gli articoli");
}

}  // namespace
}  // namespace zel::register_output_test
