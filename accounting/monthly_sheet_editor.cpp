/*
 * Shows one journal sheet in a grid, lets its registrations be edited, and writes them back with
 * the month's totals. OpenMonthlySheetEditor locks the sheet and lets LoadSheetIntoEditor fill the
 * grid and keep the sorted row keys in stored_. SaveSheetFromEditor reads the file again, compares
 * it with stored_, and refuses or merges before writing. The active account, month and year are
 * globals read throughout, and JournalSheetRows is a shared buffer that this code fills, uses and
 * frees in one go. Closing passes through reject, CloseQuery and CloseWithoutQuestion.
 */
#include "accounting/monthly_sheet_editor.h"

#include "accounting/editor_parts.h"
#include "accounting/held_named_lock.h"
#include "accounting/journal_choosers.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/movement_code_groups.h"
#include "accounting/posting_locks.h"
#include "accounting/sheet_printing.h"
#include "accounting/sheet_transfers.h"
#include "accounting/standard_registrations.h"
#include "accounting/standard_registrations_form.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_transaction.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/window_positions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

// --- Preferences ---------------------------------------------------------------------------------

namespace {

// Their lines in the personalisation file.
constexpr int kHighlightRowsLine = 57;
constexpr int kCopyDescriptionLine = 112;
constexpr int kLockEditingLine = 114;
constexpr int kTabularPrintLine = 120;
constexpr int kPrintTotalsLine = 142;
constexpr int kReceiptSenderLine = 146;
constexpr int kReceiptBlankLinesLine = 147;
constexpr int kReceiptMinimumLinesLine = 148;
constexpr int kReceiptCopiesLine = 149;
constexpr int kProgressiveColumnLine = 189;
constexpr int kSkipAnnotationLine = 231;
constexpr int kAnnotationPrefixLine = 250;

constexpr int kJournalLogArea = 5;
constexpr int kSheetSavedEvent = 52;
constexpr int kJournalModule = 13;

// Outlives the single window: CloseWithoutQuestion stores the placement here and the next window's
// first show takes it back, so going on to another sheet with "Apri" keeps size and place.
struct SheetEditorState {
    KeptWindowPlacement placement;
};
SheetEditorState sheetEditorState;
StateResetRegistration resetState([] { sheetEditorState = SheetEditorState(); });

// A registration as the sheet file holds it: two loads of the same file give the same texts.
QString SheetRowKey(const RecJournalRow& row)
{
    // The amount enters as formatted text, so two values written alike compare as equal. The
    // separators keep neighbouring fields apart: code 12 with number 3 ends in "12|3", code 1 with
    // number 23 in "1|23".
    return QString::number(row.dateKey) + u'\n' + FormatJournalAmount(row.amount) + u'\n' + row.annotation + u'\n'
           + row.code + u'|' + QString::number(row.progressive);
}

// Sorted, for comparing two loads as sets with repeats.
std::vector<QString> SheetRowKeys(const std::vector<RecJournalRow>& rows)
{
    // Equal registrations keep one key each. The order matters to the callers: std::set_difference
    // in SaveSheetFromEditor and std::lower_bound in ForgetStoredRows both need a sorted range.
    std::vector<QString> keys;
    keys.reserve(rows.size());
    for (const RecJournalRow& row : rows)
        keys.push_back(SheetRowKey(row));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The sheet into JournalSheetRows; false when the file is there and cannot be read (a missing
// sheet is an empty one).
bool LoadSheetChecked(const QString& path)
{
    // The rows are left in the global JournalSheetRows whatever the answer, so a caller has to
    // take what it needs and then call FreeJournalSheet, after a failure as well.
    LoadJournalSheet(path, true);
    const QString existing = FindExistingPath(path);
    if (!QFileInfo(existing).isFile())
        return true;
    // The loader gives no answer that is used here, so readability is tested apart by opening the
    // file once more; the QFile destructor closes it.
    QFile file(existing);
    return file.open(QIODevice::ReadOnly);
}

}  // namespace

// These accessors return references into the personalisation, so the same call serves for reading
// and for storing, as in LockSheetEditing() = CheckLock->isChecked().
bool& CopyCodeDescriptionToAnnotation() { return PersonalisationFlag(kCopyDescriptionLine); }
bool& LockSheetEditing() { return PersonalisationFlag(kLockEditingLine); }
bool& PrintSheetTotals() { return PersonalisationFlag(kPrintTotalsLine); }
bool& TabularSheetPrint() { return PersonalisationFlag(kTabularPrintLine); }
bool& ShowProgressiveColumn() { return PersonalisationFlag(kProgressiveColumnLine); }
bool& SkipAnnotationEntry() { return PersonalisationFlag(kSkipAnnotationLine); }
bool& ReceiptPrintSender() { return PersonalisationFlag(kReceiptSenderLine); }
int& ReceiptBlankLines() { return PersonalisationInteger(kReceiptBlankLinesLine); }
int& ReceiptCopies() { return PersonalisationInteger(kReceiptCopiesLine); }
int& ReceiptMinimumLines() { return PersonalisationInteger(kReceiptMinimumLinesLine); }
QString& AnnotationPrefix() { return PersonalisationText(kAnnotationPrefixLine); }

void LoadSheetHighlightSetting()
{
    // Unlike the settings above, this one is worked with in a variable of its own. It is copied in
    // here and goes back through StoreSheetHighlightSetting, which the editor calls from
    // StorePreferences.
    HighlightIncomeExpenseRows = PersonalisationFlag(kHighlightRowsLine);
}

void StoreSheetHighlightSetting()
{
    PersonalisationFlag(kHighlightRowsLine) = HighlightIncomeExpenseRows;
}

// --- Rules without a window --------------------------------------------------------------------------

QString NormalizeSheetDayText(const QString& text, bool& dayError)
{
    // An empty cell stays empty and is no error. dayError is only ever raised here, so the caller
    // has to set it to false beforehand.
    if (IsBlank(text))
        return {};
    bool numeric = false;
    const int day = text.trimmed().toInt(&numeric);
    // A text that is no day comes back as typed, so that it can be corrected in the cell: "abc"
    // and "32" raise the flag. "7" is formatted as day 7, while "0" and "-3" become today's day.
    if (!numeric || day >= 32) {
        dayError = true;
        return text;
    }
    return FormatTwoDigitsPositive(day <= 0 ? TodayDay : day);
}

int SheetRowDateKey(const QString& dateText, bool singleSheet, int month, int year, bool& dateError,
                    bool& numericError)
{
    // A row without a date is allowed. On a single sheet its key is 0; on a monthly sheet it still
    // carries month and year, with day 0.
    if (IsBlank(dateText))
        return singleSheet ? 0 : MakeDateKey35(0, month, year);
    if (singleSheet) {
        // A single sheet isn't tied to a month, so its cell holds a whole date and the month and
        // year arguments play no part. A date that cannot be parsed gives key 0 and raises
        // dateError.
        int d = 0, m = 0, y = 0;
        if (!ParseDateText(dateText, d, m, y)) {
            dateError = true;
            return 0;
        }
        return MakeDateKey35(d, m, y);
    }
    // On a monthly sheet the cell holds the day alone. Day 0 passes the test and gives the same
    // key as an empty cell; -1 or 32 raises dateError and gives 0. Text that is no number is left
    // to ParseIntegerFlag to report through numericError.
    const int day = ParseIntegerFlag(dateText, numericError);
    if (day < 0 || day > 31) {
        dateError = true;
        return 0;
    }
    return MakeDateKey35(day, month, year);
}

namespace {

QCheckBox* Check(const QString& text, QWidget* parent)
{
    return new QCheckBox(text, parent);
}

QSpinBox* Spin(int low, int high, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    return spin;
}

}  // namespace

// --- The window -------------------------------------------------------------------------------------------

TFormpScheda::TFormpScheda(QWidget* parent) : QDialog(parent)
{
    // The constructor builds the controls, menus, layout and connections but reads no sheet.
    // LoadSheetIntoEditor has to run before the window is shown, since titles, rows, preferences
    // and button states come from there.
    setObjectName(QStringLiteral("FormpScheda"));
    setWindowTitle(QStringLiteral("Scheda Mensile"));
    // Read once for the life of the window; IsRowLocked combines it with the number of rows
    // loaded.
    blocUser_ = HasEditLockOnCustomers();

    MenuBar = new QMenuBar(this);
    // Row 0 holds the column titles, hence one row more than the spare ones; registrations start
    // at row 1.
    StringGrid1 = new QTableWidget(kSheetSpareRows + 1, kSheetColumnCount, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetGridFixedCells(StringGrid1, 1, 0);
    // Typed text reaches the sheet through CommitSheetCell and keys through GridKeyEnter. The
    // commit callback gets the column before the row, the reverse of RowText and SetRowText, so
    // the two numbers are easily swapped.
    cell_ = std::make_unique<RememberedGridCell>(StringGrid1, filling_,
                                                 [this](int column, int row) { CommitSheetCell(column, row); },
                                                 [this](int key) { GridKeyEnter(key); });
    // Alignment and colours are worked out at each painting from the row's present content and not
    // stored in the items. A changed code or a moved cursor therefore needs a repaint and no
    // update of the cells.
    StringGrid1->setItemDelegate(new RememberedCellDelegate(
        *cell_,
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            if (index.column() >= kSheetIncomeColumn)
                option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
            option->palette.setColor(QPalette::Text, CellTextColour(index.row(), index.column()));
            option->backgroundBrush = CellBackground(index.row(), index.column());
        },
        nullptr, this));
    ApplyGridStyle(StringGrid1);

    ToolButtonOk = FormButton(QStringLiteral(" Ok "), this, QStringLiteral("Esce e salva"));
    ToolButtonSalva = FormButton(QStringLiteral("Salva"), this, QStringLiteral("Salva i dati e continua"));
    ToolButtonApri = FormButton(QStringLiteral(" Apri "), this, QStringLiteral("Consente di aprire una scheda qualsiasi"));
    ToolButtonStampa = FormButton(QStringLiteral("Stampa"), this, QStringLiteral("Stampa il contenuto della scheda visualizzata"));
    ToolButtonCopia = FormButton(QStringLiteral("Copia"), this,
                             QStringLiteral("Copia negli appunti tutte le registrazioni della scheda"));
    ToolButtonRiga = FormButton(QStringLiteral("Riga"), this, QStringLiteral("Copia negli appunti la sola riga attiva"));
    ToolButtonIncolla = FormButton(QStringLiteral("Incolla"), this,
                               QStringLiteral("Incolla dagli appunti le registrazioni precedentemente salvate"));
    ToolButtonGruppi = FormButton(QStringLiteral("Codici"), this, QStringLiteral("Consente di selezionare i codici movimento"));
    ButtonCerca = FormButton(QStringLiteral("Cerca"), this, QStringLiteral("Consente la ricerca di una frase all'interno della tabella"));
    ButtonContinua = FormButton(QStringLiteral("Continua"), this,
                            QStringLiteral("Continua la ricerca della frase all'interno della tabella"));
    ButtonContinua->setEnabled(false);
    ButtonOrdina = FormButton(QStringLiteral("Ordina"), this);
    ButtonCalcol = FormButton(QStringLiteral("Calcol."), this);
    ButtonHelp = FormButton(QStringLiteral("Help"), this);

    ButtonTab = FormButton(QStringLiteral("Tab."), this, QStringLiteral("Tabella delle Registrazioni Standard"));
    ButtonCancella = FormButton(QStringLiteral("Cancella"), this, QStringLiteral("Cancella la Riga attiva"));
    ButtonDuplica = FormButton(QStringLiteral("Duplica riga"), this, QStringLiteral("Duplica la Riga attiva"));
    ButtonSu = FormButton(QStringLiteral("Su"), this, QStringLiteral("Sposta la riga attuale nella posizione precedente"));
    ButtonGiu = FormButton(QStringLiteral("Giù"), this, QStringLiteral("Sposta la riga attuale nella posizione successiva"));
    SpinMoveRows = Spin(1, 99999, this);
    SpinMoveRows->setToolTip(QStringLiteral("Numero di righe da spostare (precedenti)"));
    SpinMoveRows->setValue(1);

    LabelUscite = new QLabel(QStringLiteral("Codici uscite"), this);
    LabelEntrate = new QLabel(QStringLiteral("Codici entrate"), this);
    // A QLabel has no clicked signal, so the events of these two labels are routed to the window's
    // event filter; the hand cursor shows that they react.
    for (QLabel* label : {LabelUscite, LabelEntrate}) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    ComboUscite = new QComboBox(this);
    ComboEntrate = new QComboBox(this);
    ButtonScelta = FormButton(QStringLiteral("Scelta"), this);
    ButtonGruppi = FormButton(QStringLiteral("Gruppi"), this, QStringLiteral("Consente di selezionare i codici movimento"));
    ButtonCodici = FormButton(QStringLiteral("Codici"), this, QStringLiteral("Inserisci/modifica codici movimento"));
    ButtonRiporta = FormButton(QStringLiteral("Riporta"), this);
    ComboPrefix = new QComboBox(this);
    // Editable, so the list only offers suggestions: a prefix typed by the user is used and kept
    // just like a listed one.
    ComboPrefix->setEditable(true);
    ComboPrefix->addItems({"!", "#", "$", "%", "&", "*", "+", "-", "--->", "-->", "->", "/", "<", "=", "?", "@", "^", "~"});
    ButtonPrefixInsert = FormButton(QStringLiteral("Ins."), this, QStringLiteral("Inserisce nella riga attiva il prefisso riportato a lato"));
    ButtonPrefixRemove = FormButton(QStringLiteral("Canc."), this, QStringLiteral("Cancella il prefisso dalla riga attiva"));

    PageControl = new QTabWidget(this);
    auto* totalsPage = new QWidget(PageControl);
    auto* totals = new QGridLayout;
    const QStringList headings{QStringLiteral("del mese"), QStringLiteral("mesi precedenti"), QStringLiteral("totale")};
    const QStringList rowNames{QStringLiteral("Entrate"), QStringLiteral("Uscite"), QStringLiteral("Saldo")};
    for (int c = 0; c < 3; ++c) {
        LabelHeadings[size_t(c)] = new QLabel(headings[c], totalsPage);
        LabelHeadings[size_t(c)]->setAlignment(Qt::AlignRight);
        totals->addWidget(LabelHeadings[size_t(c)], 0, c + 1);
    }
    auto* rule = new QFrame(totalsPage);
    rule->setFrameShape(QFrame::HLine);
    TotalsRule = rule;
    totals->addWidget(rule, 1, 1, 1, 3);
    // Grid row 0 holds the headings and row 1 the rule, hence r + 2. The order of the label array
    // (income, expenses, balance by month, previous, total) must match the values table in
    // ShowSheetTotals, which fills the labels by the same indices.
    for (int r = 0; r < 3; ++r) {
        totals->addWidget(new QLabel(rowNames[r], totalsPage), r + 2, 0);
        for (int c = 0; c < 3; ++c) {
            auto* value = new QLabel(totalsPage);
            value->setAlignment(Qt::AlignRight);
            value->setMinimumWidth(110);
            LabelTotals[size_t(r)][size_t(c)] = value;
            totals->addWidget(value, r + 2, c + 1);
        }
    }
    LabelPosition = new QLabel(totalsPage);
    CheckSum = Check(QStringLiteral("Somma importi riga attiva"), totalsPage);
    EditSum = new QLineEdit(totalsPage);
    EditSum->setAlignment(Qt::AlignRight);
    ButtonSumClear = FormButton(QStringLiteral("Azzera"), totalsPage, QStringLiteral("Ripulisce casella somma"));
    auto* sum = new QHBoxLayout;
    sum->addWidget(CheckSum);
    sum->addWidget(EditSum, 1);
    sum->addWidget(ButtonSumClear);
    auto* totalsLayout = new QVBoxLayout(totalsPage);
    totalsLayout->addLayout(totals);
    totalsLayout->addWidget(LabelPosition);
    totalsLayout->addLayout(sum);
    totalsLayout->addStretch(1);
    PageControl->addTab(totalsPage, QStringLiteral("  Totali    "));

    auto* preferences = new QWidget(PageControl);
    CheckCopyDescription = Check(QStringLiteral("Riporta nelle annotazioni le descr. dei codici"), preferences);
    CheckLock = Check(QStringLiteral("Blocca modifica accidentale della P. Nota"), preferences);
    CheckPrintTotals = Check(QStringLiteral("Stampa i totali nella stampa della P. Nota"), preferences);
    CheckTabular = Check(QStringLiteral("Stampa Tabellare"), preferences);
    CheckProgressive = Check(QStringLiteral("Visualizzare colonna numero progressivo"), preferences);
    CheckHighlight = Check(QStringLiteral("Evidenziare le righe entrate / uscite"), preferences);
    CheckSkipAnnotation = Check(QStringLiteral("Saltare la digitazione dell'Annotazione"), preferences);
    CheckAppendClipboard = Check(QStringLiteral("Aggiungi senza cancellare gli appunti precedenti"), preferences);
    CheckAppendClipboard->setToolTip(QStringLiteral("Consente di aggiungere senza cancellare gli appunti"));
    auto* receipt = new QGroupBox(QStringLiteral(" Nella stampa della ricevuta ... "), preferences);
    CheckReceiptSender = Check(QStringLiteral("stampare mittente"), receipt);
    SpinReceiptBlankLines = Spin(0, 99, receipt);
    SpinReceiptCopies = Spin(0, 99, receipt);
    SpinReceiptMinimumLines = Spin(0, 999, receipt);
    SpinReceiptRows = Spin(0, 9999, receipt);
    MemoReceiptNote = new QPlainTextEdit(receipt);
    MemoReceiptNote->setMaximumHeight(44);
    ButtonReceipt = FormButton(QStringLiteral("Ricevuta"), receipt, QStringLiteral("Stampa una ricevuta relativa alla riga corrente"));
    auto* receiptLayout = new QGridLayout(receipt);
    receiptLayout->addWidget(CheckReceiptSender, 0, 0);
    receiptLayout->addWidget(ButtonReceipt, 0, 1);
    receiptLayout->addWidget(new QLabel(QStringLiteral("righe vuote iniziali"), receipt), 1, 0);
    receiptLayout->addWidget(SpinReceiptBlankLines, 1, 1);
    receiptLayout->addWidget(new QLabel(QStringLiteral("numero di copie"), receipt), 2, 0);
    receiptLayout->addWidget(SpinReceiptCopies, 2, 1);
    receiptLayout->addWidget(new QLabel(QStringLiteral("lunghezza minima della ricevuta"), receipt), 3, 0);
    receiptLayout->addWidget(SpinReceiptMinimumLines, 3, 1);
    receiptLayout->addWidget(new QLabel(QStringLiteral("n. di registrazioni da stampare"), receipt), 4, 0);
    receiptLayout->addWidget(SpinReceiptRows, 4, 1);
    receiptLayout->addWidget(new QLabel(QStringLiteral("Note"), receipt), 5, 0);
    receiptLayout->addWidget(MemoReceiptNote, 5, 1);
    auto* preferencesLayout = new QGridLayout(preferences);
    const std::initializer_list<QCheckBox*> checks{CheckCopyDescription, CheckLock,      CheckPrintTotals,
                                                   CheckTabular,         CheckProgressive, CheckHighlight,
                                                   CheckSkipAnnotation,  CheckAppendClipboard};
    int line = 0;
    for (QCheckBox* check : checks)
        preferencesLayout->addWidget(check, line++, 0);
    // After the loop line is 8, one for each checkbox, so the receipt box beside them spans the
    // whole height of the page.
    preferencesLayout->addWidget(receipt, 0, 1, line, 1);
    PageControl->addTab(preferences, QStringLiteral("Preferenze"));

    // Kept as a member because LoadSheetIntoEditor looks up its tab by this pointer, to show or
    // hide it according to ShowCurrencyConversionCommands.
    PageConverti = new QWidget(PageControl);
    ButtonToEuro = FormButton(QStringLiteral("Converte gli importi in Euro"), PageConverti);
    ButtonToLire = FormButton(QStringLiteral("Converte gli importi in Lire"), PageConverti);
    auto* convertLayout = new QVBoxLayout(PageConverti);
    convertLayout->addWidget(ButtonToEuro);
    convertLayout->addWidget(ButtonToLire);
    convertLayout->addStretch(1);
    PageControl->addTab(PageConverti, QStringLiteral("Converti"));

    ButtonCarryBalance = FormButton(QStringLiteral("Riporta il Saldo di dicembre nell’anno prossimo"), this);
    BitBtnOk = FormButton(QStringLiteral("OK"), this);
    BitBtnAnnulla = FormButton(QStringLiteral("Annulla"), this);

    // Menus.
    QMenu* rows = MenuBar->addMenu(QStringLiteral("Righe"));
    rows->addAction(QStringLiteral("Cancella la Riga attiva"), this, &TFormpScheda::ButtonCancellaClick);
    rows->addAction(QStringLiteral("Cancella Tutte le righe"), this, &TFormpScheda::ClearAllRowsClick);
    rows->addAction(QStringLiteral("Duplica la Riga attiva"), this, &TFormpScheda::ButtonDuplicaClick);
    rows->addAction(QStringLiteral("Ordina per …"), this, &TFormpScheda::ButtonOrdinaClick);
    rows->addAction(QStringLiteral("Scegli Codice Movimento"), this, &TFormpScheda::ButtonSceltaClick);
    rows->addAction(QStringLiteral("Tabella delle Registrazioni Standard"), this, &TFormpScheda::ButtonTabClick);
    QMenu* clipboard = MenuBar->addMenu(QStringLiteral("Appunti"));
    // The menu entries set the append option for one operation only.
    auto toClipboard = [this](bool currentRowOnly, bool append) {
        // SaveSheetFromEditor takes the append option from the checkbox itself. The wanted value
        // is put there for the length of the call and the user's own choice is set again
        // afterwards.
        const bool kept = CheckAppendClipboard->isChecked();
        CheckAppendClipboard->setChecked(append);
        SaveSheetFromEditor(true, currentRowOnly);
        CheckAppendClipboard->setChecked(kept);
    };
    // Each action holds its own copy of the lambda, because the local toClipboard ends with the
    // constructor while the actions live as long as the menu.
    clipboard->addAction(QStringLiteral("Copia la Riga attiva in Appunti"), this, [toClipboard] { toClipboard(true, false); });
    clipboard->addAction(QStringLiteral("Aggiungi la Riga attiva in Appunti"), this, [toClipboard] { toClipboard(true, true); });
    clipboard->addAction(QStringLiteral("Copia Tutte le righe in Appunti"), this, [toClipboard] { toClipboard(false, false); });
    clipboard->addAction(QStringLiteral("Aggiungi Tutte le righe in Appunti"), this, [toClipboard] { toClipboard(false, true); });
    clipboard->addAction(QStringLiteral("Incolla da Appunti"), this, [this] { LoadSheetIntoEditor(true); });
    QMenu* transfer = MenuBar->addMenu(QStringLiteral("Trasferisci"));
    // The first flag tells moving from copying, the second the active row from all rows; the four
    // entries are the four combinations.
    transfer->addAction(QStringLiteral("Sposta Riga attiva su …"), this, [this] { MoveOrCopySheetRows(*this, true, true); });
    transfer->addAction(QStringLiteral("Copia Riga attiva su …"), this, [this] { MoveOrCopySheetRows(*this, false, true); });
    transfer->addAction(QStringLiteral("Sposta Tutte le righe su ..."), this, [this] { MoveOrCopySheetRows(*this, true, false); });
    transfer->addAction(QStringLiteral("Copia Tutte le righe su …"), this, [this] { MoveOrCopySheetRows(*this, false, false); });

    // Layout.
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {ToolButtonOk, ToolButtonSalva, ToolButtonApri, ToolButtonStampa, ToolButtonCopia, ToolButtonRiga,
                           ToolButtonIncolla, ToolButtonGruppi, ButtonCerca, ButtonContinua, ButtonOrdina, ButtonCalcol})
        toolbar->addWidget(b);
    toolbar->addStretch(1);
    toolbar->addWidget(ButtonHelp);
    auto* rowTools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonTab, ButtonCancella, ButtonDuplica, ButtonSu, ButtonGiu, SpinMoveRows})
        rowTools->addWidget(w);
    rowTools->addStretch(1);
    rowTools->addWidget(ButtonCarryBalance);
    auto* codes = new QGridLayout;
    codes->addWidget(LabelUscite, 0, 0);
    codes->addWidget(ComboUscite, 0, 1, 1, 3);
    codes->addWidget(LabelEntrate, 1, 0);
    codes->addWidget(ComboEntrate, 1, 1, 1, 3);
    codes->addWidget(ButtonScelta, 2, 0);
    codes->addWidget(ButtonGruppi, 2, 1);
    codes->addWidget(ButtonCodici, 2, 2);
    codes->addWidget(ButtonRiporta, 2, 3);
    codes->addWidget(ComboPrefix, 3, 0, 1, 2);
    codes->addWidget(ButtonPrefixInsert, 3, 2);
    codes->addWidget(ButtonPrefixRemove, 3, 3);
    codes->setColumnStretch(1, 1);
    auto* okButtons = new QHBoxLayout;
    okButtons->addStretch(1);
    okButtons->addWidget(BitBtnAnnulla);
    okButtons->addWidget(BitBtnOk);
    auto* left = new QVBoxLayout;
    left->addLayout(codes);
    left->addStretch(1);
    left->addLayout(okButtons);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(left, 2);
    bottom->addWidget(PageControl, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MenuBar);
    layout->addLayout(FlowRowOf(toolbar));
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(rowTools);
    layout->addLayout(bottom, 0);
    PageControl->setMaximumHeight(250);
    resize(1100, 720);

    // Wiring.
    connect(ToolButtonOk, &QPushButton::clicked, this, &TFormpScheda::ToolButtonOkClick);
    connect(ToolButtonSalva, &QPushButton::clicked, this, &TFormpScheda::ToolButtonSalvaClick);
    connect(ToolButtonApri, &QPushButton::clicked, this, &TFormpScheda::ToolButtonApriClick);
    connect(ToolButtonStampa, &QPushButton::clicked, this, [this] {
        ShowSheetTotals(LastUsedRow());
        PrintSheet(*this);
        ShowPosition();
    });
    connect(ToolButtonCopia, &QPushButton::clicked, this, [this] { SaveSheetFromEditor(true, false); });
    connect(ToolButtonRiga, &QPushButton::clicked, this, [this] { SaveSheetFromEditor(true, true); });
    connect(ToolButtonIncolla, &QPushButton::clicked, this, [this] { LoadSheetIntoEditor(true); });
    connect(ToolButtonGruppi, &QPushButton::clicked, this, &TFormpScheda::ButtonGruppiClick);
    connect(ButtonGruppi, &QPushButton::clicked, this, &TFormpScheda::ButtonGruppiClick);
    connect(ButtonCerca, &QPushButton::clicked, this, &TFormpScheda::ButtonCercaClick);
    connect(ButtonContinua, &QPushButton::clicked, this, &TFormpScheda::ButtonContinuaClick);
    connect(ButtonOrdina, &QPushButton::clicked, this, &TFormpScheda::ButtonOrdinaClick);
    connect(ButtonCalcol, &QPushButton::clicked, this, &TFormpScheda::ButtonCalcolClick);
    connect(ButtonHelp, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("prima_nota\\scheda.html")); });
    connect(ButtonTab, &QPushButton::clicked, this, &TFormpScheda::ButtonTabClick);
    connect(ButtonCancella, &QPushButton::clicked, this, &TFormpScheda::ButtonCancellaClick);
    connect(ButtonDuplica, &QPushButton::clicked, this, &TFormpScheda::ButtonDuplicaClick);
    connect(ButtonSu, &QPushButton::clicked, this, [this] { MoveRowsClick(false); });
    connect(ButtonGiu, &QPushButton::clicked, this, [this] { MoveRowsClick(true); });
    connect(ButtonScelta, &QPushButton::clicked, this, &TFormpScheda::ButtonSceltaClick);
    connect(ButtonCodici, &QPushButton::clicked, this, &TFormpScheda::ButtonCodiciClick);
    connect(ButtonRiporta, &QPushButton::clicked, this, &TFormpScheda::ButtonRiportaClick);
    // activated is emitted for a choice made by the user, not for setCurrentIndex in code. Filling
    // the boxes or clearing their selection therefore does not run ComboCodeChosen and change a
    // row.
    connect(ComboEntrate, &QComboBox::activated, this, [this] { ComboCodeChosen(true); });
    connect(ComboUscite, &QComboBox::activated, this, [this] { ComboCodeChosen(false); });
    connect(ComboPrefix, &QComboBox::editTextChanged, this, [this](const QString& text) {
        ButtonPrefixInsert->setEnabled(!text.isEmpty());
        ButtonPrefixRemove->setEnabled(!text.isEmpty());
    });
    connect(ButtonPrefixInsert, &QPushButton::clicked, this, &TFormpScheda::ButtonPrefixInsertClick);
    connect(ButtonPrefixRemove, &QPushButton::clicked, this, &TFormpScheda::ButtonPrefixRemoveClick);
    connect(ButtonSumClear, &QPushButton::clicked, this, &TFormpScheda::ButtonSumClearClick);
    connect(ButtonToEuro, &QPushButton::clicked, this, [this] { ConvertAmounts(true); });
    connect(ButtonToLire, &QPushButton::clicked, this, [this] { ConvertAmounts(false); });
    connect(ButtonCarryBalance, &QPushButton::clicked, this, [this] { CarryYearBalanceForward(*this); });
    connect(ButtonReceipt, &QPushButton::clicked, this, [this] { PrintSheetReceipt(*this); });
    // clicked and not toggled: the setChecked calls in LoadSheetIntoEditor emit no clicked, so
    // loading the preferences does not run these handlers.
    connect(CheckLock, &QCheckBox::clicked, this, &TFormpScheda::CheckLockClick);
    connect(CheckProgressive, &QCheckBox::clicked, this, &TFormpScheda::CheckProgressiveClick);
    connect(CheckHighlight, &QCheckBox::clicked, this, &TFormpScheda::CheckHighlightClick);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFormpScheda::BitBtnOkClick);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &TFormpScheda::reject);
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { GridCurrentCellChanged(row, column); });
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this] { GridCellClicked(); });
    // The button is hidden when code groups are not in use, so its visibility also decides whether
    // a double click opens the choice of groups.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (ToolButtonGruppi->isVisible())
            ButtonGruppiClick();
    });
}

