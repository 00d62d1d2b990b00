// Posting collections and payments: the amount spread over a list of documents, the journal lines
// grouped or one per document with their totals, cash-basis VAT with split payment, the second
// account, the statement lines, the withholding-tax due date, and editing or cancelling a
// collection. The accounting calls are recorded; one run goes through the real files.

#include "docflow/collection_posting.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "testsupport/posting_asks.h"
#include "testsupport/planted_links.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <map>
#include <vector>

namespace zel {
namespace {

// One recorded journal posting. SetUp's recorder fills it by position, so the field order must
// match the braces in the PostJournalRegistration lambda. The unnamed bool between income and
// warnZero is dropped there and cannot be checked by a test.
struct JournalCall {
    int day, month, year, account;
    QString code, annotation, accountText;
    double amount;
    bool automatic, income, warnZero;
};

// One recorded statement line, filled by position. Of the archive pointer it keeps just whether it
// was non-null, so a test can tell that an archive was passed without touching the archive itself.
struct StatementCall {
    bool hasArchive;
    int day, month, year, documentYear;
    QString description, reference;
    double dare, avere;
    int documentNumber, book;
};

// One recorded due date, filled by position from AppendDueDate. The hook's trailing bool and int
// are not kept.
struct DueDateCall {
    int book, day, month, year;
    QString description, type;
    double amount;
};

// Fixture that replaces the posting services with recorders over an in-memory map of documents. A
// test adds documents, runs RunCollectionPosting and then compares the saved headers and the
// recorded calls. useRealFiles switches a test to the real storage.
class CollectionPostingTest : public test::ProgramFolderTest {
protected:
    // The base fixture must run first, because the paths below lie in its program folder. The
    // defaults come before the single settings, which would otherwise be overwritten.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        JournalFolder = ArchiveRootFolder;
        // Account names the inputs refer to: "Cassa" is expected to post on account 1 and "Banca"
        // on account 2. Account 5 is the one VatAccount points to below.
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCS005\r\nIVA\r\n");
        // These settings are process-wide and some tests change them, such as CashAccountingVat or
        // CurrentDocumentKind. Setting them here keeps one test's choice from leaking into the
        // next.
        AutoUpdateReceiptsPaymentsAccount = false;
        CashAccountingVat = false;
        VatAccount = 5;
        SalesVatMovementCode = "EIVA1";
        PurchaseVatMovementCode = "UIVA1";
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);

        // A reference to the shared hook table, not a copy: each assignment takes effect for the
        // code under test at once. The lambdas capture this fixture, so they must not outlive it;
        // TearDown puts the defaults back.
        CollectionPostingServiceHooks& s = CollectionPostingServices();
        s.ReadCurrentDocument = [this] { return readFake(); };
        s.ReadDocumentWithRecovery = [this] { return readFake(); };
        s.IsDocumentOwnerSilent = [this] { return owner; };
        // The header is stored under the current document number, so a later read in the same list
        // or a second run sees what was saved. The counter lets a test prove how many documents
        // were written, or that none was.
        s.SaveDocumentHeaderAndKey = [this] {
            docs[CurrentDocumentNumber] = CurrentDocumentHeader.REC;
            ++saves;
            return true;
        };
        // Besides recording the call, it hands back a note for automatic registrations. That text
        // turns up in the statement descriptions the tests expect, for example "a saldo   su
        // Incassi".
        s.PostJournalRegistration = [this](int day, int month, int year, int account, const QString& code,
                                           const QString& annotation, const QString& accountText, double amount,
                                           bool automatic, bool income, bool, bool warnZero, QString& note) {
            journal.push_back({day, month, year, account, code, annotation, accountText, amount, automatic, income,
                               warnZero});
            note = automatic ? QStringLiteral(" su Incassi") : QString();
        };
        // Gives the same text as the note of the journal recorder, but worked out from the request
        // alone, so the expected descriptions hold whichever of the two hooks supplies it.
        s.MirrorNote = [](const JournalRegistrationRequest& r) {
            return r.collectionOrPayment ? QStringLiteral(" su Incassi") : QString();
        };
        // Reports every line as written, so the posting goes on as after a successful write;
        // refusals are exercised by the tests on real files.
        s.PostStatementOperation = [this](RecArchivio* archive, ELEM*, int day, int month, int year, int documentYear,
                                          const QString& description, const QString& reference, double dare,
                                          double avere, int documentNumber, int book, int, PostingTransaction*) {
            statement.push_back({archive != nullptr, day, month, year, documentYear, description, reference, dare,
                                 avere, documentNumber, book});
            return NumberedOperationOutcome::Written;
        };
        s.AppendDueDate = [this](int book, int day, int month, int year, const QString& description,
                                 const QString& type, double amount, bool, int) {
            dueDates.push_back({book, day, month, year, description, type, amount});
            return true;
        };
        // Keeps the agent flag and the share, in call order, since the commission test checks both
        // which one comes first and the factor.
        s.PostAgentCommission = [this](bool agent, int, int, const QString&, const QString&, const QString&, int,
                                       double factor, const AgentStatementPost&) {
            commissions.emplace_back(agent, factor);
        };
    }

