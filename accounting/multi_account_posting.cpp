/*
 * Lets the user enter one business event on up to five lines, each with its own account, movement
 * code and amount, and posts the ticked lines to the journal as one recorded run. The whole form
 * travels as a single pipe-separated text: it is built from the widgets, kept per kind, written to
 * the lists and loaded back from a chosen row. A posting first finishes any interrupted one, then
 * gathers its lines and list places, takes the locks, writes its record and runs it. The same run
 * function completes a record left behind, so its steps are guarded by marks and places against
 * being done twice. Labels and the code chooser switch the globally active account, which the
 * opening function saves and puts back.
 */
#include "accounting/multi_account_posting.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "accounting/multi_account_lists.h"
#include "accounting/posting_locks.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_transaction.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/typed_date_edit.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "accounting/record_set_aside.h"
#include "accounting/recorded_posting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

namespace {

// These index every per-line array of the form. The order matters: lines below kLineD go in the
// upper group, and the pair D, E is reached as kLineD plus a row of 0 or 1.
constexpr int kLineA = 0, kLineB = 1, kLineC = 2, kLineD = 3, kLineE = 4;
const QString kMissingAccountOrCode = QStringLiteral("Conti e/o codici movimento non definiti");

// The list functions are called through this replaceable set; a new state holds the real ones.
struct MultiAccountListState {
    MultiAccountListServiceHooks calls{OpenDescriptionList, AppendToDescriptionList, DescriptionListEnd,
                                       WriteToDescriptionListAt};
};
MultiAccountListState multiAccountListState;
// Assigning a fresh state drops any replaced hook and brings the four real functions back.
const StateResetRegistration resetListCalls([] { multiAccountListState = MultiAccountListState(); });

QPushButton* NewButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    // Return in an amount must not post.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* NewAmountEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(110);
    return edit;
}

TypedDateEdit* NewDateEdit(QWidget* parent)
{
    auto* edit = new TypedDateEdit(parent);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

QString DateText(const TypedDateEdit* edit)
{
    const QDate date = edit->date();
    return FormatDateText(date.day(), date.month(), date.year());
}

}  // namespace

// Returns a reference into the personalisation texts, so assigning to the result is what stores a
// state. A kind outside 0 to 2 falls back to entry 0: kind 5 reads and writes the text of kind 0.
QString& MultiAccountKindState(int kind)
{
    return PersonalisationText(kMultiAccountStateLines[kind >= 0 && kind <= 2 ? kind : 0]);
}

MultiAccountListServiceHooks& MultiAccountListServices()
{
    return multiAccountListState.calls;
}

