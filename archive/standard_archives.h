#pragma once

// The standard archives an installation starts with: customers, suppliers, articles and the
// contacts archive, each laid out with the default fields of its family.

#include "archive/archive_model.h"

#include <QString>

namespace zel {

// Writes the structure, role names, options and an empty record file of one standard archive, with
// the default fields of its family. Nothing is written when the archive's structure or record file
// exists already. True when the archive was created.
bool CreateStandardArchive(Tarchivio kind, const QString& name);

// On the first run of an installation (no install marker), before the archives load: creates the
// archive folder and every standard archive that is missing. Only a single station or the server
// creates them. Returns the number of archives created.
int CreateMissingStandardArchives();

}  // namespace zel
