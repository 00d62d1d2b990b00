// The document editing session from the main window's "Nuova" and "Modifica": the forms it shows and
// in which order, the save variants, the committed stock of orders, the session log, the chain of
// insertions and a save that cannot be written.

#include "archive/element_list.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/edocs_hooks.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "core/radio_group.h"
#include "core/resource_register.h"
#include "documents/article_lookup.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/document_storage.h"
#include "documents/header_form.h"
#include "documents/header_party.h"
#include "documents/number_dialog.h"
#include "documents/tests/session_archives.h"
#include "documents/save_as_dialog.h"
#include "documents/series_dialog.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

namespace zel {
namespace {

// Runs the whole editing session without a user: every kind of form the session shows here is
// answered by a handler, which notes its name in shown and then runs the step the test has set.
// Afterwards the tests read the stored document, the log, the messages and the stock to see what
// the session did.
class DocumentSessionTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        // The session's day is fixed at 10/05/2024, so new documents carry a known date that the
        // tests compare with.
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        WorkingYear = 2024;
        CurrentDocumentYear = 2024;
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Impegnata", 10, 1, 14}, {"In arrivo", 10, 1, 14}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Maps the program's field numbers 1, 47 and 49 to columns 1, 2 and 3 of this small
        // archive; without the mapping a lookup of field 47 would not reach the committed
        // quantity.
        a->DAT.CorrCampiDef3[1] = 1;
        a->DAT.CorrCampiDef3[47] = 2;
        a->DAT.CorrCampiDef3[49] = 3;
        // Writes the archive file with no records, to which addArticle then appends.
        test::WriteRecordFile(a, 3, {});
        addArticle("VITE", "10");
        CommittedIncomingQuantitiesOn = true;
        CustomersArchive = test::MakeSessionParties(AClienti7, QStringLiteral("CLIENTI"), "Rossi Srl");
        SuppliersArchive = test::MakeSessionParties(AFornitori7, QStringLiteral("FORNITOR"), "Bianchi Spa");
        // Handlers are chosen by the form's type. They capture this and read the step members when
        // a form is shown, so a test can change a step between two sessions.
        test::ScriptModalForms(test::OnIfShown<TFormNumFat>([this](TFormNumFat& f) { return number(f); }),
                               test::OnIfShown<TFormMfat1>([this](TFormMfat1& f) { return header(f); }),
                               test::OnIfShown<TFormMfat3>([this](TFormMfat3& f) { return detail(f); }),
                               test::OnIfShown<TFormBolFat>([this](TFormBolFat& f) {
                                   shown << QStringLiteral("bollettario");
                                   f.SeriesButtonClick(seriesChoice);
                                   return QDialog::Accepted;
                               }),
                               test::OnIfShown<TFormExpDoc>([this](TFormExpDoc& f) {
                                   shown << QStringLiteral("altro tipo");
                                   // Radio items count from 0 and document kinds from 1, so kind 5
                                   // is item 4. The target is worked out again after the choice
                                   // and before the confirming click.
                                   f.RadioGroup_Tp12345->setItemIndex(saveAsKind - 1);
                                   f.UpdateSaveAsTarget();
                                   f.BitBtn1Click();
                                   return QDialog::Accepted;
                               }),
                               test::OnIfShown<TFormRicer>(test::TakeTheFirstElement));
        // A question for which a test queued no answer is answered No, so whatever needs a Yes
        // must queue one.
        dialogs().SetDefaultAnswer(kAnswerNo);
    }
    void TearDown() override
    {
        // The handlers hold a pointer to this fixture, so the runner is taken away before anything
        // else is torn down.
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Adds an article both to the file and to the list in memory. The element's CodiceInt and
    // NUM_REC tie it to the file record, so they must come from the same append.
    static void addArticle(const char* code, const char* committed)
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(*a, {{1, code}, {2, committed}});
        ELEM element;
        element.STR_ELEM.set(text);
        std::int32_t number = NextInternalCode(a);
        element.CodiceInt = number;
        element.NUM_REC = AppendRecordToArchive(a, text, number);
        a->Elements.append(element);
    }
    static double committed()
    {
        // Field 47 is mapped to the second column in SetUp; VITE starts there with 10.
        return GetArticleNumberField(FindArticle(QStringLiteral("VITE"), 1), 47);
    }

    // The modal forms of the session, each answered by the test's step for its kind of form.
    int number(TFormNumFat& f)
    {
        shown << QStringLiteral("numero");
        // A step that returns false cancels the dialog. With no step the proposed number is
        // confirmed as it stands.
        if (numberStep && !numberStep(f))
            return QDialog::Rejected;
        f.BitBtn1Click();
        // The form's own result is returned, so a confirmation the form turns down is not reported
        // as accepted.
        return f.result();
    }
    int header(TFormMfat1& f)
    {
        shown << QStringLiteral("testata");
        // A step replaces the default click and has to press a button itself. By default BitBtn4
        // goes on to the detail.
        if (headerStep)
            headerStep(f);
        else
            f.BitBtn4Click();
        // Accepted is returned whichever button was pressed; the way on is decided by what the
        // click left in the form.
        return QDialog::Accepted;
    }
    int detail(TFormMfat3& f)
    {
        shown << QStringLiteral("dettaglio");
        // Steps are used up one per showing, and when none is left the form is simply left with
        // BitBtn1.
        if (detailSteps.empty()) {
            f.BitBtn1Click();
        } else {
            // The step is taken off the queue before it runs, so that if the detail is shown again
            // while it runs, that showing gets the next step.
            auto step = detailSteps.front();
            detailSteps.erase(detailSteps.begin());
            step(f);
        }
        return QDialog::Accepted;
    }

