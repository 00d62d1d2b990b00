#pragma once

// Imposing a target total on the document being edited: the dialog that asks the figure (also used
// by the retail counter and goods loading) and the detail editor's command that changes the rows'
// prices or discounts until the recomputed total matches or the tries run out.

#include <QDialog>
#include <QString>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zel {

// "Leggi": the target amount with its quick buttons.
class TFormLegTot : public QDialog {
public:
    TFormLegTot();

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;  // " Modifica solo ... "
    std::array<QRadioButton*, 2> RadioGroup1Items{};  // "la riga attuale", "tutte le righe"
    QGroupBox* RadioGroup2 = nullptr;  // " Modifica ... "
    std::array<QRadioButton*, 2> RadioGroup2Items{};  // "il prezzo", "lo sconto"
    QLabel *Label3 = nullptr, *Label2 = nullptr, *Label4 = nullptr;
    QPushButton *JvXPButton1 = nullptr, *JvXPButton2 = nullptr, *JvXPButton4 = nullptr;  // "Togli"
    QPushButton *JvXPButton6 = nullptr, *JvXPButton5 = nullptr, *JvXPButton7 = nullptr;  // "Arrotonda"
    QPushButton *JvXPButton3 = nullptr, *Button_calc = nullptr, *Button_OK = nullptr, *Button_Annulla = nullptr;

    double InitialTotal = 0;
    double WorkingTotal = 0;

    // "Togli": decimals, units, tens; "Arrotonda": the same; each writes Edit1 only.
    void JvXPButton1Click();
    void JvXPButton2Click();
    void JvXPButton4Click();
    void JvXPButton6Click();
    void JvXPButton5Click();
    void JvXPButton7Click();
    // "Ripristina".
    void JvXPButton3Click();
    void Button_calcClick();
    void Edit1Exit();
};

// Asks the target: amount in, the target out. True when confirmed with "OK"; then changePrices
// (else the discounts) and cursorRowOnly.
bool ShowTargetTotalDialog(const QString& caption, const QString& amountLabel, double& amount, bool oneCentOnVat,
                           bool manyRows, bool cursorRowMayChange, bool& changePrices, bool& cursorRowOnly);
// The same for an editor that keeps its own amount-edit mode (1 "lo Sconto" starts on "lo sconto").
bool ShowTargetTotalDialogForMode(const QString& caption, const QString& amountLabel, double& amount,
                                  bool oneCentOnVat, bool manyRows, bool cursorRowMayChange, int amountEditMode,
                                  bool& changePrices, bool& cursorRowOnly);

// The detail editor's "Assegna il totale uguale a ...".
void AssignDocumentTotal();
// The row's quantity is not blank, its discount blank or below 100, and it is not free goods.
bool RowAcceptsTotalChange(int row);
// Adds the remaining difference to the row's amount and recomputes, up to tries times.
void PushTotalDifferenceIntoRow(int row, int tries);
// The amount of a row turned back into its discount or its price by the amount-edit mode. A typed
// amount stays: the price takes the decimals it needs (up to kMostPriceDecimals), and when none gives
// it back, or when the quantity is 0 (which never wipes the price nor the discount), the user is
// told. Not typed (the target total), the price keeps the decimals of its format.
void RecomputeRowFromAmount(int row, bool typed = false);
inline constexpr int kMostPriceDecimals = 6;

}  // namespace zel
