#pragma once

// The " Selezionare solo: " box of the windows that analyse the stock ledger: "Vendite" or
// "Acquisti", and a box for each movement type 0..7 (types 0-2 and 6 are purchases, 3-5 and 7 sales);
// each side's boxes share the rows, only the chosen side's are shown.

#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace zel {

struct MovementSideBoxes {
    QGroupBox* box = nullptr;
    QRadioButton* sales = nullptr;      // "Vendite", checked at the start
    QRadioButton* purchases = nullptr;  // "Acquisti"
    std::array<QCheckBox*, 8> types{};  // by movement type, named CheckBox18, CheckBox19, ...
};

MovementSideBoxes BuildMovementSideBoxes(QWidget* parent);

// The boxes of types 0-5 of the chosen side shown and ticked, the other side's hidden and cleared;
// the production boxes (6, 7) keep their state and show on their side with the production module.
void ApplyMovementSide(const std::array<QCheckBox*, 8>& types, bool sales, bool production);

}  // namespace zel
