#pragma once

// TFormInser ("Inserisci"): the generic record editor. It knows no archive: everything it shows
// comes from the archive's field definitions, options and roles. One instance, created at start
// (RecordEditorForm(), record_editor_session.h) and reused by every entry routine.
//
// Each command is one QAction, placed in the menu bar and, when it has one, in the tool bar, so
// that hiding the command hides its menu item and its tool button together.

#include "core/window_positions.h"

#include <QDialog>
#include <QString>

#include <array>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

namespace zel {

class RadioGroupBox;
class TFrameVsFt;
class TSupportCallPanel;

class TFormInser : public QDialog {
    Q_OBJECT
public:
    explicit TFormInser(QWidget* parent = nullptr);
    ~TFormInser() override;

    // --- Grids -------------------------------------------------------------------------------
    QTableWidget* StringGridk2 = nullptr;   // field grid (page "Anagrafica")
    QTableWidget* StringGridk1 = nullptr;   // full-record grid, hidden
    QTableWidget* StringGrid_pg1 = nullptr;
    QTableWidget* StringGrid_pg2 = nullptr;
    QTableWidget* StringGrid_pg3 = nullptr;
    QTableWidget* StringGrid_pg4 = nullptr;
    QTableWidget* StringGrid_pg5 = nullptr;
    QTableWidget* StringGrid_Tab = nullptr;  // table-comment cache, hidden: value, comment
    QTabWidget* PageControl = nullptr;       // "Anagrafica" and the five pages
    std::array<QWidget*, 6> PageTabs{};      // 0 "Anagrafica", 1..5 the pages
    QToolButton* TableButton = nullptr;      // over the current row of a field with a table

    // --- Side panel --------------------------------------------------------------------------
    QSplitter* Splitter = nullptr;
    QTabWidget* SidePages = nullptr;         // "Help" and "Foto"
    QWidget* HelpPage = nullptr;
    QWidget* PhotoPage = nullptr;
    RadioGroupBox* HelpViewGroup = nullptr;  // "  Visualizza: " dato, help, info, note
    QTextEdit* HelpText = nullptr;
    TFrameVsFt* PhotoView = nullptr;        // the photo frame; its own box follows "Visualizza la Foto"
    QCheckBox* ShowPhotoBox = nullptr;       // "Visualizza la Foto"
    QPushButton* PhotoInsertButton = nullptr;  // "Inserisci"
    QPushButton* PhotoDeleteButton = nullptr;  // "Cancella"
    QPushButton* PhotoPasteButton = nullptr;   // "Incolla"
    QPushButton* PhotoCopyButton = nullptr;    // "Copia"
    QPushButton* PhotoLoadButton = nullptr;    // "Car&ica"
    QCheckBox* LoadForAllBox = nullptr;  // "Carica l'immagine e salva il tutto per tutti i restanti elementi."
    TSupportCallPanel* SupportCallPanel = nullptr;  // the support-call panel (customers)
    QTimer* SupportCallTimer = nullptr;      // its stopwatch, 1000 ms

    // --- Labels ------------------------------------------------------------------------------
    QLabel* HelpLabel = nullptr;     // the field's one-line help and number
    QLabel* TableLabel = nullptr;    // table comment or formula
    QLabel* LengthLabel = nullptr;   // "Lung. " + length + "/" + width
    QLabel* CounterLabel = nullptr;  // "Restano n" / "Ins.pos. n"
    QLabel* ArticleColourPanel = nullptr;  // "Colore articolo"

    // --- Buttons and check boxes -------------------------------------------------------------
    QPushButton* MainButton = nullptr;       // "&Salva", "Ok" or "Cancella"
    QPushButton* CloseButton = nullptr;      // "Chiudi"
    QPushButton* NoteButton = nullptr;       // "Note", or the sizes-and-colours button
    QPushButton* StatementButton = nullptr;  // "E/C"
    QCheckBox* SignalSaveBox = nullptr;      // "Segnala salvataggio"
    QCheckBox* FieldChecksBox = nullptr;     // "Attiva il controllo dei campi"
    QCheckBox* ClearAfterInsertBox = nullptr;    // "Azzera dopo l'inserimento"
    QCheckBox* InsertInSuccessionBox = nullptr;  // "Inserisci in successione"
    QCheckBox* DoubleClickTablesBox = nullptr;   // "Richiamare le tabelle con il doppio clic"
    QCheckBox* ProtectBox = nullptr;         // "Proteggi (disattiva il tasto Salva)"
    QCheckBox* DeleteAllBox = nullptr;       // "cancella tutti"
    QCheckBox* ShowCommentsBox = nullptr;    // "Visualizza i commenti"
    QComboBox* FindBox = nullptr;            // find in the grid, with the texts found before

    // Panel "Parametri": n consecutive elements.
    QFrame* ParametersPanel = nullptr;
    QLabel* ConsecutiveLabel = nullptr;      // "Elementi", then plural + " consecutivi"
    QCheckBox* ConsecutiveBox = nullptr;     // "Inserisci"
    QSpinBox* ConsecutiveCount = nullptr;
    QLabel* AddLabel = nullptr;              // "Aggiungi"
    QCheckBox* UseCodeBox = nullptr;         // "Utilizza il codice"
    QSpinBox* StartCodeSpin = nullptr;
    QCheckBox* AddCodeBox = nullptr;         // "Codice"
    QCheckBox* AddBarcodeBox = nullptr;      // "C. a barre"

