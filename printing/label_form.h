#pragma once

// The label form "Stampa Etichette": the design tabs of a label layout ("Campi", "Costanti",
// "Testata doc.", "Dettaglio doc.", "Cod. a barre", "Dimensioni", "Immagini") and the layout's
// copies settings on "Stampa". The form fills its controls from the one label layout model and
// stores them back; a layout marked as changed is written to its ".etc" file and its name kept in
// the archive's options.

#include <QDialog>
#include <QString>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace zel {

class GradientWidget;
struct LabelPrintOptions;
struct RecArchivio;

// The columns of the four item grids.
inline constexpr int kLabelGridColumns = 18;
enum LabelGridColumn {
    kLabelColNumber = 0,
    kLabelColName,
    kLabelColLung,
    kLabelColX,
    kLabelColY,
    kLabelColFont,
    kLabelColStyle,
    kLabelColSize,
    kLabelColColour,
    kLabelColAlign,
    kLabelColDisable,
    kLabelColBarHeight,
    kLabelColBarX,
    kLabelColBarY,
    kLabelColBarModule,
    kLabelColBarDisable,
    kLabelColPrefix,
    kLabelColSuffix,
};

// The copy buffer of "Copia" and "Incolla", kept for the run.
extern QString& LabelRowCopyBuffer;

// The names of the header and row data items (1-based; empty where an item has none).
QString LabelHeaderItemName(int n);
QString LabelRowItemName(int n);

class TFormStEtic : public QDialog {
    Q_OBJECT
public:
    explicit TFormStEtic(QWidget* parent = nullptr);

    // The archive served, whether the form prints (else design only), serves document rows and
    // shows the header tab; then the layout is loaded into the controls.
    void Prepare(RecArchivio* archive, bool printMode, bool documentRows, bool headerTab, const QString& layoutName);

    // Reads the layout and fills every control from the model; no grid cell is active afterwards.
    void EditLabelLayoutGrid(const QString& layoutName);
    // Copies the controls into the model; a changed layout is written under the name of the
    // file-name box and that name stored in the archive's options.
    void StoreLabelForm();
    void TranslateLabelPrinterCaptions();

    // Handlers.
    void BitBtnSalvaClick();
    void BitBtnChiudiClick();
    void BitBtnStampaClick();
    void BitBtnAnteprimaClick();
    void BitBtnImportaClick();
    void BitBtnCambiaClick();
    void BitBtnCaratterClick();
    void BitBtnAllineaClick();
    void BitBtnCancRigaClick();
    void BitBtnCopiaClick();
    void BitBtnIncollaClick();
    void BitBtnHelpClick();
    void BitBtnCalcolatriceClick();
    void PageControlChange();
    // Enter or Tab in the active cell of an item grid.
    void GridCellEnter(QTableWidget* grid);
    void GridCellKey(QTableWidget* grid, int key);
    void GridCellClick(QTableWidget* grid, int row, int column);
    void GridDoubleClick(QTableWidget* grid, int row, int column);
    void NumberEditExit(QLineEdit* edit);
    void PitchDefaultsFromPage();
    void CalcolaLarghezzaClick();
    void CalcolaAltezzaClick();
    void CountEditChange();
    void CountEditExit();
    void SfogliaClick(int picture);
    void UpdatePictureGroups();
    void UpdateCopiesControls();
    void UpdatePrintOptionControls();
    // "N. Copie": one line per document row with an article (code, description, copies by the
    // copies rule); the notes stay as typed.
    void FillCopiesGrid();
    void UpdateCopiesRuleCaption();
    void CheckModificaCopieClick();
    // The options of tab "Stampa" for a run.
    LabelPrintOptions CollectPrintOptions() const;
    // The print settings file: the layout name, the options and the copies choice, 10 empty lines
    // and the end marker. Loading puts the name in the file box and loads that layout first.
    bool SaveLabelPrintSettings(const QString& path);
    void LoadLabelPrintSettings(const QString& path);
    void BitBtnSalvaConfClick();
    void BitBtnCaricaConfClick();

    // The grid of the item tab shown, null on the other tabs.
    QTableWidget* CurrentItemGrid() const;
    int ActiveRow() const { return activeRow_; }

    GradientWidget* PanelComandi;
    QPushButton* BitBtnChiudi;
    QPushButton* BitBtnImporta;
    QPushButton* BitBtnCarattere;
    QPushButton* BitBtnCancRiga;
    QPushButton* BitBtnStampa;
    QPushButton* BitBtnSalva;
    QPushButton* BitBtnHelp;
    QPushButton* BitBtnAnteprima;
    QPushButton* BitBtnCopia;
    QPushButton* BitBtnIncolla;
    QPushButton* BitBtnCalcolatrice;
    QCheckBox* CheckBoxChiudi;
    QPushButton* BitBtnAllinea;

