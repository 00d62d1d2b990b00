// The print and dispatch dialog: its set-up by mode and kind, the opening and closing around it, the
// posted areas of a document, the module a document prints with, the journal posting settings, the
// instalments of an invoice advance and the export of a range of documents.

#include "accounting/due_date_books.h"
#include "accounting/due_date_posting.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "archive/archive_load.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "documents/accounting_export.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "printing/document_dispatch.h"
#include "printing/document_dispatch_dialog.h"
#include "printing/document_export_range.h"
#include "printing/document_field_values.h"
#include "documents/document_parameters.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "testsupport/crash_states.h"
#include "testsupport/form_check.h"
#include "testsupport/kill_trials.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QXmlStreamReader>

#include <functional>

namespace zel {
namespace {

// Drives the print and dispatch dialog, and the functions behind it, against documents saved as
// real files in a data folder. A test first saves its invoices, which leaves the last one as the
// current document in the global records, so a test can still change that header and save it
// again. The open helper then shows the dialog with a script in place of a user. The outcome is
// read from the widgets, the message texts, the globals and the files written. Parameters, posting
// defaults and book numbers are globals too, so they must be set before the step that uses them.
class DocumentDispatchTest : public test::DispatchFolderTest {
protected:

    // Invoice n of 100 + 22 % VAT of a customer, dated the n-th of the month.
    void saveDocument(int kind, int number, int month = 4, std::uint8_t posted = 0)
    {
        // The callback runs after saveInvoice has filled in its own values, so the month set here
        // replaces April. The day stays equal to the number, so a number must also be a valid day
        // of that month. The ampersand in the name is deliberate test data: it has to survive both
        // the dialog's label and the XML export.
        saveInvoice(kind, number, [&](Rec_TestFatt2v& h) {
            h.DestFattNom1 = QStringLiteral("Rossi & Figli");
            h.DMM = std::uint16_t(month);
            h.PartitaIva = QStringLiteral("01234567890");
            SetVatTotals(h);
            // The posted areas are bits of this one field. With 1 the stock counts as posted, and
            // the sum 4 + 8 is what remains after the due dates and the journal have been posted.
            h.ScaricatoMag = posted;
        });
    }

    // Opens the dialog; the runner acts on the shown form.
    int open(int kind, int number, int mode, const std::function<void(TFormFattSt&)>& act)
    {
        // Counts how often the form was really shown, so a mode that works without a form returns
        // 0 and its script never runs. Expectations placed inside a script therefore prove
        // something only if the form appears.
        int shows = 0;
        test::ScriptModalFormIfShown<TFormFattSt>([&](TFormFattSt& form) {
            ++shows;
            act(form);
            return QDialog::Rejected;
        });
        ShowDocumentDispatchDialog(kind, number, mode);
        return shows;
    }

