/*
 * Saves and loads the program's settings and checks both the global variables and the lines of the
 * files. A setting is found by its line position alone, so the tests name lines from 1 while the
 * split lists count from 0. SaveSystemParameters writes zeSys.dat and the working folders in
 * 3Dir_Sys.dat, and in multi-user mode also zeSysMul.dat in the archive folder, whose values win
 * on load. Because the settings are globals, a value left from a save could pass for a loaded one,
 * so several tests change it in between. The second fixture works on the shared file alone and
 * records waits instead of sleeping.
 */
#include "archive/system_parameters.h"

#include "archive/parameter_files.h"
#include "archive/workspace.h"
#include "core/clock.h"
#include "core/grid_helpers.h"
#include "core/dates.h"
#include "core/expression_evaluator.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/accounting_hooks.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/system_settings.h"
#include "core/window_colours.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

namespace zel {
namespace {

class SystemParametersTest : public test::ProgramFolderTest {
protected:
    QStringList messages() const { return dialogs().texts(); }

    // Each line keeps its CR, so a blank line is "\r" and not empty. Only the empty piece after
    // the final newline is removed, which makes the size equal to the number of lines in the file.
    static QList<QByteArray> linesOf(const QByteArray& bytes)
    {
        QList<QByteArray> lines = bytes.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // A zeSys.dat as the first run writes it, with some lines replaced (line numbers from 1).
    void writeSystemFile(const std::map<int, QByteArray>& changes)
    {
        // Puts the settings back to their defaults before saving, so a test must set its own
        // globals after calling this helper.
        SetSystemParameterDefaults();
        SaveSystemParameters();
        QList<QByteArray> lines = linesOf(readFile("Dati/Sys/zeSys.dat"));
        // Line numbers are not checked against the length of the file; they must lie between 1 and
        // its line count.
        for (const auto& [line, text] : changes)
            lines[line - 1] = text + "\r";
        writeFile("Dati/Sys/zeSys.dat", lines.join('\n') + "\n");
        // The save has also written the working folders; without that file the next load takes its
        // settings from the changed zeSys.dat alone.
        QFile::remove(path("Dati/3Dir_Sys.dat"));
    }
};

TEST_F(SystemParametersTest, TheFilesHaveTheirLineCounts)
{
    // Other tests compare file lengths with these constants, so a line added to a table needs its
    // constant changed too.
    EXPECT_EQ(SystemParameterLines().size(), size_t(SystemParameterLineCount));
    EXPECT_EQ(SharedSystemParameterLines().size(), size_t(SharedSystemParameterLineCount));
}

TEST_F(SystemParametersTest, FirstRunSavesTheDefaultsWithoutBackups)
{
    // False means that no file was found, yet the globals hold the defaults afterwards, as the
    // checks below show.
    EXPECT_FALSE(LoadSystemParameters());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(SalesPriceFormatCode, 12);
    EXPECT_EQ(QuantityFormatCode, 14);
    EXPECT_EQ(ReceiptsMovementCode, QStringLiteral("EIF01"));
    EXPECT_EQ(BackupFolders[2], QStringLiteral(".Salva3"));
    EXPECT_EQ(PdfScaleFactor, 1.332);
    EXPECT_TRUE(EInvoicesOn);
    EXPECT_FALSE(CustomisableArchives);
    EXPECT_EQ(EuroLiraRate, 1936.27);
    EXPECT_FALSE(IsServerStation);

    SaveSystemParameters();
    const QByteArray bytes = readFile("Dati/Sys/zeSys.dat");
    const QList<QByteArray> lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), SystemParameterLineCount);
    for (const QByteArray& line : lines)
        EXPECT_TRUE(line.endsWith('\r'));
    EXPECT_EQ(lines[0], QByteArray("1\r"));      // thousands separator
    EXPECT_EQ(lines[1], QByteArray("1\r"));      // flag on
    EXPECT_EQ(lines[14], QByteArray("\r"));      // reserved flag
    EXPECT_EQ(lines[22], QByteArray("EIF01\r"));
    // An inverted flag is stored as "1" when the setting is off and blank when it is on.
    EXPECT_EQ(lines[91], QByteArray("1\r"));     // inverted flag, off
    EXPECT_EQ(lines[92], QByteArray("\r"));      // inverted flag, on
    EXPECT_EQ(lines[104], QByteArray("15269887\r"));
    EXPECT_EQ(lines[51], QByteArray(".Salva1\r"));
    EXPECT_EQ(linesOf(readFile("Dati/3Dir_Sys.dat")).size(), 6);
    EXPECT_EQ(QDir(SysFolder).entryList(QDir::Files), QStringList{QStringLiteral("zeSys.dat")});

