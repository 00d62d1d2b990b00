/*
 * Saves the current sales document to a text file with one value per line, and reads such a file
 * back as the current document. The sections are the header, one text in a section of its own, the
 * party, and the rows, whose count travels with the party. VisitHeader and VisitRow fix the field
 * order for both directions: given an ExchangeWriter they write, given an ExchangeReader they fill
 * the same fields. Both directions work on the shared CurrentDocumentHeader and
 * CurrentDocumentRows.
 */
#include "edocs/own_exchange_file.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/accounting_export.h"
#include "documents/document_records.h"

#include <cmath>
#include <type_traits>

namespace zel {

namespace {

// Blank lines written ahead of each end marker. They leave room for fields added later: an older
// file then supplies blanks for them, read as empty text or 0.
constexpr int kHeaderReserve = 90;
constexpr int kFatturaPaReserve = 120;
constexpr int kPartyReserve = 30;
constexpr int kRowReserve = 30;
constexpr int kSkipLimit = 1001;

// Numbers and integers go without thousands marks whatever the station uses, so that every value
// reads back unchanged (a mark "." would read as a decimal point).
class PlainNumbers {
public:
    // The mode is a shared setting, so it must go back on each way out; the destructor does that,
    // early returns included. A copy would restore it twice, hence no copying.
    PlainNumbers() : saved_(ThousandsSeparatorMode) { ThousandsSeparatorMode = 2; }
    ~PlainNumbers() { ThousandsSeparatorMode = saved_; }
    PlainNumbers(const PlainNumbers&) = delete;
    PlainNumbers& operator=(const PlainNumbers&) = delete;

private:
    int saved_;
};

class ExchangeWriter {
public:
    explicit ExchangeWriter(TextFile& file) : file_(file) {}

    void line(const QString& text) { file_.WriteLine(SwapCharacterPairs(text)); }
    // A value must fit on one line: a line break inside it would push all later values into the
    // wrong fields.
    void text(const QString& value) { line(TrimAndRemoveControlChars(value)); }
    template <class T>
    void integer(const T& value)
    {
        line(FormatNumber(0, true, double(value)));
    }
    template <class T>
    void number(const T& value)
    {
        line(FormatNumber(30, true, double(value)));
    }
    void flag(const bool& value) { line(value ? QStringLiteral("1") : QString()); }
    void listEnd(int reserve)
    {
        for (int i = 0; i < reserve; ++i)
            line(QString());
        line(QString::fromLatin1(kOwnExchangeListEnd));
    }

private:
    TextFile& file_;
};

// Mirrors the method names of ExchangeWriter so that the Visit templates accept either. A blank
// line stands for an empty text or 0 and is no numeric error.
class ExchangeReader {
public:
    explicit ExchangeReader(TextFile& file) : file_(file) {}

