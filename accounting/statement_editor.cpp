/*
 * Shows one party's statement in an editable grid with a per-year view, document rows, a duplicate
 * check, a carry-forward and printing, and writes it back as the party's chain.
 * StatementOperations is the shared exchange buffer: the entry functions lock and load, FillGrid
 * copies the list into JvSg, and ReadGridBack rebuilds it from there. From the opening on, JvSg is
 * the master copy and the year view, carry-forward and save start from it. SaveStatement compares
 * the file with the blocks seen at the opening, to keep what was posted meanwhile. Grid row 0 is
 * the heading, so operation i stands in row i + 1, and filling_ silences the cell handlers while
 * code writes to the grids.
 */
#include "accounting/statement_editor.h"

#include "accounting/editor_parts.h"
#include "accounting/held_named_lock.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/statement_archive.h"
#include "accounting/statement_operations.h"
#include "accounting/statement_year_view.h"
#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/layout_builder.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "masterdata/archive_search.h"
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/record_editor.h"
#include "output/grid_print_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// An operation as the statement file holds it: two loads of the same chain give the same blocks.
std::array<char, kStatementBlockSize> StatementBlock(const RecStatementOperation& operation)
{
    // Comparing the encoded block and not the struct leaves out the working values DateKey,
    // OpenAvere and OpenDare, which have no place in the file. The array starts zeroed, so that
    // any byte the encoder might not write still compares equal.
    std::array<char, kStatementBlockSize> block{};
    EncodeStatementBlock(operation, block.data());
    return block;
}

// Sorted, for comparing two loads as sets with repeats.
std::vector<std::array<char, kStatementBlockSize>> StatementBlocks(const std::vector<RecStatementOperation>& operations)
{
    // An operation stored twice gives two equal blocks here, and both count: SaveStatement can
    // then notice that one of two identical operations has gone.
    std::vector<std::array<char, kStatementBlockSize>> blocks;
    blocks.reserve(operations.size());
    for (const RecStatementOperation& o : operations)
        blocks.push_back(StatementBlock(o));
    // std::set_difference in SaveStatement needs both of its ranges sorted by the same order;
    // without this the comparison would report differences that do not exist.
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

constexpr int kStatementLogArea = 3;
constexpr int kStatementSavedEvent = 31;
constexpr int kStatementCarriedEvent = 32;
constexpr int kPrintMaskLine = 286;  // the columns printed, "SSSSSSNNN" by default
// Print settings in the personalisation file.
constexpr int kPrintTypeLine = 38;  // 0 "Testo -> Word", 1 "Tabellare"
// These numbers are the places of the settings in the personalisation file. ApplySettings reads
// them and StorePrintSettings writes them back, so a changed number would read and overwrite
// another setting.
constexpr int kSenderLine = 129;
constexpr int kRecipientLine = 131;
constexpr int kRecipientColumnLine = 133;
constexpr int kBlankLinesLine = 171;
constexpr int kOnlyYearLine = 257;
constexpr int kAllDocumentsLine = 382;
constexpr int kHighlightRowsLine = 57;

// Outlives the single window: CloseNow saves the placement here and showEvent restores it in the
// next window opened, for whichever party. The registered reset puts back a default-constructed
// state.
struct StatementEditorState {
    KeptWindowPlacement placement;
};
StatementEditorState statementEditorState;
StateResetRegistration resetState([] { statementEditorState = StatementEditorState(); });

// The heading row; the operation's caption shows whether due dates go into the statements.
void SetStatementTitles(QTableWidget* grid)
{
    // The order of the titles is the order of the kStatement...Column indexes: title c goes to
    // column c. A new column needs its title at the same place, and the list must hold
    // kStatementColumnCount entries or the loop reads past its end.
    const QStringList titles{QStringLiteral("Data"),
                             QStringLiteral("N.Doc."),
                             DueDatesInStatements ? QStringLiteral("Operazione   [Scadenze]") : QStringLiteral("Operazione"),
                             QStringLiteral("Dare"),
                             QStringLiteral("Avere"),
                             QStringLiteral("Saldo"),
                             QStringLiteral("Rif."),
                             QStringLiteral("Anno"),
                             QStringLiteral("Boll."),
                             QStringLiteral("N. Prog.")};
    for (int c = 0; c < kStatementColumnCount; ++c)
        SetGridCellText(grid, 0, c, titles[c]);
}

// A null archive counts as customers, so titles, help page and document kind fall back to the
// customer side.
bool IsSuppliers(const RecArchivio* archive)
{
    return archive && archive->TipoArc7 == AFornitori7;
}

}  // namespace

// --- The window ---------------------------------------------------------------------------------------------

TFormEstCon::TFormEstCon(RecArchivio* archive, ELEM* party, bool editable, bool documentButtons, QWidget* parent)
    : QDialog(parent), archive_(archive), party_(party), editable_(editable)
{
    setObjectName(QStringLiteral("FormEstCon"));
    setWindowTitle(QStringLiteral("Estratto Conto"));

    // The pages come before BuildToolsAndTotals, which lays out PageControl1 and sets the edit
    // triggers of JvSg; ApplySettings then needs the boxes and combos of all of them.
    PageControl1 = new QTabWidget(this);
    BuildCompletePage();
    BuildYearPage();
    BuildDetailsPage();
    BuildCheckPage();
    BuildCarryPage();
    BuildPrintPage();
    BuildToolsAndTotals(documentButtons);
    ApplySettings();

    // Connected last on purpose: adding the first tab makes QTabWidget emit currentChanged, and
    // ApplySettings ticks boxes and radio buttons. With the handlers already in place these would
    // run on a window that is half built and has no statement yet.
    ConnectHandlers();
}

// The page "Completo": the whole statement, the grid that edits it.
void TFormEstCon::BuildCompletePage()
{
    auto* complete = new QWidget(PageControl1);
    JvSg = MakeEditorGrid(complete, kStatementSpareRows, kStatementColumnCount);
    // The commit callback passes the column first and then the row, the reverse of Cell and
    // SetCell. cell_ must exist before the delegate below, which takes a reference to it.
    cell_ = std::make_unique<RememberedGridCell>(JvSg, filling_,
                                                 [this](int column, int row) { CommitStatementCell(column, row); },
                                                 [this](int key) { GridKeyEnter(key); });
    JvSg->setItemDelegate(new RememberedCellDelegate(
        *cell_,
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            const int column = index.column();
            // Amounts, balance and the two numbers are aligned right. The year stays left although
            // it is numeric, and ShowYearView makes the same exception in its own grid.
            if (column == kStatementDareColumn || column == kStatementAvereColumn || column == kStatementBalanceColumn
                || column == kStatementNumberColumn || column == kStatementProgressiveColumn)
                option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
            // Colours are worked out at paint time from the current texts, so a changed amount
            // recolours its row at the next repaint with no colour stored in the items.
            option->palette.setColor(QPalette::Text, CellTextColour(index.row(), column));
            option->backgroundBrush = CellBackground(index.row(), column);
        },
        [this] {
            if (editable_)
                modified_ = true;
        },
        this));
    SetStatementTitles(JvSg);
    auto* completeLayout = new QVBoxLayout(complete);
    completeLayout->setContentsMargins(0, 0, 0, 0);
    completeLayout->addWidget(JvSg);
    PageControl1->addTab(complete, QStringLiteral("Completo"));
    tabComplete_ = complete;
}

// The page "Suddiviso per anno": one year's rows, in the view chosen.
void TFormEstCon::BuildYearPage()
{
    TabAnno = new QWidget(PageControl1);
    ComboAnno = new QComboBox(TabAnno);
    ComboAnno->setMinimumContentsLength(34);
    ComboVista = new QComboBox(TabAnno);
    // The index of an entry is passed on as the view number, so the order of these texts must
    // agree with the kYearView constants that ShowYearView compares against.
    ComboVista->addItems({QStringLiteral("le Partite Aperte"), QStringLiteral("solo il Dare"),
                          QStringLiteral("solo l'Avere"), QStringLiteral("Dare e Avere")});
    JvSg2 = MakeEditorGrid(TabAnno, kStatementSpareRows, kStatementColumnCount);
    // The year grid is rebuilt from JvSg whenever it is shown, so anything typed here would be
    // lost; editing is therefore possible in the complete grid alone.
    JvSg2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetStatementTitles(JvSg2);
    auto* yearTools = new QHBoxLayout;
    yearTools->addWidget(new QLabel(QStringLiteral(" Anno "), TabAnno));
    yearTools->addWidget(ComboAnno);
    yearTools->addWidget(new QLabel(QStringLiteral(" Visualizza ... "), TabAnno));
    yearTools->addWidget(ComboVista);
    yearTools->addStretch(1);
    auto* yearLayout = new QVBoxLayout(TabAnno);
    yearLayout->setContentsMargins(0, 0, 0, 0);
    yearLayout->addLayout(yearTools);
    yearLayout->addWidget(JvSg2);
    PageControl1->addTab(TabAnno, QStringLiteral("Suddiviso per anno"));
}

// The page "Dettagli Doc.": the rows of the documents.
void TFormEstCon::BuildDetailsPage()
{
    auto* details = new QWidget(PageControl1);
    JvSg3 = MakeEditorGrid(details, 2, kDetailRowsGridColumns);
    CheckTutti = new QCheckBox(QStringLiteral("Tutti"), details);
    CheckSolo = new QCheckBox(QStringLiteral("solo ..."), details);
    ButtonRivisualizza = FormButton(QStringLiteral("Rivisualizza"), details);
    auto* detailTools = new QHBoxLayout;
    detailTools->addWidget(CheckTutti);
    detailTools->addWidget(CheckSolo);
    detailTools->addWidget(ButtonRivisualizza);
    detailTools->addStretch(1);
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->addLayout(detailTools);
    detailsLayout->addWidget(JvSg3);
    PageControl1->addTab(details, QStringLiteral("Dettagli Doc."));
    tabDetails_ = details;
}

