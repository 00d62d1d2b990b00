#pragma once

// "Produzione": the production run. The user lists the finished articles and their quantities,
// computes the work bill "Distinta di Lavorazione" (requirements against the stock, the explosion,
// its summary and the largest quantity the stock allows) and posts the run: a load of the finished
// articles (type 6) and an unload of their components (type 7) under the reference "Pd" + number.

#include "core/window_positions.h"
#include "documents/document_records.h"
#include "retail/remembered_cell.h"

#include <QDialog>

#include <vector>

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace zel {

struct ELEM;
struct RecArchivio;

// The station's run a kill cut short, completed without its window (at the opening of the data
// folder), with the message that says so; the next run number moved past it. False when it could
// not be completed.
bool CompleteInterruptedProductionRunAtOpening();

class TFormDisLav : public QDialog {
    Q_OBJECT
public:
    explicit TFormDisLav(RecArchivio* articles, QWidget* parent = nullptr);
    ~TFormDisLav() override;

    // The run settings into the controls (the given description first) and back.
    void LoadRunSettings(const QString& description);
    void StoreRunSettings();
    // Rows handed over by a caller: the grid is cleared and row n of the list becomes grid row n.
    void PutRowsIntoGrid(const std::vector<Rec_DettFatt2v>& rows, const QString& reference);
    // The working list (the current document's rows) into the grid under the run's reference; the
    // list is emptied.
    void PutWorkingRowsIntoGrid();
    // The rows of a temporary list appended after the last row with a code.
    void AppendTempList(const QString& path);
    // A suspended run back into the grid; its file is deleted once read.
    void ResumeSuspendedRun();
    // The run's document reference, written into column 5 of new rows and into the result grids.
    QString DocumentReference;

    // Posts the run; true when the finished articles were loaded.
    bool PostProductionRun();
    // The station's last run, when a kill or a refusal cut it short, completed (with a message that
    // says so), and the run number moved past it; false when it could not be completed.
    bool CompleteInterruptedRun(bool atOpening);
    // "Distinta di Lavorazione".
    void ComputeWorkBill();
    void ShowMaximumProduction();
    void CommitCell(int row, int column);
    void RefreshArticlePanel();
    void UpdateCommands();
    QString PrintTitle(const QString& suffix) const;
    QString PrintNote() const;

    // Handlers.
    void Lanciodellaproduzione1Click();
    void DistintadiLavorazione1Click();
    void Stampa1Click();
    void BitBtn3Click();
    void Button2_esplClick();
    void Button2_riepClick();
    void Button_OrdinaClick();
    void BitBtn4Click();
    void Copiasu1Click();
    void Aggiungisu1Click();
    void Copiada1Click();
    void ImportaDati1Click();
    void ParametriImportaDati1Click();
    void Sospendi1Click();
    void StampaEtichette1Click();
    void Ricerca1Click();
    void RicercaRapida1Click();
    void Inserisci1Click();
    void Modifica1Click();
    void NuovoLottodiProd1Click();
    void Button2Click();
    void DistintaBase1Click();
    void GraficoEsplosioneDB1Click();
    void ToolButton_FotoClick();
    void ToolButton12Click();
    void Calcolatrice1Click();
    void Cancella1Click();
    void AzzeraDati1Click();
    void Daticolonna1Click();
    void MagazzinoAttivo1Click();
    void SceltaMagazzini1Click();
    void SpostaMercefraMagazzini1Click();
    void ArchivioStorico1Click();
    void Visualizza1Click();
    void ToolButton17Click();
    void GridDoubleClick(int row, int column);

    QMenuBar* MainMenu = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QAction* Lanciodellaproduzione1 = nullptr;
    QAction* DistintadiLavorazione1 = nullptr;
    QAction* Stampa1 = nullptr;
    QAction* Copiasu1 = nullptr;
    QAction* Aggiungisu1 = nullptr;
    QAction* Sospendi1 = nullptr;
    QAction* Cancella1 = nullptr;
    QAction* AzzeraDati1 = nullptr;
    QAction* Daticolonna1 = nullptr;
    QAction* DistintaBase1 = nullptr;
    QAction* StampaEtichette1 = nullptr;
    QAction* SceltaMagazzini1 = nullptr;
    QAction* SpostaMercefraMagazzini1 = nullptr;
    QAction* NuovoLottodiProd1 = nullptr;
    QAction* RicercaRapida1 = nullptr;
    QToolButton* ToolButtonLancio = nullptr;      // "Lancio prod."
    QToolButton* ToolButtonDistinta = nullptr;    // "Distinta"
    QToolButton* ToolButtonStampa = nullptr;
    QToolButton* ToolButtonCopia = nullptr;
    QToolButton* ToolButtonIncolla = nullptr;
    QToolButton* ToolButtonSospendi = nullptr;
    QToolButton* ToolButtonRicerca = nullptr;
    QToolButton* ToolButtonRapida = nullptr;
    QToolButton* ToolButtonDB = nullptr;          // "D. B."
    QToolButton* ToolButtonGrafico = nullptr;
    QToolButton* ToolButton_Foto = nullptr;       // " Foto "
    QToolButton* ToolButton12 = nullptr;          // "Analisi"
    QToolButton* ToolButtonCalc = nullptr;
    QToolButton* ToolButtonEtc = nullptr;
    QToolButton* ToolButton17 = nullptr;          // "Esci"

    QTableWidget* StringGrid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetInfo = nullptr;
    QWidget* TabSheetDati = nullptr;
    QWidget* TabSheetDistinta = nullptr;
    QWidget* TabSheetEsplosione = nullptr;
    QWidget* TabSheetRiepilogo = nullptr;

    // " Info ".
    QLabel* LabelPrezzi = nullptr;
    QLabel* LabelCosti = nullptr;
    QLabel* LabelDate = nullptr;
    QLabel* LabelQuantita = nullptr;
    QLabel* Label1_Mm = nullptr;  // the warehouse quantities
    QLabel* LabelFornitori = nullptr;
    QLabel* LabelMag = nullptr;   // the active warehouse beside "Mag."
    QPushButton* ButtonMag = nullptr;  // "Mag."
    QPushButton* Button2 = nullptr;    // "Visualizza Articolo"

    // "Dati".
    QLineEdit* Edit1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox_gmz = nullptr;
    QCheckBox* CheckBox_inProd = nullptr;

    // "Distinta".
    QTableWidget* StringGrid2 = nullptr;
    QPushButton* ButtonAggiornaDistinta = nullptr;
    QPushButton* BitBtn3 = nullptr;        // "Stampa"
    QPushButton* Button_Ordina = nullptr;  // "Ordina"
    QPushButton* BitBtn4 = nullptr;        // "Crea Ordine"
    QPushButton* ButtonSceltaMagazzini = nullptr;
    QPushButton* ButtonSpostaMerce = nullptr;
    QPushButton* ButtonStampaEtichette = nullptr;
    QGroupBox* GroupBoxMax = nullptr;      // " Max produzione dell'articolo " / "... dell'ordine "
    QLabel* LabelMax = nullptr;
    QLabel* LabelInsuff = nullptr;

    // "Esplosione".
    QTableWidget* StringGrid_espl = nullptr;
    QPushButton* ButtonAggiornaEspl = nullptr;
    QPushButton* Button2_espl = nullptr;
    QLabel* LabelMateriaPrima = nullptr;
    QLabel* LabelProdottoFinito = nullptr;
    QLabel* LabelPeso = nullptr;

    // "Riepilogo".
    QTableWidget* StringGrid_riep = nullptr;
    QPushButton* ButtonAggiornaRiep = nullptr;
    QPushButton* Button2_riep = nullptr;
    QLabel* LabelMateriaPrimaRiep = nullptr;
    QLabel* LabelPesoRiep = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class RunGridDelegate;
    void BuildControls();
    void BuildMenus();
    void PrepareGrid();
    void SetColumnWidths();
    void GridKeyEnter(int key);
    void RememberCurrentCell();
    void CommitRememberedCell();
    void CurrentCellChanged();
    void CommitCode(int row);
    void CommitDescription(int row);
    ELEM* SearchByText(const QString& text, bool byCode);
    ELEM* SearchArticle(bool quick);
    void FillRowFromArticle(int row, ELEM* article, bool packageLookup);
    void SetCell(int row, int column, const QString& text);
    QString Cell(int row, int column) const;
    int CurrentRow() const;
    ELEM* CurrentArticle() const;
    void PrintGrid(QTableWidget* grid, int slot, const QString& suffix, int lastColumn,
                   const std::vector<int>& rightAligned);
    void ChooseWarehouses(int mode);
    void SaveListFile(bool append);
    QString ListDescription() const;
    void NumberRowsFrom(int first);
    void SetResultPagesVisible(bool visible);

    RecArchivio* articles_ = nullptr;
    bool filling_ = false;
    bool typed_ = false;
    RememberedCell edited_;
    bool workBillListed_ = false;
    KeptWindowPlacement placement_;
};

// The suspended run "AppUscDL.tmp" in the temporary folder.
QString GetProductionSuspendFilePath();
// The temporary list "NfDisLav.tmp" appended to the list grid.
void LoadProductionTempList(TFormDisLav& form, const QString& path);
// The entry for callers that hold the rows themselves: the rows go into the grid and are either
// posted at once (the form is never shown) or shown for the user to work on.
void OpenProductionRunForm(RecArchivio* articles, const std::vector<Rec_DettFatt2v>& rows, const QString& reference,
                           bool postAtOnce, const QString& description);

}  // namespace zel