    // Tests the widget's own hidden flag, not isVisible, because isVisible is also false while a
    // parent is not shown or the widget's page is not the current one. Most scripts here never
    // show the form.
    static bool on(const QWidget* w) { return !w->isHidden(); }
};

TEST_F(DocumentDispatchTest, ModuleResolutionFollowsTheAssociations)
{
    struct Case {
        int selected;
        int subtype;
        double withholding;
        bool deferred;
        bool sixth;
        bool disabled;
        int expected;
    };
    // The rows are picked in pairs that differ in what decides. Deferred subtype 2 with module 1
    // or 2 ends at 1, while module 3 stays 3. Once withholding is associated, modules 2 and 3 go
    // to 6, but module 1 on subtype 3 ends at 2. The same kind of choice with the automatisms
    // disabled keeps module 1.
    const Case cases[] = {
        {1, 2, 0, true, false, false, 1},   // deferred invoice, module 1
        {2, 10, 0, true, false, false, 1},  // deferred invoice, module 2 chosen: still 1
        {3, 2, 0, true, false, false, 3},   // module 3: the association does not act
        {1, 3, 4, true, true, false, 2},    // immediate with withholding: the association chose 2
        {2, 2, 4, true, true, false, 6},    // deferred with withholding: module 6
        {3, 3, 20, true, true, false, 6},   // module 3 with withholding: module 6
        {1, 2, 20, true, true, true, 1},    // "Disabilita": the module chosen
        {4, 3, 20, false, false, false, 4},  // neither association
    };
    for (const Case& c : cases) {
        ModuleChoice choice;
        choice.selectedModule = c.selected;
        choice.subtype = c.subtype;
        choice.withholdingRate = c.withholding;
        choice.associateDeferred = c.deferred;
        choice.associateWithholding = c.sixth;
        // Held true for every row, so the rows with a rate of 4 or 20 depend only on the
        // association and on the disabling flag.
        choice.withholdingManaged = true;
        choice.automatismsDisabled = c.disabled;
        EXPECT_EQ(ResolveAutomaticModule(choice), c.expected) << c.selected << " " << c.subtype;
    }
    // The array counts from 0 and the modules from 1: "FatA4" belongs to module 1 and "Barre" to
    // module 6. An empty name, as for module 2, falls back to "Vuoto.Pdp", and module 9, past the
    // end, gets the sixth name.
    const std::array<QString, 6> names{QStringLiteral("FatA4"), QString(), QString(), QString(), QString(),
                                       QStringLiteral("Barre")};
    EXPECT_EQ(ModuleLayoutFileName(names, 1, false), "FatA4.Pdp");
    EXPECT_EQ(ModuleLayoutFileName(names, 1, true), "FatA4_Pdf.Pdp");
    EXPECT_EQ(ModuleLayoutFileName(names, 2, false), "Vuoto.Pdp");
    EXPECT_EQ(ModuleLayoutFileName(names, 9, false), "Barre.Pdp");
}

TEST_F(DocumentDispatchTest, EachModeSetsUpItsButtonsPagesAndRange)
{
    // One document numbered 1 for each kind in the table, so that opening with number 0 finds a
    // last document whichever kind the row asks for.
    saveDocument(2, 1);
    saveDocument(5, 1);
    saveDocument(1, 1);
    struct Case {
        int mode;
        int kind;
        const char* caption;
        bool print, exportButton, pdf, mail, stock, journalPage, modulePage, rangeChoice;
    };
    // The caption only labels a failing row; the title itself is compared with
    // DispatchModeCaption. Compare the three rows of mode 1: kind 2 loses the journal page, and
    // kind 5 loses the stock box as well.
    const Case cases[] = {
        {1, 1, "Stampa Fattura", true, false, true, true, true, true, true, true},
        {1, 2, "Stampa Documento di Trasporto", true, false, true, true, true, false, true, true},
        {1, 5, "Stampa Fattura", true, false, true, true, false, false, true, true},
        {0, 1, "Esporta Fattura", false, true, false, false, false, false, false, true},
        {9, 5, "Esporta Fattura", false, true, false, false, false, false, false, true},
        {2, 1, "Creazione Filconad Fattura", false, false, true, false, false, false, false, false},
        {3, 1, "Crea il documento in formato Elettronico - Fattura", false, false, false, false, false, false, false,
         false},
        {5, 1, "Contabilizza documento - Fattura", false, false, false, false, true, true, false, true},
        {5, 2, "Contabilizza documento - Documento di Trasporto", false, false, false, false, true, false, false, true},
        {6, 1, "Crea documento in PDF Fattura", false, false, true, false, false, false, true, true},
        {7, 2, "Invia documento per Email Documento di Trasporto", false, false, false, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const int shows = open(c.kind, 0, c.mode, [&](TFormFattSt& f) {
            EXPECT_TRUE(f.windowTitle().startsWith(DispatchModeCaption(c.mode) + u' '));
            EXPECT_EQ(on(f.BitBtn1_St), c.print);
            EXPECT_EQ(on(f.Button_Esporta), c.exportButton);
            // The choice of export format has no use without the export button, so both follow the
            // same column of the table.
            EXPECT_EQ(on(f.RadioGroup_EDI), c.exportButton);
            EXPECT_EQ(on(f.BitBtn_Pdf), c.pdf);
            EXPECT_EQ(on(f.Button_Email), c.mail);
            EXPECT_EQ(on(f.CheckBox1_Mag), c.stock);
            EXPECT_EQ(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabSheet_Pn)), c.journalPage);
            EXPECT_EQ(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabSheet_Mod)), c.modulePage);
            EXPECT_EQ(on(f.RadioButton4), c.rangeChoice);
            // The fixed document label stands in for the range choice: exactly one of the two is
            // on in every mode.
            EXPECT_EQ(on(f.Label_DocN), !c.rangeChoice);
            // Opened on the last document with its party.
            EXPECT_EQ(f.SpinEdit4->value(), 1);
            // The ampersand is doubled because Qt takes a single one in a mnemonic text as the
            // mark of a shortcut key; the saved name holds just one.
            EXPECT_EQ(f.Label17->text(), "Rossi && Figli");
            if (c.mode == 5 && c.stock) {
                EXPECT_TRUE(f.CheckBox1_Mag->isChecked());
            }
        });
        EXPECT_EQ(shows, 1);
    }
    // Mode 4 runs without the form.
    EXPECT_EQ(open(1, 0, 4, [](TFormFattSt&) {}), 0);
}

