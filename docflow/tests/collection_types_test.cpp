// Collection and payment types: their bracketed accounts and codes, the table they are chosen from,
// and the questions asked before one document's collection is posted.

#include "docflow/collection_types.h"

#include "accounting/receipt_payment_table.h"
#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QTableWidget>

#include <vector>

namespace zel {
namespace {

// The scripted modal windows are lambdas that capture a test's local variables by reference, so
// the runner must not outlive the test that installed it.
class CollectionTypesTest : public test::ProgramFolderTest {
protected:
    void TearDown() override
    {
        // Goes before the base class teardown, so that no script is left to run with references to
        // variables that are gone.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }
};

TEST_F(CollectionTypesTest, TypeTextSplitsIntoAccountsAndCodes)
{
    struct Case {
        QString text;
        CollectionTypeParts parts;
    };
    // The description keeps the space that stood before each bracket, so two bracketed parts leave
    // two trailing spaces and four leave four. A bracket that is never closed is not a part: "Riba
    // [01 Banca" comes back whole as the description, with the accounts and codes empty.
    const Case cases[] = {
        {"Contanti", {"Contanti", "", "", "", ""}},
        {"Bonifico [01 Banca] [E0001]", {"Bonifico  ", "01 Banca", "E0001", "", ""}},
        {"Assegno [01 Cassa] [E0002] [02 Banca] [U0003]", {"Assegno    ", "01 Cassa", "E0002", "02 Banca", "U0003"}},
        {"Riba [01 Banca", {"Riba [01 Banca", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const CollectionTypeParts p = SplitCollectionTypeText(c.text);
        EXPECT_EQ(p.description, c.parts.description) << c.text.toStdString();
        EXPECT_EQ(p.account1, c.parts.account1) << c.text.toStdString();
        EXPECT_EQ(p.code1, c.parts.code1) << c.text.toStdString();
        EXPECT_EQ(p.account2, c.parts.account2) << c.text.toStdString();
        EXPECT_EQ(p.code2, c.parts.code2) << c.text.toStdString();
    }
    EXPECT_EQ(ExtendCollectionTypeText("Assegno", "01 Cassa", "E0002", true, "02 Banca", "U0003"),
              "Assegno [01 Cassa] [E0002] [02 Banca] [U0003]");
    // An account is written only together with its code. With the second code empty the second
    // pair is dropped and the first stays.
    EXPECT_EQ(ExtendCollectionTypeText("Assegno", "01 Cassa", "E0002", true, "02 Banca", ""),
              "Assegno [01 Cassa] [E0002]");
    // Without the first code nothing is added, not even the second pair, though that one is
    // complete.
    EXPECT_EQ(ExtendCollectionTypeText("Assegno", "01 Cassa", "", true, "02 Banca", "U0003"), "Assegno");
}

TEST_F(CollectionTypesTest, TypeComesFromThePartyFieldsTableOrTheSidesOwn)
{
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
    ArchiveRootFolder = path("Dati/Archivi/");
    // The blank line after an entry does not become a grid row: Contanti is row 1 and Bonifico row
    // 2, which is what the script below relies on.
    writeFile("Dati/Archivi/TpIncass.tab", "Contanti\r\n\r\nBonifico [01] [E0001]\r\n\r\n");
    writeFile("Dati/Archivi/TipInc.tab", "Assegno\r\n\r\n");
    ArchiveDescriptor customers = test::MakeTestArchive({{"Nome", 30}, {"Tipo incasso", 30}});
    // Fields count from 1 here, so index 2 is "Tipo incasso". Its own table file, TipInc, must win
    // over the general TpIncass.
    customers->DatiCampi[2].NFTAB = QStringLiteral("TipInc");
    ArchiveDescriptor plain = test::MakeTestArchive({{"Nome", 30}});

    struct Case {
        RecArchivio* archive;
        QString title;
        bool pick;
        QString chosen;
    };
    // The plain archive has no field for the type and falls back to the general table. Closing the
    // window without a pick gives back the value passed in, "prima". The customers' window takes
    // its title from the field name.
    const Case cases[] = {
        {plain.get(), "Tabella Tipi di Incassi", true, "Bonifico [01] [E0001]"},
        {plain.get(), "Tabella Tipi di Incassi", false, "prima"},
        {customers.get(), "Tabella Tipo incasso", true, "Assegno"},
    };
    // Links the collection type to the customers' field in two steps: NcIncPag gives the index 40,
    // and entry 40 of CorrCampiDef3 gives field 2. The cases hold pointers to the archives, so
    // setting this after the table still takes effect before the loop.
    customers->DAT.NcIncPag = 40;
    customers->DAT.CorrCampiDef3[40] = 2;
    for (const Case& c : cases) {
        QString title;
        test::ScriptModalForm<TFormTabInP>([&](TFormTabInP& window) {
            title = window.windowTitle();
            if (c.pick) {
                // Row 0 is the heading. The general table starts with Contanti, so row 2 picks
                // Bonifico; the customers' table has one entry, at row 1.
                const int row = GridCellText(window.StringGrid1, 1, 0) == "Contanti" ? 2 : 1;
                window.StringGrid1->setCurrentCell(row, 0);
                window.BitBtn1Click();
            }
            return window.result();
        });
        QString chosen;
        ChooseCollectionPaymentType(c.archive, true, true, chosen, QStringLiteral("prima"));
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(chosen, c.chosen);
    }
}

TEST_F(CollectionTypesTest, AmountQuestionsComeInOrderAndTheirAnswersDecide)
{
    struct Case {
        const char* name;
        // Holds the input as it is before the call; the fields that end in After give what the
        // call must leave in it.
        CollectionAmountCheck check;
        std::vector<int> answers;
        bool goOn;
        QStringList asked;
        QString amountAfter;
        bool fullPaymentAfter;
    };
    // The last argument shows a second account's amount without giving it a value, which is the
    // state behind the "secondo conto" question.
    auto check = [](bool collection, const char* amount, double due, bool full, bool secondShown = false) {
        CollectionAmountCheck c;
        c.collection = collection;
        c.amountText = QString::fromLatin1(amount);
        c.due = due;
        c.fullPayment = full;
        c.account2AmountShown = secondShown;
        return c;
    };
    // A yes to the sign question turns 50 into -50,00, which then equals the due, so nothing more
    // is asked. A yes to paying on account clears fullPayment, and a yes to settling in full sets
    // it. Where two questions follow each other, a no to the first leads to the second, and a no
    // to that one stops the posting.
    const Case cases[] = {
        {"opposite signs", check(true, "50", -50, true), {kAnswerYes}, true,
         {"Gli importi hanno segno diverso. Modifico il segno dell'importo incassato"}, "-50,00", true},
        {"above the due", check(false, "120", 100, true), {kAnswerNo}, false,
         {"L’importo pagato è maggiore di quello da pagare. Continuo"}, "120", true},
        {"full with less, then on account", check(true, "70", 100, true), {kAnswerYes}, true,
         {"Gli importi non corrispondono (70,00 <> 100,00). Posso effettuare la registrazione in Acconto"}, "70",
         false},
        {"full with less, refused twice", check(true, "70", 100, true), {kAnswerNo, kAnswerNo}, false,
         {"Gli importi non corrispondono (70,00 <> 100,00). Posso effettuare la registrazione in Acconto",
          "Gli importi non corrispondono (70,00 <> 100,00). Confermi registrazione a Saldo"},
         "70", true},
        {"equal on account", check(true, "100", 100, false), {kAnswerYes}, true,
         {"Gli importi sono uguali. Confermi registrazione a Saldo"}, "100", true},
        {"equal on account kept", check(true, "100", 100, false), {kAnswerNo, kAnswerYes}, true,
         {"Gli importi sono uguali. Confermi registrazione a Saldo",
          "Gli importi sono uguali. Confermi registrazione in Acconto"},
         "100", false},
        {"blank second amount", check(true, "100", 100, true, true), {kAnswerNo}, false,
         {"L’importo sul secondo conto non risulta definito. Confermi ugualmente la registrazione"}, "100", true},
        {"nothing to ask", check(true, "100", 100, true), {}, true, {}, "100", true},
    };
    for (const Case& c : cases) {
        // Drops the texts of the case before, since the whole list of questions is compared below.
        dialogs().Clear();
        for (int answer : c.answers)
            dialogs().QueueAnswer(answer);
        // The check rewrites the amount and the full payment flag in its argument, so it works on
        // a copy.
        CollectionAmountCheck in = c.check;
        EXPECT_EQ(CheckCollectionAmount(in), c.goOn) << c.name;
        // Comparing whole lists proves the order of the questions and also that no extra one was
        // asked.
        EXPECT_EQ(dialogs().texts(), c.asked) << c.name;
        EXPECT_EQ(in.amountText, c.amountAfter) << c.name;
        EXPECT_EQ(in.fullPayment, c.fullPaymentAfter) << c.name;
    }
}

}  // namespace
}  // namespace zel
