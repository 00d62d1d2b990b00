#pragma once

// The choice of the price list, or of the discount band, that an editor applies to its rows
// ("Scelta Listino da Applicare" / "Scelta Fascia di sconto da Applicare", TFormListSc). The
// counter, the document detail and the goods loading open it with their current choice; the caller
// reprices its rows and shows the name of the choice.
//
// Choices: 1..5 lists (or bands), 6 "Nessuno", 7 "Costo Ultimo", 8 "Listini per Categorie
// Merceologiche" in list mode; 1..10 bands and -1 (the party's discount field) in band mode.

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace zel {

class GradientWidget;

// The names of lists 1..5 and of bands 1..10 (personalisation lines 4..13), n = 1..10.
QString& PriceListName(int n);

class TFormListSc : public QDialog {
public:
    // Band mode for the discount bands; the "Tabella" page lists the "Listino" table of the
    // customers' archive when customersSide, else of the suppliers'.
    TFormListSc(int choice, bool bandMode, bool customersSide, bool offerUpdate);

    QTabWidget* PageControl1 = nullptr;     // "Lista", "Tabella"
    QGroupBox* GroupBox1 = nullptr;         // " Listino " / " Fascia di sconto "
    std::array<QRadioButton*, 11> RadioButtons{};  // buttons 1..11
    std::array<QLineEdit*, 10> Edits{};     // the names beside buttons 1..10
    QTableWidget* StringGrid1 = nullptr;    // "N.", "Listino"
    QCheckBox* CheckBox1 = nullptr;         // "Aggiornare i prezzi degli articoli già inseriti"
    QPushButton* BitBtn1 = nullptr;         // "OK"
    QPushButton* BitBtn2 = nullptr;         // "Annulla"
    GradientWidget* Gradient = nullptr;

    bool BandMode = false;
    bool Confirmed = false;
    int Choice = 0;

    // The "Tabella" page from the archive's "Listino" field table (pairs of lines: number, name).
    void FillPriceListTable(bool customersSide);
    // OK: the choice from the active page, the names stored back on the "Lista" page.
    void BitBtn1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SizeGridColumns();
};

// True when the user confirmed; the choice changes only then. updateRows in: offer the check box;
// out: offered, confirmed and ticked.
bool ChoosePriceListToApply(bool& updateRows, int& choice, bool bandMode, bool customersSide);

}  // namespace zel
