// A posting whose station record is damaged and cannot be put aside (here a folder holds the name it
// would take): the record stays as found, and every posting of its kind stops, telling the user at
// each try which record blocks it; once it can be put aside, the posting goes on.

#include "accounting/multi_account_posting.h"
#include "accounting/record_set_aside.h"
#include "accounting/recorded_posting.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/global_state.h"
#include "docflow/article_summary.h"
#include "docflow/collection_posting.h"
#include "docflow/register_movement.h"
#include "docflow/transfer_targets.h"
#include "documents/posting_reversal.h"
#include "retail/production/production_run_form.h"
#include "retail/production/production_run_posting.h"
#include "warehouse/warehouse_movement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace zel::station_records_test {
namespace {

class StationRecordsTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        StationNumber = 1;
    }

    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(StationRecordsTest, ADamagedRecordThatCannotBePutAsideStopsItsOwnPostingByName)
{
    struct Case {
        const char* what;
        QString record;
        // Runs the completion the posting begins with; whether the posting stops.
        std::function<bool()> stops;
    };
    const Case cases[] = {
        {"il trasferimento dei documenti", TransferRecordPath(), [] { return !CompleteInterruptedTransfer(); }},
        {"la merce da ordinare", GoodsToOrderRecordPath(), [] { return CompleteInterruptedGoodsToOrder() < 0; }},
        {"l'incasso o il pagamento", CollectionRecordPath(), [] { return !CompleteInterruptedCollection(); }},
        {"il movimento", RegisteredMovementRecordPath(), [] { return !CompleteInterruptedRegisteredMovement(); }},
        {"la registrazione multipla", MultiAccountRecordPath(), [] { return !CompleteInterruptedMultiAccountPosting(); }},
        {"lo spostamento merce", WarehouseTransferRecordPath(false, false),
         [] { return !CompleteInterruptedWarehouseTransfer(); }},
        {"l'annullamento della contabilizzazione", PostingUndoRecordPath(),
         [] { return !CompleteInterruptedPostingUndo(); }},
        {"la produzione", ProductionRunRecordPath(false, false),
         [] { return CompleteInterruptedProductionRun().blocked; }},
        {"la produzione", ProductionRunRecordPath(false, false),
         [] { return !CompleteInterruptedProductionRunAtOpening(); }},
    };
    const QByteArray damaged("a record no posting wrote like this");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QFileInfo(c.record).fileName();
        {
            QFile file(c.record);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        ASSERT_TRUE(QDir().mkpath(SetAsideRecordPath(c.record)));
        // Stopped at every try, told every time, the record kept as found.
        for (int attempt = 0; attempt < 2; ++attempt) {
            dialogs().Clear();
            EXPECT_TRUE(c.stops());
            EXPECT_EQ(bytesOf(c.record), damaged);
            const QString told = dialogs().texts().join(u'|');
            EXPECT_EQ(dialogs().texts().size(), 1) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("Non si può registrare ") + QString::fromUtf8(c.what))
                        && told.contains(name))
                << told.toStdString();
        }
        // The name free again: put aside by name, and the posting goes on.
        ASSERT_TRUE(QDir().rmdir(SetAsideRecordPath(c.record)));
        dialogs().Clear();
        EXPECT_FALSE(c.stops());
        EXPECT_FALSE(QFile::exists(c.record));
        EXPECT_EQ(bytesOf(SetAsideRecordPath(c.record)), damaged);
        EXPECT_TRUE(dialogs().texts().join(u'|').contains(name)) << dialogs().texts().join(u'|').toStdString();
        QFile::remove(SetAsideRecordPath(c.record));
    }
}

}  // namespace
}  // namespace zel::station_records_test
