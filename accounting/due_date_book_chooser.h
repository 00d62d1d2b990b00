#pragma once

// TFormScScad, "Scelta Scadenzario": the entry to the due-date books. The user picks a book and a
// selection (paid state, dates, a phrase, a type) and the matching due dates are shown, modified
// or deleted. Without being shown the same form runs the reminders: today's, the week's, the
// month's due dates and the round over every book ("In ... scadenza", at start and in "SCAD").

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zel {

// The book memory: the last book chosen, taken back at the next opening while the flag is on.
extern QString& LastDueDateBookNumber;
extern QString& LastDueDateBookName;
extern bool& RestoreLastBookPending;
// The default book of the personalisation file becomes the last book (read at every load).
void SetLastDueDateBook(const QString& number, const QString& name);

// The selection of the chooser as values.
struct DueDateSelection {
    int paid = 0;  // 0 all, 1 paid, 2 not paid
    enum DateChoice { AnyDate, FromDate, UntilDate } dates = AnyDate;
    int fromKey = 0;  // DateKey31
    int toKey = 99999999;
    int untilKey = 0;
    bool typeOn = false;
    QString type;  // compared with the upper-cased type
    bool typeDifferent = false;
    bool phraseOn = false;
    QString phrase;  // trimmed and upper-cased
};

// Marks the loaded book's due dates against the selection: outside deletion a failing due date is
// hidden; in deletion a passing one is marked for removal. With remove, or in deletion, the marked
// due dates leave the list at once. The number of due dates that passed.
int FilterDueDateList(const DueDateSelection& selection, bool deletion, bool remove);

// The selection controls of the book chooser, which the due-date summary offers too: paid state,
// dates, a phrase (picked from the customers or the suppliers) and a type (picked from its table).
class DueDateFilterFields {
public:
    DueDateSelection Selection() const;
    // Each date shown only with the choice that uses it.
    void UpdateFilterVisibility();
    void ButtonClienteClick();
    void ButtonFornitoreClick();
    void ButtonTipoClick();

    QRadioButton* RadioTutte = nullptr;
    QRadioButton* RadioPagate = nullptr;
    QRadioButton* RadioNonPagate = nullptr;
    QRadioButton* RadioQualsiasi = nullptr;
    QRadioButton* RadioDaData = nullptr;
    QDateEdit* DateDa = nullptr;
    QCheckBox* CheckAData = nullptr;
    QDateEdit* DateA = nullptr;
    QRadioButton* RadioFino = nullptr;
    QDateEdit* DateFino = nullptr;
    QCheckBox* CheckFrase = nullptr;
    QLineEdit* EditFrase = nullptr;
    QPushButton* ButtonCliente = nullptr;
    QPushButton* ButtonFornitore = nullptr;
    QCheckBox* CheckTipo = nullptr;
    QLineEdit* EditTipo = nullptr;
    QCheckBox* CheckDiverso = nullptr;
    QPushButton* ButtonTipo = nullptr;

protected:
    // Creates the controls in their groups (the owner lays them out) and connects them, with the
    // owner as the connections' context.
    void CreateFilterFields(QObject* owner, QWidget* paidGroup, QWidget* dateGroup, QWidget* textGroup);
};

class TFormScScad : public QDialog, public DueDateFilterFields {
    Q_OBJECT
public:
    // mode 0 chooser, 1 today, 2 week, 3 month, 4 start reminder, 5 the round on request.
    TFormScScad(bool viewOnly, bool deletion, bool silent, int mode, QWidget* parent = nullptr);

    // The round of modes 1-5 over every book, until the user closes the editor.
    void RunDueDateReminder();
    // OK: the book of the combo, its lock, the selection, then deletion or the editor. False when
    // the choice stopped before anything was loaded.
    bool RunDueDateBookChoice();

    void ButtonOkClick();
    void ButtonDefaultClick();
    void ButtonHelpClick();
    void UpdateVisibility();

    void SetHelpPage(const QString& page) { helpPage_ = page; }
    const QString& HelpPage() const { return helpPage_; }

    QGroupBox* GroupBook = nullptr;
    QComboBox* ComboBox1 = nullptr;  // "Scadenzario:"
    QPushButton* ButtonDefault = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonHelp = nullptr;

private:
    void SetDate(QDateEdit* edit, int day, int month, int year);
    int FindBookIndex(const QString& description) const;

    bool viewOnly_ = false;
    bool deletion_ = false;
    bool silent_ = false;
    int mode_ = 0;
    QString helpPage_;
};

}  // namespace zel
