#pragma once

// The journal's accounts: the account list Conti.Dat (two lines an account: a code line of type
// letter, active flag and position, then the name), the paths of every journal file, the active
// journal account with its saved copy TSaveContoAttivo, and the account lists of combo boxes.
//
// The type letter tells the account's movement codes and sheets: C and S use CodCassa.cmv, B and N
// CodBanca.cmv, P and R the account's own Conto_<nn>.cmv; N, R and S keep every registration in one
// single sheet and have no monthly totals. The account number of file names and of "NN name" texts
// is the last two characters of the code line.

#include "archive/personalisation.h"  // ActiveAccountNumber, ActiveAccountName, ActiveAccountType

#include <QChar>
#include <QString>

#include <vector>

class QComboBox;

namespace zel {

// The start values of the journal's program-wide state; the state reset takes a fresh one.
struct JournalActiveState {
    bool ActiveAccountSingleSheet = false;
    // Set to today when the workspace opens.
    int ActiveJournalMonth = 0;
    int ActiveJournalYear = 0;
};

// True for the types N, R and S (one sheet for all months).
extern bool& ActiveAccountSingleSheet;
// The month (1..12) and 4-digit year being worked on.
extern int& ActiveJournalMonth;
extern int& ActiveJournalYear;

// The saved active account. Callers keep one zeroed, save before they change the active account and
// restore when they are done.
inline constexpr qint32 kSavedAccountCheck = 72843569;  // 0x04578131
struct TSaveContoAttivo {
    QString NumContoAttivo2;
    QString DesContoAttivo2;
    QChar TipContoAttivo2;
    qint32 Controllo = 0;
    qint32 MeseAttivo2 = 0;
    qint32 AnnoAttivo2 = 0;
    bool SchedaUnicaOk2 = false;
};
void SaveActiveAccount(TSaveContoAttivo& record);
// Does nothing for a record that SaveActiveAccount never filled.
void RestoreActiveAccount(const TSaveContoAttivo& record);

// --- Paths (all in the journal folder unless said) -------------------------------------------------

QString GetAccountListPath();
// The code file of the active account's type.
QString GetMovementCodeFilePath();
// Msc000<nn>.Unc for a single-sheet active account, else M<mm>000<nn>.<yy>.
QString GetJournalSheetPath(int month, int year);
QString GetSingleSheetPath(int n);
// SLD000<numberText>.<yy>.
QString GetMonthlyTotalsPath(const QString& numberText, int year);
// PrNota<nn>.<yy>.
QString GetJournalSummaryPath(int n, int year);
// SchedaPn.tmp in the exchange folder.
QString GetJournalSheetTempPath();
// Two digits with a leading zero; the year files use the year modulo 100.
QString TwoDigitNumber(int n);

// --- Accounts --------------------------------------------------------------------------------------

// The last two characters of the trimmed code line (the text itself when shorter).
QString ExtractAccountNumber(const QString& codeLine);
// B, C, N, P, R or S from the first character of the upper-cased text; anything else is C.
QChar NormalizeAccountTypeLetter(const QString& text);
// False only when the second character (trimmed, upper-cased) is "N".
bool IsAccountActiveFlag(const QString& codeLine);
bool IsSingleSheetAccountType(QChar letter);
// The name of account n, n read from the text's last two characters; the text itself when there is
// no such account.
QString GetAccountNameByNumber(const QString& numberText);
// "C" for 100 and over, for an account Conti.Dat does not have, or without Conti.Dat.
QChar GetAccountTypeByNumber(int number);
// The code line of the first account whose name equals the name exactly; empty for a blank name.
QString FindAccountCodeByName(const QString& name);

void SetActiveAccountType(QChar letter);
// Number, name and type from a code line; a blank code line changes nothing.
void SetActiveAccountFromCode(const QString& codeLine, const QString& name);
// An unknown name leaves the active account as it is.
void ActivateAccountByName(const QString& name);
// The name part of an "NN name" text: from its third character on, trimmed.
QString ExtractAccountNameFromText(const QString& text);
void ActivateAccountFromText(const QString& text);

// One account of the list as it is written: its position in the list is its number.
struct JournalAccountEntry {
    QChar type = u'C';
    bool active = true;
    QString name;
};
// Conti.Dat's accounts in file order, type letters normalised; empty when it cannot be read.
std::vector<JournalAccountEntry> ReadJournalAccountList();
// Rewrites Conti.Dat whole with the accounts in order (code line of type, "S"/"N" and the position
// with 3 digits, then the trimmed name). A list that cannot be written shows "Nel salvataggio dei
// conti", keeps the old file and gives false.
bool SaveAccountList(const std::vector<JournalAccountEntry>& accounts);

// --- Account lists of combo boxes --------------------------------------------------------------------

// Fills the list with the active journal accounts of Conti.Dat, each preceded by its two-digit
// number and two blanks when withNumber is set; a missing Conti.Dat leaves the list empty.
void FillAccountComboBox(QComboBox* combo, bool withNumber);
// Replaces the items of one list by those of another.
void CopyComboBoxItems(QComboBox* target, const QComboBox* source);
// The first three characters of an "NN  name" entry, trimmed: the account's number.
QString ExtractAccountPrefix(const QString& entry);
// Selects the first entry whose number is the given one; a blank number or none found clears the
// selection and gives false.
bool SelectComboItemByAccountPrefix(const QString& prefix, QComboBox* combo);
// Selects the entry equal to the text (case ignored); false, with no selection, when none is.
bool TrySelectComboBoxItem(const QString& text, QComboBox* combo);

// The workspace opens: the journal's lists emptied, the journal month set to today.
void ResetJournalSessionState();

}  // namespace zel
