#pragma once

// "Prima Nota Magazzino": a year's stock ledger shown ten movements at a time on its own scroll
// bar over the record numbers, filtered by type, number, date, code, reference, party and
// description, and corrected or blanked in the grid when "Consentire la modifica" is ticked. The
// file is read on every page change; nothing is cached.

#include "core/window_positions.h"
#include "warehouse/stock_ledger_records.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextBrowser;

namespace zel {

class FormInlineHelp;
class RadioGroupBox;

inline constexpr int kLedgerViewerColumns = 25;
inline constexpr int kLedgerViewerRows = 10;

// The criteria of the "Seleziona" page; texts already in capitals.
struct StockLedgerViewFilter {
    std::array<bool, 8> types{true, true, true, true, true, true, true, true};
    bool byNumber = false;
    int numberFrom = 1, numberTo = 99999999;
    bool byDate = false;
    int fromKey = 0, toKey = 0;  // MakeDateKey31
    bool byCode = false;
    QString code;
    bool byReference = false;
    QString reference;
    bool byParty = false;
    QString party;
    bool byDescription = false;
    QString description;

    // Every type ticked and no other criterion: the viewer opens on the last page.
    bool showsEverything() const;
};

bool PassesStockLedgerViewFilter(const REC_PNOT2v& movement, const StockLedgerViewFilter& filter);
// The 25 cells of a movement's grid row (numbers blank when zero).
QStringList StockLedgerViewerRow(const REC_PNOT2v& movement);
// The movement of a grid row, dated in the viewer's year; the flag set by a bad number or date.
REC_PNOT2v StockMovementFromViewerRow(const QStringList& cells, int year, bool& errorFlag);
// Why a typed "dd/mm", "dd/mm/yy" or "dd/mm/yyyy" cannot date a movement of the ledger's year
// ("Data errata: ..." or "Data fuori dall'anno <year> del Magazzino: ..."); empty when it can.
QString StockViewerDateRefusal(const QString& text, int year);

// The label of the "Carico" and "Vendita" columns, which toggles its column's boxes.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class TFormPnotaM : public QDialog {
    Q_OBJECT
public:
    explicit TFormPnotaM(QWidget* parent = nullptr);

    // The year, the filters at their start values, the scroll range and the first page.
    void Prepare(int year);
    StockLedgerViewFilter Filter() const;
    // The scroll range and position for the year's count and the filters; the grid is not refilled.
    void SetScrollRange();
    void FillGrid();
    int year() const { return year_; }

    void BitBtn1Click();   // "Chiudi"
    void BitBtn2Click();   // "Cancella riga"
    void BitBtn3Click();   // "Aggiorna", also "Visualizza"
    void BitBtn4Click();   // "Salva riga"
    void BitBtn5Click();   // "Help"
    void CheckBox1Click(); // "Consentire la modifica"
    void CheckBox8Click(); // a criterion's box: its controls shown or hidden
    void Button1Click();   // "Tutti"
    void Button_ugClick();
    void Label3Click();    // "Carico"
    void Label4Click();    // "Vendita"
    void JvSgClick();
    void JvSgDblClick();
    void JvSgEnter();      // Enter in a cell while editing
    void JvXPButton1Click();
    void JvXPButton2Click();
    void JvXPButton3Click();
    void SpeedButton1Click();
    void RadioGroup1Click();
    void ScrollBar1Change();
    // Saves the grid row (1..10) into its record of the year's ledger.
    void SaveGridRow(int row);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QTableWidget* JvSg = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    RadioGroupBox* RadioGroup1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label8 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QCheckBox* CheckBox16 = nullptr;
    QLabel* Label6 = nullptr;
    QTextBrowser* RichEdit1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;

    // "Seleziona": the type boxes by type number, the two column labels and the criteria.
    std::array<QCheckBox*, 8> TypeBoxes{};
    ClickLabel* Label3 = nullptr;
    ClickLabel* Label4 = nullptr;
    QCheckBox* CheckBoxNumber = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QCheckBox* CheckBoxDate = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QPushButton* Button_ug = nullptr;
    QCheckBox* CheckBoxCode = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QCheckBox* CheckBoxReference = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBoxParty = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* JvXPButton3 = nullptr;
    QCheckBox* CheckBoxDescription = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* JvXPButton2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* JvXPButton4 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int code) override;

private:
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList& cells);
    void colourRow(int row);
    void showPosition();
    void updateArticleLabel();
    void lookUpArticle(int row, const QString& code);
    void toggleColumn(const std::array<int, 4>& types);

    int year_ = 0;
    FormInlineHelp* inlineHelp_ = nullptr;
    bool filling_ = false;
    // The damaged movement told already: told once, not at every page.
    QString damageTold_;
    KeptWindowPlacement placement_;
};

}  // namespace zel
