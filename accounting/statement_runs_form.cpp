/*
 * Runs the account statements of chosen parties through printing, viewing, summarising, deleting
 * or PDF creation. A menu entry lets the user mark parties in the archive, then opens one
 * parameter form whose kind decides its texts and which controls show. The run walks the marked
 * parties, loads each statement into the shared StatementOperations, reduces a copy, applies the
 * balance filter and passes the result to the action of that kind. Summary lines gather in a
 * shared list that a second window shows and that is emptied afterwards. A separate menu entry
 * refreshes the stored statement data of chosen parties.
 */
#include "accounting/statement_runs_form.h"

#include "accounting/editor_parts.h"
#include "accounting/held_named_lock.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/statement_archive.h"
#include "accounting/statement_editor.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/grid_fillers.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/commit_first_delegate.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/output_hooks.h"
#include "archive/element_list.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/text_file_window.h"
#include "core/text_input_form.h"
#include "core/text_line_printer.h"
#include "core/text_preview.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "masterdata/archive_search.h"
#include "masterdata/grid_sort_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace zel {

namespace {

constexpr int kSummaryPrintSlot = 34;

// The two balance thresholds and the tolerance live in the personalisation settings, so they are
// kept from one run of the program to the next.
constexpr int kBelowThresholdLine = 35;
constexpr int kAboveThresholdLine = 36;
constexpr int kToleranceLine = 373;
// The selectors too: the operation and carry selectors as numbers (an empty line is the first
// entry), the open-items and redistribution boxes as flags, and "Stampa più E/C sulla stessa
// pagina" as an inverted flag, so that a file written before reads as every box off.
constexpr int kOperationSelectorLine = 384;
constexpr int kCarrySelectorLine = 385;
constexpr int kOpenItemsLine = 37;
constexpr int kRedistributeLine = 422;
constexpr int kSinglePerPageLine = 389;

// Reads a stored combo box index and falls back to the first entry when the line is empty, not a
// number or outside the list. With count 4, "2" gives 2, while "7", "-1" and "" all give 0, so a
// shortened list can't leave a combo box without a selection.
int SelectorIndex(int line, int count)
{
    bool ok = false;
    const int index = PersonalisationText(line).trimmed().toInt(&ok);
    return ok && index >= 0 && index < count ? index : 0;
}

// What else the form remembers for the rest of the program run.
struct StatementRunMemory {
    // Stays false until the first form of the program run has filled in the default dates; later
    // forms then start from the dates last used.
    bool datesSet = false;
    QDate first, second, third;
    QString summaryMask;
};

StatementRunMemory memory;
// The lambda writes to memory, so memory must stay declared above this line: objects of one source
// file are built in the order they are declared.
StateResetRegistration resetState([] { memory = StatementRunMemory(); });

// The Italian texts and help pages that differ from one kind of run to the next. They are UTF-8
// literals and go through QString::fromUtf8 where they are used.
struct KindTexts {
    const char* caption;
    const char* group;
    const char* openItems;
    const char* button;
    const char* all;
    const char* select;
    const char* supplierHelp;
    const char* customerHelp;
};

// Indexed by the numeric value of StatementRunKind, so the rows must keep the order Print, View,
// Summary, Delete, Pdf. Delete is 3 and therefore takes the fourth row, "Cancella Estratti Conto".
// A new kind needs its row at the matching place, or Texts reads the wrong row or past the end.
const KindTexts kKindTexts[] = {
    {"Stampa Estratto Conto", " Stampa operazioni: ", "Stampa solo le partite aperte", "Stampa",
     "Stampa tutte le operazioni", "Seleziona le operazioni da stampare", "estratti_conto\\stampa_ec_fornitori.html",
     "estratti_conto\\stampa_ec_clienti.html"},
    {"Visualizza Estratto Conto", " Visualizza operazioni: ", "Visualizza solo le partite aperte", "Visualizza",
     "Visualizza tutte le operazioni", "Seleziona le operazioni da visualizzare",
     "estratti_conto\\ricerca_ec_fornitori.html", "estratti_conto\\ricerca_ec_clienti.html"},
    {"Riepilogo Estratti Conto", " Riepiloga le operazioni: ", "Stampa solo le partite aperte", "Riepilogo",
     "Riepilogo di tutte le operazioni", "Seleziona le operazioni da riepilogare",
     "estratti_conto\\riepilogo_ec_fornitori.html", "estratti_conto\\riepilogo_ec_clienti.html"},
    {"Cancella Estratti Conto", " Cancella operazioni: ", "Stampa solo le partite aperte", "Cancella",
     "Cancella tutte le operazioni", "Seleziona le operazioni da cancellare",
     "estratti_conto\\cancella_ec_fornitori.html", "estratti_conto\\cancella_ec_clienti.html"},
    {"Crea Estratto Conto in PDF", " Seleziona operazioni: ", "Utilizza solo le partite aperte", "Crea",
     "Utilizza tutte le operazioni", "Seleziona le operazioni", "estratti_conto\\crea_ec_pdf_f.html",
     "estratti_conto\\crea_ec_pdf_c.html"},
};

const KindTexts& Texts(StatementRunKind kind)
{
    return kKindTexts[int(kind)];
}

double AmountOf(const QLineEdit* edit)
{
    return ParseNumberOrZero(edit->text(), StatementAmountFormatCode);
}

QString AmountText(double value)
{
    return FormatNumber(StatementAmountFormatCode, true, value).trimmed();
}

// Gives the date in the DateKey31 form that StatementSelection expects. Saved configurations hold
// day numbers instead, so the two kinds of integer must not be mixed.
int KeyOf(const QDateEdit* edit)
{
    const QDate d = edit->date();
    return MakeDateKey31(d.day(), d.month(), d.year());
}

// Decides by the archive's name, ignoring case, and answers false for a null archive. The answer
// tells MarkOpenStatementItems whether the invoice side is Dare.
bool IsCustomersArchive(const RecArchivio* archive)
{
    return archive && archive->NOME_ARCH7.compare(QStringLiteral("CLIENTI"), Qt::CaseInsensitive) == 0;
}

// The name is built from the archive type and the party's code, so a delete run locks one party at
// a time and not the whole archive.
QString PartyLockName(const RecArchivio* archive, const ELEM* party)
{
    return FormatPartyKey(QStringLiteral("RecEsC"), archive->TipoArc7, party->CodiceInt);
}

QPrinter& StatementPrinter()
{
    // Built on the first call and not at program start, because a QPrinter needs the application
    // object to exist. The same object goes to the print dialog and then to TextLinePrinter, which
    // is how the user's choices reach the printing, and they stay set for the next run.
    static QPrinter printer;
    return printer;
}

}  // namespace

// --- The parameter form ------------------------------------------------------------------------------------------

