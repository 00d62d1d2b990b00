/*
 * Opens the print and dispatch dialog for a document kind and supplies the small decisions behind
 * it: export format per slot, texts per mode, period matching, layout choice, journal settings and
 * instalment rows. Most helpers take plain values and return a result. The others read or write
 * personalisation lines, where lasting choices live, or the shared DispatchState.
 * ShowDocumentDispatchDialog is the entry that ties state together: it saves the document context,
 * sets the mode and kind, runs the form and then puts the account and the context back.
 * OpenDocumentDispatch only fixes the year first.
 */
#include "printing/document_dispatch.h"

#include "accounting/due_date_books.h"
#include "accounting/due_date_posting.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/payment_terms.h"
#include "archive/archive_load.h"
#include "archive/personalisation.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/document_kinds.h"
#include "printing/document_dispatch_dialog.h"
#include "printing/document_field_values.h"
#include "printing/print_commands.h"

#include <algorithm>

namespace zel {

namespace {

DispatchStateSet state;
// The reset assigns a fresh set into the same object instead of replacing it, so the DispatchState
// reference bound to it below stays valid.
const StateResetRegistration resetState([] { state = DispatchStateSet(); });

// Lines of zeultima.dat.
constexpr int kNoWeightLine = 151;
constexpr int kDueDateBookLine = 399;
constexpr int kInvoiceAdvanceLine = 477;
constexpr int kExportFormatsLine = 606;  // the seven items as a "|"-list

}  // namespace

DispatchStateSet& DispatchState = state;

// A slot past the stored list, an empty item, text that is not a number and a negative number all
// read as 0, so a short or blank line needs no special handling.
int ExportFormatForSlot(int slot)
{
    const QStringList items = PersonalisationText(kExportFormatsLine).split(u'|');
    if (slot < 0 || slot >= items.size())
        return 0;
    return std::max(0, items[slot].trimmed().toInt());
}

// Rewrites the whole line, since the seven items share it. A slot out of range changes nothing.
void SetExportFormatForSlot(int slot, int item)
{
    if (slot < 0 || slot >= kDocumentKindSlotCount)
        return;
    // The new text is built aside and stored only after the loop, because ExportFormatForSlot
    // reads the same line for the other slots. With "1|0|3" stored, slot 2 and item 4, the result
    // begins "1|0|4|".
    QString text;
    for (int s = 0; s < kDocumentKindSlotCount; ++s)
        text += QString::number(s == slot ? item : ExportFormatForSlot(s)) + u'|';
    PersonalisationText(kExportFormatsLine) = text;
}

// Returns a reference into the personalisation data, so assigning to the result changes the stored
// choice itself. StoredNoWeight and InvoiceAdvanceOn work the same way.
int& DueDateBookIndex()
{
    return PersonalisationInteger(kDueDateBookLine);
}

bool& StoredNoWeight()
{
    return PersonalisationFlag(kNoWeightLine);
}

bool& InvoiceAdvanceOn()
{
    return PersonalisationFlag(kInvoiceAdvanceLine);
}

// Any mode outside 0 to kDispatchModeCount - 1 becomes 0. DispatchModeCaption relies on this to
// keep its array index in range.
int NormalizeDispatchMode(int mode)
{
    return mode >= 0 && mode < kDispatchModeCount ? mode : 0;
}

QString DispatchModeCaption(int mode)
{
    static const char* const captions[kDispatchModeCount] = {
        "Esporta",
        "Stampa",
        "Creazione Filconad",
        "Crea il documento in formato Elettronico -",
        "Invia documento tramite pec",
        "Contabilizza documento -",
        "Crea documento in PDF",
        "Invia documento per Email",
    };
    return QString::fromUtf8(captions[NormalizeDispatchMode(mode)]);
}

// Export, PDF and e-mail have their own pages; every other mode falls through to the printing page
// of the kind. In export mode an unknown kind returns empty at once and does not reach the
// printing pages.
QString DispatchHelpPage(int mode, int kind)
{
    switch (mode) {
    case 0:
        if (kind >= 1 && kind <= 4)
            return QStringLiteral("vendite\\esporta_documenti.html");
        if (kind >= 5 && kind <= 7)
            return QStringLiteral("acquisti\\esporta_documenti_acquisti.html");
        return {};
    case 6: return QStringLiteral("vendite\\crea_doc_pdf.html");
    case 7: return QStringLiteral("vendite\\invia_doc_mail.html");
    default: break;
    }
    switch (kind) {
    case 1: return QStringLiteral("vendite\\stampa_fatture.html");
    case 2: return QStringLiteral("vendite\\stampa_ddt.html");
    case 3: return QStringLiteral("vendite\\stampa_ordine.html");
    case 4: return QStringLiteral("vendite\\stampa_preventivi.html");
    case 5: return QStringLiteral("acquisti\\stampa_fat_ac.html");
    case 6: return QStringLiteral("acquisti\\stampa_ddt_ac.html");
    case 7: return QStringLiteral("acquisti\\stampa_ordine_forn.html");
    default: return {};
    }
}

// The position in this list is the item number that PeriodLabelText and DateMatchesPeriod test: 1
// to 12 months, 13 to 16 quarters, 17 the whole year, 18 to 22 the days around today. Inserting or
// moving an entry means changing both.
QStringList DispatchPeriodItems()
{
    return {QStringLiteral(" < Qualsiasi > "), QStringLiteral("Gennaio"), QStringLiteral("Febbraio"),
            QStringLiteral("Marzo"), QStringLiteral("Aprile"), QStringLiteral("Maggio"), QStringLiteral("Giugno"),
            QStringLiteral("Luglio"), QStringLiteral("Agosto"), QStringLiteral("Settembre"),
            QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre"),
            QStringLiteral("I° Trimestre"), QStringLiteral("II° Trimestre"), QStringLiteral("III° Trimestre"),
            QStringLiteral("IV° Trimestre"), QStringLiteral("Intero Anno"), QStringLiteral("Avantieri"),
            QStringLiteral("Ieri"), QStringLiteral("Oggi"), QStringLiteral("Domani "), QStringLiteral("Dopodomani")};
}

QString PeriodLabelText(int item)
{
    if (item >= 1 && item <= 12)
        return QStringLiteral("seleziona il mese di");
    if (item >= 13 && item <= 16)
        return QStringLiteral("seleziona il trimestre");
    if (item == kPeriodWholeYear)
        return QStringLiteral("seleziona");
    return QStringLiteral("periodo");
}

// Months and quarters compare the month alone, so the year plays no part; only the day items
// compare the full date. Item 0, the whole year and any number outside the list accept every date.
bool DateMatchesPeriod(int item, int day, int month, int year)
{
    if (item >= 1 && item <= 12)
        return month == item;
    if (item >= 13 && item <= 16) {
        // Item 15, the third quarter, gives (15 - 13) * 3 + 1 = 7, so months 7 to 9 match.
        const int first = (item - 13) * 3 + 1;
        return month >= first && month <= first + 2;
    }
    if (item >= 18 && item <= 22) {
        int d = 0, m = 0, y = 0;
        // Item 20 is today, so 18 gives an offset of -2 and 22 gives +2.
        TodayPlusDays(item - 20, d, m, y);
        return d == day && m == month && y == year;
    }
    return true;
}

// The Magix entry exists only for kinds 1 and 5, so later positions shift with the kind:
// "EDI-Invoic (Fat)" is at 4 for kind 1 but at 3 for kind 2. Use ExportFormatNumber on the text to
// get a number that does not depend on the kind.
QStringList ExportFormatItems(int kind)
{
    QStringList items{QStringLiteral("DARO"), QStringLiteral("Xml (Danea)"), QStringLiteral("Txt (TeamSystem)")};
    if (kind == 1 || kind == 5)
        items.append(QStringLiteral("Txt (Magix)"));
    items << QStringLiteral("EDI-Invoic (Fat)") << QStringLiteral("EDI-Desadv (DdT)")
          << QStringLiteral("EDI-Orders (Ordini)") << QStringLiteral("Txt (Datev)");
    return items;
}

// The texts must stay identical to those of ExportFormatItems, and their order fixes the numbers.
// An unknown text is not found (-1) and becomes 0, the same number as DARO.
int ExportFormatNumber(const QString& text)
{
    static const QStringList all{QStringLiteral("DARO"),
                                 QStringLiteral("Xml (Danea)"),
                                 QStringLiteral("Txt (TeamSystem)"),
                                 QStringLiteral("Txt (Magix)"),
                                 QStringLiteral("EDI-Invoic (Fat)"),
                                 QStringLiteral("EDI-Desadv (DdT)"),
                                 QStringLiteral("EDI-Orders (Ordini)"),
                                 QStringLiteral("Txt (Datev)")};
    return std::max(0, int(all.indexOf(text)));
}

// Two rules in order: the first picks module 1 or 2 from the subtype, the second may replace the
// result with 6 when a withholding rate applies. Turning automatisms off disables both and leaves
// the selected module.
int ResolveAutomaticModule(const ModuleChoice& c)
{
    int module = c.selectedModule;
    bool choseImmediate = false;
    if (c.associateDeferred && !c.automatismsDisabled && c.kind == 1 && (module == 1 || module == 2)) {
        module = c.subtype == 2 || c.subtype == 10 ? 1 : 2;
        // Set only when the rule itself arrives at 2, which then blocks the withholding rule.
        // Subtype 2 gives module 1 and can still become 6; subtype 3 gives 2 and stays there. A
        // module 2 the user selected with associateDeferred off does not block it.
        choseImmediate = module == 2;
    }
    if (!choseImmediate && c.withholdingManaged && c.associateWithholding && !c.automatismsDisabled
        && c.withholdingRate != 0)
        module = 6;
    return module;
}

QString ModuleLayoutFileName(const std::array<QString, 6>& names, int module, bool pdfVariant)
{
    // Modules 1 to 5 use names[0] to names[4]; 6 and any other number use names[5], so the index
    // cannot leave the array.
    QString name = (module >= 1 && module <= 5 ? names[std::size_t(module - 1)] : names[5]).trimmed();
    if (pdfVariant)
        name += QStringLiteral("_Pdf");
    if (name.isEmpty())
        name = QStringLiteral("Vuoto");
    return name + QStringLiteral(".Pdp");
}

// Each line takes three fields in a fixed order: flag, code, account. TakePipeField removes what
// it returns from rest, so the order of the calls is the format. A flag counts as on when it
// starts with S in either case.
JournalPostingLines ParseJournalPostingSettings(const QString& text)
{
    JournalPostingLines lines;
    QString rest = text;
    for (JournalLineSetting& line : lines) {
        const QString flag = TakePipeField(rest).trimmed();
        line.on = flag.startsWith(u'S', Qt::CaseInsensitive);
        line.code = TakePipeField(rest).trimmed();
        line.account = TakePipeField(rest).trimmed();
    }
    return lines;
}

// Writes the field order that ParseJournalPostingSettings reads. A code or account must not
// contain "|", or all the fields after it would shift.
QString FormatJournalPostingSettings(const JournalPostingLines& lines)
{
    QString text;
    for (const JournalLineSetting& line : lines)
        text += FlagToSN(line.on) + u'|' + line.code + u'|' + line.account + u'|';
    return text;
}

// The document's own settings win only if they contain a "|"; other text there is not taken as
// settings. The defaults need only be non-blank, and the built-in text is the last resort.
QString ChooseJournalPostingSettings(const QString& documentText, const QString& defaults, const QString& builtIn)
{
    if (!IsBlank(documentText) && documentText.contains(u'|'))
        return documentText;
    if (!IsBlank(defaults))
        return defaults;
    return builtIn;
}

std::vector<AdvanceInstalmentRow> ComputeAdvanceRows(int code, int day, int month, int year, double total)
{
    int count = 0;
    QString amountText;
    QString dates;
    ComputeInstalmentDates(day, month, year, code, total, count, amountText, false, dates);
    // Read back from the formatted text, so the rows use the rounded instalment and not an exact
    // quotient.
    const double amount = ParseNumberOrZero(amountText, DocumentTotalsFormatCode);
    QStringList parts = dates.trimmed().split(u' ', Qt::SkipEmptyParts);
    std::vector<AdvanceInstalmentRow> rows;
    // Every instalment, however many: the last takes the rest, so that they add up to the total.
    for (int row = 1; row <= parts.size(); ++row) {
        AdvanceInstalmentRow r;
        r.date = parts[row - 1].trimmed();
        // For a total of 100 in 3 instalments of 33.33, rows 1 and 2 get 33.33 and row 3 gets 100
        // - 2 * 33.33 = 33.34.
        const double value = row < count ? amount : total - (row - 1) * amount;
        r.amount = FormatNumber(DocumentTotalsFormatCode, false, value).trimmed();
        rows.push_back(r);
    }
    return rows;
}

// Reads a count followed by date and amount pairs, as in "2|date|50|date|50|". A negative or
// unreadable count gives no rows, and the loop also stops when the text runs out, so a count that
// is too high adds no blank rows.
std::vector<AdvanceInstalmentRow> StoredAdvanceRows(const QString& instalments)
{
    QString rest = instalments;
    const int count = std::max(0, ParseIntegerOrZero(TakePipeField(rest).trimmed()));
    std::vector<AdvanceInstalmentRow> rows;
    for (int n = 0; n < count && !rest.isEmpty(); ++n) {
        AdvanceInstalmentRow r;
        r.date = TakePipeField(rest).trimmed();
        r.amount = TakePipeField(rest).trimmed();
        rows.push_back(r);
    }
    return rows;
}

namespace {

// Parsing alone is not enough: a date that FormatDateText renders as empty is refused too. The
// outputs may already be changed when this returns false.
bool ReadRowDate(const QString& text, int& day, int& month, int& year)
{
    return !IsBlank(text) && ParseDateText(text.trimmed(), day, month, year) && !FormatDateText(day, month, year).isEmpty();
}

}  // namespace

// Returns the number of lines appended, or -1 when the append fails. Rows without a usable date
// are skipped, so the result can be lower than the number of rows. The sign multiplies each
// amount: 50 with -1 is stored as -50.
int CopyAdvanceRowsToBook(const std::vector<AdvanceInstalmentRow>& rows, int book, double sign, const QString& party,
                          const QString& documentNumber, int day, int month, int year, int paidDate)
{
    std::vector<DocumentInstalmentLine> lines;
    for (const AdvanceInstalmentRow& r : rows) {
        DocumentInstalmentLine line;
        if (!ReadRowDate(r.date, line.dueDay, line.dueMonth, line.dueYear))
            continue;
        line.amount = ParseNumberOrWarn(r.amount, DueDateAmountFormatCode) * sign;
        line.paid = IsPaidFlagText(r.paid);
        lines.push_back(line);
    }
    // The user's own copy of the instalments into a book, by the form's button: all appended at once.
    const PostingFileWritesOutsideTransaction copy("instalments copied into a due-date book by the user");
    // A named object, so that it lives until the function returns and covers the append below.
    if (!AppendDocumentInstalments(party, documentNumber, day, month, year, false, book, lines, paidDate))
        return -1;
    return int(lines.size());
}

void ShowDocumentDispatchDialog(int kind, int number, int mode)
{
    RecDocContext context;
    // Saved before CurrentDocumentKind changes, so that the caller's document comes back both when
    // the archives fail to load and when the dialog ends.
    SaveDocumentContext(context);
    DispatchState.Mode = NormalizeDispatchMode(mode);
    if (!CheckModuleAccess(ModuleForDocumentType(kind), false, true))
        return;
    EnsureDocumentPostingDefaults();
    DispatchState.DueDateBooksStale = true;
    DispatchState.ModuleLabelsStale = true;
    CurrentDocumentKind = kind;
    if (!EnsureArchivesLoaded(AArtCliFor7)) {
        RestoreDocumentContext(context);
        return;
    }
    NoWeight = StoredNoWeight();
    // Declared outside the block so that it outlives the form: the account is restored only after
    // the form has been destroyed.
    TSaveContoAttivo account;
    {
        TFormFattSt form(kind, DispatchState.Mode);
        SaveActiveAccount(account);
        form.PrepareDispatchDialog();
        form.OpenOnDocument(number);
        // In mode 4 the form is prepared and opened on the document but never shown modally, and
        // its choices are not stored as lasting ones.
        if (DispatchState.Mode != 4) {
            ShowFormModal(form);
            form.StoreLastingChoices();
        }
        DispatchState.CreatedFiles.clear();
    }
    RestoreActiveAccount(account);
    RestoreDocumentContext(context);
}

void OpenDocumentDispatch(int kind, int mode)
{
    // Set before the call, so the context saved and restored there already holds the working year,
    // which therefore remains current afterwards.
    CurrentDocumentYear = WorkingYear;
    ShowDocumentDispatchDialog(kind, 0, mode);
}

}  // namespace zel
