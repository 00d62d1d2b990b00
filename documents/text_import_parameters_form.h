#pragma once

// TFormpImpDat "Parametri per l'importazione del dettaglio documento da file di testo": the settings
// of the text import of detail rows.

#include "documents/text_row_import.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace zel {

class GradientWidget;

class TFormpImpDat : public QDialog {
public:
    TFormpImpDat();

    void LoadSettings(const DetailImportSettings& settings);
    DetailImportSettings ReadSettings() const;
    void BitBtn1Click();  // "OK": the settings stored
    void BitBtn2Click();  // "Annulla"
    void BitBtn3Click();  // "Help"
    void Button1Click();  // "Scegli ..."
    void RadioGroup1Click();

    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QRadioButton* RadioGroup1[2] = {};
    QWidget* Panel_Sep = nullptr;
    QLineEdit* Ed_Sep = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QRadioButton* RadioGroup3[3] = {};
    QSpinBox* JvSpinEdit1 = nullptr;
    QTableWidget* JvSg_Pos = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    GradientWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// The dialog over the stored settings; "OK" stores them back.
void ShowDetailImportParameters();

}  // namespace zel
