// Posting a counter sale ("Aggiorna"), the fiscal receipt that posts after it, the suspended sales
// and the row files, and "Emetti ": through the shown counter with real clicks, the warehouse and
// the journal replaced by recorders, the receipt window answered by the test.

#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/journal_sheets.h"
#include "accounting/record_set_aside.h"
#include "core/accounting_hooks.h"
#include "archive/archive_load.h"
#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "documents/document_posting_record.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "retail/counter/counter_posting.h"
#include "retail/counter/counter_receipt.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/counter/register_output.h"
#include "retail/retail_services.h"
#include "testsupport/modal_script.h"
#include "testsupport/posting_asks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <functional>

namespace zel::counter_posting_test {
namespace {

// Drives the shown counter window through sales, receipts, suspended sales and row lists, and
// checks what reaches the warehouse, the cash book, the disk and the user. The fixture puts
// recorders in CounterPostingCalls: they keep each request in stockCalls and journal and answer
// with stockWorks and journalWorks. The journal recorder first calls the posting's own record
// step, and it is that step which posts the stock, so the order of the real posting is kept.
// open() runs a test's steps inside the modal window and closes it, so checks after it see the
// state a closed counter leaves behind. The next sale number survives in
// PersonalisationInteger(14) and in the record of the last sale, and several tests set the two
// against each other.
enum ArticleField : int { fCode = 1, fDescription, fQuantity, fPrice };

// What the warehouse was asked to post.
struct StockCall {
    QString party, reference;
    int type = 0;
    bool reverse = false;
    // Copies of the rows, so a test can read them after the posting has emptied its own list.
    std::vector<Rec_DettFatt2v> rows;
    bool quantity = true;
};

class CounterPostingTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}, {"Quantità Attuale", 10},
                                                 {"Prezzo 1", 10}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Article fields are found by role, not by title, so each role has to be tied to its field
        // number in this small archive.
        for (const auto& [role, field] : {std::pair{FieldRole::ArticleCode, fCode},
                                          std::pair{FieldRole::ArticleDescription, fDescription},
                                          std::pair{FieldRole::ArticleCurrentQuantity, fQuantity},
                                          std::pair{FieldRole::ArticleSalePrice1, fPrice}})
            a->DAT.CorrCampiDef3[role] = field;
        test::AppendTestElement(*a, 1, test::MakeTestRecord(*a, {{fCode, "VITE"}, {fDescription, "Vite"},
                                                                 {fQuantity, "10"}, {fPrice, "10"}}));
        CustomersArchive = test::MakeTestArchive({{"Nome", 30}}, AClienti7, QStringLiteral("CLIENTI"));
        // A loaded archive is not read from disk again.
        test::AppendTestElement(*CustomersArchive, 1, test::MakeTestRecord(*CustomersArchive, {{1, "Rossi"}}));
        // The defaults come first, because they would overwrite the flag set on the next line.
        SetPersonalisationDefaults();
        PersonalisationFlag(365) = false;  // no time in the movement text
        HighlightActiveRow = false;
        // Prices are net here, so 2 x 10 at 22% makes 20 taxable, 4.40 of VAT and a total of
        // 24.40, the figures that many tests below rely on.
        SalesPricesIncludeVat = false;
        CurrentDocumentKind = 1;
        AmountFormatCode = 12;
        DocumentTotalsFormatCode = 12;
        CounterPostingCalls.stock = [this](const StockPostingRequest& q) {
            StockCall call{q.partyName, q.documentReference, q.movementType, q.reverse, {}, q.quantity};
            // The rows arrive as a linked list that ends at null; an empty sale gives a call with
            // no rows.
            for (const ARTC* r = q.rows; r; r = r->Pasucc)
                call.rows.push_back(r->REC);
            stockCalls.push_back(call);
            // False stands for a warehouse that refused. The call is recorded all the same, so
            // failed tries count in stockCalls.
            return stockWorks;
        };
        CounterPostingCalls.journal = [this](std::vector<JournalRegistrationRequest>& requests) {
            // As the journal does: the places reach the posting's record (which posts the stock
            // first on a sale's first run) before anything is written.
            const JournalPlacing* placing = requests.empty() ? nullptr : requests.front().placing;
            // When the record step fails, nothing may be written: every request is marked
            // unwritten and none reaches the journal list. This is how a refused warehouse also
            // keeps the cash book empty.
            if (placing && placing->record && !placing->record(requests)) {
                for (JournalRegistrationRequest& r : requests)
                    r.written = false;
                return;
            }
            for (JournalRegistrationRequest& r : requests) {
                // The posting reads this flag on each request to learn which registrations are
                // still owed.
                r.written = journalWorks;
                journal.push_back(r);
            }
            // The reported account is always "03", whatever was asked, so a test that checks the
            // message leaves only the third amount ticked.
            if (!journalWorks)
                FailedJournalAccounts += QStringLiteral(" \"03\"");
        };
    }
    void TearDown() override
    {
        // A test that stopped early may have left its runner in place, with references to
        // variables that no longer exist.
        InstallModalFormRunner(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Opens the counter; steps act on it; the receipt window, when it opens, is handed to receipt.
    bool open(bool retail, const std::function<void(TFormVenDet&)>& steps, int op = 0, bool fromDocument = false)
    {
        bool shown = false;
        // This runs in place of the modal loop, so OpenCounterSaleForm returns once the steps are
        // done. The counter has to appear; the receipt window is scripted only in case it does.
        test::ScriptModalForms(test::On<TFormVenDet>([&](TFormVenDet& form) {
                                   shown = true;
                                   form.show();
                                   steps(form);
                                   if (form.isVisible())
                                       form.QDialog::reject();
                                   form.hide();
                                   return form.result();
                               }),
                               test::OnIfShown<TFormRegCas>([&](TFormRegCas& receiptForm) {
                                   receiptForm.show();
                                   // With no answer set by the test, the receipt window is simply
                                   // closed and counts as given up.
                                   if (receipt)
                                       receipt(receiptForm);
                                   if (receiptForm.isVisible())
                                       receiptForm.QDialog::reject();
                                   receiptForm.hide();
                                   return receiptForm.result();
                               }));
        OpenCounterSaleForm(retail, fromDocument, op);
        // The scripts hold references to this function's variables and must not outlive it.
        InstallModalFormRunner(nullptr);
        return shown;
    }

    static void set(TFormVenDet& f, int row, int letter, const QString& text)
    {
        // Column() turns the column constant into the place the column has in the grid, so tests
        // do not depend on the column order.
        SetGridCellText(f.JvSg, row, f.Column(letter), text);
    }
    static QString cell(TFormVenDet& f, int row, int letter) { return GridCellText(f.JvSg, row, f.Column(letter)); }
    // A row of the sale, its amount computed as the counter does.
    static void sell(TFormVenDet& f, int row, const char* code, const char* quantity, const char* price,
                     const char* vat = "22")
    {
        set(f, row, kCounterCode, QString::fromUtf8(code));
        set(f, row, kCounterDescription, QStringLiteral("Articolo ") + QString::fromUtf8(code));
        set(f, row, kCounterQuantity, QString::fromUtf8(quantity));
        set(f, row, kCounterPrice, QString::fromUtf8(price));
        set(f, row, kCounterVat, QString::fromUtf8(vat));
        // The amount and the totals are worked out here, so it runs after the cells are filled. A
        // test that changes a cell later has to refresh again if it needs new totals.
        f.RefreshCounterForm();
    }
    // The four cash-book amounts ticked with an account and a code each.
    static void tickJournal(TFormVenDet& f)
    {
        f.CheckBoxPrimaNota->setChecked(true);
        for (int i = 0; i < 4; ++i) {
            f.FrameDatPnco1->CheckBox[size_t(i)]->setChecked(true);
            f.FrameDatPnco1->ComboBox[size_t(i)]->addItem(QStringLiteral("0%1 Conto").arg(i + 1));
            // The list may already hold accounts, so the one just added is picked as the last
            // entry.
            f.FrameDatPnco1->ComboBox[size_t(i)]->setCurrentIndex(f.FrameDatPnco1->ComboBox[size_t(i)]->count() - 1);
            f.FrameDatPnco1->Edit[size_t(i)]->setText(QStringLiteral("EV%1").arg(i + 1));
        }
    }
    // Whether a message holding the text was shown.
    bool told(const QString& text, qsizetype from = 0) const
    {
        // Passing the number of messages seen so far as from limits the search to later ones, so
        // an earlier identical message cannot satisfy the check.
        for (const QString& t : dialogs().texts().mid(from))
            if (t.contains(text))
                return true;
        return false;
    }
    static void saveParameters(const std::function<void()>& change)
    {
        SetCounterParameterDefaults(1);
        change();
        ASSERT_TRUE(SaveCounterParameters(1));
        // The globals go back to the defaults after the save, so the counter can only get the
        // changed values by reading the file.
        SetCounterParameterDefaults(1);
    }
    static std::vector<int> rowCount(const QString& path)
    {
        // The rows are loaded into the global list, which is cleared before so that only the
        // file's rows are counted, and after so that none are left for the next step. Do not call
        // this while a test still needs that list.
        CurrentDocumentRows.clear();
        const bool loaded = LoadRowsFromFile(path);
        const int n = CountDetailRows();
        CurrentDocumentRows.clear();
        return {loaded ? 1 : 0, n};
    }

    std::vector<StockCall> stockCalls;
    std::vector<JournalRegistrationRequest> journal;
    bool stockWorks = true;
    bool journalWorks = true;
    // Set by a test before open() to act on the receipt window. It stays set for later openings in
    // the same test.
    std::function<void(TFormRegCas&)> receipt;
};

TEST_F(CounterPostingTest, TheSaleNumberNamesTheStationAndTheOperator)
{
    struct Case {
        int number;
        bool multiUser;
        int station;
        int op;
        const char* text;
    };
    // The number has at least two digits, so 5 becomes "05" and 123 stays as it is. The station is
    // put in front only with several users, and the operator is added behind as U and two digits
    // only when it is not 0.
    for (const Case& c : {Case{5, false, 1, 0, "05"}, Case{5, true, 2, 3, "2/05/U03"}, Case{123, false, 1, 12, "123/U12"},
                          Case{7, true, 11, 0, "11/07"}})
        EXPECT_EQ(FormatCounterSaleNumber(c.number, c.multiUser, c.station, c.op), c.text);
}

TEST_F(CounterPostingTest, AggiornaPostsStockAndCashBookThenClearsTheGridWithTheNextNumber)
{
    saveParameters([] {
        CurrentCounterParameters.PaymentTypesToJournal = true;
        CurrentCounterParameters.PaymentAccount[2] = 12;
        CurrentCounterParameters.PaymentMovementCode[2] = QStringLiteral("BANC");
    });
    // Cleared here so that the true expected at the end comes from this sale.
    CounterSalePosted = false;
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        EXPECT_EQ(f.SpinEditNumero->value(), 1);
        sell(f, 1, "VITE", "2", "10");
        tickJournal(f);
        // The frame's "Pagamento" off: the counter's "Pagamento" with "Bancomat" posts the collection.
        f.FrameDatPnco1->CheckBox[3]->setChecked(false);
        f.CheckBoxPagamento->setChecked(true);
        // Entry 2 of the list goes with PaymentAccount[2] and PaymentMovementCode[2], saved above
        // as 12 and BANC.
        f.ComboBox_Pag->setCurrentIndex(2);
        QTest::mouseClick(f.BtnAggiorna, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(cell(f, 1, kCounterCode), "");
        // The window stays open for the next customer, with an empty grid and the number moved
        // from 1 to 2.
        EXPECT_EQ(f.SpinEditNumero->value(), 2);
    }));
    ASSERT_EQ(stockCalls.size(), 1u);
    EXPECT_EQ(stockCalls[0].reference, "V-01");
    EXPECT_EQ(stockCalls[0].party, "Vendita al dettaglio");
    EXPECT_EQ(stockCalls[0].type, 5);
    EXPECT_FALSE(stockCalls[0].reverse);
    ASSERT_EQ(stockCalls[0].rows.size(), 1u);
    EXPECT_EQ(stockCalls[0].rows[0].CODART, "VITE");
    EXPECT_DOUBLE_EQ(stockCalls[0].rows[0].QTA1, 2);
    struct Line {
        const char* account;
        const char* code;
        const char* annotation;
        double amount;
        bool payment;
    };
    const QString d = QStringLiteral("Vendita n.01 Vendita al dettaglio ");
    // The first three lines come from the amounts ticked in the frame, the fourth from the payment
    // type of the counter. Only that one is a collection, counts as income and warns about a zero.
    const Line lines[] = {{"01 Conto", "EV1", "(Imp)", 20, false},
                          {"02 Conto", "EV2", "***IVA***", 4.4, false},
                          {"03 Conto", "EV3", "(Tot)", 24.4, false},
                          {"12", "BANC", "(Inc)", 24.4, true}};
    ASSERT_EQ(journal.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(journal[i].accountText, lines[i].account);
        EXPECT_EQ(journal[i].code, lines[i].code);
        EXPECT_EQ(journal[i].annotation, d + lines[i].annotation);
        EXPECT_NEAR(journal[i].amount, lines[i].amount, 1e-9);
        EXPECT_EQ(journal[i].collectionOrPayment, lines[i].payment);
        EXPECT_EQ(journal[i].income, lines[i].payment);
        EXPECT_EQ(journal[i].warnZero, lines[i].payment);
    }
    EXPECT_TRUE(CounterSalePosted);
    EXPECT_EQ(PersonalisationInteger(14), 2);
    EXPECT_TRUE(GetSessionLogBuffer(kLogAreaSales).contains("Vendita al dettaglio n.01 \"Vendita al dettaglio\""));
    // The rows of the sale stay in the rows clipboard; the record of the sale, whole, until the next.
    EXPECT_EQ(rowCount(GetRowsClipboardFileName()), (std::vector<int>{1, 1}));
    const DocumentPostingRecord record = ReadDocumentPostingRecord(GetCounterPostingRecordPath(true, 0, "PsC"));
    EXPECT_EQ(record.intended, kPostedStock | kPostedJournal);
    // A record whose done parts equal the intended ones leaves nothing to complete, so the next
    // opening only takes the number from it.
    EXPECT_EQ(record.done, record.intended);
    // A program killed before it remembered the next number: the next opening moves past the sale.
    PersonalisationInteger(14) = 1;
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) { EXPECT_EQ(f.SpinEditNumero->value(), 2); }));
    EXPECT_TRUE(told("La vendita N. 01 \"Vendita al dettaglio\" è stata registrata"));
    // Opening the counter on a completed record must not post the sale again.
    EXPECT_EQ(stockCalls.size(), 1u);
}

