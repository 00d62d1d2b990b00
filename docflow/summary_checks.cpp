/*
 * Runs the checks and the row actions of the document summary, a grid whose document rows start at
 * 1. The checks compare rows with each other or with the stored documents and report the outcome
 * in a message. The actions that edit a document load it into the shared current-document
 * variables, change one header field, save, and redraw the row from that same header, so the order
 * of these steps matters. Grouping merges rows by name and sets a flag that makes those actions
 * refuse, because a row may then stand for several documents.
 */
#include "docflow/summary_checks.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/lookup_tables.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"

#include <algorithm>

namespace zel {

namespace {

// The layout turns the role into a column, so callers do not depend on which columns this summary
// shows.
QString Cell(const DocumentSummary& summary, int row, SummaryRole role)
{
    return summary.Grid.cell(row, summary.Layout, role);
}

// The document cell decides whether a row counts; one with only blanks there is passed over by the
// checks.
bool HasDoc(const DocumentSummary& summary, int row)
{
    return !Cell(summary, row, SummaryRole::Doc).trimmed().isEmpty();
}

// For these kinds the transferred state is kept in TrasfIncass, the field that the other kinds use
// for evaded or confirmed, so the mark functions below branch on this test.
bool IsDdtKind(int kind)
{
    return kind == 2 || kind == 6;
}

// A value picked from a production table: -1 when the table was left without a choice or the value
// is not a number (which is said).
int PickPhaseValue(const QString& title, const QString& caption, const QString& table)
{
    QString result = QStringLiteral("-1");
    PickValueFromTable(title, caption, table, result, 0, true, true, false, QStringLiteral("-1"));
    // The confirmation is a shared variable, so it is read straight after the table call.
    if (!TableChoiceConfirmed)
        return -1;
    double value = 0;
    if (!ParseNumber(result, value, 0)) {
        ShowError(QStringLiteral("Valore numerico errato (") + result + u')');
        return -1;
    }
    // The fraction is dropped and the value capped: 3.7 gives 3 and 70000 gives 65025, which fits
    // the 16-bit header fields the callers store it in. A negative number becomes -1, which they
    // take as no choice.
    return value < 0 ? -1 : int(std::min(value, 65025.0));
}

}  // namespace

// Makes the document of the row the current one. A row refused for its number or date leaves the
// shared variables untouched, but after a later failure they already name this row's document, so
// callers must not use the header when the result is false.
bool ReadSummaryRowDocument(const DocumentSummary& summary, int row, bool withRows)
{
    if (row < 1 || row >= summary.Grid.Rows)
        return false;
    // Only a plain number converts: a joined cell such as "12+15" gives 0 and the row is refused.
    const int number = Cell(summary, row, SummaryRole::Doc).trimmed().toInt();
    int day = 0, month = 0, year = 0;
    // The year of the document to read is taken from the date cell, so a date that does not parse
    // makes the row unreadable.
    if (number <= 0 || !ParseDateText(Cell(summary, row, SummaryRole::Date), day, month, year) || year <= 0)
        return false;
    CurrentDocumentKind = summary.Kind;
    SetCurrentSeriesByLetter(Cell(summary, row, SummaryRole::Series));
    CurrentDocumentYear = year;
    CurrentDocumentNumber = number;
    if (!(withRows ? ReadDocumentWithRecovery() : ReadCurrentDocument()) || !IsDocumentStored())
        return false;
    return IsDocumentOwnerSilent();
}

// Expects the current header to be the one of this row, as it is after a successful read and save;
// it does no reading of its own.
void RefillSummaryRow(DocumentSummary& summary, int row)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (!summary.Layout.Flags.PerRate) {
        FillSummaryRow(summary, row, 0, h.TOT_FATTURA, h.TOT_IMPOSTA, h.TOT_IMPONIBILE);
        return;
    }
    // A rate row shows one bucket of the document: its amounts are not the header's.
    const SummaryRole kept[] = {SummaryRole::Taxable, SummaryRole::Tax, SummaryRole::Total, SummaryRole::Rate};
    // The refill below writes zeros into the amounts, so these four texts are saved first and put
    // back afterwards, while the other cells take the new state of the header.
    QString texts[4];
    for (int i = 0; i < 4; ++i)
        texts[i] = Cell(summary, row, kept[i]);
    FillSummaryRow(summary, row, 0, 0, 0, 0);
    for (int i = 0; i < 4; ++i)
        summary.Grid.set(row, summary.Layout, kept[i], texts[i]);
}

