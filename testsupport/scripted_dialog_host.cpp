/*
 * Keeps scripts in a first-in, first-out queue and runs one for each question; a fixed answer is
 * queued as a script too, so both kinds share one order.
 */
#include "testsupport/scripted_dialog_host.h"

namespace zel::test {

void ScriptedDialogHost::QueueAnswer(int answer, bool tickDontShowAgain)
{
    queue_.push_back([answer, tickDontShowAgain](const DomandRequest&) {
        return DomandResult{answer, tickDontShowAgain};
    });
}

void ScriptedDialogHost::QueueScript(Script script)
{
    queue_.push_back(std::move(script));
}

QStringList ScriptedDialogHost::texts() const
{
    QStringList result;
    for (const ShownDomand& dialog : shown_)
        result << dialog.request.text;
    return result;
}

// The default answer stays as it was set.
void ScriptedDialogHost::Clear()
{
    queue_.clear();
    shown_.clear();
    beeps_ = 0;
}

DomandResult ScriptedDialogHost::ShowDomand(const DomandRequest& request)
{
    // Recorded before the script runs, so dialogs opened by the script come after it.
    const std::size_t index = shown_.size();
    shown_.push_back(ShownDomand{request, DomandResult{}, beeps_});
    DomandResult result{defaultAnswer_, false};
    if (!queue_.empty()) {
        // Taken off the queue before it runs, so a dialog opened by the script gets the next
        // entry.
        Script script = std::move(queue_.front());
        queue_.pop_front();
        result = script(request);
    }
    // Found again by index, since nested dialogs may have grown the vector and moved its elements.
    shown_[index].result = result;
    return result;
}

ScriptedDialogHost& InstallScriptedDialogHost()
{
    auto host = std::make_unique<ScriptedDialogHost>();
    ScriptedDialogHost& installed = *host;
    InstallDialogHost(std::move(host));
    return installed;
}

}  // namespace zel::test
