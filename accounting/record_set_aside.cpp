/*
 * Puts interrupted posting records that cannot be resumed out of the way, by renaming them with a
 * ".Rifiutata" ending, and builds the Italian text that tells the user which journal rows and
 * files to check. ReadDocumentPostingToResume passes a damaged record to SetAsideDamagedRecord,
 * with a description of whatever could still be read from it. Both set-aside routines pick a free
 * name, rename, and only then report, because the message gives the place where the record now
 * lies. Reports depend on BusyQuestionsAreWithheld: either an error is shown or a name is added to
 * the shared FailedJournalAccounts.
 */
#include "accounting/record_set_aside.h"

#include "core/busy_questions.h"
#include "core/dates.h"
#include "core/windows1252.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"

#include <QDir>
#include <QFileInfo>

namespace zel {

namespace {

// Tells the user, or, while a posting holds its locks (no message then), names the record among the
// accounts the caller reports after its run.
void tellSetAside(const QString& text, const QString& named)
{
    // Logged in both cases: while questions are withheld only the short name is passed on, so the
    // log is what keeps the full text.
    LogArchiveError(text);
    if (BusyQuestionsAreWithheld())
        FailedJournalAccounts += QStringLiteral(" \"") + named + u'"';
    else
        ShowErrorOnceUnlocked(text);
}

// The station's other records of the same posting: beside it, the same name with another
// extension of a posting record ("P" and two letters).
QStringList recordsBeside(const QString& record)
{
    const QFileInfo info(record);
    QStringList found;
    const QDir folder = info.dir();
    // The filter must match the whole name, so "X.Pab" finds "X.Pcd" but not "X.Pab.Rifiutata",
    // which was put aside earlier.
    for (const QString& name :
         folder.entryList({info.completeBaseName() + QStringLiteral(".P??")}, QDir::Files | QDir::Hidden)) {
        // The filter also finds the record itself; it is left out here so that the caller can
        // place it last.
        if (name.compare(info.fileName(), Qt::CaseInsensitive) != 0)
            found.append(folder.filePath(name));
    }
    return found;
}

// Where a record is put aside: SetAsideRecordPath, or, while a record put aside before holds that
// name (its posting still for the user to see to), the first free of its name + ".2.Rifiutata",
// ".3.Rifiutata"...; "" when none is.
QString freeSetAsidePath(const QString& record)
{
    QString to = SetAsideRecordPath(record);
    for (int n = 2; FileExists(to); ++n) {
        // With n at 1000 the name just found taken was ".999.Rifiutata", the last one tried.
        if (n > 999)
            return QString();
        // Built from the record's own name each time, so the numbers do not pile up:
        // "X.Pab.2.Rifiutata", then "X.Pab.3.Rifiutata".
        to = record + u'.' + QString::number(n) + QStringLiteral(".Rifiutata");
    }
    return to;
}

}  // namespace

QString SetAsideRecordPath(const QString& recordPath)
{
    return recordPath + QStringLiteral(".Rifiutata");
}

// The "?" stands for a flagged placement without a path, since an empty result means that no
// placement is flagged.
QString FileOfAnotherFolder(const std::vector<JournalPlacement>& placements)
{
    for (const JournalPlacement& p : placements)
        if (p.otherFolder)
            return p.sheetPath.isEmpty() ? QStringLiteral("?") : p.sheetPath;
    return QString();
}

// False means that nothing was reported: no file was named, no free name was left or the rename
// failed. Only this record is renamed, not those beside it.
bool SetAsideRecordOfAnotherFolder(const QString& recordPath, const QString& named, const QString& held)
{
    if (named.isEmpty())
        return false;
    const QString record = OwnFilePath(recordPath);
    const QString aside = freeSetAsidePath(record);
    if (aside.isEmpty() || !RenameFileReplacing(record, aside))
        return false;
    const QString text = QStringLiteral("La registrazione interrotta ") + QFileInfo(record).fileName()
                         + (held.isEmpty() ? QString() : QStringLiteral(" (") + held + u')')
                         + QStringLiteral(" nomina un file fuori dalla cartella dati (") + named
                         + QStringLiteral(") e non è stata completata. Controllare in Prima Nota le righe di quella "
                                          "registrazione e inserire quelle mancanti; la registrazione è conservata in ")
                         + aside;
    tellSetAside(text, named);
    return true;
}

// Each part starts with a space and is left out when empty, so the result can follow a finished
// sentence directly.
QString DescribeRecordedPosting(const DocumentPostingRecord& record)
{
    QStringList lines;
    QStringList files;
    for (const DocumentPostingRecord::JournalLine& line : record.journal) {
        lines.append(line.description.trimmed() + QStringLiteral(" su ") + line.account.trimmed());
        // Several rows may go to the same sheet; its path is listed once, in order of first
        // appearance.
        for (const JournalPlacement& p : line.placements)
            if (!files.contains(p.sheetPath))
                files.append(p.sheetPath);
    }
    QString text;
    if (!record.identity.isEmpty())
        text += QStringLiteral(" Documento: ") + record.identity + u'.';
    if (!lines.isEmpty())
        text += QStringLiteral(" Righe di Prima Nota: ") + lines.join(QStringLiteral("; ")) + u'.';
    return text + DescribeRecordedFiles(files);
}

QString DescribeRecordedFiles(const QStringList& files)
{
    return files.isEmpty() ? QString() : QStringLiteral(" File interessati: ") + files.join(QStringLiteral(", ")) + u'.';
}

// True only when every file was moved. When one was not and the caller gave unmoved, the text is
// handed over there instead of being shown.
bool SetAsideDamagedRecord(const QString& recordPath, const QString& reason, const QString& named, QString* unmoved)
{
    const QString record = OwnFilePath(recordPath);
    if (!FileExists(record))
        return false;
    // The records beside it first, the record last: a record beside it left in place would be
    // taken for the next posting's own, so the record then stays and keeps its posting waiting.
    QStringList aside;
    bool moved = true;
    for (const QString& path : recordsBeside(record) + QStringList{record}) {
        const QString to = freeSetAsidePath(path);
        // After the first failure moved stays false and no further rename is tried. With two
        // records beside this one and the second failing, the list holds the first under its new
        // name, then the second and the record under their old ones.
        moved = moved && !to.isEmpty() && RenameFileReplacing(path, to);
        aside.append(moved ? to : path);
    }
    const QString name = QFileInfo(record).fileName();
    const QString text = QStringLiteral("La registrazione interrotta ") + name + u' ' + reason
                         + QStringLiteral(" e non è stata né completata né ripetuta.") + named
                         + QStringLiteral(" Controllare negli archivi e in Prima Nota che quella registrazione sia "
                                          "completa e inserire a mano quello che manca; ")
                         + (moved ? QStringLiteral("la registrazione è conservata in ")
                                  : QStringLiteral("i file non si sono potuti spostare e la registrazione resta "
                                                   "in sospeso finché non sono tolti: "))
                         + aside.join(QStringLiteral(", "));
    if (!moved && unmoved) {
        // tellSetAside, which would log the text, is not reached on this path.
        LogArchiveError(text);
        *unmoved = text;
        return false;
    }
    tellSetAside(text, name);
    return moved;
}

void ReportPostingBlockedByRecord(const QString& what, const PostingUnderWay& underWay)
{
    if (BusyQuestionsAreWithheld())
        FailedJournalAccounts += QStringLiteral(" \"") + QFileInfo(underWay.recordPath).fileName() + u'"';
    else
        ShowErrorOnEveryTry(QStringLiteral("Non si può registrare"),
                            (what.isEmpty() ? QString() : u' ' + what) + QStringLiteral(": ") + underWay.blocked);
}

// False only for a damaged record, whether or not it could be moved. True does not mean that a
// posting was read: unless the file is whole, the record comes back empty.
bool ReadDocumentPostingToResume(const QString& recordPath, DocumentPostingRecord& record)
{
    RecordFileReading reading = ReadDocumentPostingRecordFile(OwnFilePath(recordPath));
    record = DocumentPostingRecord();
    if (reading.state == RecordFileReading::State::Damaged) {
        SetAsideDamagedRecord(recordPath, QStringLiteral("è danneggiata (") + reading.damage + u')',
                              DescribeRecordedPosting(reading.record));
        return false;
    }
    if (reading.state == RecordFileReading::State::Whole)
        record = std::move(reading.record);
    return true;
}

QString PostingHeldByPlacements(const std::vector<JournalPlacement>& placements)
{
    for (const JournalPlacement& p : placements) {
        // The row as the sheet would hold it, its blanks simplified: its date, code and description.
        const QString row = DecodeWindows1252(p.bytes).simplified();
        if (!row.isEmpty())
            return QStringLiteral("riga \"") + row.left(100) + u'"';
    }
    return QString();
}

QString PostingHeldByRecord(const DocumentPostingRecord& record)
{
    for (const DocumentPostingRecord::JournalLine& line : record.journal) {
        const QString description = line.description.simplified();
        if (description.isEmpty())
            continue;
        QString held = u'"' + description.left(100) + u'"';
        if (const QString date = FormatDateText(line.day, line.month, line.year); !date.isEmpty())
            held += QStringLiteral(" del ") + date;
        return held;
    }
    // Reached only when no line has a description, so a description on a later line is preferred
    // to the sheet row of an earlier one.
    for (const DocumentPostingRecord::JournalLine& line : record.journal)
        if (const QString row = PostingHeldByPlacements(line.placements); !row.isEmpty())
            return row;
    return QString();
}

}  // namespace zel
