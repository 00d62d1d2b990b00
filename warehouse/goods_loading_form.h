#pragma once

#include "accounting/journal_posting.h"

// TFormCarPro "Carico Prodotti": the goods loading form of the three modes (manual load of purchased
// goods, load from an inventory count, move between warehouses). The operator types or picks the
// rows in the grid JvSg; the form keeps its store in CurrentDocumentRows, rebuilt from the grid
// before every operation that needs rows.

#include "accounting/journal_accounts.h"
#include "core/warehouse_hooks.h"
#include "documents/detail_columns.h"
#include "warehouse/goods_loading_rows.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QTextEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zel {

class GradientWidget;
class RadioGroupBox;
class TFrameDatPnco;
struct ELEM;

// The grid's fixed columns beside the lettered ones.
inline constexpr int kGoodsCopyColumn = 13;
inline constexpr int kGoodsStateColumn = 14;
inline constexpr int kGoodsGridColumns = 15;
// Column 14's state of a row whose code is not in the article archive.
inline constexpr char kGoodsMissingArticleState[] = "3";
// A Windows colour value: the background of a row whose article is missing.
inline constexpr int kMissingArticleRowColour = 0xC0FFFF;

// The letters of the lettered columns (1 = A ... 12 = L).
enum GoodsLetter : int {
    kGoodsCode = 1,
    kGoodsDescription,
    kGoodsQuantity,
    kGoodsDiscount,
    kGoodsCost,
    kGoodsAmount,
    kGoodsVat,
    kGoodsUnit,
    kGoodsCategory0,  // kind 6, CodProd0
    kGoodsCategory1,  // kind 3, CodProd1
    kGoodsCategory2,  // kind 4, CodProd2
    kGoodsCategory3,  // kind 5, CodProd3 (category C or the warehouse)
};

// What the form keeps between openings within the run.
struct GoodsLoadingSettings {
    bool PartCodeSearch = true;         // "Consenti la ricerca con parte del codice articolo"
    bool PartDescriptionSearch = true;  // "Consenti la ricerca con parte della descrizione"
    bool ReplaceUpdatesQuantity = false;
    bool InsertMissingArticle = true;
    bool PresetOnCode = true;
    bool PresetArticle = false;
    bool PresetBarcode = false;
    int AmountEditMode = kAmountEditsNothing;
    bool JournalPostings = true;
    bool PrintSupplier = true;
    bool FixedMoveCost = true;
    QString FixedMoveCostText = QStringLiteral("0,01");
    int ActiveWarehouseCode = 0;
    int RememberedPage = 0;
    std::array<int, 3> Numbers{1, 1, 0};  // load, inventory load, move
    QString SupplierName = QStringLiteral("Carico Manuale");
    QString PrintMask;  // the printed columns, S/N each
    QString Town, Province, PostalCode, Zone;
    std::array<std::array<int, 3>, 2> Categories{{{1, 1, 1}, {1, 1, 1}}};
    bool NewSupplier = true;
    QString PostingSettings;  // the goods-loading journal posting settings and their saved default
    QString PostingDefault;
    bool ShowPhoto = false;  // "Foto"
};
extern GoodsLoadingSettings& GoodsLoading;

struct ARTC;

// The stock and journal calls of a goods loading posting and the target-total dialog (tests put
// fakes in).
struct GoodsPostingCallSet {
    std::function<bool(const StockPostingRequest& request)> stock;
    // One load's registrations together (PostJournalRegistrations).
    std::function<void(std::vector<JournalRegistrationRequest>& requests)> journal;
    std::function<bool(const QString& caption, const QString& amountLabel, double& amount, bool vatCentRounding,
                       bool manyRows, bool cursorRowMayChange, bool& changePrices, bool& cursorRowOnly)>
        targetTotal;
};
extern GoodsPostingCallSet& GoodsPostingCalls;

class TFormCarPro : public QDialog {
    Q_OBJECT
public:
    explicit TFormCarPro(QWidget* parent = nullptr);
    ~TFormCarPro() override;

    // Steps of the opening after the rights and archives: mode, slot, columns, the mode's set-up, the
    // grid and the resumed suspension. The slot is clamped to 0..30.
    void Prepare(int loadingMode, int slot);
    void ApplyGoodsLoadingMode();
    // Stores the remembered options after the form closed.
    void SaveGoodsLoadingSettings();

