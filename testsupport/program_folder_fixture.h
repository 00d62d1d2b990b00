#pragma once

#include "testsupport/scripted_dialog_host.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace zel::test {

// Points the folder globals into the program folder `base` (ending with a separator): "Dati/",
// "Dati/Sys/", "Altri/", "Altri/Tmp/". Child processes of a test use it to share their parent's folder.
void UseProgramFolder(const QString& base);

// The shared files of several stations as the server's start leaves them in the archive folder: the
// slot file and an empty register of named locks. Without the register the first station taking a
// name waits through its quiet attempts (2.5 s) before making it. False when they cannot be made.
bool MakeSharedFiles();

// Every test runs in a program folder of its own: a fresh temporary base folder holding "Dati/",
// "Dati/Sys/" and "Altri/Tmp/", with the folder globals (ProgramFolder, BaseFolder, DataFolder,
// SysFolder, OtherFilesFolder, TempFolder) pointing into it. The base folder is the working folder
// of the test, and the machine's temporary folder (TMPDIR, QDir::tempPath()) is a folder of the test
// too: a relative path or a temporary file never lands in another test's folder or the build folder. Registered global state is reset
// before and after each test, messages go to a scripted dialog host (dialogs()), the locale is
// Italian (stamps "dd/MM/yyyy HH:mm:ss"), and the folder is removed afterwards.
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
    bool fileExists(const QString& relative) const;

    // The dialog host of this test: queue answers, read what was shown.
    ScriptedDialogHost& dialogs() const { return *dialogs_; }

private:
    // Gives back the temporary and working folders the test had before its own.
    void leaveOwnFolders();

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QTemporaryDir> temporary_;
    QByteArray savedTemporary_;
    bool hadTemporary_ = false;
    QString savedWorking_;
    QString base_;
    ScriptedDialogHost* dialogs_ = nullptr;
    QLocale savedLocale_;
};

}  // namespace zel::test
