// The mark of the runs that write many files of the archive folder: a conversion or a restore cut
// short (a failed write, or kill -9 at a random moment) is found at the next opening, and a
// conversion run again leaves the folder as a whole run leaves it.
// ZEL_CRASH_TRIALS sets the kills, ZEL_KILL_SEED replays their moments (scripts/crash-saves runs many).

#include "shell/work_under_way.h"

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/file_io.h"
#include "core/file_leftovers.h"
#include "core/global_state.h"
#include "core/document_hooks.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "shell/conversions.h"
#include "shell/data_copy.h"
#include "shell/startup_actions.h"
#include "testsupport/modal_script.h"
#include "testsupport/child_process.h"
#include "testsupport/kill_trials.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <chrono>
#include <cstring>
#include <map>

namespace zel::work_under_way_test {
namespace {

constexpr int kYears = 12;          // ledgers of 2004 to 2015
constexpr int kLedgerRecords = 400; // per year

// A 295-byte ledger record of the previous version: number, type, date and a few texts.
QByteArray OldLedgerRecord(qint32 number, int year)
{
    QByteArray r(295, '\0');
    qToLittleEndian(number, r.data());
    qToLittleEndian(quint16(3), r.data() + 4);
    qToLittleEndian(quint16(12), r.data() + 6);
    qToLittleEndian(quint16(5), r.data() + 8);
    qToLittleEndian(quint16(year), r.data() + 10);
    const double quantity = 1.5 + number;
    quint64 bits = 0;
    std::memcpy(&bits, &quantity, 8);
    qToLittleEndian(bits, r.data() + 12);
    r[91] = 4;
    std::memcpy(r.data() + 92, "A001", 4);
    r[190] = 7;
    std::memcpy(r.data() + 191, "VITE M6", 7);
    r[294] = 'N';
    return r;
}

void SetUpArchives()
{
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    CustomersArchive->NUMARCH = 7;
    NewArchiveDescriptor(SuppliersArchive, AFornitori7, QStringLiteral("FORNITOR"));
    SuppliersArchive->NUMARCH = 8;
    ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 80}, {"UM", 4}}, AArticoli78,
                                            QStringLiteral("ARTICOLI"));
    ArticlesArchive->NUMARCH = 3;
}

void FreeArchives()
{
    FreeArchiveDescriptor(CustomersArchive);
    FreeArchiveDescriptor(SuppliersArchive);
    FreeArchiveDescriptor(ArticlesArchive);
}

void UseConversionFolder(const QString& base)
{
    test::UseProgramFolder(base);
    SetSystemParameterDefaults();
    SetPersonalisationDefaults();
    ArchiveRootFolder = DataFolder + QStringLiteral("Archivi/");
    TodayYear = 2015;
    SetUpArchives();
}

// The user converts the previous version's data, erasing the old files ("convert"), or opens the
// program again and answers Si to every question ("open").
int ConversionRun(const QStringList& arguments)
{
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerYes);
    UseConversionFolder(arguments.value(0));
    // A child without the test framework: the conversion's history is closed unread.
    InstallModalFormRunner([](QDialog&) { return int(QDialog::Rejected); });
    if (arguments.value(1) == QStringLiteral("convert")) {
        test::ChildReport(QStringLiteral("started"));
        const auto start = std::chrono::steady_clock::now();
        ConvertPreviousVersionData(true);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        test::ChildReport(QStringLiteral("converted %1").arg(ms.count()));
    } else {
        RemoveLeftoverReplacements(FindExistingPath(ArchiveRootFolder));
        CheckWorkLeftUnderWay(true);
    }
    for (const QString& text : host.texts())
        test::ChildReport(text);
    InstallModalFormRunner(nullptr);
    FreeArchives();
    // The wait window and the rest of the run's state go before the exit's leak check.
    ResetRegisteredState();
    test::ChildReport(QStringLiteral("done"));
    return 0;
}

test::ChildRoutineRegistration g_conversionRun("conversion-run", ConversionRun);

class WorkUnderWayTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        UseConversionFolder(base());
        // The history a conversion may show at its end.
        test::ScriptModalFormIfShown<TFormAgg>([](TFormAgg&) { return int(QDialog::Rejected); });
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeArchives();
        ProgramFolderTest::TearDown();
    }

    void writeOldLedgers(int years)
    {
        for (int y = 0; y < years; ++y) {
            const int year = 2015 - y;
            QByteArray bytes;
            for (int k = 0; k < kLedgerRecords; ++k)
                bytes += OldLedgerRecord(k + 1, year);
            writeFile(QStringLiteral("Dati/Archivi/PnotaMag.a%1").arg(year % 100, 2, 10, QLatin1Char('0')), bytes);
        }
    }

    // Every file of the archive folder but the conversion logs, by name.
    std::map<QString, QByteArray> archiveState() const
    {
        std::map<QString, QByteArray> files;
        const QDir dir(path("Dati/Archivi"));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            if (!name.startsWith(QStringLiteral("LogTrasf-")))
                files[name] = readFile(QStringLiteral("Dati/Archivi/") + name);
        return files;
    }

    bool markStands() const { return fileExists(QStringLiteral("Dati/Archivi/LavoroInCorso.dat")); }
};

TEST_F(WorkUnderWayTest, AConversionStoppedByAFailedWriteIsOfferedAgainAtTheNextOpening)
{
    writeOldLedgers(2);
    // The second year's ledger fails half way: the first one is converted, its old file erased.
    ConversionWriteProbe() = [](const QString& target, qint64 record) {
        if (target.contains(QStringLiteral(".a14")) && record == 10)
            throw IoError(QStringLiteral("Write"), target, 112);
    };
    EXPECT_THROW(ConvertPreviousVersionData(true), IoError);
    ConversionWriteProbe() = nullptr;
    ASSERT_TRUE(markStands());
    WorkUnderWay work;
    ASSERT_TRUE(ReadWorkUnderWay(work));
    EXPECT_EQ(work.kind, WorkUnderWayKind::PreviousVersionConversion);
    EXPECT_TRUE(work.deleteOld);
    EXPECT_FALSE(fileExists("Dati/Archivi/PnotaMag.a15"));
    EXPECT_TRUE(fileExists("Dati/Archivi/PnotaMag.a14"));

    // Another station only tells where to run it again.
    dialogs().Clear();
    CheckWorkLeftUnderWay(false);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().first().contains("non è stata completata")) << dialogs().texts().first().toStdString();
    EXPECT_TRUE(dialogs().texts().first().contains("postazione server"));
    // No: the mark stays and says so.
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerNo);
    CheckWorkLeftUnderWay(true);
    ASSERT_EQ(dialogs().texts().size(), 2);
    EXPECT_TRUE(dialogs().texts().first().contains("Ripeto ora la trasformazione"));
    EXPECT_TRUE(dialogs().texts().last().contains("prossima apertura"));
    EXPECT_TRUE(markStands());
    EXPECT_TRUE(fileExists("Dati/Archivi/PnotaMag.a14"));
    // Si: the rest is converted, with the old files erased as the first run would have, and the
    // mark goes.
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerYes);
    CheckWorkLeftUnderWay(true);
    EXPECT_FALSE(markStands());
    EXPECT_FALSE(fileExists("Dati/Archivi/PnotaMag.a14"));
    const auto state = archiveState();
    EXPECT_EQ(state.size(), 2u);
    for (const auto& [name, bytes] : state)
        EXPECT_EQ(bytes.size(), kLedgerRecords * 361) << name.toStdString();
    // Nothing is left to tell at the following opening.
    dialogs().Clear();
    CheckWorkLeftUnderWay(true);
    EXPECT_TRUE(dialogs().texts().isEmpty());
    // The opening asks through its startup hook.
    RestoreDefaultStartupActionServices();
    EXPECT_TRUE(bool(StartupActionServices().CheckWorkLeftUnderWay));
}

