/*
 * Edits the journal's account list in a grid, with a panel of options beneath it for the current
 * row. Loading turns the stored entries into cell texts, saving turns the cells back into entries,
 * and in between the cells are the working copy. The option buttons hold no data of their own:
 * ShowAccountRowOptions fills them from the type and active cells, and ApplyAccountRowOptions
 * writes them back. The modified_ flag decides whether closing asks a question, closing_ keeps a
 * settled close from asking again, and saved_ is what the opener gets back.
 */
#include "accounting/account_list_form.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_forms.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// code_totals_form.cpp keeps its own constant with the same value. Both go to the access checks,
// so the two have to stay equal.
constexpr int kJournalModule = 13;
constexpr int kAccountListPrintSlot = 12;

// The type letter of the radio button (0 cash, 1 bank, 2 personal) with or without a single sheet.
QChar TypeLetterFor(int kind, bool singleSheet)
{
    // The kind indexes both tables without a range check, so it must be 0, 1 or 2. Kind 1 gives B
    // for a monthly account and N for a single-sheet one. ShowAccountRowOptions maps the letters
    // back and has to follow any change made here.
    static const QChar monthly[] = {u'C', u'B', u'P'};
    static const QChar single[] = {u'S', u'N', u'R'};
    return (singleSheet ? single : monthly)[kind];
}

}  // namespace

TFormpConti::TFormpConti(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormpConti"));
    setWindowTitle(QStringLiteral("Lista conti"));
    // Row 0 carries the headings, so grid row n is account n and 99 accounts need 100 rows.
    StringGrid1 = new QTableWidget(kAccountRows + 1, 4, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    SetGridFixedCells(StringGrid1, 1, 1);
    ApplyGridStyle(StringGrid1);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);

    auto* options = new QGroupBox(QStringLiteral("Utilizzare per questo conto i codici:"), this);
    RadioCassa = new QRadioButton(QStringLiteral("Cassa"), options);
    RadioBanca = new QRadioButton(QStringLiteral("Banca"), options);
    RadioPersonali = new QRadioButton(QStringLiteral("Personali"), options);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(RadioCassa, 0);
    kinds->addButton(RadioBanca, 1);
    kinds->addButton(RadioPersonali, 2);
    CheckSchedaUnica = new QCheckBox(QStringLiteral("Scheda unica"), options);
    CheckAttivo = new QCheckBox(QStringLiteral("Conto Attivo"), options);
    auto* optionsLayout = new QHBoxLayout(options);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioCassa, RadioBanca, RadioPersonali, CheckSchedaUnica, CheckAttivo})
        optionsLayout->addWidget(w);
    optionsLayout->addStretch(1);
    LabelAttenzione = new QLabel(QStringLiteral("> > >   Attenzione! Il conto non è attivo. < < < "), this);
    QFont bold = LabelAttenzione->font();
    bold.setBold(true);
    LabelAttenzione->setFont(bold);
    LabelAttenzione->setStyleSheet(QStringLiteral("color: #c00000"));

    BitBtnOk = FormButton(QStringLiteral("OK"), this);
    BitBtnAnnulla = FormButton(QStringLiteral("Annulla"), this);
    ButtonCancella = FormButton(QStringLiteral("Cancella"), this, QStringLiteral("Cancella Conto"));
    ButtonStampa = FormButton(QStringLiteral("Stampa"), this);
    BitBtnHelp = FormButton(QStringLiteral("Help"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonCancella);
    buttons->addWidget(ButtonStampa);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnHelp);
    buttons->addWidget(BitBtnAnnulla);
    buttons->addWidget(BitBtnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(options);
    layout->addWidget(LabelAttenzione);
    layout->addLayout(buttons);
    resize(560, 620);
    StringGrid1->setColumnWidth(kNumberColumn, 40);
    StringGrid1->setColumnWidth(kTypeColumn, 40);
    StringGrid1->setColumnWidth(kActiveColumn, 40);
    StringGrid1->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);

    connect(BitBtnOk, &QPushButton::clicked, this, &TFormpConti::BitBtnOkClick);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &TFormpConti::BitBtnAnnullaClick);
    connect(ButtonCancella, &QPushButton::clicked, this, &TFormpConti::ButtonCancellaClick);
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormpConti::ButtonStampaClick);
    connect(BitBtnHelp, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("prima_nota\\conti.html")); });
    // Qt emits clicked for a user's action and not for setChecked, so filling the options in
    // ShowAccountRowOptions does not come back here as an edit.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{RadioCassa, RadioBanca, RadioPersonali,
                                                                       CheckSchedaUnica, CheckAttivo})
        connect(b, &QAbstractButton::clicked, this, &TFormpConti::ApplyAccountRowOptions);
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TFormpConti::ShowAccountRowOptions);
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, &TFormpConti::ShowAccountRowOptions);
    // GridKeyEnter reads the cell and not the open editor, so it has to run after the typed text
    // has been committed.
    HandleCellEditorKeysAfterCommit(StringGrid1, [this](int key) { GridKeyEnter(key); });

    // The cells must be filled before a row is made current, because the options are read from the
    // current row's cells.
    LoadAccountListGrid();
    StringGrid1->setCurrentCell(1, kNameColumn);
    ShowAccountRowOptions();
}

