/*
 * Checks the INVOIC message from its smallest parts upward: first the functions that format single
 * fields, unit codes and references, then the data item map and file naming, then whole invoices.
 * The fixture's Write runs WriteEuritmoInvoicFile on the shared document header and rows and
 * returns the lines of the file. Tests compare these by tag order, record width and column ranges,
 * and the last one compares a complete short message. Settings such as SingleFile are global and
 * decide both the file name and whether a message is appended.
 */
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/accounting_export.h"
#include "documents/document_totals.h"
#include "edocs/euritmo_fields.h"
#include "edocs/tests/euritmo_test_helpers.h"

#include <gtest/gtest.h>

#include <map>

namespace zel {
namespace {

using test::EuritmoTest;

// Width of each record with its tag. A column range checked below is only meaningful while these
// hold: RFN, for example, is 3 for the tag, 3 for the type, 35 for the number and 8 for the date,
// 49 in all.
const std::map<QString, int> kInvoicLengths = {
    {"BGM", 168}, {"NAS", 676}, {"NAI", 324}, {"FTX", 356}, {"PAT", 198}, {"DET", 312}, {"DES", 178}, {"RFN", 49},
    {"TAX", 67},  {"ALD", 76},  {"NAD", 305}, {"FTT", 356}, {"ALT", 73},  {"IVA", 83},  {"TMA", 233},
};

void ExpectInvoicLengths(const QStringList& lines)
{
    for (const QString& line : lines) {
        ASSERT_TRUE(kInvoicLengths.count(line.left(3))) << line.left(3).toStdString();
        EXPECT_EQ(line.size(), kInvoicLengths.at(line.left(3))) << line.left(3).toStdString();
    }
}

TEST(EuritmoFieldsTest, FieldForms)
{
    struct Case {
        QString written;
        QString expected;
    };
    // A signed field is a sign, twelve integer digits and three decimals, 16 characters without a
    // decimal point. Zero, or a value too small to show, blanks the field at its full width, so
    // the columns after it do not move. Texts lose their outer blanks and are then padded or cut
    // on the right; zero padding fills from the left, but also cuts on the right.
    const Case cases[] = {
        {EuritmoSignedField(2.9996), "+000000000003000"},  // the carry goes into the integer digits
        {EuritmoSignedField(1.0625), "+000000000001062"},  // a tie goes to the even digit
        {EuritmoSignedField(-1234.5), "-000000001234500"},
        {EuritmoSignedField(0), QString(16, ' ')},
        {EuritmoSignedField(8e-7), QString(16, ' ')},
        {EuritmoUnsignedField(14.5, 3, 4), "0145000"},
        {EuritmoUnsignedField(-13, 3, 4), "0130000"},  // no sign position: the absolute value
        {EuritmoUnsignedField(2.5, 12, 3), "000000000002500"},
        {EuritmoUnsignedField(1, 15, 3), "000000000000001000"},
        {EuritmoUnsignedField(0, 15, 3), QString(18, ' ')},
        {EuritmoIntegerField(1, 6), "000001"},
        {EuritmoIntegerField(0, 6), QString(6, ' ')},
        {EuritmoTextField("  abc\r\n", 5), "abc  "},
        {EuritmoTextField("abcdef", 3), "abc"},
        {EuritmoTextField("Vite\r\nda 8", 12), "Vite  da 8  "},  // the record stays on its line
        {EuritmoZeroPaddedField("2024", 8), "00002024"},
        {EuritmoZeroPaddedField("123456789", 8), "12345678"},
        {EuritmoDateField(5, 3, 2026), "20260305"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected);
}

TEST(EuritmoFieldsTest, UnitCodesAndReferences)
{
    // Units are matched without regard to case or outer blanks, and several spellings share a
    // code, such as M, ML and MT. An unknown unit is passed on in upper case and an empty one
    // stays empty.
    const std::pair<const char*, const char*> units[] = {
        {"PZ", "PCE"}, {" kg ", "KGM"}, {"M", "MTR"}, {"ML", "MTR"}, {"MT", "MTR"}, {"MQ", "MTK"}, {"M2", "MTK"},
        {"L", "LTR"},  {"LT", "LTR"},   {"CM", "CMT"}, {"G", "GRM"}, {"MM", "MLT"}, {"%", "P1"},   {"HL", "HLT"},
        {"cf", "CF"},  {"", ""},
    };
    for (const auto& [unit, code] : units)
        EXPECT_EQ(EuritmoUnitCode(unit), code) << unit;

    // Both halves are trimmed and the qualifier is put in upper case. The second argument is used
    // only when the text has no qualifier of its own.
    const CodeAndQualifier a = SplitCodeAndQualifier(" 0456 $ zz ", "92");
    EXPECT_EQ(a.code, "0456");
    EXPECT_EQ(a.qualifier, "ZZ");
    const CodeAndQualifier b = SplitCodeAndQualifier("0456", "92");
    EXPECT_EQ(b.code, "0456");
    EXPECT_EQ(b.qualifier, "92");

    // Free text of number, date and optional time becomes type, number, yyyymmdd date and time,
    // parted by "$", with ON as the type. Text already in that form, or without a date after the
    // number, comes back unchanged.
    EXPECT_EQ(NormaliseOrderReference("123  15/03/2024 10:30"), "ON$123$20240315$10:30");
    EXPECT_EQ(NormaliseOrderReference("VN$77$20240101$"), "VN$77$20240101$");
    EXPECT_EQ(NormaliseOrderReference("123"), "123");
    EXPECT_EQ(NormaliseOrderReference("123 456"), "123 456");
}

class EuritmoInvoicTest : public EuritmoTest {
protected:
    void SetUp() override
    {
        EuritmoTest::SetUp();
        EuritmoDataItemMap(kEuritmoInvoic) = DefaultEuritmoDataItemMap(kEuritmoInvoic);
        FilconadSettings.SingleFile = true;
        AccountingExportRun = AccountingExportRunState();
    }

    // The name holds only under the settings made in SetUp; tests that change PerDocumentCodes,
    // TxtExtension or SingleFile ask EuritmoFileName() instead.
    QString FilePath() const { return BuildFilePath(EuritmoFolder(), "EDI_INVOIC-9."); }
    // While SingleFile is on, a second call in the same test returns the lines of both messages,
    // since the file is appended to.
    QStringList Write()
    {
        EXPECT_TRUE(WriteEuritmoInvoicFile());
        return WrittenLines(FilePath());
    }
};

TEST_F(EuritmoInvoicTest, DataItemsFollowTheMap)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.RISPOSTE3[0] = "Bonifico 30 gg";
    h.RISPOSTE3[6] = "settima";
    // The second argument is a position in the map counted from 1, and the entry found there is an
    // answer number, also from 1. Item 5 gives 7, which is RISPOSTE3[6].
    EXPECT_EQ(GetEuritmoDataItem("1|ab|40||7|", 1), "Bonifico 30 gg");
    EXPECT_EQ(GetEuritmoDataItem("1|ab|40||7|", 3), "");  // beyond the 33 answers
    EXPECT_EQ(GetEuritmoDataItem("1|ab|40||7|", 4), "");
    EXPECT_EQ(GetEuritmoDataItem("1|ab|40||7|", 5), "settima");
    EXPECT_EQ(GetEuritmoDataItem("", 1), "");
    EXPECT_TRUE(dialogs().shown().empty());
    // The non-numeric entry comes last so that the check above can show that empty and
    // out-of-range entries raise no message.
    EXPECT_EQ(GetEuritmoDataItem("1|ab|40||7|", 2), "");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().texts().first().contains("Valore numerico errato (ab)"));
}

TEST_F(EuritmoInvoicTest, FileNameByTheSettings)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    PdfExportPrefix = "Ditta";
    DocumentParameters.EdiFileSuffix = "GDO";
    // A file shared by many documents takes neither the prefix nor the suffix set above; both
    // appear once SingleFile is off.
    EXPECT_EQ(ExtractFileNamePart(EuritmoFileName()), "EDI_INVOIC-9.");
    FilconadSettings.PerDocumentCodes = true;
    FilconadSettings.TxtExtension = true;
    EXPECT_EQ(ExtractFileNamePart(EuritmoFileName()), "EDI_INVOIC.txt");
    FilconadSettings.SingleFile = false;
    h.DestFattNom1 = "Bianchi & C.";
    // The number is padded with blanks to five characters, and the customer name loses "&" and its
    // dot, leaving two blanks where "&" stood.
    EXPECT_EQ(ExtractFileNamePart(EuritmoFileName()), "Ditta FAT_2026_A_   12 GDO_Bianchi  C.txt");
    CurrentDocumentKind = 2;
    // An empty suffix must also take away the blank before it, or the name would read "12
    // _Bianchi".
    DocumentParameters.EdiFileSuffix.clear();
    FilconadSettings.TxtExtension = false;
    EXPECT_EQ(ExtractFileNamePart(EuritmoFileName()), "Ditta DDT_2026_A_   12_Bianchi  C.");
    EdiExportFolder = path("Edi/");
    EXPECT_EQ(ExtractFolderWithSeparator(EuritmoFileName()), path("Edi/"));
}

