// Collections from the document summary: the row's collection cells from the document, the two
// buttons and a real click on "Reg. Incasso" that collects the row's invoice through the form.

#include "accounting/due_date_book_chooser.h"
#include "docflow/summary_collections.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "docflow/collection_form.h"
#include "docflow/document_summary_form.h"
#include "docflow/riba_file.h"
#include "docflow/riba_form.h"
#include "docflow/tests/summary_documents_fixture.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace {

// These tests go through the whole path: invoices written to files, the summary loaded from them,
// clicks on its form, and the documents read back. The modal forms opened on the way are played by
// scripts.
class SummaryCollectionTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        ArchiveRootFolder = path("Dati/");
        JournalFolder = ArchiveRootFolder;
        // The reset comes first, as it would undo the two settings made after it.
        ResetDocumentParameters();
        DocumentParameters.WithholdingEnabled = false;
        DocumentParameters.AlphanumericNumbering = false;
        CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}}, AClienti7, QStringLiteral("CLIENTI"));
        // Record 1 is the customer that the stored invoices point to, so the name in the archive
        // and the one in the document agree.
        test::AppendTestElement(*CustomersArchive, 1, test::MakeTestRecord(*CustomersArchive, {{1, "Rossi"}}));
        SuppliersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}}, AFornitori7, QStringLiteral("FORNITOR"));
        test::AppendTestElement(*SuppliersArchive, 1, test::MakeTestRecord(*SuppliersArchive, {{1, "Verdi"}}));
    }

    void TearDown() override
    {
        // The scripts refer to forms and variables of the test that installed them, so the runner
        // is dropped before the folder is taken down.
        InstallModalFormRunner(nullptr);
        RestoreDefaultCollectionFormServices();
        test::ProgramFolderTest::TearDown();
    }

    // Two sales invoices of 2024, series A, of 122,00 each, due in one instalment, posted to stock
    // unless told otherwise.
    void storeInvoices(bool firstPosted = true)
    {
        // Kind, year and series are set before the files are written, because
        // BuildDocumentFileName is given none of them and takes the current ones.
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        const test::DocumentSeriesFiles files = test::EncodeDocumentSeries(2024, 2, [&](Rec_TestFatt2v& h, int n) {
            h.NOMECLIFATT = 1;
            h.TOT_IMPONIBILE = 100;
            h.TOT_IMPOSTA = 22;
            h.TOT_FATTURA = 122;
            // Only invoice 1 can be left unposted, when the caller passes false; invoice 2 gets 1
            // either way.
            h.ScaricatoMag = n == 1 && !firstPosted ? 0 : 1;
            h.DestFattNom1 = QStringLiteral("Rossi");
            h.NomeDoc = QStringLiteral("Fattura");
            h.ALFN_FATT2 = QString::number(n);
            // One instalment for the whole 122,00. It is what makes the program offer the due-date
            // book once the invoice is collected.
            h.sScadDoc = QStringLiteral("1|28/02/2024|122,00");
        });
        // writeFile wants a path relative to the test's folder, while the built name is a full
        // one, so the leading part is cut off.
        writeFile(BuildDocumentFileName("KEY", false).mid(base().size()), files.Keys);
        writeFile(BuildDocumentFileName("TST", false).mid(base().size()), files.Headers);
    }

    // The summary is filled the way the choice of documents would leave it: kind, year and series
    // in the selection, the matching references, then the columns. The form is built on it
    // afterwards and works on the same object, which is why the tests can read the grid after a
    // click.
    static void loadSummary(DocumentSummary& s)
    {
        s.Kind = 1;
        s.Mode = 0;
        CurrentDocumentKind = 1;
        s.Selection.FirstYear = s.Selection.LastYear = 2024;
        s.Selection.Series = QStringLiteral("A");
        DocumentRefFilter filter;
        filter.FirstYear = filter.LastYear = 2024;
        CollectDocumentRefs(s.Documents, filter, s.Selection.Series, true);
        s.Layout = BuildSummaryColumns(CurrentSummaryColumnFlags(1, 0, false));
    }
};

