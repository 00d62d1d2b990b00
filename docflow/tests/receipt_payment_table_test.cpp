// The receipts and payments tables: the two-line rows with their bracketed accounts and codes read and
// written back, the account renames followed through each table's copy of the account list, and the
// window (filter, edit mode, "+" in a cell, the result for the caller, a failed save).

#include "accounting/receipt_payment_table.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_forms.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "docflow/tests/qstring_print.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/text_preview.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace zel {
namespace {

// Fixture for the table tests. Each test starts from an account list of three accounts: 1 Cassa, 2
// Banca and 3 Posta. The rows written by the tests refer to these accounts by name, not by number,
// which is why a rename has to be followed.
class ReceiptPaymentTableTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        JournalFolderTest::SetUp();
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCS003\r\nPosta\r\n");
    }
    void TearDown() override
    {
        // The installed scripts capture locals of the test body by reference, and those are gone
        // by now. Removing the runner keeps a later modal form from calling into them.
        InstallModalFormRunner(nullptr);
        JournalFolderTest::TearDown();
    }

    static QString cell(const TFormTabInP& form, int row, int column)
    {
        return GridCellText(form.StringGrid1, row, column);
    }
    static QStringList row(const TFormTabInP& form, int r)
    {
        QStringList cells;
        // Six columns in grid order: description, account 1, code 1, account 2, code 2, comment.
        // Grid row 0 holds the headings, so the first table row is row 1.
        for (int c = 0; c < 6; ++c)
            cells << cell(form, r, c);
        return cells;
    }
};

TEST_F(ReceiptPaymentTableTest, LinesSplitIntoDescriptionAccountsAndCodesAndComposeBack)
{
    struct Case {
        QString line;
        QStringList parts;  // description, account 1, code 1, account 2, code 2
        QString composed;
    };
    // In the "Rata" case the first four groups, [1] [2] [Banca] [E0002], are cut out and the
    // fifth, [x], stays. The spaces around the cut groups are kept, hence four of them between
    // "di" and "[x]". Composing puts the four groups at the end, so the line differs from its
    // input although no text is lost.
    const Case cases[] = {
        {"Contanti [Cassa] [E0001]", {"Contanti", "Cassa", "E0001", "", ""}, "Contanti [Cassa] [E0001]"},
        {"Bonifico [Banca] [E0002] [Cassa] [U0003]", {"Bonifico", "Banca", "E0002", "Cassa", "U0003"},
         "Bonifico [Banca] [E0002] [Cassa] [U0003]"},
        {"Assegno", {"Assegno", "", "", "", ""}, "Assegno"},
        // Brackets of the description are taken as accounts and codes, four at most.
        {"Rata [1] di [2] [Banca] [E0002] [x]", {"Rata  di    [x]", "1", "2", "Banca", "E0002"},
         "Rata  di    [x] [1] [2] [Banca] [E0002]"},
        // Unbalanced brackets stay in the description.
        {"Carta ] di [credito", {"Carta ] di [credito", "", "", "", ""}, "Carta ] di [credito"},
        {"Carta [Banca", {"Carta [Banca", "", "", "", ""}, "Carta [Banca"},
    };
    for (const Case& c : cases) {
        const ReceiptPaymentRow r = SplitReceiptPaymentLine(c.line);
        EXPECT_EQ((QStringList{r.description, r.account1, r.code1, r.account2, r.code2}), c.parts) << c.line.toStdString();
        EXPECT_EQ(ComposeReceiptPaymentLine(r), c.composed) << c.line.toStdString();
    }
    // Account 2 without account 1 is written as the only pair and reads back as account 1; a code
    // without its account is not written.
    ReceiptPaymentRow second;
    second.description = QStringLiteral("Riba");
    // Code 1 is set without account 1, so E0009 must vanish from the composed line while the
    // second pair survives.
    second.code1 = QStringLiteral("E0009");
    second.account2 = QStringLiteral("Banca");
    second.code2 = QStringLiteral("E0004");
    EXPECT_EQ(ComposeReceiptPaymentLine(second), "Riba [Banca] [E0004]");
    // The round trip is not symmetric here: the pair leaves as account 2 and returns as account 1,
    // because the text records only the order of the pairs.
    const ReceiptPaymentRow back = SplitReceiptPaymentLine(ComposeReceiptPaymentLine(second));
    EXPECT_EQ((QStringList{back.account1, back.code1, back.account2}), (QStringList{"Banca", "E0004", ""}));
}

