// The accounting export of an invoice: the fixed-width records of both import files for a sales and
// a purchase invoice, the amount encoding, the category slots, the side's parameter file, the
// files written whole or not at all, and the dialog that proposes and exports the registration.

#include "archive/archive_load.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "printing/accounting_export.h"
#include "printing/accounting_export_form.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <functional>

namespace zel::accounting_export_test {
namespace {

// Supplies one invoice registration in a sales and a purchase form, from which the record, refusal
// and append tests build their output. The dialog test fills in a document of its own instead.
class AccountingExportTest : public test::MasterArchivesTest {
protected:
    // Returns a balanced registration, 122,00 against 22,00 plus 100,00, that also holds two
    // entries to be left out: a line without accounts and a VAT bucket with nothing but a tax. The
    // record counts in the tests below depend on both being skipped.
    static AccountingRegistration sample(bool sales)
    {
        AccountingRegistration r;
        r.movementCode = QStringLiteral("3");
        r.description = sales ? QStringLiteral("Fattura di vendita Rossi Spa") : QStringLiteral("Fattura di acquisto Bianchi");
        // Three different days, so that swapped date fields show up in the header record.
        r.documentDate = QDate(2024, 3, 5);
        r.vatDate = QDate(2024, 3, 6);
        r.registrationDate = QDate(2024, 3, 7);
        r.originalNumber = QStringLiteral("12");
        r.protocolNumber = QStringLiteral("12");
        r.partyCode = QStringLiteral("C001");
        r.partyName = QStringLiteral("Rossi Spa");
        r.vatNumber = QStringLiteral("01234567890");
        r.fiscalCode = QStringLiteral("RSSMRA80A01F205X");
        r.address = QStringLiteral("Via Roma 1");
        r.city = QStringLiteral("Milano");
        r.province = QStringLiteral("MI");
        // Four digits, which the party record has to bring to 02010.
        r.postalCode = QStringLiteral("2010");
        r.withholding = true;
        r.documentTotal = QStringLiteral("122,00");
        r.linesTotal = QStringLiteral("122,00");
        // A line holds the dare account, the avere account, a description, the amount and a second
        // description. In a sale the party stands in dare, the tax and the revenue in avere.
        r.lines[0] = {QStringLiteral("03/C001"), QString(), QStringLiteral("Rossi Spa"), QStringLiteral("122,00"), r.description};
        r.lines[1] = {QString(), QStringLiteral("02/10/001"), QStringLiteral("Iva Vendite"), QStringLiteral("22,00"), r.description};
        r.lines[2] = {QString(), QStringLiteral("05/01"), QStringLiteral("Ricavi"), QStringLiteral("100,00"), r.description};
        // Line 4 has an amount but no account: no record.
        r.lines[3].amount = QStringLiteral("5,00");
        // A purchase posts the same amounts on the opposite sides, so exchanging the two accounts
        // of each line is enough.
        if (!sales)
            for (AccountingLine& line : r.lines)
                std::swap(line.dare, line.avere);
        r.vat[0] = {QStringLiteral("100,00"), QStringLiteral("22"), QStringLiteral("22"), QStringLiteral("22,00"),
                    QStringLiteral("Aliquota 22%")};
        // Bucket 2 with a tax but neither taxable nor code: no record.
        r.vat[1].tax = QStringLiteral("1,00");
        return r;
    }
};

TEST_F(AccountingExportTest, AmountsAreTwelveDigitsCommaCentsAndSign)
{
    // Twelve whole digits, a comma, two cents and the sign make sixteen characters. The sign
    // follows the rounded value: -0.5 keeps its minus although the whole part is zero, while
    // -0.004 rounds to nothing and gets a plus.
    const std::pair<double, const char*> cases[] = {
        {1234.5, "000000001234,50+"}, {-0.5, "000000000000,50-"}, {0, "000000000000,00+"},
        {999.999, "000000001000,00+"},  // the cents carry into the whole part
        {-0.004, "000000000000,00+"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(AccountingAmountField(amount), text) << amount;
    // Text is trimmed first and then padded on the right: "  abc  " shrinks to three characters
    // and gains two blanks.
    EXPECT_EQ(AccountingTextField(QStringLiteral("  abc  "), 5), "abc  ");
    EXPECT_EQ(AccountingTextField(QStringLiteral("abcdef"), 3), "abc");
    EXPECT_EQ(AccountingZeroField(QStringLiteral("12"), 5), "00012");
    // Too long a number loses its right end and becomes a different one, 1234567 turning into
    // 12345. The export in the next test therefore has to refuse such a protocol before it gets
    // this far.
    EXPECT_EQ(AccountingZeroField(QStringLiteral("1234567"), 5), "12345");
    EXPECT_EQ(AccountingDateField(QDate(2024, 3, 5)), "05032024");
    // An amount the field cannot hold is never written wider than its sixteen characters.
    for (double wide : {1e12, -1e12, std::nan(""), 1e300})
        EXPECT_EQ(AccountingAmountField(wide).size(), 16) << wide;
    // The largest amount that fits: twelve nines and 99 cents, with no rounding into a thirteenth
    // digit.
    EXPECT_EQ(AccountingAmountField(999999999999.99), "999999999999,99+");
}

// A value its field cannot hold is refused by name before either file is written.
TEST_F(AccountingExportTest, AValueItsFieldCannotHoldIsRefusedByNameAndNothingIsWritten)
{
    const AccountingExportSide side = AccountingSide(true);
    // The folder exists, so a refusal cannot come from a path that fails to open.
    ASSERT_TRUE(QDir().mkpath(path("Exp")));
    // One way to spoil the sample: change edits a new registration, told is the part of the
    // message to look for, and name marks the case in a failure report.
    struct Case {
        const char* name;
        std::function<void(AccountingRegistration&)> change;
        const char* told;
    };
    // Both amounts have thirteen whole digits, one more than the field takes. The entry lines[2]
    // is reported as "riga 3" because the message counts from one.
    const Case cases[] = {
        {"total", [](AccountingRegistration& r) { r.documentTotal = QStringLiteral("1.000.000.000.000,00"); },
         "Totale documento \"1.000.000.000.000,00\" (al massimo 12 cifre intere)"},
        {"line", [](AccountingRegistration& r) { r.lines[2].amount = QStringLiteral("5000000000000,00"); },
         "Importo della riga 3 \"5000000000000,00\""},
        {"protocol", [](AccountingRegistration& r) { r.protocolNumber = QStringLiteral("1234567"); },
         "Protocollo \"1234567\" (al massimo 5 caratteri)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that the bad value of one case cannot cause the refusal of
        // the next.
        AccountingRegistration r = sample(true);
        c.change(r);
        // Messages left from the case before would already satisfy the "non esportata" check.
        dialogs().Clear();
        EXPECT_FALSE(AppendAccountingRegistration(side, r, path("Exp")));
        // All texts are joined, so the checks hold whichever dialog carried the words.
        const QString told = dialogs().texts().join(u'|');
        EXPECT_TRUE(told.contains(QStringLiteral("Registrazione non esportata"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
        // No case here exports successfully, so a file of either name could only come from a
        // refused registration.
        EXPECT_FALSE(fileExists("Exp/IMPMGX.txt"));
        EXPECT_FALSE(fileExists("Exp/IMPCFMGX.txt"));
    }
}

TEST_F(AccountingExportTest, TheRecordsOfASalesAndAPurchaseInvoiceHoldTheirFieldsInPlace)
{
    // These values go into the header record: the code 7 is expected as 0007 at position 29, the
    // VAT number at 49 and A1 at 748.
    const AccountingCompanyData company{QStringLiteral("7"), QStringLiteral("CMPFSC80"), QStringLiteral("09876543210"),
                                        QStringLiteral("A1")};
    for (const bool sales : {true, false}) {
        SCOPED_TRACE(sales ? "sales" : "purchases");
        const AccountingExportSide side = AccountingSide(sales);
        const AccountingRegistration r = sample(sales);
        const QString t = BuildAccountingHeaderRecord(side, company, r);
        ASSERT_EQ(t.size(), 1010);
        // Counts positions from 1, unlike the mid calls on the other records below, which count
        // from 0.
        const auto at = [&t](int start, int width) { return t.mid(start - 1, width); };
        EXPECT_EQ(at(1, 1), "T");
        EXPECT_EQ(at(2, 20), "ZEL-10              ");
        EXPECT_EQ(at(22, 2), sales ? "FV" : "FA");
        EXPECT_EQ(at(25, 4), "2024");
        EXPECT_EQ(at(29, 4), "0007");
        EXPECT_EQ(at(49, 20).trimmed(), "09876543210");
        EXPECT_EQ(at(69, 30).trimmed(), "3");
        EXPECT_EQ(at(139, 20), r.description.left(20));
        // Document, VAT and registration date stand back to back with eight digits each: 05032024,
        // 06032024, 07032024.
        EXPECT_EQ(at(159, 24), "050320240603202407032024");
        // Protocol 12 filled to five digits, 00012, followed by one more 0.
        EXPECT_EQ(at(243, 6), "000120");
        EXPECT_EQ(at(249, 1), sales ? "C" : "F");
        EXPECT_EQ(at(250, 30).trimmed(), "C001");
        EXPECT_EQ(at(356, 16), "000000000122,00+");
        EXPECT_EQ(at(388, 1), "3");
        EXPECT_EQ(at(637, 4), "2024");
        EXPECT_EQ(at(731, 17), "000000000122,00+3");
        EXPECT_EQ(at(748, 5), "A1   ");
        EXPECT_EQ(at(753, 9), (sales ? QStringLiteral("2") : QStringLiteral("1")) + "00000000");
        // The blank tail: 249 characters from position 762 end at 1010, the last of the record.
        EXPECT_EQ(at(762, 249), QString(249, u' '));

        const QStringList m = BuildAccountingMovementRecords(side, r);
        ASSERT_EQ(m.size(), 3);  // the line without accounts writes nothing
        for (const QString& record : m)
            EXPECT_EQ(record.size(), 179);
        // The party's line has a record type that depends on the side, while the VAT line is MG
        // for both.
        EXPECT_EQ(m[0].left(2), sales ? "MC" : "MF");
        EXPECT_EQ(m[0].mid(2, 30).trimmed(), "03/C001");
        EXPECT_EQ(m[0].mid(32, 30).trimmed(), "C001");
        // The party in dare for sales, in avere for purchases; the other lines the other way.
        EXPECT_EQ(m[0].mid(112, 1), sales ? "D" : "A");
        EXPECT_EQ(m[1].mid(112, 1), sales ? "A" : "D");
        EXPECT_EQ(m[1].left(2), "MG");
        // The amount has a plus on both sides of the books; the D or A just before it, at offset
        // 112, is what tells dare from avere.
        EXPECT_EQ(m[2].mid(113, 16), "000000000100,00+");

        const QStringList i = BuildAccountingVatRecords(r);
        // Two buckets hold something, but only the one with a taxable amount and a code gives a
        // record.
        ASSERT_EQ(i.size(), 1);
        EXPECT_EQ(i[0].size(), 150);
        EXPECT_EQ(i[0].left(17), "I000000000100,00+");
        // The tax in sixteen characters, a blank and two zero amounts of eight characters each: 16
        // + 1 + 8 + 8 = 33.
        EXPECT_EQ(i[0].mid(87, 33), "000000000022,00+ 00000,0000000,00");

        const QString p = BuildAccountingPartyRecord(r);
        ASSERT_EQ(p.size(), 647);
        EXPECT_EQ(p.mid(20, 30).trimmed(), "C001");
        // Province and postal code stand side by side, the code filled to five digits.
        EXPECT_EQ(p.mid(135, 7), "MI02010");
        EXPECT_EQ(p.mid(178, 4), "2X  ");
    }
}

TEST_F(AccountingExportTest, SixCategoriesFillFiveSlotsTheLastUnderTheSixthCategory)
{
    AccountingCategorySlots categorySlots;
    // Amounts 1 to 6 go to categories 10 to 60. The first five take slots 0 to 4; the sixth finds
    // none free and joins the last slot, which changes its category from 50 to 60 and holds 5 + 6
    // = 11.
    for (int c = 1; c <= 6; ++c)
        AddToAccountingCategorySlots(categorySlots, c * 10, c, true);
    AddToAccountingCategorySlots(categorySlots, 20, 100, true);  // back into its own slot
    AddToAccountingCategorySlots(categorySlots, 70, 0, true);    // a zero amount changes nothing
    EXPECT_EQ(categorySlots[1].category, 20);
    EXPECT_DOUBLE_EQ(categorySlots[1].sum, 102);
    // Still 60: had the zero amount for 70 been let through, the full table would have put it here
    // and changed the category again.
    EXPECT_EQ(categorySlots[4].category, 60);
    EXPECT_DOUBLE_EQ(categorySlots[4].sum, 5 + 6);
    // With the last argument false the category passed in is ignored: 30 and 300 both count under
    // category 1, 4 + 5 = 9. The second slot keeps -1, the mark of an unused one.
    AccountingCategorySlots single;
    AddToAccountingCategorySlots(single, 30, 4, false);
    AddToAccountingCategorySlots(single, 300, 5, false);
    EXPECT_EQ(single[0].category, 1);
    EXPECT_DOUBLE_EQ(single[0].sum, 9);
    EXPECT_EQ(single[1].category, -1);
}

TEST_F(AccountingExportTest, TheSideParametersComeBackAndBlankOnesTakeTheDefaults)
{
    const QString file = path("Dati/Archivi/Par_Cli.dat");
    // Loading works without a file, and the default is supplied by the function that reads the
    // account from the loaded set.
    EXPECT_EQ(AccountingVatAccount(LoadParametri(file)), "02/10/001");  // no file
    AccountingExportParameterSet p;
    p.movementCode = QStringLiteral("7");
    p.vatAccount = QStringLiteral("02/20/002");
    // Ten characters more than are kept; the reload must give the first thirty and still find the
    // other entries in their places.
    p.categoryAccounts[1] = QString(40, u'x');
    p.categoryDescriptions[250] = QStringLiteral("Ultima");
    ASSERT_TRUE(SalvaParametri(file, p));
    const QStringList lines = QString::fromLatin1(readFile("Dati/Archivi/Par_Cli.dat")).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(64), "VxNxcj");
    const AccountingExportParameterSet back = LoadParametri(file);
    EXPECT_EQ(AccountingMovementCode(back), "7");
    // The prefix was left blank in the saved set, so the default is what comes back.
    EXPECT_EQ(AccountingPartyAccountPrefix(back), "03/");
    EXPECT_EQ(back.categoryAccounts[1], QString(30, u'x'));
    EXPECT_EQ(back.categoryDescriptions[250], "Ultima");
}

// Both files are opened before anything is written: a party file that cannot be opened leaves the
// journal file untouched, so trying again does not post the invoice twice.
TEST_F(AccountingExportTest, ARegistrationIsAppendedToBothFilesOrToNone)
{
    const AccountingExportSide side = AccountingSide(true);
    ASSERT_TRUE(QDir().mkpath(path("Exp")));
    ASSERT_TRUE(AppendAccountingRegistration(side, sample(true), path("Exp")));
    // The second call must add to the files, not replace them. Each call writes five lines to the
    // journal, one header, three movements and one VAT record, and one party record of 647
    // characters plus its line end.
    ASSERT_TRUE(AppendAccountingRegistration(side, sample(true), path("Exp")));
    EXPECT_EQ(readFile("Exp/IMPMGX.txt").count("\r\n"), 2 * (1 + 3 + 1));
    EXPECT_EQ(readFile("Exp/IMPCFMGX.txt").size(), 2 * (647 + 2));

    ASSERT_TRUE(QDir().mkpath(path("Bad/IMPCFMGX.txt")));  // a folder where the file should be
    EXPECT_FALSE(AppendAccountingRegistration(side, sample(true), path("Bad")));
    // Three attempts; the message family shows the same error once while it repeats at once.
    EXPECT_FALSE(dialogs().texts().filter("scrittura su").isEmpty());
    // An empty journal is accepted, since opening a file for writing can create it; content in it
    // would mean half an export.
    EXPECT_FALSE(fileExists("Bad/IMPMGX.txt") && !readFile("Bad/IMPMGX.txt").isEmpty());
}

TEST_F(AccountingExportTest, TheDialogProposesTheRegistrationExportsItAndRemembersTheAccounts)
{
    // One customer: the name takes characters 1 to 20 of the record, the code 21 to 28.
    writeMasterArchives({{"Ragione Sociale", 1, 20}, {"Codice", 21, 8}}, "Rossi Spa           C001    ");
    // A failed assertion in the helper only leaves the helper, so the test has to stop itself
    // before it uses archives that were not set up.
    ASSERT_FALSE(HasFatalFailure());
    // Ties the program's field numbers 1 and 8 to the archive's own fields 1 and 2, the name and
    // the code. The texts the dialog proposes, "Rossi Spa" and "03/C001", depend on this.
    CustomersArchive->DAT.CorrCampiDef3[1] = 1;
    CustomersArchive->DAT.CorrCampiDef3[8] = 2;
    InstallDocumentServices();
    // The export takes only the archive as argument and finds its invoice in these globals, so
    // kind, year, number, header and rows must be in place before the call. Header and rows are
    // emptied first so that nothing of an earlier document remains.
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    CurrentDocumentNumber = 4;
    ClearDocumentHeader();
    FreeDetailRows();
    // A reference into the global header: the change to h near the end of the test changes the
    // document the second export sees.
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.NOMECLIFATT = 1;
    h.ALFN_FATT2 = QStringLiteral("4");
    h.DGG = 5;
    h.DMM = 3;
    h.DAA = 2024;
    // 100 at 22% gives a tax of 22 and a total of 122, so the proposed lines balance and the
    // imbalance label stays hidden.
    h.TOTALI_IMP[0] = 100;
    h.ALQ_IVA[0] = 22;
    h.TOT_IMPOSTA = 22;
    h.TOT_FATTURA = 122;
    ARTC row;
    InitDetailRow(row);
    row.REC.QTA1 = 1;
    row.REC.PRZ = 100;
    row.REC.IVA3 = 22;
    row.REC.CodProd0 = 9;
    AppendDetailRow(std::move(row));
    AccountingCompanyCode() = QStringLiteral("1");
    AccountingCompanyFiscalCode() = QStringLiteral("CF");
    AccountingCompanyVatNumber() = QStringLiteral("PI");
    AccountingActivityCode() = QStringLiteral("A");
    // With this link on, the revenue goes by the row's category, 9, and the account typed in below
    // is kept under that index.
    AccountingLinkArticleCategory() = true;
    AccountingFixedAccountLength() = 3;
    AccountingExportFolder = path("Exp");
    SalesPricesIncludeVat = false;
    ASSERT_TRUE(QDir().mkpath(AccountingExportFolder));

    int shows = 0;
    // Registers what happens when the export opens its form: the lambda plays the user, and the
    // result it returns stands for that of the modal form. It must be in place before the export
    // is called.
    test::ScriptModalForm<TFormContab>([&](TFormContab& form) {
        ++shows;
        form.show();
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet_Dati);
        EXPECT_EQ(form.Edit_Descrizione->text(), "Fattura di vendita Rossi Spa");
        // The first index is the line, the second the column: 0 the dare account, 1 the avere
        // account, 3 the amount. The default prefix 03/ and the customer code C001 make up the
        // party account.
        EXPECT_EQ(form.LineEdits[0][0]->text(), "03/C001");
        EXPECT_EQ(form.LineEdits[1][1]->text(), "02/10/001");
        EXPECT_EQ(form.LineEdits[2][3]->text(), FormatNumber(AmountFormatCode, true, 100));
        EXPECT_TRUE(form.Label_Sbilancio->isHidden());
        // The revenue account of category 9 is typed in, then exported.
        form.LineEdits[2][1]->setText(QStringLiteral("05/09"));
        form.LineEdits[0][0]->setText(QStringLiteral("04/C001"));
        // Queued before the click, because the question comes up while the click is still being
        // handled.
        dialogs().QueueAnswer(kAnswerYes);
        test::RealClick(form.Button_Esporta);
        form.hide();
        return form.result();
    });
    EXPECT_TRUE(ExportInvoiceToAccounting(CustomersArchive.get()));
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(dialogs().last().request.text.contains("Documento registrato. Aggiornati: "));
    const QByteArray journal = readFile("Exp/IMPMGX.txt");
    EXPECT_TRUE(journal.startsWith("TZEL-10"));
    EXPECT_TRUE(journal.contains("MG05/09"));
    // What was typed into the form is kept in the sales side's file. Of 04/C001 only 04/ remains
    // as the prefix, without the code of this one party.
    const AccountingExportParameterSet kept = LoadParametri(path("Dati/Archivi/Par_Cli.dat"));
    EXPECT_EQ(kept.partyAccountPrefix, "04/");
    EXPECT_EQ(kept.categoryAccounts[9], "05/09");

    // A party that is not in the archive: no dialog.
    h.NOMECLIFATT = 77;
    EXPECT_FALSE(ExportInvoiceToAccounting(CustomersArchive.get()));
    // An unchanged count shows that the form was not opened a second time.
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(dialogs().last().request.text.contains("Cliente non trovato"));
}

}  // namespace
}  // namespace zel::accounting_export_test
