/*
 * Lets the user choose how the order quantity of under-stock articles is worked out, and narrows a
 * selection of articles to those below their minimum stock. The choice is kept twice in the
 * personalisation file: as one "|"-separated text that refills the dialog, and as six typed lines
 * that CurrentUnderStockRule reads back. ShowUnderStockQuantityRule ties the two together: it
 * fills the form from the text, runs it modally and writes the typed lines on OK.
 * SelectUnderStockArticles uses neither form and works directly on the ValidoSel flags of the
 * archive elements.
 */
#include "documents/under_stock_rule.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/role_accessors.h"
#include "core/calculator.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zel {

namespace {

// Personalisation lines: the settings text, then field, rule, value, factor, multiply, subtract.
constexpr int kSettingsLine = 462;
constexpr int kFieldLine = 498;
constexpr int kRuleLine = 499;
constexpr int kValueLine = 500;
constexpr int kFactorLine = 501;
constexpr int kMultiplyLine = 502;
constexpr int kSubtractLine = 503;
constexpr int kNumberCode = 17;

// Reads back the six lines that ShowUnderStockQuantityRule writes on OK. Reader and writer go
// through the same typed accessors, so a change of a line's type or number has to reach both.
UnderStockRule ruleFromSettings()
{
    UnderStockRule r;
    r.field = PersonalisationInteger(kFieldLine);
    r.rule = PersonalisationInteger(kRuleLine);
    r.value = PersonalisationReal(kValueLine);
    r.factor = PersonalisationReal(kFactorLine);
    r.multiply = PersonalisationFlag(kMultiplyLine);
    r.subtract = PersonalisationFlag(kSubtractLine);
    return r;
}

// "Sottrarre ... la Quantità Disponibile" needs the setting and the available-quantity field.
bool subtractsAvailable()
{
    return CommittedIncomingQuantitiesOn && ArticleArchiveHasField(68);
}

}  // namespace

UnderStockRule CurrentUnderStockRule()
{
    return ruleFromSettings();
}

// Returned by reference because the dialog code also assigns through it to store the new text.
QString& UnderStockRuleSettings()
{
    return PersonalisationText(kSettingsLine);
}

TFormQtaSsc::TFormQtaSsc(int articleCount)
{
    setObjectName(QStringLiteral("FormQtaSsc"));
    setWindowTitle(QStringLiteral("Calcolo Quantità per gli articoli Sottoscorta"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("In questa finestra è possibile definire come calcolare la quantità "));
    Label2 = new QLabel(QStringLiteral("da ordinare per ogni articolo che risulta sottoscorta"));
    Label4 = new QLabel(articleCount == 1 ? QStringLiteral("Un solo Articolo risulta sottoscorta")
                                          : QString::number(articleCount) + QStringLiteral(" Articoli risultano sottoscorta"));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label4);

    auto* group = new QGroupBox(QStringLiteral(" Quantità da ordinare per ogni articolo sottoscorta "));
    auto* items = new QGridLayout(group);
    // The position in this list is the rule number that Rule() returns and the settings store, so
    // reordering the captions would change the meaning of saved rules.
    const char* const captions[4] = {"quantità di default", "pari al valore di ...", "pari al campo \"Scorta Minima\"",
                                     "pari al campo ..."};
    for (int i = 0; i < 4; ++i) {
        RadioItems[i] = new QRadioButton(QString::fromUtf8(captions[i]));
        items->addWidget(RadioItems[i], i, 0);
        // clicked reports user action and not setChecked, which is why LoadSettings and this
        // constructor call RadioGroup1Click themselves.
        connect(RadioItems[i], &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
    }
    Edit1 = new QLineEdit;
    ComboBox1 = new QComboBox;
    // Entry n - 1 holds article field n, so index + 1 is the field number stored in the rule.
    // Without an articles archive the combo stays empty.
    RecArchivio* articles = ArticlesArchive.get();
    for (int n = 1; articles && n <= articles->Arita; ++n)
        ComboBox1->addItem(FormatTwoDigitsPositive(n) + QStringLiteral("  ") + GetArchiveFieldName(articles, n));
    items->addWidget(Edit1, 1, 1);
    items->addWidget(ComboBox1, 3, 1);
    layout->addWidget(group);

    auto* factor = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Moltiplicare la quantità ottenuta per il fattore ..."));
    Edit2 = new QLineEdit;
    factor->addWidget(CheckBox1);
    factor->addWidget(Edit2);
    layout->addLayout(factor);
    // The setting changes the caption alone; the stored flag is the same plain "subtract" in both
    // cases.
    CheckBox2 = new QCheckBox(subtractsAvailable()
                                  ? QStringLiteral("Sottrarre dal risultato la Quantità Disponibile")
                                  : QStringLiteral("Sottrarre dal risultato la Quantità Attuale in magazzino"));
    layout->addWidget(CheckBox2);
    for (QCheckBox* b : {CheckBox1, CheckBox2})
        connect(b, &QCheckBox::clicked, this, [this] { RadioGroup1Click(); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1Exit(); });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });

    Panel1 = new GradientWidget;
    auto* buttons = new QHBoxLayout(Panel1);
    BitBtn2 = new QPushButton(QStringLiteral("Calc"));
    BitBtn2->setToolTip(QStringLiteral("Visualizza la calcolatrice"));
    Button_Ok = new QPushButton(QStringLiteral("OK"));
    BitBtn1 = new QPushButton(QStringLiteral("Annulla"));
    // Without this, Enter in one of the edits could press a button, since push buttons in a
    // QDialog are auto-default unless told otherwise.
    for (QPushButton* b : {BitBtn2, Button_Ok, BitBtn1})
        b->setAutoDefault(false);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(Button_Ok);
    buttons->addWidget(BitBtn1);
    layout->addWidget(Panel1);
    connect(Button_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    RadioItems[0]->setChecked(true);
    RadioGroup1Click();
}

