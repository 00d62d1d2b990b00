// The summary's row actions: the transfer codes and the enabled-transfer mask, the popup's transfer
// menus and their series entries, the buttons after grouping, a quote duplicated into its own book
// and listed after the reload, the export references and "Riepilogo GDO".

#include "docflow/summary_row_actions.h"

#include "archive/archive_model.h"
#include "archive/workspace.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "core/shell_hooks.h"
#include "docflow/document_summary_form.h"
#include "docflow/tests/qstring_print.h"
#include "docflow/tests/summary_documents_fixture.h"
#include "documents/document_numbers.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "docflow/document_flow.h"
#include "edocs/einvoice_workflow.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace {

// Codes count from 0 and mask positions from 1, and a pair that is no transfer gives -1 and 0. For
// the sales kinds the position is the code plus one (4 to 3: code 0, position 1), but the purchase
// codes 10 to 12 sit at positions 7 to 9, so one cannot be worked out from the other with a single
// offset.
TEST(SummaryTransferRulesTest, OperationCodesAndMaskPositionsByKinds)
{
    struct Case {
        int source, target, code, position;
    };
    const Case cases[] = {{4, 3, 0, 1}, {4, 2, 1, 2}, {4, 1, 2, 3}, {3, 2, 3, 4},   {3, 1, 4, 5},  {2, 1, 5, 6},
                          {7, 6, 10, 7}, {7, 5, 11, 8}, {6, 5, 12, 9}, {1, 2, -1, 0}, {2, 3, -1, 0}, {5, 6, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SummaryTransferCode(c.source, c.target), c.code) << c.source << "->" << c.target;
        EXPECT_EQ(TransferMaskPosition(c.source, c.target), c.position) << c.source << "->" << c.target;
    }
    // Indexed by kind; kind 0 has no duplicate code. Kinds 1 to 4 give 10 less the kind, kinds 5
    // to 7 give 20 less the kind: 4 gives 6, 7 gives 13.
    const int duplicates[8] = {-1, 9, 8, 7, 6, 15, 14, 13};
    for (int kind = 0; kind <= 7; ++kind)
        EXPECT_EQ(SummaryDuplicateCode(kind), duplicates[kind]) << kind;

    // A transfer is switched off just by an N at its own position. An empty mask, a mask too short
    // to reach the position and any other letter leave it on.
    EXPECT_TRUE(IsTransferEnabledInMask(QString(), 1));
    EXPECT_TRUE(IsTransferEnabledInMask("SSS", 9));
    EXPECT_FALSE(IsTransferEnabledInMask("SN", 2));
    EXPECT_TRUE(IsTransferEnabledInMask("Sx", 2));
}

// Each plan is written as six places, a letter for a menu shown and a dash for one hidden: D
// duplicate, O orders, B delivery notes, F invoices, and small b and f for the partial ones.
TEST(SummaryTransferRulesTest, MenusShownByKindModeAndMask)
{
    const auto shown = [](int kind, int mode, const QString& mask) {
        const SummaryTransferMenuPlan p = PlanSummaryTransferMenus(kind, mode, mask);
        return QString("%1%2%3%4%5%6")
            .arg(p.Duplicate ? "D" : "-", p.Orders ? "O" : "-", p.DeliveryNotes ? "B" : "-", p.Invoices ? "F" : "-",
                 p.PartialDeliveryNotes ? "b" : "-", p.PartialInvoices ? "f" : "-");
    };
    EXPECT_EQ(shown(4, 1, ""), "DOBF--");
    // Position 1 is the quote into an order, so the order menu alone goes.
    EXPECT_EQ(shown(4, 1, "N"), "D-BF--");
    EXPECT_EQ(shown(3, 1, ""), "D-BFbf");
    // Position 4 is the order into a delivery note; its N takes away both the whole and the
    // partial menu.
    EXPECT_EQ(shown(3, 1, "SSSN"), "D--F-f");
    // The N stands at position 9, which belongs to 6 into 5, so the menus of kind 7 are untouched.
    // In the next mask it stands at position 7, that of 7 into 6, and both delivery note menus go.
    EXPECT_EQ(shown(7, 1, "SSSSSSSSN"), "D-BFbf");
    EXPECT_EQ(shown(7, 1, "SSSSSSN"), "D--F-f");
    EXPECT_EQ(shown(2, 1, "SSSSSN"), "D-----");
    EXPECT_EQ(shown(6, 1, ""), "D--F--");
    EXPECT_EQ(shown(1, 1, ""), "D-----");
    // In mode 0 even the duplicate menu is missing.
    EXPECT_EQ(shown(3, 0, ""), "------");
    const SummaryTransferMenuPlan purchase = PlanSummaryTransferMenus(7, 1, "");
    // The same two menus serve sales and purchases, so the plan also carries the target kind: 6
    // and 5 here.
    EXPECT_EQ(purchase.DeliveryNoteTarget, 6);
    EXPECT_EQ(purchase.InvoiceTarget, 5);
}

