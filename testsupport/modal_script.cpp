/*
 * Answers modal forms from a test's script and reports the ones that do not fit it. Scripts that
 * await forms register a state in one process-wide list; the installed runner counts showings in
 * that state, and CheckModalScripts later compares the counts and empties the list. ModalFormQueue
 * adds an ordered queue whose runner takes off one step per matching form.
 */
#include "testsupport/modal_script.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <vector>

namespace zel::test {

namespace {

std::vector<std::shared_ptr<modal_script_detail::ScriptState>>& Scripts()
{
    // Built on first use, so it does not depend on the initialization order of other statics.
    static std::vector<std::shared_ptr<modal_script_detail::ScriptState>> scripts;
    return scripts;
}

}  // namespace

namespace modal_script_detail {

std::string ReadableType(const std::type_info& type)
{
    int status = 0;
    // The demangled name is a malloc buffer that must go to free; on failure it is null, which
    // free accepts, and the raw type name is used.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string readable = status == 0 && name ? name : type.name();
    std::free(name);
    return readable;
}

std::shared_ptr<ScriptState> Register(const std::type_info& form, bool mustShow, const std::source_location& where)
{
    auto state = std::make_shared<ScriptState>();
    state->form = ReadableType(form);
    state->mustShow = mustShow;
    state->where = where;
    // The list and the installed runner share ownership, so clearing the list leaves a runner that
    // is still installed with a valid state.
    Scripts().push_back(state);
    return state;
}

void ReportOtherForm(const ScriptState& state, const QDialog& shown)
{
    // Reported at the line that scripted the form. typeid on the reference names the dialog's
    // actual class, not QDialog.
    ADD_FAILURE_AT(state.where.file_name(), int(state.where.line()))
        << "the script waits for the form " << state.form << ", but " << ReadableType(typeid(shown)) << " \""
        << shown.windowTitle().toStdString() << "\" was shown";
}

void ReportUnscriptedForm(const std::source_location& where, const std::string& awaited, const QDialog& shown)
{
    ADD_FAILURE_AT(where.file_name(), int(where.line()))
        << "the script waits for " << awaited << ", but " << ReadableType(typeid(shown)) << " \""
        << shown.windowTitle().toStdString() << "\" was shown";
}

}  // namespace modal_script_detail

void ExpectNoModalForm(const std::source_location& where)
{
    InstallModalFormRunner([where](QDialog& dialog) {
        modal_script_detail::ReportUnscriptedForm(where, "no form", dialog);
        return int(QDialog::Rejected);
    });
}

void CloseEveryModalForm(std::function<void(QDialog&)> seen)
{
    InstallModalFormRunner([seen = std::move(seen)](QDialog& dialog) {
        if (seen)
            seen(dialog);
        return int(QDialog::Rejected);
    });
}

void ModalFormQueue::Install(const std::source_location& where)
{
    // Captures the shared containers instead of the queue object: steps added after Install are
    // seen, and the runner may outlive the queue.
    InstallModalFormRunner([steps = steps_, shown = shown_, where](QDialog& dialog) {
        // Recorded before any check, so forms that fail the test also appear in AllShown's
        // message.
        shown->push_back(modal_script_detail::ReadableType(typeid(dialog)));
        if (steps->empty()) {
            modal_script_detail::ReportUnscriptedForm(where, "no form", dialog);
            return int(QDialog::Rejected);
        }
        // On a mismatch the step stays at the front, so the awaited form can still arrive later.
        if (!steps->front().isMine(dialog)) {
            modal_script_detail::ReportOtherForm(*steps->front().state, dialog);
            return int(QDialog::Rejected);
        }
        // Taken off first: a form its actions open meets the next one awaited.
        Step step = std::move(steps->front());
        steps->pop_front();
        ++step.state->shown;
        // The step is a local by now, so its actions stay alive while nested forms change the
        // deque.
        return step.run(dialog);
    });
}

void ModalFormQueue::AllShown(const std::source_location& where)
{
    std::string shown;
    for (const std::string& form : *shown_)
        shown += (shown.empty() ? "" : ", ") + form;
    for (const Step& step : *steps_) {
        ADD_FAILURE_AT(where.file_name(), int(where.line()))
            << "the form " << step.state->form << " awaited from " << step.state->where.file_name() << ":"
            << step.state->where.line() << " was not shown; shown: " << shown;
        // Keeps CheckModalScripts from failing the test again for the same form.
        step.state->mustShow = false;  // told once
    }
    steps_->clear();
}

void CheckModalScripts()
{
    // A queue step that was not reached still has a count of 0, so it is caught here even if the
    // test did not call AllShown.
    for (const auto& state : Scripts())
        if (state->mustShow && state->shown == 0)
            ADD_FAILURE_AT(state->where.file_name(), int(state->where.line()))
                << "the scripted form " << state->form << " was never shown";
    // Emptied so that the next test does not answer for these scripts.
    Scripts().clear();
}

void ForgetModalScripts()
{
    Scripts().clear();
}

}  // namespace zel::test
