// The journal's standard chart of a new installation: every account and code the program's posting
// settings name is in it, so that invoices, collections and payments reach the sheets the journal
// opens without a question; a user's own files are never replaced.

#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/journal_sheets.h"
#include "accounting/standard_chart.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "docflow/collection_form.h"
#include "docflow/collection_posting.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_posting.h"
#include "documents/document_session.h"
#include "documents/header_form.h"
#include "printing/document_dispatch.h"
#include "printing/document_dispatch_dialog.h"
#include "documents/document_parameters.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <vector>

namespace zel {
namespace {

// The settings as the workspace opens them.
class StandardChartTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
    }
};

struct AccountAndCode {
    QString account;  // two digits
    QString code;     // may be blank: only the account is named
};

// The lines of a posting-settings text: groups of three fields, the account and code at the given
// places of each group.
std::vector<AccountAndCode> PostingLines(const QString& text, int accountField, int codeField)
{
    const QStringList fields = text.split(u'|');
    std::vector<AccountAndCode> lines;
    for (qsizetype i = 0; i + 2 < fields.size(); i += 3)
        lines.push_back({fields[i + accountField], fields[i + codeField]});
    return lines;
}

TEST_F(StandardChartTest, EveryAccountAndCodeTheSettingsNameIsInTheChart)
{
    EXPECT_EQ(InstallStandardChart(), 3);

    std::vector<AccountAndCode> named;
    for (const QString& text : {kSalesPostingDefault, kPurchasePostingDefault, kRetailPostingDefault})
        for (const AccountAndCode& line : PostingLines(text, 1, 2))
            named.push_back(line);
    for (const AccountAndCode& line : PostingLines(BuildDocumentPostingDefaults(), 2, 1))
        named.push_back(line);
    named.push_back({TwoDigitNumber(ReceiptsPaymentsAccount), ReceiptsMovementCode});
    named.push_back({TwoDigitNumber(ReceiptsPaymentsAccount), PaymentsMovementCode});
    named.push_back({TwoDigitNumber(VatAccount), SalesVatMovementCode});
    named.push_back({TwoDigitNumber(VatAccount), PurchaseVatMovementCode});
    // The counter's payment types "Contanti" to "Bonifico": cash at the drawer, the others on the
    // account for takings to collect.
    EXPECT_EQ(TakingsToCollectAccount(), 10);
    for (int type = 1; type <= 5; ++type)
        named.push_back({type == 1 ? QStringLiteral("01") : TwoDigitNumber(TakingsToCollectAccount()),
                         QStringLiteral("EV10") + QString::number(type)});
    // The collection form starts on its remembered account.
    named.push_back({TwoDigitNumber(*RememberedCollectionSide(true).account1), ReceiptsMovementCode});
    named.push_back({TwoDigitNumber(*RememberedCollectionSide(false).account1), PaymentsMovementCode});

    // As the posting frames find them: the account in the list of active accounts, the code's
    // description among the codes of that account.
    QComboBox accounts;
    FillAccountComboBox(&accounts, true);
    for (const AccountAndCode& line : named) {
        SCOPED_TRACE((line.account + u' ' + line.code).toStdString());
        ASSERT_TRUE(SelectComboItemByAccountPrefix(line.account, &accounts));
        if (line.code.isEmpty())
            continue;
        ActivateAccountFromText(accounts.currentText());
        EXPECT_FALSE(GetMovementCodeDescription(line.code).isEmpty());
    }
    // The journal opens on the account the personalisation starts with.
    EXPECT_EQ(GetAccountNameByNumber(ActiveAccountNumber), ActiveAccountName);
    EXPECT_EQ(GetAccountTypeByNumber(ActiveAccountNumber.toInt()), ActiveAccountType.at(0));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'\n').toStdString();
}

