/*
 * Drives the archive options form TFormSysArc through its real widgets and checks what reaches the
 * archive. Edits pass through two stages: StoreControls moves the controls into the form's own
 * `options`, and only OK carries the values on into the archive's DAT, so tests look at one or the
 * other depending on how far they go. Most tests build a descriptor in memory, set its DAT, open
 * the form without blocking and turn to the page under test. The round-trip test at the end goes
 * through ShowArchiveParameters with a scripted modal run and real option files.
 */
#include "shell/archive_parameters.h"

#include "archive/archive_load.h"
#include "archive/archive_options.h"
#include "archive/standard_archives.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "shell/system_settings.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

namespace zel {
namespace {

// Starts each test from the default settings and offers an archive that exists only in memory, so
// a test can set DAT values without files on disk.
class ArchiveParametersTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        ArchiveRootFolder = ".Archivi";
        QDir().mkpath(path("Dati/Archivi"));
    }
    void TearDown() override
    {
        // A modal script left over from this test must not answer a form opened by the next one.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // A customers-like archive with its VAT, fiscal-code and postal-code fields, or an article-type one.
    std::unique_ptr<RecArchivio> makeArchive(bool product, int fields = 12, Tarchivio kind = AClienti7)
    {
        auto archive = std::make_unique<RecArchivio>();
        archive->TipoArc7 = kind;
        archive->NOME_ARCH7 = product ? "ARTICOLI" : "CLIENTI";
        archive->Arita = fields;
        // Fields count from 1, and each name carries its number, so a list entry shows which field
        // it stands for: field 105 is "Campo 105".
        for (int n = 1; n <= fields; ++n)
            archive->DatiCampi[n].NomeCampo = QStringLiteral("Campo %1").arg(n);
        archive->DAT.TipoArchArticoliOk = product;
        // The defaults go in before the field roles below, so they cannot overwrite them. For the
        // same reason a test sets its own DAT values after makeArchive, and before open() so that
        // the form sees them.
        SetArchiveSharedOptionDefaults(archive.get());
        if (!product) {
            // The slots point at fields 6, 9 and 10, so a customers-like archive needs at least 10
            // fields.
            archive->DAT.CorrCampiDef3[6] = 6;
            archive->DAT.CorrCampiDef3[9] = 9;
            archive->DAT.CorrCampiDef3[10] = 10;
        }
        return archive;
    }

    // The form works on the caller's descriptor through a plain pointer, so the archive must
    // outlive it; tests declare the archive first. show() does not block, and without it
    // isVisible() would be false for every control.
    std::unique_ptr<TFormSysArc> open(RecArchivio* archive)
    {
        auto form = std::make_unique<TFormSysArc>(archive);
        form->show();
        return form;
    }
    // Qt calls a widget visible only when all its parents are, so a test must turn to the right
    // page before asking whether an option is shown.
    static void showPage(TFormSysArc& form, int page) { form.ShowOptionsPage(page); }
};

TEST_F(ArchiveParametersTest, ProductTypeArchivesShowTheArticleCounts)
{
    auto articles = makeArchive(true);
    articles->DAT.NumCodFornit = 1;
    articles->DAT.PasCodFornit = 0;
    auto form = open(articles.get());
    EXPECT_EQ(form->windowTitle().left(19), "Parametri Archivio ");
    showPage(*form, 11);
    EXPECT_FALSE(form->CheckControllarePiva->isVisible());
    EXPECT_FALSE(form->CheckControllareCFis->isVisible());
    EXPECT_FALSE(form->CheckDuplPivaCodFisc->isVisible());
    showPage(*form, 30);
    EXPECT_TRUE(form->EditNumCodFornit->isVisible());
    EXPECT_TRUE(form->EditNumDescr->isVisible());
    EXPECT_TRUE(form->EditNumMagazzini->isVisible());
    // With a single supplier code there is no distance between codes to set, so the step stays
    // hidden until the count typed below becomes 3.
    EXPECT_FALSE(form->EditPasCodFornit->isVisible());
    form->EditNumCodFornit->setText("3");
    EXPECT_TRUE(form->EditPasCodFornit->isVisible());
    // The step is the distance between supplier-code fields: three codes from field 5 with step 2
    // lie in fields 5, 7 and 9. Step 0 would put them all in one field, so it is stored as 1.
    form->EditPasCodFornit->setText("0");
    form->StoreControls();
    EXPECT_EQ(form->options.PasCodFornit, 1);
    EXPECT_EQ(form->options.NumCodFornit, 3);

    auto customers = makeArchive(false);
    auto second = open(customers.get());
    showPage(*second, 11);
    EXPECT_TRUE(second->CheckControllarePiva->isVisible());
    EXPECT_TRUE(second->CheckControllarePiva->isChecked());
    showPage(*second, 30);
    EXPECT_FALSE(second->EditNumCodFornit->isVisible());
    EXPECT_FALSE(second->EditNumMagazzini->isVisible());
}

// List rows count from 0 and fields from 1, so row 104 must be stored as 105. More than 99 fields
// are used to check the label too: numbers are padded to two digits, and three digits still fit.
TEST_F(ArchiveParametersTest, FieldListsStoreTheChosenFieldNumber)
{
    auto archive = makeArchive(false, 120);
    // No field chosen yet: the list shows its first row all the same, and OK then stores field 1
    // in place of 0.
    archive->DAT.CAMPO_EL_CONTR = 0;
    archive->DAT.TP_ORDINA_AUTO = 1;
    auto form = open(archive.get());
    ASSERT_EQ(form->ComboPrimoCampo->count(), 120);
    EXPECT_EQ(form->ComboPrimoCampo->itemText(4), "05  Campo 5");
    EXPECT_EQ(form->ComboPrimoCampo->itemText(104), "105  Campo 105");
    EXPECT_EQ(form->ComboCampoDuplicato->currentIndex(), 0);
    form->ComboPrimoCampo->setCurrentIndex(104);
    test::RealClick(form->ButtonOK);
    EXPECT_EQ(archive->DAT.N1CAMPO_ORDINA, 105);
    EXPECT_EQ(archive->DAT.CAMPO_EL_CONTR, 1);
    EXPECT_TRUE(form->okFlag);
}

TEST_F(ArchiveParametersTest, TheInlineHelpFollowsTheOptionsAndTheirHints)
{
    const auto page = [this](int number, const char* text) {
        // GetFormHelpPageFile gives a full path while writeFile takes one relative to the program
        // folder, so the base is cut off.
        writeFile(GetFormHelpPageFile("FormSysArc", number).mid(base().size()), text);
    };
    page(98, "{\\rtf1\\ansi Ordinamento\\par Come ordinare l'archivio\\par}");
    page(1201, "{\\rtf1\\ansi Tipo di ordinamento\\par Nessuno o all'avvio\\par}");
    page(1202, "{\\rtf1\\ansi Primo campo\\par Il campo principale\\par}");
    page(1204, "{\\rtf1\\ansi Crescente\\par Dal minore al maggiore\\par}");
    auto archive = makeArchive(false);
    archive->DAT.TP_ORDINA_AUTO = 1;
    FormHelpDisplayOn = false;
    // The form reads the global switch when it opens. This one is a temporary, gone at the end of
    // the statement, so the switch can be changed for the next form.
    EXPECT_FALSE(open(archive.get())->CheckBoxHelp->isChecked());

    FormHelpDisplayOn = true;
    auto form = open(archive.get());
    // The simulated mouse moves go to the native window, which has to be on screen to receive
    // them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->CheckBoxHelp->isChecked());
    // The sort group and the field lists carry their number in the hint; the other options not.
    EXPECT_EQ(form->GroupOrdinamento->toolTip(), QString::fromUtf8("Tipo di ordinamento §1201"));
    EXPECT_EQ(form->ComboPrimoCampo->toolTip(), QString::fromUtf8("Primo campo §1202"));
    EXPECT_EQ(form->CheckCrescente->toolTip(), "Crescente");

    // The pointer is parked in the corner first, so that no option lying under it replaces the
    // page's own help with its own.
    QTest::mouseMove(form->windowHandle(), QPoint(1, 1));
    showPage(*form, 12);
    EXPECT_TRUE(form->RichEditHelp->toPlainText().startsWith("Ordinamento"));
    // A label shows the help of the option it names.
    QTest::mouseMove(form->windowHandle(), form->LabelPrimoCampo->mapTo(form.get(), QPoint(4, 4)));
    EXPECT_TRUE(form->RichEditHelp->toPlainText().startsWith("Primo campo"));
    // The hint shown over a choice of the group loads the group's page.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), form->RadioOrdinaAvvio->mapToGlobal(QPoint(2, 2)));
    // The tooltip event is sent by hand, so the test does not depend on Qt's hover delay.
    QApplication::sendEvent(form->RadioOrdinaAvvio, &tip);
    EXPECT_TRUE(form->RichEditHelp->toPlainText().startsWith("Tipo di ordinamento"));

    // A check box reacts only over its indicator and text, so the click lands near the left edge;
    // the middle of a wide box could miss. The global switch changes at once, without OK.
    test::RealClick(form->CheckBoxHelp, QPoint(6, form->CheckBoxHelp->height() / 2));
    EXPECT_FALSE(FormHelpDisplayOn);
    EXPECT_FALSE(form->RichEditHelp->isVisible());
}

// The box stays while at least one of the two duplicate checks is on: the first click leaves the
// final check, the second leaves none. Hiding does not clear the tick, so the stored value must
// come out false although the control is still checked.
TEST_F(ArchiveParametersTest, TheFiscalDuplicateBoxGoesWithBothChecksAndIsStoredOff)
{
    auto archive = makeArchive(false);
    archive->DAT.ContrDuplInserOk = true;
    archive->DAT.ContrDuplFinalOk = true;
    archive->DAT.ContrDuplPivaCodFiscOk = true;
    auto form = open(archive.get());
    showPage(*form, 11);
    EXPECT_TRUE(form->CheckDuplPivaCodFisc->isVisible());
    EXPECT_FALSE(form->ComboCampoDuplicato->isVisible());
    test::RealClick(form->CheckDuplInser);
    EXPECT_TRUE(form->CheckDuplPivaCodFisc->isVisible());
    test::RealClick(form->CheckDuplFinal);
    EXPECT_FALSE(form->CheckDuplPivaCodFisc->isVisible());
    EXPECT_TRUE(form->CheckDuplPivaCodFisc->isChecked());
    form->StoreControls();
    EXPECT_FALSE(form->options.ContrDuplPivaCodFiscOk);
}

TEST_F(ArchiveParametersTest, SearchListsTheVisibleOptionsAndShowsTheirPage)
{
    auto archive = makeArchive(false);
    // With sorting off the sort fields are hidden, which the last search of this test relies on.
    archive->DAT.TP_ORDINA_AUTO = 0;
    auto form = open(archive.get());
    form->PageControlSx->setCurrentIndex(1);
    // Typed keys reach the edit box only if it has the focus, and that needs its tab in front and
    // its window active.
    form->activateWindow();
    form->EditCerca->setFocus();
    const auto results = [&form] {
        QStringList found;
        for (int i = 0; i < form->ListBoxCerca->count(); ++i)
            found << form->ListBoxCerca->item(i)->text();
        return found;
    };
    test::RealKeyClicks(form->EditCerca, "data");
    for (const QString& caption : results())
        EXPECT_TRUE(caption.toUpper().contains("DATA")) << caption.toStdString();
    form->EditCerca->clear();
    // Case does not matter: "Campo" has to find captions that spell it "campo".
    test::RealKeyClicks(form->EditCerca, " Campo ");
    const QStringList found = results();

    for (const QString& caption : found)
        EXPECT_TRUE(caption.toUpper().contains("CAMPO")) << caption.toStdString();
    EXPECT_TRUE(found.contains("Controllare campo duplicato durante l'inserimento"));
    EXPECT_TRUE(found.contains("Controllare campo duplicato a fine inserimento"));

    // Selecting a row is enough to turn the page, with no double click or Enter.
    form->ListBoxCerca->setCurrentRow(found.indexOf("Controllare campo duplicato a fine inserimento"));
    EXPECT_EQ(form->LabelPagina->text(), "Automatismi -> Controllo");
    EXPECT_TRUE(form->CheckDuplFinal->isVisible());

    // A hidden option is not found: the sort fields while nothing is sorted.
    form->EditCerca->setText("ordinare");
    for (int i = 0; i < form->ListBoxCerca->count(); ++i)
        EXPECT_FALSE(form->ListBoxCerca->item(i)->text().contains("campo rispetto"));
}

TEST_F(ArchiveParametersTest, RipristinaThenAnnullaLeavesTheArchiveAsItWas)
{
    ReservedCommandsEnabled = true;
    auto archive = makeArchive(false);
    // These values differ from the defaults, so the reset shows: 9 becomes 4 and false becomes
    // true. The 500 is there to prove that a per-user option is left alone.
    archive->DAT.LUNG_CODICE_AUT = 9;
    archive->DAT.InserCodAutoOk = false;
    archive->DAT.UltimoCodBar = 21000123;
    archive->DAT.NumElemRicerca = 500;
    auto form = open(archive.get());
    ASSERT_TRUE(form->ButtonRipristina->isVisible());
    // The answer is queued before the click because the question is asked, and waits for its
    // reply, inside it.
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(form->ButtonRipristina);
    EXPECT_EQ(dialogs().last().request.text, "Confermi \"Ripristino\" parametri di default");
    EXPECT_EQ(form->EditLunghezzaCodice->text(), "4");
    EXPECT_TRUE(form->CheckInserCodAuto->isChecked());
    // The per-user options stay.
    EXPECT_EQ(form->EditNumElementi->text(), "500");
    // The reset has touched only the form, so leaving with Annulla must find the old 9 and false
    // still in the archive.
    test::RealClick(form->ButtonAnnulla);
    EXPECT_EQ(archive->DAT.LUNG_CODICE_AUT, 9);
    EXPECT_FALSE(archive->DAT.InserCodAutoOk);
    EXPECT_EQ(archive->DAT.UltimoCodBar, 21000123);
    EXPECT_FALSE(form->okFlag);
}

// Suppliers differ from customers only in the last name, "Acquisti" instead of "Vendita". The
// button also ticks every page as visible.
TEST_F(ArchiveParametersTest, DefaultPageNamesFollowTheKindOfArchive)
{
    struct Case {
        bool product;
        Tarchivio kind;
        QStringList names;
    };
    const Case cases[] = {
        {true, AArticoli78, {"Prezzi di Vendita", "Costi di Acquisto", "Informazioni", "Quantità", "Vendita"}},
        {false, AClienti7, {"Indirizzo", "Riferimenti", "Fatturato", "Fattura Elettronica", "Vendita"}},
        {false, AFornitori7, {"Indirizzo", "Riferimenti", "Fatturato", "Fattura Elettronica", "Acquisti"}},
    };
    for (const Case& c : cases) {
        auto archive = makeArchive(c.product, 12, c.kind);
        archive->DAT.GestNomiPagInsAnagOk = true;
        auto form = open(archive.get());
        showPage(*form, 21);
        test::RealClick(form->ButtonDefault);
        // Each case must list at least kAdditionalPageCount names, or names[i] runs past the end.
        for (int i = 0; i < kAdditionalPageCount; ++i) {
            EXPECT_EQ(form->EditSchede[i]->text(), c.names[i]);
            EXPECT_TRUE(form->CheckSchedaVisibile[i]->isChecked());
        }
    }
}

// Two fields are wrong but one message covers both. StoreControls returns false without stopping
// at the first error: the valid 6 still reaches `options`.
TEST_F(ArchiveParametersTest, NumbersThatDoNotParseAreReportedOnce)
{
    auto archive = makeArchive(true);
    auto form = open(archive.get());
    form->EditNumElementi->setText("mille");
    form->EditProgressivoCodBar->setText("x12");
    form->EditLunghezzaCodice->setText("6");
    EXPECT_FALSE(form->StoreControls());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Dati numerici errati"));
    EXPECT_EQ(form->options.LUNG_CODICE_AUT, 6);
}

TEST_F(ArchiveParametersTest, TheSearchMemoIsRewrittenOnlyWhenItExists)
{
    auto archive = makeArchive(false);
    const QString memo = GetSearchMemoFileName(4);
    {
        // The inner block destroys the first form before the file is looked for, so a memo written
        // while closing would be noticed too.
        auto form = open(archive.get());
        test::RealClick(form->ButtonAnnulla);
    }
    EXPECT_FALSE(QFile::exists(memo));
    QDir().mkpath(QFileInfo(memo).absolutePath());
    QFile file(memo);
    // An empty file is enough: its presence, not its content, decides whether the memo is written,
    // and even Annulla leaves it filled.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto form = open(archive.get());
    test::RealClick(form->ButtonAnnulla);
    QFile written(memo);
    // Opened without text mode, so the \r\n line ends are compared as they are on disk.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.contains("Controllare la Partita IVA   |   Automatismi -> Controllo   |   3\r\n"));
    EXPECT_TRUE(bytes.contains("Attiva la Ricerca Rapida   |   Personalizza -> Ricerca   |   3\r\n"));
}

TEST_F(ArchiveParametersTest, NothingOpensWithoutAnArchive)
{
    EXPECT_FALSE(ShowArchiveParameters(nullptr));
}

TEST_F(ArchiveParametersTest, OkStoresOptionsThatTheNextLoadReads)
{
    // The archive's files must exist before the descriptor is replaced, since the load further
    // down reads from them.
    CreateMissingStandardArchives();
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    // The script takes the place of the blocking modal run, so it is set before
    // ShowArchiveParameters is called, and the value it returns is the form's result.
    test::ScriptModalForm<TFormSysArc>([](TFormSysArc& form) {
        form.show();
        form.EditNumElementi->setText("250");
        form.EditNomeArchivio->setText("Clientela");
        test::RealClick(form.ButtonOK);
        form.hide();
        return form.result();
    });
    ASSERT_TRUE(ShowArchiveParameters(CustomersArchive.get()));
    EXPECT_EQ(CustomersArchive->DAT.NumElemRicerca, 250);

    // A fresh load of the archive finds them in its options files.
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    // The descriptor has just been replaced, so the 250 and the new name can only come from the
    // files.
    ASSERT_TRUE(EnsureArchivesLoaded(AClienti7));
    EXPECT_EQ(CustomersArchive->DAT.NumElemRicerca, 250);
    EXPECT_EQ(CustomersArchive->DAT.NomeFArchivio7, "Clientela");

    // Annulla stores nothing.
    test::ScriptModalForm<TFormSysArc>([](TFormSysArc& form) {
        // The edit is made, but the run ends as rejected, so the 10 must not replace the 250.
        form.EditNumElementi->setText("10");
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ShowArchiveParameters(CustomersArchive.get()));
    EXPECT_EQ(CustomersArchive->DAT.NumElemRicerca, 250);
}

}  // namespace
}  // namespace zel
