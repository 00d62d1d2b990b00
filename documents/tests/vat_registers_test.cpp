// The VAT registers and the periodic settlement from invoices stored in the document files: the
// register rows of both sides, the totals by code, the settlement's amount to pay, and the window
// that computes and prints them.

#include "documents/vat_registers.h"
#include "documents/vat_registers_form.h"

#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/users_rights.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "output/grid_print_dialog.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <vector>

namespace zel {
namespace {

// Checks the VAT registers and the settlement computed from document files that each test writes
// for itself. Invoice builds a header, store writes a list of them as one book of kind 1 for sales
// or 5 for purchases, and ComputeVatRegisters reads the books named by a VatRegisterChoice into a
// table. Line and Lines turn that table into text to compare. The books must be stored before the
// computation, and the later tests run it through the window TFormRegIVA, as far as the printed
// page.
struct Bucket {
    double code;
    double taxable;
};

class VatRegistersTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // These defaults are globals that an earlier test may have changed, so they are set again
        // before anything is read.
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        ArchiveRootFolder = path("Dati/");
        ResetDocumentParameters();
        InstallDocumentServices();
        CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}}, AClienti7, QStringLiteral("CLIENTI"));
        SuppliersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}}, AFornitori7, QStringLiteral("FORNITOR"));
    }

    void TearDown() override
    {
        // Tests install hooks whose lambdas capture local variables by reference. Left in place,
        // they could be called by a later test after those variables are gone.
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        RestoreDefaultOutputServices();
        RestoreDefaultDocumentServices();
        test::ProgramFolderTest::TearDown();
    }

    // An invoice of 2024 registered on its date, the goods outside VAT apart.
    static Rec_TestFatt2v Invoice(int number, const QString& party, int day, int month, std::vector<Bucket> buckets,
                                  double outside = 0)
    {
        // The clearing is done on a whole file record, from which only the inner header is then
        // taken.
        FileRec_TestFatt2v record;
        ClearDocumentHeader(record);
        Rec_TestFatt2v h = record.REC;
        h.NumDoc = h.NUM_FATT = number;
        h.ALFN_FATT2 = QString::number(number);
        h.NOMECLIFATT = 1;
        h.DestFattNom1 = party;
        h.DGG = h.RgG = std::uint8_t(day);
        h.DMM = h.RgM = std::uint8_t(month);
        h.DAA = h.RgA = 2024;
        // The shared index ties a code to its taxable amount. No tax is stored: the registers work
        // it out, so 100 at code 22 shows up as 22,00.
        for (size_t i = 0; i < buckets.size(); ++i) {
            h.ALQ_IVA[i] = buckets[i].code;
            h.TOTALI_IMP[i] = buckets[i].taxable;
        }
        h.TOT_NON_SOGG = outside;
        return h;
    }

    // The key and header files of the kind's book for 2024.
    void store(int kind, int series, const std::vector<Rec_TestFatt2v>& invoices)
    {
        // The kind, year and series set here select the book whose file names are built below.
        // They stay set after the call, so a test that needs another current kind sets it after
        // its last store.
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(series);
        QByteArray keys, headers;
        FILEKEY_TESTFATT2f empty;
        ClearDocumentKey(empty);
        // An empty record fills position 0, so the key of document n sits at position n of the
        // file. With no invoices this record is all the key file holds, and the header file is
        // empty.
        keys += EncodeKeyRecord(empty);
        int record = 0;
        for (const Rec_TestFatt2v& h : invoices) {
            FileRec_TestFatt2v header;
            ClearDocumentHeader(header);
            header.REC = h;
            header.NumDoc = h.NumDoc;
            header.Stato2 = 'N';
            FILEKEY_TESTFATT2f key;
            ClearDocumentKey(key);
            key.NumDocu = h.NumDoc;
            key.STATO1 = 'N';
            key.NOMECLIFATT = 1;
            key.DataDoc = MakeDateKey31(h.DGG, h.DMM, h.DAA);
            // Headers are written without gaps, so a key has to say where its header is: invoice 7
            // stored alone has key position 7 but header record 0.
            key.NUMRECTEST = record++;
            // Empty keys fill the numbers that are not used: for a lone invoice 7 the file grows
            // from one record to seven before its key is added. This works only if the invoices
            // come in ascending number, since a lower one arriving later would be appended at the
            // wrong position.
            while (keys.size() < h.NumDoc * DocumentKeyRecordSize)
                keys += EncodeKeyRecord(empty);
            keys += EncodeKeyRecord(key);
            headers += EncodeHeaderFileRecord(header);
        }
        // The built name is a full path and writeFile wants one relative to the test folder, so
        // the leading base is cut off.
        writeFile(BuildDocumentFileName(QStringLiteral("KEY"), false).mid(base().size()), keys);
        writeFile(BuildDocumentFileName(QStringLiteral("TST"), false).mid(base().size()), headers);
    }

    // Periods 1 to 12 are the months and 13 to 16 the quarters, so the default is January to
    // March. Both sides and the settlement are on, reading book A.
    static VatRegisterChoice Choice(int period = 13)
    {
        VatRegisterChoice c;
        c.Sales = c.Purchases = c.Settlement = true;
        c.SalesBooks = c.PurchaseBooks = QStringLiteral("A");
        c.Period = period;
        c.Year = 2024;
        return c;
    }

    // The row's cells joined by "|", without the empty ones at the end.
    static QString Line(const VatRegisters& v, int row)
    {
        QStringList cells;
        for (int c = 0; c < v.Columns().Count; ++c)
            cells << v.cell(row, c);
        // Only the tail is trimmed. Empty cells before a value keep their bars, so the number of
        // bars gives the column, and a wholly blank row becomes an empty string.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        return cells.join(u'|');
    }

    // Row 0 holds the column headings, so the content starts at row 1; LastRow is itself a filled
    // row and is included.
    static QStringList Lines(const VatRegisters& v, int first = 1)
    {
        QStringList lines;
        for (int r = first; r <= v.LastRow(); ++r)
            lines << Line(v, r);
        return lines;
    }

    // The settlement's lines after its two side totals.
    static QStringList SettlementEnd(const VatRegisters& v)
    {
        const int row = v.FindRow(QStringLiteral("Totale IVA Acquisti"));
        // The step of two passes over the purchase total and the blank row after it. When there is
        // no such total, a telling text is returned, so that a failed comparison explains itself.
        return row < 0 ? QStringList{QStringLiteral("no settlement")} : Lines(v, row + 2);
    }
};

