#pragma once

// TFormDirLav, "Cartella di Lavoro": where the company's archive folder is chosen.

#include <QDialog>

class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class GradientWidget;

class TFormDirLav : public QDialog {
    Q_OBJECT
public:
    explicit TFormDirLav(const QString& folder, QWidget* parent = nullptr);

    void FormShow();
    // "Seleziona": the folder of the file chosen in OpenDialog1.
    void JvXPButton1Click();
    // Back to the default ".Archivi".
    void JvXPButton5Click();
    // Stores the folder (relative to the DataFolder when under it) and saves the system parameters.
    void Button1_siClick();
    void Button4_annullaClick();

    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label1;
    QPushButton* JvXPButton1;
    QPushButton* JvXPButton5;
    QPushButton* Button1_si;
    QPushButton* Button4_annulla;
    QFileDialog* OpenDialog1;
    GradientWidget* JvGradient1;
    QWidget* Panel1n;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace zel
