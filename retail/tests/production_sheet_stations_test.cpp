// Stations as separate processes starting new production sheets of one year at the same time, each
// through the sheet window's own "Salva": the list proposes the next number, the window claims it
// under the year's number lock and writes the file. No number is given to two sheets and no sheet
// is written over. ZEL_STATION_PROCESSES and ZEL_STATION_DOCUMENTS set the stations and the sheets
// each (scripts/crash-saves runs 8 x 50).

#include "retail/production/production_sheet.h"
#include "retail/production/production_sheet_form.h"

#include "archive/personalisation.h"
#include "core/clock.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "testsupport/child_process.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QLineEdit>
#include <QRandomGenerator>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <unistd.h>

namespace zel {
namespace {

void BecomeSheetStation(const QString& base)
{
    ResetRegisteredState();
    test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerYes);
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    SetPersonalisationDefaults();
    PinClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
}

QString SheetTag(int station, int i)
{
    return QStringLiteral("Stazione %1 scheda %2").arg(station).arg(i);
}

// Reports "<proposed> <taken>" for each sheet saved.
int SheetStation(const QStringList& arguments)
{
    BecomeSheetStation(arguments.value(0));
    const int station = arguments.value(1).toInt();
    const int sheets = arguments.value(2).toInt();
    QRandomGenerator random{quint32(station)};
    for (int i = 1; i <= sheets; ++i) {
        // The list proposes the number after the highest of the year.
        QStringList numbers;
        for (const QString& file : ListProductionSheetFiles(2024))
            numbers << SplitProductionSheetFileName(file).number;
        const int proposed = HighestProductionSheetNumber(numbers) + 1;
        TFormSchPro form;
        form.NewSheet(proposed, 2024, nullptr);
        form.EditDescrizione->setText(SheetTag(station, i));
        // The user fills the sheet meanwhile.
        ::usleep(useconds_t(random.bounded(3000)));
        if (!form.SaveSheet())
            return 5;
        test::ChildReport(QStringLiteral("%1 %2").arg(proposed).arg(form.CurrentFileName().left(4).toInt()));
    }
    return 0;
}

test::ChildRoutineRegistration g_sheetStation("sheet-station", SheetStation);

class ProductionSheetStationsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
    }
    void TearDown() override
    {
        UnpinClock();
        test::ProgramFolderTest::TearDown();
    }
};

TEST_F(ProductionSheetStationsTest, StationsStartingSheetsTogetherNeverShareANumber)
{
    const int asked = qEnvironmentVariableIntValue("ZEL_STATION_PROCESSES");
    const int stations = asked > 0 ? std::clamp(asked, 2, 9) : 8;
    const int each = std::max(qEnvironmentVariableIntValue("ZEL_STATION_DOCUMENTS"), 5);
    std::vector<std::unique_ptr<test::ChildProcess>> children;
    for (int n = 0; n < stations; ++n) {
        children.push_back(std::make_unique<test::ChildProcess>());
        ASSERT_TRUE(children.back()->Start("sheet-station", {base(), QString::number(n + 1), QString::number(each)}));
    }
    std::set<int> taken;
    int moved = 0;
    for (int n = 0; n < stations; ++n) {
        EXPECT_EQ(children[size_t(n)]->Wait(900000), 0) << "station " << n + 1;
        for (const QString& line : children[size_t(n)]->Reports()) {
            const int proposed = line.section(u' ', 0, 0).toInt();
            const int number = line.section(u' ', 1, 1).toInt();
            EXPECT_TRUE(taken.insert(number).second) << "number " << number << " given twice";
            moved += proposed != number;
        }
    }
    const int total = stations * each;
    EXPECT_EQ(int(taken.size()), total);

    // Every sheet in its own file, under its own number.
    BecomeSheetStation(base());
    const QStringList files = ListProductionSheetFiles(2024);
    EXPECT_EQ(int(files.size()), total);
    std::set<int> numbers;
    std::set<QString> tags;
    for (const QString& file : files) {
        const ProductionSheetEntry entry = SplitProductionSheetFileName(file);
        numbers.insert(entry.number.toInt());
        tags.insert(entry.description);
    }
    EXPECT_EQ(numbers, taken);
    EXPECT_EQ(int(tags.size()), total);
    std::cout << "[ stations ] " << stations << " stations, " << total << " new sheets, " << moved
              << " moved to a free number, " << total - int(numbers.size()) << " shared" << std::endl;
}

}  // namespace
}  // namespace zel
