#pragma once

// TFormLeggiLotto "Lotto": the batch name coded from a date by the batch settings, which the dialog
// also edits (coding, separator, placement, days to add, description length).

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zel {

class GradientWidget;

// The batch name confirmed last.
extern QString& ChosenLotName;
// The prefix field confirmed last (call types 3 and 4).
extern QString& ChosenLotPrefix;
// Put before the date code; kept between calls of type 2 only (a supplier's batch prefix).
extern QString& LotNamePrefix;

// The settings the dialog adds to those of BuildLotCodeFromDate: 0 description, 1 code, 2 both.
int& LotPlacement();
bool& LotPrefixSpace();
// 0 when the batch goes into the code only.
int& LotMaxDescriptionLength();

class TFormLeggiLotto : public QDialog {
public:
    TFormLeggiLotto(int callType, const QString& caption, const QString& articleCode);

    // Puts the settings into the controls.
    void LoadSettings();
    // Enabling and visibility, the settings stored, the name built again.
    void RebuildLotName();
    void StoreSettings();
    void Button_CopyClick();
    void Button_IncClick();

    QRadioButton* RadioGroup1[16] = {};  // " Codifica "
    QRadioButton* RadioGroup2[4] = {};   // " Fra codice articolo e lotto inserire ... "
    QRadioButton* RadioGroup3[3] = {};   // " Inserire il lotto nella ... "
    QWidget *RadioGroup1Box = nullptr, *RadioGroup2Box = nullptr, *RadioGroup3Box = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr;
    QSpinBox *SpinEdit1 = nullptr, *SpinEdit_Desc = nullptr;
    QLabel *Label_Desc = nullptr, *Label_Nome = nullptr, *Label_Pref = nullptr;
    QLineEdit *LabeledEdit1_Nome = nullptr, *LabeledEdit3_Pref = nullptr;
    QPushButton *Button_Copy = nullptr, *Button_Inc = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    GradientWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int callType_ = 0;
    QString articleCode_;
    bool loading_ = false;
};

// Call types: 2 the name of a new article, 3 the batch of a document row, 4 the batch settings of
// the document parameters. With "inserire il lotto in modo automatico" types 2 and 3 show nothing
// and count as confirmed. True when confirmed (ChosenLotName, ChosenLotPrefix).
bool ShowLotDialog(const QString& lotCode, const QString& caption, const QString& articleCode, int mode);

}  // namespace zel
