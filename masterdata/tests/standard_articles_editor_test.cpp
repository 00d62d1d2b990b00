#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/parameter_files.h"
#include "archive/record_file.h"
#include "archive/tests/workspace_folder_fixture.h"
#include "archive/workspace.h"
#include "core/modal_forms.h"
#include "masterdata/record_editor.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/tests/record_editor_test_helpers.h"
#include "testsupport/form_check.h"

#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

// A new program folder opened as the program opens it: the articles archive is the one the first
// run created, and the editor is used as the user uses it.
class StandardArticlesEditorTest : public test::WorkspaceFolderTest {
protected:
    void SetUp() override
    {
        WorkspaceFolderTest::SetUp();
        test::InstallRecordEditorRunner(act);
    }

    void TearDown() override
    {
        test::CloseRecordEditorSession();
        WorkspaceFolderTest::TearDown();
    }

    static QString roleValue(const RecArchivio* archive, const QString& record, int role)
    {
        return GetArchiveFieldValue(archive, record, GetPredefinedFieldNumber(archive, role)).trimmed();
    }

    std::function<void(TFormInser&)> act;
};

TEST_F(StandardArticlesEditorTest, ANewArticleGetsItsCodeAndIsSavedWithoutAFiscalQuestion)
{
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    RecArchivio* articles = ArticlesArchive.get();
    ASSERT_TRUE(articles);
    const int codeField = GetPredefinedFieldNumber(articles, 1);
    const int descriptionField = GetPredefinedFieldNumber(articles, 3);
    ASSERT_GT(codeField, 0);
    ASSERT_GT(descriptionField, 0);
    dialogs().Clear();

    QString codeShown;
    act = [&](TFormInser& form) {
        codeShown = GetFieldValue(codeField).trimmed();
        const int row = RowOfField(descriptionField);
        QTableWidget* grid = FieldGrid();
        grid->setCurrentCell(row, kValueColumn);
        if (!grid->item(row, kValueColumn))
            grid->setItem(row, kValueColumn, new QTableWidgetItem);
        grid->item(row, kValueColumn)->setText(QStringLiteral("Vite M8"));
        EditorSession.modified = true;
        test::RealClick(form.MainButton);
    };
    OpenRecordEditorForInsert(articles, false, false, nullptr, false, false);

    // No question at all: neither the fiscal pair nor an empty control field.
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" / ").toStdString();
    EXPECT_FALSE(codeShown.isEmpty());

    // The saved article carries the automatic code in its code field and nothing in the prices.
    ASSERT_EQ(articles->Elements.size(), 1u);
    ASSERT_TRUE(ApriArchivio(articles, true, true));
    const QString onDisk = ReadArchiveRecordAt(articles, 0).text;
    ASSERT_TRUE(CHIUDI_ARC_REC(articles));
    EXPECT_EQ(roleValue(articles, onDisk, 1), codeShown);
    EXPECT_EQ(roleValue(articles, onDisk, 3), QStringLiteral("Vite M8"));
    for (const int priceRole : {6, 7, 8})
        EXPECT_EQ(roleValue(articles, onDisk, priceRole), QString()) << "role " << priceRole;

    // The archive keeps these options through a new start.
    CloseWorkspace();
    InstallationType = 0;
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    EXPECT_EQ(ArticlesArchive->DAT.NUMC_CODICE_AUT, GetPredefinedFieldNumber(ArticlesArchive.get(), 1));
    EXPECT_FALSE(ArticlesArchive->DAT.ContrDuplPivaCodFiscOk);
    EXPECT_FALSE(ArticlesArchive->DAT.ControllarePivaOk);
    EXPECT_TRUE(CustomersArchive->DAT.ContrDuplPivaCodFiscOk);
}

}  // namespace
}  // namespace zel
