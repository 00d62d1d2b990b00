// What the analysis windows keep: the shared settings of the personalisation file and the saved
// configurations, through their file and through the controls they fill.

#include "analyses/analysis_settings.h"
#include "archive/personalisation.h"
#include "core/io_checks.h"
#include "core/radio_group.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>

namespace zel {
namespace analysis_settings_test {
namespace {

// Checks how analysis settings survive storage: the shared ones in numbered personalisation slots,
// and a window's configuration as plain text lines. A configuration is a sequence of typed lines
// followed by empty padding lines and a marker; nothing in it names a line, so writer and reader
// must agree on the order and kinds. The tests first pass such lines directly to the file
// functions, then let a set of registered controls produce and consume them. Failures show up as
// return values and recorded dialogs.
class AnalysisSettingsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // The slots are reached through free functions, so values left by one test could otherwise
        // reach the next.
        SetPersonalisationDefaults();
    }

    QStringList fileLines(const QString& relative) const
    {
        // Empty parts are kept, so padding lines count and a final line end adds one empty entry;
        // size checks therefore use a lower bound.
        return QString::fromLatin1(readFile(relative)).split(QStringLiteral("\r\n"));
    }
};

TEST_F(AnalysisSettingsTest, TheSharedSettingsStartAtTheirDefaultsAndReadTheLabelModeModuloItsItems)
{
    const AnalysisSharedSettings journal = LoadAnalysisSharedSettings(AnalysisLabelModeOwner::Journal);
    EXPECT_EQ(journal.labelLength, 15);
    EXPECT_EQ(journal.labelMode, 2);
    EXPECT_FALSE(journal.divide);
    EXPECT_EQ(journal.divisor, 0);
    EXPECT_EQ(LoadAnalysisSharedSettings(AnalysisLabelModeOwner::LedgerAndDocuments).labelMode, 1);

    // A stored mode beyond the list wraps by remainder instead of stopping at the last item: with
    // three items, 7 gives 1. Both slots get the same value, so the check does not depend on which
    // owner reads which.
    PersonalisationInteger(54) = 7;
    PersonalisationInteger(55) = 7;
    EXPECT_EQ(LoadAnalysisSharedSettings(AnalysisLabelModeOwner::Journal).labelMode, 1);
    EXPECT_EQ(LoadAnalysisSharedSettings(AnalysisLabelModeOwner::LedgerAndDocuments).labelMode, 1);

    // Each owner keeps its own label mode; the rest is shared.
    StoreAnalysisSharedSettings(AnalysisLabelModeOwner::Journal, 20, 0, true, QStringLiteral("1000"));
    const AnalysisSharedSettings ledger = LoadAnalysisSharedSettings(AnalysisLabelModeOwner::LedgerAndDocuments);
    EXPECT_EQ(ledger.labelLength, 20);
    EXPECT_EQ(ledger.labelMode, 1);
    EXPECT_TRUE(ledger.divide);
    // The divisor is handed over as text and comes back as a number.
    EXPECT_EQ(ledger.divisor, 1000);
    EXPECT_EQ(LoadAnalysisSharedSettings(AnalysisLabelModeOwner::Journal).labelMode, 0);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(AnalysisSettingsTest, ADivisorThatIsNoNumberIsReportedAndStoredAsZero)
{
    // Starting from 5 shows that the bad text really overwrites the slot with 0 instead of leaving
    // the old divisor.
    PersonalisationReal(52) = 5;
    const AnalysisSharedSettings stored =
        StoreAnalysisSharedSettings(AnalysisLabelModeOwner::Journal, 15, 2, true, QStringLiteral("abc"));
    EXPECT_EQ(stored.divisor, 0);
    EXPECT_EQ(PersonalisationReal(52), 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Valore numerico errato (abc)")));
    // Zero stands for no divisor, so it is displayed as an empty text.
    EXPECT_TRUE(AnalysisDivisorText(0).isEmpty());
}

// Six lines covering both flag states, a negative and a zero integer, a flag list and a text
// wrapped in a tab, blanks and a control character. The text is written without that wrapping, so
// it does not come back identical to what was set here.
std::vector<SettingsLine> EveryKind()
{
    std::vector<SettingsLine> lines(6);
    lines[0].kind = SettingsLineKind::Flag;
    lines[0].flag = true;
    lines[1].kind = SettingsLineKind::Flag;
    lines[2].kind = SettingsLineKind::Integer;
    lines[2].integer = -45292;
    lines[3].kind = SettingsLineKind::Text;
    lines[3].text = QStringLiteral("\t Entrate x Mese \x01");
    lines[4].kind = SettingsLineKind::FlagList;
    lines[4].flags = {true, false, true};
    lines[5].kind = SettingsLineKind::Integer;
    lines[5].integer = 0;
    return lines;
}

TEST_F(AnalysisSettingsTest, EveryLineKindGoesRoundTheFileFollowedByTheEmptyLinesAndTheMarker)
{
    const QString file = path("Entrate.~06");
    ASSERT_TRUE(WriteAnalysisSettingsFile(file, EveryKind(), 90));
    const QStringList lines = fileLines(QStringLiteral("Entrate.~06"));
    ASSERT_GE(lines.size(), 6 + 90 + 1);
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"1", "", "-45292", "Entrate x Mese", "SNS", "0"}));
    // Indexes 6 to 95 are the 90 padding lines, which puts the marker at 96.
    for (int i = 6; i < 96; ++i)
        EXPECT_TRUE(lines[i].isEmpty()) << i;
    EXPECT_EQ(lines[96], QStringLiteral("ScNfilVx9Ukj"));

