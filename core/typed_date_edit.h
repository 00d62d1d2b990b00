#pragma once

// A date field that keeps what the user typed. A plain date edit puts back its last date when the
// text is no day of the calendar ("31/02/2026" becomes another day without a word); this one keeps
// the text, in red, and tells it, so that the form can refuse to go on naming it. A text that is a
// day ("1/3/2026" as well as "01/03/2026") becomes the field's date.

#include <QDate>
#include <QDateEdit>
#include <QString>

namespace zel {

class TypedDateEdit : public QDateEdit {
public:
    explicit TypedDateEdit(QWidget* parent = nullptr);

    // The typed text when it is no day of the calendar; empty when the field holds a date.
    QString InvalidText() const { return invalidText_; }
    // Reads the text as it stands now (the form's buttons ask before they go on).
    void TakeTypedText();
    // A day, month and year text ("d/m/yyyy"); an invalid date when it is none.
    static QDate ParseDayText(const QString& text);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void showInvalid(bool invalid);
    // What the field holds as the user sees it: the text corrected by hand, or the edit's own.
    QString shownText() const;
    // Puts the text back where the date edit put its last date.
    void restoreText(const QString& text);

    QString invalidText_;
    QString corrected_;  // a wrong date being corrected as plain text; null otherwise
};

}  // namespace zel