TFormStEstC::TFormStEstC(StatementRunKind kind, RecArchivio* archive, int partyCount, QWidget* parent)
    : QDialog(parent), kind_(kind), archive_(archive), partyCount_(partyCount)
{
    // The constructor builds all the controls for all kinds and leaves it to UpdateVisibility to
    // hide those that don't apply. That is why the rest of the class can read any control without
    // testing for null.
    const KindTexts& t = Texts(kind);
    setWindowTitle(QString::fromUtf8(t.caption));
    auto* main = new QVBoxLayout(this);

    ComboOperazioni = new QComboBox(this);
    ComboOperazioni->addItems({QString::fromUtf8(t.all), QString::fromUtf8(t.select)});
    main->addWidget(ComboOperazioni);

    GroupSelezione = new QGroupBox(QString::fromUtf8(t.group), this);
    auto* grid = new QGridLayout(GroupSelezione);
    main->addWidget(GroupSelezione);

    auto* dates = new QGroupBox(QStringLiteral(" Date: "), GroupSelezione);
    auto* dl = new QGridLayout(dates);
    // Radio buttons with the same parent exclude each other. The date choices belong to this box
    // and the movement choices to GroupMovimenti, so the two sets stay independent; giving them
    // one common parent would let a date choice clear the movement choice.
    RadioIntero = new QRadioButton(QStringLiteral("intero  Estratto Conto"), dates);
    RadioOggi = new QRadioButton(QStringLiteral("alla data odierna "), dates);
    RadioDaData = new QRadioButton(QStringLiteral("da data ..."), dates);
    RadioFinoData = new QRadioButton(QStringLiteral("fino alla data ..."), dates);
    DateDa = new QDateEdit(dates);
    LabelAData = new QLabel(QStringLiteral("a data"), dates);
    DateA = new QDateEdit(dates);
    DateFino = new QDateEdit(dates);
    for (QDateEdit* e : {DateDa, DateA, DateFino}) {
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
    }
    dl->addWidget(RadioIntero, 0, 0);
    dl->addWidget(RadioOggi, 1, 0);
    dl->addWidget(RadioDaData, 2, 0);
    dl->addWidget(DateDa, 2, 1);
    dl->addWidget(LabelAData, 2, 2);
    dl->addWidget(DateA, 2, 3);
    dl->addWidget(RadioFinoData, 3, 0);
    dl->addWidget(DateFino, 3, 1);
    grid->addWidget(dates, 0, 0);

    GroupMovimenti = new QGroupBox(QStringLiteral(" movimenti ... "), GroupSelezione);
    auto* ml = new QGridLayout(GroupMovimenti);
    RadioTutti = new QRadioButton(QStringLiteral("tutti"), GroupMovimenti);
    RadioDare = new QRadioButton(QStringLiteral("in Dare"), GroupMovimenti);
    RadioAvere = new QRadioButton(QStringLiteral("in Avere"), GroupMovimenti);
    RadioDescr = new QRadioButton(QStringLiteral("con descr."), GroupMovimenti);
    LabelDescrizione = new QLabel(QStringLiteral("descrizione da ricercare"), GroupMovimenti);
    EditDescrizione = new QLineEdit(GroupMovimenti);
    ml->addWidget(RadioTutti, 0, 0);
    ml->addWidget(RadioDare, 0, 1);
    ml->addWidget(RadioAvere, 1, 0);
    ml->addWidget(RadioDescr, 1, 1);
    ml->addWidget(LabelDescrizione, 2, 0);
    ml->addWidget(EditDescrizione, 2, 1);
    grid->addWidget(GroupMovimenti, 0, 1);

    GroupBollettari = new QGroupBox(QStringLiteral(" Bollettari da considerare "), GroupSelezione);
    auto* bl = new QVBoxLayout(GroupBollettari);
    CheckTuttiBollettari = new QCheckBox(QStringLiteral("Tutti"), GroupBollettari);
    ListBollettari = new QListWidget(GroupBollettari);
    ListBollettari->setMaximumHeight(90);
    bl->addWidget(CheckTuttiBollettari);
    bl->addWidget(ListBollettari);
    grid->addWidget(GroupBollettari, 1, 0);

    auto* right = new QVBoxLayout;
    GroupRiporta = new QGroupBox(QStringLiteral(" riporta saldo precedente ... "), GroupSelezione);
    auto* rl = new QVBoxLayout(GroupRiporta);
    ComboRiporta = new QComboBox(GroupRiporta);
    // The position of each entry is the value of StatementSelection::carry, 0 to 3, and is also
    // what gets stored in the settings and in saved configurations. Reordering the entries would
    // change the meaning of stored values.
    ComboRiporta->addItems({QStringLiteral("no"), QStringLiteral("in Dare/Avere"), QStringLiteral("solo in Dare"),
                            QStringLiteral("solo in Avere")});
    rl->addWidget(ComboRiporta);
    right->addWidget(GroupRiporta);
    CheckAperte = new QCheckBox(QString::fromUtf8(t.openItems), GroupSelezione);
    CheckRidistribuisci = new QCheckBox(QStringLiteral("Ridistribuire l'eventuale saldo finale"), GroupSelezione);
    right->addWidget(CheckAperte);
    right->addWidget(CheckRidistribuisci);
    grid->addLayout(right, 1, 1);

    GroupConsidera = new QGroupBox(QStringLiteral(" Considera solo gli estratti conto:  "), GroupSelezione);
    auto* cl = new QGridLayout(GroupConsidera);
    ComboConsidera = new QComboBox(GroupConsidera);
    // The entries must stay in the order of StatementBalanceFilter, since BalanceFilter casts the
    // index and UpdateVisibility tests bare numbers: 1 "a saldo", 2 "non a saldo", 3 below, 4
    // above, 5 moved, 6 not moved.
    ComboConsidera->addItems({QStringLiteral("tutti"), QStringLiteral("a saldo"), QStringLiteral("non a saldo"),
                              QStringLiteral("con saldo minore di ..."), QStringLiteral("con saldo Maggiore di ..."),
                              QStringLiteral("movimentati"), QStringLiteral("non movimentati")});
    EditMinore = new QLineEdit(GroupConsidera);
    EditMaggiore = new QLineEdit(GroupConsidera);
    cl->addWidget(ComboConsidera, 0, 0);
    cl->addWidget(EditMinore, 0, 1);
    cl->addWidget(EditMaggiore, 0, 2);
    grid->addWidget(GroupConsidera, 2, 0);
    auto* tol = new QHBoxLayout;
    LabelAbbuono = new QLabel(QStringLiteral("Max abbuono da considerare"), GroupSelezione);
    EditAbbuono = new QLineEdit(GroupSelezione);
    tol->addWidget(LabelAbbuono);
    tol->addWidget(EditAbbuono);
    grid->addLayout(tol, 2, 1);
    CheckPiuEC = new QCheckBox(QStringLiteral("Stampa più E/C sulla stessa pagina"), GroupSelezione);
    CheckSingole = new QCheckBox(QStringLiteral("Visualizza anche le singole operazioni degli E/C"), GroupSelezione);
    grid->addWidget(CheckPiuEC, 3, 0);
    grid->addWidget(CheckSingole, 3, 1);

    auto* bottom = new QHBoxLayout;
    LabelFont = new QLabel(QStringLiteral("font di Stampa"), this);
    LabelFont->setFont(QFont(QStringLiteral("Courier New"), PrintFontSize > 0 ? PrintFontSize : 9));
    LabelCancella = new QLabel(QStringLiteral("* * * Cancella e/c * * *"), this);
    LabelCancella->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    bottom->addWidget(LabelFont);
    bottom->addWidget(LabelCancella);
    bottom->addStretch();
    main->addLayout(bottom);

    auto* buttons = new QHBoxLayout;
    ButtonEsegui = FormButton(QString::fromUtf8(t.button), this);
    ButtonMemorizza = FormButton(QStringLiteral("Memorizza"), this,
                                 QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    ButtonCarica = FormButton(QStringLiteral("Carica"), this,
                              QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    ButtonHelp = FormButton(QStringLiteral("Help"), this);
    ButtonChiudi = FormButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {ButtonEsegui, ButtonMemorizza, ButtonCarica, ButtonHelp, ButtonChiudi})
        buttons->addWidget(b);
    main->addLayout(buttons);

    // The remembered values; a zero amount starts as 0.01.
    if (!memory.datesSet) {
        // The first form of a program run proposes 1 January of the current year as the start, and
        // today for both the end date and the "fino alla data" date.
        memory.first = QDate(TodayYear, 1, 1);
        memory.second = memory.third = QDate(TodayYear, TodayMonth, TodayDay);
        memory.datesSet = true;
    }
    DateDa->setDate(memory.first);
    DateA->setDate(memory.second);
    DateFino->setDate(memory.third);
    // For example, a stored 0 shows as one cent, while a stored 5 shows as 5 in the amount format.
    auto startAmount = [](double v) { return AmountText(v == 0 ? 0.01 : v); };
    EditMinore->setText(startAmount(PersonalisationReal(kBelowThresholdLine)));
    EditMaggiore->setText(startAmount(PersonalisationReal(kAboveThresholdLine)));
    EditAbbuono->setText(startAmount(PersonalisationReal(kToleranceLine)));
    ComboRiporta->setCurrentIndex(SelectorIndex(kCarrySelectorLine, ComboRiporta->count()));
    CheckAperte->setChecked(PersonalisationFlag(kOpenItemsLine));
    CheckRidistribuisci->setChecked(PersonalisationFlag(kRedistributeLine));
    // The setting holds the opposite of the box, and StoreRememberedValues negates it again on the
    // way back. Both places have to change together.
    CheckPiuEC->setChecked(!PersonalisationFlag(kSinglePerPageLine));
    ComboOperazioni->setCurrentIndex(SelectorIndex(kOperationSelectorLine, ComboOperazioni->count()));
    RadioIntero->setChecked(true);
    RadioTutti->setChecked(true);
    CheckTuttiBollettari->setChecked(true);
    // FillBookCheckList is given only the two widgets, so the document kind has to be in this
    // global before the call. Suppliers get 5; any other archive, and a null one, gets 1.
    CurrentDocumentKind = archive && archive->TipoArc7 == AFornitori7 ? 5 : 1;
    FillBookCheckList(GroupBollettari, ListBollettari);

    // The signals are connected after the starting values are set, so those assignments don't each
    // trigger an update. The single call at the end of the constructor brings the controls into
    // line.
    auto update = [this] { UpdateVisibility(); };
    for (QRadioButton* r : {RadioIntero, RadioOggi, RadioDaData, RadioFinoData, RadioTutti, RadioDare, RadioAvere, RadioDescr})
        connect(r, &QRadioButton::toggled, this, update);
    for (QCheckBox* c : {CheckTuttiBollettari, CheckAperte, CheckRidistribuisci, CheckPiuEC, CheckSingole})
        connect(c, &QCheckBox::toggled, this, update);
    for (QComboBox* c : {ComboOperazioni, ComboRiporta, ComboConsidera})
        connect(c, &QComboBox::currentIndexChanged, this, update);
    for (QLineEdit* e : {EditMinore, EditMaggiore, EditAbbuono})
        connect(e, &QLineEdit::editingFinished, this, [e] {
            e->setText(ReformatNumberText(e->text(), StatementAmountFormatCode, false));
        });
    connect(ButtonEsegui, &QPushButton::clicked, this, &TFormStEstC::RunStatementPrintJob);
    connect(ButtonMemorizza, &QPushButton::clicked, this, [this] {
        const QString path = ChooseConfigurationFile(QString(), QString(), QString(), QStringLiteral("~09"), QString(),
                                                     QString(), QString(), true, false, true);
        // An empty path means that no file was chosen, and nothing is written.
        if (!path.isEmpty())
            SaveConfiguration(path);
    });
    connect(ButtonCarica, &QPushButton::clicked, this, [this] {
        const QString path = ChooseConfigurationFile(QString(), QString(), QString(), QStringLiteral("~09"), QString(),
                                                     QString(), QString(), false, false, true);
        if (!path.isEmpty())
            LoadConfiguration(path);
    });
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { OpenHelpPage(HelpPage()); });
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    UpdateVisibility();
}

