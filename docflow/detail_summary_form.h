#pragma once

// The forms of the detail summary: the options dialog TFormRpDettRic ("Riepilogo Documenti") and
// the grid TFormRiepDett ("Riepilogo Dettaglio Documenti") with totals, hiding of rows, sorting,
// search, printing and the copy to an article list.

#include "core/window_positions.h"
#include "docflow/detail_summary.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class RadioGroupBox;

class TFormRpDettRic : public QDialog {
    Q_OBJECT
public:
    // In the per-document mode the merging, partial code, extra fields and amount filter are hidden.
    explicit TFormRpDettRic(bool perDocument, QWidget* parent = nullptr);

    void LoadOptions(const DetailSummaryOptions& options);
    // The options as ticked, the texts trimmed and upper-cased.
    DetailSummaryOptions StoredOptions() const;

    void SpeedButton1Click();  // article by code
    void JvXPButton1Click();   // article by description
    void JvXPButton2Click();   // party by name

    QCheckBox* CheckBox1 = nullptr;  // "Codice Articolo"
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // "inizia"
    QCheckBox* CheckBox3 = nullptr;  // "contiene"
    QPushButton* SpeedButton1 = nullptr;
    QCheckBox* CheckBox4 = nullptr;  // "Descrizione"
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QCheckBox* CheckBox7 = nullptr;  // "Destinatario"
    QLineEdit* Edit3 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QPushButton* JvXPButton2 = nullptr;
    RadioGroupBox* RadioGroup1 = nullptr;  // the amount filter
    QCheckBox* CheckBox10 = nullptr;       // "Raggruppare gli Articoli uguali"
    QCheckBox* CheckBox11 = nullptr;       // partial code
    QSpinBox* SpinEdit11 = nullptr;
    QCheckBox* CheckBox12 = nullptr;  // extra fields
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool perDocument_;
};

// The options dialog over the remembered options; on OK they are kept (the amount filter in
// zeultima.dat) and the rows' merge marks cleared. False on "Annulla".
bool ChooseDetailSummaryOptions(bool perDocument, DetailSummaryOptions& options);

class TFormRiepDett : public QDialog {
    Q_OBJECT
public:
    // The summary stays the caller's; the form shows and changes its grid.
    explicit TFormRiepDett(DetailSummary& summary, QWidget* parent = nullptr);

    DetailSummary& Summary() { return summary_; }
    // Copies the grid and the labels into the form.
    void ShowGrid();

    void BitBtn1Click();        // "Stampa"
    void Button_OrdinaClick();  // "Ordina"
    void BitBtn4Click();        // "Nascondi riga"
    void Button_trovClick();
    void Button_succClick();
    void JvXPButton2Click();  // "Copia su"
    // Fits the columns to their texts.
    void FormResize();

    // The "S"/"N" mask of the ticked columns.
    QString MaskFromColumnList() const;
    void TickColumnList(const QString& mask);

    struct CellColours {
        QColor text;
        QColor background;
        bool right = false;
    };
    CellColours JvSgDrawCell(int row, int column) const;

    QTableWidget* JvSg = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QListWidget* CheckListBox1 = nullptr;  // the columns to print
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button_Ordina = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* Button_trov = nullptr;
    QPushButton* Button_succ = nullptr;
    QPushButton* JvXPButton2 = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Chiudi"

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    // The grid's texts back into the summary after the grid itself moved rows.
    void TakeRowsFromGrid();
    void ShowLabels();

    DetailSummary& summary_;
    int hitRow_ = -1;
    int hitColumn_ = -1;
    bool placementKept_ = false;
};

// The options, then the grid of the chosen documents of the current kind; false when no row was
// listed (true when the options were cancelled: the user chose to stop).
bool ShowDetailSummary(const SummarySelection& selection);

}  // namespace zel
