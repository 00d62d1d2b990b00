// The undo of a posted sales invoice (its stock, statement operation, due dates and journal lines
// taken back, then the invoice deleted) in every state a kill or a power cut leaves: the undo's file
// operations recorded, the folder built for each state, the archives opened afresh and the undo
// completed as the next opening of a deletion window completes it. The invoice is then posted whole
// or undone whole, never half; the other invoices and another station's journal line alike its own
// stay; the customer's statement agrees with the customers' account of the journal, the month totals
// with their sheets, and every article's stored quantity with its quantity movements.
// ZEL_CRASH_SEED replays the sampled losses and states; ZEL_CRASH_STATES=all checks every state.

#include "accounting/due_date_posting.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/statement_archive.h"
#include "accounting/statement_operations.h"
#include "accounting/tests/journal_totals_check.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/warehouse_hooks.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_parameters.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "documents/posting_reversal.h"
#include "archive/system_parameters.h"
#include "printing/dispatch_runs.h"
#include "printing/document_dispatch.h"
#include "printing/document_dispatch_dialog.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "testsupport/crash_states.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"
#include "warehouse/stock_ledger_rewrite_form.h"
#include "warehouse/stock_posting.h"
#include "warehouse/warehouse_services.h"
#include "warehouse/tests/article_ledger_balance.h"
#include "warehouse/tests/posted_areas.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <ostream>

