/*
 * Checks the periodic backup from the choice of a target folder to the files found in it. The
 * settings live in shared arrays for three folders: path, interval in days, enabled flag and day
 * of the last backup. RunPeriodicBackup tries the folders that are due, copies the data and
 * records the day for those written; the tests also call its building blocks directly, namely
 * folder resolution, due margin, extension filter and folder copy. The clock is pinned, so dates
 * and the marker text are predictable.
 */
#include "shell/periodic_backup.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zel {
namespace {

class PeriodicBackupTest : public test::ProgramFolderTest {
protected:
    // Sets up three folders that are all due: never written, with an interval of one day. The
    // arrays count from 0 while folder numbers and the names Copie1 to Copie3 count from 1.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // The archive root inside the data folder, with two data files.
        ArchiveRootFolder = ".Archivi";
        // The leading dot of the archive root stands for the data folder, so .Archivi resolves to
        // Dati/Archivi, where these files go.
        writeFile("Dati/Archivi/Clienti.Dat", "clienti");
        writeFile("Dati/Archivi/Clienti.A1R", "records");
        for (int n = 0; n < 3; ++n) {
            BackupFolders[n] = path(QStringLiteral("Copie%1").arg(n + 1));
            BackupFolderIntervalDays[n] = 1;
            LastBackupDays[n] = 0;
        }
        // With the monthly option on, folder 3 would get a month suffix and written(3) would look
        // in the wrong place.
        MonthlyBackupFolder3 = false;
        pinDay(QDate(2026, 3, 10));
    }

    static void pinDay(const QDate& day) { PinClock(QDateTime(day, QTime(12, 0))); }
    // Builds the same kind of day key that the program stores in LastBackupDays, where 0 means
    // never.
    static int key(const QDate& day) { return MakeDateKey35(day.day(), day.month(), day.year()); }
    // Takes the folder number from 1 and looks for one known file under the default folder names,
    // so it says nothing about a folder a test has renamed.
    bool written(int n) const { return fileExists(QStringLiteral("Copie%1/Clienti.Dat").arg(n)); }
    // Qt changes file times only on an open file. ReadWrite keeps the content, whereas WriteOnly
    // would empty the file. Call this after writing, since a write moves the time on.
    void setTime(const QString& relative, const QDateTime& time) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    QDateTime timeOf(const QString& relative) const { return QFileInfo(path(relative)).lastModified(); }
};

TEST_F(PeriodicBackupTest, BackupFoldersResolveUnderTheOtherFilesFolder)
{
    struct Case {
        int company;
        bool suffixOn;
        const char* expected;
    };
    // The company index counts from 0 and the suffix from 1, so index 1 gives _02. The first
    // company gets no suffix even with the option on.
    const Case cases[] = {
        {0, true, "Altri/Salva1"},
        {0, false, "Altri/Salva1"},
        {1, true, "Altri/Salva1_02"},
        {1, false, "Altri/Salva1"},
    };
    // For backup folders the leading dot stands for the Altri folder, not for the data folder as
    // with the archive root.
    BackupFolders[0] = ".Salva1";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + (c.suffixOn ? " suffix on" : " suffix off"));
        CurrentCompanyIndex = c.company;
        CompanyNumberInBackupFolders = c.suffixOn;
        EXPECT_EQ(ResolveBackupFolder(1, QDate(2026, 1, 5)), path(c.expected));
    }

    // Folder 3 one per month: one trailing backslash goes, the month's short name follows.
    CurrentCompanyIndex = 0;
    MonthlyBackupFolder3 = true;
    BackupFolders[2] = "E:\\Copie\\";
    EXPECT_EQ(ResolveBackupFolder(3, QDate(2026, 1, 20)), "E:\\Copie-Gen");
    BackupFolders[2] = ".Salva3";
    EXPECT_EQ(ResolveBackupFolder(3, QDate(2026, 12, 1)), path("Altri/Salva3-Dic"));
    // A blank path comes back as it is. With a month suffix it would no longer look blank and
    // would pass for a real folder.
    BackupFolders[2] = " ";
    EXPECT_EQ(ResolveBackupFolder(3, QDate(2026, 12, 1)), " ");
}

