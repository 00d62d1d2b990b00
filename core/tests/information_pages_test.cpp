/*
 * Checks which file each kind of information page resolves to, what is reported when that file is
 * missing, and how an opened page shows its texts, zooms and passes on a clicked link. The fixture
 * scripts the modal page window: a page that opens is counted, handed to the test's callback and
 * dismissed at once. A test therefore sets the callback before it asks for a page and reads the
 * counter after the call returns.
 */
#include "core/information_pages.h"

#include "core/shell_open.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

#include <functional>

namespace zel {
namespace {

class InformationPagesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        test::ScriptModalFormIfShown<InfoPageForm>([this](InfoPageForm& page) {
            ++shown;
            // The callback is optional: a test that only counts windows leaves it empty, and
            // calling an empty std::function would throw.
            if (onPage)
                onPage(page);
            return QDialog::Rejected;
        });
    }
    void TearDown() override
    {
        // The script captures this fixture, so the runner is removed before the fixture is
        // destroyed.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }
    int shown = 0;
    std::function<void(InfoPageForm&)> onPage;
};

TEST_F(InformationPagesTest, PageFilesByKindAndEdition)
{
    EXPECT_TRUE(GetInfoPageFile(3).endsWith(QStringLiteral("Help_p/InfoZ_Asst.rtf"))) << GetInfoPageFile(3).toStdString();
    EXPECT_TRUE(GetInfoPageFile(1).endsWith(QStringLiteral("InfoZ_Voci.rtf")));
    EXPECT_TRUE(GetInfoPageFile(4).endsWith(QStringLiteral("InfoZ_Voci.rtf")));
    EXPECT_TRUE(GetInfoPageFile(8).endsWith(QStringLiteral("InfoZ_Portable.rtf")));
    EXPECT_TRUE(GetInfoPageFile(7).endsWith(QStringLiteral("Help_p/InfoDisinstallaSoftware.rtf")));
    EXPECT_TRUE(GetManualPdfPath().endsWith(QStringLiteral("Help_p/Manuale.pdf")));
    // The edition is changed only here because the checks above rely on the starting one: the same
    // manual call first ends in Manuale.pdf and now in ManualeO.pdf.
    EditionCode = 2;
    EXPECT_TRUE(GetProductSheetPdfPath().endsWith(QStringLiteral("CaratteristicheOlvo.pdf")));
    EXPECT_TRUE(GetManualPdfPath().endsWith(QStringLiteral("ManualeO.pdf")));
}

TEST_F(InformationPagesTest, MissingPageShowsTheMessageAndNoWindow)
{
    ShowInfoPage(3, QStringLiteral("File \"Assistenza Telefonica\" non trovato"));
    // The counter proves that the missing file was noticed before a window was opened, not after.
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("File \"Assistenza Telefonica\" non trovato")));
    // Without a message: the file name and " non trovato".
    EXPECT_FALSE(ShowRtfInfoWindow(QString(), path("Help_p/Nessuna.rtf"), QString(), false, true, QString(),
                                   QString()));
    EXPECT_TRUE(dialogs().texts().last().contains(QStringLiteral("Nessuna.rtf non trovato")));
    EXPECT_EQ(shown, 0);
}

TEST_F(InformationPagesTest, PageOpensWithItsTextsZoomAndLinks)
{
    writeFile("Help_p/InfoZ_Asst.rtf", "{\\rtf1\\ansi Chiamate il numero verde}");
    QList<QUrl> opened;
    // The handler collects the address instead of launching a browser; returning true reports the
    // link as handled.
    InstallShellOpenHandler([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    onPage = [&](InfoPageForm& page) {
        EXPECT_EQ(page.windowTitle(), QStringLiteral("Informazioni"));
        EXPECT_TRUE(page.editor()->toPlainText().contains(QStringLiteral("numero verde")));
        EXPECT_FALSE(page.panel2()->isVisibleTo(&page));
        EXPECT_EQ(page.zoomPercent(), 100);
        // Each click takes off 20 points: 100, 80, 60, 40. The fourth click would give 20 and is
        // refused, so the value stays at 40.
        page.zoomOutClick();
        page.zoomOutClick();
        page.zoomOutClick();
        EXPECT_EQ(page.zoomPercent(), 40);
        page.zoomOutClick();
        EXPECT_EQ(page.zoomPercent(), 40);
        for (int i = 0; i < 10; ++i)
            page.zoomInClick();
        // Ten steps of 20 up from 40 give 240.
        EXPECT_EQ(page.zoomPercent(), 240);
        page.linkClicked(QUrl(QStringLiteral("https://example.com/x")));
    };
    ShowInfoPage(3, QString());
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://example.com/x"));

    // The second opening passes the extra texts, so the panel that was hidden the first time must
    // now be visible.
    onPage = [](InfoPageForm& page) {
        EXPECT_TRUE(page.panel2()->isVisibleTo(&page));
        EXPECT_EQ(page.label2()->text(), QStringLiteral("30 gg"));
        EXPECT_EQ(page.label3()->text(), QStringLiteral("Modulo:"));
        EXPECT_TRUE(page.panel3()->isVisibleTo(&page));
    };
    ShowInfoPage(3, QString(), QStringLiteral("30 gg"), true, QStringLiteral("Modulo:"));
    EXPECT_EQ(shown, 2);
    // The handler refers to the local list of links, so it must be gone before the test returns.
    InstallShellOpenHandler(nullptr);
}

TEST_F(InformationPagesTest, ZoomOutFromFiftyGivesThirty)
{
    InfoPageForm page;
    // An odd start shows that a step below the limit is dropped, not clamped: 50 becomes 30, and
    // the next step, to 10, leaves 30 instead of some fixed minimum.
    page.setZoomPercent(50);
    page.zoomOutClick();
    EXPECT_EQ(page.zoomPercent(), 30);
    page.zoomOutClick();
    EXPECT_EQ(page.zoomPercent(), 30);
}

}  // namespace
}  // namespace zel
