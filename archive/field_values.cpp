/*
 * Fields are fixed slices of a record's text, and this code reads them, writes them and computes
 * the ones that carry a formula. Reads go through FieldOf, which turns a missing archive or a
 * number out of range into null, so they give an empty text. Field writes meet in
 * StoreArchiveFieldText, which stores, cuts or refuses a value; SetArchiveFieldText then passes a
 * cut or refusal to the current FieldWriteReport, or a refusal to the session log if there is
 * none. Element updates run ApplyFieldFormulas on a copy of the record, hand it on for writing,
 * and only afterwards set the element's text.
 */
#include "archive/field_values.h"
#include "archive/field_writes.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/record_appends.h"
#include "archive/record_file.h"
#include "archive/upper_record_text.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/expression_evaluator.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/windows1252.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <vector>

namespace zel {

namespace {

// Formulas that keep changing each other are given up after this many passes.
constexpr int kMaxFormulaPasses = 61;

// Field numbers start at 1 and index DatiCampi directly, so slot 0 is never handed out. A role
// without a field comes in as number 0 and also ends as null, which the callers treat as "no such
// field".
const INF_CAMPI* FieldOf(const RecArchivio* archive, int n)
{
    if (archive == nullptr || !IsIndexInRange(n, archive->Arita))
        return nullptr;
    return &archive->DatiCampi[n];
}

// A value such as "22%" enters formulas and filled texts as "22".
QString WithoutPercent(const QString& text)
{
    QString result = text;
    result.remove(QLatin1Char('%'));
    return result;
}

QString LoggedUserNameText()
{
    return GetUserName(CurrentUserNumber);
}

QString LoggedUserNotesText()
{
    return GetUserNotes(CurrentUserNumber);
}

QString CurrentTimeText()
{
    return FormatTimeHhMm(DateTimeToValue(CurrentDateTime()));
}

struct GeneralPlaceholder {
    const char* name;
    // The value; the document number and date come from the caller.
    std::function<QString(const QString& number, const QString& date)> value;
    // False for the two document placeholders: EvaluateFieldFormula has no document and calls
    // value with empty texts, so they would turn into nothing.
    bool inFormulas;
};

// In the order in which ExpandGeneralPlaceholders replaces them.
const std::vector<GeneralPlaceholder>& GeneralPlaceholders()
{
    // The table is built once, but it holds functions, so the time, user and work date are read
    // anew at each replacement.
    static const std::vector<GeneralPlaceholder> table = {
        {"DATA OGGI", [](const QString&, const QString&) { return GetWorkDateText(); }, true},
        {"DATA DOC", [](const QString&, const QString& date) { return date; }, false},
        {"NUM DOC", [](const QString& number, const QString&) { return number; }, false},
        {"ORA OGGI", [](const QString&, const QString&) { return CurrentTimeText(); }, true},
        {"NOME UTENTE", [](const QString&, const QString&) { return LoggedUserNameText(); }, true},
        {"NOTE UTENTE", [](const QString&, const QString&) { return LoggedUserNotesText(); }, true},
        {"POSTAZIONE", [](const QString&, const QString&) { return StationName; }, true},
        {"NOME AZIENDA", [](const QString&, const QString&) { return CurrentCompanyName; }, true},
        {"DATA AVANTIERI", [](const QString&, const QString&) { return GetWorkDatePlusDaysText(-2); }, true},
        {"DATA IERI", [](const QString&, const QString&) { return GetWorkDatePlusDaysText(-1); }, true},
        {"DATA DOMANI", [](const QString&, const QString&) { return GetWorkDatePlusDaysText(1); }, true},
        {"DATA DOPODOMANI", [](const QString&, const QString&) { return GetWorkDatePlusDaysText(2); }, true},
    };
    return table;
}

bool ContainsIgnoringCase(const QString& text, const QString& part)
{
    // An empty part would be found in any text. BracketText gives an empty part for a field
    // without a name, and the check keeps such a field from matching.
    return !part.isEmpty() && text.contains(part, Qt::CaseInsensitive);
}

}  // namespace

bool IsIndexInRange(int a, int b)
{
    // Both ends count, as numbering starts at 1; with b = 0 no index is valid.
    return a >= 1 && a <= b;
}

// ---- reading --------------------------------------------------------------------------------

QString GetArchiveFieldText(const RecArchivio* archive, const QString& record, int n)
{
    const INF_CAMPI* field = FieldOf(archive, n);
    // A negative length would make mid return the whole rest of the record, so a field without a
    // position or a length reads as empty.
    if (field == nullptr || field->InizioCampo < 1 || field->LunghCampo <= 0)
        return {};
    // InizioCampo counts from 1 and mid from 0: a field starting at 5 with length 3 takes offsets
    // 4 to 6. A record that ends earlier gives just the part it has.
    return record.mid(field->InizioCampo - 1, field->LunghCampo);
}

QString GetArchiveFieldValue(const RecArchivio* archive, const QString& record, int n)
{
    return TrimControlChars(GetArchiveFieldText(archive, record, n));
}

QString GetPredefinedValue(const RecArchivio* archive, const QString& record, int role)
{
    // A role the archive does not map gives field number 0 and so an empty value; callers need no
    // check of their own.
    return GetArchiveFieldValue(archive, record, GetPredefinedFieldNumber(archive, role));
}

// A loaded record decodes only the field's bytes.
QString GetElementFieldText(const RecArchivio* archive, const ELEM* element, int n)
{
    const INF_CAMPI* field = FieldOf(archive, n);
    if (field == nullptr || field->InizioCampo < 1 || field->LunghCampo <= 0)
        return {};
    return element != nullptr ? element->STR_ELEM.mid(field->InizioCampo - 1, field->LunghCampo)
                              : QString().mid(field->InizioCampo - 1, field->LunghCampo);
}

QString GetElementFieldValue(const RecArchivio* archive, const ELEM* element, int n)
{
    return TrimControlChars(GetElementFieldText(archive, element, n));
}

QString GetElementFieldValueTrim(const RecArchivio* archive, const ELEM* element, int n)
{
    // The value has already been through TrimControlChars, so the result equals that of
    // GetElementFieldValue.
    return GetElementFieldValue(archive, element, n);
}

QString GetElementPredefinedText(const RecArchivio* archive, const ELEM* element, int role)
{
    return GetElementFieldText(archive, element, GetPredefinedFieldNumber(archive, role));
}

QString GetElementPredefinedValue(const RecArchivio* archive, const ELEM* element, int role)
{
    return GetElementFieldValue(archive, element, GetPredefinedFieldNumber(archive, role));
}

QString GetElementPredefinedValueTrim(const RecArchivio* archive, const ELEM* element, int role)
{
    return GetElementPredefinedValue(archive, element, role);
}

bool GetArchiveFieldAsNumber(const RecArchivio* archive, double& value, const QString& record, int n)
{
    const INF_CAMPI* field = FieldOf(archive, n);
    // The output is set on this path too, so a caller that ignores the result works with 0 and not
    // with a leftover.
    if (field == nullptr) {
        value = 0;
        return false;
    }
    return ParseNumber(GetArchiveFieldValue(archive, record, n), value, field->ARRNM);
}

bool GetElementFieldAsNumber(const RecArchivio* archive, double& value, const ELEM* element, int n)
{
    const INF_CAMPI* field = FieldOf(archive, n);
    if (field == nullptr) {
        value = 0;
        return false;
    }
    return ParseNumber(GetElementFieldValue(archive, element, n), value, field->ARRNM);
}

QString GetArchiveFieldName(const RecArchivio* archive, int n)
{
    const INF_CAMPI* field = FieldOf(archive, n);
    return field != nullptr ? field->NomeCampo : QString();
}

QString GetPredefinedFieldName(const RecArchivio* archive, int role)
{
    return GetArchiveFieldName(archive, GetPredefinedFieldNumber(archive, role));
}

// ---- writing --------------------------------------------------------------------------------

void FitToArchiveFieldLength(const RecArchivio* archive, QString& value, int n)
{
    // With an invalid field number the value keeps its own length; otherwise it leaves with
    // exactly LunghCampo characters.
    const INF_CAMPI* field = FieldOf(archive, n);
    if (field != nullptr)
        value = PadRightBlanksCut(value, field->LunghCampo);
}

bool IsNumberText(const QString& text)
{
    // The first character after the sign must be a digit: "1.234,5-" matches, ",5" and "12 kg" do
    // not. The test is about form only, so a dotted code such as "1.2.3" counts as a number text
    // and is refused, not cut, when its field is too short.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9][0-9.,' ]*[-]?$"));
    return number.match(text.trimmed()).hasMatch();
}

namespace {

bool IsNonFiniteText(const QString& text)
{
    static const QRegularExpression nonFinite(QStringLiteral("^[+-]?(inf|infinity|nan)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // inf and nan count in any letter case, while "Errore..." must match exactly. The whole text
    // has to match, so a longer word containing "inf" is not caught.
    return nonFinite.match(text.trimmed()).hasMatch() || text.trimmed() == QStringLiteral("Errore...");
}

// A number written with thousands separators ("10 000 000", "1.234.567,5"), as its digits alone;
// any other text as it is. Only separators between groups of three digits go: the number stays the
// same number.
QString WithoutThousandsSeparators(const QString& text)
{
    // The captures are the sign, the grouped digits, the decimal part after a comma and a trailing
    // minus. "1.234.567,5" becomes "1234567,5", down from 11 characters to 9. "12.34" has no group
    // of three after the point and stays as it is.
    static const QRegularExpression grouped(
        QStringLiteral("^([+-]?)([0-9]{1,3}(?:[ .'][0-9]{3})+)(,[0-9]*)?(-?)$"));
    const QRegularExpressionMatch m = grouped.match(text.trimmed());
    if (!m.hasMatch())
        return text;
    QString digits = m.captured(2);
    digits.remove(u' ');
    digits.remove(u'.');
    digits.remove(u'\'');
    return m.captured(1) + digits + m.captured(3) + m.captured(4);
}

// The fitted value in the field's slice of the record. A record text always covers its fields; a
// shorter one (made by hand) is widened with blanks rather than having the value land before its
// slice.
void PutInFieldSlice(QString& record, const INF_CAMPI& field, const QString& fitted)
{
    const qsizetype start = field.InizioCampo - 1;
    const qsizetype end = start + field.LunghCampo;
    if (record.size() < end)
        record += QString(end - record.size(), QLatin1Char(' '));
    // The fitted text must be exactly LunghCampo long: a shorter or longer one would shift the
    // fields behind it. StoreArchiveFieldText ensures this by calling FitToArchiveFieldLength
    // first.
    record.replace(start, field.LunghCampo, fitted);
}

}  // namespace

void SetArchiveFieldText(const RecArchivio* archive, QString& record, const QString& value, int n)
{
    // A value the field cannot take whole is never cut into another number: the field keeps what
    // it held, and the run's report (or, without one, the session log) names the element.
    const FieldWrite result = StoreArchiveFieldText(archive, record, value, n);
    if (result == FieldWrite::Stored)
        return;
    // Only the record text is at hand here, not the element, so a record without a code is named
    // "n. 0".
    const QString element = ElementNameForReport(archive, record, 0);
    if (FieldWriteReport* report = FieldWriteReport::Current()) {
        report->Note(archive, n, result, element);
        return;
    }
    // Without a report only a refusal is logged; a cut text leaves no entry.
    if (result == FieldWrite::Refused) {
        const INF_CAMPI* field = FieldOf(archive, n);
        LogMainSessionEvent(QStringLiteral("Valore \"") + TrimAndRemoveControlChars(value).left(40)
                                + QStringLiteral("\" non memorizzato nel campo \"")
                                + (field ? field->NomeCampo.trimmed() : QString()) + QStringLiteral("\" di ") + element,
                            0);
    }
}

namespace {

// The report that SetArchiveFieldText writes to, so the code that stores values does not have to
// pass one along.
FieldWriteReport* g_currentFieldWriteReport = nullptr;

}  // namespace

FieldWriteReport::FieldWriteReport() : outer_(g_currentFieldWriteReport)
{
    // Reports nest: the new one becomes current and keeps the previous one in outer_, which the
    // destructor puts back. Notes therefore reach the innermost report, provided reports are
    // destroyed in the reverse order of their creation, as local variables are.
    g_currentFieldWriteReport = this;
}

FieldWriteReport::~FieldWriteReport()
{
    g_currentFieldWriteReport = outer_;
}

FieldWriteReport* FieldWriteReport::Current()
{
    return g_currentFieldWriteReport;
}

void FieldWriteReport::Note(const RecArchivio* archive, int field, FieldWrite result, const QString& element)
{
    const INF_CAMPI* definition = FieldOf(archive, field);
    const QString name = definition ? definition->NomeCampo.trimmed() : QString::number(field);
    // Entries are told apart by field name, not by number, so equally named fields of different
    // archives share one entry. A number that matches no field is noted under its digits.
    auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.fieldName == name; });
    if (entry == entries_.end())
        entry = entries_.insert(entries_.end(), Entry{name, {}});
    entry->log.Note(result, element);
}

bool FieldWriteReport::Clean() const
{
    return std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.log.Clean(); });
}

