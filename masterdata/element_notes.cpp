/*
 * Keeps a free text for each internal code as a chain of fixed-size records, and shows, edits and
 * prints it in a modal form. Reading takes the first record number from the key file and follows
 * the next links of the record file, joining pieces into lines. Saving walks the same chain,
 * overwrites its records in place and appends new ones once it runs out; the key file is written
 * after that, and only when the first record changed. ShowElementNotes joins the two halves: it
 * fills the form, runs it and saves the editor's lines if the form was left with OK.
 */
#include "masterdata/element_notes.h"

#include "archive/archive_model.h"
#include "archive/category_filters.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/table_window.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"
#include "core/windows1252.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtEndian>

#include <set>

namespace zel {

namespace {

// The notes editor's zoom, kept while the program runs (0: not set yet).
int g_notesZoom = 0;

// Back to "not set", after which the next form keeps its own zoom of 100.
const StateResetRegistration g_resetNotes([] { g_notesZoom = 0; });

// A null archive counts as number 0, so the file names are still well formed.
QString archiveNumber(const RecArchivio* archive)
{
    return FormatIntZeroPadded(archive ? archive->NUMARCH : 0, 3);
}

void reportMissing(const QString& path)
{
    ShowError(QStringLiteral("File [") + path + QStringLiteral("] non trovato"));
}

// Two attempts, as every open of the notes files.
bool openNotesFile(SharedFile& file, const QString& path, bool create)
{
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const bool opened = create ? file.OpenOrCreate(path) : file.OpenReadWrite(path);
        TakeIOResult();
        if (opened)
            return true;
        // The pause comes only between the two attempts: a file that stays busy costs one wait
        // before false comes back.
        if (attempt < 2)
            WaitSeconds(0.12);
    }
    return false;
}

// The defaults describe a fresh record at the end of a chain: no next record and a zeroed tail. A
// save fills in only the piece and the end-of-line mark.
struct NotesRecord {
    qint32 next = kNoNotesRecord;
    bool endOfLine = false;
    QString piece;
    QByteArray tail = QByteArray(2, '\0');
};

// The caller checks n against recordCount first: the fixed offsets below need all 50 bytes.
NotesRecord readRecord(BinaryFile& file, qint32 n)
{
    file.Seek(qint64(n) * kNotesRecordSize);
    const QByteArray bytes = file.Read(kNotesRecordSize);
    NotesRecord record;
    record.next = qFromLittleEndian<qint32>(bytes.constData());
    record.endOfLine = bytes.at(4) != 0;
    // The length byte is read as unsigned and capped at the piece length, so a damaged value such
    // as 200 cannot pull the tail bytes into the text.
    const int length = std::min<int>(quint8(bytes.at(5)), kNotesPieceLength);
    record.piece = DecodeWindows1252(bytes.mid(6, length));
    // The text area ends at byte 48 (4 + 1 + 1 + 42). These two bytes are carried along so that
    // rewriting a record gives them back unchanged.
    record.tail = bytes.mid(48, 2);
    return record;
}

// Builds the whole record from zeros, so a piece of 10 characters leaves 38 zero bytes behind it
// and nothing of a longer old piece survives.
void writeRecord(BinaryFile& file, qint32 n, const NotesRecord& record)
{
    QByteArray bytes(kNotesRecordSize, '\0');
    qToLittleEndian<qint32>(record.next, bytes.data());
    bytes[4] = record.endOfLine ? 1 : 0;
    // The cut is made on the encoded bytes, because they are what the length byte counts and what
    // must end before the tail.
    const QByteArray text = EncodeWindows1252(record.piece).left(kNotesPieceLength);
    bytes[5] = char(text.size());
    bytes.replace(6, text.size(), text);
    // Exactly two bytes replace two bytes; any other length would change the record size and reach
    // into the next record or leave this one short.
    bytes.replace(48, 2, record.tail.leftJustified(2, '\0').left(2));
    file.Seek(qint64(n) * kNotesRecordSize);
    file.Write(bytes);
}

// The division drops an incomplete record at the end: 120 bytes count as 2 records, and the next
// one appended starts at byte 100.
qint32 recordCount(const BinaryFile& file)
{
    return qint32(file.Size() / kNotesRecordSize);
}

// Pieces of 42 characters; an empty line is one empty piece.
QStringList piecesOf(const QString& line)
{
    // The text is converted before it is cut, so the pieces are measured on what will be stored. A
    // line of 100 characters gives pieces of 42, 42 and 16.
    const QString text = StorableWindows1252Text(line);
    QStringList pieces;
    for (int i = 0; i < text.size(); i += kNotesPieceLength)
        pieces << text.mid(i, kNotesPieceLength);
    // Without this piece an empty line would get no record, and with it no end-of-line mark, and
    // would vanish from the note.
    if (pieces.isEmpty())
        pieces << QString();
    return pieces;
}

}  // namespace

