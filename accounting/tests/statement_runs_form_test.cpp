/*
 * Drives the statement runs form through its delete, PDF, print and summary kinds against a small
 * customer archive kept in a test folder. The fixture saves statements for two parties, a scripted
 * dialog host answers the message boxes, and modal scripts stand in for the user in nested forms.
 * Tests set the widgets, queue any answer, click ButtonEsegui, then check the dialog texts, the
 * reloaded statements, the PDF or the grid. Saving and loading both go through the global
 * StatementOperations, so each load replaces what the previous step left there.
 */
#include "accounting/journal_movement_codes.h"
#include "accounting/statement_archive.h"
#include "accounting/statement_runs_form.h"
#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/text_utils.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace zel {
namespace {

// Builds one operation from a day, month, year date. Every caller here leaves either dare or avere
// at zero, so each operation sits on one side only and expected totals can be added up by hand.
RecStatementOperation RunOp(int day, int month, int year, const QString& description, double dare, double avere)
{
    RecStatementOperation o;
    o.Day = quint16(day);
    o.Month = quint16(month);
    o.Year = quint16(year);
    o.Description = description;
    o.Dare = dare;
    o.Avere = avere;
    return o;
}

// Party 7 has three operations, two of them in 2023, and party 14 has two, one of them in 2023.
// Expected texts and counts below depend on these figures, so changing an operation here means
// recalculating them.
class StatementRunsFormTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        SetSystemParameterDefaults();
        ArchiveRootFolder = path("Dati/Archivi/");
        UpdateMasterDataFromStatements = 0;
        // Today is pinned to 10/3/2025, later than every saved operation, so results don't shift
        // with the real clock.
        TodayDay = 10;
        TodayMonth = 3;
        TodayYear = 2025;
        CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 20}}, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        // Codes are 7 and 14 rather than 1 and 2, which keeps a party's code distinct from its
        // position: the summary numbers the same parties 001 and 002.
        for (int i = 1; i <= 2; ++i)
            test::AppendTestElement(*CustomersArchive, i * 7,
                                    test::MakeTestRecord(*CustomersArchive, {{1, QStringLiteral("Cliente %1").arg(i)}}));
        LoadStatementKeys(CustomersArchive.get(), false, false);
        save(7, {RunOp(10, 5, 2023, "Fattura 1", 100, 0), RunOp(20, 6, 2023, "Incasso", 0, 60),
                 RunOp(15, 1, 2024, "Fattura 3", 50, 0)});
        save(14, {RunOp(1, 1, 2023, "Fattura 9", 10, 0), RunOp(2, 2, 2024, "Fattura 10", 20, 0)});
        // Marks both parties as selected, in step with the party count of 2 that most tests pass
        // to the form separately.
        for (ELEM* e = CustomersArchive->PE(); e; e = e->Psucc)
            e->ValidoSel = true;
        host = &test::InstallScriptedDialogHost();
    }
    void TearDown() override
    {
        // Drops whatever modal script a test installed, so it can't answer a form opened by a
        // later test.
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(CustomersArchive);
        test::ArchiveFolderTest::TearDown();
    }
    // Walks the linked list by code and yields null for an unknown one; callers pass only 7 or 14.
    ELEM* party(int code)
    {
        for (ELEM* e = CustomersArchive->PE(); e; e = e->Psucc)
            if (e->CodiceInt == code)
                return e;
        return nullptr;
    }
    void save(int code, const std::vector<RecStatementOperation>& ops)
    {
        // The guard object must stay alive while the statement is written. It ends with this
        // helper, so the form under test runs without it.
        const PostingFileWritesOutsideTransaction testData("the test's own statements");
        StatementOperations = ops;
        // A failed ASSERT leaves only this helper, not the calling test or SetUp, which carry on
        // with the statement unsaved.
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), party(code)));
    }
    // Reloads a party's statement from the archive and flattens it to one string, so a single
    // comparison covers the order, number and content of the operations. Each reads as date,
    // description, dare, avere, for example "15/1/2024 Fattura 3 50 0".
    QString loaded(int code)
    {
        EXPECT_TRUE(LoadPartyStatement(CustomersArchive.get(), party(code)));
        QStringList list;
        for (const RecStatementOperation& o : StatementOperations)
            list << QStringLiteral("%1/%2/%3 %4 %5 %6")
                        .arg(o.Day)
                        .arg(o.Month)
                        .arg(o.Year)
                        .arg(o.Description)
                        .arg(o.Dare)
                        .arg(o.Avere);
        return list.join(QStringLiteral(" | "));
    }

    // Set from a reference handed back by the installer; the fixture never deletes it.
    test::ScriptedDialogHost* host = nullptr;
};

