/*
 * Picks a due date book and a selection of its due dates, then opens them in the editor, deletes
 * them, or walks the books as a reminder. The on-screen controls are turned into a
 * DueDateSelection, which FilterDueDateList applies to the shared DueDateList by marking rows and,
 * on request, erasing them. The current book number and name are shared state too: they must be
 * set before LoadDueDateBook, and the load must come before the filter. Reminders put the previous
 * book back when they end, while a normal choice leaves the chosen book current and remembers it
 * for the next opening.
 */
#include "accounting/due_date_book_chooser.h"

#include "accounting/due_date_books.h"
#include "accounting/editor_parts.h"
#include "accounting/held_named_lock.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/personalisation.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/program_logs.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "masterdata/archive_search.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Groups the remembered book so that a state reset can restore the three defaults in one
// assignment.
struct DueDateBookMemory {
    QString LastDueDateBookNumber = QStringLiteral("0001");
    QString LastDueDateBookName = QStringLiteral("Clienti");
    // While true, the next opening of the chooser puts the remembered book back as the current
    // one.
    bool RestoreLastBookPending = true;
};

DueDateBookMemory dueDateBookMemory;

// The reset assigns new values into the same object instead of replacing it, so the references
// published below stay valid.
StateResetRegistration resetBookMemory([] { dueDateBookMemory = DueDateBookMemory(); });

// The default book's lines of the personalisation file.
constexpr int kDefaultBookNumberLine = 41;
constexpr int kDefaultBookNameLine = 42;

constexpr int kDueDatesLogArea = 6;
constexpr int kDueDatesDeletedEvent = 33;

const QString kLockSubject = QStringLiteral("Scadenze");

// Gives a date as an integer that the filter compares with the Rd of a due date, so both must
// follow the same key scheme.
int DateKeyOf(const QDateEdit* edit)
{
    const QDate d = edit->date();
    return MakeDateKey31(d.day(), d.month(), d.year());
}

}  // namespace

// These references are bound to the object defined above them in the same source; keep that order,
// since initialisation follows it.
QString& LastDueDateBookNumber = dueDateBookMemory.LastDueDateBookNumber;
QString& LastDueDateBookName = dueDateBookMemory.LastDueDateBookName;
bool& RestoreLastBookPending = dueDateBookMemory.RestoreLastBookPending;

// Changes only the remembered book, not the current one. It takes effect at the next opening of
// the chooser, provided the restore is still pending.
void SetLastDueDateBook(const QString& number, const QString& name)
{
    LastDueDateBookNumber = number;
    LastDueDateBookName = name;
}

// Applies the selection to the loaded book and returns how many due dates satisfy it. In a
// deletion the matches are erased and the others stay: with 10 rows and 3 matches, 7 remain and 3
// is returned. Otherwise the rows that fail are hidden, and erased too if remove is set.
int FilterDueDateList(const DueDateSelection& s, bool deletion, bool remove)
{
    // The date tests below read Rd, so the keys are refreshed before the loop starts.
    RecomputeDueDateKeys();
    int passed = 0;
    for (RecGSCA& due : DueDateList) {
        due.Nascondi3 = false;
        bool pass = true;
        // Both ends of the range are included. With neither date mode chosen, pass stays true and
        // the date does not matter.
        if (s.dates == DueDateSelection::FromDate)
            pass = s.fromKey <= due.Rd && due.Rd <= s.toKey;
        else if (s.dates == DueDateSelection::UntilDate)
            pass = due.Rd <= s.untilKey;
        // From here on each test runs only if the earlier ones passed, so criteria combine as
        // "and" and a later one cannot readmit a row. A value of paid other than 1 or 2 accepts
        // both states.
        if (pass && s.paid == 1)
            pass = due.Pagato == 'P';
        else if (pass && s.paid == 2)
            pass = due.Pagato != 'P';
        // The type must match as a whole, ignoring case, whereas the phrase below may appear
        // anywhere in either of the two note texts.
        if (pass && s.typeOn) {
            const bool equal = s.type == UpperCaseText(due.TIPOSC);
            pass = s.typeDifferent ? !equal : equal;
        }
        if (pass && s.phraseOn)
            pass = UpperCaseText(due.Annotz).contains(s.phrase) || UpperCaseText(due.NotePag).contains(s.phrase);
        passed += pass ? 1 : 0;
        // Hidden means "to be dropped" in both uses, which lets one erase serve them: a deletion
        // hides the matches, a view hides the rest.
        due.Nascondi3 = deletion ? pass : !pass;
    }
    // A deletion erases even when remove is false, because what is left in the list is what the
    // caller then saves as the new book.
    if (remove || deletion)
        DueDateList.erase(std::remove_if(DueDateList.begin(), DueDateList.end(),
                                         [](const RecGSCA& due) { return due.Nascondi3; }),
                          DueDateList.end());
    return passed;
}

