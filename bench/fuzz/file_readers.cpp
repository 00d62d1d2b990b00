// Fuzz loop for the readers of the structure files and the parameter files: whole files are
// damaged at random (cut, random bytes, flipped bits, emptied, one very long line, numbers out of
// range) and loaded. A reader must end in a message or a clean load: no crash, no hang, no
// sanitizer report, and no structure accepted that places a field outside its record.
//
//   fuzz_file_readers [seconds] [seed]     (scripts/fuzz-file-readers builds it with ASan/UBSan)

#include "archive/archive_load.h"
#include "archive/parameter_files.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "archive/system_parameters.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/slot_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

using namespace zel;

// Answers every question with "No" and shows nothing.
class SilentHost : public DialogHost {
public:
    // Counts the message and answers "No" at once, so a load that stops to ask something goes on
    // with nobody at the keyboard.
    DomandResult ShowDomand(const DomandRequest&) override
    {
        ++shown;
        DomandResult result;
        result.answer = kAnswerNo;
        return result;
    }
    void Beep() override {}
    // Static because a new host is installed before each load; a member of the object would start
    // again from zero and the total printed by main would be lost.
    static inline long shown = 0;
};

// Truncating matters because the same few names are written again and again: a shorter file must
// not keep the tail of the longer one before it.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Takes the bytes by value, so the seed held by main stays whole for the next load. Every choice
// is drawn from the generator passed in, which makes the damage repeatable for a given seed.
QByteArray Mutate(QByteArray bytes, QRandomGenerator& random)
{
    // One to four kinds of damage are stacked, each working on the result of the one before. The
    // array can therefore be empty on entry to any case, which is why the cases test isEmpty()
    // before they draw a position.
    const int rounds = 1 + int(random.bounded(4));
    for (int r = 0; r < rounds; ++r) {
        switch (random.bounded(8)) {
        case 0:
            // The + 1 lets the cut fall at the very end as well, so the result ranges from an
            // empty file to an uncut one.
            bytes.truncate(bytes.isEmpty() ? 0 : int(random.bounded(bytes.size() + 1)));
            break;
        case 1:
            for (int i = 0; i < 8 && !bytes.isEmpty(); ++i)
                bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
            break;
        case 2:
            // Flips a single bit of the byte chosen: with bit 5, 'A' (0x41) becomes 'a' (0x61).
            // The text stays closer to the original than with the random bytes of case 1.
            for (int i = 0; i < 8 && !bytes.isEmpty(); ++i)
                bytes[int(random.bounded(bytes.size()))] ^= char(1 << random.bounded(8));
            break;
        case 3:
            bytes.clear();
            break;
        case 4:
            // 1,048,576 characters without a line break, put inside the existing bytes so that
            // they stretch whatever line they land in.
            bytes.insert(bytes.isEmpty() ? 0 : int(random.bounded(bytes.size())), QByteArray(1 << 20, 'x'));
            break;
        case 5: {
            // The first two entries lie on either side of the largest signed 32-bit value, the
            // third is the smallest one, and the fourth needs 64 bits.
            static const char* numbers[] = {"2147483647", "2147483648", "-2147483648", "99999999999999",
                                            "1000000000", "-1", "15000", "0", "240", "241", "108"};
            const QByteArray number = numbers[random.bounded(int(std::size(numbers)))];
            const int at = bytes.isEmpty() ? 0 : int(random.bounded(bytes.size()));
            // Replaces from the chosen position up to the next carriage return, which is kept, so
            // the lines after it keep their places. A start in mid-line joins the digits: "15" hit
            // at its 5 by "240" becomes "1240". With no carriage return ahead the length is 0 and
            // the number is only inserted.
            const int end = bytes.indexOf('\r', at);
            bytes.replace(at, end < 0 ? 0 : end - at, number);
            break;
        }
        case 6:
            bytes.append(QByteArray(int(random.bounded(64)), '\0'));
            break;
        default:
            // Adds a line holding a number from 0 to 99,999,999,999, mostly too large for 32 bits.
            bytes += "\r\n" + QByteArray::number(qint64(random.generate64() % 100000000000LL)) + "\r\n";
            break;
        }
    }
    return bytes;
}

