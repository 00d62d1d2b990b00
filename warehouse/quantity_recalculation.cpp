/*
 * Rebuilds a quantity field of the selected articles by summing the changes stored in one year's
 * quantity-change file. RecalculateQuantityField finds the fields, clears the sums kept in the
 * article list, adds each movement to the element whose code it carries, and only then opens the
 * archive to write. The sums travel from the reading to the writing in ELEM::QtaAtt, so nothing
 * else may use that member in between. Movements are matched on their raw record bytes, and only
 * those put on the error list are decoded in full. RecalculateCurrentQuantitiesUnattended runs the
 * same steps with fixed settings.
 */
#include "warehouse/quantity_recalculation.h"

#include "archive/field_writes.h"
#include "archive/archive_model.h"
#include "archive/article_costs.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "archive/workspace.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/text_file_window.h"
#include "core/wait_window.h"
#include "warehouse/inventory_computation.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/warehouse_services.h"

#include "core/windows1252.h"
#include "warehouse/stock_ledger_records.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <string>
#include <unordered_map>

namespace zel {

namespace {

// Guards every use of a number as an index into DatiCampi. Fields count from 1, so 0 stands for
// "no such field" and fails here, as does a null archive.
bool isField(const RecArchivio* a, int n)
{
    return a && n >= 1 && n <= a->Arita && n <= kMaxArchiveFields;
}

// The column widths (5, 10, 15, 60, 1, 7, 10, one blank between) are repeated in errorLine, and a
// change in one needs the same change in the other.
QString errorHead()
{
    QString head = GetPrintDatePrefix() + QStringLiteral(">>> Movimenti  Errati <<<\n\n");
    head += PadRightBlanksCut(QStringLiteral("N. PN"), 5) + u' ' + QStringLiteral("  DATA ").leftJustified(10, u' ')
            + u' ' + PadRightBlanksCut(QStringLiteral("Codice"), 15) + u' '
            + PadRightBlanksCut(QStringLiteral("Descrizione"), 60) + u' ' + QStringLiteral("T") + u' '
            + PadLeftBlanksCut(QStringLiteral("Quant."), 7) + u' ' + PadRightBlanksCut(QStringLiteral("DdT/Fat"), 10)
            + QStringLiteral("  ***ERRORE***\n");
    head += QString(137, u'_') + u'\n';
    return head;
}

// The fields of a stored movement read in place (little-endian, as the record's layout).
template <typename T>
T storedValue(const char* record, int offset)
{
    // qFromLittleEndian accepts an unaligned address, which a cast pointer would not guarantee.
    // The offsets used below are 6, 8 and 10 for day, month and year, 12 for the quantity, 52 for
    // the warehouse, 73 for the length of the texts and 74 for their start; they must follow the
    // record's layout on disk.
    return qFromLittleEndian<T>(record + offset);
}
int StoredMovementI32(const char* record, int offset) { return storedValue<std::int32_t>(record, offset); }
int StoredMovementU16(const char* record, int offset) { return storedValue<std::uint16_t>(record, offset); }
double StoredMovementF64(const char* record, int offset) { return storedValue<double>(record, offset); }

// Each Windows-1252 byte upper-cased as the code search upper-cases its character; -1 for the few
// whose capital is more than one character ("ß"), which take the text's way.
const std::array<int, 256>& upperBytes()
{
    // Built once, at the first call, because decoding and encoding a character for every byte of
    // every movement would be slow.
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QByteArray upper = EncodeWindows1252(UpperCaseText(DecodeWindows1252(QByteArray(1, char(b)))));
            t[size_t(b)] = upper.size() == 1 ? static_cast<unsigned char>(upper[0]) : -1;
        }
        return t;
    }();
    return table;
}

