/*
 * Lets the user edit the list of companies in a grid and writes it back when told to.
 * SetupCompanyGrid loads the parameters and the file into the grid; from then on the cells hold
 * the edits made by the buttons, the active box and typing, and SaveCompanyList turns the rows
 * into entries. It must therefore run only on a grid that was filled, or the stored companies
 * would be missing from what it writes. A row's place gives its number and default folder name, so
 * a deleted company leaves a blank row behind.
 */
#include "shell/company_list_page.h"

#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/long_description_form.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/wait_window.h"
#include "masterdata/company_data_dialog.h"
#include "shell/company_list.h"
#include "shell/periodic_backup.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

const QString kInactiveWarning = QStringLiteral("> > >   Attenzione! Azienda non attiva. < < < ");

// Only N counts as inactive, whatever its case or the spaces around it: " n " gives true, while a
// blank cell, "S" or other text gives false. A company without a flag is therefore active.
bool IsInactiveFlag(const QString& flag)
{
    return TrimUpperCase(flag) == QLatin1String("N");
}

}  // namespace

void CreateCompanyFolder(int position)
{
    // Position 0 is the first company, for which no folder is made here. The test stands before
    // the wait message, so such a call shows no window.
    if (position <= 0)
        return;
    // Position 3 gives "Archivi_" followed by the two digits "03".
    const QString folder = JoinDataFolder(QStringLiteral("Archivi_") + FormatTwoDigits(position));
    ShowWaitMessage(TranslateText(QStringLiteral("Creo ")) + folder);
    // An existing folder belongs to someone already: it is never filled again.
    if (!DirectoryExists(folder) && QDir().mkdir(NativePath(folder))) {
        // mkdir makes one level at a time, so the three subfolders can only follow their parent,
        // and "Xml" is there before its template files are copied.
        const QString target = AddTrailingBackslash(folder);
        for (const char* sub : {"DocPdf", "Pdf", "Xml"})
            QDir().mkdir(NativePath(target + QString::fromLatin1(sub)));
        const QString templateFolder = AddTrailingBackslash(JoinDataFolder(QStringLiteral("Archivi2")));
        CopyAllDataFiles(templateFolder + QStringLiteral("Xml"), target + QStringLiteral("Xml"), QStringLiteral("*.*"),
                         false, false);
        CopyAllDataFiles(templateFolder, target, QStringLiteral("*.*"), false, false);
    }
    // Reached whether or not the folder was made, so that the message shown above does not stay
    // open.
    HideWaitWindow();
}

TCompanyListPage::TCompanyListPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CompanyListPage"));
    // The titles are an ordinary first row, with Qt's own headers hidden. A current row below 1
    // therefore means that no company is chosen.
    StringGridAziende = new QTableWidget(1, 4, this);
    StringGridAziende->horizontalHeader()->hide();
    StringGridAziende->verticalHeader()->hide();
    StringGridAziende->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridAziende->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridAziende->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed);
    // Keys typed in an open cell editor come through this handler, those typed on the grid itself
    // through eventFilter. Tab is left out, so that it does not also run the Enter move to the
    // next row.
    HandleCellEditorKeysAfterCommit(StringGridAziende, [this](int key) {
        if (key != Qt::Key_Tab)
            GridEnterKey();
    });
    StringGridAziende->installEventFilter(this);

    CheckBoxChiediAzienda = new QCheckBox(QStringLiteral("Chiedi Azienda all’avvio"), this);
    CheckBoxChiediAzienda->setToolTip(
        QStringLiteral("Chiedere l’Azienda su cui si vuole lavorare ad ogni avvio del programma"));
    CheckBoxAttiva = new QCheckBox(QStringLiteral("Azienda Attiva"), this);
    LabelNonAttiva = new QLabel(kInactiveWarning, this);
    QFont bold = LabelNonAttiva->font();
    bold.setBold(true);
    LabelNonAttiva->setFont(bold);
    LabelNonAttiva->setStyleSheet(QStringLiteral("color: red"));

    ButtonNuova = new QPushButton(QStringLiteral("Nuova"), this);
    ButtonNuova->setToolTip(QStringLiteral("Crea una nuova Azienda"));
    ButtonModifica = new QPushButton(QStringLiteral("Modifica"), this);
    ButtonModifica->setToolTip(QStringLiteral("Modifica dati Azienda"));
    ButtonCancella = new QPushButton(QStringLiteral("Cancella"), this);
    ButtonCancella->setToolTip(QStringLiteral("Cancella l’Azienda dall’elenco"));
    ButtonOttimizza = new QPushButton(QStringLiteral("<->"), this);
    ButtonOttimizza->setToolTip(
        QStringLiteral("Consente di ottimizzare la larghezza delle colonne in base al loro contenuto"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonNuova);
    buttons->addWidget(ButtonModifica);
    buttons->addWidget(ButtonCancella);
    buttons->addStretch();
    buttons->addWidget(ButtonOttimizza);
    auto* activeRow = new QHBoxLayout;
    activeRow->addWidget(CheckBoxAttiva);
    activeRow->addWidget(LabelNonAttiva, 1);
    auto* askRow = new QHBoxLayout;
    askRow->addWidget(CheckBoxChiediAzienda);
    askRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(askRow);
    layout->addWidget(StringGridAziende, 1);
    layout->addLayout(activeRow);
    layout->addLayout(buttons);

    connect(ButtonNuova, &QPushButton::clicked, this, &TCompanyListPage::AddCompany);
    connect(ButtonModifica, &QPushButton::clicked, this, &TCompanyListPage::EditCompany);
    connect(ButtonCancella, &QPushButton::clicked, this, &TCompanyListPage::DeleteCompany);
    connect(ButtonOttimizza, &QPushButton::clicked, this, &TCompanyListPage::ButtonOttimizzaClick);
    // clicked is emitted for the user's clicks and not for setChecked, so UpdateActiveBox can set
    // the box without the flag being written back.
    connect(CheckBoxAttiva, &QCheckBox::clicked, this, &TCompanyListPage::CheckBoxAttivaClick);
    // The flag belongs to a row, so the box has to follow the cursor; otherwise it would show the
    // state of the row left before.
    connect(StringGridAziende, &QTableWidget::currentCellChanged, this, [this] { UpdateActiveBox(); });
}

