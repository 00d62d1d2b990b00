#include "core/typed_date_edit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace zel {

namespace {

// What may stand in the field while it is typed: digits and slashes.
bool IsDateTyping(const QString& text)
{
    static const QRegularExpression typing(QStringLiteral("^[0-9/ ]{0,10}$"));
    return typing.match(text).hasMatch();
}

}  // namespace

TypedDateEdit::TypedDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // A date set by the program is a date: the field is no longer wrong.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!invalidText_.isEmpty() && lineEdit()->text() == date().toString(displayFormat()))
            showInvalid(false);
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

QValidator::State TypedDateEdit::validate(QString& input, int& pos) const
{
    if (ParseDayText(input).isValid() && input.trimmed().size() == 10)
        return QDateEdit::validate(input, pos);
    // Anything on the way to a date stays as typed, even a day the month lacks.
    return IsDateTyping(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void TypedDateEdit::fixup(QString& input) const
{
    if (ParseDayText(input).isValid())
        QDateEdit::fixup(input);
}

QString TypedDateEdit::shownText() const
{
    return corrected_.isNull() ? lineEdit()->text() : corrected_;
}

void TypedDateEdit::restoreText(const QString& text)
{
    if (lineEdit()->text() == text)
        return;
    const QSignalBlocker block(lineEdit());
    lineEdit()->setText(text);
}

void TypedDateEdit::TakeTypedText()
{
    const QString typed = shownText();
    corrected_ = QString();
    const QDate parsed = ParseDayText(typed);
    if (parsed.isValid()) {
        showInvalid(false);
        if (parsed != date())
            setDate(parsed);
        restoreText(date().toString(displayFormat()));
        return;
    }
    invalidText_ = typed;
    // The edit puts its last date back when it loses the focus: the typed text comes back.
    restoreText(typed);
    showInvalid(true);
}

void TypedDateEdit::focusInEvent(QFocusEvent* event)
{
    // Coming back to a wrong date, the user finds it as typed, to correct it.
    const QString typed = shownText();
    QDateEdit::focusInEvent(event);
    if (!invalidText_.isEmpty())
        restoreText(typed);
}

void TypedDateEdit::focusOutEvent(QFocusEvent* event)
{
    const QString typed = shownText();
    QDateEdit::focusOutEvent(event);
    restoreText(typed);
    TakeTypedText();
}

void TypedDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QString typed = shownText();
        QDateEdit::keyPressEvent(event);
        restoreText(typed);
        TakeTypedText();
        return;
    }
    // A wrong date is corrected as plain text: the date edit's own editing by sections would start
    // again from its last date.
    const bool editing = !event->text().isEmpty() || event->key() == Qt::Key_Backspace ||
                         event->key() == Qt::Key_Delete || event->key() == Qt::Key_Left ||
                         event->key() == Qt::Key_Right || event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    if (!invalidText_.isEmpty() && editing && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        // Unheard by the date edit, which would put its last date back at once.
        restoreText(shownText());
        const QSignalBlocker block(lineEdit());
        QCoreApplication::sendEvent(lineEdit(), event);
        corrected_ = lineEdit()->text();
        return;
    }
    if (!corrected_.isNull())
        restoreText(corrected_);
    QDateEdit::keyPressEvent(event);
}

bool TypedDateEdit::focusNextPrevChild(bool next)
{
    // While a wrong date is corrected the text has no sections to move through: Tab leaves.
    if (!invalidText_.isEmpty() || !corrected_.isNull())
        return QWidget::focusNextPrevChild(next);
    return QDateEdit::focusNextPrevChild(next);
}

void TypedDateEdit::showInvalid(bool invalid)
{
    if (!invalid)
        invalidText_.clear();
    QPalette p = palette();
    p.setColor(QPalette::Text, invalid ? QColor(Qt::red) : QPalette().color(QPalette::Text));
    setPalette(p);
}

}  // namespace zel
