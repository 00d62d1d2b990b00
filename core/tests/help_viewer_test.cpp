/*
 * Exercises the help windows end to end: the manual viewer with its topic tree, the topic editor,
 * the form that edits one topic, and the document window for RTF and text files. The fixture
 * writes a small manual into the test's program folder and routes every scripted modal form to a
 * callback the test has set. A test therefore sets its callback first, then calls the opening
 * function, which runs the callback while the form exists. Results come back through captured
 * locals, the recorded URLs, the reported dialogs and the files left on disk.
 */
#include "core/clock.h"
#include "core/help_viewer.h"
#include "core/shell_open.h"
#include "core/help_link_form.h"
#include "core/manual_document_form.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/translation.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextEdit>

#include <functional>

namespace zel {
namespace {

// Each line is number, caption and page; leading tabs give the depth in the tree. The cases are
// deliberate: 0 and 901 are unusable link numbers, topic 3 carries the placeholder page with its
// blanks, and manca.html is never created by SetUp.
const QByteArray kIndex = "1|Introduzione|introduzione.html\r\n"
                          "\t2|Accessi|utilita\\controlla_accessi.html\r\n"
                          "\t0|Zero|introduzione.html\r\n"
                          "\t\t901|Troppo|introduzione.html\r\n"
                          "3|Segnaposto|  ...  \r\n"
                          "4|Mancante|manca.html\r\n";

// Gives each test a manual of two pages plus index, and one replaceable callback per help form.
// The callbacks and the URL list are members because the handlers installed in SetUp refer back to
// them for the whole test.
class HelpViewerTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        writeFile("Manuale/introduzione.html", "<html><body><p>Benvenuti</p></body></html>");
        writeFile("Manuale/utilita/controlla_accessi.html", "<html><body><p>Accessi</p></body></html>");
        writeFile("Manuale/IndiceHelp.txt", kIndex);
        // Records the URL and reports success, so a test can check what would have been opened
        // without starting an outside program.
        InstallShellOpenHandler([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        // Each modal form is handed to the script of its class; the viewer by default only closes.
        const auto each = [](auto& handler) {
            // Captures the member by reference, not by value: the callbacks are still empty here
            // and tests assign or replace them later. A copy would keep the empty function and no
            // test code would run.
            return [&handler](auto& form) {
                if (handler)
                    handler(form);
                // The result is Rejected even when the callback confirmed the form. Tests confirm
                // by calling the form's own BitBtn1Click, and the edits are expected to take
                // effect despite this value.
                return QDialog::Rejected;
            };
        };
        // A test opens only some of these forms, hence the variant for forms that may not appear.
        // The sequence used for the print and file dialogs fixes an order instead.
        test::ScriptModalForms(test::OnIfShown<TFormHelpHtml>(each(onViewer)),
                               test::OnIfShown<TFormLeggiNomeLink>(each(onChooser)),
                               test::OnIfShown<TFormVisMan>(each(onDocument)));
    }

    // The shown page, relative to the program folder, with "/" separators.
    QString ShownPage(const TFormHelpHtml& viewer) const
    {
        // Cuts off as many characters as the program folder path has, without checking that the
        // page really starts with it. An empty current page stays empty.
        QString page = viewer.CurrentPage();
        page.remove(0, base().size());
        return page.replace('\\', '/');
    }

    QTreeWidgetItem* Node(TFormHelpHtml& viewer, const QString& caption) const
    {
        // The recursive flag is needed because topics such as "Accessi" sit below the top level.
        // With duplicate captions the first match wins; with none the result is null, so callers
        // must check before dereferencing.
        const auto found = viewer.TreeView1->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QStringList MissingLines() const
    {
        // One entry per page that could not be found. Skipping empty parts drops the piece after
        // the final line break, so the list size equals the number of entries.
        const QString text = QString::fromLatin1(readFile("Dati/Sys/Arg_Help.dat"));
        return text.split("\r\n", Qt::SkipEmptyParts);
    }

    // URLs passed to the shell handler, in the order they were opened.
    QList<QUrl> opened;
    // Left empty, a callback means its form is simply closed. Tests may assign a new one between
    // two openings.
    std::function<void(TFormHelpHtml&)> onViewer;
    std::function<void(TFormLeggiNomeLink&)> onChooser;
    std::function<void(TFormVisMan&)> onDocument;
};

TEST_F(HelpViewerTest, OpensAPageByItsNameWithHtmlAddedAndWithoutEsplora)
{
    QString shown;
    // Starts as true so that the later false can only come from the callback having run.
    bool esplora = true;
    QString caption;
    QString text;
    onViewer = [&](TFormHelpHtml& viewer) {
        shown = ShownPage(viewer);
        esplora = viewer.JvXPButton_ex->isEnabled();
        caption = viewer.windowTitle();
        EXPECT_FALSE(viewer.IsEditing());
        EXPECT_FALSE(viewer.GroupBox1->isVisibleTo(&viewer));
        text = viewer.WebBrowser1->toPlainText();
    };
    // The name has no extension, yet the page found ends in .html; the index is not involved, and
    // no missing-page entry may be written.
    OpenHelpPage("utilita\\controlla_accessi");
    EXPECT_EQ(shown, "Manuale/utilita/controlla_accessi.html");
    EXPECT_FALSE(esplora);
    EXPECT_EQ(caption, "Help");
    EXPECT_EQ(text, "Accessi");
    EXPECT_FALSE(fileExists("Dati/Sys/Arg_Help.dat"));

    // A name of blanks counts as no name and leads to the introduction. The same callback runs
    // again and overwrites the captured values, so each check must follow its own call.
    OpenHelpPage("  ");
    EXPECT_EQ(shown, "Manuale/introduzione.html");
    // Forward slashes and an extension already present are accepted too; .html is not added a
    // second time.
    OpenHelpPage("utilita/controlla_accessi.html");
    EXPECT_EQ(shown, "Manuale/utilita/controlla_accessi.html");
}

TEST_F(HelpViewerTest, MissingPageIsListedAndReplacedByTheFirstPage)
{
    // The log line carries the current time, so the clock must be fixed before the page is
    // requested. Single digits also show the zero padding: 9:05:07 is written as 09:05:07.
    PinClock(QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7)));
    QString shown;
    onViewer = [&](TFormHelpHtml& viewer) { shown = ShownPage(viewer); };
    OpenHelpPage("magazzino\\manca");
    EXPECT_EQ(shown, "Manuale/introduzione.html");
    // The entry keeps the name as requested, backslash included, with .html added; it does not
    // name the page shown instead.
    EXPECT_EQ(MissingLines(), QStringList{"14/03/2025 09:05:07 -> magazzino\\manca.html"});