// Adds to the stored documents a customers' and a suppliers' archive of one element each, a fixed
// date and the document services, so that transfers started from the form really write documents.
class SummaryRowActionsTest : public test::SummaryDocumentsTest {
protected:
    void SetUp() override
    {
        test::SummaryDocumentsTest::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so nothing runs without
        // the archive folder.
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        CustomersArchive->Elements.append()->CodiceInt = 1;
        NewArchiveDescriptor(SuppliersArchive, AFornitori7, QStringLiteral("FORNITOR"));
        SuppliersArchive->NUMARCH = 2;
        SuppliersArchive->Elements.append()->CodiceInt = 1;
        // A fixed day in 2024, so that the outcome does not depend on the clock and documents made
        // by a transfer are looked for in the 2024 books.
        TodayDay = 20;
        TodayMonth = 5;
        TodayYear = 2024;
        WorkingYear = 2024;
        InstallDocumentServices();
    }

    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        test::SummaryDocumentsTest::TearDown();
    }
};

TEST_F(SummaryRowActionsTest, SeriesEntriesFollowTheTargetBooksAndTheMaskHidesAMenu)
{
    SeriesCounts[6] = 2;  // customer orders: two books
    SeriesCounts[1] = 1;  // delivery notes: one
    store(4, 2024, 0, 1, [](Rec_TestFatt2v&, int) {});
    DocumentSummary s;
    collect(s, 4, 1, 2024, QStringLiteral("A"), false);
    {
        // The block destroys this form before another is built over the same summary.
        TFormRiepil form(s);
        SummaryRowActions& a = *form.RowActions;
        EXPECT_TRUE(a.MenuOrders->menuAction()->isVisible());
        EXPECT_EQ(a.MenuOrders->title(), "Trasferisci " + GetInOrdersText());
        // Each menu has twelve series entries made in advance; those beyond the number of books of
        // the target kind are hidden.
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(a.SeriesEntries[0][size_t(i)]->isVisible(), i < 2) << i;
            EXPECT_EQ(a.SeriesEntries[1][size_t(i)]->isVisible(), i < 1) << i;
        }
        EXPECT_FALSE(a.MenuPartialDdt->menuAction()->isVisible());
        // The menus deal with the books of other kinds, yet the current kind must still be that of
        // the quotes afterwards.
        EXPECT_EQ(CurrentDocumentKind, 4);
    }
    // The hook is replaced before the second form is built. The single N covers position 1, the
    // order; the delivery note lies beyond the end of the mask and stays on.
    ShellServices().EnabledTransferMask = [] { return QStringLiteral("N"); };
    TFormRiepil masked(s);
    EXPECT_FALSE(masked.RowActions->MenuOrders->menuAction()->isVisible());
    EXPECT_TRUE(masked.RowActions->MenuDeliveryNotes->menuAction()->isVisible());
}