    // Grid column of letter 1..12.
    int GoodsColumn(int letter) const { return positions_[size_t(letter - 1)]; }
    // Letter 1..12 of a grid column, 0 for the fixed ones.
    int GoodsLetterOf(int column) const;
    bool IsGoodsRowUsed(int row) const;
    // The last used row; enables the commands by it.
    int CountGoodsRows();
    void ComputeGoodsRowAmount(int row);
    GoodsTotals ComputeGoodsTotals();
    void CommitGoodsCell(int column, int row);
    void FillGoodsGridFromRows();
    // Rebuilds CurrentDocumentRows from the used rows (only the rows marked in "Copia" when asked and
    // any is marked).
    void BuildRowsFromGoodsGrid(bool markedOnly);
    void SetGoodsColumnWidths(bool defaults);
    void WriteGoodsHeaders();
    // The amount-edit mode of the options.
    int AmountEditMode() const;
    void SetAmountEditMode(int editMode);
    // The drawing colours of a data cell, Windows colour values.
    void GoodsCellColours(int row, int column, int& text, int& background) const;
    // The totals and the panel of the current row's article, with its warnings.
    void RefreshGoodsRowInfo();
    // The row the panel shows: the row above when the cursor is on the empty code of a row beyond 1.
    int GoodsPanelRow() const;
    // The caption and value labels take the colours of their article fields (once per opening).
    void ApplyInfoLabelColours();
    // The caption of "Digita fino a ..." from the current column's header.
    void PreparePopupMenu();

    // Article lookup.
    // The typed code of the row: its article placed, or nothing.
    void LookUpTypedCode(int row);
    // Every article selected in the archive, from the row on.
    void PutSelectedArticlesIntoRows(int row);
    // Writes one article into the row; returns the row after it and its extra description lines.
    int PutArticleIntoGoodsRow(const ELEM* article, int row, bool& blankCode);
    QString GetProposedPurchasePrice(const ELEM* article, bool withConversionFactor) const;
    QString GetProposedDiscountText(const ELEM* article) const;
    QString GetDefaultQuantityText(const ELEM* article) const;
    // Discount kind 4: the discount of the quantity's band.
    void ApplyQuantityBands(int row);
    void TrovaArticoloDuplicatoClick();
    // The typed description of a row without code searched in the articles.
    void LookUpTypedDescription(int row);
    // "Ricerca" (quick: "Rapida"): the chosen articles placed from the current row on.
    void RicercaClick(bool quick);
    // "Ricerca su altro Archivio": one search in the user archive, its articles placed.
    void RicercaAltroArchivioClick();
    // The record editor inserting an article, preset with the typed code (none for "Crea e inserisci");
    // a new article is placed in the current row.
    void InsertNewArticleForCode(const QString& code);
    // An article made of the row's data; silent: the editor does not show itself.
    void CreateArticleFromGoodsRow(int row, bool silent);
    // Marks the rows whose code is not in the archive with "New" and, when asked, creates them.
    void MarkAndCreateNewArticles(bool silent, bool ask);
    // "Aggiorna i Dati del dettaglio": the chosen cells of every used row rewritten from the articles.
    void AggiornaDatiDettaglioClick();
    // "Scelta Listino" / "Listino applicato".
    void SceltaListinoClick();
    // A category combo box of " Analisi Vendite " (0..3) wrote its entry into the row.
    void CategoryComboChanged(int index);
    // The category editor of a kind, the captions rebuilt when the tables changed.
    void CategoryCaptionClick(int kind);
    // Double click on a cell: searches on an empty row, table picks on VAT, unit and categories.
    void JvSgDblClick(int row, int column);
    // Double click on the label of price 1..5: the row's cost becomes that price.
    void PriceLabelDblClick(int n);
    void VisualizzaArticoloClick();
    void VisualizzaFotoClick();
    void CatalogoFotoClick();
    void GraficoEsplosioneClick();
    void QuantitaDisponibileClick();
    void AnalisiClick();
    void TabDescrizioniClick();
    void CalcClick();
    void ModificaArticoliClick();
    // "Nuovo + Lotto di Produzione" / "Lotto": the article a production batch appended is placed.
    void LottoClick();

