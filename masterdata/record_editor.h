#pragma once

// The record editor's entry routines: every element of every master-data archive is inserted,
// modified, viewed or deleted through them. Callers read `RecordEditorSaved` afterwards.

#include <QString>

namespace zel {

struct RecArchivio;
struct ELEM;

// Set when the user confirmed the main button or saved; the result of OpenRecordEditorForElement.
extern bool& RecordEditorSaved;

// Preset lists of a new element (pipe lists: each entry followed by "|"), and a whole record text
// used only when an insert asks for it.
extern QString& RecordPresetRoles;
extern QString& RecordPresetOffsets;
extern QString& RecordPresetValues;
extern QString& RecordPresetTemplate;

// "Inserisci in successione": kept for the program session only.
extern bool& RecordEditorInsertInSuccession;

void OpenRecordEditorForInsert(RecArchivio* archive, bool applyPresets, bool allowSuccession,
                               ELEM* sourceElement, bool silent, bool useTemplate);
// mode 0 modify, 1 view, 2 delete, 3 modify in production-batch mode.
void OpenRecordEditorForSearched(RecArchivio* archive, int mode);
// mode 0 modify, 1 view, 2 delete. Returns the saved flag.
bool OpenRecordEditorForElement(RecArchivio* archive, ELEM* element, int mode, int statementFlag,
                                bool allowStatement);

void ClearRecordPresets();
void AddRecordPresetAt(const QString& value, int role, int offset);
void AddRecordPreset(const QString& value, int role);

}  // namespace zel
