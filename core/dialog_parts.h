#pragma once

// Parts that the small dialogs of core share: the button bar at the foot of a form, a memo's lines,
// whole text files as lines, and the wait cursor.

#include <QString>
#include <QStringList>

#include <initializer_list>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace zel {

class GradientWidget;

// The wait cursor for the life of the object. Without a GUI application (command-line runs) there
// is no cursor to set and it does nothing.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // The normal cursor back, for a message or dialog in between (it runs its own event loop) or
    // for the rest of the scope; resume() shows the wait cursor again. Each is a no-op when already so.
    void release();
    void resume();

private:
    bool shown_ = false;
};

// A memo's lines as the program counts them: a final line break adds no line.
QStringList MemoLines(const QPlainTextEdit* memo);
// Each line followed by a break, so that empty lines count.
void SetMemoLines(QPlainTextEdit* memo, const QStringList& lines);
QStringList ReadTextFileLines(const QString& path, bool& opened);
bool WriteTextFileLines(const QString& path, const QStringList& lines);
// A bar with the left buttons, a stretch and the right buttons.
GradientWidget* ButtonPanel(QWidget* parent, std::initializer_list<QPushButton*> left,
                            std::initializer_list<QPushButton*> right);

}  // namespace zel
