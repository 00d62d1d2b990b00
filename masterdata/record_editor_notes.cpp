/*
 * Connects the record editor to the element notes: the alert note, the notes window and the notes
 * text of the help panel. Archive, element and mode come from the shared EditorSession, and
 * without an archive or element nothing is shown. The notes are looked up by the element's
 * CodiceInt, while their summary sits in one of the element's own fields.
 */
#include "masterdata/record_editor_notes.h"

#include "archive/field_roles.h"
#include "core/grid_helpers.h"
#include "masterdata/element_notes.h"
#include "masterdata/record_editor_session.h"

#include <QTextEdit>

namespace zel {

namespace {

// Gives 0 without an archive; callers test the number with IsEditorField before they read the
// field.
int notesField()
{
    const RecArchivio* archive = EditorSession.archive;
    return archive ? GetPredefinedFieldNumber(archive, archive->DAT.NcNote) : 0;
}

// The element's name in the notes caption: the third row for articles, the first otherwise.
QString notesTitle()
{
    const RecArchivio* archive = EditorSession.archive;
    const int row = archive && archive->DAT.TipoArchArticoliOk ? 2 : 0;
    return GridCellText(FieldGrid(), row, kValueColumn);
}

}  // namespace

void ShowNoteAlert()
{
    RecordEditorSession& s = EditorSession;
    if (!s.archive || !s.element || !(s.modifyMode || s.viewMode) || !IsEditorField(notesField()))
        return;
    const QString value = GetFieldValue(notesField());
    if (!IsNoteAlert(value))
        return;
    // The alert discards the summary handed back, so showing it leaves the notes field as it was.
    QString unused;
    ShowElementNotes(notesTitle(), value, QString(), unused, false, true, s.element->CodiceInt, s.archive);
}

void ShowEditorNotes(const QString& firstLine, bool insertFirstLine)
{
    RecordEditorSession& s = EditorSession;
    if (!s.archive || !s.element || s.insertMode)
        return;
    const int field = notesField();
    const QString summary = IsEditorField(field) ? GetFieldValue(field) : QString();
    // Starts equal to the old summary, so a window that leaves it alone counts as no change below.
    QString newSummary = summary;
    WrapEditorCall([&] {
        ShowElementNotes(notesTitle(), summary, firstLine, newSummary, insertFirstLine, false, s.element->CodiceInt,
                         s.archive);
    });
    // Only a saved note changes the field (and so asks for the element to be saved).
    if (s.element && IsEditorField(field) && newSummary != summary) {
        SetFieldValueByRole(newSummary, s.archive->DAT.NcNote, 0);
        CopyValuesToPages();
        RefreshHelpPanel();
    }
}

void LoadEditorNotesText(QTextEdit* view)
{
    const RecordEditorSession& s = EditorSession;
    if (!view || !s.archive || !s.element)
        return;
    LoadElementNotes(s.archive, s.element->CodiceInt, view);
}

}  // namespace zel
