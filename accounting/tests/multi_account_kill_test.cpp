// A multi-account registration killed at a random moment of its posting, then the window opened
// again: each of its registrations is on its account exactly once, the settlement's mirror on the
// receipts and payments account agrees with it, and the month totals equal the sheets.
// ZEL_CRASH_TRIALS sets the kills, ZEL_KILL_SEED replays their moments (scripts/crash-saves runs many).

#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/multi_account_posting.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "accounting/tests/journal_totals_check.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "testsupport/child_process.h"
#include "testsupport/kill_trials.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <chrono>

namespace zel::multi_account_kill_test {
namespace {

const char* const kAccounts[4] = {"04", "05", "06", "01"};
const char* const kCodes[4] = {"U0001", "U0002", "E0001", "U0003"};
const char* const kSuffixes[4] = {" (Imp)", " ***IVA***", " (Tot)", " (Saldo)"};

void UseJournalFolder(const QString& base)
{
    test::UseProgramFolder(base);
    SetSystemParameterDefaults();
    SetPersonalisationDefaults();
    ArchiveRootFolder = DataFolder + "Archivi/";
    JournalFolder = ArchiveRootFolder;
    AutoUpdateReceiptsPaymentsAccount = true;
    ReceiptsPaymentsAccount = 3;
    PaymentsMovementCode = "U0009";
    TodayDay = 15;
    TodayMonth = 3;
    TodayYear = 2024;
    SetWaitSecondsHandler([](double) {});
}

test::ScriptedDialogHost* postingHost = nullptr;

// The user opens the window; unless he saw the purchase posted before (the second argument "1") or
// the opening says that it was completed, he posts it: 1000 + 220 VAT = 1220 paid in cash.
int MultiAccountRun(const QStringList& arguments)
{
    static bool seenPosted = false;
    seenPosted = arguments.value(1) == QStringLiteral("1");
    ResetRegisteredState();
    postingHost = &test::InstallScriptedDialogHost();
    postingHost->SetDefaultAnswer(kAnswerNo);
    UseJournalFolder(arguments.value(0));
    test::ChildReport(QStringLiteral("started"));
    InstallModalFormRunner([](QDialog& dialog) {
        auto* f = qobject_cast<TFormRegMultipla*>(&dialog);
        if (!f || seenPosted || postingHost->texts().join(u'\n').contains(QStringLiteral("è stata completata")))
            return int(QDialog::Rejected);
        f->show();
        f->RadioGroup1Items[kMultiAccountDocuments]->click();
        f->CheckBox_succ->setChecked(false);
        f->CheckBox2->setChecked(false);
        f->DateTimePickerT1->setDate(QDate(2024, 3, 15));
        f->DateTimePickerE1->setDate(QDate(2024, 3, 15));
        for (QCheckBox* line : {f->CheckBoxA1, f->CheckBoxB1, f->CheckBoxC1, f->CheckBoxE1})
            line->setChecked(true);
        f->CheckBoxD1->setChecked(false);
        f->UpdateMultiAccountVisibility();
        f->CheckBoxPagE1->setChecked(true);
        f->EditT1->setText(QStringLiteral("Acquisto"));
        f->EditT2->setText(QStringLiteral("F.12"));
        QLineEdit* amounts[4] = {f->EditA1, f->EditB1, f->EditC1, f->EditE1};
        QLineEdit* codes[4] = {f->EditA2, f->EditB2, f->EditC2, f->EditE2};
        const char* values[4] = {"1000", "220", "1220", "1220"};
        for (int i = 0; i < 4; ++i) {
            amounts[i]->setText(QString::fromLatin1(values[i]));
            codes[i]->setText(QString::fromLatin1(kCodes[i]));
        }
        test::ChildReport(QStringLiteral("posting"));
        const auto start = std::chrono::steady_clock::now();
        f->BitBtn1->click();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        test::ChildReport(QStringLiteral("posted %1").arg(ms.count()));
        return int(QDialog::Accepted);
    });
    OpenMultiAccountPostingForm();
    InstallModalFormRunner(nullptr);
    return test::ChildReportTextsAndDone(postingHost->texts());
}

test::ChildRoutineRegistration g_multiAccountRun("multi-account-run", MultiAccountRun);

class MultiAccountKillTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCS003\r\nIncassi e Pagamenti\r\n"
                                            "CS004\r\nAcquisti\r\nCS005\r\nIVA\r\nCS006\r\nFornitori\r\n");
        writeFile("Dati/Archivi/CodCassa.cmv", "U0001\r\nAcquisto merce\r\nU0002\r\nIVA su acquisti\r\n"
                                               "E0001\r\nDebito fornitore\r\nU0003\r\nPagamento fornitore\r\n");
        UseJournalFolder(base());
    }

    // The registrations of the purchase on each of the four accounts, then the settlement's mirror.
    static std::vector<int> posted()
    {
        std::vector<int> counts;
        for (int i = 0; i < 4; ++i)
            counts.push_back(CountJournalRegistrations(15, 3, 2024, QString::fromLatin1(kAccounts[i]),
                                                       QString::fromLatin1(kCodes[i]),
                                                       QStringLiteral("Acquisto Rif. F.12") + QString::fromLatin1(kSuffixes[i])));
        counts.push_back(CountJournalRegistrations(15, 3, 2024, QStringLiteral("03"), QStringLiteral("U0009"),
                                                   QStringLiteral("Acquisto Rif. F.12 (Saldo)")));
        return counts;
    }
};

