#pragma once

// TFormRicevuta: the receipt for the party of a collection or a free movement, with a yearly
// progressive number, printed, previewed or saved as PDF with a document layout by loading it into
// the current document for the time of the print.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zel {

class TypedDateEdit;

struct RecArchivio;

// The layout the receipts were last printed with, kept for the run; the installed "Ricevuta" at first.
extern QString& ReceiptLayoutName;

// What the receipt form asks of printing; tests put their own in.
struct ReceiptServiceHooks {
    std::function<void(const QString& layoutName, bool toPreview, bool toPdf, int mode, bool reportErrors)> Print;
    // The system print dialog; false when cancelled.
    std::function<bool()> ChoosePrinter;
    std::function<void()> ShowPreview;
    std::function<bool(const QString& layoutName, int x, int y)> EditLayout;
};
ReceiptServiceHooks& ReceiptServices();
void ResetReceiptServices();

// The counter of the receipts of a year: "NP_Ric" + the year's two digits.
QString ReceiptCounterName(int year);
// The text as detail rows of the current document: lines joined, rows of at most 60 characters cut at
// blanks, a blank line ending a paragraph; the last row with a description carries the amount.
void BuildReceiptRows(const QString& text, double amount);

class TFormRicevuta : public QDialog {
    Q_OBJECT
public:
    explicit TFormRicevuta(QWidget* parent = nullptr);

    // Takes the year's next number and fills the party's name and address, the amount and the text.
    void FillReceiptForm(RecArchivio* archive, int day, int month, const QString& text, int year, double amount);
    // Printer (neither flag), preview or PDF, through the current document.
    // False when nothing was printed: the date typed is no day (named to the user).
    bool PrintReceipt(bool preview, bool pdf);
    void UpdatePrintButtons();
    void RefreshAmountInWords();

    void ButtonAnteprimaClick();
    void ButtonStampaClick();
    void ButtonPdfClick();
    void ButtonSfogliaClick();
    void ButtonModificaClick();
    void ButtonAggiornaNumeroClick();
    void ButtonLeggiClick();
    void ButtonSalvaClick();
    void ButtonCalcolatriceClick();

    QSpinBox* SpinNumero;
    QPushButton* ButtonAggiornaNumero;
    TypedDateEdit* EditData;
    QLineEdit* EditNome1;
    QLineEdit* EditNome2;
    QLineEdit* EditIndirizzo;
    QLineEdit* EditCitta;
    QLineEdit* EditImporto;
    QLineEdit* EditImportoLettere;
    QPlainTextEdit* MemoTesto;
    QLineEdit* EditModulo;
    QPushButton* ButtonSfoglia;
    QPushButton* ButtonModifica;
    QPushButton* ButtonAnteprima;
    QPushButton* ButtonStampa;
    QPushButton* ButtonPdf;
    QPushButton* ButtonLeggi;
    QPushButton* ButtonSalva;
    QPushButton* ButtonCalcolatrice;
    QPushButton* ButtonChiudi;

private:
    int numberShown_ = 0;
};

// Shows the receipt of the archive's current element; the current document's header, rows, kind and
// year are given back afterwards, also when printing fails.
void OpenReceiptForm(RecArchivio* archive, int day, int month, const QString& text, int year, double amount);

}  // namespace zel
