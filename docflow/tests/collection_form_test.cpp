// The collection form: what it opens with, the amount it proposes, its captions by side, the
// instalment grid, the lire/euro conversions, the questions before OK and the record handed to the
// posting; the remembered values and the shared settings file.

#include "docflow/collection_form.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/typed_date_edit.h"
#include "docflow/receipt_form.h"
#include "documents/document_records.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <vector>

namespace zel {
namespace {

// Drives the collection form without real documents or postings. The service hooks hand out the
// fixture's header as the stored document and collect in vectors what the form would post or open.
// Most tests build the form from one(), call prepare() and read the widgets or press a button's
// handler; the full path runs through OpenDocumentCollectionForm with a scripted modal form.
// Remembered values, settings and the current document are globals, so a test sets them before it
// builds the form. Questions are answered from a queue that must be filled before the click that
// raises them.
class CollectionFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        JournalFolder = ArchiveRootFolder;
        // The lines alternate between code and name, so "Cassa" is account 1 and "Banca" account
        // 2; the test of the default button expects that 2.
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\n");
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}}, AClienti7, QStringLiteral("CLIENTI"));
        // Element 7 is the party number the header carries, and each side has its own name under
        // it: "Rossi & C." among the customers, "Verdi" among the suppliers.
        test::AppendTestElement(*CustomersArchive, 7, test::MakeTestRecord(*CustomersArchive, {{1, "Rossi & C."}}));
        SuppliersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}}, AFornitori7, QStringLiteral("FORNITOR"));
        test::AppendTestElement(*SuppliersArchive, 7, test::MakeTestRecord(*SuppliersArchive, {{1, "Verdi"}}));

        *RememberedCollectionSide(true).code1 = QStringLiteral("E0001");
        header.NOMECLIFATT = 7;
        header.TOT_FATTURA = 100;
        // Any test that wants the "not posted" warning for a single document sets this to 0.
        header.ScaricatoMag = 1;
        header.COPASC9 = 5;
        CollectionFormServiceHooks& s = CollectionFormServices();
        // Serves whatever the fixture's header holds at the moment of the call, so a test may
        // change it up to the opening. The number asked for is logged, which lets a test prove
        // that nothing was read.
        s.ReadCurrentDocument = [this] {
            reads.push_back(CurrentDocumentNumber);
            CurrentDocumentHeader.REC = header;
            return true;
        };
        s.IsDocumentOwnerWithMessage = [this] { return owner; };
        // Keeps the posting input instead of carrying it out; an empty vector means that nothing
        // reached the posting.
        s.RunPosting = [this](const CollectionPostingInput& in) { posted.push_back(in); };
        s.OpenDueDateBook = [this](const QString& party, int book) { dueDateBooks.emplace_back(party, book); };
    }

    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        // The hooks capture this fixture, so they must be replaced before it is destroyed, or a
        // later call would reach a dead object.
        RestoreDefaultCollectionFormServices();
        test::ProgramFolderTest::TearDown();
    }

    // One invoice of 100,00 with paid already paid; the form prepared as the opening prepares it.
    static CollectionFormArguments one(const QString& paid = QString())
    {
        CollectionFormArguments a;
        a.reference = QStringLiteral("12");
        a.invoiceNumberText = QStringLiteral("12");
        a.dateText = QStringLiteral("10/01/2024");
        // Empty means nothing paid yet, and the form proposes the whole 100,00; with "30,00" it
        // proposes 70,00.
        a.paidText = paid;
        a.totalText = QStringLiteral("100,00");
        a.partyName = QStringLiteral("Rossi & C.");
        return a;
    }

    void prepare(TFormIncDoc& form)
    {
        // Tests that build the form directly skip the read done by the opening function, so the
        // document header is put in place here before Prepare.
        CurrentDocumentHeader.REC = header;
        form.Prepare();
    }

    // Template of the stored document; changes to it take effect at the next prepare() or read.
    Rec_TestFatt2v header;
    bool owner = true;
    std::vector<int> reads;
    std::vector<CollectionPostingInput> posted;
    std::vector<std::pair<QString, int>> dueDateBooks;
};

