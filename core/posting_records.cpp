#include "core/posting_records.h"
#include "core/posting_record_carriage.h"

#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/io_checks.h"
#include "core/posting_transaction.h"
#include "core/record_frames.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <map>
#include <vector>

namespace zel {

namespace {

constexpr qint32 kCarriedVersion = 1;
// A carried frame that marks every replacement before it due.
constexpr qint32 kCarriedDue = 2;

// A record's frames that a state may follow: at least one whole state and nothing damaged after it.
bool appendable(const QByteArray& stored, const RecordFrames& frames)
{
    return IsFramedRecord(stored) && !frames.whole.empty() && frames.tail != RecordFrames::Tail::Damaged;
}

// A record that stays from one posting to the next (the counter's last sale) takes each posting's
// states after the last one's: past this size, with nothing carried, it is written over from its
// start instead, so that it never grows with the postings made, nor its reading with it.
constexpr qsizetype kRecordWrittenOverPast = 16 * 1024;

QByteArray contentCheck(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The folder a record's carried places are relative to: its own.
QString recordFolder(const QString& recordPath)
{
    return QDir::cleanPath(QFileInfo(NativePath(recordPath)).absolutePath());
}

// Reads a whole file; false when it is there and cannot be read.
bool readWhole(const QString& path, QByteArray& bytes, bool& exists)
{
    bytes.clear();
    exists = FileExists(path);
    if (!exists)
        return true;
    BinaryFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return false;
    }
    bool read = true;
    try {
        bytes = file.Read(file.Size());
    } catch (const IoError&) {
        read = false;
    }
    read = file.Close() && read;
    TakeIOResult();
    return read;
}

struct CarriedReplacement {
    QString place;
    bool existed = false;
    QByteArray before;
    QByteArray content;
};

bool decodeCarried(const QByteArray& bytes, CarriedReplacement& carried)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 version = 0;
    in >> version >> carried.place >> carried.existed >> carried.before >> carried.content;
    return in.status() == QDataStream::Ok && version == kCarriedVersion && in.atEnd() && !carried.place.isEmpty();
}

// Whether the frame holds the record's last state: this program's last frame (its state kept
// masked) byte for byte, an earlier program's by its state.
bool sameAsLastState(const QByteArray& stored, const RecordFrames& frames, const QByteArray& frame)
{
    if (frames.whole.empty())
        return false;
    const RecordFrames::Span& last = frames.whole.back();
    if (!last.masked)
        return FramedRecordState(frames.lastState(stored)) == frame;
    constexpr qsizetype kHead = 8;
    constexpr qsizetype kCheck = 8;
    return frame.size() == last.size + kHead + kCheck
           && QByteArrayView(stored).sliced(last.at - kHead, frame.size()) == QByteArrayView(frame);
}

// The frame after the last whole frame of the record's bytes `stored`, in one write: what a torn
// frame left past it is zeroed in the same write, never taken for a later frame damaged. A state
// equal to the record's last state writes nothing.
void writeAfterLastWhole(BinaryFile& file, const QByteArray& stored, const RecordFrames& frames,
                         const QByteArray& frame)
{
    if (sameAsLastState(stored, frames, frame))
        return;
    const QByteArray appended = frame.leftJustified(std::max(frame.size(), stored.size() - frames.end), '\0');
    file.WriteAt(frames.end, appended.constData(), appended.size());
    // Made here and checked as made: reading the record back checks only what follows it.
    RecordFramesAfterAppend(stored, frames, frame);
}

bool isDueMark(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 version = 0;
    in >> version;
    return in.status() == QDataStream::Ok && version == kCarriedDue && in.atEnd();
}

}  // namespace

bool WritePostingRecordInPlace(const QString& path, const QByteArray& bytes)
{
    const QString own = OwnFilePath(path);
    const bool existed = OwnFileExists(own);
    BinaryFile file;
    if (!(existed ? file.OpenReadWrite(own) : file.Create(own))) {
        TakeIOResult();
        return false;
    }
    bool written = true;
    try {
        const QByteArray stored = existed ? file.Read(file.Size()) : QByteArray();
        const RecordFrames frames = IsFramedRecord(stored) ? ReadRecordFrames(stored) : RecordFrames();
        const RecordFrames given = IsFramedRecord(bytes) ? ReadRecordFrames(bytes) : RecordFrames();
        const bool oneState = given.whole.size() == 1 && given.carried.empty() && given.tail == RecordFrames::Tail::None;
        const bool grown = frames.end + bytes.size() > kRecordWrittenOverPast && frames.carried.empty();
        if (oneState && appendable(stored, frames) && !grown) {
            writeAfterLastWhole(file, stored, frames, bytes);
        } else if (stored != bytes) {
            // Written over from the start, the old bytes past it zeroed in the same write, then cut
            // to its length: a kill in between leaves the new state followed by zeros, a torn tail.
            const QByteArray over = bytes.leftJustified(std::max(bytes.size(), stored.size()), '\0');
            file.WriteAt(0, over.constData(), over.size());
            if (stored.size() > bytes.size()) {
                file.Seek(bytes.size());
                file.Truncate();
            }
        }
    } catch (const IoError&) {
        written = false;
    }
    written = file.Close() && written;
    TakeIOResult();
    return written;
}

bool AppendPostingRecordFrame(const QString& path, const QByteArray& frame)
{
    const QString own = OwnFilePath(path);
    BinaryFile file;
    if (!OwnFileExists(own) || !file.OpenReadWrite(own)) {
        TakeIOResult();
        return false;
    }
    bool written = false;
    try {
        const QByteArray stored = file.Read(file.Size());
        const RecordFrames frames = IsFramedRecord(stored) ? ReadRecordFrames(stored) : RecordFrames();
        if (appendable(stored, frames)) {
            writeAfterLastWhole(file, stored, frames, frame);
            written = true;
        }
    } catch (const IoError&) {
        written = false;
    }
    written = file.Close() && written;
    TakeIOResult();
    return written;
}

