#pragma once

// TFormEstCon, "Estratto Conto": one customer's or supplier's statement as a grid of operations
// with the running balance, totals and partial totals, edited, checked for duplicates, copied
// through a file into another party's statement and saved back to the statement archive.

#include "accounting/remembered_grid_cell.h"
#include "accounting/statement_archive.h"

#include <QDialog>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zel {

struct ELEM;
struct RecArchivio;
struct RecStatementOperation;

// Grid columns.
inline constexpr int kStatementDateColumn = 0;
inline constexpr int kStatementReferenceColumn = 1;
inline constexpr int kStatementDescriptionColumn = 2;
inline constexpr int kStatementDareColumn = 3;
inline constexpr int kStatementAvereColumn = 4;
inline constexpr int kStatementBalanceColumn = 5;
inline constexpr int kStatementNumberColumn = 6;
inline constexpr int kStatementYearColumn = 7;
inline constexpr int kStatementBookColumn = 8;
inline constexpr int kStatementProgressiveColumn = 9;
inline constexpr int kStatementColumnCount = 10;
// The grid has this many rows more than operations, its heading row among them.
inline constexpr int kStatementSpareRows = 100;
using StatementRowCells = std::array<QString, kStatementColumnCount>;

// The cells of an operation as the grid shows them (the balance left empty).
StatementRowCells StatementOperationCells(const RecStatementOperation& operation);
// An operation from a grid row; error is set (never cleared) when a date or number does not read.
RecStatementOperation StatementOperationFromCells(const StatementRowCells& cells, bool& error);
// The first pair i < j of rows 1..lastRow whose ticked columns all hold the same texts; (-1, -1)
// when there is none.
std::pair<int, int> FindDuplicateStatementRows(const QTableWidget* grid, int lastRow,
                                               const std::array<bool, kStatementColumnCount>& columns);
// The document behind a row: "Rif." when above 0 with "Anno" and "Boll.", else "N.Doc." and the
// date's year with book 0.
struct StatementRowDocument {
    int number = 0;
    int year = 0;
    int book = 0;
};
StatementRowDocument StatementDocumentOfRow(const StatementRowCells& cells);
// AppEstC.tmp in the exchange folder.
QString StatementClipboardPath();

class TFormEstCon : public QDialog {
    Q_OBJECT
public:
    TFormEstCon(RecArchivio* archive, ELEM* party, bool editable, bool documentButtons, QWidget* parent = nullptr);

    // The loaded operations into the grid.
    void FillGrid();
    // The grid back into StatementOperations (used rows, in row order); a bad date or number shows
    // "Dati numerici errati" once.
    void ReadGridBack();
    // Reads the grid back and saves the statement; false, with the message, when it was not written.
    bool SaveStatement();
    // The running balance and the totals of the grid shown (complete or year view).
    void ComputeBalances();
    void CommitStatementCell(int column, int row);
    int LastUsedRow() const;

    // "Suddiviso per anno": the operations of the chosen year in the chosen view, the year figures
    // in the year selector; the editing tools rest until "Completo" comes back.
    void ShowYearView();
    void ShowCompleteView();
    bool CompleteView() const { return completeView_; }
    // "Calcola e Riporta Saldo" / "Cancella Registrazioni" and the captions that follow its choices.
    void ButtonCalcolaSaldoClick();
    void UpdateCarryCaptions();
    // Every Dare and Avere to euro (or back to lire).
    void ConvertAmounts(bool toEuro);
    // The grid shown as a table (print only: straight to a PDF) or as text, by the print type.
    void PrintStatement(bool printOnly);
    QStringList PrintHeaderLines() const;
    QString PrintTotalsLine() const;
    QString PrintTitle() const;

    bool Editable() const { return editable_; }
    bool Saved() const { return saved_; }
    bool Modified() const { return modified_; }
    bool Closed() const { return closed_; }
    int LoadedCount() const { return loadedCount_; }
    // +1 for each conversion of the amounts to euro, -1 for each to lire.
    int& CurrencyConversionCount() { return conversions_; }
    // Another selected party follows: the read-only first button reads "Avanti".
    void SetFollowingParty(bool following);

    void BitBtn1Click();  // "&Salva", "Avanti", "Fine"
    void ButtonCancellaRigaClick();
    void MoveRowsClick(bool down);
    void ButtonAzzeraClick();
    void ButtonCopiaClick();
    void ButtonIncollaClick();
    void ButtonTabellaClick();
    void ButtonOrdinaClick();
    void ButtonTrovaClick();
    void ButtonSuccClick();
    void ButtonControlloClick();
    void ButtonDefaultClick();
    void ButtonVisDocClick();
    void ButtonPartyClick();
    void GridKeyEnter(int key);
    void StorePrintSettings();
    // Every way out but a save passes the save question.
    void reject() override;