TEST_F(DocumentDispatchTest, ClosingRestoresTheContextAndKeepsTheLastingChoices)
{
    saveDocument(1, 1);
    saveDocument(1, 2);
    // A context that differs from what the dialog works on: account 03, kind 4 and number 77
    // against kind 1 and last number 2. Equal values would let the test pass even if nothing were
    // restored.
    ActiveAccountNumber = QStringLiteral("03");
    CurrentDocumentKind = 4;
    CurrentDocumentNumber = 77;
    // Emptied so that opening has to fill it. The text holds three journal lines, each a flag, a
    // code and an account, every part closed by a bar.
    DocumentPostingDefaults.clear();
    open(1, 0, 0, [&](TFormFattSt& f) {
        // The document's kind and the last number while open; the posting defaults filled.
        EXPECT_EQ(CurrentDocumentKind, 1);
        EXPECT_EQ(DispatchState.LastNumber, 2);
        EXPECT_EQ(DocumentPostingDefaults, "S|EIF01|04|S|EIF01|05|S|EIF01|06|");
        f.RadioGroup_EDI->setItemIndex(2);
        f.CheckBox_Nps->setChecked(true);
        // Changed while the dialog is open, so the 03 expected after closing can only come from a
        // restore.
        ActiveAccountNumber = QStringLiteral("05");
    });
    EXPECT_EQ(CurrentDocumentKind, 4);
    EXPECT_EQ(CurrentDocumentNumber, 77);
    EXPECT_EQ(ActiveAccountNumber, "03");
    // The format is kept by document kind slot: the choice made for kind 1 is stored as 2, while
    // the slot of kind 5 still holds 0.
    EXPECT_EQ(ExportFormatForSlot(DocumentKindSlot(1)), 2);
    EXPECT_EQ(ExportFormatForSlot(DocumentKindSlot(5)), 0);
    EXPECT_TRUE(StoredNoWeight());
    // The next opening selects the stored item.
    open(1, 0, 0, [](TFormFattSt& f) { EXPECT_EQ(f.SelectedExportFormat(), 2); });
}

TEST_F(DocumentDispatchTest, APostedDocumentOpensWithItsAreasUnchecked)
{
    CurrentDocumentKind = 1;
    // Starts from a fresh record so that only the three settings below differ from the defaults,
    // then writes it to the parameter file of kind 1 before the dialog is opened for that kind.
    DocumentParameters = DocumentParameterRecord();
    DocumentParameters.PostStockOnPrint = true;
    DocumentParameters.PostStatementOnPrint = true;
    DocumentParameters.AutoPdfMode = 1;
    ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(1)));
    // Document 1 carries posted bit 1, the stock, and document 2 carries none. On opening, the
    // stock box is therefore off and the statement box on, though the parameters ask for both;
    // moving to document 2 brings the stock back and hides the notice.
    saveDocument(1, 1, 4, 1);
    saveDocument(1, 2);
    open(1, 1, 1, [&](TFormFattSt& f) {
        EXPECT_FALSE(f.CheckBox1_Mag->isChecked());
        EXPECT_TRUE(f.CheckBox2_Eco->isChecked());
        EXPECT_TRUE(on(f.Label_Agg));
        EXPECT_TRUE(f.CheckBox14->isChecked());  // never printed yet
        // Another document: every default again.
        f.SpinEdit4->setValue(2);
        EXPECT_TRUE(f.CheckBox1_Mag->isChecked());
        EXPECT_FALSE(on(f.Label_Agg));
        // The period list switches the range controls.
        f.RadioButton4->click();
        EXPECT_TRUE(on(f.SpinEdit1));
        EXPECT_EQ(f.Label_A->text(), "a numero");
        // The form must be shown and the list must have the focus before a real key press can
        // reach it. One press moves from item 0, the range by number, to item 1, a period, where
        // only an upper number remains and it is disabled.
        f.show();
        f.ComboBox_Per->setFocus();
        test::RealKeyClick(f.ComboBox_Per, Qt::Key_Down);
        EXPECT_EQ(f.ComboBox_Per->currentIndex(), 1);
        EXPECT_FALSE(on(f.SpinEdit1));
        EXPECT_FALSE(f.SpinEdit2->isEnabled());
        EXPECT_EQ(f.Label_A->text(), "fino al numero");
        EXPECT_EQ(f.Label_Per->text(), "seleziona il mese di");
        f.hide();
    });
}

