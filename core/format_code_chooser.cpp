/*
 * Turns one integer code for the rounding and display of numbers into words, and into the choices
 * of a dialog and back. Negative codes stand for integers rounded to a multiple, 0 to 8 for the
 * integer styles, and decimal styles start at 10. ShowNumberFormatDialog puts the code in
 * EditedFormatCode, lets InitialiseFromCode set the controls and returns the variable once the
 * modal form closes; OK overwrites it with GetChosenFormatCode. Choices made meanwhile lead to
 * RecomputeFormatExample, which formats a sample number with the code chosen so far.
 * DescribeNumberFormatType, InitialiseFromCode and GetChosenFormatCode hold the same numbering and
 * must change together.
 */
#include "core/format_code_chooser.h"

#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

struct FormatCodeChooserState {
    int EditedFormatCode = 0;
};

FormatCodeChooserState formatCodeChooserState;

}  // namespace

// Bound to the field, not to a copy: the reset below assigns a fresh struct in place, so the
// reference stays good and reads 0 afterwards.
int& EditedFormatCode = formatCodeChooserState.EditedFormatCode;

namespace {

StateResetRegistration resetChooser([] { formatCodeChooserState = FormatCodeChooserState(); });

// The page numbers follow the order of the addTab calls in the constructor.
constexpr int kIntegerPage = 0;
constexpr int kDecimalPage = 1;
constexpr int kOtherMultiple = 5;  // "Altro"

// The index is the position in RadioGroup2, not the count of digits: 3 is four digits, 4 is six
// and 5 is eight. There is no range check, so callers must keep to 0 to 5.
QString DigitsWord(int index)
{
    static const char* const words[] = {"una cifra/", "due cifre/", "tre cifre/", "quattro cifre/", "sei cifre/",
                                        "otto cifre/"};
    return QString::fromUtf8(words[index]);
}

// Indexes 0 to 3 match the positions in RadioGroup3 when three or more digits are chosen. Index 4,
// "se serve", is used for one digit only, whose list has an order of its own.
QString DisplayWord(int index)
{
    static const char* const words[] = {"se diverse da zero", "quante ne servono", "sempre", "minimo due",
                                        "se serve"};
    return QString::fromUtf8(words[index]);
}

QString DecimalWords(int digits, int display)
{
    return QStringLiteral("Decimale/") + DigitsWord(digits) + DisplayWord(display);
}

}  // namespace

// Gives an empty text for a code outside the numbering, such as 9, 19 or 33.
QString DescribeNumberFormatType(int code)
{
    // Three display rules for each of two, three and four digits. Code 14 gives (14 - 10) / 3 + 1
    // = 2 and (14 - 10) % 3 = 1: "Decimale/tre cifre/quante ne servono".
    if (code >= 10 && code <= 18)
        return DecimalWords((code - 10) / 3 + 1, (code - 10) % 3);
    switch (code) {
    case 21:
        return DecimalWords(0, 4);
    case 22:
        return DecimalWords(0, 2);
    // "minimo due" came to three and four digits outside the block of threes above, hence these
    // two single codes.
    case 23:
        return DecimalWords(2, 3);
    case 24:
        return DecimalWords(3, 3);
    default:
        break;
    }
    if (code >= 25 && code <= 28)
        return DecimalWords(4, code - 25);
    if (code >= 29 && code <= 32)
        return DecimalWords(5, code - 29);
    // The multiple is the code without its sign: -50 is described by 50. Widening to 64 bits
    // before the negation keeps the lowest int from overflowing.
    if (code < 0)
        return QStringLiteral("Intero/di ") + FormatIntegerBlankZero(-static_cast<qint64>(code));
    if (code >= 0 && code <= 8) {
        static const char* const words[] = {"Senza punti migliaia", "Unità", "Decine", "Centinaia", "Migliaia",
                                            "Unità,00", "Decine,00", "Centinaia,00", "Migliaia,00"};
        return QStringLiteral("Intero/") + QString::fromUtf8(words[code]);
    }
    return {};
}