    // After a load of the saved file, the next save takes the backups.
    ASSERT_TRUE(LoadSystemParameters());
    SaveSystemParameters();
    const QStringList files = QDir(SysFolder).entryList(QDir::Files, QDir::Name);
    // In this sort order capitals come before small letters, so .Old and .Sv stand before .dat.
    ASSERT_EQ(files.size(), 3) << files.join(' ').toStdString();
    EXPECT_EQ(files[0], QStringLiteral("zeSys.Old"));
    EXPECT_TRUE(files[1].startsWith(QStringLiteral("zeSys.Sv")));
    // The copy holds the file as it was before the second save.
    EXPECT_EQ(readFile("Dati/Sys/zeSys.Old"), bytes);
    EXPECT_TRUE(QFileInfo::exists(path("Dati/3Dir_Sys.Old")));
}

TEST_F(SystemParametersTest, DefaultsDrawTheBackupIntervalsAndFollowMultiUserMode)
{
    // The intervals are drawn at random, so a single pass could lie within the bounds by chance;
    // forty make a wrong bound likely to show.
    for (int draw = 0; draw < 40; ++draw) {
        SetSystemParameterDefaults();
        EXPECT_GE(BackupFolderIntervalDays[0], 1);
        EXPECT_LE(BackupFolderIntervalDays[0], 11);
        EXPECT_GE(BackupFolderIntervalDays[1], 1);
        EXPECT_LE(BackupFolderIntervalDays[1], 37);
        EXPECT_GE(BackupFolderIntervalDays[2], 1);
        EXPECT_LE(BackupFolderIntervalDays[2], 5);
    }
    EXPECT_FALSE(ArchiveIntegrityCheck);
    // Has to be set before the defaults are taken, because they turn on the integrity check and
    // the server role according to it.
    MultiUserMode = true;
    SetSystemParameterDefaults();
    EXPECT_TRUE(ArchiveIntegrityCheck);
    EXPECT_TRUE(IsServerStation);
    EXPECT_TRUE(DocumentPostingDefaults.isEmpty());
}

TEST_F(SystemParametersTest, ASavedFileIsSavedAgainByteForByte)
{
    SetSystemParameterDefaults();
    ThousandsSeparatorMode = 0;
    // Four decimals on a value above a thousand, and below it a negative fraction: grouping digits
    // or rounding to two decimals would change them.
    DefaultVatPercent = 1234.5678;
    PurchaseCostIncreaseAlertPercent = -0.125;
    StationName = QStringLiteral("Cassa 2");
    // Index 44 is the last unit formula and 59 with 1 the last user formula, so a table cut short
    // would lose them.
    UnitQuantityFormulas[44] = QStringLiteral("[L]*[H]");
    UserUnitFormulas[59][1] = QStringLiteral("[L]/2");
    DocumentPostingDefaults = QStringLiteral("S|EIF01|1|");
    SaveSystemParameters();
    const QByteArray first = readFile("Dati/Sys/zeSys.dat");

    ASSERT_TRUE(LoadSystemParameters());
    EXPECT_EQ(DefaultVatPercent, 1234.5678);
    EXPECT_EQ(PurchaseCostIncreaseAlertPercent, -0.125);
    EXPECT_EQ(UnitQuantityFormulas[44], QStringLiteral("[L]*[H]"));
    EXPECT_EQ(UserUnitFormulas[59][1], QStringLiteral("[L]/2"));
    SaveSystemParameters();
    // Comparing the bytes covers the lines that have no check of their own above.
    EXPECT_EQ(readFile("Dati/Sys/zeSys.dat"), first);
}

TEST_F(SystemParametersTest, ReservedLinesWrittenBackAsReadOrEmptied)
{
    writeSystemFile({{15, "1"}, {16, "3,5"}, {25, "x"}, {95, "7"}, {127, "42"}, {143, "-3"}, {166, "1"}});
    ASSERT_TRUE(LoadSystemParameters());
    SaveSystemParameters();
    const QList<QByteArray> lines = linesOf(readFile("Dati/Sys/zeSys.dat"));
    EXPECT_EQ(lines[14], QByteArray("\r"));
    EXPECT_EQ(lines[15], QByteArray("\r"));
    EXPECT_EQ(lines[24], QByteArray("\r"));
    EXPECT_EQ(lines[94], QByteArray("\r"));
    EXPECT_EQ(lines[126], QByteArray("42\r"));
    EXPECT_EQ(lines[142], QByteArray("-3\r"));
    EXPECT_EQ(lines[165], QByteArray("1\r"));
}

TEST_F(SystemParametersTest, TheIntegrityCheckPrimingIsKeptOnLine166)
{
    ASSERT_FALSE(IntegrityCheckPrimed);
    IntegrityCheckPrimed = true;
    SaveSystemParameters();
    EXPECT_EQ(linesOf(readFile("Dati/Sys/zeSys.dat"))[165], QByteArray("1\r"));
    // Cleared between save and load, so the true below can come only from the file.
    IntegrityCheckPrimed = false;
    ASSERT_TRUE(LoadSystemParameters());
    EXPECT_TRUE(IntegrityCheckPrimed);
}

TEST_F(SystemParametersTest, LoadChecksCorrectOutOfRangeValues)
{
    StationCount = 3;
    writeSystemFile({{28, "7"}, {72, "150"}, {105, "5"}, {107, "-1"}, {146, ""}, {91, ""}, {147, "0"},
                     {71, "1"}, {142, ""}, {341, "1"}, {337, "1"}, {19, "11"}, {117, "1"}});
    // Set again after the helper has run the defaults, because the load compares the station
    // number with it.
    StationCount = 3;
    ASSERT_TRUE(LoadSystemParameters());
    EXPECT_EQ(StationNumber, 3);
    EXPECT_EQ(MainDepartment, 99);
    EXPECT_EQ(TableRowColour, 15269887);
    EXPECT_EQ(TableRowColour2, 16510950);
    EXPECT_EQ(PdfScaleFactor, 1.332);
    EXPECT_EQ(StockLedgerMonthsToAnalyse, 6);
    EXPECT_EQ(FiscalPrinterComPort, 1);
    // The stored kind 1 is an old one: the load upgrades it to 10 and with it sets a description
    // length of 10 and upper case, the same rule the next test checks directly.
    EXPECT_EQ(FiscalPrinterKind, 10);
    EXPECT_EQ(ReceiptDescriptionLength, 10);
    EXPECT_TRUE(FiscalTextUpperCase);
    EXPECT_TRUE(AddMeasureMultiple);
    // The two measure options exclude each other, and AddMeasureMultiple wins when both are on.
    EXPECT_FALSE(ApplyMultipleToDimensions);
    EXPECT_EQ(GridPrintFontSize, 11);
    EXPECT_EQ(TableCellIndent, 2);
    // Corrections are made silently.
    EXPECT_TRUE(messages().empty());

    // A blank station number becomes station 1, not the highest one.
    writeSystemFile({{28, ""}});
    ASSERT_TRUE(LoadSystemParameters());
    EXPECT_EQ(StationNumber, 1);
}

TEST_F(SystemParametersTest, FiscalPrinterKindsOfOlderVersionsAreUpgraded)
{
    struct Case {
        int kind, length;
        int expectKind, expectLength;
        bool expectUpper;
    };
    // Kinds 0 and 1 both become 10, 2 becomes 11 and 3 becomes 12, while 12 is already current and
    // stays. Kind 0 fills in a length of 20 only where none is set, so 8 is kept; kind 1 brings
    // length 10 and upper case.
    for (const Case c : {Case{0, 0, 10, 20, false}, Case{0, 8, 10, 8, false}, Case{1, 0, 10, 10, true},
                         Case{2, 0, 11, 0, false}, Case{3, 5, 12, 5, false}, Case{12, 0, 12, 0, false}}) {
        FiscalPrinterKind = c.kind;
        ReceiptDescriptionLength = c.length;
        // Cleared for each case, because the case with kind 1 turns it on and the ones after it
        // expect it off.
        FiscalTextUpperCase = false;
        UpgradeFiscalPrinterKind();
        EXPECT_EQ(FiscalPrinterKind, c.expectKind) << c.kind;
        EXPECT_EQ(ReceiptDescriptionLength, c.expectLength) << c.kind;
        EXPECT_EQ(FiscalTextUpperCase, c.expectUpper) << c.kind;
    }
}

TEST_F(SystemParametersTest, ALetterOnANumericLineGivesZeroAndOneMessage)
{
    // "1a" gives 0 and not 1: a line with a letter in it is not read up to the letter. Two bad
    // lines still give one message.
    writeSystemFile({{7, "1a"}, {8, "abc"}});
    ASSERT_TRUE(LoadSystemParameters());
    EXPECT_EQ(SalesPriceFormatCode, 0);
    EXPECT_EQ(DocumentTotalsFormatCode, 0);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("Errore: Dati numerici errati -> zeSys.dat"));
}

