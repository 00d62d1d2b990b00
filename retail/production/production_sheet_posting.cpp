#include "retail/production/production_sheet_posting.h"

#include "accounting/record_set_aside.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/element_photos.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/unlinked_appends.h"
#include "core/busy_questions.h"
#include "core/clock.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/posting_transaction.h"
#include "core/warehouse_hooks.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/format_codes.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_files.h"
#include "documents/document_posting_record.h"
#include "masterdata/record_editor.h"
#include "retail/production/production_sheet.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_posting.h"
#include "warehouse/stock_posting_record.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace zel {

namespace {

constexpr quint32 kPayloadVersion = 3;
// Records of the version before name no article made unlinked.
constexpr quint32 kPayloadVersionWithoutPlace = 2;

ProductionSheetStockServiceHooks defaultCalls()
{
    ProductionSheetStockServiceHooks calls;
    calls.post = PostDocumentRowsToStock;
    return calls;
}

ProductionSheetStockServiceHooks calls = defaultCalls();
StateResetRegistration resetCalls([] { calls = defaultCalls(); });

QString productText(ELEM* product, int role)
{
    return product ? GetElementPredefinedValueTrim(ArticlesArchive.get(), product, role) : QString();
}

int categoryNumber(const QString& text, bool& numericError)
{
    const QString digits = LeadingDigits(text.trimmed());
    return digits.isEmpty() ? 0 : ParseIntegerFlag(digits, numericError);
}

QByteArray encodeRequest(const ProductionSheetPostingRequest& q)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kPayloadVersion << qint32(q.number) << qint32(q.year) << q.lot << q.lotCode << q.description << q.date
        << q.loadRows << q.unloadRows << q.sheetLines << q.fileName << q.oldFileName << q.makeArticle
        << q.articleExisted << q.productKey << q.presetRoles << q.presetValues << q.articlePlace << q.articleNumber
        << q.articleRecord;
    return bytes;
}

bool decodeRequest(const QByteArray& bytes, ProductionSheetPostingRequest& q)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    qint32 number = 0, year = 0;
    in >> version >> number >> year >> q.lot >> q.lotCode >> q.description >> q.date >> q.loadRows >> q.unloadRows
        >> q.sheetLines >> q.fileName >> q.oldFileName >> q.makeArticle >> q.articleExisted >> q.productKey
        >> q.presetRoles >> q.presetValues;
    if (version == kPayloadVersion)
        in >> q.articlePlace >> q.articleNumber >> q.articleRecord;
    q.number = number;
    q.year = year;
    return in.status() == QDataStream::Ok && (version == kPayloadVersion || version == kPayloadVersionWithoutPlace);
}

QString reference(const ProductionSheetPostingRequest& q)
{
    return QStringLiteral("L-") + q.lot;
}

// The area of the load's record beyond its stock: the components unloaded.
constexpr int kSheetUnloaded = 0x100;

// One stock posting of the run: the load of the lot, or the unload of its components, as `terms`
// place it (its record and plan).
bool postStock(const ProductionSheetPostingRequest& q, bool unload, const StockPostingRequest& terms)
{
    DetailRowList rows;
    DecodeRowsPayload(unload ? q.unloadRows : q.loadRows, rows);
    StockPostingRequest request = terms;
    // A busy name gives the posting up at once while the locks this one holds are held.
    request.busyQuestionsWithheld = BusyQuestionsAreWithheld();
    request.rows = rows.head();
    request.partyName = unload ? QStringLiteral("Per Produzione") : QStringLiteral("Da Produzione");
    request.documentReference = reference(q);
    request.movementType = unload ? int(kMovementProductionUnload) : int(kMovementProductionLoad);
    request.day = q.date.day();
    request.month = q.date.month();
    request.year = q.date.year();
    request.quantity = true;
    request.value = true;
    return ProductionSheetStockServices().post(request);
}

void logProduction(const ProductionSheetPostingRequest& q)
{
    const QString line = QStringLiteral("Produzione Lotto ") + q.lot + QStringLiteral(" il ") + FormatSystemDate(q.date)
                         + QStringLiteral(" Artc. ") + q.lotCode + QStringLiteral(" - ") + q.description;
    LogSessionEventNamed(kSheetLogArea, QString::fromUtf16(kSheetHistoryFile), line, kSheetProducedEvent);
    // The history window reads this file, which the session log leaves alone.
    AppendProductionSheetHistory(line);
}

