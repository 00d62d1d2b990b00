#include "core/typed_date_edit.h"

#include "core/kept_years.h"
#include "core/message_dialogs.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>

namespace zel {

namespace {

// What may stand in the field while it is typed: digits, slashes and blanks.
bool IsDateTyping(const QString& text)
{
    static const QRegularExpression typing(QStringLiteral("^[0-9/ ]{0,10}$"));
    return typing.match(text).hasMatch();
}

// The keys the field leaves to the date edit or to the form: everything else edits the text.
bool MovesTheDate(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

}  // namespace

TypedDateEdit::TypedDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setDateRange(QDate(kFirstKeptYear, 1, 1), QDate(kLastKeptYear, 12, 31));
    // The date edit follows every change of text and every move of the cursor to edit by sections:
    // a click or a move to another section puts its last date back over what was typed. The text
    // is the user's here, read when the field is left.
    QObject::disconnect(lineEdit(), nullptr, this, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { typed_ = text; });
    // A date set by the program, or chosen on the calendar, is a date: the field is no longer wrong.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (lineEdit()->text() == date().toString(displayFormat())) {
            typed_ = QString();
            showInvalid(false);
        }
    });
}

QDate TypedDateEdit::ParseDayText(const QString& text)
{
    static const QRegularExpression day(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = day.match(text);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

bool TypedDateEdit::IsInvalid() const
{
    return invalid_ && lineEdit()->text() == typed_;
}

QString TypedDateEdit::InvalidText() const
{
    return IsInvalid() ? typed_ : QString();
}

QValidator::State TypedDateEdit::validate(QString& input, int&) const
{
    // Never taken by the date edit on its own: the text becomes the date in TakeTypedText. Anything on
    // the way to a date stays as typed, even a day the month lacks.
    return IsDateTyping(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void TypedDateEdit::fixup(QString&) const {}

TypedDateEdit::EditState TypedDateEdit::editState() const
{
    const QLineEdit* edit = lineEdit();
    return {edit->text(), edit->cursorPosition(), edit->selectionStart(), int(edit->selectedText().size())};
}

void TypedDateEdit::restoreEdit(const EditState& state)
{
    QLineEdit* edit = lineEdit();
    if (edit->text() == state.text && edit->cursorPosition() == state.cursor &&
        edit->selectionStart() == state.selectionStart && edit->selectedText().size() == state.selectionLength)
        return;
    const QSignalBlocker block(edit);
    if (edit->text() != state.text)
        edit->setText(state.text);
    if (state.selectionLength > 0 && state.selectionStart >= 0) {
        // The cursor stays at the end the selection was made from.
        if (state.cursor == state.selectionStart)
            edit->setSelection(state.selectionStart + state.selectionLength, -state.selectionLength);
        else
            edit->setSelection(state.selectionStart, state.selectionLength);
    } else {
        edit->setCursorPosition(state.cursor);
    }
}

void TypedDateEdit::restoreText(const QString& text)
{
    if (lineEdit()->text() == text)
        return;
    const QSignalBlocker block(lineEdit());
    lineEdit()->setText(text);
}

void TypedDateEdit::forgetReplacedText()
{
    if (!typed_.isNull() && lineEdit()->text() != typed_) {
        typed_ = QString();
        showInvalid(false);
    }
}

void TypedDateEdit::TakeTypedText()
{
    forgetReplacedText();
    if (typed_.isNull())
        return;
    const QString typed = typed_;
    const QDate parsed = ParseDayText(typed);
    if (parsed.isValid() && parsed >= minimumDate() && parsed <= maximumDate()) {
        typed_ = QString();
        showInvalid(false);
        if (parsed != date())
            setDate(parsed);
        restoreText(date().toString(displayFormat()));
        return;
    }
    // The date edit puts its last date back where it can: the typed text comes back.
    restoreText(typed);
    showInvalid(true);
}

void TypedDateEdit::stepBy(int steps)
{
    TakeTypedText();
    if (IsInvalid())
        return;
    // The part of "dd/MM/yyyy" the cursor stands in.
    const int position = lineEdit()->cursorPosition();
    const QDate current = date();
    const QDate stepped = position <= 2 ? current.addDays(steps)
                          : position <= 5 ? current.addMonths(steps)
                                          : current.addYears(steps);
    if (!stepped.isValid() || stepped < minimumDate() || stepped > maximumDate())
        return;
    setDate(stepped);
    restoreText(date().toString(displayFormat()));
    lineEdit()->setCursorPosition(position);
}

QAbstractSpinBox::StepEnabled TypedDateEdit::stepEnabled() const
{
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void TypedDateEdit::focusInEvent(QFocusEvent* event)
{
    // Coming back to the field, the user finds the text as it was left, to correct it.
    forgetReplacedText();
    const EditState shown = editState();
    QDateEdit::focusInEvent(event);
    restoreEdit(shown);
    // Entered from the keyboard or by the program (after a message), the whole text is selected,
    // so that what is typed replaces it; a click puts the cursor where it was clicked.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        lineEdit()->selectAll();
        break;
    default:
        break;
    }
}

void TypedDateEdit::focusOutEvent(QFocusEvent* event)
{
    // A popup of the field's own (its calendar, its menu) does not end the typing.
    if (event->reason() != Qt::PopupFocusReason)
        TakeTypedText();
    const EditState shown = editState();
    {
        // The date edit tells the field was left before it puts its last date back over the text.
        const QSignalBlocker quiet(this);
        QDateEdit::focusOutEvent(event);
    }
    // Left for another window (a message, a popup) the field keeps its selection, as any text
    // field does, to be typed over on the way back; left for another field, only its text.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        restoreEdit(shown);
    else
        restoreText(shown.text);
    emit editingFinished();
}

void TypedDateEdit::showEvent(QShowEvent* event)
{
    const EditState shown = editState();
    QDateEdit::showEvent(event);
    if (!typed_.isNull())
        restoreEdit(shown);
}

void TypedDateEdit::keyPressEvent(QKeyEvent* event)
{
    forgetReplacedText();
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        TakeTypedText();
        lineEdit()->selectAll();
        emit editingFinished();
        // The form's default button is pressed as well, as from any field.
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if (MovesTheDate(event) && !alt) {
        const int steps = event->key() == Qt::Key_PageUp ? 10 : event->key() == Qt::Key_PageDown ? -10
                          : event->key() == Qt::Key_Up   ? 1
                                                         : -1;
        if (!isReadOnly())
            stepBy(steps);
        event->accept();
        return;
    }
    if (alt || (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35)) {
        // The calendar's keys and the form's own: the text stays as it stands.
        const EditState shown = editState();
        QDateEdit::keyPressEvent(event);
        restoreEdit(shown);
        return;
    }
    // Typing, deleting, moving and selecting as in any text field, unheard by the date edit's own
    // editing by sections. What the text field does not take goes on to the form.
    event->setAccepted(true);
    static_cast<QObject*>(lineEdit())->event(event);
}

bool TypedDateEdit::focusNextPrevChild(bool next)
{
    // The text has no sections to move through: Tab leaves the field.
    return QWidget::focusNextPrevChild(next);
}

void TypedDateEdit::showInvalid(bool invalid)
{
    invalid_ = invalid;
    QPalette p = palette();
    const QColor text = invalid ? QColor(Qt::red) : QPalette().color(QPalette::Text);
    if (p.color(QPalette::Text) == text)
        return;
    p.setColor(QPalette::Text, text);
    setPalette(p);
}

namespace {

// Whether the user can reach the field to correct it: a field the form hid or disabled holds the
// date the form gave it. A page of a tab widget that is not in front hides it only for the while.
bool ReachableField(const TypedDateEdit* field)
{
    if (!field->isEnabled() || field->isReadOnly())
        return false;
    for (const QWidget* w = field; w && !w->isWindow(); w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return false;
    return true;
}

// The pages holding the field brought to the front, so that the focus given to it is seen.
void BringFieldForward(QWidget* field)
{
    for (QWidget* w = field; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr)) {
            if (const int index = tabs->indexOf(w); index >= 0)
                tabs->setCurrentIndex(index);
        } else if (auto* pages = qobject_cast<QStackedWidget*>(stack)) {
            pages->setCurrentWidget(w);
        }
    }
}

}  // namespace

bool TypedDateStands(TypedDateEdit* field, const QString& caption)
{
    if (!ReachableField(field))
        return true;
    field->TakeTypedText();
    if (!field->IsInvalid())
        return true;
    const QString wrong = field->InvalidText();
    BringFieldForward(field);
    if (wrong.trimmed().isEmpty())
        ShowWarning(caption + QStringLiteral(": manca la data, inserirla per continuare"));
    else
        ShowWarning(caption + QStringLiteral(": la data \"") + wrong
                    + QStringLiteral("\" non esiste, correggerla per continuare"));
    field->setFocus();
    return false;
}

}  // namespace zel
