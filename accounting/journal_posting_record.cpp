// The journal's own station record, and the names every posting record gives the files it protects.
// The record ("PnotaReg<station>.PsN" in the archive folder) holds the places and bytes of the rows
// a posting from the journal window is writing: saved whole in a checked frame and flushed before
// any row is written, completed by the next posting or opening, removed once the rows are on disk.

#include "accounting/journal_posting_record.h"

#include "accounting/journal_posting.h"
#include "accounting/posting_locks.h"
#include "core/posting_records.h"
#include "core/record_frames.h"
#include "accounting/record_set_aside.h"
#include "accounting/recorded_posting.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/io_checks.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>

namespace zel {

namespace {

// The data folder records are relative to; when unset (a program part run alone), the folder that
// holds the archive folder, as the installation lays them out. Empty when neither is known.
QString recordBaseFolder()
{
    if (!DataFolder.isEmpty())
        return QDir::cleanPath(QDir(DataFolder).absolutePath());
    if (!ArchiveRootFolder.isEmpty())
        return QDir::cleanPath(QDir(ArchiveRootFolder).absoluteFilePath(QStringLiteral("..")));
    return QString();
}

}  // namespace

QString PathForRecord(const QString& path)
{
    const QString data = recordBaseFolder();
    const QString file = QDir::cleanPath(QDir(path).absolutePath());
    if (!data.isEmpty() && file.startsWith(data + u'/', Qt::CaseInsensitive))
        return file.mid(data.size() + 1);
    return path;
}

bool PathFromRecord(const QString& stored, QString& path)
{
    path = stored;
    if (stored.isEmpty())
        return true;
    const QString data = recordBaseFolder();
    // Both separators are one: a record written on Windows names its files with "\".
    const QString slashed = QString(stored).replace(u'\\', u'/');
    const bool absolute = slashed.startsWith(u'/') || (slashed.size() >= 2 && slashed[1] == u':');
    QString refusal;
    // The file of a path relative to a folder, by the one rule for names read from data.
    const auto inside = [&](const QString& folder, const QString& relative) {
        if (folder.isEmpty())
            return false;
        const QString found = RelativePathInsideFolder(folder, relative, &refusal);
        if (found.isEmpty())
            return false;
        path = found;
        return true;
    };
    if (!absolute) {
        if (data.isEmpty())
            refusal = QStringLiteral("cartella dati sconosciuta");
        else if (inside(data, slashed))
            return true;
    } else {
        const QStringList parts = slashed.split(u'/', Qt::SkipEmptyParts);
        const auto under = [&](const QString& folder) -> qsizetype {
            if (folder.isEmpty())
                return -1;
            const QString f = QDir::cleanPath(QDir(NativePath(folder)).absolutePath());
            return slashed.startsWith(f + u'/', Qt::CaseInsensitive) ? f.size() + 1 : -1;
        };
        bool mapped = false;
        if (const qsizetype at = under(data); at > 0) {
            mapped = true;
            if (inside(data, slashed.mid(at)))
                return true;
        }
        // A journal or archive folder configured outside the data folder.
        for (const QString& folder : {JournalFolder, ArchiveRootFolder}) {
            if (mapped)
                break;
            if (const qsizetype at = under(folder); at > 0) {
                mapped = true;
                if (inside(NativePath(folder), slashed.mid(at)))
                    return true;
            }
        }
        // A record of an earlier version: its part from the archives folder on (Archivi, Archivi_01
        // ...), whatever the folders above it were called, then its part after the last folder
        // named as the data folder.
        static const QRegularExpression archives(QStringLiteral("^Archivi(_\\d+)?$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        for (qsizetype i = parts.size() - 2; i >= 0 && !mapped && !data.isEmpty(); --i) {
            if (archives.match(parts[i]).hasMatch()) {
                mapped = true;
                if (inside(data, parts.mid(i).join(u'/')))
                    return true;
            }
        }
        const QString name = QFileInfo(data).fileName();
        for (qsizetype i = parts.size() - 2; i >= 0 && !mapped && !name.isEmpty(); --i) {
            if (parts[i].compare(name, Qt::CaseInsensitive) == 0) {
                mapped = true;
                if (inside(data, parts.mid(i + 1).join(u'/')))
                    return true;
            }
        }
        if (!mapped)
            refusal = QStringLiteral("di un'altra cartella dati");
    }
    path = stored;
    LogArchiveError(QStringLiteral("Registrazione interrotta su un file di un'altra cartella dati, non completata: ")
                    + stored + QStringLiteral(" (") + refusal + u')');
    return false;
}

void WriteJournalPlacements(QDataStream& out, const std::vector<JournalPlacement>& placements)
{
    out << quint32(placements.size());
    for (const JournalPlacement& p : placements)
        out << qint32(p.accountNumber) << qint32(p.month) << qint32(p.year) << PathForRecord(p.sheetPath) << p.offset
            << p.bytes;
}

bool ReadJournalPlacements(QDataStream& in, std::vector<JournalPlacement>& placements)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > 4096)
        return false;
    placements.resize(count);
    for (JournalPlacement& p : placements) {
        qint32 account = 0, month = 0, year = 0;
        QString stored;
        in >> account >> month >> year >> stored >> p.offset >> p.bytes;
        p.otherFolder = !PathFromRecord(stored, p.sheetPath);
        p.accountNumber = account;
        p.month = month;
        p.year = year;
    }
    return in.status() == QDataStream::Ok;
}


