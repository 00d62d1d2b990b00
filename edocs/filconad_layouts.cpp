/*
 * Keeps the FILCONAD layouts on disk and turns one value into the fixed-width text of a layout
 * field. The list file gives each record type from 101 up a layout name, and that name leads to a
 * .pfc file holding the general options and the field rows of each section. Loading refreshes the
 * field names from a built-in catalogue, whose numeric codes are the link between a saved row and
 * its meaning. The readers and writers mirror each other line by line, with marker lines as
 * meeting points, so a change to one side needs the same change to the other. Formatting then
 * takes one field row plus the layout's numeric option and reports bad data through an error flag.
 */
#include "edocs/filconad_layouts.h"

#include "archive/field_values.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/folder_names.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <QDate>

#include <algorithm>
#include <cstdlib>

namespace zel {

namespace {

// Stands alone on a line to close the general options, each row and each section. The loader looks
// for exactly this text, so changing it makes existing layout files unreadable.
const QString kMarker = QStringLiteral("ScNfilVx9Ukj");
// First line of the list file. The reader skips it without comparing, so it doesn't select a
// format.
const QString kListVersion = QStringLiteral("Vrs_22-08-2017");
const QString kConstantNote = QStringLiteral("Inserire il valore costante nella colonna default");

// length, type, conversion, alignment, fill, default, prefix, suffix, note
using Spec = std::array<QString, 9>;

// The note is the last argument but goes into the ninth slot, after a prefix and suffix that are
// left empty here.
Spec spec(const QString& length, const QString& type, const QString& conversion = {}, const QString& alignment = {},
          const QString& fill = {}, const QString& defaultValue = {}, const QString& note = {})
{
    return Spec{length, type, conversion, alignment, fill, defaultValue, QString(), QString(), note};
}

// Sets alignment 3 and no fill character, which makes the formatter pad with spaces.
Spec rightAligned(const QString& length, const QString& type = QStringLiteral("A"), const QString& conversion = {})
{
    return spec(length, type, conversion, QStringLiteral("3"));
}

// Same alignment as rightAligned but with "0" as fill, so 42 in a field of 6 becomes 000042.
Spec zeroFilled(const QString& length, const QString& type, const QString& conversion = {})
{
    return spec(length, type, conversion, QStringLiteral("3"), QStringLiteral("0"));
}

// Code 3 with two digits gives "03  Codice Articolo". The name is appended after arg() has run, so
// a percent sign inside it is not taken for a placeholder. The leading digits must stay first,
// because FilconadFieldCode reads the code back from them.
FilconadCatalogueEntry entry(int code, int digits, const QString& name, const Spec& s)
{
    return FilconadCatalogueEntry{code, QStringLiteral("%1  ").arg(code, digits, 10, QLatin1Char('0')) + name, s};
}

// Names that end with two double quotes in the catalogue.
QString quoted(const char* name)
{
    return QString::fromUtf8(name) + QStringLiteral("\"\"");
}

// Header codes start at 300 and detail codes stay below it. LoadFilconadLayout picks the catalogue
// from that boundary alone, so a new detail code must not reach 300. Codes are also stored in
// saved layouts: renumbering an entry would give existing rows another field's name.
FilconadCatalogue buildCatalogue()
{
    FilconadCatalogue c;
    const QString A = QStringLiteral("A");
    const QString N = QStringLiteral("N");
    const QString D = QStringLiteral("D");
    auto h = [&](int code, const QString& name, const Spec& s) { c.header.push_back(entry(code, 3, name, s)); };
    h(300, QStringLiteral("Filler - Vuoto - Blank"), rightAligned(QStringLiteral("P")));
    h(301, QStringLiteral("Tipo Record"), spec(QStringLiteral("2"), A, {}, {}, {}, QStringLiteral("01")));
    h(302, QStringLiteral("Numero Progressivo"), zeroFilled(QStringLiteral("5"), N));
    h(303, QStringLiteral("Numero Documento"), zeroFilled(QStringLiteral("6"), A));
    // Conversion 6 on a date means year, month, day with two digits each: 5 March 2024 becomes
    // 240305, as no fill character is set to separate the parts.
    h(304, QStringLiteral("Data Documento (AAMMGG)"), spec(QStringLiteral("6"), D, QStringLiteral("6")));
    h(305, QStringLiteral("Rif. Numero DdT"), zeroFilled(QStringLiteral("6"), A));
    h(306, QStringLiteral("Rif. Data DdT (AAMMGG)"), spec(QStringLiteral("6"), D, QStringLiteral("6")));
    h(307, QStringLiteral("Codice Fornitore"), rightAligned(QStringLiteral("15")));
    h(308, quoted("Tipo codice del fornitore"), spec(QStringLiteral("1"), A));
    h(309, QStringLiteral("Codice cliente"), rightAligned(QStringLiteral("15")));
    h(310, QStringLiteral("Codice cooperativa"), rightAligned(QStringLiteral("15")));
    h(311, QStringLiteral("Codice Punto Vendita"), rightAligned(QStringLiteral("15")));
    h(312, quoted("Tipo codice socio"), spec(QStringLiteral("1"), A));
    h(313, QStringLiteral("Tipo doc. (Note di Cred,Fattura,DdT)"),
      spec(QStringLiteral("1"), A, {}, {}, {}, QStringLiteral("N,F")));
    h(314, QStringLiteral("Codice divisa\t= \"EUR\""),
      spec(QStringLiteral("3"), A, {}, QStringLiteral("3"), {}, QStringLiteral("EUR")));
    h(315, QStringLiteral("Costante"), spec(QStringLiteral("P"), A, {}, QStringLiteral("3"), {}, {}, kConstantNote));
    const char* totals[] = {"Totale Documento", "TOTALE imponibile", "TOTALE imposta", "TOTALE Sconto",
                            "TOTALE IVA esente"};
    // Takes codes 316 to 320. Conversion 2 on type N asks for two decimals.
    for (int i = 0; i < 5; ++i)
        h(316 + i, QString::fromUtf8(totals[i]), zeroFilled(QStringLiteral("13"), N, QStringLiteral("2")));
    for (int k = 1; k <= 4; ++k) {
        // Four codes for each VAT group: k = 1 gives 321 to 324 and k = 4 gives 333 to 336, ending
        // just before 337.
        const int base = 321 + 4 * (k - 1);
        h(base, QStringLiteral("Aliquota IVA %1").arg(k), zeroFilled(QStringLiteral("3"), A));
        h(base + 1, QStringLiteral("Codice IVA %1").arg(k), zeroFilled(QStringLiteral("3"), A));
        h(base + 2, QStringLiteral("Totale imponibile %1").arg(k), zeroFilled(QStringLiteral("9"), N, QStringLiteral("2")));
        h(base + 3, QStringLiteral("Totale imposta %1").arg(k), zeroFilled(QStringLiteral("9"), N, QStringLiteral("2")));
    }
    h(337, QStringLiteral("Sconto cumulativo %"), zeroFilled(QStringLiteral("7"), N, QStringLiteral("1")));
    h(338, QStringLiteral("Totale Numero Colli"), zeroFilled(QStringLiteral("7"), N, QStringLiteral("2")));
    const char* amounts[] = {"TOTALE Lordo",      "TOTALE Netto",         "TOTALE Merce",
                             "Totale Peso",       "Quantità Totale",      "Acconti a detrarre",
                             "Totale Omaggio",    "Totale con Split Payment", "TOTALE Netto IVA compresa",
                             "TOTALE doc. senza  IVA esente"};
    // Takes codes 339 to 348 in array order, so inserting a name in the middle would shift the
    // codes after it.
    for (int i = 0; i < 10; ++i)
        h(339 + i, QString::fromUtf8(amounts[i]), zeroFilled(QStringLiteral("13"), N, QStringLiteral("2")));
    h(382, QStringLiteral("N.Progressivo a richiesta"), zeroFilled(QStringLiteral("5"), N));

    // Detail codes are padded to two digits instead of three, so the third character of the name
    // is a space, which FilconadFieldCode trims away.
    auto d = [&](int code, const QString& name, const Spec& s) { c.detail.push_back(entry(code, 2, name, s)); };
    d(0, QStringLiteral("Filler - Vuoto - Blank"), rightAligned(QStringLiteral("P")));
    d(1, QStringLiteral("Tipo Record"), spec(QStringLiteral("2"), A, {}, {}, {}, QStringLiteral("02")));
    d(2, QStringLiteral("Numero Progressivo"), zeroFilled(QStringLiteral("5"), N));
    d(3, QStringLiteral("Codice Articolo"), rightAligned(QStringLiteral("15")));
    d(4, QStringLiteral("Descrizione Articolo"), spec(QStringLiteral("30"), A, {}, QStringLiteral("1")));
    d(5, QStringLiteral("Unità di Misura"), rightAligned(QStringLiteral("2")));
    d(6, QStringLiteral("Quantità"), zeroFilled(QStringLiteral("7"), N, QStringLiteral("2")));
    d(7, QStringLiteral("Prezzo Scontato"), zeroFilled(QStringLiteral("9"), N, QStringLiteral("3")));
    d(8, QStringLiteral("Importo Totale"), zeroFilled(QStringLiteral("9"), N, QStringLiteral("3")));
    d(9, QStringLiteral("Numero Pezzi x Confezione"), zeroFilled(QStringLiteral("4"), N));
    d(10, QStringLiteral("Tipo IVA (Esente,Soggetto)"), spec(QStringLiteral("1"), A, {}, {}, {}, QStringLiteral("1,")));
    d(11, QStringLiteral("Aliquota IVA"), rightAligned(QStringLiteral("2")));
    d(12, QStringLiteral("Tipo Movimento (Accrediti,Omaggio,Vendita)"),
      spec(QStringLiteral("1"), A, {}, {}, {}, QStringLiteral("2,6,1")));
    d(13, QStringLiteral("Tipo Cessione (Omaggio,Vendita)"), spec(QStringLiteral("1"), A, {}, {}, {}, QStringLiteral("6,1")));
    d(14, quoted("Numero Ordine Conad"), zeroFilled(QStringLiteral("6"), N));
    d(15, quoted("Codice Listino"), rightAligned(QStringLiteral("2")));
    d(16, quoted("Tipo Articolo"), spec(QStringLiteral("1"), A));
    d(17, quoted("Tipo Contratto"), spec(QStringLiteral("1"), A));
    d(18, quoted("Tipo Trattamento"), spec(QStringLiteral("1"), A));
    d(19, quoted("Costo Trasporto"), zeroFilled(QStringLiteral("5"), N, QStringLiteral("3")));
    d(20, quoted("Codice Contabile"), spec(QStringLiteral("1"), A));
    d(21, QStringLiteral("Tipo Reso (Note di Cred,Fattura)"), spec(QStringLiteral("1"), A, {}, {}, {}, QStringLiteral("1,")));
    d(22, QStringLiteral("Prezzo Catalogo (da Scontare)"), zeroFilled(QStringLiteral("7"), N, QStringLiteral("3")));
    d(23, quoted("Data Ordine (AAMMGG)"), spec(QStringLiteral("6"), D, QStringLiteral("6")));
    d(24, QStringLiteral("Codice a Barre"), rightAligned(QStringLiteral("13")));
    d(25, QStringLiteral("Cod. Art. Fornitore"), rightAligned(QStringLiteral("15")));
    // Codes 26 to 31. The length is left empty, so such a field takes no position and produces no
    // text until a length is entered.
    for (int k = 1; k <= 6; ++k)
        d(25 + k, QStringLiteral("Colonna aggiuntiva %1").arg(k), rightAligned(QString()));
    d(32, QStringLiteral("Costante"), spec(QStringLiteral("P"), A, {}, QStringLiteral("3"), {}, {}, kConstantNote));
    d(33, QStringLiteral("N. Colli"), zeroFilled(QStringLiteral("4"), N));
    // Codes 34 to 38, each with three decimals.
    for (int k = 1; k <= 5; ++k)
        d(33 + k, QStringLiteral("Prezzo Listino %1").arg(k), zeroFilled(QStringLiteral("11"), N, QStringLiteral("3")));
    d(39, QStringLiteral("Descrizione Breve"), rightAligned(QString()));
    d(40, QStringLiteral("Peso Unitario"), zeroFilled(QStringLiteral("9"), N, QStringLiteral("3")));
    d(41, QStringLiteral("Taglia/Misura"), rightAligned(QString()));
    d(42, QStringLiteral("Colore"), rightAligned(QString()));
    d(43, QStringLiteral("Spese Varie / CONAI"), zeroFilled(QStringLiteral("9"), N, QStringLiteral("3")));
    d(44, QStringLiteral("Scadenza"), rightAligned(QString()));
    d(45, QStringLiteral("Lotto di Produzione"), rightAligned(QString()));
    d(46, QStringLiteral("Codice Confezione"), rightAligned(QString()));
    d(47, QStringLiteral("Tipo Reso (DdT, Q<0)"), spec(QStringLiteral("1"), A, {}, {}, {}, QStringLiteral("1,")));
    d(48, QStringLiteral("Quantità sempre positiva"), zeroFilled(QStringLiteral("7"), N, QStringLiteral("2")));
    return c;
}

// Returns a pointer into the given vector, valid while that vector lives unchanged, or null for an
// unknown code.
const FilconadCatalogueEntry* findEntry(const std::vector<FilconadCatalogueEntry>& entries, int code)
{
    for (const FilconadCatalogueEntry& e : entries)
        if (e.code == code)
            return &e;
    return nullptr;
}

// Off is written as an empty line. The loader accepts only "1" as on, so the two agree.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QString();
}

// Zero becomes an empty line; used for the numeric option, the row counts and the list count.
QString countText(int n)
{
    return n == 0 ? QString() : QString::number(n);
}

// Consumes the marker line too, leaving the file at the line after it. Gives up silently at the
// end of the file or after 1001 lines, so callers can't tell whether the marker was found.
void skipToMarker(TextFile& file)
{
    for (int i = 0; i <= 1000 && !file.AtEnd(); ++i)
        if (TrimControlChars(file.ReadLine()) == kMarker)
            return;
}

QString listPath()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("ListaNfPfc.dat"));
}

