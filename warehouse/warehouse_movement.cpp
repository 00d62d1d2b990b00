#include "warehouse/warehouse_movement.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_posting.h"

#include <QStringList>

namespace zel {

namespace {

struct WarehouseMovementState {
    QString WarehouseMovementList;
};

WarehouseMovementState movementState;

StateResetRegistration resetMovement([] { movementState = WarehouseMovementState(); });

bool validWarehouse(int n, int count)
{
    return n >= 1 && n <= count;
}

// "2/CM-15" in multi-user mode, "CM-15" otherwise.
QString stationReference(const QString& prefix, int number)
{
    const QString reference = prefix + QString::number(number);
    return MultiUserMode ? QString::number(StationNumber) + u'/' + reference : reference;
}

// Switches the production module off while a move is posted, so that no bill of materials is
// exploded, and brings it back on every path.
class ProductionModuleOffScope {
public:
    ProductionModuleOffScope() : saved_(ProductionModuleOn) { ProductionModuleOn = false; }
    ~ProductionModuleOffScope() { ProductionModuleOn = saved_; }
    ProductionModuleOffScope(const ProductionModuleOffScope&) = delete;
    ProductionModuleOffScope& operator=(const ProductionModuleOffScope&) = delete;

private:
    bool saved_;
};

bool postTransferSide(const QString& description, const QString& reference, int type, int day, int month, int year)
{
    return PostDocumentRowsToStock(CurrentDocumentRows.head(), description, reference, type, day, month, year, 0, 0,
                                   0, QString(), QString(), QString(), QString(), false, true, true, false, false,
                                   false);
}

}  // namespace

QString& WarehouseMovementList = movementState.WarehouseMovementList;

int WarehouseCount()
{
    return ArticlesArchive ? ArticlesArchive->DAT.NumMagazzini : 0;
}

int FirstWarehouseFieldNumber()
{
    if (!ArticlesArchive)
        return 0;
    const int quantityField = GetPredefinedFieldNumber(ArticlesArchive.get(), FieldRole::ArticleCurrentQuantity);
    return quantityField >= 1 ? quantityField + 1 : 0;
}

bool HasWarehouseFields()
{
    const int first = FirstWarehouseFieldNumber();
    return first >= 2 && first <= ArticlesArchive->Arita;  // FirstWarehouseFieldNumber is 0 without the archive
}

QString FormatWarehouseName(int n)
{
    const int count = WarehouseCount();
    if (!validWarehouse(n, count))
        return {};
    const int field = FirstWarehouseFieldNumber() + n - 1;
    QString name = field >= 1 && field <= ArticlesArchive->Arita ? GetArchiveFieldName(ArticlesArchive.get(), field)
                                                                    : QString();
    for (const char* word : {"MAGAZZINO", "Magazzino", "magazzino"})
        name.replace(QLatin1String(word), QStringLiteral("Mag."));
    return QString::number(n) + u'-' + ShortenWithEllipsis(name, 72 / count);
}

int ReadWarehouseChooserText(const QString& text)
{
    QString t = text;
    t.replace(u'-', u' ');
    const QString word = t.trimmed().section(u' ', 0, 0);
    bool ok = false;
    const int n = word.toInt(&ok);
    return ok ? n : 0;
}

void CollectRowWarehouseNumbers()
{
    QStringList list;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        list << QString::number(row->REC.CodProd3);
    WarehouseMovementList = list.join(u'|');
}

int WarehouseListEntry(int row)
{
    const QStringList list = WarehouseMovementList.split(u'|');
    if (row < 0 || row >= list.size())
        return 0;
    return list.at(row).trimmed().toInt();
}

bool IsWarehouseChoiceWrong(int mode, int count, double quantity, const std::vector<double>& stocks, int source,
                            int destination)
{
    if (quantity == 0)
        return false;
    if (!validWarehouse(source, count))
        return true;
    if (mode == kWarehouseLoadChoice)
        return false;
    const double held = size_t(source) <= stocks.size() ? stocks[size_t(source) - 1] : 0;
    if (held < quantity)
        return true;
    if (mode == kWarehouseMove)
        return !validWarehouse(destination, count) || destination == source;
    return false;
}

bool PostWarehouseTransfer(int number, int day, int month, const QString& description, int year,
                           const std::vector<WarehouseTransferChoice>& choices)
{
    const QString t = description.isEmpty() ? QStringLiteral("Spostamento merce fra magazzini") : description;
    const int count = WarehouseCount();
    const auto choiceOf = [&](size_t i) { return i < choices.size() ? choices[i] : WarehouseTransferChoice(); };

    bool failed = false;
    {
        ProductionModuleOffScope productionOff;
        size_t i = 0;
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc, ++i) {
            const WarehouseTransferChoice c = choiceOf(i);
            Rec_DettFatt2v& r = row->REC;
            r.PRZ = SalesPricesIncludeVat ? r.CstUlt * (1 + GetVatCodeRatePart(r.IVA3) / 100) : r.CstUlt;
            r.SC1 = 0;
            r.SC2 = 0;
            r.SC_3 = 0;
            r.CodProd0 = 0;
            r.CodProd1 = 0;
            r.CodProd2 = 0;
            const bool movable = validWarehouse(c.source, count) && validWarehouse(c.destination, count)
                                 && c.source != c.destination;
            if (!movable) {
                r.QTA1 = 0;
                r.CODART.clear();
                r.DSCR.clear();
            }
        }

        i = 0;
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc, ++i)
            row->REC.CodProd3 = std::max(0, choiceOf(i).destination);
        const bool loaded = postTransferSide(t, stationReference(QStringLiteral("CM-"), number),
                                             kMovementProductionLoad, day, month, year);
        i = 0;
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc, ++i)
            row->REC.CodProd3 = std::max(0, choiceOf(i).source);
        const bool unloaded = postTransferSide(t, stationReference(QStringLiteral("SM-"), number),
                                               kMovementProductionUnload, day, month, year);
        failed = !loaded || !unloaded;
    }
    if (failed) {
        const QString u = QStringLiteral("del Magazzino") + QStringLiteral(" [") + t + u']';
        ShowError(QStringLiteral("§§§ Nell'aggiornamento ") + u + QStringLiteral(" Esegui successivamente l'aggiornamento"));
        LogSessionEvent(kLogAreaSales, QStringLiteral("§§§ Errore nell'aggiornamento ") + u, kEventWarehouseTransfer);
    }
    ShowInfo(QStringLiteral("Spostamento merce effettuata"));
    return !failed;
}

}  // namespace zel