TEST_F(EuritmoInvoicTest, RecordsOfAnInvoice)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.RISPOSTE3[0] = "Bonifico 60 gg d.f.";
    h.RISPOSTE3[1] = "Banca Intesa";
    h.RISPOSTE3[2] = "Consegna al magazzino";
    h.RISPOSTE3[5] = "0999$VA";  // a point of sale of the header
    h.RISPOSTE3[14] = "03069";
    h.RISPOSTE3[15] = "01 000";
    // The blanks inside the code have to be removed before it is measured and cut, otherwise the
    // last 12 characters would include some of them.
    h.RISPOSTE3[16] = "IT60 X054 2811 1010 0000 0123 456";  // an IBAN of 27 characters
    h.RISPOSTE3[17] = "10";
    h.RISPOSTE3[19] = "8000000999$14";
    h.RISPOSTE3[25] = "4500 01/03/2026 09:00";
    h.DestMercNom = "Bianchi Market Asti";
    h.DestMercInd = "Via Roma 1";
    h.DestMercCit = "14100 Asti (AT)";
    // Two due dates, each with its amount, give the two PAT lines. The amounts use a decimal
    // comma: 610,00 is written as +000000000610000.
    h.sScadDoc = "2|30/04/2026|610,00|31/05/2026|610,00|";
    // The rates and the taxable totals are parallel arrays, so index 0 of both describes the
    // single 22% group that becomes the IVA line.
    h.ALQ_IVA = {22, 0, 0, 0};
    h.TOTALI_IMP = {1000, 0, 0, 0};
    h.TOT_IMPONIBILE = 1000;
    h.TOT_IMPOSTA = 220;
    h.TOT_FATTURA = 1220;
    h.TotaleMerce = 1000;
    AddRow("RF.N.", "ON|4500|20260301");
    ARTC* vite = AddRow("VITE8", "Vite da 8", 100, 0.5, "PZ");
    vite->REC.SC1 = 10;
    vite->REC.SC2 = 5;
    AddRow("XYZ", "Articolo non in anagrafica", 2, 10, "KG");

    const QStringList lines = Write();
    ExpectInvoicLengths(lines);
    // Each article opens with DET and DES, and the optional lines follow it. RFN comes from the
    // reference row ahead of the first article, and ALD appears only there because the second
    // article has no discount.
    EXPECT_EQ(Tags(lines), QStringList({"BGM", "NAS", "NAI", "FTX", "PAT", "PAT", "DET", "DES", "RFN", "TAX", "ALD",
                                        "NAD", "DET", "DES", "TAX", "IVA", "TMA"}));

    const QString& bgm = lines[0];
    EXPECT_EQ(At(bgm, 4, 38).trimmed(), "8000001000005");
    EXPECT_EQ(At(bgm, 39, 42), "ZZ  ");
    EXPECT_EQ(At(bgm, 57, 91).trimmed(), "8000000999");
    EXPECT_EQ(At(bgm, 92, 95), "14  ");
    EXPECT_EQ(At(bgm, 110, 115), "INVOIC");
    EXPECT_EQ(At(bgm, 116, 150).trimmed(), "12");
    EXPECT_EQ(At(bgm, 151, 158), "20260315");

    const QString& nas = lines[1];
    EXPECT_EQ(At(nas, 4, 20).trimmed(), "F123");
    EXPECT_EQ(At(nas, 21, 23), "92 ");
    EXPECT_EQ(At(nas, 24, 93).trimmed(), "Ferramenta Rossi");

    const QString& nai = lines[2];
    EXPECT_EQ(At(nai, 4, 20).trimmed(), "00888120011");
    EXPECT_EQ(At(nai, 21, 23), "VA ");
    EXPECT_EQ(At(nai, 24, 93).trimmed(), "Bianchi Market S.r.l.");
    EXPECT_EQ(At(nai, 217, 219), "IT ");
    EXPECT_EQ(At(nai, 290, 324).trimmed(), "00888120011");

    EXPECT_EQ(At(lines[3], 4, 6), "EUR");
    EXPECT_EQ(At(lines[3], 7, 356).trimmed(), "Consegna al magazzino");

    const QString& pat = lines[4];
    EXPECT_EQ(At(pat, 4, 6), "10E");
    EXPECT_EQ(At(pat, 7, 14), "20260430");
    EXPECT_EQ(At(pat, 27, 42), "+000000000610000");
    EXPECT_EQ(At(pat, 53, 87).trimmed(), "Bonifico 60 gg d.f.");
    // The blank in "01 000" is dropped. The third part is empty, but its hyphen is still written.
    EXPECT_EQ(At(pat, 88, 99), "03069-01000-");
    EXPECT_EQ(At(pat, 100, 122).trimmed(), "000000123456");  // the IBAN's last 12 characters
    EXPECT_EQ(At(pat, 123, 157).trimmed(), "Banca Intesa");
    EXPECT_EQ(At(pat, 193, 198), "1  10 ");
    EXPECT_EQ(At(lines[5], 7, 14), "20260531");

    const QString& det = lines[6];
    EXPECT_EQ(At(det, 4, 9), "000001");
    EXPECT_EQ(At(det, 19, 53).trimmed(), "8001234567890");
    EXPECT_EQ(At(det, 54, 56), "EN ");
    EXPECT_EQ(At(det, 92, 126).trimmed(), "VITE8");
    EXPECT_EQ(At(det, 127, 161).trimmed(), "F-77");
    EXPECT_EQ(At(det, 162, 164), "L01");
    EXPECT_EQ(At(det, 165, 183), "+000000000100000PCE");
    EXPECT_EQ(At(det, 184, 202), "+000000000100000PCE");
    EXPECT_EQ(At(det, 203, 221), "+000000000012000PCE");
    EXPECT_EQ(At(det, 222, 243), "+000000000000500AAAPCE");
    // The amount is 100 x 0.5 = 50, before the row discounts. The reduction is stated apart in the
    // ALD line, while the tax in the TAX line is worked out on the discounted amount.
    EXPECT_EQ(At(det, 266, 284), "+000000000050000EUR");
    EXPECT_EQ(At(lines[7], 4, 178).trimmed(), "Vite da 8");
    EXPECT_EQ(lines[8], "RFNON 4500                               20260301");
    const QString& tax = lines[9];
    EXPECT_EQ(At(tax, 4, 6), "VAT");
    EXPECT_EQ(At(tax, 42, 44), "S  ");
    EXPECT_EQ(At(tax, 45, 51), "0220000");
    EXPECT_EQ(At(tax, 52, 67), "+000000000009405");  // 0.855 x 50 x 22%
    const QString& ald = lines[10];
    EXPECT_EQ(At(ald, 4, 6), "A  ");
    EXPECT_EQ(At(ald, 45, 50), "TD    ");
    // Discounts of 10% and 5% in turn leave 0.90 x 0.95 = 0.855, so 14.5% is taken off: 50 x 0.145
    // = 7.25. The percentage field has three integer digits and four decimals, hence 0145000.
    EXPECT_EQ(At(ald, 51, 66), "+000000000007250");
    EXPECT_EQ(At(ald, 67, 73), "0145000");
    const QString& nad = lines[11];
    EXPECT_EQ(At(nad, 4, 20).trimmed(), "0999");
    EXPECT_EQ(At(nad, 21, 23), "VA ");
    EXPECT_EQ(At(nad, 24, 93).trimmed(), "Bianchi Market Asti");
    // City, province and postal code all come from the one text "14100 Asti (AT)".
    EXPECT_EQ(At(nad, 164, 198).trimmed(), "Asti");
    EXPECT_EQ(At(nad, 199, 207).trimmed(), "AT");
    EXPECT_EQ(At(nad, 208, 216).trimmed(), "14100");
    EXPECT_EQ(At(nad, 217, 219), "IT ");
    EXPECT_EQ(At(nad, 263, 305), QString("4500").leftJustified(35) + "20260301");

    // The article missing from the archive: blank barcode and supplier code, no pieces.
    const QString& det2 = lines[12];
    EXPECT_EQ(At(det2, 4, 9), "000002");
    EXPECT_EQ(At(det2, 19, 53).trimmed(), "");
    EXPECT_EQ(At(det2, 181, 183), "KGM");
    EXPECT_EQ(At(det2, 203, 218), QString(16, ' '));

    const QString& iva = lines[15];
    EXPECT_EQ(At(iva, 42, 51), "S  0220000");
    EXPECT_EQ(At(iva, 52, 83), "+000000001000000+000000000220000");
    const QString& tma = lines[16];
    EXPECT_EQ(At(tma, 4, 19), "+000000001220000");
    EXPECT_EQ(At(tma, 100, 102), "EUR");
    // These columns hold the withheld amount, blank when there is none; ChargesAndAllowances sets
    // 40 and finds it here.
    EXPECT_EQ(At(tma, 218, 233), QString(16, ' '));

    EXPECT_EQ(AccountingExportRun.ExportedNumbers, "12");
    EXPECT_TRUE(dialogs().shown().empty());  // silent
}

