#pragma once

// The options the detail form remembers for the program run: the page and the insertion options per
// document side, the search, amount and display options for both sides, and the display boxes kept
// when the form closes. They are put back on the form each time it is shown.

namespace zel {

// The options of one document side.
struct DetailSideOptions {
    bool Stored = false;  // nothing stored yet: the form keeps its designed state
    bool InsertNew = false;        // CheckBox_InsNvo
    bool CarryCode = true;         // CheckBox_Rip
    bool CarryArticleCode = false;  // CheckBox_RipArt
    bool CarryBarcode = false;     // CheckBox_RipBar
    bool UpperCase = false;        // CheckBox_Msc
    bool VatOnFirstInstalment = false;  // CheckBox_Iva1rata
};

struct DetailFormOptionsSet {
    DetailSideOptions Sales;
    DetailSideOptions Purchases;
    // Both sides.
    bool Stored = false;
    bool SearchByCodePart = false;        // CheckBox_RicCod
    bool UpdateQuantityOnReplace = false;  // CheckBox_AggQta
    bool SearchByDescriptionPart = false;  // CheckBox_RicDes
    bool OnlyInStock = false;             // CheckBox_RicQm0
    int AmountEditMode = 0;               // 0 none, 1 "lo Sconto", 2 "il Prezzo"
    bool ComputePrintTotal = false;       // CheckBox_CalTot
    bool HideData = false;                // CheckBox12 "Nascondi dati"
    // Kept at close.
    bool CloseStored = false;
    bool Photo = true;         // CheckBox_Foto
    bool Colours = false;      // CheckBox_col
    bool UnderStock = false;   // CheckBox_ss
};
extern DetailFormOptionsSet& DetailFormOptions;

// The page shown as its remembered number: 2 "Info", 3 "Vari", 4 "Prima Nota", 6 "Riepilogo",
// 7 "Touch-screen", 8 "Tastiera", 1 any other.
int GetActiveDetailPageCode();
// The page and the options of the form into the globals (each time the form closes).
void SaveDetailFormOptions();
// The boxes kept when the form closes ("Foto", "Colori", "Sottoscorta").
void SaveDetailFormCloseOptions();
// The remembered options of the document's side back on the form, the page too when it is shown.
void RestoreDetailFormOptions();

}  // namespace zel