    // Posting.
    // The number text, with the station and "/" before it in multi-user mode and "/U" and the
    // two-digit operator after it.
    QString BuildGoodsLoadReference() const;
    // True when the journal postings are off or their ticked lines have accounts and codes, else
    // the user's answer.
    bool CheckGoodsJournalAccounts();
    void ReportGoodsPostingFailure(const QString& area, bool ok, int firstJournalNumber);
    void reportGoodsPostingFailure(const QString& area, bool ok, int firstJournalNumber, const QString& name,
                                   const QString& number);
    // Posts the rows to stock and, for a manual load, to the journal; true when the load was posted
    // (the form is then empty with the next number). The load is posted under its own lock (the
    // lock's question when another station holds it) and through a record that holds the load whole
    // (GetGoodsLoadingRecordPath), so that one cut short by a kill or a refused journal account is
    // completed, not repeated, by CompleteInterruptedGoodsLoading.
    bool PostGoodsLoading();
    // The load of this mode and operator that a kill or a refused account left unfinished, completed
    // from its record, and the number moved past it; at the opening and before each posting. False
    // when it is still not complete (the user was told). The record of the last load stays until
    // the form closes, so that the opening after a kill says that the load was posted whole.
    bool CompleteInterruptedGoodsLoading(bool atOpening);
    // At the close: the record of a load posted whole goes.
    void ForgetFinishedGoodsLoading();
    // "Aggiorna" / "Agg.Esci".
    void AggiornaClick(bool andExit);
    // "Produzione Manuale" / "Produzione Automatica": the rows handed to the production run.
    void ProduzioneClick(bool automatic);
    void InvertGoodsQuantities();
    // "Converte gli importi in Lire" / "... in Euro".
    void ConvertGoodsCosts(bool toLire);
    // "Memorizza dati default".
    void StoreGoodsLoadingDefaults();
    // The supplier picked by its name into the name field (with "Agg." after the current name).
    void CercaFornitoreClick();
    // The name picked from the table "CarProd.tab".
    void TabellaRiferimentiClick();
    // "Copia tutte le righe su" / "Aggiungi tutte le righe su".
    void SaveRowsToListClick(bool append);
    // "Incolla da".
    void PasteListClick();
    // "Importa Dati": the rows of the import file appended to the used rows.
    void ImportaDatiClick();
    // "Incolla da appunti - Sostituendo" / "- Aggiungendo".
    void PasteClipboardClick(bool append);
    // "Foto": the photo frame shown or hidden, with the twin box following.
    void FotoClick(bool shown);
    // The photo of the row's article into the frame (cleared without one).
    void LoadRowPhoto();
    // Help "Visualizza": the manual page of the mode.
    void HelpClick();
    // "Assegna il totale uguale a ..." / "Tot": the row amounts moved until the total is the target.
    void AssignGoodsTotal();
    // A row whose total can change: a quantity and a discount blank or below 100.
    bool IsGoodsRowAdjustable(int row) const;
    // "Stampa": the rows in the text preview.
    void PrintGoodsRows();
    // "Stampa Etichette" / "Etc": the label printer on the rows.
    void StampaEtichetteClick();
    // "Modifica dati colonna": the quick column editor on the current column.
    void ModificaDatiColonnaClick();

    // Handlers.
    void JvSgClick(int row, int column);
    void JvSgKeyEnter(bool tab);
    void DigitaFinoAClick();
    void SpostaClick();
    void SceltaMagazziniClick();
    void SospendiClick();
    void EsciClick();
    void CancellaRigaClick();
    void AzzeraTuttoClick();
    void DefaultLarghColonneClick();
    void SalvaLarghColonneClick();
    void ImportoCheckClick();
    void NuovoArticoloCheckClick();
    // The close query: true when the form may close.
    bool ConfirmGoodsLoadingExit();
    // Closing (Esc, the window's close, "Esci", "Sospendi") runs the close query first.
    void reject() override;

    // Form state of one opening.
    int mode = 0;
    int operatorSlot = 0;
    int counterMode = 0;
    int typingColumn = 0;
    int priceType = 7;
    int panelRow = -1;
    bool active = false;
    bool suspend = false;
    bool closing = false;
    GoodsTotals totals;
    int rememberedColumn = -1, rememberedRow = -1;
    QString rememberedText;
    bool trackingSuspended = false;
    TSaveContoAttivo savedAccount;
    // The "|" list of the codes placed by the last search.
    QString placedCodes;
    // The panel's article (null when the shown row has none), the row last warned for a cost
    // increase and the code whose note was last shown.
    ELEM* currentArticle = nullptr;
    int warnedRow = -1;
    QString alertedCode;
    int categoryVersion = -1;
    // Conversions to lire count -1, to euro +1: a load is posted without asking only at 0.
    int lireBalance = 0;
    // The "S"/"N" choice of "Aggiorna i Dati del dettaglio".
    QString refreshChoice;