QString TFormpScheda::RowText(int row, int column) const
{
    return cell_->Text(row, column);
}

void TFormpScheda::SetRowText(int row, int column, const QString& text)
{
    cell_->SetText(row, column, text);
}

int TFormpScheda::LastUsedRow() const
{
    // The result is a grid row number with the titles at row 0, so loops over the registrations
    // run from 1 up to and including it.
    return LastUsedStringGridRow(StringGrid1, kSheetDateColumn, kSheetCodeColumn);
}

bool TFormpScheda::GridRowToJournalRow(int r, RecJournalRow& row, bool& dateError, bool& numericError) const
{
    // A row with neither code nor annotation is no registration: the answer is false, row is left
    // untouched, and the callers pass over the line.
    const QString code = RowText(r, kSheetCodeColumn).trimmed();
    const QString annotation = RowText(r, kSheetAnnotationColumn);
    if (IsBlank(code + annotation))
        return false;
    row = RecJournalRow();
    // Both error flags are handed on to the parsers and not reset here, so a caller can pass the
    // same pair for many rows and report once at the end.
    row.dateKey = SheetRowDateKey(RowText(r, kSheetDateColumn), ActiveAccountSingleSheet, ActiveJournalMonth,
                                  ActiveJournalYear, dateError, numericError);
    // A registration stores one amount and no side. The code decides the side, so just the column
    // it points to is read: income for an income code, expenses for the others.
    const int amountColumn = IsIncomeMovementCode(code) ? kSheetIncomeColumn : kSheetExpenseColumn;
    row.amount = ParseNumberFlag(RowText(r, amountColumn), JournalAmountFormatCode, numericError);
    row.annotation = TrimAndRemoveControlChars(annotation);
    row.code = code;
    row.progressive = ParseIntegerOrZero(RowText(r, kSheetProgressiveColumn));
    return true;
}

