// The extra data of the header form: the transfer text, the required answers, the answers picked
// from a table over several rows, the stamp-duty lock by the first answer, the length limit of an
// answer typed in the grid and the posted flag of a delivery note.

#include "archive/archive_model.h"
#include "archive/table_window.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/header_extra_data.h"
#include "documents/header_form.h"
#include "printing/default_layouts.h"
#include "documents/document_parameters.h"
#include "masterdata/tests/category_file.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace zel {
namespace {

// Drives the document header form through its extra data grid, its tables of answers and its
// category lists. The form is one shared instance and works on global state: open() fills the
// current header and the document parameters, a test adjusts them, and SetHeaderFormCaptions then
// brings them into the form. Typed or picked answers are read back from the grid, and
// TransferHeaderForm carries the form's values to the header record. Windows that open modally
// need their script, and questions their answer, before the action that brings them up.
class HeaderExtraDataTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // mkpath also succeeds when the folder is already there, so a failure here means that the
        // folder could not be made.
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        open(1);
    }
    void TearDown() override
    {
        // A script that a failed test left unused must not answer a window of the next test.
        InstallModalFormRunner(nullptr);
        // The shared form outlives the test, so a window left open is closed here, before the base
        // fixture cleans up.
        if (form().isVisible())
            form().hide();
        test::ProgramFolderTest::TearDown();
    }

    // Document 7 of the kind with four questions.
    static void open(int kind)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        CurrentDocumentNumber = 7;
        SetCurrentSeriesIndex(0);
        // Parameters and header are cleared before they are filled; the other way round the
        // questions set below would be lost.
        ResetDocumentParameters();
        ClearDocumentHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = 7;
        h.DGG = 3;
        h.DMM = 4;
        h.DAA = 2024;
        h.DestFattNom1 = QStringLiteral("Rossi Srl");
        const char* questions[] = {"Esenzione", "Agente", "Vettore", "Autista"};
        // Each question goes into both places: the header holds those of the document, the
        // parameters those of its kind.
        for (size_t q = 0; q < 4; ++q) {
            h.DOMANDE3[q] = QString::fromUtf8(questions[q]);
            DocumentParameters.ExtraDataQuestion[q] = h.DOMANDE3[q];
        }
        CurrentDocumentHeader.Stato2 = 'N';
    }

    static TFormMfat1& form() { return HeaderFormInstance(); }
    // Column 0 holds the question and column 1 the answer. The row's item must exist, since it is
    // not checked for null.
    static QString answer(int row) { return form().StringGrid1->item(row, 1)->text(); }
};

TEST_F(HeaderExtraDataTest, TransferTextByTargetAndKind)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const QString date = FormatDateText(5, 6, 2024);
    struct Case {
        int kind, mask;
        double number;
        const char* series;
        bool withTarget;
        QString expected;
    };
    // The mask names the target: 1 an order, 2 a delivery note, 4 an invoice. A mask of 6 has two
    // bits set, so the text falls back to the neutral "doc.", as it does without the target. The
    // series loses its blanks and follows a slash, so " B " gives 12/B. A number of 0, or kind 1,
    // gives no text at all.
    const Case cases[] = {
        {3, 4, 12, " B ", true, "il " + date + " nella Fattura N. 12/B"},
        {3, 1, 12, "", true, "il " + date + " nell'Ordine N. 12"},
        {3, 2, 1500, "", true, "il " + date + " nel DdT N. " + FormatNumber(1, false, 1500)},
        {3, 6, 12, "", true, "il " + date + " nel doc. N. 12"},
        {3, 4, 12, "", false, "il " + date + " nel doc. N. 12"},
        {3, 4, 0, "", true, ""},
        {1, 4, 12, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        CurrentDocumentKind = c.kind;
        // In these cases the fields carry the number, series and date of the document transferred
        // to.
        h.ImpIncasso = c.number;
        h.TipoIncasso = QString::fromUtf8(c.series);
        h.IncG = 5;
        h.IncM = 6;
        h.IncA = 2024;
        HeaderFormState.HeaderPostedFlags = std::uint8_t(c.mask);
        EXPECT_EQ(FormatTransferText(c.withTarget), c.expected);
    }
}

