/*
 * Keeps a small marker file on disk while a conversion or restore is changing the archives, so
 * that a run cut short can be noticed later. A mark object writes the file in Begin and removes it
 * in Finish; if it is destroyed without Finish, the file stays behind as the evidence. Marks can
 * nest through a shared depth counter, and only the outermost one touches the file.
 * CheckWorkLeftUnderWay reads a leftover file back and either warns the user or offers to repeat
 * the conversion.
 */
#include "shell/work_under_way.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "shell/conversions.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zel {

namespace {

// Marks begun and not yet finished or destroyed. Zero means that the next Begin has to write the
// file.
int g_depth = 0;
StateResetRegistration resetWorkUnderWay([] { g_depth = 0; });

const QString kMarkName = QStringLiteral("LavoroInCorso.dat");

// The captions open a sentence, so Begin lowercases them for use in mid-sentence. The restore
// caption is masculine and the others feminine, which is why callers choose between endings such
// as "iniziato" and "iniziata".
QString KindCaption(WorkUnderWayKind kind)
{
    switch (kind) {
    case WorkUnderWayKind::PreviousVersionConversion:
        return QStringLiteral("La trasformazione dei dati della versione precedente");
    case WorkUnderWayKind::OtherEditionConversion:
        return QStringLiteral("La trasformazione dei documenti dell'altra edizione");
    case WorkUnderWayKind::OldBillOfMaterials:
        return QStringLiteral("La trasformazione della distinta base");
    case WorkUnderWayKind::Restore:
        return QStringLiteral("Il ripristino degli archivi");
    case WorkUnderWayKind::None:
        break;
    }
    return QString();
}

// Runs the conversion again; a failed write ends in its message, and the mark stays.
void RunConversionAgain(const WorkUnderWay& work)
{
    try {
        switch (work.kind) {
        case WorkUnderWayKind::PreviousVersionConversion: ConvertPreviousVersionData(work.deleteOld); break;
        case WorkUnderWayKind::OtherEditionConversion: ConvertOtherEditionData(work.deleteOld); break;
        // Takes no deleteOld, so the flag stored in the mark has no effect for this kind.
        case WorkUnderWayKind::OldBillOfMaterials: ConvertOldBillOfMaterialsAgain(); break;
        default: break;
        }
    } catch (const IoError& error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    }
}

}  // namespace

QString WorkUnderWayMarkPath()
{
    return BuildFilePath(ArchiveRootFolder, kMarkName);
}

// True means that the mark exists, not that it could be read. On false, work holds its default
// values.
bool ReadWorkUnderWay(WorkUnderWay& work)
{
    work = WorkUnderWay();
    const QString path = OwnFilePath(WorkUnderWayMarkPath());
    if (!OwnFileExists(path))
        return false;
    QFile file(path);
    const QStringList lines = file.open(QIODevice::ReadOnly)
                                  ? QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))
                                  : QStringList();
    // A missing line or text that is not a number gives 0, which falls outside 1 to 4 just as 7
    // would, and so becomes Restore.
    const int kind = lines.value(0).trimmed().toInt();
    // A mark that cannot be read still says that a run was cut short: it is taken for a restore,
    // the run that leaves the most to check.
    work.kind = kind >= 1 && kind <= 4 ? WorkUnderWayKind(kind) : WorkUnderWayKind::Restore;
    work.deleteOld = lines.value(1).trimmed() == QStringLiteral("1");
    work.started = lines.value(2).trimmed();
    work.detail = lines.value(3).trimmed();
    return true;
}

// Without Finish only the depth is given back. An early return or an exception in the run
// therefore leaves the file in place.
WorkUnderWayMark::~WorkUnderWayMark()
{
    if (begun_)
        --g_depth;
}

bool WorkUnderWayMark::Begin(WorkUnderWayKind kind, bool deleteOld, const QString& detail)
{
    // A nested run keeps the outer run's record: depth goes from 1 to 2, and the file still names
    // the outer kind.
    if (g_depth > 0) {
        ++g_depth;
        begun_ = true;
        return true;
    }
    const QString path = WorkUnderWayMarkPath();
    EnsureFolderExists(QFileInfo(path).absolutePath());
    // Four CRLF-ended lines in the order ReadWorkUnderWay expects: kind, flag, start time, detail.
    // The kind is stored as its enum number, so renumbering the enum would change the meaning of
    // marks already on disk. The detail must fit on one line, as only the fourth is read back.
    const QByteArray text = (QString::number(int(kind)) + QStringLiteral("\r\n") + (deleteOld ? u'1' : u'0')
                             + QStringLiteral("\r\n") + FormatSystemDateTime(CurrentDateTime()) + QStringLiteral("\r\n")
                             + detail + QStringLiteral("\r\n"))
                                .toUtf8();
    // Whole and on disk before the run touches anything.
    const bool written = ReplaceFileContents(OwnFilePath(path), text);
    TakeIOResult();
    if (!written) {
        ShowError(QStringLiteral("Impossibile scrivere ") + path + QStringLiteral(": ") + KindCaption(kind).toLower()
                  + (kind == WorkUnderWayKind::Restore ? QStringLiteral(" non è stato avviato")
                                                       : QStringLiteral(" non è stata avviata")));
        return false;
    }
    // Counted only after the write succeeded, so that Finish and the destructor do nothing after a
    // failed Begin.
    ++g_depth;
    begun_ = true;
    outermost_ = true;
    return true;
}

// To be called only once the work is complete, since it erases the evidence. A second call does
// nothing because begun_ is already cleared.
void WorkUnderWayMark::Finish()
{
    if (!begun_)
        return;
    --g_depth;
    begun_ = false;
    if (outermost_)
        RemoveFile(OwnFilePath(WorkUnderWayMarkPath()));
}

void CheckWorkLeftUnderWay(bool singleUserOrServer)
{
    WorkUnderWay work;
    if (!ReadWorkUnderWay(work))
        return;
    const bool restore = work.kind == WorkUnderWayKind::Restore;
    const QString cutShort = KindCaption(work.kind) + (restore ? QStringLiteral(" iniziato il ") : QStringLiteral(" iniziata il "))
                             + work.started
                             + (restore ? QStringLiteral(" non è stato completato") : QStringLiteral(" non è stata completata"));
    // A restore is never repeated from here, only reported, and the mark is left in place.
    if (restore) {
        ShowWarning(cutShort + (work.detail.isEmpty() ? QString() : QStringLiteral(" (da \"") + work.detail + QStringLiteral("\")"))
                    + QStringLiteral(": gli archivi possono essere in parte quelli ripristinati e in parte quelli di "
                                     "prima. Ripetere il ripristino (Utilità, Importa e Ripristina Archivi) prima di "
                                     "lavorare sui dati."));
        return;
    }
    const QString state = QStringLiteral(": alcuni archivi possono essere ancora da trasformare.");
    if (!singleUserOrServer) {
        ShowWarning(cutShort + state + QStringLiteral(" Ripetere la trasformazione dalla postazione server prima di "
                                                      "lavorare sui dati."));
        return;
    }
    if (AskYesNo(cutShort + state + QStringLiteral(" Ripeto ora la trasformazione?"))) {
        RunConversionAgain(work);
        return;
    }
    // Declining also leaves the mark, so the next check finds it and asks again.
    ShowWarning(QStringLiteral("La trasformazione va ripetuta prima di lavorare sui dati: alla prossima apertura del "
                               "programma sarà proposta di nuovo."));
}

}  // namespace zel
