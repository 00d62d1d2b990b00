// The choice of year, number and series before a document is inserted or opened: the proposal from
// the number file of the chosen year and series, the owner of an existing number, the questions on
// suspicious numbers, the counter reset, the run of insertions, and the series chosen on cancel.

#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "documents/header_party.h"
#include "documents/number_dialog.h"
#include "documents/series_dialog.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

namespace zel {
namespace {

// Drives the year, number and series dialog through ShowDocumentNumberDialog, with a scripted step
// in place of the user. Tests seed number files and stored documents, set the global year and
// series to a starting state, and call run, whose step works on the shown form and closes it. The
// outcome is then read from the same globals, which the dialog writes back. The seeding helpers
// move these globals as well, leaving year, series and number at their last arguments, so a test
// that needs a certain start sets them again afterwards.
class NumberDialogTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        InstallDocumentServices();
        // The day is pinned to 10 May 2024, so results do not depend on when the tests run.
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        // With three series for the kind, the dialog's radio group has three buttons; the tests
        // use indexes 0 to 2.
        SeriesCounts[size_t(GetDocumentKindSlot())] = 3;
        SetCurrentSeriesIndex(0);
    }
    void TearDown() override
    {
        // The runner goes before the base teardown, so that no scripted step stays installed for
        // the next test.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Number files are separate for each year and series, and the number written is the last one
    // used, not the next. After 11, insert mode proposes 12 while modify mode opens on 11 itself.
    static void setLastNumber(int year, int series, int number)
    {
        CurrentDocumentYear = year;
        SetCurrentSeriesIndex(series);
        CurrentDocumentNumber = number;
        ASSERT_TRUE(WriteLastDocumentNumber());
    }
    // Clearing the header, key and rows first keeps data of an earlier document out of this one.
    // The party code goes into both header and key. The number file is not touched here, so a test
    // that wants this number to be the last one also calls setLastNumber.
    static void storeDocument(int year, int series, int number, const QString& party, int partyCode)
    {
        CurrentDocumentYear = year;
        SetCurrentSeriesIndex(series);
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        CurrentDocumentHeader.REC.DestFattNom1 = party;
        // Holds a single ampersand, which the number dialog doubles in its label: "Fattura && co".
        CurrentDocumentHeader.REC.NomeDoc = QStringLiteral("Fattura & co");
        CurrentDocumentHeader.REC.NOMECLIFATT = partyCode;
        CurrentDocumentKey.NOMECLIFATT = partyCode;
        ASSERT_TRUE(SaveCurrentDocument(true));
    }

    // Shows the dialog, hands it to the step and returns its answer.
    static bool run(bool modify, const std::function<void(TFormNumFat&)>& step, int partyToMatch = 0,
                    bool multiple = false)
    {
        // The script must be installed before the dialog call, because the form reaches it from
        // inside that call. The step has to close the form by one of its buttons; the result is
        // read after that.
        test::ScriptModalForm<TFormNumFat>([&](TFormNumFat& form) {
            form.show();
            step(form);
            return form.result();
        });
        return ShowDocumentNumberDialog(modify, false, multiple, partyToMatch, QStringLiteral("fatture.html"));
    }
};

TEST_F(NumberDialogTest, ProposesTheNextNumberOfTheChosenYearAndSeriesAndShowsTheOwner)
{
    // The three files hold 11, 40 and 4, so the proposals expected below are 12, 41 and 5.
    setLastNumber(2024, 0, 11);
    setLastNumber(2023, 0, 40);
    setLastNumber(2024, 1, 4);
    storeDocument(2024, 0, 11, QStringLiteral("Rossi Srl"), 1);
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    const bool confirmed = run(false, [](TFormNumFat& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Seleziona Anno e N. progressivo: Fattura"));
        EXPECT_EQ(f.SpinEdit1->value(), 12);
        // The proposal is locked until CheckBox_Mod is ticked further down; only then can a number
        // be typed.
        EXPECT_FALSE(f.SpinEdit1->isEnabled());
        EXPECT_TRUE(f.Label4->isHidden());
        EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("Inserisci"));
        EXPECT_EQ(f.RadioGroup1->count(), 3);
        EXPECT_FALSE(f.RadioGroup1->isHidden());
        // Another year and another series take their own number files.
        f.SpinEdit2->setValue(2023);
        EXPECT_EQ(f.SpinEdit1->value(), 41);
        f.SpinEdit2->setValue(2024);
        test::RealClick(f.RadioGroup1->buttons()->button(1));
        EXPECT_EQ(f.SpinEdit1->value(), 5);
        // Back to the first series, because document 11 was stored there and the lookup below goes
        // by year, series and number.
        test::RealClick(f.RadioGroup1->buttons()->button(0));
        // An existing number shows its party.
        f.CheckBox_Mod->setChecked(true);
        EXPECT_TRUE(f.SpinEdit1->isEnabled());
        EXPECT_FALSE(f.BitBtn3->isHidden());
        f.SpinEdit1->setValue(11);
        EXPECT_FALSE(f.Label4->isHidden());
        EXPECT_EQ(f.Label3_VisCli->text(), QStringLiteral("Rossi Srl"));
        EXPECT_EQ(f.Label_NomeDoc->text(), QStringLiteral("Fattura && co"));
        // The caption follows the number: "Inserisci" while it is free, "Modifica" once it belongs
        // to a stored document.
        EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("Modifica"));
        // Not posted: the undo of its postings is offered but not enabled.
        EXPECT_FALSE(f.Button_CancAgg->isHidden());
        EXPECT_FALSE(f.Button_CancAgg->isEnabled());
        EXPECT_TRUE(f.Label_agg->isHidden());
        // 12 has no document, so the undo button goes away again and the dialog is confirmed as an
        // insertion of the proposed number.
        f.SpinEdit1->setValue(12);
        EXPECT_TRUE(f.Button_CancAgg->isHidden());
        f.BitBtn1Click();
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(CurrentDocumentNumber, 12);
    EXPECT_EQ(CurrentDocumentYear, 2024);
    EXPECT_EQ(GetCurrentSeriesIndex(), 0);
}

TEST_F(NumberDialogTest, ModifyModeOnAnEmptySeriesAndAgainstAParty)
{
    // With neither a number file nor a document the dialog falls back to number 1, and the confirm
    // button is disabled because there is nothing to modify. CheckBox_Mod is hidden since the
    // number can be edited from the start in this mode.
    run(true, [](TFormNumFat& f) {
        EXPECT_EQ(f.SpinEdit1->value(), 1);
        EXPECT_TRUE(f.SpinEdit1->isEnabled());
        EXPECT_TRUE(f.CheckBox_Mod->isHidden());
        EXPECT_FALSE(f.BitBtn1->isEnabled());
        f.BitBtn2Click();
    });

    // This document belongs to party 2, while the run below looks for party 1; the mismatch brings
    // up the override box.
    storeDocument(2024, 0, 3, QStringLiteral("Verdi Spa"), 2);
    setLastNumber(2024, 0, 3);
    const bool confirmed = run(
        true,
        [](TFormNumFat& f) {
            EXPECT_EQ(f.SpinEdit1->value(), 3);  // the last number
            EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("Modifica"));
            // The document is not of the party the caller looks for.
            EXPECT_FALSE(f.CheckBox3->isHidden());
            EXPECT_EQ(f.CheckBox3->text(), QStringLiteral("Modifica comunque"));
            // Confirming stays blocked until the override is ticked, and the tick alone is enough
            // to release it.
            EXPECT_FALSE(f.BitBtn1->isEnabled());
            // A check box takes clicks on its box and caption only.
            test::RealClick(f.CheckBox3, QPoint(8, f.CheckBox3->height() / 2));
            EXPECT_TRUE(f.CheckBox3->isChecked());
            EXPECT_FALSE(f.CheckBox3->isHidden());
            EXPECT_TRUE(f.BitBtn1->isEnabled());
            test::RealClick(f.BitBtn1);
        },
        1);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(CurrentDocumentNumber, 3);
}

