#pragma once

// The production run without its window: the list grid's columns and its rows turned into detail
// rows, the run settings of the personalisation file, the explosion of the rows through their bills
// of materials into the requirement list and the explosion lines, the three result grids of the work
// bill and the largest quantity the stock allows to produce.

#include "core/warehouse_hooks.h"
#include "documents/document_records.h"
#include "documents/goods/goods_services.h"

#include <QString>

#include <functional>
#include <list>

class QTableWidget;

namespace zel {

struct ELEM;

// The list grid.
inline constexpr int kRunCodeColumn = 1;
inline constexpr int kRunDescriptionColumn = 2;
inline constexpr int kRunQuantityColumn = 3;
inline constexpr int kRunUnitColumn = 4;
inline constexpr int kRunReferenceColumn = 5;
inline constexpr int kRunFirstExtraColumn = 6;     // additional columns 1..6 in 6..11
inline constexpr int kRunFirstCategoryColumn = 12;  // categories of kinds 6, 3, 4, 5 in 12..15
inline constexpr int kRunWarehouseColumn = 15;
inline constexpr int kRunBomColumn = 16;
inline constexpr int kRunColumnCount = 17;
inline constexpr int kRunGridRows = 301;
// The category kind of each of the columns 12..15.
inline constexpr int kRunCategoryKinds[4] = {6, 3, 4, 5};

inline constexpr int kWorkBillColumnCount = 18;
inline constexpr int kExplosionColumnCount = 18;
inline constexpr int kSummaryColumnCount = 16;
// Work-bill columns.
inline constexpr int kBillCode = 1, kBillDescription = 2, kBillExisting = 3, kBillNeeded = 4, kBillRemaining = 5,
                     kBillToOrder = 6, kBillUnit = 7, kBillSupplierCode = 8, kBillSuppliers = 9, kBillCost = 10,
                     kBillReference = 11, kBillFirstExtra = 12;

// The finished product is depth 1: twelve levels are explored.
inline constexpr int kProductionDepthLimit = 12;
// The cached stock of an article not read yet; any value not above kUnreadStockLimit is unread.
inline constexpr double kUnreadStock = -333334;
inline constexpr double kUnreadStockLimit = -333333;

// The run settings, kept in zeultima.dat.
inline constexpr int kRunDescriptionLine = 121;
inline constexpr int kWorkBillDescriptionLine = 130;
inline constexpr int kRunNumberLine = 179;
inline constexpr int kWorkBillNumberLine = 180;
inline constexpr int kConsiderStockLine = 194;
inline constexpr int kWarnNegativeStockLine = 395;
// 396 is the printed-means-in-production flag (documents/goods/goods_services.h).
// 403-406 are the counter's unload number and categories; 410 is read by the warehouse too.
inline constexpr int kRunActiveWarehouseLine = 410;

struct ProductionRunSettings {
    QString description;          // empty: shown as "Produzione"
    int runNumber = 1;
    QString workBillDescription;  // empty: shown as "Distinta di Lavorazione"
    int workBillNumber = 1;
    bool considerStock = false;        // "Produrre considerando la Quantità esistente"
    bool warnNegativeStock = false;    // "Segnalare se la giacenza di un articolo è minore di zero"
    bool printedMeansInProduction = false;
    int activeWarehouseCode = 0;
};
ProductionRunSettings LoadProductionRunSettings();
void StoreProductionRunSettings(const ProductionRunSettings& settings);

// --- Rows ---------------------------------------------------------------------------------------------

// The row of the list grid as a detail row, without an article attached; VAT, last cost and price
// 1 come from the article when the code finds one. Cells that do not read as numbers set the flag.
ARTC ProductionGridRowToDetail(const QTableWidget* grid, int row, bool& numericError);
// The last list-grid row with a code; 0 when none.
int LastProductionRow(const QTableWidget* grid);

// The working list for the list files: every grid row from 1 to the last with a code, rows without a
// code included, mapped as ProductionGridRowToDetail does.
void ProductionGridToRows(const QTableWidget* grid, bool& numericError);

struct ProductionRowsBuild {
    bool nonZero = false;  // some row has a quantity
    bool single = false;   // maximum mode over one article: its quantity is 1
    bool numericError = false;
};
// Rebuilds the working list (the current document's rows) from the list grid. Maximum mode over a
// single article makes one unit; otherwise the quantity cells, less each article's current
// quantity when considerStock is set (never below 0).
ProductionRowsBuild BuildProductionRows(const QTableWidget* grid, bool maximumMode, bool considerStock);

// --- Explosion ----------------------------------------------------------------------------------------

// One line of the explosion.
struct CompLavDet {
    ELEM* PCLAV = nullptr;
    ARTC RecArt;  // Ncolli holds the number of the finished product the line belongs to
    bool PF = false;
    bool Valido = false;
    QString sNumPF;
};

// The total need of one code.
struct CompLavTot {
    ELEM* PCLAV = nullptr;
    QString CODART;  // upper-cased
    double TOTQTA = 0;
};

struct WorkBillLists {
    std::list<CompLavDet> lines;         // newest first
    std::list<CompLavTot> requirements;  // ascending by code, one entry per code
    int finishedCount = 0;
    bool considerStock = false;
    bool makeLines = false;
};
extern WorkBillLists& WorkBill;

void FreeWorkBillLists();
// Explodes every row whose article is found. With considerStock the sub-assemblies draw on the
// articles' stock, read once into each element's QtaAtt.
void ExplodeProductionRows(ARTC* rows, bool considerStock, bool makeLines);
void ExplodeBomNode(ARTC& row, int depth);
void AddRequirementTotal(ARTC& row, bool makeLine);
void AddExplosionLine(const ARTC& row, bool finished);

// --- Results --------------------------------------------------------------------------------------------

struct WorkBillView {
    bool packages = false;  // "x confezioni"
    bool decimals = false;  // "decimali"
    QString reference;      // the run's document reference
};
struct WorkBillResult {
    int listed = 0;  // rows written
    bool toOrder = false;
};
// The work bill "Distinta": the rows whose article is unknown first, then the requirement list.
WorkBillResult FillWorkBillGrid(QTableWidget* grid, ARTC* rows, const WorkBillView& view);

struct ExplosionTotals {
    double rawMaterialCost = 0;
    double finishedCost = 0;
    double weight = 0;
};
// The lines take their articles' data, then fill "Esplosione" oldest first.
ExplosionTotals FillExplosionGrid(QTableWidget* grid, const QString& reference);
// Every valid line absorbs the older valid lines of the same code.
void MergeExplosionLines();
// "Riepilogo": the valid lines after the merge, oldest first.
void FillSummaryGrid(QTableWidget* grid, const QString& reference);

struct MaximumProduction {
    bool computed = false;  // false with an empty requirement list
    double value = 0;
    QString limitingCode;
};
MaximumProduction ComputeMaximumProduction();
// "-" when not computed, else M - 0.4999 as an integer.
QString FormatMaximumProduction(const MaximumProduction& maximum);
// The code alone when longer than 15 characters, else "Art. Insuff. " + the code; empty without one.
QString FormatLimitingArticle(const QString& code);

// --- Posting ----------------------------------------------------------------------------------------------

// The stock posting of one side of the run (type 6 the finished articles, 7 their components).
struct ProductionPostingServiceHooks {
    std::function<bool(const StockPostingRequest& request)> post;
};
ProductionPostingServiceHooks& ProductionPostingServices();

// "Pd" + the number, "Pd" alone for 0.
QString ProductionRunReference(int runNumber);

}  // namespace zel