TEST_F(DocumentDispatchTest, DefaultStoresTheModuleInTheParameterFile)
{
    saveDocument(1, 1);
    open(1, 0, 1, [&](TFormFattSt& f) {
        f.show();
        // The page has to be the current one, or the real click could not reach a button lying on
        // it.
        f.PageControl1->setCurrentWidget(f.TabSheet_Mod);
        // The buttons count from 0, so index 4 is module 5, the value expected in the file.
        test::RealClick(f.RadioButton_[4]);
        test::RealClick(f.Button_def);
        f.hide();
    });
    // Read again from disk after the dialog has closed, so the check is on what was stored and not
    // on what was left in memory.
    ReadDocumentParameterFile(GetDocumentParamsFileName(1));
    EXPECT_EQ(DocumentParameters.DefaultPrintModule, 5);
}

TEST_F(DocumentDispatchTest, JournalSettingsRoundTripAndFallBack)
{
    JournalFolder = ArchiveRootFolder;
    // Five accounts, each a code line followed by a name line. The settings below refer to the
    // fourth, Clienti, as 04 and to the fifth, IVA, as 05.
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                        "CS004\r\nClienti\r\nCS005\r\nIVA\r\n");
    saveDocument(1, 1);
    CurrentDocumentHeader.REC.sRegPnotaDoc = QStringLiteral("S|EIF02|05|N|U0001|04|S|+12|05|");
    CurrentDocumentKey.NOMECLIFATT = 1;
    ASSERT_TRUE(SaveDocumentHeaderAndKey());
    // The third account is 04 here, whereas the kind's own default leaves it empty. That
    // difference tells which of the two fallbacks was taken further down.
    DocumentPostingDefaults = QStringLiteral("S|EIF01|04|S|EIF01|05|S|EIF01|04|");
    open(1, 1, 1, [&](TFormFattSt& f) {
        // The third code comes back as "+12", just as it was saved: loading does not normalise it,
        // only leaving the field does, which gives E0012.
        EXPECT_EQ(f.BuildJournalPostingSettings(), "S|EIF02|05|N|U0001|04|S|+12|05|");
        // A code is normalised when its field is left.
        f.EditLine[2]->setText(QStringLiteral("+12"));
        f.LeaveJournalCode(2);
        EXPECT_EQ(f.EditLine[2]->text(), "E0012");
        // A text without "|" takes the stored defaults, then the kind's.
        f.LoadJournalPostingSettings(QStringLiteral("vecchio"));
        EXPECT_EQ(f.BuildJournalPostingSettings(), DocumentPostingDefaults);
        DocumentPostingDefaults.clear();
        f.LoadJournalPostingSettings(QString());
        EXPECT_EQ(f.BuildJournalPostingSettings(), "S|EIF01|04|S|EIF01|05|S|EIF01||");
        // Empty lines make the check ask; No stops.
        f.CheckBox5_Pno->setChecked(true);
        // Answers are queued before the call that asks the question. Clearing empties the codes
        // and accounts but leaves the three flags at S, so the lines still count as wanted and the
        // next check has something to complain about.
        dialogs().QueueAnswer(kAnswerYes);
        f.Button_AzzeraClick();
        EXPECT_EQ(f.BuildJournalPostingSettings(), "S|||S|||S|||");
        dialogs().QueueAnswer(kAnswerNo);
        EXPECT_FALSE(f.CheckJournalAccounts());
        EXPECT_TRUE(dialogs().last().request.text.contains("Conti Prima Nota non definiti. Continuo"));
        // With the journal posting unticked the check passes without an answer queued, although
        // the lines are still empty.
        f.CheckBox5_Pno->setChecked(false);
        EXPECT_TRUE(f.CheckJournalAccounts());
    });
}

