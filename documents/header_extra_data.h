#pragma once

// The extra-data answers, the status flags, the automatic stamp duty and the production phases of
// the header form "Dati testata documento".

#include <QString>

namespace zel {

// "il " + date + " " + place + " N. " + number [+ "/" + series] of a transferred document; empty for
// invoices and while no target number is set. With target the place names the target's kind.
QString FormatTransferText(bool withTarget);
// After a save: the required questions left without answer, while the answers group is shown.
void WarnMissingRequiredAnswers();
// The flags' captions with their detail letters, the enabling and the payment or transfer line.
void UpdateStatusFlagControls();
// A click on the printed (output) or posted flag: the delivery note toggles 0 and 1.
void ClickStatusFlag(bool posted);
// Locks the stamp-duty (or expenses) field while the first answer holds the key phrase.
void UpdateExpenseFieldsLock();
// Enter or Tab in an answer: cut to 180 characters, the lock again on the first row.
void FinishAnswerEdit(int row);
// The answer of the current row from its table; a "|" choice fills the following rows.
void PickAnswerFromTable();
// The answers that take a party field, from the party again.
void RefreshAnswersFromParty();
// Unfixes or fixes the question column.
void ToggleQuestionEditing();
// The phase's work type and phase, their comments and the finished mark.
void PickProductionWorkType();
void PickProductionPhase();
void ShowProductionPhaseComments();
void UpdatePhaseLabel();
// Double-click on an amount caption; the captions are kept when the form closes.
void AskAmountCaption(int which);
void SaveAmountCaptionsIfChanged();

}  // namespace zel