TEST_F(PeriodicBackupTest, IntervalsCountDaysAcrossMonthAndYearEnds)
{
    struct Case {
        QDate last, today;
        int interval;
        bool due;
    };
    // Both boundaries are tried with interval 7: 28 January to 4 February is exactly 7 days and
    // due, 30 December to 2 January is only 3 and not.
    const Case cases[] = {
        {QDate(2026, 1, 28), QDate(2026, 2, 1), 7, false},   // 4 days, not 7
        {QDate(2026, 1, 28), QDate(2026, 2, 4), 7, true},
        {QDate(2025, 12, 30), QDate(2026, 1, 2), 7, false},  // across the year end
        {QDate(2025, 12, 30), QDate(2026, 1, 6), 7, true},
        {QDate(2026, 3, 11), QDate(2026, 3, 10), 0, false},  // clock set back
        {QDate(2026, 3, 10), QDate(2026, 3, 10), 0, true},
        {QDate(2026, 3, 9), QDate(2026, 3, 10), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last.toString(Qt::ISODate).toStdString() + " -> " + c.today.toString(Qt::ISODate).toStdString());
        LastBackupDays[0] = key(c.last);
        BackupFolderIntervalDays[0] = c.interval;
        // Only the sign counts: 0 or more means the folder is due. Subtracting the stored keys as
        // plain numbers would not do, as the cases cross month and year ends.
        EXPECT_EQ(BackupMargin(1, "x", c.today) >= 0, c.due);
    }
    // A folder never written is due whatever its interval, even 400 days.
    LastBackupDays[0] = 0;  // never
    BackupFolderIntervalDays[0] = 400;
    EXPECT_GE(BackupMargin(1, "x", QDate(2026, 3, 10)), 0);
    // A blank path or a disabled folder is never due, although the last day still says never.
    EXPECT_LT(BackupMargin(1, " ", QDate(2026, 3, 10)), 0);
    BackupFolderEnabled[0] = false;
    EXPECT_LT(BackupMargin(1, "x", QDate(2026, 3, 10)), 0);
}

TEST_F(PeriodicBackupTest, RunChoosesFolderThreeThenTwoThenOne)
{
    const QDate today(2026, 3, 10);
    struct Case {
        const char* name;
        std::array<int, 3> intervals;
        bool onRequest;
        bool folder3Unreachable;
        bool written1, written2, written3;
    };
    // On request with all intervals 0 only folder 3 is written, because the run stops at the first
    // success. The automatic run does the same and then adds folder 1.
    const Case cases[] = {
        // Folder 1 with interval 0 also takes every automatic run.
        {"all intervals 0, automatic", {0, 0, 0}, false, false, true, false, true},
        {"all intervals 0, on request", {0, 0, 0}, true, false, false, false, true},
        {"folder 3 unreachable falls back to 2", {1, 1, 1}, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 3; ++n) {
            // Copies and recorded days from the previous case would otherwise make written() true
            // or a folder not due.
            QDir(path(QStringLiteral("Copie%1").arg(n + 1))).removeRecursively();
            BackupFolderIntervalDays[n] = c.intervals[n];
            LastBackupDays[n] = 0;
        }
        // The parent folder is missing and the copy makes only the last level of a path, so this
        // target cannot be created.
        BackupFolders[2] = c.folder3Unreachable ? path("missing/Copie3") : path("Copie3");
        dialogs().Clear();
        // The run says whether it wrote a folder.
        EXPECT_TRUE(RunPeriodicBackup(c.onRequest));
        EXPECT_EQ(written(1), c.written1);
        EXPECT_EQ(written(2), c.written2);
        EXPECT_EQ(written(3), c.written3);
        // The day is recorded only for a folder that was really written; the others stay at 0 and
        // remain due.
        EXPECT_EQ(LastBackupDays[0], c.written1 ? key(today) : 0);
        EXPECT_EQ(LastBackupDays[1], c.written2 ? key(today) : 0);
        EXPECT_EQ(LastBackupDays[2], c.written3 ? key(today) : 0);
        // The fallback is not silent: one message names the folder that failed, even though the
        // run as a whole succeeds.
        if (c.folder3Unreachable) {
            ASSERT_EQ(dialogs().shown().size(), 1u);
            EXPECT_TRUE(dialogs().last().request.text.contains("Non si riesce a salvare su: " + path("missing/Copie3")));
        } else {
            EXPECT_TRUE(dialogs().shown().empty());
        }
    }
}

