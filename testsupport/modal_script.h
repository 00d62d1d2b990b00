#pragma once

// A test's script for the forms shown modally: each form must be of a scripted type, the actions run
// on it through its handlers, and what they return is the form's answer. Another form than the ones
// scripted fails the test (it is closed unanswered, as Rejected), and so does a scripted form that
// never shows before the test ends (checked by ProgramFolderTest).
//
//   ScriptModalForm<A>(actions)               every form shown is an A (any number, at least one)
//   ScriptModalFormIfShown<A>(actions)        the same, for an A the test may rightly never see
//   ScriptModalForms(On<A>(...), On<B>(...))  every form shown is an A or a B, in any order and number;
//                                             each must show once at least (OnIfShown: may not show)
//   ScriptModalFormSequence(On<A>(...), On<B>(...))
//                                             an A, then a B, each once, and no form after them; a
//                                             form opened from inside A's actions is the next step
//   ExpectNoModalForm()                       no form may show at all
//   CloseEveryModalForm(seen)                 a sweep over commands: every form is closed unanswered
//                                             after `seen` has looked at it; nothing is checked
//   ModalFormQueue                            forms expected in order, added step by step as a long
//                                             test goes on

#include "core/modal_forms.h"

#include <QDialog>

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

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
// For a script over several forms: what it waited for, in words ("A or B", "nothing more").
void ReportUnscriptedForm(const std::source_location& where, const std::string& awaited, const QDialog& shown);
std::string ReadableType(const std::type_info& type);

template <class Form, class Actions>
int Answer(Form& form, Actions& actions)
{
    if constexpr (std::is_void_v<std::invoke_result_t<Actions&, Form&>>) {
        actions(form);
        return static_cast<QDialog&>(form).result();  // a form may name a field "result"
    } else {
        return static_cast<int>(actions(form));
    }
}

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
        return Answer(*form, actions);
    });
}

}  // namespace modal_script_detail

// One form of a script over several: its type and the actions run on it.
template <class Form, class Actions>
struct ModalStep {
    static_assert(std::is_base_of_v<QDialog, Form>, "a modal script acts on a form");
    using FormType = Form;
    Actions actions;
    bool mustShow = true;
    std::source_location where;

    static bool IsMine(QDialog& dialog) { return dynamic_cast<Form*>(&dialog) != nullptr; }
    // Counts the showing before the actions run; the dialog is a Form (IsMine).
    int Run(QDialog& dialog, modal_script_detail::ScriptState& state)
    {
        ++state.shown;
        return modal_script_detail::Answer(dynamic_cast<Form&>(dialog), actions);
    }
};

template <class Form, class Actions>
ModalStep<Form, std::decay_t<Actions>> On(Actions&& actions,
                                          const std::source_location& where = std::source_location::current())
{
    return {std::forward<Actions>(actions), true, where};
}

template <class Form, class Actions>
ModalStep<Form, std::decay_t<Actions>> OnIfShown(Actions&& actions,
                                                 const std::source_location& where = std::source_location::current())
{
    return {std::forward<Actions>(actions), false, where};
}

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

