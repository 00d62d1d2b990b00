#include "core/program_locale.h"

#include "core/program_folders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace zel {
namespace {

// On a system in another language (the C locale here) the program still speaks Italian: the start
// of the test programs is the programs' own, so what is seen here is what users see.
class ProgramLocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = QLocale();
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_it.qm"))
            << "Qt's Italian translations are not installed (scripts/setup)";
        ASSERT_TRUE(UseItalianLocale(*qApp));
    }
    void TearDown() override { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

TEST_F(ProgramLocaleTest, QtsOwnDialogsAndCalendarsAreItalian)
{
    QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), "Apri");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Annulla");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), "Salva");

    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 12, 13));
    const auto* month = calendar.findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text().toLower(), "dicembre");
}

TEST_F(ProgramLocaleTest, TheFontDialogKeepsTheStyleOfTheFontItIsGiven)
{
    // OK without touching anything gives back the font the dialog was opened with.
    const struct {
        bool bold;
        bool italic;
    } styles[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& style : styles) {
        QFont font(QStringLiteral("Liberation Serif"), 14);
        font.setBold(style.bold);
        font.setItalic(style.italic);
        QFontDialog dialog(font);
        const QFont returned = dialog.currentFont();
        EXPECT_EQ(returned.bold(), style.bold) << style.bold << style.italic;
        EXPECT_EQ(returned.italic(), style.italic) << style.bold << style.italic;
    }
}

TEST_F(ProgramLocaleTest, TheProgramsDateCaptionsUseTheItalianShortDate)
{
    // "Aggiornata al " and the status bar's "aggiornato al " show a file's date so.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("zel10");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(10, 30)), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(GetFileDateText(name), "13/12/2026");
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 13), "d MMMM yyyy"), "13 dicembre 2026");
}

}  // namespace
}  // namespace zel