TEST_F(NumberDialogTest, APostedDocumentShowsItsWarningAndItsUndoInFull)
{
    // The document is built by hand because storeDocument cannot set the posting flag. Clearing
    // has to come before the fields are filled, or it would wipe them.
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    CurrentDocumentNumber = 4;
    ClearDocumentHeader();
    ClearDocumentKey();
    FreeDetailRows();
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Rossi Srl");
    CurrentDocumentHeader.REC.NOMECLIFATT = 1;
    // This flag makes the document count as posted. Without it the first test gets "Modifica" and
    // a disabled undo; with it the dialog offers "Visualizza" and an enabled undo.
    CurrentDocumentHeader.REC.ScaricatoMag = 1;
    CurrentDocumentKey.NOMECLIFATT = 1;
    ASSERT_TRUE(SaveCurrentDocument(true));
    // The last number is 5 but only 4 has a document, so the dialog opens without the warning and
    // has to make room for it when the number changes.
    setLastNumber(2024, 0, 5);
    run(true, [](TFormNumFat& f) {
        // Opened on a number without a document, then moved to the posted one: the dialog grows.
        EXPECT_EQ(f.SpinEdit1->value(), 5);
        EXPECT_TRUE(f.Label_agg->isHidden());
        f.SpinEdit1->setValue(4);
        EXPECT_FALSE(f.Label_agg->isHidden());
        EXPECT_TRUE(f.Button_CancAgg->isEnabled());
        EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("Visualizza"));
        // The layout is checked while the warning and the undo button are both in view, after the
        // form has changed its size, so parts that overlap or are cut off in that state are
        // caught.
        const QStringList faults = test::FormCheckFaults(&f);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        f.BitBtn2Click();
    });
}

