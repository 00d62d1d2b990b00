/*
 * Provides two modal choosers, one for the account to work on and one for the journal sheet to
 * open, both with two quick-account buttons. A quick button holds an account name and its number,
 * where zero means no usable account; the numbers are kept in the personalisation data between
 * uses. Changes made in a dialog stay in its own fields until it is confirmed, and then go to the
 * shared active-account, month and year globals. The account chooser writes them in its OK
 * handler, while for the sheet chooser ChooseJournalSheet does so after the form has closed.
 */
#include "accounting/journal_choosers.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_forms.h"
#include "archive/personalisation.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/users_rights.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kJournalModule = 13;
constexpr int kFirstQuickAccountLine = 24;

void ShowQuickButton(QPushButton* button, const QuickAccountButton& quick)
{
    // The caption and the enabled state are decided separately: a name that matches no account is
    // still shown, but its button cannot be pressed.
    button->setText(quick.name.isEmpty() ? QStringLiteral("...") : ShortenWithEllipsis(quick.name, 15));
    button->setEnabled(quick.number > 0);
}

// "OK", "Annulla" and "Help" of the choosers, in a row with the help apart on the left.
QHBoxLayout* ChooserButtonRow(QWidget* form, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help)
{
    ok = FormButton(QStringLiteral("OK"), form);
    cancel = FormButton(QStringLiteral("Annulla"), form);
    help = FormButton(QStringLiteral("Help"), form);
    auto* row = new QHBoxLayout;
    row->addWidget(help);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(ok);
    return row;
}

// The two quick-account buttons of a chooser in its group, each beside the "<" that puts the chosen
// account on it.
template <class Chooser>
void AddQuickButtons(Chooser* form, QGroupBox* group, const QString& caption)
{
    auto* quickLayout = new QGridLayout(group);
    // Any form used as Chooser must have ButtonQuick and ButtonUpdate with two places, and
    // QuickClick and UpdateQuickClick taking the index 0 or 1.
    for (int i = 0; i < 2; ++i) {
        form->ButtonQuick[size_t(i)] = FormButton(caption, group, QStringLiteral("Seleziona il conto indicato sul tasto"));
        form->ButtonUpdate[size_t(i)] =
            FormButton(QStringLiteral("<"), group, QStringLiteral("Aggiorna il tasto rapido con il conto attivo"));
        quickLayout->addWidget(form->ButtonQuick[size_t(i)], i, 0);
        quickLayout->addWidget(form->ButtonUpdate[size_t(i)], i, 1);
        // The index is captured by value because the loop variable is gone by the time of a click.
        // Naming the form as context ends the connection when the form is destroyed.
        QObject::connect(form->ButtonQuick[size_t(i)], &QPushButton::clicked, form, [form, i] { form->QuickClick(i); });
        QObject::connect(form->ButtonUpdate[size_t(i)], &QPushButton::clicked, form,
                         [form, i] { form->UpdateQuickClick(i); });
    }
}

QString QuickAccountName(int number)
{
    // Zero stands for a button without an account and gives an empty name, which is later shown as
    // "...".
    return number > 0 ? GetAccountNameByNumber(QString::number(number)) : QString();
}

}  // namespace

int& QuickAccount(int which)
{
    return PersonalisationInteger(kFirstQuickAccountLine + (which == 2 ? 1 : 0));
}

// Goes from the name to the account code and from there to the number. An unknown name keeps its
// text but gets number 0, which disables the button.
QuickAccountButton ResolveQuickAccountButton(const QString& name)
{
    QuickAccountButton quick;
    quick.name = name;
    const QString code = FindAccountCodeByName(name);
    quick.number = code.isEmpty() ? 0 : ParseIntegerOrZero(ExtractAccountNumber(code));
    return quick;
}

// --- "Scelta Conto Attivo" -----------------------------------------------------------------------------

TFormpScCont::TFormpScCont(bool asActiveAccount, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormpScCont"));
    // The flag changes the window title and nothing else; in both cases the confirmed account
    // becomes the active one.
    setWindowTitle(asActiveAccount ? QStringLiteral("Scelta Conto Attivo") : QStringLiteral("Conto da movimentare"));
    ComboBoxConto = new QComboBox(this);
    FillAccountComboBox(ComboBoxConto, false);
    TrySelectComboBoxItem(ActiveAccountName, ComboBoxConto);
    auto* group = new QGroupBox(QStringLiteral(" Tasti di scelta rapidi "), this);
    AddQuickButtons(this, group, QString());
    // Stored numbers are turned into names and then looked up again, so an account that can no
    // longer be found by name ends up with number 0.
    for (int i = 0; i < 2; ++i)
        Quick[size_t(i)] = ResolveQuickAccountButton(QuickAccountName(QuickAccount(i + 1)));
    QHBoxLayout* buttons = ChooserButtonRow(this, BitBtnOk, BitBtnAnnulla, BitBtnHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Conto Attivo"), this));
    layout->addWidget(ComboBoxConto);
    layout->addWidget(group);
    layout->addLayout(buttons);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFormpScCont::BitBtnOkClick);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("prima_nota\\scegli_conto.html")); });
    ShowQuickButtons();
}