// Receipts of many totals and VAT mixes, posted through the real journal: each sheet holds its
// amount to the cent as the receipt prints it, and taxable and VAT add up to the total.
TEST_F(CounterPostingTest, TheCashBookTakesTheReceiptsAmountsToTheCent)
{
    // With payment types off, the fourth sheet is filled from the frame's own payment amount.
    saveParameters([] { CurrentCounterParameters.PaymentTypesToJournal = false; });
    JournalFolder = ArchiveRootFolder;
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nImponibile\r\nCS002\r\nIVA\r\nCS003\r\nTotale\r\nCS004\r\nCassa\r\n");
    // The real journal replaces the recorder for this test, so the sheets are files on disk; the
    // warehouse is still the recorder.
    CounterPostingCalls.journal = PostJournalRegistrations;
    AutoUpdateReceiptsPaymentsAccount = false;
    CashAccountingVat = false;
    struct Row {
        const char* quantity;
        const char* price;
        const char* vat;
    };
    struct Case {
        bool pricesIncludeVat;
        bool isReturn;
        std::vector<Row> rows;
        // For 2,5 x 3,33 at 22% the unit price with VAT is 4.0626, printed 4.06, and 2.5 x 4.06 =
        // 10.15 is the total. The VAT is 8.325 x 0.22 = 1.8315, so 1.83, and the taxable amount is
        // the rest, 8.32.
        qint64 taxable, vat, total;  // cents, as the receipt prints them
    };
    // The receipt prints each unit price with its VAT rounded to the cent and multiplies that: the
    // total is the receipt's, the VAT the sale's to the cent, the taxable amount what is left.
    const Case cases[] = {
        {false, false, {{"1", "0,10", "22"}}, 10, 2, 12},
        {false, false, {{"3", "0,35", "10"}}, 106, 11, 117},  // 0,385 printed 0,39: 3 x 0,39
        {false, false, {{"0,5", "2,01", "0"}}, 101, 0, 101},  // exempt only
        {true, false, {{"1", "9,99", "22"}}, 819, 180, 999},
        {true, false, {{"3", "0,99", "22"}, {"1", "2,49", "10"}, {"2", "1,15", "4"}}, 691, 85, 776},
        {false, false, {{"7", "1,43", "22"}, {"1", "0,05", "4"}, {"1", "3,00", "0"}}, 1303, 220, 1523},
        {true, false, {{"1", "0,01", "22"}}, 1, 0, 1},
        {false, false, {{"2,5", "3,33", "22"}}, 832, 183, 1015},
        {true, false, {{"1", "100", "22"}, {"1", "50", "5"}, {"0,5", "0,03", "0"}}, 12961, 2041, 15002},
        {false, false, {{"2", "12,50", "22"}, {"3", "3,20", "22"}}, 3459, 761, 4220},  // 42,21 by the rates
        {false, true, {{"3", "0,35", "10"}}, -106, -11, -117},  // a return: the sale's amounts negated
    };
    // The one registration of the sheet of an account, its amount in cents as the journal reads it.
    const auto posted = [this](int account) {
        const QByteArray sheet = readFile(QStringLiteral("Dati/Archivi/M030000%1.24").arg(account));
        const QList<QByteArray> lines = sheet.split('\n');
        // One registration splits into five pieces, the last being the empty one after the final
        // line end. A second registration of the same sale would add more and fail here.
        EXPECT_EQ(lines.size(), 5) << account << "\n" << sheet.toStdString();
        // The amount is on the second line, and trimming takes off its CR. A missing sheet gives
        // one empty piece and reads as 0 instead of going past the end.
        const double amount = lines.size() > 1 ? ParseJournalAmount(lines[1].trimmed()) : 0;
        // The stored amount itself must be whole cents, since the rounding on the next line would
        // hide a stray fraction.
        EXPECT_NEAR(amount * 100, std::round(amount * 100), 1e-6) << account << " " << amount;
        return qint64(std::llround(amount * 100));
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(number);
        // The sheets emptied as a user deleting the last sale's registrations would: the record the
        // last sale keeps for its number must not post it again.
        for (int account = 1; account <= 4; ++account)
            QFile::remove(path(QStringLiteral("Dati/Archivi/M030000%1.24").arg(account)));
        SalesPricesIncludeVat = c.pricesIncludeVat;
        EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
            // The sheet names read above hold for this date, so the sale cannot be left on
            // today's.
            f.DateEditData->setDate(QDate(2024, 3, 15));
            // A return keeps positive quantities in the grid; the posting turns the amounts
            // negative.
            if (c.isReturn)
                f.CheckBoxReso->setChecked(true);
            int row = 0;
            for (const Row& r : c.rows)
                sell(f, ++row, "VITE", r.quantity, r.price, r.vat);
            tickJournal(f);
            QTest::mouseClick(f.BtnAggiorna, Qt::LeftButton);
        }));
        ++number;
        EXPECT_TRUE(FailedJournalAccounts.isEmpty()) << FailedJournalAccounts.toStdString();
        const qint64 taxable = posted(1), vat = posted(2), total = posted(3), cash = posted(4);
        EXPECT_EQ(taxable, c.taxable);
        EXPECT_EQ(vat, c.vat);
        EXPECT_EQ(total, c.total);
        // The sale is paid in full, so the payment sheet takes the printed total, not one worked
        // out again from the rates.
        EXPECT_EQ(cash, c.total);
        EXPECT_EQ(taxable + vat, total);
    }
}

