// Every state a kill or a power cut may leave while the counter posts a sale: the sale's file
// operations recorded through the program's own file layer, then for every prefix of them, and every
// loss of what was not flushed yet within it, the data folder built as the disk would hold it, the
// counter opened again (which completes a sale it finds under way), and checked: the sale's stock
// movements and cash-book registrations are there exactly once, or, for a state before its record
// reached the disk, not at all; the articles' records agree with the movements; the month totals
// follow the sheets unless a month's mark says they are pending.
// ZEL_CRASH_SEED replays the sampled losses; the test prints its state count and its seed.

#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/journal_sheets.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/retail_services.h"
#include "testsupport/crash_states.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>

#include <iostream>
#include <random>

namespace zel {
namespace {

const char* const kAccounts[3] = {"01 Cassa", "05 IVA", "06 Ricavi"};
const char* const kSuffixes[3] = {"(Imp)", "***IVA***", "(Tot)"};

class CounterCrashStatesTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        // The states are built in memory: the folder needs no disk, and its flushes no waits.
        const QByteArray tmp = qgetenv("TMPDIR");
        if (QDir(QStringLiteral("/dev/shm")).exists())
            qputenv("TMPDIR", "/dev/shm");
        test::DispatchFolderTest::SetUp();
        if (tmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
        writeRecords(QStringLiteral("ARTICOLI"), 2, {{1, "A         Articolo A"}, {2, "B         Articolo B"}});
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                            "CS004\r\nAcquisti\r\nCS005\r\nIVA\r\nCS006\r\nRicavi\r\n");
        configure();
    }

    void configure()
    {
        ArchiveRootFolder = DataFolder + "Archivi/";
        JournalFolder = ArchiveRootFolder;
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        WorkingYear = 2024;
        SetWaitSecondsHandler([](double) {});
        SetPersonalisationDefaults();
        PersonalisationFlag(365) = false;  // no time in the texts
    }

    // Opens the counter (which completes a sale under way); posts sale 01 when asked.
    bool openCounter(bool post)
    {
        test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
        host.SetDefaultAnswer(kAnswerNo);
        if (!test::OpenStandardArchivesAfresh())
            return false;
        bool posted = false;
        test::ScriptModalForm<TFormVenDet>([&](TFormVenDet& form) {
            if (post) {
                form.DateEditData->setDate(QDate(2024, 5, 10));
                int row = 1;
                for (const char* code : {"A", "B"}) {
                    SetGridCellText(form.JvSg, row, form.Column(kCounterCode), QString::fromLatin1(code));
                    SetGridCellText(form.JvSg, row, form.Column(kCounterDescription),
                                    QStringLiteral("Articolo ") + code);
                    SetGridCellText(form.JvSg, row, form.Column(kCounterQuantity), QStringLiteral("2"));
                    SetGridCellText(form.JvSg, row, form.Column(kCounterPrice), QStringLiteral("10"));
                    SetGridCellText(form.JvSg, row, form.Column(kCounterVat), QStringLiteral("22"));
                    ++row;
                }
                form.RefreshCounterForm();
                form.CheckBoxPrimaNota->setChecked(true);
                TFrameDatPnco& frame = *form.FrameDatPnco1;
                for (int i = 0; i < 4; ++i) {
                    frame.CheckBox[size_t(i)]->setChecked(i < 3);
                    frame.ComboBox[size_t(i)]->setEditable(true);
                    frame.ComboBox[size_t(i)]->setEditText(QString::fromLatin1(kAccounts[std::min(i, 2)]));
                    frame.Edit[size_t(i)]->setText(QStringLiteral("VEN01"));
                }
                posted = form.PostCounterSale();
            }
            return int(QDialog::Rejected);
        });
        OpenCounterSaleForm(true, false, 0);
        InstallModalFormRunner(nullptr);
        return !post || posted;
    }