    // The hooks hold a pointer to this fixture, so they are replaced before the base class tears
    // down and the object is destroyed.
    void TearDown() override
    {
        RestoreDefaultCollectionPostingServices();
        test::ProgramFolderTest::TearDown();
    }

    // Stands in for both read hooks. An unknown number returns false and leaves the current header
    // as it was, which is how a test simulates an unreadable document.
    bool readFake()
    {
        const auto it = docs.find(CurrentDocumentNumber);
        if (it == docs.end())
            return false;
        CurrentDocumentHeader.REC = it->second;
        return true;
    }

    // A sales invoice of 2024 with its total, dated 10 January unless told.
    Rec_TestFatt2v& addDocument(int number, double total, const QString& party = "Rossi", int month = 1)
    {
        // Returns a reference to the map entry so a test can set further fields. It stays valid
        // while other documents are added, and a save assigns into the same entry, but
        // docs.clear() ends it.
        Rec_TestFatt2v h;
        h.NUM_FATT = number;
        h.ALFN_FATT2 = QString::number(number);
        h.TOT_FATTURA = total;
        h.DestFattNom1 = party;
        h.NOMECLIFATT = 7;
        h.DGG = 10;
        h.DMM = static_cast<std::uint16_t>(month);
        h.DAA = 2024;
        return docs[number] = h;
    }

    // The real document files and journal sheets, with the customers' archive; the statement and
    // the due-date books stay recorded by the fixture.
    void useRealFiles()
    {
        // The hooks are copied by value before the defaults are restored, because restoring
        // overwrites the shared table and the two recorders would be lost with it.
        const CollectionPostingServiceHooks fakes = CollectionPostingServices();
        RestoreDefaultCollectionPostingServices();
        CollectionPostingServices().PostStatementOperation = fakes.PostStatementOperation;
        CollectionPostingServices().AppendDueDate = fakes.AppendDueDate;
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
    }

    // Invoice `number` of customer 7 for `total`, stored in the real document files.
    void storeInvoice(int number, double total)
    {
        // Header, key and rows are global, so they are cleared before each invoice to keep
        // anything of the previous one out of the stored file. The asserts here leave just this
        // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        CurrentDocumentHeader.REC = addDocument(number, total);
        CurrentDocumentKey.NOMECLIFATT = 7;
        ASSERT_TRUE(SaveCurrentDocument(true));
    }

    // One collection of 15 March 2024 on account 1 "Cassa".
    static CollectionPostingInput input(const QString& reference, const QString& amount)
    {
        // The whole amount goes on the first account and the journal option is on. A test that
        // expects an empty journal therefore shows a refusal or a mode that skips it, not an
        // option left off.
        CollectionPostingInput in;
        in.reference = reference;
        in.day = 15;
        in.month = 3;
        in.year = 2024;
        in.amountText = amount;
        in.documentNumberField = reference;
        in.documentDateText = "10/01/2024";
        in.partyLabel = "Cl: Rossi";
        in.account1Name = "Cassa";
        in.account1Code = "E0001";
        in.account1AmountText = amount;
        in.updateJournal = true;
        return in;
    }

    // Expected texts are built with the same format code as document totals, so the tests do not
    // depend on how that format writes decimals or thousands.
    static QString total(double x) { return FormatNumber(DocumentTotalsFormatCode, true, x); }

