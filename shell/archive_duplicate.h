#pragma once

// Archive rename, duplication and element copy (TFormDuplicaArch): a user archive's files under a
// new name, a copy of its structure (optionally with its records) under a new name, or the searched
// elements of the user archive appended to another archive through a field correspondence.

#include "archive/archive_model.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zel {

inline constexpr int kArchiveRename = 1;
inline constexpr int kArchiveDuplicate = 2;
inline constexpr int kArchiveCopyElements = 3;

// The operations the dialog runs once confirmed. Each checks the names first and, on a refusal,
// changes nothing (after its message); true when done.
//
// Rename: the five archive files of the source take the new name. A new name whose structure file
// exists is asked about first; the files of the new name are set aside until every move worked, and
// a failing move brings every file back where it was.
bool RenameUserArchive(const QString& source, const QString& target);
// Duplicate: the structure under a free archive number and the upper-cased new name, the records
// copied or an empty record file of the same class, the role names and options copied. name gets
// the new archive's file name.
bool DuplicateUserArchive(const QString& source, const QString& target, bool withElements, QString& name);

// Copy elements: for each destination field (1..Arita) its source field, 0 for none.
std::vector<int> ProposeFieldCorrespondence(const RecArchivio* source, const RecArchivio* destination);
// Appends the selected elements of the source to the destination's record file; sourceFields[f] is
// the source field of destination field f (index 0 unused). Returns the number of records written.
int CopyArchiveElements(RecArchivio* source, RecArchivio* destination, const std::vector<int>& sourceFields,
                        bool sameCodes);

// Called before each file of a rename is moved (from, to); tests use it to put an obstacle in the way.
std::function<void(const QString& from, const QString& to)>& ArchiveRenameProbe();
// The search of mode 3: SearchArchiveElements unless a test puts its own.
extern std::function<bool(RecArchivio* archive, const QString& caption)> ArchiveDuplicateElementSearch;

class TFormDuplicaArch : public QDialog {
    Q_OBJECT
public:
    explicit TFormDuplicaArch(int mode, QWidget* parent = nullptr);

    void BitBtnSfogliaOrigineClick();
    void BitBtnSfogliaDestinazioneClick();
    void BitBtnCorrispondenzaClick();
    void BitBtnOkClick();
    // Showing the "Campi" page builds the correspondence when a name changed.
    void TabSheetCampiShow();
    // Enter, Tab or a click on a source number: a number of a source field shows that field, anything
    // else empties the row.
    void CheckCorrespondenceRow(int row, bool reportError);
    void UpdateControls();

    void SetSourceName(const QString& name);
    void SetDestinationName(const QString& name);
    // The source field of each destination row (index 0 unused); numericError tells that a cell did
    // not hold a number.
    std::vector<int> SourceFields(bool& numericError) const;
    // The mode's operation, after the dialog was confirmed.
    void RunOperation();

    int Mode() const { return mode_; }
    RecArchivio* Destination() const { return destination_.get(); }

    QString TargetUserArchiveName;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetArchivi = nullptr;
    QWidget* TabSheetCampi = nullptr;
    QLabel* LabelTitolo = nullptr;
    QGroupBox* GroupBoxOrigine = nullptr;
    QLineEdit* EditOrigine = nullptr;
    QPushButton* BitBtnSfogliaOrigine = nullptr;
    QGroupBox* GroupBoxDestinazione = nullptr;
    QLineEdit* EditDestinazione = nullptr;
    QPushButton* BitBtnSfogliaDestinazione = nullptr;
    QCheckBox* CheckBoxElementi = nullptr;
    QPushButton* BitBtnCorrispondenza = nullptr;  // "Corrispondenza fra i campi"
    QTableWidget* StringGridCampi = nullptr;      // "N.", "Nel campo ...", "copiare il campo", "N."
    QTableWidget* StringGridOrigine = nullptr;    // " Campi Archivio Origine "
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* BitBtnHelp = nullptr;

private:
    void FillSourceFieldList();

    int mode_;
    ArchiveDescriptor destination_;
    bool rebuild_ = true;     // a name changed since the correspondence was built
    bool upToDate_ = false;   // the grid holds the correspondence of the two names
};

// mode 1 rename, 2 duplicate, 3 copy elements; true when the dialog was confirmed.
bool ShowArchiveDuplicate(int mode);

}  // namespace zel
