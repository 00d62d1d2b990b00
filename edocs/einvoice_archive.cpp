#include "edocs/einvoice_archive.h"

#include "archive/parameter_files.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zel {

namespace {

struct EInvoiceArchiveState {
    QString EInvoiceYearFolderField;
};

EInvoiceArchiveState einvoiceArchiveState;
StateResetRegistration resetEInvoiceArchive([] { einvoiceArchiveState = EInvoiceArchiveState(); });

const QString kCompleteMark = QStringLiteral("AT_v1.1.xsl");

// The names a kept copy may take: the name itself, then the number before its first dot.
constexpr int kMaxKeptNames = 1000;

bool ReadWholeFile(const QString& path, QByteArray& bytes)
{
    QFile in(NativePath(path));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    bytes = in.readAll();
    return in.error() == QFileDevice::NoError;
}

bool IsSameFile(const QString& a, const QString& b)
{
    if (NativePath(a) == NativePath(b))
        return true;
    const QString canonical = QFileInfo(NativePath(a)).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(NativePath(b)).canonicalFilePath();
}

void CopyFromHelp(const QString& name, const QString& source)
{
    CopyFileOverwrite(GetHelpFolderFile(source), BuildFilePath(EInvoiceYearFolder, name));
    TakeIOResult();
}

void CopyViewerFiles()
{
    // The viewer program as the build installs it: the Linux executable when there is no ".exe".
    const QString viewer = QStringLiteral("Visualizza.exe");
    if (FileExists(GetHelpFolderFile(viewer))) {
        CopyFromHelp(viewer, viewer);
    } else {
        CopyFromHelp(QStringLiteral("Visualizza"), QStringLiteral("Visualizza"));
        // A copy is written as a plain file: the user starts the viewer from the year folder.
        QFile copy(BuildFilePath(EInvoiceYearFolder, QStringLiteral("Visualizza")));
        if (copy.exists())
            copy.setPermissions(copy.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                | QFileDevice::ExeOther);
    }
    CopyFromHelp(QStringLiteral("libeay32.dll"), QStringLiteral("libeay32.dll"));
    CopyFromHelp(InvoiceStylesheetName(FatturaPAGenerationText()), InvoiceStylesheetName(FatturaPAGenerationText()));
    if (TodayYear == 2015)
        CopyFromHelp(InvoiceStylesheetName(QStringLiteral("0")), InvoiceStylesheetName(QStringLiteral("0")));
    // Kind 6 shares the stylesheet of kind 5.
    for (int kind : {1, 2, 3, 4, 5, 7, 8, 9})
        CopyFromHelp(SdiNotificationStylesheet(kind), SdiNotificationStylesheet(kind));
    // The viewer program reads the first four kinds under their earlier names.
    for (const char* name : {"NS_v1.0.xsl", "MT_v1.0.xsl", "RC_v1.0.xsl", "MC_v1.0.xsl"})
        CopyFromHelp(QString::fromLatin1(name), QString::fromLatin1(name));
    // The last one marks the folder as complete.
    CopyFromHelp(SdiNotificationStylesheet(10), SdiNotificationStylesheet(10));
}

}  // namespace

QString& EInvoiceYearFolderField = einvoiceArchiveState.EInvoiceYearFolderField;

