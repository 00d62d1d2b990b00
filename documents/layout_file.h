#pragma once

// The document layout files (.Pdp): one value per line in a fixed order, Windows-1252 with CR LF.
// Two formats are read: the current one, with counts and flags that skip what is empty, and the
// older one of fixed blocks, converted on reading. Writing always gives the current format.

#include <QString>

namespace zel {

inline constexpr char kLayoutFileHeader[] = "File parametri documento per Zel dal 27/10/2016";
inline constexpr char kOldLayoutFileHeader[] = "File parametri documento per Zel win";

// The layout folder (the company's archive folder) + name + "." + extension; a name with a folder keeps
// its last part, and one that is no file of the folder (a device name, a control character) gives "".
QString LayoutFilePath(const QString& name, const QString& extension);

// Loads the file into LayoutModel (reset first); with descriptionOnly only Annotation is read and
// the rest of the model stays. True when the file could be opened, a wrong header included (it is
// reported and leaves the model reset).
bool ReadLayoutFile(const QString& path, bool descriptionOnly);
bool LoadLayoutFile(const QString& path);
// The Annotation of the file, empty when it cannot be opened; the rest of the model is untouched.
QString LoadLayoutDescription(const QString& path);

// Writes LayoutModel in the current format, replacing the file whole. A failure is reported with
// the path and gives false; the old file then stays as it was.
bool WriteLayoutFile(const QString& path);

}  // namespace zel
