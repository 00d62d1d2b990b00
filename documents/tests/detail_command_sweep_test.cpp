// Every command of the detail editor run once in an editing session, modal windows refused: none
// answers "Funzione non ancora disponibile" but the parts docs/limitations.md lists among what the program
// does not do.

#include "archive/file_dialogs.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/shell_open.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/header_form.h"
#include "documents/number_dialog.h"
#include "documents/tests/session_archives.h"
#include "testsupport/command_sweep.h"
#include "testsupport/modal_script.h"

#include <QTableWidget>

namespace zel {
namespace {

// The detail editor's commands whose parts are not built, each listed in docs/limitations.md.
const QStringList kNotBuilt = {
    "Produzione Manuale", "Produzione Automatica",       // the production run
    "Riepilogo Articoli",                                // the article summary
};

class DetailCommandSweepTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        WorkingYear = 2024;
        CurrentDocumentYear = 2024;
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}}, AArticoli78,
                                                QStringLiteral("ARTICOLI"));
        ArticlesArchive->DAT.CorrCampiDef3[1] = 1;
        ArticlesArchive->DAT.CorrCampiDef3[3] = 2;
        test::WriteRecordFile(ArticlesArchive.get(), 3, {});
        test::AppendTestElement(*ArticlesArchive, 1,
                                test::MakeTestRecord(*ArticlesArchive, {{1, QStringLiteral("VITE")}, {2, QStringLiteral("Vite")}}));
        CustomersArchive = test::MakeSessionParties(AClienti7, QStringLiteral("CLIENTI"), "Rossi Srl");
        SuppliersArchive = test::MakeSessionParties(AFornitori7, QStringLiteral("FORNITOR"), "Rossi Srl");
        InstallFileDialogChooser([](const FileDialogRequest&) { return std::optional<QString>(); });
        InstallShellOpenHandler([](const QUrl&) { return true; });
        InstallProgramStarter([](const QString&, const QStringList&, const QString&) { return false; });
        dialogs().SetDefaultAnswer(kAnswerNo);
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        InstallShellOpenHandler(nullptr);
        InstallProgramStarter(nullptr);
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        test::ArchiveFolderTest::TearDown();
    }
};

TEST_F(DetailCommandSweepTest, OnlyThePartsNotBuiltAnswerThatTheyAreNotAvailable)
{
    for (const int kind : {1, 5}) {
        SCOPED_TRACE(kind);
        bool inDetail = false;
        QStringList refused;
        test::CommandSweep sweep;
        // The number, the party chosen in the search window, the header and the detail; in the
        // detail every command runs.
        test::ScriptModalFormSequence(
            test::On<TFormNumFat>([](TFormNumFat& number) { number.BitBtn1Click(); }),
            test::On<TFormRicer>(test::TakeTheFirstElement),
            test::On<TFormMfat1>([](TFormMfat1& header) {
                header.BitBtn4Click();
                return QDialog::Accepted;
            }),
            test::On<TFormMfat3>([&](TFormMfat3& form) {
                TFormMfat3* detail = &form;
                inDetail = true;
                // The search window takes the first element, as the session's search did; every
                // other form is closed unanswered.
                InstallModalFormRunner([&refused](QDialog& other) {
                    if (auto* search = dynamic_cast<TFormRicer*>(&other))
                        return test::TakeTheFirstElement(*search);
                    refused << QString::fromLatin1(other.metaObject()->className());
                    return int(QDialog::Rejected);
                });
                detail->show();
                // One row, so that the commands on rows are enabled.
                SetGridCellText(detail->JvSg, 1, DetailColumnPosition(1), QStringLiteral("VITE"));
                SetGridCellText(detail->JvSg, 1, DetailColumnPosition(2), QStringLiteral("Vite"));
                SetGridCellText(detail->JvSg, 1, DetailColumnPosition(3), QStringLiteral("2"));
                NoteDetailCellEdited(1);
                sweep = test::SweepFormCommands(detail, dialogs());
                detail->CloseDetailFormWithCode(-10);
                return QDialog::Accepted;
            }));
        OpenDocumentEditor(kind, 3, 0, 0, 0, 0, 1, 1, 0, 0);
        ASSERT_TRUE(inDetail) << refused.join(" | ").toStdString() << " / "
                              << dialogs().texts().join(" | ").toStdString();
        EXPECT_GT(sweep.swept.size(), 100) << sweep.swept.join(" | ").toStdString();
        for (const QString& caption : sweep.notAvailable)
            EXPECT_TRUE(kNotBuilt.contains(caption)) << caption.toStdString() << " among "
                                                     << sweep.notAvailable.join(" | ").toStdString();
        InstallModalFormRunner(nullptr);
    }
}

}  // namespace
}  // namespace zel