// Builds and connects the widgets but loads no accounts or remembered values; InitMultiAccountForm
// must follow before the window is shown. Every widget has the form or a group box as its parent,
// so Qt deletes them and the raw pointers own nothing.
TFormRegMultipla::TFormRegMultipla(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRegMultipla"));
    setWindowTitle(QStringLiteral("Registrazioni su più conti della Prima Nota"));

    // Header.
    auto* header = new QGridLayout;
    DateTimePickerT1 = NewDateEdit(this);
    EditT1 = new QLineEdit(this);
    EditT1->setMinimumWidth(300);
    EditT2 = new QLineEdit(this);
    EditT2->setMinimumWidth(200);
    CheckBox2 = new QCheckBox(QStringLiteral("Riportare solo riferimento e tipo in P.N."), this);
    header->addWidget(new QLabel(QStringLiteral("Data"), this), 0, 0);
    header->addWidget(DateTimePickerT1, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Tipo Operazione"), this), 0, 2);
    header->addWidget(EditT1, 0, 3);
    header->addWidget(new QLabel(QStringLiteral("Riferimento"), this), 0, 4);
    header->addWidget(EditT2, 0, 5);
    header->setColumnStretch(3, 2);
    header->setColumnStretch(5, 1);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Registrare ... "), this);
    RadioGroup1Buttons = new QButtonGroup(this);
    auto* kinds = new QHBoxLayout(RadioGroup1);
    const char* const kKindCaptions[3] = {"Documenti", "Prelievi - Versamenti", "Altro"};
    for (int i = 0; i < 3; ++i) {
        RadioGroup1Items[size_t(i)] = new QRadioButton(QString::fromUtf8(kKindCaptions[i]), RadioGroup1);
        // The button id is the kind itself, which lets MultiAccountKind return checkedId without a
        // table.
        RadioGroup1Buttons->addButton(RadioGroup1Items[size_t(i)], i);
        kinds->addWidget(RadioGroup1Items[size_t(i)]);
    }
    kinds->addStretch(1);
    RadioGroup1Items[kMultiAccountOther]->setChecked(true);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(RadioGroup1, 1);
    kindRow->addWidget(CheckBox2);

    // The lines.
    GroupBox4_Part = new QGroupBox(this);
    GroupBox1_Contr = new QGroupBox(this);
    auto* partGrid = new QGridLayout(GroupBox4_Part);
    auto* contrGrid = new QGridLayout(GroupBox1_Contr);
    const char* const kLineCaptions[kLines] = {"Imponibile", "IVA", "Totale", "acconto", "a saldo"};
    for (int i = 0; i < kLines; ++i) {
        QGroupBox* group = i < kLineD ? GroupBox4_Part : GroupBox1_Contr;
        ticks_[size_t(i)] = new QCheckBox(QString::fromUtf8(kLineCaptions[i]), group);
        ticks_[size_t(i)]->setMinimumWidth(95);
        amounts_[size_t(i)] = NewAmountEdit(group);
        accounts_[size_t(i)] = new QComboBox(group);
        accounts_[size_t(i)]->setMinimumContentsLength(22);
        accounts_[size_t(i)]->setMaxVisibleItems(22);
        accounts_[size_t(i)]->setToolTip(QStringLiteral("Conto da movimentare"));
        codes_[size_t(i)] = new QLineEdit(group);
        codes_[size_t(i)]->setFixedWidth(80);
        codes_[size_t(i)]->setToolTip(QStringLiteral("Codice movimento"));
        // The filter is what turns a double click in the code box into opening the code chooser.
        codes_[size_t(i)]->installEventFilter(this);
        choosers_[size_t(i)] = NewButton(QStringLiteral("..."), group);
        choosers_[size_t(i)]->setMaximumWidth(28);
        choosers_[size_t(i)]->setToolTip(QStringLiteral("Elenco codici movimento"));
        descriptions_[size_t(i)] = new QLabel(QStringLiteral("  -   "), group);
        descriptions_[size_t(i)]->setMinimumWidth(140);

        // The clicked signal comes from the user and not from setChecked, so loading a saved text
        // can set the ticks without recomputing, and so overwriting, the amounts it loads.
        connect(ticks_[size_t(i)], &QCheckBox::clicked, this, &TFormRegMultipla::CheckBoxLineClick);
        // This signal follows Return or the loss of focus, not setText, so amounts written by the
        // recomputation do not start another one.
        connect(amounts_[size_t(i)], &QLineEdit::editingFinished, this, [this, i] { AmountExit(i); });
        connect(accounts_[size_t(i)], &QComboBox::activated, this, [this, i] { RefreshMovementCodeLabel(i); });
        connect(codes_[size_t(i)], &QLineEdit::editingFinished, this, [this, i] { CodeExit(i); });
        // The signal is textEdited, which setText does not emit, so the correction inside does not
        // call itself again.
        connect(codes_[size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& text) {
            // Codes are typed in upper case.
            if (text != text.toUpper()) {
                // setText moves the cursor to the end; without putting it back, a letter typed in
                // the middle of a code would send the next one to the end.
                const int cursor = codes_[size_t(i)]->cursorPosition();
                codes_[size_t(i)]->setText(text.toUpper());
                codes_[size_t(i)]->setCursorPosition(cursor);
            }
        });
        connect(choosers_[size_t(i)], &QPushButton::clicked, this, [this, i] { ChooseCodeClick(i); });
    }
    // The named members are second names for the widgets in the arrays, not further widgets: a
    // change through CheckBoxA1 is seen through ticks_[kLineA].
    CheckBoxA1 = ticks_[kLineA], CheckBoxB1 = ticks_[kLineB], CheckBoxC1 = ticks_[kLineC], CheckBoxD1 = ticks_[kLineD],
    CheckBoxE1 = ticks_[kLineE];
    EditA1 = amounts_[kLineA], EditB1 = amounts_[kLineB], EditC1 = amounts_[kLineC], EditD1 = amounts_[kLineD],
    EditE1 = amounts_[kLineE];
    ComboBoxA1 = accounts_[kLineA], ComboBoxB1 = accounts_[kLineB], ComboBoxC1 = accounts_[kLineC],
    ComboBoxD1 = accounts_[kLineD], ComboBoxE1 = accounts_[kLineE];
    EditA2 = codes_[kLineA], EditB2 = codes_[kLineB], EditC2 = codes_[kLineC], EditD2 = codes_[kLineD],
    EditE2 = codes_[kLineE];
    SpeedButtonA1 = choosers_[kLineA], SpeedButtonB1 = choosers_[kLineB], SpeedButtonC1 = choosers_[kLineC],
    SpeedButtonD1 = choosers_[kLineD], SpeedButtonE1 = choosers_[kLineE];
    LabelA2 = descriptions_[kLineA], LabelB2 = descriptions_[kLineB], LabelC2 = descriptions_[kLineC],
    LabelD2 = descriptions_[kLineD], LabelE2 = descriptions_[kLineE];
    CheckBoxA1->setChecked(true);
    CheckBoxB1->setChecked(true);
    CheckBoxC1->setChecked(true);
    CheckBoxE1->setChecked(true);

    LabelImportoA = new QLabel(QStringLiteral("importo"), GroupBox4_Part);
    EditB0 = new QLineEdit(GroupBox4_Part);
    EditB0->setAlignment(Qt::AlignRight);
    EditB0->setFixedWidth(60);
    EditB0->setToolTip(QStringLiteral("Percentuale IVA"));
    LabelPercent = new QLabel(QStringLiteral(" % "), GroupBox4_Part);
    // Both grids use the same columns: 0 tick, 2 amount, 5 account, 6 code, 7 chooser, 8
    // description. Columns 3 and 4 hold the percentage in the upper group and the date in the
    // lower one.
    for (int i = kLineA; i <= kLineC; ++i) {
        partGrid->addWidget(ticks_[size_t(i)], i, 0);
        partGrid->addWidget(amounts_[size_t(i)], i, 2);
        partGrid->addWidget(accounts_[size_t(i)], i, 5);
        partGrid->addWidget(codes_[size_t(i)], i, 6);
        partGrid->addWidget(choosers_[size_t(i)], i, 7);
        partGrid->addWidget(descriptions_[size_t(i)], i, 8);
    }
    partGrid->addWidget(LabelImportoA, kLineA, 1);
    partGrid->addWidget(EditB0, kLineB, 3);
    partGrid->addWidget(LabelPercent, kLineB, 4);
    partGrid->setColumnStretch(8, 1);
    connect(EditB0, &QLineEdit::editingFinished, this, &TFormRegMultipla::PercentExit);

    LabelImportoD = new QLabel(QStringLiteral("importo"), GroupBox1_Contr);
    LabelImportoE = new QLabel(QStringLiteral("importo"), GroupBox1_Contr);
    LabelDataD = new QLabel(QStringLiteral("data"), GroupBox1_Contr);
    LabelDataE = new QLabel(QStringLiteral("data"), GroupBox1_Contr);
    DateTimePickerD1 = NewDateEdit(GroupBox1_Contr);
    DateTimePickerE1 = NewDateEdit(GroupBox1_Contr);
    CheckBoxPagD1 = new QCheckBox(QStringLiteral("Agg. I/P"), GroupBox1_Contr);
    CheckBoxPagE1 = new QCheckBox(QStringLiteral("Agg. I/P"), GroupBox1_Contr);
    CheckBoxPagE1->setChecked(true);
    // These four arrays run in parallel, with entry 0 for line D and entry 1 for line E; the loop
    // below relies on that order.
    const std::array<QLabel*, 2> amountLabels{LabelImportoD, LabelImportoE};
    const std::array<QLabel*, 2> dateLabels{LabelDataD, LabelDataE};
    const std::array<TypedDateEdit*, 2> dates{DateTimePickerD1, DateTimePickerE1};
    const std::array<QCheckBox*, 2> settled{CheckBoxPagD1, CheckBoxPagE1};
    for (int row = 0; row < 2; ++row) {
        const size_t i = size_t(kLineD + row);
        contrGrid->addWidget(ticks_[i], row, 0);
        contrGrid->addWidget(amountLabels[size_t(row)], row, 1);
        contrGrid->addWidget(amounts_[i], row, 2);
        contrGrid->addWidget(dateLabels[size_t(row)], row, 3);
        contrGrid->addWidget(dates[size_t(row)], row, 4);
        contrGrid->addWidget(accounts_[i], row, 5);
        contrGrid->addWidget(codes_[i], row, 6);
        contrGrid->addWidget(choosers_[i], row, 7);
        contrGrid->addWidget(descriptions_[i], row, 8);
        contrGrid->addWidget(settled[size_t(row)], row, 9);
    }
    contrGrid->setColumnStretch(8, 1);

    // Footer.
    CheckBox1 = new QCheckBox(QStringLiteral("Aggiorna in elenco"), this);
    CheckBox1->setChecked(true);
    SpinEdit1 = new QSpinBox(this);
    // The value is used as a list id. A minimum of 1 keeps it apart from the ids -2 to 0, which
    // name the model list.
    SpinEdit1->setRange(1, 9999);
    CheckBox_succ = new QCheckBox(QStringLiteral("Reg. in successione"), this);
    CheckBox_iniz = new QCheckBox(QStringLiteral("Inizializza"), this);
    CheckBox_iniz->setChecked(true);
    auto* options = new QHBoxLayout;
    options->addWidget(CheckBox1);
    options->addSpacing(16);
    options->addWidget(new QLabel(QStringLiteral("Anno  Riepilogo"), this));
    options->addWidget(SpinEdit1);
    options->addSpacing(16);
    options->addWidget(CheckBox_succ);
    options->addSpacing(16);
    options->addWidget(CheckBox_iniz);
    options->addStretch(1);

    BitBtn1 = NewButton(QStringLiteral("Registra P.N."), this);
    BitBtn2 = NewButton(QStringLiteral("Annulla"), this);
    BitBtn3 = NewButton(QStringLiteral("Elenco"), this);
    BitBtn4 = NewButton(QStringLiteral("Riepilogo"), this);
    Button_ae = NewButton(QStringLiteral("Agg.Elenco"), this);
    Button1 = NewButton(QStringLiteral("Default"), this);
    Button2 = NewButton(QStringLiteral("Azzera"), this);
    Button_calc = NewButton(QStringLiteral("Calcolatrice"), this);
    JvXPButton1 = NewButton(QStringLiteral("?"), this);
    JvXPButton1->setToolTip(QStringLiteral("Aiuto"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {BitBtn3, BitBtn4, Button_ae, Button1, Button2, Button_calc, JvXPButton1})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(kindRow);
    layout->addWidget(GroupBox4_Part);
    layout->addWidget(GroupBox1_Contr);
    layout->addLayout(options);
    layout->addLayout(buttons);

    connect(RadioGroup1Buttons, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormRegMultipla::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormRegMultipla::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormRegMultipla::BitBtn4Click);
    connect(Button_ae, &QPushButton::clicked, this, &TFormRegMultipla::Button_aeClick);
    connect(Button1, &QPushButton::clicked, this, &TFormRegMultipla::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormRegMultipla::Button2Click);
    connect(Button_calc, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(JvXPButton1, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("prima_nota\\registrazione_pnotam.html")); });

    ApplyWindowColours(this);
}

TFormRegMultipla::~TFormRegMultipla()
{
    // A box that loses the focus as the window goes would call back into a half-destroyed form.
    for (QWidget* child : findChildren<QWidget*>())
        child->blockSignals(true);
}

// An invalid date leaves the box at the date it already shows.
void TFormRegMultipla::SetDate(TypedDateEdit* edit, const QDate& date)
{
    if (date.isValid())
        edit->setDate(date);
}

// The accounts have to be in the boxes before the state is restored, because restoring selects
// each account by its prefix among the items present.
void TFormRegMultipla::InitMultiAccountForm()
{
    // The account list is built once and then copied to the other four boxes.
    FillAccountComboBox(ComboBoxA1, true);
    for (int i = kLineB; i < kLines; ++i)
        CopyComboBoxItems(accounts_[size_t(i)], ComboBoxA1);
    RestoreMultiAccountKindState();
    ApplyMultiAccountKind();
    UpdateMultiAccountVisibility();
    // The dates start from today at every opening: LoadText drops the ones held in a remembered
    // text, so nothing restored above is lost here.
    const QDate today(TodayYear, TodayMonth, TodayDay);
    for (TypedDateEdit* edit : {DateTimePickerT1, DateTimePickerD1, DateTimePickerE1})
        SetDate(edit, today);
    SpinEdit1->setValue(TodayYear);
}

// With no button checked, checkedId gives -1 and the kind counts as documents.
int TFormRegMultipla::MultiAccountKind() const
{
    const int id = RadioGroup1Buttons->checkedId();
    return id < 0 ? kMultiAccountDocuments : id;
}

// Sets the remembered kind_ and the button together, so that a later click on the same button is
// recognised as no change. The caller has to restore fields and refresh the layout itself.
void TFormRegMultipla::SetMultiAccountKind(int kind)
{
    // Checking a radio button by code does not count as the user's choice (idClicked).
    kind_ = kind >= 0 && kind <= 2 ? kind : kMultiAccountDocuments;
    RadioGroup1Items[size_t(kind_)]->setChecked(true);
}

// The order of the fields is a format shared with LoadText and with the lists, so a change here
// must be made there too. The count is 3 for the heading, 4 for line A, 5 for B, 4 for C, 5 each
// for D and E and 4 closing flags: 30, the same as kDescriptionListFields.
QString TFormRegMultipla::BuildMultiAccountRegistrationText() const
{
    // An account is stored by its prefix and not its full text, and LoadText finds it again
    // through that prefix.
    auto account = [this](int line) { return AppendPipeField(ExtractAccountPrefix(accounts_[size_t(line)]->currentText())); };
    auto tick = [this](int line) { return AppendPipeField(FlagToSN(ticks_[size_t(line)]->isChecked())); };
    auto amount = [this](int line) { return AppendPipeField(amounts_[size_t(line)]->text()); };
    auto code = [this](int line) { return AppendPipeField(codes_[size_t(line)]->text()); };

    QString text = AppendPipeField(EditT1->text()) + AppendPipeField(DateText(DateTimePickerT1))
                   + AppendPipeField(EditT2->text());
    text += tick(kLineA) + amount(kLineA) + account(kLineA) + code(kLineA);
    text += tick(kLineB) + AppendPipeField(EditB0->text()) + amount(kLineB) + account(kLineB) + code(kLineB);
    text += tick(kLineC) + amount(kLineC) + account(kLineC) + code(kLineC);
    text += tick(kLineD) + amount(kLineD) + AppendPipeField(DateText(DateTimePickerD1)) + account(kLineD) + code(kLineD);
    text += tick(kLineE) + amount(kLineE) + AppendPipeField(DateText(DateTimePickerE1)) + account(kLineE) + code(kLineE);
    text += AppendPipeField(FlagToSN(CheckBoxPagD1->isChecked())) + AppendPipeField(FlagToSN(CheckBoxPagE1->isChecked()))
            + AppendPipeField(FlagToSN(CheckBox2->isChecked())) + AppendPipeField(QString::number(MultiAccountKind()));
    return text;
}

// Loads a row chosen from a list. Unlike a restored state, the row may switch the window to its
// own kind.
void TFormRegMultipla::LoadMultiAccountRegistrationText(const QString& text)
{
    LoadText(text, false);
}

// Takes the fields one by one off the front of a copy, in the order
// BuildMultiAccountRegistrationText writes them. An empty text, as returned when a list is closed
// without a choice, changes nothing. With restoring set, the kind in the text is read but not
// followed.
void TFormRegMultipla::LoadText(const QString& text, bool restoring)
{
    if (text.isEmpty())
        return;
    QString line = text;
    auto take = [&line] { return TakePipeField(line); };
    auto tick = [&](int n) { ticks_[size_t(n)]->setChecked(StartsWithS(take())); };
    auto amount = [&](int n) { amounts_[size_t(n)]->setText(take().trimmed()); };
    auto account = [&](int n) { SelectComboItemByAccountPrefix(take().trimmed(), accounts_[size_t(n)]); };
    auto code = [&](int n) { codes_[size_t(n)]->setText(take().trimmed()); };

    EditT1->setText(take());
    take();  // the window keeps its date
    EditT2->setText(take());
    // The comma operator evaluates from left to right, which keeps each take on its own field; the
    // same calls passed as function arguments would have no such guaranteed order.
    tick(kLineA), amount(kLineA), account(kLineA), code(kLineA);
    tick(kLineB), EditB0->setText(take().trimmed()), amount(kLineB), account(kLineB), code(kLineB);
    tick(kLineC), amount(kLineC), account(kLineC), code(kLineC);
    // The bare take() discards the stored date. It cannot be left out, since the account would
    // then be read from the date field and every later field would shift by one.
    tick(kLineD), amount(kLineD), take(), account(kLineD), code(kLineD);
    tick(kLineE), amount(kLineE), take(), account(kLineE), code(kLineE);
    CheckBoxPagD1->setChecked(StartsWithS(take()));
    CheckBoxPagE1->setChecked(StartsWithS(take()));
    CheckBox2->setChecked(StartsWithS(take()));
    int kind = TakePipeInteger(line);
    // A kind outside 0 to 2 counts as documents, so the index used by SetMultiAccountKind stays in
    // range.
    if (kind < kMultiAccountDocuments || kind > kMultiAccountOther)
        kind = kMultiAccountDocuments;

    // A remembered state belongs to the kind being restored, whatever it says.
    if (!restoring && kind != MultiAccountKind()) {
        // The restore below comes back into LoadText with restoring set, which skips this branch,
        // so the nesting ends after one level.
        SetMultiAccountKind(kind);
        if (CheckBox_iniz->isChecked())
            RestoreMultiAccountKindState();
    }
    RefreshMovementCodeLabels();
    ApplyMultiAccountKind();
}

// Checks the ticked lines in order and stops at the first one without an account or a code, so the
// user sees one message. Unticked lines may be incomplete, since they are not posted. Amounts are
// not examined here.
bool TFormRegMultipla::ValidateMultiAccountLines()
{
    for (int i = 0; i < kLines; ++i) {
        if (!ticks_[size_t(i)]->isChecked())
            continue;
        if (IsBlank(codes_[size_t(i)]->text()) || IsBlank(accounts_[size_t(i)]->currentText())) {
            ShowError(kMissingAccountOrCode);
            return false;
        }
    }
    return true;
}

namespace {

// Areas of a multi-account record beyond its registrations: the lists appended, the log written.
// Whether the accounts a posting reports as not written name any: a quoted name that is not blank.
bool NamesAnAccount(const QString& failedAccounts)
{
    // Quotes are removed before the test, so a list of empty quoted names such as "" "" leaves a
    // space and names no account, while "01" does name one.
    QString names = failedAccounts;
    return !names.remove(u'"').trimmed().isEmpty();
}

// These marks share the record's done and intended words with kPostedJournal, so each must be a
// bit that the others do not use.
constexpr int kMultiAccountListed = 0x100;
constexpr int kMultiAccountLogged = 0x200;
// Version 2 adds the places of the lists' records.
constexpr quint32 kMultiAccountPayloadVersion = 2;

// What the lists and the log need of a registration, also after a kill.
struct MultiAccountRun {
    // One piece per posted line, as account-code:amount/ with the texts shown in the boxes. It
    // identifies the registration in messages and in the log.
    QString summary;
    QString listText;  // empty: no list
    bool model = false;
    // The id of the yearly list, taken from the year box when the registration is posted, so that
    // a later completion writes to the same list.
    int listYear = 0;
    // Where the record goes in the model list and in the year's list, taken before anything is
    // written (-1: not taken, a record of version 1).
    qint64 modelPlace = -1;
    qint64 listPlace = -1;
};

// The order and the integer widths written here are the record's format, and decodeRun reads the
// same sequence. A further field belongs at the end, under a higher version, so that records
// already on disk can still be read.
QByteArray encodeRun(const MultiAccountRun& run)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed so that the encoding does not change with the Qt release in use.
    out.setVersion(QDataStream::Qt_6_0);
    out << kMultiAccountPayloadVersion << run.summary << run.listText << run.model << qint32(run.listYear)
        << run.modelPlace << run.listPlace;
    return bytes;
}

// Accepts versions 1 and 2 and refuses any other, as well as bytes that end too early. The run may
// be partly filled when the result is false, so it must not be used then.
bool decodeRun(const QByteArray& bytes, MultiAccountRun& run)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    qint32 year = 0;
    in >> version >> run.summary >> run.listText >> run.model >> year;
    run.listYear = year;
    // Both places are reset before the version is looked at, so a version 1 record ends with -1
    // and not with values left in the run passed in.
    run.modelPlace = run.listPlace = -1;
    if (version >= 2)
        in >> run.modelPlace >> run.listPlace;
    return in.status() == QDataStream::Ok && version >= 1 && version <= kMultiAccountPayloadVersion;
}

