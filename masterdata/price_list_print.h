#pragma once

// "Stampa Listino Prezzi": the searched articles with the chosen of their five sale prices, in a
// grid that goes to the grid print preview.

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zel {

struct ELEM;
struct RecArchivio;

// The print note and the column choice of the preview, kept for the program run.
extern QString& PriceListPrintNote;
extern QString& PriceListPrintMask;

// Up to this many articles a price box refills the grid at once; beyond, "Aggiorna" does.
inline constexpr int kPriceListInstantRefill = 1000;
inline constexpr int kPriceListPrintSlot = 47;

// Searches the articles, then shows their price list.
void ShowPriceListPrint(RecArchivio* articles);

class TFormStList : public QDialog {
    Q_OBJECT
public:
    // The articles selected in the archive, from its cursor on.
    explicit TFormStList(RecArchivio* articles, QWidget* parent = nullptr);

    // Rows, the count label, "Aggiorna" hidden, the grid filled.
    void PrepareList();
    void FillPriceListGrid();
    void PriceCheckClick();
    void ButtonRefreshClick();
    void ButtonPrintClick();
    // The chosen prices 1..5 in increasing order.
    std::vector<int> ChosenPrices() const;
    int ArticleCount() const { return int(articles_.size()); }

    QGroupBox* GroupPrices;  // " Utilizza i seguenti prezzi ... "
    std::array<QCheckBox*, 5> CheckPrice{};
    QLabel* LabelCount;
    QTableWidget* StringGrid1;
    QPushButton* ButtonPrint;    // "Stampa"
    QPushButton* ButtonRefresh;  // "Aggiorna"
    QPushButton* ButtonClose;    // "Chiudi"

private:
    RecArchivio* archive_;
    std::vector<const ELEM*> articles_;
};

}  // namespace zel
