#pragma once

#include <QByteArray>
#include <QString>

namespace zel {

// ReplaceFileContents for a file this program names itself (see OwnFilePath), by its exact name:
// a new one costs no listing of its folder, however many files the folder holds and whoever
// changed it last. Sets the pending IO code.
bool ReplaceOwnFileContents(const QString& path, const QByteArray& bytes);

}  // namespace zel
