/*
 * Checks how the e-invoice form travels between its struct and the tilde-separated text kept with
 * a document. Most tests start from one filled form, pack it, unpack the text and compare either
 * single fields or the text packed a second time. The same text is then followed to where it is
 * kept or used: the defaults file, the document header, the tables behind the printed texts, and
 * the import of an older line-based file. Format generation, document header, detail-form state
 * and recorded dialogs are shared state, so the order of steps inside a test matters, above all
 * where messages are counted.
 */
#include "edocs/einvoice_data_string.h"

#include "core/dates.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "documents/detail_form.h"
#include "documents/document_files.h"
#include "documents/document_records.h"
#include "edocs/einvoice_document_tables.h"
#include "edocs/legacy_einvoice_data.h"
#include "edocs/tests/fatturapa_test_helpers.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

// Works in the fixture's own folder and supplies the two helpers the tests build on: a filled form
// and an unpack that returns its result.
class EInvoiceDataStringTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The generation is a global that one test sets to 0 halfway through, so it is set again
        // before each test. With 2, a single reason is moved into the reason table on unpacking.
        FatturaPAFormatGeneration = 2;
        // Puts the archive root at the fixture's folder, which is why the defaults file is later
        // expected at path("ParDocXml9.dat").
        ArchiveRootFolder = path(QString());
    }

    // A form with every kind of field set to a value that tells it from its neighbours.
    static EInvoiceFormData FullForm()
    {
        // Changing a value here means changing the literals in the field-order, round-trip and
        // printed-text tests, which spell out what they expect from this form.
        EInvoiceFormData f;
        f.Ed_IT6 = "DE";
        f.CheckBox_Fis6 = true;
        f.Ed_TitOnor6 = "Dott.";
        f.Ed_NumEori6 = "EORI123";
        f.Ed_CodUf1 = "UFE123";
        f.Ed_NumInvio1 = "AB12";
        f.Ed_ProgrFile1 = "00A1B";
        // The Cb_ values are positions in choice lists, not codes. The printed-text test shows two
        // of them resolved: 12 here becomes N3.3, and 19 for the document type becomes TD29.
        f.Cb_EsCas4 = 12;
        f.Cb_EsigIva5 = 2;
        f.Cb_CasPag4 = 5;
        f.Cb_TipDoc4 = 19;
        f.Cb_TipoPag6 = 2;
        f.Cb_TipRit4 = 1;
        f.Cb_TpCas4 = 21;
        f.Cbt_Divisa4 = "USD";
        f.Cbt_TipCod5 = "EAN";
        f.CheckBox_CodArt5 = true;
        f.Cb_CondPag6 = 11;
        f.CheckBox_BolVirt = f.CheckBox_213 = f.CheckBox_218 = f.CheckBox_24 = f.CheckBox_FisV = true;
        f.Ed_21162 = "2,00";
        // Set together with a filled reason table on purpose: with both present the single reason
        // must stay where it is. Clearing the table, as a later test does, makes it move.
        f.Ed_Causale = "vecchia causale";
        f.Ed_21913d = "10/03/2026";
        f.Ed_21913m = "30";
        f.Ed_21913o = "14";
        f.Ed_2199d = "09/03/2026";
        f.Ed_2199m = "15";
        f.Ed_2199o = "8";
        f.Ed_CodFiscV = "RSSMRA80A01H501U";
        f.Ed_CognV = "Rossi";
        f.Ed_TitV = "Sig.";
        f.StringGrid_213 = {ReferenceTableCaptions(), {"1", "CTR-9", "01/02/2026", "", "", "", ""}};
        // The first row has a date but no number, so it tests that a delivery note is kept on its
        // date alone.
        f.StringGrid_218 = {DdtTableCaptions(), {"", "05/03/2026", ""}, {"45", "06/03/2026", "1 2"}};
        // Starts as a full row of blank cells, so that cells can be set by position and the row
        // keeps its whole width when packed.
        QStringList payment(kPaymentTableColumns);
        payment[1] = "MP05";
        payment[5] = "100,00";
        payment[7] = "IT60X0542811101000000123456";
        payment[21] = "P-1";
        f.StringGrid_242 = {PaymentTableCaptions(), payment};
        f.CheckBox_25 = true;
        f.StringGrid_25 = {AttachmentTableCaptions(), {"nota.pdf", "", "PDF", "Nota", "IT1_nota.pdf"}};
        f.StringGrid_Causale = {ReasonTableCaptions(), {"Prima"}, {"Seconda"}};
        f.Ed_Rif_126 = "RIF126";
        f.Ed_PecCl1 = "cliente@pec.it";
        // Stored the other way round: false here is written as "1", because the text holds a flag
        // for a private party.
        f.RadioButton_UPA6 = false;
        f.Ed_15112_Iva = "01234567890";
        f.Ed_15135_Eori = "EORI-INT";
        f.CheckBox_15Fis = true;
        f.CheckBox_151 = true;
        f.RadioGroup_16 = 2;
        return f;
    }

    static EInvoiceFormData Unpacked(const QString& text)
    {
        // A fresh form for each call, so nothing from an earlier unpack can hide a field that was
        // not read.
        EInvoiceFormData form;
        UnpackDocumentEInvoiceData(text, form);
        return form;
    }
};

