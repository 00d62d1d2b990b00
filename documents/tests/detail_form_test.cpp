// The detail form "Dati dettaglio documento": set-up by kind and side (dates, posting boxes and
// button, captions), the edit state and title, the column order of the grid header, the layout
// rules, the linked files and the outside serial-numbers program.

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/window_positions.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/window_reopening.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace zel {
namespace {

// Checks the detail form by setting the global document state, running the set-up functions and
// reading back widgets, files, dialogs and started programs. The tests prepare document 7 through
// open, and several call it again to switch kind while keeping the same form reference. Most
// checks read a widget's own hidden flag and work with the form off screen; tests that click or
// check the finished layout show it first. The program starter and the file chooser are global
// hooks that some tests replace, so TearDown takes them out again.
class DetailFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ASSERT_TRUE(QDir().mkpath(path("Pdf")));
        ArchiveRootFolder = path("Dati/Archivi/");
        DocPdfFolder = path("Pdf/");
        // No pause around file copies, so the tests do not wait for it.
        LinkedFileCopyPauseMs = 0;
    }
    void TearDown() override
    {
        // The functions the tests install capture the fixture and locals by reference, so they
        // must not stay installed once a test has ended.
        InstallProgramStarter(nullptr);
        InstallFileDialogChooser(nullptr);
        if (DetailFormInstance().isVisible())
            DetailFormInstance().hide();
        test::ProgramFolderTest::TearDown();
    }

    // Document 7 of the kind, with its parameters' posting choices, prepared as the session does.
    TFormMfat3& open(int kind, int supplierType = 2, std::uint8_t posted = 0)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        CurrentDocumentNumber = 7;
        // Must precede the four posting choices below. Stock and due dates on, journal and
        // statement off is what gives a purchase invoice the caption "(M/S)".
        ResetDocumentParameters();
        DocumentParameters.PostStockOnPrint = true;
        DocumentParameters.PostDueDatesOnPrint = true;
        DocumentParameters.PostJournalOnPrint = false;
        DocumentParameters.PostStatementOnPrint = false;
        ClearDocumentHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NomeDoc = QStringLiteral("Fattura");
        // The date 3/4/2024 and the code 12 come back in the serial-numbers parameters as
        // "12|03/04/2024".
        h.DGG = 3;
        h.DMM = 4;
        h.DAA = 2024;
        h.NOMECLIFATT = 12;
        h.TipoDocForn2 = static_cast<std::uint8_t>(supplierType);
        // Nonzero means the document has already been posted to stock, which locks the posting
        // boxes.
        h.ScaricatoMag = posted;
        // Both calls read the globals set above, so they come last.
        PrepareDetailFormForKind();
        SetDetailDatesAndPostingBoxes();
        return DetailFormInstance();
    }
};

// Tells whether a widget has been hidden itself. A widget on a closed form or on a page at the
// back still counts as shown, which isVisible would deny.
bool shown(const QWidget* w)
{
    return !w->isHidden();
}

