/*
 * Lets the user pick columns, text format and target for a grid, then writes the file or copies
 * the data to the clipboard. The form is built from the remembered options, filled with its own
 * copy of the source rows, run modally, and its controls are stored back before it is destroyed.
 * While it is open the controls are the only state: export, saved configurations and remembered
 * options are all read from them. List item i stands for grid column i throughout, and radio
 * button ids are the stored option numbers.
 */
#include "output/grid_export_dialog.h"

#include "archive/file_dialogs.h"
#include "archive/named_configurations.h"
#include "core/dialog_parts.h"
#include "core/folder_names.h"
#include "core/grid_columns.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

const QString kFolderLabel = QStringLiteral("Cartella dove esportare i dati");
const QString kFileNameLabel = QStringLiteral("Nome da dare al file di testo che conterrà i dati esportati");
// Shared by the storing and the loading of configurations; both must pass the same kind.
const QString kConfigurationKind = QStringLiteral("~23");

// The button id is the caption's position, and ControlOptions and ShowOptions use it directly as
// the option value. Reordering captions therefore changes the meaning of options already stored.
QButtonGroup* addRadios(QGroupBox* box, const QStringList& captions, int columns)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(2);
    // Rounded up so that the last column may be short. The buttons run down each column first: 12
    // captions in 3 columns give 4 rows, and item 5 lands in row 1, column 1.
    const int rows = (static_cast<int>(captions.size()) + columns - 1) / columns;
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio, i % rows, i / rows);
    }
    return group;
}