TEST_F(SystemParametersTest, AShortFileLoadsEmptyValuesNotDefaults)
{
    // One line only; the rest count as blank, and a blank is a value of its own.
    // CustomisableArchives is off by default but on here, because its flag is inverted.
    writeFile("Dati/Sys/zeSys.dat", "0\r\n");
    ASSERT_TRUE(LoadSystemParameters());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(ThousandsSeparatorMode, 0);
    EXPECT_FALSE(RoundToDisplayedDecimals);    // flag: off
    EXPECT_EQ(SalesPriceFormatCode, 0);        // integer: 0
    EXPECT_TRUE(ReceiptsMovementCode.isEmpty());
    EXPECT_TRUE(CustomisableArchives);         // inverted flag: on
    EXPECT_TRUE(EInvoicePreservationOption);
    EXPECT_EQ(BackupFolders[0], QStringLiteral(".Salva1"));  // blank backup folders come back
}

TEST_F(SystemParametersTest, OldCopyLoadsWithoutWarningAndTheNextSaveKeepsIt)
{
    writeFile("Dati/D_Install.txt", "T:01/01/2026\r\n");
    writeSystemFile({{7, "15"}});
    writeFile("Dati/D_Install.txt", "T:01/01/2026\r\n");
    // Only the old copy is left. Its price format code 15 differs from the default 12, which shows
    // where the loaded value came from.
    QFile::rename(path("Dati/Sys/zeSys.dat"), path("Dati/Sys/zeSys.Old"));
    const QByteArray copy = readFile("Dati/Sys/zeSys.Old");

    ASSERT_TRUE(LoadSystemParameters());
    EXPECT_EQ(SalesPriceFormatCode, 15);
    // The load succeeded from the copy, but this flag speaks of zeSys.dat itself and stays false.
    EXPECT_FALSE(SystemParametersFound);
    EXPECT_TRUE(messages().empty());
    SaveSystemParameters();
    // A save that took its usual backup here would have overwritten the one copy the settings came
    // from.
    EXPECT_EQ(readFile("Dati/Sys/zeSys.Old"), copy);
    EXPECT_EQ(QDir(SysFolder).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("zeSys.Old"), QStringLiteral("zeSys.dat")}));
}

