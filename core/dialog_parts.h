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

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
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