int TFormQtaSsc::Rule() const
{
    for (int i = 0; i < 4; ++i)
        if (RadioItems[i]->isChecked())
            return i;
    return 0;
}

// Takes the fields off the front of the text in the order ComposeSettings writes them. For
// "3|1|10|2|S|N|" the combo goes to index 2, the second radio button is checked, the edits get
// "10" and "2", and the first box alone is ticked. The combo must already be filled, because its
// count limits the accepted field.
void TFormQtaSsc::LoadSettings(const QString& text)
{
    QString line = text;
    const int field = ParseIntegerOrZero(TakePipeFieldTrimmed(line));
    // A field outside the article fields leaves the combo without a selection.
    ComboBox1->setCurrentIndex(field >= 1 && field <= ComboBox1->count() ? field - 1 : -1);
    const int rule = ParseIntegerOrZero(TakePipeFieldTrimmed(line));
    // A rule number outside 0..3 falls back to the default quantity, so one button ends up
    // checked.
    RadioItems[rule >= 0 && rule < 4 ? rule : 0]->setChecked(true);
    Edit1->setText(TakePipeFieldTrimmed(line));
    Edit2->setText(TakePipeFieldTrimmed(line));
    CheckBox1->setChecked(StartsWithS(TakePipeFieldTrimmed(line)));
    CheckBox2->setChecked(StartsWithS(TakePipeFieldTrimmed(line)));
    RadioGroup1Click();
}

// Keeps the edits as typed text rather than numbers. An empty combo selection has index -1 and is
// therefore written as field 0, which LoadSettings turns back into no selection.
QString TFormQtaSsc::ComposeSettings() const
{
    return AppendPipeField(QString::number(ComboBox1->currentIndex() + 1)) + AppendPipeField(QString::number(Rule()))
           + AppendPipeField(Edit1->text()) + AppendPipeField(Edit2->text())
           + AppendPipeField(FlagToSN(CheckBox1->isChecked())) + AppendPipeField(FlagToSN(CheckBox2->isChecked()));
}

// Hiding an editor does not clear it: its content is still composed into the settings and returns
// when the rule is chosen again.
void TFormQtaSsc::RadioGroup1Click()
{
    const int rule = Rule();
    Edit1->setVisible(rule == 1);
    ComboBox1->setVisible(rule == 3);
    Edit2->setVisible(CheckBox1->isChecked());
}

void TFormQtaSsc::Edit1Exit()
{
    Edit1->setText(ReformatNumberText(Edit1->text(), PercentPlusFormatCode, true));
}

