#pragma once

// The dialog `TFormDdtCan` that deletes one sales or purchase delivery note and first takes its
// stock posting back, or takes the posting back alone and keeps the note.

#include "documents/document_choice_dialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zel {

class RadioGroupBox;

class TFormDdtCan : public DocumentChoiceDialog {
    Q_OBJECT
public:
    TFormDdtCan(int kind, bool updatesOnly, QWidget* parent = nullptr);

    bool updatesOnly() const { return updatesOnly_; }
    bool confirmed() const { return confirmed_; }
    QString helpPage() const;

    void LoadDocument() override;

    void BitBtn1Click();
    void BitBtn6Click();
    void BitBtn2Click();
    void BitBtn5Click();
    void RadioGroup1Click();
    void SpinEdit5Change();
    void CheckBox6Click();

    QLabel* Label4 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label1_att = nullptr;
    QLabel* Label2_att = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn5 = nullptr;

private:
    bool updatesOnly_;
    bool confirmed_ = false;
};

// Opens the dialog on the kind (2 or 6): in updates-only mode the posting alone is undone; with
// preset on the given number, year and series, else on the last note of the current series.
void ShowDdtDeletionDialog(int kind, bool updatesOnly, bool preset, int number, int year, int series);

}  // namespace zel
