/*
 * Runs a modal dialog that edits the caption and the names of one category kind.
 * ShowCategoryEditor checks the kind, the user's rights and the archives, reloads the tables,
 * fills the grid and shows the form. While the dialog is open, edits live only in its widgets; the
 * shared tables change when OK runs StoreCategoryGrid, so Annulla simply closes. Grid row 0 is a
 * header that mirrors the caption edit, and row n holds name n. The print mask sits outside the
 * form, so it outlives each dialog.
 */
#include "masterdata/category_editor.h"

#include "archive/archive_load.h"
#include "archive/masterdata_hooks.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "masterdata/category_tables.h"
#include "masterdata/masterdata_commands.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

struct CategoryEditorState {
    QString CategoryPrintMask;
};

CategoryEditorState categoryEditorState;

}  // namespace

// The reference is bound once to the member inside the state object, so that object has to stay at
// the same address for the whole run.
QString& CategoryPrintMask = categoryEditorState.CategoryPrintMask;

namespace {

// The reset assigns a fresh value into the existing object instead of replacing it, which keeps
// the CategoryPrintMask reference valid.
StateResetRegistration resetMask([] { categoryEditorState = CategoryEditorState(); });

// Module of the category editor in the users' rights.
constexpr int kCategoryModule = 15;
// One row more than there are names, because row 0 is the header.
constexpr int kCategoryRows = kCategoryNameCount + 1;
// Layout choices of the grid print kept under this slot.
constexpr int kCategoryPrintSlot = 37;

QPushButton* newButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one instead of serving the grid or the edit.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TFormCateg::TFormCateg(int kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    setObjectName(QStringLiteral("FormCateg"));
    setWindowTitle(QStringLiteral("Personalizza Categorie"));

    auto* nameLabel = new QLabel(QStringLiteral("Nome"), this);
    EditNome = new QLineEdit(this);
    nameLabel->setBuddy(EditNome);

    StringGrid1 = new QTableWidget(kCategoryRows, 2, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    // Enter while a cell is being edited: the typed text is in the cell before it is cleaned.
    HandleCellEditorKeysAfterCommit(StringGrid1, [this](int key) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            StringGrid1Enter();
    });
    // This filter sees keys while the grid itself has the focus; an open cell editor is a separate
    // widget, which the handler above covers.
    StringGrid1->installEventFilter(this);
    EditNome->installEventFilter(this);

    BitBtnIncolla = newButton(QStringLiteral("Incolla"), this);
    BitBtnIncolla->setToolTip(QStringLiteral("Incolla il contenuto degli appunti nella tabella"));
    BitBtnStampa = newButton(QStringLiteral("Stampa"), this);
    BitBtnHelp = newButton(QStringLiteral("Help"), this);
    BitBtnOk = newButton(QStringLiteral("OK"), this);
    BitBtnAnnulla = newButton(QStringLiteral("Annulla"), this);

    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(BitBtnIncolla);
    buttons->addWidget(BitBtnStampa);
    buttons->addWidget(BitBtnHelp);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnAnnulla);

    auto* top = new QHBoxLayout;
    top->addWidget(nameLabel);
    top->addWidget(EditNome, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(Panel1);

    connect(EditNome, &QLineEdit::editingFinished, this, &TFormCateg::EditNomeExit);
    connect(BitBtnIncolla, &QPushButton::clicked, this, &TFormCateg::BitBtnIncollaClick);
    connect(BitBtnStampa, &QPushButton::clicked, this, &TFormCateg::BitBtnStampaClick);
    connect(BitBtnHelp, &QPushButton::clicked, this, &TFormCateg::BitBtnHelpClick);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFormCateg::BitBtnOkClick);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    resize(460, 600);
}

QString TFormCateg::HelpPage() const
{
    // Kinds from 3 up open the article page, the lower ones the customer page.
    return kind_ >= 3 ? QStringLiteral("analisi\\categorie_articoli.html")
                      : QStringLiteral("analisi\\categorie_clienti.html");
}

void TFormCateg::FillCategoryGrid()
{
    EditNome->setText(GetCategoryKindCaption(kind_));
    StringGrid1->setRowCount(kCategoryRows);
    StringGrid1->setColumnCount(2);
    SetGridCellText(StringGrid1, 0, 0, QStringLiteral("N."));
    SetGridCellText(StringGrid1, 0, 1, EditNome->text());
    for (int n = 1; n <= kCategoryNameCount; ++n) {
        // Padding to two characters turns 7 into " 7"; numbers with three digits are not cut.
        SetGridCellText(StringGrid1, n, 0, QString::number(n).rightJustified(2, QLatin1Char(' ')));
        // The kind is tested before it is used as an index, so an invalid one gives blank names.
        SetGridCellText(StringGrid1, n, 1, IsCategoryKind(kind_) ? CategoryNames[kind_][n] : QString());
    }
    // The header cells and the number column stay enabled but can be neither selected nor edited.
    // The loops must follow the fill, since item() returns null for a cell that has no item yet.
    for (int c = 0; c < 2; ++c)
        StringGrid1->item(0, c)->setFlags(Qt::ItemIsEnabled);
    for (int r = 1; r < kCategoryRows; ++r)
        StringGrid1->item(r, 0)->setFlags(Qt::ItemIsEnabled);
    StringGrid1->setCurrentCell(1, 1);
}