void TFormQtaSsc::Edit2Exit()
{
    Edit2->setText(ReformatNumberText(Edit2->text(), kNumberCode, false));
}

void TFormQtaSsc::BitBtn2Click()
{
    ShowCalculator(QString(), false);
}

void TFormQtaSsc::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, Panel1);
    QDialog::showEvent(event);
}

// The text settings and the typed lines have different lifetimes here: the first follow whatever
// the form last showed, the second change on OK alone.
bool ShowUnderStockQuantityRule()
{
    RecArchivio* articles = ArticlesArchive.get();
    const int count = articles ? CountSelectedElements(articles->PE()) : 0;
    if (count == 0)
        return false;
    TFormQtaSsc form(count);
    form.LoadSettings(UnderStockRuleSettings());
    const bool confirmed = ShowFormModal(form) == QDialog::Accepted;
    if (confirmed) {
        // Blank edits count as 0 without reaching the parser. Both values are read whatever the
        // rule, even when their editor is hidden.
        const double value = IsBlank(form.Edit1->text()) ? 0 : ParseNumberOrWarn(form.Edit1->text(), kNumberCode);
        const double factor = IsBlank(form.Edit2->text()) ? 0 : ParseNumberOrWarn(form.Edit2->text(), kNumberCode);
        PersonalisationInteger(kFieldLine) = form.ComboBox1->currentIndex() + 1;
        PersonalisationInteger(kRuleLine) = form.Rule();
        PersonalisationReal(kValueLine) = value;
        PersonalisationReal(kFactorLine) = factor;
        // A tick with a zero or blank factor is stored as "do not multiply", so the caller cannot
        // wipe out the quantity. The settings text still keeps the tick for the next opening.
        PersonalisationFlag(kMultiplyLine) = form.CheckBox1->isChecked() && factor != 0;
        PersonalisationFlag(kSubtractLine) = form.CheckBox2->isChecked();
    }
    UnderStockRuleSettings() = form.ComposeSettings();
    return confirmed;
}

// Narrows the selection in place and can clear it completely, also when it then returns false.
// With active off it leaves the selection untouched and lets the caller go on.
bool SelectUnderStockArticles(RecArchivio* archive, bool active)
{
    if (!archive)
        return false;
    if (!active)
        return true;
    const int minimumField = GetPredefinedFieldNumber(archive, FieldRole::ArticleMinimumStock);
    int quantityField = GetPredefinedFieldNumber(archive, FieldRole::ArticleCurrentQuantity);
    // The available quantity replaces the current one for the whole run, so the two are not mixed
    // between articles.
    if (CommittedIncomingQuantitiesOn && HasPredefinedField(archive, FieldRole::ArticleAvailableQuantity))
        quantityField = GetPredefinedFieldNumber(archive, FieldRole::ArticleAvailableQuantity);
    if (minimumField == 0 || quantityField == 0) {
        ShowError(QStringLiteral("Campi \"scorta minima\" e/o \"Quantità Attuale\" non definiti"));
        return false;
    }
    // One flag serves every parse, so bad numbers cause a single message after the loop instead of
    // one per article.
    bool errorFlag = false;
    int left = 0;
    for (ELEM& element : archive->Elements) {
        if (!element.ValidoSel)
            continue;
        const double quantity =
            ParseNumberFlag(GetElementFieldValueTrim(archive, &element, quantityField), QuantityFormatCode, errorFlag);
        const double minimum =
            ParseNumberFlag(GetElementFieldValueTrim(archive, &element, minimumField), QuantityFormatCode, errorFlag);
        // With a minimum of 10, a quantity of 9 stays selected and a quantity of 10 is dropped.
        element.ValidoSel = quantity < minimum;
        left += element.ValidoSel ? 1 : 0;
    }
    // Bad numbers are reported but do not stop the operation; the result depends on how many
    // articles are left.
    if (errorFlag)
        ShowError(QStringLiteral("Dati numerici errati"));
    if (left == 0) {
        ShowInfo(QStringLiteral("Gli articoli selezionati non sono in \"sottoscorta\"."));
        return false;
    }
    return true;
}

}  // namespace zel
