#pragma once

// The journal, statement and due-date forms the main window opens.

#include <QString>

namespace zel {

struct ELEM;
struct RecArchivio;

// The month of the journal sheet the main window opens.
extern int& JournalSheetMonth;
// Its year.
extern int& JournalSheetYear;

void ChooseActiveAccount(int mode);
// True when a sheet was chosen.
bool ChooseJournalSheet(int mode);
// The monthly sheet of JournalSheetMonth and JournalSheetYear.
void OpenMonthlySheetEditor();
void OpenMultiAccountPostingForm();
void OpenTotalsByCodeForm();
void OpenJournalSearchForm();
void OpenMonthlyBalancesForm();
void OpenAccountTotalsForm();
void OpenJournalYearSummaryForm();
void OpenVatRegistersForm();
void OpenMovementCodesOrGroups(int mode);
// True when the list changed.
bool OpenAccountListEditor();
// mode 0 modify, 2 delete.
void OpenQuickEditRegistrationsForm(int mode);
void OpenDueDateSummaryForm();
void OpenDueDateBookCodesForm();
void OpenPartyStatementEditor(RecArchivio* archive);
// The account statement of one customer or supplier.
void OpenStatementEditorForParty(RecArchivio* archive, ELEM* element, int a, int statementFlag, int b);
// The collection and payment types table: true when a row was chosen (its description in result,
// its comment in ReceiptPaymentChosenComment).
bool OpenReceiptPaymentTable(const QString& fieldName, const QString& tableName, const QString& currentValue,
                             QString& result, int mode, bool flag, bool customers);
extern QString& ReceiptPaymentChosenComment;
// The search groups of an archive (by its number): the chosen group's number, -1 or -3 when
// cancelled; the group's text in ChosenSearchGroupText.
int OpenSearchGroupsForm(int archiveNumber, int a, int b, int c, int d);
// Whether the archive (by its number) has a search-group file.
bool HasArchiveSearchGroups(int archiveNumber);
extern QString& ChosenSearchGroupText;
// mode 0 print, 1 search, 2 summary, 3 delete, 4 PDF.
void OpenStatementPrintForm(int mode, RecArchivio* archive);
void UpdateStatementDataOfParties(RecArchivio* archive);
bool HasStatementDataField(RecArchivio* archive);

}  // namespace zel
