/*
 * Finds a town in a sorted file of fixed-size records by binary search and leaves its name,
 * province, code and region in one shared set of results. A lookup clears those results, tries the
 * whole name, then the part before the first dash, and opens the list window if neither gives a
 * single clear answer. Both sides of a comparison go through the same search key, so the file
 * order must agree with that key. Each search also leaves its last probed record number behind,
 * which the window uses as its starting point. The remaining functions read whole lists, build
 * records for saving and pick row colours.
 */
#include "masterdata/town_lookup.h"

#include "archive/code_checks.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "core/text_input_form.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/windows1252.h"
#include "masterdata/town_list_form.h"

#include <QtEndian>

#include <memory>

namespace zel {

namespace {

struct TownLookupState {
    QString TownLookupTown;
    QString TownLookupProvince;
    QString TownLookupCode;
    QString TownLookupRegion;
};

TownLookupState townLookupState;

}  // namespace

// The public names are references into the one state object. The reset below assigns a fresh value
// to that object instead of replacing it, so these references stay valid.
QString& TownLookupTown = townLookupState.TownLookupTown;
QString& TownLookupProvince = townLookupState.TownLookupProvince;
QString& TownLookupCode = townLookupState.TownLookupCode;
QString& TownLookupRegion = townLookupState.TownLookupRegion;

namespace {

// Written on each probe of the binary search, whether or not it ends in a match, and set back to 0
// at the start of a lookup.
int g_lastProbe = 0;

const StateResetRegistration g_resetTownLookup([] {
    townLookupState = TownLookupState();
    g_lastProbe = 0;
});

// A list file opened for the search, read record by record.
class TownFile {
public:
    bool Open(const QString& path)
    {
        if (!file_.OpenRead(path)) {
            TakeIOResult();
            return false;
        }
        // Integer division drops a partial record at the end: 120 bytes give 2 records, and the
        // last 8 bytes are never read.
        count_ = int(file_.Size() / kTownRecordSize);
        return true;
    }
    int count() const { return count_; }
    // The record's status byte and its 50 characters.
    void Read(int n, char& status, QString& text)
    {
        file_.Seek(qint64(n) * kTownRecordSize);
        const QByteArray bytes = file_.Read(kTownRecordSize);
        status = bytes.at(4);
        // The stored length is capped at 50 so that a damaged length byte cannot claim more than
        // the text area. The text is then padded back to 50 characters, because callers cut
        // province and code at fixed columns.
        const int length = std::min<int>(quint8(bytes.at(5)), kTownTextLength);
        text = DecodeWindows1252(bytes.mid(6, length)).leftJustified(kTownTextLength, QLatin1Char(' '));
    }

private:
    BinaryFile file_;
    int count_ = 0;
};

QString nameOfText(const QString& text)
{
    return text.left(40);
}

// The stored name as shown: "+" stands for a blank.
QString shownName(const QString& rawName)
{
    QString name = rawName;
    name.replace(QLatin1Char('+'), QLatin1Char(' '));
    return name.trimmed();
}

QString beforeFirstDash(const QString& text)
{
    const int dash = text.indexOf(QLatin1Char('-'));
    return dash < 0 ? text : text.left(dash);
}

}  // namespace

QString SelectTownFile(bool postalCodes)
{
    static const char* const postal[] = {"Cap2014.cap", "Cap2009.cap", "Cap2001.cap", "Cap2001.arc"};
    static const char* const fiscal[] = {"Capcf02.cap", "Capcf02.arc"};
    QString path;
    // Each try overwrites the path, so when no name exists the last one tried is what remains.
    const auto pick = [&](const auto& names) {
        for (const char* name : names) {
            path = JoinOtherFilesFolder(QString::fromLatin1(name));
            if (FileExists(path))
                return;
        }
    };
    if (postalCodes)
        pick(postal);
    else
        pick(fiscal);
    return path;
}

QString MakeTownSearchKey(const QString& text)
{
    // Decomposed, an accented letter leaves its base letter: "Cefalu" finds "CEFALÙ", "Forlì" "FORLI'".
    const QString upper = UpperCaseText(text.trimmed()).normalized(QString::NormalizationForm_D);
    QString key;
    for (const QChar c : upper) {
        const ushort u = c.unicode();
        // This filter does the accent dropping: decomposition has split an accented letter into a
        // base letter and a combining mark, and the mark fails the test. Blanks, apostrophes and
        // dashes go the same way, so "Sant'Angelo" gives "SANTANGELO".
        if (u == '+' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))
            key += c;
        // 40 is the width of the name field, so a longer query is cut to what a record can hold.
        if (key.size() == 40)
            break;
    }
    return key;
}

bool ReadTownFile(const QString& path, std::vector<TownRow>& rows)
{
    rows.clear();
    TownFile file;
    if (!file.Open(path))
        return false;
    rows.reserve(size_t(file.count()));
    for (int n = 0; n < file.count(); ++n) {
        char status = 0;
        QString text;
        file.Read(n, status, text);
        // Only "A" is skipped; a record with another status byte counts as live.
        if (status == 'A')
            continue;
        TownRow row;
        row.town = shownName(nameOfText(text));
        row.province = text.mid(40, 2).trimmed();
        row.code = text.mid(42, 5).trimmed();
        row.region = GetRegionOfProvince(row.province);
        rows.push_back(row);
    }
    return true;
}