    static void setCell(int row, int letter, const QString& text)
    {
        // Columns are named by a fixed number and translated to their place in the grid: 1 is the
        // code, 2 the description, 3 the quantity, 5 the price and 7 the VAT rate.
        SetGridCellText(DetailFormInstance().JvSg, row, DetailColumnPosition(letter), text);
    }
    static QString cell(int row, int letter)
    {
        return GridCellText(DetailFormInstance().JvSg, row, DetailColumnPosition(letter));
    }
    // A detail step that types a quantity of VITE in row 1 and closes with the code.
    static std::function<void(TFormMfat3&)> typeAndClose(const QString& quantity, int code, int variant = 0)
    {
        return [quantity, code, variant](TFormMfat3& f) {
            setCell(1, 1, QStringLiteral("VITE"));
            setCell(1, 2, QStringLiteral("Vite"));
            setCell(1, 3, quantity);
            setCell(1, 5, QStringLiteral("2,00"));
            setCell(1, 7, QStringLiteral("22"));
            // The cells were filled by code and not typed, so the edit of row 1 has to be reported
            // by hand.
            NoteDetailCellEdited(1);
            // The variant must be set before the form closes. In these tests 0 is a plain save, 1
            // a new document, 3 another kind of document and 4 a copy into another series.
            DetailFormState.SaveVariant = variant;
            // Code 10 closes to save; -10 closes to leave, which brings up the question about
            // saving when something has changed.
            f.CloseDetailFormWithCode(code);
        };
    }
    static std::function<bool(TFormNumFat&)> chooseNumber(int number)
    {
        // Returning true lets number() go on to confirm the value set here.
        return [number](TFormNumFat& f) {
            f.SpinEdit1->setValue(number);
            return true;
        };
    }

    // Reads document n of the kind (series A unless given) as stored.
    static bool readStored(int kind, int number, int series = 0)
    {
        // Selects the document through the globals and loads it over the current one, so the
        // caller can read header, key and rows from there. Whatever is needed from the earlier
        // current document must be read before. The result is false when the number has no key in
        // state 'N'.
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(series);
        CurrentDocumentNumber = number;
        return ReadDocumentWithRecovery() && CurrentDocumentKey.STATO1 == 'N';
    }
    // -1 marks a document without rows, which a quantity of 0 could not be told from.
    static double storedQuantity() { return CurrentDocumentRows.head() ? CurrentDocumentRows.head()->REC.QTA1 : -1; }
    static QString salesLog() { return GetSessionLogBuffer(2); }

    // "Nuova" of the kind: number dialog, party search, header, detail with one row, saved.
    void insert(int kind, const QString& quantity)
    {
        // Sets the detail step only; a numberStep or headerStep left by the test still applies.
        // The fourth argument 0 with the eighth 1 starts an insertion, while the calls that modify
        // a document pass 1 and 0.
        detailSteps = {typeAndClose(quantity, 10)};
        OpenDocumentEditor(kind, 3, 0, 0, 0, 0, 1, 1, 0, 0);
    }

    QStringList shown;
    // An empty step stands for the default answer of its form.
    std::function<bool(TFormNumFat&)> numberStep;
    std::function<void(TFormMfat1&)> headerStep;
    std::vector<std::function<void(TFormMfat3&)>> detailSteps;
    // Read by the series and save-as handlers at the moment their forms appear.
    int seriesChoice = 0;
    int saveAsKind = 5;
};

TEST_F(DocumentSessionTest, NewInvoiceIsSavedAndOpensAgainOnTheDetail)
{
    insert(1, QStringLiteral("3"));
    EXPECT_EQ(shown, (QStringList{"numero", "testata", "dettaglio"}));
    EXPECT_EQ(LastEditOutcome, 1);
    EXPECT_TRUE(salesLog().contains(QStringLiteral("Ins. [")));
    // However the session moved the current year, it has to hand it back set to the working year.
    EXPECT_EQ(CurrentDocumentYear, WorkingYear);
    ASSERT_TRUE(readStored(1, 1));
    EXPECT_EQ(storedQuantity(), 3);
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, QStringLiteral("Rossi Srl"));
    // 3 pieces at 2,00 make 6,00, and 22% VAT adds 1,32.
    EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.TOT_FATTURA, 7.32);

    // "Modifica": the detail first, the stored row in the grid; the new quantity saved over it.
    shown.clear();
    numberStep = chooseNumber(1);
    std::vector<QString> seen;
    // The cells are read before typeAndClose writes over them, so seen shows what the session
    // itself loaded.
    detailSteps = {[&seen](TFormMfat3& f) {
        seen.push_back(cell(1, 1));
        seen.push_back(f.Label_TotV->text());
        typeAndClose(QStringLiteral("5"), 10)(f);
    }};
    OpenDocumentEditor(1, 3, 0, 1, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(shown, (QStringList{"numero", "dettaglio"}));
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("VITE"), QStringLiteral("7,32")}));
    EXPECT_TRUE(salesLog().contains(QStringLiteral("Mod. [")));
    ASSERT_TRUE(readStored(1, 1));
    EXPECT_EQ(storedQuantity(), 5);
    // The change went over invoice 1, so no invoice 2 may exist.
    EXPECT_FALSE(readStored(1, 2));
}