TEST_F(CollectionFormTest, NothingOpensForNumberZeroABadNumberOrADocumentOfAnotherUser)
{
    test::ExpectNoModalForm();
    struct Case {
        QString reference;
        bool owner;
        QStringList messages;
        std::size_t reads;
    };
    // The number is checked before the document is read, so "0" and "abc" leave the read count at
    // 0. The ownership check comes after one read; its false answer brings no further message from
    // the opening function.
    const Case cases[] = {
        {QStringLiteral("0"), true, {}, 0},
        {QStringLiteral("abc"), true, {QStringLiteral("Errore: Valore numerico errato (abc)")}, 0},
        {QStringLiteral("12"), false, {}, 1},
    };
    for (const Case& c : cases) {
        dialogs().Clear();
        reads.clear();
        owner = c.owner;
        // Set again for each case, so that the restoring is checked from a known document, 3 of
        // 2019, and not from what the case before left behind.
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2019;
        CurrentDocumentNumber = 3;
        EXPECT_FALSE(OpenDocumentCollectionForm(c.reference, "12", "10/01/2024", true, false, false, false, QString(),
                                                QString(), "100,00", "Rossi"))
            << c.reference.toStdString();
        EXPECT_EQ(dialogs().texts(), c.messages) << c.reference.toStdString();
        EXPECT_EQ(reads.size(), c.reads);
        // The caller's document is given back.
        EXPECT_EQ(CurrentDocumentYear, 2019);
        EXPECT_EQ(CurrentDocumentNumber, 3);
    }
    EXPECT_TRUE(posted.empty());
}

TEST_F(CollectionFormTest, CaptionsAmountAndWarningFollowTheSideAndTheDocument)
{
    struct Case {
        int kind;
        QString paid;
        bool posted;
        QString title, typeLabel, ok, party, amountLabel, amount, warning;
    };
    const QString notPosted = QStringLiteral("ATTENZIONE!   Doc. non ancora Contabilizzato");
    const Case cases[] = {
        {1, QString(), true, "Incasso Documento", "Incassato con:", "Incasso", "cliente: Rossi && C.",
         "Importo doc. 100,00", "100,00", QString()},
        {1, "30,00", false, "Incasso Documento", "Incassato con:", "Incasso", "cliente: Rossi && C.",
         "Importo doc. 100,00  pagato 30,00", "70,00", notPosted},
        {5, "30,00", true, "Pagamento Fatture Acquisto", "Pagato con:", "Pagamento", "fornitore: Rossi && C.",
         "Importo doc. 100,00  pagato 30,00", "70,00", QString()},
    };
    for (const Case& c : cases) {
        // The side is taken from the global kind: 1 gives the receipt wording and 5 the payment
        // wording. It has to be set before the form is built.
        CurrentDocumentKind = c.kind;
        header.ScaricatoMag = c.posted ? 1 : 0;
        TFormIncDoc form(one(c.paid));
        prepare(form);
        const std::string trace = c.title.toStdString() + " " + c.paid.toStdString();
        EXPECT_EQ(form.windowTitle(), c.title) << trace;
        EXPECT_EQ(form.LabelTipo->text(), c.typeLabel) << trace;
        EXPECT_EQ(form.ButtonOk->text(), c.ok) << trace;
        // The name is the one passed in the arguments: kind 5 still shows "Rossi", though supplier
        // 7 is "Verdi". The single & of the argument stands doubled in the caption.
        EXPECT_EQ(form.LabelCliente->text(), c.party) << trace;
        EXPECT_EQ(form.LabelImportoDoc->text(), c.amountLabel) << trace;
        // The proposal is total less paid, 100,00 - 30,00 = 70,00, and the amount of the first
        // account starts with the same value.
        EXPECT_EQ(form.EditImporto->text(), c.amount) << trace;
        EXPECT_EQ(form.EditImporto1->text(), c.amount) << trace;
        EXPECT_EQ(form.LabelAvviso->text(), c.warning) << trace;
        EXPECT_EQ(form.LabelDel->text(), "data 10/01/2024   anno 2024") << trace;
        // Since the proposal is all that is left to pay, the form starts as a balance even when
        // part was paid before.
        EXPECT_TRUE(form.RadioSaldo->isChecked()) << trace;
    }
}