// Also used for the summary window, which has no archive of its own and receives the page as text.
// Without an archive the customers' page is taken.
QString TFormStEstC::HelpPage() const
{
    const KindTexts& t = Texts(kind_);
    return QString::fromUtf8(archive_ && archive_->TipoArc7 == AFornitori7 ? t.supplierHelp : t.customerHelp);
}

// Derives what is shown from the current choices, and in two cases also corrects the balance
// filter. It is the common slot of the radio buttons, check boxes and combo boxes, and the run
// calls it once more before reading the form, so the rules for which options may be combined live
// here.
void TFormStEstC::UpdateVisibility()
{
    // Changing ComboConsidera below emits a signal that leads straight back here. The flag makes
    // that inner call return at once, and the outer call carries on with the new index.
    if (updating_)
        return;
    updating_ = true;
    const bool select = ComboOperazioni->currentIndex() == 1;
    const bool del = kind_ == StatementRunKind::Delete;
    GroupSelezione->setVisible(select);
    DateDa->setVisible(RadioDaData->isChecked());
    LabelAData->setVisible(RadioDaData->isChecked());
    DateA->setVisible(RadioDaData->isChecked());
    DateFino->setVisible(RadioFinoData->isChecked());
    LabelDescrizione->setVisible(RadioDescr->isChecked());
    EditDescrizione->setVisible(RadioDescr->isChecked());
    ListBollettari->setVisible(!CheckTuttiBollettari->isChecked());
    // A previous balance makes sense only where earlier operations are cut off: in a from..to
    // range, except for the summary, or in a delete run with some date limit. Deleting the whole
    // statement leaves nothing to carry.
    GroupRiporta->setVisible((RadioDaData->isChecked() && kind_ != StatementRunKind::Summary)
                             || (del && !RadioIntero->isChecked()));
    // Filtering by balance is offered for several parties and never for deletion. When the group
    // is hidden its index goes back to 0, "tutti"; otherwise a filter the user can no longer see
    // would still leave parties out of the run.
    const bool filterShown = select && partyCount_ > 1 && !del;
    GroupConsidera->setVisible(filterShown);
    if (!filterShown)
        ComboConsidera->setCurrentIndex(0);
    // Open items are offered only while operations of both sides can take part, so "in Dare" and
    // "in Avere" hide the box. In the summary they also need the single operations to be shown.
    const bool movementsAllOrText = RadioTutti->isChecked() || RadioDescr->isChecked();
    const bool openShown = select && movementsAllOrText
                           && (kind_ == StatementRunKind::Print || kind_ == StatementRunKind::View
                               || kind_ == StatementRunKind::Pdf
                               || (kind_ == StatementRunKind::Summary && CheckSingole->isChecked()));
    CheckAperte->setVisible(openShown);
    const bool redistributeShown = openShown && CheckAperte->isChecked();
    CheckRidistribuisci->setVisible(redistributeShown);
    // With open items ticked, "tutti" is replaced by "non a saldo", and choosing "tutti" again
    // leads back here. The other filters are left as the user set them. isVisible is false until
    // the form is on screen, so the call from the constructor doesn't make this change.
    if (redistributeShown && GroupConsidera->isVisible() && ComboConsidera->currentIndex() == 0)
        ComboConsidera->setCurrentIndex(2);
    // Read after both corrections above, so that the fields below match the final index and not
    // the one the user started from.
    const int filter = ComboConsidera->currentIndex();
    // The tolerance field appears for open items and for the filters 1, 2, 5 and 6. The filters 3
    // and 4 show their own threshold field instead.
    const bool toleranceShown = select && (redistributeShown || filter == 1 || filter == 2 || filter == 5 || filter == 6);
    LabelAbbuono->setVisible(toleranceShown);
    EditAbbuono->setVisible(toleranceShown);
    EditMinore->setVisible(filter == 3);
    EditMaggiore->setVisible(filter == 4);
    CheckPiuEC->setVisible(kind_ == StatementRunKind::Print && select);
    CheckSingole->setVisible(kind_ == StatementRunKind::Summary && select);
    LabelCancella->setVisible(del);
    updating_ = false;
}

