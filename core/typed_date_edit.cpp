#include "core/typed_date_edit.h"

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

void TypedDateEdit::TakeTypedText()
{
    const QString typed = lineEdit()->text();
    const QDate parsed = ParseDayText(typed);
    if (parsed.isValid()) {
        showInvalid(false);
        if (parsed != date())
            setDate(parsed);
        else if (typed != date().toString(displayFormat())) {
            const QSignalBlocker block(lineEdit());
            lineEdit()->setText(date().toString(displayFormat()));
        }
        return;
    }
    invalidText_ = typed;
    {
        // The edit puts its last date back when it loses the focus: the typed text comes back.
        const QSignalBlocker block(lineEdit());
        lineEdit()->setText(typed);
    }
    showInvalid(true);
}

void TypedDateEdit::focusOutEvent(QFocusEvent* event)
{
    const QString typed = lineEdit()->text();
    QDateEdit::focusOutEvent(event);
    if (typed != lineEdit()->text()) {
        const QSignalBlocker block(lineEdit());
        lineEdit()->setText(typed);
    }
    TakeTypedText();
}

void TypedDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QString typed = lineEdit()->text();
        QDateEdit::keyPressEvent(event);
        if (typed != lineEdit()->text()) {
            const QSignalBlocker block(lineEdit());
            lineEdit()->setText(typed);
        }
        TakeTypedText();
        return;
    }
    QDateEdit::keyPressEvent(event);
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
