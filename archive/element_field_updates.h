#pragma once

// The setters that change one field of one element, or of every selected element, and save it.

#include "archive/archive_model.h"

#include <QString>

namespace zel {

// One field of one element, read from disk, changed and saved.
void SetElementFieldAndSave(RecArchivio* archive, ELEM* element, int role, const QString& value);
// Every selected element from the cursor to the end: its record read from disk, the field set, saved,
// all under one write take of the record file. False (with report: "Campo anagrafica non definito")
// when the role has no field. An element whose field cannot take the value stays as it was; once the
// file is let go such elements are named with the field and the value (by the closing message of a
// run's FieldWriteReport, else in a warning).
bool SetFieldForSelectedElements(RecArchivio* archive, int role, const QString& value, bool report);
// The same walk; the field is emptied only where it reads as a number below 0.
bool ClearNegativeFieldForSelected(RecArchivio* archive, int role, bool report);

}  // namespace zel