// Works by code point rather than by QChar, so a character made of a surrogate pair is tested and
// named as one. The names come in order of first appearance.
QString UnstorableNoteCharacters(const QStringList& lines)
{
    QStringList named;
    for (const QString& line : lines) {
        for (const char32_t c : line.toUcs4()) {
            const QString character = QString::fromUcs4(&c, 1);
            // A "?" typed by the user converts to itself and must not be taken for a replacement,
            // hence the separate test.
            if (c == U'?' || StorableWindows1252Text(character) != QLatin1String("?"))
                continue;
            const QString shown = u'"' + character + u'"';
            if (!named.contains(shown))
                named << shown;
        }
    }
    return named.join(QLatin1Char(' '));
}

namespace {

QString alertOf(const QString& summary)
{
    return TranslateText(QStringLiteral("ATTENZIONE!  ")) + NoteAlertText(summary);
}

}  // namespace

QString NotesKeyFilePath(const RecArchivio* archive)
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("Note_") + archiveNumber(archive) + QStringLiteral(".key"));
}

QString NotesRecordFilePath(const RecArchivio* archive)
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("Note_") + archiveNumber(archive) + QStringLiteral(".rec"));
}

qint32 ReadNotesStart(const RecArchivio* archive, int code)
{
    const QString path = NotesKeyFilePath(archive);
    // No key file yet: no element of the archive has notes. Only a file that is there and cannot
    // be opened is an error.
    if (!FileExists(path))
        return kNoNotesRecord;
    SharedFile file;
    if (!openNotesFile(file, path, false)) {
        reportMissing(path);
        return kNoNotesRecord;
    }
    const qint64 count = file.file().Size() / 4;
    // A code past the end is normal: the file grows only as far as the highest code that received
    // a note.
    if (code < 0 || code >= count)
        return kNoNotesRecord;
    // Entries are 4 bytes each, so code 25 is read from byte 100.
    file.file().Seek(qint64(code) * 4);
    const QByteArray bytes = file.file().Read(4);
    return qFromLittleEndian<qint32>(bytes.constData());
}

bool WriteNotesStart(const RecArchivio* archive, int code, qint32 record)
{
    // Only real record numbers are accepted, so this function cannot be used to mark a code as
    // having no notes.
    if (record >= kNoNotesRecord)
        return false;
    // The slot is held from before the size is read until the file is closed; otherwise two
    // stations extending the file could both work from the same old end.
    const int slot = GetArchiveLockClass(archive);
    if (LockMultiUserSlot(slot, false) != 0)
        return false;
    bool written = false;
    {
        // The inner block ends the life of the SharedFile before the slot is released.
        SharedFile file;
        if (openNotesFile(file, NotesKeyFilePath(archive), true)) {
            // Codes of 0 or less go to entry 1; entry 0 only ever receives the filler value here.
            const qint64 k = code <= 0 ? 1 : code;
            const qint64 count = file.file().Size() / 4;
            // k + 1 is the number of entries the file would have after filling the gap and
            // writing. For a file that ends before k, 119998 still passes and 119999 is refused.
            if (count < k && k + 1 > kNotesKeyRecordLimit) {
                ShowError(QStringLiteral("Codice interno fuori intervallo"));
            } else {
                QByteArray bytes;
                // Entries between the old end and k are filled with "none", so those codes read as
                // having no notes. With 3 entries and k = 6, fillers go to 3, 4 and 5 and the
                // value to 6, in one write from byte 12.
                if (count < k) {
                    QByteArray none(4, '\0');
                    qToLittleEndian<qint32>(kNoNotesRecord, none.data());
                    bytes = none.repeated(int(k - count));
                }
                QByteArray value(4, '\0');
                qToLittleEndian<qint32>(record, value.data());
                file.file().Seek(std::min(count, k) * 4);
                file.file().Write(bytes + value);
                // The entry counts as written only when the file also closes successfully.
                written = file.Close();
                TakeIOResult();
            }
        }
    }
    // Every path after the lock comes through here, the refused limit and the failed open
    // included. A return added above would leave the slot locked.
    UnlockMultiUserSlot(slot, true, false);
    return written;
}