TEST_F(VatRegistersTest, RegistersListTheQuartersInvoicesWithTotalsByCodeAndTheSettlement)
{
    Rec_TestFatt2v credit = Invoice(2, "Bianchi", 15, 2, {{22, 50}});
    // The amount is stored as a positive 50; the flag alone makes the register show -50,00 and
    // -11,00.
    credit.NotaCreditoOk = true;
    Rec_TestFatt2v unregistered = Invoice(4, "Neri", 20, 1, {{22, 1000}});
    // Without a registration date this invoice belongs to no period when the registers go by
    // registration. Its 1000 would stand out in the totals if it got in.
    unregistered.RgG = unregistered.RgM = unregistered.RgA = 0;
    // The last invoice falls on 1 April, one day past the quarter, and tests its upper limit.
    store(1, 0,
          {Invoice(1, "Rossi", 10, 1, {{22, 100}}), credit, Invoice(3, "Verdi", 20, 3, {}, 80), unregistered,
           Invoice(5, "Gialli", 1, 4, {{22, 1000}})});
    store(5, 0, {Invoice(1, "Fornitore Srl", 12, 1, {{10, 200}, {22, 100}})});

    VatRegisters v;
    ASSERT_TRUE(v.ComputeVatRegisters(Choice()));
    EXPECT_EQ(Line(v, 0), "Data|Tipo Doc|Ragione Sociale|N.Prot|N.Doc|Data Doc|Cod.IVA|Imponibile|Imposta|"
                          "IVA a Debito|IVA a Credito");
    // The sales taxable is 100 - 50 + 80 = 130, where the 80 outside VAT carries no tax, and the
    // sales tax is 22 - 11 = 11. The purchases give 20 + 22 = 42, so the settlement ends with a
    // credit of 42 - 11 = 31.
    const QStringList expected = {
        "||V E N D I T E",
        "10/01/2024|Fattura Emessa|Rossi|1|1|10/01/2024|22|100,00|22,00|22,00",
        "15/02/2024|Nota credito|Bianchi|2|2|15/02/2024|22|-50,00|-11,00|-11,00",
        "20/03/2024|Fattura Emessa|Verdi|3|3|20/03/2024||80,00",
        "---|---|--- TOTALI ---|---|---|---|---|---|---|---|---",
        "|||||||130,00|11,00|11,00",
        "---|---|--- per codici IVA ---|---|---|---|---|---|---|---|---",
        "||||||22|50,00|11,00|11,00",
        "||Esente||||0|80,00",
        "",
        "",
        "",
        "||A C Q U I S T I",
        "12/01/2024|Fattura Ricevuta|Fornitore Srl|1|1|12/01/2024|10|200,00|20,00||20,00",
        "||||||22|100,00|22,00||22,00",
        "---|---|--- TOTALI ---|---|---|---|---|---|---|---|---",
        "|||||||300,00|42,00||42,00",
        "---|---|--- per codici IVA ---|---|---|---|---|---|---|---|---",
        "||||||22|100,00|22,00||22,00",
        "||||||10|200,00|20,00||20,00",
        "",
        "",
        "",
        "||Prospetto liquidazione IVA I° Trimestre 2024",
        "",
        "||Totale IVA Vendite||||||11,00|11,00",
        "||Totale IVA Acquisti||||||42,00||42,00",
        "",
        "||Totale IVA a Credito||||||31,00||31,00",
    };
    EXPECT_EQ(Lines(v), expected) << Lines(v).join(u'\n').toStdString();

    // By document date the invoice without a registration date is in the quarter.
    VatRegisterChoice byDocument = Choice();
    byDocument.DateKind = 0;
    byDocument.Purchases = byDocument.Settlement = false;
    // The same object is computed again: the purchase heading found by the first run must be gone,
    // so a new run replaces the old rows.
    ASSERT_TRUE(v.ComputeVatRegisters(byDocument));
    EXPECT_GT(v.FindRow(QStringLiteral("Neri")), 0);
    // Its document date is 1 April too, so it stays out under either kind of date.
    EXPECT_LT(v.FindRow(QStringLiteral("Gialli")), 0);
    EXPECT_LT(v.FindRow(QStringLiteral("A C Q U I S T I")), 0);
}

