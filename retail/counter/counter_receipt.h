#pragma once

// TFormRegCas "Stampa scontrino fiscale": the receipt of a retail sale. The window works on
// CurrentDocumentRows (the counter builds its sale there), lists the rows as the register prints
// them, takes a rounding discount, the cash, the payment type and the customer's fiscal code, may
// reduce the rows to one total per register department, and sends the receipt to the register of
// the settings (retail/counter/register_output.h). It empties the row list before it returns.

#include "documents/document_records.h"

#include <QDialog>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zel {

// Set by the receipt window, read by the register output and the counter.
extern int& ReceiptExpectedTotalCents;
extern double& ReceiptDiscount;
extern double& ReceiptCash;
// 1 - discount / subtotal; 1 without a discount.
extern double& ReceiptDiscountFactor;

// Text of a row for the register.
QString GetReceiptRowText(const ARTC& row);
// Windows-1252 bytes 32..166 kept, '"' made an apostrophe, upper case by the setting, then fitted.
QString PrepareReceiptText(const QString& text);
// The same for the command script: apostrophes made double quotes, no upper case.
QString PrepareReceiptTextForScript(const QString& text);
// Words abbreviated from the left until the text fits the width.
QString FitReceiptText(const QString& text, int width);
int GetReceiptTextWidth();
// The register department (1..4) of a VAT rate.
int GetDepartmentOfVatRate(double rate);
// Importo3 := price x the three discount factors, with the VAT when asked and prices exclude it,
// rounded to the cent as the receipt prints it.
void ComputeReceiptUnitPrice(ARTC& row, bool addVat);
// The rows replaced by one row per department: "Reparto " + i, quantity 1, the VAT-inclusive sum.
void BuildDepartmentTotals();

// The receipt window for the counter's rows; true when a receipt was issued and "Scarica magazzino"
// is ticked. paymentIndex (-1 none) preselects the payment type and gives back the one chosen.
bool OpenFiscalReceiptForm(const QString& totalText, bool direct, int& paymentIndex);

class TFormRegCas : public QDialog {
    Q_OBJECT
public:
    explicit TFormRegCas(QWidget* parent = nullptr);

    // The listing from CurrentDocumentRows (merged, unit prices, subtotal).
    void FillReceiptListing();
    void RecomputeReceiptTotals();
    // Sends the receipt; true when the register took it whole.
    bool IssueFiscalReceipt();
    void SetRegisterName();
    void StampaClick();
    void SoloTotaleRepartoClick();

    bool issued = false;
    bool listingReady = false;

    QMenuBar* MainMenu = nullptr;
    QAction* MenuStampa = nullptr;
    QAction* MenuParametri = nullptr;
    QAction* MenuIstruzioni = nullptr;  // "Visualizza Istruzioni"
    QAction* MenuNome = nullptr;        // the register's name
    QTableWidget* Grid = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QLineEdit* EditSubtotale = nullptr;
    QLineEdit* EditAbbuono = nullptr;
    QLineEdit* EditTotale = nullptr;
    QLineEdit* EditContanti = nullptr;
    QLineEdit* EditResto = nullptr;
    QComboBox* ComboPagamento = nullptr;
    QCheckBox* CheckCodiceFiscale = nullptr;
    QLineEdit* EditCodiceFiscale = nullptr;
    QPushButton* BtnCodiceFiscale = nullptr;
    QCheckBox* CheckScaricaMagazzino = nullptr;
    QCheckBox* CheckSoloReparto = nullptr;
    QCheckBox* CheckTouchScreen = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnChiudi = nullptr;
    QPushButton* BtnCalcolatrice = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void leaveAmount(QLineEdit* edit);
};

}  // namespace zel