// The sale numbers at the end of the number box: the last but one is given, the last never (the
// next sale would take it again), and nothing is posted without a number.
TEST_F(CounterPostingTest, TheLastSaleNumberIsNeverGivenTwice)
{
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        f.CheckBoxPrimaNota->setChecked(false);
        // This is the highest number a sale can take. After it the box shows 999999999, which is
        // displayed but refused.
        f.SpinEditNumero->setValue(999999998);
        sell(f, 1, "VITE", "1", "10");
        QTest::mouseClick(f.BtnAggiorna, Qt::LeftButton);
        EXPECT_EQ(f.SpinEditNumero->value(), 999999999);
        EXPECT_EQ(cell(f, 1, kCounterCode), "");
        sell(f, 1, "VITE", "2", "10");
        // Earlier messages are dropped so that the refusal found below belongs to the second
        // click.
        dialogs().Clear();
        QTest::mouseClick(f.BtnAggiorna, Qt::LeftButton);
        EXPECT_EQ(f.SpinEditNumero->value(), 999999999);
        // The refused sale keeps its rows, and the single warehouse call checked below shows that
        // it never got that far.
        EXPECT_EQ(cell(f, 1, kCounterCode), "VITE");
        EXPECT_TRUE(told("Numero di vendita 999999999 troppo grande (massimo 999999998)"))
            << dialogs().texts().join(u'|').toStdString();
    }));
    ASSERT_EQ(stockCalls.size(), 1u);
    EXPECT_EQ(stockCalls[0].reference, "V-999999998");
}

