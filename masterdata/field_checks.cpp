/*
 * Decides what a cell of the record editor may hold and how it reacts when the user leaves it.
 * CleanEditedText tidies the typing and NormaliseFieldValue turns it into the form the field
 * stores, falling back on the previous value when a number or date is refused. Separate checks
 * cover fiscal codes, duplicate keys and the modification rule of each field, and the last
 * functions work out colours. No state is kept between calls: field numbers, earlier values and
 * the editor's mode come in as arguments.
 */
#include "masterdata/field_checks.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Gives null for a missing archive or a number outside its fields, so callers test one pointer
// instead of both conditions.
const INF_CAMPI* FieldOf(const RecArchivio* archive, int n)
{
    if (archive == nullptr || !IsIndexInRange(n, archive->Arita))
        return nullptr;
    return &archive->DatiCampi[n];
}

}  // namespace

QString CleanEditedText(const QString& text, int row, const QString& valueAbove)
{
    // A lone "+" copies the cell above, and it is tested on the raw text before any cleaning. In
    // the first row there is nothing above, so it stays as typed.
    if (row > 0 && text == QLatin1String("+"))
        return valueAbove;
    // Control characters go first: taking one out from between two blanks leaves a double blank
    // for the next step to collapse.
    return TrimControlChars(CollapseDoubleBlanks(RemoveControlChars(text)));
}

QString NormaliseFieldValue(const RecArchivio* archive, const EditorSpecialFields& special, int field,
                            const QString& cell, const QString& previous)
{
    const INF_CAMPI* definition = FieldOf(archive, field);
    if (definition == nullptr)
        return cell;
    const int length = definition->LunghCampo;
    QString value = cell;
    bool wrong = false;
    switch (definition->NUMOK) {
    case 1: {
        // As typed, never rounded (a code without a rounding rule).
        constexpr int kUnrounded = 33;
        double typed = 0;
        // The typed number is read before the text is reformatted; it is the reference for the
        // lost-decimals message further down.
        const bool read = ParseNumber(value, typed, kUnrounded);
        value = ReformatNumberOrWarn(value, definition->ARRNM, &wrong);
        // Thousands points are the first thing to give up when the number does not fit.
        if (value.size() > length)
            value = RemoveAllOfChar(RemoveDots(value), u' ');
        // Wrong text goes on to the return of the previous value. Text that gave no number without
        // being called wrong skips the size and decimals checks and continues as plain text.
        if (wrong || !read)
            break;
        // A number is never cut to the field: one that does not fit is refused, and the field
        // takes back what it held.
        if (value.size() > length) {
            // With a length of 7, "12.345,6" drops its point and fits as "12345,6"; with a length
            // of 6 it is still one character too long and ends here.
            ShowErrorAround(QStringLiteral("Il numero \""), TrimControlChars(cell),
                            QStringLiteral("\" non entra nel campo \"") + definition->NomeCampo.trimmed()
                                + QStringLiteral("\" (") + QString::number(length) + QStringLiteral(" caratteri)"));
            return previous;
        }
        // Kept with fewer decimals than typed: the user is told what the record stores.
        double stored = 0;
        // The tolerance grows with the number, so floating-point noise stays silent: 1234,567 kept
        // as 1234,57 differs by 0,003 against a limit of about 0,0000012 and is reported. Below 1
        // the limit stays at 1e-9.
        if (ParseNumber(value, stored, kUnrounded) && std::abs(stored - typed) > 1e-9 * std::max(1.0, std::abs(typed)))
            ShowInfoAround(QStringLiteral("Il valore \""), TrimControlChars(cell),
                           QStringLiteral("\" è memorizzato come \"") + value + QStringLiteral("\": il campo \"")
                               + definition->NomeCampo.trimmed() + QStringLiteral("\" tiene meno decimali"));
        break;
    }
    case 2:
        // A field of exactly 8 characters has room for 31/12/24 but not for 31/12/2024, so only
        // that length shortens the year.
        value = ShortenDateTextYear(NormaliseDateText(value, &wrong), length == 8);
        break;
    default:
        if (definition->ARRNM > 0)
            value = ApplyFieldInputTransform(archive, value, field);
        break;
    }
    // After the warning the field takes back what it held: a number or date field never keeps
    // text that is not one.
    if (wrong)
        return previous;
    // In these three fields blanks are mere spacing and may be dropped to make the value fit.
    const bool compactable =
        field == special.vatNumber || field == special.fiscalCode || field == special.articleColour;
    // Fitted as it will be stored, so the cell shows what the record gets.
    value = StorableWindows1252Text(value);
    // Has to precede the cut: for a length of 6, "123 456" becomes "123456", where cutting alone
    // would lose the last digit.
    if (compactable && value.size() > length)
        value = RemoveAllOfChar(value, u' ');
    // A negative length would make left() return the whole text; raised to zero it gives an empty
    // one.
    return value.left(qMax(length, 0));
}