// Turns the controls into plain values, so that the selection code needs no knowledge of the form.
// The numbers given to the radio buttons are those documented in StatementSelection.
StatementSelection TFormStEstC::Selection() const
{
    StatementSelection s;
    s.kind = kind_;
    s.dateChoice = RadioOggi->isChecked() ? 1 : RadioDaData->isChecked() ? 2 : RadioFinoData->isChecked() ? 3 : 0;
    s.movements = RadioDare->isChecked() ? 1 : RadioAvere->isChecked() ? 2 : RadioDescr->isChecked() ? 3 : 0;
    // The combo box keeps its index while its group is hidden, so the index alone doesn't say
    // whether a balance is to be carried. With "in Dare/Avere" left over from an earlier run and
    // the whole statement chosen, carry is 1 but carryShown is false.
    s.carryShown = GroupRiporta->isVisibleTo(const_cast<TFormStEstC*>(this)) && GroupSelezione->isVisibleTo(const_cast<TFormStEstC*>(this));
    s.carry = ComboRiporta->currentIndex();
    s.firstDate = KeyOf(DateDa);
    s.secondDate = KeyOf(DateA);
    s.thirdDate = KeyOf(DateFino);
    s.today = MakeDateKey31(TodayDay, TodayMonth, TodayYear);
    s.searchText = EditDescrizione->text();
    s.allBooks = CheckTuttiBollettari->isChecked() || GroupBollettari->isHidden();
    // The ticks are passed by position: the third entry of the list becomes books[2]. The list
    // must therefore stay in series order.
    for (int i = 0; i < ListBollettari->count(); ++i)
        s.books.push_back(ListBollettari->item(i)->checkState() == Qt::Checked);
    return s;
}

StatementBalanceFilter TFormStEstC::BalanceFilter() const
{
    return StatementBalanceFilter(ComboConsidera->currentIndex());
}

// Called by the run before its confirmations, so the values are kept even when the user then
// refuses the run or cancels the print dialog. The dates go to memory, the rest to the
// personalisation settings.
void TFormStEstC::StoreRememberedValues()
{
    PersonalisationReal(kBelowThresholdLine) = AmountOf(EditMinore);
    PersonalisationReal(kAboveThresholdLine) = AmountOf(EditMaggiore);
    PersonalisationReal(kToleranceLine) = AmountOf(EditAbbuono);
    PersonalisationText(kCarrySelectorLine) = QString::number(ComboRiporta->currentIndex());
    PersonalisationFlag(kOpenItemsLine) = CheckAperte->isChecked();
    PersonalisationFlag(kRedistributeLine) = CheckRidistribuisci->isChecked();
    PersonalisationFlag(kSinglePerPageLine) = !CheckPiuEC->isChecked();
    PersonalisationText(kOperationSelectorLine) = QString::number(ComboOperazioni->currentIndex());
    memory.first = DateDa->date();
    memory.second = DateA->date();
    memory.third = DateFino->date();
}