TEST_F(CollectionFormTest, EditModeShowsTheRecordedCollectionAndHidesThePostingOptions)
{
    header.ImpIncasso = 40;
    header.TipoIncasso = QStringLiteral("Assegno");
    header.IncG = 31;
    header.IncM = 2;  // no such date
    header.IncA = 2024;
    // With editMode the form takes amount, type and date from the header and not from the
    // remembered values.
    CollectionFormArguments args = one();
    args.editMode = true;
    TFormIncDoc form(args);
    prepare(form);
    EXPECT_EQ(form.EditImporto->text(), "40,00");
    EXPECT_EQ(form.EditTipo->text(), "Assegno");
    // 31 February can't be shown in a date field, so the form falls back to this fixed date.
    EXPECT_EQ(form.EditData->date(), QDate(2001, 1, 1));
    EXPECT_TRUE(form.RadioAcconto->isChecked());
    EXPECT_EQ(form.ButtonOk->text(), "Salva");
    EXPECT_FALSE(form.EditNumFatt->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{form.CheckPrimaNota, form.CheckEstratto, form.CheckConto2,
                                                       form.CheckProvvigione, form.CheckApriScadenze,
                                                       form.CheckConsentiModifica, form.ButtonDefault})
        EXPECT_TRUE(w->isHidden()) << w->metaObject()->className();
    EXPECT_FALSE(form.ButtonCancella->isHidden());
    const CollectionPostingInput in = form.PostingInput();
    // The hidden options must not take effect: saving an edit asks for no journal or statement
    // update.
    EXPECT_FALSE(in.updateJournal);
    EXPECT_FALSE(in.updateStatement);
}

TEST_F(CollectionFormTest, InstalmentGridTakesItsSizeFromTheInstalments)
{
    struct Case {
        QString instalments;
        bool multiple;
        bool shown;
        QSize size;
    };
    // The text starts with the number of instalments, followed by date and amount for each. Three
    // instalments shrink the grid to 303 by 82, five take the designed size, and none, or several
    // documents at once, hide it.
    const Case cases[] = {
        {"3|31/01/2024|30,00|29/02/2024|30,00|31/03/2024|40,00|", false, true, {303, 82}},
        {"5|31/01/2024|20,00|29/02/2024|20,00|31/03/2024|20,00|30/04/2024|20,00|31/05/2024|20,00|", false, true,
         {kInstalmentGridWidth, kInstalmentGridDesignedHeight}},
        {"0|", false, false, {}},
        {"3|31/01/2024|30,00|29/02/2024|30,00|31/03/2024|40,00|", true, false, {}},
    };
    for (const Case& c : cases) {
        header.sScadDoc = c.instalments;
        CollectionFormArguments args = one();
        if (c.multiple) {
            args.multiple = true;
            args.reference = QStringLiteral("12/2024/A-13/2024/A");
        }
        TFormIncDoc form(args);
        prepare(form);
        const std::string trace = c.instalments.toStdString();
        ASSERT_EQ(!form.GridScadenze->isHidden(), c.shown) << trace;
        if (!c.shown)
            continue;
        EXPECT_EQ(form.GridScadenze->size(), c.size) << trace;
        // One row more than there are instalments, because row 0 holds the headings.
        EXPECT_EQ(form.GridScadenze->rowCount(), c.instalments.section(u'|', 0, 0).toInt() + 1);
        EXPECT_EQ(form.GridScadenze->item(0, 3)->text(), "Importo");
        EXPECT_EQ(form.GridScadenze->item(1, 2)->text(), "31/01/2024");
        // The weekday is worked out from the date: 31/01/2024 was a Wednesday.
        EXPECT_EQ(form.GridScadenze->item(1, 1)->text(), "Mer");
        // Every row of a grid that holds them all is seen whole, every text fits its column and
        // the columns fit the grid.
        const QTableWidget* grid = form.GridScadenze;
        // The frame is drawn inside the widget on both sides, so the space for rows is the height
        // less twice its width.
        const int viewHeight = grid->height() - 2 * grid->frameWidth();
        int columns = 0;
        for (int col = 0; col < grid->columnCount(); ++col)
            columns += grid->columnWidth(col);
        EXPECT_LE(columns, grid->width() - 2 * grid->frameWidth()) << trace;
        for (int r = 0; r < grid->rowCount(); ++r) {
            // Six rows are the headings and five instalments, the fullest grid among the cases
            // that has to show everything without scrolling.
            if (grid->rowCount() <= 6) {
                EXPECT_LE(grid->rowViewportPosition(r) + grid->rowHeight(r), viewHeight) << trace << " row " << r;
            }
            EXPECT_GE(grid->rowHeight(r), QFontMetrics(grid->font()).height()) << trace;
            for (int col = 0; col < grid->columnCount(); ++col) {
                const QTableWidgetItem* item = grid->item(r, col);
                // A cell may have no item, and then there is no text to measure.
                if (item) {
                    EXPECT_LE(QFontMetrics(grid->font()).horizontalAdvance(item->text()) + 4, grid->columnWidth(col))
                        << trace << " " << item->text().toStdString();
                }
            }
        }
    }

    // A click on an instalment proposes its amount, on account.
    header.sScadDoc = cases[0].instalments;
    TFormIncDoc form(one());
    prepare(form);
    // Row 3 is the third instalment, 40,00, as the headings take row 0.
    form.GridScadenzeClick(3);
    EXPECT_EQ(form.EditImporto->text(), "40,00");
    EXPECT_EQ(form.EditImporto1->text(), "40,00");
    EXPECT_TRUE(form.RadioAcconto->isChecked());
}