TEST_F(DetailFormTest, PurchaseInvoiceCaptionsThePostingButtonByTheTickedBoxes)
{
    TFormMfat3& f = open(5);
    EXPECT_TRUE(shown(f.JvXPButton_Contab));
    // The letters stand for the ticked boxes: M for CheckBox_Mag and S for CheckBox_Scad, both
    // ticked through the parameters set in open.
    EXPECT_EQ(f.JvXPButton_Contab->text(), "Contabilizza doc. (M/S)");
    EXPECT_TRUE(f.JvXPButton_Contab->isEnabled());
    EXPECT_EQ(f.Label_Contab->text(), "Durante la contabilizzazione aggiornare:");
    EXPECT_EQ(f.GroupBox_Altri->title(), " Aggiornamenti e Documenti collegati ");
    EXPECT_EQ(f.Label_Prezzo->text(), "Costo d'acquisto");
    EXPECT_EQ(f.Label_PrzSc->text(), "Costo scontato");
    EXPECT_EQ(f.Label_Restano->text(), "Totale");
    for (QCheckBox* b : {f.CheckBox_Mag, f.CheckBox_EstC, f.CheckBox_Pnota, f.CheckBox_Scad})
        EXPECT_TRUE(shown(b));

    // Real clicks on the boxes recaption the button; with nothing ticked it cannot post.
    f.show();
    // The boxes can take a real click only while their page is in front.
    f.PageControl1->setCurrentIndex(kPageVari);
    test::RealClick(f.CheckBox_EstC);
    // E goes between M and S although it was ticked last: the letters keep a fixed order, not the
    // order of the clicks.
    EXPECT_EQ(f.JvXPButton_Contab->text(), "Contabilizza doc. (M/E/S)");
    // M, E and S are taken away one after the other, which leaves the brackets empty.
    test::RealClick(f.CheckBox_Mag);
    test::RealClick(f.CheckBox_EstC);
    test::RealClick(f.CheckBox_Scad);
    EXPECT_EQ(f.JvXPButton_Contab->text(), "Contabilizza doc. ()");
    EXPECT_FALSE(f.JvXPButton_Contab->isEnabled());
    EXPECT_FALSE(f.ContabilizzaDocumento1->isEnabled());
    f.hide();

    // Once posted to stock every box is locked and the stock box alone no longer posts.
    open(5, 2, 1);
    for (QCheckBox* b : {f.CheckBox_Mag, f.CheckBox_EstC, f.CheckBox_Pnota, f.CheckBox_Scad})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(f.Label_Contab->text(), "Nella contabilizzazione sono stati aggiornati:");
    EXPECT_EQ(f.GroupBox_Totali->title(), " Importi ");
    EXPECT_FALSE(shown(f.CheckBox_ConfContab));
    // setChecked still works on a locked box, where a click would do nothing.
    f.CheckBox_Scad->setChecked(false);
    UpdatePostingButton();
    EXPECT_FALSE(f.JvXPButton_Contab->isEnabled());
}

// The form moved at its first opening, then closed five times for each way of closing it: it comes
// back where it was moved, and each way takes its own step out of the detail (Esc and the close
// button leave as "Annulla" does).
TEST_F(DetailFormTest, TheFormComesBackWhereItWasHoweverClosed)
{
    const QRect moved(85, 50, 1020, 690);
    // Makes a closer for one of the form's buttons. The button is named by a member pointer and
    // looked up in the window handed over at closing time; the cast holds because reopen gives out
    // a TFormMfat3.
    const auto button = [](QPushButton* TFormMfat3::*which) {
        return test::ClickToClose([which](QWidget& form) { return static_cast<TFormMfat3&>(form).*which; });
    };
    const struct {
        const char* how;
        test::WindowCloser close;
        // The exit code this way of closing must leave in DetailFormState.
        int step;
    } closes[] = {
        {"Annulla", button(&TFormMfat3::BitBtn1), -10},
        {"Salva", button(&TFormMfat3::BitBtn3), 10},
        {"Dati Testata", button(&TFormMfat3::BitBtn5), -2},
        {"title bar", test::CloseFromTitleBar(), -10},
        {"Esc", test::PressEscape(), -10},
    };
    // The document is prepared once; the reopenings below only fetch the form again.
    open(1);
    const auto reopen = [] {
        // Back to zero at each opening, so that a code left by the previous closing cannot pass
        // the check.
        DetailFormState.ExitCode = 0;
        return std::unique_ptr<QWidget>(&DetailFormInstance());
    };
    for (const auto& close : closes) {
        SCOPED_TRACE(close.how);
        // Removes the position saved by the previous way of closing, so each way has to save its
        // own.
        QFile::remove(GetWindowPositionFileName(QStringLiteral("FormMfat3")));
        // Wraps the closer so that the exit code is checked after each of the closings, not just
        // after the last one.
        const test::WindowCloser closeAndStep = [&close](QWidget& window) {
            close.close(window);
            EXPECT_EQ(DetailFormState.ExitCode, close.step);
        };
        const std::vector<QRect> frames = test::FramesOverReopenings({reopen, closeAndStep, false, true}, 5, moved);
        // Stops here if the count is wrong, as the loop below would otherwise read past the end.
        ASSERT_EQ(frames.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames[i], moved) << "opening " << i + 1;
    }
}

