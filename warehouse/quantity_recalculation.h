#pragma once

// Rebuilding an article quantity field from the year's quantity-change file: the sum of the QTA of
// every movement of the selected articles, over the whole year or up to a date, optionally for one
// warehouse, written into "Quantità Inventario", "Quantità Attuale", "Quantità Iniziale" or a
// warehouse's field.

#include <QString>

#include <functional>

namespace zel {

struct QuantityRecalculationSettings {
    // 0 "Quantità Inventario", 1 "Quantità Attuale", 2 "Quantità Iniziale", 3 a warehouse's current
    // quantity, 4 a warehouse's inventory quantity.
    int target = 1;
    int warehouse = 1;          // 1.. for targets 3 and 4
    int year = 0;               // with wholeYear
    bool wholeYear = true;
    int cutOffDay = 31, cutOffMonth = 12, cutOffYear = 0;  // without wholeYear; its year is the year read
    bool alsoInitial = false;   // write the sum also into "Quantità Iniziale"
    bool listErrors = false;
    bool multipleWarehouses = false;
    // Interactive runs: the error list shown in "Errori nei Movimenti", the fields renamed with the
    // year or date when asked, and "Aggiornamento terminato" at the end.
    bool interactive = false;
    bool renameFields = false;
    QString itemText;  // the chosen item as the form shows it, for the log; empty: the field's name
    std::function<void(int maximum)> startProgress;
    std::function<void()> stepProgress;
};

enum class QuantityRecalculationOutcome {
    Done,
    NoField,         // the target field is not defined; nothing changed
    Cancelled,       // "Movimenti non trovati" answered no
    FileUnreadable,  // the year's files exist but could not be opened (lock refused, damaged); nothing changed
    ArchiveFailed,   // the articles archive could not be opened
};

struct QuantityRecalculationResult {
    QuantityRecalculationOutcome outcome = QuantityRecalculationOutcome::Done;
    QString errorList;  // head and lines; empty when no movement was listed
    int listedMovements = 0;
    int updatedArticles = 0;
};

// The article field numbers of the target and of the second target; 0 when missing.
void GetQuantityRecalculationFields(const QuantityRecalculationSettings& settings, int& target, int& second);

// The computation on the selected articles of the articles archive; with negate the target
// receives the sum with its sign changed (the second target never). Asks "Movimenti non trovati.
// Continuo" when the year's ledger counts no movements (a ledger that exists but cannot be opened
// stops the run instead); logs the run in the history "CalcQAtt.log".
QuantityRecalculationResult RecalculateQuantityField(const QuantityRecalculationSettings& settings, bool negate);

// The history of the runs, in the archive folder.
inline constexpr char16_t kQuantityRecalculationHistoryFile[] = u"CalcQAtt.log";

// The realignment's step: "Quantità Attuale" of the selected articles := minus the sum of the
// working year's movements, without form, progress or message.
QuantityRecalculationResult RecalculateCurrentQuantitiesUnattended();

}  // namespace zel
