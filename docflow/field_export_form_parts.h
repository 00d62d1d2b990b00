#pragma once

// What the two field-specification export windows (the summary's documents and the archives) do
// alike: the choosers of a field row's alignment, data type and transformation, the export file
// and folder pickers and the reading of a specification file.

#include <QString>

#include <optional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace zel {

class RadioGroupBox;

// "Nome da dare al file di testo che conterrà i dati esportati" and the data files' filter.
extern const QString kExportFileNameCaption;
extern const QString kExportDataFileFilter;

// A button of the windows' bars, which Enter never presses.
QPushButton* AddExportFormButton(QBoxLayout* row, const QString& caption);

// The "Parametri" controls of the export file and of its line layout, alike in both windows.
struct ExportFileFields {
    QLineEdit* EditNomeFile = nullptr;
    QPushButton* ButtonSfoglia = nullptr;
    QLineEdit* EditCartella = nullptr;
    QPushButton* ButtonCartellaExport = nullptr;
    RadioGroupBox* RadioTipoRiga = nullptr;
    QGroupBox* GroupDelimitatore = nullptr;
    QComboBox* ComboDelimitatore = nullptr;
    RadioGroupBox* RadioQualificatore = nullptr;
    QCheckBox* CheckNomiCampi = nullptr;
    QCheckBox* CheckStessoNome = nullptr;
    RadioGroupBox* RadioNumerici = nullptr;

    // The file and folder rows into page, the line layout into left, the numerics choice into right.
    void CreateExportFileFields(QVBoxLayout* page, QVBoxLayout* left, QVBoxLayout* right);
};

// The choosers on the current row of a field table; false when nothing changed.
bool ChooseFieldAlignmentOfRow(QTableWidget* grid);
bool ChooseFieldDataTypeOfRow(QTableWidget* grid);
bool ChooseFieldTransformOfRow(QTableWidget* grid);

// "Sfoglia": the file name, and its folder when the dialog gave a path.
void ChooseExportFileName(QLineEdit* fileName, QLineEdit* folder);
// The folder picker of "Cartella dove esportare i dati".
void ChooseExportFolder(QLineEdit* folder);
// "Leggi da disco": the text of a chosen specification file; nothing when none was chosen or it could
// not be read (said to the user).
std::optional<QString> ReadSpecificationFileText();

}  // namespace zel
