/*
 * Builds the code in pieces: consonants and vowels are picked from the surname and first name, the
 * date and sex are encoded, then come the town code and a check character over all of it. The
 * dialog feeds these functions from its edits and gets the town code from the town lookup, which
 * leaves its result in shared variables to be read right after the call. ShowFiscalCodeCalculator
 * sets up the form before showing it and afterwards looks only at the Returned flag.
 */
#include "masterdata/fiscal_code.h"

#include "archive/code_checks.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "masterdata/town_lookup.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace zel {

namespace {

bool isConsonant(ushort u)
{
    return (u >= 'B' && u <= 'D') || (u >= 'F' && u <= 'H') || (u >= 'J' && u <= 'N') || (u >= 'P' && u <= 'T')
           || (u >= 'V' && u <= 'Z');
}

bool isVowel(ushort u)
{
    return u == 'A' || u == 'E' || u == 'I' || u == 'O' || u == 'U';
}

// Keeps the wanted letters in their order of appearance and stops at the limit. Only a..z is
// folded to capitals, so accented letters, blanks and apostrophes match neither test and drop out.
QString collect(const QString& text, bool (*wanted)(ushort), int limit)
{
    QString result;
    for (const QChar c : text) {
        ushort u = c.unicode();
        if (u >= 'a' && u <= 'z')
            u = ushort(u - 'a' + 'A');
        if (wanted(u)) {
            result += QChar(u);
            if (result.size() == limit)
                break;
        }
    }
    return result;
}

QString padded(const QString& text)
{
    // Both fills and cuts: "FO" gives "FOX", "RSSOI" gives "RSS", and an empty text gives "XXX".
    return (text + QStringLiteral("XXX")).left(3);
}

// The edits take capitals as the user types.
void upperCaseWhileTyping(QLineEdit* edit)
{
    // textEdited fires only for the user's edits, so the setText below does not call this again,
    // and texts set by the program are not capitalised here. setText moves the cursor to the end,
    // so its position is saved and put back for typing in mid-word.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
}

}  // namespace

QString FiscalCodeConsonants(const QString& text)
{
    return collect(text, isConsonant, 4);
}

QString FiscalCodeVowels(const QString& text)
{
    return collect(text, isVowel, 3);
}

QString FiscalCodeSurnamePart(const QString& surname)
{
    const QString upper = surname.toUpper();
    // One or two characters are taken as they stand, in their own order, without sorting
    // consonants before vowels.
    if (upper.size() <= 2)
        return padded(upper);
    // Consonants come first and vowels only fill what is left: "ROSSI" gives "RSS" + "OI", cut to
    // "RSS".
    return padded(FiscalCodeConsonants(upper) + FiscalCodeVowels(upper));
}

QString FiscalCodeNamePart(const QString& firstName)
{
    const QString upper = firstName.toUpper();
    if (upper.size() <= 2)
        return padded(upper);
    // Up to four consonants are collected because the fourth decides the case. With four, the
    // second is skipped: "GIANFRANCO" gives G, N, F, R and so "GFR". With exactly three they are
    // the result, "MARCO" giving "MRC"; with fewer, vowels follow, "LUCA" giving "LCU".
    const QString consonants = FiscalCodeConsonants(upper);
    if (consonants.size() >= 4)
        return QString(consonants.at(0)) + consonants.at(2) + consonants.at(3);
    if (consonants.size() == 3)
        return consonants;
    return padded(consonants + FiscalCodeVowels(upper));
}

QString FiscalCodeDatePart(bool female, int year, int month, int day)
{
    if (day < 1 || day > 31 || month < 1 || month > 12)
        return QStringLiteral("****");
    static const char letters[] = "ABCDEHLMPRST";
    // The second modulo keeps the result in 0..99 for a negative year too, where % alone gives a
    // negative remainder: -1 becomes 99.
    const int twoDigits = ((year % 100) + 100) % 100;
    // Women have 40 added to the day, so 7 March 1960 is "60C07" for a man and "60C47" for a
    // woman.
    return QStringLiteral("%1").arg(twoDigits, 2, 10, QLatin1Char('0')) + QLatin1Char(letters[month - 1])
           + QStringLiteral("%1").arg(day + (female ? 40 : 0), 2, 10, QLatin1Char('0'));
}

QString ComputeFiscalCode(const QString& surname, const QString& firstName, bool female, int year, int month,
                          int day, const QString& townCode)
{
    // With a valid date and a town code of four characters this makes 3 + 3 + 5 + 4 = 15; the
    // check character is computed over the joined text, so it has to come last.
    const QString code = FiscalCodeSurnamePart(surname) + FiscalCodeNamePart(firstName)
                         + FiscalCodeDatePart(female, year, month, day) + townCode.trimmed().toUpper();
    return code + ComputeFiscalCodeCheckChar(code);
}

// --- TFormCodFis ----------------------------------------------------------------------------------