TEST_F(DetailFormTest, DatesAndPostingBoxesFollowTheKind)
{
    // One kind with what the form must show for it. dateCaption is compared only where dates is
    // true, and stockCaption only for kind 6.
    struct Case {
        int kind;
        int supplierType;
        bool dates;
        QString dateCaption;
        bool competence;
        bool postingButton;
        QString stockCaption;
    };
    // The two rows of kind 6 differ in the supplier type alone: 0 hides the posting button and 1
    // shows it.
    const Case cases[] = {
        {4, 0, true, "Valido fino al", false, false, "Q.tà+Quantità Attuale"},
        {3, 0, true, "Data di Consegna", false, false, "Q.tà+Quantità Attuale"},
        {1, 3, true, "Data di Registrazione", true, false, "Q.tà+Quantità Attuale"},
        {6, 0, false, "", false, false, "Q.tà+Quantità Attuale"},  // a purchase DdT of type 0 cannot post
        {6, 1, false, "", false, true, "Q.tà+Quantità Attuale"},
        {7, 0, false, "", false, false, "Q.tà+Quantità Attuale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TFormMfat3& f = open(c.kind, c.supplierType);
        EXPECT_EQ(shown(f.GroupBox_Date), c.dates);
        if (c.dates) {
            EXPECT_EQ(f.Label_Data1->text(), c.dateCaption);
        }
        EXPECT_EQ(shown(f.Label_DataComp), c.competence);
        EXPECT_EQ(shown(f.DateTimePicker2), c.competence);
        EXPECT_EQ(shown(f.JvXPButton_Contab), c.postingButton);
        // For a menu action isVisible is the action's own setting, so it can be read while the
        // form is closed.
        EXPECT_EQ(f.ContabilizzaDocumento1->isVisible(), c.postingButton);
        EXPECT_EQ(shown(f.CheckBox_Mag), c.kind == 5 || c.kind == 6);
        // Holds for every row because the table leaves out kind 5, the one whose due-date box is
        // checked as shown elsewhere.
        EXPECT_FALSE(shown(f.CheckBox_Scad));
        if (c.kind == 6) {
            EXPECT_EQ(f.CheckBox_Mag->text(), c.stockCaption);
        }
        EXPECT_EQ(f.RicercaSottoscorta1->isVisible(), c.kind == 7);
        // This action and the next one split the kinds between them: from 5 up the last-cost
        // update, up to 4 the retail sale, never both.
        EXPECT_EQ(f.AggiornaCostoUltimo1->isVisible(), c.kind >= 5);
        EXPECT_EQ(f.PassaVenditaDettaglio1->isVisible(), c.kind <= 4);
    }
    TFormMfat3& f = open(4);
    EXPECT_EQ(f.Label_Prezzo->text(), "Prezzo di vendita");
    EXPECT_EQ(f.Label_Restano->text(), "Restano");
    EXPECT_EQ(f.GroupBox_Altri->title(), " Documenti collegati ");
    EXPECT_EQ(f.RadioButton_Prezzo->text(), "il Prezzo");
    DocumentParameters.StockDdtAsInvoice = true;
    open(6, 0);
    // open resets the parameters, so the choice has to be made after it; UpdatePostingButton then
    // turns the caption from "Quantità Attuale" to "Magazzino".
    DocumentParameters.StockDdtAsInvoice = true;
    UpdatePostingButton();
    EXPECT_EQ(f.CheckBox_Mag->text(), "Q.tà+Magazzino");
}

TEST_F(DetailFormTest, PurchaseInvoiceShowsThenQuoteHidesItsOwnPages)
{
    TFormMfat3& f = open(5);
    // open leaves journal posting off, so the box is ticked by hand and the page refreshed to
    // follow it.
    f.CheckBox_Pnota->setChecked(true);
    UpdatePostingPage();
    EXPECT_TRUE(f.PageControl1->isTabVisible(kPagePrimaNota));
    f.show();
    // The check gives a list of faults, empty when the layout is in order; on failure they are
    // printed one to a line.
    EXPECT_TRUE(test::FormCheckFaults(&f).isEmpty()) << test::FormCheckFaults(&f).join('\n').toStdString();
    f.hide();

    // The same form now serves a quote: the journal page must go even though its box was ticked a
    // moment ago.
    open(4);
    EXPECT_FALSE(f.PageControl1->isTabVisible(kPagePrimaNota));
    EXPECT_FALSE(shown(f.JvXPButton_Contab));
    EXPECT_FALSE(shown(f.Label_Contab));
    EXPECT_EQ(f.Label_Data1->text(), "Valido fino al");
    f.show();
    EXPECT_TRUE(test::FormCheckFaults(&f).isEmpty()) << test::FormCheckFaults(&f).join('\n').toStdString();
    f.hide();
}

TEST_F(DetailFormTest, TitleAndPermission)
{
    TFormMfat3& f = open(1, 3);
    DetailFormState.DocumentTitle = QStringLiteral("Fattura N. 7");
    // The three inputs (edit permission, unsaved changes, lock setting) with the title, the cancel
    // caption and whether unlocking is offered.
    struct Case {
        bool permission;
        bool modified;
        int lock;
        QString title;
        QString cancel;
        bool unlock;
    };
    // The cancel caption follows modified alone. In the title the protection mark wins: the last
    // row is modified but shows no "[modific.]". Unlocking is offered without the permission,
    // unless the lock setting is 2.
    const Case cases[] = {
        {true, false, 0, "Dati Fattura N. 7", "Chiudi", false},
        {true, true, 0, "Dati Fattura N. 7 [modific.]", "Annulla", false},
        {false, false, 0, "Dati Fattura N. 7 <<<Doc. Protetto>>>", "Chiudi", true},
        {false, true, 2, "Dati Fattura N. 7 <<<Doc. Protetto>>>", "Annulla", false},  // "Sempre bloccata"
    };
    for (const Case& c : cases) {
        DetailFormState.EditPermission = c.permission;
        DocumentParameters.TransferredEditLock = c.lock;
        ApplyEditPermission();
        SetDocumentModified(c.modified);
        EXPECT_EQ(f.windowTitle(), c.title);
        EXPECT_EQ(f.BitBtn1->text(), c.cancel);
        EXPECT_EQ(f.SbloccaDocumento1->isVisible(), c.unlock);
        EXPECT_EQ(shown(f.ToolButton_Sblocca), c.unlock);
        EXPECT_EQ(f.ImportaDati1->isEnabled(), c.permission);
        EXPECT_EQ(f.GroupBox_Totali->isEnabled(), c.permission);
        // Without the permission the grid has no edit triggers left, so no key or click opens a
        // cell for typing.
        EXPECT_EQ(f.JvSg->editTriggers() == QAbstractItemView::NoEditTriggers, !c.permission);
    }
}

TEST_F(DetailFormTest, GridHeaderFollowsTheColumnOrder)
{
    DetailColumnOrderOn = true;
    // The place of a letter is its grid column, counted from 1: B goes to column 1 and A to column
    // 2, with the rest in their usual order.
    DetailColumnOrder = QStringLiteral("BACDEFGHIJKLMNOPQRST");
    // Called after the string changes and before open, so that the header is built with the new
    // order.
    ResetDetailColumnOrder();
    TFormMfat3& f = open(4);
    EXPECT_EQ(f.JvSg->columnCount(), 24);
    EXPECT_EQ(f.JvSg->item(0, 1)->text(), GetDetailColumnCaption(u'B'));
    EXPECT_EQ(f.JvSg->item(0, 2)->text(), GetDetailColumnCaption(u'A'));
    EXPECT_EQ(f.JvSg->item(0, 0)->text(), "N.");
    // Column 0 holds the row number and the 20 letters fill columns 1 to 20, so the selection
    // column comes at 21.
    EXPECT_EQ(f.JvSg->item(0, 21)->text(), "Selez.");

    // The default widths: the cost column shrinks to one pixel without the cost right.
    f.resize(1000, 700);
    DetailFormState.CanSeeCosts = false;
    SetDetailGridColumnWidths(true);
    // Columns are looked up through DetailColumnPosition because their place depends on the order
    // in force. The cost column stays in the grid at one pixel, so the other positions do not
    // shift.
    EXPECT_EQ(f.JvSg->columnWidth(DetailColumnPosition(14)), 1);
    EXPECT_EQ(f.JvSg->columnWidth(kMarkerColumn), 1);
    EXPECT_EQ(f.JvSg->columnWidth(DetailColumnPosition(8)), f.JvSg->columnWidth(DetailColumnPosition(7)));
    EXPECT_GT(f.JvSg->columnWidth(DetailColumnPosition(2)), f.JvSg->columnWidth(DetailColumnPosition(1)));
}

TEST_F(DetailFormTest, LayoutRules)
{
    // The photo frame and the analysis box share what the value labels leave, within their bounds.
    struct Widths {
        // The page width and the right edge of the value labels, followed by which of the two
        // boxes are on and the widths expected.
        int page, right;
        bool photo, analysis;
        int photoWidth, analysisWidth;
    };
    // The clamped rows show the bounds: 70 to 420 for the photo and 50 to 300 for the analysis. In
    // the last row the photo is off, yet its width is still worked out and comes to 420.
    const Widths widths[] = {
        {900, 400, true, true, 270, 193},   // W 482, D 375
        {2000, 100, true, true, 420, 300},  // clamped high
        {500, 470, true, true, 70, 50},     // clamped low
        {900, 400, false, true, 420, 300},  // D 165
    };
    for (const Widths& w : widths) {
        const TotalsPageWidths got = ComputeTotalsPageWidths(w.page, w.right, w.photo, w.analysis);
        EXPECT_EQ(got.photo, w.photoWidth) << w.page << " " << w.right;
        EXPECT_EQ(got.analysis, w.analysisWidth) << w.page << " " << w.right;
    }

    // For a width of 1000 the keys stand 75 apart: 73 of key and 2 of gap. Enter takes the tenth
    // place at 107 + 9 * 75 = 782 and, being 110 wide, ends at 892.
    const KeypadGeometry g = ComputeKeypadGeometry(1000);
    EXPECT_EQ(g.key, 73);
    EXPECT_EQ(g.searchWidth, 95);
    EXPECT_EQ(g.keyLeft[0], 107);
    EXPECT_EQ(g.keyLeft[8], 107 + 8 * 75);
    EXPECT_EQ(g.enterLeft, 107 + 9 * 75);
    EXPECT_EQ(g.enterWidth, 110);
    // The print key ends 10 short of the full width.
    EXPECT_EQ(g.printLeft + g.printWidth, 990);

    // "Foto" on a narrow form hides the analysis box of a sales document.
    TFormMfat3& f = open(4);
    f.resize(800, 600);
    f.CheckBox_Foto->setChecked(true);
    // Run again after each change of size or tick, as it decides from the form's present width
    // which boxes fit.
    ApplyPhotoOption(false);
    EXPECT_FALSE(shown(f.GroupBox_Analisi));
    EXPECT_TRUE(shown(f.PhotoFrame));
    // At 1000 wide there is room for both, so the analysis box comes back with the photo still on.
    f.resize(1000, 700);
    ApplyPhotoOption(false);
    EXPECT_TRUE(shown(f.GroupBox_Analisi));
    f.CheckBox_Foto->setChecked(false);
    ApplyPhotoOption(false);
    EXPECT_FALSE(shown(f.PhotoFrame));
}

TEST_F(DetailFormTest, OptionsAndTheCalculateButton)
{
    TFormMfat3& f = open(1, 3);
    // Mode 2 brings out the radio buttons and mode 0 puts them away; the getter must return the
    // mode just set.
    SetAmountEditMode(2);
    EXPECT_EQ(GetAmountEditMode(), 2);
    EXPECT_TRUE(shown(f.RadioButton_Prezzo));
    SetAmountEditMode(0);
    EXPECT_EQ(GetAmountEditMode(), 0);
    EXPECT_FALSE(shown(f.RadioButton_Sconto));

    f.ComboBox_CalcScad->setCurrentIndex(1);  // manuale
    // Of these codes only 300 hides the button in manual mode. An empty or non-numeric code is
    // accepted and leaves it shown.
    for (const char* code : {"", "12", "abc", "300"}) {
        f.Edit1->setText(QString::fromLatin1(code));
        UpdateOptionalCommands();
        EXPECT_EQ(shown(f.Button_CalcScad), QString::fromLatin1(code) != "300") << code;
    }
}

TEST_F(DetailFormTest, LinkedFilesAreListedAttachedAndDeleted)
{
    TFormMfat3& f = open(1, 3);
    // The gap at 3 and 4 makes sure the list comes from the files found and not from a count.
    for (int n : {1, 2, 5}) {
        QFile file(BuildLinkedFilePath(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
    }
    // Another document's file that begins alike is not one of them.
    CurrentDocumentNumber = 70;
    const QString other = BuildLinkedFilePath(1);
    CurrentDocumentNumber = 7;
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(other).open(QIODevice::WriteOnly);
    EXPECT_EQ(ListLinkedDocuments(), "Documenti collegati: 1-2-5");

    // The position box chooses the link that the file commands act on. Position 3 is free, so
    // there is nothing to view.
    f.SpinEdit_Pos->setValue(3);
    UpdateLinkedFileButtons();
    EXPECT_FALSE(shown(f.Button_VisFile));
    writeFile("nuovo.pdf", "%PDF new");
    // Stands in for the file dialog: checks the title asked for and returns the chosen path at
    // once.
    InstallFileDialogChooser([&](const FileDialogRequest& r) -> std::optional<QString> {
        EXPECT_EQ(r.title, "File da collegare");
        return path("nuovo.pdf");
    });
    EXPECT_TRUE(AttachLinkedFile());
    EXPECT_TRUE(shown(f.Button_VisFile));
    // The new link appears between 2 and 5: the list is in number order, not in order of
    // attaching.
    EXPECT_EQ(f.Label_DocColl->text(), "Documenti collegati: 1-2-3-5");

    // A copy that fails says so and keeps the file that was linked.
    f.SpinEdit_Pos->setValue(2);
    // A path passed in is used as it is, without the chooser, which would have returned a file
    // that exists.
    EXPECT_FALSE(AttachLinkedFile(path("manca.pdf")));
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains("manca.pdf"));
    QFile kept(BuildLinkedFilePath(2));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old content proves that the linked file was not removed or emptied before the copy
    // failed.
    EXPECT_EQ(kept.readAll(), "%PDF");
    // Closed before the deletions below, since on Windows an open file may refuse to be deleted.
    kept.close();

    // The answer is queued first because the question is asked and answered inside the call. No
    // keeps the file; the Yes further down removes it.
    dialogs().QueueAnswer(kAnswerNo);
    DeleteLinkedFile();
    EXPECT_TRUE(QFile::exists(BuildLinkedFilePath(2)));
    dialogs().QueueAnswer(kAnswerYes);
    DeleteLinkedFile();
    EXPECT_FALSE(QFile::exists(BuildLinkedFilePath(2)));
    EXPECT_EQ(dialogs().last().request.text, "Cancellare il collegamento con il File");
    EXPECT_EQ(ListLinkedDocuments(), "Documenti collegati: 1-3-5");
}

TEST_F(DetailFormTest, SerialNumbersProgram)
{
    TFormMfat3& f = open(6, 1);
    f.JvSg->setRowCount(3);
    // Row 1 is the first row under the header, and its article code is what the program receives.
    // The current cell is set on the same row.
    f.JvSg->setItem(1, DetailColumnPosition(1), new QTableWidgetItem(QStringLiteral("ART01")));
    f.JvSg->setCurrentCell(1, 1);
    QStringList started;
    // Records the program and its arguments instead of starting anything, and reports success.
    InstallProgramStarter([&](const QString& program, const QStringList& arguments, const QString&) {
        started << program + " " + arguments.join(' ');
        return true;
    });

    // Not installed: told clearly, nothing started.
    RunSerialNumbersProgram(1);
    EXPECT_TRUE(started.isEmpty());
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains(SerialNumbersProgramName));

    const QString program = JoinProgramFolder(SerialNumbersProgramName);
    // Puts a small script where the program is looked for, so that it counts as installed.
    writeFile(QFileInfo(program).fileName(), "#!/bin/sh\n");
    // Adds the owner's execute right to the permissions the file already has, leaving the others
    // as they are.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    RunSerialNumbersProgram(1);
    RunSerialNumbersProgram(3);
    RunSerialNumbersProgram(4);
    // Exactly three starts, checked before the list is indexed.
    ASSERT_EQ(started.size(), 3);
    // The fields are the request number, the article of the current row, the header's code 12 and
    // its date, with day and month padded to two digits.
    EXPECT_EQ(started[0], program + " 1|ART01|12|03/04/2024|");
    EXPECT_EQ(started[1], program + " 3|ART01|12|03/04/2024|");
    // Request 4 starts the program with nothing to pass, so just the joining space follows the
    // name.
    EXPECT_EQ(started[2], program + " ");
    open(2);
    // The first field depends on the kind: kind 6 passes 1 and 3 unchanged, while kind 2 turns
    // them into 2 and 4.
    EXPECT_TRUE(BuildSerialNumbersParameters(1).startsWith("2|"));
    EXPECT_TRUE(BuildSerialNumbersParameters(3).startsWith("4|"));
}

}  // namespace
}  // namespace zel