// A credit note whose e-invoice was filed opens protected, as a posted one does; unlocking it asks
// first, warning that the filed file will no longer match, and only a yes lets the change through.
TEST_F(DocumentSessionTest, AnEditAfterTheEInvoiceWasFiledIsWarnedAndConfirmed)
{
    insert(1, QStringLiteral("2"));
    ASSERT_TRUE(readStored(1, 1));
    // The document is turned into a credit note by saving it directly, outside the session.
    CurrentDocumentHeader.REC.NotaCreditoOk = true;
    ASSERT_TRUE(SaveCurrentDocument(false));
    // The service is replaced by one that reports just invoice 1 of kind 1 as filed.
    EDocumentServices().IsCurrentDocumentEInvoiceFiled = [] {
        return CurrentDocumentKind == 1 && CurrentDocumentNumber == 1;
    };
    numberStep = chooseNumber(1);
    // The form must be shown before the button can take a real mouse click. The ASSERT leaves this
    // lambda alone, not the test.
    const auto unlock = [](TFormMfat3& f) {
        f.show();
        ASSERT_FALSE(f.ToolButton_Sblocca->isHidden());
        test::RealClick(f.ToolButton_Sblocca);
    };
    // Declined: still protected, nothing typed reaches the document.
    detailSteps = {[&](TFormMfat3& f) {
        EXPECT_FALSE(DetailFormState.EditPermission);
        EXPECT_TRUE(f.windowTitle().contains(QStringLiteral("<<<Doc. Protetto>>>")));
        // The answer is queued before the click, because the question is asked while the click is
        // being handled.
        dialogs().QueueAnswer(kAnswerNo);
        unlock(f);
        EXPECT_FALSE(DetailFormState.EditPermission);
        // A refusal must also leave the header form's box unticked, as both forms show the same
        // document.
        EXPECT_FALSE(HeaderFormInstance().CheckBox6->isChecked());
        f.BitBtn1Click();
    }};
    dialogs().Clear();
    OpenDocumentEditor(1, 3, 0, 1, 0, 0, 1, 0, 0, 0);
    const QString asked = dialogs().texts().join(u'|');
    EXPECT_TRUE(asked.contains(QStringLiteral("il file archiviato non corrisponde più al documento"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("Nota di Credito")));
    ASSERT_TRUE(readStored(1, 1));
    EXPECT_EQ(storedQuantity(), 2);

    // Confirmed: the change from 2 to 3 pieces is saved.
    detailSteps = {[&](TFormMfat3& f) {
        dialogs().QueueAnswer(kAnswerYes);
        unlock(f);
        EXPECT_TRUE(DetailFormState.EditPermission);
        typeAndClose(QStringLiteral("3"), 10)(f);
    }};
    dialogs().Clear();
    OpenDocumentEditor(1, 3, 0, 1, 0, 0, 1, 0, 0, 0);
    // One warning for the whole session: neither the typing nor the save asks again after the Yes.
    EXPECT_EQ(dialogs().texts().filter(QStringLiteral("non corrisponde più")).size(), 1);
    ASSERT_TRUE(readStored(1, 1));
    EXPECT_EQ(storedQuantity(), 3);
    // The services are global and would otherwise keep this test's answer for the tests that
    // follow.
    RestoreDefaultEDocumentServices();
}

TEST_F(DocumentSessionTest, ANumberStoredWhileTheNumberDialogWasOpenIsNotOpenedAsNew)
{
    insert(1, QStringLiteral("3"));
    // While this station's dialog proposes 2, another station stores invoice 2.
    numberStep = [](TFormNumFat& f) {
        // Invoice 1 is stored, so 2 is proposed, and the button's text shows that the number is
        // still free.
        EXPECT_EQ(f.SpinEdit1->value(), 2);
        EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("Inserisci"));
        // The other station is played through the same globals, so after its save they hold its
        // header and row. The session must not carry these over into its own document.
        CurrentDocumentNumber = 2;
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Altra postazione");
        CurrentDocumentHeader.REC.NOMECLIFATT = 1;
        CurrentDocumentKey.NOMECLIFATT = 1;
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = QStringLiteral("ALTRA");
        AppendDetailRow(std::move(row));
        // With true the document is stored as a new one; the tests pass false to save over a
        // stored one.
        EXPECT_TRUE(SaveCurrentDocument(true));
        return true;
    };
    dialogs().Clear();
    shown.clear();
    insert(1, QStringLiteral("7"));
    EXPECT_EQ(shown, (QStringList{"numero", "testata", "dettaglio"}));
    EXPECT_TRUE(dialogs().texts().contains(
        QStringLiteral("Attenzione: Documento esistente. E' stato modificato il numero del nuovo documento da 2 a 3")))
        << dialogs().texts().join(u'|').toStdString();
    // Invoice 2 must still be the other station's, with its one row, and this session's document
    // must be 3 with its own party and quantity.
    ASSERT_TRUE(readStored(1, 2));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, QStringLiteral("Altra postazione"));
    EXPECT_EQ(CurrentDocumentRows.head()->REC.CODART, QStringLiteral("ALTRA"));
    EXPECT_EQ(CountDetailRows(), 1);
    ASSERT_TRUE(readStored(1, 3));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, QStringLiteral("Rossi Srl"));
    EXPECT_EQ(storedQuantity(), 7);
    // The renumbering has to raise the stored last number too, so the next one free is 4.
    GetNextDocumentNumber();
    EXPECT_EQ(CurrentDocumentNumber, 4);
}

TEST_F(DocumentSessionTest, LeavingWithoutSavingAndRefusedSaveAsNew)
{
    insert(1, QStringLiteral("3"));
    numberStep = chooseNumber(1);

    // Cancelled with changes, "No" to the question: nothing stored, nothing logged.
    const QString log = salesLog();
    // Code -10 with a changed quantity brings up the question, and the default No drops the 9.
    detailSteps = {typeAndClose(QStringLiteral("9"), -10)};
    dialogs().Clear();
    OpenDocumentEditor(1, 3, 0, 1, 0, 0, 1, 0, 0, 0);
    EXPECT_TRUE(dialogs().texts().join(u'|').contains(QStringLiteral("Vuoi salvare le modifiche")));
    EXPECT_EQ(salesLog(), log);
    ASSERT_TRUE(readStored(1, 1));
    EXPECT_EQ(storedQuantity(), 3);

    // "Salva come Nuovo Doc." answered No saves over the document itself.
    detailSteps = {typeAndClose(QStringLiteral("4"), 10, 1)};
    OpenDocumentEditor(1, 3, 0, 1, 0, 0, 1, 0, 0, 0);
    ASSERT_TRUE(readStored(1, 1));
    EXPECT_EQ(storedQuantity(), 4);
    EXPECT_FALSE(readStored(1, 2));
    EXPECT_EQ(LastEditOutcome, 1);

    // Answered Yes: a copy with the next number.
    detailSteps = {typeAndClose(QStringLiteral("6"), 10, 1)};
    // Queued before the session starts, since the question comes while it runs.
    dialogs().QueueAnswer(kAnswerYes);
    OpenDocumentEditor(1, 3, 0, 1, 0, 0, 1, 0, 0, 0);
    // 2 tells a copy apart from a plain save, which gives 1.
    EXPECT_EQ(LastEditOutcome, 2);
    EXPECT_TRUE(salesLog().contains(QStringLiteral("Salva come Nuovo doc.")));
    ASSERT_TRUE(readStored(1, 2));
    EXPECT_EQ(storedQuantity(), 6);
    // The copy took the 6; the original keeps the 4 of the save before.
    ASSERT_TRUE(readStored(1, 1));
    EXPECT_EQ(storedQuantity(), 4);
}

