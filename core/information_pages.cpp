#include "core/information_pages.h"

namespace zel {

QString ProgramNameAndVersion()
{
    return QString::fromLatin1(kProgramName) + QString::fromLatin1(kProgramVersion);
}

}  // namespace zel
