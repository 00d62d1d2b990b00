/*
 * Checks how a document's totals follow from its detail rows, its header and a handful of global
 * settings. Most tests put rows in the shared list through SetRows, put percentages and amounts in
 * the shared header through H(), call RecomputeDocumentTotals and read the results back from that
 * same header. Since inputs and results live together there, a value left by one step can feed the
 * next, so steps within a test depend on their order. SetUp gives the settings and the header a
 * known start before each test. The last test works on the discount text functions alone and needs
 * no rows.
 */
#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <vector>

namespace zel {
namespace {

// Rows are written as brace lists filled by position, so {22, 1, 100} is code 22, quantity 1,
// price 100. A new field belongs at the end with a default, or the short lists below change
// meaning.
struct TestRow {
    double code;
    double quantity;
    double price;
    QString description = QString();
    double discount = 0;
};

class DocumentTotalsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        RoundToDisplayedDecimals = true;
        FreeGoodsVatOn = false;
        SalesPricesIncludeVat = false;
        AddHeaderDiscountsToRowDiscounts = true;
        ClearDocumentHeader();
        // Lock mode 0 lets the totals be computed; TotalsLockModes covers the other modes. This
        // has to follow the clearing of the header.
        CurrentDocumentHeader.REC.TpBloccaTot = 0;
        CurrentDocumentHeader.REC.DAA = 2026;
    }

    // Replaces the whole row list but leaves the header alone, so discounts, transport or
    // withholding set earlier in a test still apply to the new rows.
    static void SetRows(const std::vector<TestRow>& rows)
    {
        FreeDetailRows();
        for (const TestRow& r : rows) {
            ARTC row;
            row.REC.IVA3 = r.code;
            row.REC.QTA1 = r.quantity;
            row.REC.PRZ = r.price;
            row.REC.DSCR = r.description;
            row.REC.SC1 = r.discount;
            AppendDetailRow(row);
        }
    }

    // Returns a reference, so the tests use it both to set inputs and to read results.
    static Rec_TestFatt2v& H() { return CurrentDocumentHeader.REC; }
};

TEST_F(DocumentTotalsTest, RowsFillFourBucketsAndTheFifthCodeIsLeftOutWithTheError)
{
    // The buckets fill in row order: 22, 10, 4 and 5 take the four places. Code 0 needs none and
    // goes to TOT_NON_SOGG, and 21 finds no place, so its 1000 is missing from every total. Tax is
    // 22 + 10 + 4 + 5 = 41 and the total 400 + 50 + 41 = 491.
    SetRows({{22, 1, 100}, {10, 1, 100}, {4, 1, 100}, {5, 1, 100}, {0, 1, 50}, {21, 1, 1000}});
    RecomputeDocumentTotals();
    EXPECT_EQ(H().ALQ_IVA, (std::array<double, 4>{22, 10, 4, 5}));
    EXPECT_EQ(H().TOTALI_IMP, (std::array<double, 4>{100, 100, 100, 100}));
    EXPECT_DOUBLE_EQ(H().TOT_NON_SOGG, 50);
    EXPECT_DOUBLE_EQ(H().TOT_IMPONIBILE, 400);
    EXPECT_DOUBLE_EQ(H().TOT_IMPOSTA, 41);
    EXPECT_DOUBLE_EQ(H().TOT_FATTURA, 491);
    EXPECT_TRUE(dialogs().texts().join(u'|').endsWith(QStringLiteral("Il programma gestisce al massimo 4 aliquote IVA")));
    // Every computation leaves it out again.
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().TOT_FATTURA, 491);
}