TEST_F(HeaderExtraDataTest, RequiredAnswersLeftBlank)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Only the questions "Agente" and "Autista" are required. The other two stay blank throughout
    // and must never be named.
    DocumentParameters.ExtraDataWarnIfEmpty[1] = true;
    DocumentParameters.ExtraDataWarnIfEmpty[3] = true;
    h.RISPOSTE3[3] = QStringLiteral("Mario");
    SetHeaderFormCaptions();
    // isHidden is asked because the form itself is not shown here, and isVisible would be false
    // for every control in it.
    ASSERT_FALSE(form().GroupBox_DtAg->isHidden());
    WarnMissingRequiredAnswers();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("Il campo \"Agente\"  non è definito")));

    // The check reads the header record, not the grid, so the change counts without filling the
    // form again. Two missing answers switch the text to the plural.
    h.RISPOSTE3[3].clear();
    WarnMissingRequiredAnswers();
    EXPECT_TRUE(
        dialogs().last().request.text.endsWith(QStringLiteral("I campi \"Agente\" \"Autista\"  non sono definiti")));
    h.RISPOSTE3[1] = QStringLiteral("Bianchi");
    h.RISPOSTE3[3] = QStringLiteral("Mario");
    WarnMissingRequiredAnswers();
    // The count stays at 2: with both required answers given, the third check shows nothing.
    EXPECT_EQ(dialogs().shown().size(), 2u);
}

TEST_F(HeaderExtraDataTest, TableRowWithTwoFieldsFillsTwoRows)
{
    // The table belongs to the third question, which is grid row 2. Its first line is the entry,
    // with two fields parted by a bar, and the second line is the entry's description.
    writeFile("Dati/Archivi/" + GetAnswersTableFile(3).toUtf8(), "Bianco|Nero\r\nDue vettori\r\n");
    SetHeaderFormCaptions();
    test::ScriptModalForm<TFormTabell>([](TFormTabell& window) {
        // Row 0 of the window is its heading, so the first entry is in row 1.
        window.StringGrid1_Vis->setCurrentCell(1, 0);
        window.BitBtn1Click();
    });
    // The current row decides where the answers go: the first field lands in row 2 and the second
    // in row 3.
    form().StringGrid1->setCurrentCell(2, 1);
    PickAnswerFromTable();
    EXPECT_EQ(answer(0), QString());
    EXPECT_EQ(answer(2), QStringLiteral("Bianco"));
    EXPECT_EQ(answer(3), QStringLiteral("Nero"));
}

// The customer's payment condition picked from its table in the header: a condition whose due-date
// code is not the document's is said, and the document takes the condition's code when the user
// says so.
TEST_F(HeaderExtraDataTest, APaymentConditionOfAnotherDueDateCodeOffersItsCodeToTheDocument)
{
    CustomersArchive = test::MakeTestArchive({{"Nome", 20}, {"Pagamento", 30}}, AClienti7, "CLIENTI");
    // Field 2 of the customer archive is the payment condition, and its table name leads to the
    // file CondPag.tab.
    CustomersArchive->DAT.iNcCondPag = 2;
    CustomersArchive->DatiCampi[2].NFTAB = "CondPag";
    // The entry and its description again take one line each. The due-date code 102 is found in
    // the description, not in the condition that becomes the answer.
    writeFile("Dati/Archivi/CondPag.tab", "Ri.Ba. 30/60 gg d.f.f.m.\r\nMP12 RIBA - Codice Scadenze 102\r\n");
    // Ties the first question to the customer's field 2, so its table is the one offered for row
    // 0.
    DocumentParameters.ExtraDataPartyField[0] = 2;
    SetHeaderFormCaptions();
    for (const int reply : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(reply == kAnswerYes ? "yes" : "no");
        // Set back to 0 in each round, so that the document differs from the condition's 102 and
        // the question comes up again.
        CurrentDocumentHeader.REC.COPASC9 = 0;
        dialogs().Clear();
        dialogs().QueueAnswer(reply);
        test::ScriptModalForm<TFormTabell>([](TFormTabell& window) {
            window.StringGrid1_Vis->setCurrentCell(1, 0);
            window.BitBtn1Click();
        });
        form().StringGrid1->setCurrentCell(0, 1);
        PickAnswerFromTable();
        // The condition is taken as the answer whichever reply is given; the reply only decides
        // whether the document's code becomes 102 or stays 0.
        EXPECT_EQ(answer(0), QStringLiteral("Ri.Ba. 30/60 gg d.f.f.m."));
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts()[0].contains("va con il Codice Scadenze 102, ma il Codice Scadenze del documento è 0"))
            << dialogs().texts()[0].toStdString();
        EXPECT_EQ(CurrentDocumentHeader.REC.COPASC9, reply == kAnswerYes ? 102 : 0);
    }
    // The archive is global, so it is released for the tests that follow.
    CustomersArchive.reset();
}