// --- Checks --------------------------------------------------------------------------------------------

void CheckSummaryNumbering(const DocumentSummary& summary)
{
    QString numbers, dates;
    // Row 1 has no predecessor, so the comparison starts at 2. A row without a document breaks the
    // chain, and the rows on its two sides are not compared with each other.
    for (int r = 2; r < summary.Grid.Rows; ++r) {
        if (!HasDoc(summary, r) || !HasDoc(summary, r - 1))
            continue;
        const QString pair = u'(' + Cell(summary, r - 1, SummaryRole::Doc).trimmed() + u'-'
                             + Cell(summary, r, SummaryRole::Doc).trimmed() + QStringLiteral(") ");
        // The document numbers themselves: the shown text may carry the year ("9/24", "10/24").
        const qint64 previous = KeepDigits(Cell(summary, r - 1, SummaryRole::Doc)).toLongLong();
        const qint64 current = KeepDigits(Cell(summary, r, SummaryRole::Doc)).toLongLong();
        // Any step other than plus one is listed: 7 followed by 9 gives "(7-9) ", and a repeated
        // or descending number is listed as well.
        if (previous + 1 != current)
            numbers += pair;
        // Only a step back in time is listed; two documents of the same date pass.
        if (DateTextToKey35(Cell(summary, r, SummaryRole::Date)) < DateTextToKey35(Cell(summary, r - 1, SummaryRole::Date)))
            dates += pair;
    }
    if (numbers.isEmpty() && dates.isEmpty()) {
        ShowInfo(QStringLiteral("La numerazione e le date dei documenti risultano esatte"));
        return;
    }
    QString detail;
    if (!numbers.isEmpty())
        detail += QStringLiteral(" I numeri dei seguenti documenti ") + numbers + u'.';
    if (!dates.isEmpty())
        detail += QStringLiteral(" Le date dei seguenti documenti ") + dates + u'.';
    ShowWarningWithDetail(QStringLiteral("Risultano delle incongruenze. Controllare:"), detail);
}

// Reads the stored document of each row, so the shared current-document variables do not keep
// their earlier values. Rows whose document cannot be read are passed over and not listed.
void CheckSummaryPartyNames(const DocumentSummary& summary)
{
    QString list;
    const int last = FindLastSummaryRow(summary);
    for (int r = 1; r <= last; ++r) {
        if (!HasDoc(summary, r) || !ReadSummaryRowDocument(summary, r))
            continue;
        // With no archive, or an empty one, the party stays null and every readable row ends up in
        // the list.
        RecArchivio* archive = IsPurchaseDocumentKind(summary.Kind) ? SuppliersArchive.get() : CustomersArchive.get();
        // A party that is not there is an incongruence of its own, not a question per row.
        ELEM* party = archive && !archive->Elements.empty()
                          ? FindPartyForDocument(archive, CurrentDocumentHeader.REC.NOMECLIFATT, false)
                          : nullptr;
        // The missing party is tested first because the name can only be taken from an element
        // that was found. Both names are trimmed and put in upper case, so "Rossi " and "ROSSI"
        // agree.
        if (!party
            || TrimUpperCase(GetElementPredefinedValueTrim(archive, party, FieldRole::PartyName))
                   != TrimUpperCase(Cell(summary, r, SummaryRole::Name)))
            list += u'(' + Cell(summary, r, SummaryRole::Doc).trimmed() + QStringLiteral(") ");
    }
    if (list.isEmpty())
        ShowInfo(QStringLiteral("I Nominativi risultano esatti"));
    else
        ShowWarningWithDetail(
            QStringLiteral("Risultano delle incongruenze. Controllare: i Nominativi dei seguenti documenti "),
            list + u'.');
}