// The sheet saved under its name, the old name removed after the posting's flush.
bool saveSheet(const ProductionSheetPostingRequest& q, PostingTransaction& transaction)
{
    if (!IsProductionSheetFileName(q.fileName)
        || !WriteProductionSheetFile(ProductionSheetPath(q.fileName), q.sheetLines, Durability::KillSafe))
        return false;
    if (IsNotBlank(q.oldFileName) && q.oldFileName != q.fileName && IsProductionSheetFileName(q.oldFileName))
        transaction.RemoveAfterFlush(ProductionSheetPath(q.oldFileName));
    return true;
}

bool copyProductPhoto(const ProductionSheetPostingRequest& q);

// The run from wherever its record says it stands. A first run is one posting: the lot's load and
// the components' unload planned and recorded with the run's record, one flush, then both written
// with the log line, the sheet and the marks, one flush, and the records removed. What a kill or a
// refusal left undone is completed step by step.
ProductionSheetPostingOutcome continueRun(const ProductionSheetPostingRequest& q, DocumentPostingRecord& loadRecord)
{
    ProductionSheetPostingOutcome outcome;
    const QString loadPath = ProductionSheetRecordPath(q.year, q.number, false, false);
    const QString unloadPath = ProductionSheetRecordPath(q.year, q.number, true, false);
    const QString loadStockPath = ProductionSheetRecordPath(q.year, q.number, false, true);
    const QString unloadStockPath = ProductionSheetRecordPath(q.year, q.number, true, true);
    outcome.components = !q.unloadRows.isEmpty();
    // A record of an earlier version of the run kept the unload in a record of its own.
    if (outcome.components && (loadRecord.done & kSheetUnloaded) == 0
        && (ReadDocumentPostingRecord(unloadPath).done & kPostedStock) != 0 && !OwnFileExists(unloadStockPath))
        loadRecord.done |= kSheetUnloaded;
    bool unloaded = !outcome.components;
    bool unloadTried = false;
    RecordedPostingSteps steps;
    steps.stock = [&](const StockPostingRequest& terms) {
        // The load, then the unload: each completes its stock record when a kill left one, else is
        // planned. An unload marked done whose record is gone was whole.
        if ((loadRecord.done & kPostedStock) == 0)
            DropUnflushedPlanRecord(loadStockPath, unloadStockPath);
        // The article the run made is made live first: with the plan's writes, once the records
        // that name it are on disk; at once when the record was on disk already (a completion).
        if (q.articlePlace >= 0) {
            const auto link = [q] {
                return LinkArchiveRecord(ArticlesArchive.get(), q.articlePlace, q.articleNumber, q.articleRecord)
                       && copyProductPhoto(q);
            };
            if (terms.plan)
                terms.plan->AddWrite(link);
            else if (!link())
                return false;
        }
        if (!postStock(q, false, terms))
            return false;
        if (!outcome.components)
            return true;
        if ((loadRecord.done & kSheetUnloaded) != 0 && !OwnFileExists(unloadStockPath)) {
            unloaded = true;
        } else {
            StockPostingRequest unloadTerms = terms;
            unloadTerms.recordPath = unloadStockPath;
            unloaded = postStock(q, true, unloadTerms);
            unloadTried = true;
        }
        return true;
    };
    // Once the lot is loaded: the unload's mark and the log line when the components are out, and
    // the sheet, flushed before the records go. An unload refused is not taken up again (the user is
    // told): the records go all the same.
    steps.lastWrites = [&](PostingTransaction& transaction) {
        if ((loadRecord.done & kPostedStock) == 0)
            return false;
        if (outcome.components && unloaded) {
            loadRecord.done |= kSheetUnloaded;
            transaction.RemoveAfterFlush(unloadStockPath);
            logProduction(q);
        }
        outcome.saved = saveSheet(q, transaction);
        if (outcome.saved && (unloaded || !OwnFileExists(unloadStockPath))) {
            transaction.RemoveAfterFlush(unloadPath);
            transaction.RemoveAfterFlush(loadPath);
        }
        return true;
    };
    outcome.loaded =
        (RunRecordedPosting(loadPath, loadStockPath, loadRecord, kPostedStock, steps) & kPostedStock) != 0;
    if (!outcome.loaded) {
        // Nothing of the load is in the ledger unless its stock record shows a write under way.
        if (!FileExists(loadStockPath))
            DeleteFileIfExists(loadPath);
        return outcome;
    }
    outcome.unloaded = unloaded || ((loadRecord.done & kSheetUnloaded) != 0 && !OwnFileExists(unloadStockPath));
    if (outcome.saved || !FileExists(loadPath))
        return outcome;
    // A load an earlier run posted, its unload not posted then, or left by a kill before the records
    // went: the unload on its own, then the log line and the sheet.
    if (outcome.components
        && (((loadRecord.done & kSheetUnloaded) == 0 && !unloadTried) || OwnFileExists(unloadStockPath))) {
        PostingTransaction transaction;
        StockPostingRequest unloadTerms;
        unloadTerms.recordPath = unloadStockPath;
        outcome.unloaded = postStock(q, true, unloadTerms);
        transaction.Finish();
    }
    if (!outcome.unloaded)
        return outcome;
    PostingTransaction transaction;
    if (outcome.components) {
        loadRecord.done |= kSheetUnloaded;
        if (SaveDocumentPostingRecordState(loadPath, loadRecord, transaction))
            transaction.Wrote(loadPath);
        logProduction(q);
        transaction.RemoveAfterFlush(unloadStockPath);
    }
    outcome.saved = saveSheet(q, transaction);
    if (outcome.saved) {
        transaction.RemoveAfterFlush(unloadPath);
        transaction.RemoveAfterFlush(loadPath);
    }
    transaction.Finish();
    return outcome;
}

