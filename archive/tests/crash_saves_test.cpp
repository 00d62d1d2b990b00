// Whole-file saves killed at random moments: a child process saves in a loop, the test kills it
// with SIGKILL and loads what is on disk. The load must find the last save the child reported or
// the one it was making, never a damaged or defaulted file. ZEL_CRASH_TRIALS sets the kills per
// kind of save (scripts/crash-saves runs many).

#include "archive/archive_load.h"
#include "archive/archive_options.h"
#include "archive/column_widths_counters.h"
#include "archive/parameter_files.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "archive/workspace_leftovers.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "testsupport/child_process.h"
#include "testsupport/kill_trials.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <iostream>
#include <set>

namespace zel {
namespace {

constexpr int kArchiveElements = 300;
const QString kArchiveName = QStringLiteral("PROVA");

void UseProgramFolder(const QString& base)
{
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    DocumentsFolder = ArchiveRootFolder;
}

const QString kCounterName = QStringLiteral("NP_Prova");

// The temporary files of saves below the program folder.
int LeftoverSaveFiles(const QString& base)
{
    int count = 0;
    QDirIterator it(base, {QStringLiteral("*.~*.tmp")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

qint64 WholeSlotFileSize()
{
    return qint64(MultiUserRecordCount()) * 4;
}

QString ElementText(int code)
{
    return QStringLiteral("Elemento %1 ").arg(code, 4, 10, QLatin1Char('0')).leftJustified(60, QLatin1Char('.'));
}

TINF_CAMPI TwoFields()
{
    TINF_CAMPI fields{};
    fields[1].NomeCampo = QStringLiteral("Codice");
    fields[1].InizioCampo = 1;
    fields[1].LunghCampo = 20;
    fields[2].NomeCampo = QStringLiteral("Descrizione");
    fields[2].InizioCampo = 21;
    fields[2].LunghCampo = 40;
    return fields;
}

// One save of generation i of a kind; the parent makes generation 0, the child 1, 2, ...
void SaveGeneration(const QString& kind, int i, ArchiveDescriptor& archive)
{
    if (kind == "system") {
        SystemParametersFound = true;
        SalesPriceFormatCode = i;
        JournalFolder = QStringLiteral(".Giornale%1\\").arg(i);
        SaveSystemParameters();
    } else if (kind == "personal") {
        PersonalisationFound = true;
        RibaParameterSetName = QStringLiteral("Riba%1").arg(i);
        SavePersonalisationFile();
    } else if (kind == "structure") {
        SAVE_A1K(kArchiveName, 2, 2, TwoFields(), i);
    } else if (kind == "rewrite") {
        // Every rewrite turns the order round, so every record moves.
        std::reverse(archive->Elements.begin(), archive->Elements.end());
        RewriteArchiveFile(archive.get());
    } else if (kind == "counter") {
        SaveNumProgMulti(i, kCounterName);
    } else if (kind == "options") {
        archive->DAT.NUMC_CODICE_AUT = i;
        SaveDatiArchMulti(archive.get());
    } else if (kind == "slots") {
        MultiUserMode = true;
        CreaRecMultiUt();
    }
}

int SaveLoop(const QStringList& arguments)
{
    ResetRegisteredState();
    test::InstallScriptedDialogHost();
    UseProgramFolder(arguments.value(0));
    const QString kind = arguments.value(1);
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, AArticoli78, kArchiveName);
    if (kind == "system")
        LoadSystemParameters();
    if (kind == "rewrite" && !LoadArchive(archive.get(), kArchiveName, false, true))
        return 2;
    for (int i = 1;; ++i) {
        SaveGeneration(kind, i, archive);
        test::ChildReport(QString::number(i));
    }
}

test::ChildRoutineRegistration g_saveLoop("save-loop", SaveLoop);

class CrashSavesTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        NewArchiveDescriptor(archive_, AArticoli78, kArchiveName);
    }

    // The generation found on disk for a kind, or -1 (with the reason) when the load was not clean.
    int LoadedGeneration(const QString& kind)
    {
        ResetRegisteredState();
        test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
        UseProgramFolder(base());
        int generation = -1;
        if (kind == "system") {
            SalesPriceFormatCode = -1;
            LoadSystemParameters();
            EXPECT_TRUE(SystemParametersFound);
            generation = SalesPriceFormatCode;
            const QString journal = QStringLiteral(".Giornale%1\\").arg(generation);
            // The folders file is saved right after zeSys.dat: one generation behind at most.
            EXPECT_TRUE(JournalFolder == journal || JournalFolder == QStringLiteral(".Giornale%1\\").arg(generation - 1))
                << JournalFolder.toStdString() << " with zeSys.dat at " << generation;
        } else if (kind == "personal") {
            LoadPersonalisationFile();
            EXPECT_TRUE(PersonalisationFound);
            if (RibaParameterSetName.startsWith("Riba"))
                generation = RibaParameterSetName.mid(4).toInt();
        } else if (kind == "structure") {
            QString name = kArchiveName;
            std::int32_t count = 0, recordClass = 0, number = -1;
            TINF_CAMPI fields{};
            if (LOAD_A1K(name, count, recordClass, fields, number) && count == 2 && recordClass == 2)
                generation = number;
        } else if (kind == "counter") {
            int number = -1;
            LoadNumProgMulti(number, kCounterName);
            generation = number;
        } else if (kind == "options") {
            NewArchiveDescriptor(archive_, AArticoli78, kArchiveName);
            archive_->DAT.NUMC_CODICE_AUT = -1;
            LoadDatiArchMulti(archive_.get());
            generation = archive_->DAT.NUMC_CODICE_AUT;
        } else if (kind == "slots") {
            // Every save writes the same zeros: a whole file is all there is to tell.
            const QFileInfo slotFile(ArchiveRootFolder + "InfoMu.dat");
            EXPECT_EQ(slotFile.size(), WholeSlotFileSize());
            generation = slotFile.size() == WholeSlotFileSize() ? 0 : -1;
        } else if (kind == "rewrite") {
            NewArchiveDescriptor(archive_, AArticoli78, kArchiveName);
            if (LoadArchive(archive_.get(), kArchiveName, false, true)) {
                std::set<std::pair<int, QString>> found;
                for (const ELEM& element : archive_->Elements)
                    found.insert({element.CodiceInt, element.STR_ELEM.text().left(60)});
                std::set<std::pair<int, QString>> expected;
                for (int code = 1; code <= kArchiveElements; ++code)
                    expected.insert({code, ElementText(code)});
                EXPECT_EQ(found, expected);
                EXPECT_EQ(QFileInfo(ArchiveRecordFilePath(kArchiveName)).size(),
                          qint64(kArchiveElements) * RecordSizeOfClass(2));
                // The first element tells the order, so the generation: reversed at odd ones.
                if (found == expected)
                    generation = archive_->Elements.first()->CodiceInt == 1 ? 0 : 1;
            }
        }
        EXPECT_TRUE(host.texts().isEmpty()) << host.texts().join(" | ").toStdString();
        return generation;
    }

    void PrepareGenerationZero(const QString& kind)
    {
        writeStructure(kArchiveName, {{"Codice", 1, 20}, {"Descrizione", 21, 40}}, 0, 2);
        if (kind == "rewrite") {
            std::vector<test::RecordSpec> rows;
            for (int code = 1; code <= kArchiveElements; ++code)
                rows.push_back({code, ElementText(code)});
            writeRecords(kArchiveName, 2, rows);
            return;
        }
        SaveGeneration(kind, 0, archive_);
    }

    void KillSavesOf(const QString& kind)
    {
        PrepareGenerationZero(kind);
        test::KillMoments random;
        int reported = 0;
        int killsWithLeftovers = 0;
        for (int trial = 0; trial < test::CrashTrials(4); ++trial) {
            SCOPED_TRACE(kind.toStdString() + " kill " + std::to_string(trial));
            test::ChildProcess child;
            ASSERT_TRUE(child.Start("save-loop", {base(), kind}));
            // Some saves complete, then the kill falls anywhere inside one.
            ASSERT_TRUE(child.WaitForReports(1 + random.Next(3), 60000)) << "the child never saved";
            struct timespec pause {0, long(random.Next(20000)) * 1000};
            ::nanosleep(&pause, nullptr);
            child.Kill();
            const QStringList reports = child.Reports();
            ASSERT_FALSE(reports.isEmpty());
            const int last = reports.last().toInt();
            // The next opening removes what the killed save left behind.
            ResetRegisteredState();
            UseProgramFolder(base());
            if (LeftoverSaveFiles(base()) > 0)
                ++killsWithLeftovers;
            RemoveLeftoverSaveFiles();
            EXPECT_EQ(LeftoverSaveFiles(base()), 0);
            const int loaded = LoadedGeneration(kind);
            if (kind == "rewrite" || kind == "slots") {
                // Only the order tells generations apart: any whole order is a complete save.
                EXPECT_GE(loaded, 0);
            } else {
                EXPECT_TRUE(loaded == last || loaded == last + 1) << "loaded " << loaded << ", last saved " << last;
                // The next child starts again from 1: keep the generations increasing.
                if (loaded >= 0)
                    SaveGeneration(kind, 0, archive_);
            }
            reported += int(reports.size());
        }
        EXPECT_GT(reported, 0);
        std::cout << "[ kills ] " << kind.toStdString() << ": " << test::CrashTrials(4) << " kills, "
                  << killsWithLeftovers << " left a temporary file, every one removed at the next opening" << std::endl;
    }

    ArchiveDescriptor archive_;
};

TEST_F(CrashSavesTest, SystemParametersAndFoldersFileSurviveAKillAtAnyMoment)
{
    KillSavesOf("system");
}

TEST_F(CrashSavesTest, PersonalisationFileSurvivesAKillAtAnyMoment)
{
    KillSavesOf("personal");
}

TEST_F(CrashSavesTest, StructureFileSurvivesAKillAtAnyMoment)
{
    KillSavesOf("structure");
}

TEST_F(CrashSavesTest, CounterSurvivesAKillAtAnyMoment)
{
    KillSavesOf("counter");
}

TEST_F(CrashSavesTest, SharedArchiveOptionsSurviveAKillAtAnyMoment)
{
    KillSavesOf("options");
}

TEST_F(CrashSavesTest, SlotFileRecreationSurvivesAKillAtAnyMoment)
{
    KillSavesOf("slots");
}

TEST_F(CrashSavesTest, RecordFileRewriteLosesNoElementWhenKilled)
{
    KillSavesOf("rewrite");
}

}  // namespace
}  // namespace zel
