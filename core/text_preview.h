#pragma once

// Printing of grids as plain text: the shared entry every grid-printing form calls, the choice
// between the graphic print and the text preview (kept per calling form), the fixed-width text
// layout of a grid, the editor "Anteprima dati" (also a small rich-text file editor), the page
// preview "Anteprima di stampa" and the inline help pages of forms.

#include "core/output_hooks.h"
#include "core/window_positions.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QScrollArea;
class QStackedWidget;
class QTextDocument;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;

class QAction;
class QMenu;
class QMenuBar;

namespace zel {

// --- Text print settings ----------------------------------------------------------------------------

extern int& TextPrintSheetWidth;   // millimetres
extern int& TextPrintSheetHeight;  // millimetres
extern bool& PrinterLandscape;     // the sheet height is then the line width
extern int& TextPrintLineSpacing;  // lines per grid row
extern int& TextPrintWrapLines;    // continuation lines for long cells, 0 = none
extern bool& TextPrintCutWords;
extern bool& TextPrintRowSeparator;
extern bool& TextPrintColumnSeparator;
extern bool& TextPrintStackedColumns;

// One letter per preview slot: "S" graphic print, "N" text preview (missing or blank = graphic).
extern QString& PreviewModeFlags;
// The mode of the print being run; the print forms may switch it for the next run.
extern bool& PreviewInTextMode;

// Sheet width/height of 30 mm or less become 210/297, a character size below 4 becomes 9, a line
// spacing above 300 becomes 1.
void ClampTextPrintSettings();
// round((sheet width x 0.91) / (font size x 0.21)) - 1; 0 when the font size is 0.
int ComputePreviewCharsPerLine();
// The printer's orientation from the default printer.
void ReadPrinterOrientation();

// --- Text layout of a grid ----------------------------------------------------------------------------

// The cells of a grid as rows of texts (short rows read as empty cells).
struct TextGrid {
    std::vector<QStringList> rows;
    int columnCount = 0;
    QString cell(int column, int row) const;
    int lastRow() const { return static_cast<int>(rows.size()) - 1; }
    int lastColumn() const { return columnCount - 1; }
};
TextGrid TextGridFromTable(const QTableWidget* grid);

// One text rendering: the column widths and the lines written.
class GridTextLayout {
public:
    static constexpr int kMaxColumn = 100;

    // Measures and fits the columns (the label text and colour are set too).
    void ComputeGridTextColumnWidths(const TextGrid& grid, int firstColumn, int lastColumn, const QString& mask,
                                     int lastRow, int firstRow);
    // Writes the rows 0..last row; header end 0 or -3 means the last row.
    void RenderGridTextRows(const TextGrid& grid, const GridLeftAlignedColumns& leftAligned, int headerEnd,
                            int lastRow);

    void AddTextPreviewLine(const QString& text);
    void AddTextPreviewUnderline();
    void AddTextPreviewDashLine();
    void AppendCellToPendingLine(QString& line, const QString& text) const;

    QStringList lines;
    QString widthLabel;
    QColor widthLabelColour;
    int available = 0;
    int firstAvailable = 0;
    int lineWidth = 0;
    bool fits = true;
    bool wrapping = false;
    bool stacked = false;
    int firstColumn = 0;
    int lastColumn = -1;
    std::array<int, kMaxColumn + 1> widths{};
    std::array<bool, kMaxColumn + 1> shrinkable{};
    std::array<bool, kMaxColumn + 1> selected{};
    QString separator = QStringLiteral(" ");
    QString pending = QStringLiteral(" ");

private:
    int PickWidestShrinkableColumn() const;
    void Measure(const TextGrid& grid, int fromRow, int toRow, int& sum, int& count);
    QString PadCellText(const QString& text, int column, int extra,
                        const GridLeftAlignedColumns& leftAligned) const;
};

// A blank mask becomes "SSSSSSSSS"; a mask selecting no column writes nothing.
void FillGridTextPreview(GridTextLayout& layout, const TextGrid& grid, int firstColumn, int lastColumn,
                         QString mask, const GridLeftAlignedColumns& leftAligned, int headerEnd, int lastRow,
                         int firstRow);

// --- Grid printing ----------------------------------------------------------------------------------

// "Ds_" + the slot in two digits + the company settings suffix.
QString PreviewSlotSettingsName(int slot);
void SelectPreviewSlot(int slot);
void StorePreviewModeInMask(int slot);

void PreviewGridForPrint(QTableWidget* grid, int slot, int firstColumn, const QString& noteText,
                         const QString& title, QString& mask, const GridLeftAlignedColumns& leftAligned,
                         int headerEnd, int lastRow, int firstRow, int lastColumn);
void GridPreviewLoop(QTableWidget* grid, int slot, int firstColumn, const QString& title, QString& mask,
                     const GridLeftAlignedColumns& leftAligned, int headerEnd, int lastRow, int firstRow,
                     int lastColumn, bool extraNote, bool companyHeaderNote);

// --- The editor "Anteprima dati" --------------------------------------------------------------------

class TFormAnteprimaSt : public QDialog {
public:
    explicit TFormAnteprimaSt(QWidget* parent = nullptr);

