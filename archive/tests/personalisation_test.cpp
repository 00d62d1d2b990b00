/*
 * Tests how settings travel between global variables and two text files, the personal
 * Dati/Sys/zeultima.dat and Dati/Archivi/zeuMulti.dat, which workstations share. A setting is
 * found by its line number alone, and that number also fixes its kind: text, integer, real, flag
 * or inverted flag. The usual path is to set the defaults, save them, replace some lines, write
 * the file back and load it, then compare the globals or the bytes of a new save. The globals keep
 * their values between calls, so several tests spoil them before a load to prove that a value came
 * from the file.
 */
#include "archive/personalisation.h"

#include "archive/archive_model.h"
#include "archive/parameter_files.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/date_interest_calculators.h"
#include "core/dates.h"
#include "core/long_description_form.h"
#include "core/accounting_hooks.h"
#include "core/program_folders.h"
#include "core/about_box.h"
#include "core/slot_file.h"
#include "core/text_preview.h"
#include "core/users_rights.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QMap>

#include <stdexcept>

namespace zel {
namespace {

class PersonalisationTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ArchiveRootFolder = DataFolder + "Archivi/";
        QDir().mkpath(ArchiveRootFolder);
        TodayDay = 15;
        TodayMonth = 3;
        TodayYear = 2024;
        InstallationType = 2;  // a first run: no missing-file warnings
    }

    static QList<QByteArray> lines(const QByteArray& bytes)
    {
        QList<QByteArray> result = bytes.split('\n');
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        for (QByteArray& line : result)
            if (line.endsWith('\r'))
                line.chop(1);
        return result;
    }

    // Undoes lines(): the last line gets its CRLF too, so a CRLF file passes through both
    // unchanged.
    static QByteArray join(const QList<QByteArray>& fileLines)
    {
        QByteArray bytes;
        for (const QByteArray& line : fileLines)
            bytes += line + "\r\n";
        return bytes;
    }

    QList<QByteArray> personalisationLines() const { return lines(readFile("Dati/Sys/zeultima.dat")); }
    QList<QByteArray> sharedLines() const { return lines(readFile("Dati/Archivi/zeuMulti.dat")); }

    // The defaults as saved, with some lines changed (line numbers from 1).
    QByteArray defaultPersonalisationWith(const QList<std::pair<int, QByteArray>>& changes)
    {
        // Both calls have side effects: the settings in memory go back to their defaults and the
        // file on disk is overwritten. The changed bytes are only returned, so the caller has to
        // write them.
        SetPersonalisationDefaults();
        SavePersonalisationFile();
        QList<QByteArray> fileLines = personalisationLines();
        for (const auto& [line, value] : changes)
            fileLines[line - 1] = value;
        return join(fileLines);
    }

    QByteArray defaultSharedWith(const QList<std::pair<int, QByteArray>>& changes)
    {
        SetSharedPersonalisationDefaults();
        SaveSharedPersonalisationFile();
        QList<QByteArray> fileLines = sharedLines();
        for (const auto& [line, value] : changes)
            fileLines[line - 1] = value;
        return join(fileLines);
    }
};

// Checks the written form of each kind: 0 and an off flag are empty lines, a real has a decimal
// comma, and an inverted flag writes 1 for off and nothing for on.
TEST_F(PersonalisationTest, DefaultsAreSavedAs641LinesInTheirKinds)
{
    SetPersonalisationDefaults();
    SavePersonalisationFile();
    const QList<QByteArray> saved = personalisationLines();
    ASSERT_EQ(saved.size(), kPersonalisationLineCount);
    const int today = MakeDateKey35(15, 3, 2024);
    const std::pair<int, QByteArray> expected[] = {
        {1, "33"},
        {2, "1"},                       // flag on
        {18, "Vendita al dettaglio"},
        {23, "2"},
        {24, ""},                       // integer 0
        {30, "Carico Manuale"},
        {35, "0,1"},                    // real
        {41, "0001"},
        {42, "Clienti"},
        {44, "Cassa"},
        {46, "C"},                      // the character line
        {51, QByteArray(102, 'A')},
        {59, "Incasso Fattura"},
        {89, "F24"},
        {90, ""},
        {110, "1"},                     // inverted flag off
        {125, QByteArray::number(today)},
        {127, QByteArray::number(today)},
        {136, "Pagamento Fattura"},
        {252, "RiBaCost"},
        {313, "1"},                     // series count of slot 0
        {314, ""},                      // proposed index 0
        {327, "CONTATTI"},
        {452, "5"},
        {559, ""},                      // inverted flag on
        {617, "Dichiarazione di conformita"},
        {641, ""},
    };
    for (const auto& [line, value] : expected)
        EXPECT_EQ(saved[line - 1], value) << "line " << line;
}