void TFormpConti::LoadAccountListGrid()
{
    // The headings are ordinary cells of row 0, so clearing the contents removes them too and they
    // are written again on each load.
    StringGrid1->clearContents();
    SetGridCellText(StringGrid1, 0, kNumberColumn, QStringLiteral("N."));
    SetGridCellText(StringGrid1, 0, kNameColumn, QStringLiteral("Descrizione"));
    SetGridCellText(StringGrid1, 0, kTypeColumn, QStringLiteral("Cod."));
    SetGridCellText(StringGrid1, 0, kActiveColumn, QStringLiteral("S/N."));
    std::vector<JournalAccountEntry> accounts = ReadJournalAccountList();
    beyondGrid_.clear();
    // With 102 stored accounts, numbers 1 to 99 go to the grid and 100 to 102 to beyondGrid_,
    // which SaveAccountList appends unchanged.
    if (int(accounts.size()) > kAccountRows) {
        beyondGrid_.assign(accounts.begin() + kAccountRows, accounts.end());
        accounts.resize(kAccountRows);
    }
    for (int n = 1; n <= int(accounts.size()); ++n) {
        const JournalAccountEntry& account = accounts[std::size_t(n - 1)];
        SetGridCellText(StringGrid1, n, kNumberColumn, FormatTwoDigitsPositive(n));
        SetGridCellText(StringGrid1, n, kNameColumn, account.name);
        SetGridCellText(StringGrid1, n, kTypeColumn, QString(account.type));
        // An active account shows a blank cell and an inactive one "N". ApplyAccountRowOptions
        // writes the same two values.
        SetGridCellText(StringGrid1, n, kActiveColumn, account.active ? QString() : QStringLiteral("N"));
    }
}

bool TFormpConti::SaveAccountList()
{
    // With accounts beyond the grid every row is written, so that they keep their numbers.
    const int last = beyondGrid_.empty() ? LastUsedStringGridRowMin1(StringGrid1, kNameColumn, kNameColumn)
                                         : kAccountRows;
    std::vector<JournalAccountEntry> accounts;
    // Emptied rows inside the range are written as nameless entries. With names in rows 1 and 3,
    // row 2 is still stored, otherwise account 3 would be read back as account 2. For the same
    // reason all 99 rows are written when beyondGrid_ holds entries: after only 97 rows, account
    // 100 would become 98.
    for (int n = 1; n <= last; ++n) {
        JournalAccountEntry account;
        account.type = NormalizeAccountTypeLetter(GridCellText(StringGrid1, n, kTypeColumn));
        account.active = StartsWithSOrBlank(GridCellText(StringGrid1, n, kActiveColumn));
        account.name = GridCellText(StringGrid1, n, kNameColumn).trimmed();
        accounts.push_back(account);
    }
    accounts.insert(accounts.end(), beyondGrid_.begin(), beyondGrid_.end());
    // The qualifier picks the namespace function that writes the list; the bare name would find
    // this method. The flags below change only after a successful write, so a failed one leaves
    // the changes marked as unsaved.
    if (!zel::SaveAccountList(accounts))
        return false;
    modified_ = false;
    saved_ = true;
    return true;
}

void TFormpConti::ShowAccountRowOptions()
{
    // The current row is -1 when no cell is current and 0 on the headings. Both fall back to row
    // 1, so the options describe an account row.
    const int row = std::max(1, StringGrid1->currentRow());
    const QChar type = NormalizeAccountTypeLetter(GridCellText(StringGrid1, row, kTypeColumn));
    showingOptions_ = true;
    if (type == u'B' || type == u'N')
        RadioBanca->setChecked(true);
    else if (type == u'P' || type == u'R')
        RadioPersonali->setChecked(true);
    else
        RadioCassa->setChecked(true);
    CheckSchedaUnica->setChecked(IsSingleSheetAccountType(type));
    // Trimming and upper-casing first lets a typed " n" count as inactive.
    CheckAttivo->setChecked(TrimUpperCase(GridCellText(StringGrid1, row, kActiveColumn)) != QStringLiteral("N"));
    LabelAttenzione->setVisible(!CheckAttivo->isChecked());
    showingOptions_ = false;
}

