#pragma once

// The record editor as the tests drive it: each modal run shows the editor, hands it to the test's
// action and closes it unsaved if the action left it open; the tear-down leaves no editor behind.

#include "core/modal_forms.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_session.h"
#include "testsupport/modal_script.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <functional>

namespace zel::test {

// act may be empty or changed between runs; shows, when given, counts the editor's runs. Another
// form than the editor fails the test.
inline void InstallRecordEditorRunner(const std::function<void(TFormInser&)>& act, int* shows = nullptr)
{
    ScriptModalFormIfShown<TFormInser>([&act, shows](TFormInser& editor) {
        TFormInser* form = &editor;
        if (shows)
            ++*shows;
        form->show();
        if (act)
            act(*form);
        // Whatever the action did, the modal show ends here.
        if (form->isVisible()) {
            EditorSession.modified = false;
            form->close();
        }
        return int(QDialog::Rejected);
    });
}

// The editor hidden and the session let go of its archive and element.
inline void CloseRecordEditorSession()
{
    InstallModalFormRunner(nullptr);
    if (RecordEditorFormExists())
        RecordEditorForm()->hide();
    EditorSession.archive = nullptr;
    EditorSession.element = nullptr;
}

}  // namespace zel::test
