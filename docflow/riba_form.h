#pragma once

// TFormRiba "Ricevute Bancarie": the receipts of the chosen sales invoices, the business's bank data
// checked against the field tables RiBaDati.txt and RiBaDett.txt, the summary, and the bank file.

#include "docflow/riba_data.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zel {

enum RibaFormPage {
    kRibaPageParameters = 0,
    kRibaPageDetail = 1,  // "File   Ri.Ba."
    kRibaPageBank = 2,    // "Dati Banca"
    kRibaPageSummary = 3, // "Riepilogo Ri.Ba."
};

inline constexpr int kRibaSummaryColumnCount = 16;
inline constexpr int kRibaDetailPrintSlot = 20;
inline constexpr int kRibaSummaryPrintSlot = 30;
inline constexpr int kRibaLogEventCode = 43;
// The history of the RiBa runs in the archive folder.
inline constexpr char kRibaHistoryFile[] = "StRiBa.log";

class TFormRiba : public QDialog {
    Q_OBJECT
public:
    // The list holds document references ("number/year/series") separated by "-".
    explicit TFormRiba(const QString& documentList, QWidget* parent = nullptr);

    // Field tables, bank data file, receipt rows: what the form shows when it opens.
    void Prepare();
    // Called after the form closes: the bank data file written, the name and page remembered.
    void Finish();

    // The receipt rows of the detail grid and back.
    std::vector<QStringList> DetailRows() const;
    void SetDetailRows(const std::vector<QStringList>& rows);
    std::vector<QStringList> SummaryRows() const;
    void SetSummaryRows(const std::vector<QStringList>& rows);
    RibaBankSettings BankSettings() const;
    void ShowBankSettings(const RibaBankSettings& settings);

    // Renumbers the receipts and shows "Totale ... su n RiBa".
    void RenumberRibaRows();
    void FillRibaRowsFromDocuments();
    void SortRibaSummaryByDate();
    // Cleans and checks a typed cell against its field; true when it was changed.
    void CommitRibaCell(QTableWidget* grid, int row, int column);
    // The help of the field under the cell.
    QString RibaFieldHelp(QTableWidget* grid, int row, int column) const;

    QString RibaPrintTitle() const;
    void PrintRibaDetail();
    void PrintRibaSummary();

    void ButtonCreaClick();     // "Crea File per la Banca"
    void ButtonAccorpaClick();  // "Accorpa"
    void ButtonCancellaClick(); // "Cancella"
    void ButtonOrdinaClick();   // "Ordina"
    void ButtonStampaClick();   // "Stampa"
    void ButtonStoricoClick();  // "Storico"
    void ButtonSfogliaClick();  // "Sfoglia ..."
    void ButtonCambiaClick();   // "Cambia"
    void ButtonSalvaClick();    // "Salva"
    void CheckOreClick();       // "Ins. ore"
    void UpdateButtons();

    bool Created() const { return created_; }
    bool Printed() const { return printed_; }
    const QString& DocumentList() const { return documentList_; }

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* EditData = nullptr;
    QLineEdit* EditSupporto = nullptr;
    QCheckBox* CheckOre = nullptr;
    QLineEdit* EditFileBanca = nullptr;
    QPushButton* ButtonSfoglia = nullptr;
    QCheckBox* CheckObbligatori = nullptr;
    QCheckBox* CheckNumerici = nullptr;
    QCheckBox* CheckAccorpa = nullptr;
    QLineEdit* EditDrb = nullptr;  // "Nome file dati relativo alla Banca:"
    QPushButton* ButtonCambia = nullptr;
    QPushButton* ButtonSalva = nullptr;
    QTableWidget* GridDett = nullptr;
    QTableWidget* GridBanca = nullptr;
    QTableWidget* GridRiep = nullptr;
    QLabel* LabelTot = nullptr;
    QLabel* LabelTot2 = nullptr;
    QLabel* LabelField = nullptr;
    QPushButton* ButtonCrea = nullptr;
    QPushButton* ButtonAccorpa = nullptr;
    QPushButton* ButtonCancella = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonOrdina = nullptr;
    QPushButton* ButtonStorico = nullptr;
    QPushButton* ButtonChiudi = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QStringList* SpecRow(QTableWidget* grid, int column, int row) const;
    int LastUsedRow(QTableWidget* grid, int column) const;
    void ShowTotal(qint64 cents, int count);
    void PrintRibaGrid(QTableWidget* grid, int lastRow, int slot, const QString& note);

    QString documentList_;
    RibaSpecTable bankSpec_;
    RibaSpecTable detailSpec_;
    bool created_ = false;
    bool printed_ = false;
    bool filling_ = false;
};

// The debtor of a receipt from the customer record of the party code; all empty without one.
RibaDebtorData GetRibaDebtorData(int partyCode);
// One receipt row per instalment of the document of the number (current year and series) appended.
void AddDocumentRibaRows(int number, std::vector<QStringList>& detailRows, std::vector<QStringList>& summaryRows);

// "Creato il file" or "Stampato il riepilogo" with the documents and the series.
QString RibaLogEntry(bool created, const QString& documentList, const QString& seriesLetter);

// The form for the list of documents, shown modally; the run is logged when a file was created or a
// list printed.
void OpenRibaForm(const QString& documentList);

}  // namespace zel
