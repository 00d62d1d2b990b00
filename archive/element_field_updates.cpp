#include "archive/element_field_updates.h"

#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/field_writes.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/text_utils.h"

#include <QDir>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdlib>

namespace zel {

namespace {

// Walks the selected elements from the cursor to the end under one write take of the record file,
// each record read back from disk first; change returns whether the record is to be saved.
template <typename Change>
bool ChangeSelectedElements(RecArchivio* archive, int role, bool report, Change change)
{
    const int n = GetPredefinedFieldNumber(archive, role);
    if (n <= 0) {
        if (report)
            ShowError(QStringLiteral("Campo anagrafica non definito"));
        return false;
    }
    if (!HasCursorElement(archive) || !ApriArchivio(archive, true, false))
        return true;
    for (ELEM* element = archive->PElemtr; element; element = element->Psucc) {
        if (!element->ValidoSel)
            continue;
        REC_254 record;
        ReadArchiveRecord(archive, element->NUM_REC, record);
        if (change(record.s, n))
            UpdateElementRecord(archive, element, record.s);
    }
    CHIUDI_ARC_REC(archive);
    return true;
}

}  // namespace

void SetElementFieldAndSave(RecArchivio* archive, ELEM* element, int role, const QString& value)
{
    const int n = GetPredefinedFieldNumber(archive, role);
    // Told once the archive is closed again: a value its field cannot take keeps the field's value.
    FieldWriteWarning fieldWrites(QStringLiteral("Aggiornamento del campo \"") + GetArchiveFieldName(archive, n).trimmed() +
                                  u'"');
    if (n <= 0 || !element || !ApriArchivio(archive, true, false))
        return;
    REC_254 record;
    ReadArchiveRecord(archive, element->NUM_REC, record);
    SetArchiveFieldText(archive, record.s, value, n);
    UpdateElementRecord(archive, element, record.s);
    CHIUDI_ARC_REC(archive);
}

bool SetFieldForSelectedElements(RecArchivio* archive, int role, const QString& value, bool report)
{
    return ChangeSelectedElements(archive, role, report, [&](QString& record, int n) {
        SetArchiveFieldText(archive, record, value, n);
        return true;
    });
}

bool ClearNegativeFieldForSelected(RecArchivio* archive, int role, bool report)
{
    return ChangeSelectedElements(archive, role, report, [&](QString& record, int n) {
        double value = 0;
        if (!GetArchiveFieldAsNumber(archive, value, record, n) || value >= 0)
            return false;
        SetArchiveFieldText(archive, record, QString(), n);
        return true;
    });
}

}  // namespace zel