TEST_F(VatRegistersTest, SettlementPaysFromTheMinimumWithTheSurcharge)
{
    struct Case {
        const char* trace;
        std::vector<Bucket> sales;
        std::vector<Bucket> purchases;
        bool splitPayment;
        QString surcharge;
        QStringList end;
    };
    // The amounts sit on both sides of the least sum that is paid: 258,10 at 10 gives 25,81, which
    // is carried forward, and 258,20 gives 25,82, which is due. The surcharge is added only to a
    // sum that is due: 1% of 25,82 is 0,2582, rounded to 0,26, which makes 26,08.
    const Case cases[] = {
        {"nothing due", {{22, 100}}, {{22, 100}}, false, "", {"||Nessun versamento IVA da effettuare"}},
        {"credit", {{10, 100}}, {{22, 100}}, false, "", {"||Totale IVA a Credito||||||12,00||12,00"}},
        {"below the minimum",
         {{10, 258.10}},
         {},
         false,
         "1",
         {"||Totale IVA a Debito||||||25,81|25,81", "||Versamento IVA da effettuare nella prossima liquidazione"}},
        {"minimum without surcharge", {{10, 258.20}}, {}, false, "", {"||Totale IVA a Debito||||||25,82|25,82"}},
        {"minimum with surcharge",
         {{10, 258.20}},
         {},
         false,
         "1",
         {"||Totale IVA a Debito||||||25,82|25,82", "||Maggiorazione (1%)||||||0,26|0,26",
          "||Imposta da versare||||||26,08|26,08"}},
        {"split payment stays out", {{22, 100}, {10, 500}}, {}, true, "", {"||Totale IVA a Debito||||||50,00|50,00"}},
    };
    for (const Case& c : cases) {
        Rec_TestFatt2v sale = Invoice(1, "Rossi", 10, 1, c.sales);
        sale.SplitPaymentOk = c.splitPayment;
        Rec_TestFatt2v other = Invoice(2, "Rossi", 11, 1, {{10, 500}});
        // The second invoice is stored only in the split payment case, where its 50,00 is all that
        // remains to be paid.
        store(1, 0, c.splitPayment ? std::vector{sale, other} : std::vector{sale});
        // A case without purchases still writes an empty book, because the files of the previous
        // case would otherwise be read again.
        store(5, 0, c.purchases.empty() ? std::vector<Rec_TestFatt2v>{}
                                        : std::vector{Invoice(1, "Fornitore", 10, 1, c.purchases)});
        VatRegisterChoice choice = Choice(1);
        choice.Surcharge = c.surcharge;
        VatRegisters v;
        ASSERT_TRUE(v.ComputeVatRegisters(choice)) << c.trace;
        EXPECT_EQ(SettlementEnd(v), c.end) << c.trace << "\n" << Lines(v).join(u'\n').toStdString();
        if (c.splitPayment) {
            // The register keeps the tax; the customer pays it to the state.
            EXPECT_EQ(Line(v, v.FindRow(QStringLiteral("Iva a carico del Cessionario"))),
                      "||Iva a carico del Cessionario||||||-72,00|-72,00");
            // The two invoices carry 72 + 50 = 122 of tax; taking off the 72 that the customer
            // pays leaves 50.
            EXPECT_EQ(Line(v, v.FindRow(QStringLiteral("Totale IVA Vendite"))), "||Totale IVA Vendite||||||50,00|50,00");
            EXPECT_TRUE(Lines(v).contains("||||||22|100,00|22,00|22,00"));
        }
    }
    // An empty surcharge is accepted in silence, as is a numeric one.
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'\n').toStdString();

    // A surcharge that is no number is reported and counts as none.
    store(1, 0, {Invoice(1, "Rossi", 10, 1, {{10, 1000}})});
    VatRegisterChoice choice = Choice(1);
    choice.Surcharge = QStringLiteral("due");
    VatRegisters v;
    ASSERT_TRUE(v.ComputeVatRegisters(choice));
    EXPECT_EQ(SettlementEnd(v), QStringList{"||Totale IVA a Debito||||||100,00|100,00"});
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains("Valore numerico errato (due)")) << dialogs().texts()[0].toStdString();
}

