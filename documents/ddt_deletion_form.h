#pragma once

// The dialog `TFormDdtCan` that deletes one sales or purchase delivery note and first takes its
// stock posting back, or takes the posting back alone and keeps the note.

#include "documents/document_choice_dialog.h"

class QCheckBox;
class QLabel;

namespace zel {

class TFormDdtCan : public DocumentChoiceDialog {
    Q_OBJECT
public:
    TFormDdtCan(int kind, bool updatesOnly, QWidget* parent = nullptr);

    bool updatesOnly() const { return updatesOnly_; }
    QString helpPage() const override;

    void LoadDocument() override;

    void CheckBox6Click();

    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QLabel* Label1_att = nullptr;
    QLabel* Label2_att = nullptr;

private:
    bool updatesOnly_;
};

// Opens the dialog on the kind (2 or 6): in updates-only mode the posting alone is undone; with
// preset on the given number, year and series, else on the last note of the current series.
void ShowDdtDeletionDialog(int kind, bool updatesOnly, bool preset, int number, int year, int series);

}  // namespace zel