    // Past the end every line is empty.
    QString line() { return file_.AtEnd() ? QString() : SwapCharacterPairs(file_.ReadLine()); }
    void text(QString& value) { value = line(); }
    template <class T>
    void integer(T& value)
    {
        const QString text = line();
        value = T(text.isEmpty() ? 0 : ParseIntegerFlag(text, numericError_));
    }
    template <class T>
    void number(T& value)
    {
        const QString text = line();
        double read = 0;
        if (!text.isEmpty()) {
            // A flag of its own for this value, so that a failure zeroes this number alone while
            // numericError_ remembers it for the single message at the end.
            bool error = false;
            read = ParseFloatAllowExponent(text, error);
            if (error) {
                numericError_ = true;
                read = 0;
            }
        }
        value = T(read);
    }
    void flag(bool& value)
    {
        int n = 0;
        integer(n);
        value = n > 0;
    }
    void listEnd(int)
    {
        // The count passed in is ignored: reading goes on to the marker, so a section may hold
        // more or fewer lines than this code writes. Without a marker it stops after 1001 lines or
        // at the end of the file.
        for (int i = 0; i < kSkipLimit && !file_.AtEnd(); ++i) {
            if (line() == QLatin1String(kOwnExchangeListEnd))
                return;
        }
    }
    bool numericError() const { return numericError_; }

private:
    TextFile& file_;
    bool numericError_ = false;
};

// The header section in file order; the writer and the reader walk the same list.
template <class V, class H>
void VisitHeader(V& v, H& h)
{
    for (auto* text : {&h.DestFattNom1, &h.DestFattNom2, &h.DestMercNom, &h.DestFattInd, &h.DestFattCit, &h.DestMercInd,
                       &h.DestMercCit})
        v.text(*text);
    v.integer(h.NUM_FATT);
    v.text(h.NomeDoc);
    v.integer(h.NumDoc);
    for (auto* n : {&h.DGG, &h.DMM, &h.DAA, &h.IncG, &h.IncM, &h.IncA})
        v.integer(*n);
    v.text(h.TipoIncasso);
    for (auto* n : {&h.ImpIncasso, &h.SPEBOLLI, &h.SPEVARIE, &h.TrasportoDoc})
        v.number(*n);
    v.number(h.TotTrasportoDoc);
    v.number(h.ScontoPerc1);
    v.number(h.ScontoForf3);
    v.number(h.IVAVARIE);
    v.number(h.IVATRASP);
    v.integer(h.SCONTO2PERC);
    v.integer(h.SCONTO3PERC);
    for (size_t i = 0; i < 4; ++i) {
        v.number(h.TOTALI_IMP[i]);
        v.number(h.ALQ_IVA[i]);
    }
    for (auto* n : {&h.TOT_IMPONIBILE, &h.TOT_NON_SOGG, &h.TOT_IMPOSTA, &h.TOT_SCONTOF, &h.TOT_FATTURA, &h.TotaleMerce})
        v.number(*n);
    for (size_t i = 0; i < h.DOMANDE3.size(); ++i) {
        v.text(h.DOMANDE3[i]);
        v.text(h.RISPOSTE3[i]);
    }
    v.integer(h.NOMECLIFATT);
    v.integer(h.COPASC9);
    v.text(h.ALFN_FATT2);
    for (auto* n : {&h.CodCli1, &h.CodCli2, &h.CodCli3})
        v.integer(*n);
    for (auto* text : {&h.Prov, &h.Cap, &h.Zona})
        v.text(*text);
    v.flag(h.NuovoCli);
    v.integer(h.Listino);
    v.integer(h.StampatoDoc3);
    v.flag(h.TrasfIncass);
    v.integer(h.ScaricatoMag);
    v.flag(h.NotaCreditoOk);
    v.number(h.PercRitAcc);
    v.number(h.TotaleRitAcc);
    v.number(h.PercContrb3);
    v.number(h.TotaleContrb);
    v.number(h.TotalePeso);
    v.integer(h.TipoDocForn2);
    for (auto* n : {&h.RgG, &h.RgM})
        v.integer(*n);
    v.integer(h.RgA);
    for (auto* n : {&h.CpG, &h.CpM})
        v.integer(*n);
    v.integer(h.CpA);
    v.text(h.PartitaIva);
    v.text(h.CodiceFisc);
    v.integer(h.TpIvaPerCassa);
    v.integer(h.TpBloccaTot);
    v.flag(h.FatturaPaOk);
    v.number(h.TotaleAcconti);
    v.number(h.IvaContrb3);
    v.integer(h.TipoLavDoc);
    v.integer(h.NumFaseDoc);
    v.flag(h.FaseDocFineOk);
    v.text(h.sRegPnotaDoc);
    v.text(h.sScadDoc);
    v.number(h.TotaleOmaggio);
    v.number(h.ScontoPercAgg);
    v.flag(h.SplitPaymentOk);
    // A new header field belongs right before this line. With two added, a file written earlier
    // gives them two of its 90 blanks, and listEnd passes the other 88 and the marker. Beyond 90
    // the marker itself would be read as a value.
    v.listEnd(kHeaderReserve);
    v.text(h.sFattutaPa);
    v.listEnd(kFatturaPaReserve);
}

// Field order of one detail row, closed by its own marker, so the next row starts in the right
// place even when a row holds extra lines.
template <class V, class R>
void VisitRow(V& v, R& r)
{
    for (auto* text : {&r.CODART, &r.DSCR, &r.UM3})
        v.text(*text);
    for (auto* n : {&r.PRZ, &r.QTA1, &r.Ncolli, &r.CstUlt, &r.IVA3, &r.SC1})
        v.number(*n);
    for (auto* n : {&r.SC2, &r.SC_3, &r.CodProd1, &r.CodProd2, &r.CodProd3, &r.CodProd0, &r.nRecDbase})
        v.integer(*n);
    for (auto* n : {&r.Numero, &r.Larghezza, &r.Altezza3, &r.Profondita})
        v.number(*n);
    for (auto& text : r.ColAgg)
        v.text(text);
    v.listEnd(kRowReserve);
}

QString Normalised(const QString& text)
{
    return UpperCaseText(TrimControlChars(text));
}

// The header's VAT number, fiscal code and name, where not blank, agree with the element's.
bool AgreesWithHeader(const RecArchivio* archive, const ELEM* element, const Rec_TestFatt2v& h)
{
    const std::pair<const QString*, int> checks[] = {{&h.PartitaIva, 9}, {&h.CodiceFisc, 10}, {&h.DestFattNom1, 1}};
    // A blank header value proves nothing and is passed over; with all three blank any element
    // agrees.
    for (const auto& [value, role] : checks) {
        if (!IsBlank(*value) && Normalised(*value) != Normalised(GetElementPredefinedValue(archive, element, role)))
            return false;
    }
    return true;
}

const ELEM* FindByRole(const RecArchivio* archive, const QString& value, int role)
{
    // Without this a blank value would match the first element whose field is blank too.
    if (IsBlank(value))
        return nullptr;
    const QString wanted = Normalised(value);
    for (const ELEM* e = archive->PE(); e; e = e->Psucc) {
        if (Normalised(GetElementPredefinedValue(archive, e, role)) == wanted)
            return e;
    }
    return nullptr;
}

// Whether the header's party must be created; the code may move to a local party found by VAT
// number, fiscal code or name.
bool ResolveParty(RecArchivio* archive, Rec_TestFatt2v& h)
{
    if (!archive)
        return true;
    const auto unknown = [&] {
        const ELEM* element = FindElementByCode(archive->PE(), h.NOMECLIFATT);
        return !element || !AgreesWithHeader(archive, element, h);
    };
    if (!unknown())
        return false;
    const ELEM* found = FindByRole(archive, h.PartitaIva, 9);
    if (!found)
        found = FindByRole(archive, h.CodiceFisc, 10);
    if (found) {
        h.NOMECLIFATT = found->CodiceInt;
        return false;
    }
    found = FindByRole(archive, h.DestFattNom1, 1);
    if (!found)
        return true;
    h.NOMECLIFATT = found->CodiceInt;
    // A name match must also agree on the other two values. Both were just searched for without
    // success, so it holds only when the header carries neither a VAT number nor a fiscal code.
    return unknown();
}

}  // namespace

QString SwapCharacterPairs(const QString& text)
{
    QString swapped = text;
    // Neighbours change places, "ABCDE" becoming "BADCE"; an odd last character stays. Applying it
    // twice gives the original text, so one function serves writing and reading.
    for (qsizetype i = 0; i + 1 < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    return swapped;
}

bool ExportDocumentOwnFormat(RecArchivio* partyArchive, const QString& path)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const PlainNumbers plain;
    TextFile file;
    bool written = file.OpenRewrite(path);
    if (written) {
        ExchangeWriter w(file);
        VisitHeader(w, h);

        const ELEM* party = partyArchive && h.NOMECLIFATT >= 0 ? FindElementByCode(partyArchive->PE(), h.NOMECLIFATT)
                                                               : nullptr;
        // These stay blank without a party, but their lines are still written, since the reader
        // expects them at fixed places.
        QString roles, values, offsets, record;
        if (party) {
            const int count = GetPredefinedFieldCount(partyArchive);
            for (int role = 1; role <= count; ++role) {
                // One entry per role in each string: three roles give "1|2|3|" in roles and "|||"
                // in offsets.
                roles += QString::number(role) + QLatin1Char('|');
                values += AppendPipeField(GetElementPredefinedValueTrim(partyArchive, party, role));
                offsets += QLatin1Char('|');
            }
            record = party->STR_ELEM.text();
        }
        w.line(roles);
        w.line(values);
        w.integer(CountDetailRows());
        // The record as the sending archive lays it out, blanks included.
        w.line(RemoveControlChars(record));
        w.line(offsets);
        w.listEnd(kPartyReserve);

        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
            VisitRow(w, row->REC);
        written = file.Close();
    }
    // The check comes first in the condition so that it also runs when opening or closing failed.
    if (!CheckWriteIOResult(QStringLiteral("SalvaDocumento")) || !written) {
        ShowError(QStringLiteral("Impossibile scrivere il file ") + path);
        return false;
    }
    AppendExportedNumberRange(false);
    return true;
}

bool ReadOwnExchangeDocument(RecArchivio* partyArchive, bool& newParty, const QString& path, OwnExchangeParty* party)
{
    // The current document is emptied before the file is opened, so a failed read does not leave
    // the earlier one in place.
    ClearDocumentHeader();
    FreeDetailRows();
    newParty = false;
    TextFile file;
    if (!file.OpenRead(path)) {
        CheckReadIOResult(QString());
        ShowWarning(QStringLiteral("File [") + path + QStringLiteral("] non trovato"));
        return false;
    }
    // Older files carry the writing station's thousands marks: read them as the import always did.
    const PlainNumbers plain;
    ExchangeReader r(file);
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    VisitHeader(r, h);
    if (h.NOMECLIFATT >= 0)
        newParty = ResolveParty(partyArchive, h);

    // Read even when the caller passes no party, because these lines lie between the header and
    // the rows.
    OwnExchangeParty section;
    r.text(section.roles);
    r.text(section.values);
    int rows = 0;
    r.integer(rows);
    r.text(section.record);
    r.text(section.offsets);
    r.listEnd(kPartyReserve);
    // A count larger than the rows present stops at the end of the file instead of adding blank
    // rows.
    for (int i = 0; i < rows && !file.AtEnd(); ++i) {
        ARTC row;
        InitDetailRow(row);
        VisitRow(r, row.REC);
        AppendDetailRow(row);
    }
    file.Close();
    CheckReadIOResult(QString());
    if (party)
        *party = section;
    ReportNumericError(r.numericError(), path);
    return true;
}

}  // namespace zel