TEST_F(WorkUnderWayTest, ARestoreCutShortIsReportedUntilARestoreEndsWhole)
{
    EditionCode = 1;
    CurrentDocumentYear = 2015;
    BackupPhotos = false;
    JournalFolder = ArchiveRootFolder;
    ASSERT_TRUE(QDir().mkpath(path("Vecchio/Archivi")));
    writeFile(QStringLiteral("Vecchio/Archivi/CLIENTI.A1K"), "customers");
    QByteArray ledger;
    for (int k = 0; k < 20; ++k)
        ledger += OldLedgerRecord(k + 1, 2015);
    writeFile(QStringLiteral("Vecchio/Archivi/PnotaMag.a15"), ledger);
    const auto restore = [this] {
        TFormCpxPer form;
        form.PrepareDataCopy(true, path("Vecchio/Archivi"), QString());
        form.CheckBox_RipristinaTutti->setChecked(true);
        form.CheckBox_Versioni->setChecked(true);
        form.RadioGroup_Versioni->setItemIndex(1);
        form.RunDataCopy();
    };
    // The conversion after the copy fails: the restore is cut short.
    ConversionWriteProbe() = [](const QString& target, qint64 record) {
        if (record == 5)
            throw IoError(QStringLiteral("Write"), target, 112);
    };
    EXPECT_THROW(restore(), IoError);
    ConversionWriteProbe() = nullptr;
    WorkUnderWay work;
    ASSERT_TRUE(ReadWorkUnderWay(work));
    EXPECT_EQ(work.kind, WorkUnderWayKind::Restore);
    EXPECT_TRUE(work.detail.contains("Vecchio")) << work.detail.toStdString();
    for (int opening = 0; opening < 2; ++opening) {
        dialogs().Clear();
        CheckWorkLeftUnderWay(true);
        ASSERT_EQ(dialogs().texts().size(), 1);
        const QString told = dialogs().texts().first();
        EXPECT_TRUE(told.contains("Il ripristino degli archivi iniziato il")) << told.toStdString();
        EXPECT_TRUE(told.contains("non è stato completato"));
        EXPECT_TRUE(told.contains("Ripetere il ripristino"));
        EXPECT_TRUE(markStands());
    }
    // The restore run again to its end takes the mark away.
    restore();
    EXPECT_FALSE(markStands());
    EXPECT_TRUE(fileExists("Dati/Archivi/CLIENTI.A1K"));
    dialogs().Clear();
    CheckWorkLeftUnderWay(true);
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(" | ").toStdString();
}

TEST_F(WorkUnderWayTest, AConversionKilledAnywhereEndsWholeAfterTheNextOpening)
{
    writeOldLedgers(kYears);
    const auto pristine = archiveState();
    const test::FolderSnapshot snapshot(path("Dati"));
    int convertMs = 0;
    {
        test::ChildProcess run;
        ASSERT_TRUE(run.Start("conversion-run", {base(), QStringLiteral("convert")}));
        ASSERT_EQ(run.Wait(300000), 0);
        const QStringList told = run.Reports();
        EXPECT_TRUE(told.filter("§§§").isEmpty() && told.contains("done")) << told.join(u'\n').toStdString();
        const QStringList converted = told.filter(QStringLiteral("converted "));
        ASSERT_EQ(converted.size(), 1) << told.join(u'\n').toStdString();
        convertMs = converted.front().mid(10).toInt();
    }
    const auto whole = archiveState();
    ASSERT_EQ(whole.size(), std::size_t(kYears));
    ASSERT_FALSE(markStands());

    test::KillMoments moments;
    int killedInside = 0;
    int redone = 0;
    for (int trial = 0; trial < test::CrashTrials(3); ++trial) {
        SCOPED_TRACE(trial);
        snapshot.Restore();
        {
            test::ChildProcess run;
            ASSERT_TRUE(run.Start("conversion-run", {base(), QStringLiteral("convert")}));
            ASSERT_TRUE(run.WaitForReports(1, 60000)) << run.Reports().join(u'\n').toStdString();
            QThread::msleep(moments.Next(std::max(convertMs * 5 / 4, 2)));
            run.Kill();
            killedInside += run.Reports().filter(QStringLiteral("converted ")).isEmpty() ? 1 : 0;
        }
        const bool markLeft = markStands();
        {
            test::ChildProcess open;
            ASSERT_TRUE(open.Start("conversion-run", {base(), QStringLiteral("open")}));
            ASSERT_EQ(open.Wait(300000), 0);
            const QStringList told = open.Reports();
            EXPECT_TRUE(told.filter("§§§").isEmpty() && told.contains("done")) << told.join(u'\n').toStdString();
            const bool asked = !told.filter(QStringLiteral("Ripeto ora la trasformazione")).isEmpty();
            EXPECT_EQ(asked, markLeft) << told.join(u'\n').toStdString();
            redone += asked ? 1 : 0;
        }
        // Whole: every ledger converted once and its old file erased, or (killed before the mark)
        // nothing touched at all; never a half.
        const auto after = archiveState();
        EXPECT_TRUE(after == whole || after == pristine) << "files: " << after.size();
        EXPECT_FALSE(markStands());
    }
    RecordProperty("killed_inside_the_conversion", killedInside);
    RecordProperty("run_again_at_the_next_opening", redone);
}

}  // namespace
}  // namespace zel::work_under_way_test