TEST_F(ReceiptPaymentTableTest, TableIsReadIntoTheGridAndWrittenBackWithoutCommentOnlyRows)
{
    // Each row takes two lines, the composed text and then its comment. The second line is written
    // even when the comment is empty, since the reader counts on the pairs.
    const QByteArray table = "Contanti [Cassa] [E0001]\r\nsubito\r\nBonifico [Banca] [E0002] [Cassa] [U0003]\r\n\r\n";
    writeFile("Dati/Archivi/TpIncass.tab", table);
    // The name may come with or without ".tab"; both forms lead to the same file. The last
    // argument selects receipts (true) or payments (false), which shows in the heading of column
    // 0.
    TFormTabInP form(QStringLiteral("Tipi di Incassi"), QStringLiteral("TpIncass.tab"), true, false, true);
    form.LoadReceiptPaymentTable(ReceiptPaymentTablePath(QStringLiteral("TpIncass")));
    EXPECT_EQ(cell(form, 0, 0), "Descrizione Incasso");
    EXPECT_EQ(row(form, 1), (QStringList{"Contanti", "Cassa", "E0001", "", "", "subito"}));
    EXPECT_EQ(row(form, 2), (QStringList{"Bonifico", "Banca", "E0002", "Cassa", "U0003", ""}));
    // Two rows are filled, and at least thirty free ones must remain below the headings for new
    // entries.
    EXPECT_GE(form.StringGrid1->rowCount(), 2 + 30);
    ASSERT_TRUE(form.SaveReceiptPaymentTable());
    // Saving an untouched table has to give back the same bytes, including the CRLF ends and the
    // empty comment lines.
    EXPECT_EQ(readFile("Dati/Archivi/TpIncass.tab"), table);

    // A row with only a comment is left out; a blank row between rows too.
    SetGridCellText(form.StringGrid1, 4, kRpComment, QStringLiteral("solo commento"));
    // Row 3 is blank and row 4 has only a comment, so row 5 follows Bonifico directly in the file.
    // The leading space and the trailing tab are trimmed on the way out.
    SetGridCellText(form.StringGrid1, 5, kRpDescription, QStringLiteral(" Assegno\t"));
    ASSERT_TRUE(form.SaveReceiptPaymentTable());
    EXPECT_EQ(readFile("Dati/Archivi/TpIncass.tab"), table + "Assegno\r\n\r\n");

    // A missing table is an empty one.
    TFormTabInP payments(QStringLiteral("Tipi di Pagamenti"), QStringLiteral("TpPagame"), true, false, false);
    payments.LoadReceiptPaymentTable(ReceiptPaymentTablePath(QStringLiteral("TpPagame")));
    EXPECT_EQ(cell(payments, 0, 0), "Descrizione Pagamento");
    // Row 0 is the heading row, so 0 as the last used row means that the table has no entries.
    EXPECT_EQ(payments.LastUsedRow(), 0);
}

