#pragma once

// The layout editor "Modifica Parametri" (TFormModPdP): the one layout model on thirteen pages and
// ten grids, edited field by field and stored back into its .Pdp file on "OK". The grids are
// addressed by number (1 header, 2 extra data, 3 detail, 4 totals, 5 party, 6 constants, 7 drawing,
// 8 names, 9 articles, 10 e-invoice); the number also chooses the row clipboard file and how the row
// commands behave. The form is created at start and shown modally by EditLayoutModel.

#include "documents/layout_model.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;

namespace zel {

class RadioGroupBox;

inline constexpr int kLayoutGridCount = 10;
inline constexpr int kLayoutFieldColumns = 26;
inline constexpr int kLayoutFigureColumns = 10;
inline constexpr int kDrawingGrid = 7;
inline constexpr int kExtraDataGrid = 2;

// Columns of the field grids.
enum LayoutFieldColumn {
    kColNumber = 0,
    kColCaption,
    kColLung1,
    kColX1,
    kColY1,
    kColFont1,
    kColStyle1,
    kColSize1,
    kColColour1,
    kColAlign1,
    kColSwitchedOff,
    kColLung2,
    kColX2,
    kColY2,
    kColFont2,
    kColStyle2,
    kColSize2,
    kColColour2,
    kColAlign2,
    kColBarHeight,
    kColBarX,
    kColBarY,
    kColBarModule,
    kColBarOff,
    kColPrefix,
    kColSuffix,
};

// The editor's state, kept for the run: the cell last clicked with its grid, the drawing's extent
// computed while the pages are filled, and the files of the edit.
extern int& CurrentLayoutRow;
extern int& CurrentLayoutColumn;
extern int& CurrentLayoutGrid;
extern double& SchemaMinX;
extern double& SchemaMaxX;
extern double& SchemaMinY;
extern double& SchemaMaxY;
extern QString& LayoutEditorPath;
extern QString& LayoutEditorPdfPath;
extern QString& LayoutEditorExtension;
extern QString& LayoutEditorParameterFile;

// The rows of grid n with its heading row (61, 34, 61, 61, 241, 241, 181, 91, 241, 241).
int LayoutGridRowCount(int grid);
// The model's fields shown by a field grid (null for the drawing grid), count set to its slots.
RecParDoc2* LayoutGridFields(DocumentLayout& layout, int grid, int& count);
// The meaning of extra-data rows 1 to 17 and 27 to 29; empty for the others.
QString ExtraDataRowMeaning(int row);

// The position tools of the "Dimensioni" page over a region of the sheet.
enum class LayoutRegionAction { Move, Scale, Clear };
struct LayoutRegionTool {
    LayoutRegionAction action = LayoutRegionAction::Move;
    bool alongX = false;
    bool alongY = false;
    double fromX = 0;
    double toX = 0;
    double fromY = 0;
    double toY = 0;
    double amountX = 0;  // "Trasla": the shift; "Riduci": the reduction in per cent (both axes)
    double amountY = 0;
};
// The region (and, unless clearing, an amount) is usable.
bool LayoutRegionToolValid(const LayoutRegionTool& tool);
// Moves, scales or clears the fields of the header, extra-data, detail, totals, party, constants and
// e-invoice blocks and the figures that lie in the region; a region over the whole sheet width or
// height also scales the sheet. Names and article fields are never touched.
void ApplyLayoutRegionTool(DocumentLayout& layout, const LayoutRegionTool& tool);
// Whether a layout name (with or without extension) already names a PDF twin ("..._Pdf").
bool IsPdfTwinLayoutName(const QString& name);

class TFormModPdP : public QDialog {
    Q_OBJECT
public:
    explicit TFormModPdP(QWidget* parent = nullptr);

    // --- Model and pages --------------------------------------------------------------------------

    // Loads the layout file and the current document parameter file, then fills the pages.
    void LoadLayoutIntoEditor(const QString& path);
    void FillLayoutEditorPages();
    // Pages back into the model, then the file; in documents mode the document parameter file too.
    void StoreEditorIntoLayout(const QString& path, bool questionsLocked);
    void ShowFieldInRow(int grid, const RecParDoc2& field, int row);
    void ReadFieldFromRow(int grid, RecParDoc2& field, bool& errorFlag, int row);
    void SetupFieldGridColumns(int grid, const QString& verticalLetter);

