#pragma once

// The journal, statement and due-date forms the main window opens.

#include <QString>

namespace zel {

struct ELEM;
struct RecArchivio;

// The month of the journal sheet the main window opens (made the active month before the editor
// opens).
extern int& JournalSheetMonth;
// Its year.
extern int& JournalSheetYear;

// The sheet editor on the active account, month and year; true when the sheet was saved on leaving
// ("OK", " Ok " or "Si" to the close question). The active account, month and year are the caller's
// again afterwards, except after an access refusal.
bool OpenMonthlySheetEditor();
// "Registrazioni su più conti della Prima Nota" (multi_account_posting.cpp); needs the right to
// change the journal. The active account is the caller's again afterwards.
void OpenMultiAccountPostingForm();
void OpenTotalsByCodeForm();
void OpenJournalSearchForm();
void OpenMonthlyBalancesForm();
void OpenAccountTotalsForm();
void OpenJournalYearSummaryForm();
// The code table, or in the tree mode the group tree for editing; true when it was saved.
bool OpenMovementCodesOrGroups(bool allowAccountChange);
// True when the list changed.
bool OpenAccountListEditor();
// mode 0 modify, 2 delete.
void OpenQuickEditRegistrationsForm(int mode);
void OpenDueDateSummaryForm();
void OpenDueDateBookCodesForm();
// The statements of the parties chosen in an archive search, one after the other (statement_editor.cpp).
void OpenPartyStatementEditor(RecArchivio* archive);
// The account statement of one customer or supplier (statement_editor.cpp); editable under the
// party's named lock, read-only when the lock is refused.
void OpenStatementEditorForParty(RecArchivio* archive, ELEM* element, bool editable, bool documentButtons,
                                 bool partyButton);
// The receipts or payments table (receipt_payment_table.h) for a caller: title for the caption
// ("Tabella " + title), the table's file name, the caller's current text, selection allowed when mode
// is not 0, the print option and the receipts flag. True when a row was confirmed: result then holds
// its first line (description and bracketed accounts and codes), ReceiptPaymentChosenAccount its
// account 1 and ReceiptPaymentChosenComment its comment; otherwise result is the current text. A
// blank name or one beginning with "." shows nothing. The active journal account is the caller's
// again afterwards.
bool OpenReceiptPaymentTable(const QString& title, const QString& tableName, const QString& currentValue,
                             QString& result, int mode, bool printOption, bool receipts);
extern QString& ReceiptPaymentChosenComment;
extern QString& ReceiptPaymentChosenAccount;
// "Gruppi per la Ricerca": the movement-code groups of the active account, or with archiveMode the
// search groups of the archive kind. The chosen node's index (-1 when none is selected), -1 after
// the skip button, -3 when closed or saved without a choice; the chosen mask in ChosenGroupMask
// (and for archives in ChosenSearchGroupText).
int OpenSearchGroupsForm(int archiveKind, int associate, int showSkip, int editOnly, int archiveMode);
// Whether the archive (by its number) has a search-group file.
bool HasArchiveSearchGroups(int archiveNumber);
extern QString& ChosenSearchGroupText;
// mode 0 print, 1 search, 2 summary, 3 delete, 4 PDF.
void OpenStatementPrintForm(int mode, RecArchivio* archive);
void UpdateStatementDataOfParties(RecArchivio* archive);
bool HasStatementDataField(RecArchivio* archive);

}  // namespace zel