    // The documents as last saved: readFake reads from here and the save hook writes back. With
    // useRealFiles the posting no longer goes through this map.
    std::map<int, Rec_TestFatt2v> docs;
    bool owner = true;
    int saves = 0;
    std::vector<JournalCall> journal;
    std::vector<StatementCall> statement;
    std::vector<DueDateCall> dueDates;
    std::vector<std::pair<bool, double>> commissions;
};

// The amount is used up in list order: 200 pays 100 and 50 in full and leaves 50 of the 80 due on
// the third, which stays open as a part payment.
TEST_F(CollectionPostingTest, ListNotGroupedSpreadsTheAmountWithOneLinePerDocumentAndTotals)
{
    addDocument(1, 100);
    addDocument(2, 50);
    // Dated in May so that the third line must show its own date and "2T" where the January
    // documents show "1T".
    addDocument(3, 80, "Rossi", 5);
    CollectionPostingInput in = input("1/2024/A-2/2024/A-3/2024/A", "200");
    in.multiple = true;
    in.documentDateText.clear();
    in.updateStatement = true;
    in.statementDetail = kStatementDetailPerDocument;
    in.statementArrow = true;
    in.typeText = "Contanti";
    RunCollectionPosting(in);

    EXPECT_TRUE(docs[1].TrasfIncass);
    EXPECT_TRUE(docs[2].TrasfIncass);
    EXPECT_FALSE(docs[3].TrasfIncass);
    EXPECT_DOUBLE_EQ(docs[1].ImpIncasso, 100);
    EXPECT_DOUBLE_EQ(docs[2].ImpIncasso, 50);
    EXPECT_DOUBLE_EQ(docs[3].ImpIncasso, 50);
    EXPECT_EQ(docs[3].IncM, 3);
    EXPECT_EQ(docs[3].TipoIncasso, "Contanti");
    EXPECT_EQ(saves, 3);

    // Three document lines plus one total line.
    ASSERT_EQ(journal.size(), 4u);
    const struct {
        QString annotation;
    } lines[] = {
        {"Inc. F 1 del 10/01/2024-1T a saldo - Cl: Rossi Euro " + total(100)},
        {"Inc. F 2 del 10/01/2024-1T a saldo - Cl: Rossi Euro " + total(50)},
        {"Inc. F 3 del 10/05/2024-2T in acconto - Cl: Rossi Euro " + total(50)},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(journal[i].annotation, lines[i].annotation);
        // The document lines carry zero and name their amount in the text, so the 200 enters the
        // account once, through the total line. Zero is intended here, hence no warning is asked
        // for; the total line does ask for it.
        EXPECT_DOUBLE_EQ(journal[i].amount, 0);
        EXPECT_FALSE(journal[i].warnZero);
        EXPECT_TRUE(journal[i].automatic);
        EXPECT_TRUE(journal[i].income);
        EXPECT_EQ(journal[i].account, 1);
        EXPECT_EQ(journal[i].code, "E0001");
        EXPECT_EQ(journal[i].day, 15);
    }
    EXPECT_EQ(journal[3].annotation, "Cl: Rossi ------------> TOTALE   (Contanti) ");
    EXPECT_DOUBLE_EQ(journal[3].amount, 200);
    EXPECT_TRUE(journal[3].warnZero);

    // Each document its own amount on the Avere side, then the total line with what is left.
    ASSERT_EQ(statement.size(), 4u);
    EXPECT_EQ(statement[0].description, "Inc. doc. 1 del 10/01/2024 a saldo");
    EXPECT_DOUBLE_EQ(statement[0].avere, 100);
    EXPECT_DOUBLE_EQ(statement[0].dare, 0);
    EXPECT_EQ(statement[0].reference, "1");
    EXPECT_EQ(statement[0].documentNumber, 1);
    EXPECT_EQ(statement[0].documentYear, 2024);
    EXPECT_DOUBLE_EQ(statement[2].avere, 50);
    EXPECT_EQ(statement[2].description, "Inc. doc. 3 del 10/05/2024 in acconto");
    EXPECT_EQ(statement[3].description, "---> Contanti  su Incassi Tot. Euro 200");
    // Nothing is left for the total line: 200 - 100 - 50 - 50 = 0. The collected sum is stated in
    // its text alone, so the party is not credited twice.
    EXPECT_DOUBLE_EQ(statement[3].avere, 0);
    EXPECT_EQ(statement[3].reference, "1/2024/A-2/2024/A-3/2024/A");
}

