#include "printing/document_field_values.h"

#include "documents/document_records.h"
#include "printing/layout_model.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace test;

using DocumentFieldValuesTest = ProgramFolderTest;

TEST_F(DocumentFieldValuesTest, NumberFieldWithItsOptions)
{
    struct Case {
        int minDigits;
        bool year, series, nBefore;
        QString expected;
    };
    const Case cases[] = {
        {5, true, true, true, QStringLiteral("N. 00012/2016/B")},
        {0, false, false, false, QStringLiteral("12")},
        {1, false, false, false, QStringLiteral("12")},
        {3, true, false, false, QStringLiteral("012/2016")},
        {2, false, true, true, QStringLiteral("N. 12/B")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        DocumentLayout layout;
        layout.NumberMinDigits = c.minDigits;
        layout.YearAfterNumber = c.year;
        layout.SeriesAfterNumber = c.series;
        layout.NBeforeNumber = c.nBefore;
        EXPECT_EQ(FormatDocumentNumberField(QStringLiteral("12"), 2016, QStringLiteral("B"), layout), c.expected);
    }
}

TEST_F(DocumentFieldValuesTest, HeaderFieldsOfTheCurrentDocument)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.DestFattNom1 = QStringLiteral(" Rossi srl\t");
    h.Cap = QStringLiteral("20100");
    h.DestFattCit = QStringLiteral("Milano");
    h.Prov = QStringLiteral("MI");
    h.NumDoc = 0;
    const struct {
        int field;
        QString expected;
    } cases[] = {
        {1, QStringLiteral("Rossi srl")},
        {4, QStringLiteral("20100 Milano MI")},
        {11, QString()},  // blank when zero
        {12, QStringLiteral("1=A,2=E,3=G,4=H,5=M,6=P,7=S,8=T,9=K,0=Z Legge 413/91")},
        {14, QStringLiteral("* * * SEGUE * * *")},
        {33, QStringLiteral("Milano")},
        {0, QString()},
        {43, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderFieldValue(c.field), c.expected) << c.field;
}

TEST_F(DocumentFieldValuesTest, DittoRowsWithinAPage)
{
    DocumentFieldMemory memory;
    memory.StartRender();
    const QString code = QStringLiteral("A1");
    const QString pens = QStringLiteral("Penne");
    EXPECT_EQ(memory.DittoDescription(code, pens, true), pens);
    EXPECT_EQ(memory.DittoDescription(code, pens, true), QStringLiteral(" \"   \"   \""));
    EXPECT_EQ(memory.DittoDescription(QStringLiteral("A2"), pens, true), pens);  // another code
    memory.StartPage();
    EXPECT_EQ(memory.DittoDescription(QStringLiteral("A2"), pens, true), pens);  // new page: printed again
    EXPECT_EQ(memory.DittoDescription(QStringLiteral("A2"), pens, false), pens);  // option off
}

TEST_F(DocumentFieldValuesTest, PartialTotalsRestartOnAMarkerRow)
{
    DocumentFieldMemory memory;
    memory.StartRender();
    const QString marker = QStringLiteral("PARZ");
    struct Step {
        double value;
        const char* code;
        double printed;
    };
    const Step steps[] = {{10, "A1", 10}, {2.5, "A2", 2.5}, {0, "parz", 12.5}, {4, "A3", 4}, {0, "X-PARZ", 4},
                          {0, "A4", 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        EXPECT_DOUBLE_EQ(memory.PartialTotal(9, s.value, QString::fromLatin1(s.code), marker, true), s.printed);
    }
    // Each field keeps its own sum; a marker row with a value adds it; the option off prints as is.
    EXPECT_DOUBLE_EQ(memory.PartialTotal(3, 7, QStringLiteral("A1"), marker, true), 7);
    EXPECT_DOUBLE_EQ(memory.PartialTotal(3, 1, QStringLiteral("PARZ"), marker, true), 1);
    EXPECT_DOUBLE_EQ(memory.PartialTotal(7, 0, QStringLiteral("PARZ"), marker, true), 0);
    EXPECT_DOUBLE_EQ(memory.PartialTotal(3, 0, QStringLiteral("PARZ"), marker, true), 8);
    EXPECT_DOUBLE_EQ(memory.PartialTotal(3, 0, QStringLiteral("PARZ"), marker, false), 0);
    memory.PartialTotal(7, 5, QStringLiteral("A1"), marker, true);
    memory.StartRender();
    EXPECT_DOUBLE_EQ(memory.PartialTotal(7, 0, QStringLiteral("PARZ"), marker, true), 0);
}

TEST_F(DocumentFieldValuesTest, SecondCurrencyByExtraDataRateOrLire)
{
    LayoutModel.ExchangeRateExtraRow = 0;
    EXPECT_NEAR(SecondCurrencyAmount(10), 19362.7, 1e-6);
    LayoutModel.ExchangeRateExtraRow = 2;
    CurrentDocumentHeader.REC.RISPOSTE3[1] = QStringLiteral("1,5");
    EXPECT_NEAR(SecondCurrencyAmount(10), 15, 1e-9);
    CurrentDocumentHeader.REC.RISPOSTE3[1] = QStringLiteral("cambio");
    EXPECT_EQ(SecondCurrencyAmount(10), 0);
    LayoutModel.ExchangeRateExtraRow = 34;
    EXPECT_NEAR(SecondCurrencyAmount(1), 1936.27, 1e-9);
}

}  // namespace
}  // namespace zel
