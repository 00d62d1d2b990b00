/*
 * A row's mark text is turned into check boxes and back again, and into a readable description.
 * Reading goes through one parser, readMark, shared by the form and the description, while
 * BuildRowMark writes the text afresh from the boxes. MarkCurrentRow drives the whole path: it
 * takes the cell of the current row, runs the modal form on it, and stores the result only if the
 * text differs. The form must be loaded before it is shown, since loading sets both the boxes and
 * the kind captions.
 */
#include "documents/row_marks.h"

#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "core/window_colours.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_form_commands.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// The sixth extra column, T.
constexpr int kMarkLetter = 20;
// Only the first 100 characters of a mark are looked at.
constexpr int kMarkLength = 100;

// With both flags false there is no mark, and kinds may still hold leftover text, so callers test
// the flags first. With a flag set and kinds empty, the mark covers every kind.
struct ReadMark {
    bool noPrint = false;
    bool noTransfer = false;
    QString kinds;
};

// Blanks around the mark and letter case don't matter: " //f " becomes "//F", giving noPrint and
// kinds "F". Text with another two-character head, such as "ABPO", sets no flag although kinds
// becomes "PO".
ReadMark readMark(const QString& mark)
{
    const QString text = mark.trimmed().toUpper().left(kMarkLength);
    const QString head = text.left(2);
    ReadMark m;
    const bool both = head == QStringLiteral("/-") || head == QStringLiteral("-/");
    m.noPrint = both || head == QStringLiteral("//");
    m.noTransfer = both || head == QStringLiteral("--");
    m.kinds = text.mid(2);
    return m;
}

}  // namespace

TFormStTrasf::TFormStTrasf()
{
    setObjectName(QStringLiteral("FormStTrasf"));
    setWindowTitle(QStringLiteral("Contrassegna riga attiva del dettaglio"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Selezionare le azioni da contrassegnare sulla riga dettaglio attiva"));
    layout->addWidget(Label1);
    CheckBox_NoSt = new QCheckBox(QStringLiteral("NON Stampare"));
    CheckBox_NoTr = new QCheckBox(QStringLiteral("NON Trasferire"));
    auto* actions = new QHBoxLayout;
    actions->addWidget(CheckBox_NoSt);
    actions->addWidget(CheckBox_NoTr);
    actions->addStretch(1);
    layout->addLayout(actions);

    // The two radio buttons become children of this group box, which makes them exclude each
    // other: checking one unchecks the other.
    GroupBox1 = new QGroupBox;
    auto* group = new QGridLayout(GroupBox1);
    RadioButton1_Tutti = new QRadioButton(QStringLiteral("tutti"));
    RadioButton2_Sel = new QRadioButton(QStringLiteral("selezionati"));
    CheckBox_P = new QCheckBox(QStringLiteral("Preventivi"));
    CheckBox_O = new QCheckBox(QStringLiteral("Ordini"));
    CheckBox_D = new QCheckBox(QStringLiteral("DdT"));
    CheckBox_F = new QCheckBox(QStringLiteral("Fatture"));
    group->addWidget(RadioButton1_Tutti, 0, 0);
    group->addWidget(RadioButton2_Sel, 1, 0);
    group->addWidget(CheckBox_P, 1, 1);
    group->addWidget(CheckBox_O, 1, 2);
    group->addWidget(CheckBox_D, 2, 1);
    group->addWidget(CheckBox_F, 2, 2);
    layout->addWidget(GroupBox1);

    auto* buttons = new QHBoxLayout;
    Button_OK = new QPushButton(QStringLiteral("OK"));
    Button_OK->setDefault(true);
    Button_Annulla = new QPushButton(QStringLiteral("Annulla"));
    // Without this, Enter pressed while the cancel button has the focus would cancel; now it still
    // goes to the default OK button.
    Button_Annulla->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Annulla);
    layout->addLayout(buttons);

    // The clicked signal comes from the user's action and not from setChecked, so code that sets
    // the boxes itself has to call UpdateRowMarkFormState afterwards, as the constructor and
    // LoadRowMark do.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CheckBox_NoSt, CheckBox_NoTr, RadioButton1_Tutti,
                                                                      RadioButton2_Sel})
        connect(b, &QAbstractButton::clicked, this, [this] { UpdateRowMarkFormState(); });
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Annulla, &QPushButton::clicked, this, &QDialog::reject);
    RadioButton1_Tutti->setChecked(true);
    UpdateRowMarkFormState();
    ApplyWindowColours(this);
}

void TFormStTrasf::LoadRowMark(const QString& mark)
{
    const ReadMark m = readMark(mark);
    CheckBox_NoSt->setChecked(m.noPrint);
    CheckBox_NoTr->setChecked(m.noTransfer);
    const bool any = m.noPrint || m.noTransfer;
    // The check on any keeps the boxes clear when the first two characters are no known mark, even
    // if the rest contains a kind letter.
    CheckBox_P->setChecked(any && m.kinds.contains(u'P'));
    CheckBox_O->setChecked(any && m.kinds.contains(u'O'));
    CheckBox_D->setChecked(any && m.kinds.contains(u'D'));
    CheckBox_F->setChecked(any && m.kinds.contains(u'F'));
    // A mark without a known kind letter selects "tutti": "//" means all destinations, while
    // "//PF" selects "selezionati" with two boxes checked.
    const bool selected = CheckBox_P->isChecked() || CheckBox_O->isChecked() || CheckBox_D->isChecked()
                          || CheckBox_F->isChecked();
    (selected ? RadioButton2_Sel : RadioButton1_Tutti)->setChecked(true);
    CheckBox_P->setText(GetQuoteNamePlural());
    CheckBox_O->setText(GetOrderNamePlural());
    CheckBox_D->setText(GetDeliveryNoteNamePlural());
    CheckBox_F->setText(GetInvoiceNamePlural());
    UpdateRowMarkFormState();
}