bool TFormpScheda::StoredRowsShown(const std::vector<int>& gridRows, StoredRows& stored) const
{
    // Finds where the given grid rows lie in the sheet file by comparing their bytes as the file
    // would hold them. The answer is false when the file's rows cannot be read, and stored is then
    // empty.
    stored = StoredRows();
    const QString sheetPath = GetJournalSheetPath(ActiveJournalMonth, ActiveJournalYear);
    std::vector<std::pair<qint64, QByteArray>> fileRows;
    if (!ReadJournalSheetPlaces(sheetPath, fileRows))
        return false;
    // A file row can answer for one grid row only. If the file holds two equal registrations and
    // three equal rows are asked for, the first two get the two different offsets and the third
    // counts as unsaved.
    std::vector<bool> taken(fileRows.size(), false);
    const int account = ParseIntegerOrZero(ExtractAccountNumber(ActiveAccountNumber));
    for (const int r : gridRows) {
        RecJournalRow row;
        bool dateError = false, numericError = false;
        if (!GridRowToJournalRow(r, row, dateError, numericError))
            continue;
        const QByteArray bytes = JournalSheetRowBytes(row);
        std::size_t i = 0;
        while (i < fileRows.size() && (taken[i] || fileRows[i].second != bytes))
            ++i;
        // A row whose date or numbers could not be parsed counts as unsaved even if its bytes
        // happen to be found, since those bytes were made from substitute values.
        if (dateError || numericError || i == fileRows.size()) {
            ++stored.unsaved;
            continue;
        }
        taken[i] = true;
        JournalPlacement place;
        place.accountNumber = account;
        place.month = ActiveJournalMonth;
        place.year = ActiveJournalYear;
        place.sheetPath = sheetPath;
        place.offset = fileRows[i].first;
        place.bytes = bytes;
        stored.places.push_back(std::move(place));
        // places and keys grow together, so the same index in both means the same registration;
        // rows counted as unsaved are in neither.
        stored.keys.push_back(SheetRowKey(row));
    }
    return true;
}

