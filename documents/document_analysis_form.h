#pragma once

// TFormAnlDtt "Analisi Documento": the current document's rows with net price, amount, unit and
// total cost, margin and mark-up (document_analysis.h), optionally grouped by article, with totals
// and averages; on sales documents every row's price can be replaced by a list price.

#include "documents/document_analysis.h"

#include <QColor>
#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zel {

class GradientWidget;

// The colours of one analysis cell.
struct AnalysisCellColours {
    QColor text;
    QColor background;
};

class TFormAnlDtt : public QDialog {
    Q_OBJECT
public:
    TFormAnlDtt(const QString& caption, bool sales, QWidget* parent = nullptr);

    bool Sales() const { return sales_; }
    // Recomputes the grid from the document's rows and the three boxes.
    void Compute();

    void BitBtn1Click();  // "Stampa"
    void BitBtn2Click();  // "Chiudi"
    void CheckBox2Click();
    void Label1Click();
    void Label2Click();
    void Label4Click();
    // Label_list1Click .. Label_list5Click.
    void Label_listClick(int list);
    // The colours of a data cell (row from 1).
    AnalysisCellColours StringGrid1DrawCell(int row, int column) const;
    void FormShow();
    void FormClose();
    void FormResize();

    QLabel* LabelIva = nullptr;  // "N.B. Prezzi e costo IVA esclusa"
    QTableWidget* StringGrid1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label1 = nullptr;  // "Analizza anche gli importi = 0"
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Label2 = nullptr;  // "Raggruppa " + articles
    QCheckBox* CheckBox3 = nullptr;
    QLabel* Label4 = nullptr;  // "CalcolaTotali"
    QLabel* LabelListino = nullptr;  // "Applica il Listino:"
    std::array<QLabel*, 5> Label_list{};
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    GradientWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowGrid();

    bool sales_;
    bool placementKept_ = false;
    DocumentAnalysisGrid grid_;
};

// The print mask of the analysis grid, kept for the program run.
extern QString& DocumentAnalysisPrintMask;

// Analyses the current document's rows (CurrentDocumentRows), titled with the caption.
void ShowDocumentAnalysis(const QString& caption, bool sales);

}  // namespace zel