TEST_F(PersonalisationTest, ASaveLoadSaveCycleGivesEveryLineBack)
{
    SetPersonalisationDefaults();
    // Lines that no named setting holds, of every kind, and some that the defaults leave alone.
    PersonalisationText(4) = "Banco 1";
    PersonalisationInteger(178) = -42;
    PersonalisationFlag(536) = true;
    PersonalisationReal(500) = 12.5;
    PersonalisationText(283) = "conto";
    PersonalisationFlag(110) = true;
    PersonalisationText(46) = "F";
    SavePersonalisationFile();
    const QList<QByteArray> first = personalisationLines();

    // Spoiled in memory, so the checks after the load can only pass with values from the file.
    PersonalisationText(4) = "altro";
    PersonalisationInteger(178) = 7;
    TodayDay = 1;  // a later day must not change the days read from the file
    TodayMonth = 1;
    TodayYear = 2030;
    LoadPersonalisationFile();
    EXPECT_EQ(PersonalisationText(4), "Banco 1");
    EXPECT_EQ(PersonalisationInteger(178), -42);
    EXPECT_EQ(PersonalisationText(46), "F");
    SavePersonalisationFile();
    const QByteArray second = readFile("Dati/Sys/zeultima.dat");

    // Only the load's corrections differ from the defaults as saved.
    const QList<QByteArray> after = lines(second);
    ASSERT_EQ(after.size(), first.size());
    const QMap<int, QByteArray> corrected = {
        {45, "1"}, {521, "1|2|3|4|"},
        {592, "DatiImportaXml1"}, {593, "DatiImportaXml2"}, {594, "DatiImportaXml3"}, {595, "DatiImportaXml4"},
        {596, "DatiImportaXml5"}, {597, "DatiImportaXml6"}, {598, "DatiImportaXml7"},
    };
    for (int line = 1; line <= after.size(); ++line)
        EXPECT_EQ(after[line - 1], corrected.value(line, first[line - 1])) << "line " << line;

    // From then on a load and a save give the file back byte for byte.
    PersonalisationText(4).clear();
    LoadPersonalisationFile();
    SavePersonalisationFile();
    // The corrections are in the file by now, so another load finds nothing left to change.
    EXPECT_EQ(readFile("Dati/Sys/zeultima.dat"), second);
}

TEST_F(PersonalisationTest, PostingDefaultsAreSavedAsTheyStandAndReadIntoTheHeldCopy)
{
    SetPersonalisationDefaults();
    DocumentPostingDefaults = "S|01|0001|N|||S|02|0002|";
    SavePersonalisationFile();
    EXPECT_EQ(personalisationLines().value(108), "S|01|0001|N|||S|02|0002|");
    DocumentPostingDefaults.clear();
    SavedDocumentPostingDefaults.clear();
    LoadPersonalisationFile();
    EXPECT_EQ(SavedDocumentPostingDefaults, "S|01|0001|N|||S|02|0002|");
    EXPECT_EQ(DocumentPostingDefaults, "");
}