void TFormpScheda::ForgetStoredRows(const StoredRows& stored)
{
    // Takes one occurrence out of the opening snapshot for each key. A later save then no longer
    // expects these rows in the file and does not refuse with the message about another operation.
    // Erasing keeps the vector sorted, as the search needs.
    for (const QString& key : stored.keys) {
        const auto found = std::lower_bound(stored_.begin(), stored_.end(), key);
        if (found != stored_.end() && *found == key)
            stored_.erase(found);
    }
}

void TFormpScheda::CommitCell()
{
    cell_->Commit();
}

void TFormpScheda::RememberCell()
{
    cell_->Remember();
}

bool TFormpScheda::IsRowLocked() const
{
    // With this lock the rows present at loading are closed and the ones below stay open. With 12
    // rows loaded, rows 1 to 12 are locked and row 13 can be typed in.
    return blocUser_ && StringGrid1->currentRow() <= loadedRows_;
}

// --- Loading ------------------------------------------------------------------------------------------------

void TFormpScheda::LoadSheetIntoEditor(bool fromClipboard)
{
    // Pasting adds to the sheet already open, so it leaves before the resets below, which belong
    // to the opening of a sheet.
    if (fromClipboard) {
        PasteSheetRowsFromClipboard(*this);
        return;
    }
    saved_ = false;
    conversions_ = 0;
    PageControl->setTabVisible(PageControl->indexOf(PageConverti), ShowCurrencyConversionCommands);
    PageControl->setCurrentIndex(0);
    StringGrid1->setFocus();

    // Marks the changes from here to the end of the filling as made by code; cell_ was given this
    // flag at construction. It must be lowered again before the user can type.
    filling_ = true;
    const bool single = ActiveAccountSingleSheet;
    const QStringList titles{single ? QStringLiteral("data") : QStringLiteral("gg"), QStringLiteral("Codice"),
                             QStringLiteral("Annotazione"), QStringLiteral("Entrate"), QStringLiteral("Uscite"),
                             QStringLiteral("N.Progressivo")};
    for (int c = 0; c < kSheetColumnCount; ++c)
        SetGridCellText(StringGrid1, 0, c, titles[c]);
    CheckCopyDescription->setChecked(CopyCodeDescriptionToAnnotation());
    CheckLock->setChecked(LockSheetEditing());
    CheckPrintTotals->setChecked(PrintSheetTotals());
    CheckTabular->setChecked(TabularSheetPrint());
    CheckProgressive->setChecked(ShowProgressiveColumn());
    LoadSheetHighlightSetting();
    CheckHighlight->setChecked(HighlightIncomeExpenseRows);
    CheckSkipAnnotation->setChecked(SkipAnnotationEntry());
    CheckReceiptSender->setChecked(ReceiptPrintSender());
    SpinReceiptBlankLines->setValue(ReceiptBlankLines());
    SpinReceiptCopies->setValue(ReceiptCopies());
    SpinReceiptMinimumLines->setValue(ReceiptMinimumLines());
    // Unlike the other receipt settings, the number of registrations to print starts at 0 for each
    // sheet and is not among those StorePreferences keeps.
    SpinReceiptRows->setValue(0);
    ComboPrefix->setEditText(AnnotationPrefix());
    if (single) {
        setWindowTitle(QStringLiteral("Scheda - ") + ActiveAccountName);
    } else {
        setWindowTitle(QStringLiteral("Scheda di ") + MonthFullName(ActiveJournalMonth) + u' '
                       + QString::number(ActiveJournalYear) + QStringLiteral(" - ") + ActiveAccountName);
    }
    // A single sheet has no previous months, so the headings, the rule and the second and third
    // columns of totals are hidden and one column of figures remains.
    for (QLabel* heading : LabelHeadings)
        heading->setVisible(!single);
    TotalsRule->setVisible(!single);
    for (auto& row : LabelTotals) {
        row[1]->setVisible(!single);
        row[2]->setVisible(!single);
    }
    ToolButtonApri->setEnabled(!single);

    FillCodeCombos();

    WaitCursor wait;
    LoadJournalSheet(GetJournalSheetPath(ActiveJournalMonth, ActiveJournalYear), true);
    if (!single) {
        LoadMonthlyTotals(ActiveAccountNumber, ActiveJournalYear);
        // The sum of the months before this one: for March the argument is 2, for January 0. It is
        // kept in members because the totals arrays are shared and are loaded again by a save.
        previousIncome_ = SumMonthlyIncome(ActiveJournalMonth - 1);
        previousExpense_ = SumMonthlyExpense(ActiveJournalMonth - 1);
    } else {
        previousIncome_ = 0;
        previousExpense_ = 0;
    }
    // Sorted before the rows are shown, so that grid row r and element r - 1 of JournalSheetRows
    // are the same registration in the loop below.
    SortJournalSheetRows();
    const int loaded = int(JournalSheetRows.size());
    // A long sheet gets spare rows below its last registration; a short one gets the fixed size,
    // with the title row counted in.
    StringGrid1->setRowCount(loaded > kSheetRowsBeforeGrowth ? loaded + kSheetSpareRows : kSheetSpareRows + 1);
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        if (r > loaded) {
            for (int c = 0; c < kSheetColumnCount; ++c)
                SetGridCellText(StringGrid1, r, c, QString());
            continue;
        }
        ShowRowInGrid(r, JournalSheetRows[size_t(r - 1)]);
    }
    // The snapshot of what the file held at opening, against which SaveSheetFromEditor looks for
    // foreign changes. It has to be taken before the shared buffer is freed.
    stored_ = SheetRowKeys(JournalSheetRows);
    FreeJournalSheet();
    if (loaded > 0) {
        // The cursor goes to the first empty row, ready for a new registration: with 12 rows
        // loaded, to row 13.
        StringGrid1->setCurrentCell(loaded + 1, kSheetDateColumn);
        loadedRows_ = loaded;
    } else {
        StringGrid1->setCurrentCell(1, kSheetDateColumn);
    }
    filling_ = false;
    ShowSheetTotals(loaded);
    SyncCodeCombos();
    wait.release();
    // After the cursor has been placed and loadedRows_ set, because the row lock depends on both.
    ApplySheetEditLock();
    // Cleared once the filling is over, so that a sheet just opened and left alone closes without
    // the question about saving.
    modified_ = false;
    // Set here as well, because the box emits no change signal when the kept prefix equals the
    // text already in it.
    ButtonPrefixInsert->setEnabled(!ComboPrefix->currentText().isEmpty());
    ButtonPrefixRemove->setEnabled(!ComboPrefix->currentText().isEmpty());
    ShowPosition();
    ResetGridSearchPosition();
    // No search result to highlight: -1 matches no row or column in CellBackground.
    hitRow_ = hitColumn_ = -1;
    cell_->Remember();
    LayoutColumns();
    const bool groups = IsMovementCodeGroupsInUse();
    ToolButtonGruppi->setVisible(groups);
    ButtonGruppi->setVisible(groups);
    const bool table = MovementCodesView == 0 || MovementCodesView == 2;
    ButtonScelta->setVisible(table);
    ButtonCodici->setVisible(table);
    // The December balance is what is carried over, so the command appears on that month's sheet
    // alone, and not on single sheets.
    ButtonCarryBalance->setVisible(!single && ActiveJournalMonth == 12);
}

