// The detail form's linked files (PDF files beside the document in the document-PDF folder) and the
// outside serial-numbers program.

#include "documents/detail_form.h"

#include "archive/file_dialogs.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shell_open.h"
#include "core/text_utils.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_records.h"
#include "documents/detail_columns.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>

#include <algorithm>

namespace zel {

namespace {

// Finds, attaches, deletes and opens the PDF files that belong to the current document, and starts
// the serial-numbers program with the data of the selected row. File paths are derived from the
// document and the position in SpinEdit_Pos, so no list of links is kept: what exists on disk is
// what is linked. Attaching and deleting therefore end by reading the folder again to set the
// buttons. The program name, the copy pause and the starter share one settings object that is put
// back to its defaults on a state reset.
struct LinkSettings {
    QString SerialNumbersProgramName = QStringLiteral("zel10-matricole");
    int LinkedFileCopyPauseMs = 1000;
    ProgramStarter starter;
};

LinkSettings linkSettings;

// The reset assigns new values into the same object. Replacing the object instead would leave the
// two references below bound to the old one.
const StateResetRegistration resetLinks([] { linkSettings = LinkSettings(); });

bool startDetached(const QString& program, const QStringList& arguments, const QString& folder)
{
    // An installed starter takes the place of QProcess entirely, and its result is passed on as
    // the result of the start.
    if (linkSettings.starter)
        return linkSettings.starter(program, arguments, folder);
    return QProcess::startDetached(program, arguments, folder);
}

}  // namespace

QString& SerialNumbersProgramName = linkSettings.SerialNumbersProgramName;
int& LinkedFileCopyPauseMs = linkSettings.LinkedFileCopyPauseMs;

void InstallProgramStarter(ProgramStarter starter)
{
    linkSettings.starter = std::move(starter);
}

// --- Linked files ------------------------------------------------------------------------------------------

QString BuildLinkedFilePath(int n)
{
    return BuildDocumentAttachmentName(DocPdfFolder, QStringLiteral("pdf"), n);
}

QString BuildDocumentPdfPath()
{
    // The current name wins when both files exist. When neither does, the current name is
    // returned, so the caller must still check that the file is there.
    const QString path = BuildFilePath(DocPdfFolder, BuildDocumentPdfTitle(0) + QStringLiteral(".pdf"));
    if (FileExists(path))
        return path;
    // A PDF made by an earlier release, under the name it was given then.
    const QString older = BuildFilePath(DocPdfFolder, OlderDocumentPdfTitle(0) + QStringLiteral(".pdf"));
    return FileExists(older) ? older : path;
}

QString ListLinkedDocuments()
{
    // The files of this document only: "<stem>-7.pdf" and "<stem>-7_<n>.pdf", not "<stem>-70.pdf".
    const QFileInfo first(BuildLinkedFilePath(1));
    const QString stem = first.completeBaseName();
    QStringList suffixes;
    const QDir folder(first.absolutePath());
    const QStringList names = folder.entryList({stem + QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // What follows the stem decides. For stem "A-7", "A-7.pdf" leaves nothing and counts as 1,
        // "A-7_3.pdf" leaves "_3" and counts as 3, while "A-70.pdf" leaves "0" and is skipped.
        const QString rest = QFileInfo(name).completeBaseName().mid(stem.size());
        if (rest.isEmpty()) {
            suffixes << QStringLiteral("1");
            continue;
        }
        bool ok = false;
        const int n = rest.mid(1).toInt(&ok);
        // Number 1 is the file without a suffix, so a "_1" is not listed. The order is that of the
        // file names, which puts 10 before 2.
        if (rest.startsWith(u'_') && ok && n > 1)
            suffixes << QString::number(n);
    }
    return QStringLiteral("Documenti collegati: ")
           + (suffixes.isEmpty() ? QStringLiteral("Nessuno") : suffixes.join(u'-'));
}

void UpdateLinkedFileButtons()
{
    TFormMfat3& f = DetailFormInstance();
    // The linked file is the one at the position now in SpinEdit_Pos, whereas the list of linked
    // documents covers all positions.
    const bool linked = QFileInfo::exists(BuildLinkedFilePath(f.SpinEdit_Pos->value()));
    f.Button_VisFile->setVisible(linked);
    f.Label_FileColl->setVisible(linked);
    f.Button_Scollega->setVisible(linked);
    const bool pdf = QFileInfo::exists(BuildDocumentPdfPath());
    f.Button_DocPdf->setVisible(pdf);
    f.Label_PdfPrec->setVisible(pdf);
    f.Label_DocColl->setText(ListLinkedDocuments());
}

bool AttachLinkedFile(const QString& source)
{
    TFormMfat3& f = DetailFormInstance();
    QString chosen = source;
    // An empty source means the user picks the file; cancelling returns false before anything is
    // copied or refreshed.
    if (chosen.isEmpty()) {
        FileDialogRequest request;
        request.kind = FileDialogKind::Open;
        request.title = QStringLiteral("File da collegare");
        request.folder = DocPdfFolder;
        request.filter = QStringLiteral("Pdf|*.pdf");
        const std::optional<QString> picked = RunFileDialog(request);
        if (!picked || picked->isEmpty())
            return false;
        chosen = *picked;
    }
    // The file may still be held by the program that saved it a moment ago.
    if (LinkedFileCopyPauseMs > 0)
        QThread::msleep(static_cast<unsigned long>(LinkedFileCopyPauseMs));
    const QString target = BuildLinkedFilePath(f.SpinEdit_Pos->value());
    // The target folder may not exist yet, and the copy needs it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    const bool copied = CopyFileReplacing(chosen, target);
    TakeIOResult();
    if (!copied)
        ShowErrorAround(QStringLiteral("Impossibile collegare il file \""), chosen,
                        QStringLiteral("\" al documento: il collegamento precedente resta invariato."));
    // Runs after a failed copy too, so the buttons show what is really in the folder.
    UpdateLinkedFileButtons();
    return copied;
}

void DeleteLinkedFile()
{
    TFormMfat3& f = DetailFormInstance();
    if (!AskYesNo(QStringLiteral("Cancellare il collegamento con il File")))
        return;
    const QString path = BuildLinkedFilePath(f.SpinEdit_Pos->value());
    // A file that is already gone counts as deleted; the error appears only when an existing file
    // cannot be removed.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        ShowErrorAround(QStringLiteral("Impossibile cancellare il file \""), path, QStringLiteral("\""));
    UpdateLinkedFileButtons();
}

void OpenFileWithShell(const QString& path)
{
    // A path that no longer exists is ignored without a message.
    if (QFileInfo::exists(path))
        ShellOpenPath(path);
}

// --- Serial numbers --------------------------------------------------------------------------------------

QString BuildSerialNumbersParameters(int mode)
{
    // Mode 4 starts the program without parameters. Mode 3 sends 4 for sales and 3 for purchases;
    // the other modes send 2 and 1.
    if (mode == 4)
        return QString();
    const bool sales = IsSalesDocument();
    QString text = mode == 3 ? (sales ? QStringLiteral("4") : QStringLiteral("3"))
                             : (sales ? QStringLiteral("2") : QStringLiteral("1"));
    TFormMfat3& f = DetailFormInstance();
    QTableWidget* grid = f.JvSg;
    QString code;
    const int row = grid->currentRow();
    // Row 0 holds the captions and -1 means no current cell; in both cases the article code stays
    // empty.
    if (row >= 1) {
        const int column = DetailColumnPosition(1);
        if (const QTableWidgetItem* item = grid->item(row, column))
            code = item->text().trimmed();
    }
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // A negative party number is sent as an empty field, so the number of separators stays the
    // same.
    const QString party = h.NOMECLIFATT >= 0 ? QString::number(h.NOMECLIFATT) : QString();
    const QString date = FormatDateText(h.DGG, h.DMM, h.DAA);
    // For a sales document in mode 1 with code AB1 and party 15 the text is "2|AB1|15|" followed
    // by the date and a closing bar.
    text += u'|' + code + u'|' + party + u'|' + date + u'|';
    return text;
}

bool ShellExecuteProgram(const QString& file, const QString& parameters, const QString& folder)
{
    // The whole text travels as one argument, so blanks inside it do not split it.
    const QStringList arguments = parameters.isEmpty() ? QStringList() : QStringList{parameters};
    return startDetached(file, arguments, folder);
}

void RunSerialNumbersProgram(int mode)
{
    const QString program = JoinProgramFolder(SerialNumbersProgramName);
    // Checked beforehand so that a program that is not installed gets its own message, apart from
    // a start that fails.
    if (!QFileInfo(program).isExecutable()) {
        ShowErrorAround(QStringLiteral("Il programma delle matricole \""), program,
                        QStringLiteral("\" non è installato nella cartella del programma."));
        return;
    }
    if (!ShellExecuteProgram(program, BuildSerialNumbersParameters(mode), ProgramFolder))
        ShowErrorAround(QStringLiteral("Impossibile avviare il programma delle matricole \""), program,
                        QStringLiteral("\"."));
}

}  // namespace zel
