/*
 * Loads, sorts and searches the movement codes of the journal accounts. The loaded list is shared
 * state: searches by description or typed text see whatever was loaded last, in its sorted order,
 * while GetMovementCodeDescription reads the active account's file and leaves the list alone.
 * Typed codes go through NormalizeMovementCode to reach the stored form, and the first letter of a
 * code decides between income and the rest.
 */
#include "accounting/journal_movement_codes.h"

#include "accounting/journal_accounts.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/text_utils.h"

#include <algorithm>

namespace zel {

namespace {

constexpr int kCodeLength = 5;
constexpr int kDescriptionLength = 250;
constexpr int kGreen = 0x8000;
constexpr int kRed = 0xFF;

struct MovementCodeState {
    std::vector<RecMovementCode> MovementCodeList;
    MovementCodeSettings settings;
    QString ChosenMovementCodeDescription;
};

MovementCodeState movementCodeState;

}  // namespace

std::vector<RecMovementCode>& MovementCodeList = movementCodeState.MovementCodeList;
bool& HighlightIncomeExpenseRows = movementCodeState.settings.HighlightIncomeExpenseRows;
QString& ChosenMovementCodeDescription = movementCodeState.ChosenMovementCodeDescription;

namespace {

StateResetRegistration resetMovementCodes([] { movementCodeState = MovementCodeState(); });

}  // namespace

int LoadMovementCodeList(const QString& path, bool clearFirst)
{
    if (clearFirst)
        FreeMovementCodeList();
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(path));
    TakeIOResult();
    if (!opened)
        return 0;
    int count = 0;
    while (!file.AtEnd()) {
        RecMovementCode entry;
        // Cut before trimming, so leading blanks use up part of the five characters: two blanks
        // and "E0010" give "E00".
        entry.code = file.ReadLine().left(kCodeLength).trimmed();
        entry.description = file.ReadLine().left(kDescriptionLength);
        MovementCodeList.push_back(std::move(entry));
        ++count;
    }
    file.Close();
    TakeIOResult();
    // Sorts the whole list, including entries kept when clearFirst is false; the count returned
    // covers only this file.
    SortMovementCodeList(!SortMovementCodesByDescription);
    return count;
}

void SortMovementCodeList(bool byCode)
{
    std::vector<std::pair<QString, RecMovementCode>> keyed;
    keyed.reserve(MovementCodeList.size());
    for (RecMovementCode& entry : MovementCodeList) {
        // Each key is made once, before its entry is moved away, not at every comparison. Sorting
        // by description still puts the code's first letter in front, so income, expense and
        // comment codes stay in separate blocks.
        QString key = byCode ? MakeSortKey(entry.code) : MakeSortKey(entry.code.left(1) + entry.description);
        keyed.emplace_back(std::move(key), std::move(entry));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        MovementCodeList[i] = std::move(keyed[i].second);
}

void FreeMovementCodeList()
{
    MovementCodeList.clear();
}

QString GetMovementCodeDescription(const QString& code)
{
    // The file's codes are only trimmed, so the typed one must be brought to full form first:
    // "+12" is searched as "E0012". The first match ends the reading.
    const QString wanted = NormalizeMovementCode(code, true);
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(GetMovementCodeFilePath()));
    TakeIOResult();
    if (!opened)
        return {};
    QString description;
    while (!file.AtEnd()) {
        const QString line = file.ReadLine().left(kCodeLength).trimmed();
        const QString text = file.ReadLine().left(kDescriptionLength);
        if (line == wanted) {
            description = text;
            break;
        }
    }
    file.Close();
    TakeIOResult();
    return description;
}

namespace {

// The first character after leading blanks and control characters, upper-cased; totals ask it of
// every row, so no text is made.
QChar FirstCodeLetter(const QString& code)
{
    // A blank code falls through to a null character, which matches neither "E" nor "U" and so
    // counts as not income and gets no colour.
    for (const QChar c : code)
        if (c.unicode() > 32)
            return c.toUpper();
    return {};
}

}  // namespace

bool IsIncomeMovementCode(const QString& code)
{
    return FirstCodeLetter(code) == u'E';
}

int GetMovementCodeColour(const QString& code)
{
    if (!HighlightIncomeExpenseRows)
        return 0;
    const QChar letter = FirstCodeLetter(code);
    if (letter == u'E')
        return kGreen;
    if (letter == u'U')
        return kRed;
    return 0;
}

QString NormalizeMovementCode(const QString& code, bool zeroFill)
{
    QString result = TrimUpperCase(code);
    if (result.startsWith(u'+'))
        result[0] = u'E';
    else if (result.startsWith(u'-'))
        result[0] = u'U';
    // The sign is already a letter here, so "-5" becomes "U5" and then "U0005", and "+12" becomes
    // "E0012". A lone letter and codes of four or more characters are left as they are.
    if (zeroFill && (result.size() == 2 || result.size() == 3))
        result.insert(1, QString(kCodeLength - result.size(), u'0'));
    return result;
}

QString GetLoadedCodeDescription(const QString& code)
{
    for (const RecMovementCode& entry : MovementCodeList)
        if (entry.code == code)
            return entry.description;
    return {};
}

QString FindLoadedCodeByDescription(const QString& description, bool income)
{
    // With income false any code not starting with "E" can match, comment codes included; of equal
    // descriptions the first in list order wins.
    for (const RecMovementCode& entry : MovementCodeList)
        if (entry.description == description && IsIncomeMovementCode(entry.code) == income)
            return entry.code;
    return {};
}

QString ResolveTypedMovementCode(const QString& typed)
{
    const QString text = TrimUpperCase(typed);
    if (text == QLatin1String("X")) {
        for (const RecMovementCode& entry : MovementCodeList)
            if (entry.code.startsWith(u'X'))
                return entry.code;
        return typed;
    }
    if (text.size() < 2)
        return typed;
    // Length and first character alone decide: "E12" goes back untouched, but so does a word like
    // "EXTRA", which is never looked up.
    if (text.size() <= kCodeLength && QStringLiteral("+-EUX").contains(text.at(0)))
        return typed;
    // Descriptions are tried over the whole list before any code, so a match in a description wins
    // even if an earlier entry's code also contains the text.
    for (const RecMovementCode& entry : MovementCodeList)
        if (entry.description.toUpper().contains(text))
            return entry.code;
    for (const RecMovementCode& entry : MovementCodeList)
        if (entry.code.toUpper().contains(text))
            return entry.code;
    return {};
}

QString ChooseMovementCode()
{
    QString code;
    // The text starts empty, so a call that leaves it alone returns empty, which callers take as
    // no choice.
    ChooseMovementCode(true, true, false, code);
    return code;
}

}  // namespace zel