void TFormpScCont::ShowQuickButtons()
{
    for (int i = 0; i < 2; ++i)
        ShowQuickButton(ButtonQuick[size_t(i)], Quick[size_t(i)]);
}

// A quick button is a choice and a confirmation in one: it selects its account and closes the
// dialog as OK does.
void TFormpScCont::QuickClick(int which)
{
    TrySelectComboBoxItem(Quick[size_t(which)].name, ComboBoxConto);
    BitBtnOkClick();
}

void TFormpScCont::UpdateQuickClick(int which)
{
    // Changes the button in this dialog only; the setting is written by BitBtnOkClick, so
    // cancelling drops the change.
    Quick[size_t(which)] = ResolveQuickAccountButton(ComboBoxConto->currentText());
    ShowQuickButtons();
}

void TFormpScCont::BitBtnOkClick()
{
    // Activates the account, then saves both quick numbers, whether or not they were changed. A
    // button without an account is saved as 0.
    ActivateAccountByName(ComboBoxConto->currentText());
    QuickAccount(1) = Quick[0].number;
    QuickAccount(2) = Quick[1].number;
    accept();
}

bool ChooseActiveAccount(bool asActiveAccount)
{
    // Without access the result is false, the same as when the user cancels, and no form is
    // created.
    if (!CheckModuleAccess(kJournalModule, false, true))
        return false;
    TFormpScCont form(asActiveAccount);
    return ShowFormModal(form) == QDialog::Accepted;
}

// --- "Visualizza scheda del" ---------------------------------------------------------------------------

TFormpScSche::TFormpScSche(const QString& title, bool withAccount, QWidget* parent)
    : QDialog(parent), withAccount_(withAccount)
{
    setObjectName(QStringLiteral("FormpScSche"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Visualizza scheda del") : title);
    LabelConto = new QLabel(QStringLiteral("Conto Attivo:"), this);
    ComboBoxConto = new QComboBox(this);
    FillAccountComboBox(ComboBoxConto, false);
    RadioGroupMese = new QGroupBox(QStringLiteral(" Mese ... "), this);
    auto* months = new QGridLayout(RadioGroupMese);
    static const char* const names[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                        "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
    for (int m = 0; m < 12; ++m) {
        RadioMese[size_t(m)] = new QRadioButton(QString::fromLatin1(names[m]), RadioGroupMese);
        months->addWidget(RadioMese[size_t(m)], m % 6, m / 6);
    }
    LabelAnno = new QLabel(QStringLiteral("Anno"), this);
    EditAnno = new QSpinBox(this);
    EditAnno->setRange(0, 9999);
    ButtonPrec = FormButton(QStringLiteral("Mese Precedente"), this);
    ButtonSucc = FormButton(QStringLiteral("Mese Successivo"), this);
    LabelSchedaUnica = new QLabel(QStringLiteral("Scheda Unica"), this);
    QFont bold = LabelSchedaUnica->font();
    bold.setBold(true);
    LabelSchedaUnica->setFont(bold);
    GroupQuick = new QGroupBox(QStringLiteral(" Tasti di scelta rapidi "), this);
    AddQuickButtons(this, GroupQuick, QStringLiteral("..."));
    QHBoxLayout* buttons = ChooserButtonRow(this, BitBtnOk, BitBtnAnnulla, BitBtnHelp);

    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(LabelConto);
    accountRow->addWidget(ComboBoxConto, 1);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(LabelAnno);
    yearRow->addWidget(EditAnno);
    yearRow->addWidget(ButtonPrec);
    yearRow->addWidget(ButtonSucc);
    yearRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(accountRow);
    layout->addWidget(RadioGroupMese);
    layout->addLayout(yearRow);
    layout->addWidget(LabelSchedaUnica);
    layout->addWidget(GroupQuick);
    layout->addLayout(buttons);

    // A missing or invalid active month starts the choice at January.
    SetMonth(ActiveJournalMonth >= 1 && ActiveJournalMonth <= 12 ? ActiveJournalMonth : 1);
    EditAnno->setValue(ActiveJournalYear);
    LabelConto->setVisible(withAccount);
    ComboBoxConto->setVisible(withAccount);
    // Without an account choice the quick buttons keep their "..." caption, and the Quick entries
    // are neither filled here nor saved later.
    if (withAccount) {
        TrySelectComboBoxItem(ActiveAccountName, ComboBoxConto);
        for (int i = 0; i < 2; ++i)
            Quick[size_t(i)].name = QuickAccountName(QuickAccount(i + 1));
        ShowQuickButtons();
    }
    // Called directly because the combo box is connected further down, so the selection made above
    // has not triggered it.
    ShowSheetChoiceForAccountType();

    connect(ButtonPrec, &QPushButton::clicked, this, &TFormpScSche::ButtonPrecClick);
    connect(ButtonSucc, &QPushButton::clicked, this, &TFormpScSche::ButtonSuccClick);
    connect(ComboBoxConto, &QComboBox::currentIndexChanged, this, &TFormpScSche::ShowSheetChoiceForAccountType);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFormpScSche::BitBtnOkClick);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("prima_nota\\apri_scheda.html")); });
}