// The lot's article made within the run's transaction, appended unlinked; the request then names it.
// Its photo, the product's, is copied as it is linked in (copyProductPhoto), not saved beside the run.
void makeUnlinkedArticle(ProductionSheetPostingRequest& q, PostingTransaction& transaction)
{
    q.articlePlace = -1;
    RecArchivio* a = ArticlesArchive.get();
    if (!a)
        return;
    // The new element is the list's last: an article of the same code may be there before it.
    const std::size_t before = a->Elements.size();
    {
        // Nothing reads it before the run links it in: the run's record need not precede it.
        const PostingTransaction::UnlinkedWrites unlinkedWrites(transaction);
        const UnlinkedArchiveAppends unlinked;
        const QScopedValueRollback<bool> noPhoto(a->DAT.GestFotoOk, false);
        CreateProductionLotArticle(q);
    }
    const ELEM* article = a->Elements.last();
    if (!article || a->Elements.size() == before || !ApriArchivio(a, false, true))
        return;
    const ArchiveRecord stored = ReadArchiveRecordAt(a, article->NUM_REC);
    CHIUDI_ARC_REC(a);
    q.articlePlace = article->NUM_REC;
    q.articleNumber = stored.number;
    q.articleRecord = stored.text;
}

// The product's photo given to the lot's article the run made, when the articles keep photos: a
// whole-file save within the run, flushed with its other writes; a rerun copies it again unless the
// article has it whole.
bool copyProductPhoto(const ProductionSheetPostingRequest& q)
{
    RecArchivio* a = ArticlesArchive.get();
    if (!a || !a->DAT.GestFotoOk || !IsNotBlank(q.productKey))
        return true;
    const ELEM* product = FindArticle(q.productKey, 1);
    const ELEM* lot = nullptr;
    for (const ELEM* e = a->PE(); e && !lot; e = e->Psucc)
        lot = e->NUM_REC == q.articlePlace ? e : nullptr;
    if (!product || !lot)
        return true;
    const QString source = GetElementPhotoPath(a, product);
    const QString target = GetElementPhotoPath(a, lot);
    if (!FileExists(source))
        return true;
    QFile from(FindExistingPath(source));
    QFile to(FindExistingPath(target));
    if (from.open(QIODevice::ReadOnly) && to.open(QIODevice::ReadOnly) && from.readAll() == to.readAll())
        return true;
    QDir().mkpath(QFileInfo(NativePath(target)).absolutePath());
    // A photo that could not be copied leaves the article without it: the posting goes on.
    CopyFileReplacing(source, target, {}, Durability::KillSafe);
    TakeIOResult();
    return true;
}

