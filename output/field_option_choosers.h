#pragma once

// The two option dialogs of the layout and export editors: one radio list whose content depends on
// the kind of option (TFormScTipo), and the alignment "Scelta Allineamento" (TFormScAllineam). Both
// preselect the current value and write the new one back only on "OK".

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zel {

class RadioGroupBox;

// Kinds of ChooseFieldOption.
inline constexpr int kOptionDataType = 1;
inline constexpr int kOptionShape = 2;
inline constexpr int kOptionTextTransform = 3;
inline constexpr int kOptionDateFormat = 4;
inline constexpr int kOptionDataTypeOrUnused = 5;
inline constexpr int kOptionDecimals = 6;

// value: the item number (1-based), in and out; true on "OK".
bool ChooseFieldOption(int& value, int kind);
bool ChooseShapeType(int& value);
// withUnused: the list with "Non usare" (value 4).
bool ChooseFieldDataType(int& value, bool withUnused);
bool ChooseTextTransform(int& value);
bool ChooseDateFormat(int& value);
bool ChooseDecimalDigits(int& value);

// Mode 0: 100 when the field name is printed too, plus the alignment 0 default, 1 left, 2 centred,
// 3 right. Mode 1: spacing (0 none, 1 one blank, 2 two blanks) * 10 + alignment (0 left,
// 1 centred, 2 right). showFieldName shows the field-name box (mode 0 only). True on "OK".
bool ChooseFieldAlignment(int& value, int mode, bool showFieldName);

class TFormScTipo : public QDialog {
    Q_OBJECT
public:
    explicit TFormScTipo(QWidget* parent = nullptr);

    // Sets the caption and items of kind and preselects value.
    void Prepare(int kind, int value);
    // The chosen item number.
    int ChosenValue() const;

    RadioGroupBox* RadioGroup1;
    QLabel* LabelNote;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

protected:
    void showEvent(QShowEvent* event) override;
};

class TFormScAllineam : public QDialog {
    Q_OBJECT
public:
    explicit TFormScAllineam(QWidget* parent = nullptr);

    void Prepare(int value, int mode, bool showFieldName);
    int ChosenValue() const;

    RadioGroupBox* RadioGroupSpacing;
    RadioGroupBox* RadioGroupAlignment;
    QCheckBox* CheckFieldName;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int mode_ = 0;
};

}  // namespace zel
