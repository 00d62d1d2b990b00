#pragma once

// TFormRpSottoSc "Riepilogo Articoli Sottoscorta": the marked articles whose quantity is below their
// minimum stock, with a quantity to order computed by the under-stock rule (documents/
// under_stock_rule.h), saved as "Merce da ordinare" article lists (".Laa"), one or one per supplier.
// Its options are those of the article summary (ArticleSummaryOptionLines).

#include <QColor>
#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zel {

// The columns of the grid as built: "Impegnata", "in Arrivo" and "Disponibile" only with every
// quantity shown (-1 otherwise).
struct UnderStockLayout {
    int Committed = -1;
    int Incoming = -1;
    int Available = -1;
    int ToOrder = 6;
    int Supplier = 7;
    int ColumnCount = 8;
};
UnderStockLayout MakeUnderStockLayout(bool allQuantities);
enum UnderStockColumn {
    kUsNumber = 0,
    kUsCode = 1,
    kUsDescription = 2,
    kUsUnit = 3,
    kUsMinimumStock = 4,
    kUsStock = 5,
};

class TFormRpSottoSc : public QDialog {
    Q_OBJECT
public:
    explicit TFormRpSottoSc(QWidget* parent = nullptr);

    const UnderStockLayout& Layout() const { return layout_; }
    // The last row holding text in "Cod.Art.", "Descrizione" or "U.M.".
    int LastRow() const;
    // The boxes shown by the settings, the current document kind and the article fields; "Sottrai la
    // Q.tà in Arrivo" only with every quantity shown, "senza conferma" only split by supplier.
    void UpdateControls();
    // Each option back to the personalisation file while its box is visible.
    void StoreOptions() const;

    // Layout and rows of the selected articles, sorted by code, then the quantities ("Ricalcola").
    void BuildUnderStockGrid();
    // The rule over every row; "Dati numerici errati" once when a cell did not read as a number.
    void ComputeUnderStockOrderQuantities();
    // The lists ("Copia "); the number written.
    int SaveUnderStockLists();

    void Button_ParClick();  // "Parametri"
    void Button_OrdinaClick();
    void Button_trovClick();
    void Button_succClick();
    void BitBtn2Click();     // "Stampa"
    struct CellLook {
        QColor text;
        QColor background;
        bool right = false;
    };
    CellLook JvSgDrawCell(int row, int column) const;

    QTableWidget* JvSg = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1_Agg = nullptr;
    QCheckBox* CheckBox2_TutteQta = nullptr;
    QCheckBox* CheckBox1_MenoQtaArr = nullptr;
    QPushButton* Button_Par = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* CheckBox_DivFor = nullptr;
    QCheckBox* CheckBox_auto = nullptr;
    QPushButton* Button_CopiaSu = nullptr;
    QGroupBox* GroupBox_ord = nullptr;
    QPushButton* Button_Ordina = nullptr;
    QPushButton* Button_trov = nullptr;
    QPushButton* Button_succ = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Chiudi"

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString cell(int row, int column) const;
    bool isNumericColumn(int column) const;
    void fitColumns();

    UnderStockLayout layout_;
    QString printMask_;
};

}  // namespace zel