TEST_F(EuritmoInvoicTest, CreditNoteFreeGoodsAndNoVatBucket)
{
    FreeGoodsVatOn = true;
    CurrentDocumentHeader.REC.NotaCreditoOk = true;
    AddRow("VITE8", "Vite da 8", 1, 2);
    AddRow("VITE8", "Vite in omaggio", 1, 0);
    EuritmoExport.ExportMode = 0;

    const QStringList lines = Write();
    ExpectInvoicLengths(lines);
    EXPECT_EQ(At(lines[0], 110, 115), "NOTACC");
    const QStringList det = Tagged(lines, "DET");
    ASSERT_EQ(det.size(), 2);
    // An ordinary invoice row has L01 here. In this credit note the priced row gets L02 and the
    // row with a zero price L03.
    EXPECT_EQ(At(det[0], 162, 164), "L02");
    EXPECT_EQ(At(det[1], 162, 164), "L03");
    EXPECT_EQ(At(det[1], 222, 237), QString(16, ' '));  // no price: the whole field blank
    // The header has no due dates and no point of sale, so neither kind of line is written, not
    // even a blank one.
    EXPECT_TRUE(Tagged(lines, "PAT").isEmpty());
    EXPECT_TRUE(Tagged(lines, "NAD").isEmpty());
    const QStringList iva = Tagged(lines, "IVA");
    ASSERT_EQ(iva.size(), 1);
    // No VAT group is filled in, yet the message still carries one IVA line, marked exempt, with
    // the rate and both 16-character amounts blank.
    EXPECT_EQ(iva[0], "IVAVAT" + QString("Esente").leftJustified(35) + "X  " + QString(7 + 32, ' '));
    EXPECT_EQ(dialogs().texts(), QStringList({"Fine scrittura su file (Euritmo-INVOIC)"}));
}

