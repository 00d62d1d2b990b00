#pragma once

// TFormRp_Qta "Riepilogo Quantità": an article's current, committed, incoming and available
// quantities (the texts of QuantitySummary, set by the caller), each beside the name of the article
// field that holds it.

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace zel {

class GradientWidget;

// Windows colour values of the labels whose field has no colour of its own.
inline constexpr int kNavyColour = 0x800000;
inline constexpr int kMaroonColour = 0x000080;
inline constexpr int kBlueColour = 0xFF0000;
inline constexpr int kRedColour = 0x0000FF;

class TFormRp_Qta : public QDialog {
    Q_OBJECT
public:
    explicit TFormRp_Qta(QWidget* parent = nullptr);

    // The texts and colours from QuantitySummary and the articles archive.
    void FillQuantities();
    void BitBtn1Click();  // "Chiudi"
    void BitBtn2Click();  // the calculator
    void FormShow();

    QLabel* Label9 = nullptr;  // "Articolo: " + description
    // Value and field-name labels: stock (Label1, Label2), committed (Label3, Label4), incoming
    // (Label5, Label6), available (Label7, Label8).
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    GradientWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the summary of the article whose texts the caller put into QuantitySummary.
void ShowQuantitySummary();

}  // namespace zel
