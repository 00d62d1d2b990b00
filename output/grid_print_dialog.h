#pragma once

// The grid print "Parametri di Stampa": any table previewed, printed or written as a PDF through the
// page layout, with each caller's settings kept in its own ".Dst" file and whole dialog states kept
// as configurations.

#include "core/output_hooks.h"
#include "output/grid_page_layout.h"

#include <QDialog>
#include <QString>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zel {

class SettingsBlockReader;
class SettingsBlockWriter;

// The caller's next print: this tabular print, or its text print.
extern bool& TabularPrintSelected;

// The only entry: opens the dialog on the caller's grid (row 0 the titles), or with pdfDirect writes
// a PDF in the exchange folder at once. columnMask comes back as chosen.
void ShowGridPrintDialog(QTableWidget* sourceGrid, int rowCount, int separatorRow, int headerMode, int footerMode,
                         int orientation, const GridLeftAlignedColumns& leftAlignedColumns, QString& columnMask,
                         const QString& settingsName, const QString& title, const QString& pdfName, bool pdfDirect);

// The hook of the base's grid previews: the request's rows firstRow (the titles) to lastRow, the
// company header and the caller's note as header and footer when the request says so; the caller's
// next print follows " Prossima stampa ".
void ShowGridPrintRequest(GridPrintRequest& request);

// The settings file of a settings name: SysFolder + name ("Default" when blank) + company suffix
// + ".Dst".
QString GridPrintSettingsFile(const QString& settingsName);

// The line-spacing choices, as the combo box shows them.
QStringList LineSpacingItems();

enum class GridPrintAction { None, Preview, Print, Pdf };

class TFormAntStGrf : public QDialog {
    Q_OBJECT
public:
    explicit TFormAntStGrf(QWidget* parent = nullptr);
    ~TFormAntStGrf() override;

    // Steps of the opening: the memos emptied, the modes, the settings file, the print grid.
    void Prepare(QTableWidget* sourceGrid, int rowCount, int separatorRow, int headerMode, int footerMode,
                 int orientation, const GridLeftAlignedColumns& leftAlignedColumns, const QString& columnMask,
                 const QString& settingsPath, const QString& title);
    // The print grid from the source: an index row on top, the saved column order when kept.
    void FillPrintGrid(QTableWidget* sourceGrid);

    // Settings file and configurations.
    void LoadDatiSt(const QString& path);
    bool SaveDatiSt(const QString& path);
    bool SalvaIn(const QString& path);
    void CaricaDa(const QString& path);

    // The page values and masks of the controls into PrintSettings (before every run and at the end);
    // false when the line spacing did not parse (the previous one is kept).
    bool ReadControlsIntoSettings();
    void ShowSettingsInControls();
    // The totals row, then the rendering grid and the options into GridPageInput.
    void BuildPrintGrid();
    void AddTotalsRow();
    void RemoveTotalsRow();
    // One run of the chosen action; false after a drawing failure.
    bool RunGridPrint(GridPrintAction action);
    // The PDF of the print; direct: in the exchange folder under the proposed name.
    void ExportGridToPdf(bool direct, const QString& pdfName);
    // The last print-grid row with text in any column but the first (1 when none).
    int LastContentRow() const;
    int RowCount() const { return rowCount_; }
    GridPrintAction Action() const { return action_; }
    void ClearAction() { action_ = GridPrintAction::None; }

    // Handlers.
    void PreviewButtonClick();
    void PrintButtonClick();
    void PdfButtonClick();
    void ExportButtonClick();
    void CloseButtonClick();
    void NextPrintGroupClick();
    void StoreConfigurationClick();
    void LoadConfigurationClick();
    void OpenPdfFolderClick();
    void SaveDefaultClick();
    void SelectAllPrintClick();
    void DeselectAllPrintClick();
    void SelectAllTotalsClick();
    void DeselectAllTotalsClick();
    void PrintListGroupClick();
    void LineColourClick();
    void GridFontClick();
    void HeaderFontClick();
    void FooterFontClick();
    void InsertHeaderClick();
    void ClearHeaderNotesClick();
    void ClearHeaderDataClick();
    void ClearFooterNotesClick();
    void ClearFooterDataClick();
    void SortClick();
    void InsertRowClick();
    void DeleteRowClick();
    void Renumber();
    void EditFirstRowColumnClick();
    void HeaderPrintClick();
    void FooterPrintClick();
    void RoundingGridDblClick(int row);

