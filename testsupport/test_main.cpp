// Test programs run offscreen with a QApplication, and never in the user's home. Started with
// --zel-child they run a child routine of a test instead (testsupport/child_process.h).
//
// A run has folders of its own: a temporary folder (TMPDIR, under which every test makes its own
// folders, testsupport/program_folder_fixture.h), a working folder inside it, and a folder in the
// machine's memory for the crash-state tests. At the end they must hold nothing but what the run
// itself made: a file a test left outside its own folder fails the run, named, and the run's folders
// are removed, so that the build folder and the machine's temporary folder stay as they were.
#include "core/hook_defaults.h"
#include "core/posting_file_guard.h"
#include "core/program_locale.h"
#include "core/window_positions.h"
#include "testsupport/child_process.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Under AddressSanitizer the test programs keep a small quarantine of freed memory and short
// allocation stacks: the crash-state and kill tests copy data folders over and over and start their
// own program again as a child, and the default quarantine (256 MB a process) makes the machine map
// fresh pages for each copy. Use-after-free is still caught for memory freed a moment ago, which is
// where the tests' own runs free it. Fresh allocations are not filled with a pattern first (the
// sanitizer finds no error by it; the fill alone was a tenth of the suite's time, most of it
// touching fresh pages). ASAN_OPTIONS set in the environment still win.
// The sanitizer does not follow the threads' dynamic TLS through __tls_get_addr: with this glibc it
// may read a block's place wrongly, and the leak check at the end then scans memory that is not
// there and fails the run ("Tracer caught signal 11") after every test has passed. The blocks are
// still reached for the leak check through the threads' own TLS, where glibc keeps them.
// Undefined behaviour traps where it happens (an illegal instruction): the sanitizer reports it as an
// error with the stack that reached it, as it reports a bad access.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "quarantine_size_mb=16:malloc_context_size=10:intercept_tls_get_addr=0:max_malloc_fill_size=0:handle_sigill=1";
}
#endif

namespace {

// The exit status of a child whose routine ended well but left memory unreachable.
constexpr int kChildLeaked = 23;

QString MakeRunFolder(const QString& parent)
{
    QByteArray pattern = (parent + QStringLiteral("/zel10-run-XXXXXX")).toLocal8Bit();
    const char* made = ::mkdtemp(pattern.data());
    if (!made)
        return QString();
    // Reachable as the machine's temporary folder is: a test may drop its privileges in a child.
    ::chmod(made, 0755);
    return QString::fromLocal8Bit(made);
}

// Every entry under folder but the ones named, relative to it.
QStringList LeftIn(const QString& folder, const QStringList& expected)
{
    QStringList left;
    if (folder.isEmpty())
        return left;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(folder).relativeFilePath(it.next());
        const QString top = relative.section(QLatin1Char('/'), 0, 0);
        if (!expected.contains(top))
            left << folder + QLatin1Char('/') + relative;
    }
    left.sort();
    return left;
}

// A test program keeps to one core, free of the other test programs running at once: in a virtual
// machine a process moved from core to core pays again for every page it touches, and the sanitized
// test programs touch many. The core is held by an abstract socket's name (nothing on disk), let go
// when the program ends (its launcher and children, on the same core, end with it); with every core
// held, or one core only, the program runs where the system puts it.
void KeepToOneCore()
{
    if (std::getenv("ZEL_TEST_ANY_CORE"))
        return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
        return;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (!CPU_ISSET(core, &allowed))
            continue;
        const int holder = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (holder < 0)
            return;
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        const int length = std::snprintf(name.sun_path + 1, sizeof name.sun_path - 1, "zel10-test-core-%u-%d",
                                         unsigned(::getuid()), core);
        if (::bind(holder, reinterpret_cast<sockaddr*>(&name), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length))
            == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(core, &one);
            ::sched_setaffinity(0, sizeof one, &one);
            return;  // the socket stays open for the program's whole run
        }
        ::close(holder);
    }
}

