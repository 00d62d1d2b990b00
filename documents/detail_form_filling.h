#pragma once

// The detail form filled from the current document (FillDetailFormFromDocument, SyncDetailDates and
// ExpandHeaderAnswers are declared with the editing session), and the controls that show the state
// of the document: the dates of page "Vari", the totals lock, the payment code of page "Scadenze"
// with its description, the production and free-goods entries.

#include <QDate>
#include <QString>

class QLabel;
class QToolButton;

namespace zel {

// With "Blocca i Totali" ticked: the rows' amounts by VAT code, as the grid now holds them, against
// those the document came onto the form with; the differences as one text for the user, empty when
// the rows give what they gave (a received invoice opened and saved unchanged keeps the file's
// figures without a word).
QString DescribeChangedRowsUnderBlockedTotals();

// The registration date the form shows: the stored one, unless the document is new and the kind
// counts delivery days; then, for customer orders and quotes, the document date plus the days (a
// negative parameter asks them), moved past up to 9 holidays.
QDate ComputeRegistrationDate();

// "Blocca i Totali", "+0.01 su IVA", the lock label, the totals group's caption and the rounding
// on the document total, by the header's TpBloccaTot and the edit permission.
void ShowTotalsLockState();
// The label "--------->  bloccato  <---------" / "<<<Doc. Protetto>>>" of the totals group.
QLabel* DetailTotalsLockLabel();

// The payment-code table: the party archive's "Codice Scadenze" table, else "ScadFat1.tab".
QString GetDueDatesTableFile();
// The description of the payment code beside it; reload takes the code from the header again and
// runs only when the kind names a header answer for the description.
void ShowDueDateCodeComment(bool reload);
// The description shown, and written into the kind's header answer when that answer is blank or
// store is set (store copies the header form around the change).
void SetDueDateCodeComment(const QString& text, bool store);
// The table of the payment codes on Edit1; a picked description is stored; the instalments follow.
void PickDueDateCode();
// A payment code taken from elsewhere (the payment condition of the header): into the header and
// Edit1, which the save reads it back from; the instalments follow.
void TakeDueDateCode(int code);
QLabel* DetailDueDateCommentLabel();       // Label83_sc
QToolButton* DetailDueDateTableButton();  // SpeedButton3

// "Rendi uguale alla data del documento": the registration date (and the competence date when it
// is hidden), or the competence date.
void SetRegistrationDateToDocumentDate();
// The registration and competence pickers take the date when the detail form exists.
void SetDetailDatePickers(const QDate& date);
void SetCompetenceDateToDocumentDate();

// "Sblocca il documento": the header's "Modifica" ticked and the form made editable again.
void UnlockProtectedDocument();
// The touch key under "2": the document dated today (in its own year) and the extra-data answers
// whose predefined answer holds a general placeholder ("[ORA OGGI]" ...) expanded again.
void RefreshHeaderDateTimeAndAnswers();
// "&Dati Aggiuntivi": the layout's 33 captions become the header questions.
void RefreshHeaderExtraDataCaptions();

// The production, bill-of-materials, category and free-goods entries by module, side and settings.
void UpdateDetailFillMenus();

// Adds the lock label, the payment description and table button to the form and binds the date
// buttons, "Sblocca", "&Dati Aggiuntivi" and the payment code.
class TFormMfat3;
void BindDetailFormFilling(TFormMfat3& form);

}  // namespace zel
