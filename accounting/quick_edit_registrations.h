#pragma once

// TFormpModDaa "Modifica / Cancellazione rapida delle registrazioni": renames one movement code into
// another, applies a table of renamings, deletes every registration or (reserved) converts the
// amounts from euro to lire, for one account over a period, month by month under each sheet's lock.
// It also collects the codes used in a period into its renaming table, kept in Tab_pModDaa.tmp of
// the temporary folder.

#include <QDate>
#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zel {

class TypedDateEdit;

// The options, in the form's order.
inline constexpr int kQuickEditRename = 0;   // "modifica le registrazioni dal codice"
inline constexpr int kQuickEditTable = 1;    // "modifica le registrazioni specificate nella seguente tabella ..."
inline constexpr int kQuickEditDelete = 2;   // "Cancella le registrazioni"
inline constexpr int kQuickEditConvert = 3;  // "Convertire in Lire"

// The columns of the renaming table.
inline constexpr int kRenameFromColumn = 0;
inline constexpr int kRenameToColumn = 1;
inline constexpr int kRenameUsesColumn = 2;
inline constexpr int kRenameAnnotationColumn = 3;
inline constexpr int kRenameDescriptionColumn = 4;
inline constexpr int kRenameColumns = 5;

struct QuickEditChange {
    int option = kQuickEditRename;
    QString fromCode;
    QString toCode;
    // "dal cod." / "al cod." in table order; later renamings see the codes earlier ones gave.
    std::vector<std::pair<QString, QString>> renamings;
};

// Changes the active account's registrations of the period, the sheets under their locks (a lock
// the user gives up skips its sheet). A monthly sheet that changed gets its month's totals summed
// again from its rows. The changes of every sheet are one posting: the locks of the whole period
// are taken together first (a busy one asked about holding nothing), and a record carrying the
// sheets' new contents reaches the disk before any of them is put in place. The number of
// registrations changed; -1 when the run could not be made (a run left unfinished that could not be
// completed, or a file that could not be written), the user told.
int ApplyQuickEdit(const QuickEditChange& change, const QDate& start, const QDate& end);

// The record of a run under way on this station ("ModRapPN<station>.PsC" in the archive folder).
QString QuickEditRecordPath();
// Completes a run that a kill or a power cut cut short: its sheets written again from the record
// where their renames were lost (once the run had begun them), a sheet it left empty removed, its
// months summed again from their sheets. False when a record remains (busy, told with `tellBusy`,
// or damaged and told by name).
bool CompleteInterruptedQuickEdit(bool tellBusy = false);

// Tab_pModDaa.tmp in the temporary folder.
QString GetQuickEditTablePath();

class TFormpModDaa : public QDialog {
    Q_OBJECT
public:
    TFormpModDaa(const QString& code, bool allowAccountChoice, int mode, QWidget* parent = nullptr);

    int Mode() const { return mode_; }
    int SelectedOption() const;
    QString ResultCode() const { return resultCode_; }

    // The run ("Modifica" / "Cancella").
    void BitBtnRunClick();
    // "Ricerca Codici utilizzati".
    void ButtonRicercaClick();
    void ButtonAzzeraClick();
    void ButtonSelezionaClick();
    void ButtonDecodificaClick();
    void ButtonOrdinaClick();
    void OptionOrDateChanged();
    // At closing: the dates kept, the table written when its option is chosen.
    void StoreOnClose();

    // Writes ("SalvaIn") and reads ("CaricaDa") the renaming table.
    bool SaveRenamingTable(const QString& path);
    void LoadRenamingTable(const QString& path);

    QLabel* LabelConto = nullptr;
    QComboBox* ComboBoxConto = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // from code ... to code
    QRadioButton* RadioButton2 = nullptr;  // the table
    QRadioButton* RadioButton3 = nullptr;  // delete
    QRadioButton* RadioButton4 = nullptr;  // convert to lire
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* LabelAl = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    TypedDateEdit* DateTimePicker1 = nullptr;
    TypedDateEdit* DateTimePicker2 = nullptr;
    QPushButton* BitBtnRun = nullptr;
    QLabel* LabelRis = nullptr;
    QGroupBox* GroupBoxTab = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* ButtonAzzera = nullptr;
    QPushButton* ButtonSeleziona = nullptr;
    QPushButton* ButtonDecodifica = nullptr;
    QPushButton* ButtonOrdina = nullptr;
    QPushButton* ButtonRicerca = nullptr;
    QCheckBox* CheckBoxVecchi = nullptr;
    QPushButton* BitBtnChiudi = nullptr;
    QPushButton* BitBtnHelp = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool CheckPeriod();
    void ActivateChosenAccount();
    void NormaliseCodeField(QLineEdit* edit);
    void ChooseGroupCode(QLineEdit* edit);
    void WriteTableTitles();
    int LastTableRow() const;

    int mode_ = 0;
    bool allowAccountChoice_ = false;
    QString resultCode_;
    bool stored_ = false;
};

// Needs journal access; the active account is restored at the end. resultCode starts as code and
// follows a renaming of it.
void OpenQuickEditRegistrationsForm(const QString& code, bool allowAccountChoice, int mode, QString& resultCode);

}  // namespace zel