TEST_F(PeriodicBackupTest, NoForFolderThreeStopsTheLaterFolders)
{
    ConfirmBeforeBackup = true;
    // Answers are queued before the run, since the question appears inside it.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(RunPeriodicBackup(true));
    // A single question shows that the No ended the run, and folders 2 and 1 were not offered.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Confermi salvataggio periodico dei dati (backup - copia di sicurezza)\r\nsu: "
                                                 + path("Copie3"));
    EXPECT_FALSE(written(1) || written(2) || written(3));

    // Automatic with interval 0: folder 1 is asked again even after the No.
    dialogs().Clear();
    BackupFolderIntervalDays[0] = 0;
    // Disabling folder 1 takes it out of the normal sequence, so its question can only come from
    // the interval 0 rule.
    BackupFolderEnabled[0] = false;
    // The No answers for folder 3, the Yes for folder 1. Folder 2 is not asked in between, which
    // is why two dialogs are expected.
    dialogs().QueueAnswer(kAnswerNo);
    dialogs().QueueAnswer(kAnswerYes);
    RunPeriodicBackup(false);
    EXPECT_EQ(dialogs().shown().size(), 2u);
    EXPECT_TRUE(written(1));
    EXPECT_FALSE(written(2) || written(3));
}

TEST_F(PeriodicBackupTest, DisabledAndBlockedRuns)
{
    // The presence of this file in the data folder is what blocks automatic runs; its content is
    // empty.
    writeFile("Dati/NoSalvataggioPeriodico.txt", "");
    // Off: nothing at all, not even the blocking message.
    AutomaticBackupOn = false;
    EXPECT_FALSE(RunPeriodicBackup(false));
    EXPECT_FALSE(RunPeriodicBackup(true));
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(written(3));

    AutomaticBackupOn = true;
    EXPECT_FALSE(RunPeriodicBackup(false));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text,
              "Salvataggi bloccati dalla presenza del file: \"NoSalvataggioPeriodico.txt\"");
    EXPECT_FALSE(written(3));
    // A run asked for by the user ignores the marker.
    RunPeriodicBackup(true);
    EXPECT_TRUE(written(3));
}