TEST_F(DocumentDispatchTest, InstalmentsAddUpAndReachTheDueDateBook)
{
    // Three monthly instalments of 100 on 3/4/2024: 33,33 + 33,33 + 33,34.
    std::vector<AdvanceInstalmentRow> rows = ComputeAdvanceRows(3, 3, 4, 2024, 100);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].amount, "33,33");
    EXPECT_EQ(rows[1].amount, "33,33");
    EXPECT_EQ(rows[2].amount, "33,34");
    // 36 instalments on 1 000,00: every one of them, the last taking the rest, so that they add up
    // to the total; all reach the due-date book.
    rows = ComputeAdvanceRows(36, 3, 4, 2024, 1000);
    ASSERT_EQ(rows.size(), 36u);
    // 1 000 / 36 is 27,777..., rounded to 27,78. Thirty-five of these make 972,30, which leaves
    // 27,70 for the last.
    EXPECT_EQ(rows[34].amount, "27,78");
    EXPECT_EQ(rows[35].amount, "27,70");
    // The copy is told its book by its second argument, while loading goes by this global, so the
    // two must name the same book: 3 and "0003".
    CurrentDueDateBookNumber = QStringLiteral("0003");
    EXPECT_EQ(CopyAdvanceRowsToBook(rows, 3, 1, QStringLiteral("Rossi"), QStringLiteral("8"), 3, 4, 2024, 0), 36);
    LoadDueDateBook();
    ASSERT_EQ(DueDateList.size(), 36u);
    double booked = 0;
    for (const auto& due : DueDateList)
        booked += due.IMPORTO;
    EXPECT_NEAR(booked, 1000, 1e-6);
    EXPECT_EQ(StoredAdvanceRows(QStringLiteral("30|") + QStringLiteral("15/05/2024|10,00|").repeated(30)).size(), 30u);
    // Stored text is a count followed by date and amount pairs. The unreadable date "xx" still
    // yields a row here; it is dropped only when the rows are copied to the book.
    rows = StoredAdvanceRows(QStringLiteral("2|15/05/2024|50,00|xx|72,00|"));
    ASSERT_EQ(rows.size(), 2u);
    rows.push_back({QStringLiteral("15/07/2024"), QStringLiteral("abc"), QStringLiteral("P")});

    CurrentDueDateBookNumber = QStringLiteral("0002");
    // The -1 turns the amounts negative, so 50,00 is booked as -50. Of the three rows the one
    // dated "xx" is left out and the one with amount "abc" is kept, which makes the result 2.
    EXPECT_EQ(CopyAdvanceRowsToBook(rows, 2, -1, QStringLiteral("Rossi"), QStringLiteral("7"), 3, 4, 2024, 0), 2);
    // Loading replaces the list in memory: the 36 entries of the other book are gone, and entry 1
    // is the row marked P.
    LoadDueDateBook();
    ASSERT_EQ(DueDateList.size(), 2u);
    EXPECT_DOUBLE_EQ(DueDateList[0].IMPORTO, -50);
    EXPECT_DOUBLE_EQ(DueDateList[1].IMPORTO, 0);  // unreadable: warned, counted as 0
    EXPECT_EQ(DueDateList[1].Pagato, 'P');
}

// "Riporta Scadenze" cut short by a kill or a power cut (writes lost or torn, names without bytes)
// leaves the document's instalments in the book all or none: pressed again, none is there twice.
TEST_F(DocumentDispatchTest, InstalmentsCopiedIntoTheBookAreAllThereOrNoneInEveryState)
{
    // Twelve instalments: their lines cross the book's disk blocks, which a power cut keeps or loses
    // one by one.
    const std::vector<AdvanceInstalmentRow> rows = ComputeAdvanceRows(12, 3, 4, 2024, 1200);
    // The files are captured before the log starts, since the states are built by applying the
    // logged operations to them. The log covers the copy alone and is stopped before anything else
    // touches the folder.
    const test::FolderFiles before = test::ReadFolderFiles(path("Dati/Archivi"));
    test::FileOperationLog log;
    ASSERT_EQ(CopyAdvanceRowsToBook(rows, 3, 1, QStringLiteral("Rossi"), QStringLiteral("8"), 3, 4, 2024, 0), 12);
    log.Stop();
    const quint64 seed = test::CrashSeed();
    test::CrashStateKinds kinds;
    kinds.tornWrites = true;
    kinds.namesWithoutBytes = true;
    const test::CrashStates crash = test::BuildCrashStates(path("Dati/Archivi"), before, log.operations(), seed, 24, {}, kinds);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 40);
    test::PrintCrashStates("instalments copied into a due-date book", crash, checked, seed);
    for (const std::size_t k : checked) {
        // Puts the folder into one possible state after the interruption, then opens the book the
        // way the program would. Either 0 or 12 instalments are accepted; any number between means
        // that the copy was split.
        test::WriteFolderFiles(path("Dati/Archivi"), crash.states[k]);
        CurrentDueDateBookNumber = QStringLiteral("0003");
        LoadDueDateBook();
        EXPECT_TRUE(DueDateList.empty() || DueDateList.size() == 12u) << DueDateList.size() << " in state " << k;
        FreeDueDateList();
    }
}

