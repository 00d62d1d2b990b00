#pragma once

// The series of a document kind ("bollettari"): the choice of one series and, when allowed, the
// number of series, their names and the series proposed for electronic documents
// ("Scelta del bollettario", TFormBolFat).

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace zel {

class RadioGroupBox;

class TFormBolFat : public QDialog {
public:
    explicit TFormBolFat(bool renamingAllowed);

    QStackedWidget* PageControl = nullptr;  // choice page, edit page; no tabs
    // Choice page.
    RadioGroupBox* RadioGroup2_Sel = nullptr;
    std::array<QPushButton*, 12> Buttons{};  // Button1..Button12
    QLabel* Label2_BolUnSel = nullptr;
    // Edit page.
    QSpinBox* SpinEdit1 = nullptr;
    std::array<QLineEdit*, 12> Edits{};  // Edit1..Edit12
    RadioGroupBox* RadioGroup1_Mod = nullptr;
    QLabel* Label2_BolUnMod = nullptr;
    QComboBox* Combo_FattPA = nullptr;
    QWidget* Panel_FattPA = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *Button1_Mod = nullptr, *Button_def = nullptr;

    bool RenamingAllowed = false;
    bool EditMode = false;
    bool Confirmed = false;
    int ChosenIndex = 0;

    void FillSeriesForm();
    void LayoutSeriesForm();
    // Count 2, "Fatture Elettroniche" and "Note di Credito", electronic documents in series A.
    void SetDefaultSeriesNames();
    // Count, electronic series and names into zeuMulti.dat, read again first.
    void SaveSeriesNames();

    void BitBtn1Click();
    void BitBtn2Click();
    void Button1_ModClick();
    void SeriesButtonClick(int index);

protected:
    // A click in a name marks its series.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Picks the series of the kind; with one series and not forced, series A without asking. True when
// a series was chosen (it is then current); saving the names is not a choice and gives false.
bool ChooseDocumentSeries(int kind, bool forced, bool renamingAllowed);

}  // namespace zel
