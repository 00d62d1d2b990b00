#include "masterdata/record_editor_photos.h"

namespace zel {

// pending: the photo frame of the editor and its commands.
void ShowEditorPhoto(bool) {}
void HideEditorPhoto() {}
void CentreEditorPhoto() {}
void InsertEditorPhoto() {}
void DeleteEditorPhoto() {}
void PasteEditorPhoto() {}
void CopyEditorPhoto() {}
void LoadEditorPhotoFromFolder() {}
void WriteShownPhoto(const RecArchivio*, const ELEM*) {}

}  // namespace zel