TEST_F(HeaderExtraDataTest, DeliveryNoteOfANewInstallationPicksTheCarriageFromItsAnswers)
{
    InstallDefaultLayouts();
    InstallDefaultAnswersTables();
    // A delivery note with the questions its new parameters take from the installed layout.
    open(2);
    // Must come after open(), which resets the parameters and puts its own four questions in.
    ReadDocumentParameterFile(GetDocumentParamsFileName(2));
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Replaces the questions from open(), so that header and parameters agree again.
    for (size_t q = 0; q < size_t(kExtraDataCount); ++q)
        h.DOMANDE3[q] = DocumentParameters.ExtraDataQuestion[q];
    SetHeaderFormCaptions();
    form().show();
    int row = 0;
    // The row is looked up by its question, since its place depends on the installed layout. Rows
    // without an item are passed over, and the check after the loop stops the test if none
    // matches.
    while (row < form().StringGrid1->rowCount() &&
           !(form().StringGrid1->item(row, 0) && form().StringGrid1->item(row, 0)->text() == QLatin1String("Porto")))
        ++row;
    ASSERT_LT(row, form().StringGrid1->rowCount());

    QStringList offered;
    test::ScriptModalForm<TFormTabell>([&offered](TFormTabell& table) {
        TFormTabell* window = &table;
        window->show();
        QTableWidget* grid = window->StringGrid1_Vis;
        // Starts below the heading and ends at the first empty row, so only real entries are
        // collected.
        for (int r = 1; r < grid->rowCount() && grid->item(r, 0) && !grid->item(r, 0)->text().isEmpty(); ++r)
            offered << grid->item(r, 0)->text();
        // The list counts from 0 and the grid has a heading, hence the 1 added: "Assegnato" at
        // index 1 is grid row 2. If it is missing, -1 + 1 gives 0 and nothing is clicked.
        const int chosen = int(offered.indexOf(QStringLiteral("Assegnato"))) + 1;
        if (chosen > 0) {
            grid->setCurrentCell(chosen, 0);
            test::RealClick(window->BitBtn1);
        }
    });
    form().StringGrid1->setCurrentCell(row, 1);
    test::RealClick(form().Button_Tab);
    EXPECT_EQ(offered, QStringList({"Franco", "Assegnato", "Franco con addebito in fattura"}));
    EXPECT_EQ(answer(row), QStringLiteral("Assegnato"));
}

TEST_F(HeaderExtraDataTest, StampDutyLockFollowsTheFirstAnswerTypedInTheGrid)
{
    DocumentParameters.AutomaticStampDuty = true;
    DocumentParameters.StampDutyKeyPhrase = QStringLiteral("ESENTE IVA");
    DocumentParameters.StampDutyExtraExpense = 2;
    // The key phrase is found inside a longer answer and without regard to case. It locks Edit20
    // and leaves Edit18 open.
    CurrentDocumentHeader.REC.RISPOSTE3[0] = QStringLiteral("operazione esente iva art. 10");
    SetHeaderFormCaptions();
    EXPECT_FALSE(form().Edit20->isEnabled());
    EXPECT_TRUE(form().Edit18->isEnabled());

    form().show();
    HeaderFormState.HeaderFormActive = true;
    QTableWidget* grid = form().StringGrid1;
    grid->setFocus();
    grid->setCurrentCell(0, 1);
    test::RealKeyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    // F2 must have opened the cell's editor; otherwise the keys below would go to the grid itself.
    ASSERT_NE(editor, grid);
    // Select all, delete and Return commit an empty answer. The phrase is gone with it, so the
    // lock is lifted at once.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    test::RealKeyClick(editor, Qt::Key_Delete);
    test::RealKeyClick(editor, Qt::Key_Return);
    EXPECT_EQ(answer(0), QString());
    EXPECT_TRUE(form().Edit20->isEnabled());
    EXPECT_TRUE(HeaderFormState.DocumentModified);
    // Written again, the phrase locks the field and shows the fixed amount.
    grid->setCurrentCell(0, 1);
    test::RealKeyClick(grid, Qt::Key_F2);
    // The focus widget is asked for again because each edit opens its own editor; the pointer from
    // the first edit must not be reused.
    test::RealKeyClicks(QApplication::focusWidget(), QStringLiteral("Esente Iva"));
    test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(form().Edit20->isEnabled());
    // The extra expense of 2 from the parameters, shown with two decimals.
    EXPECT_EQ(form().Edit20->text(), QStringLiteral("2,00"));
    // This state is global too, so it is put back for the next test.
    HeaderFormState.HeaderFormActive = false;
}

TEST_F(HeaderExtraDataTest, LongAnswerIsCutWithAWarning)
{
    SetHeaderFormCaptions();
    form().show();
    QTableWidget* grid = form().StringGrid1;
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    test::RealKeyClick(grid, Qt::Key_F2);
    // Five characters over the limit: of the 185 typed, 180 stay in the cell after Tab commits it.
    test::RealKeyClicks(QApplication::focusWidget(), QString(185, u'x'));
    test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(answer(1).size(), 180);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral(" Campo troppo lungo")));
}

