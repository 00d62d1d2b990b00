#pragma once

// "Listino per Categorie": the price list (1..5 or 7) a customer gets for each merchandise category,
// opened from the customer's record editor.

#include "core/window_positions.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zel {

class TFormLixCat : public QDialog {
public:
    TFormLixCat(int customerCode, const QString& name, QWidget* parent = nullptr);

    // The grid from the category names and the loaded table.
    void FillGrid();
    // Enter: the current "Listino" cell cleaned, the next row made current.
    void StringGrid1KeyEnter();
    void BitBtnOkClick();
    void BitBtnAnnullaClick();
    void BitBtnStampaClick();
    void BitBtnHelpClick();
    bool Saved() const { return saved_; }

    QLabel* Label1 = nullptr;  // "di: " + the customer's name
    QLabel* Label2 = nullptr;
    QTableWidget* StringGrid1 = nullptr;  // "N.", the category kind's caption, "Listino"
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* BitBtnStampa = nullptr;
    QPushButton* BitBtnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetColumnWidths();

    int customerCode_ = 0;
    bool saved_ = false;
    KeptWindowPlacement placement_;
};

}  // namespace zel
