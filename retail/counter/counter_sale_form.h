#pragma once

// TFormVenDet "Vendita al dettaglio": the retail counter of a retail sale (and its customer
// return), a goods unload or the hand-over of a document's rows. The sale lives in the grid JvSg;
// every operation that needs document rows rebuilds CurrentDocumentRows from it (BuildRowsFromGrid)
// and empties the list again. Nothing is written to the archives while the form is open.

#include "accounting/journal_accounts.h"
#include "retail/counter/counter_grid.h"
#include "retail/counter/counter_sale_options.h"
#include "retail/counter/counter_sale_state.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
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

namespace zel {

class GradientWidget;
class TFrameDatPnco;
struct ELEM;
struct RecArchivio;

class TFormVenDet : public QDialog {
    Q_OBJECT
public:
    explicit TFormVenDet(QWidget* parent = nullptr);
    ~TFormVenDet() override;

    // Preparing the form for the opening in CounterSale: columns, headers, pages, reference list,
    // title, date, remembered options, the rows resumed from the suspend file.
    void Prepare();
    // The form's settings after it closed.
    void SaveCounterSettings();

    // Columns.
    CounterColumns columns;
    int Column(int letter) const { return columns.column(letter); }
    void WriteCounterHeaders();
    void SetCounterColumnWidths(bool defaults);

    // Rows: the used-row count (it enables the row commands), the documents' row list from the grid
    // and back.
    int CountCounterRows();
    void BuildRowsFromGrid(bool markedOnly);
    // The grid from CurrentDocumentRows, then the refresh; the list is emptied.
    void FillGridFromRows();
    bool IsReturn() const;

    // The refresh after every change of a cell, a row or a mode (only from row 1 on).
    void RefreshCounterForm();
    // The row the information pages show.
    int CounterPanelRow() const;
    // A cell left or confirmed: "+" copies the cell above, the text trimmed, numbers re-formatted, the
    // unit in upper case, categories rebuilt from their number, the amount recomputed.
    void CommitCounterCell(int column, int row);
    // Enter in the grid: commit, then the type-up-to rule.
    void JvSgKeyEnter();
    void JvSgClick(int row, int column);
    // "Digita fino a ...": the pop-up's caption and its command.
    void PreparePopupMenu();
    void DigitaFinoAClick();
    // After "Parametri": type-up-to column and price type again from the parameters.
    void ParametriClick();

    // Row entry and pricing (retail/counter/counter_row_entry.cpp).
    // A typed code: by code, barcode or package code, then the partial search, then a new article.
    void LookUpTypedArticleCode(int row);
    // A typed description without code: the articles whose description holds it.
    void LookUpTypedDescription(int row);
    // "Ricerca" / "Ricerca Rapida": the chosen articles from the current row on.
    void RicercaClick(bool quick);
    // Every article of the archive marked selected, from the row on; the current row becomes the
    // last filled.
    void InsertArticlesIntoCounter(int row);
    // One article into the row; returns the row after it and its further description lines.
    int InsertArticleIntoRow(const ELEM* article, int row, bool& blankCode);
    // The record editor inserting an article preset with the typed code; a new one goes into the row.
    void CreateArticleFromCounter(const QString& code);
    // The price of the article for the quantity by the price type, the discount mode, the quantity
    // price table and (asked) the promotions; fromTable tells that the table gave it.
    QString GetCounterArticlePrice(const ELEM* article, const QString& quantityText, bool withPromotion,
                                   bool& fromTable);
    QString GetCounterArticleDiscount(const ELEM* article) const;
    // At the commit of a quantity: the discount per quantity (mode 4) and the table price.
    void ApplyQuantityDiscount(int row);
    void RepriceByQuantity(int row);
    // At the commit of an amount: the discount or the price that gives it, by the option.
    void RecalculateFromAmount(int row);
    int AmountRecalculation() const;
    bool lastPriceFromTable = false;
    // "Scelta Listino" / "Listino applicato": the price list or band, and the rows re-priced when
    // asked.
    void SceltaListinoClick();
    // "Aggiorna Prezzi x Quantità": every row with an article priced again for its quantity.
    void RepriceAllRows();
    // "Inverti Quantità".
    void InvertiQuantitaClick();
    // "Trova Articolo Duplicato".
    void TrovaArticoloDuplicatoClick();
    // Double click on price 1..5 of "Info": the row takes it.
    void PriceLabelDblClick(int n);
    // Double click in the grid: on a row without code the article search.
    void JvSgDblClick(int row, int column);
    // "Converte gli importi in Lire" / "in Euro": every price converted, the amounts recomputed.
    void ConvertCounterCurrency(bool toLire);
    // Up one for each conversion to euro, down one for each to lire; non-zero makes posting ask.
    int conversionCounter = 0;
    // "Scelta Magazzini da Scaricare": the warehouse each row unloads from, into category C.
    void SceltaMagazziniClick();
    // "Tabella delle Descrizioni": the row's description picked from "DescDoc.tab".
    void TabellaDescrizioniClick();
    // A " Analisi Vendite " entry chosen: into the current row's category cell.
    void AnalysisCategoryChosen(int index, const QString& entry);