// The page "Controllo": the columns compared to find double rows.
void TFormEstCon::BuildCheckPage()
{
    auto* check = new QWidget(PageControl1);
    // Column index and caption. Balance (5) and progressive number (9) have no box: the balance is
    // computed and the progressive number tells rows apart. Their CheckColumns entries stay null,
    // which is why the loops over the columns test the pointer first.
    const std::pair<int, const char*> checkColumns[] = {{0, "Data"},  {1, "N.Documento"}, {2, "Operazione"},
                                                        {3, "Dare"},  {4, "Avere"},       {6, "Riferimento"},
                                                        {7, "Anno"},  {8, "Bollettario"}};
    auto* checkBoxes = new QHBoxLayout;
    for (const auto& [column, caption] : checkColumns) {
        CheckColumns[size_t(column)] = new QCheckBox(QString::fromUtf8(caption), check);
        checkBoxes->addWidget(CheckColumns[size_t(column)]);
    }
    ButtonDefault = FormButton(QStringLiteral("Default"), check);
    ButtonControllo = FormButton(QStringLiteral("Controllo"), check);
    checkBoxes->addWidget(ButtonDefault);
    checkBoxes->addWidget(ButtonControllo);
    checkBoxes->addStretch(1);
    // Three rows: the heading and the two rows found alike. It stays hidden until
    // ButtonControlloClick has a pair to show.
    JvSg_Dp = MakeEditorGrid(check, 3, kStatementColumnCount);
    JvSg_Dp->setVisible(false);
    auto* checkLayout = new QVBoxLayout(check);
    checkLayout->addLayout(checkBoxes);
    checkLayout->addWidget(JvSg_Dp);
    checkLayout->addStretch(1);
    PageControl1->addTab(check, QStringLiteral("Controllo"));
}

// The page "Calcola Saldo": the balance carried forward.
void TFormEstCon::BuildCarryPage()
{
    TabCalcola = new QWidget(PageControl1);
    DataSaldo = new QDateEdit(TabCalcola);
    DataSaldo->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DataSaldo->setCalendarPopup(true);
    auto* clearGroup = new QGroupBox(QStringLiteral(" Cancella le registrazioni "), TabCalcola);
    RadioTutte = new QRadioButton(QStringLiteral("tutte"), clearGroup);
    RadioInDare = new QRadioButton(QStringLiteral("in dare"), clearGroup);
    RadioInAvere = new QRadioButton(QStringLiteral("in avere"), clearGroup);
    RadioTutte->setChecked(true);
    auto* clearLayout = new QHBoxLayout(clearGroup);
    for (QRadioButton* radio : {RadioTutte, RadioInDare, RadioInAvere})
        clearLayout->addWidget(radio);
    CheckRiportaSaldo = new QCheckBox(QStringLiteral("Riporta saldo precedente"), TabCalcola);
    CheckRiportaSaldo->setChecked(true);
    LabelCalcola1 = new QLabel(TabCalcola);
    LabelCalcola2 = new QLabel(TabCalcola);
    ButtonCalcolaSaldo = FormButton(QStringLiteral("Calcola e Riporta Saldo"), TabCalcola);
    auto* carryLayout = new QGridLayout(TabCalcola);
    carryLayout->addWidget(new QLabel(QStringLiteral("Data Saldo"), TabCalcola), 0, 0);
    carryLayout->addWidget(DataSaldo, 0, 1);
    carryLayout->addWidget(clearGroup, 1, 0, 1, 2);
    carryLayout->addWidget(CheckRiportaSaldo, 2, 0, 1, 2);
    carryLayout->addWidget(LabelCalcola1, 3, 0, 1, 3);
    carryLayout->addWidget(LabelCalcola2, 4, 0, 1, 3);
    carryLayout->addWidget(ButtonCalcolaSaldo, 5, 0, 1, 2);
    carryLayout->setColumnStretch(2, 1);
    carryLayout->setRowStretch(6, 1);
    PageControl1->addTab(TabCalcola, QStringLiteral("Calcola Saldo"));
}

// The page "Stampa": the print and its parameters.
void TFormEstCon::BuildPrintPage()
{
    auto* print = new QWidget(PageControl1);
    // The parameters sit in a widget of their own so that "Mostra Parametri" can show or hide them
    // in one step, while the print button outside it stays reachable.
    PrintParameters = new QWidget(print);
    CheckMostraParametri = new QCheckBox(QStringLiteral("Mostra Parametri"), print);
    CheckMostraParametri->setChecked(true);
    auto* printType = new QGroupBox(QStringLiteral(" Tipo di Stampa "), PrintParameters);
    RadioTesto = new QRadioButton(QStringLiteral("Testo -> Word"), printType);
    RadioTabellare = new QRadioButton(QStringLiteral("Tabellare"), printType);
    auto* printTypeLayout = new QVBoxLayout(printType);
    printTypeLayout->addWidget(RadioTesto);
    printTypeLayout->addWidget(RadioTabellare);
    CheckDestinatario = new QCheckBox(QStringLiteral("Destinatario alla colonna:"), PrintParameters);
    SpinColonna = new QSpinBox(PrintParameters);
    // QSpinBox cuts a value to its range: a personalised column of 250 would be shown as 200, and
    // StorePrintSettings would then write 200 back.
    SpinColonna->setRange(0, 200);
    CheckMittente = new QCheckBox(QStringLiteral("Mittente"), PrintParameters);
    SpinRigheVuote = new QSpinBox(PrintParameters);
    SpinRigheVuote->setRange(0, 99);
    CheckCampoAgg = new QCheckBox(QStringLiteral("Campo aggiuntivo"), PrintParameters);
    ComboCampoAgg = new QComboBox(PrintParameters);
    ButtonStampa = FormButton(QStringLiteral("Stampa"), print);
    auto* parametersLayout = new QGridLayout(PrintParameters);
    parametersLayout->setContentsMargins(0, 0, 0, 0);
    parametersLayout->addWidget(printType, 0, 0, 3, 1);
    parametersLayout->addWidget(CheckDestinatario, 0, 1);
    parametersLayout->addWidget(SpinColonna, 0, 2);
    parametersLayout->addWidget(CheckMittente, 1, 1);
    parametersLayout->addWidget(new QLabel(QStringLiteral("Righe vuote iniziali"), PrintParameters), 2, 1);
    parametersLayout->addWidget(SpinRigheVuote, 2, 2);
    parametersLayout->addWidget(CheckCampoAgg, 3, 1);
    parametersLayout->addWidget(ComboCampoAgg, 3, 2);
    parametersLayout->setColumnStretch(3, 1);
    auto* printLayout = new QGridLayout(print);
    printLayout->addWidget(ButtonStampa, 0, 0);
    printLayout->addWidget(CheckMostraParametri, 0, 1);
    printLayout->addWidget(PrintParameters, 1, 0, 1, 3);
    printLayout->setColumnStretch(2, 1);
    printLayout->setRowStretch(2, 1);
    PageControl1->addTab(print, QStringLiteral("Stampa"));
}

// The row of tools above the pages, the totals and the closing buttons below.
void TFormEstCon::BuildToolsAndTotals(bool documentButtons)
{
    BitBtn1 = FormButton(editable_ ? QStringLiteral("&Salva") : QStringLiteral("Fine"), this);
    BitBtn2 = FormButton(editable_ ? QStringLiteral("Annulla") : QStringLiteral("Esci"), this);
    // A read-only window has nothing to cancel, so one button is enough. SetFollowingParty brings
    // the second one back when more parties follow.
    BitBtn2->setVisible(editable_);
    ButtonCancellaRiga = FormButton(QStringLiteral("Cancella riga"), this);
    ButtonSu = FormButton(QStringLiteral("Su"), this, QStringLiteral("Sposta la riga attuale nella posizione precedente"));
    ButtonGiu = FormButton(QStringLiteral("Giù"), this, QStringLiteral("Sposta la riga attuale nella posizione successiva"));
    SpinRighe = new QSpinBox(this);
    SpinRighe->setRange(1, 99999);
    SpinRighe->setToolTip(QStringLiteral("Numero di righe da spostare (precedenti)"));
    ButtonAzzera = FormButton(QStringLiteral("Azzera"), this, QStringLiteral("Cancella tutte le righe dell’Estratto Conto"));
    ButtonCopia = FormButton(QStringLiteral("Copia"), this, QStringLiteral("Copia l'intero estratto conto sugli appunti"));
    ButtonIncolla = FormButton(QStringLiteral("Incolla"), this, QStringLiteral("Incolla dagli appunti"));
    ButtonTabella = FormButton(QStringLiteral("Tabella"), this, QStringLiteral("Richiama la tabella delle descrizioni"));
    ButtonOrdina = FormButton(QStringLiteral("Ordina"), this);
    ButtonTrova = FormButton(QStringLiteral("Trova"), this);
    ButtonSucc = FormButton(QStringLiteral("Succ."), this);
    // There is no next hit before a first one: ButtonTrovaClick enables this button when its
    // search finds something and disables it again when it does not.
    ButtonSucc->setEnabled(false);
    ButtonCalc = FormButton(QStringLiteral("Calc."), this);
    ButtonEuro = FormButton(QStringLiteral("Euro"), this, QStringLiteral("Converte gli importi in Euro"));
    ButtonLire = FormButton(QStringLiteral("Lire"), this, QStringLiteral("Converte gli importi in Lire"));
    ButtonEuro->setVisible(ShowCurrencyConversionCommands);
    ButtonLire->setVisible(ShowCurrencyConversionCommands);
    ButtonStampaTotali = FormButton(QStringLiteral("Stampa"), this, QStringLiteral("Stampa l'estratto conto"));
    LabelAnnoEC = new QLabel(this);
    ButtonVisDoc = FormButton(QStringLiteral("Visualizza doc."), this);
    // The archive may be null; the caption and tooltip then simply lack the party's kind.
    const QString singular = archive_ ? GetElementNameSingular(archive_) : QString();
    ButtonParty = FormButton(singular, this, QStringLiteral("Visualizza i dati del ") + singular);
    // Hidden by default; FillStatementEditor shows it when its caller asks. ButtonVisDocClick
    // reads this state again to tell the document editor which way the statement was opened.
    ButtonParty->setVisible(false);
    ButtonHelp = FormButton(QStringLiteral("Help"), this);
    CheckEvidenzia = new QCheckBox(QStringLiteral("Evidenzia righe"), this);
    CheckEvidenzia->setToolTip(QStringLiteral("Indica se evidenziare le righe dare / avere"));
    ButtonVisDoc->setVisible(documentButtons);

    LabelDare = new QLabel(this);
    LabelAvere = new QLabel(this);
    LabelSaldo = new QLabel(this);
    LabelParziali = new QLabel(this);
    LabelParDare = new QLabel(this);
    LabelParAvere = new QLabel(this);
    LabelParSaldo = new QLabel(this);
    LabelPosizione = new QLabel(this);
    auto* totals = new QGridLayout;
    totals->addWidget(LabelAnnoEC, 0, 0);
    totals->addWidget(new QLabel(QStringLiteral("Dare"), this), 0, 1, Qt::AlignRight);
    totals->addWidget(new QLabel(QStringLiteral("Avere"), this), 0, 2, Qt::AlignRight);
    totals->addWidget(new QLabel(QStringLiteral("Saldo"), this), 0, 3, Qt::AlignRight);
    totals->addWidget(new QLabel(QStringLiteral("Totali"), this), 1, 0);
    totals->addWidget(LabelParziali, 2, 0);
    int c = 1;
    for (QLabel* label : {LabelDare, LabelAvere, LabelSaldo}) {
        label->setAlignment(Qt::AlignRight);
        label->setMinimumWidth(110);
        totals->addWidget(label, 1, c++);
    }
    c = 1;
    for (QLabel* label : {LabelParDare, LabelParAvere, LabelParSaldo}) {
        label->setAlignment(Qt::AlignRight);
        totals->addWidget(label, 2, c++);
    }
    totals->addWidget(LabelPosizione, 1, 4);

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonCancellaRiga, ButtonSu, ButtonGiu, SpinRighe, ButtonAzzera,
                                                      ButtonCopia, ButtonIncolla, ButtonTabella, ButtonOrdina, ButtonTrova,
                                                      ButtonSucc, ButtonCalc, ButtonVisDoc, ButtonParty, CheckEvidenzia})
        tools->addWidget(w);
    tools->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(totals);
    bottom->addWidget(ButtonStampaTotali, 0, Qt::AlignBottom);
    bottom->addWidget(ButtonEuro, 0, Qt::AlignBottom);
    bottom->addWidget(ButtonLire, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    bottom->addWidget(ButtonHelp);
    bottom->addWidget(BitBtn2);
    bottom->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(FlowRowOf(tools));
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    resize(1150, 680);

    // Hides the tools that change rows. Copy, sort, find and the check remain, since they write
    // nothing to the statement: BitBtn1Click and the closing question save only when editable_ is
    // set.
    if (!editable_) {
        ButtonCancellaRiga->setVisible(false);
        ButtonAzzera->setVisible(false);
        ButtonIncolla->setVisible(false);
        ButtonTabella->setVisible(false);
        ButtonSu->setVisible(false);
        ButtonGiu->setVisible(false);
        SpinRighe->setVisible(false);
    }
    JvSg->setEditTriggers(editable_ ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::DoubleClicked
                                    : QAbstractItemView::NoEditTriggers);
}

