#pragma once

// "Schede di Produzione": one production lot of a finished article with the components used, their
// costs, suppliers and lots. "Sospendi" keeps an unfinished sheet, "Crea" can create the lot's
// article and post the lot's load and the components' unload; a listed sheet opens read-only until
// "Sblocca".

#include "core/window_positions.h"
#include "retail/production/production_sheet.h"
#include "retail/production/production_sheet_posting.h"
#include "retail/remembered_cell.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QModelIndex;
class QStyleOptionViewItem;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace zel {

struct ELEM;
class SharedFile;

// "Utilizzare la ricerca "Rapida" per ricercare l'articolo da produrre", kept in zeultima.dat.
inline constexpr int kSheetQuickSearchLine = 483;
bool& ProductionSheetQuickSearch();

class TFormSchPro : public QDialog {
    Q_OBJECT
public:
    explicit TFormSchPro(QWidget* parent = nullptr);

    // Leaving by Escape or the window's close asks as "Esci" does.
    void reject() override;
    void done(int result) override;

    // A new sheet of the product: editable, both dates today, the lot from the production date.
    void NewSheet(int number, int year, ELEM* product);
    // A listed sheet, read-only; false when its file could not be read (an empty sheet is shown).
    bool OpenSheet(int number, int year, const QString& fileName);

    ProductionSheetData SheetData() const;
    void ComputeCosts();
    void UpdateEnabling();
    // The sheet under its name built now; the file it was read under is removed only after the new
    // one is written. False, and told, when the write failed.
    bool SaveSheet();
    // The file name the sheet gets now.
    QString CurrentFileName() const;
    // Whether a tool bar button is offered (its action shown).
    static bool ToolShown(const QToolButton* button);
    bool Editable() const { return editable_; }
    bool Created() const { return created_; }
    bool Changed() const { return changed_; }
    ELEM* Product() const { return product_; }
    void CommitCell(int row, int column);
    void PlaceArticle(int row, ELEM* article);
    void RefreshRowInfo();

    // Handlers.
    void CreaClick();
    void SalvaClick();
    void SospendiClick();
    void SbloccaClick();
    void EsciClick();
    void RicercaClick();
    void RapidaClick();
    void CancellaClick();
    void AzzeraClick();
    void CalcolatriceClick();
    void CopiaClick();
    void IncollaClick();
    void LottoClick();
    void ScadenzaClick();
    void GraficoClick();
    void VisualizzaArticoloClick();
    void StampaClick();
    void QuantitaExit();

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButtonCrea = nullptr;
    QToolButton* ToolButtonSalva = nullptr;
    QToolButton* ToolButtonSospendi = nullptr;
    QToolButton* ToolButtonSblocca = nullptr;
    QToolButton* ToolButtonEsci = nullptr;
    QToolButton* ToolButtonRicerca = nullptr;
    QToolButton* ToolButtonRapida = nullptr;
    QToolButton* ToolButtonCancella = nullptr;
    QToolButton* ToolButtonAzzera = nullptr;
    QToolButton* ToolButtonCalcolatrice = nullptr;
    QToolButton* ToolButtonGrafico = nullptr;
    QToolButton* ToolButtonStampa = nullptr;
    QToolButton* ToolButtonCopia = nullptr;
    QToolButton* ToolButtonIncolla = nullptr;
    QLabel* LabelCodice = nullptr;
    QLineEdit* EditCodice = nullptr;  // "Codice", always read-only
    QLabel* LabelLotto = nullptr;
    QLineEdit* EditLotto = nullptr;  // "Lotto di produzione"
    QPushButton* ButtonLotto = nullptr;
    QLabel* LabelDescrizione = nullptr;
    QLineEdit* EditDescrizione = nullptr;  // "Descrizione articolo"
    QLabel* LabelDataProduzione = nullptr;
    QDateEdit* DateProduzione = nullptr;  // "Data di produzione"
    QLabel* LabelDataScadenza = nullptr;
    QDateEdit* DateScadenza = nullptr;  // "Data di scadenza"; the lowest date stands for none
    QPushButton* ButtonScadenza = nullptr;
    QLabel* LabelQuantita = nullptr;
    QLineEdit* EditQuantita = nullptr;  // "Q.tà prodotta"
    QLabel* LabelCostoTotale = nullptr;
    QLabel* LabelCostoUnitario = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetInfo = nullptr;
    QWidget* TabSheetParametri = nullptr;
    QPushButton* ButtonVisualizzaArticolo = nullptr;  // "Visualizza Articolo"
    QLabel* LabelFornitori = nullptr;
    QLabel* LabelEsistente = nullptr;
    QCheckBox* CheckBoxRapida = nullptr;
    QCheckBox* CheckBoxCreaArticolo = nullptr;
    QCheckBox* CheckBoxMovimenta = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void PrepareGrid(int rows);
    void ShowSheet(const ProductionSheetData& sheet, bool withHeader);
    void SetColumnWidths();
    void SetCell(int row, int column, const QString& text);
    QString Cell(int row, int column) const;
    int LastUsedRow() const;
    void GridKeyEnter(int key);
    void RememberCurrentCell();
    void CommitRememberedCell();
    void CurrentCellChanged();
    void SearchIntoRow(bool quick);
    ELEM* FindProduct() const;
    double QuantityProduced(bool* failed = nullptr) const;
    // The duplicate question and the presets of the lot's article; false when the user declined.
    bool PrepareLotArticle(ProductionSheetPostingRequest& request);
    bool PostMovements(ProductionSheetPostingRequest& request);
    void ShowCosts();
    // A new sheet keeps its number unless another station saved a sheet under it meanwhile.
    // A new sheet takes its number under the number lock, held by the caller until the number shows
    // in the folder; false when the lock cannot be had.
    bool ClaimNumber(SharedFile& lock);
    // "Il N. ... è stato utilizzato ..." when the claim changed the number.
    void ReportClaimedNumber();
    QDate ExpiryDate() const;
    void StyleCell(QStyleOptionViewItem* option, const QModelIndex& index) const;
    // A tool bar's button is shown and hidden through its action.
    static void SetToolShown(QToolButton* button, bool shown);

    int number_ = 0;
    int year_ = 0;
    int claimedFrom_ = 0;  // the number a claim gave up, to be told
    QString productKey_;
    ELEM* product_ = nullptr;
    QString fileName_;  // the name the sheet was read under
    QString lotArticleMade_;  // the lot article this window created, not made again by another "Crea"
    // The request that made it: another "Crea" of a run refused links in the same article.
    ProductionSheetPostingRequest lotArticleRequest_;
    bool editable_ = true;
    bool created_ = false;
    bool changed_ = false;
    bool filling_ = false;
    bool closing_ = false;
    double totalCost_ = 0;
    double unitCost_ = 0;
    RememberedCell edited_;
    KeptWindowPlacement placement_;
};

}  // namespace zel
