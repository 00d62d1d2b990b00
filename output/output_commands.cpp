#include "output/output_commands.h"

#include "core/message_dialogs.h"

namespace zel {

void ShowLetterModelList(RecArchivio* /*archive*/, int /*a*/, int /*b*/, int /*c*/, int /*d*/, int /*e*/, int /*f*/)
{
    // pending: the letter models come with the output services.
    ShowNotYetAvailable();
}

void OpenLetterEditorOnFile(const QString& /*text*/)
{
    // pending: the letter editor comes with the output services.
    ShowNotYetAvailable();
}

}  // namespace zel