// The next number is remembered when the program ends; until then the last sale's record is what
// keeps its number from being given again. Whatever comes after the sale (a posting with no rows, a
// sale the warehouse refuses), a program killed then opens the counter past the sale's number.
TEST_F(CounterPostingTest, AProgramKilledAfterASaleNeverGivesItsNumberAgain)
{
    struct Case {
        const char* what;
        std::function<void(TFormVenDet&)> after;
    };
    const Case cases[] = {
        {"nothing after it", [](TFormVenDet&) {}},
        {"a posting with no rows", [](TFormVenDet& f) { EXPECT_FALSE(f.PostCounterSale()); }},
        {"a sale the warehouse refuses",
         [this](TFormVenDet& f) {
             // The warehouse is refused for this one sale only; it has to work again for the sale
             // made after the restart.
             stockWorks = false;
             sell(f, 1, "VITE", "3", "10");
             EXPECT_FALSE(f.PostCounterSale());
             stockWorks = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the record of the previous case would already move the counter past number
        // 1.
        QFile::remove(GetCounterPostingRecordPath(true, 0, "PsC"));
        PersonalisationInteger(14) = 1;
        stockCalls.clear();
        EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
            f.CheckBoxPrimaNota->setChecked(false);
            sell(f, 1, "VITE", "1", "10");
            EXPECT_TRUE(f.PostCounterSale());
            c.after(f);
        }));
        // Killed: the number the program would save at its end is the one it started with.
        PersonalisationInteger(14) = 1;
        EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
            // The remembered number says 1, so the 2 can only come from the record of the sale.
            EXPECT_EQ(f.SpinEditNumero->value(), 2);
            f.CheckBoxPrimaNota->setChecked(false);
            sell(f, 1, "VITE", "1", "10");
            EXPECT_TRUE(f.PostCounterSale());
        }));
        ASSERT_FALSE(stockCalls.empty());
        // In the refused case there are three calls, the middle one failed, and in the others two,
        // so only the first and the last are compared.
        EXPECT_EQ(stockCalls.front().reference, "V-01");
        EXPECT_EQ(stockCalls.back().reference, "V-02");
    }
}

// A cash-book sheet another station holds is asked about before the sale is recorded or anything
// of it is held: while the user is asked the other station can take the sale's sheets and totals,
// no transaction is open and no record is on disk. A refusal posts nothing, leaves no record and
// keeps the number; a retry posts the sale once.
TEST_F(CounterPostingTest, ABusyCashBookSheetIsAskedAboutHoldingNothing)
{
    saveParameters([] { CurrentCounterParameters.PaymentTypesToJournal = false; });
    const QString record = GetCounterPostingRecordPath(true, 0, "PsC");
    QFile::remove(record);
    {
        // Opening for writing creates an empty lock register, so the lock below has a file to be
        // entered in.
        QFile registerFile(GetNamedLockFilePath());
        ASSERT_TRUE(registerFile.open(QIODevice::WriteOnly));
    }
    // Each of the four accounts has a sheet and a totals file, which makes eight names to watch.
    QStringList locks;
    for (int account = 1; account <= 4; ++account)
        locks << QStringLiteral("M030000%1.24").arg(account) << QStringLiteral("SLD0000%1.24").arg(account);
    // The refusal goes first: it leaves the number and the disk as they were, so the retry then
    // starts from the same state.
    for (const int answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(answer);
        const bool retried = answer == kAnswerYes;
        stockCalls.clear();
        journal.clear();
        dialogs().Clear();
        test::SeenWhileAsked seen;
        EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
            const int number = f.SpinEditNumero->value();
            f.DateEditData->setDate(QDate(2024, 3, 15));
            sell(f, 1, "VITE", "1", "10");
            tickJournal(f);
            // Several users are switched on only once the window is open and filled, so the
            // opening itself takes no part in the locking.
            MultiUserMode = true;
            StationCount = 5;
            // The test acts as station 3 to take the sheet of account 2, then goes back to station
            // 1, which has to find it busy.
            StationNumber = 3;
            StationName = QStringLiteral("CASSA");
            ASSERT_TRUE(TakeNamedLock(QStringLiteral("M0300002.24")));
            StationNumber = 1;
            StationName = QStringLiteral("SERVER");
            // At the moment of the question this notes which of the names are held and whether the
            // record exists, and only then gives the answer.
            dialogs().QueueScript(test::AnswerAfterLooking(
                answer, seen, locks, {record}, QStringLiteral("M0300002.24")));
            EXPECT_EQ(f.PostCounterSale(), retried);
            // None of the eight names may stay held once the posting has returned, whether it went
            // through or was given up.
            EXPECT_TRUE(test::LookWhileAsked(locks, {}).heldLocks.isEmpty());
            MultiUserMode = false;
            EXPECT_EQ(f.SpinEditNumero->value(), number + (retried ? 1 : 0));
        }));
        ASSERT_FALSE(dialogs().texts().isEmpty());
        EXPECT_EQ(dialogs().texts().first(),
                  "Il conto 02 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
        EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
        // Given up: the sale that stayed unposted is said, with the busy book.
        const QString told = dialogs().texts().join(u'|');
        EXPECT_EQ(told.contains(QStringLiteral(" non è stata registrata: Il conto 02 di Prima Nota è in uso dalla postazione N° 3 - CASSA. "
                                               "Registrarla di nuovo quando è libero")),
                  !retried)
            << told.toStdString();
        EXPECT_EQ(stockCalls.size(), retried ? 1u : 0u);
        EXPECT_EQ(journal.size(), retried ? 4u : 0u);
        // The record is written only for a sale that goes ahead. After a refusal there is none, so
        // the next opening has nothing to complete.
        EXPECT_EQ(QFile::exists(record), retried);
    }
}