// Whether a name matches a pattern of the test filter: '*' any run of characters, '?' any one.
bool FilterPatternMatches(const char* pattern, const char* name)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '?' || (*pattern && *pattern != '*' && *pattern == *name)) {
            ++pattern;
            ++name;
        } else if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// Whether a name matches one of the patterns of a list separated by ':'.
bool FilterListMatches(const std::string& patterns, const std::string& name)
{
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = patterns.find(':', from);
        const std::string pattern = patterns.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (FilterPatternMatches(pattern.c_str(), name.c_str()))
            return true;
        if (end == std::string::npos)
            return false;
        from = end + 1;
    }
}

// How many tests of the whole program the filter picks, whatever the shards: the test framework
// tells only those of this shard. The filter's form is the framework's: patterns separated by ':',
// those after the first '-' leaving tests out; a disabled test counts only when disabled tests run.
int TestsPickedByFilter()
{
    const std::string filter = ::testing::GTEST_FLAG(filter);
    const std::size_t dash = filter.find('-');
    std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    // Appended, not assigned from a literal: GCC 12 at -O3 warns of an overlap it imagines there.
    if (positive.empty())
        positive.push_back('*');
    const bool disabledRun = ::testing::GTEST_FLAG(also_run_disabled_tests);
    // Disabled as the framework has it: a suite or test name that begins so, or whose part after a
    // '/' does (the suite of an instantiation, "Prefix/DISABLED_Suite").
    const auto disabled = [](const char* name) { return FilterListMatches("DISABLED_*:*/DISABLED_*", name); };
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    int picked = 0;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            const std::string name = std::string(test.test_suite_name()) + "." + test.name();
            if (!disabledRun && (disabled(test.test_suite_name()) || disabled(test.name())))
                continue;
            if (FilterListMatches(positive, name) && (negative.empty() || !FilterListMatches(negative, name)))
                ++picked;
        }
    }
    return picked;
}