void CheckDuplicateEInvoiceFiles(const DocumentSummary& summary)
{
    const SummaryGrid& g = summary.Grid;
    // Pairs each row with the nearest later row of equal text. The search stops at the first
    // match, so documents 4, 5 and 6 with the same file give (4-5) and (5-6), but not (4-6).
    const auto duplicates = [&](SummaryRole role) {
        QString list;
        for (int r = 1; r <= g.Rows - 2; ++r) {
            const QString text = Cell(summary, r, role);
            // Empty file cells must be skipped, or all the documents without a file would count as
            // duplicates of each other.
            if (!HasDoc(summary, r) || text.isEmpty())
                continue;
            for (int j = r + 1; j < g.Rows; ++j)
                if (Cell(summary, j, role) == text) {
                    list += u'(' + Cell(summary, r, SummaryRole::Doc).trimmed() + u'-'
                            + Cell(summary, j, SummaryRole::Doc).trimmed() + QStringLiteral(") ");
                    break;
                }
        }
        return list;
    };
    const QString issued = duplicates(SummaryRole::EDocument);
    const QString preserved = duplicates(SummaryRole::EPreserve);
    if (issued.isEmpty() && preserved.isEmpty()) {
        ShowInfo(QStringLiteral("Non vi sono duplicati fra i file delle Fatture Elettroniche"));
        return;
    }
    QString text = QStringLiteral("Risultano delle incongruenze. Controllare:\r\n");
    if (!issued.isEmpty())
        text += QStringLiteral(" I file FE dei seguenti documenti ") + issued + u'.';
    text += QStringLiteral("\r\n");
    if (!preserved.isEmpty())
        text += QStringLiteral(" I file da conservare dei seguenti documenti ") + preserved + u'.';
    ShowWarningRaw(text);
}

// In modes 3 and 6 the names flag runs the check for duplicate files in place of the one for
// names. With both flags set the user gets two messages, the numbering first.
void RunSummaryChecks(const DocumentSummary& summary, bool numbers, bool names)
{
    if (numbers)
        CheckSummaryNumbering(summary);
    if (!names)
        return;
    if (summary.Mode == 3 || summary.Mode == 6)
        CheckDuplicateEInvoiceFiles(summary);
    else
        CheckSummaryPartyNames(summary);
}

QString SummaryCheckHint(bool numbers, bool names)
{
    if (numbers && names)
        return QStringLiteral("Controlla se il nome è presente nell’anagrafica e se il numero documento è strettamente "
                              "progressivo cosi pure se la data è in progressione per tutti i documenti presenti nel "
                              "riepilogo.");
    if (numbers)
        return QStringLiteral("Controlla se il numero documento è strettamente progressivo cosi pure se la data è in "
                              "progressione per tutti i documenti presenti nel riepilogo.");
    // Reached with names alone, and also when neither flag is set.
    return QStringLiteral("Controlla se i Nominativi corrispondono a quelli presenti nell’anagrafica.");
}

// --- Marks ---------------------------------------------------------------------------------------------

SummaryMarkButtons GetSummaryMarkButtons(const DocumentSummary& summary, int row, bool invert)
{
    // The captions, the visibility and the enabled state are worked out separately, so a hidden
    // button may still come back as enabled.
    SummaryMarkButtons b;
    const int kind = summary.Kind;
    // A row offers buttons only while the summary is not grouped and its document cell is a plain
    // number above zero.
    const bool document = !summary.Grouped && row > 0 && row < summary.Grid.Rows
                          && Cell(summary, row, SummaryRole::Doc).trimmed().toInt() > 0;
    // Kinds 3, 4 and 7 show both buttons, kinds 2 and 6 only the transfer one.
    b.EvadeShown = document && (kind == 3 || kind == 4 || kind == 7);
    b.TransferShown = document && (kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 7);
    const bool quote = kind == 4;
    // The two buttons work in opposite directions: normally the first sets its mark and the second
    // removes its own. Inverting reverses both, which SetDocumentTransferredFlag must mirror.
    if (!invert) {
        b.EvadeCaption = quote ? QStringLiteral("Confermato") : QStringLiteral("Evaso");
        b.EvadeHint = quote ? QStringLiteral("Imposta il preventivo come \"Confermato\"")
                            : QStringLiteral("Imposta l’ordine come \"Evaso\"");
        b.TransferCaption = QStringLiteral("Non Trasf.");
        b.TransferHint = QStringLiteral("Imposta il documento come \"Non Trasferito\"");
    } else {
        b.EvadeCaption = quote ? QStringLiteral("Non Conf.") : QStringLiteral("Non Evaso");
        b.EvadeHint = quote ? QStringLiteral("Imposta il preventivo come \"Non Confermato\"")
                            : QStringLiteral("Imposta l’ordine come \"Non Evaso\"");
        b.TransferCaption = QStringLiteral("Trasferito");
        b.TransferHint = QStringLiteral("Imposta il documento come \"Trasferito\"");
    }
    b.InvertHint = b.EvadeShown && b.TransferShown
                       ? QStringLiteral("Consente di invertire la funzionalità dei due tasti")
                       : QStringLiteral("Consente di invertire la funzionalità del tasto");
    const bool markA = !Cell(summary, row, SummaryRole::MarkA).trimmed().isEmpty();
    const bool markB = !Cell(summary, row, SummaryRole::MarkB).trimmed().isEmpty();
    // A button is enabled when pressing it would change the mark. Kinds 2 and 6 show the transfer
    // in MarkA; the others use MarkA for the first button and MarkB for the transfer.
    if (IsDdtKind(kind)) {
        b.EvadeEnabled = false;
        b.TransferEnabled = markA;
    } else {
        b.EvadeEnabled = !markA;
        b.TransferEnabled = markB;
    }
    // The actions are reversed, so the conditions are too: on a kind 3 row with MarkA filled,
    // "Evaso" is disabled and "Non Evaso" enabled. For kinds 2 and 6 this also enables the first
    // button, but EvadeShown stays false for them.
    if (invert) {
        b.EvadeEnabled = !b.EvadeEnabled;
        b.TransferEnabled = !b.TransferEnabled;
    }
    return b;
}