// "Il campo Quantità Attuale dell'anagrafica" decides whether the posting updates the articles'
// current quantity; each opening starts with it checked.
TEST_F(CounterPostingTest, TheCurrentQuantityCheckBoxIsTheStockPostingsQuantityFlag)
{
    for (bool retail : {true, false}) {
        SCOPED_TRACE(retail);
        stockCalls.clear();
        EXPECT_TRUE(open(retail, [&](TFormVenDet& f) {
            EXPECT_TRUE(f.CheckBoxQuantitaAttuale->isChecked());
            EXPECT_EQ(f.CheckBoxQuantitaAttuale->text(), "Il campo Quantità Attuale dell’anagrafica");
            f.CheckBoxPrimaNota->setChecked(false);
            // Two sales in one window, the box off and then on, show that its state is read at
            // each posting and not once at the opening.
            for (bool tick : {false, true}) {
                f.CheckBoxQuantitaAttuale->setChecked(tick);
                sell(f, 1, "VITE", "1", "10");
                QTest::mouseClick(f.BtnAggiorna, Qt::LeftButton);
            }
            // The box is left off when the window closes, so finding it checked at the next
            // opening shows that the state is not kept.
            f.CheckBoxQuantitaAttuale->setChecked(false);
        }));
        ASSERT_EQ(stockCalls.size(), 2u);
        EXPECT_FALSE(stockCalls[0].quantity);
        EXPECT_TRUE(stockCalls[1].quantity);
        EXPECT_TRUE(open(retail, [&](TFormVenDet& f) { EXPECT_TRUE(f.CheckBoxQuantitaAttuale->isChecked()); }));
        dialogs().Clear();
    }
}

TEST_F(CounterPostingTest, TheZeroTotalQuestionIsOnlyForARetailSaleAndAReturnLoadsWithNegativeAmounts)
{
    struct Case {
        bool retail;
        bool isReturn;
        const char* price;
        std::vector<int> answers;
        QStringList questions;
        size_t posted;
    };
    const QString zero = QStringLiteral("Totale vendita = 0. Continuo");
    // A zero total is asked about only in retail: "no" posts nothing and "yes" posts once. The
    // same zero price in the other counter and a return of 10 raise no question.
    for (const Case& c : {Case{true, false, "0", {kAnswerNo}, {zero}, 0}, Case{true, false, "0", {kAnswerYes}, {zero}, 1},
                          Case{false, false, "0", {}, {}, 1}, Case{true, true, "10", {}, {}, 1}}) {
        SCOPED_TRACE(int(c.retail) * 10 + int(c.isReturn));
        stockCalls.clear();
        journal.clear();
        const qsizetype before = dialogs().texts().size();
        for (int a : c.answers)
            dialogs().QueueAnswer(a);
        EXPECT_TRUE(open(c.retail, [&](TFormVenDet& f) {
            sell(f, 1, "VITE", "1", c.price);
            if (c.retail)
                tickJournal(f);
            if (c.isReturn)
                f.CheckBoxReso->setChecked(true);
            f.AggiornaClick(false);
        }));
        QStringList questions = dialogs().texts().mid(before);
        // Reports about registrations and the cash book are taken out, so only the questions are
        // compared.
        questions.removeIf([](const QString& t) { return t.startsWith("Registrazion") || t.contains("Prima Nota"); });
        EXPECT_EQ(questions, c.questions);
        ASSERT_EQ(stockCalls.size(), c.posted);
        if (c.isReturn) {
            // A return goes to the warehouse as a reversed movement, so the stock comes back, and
            // each cash-book amount is negative.
            EXPECT_TRUE(stockCalls[0].reverse);
            EXPECT_EQ(stockCalls[0].party, "Reso Merce Cliente - ");
            ASSERT_FALSE(journal.empty());
            for (const JournalRegistrationRequest& r : journal)
                EXPECT_LT(r.amount, 0) << r.annotation.toStdString();
        }
        if (!c.retail && c.posted) {
            // Outside retail the reference starts with S and carries the number 0.
            EXPECT_EQ(stockCalls[0].reference, "S-00");
        }
    }
}

TEST_F(CounterPostingTest, AFailedStockPostingKeepsTheRowsAndTheNumberAndRegistersNoCash)
{
    stockWorks = false;
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        sell(f, 1, "VITE", "1", "10");
        tickJournal(f);
        QTest::mouseClick(f.BtnAggEsci, Qt::LeftButton);
        // The button that posts and closes must not close after a failure, or the unposted rows
        // would be lost with the window.
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(cell(f, 1, kCounterCode), "VITE");
        EXPECT_EQ(f.SpinEditNumero->value(), 1);
        // Once the warehouse answers the same "Aggiorna" posts it.
        stockWorks = true;
        dialogs().QueueAnswer(kAnswerYes);
        QTest::mouseClick(f.BtnAggEsci, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    }));
    EXPECT_TRUE(
        told("§§§ Nell'aggiornamento del Magazzino [Scarico: Vendita al dettaglio N=1] Esegui successivamente l'aggiornamento"));
    EXPECT_TRUE(GetSessionLogBuffer(kLogAreaSales).contains("§§§ Errore nell'aggiornamento del Magazzino"));
    EXPECT_EQ(stockCalls.size(), 2u);
    // The first try stopped at the warehouse, so the cash book gets the four amounts once and not
    // twice.
    EXPECT_EQ(journal.size(), 4u);  // only from the second posting
    EXPECT_EQ(PersonalisationInteger(14), 2);
}