QString FieldWriteReport::Message() const
{
    QStringList parts;
    for (const Entry& e : entries_)
        if (!e.log.Clean())
            parts << e.log.Message(e.fieldName);
    return parts.join(QLatin1Char('\n'));
}

QString FieldWriteReport::Closing(const QString& done) const
{
    return Clean() ? done : done + QLatin1Char('\n') + Message();
}

void FieldWriteReport::ShowClosing(const QString& done) const
{
    if (Clean())
        ShowInfo(done);
    else
        ShowWarning(Closing(done));
}

void FieldWriteReport::LogUnstored(const QString& run) const
{
    if (!Clean())
        LogMainSessionEvent(run + QStringLiteral(": ") + Message(), 0);
}

FieldWriteWarning::FieldWriteWarning(QString doing) : doing_(std::move(doing))
{
    // A report that is already current belongs to a wider run and collects the notes, so this
    // object stays silent. Otherwise it opens its own report, which lasts as long as the object.
    if (FieldWriteReport::Current() == nullptr)
        own_.emplace();
}

FieldWriteWarning::~FieldWriteWarning()
{
    // An empty own_ means an outer report received the notes and leaves the telling to its owner.
    // A message goes to the log before the dialog, so it is on record before the user answers.
    if (own_ && !own_->Clean()) {
        const QString message = own_->Message();
        LogMainSessionEvent(doing_ + QStringLiteral(": ") + message, 0);
        ShowWarning(doing_ + QStringLiteral(":\n") + message);
    }
}