TEST_F(EuritmoInvoicTest, PointsOfSaleOfTheDeliveryNotes)
{
    AddRow("", "DDT N. 123 del 15/03/2026 PV 0456");
    // A delivery-note row holds for the articles that follow it: both rows here get a NAD with
    // point of sale 0456. The two rows under 0789 get none, and the error is given once, not once
    // per row.
    AddRow("VITE8", "Vite", 1, 1);
    AddRow("VITE8", "Vite", 1, 1);
    AddRow("", "DDT  N. 124 del 16/03/2026 PV 0789");  // a point of sale no customer has
    AddRow("VITE8", "Vite", 1, 1);
    AddRow("VITE8", "Vite", 1, 1);
    AddRow("PV.C.", "0456|");  // points of sale of other messages: skipped
    AddRow("RF.N.", "ON|1|20260101");
    // The last two articles get no NAD: the note of 0789 gave none and the "PV.C." row above is
    // not used in an invoice. That makes two NAD lines for six articles.
    AddRow("VITE8", "Vite", 1, 1);
    AddRow("VITE8", "Vite", 1, 1);

    const QStringList lines = Write();
    ExpectInvoicLengths(lines);
    const QStringList nad = Tagged(lines, "NAD");
    ASSERT_EQ(nad.size(), 2);
    for (const QString& line : nad) {
        EXPECT_EQ(At(line, 4, 23), "0456             92 ");
        EXPECT_EQ(At(line, 24, 93).trimmed(), "Super Uno Filiale");
        EXPECT_EQ(At(line, 217, 219), "IT ");
        // The delivery note's number and date are taken out of the text of its row: "N. 123 del
        // 15/03/2026" gives 123 and 20260315.
        EXPECT_EQ(At(line, 220, 262), QString("123").leftJustified(35) + "20260315");
    }
    EXPECT_EQ(Tagged(lines, "RFN").size(), 1);  // consumed by the first article row after it
    EXPECT_EQ(Tagged(lines, "DET").size(), 6);
    EXPECT_EQ(dialogs().texts(),
              QStringList({"Errore: Punto Vendita (PV=\"0789\") non trovato nell'anagrafica Clienti"}));
}

