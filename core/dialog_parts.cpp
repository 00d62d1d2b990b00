/*
 * Switches the wait cursor on and off, turns memo text and text files into lists of lines and
 * back, and builds button bars. The memo pair and the file pair share one form, a list of lines
 * without their breaks, so lines read from a file can go to a memo and edited ones back to disk.
 * File failures are handed to the caller as a flag or result.
 */
#include "core/dialog_parts.h"

#include "core/form_holder.h"
#include "core/grid_helpers.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/text_utils.h"
#include "core/window_colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <climits>
#include <memory>

namespace zel {

WaitCursor::WaitCursor() { resume(); }

WaitCursor::~WaitCursor() { release(); }

void WaitCursor::resume()
{
    // Qt stacks override cursors, so shown_ keeps this object to one entry however often resume()
    // runs. The cast also yields null when no application exists.
    if (!shown_ && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        shown_ = true;
    }
}

void WaitCursor::release()
{
    if (shown_) {
        // A cursor still held when the application has gone (a global at exit) has nothing to restore.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
        // Cleared even when nothing was restored, so the destructor after an explicit release()
        // pops no one else's cursor.
        shown_ = false;
    }
}

QStringList MemoLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    // "a\nb\n" splits into "a", "b" and "", and the last is dropped. A lone "\n" still gives one
    // empty line, whereas empty text gives none.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void SetMemoLines(QPlainTextEdit* memo, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    // MemoLines takes off just one final break, so a list ending in empty lines comes back with
    // the same count.
    memo->setPlainText(text);
}

QStringList ReadTextFileLines(const QString& path, bool& opened)
{
    QStringList lines;
    TextFile file;
    // An empty list is ambiguous by itself: opened tells an empty file from one that could not be
    // opened.
    opened = file.OpenRead(FindExistingPath(path));
    TakeIOResult();
    if (!opened)
        return lines;
    while (!file.AtEnd())
        lines.append(file.ReadLine());
    file.Close();
    TakeIOResult();
    return lines;
}

bool WriteTextFileLines(const QString& path, const QStringList& lines)
{
    TextFile file;
    const bool opened = file.OpenRewrite(FindExistingPath(path));
    TakeIOResult();
    if (!opened)
        return false;
    for (const QString& line : lines)
        file.WriteLine(line);
    // The result of closing decides success, so a true return needs both the open and the close to
    // succeed.
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

GradientWidget* ButtonPanel(QWidget* parent, std::initializer_list<QPushButton*> left,
                            std::initializer_list<QPushButton*> right)
{
    // The panel becomes the parent of the buttons and deletes them with itself; with a null parent
    // the caller owns the panel.
    auto* panel = new GradientWidget(parent);
    auto* layout = new QHBoxLayout(panel);
    for (QPushButton* button : left) {
        button->setParent(panel);
        layout->addWidget(button);
    }
    layout->addStretch();
    for (QPushButton* button : right) {
        button->setParent(panel);
        layout->addWidget(button);
    }
    return panel;
}

}  // namespace zel
