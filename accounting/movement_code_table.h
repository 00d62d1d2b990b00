#pragma once

// The movement-code table of the active account as its two grids hold it: income codes ("E") on
// the left, every other code on the right; the typing rules of a code cell and the save of the
// table as the account's code file.

#include <QString>

#include <vector>

namespace zel {

struct MovementCodeRow {
    QString code;
    QString description;
};

struct MovementCodeTable {
    std::vector<MovementCodeRow> income;
    std::vector<MovementCodeRow> expense;
};

// The codes of a file, split by their first letter in file order; a missing file gives empty lists.
MovementCodeTable LoadMovementCodeTable(const QString& path);
// 100 rows, or codes + 100 when there are more than 60 codes.
int MovementCodeGridRows(int codes);

// The letter followed by the first of 0001..9999 that is not among the codes; empty when all are.
QString NextFreeMovementCode(QChar letter, const std::vector<QString>& codes);

struct NormalizedCodeCell {
    QString code;
    bool lengthError = false;  // "Lunghezza codice errata": the code is kept as it is
};
// What a typed code cell becomes: "+"/"-" lead to E/U, a lone "E" the next free income code of
// incomeCodes, a lone "U" or "X" the next free code of that letter in expenseCodes, a code not led
// by E, U or X gets "E" in the income grid and "U" in the other, then zero-filled.
NormalizedCodeCell NormalizeCodeCell(const QString& text, bool incomeGrid, const std::vector<QString>& incomeCodes,
                                     const std::vector<QString>& expenseCodes);
// Shows "Lunghezza codice errata" for a wrong result and gives the cell's new text.
QString NormalizeCodeCellWithMessage(const QString& text, bool incomeGrid, const std::vector<QString>& incomeCodes,
                                     const std::vector<QString>& expenseCodes);
// A non-blank code found more than once among all codes: "Codice \"" + code + "\" duplicato".
bool WarnDuplicateMovementCode(const QString& code, const std::vector<QString>& allCodes);

// Rewrites the code file with the non-blank codes, income first, two lines a code; each code is
// normalised again (the rows take the result) and checked once for duplicates. A file that cannot
// be written shows "Nel salvataggio codici movimento" and gives false; the old file stays whole.
bool SaveMovementCodeTable(const QString& path, MovementCodeTable& table);

}  // namespace zel