TEST_F(PersonalisationTest, VersionWindowSwitchAndPreviewLettersLiveInTheFile)
{
    SetPersonalisationDefaults();
    EXPECT_TRUE(ShowAboutAtStart);
    EXPECT_EQ(PreviewModeFlags, "");
    ShowAboutAtStart = false;
    PreviewModeFlags = "SSN";
    SavePersonalisationFile();
    EXPECT_EQ(personalisationLines().value(229), "");  // an off flag is an empty line
    EXPECT_EQ(personalisationLines().value(275), "SSN");

    SetPersonalisationDefaults();
    EXPECT_TRUE(ShowAboutAtStart);
    EXPECT_EQ(PreviewModeFlags, "");
    LoadPersonalisationFile();
    EXPECT_FALSE(ShowAboutAtStart);
    EXPECT_EQ(PreviewModeFlags, "SSN");
}

TEST_F(PersonalisationTest, TheFirstLineIsNeverInterpreted)
{
    const QByteArray file = defaultPersonalisationWith({{1, "99xyz"}, {18, "Banco"}});
    writeFile("Dati/Sys/zeultima.dat", file);
    LoadPersonalisationFile();
    EXPECT_EQ(PersonalisationText(18), "Banco");
    EXPECT_TRUE(dialogs().shown().empty());
    SavePersonalisationFile();
    EXPECT_EQ(personalisationLines().value(0), "33");
}

// A short file still counts as found. Lines past its end read as empty, which means "" for a text,
// 0 for an integer, off for a flag and on for an inverted flag.
TEST_F(PersonalisationTest, AFileCutAfterLine300LoadsItsLinesAndForgetsTheUser)
{
    QList<QByteArray> fileLines = lines(defaultPersonalisationWith({{139, "Mario"}, {300, "Fine"}, {290, "x"}}));
    fileLines = fileLines.mid(0, 300);
    writeFile("Dati/Sys/zeultima.dat", join(fileLines));

    // Shows that a missing line overwrites the value in memory instead of leaving it.
    PersonalisationText(301) = "before";
    LoadPersonalisationFile();
    EXPECT_TRUE(PersonalisationFound);
    EXPECT_EQ(PersonalisationText(290), "x");
    EXPECT_EQ(PersonalisationText(300), "Fine");
    // Missing lines read as empty lines, not as the defaults.
    EXPECT_EQ(PersonalisationText(301), "");
    EXPECT_EQ(PersonalisationText(310), "");          // default "DatiImportaFor"
    EXPECT_EQ(PersonalisationInteger(351), 0);        // default 1
    EXPECT_FALSE(PersonalisationFlag(408));           // flag, default on
    EXPECT_TRUE(PersonalisationFlag(413));            // inverted flag
    EXPECT_EQ(SeriesCounts[0], 6);                    // a count read as 0 means 6
    EXPECT_EQ(UserArchiveName, "");
    EXPECT_FALSE(RememberLastUser);
    EXPECT_EQ(LoggedUserName, "");
}

TEST_F(PersonalisationTest, TheRememberSwitchKeepsOrClearsTheLastUser)
{
    writeFile("Dati/Sys/zeultima.dat", defaultPersonalisationWith({{139, "Mario"}}));
    LoadPersonalisationFile();
    EXPECT_TRUE(RememberLastUser);
    EXPECT_EQ(LoggedUserName, "Mario");

    writeFile("Dati/Sys/zeultima.dat", defaultPersonalisationWith({{139, "Mario"}, {559, "1"}}));
    LoadPersonalisationFile();
    EXPECT_FALSE(RememberLastUser);
    EXPECT_EQ(LoggedUserName, "");
}