QStringList ReadElementNotes(const RecArchivio* archive, int code)
{
    QStringList lines;
    qint32 s = ReadNotesStart(archive, code);
    // Zero is treated like "none", because a chain cannot start at the unused record 0.
    if (s <= 0 || s >= kNoNotesRecord)
        return lines;
    const QString path = NotesRecordFilePath(archive);
    SharedFile file;
    if (!openNotesFile(file, path, false)) {
        reportMissing(path);
        return lines;
    }
    const qint32 count = recordCount(file.file());
    QString pending;
    std::set<qint32> visited;
    // A chain pointing beyond the file (or back into itself) ends there.
    while (s > 0 && s < count && visited.insert(s).second) {
        const NotesRecord record = readRecord(file.file(), s);
        // Pieces gather until a record carries the end-of-line mark, so a line stored in three
        // records comes back as one entry.
        pending += record.piece;
        if (record.endOfLine) {
            lines << pending;
            pending.clear();
        }
        s = record.next;
    }
    return lines;
}

void LoadElementNotes(const RecArchivio* archive, int code, QTextEdit* editor)
{
    if (!editor)
        return;
    editor->clear();
    const QStringList lines = ReadElementNotes(archive, code);
    if (!lines.isEmpty())
        editor->setPlainText(lines.join(QLatin1Char('\n')));
}

// The length is tested before a line is added, not after, so the result can pass 100 characters: a
// summary of 95 still takes the whole next line. An empty list gives just the sign.
QString NotesSummary(const QStringList& lines)
{
    QString summary = QStringLiteral("§");
    for (const QString& line : lines)
        if (summary.size() < 100)
            summary += QLatin1Char(' ') + line.trimmed();
    return summary.trimmed();
}

