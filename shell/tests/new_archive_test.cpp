// "Crea Nuovo Archivio": the templates, the field grid with its limits, the name checks and the
// creation of the user archive on disk.
#include "shell/new_archive.h"

#include "archive/archive_load.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/structure_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <functional>
#include <vector>

namespace zel {
namespace {

// Runs the dialog without a user. A test fills choices and act, then calls ShowNewArchiveDialog;
// the installed runner shows the form, lets act work on it and returns its result, while the file
// chooser answers from choices.
class NewArchiveTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
        PersonalisationFlag(381) = true;  // the platform's file dialogs, answered by the chooser below
        // The title is recorded before the answer is looked up, so a request with no answer left
        // is still counted.
        InstallFileDialogChooser([this](const FileDialogRequest& request) -> std::optional<QString> {
            requests.push_back(request.title);
            // An empty list stands for a file dialog closed without a choice.
            if (choices.empty())
                return std::nullopt;
            const QString chosen = choices.front();
            // Each answer serves one request, in the order the test listed them.
            choices.erase(choices.begin());
            return ArchiveRootFolder + chosen;
        });
        test::ScriptModalFormIfShown<TFormCreaArch>([this](TFormCreaArch& form) {
            form.show();
            if (act)
                act(form);
            // A form that act left open is rejected here, so ShowNewArchiveDialog returns false. A
            // form that closed itself keeps its own result.
            if (form.isVisible())
                form.reject();
            return form.result();
        });
    }
    // Both hooks capture this fixture and must be removed before it is destroyed. The contacts
    // archive is shared by the program, so it is dropped too and the next test starts without it.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        ContactsArchive.reset();
        ArchiveFolderTest::TearDown();
    }

    // Types into column 2, the field length, with key events, since the clamping to the allowed
    // range happens on Return. SetGridCellText, used elsewhere, writes the cell directly.
    static void typeLength(TFormCreaArch& form, int row, const QString& text)
    {
        form.StringGrid1->setFocus();
        form.StringGrid1->setCurrentCell(row, 2);
        test::RealKeyClicks(form.StringGrid1, text);
        test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    }

    // File names relative to the archive root; the chooser puts the root in front.
    std::vector<QString> choices;
    std::vector<QString> requests;
    // May stay empty: the form is then only shown and rejected.
    std::function<void(TFormCreaArch&)> act;
};

TEST_F(NewArchiveTest, TemplatesProposeTheirFields)
{
    const QList<NewArchiveField> address = NewArchiveTemplateFields(kTemplateAddress, QString());
    // Stops the test on a wrong count, because the next checks index into the list.
    ASSERT_EQ(address.size(), 10);
    EXPECT_EQ(address[0].first, "Ragione Sociale");
    EXPECT_EQ(address[8], NewArchiveField("Telefono", 24));
    EXPECT_EQ(address[9], NewArchiveField("Cellulare", 24));
    EXPECT_EQ(NewArchiveTemplateFields(kTemplateCustomers, QString()).size(), 62);
    EXPECT_EQ(NewArchiveTemplateFields(kTemplateArticles, QString()).size(), 83);
    EXPECT_EQ(NewArchiveTemplateFields(kTemplateMetel, QString()).size(), 7);
    EXPECT_TRUE(NewArchiveTemplateFields(kTemplateNothing, QString()).isEmpty());

    // Another archive of more than 90 fields: its first 90.
    std::vector<test::FieldSpec> many;
    // Fields of 2 characters laid end to end from position 1: Campo 1 starts at 1, Campo 100 at
    // 199, which fills the record of 200 exactly.
    for (int n = 0; n < 100; ++n)
        many.push_back({QStringLiteral("Campo %1").arg(n + 1), n * 2 + 1, 2});
    writeStructure("GRANDE", many, 9, GetRecordClassOfLength(200));
    const QList<NewArchiveField> copied = NewArchiveTemplateFields(kTemplateOtherArchive, "GRANDE");
    // Index 89 is the ninetieth field; the last ten are dropped without failing the call.
    ASSERT_EQ(copied.size(), 90);
    EXPECT_EQ(copied[89], NewArchiveField("Campo 90", 2));
}

