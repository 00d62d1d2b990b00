#pragma once

// The forms of the custom FILCONAD layouts: the list that says which layout file is record type
// 101, 102, ... ("Lista tracciati record FILCONAD personalizzabili") and the editor of one .pfc
// layout ("Personalizzazione tracciato FILCONAD") with its header, detail and totals field grids.

#include "core/window_positions.h"
#include "edocs/filconad_layouts.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace zel {

class RadioGroupBox;

// The list form of the kind and series (after the module's access check).
void ShowFilconadCustomLayoutList(int kind, int series);
// The editor on a layout file; true when left with "Salva+Chiudi".
bool EditFilconadLayout(const QString& path);

class TFormLegPfc : public QDialog {
    Q_OBJECT
public:
    explicit TFormLegPfc(QWidget* parent = nullptr);

    // The list file's entries, or the one row "101" / "Default" without it; viewing mode.
    void FillList();
    void SetEditing(bool editing);
    bool Editing() const { return editing_; }
    void UpdateButtons();
    // The names of the rows, in order.
    QStringList Names() const;

    void ButtonModListaClick();
    void ButtonInserisciClick();
    void ButtonSostituisciClick();
    void ButtonCancellaClick();
    void ButtonTracciatoClick();
    void ButtonStampaClick();
    void ButtonSalvaClick();
    void StringGrid1KeyEnter();

    QTableWidget* StringGrid1 = nullptr;
    QPushButton* ButtonModLista = nullptr;
    QWidget* PanelEdit = nullptr;
    QPushButton* ButtonInserisci = nullptr;
    QPushButton* ButtonSostituisci = nullptr;
    QPushButton* ButtonCancella = nullptr;
    QPushButton* ButtonTracciato = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonSalva = nullptr;
    QPushButton* ButtonChiudi = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The current data row with a type, or 0.
    int currentEntryRow() const;
    void setEntryFromDialog(int row, const QString& title);

    bool editing_ = false;
};

// The three grids' rows (heading row 0 included) as the editor opens them.
inline constexpr int kPfcGridRows = 31;

class TFormModPfc : public QDialog {
    Q_OBJECT
public:
    explicit TFormModPfc(QWidget* parent = nullptr);

    // Remembers the file and loads it into the grids (empty grids when it cannot be read).
    void OpenLayout(const QString& path);
    FilconadLayout LayoutFromGrids() const;
    void LayoutToGrids(const FilconadLayout& layout);
    // The grid of a page (1 header, 2 detail, 3 totals), else null.
    QTableWidget* Grid(int page) const;
    int CurrentGridIndex() const { return currentGrid_; }
    bool SavedAndClosed() const { return savedAndClosed_; }

    void SalvaClick();
    void SalvaChiudiClick();
    void EliminaRigaClick();
    void AzzeraRigaClick();
    void InserisciRigaClick();
    void TipoDatoClick();
    void ConversioneClick();
    void AllineaClick();
    void AzzeraClick();
    void InizializzaClick();
    void EsportaClick();
    void ImportaClick();
    void DimensioniClick();
    void RiportaClick(int page);
    void UseBoxClick(int page);
    void GridKeyEnter(int page);
    void GridCellChanged(int page, int row, int column);

    QLabel* LabelFile = nullptr;
    QTabWidget* PageControl1 = nullptr;
    std::array<QWidget*, 3> Pages{};
    std::array<QCheckBox*, 3> CheckUse{};
    std::array<QGroupBox*, 3> PanelCampi{};
    std::array<QListWidget*, 3> ListCampi{};
    std::array<QPushButton*, 3> ButtonRiporta{};
    std::array<QCheckBox*, 3> CheckSoloNome{};
    std::array<QTableWidget*, 3> Grids{};
    QWidget* PageParametri = nullptr;
    RadioGroupBox* RadioNumerici = nullptr;
    QPushButton* ButtonSalva = nullptr;
    QPushButton* ButtonSalvaChiudi = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QPushButton* ButtonEliminaRiga = nullptr;
    QPushButton* ButtonAzzeraRiga = nullptr;
    QPushButton* ButtonInserisciRiga = nullptr;
    QPushButton* ButtonTipoDato = nullptr;
    QPushButton* ButtonConversione = nullptr;
    QPushButton* ButtonAllinea = nullptr;
    QPushButton* ButtonAzzera = nullptr;
    QPushButton* ButtonInizializza = nullptr;
    QPushButton* ButtonEsporta = nullptr;
    QPushButton* ButtonImporta = nullptr;
    QPushButton* ButtonDimensioni = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The grid, row and column that a row command acts on; false when none is current.
    bool currentCell(QTableWidget*& grid, int& row, int& column) const;
    void updateRowButtons();
    void recomputePositions(QTableWidget* grid);
    void prepareGrid(QTableWidget* grid, int rows);
    void sizeColumns();
    void saveTo(const QString& path);

    QString file_;
    int currentGrid_ = 0;
    bool contentSizing_ = false;
    bool savedAndClosed_ = false;
    KeptWindowPlacement placement_;
};

}  // namespace zel
