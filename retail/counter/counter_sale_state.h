#pragma once

// What the counter keeps beside its form: the state of the opening and the page codes.

namespace zel {

// The module-level state of the counter (open at most once at a time).
struct CounterSaleState {
    bool RetailMode = true;     // false: goods unload
    bool FromDocument = false;  // the document detail editor's hand-over
    int CounterMode = 1;        // parameter set: 1 retail, 3 goods unload
    int Operator = 0;           // 0..30
    bool CanSeeCosts = true;
    int PriceType = 1;          // 1..7
    bool Open = false;
    // The date of the last closing; the first opening of a run takes today.
    bool OpenedThisRun = false;
};
extern CounterSaleState& CounterSale;

// The page codes kept between openings: which code each page has, and the page a code shows again
// (2 "Info", 3 "Dati ", 4 "Stampa", 5 "Prima Nota", 6 or 7 "Touch-screen", 9 "Tastiera"; any other
// code "Totali").
enum CounterPage : int {
    kCounterPageTotals = 0,
    kCounterPageOptions = 1,
    kCounterPageInfo = 2,
    kCounterPageData = 3,
    kCounterPagePrint = 4,
    kCounterPageJournal = 5,
    kCounterPageTouch = 6,
    kCounterPageKeypad = 8,
    kCounterPageKeyboard = 9,
};

}  // namespace zel
