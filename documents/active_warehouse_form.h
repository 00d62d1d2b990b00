#pragma once

// TFormMagDef "Scelta Magazzino Attivo": changes the active warehouse and switches it on or off.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zel {

class GradientWidget;

class TFormMagDef : public QDialog {
    Q_OBJECT
public:
    explicit TFormMagDef(QWidget* parent = nullptr);

    // The warehouses into the list, the active one selected, the box ticked when it is on.
    void FillFromActiveWarehouse();
    void Button1_siClick();       // "OK": the choice becomes the active warehouse
    void Button4_annullaClick();  // changes nothing
    void FormShow();

    QLabel* Label2 = nullptr;
    QComboBox* ComboBox_mm = nullptr;
    QCheckBox* CheckBox_mm = nullptr;
    QPushButton* Button1_si = nullptr;
    QPushButton* Button4_annulla = nullptr;
    GradientWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// True when confirmed with "OK".
bool ShowActiveWarehouseDialog();

}  // namespace zel