TEST_F(CounterPostingTest, ARefusedCashAccountIsReportedOnceAndCompletedByTheNextPosting)
{
    journalWorks = false;
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        sell(f, 1, "VITE", "1", "10");
        tickJournal(f);
        // Only the total stays ticked, which matches the one account the recorder reports as
        // refused.
        f.FrameDatPnco1->CheckBox[0]->setChecked(false);
        f.FrameDatPnco1->CheckBox[1]->setChecked(false);
        f.FrameDatPnco1->CheckBox[3]->setChecked(false);
        f.AggiornaClick(false);
        // The sale is in the stock: the grid is cleared and the number moves on.
        EXPECT_EQ(cell(f, 1, kCounterCode), "");
        // The goods have left the stock, so keeping the rows would invite a second posting. What
        // is still owed to the cash book is kept in the record instead.
        EXPECT_EQ(f.SpinEditNumero->value(), 2);
    }));
    EXPECT_TRUE(told(
        "§§§ Nell'aggiornamento della Prima Nota [conti: \"03\"] [Scarico: Vendita al dettaglio N=1] Esegui "
        "successivamente l'aggiornamento"));
    // The record outlives the window, and with it the next opening knows which part is missing.
    EXPECT_TRUE(QFile::exists(GetCounterPostingRecordPath(true, 0, "PsC")));
    // The next opening registers the missing cash once, without posting the stock again.
    journalWorks = true;
    journal.clear();
    // No step posts anything here: opening the counter is enough to finish the sale.
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) { EXPECT_EQ(f.SpinEditNumero->value(), 2); }));
    // The record marks the stock as done, so only the cash-book part runs again.
    EXPECT_EQ(stockCalls.size(), 1u);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].annotation, "Vendita n.01 Vendita al dettaglio (Tot)");
    EXPECT_TRUE(told("rimasta interrotta, è stata completata"));
}

// A damaged record of the last sale that cannot be put aside (a folder holds the name it would take)
// stops every sale of the counter, told at each try in the window, the record kept as found and the
// rows and number kept for a later try; once it can be put aside, the sale posts once.
TEST_F(CounterPostingTest, ADamagedSaleRecordThatCannotBePutAsideStopsEverySale)
{
    const QString record = GetCounterPostingRecordPath(true, 0, "PsC");
    const QByteArray damaged("a record no sale wrote like this");
    {
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    // A folder under the name the damaged file would be moved to makes the move fail.
    ASSERT_TRUE(QDir().mkpath(SetAsideRecordPath(record)));
    const auto contents = [&record] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        // The first message comes while the counter opens, before anything is sold.
        EXPECT_TRUE(told(QStringLiteral("Non si può registrare la vendita")));
        const int number = f.SpinEditNumero->value();
        sell(f, 1, "VITE", "1", "10");
        f.CheckBoxPrimaNota->setChecked(false);
        // Two tries show that the refusal is neither worn out by the first one nor silent at the
        // second.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            const qsizetype from = dialogs().texts().size();
            f.AggiornaClick(false);
            EXPECT_TRUE(told(QStringLiteral("Non si può registrare la vendita"), from)
                        && told(QFileInfo(record).fileName(), from))
                << dialogs().texts().join(u'|').toStdString();
            EXPECT_TRUE(stockCalls.empty());
            EXPECT_EQ(contents(), damaged);
            EXPECT_EQ(cell(f, 1, kCounterCode), "VITE");
            EXPECT_EQ(f.SpinEditNumero->value(), number);
        }
        // With the empty folder gone the name is free, and the same rows can be posted without
        // being entered again.
        ASSERT_TRUE(QDir().rmdir(SetAsideRecordPath(record)));
        f.AggiornaClick(false);
        EXPECT_EQ(stockCalls.size(), 1u);
        EXPECT_EQ(cell(f, 1, kCounterCode), "");
        EXPECT_EQ(f.SpinEditNumero->value(), number + 1);
    }));
    QFile aside(SetAsideRecordPath(record));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The damaged record was moved and not deleted: its bytes are still there under the other
    // name.
    EXPECT_EQ(aside.readAll(), damaged);
}

TEST_F(CounterPostingTest, TheReceiptWritesTheScriptAndPostsTheSaleWithItsDiscount)
{
    // This kind of register takes its receipt as a script file, which the test reads afterwards.
    FiscalPrinterKind = 11;
    PersonalisationFlag(66) = true;  // "Scarica magazzino"
    receipt = [](TFormRegCas& r) {
        EXPECT_EQ(r.EditSubtotale->text(), "24,40");
        r.EditAbbuono->setFocus();
        // A discount of 2,44 on 24,40 leaves 21,96, so the factor is 21.96 / 24.40 = 0.9. It is
        // the factor that carries the discount over to the rows posted to the warehouse.
        QTest::keyClicks(r.EditAbbuono, "2,44");
        QTest::keyClick(r.EditAbbuono, Qt::Key_Return);
        EXPECT_EQ(r.EditTotale->text(), "21,96");
        EXPECT_NEAR(ReceiptDiscountFactor, 0.9, 1e-12);
        // 30 in cash against 21,96 gives 8,04 in change.
        QTest::keyClicks(r.EditContanti, "30");
        QTest::keyClick(r.EditContanti, Qt::Key_Return);
        EXPECT_EQ(r.EditResto->text(), "8,04");
        r.ComboPagamento->setCurrentIndex(1);
        // The window is made active first, because the key that issues the receipt is sent to it
        // and not to one of its fields.
        QApplication::setActiveWindow(&r);
        QTest::keyClick(&r, Qt::Key_F12);
    };
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        sell(f, 1, "VITE", "2", "10");
        f.CheckBoxPrimaNota->setChecked(false);
        QTest::mouseClick(f.BtnScontrino, Qt::LeftButton);
        // An empty grid means that the receipt was issued and the sale posted after it.
        EXPECT_EQ(cell(f, 1, kCounterCode), "");
        EXPECT_TRUE(f.BtnScontrino->isHidden() || !f.BtnScontrino->isEnabled());
    }));
    QFile script(DataFolder + "RegCas.txt");
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // The script carries the unit price with VAT, 10 x 1.22 = 12.2, and the discount as a line of
    // its own, with dots for decimals where the window shows commas.
    EXPECT_EQ(script.readAll(), "CLEAR\r\nCHIAVE REG\r\nVEND REP=1,PREZZO=12.2,DES='Articolo VITE',QTY=2\r\nSUBT\r\n"
                                "SCONTO VAL=2.44\r\nCHIUS T=1,IMP=30\r\nCHIUS T=2\r\n");
    ASSERT_EQ(stockCalls.size(), 1u);
    // The warehouse gets the net price after the discount, 10 x 0.9 = 9, while the receipt shows
    // the full price and the discount apart.
    EXPECT_NEAR(stockCalls[0].rows[0].PRZ, 9, 1e-9);
    EXPECT_TRUE(CurrentDocumentRows.empty());
    EXPECT_TRUE(QFile::exists(JoinTempFolder("ArtcRegCas.tmp")));
}