TEST_F(ReceiptPaymentTableTest, RenamedAccountsAreFollowedAndTheCopyRefreshed)
{
    // This is the table's own copy of the account list as it was when the references were last
    // brought up to date. Renames are found by comparing it with Conti.Dat.
    writeFile("Dati/Archivi/TpIncass_Conti_Prec.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCS003\r\nPosta\r\n");
    writeFile("Dati/Archivi/TpIncass.tab",
              "Vaglia Posta e Posta [Posta] [E0001] [Posta] [U0002]\r\n\r\nContanti [Cassa] [E0003]\r\n\r\n");
    // No copy yet: it is only created.
    {
        TFormTabInP form(QStringLiteral("Tipi"), QStringLiteral("Altra"), true, false, true);
        form.RemapReceiptTableAccounts();
        // The copy is named after the table, so each table follows renames on its own. With
        // nothing to compare against, the current list is taken as it is and no table file is
        // created.
        EXPECT_EQ(readFile("Dati/Archivi/Altra_Conti_Prec.Dat"), readFile("Dati/Archivi/Conti.Dat"));
        EXPECT_FALSE(QFile::exists(path("Dati/Archivi/Altra.tab")));
    }
    // Account 3 renamed, and accounts 1 and 2 swapped: each reference follows its own account.
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nBanca\r\nBS002\r\nCassa\r\nCS003\r\nPosta Centrale\r\n");
    // The swap shows that names must be mapped in one step. Replacing Cassa by Banca and then
    // Banca by Cassa one after the other would bring every reference back to Cassa.
    TFormTabInP form(QStringLiteral("Tipi"), QStringLiteral("TpIncass.tab"), true, false, true);
    form.LoadReceiptPaymentTable(ReceiptPaymentTablePath(QStringLiteral("TpIncass")));
    form.RemapReceiptTableAccounts();
    // Both account cells change, but in the description only the first "Posta" is replaced; the
    // second one stays.
    EXPECT_EQ(row(form, 1),
              (QStringList{"Vaglia Posta Centrale e Posta", "Posta Centrale", "E0001", "Posta Centrale", "U0002", ""}));
    EXPECT_EQ(row(form, 2), (QStringList{"Contanti", "Banca", "E0003", "", "", ""}));
    // The copy must now equal the current list. If it kept the old names, the next remap would see
    // the same swap again and turn Banca back into Cassa.
    EXPECT_EQ(readFile("Dati/Archivi/TpIncass_Conti_Prec.Dat"), readFile("Dati/Archivi/Conti.Dat"));
    // The remap writes the table itself: the test makes no save call before reading the file.
    EXPECT_EQ(readFile("Dati/Archivi/TpIncass.tab"),
              "Vaglia Posta Centrale e Posta [Posta Centrale] [E0001] [Posta Centrale] [U0002]\r\n\r\n"
              "Contanti [Banca] [E0003]\r\n\r\n");
    // ReadRows counts from 0 without the headings, so element 1 is grid row 2.
    EXPECT_EQ(form.ReadRows().size(), 2u);
    EXPECT_EQ(form.ReadRows()[1].account1, "Banca");

    // A shorter account list: the accounts it lost are not renames, their references stay.
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nBanca\r\n");
    const QByteArray before = readFile("Dati/Archivi/TpIncass.tab");
    TFormTabInP shorter(QStringLiteral("Tipi"), QStringLiteral("TpIncass.tab"), true, false, true);
    shorter.LoadReceiptPaymentTable(ReceiptPaymentTablePath(QStringLiteral("TpIncass")));
    // The copy has three accounts and the list only one. Account 1 is still Banca, and numbers 2
    // and 3 have no new name to compare with.
    shorter.RemapReceiptTableAccounts();
    EXPECT_EQ(row(shorter, 1).mid(0, 5),
              (QStringList{"Vaglia Posta Centrale e Posta", "Posta Centrale", "E0001", "Posta Centrale", "U0002"}));
    EXPECT_EQ(readFile("Dati/Archivi/TpIncass.tab"), before);
    // The copy shrinks with the list even though no reference changed.
    EXPECT_EQ(readFile("Dati/Archivi/TpIncass_Conti_Prec.Dat"), "CS001\r\nBanca\r\n");
}