TEST_F(VatRegistersTest, NoPeriodListsNothingAndASideWithoutInvoicesHasNoHeading)
{
    store(1, 0, {Invoice(1, "Rossi", 10, 1, {{22, 100}})});
    store(5, 0, {});
    VatRegisters v;
    ASSERT_TRUE(v.ComputeVatRegisters(Choice(0)));
    // With no period the stored invoice is left out, yet the settlement keeps its frame: the title
    // has no period and both totals have no amounts.
    EXPECT_EQ(Lines(v), (QStringList{"||Prospetto liquidazione IVA", "", "||Totale IVA Vendite",
                                     "||Totale IVA Acquisti", "", "||Nessun versamento IVA da effettuare"}));

    ASSERT_TRUE(v.ComputeVatRegisters(Choice(1)));
    EXPECT_EQ(v.FindRow(QStringLiteral("V E N D I T E")), 1);
    EXPECT_LT(v.FindRow(QStringLiteral("A C Q U I S T I")), 0);
    // Three blank rows separate the two sides, so the purchases would begin four rows after the
    // last sales row. The position holds even when there is no purchase heading to put there.
    EXPECT_EQ(v.FirstPurchaseRow(), v.LastSalesRow() + 4);
}

TEST_F(VatRegistersTest, ProtocolNumbersCarryTheBookOnlyWhenSeveralBooksAreRead)
{
    for (int kind : {1, 5}) {
        // The number of series is kept for the current kind, so each side is made current in turn
        // before its count is set.
        CurrentDocumentKind = kind;
        SetSeriesCount(2);
    }
    store(1, 0, {Invoice(1, "Rossi A", 10, 1, {{22, 100}})});
    store(1, 1, {Invoice(1, "Rossi B", 10, 1, {{22, 100}})});
    store(5, 0, {Invoice(7, "Fornitore", 10, 1, {{22, 100}})});
    struct Case {
        QString salesBooks;
        QStringList protocols;  // Rossi A, Rossi B, Fornitore
    };
    // Reading two sales books also adds the letter to the purchase number, 7/A, although just one
    // purchase book is read.
    const Case cases[] = {{"A", {"1", "", "7"}}, {"B", {"", "1", "7"}}, {"AB", {"1/A", "1/B", "7/A"}}};
    for (const Case& c : cases) {
        VatRegisterChoice choice = Choice(1);
        choice.SalesBooks = c.salesBooks;
        VatRegisters v;
        ASSERT_TRUE(v.ComputeVatRegisters(choice));
        QStringList protocols;
        for (const char* party : {"Rossi A", "Rossi B", "Fornitore"}) {
            const int row = v.FindRow(QString::fromLatin1(party));
            // FindRow gives a negative row when the party is not listed, which is how an unread
            // book turns into an empty string.
            protocols << (row > 0 ? v.cell(row, v.Columns().Protocol) : QString());
        }
        EXPECT_EQ(protocols, c.protocols) << c.salesBooks.toStdString();
    }
}

