#pragma once

// The field-correspondence editor "Corrispondenza fra i campi dell'archivio ... e quelli
// predefiniti": which archive field plays each predefined role of the archive's family. It edits the
// role names of one descriptor, by hand or by a search of the fields' names, and saves the name file,
// from which the role map is rebuilt.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zel {

struct RecArchivio;

// Editor state: the descriptor, the help page and the active tab (1 "Elenco", 2 "Campi").
extern RecArchivio*& CorrespondenceArchive;
extern QString& CorrespondenceHelpPage;
extern int& CorrespondenceActiveTab;

// The text of a role without a field in column 2 and in the field choices.
inline constexpr char kNoFieldChoice[] = "   < Nessuno >";

// Stops unless the archive exists, its archives load and the user may modify them (right 16); warns
// when other stations are connected, then shows the editor modally.
void ShowFieldCorrespondenceEditor(RecArchivio* archive);

class TFormArchNm : public QDialog {
    Q_OBJECT
public:
    explicit TFormArchNm(RecArchivio* archive, QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QGroupBox* GroupBox2;  // " Corrispondenza con i campi dell'anagrafica "
    QTableWidget* StringGrid2;
    QGroupBox* GroupBox3;
    QComboBox* ComboBox3;
    QPushButton* JvXPButton1;
    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QComboBox* ComboBox2;
    QPushButton* BitBtn4;
    QPlainTextEdit* Memo1;
    QGroupBox* GroupBox1;
    QPlainTextEdit* Memo2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn5;
    QPushButton* BitBtn6;
    QPushButton* Button_ric;
    QCheckBox* CheckBox1;
    QPushButton* Button_trov;
    QPushButton* Button_succ;

    void FillForm();
    void SetColumnWidths();
    // A click on a row: the field choice moves level with it.
    void StringGrid2Click();
    // The chosen field (ComboBox3, or its button) into column 2 of the current row.
    void ComboBox3Select();
    void JvXPButton1Click();
    // Tab "Campi": field A becomes the field of role B.
    void BitBtn4Click();
    void Button_ricClick();
    void BitBtn1Click();  // OK
    void BitBtn2Click();  // Annulla
    void BitBtn5Click();  // Help
    void BitBtn6Click();  // Aggiorna
    void Button_trovClick();
    void Button_succClick();
    void PageControl1Change();

    // Column 2 of a row takes its own background when the assigned name differs from the role's
    // default name, both reduced to letters and digits in upper case.
    bool AssignedNameDiffersFromDefault(int row) const;
    // Rows of roles without a field are marked " * " in column 1.
    bool IsUnassignedRow(int row) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SaveCorrespondences();

    RecArchivio* archive_;
    QString groupCaption_;
};

}  // namespace zel