TEST_F(PersonalisationTest, LoadCorrectsWhatTheFileCannotMean)
{
    QString journalCode;
    QString journalName;
    AccountingServices().SetDefaultDueDateBook = [&](const QString& code, const QString& name) {
        journalCode = code;
        journalName = name;
    };
    writeFile("Dati/Sys/zeultima.dat",
              defaultPersonalisationWith({
                  {40, ""}, {45, ""}, {190, ""},             // forced on
                  {41, "0042"}, {42, "Banca"},               // the default due-date book
                  {43, "1234567"},                           // at most five characters
                  {252, "  "},                               // blank RiBa set name
                  {315, "0"}, {316, "4"},                    // slot 1: count 0 reads as 6
                  {317, "1"}, {318, "3"},                    // slot 2: one series proposes 0
                  {319, "5"}, {320, "3"},                    // slot 3 keeps its index
                  {592, ""}, {593, "MieiDati"}, {598, " "},  // import set names
                  {560, "1"}, {561, "-1"}, {562, "30"},
              }));
    LoadPersonalisationFile();
    EXPECT_TRUE(PersonalisationFlag(40));
    EXPECT_TRUE(PersonalisationFlag(45));
    EXPECT_TRUE(PersonalisationFlag(190));
    EXPECT_EQ(journalCode, "0042");
    EXPECT_EQ(journalName, "Banca");
    EXPECT_EQ(PersonalisationText(43), "12345");
    EXPECT_EQ(RibaParameterSetName, "RiBaCost");
    EXPECT_EQ(SeriesCounts[1], 6);
    EXPECT_EQ(ProposedSeriesIndexes[1], 4);
    EXPECT_EQ(SeriesCounts[2], 1);
    EXPECT_EQ(ProposedSeriesIndexes[2], 0);
    EXPECT_EQ(SeriesCounts[3], 5);
    EXPECT_EQ(ProposedSeriesIndexes[3], 3);
    EXPECT_EQ(ImportParameterSetNames[0], "DatiImportaXml1");
    EXPECT_EQ(ImportParameterSetNames[1], "MieiDati");
    EXPECT_EQ(ImportParameterSetNames[2], "DatiImportaXml3");
    EXPECT_EQ(ImportParameterSetNames[6], "DatiImportaXml7");
    EXPECT_FALSE(PersonalisationFlag(560));  // 561 negative

    struct Case {
        QByteArray first, second;
        bool stays;
    };
    // Flag 560 stays on only if neither number is negative and at least one is above 0. Two empty
    // lines read as 0 and 0 and switch it off, 5 and -2 fail on the second number, and 0 with 7 is
    // enough.
    for (const Case& c : {Case{"", "", false}, Case{"5", "-2", false}, Case{"", "7", true}, Case{"3", "4", true}}) {
        writeFile("Dati/Sys/zeultima.dat", defaultPersonalisationWith({{560, "1"}, {561, c.first}, {562, c.second}}));
        LoadPersonalisationFile();
        EXPECT_EQ(PersonalisationFlag(560), c.stays) << c.first.constData() << " " << c.second.constData();
    }
}

// An unreadable number becomes 0 in both loads, but only the default file is reported. A file
// whose path the caller passes in loads without a message.
TEST_F(PersonalisationTest, NumericErrorsAreReportedForTheDefaultFileOnly)
{
    const QByteArray file = defaultPersonalisationWith({{23, "abc"}});
    writeFile("Dati/Sys/zeultima.dat", file);
    LoadPersonalisationFile();
    EXPECT_EQ(PersonalisationInteger(23), 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Dati numerici errati -> zeultima.dat"))
        << dialogs().last().request.text.toStdString();

    dialogs().Clear();
    writeFile("Altri/importato.dat", file);
    LoadPersonalisationFile(path("Altri/importato.dat"));
    EXPECT_EQ(PersonalisationInteger(23), 0);
    EXPECT_TRUE(dialogs().shown().empty());
}

// Without a file the load sets the defaults and goes no further. Settings that the defaults do not
// touch keep their values, and the corrections made after reading a file, such as the import set
// names, do not happen.
TEST_F(PersonalisationTest, AMissingFileKeepsTheDefaultsAndWhatTheyLeaveAlone)
{
    LoggedUserName = "Mario";
    PersonalisationText(158) = "tenuto";  // the defaults leave it as it is
    VisibleAreas[3] = true;
    LoadPersonalisationFile();
    EXPECT_FALSE(PersonalisationFound);
    EXPECT_EQ(PersonalisationText(158), "tenuto");
    EXPECT_TRUE(VisibleAreas[3]);
    EXPECT_EQ(PersonalisationText(18), "Vendita al dettaglio");
    EXPECT_EQ(LastBackupDays[1], MakeDateKey35(15, 3, 2024));
    EXPECT_EQ(UserArchiveName, "CONTATTI");
    EXPECT_EQ(ImportParameterSetNames[0], "");  // only a file read fills them
    EXPECT_EQ(LoggedUserName, "");               // the defaults clear it
    EXPECT_TRUE(dialogs().shown().empty());

    // On a set-up installation the missing default file is told.
    InstallationType = 1;
    LoadPersonalisationFile();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("zeultima")) << dialogs().last().request.text.toStdString();
}

