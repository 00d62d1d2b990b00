/*
 * Saves a posting record beside its document and loads it back as a versioned binary stream framed
 * by the same magic number at both ends. Reader and writer must keep identical field order, widths
 * and stream version. Whatever fails a check loads as an empty record, which callers can't tell
 * from a missing file.
 */
#include "printing/dispatch_posting_record.h"

#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "documents/document_files.h"
#include "core/document_hooks.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace zel {

namespace {

constexpr quint32 kMagic = 0x5A504443;  // "ZPDC"
// Raise this when the field layout changes: the reader accepts only an equal version.
constexpr quint16 kVersion = 2;

}  // namespace

QString DocumentPostingRecordPath(const QString& extension)
{
    // Depends on the global CurrentDocumentNumber at call time, so select the document first.
    // Number 12 with extension PsC turns X.PsC into X_12.PsC.
    const QFileInfo file(BuildDocumentFileName(extension, false));
    return BuildFilePath(file.path() + u'/',
                         file.completeBaseName() + u'_' + QString::number(CurrentDocumentNumber) + u'.' + extension);
}

DispatchPostingRecord ReadDispatchPostingRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(file.readAll());
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    qint32 intended = 0, statement = -1, dueDates = -1;
    quint32 lines = 0;
    in >> magic >> version >> intended >> statement >> dueDates >> lines;
    // Checked before the resize, so a corrupt count can't trigger a huge allocation; 64 lines
    // still pass, 65 don't.
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || lines > 64)
        return {};
    DispatchPostingRecord record;
    record.intended = intended;
    record.statementBefore = statement;
    record.dueDatesBefore = dueDates;
    record.journal.resize(lines);
    for (DispatchPostingRecord::JournalLine& line : record.journal) {
        qint32 day = 0, month = 0, year = 0, before = 0;
        in >> day >> month >> year >> line.code >> line.description >> line.account >> line.amount >> before
            >> line.done;
        line.day = day;
        line.month = month;
        line.year = year;
        line.before = before;
    }
    quint32 end = 0;
    in >> end;
    // A file cut off inside the journal fails here, and the partly filled record is dropped whole.
    if (in.status() != QDataStream::Ok || end != kMagic)
        return {};
    return record;
}

bool WriteDispatchPostingRecord(const QString& path, const DispatchPostingRecord& record)
{
    // Succeeds too when there was no file to remove; false means it still exists.
    if (record.empty()) {
        DeleteFileIfExists(path);
        return !QFile::exists(path);
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // The casts pin each int to the 32 bits the reader extracts.
    out << kMagic << kVersion << qint32(record.intended) << qint32(record.statementBefore) << qint32(record.dueDatesBefore)
        << quint32(record.journal.size());
    for (const DispatchPostingRecord::JournalLine& line : record.journal)
        out << qint32(line.day) << qint32(line.month) << qint32(line.year) << line.code << line.description
            << line.account << line.amount << qint32(line.before) << line.done;
    out << kMagic;
    const bool written = ReplaceFileContents(path, bytes);
    TakeIOResult();
    return written;
}

}  // namespace zel