// The list's names; false when it cannot be opened. Numeric errors are shown with the context.
bool readLayoutList(QStringList& names, const QString& tag, const QString& context)
{
    // Cleared before opening, so a failed read leaves an empty list and not the caller's old
    // names.
    names.clear();
    TextFile file;
    if (!file.OpenRead(listPath())) {
        CheckReadIOResult(tag);
        return false;
    }
    bool error = false;
    // Drops the version line; the count is on the second line.
    file.ReadLine();
    const int count = ParseIntegerFlag(TrimControlChars(file.ReadLine()), error);
    // Stops early when the file holds fewer names than its count. Blank names are kept, since a
    // name's place in the list determines its record type.
    for (int i = 0; i < count && !file.AtEnd(); ++i)
        names << RemoveControlCharsTrim(file.ReadLine());
    file.Close();
    TakeIOResult();
    // A bad count is reported, but the result is still true: false means only that the file could
    // not be opened.
    ReportNumericError(error, context);
    return true;
}

}  // namespace

// --- Rows and positions ---------------------------------------------------------------------------------

int FilconadUsedRowCount(const std::vector<FilconadFieldRow>& rows)
{
    // Searches from the end, so blank rows between filled ones are counted. Lengths 2, blank, 5,
    // blank give 3.
    for (int i = int(rows.size()); i > 0; --i)
        if (IsNotBlank(rows[size_t(i - 1)][kPfcLength]))
            return i;
    return 0;
}

