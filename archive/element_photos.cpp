/*
 * Builds the file names under which element photos are kept: a permanent one worked out from the
 * archive number and the internal code, and a fixed temporary one.
 */
#include "archive/element_photos.h"

#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/text_utils.h"

#include <QDir>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdlib>

namespace zel {

QString GetElementPhotoPath(const RecArchivio* archive, const ELEM* element)
{
    if (!element || !archive)
        return BuildFilePath(ArchiveRootFolder, QStringLiteral("Null.jpg"));
    const int code = element->CodiceInt;
    // Photos are spread over ten folders by the last digit of the code; abs keeps a negative code
    // from putting a minus sign in the folder name. Archive 7 with code 12345 gives
    // Dati\d5\F007_000012345.jpg.
    const QString folder = AddTrailingBackslash(ArchiveRootFolder) + QStringLiteral("Dati\\d")
                           + QString::number(std::abs(code % 10)) + QLatin1Char('\\');
    return BuildFilePath(folder, QLatin1Char('F') + FormatIntZeroPadded(archive->NUMARCH, 3) + QLatin1Char('_')
                                     + FormatIntZeroPadded(code, 9) + QStringLiteral(".jpg"));
}

QString GetTempPhotoPath()
{
    return JoinTempFolder(QStringLiteral("FotoTemp.jpg"));
}

}  // namespace zel
