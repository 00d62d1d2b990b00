/*
 * Lets the user paste a list of lines and turns it into one "|" list for a grid column.
 * ShowMultipleColumnInsert fills the memo from the clipboard, runs the form and, on OK, has
 * BuildValueList pass each memo line through ReduceColumnInsertLine with the chosen part and the
 * two edit texts. The choice lives in one personalisation integer, read by the constructor and
 * written back when the form closes, and DeleteZeroQuantityRows carries the check box to the
 * caller.
 */
#include "documents/column_insert_dialog.h"

#include "archive/personalisation.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/text_utils.h"
#include "core/window_colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zel {

namespace {

// The personalisation line of the stored choice.
constexpr int kSettingLine = 516;

// The reset assigns a fresh struct over the old one in place, so the DeleteZeroQuantityRows
// reference bound to its member stays valid.
struct ColumnInsertState {
    bool DeleteZeroQuantityRows = false;
};
ColumnInsertState columnInsertState;
StateResetRegistration resetState([] { columnInsertState = ColumnInsertState(); });

}  // namespace

bool& DeleteZeroQuantityRows = columnInsertState.DeleteZeroQuantityRows;

int& ColumnInsertSetting()
{
    return PersonalisationInteger(kSettingLine);
}

namespace {

// The number a line holds: its digits from the first on, with the decimal comma between digits and
// a minus sign standing right before the first digit ("Q.tà 12,5" 12,5; "-3" -3; "ART-12" 12).
QString NumberOfLine(const QString& line)
{
    qsizetype first = 0;
    while (first < line.size() && !line.at(first).isDigit())
        ++first;
    if (first == line.size())
        return {};
    QString number;
    // The sign must open the line or follow a space, which is what tells "Resto -3" (-3) from
    // "ART-12" (12).
    if (first > 0 && line.at(first - 1) == u'-' && (first == 1 || line.at(first - 2).isSpace()))
        number += u'-';
    // One comma at most is taken, and only with a digit right after it, so the result never ends
    // in a comma: "12, pezzi" gives 12. Dots and other signs drop out, so "1.234,50" gives
    // 1234,50.
    bool comma = false;
    for (qsizetype i = first; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c.isDigit()) {
            number += c;
        } else if (c == u',' && !comma && i + 1 < line.size() && line.at(i + 1).isDigit()) {
            number += c;
            comma = true;
        }
    }
    return number;
}

}  // namespace

QString ReduceColumnInsertLine(const QString& rawLine, int part, const QString& prefix, const QString& second)
{
    const QString line = TrimAndRemoveControlChars(rawLine);
    const QString separator = second.isEmpty() ? QStringLiteral(" ") : second;
    switch (part) {
    case kInsertFirstWord: {
        // The first word ends at the whole separator text, while the last word below looks for its
        // first character alone: with "--", "AB--12" gives "AB" and "12". A line without the
        // separator stays whole.
        const qsizetype at = line.indexOf(separator);
        return at < 0 ? line : line.left(at);
    }
    case kInsertLastWord: {
        const qsizetype at = line.lastIndexOf(separator.at(0));
        return at < 0 ? line : line.mid(at + 1);
    }
    // The trim drops blanks at the two outer ends only; one at the end of the prefix stays, so
    // "ART " and "12" give "ART 12".
    case kInsertPrefixSuffix: return (prefix + line + second).trimmed();
    case kInsertDigitsOnly: return NumberOfLine(line);
    default: return line;
    }
}