namespace zel::invoice_undo_crash_states_test {
namespace {

constexpr int kInvoices = 3;
constexpr int kUndone = 2;
// Each line's account: the taxable amount on the revenues, the VAT, the total on the customers.
const char* const kAccounts[3] = {"06 Ricavi", "05 IVA", "04 Clienti"};
// Each line's account where the VAT goes to the revenues too: two rows of an invoice on one sheet.
const char* const kVatOnRevenues[3] = {"06 Ricavi", "06 Ricavi", "04 Clienti"};
const char* const kSuffixes[3] = {"(Imp)", "***IVA***", "(Tot)"};

class InvoiceUndoCrashStatesTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        {
            // The states are written many times: their folder in memory.
            const test::TemporaryFolderInMemory inMemory;
            test::DispatchFolderTest::SetUp();
        }
        ArchiveRootFolder = DataFolder + "Archivi/";
        JournalFolder = ArchiveRootFolder;
        DocumentPostingDefaults = QStringLiteral("S|EIF01|06|S|EIF01|05|S|EIF01|04|");
        SetWaitSecondsHandler([](double) {});
        writeStructure(QStringLiteral("ARTICOLI"),
                       {{"Codice", 1, 10}, {"Descrizione", 11, 30}, {QStringLiteral("Quantità Attuale"), 41, 10, 1, 10}},
                       3, 2);
        writeRecords(QStringLiteral("ARTICOLI"), 2, {{1, "A         Articolo A                    100"}});
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                            "CS004\r\nClienti\r\nCS005\r\nIVA\r\nCS006\r\nRicavi\r\n");
        CurrentDocumentKind = 1;
        DocumentParameters = DocumentParameterRecord();
        for (bool* area : {&DocumentParameters.PostStockOnPrint, &DocumentParameters.PostStatementOnPrint,
                           &DocumentParameters.PostDueDatesOnPrint, &DocumentParameters.PostJournalOnPrint})
            *area = true;
        ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(1)));
        for (int n = 1; n <= kInvoices; ++n)
            saveInvoice(1, n, [](Rec_TestFatt2v& h) {
                h.DestFattNom1 = QStringLiteral("Rossi & Figli");
                // Immediate: the posting moves the article's quantity.
                h.TipoDocForn2 = 3;
                h.sScadDoc = QStringLiteral("1|30/04/2024|122,00|");
                SetVatTotals(h);
            });
        dialogs().SetDefaultAnswer(kAnswerNo);
        ASSERT_TRUE(openAfresh());
    }

    // The archives as the next opening reads them, with the real stock posting and its rewrites.
    static bool openAfresh()
    {
        if (!test::OpenStandardArchivesAfresh())
            return false;
        CustomersArchive->DAT.CreatoEC_Ok = true;
        InstallWarehouseServices();
        DispatchServices().PrintDocumentWithLayout = [](const QString&, bool, bool, int, bool) { return true; };
        return true;
    }

    // "Contabilizza" of every invoice with every area ticked.
    static void postAll()
    {
        test::ScriptModalForm<TFormFattSt>([](TFormFattSt& form) {
            form.show();
            form.CheckBox13->setChecked(true);
            for (QCheckBox* box : {form.CheckBox1_Mag, form.CheckBox2_Eco, form.CheckBox4_Sca, form.CheckBox5_Pno})
                box->setChecked(true);
            test::RealClick(form.RadioButton4);
            form.SpinEdit1->setValue(1);
            form.SpinEdit2->setValue(kInvoices);
            test::RealClick(form.BitBtn6);
            form.hide();
            return int(QDialog::Rejected);
        });
        ShowDocumentDispatchDialog(1, kInvoices, 1);
        InstallModalFormRunner(nullptr);
    }

    // The journal line of the invoice with header h on that line's account, as its posting wrote it.
    JournalRegistrationRequest lineOf(const Rec_TestFatt2v& h, int line)
    {
        CurrentDocumentHeader.REC = h;
        JournalRegistrationRequest r;
        GetDocumentCompetenceDate(r.day, r.month, r.year);
        r.code = QStringLiteral("EIF01");
        r.accountText = QString::fromLatin1(accounts[line]);
        r.annotation = FormatDocumentReference(h.NomeDoc, GetDocumentNumberText(), h.DestFattNom1)
                       + QString::fromLatin1(kSuffixes[line]);
        r.accountNumber = r.accountText.left(2).toInt();
        // Its amount as the sheet holds it.
        ActiveAccountNumber = r.accountText.left(2);
        LoadJournalSheet(GetJournalSheetPath(r.month, r.year), true);
        for (const RecJournalRow& row : JournalSheetRows)
            if (row.annotation == r.annotation)
                r.amount = row.amount;
        FreeJournalSheet();
        return r;
    }

    // The amount of the account's rows of the year.
    static double accountSum(const char* account)
    {
        ActiveAccountNumber = QString::fromLatin1(account);
        double sum = 0;
        for (int month = 1; month <= 12; ++month) {
            LoadJournalSheet(GetJournalSheetPath(month, 2024), true);
            for (const RecJournalRow& row : JournalSheetRows)
                sum += row.amount;
            FreeJournalSheet();
        }
        return sum;
    }

    static double statementBalance()
    {
        double balance = 0;
        ELEM* party = FindPartyForDocument(CustomersArchive.get(), 1, false);
        EXPECT_TRUE(party && LoadPartyStatement(CustomersArchive.get(), party));
        for (const RecStatementOperation& o : StatementOperations)
            balance += o.Dare - o.Avere;
        FreeStatementOperations();
        return balance;
    }

    struct State {
        std::map<int, test::PostedAreas> invoices;
        bool undoneThere = true;
        bool operator==(const State&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const State& s)
    {
        for (const auto& [n, p] : s.invoices)
            out << n << ':' << p << ' ';
        return out << (s.undoneThere ? "there" : "deleted");
    }

    // What the ledgers hold of each invoice (counted by its header as posted: the undone one may be
    // gone), whether the undone one is still stored, and the books' agreement.
    State state()
    {
        State s;
        std::map<QString, int> stockByReference = test::StockMovementsByReference();
        ELEM* party = FindPartyForDocument(CustomersArchive.get(), 1, false);
        for (const auto& [n, h] : headers) {
            CurrentDocumentKind = 1;
            CurrentDocumentNumber = n;
            CurrentDocumentHeader.REC = h;
            test::PostedAreas& p = s.invoices[n];
            p.stock = stockByReference[FormatDocumentNumberWithSeries().trimmed()];
            p.statement = CountDocumentStatementOperations(CustomersArchive.get(), party, n, 2024, 0);
            p.dueDates = CountDocumentDueDates(h.DestFattNom1, FormatDocumentNumberWithSeries(), h.DGG, h.DMM, h.DAA, 1);
            for (int line = 0; line < 3; ++line) {
                const JournalRegistrationRequest r = lineOf(h, line);
                p.journal += CountJournalRegistrations(r.day, r.month, r.year, r.accountText, r.code, r.annotation);
            }
        }
        CurrentDocumentNumber = kUndone;
        s.undoneThere = ReadCurrentDocument() && CurrentDocumentKey.NUMRECTEST >= 0
                        && CurrentDocumentKey.NUMRECTEST < kNoDocumentRecord;
        s.invoices[kUndone].marks = s.undoneThere ? CurrentDocumentHeader.REC.ScaricatoMag & 15 : 0;
        return s;
    }

    // The books: the month totals follow their sheets; what else disagrees: the statement's balance
    // against the customers' account (the other station's line apart), an article's quantity against
    // its movements.
    QString booksApart()
    {
        test::ExpectMonthTotalsFollowTheSheets({"04", "05", "06"}, 2024, 4, 4);
        QString apart;
        const double statement = statementBalance();
        const double account = accountSum("04") - otherStationOnCustomers;
        if (std::fabs(statement - account) > 0.005)
            apart += QStringLiteral("statement %1, customers' account %2; ").arg(statement).arg(account);
        return apart + test::ArticlesOffTheirMovements(articles, 2024);
    }

    // Each state checked completed as the next opening completes it: the invoice posted or undone
    // whole, the books in agreement and no record left. The first few that fail are told.
    void checkStates(const test::CrashStates& crash, const std::vector<std::size_t>& checked, const State& posted,
                     const State& undone)
    {
        int failures = 0;
        for (std::size_t k = 0; k < checked.size(); ++k) {
            const std::size_t i = checked[k];
            SCOPED_TRACE("state " + std::to_string(i) + " of " + std::to_string(crash.states.size()));
            test::WriteFolderFiles(path("Dati"), crash.states[i]);
            if (!openAfresh()) {
                if (++failures <= 3)
                    ADD_FAILURE() << "the archives do not open";
                continue;
            }
            dialogs().Clear();
            CurrentDocumentKind = 1;
            CompleteInterruptedPostingUndo();
            const State found = state();
            const QString apart = booksApart();
            const bool recordLeft = QFile::exists(PostingUndoRecordPath());
            if ((found != posted && found != undone) || !apart.isEmpty() || recordLeft) {
                if (++failures <= 3)
                    ADD_FAILURE() << found << "\nbooks apart: " << apart.toStdString()
                                  << "\nrecord left: " << recordLeft << '\n'
                                  << dialogs().texts().join(u'\n').toStdString();
            }
        }
        EXPECT_EQ(failures, 0) << "of " << checked.size() << " states checked";
    }

    // The undo of invoice kUndone in every area, ticked on each line's account.
    void undo()
    {
        InvoiceReversalChoice choice;
        choice.stock = choice.statement = choice.journal = choice.dueDates = true;
        for (int line = 0; line < 3; ++line)
            choice.lines[std::size_t(line)] = {true, QString::fromLatin1(accounts[line]), QStringLiteral("EIF01")};
        dialogs().Clear();
        CurrentDocumentKind = 1;
        CurrentDocumentNumber = kUndone;
        ReverseInvoicePostings(choice);
    }

    // The undo with its file operations logged: its message, the invoice gone from every area but
    // `journalLeft` rows of its texts (another station's), the books in agreement, no record left.
    std::vector<FileOperation> undoLogged(const State& posted, int journalLeft, State& undone)
    {
        test::FileOperationLog log;
        undo();
        log.Stop();
        EXPECT_EQ(dialogs().texts().join(u'\n'), QStringLiteral("Cancellato Documento N. 2"));
        undone = posted;
        undone.invoices[kUndone] = {0, 0, 0, journalLeft, 0};
        undone.undoneThere = false;
        EXPECT_EQ(state(), undone);
        EXPECT_EQ(booksApart(), QString());
        EXPECT_FALSE(QFile::exists(PostingUndoRecordPath()));
        return log.operations();
    }

    const char* const* accounts = kAccounts;
    std::map<int, Rec_TestFatt2v> headers;
    std::map<QString, double> articles;
    double otherStationOnCustomers = 0;
};