// --- The selection controls ------------------------------------------------------------------------

void DueDateFilterFields::CreateFilterFields(QObject* owner, QWidget* paidGroup, QWidget* dateGroup,
                                             QWidget* textGroup)
{
    // The button group makes the three choices exclude one another; the group box is its parent
    // and so destroys it.
    auto* paidButtons = new QButtonGroup(paidGroup);
    RadioTutte = new QRadioButton(QStringLiteral("tutte"), paidGroup);
    RadioPagate = new QRadioButton(QStringLiteral("pagate"), paidGroup);
    RadioNonPagate = new QRadioButton(QStringLiteral("non pagate"), paidGroup);
    for (QRadioButton* r : {RadioTutte, RadioPagate, RadioNonPagate})
        paidButtons->addButton(r);

    auto* dateButtons = new QButtonGroup(dateGroup);
    RadioQualsiasi = new QRadioButton(QStringLiteral("qualsiasi data"), dateGroup);
    RadioDaData = new QRadioButton(QStringLiteral("da data"), dateGroup);
    RadioFino = new QRadioButton(QStringLiteral("fino alla data del"), dateGroup);
    for (QRadioButton* r : {RadioQualsiasi, RadioDaData, RadioFino})
        dateButtons->addButton(r);
    DateDa = new QDateEdit(dateGroup);
    DateA = new QDateEdit(dateGroup);
    DateFino = new QDateEdit(dateGroup);
    for (QDateEdit* d : {DateDa, DateA, DateFino}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    CheckAData = new QCheckBox(QStringLiteral("a data"), dateGroup);

    CheckFrase = new QCheckBox(QStringLiteral("Ricerca frase:"), textGroup);
    EditFrase = new QLineEdit(textGroup);
    ButtonCliente = FormButton(QStringLiteral("Ricerca Cliente"), textGroup);
    ButtonFornitore = FormButton(QStringLiteral("Ricerca Fornitore"), textGroup);
    CheckTipo = new QCheckBox(QStringLiteral("Ricerca tipo:"), textGroup);
    EditTipo = new QLineEdit(textGroup);
    ButtonTipo = FormButton(QStringLiteral("Tipi"), textGroup, QStringLiteral("Visualizza la tabella con il tipo scadenze"));
    CheckDiverso = new QCheckBox(QStringLiteral("diverso"), textGroup);

    // The owner is the context object of these connections, so they end with it and the captured
    // pointer is not used afterwards. The connections are made once the controls they reach exist.
    QObject::connect(ButtonCliente, &QPushButton::clicked, owner, [this] { ButtonClienteClick(); });
    QObject::connect(ButtonFornitore, &QPushButton::clicked, owner, [this] { ButtonFornitoreClick(); });
    QObject::connect(ButtonTipo, &QPushButton::clicked, owner, [this] { ButtonTipoClick(); });
    // A change of choice toggles two buttons, one off and one on, so the update runs twice; it
    // only reads the state and can be repeated.
    for (QRadioButton* r : {RadioQualsiasi, RadioDaData, RadioFino})
        QObject::connect(r, &QRadioButton::toggled, owner, [this] { UpdateFilterVisibility(); });
    QObject::connect(CheckAData, &QCheckBox::toggled, owner, [this] { UpdateFilterVisibility(); });
    // Typing ticks the criterion, emptying the text unticks it.
    QObject::connect(EditFrase, &QLineEdit::textEdited, owner,
                     [this](const QString& t) { CheckFrase->setChecked(IsNotBlank(t)); });
    // textEdited fires for typing but not for setText, so code that fills these texts must set the
    // tick itself.
    QObject::connect(EditTipo, &QLineEdit::textEdited, owner,
                     [this](const QString& t) { CheckTipo->setChecked(IsNotBlank(t)); });
}

// Shows just the date controls that the chosen mode uses. The second date needs both "da data" and
// its own tick.
void DueDateFilterFields::UpdateFilterVisibility()
{
    const bool from = RadioDaData->isChecked();
    DateDa->setVisible(from);
    CheckAData->setVisible(from);
    DateA->setVisible(from && CheckAData->isChecked());
    DateFino->setVisible(RadioFino->isChecked());
}

// Translates the controls into plain values, so the filter does not depend on the widgets. The
// three date keys are filled whatever the mode, and the filter reads those that the mode calls
// for.
DueDateSelection DueDateFilterFields::Selection() const
{
    DueDateSelection s;
    s.paid = RadioPagate->isChecked() ? 1 : RadioNonPagate->isChecked() ? 2 : 0;
    if (RadioDaData->isChecked())
        s.dates = DueDateSelection::FromDate;
    else if (RadioFino->isChecked())
        s.dates = DueDateSelection::UntilDate;
    s.fromKey = DateKeyOf(DateDa);
    // Without "a data" the range has no real end: a very large number takes the place of the upper
    // key, and the filter needs no extra case.
    s.toKey = CheckAData->isChecked() ? DateKeyOf(DateA) : 99999999;
    s.untilKey = DateKeyOf(DateFino);
    s.typeOn = CheckTipo->isChecked();
    // Compared with the upper-cased type: a type typed in lower case finds it too.
    s.type = UpperCaseText(EditTipo->text());
    s.typeDifferent = CheckDiverso->isChecked();
    s.phraseOn = CheckFrase->isChecked();
    // The filter upper-cases the notes before searching, so the phrase must be upper-cased here or
    // lower-case input would not be found.
    s.phrase = TrimUpperCase(EditFrase->text());
    return s;
}

void DueDateFilterFields::ButtonClienteClick()
{
    QString result;
    PickArchiveFieldValue(FieldRole::PartyName, CustomersArchive.get(), EditFrase->text(), false,
                          result);
    EditFrase->setText(result);
    // setText does not trigger the automatic tick, so it is set here; an empty result unticks the
    // criterion.
    CheckFrase->setChecked(IsNotBlank(result));
}

void DueDateFilterFields::ButtonFornitoreClick()
{
    QString result;
    PickArchiveFieldValue(FieldRole::PartyName, SuppliersArchive.get(), EditFrase->text(), false,
                          result);
    EditFrase->setText(result);
    CheckFrase->setChecked(IsNotBlank(result));
}

void DueDateFilterFields::ButtonTipoClick()
{
    QString result;
    PickValueFromTable(QStringLiteral("Tipo Scadenza"), QString(), QStringLiteral("TipoScad"), result, -1, true, true,
                       false, EditTipo->text());
    // Leaving the table without confirming keeps the type and its tick as they were.
    if (!TableChoiceConfirmed)
        return;
    EditTipo->setText(UpperCaseText(result));
    CheckTipo->setChecked(IsNotBlank(EditTipo->text()));
}

// --- The form ----------------------------------------------------------------------------------------

TFormScScad::TFormScScad(bool viewOnly, bool deletion, bool silent, int mode, QWidget* parent)
    : QDialog(parent), viewOnly_(viewOnly), deletion_(deletion), silent_(silent), mode_(mode)
{
    setObjectName(QStringLiteral("FormScScad"));
    auto* layout = new QVBoxLayout(this);

    GroupBook = new QGroupBox(this);
    auto* bookRow = new QHBoxLayout(GroupBook);
    bookRow->addWidget(new QLabel(QStringLiteral("Scadenzario:"), GroupBook));
    ComboBox1 = new QComboBox(GroupBook);
    ComboBox1->setMinimumWidth(260);
    bookRow->addWidget(ComboBox1, 1);
    ButtonDefault = FormButton(QStringLiteral("Default"), GroupBook,
                               QStringLiteral("Indica se utilizzarlo come scadenzario di default"));
    bookRow->addWidget(ButtonDefault);
    layout->addWidget(GroupBook);

    auto* paidGroup = new QGroupBox(this);
    auto* dateGroup = new QGroupBox(this);
    auto* textGroup = new QGroupBox(this);
    CreateFilterFields(this, paidGroup, dateGroup, textGroup);

    auto* paidRow = new QHBoxLayout(paidGroup);
    for (QRadioButton* r : {RadioTutte, RadioPagate, RadioNonPagate})
        paidRow->addWidget(r);
    paidRow->addStretch();
    layout->addWidget(paidGroup);

    auto* dates = new QGridLayout(dateGroup);
    dates->addWidget(RadioQualsiasi, 0, 0);
    dates->addWidget(RadioDaData, 1, 0);
    dates->addWidget(DateDa, 1, 1);
    dates->addWidget(CheckAData, 1, 2);
    dates->addWidget(DateA, 1, 3);
    dates->addWidget(RadioFino, 2, 0);
    dates->addWidget(DateFino, 2, 1);
    dates->setColumnStretch(4, 1);
    layout->addWidget(dateGroup);

    auto* texts = new QGridLayout(textGroup);
    texts->addWidget(CheckFrase, 0, 0);
    texts->addWidget(EditFrase, 0, 1);
    texts->addWidget(ButtonCliente, 0, 2);
    texts->addWidget(ButtonFornitore, 0, 3);
    texts->addWidget(CheckTipo, 1, 0);
    texts->addWidget(EditTipo, 1, 1);
    texts->addWidget(ButtonTipo, 1, 2);
    texts->addWidget(CheckDiverso, 1, 3);
    texts->setColumnStretch(1, 1);
    layout->addWidget(textGroup);

    auto* buttons = new QHBoxLayout;
    ButtonOk = FormButton(QStringLiteral("Modifica"), this);
    ButtonAnnulla = FormButton(QStringLiteral("Annulla"), this);
    ButtonHelp = FormButton(QStringLiteral("Help"), this);
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonAnnulla);
    buttons->addWidget(ButtonHelp);
    layout->addLayout(buttons);

    connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
    connect(ButtonDefault, &QPushButton::clicked, this, [this] { ButtonDefaultClick(); });

    // Captions.
    if (deletion_) {
        GroupBook->setTitle(QStringLiteral(" Cancella: "));
        ButtonOk->setText(QStringLiteral("Cancella"));
        setWindowTitle(QStringLiteral("Cancella Scadenze"));
    } else {
        GroupBook->setTitle(QStringLiteral(" Visualizza: "));
        ButtonOk->setText(viewOnly_ ? QStringLiteral("Visualizza") : QStringLiteral("Modifica"));
        setWindowTitle(viewOnly_ ? QStringLiteral("Visualizza Scadenze") : QStringLiteral("Scelta Scadenzario"));
    }

    // Dates: from the first of the month, up to today.
    SetDate(DateDa, 1, TodayMonth, TodayYear);
    SetDate(DateA, TodayDay, TodayMonth, TodayYear);
    SetDate(DateFino, TodayDay, TodayMonth, TodayYear);
    // Mode 0 is the ordinary chooser and starts with no restriction. The other modes are reminders
    // and start with unpaid due dates from today to a computed end.
    if (mode_ == 0) {
        RadioQualsiasi->setChecked(true);
        RadioTutte->setChecked(true);
    } else {
        RadioDaData->setChecked(true);
        RadioNonPagate->setChecked(true);
        CheckAData->setChecked(true);
        SetDate(DateDa, TodayDay, TodayMonth, TodayYear);
        // The span includes today, so a week adds 6 days: from the 10th to the 16th. For a month,
        // one less than its length is added: in a 30-day month, 29 days lead from the 10th to the
        // 9th of the next. Modes 4 and 5 get their span book by book later.
        int days = 0;
        if (mode_ == 2)
            days = 6;
        else if (mode_ == 3)
            days = DaysInMonth(TodayMonth, TodayYear) - 1;
        int d = 0, m = 0, y = 0;
        TodayPlusDays(days, d, m, y);
        SetDate(DateA, d, m, y);
    }

    LoadDueDateBookCodes();
    if (DueDateBookList.empty()) {
        // No book list yet (a new installation): the default book, where sales documents post, is
        // still there to be seen and changed.
        CodS book;
        bool error = false;
        book.Codice = ParseIntegerFlag(PersonalisationText(kDefaultBookNumberLine).trimmed(), error);
        // Book numbers are used as four digits, so text that is not a number, or one outside 1 to
        // 9999, falls back to book 1.
        if (error || book.Codice < 1 || book.Codice > 9999)
            book.Codice = 1;
        book.Descr = TextOrDefault(PersonalisationText(kDefaultBookNameLine).trimmed(), QStringLiteral("Clienti"));
        DueDateBookList.push_back(book);
    }
    // Books with a blank description are left out, so a position in the combo box may differ from
    // the index in the list. That is why a choice is looked up by description.
    for (const CodS& book : DueDateBookList)
        if (IsNotBlank(book.Descr))
            ComboBox1->addItem(book.Descr);
    // If the current book is not listed, findText gives -1 and nothing is selected; the lookup
    // then fails instead of taking some other book.
    ComboBox1->setCurrentIndex(ComboBox1->findText(CurrentDueDateBookName));
    UpdateVisibility();
}

