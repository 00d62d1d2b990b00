#pragma once

// The output forms the main window opens: e-mail and letters to the chosen records, the letter editor.

#include <QString>

namespace zel {

struct RecArchivio;

void EmailSearchedRecords(RecArchivio* archive, int mode);
void ShowLetterModelList(RecArchivio* archive, int a, int b, int c, int d, int e, int f);
void OpenLetterEditorOnFile(const QString& text);

}  // namespace zel
