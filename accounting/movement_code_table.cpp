/*
 * Moves movement codes between a text file of two lines a code and two lists, and holds the rules
 * that turn typed text into a code. Loading splits the rows by first letter; saving normalises
 * them through the same cell rules, warns of duplicates and writes the income list first. The
 * functions keep no state between calls: the lists of existing codes are passed in by the caller.
 */
#include "accounting/movement_code_table.h"

#include "accounting/journal_movement_codes.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"

#include <algorithm>

namespace zel {

namespace {

constexpr int kCodeLength = 5;

}  // namespace

MovementCodeTable LoadMovementCodeTable(const QString& path)
{
    MovementCodeTable table;
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(path));
    TakeIOResult();
    if (!opened)
        return table;
    while (!file.AtEnd()) {
        MovementCodeRow row;
        // Both lines of a pair are read before it is judged, so skipping a blank pair keeps the
        // reading in step. A row with a description but no code is kept and goes to the expense
        // list.
        row.code = file.ReadLine().left(kCodeLength).trimmed();
        row.description = file.ReadLine().left(250);
        if (row.code.isEmpty() && row.description.trimmed().isEmpty())
            continue;
        (row.code.startsWith(u'E', Qt::CaseInsensitive) ? table.income : table.expense).push_back(std::move(row));
    }
    file.Close();
    TakeIOResult();
    return table;
}

// 60 codes give 100 rows and 61 give 161, so free rows remain for typing.
int MovementCodeGridRows(int codes)
{
    return codes > 60 ? codes + 100 : 100;
}

// Gaps are filled first: with E0001 and E0003 present the result is E0002. Blanks around a code
// and its case do not count in the comparison.
QString NextFreeMovementCode(QChar letter, const std::vector<QString>& codes)
{
    for (int n = 1; n <= 9999; ++n) {
        const QString code = QString(letter) + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        if (std::none_of(codes.begin(), codes.end(),
                         [&code](const QString& c) { return c.trimmed().compare(code, Qt::CaseInsensitive) == 0; }))
            return code;
    }
    return {};
}

NormalizedCodeCell NormalizeCodeCell(const QString& text, bool incomeGrid, const std::vector<QString>& incomeCodes,
                                     const std::vector<QString>& expenseCodes)
{
    NormalizedCodeCell result;
    // The signs are replaced before the lone letters are tested, so a single "+" becomes "E" and
    // then the next free income code, while "+12" becomes "E12". For a lone letter it is the
    // letter, not the grid, that selects the list searched.
    QString code = text.trimmed().toUpper();
    if (code.startsWith(u'+'))
        code[0] = u'E';
    else if (code.startsWith(u'-'))
        code[0] = u'U';
    if (code == QStringLiteral("E")) {
        code = NextFreeMovementCode(u'E', incomeCodes);
    } else if (code == QStringLiteral("U") || code == QStringLiteral("X")) {
        code = NextFreeMovementCode(code.at(0), expenseCodes);
    } else if (!code.isEmpty() && !QStringLiteral("EUX").contains(code.at(0))) {
        code.prepend(incomeGrid ? u'E' : u'U');
    }
    code = NormalizeMovementCode(code, true);
    result.code = code;
    result.lengthError = !code.isEmpty() && code.size() != kCodeLength;
    return result;
}

QString NormalizeCodeCellWithMessage(const QString& text, bool incomeGrid, const std::vector<QString>& incomeCodes,
                                     const std::vector<QString>& expenseCodes)
{
    const NormalizedCodeCell cell = NormalizeCodeCell(text, incomeGrid, incomeCodes, expenseCodes);
    if (cell.lengthError)
        ShowError(QStringLiteral("Lunghezza codice errata"));
    return cell.code;
}

// The list has to contain the code being checked, so one match is the code itself and a duplicate
// needs two. The comparison respects case.
bool WarnDuplicateMovementCode(const QString& code, const std::vector<QString>& allCodes)
{
    const QString key = code.trimmed();
    if (key.isEmpty())
        return false;
    const auto count = std::count_if(allCodes.begin(), allCodes.end(),
                                     [&key](const QString& c) { return c.trimmed() == key; });
    if (count < 2)
        return false;
    ShowError(QStringLiteral("Codice \"") + key + QStringLiteral("\" duplicato"));
    return true;
}

bool SaveMovementCodeTable(const QString& path, MovementCodeTable& table)
{
    std::vector<QString> incomeCodes, expenseCodes;
    for (const MovementCodeRow& row : table.income)
        incomeCodes.push_back(row.code);
    for (const MovementCodeRow& row : table.expense)
        expenseCodes.push_back(row.code);
    // Normalise every code first, so the duplicate check sees the codes as they are written.
    for (auto* rows : {&table.income, &table.expense})
        for (MovementCodeRow& row : *rows)
            if (!IsBlank(row.code))
                row.code = NormalizeCodeCellWithMessage(row.code, rows == &table.income, incomeCodes, expenseCodes);
    std::vector<QString> all;
    for (auto* rows : {&table.income, &table.expense})
        for (const MovementCodeRow& row : *rows)
            all.push_back(row.code);
    std::vector<QString> warned;
    TextFile file;
    bool saved = file.OpenRewrite(path);
    for (auto* rows : {&table.income, &table.expense}) {
        for (const MovementCodeRow& row : *rows) {
            if (IsBlank(row.code))
                continue;
            // Remembering the code gives one message for three equal rows. A duplicate is reported
            // but still written, and the check runs even when the file could not be opened.
            if (std::find(warned.begin(), warned.end(), row.code) == warned.end()
                && WarnDuplicateMovementCode(row.code, all))
                warned.push_back(row.code);
            if (saved) {
                file.WriteLine(RemoveControlChars(row.code));
                file.WriteLine(row.description.trimmed());
            }
        }
    }
    if (saved)
        saved = file.Close();
    TakeIOResult();
    if (!saved)
        ShowError(QStringLiteral("Nel salvataggio codici movimento"));
    return saved;
}

}  // namespace zel
