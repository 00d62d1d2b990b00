/*
 * Finds fields of archive records by role and reads or rewrites them: the functions that save open
 * the record file for writing, read the record back from disk, change its text, save it and close
 * the file. RegisterArticlePurchase works only on the record text it is given, so its caller does
 * the saving, as RegisterArticleProduction does. The bulk setters share one walk over the selected
 * elements. A role without a field gives a number of 0 or less, which the setters take as nothing
 * to do. The other functions build photo paths, draw a free archive number and test names and
 * filter texts.
 */
#include "archive/photos_costs.h"

#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/text_utils.h"

#include <QDir>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdlib>

namespace zel {

namespace {

// Random draws stop here; 999 stays outside them as the last resort when all of these are taken.
constexpr int kLastArchiveNumber = 998;
constexpr int kOverflowArchiveNumber = 999;
// Costs are compared as doubles read from text, so a difference up to this size counts as the same
// cost and leaves the cost history alone. A change of 0.000001 is still a change.
constexpr double kCostChangeTolerance = 0.0000009;

// The pointer is borrowed from ArticlesArchive, which keeps ownership, and can be null when no
// articles archive is held.
RecArchivio* Articles()
{
    return ArticlesArchive.get();
}

int ArticleField(int role)
{
    return GetPredefinedFieldNumber(Articles(), role);
}

// The raw text of one article role's field into another's.
void CopyArticleField(QString& record, int fromRole, int toRole)
{
    const int from = ArticleField(fromRole);
    const int to = ArticleField(toRole);
    // Without a target field the record stays untouched. The text is moved without parsing, so a
    // cost or date is not reformatted on its way through the history.
    if (to <= 0)
        return;
    SetArchiveFieldText(Articles(), record, GetArchiveFieldText(Articles(), record, from), to);
}

// Walks the selected elements from the cursor to the end under one write take of the record file,
// each record read back from disk first; change returns whether the record is to be saved.
template <typename Change>
bool ChangeSelectedElements(RecArchivio* archive, int role, bool report, Change change)
{
    // The field is looked up before the file is opened, so the only false result leaves nothing to
    // close. An empty cursor or a file that does not open gives true with no element changed.
    const int n = GetPredefinedFieldNumber(archive, role);
    if (n <= 0) {
        if (report)
            ShowError(QStringLiteral("Campo anagrafica non definito"));
        return false;
    }
    if (!HasCursorElement(archive) || !ApriArchivio(archive, true, false))
        return true;
    // A local pointer walks the list, so the archive's cursor stays where it is. Selected elements
    // before the cursor are not reached.
    for (ELEM* element = archive->PElemtr; element; element = element->Psucc) {
        if (!element->ValidoSel)
            continue;
        // The change goes into the copy just read from disk, so the record's other fields are
        // saved as the disk has them.
        REC_254 record;
        ReadArchiveRecord(archive, element->NUM_REC, record);
        if (change(record.s, n))
            UpdateElementRecord(archive, element, record.s);
    }
    // Nothing returns between the opening and this call; a new early exit in the loop would leave
    // the file open.
    CHIUDI_ARC_REC(archive);
    return true;
}

}  // namespace

QString GetElementPhotoPath(const RecArchivio* archive, const ELEM* element)
{
    if (!element || !archive)
        return BuildFilePath(ArchiveRootFolder, QStringLiteral("Null.jpg"));
    // For archive 3 and code 1234567 the result is Dati\d7\F003_001234567.jpg under the root
    // folder. The remainder of a negative number is negative in C++, hence the absolute value:
    // code -12 goes to folder d2.
    const int code = element->CodiceInt;
    const QString folder = AddTrailingBackslash(ArchiveRootFolder) + QStringLiteral("Dati\\d")
                           + QString::number(std::abs(code % 10)) + QLatin1Char('\\');
    return BuildFilePath(folder, QLatin1Char('F') + FormatIntZeroPadded(archive->NUMARCH, 3) + QLatin1Char('_')
                                     + FormatIntZeroPadded(code, 9) + QStringLiteral(".jpg"));
}

QString GetTempPhotoPath()
{
    return JoinTempFolder(QStringLiteral("FotoTemp.jpg"));
}

int FindFreeArchiveNumber()
{
    // The archive number is itself the index, so there are 1000 places and place 0 stays unused.
    std::array<bool, kOverflowArchiveNumber + 1> used{};
    const QDir folder(ResolveFolderOrDataFolder(ArchiveRootFolder));
    const QStringList names =
        folder.entryList({QStringLiteral("*.A1K")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        TextFile file;
        if (!file.OpenRead(folder.filePath(name))) {
            TakeIOResult();
            continue;
        }
        // The archive number is on the third line of a structure file; the first two are read only
        // to get past them.
        file.ReadLine();
        file.ReadLine();
        const int number = ParseIntegerOrZero(file.ReadLine());
        file.Close();
        TakeIOResult();
        // The number comes from a file, so it is checked before it becomes an index. The 0 of an
        // unreadable line is dropped here too.
        if (number >= 1 && number <= kOverflowArchiveNumber)
            used[std::size_t(number)] = true;
    }
    // This count is what guarantees that the drawing loop ends: with no free number it would run
    // forever.
    int freeCount = 0;
    for (int number = 1; number <= kLastArchiveNumber; ++number)
        freeCount += used[std::size_t(number)] ? 0 : 1;
    if (freeCount == 0) {
        ShowError(QStringLiteral("ATTENZIONE 998 archivi su disco"));
        // 999 only while no archive has it: two archives with one number would share photo names.
        return used[kOverflowArchiveNumber] ? 0 : kOverflowArchiveNumber;
    }
    // At least one number is free by now, so a draw succeeds sooner or later. With 997 of the 998
    // in use, an even draw takes about 998 attempts on average.
    for (;;) {
        const int number = RandomInteger(1, kLastArchiveNumber);
        if (!used[std::size_t(number)])
            return number;
    }
}

bool IsMainArchiveName(const QString& fileName, bool report)
{
    // The whole base name must match, so "fornitor.a1k" is reserved while "FORNITORI" is not. The
    // message shows the name as it was typed, with a capital first letter.
    const QString base = ExtractBaseName(fileName);
    const QString upper = base.toUpper();
    if (upper != QLatin1String("CLIENTI") && upper != QLatin1String("FORNITOR") && upper != QLatin1String("ARTICOLI"))
        return false;
    if (report)
        ShowErrorWithDetail(QStringLiteral("Non è possibile selezionare l'archivio "), CapitaliseFirstLetter(base));
    return true;
}

bool CategoryFilterMatches(QChar letter, const QString& filter)
{
    // Each letter needs its own "#": "#a#b" matches A and B, but "#AB" matches only A. "#T"
    // matches whatever letter is asked for.
    const QString upper = filter.toUpper();
    return upper.contains(QLatin1String("#T")) || upper.contains(QLatin1Char('#') + letter.toUpper());
}

QString GetArticleCategoryFilterHint()
{
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("E' possibile utilizzare il filtro sulle categorie ") + GetElementNamePluralOf(Articles())
           + QLatin1Char(' ') + lineBreak + QStringLiteral("solo se precedentemente sono state impostate le stesse ")
           + lineBreak + QStringLiteral("dal menu Analisi > Categorie ") + GetArticleNamePlural();
}

QString GetPartyCategoryFilterHint()
{
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("E' possibile utilizzare il filtro sulle categorie relative ai ") + lineBreak
           + QStringLiteral("Clienti/Fornitori solo se precedentemente sono state impostate le stesse ") + lineBreak
           + QStringLiteral("dal menu Analisi > Categorie Clienti/ Fornitori");
}

int GetArticleFieldRounding(int n, int defaultCode)
{
    const RecArchivio* articles = Articles();
    // The number is held against both the archive's own limit and the size of the array before it
    // indexes DatiCampi.
    if (!articles || n <= 0 || n > articles->Arita || n > kMaxArchiveFields)
        return defaultCode;
    const INF_CAMPI& field = articles->DatiCampi[n];
    return field.NUMOK == 1 ? field.ARRNM : defaultCode;
}

void SetArticleNumericField(int role, int defaultCode, double value, QString& record)
{
    const int n = ArticleField(role);
    if (n <= 0)
        return;
    SetArchiveFieldText(Articles(), record, FormatNumber(GetArticleFieldRounding(n, defaultCode), false, value), n);
}

void RegisterArticlePurchase(QString& record, const QString& supplier, const QString& document, int year,
                             int month, int day, double cost)
{
    RecArchivio* articles = Articles();
    if (!articles)
        return;
    // Taken before anything is written, because the same field receives the new cost further on.
    const QString lastCostText = GetArchiveFieldText(articles, record, ArticleField(FieldRole::ArticleLastCost));

    const int suppliersField = ArticleField(FieldRole::ArticleSuppliers);
    const bool keepSuppliers = LinkLastCostsToSuppliers && suppliersField > 0;
    QString first;
    QString second;
    QString third;
    if (keepSuppliers) {
        // "A/B" gives A, B and an empty third place, since value() returns an empty string past
        // the end of the list.
        const QStringList parts = GetArchiveFieldText(articles, record, suppliersField).trimmed().split(QLatin1Char('/'));
        first = parts.value(0);
        second = parts.value(1);
        third = parts.value(2);
    }

    double lastCost = 0;
    // When the stored cost does not parse, or equals the new one within the tolerance, the history
    // stays and only the last cost and date are written again.
    if (ParseNumber(lastCostText, lastCost, PurchaseCostFormatCode) && std::fabs(cost - lastCost) > kCostChangeTolerance) {
        // The oldest place is filled first; the other way round one cost would end up in two
        // places. With 10, 9 and 8 stored, a new cost of 11 leaves 11, 10 and 9.
        CopyArticleField(record, FieldRole::ArticleSecondLastCost, FieldRole::ArticleThirdLastCost);
        CopyArticleField(record, FieldRole::ArticleLastCost, FieldRole::ArticleSecondLastCost);
        CopyArticleField(record, FieldRole::ArticleSecondLastCostDate, FieldRole::ArticleThirdLastCostDate);
        // The last supply date belongs to the cost that just moved back, so it must be copied
        // before the new date replaces it.
        CopyArticleField(record, FieldRole::ArticleLastSupplyDate, FieldRole::ArticleSecondLastCostDate);
        if (keepSuppliers) {
            third = second;
            second = first;
        }
    }

    if (keepSuppliers && !IsBlank(supplier)) {
        // With "A/B/C" stored, supplier D gives "D/A/B" after a cost change and "D/B/C" without
        // one. A blank supplier leaves the field as it was.
        first = supplier;
        if (LastSupplierMaxChars > 0) {
            // Two characters go to the slashes and the rest is shared by three names: a LunghCampo
            // of 32 gives 10 each. The larger of this share and LastSupplierMaxChars is used, and
            // a setting of 0 or less leaves the name uncut.
            int maxChars = (articles->DatiCampi[suppliersField].LunghCampo - 2) / 3;
            if (maxChars < LastSupplierMaxChars)
                maxChars = LastSupplierMaxChars;
            first = first.left(std::max(maxChars, 0)).trimmed();
        }
        SetArchiveFieldText(articles, record, first + QLatin1Char('/') + second + QLatin1Char('/') + third,
                            suppliersField);
    }

    SetArticleNumericField(FieldRole::ArticleLastCost, PurchaseCostFormatCode, cost, record);
    SetArticleNumericField(FieldRole::ArticleCostBeforeDiscount, PurchaseCostFormatCode, cost, record);

    const int dateField = ArticleField(FieldRole::ArticleLastSupplyDate);
    if (dateField > 0) {
        QString date;
        FormatDateForField(articles, day, month, date, dateField, year);
        // The document is joined to the date only in a field with LunghCampo above 12; a shorter
        // one takes the date alone.
        if (articles->DatiCampi[dateField].LunghCampo > 12 && !IsBlank(document))
            date += QLatin1Char('-') + document;
        SetArchiveFieldText(articles, record, date, dateField);
    }
}

void RegisterArticleProduction(RecArchivio* archive, ELEM* element, double cost)
{
    if (!element || !ApriArchivio(archive, true, false))
        return;
    REC_254 record;
    ReadArchiveRecord(archive, element->NUM_REC, record);
    // The empty document keeps the supply date without a suffix.
    RegisterArticlePurchase(record.s, QStringLiteral("Produzione"), QString(), TodayYear, TodayMonth, TodayDay, cost);
    UpdateElementRecord(archive, element, record.s);
    CHIUDI_ARC_REC(archive);
}

void SetElementFieldAndSave(RecArchivio* archive, ELEM* element, int role, const QString& value)
{
    const int n = GetPredefinedFieldNumber(archive, role);
    // The opening is tested last, so none of the other reasons to return leaves the file open.
    if (n <= 0 || !element || !ApriArchivio(archive, true, false))
        return;
    REC_254 record;
    ReadArchiveRecord(archive, element->NUM_REC, record);
    SetArchiveFieldText(archive, record.s, value, n);
    UpdateElementRecord(archive, element, record.s);
    CHIUDI_ARC_REC(archive);
}

bool SetFieldForSelectedElements(RecArchivio* archive, int role, const QString& value, bool report)
{
    return ChangeSelectedElements(archive, role, report, [&](QString& record, int n) {
        SetArchiveFieldText(archive, record, value, n);
        // Each record reached is saved, even when the field already held the value.
        return true;
    });
}

bool ClearNegativeFieldForSelected(RecArchivio* archive, int role, bool report)
{
    return ChangeSelectedElements(archive, role, report, [&](QString& record, int n) {
        double value = 0;
        // Text that is not a number, zero and positive values answer false, so those records are
        // not written.
        if (!GetArchiveFieldAsNumber(archive, value, record, n) || value >= 0)
            return false;
        SetArchiveFieldText(archive, record, QString(), n);
        return true;
    });
}

}  // namespace zel