// A refused load is a good result and ends the check. Only a structure that was accepted has to
// prove its class, its field count and each field's place; a breach aborts the whole run.
void CheckStructureLoad(const QString& name)
{
    QString archiveName = name;
    std::int32_t count = 0, recordClass = 0, number = 0;
    TINF_CAMPI fields{};
    if (!LOAD_A1K(archiveName, count, recordClass, fields, number))
        return;
    // Runs before the checks, so the limits below are applied to the starts as they stand after
    // conversion.
    ConvertLegacyFieldStarts(count, fields);
    const int capacity = TextCapacityOfClass(recordClass);
    // The count has to be checked before the loop, because the loop uses it to index the field
    // table.
    if (capacity <= 0 || count < 0 || count > kMaxArchiveFields) {
        std::fprintf(stderr, "accepted a structure with class %d and %d fields\n", recordClass, count);
        std::abort();
    }
    for (int i = 1; i <= count; ++i) {
        // Zero is accepted for both start and length, and the upper limit is inclusive: with a
        // capacity of 100, a start of 100 passes and 101 aborts.
        if (fields[i].InizioCampo < 0 || fields[i].InizioCampo > capacity || fields[i].LunghCampo < 0
            || fields[i].LunghCampo > capacity) {
            std::fprintf(stderr, "accepted field %d at %d length %d in a record of %d\n", i, fields[i].InizioCampo,
                         fields[i].LunghCampo, capacity);
            std::abort();
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Defaults to 60 seconds. Text that is not a number gives 0, and then the loop makes no load
    // at all.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    // The same seed gives the same damage in the same order; how far the sequence gets depends on
    // the time allowed and the speed of the machine.
    const quint32 seed = argc > 2 ? quint32(std::strtoul(argv[2], nullptr, 10)) : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    // Removed with its contents when main returns. An abort skips destructors, so the folder then
    // stays on disk with the damaged file that caused it.
    QTemporaryDir dir(QDir::tempPath() + "/zel10-fuzz-XXXXXX");
    const QString base = dir.path() + "/";
    QDir(base).mkpath("Dati/Sys");
    QDir(base).mkpath("Dati/Archivi");
    QDir(base).mkpath("Altri/Tmp");

    // Run before every load, so that nothing left by one damaged file reaches the next. The reset
    // comes first, then the host, the wait handler and the folders are set on the fresh state; the
    // folders need it too, since the folders file loaded in case 2 can change them.
    auto useFolder = [&] {
        ResetRegisteredState();
        InstallDialogHost(std::make_unique<SilentHost>());
        SetWaitSecondsHandler([](double) {});
        ProgramFolder = BaseFolder = base;
        DataFolder = base + "Dati/";
        SysFolder = DataFolder + "Sys/";
        OtherFilesFolder = base + "Altri/";
        TempFolder = OtherFilesFolder + "Tmp/";
        ArchiveRootFolder = DataFolder + "Archivi/";
    };

    // Seeds: files the program itself writes.
    useFolder();
    TINF_CAMPI fields{};
    // Entries count from 1. Six fields of 15 follow each other without gaps, starting at 1, 16,
    // 31, 46, 61 and 76.
    for (int i = 1; i <= 6; ++i) {
        fields[i].NomeCampo = QStringLiteral("Campo%1").arg(i);
        fields[i].InizioCampo = 1 + 15 * (i - 1);
        fields[i].LunghCampo = 15;
        fields[i].LHELP = QStringLiteral("aiuto");
    }
    SAVE_A1K("SEME", 6, 2, fields, 3);
    const QByteArray structureSeed = [&] {
        QFile f(ArchiveRootFolder + "SEME.A1K");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The defaults go in before the saves, so the seed files read back below hold proper values.
    SetSystemParameterDefaults();
    SaveSystemParameters();
    SavePersonalisationFile();
    auto readAll = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray systemSeed = readAll(SysFolder + "zeSys.dat");
    const QByteArray foldersSeed = readAll(DataFolder + "3Dir_Sys.dat");
    const QByteArray personalSeed = readAll(SysFolder + "zeultima.dat");

    QElapsedTimer timer;
    timer.start();
    long runs = 0;
    // The clock is read only between loads, and runs % 4 gives the four kinds of file equal turns.
    while (timer.elapsed() < qint64(seconds) * 1000) {
        useFolder();
        switch (runs % 4) {
        case 0:
            WriteBytes(ArchiveRootFolder + "PROVA.A1K", Mutate(structureSeed, random));
            CheckStructureLoad("PROVA");
            break;
        case 1:
            WriteBytes(SysFolder + "zeSys.dat", Mutate(systemSeed, random));
            // The second file gets its own damage, so the two differ and neither is simply the
            // untouched seed.
            WriteBytes(SysFolder + "zeSys.Old", Mutate(systemSeed, random));
            LoadSystemParameters();
            break;
        case 2:
            WriteBytes(DataFolder + "3Dir_Sys.dat", Mutate(foldersSeed, random));
            LoadFoldersFile();
            // After the load each folder must be empty or pass IsValidFolderLine; anything else
            // means that a damaged line got through.
            for (const QString* folder : {&ArchiveRootFolder, &JournalFolder, &DocPdfFolder, &ExchangeFolder, &XmlFolder})
                if (!IsValidFolderLine(*folder) && !folder->isEmpty()) {
                    std::fprintf(stderr, "folder line kept: %s\n", qPrintable(*folder));
                    std::abort();
                }
            break;
        default:
            WriteBytes(SysFolder + "zeultima.dat", Mutate(personalSeed, random));
            LoadPersonalisationFile();
            break;
        }
        ++runs;
    }
    std::printf("seed %u: %ld files loaded in %d s, %ld messages\n", seed, runs, seconds, SilentHost::shown);
    return 0;
}