    QTabWidget* PageControl1 = nullptr;
    QTableWidget* JvSg = nullptr;
    QTableWidget* JvSg3 = nullptr;    // "Dettagli Doc."
    QTableWidget* JvSg_Dp = nullptr;  // "Controllo"
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* ButtonCancellaRiga = nullptr;
    QPushButton* ButtonSu = nullptr;
    QPushButton* ButtonGiu = nullptr;
    QSpinBox* SpinRighe = nullptr;  // "Numero di righe da spostare (precedenti)"
    QPushButton* ButtonAzzera = nullptr;
    QPushButton* ButtonCopia = nullptr;
    QPushButton* ButtonIncolla = nullptr;
    QPushButton* ButtonTabella = nullptr;
    QPushButton* ButtonOrdina = nullptr;
    QPushButton* ButtonTrova = nullptr;
    QPushButton* ButtonSucc = nullptr;
    QPushButton* ButtonCalc = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonVisDoc = nullptr;  // "Visualizza doc."
    QPushButton* ButtonParty = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QCheckBox* CheckEvidenzia = nullptr;  // "Evidenzia righe"
    QLabel* LabelDare = nullptr;
    QLabel* LabelAvere = nullptr;
    QLabel* LabelSaldo = nullptr;
    QLabel* LabelParziali = nullptr;
    QLabel* LabelParDare = nullptr;
    QLabel* LabelParAvere = nullptr;
    QLabel* LabelParSaldo = nullptr;
    QLabel* LabelPosizione = nullptr;
    // "Controllo": the columns compared.
    std::array<QCheckBox*, kStatementColumnCount> CheckColumns{};
    QPushButton* ButtonControllo = nullptr;
    QPushButton* ButtonDefault = nullptr;
    // "Dettagli Doc."
    QCheckBox* CheckTutti = nullptr;
    QCheckBox* CheckSolo = nullptr;
    QPushButton* ButtonRivisualizza = nullptr;
    // Print settings.
    QRadioButton* RadioTesto = nullptr;
    QRadioButton* RadioTabellare = nullptr;
    QCheckBox* CheckDestinatario = nullptr;
    QSpinBox* SpinColonna = nullptr;
    QCheckBox* CheckMittente = nullptr;
    QSpinBox* SpinRigheVuote = nullptr;
    QCheckBox* CheckCampoAgg = nullptr;
    QComboBox* ComboCampoAgg = nullptr;
    QCheckBox* CheckMostraParametri = nullptr;
    QWidget* PrintParameters = nullptr;
    QPushButton* ButtonStampaTotali = nullptr;  // "Stampa" beside the totals
    // "Suddiviso per anno"
    QWidget* TabAnno = nullptr;
    QTableWidget* JvSg2 = nullptr;
    QComboBox* ComboAnno = nullptr;   // " Anno "
    QComboBox* ComboVista = nullptr;  // " Visualizza ... "
    QLabel* LabelAnnoEC = nullptr;    // "E/C Anno " + the year, above the totals
    // "Calcola Saldo"
    QWidget* TabCalcola = nullptr;
    QDateEdit* DataSaldo = nullptr;
    QRadioButton* RadioTutte = nullptr;
    QRadioButton* RadioInDare = nullptr;
    QRadioButton* RadioInAvere = nullptr;
    QCheckBox* CheckRiportaSaldo = nullptr;
    QLabel* LabelCalcola1 = nullptr;
    QLabel* LabelCalcola2 = nullptr;
    QPushButton* ButtonCalcolaSaldo = nullptr;
    // Lire and euro, shown with "Vis. comandi di conversione monetarea".
    QPushButton* ButtonEuro = nullptr;
    QPushButton* ButtonLire = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window's pages, tools and handlers, built in this order.
    void BuildCompletePage();
    void BuildYearPage();
    void BuildDetailsPage();
    void BuildCheckPage();
    void BuildCarryPage();
    void BuildPrintPage();
    void BuildToolsAndTotals(bool documentButtons);
    void ApplySettings();
    void ConnectHandlers();
    QColor CellTextColour(int row, int column) const;
    QColor CellBackground(int row, int column) const;
    void CurrentCellChanged();
    void ShowDocumentRows();
    void UpdateButtons();
    void LayoutColumns();
    void FillRowsFromList();
    void SetToolsForView(bool complete);
    QTableWidget* ShownGrid() const { return completeView_ ? JvSg : JvSg2; }
    QString ShownText(int row, int column) const;
    int LastUsedRowOf(const QTableWidget* grid) const;
    void PrintTable(QTableWidget* grid, int rows, const QString& title, QString& mask, bool pdf);
    void PrintText(QTableWidget* grid, int rows, const QString& title, QString& mask);
    bool CloseQuery();
    void CloseNow(int code);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);

    RecArchivio* archive_ = nullptr;
    ELEM* party_ = nullptr;
    bool editable_ = false;
    bool saved_ = false;
    bool modified_ = false;
    bool closed_ = false;
    bool filling_ = false;
    bool completeView_ = true;
    QWidget* tabDetails_ = nullptr;
    QWidget* tabComplete_ = nullptr;
    int loadedCount_ = 0;
    // The party's operations as stored when the window read them (or last saved), sorted blocks.
    std::vector<std::array<char, kStatementBlockSize>> stored_;
    int conversions_ = 0;
    std::unique_ptr<RememberedGridCell> cell_;
    int hitRow_ = -1;
    int hitColumn_ = -1;
    bool placementKept_ = false;
    QString extraFieldKept_;
    bool extraFieldOnKept_ = false;
};

// The editor on the loaded statement of the party; true when the user saved (the statement is then
// written). following: another selected party follows (read-only "Avanti"). printOnly prints the
// statement as a table straight into a PDF in the exchange folder without showing the window.
bool FillStatementEditor(RecArchivio* archive, ELEM* party, bool editable, bool documentButtons, bool following = false,
                         bool partyButton = false, bool printOnly = false);

}  // namespace zel