// Only builds and connects the controls; no choice is set and RadioGroup3 has no items until
// InitialiseFromCode runs, which must come before the form is shown.
TFormArroSc::TFormArroSc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormArroSc"));
    setWindowTitle(QStringLiteral("Arrotondamento"));
    auto* layout = new QVBoxLayout(this);

    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet2 = new QWidget(PageControl1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Interi"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Decimali"));
    layout->addWidget(PageControl1);

    auto* integerLayout = new QHBoxLayout(TabSheet1);
    RadioGroup1 = new RadioGroupBox(TabSheet1);
    // The position is the value: 0 to 4 are the codes themselves and the last item is
    // kOtherMultiple, so items cannot be reordered without changing the meaning of stored codes.
    RadioGroup1->setItems({QStringLiteral("Senza punti migliaia"), QStringLiteral("Unità"), QStringLiteral("Decine"),
                           QStringLiteral("Centinaia"), QStringLiteral("Migliaia"), QStringLiteral("Altro")});
    integerLayout->addWidget(RadioGroup1);
    auto* integerRight = new QVBoxLayout;
    Label2 = new QLabel(QStringLiteral("Arrotondare esattamente di"), TabSheet1);
    Edit1 = new QLineEdit(TabSheet1);
    RadioGroup4 = new RadioGroupBox(TabSheet1);
    RadioGroup4->setItems({QStringLiteral("Senza cifre decimali"), QStringLiteral("Con due zeri (...,00)")});
    integerRight->addWidget(Label2);
    integerRight->addWidget(Edit1);
    integerRight->addWidget(RadioGroup4);
    integerRight->addStretch();
    integerLayout->addLayout(integerRight);

    auto* decimalLayout = new QHBoxLayout(TabSheet2);
    RadioGroup2 = new RadioGroupBox(QStringLiteral(" Cifre "), TabSheet2);
    RadioGroup2->setItems({QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre"),
                           QStringLiteral("quattro"), QStringLiteral("sei"), QStringLiteral("otto")});
    // Its items depend on the digits chosen, so FillDisplayItems supplies them.
    RadioGroup3 = new RadioGroupBox(QStringLiteral(" Visualizzare le cifre decimali "), TabSheet2);
    decimalLayout->addWidget(RadioGroup2);
    decimalLayout->addWidget(RadioGroup3);

    GroupBox1 = new QGroupBox(this);
    auto* exampleLayout = new QHBoxLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("Esempio: il numero"), GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    Label3 = new QLabel(QStringLiteral("risulterà"), GroupBox1);
    Edit3 = new QLineEdit(GroupBox1);
    Edit3->setToolTip(QStringLiteral("Ricalcola"));
    Edit3->setReadOnly(true);
    CheckBox1 = new QCheckBox(QStringLiteral("Utilizza i decimali"), GroupBox1);
    exampleLayout->addWidget(Label1);
    exampleLayout->addWidget(Edit2);
    exampleLayout->addWidget(Label3);
    exampleLayout->addWidget(Edit3);
    exampleLayout->addWidget(CheckBox1);
    layout->addWidget(GroupBox1);

    JvGradient1 = new GradientWidget(this);
    // Both names point to one widget, which FormShow takes into account when colouring.
    Panel1 = JvGradient1;
    auto* buttons = new QHBoxLayout(JvGradient1);
    BitBtn1 = new QPushButton(QStringLiteral("&OK"), JvGradient1);
    BitBtn2 = new QPushButton(QStringLiteral("&Annulla"), JvGradient1);
    BitBtn3 = new QPushButton(QStringLiteral("Help"), JvGradient1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    layout->addWidget(JvGradient1);

    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { RadioGroup1Click(); });
    connect(RadioGroup2, &RadioGroupBox::itemClicked, this, [this] { RadioGroup2Click(); });
    connect(RadioGroup3, &RadioGroupBox::itemClicked, this, [this] { RadioGroup3Click(); });
    // The integer and the decimal display choices need the same reaction, a new example, so they
    // share a handler.
    connect(RadioGroup4, &RadioGroupBox::itemClicked, this, [this] { RadioGroup3Click(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // Qt tells after the change; the page left is the one shown before.
        const int left = shownPage_;
        // Updated during initialisation as well, so that the next change by the user starts from
        // the right page.
        shownPage_ = index;
        if (!initialising_)
            PageControl1Changing(left);
    });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { RecomputeFormatExample(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    // The filters see keys, loss of focus and clicks before the edits do. Edit3 is read-only, and
    // a click on it is a request to compute again.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    Edit3->installEventFilter(this);
}

void TFormArroSc::FillDisplayItems()
{
    // Two digits have no "minimo due", which would say the same as "sempre". The first three
    // positions are alike for every choice but one digit, so GetChosenFormatCode can add the
    // position straight into the code.
    QStringList items;
    if (RadioGroup2->itemIndex() == 0)
        items = {QStringLiteral("se serve"), QStringLiteral("sempre")};
    else if (RadioGroup2->itemIndex() == 1)
        items = {QStringLiteral("se diverse da zero"), QStringLiteral("quante ne servono"), QStringLiteral("sempre")};
    else
        items = {QStringLiteral("se diverse da zero"), QStringLiteral("quante ne servono"), QStringLiteral("sempre"),
                 QStringLiteral("minimo due")};
    RadioGroup3->setItems(items);
    // The old position could mean another rule in the new list, so the choice goes back to the
    // first. A caller wanting another rule must set it after this call.
    RadioGroup3->setItemIndex(0);
}

// The check box, not the page shown, decides between decimal and integer codes.
int TFormArroSc::GetChosenFormatCode()
{
    if (CheckBox1->isChecked()) {
        const int d = RadioGroup2->itemIndex();
        const int s = RadioGroup3->itemIndex();
        if (d == 0)
            return s == 1 ? 22 : 21;
        // Six digits take 25 to 28 and eight digits 29 to 32, one code for each of the four
        // display rules.
        if (d == 4)
            return 25 + s;
        if (d == 5)
            return 29 + s;
        // These two must be caught before the formula below: three digits with position 3 would
        // give 3 + 6 + 7 = 16, which is already four digits with "se diverse da zero".
        if (s == 3 && d == 2)
            return 23;
        if (s == 3 && d == 3)
            return 24;
        // Two digits with "sempre" give 2 + 3 + 7 = 12; four digits with "sempre" give 2 + 9 + 7 =
        // 18, the last of the block.
        return s + 3 * d + 7;
    }
    const int i = RadioGroup1->itemIndex();
    if (i == kOtherMultiple) {
        bool error = false;
        // The first parse only reports the error; the text is parsed again to show the warning,
        // and the code is then 0. As the example also asks for the code, the warning is not
        // limited to OK. A multiple of 50 becomes -50.
        const int multiple = ParseIntegerFlag(Edit1->text(), error);
        if (error) {
            ParseIntegerOrWarn(Edit1->text());  // shows "Valore numerico errato (...)"
            return 0;
        }
        return -multiple;
    }
    if (i >= 1 && i <= 4)
        return i + 4 * std::max(RadioGroup4->itemIndex(), 0);
    return 0;
}

void TFormArroSc::InitialiseFromCode(int code)
{
    // Setting the text and the page below emits signals whose handlers would compute an example
    // from half-set controls; the flag holds them off.
    initialising_ = true;
    const bool decimal = code >= 10 && code <= 40;
    CheckBox1->setChecked(decimal);
    PageControl1->setCurrentIndex(decimal ? kDecimalPage : kIntegerPage);
    // Set by hand because currentChanged is not emitted when the page was already the current one.
    shownPage_ = PageControl1->currentIndex();
    Edit2->setText(QStringLiteral("1263,4264"));
    RadioGroup4->setItemIndex(0);
    RadioGroup2->setItemIndex(1);
    FillDisplayItems();
    if (code < 0) {
        RadioGroup1->setItemIndex(kOtherMultiple);
        Edit1->setText(FormatIntegerBlankZero(-static_cast<qint64>(code)));
    } else {
        Edit1->setText(QStringLiteral("1"));
        RadioGroup1->setItemIndex(0);
        if (decimal) {
            int digits = 0;
            int display = 0;
            // The reverse of the formula in GetChosenFormatCode: 17 gives 7 / 3 + 1 = 3, four
            // digits, and 7 % 3 = 1, "quante ne servono".
            if (code <= 20) {
                digits = (code - 10) / 3 + 1;
                display = (code - 10) % 3;
            } else if (code == 21 || code == 22) {
                digits = 0;
                display = code - 21;
            } else if (code == 23 || code == 24) {
                // 23 becomes position 2, three digits, and 24 position 3, four digits.
                digits = code - 21;
                display = 3;
            } else if (code >= 29 && code <= 32) {
                digits = 5;
                display = code - 29;
            } else {
                // Codes 33 to 40 have no item of their own: the last "sei" one stands for them.
                digits = 4;
                display = std::min(code - 25, 3);
            }
            RadioGroup2->setItemIndex(digits);
            // Needed again since the digits have changed, and before the display choice, which it
            // sets back to 0.
            FillDisplayItems();
            RadioGroup3->setItemIndex(display);
        } else if (code >= 1 && code <= 8) {
            // Code 7 gives 6 % 4 + 1 = 3, "Centinaia", and 6 / 4 = 1, with two zeros.
            RadioGroup1->setItemIndex((code - 1) % 4 + 1);
            RadioGroup4->setItemIndex((code - 1) / 4);
        }
    }
    // Must be cleared before the example is computed, or RecomputeFormatExample would return at
    // once.
    initialising_ = false;
    UpdateVisibility();
    RecomputeFormatExample();
}

// Shows just the fields that GetChosenFormatCode reads for the integer choice: the multiple for
// "Altro", the two zeros for positions 1 to 4.
void TFormArroSc::UpdateVisibility()
{
    const int i = RadioGroup1->itemIndex();
    Edit1->setVisible(i == kOtherMultiple);
    Label2->setVisible(i == kOtherMultiple);
    RadioGroup4->setVisible(i >= 1 && i <= 4);
}

void TFormArroSc::RecomputeFormatExample()
{
    if (initialising_)
        return;
    bool error = false;
    const double value = ParseNumberFlag(Edit2->text(), 16, error);
    if (error) {
        ShowError(QStringLiteral("Il numero dell'esempio è errato"));
        // An old result beside a wrong number would mislead, so it is removed.
        Edit3->clear();
        return;
    }
    Edit3->setText(FormatNumber(GetChosenFormatCode(), false, value));
}

void TFormArroSc::FormShow()
{
    // Passes null when the panel is the gradient itself, so that the same widget is not handed
    // over twice.
    ApplyWindowColours(this, JvGradient1, Panel1 == JvGradient1 ? nullptr : Panel1);
    if (IsTranslationActive()) {
        setWindowTitle(TranslateText(windowTitle()));
        for (int page = 0; page < PageControl1->count(); ++page)
            TranslateTabSheet(PageControl1, page);
        for (RadioGroupBox* group : {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4})
            TranslateRadioGroup(group);
        for (QLabel* label : {Label1, Label2, Label3})
            TranslateLabel(label);
        for (QLineEdit* edit : {Edit1, Edit2, Edit3})
            TranslateHint(edit);
        for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3})
            TranslateBitBtn(button);
        TranslateCheckBox(CheckBox1);
    }
}

