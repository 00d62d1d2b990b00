#pragma once

// The viewer's messages: the system's plain message box, set up at start with the message family's
// plain mode (no translation, every error shown, no error list).

#include "core/message_dialogs.h"

namespace zel::viewer {

class PlainMessageBoxHost : public DialogHost {
public:
    DomandResult ShowDomand(const DomandRequest& request) override;
    void Beep() override;
};

// The plain host and the plain mode, and the XML display in its viewer form.
void InstallViewerMessages();

}  // namespace zel::viewer