// Posts what the record still misses: the registrations, then the lists and the log once, all in
// one transaction: the lists' records are written at the places the record holds before its last
// flush, and the record goes after it once every registration is written; true then. A
// registration the counter gave no number to wrote nothing: its record goes, and it is neither
// listed nor completed later (the user corrects the counter and enters it again).
bool continueMultiAccountRun(DocumentPostingRecord& record, const MultiAccountRun& run, int first)
{
    const QString path = MultiAccountRecordPath();
    // The steps below talk through these two flags: the journal step sets refused, writing the
    // lists sets listed, and the last step reads both.
    bool refused = false;
    bool listed = false;
    // The lists' records at the places the record holds: written once the record is on disk.
    const auto writeLists = [&](PostingTransaction& transaction) {
        // A record of version 1 has no places: its lists were appended with the record saved
        // after them, as its "listed" mark says.
        const bool placed = run.listPlace >= 0 || (run.model && run.modelPlace >= 0);
        // With a place known, the lists are visited even when the record is marked as listed,
        // because a record found whole at its place is left alone. Without a place the mark is the
        // one guard against a second copy: a version 1 record already marked is skipped.
        if (!IsBlank(run.listText) && (placed || (record.done & kMultiAccountListed) == 0)) {
            MultiAccountListServiceHooks& lists = MultiAccountListServices();
            // The yearly list is the one of the year in the box, not of the registration date.
            if (run.model)
                lists.appendAt(run.listText, kMultiAccountModelListId, run.modelPlace, transaction);
            lists.appendAt(run.listText, run.listYear, run.listPlace, transaction);
        }
        // Set even when there was no text to list, so that the last step does not try again.
        listed = true;
    };
    RecordedPostingSteps steps;
    // No lines are supplied here, since they were put in record.journal before the run started.
    steps.journalLines = [] { return std::vector<DocumentPostingRecord::JournalLine>(); };
    steps.journal = [&](std::vector<DocumentPostingRecord::JournalLine*>& lines) {
        std::vector<JournalRegistrationRequest> requests = JournalRequestsOf(lines);
        // The lists' records go with the rows, between the record's flush and the rows' one: the
        // posting waits for the disk twice.
        JournalPlacing withLists;
        // The first line's placing is taken for all of them. It is null when there are no lines,
        // and the requests then keep the placing they came with.
        const JournalPlacing* placing = lines.empty() ? nullptr : lines.front()->placing;
        if (placing && placing->transaction) {
            // This placing wraps the original one in the same transaction: it calls the original
            // record step first and adds the lists' records after it.
            withLists.transaction = placing->transaction;
            withLists.record = [&, placing](std::vector<JournalRegistrationRequest>& placed) {
                // The record must hold the places before anything is written at them. If saving it
                // fails, the lists are left untouched.
                if (!placing->record(placed))
                    return false;
                writeLists(*placing->transaction);
                return true;
            };
            // The requests keep a pointer to the local withLists, which therefore has to outlive
            // the posting call below.
            for (JournalRegistrationRequest& r : requests)
                r.placing = &withLists;
        }
        PostJournalRegistrations(requests);
        // Carries the outcome of each request back to its line; the last step decides from those
        // lines whether the record can go.
        MarkWrittenJournalLines(lines, requests);
        bool numbered = false;
        for (const JournalRegistrationRequest& r : requests)
            numbered = numbered || r.numbered;
        // Refused means that there were requests and not one got a number. One numbered request
        // out of three is enough to make it false, and so is having no request at all.
        refused = !requests.empty() && !numbered;
    };
    steps.lastWrites = [&](PostingTransaction& transaction) {
        // A refusal in this run is not enough: a line done or placed in an earlier run means that
        // something may be in the journal, and the record must then be kept. With two lines, one
        // done before the interruption, a refusal of the other leaves untouched false.
        bool untouched = refused;
        for (const DocumentPostingRecord::JournalLine& line : record.journal)
            untouched = untouched && !line.done && line.placements.empty();
        if (untouched) {
            // Nothing was written, so the record is dropped without touching the lists or the log.
            transaction.RemoveAfterFlush(path);
            return false;
        }
        // Reached with the lists still to write when there were no journal lines, or when the
        // lines came without a transaction to wrap.
        if (!listed)
            writeLists(transaction);
        record.done |= kMultiAccountListed;
        // A log entry has no place at which it could be recognised, so this mark is what keeps a
        // completed run from logging again.
        if ((record.done & kMultiAccountLogged) == 0) {
            LogSessionEvent(kLogAreaJournal,
                            QStringLiteral("Reg. multipla [") + run.summary + u']' + FormatPostedJournalRange(first),
                            kEventMultiAccountRegistration);
            record.done |= kMultiAccountLogged;
        }
        // The record is removed when every line is done. If one is missing, it stays on disk with
        // its marks, for CompleteInterruptedMultiAccountPosting to take up again.
        bool whole = true;
        for (const DocumentPostingRecord::JournalLine& line : record.journal)
            whole = whole && line.done;
        if (whole)
            transaction.RemoveAfterFlush(path);
        return true;
    };
    // Without journal lines there is no journal area to wait for, so 0 is passed and the last step
    // does the lists and the log.
    const int done = RunRecordedPosting(path, QString(), record, record.journal.empty() ? 0 : kPostedJournal, steps);
    return !refused && (record.journal.empty() || (done & kPostedJournal) != 0);
}

}  // namespace