// Carries out the run in a fixed order: settle the options, ask for confirmation, read the form
// once, loop over the parties, then report. Each refusal returns before anything has been
// processed and leaves the form open for another try.
void TFormStEstC::RunStatementPrintJob()
{
    // "All operations" hides the selection group, but its controls keep their state. They are set
    // back here so that a leftover date range or open-items box doesn't narrow the run. As the
    // values are stored right afterwards, the boxes also come up cleared in the next form.
    if (ComboOperazioni->currentIndex() == 0) {
        RadioIntero->setChecked(true);
        RadioTutti->setChecked(true);
        ComboConsidera->setCurrentIndex(0);
        CheckAperte->setChecked(false);
        CheckRidistribuisci->setChecked(false);
        CheckPiuEC->setChecked(false);
    }
    UpdateVisibility();
    StoreRememberedValues();
    const int n = partyCount_;
    if (kind_ == StatementRunKind::Print && n > 2
        && !AskYesNo(QStringLiteral("Confermi la stampa di ") + QString::number(n) + QStringLiteral(" E/C")))
        return;
    if (kind_ == StatementRunKind::Pdf && n >= 3
        && !AskYesNo(QStringLiteral("Confermi la creazione di ") + QString::number(n) + QStringLiteral(" E/C in PDF")))
        return;
    // The summary lines are shared by the whole program, so lines of an earlier run would
    // otherwise appear above the new ones.
    if (kind_ == StatementRunKind::Summary)
        ClearStatementSummary();
    // True only if the box is ticked and also on offer. isVisibleTo(this) asks whether the control
    // would show within the form, so a box hidden together with its group counts as off.
    const bool several = kind_ == StatementRunKind::Print && CheckPiuEC->isVisibleTo(this) && CheckPiuEC->isChecked();
    if (kind_ == StatementRunKind::Print) {
        QPrintDialog dialog(&StatementPrinter(), this);
        if (ShowFormModal(dialog) != QDialog::Accepted)
            return;
    }
    if (kind_ == StatementRunKind::Delete && !AskYesNo(QStringLiteral("Confermi Cancellazione E/C")))
        return;
    // Keeps the run from being started a second time while it is still working. The button isn't
    // enabled again because the form closes at the end.
    ButtonEsegui->setEnabled(false);
    // Errors are appended while the run goes on, and the file's existence decides at the end
    // whether to show it. Removing it first keeps old errors out of this report.
    QFile::remove(GetArchiveErrorFileName());

    // The options are read once here, so every party of the run is treated by the same rules.
    const StatementSelection selection = Selection();
    // StatementRunTolerance turns a zero into 0.01 and drops the sign, so the comparisons below
    // always have a positive margin.
    const double tolerance = StatementRunTolerance(AmountOf(EditAbbuono));
    const double below = AmountOf(EditMinore);
    const double above = AmountOf(EditMaggiore);
    const StatementBalanceFilter filter = BalanceFilter();
    // A ticked box may be hidden. If the user ticks open items and then picks "in Dare", the box
    // disappears but stays ticked, and the visibility test is what switches the reduction off.
    const bool openItems = kind_ != StatementRunKind::Delete && CheckAperte->isVisibleTo(this) && CheckAperte->isChecked();
    const bool redistribute = openItems && CheckRidistribuisci->isChecked();
    const bool singleOperations = CheckSingole->isVisibleTo(this) && CheckSingole->isChecked();
    const int sign = GetStatementSign();
    QString verb;
    if (kind_ == StatementRunKind::Print || kind_ == StatementRunKind::Pdf)
        verb = QStringLiteral("Stampo");
    else if (kind_ == StatementRunKind::Summary)
        verb = QStringLiteral("Elaboro");
    else if (kind_ == StatementRunKind::Delete)
        verb = QStringLiteral("Cancello");
    if (!verb.isEmpty())
        ShowWaitWindow(verb + QStringLiteral(" Estratto Conto - "), false);

    // The text printer and the page width, measured once for the run.
    QFont font(QStringLiteral("Courier New"), PrintFontSize > 0 ? PrintFontSize : 9);
    font.setStyleHint(QFont::TypeWriter);
    std::unique_ptr<TextLinePrinter> printer;
    int lineUnits = 0;
    bool printerOpen = false;
    if (kind_ == StatementRunKind::Print) {
        printer = std::make_unique<TextLinePrinter>(StatementPrinter(), font);
        // Leaves five percent of the page width free: a width of 2000 gives a limit of 1900. The
        // lines are measured with the printer and font that will print them, so the result holds
        // for this run only.
        const double maxWidth = 0.95 * printer->PageWidth();
        lineUnits = StatementLineUnits([&printer](const QString& s) { return int(printer->Width(s)); }, int(maxWidth));
        // With several statements on a page the print job is opened once here and closed after the
        // loop. Otherwise each statement opens and closes its own job, and so starts on a new
        // page.
        if (several)
            printerOpen = printer->Begin();
    }

    LoadStatementKeys(archive_, kind_ == StatementRunKind::Delete && !MultiUserMode, false);
    // Stays empty for the whole statement and for "alla data odierna"; an empty text means that
    // the printed heading has no "Estratto conto al" line.
    QString headingDate;
    if (selection.dateChoice == 2)
        headingDate = DateA->date().toString(QStringLiteral("dd/MM/yyyy"));
    else if (selection.dateChoice == 3)
        headingDate = DateFino->date().toString(QStringLiteral("dd/MM/yyyy"));

    int index = 0, deleted = 0, created = 0, k = 0;
    bool printedOne = false;
    // The archive's parties form a linked list, and ValidoSel marks those chosen in the search
    // before the form opened. A null archive gives an empty run.
    for (ELEM* party = archive_ ? archive_->PE() : nullptr; party; party = party->Psucc) {
        if (!party->ValidoSel)
            continue;
        // Counts the marked parties, including those later skipped, so the wait text reaches the
        // total. The summary's k counts only those added: if the filter drops the second of five,
        // the third shows as 3/5 but gets number 2 in the list.
        ++index;
        if (!verb.isEmpty())
            SetWaitText(verb + QStringLiteral(" Estratto Conto - ") + QString::number(index) + QLatin1Char('/')
                        + QString::number(n));
        // Declared inside the loop so that it is destroyed at the end of each pass, also when
        // continue skips the rest. For kinds other than Delete it is never taken.
        HeldNamedLock lock;
        if (kind_ == StatementRunKind::Delete) {
            // An operation posted on another station between the load and the save would be lost.
            if (!lock.TakeWithPrompt(PartyLockName(archive_, party), QStringLiteral("Estratti Conto"))) {
                LogArchiveError(QStringLiteral("E/C non cancellato, in uso su un'altra postazione: ")
                                + GetPartyNameAndCity(archive_, party));
                continue;
            }
            // Deletion saves the list back, so it must know that the load worked. Saving after a
            // failed load could replace the stored statement with an incomplete one; the party is
            // logged and skipped instead.
            if (LoadPartyStatementChecked(archive_, party) == StatementLoadResult::Failed) {
                LogArchiveError(QStringLiteral("E/C non letto: ") + GetPartyNameAndCity(archive_, party));
                continue;
            }
        } else {
            LoadPartyStatement(archive_, party);
        }
        // The reduction works on a copy, and the shared list is replaced only once the party has
        // passed the filter.
        std::vector<RecStatementOperation> kept = StatementOperations;
        const int dropped = SelectStatementOperations(kept, selection);
        // The order matters: first the selected operations, then the open items among them, then
        // the filter. The balance tested is thus that of the reduced list. If the chosen range
        // holds 100 in Dare and 100 in Avere, the party is judged on a balance of 0, whatever lies
        // outside the range.
        if (openItems)
            MarkOpenStatementItems(kept, tolerance, redistribute, IsCustomersArchive(archive_));
        if (!PassesStatementBalanceFilter(kept, filter, tolerance, below, above, sign))
            continue;
        // SavePartyStatement and FillStatementEditor are given no list, so they have to find the
        // reduced operations in the shared variable. Without this line a delete run would save the
        // statement unchanged.
        StatementOperations = kept;
        switch (kind_) {
        case StatementRunKind::Print: {
            PrintedStatementHeading heading;
            heading.emptyLines = PersonalisationInteger(171);
            // If the setting is off, senderLines stays empty, which BuildPrintedStatementLines
            // takes as no sender.
            if (PersonalisationFlag(129))
                heading.senderLines = QStringList(CompanyHeaderLines.begin(), CompanyHeaderLines.end());
            heading.recipient = PersonalisationFlag(131);
            GetPartyAddressLines(archive_, party, heading.name, heading.cityLine, heading.address,
                                 heading.nameContinuation);
            heading.dateText = headingDate;
            const QStringList lines = BuildPrintedStatementLines(kept, heading, lineUnits, sign);
            if (several) {
                if (printerOpen) {
                    // Three empty lines separate a statement from the one before it; the first
                    // gets none. printedOne is used rather than index because earlier parties may
                    // have been filtered out.
                    if (printedOne)
                        for (int i = 0; i < 3; ++i)
                            printer->Line(QString());
                    for (const QString& line : lines)
                        printer->Line(line);
                }
            } else if (printer->Begin()) {
                for (const QString& line : lines)
                    printer->Line(line);
                printer->End();
            }
            printedOne = true;
            break;
        }
        case StatementRunKind::Summary: {
            // The totals come from the reduced list and so agree with the single operations shown.
            // AddPartyToStatementSummary takes the Avere total before the Dare total, and as both
            // are doubles the compiler wouldn't notice a swap.
            double dare = 0, avere = 0;
            for (const RecStatementOperation& o : kept) {
                dare += o.Dare;
                avere += o.Avere;
            }
            ++k;
            AddPartyToStatementSummary(GetPartyNameAndCity(archive_, party), k, kept, avere, dare, singleOperations);
            break;
        }
        case StatementRunKind::Delete: {
            // A named object, so that it lasts until the save below is over. An unnamed temporary
            // would be destroyed at the end of its own statement, before the save begins.
            const PostingFileWritesOutsideTransaction deletion("old lines deleted by the user's statement run");
            // The dropped operations count as deleted only after the save has succeeded. If one
            // party drops 3 and saves, and another drops 2 and fails, the final message says 3.
            if (SavePartyStatement(archive_, party))
                deleted += dropped;
            else
                LogArchiveError(QStringLiteral("E/C non salvato: ") + GetPartyNameAndCity(archive_, party));
            break;
        }
        case StatementRunKind::View:
        case StatementRunKind::Pdf: {
            // Looks ahead for another marked party, so that the editor can be told whether more
            // are to come.
            bool following = false;
            for (ELEM* next = party->Psucc; next; next = next->Psucc)
                following = following || next->ValidoSel;
            if (!verb.isEmpty())
                HideWaitWindow();
            const bool went = FillStatementEditor(archive_, party, false, true, following, false,
                                                  kind_ == StatementRunKind::Pdf);
            ++created;
            // The user has left the sequence of statements, so the remaining parties are not
            // visited. A break would leave only the switch and go on to the next party, hence the
            // jump.
            if (!went)
                goto done;
            if (!verb.isEmpty())
                ShowWaitWindow(verb + QStringLiteral(" Estratto Conto - "), false);
            break;
        }
        }
    }
// Reached both by the jump and by the normal end of the loop, so the closing steps are the same
// either way. A shared print job must be ended here, as nothing inside the loop does it.
done:
    if (printerOpen)
        printer->End();
    HideWaitWindow();
    if (ReservedCommandsEnabled && QFile::exists(GetArchiveErrorFileName()))
        ShowTextFileWindow(QStringLiteral("Dati Errati"), GetArchiveErrorFileName(), false, true, false, true);
    if (kind_ == StatementRunKind::Summary)
        ShowStatementSummary(HelpPage(), singleOperations);
    if (kind_ == StatementRunKind::Delete) {
        ShowInfo(deleted == 0   ? QStringLiteral("Nessuna operazione cancellata")
                 : deleted == 1 ? QStringLiteral("Una sola operazione cancellata")
                                : QString::number(deleted) + QStringLiteral(" operazioni cancellate"));
    }
    if (kind_ == StatementRunKind::Pdf)
        ShowInfo(QStringLiteral("Creati ") + QString::number(created) + QStringLiteral(" E/C in PDF"));
    if (kind_ != StatementRunKind::View) {
        ShowWaitWindow(QStringLiteral("Fine"), false);
        HideWaitWindow();
    }
    // Closes the form with success after a finished or interrupted run; OpenStatementPrintForm
    // then reads the dates from the form object, which still exists.
    accept();
}