    // Many-row commands and row tools (retail/counter/counter_row_commands.cpp).
    // "Assegna il totale uguale a ..." / "Tot": the rows' prices or discounts moved until the total
    // is the one typed.
    void AssignCounterTargetTotal();
    // The grand total as the "Totali" page shows it, without messages; numericError collects.
    double CounterGrandTotal(bool& numericError);
    // Quantity set and a discount that leaves something to pay.
    bool RowAcceptsCounterTotal(int row);
    // "Aggiorna i Dati del dettaglio": the chosen cells of every row with an article taken again.
    void RefreshDetailDataClick();
    // "Modifica dati colonna".
    void QuickEditColumnClick();
    // "Incolla da appunti - Sostituendo" / "- Aggiungendo".
    void PasteClipboardClick(bool append);
    // "Calcolatrice" / "Calc" on the current cell.
    void CalculatorClick();
    // "Distinta Base" / "D.B.": the row's bill of materials through the editor (EditDocumentRowBom
    // unless one is given).
    using RowBomEditor = std::function<bool(RecArchivio*, ELEM*, int&)>;
    void DistintaBaseClick(const RowBomEditor& editor = {});
    // "Tabella Prezzi x Quantità": the table last looked at.
    void PriceTableClick();
    // A category caption or its menu item (kinds 6, 3, 4, 5 of the articles, 0, 1, 2 of the
    // customers): the list editor, then captions, headers, menu items and combos when a list changed.
    void CategoryCaptionClick(int kind);
    void RebuildCounterCategories();
    int seenCategoryVersion = -1;
    std::array<QAction*, 7> categoryMenuItems{};  // "Tipo Artc", "Cod Artc 1".."3", "Cod Cliente 1".."3"
    // The typed amount into the discount or the price, numbers not read reported by the caller.
    void RecalculateFromAmount(int row, bool& numericError);

    // Reference text and title.
    void SetReferenceText(const QString& text);
    void ResoMerceClick();

    // Keypad and touch layout.
    void KeypadKey(const QString& text);
    void KeypadClear();
    void KeypadBackspace();
    void KeypadEnter();
    void PageChanged(int index);
    bool touchLayout = false;
    int PageCode(int index) const;
    // The page a saved code shows again (only a visible tab), else "Totali".
    int PageIndexForCode(int code) const;
    // The tab of a page code.
    int PageIndexOf(int code) const;

    void CancellaRigaClick();
    void AzzeraTuttoClick();
    // Every cell of every row cleared, the rows numbered again, back to row 1.
    void ClearCounterGrid();
    void MemorizzaDatiDefaultClick();
    void EsciClick();
    void SospendiClick();

