#pragma once

// TFormMultAz, "Elenco Aziende": the choice of the company to work on, at start or on request, and
// the company parameters on its page "Parametri".

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace zel {

class GradientWidget;

// True after "Seleziona"; a chosen entry sets CurrentCompanyNumber, CurrentCompanyName and
// CurrentCompanyFolder. Writes no file unless the user saves the parameters.
bool ShowCompanyList();

class TFormMultAz : public QDialog {
    Q_OBJECT
public:
    explicit TFormMultAz(QWidget* parent = nullptr);

    // Fills the lists, preselects the current company and shows the parameters as stored.
    void PrepareCompanyList();
    void FormShow();
    void CheckBoxModificaClick();
    void PageControl1Change();
    void ButtonSalvaParametriClick();
    // True when the choice stands (the three current-company values are set when an entry is).
    bool TakeChoice();
    void ButtonSelezionaClick();
    void ButtonChiudiClick();
    void ButtonHelpClick();

    QTabWidget* PageControl1 = nullptr;  // "Elenco", "Parametri"
    QWidget* TabElenco = nullptr;
    QWidget* TabParametri = nullptr;
    QLabel* LabelElenco = nullptr;
    QComboBox* ComboBoxAziende = nullptr;   // active companies
    QListWidget* ListBoxNomi = nullptr;     // all names, hidden
    QListWidget* ListBoxCartelle = nullptr; // all folders, hidden
    QCheckBox* CheckBoxStessaIntestazione = nullptr;
    QCheckBox* CheckBoxChiediAzienda = nullptr;
    QCheckBox* CheckBoxStessaPersonalizzazione = nullptr;
    QCheckBox* CheckBoxModifica = nullptr;
    QPushButton* ButtonSalvaParametri = nullptr;
    QPushButton* ButtonSeleziona = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QPushButton* ButtonHelp = nullptr;
    GradientWidget* JvGradient1 = nullptr;
    QWidget* Panel1n = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateParameterControls();
};

}  // namespace zel