QString MultiAccountRecordPath()
{
    return StationPostingRecordPath(QStringLiteral("RegMult"));
}

// Returns true when a new registration may use the record file: there was nothing to complete, the
// completion succeeded, or the file is gone. The callbacks pass results to one another through the
// local variables captured here, so these must live until CompleteRecordedRun returns.
bool CompleteInterruptedMultiAccountPosting()
{
    MultiAccountRun run;
    int first = 0;
    RecordedRunCompletion completion;
    completion.decode = [&run](const QByteArray& payload) { return decodeRun(payload, run); };
    // A record whose marks say whole still has its lists checked at their places: a power cut may
    // have kept the mark and lost a list's record.
    completion.rerunMarked = true;
    PostingLocks locks;
    // A sheet another station holds, given up by the user: the record waits for the next opening.
    bool busy = false;
    DocumentPostingRecord completed;
    completion.complete = [&](DocumentPostingRecord& record) {
        // Copied before the run changes the record, because the report may have to describe it
        // when it is put aside.
        completed = record;
        // Numbers are read again and the failed accounts emptied, so that the report speaks of
        // this run and not of an earlier posting.
        LoadNumProgrPNota(false);
        first = NextJournalProgressive;
        FailedJournalAccounts.clear();
        // The lines still to write have their sheets taken first: a busy one is asked about holding
        // nothing but the record, which stays for the next opening when the user gives up.
        std::vector<DocumentPostingRecord::JournalLine> left;
        for (const DocumentPostingRecord::JournalLine& line : record.journal)
            if (!line.done)
                left.push_back(line);
        locks.AddJournalLines(left);
        if (!locks.Take()) {
            // Tells the report that a lock was given up, which must not lead to the record being
            // put aside.
            busy = true;
            return false;
        }
        const bool whole = continueMultiAccountRun(record, run, first);
        // The locks are released whether or not the run was completed.
        locks.Release();
        return whole;
    };
    completion.what = QStringLiteral("la registrazione multipla");
    completion.reportWhole = [&run] {
        ReportPostingCompleted(QStringLiteral("La registrazione multipla [") + run.summary
                               + QStringLiteral("], rimasta interrotta, è stata completata"));
    };
    completion.report = [&](bool whole) {
        const QString subject = QStringLiteral("La registrazione multipla [") + run.summary + u']';
        if (!whole) {
            // Refused for no account a retry could free: the record is put aside, never left to
            // refuse every later registration.
            if (!busy && !NamesAnAccount(FailedJournalAccounts)) {
                SetAsideDamagedRecord(MultiAccountRecordPath(), QStringLiteral("non si può completare"),
                                      u' ' + subject + u'.' + DescribeRecordedPosting(completed));
                return;
            }
            // TellGivenUp returns true when it has informed the user; otherwise the general error
            // below is shown.
            if (busy && locks.TellGivenUp(subject + QStringLiteral(", rimasta interrotta, non è stata completata del tutto"),
                                          QStringLiteral("Riprovare")))
                return;
            ShowError(subject + QStringLiteral(", rimasta interrotta, non è stata completata. §§§ Nell'aggiornamento "
                                               "della Prima Nota [conti:")
                      + FailedJournalAccounts + u']');
            return;
        }
        ReportPostingCompleted(subject + QStringLiteral(", rimasta interrotta, è stata completata"));
        ReportPostedJournalEntries(first);
    };
    // A record put aside stops no later registration.
    return CompleteRecordedRun(MultiAccountRecordPath(), completion) != RecordedRunState::Failed
           || !OwnFileExists(MultiAccountRecordPath());
}