// The accessors return references to the named globals, so writing by line number and writing by
// name reach the same variable. Comparing addresses proves this, which equal values would not.
TEST_F(PersonalisationTest, LinesAreReachedByNumberAsTheirOwnKindOnly)
{
    SetPersonalisationDefaults();
    EXPECT_EQ(&PersonalisationInteger(125), &LastBackupDays[0]);
    EXPECT_EQ(&PersonalisationText(327), &UserArchiveName);
    EXPECT_EQ(&PersonalisationFlag(230), &ShowAboutAtStart);
    EXPECT_EQ(&PersonalisationText(276), &PreviewModeFlags);
    EXPECT_EQ(&PersonalisationFlag(580), &VisibleAreas[9]);
    EXPECT_EQ(&PersonalisationInteger(325), &SeriesCounts[6]);
    EXPECT_EQ(&PersonalisationInteger(326), &ProposedSeriesIndexes[6]);
    EXPECT_EQ(&SharedPersonalisationText(15), &SeriesNames[2][2]);
    EXPECT_EQ(&SharedPersonalisationText(75), &SeriesNames[0][6]);
    EXPECT_EQ(&SharedPersonalisationText(116), &SeriesNames[6][11]);
    EXPECT_EQ(&SharedPersonalisationInteger(129), &SeriesCounts[6]);
    EXPECT_DOUBLE_EQ(PersonalisationReal(452), 5.0);
    // A wrong kind throws, and so does a number outside 1 to 641, so a mistaken line number shows
    // up at once instead of changing another setting.
    EXPECT_THROW(PersonalisationInteger(18), std::logic_error);
    EXPECT_THROW(PersonalisationText(0), std::logic_error);
    EXPECT_THROW(PersonalisationText(642), std::logic_error);
    EXPECT_THROW(SharedPersonalisationFlag(27), std::logic_error);
    EXPECT_THROW(SharedPersonalisationFlag(37), std::logic_error);  // reserved: nothing behind it
}

TEST_F(PersonalisationTest, SharedDefaultsAreSavedAs135LinesInWindows1252)
{
    SetSharedPersonalisationDefaults();
    SaveSharedPersonalisationFile();
    const QList<QByteArray> saved = sharedLines();
    ASSERT_EQ(saved.size(), kSharedPersonalisationLineCount);
    EXPECT_EQ(saved[12], "Fatture");
    EXPECT_EQ(saved[13], "Note di Credito");
    // 0x92 is the curly apostrophe in Windows-1252. The literal is split because a hex escape
    // takes in all hex digits that follow, and A and c are such digits.
    EXPECT_EQ(saved[14], "con Rit. d\x92" "Acconto");
    EXPECT_EQ(saved[15], "Fatture Elettroniche");
    EXPECT_EQ(saved[16], "");
    EXPECT_EQ(saved[26], "60");
    EXPECT_EQ(saved[29], "23");
    EXPECT_EQ(saved[34], "1");
    EXPECT_EQ(saved[67], "");    // inverted flag on
    EXPECT_EQ(saved[68], "3");
    EXPECT_EQ(saved[116], "100");

    SeriesNames[2][2].clear();
    LoadSharedPersonalisationFile();
    EXPECT_TRUE(SharedPersonalisationFound);
    EXPECT_EQ(SeriesNames[2][2], QString::fromUtf8("con Rit. d’Acconto"));
}

