#pragma once

// The offscreen application that the benchmarks of forms and grids need, made once per program; the
// host that answers their questions and the folders they work in.

#include "core/message_dialogs.h"
#include "core/program_folders.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace zel::bench {

inline QApplication& OffscreenApp()
{
    static int argc = 1;
    static char name[] = "zel10_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

// Answers every question at once with the same answer.
class AnswerHost : public DialogHost {
public:
    explicit AnswerHost(int answer) : answer_(answer) {}
    DomandResult ShowDomand(const DomandRequest&) override { return {answer_, false}; }
    void Beep() override {}

private:
    int answer_;
};

inline void InstallAnswerHost(int answer = kAnswerYes)
{
    InstallDialogHost(std::make_unique<AnswerHost>(answer));
}

// The data, archive and temporary folders in dir.
inline void UseDataFolder(const QTemporaryDir& dir)
{
    DataFolder = dir.path() + QLatin1Char('/');
    ArchiveRootFolder = DataFolder;
    TempFolder = DataFolder;
}

// The same with the system folder there too.
inline void UseDataAndSysFolder(const QTemporaryDir& dir)
{
    UseDataFolder(dir);
    SysFolder = DataFolder;
}

// A varied amount text in Italian notation ("12345,67") for row i of a generated grid.
inline QString AmountText(int i)
{
    return QString::number((i * 7919) % 100000) + "," + QString::number(i % 100).rightJustified(2, '0');
}

}  // namespace zel::bench
