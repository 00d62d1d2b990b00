#pragma once

// "Prezzo di Listino": one of the five list prices of the selected articles computed from a cost or
// another price, by the article's mark-up field, a typed mark-up, a divisor or a multiplier, with
// the VAT rules of the installation.

#include <QString>

#include <functional>

namespace zel {

struct RecArchivio;

inline constexpr int kListPriceBaseItems = 11;    // six costs, then the five prices
inline constexpr int kListPriceTargetItems = 5;

enum class ListPriceMethod { FieldMarkup = 0, TypedMarkup = 1, Divisor = 2, Multiplier = 3 };

struct ListPriceRun {
    int baseItem = 0;    // -1 (none chosen) counts as the last item
    ListPriceMethod method = ListPriceMethod::FieldMarkup;
    QString markupText;
    QString divisorText;
    QString multiplierText;
    int targetItem = 0;  // -1 counts as the last item
    std::function<void(int total)> startProgress;
    std::function<void()> stepProgress;
};

// The article role of a base item (0..10) and of a target item (0..4).
int ListPriceBaseRole(int item);
int ListPriceTargetRole(int item);

enum class ListPriceOutcome { Done, UndefinedField, BadTypedValue, ArchiveRefused };

// The computation over the selected articles; shows its own messages (the numeric error once at the
// end, the closing notice). A typed value that is not a number, or a zero divisor, stops the run
// before any article is written.
ListPriceOutcome ComputeListPrices(RecArchivio* articles, const ListPriceRun& run);

}  // namespace zel