TEST_F(InvoiceUndoCrashStatesTest, AnUndoIsWholeOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    const QString data = path("Dati");
    articles = test::ArticleQuantityBalance(2024);
    postAll();
    for (int n = 1; n <= kInvoices; ++n)
        headers[n] = test::StoredDocument(1, n);
    // Station 2 posts its own lines with the texts, date, code and amounts of the undone invoice's.
    for (int line = 0; line < 3; ++line) {
        std::vector<JournalRegistrationRequest> other{lineOf(headers[kUndone], line)};
        if (line == 2)
            otherStationOnCustomers = other.front().amount;
        StationNumber = 2;
        PostJournalRegistrations(other);
        StationNumber = 1;
        ASSERT_TRUE(other.front().written);
    }
    ASSERT_NE(otherStationOnCustomers, 0);
    // The other station's line with the invoice's own: each of the three texts twice.
    const State posted = state();
    for (int n = 1; n <= kInvoices; ++n)
        ASSERT_EQ(posted.invoices.at(n), (test::PostedAreas{1, 1, 1, n == kUndone ? 6 : 3, n == kUndone ? 15 : 0}))
            << "invoice " << n;
    ASSERT_TRUE(posted.undoneThere);
    ASSERT_EQ(booksApart(), QString());
    const test::FolderFiles before = test::ReadFolderFiles(data);

    State undone;
    const std::vector<FileOperation> operations = undoLogged(posted, 3, undone);
    ASSERT_FALSE(HasFailure());
    // Two waits for the disk at most: the records with every file saved whole, then everything.
    const int waits = test::CountFlushWaits(operations);
    std::cout << "invoice undo: " << waits << " disk waits" << std::endl;
    EXPECT_LE(waits, 2);

    const quint64 seed = test::CrashSeed();
    // Renames kept out of order too (a share may keep a later one and lose an earlier one): the
    // posting's records are written in place and carry what it saves whole.
    test::CrashStateKinds kinds;
    kinds.renamesReorderedAlways = true;
    const test::CrashStates crash = test::BuildCrashStates(data, before, operations, seed, 24, {}, kinds);
    std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 16);
    // Besides those, the first state where the undo's record is there and the stock reversal's
    // record has its name without its bytes (a power cut kept its rename and lost its write): its
    // completion must still take the rows back, read anew from the invoice.
    const QString undoRecord = QStringLiteral("Archivi/CanAgg01.PsC");
    const QString stockRecord = QStringLiteral("Archivi/CanAgg01.PsM");
    bool namedWithoutBytes = false;
    for (std::size_t i = 0; i < crash.states.size() && !namedWithoutBytes; ++i) {
        const test::FolderFiles& files = crash.states[i];
        const auto undo = files.find(undoRecord);
        const auto stock = files.find(stockRecord);
        namedWithoutBytes = undo != files.end() && !undo->second.isEmpty() && stock != files.end()
                            && stock->second.isEmpty();
        if (namedWithoutBytes && std::find(checked.begin(), checked.end(), i) == checked.end())
            checked.push_back(i);
    }
    ASSERT_TRUE(namedWithoutBytes) << "no state names the stock reversal's record without its bytes";
    test::PrintCrashStates("invoice undo", crash, checked, seed);
    checkStates(crash, checked, posted, undone);
}

