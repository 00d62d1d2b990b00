/*
 * Keeps the shared dialog colours as integers in one struct and applies them to widgets. The
 * public names are references to the struct's fields, so settings, reset and painting work on the
 * same storage. Integers are turned into QColor only when colours are applied, so a form shows a
 * changed value after the next ApplyWindowColours. A negative value gives an invalid colour, which
 * leaves a background as it is and a gradient undrawn.
 */
#include "core/window_colours.h"

#include "core/global_state.h"
#include "core/shared_names.h"
#include "core/system_settings.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

namespace zel {

namespace {

WindowColourSettings windowColourSettings;

}  // namespace

int& WindowFormColour = windowColourSettings.WindowFormColour;
int& WindowGradientStartColour = windowColourSettings.WindowGradientStartColour;
int& WindowGradientEndColour = windowColourSettings.WindowGradientEndColour;
int& WindowPanelColour = windowColourSettings.WindowPanelColour;
int& SecondGradientStartColour = windowColourSettings.SecondGradientStartColour;
int& SecondGradientEndColour = windowColourSettings.SecondGradientEndColour;

namespace {
StateResetRegistration g_coloursReset([] {
    // Copies fresh values into the same object; the references above stay bound to it.
    windowColourSettings = WindowColourSettings();
});
}  // namespace

QColor ColourFromWindowsValue(int value)
{
    if (value < 0)
        return QColor();
    // Red is the lowest byte: 0xF7E1CC gives red 0xCC, green 0xE1, blue 0xF7. Bits above the third
    // byte are ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

GradientWidget::GradientWidget(QWidget* parent) : QWidget(parent)
{
    // Buttons sit on the strip; a strip transparent for the mouse would hide them from every click.
}

void GradientWidget::setColours(const QColor& start, const QColor& end)
{
    start_ = start;
    end_ = end;
    update();
}

void GradientWidget::paintEvent(QPaintEvent*)
{
    // One invalid end is enough to skip the gradient.
    if (!start_.isValid() || !end_.isValid())
        return;
    QPainter painter(this);
    // Built at each paint from the current height, so the end colour stays at the bottom edge
    // after a resize.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, start_);
    gradient.setColorAt(1, end_);
    painter.fillRect(rect(), gradient);
}

void SetWidgetBackground(QWidget* widget, int colourValue)
{
    if (!widget)
        return;
    const QColor colour = ColourFromWindowsValue(colourValue);
    if (!colour.isValid())
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget would not fill itself with its palette's Window colour.
    widget->setAutoFillBackground(true);
}

void SetDefaultThemeColors()
{
    // Only the start colour is tested, but both are replaced: a custom start of 10 loses the pair,
    // 11 keeps it.
    if (!CustomWindowColour || WindowGradientStartColour <= 10) {
        if (EditionCode == 2) {
            WindowGradientStartColour = 0xF0FBFF;
            WindowGradientEndColour = 0x000080;
        } else {
            WindowGradientStartColour = kDefaultGradientStartColour;
            WindowGradientEndColour = kDefaultGradientEndColour;
        }
    }
    // Copied in either case, so a pair the user chose reaches the second pair too.
    SecondGradientStartColour = WindowGradientStartColour;
    SecondGradientEndColour = WindowGradientEndColour;
}

void ApplyWindowColours(QWidget* form, GradientWidget* gradient, QWidget* panel)
{
    SetWidgetBackground(form, WindowFormColour);
    if (gradient)
        gradient->setColours(ColourFromWindowsValue(WindowGradientStartColour),
                             ColourFromWindowsValue(WindowGradientEndColour));
    SetWidgetBackground(panel, WindowPanelColour);
}

}  // namespace zel
