#pragma once

// The stock valuation "Inventario di Magazzino": the selected articles with the quantity of one of
// their quantity fields valued at one of their cost or price fields, filtered, totalled and
// optionally grouped by a further field with partial rows. Only the article archive is read.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zel {

struct ELEM;
struct RecArchivio;

inline constexpr int kValuationColumns = 9;
inline constexpr int kValuationBasisCount = 12;
inline constexpr int kValuationFilterCount = 5;
// Partial rows carry this in columns 1, 3 and 8.
inline constexpr char16_t kValuationPartialMark[] = u"---";
inline constexpr char16_t kValuationErrorFile[] = u"ErrorNum.tmp";

// The article roles of the valuation bases (items 0 to 11) and of the quantity items 0 to 2.
inline constexpr std::array<int, kValuationBasisCount> kValuationBasisRoles{28, 29, 30, 31, 52, 41, 36, 6, 7, 8, 9, 10};
inline constexpr std::array<int, 3> kValuationQuantityRoles{21, 22, 40};

// The FormatCode of a basis' unit value: purchase costs for items 0 to 5, sales prices beyond.
int ValuationBasisFormatCode(int basisItem);

enum ValuationFilter { FilterAboveZero, FilterNonZero, FilterBelowZero, FilterZero, FilterAll };

struct StockValuationOptions {
    int basisItem = 0;
    int quantityItem = 1;          // 0 initial, 1 current, 2 inventory, 3 current / 4 inventory of a warehouse
    int currentWarehouse = 0;      // index in the warehouse list of item 3
    int inventoryWarehouse = 0;    // index in the warehouse list of item 4
    int filterItem = FilterNonZero;
    bool withoutAmounts = false;   // "senza gli importi"
    bool testQuantities = false;   // "le quantità" shown and chosen
    QString extraFieldName;        // the additional field, by name
    bool grouping = false;         // "Calcolare i parziali per questo campo"
    bool codeFromField = false;    // "Visualizzare come \"Codice\" il campo"
    QString codeFieldName;
};

// The article field of a quantity item; 0 when its role has no field.
int ValuationQuantityField(const RecArchivio* articles, const StockValuationOptions& options);
// The article field of a basis; 0 when its role has no field.
int ValuationBasisField(const RecArchivio* articles, int basisItem);
// Whether the filter keeps a tested value.
bool ValuationFilterKeeps(int filterItem, double tested);

// The counting pass: `ValidoGrd` of every selected article set when the filter keeps it (articles
// whose "No Inventario" is exactly "1" never), its amount in `VALORE_CAMPO`. The number kept.
int CountValuationArticles(RecArchivio* articles, const StockValuationOptions& options);

struct StockValuationList {
    // Data rows (grid rows 1 and on), kValuationColumns cells each, column 0 numbered.
    std::vector<QStringList> rows;
    int kept = 0;
    double totalQuantity = 0;
    double totalAmount = 0;
    // The fields used: the additional field (role 2 when the named one is missing) and the code
    // column's field.
    int extraField = 0;
    int codeField = 0;
    bool numericErrors = false;
};

// The listing pass after the counting pass: one row per kept article in list order, or with
// grouping each group's rows followed by its partial row. Texts that are not numbers are listed in
// errorFilePath (when given) and count as 0.
StockValuationList ListValuationArticles(RecArchivio* articles, const StockValuationOptions& options, int kept,
                                         const QString& errorFilePath);
// Both passes.
StockValuationList ComputeStockValuation(RecArchivio* articles, const StockValuationOptions& options,
                                         const QString& errorFilePath);

// The label of a group key: "07 Name" for an integer key 1..250 of a category field, else the key.
QString ValuationGroupLabel(const RecArchivio* articles, int field, const QString& key);

// The count and totals labels.
QString ValuationCountLabel(int kept);
void ValuationTotalsLabels(const StockValuationList& list, bool withoutAmounts, QString& countLabel,
                           QString& totalsLabel);
// "(Valorizzazione al " + [basis + " - "] + quantity [+ " " + warehouse] + " - " + " " + filter + ")".
QString ValuationInfoText(const QString& basisText, const QString& quantityText, const QString& warehouseText,
                          const QString& filterText);

// "solo parziali": rows that are not partial rows emptied from column 1 on, the partial rows moved up.
void KeepOnlyPartialRows(std::vector<QStringList>& rows);

// "Copia su": one document row per used row whose column 8 is not "---", written as a new article
// list file. The articles' selection and list start are left as they were. False when nothing was
// written.
bool CopyValuationRowsToArticleList(const std::vector<QStringList>& rows, const QString& path);

// The print-column mask: one letter per grid column, column 8 always "N".
QString ValuationMaskFromFlags(const std::array<bool, 8>& printed);
// A missing letter counts as "S"; an empty mask selects every column.
std::array<bool, 8> ValuationFlagsFromMask(const QString& mask);

}  // namespace zel
