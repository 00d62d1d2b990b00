#pragma once

// "Stampa Estratto Conto" and its sister runs over the statements of the chosen parties, and the
// "Riepilogo Estratti Conto" window of the summary run.

#include "accounting/statement_runs.h"

#include "core/window_positions.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zel {

struct RecArchivio;

class TFormStEstC : public QDialog {
    Q_OBJECT
public:
    TFormStEstC(StatementRunKind kind, RecArchivio* archive, int partyCount, QWidget* parent = nullptr);

    // Shows and hides the controls after every change.
    void UpdateVisibility();
    // The choices of the form as the selection of the run.
    StatementSelection Selection() const;
    StatementBalanceFilter BalanceFilter() const;
    void RunStatementPrintJob();
    void SaveConfiguration(const QString& path);
    void LoadConfiguration(const QString& path);
    // The help page of the run for this archive.
    QString HelpPage() const;

    QComboBox* ComboOperazioni;
    QGroupBox* GroupSelezione;
    QRadioButton* RadioIntero;
    QRadioButton* RadioOggi;
    QRadioButton* RadioDaData;
    QRadioButton* RadioFinoData;
    QDateEdit* DateDa;
    QLabel* LabelAData;
    QDateEdit* DateA;
    QDateEdit* DateFino;
    QGroupBox* GroupMovimenti;
    QRadioButton* RadioTutti;
    QRadioButton* RadioDare;
    QRadioButton* RadioAvere;
    QRadioButton* RadioDescr;
    QLabel* LabelDescrizione;
    QLineEdit* EditDescrizione;
    QGroupBox* GroupBollettari;
    QCheckBox* CheckTuttiBollettari;
    QListWidget* ListBollettari;
    QGroupBox* GroupRiporta;
    QComboBox* ComboRiporta;
    QCheckBox* CheckAperte;
    QCheckBox* CheckRidistribuisci;
    QGroupBox* GroupConsidera;
    QComboBox* ComboConsidera;
    QLineEdit* EditMinore;
    QLineEdit* EditMaggiore;
    QLabel* LabelAbbuono;
    QLineEdit* EditAbbuono;
    QCheckBox* CheckPiuEC;
    QCheckBox* CheckSingole;
    QLabel* LabelFont;
    QLabel* LabelCancella;
    QPushButton* ButtonEsegui;
    QPushButton* ButtonMemorizza;
    QPushButton* ButtonCarica;
    QPushButton* ButtonHelp;
    QPushButton* ButtonChiudi;

private:
    void StoreRememberedValues();
    void PrintRun(const StatementSelection& selection, double tolerance);

    StatementRunKind kind_;
    RecArchivio* archive_;
    int partyCount_;
    bool updating_ = false;
};

class TFormRpEstC : public QDialog {
    Q_OBJECT
public:
    TFormRpEstC(const QString& helpPage, bool singleOperations, QWidget* parent = nullptr);

    void Fill();
    int UsedRows() const;
    void ButtonOrdinaClick();
    void ButtonTrovaClick(bool ask);
    void ButtonStampaClick();
    // The drawing of a cell: its text colour and its background as a Windows colour value.
    QColor CellTextColour(int row, int column) const;
    int CellBackground(int row, int column) const;

    QTableWidget* StringGrid1;
    QLabel* LabelTotali;
    QPushButton* ButtonOrdina;
    QPushButton* ButtonTrova;
    QPushButton* ButtonSucc;
    QPushButton* ButtonStampa;
    QPushButton* ButtonHelp;
    QPushButton* ButtonChiudi;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString Cell(int row, int column) const;

    QString helpPage_;
    bool singleOperations_;
    bool placementKept_ = false;
    KeptWindowPlacement placement_;
    int hitRow_ = -1;
    int hitColumn_ = -1;
};

// The summary window over the collected lines; the lines are freed when it closes.
void ShowStatementSummary(const QString& helpPage, bool singleOperations);

}  // namespace zel
