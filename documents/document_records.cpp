/*
 * Holds the document being edited (header, key and rows) as shared global state, with the helpers
 * that clear, count, search and format it. DetailRowList owns the rows and also links them through
 * Paprec and Pasucc, so callers walk plain pointers while places_ leads from a pointer back to its
 * position in the container. The free row functions act on CurrentDocumentRows, and the header
 * functions mostly read or write CurrentDocumentHeader in place. A row from outside should pass
 * through InitDetailRow before it is filled and appended.
 */
#include "documents/document_records.h"

#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/text_utils.h"
#include "documents/document_kinds.h"
#include "documents/document_parameters.h"

#include <utility>

namespace zel {

// --- The row list ------------------------------------------------------------------------------------

DetailRowList::DetailRowList(DetailRowList&& other) noexcept
    : rows_(std::move(other.rows_)),
      places_(std::move(other.places_)),
      head_(std::exchange(other.head_, nullptr)),
      tail_(std::exchange(other.tail_, nullptr))
{
    // The links and places_ hold row addresses, so the move relies on rows staying where they are
    // in memory; the source is left as a usable empty list.
    other.rows_.clear();
    other.places_.clear();
}

DetailRowList& DetailRowList::operator=(DetailRowList&& other) noexcept
{
    // Without this check a self-assignment would end by clearing its own rows.
    if (this != &other) {
        rows_ = std::move(other.rows_);
        places_ = std::move(other.places_);
        head_ = std::exchange(other.head_, nullptr);
        tail_ = std::exchange(other.tail_, nullptr);
        other.rows_.clear();
        other.places_.clear();
    }
    return *this;
}

ARTC* DetailRowList::append(ARTC row)
{
    // The address is taken after the row is in the container, because links and places_ must refer
    // to the stored row, not the argument.
    ARTC* r = &rows_.emplace_back(std::move(row));
    places_.emplace(r, std::prev(rows_.end()));
    r->Paprec = tail_;
    r->Pasucc = nullptr;
    if (tail_)
        tail_->Pasucc = r;
    else
        head_ = r;
    tail_ = r;
    return r;
}

// Keeps the current last row last: with rows A, B the new row N gives A, N, B and tail_ does not
// move. An empty list has no last row, so it falls back to append.
ARTC* DetailRowList::insertBeforeLast(ARTC row)
{
    if (!tail_)
        return append(std::move(row));
    const auto at = rows_.insert(std::prev(rows_.end()), std::move(row));
    ARTC* r = &*at;
    places_.emplace(r, at);
    ARTC* last = tail_;
    r->Pasucc = last;
    r->Paprec = last->Paprec;
    if (last->Paprec)
        last->Paprec->Pasucc = r;
    else
        head_ = r;
    last->Paprec = r;
    return r;
}

void DetailRowList::remove(ARTC* row)
{
    if (!row)
        return;
    // A pointer this list does not hold is ignored; the lookup compares addresses and does not
    // read the row.
    const auto place = places_.find(row);
    if (place == places_.end())
        return;
    const auto it = place.value();
    places_.erase(place);
    if (row->Paprec)
        row->Paprec->Pasucc = row->Pasucc;
    else
        head_ = row->Pasucc;
    if (row->Pasucc)
        row->Pasucc->Paprec = row->Paprec;
    else
        tail_ = row->Paprec;
    // Erased last, since it destroys the row whose neighbours were just read; the caller's pointer
    // dangles from here on.
    rows_.erase(it);
}

void DetailRowList::clear()
{
    rows_.clear();
    places_.clear();
    head_ = tail_ = nullptr;
}

// --- The current document ----------------------------------------------------------------------------

namespace {

struct CurrentDocumentRecords {
    FileRec_TestFatt2v CurrentDocumentHeader;
    FILEKEY_TESTFATT2f CurrentDocumentKey;
    DetailRowList CurrentDocumentRows;
};

CurrentDocumentRecords currentDocumentRecords;

// The reset assigns into the same object, so the references below stay bound; pointers to the old
// rows do not survive it.
StateResetRegistration resetCurrentDocumentRecords([] { currentDocumentRecords = CurrentDocumentRecords(); });

}  // namespace

FileRec_TestFatt2v& CurrentDocumentHeader = currentDocumentRecords.CurrentDocumentHeader;
FILEKEY_TESTFATT2f& CurrentDocumentKey = currentDocumentRecords.CurrentDocumentKey;
DetailRowList& CurrentDocumentRows = currentDocumentRecords.CurrentDocumentRows;

// --- Clearing ----------------------------------------------------------------------------------------

void ClearDocumentHeader(FileRec_TestFatt2v& header)
{
    header = FileRec_TestFatt2v();
    header.Stato2 = 'A';
    Rec_TestFatt2v& h = header.REC;
    h.DGG = std::uint16_t(TodayDay);
    h.DMM = std::uint16_t(TodayMonth);
    h.DAA = std::uint16_t(TodayYear);
    // -1 stands for no party, as in the cleared key; 0 would be a different value.
    h.NOMECLIFATT = -1;
    h.Listino = 1;
    h.TipoDocForn2 = 11;
    h.TpBloccaTot = CarryVatRoundingCent ? 3 : 0;
}

void ClearDocumentHeader()
{
    ClearDocumentHeader(CurrentDocumentHeader);
}

void ClearHeaderQuestions()
{
    for (int i = 0; i < 33; ++i) {
        CurrentDocumentHeader.REC.DOMANDE3[size_t(i)].clear();
        CurrentDocumentHeader.REC.RISPOSTE3[size_t(i)].clear();
    }
}

void ClearDocumentKey(FILEKEY_TESTFATT2f& key)
{
    key = FILEKEY_TESTFATT2f();
    key.STATO1 = 'A';
    key.NUMRECTEST = kNoDocumentRecord;
    key.NUMRECDETT3 = kNoDocumentRecord;
    key.NOMECLIFATT = -1;
    key.Filler = QString(21, u' ');
}

void ClearDocumentKey()
{
    ClearDocumentKey(CurrentDocumentKey);
}

void ClearDetailRowData(Rec_DettFatt2v& row)
{
    row = Rec_DettFatt2v();
    row.IVA3 = DefaultVatPercent;
}

void InitDetailRow(ARTC& row)
{
    // Fills REC with blanks and the default VAT rate; the links are nulled below because only the
    // list sets them.
    ClearDetailRowData(row.REC);
    row.ArtcRaggrOk = false;
    row.Importo3 = 0;
    row.Peso3 = 0;
    row.SpVarie3 = 0;
    row.ecAnno = 0;
    row.ecNdoc = 0;
    row.Note_FE.clear();
    row.PArtc3 = nullptr;
    row.Pasucc = nullptr;
    row.Paprec = nullptr;
}

// --- Row list of the current document ------------------------------------------------------------------

ARTC* AppendDetailRow(ARTC row)
{
    return CurrentDocumentRows.append(std::move(row));
}

ARTC* InsertDetailRowBeforeLast(ARTC row)
{
    return CurrentDocumentRows.insertBeforeLast(std::move(row));
}

void DeleteDetailRow(ARTC* row)
{
    CurrentDocumentRows.remove(row);
}

void FreeDetailRows()
{
    CurrentDocumentRows.clear();
}

int CountDetailRows()
{
    return CountRowsFrom(CurrentDocumentRows.head());
}

// Counts from the given row to the end, so a row in the middle gives the remainder and null gives
// 0.
int CountRowsFrom(const ARTC* row)
{
    int count = 0;
    for (; row; row = row->Pasucc)
        ++count;
    return count;
}

double SumRowPackages(const ARTC* row)
{
    double sum = 0;
    for (; row; row = row->Pasucc)
        sum += row->REC.Ncolli;
    return sum;
}

int ClassifySpecialRowCode(const ARTC* row)
{
    if (!row)
        return 0;
    // Spaces and case are ignored and only five characters count: "pv. c. 12" becomes "PV.C." and
    // gives 1.
    const QString code = UpperCaseText(RemoveAllOfChar(row->REC.CODART, u' ')).left(5);
    if (code == u"PV.C.")
        return 1;
    if (code == u"PV.D.")
        return 2;
    if (code == u"RF.N.")
        return 3;
    return 0;
}

double SumOrdinaryRowQuantities()
{
    double sum = 0;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        if (ClassifySpecialRowCode(row) == 0)
            sum += row->REC.QTA1;
    return sum;
}

// With keepNegated a link of 42 becomes -42, so the number can still be recovered; links already
// negative stay as they are, which makes a second call harmless. Otherwise every link becomes 0.
void DetachRowBomLinks(bool keepNegated)
{
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        std::int32_t& link = row->REC.nRecDbase;
        if (!keepNegated)
            link = 0;
        else if (link > 0)
            link = -link;
    }
}

