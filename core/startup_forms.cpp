/*
 * Keeps one process-wide list of start-up forms, one row per name, and hands out copies sorted by
 * place.
 */
#include "core/startup_forms.h"

#include <algorithm>

namespace zel {
namespace {

std::vector<StartupForm>& Registered()
{
    static std::vector<StartupForm> forms;
    return forms;
}

}  // namespace

void RegisterStartupForm(int place, const QString& name, std::function<void()> create)
{
    std::vector<StartupForm>& forms = Registered();
    auto same = std::find_if(forms.begin(), forms.end(), [&](const StartupForm& f) { return f.name == name; });
    if (same != forms.end())
        forms.erase(same);
    forms.push_back({place, name, std::move(create)});
}

std::vector<StartupForm> StartupForms()
{
    std::vector<StartupForm> forms = Registered();
    // Sorts a copy, so the stored rows keep their registration order, which the stable sort
    // preserves between equal places.
    std::stable_sort(forms.begin(), forms.end(),
                     [](const StartupForm& a, const StartupForm& b) { return a.place < b.place; });
    return forms;
}

}  // namespace zel