// The article a run made unlinked, still where its record says: listed again, for the run to link
// it in and post to it. False when the place holds something else (its append was lost).
bool adoptUnlinkedArticle(const ProductionSheetPostingRequest& q)
{
    RecArchivio* a = ArticlesArchive.get();
    if (!a || q.articlePlace < 0 || !IsUnlinkedArchiveRecord(a, q.articlePlace, q.articleNumber, q.articleRecord))
        return false;
    ELEM element;
    element.STR_ELEM.set(q.articleRecord);
    element.CodiceInt = q.articleNumber;
    element.NumCodAuto = -1;
    element.NUM_REC = q.articlePlace;
    element.ValidoGrd = true;
    element.ValidoSel = true;
    element.NREC_FILE1 = kNoRecordLink;
    element.NREC_FILE2 = kNoRecordLink;
    a->Elements.append(element);
    a->MAX_NUMCOD_EL = std::max(a->MAX_NUMCOD_EL, std::int32_t(q.articleNumber));
    return true;
}

}  // namespace

ProductionSheetStockServiceHooks& ProductionSheetStockServices()
{
    return calls;
}

ARTC BuildProductionLotRow(const ProductionSheetData& sheet, double quantity, ELEM* product)
{
    ARTC row;
    InitDetailRow(row);
    Rec_DettFatt2v& r = row.REC;
    r.CODART = sheet.code.trimmed() + u'+' + sheet.lot.trimmed();
    r.DSCR = sheet.description;
    r.QTA1 = quantity;
    r.PRZ = sheet.unitCost;
    r.CstUlt = sheet.unitCost;
    if (product) {
        bool ignored = false;
        r.UM3 = productText(product, FieldRole::ArticleUnit);
        r.CodProd0 = categoryNumber(productText(product, FieldRole::ArticleMerchandiseCategory), ignored);
        r.CodProd1 = categoryNumber(productText(product, FieldRole::ArticleCategoryA), ignored);
        r.CodProd2 = categoryNumber(productText(product, FieldRole::ArticleCategoryB), ignored);
        r.CodProd3 = categoryNumber(productText(product, FieldRole::ArticleCategoryC), ignored);
        for (int i = 0; i < 6; ++i)
            r.ColAgg[size_t(i)] = productText(product, FieldRole::ArticleExtraColumn1 + i);
    }
    return row;
}

void BuildProductionComponentRows(const ProductionSheetData& sheet, DetailRowList& rows, QString& missing,
                                  bool& numericError)
{
    for (const SheetRow& cells : sheet.rows) {
        const QString code = cells[kSheetCodeColumn - 1].trimmed();
        if (code.isEmpty())
            continue;
        ARTC row;
        InitDetailRow(row);
        Rec_DettFatt2v& r = row.REC;
        r.CODART = code;
        r.DSCR = cells[kSheetDescriptionColumn - 1];
        r.QTA1 = ParseNumberFlag(cells[kSheetQuantityColumn - 1], QuantityFormatCode, numericError);
        r.PRZ = ParseNumberFlag(cells[kSheetCostColumn - 1], PurchaseCostFormatCode, numericError);
        r.CstUlt = r.PRZ;
        r.UM3 = cells[kSheetUnitColumn - 1].trimmed();
        std::int32_t* categories[4] = {&r.CodProd0, &r.CodProd1, &r.CodProd2, &r.CodProd3};
        for (int i = 0; i < 4; ++i)
            *categories[i] = categoryNumber(cells[kSheetFirstCategoryColumn - 1 + i], numericError);
        ARTC* stored = rows.append(row);
        if (!GetRowArticle(stored))
            missing += u'-' + code;
    }
}

QString ProductionSheetRecordPath(int year, int number, bool unload, bool stock)
{
    // Not ".s<yy>": the list of the sheets must not see them.
    const QString name = QStringLiteral("SchProd") + QString::number(((year % 100) + 100) % 100).rightJustified(2, u'0')
                         + u'-' + PadLeftZeros(QString::number(number), 4) + u'.'
                         + (unload ? QStringLiteral("Ps") : QStringLiteral("Pc"))
                         + (stock ? u'M' : u'C');
    return BuildFilePath(ArchiveRootFolder, name);
}

bool SaveProductionSheetFile(const QStringList& lines, const QString& fileName, const QString& oldFileName)
{
    if (!IsProductionSheetFileName(fileName) || !WriteProductionSheetFile(ProductionSheetPath(fileName), lines))
        return false;
    if (IsNotBlank(oldFileName) && oldFileName != fileName && IsProductionSheetFileName(oldFileName))
        DeleteFileIfExists(ProductionSheetPath(oldFileName));
    return true;
}