    QTabWidget* PageControl1;
    QWidget* TabStampa;
    QWidget* TabCampi;
    QWidget* TabCostanti;
    QWidget* TabCodBarre;
    QWidget* TabDimensioni;
    QWidget* TabImmagini;
    QWidget* TabTestata;
    QWidget* TabDettaglio;

    // "Stampa": the layout's file and copies.
    QLabel* LabelFileEtic;
    QLineEdit* EditNomeFile;
    QPushButton* BitBtnCambia;
    QRadioButton* RadioEsattamente;
    QLineEdit* EditNCopie;
    QRadioButton* RadioCampo;
    QComboBox* ComboCampoCopie;
    QRadioButton* RadioQuantita;
    QRadioButton* RadioColli;
    QCheckBox* CheckBloccaSalto;
    QCheckBox* CheckPrimoFoglio;
    QLineEdit* EditUsate;
    QCheckBox* CheckSpazioDati;
    QCheckBox* CheckTaglio;
    QCheckBox* CheckDimensione;
    QCheckBox* CheckAncheStampa;
    QCheckBox* CheckPausa;
    QLineEdit* EditPausa;
    QCheckBox* CheckTronca;
    QPushButton* BitBtnSalvaConf;
    QWidget* TabCopie;
    QLabel* LabelRegolaCopie;
    QCheckBox* CheckModificaCopie;
    QPushButton* BitBtnRicalcola;
    QTableWidget* GridCopie;
    QPushButton* BitBtnCaricaConf;

    QTableWidget* GridCampi;
    QTableWidget* GridCostanti;
    QTableWidget* GridTestata;
    QTableWidget* GridDettaglio;
    QCheckBox* CheckNomiTestata;
    QCheckBox* CheckNomiDettaglio;

    // "Cod. a barre".
    QCheckBox* CheckStampaEan;
    QRadioButton* RadioEanCampo;
    QLineEdit* EditEanCampo;
    QRadioButton* RadioEanValore;
    QLineEdit* EditEanValore;
    QLineEdit* EditEanSinistra;
    QLineEdit* EditEanSopra;
    QLineEdit* EditEanAltezza;
    QLineEdit* EditModulo;
    QLineEdit* EditRiduzione;
    QCheckBox* CheckCifreEan;
    QLineEdit* EditLungMaxCodBar;

    // "Dimensioni".
    QLineEdit* EditAltezzaPagina;
    QLineEdit* EditLarghezzaPagina;
    QLineEdit* EditSpazioIniziale;
    QLineEdit* EditSpazioSinistra;
    QLineEdit* EditColonne;
    QLineEdit* EditRighe;
    QLineEdit* EditPassoLarghezza;
    QLineEdit* EditPassoAltezza;
    QLineEdit* EditFattoreStampa;
    QPushButton* BitBtnCalcolaLarghezza;
    QPushButton* BitBtnCalcolaAltezza;
    QComboBox* ComboAllineamento;
    QGroupBox* GroupMarginiColonne;
    QTableWidget* GridMarginiColonne;
    QGroupBox* GroupMarginiRighe;
    QTableWidget* GridMarginiRighe;

    // "Immagini": pictures 1 to 4, then the photo at index 4.
    std::array<QGroupBox*, 5> GroupImmagine{};
    std::array<QCheckBox*, 5> CheckInserire{};
    std::array<std::array<QLineEdit*, 4>, 5> EditCoordinate{};  // X1, X2, Y1, Y2
    std::array<QLineEdit*, 4> EditFileImmagine{};
    std::array<QPushButton*, 4> BitBtnSfoglia{};
    QCheckBox* CheckRiportaPercorso;
    QCheckBox* CheckEstendere;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The pages that are built on their own, the handlers of the whole form.
    void BuildPrintPage();
    void BuildBarcodePage();
    void BuildSizesPage();
    void BuildPicturesPage();
    void BuildCopiesPage();
    void ConnectHandlers();
    QTableWidget* NewItemGrid(int rows, QWidget* page);
    void FillItemGrid(QTableWidget* grid, const struct RecParEtc2* items, int count, bool constants);
    void StoreItemGrid(QTableWidget* grid, struct RecParEtc2* items, int count, bool constants);
    void FillNames();
    void FillCopiesFieldList();
    void RebuildMarginGrids();
    void SizeGridColumns();
    void SetActiveCell(QTableWidget* grid, int row, int column);
    void UpdateEditingButtons();
    void MarkChanged();

    RecArchivio* archive_ = nullptr;
    bool printMode_ = false;
    bool documentRows_ = false;
    bool singleElement_ = false;

public:
    void SetSingleElement(bool single) { singleElement_ = single; }

private:
    QTableWidget* activeGrid_ = nullptr;
    int activeRow_ = 0;
    int activeColumn_ = 0;
    bool filling_ = false;
};

}  // namespace zel