    QMenuBar* MainMenu = nullptr;
    QTableWidget* JvSg = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* DigitaFinoA = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // "Totali"
    QLabel* LabelTotali = nullptr;
    // "Info"
    QLabel* LabelInfo = nullptr;
    // "Dati"
    QGroupBox* GroupBoxDati = nullptr;
    QLabel* LabelNumero = nullptr;
    QLineEdit* EditNumero = nullptr;
    QLineEdit* EditData = nullptr;
    QLabel* LabelNome = nullptr;
    QLineEdit* EditNome = nullptr;
    QPushButton* BtnFornitore = nullptr;   // "Consente la ricerca del Fornitore"
    QCheckBox* CheckBoxAgg = nullptr;      // "Agg."
    QPushButton* BtnRiferimenti = nullptr;  // "Visualizza tabella associata"
    QLineEdit* EditCitta = nullptr;
    QLineEdit* EditProv = nullptr;
    QLineEdit* EditCap = nullptr;
    QLineEdit* EditZona = nullptr;
    QCheckBox* CheckBoxNuovo = nullptr;
    QCheckBox* CheckBoxPagata = nullptr;  // "Fornitura pagata"
    QLineEdit* EditDataPag = nullptr;
    QLineEdit* EditImp = nullptr;
    QLineEdit* EditIva = nullptr;
    QLineEdit* EditTot = nullptr;
    // "Vari"
    QGroupBox* GroupBoxCategorie = nullptr;  // " Servono solo per la Prima Nota Mag."
    std::array<QLineEdit*, 3> EditCategoria{};
    QGroupBox* GroupBoxCosto = nullptr;  // " Utilizzare ... "
    QCheckBox* CheckBoxCosto = nullptr;  // "il costo pari a"
    QLineEdit* EditCosto = nullptr;
    // "Prima Nota"
    TFrameDatPnco* FrameDatPnco1 = nullptr;
    // "Parametri"
    QCheckBox* CheckBoxParteCodice = nullptr;
    QCheckBox* CheckBoxParteDescrizione = nullptr;
    QCheckBox* CheckBoxSostituzione = nullptr;
    QCheckBox* CheckBoxNuovoArticolo = nullptr;
    QCheckBox* CheckBoxRiporta = nullptr;
    QCheckBox* CheckBoxArticolo = nullptr;
    QCheckBox* CheckBoxBarre = nullptr;
    QCheckBox* CheckBoxImporto = nullptr;
    RadioGroupBox* RadioGroupImporto = nullptr;
    QCheckBox* CheckBoxQuantita = nullptr;
    QCheckBox* CheckBoxPrimaNota = nullptr;
    QCheckBox* CheckBoxStampaFornitore = nullptr;
    QTextEdit* RichEditHelp = nullptr;  // the help text of the option under the mouse
    QLabel* LabelMag = nullptr;  // the active warehouse
    // "Foto" and the photo frame of the row's article, with its twin box.
    QCheckBox* CheckBoxFoto = nullptr;
    QFrame* FramePhoto = nullptr;
    QLabel* ImagePhoto = nullptr;
    QCheckBox* CheckBoxFrameFoto = nullptr;  // "Visualizza/Nasconde Foto"