TEST_F(NumberDialogTest, SuspiciousNumbersAreQuestionedAndNoPutsTheProposalBack)
{
    // The last number 9 gives the proposal 10, and jumps are measured from that proposal: 160 - 10
    // = 150 and 1000000 - 10 = 999990. Typing 110 is a jump of 100 and passes without a question.
    setLastNumber(2024, 0, 9);
    // The answers are used up in the order the questions appear, and chosen is the number left in
    // CurrentDocumentNumber once the dialog has closed.
    struct Case {
        int typed;
        std::vector<int> answers;
        int chosen;
        std::vector<QString> questions;
    };
    const QString jump = QStringLiteral("Attenzione! Nel numero progressivo esiste un salto di 150. Continuo");
    const QString huge = QStringLiteral("Attenzione! Numero progressivo troppo grande. Continuo");
    // In the last case the size question gets Yes, the jump question gets Yes and the second size
    // question gets No, which puts the number back to 10.
    const Case cases[] = {
        {160, {kAnswerNo}, 10, {jump}},
        {160, {kAnswerYes}, 160, {jump}},
        {110, {}, 110, {}},
        // A huge number is questioned already while it is typed.
        {1000000, {kAnswerYes, kAnswerYes, kAnswerNo}, 10,
         {huge, QStringLiteral("Attenzione! Nel numero progressivo esiste un salto di 999990. Continuo"), huge}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Drops the questions of the previous case, so that the count and the indexes below refer
        // to this case only.
        dialogs().Clear();
        for (int answer : c.answers)
            dialogs().QueueAnswer(answer);
        // Confirming does not advance the number file: after 160 was chosen the next cases still
        // start from 10, as the jump of 999990 shows.
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        // The dialog is confirmed even after a No: the refused number is replaced by the proposal
        // instead of the dialog being cancelled.
        EXPECT_TRUE(run(false, [&](TFormNumFat& f) {
            f.CheckBox_Mod->setChecked(true);
            f.SpinEdit1->setValue(c.typed);
            f.BitBtn1Click();
        }));
        EXPECT_EQ(CurrentDocumentNumber, c.chosen);
        // Stops the test on a different count, because the loop below indexes the shown dialogs by
        // the expected ones.
        ASSERT_EQ(dialogs().shown().size(), c.questions.size());
        // Only the end of a text is compared, so a lead-in before the question does not matter.
        for (size_t i = 0; i < c.questions.size(); ++i)
            EXPECT_TRUE(dialogs().shown()[i].request.text.endsWith(c.questions[i])) << dialogs().shown()[i].request.text.toStdString();
    }
}

TEST_F(NumberDialogTest, CounterResetWritesTheNumberBeforeTheChosenOne)
{
    setLastNumber(2024, 0, 60);
    run(false, [](TFormNumFat& f) {
        f.CheckBox_Mod->setChecked(true);
        f.SpinEdit1->setValue(50);
        // The reset is written at the click. The form is cancelled right afterwards, and the file
        // still keeps the new value.
        test::RealClick(f.BitBtn3);
        f.BitBtn2Click();
    });
    // Reads the number file afresh and leaves last number plus one in CurrentDocumentNumber, so 50
    // here means that 60 was replaced by 49.
    GetNextDocumentNumber();
    EXPECT_EQ(CurrentDocumentNumber, 50);  // the file holds 49
    run(false, [](TFormNumFat& f) {
        EXPECT_EQ(f.SpinEdit1->value(), 50);
        f.BitBtn2Click();
    });
}

TEST_F(NumberDialogTest, CancelKeepsTheChosenSeriesAndARunRemembersSeriesAndYear)
{
    // Cancelling returns false, yet the series picked in the form is still written back to the
    // global index.
    EXPECT_FALSE(run(false, [](TFormNumFat& f) {
        f.RadioGroup1->setItemIndex(1);
        f.BitBtn2Click();
    }));
    EXPECT_EQ(GetCurrentSeriesIndex(), 1);

    // "Default" makes the chosen series the kind's default.
    run(false, [](TFormNumFat& f) {
        f.RadioGroup1->setItemIndex(2);
        // The default is stored at the click too, so the cancel that follows does not take it
        // back.
        test::RealClick(f.Button1_def);
        f.BitBtn2Click();
    });
    EXPECT_EQ(GetDefaultSeriesIndex(), 2);

    setLastNumber(2023, 1, 7);
    // The seeding left the year at 2023. It goes back to 2024 so that the remembered 2023 must
    // come from the spin box.
    CurrentDocumentYear = 2024;
    EXPECT_TRUE(run(
        false,
        [](TFormNumFat& f) {
            // CheckBox2 is offered because the call allows several insertions. The box for keeping
            // the same customer appears only after CheckBox2 is ticked.
            EXPECT_FALSE(f.CheckBox2->isHidden());
            EXPECT_TRUE(f.CheckBox1->isHidden());
            test::RealClick(f.CheckBox2, QPoint(8, f.CheckBox2->height() / 2));
            EXPECT_FALSE(f.CheckBox1->isHidden());
            EXPECT_EQ(f.CheckBox1->text(), QStringLiteral("Utilizzando sempre lo stesso Cliente"));
            test::RealClick(f.CheckBox1, QPoint(8, f.CheckBox1->height() / 2));
            f.SpinEdit2->setValue(2023);
            test::RealClick(f.RadioGroup1->buttons()->button(1));
            f.BitBtn1Click();
        },
        0, true));
    // The choices of a run live outside the form, in PartySession and NumberDialogState, so they
    // outlast the dialog and can prepare the next one.
    EXPECT_TRUE(PartySession.MultipleInsertMode);
    EXPECT_TRUE(PartySession.SamePartyMode);
    EXPECT_EQ(NumberDialogState.RememberedSeries, 1);
    EXPECT_EQ(NumberDialogState.RememberedYear, 2023);

    // The next call of the run starts where the last one was, ticked.
    CurrentDocumentYear = 2024;
    // The globals now say 2024 and series 0, so 2023 and series 1 in the form can come only from
    // the remembered state. The proposal is 8, from the 7 in that number file; the first
    // confirmation did not use it up.
    SetCurrentSeriesIndex(0);
    EXPECT_TRUE(run(
        false,
        [](TFormNumFat& f) {
            EXPECT_TRUE(f.CheckBox2->isChecked());
            EXPECT_EQ(f.RadioGroup1->itemIndex(), 1);
            EXPECT_EQ(f.SpinEdit2->value(), 2023);
            EXPECT_EQ(f.SpinEdit1->value(), 8);
            f.BitBtn1Click();
        },
        0, true));
    EXPECT_EQ(CurrentDocumentYear, 2023);
}

// The series dialog renames series B; the number dialog then shows the new name.
TEST_F(NumberDialogTest, RenamedSeriesShowsInTheNumberDialog)
{
    // Edits counts from zero, so Edits[1] is the second series and matches item 1 of the radio
    // group checked below.
    test::ScriptModalForm<TFormBolFat>([](TFormBolFat& f) {
        f.show();
        test::RealClick(f.Button1_Mod);
        f.Edits[1]->setText(QStringLiteral("Note di Credito"));
        f.BitBtn1Click();
        return f.result();
    });
    // False is expected here although the name was changed; the new name is stored all the same,
    // as the next dialog shows.
    EXPECT_FALSE(ChooseDocumentSeries(1, true, true));
    run(false, [](TFormNumFat& f) {
        EXPECT_EQ(f.RadioGroup1->items().value(1), QStringLiteral("Note di Credito"));
        f.BitBtn2Click();
    });
}

}  // namespace
}  // namespace zel
