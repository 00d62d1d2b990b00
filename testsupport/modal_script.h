#pragma once

// A test's script for the next form shown modally: the form must be of the given type, the actions
// run on it through its handlers, and what they return is the form's answer. Another form than the
// one scripted fails the test (it is closed unanswered, as Rejected), and so does a scripted form that
// never shows before the test ends (checked by ProgramFolderTest).

#include "core/modal_forms.h"

#include <QDialog>

#include <memory>
#include <source_location>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace zel::test {

namespace modal_script_detail {

struct ScriptState {
    std::string form;  // the scripted form's type, readable
    std::source_location where;  // where the test scripted it
    bool mustShow = true;
    int shown = 0;
};

// A new state, kept until the test's check.
std::shared_ptr<ScriptState> Register(const std::type_info& form, bool mustShow, const std::source_location& where);
void ReportOtherForm(const ScriptState& state, const QDialog& shown);

template <class Form, class Actions>
void Install(Actions&& actions, bool mustShow, const std::source_location& where)
{
    static_assert(std::is_base_of_v<QDialog, Form>, "a modal script acts on a form");
    auto state = Register(typeid(Form), mustShow, where);
    InstallModalFormRunner([state, actions = std::forward<Actions>(actions)](QDialog& dialog) mutable -> int {
        auto* form = dynamic_cast<Form*>(&dialog);
        if (!form) {
            ReportOtherForm(*state, dialog);
            return QDialog::Rejected;
        }
        ++state->shown;
        if constexpr (std::is_void_v<std::invoke_result_t<Actions&, Form&>>) {
            actions(*form);
            return form->result();
        } else {
            return static_cast<int>(actions(*form));
        }
    });
}

}  // namespace modal_script_detail

// Every form shown modally from now on (until another runner is installed) must be a Form, and one
// must show before the test ends. The actions get the form; their result, when they return one, is the
// form's answer, else the form's own result.
template <class Form, class Actions>
void ScriptModalForm(Actions&& actions, const std::source_location& where = std::source_location::current())
{
    modal_script_detail::Install<Form>(std::forward<Actions>(actions), true, where);
}

// As ScriptModalForm, for a form the test may rightly never see.
template <class Form, class Actions>
void ScriptModalFormIfShown(Actions&& actions, const std::source_location& where = std::source_location::current())
{
    modal_script_detail::Install<Form>(std::forward<Actions>(actions), false, where);
}

// Fails the running test for every script that had to show its form and did not; forgets them all.
void CheckModalScripts();
// Forgets the scripts without a check (a new test starts).
void ForgetModalScripts();

}  // namespace zel::test