// An impossible date, such as 31 April, leaves the control at its earlier value.
void TFormScScad::SetDate(QDateEdit* edit, int day, int month, int year)
{
    const QDate date(year, month, day);
    if (date.isValid())
        edit->setDate(date);
}

void TFormScScad::UpdateVisibility()
{
    UpdateFilterVisibility();
}

// Ignores case and returns the first match if two books share a description, or -1 if none does.
// Blank descriptions are skipped, so an empty choice cannot match.
int TFormScScad::FindBookIndex(const QString& description) const
{
    const QString wanted = UpperCaseText(description);
    for (std::size_t i = 0; i < DueDateBookList.size(); ++i)
        if (IsNotBlank(DueDateBookList[i].Descr) && UpperCaseText(DueDateBookList[i].Descr) == wanted)
            return int(i);
    return -1;
}

// Carries out the choice and returns whether the dialog may close; false leaves it open for
// another attempt. An unknown book stops a deletion, while viewing or changing goes on with the
// book that was already current.
bool TFormScScad::RunDueDateBookChoice()
{
    const int index = FindBookIndex(ComboBox1->currentText());
    if (index < 0) {
        ShowError(QStringLiteral("Scadenzario non definito"));
        // Deleting from the previous book would remove due dates from a book the user did not name.
        if (deletion_)
            return false;
    } else {
        CurrentDueDateBookNumber = FormatIntFourDigits(DueDateBookList[std::size_t(index)].Codice);
        CurrentDueDateBookName = DueDateBookList[std::size_t(index)].Descr;
    }

    // A deletion rewrites the book: due dates another station appends meanwhile must wait for it.
    HeldNamedLock lock;
    // Viewing alone takes no lock. The lock object lives until the function returns, so it spans
    // the load, the question, the save and the call of the editor.
    if ((!viewOnly_ || deletion_) && !lock.TakeArchive(GetDueDateBookPath(CurrentDueDateBookNumber), kLockSubject))
        return false;

    // Loading comes after the lock, so that the rows later written back are not older than those
    // another station has just saved.
    LoadDueDateBook();
    // In a deletion this already takes the matches out of memory, before the user is asked; the
    // file changes only with the save below.
    const int passed = FilterDueDateList(Selection(), deletion_, false);
    if (deletion_) {
        if (AskYesNo(QStringLiteral("Confermi cancellazione scadenze"))) {
            const PostingFileWritesOutsideTransaction deletion("due dates deleted by the user's choice");
            if (SaveDueDateBook())
                LogSessionEvent(kDueDatesLogArea, windowTitle() + QStringLiteral(" su ") + CurrentDueDateBookName,
                                kDueDatesDeletedEvent);
            else
                ShowError(QStringLiteral("Nel salvataggio scadenzario ") + GetDueDateBookPath(CurrentDueDateBookNumber));
        }
        // The list in memory lacks the matching rows whatever the answer was. Reading the book
        // again brings them back after a refusal or a failed save.
        LoadDueDateBook();
        return true;
    }
    // A silent call with no matches opens nothing; an interactive one opens the editor even on an
    // empty result.
    if (!(silent_ && passed == 0))
        OpenDueDatesForm(!viewOnly_, false, helpPage_);
    return true;
}

