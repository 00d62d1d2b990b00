#pragma once

// The common window colours that every dialog applies when it is shown: the form colour, the two
// colours of the gradient in its button panel and the panel colour. The system settings load
// them; until then the main edition's gradient pair stands.
// Colour values are Windows colour numbers: red + 256 x green + 65536 x blue.

#include <QColor>
#include <QWidget>

namespace zel {

// A colour value that leaves the platform's own colour in place.
inline constexpr int kPlatformColour = -1;

inline constexpr int kDefaultGradientStartColour = 0xF7E1CC;
inline constexpr int kDefaultGradientEndColour = 0x933E0D;

// The start values, which the state reset and the parameter tables take too.
struct WindowColourSettings {
    int WindowFormColour = kPlatformColour;
    int WindowGradientStartColour = kDefaultGradientStartColour;
    int WindowGradientEndColour = kDefaultGradientEndColour;
    int WindowPanelColour = kPlatformColour;
    int SecondGradientStartColour = kDefaultGradientStartColour;
    int SecondGradientEndColour = kDefaultGradientEndColour;
};

extern int& WindowFormColour;
extern int& WindowGradientStartColour;
extern int& WindowGradientEndColour;
extern int& WindowPanelColour;
// The copy of the gradient pair read by the forms that do not take the common pair directly.
extern int& SecondGradientStartColour;
extern int& SecondGradientEndColour;

// The edition's gradient pair, unless the user chose his own (the custom flag on and a light
// colour above 10); then the pair is copied into the second pair.
void SetDefaultThemeColors();

QColor ColourFromWindowsValue(int value);

// A panel filled with a vertical gradient (the bottom rows of the dialogs).
class GradientWidget : public QWidget {
public:
    explicit GradientWidget(QWidget* parent = nullptr);
    void setColours(const QColor& start, const QColor& end);
    QColor startColour() const { return start_; }
    QColor endColour() const { return end_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor start_;
    QColor end_;
};

// Colours form, gradient and panel with the common window colours; null parts are skipped.
void ApplyWindowColours(QWidget* form, GradientWidget* gradient = nullptr, QWidget* panel = nullptr);
void SetWidgetBackground(QWidget* widget, int colourValue);

}  // namespace zel