QString JournalPostingRecordPath()
{
    return StationPostingRecordPath(QStringLiteral("PnotaReg"), QStringLiteral("PsN"));
}

namespace {

constexpr quint32 kJournalRecordMagic = 0x5A504E52;  // "ZPNR"

QByteArray journalRecordState(const std::vector<JournalPlacement>& placements)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kJournalRecordMagic;
    WriteJournalPlacements(out, placements);
    out << kJournalRecordMagic;
    return bytes;
}

QByteArray encodeJournalRecord(const std::vector<JournalRegistrationRequest>& requests)
{
    std::vector<JournalPlacement> placements;
    for (const JournalRegistrationRequest& r : requests)
        placements.insert(placements.end(), r.placements.begin(), r.placements.end());
    return EncodeJournalPostingRecord(placements);
}

// A place a posting writes: an account, a month of a year, a place in the sheet and a row.
bool plausiblePlacement(const JournalPlacement& p)
{
    return p.accountNumber >= 1 && p.accountNumber <= 999 && p.month >= 0 && p.month <= 12 && p.year >= 1900
           && p.year <= 2999 && p.offset >= 0 && p.offset < (qint64(1) << 40) && !p.bytes.isEmpty();
}

bool decodeJournalState(const QByteArray& bytes, std::vector<JournalPlacement>& placements, bool unframed)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, end = 0;
    in >> magic;
    if (magic != kJournalRecordMagic || !ReadJournalPlacements(in, placements))
        return false;
    in >> end;
    if (in.status() != QDataStream::Ok || end != kJournalRecordMagic)
        return false;
    // The earlier program's record has no check of its bytes: what can be checked is.
    if (unframed)
        return in.atEnd() && std::all_of(placements.begin(), placements.end(), plausiblePlacement);
    return true;
}

}  // namespace

QByteArray EncodeJournalPostingRecord(const std::vector<JournalPlacement>& placements)
{
    return FramedRecordState(journalRecordState(placements));
}

JournalRecordReading ReadJournalPostingRecord(const QByteArray& bytes, std::vector<JournalPlacement>& placements)
{
    placements.clear();
    if (bytes.isEmpty())
        return {JournalRecordReading::State::Unwritten, {}};
    if (!IsFramedRecord(bytes)) {
        if (decodeJournalState(bytes, placements, true))
            return {JournalRecordReading::State::Whole, {}};
        placements.clear();
        return {JournalRecordReading::State::Damaged, QStringLiteral("alterato")};
    }
    const RecordFrames frames = ReadRecordFrames(bytes);
    // Its first state, written in place, torn by a power cut before it reached the disk: nothing it
    // protects was written. A changed byte is damage, never this.
    if (FirstStateTorn(bytes, frames))
        return {JournalRecordReading::State::Unwritten, {}};
    if (!frames.whole.empty() && frames.tail != RecordFrames::Tail::Damaged
        && decodeJournalState(frames.lastState(bytes), placements, false))
        return {JournalRecordReading::State::Whole, {}};
    // What the last whole state named, for the user.
    placements.clear();
    if (!frames.whole.empty() && !decodeJournalState(frames.lastState(bytes), placements, false))
        placements.clear();
    const QString damage = frames.whole.empty() || frames.tail == RecordFrames::Tail::Damaged
                               ? RecordDamageText(bytes, frames)
                               : QStringLiteral("alterato");
    return {JournalRecordReading::State::Damaged, damage};
}