    // Posting (retail/counter/counter_posting.cpp).
    // The questions before a posting: blank journal accounts, a retail total of zero.
    bool CheckCounterSaleBeforePosting();
    // The grid to stock and, for a retail sale, to the cash book; then the log, the next number and
    // an empty grid. False when nothing was posted (the grid and the number stay).
    bool PostCounterSale();
    // The journal page's "Pagamento" line shows the account and code the chosen payment type posts
    // with, where the types are in use; the frame's own line is kept for its saved settings.
    void ShowPaymentTypeOnJournal();
    void KeepFramePaymentLine();
    void RestoreFramePaymentLine();
    // "Aggiorna" / "Aggiorna ed Esci".
    void AggiornaClick(bool andExit);
    // "Stampa Scontrino": the receipt window, then the posting when it says so.
    void PrintCounterReceipt(bool direct);
    // "Emetti ...": a new document of the kind (4 quote, 3 order, 2 delivery note, 1 invoice).
    void IssueDocumentFromSale(int kind);
    // A posting cut short (a kill, a refused journal account) completed from its record; false while
    // it cannot be.
    bool CompleteInterruptedCounterSale(bool atOpening);
    // "2/05/U03": the number, the station in multi-user mode, the operator.
    QString CounterSaleNumberText() const;

    // Row files (retail/counter/counter_suspend.cpp).
    // The used rows (the "Copia" ones when any is marked), bill links detached, into the file; a
    // file with no row is deleted. False when rows were to be written and could not be.
    bool SaveCounterRowsToFile(const QString& path, bool append);
    // The file's rows after those of the grid; false when the file is missing or unreadable.
    bool AppendCounterRowsFromFile(const QString& path);
    void LeggiUltimoDettaglioClick();
    void CopiaRigheSuClick(bool append);
    void IncollaDaClick();
    void ImportaDatiClick();
    // The close request: true when the form may close. No rows: a stale suspend file goes with
    // "Sospendi"; rows with "Sospendi": written to the suspend file (a failed write keeps the form
    // open); rows in a hand-over: dropped; else "Confermi uscita senza aggiornare".
    bool ConfirmCounterExit();
    void reject() override;

    // Form state of one opening.
    QString title;
    int typeUpToColumn = 0;
    bool suspend = false;
    bool articleJustInserted = false;
    CounterTotals totals;
    ELEM* currentArticle = nullptr;
    QString alertedCode;
    int lastRefreshedRow = -1;
    int rememberedColumn = -1, rememberedRow = -1;
    QString rememberedText;
    bool replaceOnKey = false;
    bool active = false;
    TSaveContoAttivo savedAccount;
    CounterSaleOptions options;
    int normalRowHeight = 0;
    int normalFontSize = 0;

    QMenuBar* MainMenu = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* DigitaFinoA = nullptr;
    QAction* CreaConDatiRiga = nullptr;
    // "Emetti " + the name of the quote, the order, the delivery note, the invoice.
    std::array<QAction*, 4> emitActions{};
    QAction* MenuItem(const QString& caption) const;

    QTableWidget* JvSg = nullptr;
    QLabel* Panel_Reso = nullptr;
    QTabWidget* PageControl1 = nullptr;
    GradientWidget* Panel1 = nullptr;