// Shows the group only when an action is checked, and the kind boxes only when "selezionati" is
// chosen too. Hidden boxes keep their state, so switching to "tutti" and back loses no choice.
// With no action the title is left alone, as the group is hidden.
void TFormStTrasf::UpdateRowMarkFormState()
{
    const bool noPrint = CheckBox_NoSt->isChecked();
    const bool noTransfer = CheckBox_NoTr->isChecked();
    const bool groupShown = noPrint || noTransfer;
    GroupBox1->setVisible(groupShown);
    RadioButton1_Tutti->setVisible(groupShown);
    const bool kindsShown = groupShown && RadioButton2_Sel->isChecked();
    for (QCheckBox* b : {CheckBox_P, CheckBox_O, CheckBox_D, CheckBox_F})
        b->setVisible(kindsShown);
    if (noPrint && noTransfer)
        GroupBox1->setTitle(QStringLiteral(" Indicare quale tipologie di doc. non stampare e non trasferire "));
    else if (noPrint)
        GroupBox1->setTitle(QStringLiteral(" Indicare quale tipologie di doc. non stampare "));
    else if (noTransfer)
        GroupBox1->setTitle(QStringLiteral(" Indicare quale tipologie di doc. non trasferire "));
}

// The result is in a fixed form, whatever the loaded text looked like: "-/fp" comes back as
// "/-PF", with the letters in the order P, O, D, F.
QString TFormStTrasf::BuildRowMark() const
{
    const bool noPrint = CheckBox_NoSt->isChecked();
    const bool noTransfer = CheckBox_NoTr->isChecked();
    QString mark;
    if (noPrint && noTransfer)
        mark = QStringLiteral("/-");
    else if (noPrint)
        mark = QStringLiteral("//");
    else if (noTransfer)
        mark = QStringLiteral("--");
    else
        return QString();
    // The kind boxes count only under "selezionati"; under "tutti" they may still be checked but
    // hidden, and the mark stays at its two characters.
    if (RadioButton2_Sel->isChecked()) {
        const std::pair<QCheckBox*, QChar> kinds[] = {
            {CheckBox_P, u'P'}, {CheckBox_O, u'O'}, {CheckBox_D, u'D'}, {CheckBox_F, u'F'}};
        for (const auto& [box, letter] : kinds) {
            if (box->isChecked())
                mark += letter;
        }
        // "selezionati" without a kind marks nothing.
        if (mark.size() <= 2)
            return QString();
    }
    return mark;
}

QString EditRowMark(const QString& mark)
{
    TFormStTrasf form;
    form.LoadRowMark(mark);
    // Returning the mark untouched on cancel lets MarkCurrentRow recognise by comparison that
    // nothing has to be stored.
    if (ShowFormModal(form) != QDialog::Accepted)
        return mark;
    return form.BuildRowMark();
}

QString DescribeRowMark(const QString& mark)
{
    const ReadMark m = readMark(mark);
    QString text;
    if (m.noPrint && m.noTransfer)
        text = QStringLiteral("NON Stampare e NON Trasferire");
    else if (m.noPrint)
        text = QStringLiteral("NON Stampare");
    else if (m.noTransfer)
        text = QStringLiteral("NON Trasferire");
    else
        return QString();
    if (!m.kinds.isEmpty())
        text += u':';
    const std::pair<QChar, QString> kinds[] = {{u'P', GetQuoteNamePlural()},
                                               {u'O', GetOrderNamePlural()},
                                               {u'D', GetDeliveryNoteNamePlural()},
                                               {u'F', GetInvoiceNamePlural()}};
    // Names follow this table's order, not the order of the letters in the mark, and each one ends
    // with a comma, the last included.
    for (const auto& [letter, name] : kinds) {
        if (m.kinds.contains(letter))
            text += u' ' + name + u',';
    }
    return text;
}

void MarkCurrentRow()
{
    TFormMfat3& f = DetailFormInstance();
    // The current row is -1 when the grid has none, and row 0 is excluded as well, so marks go to
    // rows from 1 on.
    const int row = f.JvSg->currentRow();
    if (row < 1)
        return;
    // The letter number is translated into the column's position in the grid before the cell is
    // read or written.
    const int column = DetailColumnPosition(kMarkLetter);
    const QString mark = GridCellText(f.JvSg, row, column);
    const QString changed = EditRowMark(mark);
    // The comparison is on the raw text, so confirming "-/" without touching a box still counts as
    // a change, because it is rebuilt as "/-".
    if (changed == mark)
        return;
    SetGridCellText(f.JvSg, row, column, changed);
    SetDocumentModified(true);
    // The label can be missing; the mark is already stored by then, and just its description is
    // skipped.
    if (QLabel* label = DetailRowMarkLabel())
        label->setText(DescribeRowMark(changed));
}

}  // namespace zel
