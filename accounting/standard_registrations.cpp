/*
 * Reads, writes and filters the table of standard registrations, a text file that holds two lines
 * per entry. Rows keep their cells in the window's column order, while the file puts the
 * annotation before the date and code, so loading and saving must reorder the cells in the same
 * way.
 */
#include "accounting/standard_registrations.h"

#include "accounting/journal_accounts.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <QFileInfo>

namespace zel {

QString GetStandardRegistrationsTableName()
{
    return QStringLiteral("Tab_") + QFileInfo(GetMovementCodeFilePath()).completeBaseName();
}

QString GetStandardRegistrationsTablePath(const QString& tableName)
{
    return BuildFilePath(ArchiveRootFolder, tableName.trimmed() + QStringLiteral(".tab"));
}

StandardRegistrations LoadStandardRegistrationsTable(const QString& path)
{
    StandardRegistrations rows;
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(path));
    TakeIOResult();
    if (!opened)
        return rows;
    while (!file.AtEnd()) {
        QString line = file.ReadLine();
        StandardRegistration row;
        // Each call takes the next field off the line. The annotation comes first in the file but
        // belongs in column 2.
        row[2] = TakePipeField(line);
        row[0] = TakePipeField(line);
        row[1] = TakePipeField(line);
        row[3] = TakePipeField(line);
        row[4] = TakePipeField(line);
        // The comment has a line to itself and is taken whole, so it may contain "|".
        row[5] = file.ReadLine();
        rows.push_back(std::move(row));
    }
    file.Close();
    TakeIOResult();
    return rows;
}

QString StandardRegistrationEntryText(const StandardRegistration& row)
{
    return AppendPipeField(row[2]) + AppendPipeField(row[0]) + AppendPipeField(row[1]) + AppendPipeField(row[3])
           + AppendPipeField(row[4]);
}

bool SaveStandardRegistrationsTable(const QString& path, const StandardRegistrations& rows)
{
    TextFile file;
    bool saved = file.OpenRewrite(path);
    if (saved) {
        for (const StandardRegistration& row : rows) {
            // A row with only a date, amounts or a comment is dropped here.
            if (IsBlank(row[1] + row[2]))
                continue;
            // A line break left in a cell would split the entry and shift every pair of lines
            // after it. The comment line is written even when blank, for the same reason.
            file.WriteLine(TrimAndRemoveControlChars(StandardRegistrationEntryText(row)));
            file.WriteLine(TrimAndRemoveControlChars(row[5]));
        }
        saved = file.Close();
    }
    TakeIOResult();
    // The old table stays whole; the user's edits are not lost without a word.
    if (!saved)
        ShowErrorAround(QStringLiteral("Nel salvataggio della tabella "), path, QString());
    return saved;
}

StandardRegistrations FilterStandardRegistrations(const StandardRegistrations& rows, const QString& text)
{
    const QString key = text.toUpper();
    if (key.isEmpty())
        return rows;
    StandardRegistrations shown;
    for (const StandardRegistration& row : rows)
        if (std::any_of(row.begin(), row.end(), [&key](const QString& cell) { return cell.toUpper().contains(key); }))
            shown.push_back(row);
    return shown;
}

}  // namespace zel