TEST_F(CollectionFormTest, ConversionsBackAndForthAskNothingAndOneConversionIsConfirmed)
{
    {
        TFormIncDoc form(one(QStringLiteral("30,00")));
        prepare(form);
        // 70 x 1936,27 = 135538,90, which is why the text has to end in 538,90.
        form.ButtonLireClick();
        const QString lire = FormatNumber(DocumentTotalsFormatCode, false, 70 * kLirePerEuro);
        EXPECT_TRUE(lire.endsWith(QStringLiteral("538,90"))) << lire.toStdString();
        EXPECT_EQ(form.EditImporto->text(), lire);
        EXPECT_EQ(form.EditImporto1->text(), lire);
        form.ButtonEuroClick();
        EXPECT_EQ(form.EditImporto->text(), "70,00");
        // The two opposite conversions cancel out in the count, so OK has nothing to ask about
        // them.
        EXPECT_EQ(form.ConversionCount(), 0);
        form.ButtonOkClick();
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'\n').toStdString();
        EXPECT_TRUE(form.Confirmed());
    }
    {
        // Euro to lire and back twice over: any count but 0 asks; "No" keeps the form open.
        TFormIncDoc form(one(QStringLiteral("30,00")));
        prepare(form);
        form.ButtonEuroClick();
        form.ButtonLireClick();
        form.ButtonEuroClick();
        // Three conversions, of which two cancel out and one towards euro remains.
        EXPECT_EQ(form.ConversionCount(), 1);
        // Puts the amount due back, so that the question about differing amounts can't come up
        // beside the one under test.
        form.EditImporto->setText(QStringLiteral("70,00"));
        dialogs().Clear();
        dialogs().QueueAnswer(kAnswerNo);
        form.ButtonOkClick();
        EXPECT_EQ(dialogs().texts(), QStringList{"C'è stata una conversione Euro-Lire, confermi Incasso"});
        EXPECT_FALSE(form.Confirmed());
    }
    {
        TFormIncDoc form(one());
        prepare(form);
        dialogs().Clear();
        form.EditImporto->setText(QStringLiteral("dieci"));
        form.ButtonLireClick();
        EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Dati numerici errati"});
        // An unreadable amount is reported and not converted, so the count must not move either.
        EXPECT_EQ(form.ConversionCount(), 0);
    }
}

