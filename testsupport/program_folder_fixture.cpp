#include "testsupport/program_folder_fixture.h"

#include "core/global_state.h"
#include "core/program_folders.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zel::test {

void UseProgramFolder(const QString& base)
{
    ProgramFolder = base;
    BaseFolder = base;
    DataFolder = base + "Dati/";
    SysFolder = DataFolder + "Sys/";
    OtherFilesFolder = base + "Altri/";
    TempFolder = OtherFilesFolder + "Tmp/";
}

void ProgramFolderTest::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zel10-test-XXXXXX");
    ASSERT_TRUE(dir_->isValid());
    base_ = dir_->path() + "/";
    ResetRegisteredState();
    ForgetModalScripts();

    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    QDir base(base_);
    ASSERT_TRUE(base.mkpath("Dati/Sys"));
    ASSERT_TRUE(base.mkpath("Altri/Tmp"));
    UseProgramFolder(base_);

    dialogs_ = &InstallScriptedDialogHost();
}

void ProgramFolderTest::TearDown()
{
    CheckFormsLeftOpen();
    CheckModalScripts();
    ResetRegisteredState();
    dialogs_ = nullptr;
    QLocale::setDefault(savedLocale_);
    dir_.reset();
}

void ProgramFolderTest::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
    file.write(bytes);
}

QByteArray ProgramFolderTest::readFile(const QString& relative) const
{
    QFile file(path(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool ProgramFolderTest::fileExists(const QString& relative) const
{
    return QFileInfo::exists(path(relative));
}

}  // namespace zel::test