// Saves the state of the controls as they stand, hidden ones included, so a configuration brings
// back values that come into view later. Amounts are saved as text, exactly as they appear in the
// fields.
void TFormStEstC::SaveConfiguration(const QString& path)
{
    StatementRunParameters p;
    p.allBooks = CheckTuttiBollettari->isChecked();
    p.redistribute = CheckRidistribuisci->isChecked();
    p.carry = ComboRiporta->currentIndex();
    p.openItems = CheckAperte->isChecked();
    p.severalPerPage = CheckPiuEC->isChecked();
    for (int i = 0; i < ListBollettari->count(); ++i)
        p.books.push_back(ListBollettari->item(i)->checkState() == Qt::Checked);
    // The file holds day numbers counted from 30/12/1899, so 1 January 1900 is 2.
    // LoadConfiguration converts them back with DateValueToQDate.
    p.firstDate = int(QDateToDateValue(DateDa->date()));
    p.secondDate = int(QDateToDateValue(DateA->date()));
    p.thirdDate = int(QDateToDateValue(DateFino->date()));
    p.belowThreshold = EditMinore->text();
    p.aboveThreshold = EditMaggiore->text();
    p.searchText = EditDescrizione->text();
    p.tolerance = EditAbbuono->text();
    p.wholeStatement = RadioIntero->isChecked();
    p.upToToday = RadioOggi->isChecked();
    p.fromTo = RadioDaData->isChecked();
    p.upTo = RadioFinoData->isChecked();
    p.balanceFilter = ComboConsidera->currentIndex();
    p.movements = RadioDare->isChecked() ? 1 : RadioAvere->isChecked() ? 2 : RadioDescr->isChecked() ? 3 : 0;
    p.operationSelector = ComboOperazioni->currentIndex();
    if (!SaveStatementRunParameters(path, p))
        ShowError(QStringLiteral("Configurazione non memorizzata: ") + path);
}