    // The sale's stock movements and registrations: "stock journal".
    QString posted()
    {
        int stock = 0, journal = 0;
        if (OpenStockLedger(2024, true, false)) {
            REC_PNOT2v m;
            for (int i = 1; ReadStockMovement(m, i); ++i)
                stock += m.nBolFat.trimmed() == QStringLiteral("V-01") ? 1 : 0;
            ChiudiPnot(2024);
        }
        for (int line = 0; line < 3; ++line)
            journal += CountJournalRegistrations(10, 5, 2024, QString::fromLatin1(kAccounts[line]),
                                                 QStringLiteral("VEN01"),
                                                 QStringLiteral("Vendita n.01 Vendita al dettaglio ")
                                                     + QString::fromLatin1(kSuffixes[line]));
        return QStringLiteral("%1 %2").arg(stock).arg(journal);
    }

    void expectTotalsFollowSheets(const std::string& state)
    {
        for (const char* account : {"01", "05", "06"}) {
            ActiveAccountNumber = QString::fromLatin1(account);
            SetActiveAccountType(GetAccountTypeByNumber(ActiveAccountNumber.toInt()));
            const QString sheet = GetJournalSheetPath(5, 2024);
            if (OwnFileExists(MonthlyTotalsPendingMarkPath(sheet)))
                continue;
            LoadMonthlyTotals(ActiveAccountNumber, 2024);
            LoadJournalSheet(sheet, true);
            double sum = 0;
            for (const RecJournalRow& row : JournalSheetRows)
                sum += row.amount;
            FreeJournalSheet();
            EXPECT_DOUBLE_EQ(MonthlyIncomeTotals[5] + MonthlyExpenseTotals[5], sum) << account << " in " << state;
        }
    }
};

TEST_F(CounterCrashStatesTest, ASaleIsWholeOnceOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    const QString data = path("Dati");
    const QString articles = QDir(data).relativeFilePath(FindExistingPath(ArchiveRecordFilePath(QStringLiteral("ARTICOLI"))));
    // The archives opened once, so that the recording holds the sale's own operations.
    ASSERT_TRUE(openCounter(false));
    const test::FolderFiles before = test::ReadFolderFiles(data);
    const long long flushesBefore = PostingTransaction::flushCount();
    test::FileOperationLog log;
    ASSERT_TRUE(openCounter(true));
    log.Stop();
    const long long flushes = PostingTransaction::flushCount() - flushesBefore;
    ASSERT_EQ(posted(), QStringLiteral("2 3"));
    const test::FolderFiles after = test::ReadFolderFiles(data);
    ASSERT_NE(before.at(articles), after.at(articles));

    const QByteArray seedText = qgetenv("ZEL_CRASH_SEED");
    const quint64 seed = seedText.isEmpty() ? std::random_device{}() : seedText.toULongLong();
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed, 6);
    std::cout << "counter sale: " << crash.states.size() << " states from " << crash.prefixes
              << " prefixes, " << flushes << " flushes, ZEL_CRASH_SEED=" << seed << std::endl;
    EXPECT_EQ(crash.unflushedAtEnd, 0) << "written but not flushed when the sale ended";
    int failures = 0;
    for (std::size_t s = 0; s < crash.states.size() && failures < 3; ++s) {
        const std::string state = QStringLiteral("state %1 of %2").arg(s).arg(crash.states.size()).toStdString();
        test::WriteFolderFiles(data, crash.states[s]);
        ResetRegisteredState();
        test::UseProgramFolder(base());
        configure();
        ASSERT_TRUE(openCounter(false)) << state;
        const QString rows = posted();
        const test::FolderFiles found = test::ReadFolderFiles(data);
        if (rows == QStringLiteral("2 3")) {
            // The articles as the whole sale left them.
            if (found.at(articles) != after.at(articles)) {
                ++failures;
                ADD_FAILURE() << "articles apart from their movements in " << state;
            }
        } else if (rows == QStringLiteral("0 0")) {
            if (found.at(articles) != before.at(articles)) {
                ++failures;
                ADD_FAILURE() << "articles changed with no movement in " << state;
            }
        } else {
            ++failures;
            ADD_FAILURE() << "posted " << rows.toStdString() << " in " << state;
        }
        expectTotalsFollowSheets(state);
    }
}

}  // namespace
}  // namespace zel
