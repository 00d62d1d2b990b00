/*
 * Checks the DESADV and ORDERS messages by writing them to disk and reading the lines back. A test
 * fills the shared document header, adds rows with AddRow and calls Write, which puts the message
 * kind into global state, runs WriteEuritmoMessage and returns the lines of the file. The lines
 * are then compared by tag order, by total width and by column ranges, which count from 1 and
 * include both ends. All of the input is global, so the header and rows have to be in place before
 * Write.
 */
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "documents/accounting_export.h"
#include "edocs/euritmo_fields.h"
#include "edocs/tests/euritmo_test_helpers.h"

#include <gtest/gtest.h>

#include <map>

namespace zel {
namespace {

const std::map<QString, int> kDesadvLengths = {
    {"BGM", 162}, {"DTM", 44}, {"RFF", 53}, {"NAD", 326}, {"LOC", 237},
    {"LIN", 235}, {"IMB", 115}, {"CCI", 63}, {"CNT", 24},
};
// The two messages need separate tables because the same tag has a different width in each: DTM is
// 44 characters in DESADV and 38 here, LIN 235 against 295. The widths include the three-letter
// tag.
const std::map<QString, int> kOrdersLengths = {
    {"BGM", 171}, {"NAS", 564}, {"NAB", 305}, {"NAD", 305}, {"DTM", 38}, {"LIN", 295}, {"LOC", 237}, {"CNT", 36},
};

void ExpectLengths(const QStringList& lines, const std::map<QString, int>& lengths)
{
    for (const QString& line : lines) {
        // An unknown tag has to stop the loop here, since at() on the next line would throw. The
        // assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(lengths.count(line.left(3))) << line.left(3).toStdString();
        EXPECT_EQ(line.size(), lengths.at(line.left(3))) << line.left(3).toStdString();
    }
}

class EuritmoRowMessagesTest : public test::EuritmoTest {
protected:
    void SetUp() override
    {
        EuritmoTest::SetUp();
        CurrentDocumentKind = 2;
        FilconadSettings.SingleFile = true;
        for (int kind : {kEuritmoDesadv, kEuritmoOrders})
            EuritmoDataItemMap(kind) = DefaultEuritmoDataItemMap(kind);
        EuritmoExport.Sender.PartyQualifierIndex = 1;
        EuritmoExport.Sender.Texts[kEdiCodNad] = "01234567890";
        EuritmoExport.Sender.Texts[kCittaF] = "Milano";
        AccountingExportRun = AccountingExportRunState();
    }

    QStringList Write(int kind)
    {
        EuritmoExport.MessageKind = kind;
        // EXPECT is used because ASSERT needs a void function and this one returns the lines. With
        // SingleFile on, a second call in one test returns the lines of both messages.
        EXPECT_TRUE(WriteEuritmoMessage());
        return WrittenLines(EuritmoFileName());
    }
};

TEST_F(EuritmoRowMessagesTest, DesadvWithoutArticles)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // RISPOSTE3 counts from 0 while the data item maps count answers from 1, so index 19 is answer
    // 20, the first entry of the default DESADV map.
    h.RISPOSTE3[19] = "8000000999";
    h.RISPOSTE3[20] = "GRP01";
    AddRow("", "DDT N. 5 del 01/03/2026");  // a delivery-note row writes nothing
    AddRow("RF.N.", "ON|1|20260101");
    EuritmoExport.ExportMode = 0;

