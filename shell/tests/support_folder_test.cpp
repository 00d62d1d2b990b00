/*
 * Checks how the data folder for support is put together, from the form's boxes to the files on
 * disk. The ticked choices become a SupportDataChoice, SupportFolderCopies turns that into an
 * ordered list of masks, and FillSupportFolder copies the matching files. Some tests play the user
 * on the real form, while others call the last two steps directly. The clock is pinned, because
 * the folder's name carries the day's date, and opening the folder is caught by a handler that
 * only records it.
 */
#include "shell/support_folder.h"

#include "archive/archive_model.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/shell_open.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <functional>

namespace zel {
namespace {

// Lays out a small archive folder and system folder for each test, and replaces the clock and the
// shell opening with controlled ones that TearDown puts back.
class SupportFolderTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ArchiveRootFolder = ".Archivi";
        // The names mix upper and lower case on purpose: "Clienti.Dat" has to be found by the mask
        // "*.DAT", also where the file system tells the two apart.
        writeFile("Dati/Archivi/Clienti.Dat", "clienti");
        writeFile("Dati/Archivi/Fatture.LOG", "log");
        writeFile("Dati/Archivi/CLIENTI.A1R", "records");
        writeFile("Dati/Archivi/PR_24A1.KEY", "quotes");
        writeFile("Dati/Sys/zeSys.dat", "settings");
        // The clock is pinned before the day is initialised, so that the program's date is 5 March
        // 2024 and the folder is named InvioDati-5-3-2024.
        PinClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        InitTodayAndFormatGeneration();
        CurrentDocumentYear = 2024;
        // Records the path and reports success, so no file manager opens during the tests.
        InstallShellOpenHandler([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override
    {
        // The shell handler holds a pointer to this fixture and must be removed before the fixture
        // goes away. The two archive descriptors are globals, released here so that the next test
        // does not find them.
        InstallModalFormRunner(nullptr);
        InstallShellOpenHandler(nullptr);
        CustomersArchive.reset();
        SuppliersArchive.reset();
        UnpinClock();
        test::ProgramFolderTest::TearDown();
    }

    // Opens the form for real; the runner plays the user's part.
    bool runForm(const std::function<void(TFormInvDat&)>& user)
    {
        // The script is set first, because ShowSupportDataFolder blocks on its modal form and the
        // user's part has to run inside that call. The result returned is the program's own: true
        // when the folder was created, false when the form was closed.
        test::ScriptModalForm<TFormInvDat>([&](TFormInvDat& form) {
            form.show();
            user(form);
            form.hide();
            return form.result();
        });
        return ShowSupportDataFolder();
    }

    // Clicks near the left edge, on the box itself: a QCheckBox ignores clicks beyond its
    // indicator and text, so the centre of a wide one could miss.
    static void clickBox(QCheckBox* box) { test::RealClick(box, QPoint(6, box->height() / 2)); }
    // Writes each copy as one comparable text: a "*.DAT" taken from the system folder only where
    // changed becomes "sys *.DAT changed", while a full copy from the archives is just "*.DAT".
    static QStringList masks(const std::vector<SupportCopy>& copies)
    {
        QStringList list;
        for (const SupportCopy& copy : copies)
            list << (copy.fromSystemFolder ? QStringLiteral("sys ") : QString()) + copy.mask
                        + (copy.all ? QString() : QStringLiteral(" changed"));
        return list;
    }

    QStringList opened;
};

// The button needs at least one ticked box and, once a box that depends on the year is ticked, a
// usable year: the journal alone enables it with the year hidden, invoices show the year, and "0"
// disables it again. Ticking all archives hides the group of single choices.
TEST_F(SupportFolderTest, FolderNameAndCreateButtonRules)
{
    EXPECT_EQ(SupportFolderName(5, 3, 2024), "InvioDati-5-3-2024");
    EXPECT_EQ(SupportFolderName(25, 12, 2026), "InvioDati-25-12-2026");

    const bool created = runForm([](TFormInvDat& form) {
        EXPECT_EQ(form.CreateButton->text(), "Crea Cartella :  InvioDati-5-3-2024");
        EXPECT_EQ(form.YearEdit->text(), "2024");
        // Nothing ticked: nothing to create.
        EXPECT_FALSE(form.CreateButton->isEnabled());
        EXPECT_FALSE(form.YearEdit->isVisible());
        clickBox(form.JournalBox);
        EXPECT_TRUE(form.CreateButton->isEnabled());
        EXPECT_FALSE(form.YearEdit->isVisible());
        clickBox(form.InvoicesBox);
        EXPECT_TRUE(form.YearEdit->isVisible());
        form.YearEdit->setText(QStringLiteral("0"));
        EXPECT_FALSE(form.CreateButton->isEnabled());
        form.YearEdit->setText(QStringLiteral("2023"));
        clickBox(form.AllArchivesBox);
        EXPECT_FALSE(form.DataGroup->isVisible());
        test::RealClick(form.CloseButton);
    });
    // Closed: nothing made, nothing opened.
    EXPECT_FALSE(created);
    EXPECT_FALSE(QDir(path("Altri/Tmp/InvioDati-5-3-2024")).exists());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SupportFolderTest, GroupLabelsInvertTheFirstBoxAndAlignTheOthers)
{
    // The form is built and prepared directly, without ShowSupportDataFolder, since only the
    // labels' clicks matter here; it still has to be shown to receive them.
    TFormInvDat form;
    form.PrepareSupportForm(QStringLiteral("InvioDati-5-3-2024"), 2024);
    form.show();
    struct Case {
        QLabel* label;
        QCheckBox* first;
        std::vector<QCheckBox*> others;
    };
    const Case cases[] = {
        {form.MasterDataLabel, form.ArticlesBox, {form.CustomersBox, form.SuppliersBox, form.ContactsBox}},
        {form.StatementsLabel, form.CustomerStatementsBox, {form.SupplierStatementsBox}},
        {form.SalesLabel, form.QuotesBox, {form.DeliveryNotesBox, form.InvoicesBox, form.CustomerOrdersBox}},
        {form.PurchasesLabel, form.SupplierOrdersBox, {form.PurchaseDeliveryNotesBox, form.PurchaseInvoicesBox}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label->text().toStdString());
        // Mixed states: the first is inverted, the others follow it.
        c.others.front()->setChecked(true);
        // The first box goes from clear to ticked. The box ticked just before stays ticked, which
        // shows that the others copy the first one's new state instead of being inverted
        // themselves.
        test::RealClick(c.label);
        EXPECT_TRUE(c.first->isChecked());
        for (QCheckBox* box : c.others)
            EXPECT_TRUE(box->isChecked());
        test::RealClick(c.label);
        EXPECT_FALSE(c.first->isChecked());
        for (QCheckBox* box : c.others)
            EXPECT_FALSE(box->isChecked());
    }
    form.close();
}

// Year 1999 and the invoices tick are set to show that they have no effect once all archives are
// chosen. The current year and kind must come out untouched, unlike with single choices, where
// building the masks changes them. "*.FPI" is listed twice, first as changed and later as a full
// copy.
TEST_F(SupportFolderTest, CopyAllIgnoresTheYearAndCopiesTheFullMaskList)
{
    SupportDataChoice choice;
    choice.allArchives = true;
    choice.invoices = true;
    choice.year = 1999;
    CurrentDocumentKind = 2;
    const QStringList expected{
        "*.DAT", "*.LOG", "sys *.DAT changed", "sys *.LOG changed",
        "*.A1K", "*.A1R", "*.ARC", "*.DTT", "*.DSV", "*.ETC changed", "*.FPI changed", "*.GMV changed", "*.KEY",
        "*.NCD changed", "*.NID", "*.PDP changed", "*.REC changed", "*.TST", "PnotaMag*.*", "*.CMV changed",
        "*.0? changed", "*.1? changed", "*.2? changed", "*.DA_ changed", "*.DT_", "*.KE_", "*.NI_", "*.TS_",
        "*.UNC changed", "*.BMP changed", "*.TXT", "*.CSV", "*.FPI", "*.TAB", "*.M?C", "*.BAK",
        "sys *.TXT changed"};
    EXPECT_EQ(masks(SupportFolderCopies(choice)), expected);
    EXPECT_EQ(CurrentDocumentYear, 2024);
    EXPECT_EQ(CurrentDocumentKind, 2);

    // For real: every file of the lists lands in the folder, which the explorer then shows.
    const bool created = runForm([](TFormInvDat& form) {
        // The year typed would exclude PR_24A1.KEY if it counted; the file still arrives, through
        // "*.KEY".
        form.YearEdit->setText(QStringLiteral("1999"));
        clickBox(form.AllArchivesBox);
        test::RealClick(form.CreateButton);
    });
    EXPECT_TRUE(created);
    for (const char* name : {"Clienti.Dat", "Fatture.LOG", "CLIENTI.A1R", "PR_24A1.KEY", "zeSys.dat"})
        EXPECT_TRUE(fileExists(QStringLiteral("Altri/Tmp/InvioDati-5-3-2024/") + name)) << name;
    // Exactly one opening is expected, and it is of TempFolder, not of the new folder by its own
    // path.
    EXPECT_EQ(opened, QStringList{TempFolder});
    EXPECT_EQ(CurrentDocumentYear, 2024);
}

// The order of the masks is the program's own, not the order in which the choices are set here.
// Document masks carry the two digits of the year and end with the archive's number: with 2023,
// quotes give "PR_23?1.*" for customers (NUMARCH 1) and purchase documents end in 2 for suppliers.
// "*.PDP" and "*.BMP" are full copies here, while the list for all archives takes them only where
// changed.
TEST_F(SupportFolderTest, TickedBoxesGiveTheirMasksInOrder)
{
    // Both descriptors have to exist before the masks are asked for, since the archive name
    // CLIENTI and the archive numbers appear in them.
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    NewArchiveDescriptor(SuppliersArchive, AFornitori7, QStringLiteral("FORNITOR"));
    CustomersArchive->NUMARCH = 1;
    SuppliersArchive->NUMARCH = 2;
    SupportDataChoice choice;
    choice.customers = true;
    choice.supplierStatements = true;
    choice.supplierOrders = true;
    choice.quotes = true;
    choice.purchaseInvoices = true;
    choice.invoices = true;
    choice.documentLayouts = true;
    choice.otherData = true;
    choice.year = 2023;
    EXPECT_EQ(masks(SupportFolderCopies(choice)),
              (QStringList{"*.DAT", "*.LOG", "sys *.DAT changed", "sys *.LOG changed", "CLIENTI.A1K", "CLIENTI.A1R",
                           "CLIENTI.NCD", "CLIENTI.DAT", "CLIENTI_m.Dat", "EstCon2.*", "PR_23?1.*", "FT_23?1.*",
                           "FF_23?2.*", "OF_23?2.*", "*.PDP", "*.BMP", "*.TXT", "*.CSV", "*.FPI", "*.TAB",
                           "*.M?C", "*.BAK", "sys *.TXT changed"}));
    // The document context stays as the last mask set it.
    EXPECT_EQ(CurrentDocumentYear, 2023);
    EXPECT_EQ(CurrentDocumentKind, 7);
}

// The journal choice still brings the general masks, so one full copy (Clienti.Dat, by "*.DAT")
// and one changed copy (zeSys.dat, by "sys *.DAT") can be compared. The second fill also shows
// that an existing folder is accepted and filled again.
TEST_F(SupportFolderTest, SecondCallOnTheSameDaySkipsUnchangedChangedFiles)
{
    SupportDataChoice choice;
    choice.journal = true;
    choice.year = 2024;
    const QString folder = path("Altri/Tmp/InvioDati-5-3-2024");
    ASSERT_TRUE(FillSupportFolder(folder, SupportFolderCopies(choice)));
    EXPECT_EQ(readFile("Altri/Tmp/InvioDati-5-3-2024/zeSys.dat"), "settings");
    EXPECT_EQ(readFile("Altri/Tmp/InvioDati-5-3-2024/Clienti.Dat"), "clienti");

    // Marks on the copies: a "changed" copy not older than its source stays, an "all" copy is made again.
    writeFile("Altri/Tmp/InvioDati-5-3-2024/zeSys.dat", "kept");
    writeFile("Altri/Tmp/InvioDati-5-3-2024/Clienti.Dat", "replaced");
    ASSERT_TRUE(FillSupportFolder(folder, SupportFolderCopies(choice)));
    EXPECT_EQ(readFile("Altri/Tmp/InvioDati-5-3-2024/zeSys.dat"), "kept");
    EXPECT_EQ(readFile("Altri/Tmp/InvioDati-5-3-2024/Clienti.Dat"), "clienti");

    // A folder that cannot be made (its parent is missing) stops silently.
    EXPECT_FALSE(FillSupportFolder(path("Altri/Missing/InvioDati-5-3-2024"), SupportFolderCopies(choice)));
    EXPECT_TRUE(dialogs().shown().empty());
}

// Links in the archive and system folders lead anywhere: they are not copied, by an "all" copy or a
// "changed" one, and the user is told which; the files beside them are copied.
TEST_F(SupportFolderTest, LinksOfTheDataFolderAreSkippedAndNamed)
{
    // Three cases: a link to an existing file and one to a missing file, both met by the full
    // "*.DAT" copy, and a link in the system folder, met by the changed copy.
    writeFile("Fuori/segreto.dat", "segreto");
    const QString outside = QFileInfo(path("Fuori/segreto.dat")).absoluteFilePath();
    ASSERT_TRUE(QFile::link(outside, path("Dati/Archivi/Segreto.Dat")));
    ASSERT_TRUE(QFile::link(outside + ".nuovo", path("Dati/Archivi/Pendente.Dat")));
    ASSERT_TRUE(QFile::link(outside, path("Dati/Sys/zeAltro.dat")));
    SupportDataChoice choice;
    choice.journal = true;
    choice.year = 2024;
    ASSERT_TRUE(FillSupportFolder(path("Altri/Tmp/InvioDati-5-3-2024"), SupportFolderCopies(choice)));
    EXPECT_EQ(readFile("Altri/Tmp/InvioDati-5-3-2024/Clienti.Dat"), "clienti");
    EXPECT_EQ(readFile("Altri/Tmp/InvioDati-5-3-2024/zeSys.dat"), "settings");
    for (const char* name : {"Segreto.Dat", "Pendente.Dat", "zeAltro.dat"}) {
        EXPECT_FALSE(QFileInfo(path(QStringLiteral("Altri/Tmp/InvioDati-5-3-2024/") + name)).exists()) << name;
        // exists() follows a link and is false when its target is missing, so a copied
        // Pendente.Dat would pass the check above; isSymLink() catches it.
        EXPECT_FALSE(QFileInfo(path(QStringLiteral("Altri/Tmp/InvioDati-5-3-2024/") + name)).isSymLink()) << name;
    }
    // The three links, found under two different masks, are gathered into a single message.
    ASSERT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(" | ").toStdString();
    const QString told = dialogs().texts().first();
    EXPECT_TRUE(told.contains("Collegamenti non copiati nella cartella per l'Assistenza")) << told.toStdString();
    for (const char* name : {"Segreto.Dat", "Pendente.Dat", "zeAltro.dat"})
        EXPECT_TRUE(told.contains(name)) << name;
    // Nothing was written through the links either: the target outside keeps its content, and the
    // missing one has not been created.
    EXPECT_EQ(readFile("Fuori/segreto.dat"), "segreto");
    EXPECT_FALSE(QFileInfo::exists(outside + ".nuovo"));
}

}  // namespace
}  // namespace zel