    QTextEdit* RichEdit1;
    QLabel* FontStampa;  // carries the print font
    QLabel* Label1;      // the line width of the last grid rendering
    QPushButton* BitBtn3x;      // "Parametri"
    QPushButton* BitBtn4x;      // "Salva"
    QPushButton* PrintButton;   // "Stampa"
    QPushButton* JvXPButton1;   // "Vis. Pag."
    QPushButton* EmailButton;   // "E-mail"
    QPushButton* CloseButton;   // "Esci"
    QMenuBar* MainMenu;
    QMenu* File1;   // "File"
    QMenu* Edit1;   // "Modifica", also the editor's pop-up menu
    QAction* Open1;
    QAction* Save1;
    QAction* Saveas1;
    QAction* Print1;
    QAction* Printersetup1;
    QAction* Exit1;
    QAction* Cut1;
    QAction* Copy1;
    QAction* Paste1;
    QAction* Delete1;
    QAction* Selectall1;
    QAction* Selezionaecopia1;
    QAction* Font1;

    QString FileName;
    QString TitlePrefix;
    bool ParametersRequested = false;

    void FormCreate();
    void Open1Click();
    void Open(const QString& path);
    void Save1Click();
    void Saveas1Click();
    void Print1Click();
    void Printersetup1Click();
    void Font1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();
    void Selectall1Click();
    void Selezionaecopia1Click();
    // On opening the "Modifica" menu or the pop-up menu.
    void Edit1Click();
    void Email1Click();
    void JvXPButton1Click();
    void BitBtn3xClick();
    void BitBtn4xClick();
    void Exit1Click();
    void Close1Click();
    // True when the form may close.
    bool FormCloseQuery();
    void FormClose();

    void SetEditable(bool editable);
    void AddLine(const QString& line);
    QString PlainText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void SaveTo(const QString& path);
    KeptWindowPlacement placement_;
};

// The one editor of the run (created on first use).
TFormAnteprimaSt* TextPreviewForm();

void ClearTextPreview();
void AddTextPreviewLine(const QString& text);
// True unless the user left with "Parametri" and confirmed the parameters (render again).
bool ShowTextPreviewDialog(QTableWidget* grid, int firstColumn, int lastColumn, bool showNextPrintChoice,
                           QString& mask);
void ShowTextPreviewFile(const QString& caption, const QString& path, bool editable, bool chooseFile,
                         bool showPrint);
void CreateHelpPlaceholderFile(const QString& path);
void CopyGridToPreviewGrid(const QTableWidget* grid);
void CopyFieldListToPreviewGrid(const QTableWidget* grid);
// The hidden grid of the editor for tables built on the fly.
QTableWidget* PreviewGrid();

// --- The page preview "Anteprima di stampa" -----------------------------------------------------------

class TFormAnteprimaSt3 : public QDialog {
public:
    explicit TFormAnteprimaSt3(QWidget* parent = nullptr);
    ~TFormAnteprimaSt3() override;

    QTextEdit* Editor;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* tabPreview;
    QPrintPreviewWidget* JvPreviewDoc1;
    QComboBox* cbScaleMode;  // "Altezza", "Larghezza", "Zoom", "Più pagine"
    QLabel* LabelScale;
    QSpinBox* udZoom;
    QSpinBox* udCols;
    QSpinBox* udRows;
    QCheckBox* mnuMargins;  // "Margini"
    QLabel* LabelPages;     // "Pag. %d"
    QPushButton* PrintButton;
    QPushButton* SetupButton;
    QPushButton* BitBtn2n;
    // "Più pagine": the pages in columns x rows, as many as fit the view.
    QStackedWidget* PreviewStack;
    QScrollArea* PageGridArea;
    QWidget* PageGrid;

    void LoadFile(const QString& path);
    void cbScaleModeChange();
    void udZoomClick();
    void udColsClick();
    void udRowsClick();
    void mnuMarginsClick();
    void Label2Click();
    void tabPreviewShow();
    void TabSheet1Show();
    void Print1Click();
    void Printersetup1Click();
    void BitBtn2nClick();
    void Close1Click();
    void FormClose();
    int PageCount() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;

public:
    // The pages of "Più pagine" (rendered for the screen) and their layout.
    const std::vector<QImage>& PageImages() const { return pageImages_; }
    QRect PageGridCell(int page) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyOffsets();
    void RefreshControls();
    void RenderPageImages();
    void LayoutPageGrid();
    std::vector<QImage> pageImages_;
    std::unique_ptr<QPrinter> printer_;
    KeptWindowPlacement placement_;
};

void ShowRichTextPagePreview(const QString& path);

// Lays the document out on the pages of the printer (its page size and margins) and paints them;
// with margin lines, the margins show as dotted lines on each page. Returns the page count.
int PaintDocumentPages(const QTextDocument& document, QPrinter& printer, bool marginLines);
// The same pages as pictures at the given resolution, for the screen.
std::vector<QImage> RenderDocumentPages(const QTextDocument& document, const QPrinter& printer, bool marginLines,
                                        int dotsPerInch);

// --- Help pages in forms ------------------------------------------------------------------------------

// Whether forms show their inline help pages.
extern bool& FormHelpDisplayOn;
// The help page last loaded by LoadFormHelpPage, for the command that shows the current help text.
extern QString& CurrentFormHelpFile;

// Loads "Help\" + form name + page + ".rtf" into the rich edit (cleared when the page changes) while
// show and FormHelpDisplayOn are on; a negative page reloads the page last loaded.
void LoadFormHelpPage(QTextEdit* richEdit, bool show, const QString& formName, int page);

}  // namespace zel