namespace modal_script_detail {

// The step at `index` of the tuple, called with f(step, I).
template <class Tuple, class F>
void AtIndex(Tuple& steps, std::size_t index, F&& f)
{
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((I == index ? void(f(std::get<I>(steps), I)) : void()), ...);
    }(std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

template <class... Steps>
auto RegisterSteps(const Steps&... steps)
{
    return std::array<std::shared_ptr<ScriptState>, sizeof...(Steps)>{
        Register(typeid(typename Steps::FormType), steps.mustShow, steps.where)...};
}

}  // namespace modal_script_detail

// Every form shown modally from now on must be of one of the steps' types, and goes to the first step
// of its type; each step must show once at least unless it is an OnIfShown.
template <class... Steps>
void ScriptModalForms(Steps... steps)
{
    static_assert(sizeof...(Steps) > 0, "a script names its forms");
    using namespace modal_script_detail;
    const auto states = RegisterSteps(steps...);
    std::string awaited;
    for (const auto& state : states)
        awaited += (awaited.empty() ? "" : " or ") + state->form;
    const std::source_location where = std::get<0>(std::tie(steps...)).where;
    auto shared = std::make_shared<std::tuple<Steps...>>(std::move(steps)...);
    InstallModalFormRunner([states, awaited, where, shared](QDialog& dialog) {
        for (std::size_t at = 0; at < sizeof...(Steps); ++at) {
            std::optional<int> answer;
            AtIndex(*shared, at, [&](auto& step, std::size_t i) {
                if (step.IsMine(dialog))
                    answer = step.Run(dialog, *states[i]);
            });
            if (answer)
                return *answer;
        }
        ReportUnscriptedForm(where, awaited, dialog);
        return int(QDialog::Rejected);
    });
}

// The forms shown modally from now on are the steps' forms, one each, in order, and no other after
// them. An OnIfShown step that another form passes is skipped. The step counts as done before its
// actions run, so a form opened from inside them is the next step's.
template <class... Steps>
void ScriptModalFormSequence(Steps... steps)
{
    static_assert(sizeof...(Steps) > 0, "a script names its forms");
    using namespace modal_script_detail;
    const auto states = RegisterSteps(steps...);
    const std::source_location where = std::get<sizeof...(Steps) - 1>(std::tie(steps...)).where;
    auto next = std::make_shared<std::size_t>(0);
    auto shared = std::make_shared<std::tuple<Steps...>>(std::move(steps)...);
    InstallModalFormRunner([states, where, next, shared](QDialog& dialog) {
        for (; *next < sizeof...(Steps); ++*next) {
            const std::size_t at = *next;
            bool mine = false;
            AtIndex(*shared, at, [&](auto& step, std::size_t) { mine = step.IsMine(dialog); });
            if (mine) {
                ++*next;
                int answer = QDialog::Rejected;
                AtIndex(*shared, at, [&](auto& step, std::size_t i) { answer = step.Run(dialog, *states[i]); });
                return answer;
            }
            if (states[at]->mustShow) {
                ReportOtherForm(*states[at], dialog);
                return int(QDialog::Rejected);
            }
        }
        ReportUnscriptedForm(where, "no form after the scripted sequence", dialog);
        return int(QDialog::Rejected);
    });
}

// For a long test that meets its forms as it goes (a walk through the whole program): each step adds
// the forms it expects, in their order, then acts. Every form shown must be the first one awaited
// (a form opened from inside its actions meets the next); another form, or any form when none is
// awaited, fails the test and is closed unanswered. A form still awaited at AllShown or at the end of
// the test fails it too.
//
//   ModalFormQueue forms;  forms.Install();
//   forms.Expect<A>(actions);  forms.Expect<B>(actions);  ...act...;  forms.AllShown();
class ModalFormQueue {
public:
    // Makes the queue the runner of the forms shown from now on; again after another runner.
    void Install(const std::source_location& where = std::source_location::current());

    // The next form awaited after those already queued is a Form, answered as ScriptModalForm does.
    template <class Form, class Actions>
    void Expect(Actions&& actions, const std::source_location& where = std::source_location::current())
    {
        static_assert(std::is_base_of_v<QDialog, Form>, "a modal script acts on a form");
        Step step;
        step.state = modal_script_detail::Register(typeid(Form), true, where);
        step.isMine = [](QDialog& dialog) { return dynamic_cast<Form*>(&dialog) != nullptr; };
        step.run = [actions = std::forward<Actions>(actions)](QDialog& dialog) mutable {
            return modal_script_detail::Answer(dynamic_cast<Form&>(dialog), actions);
        };
        steps_->push_back(std::move(step));
    }

    // Fails the test for every form still awaited, and forgets them.
    void AllShown(const std::source_location& where = std::source_location::current());

    // The forms' types shown through the queue so far, in order, readable.
    const std::vector<std::string>& Shown() const { return *shown_; }

private:
    struct Step {
        std::shared_ptr<modal_script_detail::ScriptState> state;
        std::function<bool(QDialog&)> isMine;
        std::function<int(QDialog&)> run;
    };
    std::shared_ptr<std::deque<Step>> steps_ = std::make_shared<std::deque<Step>>();
    std::shared_ptr<std::vector<std::string>> shown_ = std::make_shared<std::vector<std::string>>();
};

// No form may show from now on: one that does fails the test and is closed unanswered.
void ExpectNoModalForm(const std::source_location& where = std::source_location::current());

// For a sweep that runs every command of a list and closes whatever form each opens: every form is
// closed unanswered (Rejected) after `seen`, when given, has looked at it.
void CloseEveryModalForm(std::function<void(QDialog&)> seen = {});

// Fails the running test for every script that had to show its form and did not; forgets them all.
void CheckModalScripts();
// Forgets the scripts without a check (a new test starts).
void ForgetModalScripts();

}  // namespace zel::test