TEST_F(DocumentDispatchTest, TheAdvancePageShowsForASingleInvoiceInPrintMode)
{
    InvoiceAdvanceOn() = true;
    writeFile("Dati/Archivi/GSCACODS.DAT", "312\r\n2\r\nBanca\r\n\r\n0\r\n0\r\n0\r\n");
    saveDocument(1, 1);
    CurrentDocumentHeader.REC.COPASC9 = 2;
    ASSERT_TRUE(SaveDocumentHeaderAndKey());
    open(1, 1, 1, [&](TFormFattSt& f) {
        const int page = f.PageControl1->indexOf(f.TabSheet_Ant);
        EXPECT_TRUE(f.PageControl1->isTabVisible(page));
        f.PageControl1->setCurrentIndex(page);
        EXPECT_EQ(f.Edit1->text(), "2");
        EXPECT_EQ(f.ComboBox1->currentText(), "Banca");
        f.ComputeAdvanceInstalments();
        // The invoice of 122 in two instalments gives 61,00 each. Row 0 of the grid holds the
        // headings, so row 2 is the second instalment, and 36 instalments need 37 rows.
        EXPECT_EQ(f.StringGrid2->item(2, 3)->text(), "61,00");
        // A longer plan: the grid grows to hold every instalment.
        f.Edit1->setText(QStringLiteral("36"));
        f.ComputeAdvanceInstalments();
        ASSERT_EQ(f.StringGrid2->rowCount(), 37);
        EXPECT_EQ(f.StringGrid2->item(36, 0)->text(), "36");
        EXPECT_FALSE(f.StringGrid2->item(36, 3)->text().isEmpty());
        // Made editable so that a name missing from the list can be entered; asking for that book
        // must then produce a message.
        f.ComboBox1->setEditable(true);
        f.ComboBox1->setEditText(QStringLiteral("Altro"));
        f.ShowDueDateBook();
        EXPECT_TRUE(dialogs().last().request.text.contains("Scadenzario non definito"));
        // Choosing a range takes the page away again, because an advance belongs to one invoice.
        f.RadioButton4->click();
        EXPECT_FALSE(f.PageControl1->isTabVisible(page));
    });
}

TEST_F(DocumentDispatchTest, ARangeExportWritesTheExchangeFiles)
{
    // Document 2 is dated May and the other two April, so a period of item 4 must pick 1 and 3 and
    // skip the one between them.
    for (int n = 1; n <= 3; ++n)
        saveDocument(1, n, n == 2 ? 5 : 4);
    CurrentDocumentKind = 1;
    struct Case {
        int item;
        int period;
        QStringList files;
        const char* message;
    };
    const Case cases[] = {
        {2, 0, {QStringLiteral("TRAF2000.txt")}, "I documenti \"1 -2 -3\" sono stati esportati"},
        {1, 4, {}, "I documenti \"1 -3\" sono stati esportati"},
        {7, 0, {}, "I documenti \"1 -2 -3\" sono stati esportati"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Emptied for each row, because the files counted afterwards must come from this export
        // alone; the messages are cleared for the same reason.
        QDir(ExchangeFolder).removeRecursively();
        QDir().mkpath(ExchangeFolder);
        dialogs().Clear();
        ExportRangeRequest request;
        request.item = c.item;
        request.first = 1;
        request.last = 3;
        request.single = false;
        request.periodOn = c.period != 0;
        request.periodItem = c.period;
        EXPECT_EQ(ExportDocumentRange(request), c.period ? 2 : 3);
        ASSERT_FALSE(dialogs().shown().empty());
        EXPECT_TRUE(dialogs().last().request.text.contains(QString::fromUtf8(c.message)))
            << dialogs().last().request.text.toStdString();
        const QStringList written = QDir(ExchangeFolder).entryList(QDir::Files);
        if (c.item == 2) {
            // One line for each of the three documents, each ended by CR and LF. Splitting at the
            // LF leaves the CR on the line and adds an empty fourth piece after the last one.
            const QList<QByteArray> lines = readFile("Dati/Scambio/TRAF2000.txt").split('\n');
            ASSERT_EQ(lines.size(), 4);
            EXPECT_EQ(lines[0].size(), 7001);  // 7000 and the CR
        } else if (c.item == 1) {
            ASSERT_EQ(written.size(), 1);
            EXPECT_TRUE(written[0].contains("Aprile"));
            // Read with a real parser, so an unescaped ampersand from the party's name would show
            // as an error. The two Document elements are the two April invoices.
            QXmlStreamReader xml(readFile("Dati/Scambio/" + written[0]));
            int documents = 0;
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Document")
                    ++documents;
            EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
            EXPECT_EQ(documents, 2);
        } else {
            EXPECT_EQ(written.size(), 2);  // the documents and "Anagraf_" with the party once
        }
    }
    // A file that cannot be written is named, and nothing is reported as exported.
    dialogs().Clear();
    // This folder is never created, so the file cannot be opened for writing. The first message
    // must name it and the returned count must be 0.
    ExchangeFolder = path("Dati/Manca/");
    ExportRangeRequest single;
    single.item = 2;
    single.first = single.last = 1;
    EXPECT_EQ(ExportDocumentRange(single), 0);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().shown().front().request.text.contains("TRAF2000.txt"));
}

