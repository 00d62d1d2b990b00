#pragma once

// TFormRiepil, the document summary: the chosen documents of a kind with their totals, the analysis
// by period and the rows of the current document; and its entry OpenDocumentSummary.

#include "docflow/document_summary.h"
#include "docflow/summary_collection_list.h"
#include "docflow/summary_riba_list.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace zel {

class SummaryRowActions;
class VatRegisterPage;
class SummaryParametersPanel;
class SummaryToolStrip;

class TFormRiepil : public QDialog {
    Q_OBJECT
public:
    // The summary stays the caller's; the form shows and changes its rows.
    explicit TFormRiepil(DocumentSummary& summary, QWidget* parent = nullptr);

    DocumentSummary& Summary() { return summary_; }
    const SummaryTotals& Totals() const { return totals_; }

    // Reads the rows again and shows them with their totals.
    void LoadRows();
    // Copies the rows into the grid and recomputes the totals.
    void ShowRows();
    void ComputeTotals();
    void RefreshSummaryRowState();
    // The text and background colours of a data cell.
    QColor CellTextColour(int row, int column) const;

    void Button_OrdClick();  // "Ordina"
    void Button_InvClick();  // "Inverti"
    void Button_trovClick();
    void Button_succClick();
    void Button_OptColClick();
    void Button_HelpClick();
    void Button_AltriClick();
    void RadioGroupAnalysisClick();
    void LabelTotClick();
    // "Crea Ricevute Bancarie": the RiBa form for the listed invoices (the current one when none).
    void Button_RibaCreateClick();
    void ShowRibaList();
    const SummaryRibaList& RibaList() const { return ribaList_; }
    // "Reg. incasso" (new) and "Modifica Inc." (modify) on the current row.
    void RegisterRowCollectionClick(bool modify);
    void UpdateCollectionButtons();
    // A double-click on a document row.
    void JvSgDoubleClick(int row);
    // The lower tab shown: 0 "Dettaglio", 1 the multiple collection, 2 "Ricevute Bancarie".
    void SetSummaryCollectionMode(int mode);
    void ShowCollectionList();
    // "Incassa documenti" / "Paga i documenti".
    void Button_MultiCollectClick();
    const SummaryCollectionList& CollectionList() const { return collectionList_; }

    QTabWidget* PageControl1 = nullptr;
    QTableWidget* JvSg = nullptr;
    QLabel* LabelTot = nullptr;
    QTableWidget* JvSg3 = nullptr;
    QComboBox* ComboDivisi = nullptr;  // "divisi per ..."
    QComboBox* ComboValori = nullptr;  // "valori"
    QLabel* LabelDoneCaption = nullptr;
    QLabel* LabelOpenCaption = nullptr;
    QLabel* LabelDone = nullptr;
    QLabel* LabelOpen = nullptr;
    QLabel* LabelAll = nullptr;
    QLabel* LabelAdvances = nullptr;
    QLabel* LabelWeight = nullptr;
    QLabel* LabelConai = nullptr;
    QLabel* LabelExempt = nullptr;
    QLabel* LabelNet = nullptr;
    QCheckBox* CheckAutoWidth = nullptr;  // "Modifica larghezza colonne in modo automatico"
    QCheckBox* CheckReverse = nullptr;    // "Ordine inverso dei documenti"
    QTabWidget* PageControl2 = nullptr;
    QTableWidget* JvSg2 = nullptr;  // "Dettaglio"
    QPushButton* Button_Ord = nullptr;
    QPushButton* Button_Inv = nullptr;
    QPushButton* Button_trov = nullptr;
    QPushButton* Button_succ = nullptr;
    QPushButton* Button_OptCol = nullptr;
    QPushButton* Button_Help = nullptr;
    QPushButton* Button_Calcolatrice = nullptr;
    QPushButton* BitBtnClose = nullptr;
    // "Altri ...": switches the lower strip between the row buttons and the tools (not in mode 2).
    QPushButton* Button_Altri = nullptr;
    QStackedWidget* ButtonPages = nullptr;
    // Tab "Incasso multiplo" / "Pagamento multiplo" (invoices while collections are registered).
    QCheckBox* CheckMultiplo = nullptr;        // "Incasso di più documenti per lo stesso cliente"
    QCheckBox* CheckPartiDiverse = nullptr;    // "Incasso relativo a clienti diversi"
    QLabel* LabelImportoMultiplo = nullptr;    // "Importo incassato"
    QLineEdit* EditImportoMultiplo = nullptr;
    QLabel* LabelListaMultiplo = nullptr;      // "Documenti da incassare"
    QLineEdit* EditListaMultiplo = nullptr;
    QLabel* LabelTotaleMultiplo = nullptr;     // the listed amount
    QPushButton* Button_MultiAdd = nullptr;
    QPushButton* Button_MultiRemove = nullptr;
    QPushButton* Button_MultiClear = nullptr;
    QPushButton* Button_MultiFind = nullptr;   // "Cerca doc."
    QPushButton* Button_MultiCollect = nullptr;
    QPushButton* Button_RegInc = nullptr;  // "Reg. Incasso" / "Reg. Pagam."
    QPushButton* Button_ModInc = nullptr;  // "Modifica Inc." / "Modifica Pag."
    QPushButton* Button_IncMultiplo = nullptr;  // "Incasso Multiplo" / "Pag. Multiplo": shows its tab
    QPushButton* Button_Riba = nullptr;         // "Ri.Ba.": shows the "Ricevute Bancarie" tab
    // Tab "Ricevute Bancarie" (sales invoices while collections are registered).
    QLineEdit* EditRibaList = nullptr;
    QLabel* LabelRibaAmount = nullptr;
    QPushButton* Button_RibaAdd = nullptr;
    QPushButton* Button_RibaRemove = nullptr;
    QPushButton* Button_RibaClear = nullptr;
    QPushButton* Button_RibaCreate = nullptr;
    // The "Registro" tab (invoices in mode 2) and the row buttons and popup (summary_row_actions.h).
    VatRegisterPage* RegisterPage = nullptr;
    SummaryRowActions* RowActions = nullptr;
    // Checks, marks, phases and agents' commissions (outside mode 2); the "Parametri / Calcola" panel.
    SummaryToolStrip* Tools = nullptr;
    SummaryParametersPanel* Parameters = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SummaryToolStrip;
    friend class SummaryParametersPanel;
    SummaryRibaList ribaList_;
    SummaryCollectionList collectionList_;
    int collectionMode_ = 0;
    // The lower tabs of several collections at once and of the bank receipts, the handlers.
    void BuildMultipleCollectionPage();
    void BuildRibaPage();
    void ConnectHandlers();
    // Copies the grid's rows back after the grid itself reordered them.
    void TakeRowsFromGrid();
    void ShowTotals();
    // The grid's cells of one row from the summary.
    void ShowRow(int row);
    void ShowAnalysis();
    void SizeColumns(bool forced);
    QString ColumnWidthName(bool detail) const;

    DocumentSummary& summary_;
    SummaryTotals totals_;
    int lastRow_ = 0;
    bool placementKept_ = false;
};

// "Ordine inverso dei documenti" as the summary last left it.
bool IsSummaryReverseOrderOn();

// The summary for the current kind over the chosen years; the summary is loaded and shown modally.
void ShowDocumentSummaryForm(DocumentSummary& summary);

}  // namespace zel
