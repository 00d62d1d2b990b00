// The series dialog (the choice of a series, the count and names saved in zeuMulti.dat, the default
// names of the sales invoices) and the save-as dialog that picks another kind, year and series.

#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_services.h"
#include "documents/save_as_dialog.h"
#include "documents/series_dialog.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

namespace zel {
namespace {

// Gives each test a program folder with an archive directory and invoices (kind 1) of 2024 with
// three series, the first one current. Dialogs are answered by scripts set through answerWith,
// which must be installed before the call that opens the dialog.
class SeriesDialogTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        InstallDocumentServices();
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        // The slot is worked out from the current kind, so the kind has to be set first; other
        // kinds keep their own count.
        SeriesCounts[size_t(GetDocumentKindSlot())] = 3;
        SetCurrentSeriesIndex(0);
    }
    void TearDown() override
    {
        // The script goes before the folder does, so that no later dialog is answered by a step of
        // this test.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Shows the form before the step, since real clicks need visible widgets, and hands the form's
    // own result back to the caller. The step therefore has to close the form itself, by a button
    // or its handler. A dialog that never appears is accepted, which the one-series case needs.
    template <typename Form>
    static void answerWith(const std::function<void(Form&)>& step)
    {
        test::ScriptModalFormIfShown<Form>([step](Form& form) {
            form.show();
            step(form);
            return form.result();
        });
    }
};

// A kind with one series needs no question: the index left at 5 falls back to 0 and the call
// succeeds. With three series the dialog opens and the button clicked is the answer.
TEST_F(SeriesDialogTest, OneSeriesWithoutDialogAndAChoiceByItsButton)
{
    answerWith<TFormBolFat>([](TFormBolFat&) { ADD_FAILURE() << "shown"; });
    CurrentDocumentKind = 4;
    SetCurrentSeriesIndex(5);
    EXPECT_TRUE(ChooseDocumentSeries(4, false, false));
    EXPECT_EQ(GetCurrentSeriesIndex(), 0);

    answerWith<TFormBolFat>([](TFormBolFat& f) {
        EXPECT_TRUE(f.BitBtn1->isHidden());      // the buttons are the choice
        EXPECT_TRUE(f.Button1_Mod->isHidden());  // no renaming asked
        // Three series show the buttons 0 to 2, so button 3 is the first hidden one.
        EXPECT_FALSE(f.Buttons[2]->isHidden());
        EXPECT_TRUE(f.Buttons[3]->isHidden());
        test::RealClick(f.Buttons[2]);
    });
    EXPECT_TRUE(ChooseDocumentSeries(1, false, false));
    EXPECT_EQ(GetCurrentSeriesIndex(), 2);

    // Cancelling returns false and keeps the series chosen before, index 2.
    answerWith<TFormBolFat>([](TFormBolFat& f) { test::RealClick(f.BitBtn2); });
    EXPECT_FALSE(ChooseDocumentSeries(1, false, false));
    EXPECT_EQ(GetCurrentSeriesIndex(), 2);
}

// Renaming and choosing are separate: the call returns false after a successful save, because no
// series was picked for the document.
TEST_F(SeriesDialogTest, SavingTheNamesWritesZeuMultiAndIsNoChoice)
{
    // The proposed index is where the dialog takes its default series from, checked below through
    // the radio group.
    ProposedSeriesIndexes[size_t(GetDocumentKindSlot())] = 2;
    SetCurrentSeriesIndex(2);
    answerWith<TFormBolFat>([](TFormBolFat& f) {
        test::RealClick(f.Button1_Mod);
        EXPECT_TRUE(f.Button1_Mod->isHidden());
        EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("Salva"));
        EXPECT_EQ(f.SpinEdit1->value(), 3);
        EXPECT_EQ(f.RadioGroup1_Mod->itemIndex(), 2);  // the default series
        // Clicking into a name also makes that series the default, so the radio group moves from 2
        // to 1.
        test::RealClick(f.Edits[1]);
        EXPECT_EQ(f.RadioGroup1_Mod->itemIndex(), 1);
        f.Edits[0]->setText(QStringLiteral("Vendite"));
        // Cutting the count to one hides the second name while the default still points at it;
        // after saving, both the default and the current index must be back at 0.
        f.SpinEdit1->setValue(1);
        EXPECT_TRUE(f.Edits[1]->isHidden());
        EXPECT_FALSE(f.Label2_BolUnMod->isHidden());
        test::RealClick(f.BitBtn1);
    });
    EXPECT_FALSE(ChooseDocumentSeries(1, true, true));
    EXPECT_EQ(GetSeriesCount(), 1);
    EXPECT_EQ(GetDefaultSeriesIndex(), 0);
    EXPECT_EQ(GetCurrentSeriesIndex(), 0);
    // Written through: read again from the file.
    SeriesNames[size_t(GetDocumentKindSlot())][0].clear();
    // Name and count in memory are spoiled on purpose, so the right values below can only have
    // come from the file.
    SeriesCounts[size_t(GetDocumentKindSlot())] = 5;
    LoadSharedPersonalisationFile();
    EXPECT_EQ(GetSeriesCaption(0), QStringLiteral("Vendite"));
    EXPECT_EQ(GetSeriesCount(), 1);
}