TEST_F(NewArchiveTest, AMainArchiveNameIsRefusedAndThePreviousNameKept)
{
    // The second name is in small letters, so the comparison with the main archives has to ignore
    // case.
    choices = {"RUBRICA.A1K", "clienti.A1K"};
    act = [](TFormCreaArch& form) {
        EXPECT_FALSE(form.BitBtnAvanti->isEnabled());
        test::RealClick(form.BitBtnSfoglia);
        // The extension is removed from the chosen file name, and a valid name is what enables the
        // next step.
        EXPECT_EQ(form.EditNome->text(), "RUBRICA");
        EXPECT_TRUE(form.BitBtnAvanti->isEnabled());
        test::RealClick(form.BitBtnSfoglia);
        EXPECT_EQ(form.EditNome->text(), "RUBRICA");
    };
    // False because the runner rejects the form that act left open.
    EXPECT_FALSE(ShowNewArchiveDialog());
    EXPECT_EQ(requests, std::vector<QString>({"Nome Nuovo Archivio", "Nome Nuovo Archivio"}));
    EXPECT_TRUE(dialogs().texts().last().contains("Non è possibile selezionare l'archivio clienti", Qt::CaseInsensitive));
}

TEST_F(NewArchiveTest, TheGridKeepsItsEditsUntilTheTemplateChanges)
{
    act = [](TFormCreaArch& form) {
        // Sets the name without going through the file dialog, so choices can stay empty.
        form.SetArchiveName("RUBRICA");
        test::RealClick(form.BitBtnAvanti);
        EXPECT_EQ(form.PageControl1->currentIndex(), 1);
        EXPECT_EQ(form.FieldCount(), 10);
        // Lengths are clamped to 1..999 on Enter.
        typeLength(form, 1, "5000");
        EXPECT_EQ(GridCellText(form.StringGrid1, 1, 2), "999");
        typeLength(form, 2, "0");
        EXPECT_EQ(GridCellText(form.StringGrid1, 2, 2), "1");
        // Going back and forward with the same template must not refill the grid, or the typed
        // lengths would be lost.
        test::RealClick(form.BitBtnIndietro);
        test::RealClick(form.BitBtnAvanti);
        EXPECT_EQ(GridCellText(form.StringGrid1, 1, 2), "999");  // kept
        form.RadioGroupModello->setItemIndex(kTemplateMetel);
        test::RealClick(form.BitBtnIndietro);
        test::RealClick(form.BitBtnAvanti);
        EXPECT_EQ(form.FieldCount(), 7);  // refilled
        // Field rows start at 1, so row 8 is the first one past the seven new fields. The address
        // template had filled it, so the refill has to clear leftover rows as well.
        EXPECT_TRUE(GridCellText(form.StringGrid1, 8, 1).isEmpty());
    };
    EXPECT_FALSE(ShowNewArchiveDialog());
}

TEST_F(NewArchiveTest, TooLongARecordOrNoNamedRowCreatesNothing)
{
    act = [this](TFormCreaArch& form) {
        form.SetArchiveName("RUBRICA");
        form.RadioGroupModello->setItemIndex(kTemplateNothing);
        test::RealClick(form.BitBtnAvanti);
        EXPECT_FALSE(form.BitBtnCrea->isEnabled());  // no named row
        SetGridCellText(form.StringGrid1, 1, 1, "A");
        SetGridCellText(form.StringGrid1, 2, 1, "B");
        SetGridCellText(form.StringGrid1, 3, 1, "C");
        EXPECT_TRUE(form.BitBtnCrea->isEnabled());
        // 999 + 999 + 35 = 2033, one character over the maximum of 2032. Each length is allowed by
        // itself; only the sum is too long.
        typeLength(form, 1, "999");
        typeLength(form, 2, "999");
        typeLength(form, 3, "35");
        EXPECT_EQ(form.LabelLunghezza->text(), "Lunghezza record: 2033/2032");
        EXPECT_TRUE(dialogs().texts().last().endsWith("Superata la lunghezza max del record"));
        test::RealClick(form.BitBtnCrea);
        // The form stays open after the click, so the runner rejects it and no file may appear on
        // disk.
        EXPECT_TRUE(form.isVisible());
    };
    EXPECT_FALSE(ShowNewArchiveDialog());
    EXPECT_FALSE(fileExists("Dati/Archivi/RUBRICA.A1K"));
}

