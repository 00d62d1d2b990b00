#pragma once

// The form "Riscrivi / Cancella Prima Nota Magazzino" (`TFormCanPnM`): it rewrites or deletes a
// year's stock ledger or quantity file. Created at start and kept, so its options stay between uses.

#include "warehouse/stock_ledger_rewrite.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace zel {

class RadioGroupBox;

class TFormCanPnM : public QDialog {
    Q_OBJECT
public:
    explicit TFormCanPnM(QWidget* parent = nullptr);

    // Captions, labels and visible options for the mode.
    void Prepare(bool rewrite, bool quantityFile);
    bool rewriteMode() const { return rewrite_; }
    bool quantityFileMode() const { return quantityFile_; }

    // The options as the controls stand, and the controls set from options.
    StockLedgerRewriteOptions Options() const;
    void SetOptions(const StockLedgerRewriteOptions& options);
    // Every option cleared (the quantity-file rewrite and the unattended rewrite run without any).
    void ClearOptions();

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Button_ugClick();
    void CheckBox4Click();
    void Edit2DblClick();
    void Edit3DblClick();
    void SpeedButton3Click();
    void SpinEdit1Change();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QWidget* Panel3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    RadioGroupBox* RadioGroup2 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* Label5 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QPushButton* Button_ug = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QLabel* Label4 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QCheckBox* CheckBox_AggCst = nullptr;
    QCheckBox* CheckBox_CstZero = nullptr;
    QCheckBox* CheckBox_Iva = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox1av = nullptr;
    QCheckBox* CheckBox2av = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshLabels();

    bool rewrite_ = true;
    bool quantityFile_ = false;
};

// The form made at start.
TFormCanPnM& StockLedgerRewriteForm();

// Dropped-movement count of the last run.
extern int& DroppedStockMovementCount;

// Presets the form to drop the movements of one document (the undo of its posting): the year, "Elimina
// anche le registrazioni" with the movement type and the document reference; date, article code,
// sales analysis, currency conversion and the code change off. The rest keeps its last state.
void PresetDocumentStockLedgerRewrite(int year, int movementType, const QString& documentReference);

// The rewrite of the form's year with its current options; tells the user of failures and, in
// document mode, of a run that dropped nothing. True when the file was rewritten. Within a posting
// (an undo), `posting` is its transaction (StockLedgerRewriteOptions::posting).
bool RewriteStockLedger(bool documentMode, bool quantityFile, const QString& party,
                        PostingTransaction* posting = nullptr);
// The quantity file first (when asked), then the ledger.
void RewriteStockLedgerBoth(bool documentMode, bool alsoQuantityFile, const QString& party,
                            PostingTransaction* posting = nullptr);
// The ledger of a year with every option cleared; true when rewritten.
bool RewriteStockLedgerOfYear(int year);

}  // namespace zel
