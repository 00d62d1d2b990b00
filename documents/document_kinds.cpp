/*
 * Derives from CurrentDocumentKind the names, file stems, titles and colours of a document, and
 * keeps the series of each kind. The series counts, names and indexes lie in arrays with one slot
 * per kind, so the kind has to be set before a series is read or written. The context functions
 * copy the globals that identify the current document and put them back, which lets a caller work
 * on another document in between. Reference texts are split into number, year, series and rest,
 * and PDF titles are built from the current header. For a kind they do not know, the name
 * functions mostly log a message and answer as for a quote.
 */
#include "documents/document_kinds.h"

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_numbers.h"
#include "documents/document_parameters.h"

#include <algorithm>

namespace zel {

namespace {

// Held in one struct so that a reset is a single assignment of a fresh value.
struct DocumentKindState {
    int EInvoiceDefaultSeries = 0;
};

DocumentKindState documentKindState;

// The reset assigns into the same object, so the reference EInvoiceDefaultSeries stays bound and
// reads 0 afterwards.
StateResetRegistration resetDocumentKinds([] { documentKindState = DocumentKindState(); });

// zeultima.dat line of "Nome file PDF senza spazi".
constexpr int kPdfNamesWithoutSpacesLine = 641;

const QString kUnknownKind = QStringLiteral("Attenzione! Il tipo documento non corrisponde (T");

// Hands back the fallback it logs, so that a default branch can report and return in one
// statement. The "2=" in the message marks this function, "3=" the one for texts.
QChar reportUnknownKindChar(QChar fallback)
{
    LogDebugMessage(kUnknownKind + QStringLiteral("2=") + QString::number(CurrentDocumentKind) + QStringLiteral(" c=")
                    + fallback + u')');
    return fallback;
}

QString reportUnknownKindText(const QString& fallback)
{
    LogDebugMessage(kUnknownKind + QStringLiteral("3=") + QString::number(CurrentDocumentKind) + QStringLiteral(" s=")
                    + fallback + u')');
    return fallback;
}

// The per-kind texts of a kind in the order 1..7 (30 as 1), or the fallback.
QString kindText(int kind, const std::array<const char*, 7>& texts, const char* fallback)
{
    // Has to come before the range test, or a retail sale would be logged as an unknown kind.
    if (kind == 30)
        kind = 1;
    if (kind >= 1 && kind <= 7)
        return QString::fromLatin1(texts[size_t(kind - 1)]);
    return reportUnknownKindText(QString::fromLatin1(fallback));
}

// Index into the series arrays for the current kind. It skips the check and the report that
// GetDocumentKindSlot makes.
std::size_t currentSlot()
{
    return std::size_t(DocumentKindSlot(CurrentDocumentKind));
}

}  // namespace

int& EInvoiceDefaultSeries = documentKindState.EInvoiceDefaultSeries;

// --- Kinds -----------------------------------------------------------------------------------------------

bool IsDocumentKindInSet(int kind, DocumentKindSet set)
{
    // A retail sale (30) counts among Sales only. It is not in Invoices, so it gets neither a
    // credit note caption nor the " Immediata" or " Differita" ending, and not in WithDestination
    // either.
    switch (set) {
    case DocumentKindSet::Sales: return kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 30;
    case DocumentKindSet::Purchase: return kind == 5 || kind == 6 || kind == 7;
    case DocumentKindSet::WithDestination: return (kind >= 1 && kind <= 4) || kind == 6 || kind == 7;
    case DocumentKindSet::Invoices: return kind == 1 || kind == 5;
    case DocumentKindSet::DeliveryNotes: return kind == 2 || kind == 6;
    case DocumentKindSet::Orders: return kind == 3 || kind == 7;
    }
    // Reached only by a value outside the enum. Without a default branch a compiler can point out
    // a set that was added without its case.
    return false;
}

bool IsDocumentKindInSet(DocumentKindSet set)
{
    return IsDocumentKindInSet(CurrentDocumentKind, set);
}

bool IsSalesDocument()
{
    return IsDocumentKindInSet(DocumentKindSet::Sales);
}

bool IsPurchaseDocument()
{
    return IsDocumentKindInSet(DocumentKindSet::Purchase);
}

bool IsKindWithDestination()
{
    return IsDocumentKindInSet(DocumentKindSet::WithDestination);
}

bool IsPurchaseDocumentKind(int kind)
{
    return IsDocumentKindInSet(kind, DocumentKindSet::Purchase);
}

bool IsReceivedDocumentKind(int kind)
{
    return kind == 5 || kind == 6;
}

int GetDocumentKindSlot()
{
    const int kind = CurrentDocumentKind;
    // The kind is tested before the lookup, so an unknown one is reported and the report's result
    // is returned as the slot.
    if ((kind >= 1 && kind <= 7) || kind == 30)
        return DocumentKindSlot(kind);
    return ReportUnknownDocumentKind(0);
}

QString GetDocumentKindPrefix(int kind)
{
    return kindText(kind, {"FT", "DT", "OC", "PR", "FF", "DF", "OF"}, "PR");
}

QString GetDocumentKindPrefix()
{
    return GetDocumentKindPrefix(CurrentDocumentKind);
}

QString GetDocumentFileStem()
{
    return GetDocumentKindPrefix() + u'_';
}

// The sales and purchase kinds share their letters (2 and 6 both give D), so the letter alone does
// not tell the two sides apart.
QChar GetDocumentKindLetter()
{
    switch (CurrentDocumentKind) {
    case 1:
    case 5:
    case 30: return u'F';
    case 2:
    case 6: return u'D';
    case 3:
    case 7: return u'O';
    case 4: return u'P';
    default: return reportUnknownKindChar(u'P');
    }
}

// The mail settings file, the production phase tables and the answers tables build their names on
// this stem; a changed text would make them look for other files.
QString GetDocumentKindResName()
{
    return kindText(CurrentDocumentKind, {"RisFat", "RisDdT", "RisOrC", "RisPre", "RisDoF", "RisDFo", "RisOrF"},
                    "RisPre");
}

// Kind 30 gets "KeyFat" like kind 1, so retail sales and sales invoices share one prefix.
QString GetDocumentLockKeyPrefix()
{
    return kindText(CurrentDocumentKind, {"KeyFat", "KeyDdT", "KeyOrC", "KeyPre", "KeyDoF", "KeyDFo", "KeyOrF"},
                    "KeyPre");
}

QString GetDocumentParameterStem(int kind)
{
    return kindText(kind, {"SysFat", "SysDdt", "SysOrCl", "SysPre", "SysFatFo", "SysDdtFo", "SysOrFo"}, "SysPre");
}

QString GetEdiDocumentTag()
{
    const int kind = CurrentDocumentKind;
    // The kind's own digit is used without turning 30 into 1, so a retail sale gives "EDX".
    return (kind >= 0 && kind <= 9) ? QStringLiteral("ED") + QString::number(kind) : QStringLiteral("EDX");
}

QColor GetDocumentKindColor()
{
    switch (CurrentDocumentKind) {
    case 2: return QColor(255, 255, 232);
    case 3:
    case 4: return QColor(225, 237, 211);
    case 5:
    case 6:
    case 7: return QColor(230, 239, 251);
    // White serves sales invoices and retail sales as well as unknown kinds, which is why nothing
    // is logged here.
    default: return QColor(255, 255, 255);
    }
}

// Whatever is not a sales kind takes the purchase value, unknown kinds included.
int SelectBySide(int sales, int purchase)
{
    return IsSalesDocument() ? sales : purchase;
}

QString SelectTextBySide(const QString& sales, const QString& purchase)
{
    return IsSalesDocument() ? sales : purchase;
}

// Despite the name no flag is read: the choice is by side, as in SelectBySide.
int SelectIfFlagged(int a, int b)
{
    return IsSalesDocument() ? a : b;
}

QString GetDocumentParamsFileName(int kind)
{
    // The stem follows the kind given, the letter the current series of the current kind.
    return BuildFilePath(ArchiveRootFolder, GetDocumentParameterStem(kind) + GetCurrentSeriesLetter() + QStringLiteral(".dat"));
}

QString GetDocumentMailSettingsFile()
{
    return GetCompanyScopedSysFile(GetDocumentKindResName() + QStringLiteral("DatiEmail"), QStringLiteral("dat"));
}

QString GetProductionPhaseTableName(int n)
{
    // For a sales invoice, -1 gives "TpLav_RisFat", 0 gives "Fasi_RisFat" and 2 gives
    // "Fasi_2_RisFat".
    const QString stem = GetDocumentKindResName();
    if (n < 0)
        return QStringLiteral("TpLav_") + stem;
    if (n == 0)
        return QStringLiteral("Fasi_") + stem;
    return QStringLiteral("Fasi_") + QString::number(n) + u'_' + stem;
}

QString GetAnswersTableFile(int n)
{
    // With this setting one group of tables serves all kinds and series, so neither enters the
    // name.
    if (SameHeaderExtraDataTables)
        return QStringLiteral("RisDoc") + IntToTwoDigits(n) + QStringLiteral(".tab");
    QString name = GetDocumentKindResName() + IntToTwoDigits(n);
    // The first series keeps the name without a letter, the same name as with a single series;
    // only later series have tables of their own.
    if (!HasSingleSeries() && GetCurrentSeriesIndex() > 0)
        name += GetCurrentSeriesLetter();
    return name + QStringLiteral(".tab");
}

QString DropPipeTextForKind(const QString& text)
{
    // For purchase DdTs and supplier orders a text holding a pipe is dropped whole, not cut at the
    // pipe. Purchase invoices keep it.
    if ((CurrentDocumentKind == 6 || CurrentDocumentKind == 7) && text.contains(u'|'))
        return {};
    return text;
}

QString GetDocumentNamesTableFile()
{
    return QStringLiteral("NomiDoc_") + GetDocumentKindPrefix() + GetCurrentSeriesLetter() + QStringLiteral(".tab");
}

// --- Kind names ----------------------------------------------------------------------------------------

QString GetDocumentKindGroupName(int kind)
{
    switch (kind) {
    case 1: return GetInvoiceNamePlural();
    case 2: return GetDeliveryNoteNamePlural();
    case 3: return GetOrderNamePlural();
    case 4: return GetQuoteNamePlural();
    // A retail sale takes the fixed name here, while GetDocumentKindTitle treats it like kind 1.
    case 5:
    case 30: return QStringLiteral("Fatture");
    case 6: return QStringLiteral("DdT");
    case 7: return QStringLiteral("Ordini");
    default: return reportUnknownKindText(QStringLiteral("Preventivi"));
    }
}

QString GetCurrentDocumentKindGroupName()
{
    return GetDocumentKindGroupName(CurrentDocumentKind);
}

QString GetDocumentKindShortName(int kind)
{
    return GetDocumentKindGroupName(kind).left(12);
}

QString GetDocumentKindTitle()
{
    switch (CurrentDocumentKind) {
    case 1:
    case 30: return GetInvoiceKindName(QStringLiteral("Fatture Emesse"));
    case 2: return GetDeliveryNoteKindName(QStringLiteral("DdT di Vendita"));
    case 3: return GetOrderKindName(QStringLiteral("Ordini Clienti"));
    case 4: return GetQuoteNamePlural();
    case 5: return QStringLiteral("Fatture di Acquisto");
    case 6: return QStringLiteral("DdT di Acquisto");
    case 7: return QStringLiteral("Ordini Fornitori");
    default: return reportUnknownKindText(QStringLiteral("Preventivi"));
    }
}

QString GetDocumentKindTitleWithMode()
{
    QString title = GetDocumentKindTitle();
    if (IsDocumentKindInSet(DocumentKindSet::Invoices)) {
        // The subtype comes from the current header, so the document has to be loaded. Any subtype
        // other than 3 and 11, 0 included, reads as " Differita".
        const int subtype = CurrentDocumentHeader.REC.TipoDocForn2;
        title += (subtype == 3 || subtype == 11) ? QStringLiteral(" Immediata") : QStringLiteral(" Differita");
    }
    return title;
}

QString GetDocumentSubtypeName(int subtype)
{
    switch (CurrentDocumentKind) {
    case 1:
    case 30: return GetInvoiceNameSingular();
    case 2: return GetDeliveryNoteNameSingular();
    case 3: return GetOrderNameSingular();
    case 4: return GetQuoteNameSingular();
    case 5:
        // Only purchase invoices look at the subtype; for the other kinds the argument has no
        // effect.
        switch (subtype) {
        case 0: return QStringLiteral("Ordine");
        case 1: return QStringLiteral("Ddt acquisto");
        case 2:
        case 10: return QStringLiteral("Fattura Differita");
        case 3:
        case 11: return QStringLiteral("Fattura Immediata");
        default: return QStringLiteral("Fattura");
        }
    case 6: return QStringLiteral("Ddt");
    case 7: return QStringLiteral("Ordine");
    default: return reportUnknownKindText(QStringLiteral("Doc. di Acquisto"));
    }
}

QString GetCreditNoteCaption()
{
    if (IsDocumentKindInSet(DocumentKindSet::Invoices))
        return QStringLiteral("Nota di Credito");
    if (IsDocumentKindInSet(DocumentKindSet::DeliveryNotes))
        return QStringLiteral("DdT di Reso");
    return {};
}

QString GetVatAmountCaption(bool included)
{
    return included ? QStringLiteral("Importo iva c.") : QStringLiteral("Importo iva e.");
}

// --- Series ----------------------------------------------------------------------------------------------

int GetSeriesCount()
{
    // Clamped on reading too: a stored 0 counts as one series, so GetLastSeriesIndex cannot fall
    // below 0.
    return std::clamp(SeriesCounts[currentSlot()], 1, kSeriesPerSlot);
}

void SetSeriesCount(int count)
{
    const std::size_t slot = currentSlot();
    SeriesCounts[slot] = std::clamp(count, 1, kSeriesPerSlot);
    // With one series left, the proposal goes back to the first. The kind's current series index
    // is not touched.
    if (count <= 1)
        ProposedSeriesIndexes[slot] = 0;
}

bool HasSingleSeries()
{
    return GetSeriesCount() < 2;
}

int GetLastSeriesIndex()
{
    return GetSeriesCount() - 1;
}

int GetCurrentSeriesIndex()
{
    // Kept within the array, not within the series count: with two series a stored index of 4 is
    // still returned as 4.
    return std::clamp(CurrentSeriesIndexes[currentSlot()], 0, kSeriesPerSlot - 1);
}

// The index is stored unclamped, so readers should go through GetCurrentSeriesIndex. It touches
// the slot of the current kind only.
int SetCurrentSeriesIndex(int index)
{
    const std::size_t slot = currentSlot();
    CurrentSeriesIndexes[slot] = index;
    return int(slot);
}

void SetCurrentSeriesByLetter(const QString& text)
{
    SetCurrentSeriesIndex(SeriesIndexFromLetter(text));
}

int GetDefaultSeriesIndex()
{
    // With a single series the stored proposal is not consulted.
    if (HasSingleSeries())
        return 0;
    return std::clamp(ProposedSeriesIndexes[currentSlot()], 0, kSeriesPerSlot - 1);
}

QString GetCurrentSeriesLetter()
{
    return SeriesLetterFromIndex(GetCurrentSeriesIndex());
}

// Depends on the index alone: the first series has no suffix, even when the kind has several.
QString FormatSeriesSuffix()
{
    return GetCurrentSeriesIndex() > 0 ? u'/' + GetCurrentSeriesLetter() : QString();
}

// Depends on the count alone, so with several series the first one shows its letter too, where
// FormatSeriesSuffix gives nothing.
QString FormatSeriesSuffixIfMany()
{
    return HasSingleSeries() ? QString() : u'/' + GetCurrentSeriesLetter();
}

// Needs both several series and an index above 0, and gives the letter without the slash.
QString GetSeriesLetterIfMany()
{
    return (HasSingleSeries() || GetCurrentSeriesIndex() == 0) ? QString() : GetCurrentSeriesLetter();
}

QString GetSeriesCaption(int index)
{
    // An index out of range takes the nearest caption: -1 gives that of the first series.
    const int i = std::clamp(index, 0, kSeriesPerSlot - 1);
    const QString& name = SeriesNames[currentSlot()][std::size_t(i)];
    if (IsBlank(name))
        return QStringLiteral("Bollettario ") + SeriesLetterFromIndex(i);
    return name;
}

void GetSeriesCaptionInto(int index, QString& caption)
{
    caption = GetSeriesCaption(index);
}

QString FormatSeriesCaption()
{
    if (HasSingleSeries())
        return {};
    // Starts with a blank so that it can be appended straight to a title; with a single series it
    // is empty.
    return QStringLiteral(" (bollettario ") + GetSeriesCaption(GetCurrentSeriesIndex()) + u')';
}

// --- Context -------------------------------------------------------------------------------------------

void SaveDocumentContext(RecDocContext& context)
{
    // The series index read here belongs to the kind that is current now, so the save has to come
    // before any change of kind.
    context.Kind = CurrentDocumentKind;
    context.Year = CurrentDocumentYear;
    context.SeriesIndex = GetCurrentSeriesIndex();
    context.Number = CurrentDocumentNumber;
}

void RestoreDocumentContext(const RecDocContext& context)
{
    // Only the restored kind gets its series back. If the work in between changed the current
    // series of another kind, that change stays.
    CurrentDocumentKind = context.Kind;
    CurrentDocumentYear = context.Year;
    CurrentDocumentNumber = context.Number;
    // Each kind keeps its own current series: set it for the restored kind.
    SetCurrentSeriesIndex(context.SeriesIndex);
}

void SaveDocumentContextWithData(RecParamDocAus& context)
{
    context.Tp12345 = CurrentDocumentKind;
    context.AnnoDoc = CurrentDocumentYear;
    context.NumBoll = GetCurrentSeriesIndex();
    context.NumDoc = CurrentDocumentNumber;
    // The header and its key go along, so the restore brings back the record's contents and not
    // just the document's year, series and number.
    context.LetRec_TestFatt_Aus = CurrentDocumentHeader;
    context.LETKEY_TESTFATT_Aus = CurrentDocumentKey;
}

void RestoreDocumentContextWithData(const RecParamDocAus& context)
{
    // The kind has to be assigned before SetCurrentSeriesIndex, which takes its slot from it; the
    // other way round the index would land on the kind being left.
    CurrentDocumentKind = context.Tp12345;
    CurrentDocumentYear = context.AnnoDoc;
    CurrentDocumentNumber = context.NumDoc;
    SetCurrentSeriesIndex(context.NumBoll);
    CurrentDocumentHeader = context.LetRec_TestFatt_Aus;
    CurrentDocumentKey = context.LETKEY_TESTFATT_Aus;
}

// "- 15/2023/B - Rossi" loses its leading dash, then the next dash parts "15/2023/B" from "Rossi",
// and the slashes part 15, 2023 and B. Without a second dash the whole text is taken as the number
// part, and parts that are missing stay empty.
DocumentReferenceParts SplitDocumentReferenceText(const QString& text)
{
    DocumentReferenceParts parts;
    QString t = text.trimmed();
    if (t.startsWith(u'-'))
        t.remove(0, 1);
    const qsizetype dash = t.indexOf(u'-');
    if (dash >= 0) {
        parts.number = t.left(dash).trimmed();
        parts.rest = t.mid(dash + 1).trimmed();
    } else {
        parts.number = t;
    }
    // Slashes are looked for only before the dash, so one inside the rest stays there.
    const qsizetype slash = parts.number.indexOf(u'/');
    if (slash >= 0) {
        // At most ten characters after the slash are kept, still with the series in them: "2023/B"
        // is parted at its own slash below.
        parts.year = parts.number.mid(slash + 1, 10).trimmed();
        parts.number = parts.number.left(slash).trimmed();
        const qsizetype second = parts.year.indexOf(u'/');
        if (second >= 0) {
            parts.series = parts.year.mid(second + 1, 10).trimmed();
            parts.year = parts.year.left(second).trimmed();
        }
    }
    return parts;
}

void ApplyDocumentReferenceText(const QString& text, QString& numberText, QString& rest)
{
    // The split is finished before anything is written, so the caller may pass the same variable
    // as text and as an output.
    const DocumentReferenceParts parts = SplitDocumentReferenceText(text);
    numberText = parts.number;
    rest = parts.rest;
    // A reference without a year, or with one that does not read as positive, leaves the current
    // year as it was.
    if (!parts.year.isEmpty()) {
        const int year = ParseIntegerOrWarn(parts.year);
        if (year > 0)
            CurrentDocumentYear = year;
    }
    // The series is set in every case, with an empty text when the reference names none, and for
    // the current kind.
    SetCurrentSeriesByLetter(parts.series);
}

// --- Small text helpers ----------------------------------------------------------------------------------

QString FormatTwoDigitNumber(int n)
{
    // Zero means no number and gives an empty text. 7 gives "07", 12 gives "12", and negative
    // numbers are left unpadded.
    if (n == 0)
        return {};
    if (n > 0 && n < 10)
        return u'0' + QString::number(n);
    return QString::number(n);
}

// The text goes between the numbers: "/" with 3 and 5 gives "3/5".
QString FormatNumberPair(const QString& text, int a, int b)
{
    return QString::number(a) + text + QString::number(b);
}

// With the flag the result is at least 1, so 1 stays 1; without it n passes unchanged, even 0.
int PreviousNumberIf(int n, bool flag)
{
    return flag ? std::max(n - 1, 1) : n;
}

QString TextIfFlag(bool flag, const QString& text)
{
    return flag ? text : QString();
}

int ValidPositiveOrDefault(int value, int defaultValue)
{
    // Values from 1 to 9999 pass; 0, negatives and 10000 give the default.
    return (value >= 1 && value <= 9999) ? value : defaultValue;
}

// Takes off one dash only and does not trim again: "- Rossi" keeps the blank before the name.
QString TrimLeadingDash(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(u'-'))
        t.remove(0, 1);
    return t;
}