// The button for the default names appears only in renaming mode and only for kind 1. It replaces
// the three series of the set-up with two.
TEST_F(SeriesDialogTest, DefaultNamesOfTheSalesInvoices)
{
    answerWith<TFormBolFat>([](TFormBolFat& f) {
        EXPECT_TRUE(f.Button_def->isHidden());
        test::RealClick(f.Button1_Mod);
        ASSERT_FALSE(f.Button_def->isHidden());
        test::RealClick(f.Button_def);
        EXPECT_EQ(f.Combo_FattPA->currentText(), QStringLiteral("A"));
        f.BitBtn1Click();
    });
    EXPECT_FALSE(ChooseDocumentSeries(1, true, true));
    EXPECT_EQ(GetSeriesCount(), 2);
    EXPECT_EQ(GetSeriesCaption(0), QStringLiteral("Fatture Elettroniche"));
    EXPECT_EQ(GetSeriesCaption(1), QStringLiteral("Note di Credito"));
    // The combo's "A" is kept as the number 1.
    EXPECT_EQ(EInvoiceDefaultSeries, 1);

    // Not for other kinds.
    answerWith<TFormBolFat>([](TFormBolFat& f) {
        test::RealClick(f.Button1_Mod);
        EXPECT_TRUE(f.Button_def->isHidden());
        f.BitBtn2Click();
    });
    // The kind asked for comes from the argument; the test does not change CurrentDocumentKind for
    // it.
    EXPECT_FALSE(ChooseDocumentSeries(2, true, true));
}

// The dialog works on the current kind, year, series and number while the user tries choices.
// Cancelling must put all four back, whereas confirming leaves the new ones in place for the save.
TEST_F(SeriesDialogTest, SaveAsFollowsKindYearAndSeriesAndCancelRestoresTheContext)
{
    // Quote 4 is the last of 2024.
    CurrentDocumentKind = 4;
    CurrentDocumentNumber = 4;
    // Stores 4 as the last number for the kind and year current at this moment, so both must be
    // set before it; the next quote is then 5.
    ASSERT_TRUE(WriteLastDocumentNumber());
    CurrentDocumentKind = 1;
    SetCurrentSeriesIndex(2);
    CurrentDocumentNumber = 33;

    answerWith<TFormExpDoc>([](TFormExpDoc& f) {
        EXPECT_EQ(f.RadioGroup_Tp12345->count(), 7);
        EXPECT_EQ(f.RadioGroup_Tp12345->itemIndex(), 0);
        EXPECT_FALSE(f.RadioGroup_boll->isHidden());
        EXPECT_EQ(f.RadioGroup_boll->columns(), 1);
        EXPECT_EQ(f.Label3->text(), QStringLiteral("01"));
        // Entries are counted from 0 and kinds from 1, so button 3 stands for kind 4.
        test::RealClick(f.RadioGroup_Tp12345->buttons()->button(3));  // quotes, one series
        EXPECT_TRUE(f.RadioGroup_boll->isHidden());
        EXPECT_EQ(f.Label3->text(), QStringLiteral("05"));
        f.SpinEdit2->setValue(2023);
        // No number was stored for 2023, so the proposal starts again at 1.
        EXPECT_EQ(f.Label3->text(), QStringLiteral("01"));
        f.BitBtn2Click();
    });
    EXPECT_FALSE(ShowSaveAsOtherKindDialog(QStringLiteral("salva.html")));
    EXPECT_EQ(CurrentDocumentKind, 1);
    EXPECT_EQ(CurrentDocumentYear, 2024);
    EXPECT_EQ(GetCurrentSeriesIndex(), 2);
    EXPECT_EQ(CurrentDocumentNumber, 33);

    answerWith<TFormExpDoc>([](TFormExpDoc& f) {
        test::RealClick(f.RadioGroup_Tp12345->buttons()->button(3));
        test::RealClick(f.BitBtn1);
    });
    EXPECT_TRUE(ShowSaveAsOtherKindDialog(QStringLiteral("salva.html")));
    EXPECT_EQ(CurrentDocumentKind, 4);
    // The last stored quote is 4, so the confirmed document takes 5 and not the 33 it had as an
    // invoice.
    EXPECT_EQ(CurrentDocumentNumber, 5);
}

}  // namespace
}  // namespace zel
