#pragma once

// "Crea Nuovo Archivio" (TFormCreaArch): a new user archive from a template or another archive's
// fields, created as the current user archive.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace zel {

class RadioGroupBox;

inline constexpr int kNewArchiveFieldRows = 90;

// Templates of the field list.
enum NewArchiveTemplate {
    kTemplateNothing = 0,
    kTemplateAddress = 1,
    kTemplateCustomers = 2,
    kTemplateOtherArchive = 3,
    kTemplateArticles = 4,
    kTemplateMetel = 5,
};

using NewArchiveField = QPair<QString, int>;  // name, length

// The fields a template proposes (at most the grid's rows); item 3 reads the source's structure.
QList<NewArchiveField> NewArchiveTemplateFields(int item, const QString& sourceArchive);

// Creates the user archive of that name with those fields and makes it the current user archive.
// False when nothing was created.
bool CreateUserArchive(const QString& name, const QList<NewArchiveField>& fields);

class TFormCreaArch : public QDialog {
    Q_OBJECT
public:
    explicit TFormCreaArch(QWidget* parent = nullptr);

    // Page "Dati".
    void BitBtnSfogliaClick();
    void BitBtnSfogliaSorgenteClick();
    void BitBtnAvantiClick();
    // Page "Campi".
    void BitBtnIndietroClick();
    void BitBtnCancellaRigaClick();
    void BitBtnIncollaClick();
    void BitBtnCreaClick();
    // Enter or Tab in a cell: a length becomes an integer of 1..999.
    void StringGrid1KeyEnter(int row, int column);
    // The sum of the field rows' lengths into the label; false (after its message) on a bad length
    // or a sum above 2032.
    bool CheckTotalLength();
    // The last row whose name is not blank.
    int FieldCount() const;
    // The field rows as entered.
    QList<NewArchiveField> Fields() const;
    // Visibility of the source and enabling of "Avanti" and "Crea".
    void UpdateControls();

    const QString& ArchiveName() const { return name_; }
    void SetArchiveName(const QString& name);
    void SetSourceArchive(const QString& name);

    QStackedWidget* PageControl1 = nullptr;
    QLineEdit* EditNome = nullptr;              // " Nome Archivio da creare "
    QPushButton* BitBtnSfoglia = nullptr;
    RadioGroupBox* RadioGroupModello = nullptr;  // " Inizializzare i Campi del nuovo archivio con: "
    QLabel* LabelSorgente = nullptr;
    QLineEdit* EditSorgente = nullptr;
    QPushButton* BitBtnSfogliaSorgente = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnAvanti = nullptr;
    QTableWidget* StringGrid1 = nullptr;        // "N.", "Descrizione", "Lungh."
    QLabel* LabelLunghezza = nullptr;           // "Lunghezza record: " + total + "/" + 2032
    QPushButton* BitBtnCancellaRiga = nullptr;
    QPushButton* BitBtnIncolla = nullptr;
    QPushButton* BitBtnCrea = nullptr;
    QPushButton* BitBtnAnnulla2 = nullptr;
    QPushButton* BitBtnHelp2 = nullptr;
    QPushButton* BitBtnIndietro = nullptr;

private:
    QString name_;
    int filledTemplate_ = -1;  // the template and source of the grid's content; -1 never filled
    QString filledSource_;
};

// True when an archive was created.
bool ShowNewArchiveDialog();

}  // namespace zel