FieldWrite StoreArchiveFieldText(const RecArchivio* archive, QString& record, const QString& value, int n)
{
    const INF_CAMPI* field = FieldOf(archive, n);
    // With no field or no slice there is nothing to write: the record stays as it is, and Stored
    // tells callers that there is nothing to report.
    if (field == nullptr || field->InizioCampo < 1 || field->LunghCampo <= 0)
        return FieldWrite::Stored;
    // Cut and padded on the stored form: a character the code page lacks is one byte on disk.
    QString fitted = StorableWindows1252Text(TrimAndRemoveControlChars(value));
    FieldWrite result = FieldWrite::Stored;
    // Both refusals return before PutInFieldSlice, so the record still holds the old value. This
    // one applies to number fields only: a text field may hold the word "nan".
    if (field->NUMOK == 1 && IsNonFiniteText(fitted))
        return FieldWrite::Refused;
    // Only a value longer than its field needs a decision. "1.234.567" in a field of 7 is stored
    // as "1234567", and in a field of 6 it is refused. "ABCDEFGH" in a text field of 6 is stored
    // as "ABCDEF" and returned as Cut. Number and date fields refuse any text that stays too long,
    // because their beginning alone would read as another value.
    if (fitted.size() > field->LunghCampo && (field->NUMOK != 0 || IsNumberText(fitted))) {
        // A number is checked on the characters that will be stored: its thousands separators are
        // the first to give up, and only a number whose digits do not fit is refused.
        const QString digits = WithoutThousandsSeparators(fitted);
        if (digits.size() > field->LunghCampo)
            return FieldWrite::Refused;
        fitted = digits;
    } else if (fitted.size() > field->LunghCampo) {
        result = FieldWrite::Cut;
    }
    FitToArchiveFieldLength(archive, fitted, n);
    PutInFieldSlice(record, *field, fitted);
    return result;
}

