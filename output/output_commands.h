#pragma once

// The output forms the main window opens: e-mail and letters to the chosen records, the letter editor.

#include "output/email_form.h"

#include <QString>
#include <QStringList>

namespace zel {

struct ELEM;
struct RecArchivio;

// The letter-model list "Lettere/Documenti" of an archive (letter_model_list_form.cpp).
void ShowLetterModelList(RecArchivio* archive, bool printMode, bool askSearch, bool singleRecord, bool emailTextMode,
                         bool checkArchivesLoaded);
// "Word Interno" on no file, with the e-mail address of the record it was opened from (letter_editor_form.cpp).
void OpenLetterEditorOnFile(const QString& emailRecipient);

}  // namespace zel