QByteArray MakeTownRecord(int sequence, const QString& town, const QString& province, const QString& code)
{
    // Fixed columns: 40 + 2 + 5 + 1 = 48 characters, padded to 50 further down. The code is
    // trimmed but not put in capitals.
    const QString text = PadRightBlanksCut(UpperCaseText(town.trimmed()), 40)
                         + PadRightBlanksCut(UpperCaseText(province.trimmed()), 2)
                         + PadRightBlanksCut(code.trimmed(), 5) + QStringLiteral("N");
    // Layout: sequence in bytes 0-3, status in 4, length in 5, text in 6-55. The text replaces
    // exactly 50 bytes, which keeps the record at 56.
    QByteArray record(kTownRecordSize, ' ');
    qToLittleEndian<qint32>(sequence, record.data());
    record[4] = 'N';
    record[5] = char(kTownTextLength);
    const QByteArray bytes = EncodeWindows1252(PadRightBlanksCut(text, kTownTextLength));
    record.replace(6, kTownTextLength, bytes.left(kTownTextLength));
    return record;
}

int LastProbedTownRecord()
{
    return g_lastProbe;
}

bool SearchTownFile(const QString& query, bool postalCodes, bool firstPartOnly)
{
    const QString key = MakeTownSearchKey(query);
    if (key.isEmpty())
        return false;
    TownFile file;
    if (!file.Open(SelectTownFile(postalCodes)))
        return false;

    const auto comparisonName = [](const QString& text) { return MakeTownSearchKey(nameOfText(text)); };
    int low = 0;
    int high = file.count() - 1;
    int match = -1;
    char status = 0;
    QString text;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        g_lastProbe = middle;
        file.Read(middle, status, text);
        const QString name = comparisonName(text);
        // Tested before the ordering, since the full name "BOLZANO-BOZEN" has the key
        // "BOLZANOBOZEN" and would never equal "BOLZANO". Without a hit the search still steers by
        // the full name.
        if (firstPartOnly && MakeTownSearchKey(beforeFirstDash(nameOfText(text))) == key) {
            match = middle;
            break;
        }
        const int order = key.compare(name);
        if (order > 0) {
            low = middle + 1;
        } else if (order < 0) {
            high = middle - 1;
        } else {
            match = middle;
            break;
        }
    }
    // Both ways of matching leave the loop straight after the read, so status and text still
    // belong to the matched record. A deleted record can steer the search but is not accepted as
    // its result.
    if (match < 0 || status == 'A')
        return false;

    // The same name in the record before or after (the same town in two provinces) needs the
    // user's choice. Both neighbours inside the file are compared, the first and last records too.
    const QString matchName = comparisonName(text);
    const QString matchText = text;
    for (const int neighbour : {match - 1, match + 1}) {
        if (neighbour < 0 || neighbour >= file.count())
            continue;
        char neighbourStatus = 0;
        QString neighbourText;
        file.Read(neighbour, neighbourStatus, neighbourText);
        if (neighbourStatus != 'A' && comparisonName(neighbourText) == matchName)
            return false;
    }

    // Columns count from 0 here: province at 40-41, code at 42-46. The results are written only
    // after all refusals, so a failed search leaves them as they were.
    TownLookupCode = matchText.mid(42, 5);
    TownLookupProvince = matchText.mid(40, 2);
    QString town = shownName(nameOfText(matchText));
    if (firstPartOnly)
        town = beforeFirstDash(town).trimmed();
    TownLookupTown = town;
    TownLookupRegion = GetRegionOfProvince(TownLookupProvince);
    return true;
}

unsigned TownProvinceTextColour(const QString& province)
{
    const QString c = ComputeCodeCheckCharacter(province);
    static const unsigned colours[] = {0x800000, 0xFF0000, 0x000080, 0x0000FF, 0x808000,
                                       0xFF00FF, 0x808080, 0x800080, 0x008000};
    // The table has nine entries, so only "0" to "8" may index it; "3", for example, gives
    // 0x0000FF.
    if (c.size() == 1 && c.at(0) >= QLatin1Char('0') && c.at(0) <= QLatin1Char('8'))
        return colours[c.at(0).unicode() - '0'];
    return 0x000000;
}

bool ShowTownLookup(const QString& query, bool postalCodes, bool alwaysShowList)
{
    TownLookupProvince.clear();
    TownLookupCode.clear();
    TownLookupRegion.clear();
    TownLookupTown = query;
    SetRememberedSearchPhrase(UpperCaseText(query.trimmed()));
    // A search that stops before its first probe, on an empty key or an unopened file, would
    // otherwise leave the position of an earlier lookup.
    g_lastProbe = 0;

    // The second search runs only if the first fails, so a full-name match wins over a first-part
    // match. With alwaysShowList a match does not end the lookup, but the results are already
    // filled when the window opens.
    const bool found = SearchTownFile(query, postalCodes, false) || SearchTownFile(query, postalCodes, true);
    if (found && !alwaysShowList)
        return true;
    if (IsBlank(query) || !FileExists(SelectTownFile(postalCodes)))
        return false;
    return ShowTownListWindow(postalCodes);
}

bool LookupPostalTown(const QString& query, bool alwaysShowList, TownChoice& chosen)
{
    // On false the caller's choice is left untouched.
    if (!ShowTownLookup(query, true, alwaysShowList))
        return false;
    chosen.Town = TownLookupTown;
    chosen.Province = TownLookupProvince;
    chosen.PostalCode = TownLookupCode;
    chosen.Region = TownLookupRegion;
    return true;
}

}  // namespace zel