// An undo cut off after every area was taken back, with the deletion of the invoice's header torn
// (a power cut kept some of its sectors, and lost the key's change): the opening never says the undo
// was completed while the invoice is still there without naming it.
TEST_F(InvoiceUndoCrashStatesTest, AnUndoWhoseHeaderWriteIsTornNamesTheInvoiceLeft)
{
    const QString data = path("Dati");
    articles = test::ArticleQuantityBalance(2024);
    postAll();
    for (int n = 1; n <= kInvoices; ++n)
        headers[n] = test::StoredDocument(1, n);
    const State posted = state();
    const test::FolderFiles before = test::ReadFolderFiles(data);
    State undone;
    const std::vector<FileOperation> operations = undoLogged(posted, 0, undone);
    ASSERT_FALSE(HasFailure());
    const test::CrashStates crash = test::BuildCrashStates(data, before, operations, 1, 0);
    // The last state with the undo's record: everything written, the record not removed yet.
    const QString undoRecord = QStringLiteral("Archivi/CanAgg01.PsC");
    test::FolderFiles written;
    for (std::size_t i = crash.states.size(); i-- > 0;)
        if (crash.states[i].count(undoRecord) != 0) {
            written = crash.states[i];
            break;
        }
    ASSERT_EQ(written.count(undoRecord), 1u);
    struct Torn {
        std::string what;
        test::FolderFiles files;
    };
    std::vector<Torn> cases;
    for (const auto& [name, bytes] : written) {
        if (!name.endsWith(QStringLiteral(".TST"), Qt::CaseInsensitive) || !before.count(name)
            || before.at(name) == bytes)
            continue;
        const QByteArray& old = before.at(name);
        qsizetype first = 0, last = std::min(old.size(), bytes.size()) - 1;
        while (first <= last && old[first] == bytes[first])
            ++first;
        while (last >= first && old[last] == bytes[last])
            --last;
        // Torn at a sector's boundary within the header: its first sectors cleared and the rest as
        // before, or the other way round.
        for (qsizetype cut = (first / 512 + 1) * 512; cut <= last; cut += 4 * 512)
            for (const bool clearedFirst : {true, false}) {
                test::FolderFiles files = written;
                QByteArray& torn = files[name];
                for (qsizetype i = clearedFirst ? cut : first; i <= (clearedFirst ? last : cut - 1); ++i)
                    torn[i] = old[i];
                // The key's change lost.
                for (const auto& [keyName, keyBytes] : before)
                    if (keyName.endsWith(QStringLiteral(".KEY"), Qt::CaseInsensitive))
                        files[keyName] = keyBytes;
                cases.push_back({name.toStdString() + (clearedFirst ? " cleared up to " : " kept up to ")
                                     + std::to_string(cut),
                                 std::move(files)});
            }
    }
    ASSERT_FALSE(cases.empty());
    for (const Torn& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFolderFiles(data, c.files);
        ASSERT_TRUE(openAfresh());
        dialogs().Clear();
        CurrentDocumentKind = 1;
        CompleteInterruptedPostingUndo();
        const State found = state();
        const QStringList texts = dialogs().texts();
        if (!found.undoneThere)
            continue;
        bool saidWhole = false;
        for (const QString& text : texts)
            saidWhole = saidWhole || text.endsWith(QStringLiteral("è stata completata"));
        EXPECT_FALSE(saidWhole) << texts.join(u'\n').toStdString();
        EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("N. 2")) || QFile::exists(PostingUndoRecordPath()))
            << texts.join(u'\n').toStdString();
    }
}

