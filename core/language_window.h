#pragma once

// The language window "Interprete": the choice of the interface language and, for the authors of
// the translations, the dictionary editor, the custom texts and the exchange with a translator.

#include "core/window_positions.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace zel {

class GradientWidget;

class TFormInterprete : public QDialog {
    Q_OBJECT
public:
    explicit TFormInterprete(bool editing, QWidget* parent = nullptr);
    ~TFormInterprete() override;

    // The window's own texts in the language of a radio button (1..6).
    void ApplyInterpreteWindowLanguage(int language);
    // The language of the selected radio button, 1..6.
    int SelectedLanguage() const;
    void SelectLanguage(int language);
    void ApplyChosenLanguage();  // "OK"
    void BitBtn3Click();         // "Annulla"
    void FillCustomGrid();
    void UpdateRowCounters();
    void UpdateMemoCaptions();
    void StringGrid1_DizClick();
    void StringGrid2_PersClick();
    void BitBtn_OrdClick();      // "Ordina": sorts the file
    void Button1_SavClick();
    void Button2_SavClick();
    void JvXPButton1Click();     // column widths
    void Button_OptColClick();
    void Button_trov1Click();
    void Button_succ1Click();
    void Button_trov2Click();
    void Button_succ2Click();
    void Button_ImpClick();
    void Button_CopyInT1Click();
    void Button_IncInT2Click();
    void Button_ExpT2Click();
    void Button_RigPrecClick();
    void Button_RigSuccClick();

    bool Editing;
    bool OkPressed = false;

    QTabWidget* PageControl1;
    QWidget* TabSheet1_Lg;
    QWidget* TabSheet2_Dz;
    QWidget* TabSheet3_Pr;
    QWidget* TabSheet4_Mm;
    QRadioButton* RadioButton_it;
    QRadioButton* RadioButton_gb;
    QRadioButton* RadioButton_Sp;
    QRadioButton* RadioButton_Fr;
    QRadioButton* RadioButton_Td;
    QRadioButton* RadioButton_Pr;
    std::array<QToolButton*, 6> FlagImages{};  // Image_It .. Image_Pr
    GradientWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;
    QListWidget* ListBox1;

    QTableWidget* StringGrid1_Diz;
    QLabel* Label1;
    QPushButton* BitBtn_Ord;
    QPushButton* Button1_Sav;
    QCheckBox* CheckBox1_Ord;
    QPushButton* JvXPButton1;
    QPushButton* Button_trov1;
    QPushButton* Button_succ1;

    QTableWidget* StringGrid2_Pers;
    QLabel* Label4;
    QPushButton* Button2_Sav;
    QCheckBox* CheckBox2_Ord;
    QPushButton* Button_OptCol;
    QPushButton* Button_trov2;
    QPushButton* Button_succ2;

    QGroupBox* GroupBox1;
    QPlainTextEdit* Memo1;
    QGroupBox* GroupBox2;
    QPlainTextEdit* Memo2;
    QGroupBox* GroupBox3;
    QSpinBox* SpinEdit_Da;
    QSpinBox* SpinEdit_A;
    QPushButton* Button_RigPrec;
    QPushButton* Button_RigSucc;
    QPushButton* Button_Imp;
    QPushButton* Button_CopyInT1;
    QPushButton* Button_IncInT2;
    QPushButton* Button_ExpT2;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;

private:
    std::array<QRadioButton*, 6> radios() const;
    KeptWindowPlacement placement_;
    int clickedRow_ = -1;
    int clickedColumn_ = -1;
};

}  // namespace zel