// Grouping merges the journal and statement lines into one each, with the full 200, but the
// headers are still saved one by one with their own share.
TEST_F(CollectionPostingTest, ListGroupedPostsOneRegistrationAtTheFirstDocument)
{
    addDocument(1, 100);
    addDocument(2, 50);
    addDocument(3, 80);
    CollectionPostingInput in = input("1/2024/A-2/2024/A-3/2024/A", "200");
    in.multiple = true;
    in.grouping = true;
    // The number field starts with a dash; the expected texts read "1 2 3" without it.
    in.documentNumberField = "-1 2 3";
    in.updateStatement = true;
    RunCollectionPosting(in);

    ASSERT_EQ(journal.size(), 1u);
    EXPECT_DOUBLE_EQ(journal[0].amount, 200);
    EXPECT_TRUE(journal[0].warnZero);
    EXPECT_EQ(journal[0].annotation, "Inc. F 1 2 3 del 10/01/2024-1T a saldo - Cl: Rossi");
    ASSERT_EQ(statement.size(), 1u);
    EXPECT_DOUBLE_EQ(statement[0].avere, 200);
    EXPECT_EQ(statement[0].description, "Inc. doc. 1 2 3 del 10/01/2024 a saldo   su Incassi");
    EXPECT_EQ(saves, 3);
    EXPECT_DOUBLE_EQ(docs[3].ImpIncasso, 50);
}

