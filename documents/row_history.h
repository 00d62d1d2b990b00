#pragma once

// TFormDttSto "Storico dettaglio documento": the rows of one document as saved each time (the DSV
// file of the kind, year and series), filtered, printed and copied back into the detail grid.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

class GradientWidget;

class TFormDttSto : public QDialog {
public:
    // Column 0 "S-R", 1 "del", the twenty detail columns at their positions + 1, 22 "D.Base".
    static constexpr int kColumns = 23;
    static constexpr int kBomColumn = 22;

    TFormDttSto(int documentNumber, bool showCosts);

    // The history of the document from the DSV file; a missing file leaves the grid empty.
    void ReadHistory();
    void SetColumnWidths();
    // Both search texts (an empty pair shows everything).
    void JvXPButton_RicClick();
    void JvXPButton1Click();  // everything
    void Button_SostClick();  // "Sostituisci"
    void Button_AggClick();   // "Aggiungi"
    void BitBtn3Click();      // "Stampa"

    int HistoryDocumentNumber = 0;
    bool ShowCosts = false;
    int HistoryRowCount = 0;
    int HistoryAction = 0;  // 0 none, 1 replace, 2 append

    QTableWidget *StringGrid1_Vis = nullptr, *StringGrid2_Letto = nullptr;
    QLineEdit *Edit_Cerca1 = nullptr, *Edit_Cerca2 = nullptr;
    QPushButton *JvXPButton_Ric = nullptr, *JvXPButton1 = nullptr, *Button_Sost = nullptr, *Button_Agg = nullptr,
                *BitBtn3 = nullptr, *BitBtn2 = nullptr;
    GradientWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFiltered(const QString& session, const QString& anything);
};

// The history position of detail letter n (1..20).
int HistoryColumnPosition(int letter);
// Copies the shown history rows into the detail grid: replacing from row 1 (action 1) or after the
// last row with code or description (action 2). Each lettered column goes to its own detail
// position, "D.Base" to the bill-of-materials column.
void CopyHistoryRowsToDetailGrid(const QTableWidget* history, QTableWidget* detail, int action);
// True when rows were copied into the grid.
bool ShowDetailRowHistory(QTableWidget* detailGrid, int documentNumber, bool showCosts);

}  // namespace zel