TEST_F(DocumentTotalsTest, BucketsByExactCode)
{
    struct Case {
        const char* name;
        std::vector<TestRow> rows;
        std::array<double, 4> codes;
        std::array<double, 4> taxables;
        double tax;
    };
    // The whole code identifies the bucket while its last two digits give the rate: 122 and 22
    // stay apart but are both taxed at 22 %, so 100 and 200 give 22 + 44 = 66. A row with price 0
    // still claims a bucket unless its code is 0 too.
    const std::vector<Case> cases = {
        {"price 0 at 22 takes a bucket", {{22, 1, 0}, {10, 1, 100}}, {22, 10, 0, 0}, {0, 100, 0, 0}, 10},
        {"price 0 at code 0 is ignored", {{0, 1, 0}, {10, 1, 100}}, {10, 0, 0, 0}, {100, 0, 0, 0}, 10},
        {"122 apart from 22", {{22, 1, 100}, {122, 1, 200}}, {22, 122, 0, 0}, {100, 200, 0, 0}, 66},
        {"304 has rate 4", {{304, 1, 100}}, {304, 0, 0, 0}, {100, 0, 0, 0}, 4},
        {"negative code bucketed at rate 0", {{-22, 1, 100}}, {-22, 0, 0, 0}, {100, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows(c.rows);
        RecomputeDocumentTotals();
        EXPECT_EQ(H().ALQ_IVA, c.codes);
        EXPECT_EQ(H().TOTALI_IMP, c.taxables);
        EXPECT_DOUBLE_EQ(H().TOT_IMPOSTA, c.tax);
    }
}

TEST_F(DocumentTotalsTest, TransportIsAFractionOfTheTaxableBelowOneHalf)
{
    // 0.1 means a tenth of the 1000 of goods, so 100; -0.2 likewise gives -200. 0.5 is already an
    // amount and adds just 0.5, so the limit itself is not a fraction.
    for (const auto& [transport, added] : std::vector<std::pair<double, double>>{{0.1, 100}, {0.5, 0.5}, {-0.2, -200}}) {
        SCOPED_TRACE(transport);
        SetRows({{10, 1, 1000}});
        H().TrasportoDoc = transport;
        H().IVATRASP = 22;
        RecomputeDocumentTotals();
        // The expected value is narrowed to float, because a value held in single precision would
        // not compare equal to a double such as one with no exact binary form.
        EXPECT_DOUBLE_EQ(H().TotTrasportoDoc, float(added));
        // The goods at 10 % hold the first bucket, so transport at 22 % opens the second one.
        EXPECT_EQ(H().ALQ_IVA[1], 22);
        EXPECT_DOUBLE_EQ(H().TOTALI_IMP[1], added);
        // The goods give 1000 + 100 VAT; with transport of 100 the total is 1100 + 122 = 1222.
        EXPECT_NEAR(H().TOT_FATTURA, 1100 + added * 1.22, 0.006);
    }
}

TEST_F(DocumentTotalsTest, LumpSumDiscountConvergesOnTheTarget)
{
    SetRows({{22, 1, 100}});
    // The 10 is taken off the total with VAT: 122 - 10 = 112. Going back to the taxable gives 112
    // / 1.22 = 91.80, which is a discount of 8.197 % on 100, and that percentage is written to
    // ScontoPerc1.
    H().ScontoForf3 = 10;
    H().ScontoPerc1 = 5;  // replaced by the lump sum
    RecomputeDocumentTotals();
    EXPECT_NEAR(H().ScontoPerc1, 8.197, 0.001);
    EXPECT_NEAR(H().TOT_FATTURA, 112, 0.005);
    EXPECT_DOUBLE_EQ(H().TOT_IMPONIBILE, 91.80);
}

TEST_F(DocumentTotalsTest, TotalsLockModes)
{
    // Mode 3 adds a cent to the total and the tax when the total ends in 99 cents, as 100.99
    // becomes 101.00, and leaves 100.98 alone. Mode 2 adds the cent to 100.98 as well, and mode 0
    // adds nothing.
    struct Case {
        int mode;
        double price;
        double total;
        double tax;
    };
    // 82.78 at 22 %: tax 18.21, total 100.99; 82.77: tax 18.21, total 100.98.
    for (const Case& c : std::vector<Case>{{3, 82.78, 101.00, 18.22}, {3, 82.77, 100.98, 18.21}, {2, 82.77, 100.99, 18.22},
                                           {0, 82.77, 100.98, 18.21}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.price);
        SetRows({{22, 1, c.price}});
        H().TpBloccaTot = std::uint8_t(c.mode);
        RecomputeDocumentTotals();
        EXPECT_NEAR(H().TOT_FATTURA, c.total, 1e-9);
        EXPECT_NEAR(H().TOT_IMPOSTA, c.tax, 1e-9);
    }
    // The cent goes to the bucket with the largest tax.
    SetRows({{10, 1, 10}, {22, 1, 82.78}});
    // The 10 % row gives 11.00 and the 22 % row 100.99, together 111.99, so mode 3 rounds up to
    // 112.00.
    H().TpBloccaTot = 3;
    RecomputeDocumentTotals();
    EXPECT_NEAR(H().TOT_FATTURA, 111.99 + 0.01, 1e-9);
    // Buckets are counted from 1 here, unlike the arrays in the header. The extra cent shows only
    // in the second, 18.21 + 0.01, and a number past the fourth gives 0.
    EXPECT_NEAR(GetVatBucketTaxWithCentFix(1), 1.00, 1e-9);
    EXPECT_NEAR(GetVatBucketTaxWithCentFix(2), 18.22, 1e-9);
    EXPECT_EQ(GetVatBucketTaxWithCentFix(5), 0);

    SetRows({{22, 1, 100}});
    // Mode 1 freezes the header: values that contradict the row must come through the computation
    // untouched.
    H().TpBloccaTot = 1;
    H().TOT_FATTURA = 7;
    H().TOT_IMPONIBILE = 3;
    H().ALQ_IVA = {4, 0, 0, 0};
    RecomputeDocumentTotals();
    EXPECT_EQ(H().TOT_FATTURA, 7);
    EXPECT_EQ(H().TOT_IMPONIBILE, 3);
    EXPECT_EQ(H().ALQ_IVA[0], 4);
}

TEST_F(DocumentTotalsTest, WithholdingContributionAndSplitPayment)
{
    // Rows at 22 % and 10 %, transport a tenth of the goods at 22 %, withholding 20 %.
    SetRows({{22, 2, 150}, {10, 1, 200}});
    H().TrasportoDoc = 0.1;
    H().IVATRASP = 22;
    H().PercRitAcc = 20;
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().TotaleMerce, 500);
    EXPECT_DOUBLE_EQ(H().TotTrasportoDoc, 50);
    EXPECT_DOUBLE_EQ(H().TOTALI_IMP[0], 350);
    EXPECT_DOUBLE_EQ(H().TOTALI_IMP[1], 200);
    EXPECT_DOUBLE_EQ(H().TOT_IMPONIBILE, 550);
    EXPECT_DOUBLE_EQ(H().TOT_IMPOSTA, 97);
    EXPECT_DOUBLE_EQ(H().TotaleRitAcc, 110);
    EXPECT_DOUBLE_EQ(H().TOT_FATTURA, 537);

    // A negative percentage is a fixed amount.
    H().TrasportoDoc = 0;
    H().PercRitAcc = -50;
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().TotaleRitAcc, 50);
    EXPECT_DOUBLE_EQ(H().TOT_FATTURA, 500 + 86 - 50);

    // Codes of the 200 class stay out of the withholding base; negative codes only when asked.
    SetRows({{22, 1, 100}, {222, 1, 100}, {-22, 1, 100}});
    H().PercRitAcc = 10;
    DocumentParameters.WithholdingOnNegativeVatCodes = false;
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().TotaleRitAcc, 10);
    DocumentParameters.WithholdingOnNegativeVatCodes = true;
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().TotaleRitAcc, 20);
    DocumentParameters.WithholdingEnabled = false;
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().TotaleRitAcc, 0);
    // Switched back on because the contribution steps below expect withholding to work.
    DocumentParameters.WithholdingEnabled = true;

    // INPS contribution 4 % at 22 %, withheld too.
    SetRows({{22, 1, 1000}});
    H().PercRitAcc = 20;
    H().PercContrb3 = 4;
    H().IvaContrb3 = 22;
    DocumentParameters.ContributionKind = 1;
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().TotaleContrb, 40);
    EXPECT_DOUBLE_EQ(H().TOT_IMPONIBILE, 1040);
    EXPECT_DOUBLE_EQ(H().TotaleRitAcc, 208);
    EXPECT_DOUBLE_EQ(H().TOT_FATTURA, 1040 + 228.8 - 208);

    // A negative contribution is deducted from the total.
    H().PercRitAcc = 0;
    H().PercContrb3 = -10;
    RecomputeDocumentTotals();
    // The amount is stored as a positive 100 although the percentage is negative; the sign only
    // decides that it is subtracted.
    EXPECT_DOUBLE_EQ(H().TotaleContrb, 100);
    EXPECT_DOUBLE_EQ(H().TOT_FATTURA, 1220 - 100);

    // Split payment: the VAT stays out of the total.
    H().PercContrb3 = 0;
    H().SplitPaymentOk = true;
    RecomputeDocumentTotals();
    // The tax is still computed and stored, only the total omits it.
    EXPECT_DOUBLE_EQ(H().TOT_IMPOSTA, 220);
    EXPECT_DOUBLE_EQ(H().TOT_FATTURA, 1000);
}