TEST_F(EuritmoInvoicTest, ChargesAndAllowances)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.TotTrasportoDoc = 25;
    h.SPEVARIE = 3;
    h.SPEBOLLI = 2;
    h.TotaleRitAcc = 40;
    h.PercRitAcc = 20;
    h.TotaleContrb = 8;
    // The percentage field has no place for a sign, so -4 is written as 0040000, the absolute
    // value.
    h.PercContrb3 = -4;
    h.ScontoPercAgg = 2;
    h.ScontoPerc1 = 10;
    h.SCONTO2PERC = 5;
    AddHeaderDiscountsToRowDiscounts = true;
    // The list is read by position. The empty first label leaves the built-in "Trasporto" in
    // place, and the second gives the next charge its name.
    EuritmoChargeLabelList(true) = "|Imballi|";
    EuritmoExport.ChargeLabelsRead = true;
    h.RISPOSTE3[18] = "Esenzione CONAI art. 7";

    const QStringList lines = Write();
    ExpectInvoicLengths(lines);
    EXPECT_EQ(At(Tagged(lines, "FTT").value(0), 4, 6), "AAI");
    const QStringList alt = Tagged(lines, "ALT");
    // Five charges and two discounts, in a fixed order that the indexes below depend on.
    ASSERT_EQ(alt.size(), 7);
    EXPECT_EQ(At(alt[0], 4, 50), "C  " + QString("Trasporto").leftJustified(35) + "000FG    ");
    EXPECT_EQ(At(alt[1], 7, 41).trimmed(), "Imballi");
    EXPECT_EQ(At(alt[1], 45, 50), "SER   ");
    EXPECT_EQ(At(alt[2], 45, 50), "FI    ");
    EXPECT_EQ(At(alt[3], 45, 73), "X13   +0000000000400000200000");
    EXPECT_EQ(At(alt[4], 45, 73), "      +0000000000080000040000");
    // This discount is known only as a percentage, so its amount is blank and 2% stands alone as
    // 0020000.
    EXPECT_EQ(At(alt[5], 4, 73), "A  " + QString("Sconto Aggiuntivo").leftJustified(35) + "000TD    "
                                     + QString(16, ' ') + "0020000");
    EXPECT_EQ(At(alt[6], 7, 41).trimmed(), "Sconto incondizionato");
    // The two header discounts are merged into one line: 1 - 0.90 x 0.95 = 0.145, or 14.5%.
    EXPECT_EQ(At(alt[6], 67, 73), "0145000");
    EXPECT_EQ(At(Tagged(lines, "TMA").value(0), 218, 233), "+000000000040000");
}

