/*
 * Fills list controls with the document series, the category entries of one kind or the
 * warehouses, reading them through the service hooks and the loaded articles archive. The series
 * fillers share one caption list whose positions are the series indexes. Warehouse names come
 * first from the category entries, then from the articles' field names, and last from a numbered
 * default.
 */
#include "archive/grid_fillers.h"

#include "core/document_hooks.h"
#include "archive/masterdata_hooks.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/radio_group.h"
#include "core/text_utils.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>

#include <algorithm>

namespace zel {

namespace {

// The category kind that names the warehouses.
constexpr int kWarehouseCategoryKind = 5;

QStringList SeriesCaptions()
{
    QStringList captions;
    // The last index is inclusive and no series is skipped, so a row's position in the filled
    // control is its series index.
    const int last = DocumentServices().GetLastSeriesIndex();
    for (int i = 0; i <= last; ++i) {
        QString caption;
        DocumentServices().GetSeriesCaption(i, caption);
        captions << caption;
    }
    return captions;
}

}  // namespace

// --- Fillers ---------------------------------------------------------------------------------------

void FillComboWithBooks(QComboBox* combo)
{
    combo->clear();
    combo->addItems(SeriesCaptions());
}

void FillRadioGroupWithBooks(RadioGroupBox* group, int availableHeight, bool resize)
{
    const QStringList captions = SeriesCaptions();
    const int n = static_cast<int>(captions.size());
    group->setItems(captions);
    if (availableHeight <= 0)
        availableHeight = group->height();
    // At height 200, 200 / 18 - 1 gives 10 rows. Five captions shrink the box to 19 * 6 = 114 and
    // stay in one column; eleven still take one column, twelve take two.
    const int rowsThatFit = availableHeight / 18 - 1;
    if (resize && rowsThatFit > n)
        group->resize(group->width(), ClampInt(19 * (n + 1), 45, availableHeight));
    group->setColumns(rowsThatFit < n - 1 ? 2 : 1);
}

void FillBookCheckList(QGroupBox* group, QListWidget* checkList)
{
    // With a single series the group is hidden and the list keeps whatever it held. The test below
    // uses isHidden() because isVisible() is also false while the parent is not yet shown.
    group->setVisible(!DocumentServices().HasSingleSeries());
    if (group->isHidden())
        return;
    checkList->clear();
    for (const QString& caption : SeriesCaptions()) {
        auto* item = new QListWidgetItem(caption, checkList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    const int current = DocumentServices().GetCurrentSeriesIndex();
    if (current >= 0 && current < checkList->count())
        checkList->item(current)->setCheckState(Qt::Checked);
}

bool IsHiddenCategoryName(const QString& name)
{
    return name.startsWith(QLatin1Char('*'));
}

bool FillComboWithCategoryEntries(QComboBox* combo, int kind, int numberMode, bool hide, bool includeHidden)
{
    combo->clear();
    if (kind >= 0 && kind < kCategoryKindCount) {
        for (int n = 1; n <= kCategoryNameCount; ++n) {
            const QString& name = CategoryNames[kind][n];
            // Skipped entries shift the rows: with only entries 1 and 3 in use, row 1 is entry 3,
            // so a row must not be taken for an entry number.
            if (IsBlank(name) || (!includeHidden && IsHiddenCategoryName(name)))
                continue;
            QString entry;
            MasterDataServices().FormatCategoryEntry(kind, n, numberMode, entry);
            combo->addItem(entry);
        }
    }
    if (hide) {
        QString caption;
        MasterDataServices().GetCategoryKindCaption(kind, caption);
        combo->setVisible(combo->count() > 0 && !IsHiddenCategoryName(caption));
    }
    return !combo->isHidden();
}

void GetWarehouseName(int n, int numberMode, QString& name)
{
    MasterDataServices().FormatCategoryEntry(kWarehouseCategoryKind, n, numberMode, name);
    if (!name.isEmpty())
        return;
    const RecArchivio* articles = ArticlesArchive.get();
    // Warehouse n lies n fields after this one: with the quantity in field 12, warehouse 2 is
    // named by field 14.
    const int quantityField = GetPredefinedFieldNumber(articles, FieldRole::ArticleCurrentQuantity);
    // The fields after "Quantità Attuale" hold warehouse quantities only for the warehouses there
    // are; past them (a single warehouse) they are other fields, whose names are no warehouse's.
    if (quantityField >= 1 && articles && n <= articles->DAT.NumMagazzini)
        name = GetArchiveFieldName(articles, quantityField + n);
    if (name.isEmpty())
        name = QStringLiteral("Magazzino ") + QString::number(n);
}

void FillComboWithWarehouses(QComboBox* combo)
{
    combo->clear();
    // Without an articles archive the box stays empty; otherwise row i is warehouse i + 1.
    const int count = ArticlesArchive ? ArticlesArchive->DAT.NumMagazzini : 0;
    for (int n = 1; n <= count; ++n) {
        QString name;
        GetWarehouseName(n, 1, name);
        combo->addItem(name);
    }
}

}  // namespace zel