TEST_F(DocumentSessionTest, CustomerOrderMovesCommittedStockByTheDifference)
{
    insert(3, QStringLiteral("4"));
    // The article starts with 10 committed, and the order for 4 raises it to 14.
    EXPECT_EQ(committed(), 14);
    numberStep = chooseNumber(1);
    detailSteps = {typeAndClose(QStringLiteral("7"), 10)};
    OpenDocumentEditor(3, 3, 0, 1, 0, 0, 1, 0, 0, 0);
    // The old quantity is taken off and the new one added, 14 - 4 + 7 = 17, which is why the log
    // holds both a decrease and an increase.
    EXPECT_EQ(committed(), 17);
    EXPECT_TRUE(salesLog().contains(QStringLiteral("Decrementa Impegnato")));
    EXPECT_TRUE(salesLog().contains(QStringLiteral("Incrementa Impegnato")));

    // A collected order moves nothing.
    ASSERT_TRUE(readStored(3, 1));
    CurrentDocumentHeader.REC.TrasfIncass = true;
    ASSERT_TRUE(SaveCurrentDocument(false));
    detailSteps = {typeAndClose(QStringLiteral("1"), 10)};
    OpenDocumentEditor(3, 3, 0, 1, 0, 0, 1, 0, 0, 0);
    // The quantity falls from 7 to 1 and is stored, yet the committed stock stays at 17.
    EXPECT_EQ(committed(), 17);
    ASSERT_TRUE(readStored(3, 1));
    EXPECT_EQ(storedQuantity(), 1);
}

TEST_F(DocumentSessionTest, SavedAsPurchaseInvoiceWaitsForItsSupplier)
{
    insert(1, QStringLiteral("2"));
    numberStep = chooseNumber(1);
    // Variant 3 opens the dialog for another kind, where the handler picks saveAsKind.
    detailSteps = {typeAndClose(QStringLiteral("2"), 10, 3)};
    saveAsKind = 5;
    OpenDocumentEditor(1, 3, 0, 1, 0, 0, 1, 0, 0, 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("altro tipo")));
    EXPECT_TRUE(dialogs().texts().join(u'|').contains(QStringLiteral("Ricordarsi di sostituire il Fornitore nel documento creato")));
    EXPECT_TRUE(salesLog().contains(QStringLiteral("Esporta doc.")));
    ASSERT_TRUE(readStored(5, 1));
    // A customer's number would mean some other party among the suppliers, so a fixed number takes
    // its place until a supplier is chosen. Header and key must hold the same one.
    EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, 9999993);
    EXPECT_EQ(CurrentDocumentKey.NOMECLIFATT, 9999993);
    EXPECT_TRUE(CurrentDocumentHeader.REC.DestFattNom1.startsWith(QStringLiteral("N.B. >>> sostituire >>> Rossi Srl")));
    // readStored selected kind 5 itself, so this shows that the read left the kind alone.
    EXPECT_EQ(CurrentDocumentKind, 5);

    // Opened for modification it starts on the header.
    shown.clear();
    headerStep = [](TFormMfat1& f) { f.BitBtn1Click(); };
    OpenDocumentEditor(5, 3, 0, 1, 0, 0, 1, 0, 0, 0);
    // The size is asserted first because shown[1] is read next; shown[0] is the number dialog.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("testata"));
}

TEST_F(DocumentSessionTest, DuplicateIntoAnotherSeriesKeepsOrTakesTheNumber)
{
    CurrentDocumentKind = 1;
    SetSeriesCount(2);
    SetCurrentSeriesIndex(0);
    // The last number is set to 14, so the insertion that follows becomes invoice 15 of series A.
    CurrentDocumentNumber = 14;
    WriteLastDocumentNumber();
    insert(1, QStringLiteral("15"));
    ASSERT_TRUE(readStored(1, 15));
    // With 11 as the last number of series B the copy can keep 15. With 19 it cannot, and takes
    // the next number, 20.
    for (auto [last, expected] : {std::pair{11, 15}, {19, 20}}) {
        SCOPED_TRACE(last);
        CurrentDocumentKind = 1;
        SetCurrentSeriesIndex(1);
        CurrentDocumentNumber = last;
        WriteLastDocumentNumber();
        // The last number is written under series B, then the series goes back to A, where the
        // document to copy is.
        SetCurrentSeriesIndex(0);
        numberStep = chooseNumber(15);
        seriesChoice = 1;
        // Variant 4 asks for the series, and the handler picks index 1, series B.
        detailSteps = {typeAndClose(QStringLiteral("15"), 10, 4)};
        OpenDocumentEditor(1, 3, 0, 1, 0, 0, 1, 0, 0, 0);
        ASSERT_TRUE(readStored(1, expected, 1));
        EXPECT_EQ(storedQuantity(), 15);
        EXPECT_EQ(CurrentDocumentKey.NumDocu, expected);
    }
}