TEST_F(DocumentTotalsTest, FreeGoodsKeepTheirVatOnlyWithTheSetting)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        FreeGoodsVatOn = on;
        // Both rows have the same code, so the word in the description is what marks the second as
        // free. With the setting on, its 50 leaves the taxable amount but its VAT of 11 stays: 100
        // + 33 = 133. With it off, it counts as an ordinary sale: 150 + 33 = 183.
        SetRows({{22, 1, 100}, {22, 1, 50, QStringLiteral("Campione omaggio")}});
        RecomputeDocumentTotals();
        EXPECT_DOUBLE_EQ(H().TotaleOmaggio, on ? 50 : 0);
        EXPECT_DOUBLE_EQ(H().TOT_IMPONIBILE, on ? 100 : 150);
        EXPECT_DOUBLE_EQ(H().TOT_IMPOSTA, 33);
        EXPECT_DOUBLE_EQ(H().TOT_FATTURA, on ? 133 : 183);
    }
}

TEST_F(DocumentTotalsTest, TruncatingDecimalsRoundsRowsAndTotals)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        RoundToDisplayedDecimals = on;
        // The rows are rebuilt in each pass because rounding writes 0.33 back into the row itself.
        // Then 3 x 0.33 = 0.99, and the tax of 0.2178 becomes 0.22.
        SetRows({{22, 3, 0.3333333}});
        RecomputeDocumentTotals();
        const ARTC* row = CurrentDocumentRows.head();
        if (on) {
            EXPECT_DOUBLE_EQ(row->REC.PRZ, 0.33);
            EXPECT_DOUBLE_EQ(H().TOT_IMPONIBILE, 0.99);
            EXPECT_DOUBLE_EQ(H().TOT_IMPOSTA, 0.22);
            EXPECT_DOUBLE_EQ(H().TOT_FATTURA, 1.21);
        } else {
            EXPECT_DOUBLE_EQ(row->REC.PRZ, 0.3333333);
            EXPECT_DOUBLE_EQ(H().TOT_IMPONIBILE, 0.9999999);
            EXPECT_DOUBLE_EQ(H().TOT_FATTURA, 0.9999999 * 1.22);
        }
    }
}