TEST_F(SystemParametersTest, MissingFilesAreWarnedAboutOnASetUpInstallationOnly)
{
    // D_Install.txt is what marks the installation as set up. Without it the same missing file
    // passes without a message, as in the first-run test, and in both cases the defaults are used.
    writeFile("Dati/D_Install.txt", "T:01/01/2026\r\n");
    EXPECT_FALSE(LoadSystemParameters());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("Attenzione! File parametri \"zeSys\" non trovato"));
    EXPECT_EQ(SalesPriceFormatCode, 12);
}

TEST_F(SystemParametersTest, SharedFileWinsInMultiUserMode)
{
    MultiUserMode = true;
    StationCount = 3;
    ArchiveRootFolder = QStringLiteral(".Archivi");
    QDir().mkpath(path("Dati/Archivi"));
    // The shared file as a station saves it, then changed to code 13.
    SetSystemParameterDefaults();
    // Set again after the defaults, since the save below needs it to place the shared file.
    ArchiveRootFolder = QStringLiteral(".Archivi");
    SaveSystemParameters();
    QList<QByteArray> shared = linesOf(readFile("Dati/Archivi/zeSysMul.dat"));
    ASSERT_EQ(shared.size(), SharedSystemParameterLineCount);
    shared[7] = "13\r";
    shared[263] = "S|EIF01|1|\r";
    writeFile("Dati/Archivi/zeSysMul.dat", shared.join('\n') + "\n");

    for (const int station : {1, 2}) {
        StationNumber = station;
        SaveSystemParameters();  // zeSys.dat with this station and code 12
        // The save just made has rewritten the shared file from memory with code 12, so the
        // version with 13 must be put back before the load.
        writeFile("Dati/Archivi/zeSysMul.dat", shared.join('\n') + "\n");
        ASSERT_TRUE(LoadSystemParameters());
        EXPECT_EQ(DocumentTotalsFormatCode, 13);
        EXPECT_EQ(DocumentPostingDefaults, QStringLiteral("S|EIF01|1|"));
        EXPECT_TRUE(SharedSystemParametersFound);
        // Station 1 is the server.
        EXPECT_EQ(IsServerStation, station == 1);
        // The load left 13 in memory. Back at 12, the next station's save puts 12 in zeSys.dat,
        // and 13 can again come only from the shared file.
        DocumentTotalsFormatCode = 12;
    }
}

