// The multiple collection of the summary: adding and removing rows, the search for an amount, the
// posted check of the listed documents and the hand-over to the collection form.

#include "docflow/summary_collection_list.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "docflow/collection_form.h"
#include "documents/document_records.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <vector>

namespace zel {
namespace {

// Works on a grid filled in memory, without document files. The list functions read what they need
// from its cells: number, date, series, amounts, party and posted mark.
class SummaryCollectionListTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        CurrentDocumentKind = 1;
        summary.Kind = 1;
        summary.Mode = 0;
        SummaryColumnFlags flags;
        flags.Mode = 0;
        // The layout comes before the grid, since each cell is addressed by its role and the
        // layout says which column that is.
        summary.Layout = BuildSummaryColumns(flags);
        PrepareSummaryGrid(summary);
        struct Row {
            const char *doc, *total, *collected, *name, *markB;
        };
        // The open amounts the tests count with are 100 - 30 = 70, then -50 for the credit note,
        // 80 and 200. Rows 1 and 2 carry the posted mark, rows 3 and 4 do not; "ROSSI" in capitals
        // is there to test the comparison of names.
        const Row rows[] = {{"1", "100,00", "30,00", "Rossi", "C"},
                            {"2", "-50,00", "", "ROSSI", "C"},
                            {"3", "80,00", "", "Bianchi", ""},
                            {"4", "200,00", "", "Rossi", ""}};
        // Row 0 holds the column titles, so the documents start at 1.
        int r = 1;
        for (const Row& row : rows) {
            const auto put = [&](SummaryRole role, const QString& text) { summary.Grid.set(r, summary.Layout, role, text); };
            put(SummaryRole::Doc, row.doc);
            put(SummaryRole::NumberText, QString::fromLatin1(row.doc) + QStringLiteral("/A"));
            put(SummaryRole::Date, QStringLiteral("10/01/2024"));
            put(SummaryRole::Series, QStringLiteral("A"));
            put(SummaryRole::Total, row.total);
            put(SummaryRole::Collected, row.collected);
            put(SummaryRole::Name, row.name);
            put(SummaryRole::MarkB, row.markB);
            ++r;
        }
    }

    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        // The services replaced by a test capture its local variables by reference, so the default
        // ones come back before those variables could be used again.
        RestoreDefaultCollectionFormServices();
        test::ProgramFolderTest::TearDown();
    }

    DocumentSummary summary;
};

TEST_F(SummaryCollectionListTest, RowsAreAddedOnceCreditNotesFirstAndOtherPartiesReported)
{
    SummaryCollectionList list;
    // Without a name in the list the caption stays general; further down the same function names
    // the party.
    EXPECT_EQ(CollectionListCaption(1, list.Names), "Incasso di più documenti per lo stesso cliente");
    EXPECT_TRUE(AddToCollectionList(list, summary, 1, false));
    // Row 1 is already listed, so the call returns false and its 70 must not be counted twice.
    EXPECT_FALSE(AddToCollectionList(list, summary, 1, false));
    EXPECT_TRUE(AddToCollectionList(list, summary, 2, false));
    // The credit note was added last but goes to the front of the references, while the number
    // texts keep the order of adding. Each entry starts with a dash, and the year comes from the
    // row's date.
    EXPECT_EQ(list.References, "-2/2024/A-1/2024/A");
    EXPECT_EQ(list.NumberTexts, "-1/A-2/A");
    // 70 still open on row 1 less the 50 of the credit note.
    EXPECT_DOUBLE_EQ(list.Amount, 20);
    EXPECT_TRUE(dialogs().texts().isEmpty());  // "ROSSI" is the same party

    // A document of another party gives a warning but is added all the same, so the result is
    // true. The list keeps the name of its first party.
    EXPECT_TRUE(AddToCollectionList(list, summary, 3, false));
    EXPECT_EQ(dialogs().texts(), QStringList{"Attenzione! cliente diverso"});
    EXPECT_EQ(list.Names, "Rossi");
    EXPECT_EQ(CollectionListCaption(5, list.Names), "Pagamento di più documenti di  Rossi");

    SummaryCollectionList parties;
    AddToCollectionList(parties, summary, 1, true);
    AddToCollectionList(parties, summary, 3, true);
    AddToCollectionList(parties, summary, 4, true);
    // With different parties allowed the names are gathered, each once: the second "Rossi", from
    // row 4, adds nothing.
    EXPECT_EQ(parties.Names, "Rossi/Bianchi");

    EXPECT_TRUE(RemoveFromCollectionList(list, summary, 1));
    EXPECT_FALSE(RemoveFromCollectionList(list, summary, 1));
    EXPECT_EQ(list.References, "-2/2024/A-3/2024/A");
    EXPECT_EQ(list.NumberTexts, "-2/A-3/A");
    // The list stood at 70 - 50 + 80 = 100, and removing row 1 takes its 70 off again. A second
    // removal finds nothing and returns false.
    EXPECT_DOUBLE_EQ(list.Amount, 30);
}