TEST_F(DocumentSessionTest, TwoInsertionsInAChainShareTheDate)
{
    int inserted = 0;
    numberStep = [&inserted](TFormNumFat& f) {
        // The first insertion asks for more; the chain ends at the third dialog.
        if (inserted == 2)
            return false;
        // The box is ticked in the first dialog only, so the second insertion is part of the chain
        // without being asked for again. Refusing the third dialog ends it.
        if (inserted == 0)
            f.CheckBox2->setChecked(true);
        ++inserted;
        return true;
    };
    std::vector<QDate> dates;
    headerStep = [&dates](TFormMfat1& f) {
        // The date is set in the first header only; the second must open with it already there.
        if (dates.empty())
            f.DateTimePicker1->setDate(QDate(2024, 2, 3));
        dates.push_back(f.DateTimePicker1->date());
        f.BitBtn4Click();
    };
    detailSteps = {typeAndClose(QStringLiteral("1"), 10), typeAndClose(QStringLiteral("2"), 10)};
    OpenDocumentEditor(1, 3, 0, 0, 0, 0, 1, 1, 0, 0);
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_EQ(dates[1], QDate(2024, 2, 3));
    ASSERT_TRUE(readStored(1, 2));
    EXPECT_EQ(CurrentDocumentHeader.REC.DGG, 3);
    EXPECT_EQ(CurrentDocumentHeader.REC.DMM, 2);
    // Once the chain ends the date is forgotten, so a later insertion does not start from it.
    EXPECT_EQ(DocumentSession.RememberedDate, -1);
}

// A day the calendar lacks typed in the header's "data": the field keeps it, red, and Salva says why
// it cannot save. A real day earlier than the previous invoice's is
// saved with the previous-document warning, as every save gives it.
TEST_F(DocumentSessionTest, AnImpossibleTypedDateIsKeptRedAndRefusedByTheHeadersSalva)
{
    insert(1, QStringLiteral("3"));  // invoice 1 of 10/05/2024
    ASSERT_TRUE(readStored(1, 1));
    ASSERT_GT(CurrentDocumentHeader.REC.NUM_FATT, 0);
    // Tab at the end leaves the field, which is when the typed text is checked. Events are
    // processed after setFocus so that the focus has arrived before the text is selected.
    const auto type = [](QWidget* field, QLineEdit* line, const QString& text) {
        field->setFocus();
        QCoreApplication::processEvents();
        line->selectAll();
        test::RealKeyClicks(field, text);
        test::RealKeyClick(field, Qt::Key_Tab);
    };
    struct Seen {
        QString fieldText;
        bool red = false;
        QStringList told;
        bool stillOpen = false;
    };
    std::vector<Seen> seen;
    headerStep = [&](TFormMfat1& f) {
        // After the successful save the session offers the header of another new document, and
        // this branch ends it.
        if (!seen.empty()) {
            f.BitBtn1Click();  // the next new document after the save: left
            return;
        }
        f.show();
        // The text and its colour belong to the line edit inside the date field, so both are read
        // there.
        QLineEdit* line = f.DateTimePicker1->findChild<QLineEdit*>();
        const auto attempt = [&](QWidget* field, QLineEdit* edit, const QString& text) {
            type(field, edit, text);
            // Cleared right before the click, so that told holds only what this "Salva" said.
            dialogs().Clear();
            test::RealClick(f.BitBtn3);  // "Salva"
            seen.push_back({edit->text(), edit->palette().color(QPalette::Text) == QColor(Qt::red), dialogs().texts(),
                            f.isVisible()});
        };
        // Covers a day past the end of February, the 30th even in a leap year, month 13 and day 0.
        for (const char* impossible : {"31/02/2024", "30/02/2024", "29/13/2024", "00/05/2024"})
            attempt(f.DateTimePicker1, line, QString::fromLatin1(impossible));
        // The field emptied: the date is missing.
        f.DateTimePicker1->setFocus();
        QCoreApplication::processEvents();
        line->selectAll();
        test::RealKeyClick(f.DateTimePicker1, Qt::Key_Delete);
        test::RealKeyClick(f.DateTimePicker1, Qt::Key_Tab);
        dialogs().Clear();
        test::RealClick(f.BitBtn3);
        seen.push_back({line->text(), line->palette().color(QPalette::Text) == QColor(Qt::red), dialogs().texts(),
                        f.isVisible()});
        // The short form is accepted and rewritten as 09/05/2024, one day before invoice 1.
        type(f.DateTimePicker1, line, QStringLiteral("9/5/2024"));
        dialogs().Clear();
        test::RealClick(f.BitBtn3);
        seen.push_back({line->text(), line->palette().color(QPalette::Text) == QColor(Qt::red), dialogs().texts(),
                        f.isVisible()});
        f.hide();
    };
    OpenDocumentEditor(1, 3, 0, 0, 0, 0, 1, 1, 0, 0);
    // Four impossible days, the emptied field and the real day. Asserted, as the checks below
    // index into seen.
    ASSERT_EQ(seen.size(), 6u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(seen[i].fieldText.toStdString());
        EXPECT_TRUE(seen[i].red);
        EXPECT_TRUE(seen[i].stillOpen);
        EXPECT_EQ(seen[i].told, QStringList({"Attenzione: La data del documento \"" + seen[i].fieldText +
                                             "\" non esiste: correggerla per salvare il documento"}));
    }
    EXPECT_EQ(seen[0].fieldText, "31/02/2024");
    EXPECT_EQ(seen[3].fieldText, "00/05/2024");
    EXPECT_EQ(seen[4].fieldText, "");
    EXPECT_TRUE(seen[4].red);
    EXPECT_TRUE(seen[4].stillOpen);
    EXPECT_EQ(seen[4].told,
              QStringList({"Attenzione: Manca la data del documento: inserirla per salvare il documento"}));
    // The real day typed short is the field's date, black again; saved with the previous-document word.
    EXPECT_EQ(seen[5].fieldText, "09/05/2024");
    EXPECT_FALSE(seen[5].red);
    EXPECT_FALSE(seen[5].stillOpen);
    // The warning about the previous document comes after the header's click has returned, so it
    // is missing here and is looked for in the messages gathered afterwards.
    EXPECT_TRUE(seen[5].told.isEmpty()) << seen[5].told.join(u'|').toStdString();
    const QString afterSave = dialogs().texts().join(u'|');
    EXPECT_TRUE(afterSave.contains(
        "La data del documento precedente è successiva a quella del documento attivo. \nDoc. N.1 del 10/05/2024 - "
        "Doc. N.2 del >>> 09/05/2024 <<<"))
        << afterSave.toStdString();
    ASSERT_TRUE(readStored(1, 2));
    EXPECT_EQ(QDate(CurrentDocumentHeader.REC.DAA, CurrentDocumentHeader.REC.DMM, CurrentDocumentHeader.REC.DGG),
              QDate(2024, 5, 9));
}