bool CarryReplacementInRecord(const QString& recordPath, const QString& target, const QString& before,
                              const QString& newContent)
{
    const QString root = recordFolder(recordPath);
    const QString place = QDir(root).relativeFilePath(QDir::cleanPath(QFileInfo(NativePath(target)).absoluteFilePath()));
    if (place.isEmpty() || RelativePathInsideFolder(root, place).isEmpty())
        return false;
    CarriedReplacement carried;
    QByteArray old;
    bool present = false;
    if (!readWhole(before, old, carried.existed) || !readWhole(newContent, carried.content, present) || !present)
        return false;
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << kCarriedVersion << place << carried.existed << (carried.existed ? contentCheck(old) : QByteArray())
            << carried.content;
    }
    return AppendPostingRecordFrame(recordPath, FramedRecordCarriage(payload));
}

QString CarriedPlaceOf(const QString& recordPath, const QString& target)
{
    const QString root = recordFolder(recordPath);
    const QString place = QDir(root).relativeFilePath(QDir::cleanPath(QFileInfo(NativePath(target)).absoluteFilePath()));
    return place.isEmpty() || RelativePathInsideFolder(root, place).isEmpty() ? QString() : place;
}

QStringList CarriedReplacementPlaces(const QString& recordPath)
{
    QByteArray stored;
    bool exists = false;
    if (!readWhole(OwnFilePath(recordPath), stored, exists) || !exists || !IsFramedRecord(stored))
        return {};
    const RecordFrames frames = ReadRecordFrames(stored);
    QStringList places;
    for (std::size_t i = 0; i < frames.carried.size(); ++i) {
        CarriedReplacement carried;
        if (decodeCarried(frames.carriedContent(stored, i), carried))
            places << carried.place;
    }
    return places;
}

bool MarkCarriedReplacementsDue(const QString& recordPath)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kCarriedDue;
    return AppendPostingRecordFrame(recordPath, FramedRecordCarriage(payload));
}

bool ReplayCarriedReplacements(const QString& recordPath)
{
    QByteArray stored;
    bool exists = false;
    if (!readWhole(OwnFilePath(recordPath), stored, exists))
        return false;
    // No record, or one of the previous release: nothing carried.
    if (!exists || !IsFramedRecord(stored))
        return true;
    const RecordFrames frames = ReadRecordFrames(stored);
    if (frames.carried.empty())
        return true;
    // Only those marked due: their renames had begun.
    std::size_t due = 0;
    for (std::size_t i = 0; i < frames.carried.size(); ++i)
        if (isDueMark(frames.carriedContent(stored, i)))
            due = i;
    const QString root = recordFolder(recordPath);
    // The mark goes with the flush after the renames it announces: a power cut may keep a rename
    // and lose the mark. A file holding the new content a replacement past the last mark carries,
    // other than what it held before, shows those renames had begun: they are all due.
    for (std::size_t i = due; i < frames.carried.size(); ++i) {
        CarriedReplacement carried;
        if (!decodeCarried(frames.carriedContent(stored, i), carried))
            continue;
        const QString target = RelativePathInsideFolder(root, carried.place);
        QByteArray now;
        bool present = false;
        if (!target.isEmpty() && readWhole(target, now, present) && present && now == carried.content
            && !(carried.existed && contentCheck(now) == carried.before)) {
            due = frames.carried.size();
            break;
        }
    }
    // What each place holds at some step of the posting: its content before each replacement and
    // after it. A file holding one of them is the posting's own; one holding none was changed since.
    std::map<QString, std::vector<QByteArray>> steps;
    for (std::size_t i = 0; i < due; ++i) {
        CarriedReplacement carried;
        if (decodeCarried(frames.carriedContent(stored, i), carried)) {
            std::vector<QByteArray>& known = steps[carried.place];
            if (carried.existed)
                known.push_back(carried.before);
            known.push_back(contentCheck(carried.content));
        }
    }
    bool whole = true;
    PostingTransaction transaction;
    for (std::size_t i = 0; i < due; ++i) {
        if (isDueMark(frames.carriedContent(stored, i)))
            continue;
        CarriedReplacement carried;
        if (!decodeCarried(frames.carriedContent(stored, i), carried)) {
            whole = false;
            continue;
        }
        const QString target = CheckedRelativePath(root, carried.place, QFileInfo(recordPath).fileName(),
                                                   QStringLiteral("sostituzione"));
        if (target.isEmpty()) {
            whole = false;
            continue;
        }
        QByteArray now;
        bool present = false;
        if (!readWhole(target, now, present)) {
            whole = false;
            continue;
        }
        // There already: left as it is.
        if (present && now == carried.content)
            continue;
        const QByteArray check = present ? contentCheck(now) : QByteArray();
        const bool asBefore = carried.existed ? present && check == carried.before : !present;
        if (!asBefore) {
            // Changed since by another hand (it holds nothing the posting saved or found): left as
            // it is, and named, for the posting's own change to it is not there.
            const std::vector<QByteArray>& known = steps[carried.place];
            if (!present || std::find(known.begin(), known.end(), check) == known.end())
                LogArchiveError(RefusedValueText(QFileInfo(recordPath).fileName(), QStringLiteral("sostituzione"),
                                                 carried.place, QStringLiteral("file cambiato dopo l'interruzione")));
            continue;
        }
        if (!transaction.Save(target, carried.content)) {
            TakeIOResult();
            whole = false;
        }
    }
    return transaction.Finish() && whole;
}

}  // namespace zel
