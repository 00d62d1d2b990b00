#pragma once

// The movement codes of the journal accounts: CodCassa.cmv, CodBanca.cmv and Conto_<nn>.cmv, two
// lines a code (the code, a letter and four digits, then its description of at most 250
// characters). "E" codes are income, "U" expense and "X" comments; totals count everything that is
// not "E" with the expenses.

#include <QString>

#include <vector>

namespace zel {

struct RecMovementCode {
    QString code;  // at most 5 characters
    // Left at 0 by the loader; the totals by code add into it.
    double amount = 0;
    QString description;  // at most 250 characters
};

// The list loaded last; the working storage of whichever form loaded it.
extern std::vector<RecMovementCode>& MovementCodeList;

// The start values of the codes' settings.
struct MovementCodeSettings {
    // Shown in green (income) and red (expense) in sheets and statements.
    bool HighlightIncomeExpenseRows = true;
};
extern bool& HighlightIncomeExpenseRows;

// Appends the codes of the file (the list emptied first when asked) and sorts the list: by
// description when SortMovementCodesByDescription is on, else by code. The number of codes read;
// 0 when the file cannot be opened.
int LoadMovementCodeList(const QString& path, bool clearFirst);
// Ascending, stable: by code, or by the code's first letter and then the description.
void SortMovementCodeList(bool byCode);
void FreeMovementCodeList();

// The description of a code in the active account's code file, read directly; the code is
// normalised with zero-filling first. Empty when missing.
QString GetMovementCodeDescription(const QString& code);
bool IsIncomeMovementCode(const QString& code);
// With HighlightIncomeExpenseRows: green for "E", red for "U"; black otherwise (0x00BBGGRR).
int GetMovementCodeColour(const QString& code);
// Trimmed and upper-cased; a leading "+" becomes "E" and "-" "U"; with zeroFill a code of 3
// characters gets "00" after its letter and one of 2 characters "000".
QString NormalizeMovementCode(const QString& code, bool zeroFill);
// From the loaded list: the description of the code (exact match), or the code of a description of
// income or expense. Empty when none.
QString GetLoadedCodeDescription(const QString& code);
QString FindLoadedCodeByDescription(const QString& description, bool income);
// What the user typed into a code field: a lone "X" is the first comment code; a short text or one
// that starts like a code is given back for the caller to normalise; anything else is looked up in
// the descriptions, then in the codes, of the loaded list (empty when neither has it).
QString ResolveTypedMovementCode(const QString& typed);

// Lets the user choose a movement code of the active account; empty when nothing was chosen. The
// description of the chosen code is left in ChosenMovementCodeDescription. Through the group tree
// in the tree mode, else through the picker; with maskMode a chosen group gives a search pattern
// (E1***) instead of a code.
void ChooseMovementCode(bool allowInsert, bool allowGroups, bool maskMode, QString& code);
// Through the group tree when groups are in use; else, with fallBack, through the picker.
void ChooseMovementCodeByGroup(bool allowInsert, bool fallBack, bool maskMode, QString& code);
// Insertion and groups allowed, no mask.
QString ChooseMovementCode();
extern QString& ChosenMovementCodeDescription;

}  // namespace zel