// An empty list means no error. The cell itself is changed: a fiscal code is put in upper case
// before it is checked.
QStringList CheckFiscalField(const EditorSpecialFields& special, int field, QString& cell)
{
    const bool vatField = field == special.vatNumber;
    const bool fiscalField = field == special.fiscalCode;
    if (!vatField && !fiscalField)
        return {};
    if (fiscalField)
        cell = UpperCaseText(cell);
    // The check ignores blanks but leaves them in the cell, and an empty field is not an error.
    const QString compact = RemoveAllOfChar(cell, u' ');
    if (compact.isEmpty())
        return {};
    const bool vatValid = IsValidVatNumber(compact);
    // A fiscal-code field may hold a company's VAT number.
    const bool fiscalValid = IsValidFiscalCode(compact) || vatValid;
    // One field can serve as both; it then accepts either kind of number and has its own message.
    if (vatField && fiscalField)
        return fiscalValid ? QStringList() : QStringList{QStringLiteral("Dati Fiscali errati")};
    if (vatField)
        return vatValid ? QStringList() : QStringList{QStringLiteral("Partita IVA errata")};
    return fiscalValid ? QStringList() : QStringList{QStringLiteral("Codice Fiscale errato")};
}

QString JoinFiscalKey(const QString& vatValue, const QString& fiscalValue)
{
    // Equal values are kept once, as when one field serves both roles: "123" twice gives "123",
    // while "123" and "ABC" give "123ABC". The insert confirmation builds its key here too, so
    // both checks look for the same text.
    return vatValue == fiscalValue ? vatValue : vatValue + fiscalValue;
}

QString EditedFieldDuplicateKey(const RecArchivio* archive, const EditorSpecialFields& special, int field,
                                const QString& cell, const QString& vatValue, const QString& fiscalValue)
{
    if (archive == nullptr)
        return {};
    // With the fiscal key switched on, leaving the ordinary control field gives no key at all; an
    // empty key means nothing to check.
    if (archive->DAT.ContrDuplPivaCodFiscOk) {
        if (field == special.vatNumber || field == special.fiscalCode)
            return JoinFiscalKey(vatValue, fiscalValue);
    } else if (field == special.duplicateControl) {
        return cell;
    }
    return {};
}

bool IsDuplicateOfAnotherElement(const RecArchivio* archive, const QString& key, const ELEM* edited)
{
    // The blank test comes first, so empty keys never count as duplicates of one another.
    return !IsBlank(key) && ExistsDuplicateKeyValue(archive, key, edited);
}

QString DuplicateElementMessage(const RecArchivio* archive)
{
    return QStringLiteral("ATTENZIONE, \"") + GetElementNameSingular(archive) + QStringLiteral("\" duplicato");
}

FieldLeaveAction DecideFieldLeaveAction(const FieldLeaveState& state)
{
    const int modif = state.modif;
    // Switching the checks off frees every rule except the locked one.
    if (!state.checksOn && modif != kModifLocked)
        return FieldLeaveAction::None;
    const bool guarded = modif == kModifConfirm || modif == kModifLocked || modif == kModifNotInserted;
    // In modify mode all three guarded rules apply; in insert mode only the locked one does, since
    // the others must let a new value be entered.
    if (guarded && (state.modifyMode || (state.insertMode && modif == kModifLocked))) {
        if (!state.textChanged)
            return FieldLeaveAction::None;
        return modif == kModifLocked ? FieldLeaveAction::RestoreWithError : FieldLeaveAction::AskConfirmation;
    }
    // A required field is reported only when the user really moves away and leaves it blank.
    if (modif == kModifRequired && state.movedAway && state.leftBlank)
        return FieldLeaveAction::RequiredError;
    return FieldLeaveAction::None;
}

bool MustRemoveValueNotToInsert(int modif, bool insertMode, bool checksOn, const QString& cell)
{
    return insertMode && checksOn && modif == kModifNotInserted && !cell.isEmpty();
}

void ShowFieldRuleError(const QString& fieldName, const QString& suffix)
{
    ShowErrorAround(QStringLiteral("Campo "), QLatin1Char('"') + fieldName + QLatin1Char('"'), suffix);
}

int ColourAfterHash(const QString& value)
{
    // The last "#" counts, so a value may contain others: "A#1#255" gives 255. Without one the
    // colour is 0.
    const qsizetype hash = value.lastIndexOf(u'#');
    if (hash < 0)
        return 0;
    return ColourFromDigits(value.mid(hash + 1, 20));
}

int ColourFromDigits(const QString& value)
{
    const QString digits = KeepDigits(value);
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    // Eighteen digits always fit in 64 bits, so the conversion cannot overflow. Anything above the
    // largest 32-bit int gives 0 instead of a wrapped colour.
    const qint64 number = digits.left(18).toLongLong(&ok);
    return ok && number <= 0x7FFFFFFF ? int(number) : 0;
}

int ApplyExpiryColour(int background, int todayKey, int warningDays, int expiryKey, bool markedCustomer)
{
    // Both keys must be day counts for this sum to hold. With today at 100 and 30 days of warning,
    // an expiry at 130 is already near and 131 is not.
    if (todayKey + warningDays < expiryKey)
        return markedCustomer && background == 0 ? kExpiryNotNearColour : 0;
    // A background that is already set wins over the warning colour.
    return background == 0 ? kExpiryNearColour : background;
}

QString ValueWithColour(const QString& value, int colour)
{
    return SetHashNumberSuffix(value, colour);
}

}  // namespace zel
