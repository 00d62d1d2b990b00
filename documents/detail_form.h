#pragma once

// "Dati dettaglio documento" (TFormMfat3): the second window of the document editing session. It
// shows the rows of the current document in its grid with the pages of totals, article information,
// dates and posting options, summary, journal data, instalments, options and the touch keypad. One
// form lives for the whole run; the session prepares it for the document's kind and side at every
// start (PrepareDetailFormForKind) and updates its title, permission and posting boxes whenever it
// re-enters it.

#include "core/typed_date_edit.h"

#include <QDialog>
#include <QKeySequence>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolBar;
class QToolButton;
class QWidget;

namespace zel {

class GradientWidget;
class TFrameDatPnco;

// The columns of the detail grid: 0 row number, 1..20 the lettered columns at their positions,
// 21 "Selez.", 22 the hidden marker, 23 the checked bill-of-materials code.
inline constexpr int kDetailGridColumns = 24;
inline constexpr int kSelectionColumn = 21;
inline constexpr int kMarkerColumn = 22;
inline constexpr int kBomColumn = 23;

// The pages of PageControl1, in order.
enum DetailPage {
    kPageTotali = 0,
    kPageInfo,
    kPageVari,
    kPageRiepilogo,
    kPagePrimaNota,
    kPageScadenze,
    kPageParametri,
    kPageTouch,
    kPageTastiera,
};

// The amounts of the Riepilogo page, in their order on the page.
enum SummaryItem {
    kSummaryTaxable = 0,   // "Imponibile"
    kSummaryContribution,  // "Contributi"
    kSummarySubtotal,      // "Sommano"
    kSummaryVat,           // "IVA"
    kSummaryExempt,        // "Esente"
    kSummaryTotal,         // "Totale doc."
    kSummaryWithholding,   // "Ritenuta d’acconto"
    kSummaryToPay,         // "Da Pagare"
    kSummaryTransport,     // "Trasporto"
    kSummaryExpenses,      // "Spese Varie"
    kSummaryStampDuty,     // "Bolli"
    kSummaryGross,         // "Lordo"
    kSummaryDiscount,      // "Sconto"
    kSummaryNet,           // "Netto"
    kSummaryGoods,         // "Merce"
    kSummaryItemCount
};

// The state of the detail form; one set, because the form is one.
struct DetailFormStateSet {
    bool EditPermission = true;         // the document may be changed
    bool Modified = false;
    QString DocumentTitle;              // kind name and number, from the session
    bool Paid = false;                  // collected or paid
    // The page remembered per side: 2 Info, 3 Vari, 4 Prima Nota, 6 Riepilogo, 7 Touch-screen,
    // 8 Tastiera; anything else Totali.
    int SalesPage = 0;
    int PurchasePage = 0;
    bool TouchStyle = false;
    int NormalRowHeight = 0;
    int NormalFontSize = 0;
    int LastCategoryChangeCount = -1;
    // Arguments of the session.
    bool ArchiveCommandsAllowed = false;
    bool SaveAsAllowed = false;
    // Set by the kind set-up.
    bool CanSeeCosts = true;
    bool HasCurrentQuantityField = false;
    QString LastNoteAlertedArticle;
    bool InstalmentsManual = false;
    int AlternateRowColour = 0;  // the side's alternate-row colour (0x00BBGGRR)
    int DueDateRegister = 1;     // the side's due-date register
    double PartyVatCode = 0;     // the party's own VAT code, 0 none
    // Set by the header preparation when it has just filled the header from the party.
    bool HeaderFilledFromParty = false;
    // The step the closing command adds to the session state; 0 until a command closes the form.
    int ExitCode = 0;
    // The save variant of the "Salva ..." commands (1..5), read by the session.
    int SaveVariant = 0;
    // The help number of the option under the mouse on page "Parametri"; -1 none.
    int HelpNumber = -1;
};
extern DetailFormStateSet& DetailFormState;

// The program started by the serial-numbers commands; it lies in the program folder.
extern QString& SerialNumbersProgramName;
// The pause before a linked file is copied (the program that saved it may still hold it).
extern int& LinkedFileCopyPauseMs;

// Starts a program detached; tests replace it. Returns whether it started.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments,
                                          const QString& folder)>;