TEST_F(ReceiptPaymentTableTest, FilterInViewModeAndPlusInEditMode)
{
    writeFile("Dati/Archivi/TpIncass.tab", "Contanti [Cassa] [E0001]\r\n\r\nBonifico [Banca] [E0002]\r\nbanca sella\r\n"
                                           "Assegno [Cassa] [E0004]\r\n\r\n");
    TFormTabInP form(QStringLiteral("Tipi"), QStringLiteral("TpIncass"), true, false, true);
    form.LoadReceiptPaymentTable(ReceiptPaymentTablePath(QStringLiteral("TpIncass")));
    form.show();
    EXPECT_FALSE(form.Button_cont1->isVisible());
    form.Edit_Cerca->setFocus();
    // The search ignores case: "cassa" finds rows 1 and 3 of the file. The matches are packed
    // together, so Assegno moves up to grid row 2.
    test::RealKeyClicks(form.Edit_Cerca, QStringLiteral("cassa"));
    test::RealClick(form.Button_ContRic);
    EXPECT_EQ(cell(form, 1, 0), "Contanti");
    EXPECT_EQ(cell(form, 2, 0), "Assegno");
    EXPECT_EQ(form.LastUsedRow(), 2);
    form.Edit_Cerca->clear();
    form.Edit_Cerca->setFocus();
    // The button is not clicked this time, so typing alone must filter. "SELLA" occurs only in the
    // comment of Bonifico, which shows that the comment column is searched too.
    test::RealKeyClicks(form.Edit_Cerca, QStringLiteral("SELLA"));
    EXPECT_EQ(form.LastUsedRow(), 1);
    EXPECT_EQ(cell(form, 1, 0), "Bonifico");

    // "Modifica" shows every row again; "+" takes the cell above.
    test::RealClick(form.Button1);
    EXPECT_TRUE(form.EditMode());
    EXPECT_TRUE(form.Button_cont1->isVisible());
    // All three rows are back, so those hidden by the filter were kept and not dropped from the
    // table.
    EXPECT_EQ(form.LastUsedRow(), 3);
    form.StringGrid1->setFocus();
    // Row 3 holds E0004 and row 2 above it E0002. After "+" and Return the cell must read E0002,
    // and the cursor moves one column right.
    form.StringGrid1->setCurrentCell(3, kRpCode1);
    test::RealKeyClicks(form.StringGrid1, QStringLiteral("+"));
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(cell(form, 3, kRpCode1), "E0002");
    EXPECT_EQ(form.StringGrid1->currentColumn(), kRpAccount2);
    // The comment is the last column, so Return goes on to column 0 of the next row. The typed
    // text is trimmed when it is accepted.
    form.StringGrid1->setCurrentCell(4, kRpComment);
    test::RealKeyClicks(form.StringGrid1, QStringLiteral("  nota "));
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(cell(form, 4, kRpComment), "nota");
    EXPECT_EQ(form.StringGrid1->currentRow(), 5);
    EXPECT_EQ(form.StringGrid1->currentColumn(), 0);
}

// "Stampa" in the text preview: the caller's print option closes the first table row off with a
// rule of its own, as a header; without it the rule comes after the last row.
TEST_F(ReceiptPaymentTableTest, PrintOptionMakesTheFirstRowAHeader)
{
    writeFile("Dati/Archivi/TpIncass.tab", "Contanti [Cassa] [E0001]\r\n\r\nBonifico [Banca] [E0002]\r\n\r\n");
    PreviewModeFlags = QString(26, u'S') + u'N';
    QString preview;
    // The preview is closed as soon as its text is copied. The one script serves both passes of
    // the loop below.
    test::ScriptModalForm<TFormAnteprimaSt>([&preview](TFormAnteprimaSt& text) {
        preview = text.PlainText();
        return QDialog::Rejected;
    });
    // Gives the trimmed line below the first one that contains the word. A word that is absent, or
    // found only on the last line, gives "(missing)", which never counts as a rule.
    const auto lineAfter = [](const QString& text, const QString& word) {
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].contains(word))
                return lines[i + 1].trimmed();
        return QString(QStringLiteral("(missing)"));
    };
    const auto isRule = [](const QString& line) {
        // The empty check is needed because all_of is true for an empty range, so a blank line
        // would pass as a rule.
        return !line.isEmpty() && std::all_of(line.begin(), line.end(), [](QChar c) { return c == u'_'; });
    };
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option ? "print option" : "no print option");
        preview.clear();
        TFormTabInP form(QStringLiteral("Tipi"), QStringLiteral("TpIncass"), true, option, true);
        form.LoadReceiptPaymentTable(ReceiptPaymentTablePath(QStringLiteral("TpIncass")));
        form.show();
        test::RealClick(form.BitBtn3);
        // Stops here if the rows were not printed: the checks that expect no rule would otherwise
        // pass on an empty preview.
        ASSERT_TRUE(preview.contains(QStringLiteral("Contanti"))) << preview.toStdString();
        EXPECT_TRUE(preview.contains(QStringLiteral("Bonifico")));
        // The two checks are opposites, so each pass proves both that the rule is in its place and
        // that it is not in the other one.
        EXPECT_EQ(isRule(lineAfter(preview, QStringLiteral("Contanti"))), option) << preview.toStdString();
        EXPECT_EQ(isRule(lineAfter(preview, QStringLiteral("Bonifico"))), !option) << preview.toStdString();
    }
}

