#pragma once

// TFormpScheda, "Scheda Mensile": the journal sheet of the active account for the active month and
// year (or the account's single sheet) typed in a grid, with the month's, previous months' and
// year's totals, and saved into the sheet file and the month's entry of the monthly totals.

#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/remembered_grid_cell.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zel {

// The preferences of the sheet editor, kept in the personalisation file.
bool& CopyCodeDescriptionToAnnotation();
bool& LockSheetEditing();
bool& PrintSheetTotals();
bool& TabularSheetPrint();
bool& ShowProgressiveColumn();
bool& SkipAnnotationEntry();
bool& ReceiptPrintSender();
int& ReceiptBlankLines();
int& ReceiptCopies();
int& ReceiptMinimumLines();
QString& AnnotationPrefix();
// HighlightIncomeExpenseRows is read from and written to its line by these two.
void LoadSheetHighlightSetting();
void StoreSheetHighlightSetting();

// Grid columns.
inline constexpr int kSheetDateColumn = 0;
inline constexpr int kSheetCodeColumn = 1;
inline constexpr int kSheetAnnotationColumn = 2;
inline constexpr int kSheetIncomeColumn = 3;
inline constexpr int kSheetExpenseColumn = 4;
inline constexpr int kSheetProgressiveColumn = 5;
inline constexpr int kSheetColumnCount = 6;
// Data rows of a new grid; a sheet of more than kSheetRowsBeforeGrowth registrations gets this many
// rows more than it holds.
inline constexpr int kSheetSpareRows = 150;
inline constexpr int kSheetRowsBeforeGrowth = 60;

// The typed day of a monthly sheet: blank stays blank, 0 or less is today, 1..31 two digits; a text
// that is no number or a day of 32 and more sets dayError and comes back as typed.
QString NormalizeSheetDayText(const QString& text, bool& dayError);
// The date key a grid row is saved with: a monthly sheet's day (blank is 0) in the month and year,
// a single sheet's full date. A day outside 0..31 or a date that does not read gives 0 and sets
// dateError; a day that is no number sets numericError.
int SheetRowDateKey(const QString& dateText, bool singleSheet, int month, int year, bool& dateError,
                    bool& numericError);

class TFormpScheda : public QDialog {
    Q_OBJECT
public:
    explicit TFormpScheda(QWidget* parent = nullptr);

    // Preparing and loading (from the sheet, or the rows of the clipboard file).
    void LoadSheetIntoEditor(bool fromClipboard);
    // Writes the sheet (or, for the clipboard, all rows or the current one); false when the sheet file
    // could not be written.
    bool SaveSheetFromEditor(bool toClipboard, bool currentRowOnly);
    void ShowSheetTotals(int lastRow);
    void CommitSheetCell(int column, int row);
    void PlaceAmountByCode(int row);
    void SyncCodeCombos();
    void FillCodeCombos();
    void ApplySheetEditLock();
    // The cells' text colour and background.
    QColor CellTextColour(int row, int column) const;
    QColor CellBackground(int row, int column) const;

    // The last row whose date or code is not blank.
    int LastUsedRow() const;
    // A row as the sheet save writes it (date key from the grid date and the active month and year,
    // amount by code); false, nothing changed, for a row whose code and annotation are blank.
    bool GridRowToJournalRow(int row, RecJournalRow& out, bool& dateError, bool& numericError) const;
    // The typed cell's rules run before a routine reads the grid; after the routine wrote cells the
    // current cell counts as not typed into.
    void CommitCell();
    void RememberCell();
    // A cell's text, and a write of the program's own that counts as no typing.
    QString RowText(int row, int column) const;
    void SetRowText(int row, int column, const QString& text);
    bool IsRowLocked() const;
    bool Modified() const { return modified_; }
    bool SavedFlag() const { return saved_; }
    bool AnotherSheetRequested() const { return anotherSheet_; }
    // The window has passed its close question and is going.
    bool Closed() const { return closing_; }
    int LoadedRowCount() const { return loadedRows_; }
    int ConversionCount() const { return conversions_; }
    double PreviousIncome() const { return previousIncome_; }
    double PreviousExpense() const { return previousExpense_; }
    void SetModified() { modified_ = true; }
    // The registrations of the sheet file that grid rows show as the save writes them, each file row
    // taken once, by its place and bytes (for a posting that takes them out of the file); `unsaved`:
    // the rows the file does not hold so (typed or changed since the last save). False when the
    // file could not be read.
    struct StoredRows {
        std::vector<JournalPlacement> places;
        std::vector<QString> keys;
        int unsaved = 0;
    };
    bool StoredRowsShown(const std::vector<int>& gridRows, StoredRows& stored) const;
    // Those rows taken out of the file by a posting: the next save no longer looks for them there.
    void ForgetStoredRows(const StoredRows& stored);