bool CompleteInterruptedJournalPosting()
{
    const QString path = JournalPostingRecordPath();
    if (!OwnFileExists(path))
        return true;
    QFile file(OwnFilePath(path));
    std::vector<JournalPlacement> placements;
    const JournalRecordReading reading = file.open(QIODevice::ReadOnly)
                                             ? ReadJournalPostingRecord(file.readAll(), placements)
                                             : JournalRecordReading{JournalRecordReading::State::Damaged,
                                                                    QStringLiteral("illeggibile")};
    file.close();
    if (reading.state == JournalRecordReading::State::Unwritten) {
        // A name without bytes, or a first state torn: it never reached the disk, and nothing it
        // protects was written.
        RemoveFile(path);
        return true;
    }
    if (reading.state == JournalRecordReading::State::Damaged) {
        // Its rows may be on the sheets: never written again from a guess, never removed in silence.
        QStringList files;
        for (const JournalPlacement& p : placements)
            if (!files.contains(p.sheetPath))
                files.append(p.sheetPath);
        return SetAsideDamagedRecord(path, QStringLiteral("è danneggiata (") + reading.damage + u')',
                                     DescribeRecordedFiles(files));
    }
    // A record that names a file outside this data folder is never completed there, nor left to
    // stop every next posting: it is put aside once, and the user told what to do.
    if (SetAsideRecordOfAnotherFolder(path, FileOfAnotherFolder(placements), PostingHeldByPlacements(placements)))
        return true;
    // Every sheet and total first, and no question with the record on disk: one another station
    // holds leaves the posting, nothing written, to a later completion.
    PostingLocks locks;
    locks.Add(JournalPlacementLockNames(placements));
    if (!locks.TryTake()) {
        // A link in place of a file it writes is no station's to let go: the window that tried the
        // completion names it, once nothing is held.
        if (!locks.linkRefusal().isEmpty())
            ShowErrorOnceUnlocked(QStringLiteral("§§§ ") + locks.linkRefusal());
        return false;
    }
    // A file the posting saved whole (a month's totals) whose rename a power cut lost is written
    // again from the record.
    if (!ReplayCarriedReplacements(path))
        return false;
    PostingTransaction transaction;
    const bool whole = CompleteJournalPlacements(placements, transaction, [&] {
        return transaction.UpdateRecord(path, EncodeJournalPostingRecord(placements));
    });
    if (whole)
        RemoveFile(path);
    return whole;
}

void PostJournalRegistrations(std::vector<JournalRegistrationRequest>& requests)
{
    if (requests.empty())
        return;
    if (const JournalPlacing* placing = requests.front().placing) {
        PostPlacedJournalRegistrations(requests, *placing);
        return;
    }
    if (!CompleteInterruptedJournalPosting()) {
        // The registrations cut short first: the record holds one posting.
        for (JournalRegistrationRequest& r : requests)
            r.written = false;
        FailedJournalAccounts += QStringLiteral(" \"") + requests.front().accountText + u'"';
        return;
    }
    const QString path = JournalPostingRecordPath();
    PostingTransaction transaction;
    JournalPlacing placing;
    placing.transaction = &transaction;
    placing.record = [&](std::vector<JournalRegistrationRequest>& placed) {
        return transaction.WriteRecord(path, encodeJournalRecord(placed));
    };
    PostPlacedJournalRegistrations(requests, placing);
    // Rows written and flushed need the record no more. A registration refused by a busy sheet is
    // not completed later: the user is told, and posts it again.
    RemoveFile(path);
}

}  // namespace zel