// The header's "data" typed as a keyboard types it, through the application's focus widget: whatever
// the way in (a first click, a selection typed over, after a refused date, after a message box took
// the focus), the field holds what was typed, and "Salva" stores that day.
TEST_F(DocumentSessionTest, TheDocumentDateHoldsWhatTheKeyboardTyped)
{
    struct Seen {
        QString way;
        QString text;
        QDate date;
        bool red = false;
    };
    std::vector<Seen> seen;
    QStringList refusals;
    bool typed = false;
    headerStep = [&](TFormMfat1& f) {
        // The first call sets the flag and types; the header shown after the save finds it set and
        // leaves.
        if (std::exchange(typed, true)) {
            f.BitBtn1Click();  // the next new document after the save: left
            return;
        }
        f.show();
        f.activateWindow();
        // Until the window is active the application has no focus widget, and the key helpers
        // below send their keys to that widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        TypedDateEdit* field = f.DateTimePicker1;
        QLineEdit* line = field->findChild<QLineEdit*>();
        // Keys go to whatever holds the focus, not to the field by name, so a focus lost on the
        // way shows up as a wrong text.
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            test::RealKeyClick(QApplication::focusWidget(), k, modifiers);
        };
        const auto type = [](const QString& text) { test::RealKeyClicks(QApplication::focusWidget(), text); };
        const auto note = [&](const char* way) {
            seen.push_back({QString::fromLatin1(way), line->text(), field->date(),
                            line->palette().color(QPalette::Text) == QColor(Qt::red)});
        };
        // A first click in the middle of the date, then End, Shift+Home and BackSpace as a user clears a field.
        const auto clickAndClear = [&] {
            // The click leaves the caret in the middle; End and then Shift+Home select the whole
            // text wherever the caret was.
            test::RealClick(line, QPoint(line->width() / 2, line->height() / 2));
            EXPECT_EQ(QApplication::focusWidget(), field);
            key(Qt::Key_End);
            key(Qt::Key_Home, Qt::ShiftModifier);
            key(Qt::Key_Backspace);
        };
        const auto save = [&] {
            dialogs().Clear();
            test::RealClick(f.BitBtn3);  // "Salva"
            // Only refusals pile up here, since the save that succeeds says nothing during the
            // click.
            refusals << dialogs().texts();
        };

        clickAndClear();
        type(QStringLiteral("1/3/2024"));
        key(Qt::Key_Tab);
        note("first click");

        // A selection typed over: back from the next field, the whole text selected.
        key(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), field);
        type(QStringLiteral("15/06/2024"));
        key(Qt::Key_Tab);
        note("selection typed over");

        // Refused dates, then cleared and typed again: the day typed, never a mix with the refused one.
        const std::pair<const char*, const char*> corrections[] = {
            {"31/02/2024", "10/12/2024"}, {"31/04/2024", "01/04/2024"}, {"30/02/2024", "09/11/2024"}};
        for (const auto& [refused, typed] : corrections) {
            clickAndClear();
            type(QString::fromLatin1(refused));
            save();
            note("refused");
            EXPECT_TRUE(f.isVisible());
            // A refusal has to hand the focus back to the field, so that the user can correct the
            // day at once.
            EXPECT_EQ(QApplication::focusWidget(), field);
            clickAndClear();
            type(QString::fromLatin1(typed));
            key(Qt::Key_Tab);
            note("after a refused date");
        }

        // At the limits, and Up pressed on the text before the field is left: an empty field, a year
        // the program cannot keep, a two-digit year, all stay as typed, in red, and are refused.
        for (const char* limit : {"", "31/12/0099", "01/01/2900", "1/1/99"}) {
            clickAndClear();
            type(QString::fromLatin1(limit));
            // Up normally steps a date field to another day; here it must leave the typed text as
            // it is.
            key(Qt::Key_Up);
            key(Qt::Key_Tab);
            note("limit");
            save();
            EXPECT_EQ(QApplication::focusWidget(), field);
        }

        // A refused date, then a message box takes the focus and gives it back: typed over as left.
        clickAndClear();
        type(QStringLiteral("31/02/2024"));
        save();
        {
            // The box lives only inside this block, so it is gone before the form is made active
            // again.
            QMessageBox box(QMessageBox::Information, QStringLiteral("Avviso"), QStringLiteral("Altro"));
            box.show();
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        }
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_EQ(QApplication::focusWidget(), field);
        type(QStringLiteral("20/11/2024"));
        // Noted before the field is left: the text is new, but the date and the red colour still
        // belong to the refused entry. The save that follows takes the day over.
        note("after a message box");
        save();
        note("saved");
        f.hide();
    };
    OpenDocumentEditor(1, 3, 0, 0, 0, 0, 1, 1, 0, 0);
    // A refused entry changes the text and the colour but not the field's date. So 31/02/2024 is
    // listed with 15/06/2024, the last day accepted before it.
    const std::vector<std::tuple<const char*, const char*, QDate, bool>> expected = {
        {"first click", "01/03/2024", QDate(2024, 3, 1), false},
        {"selection typed over", "15/06/2024", QDate(2024, 6, 15), false},
        {"refused", "31/02/2024", QDate(2024, 6, 15), true},
        {"after a refused date", "10/12/2024", QDate(2024, 12, 10), false},
        {"refused", "31/04/2024", QDate(2024, 12, 10), true},
        {"after a refused date", "01/04/2024", QDate(2024, 4, 1), false},
        {"refused", "30/02/2024", QDate(2024, 4, 1), true},
        {"after a refused date", "09/11/2024", QDate(2024, 11, 9), false},
        {"limit", "", QDate(2024, 11, 9), true},
        {"limit", "31/12/0099", QDate(2024, 11, 9), true},
        {"limit", "01/01/2900", QDate(2024, 11, 9), true},
        {"limit", "1/1/99", QDate(2024, 11, 9), true},
        {"after a message box", "20/11/2024", QDate(2024, 11, 9), true},  // typed, not yet taken
        {"saved", "20/11/2024", QDate(2024, 11, 20), false},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [way, text, date, red] = expected[i];
        SCOPED_TRACE(std::to_string(i) + " " + way);
        EXPECT_EQ(seen[i].way, QString::fromLatin1(way));
        EXPECT_EQ(seen[i].text, QString::fromLatin1(text));
        EXPECT_EQ(seen[i].date, date);
        EXPECT_EQ(seen[i].red, red);
    }
    // Three refused corrections, four limits and one before the message box.
    EXPECT_EQ(refusals.size(), 8);
    // The emptied field is said to miss its date; every other refusal quotes what was typed.
    int missing = 0;
    for (const QString& refusal : refusals) {
        const bool empty =
            refusal.endsWith(QStringLiteral("Manca la data del documento: inserirla per salvare il documento"));
        missing += empty ? 1 : 0;
        EXPECT_TRUE(empty || refusal.contains(QStringLiteral("\" non esiste: correggerla per salvare il documento")))
            << refusal.toStdString();
    }
    // Of the four limits only the first is an empty text.
    EXPECT_EQ(missing, 1);
    ASSERT_TRUE(readStored(1, 1));
    EXPECT_EQ(QDate(CurrentDocumentHeader.REC.DAA, CurrentDocumentHeader.REC.DMM, CurrentDocumentHeader.REC.DGG),
              QDate(2024, 11, 20));
}