TEST_F(DocumentTotalsTest, DiscountsOfRowsAndHeader)
{
    // Row discount 10 %, header discounts 10 and 5 with the setting on; prices with VAT included.
    SetRows({{22, 1, 122, QString(), 10}});
    SalesPricesIncludeVat = true;
    H().ScontoPerc1 = 10;
    H().SCONTO2PERC = 5;
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().TOT_IMPONIBILE, 76.95);
    EXPECT_DOUBLE_EQ(H().TOT_SCONTOF, 10 + 13.05);
    EXPECT_NEAR(H().TotaleMerce, 90, 1e-9);
    AddHeaderDiscountsToRowDiscounts = false;
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().TOT_IMPONIBILE, 90);
}

TEST_F(DocumentTotalsTest, AutomaticStampDuty)
{
    DocumentParameters.AutomaticStampDuty = true;
    DocumentParameters.StampDutyExtraExpense = 2;
    DocumentParameters.StampDutyKeyPhrase = QStringLiteral("riba");
    SetRows({{22, 1, 100}});
    // The key phrase is found inside a longer payment text and without regard to case. The duty of
    // 2 carries no VAT, so the total is 122 + 2 = 124.
    H().RISPOSTE3[0] = QStringLiteral("Pagamento RiBa 30 gg");
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().SPEBOLLI, 2);
    EXPECT_DOUBLE_EQ(H().TOT_NON_SOGG, 2);
    EXPECT_DOUBLE_EQ(H().TOT_FATTURA, 124);

    DocumentParameters.StampDutyPerInstalment = true;
    // The number before the first bar is the count of instalments: 3 x 2 = 6.
    H().sScadDoc = QStringLiteral("3|x|y");
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().SPEBOLLI, 6);

    DocumentParameters.StampDutyPerInstalment = false;
    DocumentParameters.StampDutyPerMille = 10;
    DocumentParameters.StampDutyOnExpenses = true;
    // Cleared by hand because the duty now goes to SPEVARIE, and the 6 from the previous step
    // would otherwise stay an input. Ten per mille of 122 is 1.22, added to the fixed 2.
    H().SPEBOLLI = 0;
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().SPEVARIE, 2 + 1.22);

    H().RISPOSTE3[0] = QStringLiteral("Bonifico");
    // The previous result is removed first, so the check shows that a payment text without the key
    // phrase adds nothing.
    H().SPEVARIE = 0;
    RecomputeDocumentTotals();
    EXPECT_DOUBLE_EQ(H().SPEVARIE, 0);
}

