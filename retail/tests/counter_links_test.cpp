// Links planted in the shared folder in place of a file a counter sale writes (the stock ledger, the
// month's totals, a sheet, its pending-totals mark, the articles' file), to a file outside or to none:
// the sale posted through the counter window is refused by the link's name, the outside file keeps
// its bytes, no target is made, and nothing of the sale is written.

#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "archive/personalisation.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/retail_services.h"
#include "retail/tests/counter_sale_one.h"
#include "testsupport/kill_trials.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"

#include <QDir>
#include <QFile>

namespace zel::counter_links_test {
namespace {

// The three accounts handed to the posting; the check for registrations uses the first alone.
const char* const kAccounts[3] = {"01 Cassa", "05 IVA", "06 Ricavi"};

class CounterLinksTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        test::DispatchFolderTest::SetUp();
        writeRecords(QStringLiteral("ARTICOLI"), 2, {{1, "A         Articolo A"}, {2, "B         Articolo B"}});
        ArchiveRootFolder = DataFolder + "Archivi/";
        JournalFolder = ArchiveRootFolder;
        SetWaitSecondsHandler([](double) {});
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                            "CS004\r\nAcquisti\r\nCS005\r\nIVA\r\nCS006\r\nRicavi\r\n");
        SetPersonalisationDefaults();
        PersonalisationFlag(365) = false;
        dialogs().SetDefaultAnswer(kAnswerNo);
        // Opened after the article records and the accounts file are written, so that the archives
        // are read with them in place.
        ASSERT_TRUE(test::OpenStandardArchivesAfresh());
        // Beside Dati and not in it: the snapshots cover Dati, so the outside file has to be
        // written anew for each case.
        ASSERT_TRUE(QDir().mkpath(path("Fuori")));
    }

    // The sale's stock movements in the year's ledger.
    int stockMovements()
    {
        int count = 0;
        // A ledger that does not open counts as 0, the same result as one without the sale's
        // movements.
        if (OpenStockLedger(2024, true, false)) {
            REC_PNOT2v m;
            for (int i = 1; ReadStockMovement(m, i); ++i)
                count += m.nBolFat.trimmed() == QStringLiteral("V-01") ? 1 : 0;
            ChiudiPnot(2024);
        }
        return count;
    }
};

TEST_F(CounterLinksTest, ASaleNeverWritesThroughALink)
{
    // The active account is set before the paths are asked for, because GetJournalSheetPath is
    // given a month and a year but no account.
    ActiveAccountNumber = QStringLiteral("01");
    SetActiveAccountType(GetAccountTypeByNumber(1));
    const QString sheet = GetJournalSheetPath(5, 2024);
    const struct {
        const char* what;
        QString link;
    } planted[] = {
        {"the stock ledger", path("Dati/Archivi/PnotaMag_.a24")},
        {"the month totals", GetMonthlyTotalsPath(QStringLiteral("01"), 2024)},
        {"a sheet", sheet},
        {"a pending-totals mark", MonthlyTotalsPendingMarkPath(sheet)},
        {"the articles' file", path("Dati/Archivi/ARTICOLI.A1R")},
    };
    for (const auto& p : planted) {
        // Five files with two kinds of link make ten cases. A link to no file matters by itself,
        // since opening it for writing would create the target.
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(p.what) + (dangling ? ", to no file" : ", to a file outside"));
            writeFile("Fuori/esterno.dat", "fuori");
            // Taken before the link is planted, so the Restore at the end of the case gives the
            // next one a folder with neither link nor sale.
            const test::FolderSnapshot untouched(path("Dati"));
            const QString target = path(dangling ? "Fuori/nuovo.dat" : "Fuori/esterno.dat");
            const QString aside = p.link + QStringLiteral(".vero");
            // Starts as true so that the case fails if the counter window never opens and the
            // script never assigns it.
            bool posted = true;
            dialogs().Clear();
            test::ScriptModalForm<TFormVenDet>([&](TFormVenDet& form) {
                // Planted with the window open, its archives loaded.
                if (QFile::exists(p.link)) {
                    // The real file keeps its bytes under the other name. A file that does not
                    // exist yet is not moved, and the clean-up below then finds nothing to put
                    // back.
                    EXPECT_TRUE(QFile::rename(p.link, aside));
                }
                // QFile::link does not replace an existing file, so the real one must have been
                // moved away first.
                EXPECT_TRUE(QFile::link(target, p.link));
                posted = test::PostCounterSaleOne(form, kAccounts);
                return int(QDialog::Rejected);
            });
            OpenCounterSaleForm(true, false, 0);
            InstallModalFormRunner(nullptr);
            EXPECT_FALSE(posted);
            const QString told = dialogs().texts().join(u'|');
            // The message must carry the path of the link itself, which tells the user which file
            // in the shared folder to look at.
            EXPECT_TRUE(told.contains("Il file " + p.link + " è un collegamento a ")) << told.toStdString();
            EXPECT_EQ(readFile("Fuori/esterno.dat"), "fuori");
            // Checked in both kinds of case; in the dangling one this file would appear if a write
            // had followed the link.
            EXPECT_FALSE(QFile::exists(path("Fuori/nuovo.dat")));
            // Removes the link and leaves its target. The real file must be back under its name
            // before the counts below, or the ledger would be looked for where nothing lies.
            EXPECT_TRUE(QFile::remove(p.link));
            if (QFile::exists(aside)) {
                EXPECT_TRUE(QFile::rename(aside, p.link));
            }
            EXPECT_EQ(stockMovements(), 0);
            // The sale's first registration stands for the journal here: account 01 with the (Imp)
            // text must have none.
            EXPECT_EQ(CountJournalRegistrations(10, 5, 2024, QString::fromLatin1(kAccounts[0]), QStringLiteral("VEN01"),
                                                QStringLiteral("Vendita n.01 Vendita al dettaglio (Imp)")),
                      0);
            untouched.Restore();
        }
    }
}

}  // namespace
}  // namespace zel::counter_links_test
