#pragma once

// "Esporta dati contabili" (`TFormContab`): the accounting registration proposed for one invoice,
// editable before it is appended to the import files, with the company parameters page.

#include "core/window_positions.h"
#include "printing/accounting_export.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace zel {

class TFormContab : public QDialog {
    Q_OBJECT
public:
    explicit TFormContab(const AccountingExportSide& side, QWidget* parent = nullptr);

    void FillAccountingExportDialog(const AccountingRegistration& r);
    AccountingRegistration Registration() const;
    // Any company field blank.
    bool CompanyDataMissing() const;
    void RecomputeTotals();
    // The parameters taken from the dialog: company data into the shared file when changed, the
    // side's parameter file.
    void StoreAccountingExportParameters(AccountingExportParameterSet& parameters,
                                         const AccountingCategorySlots& categorySlots);

    void EsportaClick();
    void ApriClick();
    void FolderClick();
    void DefaultFolderClick();
    // Double click on a field with a lookup table.
    void PickIntoField(QLineEdit* field, const QString& caption, const QString& table);

    bool exported = false;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet_Dati = nullptr;
    QWidget* TabSheet_Par = nullptr;
    QLineEdit* Edit_Causale = nullptr;
    QLineEdit* Edit_Descrizione = nullptr;
    QDateEdit* Date_Documento = nullptr;
    QDateEdit* Date_Registrazione = nullptr;
    QDateEdit* Date_Iva = nullptr;
    QLineEdit* Edit_NumDoc = nullptr;
    QLineEdit* Edit_Protocollo = nullptr;
    QLineEdit* Edit_CodCli = nullptr;
    QLineEdit* Edit_Nome = nullptr;
    QLineEdit* Edit_PIva = nullptr;
    QLineEdit* Edit_CF = nullptr;
    QLineEdit* Edit_Indirizzo = nullptr;
    QLineEdit* Edit_Citta = nullptr;
    QLineEdit* Edit_Prov = nullptr;
    QLineEdit* Edit_Cap = nullptr;
    QComboBox* ComboBox_Soggetto = nullptr;
    QCheckBox* CheckBox_Ritenuta = nullptr;
    QCheckBox* CheckBox_DL335 = nullptr;
    QCheckBox* CheckBox_Previd = nullptr;
    QLineEdit* Edit_TotDoc = nullptr;
    std::array<std::array<QLineEdit*, 5>, kAccountingVatBucketCount> VatEdits{};  // taxable, code, %, tax, description
    QLabel* Label_TotImp = nullptr;
    QLabel* Label_TotIva = nullptr;
    QLabel* Label_Sbilancio = nullptr;
    QLineEdit* Edit_Totale = nullptr;
    std::array<std::array<QLineEdit*, 5>, kAccountingLineCount> LineEdits{};  // dare, avere, account, amount, movement

    QLineEdit* Edit_CodDitta = nullptr;
    QLineEdit* Edit_CFDitta = nullptr;
    QLineEdit* Edit_PIvaDitta = nullptr;
    QLineEdit* Edit_Attivita = nullptr;
    QCheckBox* CheckBox_Categoria = nullptr;
    QSpinBox* SpinEdit_Lunghezza = nullptr;
    QLineEdit* Edit_Cartella = nullptr;
    QLabel* Label_Origine = nullptr;
    QPushButton* Button_Cartella = nullptr;
    QPushButton* Button_Default = nullptr;

    QPushButton* Button_Esporta = nullptr;
    QPushButton* Button_Chiudi = nullptr;
    QPushButton* Button_Calcolatrice = nullptr;
    QPushButton* Button_Apri = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildDataPage();
    QWidget* buildParametersPage();
    void watchAmount(QLineEdit* edit);

    AccountingExportSide side_;
    KeptWindowPlacement placement_;
};

}  // namespace zel