TEST_F(StatementRunsFormTest, DeleteUpToADateKeepsTheCarriedBalance)
{
    TFormStEstC form(StatementRunKind::Delete, CustomersArchive.get(), 2);
    form.show();
    form.ComboOperazioni->setCurrentIndex(1);
    QTest::mouseClick(form.RadioFinoData, Qt::LeftButton);
    form.DateFino->setDate(QDate(2023, 12, 31));
    form.ComboRiporta->setCurrentIndex(1);
    EXPECT_TRUE(form.GroupRiporta->isVisible());
    EXPECT_FALSE(form.GroupConsidera->isVisible());
    EXPECT_TRUE(form.LabelCancella->isVisible());

    // The answer has to be queued before the click, because the confirmation is asked while the
    // click is still being handled.
    host->QueueAnswer(kAnswerYes);  // "Confermi Cancellazione E/C"
    QTest::mouseClick(form.ButtonEsegui, Qt::LeftButton);
    ASSERT_GE(host->shown().size(), 2u);
    EXPECT_EQ(host->shown()[0].request.text, "Confermi Cancellazione E/C");
    // Two operations of party 7 and one of party 14 fall on or before 31/12/2023, which makes 3.
    EXPECT_TRUE(host->texts().contains("3 operazioni cancellate")) << host->texts().join('|').toStdString();
    // The carried line is dated at the cut-off and keeps both sides apart: 100 dare and 60 avere,
    // not a net 40.
    EXPECT_EQ(loaded(7), "31/12/2023 Saldo precedente 100 60 | 15/1/2024 Fattura 3 50 0");
    EXPECT_EQ(loaded(14), "31/12/2023 Saldo precedente 10 0 | 2/2/2024 Fattura 10 20 0");
}

TEST_F(StatementRunsFormTest, PdfRunWritesOneReadableStatementPerParty)
{
    TFormStEstC form(StatementRunKind::Pdf, CustomersArchive.get(), 2);
    form.show();
    // Accepts a print dialog if the run opens one, without requiring it to appear.
    test::ScriptModalFormIfShown<QPrintDialog>([](QPrintDialog&) { return QDialog::Accepted; });
    QTest::mouseClick(form.ButtonEsegui, Qt::LeftButton);
    EXPECT_TRUE(host->texts().contains("Creati 2 E/C in PDF")) << host->texts().join('|').toStdString();
    // The last statement written is the second party's, read back from its PDF.
    ASSERT_TRUE(QFile::exists(CreatedFilePath)) << CreatedFilePath.toStdString();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), CreatedFilePath, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Fattura 10")) << text.toStdString();
    // Fattura 3 belongs to the first party, so its absence shows that the parties' statements
    // aren't merged into one file.
    EXPECT_FALSE(text.contains("Fattura 3")) << text.toStdString();
}

TEST_F(StatementRunsFormTest, ADeleteAnsweredNoChangesNothing)
{
    TFormStEstC form(StatementRunKind::Delete, CustomersArchive.get(), 2);
    form.show();
    host->QueueAnswer(kAnswerNo);
    QTest::mouseClick(form.ButtonEsegui, Qt::LeftButton);
    // Just the confirmation was shown; a run that went ahead would add a result message.
    EXPECT_EQ(host->shown().size(), 1u);
    EXPECT_EQ(loaded(14), "1/1/2023 Fattura 9 10 0 | 2/2/2024 Fattura 10 20 0");
}

