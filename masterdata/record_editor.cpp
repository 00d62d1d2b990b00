#include "masterdata/record_editor.h"

#include "core/global_state.h"

namespace zel {

bool RecordEditorSaved = false;
QString RecordPresetRoles;
QString RecordPresetOffsets;
QString RecordPresetValues;
QString RecordPresetTemplate;

namespace {
const StateResetRegistration resetRecordEditorState([] {
    RecordEditorSaved = false;
    RecordPresetRoles.clear();
    RecordPresetOffsets.clear();
    RecordPresetValues.clear();
    RecordPresetTemplate.clear();
});
}  // namespace

// pending: the record editor form.
void OpenRecordEditorForInsert(RecArchivio*, bool, bool, ELEM*, bool, bool)
{
    RecordEditorSaved = false;
}

// pending: the record editor form.
void OpenRecordEditorForSearched(RecArchivio*, int)
{
    RecordEditorSaved = false;
}

// pending: the record editor form.
bool OpenRecordEditorForElement(RecArchivio*, ELEM*, int, int, bool)
{
    RecordEditorSaved = false;
    return false;
}

// pending: the preset lists.
void ClearRecordPresets()
{
    RecordPresetRoles.clear();
    RecordPresetOffsets.clear();
    RecordPresetValues.clear();
}

// pending: the preset lists.
void AddRecordPresetAt(const QString&, int, int) {}

void AddRecordPreset(const QString& value, int role)
{
    AddRecordPresetAt(value, role, 0);
}

}  // namespace zel