    // Handlers.
    void BitBtnOkClick();        // "OK" of the panel
    void ToolButtonOkClick();    // " Ok ", "Esce e salva"
    void ToolButtonSalvaClick();  // "Salva"
    void ToolButtonApriClick();   // " Apri "
    void ButtonCancellaClick();   // "Cancella"
    void ClearAllRowsClick();     // "Cancella Tutte le righe"
    void ButtonDuplicaClick();    // "Duplica riga"
    void MoveRowsClick(bool down);
    void ButtonOrdinaClick();
    void ButtonCercaClick();
    void ButtonContinuaClick();
    void ButtonCalcolClick();
    void ButtonTabClick();
    void ButtonRiportaClick();
    void ButtonSceltaClick();
    void ButtonGruppiClick();
    void ButtonCodiciClick();
    void ComboCodeChosen(bool income);
    void ButtonPrefixInsertClick();
    void ButtonPrefixRemoveClick();
    void ButtonSumClearClick();
    void ConvertAmounts(bool toEuro);
    void CheckLockClick();
    void CheckProgressiveClick();
    void CheckHighlightClick();
    // Enter (or Tab) in the grid, after the cell's text was written.
    void GridKeyEnter(int key);
    // Copies the preference controls back into their settings.
    void StorePreferences();
    // "Annulla", Esc and every other way out pass the close question.
    void reject() override;

    QMenuBar* MenuBar = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* ToolButtonOk = nullptr;
    QPushButton* ToolButtonSalva = nullptr;
    QPushButton* ToolButtonApri = nullptr;
    QPushButton* ToolButtonStampa = nullptr;
    QPushButton* ToolButtonCopia = nullptr;
    QPushButton* ToolButtonRiga = nullptr;
    QPushButton* ToolButtonIncolla = nullptr;
    QPushButton* ToolButtonGruppi = nullptr;  // "Codici": the group chooser
    QPushButton* ButtonCerca = nullptr;
    QPushButton* ButtonContinua = nullptr;
    QPushButton* ButtonOrdina = nullptr;
    QPushButton* ButtonCalcol = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonTab = nullptr;
    QPushButton* ButtonCancella = nullptr;
    QPushButton* ButtonDuplica = nullptr;
    QPushButton* ButtonSu = nullptr;
    QPushButton* ButtonGiu = nullptr;
    QSpinBox* SpinMoveRows = nullptr;  // "Numero di righe da spostare (precedenti)"
    QLabel* LabelUscite = nullptr;     // "Codici uscite"
    QLabel* LabelEntrate = nullptr;    // "Codici entrate"
    QComboBox* ComboUscite = nullptr;
    QComboBox* ComboEntrate = nullptr;
    QPushButton* ButtonScelta = nullptr;
    QPushButton* ButtonGruppi = nullptr;  // the group chooser's twin on the panel
    QPushButton* ButtonCodici = nullptr;  // "Inserisci/modifica codici movimento"
    QPushButton* ButtonRiporta = nullptr;
    QComboBox* ComboPrefix = nullptr;
    QPushButton* ButtonPrefixInsert = nullptr;
    QPushButton* ButtonPrefixRemove = nullptr;
    QTabWidget* PageControl = nullptr;
    // The totals panel: rows Entrate, Uscite, Saldo by columns del mese, mesi precedenti, totale.
    std::array<QLabel*, 3> LabelHeadings{};
    std::array<std::array<QLabel*, 3>, 3> LabelTotals{};
    QWidget* TotalsRule = nullptr;
    QLabel* LabelPosition = nullptr;
    QCheckBox* CheckSum = nullptr;  // "Somma importi riga attiva"
    QLineEdit* EditSum = nullptr;
    QPushButton* ButtonSumClear = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QWidget* PageConverti = nullptr;
    QPushButton* ButtonToEuro = nullptr;
    QPushButton* ButtonToLire = nullptr;
    QPushButton* ButtonCarryBalance = nullptr;  // "Riporta il Saldo di dicembre nell’anno prossimo"
    QCheckBox* CheckCopyDescription = nullptr;
    QCheckBox* CheckLock = nullptr;
    QCheckBox* CheckPrintTotals = nullptr;
    QCheckBox* CheckTabular = nullptr;
    QCheckBox* CheckProgressive = nullptr;
    QCheckBox* CheckHighlight = nullptr;
    QCheckBox* CheckSkipAnnotation = nullptr;
    QCheckBox* CheckAppendClipboard = nullptr;
    QCheckBox* CheckReceiptSender = nullptr;
    QSpinBox* SpinReceiptBlankLines = nullptr;
    QSpinBox* SpinReceiptCopies = nullptr;
    QSpinBox* SpinReceiptMinimumLines = nullptr;
    QSpinBox* SpinReceiptRows = nullptr;  // "n. di registrazioni da stampare"
    QPlainTextEdit* MemoReceiptNote = nullptr;
    QPushButton* ButtonReceipt = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GridCurrentCellChanged(int row, int column);
    void GridCellClicked();
    void RefreshRowState();
    void ShowPosition();
    void LayoutColumns();
    void PutCodeInRow(int row, const QString& code);
    void CodeChosenFromChooser(const QString& code);
    // Asks to save when needed; false when the window must stay open.
    bool CloseQuery();
    void CloseWithoutQuestion();
    void EnsureSpareLastRow();
    // One registration into the grid row, as the loading shows it.
    void ShowRowInGrid(int r, const RecJournalRow& row);

    bool modified_ = false;
    bool saved_ = false;
    bool anotherSheet_ = false;
    bool closing_ = false;
    bool filling_ = false;
    bool blocUser_ = false;
    int conversions_ = 0;
    int loadedRows_ = 0;
    // The sheet's registrations as stored when the window read them (or last saved), sorted.
    std::vector<QString> stored_;
    double previousIncome_ = 0;
    double previousExpense_ = 0;
    std::unique_ptr<RememberedGridCell> cell_;
    int hitRow_ = -1;
    int hitColumn_ = -1;
    bool placementKept_ = false;
};

// OpenMonthlySheetEditor is declared in accounting/journal_forms.h.

}  // namespace zel