TEST_F(VatRegistersTest, EveryDistinctCodeKeepsItsOwnLine)
{
    std::vector<Rec_TestFatt2v> invoices;
    for (int n = 0; n < 6; ++n) {
        std::vector<Bucket> buckets;
        // Five invoices carry four codes each and the sixth carries only 21, so the 21 codes have
        // to be gathered across invoices. With 100 taxable each, the tax equals the code, and a
        // line that mixed two codes would show at once.
        for (int code = n * 4 + 1; code <= std::min(21, n * 4 + 4); ++code)
            buckets.push_back({double(code), 100});
        invoices.push_back(Invoice(n + 1, "Rossi", 10, 1, buckets));
    }
    store(1, 0, invoices);
    store(5, 0, {});
    VatRegisterChoice choice = Choice(1);
    choice.Settlement = false;
    choice.Purchases = false;
    VatRegisters v;
    ASSERT_TRUE(v.ComputeVatRegisters(choice));
    const int header = v.FindRow(QStringLiteral("--- per codici IVA ---"));
    ASSERT_GT(header, 0);
    QStringList codes;
    // The sales end right after their last code, so the loop meets no blank row and the size below
    // counts codes alone.
    for (int r = header + 1; r <= v.LastSalesRow(); ++r)
        codes << v.cell(r, v.Columns().Code) + u'=' + v.cell(r, v.Columns().Tax);
    ASSERT_EQ(codes.size(), 21) << codes.join(u' ').toStdString();
    EXPECT_EQ(codes.first(), "1=1,00");
    EXPECT_EQ(codes.at(19), "20=20,00");
    EXPECT_EQ(codes.last(), "21=21,00");
}

