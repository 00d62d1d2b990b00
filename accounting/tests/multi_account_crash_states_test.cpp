// Every state a kill or a power cut may leave while the multi-account window posts: the file
// operations of one registration recorded through the program's own file layer, then for every
// prefix of them, and every loss of what was not flushed yet within it, the folder built as the disk
// would hold it and the interrupted registration completed as the window's opening completes it:
// each registration and the settlement's mirror are on their sheets once and the registration is in
// the model list and the year's list once, or none of it is anywhere; the record does not stay.
// ZEL_CRASH_SEED replays the sampled losses and states; ZEL_CRASH_STATES=all checks every state.
//
// Also a registration the counter refuses ("correggere il numero in NumPrgPN.dat"): it leaves no
// record that a later opening would complete.

#include "accounting/journal_accounts.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/multi_account_lists.h"
#include "accounting/multi_account_posting.h"
#include "core/record_frames.h"
#include "accounting/record_set_aside.h"
#include "accounting/recorded_posting.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "accounting/tests/journal_totals_check.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/clock.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "testsupport/crash_states.h"
#include "testsupport/earlier_record_frames.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <iostream>
#include <memory>

namespace zel::multi_account_crash_states_test {
namespace {

const char* const kAccounts[4] = {"04", "05", "06", "01"};
const char* const kCodes[4] = {"U0001", "U0002", "E0001", "U0003"};
const char* const kSuffixes[4] = {" (Imp)", " ***IVA***", " (Tot)", " (Saldo)"};

class MultiAccountCrashStatesTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        {
            // The states are written many times: their folder in memory.
            const test::TemporaryFolderInMemory inMemory;
            test::JournalFolderTest::SetUp();
        }
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCS003\r\nIncassi e Pagamenti\r\n"
                                            "CS004\r\nAcquisti\r\nCS005\r\nIVA\r\nCS006\r\nFornitori\r\n");
        writeFile("Dati/Archivi/CodCassa.cmv", "U0001\r\nAcquisto merce\r\nU0002\r\nIVA su acquisti\r\n"
                                               "E0001\r\nDebito fornitore\r\nU0003\r\nPagamento fornitore\r\n");
        configure();
        SetPersonalisationDefaults();
        // A model list with a record already in it; the year's list is made by the posting.
        AppendToDescriptionList(QStringLiteral("Vecchia|01/01/2024|"), kMultiAccountModelListId);
    }

    void TearDown() override
    {
        form.reset();
        InstallModalFormRunner(nullptr);
        test::JournalFolderTest::TearDown();
    }

    // The settings a fresh opening reads again.
    void configure()
    {
        SetSystemParameterDefaults();
        ArchiveRootFolder = path("Dati/Archivi/");
        JournalFolder = ArchiveRootFolder;
        AutoUpdateReceiptsPaymentsAccount = true;
        ReceiptsPaymentsAccount = 3;
        PaymentsMovementCode = "U0009";
        TodayDay = 15;
        TodayMonth = 3;
        TodayYear = 2024;
        SetWaitSecondsHandler([](double) {});
    }

    // 1000 + 220 VAT = 1220 paid in cash, listed in the model list and in the list of 2024.
    void post()
    {
        form = std::make_unique<TFormRegMultipla>();
        form->InitMultiAccountForm();
        TFormRegMultipla* f = form.get();
        f->show();
        f->RadioGroup1Items[kMultiAccountDocuments]->click();
        f->CheckBox_succ->setChecked(false);
        f->CheckBox2->setChecked(false);
        f->CheckBox1->setChecked(true);
        f->SpinEdit1->setValue(2024);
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
        f->BitBtn1->click();
        form.reset();
    }

    // The registrations on the four accounts, the settlement's mirror, then the records of the
    // registration in the model list and in the year's list: "1 1 1 1 1 1 1" when whole once.
    static QString posted()
    {
        QStringList counts;
        for (int i = 0; i < 4; ++i)
            counts << QString::number(CountJournalRegistrations(15, 3, 2024, QString::fromLatin1(kAccounts[i]),
                                                                QString::fromLatin1(kCodes[i]),
                                                                QStringLiteral("Acquisto Rif. F.12")
                                                                    + QString::fromLatin1(kSuffixes[i])));
        counts << QString::number(CountJournalRegistrations(15, 3, 2024, QStringLiteral("03"), QStringLiteral("U0009"),
                                                            QStringLiteral("Acquisto Rif. F.12 (Saldo)")));
        for (int list : {kMultiAccountModelListId, 2024}) {
            int listed = 0;
            const DescriptionListContent content =
                ReadDescriptionList(GetDescriptionListPath(list), list == kMultiAccountModelListId);
            for (const QStringList& fields : content.records)
                listed += fields.value(0) == QStringLiteral("Acquisto") ? 1 : 0;
            counts << QString::number(listed);
        }
        return counts.join(u' ');
    }

    std::unique_ptr<TFormRegMultipla> form;
};