TEST_F(DocumentDispatchTest, EsportaExportsTheChosenDocumentFromTheDialog)
{
    saveDocument(1, 1);
    open(1, 1, 0, [&](TFormFattSt& f) {
        f.RadioGroup_EDI->setItemIndex(2);
        f.show();
        test::RealClick(f.Button_Esporta);
        f.hide();
    });
    EXPECT_TRUE(fileExists("Dati/Scambio/TRAF2000.txt"));
    EXPECT_TRUE(dialogs().last().request.text.contains("Il documento 1 è stato esportato"));
}

TEST_F(DocumentDispatchTest, ContabilizzaPostsTheInvoiceToTheTickedLedgers)
{
    JournalFolder = ArchiveRootFolder;
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                        "CS004\r\nClienti\r\nCS005\r\nIVA\r\n");
    // The open journal month matches the invoice's date, April 2024, and so do the sheets read at
    // the end: M0400004.24 is account 04 in that month.
    ActiveJournalMonth = 4;
    ActiveJournalYear = 2024;
    saveDocument(1, 1);
    // Two instalments of 61,00 add up to the invoice's 122. They are saved in the header because
    // the due-date posting takes them from the document.
    CurrentDocumentHeader.REC.sScadDoc = QStringLiteral("2|15/05/2024|61,00|15/06/2024|61,00|");
    ASSERT_TRUE(SaveDocumentHeaderAndKey());
    // The first two lines are on, for the taxable amount and the tax, and the third is off with N.
    // The invoice has no settings of its own, so it takes these, and they are found stored in it
    // after the posting.
    DocumentPostingDefaults = QStringLiteral("S|EIF01|04|S|EIF01|05|N|||");
    open(1, 1, 5, [&](TFormFattSt& f) {
        // Mode 5 ticks every area; the stock is left out here.
        EXPECT_TRUE(f.CheckBox4_Sca->isChecked());
        EXPECT_TRUE(f.CheckBox5_Pno->isChecked());
        f.CheckBox13->setChecked(true);
        f.CheckBox1_Mag->setChecked(false);
        f.CheckBox2_Eco->setChecked(false);
        f.show();
        test::RealClick(f.BitBtn6b);
        // Checked inside the script, because the button itself closes the form with this result
        // before the script hands back its own Rejected.
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
    });
    // Closing the dialog put the earlier context back, so the document is selected again and read
    // from disk to see what the posting stored.
    CurrentDocumentKind = 1;
    CurrentDocumentNumber = 1;
    ASSERT_TRUE(ReadCurrentDocument());
    EXPECT_EQ(int(CurrentDocumentHeader.REC.ScaricatoMag), 4 + 8) << dialogs().texts().join(u'\n').toStdString();
    EXPECT_EQ(CurrentDocumentHeader.REC.sRegPnotaDoc, "S|EIF01|04|S|EIF01|05|N|||");
    CurrentDueDateBookNumber = QStringLiteral("0001");
    LoadDueDateBook();
    ASSERT_EQ(DueDateList.size(), 2u);
    EXPECT_DOUBLE_EQ(DueDateList[0].IMPORTO, 61);
    // The taxable amount on account 04 and the tax on account 05, in April's sheets.
    EXPECT_TRUE(readFile("Dati/Archivi/M0400004.24").contains("(Imp)"));
    EXPECT_TRUE(readFile("Dati/Archivi/M0400005.24").contains("***IVA***"));
}

