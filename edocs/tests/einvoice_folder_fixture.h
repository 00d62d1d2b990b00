#pragma once

// What the tests of the e-invoice records, their forms and their workflow share: a program folder
// with the XML folder, file dialogs answered by the test, and the checks every record form passes
// (the question on closing, the time stamp's copy and paste, "Annulla").

#include "archive/file_dialogs.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shell_open.h"
#include "core/slot_file.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "edocs/einvoice_record_form.h"
#include "documents/document_parameters.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace zel::test {

// A record form's case of the question on closing: what is done in the shown form, the answer
// queued (-1 for no question) and whether the record ends up saved.
template <class Form>
struct SaveQuestionCase {
    const char* name;
    std::function<void(Form&)> act;
    int answer;
    bool saved;
};

// XmlFolder is "Xml/" of the program folder; no waits; a file dialog keeps its request and answers
// `picked`, nothing while that is empty.
class EInvoiceFolderTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        XmlFolder = path("Xml/");
        QDir().mkpath(XmlFolder);
        SetWaitSecondsHandler([](double) {});
        InstallFileDialogChooser([this](const FileDialogRequest& request) -> std::optional<QString> {
            requests.push_back(request);
            if (picked.isEmpty())
                return std::nullopt;
            return picked;
        });
    }
    void TearDown() override
    {
        SetWaitSecondsHandler(nullptr);
        InstallFileDialogChooser(nullptr);
        InstallShellOpenHandler(nullptr);
        InstallModalFormRunner(nullptr);
        ProgramFolderTest::TearDown();
    }

    // Sales invoice 12 of 05/03/2019 in the series, an electronic one, on the working date
    // 08/03/2019; the signature and certified-mail settings on, numbers without letters.
    static void setIssuedInvoice(int series)
    {
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2019;
        SetCurrentSeriesIndex(series);
        TodayDay = 8;
        TodayMonth = 3;
        TodayYear = 2019;
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = 12;
        h.NUM_FATT = 12;
        h.DGG = 5;
        h.DMM = 3;
        h.DAA = 2019;
        h.FatturaPaOk = true;
        EInvoiceSignatureOption = true;
        EInvoicePecOption = true;
        DocumentParameters.AlphanumericNumbering = false;
    }

    // Each case edits the record afresh (no record file; prepare, when given, first): a question
    // only where an answer is queued, the record file only when saved.
    template <class Form>
    void expectSaveQuestions(const std::vector<SaveQuestionCase<Form>>& cases, bool (*edit)(),
                             QString (*recordFile)(), void (*prepare)() = nullptr)
    {
        for (const SaveQuestionCase<Form>& c : cases) {
            SCOPED_TRACE(c.name);
            if (prepare)
                prepare();
            QFile::remove(recordFile());
            dialogs().Clear();
            if (c.answer >= 0)
                dialogs().QueueAnswer(c.answer);
            test::ScriptModalForm<Form>([&](Form& shown) {
                shown.show();
                c.act(shown);
                return 0;
            });
            EXPECT_EQ(edit(), c.saved);
            EXPECT_EQ(dialogs().shown().size(), c.answer >= 0 ? 1u : 0u);
            EXPECT_EQ(FileExists(recordFile()), c.saved);
        }
    }

    // The form as its edit opens it, without the modal loop.
    static void openRecordForm(EInvoiceRecordForm& form, const std::function<void()>& prepare)
    {
        form.Saved = false;
        prepare();
        form.ShowRecord();
        form.OpeningSnapshot = form.Snapshot();
        form.show();
    }

    // "Copia" shows once both time stamp values are filled, "Incolla" once they were copied, and
    // puts them back.
    static void expectTimeStampCopyPaste(EInvoiceRecordForm& form, QLineEdit* file, QLineEdit* date,
                                         const QString& dateText)
    {
        file->setText("marca.tsr");
        EXPECT_TRUE(form.Button_Copia->isHidden());
        date->setText(dateText);
        EXPECT_FALSE(form.Button_Copia->isHidden());
        EXPECT_TRUE(form.Button_Incolla->isHidden());
        form.Button_CopiaClick();
        EXPECT_FALSE(form.Button_Incolla->isHidden());
        file->clear();
        date->clear();
        form.Button_IncollaClick();
        EXPECT_EQ(file->text(), "marca.tsr");
    }

    // "Annulla" to the question keeps the changed form open; once saved it closes.
    void expectCancelKeepsTheFormOpen(EInvoiceRecordForm& form)
    {
        dialogs().Clear();
        dialogs().QueueAnswer(kAnswerCancel);
        form.Button_ChiudiClick();
        EXPECT_TRUE(form.isVisible());
        form.Saved = true;
        form.Button_ChiudiClick();
        EXPECT_FALSE(form.isVisible());
    }

    QString picked;
    std::vector<FileDialogRequest> requests;
};

}  // namespace zel::test
