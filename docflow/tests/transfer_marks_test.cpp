// A transfer cut short while another station takes the number it planned for its target: the next
// opening finds its own target by the mark the target's key carries, wherever the save put it, and
// never takes another station's document for it (nor marks or changes that one).

#include "docflow/document_transfer.h"
#include "docflow/transfer_targets.h"
#include "docflow/tests/transfer_fixture.h"

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "testsupport/kill_trials.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace zel::transfer_marks_test {
namespace {

// Another station's invoice at number 1 before the transfer: party 2, its own row.
constexpr int kOtherParty = 2;

bool readDocument(int kind, int number)
{
    return test::ReadTransferDocument(kind, number);
}

void saveDocument(int kind, int number, int party, const QString& code, double total)
{
    test::SaveTransferSource({kind, number, party, code, 3, total}, false);
}

class TransferMarksTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        test::UseTransferFolder(base());
        // The tax-id warning comes right after the target's save, before its record says so.
        CustomersArchive->DAT.ControllarePivaOk = true;
        saveDocument(2, 1, 1, QStringLiteral("nota"), 10);
        saveDocument(1, 1, kOtherParty, QStringLiteral("altro"), 99);
    }

    void TearDown() override
    {
        FreeDetailRows();
        FreeArchiveDescriptor(CustomersArchive);
        test::ProgramFolderTest::TearDown();
    }

    // The transfer of the note into invoice 1, which another station holds: the user agrees, the
    // save moves the target to 2. The folder as a kill would leave it inside the save (the record
    // written with the target's header and rows, its key not) and right after it (the target saved,
    // its record not told).
    void TransferTakingSnapshots(std::unique_ptr<test::FolderSnapshot>& beforeSave,
                                 std::unique_ptr<test::FolderSnapshot>& afterSave)
    {
        test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
        host.SetDefaultAnswer(kAnswerYes);
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        const QString invoiceKeys = QDir::cleanPath(BuildDocumentFileName(QStringLiteral("KEY"), false));
        // Called before each write is made.
        const FileOperationRecorder previous = SetFileOperationRecorder([&](const FileOperation& op) {
            if (!beforeSave && op.kind == FileOperation::Write && QDir::cleanPath(op.path) == invoiceKeys
                && QFile::exists(TransferRecordPath()))
                beforeSave = std::make_unique<test::FolderSnapshot>(path("Dati"));
        });
        const auto script = [&](const DomandRequest& request) {
            if (request.text.contains(QStringLiteral("senza Partita IVA")))
                afterSave = std::make_unique<test::FolderSnapshot>(path("Dati"));
            return DomandResult{kAnswerYes, false};
        };
        for (int i = 0; i < 6; ++i)
            host.QueueScript(script);
        TransferRunOptions o;
        o.Operation = 5;
        o.Year = 2024;
        o.FirstNumber = 1;
        o.TargetDate = QDate(2024, 5, 10);
        o.OverrideParameters = true;
        o.OverrideReferencesMode = 1;
        o.OverrideExtraDataMode = 1;
        o.Title = QStringLiteral("Trasferimento");
        const bool transferred = TransferDocuments(o, false);
        SetFileOperationRecorder(previous);
        ASSERT_TRUE(transferred);
        ASSERT_TRUE(beforeSave && afterSave);
        ASSERT_FALSE(QFile::exists(TransferRecordPath()));
    }

    // The other station's invoice 1 as it was made, never marked or changed.
    static void ExpectOtherInvoiceUntouched(int party, double total)
    {
        ASSERT_TRUE(readDocument(1, 1));
        EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, party);
        EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.TOT_FATTURA, total);
        EXPECT_EQ(CurrentDocumentKey.Filler.trimmed(), QString());
        ASSERT_NE(CurrentDocumentRows.head(), nullptr);
        EXPECT_EQ(CurrentDocumentRows.head()->REC.CODART, QStringLiteral("altro"));
        FreeDetailRows();
    }
};

TEST_F(TransferMarksTest, TheNextOpeningFindsItsOwnTargetByItsMarkAndNeverTakesAnotherStationsDocument)
{
    std::unique_ptr<test::FolderSnapshot> beforeSave, afterSave;
    TransferTakingSnapshots(beforeSave, afterSave);
    ASSERT_TRUE(readDocument(1, 2));
    const double targetTotal = CurrentDocumentHeader.REC.TOT_FATTURA;
    EXPECT_FALSE(CurrentDocumentKey.Filler.trimmed().isEmpty());
    FreeDetailRows();

    struct Case {
        const char* name;
        const test::FolderSnapshot* kill;
        // Another station saves, under the planned number, an invoice of the note's party with the
        // target's total: by party and total alone it would pass for the target.
        bool lookalike;
        int target;  // where the note must point after the opening; 0 still free
    };
    const Case cases[] = {
        {"target saved at the next number", afterSave.get(), false, 2},
        {"target saved, a lookalike under the planned number", afterSave.get(), true, 2},
        {"killed before the target's key, a lookalike under the planned number", beforeSave.get(), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.kill->Restore();
        ASSERT_TRUE(QFile::exists(TransferRecordPath()));
        if (c.lookalike)
            saveDocument(1, 1, 1, QStringLiteral("altro"), targetTotal);
        test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
        ASSERT_TRUE(CompleteInterruptedTransfer());
        EXPECT_FALSE(QFile::exists(TransferRecordPath()));
        ASSERT_EQ(host.texts().size(), 1);
        EXPECT_TRUE(host.texts().front().contains(c.target > 0 ? QStringLiteral("documento n.2, rimasto interrotto, è stato completato")
                                                               : QStringLiteral("è stato annullato")))
            << host.texts().front().toStdString();
        ExpectOtherInvoiceUntouched(c.lookalike ? 1 : kOtherParty, c.lookalike ? targetTotal : 99);
        ASSERT_TRUE(readDocument(2, 1));
        EXPECT_EQ(CurrentDocumentHeader.REC.TrasfIncass, c.target > 0);
        EXPECT_EQ(int(CurrentDocumentHeader.REC.ImpIncasso), c.target);
        // Exactly one invoice holds the note's row: the target, or none when it was never saved.
        EXPECT_EQ(readDocument(1, 2), c.target > 0);
        EXPECT_FALSE(readDocument(1, 3));
        FreeDetailRows();
    }
}

}  // namespace
}  // namespace zel::transfer_marks_test