void CreateProductionLotArticle(const ProductionSheetPostingRequest& q)
{
    RecArchivio* a = ArticlesArchive.get();
    if (!a)
        return;
    ClearRecordPresets();
    for (int i = 0; i < q.presetRoles.size() && i < q.presetValues.size(); ++i)
        AddRecordPreset(q.presetValues.at(i), q.presetRoles.at(i));
    ELEM* product = IsNotBlank(q.productKey) ? FindArticle(q.productKey, 1) : nullptr;
    OpenRecordEditorForInsert(a, true, false, product, true, false);
    ClearRecordPresets();
}

ProductionSheetPostingOutcome RunProductionSheetPosting(ProductionSheetPostingRequest& request,
                                                         const std::function<void()>& recordWritten)
{
    // One transaction for the run: the article appended unlinked, the run's record and the stock
    // records reach the disk with its first flush, before anything they protect is written.
    PostingTransaction transaction;
    const QString recordPath = ProductionSheetRecordPath(request.year, request.number, false, false);
    // A damaged record of this sheet that could not be put aside at the opening stays: the run would
    // write over it.
    if (OwnFileExists(recordPath)) {
        DocumentPostingRecord left;
        ProductionSheetPostingRequest leftRequest;
        const PostingUnderWay underWay = ReadPostingUnderWay(
            recordPath, left, [&leftRequest](const QByteArray& payload) { return decodeRequest(payload, leftRequest); });
        if (underWay.isBlocked()) {
            if (recordWritten)
                recordWritten();
            ReportPostingBlockedByRecord(QStringLiteral("la scheda di produzione"), underWay);
            return {};
        }
    }
    // The article first: the load posts to it, and the record names it. One an earlier "Crea" made
    // is only linked in.
    if (request.makeArticle && request.articlePlace < 0)
        makeUnlinkedArticle(request, transaction);
    DocumentPostingRecord record;
    record.intended = kPostedStock;
    record.payload = encodeRequest(request);
    const bool written = WriteDocumentPostingRecord(recordPath, record, Durability::KillSafe);
    if (recordWritten)
        recordWritten();
    if (!written)
        return {};
    const ProductionSheetPostingOutcome outcome = continueRun(request, record);
    transaction.Finish();
    return outcome;
}

QStringList CompleteInterruptedProductionSheets()
{
    QStringList lots;
    // An unload's record whose load record is gone belongs to a run that was whole.
    const QDir folder(FindExistingPath(ResolveFolderOrDataFolder(ArchiveRootFolder)));
    for (const QString& name : folder.entryList({QStringLiteral("SchProd*.PsC")}, QDir::Files))
        if (!FileExists(BuildFilePath(ArchiveRootFolder, ChangeExtension(name, QStringLiteral("PcC")))))
            DeleteFileIfExists(BuildFilePath(ArchiveRootFolder, name));
    const QStringList names = folder.entryList({QStringLiteral("SchProd*.PcC")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = BuildFilePath(ArchiveRootFolder, name);
        DocumentPostingRecord record;
        ProductionSheetPostingRequest q;
        const PostingUnderWay underWay =
            ReadPostingUnderWay(path, record, [&q](const QByteArray& payload) { return decodeRequest(payload, q); });
        if (underWay.isBlocked())
            ReportPostingBlockedByRecord(QStringLiteral("la scheda di produzione"), underWay);
        if (!underWay.toComplete())
            continue;
        // The names come from the file: a damaged one never reaches outside the sheets. The sheet is
        // then saved under the name its own data give, and no old file is removed.
        if (!IsProductionSheetFileName(q.fileName)) {
            const QString code = q.lotCode.endsWith(u'+' + q.lot) ? q.lotCode.chopped(q.lot.size() + 1) : q.lotCode;
            q.fileName = ProductionSheetFileName(q.number, q.date, code, q.lot, q.description, q.year);
        }
        if (!IsProductionSheetFileName(q.oldFileName))
            q.oldFileName.clear();
        // The run's article, found where the record says it was appended unlinked, is taken up; one a
        // kill or a power cut kept from being made is made now, unlinked, and the record names it
        // before it is made live. One already there is the run's own, unless the code existed
        // before the run.
        PostingTransaction transaction;
        if (q.makeArticle && !q.articleExisted && !FindArticle(q.lotCode, 1) && !adoptUnlinkedArticle(q)
            && (record.done & kPostedStock) == 0) {
            makeUnlinkedArticle(q, transaction);
            record.payload = encodeRequest(q);
        }
        const ProductionSheetPostingOutcome outcome = continueRun(q, record);
        transaction.Finish();
        if (outcome.loaded)
            lots << q.lot;
    }
    return lots;
}

}  // namespace zel