TEST_F(VatRegistersTest, SettlementAloneShowsSixColumnsWithThePurchaseTaxLast)
{
    store(1, 0, {Invoice(1, "Rossi", 10, 1, {{22, 100}})});
    store(5, 0, {Invoice(1, "Fornitore", 10, 1, {{10, 100}})});
    VatRegisterChoice choice = Choice(1);
    // With both registers off the sides are still summed by code, because the settlement needs
    // them, but the single invoices and their date, party and number columns are left out.
    choice.Sales = choice.Purchases = false;
    VatRegisters v;
    ASSERT_TRUE(v.ComputeVatRegisters(choice));
    ASSERT_TRUE(v.SettlementOnly());
    EXPECT_EQ(Line(v, 0), "Descrizione|Cod.IVA|Imponibile|Imposta|IVA a Debito|IVA a Credito");
    // The tax due is 22 - 10 = 12, under the minimum, so the table closes with the line that puts
    // the payment off.
    const QStringList expected = {
        "V E N D I T E",
        "|22|100,00|22,00|22,00",
        "--- TOTALI ---|---|---|---|---|---",
        "||100,00|22,00|22,00",
        "",
        "",
        "",
        "A C Q U I S T I",
        "|10|100,00|10,00||10,00",
        "--- TOTALI ---|---|---|---|---|---",
        "||100,00|10,00||10,00",
        "",
        "",
        "",
        "Prospetto liquidazione IVA Gennaio 2024",
        "",
        "Totale IVA Vendite|||22,00|22,00",
        "Totale IVA Acquisti|||10,00||10,00",
        "",
        "Totale IVA a Debito|||12,00|12,00",
        "Versamento IVA da effettuare nella prossima liquidazione",
    };
    EXPECT_EQ(Lines(v), expected) << Lines(v).join(u'\n').toStdString();
}

TEST_F(VatRegistersTest, RefusedAccessComputesNothing)
{
    store(1, 0, {Invoice(1, "Rossi", 10, 1, {{22, 100}})});
    VatRegisters v;
    ASSERT_TRUE(v.ComputeVatRegisters(Choice(1)));
    const QStringList before = Lines(v);
    AccessControlOn = true;
    // Period 0 would have left only the bare settlement, so unchanged lines show that the refusal
    // comes before the old table is touched.
    EXPECT_FALSE(v.ComputeVatRegisters(Choice(0)));
    EXPECT_EQ(Lines(v), before);
    EXPECT_EQ(dialogs().texts().size(), 1);
}