// Goes through the books one after another and opens the editor for those with unpaid due dates in
// the period. It relies on the "da data", "a data" and "non pagate" choices made by the
// constructor for these modes, and changes only the two dates.
void TFormScScad::RunDueDateReminder()
{
    switch (mode_) {
    case 1: helpPage_ = QStringLiteral("scadenze\\scadenze_odierne.html"); break;
    case 2: helpPage_ = QStringLiteral("scadenze\\scadenze_settimanali.html"); break;
    case 3: helpPage_ = QStringLiteral("scadenze\\scadenze_mensili.html"); break;
    default: helpPage_ = QStringLiteral("scadenze\\in_scadenza.html"); break;
    }
    // The loop overwrites the current book, so it is kept here and restored at the end.
    const QString keptNumber = CurrentDueDateBookNumber;
    const QString keptName = CurrentDueDateBookName;
    const bool round = mode_ == 4 || mode_ == 5;
    const bool usersDefined = IsAccessControlInForce();
    bool shown = false;
    // The editor may change the list; the books are walked on a copy.
    const std::vector<CodS> books = DueDateBookList;
    for (const CodS& book : books) {
        // With access control in force, a book assigned to another user is skipped; a user number
        // of 0 leaves the book open to everybody.
        if (usersDefined && book.Utente > 0 && book.Utente != CurrentUserNumber)
            continue;
        // Modes 4 and 5 take just the books marked for notice, and use the margins of each book.
        if (round && !book.AvvisoOk)
            continue;
        CurrentDueDateBookNumber = FormatIntFourDigits(book.Codice);
        CurrentDueDateBookName = book.Descr;
        LoadDueDateBook();
        int d = 0, m = 0, y = 0;
        // In these two modes the period starts ggDopo days back and ends ggPrima days ahead. With
        // 5 and 10, on the 20th, it runs from the 15th to the 30th. The other modes start today.
        TodayPlusDays(round ? -book.ggDopo : 0, d, m, y);
        SetDate(DateDa, d, m, y);
        int ahead = 0;
        if (mode_ == 2)
            ahead = 6;
        else if (mode_ == 3)
            ahead = DaysInMonth(TodayMonth, TodayYear) - 1;
        else if (round)
            ahead = book.ggPrima;
        TodayPlusDays(ahead, d, m, y);
        SetDate(DateA, d, m, y);
        // Rows outside the selection are erased, so the editor receives only what is due; a book
        // with none is passed over without a window.
        if (FilterDueDateList(Selection(), false, true) == 0)
            continue;
        shown = true;
        // A false result from the editor ends the walk, and the remaining books are not shown.
        if (!OpenDueDatesForm(false, true, helpPage_))
            break;
    }
    // The list still holds filtered rows of the last book visited, which do not belong to the book
    // restored below, so it is emptied.
    FreeDueDateList();
    CurrentDueDateBookNumber = keptNumber;
    CurrentDueDateBookName = keptName;
    // Mode 4 ends without a message when nothing is due; the other modes say so.
    if (!shown && mode_ != 4)
        ShowInfo(QStringLiteral("Non vi sono scadenze"));
}

