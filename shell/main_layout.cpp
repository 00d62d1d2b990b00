/*
 * Computes the main window's layout from plain numbers and texts, and keeps the layout settings.
 * The settings live in one struct exposed through references; LoadLayoutSettings fills five of
 * them from numbered personalisation lines and StoreLayoutSettings puts two back. The other
 * functions touch neither the struct nor a widget, so their results depend on their arguments
 * alone.
 */
#include "shell/main_layout.h"

#include "archive/personalisation.h"
#include "core/global_state.h"
#include "core/text_utils.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

struct MainLayoutState {
    bool HorizontalMenuOn = true;
    bool VerticalMenuOn = false;
    QString HorizontalCommandFlags;
    QString VerticalCommandFlags;
    QString TransferChoiceText;
    bool MainWindowRestored = false;
    int LogoSizeClass = 0;
    int LogoImageHeight = 0;
};

MainLayoutState mainLayoutState;

}  // namespace

// These references are bound once to the struct's fields. The reset assigns a new value into the
// same object, so they stay valid; replacing the object itself would leave them dangling.
bool& HorizontalMenuOn = mainLayoutState.HorizontalMenuOn;
bool& VerticalMenuOn = mainLayoutState.VerticalMenuOn;
QString& HorizontalCommandFlags = mainLayoutState.HorizontalCommandFlags;
QString& VerticalCommandFlags = mainLayoutState.VerticalCommandFlags;
QString& TransferChoiceText = mainLayoutState.TransferChoiceText;
bool& MainWindowRestored = mainLayoutState.MainWindowRestored;
int& LogoSizeClass = mainLayoutState.LogoSizeClass;
int& LogoImageHeight = mainLayoutState.LogoImageHeight;

namespace {

StateResetRegistration resetLayoutState([] {
    mainLayoutState = MainLayoutState();
});

constexpr int kLineHorizontalMenu = 265;
constexpr int kLineVerticalMenu = 266;
constexpr int kLineHorizontalCommandFlags = 361;
constexpr int kLineVerticalCommandFlags = 376;
constexpr int kLineTransferChoiceText = 438;

const QString kAllChoicesOn = QStringLiteral("SSSSSSSSSSSSSSSS");

}  // namespace

// The two command texts are normalised, so one without an "S" becomes all on. The transfer text
// gets the default only when empty: "NNN" stays as it is and keeps those choices off.
void LoadLayoutSettings()
{
    HorizontalMenuOn = PersonalisationFlag(kLineHorizontalMenu);
    VerticalMenuOn = PersonalisationFlag(kLineVerticalMenu);
    HorizontalCommandFlags = NormaliseChoiceText(PersonalisationText(kLineHorizontalCommandFlags));
    VerticalCommandFlags = NormaliseChoiceText(PersonalisationText(kLineVerticalCommandFlags));
    TransferChoiceText = PersonalisationText(kLineTransferChoiceText);
    if (TransferChoiceText.isEmpty())
        TransferChoiceText = kAllChoicesOn;
}

void StoreLayoutSettings()
{
    // The transfer text is the system settings' to write.
    PersonalisationText(kLineHorizontalCommandFlags) = HorizontalCommandFlags;
    PersonalisationText(kLineVerticalCommandFlags) = VerticalCommandFlags;
}

int ComputePageControlHeight(int savedHeight, int pageControlWidth)
{
    if (savedHeight >= 70)
        return savedHeight;
    return pageControlWidth <= 720 ? 130 : 90;
}

// Integer division: a width of 760 gives 80, while 759 gives 79 and so 0.
int ComputeTabWidth(int windowWidth)
{
    const int width = (windowWidth - 40) / 9;
    return width >= 80 ? width : 0;
}

bool IsOutlookBarVisible(bool verticalMenuOn, int topPanelHeight)
{
    return verticalMenuOn && topPanelHeight > 201;
}

// The comparison is strict: with a maker logo 50 high, the limit is 120, so 120 hides the logo and
// 121 shows it.
bool IsProductLogoVisible(int topPanelHeight, int makerLogoHeight)
{
    return topPanelHeight > 2.4 * makerLogoHeight;
}

bool IsMakerLogoVisible(bool mainEdition, bool productLogoVisible)
{
    return mainEdition && productLogoVisible;
}

QString NormaliseChoiceText(const QString& text)
{
    return text.contains(QLatin1Char('S')) ? text : kAllChoicesOn;
}