// The code comes from the journal settings when none is remembered; the remembered one wins.
TEST_F(CollectionFormTest, TheCodeStartsFromTheSettingsOfItsSideWhenNoneIsRemembered)
{
    // Each side has its own setting. The two codes differ, so a mix-up of receipts and payments
    // would show.
    ReceiptsMovementCode = QStringLiteral("EIF01");
    PaymentsMovementCode = QStringLiteral("UPF01");
    struct Case {
        int kind;
        QString remembered;
        QString code;
    };
    const Case cases[] = {
        {1, QString(), QStringLiteral("EIF01")},
        {5, QString(), QStringLiteral("UPF01")},
        {1, QStringLiteral("E0001"), QStringLiteral("E0001")},
        {5, QStringLiteral("U0007"), QStringLiteral("U0007")},
    };
    for (const Case& c : cases) {
        CurrentDocumentKind = c.kind;
        // The memory holds pointers into the remembered values of one side, so the writes below
        // change what the form finds when it is built.
        const CollectionSideMemory memory = RememberedCollectionSide(c.kind == 1);
        *memory.code1 = c.remembered;
        *memory.updateJournal = true;
        TFormIncDoc form(one());
        prepare(form);
        EXPECT_EQ(form.EditCodice1->text(), c.code) << c.kind << ' ' << c.remembered.toStdString();
        // Confirmed with no question about the code.
        dialogs().Clear();
        form.ButtonOkClick();
        // Only the question about the code is ruled out here; the text is looked up in the list,
        // and other messages would not fail this line.
        EXPECT_FALSE(dialogs().texts().contains("Codice movimento non definito, continuo "));
        EXPECT_TRUE(form.Confirmed());
    }
}

TEST_F(CollectionFormTest, MissingAccountOrCodeIsAskedAndNoStaysInTheForm)
{
    // Both sources of a code are emptied, the remembered one and the setting, since either of them
    // would fill the field.
    RememberedCollectionSide(true).code1->clear();
    ReceiptsMovementCode.clear();
    *RememberedCollectionSide(true).updateJournal = true;
    TFormIncDoc form(one());
    prepare(form);
    // The cases rely on this start: an account is chosen until a case clears it.
    ASSERT_EQ(form.ComboConto1->currentText(), "Cassa");
    struct Case {
        QString account;
        QStringList questions;
        // Used up in the order of the questions, so each list needs one answer per question
        // expected.
        std::vector<int> answers;
        bool confirmed;
        const char* typedDate = nullptr;  // typed over the date from the keyboard, then corrected
    };
    // One form serves all the cases in turn. The account is asked about before the code, and a
    // "No" to the first question ends the attempt without the second. Only "Yes" to both confirms.
    const Case cases[] = {
        // A day that is no day is refused by name before any question.
        {QStringLiteral("Cassa"), {"Attenzione: Data Incasso: la data \"29/02/2023\" non esiste, correggerla per continuare"}, {},
         false, "29/02/2023"},
        {QStringLiteral("Cassa"), {"Codice movimento non definito, continuo "}, {kAnswerNo}, false},
        {QString(), {"Conto di prima nota non definito, continuo "}, {kAnswerNo}, false},
        {QString(), {"Conto di prima nota non definito, continuo ", "Codice movimento non definito, continuo "},
         {kAnswerYes, kAnswerYes}, true},
    };
    for (const Case& c : cases) {
        dialogs().Clear();
        form.ComboConto1->setCurrentIndex(form.ComboConto1->findText(c.account));
        for (int answer : c.answers)
            dialogs().QueueAnswer(answer);
        if (c.typedDate)
            test::TypeOverDateField(form.EditData, QString::fromLatin1(c.typedDate));
        form.ButtonOkClick();
        EXPECT_EQ(dialogs().texts(), c.questions);
        EXPECT_EQ(form.Confirmed(), c.confirmed);
        if (c.typedDate) {
            // The refused field gets the focus, so that the user can correct it at once.
            EXPECT_EQ(QApplication::focusWidget(), form.EditData);
            // 2023 has no 29 February, and the bad date would stop the next cases before their
            // questions; the 28th lets them through.
            test::TypeOverDateField(form.EditData, QStringLiteral("28/02/2023"));
        }
    }
}