    // In maintenance mode the missing name is also put on the clipboard. The log is appended to,
    // so the first entry is still there and the count becomes 2.
    MaintenanceMode = true;
    OpenHelpPage("altra");
    EXPECT_EQ(MissingLines().size(), 2);
    EXPECT_EQ(QApplication::clipboard()->text(), "altra.html");
}

TEST_F(HelpViewerTest, WithoutTheManualTheWindowNamesTheMissingPageOnce)
{
    // Removes the fallback page as well as the requested one, which leaves the viewer nothing to
    // load.
    ASSERT_TRUE(QDir(path("Manuale")).removeRecursively());
    QString text;
    bool esplora = true;
    onViewer = [&](TFormHelpHtml& viewer) {
        text = viewer.WebBrowser1->toPlainText();
        esplora = viewer.JvXPButton_ex->isEnabled();
    };
    OpenHelpPage("archivi2\\duplica_archivio");
    // The text names the page that was asked for, not the introduction that failed after it. The
    // single log entry below shows that the failed fallback is not logged separately, and no
    // dialog interrupts the user.
    EXPECT_EQ(text, "Pagina del manuale non disponibile: archivi2\\duplica_archivio.html");
    EXPECT_FALSE(esplora);
    EXPECT_EQ(MissingLines().size(), 1);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(HelpViewerTest, IndexTopicsOpenTheirPagesButNotBadNumbersOrThePlaceholder)
{
    onViewer = [&](TFormHelpHtml& viewer) {
        // An ASSERT in a callback leaves only the callback. The checks after OpenHelpIndex still
        // run, so one failure here can bring further ones there.
        ASSERT_EQ(viewer.TreeView1->topLevelItemCount(), 3);
        QTreeWidgetItem* accessi = Node(viewer, "Accessi");
        ASSERT_NE(accessi, nullptr);
        EXPECT_EQ(accessi->parent(), viewer.TreeView1->topLevelItem(0));
        // Nesting follows the tabs alone: "Troppo" has two and lands under "Zero", although both
        // have numbers that cannot be used.
        EXPECT_EQ(Node(viewer, "Troppo")->parent(), Node(viewer, "Zero"));
        // The link number is the index into the table, so the line starting with 2 fills entry 2.
        EXPECT_EQ(HelpLinkTable[2], "utilita\\controlla_accessi.html");

        // Clicking any of these leaves the introduction on show and JvXPButton_ex disabled. They
        // must be clicked before "Accessi", because that click changes both the page and the
        // button.
        for (const char* caption : {"Zero", "Troppo", "Segnaposto"}) {
            viewer.TreeView1Click(Node(viewer, caption));
            EXPECT_EQ(ShownPage(viewer), "Manuale/introduzione.html") << caption;
            EXPECT_FALSE(viewer.JvXPButton_ex->isEnabled()) << caption;
        }
        // A number beyond the table yields a marker text holding that number instead of reading
        // outside the table.
        EXPECT_EQ(TFormHelpHtml::LinkPage(901), ">>Err:901");

        viewer.TreeView1Click(accessi);
        EXPECT_EQ(ShownPage(viewer), "Manuale/utilita/controlla_accessi.html");
        EXPECT_TRUE(viewer.JvXPButton_ex->isEnabled());
        // Hands the page currently shown to the shell handler; the recorded URL is checked once
        // the window has closed.
        viewer.JvXPButton_exClick();

        // A usable number whose file is absent goes back to the introduction and adds a log entry.
        // It is the only entry expected, so the three clicks on bad topics must leave none.
        viewer.TreeView1Click(Node(viewer, "Mancante"));
        EXPECT_EQ(ShownPage(viewer), "Manuale/introduzione.html");
    };
    OpenHelpIndex();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().toLocalFile().endsWith("Manuale/utilita/controlla_accessi.html"));
    EXPECT_EQ(MissingLines().size(), 1);
    EXPECT_TRUE(MissingLines().first().endsWith(" -> manca.html"));
    EXPECT_TRUE(HelpLinkTable[2].isEmpty());  // cleared with the window
}

TEST_F(HelpViewerTest, MissingIndexGivesAnEmptyTreeAndStillThePage)
{
    // Only the index goes; the pages stay, so the window can still fall back to the introduction.
    QFile::remove(path("Manuale/IndiceHelp.txt"));
    onViewer = [&](TFormHelpHtml& viewer) {
        EXPECT_EQ(viewer.TreeView1->topLevelItemCount(), 0);
        EXPECT_EQ(ShownPage(viewer), "Manuale/introduzione.html");
    };
    OpenHelpIndex();
}

// The print and file dialogs of the help forms go through the modal runner, so a test answers them.
TEST_F(HelpViewerTest, PrintAndFileDialogsGoThroughTheModalRunner)
{
    // Collects the class of each dialog as it appears, which proves both that it was shown and in
    // what order.
    QStringList asked;
    const auto print = [&](QPrintDialog& dialog) {
        asked << dialog.metaObject()->className();
        return QDialog::Rejected;
    };
    // The order must match the button calls below: choosing a file, printing from the viewer,
    // printing from the document window. Both print dialogs are rejected, so nothing is printed.
    test::ScriptModalFormSequence(test::On<QFileDialog>([&](QFileDialog& files) {
                                      asked << files.metaObject()->className();
                                      files.selectFile(path("Manuale/utilita/controlla_accessi.html"));
                                      return QDialog::Accepted;
                                  }),
                                  test::On<QPrintDialog>(print), test::On<QPrintDialog>(print));
    // The forms are built directly and never run as modal forms themselves; calling their click
    // methods is enough to bring up the inner dialogs.
    TFormLeggiNomeLink chooser;
    chooser.SpeedButton1Click();
    // Only the file name arrives in the field, without the folder it was picked from.
    EXPECT_EQ(chooser.LabeledEdit2->text(), "controlla_accessi.html");
    TFormHelpHtml viewer(false, path("Manuale/IndiceHelp.txt"));
    viewer.JvXPButton_stClick();
    TFormVisMan document;
    document.BitBtn2Click();
    EXPECT_EQ(asked, QStringList({"QFileDialog", "QPrintDialog", "QPrintDialog"}));
}

TEST_F(HelpViewerTest, LinkChangeInReadingModeLastsOnlyWhileTheWindowIsOpen)
{
    // The form starts with the topic's present values. Surrounding blanks are trimmed from the
    // caption, "  Nuovo nome " becoming "Nuovo nome", and a page of blanks turns into the
    // placeholder.
    onChooser = [](TFormLeggiNomeLink& chooser) {
        EXPECT_EQ(chooser.LabeledEdit1->text(), "Accessi");
        EXPECT_EQ(chooser.LabeledEdit2->text(), "utilita\\controlla_accessi.html");
        chooser.LabeledEdit1->setText("  Nuovo nome ");
        chooser.LabeledEdit2->setText("   ");
        chooser.BitBtn1Click();
    };
    onViewer = [&](TFormHelpHtml& viewer) {
        // The edit applies to the selected topic, so the selection has to be made first.
        viewer.TreeView1->setCurrentItem(Node(viewer, "Accessi"));
        viewer.ModificaLink1Click();
        EXPECT_NE(Node(viewer, "Nuovo nome"), nullptr);
        EXPECT_EQ(HelpLinkTable[2], kHelpPlaceholderPage);
        EXPECT_TRUE(viewer.IsModified());
        EXPECT_TRUE(viewer.FormCloseQuery());  // reading mode never asks to save
    };
    OpenHelpIndex();
    EXPECT_TRUE(dialogs().shown().empty());
    // The index is byte for byte what SetUp wrote. The second opening reads it again, which is why
    // the old caption returns.
    EXPECT_EQ(readFile("Manuale/IndiceHelp.txt"), kIndex);

    onViewer = [&](TFormHelpHtml& viewer) {
        EXPECT_NE(Node(viewer, "Accessi"), nullptr);
        EXPECT_EQ(Node(viewer, "Nuovo nome"), nullptr);
    };
    OpenHelpIndex();
}

TEST_F(HelpViewerTest, EditingModeAddsMovesAndSavesTopics)
{
    // The numbers 1, 3 and 4 leave a gap at 2, so the two additions below show both cases: the
    // first new topic fills the gap, the next one takes 5.
    writeFile("Manuale/IndiceHelp.txt", "1|Uno|uno.html\r\n\t3|Figlio|figlio.html\r\n4|Due|due.html\r\n");
    int chooserCalls = 0;
    onChooser = [&](TFormLeggiNomeLink& chooser) {
        ++chooserCalls;
        EXPECT_TRUE(chooser.LabeledEdit1->text().isEmpty());
        // Three outcomes in call order: caption and page confirmed, caption alone confirmed,
        // nothing confirmed. Adding another call to the form in this test shifts these cases.
        if (chooserCalls == 1) {
            chooser.LabeledEdit1->setText("Nuovo");
            chooser.LabeledEdit2->setText("nuovo.html");
            chooser.BitBtn1Click();
        } else if (chooserCalls == 2) {
            chooser.LabeledEdit1->setText("Sotto");
            chooser.BitBtn1Click();
        }  // the third is cancelled
    };
    onViewer = [&](TFormHelpHtml& viewer) {
        EXPECT_TRUE(viewer.IsEditing());
        EXPECT_TRUE(viewer.GroupBox1->isVisibleTo(&viewer));
        EXPECT_FALSE(viewer.GroupBox2->isVisibleTo(&viewer));
        // Editing starts without loading a page, unlike reading mode.
        EXPECT_TRUE(viewer.CurrentPage().isEmpty());

        viewer.TreeView1->setCurrentItem(Node(viewer, "Figlio"));
        viewer.BitBtn3Click();  // a sibling of "Figlio" with the first free number, 2
        QTreeWidgetItem* nuovo = Node(viewer, "Nuovo");
        ASSERT_NE(nuovo, nullptr);
        EXPECT_EQ(nuovo->parent(), Node(viewer, "Uno"));
        EXPECT_EQ(TFormHelpHtml::NodeLinkNumber(nuovo), 2);

        viewer.TreeView1->setCurrentItem(Node(viewer, "Due"));
        viewer.BitBtn4Click();  // a child of "Due", number 5, placeholder page
        QTreeWidgetItem* sotto = Node(viewer, "Sotto");
        ASSERT_NE(sotto, nullptr);
        EXPECT_EQ(sotto->parent(), Node(viewer, "Due"));
        EXPECT_EQ(HelpLinkTable[5], kHelpPlaceholderPage);

        const int before = viewer.TreeView1->topLevelItemCount();
        viewer.BitBtn3Click();  // cancelled: nothing
        EXPECT_EQ(viewer.TreeView1->topLevelItemCount(), before);

        // Drag rules by level.
        QTreeWidgetItem* uno = Node(viewer, "Uno");
        // The first argument is the dragged topic and the second the target. The order goes from
        // Uno, Due to Due, Uno; then "Figlio" leaves "Uno" and follows "Sotto" under "Due".
        QTreeWidgetItem* due = Node(viewer, "Due");
        EXPECT_FALSE(viewer.TreeView1DragDrop(uno, uno));
        EXPECT_FALSE(viewer.TreeView1DragDrop(uno, Node(viewer, "Figlio")));  // into its own branch
        EXPECT_TRUE(viewer.TreeView1DragDrop(due, uno));                      // same level: before
        EXPECT_EQ(viewer.TreeView1->topLevelItem(0), due);
        EXPECT_TRUE(viewer.TreeView1DragDrop(Node(viewer, "Figlio"), due));  // one deeper: last child
        EXPECT_EQ(due->child(due->childCount() - 1), Node(viewer, "Figlio"));
        EXPECT_TRUE(viewer.IsModified());

        // Each answer is queued before the call that consumes it. After the first the changes are
        // still pending, so the second call asks again; only saving clears the modified state.
        dialogs().QueueAnswer(0);  // Annulla keeps the window open
        EXPECT_FALSE(viewer.FormCloseQuery());
        dialogs().QueueAnswer(1);  // Si saves
        EXPECT_TRUE(viewer.FormCloseQuery());
        EXPECT_FALSE(viewer.IsModified());
    };
    ShowHelpWindow(true, "Modifica Help", "Manuale\\IndiceHelp.txt", "");
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().last().request.text, "Salvare le modifiche");
    // Numbers travel with their topics: "Figlio" keeps 3 although it now follows 5. Depth is
    // written back as tabs and the missing page as the placeholder with its blanks.
    EXPECT_EQ(readFile("Manuale/IndiceHelp.txt"), "4|Due|due.html\r\n"
                                                  "\t5|Sotto|  ...  \r\n"
                                                  "\t3|Figlio|figlio.html\r\n"
                                                  "1|Uno|uno.html\r\n"
                                                  "\t2|Nuovo|nuovo.html\r\n");
}