// The personalised settings, the extra field of the print and the opening values.
void TFormEstCon::ApplySettings()
{
    // Zero means text and anything else tabular, so an unexpected value still selects exactly one
    // of the two buttons.
    RadioTabellare->setChecked(PersonalisationInteger(kPrintTypeLine) != 0);
    RadioTesto->setChecked(PersonalisationInteger(kPrintTypeLine) == 0);
    CheckDestinatario->setChecked(PersonalisationFlag(kRecipientLine));
    SpinColonna->setValue(PersonalisationInteger(kRecipientColumnLine));
    CheckMittente->setChecked(PersonalisationFlag(kSenderLine));
    SpinRigheVuote->setValue(PersonalisationInteger(kBlankLinesLine));
    CheckSolo->setChecked(PersonalisationFlag(kOnlyYearLine));
    CheckTutti->setChecked(PersonalisationFlag(kAllDocumentsLine));
    HighlightIncomeExpenseRows = PersonalisationFlag(kHighlightRowsLine);
    CheckEvidenzia->setChecked(HighlightIncomeExpenseRows);
    if (archive_) {
        // Archive fields are numbered from 1 to Arita, hence the loop does not start at 0.
        for (int f = 1; f <= archive_->Arita; ++f)
            ComboCampoAgg->addItem(archive_->DatiCampi[size_t(f)].NomeCampo);
        // Copies of the two options as they were found. StorePrintSettings compares with them and
        // rewrites the archive's options only after a real change.
        extraFieldKept_ = archive_->DAT.CampoAggiuntivoStEstC;
        extraFieldOnKept_ = archive_->DAT.StCampoAggEstContOk;
        ComboCampoAgg->setCurrentText(extraFieldKept_);
        CheckCampoAgg->setChecked(extraFieldOnKept_);
    }
    ButtonDefaultClick();
    // The carry-forward: up to the end of last year; only an editable statement has it.
    DataSaldo->setDate(QDate(TodayYear > 1 ? TodayYear - 1 : QDate::currentDate().year() - 1, 12, 31));
    ComboVista->setCurrentIndex(kYearViewBoth);
    PageControl1->setTabVisible(PageControl1->indexOf(TabCalcola), editable_);
    // Called by hand because the radio buttons and the check box are not connected yet; without it
    // the carry page would open with empty labels.
    UpdateCarryCaptions();
}

// The choice of signals matters. QCheckBox::clicked and QComboBox::activated answer the user only,
// so code can tick a box or refill ComboAnno without starting a handler. The toggled signals used
// for the carry page and the print parameters also answer changes made by code.
void TFormEstCon::ConnectHandlers()
{
    connect(BitBtn1, &QPushButton::clicked, this, &TFormEstCon::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormEstCon::reject);
    connect(ButtonCancellaRiga, &QPushButton::clicked, this, &TFormEstCon::ButtonCancellaRigaClick);
    connect(ButtonSu, &QPushButton::clicked, this, [this] { MoveRowsClick(false); });
    connect(ButtonGiu, &QPushButton::clicked, this, [this] { MoveRowsClick(true); });
    connect(ButtonAzzera, &QPushButton::clicked, this, &TFormEstCon::ButtonAzzeraClick);
    connect(ButtonCopia, &QPushButton::clicked, this, &TFormEstCon::ButtonCopiaClick);
    connect(ButtonIncolla, &QPushButton::clicked, this, &TFormEstCon::ButtonIncollaClick);
    connect(ButtonTabella, &QPushButton::clicked, this, &TFormEstCon::ButtonTabellaClick);
    connect(ButtonOrdina, &QPushButton::clicked, this, &TFormEstCon::ButtonOrdinaClick);
    connect(ButtonTrova, &QPushButton::clicked, this, &TFormEstCon::ButtonTrovaClick);
    connect(ButtonSucc, &QPushButton::clicked, this, &TFormEstCon::ButtonSuccClick);
    connect(ButtonCalc, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(ButtonVisDoc, &QPushButton::clicked, this, &TFormEstCon::ButtonVisDocClick);
    connect(ButtonParty, &QPushButton::clicked, this, &TFormEstCon::ButtonPartyClick);
    connect(ButtonControllo, &QPushButton::clicked, this, &TFormEstCon::ButtonControlloClick);
    connect(ButtonDefault, &QPushButton::clicked, this, &TFormEstCon::ButtonDefaultClick);
    connect(ButtonRivisualizza, &QPushButton::clicked, this, &TFormEstCon::ShowDocumentRows);
    connect(CheckTutti, &QCheckBox::clicked, this, &TFormEstCon::ShowDocumentRows);
    connect(CheckSolo, &QCheckBox::clicked, this, &TFormEstCon::ShowDocumentRows);
    connect(ButtonStampa, &QPushButton::clicked, this, [this] { PrintStatement(false); });
    connect(ButtonStampaTotali, &QPushButton::clicked, this, [this] { PrintStatement(false); });
    connect(CheckMostraParametri, &QCheckBox::toggled, PrintParameters, &QWidget::setVisible);
    connect(ButtonEuro, &QPushButton::clicked, this, [this] { ConvertAmounts(true); });
    connect(ButtonLire, &QPushButton::clicked, this, [this] { ConvertAmounts(false); });
    connect(ButtonCalcolaSaldo, &QPushButton::clicked, this, &TFormEstCon::ButtonCalcolaSaldoClick);
    for (QAbstractButton* choice : std::initializer_list<QAbstractButton*>{RadioTutte, RadioInDare, RadioInAvere, CheckRiportaSaldo})
        connect(choice, &QAbstractButton::toggled, this, [this] { UpdateCarryCaptions(); });
    connect(ComboAnno, &QComboBox::activated, this, [this] { ShowYearView(); });
    connect(ComboVista, &QComboBox::activated, this, [this] { ShowYearView(); });
    // Moving in the year grid changes the partial totals, which run up to the current row. The
    // test on completeView_ keeps a hidden year grid from triggering a computation on the complete
    // one.
    connect(JvSg2, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_ && !completeView_)
            ComputeBalances();
    });
    connect(ButtonHelp, &QPushButton::clicked, this, [this] {
        OpenHelpPage(IsSuppliers(archive_) ? QStringLiteral("estratti_conto\\modifica_ec_fornitori.html")
                                           : QStringLiteral("estratti_conto\\modifica_ec_clienti.html"));
    });
    connect(CheckEvidenzia, &QCheckBox::clicked, this, [this] {
        HighlightIncomeExpenseRows = CheckEvidenzia->isChecked();
        JvSg->viewport()->update();
    });
    // The pages without a branch here leave completeView_ as it is. Going from the year page to
    // "Stampa" therefore prints the year view, because PrintStatement takes the grid last shown,
    // while coming from "Completo" it prints the whole statement.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        QWidget* page = PageControl1->currentWidget();
        if (page == tabDetails_)
            ShowDocumentRows();
        else if (page == TabAnno)
            ShowYearView();
        else if (page == tabComplete_ && !completeView_)
            ShowCompleteView();
    });
    connect(JvSg, &QTableWidget::currentCellChanged, this, [this] { CurrentCellChanged(); });
    // A double click on the description opens the table of descriptions, as the "Tabella" button
    // does; in the other columns it just starts editing.
    connect(JvSg, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (editable_ && column == kStatementDescriptionColumn)
            ButtonTabellaClick();
    });
}

// For read-only windows shown one after another. "Avanti" closes through BitBtn1Click, so Saved()
// is true and the caller can go on, while "Esci" closes through reject() and leaves it false. An
// editable window keeps "Salva" and "Annulla".
void TFormEstCon::SetFollowingParty(bool following)
{
    if (editable_)
        return;
    BitBtn1->setText(following ? QStringLiteral("Avanti") : QStringLiteral("Fine"));
    BitBtn2->setVisible(following);
}

QString TFormEstCon::Cell(int row, int column) const
{
    return cell_->Text(row, column);
}

void TFormEstCon::SetCell(int row, int column, const QString& text)
{
    cell_->SetText(row, column, text);
}

// Measured on the description column alone, so rows below the last description do not count, even
// with amounts in them. This agrees with the save, which drops operations with an empty
// description.
int TFormEstCon::LastUsedRow() const
{
    return LastUsedStringGridRow(JvSg, kStatementDescriptionColumn, kStatementDescriptionColumn);
}