// Positions are 1-based and the end is inclusive. Lengths 2, 5, blank, 6 give 1-2, 3-7, nothing,
// 8-13.
void ComputeFilconadPositions(std::vector<FilconadFieldRow>& rows, bool& errorFlag)
{
    int position = 1;
    for (FilconadFieldRow& row : rows) {
        // A blank length is an ordinary empty row, so it is not parsed and can't raise the error
        // flag.
        const int length = IsBlank(row[kPfcLength]) ? 0 : ParseIntegerFlag(row[kPfcLength], errorFlag);
        if (length > 0) {
            row[kPfcStart] = QString::number(position);
            row[kPfcEnd] = QString::number(position + length - 1);
            position += length;
        } else {
            // Clears positions left from an earlier length, so a row that takes no space shows
            // none.
            row[kPfcStart].clear();
            row[kPfcEnd].clear();
        }
    }
}

// --- Catalogues ------------------------------------------------------------------------------------------

const FilconadCatalogue& FilconadDefaultFieldCatalogue()
{
    // Built once, on the first call, and kept until the program ends, so references and entry
    // pointers into it stay valid.
    static const FilconadCatalogue catalogue = buildCatalogue();
    return catalogue;
}

int FilconadFieldCode(const QString& nameCell, bool& errorFlag)
{
    // Three characters cover both catalogues: "303  Numero Documento" gives 303, and "03  Codice
    // Articolo" gives "03 ", trimmed to 3.
    return ParseIntegerFlag(TrimControlChars(nameCell.left(3)), errorFlag);
}

