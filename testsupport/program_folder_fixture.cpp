/*
 * Gives each test a disposable program folder and points the process at it through the folder
 * globals, TMPDIR and the working directory. SetUp notes the old TMPDIR and working directory
 * before replacing them, and leaveOwnFolders puts them back, taking a set temporary_ as the sign
 * that there is something to undo. The file helpers build their paths on the base folder, so they
 * need SetUp first.
 */
#include "testsupport/program_folder_fixture.h"

#include "core/file_io.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zel::test {

bool MakeSharedFiles()
{
    if (!CreaRecMultiUt())
        return false;
    ResetNamedLockFile(GetNamedLockFilePath());
    return FileExists(GetNamedLockFilePath());
}

void UseProgramFolder(const QString& base)
{
    // Paths are joined as plain text: "/a/" gives "/a/Dati/Sys/", while "/a" would give
    // "/aDati/Sys/".
    ProgramFolder = base;
    BaseFolder = base;
    DataFolder = base + "Dati/";
    SysFolder = DataFolder + "Sys/";
    OtherFilesFolder = base + "Altri/";
    TempFolder = OtherFilesFolder + "Tmp/";
}

void ProgramFolderTest::leaveOwnFolders()
{
    if (!temporary_)
        return;
    // qgetenv gives an empty value for an unset variable too, so the flag decides between
    // restoring and unsetting.
    if (hadTemporary_)
        qputenv("TMPDIR", savedTemporary_);
    else
        qunsetenv("TMPDIR");
    QDir::setCurrent(savedWorking_);
    temporary_.reset();
}

void ProgramFolderTest::SetUp()
{
    // A test may set up again for a fresh folder: the folders of the first set-up are left first.
    leaveOwnFolders();
    // tempPath() follows TMPDIR, so with the old value back a repeated set-up makes its folder
    // beside the first one, not inside it.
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

    // The test's own temporary and working folders.
    temporary_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zel10-tmp-XXXXXX");
    ASSERT_TRUE(temporary_->isValid());
    hadTemporary_ = qEnvironmentVariableIsSet("TMPDIR");
    savedTemporary_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary_->path().toLocal8Bit());
    savedWorking_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base_));

    dialogs_ = &InstallScriptedDialogHost();
}

void ProgramFolderTest::TearDown()
{
    CheckFormsLeftOpen();
    CheckModalScripts();
    ResetRegisteredState();
    // The reset ends the host's life, so the pointer is dropped with it.
    dialogs_ = nullptr;
    QLocale::setDefault(savedLocale_);
    leaveOwnFolders();
    dir_.reset();
}

void ProgramFolderTest::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    // A failure here returns from writeFile only; the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
    file.write(bytes);
}

QByteArray ProgramFolderTest::readFile(const QString& relative) const
{
    QFile file(path(relative));
    // A missing file reads like an empty one; fileExists tells them apart.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool ProgramFolderTest::fileExists(const QString& relative) const
{
    return QFileInfo::exists(path(relative));
}

}  // namespace zel::test