void InstallProgramStarter(ProgramStarter starter);

// Wires a command of the detail form (a menu entry or a button) to its routine, once. When the form
// has been built, the entries and buttons that no routine took answer "Funzione non ancora
// disponibile"; ClaimDetailCommand keeps one from that answer without a routine of its own (an
// entry that opens a submenu).
void WireDetailCommand(QAction* action, std::function<void()> handler, const QKeySequence& key = QKeySequence());
void WireDetailCommand(QAbstractButton* button, std::function<void()> handler);
void ClaimDetailCommand(QObject* command);

class TFormMfat3 : public QDialog {
public:
    TFormMfat3();

    // Menus.
    QMenuBar* MainMenu1 = nullptr;
    QMenu *Documento1 = nullptr, *Modifica1 = nullptr, *Articoli1 = nullptr, *Aggiorna1 = nullptr,
          *MultiMagazzino1 = nullptr, *Matricole1 = nullptr, *Altro1 = nullptr;
    QAction *SalvacomeNuovoDoc1 = nullptr, *SalvasualtroBollettario1 = nullptr, *Esporta1 = nullptr,
            *StoricoDettaglio1 = nullptr, *LogDocumenti1 = nullptr, *PassaVenditaDettaglio1 = nullptr,
            *ContabilizzaDocumento1 = nullptr, *SbloccaDocumento1 = nullptr, *ApriAltroArchivio1 = nullptr,
            *RicercaAltroArchivio1 = nullptr, *AnalisiCosti1 = nullptr, *AnalisiPNotaMag1 = nullptr;
    QAction *IncollaDa1 = nullptr, *ImportaDati1 = nullptr, *DatiAggiuntivi1 = nullptr, *DatiPrimaNota1 = nullptr,
            *RaggruppaArticoli1 = nullptr, *CalcolaQtaTotale1 = nullptr, *SceltaListino1 = nullptr,
            *DescrLunga1 = nullptr, *DescrLunga2 = nullptr, *AssegnaTotale1 = nullptr, *AzzeraTutto1 = nullptr,
            *CancellaRiga1 = nullptr, *CancellaRiga2 = nullptr;
    // The four clipboard pastes: main menu and the grid's pop-up menu, replacing and appending.
    QAction *Incolladaappunti1 = nullptr, *Incollaedaggiungidaappunti1 = nullptr, *Incolladaappunti2 = nullptr,
            *Incollaedaggiungidaappunti2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *ListaArticoliPers1 = nullptr, *ElencoArticoliPred1 = nullptr, *CaricaArticoli1 = nullptr,
            *AnagraficaArticolo1 = nullptr, *FotoArticolo1 = nullptr, *AnagraficaParte1 = nullptr,
            *ListinoPersonaleParte1 = nullptr, *RicercaSottoscorta1 = nullptr, *ArticoloDuplicato1 = nullptr,
            *AggiornaCostoUltimo1 = nullptr, *NuovoLotto1 = nullptr, *Ricerca1 = nullptr, *CreaInserisci1 = nullptr,
            *RicercaRapida1 = nullptr, *VisualizzaArticolo1 = nullptr;
    std::array<QAction*, 4> CategoryItems{};
    QAction *DatiDettaglio1 = nullptr, *PrezziQuantita1 = nullptr, *AggiornaColonnaCosto1 = nullptr,
            *TabellaPrezziQuantita1 = nullptr, *ListinoPersonaleCliente1 = nullptr,
            *AggiornaListinoPersonale1 = nullptr, *ProduzioneManuale1 = nullptr, *ProduzioneAutomatica1 = nullptr;
    QAction *SceltaMagazzini1 = nullptr;
    QAction *CaricaScarica1 = nullptr, *RicercaMatricole1 = nullptr, *ApriProgramma1 = nullptr;