QString SplitTripleField(const QString& text)
{
    return PipeFieldAt(text, 3);
}

bool ParseNumberField(const QString& text, double& value, int formatCode)
{
    return ParseNumber(text, value, formatCode);
}

// Periods 1 to 12 are months, 13 to 16 quarters (14 takes entry 1, "II Trimestre") and 17 the
// whole year. Any other value, such as 0, is written out from the two dates given, which the other
// periods ignore.
QString BuildPeriodTitle(const QString& from, const QString& to, int period)
{
    static const char* const quarters[] = {"I Trimestre", "II Trimestre", "III Trimestre", "IV Trimestre"};
    QString periodText;
    if (period >= 1 && period <= 12)
        periodText = MonthFullName(period);
    else if (period >= 13 && period <= 16)
        periodText = QString::fromLatin1(quarters[period - 13]);
    else if (period == 17)
        periodText = QStringLiteral("Intero Anno");
    else
        periodText = QStringLiteral("da ") + from + QStringLiteral(" a ") + to;
    return KeepFileNameChars(PdfExportPrefix + u' ' + CurrentDocumentHeader.REC.NomeDoc + u' '
                             + FormatTwoDigitsMod100(CurrentDocumentYear) + u' ' + GetCurrentSeriesLetter()
                             + QStringLiteral("   ") + periodText);
}

