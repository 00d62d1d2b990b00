#pragma once

// The dialog host of the tests: it shows nothing, records every dialog the message family asks
// for (caption, text, picture, buttons) and every beep, and answers from a queue.

#include "core/message_dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace zel::test {

struct ShownDomand {
    DomandRequest request;
    DomandResult result;
    int beepsBefore = 0;  // beeps heard before this dialog was shown
};

class ScriptedDialogHost : public DialogHost {
public:
    // Runs while the dialog counts as open, so nested calls of the family see the open dialog.
    using Script = std::function<DomandResult(const DomandRequest&)>;

    // The next dialog gets this answer (and "Non visualizzare più questo messaggio" ticked or not).
    void QueueAnswer(int answer, bool tickDontShowAgain = false);
    void QueueScript(Script script);
    // The answer of a dialog with nothing queued; 0 (window closed) unless set.
    void SetDefaultAnswer(int answer) { defaultAnswer_ = answer; }

    const std::vector<ShownDomand>& shown() const { return shown_; }
    const ShownDomand& last() const { return shown_.back(); }
    QStringList texts() const;
    int beeps() const { return beeps_; }
    std::size_t pendingAnswers() const { return queue_.size(); }
    void Clear();

    DomandResult ShowDomand(const DomandRequest& request) override;
    void Beep() override { ++beeps_; }

private:
    std::deque<Script> queue_;
    std::vector<ShownDomand> shown_;
    int beeps_ = 0;
    int defaultAnswer_ = kAnswerCancel;
};

// Installs a fresh scripted host as the family's host and returns it; valid until the next
// install or state reset.
ScriptedDialogHost& InstallScriptedDialogHost();

}  // namespace zel::test