    // Tool bar.
    QToolBar* ToolBar1 = nullptr;
    QToolButton *ToolButton_Anag = nullptr, *ToolButton_Costi = nullptr, *ToolButton_Rapida = nullptr,
                *ToolButton_Altro = nullptr, *ToolButton_Sblocca = nullptr, *ToolButton_Dettaglio = nullptr,
                *ToolButton_Analisi = nullptr, *ToolButton_Import = nullptr;

    // The grid, with the credit-note banner above it.
    QLabel* Label_NotaCredito = nullptr;
    QTableWidget* JvSg = nullptr;

    QTabWidget* PageControl1 = nullptr;
    std::array<QWidget*, 9> TabSheets{};

    // Totali.
    QLabel *Label_Giac = nullptr, *Label_GiacV = nullptr, *Label_Restano = nullptr, *Label_RestanoV = nullptr,
           *Label_ScMin = nullptr, *Label_ScMinV = nullptr, *Label_Prezzo = nullptr, *Label_PrezzoV = nullptr,
           *Label_PrzSc = nullptr, *Label_PrzScV = nullptr, *Label_Imp = nullptr, *Label_ImpV = nullptr,
           *Label_Iva = nullptr, *Label_IvaV = nullptr, *Label_Tot = nullptr, *Label_TotV = nullptr,
           *Label_Info1 = nullptr, *Label_Info2 = nullptr, *Label_Mag = nullptr;
    // The document totals beside the article values, the withholding, weight and quantity line, the
    // equation and the party's credit line.
    QLabel *Label_Esente = nullptr, *Label_EsenteV = nullptr, *Label_Sconto = nullptr, *Label_ScontoV = nullptr,
           *Label_RitAcc = nullptr, *Label_PesoQta = nullptr, *Label_Equaz = nullptr, *Label_Fido = nullptr;
    std::array<QLabel*, 3> WarehouseLabels{};
    QCheckBox *CheckBox_Nasc = nullptr, *CheckBox_Foto = nullptr, *CheckBox_Colori = nullptr,
              *CheckBox_Sottosc = nullptr, *CheckBox_Iva = nullptr;
    QGroupBox* GroupBox_Analisi = nullptr;
    std::array<QLabel*, 4> CategoryLabels{};
    std::array<QComboBox*, 4> CategoryCombos{};
    QLabel* PhotoFrame = nullptr;
    QPushButton* Button_Azzera = nullptr;

    // Info.
    QLabel *Label_Listini = nullptr, *Label_Costi = nullptr, *Label_Fornitori = nullptr, *Label_InfoNota = nullptr;
    QPushButton* Button_Listino = nullptr;

    // Vari.
    QGroupBox* GroupBox_Totali = nullptr;
    QLineEdit *Edit5_imp = nullptr, *Edit6_iva = nullptr, *Edit7_tot = nullptr;
    QCheckBox *CheckBox_BlcTot = nullptr, *CheckBox_Cent = nullptr;
    // The VAT roundings: row 0 the bucket's VAT, 1 its taxable amount, 2 its rounding.
    QTableWidget* JvSg_Arrot = nullptr;
    QLabel* Label_ArrtoTot = nullptr;
    QLineEdit* Edit_ArrtoTot = nullptr;
    // "Converti" the prices in lire (SpeedButton1) or in euro (SpeedButton2); shown with the
    // currency-conversion setting.
    QLabel* Label_Converti = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;
    QGroupBox* GroupBox_Altri = nullptr;
    QLabel* Label_Contab = nullptr;
    QCheckBox *CheckBox_Mag = nullptr, *CheckBox_EstC = nullptr, *CheckBox_Pnota = nullptr, *CheckBox_Scad = nullptr,
              *CheckBox_ConfContab = nullptr;
    QLabel *Label_Pagato = nullptr, *Label_Il = nullptr;
    QDateEdit* DateTimePicker_Pag = nullptr;
    QSpinBox* SpinEdit_Pos = nullptr;
    QPushButton *Button_Collega = nullptr, *Button_Scollega = nullptr, *Button_VisFile = nullptr,
                *Button_DocPdf = nullptr;
    QLabel *Label_FileColl = nullptr, *Label_PdfPrec = nullptr, *Label_DocColl = nullptr;
    QGroupBox* GroupBox_Date = nullptr;
    QLabel *Label_Data1 = nullptr, *Label_DataComp = nullptr;
    // Registration (or delivery, validity) and competence: keep what is typed, a wrong day in red.
    TypedDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QPushButton *Button_Data1 = nullptr, *Button_Data2 = nullptr;