TEST_F(MultiAccountCrashStatesTest, ARegistrationIsWholeAndListedOnceOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    const QString data = path("Dati");
    const test::FolderFiles before = test::ReadFolderFiles(data);
    test::FileOperationLog log;
    post();
    log.Stop();
    ASSERT_EQ(posted(), QStringLiteral("1 1 1 1 1 1 1"));
    const int waits = test::CountFlushWaits(log.operations());

    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 60);
    test::PrintCrashStates("multi-account registration", crash, checked, seed);
    // Every wait of the run, the number file's save included: one for the record with the rows'
    // places, one for the rows, the lists' records and the months' totals together.
    std::cout << "multi-account registration: " << waits << " disk waits" << std::endl;
    EXPECT_LE(waits, 2);
    EXPECT_GT(crash.states.size(), 20U);
    // Nothing the registration wrote is left unflushed but the session log's line: a list's record
    // written after the last flush would be lost to a power cut that kept the rest.
    EXPECT_LE(crash.unflushedAtEnd, 1);
    int failures = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        const std::size_t s = checked[k];
        const std::string state = "state " + std::to_string(s) + " of " + std::to_string(crash.states.size());
        SCOPED_TRACE(state);
        test::WriteFolderFiles(data, crash.states[s]);
        configure();
        SetPersonalisationDefaults();
        CompleteInterruptedMultiAccountPosting();
        const QString found = posted();
        if (found != QStringLiteral("1 1 1 1 1 1 1") && found != QStringLiteral("0 0 0 0 0 0 0")) {
            ++failures;
            ADD_FAILURE() << "rows and lists " << found.toStdString();
        }
        EXPECT_FALSE(OwnFileExists(MultiAccountRecordPath())) << "the record stays";
        test::ExpectMonthTotalsFollowTheSheets({"01", "03", "04", "05", "06"}, 2024, 3, 3);
    }
}

// The counter at its last number refuses the registration before anything is written: the window
// says so, and once the counter is corrected the next opening finds nothing to complete; the
// registration entered again is there once.
TEST_F(MultiAccountCrashStatesTest, ARegistrationTheCounterRefusesLeavesNoRecordToComplete)
{
    NextJournalProgressive = 999999999;
    SaveNumProgrPNota(false);
    post();
    EXPECT_TRUE(dialogs().texts().join(u'\n').contains(QStringLiteral("correggere il numero in NumPrgPN.dat")))
        << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(posted(), QStringLiteral("0 0 0 0 0 0 0"));
    EXPECT_FALSE(OwnFileExists(MultiAccountRecordPath()));

    NextJournalProgressive = 1000;
    SaveNumProgrPNota(false);
    dialogs().Clear();
    EXPECT_TRUE(CompleteInterruptedMultiAccountPosting());
    EXPECT_FALSE(dialogs().texts().join(u'\n').contains(QStringLiteral("è stata completata")));
    EXPECT_EQ(posted(), QStringLiteral("0 0 0 0 0 0 0"));
    post();
    EXPECT_EQ(posted(), QStringLiteral("1 1 1 1 1 1 1"));
}

// A registration the previous release left under way, its record in that release's frame (the
// state not masked): completed at the first opening after the update, whole once, from the state
// where only the record is on disk as from the one where every row is written.
TEST_F(MultiAccountCrashStatesTest, ARecordOfThePreviousReleaseIsCompletedAtTheFirstOpening)
{
    const QString data = path("Dati");
    const test::FolderFiles before = test::ReadFolderFiles(data);
    test::FileOperationLog log;
    post();
    log.Stop();
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), 1, 0);
    const QString record = QDir(data).relativeFilePath(MultiAccountRecordPath());
    std::vector<std::size_t> withRecord;
    // The states writes kept or lost whole leave (a record torn by a power cut is no previous
    // release's).
    for (std::size_t s = 0; s < crash.states.size(); ++s)
        if (!crash.states.extra(s) && crash.states[s].count(record) != 0 && !crash.states[s].at(record).isEmpty())
            withRecord.push_back(s);
    ASSERT_FALSE(withRecord.empty());
    for (const std::size_t s : {withRecord.front(), withRecord.back()}) {
        SCOPED_TRACE("state " + std::to_string(s));
        test::FolderFiles state = crash.states[s];
        const QByteArray bytes = state.at(record);
        const RecordFrames frames = ReadRecordFrames(bytes);
        ASSERT_FALSE(frames.whole.empty());
        state[record] = test::EarlierFormFrame(frames.lastState(bytes));
        test::WriteFolderFiles(data, state);
        configure();
        SetPersonalisationDefaults();
        dialogs().Clear();
        EXPECT_TRUE(CompleteInterruptedMultiAccountPosting());
        EXPECT_EQ(posted(), QStringLiteral("1 1 1 1 1 1 1"));
        EXPECT_FALSE(OwnFileExists(MultiAccountRecordPath()));
        EXPECT_FALSE(QFile::exists(SetAsideRecordPath(MultiAccountRecordPath())));
    }
}