void FieldWriteLog::Note(FieldWrite result, const QString& element)
{
    // Stored adds nothing, so the lists name just the elements that had a refused or cut value.
    if (result == FieldWrite::Refused)
        refused_ << element;
    else if (result == FieldWrite::Cut)
        cut_ << element;
}

QString FieldWriteLog::Message(const QString& fieldName) const
{
    const auto named = [](const QStringList& elements) {
        constexpr int kNamed = 10;
        // The count covers the whole list while at most ten names are written out: 12 elements
        // give "12 elementi (", ten names and then ", ...)".
        QString text = QString::number(elements.size()) + QStringLiteral(" elementi (")
                       + elements.mid(0, kNamed).join(QStringLiteral(", "));
        if (elements.size() > kNamed)
            text += QStringLiteral(", ...");
        return text + QLatin1Char(')');
    };
    QStringList parts;
    if (!refused_.isEmpty())
        parts << QStringLiteral("Valore non memorizzato perché non entra nel campo \"") + fieldName
                     + QStringLiteral("\" o non è un numero: ") + named(refused_);
    if (!cut_.isEmpty())
        parts << QStringLiteral("Testo troncato alla lunghezza del campo \"") + fieldName + QStringLiteral("\": ")
                     + named(cut_);
    return parts.join(QLatin1Char('\n'));
}