void TFormArroSc::RadioGroup1Click()
{
    RecomputeFormatExample();
    UpdateVisibility();
}

void TFormArroSc::RadioGroup2Click()
{
    // The list must be rebuilt first: the example reads the display position, which has a meaning
    // only for the current digits.
    FillDisplayItems();
    RecomputeFormatExample();
}

void TFormArroSc::RadioGroup3Click()
{
    RecomputeFormatExample();
}

void TFormArroSc::PageControl1Changing(int leftPage)
{
    // With two pages, leaving the integers means going to the decimals, so the box is ticked;
    // leaving the decimals clears it. The example must follow, since its code depends on the box.
    CheckBox1->setChecked(leftPage == kIntegerPage);
    RecomputeFormatExample();
}

void TFormArroSc::Edit1KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Edit1->setText(ReformatNumberText(Edit1->text(), 1, true));
}

void TFormArroSc::Edit1Exit()
{
    Edit1->setText(ReformatNumberText(Edit1->text(), 17, true));
}

void TFormArroSc::Edit2Change()
{
    RecomputeFormatExample();
}

void TFormArroSc::Edit3Click()
{
    RecomputeFormatExample();
}

void TFormArroSc::Edit2KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Tab)
        RecomputeFormatExample();
}

void TFormArroSc::BitBtn1Click()
{
    EditedFormatCode = GetChosenFormatCode();
    accept();
}