// --- Layout files ------------------------------------------------------------------------------------------

bool LoadFilconadLayout(const QString& path, FilconadLayout& layout)
{
    // Reset first, so a file that can't be opened leaves a default layout and no trace of the
    // previous one.
    layout = FilconadLayout();
    TextFile file;
    if (!file.OpenRead(path)) {
        CheckReadIOResult(QStringLiteral("CaricaDa"));
        return false;
    }
    bool error = false;
    layout.NumericOption = ParseIntegerFlag(TrimControlChars(file.ReadLine()), error);
    for (bool& used : layout.Used)
        used = TrimControlChars(file.ReadLine()) == QLatin1String("1");
    // Passes over the blank lines that follow the use flags, up to the start of the first section.
    skipToMarker(file);
    for (std::vector<FilconadFieldRow>& rows : layout.Fields) {
        const int count = ParseIntegerFlag(TrimControlChars(file.ReadLine()), error);
        // The column count comes from the file, so a layout with another number of columns still
        // loads: extra cells are read and dropped, missing ones stay empty.
        const int columns = ParseIntegerFlag(TrimControlChars(file.ReadLine()), error);
        for (int r = 0; r < count && !file.AtEnd(); ++r) {
            FilconadFieldRow row;
            for (int c = 0; c < columns; ++c) {
                const QString cell = RemoveControlCharsTrim(file.ReadLine());
                if (c < kPfcColumnCount)
                    row[size_t(c)] = cell;
            }
            rows.push_back(row);
            // Each row has its own marker, which brings the reading back in step before the next
            // row.
            skipToMarker(file);
        }
        // A second skip for the marker that closes the section. Without it the next section's
        // count would be read from the blank lines in between.
        skipToMarker(file);
    }
    file.Close();
    TakeIOResult();

    // The names come from the current catalogues.
    const FilconadCatalogue& catalogue = FilconadDefaultFieldCatalogue();
    // Only the code at the start of a saved name matters: the whole cell is replaced by the
    // catalogue's text for that code. Unknown codes keep the saved name.
    for (std::vector<FilconadFieldRow>& rows : layout.Fields)
        for (FilconadFieldRow& row : rows) {
            if (IsBlank(row[kPfcName]))
                continue;
            // Kept apart from the error flag of the file's numbers, so a name without a code is
            // left as it is and not reported.
            bool bad = false;
            const int code = FilconadFieldCode(row[kPfcName], bad);
            if (bad)
                continue;
            // Chosen by code and not by section, so a row gets the right name in whichever section
            // it stands.
            const FilconadCatalogueEntry* e = findEntry(code < 300 ? catalogue.detail : catalogue.header, code);
            if (e)
                row[kPfcName] = e->name;
        }
    // Number errors are shown under the file's path, yet the layout read so far is returned as
    // loaded.
    ReportNumericError(error, path);
    return true;
}