QString ElementNameForReport(const RecArchivio* archive, const QString& record, int internalCode)
{
    // The code has a different role in each catalogue: 1 for articles, 8 for parties, where role 1
    // is the name. A null archive takes the party branch, finds no field and falls back to the
    // internal code.
    const bool articles =
        archive != nullptr && (archive->DAT.TipoArchArticoliOk || archive->TipoArc7 == AArticoli78);
    const QString code =
        GetPredefinedValue(archive, record, articles ? FieldRole::ArticleCode : FieldRole::PartyCode).trimmed();
    return code.isEmpty() ? QStringLiteral("n. ") + QString::number(internalCode) : code;
}

QString TrimValueToMaxLength(const QString& value, int maximum)
{
    QString result = TrimControlChars(value);
    // The user sees the error first and the beginning of the value is still returned. A negative
    // maximum gives an empty text.
    if (result.size() > maximum) {
        ShowError(QStringLiteral(" Campo troppo lungo"));
        result.truncate(qMax(maximum, 0));
    }
    return result;
}

void FormatDateForField(const RecArchivio* archive, int day, int month, QString& text, int n, int year)
{
    const INF_CAMPI* field = FieldOf(archive, n);
    // A date with a four-digit year needs ten characters, so a shorter field gets the year's last
    // two digits: 2015 goes on as 15. An invalid field number also gets the short form.
    if (field == nullptr || field->LunghCampo < 10)
        year %= 100;
    text = FormatDateText(day, month, year);
}

// ---- input transforms -----------------------------------------------------------------------

QString TransformTextCase(const QString& value, int kind)
{
    if (IsBlank(value))
        return value;
    // Only a to z are raised, so an initial such as "è" stays lower case in kinds 3 and 4.
    auto upperAscii = [](QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; };
    switch (kind) {
    case 1:
        return UpperCaseText(value);
    case 2:
        return LowerCaseText(value);
    case 3: {
        QString result = LowerCaseText(value);
        if (!result.isEmpty())
            result[0] = upperAscii(result[0]);
        return result;
    }
    case 4: {
        QString result = LowerCaseText(value);
        for (qsizetype i = 0; i < result.size(); ++i) {
            // Only a blank starts a new word: "VIA DELL'ORTO" becomes "Via Dell'orto", where kind
            // 3 gives "Via dell'orto".
            if (i == 0 || result[i - 1] == u' ')
                result[i] = upperAscii(result[i]);
        }
        return result;
    }
    case 5:
        return ProperCaseText(value);
    default:
        return value;
    }
}

QString ApplyFieldInputTransform(const RecArchivio* archive, const QString& value, int n)
{
    const INF_CAMPI* field = FieldOf(archive, n);
    // In a text field ARRNM selects the case conversion, 1 to 5. In a number field the same member
    // is the rounding given to ParseNumber and FormatNumber, so NUMOK must be 0 before it is read
    // as a conversion.
    if (field == nullptr || IsBlank(value) || field->NUMOK != 0 || !IsIndexInRange(field->ARRNM, 5))
        return value;
    return TransformTextCase(value, field->ARRNM);
}

// ---- placeholders and references ------------------------------------------------------------

QString BracketText(const QString& text)
{
    // An unnamed field must not become "[]", which would match a literal pair of brackets in the
    // text; the callers take the empty result as "nothing to look for".
    if (text.isEmpty())
        return {};
    return QLatin1Char('[') + text + QLatin1Char(']');
}

QString BracketTextUpper(const QString& text)
{
    return UpperCaseText(BracketText(text));
}