TEST_F(ReceiptPaymentTableTest, CallerGetsTheChosenRowAndEditsAreSavedOnlyOnOk)
{
    writeFile("Dati/Archivi/TpIncass.tab", "Contanti [Cassa] [E0001]\r\nsubito\r\nBonifico [Banca] [E0002]\r\n\r\n");
    // Posta is made active first so that the test can tell whether the caller's account comes back
    // after the window has switched to Banca.
    ActiveAccountNumber = QStringLiteral("03");
    ActiveAccountName = QStringLiteral("Posta");
    ActiveAccountType = u'C';
    QString title;
    test::ScriptModalForm<TFormTabInP>([&title](TFormTabInP& form) {
        title = form.windowTitle();
        form.StringGrid1->setCurrentCell(2, 0);
        // What a chooser would leave behind.
        ActivateAccountByName(QStringLiteral("Banca"));
        // Accepts the current row, row 2, whose composed text becomes the result without its
        // comment.
        form.BitBtn1Click();
        return form.result();
    });
    QString result;
    EXPECT_TRUE(OpenReceiptPaymentTable(QStringLiteral("Tipi di Incassi"), QStringLiteral("TpIncass.tab"),
                                        QStringLiteral("prima"), result, 1, false, true));
    EXPECT_EQ(title, "Tabella Tipi di Incassi");
    EXPECT_EQ(result, "Bonifico [Banca] [E0002]");
    // The account active when the window closed is handed over in this variable, while the active
    // account itself returns to Posta.
    EXPECT_EQ(ReceiptPaymentChosenAccount, "Banca");
    EXPECT_EQ(ActiveAccountName, "Posta");
    EXPECT_EQ(ActiveAccountNumber, "03");

    // Cancelled, or no name: the current text.
    test::ScriptModalFormIfShown<TFormTabInP>([](TFormTabInP&) { return QDialog::Rejected; });
    // The result still holds the Bonifico line from the first call, so reading "prima" proves that
    // it is overwritten even on a cancel.
    EXPECT_FALSE(OpenReceiptPaymentTable(QStringLiteral("Tipi"), QStringLiteral("TpIncass"), QStringLiteral("prima"),
                                         result, 1, false, true));
    EXPECT_EQ(result, "prima");
    // Without its extension the name is blank, so there is no table to open and the current text
    // is returned.
    EXPECT_FALSE(OpenReceiptPaymentTable(QStringLiteral("Tipi"), QStringLiteral(" .tab"), QStringLiteral("prima"),
                                         result, 1, false, true));
    EXPECT_EQ(result, "prima");

    // A missing table is created by "OK" after editing.
    test::ScriptModalForm<TFormTabInP>([](TFormTabInP& form) {
        // Opened with 0 instead of 1 there is no row to choose, and "OK" is hidden until editing
        // starts. isVisibleTo asks about the button's own state, whether or not the form is on
        // screen.
        EXPECT_FALSE(form.BitBtn1->isVisibleTo(&form));
        form.Button1Click();
        SetGridCellText(form.StringGrid1, 1, kRpDescription, QStringLiteral("Contanti"));
        SetGridCellText(form.StringGrid1, 1, kRpAccount1, QStringLiteral("Cassa"));
        SetGridCellText(form.StringGrid1, 1, kRpCode1, QStringLiteral("U0001"));
        form.BitBtn1Click();
        return form.result();
    });
    EXPECT_TRUE(OpenReceiptPaymentTable(QStringLiteral("Tipi di Pagamenti"), QStringLiteral("TpPagame.tab"),
                                        QString(), result, 0, false, false));
    // No comment was entered, yet its empty line is written to keep the two-line layout.
    EXPECT_EQ(readFile("Dati/Archivi/TpPagame.tab"), "Contanti [Cassa] [U0001]\r\n\r\n");
}

TEST_F(ReceiptPaymentTableTest, ATableThatCannotBeWrittenSaysSo)
{
    // Nothing creates this folder, and opening a file for writing does not create missing folders,
    // so the save has to fail.
    ArchiveRootFolder = path("Manca/Cartella/");
    TFormTabInP lost(QStringLiteral("Tipi"), QStringLiteral("TpIncass"), true, false, true);
    SetGridCellText(lost.StringGrid1, 1, kRpDescription, QStringLiteral("Contanti"));
    EXPECT_FALSE(lost.SaveReceiptPaymentTable());
    // Exactly one message is expected. The assert also guards the front() call below, which needs
    // a list that is not empty.
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().front().contains(QStringLiteral("TpIncass.tab"))) << dialogs().texts().front().toStdString();
}

}  // namespace
}  // namespace zel