// Carries out a press of one of the mark buttons. False covers a kind without marks, a grouped
// summary, a declined question, an unreadable document, a mark already as wanted and a failed
// save; the row is redrawn only after the save.
bool SetDocumentTransferredFlag(DocumentSummary& summary, int row, bool transferButton, bool invert,
                                bool noConfirmation)
{
    const int kind = summary.Kind;
    if (!(kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 7) || summary.Grouped)
        return false;
    // Kinds 2 and 6 have no other mark, so either button counts as the transfer for them.
    const bool transfer = transferButton || IsDdtKind(kind);
    if (transfer && !noConfirmation
        && !AskYesNo(invert ? QStringLiteral("Imposto il documento come \"Trasferito\"")
                            : QStringLiteral("Imposto il documento come \"Non Trasferito\"")))
        return false;
    // The read follows the question, so the header saved below was loaded after the user answered
    // and not before the wait.
    if (!ReadSummaryRowDocument(summary, row))
        return false;
    // For kind 3 in normal mode the first button gives true and the transfer button false;
    // inverted, they give false and true.
    const bool set = transfer ? invert : !invert;
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // TrasfIncass serves kinds 2 and 6 and the first button of the others, ScaricatoMag the
    // transfer of kinds 3, 4 and 7. A field already in the wanted state ends the call with no save
    // and no log entry.
    if (IsDdtKind(kind) || !transferButton) {
        if (h.TrasfIncass == set)
            return false;
        h.TrasfIncass = set;
    } else {
        if ((h.ScaricatoMag != 0) == set)
            return false;
        h.ScaricatoMag = set ? 1 : 0;
    }
    if (!SaveDocumentHeaderAndKey())
        return false;
    if (transferButton)
        LogDocumentOperation(invert ? QStringLiteral("Inserita la spunta a Trasferito")
                                    : QStringLiteral("Tolta la spunta da Trasferito"));
    RefillSummaryRow(summary, row);
    return true;
}

// --- Production phases ---------------------------------------------------------------------------------

bool SetDocumentWorkType(DocumentSummary& summary, int row)
{
    if (summary.Grouped)
        return false;
    // The choice comes before the read, so the time the table stays open does not fall between
    // reading the header and saving it. The argument -1 selects the table of work types.
    const int value = PickPhaseValue(QStringLiteral("Tipo di lavorazione del documento"),
                                     QStringLiteral("Tipo di Lavorazione"), GetProductionPhaseTableName(-1));
    if (value < 0 || !ReadSummaryRowDocument(summary, row))
        return false;
    CurrentDocumentHeader.REC.TipoLavDoc = std::uint16_t(value);
    if (!SaveDocumentHeaderAndKey())
        return false;
    RefillSummaryRow(summary, row);
    return true;
}

