#pragma once

// "Aggiorna Costi di Produzione": the last cost and the unit weight of the selected composed articles
// recomputed from their bills of materials, the component costs stored in the bills refreshed from
// the components' current costs, and the "composed" flag set from whether an article has a bill.

#include <QString>
#include <QStringList>

#include <functional>

namespace zel {

struct ELEM;
struct RecArchivio;

// The cost the production forms use: 0 "Ultimo", 1 "Medio attuale", 2 "Medio storico".
extern int& ProductionCostBasis;

struct ProductionCostRun {
    bool lastCost = true;  // "Costo ultimo" of the composed articles
    bool weight = true;    // "Peso"
    bool bomCost = true;   // the component costs in the bills
    bool composed = true;  // "Articolo Composto" of every selected article
    int costBasis = 0;     // 0 "Ultimo", 1 "Medio attuale", any other "Medio storico"
    // The article's bill into the loaded list, and its save; the bill files by default.
    std::function<void(int internalCode)> loadBom;
    std::function<bool(int internalCode)> saveBom;
};

// The article role of a cost-basis item: 28, 52, else 31.
int ProductionCostBasisRole(int item);

// Stores the text into the article's field of the role (when it has one and the record file
// opens); the report "<description> : old -> new" when the field's text changed, else empty.
QString SetArticleFieldReported(RecArchivio* articles, ELEM* element, int role, const QString& text);

// The update over the selected articles; the report lines after "Sono stati aggiornati:". Shows the
// numeric error once and "Aggiornamento terminato".
QStringList UpdateProductionCosts(RecArchivio* articles, const ProductionCostRun& run);

}  // namespace zel
