// A quantity the sale cannot hold, typed at the counter: the sale is refused, naming the row and its
// quantity, and nothing of it is stored as "inf" or cut. (The 309-digit quantity did not read, and the
// sale went on to post a movement of quantity 0 after asking about a zero total.)

#include "archive/field_roles.h"
#include "archive/personalisation.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/retail_services.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cmath>

namespace zel::counter_quantity_limits_test {
namespace {

class CounterQuantityLimitsTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        test::DispatchFolderTest::SetUp();
        writeRecords(QStringLiteral("ARTICOLI"), 2, {{1, "A         Articolo A"}});
        test::UseProgramFolder(base());
        ArchiveRootFolder = DataFolder + "Archivi/";
        JournalFolder = ArchiveRootFolder;
        SetWaitSecondsHandler([](double) {});
        SetPersonalisationDefaults();
        PersonalisationFlag(365) = false;
        ASSERT_TRUE(test::OpenStandardArchivesAfresh());
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        test::DispatchFolderTest::TearDown();
    }

    // Types into the cell with real keys and presses Enter.
    static void type(TFormVenDet& f, int row, int letter, const QString& text)
    {
        f.JvSg->setCurrentCell(row, f.Column(letter));
        f.JvSg->setFocus();
        test::RealKeyClicks(f.JvSg, text);
        test::RealKeyClick(f.JvSg, Qt::Key_Return);
    }

    // The quantities of the sale's movements in the stock ledger.
    static std::vector<double> ledgerQuantities()
    {
        std::vector<double> quantities;
        if (OpenStockLedger(2024, true, false)) {
            REC_PNOT2v m;
            for (int i = 1; ReadStockMovement(m, i); ++i)
                if (m.nBolFat.trimmed() == QStringLiteral("V-01"))
                    quantities.push_back(m.QTA);
            ChiudiPnot(2024);
        }
        return quantities;
    }

    // The data files that hold a text written from a number that is none ("inf", "nan").
    QStringList filesWithInfinity() const
    {
        QStringList found;
        QDirIterator files(path("Dati"), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll().toLower();
            if (bytes.contains(" inf") || bytes.contains("inf ") || bytes.contains("nan "))
                found << file;
        }
        return found;
    }
};

TEST_F(CounterQuantityLimitsTest, AQuantityTooLargeForTheLedgerIsRefusedByNameAndNothingIsStoredAsInf)
{
    test::ScriptedDialogHost& host = dialogs();
    host.SetDefaultAnswer(kAnswerYes);
    bool shown = false;
    bool posted = true;
    QString quantityCell;
    test::ScriptModalForm<TFormVenDet>([&](TFormVenDet& f) {
        shown = true;
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.DateEditData->setDate(QDate(2024, 5, 10));
        f.CheckBoxPrimaNota->setChecked(false);
        type(f, 1, kCounterCode, QStringLiteral("A"));
        type(f, 1, kCounterQuantity, QStringLiteral("1e308"));
        type(f, 1, kCounterPrice, QStringLiteral("10"));
        quantityCell = GridCellText(f.JvSg, 1, f.Column(kCounterQuantity));
        const qsizetype before = host.texts().size();
        test::RealClick(f.BtnAggiorna);
        posted = host.texts().mid(before).join(u'\n').contains(QStringLiteral("La vendita N."));
        return int(QDialog::Rejected);
    });
    OpenCounterSaleForm(true, false, 0);
    InstallModalFormRunner(nullptr);
    ASSERT_TRUE(shown);
    const QString told = host.texts().join(u'\n');
    SCOPED_TRACE(told.toStdString());
    SCOPED_TRACE(quantityCell.toStdString());
    EXPECT_FALSE(posted);
    // The refusal names the row and its quantity; the sale is not posted, so no question follows.
    EXPECT_TRUE(told.contains(QStringLiteral("Quantità troppo grande alla riga 1: 1000000000000000")));
    EXPECT_TRUE(told.contains(QStringLiteral("La vendita non è stata registrata")));
    EXPECT_FALSE(told.contains(QStringLiteral("Totale vendita = 0")));
    // The cell keeps the whole number typed, never "inf".
    EXPECT_FALSE(quantityCell.contains(QStringLiteral("inf"), Qt::CaseInsensitive));
    EXPECT_EQ(ledgerQuantities(), std::vector<double>());
    EXPECT_EQ(filesWithInfinity(), QStringList());
}

}  // namespace
}  // namespace zel::counter_quantity_limits_test