// Posts the ticked lines without checking them: typed dates, accounts and codes must have been
// verified by the caller, as BitBtn1Click does. Nothing reaches the journal or the lists until the
// locks are held and the record is written, so each early return leaves both as they were.
void TFormRegMultipla::PostMultiAccountRegistration()
{
    // A registration left unfinished is completed first: the record holds one.
    if (!CompleteInterruptedMultiAccountPosting())
        return;
    // 1. In multi-user mode another station may have taken numbers since.
    LoadNumProgrPNota(false);
    // The next number before posting is the start of the range that the log entry and the final
    // message report.
    const int first = NextJournalProgressive;
    MultiAccountRun run;
    FailedJournalAccounts.clear();

    // 2.
    bool numberError = false;
    // One flag gathers the errors of all the amounts, so the user is told once, after the posting.
    auto parse = [&numberError](const QLineEdit* edit) {
        return ParseNumberFlag(edit->text(), JournalAmountFormatCode, numberError);
    };
    const double amountA = parse(EditA1);
    const double amountB = parse(EditB1);
    const double amountC = parse(EditC1);
    const QDate date = DateTimePickerT1->date();

    // 3.
    QString base = EditT1->text();
    if (!IsBlank(EditT2->text()))
        base += QStringLiteral(" Rif. ") + EditT2->text();
    const bool plain = CheckBox2->isChecked();
    const bool documents = MultiAccountKind() == kMultiAccountDocuments;

    // 4. Every registration is recorded before the first is written.
    struct Posting {
        // The calls below fill these members by position, so their order cannot change without
        // changing the calls. Lines A to C give the first two and keep the three flags false.
        QDate date;
        QString suffix;
        bool collectionOrPayment = false;
        bool lineOmitNote = false;
        bool warnZero = false;
    };
    DocumentPostingRecord record;
    // Adds a line to the record and its piece to the summary; nothing is written to the journal at
    // this point. The calls run from A to E, which fixes the order of the lines in the record.
    auto post = [&](int line, const Posting& p, double amount) {
        DocumentPostingRecord::JournalLine l;
        l.day = p.date.day();
        l.month = p.date.month();
        l.year = p.date.year();
        l.code = codes_[size_t(line)]->text();
        l.description = plain ? base : base + p.suffix;
        l.account = accounts_[size_t(line)]->currentText();
        l.amount = amount;
        l.payment = p.collectionOrPayment;
        l.warnZero = p.warnZero;
        l.omitNote = p.lineOmitNote;
        record.journal.push_back(l);
        run.summary += accounts_[size_t(line)]->currentText() + u'-' + codes_[size_t(line)]->text() + u':'
                       + amounts_[size_t(line)]->text() + u'/';
    };
    if (CheckBoxA1->isChecked())
        post(kLineA, {date, QStringLiteral(" (Imp)")}, amountA);
    // Line B holds the tax for documents. In the other kinds it is a second amount, so it takes
    // the same suffix as line A.
    if (CheckBoxB1->isChecked())
        post(kLineB, {date, documents ? QStringLiteral(" ***IVA***") : QStringLiteral(" (Imp)")}, amountB);
    if (CheckBoxC1->isChecked())
        post(kLineC, {date, QStringLiteral(" (Tot)")}, amountC);
    // Lines D and E are posted on their own dates, not on the date in the heading.
    if (CheckBoxD1->isChecked())
        post(kLineD, {DateTimePickerD1->date(), QStringLiteral(" (Acc)"), CheckBoxPagD1->isChecked(), plain, true},
             parse(EditD1));
    // The settlement box of line E can stay ticked while UpdateMultiAccountVisibility hides it, so
    // a hidden box counts as not ticked. isHidden reports the explicit hiding and does not depend
    // on the window being on screen.
    if (CheckBoxE1->isChecked())
        post(kLineE,
             {DateTimePickerE1->date(), QStringLiteral(" (Saldo)"),
              CheckBoxPagE1->isChecked() && !CheckBoxPagE1->isHidden(), plain, true},
             parse(EditE1));

    // 5.
    if (!IsBlank(EditT1->text())) {
        // The text is built when "Tipo Operazione" is filled in; otherwise listText stays empty,
        // which later means no list record at all.
        run.listText = BuildMultiAccountRegistrationText();
        run.model = CheckBox1->isChecked();
        run.listYear = SpinEdit1->value();
        // The places reach the disk with the record, before anything is written.
        if (run.model)
            run.modelPlace = MultiAccountListServices().end(kMultiAccountModelListId);
        run.listPlace = MultiAccountListServices().end(run.listYear);
    }
    // With no line ticked the journal is not among the intended areas, and the run consists of the
    // lists and the log.
    record.intended = record.journal.empty() ? 0 : kPostedJournal;
    record.intended |= kMultiAccountListed | kMultiAccountLogged;
    // Encoded after the places are set, since this copy is what a completion after an interruption
    // reads.
    record.payload = encodeRun(run);
    // Every sheet and its totals taken, and the numbers known to be there, before the record is
    // written: a busy sheet is asked about holding nothing, and a refusal leaves nothing behind.
    PostingLocks locks;
    locks.AddJournalLines(record.journal);
    // One number is needed for each line, so three ticked lines ask for three.
    locks.NeedJournalNumbers(int(record.journal.size()));
    if (!locks.Take()) {
        if (!locks.TellGivenUp(QStringLiteral("La registrazione multipla [") + run.summary
                                   + QStringLiteral("] non è stata eseguita"),
                               QStringLiteral("Registrarla di nuovo")))
            ShowError(QStringLiteral("§§§ Nell'aggiornamento della Prima Nota: registrazione non eseguita"));
        return;
    }
    // The journal's posting flushes the record with the places of its rows, before writing them.
    if (!WriteDocumentPostingRecord(MultiAccountRecordPath(), record,
                                    record.journal.empty() ? Durability::Durable : Durability::KillSafe)) {
        // The locks taken above are let go before the message, so that other stations do not wait
        // for the user to close it.
        locks.Release();
        ShowError(QStringLiteral("§§§ Nell'aggiornamento della Prima Nota: registrazione non eseguita"));
        return;
    }
    // The outcome is told below from FailedJournalAccounts. A run that stays incomplete leaves its
    // record for the next attempt.
    continueMultiAccountRun(record, run, first);
    locks.Release();

    // 6-7. A registration the journal could not store is no success.
    ReportNumericError(numberError, QString());
    // Failed accounts take precedence over any success message. The plain confirmation appears
    // when ReportPostedJournalEntries returns false.
    if (!FailedJournalAccounts.isEmpty())
        ShowError(QStringLiteral("§§§ Nell'aggiornamento della Prima Nota [conti:") + FailedJournalAccounts + u']');
    else if (!ReportPostedJournalEntries(first))
        ShowInfo(QStringLiteral("Registrazione effettuata"));
}

