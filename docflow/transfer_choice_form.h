#pragma once

// TFormTrasfR: the manual choice of the documents to transfer. The candidate sources are listed
// with their marks, party, totals, goods destination and answers; the user marks those to take and
// only they stay selected in the run's candidate list. Nothing is written here.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zel {

struct TransferRun;

// The grid's fixed columns; the header questions with a text follow from column 16.
inline constexpr int kChoiceMarkColumn = 0;
inline constexpr int kChoiceNumberColumn = 1;
inline constexpr int kChoiceBookColumn = 2;
inline constexpr int kChoiceYearColumn = 3;
inline constexpr int kChoiceDateColumn = 4;
inline constexpr int kChoiceNumberTextColumn = 5;
inline constexpr int kChoiceOutputColumn = 6;
inline constexpr int kChoiceFirstStateColumn = 7;
inline constexpr int kChoiceSecondStateColumn = 8;
inline constexpr int kChoiceNameColumn = 9;
inline constexpr int kChoiceTaxableColumn = 10;
inline constexpr int kChoiceTaxColumn = 11;
inline constexpr int kChoiceTotalColumn = 12;
inline constexpr int kChoiceFirstQuestionColumn = 16;

// The titles of columns 5, 7 and 8 by the source kind.
QString ChoiceNumberTitle(int kind);
QString ChoiceFirstStateTitle(int kind);
QString ChoiceSecondStateTitle(int kind);

class TFormTrasfR : public QDialog {
    Q_OBJECT
public:
    TFormTrasfR(TransferRun& run, const QString& verb, const QString& buttonVerb, const QString& helpPage,
                int operation, QWidget* parent = nullptr);

    // Fills one row per selected candidate that the user may see (the current kind is the source
    // kind); the candidates get their row numbers.
    void LoadRows();
    // Toggles the mark of a row and recomputes.
    void ToggleRow(int row);
    // Count, transfer button, totals and the mixed DdT information.
    void Recompute();
    // The current row's document: buttons and its rows below.
    void ShowCurrentRow();
    int MarkedCount() const;
    int UsedRows() const { return usedRows_; }
    bool TransferChosen() const { return transferChosen_; }
    // Deselects every candidate and, when the transfer was chosen, selects those of the marked rows
    // again; marked rows that match no candidate are reported.
    void ApplyChoice();

    void ButtonSelezionaClick();
    void ButtonSelTuttiClick();
    void ButtonVisualizzaClick();
    void ButtonOrdinaClick();
    void ButtonInvertiClick();
    void ButtonStampaClick();
    void ButtonHelpClick();
    void ButtonTrasferisciClick();
    void ButtonChiudiClick();

    QTableWidget* JvSg = nullptr;   // the documents
    QTableWidget* JvSg2 = nullptr;  // the rows of the current document
    QLabel* LabelSelezionati = nullptr;
    QLabel* LabelTrasferiti = nullptr;
    QLabel* LabelNonTrasferiti = nullptr;
    QCheckBox* CheckStTotali = nullptr;  // "St. totali"
    QPushButton* ButtonSeleziona = nullptr;
    QPushButton* ButtonSelTutti = nullptr;
    QPushButton* ButtonVisualizza = nullptr;
    QPushButton* ButtonOrdina = nullptr;
    QPushButton* ButtonInverti = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonTrasferisci = nullptr;
    QPushButton* ButtonChiudi = nullptr;

    // The sums of the marked and unmarked rows: taxable, tax, total.
    double Marked[3] = {0, 0, 0};
    double Unmarked[3] = {0, 0, 0};

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    bool readRowDocument(int row);
    QString totalsNote() const;

    TransferRun& run_;
    QString verb_;
    QString buttonVerb_;
    QString helpPage_;
    int operation_;
    int kind_;
    int usedRows_ = 0;
    bool allMarked_ = false;
    bool transferChosen_ = false;
    bool placementKept_ = false;
};

// Shows the candidates of the run in the choice form and keeps only the chosen ones selected.
// When the party archives cannot be loaded no candidate stays selected.
void ChooseDocumentsToTransfer(TransferRun& run, const QString& verb, const QString& buttonVerb,
                               const QString& helpPage, int operation, bool transfer);

}  // namespace zel