    // Riepilogo: a caption and a value label per amount, and the four VAT rows (rate, taxable, tax).
    std::array<QLabel*, kSummaryItemCount> SummaryCaptions{};
    std::array<QLabel*, kSummaryItemCount> SummaryValues{};
    std::array<std::array<QLabel*, 3>, 4> SummaryVatRows{};

    // Prima Nota: the journal frame is hosted here.
    QWidget* Panel_PrimaNota = nullptr;
    TFrameDatPnco* FrameDatPnco1 = nullptr;

    // Scadenze.
    QTableWidget* JvSg_scad = nullptr;
    QComboBox* ComboBox_CalcScad = nullptr;
    QPushButton* Button_CalcScad = nullptr;
    QLineEdit* Edit1 = nullptr;  // payment code
    QCheckBox* CheckBox_IvaPrimaRata = nullptr;
    QCheckBox* CheckBox_BloccaScad = nullptr;  // "Blocca il ricalcolo delle scadenze"
    QLabel* Label_EquazScad = nullptr;         // the document total as an equation
    QGroupBox* GroupBox_ImpScad = nullptr;
    QLabel* Label_Scadenzario = nullptr;  // "Scadenzario"
    QLabel* Label_Registro = nullptr;     // the due-date book's name beside it
    QSpinBox* SpinEdit5 = nullptr;        // the due-date book, hidden

    // Parametri.
    QCheckBox *CheckBox_RicCod = nullptr, *CheckBox_AggQta = nullptr, *CheckBox_RicDes = nullptr,
              *CheckBox_InsNvo = nullptr, *CheckBox_Msc = nullptr, *CheckBox_RicQm0 = nullptr,
              *CheckBox_ModImp = nullptr, *CheckBox_CalTot = nullptr;
    // "Riporta in insererimento sul ..." with "codice" and "a barre": where a typed code goes in a new article.
    QCheckBox *CheckBox_Rip = nullptr, *CheckBox_RipArt = nullptr, *CheckBox_RipBar = nullptr;
    QRadioButton *RadioButton_Sconto = nullptr,
                 *RadioButton_Prezzo = nullptr;
    QTextEdit* RichEdit_Help = nullptr;

    // Touch-screen keypad.
    QWidget* Panel_Keypad = nullptr;
    QPushButton *Key_Ricerca = nullptr, *Key_Invio = nullptr, *Key_Stampa = nullptr, *Key_Data = nullptr,
                *Key_Virgola = nullptr, *Key_Canc = nullptr, *Key_Azzera = nullptr;
    std::array<QPushButton*, 10> DigitKeys{};
    std::array<QPushButton*, 4> OperatorKeys{};

    // Tastiera: the on-screen keyboard, typing into the current cell.
    QWidget* Panel_Tastiera = nullptr;
    std::vector<QPushButton*> KeyboardKeys;
    QPushButton *KeyboardSpace = nullptr, *KeyboardBackspace = nullptr, *KeyboardClear = nullptr;

    // Bottom buttons.
    GradientWidget* Panel_Bottoni = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr,
                *JvXPButton_Contab = nullptr, *JvXPButton6 = nullptr, *Button_SoloMag = nullptr,
                *Button_FtPa = nullptr, *Button_CpIniz = nullptr;