TEST_F(NewArchiveTest, CreaMakesTheArchiveAndItBecomesTheUserArchive)
{
    // The new archive is loaded into this descriptor, so it has to exist before the dialog runs.
    NewArchiveDescriptor(ContactsArchive, APersonale78, "CONTATTI");
    act = [](TFormCreaArch& form) {
        // The exclamation mark is dropped from the name; the files below are called Rubrica Casa.
        form.SetArchiveName("Rubrica Casa!");
        form.RadioGroupModello->setItemIndex(kTemplateNothing);
        test::RealClick(form.BitBtnAvanti);
        SetGridCellText(form.StringGrid1, 1, 1, "Nome");
        SetGridCellText(form.StringGrid1, 1, 2, "30");
        // Row 2 has a length but no name. It must keep its place, or the third field would move to
        // another position in the record.
        SetGridCellText(form.StringGrid1, 2, 2, "5");  // a blank name between named rows
        SetGridCellText(form.StringGrid1, 3, 1, "Telefono");
        SetGridCellText(form.StringGrid1, 3, 2, "20");
        test::RealClick(form.BitBtnCrea);
        EXPECT_FALSE(form.isVisible());
    };
    ASSERT_TRUE(ShowNewArchiveDialog());
    EXPECT_TRUE(fileExists("Dati/Archivi/Rubrica Casa.A1K"));
    EXPECT_TRUE(fileExists("Dati/Archivi/Rubrica Casa.A1R"));
    EXPECT_EQ(UserArchiveName, "Rubrica Casa");
    RecArchivio* archive = ContactsArchive.get();
    ASSERT_EQ(archive->Arita, 3);
    // Fields count from 1. The unnamed one gets dots as its name and keeps its length of 5.
    EXPECT_EQ(archive->DatiCampi[2].NomeCampo, "...");
    EXPECT_EQ(archive->DatiCampi[2].LunghCampo, 5);
    // Positions count from 1: 1 + 30 + 5 = 36.
    EXPECT_EQ(archive->DatiCampi[3].InizioCampo, 36);
    EXPECT_EQ(archive->DAT.NomeElementi2p, "Elementi");
    EXPECT_GT(archive->NUMARCH, 0);
    // The record class follows from the summed lengths: 30 + 5 + 20 = 55.
    EXPECT_EQ(archive->TP_ARC, GetRecordClassOfLength(55));

    // The same name again: the overwrite is asked first, and "No" keeps the dialog open.
    dialogs().QueueAnswer(kAnswerNo);
    act = [](TFormCreaArch& form) {
        form.SetArchiveName("Rubrica Casa");
        test::RealClick(form.BitBtnAvanti);
        test::RealClick(form.BitBtnCrea);
        EXPECT_TRUE(form.isVisible());
    };
    EXPECT_FALSE(ShowNewArchiveDialog());
    EXPECT_TRUE(dialogs().texts().last().startsWith("Confermi riscrittura"));
    // Read again from disk. An overwrite with the address template would have left ten fields, so
    // three show that the first archive was not touched.
    ASSERT_TRUE(LoadArchive(ContactsArchive.get(), "Rubrica Casa", false, true));
    EXPECT_EQ(ContactsArchive->Arita, 3);
}

}  // namespace
}  // namespace zel