    // --- Commands ----------------------------------------------------------------------------
    QMenuBar* MenuBar = nullptr;
    QToolBar* ToolBar = nullptr;
    QMenu* PhotoMenu = nullptr;              // "Foto"
    QAction* SalvaItem = nullptr;            // follows the main button (F2)
    QAction* SaveContinueAction = nullptr;   // "Salva e continua"
    QAction* SaveAsNewAction = nullptr;      // "Salva come Nuovo" (F12)
    QAction* NewLotAction = nullptr;         // "Duplica x Nuovo Lotto"
    QAction* PrintAction = nullptr;          // "Stampa"
    QAction* CloseItem = nullptr;            // "Chiudi"
    QAction* ExitItem = nullptr;             // "Esci"
    QAction* ClearDataAction = nullptr;      // "Azzera dati"
    QAction* CopyToClipboardFileAction = nullptr;    // "Copia in Appunti" (F5)
    QAction* PasteFromClipboardFileAction = nullptr; // "Incolla da Appunti" (F6)
    QAction* AssignNewCodeAction = nullptr;  // "Assegna Nuovo Codice"
    QAction* UpdateBarcodeAction = nullptr;  // "Aggiorna Codice a Barre"
    QAction* CodeAction = nullptr;           // "Crea Nuovo Codice a Barre" / "Calcolo Codice Fiscale"
    QAction* CheckCharacterAction = nullptr; // check character of the cell
    QAction* FindAction = nullptr;           // "Ricerca Parola" (Ctrl+F)
    QAction* FindNextAction = nullptr;       // "Continua Ricerca" (F3)
    QAction* CopySelectedValueAction = nullptr;  // "Copia il valore selezionato nella riga attiva"
    QAction* CopyRowValueAction = nullptr;   // "Copia negli appunti il valore della riga attiva"
    QAction* DuplicateCheckAction = nullptr; // "Controllo Elemento Duplicato" (Ctrl+D)
    QAction* FieldTableAction = nullptr;     // "Tabella Associata al campo" (F8)
    QAction* PrivateTableAction = nullptr;   // "Tabella Privata Ass. al campo" (Ctrl+F8)
    QAction* SearchGroupsAction = nullptr;   // "Gruppi di Ric."
    QAction* AssignSearchGroupItem = nullptr;       // "Assegna Gruppo per la Ricerca"
    QAction* BackgroundColourAction = nullptr;      // "Colore sfondo"
    QAction* DefineBackgroundColourItem = nullptr;  // "Definisci Colore Sfondo"
    QAction* NotesAction = nullptr;          // "Visualizza Note" (F4), the notes tool button
    QAction* PhotoInsertItem = nullptr;
    QAction* PhotoDeleteItem = nullptr;
    QAction* PhotoPasteItem = nullptr;
    QAction* PhotoCopyItem = nullptr;
    QAction* PhotoLoadItem = nullptr;
    QAction* FieldInfoAction = nullptr;      // "Informazioni sul Campo"
    QAction* HelpAction = nullptr;           // "Visualizza Help" (F1)
    QAction* AvailableQuantityAction = nullptr;  // "Visualizza Quantità Disponibile"
    QAction* PriceTableAction = nullptr;     // "Visualizza Griglia"
    QAction* CategoryPriceListsItem = nullptr;  // "Listini per Categorie"
    QAction* OpenFolderAction = nullptr;     // "Apri Cartella"
    QAction* EmailAction = nullptr;          // "Componi Email" (F7)
    QAction* WordAction = nullptr;           // "Apri Word Interno"
    QAction* LettersAction = nullptr;        // "Lettere e Documenti" (F9)
    QAction* LabelsAction = nullptr;         // "Etichette"
    QAction* StockLedgerAction = nullptr;    // "Analisi P. Nota Magazzino"
    QAction* StatementAction = nullptr;      // "Estratto Conto" (F11)
    QAction* DueDatesAction = nullptr;       // "Modifica Scadenze" (F10)
    QAction* JournalAccountsAction = nullptr;  // "Conti di Prima Nota"
    QAction* CalculatorAction = nullptr;     // "Calcolatrice"
    QAction* DateCalculatorAction = nullptr; // "Calcolatrice Date"
    QAction* ZoomInAction = nullptr;         // help panel zoom +
    QAction* ZoomOutAction = nullptr;        // help panel zoom -

    // --- Handlers ----------------------------------------------------------------------------
    void FormShow();
    // False keeps the form open (the save question answered Annulla).
    bool FormCloseQuery();
    void FormClose();
    void FormResize();
    void MainButtonClick();
    void CloseClick();
    void PageControlChange(int index);
    void HelpViewClick(int index);
    void StringGridk2SelectCell(int row, int column);
    void StringGridk2KeyPress(int key);
    void StringGridk2Scrolled();
    void StringGridk2DblClick();
    void TableButtonClick();
    void ShowCommentsClick();
    void ParametersClick();

    // The form's placement key: form name + "-" + archive number.
    QString PlacementKey() const;
    // Width of the side panel now.
    int SidePanelWidth() const;
    void SetSidePanelWidth(int width);
    // Column widths of the field grid and the page grids.
    void UpdateColumnWidths();
    // Enables the page-dependent commands when the main page is shown.
    void EnablePageCommands();

    // StringGrid_pg1..5 for k = 1..5, StringGridk2 otherwise.
    QTableWidget* PageGridAt(int k) const;

    // Whether a command is in the tool bar and menus and visible (for callers and tests).
    static bool IsCommandShown(const QAction* action);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWidgets();
    void BuildCommands();
    void ConnectHandlers();

    int translatedForLanguage_ = -1;
    bool closing_ = false;
    int keptWidth_ = 0;
    int keptHeight_ = 0;
    int keptLeft_ = 0;
    int keptTop_ = 0;
    int keptState_ = 0;
};

}  // namespace zel