TEST_F(SummaryCollectionListTest, SearchAddsThePartysDocumentsUntilTheAmountIsReached)
{
    struct Case {
        int from;
        QString amount;
        QString references;
        double listed;
    };
    // From row 1, 60 is covered by the first 70. For 500 the search takes 70 - 50 + 200 = 220,
    // skips Bianchi on row 3 and keeps what it found though the amount is not reached. From row 3
    // only Bianchi's 80 fits. Here the references follow the rows, with the credit note not moved
    // to the front.
    const Case cases[] = {
        {1, "60,00", "-1/2024/A", 70},
        {1, "500,00", "-1/2024/A-2/2024/A-4/2024/A", 220},
        {3, "500,00", "-3/2024/A", 80},
        {1, "tanto", "", 0},
    };
    for (const Case& c : cases) {
        SummaryCollectionList list;
        // A leftover entry shows that a search replaces the list; it must be gone even when the
        // amount is not a number.
        list.References = QStringLiteral("-9/2024/A");
        FindDocumentsForAmount(list, summary, c.from, c.amount);
        EXPECT_EQ(list.References, c.references) << c.amount.toStdString();
        EXPECT_DOUBLE_EQ(list.Amount, c.listed) << c.amount.toStdString();
    }
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Valore numerico errato (tanto)"});
}

TEST_F(SummaryCollectionListTest, ListedDocumentsGoToTheCollectionFormTogether)
{
    // Documents 1 and 2 have the mark and document 4 has not. Document 7 is not in the grid and
    // does not count as unposted.
    EXPECT_TRUE(AllListedDocumentsPosted(summary, "1/2024/A-2/2024/A"));
    EXPECT_FALSE(AllListedDocumentsPosted(summary, "1/2024/A-4/2024/A"));
    EXPECT_TRUE(AllListedDocumentsPosted(summary, "1/2024/A-7/2024/A"));
    // With two-digit years the grid shows 10/01/24: the year of the reference is matched as "/24".
    TwoDigitYears = true;
    for (int row = 1; row <= 4; ++row)
        summary.Grid.set(row, summary.Layout, SummaryRole::Date, QStringLiteral("10/01/24"));
    EXPECT_FALSE(AllListedDocumentsPosted(summary, "1/2024/A-4/2024/A-2/2024/A"));
    EXPECT_TRUE(AllListedDocumentsPosted(summary, "1/2024/A-2/2024/A"));
    // Row 4 is unposted, but it is of 2024. The reference of 2023 matches no row, so the answer is
    // true; comparing the number alone would give false.
    EXPECT_TRUE(AllListedDocumentsPosted(summary, "4/2023/A"));
    // TwoDigitYears is a global, so it goes back along with the dates in the grid; the references
    // built below take their year from those dates.
    TwoDigitYears = false;
    for (int row = 1; row <= 4; ++row)
        summary.Grid.set(row, summary.Layout, SummaryRole::Date, QStringLiteral("10/01/2024"));

    CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}}, AClienti7, QStringLiteral("CLIENTI"));
    test::AppendTestElement(*CustomersArchive, 1, test::MakeTestRecord(*CustomersArchive, {{1, "Rossi"}}));
    SuppliersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}}, AFornitori7, QStringLiteral("FORNITOR"));
    test::AppendTestElement(*SuppliersArchive, 1, test::MakeTestRecord(*SuppliersArchive, {{1, "Verdi"}}));
    std::vector<int> reads;
    std::vector<CollectionPostingInput> posted;
    // Stands in for reading from disk: it notes which number was asked for and gives an empty
    // header marked as posted to stock.
    CollectionFormServices().ReadCurrentDocument = [&] {
        reads.push_back(CurrentDocumentNumber);
        CurrentDocumentHeader.REC = Rec_TestFatt2v();
        CurrentDocumentHeader.REC.ScaricatoMag = 1;
        return true;
    };
    CollectionFormServices().IsDocumentOwnerWithMessage = [] { return true; };
    // The posting is only recorded, so the test can look at what the form hands over without any
    // books being written.
    CollectionFormServices().RunPosting = [&](const CollectionPostingInput& in) { posted.push_back(in); };
    QString amountLabel, warning;
    test::ScriptModalForm<TFormIncDoc>([&](TFormIncDoc& form) {
        amountLabel = form.LabelImportoDoc->text();
        warning = form.LabelAvviso->text();
        // The form is not shown, so the box is cleared and the OK handler is called from code.
        form.CheckPrimaNota->setChecked(false);
        form.ButtonOkClick();
        return form.result();
    });

    SummaryCollectionList list;
    AddToCollectionList(list, summary, 1, true);
    AddToCollectionList(list, summary, 4, true);
    EXPECT_TRUE(CollectListedDocuments(list, summary, QString(), true));
    // Only the first listed document is read; the others reach the posting through the references
    // and the total.
    EXPECT_EQ(reads, std::vector<int>{1});
    // 70 open on document 1 and 200 on document 4.
    EXPECT_EQ(amountLabel, "Importo doc. 270,00");
    // The header read above says it is posted, so the warning is due to document 4, which has no
    // mark in the grid.
    EXPECT_EQ(warning, "ATTENZIONE!   Doc. non ancora Contabilizzato");
    ASSERT_EQ(posted.size(), 1u);
    // The reference loses its leading dash on the way to the posting, while the document number
    // field keeps it.
    EXPECT_EQ(posted[0].reference, "1/2024/A-4/2024/A");
    EXPECT_EQ(posted[0].documentNumberField, "-1/A-4/A");
    EXPECT_EQ(posted[0].amountText, "270,00");
    EXPECT_TRUE(posted[0].multiple);
    EXPECT_TRUE(posted[0].differentParties);
    EXPECT_EQ(posted[0].partyLabel, "Cl: Rossi");

    // An amount typed in the tab takes the place of the listed one.
    EXPECT_TRUE(CollectListedDocuments(list, summary, QStringLiteral("100,00"), false));
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].amountText, "100,00");
    // The typed amount is also written to the list, so its 270 is gone after this call.
    EXPECT_DOUBLE_EQ(list.Amount, 100);
}

}  // namespace
}  // namespace zel