void TFormScScad::ButtonOkClick()
{
    if (RunDueDateBookChoice())
        accept();
}

void TFormScScad::ButtonDefaultClick()
{
    const int index = FindBookIndex(ComboBox1->currentText());
    if (index < 0) {
        ShowError(QStringLiteral("Scadenzario non definito"));
        return;
    }
    // Number and name are written together because the constructor reads both lines when there is
    // no book list.
    PersonalisationText(kDefaultBookNumberLine) = FormatIntFourDigits(DueDateBookList[std::size_t(index)].Codice);
    PersonalisationText(kDefaultBookNameLine) = DueDateBookList[std::size_t(index)].Descr;
}

void TFormScScad::ButtonHelpClick()
{
    OpenHelpPage(helpPage_);
}

// --- Entries -----------------------------------------------------------------------------------------

void OpenDueDateBookChooser(bool viewOnly, bool deletion, bool silent, const QString& phrase, int bookPosition,
                            int paidSelection, int mode)
{
    if (!CheckModuleAccess(ModuleDueDates, deletion, mode != kDueDateFilterStartUp))
        return;
    // This must come before the form is built, since the constructor selects the current book in
    // the combo box. Only an ordinary view clears the flag; after other calls the next opening
    // restores the remembered book again.
    if (RestoreLastBookPending) {
        CurrentDueDateBookNumber = LastDueDateBookNumber;
        CurrentDueDateBookName = LastDueDateBookName;
        if (viewOnly && mode == kDueDateFilterNone)
            RestoreLastBookPending = false;
    }
    TFormScScad form(viewOnly, deletion, silent, mode);
    // A reminder returns before the last lines of this function, so the books it visits do not
    // replace the remembered one.
    if (mode != kDueDateFilterNone) {
        form.RunDueDateReminder();
        return;
    }
    form.SetHelpPage(deletion   ? QStringLiteral("scadenze\\cancella_scadenze.html")
                     : viewOnly ? QStringLiteral("scadenze\\ricerca_scadenze.html")
                                : QStringLiteral("scadenze\\modifica_scadenze.html"));
    form.EditFrase->setText(phrase);
    form.CheckFrase->setChecked(IsNotBlank(phrase));
    if (paidSelection == 1)
        form.RadioPagate->setChecked(true);
    else if (paidSelection == 2)
        form.RadioNonPagate->setChecked(true);
    // The position counts from 1 and is capped at the last entry: with 3 books, 5 selects the
    // third. Zero keeps the book chosen by the constructor.
    if (bookPosition > 0 && form.ComboBox1->count() > 0)
        form.ComboBox1->setCurrentIndex(std::min(bookPosition, form.ComboBox1->count()) - 1);
    // A silent call applies the preset criteria at once, without showing the dialog.
    if (silent)
        form.RunDueDateBookChoice();
    else
        ShowFormModal(form);
    // Runs after a cancel as well; the current book is then whatever it was before the dialog.
    LastDueDateBookNumber = CurrentDueDateBookNumber;
    LastDueDateBookName = CurrentDueDateBookName;
}

void ChooseDueDateBook(bool viewOnly, bool deletion, int mode)
{
    // The empty phrase and the two zeros leave the constructor's initial book and paid choice
    // untouched.
    OpenDueDateBookChooser(viewOnly, deletion, false, QString(), 0, 0, mode);
}

}  // namespace zel
