#pragma once

// The record editor's photo page "Foto": showing the element's photo and the photo commands. The
// photo flags are in the editor session (photoChanged, photoDeleted).

#include <QString>

namespace zel {

struct RecArchivio;
struct ELEM;

// Shows the current element's photo (centred when asked); hides it without an element.
void ShowEditorPhoto(bool centre);
void HideEditorPhoto();
// Fits and centres the picture shown in the photo page.
void CentreEditorPhoto();
void InsertEditorPhoto();
// "Inserisci": a JPEG chosen in the folder of the last choice, which becomes the next start; empty
// when cancelled. Shared by the editor and the search window.
QString ChoosePhotoFile();
void DeleteEditorPhoto();
// A picture on the clipboard; without one, warn tells the user (the button does, the paste of the
// clipboard file does not).
void PasteEditorPhoto(bool warn = true);
void CopyEditorPhoto();
void LoadEditorPhotoFromFolder();
// Writes the photo shown as the photo of `element` (on save, while it is shown).
void WriteShownPhoto(const RecArchivio* archive, const ELEM* element);

}  // namespace zel