TEST_F(PersonalisationTest, SharedSeriesLayoutCountsAndReservedLines)
{
    SeriesCounts = {2, 2, 2, 2, 2, 2, 2};  // as zeultima.dat left them
    // The helper sets the shared defaults too. The counts of 2 from above have to survive that as
    // well as the load, as the check further down expects.
    writeFile("Dati/Archivi/zeuMulti.dat",
              defaultSharedWith({{1, "Q1"}, {24, "Acquisti6"}, {38, "DdtF1"}, {55, "OrdCli6"}, {75, "Q7"},
                                 {116, "OrdCli12"}, {26, "1"}, {37, "1"},
                                 {123, ""}, {124, ""}, {125, ""}, {126, ""}, {127, ""}, {128, ""}, {129, ""}}));
    LoadSharedPersonalisationFile();
    EXPECT_EQ(SeriesNames[0][0], "Q1");
    EXPECT_EQ(SeriesNames[3][5], "Acquisti6");
    EXPECT_EQ(SeriesNames[4][0], "DdtF1");
    EXPECT_EQ(SeriesNames[6][5], "OrdCli6");
    EXPECT_EQ(SeriesNames[0][6], "Q7");
    EXPECT_EQ(SeriesNames[6][11], "OrdCli12");
    // All seven counts 0: the counts in memory stay.
    EXPECT_EQ(SeriesCounts, (std::array<int, 7>{2, 2, 2, 2, 2, 2, 2}));

    SaveSharedPersonalisationFile();
    const QList<QByteArray> saved = sharedLines();
    EXPECT_EQ(saved[25], "1");  // reserved, written back as read
    EXPECT_EQ(saved[36], "");   // reserved, written off
    EXPECT_EQ(saved[122], "2");

    // One count above 0: all seven are taken.
    writeFile("Dati/Archivi/zeuMulti.dat", defaultSharedWith({{123, ""}, {124, "3"}, {125, ""}, {126, ""},
                                                              {127, ""}, {128, ""}, {129, ""}}));
    // The zeros are taken as they are, while a count of 0 in the personal file reads as 6.
    LoadSharedPersonalisationFile();
    EXPECT_EQ(SeriesCounts, (std::array<int, 7>{0, 3, 0, 0, 0, 0, 0}));
}

TEST_F(PersonalisationTest, RowDescriptionLengthsStayOnlyAbove15AndUpTo160)
{
    struct Case {
        QByteArray inFile;
        int loaded;
    };
    for (const Case& c : {Case{"15", 160}, Case{"200", 160}, Case{"16", 16}, Case{"160", 160}, Case{"", 160}}) {
        writeFile("Dati/Archivi/zeuMulti.dat", defaultSharedWith({{27, c.inFile}, {73, c.inFile}}));
        LoadSharedPersonalisationFile();
        EXPECT_EQ(SalesRowDescriptionMaxLength, c.loaded) << c.inFile.constData();
        EXPECT_EQ(PurchaseRowDescriptionMaxLength, c.loaded) << c.inFile.constData();
    }
}