// A cell that was never filled has no item, and Prepare creates none for empty texts, so a null
// item reads as an empty string.
QString cellText(QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace

TFormExpTot::TFormExpTot(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormExpTot"));
    setWindowTitle(QStringLiteral("Esporta"));
    auto* main = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    main->addWidget(Pages);

    // Created without a parent; the tab widget takes ownership in addTab, as it does for
    // ExportGrid.
    auto* options = new QWidget;
    auto* columns = new QHBoxLayout(options);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 3);

    StandardExportBox = new QCheckBox(QStringLiteral("Esportazione Standard (excel)"), options);
    left->addWidget(StandardExportBox);
    LineKindGroup = new QGroupBox(QStringLiteral("Riga testo dell'archivio su disco"), options);
    LineKind = addRadios(LineKindGroup,
                         {QStringLiteral("Delimitata. I campi sono separati con un carattere (tabulazione ecc.)"),
                          QStringLiteral("A larghezza fissa. I campi sono allineati in colonne utilizzando spazi.")},
                         1);
    left->addWidget(LineKindGroup);
    QualifierGroup = new QGroupBox(QStringLiteral(" Qualificatore di testo "), options);
    Qualifier = addRadios(QualifierGroup,
                          {QStringLiteral("   {niente}"), QStringLiteral("'  {singolo apice}"),
                           QStringLiteral("\" {doppio apice}")},
                          3);
    left->addWidget(QualifierGroup);
    DelimiterGroup = new QGroupBox(QStringLiteral(" Delimitatore di campo "), options);
    QStringList delimiters;
    for (int i = 0; i < kGridExportDelimiterCount; ++i)
        delimiters << GridExportDelimiterCaption(i);
    Delimiter = addRadios(DelimiterGroup, delimiters, 3);
    left->addWidget(DelimiterGroup);
    NumberGroup = new QGroupBox(QStringLiteral(" Trasformare i campi Numerici "), options);
    NumberTransform = addRadios(NumberGroup,
                                {QStringLiteral("no"), QStringLiteral("si, con la sola virgola per i decimali"),
                                 QStringLiteral("si, con il solo punto per i decimali")},
                                1);
    left->addWidget(NumberGroup);
    FieldNamesBox = new QCheckBox(QStringLiteral("Esportare anche i nomi dei campi"), options);
    SameFileNameBox = new QCheckBox(QStringLiteral("Utilizza sempre lo stesso nome file"), options);
    left->addWidget(FieldNamesBox);
    left->addWidget(SameFileNameBox);

    left->addWidget(new QLabel(kFolderLabel, options));
    auto* folderRow = new QHBoxLayout;
    FolderEdit = new QLineEdit(options);
    FolderButton = new QPushButton(QStringLiteral("..."), options);
    FolderButton->setToolTip(kFolderLabel);
    OpenFolderButton = new QPushButton(QStringLiteral("Apri"), options);
    OpenFolderButton->setToolTip(QStringLiteral("Apre la cartella contenete i file esportati"));
    folderRow->addWidget(FolderEdit, 1);
    folderRow->addWidget(FolderButton);
    folderRow->addWidget(OpenFolderButton);
    left->addLayout(folderRow);
    left->addWidget(new QLabel(kFileNameLabel, options));
    auto* nameRow = new QHBoxLayout;
    FileNameEdit = new QLineEdit(options);
    BrowseButton = new QPushButton(QStringLiteral("Sfoglia ..."), options);
    nameRow->addWidget(FileNameEdit, 1);
    nameRow->addWidget(BrowseButton);
    left->addLayout(nameRow);
    left->addStretch(1);

    ColumnGroup = new QGroupBox(QStringLiteral("Dati da esportare"), options);
    auto* columnLayout = new QVBoxLayout(ColumnGroup);
    ColumnList = new QListWidget(ColumnGroup);
    columnLayout->addWidget(ColumnList, 1);
    auto* selectRow = new QHBoxLayout;
    SelectAllButton = new QPushButton(QStringLiteral("Seleziona tutti"), ColumnGroup);
    DeselectAllButton = new QPushButton(QStringLiteral("Deseleziona"), ColumnGroup);
    selectRow->addWidget(SelectAllButton);
    selectRow->addWidget(DeselectAllButton);
    columnLayout->addLayout(selectRow);
    columns->addWidget(ColumnGroup, 2);
    Pages->addTab(options, QStringLiteral("Parametri"));

    ExportGrid = new QTableWidget;
    ExportGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The field names are in row 0 of the grid itself, so the header would show nothing but column
    // numbers.
    ExportGrid->horizontalHeader()->hide();
    ExportGrid->setColumnCount(1);
    // DataPageShow takes 75 as the sign that this column has not been resized yet, so the two
    // values must change together.
    ExportGrid->setColumnWidth(0, 75);
    Pages->addTab(ExportGrid, QStringLiteral("Dati"));

    auto* buttons = new QHBoxLayout;
    ExportButton = new QPushButton(QStringLiteral("Esporta"), this);
    CopyButton = new QPushButton(QStringLiteral("Copy"), this);
    CopyButton->setToolTip(
        QStringLiteral("Copia la tabella con i dati sugli appunti e può essere incollata su un foglio elettronico"));
    StoreButton = new QPushButton(QStringLiteral("Memorizza"), this);
    StoreButton->setToolTip(QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    LoadButton = new QPushButton(QStringLiteral("Carica"), this);
    LoadButton->setToolTip(QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    CloseButton = new QPushButton(QStringLiteral("Chiudi"), this);
    buttons->addWidget(ExportButton);
    buttons->addWidget(CopyButton);
    buttons->addWidget(StoreButton);
    buttons->addWidget(LoadButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    main->addLayout(buttons);

    connect(ExportButton, &QPushButton::clicked, this, [this] { ExportGridToTextFile(); });
    connect(CloseButton, &QPushButton::clicked, this, &TFormExpTot::CloseButtonClick);
    connect(CopyButton, &QPushButton::clicked, this, &TFormExpTot::CopyButtonClick);
    connect(OpenFolderButton, &QPushButton::clicked, this, &TFormExpTot::OpenFolderButtonClick);
    connect(FolderButton, &QPushButton::clicked, this, &TFormExpTot::FolderButtonClick);
    connect(BrowseButton, &QPushButton::clicked, this, &TFormExpTot::BrowseButtonClick);
    connect(StoreButton, &QPushButton::clicked, this, &TFormExpTot::StoreConfigurationClick);
    connect(LoadButton, &QPushButton::clicked, this, &TFormExpTot::LoadConfigurationClick);
    connect(SelectAllButton, &QPushButton::clicked, this, &TFormExpTot::SelectAllClick);
    connect(DeselectAllButton, &QPushButton::clicked, this, &TFormExpTot::DeselectAllClick);
    // Page 1 is "Dati". Its columns are fitted when it is first opened, not while the form is
    // being filled.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            DataPageShow();
    });
    // idClicked comes from user clicks, not from setChecked. Code that sets these buttons must
    // call UpdateVisibility itself, as ShowOptions does.
    for (QButtonGroup* group : {LineKind, Delimiter})
        connect(group, &QButtonGroup::idClicked, this, [this] { UpdateVisibility(); });
    connect(StandardExportBox, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(FileNameEdit, &QLineEdit::textChanged, this, [this] { UpdateVisibility(); });
    connect(ColumnList, &QListWidget::itemChanged, this, [this] { UpdateVisibility(); });

    // This needs every control to exist, so it stays at the end. The column list is still empty
    // here, which keeps the export button disabled until Prepare fills it.
    ShowOptions(GridExportOptions);
    resize(900, 640);
}

void TFormExpTot::Prepare(QTableWidget* sourceGrid, int columnCount, int lastRow, int firstRow, const QString& title,
                          const QString& columnMask, bool showColumnChoice)
{
    // Remembered for StoreOptions, which must know whether the column choice was really offered.
    showColumnChoice_ = showColumnChoice;
    const int columns = std::clamp(columnCount, 1, 999);
    // Both ends count: rows 1 to 10 give 10 rows. An empty or reversed range still gives one row,
    // so row 0 exists for the names.
    const int rows = std::clamp(lastRow - firstRow + 1, 1, 9999999);
    ExportGrid->setColumnCount(columns);
    ExportGrid->setRowCount(rows);
    if (sourceGrid) {
        for (int r = 0; r < rows; ++r) {
            // Source row firstRow becomes row 0 here and is treated as the field names. Rows
            // outside the source grid stay empty but keep their place.
            const int source = firstRow + r;
            if (source < 0 || source >= sourceGrid->rowCount())
                continue;
            for (int c = 0; c < columns && c < sourceGrid->columnCount(); ++c) {
                const QString text = cellText(sourceGrid, source, c);
                if (!text.isEmpty())
                    ExportGrid->setItem(r, c, new QTableWidgetItem(text));
            }
        }
    }
    // Restores the starting width and clears the flag, so that another Prepare on the same form
    // lets the data page fit its columns again.
    ExportGrid->setColumnWidth(0, 75);
    dataPageFitted_ = false;

    // Without the blocker each new item would run UpdateVisibility through itemChanged. One call
    // at the end of the method covers them all.
    const QSignalBlocker blocker(ColumnList);
    ColumnList->clear();
    // With the choice offered, the user's last selection applies; otherwise the caller's mask
    // decides, and the list is hidden but still drives the export.
    const QString mask = showColumnChoice ? GridExportOptions.ColumnMask : columnMask;
    for (int c = 0; c < columns; ++c) {
        QString name = TrimControlChars(cellText(ExportGrid, 0, c));
        // Columns without a heading are named by their zero-based index, so a blank fourth one is
        // listed as "Dato 3".
        if (name.isEmpty())
            name = QStringLiteral("Dato ") + QString::number(c);
        auto* item = new QListWidgetItem(name, ColumnList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows its check box only once a check state has been set, so unchecked columns
        // need the call as well.
        item->setCheckState(IsMaskFlagSet(mask, c) ? Qt::Checked : Qt::Unchecked);
    }
    ColumnGroup->setVisible(showColumnChoice);

    setWindowTitle(QStringLiteral("Esporta dati: ") + title);
    // A remembered name is used only when the user asked to keep it; otherwise the name comes from
    // the title, reduced to what KeepFileNameChars leaves.
    if (GridExportOptions.SameFileName && !GridExportOptions.FileName.isEmpty())
        FileNameEdit->setText(GridExportOptions.FileName);
    else
        FileNameEdit->setText(KeepFileNameChars(title) + QStringLiteral(".txt"));
    UpdateVisibility();
}

GridExportSettings TFormExpTot::ControlOptions() const
{
    GridExportSettings options;
    options.FixedWidth = LineKind->checkedId() == 1;
    // checkedId is -1 when no button is checked; that falls back to option 0.
    options.Qualifier = std::max(Qualifier->checkedId(), 0);
    options.Delimiter = std::max(Delimiter->checkedId(), 0);
    options.NumberTransform = std::max(NumberTransform->checkedId(), 0);
    options.FieldNames = FieldNamesBox->isChecked();
    options.SameFileName = SameFileNameBox->isChecked();
    options.StandardExport = StandardExportBox->isChecked();
    options.Folder = FolderEdit->text();
    options.FileName = FileNameEdit->text();
    // One character per list item, in column order, so that IsMaskFlagSet can look a column up by
    // its index.
    QString mask;
    for (int i = 0; i < ColumnList->count(); ++i)
        mask += FlagToSN(ColumnList->item(i)->checkState() == Qt::Checked);
    options.ColumnMask = mask;
    return options;
}

void TFormExpTot::ShowOptions(const GridExportSettings& options)
{
    // The groups are exclusive, so checking one button releases the previous one. File name and
    // column list are not touched here; the callers deal with them.
    LineKind->button(options.FixedWidth ? 1 : 0)->setChecked(true);
    if (QAbstractButton* b = Qualifier->button(std::clamp(options.Qualifier, 0, 2)))
        b->setChecked(true);
    // Numbers may come from a configuration file, so they are clamped to existing buttons: 15
    // selects 11, and -3 selects 0.
    if (QAbstractButton* b = Delimiter->button(std::clamp(options.Delimiter, 0, kGridExportDelimiterCount - 1)))
        b->setChecked(true);
    if (QAbstractButton* b = NumberTransform->button(std::clamp(options.NumberTransform, 0, 2)))
        b->setChecked(true);
    FieldNamesBox->setChecked(options.FieldNames);
    SameFileNameBox->setChecked(options.SameFileName);
    StandardExportBox->setChecked(options.StandardExport);
    // The exchange folder on first use.
    FolderEdit->setText(options.Folder.isEmpty() ? GetExchangeFolder() : options.Folder);
    UpdateVisibility();
}

void TFormExpTot::StoreOptions()
{
    // Taken before the assignment below, which replaces the whole structure, mask included.
    const QString previousMask = GridExportOptions.ColumnMask;
    GridExportOptions = ControlOptions();
    // An emptied name makes the next Prepare build one from its title.
    if (!GridExportOptions.SameFileName)
        GridExportOptions.FileName.clear();
    // The remembered column choice is the list's only when the list was offered.
    if (!showColumnChoice_)
        GridExportOptions.ColumnMask = previousMask;
}

void TFormExpTot::UpdateVisibility()
{
    const bool lineKindShown = !StandardExportBox->isChecked();
    LineKindGroup->setVisible(lineKindShown);
    // Fixed-width rows are not quoted, so the qualifier is offered only for delimited ones. Hiding
    // a group does not reset its buttons, and ControlOptions still reads them.
    QualifierGroup->setVisible(lineKindShown && LineKind->checkedId() != 1);
    DelimiterGroup->setVisible(lineKindShown);
    NumberGroup->setVisible(lineKindShown);
    // Export needs a file name that is not blank and at least one checked column; the loop stops
    // at the first one found.
    bool anyChecked = false;
    for (int i = 0; i < ColumnList->count() && !anyChecked; ++i)
        anyChecked = ColumnList->item(i)->checkState() == Qt::Checked;
    ExportButton->setEnabled(!IsBlank(FileNameEdit->text()) && anyChecked);
}

std::vector<bool> TFormExpTot::CheckedColumns() const
{
    // Prepare makes one item per grid column, so the position in this list is the column number
    // the export expects.
    std::vector<bool> checked(ColumnList->count());
    for (int i = 0; i < ColumnList->count(); ++i)
        checked[i] = ColumnList->item(i)->checkState() == Qt::Checked;
    return checked;
}

GridExportTable TFormExpTot::Table() const
{
    GridExportTable table;
    table.columnCount = ExportGrid->columnCount();
    // Row 0 holds the names, so 10 grid rows give lastRow 9, with data in rows 1 to 9.
    table.lastRow = ExportGrid->rowCount() - 1;
    QTableWidget* grid = ExportGrid;
    // The function keeps a plain pointer to the grid and reads cells when called, so the table
    // must not be used after the form is gone.
    table.cell = [grid](int row, int column) { return cellText(grid, row, column); };
    return table;
}

bool TFormExpTot::ExportGridToTextFile()
{
    if (StandardExportBox->isChecked()) {
        // The standard values go into the controls, not just into this copy, because the export
        // below reads ControlOptions again. They also remain as the user's settings afterwards.
        GridExportSettings standard = ControlOptions();
        ApplyStandardExport(standard);
        ShowOptions(standard);
    }
    // The folder is chosen; the typed name is a file of it, or nothing is written.
    if (!CheckNameInsideFolder(FileNameEdit->text()))
        return false;
    // Trimming comes before the extension, so "list " becomes "list.txt", and the path is checked
    // in the form in which it will be opened.
    const QString path = CheckedPathInsideFolder(FolderEdit->text(), WithTextExtension(FileNameEdit->text().trimmed()));
    if (path.isEmpty())
        return false;
    bool written;
    {
        // The inner block ends the wait cursor before any message box appears.
        WaitCursor wait;
        written = WriteGridExportFile(path, Table(), CheckedColumns(), ControlOptions());
    }
    // The export that could not write its file says so, instead of ending in silence.
    if (!written) {
        ShowErrorWithDetail(QStringLiteral("Impossibile creare il file "), path);
        return false;
    }
    ShowInfo(QStringLiteral("Esportazione dati terminata"));
    return true;
}

void TFormExpTot::CloseButtonClick()
{
    // The rejected result does not discard the options: ShowGridExportDialog stores them however
    // the form was closed.
    reject();
}

void TFormExpTot::CopyButtonClick()
{
    // The last argument is the first row to copy: 0 includes the names row, 1 starts at the data.
    CopyGridToClipboardAsText(ExportGrid, ColumnList, std::max(NumberTransform->checkedId(), 0),
                              FieldNamesBox->isChecked() ? 0 : 1);
}

void TFormExpTot::OpenFolderButtonClick()
{
    ExploreFolder(FolderEdit->text());
}

void TFormExpTot::FolderButtonClick()
{
    QString folder = FolderEdit->text();
    ChooseFolderWithDialog(folder, kFolderLabel, folder);
    FolderEdit->setText(folder);
}

void TFormExpTot::BrowseButtonClick()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = kFileNameLabel;
    request.folder = IsBlank(FolderEdit->text()) ? DataFolder : FolderEdit->text();
    request.fileName = FileNameEdit->text();
    request.filter = QStringLiteral("File Dati|*.txt;*.csv|File testo|*.txt|File csv|*.csv|Tutti i file|*.*");
    // An open dialog is used to name an output file, so a name that does not exist yet must be
    // accepted.
    request.fileMustExist = false;
    const std::optional<QString> chosen = RunFileDialog(request);
    // No choice leaves folder and name as they were.
    if (!chosen || chosen->isEmpty())
        return;
    const QString name = WithTextExtension(*chosen);
    const QString folder = ExtractFolderWithSeparator(name);
    if (!folder.isEmpty()) {
        FolderEdit->setText(folder);
        // The folder text keeps its final separator, so its length is where the name starts:
        // "C:\out\list.txt" splits into the 7 characters "C:\out\" and "list.txt".
        FileNameEdit->setText(name.mid(folder.size()));
    } else {
        FileNameEdit->setText(name);
    }
}

void TFormExpTot::StoreConfigurationClick()
{
    const QString path =
        ChooseConfigurationFile({}, {}, {}, kConfigurationKind, {}, {}, {}, true, false, false);
    if (!path.isEmpty())
        SalvaIn(path);
}

void TFormExpTot::LoadConfigurationClick()
{
    const QString path =
        ChooseConfigurationFile({}, {}, {}, kConfigurationKind, {}, {}, {}, false, false, false);
    if (!path.isEmpty())
        CaricaDa(path);
}

void TFormExpTot::SelectAllClick()
{
    // Each item that really changes runs UpdateVisibility through itemChanged, so the export
    // button follows without a call here.
    for (int i = 0; i < ColumnList->count(); ++i)
        ColumnList->item(i)->setCheckState(Qt::Checked);
}

void TFormExpTot::DeselectAllClick()
{
    // Once the last item is cleared, the same signal leaves the export button disabled.
    for (int i = 0; i < ColumnList->count(); ++i)
        ColumnList->item(i)->setCheckState(Qt::Unchecked);
}

void TFormExpTot::DataPageShow()
{
    // Fits once per Prepare, and not at all if the first column no longer has its starting width,
    // so a width set by hand survives.
    if (dataPageFitted_ || ExportGrid->columnWidth(0) != 75)
        return;
    dataPageFitted_ = true;
    // At most the first eight columns are fitted, 0 to 7; a grid with three columns ends at 2.
    AutoSizeGridColumnsDefault(ExportGrid, 0, std::min(7, ExportGrid->columnCount() - 1), 0,
                               ExportGrid->rowCount() - 1, -1, false);
}

bool TFormExpTot::SalvaIn(const QString& path)
{
    const GridExportSettings options = ControlOptions();
    SettingsBlockWriter writer;
    if (!writer.Open(path))
        return false;
    // The order of these writes is the file format: CaricaDa reads the values back by position.
    // Reordering or inserting one here without the same change there would shift all values after
    // it.
    writer.WriteText(options.FileName);
    writer.WriteText(options.Folder);
    writer.WriteInteger(options.FixedWidth ? 1 : 0);
    writer.WriteInteger(options.Qualifier);
    writer.WriteInteger(options.Delimiter);
    writer.WriteFlag(options.FieldNames);
    writer.WriteFlag(options.SameFileName);
    writer.WriteText(options.ColumnMask);
    writer.WriteInteger(options.NumberTransform);
    writer.WriteFlag(options.StandardExport);
    writer.EndBlock(60);
    writer.Close();
    return true;
}

void TFormExpTot::CaricaDa(const QString& path)
{
    SettingsBlockReader reader;
    if (!reader.Open(path))
        return;
    // A flag is on only when its line is exactly "1".
    const auto flag = [&reader] { return reader.ReadText() == QLatin1String("1"); };
    // Starts from the current controls, and the reads below then replace every setting except the
    // mask, which is kept apart because ShowOptions does not handle the column list.
    GridExportSettings options = ControlOptions();
    options.FileName = reader.ReadText();
    options.Folder = reader.ReadText();
    options.FixedWidth = reader.ReadInteger() == 1;
    options.Qualifier = reader.ReadInteger();
    options.Delimiter = reader.ReadInteger();
    options.FieldNames = flag();
    options.SameFileName = flag();
    const QString mask = reader.ReadText();
    options.NumberTransform = reader.ReadInteger();
    options.StandardExport = flag();
    reader.Close();
    ShowOptions(options);
    // ShowOptions leaves the file name alone, so it is set here.
    FileNameEdit->setText(options.FileName);
    FolderEdit->setText(options.Folder);
    for (int i = 0; i < ColumnList->count(); ++i)
        ColumnList->item(i)->setCheckState(IsMaskFlagSet(mask, i) ? Qt::Checked : Qt::Unchecked);
    // Setting a value equal to the current one sends no signal, so the state is refreshed once
    // more after all controls are final.
    UpdateVisibility();
}

void ShowGridExportDialog(QTableWidget* sourceGrid, int columnCount, int lastRow, int firstRow, const QString& title,
                          const QString& columnMask, bool showColumnChoice)
{
    // The form lives only for this call. Its constructor loads the remembered options and Prepare
    // needs the controls built there; StoreOptions must run last, after the modal loop but while
    // the controls still exist.
    TFormExpTot form;
    form.Prepare(sourceGrid, columnCount, lastRow, firstRow, title, columnMask, showColumnChoice);
    ShowFormModal(form);
    form.StoreOptions();
}

}  // namespace zel