// The summary is returned on failure too, so a caller that stores it must look at `saved` first.
QString SaveElementNotes(const RecArchivio* archive, int code, const QStringList& lines, bool* saved)
{
    if (saved)
        *saved = false;
    const QString summary = NotesSummary(lines);
    // Kept unchanged to the end, where it decides whether the key file needs a new entry.
    const qint32 first = ReadNotesStart(archive, code);
    const bool hadChain = first > 0 && first < kNoNotesRecord;
    // An emptied note keeps one empty line, so that the old text does not come back.
    QStringList toWrite = lines;
    if (toWrite.isEmpty()) {
        // No text and no chain: nothing has to be written, and that counts as saved. The files are
        // not even created.
        if (!hadChain) {
            if (saved)
                *saved = true;
            return summary;
        }
        toWrite << QString();
    }

    const QString path = NotesRecordFilePath(archive);
    SharedFile file;
    if (!openNotesFile(file, path, true)) {
        reportMissing(path);
        return summary;
    }
    BinaryFile& f = file.file();
    // Record 0 is laid down before anything else, so the first record appended gets number 1. A
    // chain starting at 0 would be read as no note.
    if (f.Size() < kNotesRecordSize) {
        f.Seek(0);
        f.Write(QByteArray(kNotesRecordSize, '\0'));
    }

    // s is the old record to overwrite next, previous the last one written, and newFirst the start
    // the key file must hold in the end.
    qint32 s = first;
    qint32 previous = -1;
    qint32 newFirst = first;
    const auto isNone = [](qint32 n) { return n <= 0 || n >= kNoNotesRecord; };
    for (int i = 0; i < toWrite.size(); ++i) {
        const QStringList pieces = piecesOf(toWrite.at(i));
        for (int p = 0; p < pieces.size(); ++p) {
            const bool lastPiece = p == pieces.size() - 1;
            const bool lastOfNote = lastPiece && i == toWrite.size() - 1;
            // Counted again for each piece, since every append makes the file one record longer.
            const qint32 count = recordCount(f);
            // The old chain is used up or points outside the file, so the piece is appended. With
            // chain 5, 6 and three pieces in a file of 9 records, 5 and 6 are overwritten, the
            // third piece becomes record 9 and record 6 is linked to it.
            if (isNone(s) || s >= count) {
                NotesRecord record;
                record.endOfLine = lastPiece;
                record.piece = pieces.at(p);
                const qint32 added = count;
                // The new record is written before the link to it, so a link does not point past
                // the end of the file.
                writeRecord(f, added, record);
                if (previous > 0) {
                    NotesRecord before = readRecord(f, previous);
                    before.next = added;
                    writeRecord(f, previous, before);
                }
                // Holds only for the first append of a note whose key entry was empty or out of
                // range; from then on newFirst lies inside the file and stays.
                if (isNone(newFirst) || newFirst >= count)
                    newFirst = added;
                previous = added;
                s = kNoNotesRecord;
            } else {
                // Read before it is overwritten, to keep its tail bytes and the link to the next
                // record that can be reused.
                NotesRecord record = readRecord(f, s);
                const qint32 oldNext = record.next;
                record.endOfLine = lastPiece;
                record.piece = pieces.at(p);
                // A shorter note cuts the chain here. With chain 5, 6, 9 and a single piece, 5
                // becomes the last record, while 6 and 9 stay in the file but no longer belong to
                // the note.
                if (lastOfNote)
                    record.next = kNoNotesRecord;
                writeRecord(f, s, record);
                previous = s;
                s = oldNext;
            }
        }
    }
    // The records are closed before the key file is touched, so a new start is published only
    // after its chain is written.
    const bool closed = file.Close();
    TakeIOResult();
    bool reachable = closed;
    // A reused chain keeps its first record, so the usual edit needs neither the key file nor the
    // multi-user slot.
    if (newFirst != first && !WriteNotesStart(archive, code, newFirst))
        reachable = false;
    if (!reachable)
        ShowError(QStringLiteral("Le note non sono state salvate: l'indice delle note [") + NotesKeyFilePath(archive)
                  + QStringLiteral("] non è stato aggiornato"));
    if (saved)
        *saved = reachable;
    return summary;
}

bool IsNoteAlert(const QString& notesField)
{
    return CategoryFilterMatches(QLatin1Char('A'), notesField);
}

QString NoteAlertText(const QString& notesField)
{
    QString text = notesField;
    // Each turn drops everything up to the first "#" and the character after it: "xx#Ayy#T Pay"
    // becomes "yy#T Pay", then " Pay", and "Pay" once trimmed. Text without "#" passes whole.
    for (int hash = text.indexOf(QLatin1Char('#')); hash >= 0; hash = text.indexOf(QLatin1Char('#')))
        text = text.mid(hash + 2);
    return text.trimmed().left(200);
}

void ShowElementNotes(const QString& title, const QString& summary, const QString& firstLine, QString& newSummary,
                      bool insertFirstLine, bool alert, int code, RecArchivio* archive)
{
    // Set before any return, so the caller gets the old summary back when nothing is shown or
    // saved.
    newSummary = summary;
    if (!archive)
        return;
    if (alert) {
        // 0 shows nothing; 2 and 3 show text taken from the summary alone, without reading the
        // notes files. Other values go on to the form, opened read-only.
        switch (archive->DAT.TpVisMessNote) {
        case 0:
            return;
        case 2:
            ShowInfoRaw(alertOf(summary));
            return;
        case 3:
            ShowMessageDialogOk(TranslateText(QStringLiteral("Avviso")), alertOf(summary), false);
            return;
        default:
            break;
        }
    }

    TFormArNote form;
    // FrasiClick takes the archive number for its table name from here, so it is set before the
    // form runs.
    form.Archive = archive;
    LoadElementNotes(archive, code, form.RichEdit1);
    form.setWindowTitle(QStringLiteral("Note di : ") + title);
    SetWidgetBackground(form.RichEdit1, GetArchiveColor(archive->TipoArc7, true));
    form.SetAlertMode(alert);
    if (alert) {
        form.BitBtnAnnulla->setFocus();
    } else {
        // The given line goes above the existing text with an empty line between them, and the
        // cursor returns to the top. It is stored only if the user saves.
        QTextCursor cursor(form.RichEdit1->document());
        cursor.movePosition(QTextCursor::Start);
        if (insertFirstLine)
            cursor.insertText(firstLine + QStringLiteral("\n\n"));
        cursor.movePosition(QTextCursor::Start);
        form.RichEdit1->setTextCursor(cursor);
        form.RichEdit1->setFocus();
    }
    if (g_notesZoom > 0)
        form.SetZoom(g_notesZoom);
    ShowFormModal(form);
    // Kept however the form was closed, cancelling included.
    g_notesZoom = form.Zoom();
    if (form.Saved && !alert) {
        bool saved = false;
        const QString summaryNow = SaveElementNotes(archive, code, form.EditorLines(), &saved);
        // After a failed save the old summary stays, so the element's field does not describe a
        // text that was not stored.
        if (saved)
            newSummary = summaryNow.trimmed();
    }
}