    // The article panel ("Totali" and "Info").
    QLabel* LabelGiacTot = nullptr;     // "Qtà in Mag." of "Totali"
    QLabel* LabelGiacTotV = nullptr;
    QLabel* LabelPrezzo = nullptr;      // "Costo Ultimo" / "Prezzo Listino"
    QLabel* LabelPrezzoV = nullptr;
    QLabel* LabelScontato = nullptr;
    QLabel* LabelScontatoV = nullptr;
    QLabel* LabelGiac = nullptr;        // "Qtà in Mag."
    QLabel* LabelGiacV = nullptr;
    QLabel* LabelScMinV = nullptr;
    std::array<QLabel*, 5> LabelPrezzi{};  // "Prezzo 1".."Prezzo 5"
    QLabel* LabelScontoConsV = nullptr;
    QLabel* LabelScontoEffV = nullptr;
    QLabel* LabelListino = nullptr;
    QPushButton* BtnListino = nullptr;  // "Listino applicato" / "Fascia sconto appl."
    QLabel* LabelPrezzoMedioV = nullptr;
    std::array<QLabel*, 3> LabelCosti{};      // last, last but one, last but two
    std::array<QLabel*, 3> LabelDateCosti{};
    QLabel* LabelCostoMedioV = nullptr;
    QLabel* LabelRicaricoV = nullptr;
    QLabel* LabelCuIva = nullptr;       // "C.u. + IVA"
    QLabel* LabelCuIvaV = nullptr;
    QLabel* LabelIvaPrezzi = nullptr;   // "IVA compresa" / "IVA esclusa"
    QLabel* LabelIvaCosti = nullptr;    // "Costi IVA compresa" / "Costi IVA esclusa"
    QLabel* LabelCostoIva = nullptr;
    QLabel* LabelCostoIvaV = nullptr;
    QLabel* LabelImportoIva = nullptr;
    QLabel* LabelImportoIvaV = nullptr;
    QLabel* LabelFornitoriV = nullptr;
    std::array<QLabel*, 2> LabelInfoRighe{};
    QLabel* LabelMagazzini = nullptr;   // "(" q1 "/" q2 ... ")"
    // The labels coloured by their article fields: caption labels darkened, value labels with their
    // own default colour.
    struct LabelColour {
        QLabel* label;
        int role;
        int defaultColour;
        bool caption;
    };
    std::vector<LabelColour> labelColours;
    // " Analisi Vendite ": kinds 6, 3, 4, 5.
    QGroupBox* GroupBoxAnalisi = nullptr;
    std::array<QLabel*, 4> LabelCategorie{};
    std::array<QComboBox*, 4> ComboCategorie{};
    // The article buttons.
    QPushButton* BtnRicerca = nullptr;
    QPushButton* BtnRapida = nullptr;
    QPushButton* BtnAltro = nullptr;
    QPushButton* BtnNuovo = nullptr;
    QPushButton* BtnModifica = nullptr;
    QPushButton* BtnCrea = nullptr;     // "Crea" + the row's code
    QPushButton* BtnTab = nullptr;
    QPushButton* BtnCalc = nullptr;
    QPushButton* BtnAnalisi = nullptr;
    QPushButton* BtnLire = nullptr;   // "Converte gli importi in Lire"
    QPushButton* BtnEuro = nullptr;   // "Converte gli importi in Euro"
    QPushButton* BtnMemorizza = nullptr;  // "Memorizza dati default"

    // Buttons.
    QPushButton* BtnAggiorna = nullptr;
    QPushButton* BtnAggEsci = nullptr;
    QPushButton* BtnSposta = nullptr;
    QPushButton* BtnSceltaMagazzini = nullptr;
    QPushButton* BtnLotto = nullptr;
    QPushButton* BtnSospendi = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnEtc = nullptr;
    QPushButton* BtnTot = nullptr;
    QPushButton* BtnCopia = nullptr;
    QPushButton* BtnCancella = nullptr;
    QPushButton* BtnAzzera = nullptr;
    QPushButton* BtnEsci = nullptr;
    GradientWidget* Panel1 = nullptr;

    // The menu items the opening and the row count show, hide or enable, by caption.
    QAction* MenuItem(const QString& caption) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    // The grid rewritten from CurrentDocumentRows, its amounts recomputed; the row list emptied.
    void RewriteGoodsGridFromRows();
    QWidget* buildPages();
    void fillDefaultPostingFields();
    void markMissingArticles();
    void resumeSuspendedLoading();
    void moveAfterEnter(int row, int column);
    void ensureRowCount(int rows);
    QWidget* buildArticleButtons();
    void buildInfoPage(QWidget* page);
    void buildCategoryGroup(QWidget* page);
    void syncCategoryCombos(int row);
    void rebuildCategoryCaptions();
    void warnCostIncrease(int row);
    void alertArticleNote();
    void fillArticleLabels(int row);
    void updateCreateCaption(int row);

    std::array<int, kGoodsLoadColumnCount> positions_{};
    std::array<int, kGoodsGridColumns> letterAt_{};
    std::vector<QAction*> actions_;
    // "Totali": Imponibile, Imposta, Totale, Esente, Sconto.
    std::array<QLabel*, 5> totalCaptions_{};
    std::array<QLabel*, 5> totalValues_{};
};

}  // namespace zel