void ClearRowGroupedFlags()
{
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        row->ArtcRaggrOk = false;
}

// --- Header helpers ----------------------------------------------------------------------------------

void SetAlphanumericDocumentNumber(const QString& text)
{
    CurrentDocumentHeader.REC.ALFN_FATT2 = text;
    DeriveDocumentNumberFromText();
}

// Takes the first run of digits: "A12/2020" gives 12. Text without digits, or a run worth zero,
// falls back to NumDoc.
void DeriveDocumentNumberFromText()
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const QString& text = h.ALFN_FATT2;
    int i = 0;
    while (i < text.size() && !text.at(i).isDigit())
        ++i;
    QString digits;
    // Nine digits at most keep the value within an int; further digits are left out.
    while (i < text.size() && text.at(i).isDigit() && digits.size() < 9)
        digits += text.at(i++);
    bool ok = false;
    const int number = digits.toInt(&ok);
    h.NUM_FATT = (ok && number != 0) ? number : h.NumDoc;
}

void GetDocumentCompetenceDate(int& day, int& month, int& year)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The competence date applies only with a day above 0 and a month from 1 to 12; otherwise all
    // three parts come from the document date, never a mixture.
    if (h.CpG > 0 && h.CpM >= 1 && h.CpM <= 12) {
        day = h.CpG;
        month = h.CpM;
        year = h.CpA;
    } else {
        day = h.DGG;
        month = h.DMM;
        year = h.DAA;
    }
}

