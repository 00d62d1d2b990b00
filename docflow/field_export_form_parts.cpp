/*
 * Builds the file and layout controls that the export windows share, and carries out the choices
 * made on a field table's current row or on the file and folder boxes. Each row chooser reads a
 * cell of the grid, hands its value to a dialog and writes the result back, so the grid itself
 * holds the state. The type cell steers the transform chooser, which picks its dialog by the
 * letter found there. The controls must be created before a form reads or shows its parameters,
 * since their pointers are null until then.
 */
#include "docflow/field_export_form_parts.h"

#include "archive/file_dialogs.h"
#include "archive/grid_export_options.h"
#include "core/file_io.h"
#include "core/format_code_chooser.h"
#include "core/radio_group.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "docflow/field_export.h"
#include "output/field_option_choosers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>

namespace zel {

const QString kExportFileNameCaption = QStringLiteral("Nome da dare al file di testo che conterrà i dati esportati");
// Caption and pattern alternate, separated by bars; the first pair takes txt and csv together.
// Both the save and the open picker use this list.
const QString kExportDataFileFilter =
    QStringLiteral("File Dati|*.txt;*.csv|File testo|*.txt|File csv|*.csv|Tutti i file|*.*");

QPushButton* AddExportFormButton(QBoxLayout* row, const QString& caption)
{
    auto* button = new QPushButton(caption);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in an edit
    // box would then press one of them.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// The widgets are made without a parent: Qt gives them one when their layout belongs to a widget,
// so the three layouts passed in must end up in the window, which then owns the controls. No
// signal is connected here.
void ExportFileFields::CreateExportFileFields(QVBoxLayout* page, QVBoxLayout* left, QVBoxLayout* right)
{
    page->addWidget(new QLabel(kExportFileNameCaption));
    auto* fileRow = new QHBoxLayout;
    EditNomeFile = new QLineEdit;
    fileRow->addWidget(EditNomeFile, 1);
    ButtonSfoglia = AddExportFormButton(fileRow, QStringLiteral("Sfoglia ..."));
    page->addLayout(fileRow);
    page->addWidget(new QLabel(QStringLiteral("Cartella dove esportare i dati")));
    auto* folderRow = new QHBoxLayout;
    EditCartella = new QLineEdit;
    folderRow->addWidget(EditCartella, 1);
    ButtonCartellaExport = AddExportFormButton(folderRow, QStringLiteral("..."));
    page->addLayout(folderRow);

    RadioTipoRiga = new RadioGroupBox(QStringLiteral("Riga testo dell'archivio su disco"));
    // The position of an item is what ReadSharedParameters stores as LineKind: 0 delimited, 1
    // fixed width. Reordering the texts would change the meaning of stored values.
    RadioTipoRiga->setItems(
        {QStringLiteral("Delimitata. I campi sono separati con un carattere (tabulazione ecc.)"),
         QStringLiteral("A larghezza fissa. I campi sono allineati in colonne utilizzando spazi.")});
    left->addWidget(RadioTipoRiga);
    GroupDelimitatore = new QGroupBox(QStringLiteral(" Delimitatore di campo "));
    auto* d = new QHBoxLayout(GroupDelimitatore);
    ComboDelimitatore = new QComboBox;
    ComboDelimitatore->addItems(ExportDelimiterItems());
    d->addWidget(ComboDelimitatore);
    left->addWidget(GroupDelimitatore);
    RadioQualificatore = new RadioGroupBox(QStringLiteral(" Qualificatore di testo "));
    RadioQualificatore->setItems(ExportQualifierItems());
    RadioQualificatore->setColumns(3);
    left->addWidget(RadioQualificatore);
    CheckNomiCampi = new QCheckBox(QStringLiteral("Esportare anche i nomi dei campi"));
    CheckStessoNome = new QCheckBox(QStringLiteral("Utilizza sempre lo stesso nome file"));
    left->addWidget(CheckNomiCampi);
    left->addWidget(CheckStessoNome);
    left->addStretch();

    RadioNumerici = new RadioGroupBox(QStringLiteral(" Trasformare i campi Numerici "));
    // Stored by position as NumberTransform: 0 leaves numbers alone, 1 uses the comma, 2 the
    // point.
    RadioNumerici->setItems({QStringLiteral("no"), QStringLiteral("si, con la sola virgola per i decimali"),
                             QStringLiteral("si, con il solo punto per i decimali")});
    right->addWidget(RadioNumerici);
}

bool ChooseFieldAlignmentOfRow(QTableWidget* grid)
{
    const int row = grid->currentRow();
    int value = ParseIntegerOrZero(GridCellText(grid, row, kFieldAlign));
    if (!ChooseFieldAlignment(value, 0, false))
        return false;
    // Only the last two digits are kept, so 102 is written as 2; 0 and 100 both empty the cell,
    // which reads back as 0.
    value %= 100;
    SetGridCellText(grid, row, kFieldAlign, value == 0 ? QString() : QString::number(value));
    return true;
}

bool ChooseFieldDataTypeOfRow(QTableWidget* grid)
{
    const int row = grid->currentRow();
    const QString letters = QStringLiteral("AND");
    const QString current = GridCellText(grid, row, kFieldType).trimmed().toUpper();
    // The dialog works with positions in "AND": A is 1, N is 2, D is 3. An empty cell starts at 1;
    // an unknown letter gives -1 + 1 = 0 and is raised to 1 below.
    int value = current.isEmpty() ? 1 : int(letters.indexOf(current.at(0))) + 1;
    if (value < 1)
        value = 1;
    // The range check protects the lookup that follows, where the value serves as a position in
    // the three letters.
    if (!ChooseFieldDataType(value, false) || value < 1 || value > 3)
        return false;
    // The transform cell is left as it is, so a number chosen under the old type is read under the
    // new one the next time ChooseFieldTransformOfRow runs.
    SetGridCellText(grid, row, kFieldType, letters.mid(value - 1, 1));
    return true;
}

bool ChooseFieldTransformOfRow(QTableWidget* grid)
{
    const int row = grid->currentRow();
    const QString type = GridCellText(grid, row, kFieldType).trimmed().toUpper();
    int value = ParseIntegerOrZero(GridCellText(grid, row, kFieldTransform));
    if (type == QLatin1String("N")) {
        // This dialog hands back a number instead of a yes or no, so getting the same number back
        // counts as no change.
        const int chosen = ShowNumberFormatDialog(GridCellText(grid, row, kFieldName), value);
        if (chosen == value)
            return false;
        value = chosen;
    } else if (type == QLatin1String("D")) {
        // An empty cell parses as 0 and opens the list at 1; a value above 9 opens it at 9.
        value = std::clamp(value, 1, 9);
        if (!ChooseDateFormat(value))
            return false;
    } else {
        // Type A, an empty type and any other letter all come here. An 8 left over from a date
        // field is brought down to 6.
        value = std::clamp(value, 1, 6);
        if (!ChooseTextTransform(value))
            return false;
    }
    SetGridCellText(grid, row, kFieldTransform, QString::number(value));
    return true;
}

void ChooseExportFileName(QLineEdit* fileName, QLineEdit* folder)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.title = kExportFileNameCaption;
    // The dialog starts from the grid export folder, or the data folder when that is blank, not
    // from the folder box of the form.
    request.folder = IsBlank(GridExportOptions.Folder) ? DataFolder : GridExportOptions.Folder;
    request.fileName = fileName->text();
    request.filter = kExportDataFileFilter;
    // The export may create a new file, so a name not yet on disk has to be accepted.
    request.fileMustExist = false;
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen || IsBlank(*chosen))
        return;
    QString name = *chosen;
    // A name typed without extension gets one: "dati" becomes "dati.txt", while "dati.csv" stays
    // as typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".txt");
    const QFileInfo info(name);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        fileName->setText(info.fileName());
        // The folder is stored with a closing slash. A bare name takes the other branch and leaves
        // the folder box untouched.
        folder->setText(info.path() + QLatin1Char('/'));
    } else {
        fileName->setText(name);
    }
}