TEST_F(HelpViewerTest, NoFreeLinkNumberGives900AfterTheError)
{
    // Occupies every number from 1 to the limit, with lines such as 1|T1|p.html, so the search for
    // a free one must fail.
    QByteArray full;
    for (int n = 1; n <= kHelpLinkCount; ++n)
        full += QByteArray::number(n) + "|T" + QByteArray::number(n) + "|p.html\r\n";
    writeFile("Manuale/IndiceHelp.txt", full);
    int number = 0;
    onViewer = [&](TFormHelpHtml& viewer) { number = viewer.NewLinkNumber(); };
    ShowHelpWindow(true, "Help", "Manuale\\IndiceHelp.txt", "");
    EXPECT_EQ(number, 900);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Errore: Max lista link =900");
}

TEST_F(HelpViewerTest, DocumentWindowZoomsSavesAndReportsAMissingFile)
{
    // The window still opens for a missing file and shows a substitute text, while the call
    // returns false and a dialog names the path.
    onDocument = [](TFormVisMan& form) {
        EXPECT_EQ(form.NuovoRichEdit->toPlainText(), "Manuale Programma non trovato.");
        EXPECT_FALSE(form.Button_sav->isVisibleTo(&form));
        for (int i = 0; i < 3; ++i)
            form.Button_RidcClick();
        // Three clicks reach the lower limit of 40 and the fourth changes nothing. The ignored
        // click is not remembered: five clicks up start from 40 and end at 140.
        EXPECT_EQ(form.ZoomPercent(), 40);
        form.Button_RidcClick();
        EXPECT_EQ(form.ZoomPercent(), 40);
        for (int i = 0; i < 5; ++i)
            form.Button_IngrClick();
        EXPECT_EQ(form.ZoomPercent(), 140);
    };
    EXPECT_FALSE(ShowRtfDocumentWindow("", path("Manca.rtf"), true, false, false));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith(path("Manca.rtf") + " non trovato"));

    // The escape for byte e0 must come out as the accented letter, which shows that the RTF is
    // interpreted and not displayed as source.
    writeFile("Note.rtf", "{\\rtf1\\ansi {\\b Novit\\'e0}\\par}");
    onDocument = [](TFormVisMan& form) {
        EXPECT_EQ(form.windowTitle(), "Aggiornamenti");
        EXPECT_TRUE(form.NuovoRichEdit->toPlainText().startsWith(QString::fromUtf8("Novità")));
        EXPECT_FALSE(form.BitBtn2->isVisibleTo(&form));
        EXPECT_TRUE(form.BitBtn3->isVisibleTo(&form));
        form.NuovoRichEdit->setPlainText("Cambiato");
        form.Button_savClick();
    };
    EXPECT_TRUE(ShowRtfDocumentWindow("Aggiornamenti", path("Note.rtf"), false, true, true));
    // Looks for the word only, since an RTF file holds markup around the text. The plain text case
    // below can compare the whole file.
    EXPECT_TRUE(readFile("Note.rtf").contains("Cambiato"));

    // A plain text file is written back as text.
    writeFile("Errori.txt", "riga uno\r\n");
    onDocument = [](TFormVisMan& form) {
        // The file's line break is seen as a single newline in the editor. On saving, "riga due"
        // gets a CR LF ending although the edited text had none.
        EXPECT_EQ(form.NuovoRichEdit->toPlainText(), "riga uno\n");
        form.NuovoRichEdit->setPlainText("riga due");
        form.Button_savClick();
    };
    EXPECT_TRUE(ShowRtfDocumentWindow("Errori", path("Errori.txt"), true, false, true));
    EXPECT_EQ(readFile("Errori.txt"), "riga due\r\n");

    onDocument = [](TFormVisMan& form) { form.BitBtn3Click(); };
    ShowRtfDocumentWindow("", path("Note.rtf"), false, true, false);
    ASSERT_EQ(opened.size(), 1);
    // The button opens ZelwMan.rtf from the program folder, not the document on show. The path is
    // cleaned so that separators compare equal with those of the URL.
    EXPECT_EQ(opened.first().toLocalFile(), QDir::cleanPath(path("ZelwMan.rtf")));
}