bool SaveFilconadLayout(const QString& path, const FilconadLayout& layout)
{
    TextFile file;
    if (!file.OpenRewrite(path)) {
        CheckWriteIOResult(QStringLiteral("SalvaIn"));
        return false;
    }
    file.WriteLine(countText(layout.NumericOption));
    for (bool used : layout.Used)
        file.WriteLine(flag(used));
    // The loader skips these lines by looking for the marker, so their number may change as long
    // as the marker stays within its 1001-line search.
    for (int i = 0; i < 30; ++i)
        file.WriteLine(QString());
    file.WriteLine(kMarker);
    const int spacing = std::max(kPfcColumnCount / 2, 2);
    for (const std::vector<FilconadFieldRow>& rows : layout.Fields) {
        // Rows after the last one with a length are not written, even if other cells in them are
        // filled.
        const int count = FilconadUsedRowCount(rows);
        file.WriteLine(countText(count));
        file.WriteLine(QString::number(kPfcColumnCount));
        for (int r = 0; r < count; ++r) {
            // One line per cell, in column order. Control characters are removed because a line
            // break inside a cell would shift every cell after it.
            for (const QString& cell : rows[size_t(r)])
                file.WriteLine(RemoveControlCharsTrim(cell));
            for (int i = 0; i < spacing; ++i)
                file.WriteLine(QString());
            file.WriteLine(kMarker);
        }
        for (int i = 0; i < 15; ++i)
            file.WriteLine(QString());
        file.WriteLine(kMarker);
    }
    // The result comes from closing the file, so a failure at that point also counts as not saved.
    const bool saved = file.Close();
    CheckWriteIOResult(QStringLiteral("SalvaIn"));
    return saved;
}