// Rows that leave a receipt cell blank: a free item, a greeting with no code, and a description the
// register text empties (a row of no quantity the counter does not hand over). The window lists
// them, prints and posts.
TEST_F(CounterPostingTest, TheReceiptListsPrintsAndPostsRowsWithBlankCells)
{
    FiscalPrinterKind = 11;
    PersonalisationFlag(66) = true;  // "Scarica magazzino"
    QStringList listed;
    receipt = [&](TFormRegCas& r) {
        // Row 0 is the heading.
        for (int row = 1; row < r.Grid->rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < 4; ++c) {
                cells << GridCellText(r.Grid, row, c);
                const QTableWidgetItem* item = r.Grid->item(row, c);
                // A blank cell must still have an item with a background: code that reads or
                // colours a cell without an item would be handed a null pointer.
                EXPECT_TRUE(item && item->background().style() != Qt::NoBrush) << row << "," << c;
            }
            listed << cells.join(u'|');
        }
        QTest::mouseClick(r.BtnStampa, Qt::LeftButton);
        EXPECT_FALSE(r.isVisible());
    };
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        sell(f, 1, "VITE", "2", "10");
        sell(f, 2, "OMAGGIO", "1", "0");
        // This row has no quantity and is left out of the list, so the greeting in row 4 of the
        // grid becomes number 3 of the receipt.
        sell(f, 3, "PACCO", "0", "1");
        set(f, 4, kCounterDescription, QStringLiteral("Grazie e arrivederci"));
        sell(f, 5, "ACC", "1", "5");
        set(f, 5, kCounterDescription, QStringLiteral("\u00B0\u00B0"));
        f.RefreshCounterForm();
        f.CheckBoxPrimaNota->setChecked(false);
        QTest::mouseClick(f.BtnScontrino, Qt::LeftButton);
        EXPECT_EQ(cell(f, 1, kCounterCode), "");
    }));
    // The free item has a blank price and the greeting neither quantity nor price. The last row
    // has lost its description but keeps its amount, 5 x 1.22 = 6,10.
    EXPECT_EQ(listed, QStringList({"1|Articolo VITE|2|12,20", "2|Articolo OMAGGIO|1|", "3|Grazie e arrivederci||",
                                   "4||1|6,10"}));
    QFile script(DataFolder + "RegCas.txt");
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString written = QString::fromLatin1(script.readAll());
    EXPECT_TRUE(written.startsWith("CLEAR\r\nCHIAVE REG\r\nVEND REP=1,PREZZO=12.2,DES='Articolo VITE',QTY=2\r\n"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("CORT R1='Grazie e arrivederci'")) << written.toStdString();
    ASSERT_EQ(stockCalls.size(), 1u);
    // The rows with blank cells go to the warehouse posting too, not just the ones that have a
    // price.
    EXPECT_GE(stockCalls[0].rows.size(), 4u);
    EXPECT_TRUE(CurrentDocumentRows.empty());
}

TEST_F(CounterPostingTest, AReceiptNotIssuedPostsNothing)
{
    struct Case {
        const char* name;
        int kind;
        bool unload;
        const char* quantity;
    };
    // A folder that cannot take the script; the serial register given up; "Scarica magazzino" off;
    // a negative row on a serial register.
    for (const Case& c : {Case{"script", 11, true, "1"}, Case{"serial", 10, true, "1"}, Case{"no unload", 12, false, "1"},
                          Case{"negative", 10, true, "-1"}}) {
        SCOPED_TRACE(c.name);
        stockCalls.clear();
        FiscalPrinterKind = c.kind;
        // Only the script case gets a folder, and it is one that does not exist, so the write
        // fails.
        FiscalPrinterExchangeFolder = c.kind == 11 ? base() + "Manca/Ancora/" : QString();
        PersonalisationFlag(66) = c.unload;
        std::vector<int> writes;
        InstallReceiptPortOpener([&](const QString&) {
            struct Dead : ReceiptPort {
                // A local class cannot use the variables of the function around it, so the counter
                // is reached through a pointer.
                std::vector<int>* writes;
                bool isOpen() const override { return true; }
                qint64 write(const QByteArray&) override
                {
                    writes->push_back(1);
                    // The port says it is open but takes no bytes, as a register that is switched
                    // off would.
                    return 0;
                }
            };
            auto port = std::make_unique<Dead>();
            port->writes = &writes;
            return port;
        });
        InstallReceiptPortConfigurer([](const QString&) { return QString(); });
        receipt = [](TFormRegCas& r) { QTest::mouseClick(r.BtnStampa, Qt::LeftButton); };
        const qsizetype before = dialogs().texts().size();
        EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
            sell(f, 1, "VITE", c.quantity, "10");
            f.CheckBoxPrimaNota->setChecked(false);
            // "Registratore fiscale non collegato. Riprovo?"
            dialogs().QueueAnswer(kAnswerNo);
            f.PrintCounterReceipt(false);
            EXPECT_EQ(cell(f, 1, kCounterCode), "VITE");
        }));
        // Each case must give its own message and none of the others, and the one with the unload
        // off gives none of the three.
        EXPECT_EQ(told("Registratore fiscale non collegato", before), QString(c.name) == "serial");
        EXPECT_EQ(told("righe con quantità o prezzo negativi", before), QString(c.name) == "negative");
        EXPECT_EQ(told("Impossibile scrivere il file", before), QString(c.name) == "script");
        // Whatever stopped the receipt or the unload, the warehouse is not called and the rows
        // stay in the grid.
        EXPECT_TRUE(stockCalls.empty());
        // The serial case stops after one failed write once the retry is declined. The negative
        // row is refused before anything is sent to the port.
        EXPECT_EQ(writes.size(), QString(c.name) == "serial" ? 1u : 0u);
        EXPECT_TRUE(CurrentDocumentRows.empty());
    }
}

