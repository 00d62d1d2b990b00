#pragma once

// The work of the bill-of-materials editor that needs no window: the grid's columns, filling the
// grid from the loaded bill and building the bill back from it, the cost and weight of the finished
// product, the editor's preferences and the article lists (".Ldb") the grid is copied to and pasted
// from.

#include <QString>
#include <QStringList>

class QTableWidget;

namespace zel {

struct ELEM;
struct RecArchivio;

enum BomColumn {
    kBomNumberColumn = 0,
    kBomCodeColumn,
    kBomDescriptionColumn,
    kBomQuantityColumn,
    kBomScrapColumn,
    kBomFormulaColumn,
    kBomUnitColumn,
    kBomUnitCostColumn,
    kBomRowCostColumn,
    kBomWeightColumn,
    kBomReferenceColumn,
    kBomColumnCount
};

// The rows the grid keeps free below the bill's components.
inline constexpr int kBomSpareRows = 300;

QStringList BomColumnTitles();
// The format code of a column's numbers; 1 for the text columns.
int BomColumnFormatCode(int column);

// One set for the editor on an article's bill and one for the bill of a document row.
struct BomEditorPreferences {
    int costChoice = 0;  // 0 "Ultimo", 1 "Medio attuale", 2 "Medio storico"
    int enterLimit = 2;  // the column (index into columns 1..10) up to which Enter moves right
    bool updateFinishedProduct = true;
    bool refreshComponentCost = true;
    bool searchDescription = false;
    bool followUpCodeChange = true;
    bool updateSalePrice = true;  // row mode only
};
BomEditorPreferences LoadBomEditorPreferences(bool rowMode);
void StoreBomEditorPreferences(bool rowMode, const BomEditorPreferences& preferences);
// "Foto": the component's photo shown; remembered between runs.
bool& BomEditorShowsPhoto();

// The article role of a cost choice: 28, 52, else 31.
int BomCostChoiceRole(int choice);

// Quantity x unit cost, the scrap added (a scrap of 100 or more keeps its part below 100).
double BomRowCost(double quantity, double unitCost, double scrap);

// The last row with a code.
int LastUsedBomRow(const QTableWidget* grid);

// What the cost computation works with.
struct BomCostContext {
    RecArchivio* articles = nullptr;
    ELEM* composed = nullptr;  // the finished product
    int costChoice = 0;
};
struct BomCostTotals {
    double cost = 0;
    double weight = 0;
    bool numericError = false;
};
// Every used row's cost written into its cell, with refresh first taking each found component's
// cost, unit (when empty) and weight from the article ("Articolo Composto da se stesso" for the
// finished product itself). A bad number counts as 0 and sets the flag.
BomCostTotals ComputeBomCosts(QTableWidget* grid, bool refresh, const BomCostContext& context);

// Titles, row numbers and one row per node of the loaded bill; the row count raised to the
// components + kBomSpareRows.
void FillBomGridFromLoadedBom(QTableWidget* grid, RecArchivio* articles);
// A chosen article into a row: code, description, the chosen cost, unit and weight, quantity 1
// when empty. False when the article has no code (the row is filled all the same).
bool FillBomRowFromArticle(QTableWidget* grid, int row, const BomCostContext& context, const ELEM* article);
// The used rows with a code as the loaded bill (codes upper case, references within 0..250).
void BuildLoadedBomFromGrid(const QTableWidget* grid);

// The used rows' columns 1..10, one line each; with append added to the file's end (a new file
// when it cannot be appended). False when the file could not be written.
bool WriteBomListFile(const QTableWidget* grid, const QString& path, bool append);
// Groups of 10 lines into the rows after the last used one, the row count raised while fewer than
// 100 rows are left; a last group cut short leaves its missing cells empty. The rows read; -1 when
// the file does not open.
int ReadBomListFile(QTableWidget* grid, const QString& path);

}  // namespace zel