TEST_F(CollectionFormTest, OkClickedHandsTheFormToThePostingAndOpensTheDueDates)
{
    // The remembered type carries account and code in brackets. They win over the E0001 from
    // SetUp: the form opens with "Banca" and E0002.
    const CollectionSideMemory memory = RememberedCollectionSide(true);
    *memory.lastType = QStringLiteral("Bonifico [Banca] [E0002]");
    *memory.updateJournal = true;
    RememberedCollectionOpenDueDates() = true;
    header.sScadDoc = QStringLiteral("2|31/01/2024|50,00|29/02/2024|50,00|");
    // Stands for the document the caller was working on. Number and year differ from those of the
    // collected document, so both the switch and the return can be seen.
    CurrentDocumentKind = 1;
    CurrentDocumentNumber = 4;
    CurrentDocumentYear = 2023;
    bool shown = false;
    test::ScriptModalForm<TFormIncDoc>([&](TFormIncDoc& form) {
        shown = true;
        form.show();
        // While the form is open, the collected document is the current one: number 12 from the
        // reference, and 2024 instead of the caller's 2023.
        EXPECT_EQ(CurrentDocumentNumber, 12);
        EXPECT_EQ(CurrentDocumentYear, 2024);
        // Taking out the two bracketed parts leaves the space that stood before each, hence two
        // spaces at the end.
        EXPECT_EQ(form.EditTipo->text(), "Bonifico  ");
        EXPECT_EQ(form.ComboConto1->currentText(), "Banca");
        EXPECT_EQ(form.EditCodice1->text(), "E0002");
        EXPECT_FALSE(form.CheckConto2->isChecked());
        form.EditImporto->setFocus();
        // Selecting all makes the typed 50 replace the proposed 70,00 instead of being inserted
        // into it.
        form.EditImporto->selectAll();
        test::RealKeyClicks(form.EditImporto, QStringLiteral("50"));
        // Queued before the click, because the question is raised and answered while the click is
        // still being handled.
        dialogs().QueueAnswer(kAnswerYes);  // "in Acconto"
        test::RealClick(form.ButtonOk);
        // The scripted return value stands for the result of running the form modally, so the
        // opening call sees the OK.
        return form.result();
    });
    EXPECT_TRUE(OpenDocumentCollectionForm("12", "12/A", "10/01/2024", true, false, false, false, "30,00", "x",
                                           "100,00", "Rossi & C."));
    ASSERT_TRUE(shown);
    // 50,00 was typed and 100,00 - 30,00 = 70,00 was due. "Yes" turns the posting into one on
    // account, which the false fullPayment below confirms.
    EXPECT_EQ(dialogs().texts(),
              QStringList{"Gli importi non corrispondono (50,00 <> 70,00). Posso effettuare la registrazione in Acconto"});
    ASSERT_EQ(posted.size(), 1u);
    const CollectionPostingInput& in = posted[0];
    const QDate today = QDate::currentDate();
    EXPECT_EQ(in.reference, "12");
    EXPECT_EQ(QDate(in.year, in.month, in.day), today);
    // The keys typed were only "50"; the form has brought the text to two decimals by the time it
    // is handed on, and the amount of the first account has followed it.
    EXPECT_EQ(in.amountText, "50,00");
    EXPECT_FALSE(in.fullPayment);
    // The two texts differ on purpose: the type goes out without brackets, while the last type
    // keeps account and code.
    EXPECT_EQ(in.typeText, "Bonifico  ");
    EXPECT_EQ(in.lastTypeText, "Bonifico [Banca] [E0002]");
    EXPECT_EQ(in.documentNumberField, "12/A");
    EXPECT_EQ(in.documentLabelCaption, "N. doc. 12");
    EXPECT_EQ(in.documentDateText, "10/01/2024");
    EXPECT_EQ(in.partyLabel, "Cl: Rossi & C.");
    EXPECT_EQ(in.account1Name, "Banca");
    EXPECT_EQ(in.account1Code, "E0002");
    EXPECT_EQ(in.account1AmountText, "50,00");
    EXPECT_FALSE(in.account2Checked);
    EXPECT_TRUE(in.updateJournal);
    EXPECT_TRUE(in.updateStatement);
    EXPECT_FALSE(in.multiple);
    EXPECT_FALSE(in.editMode);
    EXPECT_FALSE(in.cancelRequest);
    // One entry, for the option remembered above; the due dates are asked for by the party's name.
    ASSERT_EQ(dueDateBooks.size(), 1u);
    EXPECT_EQ(dueDateBooks[0].first, "Rossi & C.");
    // The caller's document comes back.
    EXPECT_EQ(CurrentDocumentNumber, 4);
    EXPECT_EQ(CurrentDocumentYear, 2023);
}