// A filter was given (not the whole program) and it picks no test of the program. A shard may be
// left without a test of its own when the tests picked are fewer than the shards: only a filter
// that picks nothing in any shard counts.
bool NamedTestsMissing()
{
    const std::string filter = ::testing::GTEST_FLAG(filter);
    if (filter.empty() || filter == "*")
        return false;
    // --gtest_list_tests runs nothing on purpose.
    if (::testing::GTEST_FLAG(list_tests))
        return false;
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 0)
        return false;
    const char* shards = std::getenv("GTEST_TOTAL_SHARDS");
    if (!shards || std::atoi(shards) <= 1)
        return true;
    return TestsPickedByFilter() == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The launcher of the tests' children keeps to its test program's core, and waits there first
    // of all, while nothing is made; it returns here in each child it makes.
    if (argc < 2 || (std::strcmp(argv[1], "--zel-child") != 0 && std::strcmp(argv[1], "--zel-launcher") != 0))
        KeepToOneCore();
    zel::test::StartChildLauncher(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A child routine lives in the folders of the test that started it.
    const bool child = argc >= 2 && std::strcmp(argv[1], "--zel-child") == 0;
    QString runFolder;
    QString workFolder;
    QString memoryFolder;
    if (!child) {
        runFolder = MakeRunFolder(QDir::tempPath());
        if (runFolder.isEmpty()) {
            std::fprintf(stderr, "No temporary folder for the run under %s\n", qPrintable(QDir::tempPath()));
            return 1;
        }
        qputenv("TMPDIR", runFolder.toLocal8Bit());
        workFolder = runFolder + QStringLiteral("/work");
        if (!QDir().mkpath(workFolder) || !QDir::setCurrent(workFolder)) {
            std::fprintf(stderr, "No working folder for the run in %s\n", qPrintable(runFolder));
            return 1;
        }
        if (QDir(QStringLiteral("/dev/shm")).exists()) {
            memoryFolder = MakeRunFolder(QStringLiteral("/dev/shm"));
            if (!memoryFolder.isEmpty())
                qputenv("ZEL_TEST_MEMORY_FOLDER", memoryFolder.toLocal8Bit());
        }
    }
    auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zel10-home-XXXXXX");
    qputenv("HOME", home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home->path() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home->path() + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home->path() + "/.cache").toLocal8Bit());
    QDir(home->path()).mkpath("runtime");
    QFile::setPermissions(home->path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (home->path() + "/runtime").toLocal8Bit());

    // The offscreen screen is the 1280 x 800 display that every form must fit, or the one that
    // ZEL_TEST_SCREEN names ("1024x768": the smallest the program is used on).
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        int screenWidth = 1280;
        int screenHeight = 800;
        if (const QList<QByteArray> size = qgetenv("ZEL_TEST_SCREEN").split('x'); size.size() == 2) {
            bool widthRead = false;
            bool heightRead = false;
            const int width = size[0].toInt(&widthRead);
            const int height = size[1].toInt(&heightRead);
            if (widthRead && heightRead && width >= 640 && height >= 480) {
                screenWidth = width;
                screenHeight = height;
            }
        }
        const QString config = home->path() + "/screen.json";
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                      R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                           .arg(screenWidth)
                           .arg(screenHeight)
                           .toLatin1());
            file.close();
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
        }
    }

    auto app = std::make_unique<QApplication>(argc, argv);
    // As the programs start: Italian dates and Qt dialogs.
    zel::UseItalianLocale(*app);
    zel::KeepWindowsOnScreen(*app);
    // A posting's file written with no posting transaction open fails the test that wrote it, named.
    zel::RefusePostingFileWritesOutsideTransactions([](const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        ADD_FAILURE() << text.toStdString();
    });
    int childResult = zel::test::RunChildRoutineIfAsked(argc, argv);
    if (childResult >= 0) {
        // A child ends as the program does, its application closed, but without the rest of the end
        // of a process: a child made by the launcher shares the sanitizer's state of the test program,
        // and taking back every global would take a good part of the child's time, copying the pages
        // it shares with the launcher. Its leaks are looked for all the same: the postings a child
        // runs whole run nowhere else, and a leak found fails the child (the report is on its
        // error output, which the test prints).
        app.reset();
#if defined(__SANITIZE_ADDRESS__)
        if (childResult == 0 && __lsan_do_recoverable_leak_check() != 0)
            childResult = kChildLeaked;
#endif
        std::fflush(nullptr);
        ::_exit(childResult);
    }
    ::testing::InitGoogleMock(&argc, argv);
    // A hook's default that runs is a hook its owner (or the test) left uninstalled.
    zel::SetUnsetHookReporter([](const QString& hook) {
        ADD_FAILURE() << "The hook " << hook.toStdString() << " was used before its owner installed it";
    });
    int result = RUN_ALL_TESTS();
    if (child)
        return result;
    // A filter that picks no test (a test renamed under a ctest entry or a script that names it) is
    // a failure, not a silent pass, sharded or not. A shard may be left without a test of its own
    // when the tests the filter picks are fewer than the shards.
    if (NamedTestsMissing()) {
        std::fprintf(stderr, "[  FAILED  ] The filter \"%s\" picks no test of this program\n",
                     ::testing::GTEST_FLAG(filter).c_str());
        result = 1;
    }

    // What the tests left outside their own folders.
    const QString homeName = QFileInfo(home->path()).fileName();
    home.reset();
    QDir::setCurrent(QDir::rootPath());
    QStringList left = LeftIn(runFolder, {QStringLiteral("work"), homeName});
    left << LeftIn(workFolder, {});
    left << LeftIn(memoryFolder, {});
    if (!left.isEmpty()) {
        std::fprintf(stderr, "[  FAILED  ] Files left outside the tests' own folders (%lld):\n", qlonglong(left.size()));
        for (const QString& path : left.mid(0, 50))
            std::fprintf(stderr, "    %s\n", qPrintable(path));
        result = 1;
    }
    QDir(runFolder).removeRecursively();
    if (!memoryFolder.isEmpty())
        QDir(memoryFolder).removeRecursively();
    return result;
}