TEST_F(PersonalisationTest, AnUnreachableArchiveFolderGivesTheSharedDefaultsSilently)
{
    // Nothing creates this folder, so the file cannot be reached. The old values set next have to
    // give way to the defaults.
    ArchiveRootFolder = base() + "NonCi/Archivi/";
    SeriesNames[2][0] = "vecchio";
    SalesRowDescriptionMaxLength = 90;
    LoadSharedPersonalisationFile();
    EXPECT_FALSE(SharedPersonalisationFound);
    EXPECT_EQ(SeriesNames[2][0], "Fatture");
    EXPECT_EQ(SalesRowDescriptionMaxLength, 60);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(PersonalisationTest, ExitRequestedStopsTheSharedFileAfterItsDefaults)
{
    // The file has to be built before ExitRequested is set, because the helper relies on a working
    // save. After that the load stops at the defaults and the save writes nothing, so Q1 is still
    // on disk at the end and nuovo is not.
    writeFile("Dati/Archivi/zeuMulti.dat", defaultSharedWith({{1, "Q1"}}));
    ExitRequested = true;
    LoadSharedPersonalisationFile();
    EXPECT_EQ(SeriesNames[0][0], "");
    SeriesNames[0][0] = "nuovo";
    SaveSharedPersonalisationFile();
    EXPECT_EQ(sharedLines().value(0), "Q1");
}

TEST_F(PersonalisationTest, AFormChangesOneSharedSettingByReadModifyWrite)
{
    // Another workstation changed a series name since this one loaded the file.
    LoadSharedPersonalisationFile();
    // Plays the other workstation. The helper also puts this one's memory back to the defaults, so
    // Altra exists only on disk.
    writeFile("Dati/Archivi/zeuMulti.dat", defaultSharedWith({{2, "Altra"}}));

    LoadSharedPersonalisationFile();
    DecemberDueDateRuleOn = true;
    SaveSharedPersonalisationFile();

    DecemberDueDateRuleOn = false;
    SeriesNames[0][1].clear();
    LoadSharedPersonalisationFile();
    EXPECT_TRUE(DecemberDueDateRuleOn);
    EXPECT_EQ(SeriesNames[0][1], "Altra");
}

TEST_F(PersonalisationTest, TheLoginAndLongDescriptionSwitchesOfCoreAreKeptInTheirLines)
{
    // The switches core keeps: the files read and write them in place.
    EXPECT_EQ(&PersonalisationFlag(391), &LongDescriptionAutoOpen);
    EXPECT_EQ(&PersonalisationFlag(559), &RememberLastUser);
    EXPECT_EQ(&SharedPersonalisationFlag(25), &SharedAccessControlOn);
    for (const bool on : {true, false}) {
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        LongDescriptionAutoOpen = on;
        RememberLastUser = on;
        SharedAccessControlOn = on;
        SavePersonalisationFile();
        SaveSharedPersonalisationFile();
        LongDescriptionAutoOpen = !on;
        RememberLastUser = !on;
        SharedAccessControlOn = !on;
        LoadPersonalisationFile();
        LoadSharedPersonalisationFile();
        EXPECT_EQ(LongDescriptionAutoOpen, on);
        EXPECT_EQ(RememberLastUser, on);
        EXPECT_EQ(SharedAccessControlOn, on);
    }
}

TEST_F(PersonalisationTest, TheCalculatorsSettingsAreKeptInTheirLines)
{
    SetPersonalisationDefaults();
    EXPECT_TRUE(CalculatorScientificKeys);
    EXPECT_EQ(CalculatorDecimalsChoice, 2);
    EXPECT_TRUE(InterestCompoundSetting);
    EXPECT_DOUBLE_EQ(InterestRateSetting, 5.0);
    EXPECT_EQ(DateCalculatorUnit, 2);
    EXPECT_EQ(DateCalculatorQuickAmount, 5);

    CalculatorScientificKeys = false;
    CalculatorDecimalsChoice = 4;
    InterestCompoundSetting = false;
    InterestRateSetting = 3.5;
    DateCalculatorUnit = 3;
    DateCalculatorQuickAmount = 10;
    SavePersonalisationFile();
    const QList<QByteArray> saved = personalisationLines();
    const std::pair<int, QByteArray> expected[] = {
        {2, ""}, {23, "4"}, {451, "1"}, {452, "3,5"}, {492, "3"}, {493, "10"},
    };
    for (const auto& [line, value] : expected)
        EXPECT_EQ(saved[line - 1], value) << "line " << line;

    // The six defaults all differ from the values just saved, so the checks below can only pass if
    // the load restores them.
    SetPersonalisationDefaults();
    LoadPersonalisationFile();
    EXPECT_FALSE(CalculatorScientificKeys);
    EXPECT_EQ(CalculatorDecimalsChoice, 4);
    EXPECT_FALSE(InterestCompoundSetting);
    EXPECT_DOUBLE_EQ(InterestRateSetting, 3.5);
    EXPECT_EQ(DateCalculatorUnit, 3);
    EXPECT_EQ(DateCalculatorQuickAmount, 10);
    // The lines and the globals are one and the same.
    EXPECT_EQ(&PersonalisationFlag(2), &CalculatorScientificKeys);
    EXPECT_EQ(&PersonalisationReal(452), &InterestRateSetting);
}

}  // namespace
}  // namespace zel