// Starts the page afresh: titles, rows, then widths. The fitted widths are dropped before the
// layout, so that LayoutCompanyColumns goes back to shares of the view.
void TCompanyListPage::SetupCompanyGrid()
{
    StringGridAziende->setColumnCount(4);
    SetGridCellText(StringGridAziende, 0, kCompanyNumberColumn, QStringLiteral("N."));
    SetGridCellText(StringGridAziende, 0, kCompanyNameColumn, QStringLiteral("Descrizione"));
    SetGridCellText(StringGridAziende, 0, kCompanyFlagColumn, QStringLiteral("S/N."));
    SetGridCellText(StringGridAziende, 0, kCompanyFolderColumn, QStringLiteral("Cartella di Lavoro"));
    ApplyGridStyle(StringGridAziende);
    FillCompanyGrid();
    fittedColumns_ = false;
    LayoutCompanyColumns();
}

void TCompanyListPage::FillCompanyGrid()
{
    // Read first, because the box below takes its state from AskCompanyAtStart, and
    // SaveCompanyList later compares the box with that same value.
    LoadCompanyParameters();
    CheckBoxChiediAzienda->setChecked(AskCompanyAtStart);
    const std::vector<CompanyEntry> entries = ReadCompanyFile();
    // Cutting the grid down to the titles drops the rows of an earlier fill together with their
    // items.
    StringGridAziende->setRowCount(1);
    // With no entries the user still gets one row to work on: number 1, the first header line as
    // its name, an empty flag, which means active, and the folder name of position 0.
    if (entries.empty()) {
        StringGridAziende->setRowCount(2);
        SetGridCellText(StringGridAziende, 1, kCompanyNumberColumn, QStringLiteral("1"));
        SetGridCellText(StringGridAziende, 1, kCompanyNameColumn, CompanyHeaderLines[0]);
        SetGridCellText(StringGridAziende, 1, kCompanyFlagColumn, QString());
        SetGridCellText(StringGridAziende, 1, kCompanyFolderColumn, BuildCompanyFolderName(0));
    } else {
        // One row more than there are entries, for the titles: 5 entries give 6 rows, with the
        // companies numbered 1 to 5. The upper bound counts the title row too.
        const int rows = std::clamp(static_cast<int>(entries.size()) + 1, 1, kCompanyGridMaxRows);
        StringGridAziende->setRowCount(rows);
        for (int r = 1; r < rows; ++r) {
            const CompanyEntry& entry = entries[static_cast<std::size_t>(r - 1)];
            SetGridCellText(StringGridAziende, r, kCompanyNumberColumn, QString::number(r));
            SetGridCellText(StringGridAziende, r, kCompanyNameColumn, entry.name);
            SetGridCellText(StringGridAziende, r, kCompanyFlagColumn, entry.flag);
            SetGridCellText(StringGridAziende, r, kCompanyFolderColumn, entry.folder);
            FillDefaultCompanyFolder(r);
        }
    }
    for (int r = 0; r < StringGridAziende->rowCount(); ++r) {
        // The number follows from the row, so its cell takes no typing.
        if (QTableWidgetItem* item = StringGridAziende->item(r, kCompanyNumberColumn))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    if (StringGridAziende->rowCount() > 1)
        StringGridAziende->setCurrentCell(1, kCompanyNameColumn);
    UpdateActiveBox();
}

void TCompanyListPage::FillDefaultCompanyFolder(int row)
{
    if (row < 1 || row >= StringGridAziende->rowCount())
        return;
    // A row without a name is left alone, so a deleted company does not get a folder back. For row
    // 3 the name is built from position 2.
    if (!IsBlank(GridCellText(StringGridAziende, row, kCompanyNameColumn)) &&
        IsBlank(GridCellText(StringGridAziende, row, kCompanyFolderColumn)))
        SetGridCellText(StringGridAziende, row, kCompanyFolderColumn, BuildCompanyFolderName(row - 1));
}

// Compares each named row with the rows below it, on trimmed upper-case text: "Alfa" in row 1 and
// " alfa " in row 4 are a pair, and the message quotes the later one as typed. Blank rows are
// passed over, or two deleted companies would count as equal.
bool TCompanyListPage::CheckDuplicateCompanies()
{
    const int rows = StringGridAziende->rowCount();
    for (int r = 1; r < rows; ++r) {
        const QString name = TrimUpperCase(GridCellText(StringGridAziende, r, kCompanyNameColumn));
        if (name.isEmpty())
            continue;
        for (int later = r + 1; later < rows; ++later) {
            const QString laterName = GridCellText(StringGridAziende, later, kCompanyNameColumn);
            if (TrimUpperCase(laterName) == name) {
                ShowErrorWithDetail(QStringLiteral("Azienda duplicata "), QLatin1Char('"') + laterName + QLatin1Char('"'));
                return false;
            }
        }
    }
    return true;
}

void TCompanyListPage::AddCompany()
{
    // The row count is also the index of the next row: with the titles and two companies it is 3,
    // so the new company gets row 3, number 3 and position 2.
    const int row = StringGridAziende->rowCount();
    StringGridAziende->setRowCount(row + 1);
    if (ShowCompanyDataDialog(QString(), QString(), true) && !IsBlank(CompanyDataDialogResult.name)) {
        SetGridCellText(StringGridAziende, row, kCompanyNumberColumn, QString::number(row));
        if (QTableWidgetItem* item = StringGridAziende->item(row, kCompanyNumberColumn))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        SetGridCellText(StringGridAziende, row, kCompanyNameColumn, CompanyDataDialogResult.name);
        SetGridCellText(StringGridAziende, row, kCompanyFlagColumn,
                        CompanyDataDialogResult.active ? QString() : QStringLiteral("N"));
        SetGridCellText(StringGridAziende, row, kCompanyFolderColumn, CompanyDataDialogResult.folder);
        // Without a folder of the user's own, the default one is made on disk and then named in
        // the cell. Both calls work from position row - 1: the first is given it, the second
        // subtracts the 1 itself.
        if (IsBlank(CompanyDataDialogResult.folder)) {
            CreateCompanyFolder(row - 1);
            FillDefaultCompanyFolder(row);
        }
    }
    CheckDuplicateCompanies();
    StringGridAziende->setCurrentCell(row, kCompanyNameColumn);
    UpdateActiveBox();
}

void TCompanyListPage::EditCompany()
{
    const int row = StringGridAziende->currentRow();
    // Stops both the title row and -1, which Qt gives when no cell is current.
    if (row < 1)
        return;
    const QString folder = GridCellText(StringGridAziende, row, kCompanyFolderColumn);
    if (!ShowCompanyDataDialog(GridCellText(StringGridAziende, row, kCompanyNameColumn), folder,
                               !IsInactiveFlag(GridCellText(StringGridAziende, row, kCompanyFlagColumn))))
        return;
    SetGridCellText(StringGridAziende, row, kCompanyNameColumn, CompanyDataDialogResult.name);
    SetGridCellText(StringGridAziende, row, kCompanyFlagColumn,
                    CompanyDataDialogResult.active ? QString() : QStringLiteral("N"));
    SetGridCellText(StringGridAziende, row, kCompanyFolderColumn, CompanyDataDialogResult.folder);
    // If the user emptied the folder, the cell gets the default name again; unlike AddCompany,
    // this makes no folder on disk.
    FillDefaultCompanyFolder(row);
    CheckDuplicateCompanies();
    UpdateActiveBox();
}

// Blanks the three data cells and leaves the row with its number, so the companies below keep the
// positions from which their default folder names are built.
void TCompanyListPage::DeleteCompany()
{
    const int row = StringGridAziende->currentRow();
    if (row < 1)
        return;
    const QString name = GridCellText(StringGridAziende, row, kCompanyNameColumn);
    if (!AskYesNoWithDetail(QStringLiteral("Confermi la cancellazione dell’Azienda "),
                            QLatin1Char('"') + name + QLatin1Char('"')))
        return;
    // Only the entry goes: the folder on disk keeps the company's data.
    for (int column : {kCompanyNameColumn, kCompanyFlagColumn, kCompanyFolderColumn})
        SetGridCellText(StringGridAziende, row, column, QString());
    UpdateActiveBox();
}

void TCompanyListPage::SaveCompanyList()
{
    CheckDuplicateCompanies();
    // Blank rows that lie before the last used one are written as blank entries, so that each
    // later company keeps its position in the file.
    const int last = LastUsedStringGridRow(StringGridAziende, kCompanyNameColumn, kCompanyFolderColumn);
    std::vector<CompanyEntry> entries;
    for (int r = 1; r <= last; ++r) {
        // A name typed straight into the grid has not passed through the dialogs and may still
        // lack a folder.
        FillDefaultCompanyFolder(r);
        entries.push_back({GridCellText(StringGridAziende, r, kCompanyNameColumn),
                           GridCellText(StringGridAziende, r, kCompanyFolderColumn),
                           GridCellText(StringGridAziende, r, kCompanyFlagColumn)});
    }
    if (!WriteCompanyFile(entries))
        ShowError(QStringLiteral("Nel salvataggio della lista delle Aziende"));
    // The start question is kept apart from the list: it is written only when the box differs from
    // the loaded value, and also after a failed write of the list.
    if (CheckBoxChiediAzienda->isChecked() != AskCompanyAtStart) {
        AskCompanyAtStart = CheckBoxChiediAzienda->isChecked();
        SaveCompanyParameters();
    }
}

void TCompanyListPage::UpdateActiveBox()
{
    const int row = StringGridAziende->currentRow();
    // With no company row current, the box shows active and the warning stays hidden.
    const bool active = row < 1 || !IsInactiveFlag(GridCellText(StringGridAziende, row, kCompanyFlagColumn));
    CheckBoxAttiva->setChecked(active);
    LabelNonAttiva->setVisible(!active);
}

void TCompanyListPage::CheckBoxAttivaClick()
{
    const int row = StringGridAziende->currentRow();
    // Active is stored as an empty flag, not as "S".
    if (row >= 1)
        SetGridCellText(StringGridAziende, row, kCompanyFlagColumn,
                        CheckBoxAttiva->isChecked() ? QString() : QStringLiteral("N"));
    LabelNonAttiva->setVisible(!CheckBoxAttiva->isChecked());
}

void TCompanyListPage::ButtonOttimizzaClick()
{
    // Remembered, so that later resizes fit the contents again; SetupCompanyGrid clears it.
    fittedColumns_ = true;
    LayoutCompanyColumns();
}

void TCompanyListPage::LayoutCompanyColumns()
{
    if (fittedColumns_) {
        StringGridAziende->resizeColumnsToContents();
        return;
    }
    // In a view 800 wide, the number and flag columns get 32 each, name and folder 736 each.
    // Together they are wider than the view, so the folder column is reached by scrolling.
    const int width = StringGridAziende->viewport()->width();
    const int narrow = width * 4 / 100;
    const int name = std::max(width - 2 * narrow, narrow);
    StringGridAziende->setColumnWidth(kCompanyNumberColumn, narrow);
    StringGridAziende->setColumnWidth(kCompanyNameColumn, name);
    StringGridAziende->setColumnWidth(kCompanyFlagColumn, narrow);
    StringGridAziende->setColumnWidth(kCompanyFolderColumn, name);
}

void TCompanyListPage::GridEnterKey()
{
    const int row = StringGridAziende->currentRow();
    int column = StringGridAziende->currentColumn();
    // Enter on a name checks the names and moves down in the same column. Enter on the flag or the
    // folder refreshes the active box, since the flag may just have been typed, and goes to the
    // name in the next row. From the number column the move ends on the name as well.
    if (column == kCompanyNameColumn) {
        CheckDuplicateCompanies();
    } else if (column > kCompanyNameColumn) {
        UpdateActiveBox();
        column = kCompanyNameColumn;
    }
    // On the last row the cursor stays in that row; Enter adds no company.
    const int next = row + 1 < StringGridAziende->rowCount() ? row + 1 : row;
    StringGridAziende->setCurrentCell(std::max(next, 1), std::max(column, static_cast<int>(kCompanyNameColumn)));
}

bool TCompanyListPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGridAziende && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true keeps Enter away from the table's own key handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            GridEnterKey();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCompanyListPage::resizeEvent(QResizeEvent* event)
{
    // The widths are shares of the view, so they are worked out again for each new size.
    QWidget::resizeEvent(event);
    LayoutCompanyColumns();
}

}  // namespace zel
