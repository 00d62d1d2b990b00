#pragma once

// "Paragrafo": indents, alignment and spacing of the paragraphs of the editor's selection.

#include <QDialog>

class QPushButton;
class QRadioButton;
class QSpinBox;
class QTextEdit;

namespace zel {

class TParagraphFormatForm : public QDialog {
public:
    TParagraphFormatForm();

    QSpinBox* LeftIndent = nullptr;   // points
    QSpinBox* RightIndent = nullptr;
    QSpinBox* FirstIndent = nullptr;
    QRadioButton* AlignLeft = nullptr;
    QRadioButton* AlignRight = nullptr;
    QRadioButton* AlignCenter = nullptr;
    QSpinBox* SpaceBefore = nullptr;
    QSpinBox* SpaceAfter = nullptr;
    QSpinBox* LineSpacing = nullptr;  // 0 or less: single spacing
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // The current paragraph of the editor into the fields.
    void LoadFrom(const QTextEdit* editor);
    // The fields onto every paragraph of the editor's selection.
    void ApplyTo(QTextEdit* editor) const;
};

// The paragraph form for the editor's selection; true when confirmed and applied.
bool ShowParagraphForm(QTextEdit* editor);

}  // namespace zel