TEST_F(HeaderExtraDataTest, DeliveryNotePostedFlagTogglesWithoutDialog)
{
    // SetUp has opened an invoice kind; this call replaces it with kind 2 before the form is
    // filled.
    open(2);
    SetHeaderFormCaptions();
    form().show();
    HeaderFormState.HeaderFormActive = true;
    // CheckBox2 can only be clicked while it is enabled, which is checked after this click and
    // before the next.
    test::RealClick(form().CheckBox6);
    ASSERT_TRUE(form().CheckBox2->isEnabled());
    test::RealClick(form().CheckBox2);
    // The first click sets the flag to 1 and the second takes it back to 0, and neither asks
    // anything.
    EXPECT_EQ(HeaderFormState.HeaderPostedFlags, 1);
    EXPECT_TRUE(form().CheckBox2->isChecked());
    EXPECT_TRUE(form().Label_Pag_Trasf->isVisibleTo(&form()));
    test::RealClick(form().CheckBox2);
    EXPECT_EQ(HeaderFormState.HeaderPostedFlags, 0);
    EXPECT_FALSE(form().CheckBox2->isChecked());
    EXPECT_TRUE(dialogs().shown().empty());
    HeaderFormState.HeaderFormActive = false;
}

TEST_F(HeaderExtraDataTest, EnterGoesToTheNextAnswerRow)
{
    SetHeaderFormCaptions();
    form().show();
    QTableWidget* grid = form().StringGrid1;
    grid->setFocus();
    grid->setCurrentCell(0, 1);
    test::RealKeyClick(grid, Qt::Key_F2);
    test::RealKeyClicks(QApplication::focusWidget(), QStringLiteral("Esente"));
    // Return commits the answer and moves down one row in the same column.
    test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(answer(0), QStringLiteral("Esente"));
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
    // Without typing too, and the last row stays.
    test::RealKeyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentRow(), 2);
    test::RealKeyClick(grid, Qt::Key_Enter);
    // The four questions give the rows 0 to 3. Enter has reached row 3, so this Return has nowhere
    // to go; it must neither leave the row nor close the form.
    test::RealKeyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_TRUE(form().isVisible());
}

// The category lists are filled again only when the tables' change counter moved; the texts shown
// stay, and a typed number takes its entry's name.
TEST_F(HeaderExtraDataTest, CategoryListsFollowTheTablesChangeCounter)
{
    QStringList captions;
    for (int kind = 0; kind <= kCategoryKindLast; ++kind)
        captions << QStringLiteral("Zona ") + QString::number(kind);
    // An entry's number is its position counted from 1, so "Nord" is 3 and "Sud" is 4. The two
    // empty names keep their numbers but are not listed, which leaves two items.
    ASSERT_TRUE(test::LoadTestCategories(captions, {{0, {"", "", "Nord", "Sud"}}}));
    CurrentDocumentHeader.REC.CodCli1 = 4;
    SetHeaderFormCaptions();
    TFormMfat1& f = form();
    EXPECT_EQ(f.ComboBox1->count(), 2);
    EXPECT_FALSE(f.ComboBox1->isHidden());
    EXPECT_TRUE(f.ComboBox2->isHidden());  // no entries
    EXPECT_TRUE(f.Label20->isHidden());
    EXPECT_EQ(f.Label19->text(), QStringLiteral("Zona 0"));
    EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("4 Sud"));

    // A load that is not counted leaves the lists; a counted one refills them.
    ASSERT_TRUE(test::LoadTestCategories(captions, {{0, {"", "", "Nord", "Sud", "Isole"}}}));
    SetHeaderFormCaptions();
    EXPECT_EQ(f.ComboBox1->count(), 2);
    // The new table already holds "Isole", but the list keeps two items until this counted load;
    // after it there are three, and the chosen "4 Sud" stays.
    LoadCategoryTables(true);
    SetHeaderFormCaptions();
    EXPECT_EQ(f.ComboBox1->count(), 3);
    EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("4 Sud"));

    f.show();
    HeaderFormState.HeaderFormActive = true;
    f.ComboBox1->setFocus();
    // With the whole text selected, the typed 3 replaces "4 Sud" instead of being added to it.
    f.ComboBox1->lineEdit()->selectAll();
    test::RealKeyClicks(f.ComboBox1, QStringLiteral("3"));
    test::RealKeyClick(f.ComboBox1, Qt::Key_Return);
    EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("3 Nord"));
    EXPECT_TRUE(HeaderFormState.DocumentModified);
    // Carries the form's values into the header, where only the entry's number is kept: "3 Nord"
    // becomes 3.
    TransferHeaderForm(true, false);
    EXPECT_EQ(CurrentDocumentHeader.REC.CodCli1, 3);
    HeaderFormState.HeaderFormActive = false;
}

}  // namespace
}  // namespace zel
