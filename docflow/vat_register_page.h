#pragma once

// The "Registro" tab of the document summary: the VAT register of the listed invoices with its
// choices, rebuilt by "Aggiorna" or automatically, printed with "Stampa"; its titles and print
// masks are kept per side in zeuMulti.dat.

#include "docflow/vat_register.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zel {

class VatRegisterPage : public QWidget {
    Q_OBJECT
public:
    VatRegisterPage(DocumentSummary& summary, QWidget* parent = nullptr);

    VatRegisterOptions Options() const;
    const VatRegister& Register() const { return register_; }

    // "Aggiorna": the register again from the summary's documents.
    void ListVatRegister();
    // "Stampa".
    void PrintVatRegister();
    // The summary's rows were (re)loaded or a document changed: rebuilt now when in view, else when
    // next shown.
    void MarkStale();
    // The titles and the masks into zeuMulti.dat, when the form closes.
    void StoreChoices();

    QLineEdit* EditTitolo = nullptr;     // the register title
    QLineEdit* EditTitoloIva = nullptr;  // the VAT list title ("solo IVA")
    QRadioButton* RadioDataDoc = nullptr;
    QRadioButton* RadioDataReg = nullptr;
    QRadioButton* RadioDataComp = nullptr;  // purchases only
    QWidget* GroupData = nullptr;           // "Per la data di registrazione utilizzare:"
    QCheckBox* CheckTotali = nullptr;
    QCheckBox* CheckTutti = nullptr;        // "Vis. tutti i dati"
    QCheckBox* CheckAuto = nullptr;
    QCheckBox* CheckSoloIva = nullptr;      // "solo IVA"
    QPushButton* ButtonAggiorna = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QTableWidget* StringGrid3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AutoRebuild();
    void SoloIvaClick();
    void ShowRegister();

    DocumentSummary& summary_;
    VatRegister register_;
    bool purchase_ = false;
    bool stale_ = true;
    QString registerMask_;
    QString vatListMask_;
};

}  // namespace zel
