#pragma once

// "Distinta Base": the editor of one bill of materials at a time, either an article's bill (from the
// main menu, over the searched articles in turn) or the bill bound to one document row.

#include "core/window_positions.h"
#include "retail/bom_editor.h"
#include "retail/remembered_cell.h"

#include <QDialog>

#include <cstdint>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace zel {

struct ELEM;
struct RecArchivio;

class TFormProduz : public QDialog {
    Q_OBJECT
public:
    TFormProduz(RecArchivio* articles, bool rowMode, QWidget* parent = nullptr);
    ~TFormProduz() override;

    // One edit of the article's bill (row mode: of the row's bill, number in and out); true when the
    // user left with " OK " and the bill was saved.
    bool EditBill(ELEM* article, std::int32_t* rowNumber = nullptr);

    bool RowMode() const { return rowMode_; }
    bool Saved() const { return saved_; }
    bool Changed() const { return changed_; }
    const BomEditorPreferences& Preferences();
    void SetPreferences(const BomEditorPreferences& preferences);
    // The finished product's labels.
    QString TotalCostText() const;
    QString TotalWeightText() const;
    // Shows the costs and weight of the grid; with refresh the components' data come from the
    // articles first.
    void ComputeCosts(bool refresh);
    // The grid's cell commit (the column's rule after "+" and the clean-up).
    void CommitCell(int row, int column);
    // Saves the grid's bill as the mode asks; logged from " OK " and "Salva e continua".
    bool SaveBill(bool logged);
    void RefreshRowInfo();

    // Handlers.
    void InsRigaClick();
    void CancellaRigaClick();
    void AzzeraClick();
    void DatiColonnaClick();
    void IncollaAppuntiClick(bool keep);
    void CostiClick();
    void RicercaClick();
    void CambiaClick();
    void FormulaTableClick();
    void RifClick();
    void CalcolClick();
    void AnalisiClick();
    void FotoClick();
    void ArticoliInserisciClick();
    void ArticoliModificaClick();
    void AnagraficaMateriaPrimaClick();
    void VisualizzaAnagraficaClick();
    void GraficoClick();
    void StampaClick();
    void CopiaClick(bool append);
    void IncollaClick();
    void OkClick();
    void EsciClick();
    void SalvaEContinuaClick();
    void HelpClick();
    void GridDoubleClick(int row, int column);

    QMenuBar* MainMenu = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButtonOk = nullptr;       // " OK "
    QToolButton* ToolButtonEsci = nullptr;     // "Esci"
    QToolButton* ToolButtonInsRiga = nullptr;  // "Ins.riga"
    QToolButton* ToolButtonCancella = nullptr;
    QToolButton* ToolButtonAzzera = nullptr;
    QToolButton* ToolButtonDatiColonna = nullptr;
    QToolButton* ToolButtonCosti = nullptr;
    QToolButton* ToolButtonRicerca = nullptr;
    QToolButton* ToolButtonCambia = nullptr;
    QToolButton* ToolButtonRif = nullptr;
    QToolButton* ToolButtonCalcol = nullptr;
    QToolButton* ToolButtonAnalisi = nullptr;
    QToolButton* ToolButtonFoto = nullptr;
    QToolButton* ToolButtonGrafico = nullptr;
    QToolButton* ToolButtonStampa = nullptr;
    QToolButton* ToolButtonCopia = nullptr;
    QToolButton* ToolButtonIncolla = nullptr;
    QAction* CambiaArticolo1 = nullptr;
    QAction* AggiungiSu1 = nullptr;
    QAction* AnagraficaMateriaPrima1 = nullptr;
    QLabel* PanelRowMode = nullptr;  // the row-mode banner
    QTableWidget* StringGrid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetInfo = nullptr;
    QWidget* TabSheetPreferenze = nullptr;
    QGroupBox* GroupBoxProdottoFinito = nullptr;  // " Prodotto Finito "
    QLabel* LabelCosto = nullptr;
    QLabel* LabelPeso = nullptr;
    QPushButton* ButtonVisualizzaAnagrafica = nullptr;  // "Visualizza Anagrafica"
    QPushButton* ButtonAnagraficaMateriaPrima = nullptr;
    QLabel* LabelPrezzi = nullptr;
    QLabel* LabelCostoRiga = nullptr;
    QLabel* LabelCosti = nullptr;
    QLabel* LabelMedio = nullptr;
    QLabel* LabelQuantita = nullptr;
    QLabel* LabelDescrizione = nullptr;
    QLabel* LabelFornitori = nullptr;
    QLabel* LabelRif = nullptr;
    QLabel* LabelMessaggio = nullptr;  // "Articolo Composto da se stesso"
    QGroupBox* RadioGroupCosto = nullptr;  // " Utilizzare Costo "
    QButtonGroup* CostButtons = nullptr;
    QGroupBox* RadioGroupLimite = nullptr;  // " Digitare dati fino a "
    QButtonGroup* LimitButtons = nullptr;
    QCheckBox* CheckBoxProdottoFinito = nullptr;
    QCheckBox* CheckBoxCostoMateria = nullptr;
    QCheckBox* CheckBoxRicercaDescrizione = nullptr;
    QCheckBox* CheckBoxCambioColore = nullptr;
    QCheckBox* CheckBoxRicarico = nullptr;
    QCheckBox* CheckBoxFoto = nullptr;
    QCheckBox* CheckBoxHelp = nullptr;
    QTextEdit* RichEditHelp = nullptr;

    // The cell whose commit is pending: entered text and whether it was typed into.
    int EditedRow() const { return edited_.row(); }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void FillGrid();
    void SetColumnWidths();
    void RebuildLimitItems();
    int LimitColumn() const;
    void GridKeyEnter(int key);
    void RememberCurrentCell();
    void CommitRememberedCell();
    void CurrentCellChanged();
    void CommitCode(int row);
    void CommitDescription(int row);
    ELEM* SearchByText(const QString& text, bool byCode);
    ELEM* SearchArticle(const QString& caption);
    void PlaceArticle(int row, ELEM* article);
    void SetCell(int row, int column, const QString& text);
    QString Cell(int row, int column) const;
    void UpdateCommands();
    BomCostContext CostContext();
    QString HelpPage() const;
    QString DefaultListName() const;
    QColor CellBackground(int row, int column) const;
    QColor CellTextColour(int column) const;

    RecArchivio* articles_ = nullptr;
    ELEM* composed_ = nullptr;
    bool rowMode_ = false;
    bool modifyHelp_ = false;
    std::int32_t rowNumber_ = 0;
    bool shared_ = false;
    bool saved_ = false;
    bool changed_ = false;
    bool typed_ = false;
    bool filling_ = false;
    bool closing_ = false;
    RememberedCell edited_;
    BomEditorPreferences preferences_;
    KeptWindowPlacement placement_;

public:
    // Article mode's help page ("modifica" when opened from "Modifica Distinta Base").
    void SetModifyHelp(bool modify) { modifyHelp_ = modify; }
};

}  // namespace zel