void TFormArroSc::BitBtn2Click()
{
    // EditedFormatCode is not touched, so the caller gets back the code it passed in.
    reject();
}

void TFormArroSc::BitBtn3Click()
{
    OpenHelpPage(QStringLiteral("utilita\\arrotondamenti.html"));
}

void TFormArroSc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TFormArroSc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == Edit1)
            Edit1KeyDown(key);
        else if (watched == Edit2)
            Edit2KeyDown(key);
    } else if (event->type() == QEvent::FocusOut && watched == Edit1) {
        Edit1Exit();
    } else if (event->type() == QEvent::MouseButtonPress && watched == Edit3) {
        Edit3Click();
    }
    // The events handled above are not consumed: the edits still receive their keys, focus changes
    // and clicks.
    return QDialog::eventFilter(watched, event);
}

int ShowNumberFormatDialog(const QString& caption, int code)
{
    // Stored before the form runs, so that closing it without OK returns the code unchanged.
    EditedFormatCode = code;
    TFormArroSc form;
    form.InitialiseFromCode(code);
    // Set before showing, because FormShow translates the title as it stands, caption included.
    form.setWindowTitle(QStringLiteral("Arrotondamento: ") + caption);
    ShowFormModal(form);
    return EditedFormatCode;
}

}  // namespace zel