TEST_F(DocumentTotalsTest, DiscountTexts)
{
    struct Case {
        const char* text;
        double first, second, third;
        bool error;
    };
    // Second and third parts become whole numbers, with halves going to the even one: 2,5 gives 2
    // and 3,5 gives 4. An empty part counts as 0. More than three parts are merged into one
    // percentage in the first place: four times 10 gives 34.39.
    const std::vector<Case> cases = {
        {"10+5+2,5", 10, 5, 2, false},
        {"10++5", 10, 0, 5, false},
        {"10%+3,5%", 10, 4, 0, false},
        {"", 0, 0, 0, false},
        {"10+10+10+10", (1 - 0.9 * 0.9 * 0.9 * 0.9) * 100, 0, 0, false},
        {"10+5+5+0+50", (1 - 0.9 * 0.95 * 0.95 * 0.5) * 100, 0, 0, false},
        {"10+a!+5", 10, 0, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, a message from an earlier case could still end the joined texts and look
        // like an error of the current one.
        dialogs().Clear();
        // Starting from -1 shows that all three results are written, even for an empty text.
        double a = -1, b = -1, d = -1;
        ParseDiscountText(a, b, d, QString::fromUtf8(c.text), QStringLiteral("Riga 3"));
        EXPECT_NEAR(a, c.first, 1e-9);
        EXPECT_EQ(b, c.second);
        EXPECT_EQ(d, c.third);
        EXPECT_EQ(dialogs().texts().join(u'|').endsWith(QStringLiteral("Riga 3 ha lo sconto errato")), c.error);
    }
    // The factor is what remains of the price: 0.5 x 0.5 = 0.25, and a blank text leaves 1.
    EXPECT_DOUBLE_EQ(GetDiscountTextFactor(QString(), QStringLiteral("50+50")), 0.25);
    EXPECT_DOUBLE_EQ(GetDiscountTextFactor(QString(), QStringLiteral(" ")), 1);

    QString text = QStringLiteral("old");
    FormatDiscountText(0, 0, text, 0);
    EXPECT_EQ(text, QString());
    // The first discount is the last argument, so 10 comes before the 5 and the 2. When the second
    // is 0, as in the next call, the third is dropped too.
    FormatDiscountText(5, 2, text, 10);
    EXPECT_EQ(text.count(u'+'), 2);
    EXPECT_TRUE(text.endsWith(QStringLiteral("+5+2")));
    FormatDiscountText(0, 2, text, 10);
    EXPECT_FALSE(text.contains(u'+'));

    // Parts are counted from 1 and lose their percent sign. A position past the end, such as 7 of
    // 2, gives the last part.
    EXPECT_EQ(SplitDiscountText(QStringLiteral("10% 5% 2"), 2), QStringLiteral("5"));
    EXPECT_EQ(SplitDiscountText(QStringLiteral("10% 5%"), 7), QStringLiteral("5"));
}

}  // namespace
}  // namespace zel