// The movement's article code as the key of the code index: the bytes before the first "~" of the
// packed texts, trimmed of blanks and upper-cased.
void StoredMovementCodeKey(const char* record, std::string& key)
{
    // The length byte is capped at the capacity, so a damaged one cannot lead the scan past the
    // text area.
    const int length = std::min<int>(static_cast<unsigned char>(record[73]), kStockMovementTextCapacity);
    const char* text = record + 74;
    int end = 0;
    // Without a "~" the whole text counts as the code.
    while (end < length && text[end] != '~')
        ++end;
    int first = 0;
    // The cast matters: as a signed char an accented letter would be negative and be trimmed like
    // a blank.
    while (first < end && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (end > first && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    const std::array<int, 256>& upper = upperBytes();
    key.resize(size_t(end - first));
    for (int i = first; i < end; ++i) {
        const int byte = upper[static_cast<unsigned char>(text[i])];
        if (byte < 0) {
            // One byte without a single-byte capital discards the key built so far, and the whole
            // code goes through the same conversion as the article's code in the index.
            key = EncodeWindows1252(TrimUpperCase(DecodeWindows1252(text + first, end - first))).toStdString();
            return;
        }
        key[size_t(i - first)] = char(byte);
    }
}

QString errorLine(const REC_PNOT2v& m, const QString& reason)
{
    return PadRightBlanksCut(QString::number(m.NumPN), 5) + u' '
           + PadRightBlanksCut(FormatDateText(m.PNG, m.PNM, m.PNA), 10) + u' ' + PadRightBlanksCut(m.CodArt3, 15)
           + u' ' + PadRightBlanksCut(m.Descr3, 60) + u' ' + PadRightBlanksCut(QString::number(m.TpMovPN), 1) + u' '
           + PadLeftBlanksCut(FormatNumber(QuantityFormatCode, false, m.QTA), 7) + u' '
           + PadRightBlanksCut(m.nBolFat, 10) + u' ' + reason + u'\n';
}

// Indexes DatiCampi without a check for targets 0 to 2, so it may be called only after
// GetQuantityRecalculationFields has found the target field.
QString targetText(const RecArchivio* a, const QuantityRecalculationSettings& s)
{
    switch (s.target) {
    case 0: return a->DatiCampi[GetPredefinedFieldNumber(a, FieldRole::ArticleInventoryQuantity)].NomeCampo;
    case 1: return a->DatiCampi[GetPredefinedFieldNumber(a, FieldRole::ArticleCurrentQuantity)].NomeCampo;
    case 2: return a->DatiCampi[GetPredefinedFieldNumber(a, FieldRole::ArticleInitialQuantity)].NomeCampo;
    case 3: return QStringLiteral("Q. Att");
    default: return QStringLiteral("Q. Inv");
    }
}

// Saved in the temporary folder for the text window, then deleted.
void showErrorList(const QString& list)
{
    const QString path = BuildFilePath(TempFolder, QString::fromUtf16(kInventoryErrorFile));
    QStringList lines = list.split(u'\n');
    // The list ends with a line break, which split turns into an empty last line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (WriteTextFileLines(path, lines))
        ShowTextFileWindow(QStringLiteral("Errori nei Movimenti"), path, false, true, false, true);
    DeleteFileIfExists(path);
}

// "Qtà Inventario 2026" or "Qtà Inventario al 30/06/2026"; the structure is saved only when a name changed.
void renameFields(RecArchivio* a, const QuantityRecalculationSettings& s, int year)
{
    const QString suffix = s.wholeYear
                               ? QString::number(year)
                               : QStringLiteral("al ") + FormatSystemDate(QDate(s.cutOffYear, s.cutOffMonth, s.cutOffDay));
    bool changed = false;
    const std::pair<int, QString> renames[] = {
        {FieldRole::ArticleInventoryQuantity, QStringLiteral("Qtà Inventario ")},
        {s.alsoInitial ? FieldRole::ArticleInitialQuantity : 0, QStringLiteral("Qtà Iniziale ")},
    };
    for (const auto& [role, name] : renames) {
        const int n = role == 0 ? 0 : GetPredefinedFieldNumber(a, role);
        if (!isField(a, n) || a->DatiCampi[n].NomeCampo == name + suffix)
            continue;
        RenameArchiveField(a, n, name + suffix);
        changed = true;
    }
    if (changed)
        SaveArchiveStructure(a, false, false);
}

}  // namespace

// A result of 0 means the field is not defined. Without alsoInitial the second field equals the
// target, so the caller can test both numbers in every case.
void GetQuantityRecalculationFields(const QuantityRecalculationSettings& s, int& target, int& second)
{
    const RecArchivio* a = ArticlesArchive.get();
    target = 0;
    second = 0;
    if (!a)
        return;
    auto role = [a](int id) {
        const int n = GetPredefinedFieldNumber(a, id);
        return isField(a, n) ? n : 0;
    };
    switch (s.target) {
    case 0: target = role(FieldRole::ArticleInventoryQuantity); break;
    case 1: target = role(FieldRole::ArticleCurrentQuantity); break;
    case 2: target = role(FieldRole::ArticleInitialQuantity); break;
    case 3:
    case 4: {
        const int base = role(s.target == 3 ? FieldRole::ArticleCurrentQuantity : FieldRole::ArticleInventoryQuantity);
        // The warehouse fields follow the general one directly: with the general field at 20,
        // warehouse 2 has field 22. A sum that runs past the last field gives 0, the same as a
        // missing field.
        target = base > 0 && isField(a, base + s.warehouse) ? base + s.warehouse : 0;
        break;
    }
    default: break;
    }
    second = s.alsoInitial ? role(FieldRole::ArticleInitialQuantity) : target;
}

// Every check that can refuse the run comes before the first write to an article record, so these
// early returns leave the archive as it was. Selected articles without movements are written too,
// with a sum of 0.
QuantityRecalculationResult RecalculateQuantityField(const QuantityRecalculationSettings& s, bool negate)
{
    QuantityRecalculationResult result;
    RecArchivio* a = ArticlesArchive.get();
    int target = 0;
    int second = 0;
    GetQuantityRecalculationFields(s, target, second);
    if (!a || target == 0 || second == 0) {
        ShowError(QStringLiteral("Il campo Quantità dell'anagrafica articoli non è definito"));
        result.outcome = QuantityRecalculationOutcome::NoField;
        return result;
    }
    // Only one year's file is read, also with a cut-off date: the sum then covers that year's file
    // up to the date, not the years before it.
    const int year = s.wholeYear ? s.year : s.cutOffYear;
    const int cutOff = MakeDateKey35(s.cutOffDay, s.cutOffMonth, s.cutOffYear);
    const QString unreadable = QStringLiteral("Impossibile leggere i movimenti dell'anno ") + QString::number(year)
                               + QStringLiteral(": nessun articolo è stato modificato");
    // A ledger that exists but cannot be opened shares the year's lock with the quantity file: the
    // run cannot read either, which is no reason to ask about missing movements.
    int ledgerCount = 0;
    if (!TryCountStockMovements(year, false, ledgerCount)) {
        ShowError(unreadable);
        result.outcome = QuantityRecalculationOutcome::FileUnreadable;
        return result;
    }
    if (ledgerCount == 0 && !AskYesNo(QStringLiteral("Movimenti non trovati. Continuo"))) {
        result.outcome = QuantityRecalculationOutcome::Cancelled;
        return result;
    }
    WaitCursor hourglass;
    int selectedCount = 0;
    for (const ELEM* e = a->PE(); e != nullptr; e = e->Psucc)
        selectedCount += e->ValidoSel ? 1 : 0;
    // Does nothing in a run that is not interactive or has no callback, so the loops below can
    // call it without asking.
    const auto step = [&s] {
        if (s.interactive && s.stepProgress)
            s.stepProgress();
    };
    if (s.interactive && s.startProgress)
        s.startProgress(ledgerCount + selectedCount);

    for (ELEM* e = a->PE(); e != nullptr; e = e->Psucc) {
        if (!e->ValidoSel)
            continue;
        // The sums stay in the list between runs, and without this a second run would add to the
        // first. Articles that are not selected keep their figures.
        e->QtaAtt = e->TotQta = e->TotCst = e->QtaCar = e->ValCar = e->QtaVnd = e->ValVnd = 0;
        e->DtPrimVd = e->DtUltmVd = 0;
    }

    // A missing file means no movements, so the zeros are right; a file that exists but cannot be
    // read (a lock held elsewhere, a damaged file) must not wipe the quantities.
    QString path;
    BuildStockLedgerFileName(year, true, path);
    if (QFile::exists(path)) {
        if (!OpenStockLedger(year, true, true)) {
            ShowError(unreadable);
            result.outcome = QuantityRecalculationOutcome::FileUnreadable;
            return result;
        }
        const int codeField = GetPredefinedFieldNumber(a, FieldRole::ArticleCode);
        // The first article of a code answers for it, as the code search does. Keyed by the code's
        // stored bytes, so that a movement is matched without decoding its texts.
        std::unordered_map<std::string, ELEM*> byCode;
        // Unselected articles are indexed as well; otherwise their movements would be listed as
        // having an unknown code. With no code field defined the index stays empty.
        for (ELEM* e = a->PE(); codeField > 0 && e != nullptr; e = e->Psucc)
            byCode.emplace(EncodeWindows1252(TrimUpperCase(GetElementFieldText(a, e, codeField))).toStdString(), e);
        const auto listError = [&result](const char* record, const QString& reason) {
            result.errorList += errorLine(StockMovementFromDiskRecord(QByteArray(record, kStockMovementRecordSize)),
                                          reason);
            ++result.listedMovements;
        };
        std::string key;
        ForEachOpenStockLedgerRecord([&](const char* r) {
            step();
            StoredMovementCodeKey(r, key);
            const auto found = byCode.find(key);
            ELEM* e = found == byCode.end() ? nullptr : found->second;
            if (!e) {
                // A record whose number at offset 0 is not positive is passed over without an
                // entry in the list.
                if (s.listErrors && StoredMovementI32(r, 0) > 0)
                    listError(r, QStringLiteral("nel codice"));
                return;
            }
            // A movement of an unselected article is neither summed nor checked for errors.
            if (!e->ValidoSel)
                return;
            const int movementYear = StoredMovementU16(r, 10);
            // The cut-off day itself counts: with 30/06/2026 a movement of that day is summed and
            // one of 01/07/2026 is not.
            if (!s.wholeYear && MakeDateKey35(StoredMovementU16(r, 6), StoredMovementU16(r, 8), movementYear) > cutOff)
                return;
            // The warehouse matters only for the two per-warehouse targets; the general quantities
            // take the movements of all warehouses.
            if (s.multipleWarehouses && (s.target == 3 || s.target == 4) && StoredMovementI32(r, 52) != s.warehouse)
                return;
            const double quantity = StoredMovementF64(r, 12);
            // Listing does not exclude: a movement dated in another year is reported and still
            // summed below. At most one reason is given, and the date comes before the quantity.
            if (s.listErrors) {
                if (movementYear != year)
                    listError(r, QStringLiteral("nella data"));
                else if (quantity == 0)
                    listError(r, QStringLiteral("nella quantità"));
            }
            e->QtaAtt += quantity;
        });
        const QString damage = StockLedgerDamage();
        // Closed before the damage is examined, so that both ways on from here leave the ledger
        // closed.
        ChiudiPnot(year);
        // A quantity summed without a movement the file lost would be written as if right.
        if (!damage.isEmpty()) {
            ShowError(QStringLiteral("Impossibile ricalcolare le quantità dell'anno ") + QString::number(year) + u':'
                      + u' ' + damage + QStringLiteral(": nessun articolo è stato modificato"));
            result.outcome = QuantityRecalculationOutcome::FileUnreadable;
            return result;
        }
    }

    // Opened only now, when the sums are complete, so the archive is not held open while the
    // movements are read.
    if (!ApriArchivio(a, true, false)) {
        result.outcome = QuantityRecalculationOutcome::ArchiveFailed;
        return result;
    }
    // A quantity too wide for its field is not stored and is named at the end.
    FieldWriteReport fieldWrites;
    for (ELEM* e = a->PE(); e != nullptr; e = e->Psucc) {
        if (!e->ValidoSel)
            continue;
        REC_254 stored;
        // The record is read again from the archive and only its quantity fields are replaced, so
        // the other fields keep what is stored. Both quantities go into the same text before the
        // single update.
        ReadArchiveRecord(a, e->NUM_REC, stored);
        QString record = stored.s;
        const double sum = negate ? -e->QtaAtt : e->QtaAtt;
        SetArchiveFieldText(a, record, FormatNumber(GetArticleFieldRounding(target, QuantityFormatCode), true, sum),
                            target);
        if (s.alsoInitial)
            SetArchiveFieldText(
                a, record, FormatNumber(GetArticleFieldRounding(second, QuantityFormatCode), true, e->QtaAtt), second);
        UpdateElementRecord(a, e, record);
        ++result.updatedArticles;
        step();
    }
    // The windows and the renaming below come after this, so the archive does not stay open while
    // a message waits for the user.
    CHIUDI_ARC_REC(a);

    if (result.listedMovements > 0) {
        result.errorList.prepend(errorHead());
        showErrorList(result.errorList);
    } else {
        result.errorList.clear();
    }

    const QString span = s.wholeYear ? QStringLiteral(" anno ") + FormatTwoDigitsMod100(year)
                                     : QStringLiteral(" fino al ")
                                           + FormatDateText(s.cutOffDay, s.cutOffMonth, s.cutOffYear);
    // Composed before renameFields runs, so the history names the field as it was called during
    // the calculation. A whole-year entry starts like "Calcolo: anno 26".
    const QString entry = QStringLiteral("Calcolo:") + span + QStringLiteral(" utilizzando") + u' ' + u'"'
                          + (s.itemText.isEmpty() ? targetText(a, s) : s.itemText) + u'"'
                          + QStringLiteral(" aggiornati i campi dei ") + FormatSearchResultCount(a->PE());
    LogSessionEventNamed(8, QString::fromUtf16(kQuantityRecalculationHistoryFile), entry, 49);
    AppendWarehouseHistoryLine(QString::fromUtf16(kQuantityRecalculationHistoryFile), entry);
    // Only a recalculation of the inventory quantity renames fields, since the year or date in the
    // name describes that figure.
    if (s.renameFields && s.target == 0)
        renameFields(a, s, year);
    if (s.interactive)
        fieldWrites.ShowClosing(QStringLiteral("Aggiornamento terminato"));
    else
        fieldWrites.LogUnstored(QStringLiteral("Ricalcolo quantità"));
    return result;
}

QuantityRecalculationResult RecalculateCurrentQuantitiesUnattended()
{
    SetWaitText(QStringLiteral("1/5 - Calcolo la \"Quantità Attuale\" dai suoi Movimenti"));
    QuantityRecalculationSettings s;
    s.target = 1;
    // Without a working year the current calendar year is used.
    s.year = WorkingYear > 0 ? WorkingYear : TodayYear;
    s.cutOffYear = s.year;
    s.wholeYear = true;
    // With no movements listed, showErrorList is not reached and no error window interrupts the
    // run.
    s.listErrors = false;
    return RecalculateQuantityField(s, true);
}

}  // namespace zel
