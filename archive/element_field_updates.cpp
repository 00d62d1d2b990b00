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
#include "core/program_logs.h"
#include "core/random_source.h"
#include "core/text_utils.h"

#include <QDir>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace zel {

namespace {

// Walks the selected elements from the cursor to the end under one write take of the record file,
// each record read back from disk first. change returns the value for the field, or nothing when the
// record is to stay as it is. A value the field cannot take leaves its element as it was; those
// elements are named, with the field and the value, once the file is let go: within a run's report
// by the run's closing message, otherwise in a warning over the window that ran the change.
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
    struct Unstored {
        FieldWrite result;
        QString element;
        QString value;
    };
    std::vector<Unstored> unstored;
    for (ELEM* element = archive->PElemtr; element; element = element->Psucc) {
        if (!element->ValidoSel)
            continue;
        REC_254 record;
        ReadArchiveRecord(archive, element->NUM_REC, record);
        const std::optional<QString> value = change(record.s, n);
        if (!value)
            continue;
        const FieldWrite written = StoreArchiveFieldText(archive, record.s, *value, n);
        if (written != FieldWrite::Stored)
            unstored.push_back({written, ElementNameForReport(archive, record.s, element->CodiceInt), *value});
        if (written == FieldWrite::Refused)
            continue;
        UpdateElementRecord(archive, element, record.s);
    }
    CHIUDI_ARC_REC(archive);
    if (unstored.empty())
        return true;
    if (FieldWriteReport* outer = FieldWriteReport::Current()) {
        for (const Unstored& u : unstored)
            outer->Note(archive, n, u.result, u.element);
        return true;
    }
    FieldWriteLog log;
    QStringList values;
    for (const Unstored& u : unstored) {
        log.Note(u.result, u.element);
        const QString shown = u'"' + TrimAndRemoveControlChars(u.value).left(40) + u'"';
        if (!values.contains(shown))
            values << shown;
    }
    const QString doing = QStringLiteral("Aggiornamento del campo \"") + GetArchiveFieldName(archive, n).trimmed()
                          + QStringLiteral("\" con ") + values.mid(0, 3).join(QStringLiteral(", "))
                          + (values.size() > 3 ? QStringLiteral(", ...") : QString());
    const QString message = log.Message(GetArchiveFieldName(archive, n).trimmed());
    LogMainSessionEvent(doing + QStringLiteral(": ") + message, 0);
    ShowWarning(doing + QStringLiteral(":\n") + message);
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
    return ChangeSelectedElements(archive, role, report,
                                  [&](const QString&, int) -> std::optional<QString> { return value; });
}

bool ClearNegativeFieldForSelected(RecArchivio* archive, int role, bool report)
{
    return ChangeSelectedElements(archive, role, report, [&](const QString& record, int n) -> std::optional<QString> {
        double value = 0;
        if (!GetArchiveFieldAsNumber(archive, value, record, n) || value >= 0)
            return std::nullopt;
        return QString();
    });
}

}  // namespace zel