    std::vector<SettingsLine> read(6);
    // The file carries no kinds or lengths, so the caller must set both before reading: a list
    // sized to three takes its flags from "SNS".
    for (std::size_t i = 0; i < read.size(); ++i) {
        read[i].kind = EveryKind()[i].kind;
        read[i].flags.resize(EveryKind()[i].flags.size());
    }
    read[1].flag = true;  // an empty flag line unchecks
    ASSERT_TRUE(ReadAnalysisSettingsFile(file, read));
    EXPECT_TRUE(read[0].flag);
    EXPECT_FALSE(read[1].flag);
    EXPECT_EQ(read[2].integer, -45292);
    EXPECT_EQ(read[3].text, QStringLiteral("Entrate x Mese"));
    EXPECT_EQ(read[4].flags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(read[5].integer, 0);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(AnalysisSettingsTest, AShortFileLeavesTheRestEmptyAndABadIntegerIsReportedOnceWithThePath)
{
    writeFile(QStringLiteral("old.~06"), "1\r\nabc\r\nSN\r\nxyz\r\n");
    std::vector<SettingsLine> lines(7);
    lines[0].kind = SettingsLineKind::Flag;
    lines[1].kind = SettingsLineKind::Integer;
    lines[2].kind = SettingsLineKind::FlagList;
    // All flags start true, so the false ones at the end prove that the two places missing from
    // "SN" were cleared.
    lines[2].flags.assign(4, true);
    lines[3].kind = SettingsLineKind::Integer;
    lines[4].kind = SettingsLineKind::Flag;
    lines[4].flag = true;
    lines[5].kind = SettingsLineKind::Text;
    lines[5].text = QStringLiteral("before");
    lines[6].kind = SettingsLineKind::Integer;
    lines[6].integer = 9;
    // The result only says that the file could be read; bad numbers inside it still give true.
    ASSERT_TRUE(ReadAnalysisSettingsFile(path("old.~06"), lines));
    EXPECT_TRUE(lines[0].flag);
    EXPECT_EQ(lines[1].integer, 0);
    EXPECT_EQ(lines[2].flags, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(lines[3].integer, 0);
    EXPECT_FALSE(lines[4].flag);
    EXPECT_TRUE(lines[5].text.isEmpty());
    EXPECT_EQ(lines[6].integer, 0);
    // Both "abc" and "xyz" fail to convert, yet one message covers the whole read.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Dati numerici errati")));
    EXPECT_TRUE(dialogs().last().request.text.contains(path("old.~06")));
}

TEST_F(AnalysisSettingsTest, AFileThatCannotBeWrittenOrReadChangesNothingAndShowsNothing)
{
    // A folder that already has the file's name makes the write fail.
    ASSERT_TRUE(QDir().mkpath(path("folder.~06")));
    EXPECT_FALSE(WriteAnalysisSettingsFile(path("folder.~06"), EveryKind(), 90));
    // Known contents, so that a failed read can be seen to leave the caller's lines as they were.
    std::vector<SettingsLine> lines = EveryKind();
    EXPECT_FALSE(ReadAnalysisSettingsFile(path("missing.~06"), lines));
    EXPECT_TRUE(lines[0].flag);
    EXPECT_EQ(lines[2].integer, -45292);
    EXPECT_FALSE(WriteAnalysisSettingsFile(QStringLiteral("  "), EveryKind(), 90));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(AnalysisSettingsTest, ControlsSaveAndReloadTheSameValuesAndTheirHandlersRun)
{
    QWidget form;
    auto* check = new QCheckBox(QStringLiteral("Somma"), &form);
    auto* radioA = new QRadioButton(QStringLiteral("%"), &form);
    auto* radioB = new QRadioButton(QStringLiteral("Importi"), &form);
    auto* combo = new QComboBox(&form);
    combo->addItems({QStringLiteral("Mese"), QStringLiteral("Anno"), QStringLiteral("Trimestre")});
    auto* spin = new QSpinBox(&form);
    // Qt's default spin box range starts at 0 and would clamp the -7 set below.
    spin->setRange(-100, 100);
    auto* date = new QDateEdit(&form);
    auto* edit = new QLineEdit(&form);
    auto* list = new QListWidget(&form);
    for (const char* name : {"a", "b", "c"}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(name), list);
        item->setCheckState(Qt::Unchecked);
    }
    auto* group = new RadioGroupBox(QStringLiteral(" Grafico "), &form);
    group->setItems({QStringLiteral("normale"), QStringLiteral("cumulativo")});
    group->setItemIndex(0);
    AnalysisSettingsControls controls;
    for (QWidget* w : std::initializer_list<QWidget*>{check, radioA, radioB, combo, spin, date, edit, list, group})
        controls.Add(w);

    check->setChecked(true);
    radioB->setChecked(true);
    combo->setCurrentIndex(2);
    spin->setValue(-7);
    date->setDate(QDate(2024, 3, 20));
    edit->setText(QStringLiteral("Titolo"));
    list->item(1)->setCheckState(Qt::Checked);
    group->setItemIndex(1);
    ASSERT_TRUE(controls.SaveTo(path("conf.~07"), 60));
    const QStringList lines = fileLines(QStringLiteral("conf.~07"));
    // Each radio button has its own line. The date is a day number counted from 30 December 1899:
    // 1 January 2024 is 45292, so 20 March, 79 days later, is 45371.
    EXPECT_EQ(lines.mid(0, 9), (QStringList{"1", "", "1", "2", "-7", "45371", "Titolo", "NSN", "1"}));
    EXPECT_EQ(lines[9 + 60], QStringLiteral("ScNfilVx9Ukj"));

    // Every control is moved off its saved value, so a match after loading can only come from the
    // file.
    check->setChecked(false);
    radioA->setChecked(true);
    combo->setCurrentIndex(0);
    spin->setValue(0);
    date->setDate(QDate(2000, 1, 1));
    edit->clear();
    list->item(1)->setCheckState(Qt::Unchecked);
    group->setItemIndex(0);
    // The spy is attached after the reset, so it counts only the change made by loading.
    QSignalSpy toggled(check, &QCheckBox::toggled);
    ASSERT_TRUE(controls.LoadFrom(path("conf.~07")));
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(radioA->isChecked());
    EXPECT_TRUE(radioB->isChecked());
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(spin->value(), -7);
    EXPECT_EQ(date->date(), QDate(2024, 3, 20));
    EXPECT_EQ(edit->text(), QStringLiteral("Titolo"));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(group->itemIndex(), 1);

    // A file of an older layout: the controls past its end read empty lines; indexes stay in
    // their lists.
    writeFile(QStringLiteral("short.~07"), "\r\n1\r\n\r\n9\r\n");
    ASSERT_TRUE(controls.LoadFrom(path("short.~07")));
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(radioA->isChecked());
    EXPECT_FALSE(radioB->isChecked());
    // Index 9 is outside the three items and ends on the last one; a remainder would have given 0.
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(spin->value(), 0);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(group->itemIndex(), 0);
    // Missing integer lines count as 0 silently, unlike text that fails to convert.
    EXPECT_TRUE(dialogs().shown().empty());
}

}  // namespace
}  // namespace analysis_settings_test
}  // namespace zel
