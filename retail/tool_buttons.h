#pragma once

// The text-only tool buttons of the retail windows' tool bars.

#include <QString>
#include <QToolButton>

namespace zel {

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

}  // namespace zel
