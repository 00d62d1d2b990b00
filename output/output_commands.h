#pragma once

// The output forms the main window opens: e-mail and letters to the chosen records, the letter editor.

#include "output/email_form.h"

#include <QString>
#include <QStringList>

namespace zel {

struct ELEM;
struct RecArchivio;

void ShowLetterModelList(RecArchivio* archive, int a, int b, int c, int d, int e, int f);
void OpenLetterEditorOnFile(const QString& text);

}  // namespace zel