bool HasBracketedPart(const QString& text)
{
    return text.contains(QLatin1Char('[')) && text.contains(QLatin1Char(']'));
}

QString ReplacePlaceholder(const QString& text, const QString& name, const QString& value)
{
    const QString key = BracketText(name);
    if (key.isEmpty())
        return text;
    QString result = text;
    qsizetype from = 0;
    // Each search goes on after the inserted value, so a value holding the placeholder itself
    // does not make the replacement run for ever.
    for (qsizetype at = result.indexOf(key, from, Qt::CaseInsensitive); at >= 0;
         at = result.indexOf(key, from, Qt::CaseInsensitive)) {
        result.replace(at, key.size(), value);
        from = at + value.size();
    }
    return result;
}

QString ExpandGeneralPlaceholders(const QString& text, const QString& documentNumberText,
                                  const QString& documentDateText)
{
    QString result = text;
    // Replacement runs in table order on the growing result. User notes that contain
    // "[POSTAZIONE]" are expanded too, because that entry comes later, while a placeholder from an
    // earlier entry would stay as text.
    for (const GeneralPlaceholder& placeholder : GeneralPlaceholders()) {
        const QString name = QString::fromLatin1(placeholder.name);
        // The check comes first so that the value function runs only for a placeholder that is
        // present.
        if (ContainsIgnoringCase(result, BracketText(name)))
            result = ReplacePlaceholder(result, name, placeholder.value(documentNumberText, documentDateText));
    }
    return result;
}

bool HasGeneralPlaceholder(const QString& text)
{
    const QString upper = UpperCaseText(TrimControlChars(text));
    for (const GeneralPlaceholder& placeholder : GeneralPlaceholders()) {
        const QString name = QString::fromLatin1(placeholder.name);
        // "NUM DOC" is left out on purpose of the test: a text whose only placeholder is the
        // document number gives false.
        if (name != QLatin1String("NUM DOC") && upper.contains(BracketText(name)))
            return true;
    }
    return false;
}

int FindArchiveFieldReferencedInText(const RecArchivio* archive, const QString& text)
{
    if (archive == nullptr || !HasBracketedPart(text))
        return 0;
    const QString upper = UpperCaseText(text);
    // The result is the lowest field number that is mentioned, not the field mentioned first in
    // the text. General placeholders do not count unless a field bears the same name.
    for (int i = 1; i <= archive->Arita; ++i) {
        const QString reference = BracketTextUpper(archive->DatiCampi[i].NomeCampo);
        if (!reference.isEmpty() && upper.contains(reference))
            return i;
    }
    return 0;
}

QString FillArchiveFieldReferences(const QString& text, const RecArchivio* archive, const QString& record)
{
    QString result = text;
    if (archive != nullptr) {
        for (int i = 1; i <= archive->Arita && result.contains(QLatin1Char('[')); ++i) {
            const QString name = UpperCaseText(archive->DatiCampi[i].NomeCampo);
            if (ContainsIgnoringCase(result, BracketText(name)))
                result = ReplacePlaceholder(result, name,
                                            WithoutPercent(GetArchiveFieldValue(archive, record, i)));
        }
    }
    // References that match no field are dropped with their brackets: "Art. [XX]" ends as "Art. "
    // when no field is called XX. Bracketed parts that came in with a field's value go as well.
    return RemoveBracketedParts(result);
}

QString RemoveBracketedParts(const QString& text)
{
    QString result = text;
    for (;;) {
        const qsizetype open = result.indexOf(QLatin1Char('['));
        const qsizetype close = result.indexOf(QLatin1Char(']'));
        // Each turn removes from the first "[" to the first "]", so the text shrinks and the loop
        // ends. Nesting is not followed: "x[a[b]c]" ends as "xc]". A "]" before the first "["
        // stops the work, and "a] [b]" stays whole.
        if (open < 0 || close < 0 || close < open)
            return result;
        result.remove(open, close - open + 1);
    }
}

QString EncodeDigitsWithLetterKey(const QString& text)
{
    const QString trimmed = TrimControlChars(text);
    // Fifteen characters are the least that hold "COD(" and eleven key characters, so key[0] to
    // key[10] exist below.
    if (trimmed.size() < 15)
        return trimmed;
    // "COD(" + eleven key characters + ")" + the rest.
    const QString key = trimmed.mid(4, 11);
    QString result = TrimControlChars(trimmed.mid(16));
    // Digits 0 to 9 take the first ten key characters and the comma takes the eleventh; other
    // characters stay. "COD(ABCDEFGHIJK)12,5" gives "BCKF".
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        if (c >= u'0' && c <= u'9')
            result[i] = key[c.unicode() - u'0'];
        else if (c == u',')
            result[i] = key[10];
    }
    return result;
}