TEST_F(MultiAccountKillTest, ARegistrationKilledIsThereOnceAfterTheNextOpening)
{
    const test::FolderSnapshot pristine(path("Dati"));
    const int postingMs = test::PostingMsOfAWholeRun("multi-account-run", {base(), QStringLiteral("0")});
    const std::vector<int> once{1, 1, 1, 1, 1};
    ASSERT_EQ(posted(), once);
    test::ExpectMonthTotalsFollowTheSheets({"01", "03", "04", "05", "06"}, 2024, 3, 3);

    int killedInside = 0;
    int completed = 0;  // kills that left a part of the posting, completed by the next opening
    // A registration has no document to show it posted: a kill after it was whole (its record
    // removed) but before the window said so leaves the user to find it in the journal, not to post
    // it again. Only a whole posting counts as seen, so a torn one still fails the check.
    const auto seenPosted = [this, once](const QStringList& killedReports) {
        const bool seen = !killedReports.filter(QStringLiteral("posted ")).isEmpty()
                          || (!QFile::exists(MultiAccountRecordPath()) && posted() == once);
        return QStringList{base(), seen ? QStringLiteral("1") : QStringLiteral("0")};
    };
    const test::KilledRoutine child{QStringLiteral("multi-account-run"), {base(), QStringLiteral("0")}, 2, postingMs * 5 / 4,
                                    seenPosted};
    test::RunKillTrials(pristine, child, 3, [&](const test::KillTrialReports& reports) {
        killedInside += reports.killed.filter(QStringLiteral("posted ")).isEmpty() ? 1 : 0;
        EXPECT_TRUE(reports.rerun.filter("§§§").isEmpty()) << reports.rerun.join(u'\n').toStdString();
        completed += reports.rerun.filter(QStringLiteral("rimasta interrotta, è stata completata")).isEmpty() ? 0 : 1;
        ASSERT_EQ(posted(), once);
        test::ExpectMonthTotalsFollowTheSheets({"01", "03", "04", "05", "06"}, 2024, 3, 3);
        EXPECT_FALSE(QFile::exists(MultiAccountRecordPath()));
    });
    RecordProperty("killed_inside_the_posting", killedInside);
    RecordProperty("completed_at_the_next_opening", completed);
}

}  // namespace
}  // namespace zel::multi_account_kill_test
