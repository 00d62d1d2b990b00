#pragma once

// The chooser "Seleziona" of the category kind and measure, and the window "Riepilogo per ..." that
// shows the summary per category of the chosen documents with its print, sort and search.

#include "docflow/category_summary.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zel {

class RadioGroupBox;

class TFormSc_Cat : public QDialog {
    Q_OBJECT
public:
    // The kinds offered, in order, and the measure chosen at first.
    TFormSc_Cat(const QString& title, const std::vector<int>& kinds, int measure, QWidget* parent = nullptr);

    int ChosenKind() const;
    int ChosenMeasure() const;

    QLabel* LabelTitle = nullptr;
    RadioGroupBox* RadioGroupKind = nullptr;     // " Categoria da riepilogare "
    RadioGroupBox* RadioGroupMeasure = nullptr;  // " Riepilogo ... "
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;

private:
    std::vector<int> kinds_;
};

// True on OK with the chosen kind and measure; false when cancelled or when no kind has categories
// ("Nessuna categoria risulta definita", no dialog).
bool ChooseSummaryCategory(const QString& title, int& kind, int& measure);

class TFormRpCatM : public QDialog {
    Q_OBJECT
public:
    TFormRpCatM(const CategorySummaryGrid& summary, QWidget* parent = nullptr);

    const CategorySummaryGrid& Summary() const { return summary_; }
    // The last data row (the row before the blank one above the totals).
    int LastDataRow() const { return lastDataRow_; }

    void BitBtn2Click();        // "Stampa"
    void Button_OrdinaClick();  // "Ordina"
    void Button_trovClick();
    void Button_succClick();
    void Button_OptColClick();
    void BitBtn3Click();        // "Help"
    // The text and background colours of a data cell.
    std::pair<QColor, QColor> JvSgDrawCell(int row, int column) const;
    void FormShow();
    void FormClose();

    QTableWidget* JvSg = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* Button_Ordina = nullptr;
    QPushButton* Button_trov = nullptr;
    QPushButton* Button_succ = nullptr;
    QPushButton* Button_OptCol = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Chiudi"

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowCells();

    CategorySummaryGrid summary_;
    int lastDataRow_ = 0;
    int hitRow_ = -1;
    int hitColumn_ = -1;
    bool placementKept_ = false;
};

// Builds the summary of the documents, writes its totals (an unreadable number reported once) and
// shows it.
void ShowCategorySummary(const DocumentRefList& refs, int kind, int measure);
// The chooser, then the summary of the documents.
void OpenCategorySummaryOfRefs(const DocumentRefList& refs, const QString& title);

}  // namespace zel
