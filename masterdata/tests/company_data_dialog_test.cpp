/*
 * Drives the dialog that edits a company's name, folder and active flag, and the rule that names
 * the default folders. SetEntry fills the form, and the OK button checks the entries and copies
 * them to the global CompanyDataDialogResult, which the tests then read. A default folder is
 * handed back as an empty text, so only a personal one is spelled out. Cancelling leaves the
 * global result as it was.
 */
#include "masterdata/company_data_dialog.h"

#include "archive/file_dialogs.h"
#include "core/modal_forms.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace zel {
namespace {

class CompanyDataDialogTest : public test::ProgramFolderTest {
protected:
    // The chooser installed by a test captures that test's local variables by reference, so it
    // must not stay installed after the test.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Shows the form without a modal loop, so the test can click its buttons and read its state.
    // It has to be shown because isVisible is false for the children of a hidden window.
    std::unique_ptr<TFormDatiAz> open(const QString& name, const QString& folder, bool active)
    {
        auto form = std::make_unique<TFormDatiAz>();
        form->SetEntry(name, folder, active);
        form->show();
        return form;
    }
};

TEST(CompanyFolderName, DefaultFolderOfEachPosition)
{
    // Position 0 and negative ones get the name without a number. The others are padded to at
    // least two digits, so 9 gives "_09" and 100 keeps its three.
    const std::pair<int, const char*> cases[] = {
        {-1, ".Archivi"}, {0, ".Archivi"}, {1, ".Archivi_01"}, {9, ".Archivi_09"}, {12, ".Archivi_12"}, {100, ".Archivi_100"},
    };
    for (const auto& [position, expected] : cases)
        EXPECT_EQ(BuildCompanyFolderName(position), expected) << position;
}

TEST_F(CompanyDataDialogTest, ADefaultFolderIsNotPersonalisedAndGivesAnEmptyFolder)
{
    // Names of the default form count in either case, and so does an empty folder.
    for (const char* folder : {".Archivi_03", ".Archivi", ".archivi_12", ""}) {
        SCOPED_TRACE(folder);
        auto form = open("Alfa", folder, false);
        EXPECT_FALSE(form->CheckBoxPersonalizzata->isChecked());
        EXPECT_FALSE(form->EditCartella->isVisible());
        EXPECT_FALSE(form->ButtonCartella->isVisible());
        EXPECT_FALSE(form->CheckBoxAttiva->isChecked());
        test::RealClick(form->Button1_si);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(CompanyDataDialogResult.name, "Alfa");
        EXPECT_TRUE(CompanyDataDialogResult.folder.isEmpty());
        EXPECT_FALSE(CompanyDataDialogResult.active);
    }
}

TEST_F(CompanyDataDialogTest, APersonalFolderNamesTheCompany)
{
    auto form = open("Alfa", "C:\\Ditte\\Rossi Srl\\", true);
    ASSERT_TRUE(form->CheckBoxPersonalizzata->isChecked());
    EXPECT_TRUE(form->EditCartella->isVisible());
    test::RealClick(form->ButtonRicavaNome);
    // The name is the last folder of the path; the closing backslash does not make it empty.
    EXPECT_EQ(form->EditNome->text(), "Rossi Srl");
    test::RealClick(form->Button1_si);
    EXPECT_EQ(CompanyDataDialogResult.folder, "C:\\Ditte\\Rossi Srl\\");

    // Choosing a folder fills a blank name from it; the box hides the folder again when unticked.
    auto second = open("", "", true);
    // An empty folder left the box unticked, and the folder button appears only once it is ticked.
    test::RealClick(second->CheckBoxPersonalizzata);
    ASSERT_TRUE(second->ButtonCartella->isVisible());
    FileDialogRequest asked;
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        asked = request;
        // The chooser returns a file path, and its last part, "Nome", is just the proposed file
        // name. The company's name comes from the folder above it, "Bianchi".
        return base() + "Bianchi/Nome";
    });
    test::RealClick(second->ButtonCartella);
    EXPECT_EQ(asked.title, "Cartella di lavoro contenente i Dati");
    EXPECT_EQ(asked.fileName, "Nome");
    EXPECT_EQ(second->EditNome->text(), "Bianchi");
    test::RealClick(second->CheckBoxPersonalizzata);
    EXPECT_FALSE(second->EditCartella->isVisible());
}

TEST_F(CompanyDataDialogTest, OkRefusesAMissingFolderOrName)
{
    // A name of blanks counts as missing.
    auto form = open("   ", "", true);
    test::RealClick(form->Button1_si);
    EXPECT_EQ(dialogs().last().request.text.contains("Inserire il Nome dell’Azienda"), true);
    EXPECT_TRUE(form->isVisible());
    // 0 is also the value of QDialog::Rejected, so it is the visible form that tells a refused OK
    // from a cancelled dialog.
    EXPECT_EQ(form->result(), 0);

    form->EditNome->setText("Alfa");
    // The name is now valid, so the second refusal can come only from the ticked box without a
    // folder.
    test::RealClick(form->CheckBoxPersonalizzata);
    test::RealClick(form->Button1_si);
    EXPECT_TRUE(dialogs().last().request.text.contains(
        "Selezionare prima la Cartella di Lavoro o utilizzare quella di default creata dal programma"));
    EXPECT_TRUE(form->isVisible());

    // Annulla leaves the last results alone.
    CompanyDataDialogResult.name = "earlier";
    test::RealClick(form->Button4_annulla);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(CompanyDataDialogResult.name, "earlier");
}

}  // namespace
}  // namespace zel