TEST_F(SummaryCollectionTest, RowCellsFollowTheDocumentsCollection)
{
    DocumentSummary s;
    s.Layout = BuildSummaryColumns(SummaryColumnFlags{});
    PrepareSummaryGrid(s);
    // A document collected in full is marked with the title of the MarkA column. It is read from
    // row 0 instead of being written out here, and must not be empty, or the mark could not be
    // told from a missing one.
    const QString markTitle = s.Grid.at(0, s.Layout.at(SummaryRole::MarkA));
    ASSERT_FALSE(markTitle.isEmpty());
    struct Case {
        double total, collected;
        bool full, creditNote;
        QString type;
        QString markA, date, collectedText, open;
    };
    const auto money = [](double x) { return FormatNumber(DocumentTotalsFormatCode, true, x); };
    // In the second case 122 - 22 leaves 100 open. In the third nothing is collected, so the date
    // stays empty although the header holds one. The last is a credit note: the open amount
    // changes sign, -(50 - 20) = -30, while the collected 20 is shown as positive.
    const Case cases[] = {
        {122, 122, true, false, "Contanti", markTitle, "15/03/2024", money(122), QString()},
        {122, 22, false, false, "Assegno", QString(), "15/03/2024", money(22), money(100)},
        {122, 0, false, false, QString(), QString(), QString(), QString(), money(122)},
        {50, 20, false, true, "Bonifico", QString(), "15/03/2024", money(20), money(-30)},
    };
    for (const Case& c : cases) {
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // The header is the global one that the update reads; it is emptied so that no field of
        // the case before remains.
        h = Rec_TestFatt2v();
        h.TOT_FATTURA = c.total;
        h.ImpIncasso = c.collected;
        h.TrasfIncass = c.full;
        h.NotaCreditoOk = c.creditNote;
        h.TipoIncasso = c.type;
        h.IncG = 15;
        h.IncM = 3;
        h.IncA = 2024;
        // Each case writes to the same row, so the cells expected empty also show that the text of
        // the previous case was cleared.
        UpdateSummaryRowCollection(s, 1);
        const std::string trace = c.type.toStdString();
        EXPECT_EQ(s.Grid.cell(1, s.Layout, SummaryRole::MarkA), c.markA) << trace;
        EXPECT_EQ(s.Grid.cell(1, s.Layout, SummaryRole::Collection), c.type) << trace;
        EXPECT_EQ(s.Grid.cell(1, s.Layout, SummaryRole::CollectionDate), c.date) << trace;
        EXPECT_EQ(s.Grid.cell(1, s.Layout, SummaryRole::Collected), c.collectedText) << trace;
        EXPECT_EQ(s.Grid.cell(1, s.Layout, SummaryRole::ToCollect), c.open) << trace;
    }
}

TEST_F(SummaryCollectionTest, RegIncassoClickedCollectsTheRowsInvoiceAndModificaFollows)
{
    storeInvoices();
    DocumentSummary s;
    loadSummary(s);
    TFormRiepil form(s);
    form.LoadRows();
    form.show();
    // The current row decides which document the button collects. The second one is taken, so that
    // a mix-up with the first would show.
    form.JvSg->setCurrentCell(2, 1);
    ASSERT_EQ(s.Grid.cell(2, s.Layout, SummaryRole::Doc), "2");
    EXPECT_EQ(form.Button_RegInc->text(), "Reg. Incasso");
    EXPECT_FALSE(form.Button_RegInc->isHidden());
    // There is nothing to change yet; the button appears only once the row has a collection.
    EXPECT_TRUE(form.Button_ModInc->isHidden());

    QString amountLabel;
    QStringList others;
    // The invoice has an instalment: after OK its due-date book is offered, and closed here.
    test::ScriptModalFormSequence(test::On<TFormIncDoc>([&](TFormIncDoc& f) {
        f.show();
        // The label is copied out because the form no longer exists when the click returns.
        amountLabel = f.LabelImportoDoc->text();
        // Only the document's own collection fields: no journal, no statement.
        f.CheckPrimaNota->setChecked(false);
        f.CheckEstratto->setChecked(false);
        test::RealClick(f.ButtonOk);
    }),
                                  test::On<TFormScScad>([&](TFormScScad& books) {
                                      // The title is noted to prove that this form was opened, and
                                      // then it is closed without choosing a book.
                                      others << books.windowTitle();
                                      return QDialog::Rejected;
                                  }));
    // Both modal forms are opened and closed within this click, so what follows already sees the
    // result.
    test::RealClick(form.Button_RegInc);
    InstallModalFormRunner(nullptr);

    EXPECT_EQ(amountLabel, "Importo doc. " + FormatNumber(DocumentTotalsFormatCode, true, 122));
    EXPECT_EQ(others, QStringList({"Scelta Scadenzario"}));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'\n').toStdString();
    const QString collected = FormatNumber(DocumentTotalsFormatCode, true, 122);
    EXPECT_EQ(s.Grid.cell(2, s.Layout, SummaryRole::Collected), collected);
    // The text is checked in the visible table as well as in the grid behind it, since the two are
    // kept apart and both must be updated.
    EXPECT_EQ(form.JvSg->item(2, s.Layout.at(SummaryRole::Collected))->text(), collected);
    EXPECT_FALSE(s.Grid.cell(2, s.Layout, SummaryRole::MarkA).isEmpty());
    EXPECT_FALSE(form.Button_ModInc->isHidden());

    // The document itself was saved collected in full; the other one is untouched.
    CurrentDocumentKind = 1;
    // The document is read through the same globals that the form works with, so they are set
    // again before reading back from the files.
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    for (int n : {1, 2}) {
        CurrentDocumentNumber = n;
        ASSERT_TRUE(ReadCurrentDocument());
        // Invoice 2 has its full 122; invoice 1 must still be at 0, which would fail if the
        // collection had gone to the wrong row.
        EXPECT_EQ(CurrentDocumentHeader.REC.ImpIncasso, n == 2 ? 122 : 0) << n;
        EXPECT_EQ(CurrentDocumentHeader.REC.TrasfIncass, n == 2) << n;
    }
}

