#pragma once

// The number, year and series choice shared by the dialogs that act on one stored document of a
// kind (the deletion of a delivery note or of an invoice): presetting them, taking them into the
// current document context, and reloading the document when they change.

#include <QDialog>

class QSpinBox;

namespace zel {

class RadioGroupBox;

class DocumentChoiceDialog : public QDialog {
public:
    DocumentChoiceDialog(int kind, QWidget* parent);

    int kind() const { return kind_; }

    // Number, year and series given by the caller.
    void Preset(int number, int year, int series);
    // Number, year and series of the form into the current document context.
    void ApplyChoice();
    // Series and its parameters from the radio group; without preset the last number of the series;
    // then the document.
    void Reload(bool preset);
    // Reads and shows the document of the number, year and series shown.
    virtual void LoadDocument() = 0;

    RadioGroupBox* RadioGroup1 = nullptr;  // series
    QSpinBox* SpinEdit4 = nullptr;         // number
    QSpinBox* SpinEdit5 = nullptr;         // year

protected:
    int chosenSeries() const;

    int kind_;
    bool filling_ = false;  // the controls are being set: their change handlers wait
};

}  // namespace zel
