/*
 * Registers a new purchase or production cost on an article record, which travels as one QString
 * and is changed in place. Roles are turned into field numbers of the articles archive before
 * their texts are read or written. RegisterArticlePurchase changes only that text and leaves
 * saving to its caller, while RegisterArticleProduction opens the archive, reads the record, runs
 * the same registration, saves and closes. Old values must be shifted back before the new ones are
 * written.
 */
#include "archive/article_costs.h"

#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/field_writes.h"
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

// Stored costs come back from formatted text, so tiny differences count as no change: 2.5 against
// 2.5000005 leaves the history alone, against 2.51 it moves.
constexpr double kCostChangeTolerance = 0.0000009;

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
    if (to <= 0)
        return;
    SetArchiveFieldText(Articles(), record, GetArchiveFieldText(Articles(), record, from), to);
}

}  // namespace

int GetArticleFieldRounding(int n, int defaultCode)
{
    const RecArchivio* articles = Articles();
    // n indexes DatiCampi directly and counts from 1, so it must stay within both the archive's
    // field count and the array limit.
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
    // Read now because the new cost overwrites this field further down.
    const QString lastCostText = GetArchiveFieldText(articles, record, ArticleField(FieldRole::ArticleLastCost));

    const int suppliersField = ArticleField(FieldRole::ArticleSuppliers);
    const bool keepSuppliers = LinkLastCostsToSuppliers && suppliersField > 0;
    QString first;
    QString second;
    QString third;
    if (keepSuppliers) {
        // The names are stored newest first; value() gives an empty text for a missing part, so
        // "A/B" leaves third empty.
        const QStringList parts = GetArchiveFieldText(articles, record, suppliersField).trimmed().split(QLatin1Char('/'));
        first = parts.value(0);
        second = parts.value(1);
        third = parts.value(2);
    }

    double lastCost = 0;
    if (ParseNumber(lastCostText, lastCost, PurchaseCostFormatCode) && std::fabs(cost - lastCost) > kCostChangeTolerance) {
        // The oldest place is filled first: with 12, 11 and 10 stored and 13 arriving, third takes
        // 11 and second takes 12. The other way round both would end up as 12.
        CopyArticleField(record, FieldRole::ArticleSecondLastCost, FieldRole::ArticleThirdLastCost);
        CopyArticleField(record, FieldRole::ArticleLastCost, FieldRole::ArticleSecondLastCost);
        CopyArticleField(record, FieldRole::ArticleSecondLastCostDate, FieldRole::ArticleThirdLastCostDate);
        CopyArticleField(record, FieldRole::ArticleLastSupplyDate, FieldRole::ArticleSecondLastCostDate);
        if (keepSuppliers) {
            third = second;
            second = first;
        }
    }

    // From "A/B/C", supplier D gives "D/A/B" when the cost changed and "D/B/C" when it did not.
    // With a blank supplier the field keeps its text, as the shift above touched only local
    // copies.
    if (keepSuppliers && !IsBlank(supplier)) {
        first = supplier;
        if (LastSupplierMaxChars > 0) {
            // Two slashes and three names share the field: a length of 62 leaves (62 - 2) / 3 = 20
            // characters a name.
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
        // A field of 12 or less takes the date alone.
        if (articles->DatiCampi[dateField].LunghCampo > 12 && !IsBlank(document))
            date += QLatin1Char('-') + document;
        SetArchiveFieldText(articles, record, date, dateField);
    }
}

void RegisterArticleProduction(RecArchivio* archive, ELEM* element, double cost)
{
    // Told once the archive is closed again: a cost or date its field cannot take keeps the field's
    // value.
    FieldWriteWarning fieldWrites(QStringLiteral("Registrazione del costo di produzione"));
    // A null element returns before the archive is opened, so nothing is left to close.
    if (!element || !ApriArchivio(archive, true, false))
        return;
    REC_254 record;
    ReadArchiveRecord(archive, element->NUM_REC, record);
    // The registration takes its field numbers from ArticlesArchive, so archive must hold records
    // of that layout.
    RegisterArticlePurchase(record.s, QStringLiteral("Produzione"), QString(), TodayYear, TodayMonth, TodayDay, cost);
    UpdateElementRecord(archive, element, record.s);
    CHIUDI_ARC_REC(archive);
}

}  // namespace zel