    // "Totali"
    std::array<QLabel*, 5> totalCaptions{};  // Imponibile, Imposta, Totale, Sconto, Esente
    std::array<QLabel*, 5> totalValues{};
    QLabel* LabelPrezzo = nullptr;
    QLabel* LabelPrezzoV = nullptr;
    QLabel* LabelScontato = nullptr;
    QLabel* LabelScontatoV = nullptr;
    QLabel* LabelGiac = nullptr;
    QLabel* LabelGiacV = nullptr;
    QLabel* LabelScMin = nullptr;
    QLabel* LabelScMinV = nullptr;
    QLabel* LabelRestano = nullptr;
    QLabel* LabelRestanoV = nullptr;
    QLabel* LabelMag = nullptr;
    QLabel* LabelMagazzini = nullptr;
    // " Analisi Vendite ": the row's four article categories (kinds 6, 3, 4, 5).
    QGroupBox* GroupBoxAnalisi = nullptr;
    std::array<QLabel*, 4> analysisLabels{};
    std::array<QComboBox*, 4> analysisCombos{};
    // "Info"
    QLabel* LabelInfo = nullptr;  // "Totale:" and the equation
    QCheckBox* CheckBoxFoto = nullptr;
    QLabel* ImagePhoto = nullptr;
    std::array<QLabel*, 5> LabelPrezzi{};
    QLabel* LabelScontoConsV = nullptr;
    QLabel* LabelScontoEffV = nullptr;
    QPushButton* BtnListino = nullptr;
    QPushButton* BtnCosti = nullptr;  // "Costi", only when costs are visible
    QLabel* LabelListinoV = nullptr;
    QLabel* LabelPrezzoMedioV = nullptr;
    std::array<QLabel*, 3> LabelCosti{};
    std::array<QLabel*, 3> LabelCostiV{};
    QLabel* LabelCostoMedio = nullptr;
    QLabel* LabelCostoMedioV = nullptr;
    QLabel* LabelRicarico = nullptr;
    QLabel* LabelRicaricoV = nullptr;
    QLabel* LabelRicaricoEff = nullptr;
    QLabel* LabelRicaricoEffV = nullptr;
    QLabel* LabelCuIva = nullptr;
    QLabel* LabelCuIvaV = nullptr;
    QLabel* LabelPrezzoIva = nullptr;
    QLabel* LabelPrezzoIvaV = nullptr;
    QLabel* LabelImportoIva = nullptr;
    QLabel* LabelImportoIvaV = nullptr;
    QLabel* LabelIvaPrezzi = nullptr;
    QLabel* LabelIvaCosti = nullptr;
    QLabel* LabelFornitoriV = nullptr;
    std::array<QLabel*, 2> LabelInfoRighe{};
    // "Dati "
    QGroupBox* GroupBoxDati = nullptr;
    QSpinBox* SpinEditNumero = nullptr;
    QDateEdit* DateEditData = nullptr;
    QLabel* LabelNome = nullptr;
    QComboBox* ComboBox_Rif = nullptr;
    std::array<QLabel*, 5> addressLabels{};
    std::array<QLineEdit*, 5> addressEdits{};  // Ind., Città, Prov., CAP, Zona
    std::array<QLabel*, 3> categoryLabels{};
    std::array<QComboBox*, 3> categoryCombos{};
    QCheckBox* CheckBoxNuovoCliente = nullptr;
    QGroupBox* GroupBoxUtilizzare = nullptr;
    QCheckBox* CheckBoxPrezzoPari = nullptr;
    QCheckBox* CheckBoxCostoPari = nullptr;
    QCheckBox* CheckBoxPrezzoUgualeCosto = nullptr;
    QLineEdit* EditPrezzoPari = nullptr;
    QLineEdit* EditCostoPari = nullptr;
    QCheckBox* CheckBoxOrario = nullptr;
    QPushButton* BtnMemorizza = nullptr;
    // "Parametri" (the remembered options)
    QCheckBox* CheckBoxParteCodice = nullptr;
    QCheckBox* CheckBoxParteDescrizione = nullptr;
    QCheckBox* CheckBoxNuovoArticolo = nullptr;
    QCheckBox* CheckBoxRiporta = nullptr;
    QCheckBox* CheckBoxArticolo = nullptr;
    QCheckBox* CheckBoxBarre = nullptr;
    QCheckBox* CheckBoxSostituzione = nullptr;
    QCheckBox* CheckBoxQuantitaPositiva = nullptr;
    QCheckBox* CheckBoxRicalcola = nullptr;
    QRadioButton* RadioSconto = nullptr;
    QRadioButton* RadioPrezzo = nullptr;
    QCheckBox* CheckBoxPrimaNota = nullptr;
    // Whether the posting updates the articles' current quantity; checked at each opening.
    QCheckBox* CheckBoxQuantitaAttuale = nullptr;
    QComboBox* ComboBox_Pag = nullptr;
    QCheckBox* CheckBoxPagamento = nullptr;
    // "Stampa"
    QCheckBox* CheckBoxAggiornaStampa = nullptr;
    QCheckBox* CheckBoxStDatiCliente = nullptr;
    QCheckBox* CheckBoxStModulo = nullptr;
    std::array<QRadioButton*, 3> RadioModulo{};
    std::array<QLineEdit*, 3> EditModulo{};
    // "Prima Nota"
    TFrameDatPnco* FrameDatPnco1 = nullptr;
    // "Touch-screen"
    QPushButton* BtnTouchRicerca = nullptr;
    QPushButton* BtnTouchScontrino = nullptr;  // "Scontrino" / "Scarica"
    QPushButton* BtnTouchCancella = nullptr;   // "Cancella Riga"
    QPushButton* BtnTouchAzzera = nullptr;     // "Azzera"
    QGroupBox* GroupBoxEmetti = nullptr;       // " Emetti il documento ... "
    std::array<QPushButton*, 4> BtnTouchEmetti{};
    QLabel* LabelTouchTotale = nullptr;  // " Totale "
    // "Tastierino" and "Tastiera"
    std::vector<QPushButton*> keypadButtons;

