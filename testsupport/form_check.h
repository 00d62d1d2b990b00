#pragma once

// The form check that every form of the program passes, and the real-event helpers the tests use
// for clicks and typing.
//
// The check shows a form offscreen on the 1280 x 800 screen of the test programs and finds:
// - a visible, enabled button that is not the widget at its own centre (covered, or clipped by
//   its parent), or that sits under a widget transparent for mouse events;
// - a button that a real press and release, delivered through the window as the windowing system
//   delivers them, do not reach;
// - a push button that nothing handles;
// - a window larger than the screen or placed off it;
// - overlapping controls, controls clipped by their container, a button or label whose text does
//   not fit it, and a push or tool button with neither caption nor icon (form_check.cpp says
//   precisely what counts and what is left alone).
//
// Forms are checked three ways, with no test code of their own: the forms a test program lists
// (ListForms), the start-up forms of the program (listed by the shell's tests), and every form
// still open when a test ends.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

class QWidget;

namespace zel::test {

// The screen of the test programs.
inline constexpr int kCheckScreenWidth = 1280;
inline constexpr int kCheckScreenHeight = 800;

// The faults of a form, one line each; empty when it passes. The form is shown when it is not.
QStringList FormCheckFaults(QWidget* form);

// A form of the program as the check opens it: the routine creates the form (preparing whatever it
// needs) and returns it; null means the form is not built yet. A form without a parent is deleted
// after the check unless it is shared (one instance for the whole run).
struct ListedForm {
    QString name;
    std::function<QWidget*()> open;
    bool shared = false;
};

// Lists forms for the check of the test program that links the listing:
//   const zel::test::FormListing forms{{"TFormX", [] { ... return form; }}, ...};
struct FormListing {
    FormListing(std::initializer_list<ListedForm> forms);
    explicit FormListing(const std::vector<ListedForm>& forms);
};
const std::vector<ListedForm>& ListedForms();

// Checks, once each, the forms still open when a test ends (the fixture's tear-down calls it).
void CheckFormsLeftOpen();

// Real events: delivered to the window, which finds the receiver itself (the widget under the
// point, the focus widget), as on a real display.
void RealClick(QWidget* widget, QPoint pos = QPoint(), Qt::MouseButton button = Qt::LeftButton);
void RealDoubleClick(QWidget* widget, QPoint pos = QPoint());
void RealKeyClick(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void RealKeyClicks(QWidget* widget, const QString& text);
// Types over a date field as a user does: its window shown and active, a click in the field, End
// and Shift+Home, then the text, every key through the application's focus widget. The field is
// not left: the form's button that follows takes what was typed.
void TypeOverDateField(QWidget* field, const QString& text);

}  // namespace zel::test