// --- TFormArNote ----------------------------------------------------------------------------------

TFormArNote::TFormArNote(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormArNote"));
    setWindowTitle(QStringLiteral("Note"));

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setAcceptRichText(false);
    // Taken before any zoom is applied; SetZoom computes every size from it.
    basePointSize_ = RichEdit1->font().pointSizeF();
    LabelAvviso1 = new QLabel(QStringLiteral("A V V I S O"), this);
    LabelAvviso2 = new QLabel(QStringLiteral("A V V I S O"), this);
    for (QLabel* label : {LabelAvviso1, LabelAvviso2}) {
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: red"));
        label->hide();
    }

    const auto button = [this](const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setToolTip(hint);
        // Qt makes push buttons in a dialog auto-default; turned off, Enter does not press one of
        // them.
        b->setAutoDefault(false);
        return b;
    };
    BitBtnOk = button(QStringLiteral("&OK"), QStringLiteral("Salva le Note ed esce"));
    BitBtnAnnulla = button(QStringLiteral("Annulla"), QStringLiteral("Esce senza salvare le Note"));
    BitBtnCopia = button(QStringLiteral("Copia in"), QStringLiteral("Copia in Appunti"));
    BitBtnIncolla = button(QStringLiteral("Incolla da"), QStringLiteral("Incolla da Appunti"));
    BitBtnStampa = button(QStringLiteral("Stampa"), QStringLiteral("Stampa le Note"));
    BitBtnZoomPiu = button(QStringLiteral("Zoom +"), QString());
    BitBtnZoomMeno = button(QStringLiteral("Zoom -"), QString());
    BitBtnFrasi = button(QStringLiteral("Frasi"), QStringLiteral("Visualizza la tabella con delle frasi di default"));

    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    for (QPushButton* b : {BitBtnCopia, BitBtnIncolla, BitBtnStampa, BitBtnZoomPiu, BitBtnZoomMeno, BitBtnFrasi})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnAnnulla);
    // Weighted only in the alert, where "Chiudi" stands alone and is centred.
    buttons->addStretch(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelAvviso1);
    layout->addWidget(RichEdit1, 1);
    layout->addWidget(LabelAvviso2);
    layout->addWidget(Panel1);

    connect(BitBtnOk, &QPushButton::clicked, this, [this] {
        // Characters the notes file cannot hold would be stored as "?": they are named and the
        // form stays open with the text as typed.
        const QString lacking = UnstorableNoteCharacters(EditorLines());
        if (!lacking.isEmpty()) {
            ShowWarningRaw(QStringLiteral("Le note contengono caratteri che il file delle note non può contenere: ")
                           + lacking + QStringLiteral(". Toglierli o sostituirli prima di salvare."));
            return;
        }
        // ShowElementNotes tests this flag and not the dialog result, so it must be set on this
        // path only.
        Saved = true;
        accept();
    });
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnCopia, &QPushButton::clicked, this, &TFormArNote::CopiaInClick);
    connect(BitBtnIncolla, &QPushButton::clicked, this, &TFormArNote::IncollaDaClick);
    connect(BitBtnStampa, &QPushButton::clicked, this, &TFormArNote::StampaClick);
    connect(BitBtnZoomPiu, &QPushButton::clicked, this, [this] { ZoomClick(20); });
    connect(BitBtnZoomMeno, &QPushButton::clicked, this, [this] { ZoomClick(-20); });
    connect(BitBtnFrasi, &QPushButton::clicked, this, &TFormArNote::FrasiClick);
    resize(720, 520);
}

