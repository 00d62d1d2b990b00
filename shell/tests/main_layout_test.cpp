/*
 * Checks the sizing rules, visibility rules and composed texts of the main window by passing plain
 * numbers, flags and strings to free functions and comparing the results, so no window is created
 * here. Many expectations come in pairs on either side of a threshold, and changing a limit by one
 * breaks one of the pair. The tests share no values with each other, but the caption test refills
 * one object from step to step, so the order of its lines matters.
 */
#include "shell/main_layout.h"

#include "testsupport/program_folder_fixture.h"

namespace zel {
namespace {

using MainLayoutTest = test::ProgramFolderTest;

TEST_F(MainLayoutTest, PageControlHeightAndTabWidth)
{
    // A first argument of 70 or more comes back unchanged. For 0 and 69 a default applies, picked
    // by the second argument: 130 up to 720, 90 from 721.
    EXPECT_EQ(ComputePageControlHeight(0, 720), 130);
    EXPECT_EQ(ComputePageControlHeight(0, 721), 90);
    EXPECT_EQ(ComputePageControlHeight(69, 400), 130);
    EXPECT_EQ(ComputePageControlHeight(70, 400), 70);
    EXPECT_EQ(ComputePageControlHeight(150, 1200), 150);

    EXPECT_EQ(ComputeTabWidth(759), 0);   // (759 - 40) / 9 = 79: automatic
    // (760 - 40) / 9 is exactly 80, the smallest width given explicitly; for 1024 the division
    // gives 109.33 and the fraction is dropped.
    EXPECT_EQ(ComputeTabWidth(760), 80);
    EXPECT_EQ(ComputeTabWidth(1024), 109);
}

TEST_F(MainLayoutTest, OutlookAndLogoVisibility)
{
    EXPECT_FALSE(IsOutlookBarVisible(true, 201));
    EXPECT_TRUE(IsOutlookBarVisible(true, 202));
    EXPECT_FALSE(IsOutlookBarVisible(false, 600));

    EXPECT_FALSE(IsProductLogoVisible(120, 50));
    EXPECT_TRUE(IsProductLogoVisible(121, 50));
    EXPECT_TRUE(IsMakerLogoVisible(true, true));
    EXPECT_FALSE(IsMakerLogoVisible(false, true));
    EXPECT_FALSE(IsMakerLogoVisible(true, false));
}

TEST_F(MainLayoutTest, ChoiceTexts)
{
    EXPECT_EQ(NormaliseChoiceText(""), "SSSSSSSSSSSSSSSS");
    EXPECT_EQ(NormaliseChoiceText("NNNNNNNNNNN"), "SSSSSSSSSSSSSSSS");
    // One "S" is enough for the text to be kept, and it is not padded to full length.
    EXPECT_EQ(NormaliseChoiceText("NNNS"), "NNNS");

    // Four "N" untick groups 1..4; the characters beyond the end count as "S".
    const QString text = "NNNNS";
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(IsChoiceOn(text, i)) << i;
    // Group 5 reads the written "S"; groups 6 to 12 lie past the end of the text.
    for (int i = 5; i <= 12; ++i)
        EXPECT_TRUE(IsChoiceOn(text, i)) << i;

    EXPECT_EQ(BuildChoiceText({true, false, true}), "SNS");
}

TEST_F(MainLayoutTest, HeaderSectionsFollowTheGroups)
{
    HeaderSectionLayout layout = ComputeHeaderSections(4, {10, 200, 350, 351, 500});
    EXPECT_FALSE(layout.hidden);
    // The first width is the first argument; each later one is the distance between neighbouring
    // positions less one, so 200 - 10 - 1 = 189 and 351 - 350 - 1 = 0.
    EXPECT_EQ(layout.widths, (std::vector<int>{4, 189, 149, 0, 148}));

    // A hidden group makes its distance zero: its section has no width and the other groups keep
    // their captions (the staff group hidden left the registry page with none).
    layout = ComputeHeaderSections(4, {10, 200, 200, 400});
    EXPECT_FALSE(layout.hidden);
    // Equal positions would give 200 - 200 - 1 = -1; the width must stop at 0.
    EXPECT_EQ(layout.widths, (std::vector<int>{4, 189, 0, 199}));
    // Every group hidden: the header goes.
    layout = ComputeHeaderSections(4, {10, 10, 10, 10});
    EXPECT_TRUE(layout.hidden);

    // With the flag set, 90 is raised to 111, while 130 is already higher and stays.
    EXPECT_EQ(PageControlHeightForSalesHeader(90, true), 111);
    EXPECT_EQ(PageControlHeightForSalesHeader(130, true), 130);
    EXPECT_EQ(PageControlHeightForSalesHeader(90, false), 90);
}

TEST_F(MainLayoutTest, OutlookTitles)
{
    EXPECT_EQ(OutlookTitleText("Preventivi"), "P R E V E N T I V I ");
    EXPECT_EQ(OutlookTitleText("Offerte clienti"), "OFFERTE CLIENTI");  // 15 characters stay together
    // With 14 characters the title is spaced out: a blank follows every character, the word gap
    // included, which makes three blanks between the words.
    EXPECT_EQ(OutlookTitleText("Offerte client"), "O F F E R T E   C L I E N T ");
}

TEST_F(MainLayoutTest, LogoFileAndMargins)
{
    EXPECT_EQ(EditionLogoFileName(true, 20, 513), "Zel-1.png");
    EXPECT_EQ(EditionLogoFileName(true, 20, 512), "Zel-3.png");
    EXPECT_EQ(EditionLogoFileName(false, 20, 900), "Olvo-2.png");
    EXPECT_EQ(EditionLogoFallbackName("Olvo"), "Olvo-1.jpg");
    // With true, 300 gives 8, not the twentieth (15) that the false cases follow.
    EXPECT_EQ(LogoMargin(true, 300), 8);
    EXPECT_EQ(LogoMargin(false, 130), 7);  // 6.5 rounds up
    EXPECT_EQ(LogoMargin(false, 0), 0);
}

TEST_F(MainLayoutTest, CaptionComposition)
{
    CaptionParts parts;
    parts.displayName = "ZEL";
    parts.versionText = "10";
    EXPECT_EQ(ComposeMainCaption(parts), "ZEL 10");

    parts.companyCaption = "Azienda: Rossi";
    parts.userName = "MARIO";
    EXPECT_EQ(ComposeMainCaption(parts), "ZEL 10 > MARIO - Azienda: Rossi");
    parts.userName.clear();
    parts.companyCaption = "Ferramenta Bianchi Srl";
    // The company caption is used as it stands: no "Azienda: " is put before it.
    EXPECT_EQ(ComposeMainCaption(parts), "ZEL 10 - Ferramenta Bianchi Srl");
    parts.companyCaption = "Azienda: Rossi";

    parts.displayName = "Olvo";
    parts.versionText = "7";
    parts.subtitle = "Gestione Azienda";
    parts.multiUser = true;
    parts.stationNumber = 2;
    parts.stationCount = 3;
    parts.stationName = "Cassa";
    parts.userName.clear();
    EXPECT_EQ(ComposeMainCaption(parts), "Olvo 7 - Gestione Azienda - Utente 2-3 Cassa - Azienda: Rossi");
    // Station 0 is shown as a blank in place of the number, hence the two spaces before "-3".
    parts.stationNumber = 0;
    EXPECT_EQ(ComposeMainCaption(parts), "Olvo 7 - Gestione Azienda - Utente  -3 Cassa - Azienda: Rossi");
}

TEST_F(MainLayoutTest, StatusPanelsShareTheLeftoverInProportion)
{
    // Texts 94, 194, 94 wide: panels 100, 200, 100; 400 left over on a bar of 800.
    EXPECT_EQ(ComputeStatusPanelWidths({94, 194, 94}, 800, 3), (std::vector<int>{200, 400, 200}));
    // 15 pixels or less stay unshared.
    EXPECT_EQ(ComputeStatusPanelWidths({94, 194, 94}, 415, 3), (std::vector<int>{100, 200, 100}));
    // Each panel is its text plus 3 on both sides, 94 + 6 = 100. The panels need 400 on a bar of
    // 300, and they keep their widths instead of shrinking.
    EXPECT_EQ(ComputeStatusPanelWidths({94, 194, 94}, 300, 3), (std::vector<int>{100, 200, 100}));
}

}  // namespace
}  // namespace zel