    QTabWidget* Pages;
    // "Parametri"
    QLineEdit* TitleEdit;  // "Titolo"
    QSpinBox* LeftMarginEdit;
    QSpinBox* RightMarginEdit;
    QSpinBox* TopMarginEdit;
    QSpinBox* BottomMarginEdit;
    QSpinBox* CopiesEdit;
    QPushButton* LineColourPanel;
    QComboBox* LineSpacingCombo;  // "Interlinea"
    QSpinBox* BlockSpacingEdit;
    QSpinBox* SizeAdjustmentEdit;
    QGroupBox* OrientationGroup;
    QButtonGroup* Orientation;
    QSlider* ZoomSlider;  // "Ingrandimento anteprima"
    QSpinBox* MaxCharsEdit;  // "Max car. colonna"
    QCheckBox* GridLinesBox;       // "Stampa griglia"
    QCheckBox* AverageColumnsBox;  // "Media colonne"
    QCheckBox* TruncateBox;        // "Tronca dati"
    QCheckBox* ShortenBox;         // "Taglia"
    QCheckBox* KeepOrderBox;       // "Mantieni l'ordine delle colonne"
    QCheckBox* EditFirstRowColumnBox;  // "Modifica dati prima riga/colonna"
    QCheckBox* RenumberBox;        // "Rinumera"
    QPushButton* GridFontButton;
    QGroupBox* NextPrintGroup;  // " Prossima stampa "
    QButtonGroup* NextPrint;    // 0 "Testo -> Word", 1 "Tabellare"
    // "Intestazione e Note"
    QCheckBox* HeaderPrintBox;      // "Stampare "
    QCheckBox* HeaderEveryPageBox;  // "su ogni inizio pag."
    QCheckBox* HeaderBorderBox;     // "con bordo"
    QCheckBox* HeaderSaveBox;       // "Salva Intestazione"
    QPushButton* HeaderFontButton;
    QPushButton* InsertHeaderButton;  // "Ins. Intestazione"
    QPushButton* ClearHeaderNotesButton;
    QPushButton* ClearHeaderDataButton;
    QPlainTextEdit* HeaderNotes;
    QPlainTextEdit* HeaderData;
    QCheckBox* FooterPrintBox;   // "Stampare"
    QCheckBox* FooterBorderBox;  // "con bordo"
    QCheckBox* FooterSaveBox;    // "Salva Note finali"
    QPushButton* FooterFontButton;
    QPushButton* ClearFooterNotesButton;
    QPushButton* ClearFooterDataButton;
    QPlainTextEdit* FooterNotes;
    QPlainTextEdit* FooterData;
    // "Dati"
    QTableWidget* PrintGrid;
    QPushButton* InsertRowButton;
    QPushButton* DeleteRowButton;
    QPushButton* SortButton;  // "Ordina"
    QGroupBox* PrintListGroup;  // " Dati da stampare "
    QListWidget* PrintList;
    QPushButton* SelectAllPrintButton;
    QPushButton* DeselectAllPrintButton;
    // "Totali"
    QCheckBox* TotalsPrintBox;  // "Stampare i Totali "
    QLineEdit* TotalsLabelEdit;
    QSpinBox* TotalsColumnEdit;  // "sulla colonna"
    QListWidget* TotalsList;
    QPushButton* SelectAllTotalsButton;
    QPushButton* DeselectAllTotalsButton;
    QTableWidget* RoundingGrid;  // "Arrotondamento sui totali colonna"
    // Buttons
    QPushButton* PreviewButton;  // "Anteprima"
    QPushButton* PrintButton;    // "Stampa"
    QPushButton* PdfButton;      // "PDF ->"
    QPushButton* ExportButton;   // "Esporta"
    QPushButton* CloseButton;    // "Chiudi"
    QPushButton* StoreButton;
    QPushButton* LoadButton;
    QPushButton* OpenPdfFolderButton;
    QPushButton* SaveDefaultButton;  // "Salva in Default"
    QPushButton* AsPrinterButton;    // "Come Stampante", hidden

    PrintFont gridFont;
    PrintFont headerFont;
    PrintFont footerFont;
    int lineColour = 0x008000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetFixedCells();
    void FillColumnLists();
    void FillRoundingGrid();
    void ColourRoundingGrid();
    QString TotalsRoundingFromGrid() const;
    QString IndexRowText() const;
    void ReadNoteBlocks(SettingsBlockReader& reader, bool headerSaved, bool footerSaved);
    void WriteNoteBlocks(SettingsBlockWriter& writer) const;
    void ApplyMemoFonts();
    void ShowLineColour();
    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);

    int rowCount_ = 0;
    int separatorRow_ = -3;
    GridLeftAlignedColumns leftAligned_;
    QString settingsPath_;
    GridPrintAction action_ = GridPrintAction::None;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace zel
