#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace zel::test {

// Every test runs in a program folder of its own: a fresh temporary base folder from which the
// data, system and other-files folders are built. Registered global state is reset before and
// after each test, and the folder is removed afterwards.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary base folder, with a trailing separator.
    QString base() const { return base_; }
    // A path inside the base folder.
    QString path(const QString& relative) const { return base_ + relative; }
    // Writes a file (bytes as given) inside the base folder, creating its folders.
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relative) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString base_;
};

}  // namespace zel::test