// ---- formulas -------------------------------------------------------------------------------

QString EvaluateFieldFormula(int n, const QString& current, const QString& formula, const QString& record,
                             const RecArchivio* archive)
{
    const INF_CAMPI* field = FieldOf(archive, n);
    // The formula is worked out as text: names are replaced by values, then prefixes are read, and
    // only if this flag is still true is the rest calculated. "[A]*[B]" with 3 and 4 becomes "3*4"
    // and then 12, formatted with the field's rounding.
    bool numeric = field != nullptr && field->NUMOK == 1;
    QString text = UpperCaseText(formula);

    // General placeholders make the result a text: a date in a number field stays the date.
    for (const GeneralPlaceholder& placeholder : GeneralPlaceholders()) {
        if (!placeholder.inFormulas)
            continue;
        const QString name = QString::fromLatin1(placeholder.name);
        if (!ContainsIgnoringCase(text, BracketText(name)))
            continue;
        text = ReplacePlaceholder(text, name, WithoutPercent(TrimControlChars(placeholder.value({}, {}))));
        numeric = false;
    }

    if (archive != nullptr) {
        for (int i = 1; i <= archive->Arita && text.contains(QLatin1Char('[')); ++i) {
            const INF_CAMPI& referenced = archive->DatiCampi[i];
            const QString name = UpperCaseText(referenced.NomeCampo);
            if (!ContainsIgnoringCase(text, BracketText(name)))
                continue;
            QString value = WithoutPercent(GetArchiveFieldValue(archive, record, i));
            // A blank number counts as 0, so "[A]*2" becomes "0*2" and can still be calculated. A
            // blank text field is inserted as nothing.
            if (referenced.NUMOK == 1) {
                value = NormaliseDecimalPoint(value);
                if (IsBlank(value))
                    value = QStringLiteral("0");
            }
            text = ReplacePlaceholder(text, name, value);
        }
    }

    if (IsBlank(text))
        return text;
    text = TrimControlChars(text);
    // The "#" only tells ApplyFieldFormulas to recalculate a filled field; it is no part of the
    // expression.
    if (text.startsWith(QLatin1Char('#')))
        text = TrimControlChars(text.mid(1));
    bool keepUnlessPositive = false;
    // With this prefix a result of 0 or less leaves the current value: "RISPOS 5-8" over a current
    // 2 returns 2. It matters only where the result is calculated, since a text result returns
    // earlier.
    if (text.startsWith(QLatin1String("RISPOS"))) {
        text = TrimControlChars(text.mid(6));
        keepUnlessPositive = true;
    } else if (text.startsWith(QLatin1String("COD("))) {
        // The encoding returns its text for number fields too, without evaluation.
        return EncodeDigitsWithLetterKey(text);
    } else if (text.startsWith(QLatin1Char('['))) {
        // A bracket still in first place after the replacements asks for a text: "[3-1" in a
        // number field gives "3-1", not 2.
        text = TrimControlChars(text.mid(1));
        numeric = false;
    }

    if (!numeric)
        return text;
    int position = 0;
    int error = 0;
    const double value = EvaluateExpression(text, position, error);
    // On an error the caller gets the expression with its values filled in, not the current value.
    if (error != 0)
        return text;
    if (keepUnlessPositive && value <= 0)
        return current;
    return FormatNumber(field->ARRNM, true, value);
}