TEST_F(EInvoiceDataStringTest, FieldsArePackedInTheirOrder)
{
    const QString packed = PackDocumentEInvoiceData(FullForm());
    struct Case {
        int field;
        const char* value;
    };
    // Positions count from 1, and field 1 is the format tag "$1". Stored texts are read by
    // position, so a field inserted or moved in the packing shifts what follows it and shows up
    // here. Note that the minutes come before the hours: 53 is "30" and 54 is "14".
    for (const Case& c : std::vector<Case>{{1, "$1"},   {2, "DE"},     {3, "1"},  {6, "UFE123"}, {9, "12"},
                                           {12, "19"},  {16, "USD"},   {18, "1"}, {19, "11"},    {20, ""},
                                           {21, "1"},   {35, "1"},     {38, "2,00"}, {40, "vecchia causale"},
                                           {52, "10/03/2026"}, {53, "30"}, {54, "14"}, {63, "09/03/2026"},
                                           {64, "15"},  {65, "8"},     {66, "RSSMRA80A01H501U"}, {67, "Rossi"},
                                           {73, "Sig."}, {74, ""},     {75, "1"}, {77, "CTR-9"}}) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(GetTildeField(packed, c.field).toStdString(), c.value);
    }
    // The tail: the private-party flag, the intermediary and the issuing party.
    const QStringList fields = packed.split('~');
    // The text ends with a tilde, so splitting leaves one empty piece after the last value. That
    // is why the next check starts 15 from the end but takes only 14 fields.
    ASSERT_EQ(fields.last(), "");
    EXPECT_EQ(fields.mid(fields.size() - 15, 14),
              QStringList({"RIF126", "cliente@pec.it", "1", "", "01234567890", "", "", "", "", "", "EORI-INT", "1", "1",
                           "2"}));
}