    const QStringList lines = Write(kEuritmoDesadv);
    ExpectLengths(lines, kDesadvLengths);
    // Neither row above gives a line, and without articles there is no closing CNT either. The
    // three NAD lines are the SU, BY and IV parties.
    EXPECT_EQ(Tags(lines), QStringList({"BGM", "DTM", "DTM", "NAD", "NAD", "NAD"}));
    // The answer carries no "$" qualifier, so ZZ fills in. OrderResponse gives "8000000999$14" and
    // gets 14.
    EXPECT_EQ(At(lines[0], 57, 95), QString("8000000999").leftJustified(35) + "ZZ  ");
    EXPECT_EQ(At(lines[0], 110, 115), "DESADV");
    EXPECT_EQ(At(lines[0], 151, 158), "20260315");
    EXPECT_EQ(At(lines[1], 4, 44), "2  " + QString("20260315").leftJustified(35) + "102");
    EXPECT_EQ(At(lines[2], 4, 6), "95 ");
    EXPECT_EQ(At(lines[3], 4, 44), "SU " + QString("01234567890").leftJustified(35) + "VA ");
    EXPECT_EQ(At(lines[3], 185, 219).trimmed(), "Milano");
    EXPECT_EQ(At(lines[4], 4, 44), "BY " + QString("GRP01").leftJustified(35) + "VA ");
    EXPECT_EQ(At(lines[4], 45, 114).trimmed(), "Bianchi Market S.r.l.");
    EXPECT_EQ(At(lines[4], 238, 240), "IT ");
    EXPECT_EQ(At(lines[5], 4, 44), "IV " + QString("F123").leftJustified(35) + "92 ");
    EXPECT_EQ(dialogs().texts(), QStringList({"Fine scrittura su file (Euritmo-DESADV) \r\nsu " + EuritmoFileName()}));
    EXPECT_EQ(AccountingExportRun.ExportedNumbers, "12");
}

TEST_F(EuritmoRowMessagesTest, DesadvPartiesReferenceAndRows)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.RISPOSTE3[5] = "0999";
    h.DestMercNom = "Magazzino Nord";
    h.DestMercCit = "Novara (NO)";
    h.RISPOSTE3[24] = "P001$92$Negozio 1$Via Roma 1$Torino$TO$10100$IT";
    h.RISPOSTE3[25] = "4500 01/03/2026 09:00";
    AddRow("PV.C.", "0456|consegna");
    AddRow("PV.C.", "0789");  // no customer has it: reported once, no LOC
    // A "PV.D." row brings its own name and address, so P002 is not looked up and raises no
    // message, unlike 0789. Its qualifier is written in upper case, and the blank unit becomes PCE
    // because there is a quantity.
    AddRow("PV.D.", "P002$zz|X|Negozio 2|Via Po 2|Asti|AT|14100|IT", 4, 0, "");
    ARTC* boxed = AddRow("VITE8", "Vite da 8", 10, 0, "");
    // These two texts are what produce the IMB and CCI lines. The plain row below has neither and
    // gets a LIN alone.
    boxed->REC.ColAgg[3] = "CARTONE";
    boxed->REC.ColAgg[5] = "Zincata";
    boxed->REC.Ncolli = 2;
    ARTC* plain = AddRow("XYZ", "Sfuso", 0, 0, "");
    plain->REC.Ncolli = 1;
    // The same unknown code a second time, to show that the error is still given just once per
    // message.
    AddRow("PV.C.", "0789");

    const QStringList lines = Write(kEuritmoDesadv);
    ExpectLengths(lines, kDesadvLengths);
    EXPECT_EQ(Tags(lines), QStringList({"BGM", "DTM", "DTM", "RFF", "NAD", "NAD", "NAD", "NAD", "NAD", "LOC", "LOC",
                                        "LIN", "IMB", "CCI", "LIN", "CNT"}));
    EXPECT_EQ(lines[3], "RFFON " + QString("4500").leftJustified(35) + "202603010900");  // hhmm
    EXPECT_EQ(At(lines[7], 4, 44), "UC " + QString("0999").leftJustified(35) + "92 ");
    // "Novara (NO)" is split into city and province. It holds no postal code, so those nine
    // columns stay blank.
    EXPECT_EQ(At(lines[7], 185, 240), QString("Novara").leftJustified(35) + QString("NO").leftJustified(9)
                                          + QString(9, ' ') + "IT ");
    const QString& dp = lines[8];
    EXPECT_EQ(At(dp, 4, 44), "DP " + QString("P001").leftJustified(35) + "92 ");
    EXPECT_EQ(At(dp, 45, 114).trimmed(), "Negozio 1");
    EXPECT_EQ(At(dp, 115, 184).trimmed(), "Via Roma 1");
    EXPECT_EQ(At(dp, 185, 240), QString("Torino").leftJustified(35) + QString("TO").leftJustified(9)
                                    + QString("10100").leftJustified(9) + "IT ");
    EXPECT_EQ(At(lines[9], 4, 23), "0456             92 ");
    EXPECT_EQ(At(lines[9], 24, 93).trimmed(), "Super Uno Filiale");
    EXPECT_EQ(At(lines[9], 220, 237), QString(18, ' '));  // no quantity, no unit
    EXPECT_EQ(At(lines[10], 4, 23), "P002             ZZ ");
    EXPECT_EQ(At(lines[10], 24, 93).trimmed(), "Negozio 2");
    EXPECT_EQ(At(lines[10], 220, 237), "000000000004000PCE");
    const QString& lin = lines[11];
    EXPECT_EQ(At(lin, 4, 9), "000001");
    EXPECT_EQ(At(lin, 10, 47), QString("8001234567890").leftJustified(35) + "EN ");
    EXPECT_EQ(At(lin, 83, 117).trimmed(), "VITE8");
    EXPECT_EQ(At(lin, 118, 152).trimmed(), "F-77");
    EXPECT_EQ(At(lin, 153, 187).trimmed(), "Vite da 8");
    // Quantities have twelve integer digits and three decimals with no decimal point: 10 is
    // written as 000000000010000.
    EXPECT_EQ(At(lin, 188, 235), "000000000010000PCE000000000012000PCEL01   000000");
    EXPECT_EQ(At(lines[12], 48, 100), QString("CARTONE").leftJustified(35) + "000000000010000PCE");
    EXPECT_EQ(lines[13], "CCI000001" + QString("17").leftJustified(10) + QString("Zincata").leftJustified(35)
                             + QString(9, ' '));
    EXPECT_EQ(At(lines[14], 188, 205), QString(18, ' '));  // zero quantity, blank unit stays blank
    // The total adds up Ncolli, 2 + 1 = 3, and not the row quantities, which would give 10.
    EXPECT_EQ(lines[15], "CNT11 000000000003000PCE");
    EXPECT_EQ(dialogs().texts(),
              QStringList({"Errore: Punto Vendita (PV=\"0789\") non trovato nell'anagrafica Clienti"}));
}