QString KeepEInvoiceFileCopy(const QString& source, const QString& folder, const QString& asName, bool* kept)
{
    bool keptHere = false;
    bool& done = kept ? *kept : keptHere;
    done = false;
    const QString name = asName.isEmpty() ? ExtractFileNamePart(source) : asName;
    const qsizetype dot = name.indexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    QByteArray bytes;
    const bool read = ReadWholeFile(source, bytes);
    for (int n = 1; n <= kMaxKeptNames; ++n) {
        const QString candidate = n == 1 ? name : stem + u'_' + QString::number(n) + suffix;
        const QString target = CheckedPathInsideFolder(folder, candidate);
        // A name refused is said, and goes in no record: one with a line break would break the record.
        if (target.isEmpty())
            return QString();
        if (IsSameFile(source, target)) {
            done = true;
            return candidate;
        }
        // A kept file is never replaced, not even the one the caller's record names: another record
        // may name it too (the same file imported twice).
        if (FileExists(target)) {
            QByteArray there;
            if (read && ReadWholeFile(target, there) && there == bytes) {
                done = true;
                return candidate;
            }
            continue;
        }
        done = read && ReplaceFileContents(target, bytes);
        if (!done) {
            TakeIOResult();
            ShowErrorWithDetail(QStringLiteral("Impossibile copiare il file nella cartella di archiviazione"),
                                source + QStringLiteral(" -> ") + target);
        }
        return candidate;
    }
    ShowErrorWithDetail(QStringLiteral("Impossibile copiare il file nella cartella di archiviazione"),
                        source + QStringLiteral(" -> ") + folder);
    return QString();
}

EInvoiceRecordKey BuildEInvoiceRecordKey()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EInvoiceRecordKey key;
    key.numberText = GetDocumentNumberText();
    key.partyName = TrimAndRemoveControlChars(h.DestFattNom1 + u' ' + h.DestFattNom2);
    key.dateDigits = FormatTwoDigitsPositive(h.DGG) + FormatTwoDigitsPositive(h.DMM) + FormatTwoDigitsPositive(h.DAA);
    key.vatNumber = h.PartitaIva;
    key.fiscalCode = h.CodiceFisc;
    return key;
}

QString CurrentEInvoiceRecordPath(const std::function<QString(const QString& path)>& storedNumber)
{
    const EInvoiceRecordKey key = BuildEInvoiceRecordKey();
    const auto pathOf = [&](EInvoiceRecordNames names) {
        return BuildFilePath(EInvoiceYearFolder, BuildEInvoiceRecordName(GetDocumentKindPrefix(), CurrentDocumentYear,
                                                                          GetCurrentSeriesLetter(), key, names));
    };
    const QString path = pathOf(EInvoiceRecordNames::Current);
    if (FileExists(path))
        return path;
    // A record named as before is found under its earlier name, but that name may as well belong to
    // another number ("3_24" to "3/24", "324" to "3/24"): its record has to say whose it is.
    for (const EInvoiceRecordNames names : {EInvoiceRecordNames::Underscored, EInvoiceRecordNames::Dropped}) {
        const QString earlier = pathOf(names);
        if (earlier != path && FileExists(earlier) && storedNumber(earlier).trimmed() == key.numberText.trimmed())
            return earlier;
    }
    return path;
}

QString IssuedEInvoiceRecordFileName()
{
    return CurrentEInvoiceRecordPath([](const QString& path) { return LoadIssuedEInvoiceRecord(path).Number; });
}

void SetEInvoiceYearFolder()
{
    EInvoiceYearFolder = JoinSubfolderName(XmlFolder, QStringLiteral("Anno_") + QString::number(CurrentDocumentYear));
}

void PrepareEInvoiceYearFolder()
{
    SetEInvoiceYearFolder();
    const QString folder = NativePath(EInvoiceYearFolder);
    bool fill = false;
    if (!DirectoryExists(folder) && QDir().mkdir(folder))
        fill = true;
    else if (DirectoryExists(folder) && !FileExists(BuildFilePath(EInvoiceYearFolder, kCompleteMark)))
        fill = true;
    if (fill)
        CopyViewerFiles();
    if (EnsureFolderExists(EInvoiceYearFolder)) {
        EInvoiceYearFolderField = EInvoiceYearFolder;
    } else {
        ShowErrorWithDetail(QStringLiteral("Nella creazione della cartella "), EInvoiceYearFolder);
        EInvoiceYearFolderField = QStringLiteral("> > > Errore < < < ") + EInvoiceYearFolder;
    }
}

}  // namespace zel