TEST_F(SystemParametersTest, SharedLoadStopsOnExitAndCheckedOnlyByTheMeasureRule)
{
    MultiUserMode = true;
    ArchiveRootFolder = path("Archivi/");
    QDir().mkpath(ArchiveRootFolder);
    SetSystemParameterDefaults();
    ArchiveRootFolder = path("Archivi/");
    AddMeasureMultiple = true;
    ApplyMultipleToDimensions = true;
    TableRowColour = 3;
    SaveSharedSystemParameters();
    // Switched on again after the save, so that the final false can come only from the second
    // load.
    ApplyMultipleToDimensions = true;
    SharedSystemParametersFound = true;
    ExitRequested = true;
    // With an exit requested the load clears the found flag and then reads nothing, so the measure
    // option stays on.
    LoadSharedSystemParameters();
    EXPECT_FALSE(SharedSystemParametersFound);
    EXPECT_TRUE(ApplyMultipleToDimensions);
    ExitRequested = false;
    LoadSharedSystemParameters();
    EXPECT_TRUE(SharedSystemParametersFound);
    EXPECT_FALSE(ApplyMultipleToDimensions);
}

TEST_F(SystemParametersTest, AGivenPathTouchesNeitherCompanionFile)
{
    writeSystemFile({{8, "15"}});
    // Moved away, so no zeSys.dat stands in its usual place while the given path is loaded.
    QFile::rename(path("Dati/Sys/zeSys.dat"), path("import.dat"));
    writeFile("Dati/D_Install.txt", "T:01/01/2026\r\n");
    writeFile("Dati/Archivi/zeSysMul.dat", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n13\r\n");
    writeFile("Dati/3Dir_Sys.dat", ".Altrove\r\n\r\n\r\n\r\n\r\n");
    MultiUserMode = true;
    ArchiveRootFolder = QStringLiteral(".Archivi");
    XmlFolder = QStringLiteral(".Archivi\\Xml");

    ASSERT_TRUE(LoadSystemParameters(path("import.dat")));
    EXPECT_EQ(DocumentTotalsFormatCode, 15);
    EXPECT_FALSE(SharedSystemParametersFound);
    // The working folders of this installation stay.
    EXPECT_EQ(ArchiveRootFolder, QStringLiteral(".Archivi"));
    EXPECT_EQ(XmlFolder, QStringLiteral(".Archivi\\Xml"));

    // A given path that does not exist returns false without a message, although D_Install.txt
    // marks the installation as set up.
    EXPECT_FALSE(LoadSystemParameters(path("missing.dat")));
    EXPECT_TRUE(messages().empty());

    // The default file reads both.
    QFile::rename(path("import.dat"), path("Dati/Sys/zeSys.dat"));
    // Without a path the working folders are read from 3Dir_Sys.dat, and ".Altrove" replaces the
    // value kept until now.
    ASSERT_TRUE(LoadSystemParameters());
    EXPECT_EQ(ArchiveRootFolder, QStringLiteral(".Altrove"));
    EXPECT_TRUE(messages().empty());
}

// Copies a whole folder tree, as a user copying the program folder elsewhere.
void CopyFolderTree(const QString& from, const QString& to)
{
    // The iterator gives a folder before what is in it, so each target folder exists when its
    // files are copied. A failed ASSERT leaves only this function, and the calling test goes on.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The relative path is simply appended, so the target has to end with a slash.
        const QString target = to + QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir())
            ASSERT_TRUE(QDir().mkpath(target));
        else
            ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
    }
}

