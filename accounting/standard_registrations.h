#pragma once

// The table of standard registrations of a set of movement codes: ready-made rows (date, code,
// annotation, income, expense, comment) that the sheet editor copies into its current row. The
// table "Tab_" + the base name of the active account's code file + ".tab" lies in the archive root,
// two lines an entry: "annotation|date|code|income|expense|" and the comment.

#include <QString>

#include <array>
#include <vector>

namespace zel {

// Columns as the window shows them: 0 date, 1 code, 2 annotation, 3 income, 4 expense, 5 comment.
using StandardRegistration = std::array<QString, 6>;
using StandardRegistrations = std::vector<StandardRegistration>;

QString GetStandardRegistrationsTableName();
QString GetStandardRegistrationsTablePath(const QString& tableName);
// A missing file is an empty table.
StandardRegistrations LoadStandardRegistrationsTable(const QString& path);
// Writes every row with a code or an annotation. A table that cannot be written is reported naming
// the file ("Nel salvataggio della tabella " + path) and left as it was; false then.
bool SaveStandardRegistrationsTable(const QString& path, const StandardRegistrations& rows);
// The rows holding the text (case ignored) in any column; all rows for a blank text.
StandardRegistrations FilterStandardRegistrations(const StandardRegistrations& rows, const QString& text);
// "annotation|date|code|income|expense|".
QString StandardRegistrationEntryText(const StandardRegistration& row);

}  // namespace zel
