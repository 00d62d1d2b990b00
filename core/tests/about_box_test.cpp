/*
 * Opens the about box with a script in place of the user and checks its texts, the pages its links
 * open and the start switch it leaves behind.
 */
#include "core/shell_open.h"
#include "core/information_pages.h"
#include "core/modal_forms.h"
#include "core/about_box.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace zel {
namespace {

class AboutBoxTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The handler looks at onAbout when the box opens, so a test can set it after SetUp has
        // run.
        test::ScriptModalFormIfShown<TAboutBox>([this](TAboutBox& about) {
            if (onAbout)
                onAbout(about);
            return QDialog::Rejected;
        });
    }

    std::function<void(TAboutBox&)> onAbout;
};

TEST_F(AboutBoxTest, AboutBoxShowsTheVersionAndKeepsTheStartSwitch)
{
    EXPECT_EQ(AboutBoxProductText("ZEL", "10"), "Z E L   10");
    ShowAboutAtStart = true;
    onAbout = [](TAboutBox& form) {
        EXPECT_EQ(form.windowTitle(), "Versione");
        EXPECT_EQ(form.Version->text(), "Versione 10");
        EXPECT_TRUE(form.Comments->text().startsWith("Aggiornata al "));
        EXPECT_TRUE(form.CheckBox1->isChecked());
        EXPECT_FALSE(form.Label9->isVisibleTo(&form));  // no address in this installation
        form.CheckBox1->setChecked(false);
        form.Label_acqClick();
        form.Button1_YouTubeClick();
        form.BitBtn1Click();
    };
    QList<QUrl> opened;
    // Collects the addresses in click order and reports success, so no browser opens and the list
    // below also checks the order.
    InstallShellOpenHandler([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    ShowAboutBox();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(InfoUpdatesPageUrl), QUrl(InfoVideoCoursesUrl)}));
    // The switch was true before the box opened; unticking the check box turned it off.
    EXPECT_FALSE(ShowAboutAtStart);
}

}  // namespace
}  // namespace zel
