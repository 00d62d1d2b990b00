// Stations as separate processes issuing invoices on one series, each "Nuova" and save through the
// editing session's own routines (the proposed number, the number taken under the document's lock,
// the read of the new number, the save): no document is written over, the numbers are unique and
// without gaps, every document reads whole with the rows its station gave it, and the number file
// ends at the last one. ZEL_STATION_PROCESSES and ZEL_STATION_DOCUMENTS set the stations and the
// documents each (scripts/crash-saves runs 8 x 50).

#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "documents/document_numbers.h"
#include "documents/document_session.h"
#include "documents/tests/document_processes.h"
#include "testsupport/child_process.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace zel {
namespace {

void BecomeInvoicingStation(const QString& base, int station)
{
    ResetRegisteredState();
    // Every question ("Archivio occupato, riprovare", "Vuoi inserire il documento successivo libero?")
    // is answered yes, as a user who goes on.
    test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerYes);
    test::UseInvoiceFolder(base);
    MultiUserMode = true;
    StationCount = 10;
    StationNumber = station;
    StationName = QStringLiteral("Postazione%1").arg(station);
    RetryLimit = 5;
}

// The tag of a station's i-th document: station and count, so the check knows whose it is.
int StationTag(int station, int i)
{
    return station * 1000 + i;
}

int InvoicingStation(const QStringList& arguments)
{
    const int station = arguments.value(1).toInt();
    BecomeInvoicingStation(arguments.value(0), station);
    if (!TakeStationAliveLock())
        return 3;
    QRandomGenerator random{quint32(station)};
    const int documents = arguments.value(2).toInt();
    for (int i = 1; i <= documents; ++i) {
        // "Nuova": the dialog proposes the next number; the session takes it under the document's lock.
        GetNextDocumentNumber();
        QString lock;
        if (!TakeNumberForNewDocument(lock))
            return 5;
        if (!ReadDocumentWithRecovery() || CurrentDocumentKey.NOMECLIFATT > 0)
            return 6;  // a stored document opened as new
        const int number = CurrentDocumentNumber;
        test::FillTaggedDocument(StationTag(station, i), station);
        // The user types the rows meanwhile.
        WaitSeconds(random.bounded(3) * 0.001);
        if (!SaveCurrentDocument(true))
            return 7;
        ReleaseNamedLock(lock);
        test::ChildReport(QStringLiteral("%1 %2 %3").arg(i).arg(number).arg(CurrentDocumentNumber));
    }
    return 0;
}

test::ChildRoutineRegistration g_invoicing("invoicing-station", InvoicingStation);

class DocumentStationsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        BecomeInvoicingStation(base(), 1);
        ASSERT_TRUE(test::MakeSharedFiles());
    }
};

TEST_F(DocumentStationsTest, StationsIssuingInvoicesOnOneSeriesOverwriteNothingAndLeaveNoGap)
{
    const int asked = qEnvironmentVariableIntValue("ZEL_STATION_PROCESSES");
    const int stations = asked > 0 ? std::clamp(asked, 2, 9) : 3;
    const int each = std::max(qEnvironmentVariableIntValue("ZEL_STATION_DOCUMENTS"), 6);
    std::vector<std::unique_ptr<test::ChildProcess>> children;
    for (int n = 0; n < stations; ++n) {
        children.push_back(std::make_unique<test::ChildProcess>());
        ASSERT_TRUE(children.back()->Start("invoicing-station", {base(), QString::number(n + 2), QString::number(each)}));
    }
    std::map<int, int> tagOfNumber;
    for (int n = 0; n < stations; ++n) {
        const int station = n + 2;
        EXPECT_EQ(children[size_t(n)]->Wait(900000), 0) << "station " << station;
        for (const QString& line : children[size_t(n)]->Reports()) {
            const QStringList parts = line.split(u' ');
            const int number = parts.value(2).toInt();
            EXPECT_TRUE(tagOfNumber.emplace(number, StationTag(station, parts.value(0).toInt())).second)
                << "number " << number << " given twice";
        }
    }
    const int total = stations * each;
    ASSERT_EQ(int(tagOfNumber.size()), total);
    EXPECT_EQ(tagOfNumber.begin()->first, 1);
    EXPECT_EQ(tagOfNumber.rbegin()->first, total);

    BecomeInvoicingStation(base(), 1);
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    for (const auto& [number, tag] : tagOfNumber) {
        QString reason;
        EXPECT_EQ(test::TagOfMainFiles(number, &reason), tag) << "document " << number << ": " << reason.toStdString();
    }
    GetNextDocumentNumber();
    EXPECT_EQ(CurrentDocumentNumber, total + 1);
    EXPECT_TRUE(host.texts().isEmpty()) << host.texts().join(" | ").toStdString();
}

}  // namespace
}  // namespace zel