    // Row editing: the block move group " Sposta ", the description length label, the row tool
    // buttons and the menu entries of the row imports, lists and files (added by the editing
    // commands).
    QSpinBox* SpinEdit_NumR = nullptr;
    QPushButton *JvXPButton_su = nullptr, *JvXPButton_giu = nullptr;
    QLabel* Label64 = nullptr;
    QToolButton *ToolButton_Omg = nullptr, *ToolButton_Riga = nullptr, *ToolButton_Canc = nullptr,
                *ToolButton_Lunga = nullptr, *ToolButton_Ricerca = nullptr, *ToolButton_Copia = nullptr,
                *ToolButton_Incolla = nullptr;
    QAction *Inserisciriga1 = nullptr, *Inserisciriga2 = nullptr, *SegnaTogliOmaggio1 = nullptr,
            *Inserisci2 = nullptr, *Inserisci3 = nullptr, *ImportaPrecedente1 = nullptr,
            *ParametriImportaDati1 = nullptr, *Copiasu1 = nullptr, *Aggiungisu1 = nullptr, *Copiasu2 = nullptr,
            *Aggiungisu2 = nullptr, *IncollaDa2 = nullptr, *Crea1 = nullptr, *Elimina1 = nullptr, *Crea2 = nullptr,
            *CancellaLista1 = nullptr, *ImportaLista1 = nullptr;
    std::array<QAction*, 3> EliminaRighe{};  // "Elimina le righe ..." rules 1..3

    // The cursor row's bill of materials ("D.B"), the article for a new production batch ("Lotto"),
    // the photo catalogue of the rows' articles, and the five prices of page "Info", whose double
    // click makes the price the row's (detail_article_tools.cpp).
    QToolButton *ToolButton_DB = nullptr, *ToolButton_Lotto = nullptr;
    QAction *DistintaBase1 = nullptr, *DistintaBase2 = nullptr, *CatalogoFoto1 = nullptr;
    std::array<QLabel*, 5> InfoPriceLabels{};  // "Label21" .. "Label25"

    // Closing handlers.
    void BitBtn1Click();  // "Annulla": -10
    void BitBtn3Click();  // "Salva": 10
    void BitBtn4Click();  // "Stampa": 30
    void BitBtn5Click();  // "Dati Testata": -2
    void Button_FtPaClick();  // 1
    void CloseDetailFormWithCode(int code);
    // Whether the dates typed are days; one that is not is named, the focus back in its field.
    bool DetailDatesTyped();
    void PageControl1Change();
    void Incolladaappunti1Click();            // "Incolla da appunti - Sostituendo"
    void Incollaedaggiungidaappunti1Click();  // "Incolla da appunti - Aggiungendo"
    void SpinEdit5Change();

    // The event bindings (detail_form_bindings.cpp).
    void BitBtn2Click();  // -1, bound to no control
    void Salva1Click();   // "Salva e &Stampa": 30
    void SaveWithVariant(int variant);  // the "Salva ..." variants 1..5, then 10
    void FormShow();
    void FormClose();
    void FormResize();
    // Keys in the grid: true when the key was taken.
    bool JvSgKeyDown(int key, const QString& text);
    // A double click on a cell: true when it started a lookup or a search.
    bool JvSgDblClick(int row, int column);
    void JvSgClick();
    // Enter or Tab in the instalment grid: true when taken.
    bool JvSg_scadKeyDown(int key);
    void Edit5_impExit(QLineEdit* edit);
    void CheckBox_bloccaClick();

protected:
    void done(int code) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    // The commands built here that no routine took answer that they are not available yet.
    void wireUnavailableCommands();
    void buildMenus();
    void buildPages();
    void buildTotalsPage();
    void buildInfoPage();
    void buildVariousPage();
    void buildSummaryPage();
    void buildJournalPage();
    void buildInstalmentsPage();
    void buildOptionsPage();
    void buildKeypad(QWidget* page);
    void buildKeyboard(QWidget* page);
};

// The one detail form; made on first use.
TFormMfat3& DetailFormInstance();
// The detail form when it has been made, else null.
TFormMfat3* ExistingDetailForm();

// --- Set-up for the kind and the edit state ------------------------------------------------------------

void PrepareDetailFormForKind();
void SetDetailArchiveCaptions();
void ApplyEditPermission();
void UpdateDetailFormTitle();
void SetDocumentModified(bool modified);

// --- Dates and posting options -------------------------------------------------------------------------

void SetDetailDatesAndPostingBoxes();
void UpdatePostingButton();
void UpdatePostingPage();
void LoadPostingChecks();
void UpdatePaidDateControls();
void SetPaidLabel(bool paid);
bool IsPaidDateEditable();

// --- The journal frame and the due-date book -------------------------------------------------------------