void TFormpScheda::ShowRowInGrid(int r, const RecJournalRow& row)
{
    const QString amount = FormatNumber(JournalAmountFormatCode, true, row.amount);
    // A single sheet shows the whole date if the registration has one. Without a month, and on
    // monthly sheets, only the day is formatted.
    SetGridCellText(StringGrid1, r, kSheetDateColumn,
                    ActiveAccountSingleSheet && row.month > 0 ? FormatDateText(row.day, row.month, row.year)
                                                              : FormatTwoDigitsPositive(row.day));
    SetGridCellText(StringGrid1, r, kSheetCodeColumn, row.code);
    SetGridCellText(StringGrid1, r, kSheetAnnotationColumn, row.annotation);
    // The amount is put in both columns and PlaceAmountByCode then settles its side from the row's
    // code, so the code cell has to be filled before that call.
    SetGridCellText(StringGrid1, r, kSheetIncomeColumn, amount);
    SetGridCellText(StringGrid1, r, kSheetExpenseColumn, amount);
    // Number 0 means none and is shown as an empty cell; GridRowToJournalRow reads an empty cell
    // back as 0.
    SetGridCellText(StringGrid1, r, kSheetProgressiveColumn, row.progressive ? QString::number(row.progressive) : QString());
    PlaceAmountByCode(r);
}

