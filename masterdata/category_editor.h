#pragma once

// TFormCateg "Personalizza Categorie": the caption and the 250 names of one category kind. OK
// writes "CatAnalV.dat" and carries the kind into the bound archive fields (category_tables.h).

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

class GradientWidget;

class TFormCateg : public QDialog {
    Q_OBJECT
public:
    explicit TFormCateg(int kind, QWidget* parent = nullptr);

    int Kind() const { return kind_; }
    // The edit's caption and the names into the grid.
    void FillCategoryGrid();
    // OK: the caption and the names into the tables, the file and the archives.
    void StoreCategoryGrid();
    // Enter in the grid: "+" copies the cell above (below row 1), any other text is cleaned; then
    // the cursor moves down one row.
    void StringGrid1Enter();
    void EditNomeExit();
    void BitBtnIncollaClick();
    void BitBtnStampaClick();
    void BitBtnHelpClick();
    void BitBtnOkClick();
    // The help page of the kind.
    QString HelpPage() const;

    QLineEdit* EditNome = nullptr;            // "Nome"
    QTableWidget* StringGrid1 = nullptr;      // "N." and the names, rows 1..250
    QPushButton* BitBtnIncolla = nullptr;     // paste the clipboard below the last used row
    QPushButton* BitBtnStampa = nullptr;      // "Stampa"
    QPushButton* BitBtnHelp = nullptr;        // "Help"
    QPushButton* BitBtnOk = nullptr;          // "OK"
    QPushButton* BitBtnAnnulla = nullptr;     // "Annulla"
    GradientWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateColumnWidths();

    int kind_;
};

// The print mask of the category table, kept for the program run.
extern QString& CategoryPrintMask;

}  // namespace zel