// Derives the total from lines A and B and writes it to C, D and E. With A at 200, B ticked and 21
// per cent, B becomes 42 and the others 242; with B unticked they become 200. Passing false keeps
// the tax typed in B and renews the totals alone.
void TFormRegMultipla::RecomputeMultiAccountAmounts(bool recomputeVat)
{
    bool numberError = false;
    const double amount = ParseNumberFlag(EditA1->text(), JournalAmountFormatCode, numberError);
    double tax = 0;
    if (CheckBoxB1->isChecked()) {
        // The percentage counts for documents, the kind in which its box is shown. If it is blank,
        // the amount in line B is taken as it stands.
        if (recomputeVat && !IsBlank(EditB0->text()) && MultiAccountKind() == kMultiAccountDocuments) {
            tax = ParseNumberFlag(EditB0->text(), PercentPlusFormatCode, numberError) * amount / 100;
            EditB1->setText(RoundAndFormatNumber(tax, JournalAmountFormatCode, true));
        } else {
            tax = ParseNumberFlag(EditB1->text(), JournalAmountFormatCode, numberError);
        }
    }
    double total = amount + tax;
    EditC1->setText(RoundAndFormatNumber(total, JournalAmountFormatCode, true));
    // Both payment lines start from the full total; the user then changes them to split it into a
    // part paid and a balance.
    EditD1->setText(EditC1->text());
    EditE1->setText(EditC1->text());
    ReportNumericError(numberError, QString());
}