void TFormpScheda::FillCodeCombos()
{
    // The list stays loaded after the boxes are filled; OpenMonthlySheetEditor frees it once the
    // window is done.
    LoadMovementCodeList(GetMovementCodeFilePath(), true);
    QStringList income, expense;
    for (const RecMovementCode& entry : MovementCodeList)
        (IsIncomeMovementCode(entry.code) ? income : expense).append(entry.description);
    income.sort(Qt::CaseInsensitive);
    expense.sort(Qt::CaseInsensitive);
    ComboEntrate->clear();
    ComboEntrate->addItems(income);
    ComboUscite->clear();
    ComboUscite->addItems(expense);
    // Adding items to an empty box selects the first one. The index -1 clears that, so no code
    // seems chosen before SyncCodeCombos runs.
    ComboEntrate->setCurrentIndex(-1);
    ComboUscite->setCurrentIndex(-1);
}

// --- Totals ---------------------------------------------------------------------------------------------------

void TFormpScheda::ShowSheetTotals(int lastRow)
{
    bool error = false;
    double income = 0;
    double expense = 0;
    // The upper bound is cut to the last existing row, so a lastRow beyond the grid does no harm.
    // Both columns are added for each row, and a bad amount is told once after the loop, not once
    // per row.
    for (int r = 1; r <= std::min(lastRow, StringGrid1->rowCount() - 1); ++r) {
        income += ParseNumberFlag(RowText(r, kSheetIncomeColumn), JournalAmountFormatCode, error);
        expense += ParseNumberFlag(RowText(r, kSheetExpenseColumn), JournalAmountFormatCode, error);
    }
    if (error)
        ShowError(QStringLiteral("Importo errato"));
    const int code = JournalAmountFormatCode;
    // Each part is rounded before the parts are added, so that the figures shown agree with each
    // other. With two decimals, 10.004 and 5.004 show as 10.00 and 5.00 and total 15.00; added
    // unrounded they would show 15.01.
    income = RoundByFormatCode(code, false, income);
    expense = RoundByFormatCode(code, false, expense);
    double previousIncome = RoundByFormatCode(code, false, previousIncome_);
    double previousExpense = RoundByFormatCode(code, false, previousExpense_);
    const std::array<std::array<double, 3>, 3> values{{
        {income, previousIncome, income + previousIncome},
        {expense, previousExpense, expense + previousExpense},
        {income - expense, previousIncome - previousExpense, income + previousIncome - expense - previousExpense},
    }};
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c)
            LabelTotals[r][c]->setText(FormatNumber(code, true, values[r][c]));
}

void TFormpScheda::ShowPosition()
{
    // currentRow is -1 when no cell is current and is then shown as 0. The second figure is the
    // grid's row count, title row and empty rows included.
    LabelPosition->setText(QStringLiteral("Posizione ") + QString::number(std::max(0, StringGrid1->currentRow())) + u'/'
                           + QString::number(StringGrid1->rowCount()));
}

// --- Lock, preferences, layout ----------------------------------------------------------------------------

void TFormpScheda::ApplySheetEditLock()
{
    // Two locks meet here: the preference, which closes the whole sheet, and the row lock, which
    // depends on the current row. The result holds for that row, so this has to run again when the
    // cursor moves to another one.
    const bool locked = LockSheetEditing() || IsRowLocked();
    StringGrid1->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers
                                        : QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                              | QAbstractItemView::DoubleClicked);
    StringGrid1->setSelectionBehavior(locked ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboUscite, ComboEntrate, ButtonCancella, ButtonRiporta, ButtonDuplica,
                                                      ButtonTab})
        w->setEnabled(!locked);
    // The two OK buttons follow the preference alone. On a locked row they stay enabled, because
    // new rows below the loaded ones can still be entered and must be saved.
    ToolButtonOk->setEnabled(!LockSheetEditing());
    BitBtnOk->setEnabled(!LockSheetEditing());
}

void TFormpScheda::CheckLockClick()
{
    // Stored at once and not just at closing, because ApplySheetEditLock and CloseQuery read the
    // preference and not the checkbox.
    LockSheetEditing() = CheckLock->isChecked();
    ApplySheetEditLock();
}

void TFormpScheda::CheckProgressiveClick()
{
    ShowProgressiveColumn() = CheckProgressive->isChecked();
    LayoutColumns();
}

