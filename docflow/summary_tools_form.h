#pragma once

// The summary's tools on its own widgets: the strip of checks, marks, production phases, hidden and
// grouped rows and agents' commissions under the buttons, and the commission, package, column-order
// and settings panel of the "Parametri / Calcola" tab. TFormRiepil places them.

#include "docflow/document_summary.h"

#include <QWidget>

#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zel {

class TFormRiepil;

class SummaryToolStrip : public QWidget {
    Q_OBJECT
public:
    SummaryToolStrip(TFormRiepil& form, QWidget* parent);

    // The labels that stand beside "Totali: " under the grid.
    void PlaceLabels(QBoxLayout* line);
    // The buttons and the phase label for the current row.
    void RefreshForRow(int row);

    void Button_ControllaClick();
    void Button_EvClick();
    void Button_TrClick();
    void Button_TipoClick();
    void Button_FaseClick();
    void Button_FineClick();
    void Button_NascondiClick();
    void Button_RaggruppaClick();
    void Button_CalcProvClick();

    QGroupBox* GroupCheck = nullptr;
    QPushButton* Button_Controlla = nullptr;
    QCheckBox* CheckBox_Num = nullptr;
    QCheckBox* CheckBox_Nome = nullptr;
    QGroupBox* GroupMarks = nullptr;  // "Imposta come ..."
    QPushButton* Button_Ev = nullptr;
    QPushButton* Button_Tr = nullptr;
    QCheckBox* CheckBox_TrAuto = nullptr;  // "Auto"
    QCheckBox* CheckBox_No = nullptr;      // "Inverti"
    QGroupBox* GroupPhases = nullptr;      // "Lavorazioni"
    QPushButton* Button_Tipo = nullptr;
    QPushButton* Button_Fase = nullptr;
    QPushButton* Button_Fine = nullptr;
    QPushButton* Button_Nascondi = nullptr;
    QPushButton* Button_Raggruppa = nullptr;
    QPushButton* Button_CalcProv = nullptr;  // "Calcola Pr."
    QCheckBox* CheckBox_Tutti = nullptr;     // "tutti"
    QLabel* LabelFasi = nullptr;       // the phase names of the current row
    QLabel* LabelProvv = nullptr;      // "Totale Provvigione "
    QLabel* LabelColli = nullptr;      // "Totale colli "
    bool NoQuestions = false;          // "Tutti" answered: no more questions for this opening

    // The row again in the grid, its totals and buttons.
    void ShowChangedRow(int row);
    // Every row again, the current cell kept.
    void ShowChangedRows();

private:
    void UpdateCheckButton();

    TFormRiepil& form_;
    DocumentSummary& summary_;
};

class SummaryParametersPanel : public QWidget {
    Q_OBJECT
public:
    SummaryParametersPanel(TFormRiepil& form, QWidget* parent);

    // The choices read from the settings file onto the controls of the tab and the form.
    void ApplyChoices();
    // The controls' choices, as "Salva" writes them.
    SummaryTabChoices CollectChoices() const;
    SummaryCommissionChoices CommissionChoices() const;
    void UpdateCommissionControls();
    void ShowOrderList(const std::vector<int>& numbers);
    std::vector<int> OrderListNumbers() const;

    void Button_CalcolaClick();
    void Button_ColliClick();
    void Button_ImpostaClick();  // "Riepiloga solo doc. con imposta <> 0"
    void Button_SuClick();
    void Button_GiuClick();
    void Button_RipristinaClick();
    void Button_RivisualizzaClick();
    void Button_SalvaClick();
    void UpdateOrderButtons();

    QGroupBox* GroupCommission = nullptr;  // " Calcolo colonna Provvigione "
    QComboBox* ComboMethod = nullptr;      // "  provvigione in % "
    QComboBox* ComboAgent = nullptr;       // Agente / Sub-Agente
    QLabel* LabelRate = nullptr;           // "provvigione"
    QLineEdit* EditRate = nullptr;         // " % "
    QLabel* LabelQuestion = nullptr;       // "riga aggiuntiva con provvigione"
    QComboBox* ComboQuestion = nullptr;
    QRadioButton* RadioTaxable = nullptr;    // "sull’Imponibile"
    QRadioButton* RadioCollected = nullptr;  // "sull’Incassato"
    QCheckBox* CheckBox_Prov = nullptr;      // commission on the margin over the minimum price
    QCheckBox* CheckBox_Spese = nullptr;     // "escludere le spese (varie, trasporto, ecc.)"
    QPushButton* Button_Calcola = nullptr;
    QLabel* LabelProvvCopy = nullptr;
    QPushButton* Button_Colli = nullptr;     // "Calcola N.colli"
    QLabel* LabelColliCopy = nullptr;
    QPushButton* Button_Imposta = nullptr;   // "Riepiloga solo doc. con imposta <> 0"
    QGroupBox* GroupOrder = nullptr;  // " Personalizza l’ordine delle colonne del riepilogo "
    QCheckBox* CheckBox_Ordine = nullptr;  // "Utilizza l’ordine personalizzato delle colonne"
    QTableWidget* StringGrid_ClOrd = nullptr;
    QPushButton* Button_Su = nullptr;
    QPushButton* Button_Giu = nullptr;
    QPushButton* Button_Ripristina = nullptr;
    QPushButton* Button_Rivisualizza = nullptr;
    QPushButton* Button_Salva = nullptr;

private:
    // The commission and package totals, which a reload leaves behind.
    void ClearTotalLabels();

    TFormRiepil& form_;
    DocumentSummary& summary_;
    QStringList defaultTitles_;
};

}  // namespace zel