// --- Filling and reading back --------------------------------------------------------------------------------

void TFormEstCon::FillGrid()
{
    setWindowTitle((IsSuppliers(archive_) ? QStringLiteral("Estratto Conto Fornitore")
                                          : QStringLiteral("Estratto Conto Cliente"))
                   + QStringLiteral(" : ") + (archive_ && party_ ? GetPartyNameAndCity(archive_, party_) : QString()));
    // loadedCount_ and stored_ describe the file as it was loaded, so FillGrid must run straight
    // after the load, before anything changes StatementOperations. Later refills go through
    // FillRowsFromList, which leaves both alone.
    loadedCount_ = int(StatementOperations.size());
    stored_ = StatementBlocks(StatementOperations);
    FillRowsFromList();
}

void TFormEstCon::FillRowsFromList()
{
    // setCurrentCell and the row changes below would otherwise run CurrentCellChanged, which
    // commits the remembered cell and could write an old text into a refilled grid.
    filling_ = true;
    const int count = int(StatementOperations.size());
    JvSg->clearContents();
    JvSg->setRowCount(count + kStatementSpareRows);
    SetStatementTitles(JvSg);
    for (int r = 0; r < count; ++r) {
        const StatementRowCells cells = StatementOperationCells(StatementOperations[size_t(r)]);
        for (int c = 0; c < kStatementColumnCount; ++c)
            if (!cells[size_t(c)].isEmpty())
                SetGridCellText(JvSg, r + 1, c, cells[size_t(c)]);
    }
    // Rows with a description but no progressive number get their grid row as number, so the third
    // operation gets 3. The numbers decide the order within a date when the list is sorted. This
    // does not set modified_, so opening alone never leads to the question about saving.
    if (editable_) {
        const int last = LastUsedRow();
        for (int r = 1; r <= last; ++r)
            if (IsNotBlank(Cell(r, kStatementDescriptionColumn)) && IsBlank(Cell(r, kStatementProgressiveColumn)))
                SetGridCellText(JvSg, r, kStatementProgressiveColumn, QString::number(r));
    }
    // Row count + 1 is the first free row below the operations, ready for a new entry; the minimum
    // keeps it inside the grid.
    JvSg->setCurrentCell(std::min(count + 1, JvSg->rowCount() - 1), kStatementDateColumn);
    filling_ = false;
    // The cell handler was silenced during the fill, so the remembered cell has to be taken anew
    // by hand before the user types.
    cell_->Remember();
    ComputeBalances();
    UpdateButtons();
}

void TFormEstCon::ReadGridBack()
{
    // The text still being typed must reach the grid first, or the rebuilt list would hold the
    // cell's previous value.
    cell_->Commit();
    FreeStatementOperations();
    bool error = false;
    const int last = LastUsedRow();
    // Blank rows between used ones become operations too and are left for the save to drop. The
    // error flag gathers over all the rows and is reported once after the loop, not once per cell.
    for (int r = 1; r <= last; ++r) {
        StatementRowCells cells;
        for (int c = 0; c < kStatementColumnCount; ++c)
            cells[size_t(c)] = Cell(r, c);
        StatementOperations.push_back(StatementOperationFromCells(cells, error));
    }
    ReportNumericError(error, QStringLiteral("E/C"));
}

bool TFormEstCon::SaveStatement()
{
    // The order here matters: the rows of the grid go into StatementOperations and are moved to
    // `edited`, because the load that follows replaces that same list with the file's content.
    // Both sets are then at hand and the edited one is put back.
    ReadGridBack();
    // The statement as stored now: what was posted to it while the window was open (a document of
    // the party posted meanwhile, by this user or in single-user mode) is kept, never written over
    // with the rows read at the opening.
    std::vector<RecStatementOperation> edited = std::move(StatementOperations);
    const StatementLoadResult loaded = LoadPartyStatementChecked(archive_, party_);
    std::vector<std::array<char, kStatementBlockSize>> now;
    // With a missing file `now` stays empty. A new statement, with nothing stored at the opening
    // either, goes on to be saved; one that had operations at the opening finds them all gone and
    // is refused below.
    if (loaded == StatementLoadResult::Loaded)
        now = StatementBlocks(StatementOperations);
    std::vector<RecStatementOperation> storedNow = std::move(StatementOperations);
    // Put back before any of the refusals, so that an early return leaves the user's rows in the
    // list and not the file's.
    StatementOperations = std::move(edited);
    if (loaded == StatementLoadResult::Failed) {
        ShowError(QStringLiteral("Nel salvataggio dell'estratto conto"));
        return false;
    }
    std::vector<std::array<char, kStatementBlockSize>> gone;
    // The difference respects repeats. With A, A, B at the opening and A, B now, one A is in
    // `gone` and the save is refused; with A, B at the opening and A, B, C now, nothing is gone
    // and C is kept as posted meanwhile.
    std::set_difference(stored_.begin(), stored_.end(), now.begin(), now.end(), std::back_inserter(gone));
    if (!gone.empty()) {
        // Removed or changed by someone else: the rows shown no longer say what is stored.
        ShowError(QStringLiteral("L'estratto conto è stato modificato da un'altra operazione dopo l'apertura: le modifiche "
                                 "non sono state salvate. Chiudere e riaprire l'estratto conto."));
        return false;
    }
    // Posted meanwhile: in the file now and not at the opening (counted, for equal operations).
    std::vector<std::array<char, kStatementBlockSize>> posted;
    std::set_difference(now.begin(), now.end(), stored_.begin(), stored_.end(), std::back_inserter(posted));
    int added = 0;
    for (const RecStatementOperation& o : storedNow) {
        // Posted operations are searched in file order and each match is struck from `posted`. If
        // two equal operations were at the opening and three are stored now, exactly one is
        // appended to the user's rows.
        const auto found = std::find(posted.begin(), posted.end(), StatementBlock(o));
        if (found == posted.end())
            continue;
        posted.erase(found);
        StatementOperations.push_back(o);
        ++added;
    }
    // The save drops the blank rows: count what stays.
    const auto kept = std::count_if(StatementOperations.begin(), StatementOperations.end(),
                                    [](const RecStatementOperation& o) { return IsNotBlank(o.Description); });
    // The statement as the user edited it; one party's chain, whole on its own.
    const PostingFileWritesOutsideTransaction edit("a statement saved by its editor");
    // SavePartyStatement sorts the list and drops blank descriptions, so the appended operations
    // fall into place by date without any care here. On failure modified_ stays set and the window
    // remains open with its rows.
    if (!SavePartyStatement(archive_, party_)) {
        ShowError(QStringLiteral("Nel salvataggio dell'estratto conto"));
        return false;
    }
    modified_ = false;
    // What is stored from now on, as a load gives it.
    std::vector<RecStatementOperation> saved = StatementOperations;
    // Reloading takes the blocks exactly as the file returns them, with texts cut to their field
    // lengths. A further save from the same window then compares with these and does not mistake
    // its own rows for someone else's.
    if (LoadPartyStatementChecked(archive_, party_) == StatementLoadResult::Loaded)
        stored_ = StatementBlocks(StatementOperations);
    StatementOperations = std::move(saved);
    // Only when operations were added does the grid differ from what was written in a way the user
    // must see, so only then is it filled again and the count told.
    if (added > 0) {
        FillRowsFromList();
        ShowInfo(QStringLiteral("Nell'estratto conto sono state registrate altre operazioni dopo l'apertura: ")
                 + QString::number(added) + QStringLiteral(" operazioni aggiunte alle righe salvate."));
    }
    // Logs the number of operations at the opening and after the save, for example "Mod. [da 12 a
    // 14]", with the party's name from the window title.
    LogSessionEvent(kStatementLogArea,
                    QStringLiteral("Mod. [da ") + QString::number(loadedCount_) + QStringLiteral(" a ") + QString::number(kept)
                        + QStringLiteral("] ") + windowTitle(),
                    kStatementSavedEvent);
    return true;
}

// --- Balances ------------------------------------------------------------------------------------------------

QString TFormEstCon::ShownText(int row, int column) const
{
    // The complete grid is read through cell_, which manages its current cell; the year grid is
    // read-only and has no such helper.
    return completeView_ ? Cell(row, column) : GridCellText(JvSg2, row, column);
}

int TFormEstCon::LastUsedRowOf(const QTableWidget* grid) const
{
    return LastUsedStringGridRow(grid, kStatementDescriptionColumn, kStatementDescriptionColumn);
}

// Runs through the shown grid from the top, adding up both amounts and writing the running balance
// beside each row. The sign comes from the setting: with Dare 100 and Avere 30 the balance is (30
// - 100) * -1 = 70, or -70 when the setting is Avere - Dare.
void TFormEstCon::ComputeBalances()
{
    QTableWidget* grid = ShownGrid();
    const int last = LastUsedRowOf(grid);
    const int sign = GetStatementSign();
    const int current = grid->currentRow();
    const int code = StatementAmountFormatCode;
    double dare = 0;
    double avere = 0;
    double partialDare = 0;
    double partialAvere = 0;
    // Restored to its former value at the end and not simply cleared, so that a caller which is
    // itself filling the grid keeps its protection.
    const bool was = filling_;
    filling_ = true;
    for (int r = 1; r <= last; ++r) {
        const QString d = ShownText(r, kStatementDareColumn);
        const QString a = ShownText(r, kStatementAvereColumn);
        dare += ParseNumberOrZero(d, code);
        avere += ParseNumberOrZero(a, code);
        const double balance = (avere - dare) * sign;
        SetGridCellText(grid, r, kStatementBalanceColumn, FormatNumber(code, IsBlank(d) && IsBlank(a), balance));
        // The partial totals are the sums up to and including the current row, taken in passing.
        if (r == current) {
            partialDare = dare;
            partialAvere = avere;
        }
    }
    // Rows below the last description may still show a balance from before a deletion or a move;
    // it is cleared, with a test first so that empty cells are not written needlessly.
    for (int r = last + 1; r < grid->rowCount(); ++r)
        if (!ShownText(r, kStatementBalanceColumn).isEmpty())
            SetGridCellText(grid, r, kStatementBalanceColumn, QString());
    filling_ = was;
    LabelDare->setText(FormatNumber(code, false, dare));
    LabelAvere->setText(FormatNumber(code, false, avere));
    LabelSaldo->setText(FormatNumber(code, false, (avere - dare) * sign));
    // On the last used row the partial totals would equal the totals, and on the heading or the
    // free rows they would have no meaning, so the line is emptied there.
    if (current >= 1 && current < last) {
        LabelParziali->setText(QStringLiteral("Parziali"));
        LabelParDare->setText(FormatNumber(code, true, partialDare));
        LabelParAvere->setText(FormatNumber(code, true, partialAvere));
        LabelParSaldo->setText(FormatNumber(code, true, (partialAvere - partialDare) * sign));
    } else {
        for (QLabel* label : {LabelParziali, LabelParDare, LabelParAvere, LabelParSaldo})
            label->clear();
    }
    LabelPosizione->setText(QString::number(std::max(0, current)) + u'/' + QString::number(grid->rowCount()));
}