bool ExtraHeaderDataEnabled()
{
    return true;
}

int CountAnsweredQuestions()
{
    // Searches backwards for the last question with text, so blanks before it are included:
    // questions 1 and 4 alone give 4.
    for (int i = 33; i >= 1; --i)
        if (!IsBlank(DocumentParameters.ExtraDataQuestion[size_t(i - 1)]))
            return i;
    return 0;
}

// Fields are numbered 1 to 14 and answers from 15; fieldIndex 0 searches them all. The text must
// arrive in upper case, since only the field is converted. Blank text matches every document.
bool FindTextInHeaderFields(const QString& text, int answerCount, int fieldIndex, bool exact)
{
    if (IsBlank(text))
        return true;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const bool destination = IsKindWithDestination();
    auto matches = [&](int index, const QString& field) {
        if (fieldIndex != 0 && fieldIndex != index)
            return false;
        // Fields 8 to 10 are the goods destination, skipped for kinds that have none.
        if (index >= 8 && index <= 10 && !destination)
            return false;
        if (IsBlank(field))
            return false;
        const QString upper = UpperCaseText(field.trimmed());
        return exact ? upper == text : upper.contains(text);
    };
    const QString* fields[14] = {&h.DestFattNom1, &h.DestFattNom2, &h.DestFattInd, &h.DestFattCit, &h.Zona,
                                 &h.Prov,         &h.Cap,          &h.DestMercNom, &h.DestMercInd, &h.DestMercCit,
                                 &h.TipoIncasso,  &h.PartitaIva,   &h.CodiceFisc,  &h.ALFN_FATT2};
    for (int i = 0; i < 14; ++i)
        if (matches(i + 1, *fields[i]))
            return true;
    // The cap keeps a larger answerCount inside the 33 stored answers.
    for (int a = 1; a <= std::min(answerCount, 33); ++a)
        if (matches(14 + a, h.RISPOSTE3[size_t(a - 1)]))
            return true;
    return false;
}

// --- Flag texts --------------------------------------------------------------------------------------

QString FormatDocumentOutputFlags(int value)
{
    // The value is a sum of bits: 5 (1 + 4) gives "st @". Zero and values above 15 give empty
    // text.
    if (value < 1 || value > 15)
        return {};
    QString text;
    if (value & 1)
        text += QStringLiteral("st ");
    if (value & 2)
        text += QStringLiteral("pdf ");
    if (value & 4)
        text += QStringLiteral("@ ");
    if (value & 8)
        text += QStringLiteral("pec");
    return text.trimmed();
}

QString FormatDocumentSendFlags(int value, const QString& text)
{
    // Each set bit picks the letter at its position: 5 with "meps" gives "mp".
    const auto letters = [value](const char* set) {
        QString result;
        for (int bit = 0; set[bit]; ++bit)
            if (value & (1 << bit))
                result += QLatin1Char(set[bit]);
        return result;
    };
    const int kind = CurrentDocumentKind;
    if ((kind == 1 || kind == 5) && value <= 14 && (value >= 1 || text.isEmpty()))
        return value >= 1 ? letters("meps") : QString();
    if ((kind == 3 || kind == 4 || kind == 7) && value >= 1 && value <= 14)
        return letters("odfvn");
    // Reached by other kinds and by values outside the ranges above; the caller's text is shown
    // only for a positive value.
    return value > 0 ? text : QString();
}

// The first flag outranks the others; then a with b gives 2 and a alone 3, while b alone counts as
// nothing and gives 0.
int CombineStatusFlags(bool flag, bool a, bool b)
{
    if (flag)
        return 1;
    if (a && b)
        return 2;
    if (a)
        return 3;
    return 0;
}

}  // namespace zel