void TFormArNote::SetAlertMode(bool alert)
{
    RichEdit1->setReadOnly(alert);
    LabelAvviso1->setVisible(alert);
    LabelAvviso2->setVisible(alert);
    for (QPushButton* b : {BitBtnOk, BitBtnCopia, BitBtnIncolla, BitBtnStampa, BitBtnZoomPiu, BitBtnZoomMeno,
                           BitBtnFrasi})
        b->setVisible(!alert);
    BitBtnAnnulla->setText(alert ? QStringLiteral("Chiudi") : QStringLiteral("Annulla"));
    // The item addressed is the stretch the constructor adds last to this row. A widget added
    // after it would receive the stretch instead.
    auto* buttons = static_cast<QBoxLayout*>(Panel1->layout());
    buttons->setStretch(buttons->count() - 1, alert ? 1 : 0);
}

QStringList TFormArNote::EditorLines() const
{
    QStringList lines;
    // An empty document still has one text block. Returning no lines here lets SaveElementNotes
    // tell an empty note from one holding a blank line.
    const QString text = RichEdit1->toPlainText();
    if (text.isEmpty())
        return lines;
    for (QTextBlock block = RichEdit1->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// Writes the whole text, not the selection, to a file in the exchange folder; the system clipboard
// is not involved. IncollaDaClick reads the same file.
void TFormArNote::CopiaInClick()
{
    TextFile file;
    if (!file.OpenRewrite(GetExchangeFolderFile(QStringLiteral("App_Note.tmp")))) {
        TakeIOResult();
        ShowError(QStringLiteral("File [") + GetExchangeFolderFile(QStringLiteral("App_Note.tmp"))
                  + QStringLiteral("] non scrivibile"));
        return;
    }
    for (const QString& line : EditorLines())
        file.WriteLine(line);
    file.Close();
    TakeIOResult();
}

// Replaces the entire editor text rather than inserting at the cursor. A missing or unreadable
// file leaves the text as it is.
void TFormArNote::IncollaDaClick()
{
    const QString path = GetExchangeFolderFile(QStringLiteral("App_Note.tmp"));
    if (!FileExists(path))
        return;
    bool opened = false;
    const QStringList lines = ReadTextFileLines(path, opened);
    if (opened)
        RichEdit1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TFormArNote::StampaClick()
{
    QPrinter printer;
    printer.setDocName(QStringLiteral("Stampa"));
    QPrintDialog dialog(&printer, this);
    if (ShowFormModal(dialog) == QDialog::Accepted)
        RichEdit1->document()->print(&printer);
}

// The size comes from the base size, not the current one, so repeated steps do not add up
// rounding: 10 points at zoom 120 gives 12. Zoom stops at 40 downwards and has no upper limit.
void TFormArNote::SetZoom(int zoom)
{
    zoom_ = std::max(zoom, 40);
    QFont font = RichEdit1->font();
    // Qt reports -1 as the point size of a font set in pixels; such a font is left at its size.
    if (basePointSize_ > 0)
        font.setPointSizeF(basePointSize_ * zoom_ / 100.0);
    RichEdit1->setFont(font);
}

void TFormArNote::ZoomClick(int delta)
{
    SetZoom(zoom_ + delta);
}

void TFormArNote::FrasiClick()
{
    QString phrase;
    PickValueFromUserTable(QStringLiteral("Annotazioni"), QStringLiteral("Frase"),
                           QStringLiteral("TabNote_") + archiveNumber(Archive) + GetCompanySettingsFileSuffix(), phrase,
                           -1, true, true, false, QString());
    if (IsBlank(phrase))
        return;
    // The phrase travels through the system clipboard and replaces its content. The blanks keep it
    // apart from the words around the cursor.
    QApplication::clipboard()->setText(QLatin1Char(' ') + phrase + QLatin1Char(' '));
    RichEdit1->paste();
}

void TFormArNote::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
}

}  // namespace zel