// Adapts captions, titles and ticks to the current kind. The ticks have to be settled before the
// closing call, which derives from them what is shown.
void TFormRegMultipla::ApplyMultiAccountKind()
{
    const int kind = MultiAccountKind();
    const bool ticksShown = kind != kMultiAccountTransfers;
    for (QCheckBox* tick : ticks_)
        tick->setVisible(ticksShown);
    CheckBox2->setVisible(ticksShown);
    // Cleared while hidden, because the posting reads this box and would otherwise drop the
    // suffixes by a choice the user cannot see.
    if (!ticksShown)
        CheckBox2->setChecked(false);
    LabelImportoA->setVisible(kind == kMultiAccountTransfers);

    // The tick boxes are hidden for transfers, so the two lines are fixed here: A for the account
    // the money leaves and E for the one it enters.
    if (kind == kMultiAccountTransfers) {
        CheckBoxA1->setChecked(true);
        CheckBoxE1->setChecked(true);
        CheckBoxB1->setChecked(false);
        CheckBoxC1->setChecked(false);
        CheckBoxD1->setChecked(false);
        GroupBox4_Part->setTitle(QStringLiteral(" Conto di Uscita (Prelievo) "));
        GroupBox1_Contr->setTitle(QStringLiteral(" Conto di Entrata (Versamento) "));
    } else if (kind == kMultiAccountOther) {
        // Line C is not renamed here, as its caption "Totale" serves all the kinds.
        CheckBoxA1->setText(QStringLiteral("Importo 1"));
        CheckBoxB1->setText(QStringLiteral("Importo 2"));
        CheckBoxD1->setText(QStringLiteral("Somma 1"));
        CheckBoxE1->setText(QStringLiteral("Somma 2"));
        GroupBox4_Part->setTitle(QStringLiteral(" Partita "));
        GroupBox1_Contr->setTitle(QStringLiteral(" Contropartita "));
    } else {
        GroupBox4_Part->setTitle(QStringLiteral(" Importi Documento "));
        GroupBox1_Contr->setTitle(QStringLiteral(" Importi Pagamento "));
        CheckBoxA1->setText(QStringLiteral("Importo"));
        CheckBoxB1->setText(QStringLiteral("IVA"));
        CheckBoxD1->setText(QStringLiteral("acconto"));
        CheckBoxE1->setText(QStringLiteral("a saldo"));
    }
    UpdateMultiAccountVisibility();
}

// Works out what is shown from the ticks and the kind. Hiding a box does not clear it, so a line
// that is ticked again shows its former values.
void TFormRegMultipla::UpdateMultiAccountVisibility()
{
    const int kind = MultiAccountKind();
    for (int i = 0; i < kLines; ++i) {
        const bool on = ticks_[size_t(i)]->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{amounts_[size_t(i)], accounts_[size_t(i)], codes_[size_t(i)],
                                                          choosers_[size_t(i)], descriptions_[size_t(i)]})
            w->setVisible(on);
    }
    for (QWidget* w : {static_cast<QWidget*>(DateTimePickerD1), static_cast<QWidget*>(LabelImportoD),
                       static_cast<QWidget*>(LabelDataD)})
        w->setVisible(CheckBoxD1->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(DateTimePickerE1), static_cast<QWidget*>(LabelImportoE),
                       static_cast<QWidget*>(LabelDataE)})
        w->setVisible(CheckBoxE1->isChecked());

    // Line A is a taxable base when line B is in use and a plain amount when it is not, so its
    // caption follows the tick of B.
    if (kind == kMultiAccountOther)
        CheckBoxA1->setText(QStringLiteral("Importo 1"));
    else
        CheckBoxA1->setText(CheckBoxB1->isChecked() ? QStringLiteral("Imponibile") : QStringLiteral("Importo"));
    const bool percentShown = CheckBoxB1->isChecked() && kind == kMultiAccountDocuments;
    EditB0->setVisible(percentShown);
    LabelPercent->setVisible(percentShown);
    // The settlement boxes depend on a program setting, on the kind and on the tick of their own
    // line.
    const bool settling = AutoUpdateReceiptsPaymentsAccount && kind != kMultiAccountTransfers;
    CheckBoxPagD1->setVisible(CheckBoxD1->isChecked() && settling);
    CheckBoxPagE1->setVisible(CheckBoxE1->isChecked() && settling);
}

// Sets texts, ticks and accounts for the current kind but not what is visible, so
// ApplyMultiAccountKind has to follow, as it does after each call.
void TFormRegMultipla::SetMultiAccountDefaults()
{
    // Transfers start from a wholly cleared form, since their lines B to D are hidden and old
    // values there would go unseen. The other kinds keep the codes already typed, apart from that
    // of line D, cleared below.
    const int kind = MultiAccountKind();
    if (kind == kMultiAccountTransfers)
        ClearMultiAccountForm();
    EditT1->clear();
    EditT2->clear();
    for (QLineEdit* amount : amounts_)
        amount->clear();
    EditD2->clear();
    CheckBoxA1->setChecked(true);
    CheckBoxE1->setChecked(true);
    CheckBoxB1->setChecked(kind != kMultiAccountTransfers);
    CheckBoxC1->setChecked(kind == kMultiAccountDocuments);
    CheckBoxD1->setChecked(false);
    CheckBoxPagD1->setChecked(false);
    CheckBoxPagE1->setChecked(kind == kMultiAccountDocuments);
    CheckBox2->setChecked(false);

    // Accounts are picked by prefix and not by position, so the defaults do not depend on the
    // order of the list.
    auto select = [this](int line, const char* prefix) {
        SelectComboItemByAccountPrefix(QString::fromLatin1(prefix), accounts_[size_t(line)]);
    };
    if (kind == kMultiAccountDocuments) {
        select(kLineA, "04");
        EditB0->setText(QStringLiteral("21"));
        select(kLineB, "05");
        select(kLineC, "06");
        select(kLineD, "01");
        select(kLineE, "01");
    } else if (kind == kMultiAccountTransfers) {
        select(kLineA, "01");
        select(kLineE, "02");
    } else {
        select(kLineA, "02");
        select(kLineB, "02");
        select(kLineC, "01");
        select(kLineD, "01");
        select(kLineE, "01");
    }
    // The labels come last because each description depends on the account selected above.
    RefreshMovementCodeLabels();
}

// Empties the fields of all kinds and resets the ticks, while the kind and the dates stay. As with
// the defaults, the caller refreshes the layout.
void TFormRegMultipla::ClearMultiAccountForm()
{
    EditT1->clear();
    EditT2->clear();
    for (int i = 0; i < kLines; ++i) {
        amounts_[size_t(i)]->clear();
        // Index -1 means no selection: the box shows a blank text, which ValidateMultiAccountLines
        // refuses for a ticked line.
        accounts_[size_t(i)]->setCurrentIndex(-1);
        codes_[size_t(i)]->clear();
    }
    EditB0->clear();
    CheckBoxA1->setChecked(true);
    CheckBoxB1->setChecked(true);
    CheckBoxC1->setChecked(true);
    CheckBoxE1->setChecked(true);
    CheckBoxD1->setChecked(false);
    CheckBoxPagD1->setChecked(false);
    CheckBoxPagE1->setChecked(true);
    CheckBox2->setChecked(false);
    RefreshMovementCodeLabels();
}

// Fills the form with the text kept for the current kind, or with the defaults when there is none
// yet. Both paths rely on the kind having been set before.
void TFormRegMultipla::RestoreMultiAccountKindState()
{
    const QString& remembered = MultiAccountKindState(MultiAccountKind());
    if (IsBlank(remembered))
        SetMultiAccountDefaults();
    else
        LoadText(remembered, true);
}

