// "Listino Personalizzato": the documents of a kind and series merged into the customers' lists in
// year and number order, the documents skipped, the customers limited to those with a list, and the
// update mode restored however the run ends.

#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"
#include "warehouse/custom_price_list_form.h"
#include "warehouse/custom_price_list_rebuild.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <set>
#include <stdexcept>
#include <vector>

namespace zel {
namespace custom_price_list_test {
namespace {

// Runs the price list rebuild, directly and through its dialog, over documents really saved in a
// temporary folder. Each test writes the parameters and the documents, then starts a run whose
// services work on the fixture's own fields instead of real lists. The merges are collected as
// values of this type and compared whole, so customer, day, year and order all count. The fixture
// also notes whether the lists were deleted and which update mode was in force during a merge.
struct Merged {
    int customer;
    int day;
    int year;
    bool operator==(const Merged&) const = default;
};

class CustomPriceListTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        CustomersArchive = test::MakeTestArchive({{"Nome", 20}}, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        // The three customers that the documents of the tests refer to.
        for (int code : {10, 20, 30})
            test::AppendTestElement(*CustomersArchive, code, test::MakeTestRecord(*CustomersArchive, {}));
        InstallDocumentServices();
        // A fixed day, 10 May 2024, keeps the tests independent of the clock.
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        CurrentDocumentKind = 1;
        SetCurrentSeriesIndex(0);
    }
    void TearDown() override
    {
        // The archive is freed before the base class tears down, the reverse of the order in
        // SetUp.
        FreeArchiveDescriptor(CustomersArchive);
        test::ProgramFolderTest::TearDown();
    }
    static void parameters(int mode, bool onlyPrinted = false)
    {
        CurrentDocumentKind = 1;
        // Resetting first keeps the settings of an earlier call in the same test from carrying
        // over. The values are then both in memory and in the parameter file of kind 1.
        ResetDocumentParameters();
        DocumentParameters.PersonalPriceListUpdate = mode;
        DocumentParameters.PriceListUpdateOnPrintOnly = onlyPrinted;
        ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(1)));
    }
    // Invoices of a year: customer, day, printed, credit note.
    struct Doc {
        int customer;
        int day;
        bool printed = true;
        bool creditNote = false;
    };
    // Saves the documents with numbers 1, 2, 3 in the order given, all dated January. A failed
    // assertion in here ends only this helper, not the test that called it.
    static void documents(int year, const std::vector<Doc>& docs)
    {
        CurrentDocumentKind = 1;
        CurrentDocumentYear = year;
        int n = 0;
        for (const Doc& d : docs) {
            CurrentDocumentNumber = ++n;
            // Header, key and rows are shared globals, so they are emptied before each document;
            // otherwise the previous one's values would be saved again with the next.
            ClearDocumentHeader();
            ClearDocumentKey();
            FreeDetailRows();
            Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            h.NOMECLIFATT = d.customer;
            h.NUM_FATT = n;
            h.DGG = std::uint16_t(d.day);
            h.DMM = 1;
            h.DAA = std::uint16_t(year);
            h.StampatoDoc3 = d.printed ? 1 : 0;
            h.NotaCreditoOk = d.creditNote;
            CurrentDocumentKey.NOMECLIFATT = d.customer;
            ASSERT_TRUE(SaveCurrentDocument(true));
        }
        // The last number used is stored with the year: three documents leave 3.
        CurrentDocumentNumber = n;
        ASSERT_TRUE(WriteLastDocumentNumber());
    }
    // Builds a run whose callbacks hold the fixture by pointer, so a test may change withList
    // after calling this and the run sees the change.
    CustomPriceListRebuildRun run(int from, int to, bool reset = false)
    {
        CustomPriceListRebuildRun r;
        r.fromYear = from;
        r.toYear = to;
        r.reset = reset;
        r.kindText = QStringLiteral("Fatture");
        r.services.hasList = [this](int customer) { return withList.count(customer) > 0; };
        r.services.deleteAll = [this] {
            deleted = true;
            // From here on hasList answers false for everyone, so a run that resets has to find
            // out who had a list before it deletes.
            withList.clear();
        };
        r.services.mergeDocument = [this](int customer, int day, int, int year) {
            // The mode is sampled during the merge because the run puts the old one back before it
            // returns.
            modeWhileMerging = DocumentParameters.PersonalPriceListUpdate;
            merged.push_back({customer, day, year});
        };
        return r;
    }
    // Looks for a fragment in all dialogs recorded since the last Clear, so a test with two runs
    // clears in between.
    bool shown(const QString& text) const
    {
        for (const auto& s : dialogs().shown())
            if (s.request.text.contains(text))
                return true;
        return false;
    }

    std::set<int> withList;
    std::vector<Merged> merged;
    bool deleted = false;
    // No merge has happened yet; the tests use modes 0, 1 and 2.
    int modeWhileMerging = -1;
};

