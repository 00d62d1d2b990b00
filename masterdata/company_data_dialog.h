#pragma once

// TFormDatiAz, "Dati Azienda": one entry of the company list (name, working folder, active), and the
// rule that names a company's default working folder.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class GradientWidget;

// ".Archivi" below position 1, else ".Archivi_" and the position with at least two digits.
QString BuildCompanyFolderName(int position);

// The results of the last confirmed "Dati Azienda"; the folder is empty for the default folder.
struct CompanyDataResult {
    QString name;
    QString folder;
    bool active = true;
};
extern CompanyDataResult CompanyDataDialogResult;

// True when confirmed with "OK"; then CompanyDataDialogResult holds what was entered.
bool ShowCompanyDataDialog(const QString& name, const QString& folder, bool active);

// A folder counts as personalised when it is not blank and does not begin with ".ARCHIV".
bool IsPersonalisedCompanyFolder(const QString& folder);
// The last part of a "\"- or "/"-separated folder path that is not blank after trimming.
QString CompanyNameFromFolder(const QString& folder);

class TFormDatiAz : public QDialog {
    Q_OBJECT
public:
    explicit TFormDatiAz(QWidget* parent = nullptr);

    // Fills the boxes from the entry; the personalised box follows the folder.
    void SetEntry(const QString& name, const QString& folder, bool active);
    void FormShow();
    void CheckBoxPersonalizzataClick();
    void ButtonCartellaClick();
    void ButtonRicavaNomeClick();
    void Button1_siClick();
    void Button4_annullaClick();
    // Fills the name from the folder while the name is blank.
    void DeriveNameFromFolder();

    QLabel* LabelNome = nullptr;
    QLineEdit* EditNome = nullptr;  // "Nome Azienda "
    QCheckBox* CheckBoxPersonalizzata = nullptr;  // "Utilizza una cartella di lavoro personalizzata"
    QLabel* LabelCartella = nullptr;
    QLineEdit* EditCartella = nullptr;  // "Cartella di Lavoro"
    QPushButton* ButtonCartella = nullptr;
    QPushButton* ButtonRicavaNome = nullptr;
    QCheckBox* CheckBoxAttiva = nullptr;  // "Azienda Attiva"
    QPushButton* Button1_si = nullptr;
    QPushButton* Button4_annulla = nullptr;
    GradientWidget* JvGradient1 = nullptr;
    QWidget* Panel1n = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateFolderControls();
    bool folderDialogUsed_ = false;
};

}  // namespace zel