TEST_F(CollectionFormTest, SeveralDocumentsHideTheBalanceChoiceAndShowTheGroupingOptions)
{
    CollectionFormArguments args = one();
    args.multiple = true;
    args.reference = QStringLiteral("12/2024/A-13/2024/A");
    // With several documents the warning follows this flag: the header still counts as posted, and
    // the warning appears all the same.
    args.allPosted = false;
    args.dateText.clear();
    TFormIncDoc form(args);
    prepare(form);
    EXPECT_TRUE(form.LabelDel->isHidden());
    EXPECT_TRUE(form.RadioSaldo->isHidden());
    // The reference joins the documents with a hyphen, and the label shows them with a space
    // between.
    EXPECT_EQ(form.LabelDoc->text(), "N. doc. 12/2024/A 13/2024/A");
    EXPECT_EQ(form.LabelAvviso->text(), "ATTENZIONE!   Doc. non ancora Contabilizzato");
    struct Case {
        bool journal, statement, grouping;
        bool groupingShown, detailShown, arrowShown;
    };
    // Grouping is offered as soon as journal or statement is on. The detail choice needs the
    // statement without grouping, as the last case shows, while the arrow follows the statement
    // alone.
    const Case cases[] = {
        {false, false, false, false, false, false},
        {true, false, false, true, false, false},
        {false, true, false, true, true, true},
        {false, true, true, true, false, true},
    };
    // The options are worked with "Consenti Modifica" on, since turning it off locks them, as the
    // end of this test checks.
    form.CheckConsentiModifica->setChecked(true);
    for (const Case& c : cases) {
        form.CheckPrimaNota->setChecked(c.journal);
        form.CheckEstratto->setChecked(c.statement);
        form.CheckRaggruppa->setChecked(c.grouping);
        EXPECT_EQ(!form.CheckRaggruppa->isHidden(), c.groupingShown);
        EXPECT_EQ(!form.ComboDettaglioEc->isHidden(), c.detailShown);
        EXPECT_EQ(!form.StatementArrowOption->isHidden(), c.arrowShown);
        const CollectionPostingInput in = form.PostingInput();
        // The posting input has to reach the same answer as the widgets, or the posting would act
        // on an option the user couldn't see.
        EXPECT_EQ(in.IsGroupingShown(), c.groupingShown);
        EXPECT_EQ(in.IsStatementDetailShown(), c.detailShown);
    }
    // Without "Consenti Modifica" the options are locked.
    form.CheckConsentiModifica->setChecked(false);
    EXPECT_FALSE(form.CheckPrimaNota->isEnabled());
    EXPECT_TRUE(form.CheckAuto->isHidden());
}

