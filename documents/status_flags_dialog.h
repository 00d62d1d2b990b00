#pragma once

// TFormScaric "Dati": one of the header's status masks as check boxes, corrected by hand. Output
// mode shows StampatoDoc3 (printed, PDF, e-mail, certified mail); postings mode ScaricatoMag (an
// invoice's ledgers, or the documents an order or quote was transferred into).

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zel {

class GradientWidget;

class TFormScaric : public QDialog {
public:
    TFormScaric();

    // Captions, visibility and ticks for the mode and the current document kind.
    void FillFromMask(int mask, bool postings, const QString& transferText);
    // The sum of the ticked boxes' bits.
    int BuildMask() const;

    void JvXPButton1Click();  // "Tutti"
    void BitBtn1Click();      // "OK"
    void BitBtn2Click();      // "Annulla"

    QLabel *Label1 = nullptr, *Label2 = nullptr;
    std::array<QCheckBox*, 5> CheckBoxes{};  // CheckBox1..CheckBox5, bits 1..5
    QPushButton *JvXPButton1 = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    GradientWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// Postings mode on a delivery note toggles the mask between 1 and 0 without a dialog. Otherwise the
// dialog; "OK" replaces the mask. True when the mask may have changed.
bool ShowDocumentUpdatesDialog(std::uint8_t& mask, bool postings, const QString& transferText);

}  // namespace zel
