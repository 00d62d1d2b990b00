#pragma once

// A date field that keeps what the user typed. A plain date edit is edited by sections: a click,
// Home, End or a selection typed over mix the typed digits with its last date, and a text that is
// no day of the calendar ("31/02/2026") is put back to its last date without a word. This one is
// edited as plain text, whatever the way in (a click, the keyboard, a selection typed over, after
// a message took the focus): the text becomes the field's date when the field is left or Enter is
// pressed, and a text that is no day stays as typed, in red, so that the form can refuse to go on
// naming it. A text that is a day ("1/3/2026" as well as "01/03/2026") becomes the field's date.

#include <QDate>
#include <QDateEdit>
#include <QString>

namespace zel {

class TypedDateEdit : public QDateEdit {
public:
    explicit TypedDateEdit(QWidget* parent = nullptr);

    // Whether the field shows a typed text that is no day it can keep (InvalidText names it).
    bool IsInvalid() const;
    // The typed text when it is no day of the calendar; empty when the field holds a date.
    QString InvalidText() const;
    // Reads the text as it stands now (the form's buttons ask before they go on).
    void TakeTypedText();
    // A day, month and four-digit year text ("d/m/yyyy"); an invalid date when it is none.
    static QDate ParseDayText(const QString& text);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The line edit's text, cursor and selection, put back after the date edit's own handling,
    // which writes its last date over the text.
    struct EditState {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };
    EditState editState() const;
    void restoreEdit(const EditState& state);
    void restoreText(const QString& text);
    // A text the program replaced (a date set while a typed text stood) is no longer the user's.
    void forgetReplacedText();
    void showInvalid(bool invalid);

    QString typed_;  // the text the user typed since the field last took its date; null otherwise
    bool invalid_ = false;
};

// What a form's confirming button asks of a date field before it stores the date: the typed text
// is taken, and a text that is no day, or an empty field, is refused by name (the field's caption
// and what was typed), with the field's page brought to the front and the focus back in the field
// to correct it. True when the field holds the day that was typed, and for a field the form hid or
// disabled (it holds the date the form gave it).
bool TypedDateStands(TypedDateEdit* field, const QString& caption);

}  // namespace zel
