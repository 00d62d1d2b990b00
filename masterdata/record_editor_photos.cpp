/*
 * Shows the element's photo in the editor's frame and carries out the commands that insert, paste,
 * copy or delete it. Inserting, pasting and deleting change the frame and set photoChanged or
 * photoDeleted in the session; the element's own photo file follows when SaveEditedElement
 * succeeds and reads those flags. WriteShownPhoto is the step that writes the picture from the
 * frame to that file.
 */
#include "masterdata/record_editor_photos.h"

#include "archive/element_photos.h"
#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "masterdata/element_photos.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace zel {

namespace {

TFrameVsFt* frame()
{
    return RecordEditorForm()->PhotoView;
}

bool photoBoxTicked()
{
    return RecordEditorForm()->ShowPhotoBox->isChecked();
}

// The new picture must already be in the frame; the flag then keeps ShowEditorPhoto from replacing
// it with the stored one.
void takeNewPicture()
{
    EditorSession.photoChanged = true;
    frame()->CentraFoto();
}

}  // namespace

void ShowEditorPhoto(bool centre)
{
    const RecordEditorSession& s = EditorSession;
    TFrameVsFt* f = frame();
    // The editor's "Visualizza la Foto" and the frame's own box say the same.
    f->CheckBox1->setChecked(photoBoxTicked());
    // The picture is hidden, not cleared, while the box is unticked, so ticking the box again
    // brings the unsaved picture back.
    if (s.photoChanged && f->HasPicture()) {
        // A picture chosen and not saved yet stays what is shown.
        f->Image1->setVisible(photoBoxTicked());
        if (centre)
            f->CentraFoto();
        return;
    }
    // In every other case the frame is cleared, or the photo of the previous element would stay on
    // screen.
    if (s.archive && s.archive->DAT.GestFotoOk && s.element && photoBoxTicked())
        f->LeggiFoto(s.archive, s.element, centre);
    else
        f->ClearPicture();
}

void HideEditorPhoto()
{
    frame()->ClearPicture();
}

void CentreEditorPhoto()
{
    frame()->CentraFoto();
}

QString ChoosePhotoFile()
{
    RecordEditorSession& s = EditorSession;
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("Inserisci");
    request.folder = s.pictureFolder.isEmpty() ? ArchiveRootFolder : s.pictureFolder;
    request.filter = QStringLiteral("All (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg|JPEG Image File "
                                    "(*.jpeg)|*.jpeg");
    // A cancelled dialog and an empty name both leave the remembered folder as it was.
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen || chosen->isEmpty())
        return QString();
    s.pictureFolder = ExtractFolderWithSeparator(*chosen);
    return *chosen;
}

void InsertEditorPhoto()
{
    const QString chosen = ChoosePhotoFile();
    if (chosen.isEmpty())
        return;
    frame()->LeggiFotoDaFile(chosen);
    takeNewPicture();
}

void DeleteEditorPhoto()
{
    // Marks the deletion and empties the frame; the file itself is removed when the element is
    // saved.
    EditorSession.photoDeleted = true;
    frame()->ClearPicture();
}

void PasteEditorPhoto(bool warn)
{
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) {
        if (warn)
            ShowWarning(QStringLiteral("L’immagine contenuta negli appunti non è compatibile"));
        return;
    }
    // The clipboard's bitmap, then its JPEG conversion, as files of the temporary folder.
    const QString bitmap = JoinTempFolder(QStringLiteral("Image.bmp"));
    const QString jpeg = JoinTempFolder(QStringLiteral("Image.jpg"));
    // The frame loads from a file, so the image goes to disk first. The JPEG is tried only after
    // the bitmap was written, and both names are fixed, so each paste overwrites the last.
    if (!image.save(NativePath(bitmap), "BMP") || !QImage(NativePath(bitmap)).save(NativePath(jpeg), "JPEG")) {
        ShowError(QStringLiteral("File [") + jpeg + QStringLiteral("] non scrivibile"));
        return;
    }
    frame()->LeggiFotoDaFile(jpeg);
    takeNewPicture();
}

void CopyEditorPhoto()
{
    TFrameVsFt* f = frame();
    if (!f->PictureShown())
        return;
    const WaitCursor wait;
    QApplication::clipboard()->setImage(f->Picture());
}

void LoadEditorPhotoFromFolder()
{
    const RecordEditorSession& s = EditorSession;
    if (!s.archive)
        return;
    const int n = GetPredefinedFieldNumber(s.archive, s.archive->DAT.NcPrcCrt);
    if (!IsEditorField(n))
        return;
    const QString path = GetFieldValue(n);
    if (path.isEmpty() || !FileExists(path))
        return;
    frame()->LeggiFotoDaFile(path);
    // Set before the click, because click() runs the button's handlers at once and they must find
    // the picture marked as new.
    EditorSession.photoChanged = true;
    RecordEditorForm()->MainButton->click();
}

// An empty frame writes nothing and leaves the stored file alone. A failed write is reported here
// but not returned, so the element's save still counts as done.
void WriteShownPhoto(const RecArchivio* archive, const ELEM* element)
{
    TFrameVsFt* f = frame();
    if (!element || !f->HasPicture())
        return;
    const QString path = GetElementPhotoPath(archive, element);
    if (!f->SavePicture(path)) {
        TakeIOResult();
        ShowError(QStringLiteral("La foto non è stata salvata: file [") + path + QStringLiteral("] non scrivibile"));
    }
}

}  // namespace zel