// --- Cells ----------------------------------------------------------------------------------------------------

void TFormEstCon::CommitStatementCell(int column, int row)
{
    // Row 0 is the heading and is never committed; a row beyond the end can come from a grid that
    // has shrunk since the cell was remembered.
    if (!editable_ || row < 1 || row >= JvSg->rowCount())
        return;
    QString text = Cell(row, column);
    // A lone "+" repeats the cell above: typed in row 5 it takes the text of row 4. In row 1 there
    // is only the heading above, so it remains an ordinary text. The repeated text still passes
    // through the normalising below.
    if (row > 1 && text == QStringLiteral("+"))
        text = Cell(row - 1, column);
    else
        text = RemoveControlCharsTrim(text);
    // Each kind of column brings its text to a single form here, so that ReadGridBack can parse
    // the rows later. Blank dates and series letters are left blank and not normalised.
    switch (column) {
    case kStatementDateColumn:
        if (IsNotBlank(text))
            text = NormaliseDateTextOrWarn(text);
        break;
    case kStatementDareColumn:
    case kStatementAvereColumn: text = ReformatNumberOrWarn(text, StatementAmountFormatCode); break;
    case kStatementNumberColumn:
    case kStatementYearColumn:
    case kStatementProgressiveColumn: text = ReformatNumberOrWarn(text, 0); break;
    case kStatementBookColumn:
        if (IsNotBlank(text))
            text = QString(NormalizeSeriesLetter(text));
        break;
    default: break;
    }
    SetCell(row, column, text);
    // A row with a description gets its progressive number as soon as a cell from the description
    // onwards is committed. Date and reference alone do not trigger it, since the row may yet stay
    // empty.
    if (column > kStatementReferenceColumn && IsNotBlank(Cell(row, kStatementDescriptionColumn))
        && IsBlank(Cell(row, kStatementProgressiveColumn)))
        SetCell(row, kStatementProgressiveColumn, FillProgressiveNumberIfBlank(QString(), false));
    modified_ = true;
    // The balance column is in the range on purpose: a balance typed by hand is overwritten at
    // once by the computed one.
    if (column >= kStatementDareColumn && column <= kStatementBalanceColumn)
        ComputeBalances();
    UpdateButtons();
}

void TFormEstCon::CurrentCellChanged()
{
    if (filling_)
        return;
    // Taken before Remember(), which moves the remembered position to the new cell; afterwards the
    // row just left could no longer be told from the current one.
    const int previousRow = cell_->row();
    cell_->Commit();
    cell_->Remember();
    // Moving sideways within a row changes no partial total, so the sums are recomputed on a
    // change of row only.
    if (JvSg->currentRow() != previousRow) {
        ComputeBalances();
        if (PageControl1->currentIndex() == 1)
            ShowDocumentRows();
    }
    UpdateButtons();
    // The background depends on the current row, so the row left and the row entered both need
    // repainting, not just the two cells.
    JvSg->viewport()->update();
}

void TFormEstCon::GridKeyEnter(int key)
{
    // The typed value is committed before the step, so that the recomputation after it already
    // counts the new amount.
    cell_->Commit();
    if (StepAfterEnter(JvSg, key, [](int column) { return column >= kStatementAvereColumn; }, kStatementDateColumn))
        ComputeBalances();
}

void TFormEstCon::UpdateButtons()
{
    const int row = JvSg->currentRow();
    // A row can move up when it is not the first below the heading, and down when a row exists
    // beneath it.
    ButtonSu->setEnabled(row > 1);
    ButtonGiu->setEnabled(row >= 1 && row < JvSg->rowCount() - 1);
    // Without a date and a positive document number the row names no document that
    // ButtonVisDocClick could look up.
    ButtonVisDoc->setEnabled(row >= 1 && IsNotBlank(Cell(row, kStatementDateColumn))
                             && ParseIntegerOrZero(Cell(row, kStatementNumberColumn)) > 0);
}

QColor TFormEstCon::CellTextColour(int row, int column) const
{
    // The amount and balance columns have fixed rules that come first; the highlighting choice
    // affects the remaining columns. A row with Dare alone turns red, one with Avere alone green,
    // and one with both or neither stays black.
    if (column == kStatementDareColumn)
        return QColor(255, 0, 0);
    if (column == kStatementAvereColumn)
        return QColor(0, 128, 0);
    if (column == kStatementBalanceColumn)
        return ColourFromWindowsValue(ColorForSignedValueText(Cell(row, column)));
    if (HighlightIncomeExpenseRows) {
        const bool dare = IsNotBlank(Cell(row, kStatementDareColumn));
        const bool avere = IsNotBlank(Cell(row, kStatementAvereColumn));
        if (dare && !avere)
            return QColor(255, 0, 0);
        if (avere && !dare)
            return QColor(0, 128, 0);
    }
    return QColor(Qt::black);
}

QColor TFormEstCon::CellBackground(int row, int column) const
{
    // hitRow_ and hitColumn_ are set by the find commands, which is how a hit gets marked without
    // changing the items.
    return ColourFromWindowsValue(CommonGridCellColour(row, column, JvSg->currentRow(), hitRow_, hitColumn_));
}

void TFormEstCon::LayoutColumns()
{
    // The widths are shares of the visible width and the description takes the rest. At 1000
    // pixels: date 90, reference 60, three amounts of 120 and four small columns of 50, which
    // leaves 290 for the description.
    const int width = JvSg->viewport()->width();
    const int date = int(width * 0.09);
    const int reference = int(width * 0.06);
    const int amount = int(width * 0.12);
    // The minimums of 30 here and 60 for the description keep the columns usable in a narrow
    // window; the grid then becomes wider than its view.
    const int small = std::max(30, int(width * 0.05));
    JvSg->setColumnWidth(kStatementDateColumn, date);
    JvSg->setColumnWidth(kStatementReferenceColumn, reference);
    for (int c : {kStatementDareColumn, kStatementAvereColumn, kStatementBalanceColumn})
        JvSg->setColumnWidth(c, amount);
    for (int c : {kStatementNumberColumn, kStatementYearColumn, kStatementBookColumn, kStatementProgressiveColumn})
        JvSg->setColumnWidth(c, small);
    JvSg->setColumnWidth(kStatementDescriptionColumn, std::max(60, width - date - reference - 3 * amount - 4 * small));
}

// --- Row tools --------------------------------------------------------------------------------------------------

void TFormEstCon::ButtonCancellaRigaClick()
{
    const int row = JvSg->currentRow();
    if (!editable_ || row < 1)
        return;
    // The row is emptied and not removed, so the rows below keep their place and numbers. The
    // blank operation disappears at the save, which drops empty descriptions.
    for (int c = 0; c < kStatementColumnCount; ++c)
        SetCell(row, c, QString());
    modified_ = true;
    cell_->Remember();
    ComputeBalances();
}

void TFormEstCon::MoveRowsClick(bool down)
{
    // The cell's text must be in the grid before the rows are moved, otherwise it would be written
    // later to a row that by then holds another operation.
    cell_->Commit();
    const int current = JvSg->currentRow();
    if (current < 1)
        return;
    filling_ = true;
    const int target = MoveRowBlock(JvSg, current, SpinRighe->value(), down);
    filling_ = false;
    if (editable_) {
        // The renumbering makes the move last: the save sorts by date and then by progressive
        // number, so with the old numbers the rows would return to their former order. Between
        // different dates the date still decides.
        NumberGridRows(*cell_, kStatementProgressiveColumn, LastUsedRow(), !down);
        modified_ = true;
    }
    // The current cell follows the moved row. With no current column, -1, the first column is
    // taken.
    filling_ = true;
    JvSg->setCurrentCell(target, std::max(0, JvSg->currentColumn()));
    filling_ = false;
    cell_->Remember();
    ComputeBalances();
    UpdateButtons();
}

void TFormEstCon::ButtonAzzeraClick()
{
    if (!editable_ || !AskYesNo(QStringLiteral("Confermi la cancellazione di tutte le righe dell'Estratto Conto")))
        return;
    // Empties the cells in place, without touching the stored statement: the chain changes only if
    // the user saves, and leaving without saving keeps it.
    filling_ = true;
    for (int r = 1; r < JvSg->rowCount(); ++r)
        for (int c = 0; c < kStatementColumnCount; ++c)
            if (!Cell(r, c).isEmpty())
                SetGridCellText(JvSg, r, c, QString());
    JvSg->setCurrentCell(1, kStatementDateColumn);
    filling_ = false;
    modified_ = true;
    cell_->Remember();
    ComputeBalances();
}

void TFormEstCon::ButtonCopiaClick()
{
    cell_->Commit();
    TextFile file;
    bool written = file.OpenRewrite(StatementClipboardPath());
    if (written) {
        const int last = LastUsedRow();
        // One line per cell, row after row, so each row takes kStatementColumnCount lines, blank
        // cells included. Control characters are removed because a line break inside a cell would
        // shift all the cells after it when pasting.
        for (int r = 1; r <= last; ++r)
            for (int c = 0; c < kStatementColumnCount; ++c)
                file.WriteLine(TrimAndRemoveControlChars(Cell(r, c)));
        written = file.Close();
    }
    CheckWriteIOResult(QStringLiteral("SalvaInAppuntiEC"));
}

void TFormEstCon::ButtonIncollaClick()
{
    if (!editable_)
        return;
    cell_->Commit();
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(StatementClipboardPath()));
    if (!CheckReadIOResult(QStringLiteral("CaricaDaAppuntiEC")) || !opened)
        return;
    filling_ = true;
    // Pasting appends below the last used row and overwrites no existing operation.
    int row = LastUsedRow();
    while (!file.AtEnd()) {
        ++row;
        // Grows the grid before the free rows run out: at row 50 of a grid of 60 it becomes 151
        // rows. Enlarging in blocks avoids a resize for each pasted row.
        if (row >= JvSg->rowCount() - 10)
            JvSg->setRowCount(row + 101);
        // The end of the file is tested for each cell as well, so a file that stops in the middle
        // of a row leaves the rest of that row blank. The balances pasted along are replaced by
        // ComputeBalances at the end.
        for (int c = 0; c < kStatementColumnCount && !file.AtEnd(); ++c)
            SetGridCellText(JvSg, row, c, file.ReadLine());
    }
    file.Close();
    filling_ = false;
    CheckReadIOResult(QStringLiteral("CaricaDaAppuntiEC"));
    modified_ = true;
    cell_->Remember();
    ComputeBalances();
}

