#pragma once

// What the counter hands to other modules around a sale: the plain text print and the print on a
// layout model (printer, preview, PDF), the labels of the rows, new articles made from rows, the
// production of the rows, the warehouse choices, the article, photo and analysis commands, the
// customer and reference lookups and the help page.

#include <QString>
#include <QStringList>

#include <functional>

namespace zel {

class TFormVenDet;

// What the counter asks of printing; tests put their own in.
struct CounterOutputServiceHooks {
    // True when printed; a failure has been reported.
    std::function<bool(const QString& layoutName, bool toPreview, bool toPdf, int mode, bool reportErrors)> Print;
    // The system print dialog; false when cancelled.
    std::function<bool()> ChoosePrinter;
    std::function<void()> ShowPreview;
    std::function<bool(const QString& layoutName, int x, int y)> EditLayout;
    // The posting of the sale ("Aggiorna") after a print on the print page.
    std::function<void(TFormVenDet& form)> PostSale;
};
CounterOutputServiceHooks& CounterOutputServices();
void ResetCounterOutputServices();

// The "N° " value in two digits, after the station number and "/" when several stations share the
// archives, followed by "/U" and the operator in two digits when there is one.
QString CounterSaleNumberText(int number, int operatorNumber);
QString CounterSaleNumberText(const TFormVenDet& form);

// The wiring of these commands into the form's menus, tool bar and print page.
void InstallCounterOutputCommands(TFormVenDet& form);

// --- Printing ------------------------------------------------------------------------------------------

// The text of the plain print, every copy; mask selects the table's columns (blank: all).
QStringList BuildCounterTextPrint(TFormVenDet& form, const QString& mask);
// The text print through the text preview, built again while the preview reports new parameters.
void PrintCounterText(TFormVenDet& form);
enum class CounterPrintOutcome { Cancelled, Failed, Printed };
// The print on the chosen module: cancelled in the printer dialog, failed (and reported), or printed.
CounterPrintOutcome PrintCounterOnLayout(TFormVenDet& form, bool preview, bool pdf);
// "Stampa" of the menu and tool bar: the layout when "St. su modulo" is checked, else the text.
void CounterStampaClick(TFormVenDet& form);
// "Stampa" of the print page: always the layout, then the posting when asked; after a failed print
// only when the user confirms it.
void CounterPrintPageStampaClick(TFormVenDet& form);
void CounterAnteprimaClick(TFormVenDet& form);
void CounterPdfClick(TFormVenDet& form);
// module 1..3
void CounterSfogliaClick(TFormVenDet& form, int module);
void CounterModificaClick(TFormVenDet& form, int module);
// The layout file of the chosen module: its name with the extension "Pdp"; empty without a name.
QString CounterModuleLayoutName(const TFormVenDet& form);
void CounterLabelsClick(TFormVenDet& form);

// --- Production --------------------------------------------------------------------------------------

// The 16 lines of each used row of the production list.
QStringList CounterProductionListLines(TFormVenDet& form);
// Writes the list; false when the file could not be written.
bool WriteCounterProductionList(TFormVenDet& form);
void ProduceCounterRows(TFormVenDet& form, bool automatic);

// --- Articles from rows ------------------------------------------------------------------------------

// The row's data as a new article (the editor shown unless silent); false when the user declined
// to create an article whose code exists.
bool CreateArticleFromCounterRow(TFormVenDet& form, int row, bool silent);
// "New" in the number column of every used row whose code finds no article; the count.
int MarkUnknownCounterCodes(TFormVenDet& form);
// "Crea tutti in Successione" (silent false) / "Crea tutti in Modo Automatico" (silent true).
void CreateAllCounterArticles(TFormVenDet& form, bool silent);

// --- Warehouses, articles, analyses, lookups ------------------------------------------------------

void CounterMoveGoodsClick(TFormVenDet& form);
void CounterActiveWarehouseClick(TFormVenDet& form);
void CounterViewArticleClick(TFormVenDet& form);
void CounterPhotoClick(TFormVenDet& form);
void CounterPhotoCatalogueClick(TFormVenDet& form);
void CounterCostAnalysisClick(TFormVenDet& form);
void CounterLedgerAnalysisClick(TFormVenDet& form);
void CounterBomTreeClick(TFormVenDet& form);
// customArchive: "Ricerca nell'archivio personalizzato".
void CounterCustomerSearchClick(TFormVenDet& form, bool customArchive);
void CounterViewCustomerClick(TFormVenDet& form);
void CounterReferenceTableClick(TFormVenDet& form);
// Leaving "Città": the town lookup fills town, postal code, province and zone.
void CounterTownLeft(TFormVenDet& form);
void CounterHelpClick();

}  // namespace zel