TEST_F(SystemParametersTest, FoldersInsideTheProgramFolderFollowACopyOfIt)
{
    // Folders as the folder picker gives them; "@" stands for the program folder in use.
    struct Case {
        QString* folder;
        QString chosen;
        // What the stored folder must stand for once the program runs from the copy, with "@" now
        // meaning the copy.
        QString resolvedInCopy;
    };
    // Beside the program folder, with a name that begins like it.
    const QString outside = base().chopped(1) + "-condivisa/Prima Nota/";
    // Folders inside the program folder move with it, including the program folder itself. The
    // neighbour whose path starts with the same letters and the Windows path must stay as chosen,
    // so comparing the beginnings of the paths is not enough.
    const std::vector<Case> cases = {
        {&XmlFolder, "@Dati/Archivi/Xml/", "@Dati/Archivi/Xml/"},
        {&ExchangeFolder, "@Esporta/Fatture", "@Esporta/Fatture"},
        {&DocPdfFolder, "@", "@"},
        {&ArchiveRootFolder, ".Archivi", "@Dati/Archivi"},
        {&JournalFolder, outside, outside},
        {&FiscalPrinterExchangeFolder, "C:\\Cassa\\Scambio\\", "C:\\Cassa\\Scambio\\"},
    };
    const auto in = [](const QString& text, const QString& programFolder) {
        return QString(text).replace(QLatin1Char('@'), programFolder);
    };
    // Stores the folders as absolute paths of the original; the save has to write them in a form
    // that does not tie them to that place.
    for (const Case& c : cases)
        *c.folder = in(c.chosen, base());
    SaveSystemParameters();

    QTemporaryDir copy(QDir::tempPath() + "/zel10-copy-XXXXXX");
    ASSERT_TRUE(copy.isValid());
    const QString copyBase = copy.path() + "/";
    CopyFolderTree(base(), copyBase);
    // Must come before SetProgramFolders, which derives DataFolder from it, as the ASSERT
    // confirms.
    SetProgramFileFolderOverride(copyBase);
    SetProgramFolders();
    ASSERT_EQ(DataFolder, copyBase + "Dati/");
    ASSERT_TRUE(LoadSystemParameters());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        // Compared after resolving, because the stored text need not be an absolute path.
        EXPECT_EQ(ResolveDataRelativePath(*c.folder).toStdString(), NativePath(in(c.resolvedInCopy, copyBase)).toStdString());
    }
    // What the copy writes lands in the copy.
    EXPECT_EQ(BuildFilePath(ExchangeFolder, "IT01234567890_00001.xml"),
              copyBase + "Esporta/Fatture/IT01234567890_00001.xml");
    EXPECT_EQ(BuildFilePath(XmlFolder, "IT01234567890_00001.xml"),
              copyBase + "Dati/Archivi/Xml/IT01234567890_00001.xml");
    EXPECT_TRUE(messages().empty());
}

