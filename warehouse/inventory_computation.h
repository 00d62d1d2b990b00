#pragma once

// The inventory data of the articles from the yearly stock ledger ("Calcola Dati per Inventario"),
// the article quantities carried back into the ledger and the quantity-change file as opening
// movements ("Riporta Saldi iniziali nel Magazzino"), and the unattended steps of the warehouse
// realignment built on the two. The routines work on the selected articles (`ValidoSel`) of the
// articles archive and on a plain set of options that the dialog fills from its controls.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace zel {

struct REC_PNOT2v;

struct InventoryRunOptions {
    bool carry = false;          // carry mode, else compute mode
    bool interactive = true;     // progress, final message, quantity-change records, "da Inventario" texts
    bool dialogShowing = false;  // the carry's final message needs the dialog on the screen
    int year = 0;                // the whole year analysed, and the carry year
    bool wholeYear = true;       // else the movements of the date's year up to the date
    QDate limitDate;
    int quantityItem = 0;        // 0 inventory, 1 current, 2 initial, 3 current and 4 inventory of a warehouse
    int costItem = 0;            // 0 inventory average, 1 average cost, 2 sales average (carry: last cost)
    int currentWarehouse = 0;    // index of the warehouse list of item 3
    int inventoryWarehouse = 0;  // index of the warehouse list of item 4
    bool errorList = false;
    bool updateOtherFields = false;
    bool alsoInitialQuantity = false;
    bool renameFields = false;
    bool carryNegatives = true;
    // The chosen items' texts, for the log entries.
    QString quantityItemText;
    QString costItemText;
    // Interactive runs only: the bar's maximum, then one step per movement and per article.
    std::function<void(int maximum)> startProgress;
    std::function<void()> stepProgress;
};

// The history files of the two runs, in the archive folder, and the report of bad ledger rows in
// the temporary folder.
inline constexpr char16_t kInventoryHistoryFile[] = u"CalcQInv.log";
inline constexpr char16_t kCarryHistoryFile[] = u"SaldiMag.log";
inline constexpr char16_t kInventoryErrorFile[] = u"ErrPnMInv.tmp";

// One line (date and time, station, text) of the history that a run's "Storico" shows.
void AppendWarehouseHistoryLine(const QString& historyName, const QString& text);

// The head of the report of bad ledger rows: rule, title, empty line, column heading, rule.
QStringList InventoryErrorReportHead();
// One report line: the movement's columns and the fault ("nel codice", "nella quantità", ...).
QString InventoryErrorReportLine(const REC_PNOT2v& movement, const QString& fault);
// The daily sold quantity with FormatCode 1 above 1000 or below a hundredth of fraction, else 10;
// the field's own code when that is larger.
QString FormatDailySoldQuantity(double quantity, int fieldFormatCode);
// The article field of a quantity item (a warehouse item adds the warehouse number to the base
// field); 0 when the role has no field.
int InventoryQuantityField(int quantityItem, int warehouseIndex, bool carry);

// Sums the year's ledger into the selected articles and writes the results into the chosen fields.
// False when nothing was written (missing field, a No, the ledger or the archive not accessible).
bool ComputeInventoryFromLedger(const InventoryRunOptions& options, bool negate);
// Appends one opening movement per selected article (per warehouse) to the ledger of the year or
// to its quantity-change file. False when the carry was cancelled or could not start, so that the
// pass that would follow is not run either.
bool CarryStockBalances(const InventoryRunOptions& options, bool quantityFile);
// Steps 2 to 5 of the realignment on the whole article archive, dated today (the realignment date).
void RunRealignmentSteps();

}  // namespace zel