TEST_F(EuritmoInvoicTest, SingleFileAppendsTheNextMessage)
{
    AddRow("VITE8", "Vite", 1, 1);
    const int first = int(Write().size());
    CurrentDocumentHeader.REC.NUM_FATT = 13;
    const QStringList lines = Write();
    ASSERT_EQ(lines.size(), 2 * first);
    // The second message must start exactly where the first ended, so its BGM is at index "first"
    // and carries the changed number.
    EXPECT_EQ(At(lines[first], 116, 150).trimmed(), "13");

    // One message per file otherwise: written whole, the old file replaced.
    FilconadSettings.SingleFile = false;
    ASSERT_TRUE(WriteEuritmoInvoicFile());
    EXPECT_EQ(WrittenLines(EuritmoFileName()).size(), first);
}

TEST_F(EuritmoInvoicTest, AFileThatCannotBeCreatedWritesNothing)
{
    // The folder does not exist, so the file cannot be opened. The writer must report that and
    // must not create the folder.
    EdiExportFolder = path("Manca/");
    EuritmoExport.ExportMode = 0;
    AccountingExportRun = AccountingExportRunState();
    EXPECT_FALSE(WriteEuritmoInvoicFile());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().texts().first().startsWith("Errore: Scrittura su "));
    EXPECT_TRUE(dialogs().texts().first().contains(EuritmoFileName()));
    // A document counts as exported only once its file is written; a number recorded here would
    // mark a failed export as done.
    EXPECT_TRUE(AccountingExportRun.ExportedNumbers.isEmpty());
    EXPECT_FALSE(fileExists("Manca"));
}