void TFormStEstC::LoadConfiguration(const QString& path)
{
    StatementRunParameters p;
    // The parameters are read into a local object first, so a file that can't be loaded leaves the
    // form as it was.
    if (!LoadStatementRunParameters(path, ListBollettari->count(), p))
        return;
    CheckTuttiBollettari->setChecked(p.allBooks);
    CheckRidistribuisci->setChecked(p.redistribute);
    // A number outside the list is pulled to the nearest valid entry: 9 becomes 3, and -1 becomes
    // 0.
    ComboRiporta->setCurrentIndex(std::clamp(p.carry, 0, 3));
    CheckAperte->setChecked(p.openItems);
    CheckPiuEC->setChecked(p.severalPerPage);
    // Stops at the shorter of the two lists. If the file knows fewer books than the form, the
    // extra ones keep their present tick.
    for (int i = 0; i < ListBollettari->count() && i < int(p.books.size()); ++i)
        ListBollettari->item(i)->setCheckState(p.books[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    DateDa->setDate(DateValueToQDate(p.firstDate));
    DateA->setDate(DateValueToQDate(p.secondDate));
    DateFino->setDate(DateValueToQDate(p.thirdDate));
    EditMinore->setText(p.belowThreshold);
    EditMaggiore->setText(p.aboveThreshold);
    EditDescrizione->setText(p.searchText);
    EditAbbuono->setText(p.tolerance);
    // The flags are tested in this order and the first one set wins. With none set the whole
    // statement is chosen, so one date choice is always active.
    if (p.upToToday)
        RadioOggi->setChecked(true);
    else if (p.fromTo)
        RadioDaData->setChecked(true);
    else if (p.upTo)
        RadioFinoData->setChecked(true);
    else
        RadioIntero->setChecked(true);
    QRadioButton* movements[] = {RadioTutti, RadioDare, RadioAvere, RadioDescr};
    // The array follows the numbering used by SaveConfiguration, and the clamp keeps the index
    // inside its four entries. Checking one button clears the other three.
    movements[std::clamp(p.movements, 0, 3)]->setChecked(true);
    ComboOperazioni->setCurrentIndex(std::clamp(p.operationSelector, 0, 1));
    // Must come after ComboOperazioni. While that still stands at "all operations",
    // UpdateVisibility hides the filter and sets it back to 0, so a filter loaded earlier would be
    // lost.
    ComboConsidera->setCurrentIndex(std::clamp(p.balanceFilter, 0, 6));
    UpdateVisibility();
}

// --- The summary window ------------------------------------------------------------------------------------------

TFormRpEstC::TFormRpEstC(const QString& helpPage, bool singleOperations, QWidget* parent)
    : QDialog(parent), helpPage_(helpPage), singleOperations_(singleOperations)
{
    setObjectName(QStringLiteral("FormRpEstC"));
    setWindowTitle(QStringLiteral("Riepilogo Estratti Conto"));
    resize(1000, 640);
    auto* main = new QVBoxLayout(this);
    StringGrid1 = MakeEditorGrid(this, 100, 5);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The colours are worked out each time a cell is painted, from its text and the current and
    // found rows. Nothing is stored per cell, so sorting the rows needs no recolouring.
    StringGrid1->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            if (index.column() >= 2)
                option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
            option->palette.setColor(QPalette::Text, CellTextColour(index.row(), index.column()));
            option->backgroundBrush = ColourFromWindowsValue(CellBackground(index.row(), index.column()));
        },
        nullptr, StringGrid1));
    // The background depends on the current row, so moving to another cell changes the look of
    // whole rows. Repainting the entire viewport keeps the row just left from staying highlighted.
    connect(StringGrid1, &QTableWidget::currentCellChanged, StringGrid1->viewport(), qOverload<>(&QWidget::update));
    main->addWidget(StringGrid1);
    LabelTotali = new QLabel(this);
    main->addWidget(LabelTotali);
    auto* buttons = new QHBoxLayout;
    ButtonOrdina = FormButton(QStringLiteral("Ordina"), this);
    ButtonTrova = FormButton(QStringLiteral("Trova"), this);
    ButtonSucc = FormButton(QStringLiteral("Succ."), this);
    ButtonStampa = FormButton(QStringLiteral("Stampa"), this);
    ButtonHelp = FormButton(QStringLiteral("Help"), this);
    ButtonChiudi = FormButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {ButtonOrdina, ButtonTrova, ButtonSucc, ButtonStampa, ButtonHelp, ButtonChiudi})
        buttons->addWidget(b);
    main->addLayout(buttons);
    // With single operations, the rows of a party belong together as header, operations, totals
    // and empty line. Sorting would tear these blocks apart, so the button is offered only for one
    // line per party.
    ButtonOrdina->setVisible(!singleOperations);
    connect(ButtonOrdina, &QPushButton::clicked, this, &TFormRpEstC::ButtonOrdinaClick);
    connect(ButtonTrova, &QPushButton::clicked, this, [this] { ButtonTrovaClick(true); });
    connect(ButtonSucc, &QPushButton::clicked, this, [this] { ButtonTrovaClick(false); });
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormRpEstC::ButtonStampaClick);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { OpenHelpPage(helpPage_); });
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    Fill();
}

void TFormRpEstC::Fill()
{
    const StatementSummaryRows rows = BuildStatementSummaryRows(singleOperations_, GetStatementSign());
    // The row count includes the title row, so a summary of three parties with one line each has
    // four rows. Data starts at row 1 both in the grid and in the built rows.
    StringGrid1->setRowCount(int(rows.rows.size()));
    const QStringList titles{QStringLiteral("N."), QStringLiteral("Nome"), QStringLiteral("Dare"),
                             QStringLiteral("Avere"), QStringLiteral("Saldo")};
    for (int c = 0; c < 5; ++c)
        SetGridCellText(StringGrid1, 0, c, titles[c]);
    for (int r = 1; r < int(rows.rows.size()); ++r)
        for (int c = 0; c < 5; ++c)
            SetGridCellText(StringGrid1, r, c, rows.rows[size_t(r)][size_t(c)]);
    LabelTotali->setText(QStringLiteral("Totali: ") + rows.totals);
    // With no data rows, the title row is the only one and no cell is selected.
    if (StringGrid1->rowCount() > 1)
        StringGrid1->setCurrentCell(1, 1);
}

QString TFormRpEstC::Cell(int row, int column) const
{
    return GridCellText(StringGrid1, row, column);
}

// Dare is red and Avere green in every row, and the balance is coloured by its sign. The number
// and name columns stay black unless HighlightIncomeExpenseRows is on. They then follow the
// balance, or with single operations the side that is filled: a row with only Dare is red, while
// one with both sides or neither is black.
QColor TFormRpEstC::CellTextColour(int row, int column) const
{
    const QColor red(255, 0, 0);
    const QColor green(0, 128, 0);
    if (column == 2)
        return red;
    if (column == 3)
        return green;
    const QColor balance = ColourFromWindowsValue(ColorForSignedValueText(Cell(row, 4)));
    if (column == 4)
        return balance;
    if (!HighlightIncomeExpenseRows)
        return QColor(Qt::black);
    if (!singleOperations_)
        return balance;
    const bool dare = IsNotBlank(Cell(row, 2));
    const bool avere = IsNotBlank(Cell(row, 3));
    if (dare && !avere)
        return red;
    if (avere && !dare)
        return green;
    return QColor(Qt::black);
}