// An invoice whose VAT goes to the revenues' account too has two rows on that account's sheet: the
// undo reads the sheet again for the second row, from the save of the first that waits for the
// flush, and still waits for the disk twice at most. Every state it leaves completes as above.
TEST_F(InvoiceUndoCrashStatesTest, TwoRowsOfOneSheetTakenOutWaitTwiceAtMost)
{
    accounts = kVatOnRevenues;
    DocumentPostingDefaults = QStringLiteral("S|EIF01|06|S|EIF01|06|S|EIF01|04|");
    const QString data = path("Dati");
    articles = test::ArticleQuantityBalance(2024);
    postAll();
    for (int n = 1; n <= kInvoices; ++n)
        headers[n] = test::StoredDocument(1, n);
    const State posted = state();
    for (int n = 1; n <= kInvoices; ++n)
        ASSERT_EQ(posted.invoices.at(n), (test::PostedAreas{1, 1, 1, 3, n == kUndone ? 15 : 0})) << "invoice " << n;
    ASSERT_EQ(booksApart(), QString());
    const test::FolderFiles before = test::ReadFolderFiles(data);

    State undone;
    const std::vector<FileOperation> operations = undoLogged(posted, 0, undone);
    ASSERT_FALSE(HasFailure());
    EXPECT_LE(test::CountFlushWaits(operations), 2);

    const quint64 seed = test::CrashSeed();
    test::CrashStateKinds kinds;
    kinds.renamesReorderedAlways = true;
    const test::CrashStates crash = test::BuildCrashStates(data, before, operations, seed, 24, {}, kinds);
    std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 8);
    // Besides those, the first states where a header file of the invoices holds the deletion's
    // write in some sectors and not in others (a later write kept the sectors it shares with it):
    // neither the invoice nor a deleted header, in the main set or the mirror.
    const test::FolderFiles& after = crash.states.back();
    std::size_t tornHeaders = 0;
    for (std::size_t i = 0; i < crash.states.size() && tornHeaders < 2; ++i) {
        bool torn = false;
        for (const QString& name : {QStringLiteral("Archivi/FT_24A3.TST"), QStringLiteral("Archivi/FT_24A3.TS_")}) {
            const auto found = crash.states[i].find(name);
            if (found == crash.states[i].end() || !before.count(name) || !after.count(name))
                continue;
            const QByteArray& was = before.at(name);
            const QByteArray& is = after.at(name);
            bool old = false, cleared = false;
            for (qsizetype b = 0; b < std::min({was.size(), is.size(), found->second.size()}); ++b) {
                // The first four bytes of a header hold the link of the free headers, a write of its own.
                if (was[b] == is[b] || b % DocumentHeaderRecordSize < 4)
                    continue;
                old = old || found->second[b] == was[b];
                cleared = cleared || found->second[b] == is[b];
            }
            torn = torn || (old && cleared);
        }
        if (torn && std::find(checked.begin(), checked.end(), i) == checked.end()) {
            checked.push_back(i);
            ++tornHeaders;
        }
    }
    EXPECT_GT(tornHeaders, 0u) << "no state holds a header torn by the deletion";
    test::PrintCrashStates("invoice undo, two rows on a sheet", crash, checked, seed);
    checkStates(crash, checked, posted, undone);
}

}  // namespace
}  // namespace zel::invoice_undo_crash_states_test
