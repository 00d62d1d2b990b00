#pragma once

// TFormPassWord, the login dialog "Controllo".

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zel {

class GradientWidget;

class TFormPassWord : public QDialog {
    Q_OBJECT
public:
    explicit TFormPassWord(QWidget* parent = nullptr);

    // Fills the boxes and labels for the preset name (which "Amministratore" unticked restores).
    void Prepare(const QString& presetName);
    bool confirmed() const { return confirmed_; }

    // Applies the "Amministratore" box to the name box.
    void ToggleAdministratorLogin();
    void CheckBox1Click();
    void BitBtn1Click();  // OK, also Enter in the password box
    void BitBtn2Click();  // Annulla
    void FormShow();

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QLineEdit* Edit2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QLabel* Label_Ut;
    QLabel* Label_Az;
    QWidget* Panel1;
    GradientWidget* JvGradient1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString presetName_;
    bool confirmed_ = false;
};

}  // namespace zel