TEST_F(PeriodicBackupTest, ExtensionFilter)
{
    struct Case {
        const char* name;
        bool excluded;
    };
    // The filter lets through known data extensions and rejects the rest, so an unknown one like
    // a.b is out. Case does not matter, and a name without an extension, or ending in a dot, is
    // excluded.
    const Case cases[] = {
        {"Clienti.Dat", false}, {"Clienti.A1R", false}, {"Clienti.a1k", false}, {"doc.pdf", false},
        {"F0001.jpg", false},   {"fe.xml", false},      {"c.hlt", false},       {"a.db", true},
        {"Notes.html", true},   {"x.xlsx", true},       {"README", true},       {"a.", true},
        {"a.b", true},          {"zel.EXE", true},      {"x.dll", true},        {"h.Hlp", true},
        {"t.rtf", true},        {"s.inf", true},        {"c.CAP", true},        {"Dati", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsExcludedBackupExtension(c.name), c.excluded) << c.name;
}

TEST_F(PeriodicBackupTest, FolderCopyWritesMarkerAndAlternateCopiesAndKeepsTimes)
{
    writeFile("Dati/Archivi/Notes.html", "x");
    writeFile("Dati/Archivi/NOEXT", "x");
    // The folder's name would pass the extension filter, so this checks that folders are told
    // apart from files.
    writeFile("Dati/Archivi/Sub.Dat/inner.txt", "folder named like a file");
    // A date years before the pinned day, so a copy stamped with the current time could not pass
    // for one that kept the source's time.
    const QDateTime old(QDate(2020, 5, 6), QTime(7, 8, 9));
    setTime("Dati/Archivi/Clienti.Dat", old);

    int failed = 0;
    EXPECT_TRUE(CopyAllDataFiles(path("Dati/archivi"), path("Copia"), "*.*", false, true, &failed));
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(readFile("Copia/Clienti.Dat"), "clienti");
    // The alternate copy sits beside the main one, with the last letter of the extension replaced
    // by a dash: Dat becomes Da-.
    EXPECT_EQ(readFile("Copia/Clienti.Da-"), "clienti");
    EXPECT_EQ(readFile("Copia/Clienti.A1R"), "records");
    EXPECT_FALSE(fileExists("Copia/Notes.html"));
    EXPECT_FALSE(fileExists("Copia/NOEXT"));
    EXPECT_FALSE(QFileInfo(path("Copia/Sub.Dat")).exists());
    EXPECT_EQ(timeOf("Copia/Clienti.Dat"), old);
    // The marker holds the pinned time, day first, and ends with a line break.
    EXPECT_EQ(readFile("Copia/0-Data.txt"), " >>> Ultimo salvataggio >>> 10/03/2026 12:00:00\r\n");

    // Only the last level is made; "*.*" gives true for any existing folder, other masks only on a match.
    EXPECT_FALSE(CopyAllDataFiles(path("Dati/Archivi"), path("no/such"), "*.*", false, true));
    EXPECT_FALSE(CopyAllDataFiles(path("Dati/Missing"), path("Copia"), "*.*", false, true));
    ASSERT_TRUE(QDir(base()).mkpath("Empty"));
    EXPECT_TRUE(CopyAllDataFiles(path("Empty"), path("Copia"), "*.*", false, true));
    EXPECT_FALSE(CopyAllDataFiles(path("Empty"), path("Copia"), "*.pdf", false, true));
    // The mask ignores case: *.a1r finds Clienti.A1R.
    EXPECT_TRUE(CopyAllDataFiles(path("Dati/Archivi"), path("Copia"), "*.a1r", false, true));
}

TEST_F(PeriodicBackupTest, ChangedOnlyCopiesOnlyNewerFiles)
{
    const QDateTime first(QDate(2026, 3, 1), QTime(10, 0));
    setTime("Dati/Archivi/Clienti.Dat", first);
    setTime("Dati/Archivi/Clienti.A1R", first);
    // The first copy takes everything and keeps the source times, which is what the next run
    // compares against.
    ASSERT_TRUE(CopyAllDataFiles(path("Dati/Archivi"), path("Copia"), "*.*", false, false));

    // Both change; only the one whose time moved on is copied again.
    writeFile("Dati/Archivi/Clienti.Dat", "clienti 2");
    writeFile("Dati/Archivi/Clienti.A1R", "records 2");
    setTime("Dati/Archivi/Clienti.Dat", first.addSecs(3600));
    // The content is new but the time is set back to the copied one, so the file counts as
    // unchanged and the old copy stays.
    setTime("Dati/Archivi/Clienti.A1R", first);
    ASSERT_TRUE(CopyAllDataFiles(path("Dati/Archivi"), path("Copia"), "*.*", false, false));
    EXPECT_EQ(readFile("Copia/Clienti.Dat"), "clienti 2");
    EXPECT_EQ(readFile("Copia/Clienti.A1R"), "records");

    // Without the rule, or with the always-copy routine, every file goes.
    CopyAllDataFilesAlways(path("Dati/Archivi"), path("Copia"), "*.*", false, false);
    EXPECT_EQ(readFile("Copia/Clienti.A1R"), "records 2");
    // The always-copy routine must leave the shared rule switched on, or later runs would copy
    // everything.
    EXPECT_TRUE(BackupChangedDataOnly);
}

TEST_F(PeriodicBackupTest, RunFillsTheFolderWithTheWholeCopyChain)
{
    // The option is on, but the expected folder is plain Altri/Salva, as for company index 0 in
    // the folder test.
    CompanyNumberInBackupFolders = true;
    BackupFolders[0] = ".Salva";
    // Only folder 1 takes part, so the whole chain can be checked in one place.
    BackupFolderEnabled = {true, false, false};
    // These paths resolve under the data folder through the leading dot, like the archive root.
    // The first two lie inside the archives, the journal beside them.
    XmlFolder = ".Archivi/Xml";
    DocPdfFolder = ".Archivi/DocPdf";
    JournalFolder = ".PrimaNota";
    writeFile("Dati/PrimaNota/PrimaNota.Dat", "journal");
    // Both are jpg files in a photo folder; the name decides, and only the one beginning with F is
    // copied.
    writeFile("Dati/Archivi/Dati/d3/F0007.jpg", "photo");
    writeFile("Dati/Archivi/Dati/d3/G0007.jpg", "not a photo");
    writeFile("Dati/Archivi/Xml/IT01.xml", "xml");
    // With the clock in 2026 the year folder 2023 is still copied and 2022 is not. Archivio
    // Storico carries no year and is copied as well.
    writeFile("Dati/Archivi/Xml/Anno_2023/IT02.xml", "xml 2023");
    writeFile("Dati/Archivi/Xml/Anno_2022/IT03.xml", "too old");
    writeFile("Dati/Archivi/Xml/Archivio Storico/IT04.xml", "kept");
    writeFile("Dati/Archivi/DocPdf/Fattura 1.pdf", "pdf");
    writeFile("Dati/Archivi/DocPdf/Fattura 1.txt", "no");
    writeFile("Dati/Archivi/HL/Chiamata.hlt", "hl");
    // The files from Sys and the journal land at the top of the backup, next to the archives, and
    // the Dat files among them get alternate copies too.
    writeFile("Dati/Sys/zeSys.dat", "sys");
    writeFile("Dati/Sys/ARTICOLI_m.Dat", "articles");

    RunPeriodicBackup(false);
    EXPECT_TRUE(dialogs().shown().empty());
    const QString t = "Altri/Salva/";
    for (const char* file : {"Clienti.Dat", "Clienti.Da-", "Clienti.A1R", "0-Data.txt", "PrimaNota.Dat",
                             "PrimaNota.Da-", "Dati/d3/F0007.jpg", "Xml/IT01.xml",
                             "Xml/Anno_2023/IT02.xml", "Xml/Archivio Storico/IT04.xml", "DocPdf/Fattura 1.pdf",
                             "HL/Chiamata.hlt", "zeSys.dat", "zeSys.Da-", "ARTICOLI_m.Dat", "ARTICOLI_m.Da-"})
        EXPECT_TRUE(fileExists(t + file)) << file;
    // The PDF folder's files once, in "DocPdf": not at the top, where a restore takes the archives.
    for (const char* file : {"Dati/d3/G0007.jpg", "Xml/Anno_2022/IT03.xml", "DocPdf/Fattura 1.txt", "zeultima.dat",
                             "Fattura 1.pdf", "Fattura 1.txt"})
        EXPECT_FALSE(fileExists(t + file)) << file;
    // Only the folders the data had: the photos' d3, no other; no year the e-invoices never had.
    EXPECT_TRUE(QFileInfo(path(t + "Dati/d3")).isDir());
    // Subfolders are made only where there is something to copy; empty d9 or Anno_2026 folders
    // would mean they were created in advance.
    EXPECT_FALSE(QFileInfo(path(t + "Dati/d9")).exists());
    EXPECT_FALSE(QFileInfo(path(t + "Xml/Anno_2026")).exists());
    EXPECT_EQ(LastBackupDays[0], key(QDate(2026, 3, 10)));

    // Without photos the photo folders stay out.
    BackupPhotos = false;
    // The run above recorded today. With an interval of one day the folder would not be due again,
    // so the day is put back to never.
    LastBackupDays[0] = 0;
    // Otherwise the Dati folder of the first run would still be there and the last check would
    // fail.
    QDir(path(t)).removeRecursively();
    RunPeriodicBackup(false);
    EXPECT_TRUE(fileExists(t + "Clienti.Dat"));
    EXPECT_FALSE(QFileInfo(path(t + "Dati")).exists());
}

TEST_F(PeriodicBackupTest, AFailedCopyLeavesTheFolderNotWrittenAndTriesTheNext)
{
    // A folder in the way of a file (here the alternate copy) makes the system's copy fail.
    ASSERT_TRUE(QDir(base()).mkpath("Copie3/Clienti.Da-"));
    // Runs on request, so folder 3 is tried first and folder 2 is next in line.
    RunPeriodicBackup(true);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Non si riesce a salvare su: " + path("Copie3")));
    // One failed file is enough to make the folder count as not written. Its day stays at 0, so it
    // is still due at the next run.
    EXPECT_EQ(LastBackupDays[2], 0);
    EXPECT_TRUE(written(2));
    EXPECT_EQ(LastBackupDays[1], key(QDate(2026, 3, 10)));
}

}  // namespace
}  // namespace zel