TEST_F(StandardChartTest, ALaterLayDownWritesOnlyWhatIsMissing)
{
    ASSERT_EQ(InstallStandardChart(), 3);
    const QByteArray cash = readFile("Dati/Archivi/CodCassa.cmv");
    // The user renames the cash account, keeps the bank codes under a Windows spelling and loses
    // the cash codes.
    const QByteArray own = "CS001\r\nCassa negozio\r\nBS002\r\nBanca Popolare\r\n";
    writeFile("Dati/Archivi/Conti.Dat", own);
    ASSERT_TRUE(QDir(path("Dati/Archivi")).rename("CodBanca.cmv", "CODBANCA.CMV"));
    writeFile("Dati/Archivi/CODBANCA.CMV", "E0001\r\nVersamento\r\n");
    ASSERT_TRUE(QFile::remove(path("Dati/Archivi/CodCassa.cmv")));

    EXPECT_EQ(InstallStandardChart(), 1);
    EXPECT_EQ(readFile("Dati/Archivi/Conti.Dat"), own);
    EXPECT_EQ(GetAccountNameByNumber(QStringLiteral("01")), "Cassa negozio");
    EXPECT_FALSE(fileExists("Dati/Archivi/CodBanca.cmv"));
    EXPECT_EQ(readFile("Dati/Archivi/CODBANCA.CMV"), "E0001\r\nVersamento\r\n");
    EXPECT_EQ(readFile("Dati/Archivi/CodCassa.cmv"), cash);

    // A journal folder that is not there is left to the folder check.
    JournalFolder = path("Rete/Prima Nota/");
    EXPECT_EQ(InstallStandardChart(), 0);
    EXPECT_FALSE(QDir(path("Rete")).exists());
}

// A new installation in December: a sales invoice posted from the dispatch dialog, a purchase
// invoice from the detail editor, the collection of the one and the payment of the other.
class StandardChartPostingTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        test::DispatchFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        JournalFolder = ArchiveRootFolder;
        ASSERT_EQ(InstallStandardChart(), 3);
        ActiveJournalMonth = 12;
        ActiveJournalYear = 2024;
    }
    void TearDown() override
    {
        if (DetailFormInstance().isVisible())
            DetailFormInstance().hide();
        FreeDetailRows();
        RestoreDefaultCollectionPostingServices();
        test::DispatchFolderTest::TearDown();
    }

    static void December(Rec_TestFatt2v& h, int day, double taxable, double vat)
    {
        h.DGG = std::uint16_t(day);
        h.DMM = 12;
        h.DestFattNom1 = QStringLiteral("Rossi");
        h.TOTALI_IMP[0] = taxable;
        h.ALQ_IVA[0] = 22;
        h.TOT_IMPONIBILE = taxable;
        h.TOT_IMPOSTA = vat;
        h.TOT_FATTURA = taxable + vat;
    }

    void postSalesInvoiceFromTheDispatchDialog()
    {
        saveInvoice(1, 1, [](Rec_TestFatt2v& h) { December(h, 5, 100, 22); });
        test::ScriptModalForm<TFormFattSt>([](TFormFattSt& f) {
            f.CheckBox13->setChecked(true);
            for (QCheckBox* area : {f.CheckBox1_Mag, f.CheckBox2_Eco, f.CheckBox4_Sca})
                area->setChecked(false);
            EXPECT_TRUE(f.CheckBox5_Pno->isChecked());
            f.show();
            test::RealClick(f.BitBtn6b);
            return int(QDialog::Rejected);
        });
        ShowDocumentDispatchDialog(1, 1, 5);
        InstallModalFormRunner(nullptr);
    }

    void postPurchaseInvoiceFromTheDetailEditor()
    {
        saveInvoice(5, 1, [](Rec_TestFatt2v& h) {
            December(h, 6, 50, 11);
            h.TipoDocForn2 = 3;
        }, false);
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = QStringLiteral("B");
        row.REC.QTA1 = 1;
        row.REC.PRZ = 50;
        row.REC.IVA3 = 22;
        AppendDetailRow(std::move(row));
        ResetDocumentParameters();
        DocumentParameters.PostJournalOnPrint = true;
        SetHeaderFormCaptions();
        HeaderFormState.HeaderPostedFlags = 0;
        DetailFormState.EditPermission = true;
        PrepareDetailFormForKind();
        ApplyEditPermission();
        FillDetailFormFromDocument(true);
        LoadJournalRegistrationData();
        SetDetailDatesAndPostingBoxes();
        TFormMfat3& f = DetailFormInstance();
        for (QCheckBox* area : {f.CheckBox_Mag, f.CheckBox_EstC, f.CheckBox_Scad})
            area->setChecked(false);
        f.CheckBox_Pnota->setChecked(true);
        f.Edit5_imp->setText(FormatNumber(DocumentTotalsFormatCode, false, 50));
        f.Edit6_iva->setText(FormatNumber(DocumentTotalsFormatCode, false, 11));
        f.Edit7_tot->setText(FormatNumber(DocumentTotalsFormatCode, false, 61));
        ASSERT_TRUE(CheckJournalAccountsDefined());
        PostDocument(false);
    }

    // The collection form's own starting account, with the code of the settings.
    void postCollectionOrPayment(bool collection, int day, const QString& amount)
    {
        CurrentDocumentKind = collection ? 1 : 5;
        CurrentDocumentYear = 2024;
        CollectionPostingInput in;
        in.reference = QStringLiteral("1");
        in.documentNumberField = QStringLiteral("1");
        in.day = day;
        in.month = 12;
        in.year = 2024;
        in.amountText = amount;
        in.account1AmountText = amount;
        in.documentDateText = collection ? QStringLiteral("05/12/2024") : QStringLiteral("06/12/2024");
        in.partyLabel = QStringLiteral("Rossi");
        in.account1Name = GetAccountNameByNumber(TwoDigitNumber(*RememberedCollectionSide(collection).account1));
        in.account1Code = collection ? ReceiptsMovementCode : PaymentsMovementCode;
        in.updateJournal = true;
        RunCollectionPosting(in);
    }
};