    // --- Cells and buttons ------------------------------------------------------------------------

    void UpdateLayoutEditorButtons(int row, int column, int grid);
    QString GetLayoutGridCell(int row, int column, int grid) const;
    void SetLayoutGridCell(int row, int column, int grid, const QString& text);
    void FocusLayoutGrid(int grid);
    QTableWidget* LayoutGrid(int grid) const;
    // The number of a grid widget, 0 for none.
    int LayoutGridNumber(const QTableWidget* grid) const;

    // --- Row commands -----------------------------------------------------------------------------

    void DuplicateLayoutRow();
    void ClearLayoutRow();
    void SalvaInAppuntiModPdp(bool append);
    void LeggiInAppuntiModPdp();
    void UpdateClipboardButtonCaptions();
    void SetExtraRowFieldCaption();
    // False when a full page refused the row (and said so).
    bool SetLayoutRowCaption(int grid, const QString& text, int row);

    // --- Cell choosers ----------------------------------------------------------------------------

    void ChooseRowAlignment();
    void ToggleFieldSwitchedOff();
    void ChoosePrefixOrSuffix();
    void ChooseFigureShape();
    void ChooseCellColour();
    void PickExtraDataCaption();
    void PickDescriptionCaption();
    // "S" or nothing into the "Disattiva" cell of the current row.
    void SetCurrentRowSwitchedOff(bool off);

    // --- Page tools -------------------------------------------------------------------------------

    void LabelExtraDataRows();
    void LocateFieldAtPoint(double x, double y);
    void CentreSchemaHorizontally();
    void SnapA4Height();
    void UpdatePreferenceControls();
    void UpdateLayoutImageControls();
    void SetStripeDefaults();
    void SetSeparatorDefaults();
    void SetEditorCaption();
    void AutoSizeEditorGrids();
    // The new name of an image slot ("Sfoglia..."); the current one when cancelled.
    QString BrowseLayoutImage(const QString& currentName);
    void ImportLayoutFrom();
    void RestoreLayoutEditorPlacement();
    void SaveLayoutEditorPlacement();
    // The pages that the editor's mode uses (0 documents, 1 retail, 2 receipts).
    void ShowPagesForMode(int mode);
    void ChoosePanelColour(QLabel* panel);

    // --- Editor tools -----------------------------------------------------------------------------

    void EditRowFont();
    void RunGridCellTool();
    void ShowConstantsHelp();
    void ShowNamesHelp();
    double FiguresMaxY2(bool useSheetHeight) const;
    double FiguresMaxX2() const;
    double FiguresMinX1() const;
    double FiguresMinY1() const;
    // False when a full page refused the row (and said so).
    bool SetExtraDataCaption(int row, const QString& caption);
    // The captions in turn, up to the first that a full page refuses.
    void PresetExtraDataCaptions(const std::vector<std::pair<int, QString>>& captions);
    void PresetAgentCaptions();
    void PresetRetailChainCaptions();
    void PresetDatevCaptions();
    void PresetEdiInvoiceCaptions();
    void PresetEdiDespatchCaptions();
    void PresetEdiOrderCaptions();

    // --- Commands of the "Dimensioni", "Immagini" and "Preferenze" pages ---------------------------

    void UpdatePositionToolControls();
    // "Trasla", "Riduci" or "Azzera" over the region typed on the page.
    void ButtonPosizioniClick();
    void UpdateFontToolControls();
    void ChooseToolFont();
    void AssignFontToFields();
    void ScaleFontSizes();
    void SetDetailEndAtSegue();
    void SetDefaultLogo(int image, bool right);
    void SetDefaultWatermark();
    void SetFullPageBackground();
    void UsePdfTwinPath();
    void SetNumberYearRule();
    // Enter or Tab on a grid cell: "+" copies the cell above, numbers are rewritten, flags normalised.
    void GridCellKey(int grid, int key);
    void PickFigureNote();

    // --- Handlers ---------------------------------------------------------------------------------

    void ButtonOkClick();
    void ButtonAnnullaClick();
    void GridCellClick(int grid, int row, int column);
    void GridDoubleClick(int grid, int row, int column);
    void PageControlChange();

    // --- Components -------------------------------------------------------------------------------