// The same row is looked at twice, before and after grouping. A grouped row can stand for several
// documents, so every action that needs one document has to go.
TEST_F(SummaryRowActionsTest, ADocumentRowShowsItsButtonsAndAfterGroupingNothingIsAvailable)
{
    store(1, 2024, 0, 2, [](Rec_TestFatt2v&, int) {});
    DocumentSummary s;
    collect(s, 1, 1, 2024, QStringLiteral("A"), false);
    TFormRiepil form(s);
    form.LoadRows();
    form.show();
    form.JvSg->setCurrentCell(2, 1);
    SummaryRowActions& a = *form.RowActions;
    for (QPushButton* b : {a.Button_VisDoc, a.Button_StDoc, a.Button_Rivis, a.Button_Party, a.Button_EConto,
                           a.Button_Contab, a.Button_Gdo, a.Button_NuovoDoc})
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
    EXPECT_FALSE(a.Button_Archivia->isVisible());
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->isVisible()) {
            EXPECT_TRUE(form.rect().contains(b->geometry())) << b->text().toStdString();
        }
    EXPECT_TRUE(a.ActionVisualizza->isEnabled());
    EXPECT_TRUE(a.ActionDuplica->isEnabled());

    // The flag is set by hand, without grouping the rows; the buttons follow it when
    // UpdateSummaryButtons is called.
    a.RowsGrouped = true;
    a.UpdateSummaryButtons();
    for (QPushButton* b : {a.Button_VisDoc, a.Button_StDoc, a.Button_Rivis, a.Button_Party, a.Button_EConto,
                           a.Button_Contab})
        EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
    EXPECT_FALSE(a.ActionVisualizza->isEnabled());
    EXPECT_FALSE(a.ActionDuplica->isEnabled());
    // No action reaches a document either.
    test::ExpectNoModalForm();
    // Qt ignores trigger() on a disabled action; a form opened in spite of that would fail the
    // expectation set just before.
    a.ActionVisualizza->trigger();
}

// The copy gets number 2, outside the range the summary was opened with, so the reload can list it
// only if the selection grows along with it.
TEST_F(SummaryRowActionsTest, AQuoteDuplicatedIntoItsOwnBookIsListedAfterTheReload)
{
    test::SaveWholeDocument(4, 0, 1, QStringLiteral("Rossi"));
    DocumentSummary s;
    collect(s, 4, 1, 2024, QStringLiteral("A"), false);
    s.Selection.ToNumber = 1;  // the chooser's range ended at the last quote
    TFormRiepil form(s);
    form.LoadRows();
    form.show();
    form.JvSg->setCurrentCell(1, 1);
    ASSERT_EQ(FindLastSummaryRow(s), 1);
    test::ExpectNoModalForm();
    // Group 3 of the series entries is the duplicate menu, after orders, delivery notes and
    // invoices; entry 0 is the first book.
    form.RowActions->SeriesEntries[3][0]->trigger();
    EXPECT_EQ(dialogs().texts().value(0), "La duplicazione ha generato il doc. 2") << dialogs().texts().join('\n').toStdString();
    EXPECT_EQ(FindLastSummaryRow(s), 2);
    EXPECT_EQ(s.Grid.cell(2, s.Layout, SummaryRole::Doc), "2");
    // The summary's own grid and the table on screen are separate, so both are checked.
    EXPECT_EQ(GridCellText(form.JvSg, 2, s.Layout.at(SummaryRole::Doc)), "2");
    EXPECT_EQ(s.Selection.ToNumber, 2);
}