TEST_F(SummaryCollectionTest, MultipleTabCollectsTheListedInvoicesTogether)
{
    storeInvoices();
    DocumentSummary s;
    loadSummary(s);
    TFormRiepil form(s);
    form.LoadRows();
    form.show();
    ASSERT_NE(form.CheckMultiplo, nullptr);
    // The tab is found through the parent of one of its controls, so the test does not depend on
    // the order of the pages.
    form.PageControl2->setCurrentWidget(form.CheckMultiplo->parentWidget());
    EXPECT_TRUE(form.CheckMultiplo->isChecked());
    // While the multiple collection is ticked the button for a single row is disabled, and the one
    // that collects the list stays hidden until something is in it.
    EXPECT_FALSE(form.Button_RegInc->isEnabled());
    EXPECT_TRUE(form.Button_MultiCollect->isHidden());
    for (int row : {1, 2}) {
        // The add button takes the current row, so the row has to be chosen before each click.
        form.JvSg->setCurrentCell(row, 1);
        test::RealClick(form.Button_MultiAdd);
    }
    EXPECT_EQ(form.EditListaMultiplo->text(), "-1/2024/A-2/2024/A");
    // Both invoices are Rossi's, so the caption names him.
    EXPECT_EQ(form.CheckMultiplo->text(), "Incasso di più documenti di  Rossi");
    ASSERT_FALSE(form.Button_MultiCollect->isHidden());

    test::ScriptModalForm<TFormIncDoc>([&](TFormIncDoc& f) {
        f.show();
        // 122 + 122, the open amounts of both invoices.
        EXPECT_EQ(f.EditImporto->text(), FormatNumber(DocumentTotalsFormatCode, false, 244));
        f.CheckPrimaNota->setChecked(false);
        f.CheckEstratto->setChecked(false);
        test::RealClick(f.ButtonOk);
    });
    test::RealClick(form.Button_MultiCollect);
    InstallModalFormRunner(nullptr);
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'\n').toStdString();
    // One posting has to reach each listed row, not only the current one.
    for (int row : {1, 2})
        EXPECT_FALSE(s.Grid.cell(row, s.Layout, SummaryRole::MarkA).isEmpty()) << row;
}

