#include "output/output_commands.h"

#include "core/message_dialogs.h"

namespace zel {

void EmailSearchedRecords(RecArchivio* /*archive*/, int /*mode*/)
{
    // pending: the e-mail form comes with the output services.
    ShowNotYetAvailable();
}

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

int ComposeEmail(const QString& /*to*/, const QString& /*cc*/, const QString& /*bcc*/, RecArchivio* /*archive*/,
                 ELEM* /*element*/, const QStringList& /*attachments*/, int /*mode*/, const QString& /*body*/,
                 const QString& /*subject*/)
{
    // pending: the mail form comes with the output services.
    ShowNotYetAvailable();
    return 0;
}

}  // namespace zel
