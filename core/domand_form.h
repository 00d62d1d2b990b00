#pragma once

// TFormDomand, the one dialog of the message family, and the host that shows it in the program.

#include "core/message_dialogs.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace zel {

class GradientWidget;

class TFormDomand : public QDialog {
    Q_OBJECT
public:
    explicit TFormDomand(QWidget* parent = nullptr);

    // Sets caption, text, picture, buttons and check boxes from the family's request.
    void Prepare(const DomandRequest& request);
    // 0 Annulla or closed, 1 Si/Ok, 2 No, 3 Tutti.
    int answer() const { return answer_; }

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void CheckBox1Click();
    void FormShow();

    // Shows the picture of the kind (0 question ... 3 error), centred above the text.
    void LayoutDomandImages(int kind);
    void EnableDomandOkWhenRead();
    void TranslateDomandForm();

    QScrollArea* TextScroll;
    QLabel* Label1;
    QLabel* Image1_pi;
    QLabel* Image_Ok;
    QLabel* Image_fr;
    QLabel* Image_Er;
    QWidget* Panel1n;
    GradientWidget* JvGradient1;
    QPushButton* Button1_si;
    QPushButton* Button2_no;
    QPushButton* Button3_tutti;
    QPushButton* Button4_annulla;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Answer(int answer);

    // Sizes the box to its text: wider, then higher up to the screen, then the text scrolls (from
    // Prepare, once the buttons have their designed places).
    void FitToText();
    QRect AvailableArea() const;
    int answer_ = kAnswerCancel;
    int imageKind_ = 0;
};

// The host of the program: TFormDomand shown modally over the active window, the system beep.
std::unique_ptr<DialogHost> MakeFormDialogHost();

}  // namespace zel
