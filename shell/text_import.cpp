/*
 * Brings the lines of a delimited or fixed-width text file into an archive, as new elements or as
 * changes to existing ones, steered by a grid with one row per archive field. The grid starts from
 * defaults and can be filled from a saved parameter file or a preset; a run then turns it into
 * per-field flags before it reads a line. Each line is held in line_, from which one routine cuts
 * and converts the fields for the key search, the confirmation, the insert and the update.
 * numericError_ and stop_ are shared brakes: either one left set ends the line loop. While the
 * archive is held, new records wait in a batch, so the element list and the counters have to be
 * put back in step with the file when a write fails.
 */
#include "shell/text_import.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/field_writes.h"
#include "archive/personalisation.h"
#include "archive/record_appends.h"
#include "archive/record_file.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/wait_window.h"
#include "shell/article_import.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTime>

#include <algorithm>

namespace zel {

namespace {

// Format code given to each ParseNumber call here, so the multiplier, the divisor and the field
// values are parsed by the same rules.
constexpr int kImportNumberCode = 30;
// Filler lines written before each end marker. LoadParImp does not count them but reads on to the
// marker, so their number can change without shifting what follows.
constexpr int kReserveLines = 30;
const QString kParameterHeader = QStringLiteral("VersGSP_30.09_2003");
const QString kParameterEnd = QStringLiteral("##FineDatiParImp##");

// Decides which roles serve as key and name, whether price handling applies and whether new codes
// are checked for duplicates.
bool IsArticleTyped(const RecArchivio* archive)
{
    return archive->TipoArc7 == AArticoli78 || archive->DAT.TipoArchArticoliOk;
}

// Gives the archive field that plays a role, or 0 for a role outside the table. Callers test for
// values below 1 before they use the result as a grid row.
int RoleField(const RecArchivio* archive, int role)
{
    return role >= 1 && role <= kPredefinedRoleCount ? archive->DAT.CorrCampiDef3[role] : 0;
}

// Only the first letter counts: "S", "si" and " Sì" are yes, an empty cell is no.
bool StartsWithYes(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(u'S') || trimmed.startsWith(u's');
}

// 7 gives "07", 12 gives "12" and 123 stays "123"; a negative number is left as it is.
QString TwoDigits(int n)
{
    return n < 10 && n >= 0 ? u'0' + QString::number(n) : QString::number(n);
}

// Lines of the ".fpi" file: integers 0 and flags off as empty lines.
QString IntegerLine(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

QString FlagLine(bool value)
{
    return value ? QStringLiteral("1") : QString();
}

// The parameter file holds one value per line, so a line break left inside a text would shift the
// values after it on reading.
QString TextLine(const QString& text)
{
    return RemoveControlCharsTrim(text);
}

}  // namespace

// Index 0 gives no delimiter, which makes DelimitedField treat the whole line as field 1.
// kDelimiterInvio is the only upper bound checked, so the array must reach that far. A record
// spread over several lines is joined with tabs by the reading loops, which is why that choice has
// to give a tab too.
QString ImportDelimiter(int index)
{
    static const QString delimiters[] = {QString(),        QStringLiteral(","), QStringLiteral("\t"),
                                         QStringLiteral(";"), QStringLiteral(":"), QStringLiteral(" "),
                                         QStringLiteral("$"), QStringLiteral("#"), QStringLiteral("@"),
                                         QStringLiteral("|"), QStringLiteral("*"), QStringLiteral("\t")};
    return index >= 0 && index <= kDelimiterInvio ? delimiters[index] : QStringLiteral("\t");
}

// An index other than 1 or 2 gives an empty text, and that is what turns quoting off in
// DelimitedField.
QString ImportQualifier(int index)
{
    if (index == 1)
        return QStringLiteral("\"");
    if (index == 2)
        return QStringLiteral("'");
    return QString();
}

// Returns field n, counted from 1, by cutting n - 1 fields off the front and then taking the next
// one. With a comma and double quotes, field 2 of "a,b",c is found by jumping the quoted text to
// reach ,c and cutting at the comma, which leaves c. A field past the end of the line is empty.
QString DelimitedField(const QString& line, int n, const QString& delimiter, const QString& qualifier)
{
    if (n < 1)
        return QString();
    QString rest = line;
    const bool qualified = !qualifier.isEmpty();
    for (int skip = 1; skip < n; ++skip) {
        // A quoted field is jumped as a whole first, because a delimiter between the quotes does
        // not separate fields. Without a closing quote nothing is left of the line, so later
        // fields come out empty.
        if (qualified && rest.startsWith(qualifier)) {
            const qsizetype close = rest.indexOf(qualifier, 1);
            rest = close < 0 ? QString() : rest.mid(close + 1);
        }
        // Searching for an empty text would match at index 0 and give the same text for every n;
        // -1 makes field 1 the whole line and the others empty.
        const qsizetype next = delimiter.isEmpty() ? -1 : rest.indexOf(delimiter);
        rest = next < 0 ? QString() : rest.mid(next + delimiter.size());
    }
    QString value;
    if (qualified && rest.startsWith(qualifier)) {
        const qsizetype close = rest.indexOf(qualifier, 1);
        // The opening quote sits at index 0, so the text is close - 1 long: for "abc" the closing
        // quote is at 4 and 3 characters are taken. An unclosed quote takes the rest of the line.
        value = close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
    } else {
        const qsizetype next = delimiter.isEmpty() ? -1 : rest.indexOf(delimiter);
        value = next < 0 ? rest : rest.left(next);
        // Quotes inside a field that does not start with one are dropped: ab"c becomes abc.
        if (qualified)
            value.remove(qualifier);
    }
    // Trimmed of every character below code 33.
    qsizetype from = 0;
    qsizetype to = value.size();
    while (from < to && value.at(from).unicode() < 33)
        ++from;
    while (to > from && value.at(to - 1).unicode() < 33)
        --to;
    return value.mid(from, to - from);
}

// Row 0 holds the captions and row f belongs to archive field f, an index rule the rest of the
// code relies on. Earlier contents of the grid are lost. The positions stay empty, so although
// each row says "S", Prepare marks no field as read until a position is entered. fixedWidth and
// newElements must be set before the call, as captions and lengths depend on them.
void InitialiseImportGrid(const RecArchivio* archive, TextImportSetup& setup)
{
    setup.grid.assign(std::size_t(archive->Arita) + 1, {});
    auto& captions = setup.grid[0];
    captions[kImportColumnNumber] = QStringLiteral("N");
    captions[kImportColumnName] = QStringLiteral("Nome campo");
    captions[kImportColumnFieldLength] = QStringLiteral("L.C.");
    captions[kImportColumnPosition] = setup.fixedWidth ? QStringLiteral("Da car.") : QStringLiteral("Posiz.");
    captions[kImportColumnLength] = QStringLiteral("Lungh.");
    captions[kImportColumnRead] = setup.newElements ? QStringLiteral("S/N leggi") : QStringLiteral("S/N aggiorna");
    if (setup.newElements) {
        captions[kImportColumnInitialise] = QStringLiteral("S/N inizializza");
        captions[kImportColumnValue] = QStringLiteral("al Valore");
    }
    for (int f = 1; f <= archive->Arita; ++f) {
        auto& row = setup.grid[std::size_t(f)];
        const int length = archive->DatiCampi[f].LunghCampo;
        row[kImportColumnNumber] = QString::number(f);
        row[kImportColumnName] = archive->DatiCampi[f].NomeCampo;
        row[kImportColumnFieldLength] = QString::number(length);
        // In a delimited file the length is only a cap, so 100 spare characters are allowed: a
        // field of 20 gets 120. A longer value then still shows its excess in the preview instead
        // of being cut unseen. In a fixed-width file the length is the width of the column itself.
        row[kImportColumnLength] = QString::number(setup.fixedWidth ? length : length + 100);
        row[kImportColumnRead] = QStringLiteral("S");
    }
}

QString ImportParameterPath(const QString& name)
{
    QString file = name.trimmed();
    const qsizetype dot = file.lastIndexOf(u'.');
    const qsizetype slash = std::max(file.lastIndexOf(u'\\'), file.lastIndexOf(u'/'));
    // A dot counts as an extension only after the last folder separator: "prices.txt" becomes
    // "prices.fpi", while a dot in a folder name is kept. With neither dot nor separator both
    // indexes are -1 and nothing is cut.
    if (dot > slash)
        file = file.left(dot);
    file += QStringLiteral(".fpi");
    // A name with its folder ("Anche percorso") is used as it is.
    if (file.contains(u'\\') || QDir::isAbsolutePath(file))
        return file;
    return BuildFilePath(ArchiveRootFolder, file);
}

// Picks one remembered file name per kind of archive; a null archive is accepted and shares the
// general slot. The result is a reference, so assigning to it changes the stored personalisation
// text.
QString& TextImportParameterName(const RecArchivio* archive)
{
    int line = 311;  // customers and any other kind
    if (archive && archive->TipoArc7 == AArticoli78)
        line = 268;
    else if (archive && archive->TipoArc7 == AFornitori7)
        line = 310;
    else if (archive && archive->TipoArc7 == APersonale78)
        line = 429;
    return PersonalisationText(line);
}

// The order of the lines is the format: LoadParImp reads them by position, so both lists must
// change together. The scalar values come first, then filler and marker, then the grid row by row,
// then filler and marker again. A value added right after the phrase would be read as "0" from a
// file saved before, because filler stands there.
bool SaveParImp(const QString& name, const TextImportSetup& setup)
{
    const QString path = ImportParameterPath(name);
    TextFile file;
    if (!file.OpenRewrite(path)) {
        TakeIOResult();
        ShowError(QStringLiteral("Nel salvataggio dei parametri d'importazione (") + path + u')');
        return false;
    }
    const int rows = int(setup.grid.size()) - 1;
    const int columns = setup.LastColumn();
    try {
        const QStringList head = {kParameterHeader,
                                  IntegerLine(rows),
                                  IntegerLine(columns),
                                  TextLine(setup.dataFile),
                                  IntegerLine(setup.importAll),
                                  IntegerLine(setup.keyChoice),
                                  IntegerLine(setup.fixedWidth),
                                  IntegerLine(setup.delimiter),
                                  IntegerLine(setup.skipLines),
                                  IntegerLine(setup.linesPerRecord),
                                  FlagLine(setup.confirmEach),
                                  FlagLine(setup.skipFirst),
                                  FlagLine(setup.preview),
                                  FlagLine(setup.namesOnFirstLine),
                                  FlagLine(setup.metel),
                                  FlagLine(setup.multiply),
                                  TextLine(setup.multiplier),
                                  FlagLine(setup.automatic),
                                  FlagLine(setup.inSuccession),
                                  IntegerLine(setup.qualifier),
                                  FlagLine(setup.divisor),
                                  TextLine(setup.divisorPosition),
                                  TextLine(setup.divisorLength),
                                  FlagLine(setup.cleanPrices),
                                  FlagLine(setup.phraseFilter),
                                  TextLine(setup.phrase)};
        for (const QString& line : head)
            file.WriteLine(line);
        for (int i = 0; i < kReserveLines; ++i)
            file.WriteLine(QStringLiteral("0"));
        file.WriteLine(kParameterEnd);
        // The caption row is not saved, and columns start at 2 here as in LoadParImp; the two
        // loops must cover the same cells in the same order.
        for (int r = 1; r <= rows; ++r) {
            for (int c = 2; c <= columns; ++c)
                file.WriteLine(TextLine(setup.grid[std::size_t(r)][std::size_t(c)]));
        }
        for (int i = 0; i < kReserveLines; ++i)
            file.WriteLine(QStringLiteral("0"));
        file.WriteLine(kParameterEnd);
    } catch (const IoError&) {
        ShowError(QStringLiteral("Nel salvataggio dei parametri d'importazione (") + path + u')');
        return false;
    }
    // An error that shows only on closing still means the parameters were not saved, so it is told
    // like the others.
    if (!file.Close()) {
        TakeIOResult();
        ShowError(QStringLiteral("Nel salvataggio dei parametri d'importazione (") + path + u')');
        return false;
    }
    return true;
}

// Reads into a copy, so setup is untouched when the file is missing or an IO error breaks off the
// reading. A bad number does not stop the load: it is remembered, reported once at the end, and
// the result is still true.
bool LoadParImp(const QString& name, TextImportSetup& setup)
{
    const QString path = ImportParameterPath(name);
    TextFile file;
    if (IsBlank(name) || !file.OpenRead(path)) {
        TakeIOResult();
        ShowInfoAround(QStringLiteral("Attenzione! Parametri d'importazione non trovati ("), path, QStringLiteral(")"));
        return false;
    }
    bool numericError = false;
    // Past the end of the file each further value is an empty text, so a short file loads with
    // zeros, flags off and blank cells instead of failing.
    auto next = [&] { return file.AtEnd() ? QString() : file.ReadLine(); };
    // An empty line is 0, as IntegerLine writes it, and a value out of range is pulled to the
    // nearest bound: a qualifier of 7 becomes 2.
    auto integer = [&](int low, int high) {
        const QString text = next().trimmed();
        if (text.isEmpty())
            return std::clamp(0, low, high);
        bool failed = false;
        const int value = ParseIntegerFlag(text, failed);
        numericError = numericError || failed;
        return std::clamp(value, low, high);
    };
    auto flag = [&] {
        const QString text = next().trimmed();
        if (text.isEmpty())
            return false;
        bool failed = false;
        const int value = ParseIntegerFlag(text, failed);
        numericError = numericError || failed;
        return value > 0;
    };
    TextImportSetup loaded = setup;
    try {
        next();  // the version, not checked
        // These counts come from the file and drive the grid loops below, so the bounds keep a
        // damaged file from asking for endless reading.
        const int rows = integer(0, 100000);
        const int columns = integer(0, 100);
        loaded.dataFile = next().trimmed();
        loaded.importAll = integer(0, 1);
        loaded.keyChoice = integer(0, 2);
        loaded.fixedWidth = integer(0, 1);
        loaded.delimiter = integer(0, kDelimiterInvio);
        loaded.skipLines = integer(0, 999999);
        // A record takes at least one line, whatever the file says.
        loaded.linesPerRecord = std::max(1, integer(0, 999));
        loaded.confirmEach = flag();
        loaded.skipFirst = flag();
        loaded.preview = flag();
        loaded.namesOnFirstLine = flag();
        loaded.metel = flag();
        loaded.multiply = flag();
        loaded.multiplier = next().trimmed();
        loaded.automatic = flag();
        loaded.inSuccession = flag();
        loaded.qualifier = integer(0, 2);
        loaded.divisor = flag();
        loaded.divisorPosition = next().trimmed();
        loaded.divisorLength = next().trimmed();
        loaded.cleanPrices = flag();
        loaded.phraseFilter = flag();
        loaded.phrase = next().trimmed();
        // Passes over the filler up to the marker, which puts the reading at the first grid cell
        // however many filler lines there are.
        while (!file.AtEnd() && file.ReadLine().trimmed() != kParameterEnd) {
        }
        const int lastColumn = setup.LastColumn();
        // Cells are emptied first, so rows or columns the file lacks do not keep values of the
        // previous setup.
        for (std::size_t r = 1; r < loaded.grid.size(); ++r) {
            for (int c = 2; c <= lastColumn; ++c)
                loaded.grid[r][std::size_t(c)].clear();
        }
        // The loops follow the counts of the file, not of the grid. If a file saved with more
        // columns were read with the grid's count, each row would leave lines behind and shift the
        // rows after it.
        for (int r = 1; r <= rows; ++r) {
            for (int c = 2; c <= columns; ++c) {
                const QString value = next();
                // Values beyond the grid are read and dropped.
                if (r < int(loaded.grid.size()) && c <= lastColumn)
                    loaded.grid[std::size_t(r)][std::size_t(c)] = value.trimmed();
            }
        }
        while (!file.AtEnd() && file.ReadLine().trimmed() != kParameterEnd) {
        }
    } catch (const IoError&) {
        file.Close();
        TakeIOResult();
        return false;
    }
    file.Close();
    TakeIOResult();
    // The field numbers, names and lengths stay those of the archive.
    for (std::size_t r = 1; r < loaded.grid.size() && r < setup.grid.size(); ++r) {
        loaded.grid[r][kImportColumnNumber] = setup.grid[r][kImportColumnNumber];
        loaded.grid[r][kImportColumnName] = setup.grid[r][kImportColumnName];
        loaded.grid[r][kImportColumnFieldLength] = setup.grid[r][kImportColumnFieldLength];
    }
    // Importing new elements or updating is the caller's choice and is not in the file, so one
    // parameter file can serve both.
    loaded.newElements = setup.newElements;
    setup = loaded;
    ReportNumericError(numericError, QString());
    return true;
}

// Sets up a fixed-width layout with one line to skip. All fields are first switched off, then
// those whose role is in the table are switched on; a role the archive assigns to no field is
// passed over. Grid rows must exist already, since the function fills rows and adds none.
void ApplyMetelPreset(const RecArchivio* archive, TextImportSetup& setup)
{
    setup.metel = true;
    setup.fixedWidth = 1;
    setup.skipFirst = true;
    setup.skipLines = 1;
    setup.multiply = true;
    // A price column of 00000012345 thus stands for 123.45. Prepare turns the point into a comma
    // before parsing.
    setup.multiplier = QStringLiteral("0.01");
    setup.phraseFilter = false;
    setup.divisor = true;
    setup.divisorPosition = QStringLiteral("120");
    setup.divisorLength = QStringLiteral("6");
    for (std::size_t r = 1; r < setup.grid.size(); ++r)
        setup.grid[r][kImportColumnRead] = QStringLiteral("N");
    struct Preset {
        int role, position, length;
    };
    // Each entry is role, first character counted from 1, and width. Role 3 covers characters 33
    // to 75, and the next entry starts at 76; role 6 ends at 119, just before the divisor at 120.
    for (const Preset& preset : {Preset{1, 1, 16}, Preset{2, 20, 13}, Preset{3, 33, 43}, Preset{42, 76, 5},
                                 Preset{6, 109, 11}, Preset{4, 129, 3}}) {
        const int field = RoleField(archive, preset.role);
        if (field < 1 || field >= int(setup.grid.size()))
            continue;
        auto& row = setup.grid[std::size_t(field)];
        row[kImportColumnRead] = QStringLiteral("S");
        row[kImportColumnPosition] = QString::number(preset.position);
        row[kImportColumnLength] = QString::number(preset.length);
    }
    const int vat = RoleField(archive, 5);
    // The preset has no position for this role, so new elements get a fixed value instead. An
    // update leaves the field alone, as initial values apply only to new elements.
    if (setup.newElements && vat >= 1 && vat < int(setup.grid.size())) {
        setup.grid[std::size_t(vat)][kImportColumnInitialise] = QStringLiteral("S");
        setup.grid[std::size_t(vat)][kImportColumnValue] = QStringLiteral("22");
    }
}

// A set, so a field that plays two of the roles is held once. It is empty for an archive without
// articles, and there the multiplier, the divisor and the price cleaning have no effect.
std::set<int> ImportPriceFields(const RecArchivio* archive)
{
    std::set<int> fields;
    if (!archive || !IsArticleTyped(archive))
        return fields;
    for (int role : {6, 7, 8, 9, 10, 28, 29, 30, 31, 36, 41, 52}) {
        const int field = RoleField(archive, role);
        if (field > 0)
            fields.insert(field);
    }
    return fields;
}

TextImportRun::TextImportRun(RecArchivio* archive, const TextImportSetup& setup) : archive_(archive), setup_(setup)
{
}

// Turns the setup into the flags and numbers the line loop works with and resets the counters and
// brakes. PreviewTable and ImportaAggiorna call it before the first line; ReadImportFieldValue
// gives meaningful results only after it.
void TextImportRun::Prepare()
{
    // Both stay empty for fixed width. The empty qualifier also keeps ReadImportFieldValue from
    // removing quote characters that belong to the text.
    delimiter_ = setup_.fixedWidth ? QString() : ImportDelimiter(setup_.delimiter);
    qualifier_ = setup_.fixedWidth ? QString() : ImportQualifier(setup_.qualifier);
    linesRead_ = 0;
    written_ = 0;
    multiplier_ = 0;
    // The multiplier may be written with a decimal point ("0.01").
    QString multiplier = setup_.multiplier.trimmed();
    // With a comma present the points are left alone, as in "1.000,5", where the comma is already
    // the decimal sign.
    if (!multiplier.contains(u','))
        multiplier.replace(u'.', u',');
    if (setup_.multiply && !ParseNumber(multiplier, multiplier_, kImportNumberCode)) {
        ShowError(QStringLiteral("Valore numerico errato (") + setup_.multiplier + u')');
        multiplier_ = 0;
    }
    auto integer = [](const QString& text) {
        if (IsBlank(text))
            return 0;
        bool failed = false;
        const int value = ParseIntegerFlag(text.trimmed(), failed);
        if (failed)
            ShowError(QStringLiteral("Valore numerico errato (") + text + u')');
        return failed ? 0 : value;
    };
    // 0 in either number switches the division off, because ReadImportFieldValue asks for both to
    // be above 0.
    divisorPosition_ = setup_.divisor ? integer(setup_.divisorPosition) : 0;
    divisorLength_ = setup_.divisor ? integer(setup_.divisorLength) : 0;
    const int count = archive_->Arita;
    read_.assign(std::size_t(count) + 1, false);
    initialise_.assign(std::size_t(count) + 1, false);
    lastRead_ = 0;
    lastReadOrInitialise_ = 0;
    for (int f = 1; f <= count && f < int(setup_.grid.size()); ++f) {
        const auto& row = setup_.grid[std::size_t(f)];
        // "S" alone is not enough: a row without position or length is not read. An initial value
        // likewise needs its text, and it counts only for new elements.
        read_[std::size_t(f)] = StartsWithYes(row[kImportColumnRead]) && IsNotBlank(row[kImportColumnPosition])
                                && IsNotBlank(row[kImportColumnLength]);
        initialise_[std::size_t(f)] = setup_.newElements && StartsWithYes(row[kImportColumnInitialise])
                                      && IsNotBlank(row[kImportColumnValue]);
        // These two are the upper bounds of the field loops in Update and Insert, so the fields
        // after the last one in use are not visited.
        if (read_[std::size_t(f)])
            lastRead_ = f;
        if (read_[std::size_t(f)] || initialise_[std::size_t(f)])
            lastReadOrInitialise_ = f;
    }
    priceFields_.clear();
    // The set is filled only when one of the price options is on. Otherwise price fields go
    // through the plain number branch of ReadImportFieldValue like other numeric fields.
    if (setup_.multiply || setup_.cleanPrices || setup_.divisor)
        priceFields_ = ImportPriceFields(archive_);
    const bool articles = IsArticleTyped(archive_);
    // Maps the key choice to a role: choice 0 is role 1 for articles and role 8 elsewhere. Choice
    // 1 gives 3 or 1, the same roles nameField_ uses below.
    static const int articleKeys[] = {1, 3, 2};
    static const int otherKeys[] = {8, 1, 9};
    const int choice = std::clamp(setup_.keyChoice, 0, 2);
    keyField_ = RoleField(archive_, articles ? articleKeys[choice] : otherKeys[choice]);
    nameField_ = RoleField(archive_, articles ? 3 : 1);
    // The name falls back to field 1 so questions and result lines have something to show.
    // keyField_ has no such fallback: at 0, FindByKey finds nothing.
    if (nameField_ < 1)
        nameField_ = 1;
    numericError_ = false;
    continueSilently_ = false;
    stop_ = false;
    errorContext_.clear();
    record_ = QString(kBlankRecordLength, u' ');
    // New articles never take a code the field would cut or another article has.
    codeField_ = setup_.newElements && articles ? RoleField(archive_, 1) : 0;
    codes_.clear();
    refusedCodes_.clear();
    // Codes are kept trimmed and in upper case, so "ab1" and "AB1" are the same code. Insert adds
    // each code it writes, so a second line with that code is refused too.
    if (codeField_ > 0) {
        for (ELEM& element : archive_->Elements) {
            const QString code = GetElementFieldText(archive_, &element, codeField_).trimmed().toUpper();
            if (!code.isEmpty())
                codes_.insert(code);
        }
    }
}

QString TextImportRun::RefusedCodesReport() const
{
    return refusedCodes_.isEmpty() ? QString() : RefusedArticleCodesText(refusedCodes_);
}

// Cuts field f out of line_, converts it if it is a price or a number, and returns it trimmed.
// With raw set the text is returned without conversion and no question is asked; keys and names
// are read that way. Once numericError_ is set, each further call returns an empty text, so
// callers must test the flag before they write anything.
QString TextImportRun::ReadImportFieldValue(int f, bool raw)
{
    if (numericError_ || f < 1 || f >= int(setup_.grid.size()))
        return QString();
    const auto& row = setup_.grid[std::size_t(f)];
    auto cellNumber = [&](int column, const char* note) {
        const QString cell = row[std::size_t(column)].trimmed();
        if (cell.isEmpty())
            return 0;
        bool failed = false;
        const int value = ParseIntegerFlag(cell, failed);
        if (failed) {
            numericError_ = true;
            errorContext_ += QString::fromLatin1(note) + cell + QStringLiteral("   ");
        }
        return failed ? 0 : value;
    };
    const int position = cellNumber(kImportColumnPosition, "da Pos=");
    const int length = cellNumber(kImportColumnLength, "Lung=");
    QString value;
    // Position and length count from 1. In fixed width, position 5 and length 3 take characters 5
    // to 7; in a delimited file position 5 means the fifth field and the length only caps it. A
    // blank cell is 0 and gives an empty value.
    if (position > 0 && length > 0) {
        if (setup_.fixedWidth)
            value = line_.mid(position - 1, length);
        else
            value = DelimitedField(line_, position, delimiter_, qualifier_).left(length);
    }
    const int code = archive_->DatiCampi[f].ARRNM;
    // A text that is no number is not stored.
    auto numberFailed = [&](QString& text) {
        numericError_ = true;
        errorContext_ += QStringLiteral("D=\"") + text + QStringLiteral("\"   ");
        text.clear();
    };
    if (!raw && priceFields_.count(f) > 0) {
        if (setup_.cleanPrices) {
            QString kept;
            // Keeps only digits, signs and separators, so "EUR 12,50" becomes "12,50" and can be
            // parsed.
            for (QChar c : value) {
                if (c == u'+' || c == u',' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9'))
                    kept += c;
            }
            value = kept;
        }
        // A price that fails here is cleared, so the blank test of the division below skips it and
        // the same error is not noted twice.
        if (setup_.multiply && IsNotBlank(value)) {
            double number = 0;
            if (ParseNumber(value.trimmed(), number, kImportNumberCode))
                value = FormatNumber(code, true, number * multiplier_);
            else
                numberFailed(value);
        }
        // The divisor is cut from the line by character position and applies to the price already
        // multiplied: 123.45 with a divisor of 100 gives 1.2345 before formatting. A divisor that
        // is unreadable or below 1 leaves the price as it is, which also rules out dividing by 0.
        if (setup_.divisor && divisorPosition_ > 0 && divisorLength_ > 0 && IsNotBlank(value)) {
            double divisor = 0;
            if (ParseNumber(line_.mid(divisorPosition_ - 1, divisorLength_).trimmed(), divisor, kImportNumberCode)
                && divisor >= 1) {
                double number = 0;
                if (ParseNumber(value.trimmed(), number, kImportNumberCode))
                    value = FormatNumber(code, true, number / divisor);
                else
                    numberFailed(value);
            }
        }
    } else if (!raw && archive_->DatiCampi[f].NUMOK == 1 && IsNotBlank(value)) {
        double number = 0;
        if (ParseNumber(value.trimmed(), number, kImportNumberCode))
            value = FormatNumber(code, true, number);
        else
            numberFailed(value);
    }
    value = value.trimmed();
    if (!qualifier_.isEmpty())
        value.remove(qualifier_);
    // A bad position or length cell met during a raw read must not stop the run, so the error is
    // dropped here.
    if (raw) {
        numericError_ = false;
        errorContext_.clear();
        return value;
    }
    // The first error asks. A yes clears the flag and lets later errors pass without a question; a
    // no leaves numericError_ set, and that ends the line loop of the import or the preview.
    if (numericError_) {
        if (continueSilently_) {
            numericError_ = false;
        } else if (AskWithoutHold(QStringLiteral("Errore nei dati numerici (campo ") + QString::number(f)
                                  + QStringLiteral(", ")
                                  + (previewRow_ > 0 ? QStringLiteral(" riga ") + QString::number(previewRow_)
                                                           + QStringLiteral(", ")
                                                     : QString())
                                  + errorContext_ + QStringLiteral("), continuo"))) {
            continueSilently_ = true;
            numericError_ = false;
        }
        errorContext_.clear();
    }
    return value;
}

// The tracking is cleared only after Flush has returned. If it throws, unwritten_ and the two
// counts still describe the waiting records, and ImportaAggiorna uses them to take those records
// back.
void TextImportRun::FlushAppends()
{
    if (!appends_)
        return;
    appends_->Flush();
    unwritten_.clear();
    waiting_ = 0;
    waitingCounted_ = 0;
}

// The question can end the run by itself, which is why Insert and Update test stop_ as well as
// numericError_ after reading their values.
bool TextImportRun::AskWithoutHold(const QString& text)
{
    // Held again refused, the run ends here, this line unwritten.
    return AskWithArchiveLetGo(archive_, held_, appends_, stop_, [this] { FlushAppends(); }, text);
}

// Walks the element list and returns the first match, ignoring case and outer spaces. An update
// considers only elements with ValidoSel set; an import of new ones looks at them all, since a
// hidden duplicate is still a duplicate. A blank key or a missing key field finds nothing.
ELEM* TextImportRun::FindByKey(const QString& key)
{
    const QString wanted = key.trimmed().toUpper();
    if (wanted.isEmpty() || keyField_ < 1)
        return nullptr;
    for (ELEM& element : archive_->Elements) {
        if (!setup_.newElements && !element.ValidoSel)
            continue;
        if (GetElementFieldText(archive_, &element, keyField_).trimmed().toUpper() == wanted)
            return &element;
    }
    return nullptr;
}

// Yes takes the line and no skips just this one; any other answer sets stop_, so the loop ends
// after this line. The name is read raw so that a numeric error cannot raise a second question
// here.
bool TextImportRun::ConfirmLine()
{
    if (!setup_.confirmEach)
        return true;
    const int answer = AskQuestionDialog(QString(), ReadImportFieldValue(nameField_, true) + QStringLiteral(", confermi"),
                                         false, true);
    if (answer == kAnswerYes)
        return true;
    if (answer != kAnswerNo)
        stop_ = true;
    return false;
}

// Seven lines read and three written give "07 - 03: ".
QString TextImportRun::ResultLine() const
{
    return TwoDigits(linesRead_) + QStringLiteral(" - ") + TwoDigits(written_) + QStringLiteral(": ");
}

// Builds one record from the current line in record_, appends it to the file or the batch, and
// then adds the element to the list. Whatever way it ends without an exception, record_ must be
// blank again, because the next line writes only its own values into it.
void TextImportRun::Insert()
{
    // The article code, read or set once: cut to its field it would become another article's code,
    // so a line whose code is too long or already taken is left out and named at the end.
    QString code;
    const bool codeGiven = codeField_ > 0 && codeField_ <= lastReadOrInitialise_
                           && (read_[std::size_t(codeField_)] || initialise_[std::size_t(codeField_)]);
    // Read before anything is counted, so a refused line leaves no trace but its code. The field
    // loop below reuses this value instead of reading the field again, which could ask the same
    // question twice.
    if (codeGiven) {
        code = TrimAndRemoveControlChars(read_[std::size_t(codeField_)]
                                             ? ReadImportFieldValue(codeField_, false)
                                             : setup_.grid[std::size_t(codeField_)][kImportColumnValue]);
        if (numericError_ || stop_)
            return;
        // For a field of 13 characters a code of 14 is refused. An empty code passes, so several
        // elements without a code can be imported.
        if (code.size() > archive_->DatiCampi[codeField_].LunghCampo
            || (!code.isEmpty() && codes_.count(code.toUpper()) > 0)) {
            refusedCodes_ << code;
            if (!large_)
                results_ << QStringLiteral("Non importato, codice troppo lungo o già di un altro articolo: ") + code;
            return;
        }
    }
    ++written_;
    const QString name = ReadImportFieldValue(nameField_, true);
    if (!large_)
        results_ << ResultLine() + name;
    bool any = false;
    for (int f = 1; f <= lastReadOrInitialise_; ++f) {
        QString value;
        // A value read from the line wins over an initial value when a field has both.
        if (f == codeField_ && codeGiven)
            value = code;
        else if (read_[std::size_t(f)])
            value = ReadImportFieldValue(f, false);
        else if (initialise_[std::size_t(f)])
            value = setup_.grid[std::size_t(f)][kImportColumnValue];
        // Empty values are skipped, and the field keeps the spaces of the blank record. A line
        // that yields no value at all creates no element.
        if (!value.isEmpty()) {
            SetArchiveFieldText(archive_, record_, value, f);
            any = true;
        }
    }
    if (numericError_ || stop_ || !any) {
        // Fields handled before the error are already in record_ and would leak into the next
        // element.
        record_ = QString(kBlankRecordLength, u' ');
        return;
    }
    // The element keeps the text its record class holds, as it reads back from the file; the working
    // record is blanked in place for the next line.
    const int capacity = TextCapacityOfClass(archive_->TP_ARC);
    ELEM element;
    element.STR_ELEM.set(capacity > 0 && capacity < record_.size() ? record_.left(capacity) : QString(record_));
    // The next code counts the new element in the archive's element count (unless it reuses a gap):
    // a record that never reaches the file takes it back.
    const std::int32_t countBefore = archive_->NUM_EL_ARCH;
    element.CodiceInt = NextInternalCode(archive_);
    const bool counted = archive_->NUM_EL_ARCH > countBefore;
    const auto uncount = [&] {
        if (counted && archive_->NUM_EL_ARCH > 0)
            --archive_->NUM_EL_ARCH;
    };
    element.NumCodAuto = -1;
    element.NREC_FILE1 = kNoRecordLink;
    std::int32_t number = element.CodiceInt;
    // With the archive held the record goes to the batch; otherwise the archive is opened, written
    // and closed for this one record.
    if (appends_) {
        try {
            element.NUM_REC = std::max(appends_->Add(record_, number), 0);
        } catch (...) {
            // This record has not been added to waiting_ yet, so taking it back here does not
            // clash with the handler in ImportaAggiorna, which subtracts only the waiting ones.
            --written_;
            uncount();
            throw;
        }
        ++waiting_;
        if (counted)
            ++waitingCounted_;
        record_.fill(u' ');
    } else {
        const QString text = record_;
        // Blanked before the archive is opened, so the refused opening and a failed append both
        // leave it ready; text holds the copy to be written.
        record_ = QString(kBlankRecordLength, u' ');
        if (!ApriArchivio(archive_, true, false)) {
            --written_;
            uncount();
            return;  // refused: the engine has said why
        }
        try {
            // An IO error closes the file on its way up.
            element.NUM_REC = AppendArchiveRecord(archive_, text, number, MultiUserMode);
        } catch (...) {
            --written_;
            uncount();
            throw;
        }
        CHIUDI_ARC_REC(archive_);
    }
    element.CodiceInt = number;
    archive_->MAX_NUMCOD_EL = std::max(archive_->MAX_NUMCOD_EL, number);
    // Has to come before the return for very large runs: there the element is not kept, and this
    // set is what lets a later line with the same key be recognised.
    if (keyField_ > 0)
        insertedKeys_.insert(GetElementFieldText(archive_, &element, keyField_).trimmed().toUpper());
    if (!code.isEmpty())
        codes_.insert(code.toUpper());
    // The element is dropped on return; ImportaAggiorna reads the whole archive again at the end
    // to bring such elements into the list.
    if (veryLarge_)
        return;
    element.ValidoGrd = true;
    element.ValidoSel = true;
    ELEM* added = archive_->Elements.append(std::move(element));
    // Only batched elements need remembering, as others are already in the file. The pointers are
    // used until the next flush, so they must stay valid while more elements are appended to the
    // list.
    if (appends_)
        unwritten_.push_back(added);
}

// Changes only the fields marked as read; the record is read, altered and saved whole, so the
// others keep their contents. Unlike Insert, it passes empty values on too.
void TextImportRun::Update(ELEM* element)
{
    ++written_;
    if (!large_)
        results_ << ResultLine() + ReadImportFieldValue(nameField_, true);
    // The values first: a numeric error asks before the record is read, so the record written
    // back is the one the file holds after the question.
    std::vector<std::pair<int, QString>> values;
    for (int f = 1; f <= lastRead_; ++f) {
        if (read_[std::size_t(f)])
            values.emplace_back(f, ReadImportFieldValue(f, false));
    }
    if (numericError_ || stop_)
        return;
    REC_254 record;
    ReadElementRecord(archive_, element, record);
    for (const auto& [f, value] : values)
        SetArchiveFieldText(archive_, record.s, value, f);
    SaveElementRecord(archive_, element, record.s);
}

// Runs the same field reading as the import but writes nothing to the archive, so conversions and
// numeric questions show up beforehand. Key search, confirmation and line range play no part. If
// the data file cannot be opened the table comes back empty, without even captions.
TextImportRun::Preview TextImportRun::PreviewTable(bool limitTo1000)
{
    Preview preview;
    TextFile file;
    if (IsBlank(setup_.dataFile) || !file.OpenRead(FindExistingPath(setup_.dataFile))) {
        TakeIOResult();
        return preview;
    }
    Prepare();
    large_ = true;  // no result lines
    const int count = archive_->Arita;
    preview.captions << QStringLiteral("N.");
    for (int f = 1; f <= count; ++f)
        preview.captions << archive_->DatiCampi[f].NomeCampo;
    std::vector<int> longest(std::size_t(count) + 1, 0);
    try {
        int skip = setup_.skipFirst ? setup_.skipLines : 0;
        for (int i = 0; i < skip && !file.AtEnd(); ++i)
            file.ReadRawLine();
        const QString phrase = setup_.phrase.toUpper();
        while (!file.AtEnd() && !numericError_ && !stop_) {
            if (limitTo1000 && preview.rows.size() >= 1000)
                break;
            QString line;
            // Each line of the group becomes one tab-separated field. With three lines per record,
            // "A", an empty line and "C" give A, tab, tab, C, so the empty line keeps its place
            // and "C" is still position 3.
            if (setup_.delimiter == kDelimiterInvio && !setup_.fixedWidth) {
                QStringList parts;
                for (int i = 0; i < std::max(1, setup_.linesPerRecord) && !file.AtEnd(); ++i)
                    parts << file.ReadLine().trimmed();
                line = parts.join(u'\t');
            } else {
                line = file.ReadLine();
            }
            if (IsBlank(line) || (setup_.phraseFilter && !line.toUpper().contains(phrase)))
                continue;
            line_ = line;
            // Named in the question about a numeric error. It is set back to 0 after the loop, so
            // the same message during an import mentions no row.
            previewRow_ = int(preview.rows.size()) + 1;
            QStringList row{QString::number(previewRow_)};
            for (int f = 1; f <= count; ++f) {
                QString value;
                if (read_[std::size_t(f)]) {
                    value = ReadImportFieldValue(f, false);
                    longest[std::size_t(f)] = std::max(longest[std::size_t(f)], int(value.size()));
                } else if (initialise_[std::size_t(f)]) {
                    value = setup_.grid[std::size_t(f)][kImportColumnValue];
                }
                row << value;
            }
            preview.rows.push_back(row);
        }
    } catch (const IoError&) {
    }
    previewRow_ = 0;
    file.Close();
    TakeIOResult();
    for (int f = 1; f <= count; ++f) {
        const int length = archive_->DatiCampi[f].LunghCampo;
        if (!read_[std::size_t(f)] || length <= 0)
            continue;
        const QString name = archive_->DatiCampi[f].NomeCampo;
        const int most = longest[std::size_t(f)];
        // Shows the field length and the longest value found, as in "Nome [30/42]". Since 42 is
        // more than 30, the caption also gets a "#" in front and the field is listed in the
        // warning.
        QString caption = name + QStringLiteral(" [") + QString::number(length) + u'/' + QString::number(most) + u']';
        if (most > length) {
            caption.prepend(u'#');
            preview.warning += name + QStringLiteral("L=") + QString::number(length) + u'/' + QString::number(most)
                               + QStringLiteral(";   ");
        }
        preview.captions[f] = caption;
    }
    if (!preview.warning.isEmpty())
        preview.warning.prepend(QStringLiteral("Campi con lunghezze importati maggiori: "));
    return preview;
}

// Returns false when the run could not start: no file name, a file that does not open, or a
// refused hold on the archive. It returns true when the loop has ended, even if the user stopped
// it; errors are passed on as exceptions after the clean-up.
bool TextImportRun::ImportaAggiorna()
{
    if (IsBlank(setup_.dataFile))
        return false;
    if (MultiUserMode)
        ShowWarning(QStringLiteral("Controllare che nessun altro utente stia utilizzando il programma"));
    const QString path = FindExistingPath(setup_.dataFile);
    TextFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        ShowError(QStringLiteral("Nell'apertura del file ") + setup_.dataFile);
        return false;
    }
    Prepare();
    // A value too wide for its field is not stored and is named at the end.
    FieldWriteReport fieldWrites;
    // A negative count means the lines have not been counted yet. With the preview off it becomes
    // 0, so the run is treated as small whatever the size of the file.
    if (lineCount < 0) {
        // The preview's line count: none while the preview is off.
        lineCount = 0;
        if (setup_.preview) {
            TextFile counter;
            if (counter.OpenRead(path)) {
                while (!counter.AtEnd()) {
                    counter.ReadRawLine();
                    ++lineCount;
                }
                counter.Close();
            }
            TakeIOResult();
        }
    }
    // A large run shows the wait window and writes no result line per record; a very large one
    // also keeps its new elements out of memory.
    large_ = lineCount > kLargeImportLines;
    veryLarge_ = lineCount > kVeryLargeImportLines;
    const QString title = (setup_.newElements ? QStringLiteral("Importa Nuovi ") : QStringLiteral("Aggiorna Dati "))
                          + archive_->DAT.NomeElementi2p;
    // A run that asks nothing line by line keeps the archive's slot for its whole length instead of
    // one take per record; one that asks takes it for each record, never across a question.
    held_ = false;
    if (large_)
        ShowWaitWindow(QStringLiteral("Importo i dati"), true);
    if (!setup_.confirmEach) {
        held_ = ApriArchivio(archive_, true, false);
        if (!held_) {
            if (large_)
                HideWaitWindow();
            file.Close();
            return false;
        }
    }
    // The range includes both ends: 11 to 20 gives 10 lines. Without a range the number serves
    // only as the total of the progress display.
    const int limit = setup_.range ? setup_.rangeTo - setup_.rangeFrom + 1 : lineCount;
    results_.clear();
    results_ << QStringLiteral("Inizio - ") + title;
    QElapsedTimer elapsed;
    elapsed.start();
    // While the archive is held, the new records are written a block at a time; a new element stays
    // in memory only once its record is written.
    ArchiveAppendBatch appends(archive_, MultiUserMode);
    constexpr qsizetype kAppendBlockBytes = 1 << 20;
    // appends_ points to a local object, so both the normal end and the error path set it to null
    // before leaving. While it is null, Insert writes each record on its own.
    if (held_)
        appends_ = &appends;
    auto finish = [&] {
        if (held_)
            CHIUDI_ARC_REC(archive_);
        held_ = false;
        if (large_)
            HideWaitWindow();
    };
    try {
        int skip = setup_.skipFirst ? setup_.skipLines : 0;
        // Skipped heading lines and the start of the range add up: one heading line and a range
        // from 11 pass over 11 lines.
        if (setup_.range)
            skip += std::max(0, setup_.rangeFrom - 1);
        for (int i = 0; i < skip && !file.AtEnd(); ++i)
            file.ReadRawLine();
        const QString phrase = setup_.phrase.toUpper();
        while (!file.AtEnd() && !numericError_ && !stop_) {
            QString line;
            if (setup_.delimiter == kDelimiterInvio && !setup_.fixedWidth) {
                QStringList parts;
                for (int i = 0; i < std::max(1, setup_.linesPerRecord) && !file.AtEnd(); ++i)
                    parts << file.ReadLine().trimmed();
                line = parts.join(u'\t');
            } else {
                line = file.ReadLine();
            }
            if (IsBlank(line))
                continue;
            if (setup_.phraseFilter && !line.toUpper().contains(phrase))
                continue;
            line_ = line;
            ELEM* found = nullptr;
            bool known = false;
            // The search is left out only when new elements are imported and known ones are wanted
            // too, since its result would not be used.
            if (!setup_.newElements || setup_.importAll == 0) {
                const QString key = ReadImportFieldValue(keyField_, true);
                found = FindByKey(key);
                // Elements a very large run does not keep in memory are still known by their key.
                known = found || (setup_.newElements && IsNotBlank(key)
                                  && insertedKeys_.count(key.trimmed().toUpper()) > 0);
            }
            ++linesRead_;
            if (lineRead)
                lineRead(linesRead_, line_);
            if (setup_.newElements) {
                // ConfirmLine comes last in the condition, so the user is asked only about lines
                // that would be imported.
                if ((!known || setup_.importAll == 1) && ConfirmLine())
                    Insert();
            } else if (found && ConfirmLine()) {
                Update(found);
            }
            if (setup_.range && linesRead_ >= limit)
                break;
            if (large_ && linesRead_ % 100 == 0)
                UpdateWaitProgress(QStringLiteral("Importo i dati ")
                                       + QTime(0, 0).addMSecs(int(elapsed.elapsed())).toString(QStringLiteral("hh:mm:ss")),
                                   linesRead_, std::max(1, limit));
            // Limits how much waits in memory, and so how much a failed write can lose, to about
            // one block of 1 MiB.
            if (appends_ && appends_->PendingBytes() >= kAppendBlockBytes)
                FlushAppends();
        }
        // The last block is written inside the try, so a failure here is rolled back like one in
        // the middle of the run.
        FlushAppends();
    } catch (...) {
        // The records that never reached the file are not counted nor kept as elements.
        appends_ = nullptr;
        // Taken out from the newest back to the oldest. In a very large run this list is empty,
        // while the counts below still apply.
        for (auto it = unwritten_.rbegin(); it != unwritten_.rend(); ++it)
            archive_->Elements.remove(*it);
        // Two separate counts are needed because a record that reused a gap did not raise the
        // element count. With 5 waiting, 2 of them in gaps, written_ drops by 5 and the element
        // count by 3.
        written_ -= waiting_;
        archive_->NUM_EL_ARCH -= waitingCounted_;
        unwritten_.clear();
        waiting_ = 0;
        waitingCounted_ = 0;
        // An IO error of the record file has let the archive go already; any other lets it go here.
        if (held_ && archive_->NUM_APRI > 0)
            CHIUDI_ARC_REC(archive_);
        held_ = false;
        if (large_)
            HideWaitWindow();
        // A very large run keeps no new element in memory: the list is read again, so that it holds
        // the records already written (a later rewrite from the list would drop them).
        if (veryLarge_) {
            try {
                LoadArchive(archive_, archive_->NOME_ARCH7, false, true);
            } catch (...) {
                // The first error is the one to report; a load that fails leaves no partial list.
            }
        }
        // The records kept as written reach the disk before the error is told: a later run that
        // finds them in writes nothing. A flush that fails too leaves the file owing one; a file
        // that owes one already is left to the next run, which flushes it and tells what it owed.
        if (written_ > 0 && !ArchiveRecordFileOwesFlush(archive_)) {
            try {
                FlushArchiveRecordFile(archive_);
            } catch (const IoError&) {
                // The first error is the one to report.
            }
        }
        // The inner handlers have ended by now, so this raises the error that broke the run and
        // not one from the reload or the flush.
        throw;
    }
    appends_ = nullptr;
    file.Close();
    TakeIOResult();
    results_ << QStringLiteral("Fine - ") + title;
    // The hold is given up before the list is read again and before the closing message waits for
    // the user.
    finish();
    if (veryLarge_)
        LoadArchive(archive_, archive_->NOME_ARCH7, false, true);
    // What the run wrote is on the disk before the run says it is done: one flush for the run, also
    // for a run that wrote nothing after one whose flush failed.
    const bool vouched = !(written_ > 0 || ArchiveRecordFileOwesFlush(archive_)) || FlushArchiveRecordFile(archive_);
    // Gathers what the user must know besides the normal end. With no notes the plain closing is
    // shown; otherwise everything goes into one warning, one note per line.
    QStringList notes;
    if (!vouched)
        notes << EarlierRunNotOnDiskText(archive_);
    if (!refusedCodes_.isEmpty())
        notes << RefusedCodesReport();
    if (notes.isEmpty())
        fieldWrites.ShowClosing(QStringLiteral("Operazione Terminata"));
    else
        ShowWarning(fieldWrites.Closing(QStringLiteral("Operazione Terminata")) + QLatin1Char('\n')
                    + notes.join(QLatin1Char('\n')));
    return true;
}

}  // namespace zel