    // Buttons below the grid.
    QCheckBox* CheckBoxReso = nullptr;  // "Reso Merce"
    QPushButton* BtnScontrino = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnSospendi = nullptr;
    QPushButton* BtnCancella = nullptr;
    QPushButton* BtnAzzera = nullptr;
    QPushButton* BtnParametri = nullptr;
    QPushButton* BtnEsci = nullptr;
    QPushButton* BtnAggiorna = nullptr;
    QPushButton* BtnAggEsci = nullptr;
    // Tool bar above the grid.
    QPushButton* BtnRicerca = nullptr;
    QPushButton* BtnRapida = nullptr;  // "Rapida", with the archive's quick search
    QPushButton* BtnTab = nullptr;  // "Tabella delle Descrizioni"
    QPushButton* BtnLire = nullptr;
    QPushButton* BtnEuro = nullptr;
    QPushButton* BtnCalc = nullptr;
    QPushButton* BtnEtc = nullptr;
    QPushButton* BtnAnalisi = nullptr;
    QPushButton* BtnDB = nullptr;
    QPushButton* BtnTot = nullptr;  // "Assegna il totale uguale a ..."

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    QWidget* buildPages();
    QWidget* buildTotalsPage();
    QWidget* buildInfoPage();
    QWidget* buildDataPage();
    QWidget* buildOptionsPage();
    QWidget* buildPrintPage();
    QWidget* buildTouchPage();
    QWidget* buildKeypadPage();
    QWidget* buildKeyboardPage();
    void addKey(QWidget* parent, QGridLayout* grid, const QString& text, int row, int column);
    void fillReferenceList();
    void fillDataPage();
    void applyOptions();
    void resumeSuspendedSale();
    void enableRowCommands(bool any);
    void refreshArticleLabels(int row);
    void setTouchLayout(bool on);
    void updateToolbarVisibility();
    void fillAnalysisCombos();
    void applyCommandVisibility();
    void applyLabelColours();

    std::vector<QAction*> actions_;
    std::vector<int> pageCodes_;
    // The frame's own "Pagamento" account and code, as its settings loaded them.
    QString framePaymentAccount_;
    QString framePaymentCode_;
};

}  // namespace zel
