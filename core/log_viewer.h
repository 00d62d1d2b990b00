#pragma once

// Two read-only windows onto the program's own files: the log viewer "Visualizza Log" for any
// "|"-separated log, and the document-file diagnostic "Visualizzazione Record Documenti" for the raw
// records of one year's key, header or detail file.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class RadioGroupBox;

// The print masks of the two windows, kept for the run.
extern QString& LogViewerPrintMask;
extern QString& DocumentDiagnosticPrintMask;

// The last row with a non-empty cell (0 when none).
int LastNonEmptyGridRow(const QTableWidget* grid);
// Row matching of the log viewer: "and" = one single cell holds every text; "or" = any cell holds
// any text. The texts are upper-cased already; blank ones are ignored.
bool LogRowMatchesSearch(const QTableWidget* grid, int row, const QStringList& texts, bool andMode);
// Row matching of the diagnostic: the first text equals the "N.Doc" cell; the other two stand
// together in one cell.
bool DocumentRowMatchesSearch(const QTableWidget* grid, int row, const QString& number, const QString& text2,
                              const QString& text3);

class TFormVisLog : public QDialog {
public:
    explicit TFormVisLog(QWidget* parent = nullptr);

    QTableWidget* StringGrid1;  // shown
    QTableWidget* StringGrid2;  // every row read
    QLineEdit* Edit_Cerca1;
    QLineEdit* Edit_Cerca2;
    QLineEdit* Edit_Cerca3;
    QPushButton* JvXPButton_Ric;
    QPushButton* JvXPButton1;
    QPushButton* JvXPButton2;
    QRadioButton* RadioButton1_And;
    QRadioButton* RadioButton2;
    QLabel* Label1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

    QString Titles;

    void LoadLogFileIntoGrid(const QString& path);
    void ApplyLogSearch(bool all);
    void JvXPButton_RicClick();
    void JvXPButton1Click();
    void JvXPButton2Click();
    void BitBtn3Click();
    void BitBtn2Click();
    void FormResize();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SizeColumns();
    void ShowCount();
};

class TFormLogDoc : public QDialog {
public:
    explicit TFormLogDoc(QWidget* parent = nullptr);

    QSpinBox* SpinEdit2;  // "Anno"
    RadioGroupBox* RadioGroup1;  // series A..F
    RadioGroupBox* RadioGroup2;  // document kind 1..7
    RadioGroupBox* RadioGroup3;  // "Key", "Testata", "Dettaglio"
    QCheckBox* CheckBox1;        // "Vis. max rec."
    QSpinBox* SpinEdit1;
    QCheckBox* CheckBox2_cp;     // "Vis. copia"
    QPushButton* BitBtn1;        // "Visualizza"
    QLabel* Label4;              // size check
    QLineEdit* Edit_Cerca1;
    QLineEdit* Edit_Cerca2;
    QLineEdit* Edit_Cerca3;
    QPushButton* JvXPButton_Ric;
    QPushButton* JvXPButton1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QTableWidget* StringGrid1;
    QTableWidget* StringGrid2;

    void BitBtn1Click();
    void JvXPButton_RicClick();
    void JvXPButton1Click();
    void BitBtn3Click();
    void BitBtn2Click();
    void FormResize();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplySearch(bool all);
    void SizeColumns();
    int listing_ = 0;
};

// The size line of the diagnostic, marked when the size is no whole number of records; empty for an
// empty file.
QString DocumentFileSizeText(qint64 size, int recordSize);

void ShowLogFileViewer(const QString& caption, const QString& path, const QString& initialSearch,
                       const QString& titles, bool showDocumentButton);
void ShowDocumentFileDiagnostics();

}  // namespace zel
