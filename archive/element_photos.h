#pragma once

// Where an element's photo is kept.

#include "archive/archive_model.h"

#include <QString>

namespace zel {

// <ArchiveRootFolder>\Dati\d<c mod 10>\F<a, 3 digits>_<c, 9 digits>.jpg for archive number a and
// internal code c; <ArchiveRootFolder>\Null.jpg for no element.
QString GetElementPhotoPath(const RecArchivio* archive, const ELEM* element);
// The photo being edited: "FotoTemp.jpg" in the temporary folder.
QString GetTempPhotoPath();

}  // namespace zel