    QWidget* Panel1;
    QPushButton* ButtonOk;
    QPushButton* ButtonAnnulla;
    QPushButton* ButtonImporta;
    QPushButton* ButtonCarattere;
    QPushButton* ButtonDisegno;
    QPushButton* ButtonColore;
    QPushButton* ButtonAllinea;
    QPushButton* ButtonDuplica;
    QPushButton* ButtonCancella;
    QPushButton* ButtonCopia;
    QPushButton* ButtonAggiungi;
    QPushButton* ButtonIncolla;
    QCheckBox* CheckTaglia;
    QPushButton* ButtonAttiva;
    QPushButton* ButtonDisattiva;
    QPushButton* ButtonDescrizioni;
    QPushButton* ButtonLarghezza;
    QPushButton* ButtonCalcolatrice;
    QPushButton* ButtonHelp;

    QTabWidget* PageControl1;
    QWidget* TabDimensioni;
    QWidget* TabTestata;
    QWidget* TabDatiAggiuntivi;
    QWidget* TabDettaglio;
    QWidget* TabTotali;
    QWidget* TabClienti;
    QWidget* TabCostanti;
    QWidget* TabSchema;
    QWidget* TabImmagini;
    QWidget* TabPreferenze;
    QWidget* TabNomi;
    QWidget* TabArticoli;
    QWidget* TabElettronico;

    // Grids 1 to 10 at index 0 to 9.
    std::array<QTableWidget*, kLayoutGridCount> Grids{};

    // "Dimensioni".
    QLabel* LabelAltezzaFoglio;
    QSpinBox* SpinAltezzaFoglio;
    QSpinBox* SpinLarghezzaFoglio;
    QSpinBox* SpinSpazioIniziale;
    QSpinBox* SpinSpazioSx;
    QSpinBox* SpinInizioDettaglio;
    QSpinBox* SpinFineDettaglio;
    QSpinBox* SpinPassoDettaglio;
    QLabel* LabelSchemaX;
    QLabel* LabelSchemaY;
    QLabel* LabelSegue;
    QPushButton* ButtonCentra;
    QComboBox* ComboCampoAggiuntivo;
    QCheckBox* CheckRettangoli;
    QCheckBox* CheckDimensioniFoglio;
    QPushButton* ButtonFineDettaglio;
    // The position tools.
    RadioGroupBox* RadioPosizioni;  // "Trasla", "Riduci", "Azzera"
    QCheckBox* CheckPosX;
    QCheckBox* CheckPosY;
    QLineEdit* EditDaX;
    QLineEdit* EditAX;
    QLineEdit* EditDaY;
    QLineEdit* EditAY;
    QLabel* LabelDiX;
    QLineEdit* EditDiX;
    QLabel* LabelDiY;
    QLineEdit* EditDiY;
    QPushButton* ButtonPosizioni;
    // The font tools.
    QPushButton* ButtonFont;
    QLineEdit* EditFont;
    RadioGroupBox* RadioAssegna;  // "tutti i dati", "il dettaglio"
    QPushButton* ButtonAssegna;
    QSpinBox* SpinPercCaratteri;
    RadioGroupBox* RadioRiduciAumenta;  // "riduci", "aumenta"
    QPushButton* ButtonRiduciCaratteri;

    // "Dati Aggiuntivi".
    QCheckBox* CheckSposta;
    QCheckBox* CheckIncollaNome;
    QPushButton* ButtonPredefiniti;
    QMenu* MenuPredefiniti;
    QPushButton* ButtonPosizioniDefault;
    QPushButton* ButtonValoreDefault;
    QLabel* LabelClienti;

    // "Costanti " and "   Nomi   ": the inline help.
    QTextEdit* HelpCostanti;
    QTextEdit* HelpNomi;

    // "Immagini": images 1 to 4.
    std::array<QCheckBox*, 4> CheckImmagine{};
    std::array<QLineEdit*, 4> EditImmagine{};
    std::array<QPushButton*, 4> ButtonSfoglia{};
    std::array<std::array<QSpinBox*, 4>, 4> SpinImmagine{};  // X1, X2, Y1, Y2
    std::array<QCheckBox*, 4> CheckCentraX{};
    std::array<QCheckBox*, 4> CheckCentraY{};
    QCheckBox* CheckRiportaPercorso;
    std::array<QPushButton*, 4> ButtonLogoSx{};
    std::array<QPushButton*, 4> ButtonLogoDx{};
    QPushButton* ButtonFiligrana;
    QPushButton* ButtonSfondo;
    QPushButton* ButtonDuplicatoPdf;
    QCheckBox* CheckPassoDiverso;
    QLineEdit* EditPassoFoto;
    QCheckBox* CheckFoto;
    QCheckBox* CheckCodBarRiga;
    QCheckBox* CheckCifreCodBar;