TEST_F(SummaryCollectionTest, ANotPostedRowIsOfferedForPostingBeforeItsCollection)
{
    // Passing false leaves invoice 1 unposted, which is what brings up the question tested here.
    storeInvoices(false);
    DocumentSummary s;
    loadSummary(s);
    TFormRiepil form(s);
    form.LoadRows();
    form.show();
    form.JvSg->setCurrentCell(1, 1);
    ASSERT_TRUE(s.Grid.cell(1, s.Layout, SummaryRole::MarkB).isEmpty());
    // The question is asked during the click, so the answer has to be waiting beforehand.
    dialogs().QueueAnswer(kAnswerNo);
    QString opened;
    test::ScriptModalForm<TFormIncDoc>([&](TFormIncDoc& f) {
        opened = f.LabelImportoDoc->text();
        // Giving up the form must leave no trace, neither a collected amount in the row nor the
        // button to change it.
        return QDialog::Rejected;
    });
    test::RealClick(form.Button_RegInc);
    EXPECT_EQ(dialogs().texts(), QStringList{"Documento non ancora scaricato.  Vuoi scaricarlo ora"});
    // Refused, the collection goes on; given up in the form, the row stays as it was.
    EXPECT_EQ(opened, "Importo doc. " + FormatNumber(DocumentTotalsFormatCode, true, 122));
    EXPECT_TRUE(s.Grid.cell(1, s.Layout, SummaryRole::Collected).isEmpty());
    EXPECT_TRUE(form.Button_ModInc->isHidden());
}

TEST_F(SummaryCollectionTest, RibaListReachesTheRibaFormAndThenTheMultipleCollection)
{
    storeInvoices();
    DocumentSummary s;
    loadSummary(s);
    TFormRiepil form(s);
    form.LoadRows();
    form.show();
    form.JvSg->setCurrentCell(1, 1);
    ASSERT_FALSE(form.Button_Riba->isHidden());
    // The click only opens the tab of the bank receipts. While it is open the single collection
    // and this button are disabled, but the way to the multiple collection stays open.
    test::RealClick(form.Button_Riba);
    ASSERT_EQ(form.PageControl2->currentWidget(), form.Button_RibaAdd->parentWidget());
    EXPECT_FALSE(form.Button_RegInc->isEnabled());
    EXPECT_FALSE(form.Button_Riba->isEnabled());
    EXPECT_TRUE(form.Button_IncMultiplo->isEnabled());

    // A double-click on an invoice not yet collected lists it, once.
    const QPoint first = form.JvSg->visualRect(form.JvSg->model()->index(1, 1)).center();
    for (int i = 0; i < 2; ++i)
        test::RealDoubleClick(form.JvSg->viewport(), first);
    EXPECT_EQ(form.EditRibaList->text(), "-1/2024/A");
    // The amount is 122 and not 244, so the second double-click did not add the invoice again.
    EXPECT_EQ(form.LabelRibaAmount->text(), FormatNumber(DocumentTotalsFormatCode, false, 122));

    // With nothing listed, "Crea Ricevute Bancarie" takes the current invoice.
    test::RealClick(form.Button_RibaClear);
    // The list was just emptied, so the current row alone decides what the receipts are made from.
    form.JvSg->setCurrentCell(2, 1);
    QStringList receipts;
    test::ScriptModalForm<TFormRiba>([&](TFormRiba& form) {
        for (const QStringList& row : form.DetailRows())
            if (!row.value(kRibaReferences).isEmpty())
                receipts << row.value(kRibaReferences) + " " + row.value(kRibaAmountCents);
        return int(QDialog::Rejected);
    });
    test::RealClick(form.Button_RibaCreate);
    InstallModalFormRunner(nullptr);
    // The amount is in cents, 122,00 becoming 12200, and the reference text is made of the
    // document's name, number and date.
    EXPECT_EQ(receipts, QStringList{"Fattura N.2 del 10/01/2024 12200"});

    // The same invoices wait in the multiple collection, for different customers.
    test::RealClick(form.Button_IncMultiplo);
    ASSERT_EQ(form.PageControl2->currentWidget(), form.CheckMultiplo->parentWidget());
    // Invoice 2 was never listed by hand: creating the receipts put it in the list, and it stays
    // there although the form was given up.
    EXPECT_EQ(form.EditListaMultiplo->text(), "-2/2024/A");
    // Bank receipts may belong to several customers, so the list arrives with different parties
    // already allowed.
    EXPECT_TRUE(form.CheckPartiDiverse->isChecked());
    EXPECT_FALSE(form.Button_MultiCollect->isHidden());
}

}  // namespace
}  // namespace zel