TEST_F(HelpViewerTest, CurrentHelpTextShowsTheRememberedFormPageOnly)
{
    // Counts the openings, because a window that never appears would otherwise skip all checks in
    // the callback unnoticed.
    int shown = 0;
    onDocument = [&shown](TFormVisMan& form) {
        ++shown;
        EXPECT_EQ(form.windowTitle(), "Help");
        EXPECT_TRUE(form.NuovoRichEdit->toPlainText().startsWith("Aiuto del campo"));
        EXPECT_TRUE(form.BitBtn2->isVisibleTo(&form));
        EXPECT_FALSE(form.BitBtn3->isVisibleTo(&form));
        EXPECT_TRUE(form.Button_sav->isVisibleTo(&form));
        EXPECT_FALSE(form.NuovoRichEdit->isReadOnly());
    };
    // No page remembered yet: nothing opens and nothing is reported.
    ShowCurrentHelpText();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(dialogs().shown().empty());

    FormHelpDisplayOn = true;
    // The returned path is absolute while writeFile expects one relative to the program folder, so
    // the base is cut off.
    const QString page = GetFormHelpPageFile("FormProva", 2);
    writeFile(page.mid(base().size()), "{\\rtf1\\ansi Aiuto del campo\\par}");
    QTextEdit pane;
    // Loading the page into a pane is what makes it the remembered one; ShowCurrentHelpText takes
    // no argument and relies on this earlier call.
    LoadFormHelpPage(&pane, true, "FormProva", 2);
    ShowCurrentHelpText();
    EXPECT_EQ(shown, 1);

    // A page number without a file forgets the page, so the window stays closed.
    LoadFormHelpPage(&pane, true, "FormProva", 7);
    ShowCurrentHelpText();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dialogs().shown().empty());
}

}  // namespace
}  // namespace zel