int TFormpScSche::Month() const
{
    for (int m = 0; m < 12; ++m)
        if (RadioMese[size_t(m)]->isChecked())
            return m + 1;
    return 1;
}

int TFormpScSche::Year() const
{
    return EditAnno->value();
}

void TFormpScSche::SetMonth(int month)
{
    // Wraps around the year: 0 gives index 11, December, and 13 gives index 0, January.
    RadioMese[size_t((month - 1 + 12) % 12)]->setChecked(true);
}

void TFormpScSche::ButtonPrecClick()
{
    // Going back from January also lowers the year, so January 2024 leads to December 2023. The
    // spin box stops the year at 0.
    if (Month() == 1) {
        SetMonth(12);
        EditAnno->setValue(Year() - 1);
    } else {
        SetMonth(Month() - 1);
    }
}

void TFormpScSche::ButtonSuccClick()
{
    // The mirror of ButtonPrecClick: December 2024 leads to January 2025.
    if (Month() == 12) {
        SetMonth(1);
        EditAnno->setValue(Year() + 1);
    } else {
        SetMonth(Month() + 1);
    }
}

// A single-sheet account has no separate sheet for a month, so the month and year controls give
// way to the "Scheda Unica" label. Hidden controls keep their values, and Month and Year still
// return them.
void TFormpScSche::ShowSheetChoiceForAccountType()
{
    bool single = false;
    // With an account choice the type comes from the account selected in the combo box, which is
    // not active yet; otherwise the active account's flag decides.
    if (withAccount_) {
        const int number = ParseIntegerOrZero(ExtractAccountNumber(FindAccountCodeByName(ComboBoxConto->currentText())));
        single = IsSingleSheetAccountType(GetAccountTypeByNumber(number));
    } else {
        single = ActiveAccountSingleSheet;
    }
    LabelSchedaUnica->setVisible(single);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroupMese, LabelAnno, EditAnno, ButtonPrec, ButtonSucc})
        w->setVisible(!single);
}

void TFormpScSche::ShowQuickButtons()
{
    for (int i = 0; i < 2; ++i) {
        // Looks the number up again from the name, so callers need to set just the name before
        // calling this.
        Quick[size_t(i)] = ResolveQuickAccountButton(Quick[size_t(i)].name);
        ShowQuickButton(ButtonQuick[size_t(i)], Quick[size_t(i)]);
    }
}

void TFormpScSche::QuickClick(int which)
{
    // Without an account choice there is nothing to select, and the button simply confirms the
    // month and year.
    if (withAccount_)
        TrySelectComboBoxItem(Quick[size_t(which)].name, ComboBoxConto);
    BitBtnOkClick();
}

void TFormpScSche::UpdateQuickClick(int which)
{
    if (!withAccount_)
        return;
    Quick[size_t(which)].name = ComboBoxConto->currentText();
    ShowQuickButtons();
}

void TFormpScSche::BitBtnOkClick()
{
    // A year that old is most likely a typing slip; the user is told but keeps the choice.
    if (Year() < 1980)
        ShowInfo(QStringLiteral("Attenzione! Anno non corretto, precedente al 1980"));
    // ChooseJournalSheet tests this flag and not the dialog's result, so it must be set before the
    // form closes.
    OkPressed = true;
    accept();
}

// Leaves the shared state untouched unless the user confirms. The form is a local object that
// still exists after closing, which is why its controls can be read here.
bool ChooseJournalSheet(const QString& title, bool withAccount)
{
    TFormpScSche form(title, withAccount);
    ShowFormModal(form);
    if (!form.OkPressed)
        return false;
    ActiveJournalMonth = form.Month();
    ActiveJournalYear = form.Year();
    // The active month and year and those of the journal sheet are set together, so both pairs
    // name the same sheet.
    JournalSheetMonth = ActiveJournalMonth;
    JournalSheetYear = ActiveJournalYear;
    // The account and the quick numbers are written only if the user could choose them; otherwise
    // the empty Quick entries would overwrite the saved settings with zeros.
    if (withAccount) {
        ActivateAccountByName(form.ComboBoxConto->currentText());
        QuickAccount(1) = form.Quick[0].number;
        QuickAccount(2) = form.Quick[1].number;
    }
    return true;
}

}  // namespace zel