// A link planted in the shared folder in place of a file "Contabilizza" writes (the month's totals, a
// sheet, its pending-totals mark, the due-date book), to a file outside or to none: the document is
// not posted and the window's closing message names the link; the outside file keeps its bytes, no
// target is made, and nothing of the posting is written.
TEST_F(DocumentDispatchTest, ContabilizzaNeverWritesThroughALink)
{
    JournalFolder = ArchiveRootFolder;
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                        "CS004\r\nClienti\r\nCS005\r\nIVA\r\n");
    ActiveJournalMonth = 4;
    ActiveJournalYear = 2024;
    saveDocument(1, 1);
    CurrentDocumentHeader.REC.sScadDoc = QStringLiteral("2|15/05/2024|61,00|15/06/2024|61,00|");
    ASSERT_TRUE(SaveDocumentHeaderAndKey());
    DocumentPostingDefaults = QStringLiteral("S|EIF01|04|S|EIF01|05|N|||");
    ASSERT_TRUE(QDir().mkpath(path("Fuori")));
    const QString sheet = path("Dati/Archivi/M0400004.24");
    const struct {
        const char* what;
        QString link;
    } planted[] = {
        {"the month totals", GetMonthlyTotalsPath(QStringLiteral("04"), 2024)},
        {"a sheet", sheet},
        {"a pending-totals mark", MonthlyTotalsPendingMarkPath(sheet)},
        {"the due-date book", DocumentDueDateBookPath(true, 1)},
    };
    for (const auto& p : planted) {
        // A link to an existing file reveals an overwrite, and a link to nothing reveals a write
        // that would create its target.
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(p.what) + (dangling ? ", to no file" : ", to a file outside"));
            writeFile("Fuori/esterno.dat", "fuori");
            // Taken before the link is planted and put back after it is removed, so all eight
            // rounds start from the same invoice, not yet posted.
            const test::FolderSnapshot untouched(path("Dati"));
            // QFile::link does not replace an existing entry, so this also requires that the
            // posting's file is not there yet.
            ASSERT_TRUE(QFile::link(path(dangling ? "Fuori/nuovo.dat" : "Fuori/esterno.dat"), p.link));
            // The files of the folder but the dialog's remembered choices.
            const auto files = [&] {
                // QDir::System is needed for the round with the dangling link: Qt leaves broken
                // links out of a plain list of files.
                QStringList names = QDir(path("Dati/Archivi")).entryList(QDir::Files | QDir::System);
                names.removeIf([](const QString& name) { return name.startsWith("SysFat"); });
                return names;
            };
            const QStringList before = files();
            dialogs().Clear();
            open(1, 1, 5, [&](TFormFattSt& f) {
                f.CheckBox13->setChecked(true);
                f.CheckBox1_Mag->setChecked(false);
                f.CheckBox2_Eco->setChecked(false);
                f.show();
                test::RealClick(f.BitBtn6b);
            });
            const QString told = dialogs().texts().join(u'|');
            EXPECT_TRUE(told.contains("Documenti non aggiornati del tutto: 1")) << told.toStdString();
            EXPECT_TRUE(told.contains("Il file " + p.link + " è un collegamento a ")) << told.toStdString();
            EXPECT_EQ(readFile("Fuori/esterno.dat"), "fuori");
            EXPECT_FALSE(QFile::exists(path("Fuori/nuovo.dat")));
            EXPECT_EQ(files(), before);
            CurrentDocumentKind = 1;
            CurrentDocumentNumber = 1;
            ASSERT_TRUE(ReadCurrentDocument());
            // No bit at all may be set, even when only one of the files is a link: the areas whose
            // own files are in order must not be marked as posted either.
            EXPECT_EQ(int(CurrentDocumentHeader.REC.ScaricatoMag), 0);
            // The planted sheet is that of account 04, yet the tax on account 05 must be missing
            // too, since the posting is all or nothing.
            EXPECT_FALSE(readFile("Dati/Archivi/M0400005.24").contains("***IVA***"));
            ASSERT_TRUE(QFile::remove(p.link));
            untouched.Restore();
        }
    }
}

}  // namespace
}  // namespace zel
