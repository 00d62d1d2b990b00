/*
 * Lets the user edit the indents, alignment and spacing of the paragraphs selected in a text
 * editor, in whole points, while the document keeps pixels. ShowParagraphForm builds a fresh form,
 * LoadFrom fills it from the paragraph at the cursor, and after OK ApplyTo merges the fields onto
 * the selection; cancelling leaves the document as it was. ToPoints and ToPixels convert in the
 * two directions, so a length loaded and applied again is rounded to the nearest point.
 */
#include "output/letter_paragraph_form.h"

#include "core/modal_forms.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace zel {

namespace {

// The document measures in pixels; the form in points (1 point = 4/3 pixel).
constexpr double kPixelsPerPoint = 4.0 / 3.0;

// Rounds to the nearest point: 20 pixels give 15, 10 pixels give 7.5 and so 8. Negative lengths
// become 0, the lowest value the spin boxes take, and the upper clamp keeps the cast to int in
// range.
int ToPoints(qreal pixels)
{
    const double points = std::round(pixels / kPixelsPerPoint);
    return static_cast<int>(std::clamp(points, 0.0, static_cast<double>(INT_MAX)));
}

qreal ToPixels(int points)
{
    return points * kPixelsPerPoint;
}

QSpinBox* AddSpin(QFormLayout* form, const QString& caption, QWidget* parent, int step = 1)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(0, INT_MAX);
    spin->setSingleStep(step);
    // A row built from a string gets a label with the spin box as its buddy, so the & letter in
    // the caption moves the focus to it.
    form->addRow(caption, spin);
    return spin;
}

}  // namespace

TParagraphFormatForm::TParagraphFormatForm()
{
    setObjectName(QStringLiteral("ParagraphFormatForm"));
    setWindowTitle(QStringLiteral("Paragrafo"));
    auto* layout = new QVBoxLayout(this);

    auto* indents = new QGroupBox(QStringLiteral(" Rientri "), this);
    auto* indentForm = new QFormLayout(indents);
    LeftIndent = AddSpin(indentForm, QStringLiteral("&Sinistra: "), indents);
    RightIndent = AddSpin(indentForm, QStringLiteral("&Destra: "), indents);
    FirstIndent = AddSpin(indentForm, QStringLiteral("Spazio &Iniziale: "), indents);
    layout->addWidget(indents);

    auto* alignment = new QGroupBox(QStringLiteral(" Alineamento "), this);
    auto* alignmentLayout = new QHBoxLayout(alignment);
    AlignLeft = new QRadioButton(QStringLiteral("a sinistra"), alignment);
    AlignRight = new QRadioButton(QStringLiteral("a destra"), alignment);
    AlignCenter = new QRadioButton(QStringLiteral("centrale"), alignment);
    // Makes the three buttons exclusive. On a new form none is checked, and ApplyTo reads that
    // state as leaving the alignment alone.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : {AlignLeft, AlignRight, AlignCenter}) {
        group->addButton(button);
        alignmentLayout->addWidget(button);
    }
    layout->addWidget(alignment);

    auto* spacing = new QGroupBox(QStringLiteral(" Spaziatura  "), this);
    auto* spacingForm = new QFormLayout(spacing);
    SpaceBefore = AddSpin(spacingForm, QStringLiteral("&Prima: "), spacing);
    SpaceAfter = AddSpin(spacingForm, QStringLiteral("D&opo: "), spacing);
    LineSpacing = AddSpin(spacingForm, QStringLiteral("&Riga: "), spacing, 5);
    layout->addWidget(spacing);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Annulla"), this);
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TParagraphFormatForm::LoadFrom(const QTextEdit* editor)
{
    const QTextBlockFormat block = editor->textCursor().blockFormat();
    LeftIndent->setValue(ToPoints(block.leftMargin()));
    RightIndent->setValue(ToPoints(block.rightMargin()));
    FirstIndent->setValue(ToPoints(block.textIndent()));
    SpaceBefore->setValue(ToPoints(block.topMargin()));
    SpaceAfter->setValue(ToPoints(block.bottomMargin()));
    // A minimum height is the one kind of line spacing that has a number here; the other kinds
    // show as 0, which ApplyTo turns into single spacing.
    LineSpacing->setValue(block.lineHeightType() == QTextBlockFormat::MinimumHeight ? ToPoints(block.lineHeight()) : 0);
    const Qt::Alignment a = block.alignment() & Qt::AlignHorizontal_Mask;
    // Justified paragraphs have no button here and keep their alignment.
    AlignLeft->setChecked(a == Qt::AlignLeft || a == Qt::AlignLeading || a == 0);
    AlignRight->setChecked(a == Qt::AlignRight || a == Qt::AlignTrailing);
    AlignCenter->setChecked(a == Qt::AlignHCenter);
}

void TParagraphFormatForm::ApplyTo(QTextEdit* editor) const
{
    // Starts from an empty format: mergeBlockFormat changes just the properties set here and
    // leaves the paragraphs' others as they are. Indents and spacing are set in every case, so a
    // selection of differing paragraphs ends up with the same ones.
    QTextBlockFormat block;
    block.setLeftMargin(ToPixels(LeftIndent->value()));
    block.setRightMargin(ToPixels(RightIndent->value()));
    block.setTextIndent(ToPixels(FirstIndent->value()));
    block.setTopMargin(ToPixels(SpaceBefore->value()));
    block.setBottomMargin(ToPixels(SpaceAfter->value()));
    if (LineSpacing->value() > 0)
        block.setLineHeight(ToPixels(LineSpacing->value()), QTextBlockFormat::MinimumHeight);
    else
        block.setLineHeight(0, QTextBlockFormat::SingleHeight);
    // With no button checked the alignment stays unset, so the merge keeps what the paragraphs
    // had.
    if (AlignLeft->isChecked())
        block.setAlignment(Qt::AlignLeft);
    else if (AlignRight->isChecked())
        block.setAlignment(Qt::AlignRight);
    else if (AlignCenter->isChecked())
        block.setAlignment(Qt::AlignHCenter);
    QTextCursor cursor = editor->textCursor();
    cursor.mergeBlockFormat(block);
    editor->setTextCursor(cursor);
}

bool ShowParagraphForm(QTextEdit* editor)
{
    TParagraphFormatForm form;
    form.LoadFrom(editor);
    if (ShowFormModal(form) != QDialog::Accepted)
        return false;
    form.ApplyTo(editor);
    return true;
}

}  // namespace zel
