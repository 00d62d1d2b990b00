// Every command of the journal, due-date and statement menus run once on a fresh program folder,
// modal windows refused: only the commands docs/limitations.md lists as not built answer "Funzione non
// ancora disponibile".

#include "accounting/accounting_command_list.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/modal_forms.h"
#include "core/shell_open.h"
#include "shell/main_commands.h"
#include "shell/main_window.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QDialog>

namespace zel {
namespace {

class JournalCommandSweepTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        test::CloseEveryModalForm();
        InstallFileDialogChooser([](const FileDialogRequest&) { return std::optional<QString>(); });
        InstallShellOpenHandler([](const QUrl&) { return true; });
        dialogs().SetDefaultAnswer(kAnswerNo);
        form = std::make_unique<TForm1>();
    }
    void TearDown() override
    {
        form.reset();
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        InstallShellOpenHandler(nullptr);
        RestoreDefaultMasterDataServices();
        ProgramFolderTest::TearDown();
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(JournalCommandSweepTest, OnlyTheCommandsReadmeListsAreNotAvailable)
{
    // docs/limitations.md, "Cash and bank journal, due dates and statements", by the rows' names and captions.
    const QStringList notBuilt = {};
    QStringList swept;
    QStringList notAvailable;
    for (auto& [id, row] : MainCommands()) {
        if (id.family != CommandFamily::Accounting && id.family != CommandFamily::Statement)
            continue;
        const std::size_t shown = dialogs().shown().size();
        row.run(*form, 0);
        swept << row.name;
        for (std::size_t i = shown; i < dialogs().shown().size(); ++i)
            if (dialogs().shown()[i].request.text.contains("Funzione non ancora disponibile"))
                notAvailable << row.name + " " + row.caption;
    }
    EXPECT_GT(swept.size(), 30) << swept.join(" | ").toStdString();
    EXPECT_EQ(notAvailable, notBuilt) << notAvailable.join(" | ").toStdString();
}

}  // namespace
}  // namespace zel
