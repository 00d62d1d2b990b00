#pragma once

// The print and dispatch dialog's state for the program's run, its modes, and the small rules it
// decides by: captions and help pages, the period list, the export list, the module a document
// prints with, the journal posting settings text and the instalment rows of an invoice advance.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zel {

class TFormFattSt;

// 0 export, 1 print, 2 FILCONAD file, 3 electronic invoice, 4 certified-mail run, 5 posting only,
// 6 PDF, 7 e-mail.
inline constexpr int kDispatchModeCount = 8;

struct DispatchStateSet {
    int Mode = 0;
    int SelectedModule = 1;
    int LastNumber = 0;
    QString ParametersFile;
    bool PeriodFilterOn = false;
    bool UpdateOnly = false;
    bool UpdateVerb = false;
    bool FilconadAfterPreview = false;
    QString HelpPage;
    bool EventsOn = false;
    bool SeriesReloadOn = false;
    bool DueDateBooksStale = false;
    bool ModuleLabelsStale = false;
    bool ExportParametersLoaded = false;
    QString CreatedFiles;
    // "N° di copie" of the last run.
    int Copies = 1;
    // The documents the last run of documents updated (an area posted or completed, or tried).
    int UpdatedDocuments = 0;
};
extern DispatchStateSet& DispatchState;

// The choices kept in zeultima.dat: the export item per document-kind slot, the due-date book of the
// advance page and "il peso" of " Non stampare ... ".
int ExportFormatForSlot(int slot);
void SetExportFormatForSlot(int slot, int item);
int& DueDateBookIndex();
bool& StoredNoWeight();
// "L'anticipo Fatture" of the system settings.
bool& InvoiceAdvanceOn();

// Any mode outside 0..7 behaves as 0.
int NormalizeDispatchMode(int mode);
QString DispatchModeCaption(int mode);
// By mode, then by kind; empty when none.
QString DispatchHelpPage(int mode, int kind);

// The period list: " < Qualsiasi > ", the months, the quarters, "Intero Anno" and the five days
// around today.
QStringList DispatchPeriodItems();
inline constexpr int kPeriodAny = 0;
inline constexpr int kPeriodWholeYear = 17;
// "seleziona il mese di", "seleziona il trimestre", "seleziona" or "periodo".
QString PeriodLabelText(int item);
// Whether a document date falls in the period item (today from the program clock).
bool DateMatchesPeriod(int item, int day, int month, int year);

// The export list of a kind, in order; "Txt (Magix)" only for the two invoice kinds.
QStringList ExportFormatItems(int kind);
// The item's number 0..7 by its text; any other text counts as 0.
int ExportFormatNumber(const QString& text);

// What the automatic module depends on.
struct ModuleChoice {
    int selectedModule = 1;
    int kind = 1;
    int subtype = 0;            // TipoDocForn2
    double withholdingRate = 0;  // PercRitAcc
    bool associateDeferred = false;     // modules 1 and 2 to deferred and immediate invoices
    bool associateWithholding = false;  // module 6 to invoices with withholding
    bool withholdingManaged = false;
    bool automatismsDisabled = false;   // "Disabilita" checked (or hidden)
};
// The module an automatic print takes.
int ResolveAutomaticModule(const ModuleChoice& choice);
// Module 1..5 by its own name, anything else module 6; "_Pdf" for the PDF variant, "Vuoto" for a
// blank name, the extension "Pdp".
QString ModuleLayoutFileName(const std::array<QString, 6>& names, int module, bool pdfVariant);

// The journal posting settings: nine "|"-fields, flag "S"/"N", movement code and account prefix for
// the lines "Imponibile", "Imposta" and "Totale".
struct JournalLineSetting {
    bool on = false;
    QString code;
    QString account;
};
using JournalPostingLines = std::array<JournalLineSetting, 3>;
JournalPostingLines ParseJournalPostingSettings(const QString& text);
QString FormatJournalPostingSettings(const JournalPostingLines& lines);
// The text a document shows: its own when it holds a "|", else the stored defaults, else the kind's.
QString ChooseJournalPostingSettings(const QString& documentText, const QString& defaults, const QString& builtIn);

// One row of the advance grid.
struct AdvanceInstalmentRow {
    QString date;
    QString amount;
    QString paid;
};
// The rows the grid shows at least; it grows to hold every instalment of a longer plan.
inline constexpr int kAdvanceInstalmentRows = 24;
// Rows from a payment-terms code, one per instalment: each row with a date takes the instalment
// amount, the one whose number reaches the count the total minus the earlier ones.
std::vector<AdvanceInstalmentRow> ComputeAdvanceRows(int code, int day, int month, int year, double total);
// Rows from the document's stored instalments text (count, then date and amount pairs), all of them.
std::vector<AdvanceInstalmentRow> StoredAdvanceRows(const QString& instalments);
// Appends the rows with a readable date to the due-date book (1..), amounts times sign; the number of
// rows appended, -1 when a row could not be written.
int CopyAdvanceRowsToBook(const std::vector<AdvanceInstalmentRow>& rows, int book, double sign,
                          const QString& party, const QString& documentNumber, int day, int month, int year,
                          int paidDate);

// Opens the dialog for kind 1..7 in a mode; number > 0 preselects that document, 0 opens on the last
// one. The document context and the active journal account are the same afterwards.
void ShowDocumentDispatchDialog(int kind, int number, int mode);
// The current year becomes the working year; then the dialog on the last number.
void OpenDocumentDispatch(int kind, int mode);

}  // namespace zel