void TFormpConti::ApplyAccountRowOptions()
{
    if (showingOptions_)
        return;
    // Unlike ShowAccountRowOptions, this does not fall back to row 1: a click on an option with no
    // account row current must not alter the first account.
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    const int kind = RadioBanca->isChecked() ? 1 : RadioPersonali->isChecked() ? 2 : 0;
    SetGridCellText(StringGrid1, row, kTypeColumn, QString(TypeLetterFor(kind, CheckSchedaUnica->isChecked())));
    SetGridCellText(StringGrid1, row, kActiveColumn, CheckAttivo->isChecked() ? QString() : QStringLiteral("N"));
    LabelAttenzione->setVisible(!CheckAttivo->isChecked());
    // The click moved the focus to the option, so it is handed back for typing to go on in the
    // grid.
    StringGrid1->setFocus();
}

void TFormpConti::GridKeyEnter(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (row < 1)
        return;
    // A lone "+" is shorthand for repeating the cell above. Row 1 is excluded because the cell
    // above it is a heading.
    if (row > 1 && GridCellText(StringGrid1, row, column) == QStringLiteral("+"))
        SetGridCellText(StringGrid1, row, column, GridCellText(StringGrid1, row - 1, column));
    // Enter moves one row down and stops at the last: from row 98 it goes to 99, from row 99 it
    // stays there. Numbering from 1 up to that row also restores the number of a row that
    // ButtonCancellaClick had emptied.
    const int next = std::min(row + 1, kAccountRows);
    for (int n = 1; n <= next; ++n)
        SetGridCellText(StringGrid1, n, kNumberColumn, FormatTwoDigitsPositive(n));
    // After a type or active cell the cursor goes to the name in the next row; from the name
    // column it stays in that column.
    StringGrid1->setCurrentCell(next, column == kTypeColumn || column == kActiveColumn ? kNameColumn : column);
    if (column == kTypeColumn || column == kActiveColumn)
        ShowAccountRowOptions();
    // Enter marks the list as modified even if the text stayed the same, so closing may ask after
    // a mere walk through the rows.
    modified_ = true;
}

void TFormpConti::ButtonCancellaClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    // The row is blanked in place, number cell included. Removing it would shift the later rows
    // and so renumber their accounts.
    for (int column = kNumberColumn; column <= kActiveColumn; ++column)
        SetGridCellText(StringGrid1, row, column, QString());
    modified_ = true;
    ShowAccountRowOptions();
}

bool TFormpConti::ResolveChanges()
{
    if (!modified_)
        return true;
    // Answer 1 saves and lets the window close only if the write succeeded, answer 2 drops the
    // changes, and any other answer keeps the window open.
    switch (AskSaveChanges()) {
    case 1: return SaveAccountList();
    case 2: return true;
    default: return false;
    }
}

void TFormpConti::BitBtnOkClick()
{
    // A list that could not be written is not lost: the close question offers to try again.
    if (!SaveAccountList() && !ResolveChanges())
        return;
    // Set before accept so that a close event arriving from here on passes without asking again.
    closing_ = true;
    accept();
}

void TFormpConti::BitBtnAnnullaClick()
{
    if (!ResolveChanges())
        return;
    closing_ = true;
    reject();
}

void TFormpConti::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window and its edits when the user goes back or the save fails.
    if (!closing_ && !ResolveChanges()) {
        event->ignore();
        return;
    }
    closing_ = true;
    QDialog::closeEvent(event);
}

void TFormpConti::ButtonStampaClick()
{
    QString mask;
    PreviewGridForPrint(StringGrid1, kAccountListPrintSlot, 0, QString(), GetPrintDatePrefix() + QStringLiteral("Elenco Conti"),
                        mask, GridLeftAlignedColumns(), 0,
                        LastUsedStringGridRow(StringGrid1, kNameColumn, kNameColumn), 0, kTypeColumn);
}

bool OpenAccountListEditor()
{
    if (!CheckModuleAccess(kJournalModule, true, true))
        return false;
    TFormpConti form;
    ShowFormModal(form);
    // The dialog result would not do here. Annulla can end in a save through ResolveChanges, and
    // OK can end with the changes dropped after a failed write; saved_ tells whether the list was
    // written.
    return form.Saved();
}

}  // namespace zel