TEST_F(EuritmoRowMessagesTest, OrdersDefaults)
{
    CurrentDocumentKind = 3;
    SalesPricesIncludeVat = false;
    EuritmoExport.ExportMode = 0;
    AddRow("PV.D.", "P002|92|Negozio 2", 4, 0, "PZ");
    ARTC* row = AddRow("VITE8", "Vite da 8", 3, 100, "");
    // The discounts apply one after the other: 100 x 0.90 x 0.95 = 85.5, seen in the LIN line as
    // 000000000085500. Adding them to 15% would give 85.
    row->REC.SC1 = 10;
    row->REC.SC2 = 5;
    AddRow("", "DDT N. 5 del 01/03/2026", 2, 0, "KG");  // written as a line like any other
    AddRow("RF.N.", "ON|1|20260101", 7);

    const QStringList lines = Write(kEuritmoOrders);
    ExpectLengths(lines, kOrdersLengths);
    EXPECT_EQ(Tags(lines), QStringList({"BGM", "NAS", "NAB", "DTM", "LOC", "LIN", "LIN", "CNT"}));
    EXPECT_EQ(At(lines[0], 110, 115), "ORDERS");
    EXPECT_EQ(At(lines[0], 163, 171), QString(9, ' '));
    EXPECT_EQ(At(lines[1], 4, 23), "F123             VA ");
    EXPECT_EQ(At(lines[2], 4, 23), QString(17, ' ') + "VA ");
    EXPECT_EQ(lines[3], "DTM069" + QString(32, ' '));
    EXPECT_EQ(At(lines[4], 220, 237), "000000000004000PCE");
    const QString& lin = lines[5];
    EXPECT_EQ(At(lin, 4, 9), "000001");
    EXPECT_EQ(At(lin, 191, 244), "000000000003000PCE000000000085500AAAPCE000000000012000");
    EXPECT_EQ(At(lines[6], 83, 117).trimmed(), "");
    EXPECT_EQ(At(lines[6], 153, 187).trimmed(), "DDT N. 5 del 01/03/2026");
    EXPECT_EQ(At(lines[6], 191, 208), "000000000002000KGM");
    // The total is 3 + 2 = 5: the article and the delivery-note row count, the 7 of the "RF.N."
    // row does not.
    EXPECT_EQ(lines[7], "CNT000000000005000PCE" + QString(15, ' '));  // the "PV." quantity not again
    EXPECT_EQ(dialogs().texts(),
              QStringList({"Fine scrittura su file (Euritmo-ORDER) \r\nsu " + EuritmoFileName()}));
}

TEST_F(EuritmoRowMessagesTest, OrderResponse)
{
    CurrentDocumentKind = 3;
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // This answer turns the order into a response: the BGM type changes and its last field
    // defaults to "A", where a plain order leaves it blank.
    h.RISPOSTE3[21] = "ORDRSP";
    h.RISPOSTE3[19] = "8000000999$14";
    h.RISPOSTE3[23] = "20260320$0800$002";
    h.RISPOSTE3[5] = "0999$VA";
    h.DestMercNom = "Magazzino Nord";
    const QStringList lines = Write(kEuritmoOrders);
    ExpectLengths(lines, kOrdersLengths);
    EXPECT_EQ(Tags(lines), QStringList({"BGM", "NAS", "NAB", "NAD", "DTM", "CNT"}));
    EXPECT_EQ(At(lines[0], 57, 95), QString("8000000999").leftJustified(35) + "14  ");
    EXPECT_EQ(At(lines[0], 110, 115), "ORDRSP");
    EXPECT_EQ(At(lines[0], 163, 171), "A        ");
    EXPECT_EQ(At(lines[2], 4, 23), "8000000999       14 ");
    EXPECT_EQ(At(lines[3], 4, 23), "0999             VA ");
    EXPECT_EQ(At(lines[3], 24, 93).trimmed(), "Magazzino Nord");
    EXPECT_EQ(lines[4], "DTM202603200800002" + QString(20, ' '));
    // An order without rows still ends with a CNT line, all blank after the tag, whereas DESADV
    // drops the line.
    EXPECT_EQ(lines[5], "CNT" + QString(33, ' '));

    h.RISPOSTE3[22] = "AP$1$X";
    // The second message is appended to the six lines of the first, so its BGM is at index 6;
    // value() gives an empty string if it is absent. Each part of "AP$1$X" is padded to three
    // characters.
    EXPECT_EQ(At(Write(kEuritmoOrders).value(6), 163, 171), "AP 1  X  ");
}

}  // namespace
}  // namespace zel
