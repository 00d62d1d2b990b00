#pragma once

// The output forms the main window opens: e-mail and letters to the chosen records, the letter editor.

#include <QString>
#include <QStringList>

namespace zel {

struct ELEM;
struct RecArchivio;

void EmailSearchedRecords(RecArchivio* archive, int mode);
void ShowLetterModelList(RecArchivio* archive, int a, int b, int c, int d, int e, int f);
void OpenLetterEditorOnFile(const QString& text);
// The mail form "Gestore di Posta Elettronica" with a message prepared (archive and element for its
// templates); mode 1 only sets the account.
int ComposeEmail(const QString& to, const QString& cc, const QString& bcc, RecArchivio* archive, ELEM* element,
                 const QStringList& attachments, int mode, const QString& body, const QString& subject);

}  // namespace zel
