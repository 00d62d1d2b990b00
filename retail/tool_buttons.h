#pragma once

// The text-only tool buttons of the retail windows' tool bars, built as one row, their menu items,
// the key handling of their row grids, and the article commands those windows share (insert a new
// article, modify the one searched).

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

class QEvent;
class QTableWidget;

namespace zel {

struct RecArchivio;

// A menu item calling handler on owner when chosen.
template <typename Owner, typename Handler>
QAction* AddMenuItem(Owner* owner, QMenu* menu, const QString& caption, Handler handler)
{
    QAction* action = menu->addAction(caption);
    QObject::connect(action, &QAction::triggered, owner, handler);
    return action;
}

// A key pressed on a row grid of articles: Enter and Return go to onEnter and are taken (true); a
// printable key on the code or description column sets typed, so that the commit looks the article
// up. Any other event is left to the form.
bool TakeRowGridKey(QTableWidget* grid, QEvent* event, int codeColumn, int descriptionColumn, bool& typed,
                    const std::function<void(int key)>& onEnter);

// A tool button showing its caption, with the hint as tool tip, calling handler on owner when clicked.
template <typename Owner, typename Handler>
QToolButton* MakeTextToolButton(Owner* owner, const QString& caption, const QString& hint, Handler handler)
{
    auto* button = new QToolButton(owner);
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QObject::connect(button, &QToolButton::clicked, owner, handler);
    return button;
}

// One button of a row: the member that keeps it, its caption and hint, and the owner's handler or a
// call of its own.
template <typename Owner>
struct TextToolButton {
    TextToolButton(QToolButton*& slot, QString caption, QString hint, void (Owner::*handler)())
        : slot(&slot), caption(std::move(caption)), hint(std::move(hint)), member(handler)
    {
    }
    TextToolButton(QToolButton*& slot, QString caption, QString hint, std::function<void()> handler)
        : slot(&slot), caption(std::move(caption)), hint(std::move(hint)), call(std::move(handler))
    {
    }
    QToolButton** slot;
    QString caption;
    QString hint;
    void (Owner::*member)() = nullptr;
    std::function<void()> call;
};

// The buttons made in their order on a new tool bar of owner, which is returned; each button keeps
// its tool-bar action in the property "toolAction", by which a window shows or hides it.
template <typename Owner>
QToolBar* MakeTextToolBar(Owner* owner, std::initializer_list<TextToolButton<Owner>> buttons)
{
    auto* bar = new QToolBar(owner);
    for (const TextToolButton<Owner>& b : buttons) {
        QToolButton* button = b.member ? MakeTextToolButton(owner, b.caption, b.hint, b.member)
                                       : MakeTextToolButton(owner, b.caption, b.hint, b.call);
        *b.slot = button;
        button->setProperty("toolAction", QVariant::fromValue(static_cast<QObject*>(bar->addWidget(button))));
    }
    return bar;
}

// "Inserisci": the article editor on a new article (one at a time or in succession, as the editor
// offers). Nothing without the archive.
void InsertArticleFromTools(RecArchivio* articles);
// "Modifica": the article editor on the articles searched. Nothing without the archive.
void ModifySearchedArticles(RecArchivio* articles);

}  // namespace zel