TEST_F(CustomPriceListTest, EveryCustomerOldestYearFirstWithoutCreditNotesAndUnprinted)
{
    parameters(2, true);
    documents(2023, {{20, 5}, {10, 6, false}, {30, 7}});
    documents(2024, {{10, 1}, {20, 2, true, true}});
    EXPECT_EQ(RebuildCustomPriceLists(run(2023, 2024)), CustomPriceListOutcome::Done);
    // Five documents are saved and three merged: the unprinted one of customer 10 and the credit
    // note of customer 20 drop out. No customer has a list here, yet under mode 2 all are served.
    EXPECT_EQ(merged, (std::vector<Merged>{{20, 5, 2023}, {30, 7, 2023}, {10, 1, 2024}}));
    EXPECT_TRUE(shown("Fine aggiornamento Listini Personalizzati"));
    // A year without documents still reads number 1 and merges nothing.
    merged.clear();
    EXPECT_EQ(RebuildCustomPriceLists(run(2022, 2022)), CustomPriceListOutcome::Done);
    EXPECT_TRUE(merged.empty());
}

TEST_F(CustomPriceListTest, OnlyTheCustomersThatHadAListAfterAReset)
{
    parameters(1);
    documents(2024, {{10, 1}, {20, 2}, {30, 3}});
    withList = {20};
    EXPECT_EQ(RebuildCustomPriceLists(run(2024, 2024, true)), CustomPriceListOutcome::Done);
    EXPECT_TRUE(deleted);
    // Customer 20 is still merged although the reset emptied withList, while 10 and 30, who had no
    // list, are left out.
    EXPECT_EQ(merged, (std::vector<Merged>{{20, 2, 2024}}));
    // Under stored mode 1 the merge itself runs with mode 2, and 1 is back afterwards.
    EXPECT_EQ(modeWhileMerging, 2);
    EXPECT_EQ(DocumentParameters.PersonalPriceListUpdate, 1);

    merged.clear();
    dialogs().Clear();
    // The first run deleted the lists and the recording merge does not create new ones, so this
    // run finds no customer to serve and stops with a message.
    EXPECT_EQ(RebuildCustomPriceLists(run(2024, 2024)), CustomPriceListOutcome::NoCustomerLists);
    EXPECT_TRUE(shown("che hanno Listini Personalizzati"));
    EXPECT_TRUE(merged.empty());
}

TEST_F(CustomPriceListTest, NothingForReversedYearsAndTheModeComesBackAfterAFailure)
{
    parameters(2);
    documents(2024, {{10, 1}});
    DocumentParameters.PersonalPriceListUpdate = 2;
    EXPECT_EQ(RebuildCustomPriceLists(run(2025, 2024)), CustomPriceListOutcome::NothingToDo);
    EXPECT_TRUE(merged.empty());
    EXPECT_FALSE(shown("Fine aggiornamento"));

    parameters(1);
    withList = {10};
    // Mode 1 is used because the run changes it while merging; with mode 2 a missing restore would
    // go unnoticed.
    CustomPriceListRebuildRun failing = run(2024, 2024, true);
    failing.services.mergeDocument = [](int, int, int, int) { throw std::runtime_error("merge"); };
    // The exception reaches the caller, and the mode must be restored on that way out too.
    EXPECT_THROW(RebuildCustomPriceLists(failing), std::runtime_error);
    EXPECT_EQ(DocumentParameters.PersonalPriceListUpdate, 1);
}

TEST_F(CustomPriceListTest, TheDialogHidesTheRunWhereNoListIsKept)
{
    parameters(0);
    TFormRsLiPe form;
    form.PrepareCustomPriceListRebuildDialog();
    // isVisible() is true only once the window itself is shown, so the checks come after this.
    form.show();
    EXPECT_FALSE(form.BitBtnAggiorna->isVisible());
    EXPECT_TRUE(form.LabelWarning->isVisible());
    EXPECT_EQ(form.LabelWarning->text(), "In questi documenti non vengono gestiti i Listini Personalizzati");

    parameters(1);
    documents(2024, {{10, 1}});
    withList = {10};
    form.services = run(2024, 2024).services;
    // The form was prepared under mode 0; applying the choice again makes it follow the new
    // parameters and bring the button back.
    form.ApplyRebuildDocumentChoiceClick();
    ASSERT_TRUE(form.BitBtnAggiorna->isVisible());
    EXPECT_TRUE(form.LabelNotice->isVisible());
    form.SpinEditFrom->setValue(2024);
    form.SpinEditTo->setValue(2024);
    form.CheckBoxReset->setChecked(true);
    test::RealClick(form.BitBtnAggiorna);
    EXPECT_EQ(merged, (std::vector<Merged>{{10, 1, 2024}}));
    // The reset box is cleared after the run, so deleting the lists again takes a new tick.
    EXPECT_FALSE(form.CheckBoxReset->isChecked());
}

}  // namespace
}  // namespace custom_price_list_test
}  // namespace zel
