#include "testsupport/modal_script.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <vector>

namespace zel::test {

namespace {

std::vector<std::shared_ptr<modal_script_detail::ScriptState>>& Scripts()
{
    static std::vector<std::shared_ptr<modal_script_detail::ScriptState>> scripts;
    return scripts;
}

std::string Readable(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string readable = status == 0 && name ? name : type.name();
    std::free(name);
    return readable;
}

}  // namespace

namespace modal_script_detail {

std::shared_ptr<ScriptState> Register(const std::type_info& form, bool mustShow, const std::source_location& where)
{
    auto state = std::make_shared<ScriptState>();
    state->form = Readable(form);
    state->mustShow = mustShow;
    state->where = where;
    Scripts().push_back(state);
    return state;
}

void ReportOtherForm(const ScriptState& state, const QDialog& shown)
{
    ADD_FAILURE_AT(state.where.file_name(), int(state.where.line()))
        << "the script waits for the form " << state.form << ", but " << Readable(typeid(shown)) << " \""
        << shown.windowTitle().toStdString() << "\" was shown";
}

}  // namespace modal_script_detail

void CheckModalScripts()
{
    for (const auto& state : Scripts())
        if (state->mustShow && state->shown == 0)
            ADD_FAILURE_AT(state->where.file_name(), int(state->where.line()))
                << "the scripted form " << state->form << " was never shown";
    Scripts().clear();
}

void ForgetModalScripts()
{
    Scripts().clear();
}

}  // namespace zel::test