    // "Preferenze".
    QCheckBox* CheckSeparatore;
    QCheckBox* CheckSoloImporti;
    QCheckBox* CheckSoloVuote;
    QCheckBox* CheckDopo;
    QLabel* PanelColoreSeparatore;
    QPushButton* ButtonDefaultSeparatore;
    QCheckBox* CheckRighe;
    QLabel* PanelColoreRighe;
    QPushButton* ButtonDefaultRighe;
    QCheckBox* CheckColonne;
    QCheckBox* CheckDividi;
    QCheckBox* CheckDifferenzia;
    QComboBox* ComboCategorie;
    RadioGroupBox* RadioDoppio;
    QLineEdit* EditAnnotazioni;
    QSpinBox* SpinCifreNumero;
    QCheckBox* CheckAnno;
    QCheckBox* CheckNPrima;
    QPushButton* ButtonNAnno;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct IntControl {
        QSpinBox* spin;
        int DocumentLayout::*value;
    };
    struct RealControl {
        QLineEdit* edit;
        double DocumentLayout::*value;
    };
    struct FlagControl {
        QCheckBox* box;
        bool DocumentLayout::*value;
    };

    void BuildToolBar();
    void BuildDimensionsPage();
    void BuildImagesPage();
    void BuildPreferencesPage();
    void BuildPositionTools(QGridLayout* page);
    void BuildFontTools(QGridLayout* page);
    void BuildImageDefaults();
    void TakePagesIntoModel(bool& errorFlag);
    void CommitLayoutGridCell(int grid, int row, int column);
    void InstallGridBehaviour(QTableWidget* table, int grid);
    QTableWidget* NewGrid(QWidget* page, int grid);
    QWidget* NewGridPage(const QString& title, int grid);
    void FillGridRows(int grid);
    void StoreGridRows(int grid, DocumentLayout& layout, bool& errorFlag);
    void WidenSchema(const RecParDoc2& field);
    void ShowSchemaLines();
    // False, after saying why, when a page that moves its rows is full (its last row in use).
    bool DuplicateRowAt(int grid, int row);
    void ClearRowAt(int grid, int row);
    bool MovesRows(int grid) const;
    int PasteStartColumn(int grid) const;
    void ShowPanelColour(QLabel* panel, int colour);
    int PanelColour(const QLabel* panel) const;
    void SetVisibleWithLabel(QWidget* control, bool visible);
    QSpinBox* AddSpin(QGridLayout* layout, int row, int column, const QString& caption, int DocumentLayout::*value);
    QLineEdit* AddReal(QGridLayout* layout, int row, int column, const QString& caption,
                       double DocumentLayout::*value);
    QCheckBox* AddFlag(QGridLayout* layout, int row, int column, const QString& caption,
                       bool DocumentLayout::*value);

    std::vector<IntControl> intControls_;
    std::vector<RealControl> realControls_;
    std::vector<FlagControl> flagControls_;
    QHash<QWidget*, QLabel*> labels_;
    QSpinBox* spinColonne_ = nullptr;
    QLineEdit* editLarghezzaColonna_ = nullptr;
    QSpinBox* spinPassoAnnotazioni_ = nullptr;
    QLineEdit* editSeparatoreX1_ = nullptr;
    QLineEdit* editSeparatoreX2_ = nullptr;
    QLineEdit* editSeparatoreSpazio_ = nullptr;
    QLineEdit* editRigheX1_ = nullptr;
    QLineEdit* editRigheX2_ = nullptr;
    std::vector<QWidget*> photoControls_;
    std::vector<QWidget*> rowBarcodeControls_;
    bool filling_ = false;
};

// The one editor of the run.
TFormModPdP& LayoutEditorForm();
// Created by the program block at start.
void CreateLayoutParametersForm();

// Opens the editor on the layout name.extension of the layout folder in a mode (0 documents,
// 1 retail, 2 receipts); with x and y above 0 the field covering that point is selected first.
// True when the user confirmed (the layout is then stored).
bool EditLayoutModel(const QString& name, const QString& extension, int mode, double x, double y,
                     bool questionsLocked);

}  // namespace zel