TFormInsCol::TFormInsCol(const QString& columnCaption, bool quantityColumn)
{
    setObjectName(QStringLiteral("FormInsCol"));
    setWindowTitle(QStringLiteral("Inserimento Multiplo sulla Colonna \"") + columnCaption + u'"');
    auto* layout = new QHBoxLayout;
    Memo1 = new QPlainTextEdit;
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Memo1, 1);

    auto* right = new QVBoxLayout;
    auto* group = new QGroupBox(QStringLiteral(" Per ogni riga considerare "));
    auto* items = new QVBoxLayout(group);
    const char* const captions[5] = {"Tutto", "la Prima Parola", "l'Ultima Parola", "Prefisso e/o Suffisso",
                                     "solo i Numeri"};
    for (int i = 0; i < 5; ++i) {
        RadioItems[i] = new QRadioButton(QString::fromUtf8(captions[i]));
        items->addWidget(RadioItems[i]);
        connect(RadioItems[i], &QRadioButton::clicked, this, [this] { RadioGroup2Click(); });
    }
    right->addWidget(group);
    auto* edits = new QGridLayout;
    Label12 = new QLabel(QStringLiteral("Prefisso"));
    Edit3 = new QLineEdit;
    Label15 = new QLabel(QStringLiteral("Carattere separatore parole"));
    Edit4 = new QLineEdit;
    CheckBox_sp = new QCheckBox(QStringLiteral("Inserire spazio"));
    CheckBox_sp->setToolTip(QStringLiteral("Indica se inserire uno spazio fra prefisso/suffisso e campo"));
    edits->addWidget(Label12, 0, 0);
    edits->addWidget(Edit3, 0, 1);
    edits->addWidget(Label15, 1, 0);
    edits->addWidget(Edit4, 1, 1);
    edits->addWidget(CheckBox_sp, 2, 0, 1, 2);
    right->addLayout(edits);
    Panel_Qta = new QWidget;
    auto* quantity = new QVBoxLayout(Panel_Qta);
    quantity->setContentsMargins(0, 0, 0, 0);
    CheckBox_Qta = new QCheckBox(QStringLiteral("Eliminare le righe del dettaglio con la Quantità uguale a zero"));
    quantity->addWidget(CheckBox_Qta);
    right->addWidget(Panel_Qta);
    right->addStretch(1);
    layout->addLayout(right);

    Panel1 = new GradientWidget;
    auto* buttons = new QHBoxLayout(Panel1);
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(layout, 1);
    outer->addWidget(Panel1);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Set only now that the layouts have given the panel a parent, since a widget shown without
    // one opens as a window of its own.
    Panel_Qta->setVisible(quantityColumn);
    const int setting = ColumnInsertSetting();
    CheckBox_Qta->setChecked(setting >= 100);
    SetPart(setting % 100);
    resize(640, 420);
}

int TFormInsCol::Part() const
{
    for (int i = 0; i < 5; ++i)
        if (RadioItems[i]->isChecked())
            return i;
    return kInsertWholeLine;
}

void TFormInsCol::SetPart(int part)
{
    // An unknown stored value falls back to the first word. setChecked does not emit clicked, so
    // the visibility rules are run by hand.
    RadioItems[part >= 0 && part < 5 ? part : kInsertFirstWord]->setChecked(true);
    RadioGroup2Click();
}

void TFormInsCol::RadioGroup2Click()
{
    const int part = Part();
    const bool affixes = part == kInsertPrefixSuffix;
    Label12->setVisible(affixes);
    Edit3->setVisible(affixes);
    CheckBox_sp->setVisible(affixes);
    const bool second = part == kInsertFirstWord || part == kInsertLastWord || affixes;
    Label15->setVisible(second);
    Edit4->setVisible(second);
    Label15->setText(affixes ? QStringLiteral("Suffisso") : QStringLiteral("Carattere separatore parole"));
}

QString TFormInsCol::BuildValueList() const
{
    QStringList lines = Memo1->toPlainText().split(u'\n');
    // A last line break ends the last line, as in a memo.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    // Splitting an empty text still gives one empty line, which must not become a value for the
    // first row. Blank lines inside the list are kept: "A", "", "B" taken whole give "A||B|", so
    // later values stay level with their rows.
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    QString list;
    const int part = Part();
    for (const QString& line : lines)
        list += AppendPipeField(ReduceColumnInsertLine(line, part, Edit3->text(), Edit4->text()));
    return list;
}

void TFormInsCol::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, Panel1);
    QDialog::showEvent(event);
    Memo1->setFocus();
}

bool ShowMultipleColumnInsert(const QString& columnCaption, QString& values, bool quantityColumn)
{
    TFormInsCol form(columnCaption, quantityColumn);
    const QString clipboard = QApplication::clipboard()->text();
    if (!clipboard.isEmpty())
        form.Memo1->setPlainText(clipboard);
    const bool confirmed = ShowFormModal(form) == QDialog::Accepted;
    if (confirmed)
        values = form.BuildValueList();
    // Part and tick share one number: item 4 with the box ticked is stored as 104, which the
    // constructor splits again with >= 100 and % 100.
    ColumnInsertSetting() = form.Part() + (form.CheckBox_Qta->isChecked() ? 100 : 0);
    // False for any other column, even though the hidden box may still carry the stored tick.
    DeleteZeroQuantityRows = quantityColumn && form.CheckBox_Qta->isChecked();
    return confirmed;
}

}  // namespace zel
