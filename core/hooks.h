#pragma once

// The few services of higher subsystems that core and archive code calls. Each is a std::function
// with a default that does the least its callers need; the owning subsystem installs the real
// routine at start-up. Tests install fakes and the state reset brings the defaults back.
//
// Plain data of those subsystems that core reads or writes lives here too.

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace zel {

// --- Application shell: services ------------------------------------------------------------------

struct ShellServiceHooks {
    // The system settings dialog "Dati di Sistema"; the switches show only the station page or a
    // reduced tree. Needs the user's right 17. Default: nothing.
    std::function<void(bool stationView, bool reducedView)> ShowSystemSettings;
};

ShellServiceHooks& ShellServices();
void RestoreDefaultShellServices();

// --- Documents: plain data --------------------------------------------------------------------------

// The current document context: kind 1..7 or 30, and the year that names the yearly files.
extern int CurrentDocumentKind;
extern int CurrentDocumentYear;
// The document date (a date value) while the batch dialog of a document row is open; 0 otherwise.
extern double LotReferenceDate;

// The additional columns 1..6 of a document detail row.
using TColAggDoc = std::array<QString, 6>;

// A saved document context.
struct RecDocContext {
    int Kind = 0;
    int Year = 0;
    int SeriesIndex = 0;
    int Number = 0;
};

// Index 0..6 of the per-kind series tables: 0 quotes, 1 sales delivery notes, 2 sales invoices and
// retail sales, 3 purchase invoices, 4 purchase delivery notes, 5 supplier orders, 6 customer orders.
// An unknown kind gives 0.
int DocumentKindSlot(int kind);

// Leaves a line in DebugMess.dat for a document kind that a per-kind lookup does not know, and
// returns the fallback value unchanged. No dialog.
int ReportUnknownDocumentKind(int fallback);

// Record sizes of the yearly document files.
inline constexpr int DocumentKeyRecordSize = 50;
inline constexpr int DocumentHeaderRecordSize = 5126;
inline constexpr int DocumentDetailRecordSize = 380;

// What the document-file diagnostic lists of a key record (`FILEKEY_TESTFATT2f`).
struct DocumentKeyRecord {
    int NumDocu = 0;
    int NumFatt = 0;
    int DataDoc = 0;
    QString StampatoDoc3;
    QString TrasfIncass;
    QString ScaricatoMag;
    QString STATO1;
    int NUMRECTEST = 0;
    int NUMRECDETT3 = 0;
    QString NOMECLIFATT;
};

// What the diagnostic lists of a header record (`FileRec_TestFatt2v`).
struct DocumentHeaderRecord {
    int DocumentNumber = 0;
    QString State;
    QString PartyName;
    QString VatNumber;
    int Day = 0;
    int Month = 0;
    int Year = 0;
    int Creator = 0;  // `NumUtenteIns5`: the user number, or the station + 200
};

// What the diagnostic lists of a detail record (`FileRec_DettFatt2v`).
struct DocumentDetailRecord {
    int NREC_SUCC = 0;
    int NumDoc = 0;
    QString Stato3;
    QString ArticleCode;
    QString Description;
};

// --- Documents: services --------------------------------------------------------------------------

struct DocumentServiceHooks {
    // Full name of the current kind's yearly file with the extension ("KEY", "TST", "DTT", ...);
    // the mirror copy has "_" as the extension's third letter. Default: empty name.
    std::function<QString(const QString& extension, bool mirror)> BuildDocumentFileName;
    // Decoders of one record's bytes; the caller reads the record. Default: not available.
    std::function<std::optional<DocumentKeyRecord>(const QByteArray& record)> DecodeKeyRecord;
    std::function<std::optional<DocumentHeaderRecord>(const QByteArray& record)> ReadHeaderRecord;
    std::function<std::optional<DocumentDetailRecord>(const QByteArray& record)> ReadDetailRecord;
    // True when the current document's header state is not "A". Default: true.
    std::function<bool()> IsDocumentStored;
    // Makes the index (0..11) current for the current kind; returns the kind's slot.
    std::function<int(int index)> SetCurrentSeriesIndex;
    std::function<int()> GetCurrentSeriesIndex;
    std::function<void(RecDocContext& context)> SaveDocumentContext;
    std::function<void(const RecDocContext& context)> RestoreDocumentContext;
    // Default: a single series, last index 0, "Bollettario " + letter.
    std::function<bool()> HasSingleSeries;
    std::function<int()> GetLastSeriesIndex;
    std::function<void(int index, QString& caption)> GetSeriesCaption;
    // Recomputes the display positions of the 20 detail columns. Default: nothing.
    std::function<void()> ResetDetailColumnOrder;
    // The creator stamp (`NumUtenteIns5`) of the current document's header: the user number, or the
    // station + 200. Default: 0.
    std::function<int()> GetCurrentDocumentCreator;
};

// The installed document services.
DocumentServiceHooks& DocumentServices();
void RestoreDefaultDocumentServices();

// --- Accounting: plain data -----------------------------------------------------------------------

// The next progressive number of the cash and bank journal.
extern int NextJournalProgressive;

// --- Accounting: services -------------------------------------------------------------------------

struct AccountingServiceHooks {
    // Read and write NumPrgPN.dat (flag set, or multi-user mode). Default: nothing.
    std::function<void(bool flag)> LoadNumProgrPNota;
    std::function<void(bool flag)> SaveNumProgrPNota;
    // Empties the loaded statements, due dates and journal sheet at workspace open. Default: nothing.
    std::function<void()> ResetAccountingSessionState;
    // Describes the instalments of a payment-terms code from a start date. Default: empty output.
    std::function<void(int day, int month, int year, QString& out, double amount, int maxLength,
                       const QString& code)>
        DescribePaymentTermsCode;
    // Fills empty journal posting defaults after zeSysMul.dat is read. Default: nothing.
    std::function<void()> EnsureDocumentPostingDefaults;
    // Makes the account remembered in the personalisation file the current journal account.
    // Default: nothing.
    std::function<void(const QString& code, const QString& name)> SetCurrentJournalAccount;
};

AccountingServiceHooks& AccountingServices();
void RestoreDefaultAccountingServices();

}  // namespace zel

// --- Output services ------------------------------------------------------------------------------

#include <bitset>

class QTableWidget;

namespace zel {

// Columns 0..255 whose cells line up on the left when printed; all others line up on the right.
using GridLeftAlignedColumns = std::bitset<256>;

// What a grid print hands to the graphic print form "Parametri di Stampa".
struct GridPrintRequest {
    QTableWidget* grid = nullptr;
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    QString title;
    QString settingsName;  // blank becomes "Default"
    QString mask;
    GridLeftAlignedColumns leftAligned;
    bool companyHeaderNote = false;  // note slot 1 holds the company header
    bool extraNote = false;          // note slot 2 holds the caller's note
};

struct OutputServiceHooks {
    // The graphic grid print form; it may switch the next print to text (PreviewInTextMode).
    // Default: nothing.
    std::function<void(GridPrintRequest& request)> ShowGridPrintDialog;
    // The text print parameters; on OK the settings are stored and the mask rewritten with one
    // "S"/"N" per grid column. Default: not confirmed.
    std::function<bool(QTableWidget* grid, int firstColumn, int lastColumn, bool showNextPrintChoice,
                       QString& mask)>
        ShowTextPrintParameters;
    // The e-mail composer with a recipient (may be empty) and a body. Default: nothing, 0.
    std::function<int(const QString& recipient, const QString& body)> ComposeEmailWithBody;
};

OutputServiceHooks& OutputServices();
void RestoreDefaultOutputServices();

}  // namespace zel
