#pragma once

// The due-date books ("Scadenzari"): numbered books 1..9999, one text file GSCA<nnnn>.DAT each in
// the archive root folder (book 1 is the customers' book that sales documents post to), and their
// list with the reminder settings, GSCACODS.DAT.
//
// GSCA<nnnn>.DAT: "311", then 9 lines a due date: day, month, year, the amount in the 23-character
// form, description, type, paid mark ("P" or a blank), the payment date as DateKey35 (0 none) and
// the notes. Also read: "333" with 7 lines (no payment date, no notes) and the oldest layout without
// a format line, whose sixth line's first five characters are the type, unless they are "#<+>#":
// from that due date on, type, paid mark and two more description lines follow the marker.
//
// GSCACODS.DAT: "312", then 6 lines a book: number, description, reminder flag ("1" or empty), days
// ahead, days back, user. Also read: "333" with 5 lines (no user) and no format line with 2 lines.
//
// Every save writes the current layout. Loading and saving a whole book take no lock; the appending
// routines (due_date_posting.h) and the editors take the named lock whose name is the book's path.

#include <QString>

#include <vector>

namespace zel {

class PostingTransaction;

// The two start-up settings of the due dates, kept in the personalisation file:
// "Visualizzare le scadenze all'avvio del programma" (line 68) and
// "Visualizzare le sole scadenze e poi uscire quando si avvia il programma con il parametro SCAD"
// (line 63).
bool& ShowDueDatesAtStart();
bool& DueDateReminderOnly();

// Filters of ChooseDueDateBook.
inline constexpr int kDueDateFilterNone = 0;
inline constexpr int kDueDateFilterToday = 1;
inline constexpr int kDueDateFilterWeek = 2;
inline constexpr int kDueDateFilterMonth = 3;
inline constexpr int kDueDateFilterStartUp = 4;
inline constexpr int kDueDateFilterComing = 5;

// The due-date book choice and list (due_date_book_chooser.cpp): view (else modify), delete for
// deletion, the filter above.
void ChooseDueDateBook(bool view, bool remove, int filter);
// The book choice "Scelta Scadenzario" with a search phrase, the book at a 1-based position of the
// list (0 keeps the current one) and the paid selection (0 all, 1 paid, 2 not paid); silent runs the
// choice without showing the dialog.
void OpenDueDateBookChooser(bool view, bool remove, bool silent, const QString& phrase, int bookPosition,
                            int paidSelection, int filter);
// Shows the loaded book's due dates, editable or read-only, with a help page (due_dates_form.cpp). In
// edit mode true when the book was saved; in the reminders (reminder set) true for "Avanti", false
// when the window was closed.
bool OpenDueDatesForm(bool edit, bool reminder, const QString& helpPage);

// One due date.
struct RecGSCA {
    quint16 SG = 0;  // day
    quint16 SM = 0;  // month
    quint16 SA = 0;  // year, four digits
    qint32 Rd = 0;   // DateKey31 of the date, the sort key (0 when day or month is 0)
    QString Annotz;  // description
    double IMPORTO = 0;
    QString TIPOSC;     // type: "ANNUALE", "SALDO", "ACC.", "E." or "R." + document number ...
    char Pagato = ' ';  // 'P' paid, anything else not
    qint32 DataPag = 0;  // payment date as DateKey35, 0 none
    QString NotePag;     // notes
    bool Nascondi3 = false;  // hidden by a form's filter; never stored
};

// One due-date book of GSCACODS.DAT.
struct CodS {
    qint32 Codice = 0;   // 1..9999
    qint32 ggPrima = 0;  // reminder window ahead, days
    qint32 ggDopo = 0;   // reminder window back, days
    qint32 Utente = 0;   // the user the reminders are for, 0 everyone
    bool AvvisoOk = false;
    QString Descr;
};

// The book loaded last, in order.
extern std::vector<RecGSCA>& DueDateList;
extern std::vector<CodS>& DueDateBookList;
// Four digits: the book that LoadDueDateBook and SaveDueDateBook use; and its description.
extern QString& CurrentDueDateBookNumber;
extern QString& CurrentDueDateBookName;

// "GSCA" + the four-digit number + ".DAT" in the archive root folder.
QString GetDueDateBookPath(const QString& fourDigits);
QString GetDueDateBookCodesPath();

// Reads the file of CurrentDueDateBookNumber into DueDateList and sorts it; a missing or unreadable
// file gives an empty list. Descriptions take the selected case; a due date of the type "ANNUALE"
// of an earlier year moves to this year, unpaid (the file changes at the next save).
void LoadDueDateBook();
// Writes DueDateList in the current layout, dropping due dates with a blank description; an empty
// list deletes the file. False when the book could not be written (or deleted). Within a posting
// that follows its writes (`posting`) the book is saved kill-safe and reaches the disk with the
// posting's flush, before its record goes; else it is saved durable.
bool SaveDueDateBook(PostingTransaction* posting = nullptr);
void FreeDueDateList();
// By date, then by the description's sort key; equal pairs keep their order.
void SortDueDateList();
void RecomputeDueDateKeys();
// The text, trimmed of characters below 33, begins with "P" or "p".
bool IsPaidFlagText(const QString& text);

// GSCACODS.DAT in file order; one "Dati numerici errati" when numbers could not be read.
void LoadDueDateBookCodes();
// In the 312 layout, books with a blank description left out. False when it could not be written.
bool SaveDueDateBookCodes();
void FreeDueDateBookCodes();
// The description of the first book with that number; empty when there is none.
QString GetDueDateBookName(int book);

// Loads and saves every due-date book listed in GSCACODS.DAT (every book in the current layout, the
// yearly moves made permanent). The last book stays loaded.
void RewriteAllDueDateBooks();

}  // namespace zel
