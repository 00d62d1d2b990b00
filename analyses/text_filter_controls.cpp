/*
 * Builds the four comparison boxes of a word filter and ties a filter's box to the text typed in
 * its edit.
 */
#include "analyses/text_filter_controls.h"

#include "core/text_utils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace zel {

TextFilterOptionBoxes BuildTextFilterOptions(QWidget* parent)
{
    TextFilterOptionBoxes b;
    b.partial = new QCheckBox(QStringLiteral("parziale"), parent);
    b.partial->setToolTip(QStringLiteral("Ricerca parziale della parola"));
    b.contained = new QCheckBox(QStringLiteral("contenuto"), parent);
    b.contained->setToolTip(QStringLiteral("La parola deve essere contenuta "));
    b.contained->setChecked(true);
    b.list = new QCheckBox(QStringLiteral("ric. lista"), parent);
    b.list->setToolTip(QStringLiteral("Ricercare una lista di parole"));
    b.different = new QCheckBox(QStringLiteral("diverso"), parent);
    // The row has no parent until the caller puts it into a layout; the boxes belong to the parent
    // widget from the start.
    b.row = new QHBoxLayout;
    for (QCheckBox* box : {b.partial, b.contained, b.list, b.different})
        b.row->addWidget(box);
    return b;
}

void BindFilterEdit(QLineEdit* edit, QCheckBox* box, bool upperCase)
{
    // The box is the context of the connection, so the connection ends when either edit or box is
    // destroyed.
    QObject::connect(edit, &QLineEdit::textChanged, box, [edit, box, upperCase](const QString& text) {
        if (upperCase) {
            const QString upper = UpperCaseText(text);
            // Text already in upper case goes on to the box, which ends the recursion.
            if (upper != text) {
                // Setting the text comes back here with the upper-case text.
                const int pos = edit->cursorPosition();
                edit->setText(upper);
                edit->setCursorPosition(pos);
                return;
            }
        }
        // Blanks alone count as no text.
        box->setChecked(!text.trimmed().isEmpty());
    });
}

}  // namespace zel