bool SetDocumentPhaseNumber(DocumentSummary& summary, int row)
{
    if (summary.Grouped || !ReadSummaryRowDocument(summary, row))
        return false;
    // The table of phases depends on the work type stored in the document, so here the read has to
    // come before the choice.
    const int type = CurrentDocumentHeader.REC.TipoLavDoc;
    const int value = PickPhaseValue(QStringLiteral("Fasi di lavorazione del documento(") + QString::number(type) + u')',
                                     QStringLiteral("Numero Fase"), GetProductionPhaseTableName(type));
    if (value < 0)
        return false;
    // Another station may have saved the document while the table was open.
    if (MultiUserMode && !ReadSummaryRowDocument(summary, row))
        return false;
    CurrentDocumentHeader.REC.NumFaseDoc = std::uint16_t(value);
    if (!SaveDocumentHeaderAndKey())
        return false;
    RefillSummaryRow(summary, row);
    return true;
}

bool SetDocumentPhasesConcluded(DocumentSummary& summary, int row)
{
    // The flag goes one way: a document already concluded returns false without a save, and
    // nothing here clears it again.
    if (summary.Grouped || !ReadSummaryRowDocument(summary, row) || CurrentDocumentHeader.REC.FaseDocFineOk)
        return false;
    CurrentDocumentHeader.REC.FaseDocFineOk = true;
    if (!SaveDocumentHeaderAndKey())
        return false;
    RefillSummaryRow(summary, row);
    return true;
}

QString SummaryPhaseLabelText(const DocumentSummary& summary, int row)
{
    // The label is empty when the layout has no phases or the row holds no document.
    if (!summary.Layout.Flags.Phases || row < 1 || row >= summary.Grid.Rows || !HasDoc(summary, row))
        return QString();
    const QString phaseText = FirstWordOf(Cell(summary, row, SummaryRole::State).trimmed());
    if (phaseText == QStringLiteral("Fx"))
        return QStringLiteral("<<< Fasi di lavorazione concluse >>>");
    // The word is a type, a dash and a phase: "3-12" gives type 3 and phase 12, while "3" alone
    // gives type 3 and no phase.
    const qsizetype dash = phaseText.indexOf(u'-');
    const QString typeText = dash < 0 ? phaseText : phaseText.left(dash);
    const QString phase = dash < 0 ? QString() : phaseText.mid(dash + 1);
    QString label;
    const int type = typeText.toInt();
    if (type > 0) {
        // The lookup call names no table and works on the one loaded before it, so each lookup
        // needs its own load directly ahead.
        LoadLookupTable(GetLookupTablePath(GetProductionPhaseTableName(-1), false), true);
        LookupTableComment(QString(), typeText.trimmed(), QStringLiteral(" - "), label);
    }
    // A phase that is not a number is looked up too. Its text goes into a string of its own and is
    // then appended, so the text of the type stays in front.
    if (phase.toInt() > 0 || !phase.trimmed().isEmpty()) {
        LoadLookupTable(GetLookupTablePath(GetProductionPhaseTableName(type), false), true);
        QString comment;
        LookupTableComment(QString(), phase.trimmed(), QString(), comment);
        label += comment;
    }
    return label;
}

// --- Rows ----------------------------------------------------------------------------------------------

void HideSummaryRow(DocumentSummary& summary, int row)
{
    if (row < 1 || row >= summary.Grid.Rows)
        return;
    // Only the line of the grid goes; the stored document is not touched. The rows below move up
    // by one, so column 0 is numbered again and a row index kept by the caller may now mean
    // another document.
    summary.Grid.removeRow(row);
    for (int r = 1; r < summary.Grid.Rows; ++r)
        summary.Grid.at(r, 0) = QString::number(r);
}