// A short message as it must be, line by line (blanks at the end of a line left out here: the
// lengths are checked against the record tables).
TEST_F(EuritmoInvoicTest, GoldenShortInvoice)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.RISPOSTE3[0] = "Rimessa diretta";
    h.sScadDoc = "1|15/03/2026|12,20|";
    h.ALQ_IVA = {22, 0, 0, 0};
    h.TOTALI_IMP = {10, 0, 0, 0};
    h.TOT_IMPONIBILE = 10;
    h.TOT_IMPOSTA = 2.2;
    h.TOT_FATTURA = 12.2;
    h.TotaleMerce = 10;
    AddRow("VITE8", "Vite da 8", 20, 0.5, "PZ");
    const QStringList lines = Write();
    // The widths are checked before trimming, as the comparison below no longer sees blanks
    // missing at the end of a line.
    ExpectInvoicLengths(lines);
    QStringList trimmed;
    for (const QString& line : lines) {
        // Only the right end is cut. Blanks inside and at the left of a field hold the columns in
        // place and must stay in the comparison.
        QString t = line;
        while (t.endsWith(' '))
            t.chop(1);
        trimmed << t;
    }
    // Adjacent literals join into one record, and a comma ends it, so a comma added or lost here
    // changes the number of records. The amounts agree with each other: 20 x 0.5 = 10, 22% of it
    // is 2.2, and the total is 12.2.
    const QStringList golden = {
        "BGM8000001000005                      ZZ                                                            "
        "         INVOIC12                                 20260315",
        "NASF123             92 Ferramenta Rossi",
        "NAI00888120011      VA Bianchi Market S.r.l.                                                 Corso I"
        "talia 5                                                        Torino                             TO"
        "       10121    IT 00888120011                                                           00888120011",
        "FTXEUR",
        "PAT10E202603155     D     +000000000012200EUR       Rimessa diretta                         -     - "
        "                                                                                            35",
        "DET000001         8001234567890                      EN                                    VITE8    "
        "                          F-77                               L01+000000000020000PCE+000000000020000P"
        "CE+000000000012000PCE+000000000000500AAAPCE                      +000000000010000EUR",
        "DESVite da 8",
        "TAXVAT                                   S  0220000+000000000002200",
        "IVAVAT                                   S  0220000+000000000010000+000000000002200",
        "TMA+000000000012200+000000000002200+000000000010000+000000000010000                +000000000012200E"
        "UR",
    };
    EXPECT_EQ(trimmed, golden);
}

}  // namespace
}  // namespace zel