// --- The list -----------------------------------------------------------------------------------------------

bool LoadFilconadLayoutList(QStringList& names)
{
    return readLayoutList(names, QStringLiteral("CaricaDa ListaParFilconad"), QStringLiteral("ListaParFilconad"));
}

bool SaveFilconadLayoutList(const QStringList& names)
{
    // Drops blank names only at the end. Names "A", "", "B", "" give a count of 3: the gap is
    // written too, so "B" remains record type 103.
    int count = 0;
    for (int i = 0; i < names.size(); ++i)
        if (IsNotBlank(names[i]))
            count = i + 1;
    TextFile file;
    if (!file.OpenRewrite(listPath())) {
        CheckWriteIOResult(QStringLiteral("SalvaIn ListaParFilconad"));
        return false;
    }
    file.WriteLine(kListVersion);
    file.WriteLine(countText(count));
    for (int i = 0; i < count; ++i)
        file.WriteLine(RemoveControlCharsTrim(names[i]));
    const bool saved = file.Close();
    CheckWriteIOResult(QStringLiteral("SalvaIn ListaParFilconad"));
    return saved;
}

// Works in two ways: with list true it returns pipe-separated items such as "101  name" and
// ignores recordType; otherwise it returns the one name for recordType. The list file is read
// again on each call. An unreadable list gives an empty string in both cases.
QString DammiNf_Lista_TpRecordFilconad(bool list, int recordType)
{
    QStringList names;
    if (!readLayoutList(names, QStringLiteral("DammiNf_Lista_TpRecordFilconad"),
                        QStringLiteral("Lista Tracciati Record Filconad")))
        return {};
    if (list) {
        QString items;
        for (int i = 0; i < names.size(); ++i)
            items += AppendPipeField(QString::number(101 + i) + QStringLiteral("  ") + names[i]);
        return items;
    }
    // The first name is 101, so 103 reads index 2. Types outside the list give an empty string,
    // not an error.
    const int index = recordType - 101;
    return index >= 0 && index < names.size() ? names[index] : QString();
}

QString ChooseFilconadCustomLayout()
{
    // The 0 is not used, since list mode returns all the items.
    return DammiNf_Lista_TpRecordFilconad(true, 0);
}