void TFormpScheda::CheckHighlightClick()
{
    HighlightIncomeExpenseRows = CheckHighlight->isChecked();
    // Only colours depend on this setting and they are computed while painting, so a repaint is
    // enough.
    StringGrid1->viewport()->update();
}

void TFormpScheda::StorePreferences()
{
    // Called after the window has closed, whether or not the sheet was saved, so preferences
    // survive "Annulla" too. The append option, the number of registrations to print and the
    // receipt note are not kept.
    CopyCodeDescriptionToAnnotation() = CheckCopyDescription->isChecked();
    LockSheetEditing() = CheckLock->isChecked();
    PrintSheetTotals() = CheckPrintTotals->isChecked();
    TabularSheetPrint() = CheckTabular->isChecked();
    ShowProgressiveColumn() = CheckProgressive->isChecked();
    HighlightIncomeExpenseRows = CheckHighlight->isChecked();
    StoreSheetHighlightSetting();
    SkipAnnotationEntry() = CheckSkipAnnotation->isChecked();
    ReceiptPrintSender() = CheckReceiptSender->isChecked();
    ReceiptBlankLines() = SpinReceiptBlankLines->value();
    ReceiptCopies() = SpinReceiptCopies->value();
    ReceiptMinimumLines() = SpinReceiptMinimumLines->value();
    AnnotationPrefix() = ComboPrefix->currentText();
}

void TFormpScheda::LayoutColumns()
{
    // The annotation takes what the other columns leave, but at least 40. A monthly sheet 1000
    // wide without the progressive column gets 38 for the day, 70 for the code, 150 for each
    // amount and 592 for the annotation; showing the progressive column takes 75 of that and
    // leaves 517.
    const int width = StringGrid1->viewport()->width();
    const bool progressive = CheckProgressive->isChecked();
    const int date = int(width * (ActiveAccountSingleSheet ? 0.10 : 0.03)) + (ActiveAccountSingleSheet ? 0 : 8);
    const int code = int(width * 0.07);
    const int amount = int(width * 0.15);
    const int progressiveWidth = progressive ? int(width * 0.075) : 0;
    const int annotation = std::max(40, width - date - code - 2 * amount - progressiveWidth);
    StringGrid1->setColumnWidth(kSheetDateColumn, date);
    StringGrid1->setColumnWidth(kSheetCodeColumn, code);
    StringGrid1->setColumnWidth(kSheetAnnotationColumn, annotation);
    StringGrid1->setColumnWidth(kSheetIncomeColumn, amount);
    StringGrid1->setColumnWidth(kSheetExpenseColumn, amount);
    // Without the progressive column it lies beyond the visible edge.
    StringGrid1->setColumnWidth(kSheetProgressiveColumn, progressive ? progressiveWidth : code);
}

QColor TFormpScheda::CellTextColour(int row, int column) const
{
    // The amount columns have fixed colours, green for income and red for expenses; the other
    // columns take the colour given to the row's movement code.
    if (column == kSheetIncomeColumn)
        return QColor(0, 128, 0);
    if (column == kSheetExpenseColumn)
        return QColor(255, 0, 0);
    return ColourFromWindowsValue(GetMovementCodeColour(RowText(row, kSheetCodeColumn).trimmed()));
}

QColor TFormpScheda::CellBackground(int row, int column) const
{
    int colour = CommonGridCellColour(row, column, StringGrid1->currentRow(), hitRow_, hitColumn_);
    // Date and amount columns are made a little darker than the rest of the row. The row of a
    // search result is left out, so its highlight keeps its exact colour.
    if (row != hitRow_) {
        if (column == kSheetDateColumn)
            colour = ShiftColourBrightness(colour, -12);
        else if (column == kSheetIncomeColumn || column == kSheetExpenseColumn)
            colour = ShiftColourBrightness(colour, -6);
    }
    return ColourFromWindowsValue(colour);
}

void TFormpScheda::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The kept placement is applied at the first show only. The column widths come after it
    // because they are shares of the viewport's width.
    RestorePlacementOnFirstShow(this, placementKept_, sheetEditorState.placement);
    LayoutColumns();
}

void TFormpScheda::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutColumns();
}

// --- Saving and closing ------------------------------------------------------------------------------------

bool TFormpScheda::SaveSheetFromEditor(bool toClipboard, bool currentRowOnly)
{
    // Copying to the clipboard shares this entry point but touches neither the sheet file nor the
    // modified_ flag.
    if (toClipboard) {
        SaveSheetRowsToClipboard(*this, currentRowOnly, CheckAppendClipboard->isChecked());
        return true;
    }
    // The text still being typed is put into its cell first; otherwise the rows gathered below
    // would lack it.
    cell_->Commit();
    // Taken once, so that the sheet, its mark and the totals written further down all concern the
    // same month.
    const int month = ActiveJournalMonth;
    const int year = ActiveJournalYear;
    bool dateError = false;
    bool numericError = false;
    double income = 0;
    double expense = 0;
    std::vector<RecJournalRow> rows;
    // The month's totals are summed from the rows that will be written, in the same loop, and not
    // from the labels on screen. Rows posted meanwhile are added to both sums further down.
    const int last = LastUsedRow();
    for (int r = 1; r <= last; ++r) {
        RecJournalRow row;
        if (!GridRowToJournalRow(r, row, dateError, numericError))
            continue;
        (IsIncomeMovementCode(row.code) ? income : expense) += row.amount;
        rows.push_back(std::move(row));
    }
    const QString sheetPath = GetJournalSheetPath(month, year);
    // A link in place of a file the save writes (the sheet, its month's mark, the year's totals)
    // refuses the save by its name, before anything is written.
    const QString linkRefusal = PostingLinkRefusal(
        {sheetPath, MonthlyTotalsPendingMarkPath(sheetPath), GetMonthlyTotalsPath(ActiveAccountNumber, year)});
    if (!linkRefusal.isEmpty()) {
        ShowError(QStringLiteral("§§§ ") + linkRefusal);
        return false;
    }
    // The sheet as stored now: what was posted to it while the window was open (a document posted
    // meanwhile, by this user or in single-user mode) is kept, never written over with the rows
    // read at the opening.
    if (!LoadSheetChecked(sheetPath)) {
        FreeJournalSheet();
        ShowError(QStringLiteral("Nel salvataggio scheda"));
        return false;
    }
    std::vector<RecJournalRow> storedNow = std::move(JournalSheetRows);
    FreeJournalSheet();
    const std::vector<QString> now = SheetRowKeys(storedNow);
    std::vector<QString> gone;
    // What was there at opening and is missing now. Repeats count: with A, B, B at opening and A,
    // B in the file, one B is gone and the save is refused; with A, B, B, C in the file nothing is
    // gone and C counts as posted.
    std::set_difference(stored_.begin(), stored_.end(), now.begin(), now.end(), std::back_inserter(gone));
    if (!gone.empty()) {
        // Removed or changed by another operation: the rows shown no longer say what is stored.
        ShowError(QStringLiteral("La scheda è stata modificata da un'altra operazione dopo l'apertura: le modifiche "
                                 "non sono state salvate. Chiudere e riaprire la scheda."));
        return false;
    }
    // Posted meanwhile: in the file now and not at the opening (counted, for equal registrations).
    std::vector<QString> posted;
    std::set_difference(now.begin(), now.end(), stored_.begin(), stored_.end(), std::back_inserter(posted));
    std::vector<RecJournalRow> added;
    for (RecJournalRow& row : storedNow) {
        // Each key found is used up, so equal registrations are taken no more often than they were
        // posted: if the file now holds three equal rows and the opening had two, just one is
        // added.
        const auto found = std::find(posted.begin(), posted.end(), SheetRowKey(row));
        if (found == posted.end())
            continue;
        posted.erase(found);
        (IsIncomeMovementCode(row.code) ? income : expense) += row.amount;
        // Copied into the rows to write before the original is moved into added, which is needed
        // after the save to show the same registrations in the grid.
        rows.push_back(row);
        added.push_back(std::move(row));
    }

    // One posting: the mark beside the sheet reaches the disk before the sheet changes and stands
    // until the month's totals follow what is written, so no kill or power cut leaves the totals
    // behind the sheet unmarked.
    PostingTransaction transaction;
    const QString subject = QStringLiteral("Prima Nota Contabile");
    MonthTotalsPendingGuard pending(month, year, sheetPath, subject);
    // Nothing has been written yet, so a failure here leaves sheet and totals as they were.
    if (!pending.Begin()) {
        ShowError(QStringLiteral("Nel salvataggio scheda"));
        return false;
    }
    bool written = false;
    {
        const WaitCursor wait;
        // SaveJournalSheet takes a path and no rows: it writes the shared buffer, so the rows are
        // moved there first, and the buffer is freed whether or not the writing succeeded.
        JournalSheetRows = std::move(rows);
        written = SaveJournalSheet(sheetPath);
        FreeJournalSheet();
    }
    if (!written) {
        // The sheet is as it was: its totals still follow it.
        pending.Finish(true);
        ShowError(QStringLiteral("Nel salvataggio scheda"));
        return false;
    }
    // The window may stay open after a save, so the snapshot is renewed from the file just
    // written. Otherwise the next save would take this one's own changes for another operation's.
    // If the file cannot be read, the old snapshot stays.
    if (LoadSheetChecked(sheetPath))
        stored_ = SheetRowKeys(JournalSheetRows);
    FreeJournalSheet();
    if (pending.active()) {
        // Under the totals file's own lock: the other months of the year are changed by other windows.
        HeldNamedLock totalsLock;
        bool totalsSaved = false;
        if (totalsLock.TakeWithPrompt(GetMonthlyTotalsPath(ActiveAccountNumber, year), subject)) {
            // Loaded again under the lock, so that the other eleven months go back as they are now
            // and not as they were when the window opened. Only the two entries of this month,
            // indexed by its number, are replaced.
            LoadMonthlyTotals(ActiveAccountNumber, year);
            MonthlyIncomeTotals[size_t(month)] = income;
            MonthlyExpenseTotals[size_t(month)] = expense;
            totalsSaved = SaveMonthlyTotals(ActiveAccountNumber, year);
        } else {
            ShowError(QStringLiteral("Nel salvataggio saldi"));
        }
        // The guard is told whether the totals really follow the sheet. A refused lock or a failed
        // write passes false here, yet the save itself still counts as done, because the sheet is
        // already on disk.
        pending.Finish(totalsSaved, &transaction);
    }
    transaction.Finish();
    // Told once the posting is over: nothing a message's loop writes joins it.
    if (dateError)
        ShowError(QStringLiteral("data errata"));
    ReportNumericError(numericError, QString());
    // The rows merged into the file must also appear in the grid. The snapshot now contains them,
    // so without this the next save would build its rows from the grid, miss them there, and drop
    // them from the file unnoticed.
    if (!added.empty()) {
        filling_ = true;
        int r = LastUsedRow();
        // The last new row must lie below rowCount. In a grid of 101 rows with row 98 in use, two
        // more end at row 100 and fit, while three would need row 101 and make the grid grow.
        if (r + int(added.size()) >= StringGrid1->rowCount())
            StringGrid1->setRowCount(r + int(added.size()) + kSheetSpareRows);
        for (const RecJournalRow& row : added)
            ShowRowInGrid(++r, row);
        filling_ = false;
        ShowSheetTotals(LastUsedRow());
        ShowInfo(QStringLiteral("Nella scheda sono state registrate altre operazioni dopo l'apertura: ")
                 + QString::number(added.size()) + QStringLiteral(" registrazioni aggiunte alle righe salvate."));
    }
    LogSessionEvent(kJournalLogArea, QStringLiteral("Mod. ") + windowTitle(), kSheetSavedEvent);
    modified_ = false;
    return true;
}