// Merges the rows of equal name into the first of them. The result is not a success flag: true
// means that a sum raised the error flag, and false is also returned when there is no name column
// and nothing was grouped.
bool GroupSummaryRowsByName(DocumentSummary& summary)
{
    SummaryGrid& g = summary.Grid;
    const SummaryLayout& l = summary.Layout;
    const int amounts = DocumentTotalsFormatCode;
    const int weights = QuantityFormatCode;
    std::vector<std::pair<SummaryRole, int>> summed = {
        {SummaryRole::Taxable, amounts}, {SummaryRole::Tax, amounts}, {SummaryRole::Total, amounts}};
    if (l.Collection) {
        summed.push_back({SummaryRole::Collected, amounts});
        summed.push_back({SummaryRole::ToCollect, amounts});
    }
    // The Conai amounts are summed only in a layout without withholding. A column that gets no
    // action below is emptied when rows meet.
    if (l.Flags.Withholding) {
        summed.push_back({SummaryRole::Withholding, amounts});
        summed.push_back({SummaryRole::Contribution, amounts});
    } else if (l.Flags.Conai) {
        summed.push_back({SummaryRole::Conai, amounts});
        if (l.Flags.ConaiExemption) {
            summed.push_back({SummaryRole::ConaiExemptWeight, weights});
            summed.push_back({SummaryRole::ConaiSubjectWeight, weights});
            summed.push_back({SummaryRole::ConaiTotal, amounts});
            summed.push_back({SummaryRole::ConaiExempt, amounts});
        }
    }
    summed.push_back({SummaryRole::Weight, weights});
    summed.push_back({SummaryRole::Gifts, amounts});
    summed.push_back({SummaryRole::Commission, amounts});
    static const SummaryRole textRoles[] = {
        SummaryRole::ConaiPercent, SummaryRole::Date, SummaryRole::State, SummaryRole::MarkA, SummaryRole::MarkB,
        SummaryRole::DestName, SummaryRole::DestAddress, SummaryRole::DestTown, SummaryRole::VatNumber,
        SummaryRole::TaxCode, SummaryRole::Town, SummaryRole::Instalments, SummaryRole::UserIns, SummaryRole::UserMod,
        SummaryRole::Series, SummaryRole::NumberYear, SummaryRole::Rate, SummaryRole::Address, SummaryRole::PostCode,
        SummaryRole::Province, SummaryRole::Zone};

    // What each column does when two rows meet: 1 summed, 2 kept when equal, 3 joined with "+",
    // 4 the key, 0 emptied.
    std::vector<int> action(size_t(g.Columns), 0);
    std::vector<int> codes(size_t(g.Columns), 0);
    // A column index must be above 0 to take part, since column 0 holds the row number. If two
    // roles shared a column the later assignment would win, with the name key last.
    for (const auto& [role, code] : summed)
        if (l.at(role) > 0) {
            action[size_t(l.at(role))] = 1;
            codes[size_t(l.at(role))] = code;
        }
    for (SummaryRole role : textRoles)
        if (l.at(role) > 0)
            action[size_t(l.at(role))] = 2;
    for (SummaryRole role : {SummaryRole::Doc, SummaryRole::NumberText})
        if (l.at(role) > 0)
            action[size_t(l.at(role))] = 3;
    const int key = l.at(SummaryRole::Name);
    // Without a key this leaves before a cell is changed, and Grouped keeps its value.
    if (key <= 0)
        return false;
    action[size_t(key)] = 4;

    bool error = false;
    const int last = FindLastSummaryRow(summary);
    for (int i = 1; i <= last; ++i) {
        const QString name = g.at(i, key);
        // Rows already merged have been blanked, so this skips them; it also keeps rows without a
        // name from being merged together.
        if (name.isEmpty())
            continue;
        for (int j = i + 1; j <= last; ++j) {
            if (g.at(j, key) != name)
                continue;
            for (int c = 1; c < g.Columns; ++c) {
                QString& target = g.at(i, c);
                const QString& other = g.at(j, c);
                switch (action[size_t(c)]) {
                case 1: target = AddNumberTextsChecked(target, other, codes[size_t(c)], error); break;
                // A cleared cell stays empty through later merges, so a text survives only when
                // all the rows of the name share it.
                case 2:
                    if (target != other)
                        target.clear();
                    break;
                // Documents 12, 15 and 18 become "12+15+18" in the first row.
                case 3: target += u'+' + other; break;
                case 4: break;
                default: target.clear(); break;
                }
            }
            // The merged row is blanked and not removed here, so the indexes of both loops and the
            // last row stay valid.
            for (int c = 1; c < g.Columns; ++c)
                g.at(j, c).clear();
        }
    }
    // Going upwards means that a removal shifts only rows already examined. Rows that were blank
    // before the grouping are removed as well.
    for (int r = last; r >= 1; --r) {
        bool empty = true;
        for (int c = 1; c < g.Columns && empty; ++c)
            empty = g.at(r, c).isEmpty();
        if (empty)
            g.removeRow(r);
    }
    for (int r = 1; r < g.Rows; ++r)
        g.at(r, 0) = QString::number(r);
    // A name with a single document still shows a plain number that could be read, so the editing
    // actions rely on this flag and not on the cell.
    summary.Grouped = true;
    return error;
}

}  // namespace zel