TEST_F(EInvoiceDataStringTest, PackAndUnpackGiveBackTheForm)
{
    // Each case alters the full form before packing and checks what comes back. Packing may
    // normalise the input, so the check describes the result and not the altered form.
    struct Case {
        const char* name;
        std::function<void(EInvoiceFormData&)> change;
        std::function<void(const EInvoiceFormData&)> check;
    };
    const std::vector<Case> cases = {
        {"full form", [](EInvoiceFormData&) {},
         [](const EInvoiceFormData& f) {
             EXPECT_EQ(f.Ed_IT6, "DE");
             EXPECT_EQ(f.Cb_TipDoc4, 19);
             EXPECT_EQ(f.Cb_CondPag6, 11);
             EXPECT_EQ(f.Ed_21913m, "30");
             EXPECT_EQ(f.Ed_21913o, "14");
             EXPECT_EQ(f.Ed_TitV, "Sig.");
             EXPECT_FALSE(f.RadioButton_UPA6);
             EXPECT_EQ(f.RadioGroup_16, 2);
             EXPECT_EQ(f.Ed_15135_Eori, "EORI-INT");
             EXPECT_EQ(EInvoiceTableCell(f.StringGrid_242, 1, 21), "P-1");
             // The captions and one payment make two rows; a blank one is added to reach two data
             // rows, hence 3.
             EXPECT_EQ(f.StringGrid_242.size(), 3u);  // at least two data rows
             EXPECT_EQ(EInvoiceTableCell(f.StringGrid_242, 0, 1), "Modalità");
             // The single reason stays while the table holds a first reason.
             EXPECT_EQ(f.Ed_Causale, "vecchia causale");
         }},
        {"long text cut, tilde blanked",
         [](EInvoiceFormData& f) {
             // 301 characters go in and 300 come back: the 299 a's and the "b", with the "c" cut
             // off.
             f.Ed_Rif_126 = QString(299, 'a') + "bc";
             // A tilde inside a value would be taken as a separator and shift the fields after it,
             // so it comes back as a space.
             f.Ed_2192 = "Auto~carro";
         },
         [](const EInvoiceFormData& f) {
             EXPECT_EQ(f.Ed_Rif_126, QString(299, 'a') + "b");
             EXPECT_EQ(f.Ed_2192, "Auto carro");
         }},
        {"rows without a key cell dropped; a payment row of a bank or an IBAN alone and a delivery note "
         "with only its date kept",
         [](EInvoiceFormData& f) {
             QStringList bankOnly(kPaymentTableColumns);
             bankOnly[6] = "Banca";
             QStringList ibanOnly(kPaymentTableColumns);
             ibanOnly[7] = "IT00X";
             // Both inserts go right after the captions, so the later one ends up first: bank,
             // IBAN, then the original MP05 payment, followed by the blank row appended below.
             f.StringGrid_242.insert(f.StringGrid_242.begin() + 1, ibanOnly);
             f.StringGrid_242.insert(f.StringGrid_242.begin() + 1, bankOnly);
             f.StringGrid_242.push_back(QStringList(kPaymentTableColumns));
             // This row has a text in column 3 but nothing in column 1, the key cell, so it is
             // dropped. The size of 3 checked below is captions, CTR-9 and a blank filler row.
             f.StringGrid_213.push_back({"3", "", "", "voce", "", "", ""});
         },
         [](const EInvoiceFormData& f) {
             EXPECT_EQ(EInvoiceTableCell(f.StringGrid_242, 1, 6), "Banca");
             EXPECT_EQ(EInvoiceTableCell(f.StringGrid_242, 2, 7), "IT00X");
             EXPECT_EQ(EInvoiceTableCell(f.StringGrid_242, 3, 1), "MP05");
             EXPECT_EQ(EInvoiceTableCell(f.StringGrid_242, 4, 1), "");
             EXPECT_EQ(f.StringGrid_213.size(), 3u);
             EXPECT_EQ(EInvoiceTableCell(f.StringGrid_213, 2, 3), "");
             EXPECT_EQ(EInvoiceTableCell(f.StringGrid_218, 1, 1), "05/03/2026");
             EXPECT_EQ(EInvoiceTableCell(f.StringGrid_218, 2, 0), "45");
         }},
        {"to a public administration",
         [](EInvoiceFormData& f) { f.RadioButton_UPA6 = true; },
         [](const EInvoiceFormData& f) { EXPECT_TRUE(f.RadioButton_UPA6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EInvoiceFormData form = FullForm();
        c.change(form);
        const QString packed = PackDocumentEInvoiceData(form);
        const EInvoiceFormData back = Unpacked(packed);
        c.check(back);
        // Whatever packing cuts, blanks or drops is settled the first time: packing the unpacked
        // form again must give the identical text.
        EXPECT_EQ(PackDocumentEInvoiceData(back), packed);
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(EInvoiceDataStringTest, EmptyOldAndDamagedStrings)
{
    // An empty string stands for a document without e-invoice data. It gives a usable form with
    // defaults, and no message is shown.
    const EInvoiceFormData empty = Unpacked(QString());
    EXPECT_EQ(empty.Ed_IT6, "IT");
    EXPECT_EQ(empty.Cbt_Divisa4, "EUR");
    EXPECT_EQ(empty.Cb_TipoPag6, 1);  // TP02
    EXPECT_EQ(empty.Cb_CondPag6, 4);  // MP05
    EXPECT_TRUE(empty.RadioButton_UPA6);
    EXPECT_FALSE(empty.CheckBox_24 || empty.CheckBox_25 || empty.CheckBox_212 || empty.CheckBox_151);
    for (const EInvoiceTable* table : {&empty.StringGrid_212, &empty.StringGrid_242, &empty.StringGrid_25,
                                       &empty.StringGrid_Causale}) {
        // Captions plus two blank rows. The size is asserted, not just expected, because the next
        // line reads rows 1 and 2.
        ASSERT_EQ(table->size(), 3u);
        EXPECT_TRUE(IsBlank(table->at(1).join("") + table->at(2).join("")));
    }
    EXPECT_EQ(empty.StringGrid_25.front(), AttachmentTableCaptions());
    EXPECT_TRUE(dialogs().shown().empty());

    // Another format tag is shown and read all the same.
    QString packed = PackDocumentEInvoiceData(FullForm());
    // Overwrites only the two characters of the tag, so the remaining fields stay in place and can
    // still be read after the warning.
    packed.replace(0, 2, "$2");
    EXPECT_EQ(Unpacked(packed).Ed_CodUf1, "UFE123");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Versione Fattura Elettronica errata"));

    // An index that is not a number counts as 0, with one message; a string that ends early leaves
    // the rest empty.
    dialogs().Clear();
    // Fields 9 and 10, the two list positions, hold "x" and "y". Both become 0, yet the user sees
    // one message, not one for each bad number.
    const EInvoiceFormData damaged = Unpacked("$1~IT~~~~CODICE~~~x~y~");
    EXPECT_EQ(damaged.Ed_CodUf1, "CODICE");
    EXPECT_EQ(damaged.Cb_EsCas4, 0);
    EXPECT_EQ(damaged.Cb_EsigIva5, 0);
    EXPECT_TRUE(damaged.Ed_PecCl1.isEmpty());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Dati numerici errati"));
    EXPECT_TRUE(dialogs().last().request.text.contains("nei dati della Fattura Elettronica"));

    // From version 1.1 the single reason moves into an empty reason table.
    EInvoiceFormData single = FullForm();
    single.StringGrid_Causale.clear();
    const EInvoiceFormData moved = Unpacked(PackDocumentEInvoiceData(single));
    EXPECT_EQ(EInvoiceTableCell(moved.StringGrid_Causale, 1, 0), "vecchia causale");
    EXPECT_TRUE(moved.Ed_Causale.isEmpty());
    // The same form under generation 0 keeps its single reason in the field instead of moving it
    // to the table.
    FatturaPAFormatGeneration = 0;
    EXPECT_EQ(Unpacked(PackDocumentEInvoiceData(single)).Ed_Causale, "vecchia causale");
}

TEST_F(EInvoiceDataStringTest, TheDocumentKeepsTheDataAndTheDefaultsFileTheirCopy)
{
    // The defaults file: one line; a missing file gives the defaults of an empty string.
    const QString file = EInvoiceFormParametersFile();
    EXPECT_EQ(file, path("ParDocXml9.dat"));
    // Starts filled so that the load has something to clear: after reading a missing file the
    // office code is empty, not the "UFE123" it held before.
    EInvoiceFormData loaded = FullForm();
    LoadEInvoiceFormParameters(file, loaded);
    EXPECT_EQ(loaded.Ed_CodUf1, "");
    EXPECT_EQ(loaded.Cb_CondPag6, 4);
    ASSERT_TRUE(SaveEInvoiceFormParameters(file, FullForm()));
    EXPECT_EQ(readFile("ParDocXml9.dat"), PackDocumentEInvoiceData(FullForm()).toLatin1() + "\r\n");
    LoadEInvoiceFormParameters(file, loaded);
    EXPECT_EQ(PackDocumentEInvoiceData(loaded), PackDocumentEInvoiceData(FullForm()));

    // Storing into the document: a credit-note type on an invoice is warned about and stored.
    ClearDocumentHeader();
    // Without this permission the store is refused, as the last step of the test shows.
    DetailFormState.EditPermission = true;
    EInvoiceFormData form = FullForm();
    form.Cb_TipDoc4 = kCreditNoteDocumentType;
    EXPECT_TRUE(StoreDocumentEInvoiceData(form));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("\"Tipo Documento\" errato è impostato su Nota di Credito"));
    EXPECT_EQ(CurrentDocumentHeader.REC.sFattutaPa, PackDocumentEInvoiceData(form));
    EXPECT_TRUE(DetailFormState.Modified);
    // The same data again do not mark the document.
    DetailFormState.Modified = false;
    dialogs().Clear();
    EXPECT_TRUE(StoreDocumentEInvoiceData(form));
    EXPECT_FALSE(DetailFormState.Modified);

    // Data beyond the room of the header are refused and the previous data stay.
    const QString before = CurrentDocumentHeader.REC.sFattutaPa;
    // Each row adds over 80 characters of cell text, so the 40 rows bring more than 3,300 before
    // separators, too much for the header.
    for (int i = 0; i < 40; ++i) {
        QStringList row(kPaymentTableColumns);
        row[1] = "MP05";
        row[5] = QString::number(i);
        row[6] = "Banca Popolare di Sondrio, filiale di Milano centro";
        row[7] = "IT60X0542811101000000123456";
        form.StringGrid_242.push_back(row);
    }
    EXPECT_FALSE(StoreDocumentEInvoiceData(form));
    EXPECT_EQ(CurrentDocumentHeader.REC.sFattutaPa, before);
    EXPECT_FALSE(DetailFormState.Modified);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains("superano lo spazio disponibile"));

    // A protected document takes nothing.
    DetailFormState.EditPermission = false;
    // The form differs from what is stored, so the unchanged header shows a refusal and not just
    // equal data.
    EXPECT_FALSE(StoreDocumentEInvoiceData(FullForm()));
    EXPECT_EQ(CurrentDocumentHeader.REC.sFattutaPa, before);
}

TEST_F(EInvoiceDataStringTest, ThePrintedTextsComeFromTheStoredData)
{
    // The overload without a form argument fills the global EInvoiceDocumentData, which the checks
    // below read.
    UnpackDocumentEInvoiceData(PackDocumentEInvoiceData(FullForm()));
    const EInvoiceDocumentTables& d = EInvoiceDocumentData;
    EXPECT_EQ(d.DocumentType, "TD29    comunicazione per omessa o irregolare fatturazione");
    EXPECT_EQ(d.ExemptionNature.left(4), "N3.3");
    EXPECT_EQ(d.SendingNumber, "0");
    EXPECT_EQ(d.OfficeCode, "UFE123");
    EXPECT_FALSE(d.PublicAdministration);
    EXPECT_TRUE(d.RelatedDocuments[1].Ticked);
    EXPECT_EQ(EInvoiceTableCell(d.RelatedDocuments[1].Rows, 1, 1), "CTR-9");
    EXPECT_EQ(EInvoiceTableCell(d.PaymentDetails, 1, 7), "IT60X0542811101000000123456");
    EXPECT_TRUE(d.AttachmentsTicked);
}

// The older data file: one value per line, the tables after the end marker, the payment columns in
// their old order.
TEST_F(EInvoiceDataStringTest, LegacyDataFile)
{
    // Values are found by line position alone, so the blank runs between them are part of the
    // layout: removing one shifts every value after it.
    QStringList lines;
    lines << "3" << "4" << "2" << "3" << "" << "" << "" << "";  // reason, mode, Natura, chargeability
    lines << "3" << "1" << "0" << "5" << "EUR" << "EAN" << "1";   // type, conditions, withholding, fund
    for (int i = 0; i < 5 + 8; ++i)
        lines << "";
    lines << "UFF123";
    for (int i = 0; i < 20; ++i)
        lines << "";
    lines << "INV9";
    for (int i = 0; i < 15; ++i)
        lines << "";
    const QStringList flags = {"1", "", "1", "", "", "1", "", "", "", "", "", "", "1", "", "", "1", ""};
    lines << flags << "" << "Sig." << "EORI1";
    for (int i = 36; i <= 73; ++i)
        lines << (i == 40 ? QString("causale unica") : i == 56 ? QString("Autocarro") : QString());
    // The marker line closes the single values; in the tables below the same marker closes each
    // row.
    lines << "00Z9Q" << "ScNfilVx9Ukj";
    // Writes the row count, captions included, then each row one cell per line with the marker
    // after it. An empty table is just the line "0", which still has to be there to keep the later
    // tables in their places.
    const auto table = [&](const QList<QStringList>& rows) {
        lines << QString::number(rows.size());
        for (const QStringList& row : rows)
            lines << row << "ScNfilVx9Ukj";
    };
    table({ReferenceTableCaptions(), {"", "ORD-1", "01/02/2019", "", "", "", ""}});
    for (int i = 0; i < 4; ++i)
        table({});
    table({});
    table({DdtTableCaptions(), {"45", "10/01/2019", "1 2"}});
    // Old payment order: 1 beneficiary, 2 mode, 3 reference date, 4 days, 5 due date, 6 amount,
    // 7..11 post office and receiver, 12..16 bank, IBAN, ABI, CAB, BIC.
    QStringList old(kPaymentTableColumns);
    old[0] = "1";
    old[1] = "Rossi";
    old[2] = "MP05";
    old[5] = "28/02/2019";
    old[6] = "500,00";
    old[12] = "Banca";
    old[13] = "IT60X0542811101000000123456";
    old[21] = "C1";
    // Column 6, the old place of the amount, stays blank here, and that decides whether a row is
    // rearranged.
    QStringList noAmount(kPaymentTableColumns);
    noAmount[1] = "stays";
    table({PaymentTableCaptions(), old, noAmount});
    writeFile("FT19A7-1.ddx", lines.join("\r\n").toLatin1() + "\r\n");

    EInvoiceFormData form;
    ASSERT_TRUE(LoadLegacyEInvoiceDataFile(path("FT19A7-1.ddx"), form));
    EXPECT_EQ(form.Cb_CasPag4, 3);
    EXPECT_EQ(form.Cb_CondPag6, 4);
    EXPECT_EQ(form.Cb_EsCas4, 2);
    EXPECT_EQ(form.Cb_EsigIva5, 3);
    EXPECT_EQ(form.Cb_TipDoc4, 3);
    EXPECT_EQ(form.Cb_TpCas4, 5);
    EXPECT_EQ(form.Cbt_TipCod5, "EAN");
    EXPECT_TRUE(form.CheckBox_CodArt5);
    EXPECT_EQ(form.Ed_CodUf1, "UFF123");
    EXPECT_EQ(form.Ed_NumInvio1, "INV9");
    EXPECT_TRUE(form.CheckBox_Fis6 && form.CheckBox_BolVirt && form.CheckBox_212 && form.CheckBox_219 &&
                form.CheckBox_24);
    EXPECT_FALSE(form.CheckBox_Art73 || form.CheckBox_213 || form.CheckBox_FisV);
    // The file gives no country code, so the default "IT" appears.
    EXPECT_EQ(form.Ed_IT6, "IT");
    EXPECT_EQ(form.Ed_TitOnor6, "Sig.");
    EXPECT_EQ(form.Ed_NumEori6, "EORI1");
    EXPECT_EQ(form.Ed_2192, "Autocarro");
    EXPECT_EQ(form.Ed_ProgrFile1, "00Z9Q");
    EXPECT_EQ(EInvoiceTableCell(form.StringGrid_212, 1, 1), "ORD-1");
    EXPECT_EQ(EInvoiceTableCell(form.StringGrid_218, 1, 2), "1 2");
    EXPECT_EQ(form.StringGrid_242.size(), 3u);
    // The old cells in their new places: mode 2 to 1, due date 5 to 4, amount 6 to 5, bank 12 to
    // 6, IBAN 13 to 7 and beneficiary 1 to 11. Columns 0 and 21 stay.
    EXPECT_EQ(form.StringGrid_242[1],
              QStringList({"1", "MP05", "", "", "28/02/2019", "500,00", "Banca", "IT60X0542811101000000123456", "", "",
                           "", "Rossi", "", "", "", "", "", "", "", "", "", "C1"}));
    EXPECT_EQ(form.StringGrid_242[2][1], "stays");  // no amount: not rearranged
    // The single reason moves into the reason table.
    EXPECT_EQ(EInvoiceTableCell(form.StringGrid_Causale, 1, 0), "causale unica");
    EXPECT_TRUE(form.Ed_Causale.isEmpty());
    EXPECT_TRUE(dialogs().shown().empty());

    // The packed text of the conversion; a file of another layout is not taken.
    QString packed;
    // This overload hands back the packed text instead of a form, ready to be stored or unpacked
    // like any other.
    ASSERT_TRUE(LoadLegacyEInvoiceDataFile(path("FT19A7-1.ddx"), packed));
    EXPECT_EQ(Unpacked(packed).Ed_CodUf1, "UFF123");
    writeFile("altro.ddx", "non di questo formato\r\n");
    EXPECT_FALSE(LoadLegacyEInvoiceDataFile(path("altro.ddx"), packed));
    // The text still held the previous conversion, so a refused file must clear it and not leave
    // old data behind.
    EXPECT_TRUE(packed.isEmpty());
    EXPECT_FALSE(LoadLegacyEInvoiceDataFile(path("manca.ddx"), packed));
    // Neither the refused layout nor the absent file raises a message; the return value is the
    // only sign of failure.
    EXPECT_TRUE(dialogs().shown().empty());
}

}  // namespace
}  // namespace zel
