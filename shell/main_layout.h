#pragma once

// The rules of the main window's layout, as plain functions the window applies: page-control
// height and tab width, the outlook bar and logo visibility, the "S"/"N" choice texts of the tool
// button groups, the header sections over the groups, the outlook titles, the logo file, the
// caption and the status-bar panels.

#include <QString>

#include <vector>

namespace zel {

// Layout settings (personalisation file; edited in the system settings).
extern bool& HorizontalMenuOn;          // "Orizzontale"
extern bool& VerticalMenuOn;            // "Verticale"
extern QString& HorizontalCommandFlags; // groups 1..6 sales, 7..11 purchases
extern QString& VerticalCommandFlags;   // outlook groups 1..6 sales, 7..12 purchases
extern QString& TransferChoiceText;     // the nine "Trasferisci" commands
extern bool& MainWindowRestored;
extern int& LogoSizeClass;
extern int& LogoImageHeight;

void LoadLayoutSettings();
void StoreLayoutSettings();

// Saved height from 70, else 130 up to 720 pixels wide, else 90.
int ComputePageControlHeight(int savedHeight, int pageControlWidth);
// (width - 40) / 9 when at least 80, else 0 (automatic).
int ComputeTabWidth(int windowWidth);
bool IsOutlookBarVisible(bool verticalMenuOn, int topPanelHeight);
bool IsProductLogoVisible(int topPanelHeight, int makerLogoHeight);
bool IsMakerLogoVisible(bool mainEdition, bool productLogoVisible);

// A choice text with no "S" at all counts as sixteen "S"; a character beyond the end counts as "S".
QString NormaliseChoiceText(const QString& text);
bool IsChoiceOn(const QString& text, int index);  // index from 1
// "S" for a ticked item and "N" for an unticked one.
QString BuildChoiceText(const std::vector<bool>& ticks);

// Header sections over the tool-button groups. groupStarts holds the left edge of the first button
// of each group, and one past the last group; section 0 is the margin.
struct HeaderSectionLayout {
    std::vector<int> widths;
    // Every group is hidden: the whole header is hidden. A hidden group among shown ones has no
    // width, and the others keep their captions over their buttons.
    bool hidden = false;
};
HeaderSectionLayout ComputeHeaderSections(int marginWidth, const std::vector<int>& groupStarts);
// A hidden sales header raises the page control to at least 111.
int PageControlHeightForSalesHeader(int height, bool salesHeaderHidden);

// Upper-cased; 14 characters or shorter also spread out with a blank after each character.
QString OutlookTitleText(const QString& pluralName);

// The logo picture: for edition 1 "Zel-1.png" when the label height x 2 + 472 is below the logo
// area's height, else "Zel-3.png"; for edition 2 "Olvo-2.png".
QString EditionLogoFileName(bool mainEdition, int labelHeight, int logoAreaHeight);
// The fallback when that file is missing: the display name + "-1.jpg", stretched.
QString EditionLogoFallbackName(const QString& displayName);
// 8 pixels for edition 1, else 5 % of the logo's height rounded.
int LogoMargin(bool mainEdition, int logoHeight);

// The window caption from the branding, the station, the user and the company caption.
struct CaptionParts {
    QString displayName;
    QString versionText;
    QString subtitle;
    bool multiUser = false;
    int stationNumber = 0;
    int stationCount = 0;
    QString stationName;
    QString userName;
    QString companyCaption;
};
QString ComposeMainCaption(const CaptionParts& parts);

// Panel widths: each text width + 6; leftover above 15 pixels shared among the first `shared`
// panels in proportion to their widths.
std::vector<int> ComputeStatusPanelWidths(const std::vector<int>& textWidths, int barWidth, int shared);

}  // namespace zel
