#pragma once

// "Listini Personali": one customer's personal price list as an editable grid of articles with
// price, discounts and date, and a panel on the article of the current row. Opened from the main
// menu on the searched customers one after another, or from the document detail editor on the
// document's customer; the list is saved only when the user confirms.

#include "core/window_positions.h"
#include "retail/remembered_cell.h"

#include <QDialog>

#include <array>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace zel {

struct ELEM;
struct RecArchivio;

class TFormLiPers : public QDialog {
public:
    TFormLiPers(RecArchivio* customers, RecArchivio* articles, QWidget* parent = nullptr);
    ~TFormLiPers() override;

    // One customer under its named lock: loaded, shown, saved when confirmed. False when the lock
    // was refused or the user left without confirming.
    bool ShowCustomer(ELEM* customer);

    // The list shown in the grid.
    void FillGrid();
    // The grid read back into the loaded list; "Dati numerici errati" once for bad prices or dates.
    void ReadGridIntoList();
    // The selected articles into rows row, row + 1, ..., the grid grown as needed.
    void InsertArticles(int row, const std::vector<ELEM*>& chosen);
    // The processing of a cell the user left (the column's rule after "+" and the clean-up).
    void CommitCell(int row, int column);
    void RefreshPanel();
    int AppliedPriceList() const { return appliedList_; }
    void SetAppliedPriceList(int list);
    bool Confirmed() const { return confirmed_; }

    // Handlers.
    void OkClick();
    void EsciClick();
    void StampaClick();
    void RicercaClick();
    void CopiaSuClick();
    void IncollaDaClick();
    void CancellaClick();
    void AzzeraClick();
    void InsRigaClick();
    void TrovaClick();
    void TrovaSuccClick();
    void OrdinaClick();
    void AnalisiClick();
    void CalcolatriceClick();
    void FotoClick();
    void ArticoliInserisciClick();
    void ArticoliModificaClick();
    void VisualizzaArticoloClick();
    void ListinoApplicatoClick();
    void HelpClick();
    void GridDoubleClick(int row, int column);

    QMenuBar* MainMenu = nullptr;
    QMenu* MenuArticoli = nullptr;  // captioned with the plural article name
    QAction* VisualizzaArticolo1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButtonOk = nullptr;  // "   OK   "
    QToolButton* ToolButtonEsci = nullptr;
    QToolButton* ToolButtonStampa = nullptr;
    QToolButton* ToolButtonRicerca = nullptr;
    QToolButton* ToolButtonCopia = nullptr;    // "Copia su"
    QToolButton* ToolButtonIncolla = nullptr;  // "Incolla da"
    QToolButton* ToolButtonCancella = nullptr;
    QToolButton* ToolButtonAzzera = nullptr;
    QToolButton* ToolButtonInsRiga = nullptr;
    QToolButton* ToolButtonTrova = nullptr;
    QToolButton* ToolButtonTrovaSucc = nullptr;
    QToolButton* ToolButtonOrdina = nullptr;
    QToolButton* ToolButtonAnalisi = nullptr;
    QToolButton* ToolButtonCalcol = nullptr;
    QToolButton* ToolButtonFoto = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QWidget* PanelInfo = nullptr;
    std::array<QLabel*, 5> LabelPrezzo{};
    QLabel* LabelMedio = nullptr;
    std::array<QLabel*, 3> LabelCosto{};      // last, second last, third last
    std::array<QLabel*, 3> LabelDataCosto{};  // their dates
    QLabel* LabelMedioStorico = nullptr;
    QLabel* LabelMedioAttuale = nullptr;
    QLabel* LabelFornitori = nullptr;
    QLabel* LabelUMisura = nullptr;
    QLabel* LabelListino = nullptr;  // the applied price list

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void SetColumnWidths();
    void GridKeyEnter(int key);
    void RememberCurrentCell();
    void CommitRememberedCell();
    void CurrentCellChanged();
    ELEM* SearchByText(const QString& text, bool byCode);
    ELEM* CurrentArticle() const;
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    int CurrentDataRow() const;
    QColor CellBackground(int row, int column) const;
    // The grid saved as the customer's list, keeping the items a posting stored meanwhile; false,
    // with the message, when an item shown was changed or removed meanwhile.
    bool SaveShownList();

    RecArchivio* customers_ = nullptr;
    RecArchivio* articles_ = nullptr;
    ELEM* customer_ = nullptr;
    int appliedList_ = 0;
    // The customer's items as stored when the window read them (or last saved), sorted.
    std::vector<QString> stored_;
    bool confirmed_ = false;
    bool active_ = false;
    bool committing_ = false;
    RememberedCell edited_;
    int hitRow_ = -1;
    int hitColumn_ = -1;
    QString printMask_;
    KeptWindowPlacement placement_;
};

}  // namespace zel