// Overwrites the text of the kind now selected; the texts of the other two kinds stay as they
// were.
void TFormRegMultipla::StoreMultiAccountKindState()
{
    MultiAccountKindState(MultiAccountKind()) = BuildMultiAccountRegistrationText();
}

void TFormRegMultipla::RefreshMovementCodeLabels()
{
    for (int i = 0; i < kLines; ++i)
        RefreshMovementCodeLabel(i);
}

// Has a side effect: it makes the line's account the active one. After a refresh of all the lines,
// the account of line E has been activated last.
void TFormRegMultipla::RefreshMovementCodeLabel(int line)
{
    if (line < 0 || line >= kLines)
        return;
    // The description comes from the code file of the line's account.
    ActivateAccountFromText(accounts_[size_t(line)]->currentText());
    descriptions_[size_t(line)]->setText(GetMovementCodeDescription(codes_[size_t(line)]->text()));
}

void TFormRegMultipla::BitBtn1Click()
{
    // Every registration is stored on the day typed for it: a text that is no day is refused first.
    if (!TypedDateStands(DateTimePickerT1, QStringLiteral("Data")))
        return;
    // The date of a payment line is checked when the line is ticked; otherwise it is neither shown
    // nor posted.
    if (CheckBoxD1->isChecked() && !TypedDateStands(DateTimePickerD1, CheckBoxD1->text() + QStringLiteral(", data")))
        return;
    if (CheckBoxE1->isChecked() && !TypedDateStands(DateTimePickerE1, CheckBoxE1->text() + QStringLiteral(", data")))
        return;
    if (!ValidateMultiAccountLines())
        return;
    PostMultiAccountRegistration();
    // With "Reg. in successione" ticked the window stays open with its fields, ready for the next
    // registration.
    if (!CheckBox_succ->isChecked())
        accept();
}

void TFormRegMultipla::BitBtn3Click()
{
    // Unticked before the row is loaded: LoadText would otherwise follow a change of kind with
    // that kind's remembered state, which would replace the fields just read from the row.
    CheckBox_iniz->setChecked(false);
    LoadMultiAccountRegistrationText(
        MultiAccountListServices().open(QStringLiteral("Elenco Descrizioni"), kMultiAccountModelListId));
}

// Opens the list of the year in the box, the same id that a posting writes to. Closing it without
// a choice leaves the form unchanged.
void TFormRegMultipla::BitBtn4Click()
{
    LoadMultiAccountRegistrationText(
        MultiAccountListServices().open(QStringLiteral("Riepilogo Registrazioni"), SpinEdit1->value()));
}

void TFormRegMultipla::Button_aeClick()
{
    // Adds the form as a model without posting anything: a plain append, with no record and no
    // transaction behind it.
    MultiAccountListServices().append(BuildMultiAccountRegistrationText(), kMultiAccountModelListId);
    ShowInfo(QStringLiteral("Elenco aggiornato"));
}

void TFormRegMultipla::Button1Click()
{
    if (!AskYesNo(QStringLiteral("Confermi impostazionidi default")))
        return;
    // The defaults change ticks by code, which sends no click, so the layout has to be refreshed
    // by the next call.
    SetMultiAccountDefaults();
    ApplyMultiAccountKind();
}

void TFormRegMultipla::Button2Click()
{
    if (!AskYesNo(QStringLiteral("Confermi azzeramento campi")))
        return;
    ClearMultiAccountForm();
    ApplyMultiAccountKind();
}

void TFormRegMultipla::RadioGroup1Click()
{
    // A click on the button already selected arrives here too. Without this test it would restore
    // the remembered state over what the user has typed.
    if (MultiAccountKind() == kind_)
        return;
    kind_ = MultiAccountKind();
    if (CheckBox_iniz->isChecked())
        RestoreMultiAccountKindState();
    ApplyMultiAccountKind();
}

// A tick changes which lines count, so the totals are renewed while the typed tax is kept: with
// 100 in A and 21 in B, unticking B takes the total from 121 to 100.
void TFormRegMultipla::CheckBoxLineClick()
{
    UpdateMultiAccountVisibility();
    RecomputeMultiAccountAmounts(false);
}

// Puts the amount into the standard format and passes the change on. A new base recomputes the tax
// from the percentage, while a tax typed by hand is kept and changes the totals. Lines C, D and E
// are the results, so an edit there stays in its own line.
void TFormRegMultipla::AmountExit(int line)
{
    QLineEdit* edit = amounts_[size_t(line)];
    edit->setText(ReformatNumberText(edit->text(), JournalAmountFormatCode, true));
    if (line == kLineA)
        RecomputeMultiAccountAmounts(true);
    else if (line == kLineB)
        RecomputeMultiAccountAmounts(false);
}

void TFormRegMultipla::PercentExit()
{
    // Formatted first, because the recomputation reads the percentage back from the box.
    EditB0->setText(ReformatNumberText(EditB0->text(), PercentPlusFormatCode, true));
    RecomputeMultiAccountAmounts(true);
}

void TFormRegMultipla::CodeExit(int line)
{
    QLineEdit* edit = codes_[size_t(line)];
    const QString code = NormalizeMovementCode(edit->text(), true);
    // The box is written when normalising changed the code; the label is refreshed in either case,
    // since the user may have typed a new code that was already in normal form.
    if (code != edit->text())
        edit->setText(code);
    RefreshMovementCodeLabel(line);
}

void TFormRegMultipla::ChooseCodeClick(int line)
{
    const QString account = accounts_[size_t(line)]->currentText();
    // Codes belong to an account, so without one there is nothing to choose from.
    if (IsBlank(account))
        return;
    ActivateAccountFromText(account);
    const QString code = ChooseMovementCode();
    if (code.isEmpty())
        return;
    // Reached with a real choice: closing the chooser gives an empty code, and the line then keeps
    // its former one.
    codes_[size_t(line)]->setText(code);
    descriptions_[size_t(line)]->setText(ChosenMovementCodeDescription);
}

// Catches double clicks on the five code boxes. Returning true ends the event there, so the box
// does not also select a word; every other event goes on to QDialog.
bool TFormRegMultipla::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < kLines; ++i) {
            if (watched == codes_[size_t(i)]) {
                ChooseCodeClick(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Checks the access right, then shows the window with the last state of its kind and keeps that
// state when the window closes.
void OpenMultiAccountPostingForm()
{
    if (!CheckModuleAccess(ModuleJournal, true, true))
        return;
    TSaveContoAttivo saved;
    SaveActiveAccount(saved);
    // The lines make other accounts active while the window is open.
    struct Restore {
        // A reference, so the saved account must be declared before this guard, as it is.
        const TSaveContoAttivo& saved;
        // Runs on every way out of the function, so the account active before is put back even
        // when the function is left early.
        ~Restore() { RestoreActiveAccount(saved); }
    } restore{saved};
    // Declared after the guard and therefore destroyed before it, so nothing the form does while
    // closing can change the account once it is restored.
    TFormRegMultipla form;
    form.InitMultiAccountForm();
    // The result is not needed here: the window opens in either case, and
    // PostMultiAccountRegistration repeats the attempt before it posts.
    CompleteInterruptedMultiAccountPosting();
    ShowFormModal(form);
    // The state is kept however the window was closed, by posting or by "Annulla".
    form.StoreMultiAccountKindState();
}

}  // namespace zel