void ApplyFieldFormulas(const RecArchivio* archive, QString& record)
{
    if (archive == nullptr)
        return;
    // A field may depend on one with a higher number. If "#" field 1 uses "#" field 2, which uses
    // field 3, the first pass computes field 1 from the old field 2 and the second pass corrects
    // it. Passes go on until one changes nothing; at the limit the record keeps the latest values.
    for (int pass = 0; pass < kMaxFormulaPasses; ++pass) {
        bool changed = false;
        for (int i = 1; i <= archive->Arita; ++i) {
            const QString formula = TrimControlChars(archive->DatiCampi[i].LFORM);
            // A formula without a bracket names no field or placeholder and is not applied here.
            if (formula.isEmpty() || !formula.contains(QLatin1Char('[')))
                continue;
            // Without "#" a formula only fills a blank field, so a value the user typed survives.
            // With "#" it is computed again on each pass.
            if (!formula.startsWith(QLatin1Char('#')) && !IsBlank(GetArchiveFieldText(archive, record, i)))
                continue;
            const QString oldValue = GetArchiveFieldValue(archive, record, i);
            const QString newValue = TrimControlChars(
                ApplyFieldInputTransform(archive, EvaluateFieldFormula(i, oldValue, formula, record, archive), i));
            // The joined text is "0" when one side is empty and the other is "0". Blank and zero
            // count as equal, so a blank field is not filled with 0 and no extra pass is caused.
            if (newValue == oldValue || oldValue + newValue == QLatin1String("0"))
                continue;
            SetArchiveFieldText(archive, record, newValue, i);
            // A value cut to the field's width is the same as before when it reads back unchanged:
            // no reason for another pass.
            if (GetArchiveFieldValue(archive, record, i) != oldValue)
                changed = true;
        }
        if (!changed)
            return;
    }
}

void UpdateElementRecord(RecArchivio* archive, ELEM* element, const QString& record)
{
    if (element == nullptr) {
        ShowError(QStringLiteral("Elemento nullo II°"));
        return;
    }
    QString text = record;
    ApplyFieldFormulas(archive, text);
    // The element takes the text only once the file holds it: a write error leaves both as they were.
    UpdateArchiveRecord(archive, element->NUM_REC, text, true, element->CodiceInt);
    element->STR_ELEM.set(text);
    // This follows each change of STR_ELEM, so that upper-case text made from the old record is
    // not used for the new one.
    ForgetUpperText(*element);
}

void ElementRecordUpdates::Read(const ELEM* element, REC_254& record)
{
    // In multi-user mode the batch is asked first; if it does not supply the record, or there is
    // no element, ReadElementRecord does the reading.
    if (element == nullptr || !MultiUserMode || !records_.Read(element->NUM_REC, record.s))
        ReadElementRecord(archive_, element, record);
}

void ElementRecordUpdates::Update(ELEM* element, const QString& record)
{
    if (element == nullptr) {
        ShowError(QStringLiteral("Elemento nullo II°"));
        return;
    }
    QString text = record;
    ApplyFieldFormulas(archive_, text);
    // If the batch does not take the record, it is written at once and the element follows, just
    // as in UpdateElementRecord.
    if (!records_.Update(element->NUM_REC, text)) {
        UpdateArchiveRecord(archive_, element->NUM_REC, text, true, element->CodiceInt);
        element->STR_ELEM.set(text);
        ForgetUpperText(*element);
        return;
    }
    // The element keeps its old text until Flush. The list holds a plain pointer, so the element
    // must live until then.
    texts_.emplace_back(element, std::move(text));
    constexpr std::size_t kBlockRecords = 4096;
    if (texts_.size() >= kBlockRecords)
        Flush();
}

void ElementRecordUpdates::Flush()
{
    // The records go first: if this call throws, the elements keep their old texts and the list is
    // not cleared. Texts are then set in the order of the updates, so the last one wins for an
    // element updated twice.
    records_.Flush();
    for (auto& [element, text] : texts_) {
        element->STR_ELEM.set(text);
        ForgetUpperText(*element);
    }
    texts_.clear();
}

bool SaveElementRecord(RecArchivio* archive, ELEM* element, const QString& record)
{
    if (element == nullptr) {
        ShowError(QStringLiteral("Elemento nullo I°"));
        return false;
    }
    QString text = record;
    ApplyFieldFormulas(archive, text);
    // Memory follows the file: an open that fails (reported by the open) or a write that throws
    // leaves the element as it is on disk, so nothing unsaved looks saved.
    if (!ApriArchivio(archive, true, false))
        return false;
    UpdateArchiveRecord(archive, element->NUM_REC, text, true, element->CodiceInt);
    // A failed close also counts as not saved: the write has been issued, but the element keeps
    // its old text and NumCodAuto, and the caller gets false.
    if (!CHIUDI_ARC_REC(archive))
        return false;
    element->NumCodAuto = -1;
    element->STR_ELEM.set(text);
    ForgetUpperText(*element);
    return true;
}

}  // namespace zel