// The VAT posted follows the collected share of the total: with 180 of VAT on 1000, a part of 400
// gives 400 / 1000 * 180 = 72 and the remaining 600 gives 108. The document's flag stays 1 while
// something is due and becomes 2 once it is complete.
TEST_F(CollectionPostingTest, CashBasisVatIsRegisteredPartByPartAndCompletesTheDocument)
{
    CashAccountingVat = true;
    struct Case {
        const char* name;
        bool creditNote, splitPayment;
        double total;
        std::vector<const char*> amounts;
        std::vector<double> vat;
        std::vector<int> flagAfter;
    } cases[] = {
        {"at once", false, false, 1000, {"1000"}, {180}, {2}},
        {"two parts", false, false, 1000, {"400", "600"}, {72, 108}, {1, 2}},
        {"credit note", true, false, 1000, {"-1000"}, {-180}, {2}},
        {"zero total", false, false, 0, {"100"}, {0}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        docs.clear();
        Rec_TestFatt2v& h = addDocument(9, c.total);
        h.TOT_IMPOSTA = c.total == 0 ? 0 : 180;
        h.TpIvaPerCassa = 1;
        h.NotaCreditoOk = c.creditNote;
        // The parts of a case run on the same saved document, so the second one starts from what
        // the first left in the header. Only the journal is emptied between them.
        for (std::size_t i = 0; i < c.amounts.size(); ++i) {
            journal.clear();
            RunCollectionPosting(input("9", c.amounts[i]));
            // The collection itself comes first and its VAT line second, on the VAT account and
            // not marked automatic.
            ASSERT_EQ(journal.size(), 2u);
            EXPECT_NEAR(journal[1].amount, c.vat[i], 1e-9);
            EXPECT_EQ(journal[1].account, 5);
            EXPECT_EQ(journal[1].code, "EIVA1");
            EXPECT_TRUE(journal[1].annotation.endsWith("***IVA***"));
            EXPECT_FALSE(journal[1].automatic);
            EXPECT_EQ(docs[9].TpIvaPerCassa, c.flagAfter[i]);
        }
    }

    // Split payment: the reversal follows with the opposite amount; on the payment side the
    // purchase code.
    docs.clear();
    addDocument(4, 1220).TOT_IMPOSTA = 220;
    docs[4].TpIvaPerCassa = 1;
    docs[4].SplitPaymentOk = true;
    // Kind 5 puts the run on the payment side: the line is no income, the text starts with "Pag.",
    // the party prefix "Cl:" of the input becomes "For:" and the purchase VAT code is used.
    CurrentDocumentKind = 5;
    journal.clear();
    RunCollectionPosting(input("4", "1220"));
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_FALSE(journal[0].income);
    EXPECT_TRUE(journal[0].annotation.startsWith("Pag. F 4 del 10/01/2024-1T a saldo - For: Rossi"));
    EXPECT_DOUBLE_EQ(journal[1].amount, 220);
    EXPECT_EQ(journal[1].code, "UIVA1");
    // The two VAT lines cancel out: 220 - 220 = 0.
    EXPECT_DOUBLE_EQ(journal[2].amount, -220);
    EXPECT_EQ(journal[2].annotation, "Split Payment -> " + journal[0].annotation + "***IVA***");
}

// A credit note counts as minus 100, so collecting 200 leaves 200 + 100 = 300 for the second
// document and both are settled exactly.
TEST_F(CollectionPostingTest, CreditNoteOfAListIsDueWithItsSign)
{
    addDocument(1, 100).NotaCreditoOk = true;
    addDocument(2, 300);
    CollectionPostingInput in = input("1/2024/A-2/2024/A", "200");
    in.multiple = true;
    RunCollectionPosting(in);
    EXPECT_DOUBLE_EQ(docs[1].ImpIncasso, -100);
    EXPECT_TRUE(docs[1].TrasfIncass);
    EXPECT_DOUBLE_EQ(docs[2].ImpIncasso, 300);
    EXPECT_TRUE(docs[2].TrasfIncass);
}

// The collection is an income. A second account code starting with E goes the same way and is
// posted as automatic; one starting with U goes the other way and is not.
TEST_F(CollectionPostingTest, SecondAccountIsAutomaticOnlyInTheSameDirection)
{
    struct Case {
        const char* code2;
        bool automatic;
    } cases[] = {{"E0002", true}, {"U0002", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code2);
        docs.clear();
        journal.clear();
        addDocument(1, 100);
        CollectionPostingInput in = input("1", "100");
        // The 100 collected is split, 60 on the first account and 40 on the second. The default
        // input would put it all on the first.
        in.account1AmountText = "60";
        in.account2Checked = true;
        in.account2Name = "Banca";
        in.account2Code = c.code2;
        in.account2AmountText = "40";
        in.account2AmountShown = true;
        in.account2AmountList = {"10"};
        RunCollectionPosting(in);
        ASSERT_EQ(journal.size(), 2u);
        EXPECT_DOUBLE_EQ(journal[0].amount, 60);
        EXPECT_DOUBLE_EQ(journal[1].amount, 40);
        EXPECT_EQ(journal[1].account, 2);
        EXPECT_EQ(journal[1].annotation, journal[0].annotation);
        EXPECT_EQ(journal[1].automatic, c.automatic);
    }
    // The amount typed for the second account joins the remembered list after the existing "10".
    // Two runs have passed by now and "40" still appears once.
    EXPECT_EQ(RememberedAccount2Amounts, QStringList({"10", "40"}));
}

// The due date is the 15th of the month after the collection, so 20 December 2024 must roll over
// to 15 January 2025, changing the year as well as the month.
TEST_F(CollectionPostingTest, WithholdingTaxOfADecemberCollectionFallsDueInJanuary)
{
    addDocument(7, 1000, "Rossi", 11).TotaleRitAcc = 40;
    DocumentParameters.WithholdingEnabled = true;
    DocumentParameters.WithholdingDueDates = true;
    DocumentParameters.WithholdingDueDateBook = 4;
    // The date text is set to 10/11/2024 below to agree with the November date of the document;
    // the default input says January.
    CollectionPostingInput in = input("7", "1000");
    in.day = 20;
    in.month = 12;
    in.documentDateText = "10/11/2024";
    in.updateStatement = true;
    RunCollectionPosting(in);
    ASSERT_EQ(dueDates.size(), 1u);
    EXPECT_EQ(dueDates[0].book, 4);
    EXPECT_EQ(dueDates[0].day, 15);
    EXPECT_EQ(dueDates[0].month, 1);
    EXPECT_EQ(dueDates[0].year, 2025);
    EXPECT_EQ(dueDates[0].type, "RA.7");
    EXPECT_DOUBLE_EQ(dueDates[0].amount, 40);
    // The document number is written with two digits here, "07", while the due-date type uses
    // plain "7".
    EXPECT_EQ(dueDates[0].description,
              "Il 20/12/2024 Inc. Cl: Rossi - F 07 del 10/11/2024 Euro " + total(1000) + " a saldo");
    // Without the statement option no due date is written.
    dueDates.clear();
    in.updateStatement = false;
    RunCollectionPosting(in);
    EXPECT_TRUE(dueDates.empty());
}

// An edit replaces the stored amount, giving 80 and not 100 + 80, and without full payment the
// document is open again. A cancel clears amount, date and type but keeps the invoice's own data,
// such as its total.
TEST_F(CollectionPostingTest, EditReplacesTheAmountAndCancelClearsOnlyTheHeader)
{
    Rec_TestFatt2v& h = addDocument(3, 100);
    h.ImpIncasso = 100;
    h.TrasfIncass = true;
    h.TipoIncasso = "Bonifico";
    h.IncG = 1;
    h.IncM = 2;
    h.IncA = 2024;
    CollectionPostingInput in = input("3", "80");
    in.editMode = true;
    in.fullPayment = false;
    // Journal and statement options are both on, so the empty lists at the end show that edit and
    // cancel change the header without posting.
    in.updateStatement = true;
    in.typeText = "Assegno";
    RunCollectionPosting(in);
    EXPECT_DOUBLE_EQ(docs[3].ImpIncasso, 80);
    EXPECT_FALSE(docs[3].TrasfIncass);
    EXPECT_EQ(docs[3].TipoIncasso, "Assegno");
    EXPECT_EQ(docs[3].IncM, 3);

    in.cancelRequest = true;
    RunCollectionPosting(in);
    EXPECT_DOUBLE_EQ(docs[3].ImpIncasso, 0);
    EXPECT_EQ(docs[3].IncG + docs[3].IncM + docs[3].IncA, 0);
    EXPECT_TRUE(docs[3].TipoIncasso.isEmpty());
    EXPECT_DOUBLE_EQ(docs[3].TOT_FATTURA, 100);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(statement.empty());
    // One save for the edit and one for the cancel.
    EXPECT_EQ(saves, 2);
}

TEST_F(CollectionPostingTest, BadNumbersAndForeignDocumentsPostNothing)
{
    addDocument(1, 100);
    CollectionPostingInput in = input("0", "100");
    RunCollectionPosting(in);
    in.reference = "-5";
    RunCollectionPosting(in);
    // The list's contains compares whole messages, so the trailing space matters: a zero is
    // reported without a number, while -5 is named.
    EXPECT_TRUE(dialogs().texts().contains("Errore: Numero documento errato "));
    EXPECT_TRUE(dialogs().texts().contains("Errore: Numero documento errato -5"));

    owner = false;
    RunCollectionPosting(input("1", "100"));
    // Counts from the start of the test, so it covers the two wrong numbers as well as the
    // document of another owner.
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(journal.empty());

    // A document that cannot be read is skipped; the rest of the list is posted.
    owner = true;
    // Number 8 was not added, so its read fails. It takes nothing from the amount, and the whole
    // 100 goes to document 1.
    CollectionPostingInput list = input("8/2024/A-1/2024/A", "100");
    list.multiple = true;
    RunCollectionPosting(list);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(docs[1].TrasfIncass);
}

// The factor is the collected part of the total, 50 / 200 = 0.25. The call with the agent flag
// false must come before the one with it true.
TEST_F(CollectionPostingTest, CommissionGoesToTheSubAgentFirstWithTheCollectedShare)
{
    addDocument(2, 200);
    CollectionPostingInput in = input("2", "50");
    in.updateCommission = true;
    in.commissionShown = true;
    RunCollectionPosting(in);
    ASSERT_EQ(commissions.size(), 2u);
    EXPECT_FALSE(commissions[0].first);
    EXPECT_TRUE(commissions[1].first);
    EXPECT_DOUBLE_EQ(commissions[1].second, 0.25);
    // Hidden, the option counts as unchecked.
    commissions.clear();
    // updateCommission stays set; hiding the option alone is enough to stop both calls.
    in.commissionShown = false;
    RunCollectionPosting(in);
    EXPECT_TRUE(commissions.empty());
}

// Two stored invoices collected through the real document files and journal sheets.
TEST_F(CollectionPostingTest, ScriptedRunWritesTheJournalAndSavesBothHeaders)
{
    useRealFiles();
    // Start of the numbering: two document lines and a total line take three numbers, which leaves
    // the counter at 1003.
    NextJournalProgressive = 1000;
    for (int number : {1, 2})
        ASSERT_NO_FATAL_FAILURE(storeInvoice(number, number * 100.0));
    CollectionPostingInput in = input("1/2024/A-2/2024/A", "300");
    in.multiple = true;
    in.updateStatement = true;
    RunCollectionPosting(in);

    for (int number : {1, 2}) {
        // Reading back by number replaces the global header with what is on disk, so the checks do
        // not look at values left in memory by the posting.
        CurrentDocumentNumber = number;
        ASSERT_TRUE(ReadCurrentDocument());
        EXPECT_TRUE(CurrentDocumentHeader.REC.TrasfIncass);
        EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.ImpIncasso, number * 100.0);
        EXPECT_EQ(CurrentDocumentHeader.REC.IncG, 15);
    }
    // The sheet path is asked for by month and year alone, so the active account must be set
    // first. The load is expected to return three rows, the last holding the 300 of the total.
    ActiveAccountNumber = "01";
    SetActiveAccountType(u'C');
    ASSERT_EQ(LoadJournalSheet(GetJournalSheetPath(3, 2024), true), 3);
    EXPECT_EQ(JournalSheetRows[0].annotation, "Inc. F 1 del 10/01/2024-1T a saldo - Cl: Rossi Euro " + total(100));
    EXPECT_DOUBLE_EQ(JournalSheetRows[2].amount, 300);
    EXPECT_EQ(NextJournalProgressive, 1003);
    ASSERT_EQ(statement.size(), 3u);
    EXPECT_TRUE(statement[0].hasArchive);
}

