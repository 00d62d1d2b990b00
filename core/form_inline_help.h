#pragma once

// The inline help of the settings dialogs: a rich-text panel with the help page of the control
// under the mouse or of the page shown ("Help\" + form name + number + ".rtf"), the switch box that
// all these dialogs share (FormHelpDisplayOn), an enlarge button and double clicks that open the
// page in the help window, and hints made of the first line of a control's help, followed by " §"
// and the number where the hint itself is to load that page.

#include <QObject>
#include <QString>

class QCheckBox;
class QEvent;
class QPushButton;
class QTextEdit;
class QWidget;

namespace zel {

// The hint of a help page: its first line, with " §" and the number when asked. Empty when the page
// is missing or holds no more than one line.
QString FormHelpHint(const QString& formName, int number, bool withNumber);

// The help number that a hint carries after "§" (at most ten characters), or 0.
int HelpNumberOfHint(const QString& hint);

class FormInlineHelp : public QObject {
public:
    enum class Hint { None, FirstLine, FirstLineAndNumber };

    // The form owns the helper; the panel, the switch box and the enlarge button are its widgets
    // (the box and the button may be null).
    FormInlineHelp(QWidget* form, const QString& formName, QTextEdit* panel, QCheckBox* switchBox,
                   QPushButton* enlarge);
    ~FormInlineHelp() override;

    // Moving the mouse over the control loads page `number` of formName (blank: the dialog's);
    // with a hint rule the control's hint follows that page.
    void SetHelpNumber(QWidget* control, int number, Hint hint = Hint::None, const QString& formName = QString());
    // A double click on the widget opens the current page enlarged (the label "Help").
    void AddEnlargeTarget(QWidget* widget);

    void LoadHelpNumber(int number, const QString& formName = QString());
    // The current page in the help window, then the panel reloaded.
    void Enlarge();
    // The switch box and the panel from the shared setting.
    void ApplyDisplaySetting();
    // The switch box into the shared setting: shows or hides the panel.
    void SwitchClick();
    // Every control with a hint rule gets its hint (when the dialog opens).
    void ApplyHints();

    int currentNumber() const { return number_; }
    const QString& currentFormName() const { return currentForm_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FormNameOf(const QWidget* control) const;
    void ApplyHint(QWidget* control);

    QWidget* form_;
    QString formName_;
    QString currentForm_;
    QTextEdit* panel_;
    QCheckBox* switchBox_;
    int number_ = -1;
};

}  // namespace zel
