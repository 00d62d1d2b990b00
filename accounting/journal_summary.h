#pragma once

// The monthly summary "Riepilogo Prima Nota di <month> <year>" (TFormPrNota): a free worksheet of one
// month with days, annotations and up to 12 amount columns tied to journal accounts, imported from
// the month's sheets and saved as PrNota<nn>.<yy>; the column definitions are edited in
// "Personalizza Dati" (TFormPnPers) and kept as defaults in NomiPn.dat.

#include <QDialog>
#include <QString>

#include <array>

class QPushButton;
class QTableWidget;

namespace zel {

struct SummaryColumnDefinition {
    QString description;     // first title row
    QString subDescription;  // second title row
    QString accounts;        // two-digit account numbers, several in a row
};
inline constexpr int kSummaryColumnCount = 12;
using SummaryColumnSet = std::array<SummaryColumnDefinition, kSummaryColumnCount>;
// The definitions of the month on screen.
extern SummaryColumnSet& SummaryColumns;

void SetInitialSummaryColumns();
// NomiPn.dat into SummaryColumns, after the initial set.
void LoadSummaryColumnDefaults();
// SummaryColumns into NomiPn.dat; "Nel salvataggio dati" and false when it cannot be written.
bool SaveSummaryColumnDefaults();
// A day cell: "Giorno errato" keeps a text that is no day 1..31; 0 or less is today.
QString NormalizeSummaryDay(const QString& text);

class TFormPrNota : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTitleRows = 2;
    static constexpr int kDataRows = 300;
    static constexpr int kColumns = 15;

    explicit TFormPrNota(QWidget* parent = nullptr);

    // The month of ActiveJournalMonth and ActiveJournalYear.
    void LoadJournalSummary();
    bool SaveJournalSummary();
    void ImportJournalSummaryRows();
    void SortJournalSummaryRows();
    void ShowJournalSummaryTitles();
    void DuplicateSummaryRow();
    // Enter or Tab in a cell, after the typed text was committed.
    void CellKey(int key);
    int LastUsedRow() const;

    void ToolButton2Click();   // "Apri"
    void ToolButton3Click();   // "Personalizza"
    void ToolButton4Click();   // "Stampa"
    void ToolButton6Click();   // "Salva"
    void ToolButton12Click();  // "Azzera"
    void ToolButton7Click();   // "Cancella"
    void ToolButton8Click();   // "Calcolatrice"
    void ToolButton13Click();  // "Importa"
    void ToolButton10Click();  // "Ok"

    QTableWidget* StringGrid1 = nullptr;
    QPushButton *ToolButton2 = nullptr, *ToolButton3 = nullptr, *ToolButton4 = nullptr, *ToolButton6 = nullptr,
                *ToolButton12 = nullptr, *ToolButton7 = nullptr, *ToolButton8 = nullptr, *ToolButton13 = nullptr,
                *ToolButton14 = nullptr, *ToolButton15 = nullptr, *ToolButton11 = nullptr, *ToolButton10 = nullptr;
};

class TFormPnPers : public QDialog {
    Q_OBJECT
public:
    explicit TFormPnPers(QWidget* parent = nullptr);

    void ShowColumns();
    void TakeColumns();  // rows 1 to 12 into SummaryColumns
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn4Click();

    QTableWidget* StringGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;     // "OK"
    QPushButton* BitBtn2 = nullptr;     // "Annulla"
    QPushButton* BitBtn3 = nullptr;     // "Carica da Def."
    QPushButton* BitBtn4 = nullptr;     // "Salva su Def."
    QPushButton* Button_iniz = nullptr;  // "Dati Iniziali"

private:
    SummaryColumnSet copy_;
};

// Edits SummaryColumns in "Personalizza Dati".
void OpenSummaryColumnsEditor();
// Needs journal access.
void OpenMonthlyJournalSummaryForm();

}  // namespace zel