// The registration and competence dates of an invoice's detail keep what the keyboard typed,
// whatever the way in: Return over the selected date with digits typed at once, a day that is no
// day corrected, after a message box. "Salva" refuses a day that is no day, or an emptied field, by
// name, the form open with the focus back in the field; the invoice is stored with the days typed.
TEST_F(DocumentSessionTest, TheDetailDatesHoldWhatTheKeyboardTyped)
{
    struct Seen {
        QString way;
        QString text;
        QDate date;
        bool red = false;
    };
    std::vector<Seen> seen;
    QStringList refusals;
    detailSteps = {[&](TFormMfat3& f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // The date fields are on this page, and a real click needs them visible.
        f.PageControl1->setCurrentIndex(kPageVari);
        // The row is filled in here because typeAndClose would also close the form.
        setCell(1, 1, QStringLiteral("VITE"));
        setCell(1, 2, QStringLiteral("Vite"));
        setCell(1, 3, QStringLiteral("2"));
        setCell(1, 5, QStringLiteral("2,00"));
        setCell(1, 7, QStringLiteral("22"));
        NoteDetailCellEdited(1);
        TypedDateEdit* registration = f.DateTimePicker1;
        TypedDateEdit* competence = f.DateTimePicker2;
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            test::RealKeyClick(QApplication::focusWidget(), k, modifiers);
        };
        const auto type = [](const QString& text) { test::RealKeyClicks(QApplication::focusWidget(), text); };
        // Selects the whole date without deleting it, so the digits typed next have to replace it.
        const auto enter = [&](TypedDateEdit* field) {
            QLineEdit* line = field->findChild<QLineEdit*>();
            test::RealClick(line, QPoint(line->width() / 2, line->height() / 2));
            EXPECT_EQ(QApplication::focusWidget(), field);
            key(Qt::Key_End);
            key(Qt::Key_Home, Qt::ShiftModifier);
        };
        const auto note = [&](const char* way, TypedDateEdit* field) {
            const QLineEdit* line = field->findChild<QLineEdit*>();
            seen.push_back({QString::fromLatin1(way), line->text(), field->date(),
                            line->palette().color(QPalette::Text) == QColor(Qt::red)});
        };
        const auto save = [&] {
            dialogs().Clear();
            test::RealClick(f.BitBtn3);  // "Salva"
            refusals << dialogs().texts();
        };

        enter(registration);
        type(QStringLiteral("12/05/2024"));
        // Return takes the 12th and keeps the focus in the field; the next digits must replace
        // that text and not be added to it.
        key(Qt::Key_Return);
        type(QStringLiteral("13/05/2024"));
        key(Qt::Key_Tab);
        note("return then digits", registration);

        enter(registration);
        type(QStringLiteral("31/02/2024"));
        save();
        note("refused", registration);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), registration);
        enter(registration);
        type(QStringLiteral("14/05/2024"));
        key(Qt::Key_Tab);
        note("after a refused day", registration);

        // Left wrong on its page, "Salva" pressed from another: the page comes back with the field.
        enter(registration);
        type(QStringLiteral("29/02/2023"));
        // The page is changed while the field still holds a day that does not exist.
        f.PageControl1->setCurrentIndex(kPageTotali);
        save();
        note("refused from another page", registration);
        EXPECT_EQ(f.PageControl1->currentIndex(), int(kPageVari));
        EXPECT_TRUE(registration->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), registration);
        // Typed without entering the field again: the refusal has to leave the focus there with
        // the wrong text ready to be typed over.
        type(QStringLiteral("14/05/2024"));
        key(Qt::Key_Tab);

        enter(competence);
        key(Qt::Key_Backspace);
        save();
        note("emptied", competence);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), competence);
        {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Avviso"), QStringLiteral("Altro"));
            box.show();
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        }
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_EQ(QApplication::focusWidget(), competence);
        type(QStringLiteral("15/05/2024"));
        // Noted before the field is left, so the date is still the 10/05/2024 the form opened
        // with.
        note("after a message box", competence);
        save();
        note("saved", competence);
        // With both dates valid the save closes the form by itself.
        EXPECT_FALSE(f.isVisible());
        f.hide();
    }};
    OpenDocumentEditor(1, 3, 0, 0, 0, 0, 1, 1, 0, 0);
    const std::vector<std::tuple<const char*, const char*, QDate, bool>> expected = {
        {"return then digits", "13/05/2024", QDate(2024, 5, 13), false},
        {"refused", "31/02/2024", QDate(2024, 5, 13), true},
        {"after a refused day", "14/05/2024", QDate(2024, 5, 14), false},
        {"refused from another page", "29/02/2023", QDate(2024, 5, 14), true},
        {"emptied", "", QDate(2024, 5, 10), true},
        {"after a message box", "15/05/2024", QDate(2024, 5, 10), true},  // typed, not yet taken
        {"saved", "15/05/2024", QDate(2024, 5, 15), false},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [way, text, date, red] = expected[i];
        SCOPED_TRACE(std::to_string(i) + " " + way);
        EXPECT_EQ(seen[i].way, QString::fromLatin1(way));
        EXPECT_EQ(seen[i].text, QString::fromLatin1(text));
        EXPECT_EQ(seen[i].date, date);
        EXPECT_EQ(seen[i].red, red);
    }
    // Each message names its field, and the successful save adds none, so the list must match
    // exactly.
    EXPECT_EQ(refusals, (QStringList{
                            "Attenzione: Data di Registrazione: la data \"31/02/2024\" non esiste, correggerla per continuare",
                            "Attenzione: Data di Registrazione: la data \"29/02/2023\" non esiste, correggerla per continuare",
                            "Attenzione: Data di Competenza: manca la data, inserirla per continuare"}));
    ASSERT_TRUE(readStored(1, 1));
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Registration keeps the 14th typed after the second refusal, and competence the 15th typed
    // after the message box.
    EXPECT_EQ(QDate(h.RgA, h.RgM, h.RgG), QDate(2024, 5, 14));
    EXPECT_EQ(QDate(h.CpA, h.CpM, h.CpG), QDate(2024, 5, 15));
}