void TFormpScheda::ToolButtonSalvaClick()
{
    SaveSheetFromEditor(false, false);
    StringGrid1->setFocus();
}

void TFormpScheda::ToolButtonOkClick()
{
    // The flag tells the caller the sheet was saved: a save that failed does not set it.
    if (SaveSheetFromEditor(false, false))
        saved_ = true;
    // Closing still passes through CloseQuery. After a good save modified_ is false and nothing is
    // asked; after a failed one it is unchanged, so unsaved changes bring up the question instead
    // of being lost silently.
    reject();
}

void TFormpScheda::BitBtnOkClick()
{
    // Once amounts have been converted, saving replaces the stored ones, so it is confirmed first.
    // A no skips the save and leaves the rest to reject().
    if (conversions_ == 0 || AskYesNo(QStringLiteral("C'è stata una conversione Euro-Lire, vuoi lo stesso salvare"))) {
        if (SaveSheetFromEditor(false, false))
            saved_ = true;
    }
    reject();
}

bool TFormpScheda::CloseQuery()
{
    // Committed first, so that text still in the cell editor is counted when modified_ is read on
    // the next line.
    cell_->Commit();
    // With the preference lock on, no question is asked. The callback answers false when the save
    // fails, so the caller can tell that from a sheet that was saved.
    return PassSaveQuestion(modified_ && !LockSheetEditing(), [this] {
        if (!SaveSheetFromEditor(false, false))
            return false;
        saved_ = true;
        return true;
    });
}

void TFormpScheda::CloseWithoutQuestion()
{
    // Set first, so that a further reject() does not ask again. The base class is called by name
    // because plain reject() would lead back into this class's override.
    closing_ = true;
    sheetEditorState.placement.Save(this);
    QDialog::reject();
}

void TFormpScheda::ToolButtonApriClick()
{
    // The question comes before the choice of another sheet. Saving uses the active month and
    // year, so this sheet has to be dealt with while they still point to it.
    if (ActiveAccountSingleSheet || !CloseQuery())
        return;
    // If the choice is given up, the window simply stays open on its present sheet.
    if (!ChooseJournalSheet(QString(), true))
        return;
    // Read by OpenMonthlySheetEditor after the window closes: it goes round once more and opens
    // the sheet now active in a new window.
    anotherSheet_ = true;
    CloseWithoutQuestion();
}

// "Annulla", Esc and the close button come here (QDialog turns a close into reject()): the question
// is asked once, and the window closes through CloseWithoutQuestion, which keeps its place.
void TFormpScheda::reject()
{
    if (closing_ || CloseQuery())
        CloseWithoutQuestion();
}

// --- Opening --------------------------------------------------------------------------------------------------

bool OpenMonthlySheetEditor()
{
    // The active account may change while the editor runs, through "Apri" for instance, so it is
    // kept here and put back at the end. The target for transferring rows starts out as the same
    // account.
    TSaveContoAttivo local;
    SaveActiveAccount(local);
    SaveActiveAccount(SheetTransferTarget);
    bool saved = false;
    bool another = true;
    while (another) {
        another = false;
        const QString account = QStringLiteral("P") + TwoDigitNumber(ActiveAccountNumber.trimmed().toInt());
        if (!CheckJournalAccountAccess(kJournalModule, true, true, account))
            return false;
        // Each sheet gets a window of its own, so no snapshot, row count or flag passes from one
        // sheet to the next.
        TFormpScheda form;
        {
            HeldNamedLock lock;
            // The lock is held as long as the window is open and released at the end of this
            // block, before the next pass locks another sheet. If it is refused, another stays
            // false and the loop ends.
            if (lock.TakeArchive(GetJournalSheetPath(ActiveJournalMonth, ActiveJournalYear),
                                 QStringLiteral("Prima Nota Contabile"))) {
                form.LoadSheetIntoEditor(false);
                ShowFormModal(form);
                // Gathered over all passes: the answer is true if any of the sheets opened in turn
                // was saved, even when the last one was not.
                saved = saved || form.SavedFlag();
                another = form.AnotherSheetRequested();
                form.StorePreferences();
            }
        }
        FreeMovementCodeList();
    }
    RestoreActiveAccount(local);
    return saved;
}

}  // namespace zel