void TFormEstCon::ButtonTabellaClick()
{
    cell_->Commit();
    const int row = JvSg->currentRow();
    if (!editable_ || row < 1)
        return;
    const QString current = Cell(row, kStatementDescriptionColumn);
    QString chosen;
    PickValueFromTable(QStringLiteral("delle descrizioni"), QStringLiteral("Descrizione"), QStringLiteral("DescEC.tab"),
                       chosen, -1, true, true, false, current);
    // Leaving the table without a choice, or choosing the same text again, must not mark the
    // statement as modified.
    if (chosen.isEmpty() || chosen == current)
        return;
    SetCell(row, kStatementDescriptionColumn, chosen);
    modified_ = true;
    cell_->Remember();
}

void TFormEstCon::ButtonOrdinaClick()
{
    cell_->Commit();
    const int last = LastUsedRow();
    if (last < 1)
        return;
    // This order concerns the grid shown; a save sorts again by date and progressive number. In a
    // read-only window it is a mere change of display, hence the test before modified_ is set.
    SortStringGridDialog(JvSg, EditorSortRequest(this, JvSg, last));
    if (editable_)
        modified_ = true;
    cell_->Remember();
    ComputeBalances();
}

void TFormEstCon::ButtonTrovaClick()
{
    cell_->Commit();
    // The grid shown: the complete one or the year view.
    ButtonSucc->setEnabled(FindPhraseMarkingHit(true, ShownGrid(), LastUsedRowOf(ShownGrid()), hitRow_, hitColumn_));
}

void TFormEstCon::ButtonSuccClick()
{
    cell_->Commit();
    FindPhraseMarkingHit(false, ShownGrid(), LastUsedRowOf(ShownGrid()), hitRow_, hitColumn_);
}

void TFormEstCon::ButtonDefaultClick()
{
    // By default two rows are alike when everything but the description agrees, because the same
    // operation entered twice often has differently worded texts.
    for (int c = 0; c < kStatementColumnCount; ++c)
        if (CheckColumns[size_t(c)])
            CheckColumns[size_t(c)]->setChecked(c != kStatementDescriptionColumn);
}

void TFormEstCon::ButtonControlloClick()
{
    cell_->Commit();
    std::array<bool, kStatementColumnCount> columns{};
    // Columns without a check box count as not compared, the same as an unticked one.
    for (int c = 0; c < kStatementColumnCount; ++c)
        columns[size_t(c)] = CheckColumns[size_t(c)] && CheckColumns[size_t(c)]->isChecked();
    // A negative first row means that no pair was found. One pair is shown at a time, so after
    // clearing one of the two rows the check can be repeated to find the next.
    const auto [first, second] = FindDuplicateStatementRows(JvSg, LastUsedRow(), columns);
    if (first < 0) {
        JvSg_Dp->setVisible(false);
        ShowInfo(QStringLiteral("Non vi sono registrazioni duplicate"));
        return;
    }
    for (int c = 0; c < kStatementColumnCount; ++c) {
        SetGridCellText(JvSg_Dp, 0, c, Cell(0, c));
        SetGridCellText(JvSg_Dp, 1, c, Cell(first, c));
        SetGridCellText(JvSg_Dp, 2, c, Cell(second, c));
    }
    JvSg_Dp->setVisible(true);
}

void TFormEstCon::ShowDocumentRows()
{
    // Reads one document of this party into the current rows (appended with keep); false when it
    // is not there, not this party's or not to be seen by the user.
    DocumentServiceHooks& documents = DocumentServices();
    // A two-digit year is taken as 20xx, so 24 looks up 2024. The party's code goes with the
    // request because a document number alone does not say whose document it is.
    auto readDocument = [this, &documents](const StatementRowDocument& document, bool keep) {
        if (document.number <= 0 || document.year <= 0 || !party_)
            return false;
        if (!documents.ReadPartyDocument(document.book, document.year < 100 ? 2000 + document.year : document.year,
                                         document.number, party_->CodiceInt))
            return false;
        documents.ReadDocumentRows(keep);
        return true;
    };
    // Outside the data rows the first one gives the year, so the caption of "solo ..." has a row
    // to go by.
    const int year = YearOfDateText(Cell(std::max(1, JvSg->currentRow()), kStatementDateColumn));
    CheckSolo->setText(QStringLiteral("solo il ") + QString::number(year));
    // Rows are appended when `keep` is set, so those of the previous display have to go before the
    // first document is read.
    documents.FreeDocumentRows();
    if (CheckTutti->isChecked()) {
        // Every document of the statement once, by book and number and then year.
        std::vector<std::pair<qint64, int>> seen;
        const int last = LastUsedRow();
        for (int r = 1; r <= last; ++r) {
            StatementRowCells cells;
            for (int c = 0; c < kStatementColumnCount; ++c)
                cells[size_t(c)] = Cell(r, c);
            const StatementRowDocument document = StatementDocumentOfRow(cells);
            // Book and number are packed into one value: book 2 and number 15 give 20000015.
            // Factor 10000000 keeps the books apart as long as the number has at most seven
            // digits; the year is the second half of the pair, since numbers start again each
            // year.
            const std::pair<qint64, int> key{qint64(document.book) * 10000000 + document.number, document.year};
            // A document paid in several instalments stands in several rows; remembering the keys
            // keeps its rows from being listed once for each of them.
            if (document.number <= 0 || std::find(seen.begin(), seen.end(), key) != seen.end())
                continue;
            seen.push_back(key);
            // The row's year may be written with two digits, so 24 passes for 2024 as well as 2024
            // itself.
            if (CheckSolo->isChecked() && document.year != year && document.year + 2000 != year)
                continue;
            readDocument(document, true);
        }
    } else {
        const int row = JvSg->currentRow();
        if (row >= 1) {
            StatementRowCells cells;
            for (int c = 0; c < kStatementColumnCount; ++c)
                cells[size_t(c)] = Cell(row, c);
            // When the document cannot be read the rows are freed again, so the grid shows nothing
            // and not the rows of some other document.
            if (!readDocument(StatementDocumentOfRow(cells), false))
                documents.FreeDocumentRows();
        }
    }
    // All the documents of the statement show their number, year and series beside the rows.
    documents.FillDocumentRowsGrid(JvSg3, CheckTutti->isChecked());
}

void TFormEstCon::ButtonVisDocClick()
{
    cell_->Commit();
    const int row = JvSg->currentRow();
    if (row < 1 || !party_)
        return;
    StatementRowCells cells;
    for (int c = 0; c < kStatementColumnCount; ++c)
        cells[size_t(c)] = Cell(row, c);
    const StatementRowDocument document = StatementDocumentOfRow(cells);
    // The button's state is refreshed on cell changes only, so the document derived from the row
    // is tested here again before it is looked up.
    if (document.number <= 0 || document.year <= 0)
        return;
    // The kind of the statement's archive: sales invoices for customers, purchases for suppliers.
    const int kind = CurrentDocumentKind;
    // Only this party's stored document: the session would otherwise start a new one on that number.
    if (!DocumentServices().ReadPartyDocument(document.book,
                                              document.year < 100 ? 2000 + document.year : document.year,
                                              document.number, party_->CodiceInt)) {
        // The kind is shared by the whole program and the document calls may leave another one in
        // it. It is put back on both ways out, because later look-ups from this window rely on it.
        CurrentDocumentKind = kind;
        ShowInfo(QStringLiteral("Documento non trovato"));
        return;
    }
    // isHidden() gives what FillStatementEditor asked for the button, whereas isVisible() would
    // also depend on the windows around it.
    DocumentServices().EditStoredDocument(kind, document.number, !ButtonParty->isHidden());
    CurrentDocumentKind = kind;
    // The document may have been changed in its editor; its rows are read again when their page is
    // the one in front.
    if (PageControl1->currentWidget() == JvSg3->parentWidget())
        ShowDocumentRows();
}

void TFormEstCon::ButtonPartyClick()
{
    if (archive_ && party_)
        OpenRecordEditorForElement(archive_, party_, 0, 0, false);
}

// --- Year view -------------------------------------------------------------------------------------------------

void TFormEstCon::SetToolsForView(bool complete)
{
    completeView_ = complete;
    // Both conditions are needed: coming back from the year view must not reveal editing tools in
    // a read-only statement.
    for (QWidget* tool : std::initializer_list<QWidget*>{ButtonCancellaRiga, ButtonTabella, ButtonAzzera, ButtonSu,
                                                         ButtonGiu, SpinRighe, ButtonIncolla})
        tool->setVisible(complete && editable_);
    ButtonCopia->setVisible(complete);
    PageControl1->setTabVisible(PageControl1->indexOf(TabCalcola), complete && editable_);
    PageControl1->setTabVisible(PageControl1->indexOf(tabDetails_), complete);
    // The year view is a reading of the grid: the statement is saved from the complete view only.
    BitBtn1->setEnabled(complete || !editable_);
}

void TFormEstCon::ShowCompleteView()
{
    // JvSg needs no refill here: the year view worked on StatementOperations and its own grid, so
    // the edited rows are still as the user left them.
    SetToolsForView(true);
    LabelAnnoEC->clear();
    ComputeBalances();
    UpdateButtons();
}