TFormCodFis::TFormCodFis(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCodFis"));
    setWindowTitle(QStringLiteral("Calcolo Codice Fiscale"));

    EditCognome = new QLineEdit(this);
    EditNome = new QLineEdit(this);
    EditLuogo = new QLineEdit(this);
    for (QLineEdit* edit : {EditCognome, EditNome, EditLuogo})
        upperCaseWhileTyping(edit);
    SpinGiorno = new QSpinBox(this);
    SpinGiorno->setRange(1, 31);
    SpinGiorno->setValue(1);
    SpinMese = new QSpinBox(this);
    SpinMese->setRange(1, 12);
    SpinMese->setValue(1);
    SpinAnno = new QSpinBox(this);
    // The range must be set before the value, since a spin box starts with 0..99 and would cut
    // 1960 to 99. Any year is accepted because the date part uses only its last two digits.
    SpinAnno->setRange(INT_MIN, INT_MAX);
    SpinAnno->setValue(1960);
    RadioSesso = new RadioGroupBox(QStringLiteral(" Sesso "), this);
    RadioSesso->setColumns(2);
    // The order matters: ComputeFiscalCodeOnForm reads index 1 as female.
    RadioSesso->setItems({QStringLiteral("Maschile"), QStringLiteral("Femminile")});
    RadioSesso->setItemIndex(0);
    LabelRisultato = new QLabel(QStringLiteral("-"), this);
    LabelRisultato->setAlignment(Qt::AlignCenter);
    LabelRisultato->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont resultFont = LabelRisultato->font();
    resultFont.setBold(true);
    resultFont.setPointSize(resultFont.pointSize() + 4);
    LabelRisultato->setFont(resultFont);

    BitBtnSfoglia = new QPushButton(QStringLiteral("Sfoglia ..."), this);
    // Push buttons in a dialog are auto-default unless told otherwise; switching it off on the
    // others leaves "Calcola" as the button that Enter presses from an edit.
    BitBtnSfoglia->setAutoDefault(false);
    BitBtnCalcola = new QPushButton(QStringLiteral("Calcola"), this);
    BitBtnRiporta = new QPushButton(QStringLiteral("Riporta"), this);
    BitBtnRiporta->setAutoDefault(false);
    // Stays hidden until a calculation finds the town, so the initial "-" of the result cannot be
    // handed back.
    BitBtnRiporta->hide();
    BitBtnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    BitBtnChiudi->setAutoDefault(false);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Cognome"), EditCognome);
    fields->addRow(QStringLiteral("Nome"), EditNome);
    auto* town = new QHBoxLayout;
    town->addWidget(EditLuogo, 1);
    town->addWidget(BitBtnSfoglia);
    fields->addRow(QStringLiteral("Luogo di nascita"), town);
    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel(QStringLiteral("giorno"), this));
    date->addWidget(SpinGiorno);
    date->addWidget(new QLabel(QStringLiteral("mese"), this));
    date->addWidget(SpinMese);
    date->addWidget(new QLabel(QStringLiteral("anno"), this));
    date->addWidget(SpinAnno);
    fields->addRow(QStringLiteral("Data di nascita"), date);

    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(BitBtnCalcola);
    buttons->addWidget(BitBtnRiporta);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnChiudi);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(RadioSesso);
    layout->addWidget(LabelRisultato);
    layout->addWidget(Panel1);

    connect(BitBtnCalcola, &QPushButton::clicked, this, &TFormCodFis::ComputeFiscalCodeOnForm);
    connect(BitBtnSfoglia, &QPushButton::clicked, this, &TFormCodFis::BrowseFiscalCodeTown);
    connect(BitBtnRiporta, &QPushButton::clicked, this, &TFormCodFis::RiportaClick);
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, sizeHint().height());
}

void TFormCodFis::SplitFullName(const QString& fullName)
{
    // The whole text goes into the surname first and stays there when no blank splits it. "DE
    // ROSSI MARIO" gives "DE ROSSI" and "MARIO".
    EditCognome->setText(fullName);
    EditNome->clear();
    const int blank = fullName.lastIndexOf(QLatin1Char(' '));
    if (!IsBlank(fullName) && blank >= 0) {
        EditCognome->setText(fullName.left(blank).trimmed());
        EditNome->setText(fullName.mid(blank + 1).trimmed());
    }
}

void TFormCodFis::ComputeFiscalCodeOnForm()
{
    // The lookup must run before TownLookupCode is read. When it finds nothing the code is
    // computed with an empty town part, still shown, but cannot be returned.
    const bool found = ShowTownLookup(EditLuogo->text(), false, false);
    BitBtnRiporta->setVisible(found && CanReturn);
    const QString townCode = found ? TownLookupCode : QString();
    LabelRisultato->setText(ComputeFiscalCode(EditCognome->text(), EditNome->text(), RadioSesso->itemIndex() == 1,
                                              SpinAnno->value(), SpinMese->value(), SpinGiorno->value(), townCode));
}

void TFormCodFis::BrowseFiscalCodeTown()
{
    const QString town = IsBlank(EditLuogo->text()) ? QStringLiteral("MA") : EditLuogo->text();
    if (ShowTownLookup(town, false, true))
        EditLuogo->setText(TownLookupTown);
}

void TFormCodFis::RiportaClick()
{
    // Set only here, so leaving the dialog in any other way makes ShowFiscalCodeCalculator give
    // back the old code.
    Returned = true;
    accept();
}

void TFormCodFis::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
}

QString ShowFiscalCodeCalculator(const QString& fullName, const QString& town, const QString& oldCode,
                                 bool canReturn)
{
    TFormCodFis form;
    // CanReturn has to be set before the form is shown, as each calculation reads it to decide
    // whether "Riporta" appears.
    form.CanReturn = canReturn;
    form.SplitFullName(fullName);
    // Capitalised here because the edit does so only while the user types.
    form.EditLuogo->setText(town.toUpper());
    ShowFormModal(form);
    return form.Returned ? form.LabelRisultato->text() : oldCode;
}

}  // namespace zel
