#include "core/folder_listings.h"

#include "core/file_io.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace zel {

namespace {

QString FolderOrCurrent(const QString& folder)
{
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

bool StatFolder(const QByteArray& folder, struct stat& st)
{
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString FoldedName(const QString& name)
{
    return name.toCaseFolded();
}

// An entry's folded name and name. Most names are ASCII: those are folded by their bytes, as
// toCaseFolded folds them, without decoding them twice.
std::pair<QString, QString> FoldedEntryName(const char* raw)
{
    const std::size_t length = std::strlen(raw);
    bool ascii = true;
    bool upper = false;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        ascii = ascii && c < 0x80;
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    if (!ascii) {
        QString name = QFile::decodeName(raw);
        QString folded = FoldedName(name);
        return {std::move(folded), std::move(name)};
    }
    QString name = QString::fromLatin1(raw, qsizetype(length));
    if (!upper)
        return {name, name};
    QString folded(qsizetype(length), Qt::Uninitialized);
    QChar* out = folded.data();
    for (std::size_t i = 0; i < length; ++i) {
        const char c = raw[i];
        out[i] = QLatin1Char(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    return {std::move(folded), std::move(name)};
}

bool IsDotEntry(const char* raw)
{
    return raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0));
}

long g_readings = 0;

// The names of one folder by their folded form: the first in name order for each, and every
// spelling of the folded names that more than one entry has.
class FolderNames {
public:
    // Unknown: a listing of one name (not complete) knows nothing of the others.
    bool knows(const QString& folded) const { return complete || first_.contains(folded); }
    // The entry, empty when there is none.
    QString find(const QString& folded) const { return first_.value(folded); }

    void add(const QString& folded, const QString& name)
    {
        const auto at = first_.find(folded);
        if (at == first_.end() || at.value().isEmpty()) {
            first_.insert(folded, name);
            return;
        }
        if (at.value() == name)
            return;
        QStringList& all = twins_[folded];
        if (all.isEmpty())
            all.append(at.value());
        if (!all.contains(name))
            all.append(name);
        if (name < at.value())
            at.value() = name;
    }

    void drop(const QString& folded, const QString& name)
    {
        const auto at = first_.find(folded);
        if (at == first_.end())
            return;
        const auto twins = twins_.find(folded);
        if (!complete) {
            // A table of some names knows one spelling: once it goes, the name is unknown again.
            if (at.value() == name || twins != twins_.end()) {
                first_.erase(at);
                if (twins != twins_.end())
                    twins_.erase(twins);
            }
            return;
        }
        if (twins == twins_.end()) {
            if (at.value() == name)
                first_.erase(at);
            return;
        }
        twins.value().removeAll(name);
        at.value() = *std::min_element(twins.value().cbegin(), twins.value().cend());
        if (twins.value().size() == 1)
            twins_.erase(twins);
    }

    void noteMissing(const QString& folded) { first_.insert(folded, QString()); }
    void reserve(qsizetype count) { first_.reserve(count); }

    bool complete = true;

private:
    QHash<QString, QString> first_;
    QHash<QString, QStringList> twins_;
};

// A folder's table, kept by its identity (two paths to one folder share it; a folder made anew
// under the same path is another).
struct FolderListing {
    timespec changed{};
    // Followed by the kernel's reports: always current, whatever the change time says.
    int watch = -1;
    // Followed by change times: a listing made in the same instant as the folder's last change may
    // have missed an entry made in that instant (change times are coarse), so the next lookup
    // lists the folder again.
    bool settled = false;
    unsigned long long used = 0;
    FolderNames names;
};

using FolderKey = std::pair<dev_t, ino_t>;

std::mutex g_listingsLock;
std::map<FolderKey, FolderListing> g_listings;
std::map<int, FolderKey> g_watchedFolders;
constexpr std::size_t kMaxListings = 128;
unsigned long long g_uses = 0;
bool g_followByReports = true;

// The kernel's reports of this process: made on first need, made again in a forked child (which
// would otherwise read its parent's reports away from it).
int g_reports = -1;
bool g_reportsFailed = false;
bool g_forked = false;

void DropAllListings()
{
    for (const auto& [wd, key] : g_watchedFolders)
        ::inotify_rm_watch(g_reports, wd);
    g_watchedFolders.clear();
    g_listings.clear();
}

void EraseListing(std::map<FolderKey, FolderListing>::iterator it)
{
    if (it->second.watch >= 0) {
        ::inotify_rm_watch(g_reports, it->second.watch);
        g_watchedFolders.erase(it->second.watch);
    }
    g_listings.erase(it);
}

bool ReportsAvailable()
{
    if (g_forked) {
        g_forked = false;
        if (g_reports >= 0)
            ::close(g_reports);
        g_reports = -1;
        g_reportsFailed = false;
        g_watchedFolders.clear();
        g_listings.clear();
    }
    if (g_reports >= 0 || g_reportsFailed)
        return g_reports >= 0;
    static const bool atFork = [] {
        ::pthread_atfork(nullptr, nullptr, [] { g_forked = true; });
        return true;
    }();
    (void)atFork;
    g_reports = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    g_reportsFailed = g_reports < 0;
    return g_reports >= 0;
}

// File systems whose folders report every change made in them, by any program: the local ones. A
// network file system reports only this machine's changes.
bool ReportsEveryChange(const QByteArray& folder)
{
    struct statfs fs;
    if (::statfs(folder.constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0x01021994UL:  // tmpfs
    case 0x858458F6UL:  // ramfs
    case 0xF2F52010UL:  // f2fs
    case 0x2FC12FC1UL:  // zfs
    case 0x794C7630UL:  // overlayfs
    case 0xCA451A4EUL:  // bcachefs
        return true;
    default:
        return false;
    }
}

// Brings the followed folders' tables up to date with what was reported since the last look.
void ApplyReports()
{
    if (g_reports < 0 || g_forked)
        return;
    alignas(inotify_event) char buffer[32 * 1024];
    for (;;) {
        const ssize_t got = ::read(g_reports, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* report = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + report->len);
            if (report->mask & IN_Q_OVERFLOW) {
                // Reports were lost: what they said is only known by listing again.
                DropAllListings();
                continue;
            }
            const auto watched = g_watchedFolders.find(report->wd);
            if (watched == g_watchedFolders.end())
                continue;
            const auto listing = g_listings.find(watched->second);
            if (report->mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
                // The folder is gone: its table with it.
                if (listing != g_listings.end())
                    g_listings.erase(listing);
                ::inotify_rm_watch(g_reports, report->wd);
                g_watchedFolders.erase(watched);
                continue;
            }
            if (listing == g_listings.end() || report->len == 0 || IsDotEntry(report->name))
                continue;
            const auto [folded, name] = FoldedEntryName(report->name);
            if (report->mask & (IN_CREATE | IN_MOVED_TO))
                listing->second.names.add(folded, name);
            else if (report->mask & (IN_DELETE | IN_MOVED_FROM))
                listing->second.names.drop(folded, name);
        }
    }
}

// Every name of the folder, into a complete table.
void ListFolder(const QByteArray& folder, FolderNames& names)
{
    ++g_readings;
    names.complete = true;
    DIR* folderStream = ::opendir(folder.constData());
    if (!folderStream)
        return;
    // All names are taken first, so that the table is made once at its size.
    std::vector<std::pair<QString, QString>> all;
    while (const dirent* entry = ::readdir(folderStream)) {
        if (!IsDotEntry(entry->d_name))
            all.push_back(FoldedEntryName(entry->d_name));
    }
    ::closedir(folderStream);
    names.reserve(qsizetype(all.size()));
    for (const auto& [folded, name] : all)
        names.add(folded, name);
}

// The entry of a folder whose folded name is `folded`, the first in name order, by one pass over
// the folder that keeps nothing else. An ASCII name folds to ASCII alone, so it is compared by its
// bytes, and only with a folded name that is all ASCII.
QString ScanFolderForName(const QByteArray& folder, const QString& folded)
{
    ++g_readings;
    QString found;
    DIR* folderStream = ::opendir(folder.constData());
    if (!folderStream)
        return found;
    bool asciiTarget = true;
    for (const QChar c : folded)
        asciiTarget = asciiTarget && c.unicode() < 0x80;
    const QByteArray target = asciiTarget ? folded.toLatin1() : QByteArray();
    while (const dirent* entry = ::readdir(folderStream)) {
        const char* raw = entry->d_name;
        if (IsDotEntry(raw))
            continue;
        const std::size_t length = std::strlen(raw);
        bool ascii = true;
        for (std::size_t i = 0; i < length && ascii; ++i)
            ascii = static_cast<unsigned char>(raw[i]) < 0x80;
        if (ascii) {
            if (!asciiTarget || length != std::size_t(target.size()))
                continue;
            bool same = true;
            for (std::size_t i = 0; i < length && same; ++i) {
                const char c = raw[i];
                same = (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) == target[qsizetype(i)];
            }
            if (!same)
                continue;
        }
        auto [f, entryName] = FoldedEntryName(raw);
        if (f == folded && (found.isEmpty() || entryName < found))
            found = std::move(entryName);
    }
    ::closedir(folderStream);
    return found;
}

// Room for one more table: the one used longest ago goes.
void MakeRoom()
{
    if (g_listings.size() < kMaxListings)
        return;
    auto oldest = g_listings.begin();
    for (auto it = g_listings.begin(); it != g_listings.end(); ++it)
        if (it->second.used < oldest->second.used)
            oldest = it;
    EraseListing(oldest);
}

// A folder followed by reports: watched first, then listed, so that every change made while it is
// listed is reported too (a report of a name the listing already saw changes nothing).
FolderListing* FollowFolder(const QByteArray& folder, const FolderKey& key)
{
    if (!g_followByReports || !ReportsEveryChange(folder) || !ReportsAvailable())
        return nullptr;
    const int watch = ::inotify_add_watch(g_reports, folder.constData(),
                                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF
                                              | IN_ONLYDIR);
    if (watch < 0)
        return nullptr;
    struct stat st;
    if (!StatFolder(folder, st) || FolderKey(st.st_dev, st.st_ino) != key) {
        ::inotify_rm_watch(g_reports, watch);
        return nullptr;
    }
    // A watch already held by another table of the same folder (made anew under the same name).
    const auto earlier = g_watchedFolders.find(watch);
    if (earlier != g_watchedFolders.end()) {
        g_listings.erase(earlier->second);
        g_watchedFolders.erase(earlier);
    }
    MakeRoom();
    FolderListing& listing = g_listings[key];
    listing = FolderListing();
    listing.watch = watch;
    g_watchedFolders[watch] = key;
    ListFolder(folder, listing.names);
    return &listing;
}

// The native path, its folder and the folder's status; false when the folder cannot be read.
bool StatParentFolder(const QString& path, QString& native, QString& parent, struct stat& st)
{
    native = NativePath(path);
    parent = ParentOf(native);
    return StatFolder(EncodedPath(FolderOrCurrent(parent)), st);
}

// The last part of a native path whose folder part is parent.
QString NameInFolder(const QString& native, const QString& parent)
{
    return native.mid(parent.isEmpty() ? 0 : parent.size() + 1);
}

}  // namespace

QString FindEntryIgnoringCase(const QString& folder, const QString& name)
{
    const QByteArray path = EncodedPath(FolderOrCurrent(folder));
    struct stat st;
    if (!StatFolder(path, st))
        return QString();
    const FolderKey key(st.st_dev, st.st_ino);
    const QString folded = FoldedName(name);
    const std::lock_guard<std::mutex> guard(g_listingsLock);
    ReportsAvailable();
    ApplyReports();
    auto it = g_listings.find(key);
    if (it != g_listings.end() && it->second.watch >= 0) {
        it->second.used = ++g_uses;
        return it->second.names.find(folded);
    }
    if (it == g_listings.end()) {
        if (FolderListing* followed = FollowFolder(path, key)) {
            followed->used = ++g_uses;
            return followed->names.find(folded);
        }
    }

    // Followed by change times.
    const bool current = it != g_listings.end() && it->second.settled && SameTime(it->second.changed, st.st_mtim);
    if (current && it->second.names.knows(folded)) {
        // An entry gone since (removed in the instant of the last change) makes the listing again.
        const QString entry = it->second.names.find(folded);
        struct stat entrySt;
        if (entry.isEmpty() || ::stat(EncodedPath(FolderOrCurrent(folder) + QLatin1Char('/') + entry).constData(), &entrySt) == 0) {
            it->second.used = ++g_uses;
            return entry;
        }
    }
    if (it == g_listings.end())
        MakeRoom();
    FolderListing listing;
    listing.changed = st.st_mtim;
    // A table that was current stays so when it is made whole: nothing changed since it was settled.
    listing.settled = current || !ChangedJustNow(st.st_mtim);
    listing.used = ++g_uses;
    if (!current) {
        // A folder not looked at as it is now: its one name is looked for, and the folder is listed
        // once a second name is (most first lookups are the look of a file about to be made).
        listing.names.complete = false;
        const QString entry = ScanFolderForName(path, folded);
        if (entry.isEmpty())
            listing.names.noteMissing(folded);
        else
            listing.names.add(folded, entry);
        g_listings.insert_or_assign(key, std::move(listing));
        return entry;
    }
    ListFolder(path, listing.names);
    it = g_listings.insert_or_assign(key, std::move(listing)).first;
    return it->second.names.find(folded);
}

timespec FolderChangeTime(const QString& path)
{
    const QString parent = ParentOf(NativePath(path));
    struct stat st;
    if (!StatFolder(EncodedPath(FolderOrCurrent(parent)), st))
        return {};
    return st.st_mtim;
}

// A table followed by change times, which was current at `before`, is brought up to date instead of
// being made again. Another program's entry made in between makes the listing be made again. A
// table followed by reports learns of the change from its report.
void NoteFolderChange(const QString& path, const timespec& before, FolderChange change)
{
    QString native;
    QString parent;
    struct stat st;
    if (!StatParentFolder(path, native, parent, st))
        return;
    const std::lock_guard<std::mutex> guard(g_listingsLock);
    const auto it = g_listings.find(FolderKey(st.st_dev, st.st_ino));
    if (it == g_listings.end() || it->second.watch >= 0)
        return;
    if (!SameTime(it->second.changed, before)) {
        g_listings.erase(it);
        return;
    }
    FolderNames& names = it->second.names;
    if (change != FolderChange::Other) {
        const QString name = NameInFolder(native, parent);
        const QString folded = FoldedName(name);
        if (change == FolderChange::Made) {
            // In a table of some names only, a name not asked for yet stays unknown: an earlier
            // spelling of it may be there.
            if (names.complete || names.knows(folded))
                names.add(folded, name);
        } else {
            names.drop(folded, name);
        }
    }
    it->second.changed = st.st_mtim;
    // What changed since the listing is known: this program's own change.
    it->second.settled = true;
}

void ForgetListedName(const QString& path)
{
    QString native;
    QString parent;
    struct stat st;
    if (!StatParentFolder(path, native, parent, st))
        return;
    const QString name = NameInFolder(native, parent);
    const std::lock_guard<std::mutex> guard(g_listingsLock);
    const auto it = g_listings.find(FolderKey(st.st_dev, st.st_ino));
    if (it == g_listings.end() || it->second.watch >= 0)
        return;
    it->second.names.drop(FoldedName(name), name);
}

void FollowFoldersByReports(bool on)
{
    const std::lock_guard<std::mutex> guard(g_listingsLock);
    g_followByReports = on;
    DropAllListings();
}

long FolderReadings()
{
    const std::lock_guard<std::mutex> guard(g_listingsLock);
    return g_readings;
}

}  // namespace zel
