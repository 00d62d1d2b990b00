#include "core/shared_dialogs.h"

#include "core/global_state.h"
#include "core/program_folders.h"

#include <QCoreApplication>

namespace zel {

std::array<QString, kCompanyHeaderLineCount> CompanyHeaderLines;

namespace {

StateResetRegistration g_sharedDialogsReset([] { CompanyHeaderLines.fill(QString()); });

}  // namespace

QString GetProgramFileDateText()
{
    if (!QCoreApplication::instance())
        return QString();
    return GetFileDateText(QCoreApplication::applicationFilePath());
}

}  // namespace zel
