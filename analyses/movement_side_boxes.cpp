/*
 * Builds the box that chooses between sales and purchases with one check box per movement type,
 * and switches those boxes when the side changes. One static table, indexed by the movement type
 * itself, gives the name, caption and side of the boxes to both functions. The builder puts the
 * two sides' boxes into the same cells, so ApplyMovementSide has to run before the box is shown.
 */
#include "analyses/movement_side_boxes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

namespace zel {

namespace {

struct TypeBoxInfo {
    const char* name;
    const char* caption;
    bool purchase;
};
constexpr TypeBoxInfo kTypeBoxes[8] = {
    {"CheckBox18", "con fattura diff.", true}, {"CheckBox19", "con fattura imm.", true},
    {"CheckBox20", "carico manuale", true},    {"CheckBox15", "con fattura diff.", false},
    {"CheckBox16", "con fattura imm.", false}, {"CheckBox17", "al dettaglio", false},
    {"CheckBox4", "produzione", true},         {"CheckBox5", "produzione", false},
};

}  // namespace

MovementSideBoxes BuildMovementSideBoxes(QWidget* parent)
{
    MovementSideBoxes s;
    s.box = new QGroupBox(QStringLiteral(" Selezionare solo: "), parent);
    s.sales = new QRadioButton(QStringLiteral("Vendite"), s.box);
    s.purchases = new QRadioButton(QStringLiteral("Acquisti"), s.box);
    s.sales->setChecked(true);
    auto* grid = new QGridLayout(s.box);
    grid->addWidget(s.sales, 0, 0);
    grid->addWidget(s.purchases, 0, 1);
    for (int type = 0; type < 8; ++type) {
        auto* box = new QCheckBox(QString::fromUtf8(kTypeBoxes[type].caption), s.box);
        box->setObjectName(QString::fromLatin1(kTypeBoxes[type].name));
        s.types[std::size_t(type)] = box;
    }
    for (int i = 0; i < 4; ++i) {
        // Rows i = 0 to 2 pair sales types 3, 4, 5 with purchase types 0, 1, 2; the last row pairs
        // 7 with 6.
        const int sale = i < 3 ? 3 + i : 7;
        const int load = i < 3 ? i : 6;
        grid->addWidget(s.types[std::size_t(sale)], 1 + i, 0, 1, 2);
        grid->addWidget(s.types[std::size_t(load)], 1 + i, 0, 1, 2);
    }
    return s;
}

void ApplyMovementSide(const std::array<QCheckBox*, 8>& types, bool sales, bool production)
{
    for (int type = 0; type < 8; ++type) {
        QCheckBox* box = types[std::size_t(type)];
        // True for the chosen side: type 0 is a purchase, so with sales false the test true !=
        // false holds.
        const bool ownSide = kTypeBoxes[type].purchase != sales;
        if (type < 6) {
            box->setVisible(ownSide);
            box->setChecked(ownSide);
        } else {
            box->setVisible(ownSide && production);
        }
    }
}

}  // namespace zel