TEST_F(SystemParametersTest, DuplicatedBillOfMaterialsIsStoredOnlyWithTheBillInDocuments)
{
    SetSystemParameterDefaults();
    BillOfMaterialsInDocuments = false;
    DuplicateBillOfMaterials = true;
    SaveSystemParameters();
    EXPECT_EQ(linesOf(readFile("Dati/Sys/zeSys.dat"))[123], QByteArray("1\r"));
    ASSERT_TRUE(LoadSystemParameters());
    EXPECT_FALSE(DuplicateBillOfMaterials);
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// Adds multi-user mode and an archive folder of its own to the parent fixture. Waits are collected
// rather than slept, so a test can check their lengths and still run at once.
class SharedSystemParametersTest : public SystemParametersTest {
protected:
    void SetUp() override
    {
        SystemParametersTest::SetUp();
        MultiUserMode = true;
        ArchiveRootFolder = path("Archivi/");
        QDir().mkpath(ArchiveRootFolder);
        SetWaitSecondsHandler([this](double seconds) { waits.push_back(seconds); });
        // Replaces the accounting hook with a counter, since the shared load calls it whether or
        // not the file could be read.
        AccountingServices().EnsureDocumentPostingDefaults = [this] { ++postingDefaultsCalls; };
    }

    std::vector<double> waits;
    int postingDefaultsCalls = 0;
};

TEST_F(SharedSystemParametersTest, AFileHeldByAnotherStationIsRetriedWithGrowingWaits)
{
    SetSystemParameterDefaults();
    ArchiveRootFolder = path("Archivi/");
    DocumentTotalsFormatCode = 13;
    SaveSharedSystemParameters();
    // Memory now says 12 and the file 13, so the value tells whether a load took place.
    DocumentTotalsFormatCode = 12;

    // The other station holds the file's companion lock, which outlives every save's rename.
    SharedFile otherStation;
    // The lock is held through an open object, so it lasts until Close below. Holding the data
    // file instead would not do, because a save replaces that file by renaming.
    ASSERT_TRUE(otherStation.OpenOrCreate(SharedParameterLockPath(SharedSystemParametersPath())));
    LoadSharedSystemParameters();
    EXPECT_FALSE(SharedSystemParametersFound);
    EXPECT_EQ(DocumentTotalsFormatCode, 12);
    // Three waits, each 0.12 seconds longer than the one before, 0.72 in all; then the load gives
    // up and keeps the values in memory.
    EXPECT_EQ(waits, (std::vector<double>{0.12, 0.24, 0.36}));
    EXPECT_EQ(postingDefaultsCalls, 1);

    // Saving while the other station holds it fails after the same waits and says so.
    waits.clear();
    SaveSharedSystemParameters();
    EXPECT_EQ(waits, (std::vector<double>{0.12, 0.24, 0.36}));
    // The one message comes from the save: the load that failed before it said nothing.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("zeSysMul.dat")));

    otherStation.Close();
    waits.clear();
    LoadSharedSystemParameters();
    EXPECT_TRUE(SharedSystemParametersFound);
    EXPECT_EQ(DocumentTotalsFormatCode, 13);
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(postingDefaultsCalls, 2);
}

TEST_F(SharedSystemParametersTest, SharedLinesStandWhereTheLayoutPutsThem)
{
    SetSystemParameterDefaults();
    ArchiveRootFolder = path("Archivi/");
    ThousandsSeparatorMode = 2;
    DocumentTotalsFormatCode = 13;
    ReceiptsMovementCode = QStringLiteral("RC");
    PaymentsMovementCode = QStringLiteral("PC");
    DescriptionCaseConversion = 2;
    AmountFormatCode = 15;
    TwoDigitYears = true;
    DuplicateBillOfMaterials = false;
    ExtraColumnNames[5] = QStringLiteral("X6");
    DimensionFormatCode = 16;
    UnitQuantityFormulas[0] = QStringLiteral("F1");
    UnitQuantityFormulas[44] = QStringLiteral("F45");
    UserUnitFormulas[0][0] = QStringLiteral("U1");
    // Each unit has two lines starting at 128, so this one stands at 128 + 59 * 2 + 1 = 247.
    UserUnitFormulas[59][1] = QStringLiteral("F60");
    PrintUnitsFrom = QStringLiteral("|MQ|");
    DeliveryNotesModuleTitle = QStringLiteral("DT");
    InvoicesModuleTitle = QStringLiteral("FT");
    DocumentPostingDefaults = QStringLiteral("S|EIF01|1|");
    DeliveredQuantityOn = true;
    // Belongs to one station only, so it must not reach the file that all stations read.
    StationName = QStringLiteral("not shared");
    SaveSharedSystemParameters();

    const QList<QByteArray> lines = linesOf(readFile("Archivi/zeSysMul.dat"));
    ASSERT_EQ(lines.size(), SharedSystemParameterLineCount);
    const std::map<int, QByteArray> expected = {
        {1, "2"},    {8, "13"},    {15, ""},      {20, "RC"},  {21, "PC"},          {22, "2"},
        {28, "15"},  {32, "1"},    {57, "1"},     {66, "X6"},  {80, "16"},          {83, "F1"},
        {127, "F45"}, {128, "U1"}, {247, "F60"},  {248, "|MQ|"}, {262, "DT"},       {263, "FT"},
        {264, "S|EIF01|1|"},       {265, "1"}};
    for (const auto& [line, text] : expected)
        EXPECT_EQ(lines[line - 1], text + "\r") << "line " << line;
    EXPECT_FALSE(readFile("Archivi/zeSysMul.dat").contains("not shared"));
}

TEST_F(SharedSystemParametersTest, AMissingSharedFileIsNotWaitedFor)
{
    // A missing file is told apart from a held one: there is no retry and no message, but the
    // accounting hook is still called.
    LoadSharedSystemParameters();
    EXPECT_FALSE(SharedSystemParametersFound);
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(postingDefaultsCalls, 1);
}

TEST_F(SystemParametersTest, WindowColoursTakeTheEditionDefaultsUnlessCustom)
{
    struct Case {
        QByteArray custom, light, dark;
        int edition;
        int expectedLight, expectedDark;
    };
    const Case cases[] = {
        {"", "255", "65280", 1, 0xF7E1CC, 0x933E0D},     // not custom: defaults
        {"1", "5", "65280", 1, 0xF7E1CC, 0x933E0D},      // custom but a light colour of 5
        {"1", "255", "65280", 1, 255, 65280},            // the user's own pair
        {"", "255", "65280", 2, 0xF0FBFF, 0x000080},     // the sibling edition's pair
    };
    for (const Case& c : cases) {
        // The file is always written as edition 1, and the edition of the case is set only for the
        // load. The colours found therefore depend on the rule applied by the load.
        EditionCode = 1;
        writeSystemFile({{151, c.custom}, {152, c.light}, {153, c.dark}});
        EditionCode = c.edition;
        LoadSystemParameters();
        EXPECT_EQ(WindowGradientStartColour, c.expectedLight) << c.light.constData();
        EXPECT_EQ(WindowGradientEndColour, c.expectedDark) << c.light.constData();
        // The second gradient follows the first in every case.
        EXPECT_EQ(SecondGradientStartColour, c.expectedLight);
        EXPECT_EQ(SecondGradientEndColour, c.expectedDark);
    }
    // Storing applies the rule too: a custom flag with a blank light colour saves the defaults.
    EditionCode = 1;
    // Custom is on but the light colour is 0, so the save falls back to the edition's pair as the
    // load does.
    CustomWindowColour = true;
    WindowGradientStartColour = 0;
    WindowGradientEndColour = 0;
    SaveSystemParameters();
    const QList<QByteArray> lines = linesOf(readFile("Dati/Sys/zeSys.dat"));
    EXPECT_EQ(lines[151].trimmed(), QByteArray::number(0xF7E1CC));
    EXPECT_EQ(lines[152].trimmed(), QByteArray::number(0x933E0D));
}

}  // namespace
}  // namespace zel