namespace {

// The title as names were made before: the number padded with blanks to five, a blank for a series
// with no letter. Kept to find the PDF a document was given then.
QString paddedPdfTitle(int copy)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    QString title = PdfExportPrefix + u' ' + h.NomeDoc + u' ' + FormatTwoDigitsMod100(CurrentDocumentYear);
    if (!DocumentParameters.AlphanumericNumbering)
        title += u' ' + GetCurrentSeriesLetter();
    // 42 becomes "   42"; a number longer than five characters is not cut.
    title += u' ' + GetDocumentNumberText().rightJustified(5, u' ');
    if (copy > 0)
        title += QStringLiteral("-m") + QString::number(copy);
    title += u' ' + h.DestFattNom1 + u' ' + IntToTwoDigits(h.DGG) + u' ' + IntToTwoDigits(h.DMM) + u' '
             + FormatTwoDigitsMod100(h.DAA);
    title = KeepFileNameChars(title);
    // Each blank is replaced singly, padding included, so "   42" turns into "___42". Merging them
    // here would give a name that no longer matches the older PDF.
    if (PersonalisationFlag(kPdfNamesWithoutSpacesLine))
        title.replace(u' ', u'_');
    return title;
}

}  // namespace

QString BuildDocumentPdfTitle(int copy)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // One blank between the parts, however many a part brought (a series with no letter, a number
    // shorter than its field, a character a file name cannot keep).
    QStringList parts{PdfExportPrefix, h.NomeDoc, FormatTwoDigitsMod100(CurrentDocumentYear)};
    // With alphanumeric numbering the series letter is left out of the title.
    if (!DocumentParameters.AlphanumericNumbering)
        parts << GetCurrentSeriesLetter();
    // The copy mark is joined to the trimmed number before the split into words, so copy 2 of 42
    // stays one word, "42-m2".
    parts << GetDocumentNumberText().trimmed() + (copy > 0 ? QStringLiteral("-m") + QString::number(copy) : QString());
    parts << h.DestFattNom1 << IntToTwoDigits(h.DGG) << IntToTwoDigits(h.DMM) << FormatTwoDigitsMod100(h.DAA);
    QStringList words;
    // Each part is filtered first and split afterwards, so blanks left by the filter vanish too.
    // An empty part adds no word, and thus no doubled separator.
    for (const QString& part : parts)
        words << KeepFileNameChars(part).split(u' ', Qt::SkipEmptyParts);
    // The setting only picks the separator; the words are the same either way.
    return words.join(PersonalisationFlag(kPdfNamesWithoutSpacesLine) ? u'_' : u' ');
}

QString OlderDocumentPdfTitle(int copy)
{
    return paddedPdfTitle(copy);
}

}  // namespace zel
