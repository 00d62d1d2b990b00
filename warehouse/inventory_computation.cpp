/*
 * Computes stock and average costs of the selected articles from a year's ledger, and in the other
 * direction writes the articles' quantities into a ledger as opening loads. The computation sums
 * movements into accumulators kept on the list elements, and opens the article archive for writing
 * only after that pass. The carry reads the article records one by one and appends the movements.
 * Both work on the selection of the shared article archive and take their choices from one options
 * struct. The realignment chains the two, and its result depends on the order of its steps.
 */
#include "warehouse/inventory_computation.h"

#include "archive/field_writes.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/record_appends.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_file_window.h"
#include "core/text_utils.h"
#include "core/wait_window.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/warehouse_services.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <utility>

namespace zel {

namespace {

// The width of the heading built in InventoryErrorReportHead: 5 + 10 + 1 + 15 + 1 + 60 + 1 + 1 + 7
// + 1 + 10 + 1 + 10 + 1 + 13 = 137. A column widened there needs the same change here.
constexpr int kReportRuleLength = 137;
constexpr int kSessionLogAreaWarehouse = 4;
constexpr int kEventInventoryComputed = 54;
constexpr int kEventBalancesCarried = 55;
constexpr int kDailySoldPlainCode = 1;
constexpr int kDailySoldTwoDecimalsCode = 10;

int fieldOf(const RecArchivio* archive, int role)
{
    return GetPredefinedFieldNumber(archive, role);
}

// A warehouse item's field: the base field plus the warehouse number, none without a base field.
int warehouseField(const RecArchivio* archive, int role, int warehouseIndex)
{
    const int base = fieldOf(archive, role);
    // The warehouse fields follow their base field and the index counts from 0: base 40 with index
    // 2 gives field 43. Without the test for 0, an undefined base would turn into a low field
    // number that belongs to something else.
    return base == 0 ? 0 : base + warehouseIndex + 1;
}

bool perWarehouse(const RecArchivio* archive, int quantityItem)
{
    // Only items 3 and 4 are split by warehouse; for them movements are filtered, and balances
    // carried, one warehouse at a time.
    return archive->DAT.NumMagazzini > 1 && (quantityItem == 3 || quantityItem == 4);
}

int formatCodeOf(const RecArchivio* archive, int n)
{
    // The range check comes first, so a field number outside the archive gets code 0 instead of an
    // entry beyond DatiCampi.
    return IsIndexInRange(n, archive->Arita) ? archive->DatiCampi[n].ARRNM : 0;
}

void writeNumber(const RecArchivio* archive, QString& record, int n, double value)
{
    // An undefined field arrives as 0 and is skipped silently, so the optional fields need no test
    // at each call.
    if (n > 0)
        SetArchiveFieldText(archive, record, FormatNumber(formatCodeOf(archive, n), true, value), n);
}

void writeText(const RecArchivio* archive, QString& record, int n, const QString& text)
{
    if (n > 0)
        SetArchiveFieldText(archive, record, text, n);
}

QString dateKeyText(int key, bool byParts)
{
    // A key of 0 means no date; the empty text then blanks whatever date the field held before.
    if (key <= 0)
        return {};
    if (!byParts)
        return DateKey35ToDateText(key);
    int day = 0, month = 0, year = 0;
    SplitDateKey35(key, day, month, year);
    return FormatDateText(day, month, year);
}

QString cleanText(const QString& text)
{
    return TrimControlChars(text).trimmed();
}

// A blank text is an empty category or quantity, not a fault.
double numberOrFlag(const RecArchivio* archive, const QString& record, int n, bool& errorFlag)
{
    double value = 0;
    if (GetArchiveFieldValue(archive, record, n).trimmed().isEmpty())
        return 0;
    if (!GetArchiveFieldAsNumber(archive, value, record, n)) {
        // The flag is raised here and never lowered, so one variable can gather the faults of a
        // whole run; the unreadable value itself counts as 0.
        errorFlag = true;
        return 0;
    }
    return value;
}

int integerOrFlag(const RecArchivio* archive, const QString& record, int role, bool& errorFlag)
{
    const QString text = GetPredefinedValue(archive, record, role).trimmed();
    return text.isEmpty() ? 0 : ParseIntegerFlag(text, errorFlag);
}

void logRun(const QString& historyName, const QString& text, int code)
{
    LogSessionEventNamed(kSessionLogAreaWarehouse, historyName, text, code);
    AppendWarehouseHistoryLine(historyName, text);
}

QString quoted(const QString& text)
{
    return QStringLiteral(" \"") + text + u'"';
}

// Closes the ledger however the pass ends.
struct LedgerOpen {
    int year;
    bool open = true;
    ~LedgerOpen()
    {
        if (open)
            ChiudiPnot(year);
    }
    // For callers that need the result of closing. The flag is cleared first so that the
    // destructor does not close the ledger a second time.
    bool close()
    {
        open = false;
        return ChiudiPnot(year);
    }
};

// The articles by code (trimmed, upper case), the first of a repeated code winning as in a search
// of the list.
QHash<QString, ELEM*> articlesByCode(RecArchivio* archive)
{
    // Holds pointers to the archive's own elements, so that list must not grow or shrink while the
    // index is in use.
    QHash<QString, ELEM*> index;
    const int codeField = fieldOf(archive, FieldRole::ArticleCode);
    index.reserve(qsizetype(archive->Elements.size()));
    for (ELEM& element : archive->Elements) {
        // Trimmed and upper-cased just as the movement codes are before their lookup in
        // ComputeInventoryFromLedger; a change on one side alone would leave articles unfound.
        const QString code = GetElementFieldValue(archive, &element, codeField).trimmed().toUpper();
        if (!code.isEmpty())
            if (!index.contains(code))
                index.insert(code, &element);
    }
    return index;
}

// The sums live on the list elements and outlast a run, so without this a second computation would
// add to the first.
void clearAccumulators(ELEM& e)
{
    e.QtaAtt = e.TotQta = e.TotCst = e.QtaCar = e.ValCar = e.QtaVnd = e.ValVnd = 0;
    e.DtPrimVd = e.DtUltmVd = 0;
}

// Names the first fault found, testing date, then quantity, then price; an empty text means none.
// A movement of another year with quantity 0 is therefore reported for its date alone.
QString reportFault(const REC_PNOT2v& m, int year)
{
    if (m.PNA != year)
        return QStringLiteral("nella data");
    if (m.QTA == 0)
        return QStringLiteral("nella quantità");
    if (m.PnImporto + m.PnCosto + m.PnSconto == 0)
        return QStringLiteral("nel prezzo");
    return {};
}

QString renameSuffix(const InventoryRunOptions& o)
{
    return o.wholeYear ? QString::number(o.year) : QStringLiteral("al ") + FormatSystemDate(o.limitDate);
}

void renameInventoryFields(RecArchivio* archive, const InventoryRunOptions& o)
{
    const QString suffix = renameSuffix(o);
    struct Rename {
        int role;
        const char16_t* name;
        bool wanted;
    };
    const Rename renames[] = {
        {FieldRole::ArticleInventoryQuantity, u"Qtà Inventario ", true},
        {FieldRole::ArticleInventoryAverageCost, u"Costo Medio Inv ", true},
        {FieldRole::ArticleInitialQuantity, u"Qtà Iniziale ", o.alsoInitialQuantity},
    };
    bool changed = false;
    for (const Rename& r : renames) {
        const int n = fieldOf(archive, r.role);
        const QString name = QString::fromUtf16(r.name) + suffix;
        // A field that already carries the name is passed over, so repeating the same inventory
        // leaves changed false and does not save the structure again.
        if (!r.wanted || n == 0 || archive->DatiCampi[n].NomeCampo == name)
            continue;
        RenameArchiveField(archive, n, name);
        changed = true;
    }
    if (changed)
        SaveArchiveStructure(archive, false, false);
}

void showErrorReport(const QStringList& lines)
{
    const QString path = BuildFilePath(TempFolder, QString::fromUtf16(kInventoryErrorFile));
    if (WriteTextFileLines(path, lines))
        ShowTextFileWindow(QStringLiteral("Errori in Prima Nota Magazzino"), path, false, true, false, true);
    // Runs even when writing failed, so a partly written report does not stay in the temporary
    // folder.
    DeleteFileIfExists(path);
}

// The selected articles, in list order.
std::vector<ELEM*> selectedArticles(RecArchivio* archive)
{
    std::vector<ELEM*> selected;
    for (ELEM& element : archive->Elements)
        if (element.ValidoSel)
            selected.push_back(&element);
    return selected;
}

}  // namespace

void AppendWarehouseHistoryLine(const QString& historyName, const QString& text)
{
    QString entry = FormatSystemDateTime(CurrentDateTime()) + QStringLiteral(" -> ");
    const QString actor = GetStationDisplayName();
    if (IsNotBlank(actor))
        entry += QStringLiteral(" - [") + actor + QStringLiteral("] ");
    TextFile file;
    if (file.OpenAppendOrCreate(BuildFilePath(ArchiveRootFolder, historyName))) {
        file.WriteLine(entry + text);
        file.Close();
    }
    // The result is dropped: a history line that cannot be written does not stop the operation it
    // describes.
    TakeIOResult();
}

QStringList InventoryErrorReportHead()
{
    const QString rule(kReportRuleLength, u'_');
    const QString heading = PadRightBlanksCut(QStringLiteral("N. PN"), 5) + PadRightBlanksCut(QStringLiteral("  DATA "), 10)
                            + u' ' + PadRightBlanksCut(QStringLiteral("Codice"), 15) + u' '
                            + PadRightBlanksCut(QStringLiteral("Descrizione"), 60) + u' ' + u'T'
                            + PadLeftBlanksCut(QStringLiteral("Quant."), 7) + u' '
                            + PadLeftBlanksCut(QStringLiteral("Prez.Unit"), 10) + u' '
                            + PadRightBlanksCut(QStringLiteral("DdT/Fat"), 10) + u' ' + QStringLiteral(" ***ERRORE***");
    return {rule, GetPrintDatePrefix() + QStringLiteral("REGISTRAZIONI DI PRIMA NOTA ERRATE"), QString(), heading, rule};
}

QString InventoryErrorReportLine(const REC_PNOT2v& m, const QString& fault)
{
    // Columns are cut as well as padded, so a long description cannot push the later ones to the
    // right; only the fault at the end has a free length.
    return PadRightBlanksCut(QString::number(m.NumPN), 5) + u' '
           + PadRightBlanksCut(FormatDateText(m.PNG, m.PNM, m.PNA), 10) + u' ' + PadRightBlanksCut(m.CodArt3, 15)
           + u' ' + PadRightBlanksCut(m.Descr3, 60) + u' ' + FormatIntegerBlankZero(m.TpMovPN).left(1) + u' '
           + PadLeftBlanksCut(FormatNumber(QuantityFormatCode, false, m.QTA), 7) + u' '
           + PadLeftBlanksCut(FormatNumber(DocumentTotalsFormatCode, false, GetStockMovementValue(m)), 10) + u' '
           + PadRightBlanksCut(m.nBolFat, 10) + u' ' + fault;
}

// Takes the plain code when the quantity is above 1000 or its fraction is below 0.01, otherwise
// the two-decimal one; the field's own code replaces that choice only when it is the larger
// number. With field code 0, 2.5 gets two decimals, while 3.004 and 1500.75 get the plain code.
QString FormatDailySoldQuantity(double quantity, int fieldFormatCode)
{
    int code = (quantity > 1000 || FractionalPart(quantity) < 0.01) ? kDailySoldPlainCode : kDailySoldTwoDecimalsCode;
    if (fieldFormatCode > code)
        code = fieldFormatCode;
    return FormatNumber(code, true, quantity);
}

// Maps the quantity choice to a field number. An unknown choice and an undefined field both give
// 0, on which the callers here stop with an error. The article archive must be loaded, which they
// test beforehand.
int InventoryQuantityField(int quantityItem, int warehouseIndex, bool carry)
{
    const RecArchivio* archive = ArticlesArchive.get();
    switch (quantityItem) {
    case 0:
        return fieldOf(archive, FieldRole::ArticleInventoryQuantity);
    case 1:
        return fieldOf(archive, FieldRole::ArticleCurrentQuantity);
    case 2:
        return fieldOf(archive, FieldRole::ArticleInitialQuantity);
    case 3:
        // The carry reads the warehouses' fields itself from the base field.
        return carry ? fieldOf(archive, FieldRole::ArticleCurrentQuantity)
                     : warehouseField(archive, FieldRole::ArticleCurrentQuantity, warehouseIndex);
    case 4:
        return carry ? fieldOf(archive, FieldRole::ArticleInventoryQuantity)
                     : warehouseField(archive, FieldRole::ArticleInventoryQuantity, warehouseIndex);
    default:
        return 0;
    }
}

// Works in two passes: the ledger is summed per article in memory, then the record of each
// selected article is rewritten from the sums. With negate, the value stored through quantityField
// changes sign. A false result means that it stopped before writing any article.
bool ComputeInventoryFromLedger(const InventoryRunOptions& o, bool negate)
{
    RecArchivio* archive = ArticlesArchive.get();
    if (!archive)
        return false;
    // A quantity or value too wide for its field is not stored and is named at the end.
    FieldWriteReport fieldWrites;
    // Item 4 has a warehouse choice of its own. The other items take the current warehouse, but
    // only item 3 makes use of it.
    const int warehouseIndex = o.quantityItem == 4 ? o.inventoryWarehouse : o.currentWarehouse;
    const int quantityField = InventoryQuantityField(o.quantityItem, warehouseIndex, false);
    // Falls back to the quantity field when the initial quantity is not wanted, so that the check
    // for 0 below does not refuse an archive without that field.
    const int initialField = o.alsoInitialQuantity ? fieldOf(archive, FieldRole::ArticleInitialQuantity) : quantityField;
    const int costRoles[] = {FieldRole::ArticleInventoryAverageCost, FieldRole::ArticleHistoricalAverageCost,
                             FieldRole::ArticleAverageSalePrice};
    const int costField = o.costItem >= 0 && o.costItem <= 2 ? fieldOf(archive, costRoles[o.costItem]) : 0;
    if (quantityField == 0 || initialField == 0 || costField == 0) {
        ShowError(QStringLiteral("Campo anagrafica articoli non definito"));
        return false;
    }

    const int year = o.wholeYear ? o.year : o.limitDate.year();
    const int limit = MakeDateKey35(o.limitDate.day(), o.limitDate.month(), o.limitDate.year());
    // The last day of the period over which the daily sold quantity is averaged: the limit date,
    // today for the running year, or 31 December for another year.
    int reference = limit;
    if (o.wholeYear)
        reference = TodayYear == year ? MakeDateKey35(TodayDay, TodayMonth, TodayYear) : MakeDateKey35(31, 12, year);

    const int movementCount = CountStockMovements(year, false);
    // Going on without movements is not neutral: the selected articles are then written with zero
    // quantity and zero average.
    if (movementCount == 0 && !AskYesNo(QStringLiteral("Prima nota non trovata. Continuo")))
        return false;

    // Decides which movements feed TotQta and TotCst: outgoing ones at their price when true,
    // incoming ones at their cost when false.
    const bool averagePrice = o.costItem == 2;
    QStringList report;
    // Counted apart because the report already holds its five head lines and so is not empty even
    // without a fault.
    int reported = 0;
    if (o.errorList)
        report = InventoryErrorReportHead();
    WaitCursor hourglass;
    const std::vector<ELEM*> selected = selectedArticles(archive);
    // Both passes advance the same bar, once per movement and once per article, hence the sum.
    if (o.interactive && o.startProgress)
        o.startProgress(movementCount + int(selected.size()));
    const auto step = [&] {
        if (o.interactive && o.stepProgress)
            o.stepProgress();
    };

    for (ELEM* element : selected)
        clearAccumulators(*element);

    const bool filterWarehouse = perWarehouse(archive, o.quantityItem);
    // Movements number the warehouses from 1, the options from 0.
    const int warehouseNumber = warehouseIndex + 1;
    if (OpenStockLedger(year, true, false)) {
        LedgerOpen ledger{year};
        const QHash<QString, ELEM*> byCode = articlesByCode(archive);
        REC_PNOT2v m;
        bool movementRecord = false;  // record 0 holds none
        // The ledger in large blocks; without the error list a movement's texts other than its
        // article's code are never read, and so never decoded.
        ForEachOpenStockLedgerRecord([&](const char* record) {
            // exchange hands back the old value, so only the first record of the pass is turned
            // away.
            if (!std::exchange(movementRecord, true))
                return;
            step();
            // fromRawData wraps the buffer without copying it, so bytes must not be kept beyond
            // this call.
            const QByteArray bytes = QByteArray::fromRawData(record, kStockMovementRecordSize);
            if (o.errorList) {
                m = StockMovementFromDiskRecord(bytes);
            } else {
                StockMovementNumbersFromDiskRecord(bytes, m);
                // m is shared by all records and on this path only its numbers and this code are
                // renewed; its other texts must not be used further down.
                m.CodArt3 = StockMovementCodeFromDiskRecord(record);
            }
            ELEM* article = byCode.value(m.CodArt3.trimmed().toUpper(), nullptr);
            if (!article) {
                // An unknown code cannot be tied to the selection, so it is reported whichever
                // articles are selected. Movements of known but unselected articles are left out
                // of the report.
                if (o.errorList && m.NumPN > 0) {
                    report << InventoryErrorReportLine(m, QStringLiteral("nel codice"));
                    ++reported;
                }
                return;
            }
            if (!article->ValidoSel)
                return;
            const int date = MakeDateKey35(m.PNG, m.PNM, m.PNA);
            // The limit day itself still counts, as only later dates are turned away.
            if (!o.wholeYear && date > limit)
                return;
            if (filterWarehouse && m.PnCodProd3 != warehouseNumber)
                return;
            if (o.errorList) {
                // A fault found here only adds a line to the report. The movement is still summed
                // below, so asking for the error list does not change the totals.
                const QString fault = reportFault(m, year);
                if (!fault.isEmpty()) {
                    report << InventoryErrorReportLine(m, fault);
                    ++reported;
                }
            }
            ELEM& a = *article;
            // Loads of 10 at cost 5 and 10 at cost 7, then a sale of 4 at price 12, leave QtaAtt
            // at 16. TotQta and TotCst hold 20 and 120, an average of 6; when the sale price is
            // wanted they hold 4 and 48 instead, an average of 12.
            if (IsOutgoingMovementType(m.TpMovPN)) {
                a.QtaAtt -= m.QTA;
                if (averagePrice) {
                    a.TotQta += m.QTA;
                    a.TotCst += m.QTA * m.PnImporto;
                }
                if (o.updateOtherFields) {
                    a.QtaVnd += m.QTA;
                    a.ValVnd += m.QTA * m.PnImporto;
                }
            } else {
                a.QtaAtt += m.QTA;
                if (!averagePrice) {
                    a.TotQta += m.QTA;
                    a.TotCst += m.QTA * m.PnCosto;
                }
                if (o.updateOtherFields) {
                    a.QtaCar += m.QTA;
                    a.ValCar += m.QTA * m.PnCosto;
                    if (date > 0) {
                        // Both dates follow incoming movements, not sales. As 0 means not set yet,
                        // the first load needs its own test: no later date would be smaller than
                        // 0.
                        if (a.DtPrimVd == 0 || date < a.DtPrimVd)
                            a.DtPrimVd = date;
                        if (date > a.DtUltmVd)
                            a.DtUltmVd = date;
                    }
                }
            }
        });
        const QString damage = StockLedgerDamage();
        ledger.close();
        // Totals summed without a movement the file lost would be written as if right.
        if (!damage.isEmpty()) {
            ShowError(QStringLiteral("Impossibile calcolare l'inventario dell'anno ") + QString::number(year) + u':'
                      + u' ' + damage + QStringLiteral(": nessun articolo è stato modificato"));
            return false;
        }
    } else if (movementCount > 0) {
        // The ledger was counted but is now held elsewhere: zero totals would overwrite every article.
        ShowError(QStringLiteral("Non si riesce ad accedere all’archivio di prima nota"));
        return false;
    }

    // Reports its own failure; nothing may be written to an archive that did not open.
    if (!ApriArchivio(archive, true, false))
        return false;
    {
        // Declared before updates, so updates is destroyed first, while the archive is still open.
        struct ArchiveOpen {
            RecArchivio* archive;
            ~ArchiveOpen() { CHIUDI_ARC_REC(archive); }
        } open{archive};
        // The records are read from one copy of the file and written back a block at a time.
        ElementRecordUpdates updates(archive);
        const int role22 = fieldOf(archive, FieldRole::ArticleCurrentQuantity);
        const int vatField = fieldOf(archive, FieldRole::ArticleVat);
        const int dailyField = fieldOf(archive, FieldRole::ArticleDailyAverageSold);
        for (ELEM* element : selected) {
            step();
            REC_254 record;
            updates.Read(element, record);
            QString& text = record.s;
            const ELEM& a = *element;
            // Must come before the writes below, because the old quantity is read from the same
            // record text that they change.
            if (o.quantityItem == 1 && o.interactive) {
                AppendQuantityChangeMovement(
                    kMovementRecomputed, TodayDay, TodayMonth, TodayYear, QString(),
                    GetArchiveFieldValue(archive, text, role22), FormatNumber(kDailySoldTwoDecimalsCode, false, a.QtaAtt),
                    cleanText(GetPredefinedValue(archive, text, FieldRole::ArticleCode)),
                    cleanText(GetPredefinedValue(archive, text, FieldRole::ArticleDescription)),
                    cleanText(GetPredefinedValue(archive, text, FieldRole::ArticleUnit)), QString(),
                    QString::fromUtf16(kCauseRecomputed));
            }
            writeNumber(archive, text, quantityField, negate ? -a.QtaAtt : a.QtaAtt);
            if (o.alsoInitialQuantity && initialField > 0)
                writeNumber(archive, text, initialField, a.QtaAtt);
            // The quantity goes first and the value second, as in the two averages below; an
            // article without counted movements gets 0.
            writeNumber(archive, text, costField, DivideOrZero(a.TotQta, a.TotCst));
            if (o.updateOtherFields) {
                double vat = 0;
                const bool vatKnown = vatField > 0 && GetArchiveFieldAsNumber(archive, vat, text, vatField);
                double averageCost = DivideOrZero(a.QtaCar, a.ValCar);
                double averagePriceValue = DivideOrZero(a.QtaVnd, a.ValVnd);
                // Without a readable VAT value the averages stay as the ledger gives them. The
                // loaded and sold values are stored unconverted in either case.
                if (PurchaseCostsIncludeVat && vatKnown)
                    averageCost *= PercentToFactor(vat);
                if (SalesPricesIncludeVat && vatKnown)
                    averagePriceValue *= PercentToFactor(vat);
                writeNumber(archive, text, fieldOf(archive, FieldRole::ArticleLoadedQuantity), a.QtaCar);
                writeNumber(archive, text, fieldOf(archive, FieldRole::ArticleLoadedValue), a.ValCar);
                // With cost item 1 this is the field already filled through costField, and with
                // item 2 the same holds for the average sale price below. The later write stays,
                // so moving these lines would change the stored value.
                writeNumber(archive, text, fieldOf(archive, FieldRole::ArticleHistoricalAverageCost), averageCost);
                writeNumber(archive, text, fieldOf(archive, FieldRole::ArticleSoldQuantity), a.QtaVnd);
                writeNumber(archive, text, fieldOf(archive, FieldRole::ArticleSoldValue), a.ValVnd);
                writeNumber(archive, text, fieldOf(archive, FieldRole::ArticleAverageSalePrice), averagePriceValue);
                writeText(archive, text, fieldOf(archive, FieldRole::ArticleFirstSaleDate), dateKeyText(a.DtPrimVd, true));
                writeText(archive, text, fieldOf(archive, FieldRole::ArticleLastSaleDate), dateKeyText(a.DtUltmVd, false));
                // No counted load leaves no first date: no days to divide by.
                const int days = CountDaysBetweenKeys(a.DtPrimVd, reference);
                // Spreads the sold quantity over the days from the first load to the reference
                // day: 75 sold in 30 days gives 2.5.
                writeText(archive, text, dailyField,
                          FormatDailySoldQuantity(days == 0 ? 0 : a.QtaVnd / days, formatCodeOf(archive, dailyField)));
            }
            updates.Update(element, text);
            // A change recorded in the quantity file reaches its article before the next is
            // recorded: a kill leaves no block of articles behind their recorded changes.
            if (o.quantityItem == 1 && o.interactive)
                updates.Flush();
        }
        updates.Flush();
    }

    // The block above has closed the archive by now, so it is not held open while the report is
    // being read.
    if (o.errorList && reported > 0)
        showErrorReport(report);

    QString entry = QStringLiteral("Calcolo:");
    entry += o.wholeYear ? QStringLiteral(" anno ") + QString::number(year)
                         : QStringLiteral(" fino al ") + FormatSystemDate(o.limitDate);
    entry += QStringLiteral(" utilizzando") + quoted(o.quantityItemText) + quoted(o.costItemText)
             + QStringLiteral(" aggiornati i campi dei ") + FormatSearchResultCount(archive->PE());
    logRun(QString::fromUtf16(kInventoryHistoryFile), entry, kEventInventoryComputed);

    // Only item 0 fills the general inventory quantity, the field whose new name tells the period
    // computed.
    if (o.renameFields && o.quantityItem == 0)
        renameInventoryFields(archive, o);
    // An unattended run gets no dialog, so the values that did not fit go to the log.
    if (o.interactive)
        fieldWrites.ShowClosing(QStringLiteral("Aggiornamento terminato"));
    else
        fieldWrites.LogUnstored(QStringLiteral("Calcolo inventario"));
    return true;
}

// Appends opening loads made from the quantities stored in the selected articles. With
// quantityFile no cost is read, the year is not marked as carried and no history line is written.
// The result is that of closing the ledger, so it can be false after movements were appended.
bool CarryStockBalances(const InventoryRunOptions& o, bool quantityFile)
{
    RecArchivio* archive = ArticlesArchive.get();
    if (!archive)
        return false;
    const int year = o.year;
    if (!quantityFile && o.interactive) {
        // Another station may have carried the year meanwhile.
        LoadSharedPersonalisationFile();
        // The bar ends each year, which keeps the entries apart when marks are appended one after
        // the other.
        const QString mark = QString::number(year) + u'|';
        // Carrying again appends a second set of opening loads beside the first, so a year already
        // marked needs a confirmation.
        if (CarriedBalanceYears.contains(mark)) {
            if (!AskYesNo(QStringLiteral("Attenzione Saldi già riportati. Confermi Riporto Saldi Magazzino")))
                return false;
        } else {
            CarriedBalanceYears += mark;
            SaveSharedPersonalisationFile();
        }
    }

    // The year's opening balances, written by the carry on its own (no posting record).
    const PostingFileWritesOutsideTransaction carry("the carry of the balances into a new year");
    // The warehouse index 0 has no effect here: with the carry flag the base field comes back, and
    // the loop below adds the warehouse number.
    const int quantityField = InventoryQuantityField(o.quantityItem, 0, true);
    // The third choice is the last cost here but the average sale price in
    // ComputeInventoryFromLedger, so the two lists cannot be merged.
    const int costRoles[] = {FieldRole::ArticleInventoryAverageCost, FieldRole::ArticleHistoricalAverageCost,
                             FieldRole::ArticleLastCost};
    // The quantity file needs no cost; repeating the quantity field lets the check for undefined
    // fields pass without one.
    const int costField = quantityFile ? quantityField
                                       : (o.costItem >= 0 && o.costItem <= 2 ? fieldOf(archive, costRoles[o.costItem]) : 0);
    const int codeField = fieldOf(archive, FieldRole::ArticleCode);
    const int descriptionField = fieldOf(archive, FieldRole::ArticleDescription);
    const std::pair<int, const char16_t*> required[] = {
        {quantityField, u" \"Quantità\""}, {costField, u" \"Costo\""}, {codeField, u" \"Codice\""},
        {descriptionField, u" \"Descrizione\""}};
    for (const auto& [field, name] : required) {
        if (field == 0) {
            ShowError(QStringLiteral("Campo anagrafica articoli") + QString::fromUtf16(name) + QStringLiteral(" non definito"));
            return false;
        }
    }

    if (!OpenStockLedger(year, false, quantityFile)) {
        ShowError(QStringLiteral("Non si riesce ad accedere all’archivio di prima nota"));
        return false;
    }
    // From here on each return closes the ledger, including the one for an archive that does not
    // open.
    LedgerOpen ledger{year};
    if (!ApriArchivio(archive, false, false))
        return false;
    struct ArchiveOpen {
        RecArchivio* archive;
        ~ArchiveOpen() { CHIUDI_ARC_REC(archive); }
    } open{archive};

    WaitCursor hourglass;
    const std::vector<ELEM*> selected = selectedArticles(archive);
    if (o.interactive && o.startProgress)
        o.startProgress(int(selected.size()));
    bool numericError = false;
    REC_PNOT2v m;
    // Cleared once and not per article, so writeOpening has to set each field that differs between
    // articles; one left out would keep the previous article's value.
    ClearStockMovement(m);
    const bool byWarehouse = perWarehouse(archive, o.quantityItem);
    for (ELEM* element : selected) {
        if (o.interactive && o.stepProgress)
            o.stepProgress();
        REC_254 record;
        ReadElementRecord(archive, element, record);
        const QString& text = record.s;
        const double cost = quantityFile ? 0 : numberOrFlag(archive, text, costField, numericError);
        // Appends a load for the quantity found in one field. Warehouse 0 means that the stock is
        // not split, and the article's own category C then fills the warehouse place.
        const auto writeOpening = [&](int field, int warehouse) {
            const double quantity = numberOrFlag(archive, text, field, numericError);
            // A zero balance needs no movement. A negative one becomes a load of negative
            // quantity, and only on request.
            if (!IsNonZero(quantity) || (quantity < 0 && !o.carryNegatives))
                return;
            m.TpMovPN = kMovementLoadManual;
            // An interactive carry dates its loads 1 January of the chosen year; an unattended one
            // takes today's day and month.
            m.PNG = std::uint16_t(o.interactive ? 1 : TodayDay);
            m.PNM = std::uint16_t(o.interactive ? 1 : TodayMonth);
            m.PNA = std::uint16_t(year);
            m.QTA = quantity;
            m.PnImporto = 0;
            m.PnCosto = quantityFile ? quantity : cost;
            m.CodArt3 = cleanText(GetArchiveFieldValue(archive, text, codeField));
            m.Descr3 = cleanText(GetArchiveFieldValue(archive, text, descriptionField));
            m.UM = cleanText(GetPredefinedValue(archive, text, FieldRole::ArticleUnit));
            m.ForCli = o.interactive ? QStringLiteral("da Inventario") : QStringLiteral("da Riallinea Magazzino");
            m.nBolFat = o.interactive ? QStringLiteral("DA_INV") : QStringLiteral("DA_RLL");
            m.PnCodProd1 = integerOrFlag(archive, text, FieldRole::ArticleCategoryA, numericError);
            m.PnCodProd2 = integerOrFlag(archive, text, FieldRole::ArticleCategoryB, numericError);
            m.PnCodProd0 = integerOrFlag(archive, text, FieldRole::ArticleMerchandiseCategory, numericError);
            m.PnCodProd3 = warehouse > 0 ? warehouse : integerOrFlag(archive, text, FieldRole::ArticleCategoryC, numericError);
            WriteStockMovementAtEnd(m);
        };
        if (byWarehouse) {
            // Starts at 1 because the base field holds the undivided quantity: base 40 with three
            // warehouses reads fields 41, 42 and 43, the same ones warehouseField gives.
            for (int n = 1; n <= archive->DAT.NumMagazzini; ++n)
                writeOpening(quantityField + n, n);
        } else {
            writeOpening(quantityField, 0);
        }
    }
    // Closed here and not left to the guard, because the result is returned to the caller.
    const bool closed = ledger.close();

    if (!quantityFile) {
        QString entry = QStringLiteral("Riporto i Saldi: anno ") + FormatTwoDigitsPositive(year) + QStringLiteral(" utilizzando")
                        + quoted(o.quantityItemText) + quoted(o.costItemText);
        if (numericError)
            entry += QStringLiteral(" >>>Errore nei dati numerici<<<");
        entry += QStringLiteral(" dei ") + FormatSearchResultCount(archive->PE());
        logRun(QString::fromUtf16(kCarryHistoryFile), entry, kEventBalancesCarried);
    }
    // One message covers the whole run; the numbers that could not be read were counted as 0.
    ReportNumericError(numericError, QString());
    if (quantityFile && o.interactive && o.dialogShowing)
        ShowInfo(QStringLiteral("Aggiornamento terminato"));
    return closed;
}

// Brings the ledger balance and the current quantity of the articles to zero. If the ledger sums
// to 16, the first computation stores -16, the carry after it appends a load of -16, and the last
// computation finds 16 - 16 and stores 0.
void RunRealignmentSteps()
{
    if (!ArticlesArchive)
        return;
    // Both functions treat selected articles only, so the whole list is selected first, replacing
    // the selection made before.
    SetAllVisibleAndSelectedFlags(ArticlesArchive->PE(), true);
    // Each step starts from these options anew, so a setting made for one does not reach the next.
    // With interactive off, the carry neither asks about the year nor marks it.
    const auto preset = [] {
        InventoryRunOptions o;
        o.interactive = false;
        o.quantityItem = 1;
        o.costItem = 0;
        o.year = TodayYear;
        o.wholeYear = true;
        o.limitDate = QDate(TodayYear, 12, 31);
        o.quantityItemText = GetPredefinedFieldName(ArticlesArchive.get(), FieldRole::ArticleCurrentQuantity);
        o.costItemText = GetPredefinedFieldName(ArticlesArchive.get(), FieldRole::ArticleInventoryAverageCost);
        return o;
    };
    SetWaitTextTranslated(QStringLiteral("2/5 - Azzero i Movimenti della \"Quantità Attuale\""));
    InventoryRunOptions o = preset();
    o.carryNegatives = true;
    // Has to run first: it copies the current quantities into the quantity file before the next
    // step overwrites that field.
    CarryStockBalances(o, true);

    SetWaitTextTranslated(QStringLiteral("3/5 - Calcolo la quantità esistente in magazzino"));
    o = preset();
    o.errorList = false;
    o.updateOtherFields = false;
    // Stores the balance with its sign reversed, so that the next carry writes the movement that
    // cancels it. The other fields wait for the last step, as the ledger still changes once more.
    ComputeInventoryFromLedger(o, true);

    SetWaitTextTranslated(QStringLiteral("4/5 - Azzero la quantità in magazzino"));
    o = preset();
    // Essential here: the reversed sign has made ordinary positive stock negative, and the carry
    // would otherwise skip it.
    o.carryNegatives = true;
    CarryStockBalances(o, false);

    SetWaitTextTranslated(QStringLiteral("5/5 - Azzero il campo \"Quantità Attuale\" dell'anagrafica Articoli"));
    o = preset();
    o.errorList = false;
    o.updateOtherFields = true;
    // Reads the ledger again, now with the cancelling loads in it, and stores the true sign
    // together with the other article fields.
    ComputeInventoryFromLedger(o, false);
}

}  // namespace zel