// A registration cut short with its rows written and its record still on disk, the record then
// damaged: cut, zeroed, a byte changed in its first or a later state, the earlier program's form
// with an amount changed. The opening never posts a row again nor from the damaged record, and never
// removes it in silence: it is put aside and the user told its name; the next registration is
// written.
TEST_F(MultiAccountCrashStatesTest, ADamagedRecordIsNeverPostedAgainNorRemovedInSilence)
{
    const QString data = path("Dati");
    const test::FolderFiles before = test::ReadFolderFiles(data);
    test::FileOperationLog log;
    post();
    log.Stop();
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), 1, 0);
    const QString record = QDir(data).relativeFilePath(MultiAccountRecordPath());
    // The last state with the record on disk: every row written.
    test::FolderFiles state;
    for (std::size_t s = crash.states.size(); s-- > 0;) {
        if (crash.states[s].count(record) != 0) {
            state = crash.states[s];
            break;
        }
    }
    ASSERT_EQ(state.count(record), 1u);
    test::WriteFolderFiles(data, state);
    ASSERT_TRUE(posted().startsWith(QStringLiteral("1 1 1 1 1"))) << posted().toStdString();
    const QByteArray whole = state.at(record);
    const QByteArray lastState = EncodeDocumentPostingRecord(ReadDocumentPostingRecord(MultiAccountRecordPath()));
    ASSERT_FALSE(lastState.isEmpty());
    const QByteArray unframed = ReadRecordFrames(lastState).lastState(lastState);
    const qsizetype firstEnd = 16 + qsizetype(qFromBigEndian<quint32>(whole.constData() + 4));
    const QByteArray thousand = QByteArray::fromHex("408f400000000000");
    ASSERT_GE(unframed.indexOf(thousand), 0);
    const auto changed = [](QByteArray bytes, qsizetype at) {
        bytes[at] = char(bytes[at] ^ 0x10);
        return bytes;
    };
    std::vector<std::pair<const char*, QByteArray>> cases = {
        {"cut within its first state", whole.left(firstEnd / 2)},
        {"zeroed", QByteArray(whole.size(), '\0')},
        {"a byte changed in its first state", changed(whole, 40)},
        {"the earlier program's record, an amount changed", changed(unframed, unframed.indexOf(thousand))},
    };
    // Where its whole states end (a later state the power cut of this state lost may follow).
    const qsizetype wholeEnd = ReadRecordFrames(whole).end;
    if (firstEnd < wholeEnd) {
        cases.push_back({"cut within a later state", whole.left(wholeEnd - 3)});
        cases.push_back({"a byte changed in a later state", changed(whole, firstEnd + 30)});
    }
    // Each case's message is shown, though its text be the one before.
    PinClock(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        AdvancePinnedClock(60000);
        test::FolderFiles damaged = state;
        damaged[record] = bytes;
        test::WriteFolderFiles(data, damaged);
        configure();
        SetPersonalisationDefaults();
        dialogs().Clear();
        EXPECT_TRUE(CompleteInterruptedMultiAccountPosting());
        EXPECT_TRUE(posted().startsWith(QStringLiteral("1 1 1 1 1"))) << "rows " << posted().toStdString();
        EXPECT_FALSE(posted().contains(u'2')) << posted().toStdString();
        EXPECT_FALSE(OwnFileExists(MultiAccountRecordPath()));
        EXPECT_TRUE(QFile::exists(SetAsideRecordPath(MultiAccountRecordPath())));
        const QString texts = dialogs().texts().join(u'|');
        EXPECT_EQ(dialogs().texts().size(), 1) << texts.toStdString();
        EXPECT_TRUE(texts.contains(QFileInfo(MultiAccountRecordPath()).fileName())) << texts.toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral("è stata completata"))) << texts.toStdString();
        // The next registration is written.
        dialogs().Clear();
        post();
        EXPECT_TRUE(posted().startsWith(QStringLiteral("2 2 2 2 2"))) << posted().toStdString();
        EXPECT_FALSE(dialogs().texts().join(u'|').contains(QStringLiteral("Nell'aggiornamento")))
            << dialogs().texts().join(u'|').toStdString();
    }
}

}  // namespace
}  // namespace zel::multi_account_crash_states_test
