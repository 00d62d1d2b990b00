#pragma once

// Free notes of any length for every element of an archive, kept in two files of the archive root
// folder ("Note_nnn.key" and "Note_nnn.rec", nnn the archive number in three digits), with a short
// summary stored in the element's notes field; and the notes form TFormArNote "Note".
//
// The key file holds one i32 per internal code: the first record of the element's chain in the
// ".rec" file, or 99999999 for none. A ".rec" record is 50 bytes: next (i32, 99999999 at the end),
// end-of-line byte, length byte + 42 characters, two bytes kept as read. Record 0 is unused.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QTextEdit;

namespace zel {

struct RecArchivio;
class GradientWidget;

inline constexpr qint32 kNoNotesRecord = 99999999;
inline constexpr int kNotesRecordSize = 50;
inline constexpr int kNotesPieceLength = 42;
// The key file never grows beyond this many records.
inline constexpr int kNotesKeyRecordLimit = 119999;

QString NotesKeyFilePath(const RecArchivio* archive);
QString NotesRecordFilePath(const RecArchivio* archive);

// Record `code` of the key file; 99999999 when missing (a missing file is reported).
qint32 ReadNotesStart(const RecArchivio* archive, int code);
// Writes record `code` of the key file under the archive's multi-user slot. False when nothing was
// written (busy slot, the record limit, a file that cannot be opened).
bool WriteNotesStart(const RecArchivio* archive, int code, qint32 record);

// The element's note, one entry per line (empty when it has none).
QStringList ReadElementNotes(const RecArchivio* archive, int code);
// Clears the control and fills it with the note, one line per note line.
void LoadElementNotes(const RecArchivio* archive, int code, QTextEdit* editor);
// Writes the lines as the element's note, reusing its chain. The summary comes back; `saved` tells
// whether the note can be read back (a failure has been reported).
QString SaveElementNotes(const RecArchivio* archive, int code, const QStringList& lines, bool* saved = nullptr);

// The characters of the lines that the notes file cannot hold (it would store "?"), each in double
// quotes, once, separated by blanks; empty when every character can be stored.
QString UnstorableNoteCharacters(const QStringList& lines);
// "§" and, while shorter than 100 characters, a blank and each trimmed line; trimmed.
QString NotesSummary(const QStringList& lines);
// A notes field holding "#A" or "#T".
bool IsNoteAlert(const QString& notesField);
// The text after the last "#" and its letter, trimmed, at most 200 characters.
QString NoteAlertText(const QString& notesField);

// Shows or edits the notes of element `code` of the archive. newSummary gets the summary back,
// the new one when the user saved with "&OK". With alert the alert text is shown as the archive's
// TpVisMessNote says and nothing can be changed.
void ShowElementNotes(const QString& title, const QString& summary, const QString& firstLine, QString& newSummary,
                      bool insertFirstLine, bool alert, int code, RecArchivio* archive);

class TFormArNote : public QDialog {
    Q_OBJECT
public:
    explicit TFormArNote(QWidget* parent = nullptr);

    void SetAlertMode(bool alert);
    void CopiaInClick();
    void IncollaDaClick();
    void StampaClick();
    void ZoomClick(int delta);
    void FrasiClick();
    // The editor's text as note lines.
    QStringList EditorLines() const;
    int Zoom() const { return zoom_; }
    void SetZoom(int zoom);

    QTextEdit* RichEdit1 = nullptr;
    QLabel* LabelAvviso1 = nullptr;   // "A V V I S O"
    QLabel* LabelAvviso2 = nullptr;
    QPushButton* BitBtnOk = nullptr;          // "&OK"
    QPushButton* BitBtnAnnulla = nullptr;     // "Annulla" / "Chiudi"
    QPushButton* BitBtnCopia = nullptr;       // "Copia in"
    QPushButton* BitBtnIncolla = nullptr;     // "Incolla da"
    QPushButton* BitBtnStampa = nullptr;      // "Stampa"
    QPushButton* BitBtnZoomPiu = nullptr;     // "Zoom +"
    QPushButton* BitBtnZoomMeno = nullptr;    // "Zoom -"
    QPushButton* BitBtnFrasi = nullptr;       // default phrases
    GradientWidget* Panel1 = nullptr;

    bool Saved = false;
    // The archive whose default phrases the form offers.
    const RecArchivio* Archive = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int zoom_ = 100;
    qreal basePointSize_ = 0;
};

}  // namespace zel