TEST_F(StatementRunsFormTest, ThresholdsAndToleranceOutliveTheProgramRunAndAZeroStartsAsACent)
{
    SetPersonalisationDefaults();
    {
        TFormStEstC form(StatementRunKind::Delete, CustomersArchive.get(), 2);
        form.show();
        form.EditMinore->setText(QStringLiteral("0"));
        form.EditMaggiore->setText(QStringLiteral("250"));
        form.EditAbbuono->setText(QStringLiteral("0,5"));
        // Refusing the deletion still has to keep the typed values, so the test needs no actual
        // run to store them.
        host->QueueAnswer(kAnswerNo);
        QTest::mouseClick(form.ButtonEsegui, Qt::LeftButton);
    }
    // The next program run reads them back from the personalisation file.
    SavePersonalisationFile();
    // Resetting to defaults wipes the values in memory, so what the next form shows can only have
    // come from the file.
    SetPersonalisationDefaults();
    LoadPersonalisationFile();
    // A different run kind reads the values back, showing that they are shared between kinds. The
    // zero returns as 0,01 and the others are formatted to two decimals.
    TFormStEstC form(StatementRunKind::Print, CustomersArchive.get(), 2);
    EXPECT_EQ(form.EditMinore->text(), "0,01");
    EXPECT_EQ(form.EditMaggiore->text(), "250,00");
    EXPECT_EQ(form.EditAbbuono->text(), "0,50");
}

// The selectors outlive the program run as well; a personalisation file without them (the
// defaults) opens on every operation, no carry and every box off.
TEST_F(StatementRunsFormTest, SelectorsOutliveTheProgramRun)
{
    SetPersonalisationDefaults();
    // Condenses the two combo indexes and three check boxes into one list, so a mismatch shows the
    // whole state at once. The date radio button set below isn't part of it.
    const auto selectors = [](const TFormStEstC& form) {
        return QStringList{QString::number(form.ComboOperazioni->currentIndex()),
                           QString::number(form.ComboRiporta->currentIndex()),
                           form.CheckAperte->isChecked() ? "aperte" : "-",
                           form.CheckRidistribuisci->isChecked() ? "ridistribuisci" : "-",
                           form.CheckPiuEC->isChecked() ? "piu" : "-"};
    };
    {
        TFormStEstC form(StatementRunKind::Delete, CustomersArchive.get(), 2);
        EXPECT_EQ(selectors(form), (QStringList{"0", "0", "-", "-", "-"}));
        form.show();
        form.ComboOperazioni->setCurrentIndex(1);
        form.RadioDaData->setChecked(true);
        form.ComboRiporta->setCurrentIndex(2);
        form.CheckAperte->setChecked(true);
        form.CheckRidistribuisci->setChecked(true);
        form.CheckPiuEC->setChecked(true);
        host->QueueAnswer(kAnswerNo);
        QTest::mouseClick(form.ButtonEsegui, Qt::LeftButton);
    }
    SavePersonalisationFile();
    SetPersonalisationDefaults();
    LoadPersonalisationFile();
    TFormStEstC form(StatementRunKind::Print, CustomersArchive.get(), 2);
    EXPECT_EQ(selectors(form), (QStringList{"1", "2", "aperte", "ridistribuisci", "piu"}));
}