// A collection whose journal lines cannot be numbered (the counter at its last number) is refused
// before anything is written: no header, statement line or row, and no record that a later opening
// would complete once the counter is corrected (the user, told, posts it again).
TEST_F(CollectionPostingTest, ACollectionTheJournalCounterRefusesLeavesNothingToComplete)
{
    useRealFiles();
    ASSERT_NO_FATAL_FAILURE(storeInvoice(1, 100));
    // Checked twice: right after the refusal, and again after the completion step has had its
    // chance to post something. It covers the header, the statement, the March sheet and the
    // record of a collection under way.
    const auto nothingPosted = [this] {
        CurrentDocumentNumber = 1;
        ASSERT_TRUE(ReadCurrentDocument());
        EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.ImpIncasso, 0);
        EXPECT_TRUE(statement.empty());
        EXPECT_FALSE(QFile::exists(path("Dati/Archivi/M0300001.24")));
        EXPECT_FALSE(QFile::exists(CollectionRecordPath()));
    };
    NextJournalProgressive = 999999999;
    CollectionPostingInput in = input("1", "100");
    in.updateStatement = true;
    RunCollectionPosting(in);
    const QString told = dialogs().texts().join(u'|');
    EXPECT_TRUE(told.contains(QStringLiteral("correggere il numero in NumPrgPN.dat"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("non registrato. Riprovare"))) << told.toStdString();
    nothingPosted();
    // With the counter usable again, a record left behind could now be completed and would show up
    // in the second check. Having nothing to complete counts as success.
    NextJournalProgressive = 1000;
    EXPECT_TRUE(CompleteInterruptedCollection());
    nothingPosted();
}

