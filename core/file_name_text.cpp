// File names made from texts typed by the user, and back.

#include "core/program_folders.h"

#include "core/expression_evaluator.h"
#include "core/text_utils.h"

namespace zel {

QString MakeFileNameFromText(const QString& text)
{
    return RemoveBlanksTrimmed(KeepFileNameChars(ProperCaseText(text)));
}

QString CapitaliseFileBaseName(const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    return CapitaliseWords(ExtractBaseName(fileName));
}

}  // namespace zel