// Gives the bare names, without the record type number that DammiNf_Lista_TpRecordFilconad puts
// before each.
QString FilconadCustomLayoutNames()
{
    QStringList names;
    if (!readLayoutList(names, QStringLiteral("DammiNf_Lista_TpRecordFilconad"),
                        QStringLiteral("Lista Tracciati Record Filconad")))
        return {};
    QString text;
    for (const QString& name : names)
        text += AppendPipeField(name);
    return text;
}

QString GetCustomFilconadLayoutFile(int recordType)
{
    // Custom types start at 101. Leaving here for the others avoids reading the list and its error
    // message when the file is absent.
    if (recordType <= 100)
        return {};
    const QString name = DammiNf_Lista_TpRecordFilconad(false, recordType);
    // Covers both a type beyond the list and a gap in it; without this the file name would be just
    // ".pfc".
    if (IsBlank(name))
        return {};
    // A name read from the list file: a file of the archive folder, or none (logged by name).
    return CheckedNameInFolder(ArchiveRootFolder, name.trimmed() + QStringLiteral(".pfc"), QStringLiteral("ListaNfPfc.dat"),
                               QStringLiteral("Nome tracciato"));
}

// --- One field -------------------------------------------------------------------------------------------------

namespace {

// Format codes of 1..8 decimals; a negative code drops the last digit of the text.
constexpr int kDecimalCodes[9] = {0, 22, 12, 15, 18, -27, 27, -31, 31};

// A decimal count outside 1 to 8, or a text that is not a number, returns the text unchanged.
QString reformatDecimals(const QString& text, int decimals)
{
    if (decimals < 1 || decimals > 8)
        return text;
    double value = 0;
    if (!ParseNumber(text, value, 30))
        return text;
    // For 5 decimals the table holds -27: the value is formatted with code 27, the one for 6
    // decimals, and the last digit is dropped. The fifth decimal is therefore cut, not rounded:
    // 1,234567 ends as 1,23456.
    const int code = kDecimalCodes[decimals];
    QString t = FormatNumber(std::abs(code), false, value);
    if (code < 0)
        t.chop(1);
    return t;
}

// Expects a comma for decimals and dots for thousands. From "1.234,50", option 1 gives "1234,50",
// option 2 "1234.50" and option 3 "123450". Other options leave the text as it is.
QString applyNumericOption(QString t, int option)
{
    switch (option) {
    case 1:
        t.remove(u' ');
        t.remove(u'.');
        break;
    case 2:
        t.remove(u' ');
        // The thousands dots must go before the comma turns into a dot, or the decimal point would
        // be removed with them.
        t.remove(u'.');
        t.replace(u',', u'.');
        break;
    case 3:
        t.remove(u' ');
        t.remove(u'.');
        t.remove(u',');
        break;
    default: break;
    }
    return t;
}

QString formatDate(const QString& value, int form, const QString& fill, bool& errorFlag)
{
    const QString trimmed = TrimControlChars(value);
    // A blank date stays blank (the reader would give today).
    if (form < 2 || form > 9 || trimmed.isEmpty())
        return trimmed;
    int day = 0, month = 0, year = 0;
    // The calendar check also refuses dates that parse but don't exist, such as 31 February.
    if (!ParseDateText(trimmed, day, month, year) || !QDate(year, month, day).isValid()) {
        errorFlag = true;
        return QStringLiteral("**Errore**");
    }
    // For dates the fill character doubles as separator: "/" with form 3 gives 05/03/2024, and an
    // empty fill joins the parts directly.
    const QString separator = fill.left(1);
    const QString dd = FormatTwoDigitsPositive(day);
    const QString mm = FormatTwoDigitsPositive(month);
    const QString yy = FormatTwoDigitsMod100(year);
    const QString yyyy = QString::number(year);
    auto join = [&](const QString& a, const QString& b, const QString& c) { return a + separator + b + separator + c; };
    switch (form) {
    case 2: return join(dd, mm, yy);
    case 3: return join(dd, mm, yyyy);
    case 4: return join(mm, dd, yy);
    case 5: return join(mm, dd, yyyy);
    case 6: return join(yy, mm, dd);
    case 7: return join(yyyy, mm, dd);
    case 8: return join(yy, dd, mm);
    // Only form 9 arrives here, as the range was checked at the top.
    default: return join(yyyy, dd, mm);
    }
}

}  // namespace