// A journal sheet another station holds is asked about before anything is numbered, recorded or
// held: while the user is asked the other station can take the sheet's totals, no transaction is
// open and no record is on disk. A refusal leaves nothing; a retry posts the collection once.
TEST_F(CollectionPostingTest, ABusySheetIsAskedAboutHoldingNothing)
{
    useRealFiles();
    ASSERT_TRUE(test::BecomeServerOfFiveStations());
    // Several-station mode is off while the invoice is stored and read back, and on just around
    // the posting, so the locking under test belongs to the collection.
    MultiUserMode = false;
    struct Case {
        int answer;
        double collected;
    };
    ASSERT_NO_FATAL_FAILURE(storeInvoice(1, 100));
    // The refusal runs first because it must leave the invoice uncollected; the accepted retry
    // then starts from the same stored invoice.
    for (const Case& c : {Case{kAnswerNo, 0}, Case{kAnswerYes, 100}}) {
        SCOPED_TRACE(c.answer);
        dialogs().Clear();
        // Several stations while the collection is posted.
        MultiUserMode = true;
        ASSERT_TRUE(test::HoldAsAnotherStation(QStringLiteral("M0300001.24")));
        test::SeenWhileAsked seen;
        // The script looks at the locks of the sheet and of its totals, and for the record file,
        // at the moment the question is shown, and then gives the answer. Looking after the run
        // would miss something held only during the question.
        dialogs().QueueScript(test::AnswerAfterLooking(
            c.answer, seen, {"M0300001.24", "SLD00001.24"}, {CollectionRecordPath()}, "M0300001.24"));
        RunCollectionPosting(input("1", "100"));
        // After the run neither lock may remain, whichever answer was given.
        EXPECT_TRUE(test::LookWhileAsked({"M0300001.24", "SLD00001.24"}, {}).heldLocks.isEmpty());
        MultiUserMode = false;
        const QStringList texts = dialogs().texts();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.first(), "Il conto 01 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
        EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
        // Given up: what stayed unposted is said, with the busy book.
        EXPECT_EQ(texts.last().contains(QStringLiteral(" non è stato registrato: Il conto 01 di Prima Nota è in uso dalla postazione N° 3 - CASSA. "
                                                       "Registrarlo di nuovo quando è libero")),
                  c.answer == kAnswerNo)
            << texts.join(" | ").toStdString();
        CurrentDocumentNumber = 1;
        ASSERT_TRUE(ReadCurrentDocument());
        EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.ImpIncasso, c.collected);
        EXPECT_EQ(QFile::exists(path("Dati/Archivi/M0300001.24")), c.answer == kAnswerYes);
        EXPECT_FALSE(QFile::exists(CollectionRecordPath()));
    }
    ActiveAccountNumber = "01";
    SetActiveAccountType(u'C');
    // One row for the two attempts: the refused one left nothing and the retry was posted once.
    EXPECT_EQ(LoadJournalSheet(GetJournalSheetPath(3, 2024), true), 1);
}

