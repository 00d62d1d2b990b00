/*
 * Answers questions about an archive's predefined fields and turns its elements, names and kind
 * into text, colours and file names for display. Element values are read through `RoleValue`,
 * which looks a field up by its role, so callers need no field numbers. The title and element-name
 * functions meet in `GetArchiveDisplayName`, which supplies the fallbacks for blank names. Nothing
 * here changes an archive; the shared archives, table colours and extra column names are only
 * read.
 */
#include "archive/role_accessors.h"

#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/grid_helpers.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"

#include <QStringList>

namespace zel {

namespace {

// A null archive or element gives empty text, so the functions that join several values need no
// null checks of their own.
QString RoleValue(const RecArchivio* archive, const ELEM* element, int role)
{
    if (!archive || !element)
        return QString();
    return GetElementPredefinedValue(archive, element, role);
}

bool IsRoleField(const RecArchivio* archive, int n, int role)
{
    // Field numbers start at 1. Without the first test, an `n` of 0 would match a role whose
    // lookup gives 0.
    return n >= 1 && n == GetPredefinedFieldNumber(archive, role);
}

}  // namespace

bool IsArchiveArticleTyped(const RecArchivio* archive)
{
    return archive && IsArticleTypedArchive(archive->DAT.TipoArchArticoliOk ? 1 : 0, archive->TipoArc7);
}

// --- Roles -----------------------------------------------------------------------------------------------

bool HasPredefinedField(const RecArchivio* archive, int role)
{
    if (!archive)
        return false;
    const int n = GetPredefinedFieldNumber(archive, role);
    // The number must also lie within the archive's `Arita` fields: with `Arita` 10, field 10
    // counts, while 0 and 11 do not.
    return n >= 1 && n <= archive->Arita;
}

bool HasPredefinedFieldAlias(const RecArchivio* archive, int role)
{
    return HasPredefinedField(archive, role);
}

bool IsPaymentTermsField(const RecArchivio* archive, int n)
{
    // The test compares pointers, so only the two shared archives qualify; another archive object
    // of the same kind gets false.
    if (!archive || (archive != CustomersArchive.get() && archive != SuppliersArchive.get()))
        return false;
    return IsRoleField(archive, n, FieldRole::PartyPaymentTerms);
}

bool IsSizeOrColourField(const RecArchivio* archive, int n)
{
    // Only the flag counts here, while `IsArchiveArticleTyped` also passes on the archive's kind.
    if (!archive || !archive->DAT.TipoArchArticoliOk)
        return false;
    return IsRoleField(archive, n, FieldRole::ArticleSize) || IsRoleField(archive, n, FieldRole::ArticleColour);
}

// --- Role values of one element -------------------------------------------------------------------------------

QString GetElementFirstValue(const RecArchivio* archive, const ELEM* element)
{
    return RoleValue(archive, element, FieldRole::PartyName);
}

QString GetPartyNameAndAddress(const RecArchivio* archive, const ELEM* element)
{
    // The separator is added even when both values are empty, so a null element gives " / " and
    // not empty text.
    return RoleValue(archive, element, FieldRole::PartyName) + QStringLiteral(" / ") +
           RoleValue(archive, element, FieldRole::PartyAddress);
}

QString GetPartyNameAndCity(const RecArchivio* archive, const ELEM* element)
{
    // An empty continuation leaves its blank in place: name "Alfa" and town "Roma" give "Alfa  /
    // Roma" with two blanks before the slash.
    return RoleValue(archive, element, FieldRole::PartyName) + QLatin1Char(' ') +
           RoleValue(archive, element, FieldRole::PartyNameContinuation) + QStringLiteral(" / ") +
           RoleValue(archive, element, FieldRole::PartyTown);
}

void GetPartyAddressLines(const RecArchivio* archive, const ELEM* element, QString& name,
                          QString& cityLine, QString& address, QString& nameContinuation)
{
    name = RoleValue(archive, element, FieldRole::PartyName);
    // All four outputs are overwritten. For a null element this one becomes two blanks while the
    // others are empty, so test it for blankness, not emptiness.
    cityLine = RoleValue(archive, element, FieldRole::PartyPostalCode) + QLatin1Char(' ') + RoleValue(archive, element, FieldRole::PartyTown) +
               QLatin1Char(' ') + RoleValue(archive, element, FieldRole::PartyProvince);
    address = RoleValue(archive, element, FieldRole::PartyAddress);
    nameContinuation = RoleValue(archive, element, FieldRole::PartyNameContinuation);
}

QString GetElementDescriptionByCode(RecArchivio* archive, int code)
{
    if (!archive)
        return QString();
    const ELEM* element = FindElementByCode(archive->PE(), code);
    if (!element)
        return QString();
    // Article-typed archives give the description through the `PartyAddress` role, all others
    // through `PartyName`.
    return RoleValue(archive, element, IsArchiveArticleTyped(archive) ? FieldRole::PartyAddress : FieldRole::PartyName);
}

// --- Archive and element names -----------------------------------------------------------------------------------

QString GetArchiveDisplayName(const RecArchivio* archive, const QString& name)
{
    QString shown = name;
    // The fallbacks run in order: the given name, the archive's title, then its file name. A null
    // archive leaves a blank name without a substitute.
    if (IsBlank(shown) && archive) {
        // This must stay the plain title getter: `GetArchiveTitle` calls back into this function
        // and would recurse without end on a blank title.
        shown = GetArchiveTitleCapitalised(archive);
        if (IsBlank(shown)) {
            shown = archive->NOME_ARCH7;
            // The comparison ignores case and surrounding blanks, so "fornitor" is also shown as
            // "Fornitori".
            if (TrimUpperCase(shown) == QLatin1String("FORNITOR"))
                shown = QStringLiteral("Fornitori");
        }
    }
    return CapitaliseFirstLetter(TrimControlChars(shown));
}

QString GetArchiveTitle(const RecArchivio* archive)
{
    return GetArchiveDisplayName(archive, archive ? archive->DAT.NomeFArchivio7 : QString());
}

QString GetArchiveTitleCapitalised(const RecArchivio* archive)
{
    // Has no fallback: a blank title stays blank, which is how `GetArchiveDisplayName` knows to go
    // on to the file name.
    return archive ? CapitaliseFirstLetter(archive->DAT.NomeFArchivio7) : QString();
}

QString GetArchiveFileNameCapitalised(const RecArchivio* archive)
{
    return archive ? CapitaliseFirstLetter(archive->NOME_ARCH7) : QString();
}

QString GetElementNameSingular(const RecArchivio* archive)
{
    // An archive without an element name shows its title or file name instead, so singular and
    // plural can come out the same.
    return GetArchiveDisplayName(archive, archive ? archive->DAT.NomeElemento1s : QString());
}

QString GetElementNamePlural(const RecArchivio* archive)
{
    return GetArchiveDisplayName(archive, archive ? archive->DAT.NomeElementi2p : QString());
}

QString GetArticleNameSingular()
{
    // `get()` on an unset shared archive gives null, which the called function accepts.
    return GetElementNameSingular(ArticlesArchive.get());
}

QString GetArticleNamePlural()
{
    return GetElementNamePlural(ArticlesArchive.get());
}

QString GetCustomerNameSingular()
{
    return GetElementNameSingular(CustomersArchive.get());
}

QString GetCustomerNamePlural()
{
    return GetElementNamePlural(CustomersArchive.get());
}

QString GetSupplierNameSingular()
{
    return GetElementNameSingular(SuppliersArchive.get());
}

QString GetSupplierNamePlural()
{
    return GetElementNamePlural(SuppliersArchive.get());
}

// The article routines look at the name's upper-cased form and give the name back as it is.
QString GetElementNameSingularWithArticle(const RecArchivio* archive)
{
    return GetLoArticle(GetElementNameSingular(archive));
}

QString GetElementNamePluralWithArticle(const RecArchivio* archive)
{
    return GetGliArticle(GetElementNamePlural(archive));
}

QString GetElementNamePluralOf(const RecArchivio* archive)
{
    return GetDegliArticle(GetElementNamePlural(archive));
}

// --- Archive kinds -----------------------------------------------------------------------------------------------

QString GetArchiveKindDigit(Tarchivio kind)
{
    switch (kind) {
    case AArticoli78:
        return QStringLiteral("3");
    case AClienti7:
        return QStringLiteral("1");
    case APersonale78:
        return QStringLiteral("4");
    default:
        // Suppliers share "2" with every kind not listed above.
        return QStringLiteral("2");
    }
}

QString FormatKindCode(Tarchivio kind, qint64 number)
{
    // The kind is always the first single digit, with no separator: customer 25 gives "125",
    // supplier 25 gives "225".
    return GetArchiveKindDigit(kind) + QString::number(number);
}

QString FormatPartyKey(const QString& prefix, Tarchivio kind, qint64 number)
{
    return prefix + FormatKindCode(kind, number);
}

int GetArchiveColor(Tarchivio kind, bool shaded)
{
    // Articles and any kind not tested below keep this base colour.
    int colour = 0xEFEFEF;
    if (kind == AClienti7)
        colour = TableRowColour;
    else if (kind == AFornitori7)
        colour = TableRowColour2;
    else if (kind == APersonale78)
        colour = 0xFBFBFB;
    return shaded ? ShiftColourBrightness(colour, 60) : colour;
}

QString GetDefaultTableFileName(Tarchivio kind, const QString& fieldName, const QString& tableName,
                                bool shareTables)
{
    // An explicit table name is returned unchanged, without prefix or file-name conversion.
    if (IsNotBlank(tableName))
        return tableName;
    QString prefix;
    switch (kind) {
    case AArticoli78:
        prefix = QStringLiteral("A_");
        break;
    case AClienti7:
        prefix = QStringLiteral("C_");
        break;
    case AFornitori7: {
        static const QStringList sharedWithCustomers = {
            QStringLiteral("Provincia"),   QStringLiteral("Regione"),     QStringLiteral("Codice Scadenze"),
            QStringLiteral("Categoria A"), QStringLiteral("Categoria B"), QStringLiteral("Categoria C")};
        // With `shareTables`, "Regione" of suppliers gets the same "C_" name as that of customers,
        // so both use one table. The match is exact and case-sensitive; any other field keeps
        // "F_".
        prefix = shareTables && sharedWithCustomers.contains(fieldName) ? QStringLiteral("C_")
                                                                         : QStringLiteral("F_");
        break;
    }
    case APersonale78:
        prefix = QStringLiteral("P_");
        break;
    default:
        prefix = QStringLiteral("X_");
        break;
    }
    // The prefix keeps equally named fields of different kinds in separate tables, except that all
    // kinds under `default` share "X_".
    return prefix + MakeFileNameFromText(fieldName);
}

// --- Extra detail columns of documents ----------------------------------------------------------------------------

QString GetExtraColumnCaption(const QString& prefix, int i)
{
    // Columns count from 1 while the list counts from 0; a number outside the list gives an empty
    // caption.
    if (i < 1 || i > int(ExtraColumnNames.size()))
        return QString();
    const QString& name = ExtraColumnNames[i - 1];
    // A column without a name gets a numbered one: prefix "C" and column 3 give "C3".
    return IsBlank(name) ? prefix + QString::number(i) : name;
}

QString GetExtraColumnCaptionOrC(int i)
{
    return GetExtraColumnCaption(QStringLiteral("C"), i);
}

}  // namespace zel
