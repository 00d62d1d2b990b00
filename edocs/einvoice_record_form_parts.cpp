/*
 * Builds the button bar, boxes, fields and rows of a record form; the new widgets have no parent
 * until a layout set on a window takes them.
 */
#include "edocs/einvoice_record_form_parts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

// The array in the loop sets the order on screen; the stretch behind it keeps the buttons at the
// left when the window widens.
RecordFormButtons AddRecordFormButtons(QVBoxLayout* layout)
{
    RecordFormButtons buttons{new QPushButton(QStringLiteral("Salva")), new QPushButton(QStringLiteral("Chiudi")),
                              new QPushButton(QStringLiteral("Cartella")), new QPushButton(QStringLiteral("Help"))};
    auto* bar = new QHBoxLayout;
    for (QPushButton* button : {buttons.save, buttons.close, buttons.folder, buttons.help})
        bar->addWidget(button);
    bar->addStretch();
    layout->addLayout(bar);
    return buttons;
}

QCheckBox* PhaseBox(const QString& caption)
{
    auto* box = new QCheckBox(caption);
    QFont font = box->font();
    font.setBold(true);
    box->setFont(font);
    return box;
}

QLineEdit* ReadOnlyEdit()
{
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    return edit;
}

// The column advances only for a widget that is given: a lone c, with a and b null, lands in
// column 2.
QLabel* AddPhaseRow(QGridLayout* grid, int row, const QString& caption, QWidget* field, QWidget* a, QWidget* b,
                    QWidget* c)
{
    auto* label = new QLabel(caption);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    int column = 2;
    for (QWidget* w : {a, b, c})
        if (w)
            grid->addWidget(w, row, column++);
    return label;
}

}  // namespace zel
