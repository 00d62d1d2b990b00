#pragma once

// Sizes and colours entry of articles: the record editor offers it in place of its "Note" button.
// The record being inserted is the base; the dialog "Inserimento Taglie e Colori" produces one new
// article per size and colour, each a copy of the base with code and description extended by parts
// of the size and colour. Mode 1 is a list (one article per row, all the editor's fields), mode 2 a
// matrix of the sizes (columns) and colours (rows) of the fields' lookup tables.
// SizeColourEntryEnabled (true when the entry mode is 1 or 2, the caller enabled it and the archive
// has the size or the colour field) is kept with the master-data commands.

#include "masterdata/masterdata_commands.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zel {

struct RecArchivio;
class GradientWidget;

// The dialog's parameters, kept in the personalisation file between uses. The second value of each
// pair is a count of characters from the start position.
struct SizeColourParameters {
    int lastTypedColumn = 3;
    int codeColourStart = 1;
    int codeColourCount = 2;
    int codeSizeStart = 1;
    int codeSizeCount = 4;
    int descriptionColourStart = 1;
    int descriptionColourCount = 12;
    int descriptionSizeStart = 1;
    int descriptionSizeCount = 4;
};
// Reads the parameters from the personalisation lines; values of 0 or less take their defaults.
SizeColourParameters LoadSizeColourParameters();
void StoreSizeColourParameters(const SizeColourParameters& parameters);

// What the entry works on, set by ConfigureSizeColourEntry and PrepareSizeColourGrid.
struct SizeColourEntryState {
    RecArchivio* archive = nullptr;
    int sizeField = 0;    // role 50, 0 when the archive lacks it
    int colourField = 0;  // role 51
    QString tableSuffix;  // the merchandise category number, or empty
    QStringList sizeValues;    // mode 2: the size table's values (matrix columns 1..)
    QStringList colourValues;  // mode 2: the colour table's values (matrix rows 1..)
    std::vector<int> activeFields;  // the editor's active fields in order (list column p + 2 holds entry p - 1)
    bool codeTooLong = false;
    bool descriptionTooLong = false;
};
extern SizeColourEntryState SizeColourEntry;

// The generated articles: row 0 the base record, rows 1.. the articles; column f - 1 holds field f.
extern std::vector<QStringList> GeneratedArticleTable;

// The colour as the matrix rows show it: the part before its last "#", trimmed; kept whole when it
// has no "#" or that part is empty or only digits.
QString ReducedColourText(const QString& colour);
// The part of a text from a 1-based start, count characters (empty beyond the text).
QString TextPart(const QString& text, int start, int count);
// The matrix cell of a marked combination: size part + "-" + colour part, with the code's parameters.
QString MatrixCellLabel(const QString& size, const QString& colour, const SizeColourParameters& parameters);

// Remembers the archive and its size and colour fields and sets SizeColourEntryEnabled.
void ConfigureSizeColourEntry(bool enable, RecArchivio* archive);
// The same, remembers the suffix and, when enabled, sizes the grid and the table for the mode and
// writes the headers.
void PrepareSizeColourGrid(const QString& tableSuffix, bool enable, RecArchivio* archive);
// Shows the dialog; on "OK" builds the table and returns true.
bool ShowSizeColourForm(const QString& tableSuffix, RecArchivio* archive);
// Whether table row `row` (1..) is an article to insert: in mode 1 when its list row has a size or
// colour, in mode 2 when its first five fields are not all empty.
bool GeneratedRowWanted(int row);

class TFormInsMis : public QDialog {
    Q_OBJECT
public:
    explicit TFormInsMis(QWidget* parent = nullptr);

    // Both modes: the grid's shape, headers and column widths for the current state.
    void SetUpGrid();
    void LoadParameters(const SizeColourParameters& parameters);
    SizeColourParameters ReadParameters() const;

    // Enter or Tab in a cell (mode 1: cleaning, formatting, codes; mode 2: marking).
    void GridCellKey(int key);
    // Mode 1: "+" handling and formatting of one cell, the codes of the row for columns 1 and 2.
    void EditListCell(int row, int column);
    // Mode 1: the row's code and description from its size and colour.
    void ComposeListRowCodes(int row);
    // Mode 1: the field's table for a cell of column 1 or 2 (double click, "Misure", "Colori").
    void PickSizeColourValue(int row, int column);
    // Mode 2: click toggles the cell.
    void ToggleMatrixCell(int row, int column);
    void SetMatrixCell(int row, int column, bool marked);
    bool MatrixCellMarked(int row, int column) const;
    // False, with the codes named, when a generated code is longer than the code field: then
    // nothing is to be inserted.
    bool BuildGeneratedArticles();
    bool GeneratedCodesFit();

    void BitBtnMisureClick();
    void BitBtnColoriClick();
    void BitBtnTuttiClick();
    void BitBtnAzzeraClick();
    void BitBtnOkClick();

    // Mode 1 field of a list column (column 1 size, 2 colour, p + 2 the active field p); 0 none.
    int FieldOfListColumn(int column) const;
    // The first column the user types in.
    int FirstTypedColumn() const;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetLista = nullptr;
    QWidget* TabSheetParametri = nullptr;
    QTableWidget* StringGrid1 = nullptr;  // the list (mode 1) or the matrix (mode 2)
    QPushButton* BitBtnMisure = nullptr;
    QPushButton* BitBtnColori = nullptr;
    QPushButton* BitBtnTutti = nullptr;
    QPushButton* BitBtnAzzera = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    GradientWidget* Panel1 = nullptr;
    QSpinBox* SpinUltimaColonna = nullptr;
    QSpinBox* SpinCodColDa = nullptr;
    QSpinBox* SpinCodColA = nullptr;
    QSpinBox* SpinCodMisDa = nullptr;
    QSpinBox* SpinCodMisA = nullptr;
    QSpinBox* SpinDesColDa = nullptr;
    QSpinBox* SpinDesColA = nullptr;
    QSpinBox* SpinDesMisDa = nullptr;
    QSpinBox* SpinDesMisA = nullptr;
    QWidget* SizeParametersBox = nullptr;
    QWidget* ColourParametersBox = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int code) override;

private:
    int mode() const;
    // A table value of a row, and the write that keeps the list column of an active field alike.
    QString rowValue(int row, int field) const;
    void setRowValue(int row, int field, const QString& value);
    void copyBaseIntoRow(int row);
    void composeMatrixArticle(int article, const QString& size, const QString& colour);
    void ensureTableRows(int rows);
    void addListRow();
};

// The form created at start and kept for the run.
TFormInsMis& SizeColourForm();

}  // namespace zel