bool IsChoiceOn(const QString& text, int index)
{
    if (index < 1 || index > text.size())
        return true;
    return text.at(index - 1) == QLatin1Char('S');
}

QString BuildChoiceText(const std::vector<bool>& ticks)
{
    QString text;
    for (bool tick : ticks)
        text += tick ? QLatin1Char('S') : QLatin1Char('N');
    return text;
}

// Starts {0, 100, 100, 180} give widths margin, 99, 0 and 79: the second group is hidden and the
// header stays. Equal starts throughout, or fewer than two starts, leave nothing shown and hide
// the header.
HeaderSectionLayout ComputeHeaderSections(int marginWidth, const std::vector<int>& groupStarts)
{
    HeaderSectionLayout layout;
    layout.widths.push_back(marginWidth);
    bool anyShown = false;
    for (std::size_t k = 0; k + 1 < groupStarts.size(); ++k) {
        const int distance = groupStarts[k + 1] - groupStarts[k];
        anyShown |= distance > 0;
        layout.widths.push_back(std::max(distance - 1, 0));
    }
    layout.hidden = !anyShown;
    return layout;
}

int PageControlHeightForSalesHeader(int height, bool salesHeaderHidden)
{
    return salesHeaderHidden && height < 111 ? 111 : height;
}

// "Ordini" becomes "O R D I N I " with a trailing blank.
QString OutlookTitleText(const QString& pluralName)
{
    const QString upper = pluralName.toUpper();
    if (upper.size() > 14)
        return upper;
    QString spread;
    for (QChar c : upper) {
        spread += c;
        spread += QLatin1Char(' ');
    }
    return spread;
}

// A label 20 high needs 512: an area of 512 still gets "Zel-3.png", 513 gets "Zel-1.png".
QString EditionLogoFileName(bool mainEdition, int labelHeight, int logoAreaHeight)
{
    if (!mainEdition)
        return QStringLiteral("Olvo-2.png");
    return labelHeight * 2 + 472 < logoAreaHeight ? QStringLiteral("Zel-1.png") : QStringLiteral("Zel-3.png");
}

QString EditionLogoFallbackName(const QString& displayName)
{
    return displayName + QStringLiteral("-1.jpg");
}

int LogoMargin(bool mainEdition, int logoHeight)
{
    return mainEdition ? 8 : static_cast<int>(std::lround(logoHeight * 0.05));
}

QString ComposeMainCaption(const CaptionParts& parts)
{
    // The parts there are, separated by " - ": no empty subtitle or company leaves a bare dash.
    QString caption = parts.displayName + QLatin1Char(' ') + parts.versionText;
    if (!IsBlank(parts.subtitle))
        caption += QStringLiteral(" - ") + parts.subtitle;
    if (parts.multiUser) {
        caption += QStringLiteral(" - Utente ")
            + (parts.stationNumber == 0 ? QStringLiteral(" ") : QString::number(parts.stationNumber))
            + QLatin1Char('-') + QString::number(parts.stationCount) + QLatin1Char(' ') + parts.stationName;
    }
    if (!parts.userName.isEmpty())
        caption += QStringLiteral(" > ") + parts.userName;
    if (!IsBlank(parts.companyCaption))
        caption += QStringLiteral(" - ") + parts.companyCaption.trimmed();
    return caption;
}

// Text widths 94, 44 and 24 become 100, 50 and 30. In a bar of 230 with two sharing, the 50 left
// over add 33 and 16, giving 133, 66 and 30. Division rounds down, so a pixel or so may stay
// unused. Shares are taken from sharedTotal, summed before any width grows; the 64-bit product
// avoids overflow.
std::vector<int> ComputeStatusPanelWidths(const std::vector<int>& textWidths, int barWidth, int shared)
{
    std::vector<int> widths;
    int total = 0;
    for (int w : textWidths) {
        widths.push_back(w + 6);
        total += w + 6;
    }
    const int left = barWidth - total;
    if (left > 15) {
        int sharedTotal = 0;
        for (int i = 0; i < shared && i < static_cast<int>(widths.size()); ++i)
            sharedTotal += widths[i];
        if (sharedTotal > 0) {
            for (int i = 0; i < shared && i < static_cast<int>(widths.size()); ++i)
                widths[i] += static_cast<int>(static_cast<qint64>(left) * widths[i] / sharedTotal);
        }
    }
    return widths;
}

}  // namespace zel