TEST_F(StatementRunsFormTest, BalanceFilterOnlyForSeveralPartiesInSelectModeAndNeverForDelete)
{
    struct Case {
        StatementRunKind kind;
        int parties;
        bool shown;
    };
    for (const Case c : {Case{StatementRunKind::Print, 1, false}, Case{StatementRunKind::Print, 2, true},
                         Case{StatementRunKind::Summary, 3, true}, Case{StatementRunKind::Delete, 3, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.parties);
        TFormStEstC form(c.kind, CustomersArchive.get(), c.parties);
        form.show();
        form.ComboOperazioni->setCurrentIndex(1);
        // The filter combo is set even where its group is hidden: BalanceFilter must then ignore
        // the leftover index and report All.
        form.ComboConsidera->setCurrentIndex(3);
        EXPECT_EQ(form.GroupConsidera->isVisible(), c.shown);
        EXPECT_EQ(form.BalanceFilter(), c.shown ? StatementBalanceFilter::Below : StatementBalanceFilter::All);
        EXPECT_EQ(form.EditMinore->isVisible(), c.shown);
    }
}

TEST_F(StatementRunsFormTest, SummaryRunShowsTheSingleOperationsWithoutSorting)
{
    QStringList names;
    QStringList drawing;
    // Starts as true so that the test fails if the script never runs.
    bool sortShown = true;
    HighlightIncomeExpenseRows = true;
    GridFixedColour = 0x00FFFF;
    // Runs while the click on ButtonEsegui is still in progress and copies the grid out, since the
    // summary form can't be inspected after it closes. Grid rows count from 1 and the lists from
    // 0, so row 5 is names[4].
    test::ScriptModalForm<TFormRpEstC>([&](TFormRpEstC& summary) {
        sortShown = !summary.ButtonOrdina->isHidden();
        for (int r = 1; r <= summary.UsedRows(); ++r) {
            names << GridCellText(summary.StringGrid1, r, 1) + "=" + GridCellText(summary.StringGrid1, r, 4);
            drawing << summary.CellTextColour(r, 1).name() + " " + QString::number(summary.CellBackground(r, 1), 16);
        }
        return QDialog::Accepted;
    });
    TFormStEstC form(StatementRunKind::Summary, CustomersArchive.get(), 2);
    form.show();
    form.ComboOperazioni->setCurrentIndex(1);
    QTest::mouseClick(form.CheckSingole, Qt::LeftButton);
    QTest::mouseClick(form.ButtonEsegui, Qt::LeftButton);
    EXPECT_FALSE(sortShown);
    // Ten rows: header, three operations, totals and a blank row for the first party, then header,
    // two operations and totals for the second. Stopping here on a mismatch protects the indexing
    // below.
    ASSERT_EQ(names.size(), 10) << names.join('|').toStdString();
    EXPECT_TRUE(names[0].startsWith("> > >  001 - ")) << names[0].toStdString();
    // The balance is avere minus dare: 60 - 150 = -90.
    EXPECT_EQ(names[4], "001 - Totali ---> Dare 150,00   ---> Avere 60,00=-90,00");
    EXPECT_EQ(names[5], "=");
    EXPECT_TRUE(names[6].startsWith("> > >  002 - ")) << names[6].toStdString();
    // The balance starts again after the first party's totals.
    EXPECT_EQ(names[7], "002 - (-01/01/2023) Fattura 9=-10,00");
    // A zero avere total prints as nothing, hence the gap before the equals sign.
    EXPECT_EQ(names[9], "002 - Totali ---> Dare 30,00   ---> Avere =-30,00");
    EXPECT_TRUE(StatementSummaryLines().empty());
    // Header rows in their colour, a Dare-only row red and an Avere-only one green, the totals row
    // darkened from the plain row colour.
    ASSERT_EQ(drawing.size(), 10);
    // The colour 0x00FFFF prints in hex without leading zeros, and the space in front makes the
    // match cover the whole number.
    EXPECT_TRUE(drawing[0].endsWith(" ffff")) << drawing[0].toStdString();
    EXPECT_TRUE(drawing[1].startsWith("#ff0000")) << drawing[1].toStdString();
    EXPECT_TRUE(drawing[2].startsWith("#008000")) << drawing[2].toStdString();
    // The expected shade is derived from the plain colour of the same cell, row 5 column 1, so it
    // follows any change to the grid's colours.
    EXPECT_EQ(drawing[4], "#000000 " + QString::number(ShiftColourBrightness(CommonGridCellColour(5, 1, -1, -1, -1), -12), 16));
}

}  // namespace
}  // namespace zel