TEST_F(StandardChartPostingTest, InvoicesCollectionsAndPaymentsReachTheSheetsOfTheirAccounts)
{
    // December's documents posted in December: a purchase is never posted in a month still to come.
    TodayDay = 31;
    TodayMonth = 12;
    TodayYear = 2024;
    postSalesInvoiceFromTheDispatchDialog();
    postPurchaseInvoiceFromTheDetailEditor();
    postCollectionOrPayment(true, 20, QStringLiteral("122"));
    postCollectionOrPayment(false, 21, QStringLiteral("61"));
    for (const QString& text : dialogs().texts()) {
        EXPECT_FALSE(text.contains(QStringLiteral("non definit"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Nell'aggiornamento"))) << text.toStdString();
    }

    struct Row {
        QString code;
        double amount;
        QString annotation;  // a part of it
    };
    struct Sheet {
        int account;
        std::vector<Row> rows;
    };
    // Taxable amount, VAT and totals on the accounts the settings name; the collection and the
    // payment on the cash account the journal opens on, mirrored on the collections account.
    const Sheet sheets[] = {
        {1, {{"EIF01", 122, "Inc. F 1 del 05/12/2024"}, {"UPF01", 61, "Pag. F 1 del 06/12/2024"}}},
        {4, {{"EIF01", 100, "(Imp)"}, {"UPF01", 50, "(Imp)"}}},
        {5, {{"EIF01", 22, "***IVA***"}, {"UPF01", 11, "***IVA***"}}},
        {6, {{"EIF01", 122, "(Tot)"}}},
        {7, {{"UPF01", 61, "(Tot)"}}},
        {8, {{"EIF01", 122, " su Cassa"}, {"UPF01", 61, " da Cassa"}}},
    };
    // The month sheet the main window opens: the active account's, of the journal's month.
    ASSERT_EQ(ActiveAccountNumber, "01");
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.account);
        ActiveAccountNumber = TwoDigitNumber(sheet.account);
        SetActiveAccountType(GetAccountTypeByNumber(sheet.account));
        ASSERT_EQ(LoadJournalSheet(GetJournalSheetPath(ActiveJournalMonth, ActiveJournalYear), true),
                  int(sheet.rows.size()));
        for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
            EXPECT_EQ(JournalSheetRows[i].code, sheet.rows[i].code);
            EXPECT_DOUBLE_EQ(JournalSheetRows[i].amount, sheet.rows[i].amount);
            EXPECT_TRUE(JournalSheetRows[i].annotation.contains(sheet.rows[i].annotation))
                << JournalSheetRows[i].annotation.toStdString();
            EXPECT_EQ(JournalSheetRows[i].month, 12);
        }
    }
    FreeJournalSheet();
    LoadMonthlyTotals(QStringLiteral("01"), 2024);
    EXPECT_DOUBLE_EQ(SumMonthlyIncome(12), 122);
    EXPECT_DOUBLE_EQ(SumMonthlyExpense(12), 61);
}

}  // namespace
}  // namespace zel
