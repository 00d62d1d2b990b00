#pragma once

// Links in the data folder. The folder is shared, and what lies in it may have been put there by
// anyone: no write of the file layer goes through a link. A file opened for writing, appended to or
// emptied that is a link (to a file or to none) is refused with access denied, and a file made is
// made new; a whole-file save (FileReplacement) renames its new file over the link, never writing
// where it leads.

#include <QString>
#include <QStringList>

namespace zel {

// Whether the path (found as FindExistingPath finds it) is a link.
bool IsLinkedFile(const QString& path);
// The first of paths that is a link, or "": a posting names it and is refused before it writes.
QString FirstLinkedFile(const QStringList& paths);

}  // namespace zel