// A link planted in place of a file the collection writes (the month's totals, a sheet, its
// pending-totals mark), to a file outside or to none: the collection is refused by the link's name,
// the outside file keeps its bytes, no target is made and nothing of the collection is written.
TEST_F(CollectionPostingTest, ACollectionNeverWritesThroughALink)
{
    useRealFiles();
    ASSERT_NO_FATAL_FAILURE(storeInvoice(1, 100));
    ASSERT_TRUE(QDir().mkpath(path("Fuori")));
    const QString sheet = path("Dati/Archivi/M0300001.24");
    // Each of the three places is tried with an existing and with a missing target, six runs on
    // the same invoice. Each must leave it uncollected, so the next starts from the same state.
    const struct {
        const char* what;
        QString link;
    } planted[] = {
        {"the month totals", GetMonthlyTotalsPath(QStringLiteral("01"), 2024)},
        {"a sheet", sheet},
        {"a pending-totals mark", MonthlyTotalsPendingMarkPath(sheet)},
    };
    for (const auto& p : planted) {
        for (const bool dangling : {false, true}) {
            const test::PlantedLink link(p.link, path("Fuori"), dangling);
            SCOPED_TRACE(std::string(p.what) + ", " + link.kind());
            dialogs().Clear();
            RunCollectionPosting(input("1", "100"));
            const QString told = dialogs().texts().join(u'|');
            EXPECT_TRUE(told.contains("Il file " + p.link + " è un collegamento a ")) << told.toStdString();
            link.ExpectNothingWrittenThrough();
            CurrentDocumentNumber = 1;
            ASSERT_TRUE(ReadCurrentDocument());
            EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.ImpIncasso, 0);
            EXPECT_FALSE(QFile::exists(CollectionRecordPath()));
            EXPECT_TRUE(statement.empty());
            // When the link stands at the sheet's own path, exists() follows it and would be true
            // for an existing target. The check makes sense just for the other two places.
            if (p.link != sheet) {
                EXPECT_FALSE(QFile::exists(sheet));
            }
        }
    }
}

}  // namespace
}  // namespace zel