// Works in a fixed order: conversion by type, then prefix and suffix, then cutting to the length,
// then alignment. The error flag is only ever set, so a caller can pass the same one for many
// fields and check it once.
QString FormatCustomFilconadField(const QString& value, const FilconadFieldRow& row, int numericOption,
                                  bool& errorFlag)
{
    const int length = IsBlank(row[kPfcLength]) ? 0 : ParseIntegerFlag(row[kPfcLength], errorFlag);
    // A field without a positive length adds nothing to the record, just as
    // ComputeFilconadPositions gives it no position.
    if (length <= 0)
        return {};
    const QString type = TrimControlChars(row[kPfcType]).toUpper();
    // Type NO keeps the field's place with blanks, whatever the value is.
    if (type == QLatin1String("NO"))
        return RepeatBlanks(length);
    const QString conversion = TrimControlChars(row[kPfcConversion]);
    const int conversionValue = conversion.isEmpty() ? 0 : ParseIntegerFlag(conversion, errorFlag);
    QString text = value;
    if (type == QLatin1String("N")) {
        // Decimals are fixed before the numeric option removes the separators. With conversion 2
        // and option 3, 1234,5 becomes 1234,50 and then 123450; the other way round the decimals
        // would be lost.
        if (!conversion.isEmpty())
            text = reformatDecimals(text, conversionValue);
        text = applyNumericOption(text, numericOption);
        // A number is never cut to its first digits, nor written as the formatter's error text:
        // the field says it is wrong and the run knows.
        const QString whole = row[kPfcPrefix] + text + row[kPfcSuffix];
        // Prefix and suffix count towards the length: a 5-character number with a 1-character
        // prefix fails in a field of 5.
        if (whole.size() > length || text.startsWith(QStringLiteral("Errore"))) {
            errorFlag = true;
            // The error text is cut to fit, so the record keeps its width: a field of 5 shows
            // "**Err".
            return PadLeftBlanksCut(QStringLiteral("**Errore**").left(length), length);
        }
    } else if (type == QLatin1String("D")) {
        text = formatDate(text, conversionValue, row[kPfcFill], errorFlag);
    } else if (!conversion.isEmpty()) {
        // Reached by type A and any type other than N, D and NO. Conversions count from 1 while
        // the case modes count from 0.
        text = TransformTextCase(text, conversionValue - 1);
    }
    // Unlike numbers, text and dates are cut without an error, losing the end first: prefix "X",
    // value "ABCDE" and suffix "Y" in a field of 4 give "XABC".
    text = (row[kPfcPrefix] + text + row[kPfcSuffix]).left(length);
    const QString alignment = TrimControlChars(row[kPfcAlignment]);
    // Without an alignment the padding is blanks and the fill character is ignored.
    if (alignment.isEmpty())
        return PadLeftBlanksCut(text, length);
    if (text.size() >= length)
        return text;
    // Only the first character of the fill cell counts. For a date it is the separator as well, so
    // a date shorter than its field is padded with that character.
    const QChar fill = row[kPfcFill].isEmpty() ? QChar(u' ') : row[kPfcFill].at(0);
    // The layout's codes 1, 2 and 3 correspond to modes 0, 2 and 1 of AlignTextInField, so the
    // mode can't be had by subtracting 1.
    if (alignment == QLatin1String("1"))
        return AlignTextInField(text, length, fill, 0);
    if (alignment == QLatin1String("2"))
        return AlignTextInField(text, length, fill, 2);
    if (alignment == QLatin1String("3"))
        return AlignTextInField(text, length, fill, 1);
    return text;
}

}  // namespace zel
