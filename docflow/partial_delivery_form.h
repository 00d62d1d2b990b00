#pragma once

// TFormMergDoc "Elimina dagli ordini gli articoli già consegnati": the choice of the order and of
// the delivery note or invoice that delivered part of it, and the run of partial_delivery.h. The
// summary runs it preset, without showing it, after a partial transfer.

#include "docflow/partial_delivery.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zel {

class RadioGroupBox;

// The personalisation lines of the two remembered indexes ("Articoli consegnati con",
// "Nell'Ordine:").
inline constexpr int kPartialDeliveryKindLine = 427;
inline constexpr int kPartialDeliveryModeLine = 428;

class TFormMergDoc : public QDialog {
    Q_OBJECT
public:
    explicit TFormMergDoc(int orderKind, QWidget* parent = nullptr);

    // Books, numbers and years of both sides, the delivery captions and the parties (also on every
    // click of "Articoli consegnati con").
    void Initialise();
    // The parties under both documents; a missing or hidden one shows nothing.
    void RefreshParties();
    PartialDeliveryChoice Choice() const;
    int OrderKind() const { return orderKind_; }
    QString HelpPage() const;

    void RadioGroup4_DocConsClick();
    void RadioGroup3Click();
    void CheckBox1_VisCliClick();
    void BitBtn1Click();  // runs and closes
    void BitBtn5Click();  // "Help"

    QLabel* Label1 = nullptr;  // what the window does
    RadioGroupBox* RadioGroup4_DocCons = nullptr;  // "Articoli consegnati con"
    QGroupBox* GroupBoxOrd = nullptr;
    RadioGroupBox* RadioGroup1_BolOrd = nullptr;   // " Bollettario Ordine "
    QLabel* LabelOrd = nullptr;                    // "Ordine N."
    QSpinBox* SpinEdit1_nOrd = nullptr;
    QLabel* LabelAnnoOrd = nullptr;
    QSpinBox* SpinEdit2_AnnoOrd = nullptr;
    QLabel* LabelCliOrd1 = nullptr;
    QLabel* LabelCliOrd2 = nullptr;
    QGroupBox* GroupBoxDdt = nullptr;              // " DdT di consegna " / " Fattura di consegna "
    RadioGroupBox* RadioGroup2_BolDdt = nullptr;   // " Bollettario DdT " / " Bollettario Fattura "
    QLabel* LabelDdt = nullptr;                    // "DdT N." / "Fattura N."
    QSpinBox* SpinEdit3_nDdT = nullptr;
    QLabel* LabelAnnoDdt = nullptr;
    QSpinBox* SpinEdit4_AnnoDdt = nullptr;
    QLabel* LabelCliDdt1 = nullptr;
    QLabel* LabelCliDdt2 = nullptr;
    QCheckBox* CheckBox1_VisCli = nullptr;         // "Visualizza Ragione Sociale"
    RadioGroupBox* RadioGroup3 = nullptr;          // "Nell'Ordine:"
    QCheckBox* CheckBox2 = nullptr;                // "Tieni conto del differente prezzo di vendita"
    QLabel* Label11 = nullptr;                     // the delivered-column note
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;                // "Annulla"
    QPushButton* BitBtn5 = nullptr;                // "Help"

private:
    void initialiseSide(int kind, RadioGroupBox* books, QSpinBox* number, QSpinBox* year);

    int orderKind_ = 3;
    bool ready_ = false;
};

// Opens the window for the order kind (3 or 7) or, preset, runs it without showing it. The
// delivery-kind index is that of "Articoli consegnati con" (0 DdT, 1 invoice); the delivery year is
// the order's.
void StartPartialDelivery(bool preset, int orderKind, int deliveryKindIndex, int deliveryBook, int orderBook,
                          int deliveryNumber, int year, int orderNumber);

}  // namespace zel