TEST_F(CounterPostingTest, ASuspendedSaleComesBackForItsOperatorOnly)
{
    saveParameters([] {});
    // The file name carries the number of the operator, here 03, and this keeps the suspended
    // sales apart.
    const QString file3 = JoinTempFolder("AppUscVd03.tmp");
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        // The quantity equals the row number, so the row that comes back can be told from the
        // others.
        for (int row = 1; row <= 5; ++row)
            sell(f, row, "VITE", QByteArray::number(row).constData(), "10");
        // With one row marked, only that row is suspended: the file holds one row out of five.
        SetGridCellText(f.JvSg, 4, kCounterCopyColumn, "X");
        QTest::mouseClick(f.BtnSospendi, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    }, 3));
    EXPECT_EQ(rowCount(file3), (std::vector<int>{1, 1}));
    // Operator 4 opens an empty counter and must leave the file of operator 3 alone.
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) { EXPECT_EQ(cell(f, 1, kCounterCode), ""); }, 4));
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        // The marked row 4 comes back in row 1 with its amount, 4 x 10.
        EXPECT_EQ(cell(f, 1, kCounterQuantity), "4");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "40,00");
        EXPECT_EQ(cell(f, 2, kCounterCode), "");
        // "Sospendi" without rows removes nothing that is not there and asks nothing.
    }, 3));
    // Taking the sale back removes the file, otherwise the same rows would return at every
    // opening.
    EXPECT_FALSE(QFile::exists(file3));
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" | ").toStdString();
}

TEST_F(CounterPostingTest, ASuspendFileThatCannotBeWrittenKeepsTheFormOpen)
{
    // The temporary folder does not exist, so the suspend file cannot be created.
    TempFolder = base() + "Manca/Tmp/";
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        sell(f, 1, "VITE", "1", "10");
        f.SospendiClick();
        // Closing here would lose the rows, since they are in no file.
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(cell(f, 1, kCounterCode), "VITE");
        EXPECT_TRUE(told("Impossibile sospendere la vendita"));
        dialogs().QueueAnswer(kAnswerYes);
        f.EsciClick();
        EXPECT_FALSE(f.isVisible());
    }));
}

TEST_F(CounterPostingTest, TheLastSaleReadTwiceIsAppendedTwiceAfterTheRowsInTheGrid)
{
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        f.CheckBoxPrimaNota->setChecked(false);
        sell(f, 1, "VITE", "2", "10");
        f.AggiornaClick(false);
        set(f, 1, kCounterDescription, "Extra");
        // Each reading adds the rows after the last one in use and replaces nothing: the typed row
        // stays first, and the sale lands in rows 2 and 3.
        f.LeggiUltimoDettaglioClick();
        f.LeggiUltimoDettaglioClick();
        EXPECT_EQ(cell(f, 1, kCounterDescription), "Extra");
        EXPECT_EQ(cell(f, 2, kCounterCode), "VITE");
        EXPECT_EQ(cell(f, 3, kCounterCode), "VITE");
        EXPECT_EQ(cell(f, 3, kCounterAmount), "20,00");
        dialogs().QueueAnswer(kAnswerYes);
    }));
    // Unlike a suspended sale, the last sale stays on disk after it has been read, so it can be
    // read again.
    EXPECT_TRUE(QFile::exists(GetRowsClipboardFileName()));
}

TEST_F(CounterPostingTest, IssuingAnInvoiceThatIsNotSavedKeepsTheRows)
{
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        sell(f, 1, "VITE", "2", "10");
        EXPECT_EQ(f.emitActions[3]->text(), "Emetti Fattura");
        f.emitActions[3]->trigger();
        EXPECT_EQ(CurrentDocumentKind, 30);
        // The rows leave the grid only for a document that was saved. Here it was not, so the sale
        // can still be posted or issued.
        EXPECT_EQ(cell(f, 1, kCounterCode), "VITE");
        dialogs().QueueAnswer(kAnswerYes);
    }));
    // The rows went to the rows clipboard before the document opened and stay there, though
    // nothing was posted.
    EXPECT_EQ(rowCount(GetRowsClipboardFileName()), (std::vector<int>{1, 1}));
    EXPECT_TRUE(stockCalls.empty());
}

TEST_F(CounterPostingTest, RowListsAreWrittenAndPastedAfterTheRowsInTheGrid)
{
    const QString list = base() + "Righe.Laa";
    PersonalisationFlag(381) = true;  // the platform's file dialogs
    QStringList titles;
    // The same path answers both saves and the paste, so what is pasted is what was written.
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        titles << request.title;
        return list;
    });
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        sell(f, 1, "VITE", "2", "10");
        sell(f, 2, "VITE", "3", "10");
        f.CopiaRigheSuClick(false);
        // The first call writes two rows and this one, with true, adds the same two behind them,
        // so the file holds four.
        f.CopiaRigheSuClick(true);
        EXPECT_EQ(rowCount(list), (std::vector<int>{1, 4}));
        dialogs().QueueAnswer(kAnswerYes);
        f.AzzeraTuttoClick();
        EXPECT_EQ(cell(f, 1, kCounterCode), "");
        // Rows with only a description count as used, so the paste must start at row 4.
        for (int row = 1; row <= 3; ++row)
            set(f, row, kCounterDescription, QStringLiteral("Riga %1").arg(row));
        f.IncollaDaClick();
        EXPECT_EQ(cell(f, 3, kCounterDescription), "Riga 3");
        EXPECT_EQ(cell(f, 4, kCounterQuantity), "2");
        // The four rows land in 4 to 7 with the quantities 2, 3, 2, 3; row 8 stays empty.
        EXPECT_EQ(cell(f, 7, kCounterQuantity), "3");
        EXPECT_EQ(cell(f, 8, kCounterCode), "");
        dialogs().QueueAnswer(kAnswerYes);
    }));
    // The chooser holds references to variables of this test, so it is taken out before they go.
    InstallFileDialogChooser(nullptr);
    EXPECT_EQ(titles, QStringList({"Salvare su...", "Salvare su...", "Incollare da..."}));
}

}  // namespace
}  // namespace zel::counter_posting_test