// False only when "Prima nota contabile" is ticked, a ticked line ("Pagamento" only when paid) lacks
// its account or code and the user does not want to go on.
bool CheckJournalAccountsDefined();
// The frame from the header's sRegPnotaDoc with the shared posting default.
void LoadJournalRegistrationData();
// While the Prima Nota page is shown: the frame read back into sRegPnotaDoc (when "Prima nota
// contabile" is ticked) and, with updateParty, into the supplier's blank "Cod. Prima Nota".
void StoreJournalRegistrationData(bool updateParty);
// The name of the book of SpinEdit5 beside "Scadenzario", while the instalments box is shown.
void ShowDueDateBookName();
// With "Attiva tutti i comandi riservati del programma" and the administrator confirmed once a
// run: the sales log on the document ("Log Documenti"), or the rows' history, whose copied rows
// mark the document modified.
void LogOrShowDocumentHistory(bool log);
// The clipboard's tab-separated lines into the lettered columns: replacing the rows, or after the
// last used row.
void PasteDetailRowsFromClipboard(bool append);

// A row written as if typed, without the cell commit: its amount, the document marked modified, the
// refresh.
void NoteDetailCellEdited(int row);

// --- Party, options and optional commands ---------------------------------------------------------------

void LoadPartyInfoAndVatOption();
void UpdateOptionDependentControls();
// 0 the box unticked, 1 "lo Sconto", 2 "il Prezzo".
void SetAmountEditMode(int mode);
int GetAmountEditMode();
void UpdateOptionalCommands();
void UpdateProductionCommands();

// --- Layout ---------------------------------------------------------------------------------------------

// The saved widths of this form, kind and series unless only the defaults are asked for; then the
// default shares of the client width.
void SetDetailGridColumnWidths(bool defaultsOnly);
// The file "Salva Larghezza Colonne" writes for the form, the kind and the series.
QString GetDetailColumnWidthsFile();
void LayoutTotalsPage();
// The widths of the photo frame and the analysis box beside the value labels of the Totali page
// (rightEdge: the labels' largest right edge).
struct TotalsPageWidths {
    int photo = 0;
    int analysis = 0;
};
TotalsPageWidths ComputeTotalsPageWidths(int pageWidth, int rightEdge, bool photoVisible, bool analysisVisible);
// The keypad across the width of the bottom button panel: key width (panel - 42) div 13.
struct KeypadGeometry {
    int key = 0;
    int searchLeft = 0, searchWidth = 0;
    std::array<int, 9> keyLeft{};  // keys 1..9, and under them 0, date, ",", delete, clear, + - * /
    int enterLeft = 0, enterWidth = 0;
    int printLeft = 0, printWidth = 0;
};
KeypadGeometry ComputeKeypadGeometry(int panelWidth);
void ApplyPhotoOption(bool refresh);
void LayoutTouchKeypad();
void SetTouchGridStyle(bool on);
// The grid's header row: the captions of the lettered columns at their positions.
void SetDetailGridCaptions();
// The column commands ("Inserimento Multiplo ", "Digita fino a ", "Modifica dati colonna ") named
// after the cursor column's caption.
void UpdateColumnCommandCaptions();

// --- Linked files ----------------------------------------------------------------------------------------

QString BuildLinkedFilePath(int n);
QString BuildDocumentPdfPath();
// "Documenti collegati: " + the suffixes of the existing files joined by "-", or "Nessuno".
QString ListLinkedDocuments();
void UpdateLinkedFileButtons();
// Copies the chosen file over linked file n (SpinEdit_Pos); an empty source asks for one.
bool AttachLinkedFile(const QString& source = QString());
void DeleteLinkedFile();
void OpenFileWithShell(const QString& path);

// --- The outside serial-numbers program ---------------------------------------------------------------

// 1 load/unload, 3 search, 4 open the program without parameters.
void RunSerialNumbersProgram(int mode);
// The command-line text of a mode (empty for mode 4).
QString BuildSerialNumbersParameters(int mode);
bool ShellExecuteProgram(const QString& file, const QString& parameters, const QString& folder);

}  // namespace zel