void TFormEstCon::ShowYearView()
{
    // The list is rebuilt from the grid at each display, so the year view includes changes not yet
    // saved. Whatever is done to the list below, such as merging, never goes back to JvSg.
    ReadGridBack();
    SortStatementOperations();
    SetToolsForView(false);
    const int sign = GetStatementSign();
    // The figures are computed before the merge, which alters the operations in the list;
    // afterwards they would no longer describe the single entries.
    const StatementYearFigures figures = ComputeStatementYearFigures(StatementOperations, TodayYear);
    const int index = std::max(0, ComboAnno->currentIndex());
    const int view = std::max(0, ComboVista->currentIndex());
    if (view == kYearViewOpenItems)
        MergeStatementOperationsByDocument();
    // Entry k of the combo selects TodayYear - k: with 2024 as the current year, entry 0 shows
    // 2024 and entry 2 shows 2022. With nothing selected yet, -1, the current year is taken.
    const int year = TodayYear - index;

    filling_ = true;
    std::vector<StatementRowCells> rows;
    for (const RecStatementOperation& o : StatementOperations)
        if (int(o.Year) == year && StatementYearViewShows(o, view))
            rows.push_back(StatementOperationCells(StatementYearViewRow(o, view)));
    JvSg2->clearContents();
    JvSg2->setRowCount(int(rows.size()) + kStatementSpareRows);
    SetStatementTitles(JvSg2);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < kStatementColumnCount; ++c)
            if (!rows[size_t(r)][size_t(c)].isEmpty()) {
                // Only cells with text reach this point, so SetGridCellText has given them an item
                // and the lookup on the next line can be used directly.
                SetGridCellText(JvSg2, r + 1, c, rows[size_t(r)][size_t(c)]);
                QTableWidgetItem* item = JvSg2->item(r + 1, c);
                if (c >= kStatementDareColumn && c != kStatementBookColumn && c != kStatementYearColumn)
                    item->setTextAlignment(Qt::AlignVCenter | Qt::AlignRight);
                if (c == kStatementDareColumn)
                    item->setForeground(QColor(255, 0, 0));
                else if (c == kStatementAvereColumn)
                    item->setForeground(QColor(0, 128, 0));
            }
    for (int r = 1; r < JvSg2->rowCount(); ++r)
        for (int c = 0; c < kStatementColumnCount; ++c) {
            // The year view is told apart by darker backgrounds.
            int colour = ShiftColourBrightness(CommonGridCellColour(r, c, -1, -1, -1), -12);
            // These three columns are darkened a second time to stand out from the others. The
            // background needs an item, so blank cells get an empty one below.
            if (c == kStatementDateColumn || c == kStatementDareColumn || c == kStatementAvereColumn)
                colour = ShiftColourBrightness(colour, -6);
            if (!JvSg2->item(r, c))
                JvSg2->setItem(r, c, new QTableWidgetItem);
            JvSg2->item(r, c)->setBackground(ColourFromWindowsValue(colour));
        }
    JvSg2->setCurrentCell(1, kStatementDateColumn);

    // The entry texts depend on the view chosen and on the rows as edited, so they are made anew
    // each time. This does not call ShowYearView again, because `activated` is not emitted for
    // changes made by code.
    ComboAnno->clear();
    for (int k = 0; k < kStatementYearEntries; ++k)
        ComboAnno->addItem(StatementYearEntryText(figures, k, view, sign, TodayYear));
    ComboAnno->setCurrentIndex(index);
    filling_ = false;
    // Takes the first word of the entry's text, up to the first space, for the label beside the
    // totals.
    LabelAnnoEC->setText(QStringLiteral("E/C Anno ") + ComboAnno->currentText().section(u' ', 0, 0));
    ComputeBalances();
}

// --- Balance carry-forward -------------------------------------------------------------------------------------

void TFormEstCon::UpdateCarryCaptions()
{
    // The captions say in words what the button will do with the present choices.
    // ButtonCalcolaSaldoClick copies them into the session log, so a changed wording also changes
    // what is logged.
    QString choice;
    if (RadioInDare->isChecked())
        choice = QStringLiteral("\"in dare\" ");
    else if (RadioInAvere->isChecked())
        choice = QStringLiteral("\"in avere\" ");
    const QString first = QStringLiteral("ATTENZIONE. Questo comando cancella tutte le registrazioni ") + choice;
    if (CheckRiportaSaldo->isChecked()) {
        LabelCalcola1->setText(first + QStringLiteral("precedenti"));
        LabelCalcola2->setText(QStringLiteral("alla \"Data Saldo\" impostata e RIPORTA il saldo corrispondente."));
        ButtonCalcolaSaldo->setText(QStringLiteral("Calcola e Riporta Saldo"));
        ButtonCalcolaSaldo->setToolTip(QStringLiteral("Calcola il saldo delle registrazioni precedenti alla data impostata"));
    } else {
        LabelCalcola1->setText(first + QStringLiteral("precedenti "));
        LabelCalcola2->setText(QStringLiteral("alla \"Data Saldo\" impostata."));
        ButtonCalcolaSaldo->setText(QStringLiteral("Cancella Registrazioni"));
        ButtonCalcolaSaldo->setToolTip(QStringLiteral("Cancella le registrazioni precedenti alla data impostata"));
    }
}

void TFormEstCon::ButtonCalcolaSaldoClick()
{
    if (!editable_)
        return;
    // The carry-forward works on StatementOperations, not on the grid, so the list is first
    // rebuilt from what is shown, and sorted because the command is about operations before a
    // date.
    ReadGridBack();
    SortStatementOperations();
    const QDate date = DataSaldo->date();
    const StatementClearChoice choice = RadioInDare->isChecked()    ? StatementClearChoice::Dare
                                        : RadioInAvere->isChecked() ? StatementClearChoice::Avere
                                                                    : StatementClearChoice::All;
    // On false the grid is not refilled, so the user's rows stay as they were and the statement is
    // not marked as modified.
    if (!CarryStatementBalanceForward(date.day(), date.month(), date.year(), choice, CheckRiportaSaldo->isChecked()))
        return;
    // FillRowsFromList and not FillGrid: the latter would take the shortened list for what the
    // file holds, and SaveStatement would then see the cleared operations as posted by someone
    // else and add them back.
    FillRowsFromList();
    modified_ = true;
    LogSessionEvent(kStatementLogArea,
                    ButtonCalcolaSaldo->text() + QStringLiteral(" al ") + FormatDateText(date.day(), date.month(), date.year())
                        + QStringLiteral(" del'") + windowTitle() + QStringLiteral(" -> ") + LabelCalcola1->text()
                        + u' ' + LabelCalcola2->text(),
                    kStatementCarriedEvent);
}

// --- Lire and euro --------------------------------------------------------------------------------------------

void TFormEstCon::ConvertAmounts(bool toEuro)
{
    cell_->Commit();
    bool error = false;
    const int last = LastUsedRow();
    filling_ = true;
    for (int r = 1; r <= last; ++r)
        for (int c : {kStatementDareColumn, kStatementAvereColumn}) {
            // Blank amounts stay blank; converting them would put a figure into the unused side of
            // the row.
            const QString text = Cell(r, c);
            if (IsBlank(text))
                continue;
            const double value = ParseNumberFlag(text, JournalAmountFormatCode, error);
            SetCell(r, c, FormatNumber(JournalAmountFormatCode, true, toEuro ? ConvertLireToEuro(value) : ConvertEuroToLire(value)));
        }
    filling_ = false;
    // Counts conversions with a sign: one to euro and one back to lire give 0, and BitBtn1Click
    // asks nothing. Any other value means the amounts are in a different currency from the one at
    // the opening, which it asks about before saving.
    conversions_ += toEuro ? 1 : -1;
    if (editable_)
        modified_ = true;
    cell_->Remember();
    ComputeBalances();
    ReportNumericError(error, QStringLiteral("E/C"));
}

// --- Printing -------------------------------------------------------------------------------------------------

QStringList TFormEstCon::PrintHeaderLines() const
{
    QStringList lines;
    // The lines come in the order they are printed: empty lines first, to clear pre-printed paper,
    // then the sender and then the recipient. Both kinds of print use the same lines.
    for (int i = 0; i < SpinRigheVuote->value(); ++i)
        lines << QString();
    if (CheckMittente->isChecked()) {
        for (const QString& line : CompanyHeaderLines)
            if (IsNotBlank(line))
                lines << line;
        lines << QString();
    }
    if (CheckDestinatario->isChecked() && archive_ && party_) {
        // The recipient's column is made with spaces, so column 40 puts 40 spaces before each of
        // the address lines.
        const QString indent(SpinColonna->value(), u' ');
        QString name, cityLine, address, continuation;
        GetPartyAddressLines(archive_, party_, name, cityLine, address, continuation);
        lines << indent + name;
        if (IsNotBlank(continuation))
            lines << indent + continuation;
        lines << indent + address << indent + cityLine;
        const QString field = ComboCampoAgg->currentText();
        // Stays 0, and the line is left out, when the extra field is not wanted, has no name or is
        // not found in the archive; real fields start at 1.
        const int n = CheckCampoAgg->isChecked() && IsNotBlank(field) ? FindArchiveFieldByName(archive_, field) : 0;
        if (n > 0)
            lines << indent + field + u' ' + GetElementFieldValueTrim(archive_, party_, n);
        lines << QString();
    }
    return lines;
}

QString TFormEstCon::PrintTotalsLine() const
{
    // Taken from the labels on screen, so ComputeBalances must have run on the grid being printed;
    // PrintStatement sees to that first.
    QString line = QStringLiteral("Totali:     ");
    if (!LabelDare->text().isEmpty())
        line += QStringLiteral("Dare ") + LabelDare->text() + QStringLiteral("      ");
    if (!LabelAvere->text().isEmpty())
        line += QStringLiteral("Avere ") + LabelAvere->text() + QStringLiteral("      ");
    if (!LabelSaldo->text().isEmpty())
        line += QStringLiteral("Saldo ") + LabelSaldo->text();
    return line;
}

QString TFormEstCon::PrintTitle() const
{
    // The window title contains the party's name and city. When the recipient's address is printed
    // the name is already there, so the shorter title is used.
    if (!CheckDestinatario->isChecked())
        return windowTitle();
    return IsSuppliers(archive_) ? QStringLiteral("Estratto Conto Fornitore") : QStringLiteral("Estratto Conto Cliente");
}

namespace {

GridLeftAlignedColumns StatementLeftColumns()
{
    GridLeftAlignedColumns left;
    // The columns of text; those left out of the set are the amounts, the balance and the numbers.
    for (int c : {kStatementDateColumn, kStatementReferenceColumn, kStatementDescriptionColumn, kStatementBookColumn})
        left.set(size_t(c));
    return left;
}

}  // namespace

void TFormEstCon::PrintTable(QTableWidget* grid, int rows, const QString& title, QString& mask, bool pdf)
{
    // The scratch note is used twice in turn: the header lines are saved as note "1" and the
    // totals as note "2". It must be emptied in between, or the header would be repeated with the
    // totals.
    ClearScratchNoteLines();
    for (const QString& line : PrintHeaderLines())
        AddScratchNoteLine(line);
    SaveScratchNoteFile(QStringLiteral("1"));
    ClearScratchNoteLines();
    AddScratchNoteLine(QString());
    AddScratchNoteLine(PrintTotalsLine());
    SaveScratchNoteFile(QStringLiteral("2"));
    CopyGridToPreviewGrid(grid);
    const bool headerNotes = CheckMittente->isChecked() || CheckDestinatario->isChecked();
    ShowGridPrintDialog(PreviewGrid(), rows, 0, headerNotes ? 2 : 1, 3, -1, StatementLeftColumns(), mask,
                        QStringLiteral("DsEstCon"), title, pdf ? windowTitle() : QString(), pdf);
}