void ChooseExportFolder(QLineEdit* folder)
{
    QString chosen = folder->text();
    ChooseFolderWithDialog(IsBlank(chosen) ? ExchangeFolder : chosen, QStringLiteral("Cartella dove esportare i dati"),
                           chosen);
    // A blank result never overwrites the box, so a folder entered earlier survives.
    if (!IsBlank(chosen))
        folder->setText(chosen);
}

std::optional<QString> ReadSpecificationFileText()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("Seleziona file contenente le specifiche");
    request.folder = IsBlank(GridExportOptions.Folder) ? DataFolder : GridExportOptions.Folder;
    request.filter = kExportDataFileFilter;
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen || !FileExists(*chosen))
        return std::nullopt;
    TextFile file;
    if (!file.OpenRead(*chosen)) {
        TakeIOResult();
        ShowErrorWithDetail(QStringLiteral("Errore nella lettura del file:"), *chosen);
        return std::nullopt;
    }
    QStringList lines;
    while (!file.AtEnd())
        lines << file.ReadLine();
    file.Close();
    TakeIOResult();
    // Lines are joined with a single line feed whatever the file used, with none after the last.
    // An empty file gives an empty text, which is distinct from the nullopt of a cancelled or
    // failed read.
    return lines.join(QLatin1Char('\n'));
}

}  // namespace zel
