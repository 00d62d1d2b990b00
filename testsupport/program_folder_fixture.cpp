#include "testsupport/program_folder_fixture.h"

#include "core/global_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zel::test {

void ProgramFolderTest::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zel10-test-XXXXXX");
    ASSERT_TRUE(dir_->isValid());
    base_ = dir_->path() + "/";
    ResetRegisteredState();
}

void ProgramFolderTest::TearDown()
{
    ResetRegisteredState();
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

}  // namespace zel::test