void TFormEstCon::PrintText(QTableWidget* grid, int rows, const QString& title, QString& mask)
{
    // The preview is built again for as long as the dialog returns false. The mask is passed by
    // reference, so columns changed in the dialog take effect in the next round.
    do {
        ClearTextPreview();
        for (const QString& line : PrintHeaderLines())
            AddTextPreviewLine(line);
        AddTextPreviewLine(QString());
        AddTextPreviewLine(title);
        GridTextLayout layout;
        FillGridTextPreview(layout, TextGridFromTable(grid), 0, kStatementColumnCount - 1, mask, StatementLeftColumns(), 0,
                            rows, 0);
        for (const QString& line : layout.lines)
            AddTextPreviewLine(line);
        AddTextPreviewLine(PrintTotalsLine());
    } while (!ShowTextPreviewDialog(grid, 0, kStatementColumnCount - 1, true, mask));
}

void TFormEstCon::PrintStatement(bool printOnly)
{
    cell_->Commit();
    ComputeBalances();
    QTableWidget* grid = ShownGrid();
    const int rows = LastUsedRowOf(grid);
    const QString title = PrintTitle();
    // A reference into the personalisation, not a copy: the default put in below and the columns
    // chosen in the print dialogs remain there for the next print.
    QString& mask = PersonalisationText(kPrintMaskLine);
    if (IsBlank(mask))
        mask = QStringLiteral("SSSSSSNNN");
    if (printOnly) {
        PrintTable(grid, rows, title, mask, true);
    } else {
        // The dialog of either type may switch to the other, which then prints in turn.
        TabularPrintSelected = RadioTabellare->isChecked();
        bool tabular = false;
        // Starting with tabular, a switch in its dialog sets TabularPrintSelected to false; that
        // differs from the type just printed, so the loop runs again as text. It ends when a
        // dialog leaves the type as it was.
        do {
            tabular = TabularPrintSelected;
            if (tabular)
                PrintTable(grid, rows, title, mask, false);
            else
                PrintText(grid, rows, title, mask);
        } while (tabular != TabularPrintSelected);
        // The buttons follow the type used last, which StorePrintSettings then keeps as the
        // setting.
        RadioTabellare->setChecked(TabularPrintSelected);
        RadioTesto->setChecked(!TabularPrintSelected);
    }
    // The notes made by PrintTable are temporary files and are removed once printing is over;
    // after a text print there may be none, hence the form that tolerates a missing file.
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("1")));
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("2")));
}

// --- Closing ----------------------------------------------------------------------------------------------------

void TFormEstCon::StorePrintSettings()
{
    // FillStatementEditor calls this after the window has closed, in whatever way, so the print
    // choices are kept even when the changes to the statement are given up.
    PersonalisationInteger(kPrintTypeLine) = RadioTabellare->isChecked() ? 1 : 0;
    PersonalisationFlag(kRecipientLine) = CheckDestinatario->isChecked();
    PersonalisationInteger(kRecipientColumnLine) = SpinColonna->value();
    PersonalisationFlag(kSenderLine) = CheckMittente->isChecked();
    PersonalisationInteger(kBlankLinesLine) = SpinRigheVuote->value();
    PersonalisationFlag(kOnlyYearLine) = CheckSolo->isChecked();
    PersonalisationFlag(kAllDocumentsLine) = CheckTutti->isChecked();
    PersonalisationFlag(kHighlightRowsLine) = CheckEvidenzia->isChecked();
    HighlightIncomeExpenseRows = CheckEvidenzia->isChecked();
    // The extra field is kept with the archive's options, written only when it changed.
    if (archive_ && (ComboCampoAgg->currentText() != extraFieldKept_ || CheckCampoAgg->isChecked() != extraFieldOnKept_)) {
        archive_->DAT.CampoAggiuntivoStEstC = ComboCampoAgg->currentText();
        archive_->DAT.StCampoAggEstContOk = CheckCampoAgg->isChecked();
        SaveArchiveOptions(archive_);
        extraFieldKept_ = ComboCampoAgg->currentText();
        extraFieldOnKept_ = CheckCampoAgg->isChecked();
    }
}

void TFormEstCon::CloseNow(int code)
{
    // Set before closing, so that a reject() arriving afterwards does not ask about saving a
    // second time.
    closed_ = true;
    statementEditorState.placement.Save(this);
    QDialog::done(code);
}

void TFormEstCon::BitBtn1Click()
{
    cell_->Commit();
    // The statement is written while the window is open, so one that cannot be written keeps it.
    if (editable_
        && (conversions_ == 0 || AskYesNo(QStringLiteral("C'è stata una conversione Euro-Lire, vuoi salvare lo stesso")))
        && !SaveStatement())
        return;
    // Says that the window was closed with this button, in a read-only statement as well, where
    // nothing is written. Declining the question about conversions also comes here: the window
    // closes without a save and the caller goes on to the next party.
    saved_ = true;
    CloseNow(QDialog::Accepted);
}

bool TFormEstCon::CloseQuery()
{
    // Committing first lets a value still being typed set modified_, so that it is not lost
    // without a question.
    cell_->Commit();
    // A statement that cannot be written keeps the window and its grid.
    return PassSaveQuestion(editable_ && modified_, [this] { return SaveStatement(); });
}

// "Chiudi", Esc and the close button come here (QDialog turns a close into reject()): the question
// is asked once, and the window closes through CloseNow, which keeps its place.
void TFormEstCon::reject()
{
    // If the question is not passed nothing is called, and QDialog leaves the window open.
    if (closed_ || CloseQuery())
        CloseNow(QDialog::Rejected);
}

void TFormEstCon::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The placement comes first because LayoutColumns derives the widths from the size the window
    // ends up with.
    RestorePlacementOnFirstShow(this, placementKept_, statementEditorState.placement);
    LayoutColumns();
}

void TFormEstCon::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutColumns();
}

// --- Entries -------------------------------------------------------------------------------------------------------

bool FillStatementEditor(RecArchivio* archive, ELEM* party, bool editable, bool documentButtons, bool following,
                         bool partyButton, bool printOnly)
{
    // The caller must have loaded the party's operations into StatementOperations already. The
    // result is true for a print without a window or a close through the main button, and false
    // for a cancelled window; loops over several parties stop on false.
    bool saved = false;
    DocumentServices().KeepDocumentContext([&] {
        // Set inside KeepDocumentContext, so that the document looked up from the statement is of
        // the right kind while the caller's own document context is kept.
        CurrentDocumentKind = IsSuppliers(archive) ? 5 : 1;
        TFormEstCon form(archive, party, editable, documentButtons);
        form.SetFollowingParty(following);
        form.ButtonParty->setVisible(partyButton);
        form.FillGrid();
        // Printing alone opens no modal window, and the print settings are not stored because the
        // user had no chance to change them.
        if (printOnly) {
            form.PrintStatement(true);
            saved = true;
        } else {
            ShowFormModal(form);
            form.StorePrintSettings();
            saved = form.Saved();
        }
    });
    return saved;
}

namespace {

bool CheckStatementAccess(RecArchivio* archive, bool modification)
{
    return archive && CheckModuleAccess(StatementModuleForArchiveKind(archive->TipoArc7), modification, true);
}

QString PartyStatementLockName(const RecArchivio* archive, const ELEM* party)
{
    // The name must be built exactly as for a posting, from the same prefix, archive kind and
    // party code; with any difference the two would hold different locks and no longer exclude
    // each other.
    return FormatPartyKey(QStringLiteral("RecEsC"), archive->TipoArc7, party->CodiceInt);
}

}  // namespace

void OpenPartyStatementEditor(RecArchivio* archive)
{
    if (!CheckStatementAccess(archive, true))
        return;
    if (!SearchArchiveElements(archive, QStringLiteral("Estratto conto ") + GetElementNamePlural(archive),
                               false, true, false, false, false, false))
        return;
    // Links the elements to their keys without compacting or marking any key deleted, which an
    // ordinary opening has no need to do.
    LoadStatementKeys(archive, false, false);
    // The chosen parties are gathered before the first window opens, because ValidoSel is a flag
    // on the shared elements and another search made meanwhile could change it.
    std::vector<ELEM*> chosen;
    for (ELEM* e = archive->PE(); e; e = e->Psucc)
        if (e->ValidoSel)
            chosen.push_back(e);
    for (ELEM* party : chosen) {
        // One lock per party, declared inside the loop so that it ends with each turn. It is taken
        // before the load and held until the window has closed, which covers the whole load,
        // change and save.
        HeldNamedLock lock;
        // A party held by another station is skipped.
        if (!lock.TakeArchive(PartyStatementLockName(archive, party), QStringLiteral("Estratti Conto")))
            continue;
        // A failed load must not open an editable window: its empty or partial list could be saved
        // over the party's chain. A missing file is different and opens an empty statement.
        if (LoadPartyStatementChecked(archive, party) == StatementLoadResult::Failed)
            continue;
        // False means that the user cancelled the window, which ends the whole round and not just
        // this party.
        if (!FillStatementEditor(archive, party, true, true))
            break;
    }
}

void OpenStatementEditorForParty(RecArchivio* archive, ELEM* element, bool editable, bool documentButtons,
                                 bool partyButton)
{
    // The right asked for depends on the request: modification for an editable window, reading
    // otherwise.
    if (!element || !CheckStatementAccess(archive, editable))
        return;
    // Editing holds the party's lock as the menu does, so a posting from another station is not
    // overwritten by the save; without it the statement opens read-only.
    HeldNamedLock lock;
    if (editable && !lock.TakeArchive(PartyStatementLockName(archive, element), QStringLiteral("Estratti Conto")))
        editable = false;
    // After the lock and not before, so that the first record read for the party is the one left
    // by the last posting that held it.
    LoadStatementKeys(archive, false, false);
    const StatementLoadResult loaded = LoadPartyStatementChecked(archive, element);
    // A statement that could not be read is never saved over.
    if (loaded == StatementLoadResult::Failed)
        editable = false;
    FillStatementEditor(archive, element, editable, documentButtons, false, partyButton);
}

}  // namespace zel