int TFormRpEstC::CellBackground(int row, int column) const
{
    const QString name = Cell(row, 1);
    int colour = 0;
    // The row of a search hit comes first, so a hit on a party's header line still shows. Only
    // then does the "> > >  " mark give header lines the colour of the fixed cells, unless that is
    // left to the platform.
    if (row == hitRow_)
        colour = CommonGridCellColour(row, column, -1, hitRow_, hitColumn_);
    else if (name.contains(QLatin1String("> > >  ")) && GridFixedColour != kPlatformColour)
        colour = GridFixedColour;
    else
        colour = CommonGridCellColour(row, column, StringGrid1->currentRow(), -1, -1);
    // Applied last, on top of the colour already chosen, so a totals line still shows that it is
    // the current row or a search hit.
    if (name.contains(QLatin1String("Totali ---> Dare ")))
        colour = ShiftColourBrightness(colour, -12);
    return colour;
}

void TFormRpEstC::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RestorePlacementOnFirstShow(this, placementKept_, placement_);
}

// Accepting, rejecting and closing the dialog all come through here. The placement is saved only
// if it was set up when the window was shown; otherwise there is no meaningful position to keep.
void TFormRpEstC::done(int result)
{
    if (placementKept_)
        placement_.Save(this);
    QDialog::done(result);
}

// Gives the last row with text in the name, Dare or Avere column, or 0 when there is none. If rows
// 1 to 5 are filled and row 6 is the empty line after a party, the result is 5. The callers raise
// 0 to 1 so that they always pass a data row.
int TFormRpEstC::UsedRows() const
{
    int last = 0;
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        for (int c = 1; c <= 3; ++c)
            if (!GridCellText(StringGrid1, r, c).isEmpty())
                last = r;
    return last;
}

void TFormRpEstC::ButtonOrdinaClick()
{
    if (singleOperations_)
        return;
    SortStringGridDialog(StringGrid1, EditorSortRequest(this, StringGrid1, std::max(1, UsedRows())));
}

// "Trova" passes true to ask for the phrase, and "Succ." passes false to go on with the last one.
// The position found comes back in hitRow_ and hitColumn_, which CellBackground uses for the
// marking.
void TFormRpEstC::ButtonTrovaClick(bool ask)
{
    FindPhraseMarkingHit(ask, StringGrid1, std::max(1, UsedRows()), hitRow_, hitColumn_);
}

void TFormRpEstC::ButtonStampaClick()
{
    // "Totali: " is eight characters long, so mid(8) leaves the totals themselves. The mask is
    // kept in memory because this window is built anew for each summary.
    PreviewGridForPrint(StringGrid1, kSummaryPrintSlot, 0, QStringLiteral("Totali: ") + LabelTotali->text().mid(8),
                        GetPrintDatePrefix() + windowTitle(), memory.summaryMask, GridLeftAlignedColumns(), 0,
                        std::max(1, UsedRows()), 0, 4);
}

void TFormRpEstC::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int width = StringGrid1->viewport()->width();
    // The amounts get 13 percent each, the number 6, and the name takes what is left less two
    // pixels. At a width of 1000 that is 60, three times 130, and 548. Taking the rest by
    // subtraction absorbs the rounding of the integer divisions.
    StringGrid1->setColumnWidth(0, width * 6 / 100);
    for (int c = 2; c <= 4; ++c)
        StringGrid1->setColumnWidth(c, width * 13 / 100);
    StringGrid1->setColumnWidth(1, width - width * 6 / 100 - 3 * (width * 13 / 100) - 2);
}

void ShowStatementSummary(const QString& helpPage, bool singleOperations)
{
    {
        TFormRpEstC form(helpPage, singleOperations);
        ShowFormModal(form);
    }
    // The inner block destroys the window first, then the shared lines are dropped. The window
    // copied them into its grid when it was built.
    ClearStatementSummary();
}

// --- Menu entries ------------------------------------------------------------------------------------------------

void OpenStatementPrintForm(int mode, RecArchivio* archive)
{
    // The mode becomes a StatementRunKind and later an index into kKindTexts, so anything outside
    // 0 to 4 has to stop here.
    if (!archive || mode < 0 || mode > 4)
        return;
    const StatementRunKind kind = StatementRunKind(mode);
    if (!CheckModuleAccess(StatementModuleForArchiveKind(archive->TipoArc7), kind == StatementRunKind::Delete, true))
        return;
    // This search sets the ValidoSel marks that the run later follows. It must come before the
    // form, which needs the count for its confirmations and to decide whether the balance filter
    // is offered.
    if (!SearchArchiveElements(archive, QStringLiteral("Estratto conto ") + GetElementNamePlural(archive), false, true, false,
                               false, false, false))
        return;
    TFormStEstC form(kind, archive, CountSelectedElements(archive->PE()));
    ShowFormModal(form);
    // Kept here as well as in the run, so that dates and the operation choice survive when the
    // form is closed without running anything.
    memory.first = form.DateDa->date();
    memory.second = form.DateA->date();
    memory.third = form.DateFino->date();
    PersonalisationText(kOperationSelectorLine) = QString::number(form.ComboOperazioni->currentIndex());
}

// Recomputes the stored statement summary of each party chosen. It changes data without showing
// it, so it asks for confirmation with the number of parties first.
void UpdateStatementDataOfParties(RecArchivio* archive)
{
    if (!archive || !CheckModuleAccess(StatementModuleForArchiveKind(archive->TipoArc7), false, true))
        return;
    if (!SearchArchiveElements(archive, QStringLiteral("Aggiornare i \"Dati E/C\" di..."), false, true, false, false,
                               false, false))
        return;
    const int count = CountSelectedElements(archive->PE());
    if (!AskYesNo(QStringLiteral("Confermi aggiornamento \"Dati E/C\" di ") + QString::number(count) + QLatin1Char(' ')
                  + archive->DAT.NomeElementi2p))
        return;
    ShowWaitWindow(QStringLiteral("Elaboro "), false);
    int i = 0;
    for (ELEM* party = archive->PE(); party; party = party->Psucc) {
        if (!party->ValidoSel)
            continue;
        ++i;
        SetWaitText(QStringLiteral("Elaboro ") + QString::number(i) + QLatin1Char('/') + QString::number(count));
        // A statement that couldn't be read leaves the party's stored data alone, rather than
        // replacing it with figures from an incomplete list.
        if (LoadPartyStatementChecked(archive, party) != StatementLoadResult::Failed)
            UpdatePartyStatementSummary(archive, party);
        // Done after a failed load too, so that no operations are carried over to the next party.
        FreeStatementOperations();
    }
    HideWaitWindow();
}

// The predefined field is looked up under 31 for the archive named "FORNITOR" and under 41 for any
// other. The answer is true only if the number found lies between 1 and the archive's Arita; a
// null archive gives false.
bool HasStatementDataField(RecArchivio* archive)
{
    if (!archive)
        return false;
    const bool suppliers = archive->NOME_ARCH7.compare(QStringLiteral("FORNITOR"), Qt::CaseInsensitive) == 0;
    const int field = GetPredefinedFieldNumber(archive, suppliers ? 31 : 41);
    return field >= 1 && field <= archive->Arita;
}

}  // namespace zel
