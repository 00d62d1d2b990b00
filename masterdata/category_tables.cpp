/*
 * Keeps the captions and numbered names of the category kinds in shared tables and turns a stored
 * value such as "12-Ingrosso" into its number and back. LoadCategoryTables replaces both tables
 * from one text file, captions first and then a block of names per kind; SaveCategoryTables writes
 * them in the same order. A save for a valid kind goes on to ApplyCategoryCaptionToArchives, which
 * renames the bound archive fields and rewrites their lookup tables from the names in memory.
 * InstallCategoryServices hands some of these routines to the archive engine as hooks.
 */
#include "masterdata/category_tables.h"

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/lookup_tables.h"
#include "archive/masterdata_hooks.h"
#include "archive/role_accessors.h"
#include "archive/structure_file.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "masterdata/masterdata_commands.h"

namespace zel {

namespace {

struct CategoryTableState {
    std::array<QString, 7> CategoryKindCaptions;
};

CategoryTableState categoryTableState;

}  // namespace

// Bound once to the array inside the state object. A reset assigns a fresh state into that same
// object, so the reference stays valid and simply sees empty captions.
std::array<QString, 7>& CategoryKindCaptions = categoryTableState.CategoryKindCaptions;

namespace {

// Resets the captions alone; the names live in CategoryNames, outside this state object.
StateResetRegistration resetCaptions([] { categoryTableState = CategoryTableState(); });

bool ValidNumber(int number)
{
    return number >= 1 && number <= kCategoryNameCount;
}

// The last entry of a kind that is not an empty text; 0 when none.
int LastUsedEntry(int kind)
{
    // Searches from the top, so gaps below the last name count as used: with names at 1 and 5 the
    // result is 5, and writers put out 2 to 4 as empty entries.
    for (int n = kCategoryNameCount; n >= 1; --n)
        if (!CategoryNames[kind][n].isEmpty())
            return n;
    return 0;
}

// Reads one kind's block up to its end marker or the end of the file.
void ReadCategoryNameList(TextFile& file, int kind)
{
    int number = 0;
    while (!file.AtEnd()) {
        const QString line = file.ReadLine();
        if (line == QLatin1String(kCategoryListEnd))
            return;
        // Counts every line, also those past the last valid number. An overlong block is thus read
        // through to its marker, its surplus names dropped, and the next kind still starts at its
        // own block.
        ++number;
        if (ValidNumber(number))
            CategoryNames[kind][number] = line;
    }
}

// Renames the bound field of one archive and writes its table; returns the table name written
// (empty when none).
QString ApplyKindToArchive(RecArchivio* archive, int role, int kind, const QString& caption,
                           const QString& tableWrittenBefore)
{
    const int field = GetPredefinedFieldNumber(archive, role);
    // A field number outside 1..Arita has no entry in DatiCampi, so the archive is left alone and
    // an empty table name is returned.
    if (!archive || field <= 0 || field > archive->Arita)
        return {};
    const QString tableName = archive->DatiCampi[field].NFTAB;
    // The structure is saved only when the caption differs from the field's name, so reapplying an
    // unchanged kind does not rewrite it.
    if (archive->DatiCampi[field].NomeCampo != caption) {
        RenameArchiveField(archive, field, caption);
        SaveArchiveStructure(archive, false, false);
    }
    // A blank name, or one starting with ".", is no table.
    if (IsNoTableName(tableName) || tableName == tableWrittenBefore)
        return tableName;
    // Customers and suppliers may name the same table. Its content depends on the kind alone, so
    // the check above spares the second write.
    if (WriteCategoryTabFile(kind, tableName))
        CheckFieldTableExists(archive->DatiCampi, field);
    return tableName;
}

}  // namespace

bool IsCategoryKind(int kind)
{
    return kind >= 0 && kind <= kCategoryKindLast;
}

QString DefaultCategoryKindCaption(int kind)
{
    switch (kind) {
    case 0:
    case 3:
        return QStringLiteral("Categoria A");
    case 1:
    case 4:
        return QStringLiteral("Categoria B");
    case 2:
        return QStringLiteral("Categoria C");
    case 5:
        return QStringLiteral("Cat. C o Magazzino");
    case 6:
        return QStringLiteral("Cat. Merceologica");
    default:
        return {};
    }
}

// Each role array is indexed by kind, not sorted by role: kind 6 takes articleRoles[3], which is
// 16. Article kinds ignore the suppliers flag, and a kind outside the range gives 0.
int CategoryKindRole(int kind, bool suppliers)
{
    static constexpr int customerRoles[] = {22, 23, 24};
    static constexpr int supplierRoles[] = {38, 39, 40};
    static constexpr int articleRoles[] = {17, 18, 19, 16};
    if (kind >= 0 && kind <= 2)
        return suppliers ? supplierRoles[kind] : customerRoles[kind];
    if (kind >= 3 && kind <= kCategoryKindLast)
        return articleRoles[kind - 3];
    return 0;
}

// Compares the field with the roles that fit the archive's type and stops at the first match. In a
// suppliers archive the field bound to role 39 gives kind 1, or 2 with oneBased; -1 is never
// shifted, so it means "none" in both forms.
int GetCategoryKindOfField(const RecArchivio* archive, int fieldNumber, bool oneBased)
{
    int kind = -1;
    // An unmapped role resolves to field 0, which no field number matches.
    const auto matches = [&](int role) {
        return fieldNumber > 0 && GetPredefinedFieldNumber(archive, role) == fieldNumber;
    };
    if (archive) {
        if (IsArchiveArticleTyped(archive)) {
            for (int k = 3; k <= kCategoryKindLast && kind < 0; ++k)
                if (matches(CategoryKindRole(k, false)))
                    kind = k;
        } else if (archive->TipoArc7 == AClienti7 || archive->TipoArc7 == AFornitori7) {
            const bool suppliers = archive->TipoArc7 == AFornitori7;
            for (int k = 0; k <= 2 && kind < 0; ++k)
                if (matches(CategoryKindRole(k, suppliers)))
                    kind = k;
        }
    }
    return (oneBased && kind >= 0) ? kind + 1 : kind;
}

// Stops at the first character outside '0'..'9': "12-Ingrosso" gives "12", while a leading blank
// gives an empty text.
QString ExtractLeadingDigits(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    return text.left(end);
}

int ParseCategoryNumber(const QString& text)
{
    return ParseIntegerOrZero(ExtractLeadingDigits(text));
}

int ParseCategoryNumberChecked(const QString& text, bool& errorFlag)
{
    const QString digits = ExtractLeadingDigits(text);
    if (digits.isEmpty())
        return 0;
    return ParseIntegerFlag(digits, errorFlag);
}

// With "Ingrosso" at number 12, modes 0, 1 and 2 give "12", "Ingrosso" and "12-Ingrosso". A number
// without a name, or beyond the table, still shows as itself; number 0 gives an empty text.
QString GetCategoryName(int kind, int number, int mode)
{
    QString result;
    if (mode > 0 && ValidNumber(number) && IsCategoryKind(kind)) {
        result = CategoryNames[kind][number];
        if (mode == 2)
            result = result.isEmpty() ? QString::number(number) : QString::number(number) + QLatin1Char('-') + result;
    }
    if (number != 0 && IsBlank(result))
        result = QString::number(number);
    return result;
}

QString FormatCategoryNumberAndName(int kind, int number)
{
    return GetCategoryName(kind, number, 2);
}

// Only the number of the stored text survives, the name being looked up again: "12-Old" becomes
// "12-Ingrosso" once entry 12 has that name. A text without leading digits becomes empty.
QString NormalizeCategoryText(int kind, const QString& text)
{
    return FormatCategoryNumberAndName(kind, ParseCategoryNumber(text));
}

// The padding is a minimum width, so 5 becomes "05" in mode 0 while 120 keeps its three digits. An
// invalid kind still gives the number in modes 0 and 1, just without a name.
QString FormatCategoryEntry(int kind, int number, int mode)
{
    if (!ValidNumber(number))
        return {};
    QString text;
    if (mode == 0)
        text = QString::number(number).rightJustified(2, QLatin1Char('0')) + QLatin1Char(' ');
    else if (mode == 1)
        text = QString::number(number).rightJustified(2, QLatin1Char(' ')) + QLatin1Char(' ');
    if (IsCategoryKind(kind))
        text += CategoryNames[kind][number];
    return TrimControlChars(text);
}

// In modes 0 and 1 a valid number always leaves some text, so there the default appears only for
// numbers out of range; in other modes it also replaces an empty name.
QString FormatCategoryEntryOrDefault(int kind, int number, int mode, const QString& defaultText)
{
    const QString text = FormatCategoryEntry(kind, number, mode);
    return text.isEmpty() ? defaultText : text;
}

QString GetCategoryKindCaption(int kind)
{
    if (!IsCategoryKind(kind))
        return {};
    return IsBlank(CategoryKindCaptions[kind]) ? DefaultCategoryKindCaption(kind) : CategoryKindCaptions[kind];
}

// The kind is tested first because LastUsedEntry indexes the table without a check of its own.
bool CategoryTableHasEntries(int kind)
{
    return IsCategoryKind(kind) && LastUsedEntry(kind) > 0;
}

void ClearCategoryTables()
{
    for (QString& caption : CategoryKindCaptions)
        caption.clear();
    for (auto& kind : CategoryNames)
        for (QString& name : kind)
            name.clear();
}

QString CategoryFilePath()
{
    return BuildFilePath(ArchiveRootFolder, QLatin1String(kCategoryFileName));
}

void LoadCategoryTables(bool counted)
{
    // Cleared before the file is opened, so a failed open cannot leave names of the previously
    // loaded archive folder behind.
    ClearCategoryTables();
    // Raised whatever the file gives, so that every form rebuilds what it shows.
    struct CountOnExit {
        bool counted;
        ~CountOnExit()
        {
            if (counted)
                ++CategoryTablesVersion;
        }
    } count{counted};
    TextFile file;
    if (!file.OpenRead(CategoryFilePath())) {
        TakeIOResult();
        return;
    }
    // A file that ends within the captions leaves the remaining ones empty, and those fall back to
    // their defaults.
    for (int kind = 0; kind <= kCategoryKindLast && !file.AtEnd(); ++kind)
        CategoryKindCaptions[kind] = file.ReadLine();
    // The blocks carry no kind number. Their order is the only link to the kinds, so this loop and
    // the one in SaveCategoryTables must agree.
    for (int kind = 0; kind <= kCategoryKindLast; ++kind)
        ReadCategoryNameList(file, kind);
    file.Close();
    TakeIOResult();
}

bool SaveCategoryTables(int kind)
{
    bool written = false;
    {
        TextFile file;
        if (file.OpenRewrite(CategoryFilePath())) {
            for (int k = 0; k <= kCategoryKindLast; ++k)
                file.WriteLine(CategoryKindCaptions[k]);
            for (int k = 0; k <= kCategoryKindLast; ++k) {
                // Empty entries after the last name are left out, but gaps before it are written
                // as empty lines, since a name's number is its line position. An unused kind
                // consists of its end marker alone.
                const int last = LastUsedEntry(k);
                for (int n = 1; n <= last; ++n)
                    file.WriteLine(CategoryNames[k][n]);
                file.WriteLine(QLatin1String(kCategoryListEnd));
            }
            written = file.Close();
        }
        CheckWriteIOResult(QStringLiteral("SaveCategoryTables"));
    }
    // A kind outside the range, such as -1, saves the file without touching any archive.
    if (IsCategoryKind(kind))
        ApplyCategoryCaptionToArchives(kind);
    return written;
}

void ApplyCategoryCaptionToArchives(int kind)
{
    if (!IsCategoryKind(kind))
        return;
    const QString caption = GetCategoryKindCaption(kind);
    RecArchivio* primary = kind <= 2 ? CustomersArchive.get() : ArticlesArchive.get();
    // The table name from the customers archive is passed on to the suppliers call, which skips
    // that table if it is bound to the same one.
    const QString written = ApplyKindToArchive(primary, CategoryKindRole(kind, false), kind, caption, QString());
    if (kind <= 2)
        ApplyKindToArchive(SuppliersArchive.get(), CategoryKindRole(kind, true), kind, caption, written);
}

bool WriteCategoryTabFile(int kind, const QString& tableName)
{
    if (!IsCategoryKind(kind) || IsNoTableName(tableName))
        return false;
    // At least entry 1 is written, so a kind without names still yields a table with the line "1"
    // and an empty name.
    const int last = std::max(1, LastUsedEntry(kind));
    TextFile file;
    bool written = false;
    if (file.OpenRewrite(GetLookupTablePath(tableName, false))) {
        for (int n = 1; n <= last; ++n) {
            file.WriteLine(QString::number(n));
            file.WriteLine(CategoryNames[kind][n]);
        }
        written = file.Close();
    }
    CheckWriteIOResult(QStringLiteral("WriteCategoryTabFile"));
    return written;
}

void InstallCategoryServices()
{
    MasterDataServiceHooks& hooks = MasterDataServices();
    hooks.LoadCategoryTables = LoadCategoryTables;
    hooks.GetCategoryKindOfField = GetCategoryKindOfField;
    // The two text routines go in through their Into forms, which fill a caller's string instead
    // of returning one.
    hooks.FormatCategoryEntry = FormatCategoryEntryInto;
    hooks.GetCategoryKindCaption = GetCategoryKindCaptionInto;
}

void FormatCategoryEntryInto(int kind, int number, int mode, QString& out)
{
    out = FormatCategoryEntry(kind, number, mode);
}

void GetCategoryKindCaptionInto(int kind, QString& out)
{
    out = GetCategoryKindCaption(kind);
}

}  // namespace zel
