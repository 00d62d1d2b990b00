#pragma once

// Names that come from a file or from the user (an archive, layout, label, letter or list name, a
// company or station name, an e-invoice's record or attachment name, an export or backup target)
// become paths here and nowhere else. Such a name is a file of one folder: it keeps the path inside
// that folder, or it is refused by name before anything is made for it.
//
// A name is refused when it is blank, "." or "..", names a folder part or a drive ("\", "/", ":"),
// holds a NUL or another control character, is longer than a file name may be (255), or is a device
// name of the systems the data folder is shared with (CON, PRN, AUX, NUL, COM0-9, LPT0-9, with or
// without an extension). Spaces around the name are not part of it.
//
// The folders the program lays out itself ("Anno_2024", ".Archivi\Pdf") and the folder settings the
// existing routines convert ("Dati\") are folders, not such names: they keep their own routines.

#include <QString>

namespace zel {

// Why the name is no file of a folder ("" when it is one): for logs and tests.
QString FolderNameRefusal(const QString& name);

// The path of name (trimmed) in folder, as BuildFilePath makes it, or "" when the name is refused.
// The file layer opens and makes nothing at "".
QString PathInsideFolder(const QString& folder, const QString& name);
// The path of name (trimmed) + suffix ("Fattura" + ".mdl"), or "" when the name or the whole is refused.
QString PathInsideFolder(const QString& folder, const QString& name, const QString& suffix);
// As PathInsideFolder, also refusing a link that leads out of the folder, and a refused name is
// shown: "Nome file "name" non valido". For names read from a record that are opened or copied.
QString CheckedPathInsideFolder(const QString& folder, const QString& name);

// A path relative to a folder read from a file, a record or a field ("Archivi\Anno_2024\x.dat"):
// "\" and "/" are one separator, each part must be a name of its folder as above (so nothing
// absolute, with a drive, with "." or ".."), and the path, followed through the folders and the file
// that exist of it (links included), must still lie inside the folder. The path, or "" with the
// reason in *refusal.
QString RelativePathInsideFolder(const QString& folder, const QString& relative, QString* refusal = nullptr);
// Whether path, or the longest start of it that exists, lies inside folder once every link on the
// way is followed (the folder itself may be reached through links).
bool LandsInsideFolder(const QString& folder, const QString& path);
// The text that names a refused value by where it was read: the file, the field and the value.
QString RefusedValueText(const QString& file, const QString& field, const QString& value, const QString& reason);
// RelativePathInsideFolder, a refusal logged with RefusedValueText.
QString CheckedRelativePath(const QString& folder, const QString& relative, const QString& file, const QString& field);
// A name (no folder part) of the folder checked as PathInsideFolder, a refusal logged by file and field.
QString CheckedNameInFolder(const QString& folder, const QString& name, const QString& file, const QString& field);

// A name read from data that must become a file of its folder all the same (an archive's companion
// files): the name when it is one, else its last part when that is one, else "_". Never outside.
QString NameKeptInsideFolder(const QString& name);

}  // namespace zel