TEST_F(VatRegistersTest, PeriodsCaptionsAndTitles)
{
    int first = 0, last = 0;
    // Both bounds belong to the period, and the last day follows the calendar: 2024 is a leap
    // year, so February ends on the 29th.
    GetVatPeriodBounds(2, 2024, first, last);
    EXPECT_EQ(first, MakeDateKey35(1, 2, 2024));
    EXPECT_EQ(last, MakeDateKey35(29, 2, 2024));
    GetVatPeriodBounds(16, 2023, first, last);
    EXPECT_EQ(first, MakeDateKey35(1, 10, 2023));
    EXPECT_EQ(last, MakeDateKey35(31, 12, 2023));
    GetVatPeriodBounds(0, 2024, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    int day = 0, month = 0, year = 0;
    TodayPlusDays(-1, day, month, year);
    // Period 19 is yesterday. It goes by today's date and takes no notice of the year passed in,
    // here 1990.
    GetVatPeriodBounds(19, 1990, first, last);
    EXPECT_EQ(first, MakeDateKey35(day, month, year));
    EXPECT_EQ(last, first);

    struct Case {
        bool sales, purchases, settlement;
        int period;
        QString title;
    };
    // With sales and purchases both on but no settlement, the title names the sales register only.
    // Period 0 leaves the period out, and with nothing chosen the title is empty.
    const Case cases[] = {
        {true, true, true, 14, "Registro e Liquidazione IVA  II° Trimestre 2024"},
        {false, false, true, 3, "Liquidazione IVA  Marzo 2024"},
        {true, true, false, 17, "Registro IVA Vendite  Anno 2024"},
        {false, true, false, 21, "Registro IVA Acquisti  Anno 2024"},
        {false, true, false, 0, "Registro IVA Acquisti "},
        {false, false, false, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildVatRegisterTitle(c.sales, c.purchases, c.settlement, c.period, 2024), c.title);
}

// The page text of a PDF.
QString PdfText(const QString& file)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // The external pdftotext program must be installed. If it cannot run or fails, the returned
    // text says so, and the caller's check prints it as the page it looked at.
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return QStringLiteral("pdftotext failed on ") + file;
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

TEST_F(VatRegistersTest, TheWindowComputesTheQuarterAndPrintsItsRegistersAndSettlement)
{
    store(1, 0, {Invoice(1, "Rossi Spa", 10, 1, {{22, 1000}})});
    store(5, 0, {Invoice(1, "Fornitore Srl", 10, 2, {{22, 500}})});
    CurrentDocumentYear = 2024;
    // Kind 3 is on neither side: the window has to read the books of kinds 1 and 5 whatever
    // document kind is current.
    CurrentDocumentKind = 3;
    auto form = std::make_unique<TFormRegIVA>();
    form->show();
    EXPECT_TRUE(form->StringGrid3->isHidden());
    EXPECT_TRUE(form->Button_St->isHidden());
    EXPECT_TRUE(form->GroupBox_Vend->isHidden());  // one book only
    EXPECT_EQ(form->ComboBox1->currentText(), "Data Registrazione");
    // No period chosen: the window asks for one and computes nothing.
    test::RealClick(form->Button_Calc);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text,
              "Attenzione: Scegliere il periodo da calcolare nella casella \"< Periodo >\": un mese, un trimestre, "
              "l'intero anno o un giorno");
    EXPECT_TRUE(form->StringGrid3->isHidden());
    EXPECT_EQ(form->focusWidget(), form->ComboBox_Per);
    // The position in the list is the period number itself, so 13 is the first quarter.
    form->ComboBox_Per->setCurrentIndex(13);
    EXPECT_EQ(form->Edit3_Titolo->text(), "Registro e Liquidazione IVA  I° Trimestre 2024");
    // Each click on the settlement box rebuilds the title; the second one turns the settlement
    // back on for the computation below.
    test::RealClick(form->CheckBox_Liqu);
    EXPECT_EQ(form->Edit3_Titolo->text(), "Registro IVA Vendite  I° Trimestre 2024");
    test::RealClick(form->CheckBox_Liqu);
    form->Edit_Magg->setFocus();
    QTest::keyClicks(form->Edit_Magg, "01");
    // Return tidies the typed number, dropping the leading zero.
    QTest::keyClick(form->Edit_Magg, Qt::Key_Return);
    EXPECT_EQ(form->Edit_Magg->text(), "1");

    test::RealClick(form->Button_Calc);
    ASSERT_FALSE(form->StringGrid3->isHidden());
    ASSERT_FALSE(form->Button_St->isHidden());
    const int payRow = form->Registers().FindRow(QStringLiteral("Imposta da versare"));
    ASSERT_GT(payRow, 0);
    // 220 - 110 = 110, plus 1%.
    EXPECT_EQ(form->StringGrid3->item(payRow, form->Registers().Columns().SalesTax)->text(), "111,10");

    // The print, written as a PDF from the grid print form.
    OutputServices().ShowGridPrintDialog = ShowGridPrintRequest;
    const QString pdf = path(QStringLiteral("registri"));
    // The chosen name has no extension. The file is looked for below with .pdf added, which the
    // print has to supply.
    InstallFileDialogChooser([&](const FileDialogRequest&) -> std::optional<QString> { return pdf; });
    int prints = 0;
    test::ScriptModalForm<TFormAntStGrf>([&](TFormAntStGrf& print) {
        // The print form opens again after each run until it is closed.
        if (prints++ == 0) {
            print.PdfButtonClick();
            return print.result();
        }
        return int(QDialog::Rejected);
    });
    test::RealClick(form->Button_St);
    // The first opening writes the PDF and the second is the one that gets closed.
    EXPECT_EQ(prints, 2);
    const QString page = PdfText(pdf + QStringLiteral(".pdf"));
    // The grid spells the side headings with a space between the letters, while the page is
    // searched for them as whole words.
    for (const char* text : {"Registro e Liquidazione IVA", "VENDITE", "Rossi Spa", "Fattura Emessa",
                             "ACQUISTI", "Fornitore Srl", "Totale IVA a Debito", "Imposta da versare",
                             "111,10", "IVA a Credito"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();

    // The settlement alone prints its description and amounts, up to the tax.
    GridPrintRequest request;
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& r) { request = r; };
    // Both clicks untick a register, which leaves the settlement alone and the six-column table to
    // print.
    test::RealClick(form->CheckBox_Vend);
    test::RealClick(form->CheckBox_Acqu);
    test::RealClick(form->Button_Calc);
    test::RealClick(form->Button_St);
    EXPECT_EQ(request.title, "Liquidazione IVA  I° Trimestre 2024");
    // Columns are counted from 0, so 3 is the tax; the separate debit and credit columns after it
    // are not printed.
    EXPECT_EQ(request.lastColumn, 3);
    EXPECT_EQ(request.grid->item(request.lastRow, 0)->text(), "Imposta da versare");
    EXPECT_EQ(request.grid->item(request.lastRow, 3)->text(), "111,10");

    // The surcharge and the date kind outlive the window for the run.
    form->ComboBox1->setCurrentIndex(0);
    test::RealClick(form->Button_Calc);
    test::RealClick(form->BitBtn2);
    // The new window is built before the old one is destroyed, so the values must already have
    // been kept by then and cannot wait for the destructor.
    form = std::make_unique<TFormRegIVA>();
    EXPECT_EQ(form->Edit_Magg->text(), "1");
    EXPECT_EQ(form->ComboBox1->currentText(), "Data Documento");
}

TEST_F(VatRegistersTest, BookListsShowForSeveralBooksAndToggleTogether)
{
    CurrentDocumentKind = 1;
    // Only the sales kind is current here, so it alone gets three books, and the purchase list
    // stays hidden below.
    SetSeriesCount(3);
    store(1, 0, {Invoice(1, "Rossi A", 10, 1, {{22, 100}})});
    // Book B gets no files at all, yet it is ticked with the others further down and must not stop
    // the computation.
    store(1, 2, {Invoice(1, "Rossi C", 10, 1, {{22, 100}})});
    TFormRegIVA form;
    form.show();
    ASSERT_FALSE(form.GroupBox_Vend->isHidden());
    EXPECT_TRUE(form.GroupBox_Acqu->isHidden());
    EXPECT_EQ(form.Button_AttDis_Vend->text(), "Attiva tutti");
    test::RealClick(form.CheckBox_Vend);
    test::RealClick(form.CheckBox_Liqu);
    // The list goes away once neither sales nor settlement is ticked, and the next click brings
    // sales and its list back.
    EXPECT_TRUE(form.GroupBox_Vend->isHidden());
    test::RealClick(form.CheckBox_Vend);
    ASSERT_EQ(form.CheckListBox_Vend->count(), 3);
    test::RealClick(form.Button_AttDis_Vend);
    EXPECT_EQ(form.Button_AttDis_Vend->text(), "Disattiva tutti");
    // The letters follow the order of the list, one for each ticked book, in the form that the
    // choice takes for its books.
    EXPECT_EQ(TFormRegIVA::CheckedBookLetters(form.CheckListBox_Vend), "ABC");
    form.ComboBox_Per->setCurrentIndex(1);
    test::RealClick(form.Button_Calc);
    const int row = form.Registers().FindRow("Rossi C");
    ASSERT_GT(row, 0);
    // Several books are being read, so the number carries its letter.
    EXPECT_EQ(form.StringGrid3->item(row, form.Registers().Columns().Protocol)->text(), "1/C");
    // The button now reads "Disattiva tutti", so the same click that ticked all the books unticks
    // them.
    test::RealClick(form.Button_AttDis_Vend);
    EXPECT_EQ(TFormRegIVA::CheckedBookLetters(form.CheckListBox_Vend), "");
}

}  // namespace
}  // namespace zel