// Two transfers start from one order: the whole into an invoice, then a part into a delivery note.
// The first must not stop the second.
TEST_F(SummaryRowActionsTest, AnOrderGoesIntoAnInvoiceAndPartlyIntoADeliveryNote)
{
    test::SaveWholeDocument(3, 0, 1, QStringLiteral("Rossi"));
    DocumentSummary s;
    collect(s, 3, 1, 2024, QStringLiteral("A"), false);
    TFormRiepil form(s);
    form.LoadRows();
    form.show();
    form.JvSg->setCurrentCell(1, 1);
    test::ExpectNoModalForm();
    // Questions asked along the way are answered yes without queueing them one by one.
    dialogs().SetDefaultAnswer(kAnswerYes);
    form.RowActions->SeriesEntries[2][0]->trigger();
    EXPECT_TRUE(dialogs().texts().contains("Il trasferimento ha generato il doc. 1")) << dialogs().texts().join('\n').toStdString();
    // IsDocumentNumberStored takes just a number; kind, year and book come from the globals, which
    // the transfer may have left on something else.
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    EXPECT_TRUE(IsDocumentNumberStored(1));

    // Both transfers give the same message about document 1, so the first must be cleared or it
    // would satisfy the second check.
    dialogs().Clear();
    // The row is chosen again so that the second transfer starts from the order whatever the first
    // left selected.
    form.JvSg->setCurrentCell(1, 1);
    form.RowActions->SeriesEntries[4][0]->trigger();
    EXPECT_TRUE(dialogs().texts().contains("Il trasferimento ha generato il doc. 1")) << dialogs().texts().join('\n').toStdString();
    CurrentDocumentKind = 2;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    EXPECT_TRUE(IsDocumentNumberStored(1));
    EXPECT_EQ(CurrentDocumentKind, 2);
}

// In a mode 3 summary the double click opens the e-invoice workflow, and EInvoiceSummaryKind
// decides its phase: 2 must open Mode 8 and 1 must open Mode 1.
TEST_F(SummaryRowActionsTest, TheDoubleClickOfTheCertifiedMailSummaryOpensThePecPhase)
{
    store(1, 2024, 0, 1, [](Rec_TestFatt2v&, int) {});
    EInvoiceWorkflowSettings settings;
    // Saved before the form is used, so that the workflow does not take the internal mailer for
    // certified mail.
    settings.PecWithInternalMailer = false;
    ASSERT_TRUE(SaveEInvoiceWorkflowSettings(WorkflowSettingsPath(), settings));
    DocumentSummary s;
    collect(s, 1, 3, 2024, QStringLiteral("A"), false);
    TFormRiepil form(s);
    form.LoadRows();
    form.show();
    std::vector<int> modes;
    // Notes the phase and rejects the window at once, so nothing of the workflow itself is run.
    test::ScriptModalForm<TFormF23Xml>([&modes](TFormF23Xml& workflow) {
        modes.push_back(workflow.Mode);
        return int(QDialog::Rejected);
    });
    for (int action : {2, 1}) {
        EInvoiceSummaryKind = action;
        form.JvSgDoubleClick(1);
    }
    EXPECT_EQ(modes, (std::vector<int>{8, 1}));
}

// The references are read from the grid's cells, not from the list of documents collected.
TEST_F(SummaryRowActionsTest, ExportReferencesFollowTheGridAndReportABadNumberOnce)
{
    store(1, 2024, 0, 3, [](Rec_TestFatt2v&, int) {});
    DocumentSummary s;
    collect(s, 1, 1, 2024);
    const int doc = s.Layout.at(SummaryRole::Doc);
    // Swapping the numbers of the first and third rows makes the grid read 3, 2, 1 while the
    // collected list stays as it was.
    std::swap(s.Grid.at(1, doc), s.Grid.at(3, doc));
    bool error = false;
    std::vector<RecDocumentRef> refs = SummaryExportReferences(s, error);
    EXPECT_FALSE(error);
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].Number, 3);
    EXPECT_EQ(refs[2].Number, 1);
    EXPECT_EQ(refs[0].Year, 2024);
    EXPECT_EQ(refs[0].Sales, 1);
    // A cell that is no number drops its own row and sets the error flag; the other two references
    // are still returned.
    s.Grid.at(2, doc) = QStringLiteral("x");
    refs = SummaryExportReferences(s, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(refs.size(), 2u);
}

}  // namespace
}  // namespace zel