// A save that cannot be written keeps the document open with its edits: nothing logged, the
// committed stock as it was, the number not raised; the user can then leave.
TEST_F(DocumentSessionTest, FailedSaveKeepsTheEditorOpen)
{
    insert(3, QStringLiteral("4"));
    ASSERT_EQ(committed(), 14);
    // Also selects kind, year and series, from which the file name in the next step is built.
    ASSERT_TRUE(readStored(3, 1));
    const QString headerFile = BuildDocumentFileName(QStringLiteral("TST"), false);
    // A folder takes the place of the header file under the same name, so the file can no longer
    // be opened for writing.
    ASSERT_TRUE(QFile::remove(headerFile));
    ASSERT_TRUE(QDir().mkpath(headerFile));
    const QString log = salesLog();

    numberStep = chooseNumber(1);
    std::vector<QString> reopened;
    // The first step tries to save and fails. The second runs when the detail comes back, notes
    // what it shows and leaves with -10, where the default No drops the changes.
    detailSteps = {typeAndClose(QStringLiteral("7"), 10), [&reopened](TFormMfat3& f) {
                       reopened.push_back(cell(1, 3));
                       reopened.push_back(f.windowTitle());
                       f.CloseDetailFormWithCode(-10);
                   }};
    OpenDocumentEditor(3, 3, 0, 1, 0, 0, 1, 0, 0, 0);
    // shown is not cleared after insert, so the first three names are from the insertion. The
    // second "dettaglio" in a row is the form reopened after the failure.
    EXPECT_EQ(shown, (QStringList{"numero", "testata", "dettaglio", "numero", "dettaglio", "dettaglio"}));
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_EQ(reopened[0], QStringLiteral("7"));
    EXPECT_TRUE(reopened[1].contains(QStringLiteral("[modific.]")));
    EXPECT_TRUE(dialogs().texts().join(u'|').contains(QStringLiteral("Nel salvataggio del documento")));
    // Only the part of the log written after the failed save began is searched, as the insertion's
    // own "Ins. [" stands before it.
    EXPECT_FALSE(salesLog().mid(log.size()).contains(QStringLiteral("Mod. [")));
    EXPECT_FALSE(salesLog().mid(log.size()).contains(QStringLiteral("Ins. [")));
    // The stock for 7 pieces must not have been booked, or it would read 17.
    EXPECT_EQ(committed(), 14);
}

TEST_F(DocumentSessionTest, ConversionButtonsFollowTheCurrencySetting)
{
    insert(1, QStringLiteral("3"));
    numberStep = chooseNumber(1);
    // On comes first, so the second pass also shows that commands made visible earlier are hidden
    // again.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        ShowCurrencyConversionCommands = on;
        // Hides the fixture's list of the same name inside the loop; this one holds the visibility
        // of the three widgets.
        std::vector<bool> shown;
        detailSteps = {[&shown](TFormMfat3& f) {
            for (QWidget* w : {static_cast<QWidget*>(f.Label_Converti), static_cast<QWidget*>(f.SpeedButton1),
                               static_cast<QWidget*>(f.SpeedButton2)})
                shown.push_back(!w->isHidden());
            f.BitBtn1Click();
        }};
        OpenDocumentEditor(1, 3, 0, 1, 0, 0, 1, 0, 0, 0);
        EXPECT_EQ(shown, std::vector<bool>(3, on));
    }
}

}  // namespace
}  // namespace zel