void TFormCateg::StoreCategoryGrid()
{
    if (!IsCategoryKind(kind_))
        return;
    CategoryKindCaptions[kind_] = EditNome->text();
    // The cap keeps the last row within the names a kind can hold.
    const int last = std::min(LastUsedStringGridRow(StringGrid1, 1, 1), kCategoryNameCount);
    // Every slot is written, not just the used ones: with last = 12, names 13 onwards become
    // empty, so names removed from the end of the grid do not survive in the table.
    for (int n = 1; n <= kCategoryNameCount; ++n)
        CategoryNames[kind_][n] = n <= last ? GridCellText(StringGrid1, n, 1) : QString();
    SaveCategoryTables(kind_);
    ++CategoryTablesVersion;
}

void TFormCateg::StringGrid1Enter()
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    // Skips the header row, the number column and the case of no current cell, where Qt returns
    // -1.
    if (row < 1 || column < 1)
        return;
    const QString text = GridCellText(StringGrid1, row, column);
    // Row 1 has the header above it: its "+" stays as typed.
    if (text == QLatin1String("+")) {
        if (row > 1)
            SetGridCellText(StringGrid1, row, column, GridCellText(StringGrid1, row - 1, column));
    } else {
        SetGridCellText(StringGrid1, row, column, RemoveControlCharsTrim(text));
    }
    // On the last row the cursor stays where it is.
    if (row < StringGrid1->rowCount() - 1)
        StringGrid1->setCurrentCell(row + 1, column);
}

void TFormCateg::EditNomeExit()
{
    SetGridCellText(StringGrid1, 0, 1, EditNome->text());
}

void TFormCateg::BitBtnIncollaClick()
{
    PasteClipboardIntoStringGrid(StringGrid1, true, 1, 1);
}

void TFormCateg::BitBtnStampaClick()
{
    const int last = LastUsedStringGridRow(StringGrid1, 1, 1);
    // Prints from row 0, so the header with the current caption is included, down to the last used
    // row.
    PreviewGridForPrint(StringGrid1, kCategoryPrintSlot, 0, QString(),
                        GetPrintDatePrefix() + QStringLiteral("Tabella: ") + EditNome->text(), CategoryPrintMask,
                        GridLeftAlignedColumns(), 0, last, 0, StringGrid1->columnCount() - 1);
}

void TFormCateg::BitBtnHelpClick()
{
    OpenHelpPage(HelpPage());
}

void TFormCateg::BitBtnOkClick()
{
    // Brings the header cell in line with the edit before storing; the stored caption itself is
    // read from EditNome.
    EditNomeExit();
    StoreCategoryGrid();
    accept();
}

void TFormCateg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
    ApplyGridStyle(StringGrid1);
    // The widths are set again here because they depend on the viewport's size when the dialog is
    // shown.
    UpdateColumnWidths();
    StringGrid1->setFocus();
}

void TFormCateg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    UpdateColumnWidths();
}

bool TFormCateg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter never reaches the dialog's buttons: in the grid it moves on, in the edit it leaves it.
        if (enter && watched == StringGrid1) {
            StringGrid1Enter();
            // Returning true consumes the key, so neither the grid nor the dialog handles it a
            // second time.
            return true;
        }
        if (enter && watched == EditNome) {
            EditNomeExit();
            StringGrid1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormCateg::UpdateColumnWidths()
{
    const int width = StringGrid1->viewport()->width();
    const int number = width * 16 / 100;
    StringGrid1->setColumnWidth(0, number);
    // A viewport 400 wide gives 64 and 336; the minimum of 20 keeps the name column visible when
    // the viewport is very narrow.
    StringGrid1->setColumnWidth(1, std::max(width - number, 20));
}

void ShowCategoryEditor(int kind)
{
    if (!IsCategoryKind(kind))
        return;
    if (!CheckModuleAccess(kCategoryModule, true, true))
        return;
    if (!EnsureArchivesLoaded(AArtCliFor7))
        return;
    TFormCateg form(kind);
    // The editor always starts from the file.
    LoadCategoryTables(false);
    form.FillCategoryGrid();
    ShowFormModal(form);
}

}  // namespace zel