TEST_F(CollectionFormTest, DefaultRemembersTheSideAndRewritesZeuMultiReadAgain)
{
    // Another station saved its own setting in zeuMulti.dat; this one still holds an older value.
    DecemberRuleFromDay = 5;
    SaveSharedPersonalisationFile();
    // Memory now differs from the file. If the default button wrote the file straight from memory,
    // the 5 would be lost.
    DecemberRuleFromDay = 23;

    CollectionFormArguments args = one();
    args.multiple = true;
    args.reference = QStringLiteral("12/2024/A-13/2024/A");
    TFormIncDoc form(args);
    prepare(form);
    form.CheckConsentiModifica->setChecked(true);
    form.CheckPrimaNota->setChecked(true);
    form.ComboConto1->setCurrentIndex(form.ComboConto1->findText(QStringLiteral("Banca")));
    form.EditCodice1->setText(QStringLiteral("E0005"));
    form.EditTipo->setText(QStringLiteral("Contanti"));
    form.CheckRaggruppa->setChecked(true);
    form.ButtonDefaultClick();

    const CollectionSideMemory memory = RememberedCollectionSide(true);
    // Type, account and code are joined into the same bracketed text that the form takes apart
    // when it opens.
    EXPECT_EQ(*memory.lastType, "Contanti [Banca] [E0005]");
    // Accounts are remembered by position, and "Banca" is the second in Conti.Dat.
    EXPECT_EQ(*memory.account1, 2);
    EXPECT_EQ(*memory.code1, "E0005");
    EXPECT_TRUE(*memory.updateJournal);
    // The payment side keeps its own.
    EXPECT_EQ(*RememberedCollectionSide(false).lastType, "Pagamento Fattura");

    // Memory is reset first, so the two values checked below can only come from the file: the
    // grouping just saved, and the 5 that the button had to keep.
    SetSharedPersonalisationDefaults();
    LoadSharedPersonalisationFile();
    EXPECT_TRUE(RememberedCollectionGrouping());
    EXPECT_EQ(DecemberRuleFromDay, 5);
}

TEST_F(CollectionFormTest, RicevutaOpensTheReceiptOfTheDocumentsParty)
{
    // Maps the party name role to field 1 of the customer archive, which holds the name of element
    // 7.
    CustomersArchive->DAT.CorrCampiDef3[FieldRole::PartyName] = 1;
    TFormIncDoc form(one(QStringLiteral("30,00")));
    prepare(form);
    form.EditTipo->setText(QStringLiteral("Contanti"));
    QString party, amount, text;
    // Reads the receipt's fields while it is open and then closes it as cancelled; its texts are
    // checked after the click has returned.
    test::ScriptModalForm<TFormRicevuta>([&](TFormRicevuta& receipt) {
        party = receipt.EditNome1->text();
        amount = receipt.EditImporto->text();
        text = receipt.MemoTesto->toPlainText();
        return int(QDialog::Rejected);
    });
    // The form has to be on screen for the real mouse click that follows.
    form.show();
    test::RealClick(form.ButtonRicevuta);
    EXPECT_EQ(party, "Rossi & C.");
    // The receipt gets the amount due, 100,00 - 30,00, and not the document total.
    EXPECT_EQ(amount, "70,00");
    EXPECT_EQ(text, "Contanti");
}

TEST_F(CollectionFormTest, SecondAccountAmountsAreRememberedUpToAHundred)
{
    QStringList many;
    // Twenty more than are kept. The oldest go first, so 1 to 20 are dropped and the list runs
    // from 21,00 to 120,00.
    for (int i = 1; i <= 120; ++i)
        many << QString::number(i) + QStringLiteral(",00");
    RememberCollectionAccount2Amounts(many);
    const QStringList kept = RememberedCollectionAccount2Amounts();
    ASSERT_EQ(kept.size(), kMaxAccount2Amounts);
    EXPECT_EQ(kept.first(), "21,00");
    EXPECT_EQ(kept.last(), "120,00");

    TFormIncDoc form(one());
    prepare(form);
    EXPECT_EQ(form.ComboImporto2->count(), kMaxAccount2Amounts);
    // The remembered amounts are only offered: the field starts empty, with none of them chosen.
    EXPECT_EQ(form.ComboImporto2->currentText(), QString());
}

}  // namespace
}  // namespace zel
