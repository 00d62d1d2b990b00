/*
 * Rewrites stock ledgers, customer price lists and bills of materials from older fixed-size record
 * layouts into newer ones. Each old file is read record by record, passed through a mapping
 * function and written to a replacement that takes the target's name once the whole copy has
 * succeeded. The oldest layouts go through two stages: ConvertOldestStockLedgers and
 * ConvertOldBillOfMaterials produce the intermediate files that ConvertPreviousVersionData later
 * reads. RunConversionBatch resets the shared run state, which carries the log path, the deletion
 * choice and the user's answers from step to step. I/O failures travel as IoError, while a user's
 * refusal or a missing file is an ordinary false.
 */
#include "shell/conversions.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/record_bytes.h"
#include "core/text_file_window.h"
#include "core/wait_window.h"
#include "documents/article_lookup.h"
#include "documents/goods/price_list_bom_files.h"
#include "shell/work_under_way.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/warehouse_services.h"

namespace zel {

namespace {

// Replaced as a whole at the start of each batch, so an abort or a "yes to all" from one run does
// not reach the next.
ConversionRunState g_run;
// Empty means no probe. Starting a batch leaves it in place, unlike the run state.
std::function<void(const QString&, qint64)> g_writeProbe;

StateResetRegistration resetConversions([] {
    g_run = ConversionRunState();
    g_writeProbe = nullptr;
});

constexpr int kFirstConvertedYear = 1994;
// Record sizes in bytes. They are the sole clue to where a record starts, record k being read at k
// * size, so a wrong value would misread everything after the first record. Ledgers grow from 195
// to 295 and then to the current size, bills of materials from 120 to 125 and then to the current
// size.
constexpr int kOldLedger195 = 195;
constexpr int kOldLedger295 = 295;
constexpr int kOldPriceItem72 = 72;
constexpr int kOldBom120 = 120;
constexpr int kOldBom125 = 125;

QString archiveFile(const QString& name)
{
    return BuildFilePath(ArchiveRootFolder, name);
}

// Gives "0" for an archive that is not loaded; the callers here check the archive first, so that
// number does not end up in a file name.
QString archiveNumber(const ArchiveDescriptor& archive)
{
    return QString::number(archive ? archive->NUMARCH : 0);
}

// The 295-byte ledger record of the previous version as the owner's 361-byte record.
QByteArray mapLedger295(const QByteArray& old)
{
    REC_PNOT2v m;
    m.NumPN = GetRecordI32(old, 0);
    m.TpMovPN = GetRecordU16(old, 4);
    m.PNG = GetRecordU16(old, 6);
    m.PNM = GetRecordU16(old, 8);
    m.PNA = GetRecordU16(old, 10);
    m.QTA = GetRecordF64(old, 12);
    m.PnImporto = GetRecordF64(old, 20);
    m.PnCosto = GetRecordF64(old, 28);
    m.PnSconto = GetRecordF64(old, 36);
    // The codes lie on disk in this order, with PnCodProd0 after PnCodProd3: offsets 44, 48, 52
    // and 56, then the three customer codes at 60, 64 and 68. Sorting the list by name would swap
    // the product codes.
    std::int32_t* codes[7] = {&m.PnCodProd1, &m.PnCodProd2, &m.PnCodProd3, &m.PnCodProd0,
                              &m.PnCodCli1,  &m.PnCodCli2,  &m.PnCodCli3};
    for (int i = 0; i < 7; ++i)
        *codes[i] = GetRecordI32(old, 44 + 4 * i);
    // A text field takes one byte more than its maximum length: the two characters at 72 end
    // before 75, and the five at 78 end before 84.
    m.UM = GetRecordText(old, 72, 2);
    m.PnProv = GetRecordText(old, 75, 2);
    m.PnCap = GetRecordText(old, 78, 5);
    m.PnZona = GetRecordText(old, 84, 5);
    m.PnNuovoCli = GetRecordU8(old, 90) != 0;
    m.CodArt3 = GetRecordText(old, 91, 15);
    m.nBolFat = GetRecordText(old, 107, 10);
    m.ForCli = GetRecordText(old, 118, 48);
    m.PnCitta = GetRecordText(old, 167, 22);
    m.Descr3 = GetRecordText(old, 190, 72);
    QByteArray record = StockMovementToDiskRecord(m);
    // The last byte of the old record has no member in the structure, so it is copied by hand
    // after encoding, from 294 to 360.
    record[360] = old.at(294);
    return record;
}

// The oldest 195-byte ledger record as a 295-byte one; description and unit from the article.
QByteArray mapLedger195(const QByteArray& old)
{
    // Starts from zeros, so what the oldest layout lacks reads as zero later on: nothing is
    // written at 36, and mapLedger295 then finds a PnSconto of 0.
    QByteArray r(kOldLedger295, '\0');
    PutRecordI32(r, 0, GetRecordI32(old, 0));
    PutRecordU16(r, 4, GetRecordU16(old, 20));
    PutRecordU16(r, 6, GetRecordU16(old, 82));
    PutRecordU16(r, 8, GetRecordU16(old, 84));
    PutRecordU16(r, 10, GetRecordU16(old, 86));
    PutRecordF64(r, 12, GetRecordF64(old, 88));
    PutRecordF64(r, 20, GetRecordF64(old, 96));
    PutRecordF64(r, 28, GetRecordF64(old, 104));
    // The seven codes keep their order and move as a block, from 112-139 to 44-71.
    for (int i = 0; i < 7; ++i)
        PutRecordI32(r, 44 + 4 * i, GetRecordI32(old, 112 + 4 * i));
    PutRecordText(r, 75, 2, GetRecordText(old, 163, 2));
    PutRecordText(r, 78, 5, GetRecordText(old, 166, 5));
    PutRecordText(r, 84, 5, GetRecordText(old, 172, 5));
    PutRecordU8(r, 90, GetRecordU8(old, 178));
    const QString code = GetRecordText(old, 4, 15);
    PutRecordText(r, 91, 15, code);
    PutRecordText(r, 107, 10, GetRecordText(old, 22, 10));
    PutRecordText(r, 118, 48, GetRecordText(old, 33, 48));
    PutRecordText(r, 167, 22, GetRecordText(old, 140, 22));
    QString description = QStringLiteral("???");
    QString unit;
    if (const ELEM* article = FindArticle(code, 1)) {
        // Cut to the 72 characters of the field, as the unit below is cut to 2.
        description = GetElementPredefinedText(ArticlesArchive.get(), article, 3).left(72);
        unit = GetElementPredefinedText(ArticlesArchive.get(), article, 4).left(2);
    }
    PutRecordText(r, 72, 2, unit);
    PutRecordText(r, 190, 72, description);
    // Same closing byte that mapLedger295 later carries from 294 to 360.
    r[294] = old.at(194);
    return r;
}

// Takes the fields by offset and leaves the encoding to EncodeCustomPriceRecord. The links in
// "next" are copied unchanged, which holds because records keep their number in the converted
// file; dropping or reordering records would break them.
QByteArray mapPriceItem72(const QByteArray& old)
{
    CustomPriceFileRecord item;
    item.next = GetRecordI32(old, 52);
    item.customerCode = GetRecordI32(old, 60);
    item.status = GetRecordU8(old, 64);
    item.price = GetRecordF64(old, 16);
    item.day = GetRecordU16(old, 24);
    item.month = GetRecordU16(old, 26);
    item.year = GetRecordU16(old, 28);
    item.discount1 = GetRecordF32(old, 32);
    item.discount2 = GetRecordU8(old, 36);
    item.discount3 = GetRecordU8(old, 37);
    item.articleCode = GetRecordText(old, 0, 15);
    return EncodeCustomPriceRecord(item);
}

// As with the price items, "next" is copied as it is and relies on unchanged record positions.
// Three separate texts of the old row, at 0, 32 and 35, are packed into the single text of the new
// one.
QByteArray mapBom125(const QByteArray& old)
{
    BomFileRecord row;
    row.next = GetRecordI32(old, 112);
    row.component = GetRecordI32(old, 116);
    row.owner = GetRecordI32(old, 120);
    row.state = GetRecordU8(old, 124);
    row.quantity = GetRecordF32(old, 16);
    row.scrap = GetRecordF32(old, 20);
    row.cost = GetRecordF32(old, 24);
    row.number = GetRecordF32(old, 28);
    row.printType = GetRecordU8(old, 96);
    row.text = PackBomFormulaText(GetRecordText(old, 0, 15), GetRecordText(old, 32, 2), GetRecordText(old, 35, 60));
    return EncodeBomRecord(row);
}

// Brings the oldest row to the 125-byte layout read by mapBom125. The three 8-byte numbers become
// 4-byte ones, so digits beyond float precision are lost.
QByteArray mapBom120(const QByteArray& old)
{
    QByteArray r(kOldBom125, '\0');
    PutRecordText(r, 0, 15, GetRecordText(old, 0, 15));
    PutRecordF32(r, 16, float(GetRecordF64(old, 16)));
    PutRecordF32(r, 20, float(GetRecordF64(old, 24)));
    PutRecordF32(r, 24, float(GetRecordF64(old, 32)));
    // The oldest row supplies no value for this field, so every row gets 1. The byte at 96, read
    // later as printType, stays 0.
    PutRecordF32(r, 28, 1.0F);
    PutRecordText(r, 32, 2, GetRecordText(old, 68, 2));
    // The old formula field holds up to 27 characters behind its length byte.
    PutRecordText(r, 35, 60, GetRecordText(old, 40, 27));
    PutRecordI32(r, 112, GetRecordI32(old, 100));
    PutRecordI32(r, 116, GetRecordI32(old, 104));
    PutRecordI32(r, 120, GetRecordI32(old, 108));
    r[124] = old.at(112);
    return r;
}

// Copies every whole record of the open old file through the mapping into the replacement.
void convertRecords(BinaryFile& old, int oldSize, FileReplacement& target, int newSize, const RecordMapping& map)
{
    // Integer division drops an incomplete record at the end: 600 bytes of 295-byte records give 2
    // records, and the last 10 bytes are ignored. An empty file gives an empty replacement.
    const qint64 count = old.Size() / oldSize;
    for (qint64 k = 0; k < count; ++k) {
        old.Seek(k * oldSize);
        const QByteArray record = map(old.Read(oldSize));
        Q_ASSERT(record.size() == newSize);
        // Called before the write with the target path and the record number from 0; if the probe
        // throws, this record and the following ones are not written.
        if (g_writeProbe)
            g_writeProbe(target.target(), k);
        target.Write(record);
    }
}

void commitOrThrow(BinaryFile& old, FileReplacement& target)
{
    // A conversion of the data of an older version, run alone before anything is posted.
    const PostingFileWritesOutsideTransaction conversion("a conversion of an older version's files");
    // The old file is closed before the commit, so a failed close throws while the target still
    // has its former content.
    if (!old.Close())
        throw IoError(QStringLiteral("Close"), old.path(), TakeIOResult());
    if (!target.Commit())
        throw IoError(QStringLiteral("Rename"), target.target(), TakeIOResult());
}

// Goes back from the current year to 1994, with two files a year: for 2003, PnotaMag.a03 for the
// movements and PnotaMag.q03 for the quantities. After the user aborts, the loops still run to
// their end, but ConvertRecordFile returns false at once for the remaining files.
void convertStockLedgers()
{
    if (g_run.abort)
        return;
    for (int year = TodayYear; year >= kFirstConvertedYear; --year) {
        const QString yy = FormatTwoDigitsMod100(year);
        for (const bool quantityFile : {false, true}) {
            const QString label = quantityFile ? QStringLiteral("Movimenti Quantità Attuale")
                                               : QStringLiteral("Prima Nota Magazzino");
            QString target;
            BuildStockLedgerFileName(year, quantityFile, target);
            const QString old = archiveFile(QStringLiteral("PnotaMag.") + (quantityFile ? u'q' : u'a') + yy);
            if (ConvertRecordFile(old, kOldLedger295, target, kStockMovementRecordSize, label,
                                  QStringLiteral("Trasformo ") + label + QStringLiteral(" anno ") + QString::number(year),
                                  mapLedger295))
                AppendConversionLog(label);
        }
    }
}

// Detail and key file belong together, so the key is copied only after the detail has been
// converted; a refused rewrite leaves both current files as they were.
void convertPriceLists()
{
    if (g_run.abort || !CustomersArchive)
        return;
    const QString stem = QStringLiteral("ARTCL") + archiveNumber(CustomersArchive);
    const QString oldDetail = archiveFile(stem + QStringLiteral(".DTT"));
    const QString oldKey = archiveFile(stem + QStringLiteral(".KEY"));
    const QString label = QStringLiteral("Listini Personalizzati");
    // The final false keeps the old detail file even when old files are to be deleted. Both are
    // removed together below, once the key has been copied too.
    if (!ConvertRecordFile(oldDetail, kOldPriceItem72, GetPriceListFilePath(QStringLiteral("DTT")),
                           kCustomPriceRecordSize, label, QStringLiteral("Trasformo ") + label, mapPriceItem72, false))
        return;
    CopyFileReplacing(oldKey, GetPriceListFilePath(QStringLiteral("KEY")));
    AppendConversionLog(label);
    if (g_run.deleteOld) {
        DeleteFileIfExists(oldKey);
        DeleteFileIfExists(oldDetail);
    }
}

void convertBillsOfMaterials()
{
    if (g_run.abort || !ArticlesArchive)
        return;
    const QString stem = QStringLiteral("DbaseN") + archiveNumber(ArticlesArchive);
    const QString label = QStringLiteral("Distinta Base");
    const QString wait = QStringLiteral("Trasformo ") + label;
    if (ConvertRecordFile(archiveFile(stem + QStringLiteral(".DTT")), kOldBom125, GetBomFilePath(QStringLiteral("DTT")),
                          kBomRecordSize, label, wait, mapBom125)) {
        const QString oldKey = archiveFile(stem + QStringLiteral(".KEY"));
        // The key file is copied byte for byte, without mapping. It stays valid because the detail
        // records keep their numbers.
        CopyFileReplacing(oldKey, GetBomFilePath(QStringLiteral("KEY")));
        if (g_run.deleteOld)
            DeleteFileIfExists(oldKey);
        AppendConversionLog(label);
    }
    const QString rowBound = GetDocumentBomExtension();
    // The document rows have no key file here and are tried even when the main detail file was
    // absent or refused. Their conversion adds no line of its own to the log.
    ConvertRecordFile(archiveFile(stem + u'.' + rowBound), kOldBom125, GetBomFilePath(rowBound), kBomRecordSize,
                      label, wait, mapBom125);
}

}  // namespace

ConversionRunState& PreviousVersionRun()
{
    return g_run;
}

std::function<void(const QString&, qint64)>& ConversionWriteProbe()
{
    return g_writeProbe;
}

void AppendConversionLog(const QString& text)
{
    AppendLineToTextFile(text, g_run.logPath, true);
}

// Returns true when the file must be skipped, not when the rewrite is confirmed. A target that
// does not exist yet needs no question and gives false.
bool ConfirmArchiveRewrite(const QString& targetPath, const QString& label)
{
    if (!FileExists(targetPath))
        return false;
    bool skip = false;
    if (g_run.askBeforeRewrite) {
        // The wait window comes back with the ShowWaitMessage of ConvertRecordFile if the
        // conversion goes on.
        HideWaitWindow();
        switch (AskQuestionDialog(QStringLiteral("Trasformazione Archivi"), QStringLiteral("Confermi riscrittura ") + label,
                                  true, true)) {
        case kAnswerYes: break;
        // Converts this file and silences the question for the rest of the batch.
        case kAnswerAll: g_run.askBeforeRewrite = false; break;
        case kAnswerNo: skip = true; break;
        // Any other answer skips this file and sets abort, which stops the files still to come;
        // those already converted stay converted.
        default:
            skip = true;
            g_run.abort = true;
            break;
        }
    }
    AppendConversionLog(QStringLiteral(">>> Riscrittura archivio esistente ") + label);
    return skip;
}

// Returns true only when the target has been replaced. False covers an aborted run, a missing old
// file, a refused rewrite and a file that cannot be opened; failures while closing or renaming
// throw IoError instead.
bool ConvertRecordFile(const QString& oldPath, int oldSize, const QString& targetPath, int newSize,
                       const QString& label, const QString& waitText, const RecordMapping& map, bool eraseOld)
{
    if (g_run.abort || !FileExists(oldPath))
        return false;
    if (ConfirmArchiveRewrite(targetPath, label))
        return false;
    BinaryFile old;
    const bool opened = old.OpenRead(oldPath);
    TakeIOResult();
    if (!opened)
        return false;
    // The current file is replaced only by a whole converted file.
    FileReplacement target;
    const bool created = target.Open(targetPath);
    TakeIOResult();
    if (!created)
        return false;
    ShowWaitMessage(waitText);
    convertRecords(old, oldSize, target, newSize, map);
    commitOrThrow(old, target);
    // Reached after the commit, so the old file is deleted only when its converted copy is in
    // place. Callers that still need it pass eraseOld as false.
    if (g_run.deleteOld && eraseOld)
        DeleteFileIfExists(oldPath);
    return true;
}

// First stage for the ledgers: PnotaMag.03 becomes PnotaMag.a03, the name convertStockLedgers
// reads. It works outside the batch, with no log or question, and keeps the old files.
void ConvertOldestStockLedgers()
{
    for (int year = TodayYear; year >= kFirstConvertedYear; --year) {
        const QString yy = FormatTwoDigitsMod100(year);
        const QString oldPath = archiveFile(QStringLiteral("PnotaMag.") + yy);
        const QString newPath = archiveFile(QStringLiteral("PnotaMag.a") + yy);
        // An existing intermediate file is never overwritten, so repeated calls convert just the
        // years still lacking one.
        if (!FileExists(oldPath) || FileExists(newPath))
            continue;
        BinaryFile old;
        const bool opened = old.OpenRead(oldPath);
        TakeIOResult();
        if (!opened)
            continue;
        FileReplacement target;
        const bool created = target.Open(newPath);
        TakeIOResult();
        if (!created)
            continue;
        ShowWaitMessage(QStringLiteral("Trasformo Prima Nota Magazzino anno ") + QString::number(year));
        try {
            convertRecords(old, kOldLedger195, target, kOldLedger295, mapLedger195);
            old.Close();
            TakeIOResult();
        } catch (const IoError&) {
            HideWaitWindow();
            throw;
        }
        // A rename that fails leaves the older file alone; the next year goes on.
        target.Commit();
        TakeIOResult();
    }
    HideWaitWindow();
}

namespace {

// With again false, either new file is enough to refuse the run; with again true, both are
// rewritten from the old pair, which is what recovering an interrupted run needs.
bool convertOldBillOfMaterials(bool again)
{
    if (!ArticlesArchive)
        return false;
    const QString n = archiveNumber(ArticlesArchive);
    const QString oldKey = archiveFile(QStringLiteral("Dbase") + n + QStringLiteral(".KEY"));
    const QString oldDetail = archiveFile(QStringLiteral("Dbase") + n + QStringLiteral(".DTT"));
    const QString newKey = archiveFile(QStringLiteral("DbaseN") + n + QStringLiteral(".KEY"));
    const QString newDetail = archiveFile(QStringLiteral("DbaseN") + n + QStringLiteral(".DTT"));
    if (!FileExists(oldKey) || !FileExists(oldDetail))
        return false;
    if (!again && (FileExists(newKey) || FileExists(newDetail)))
        return false;
    // Two files: a run cut short between them is found by its mark and run again.
    WorkUnderWayMark mark;
    // Set before the first file is touched; if the mark cannot be written, nothing is converted.
    if (!mark.Begin(WorkUnderWayKind::OldBillOfMaterials, false))
        return false;
    CopyFileReplacing(oldKey, newKey);
    BinaryFile old;
    const bool opened = old.OpenRead(oldDetail);
    TakeIOResult();
    if (!opened)
        return false;
    FileReplacement target;
    const bool created = target.Open(newDetail);
    TakeIOResult();
    if (!created)
        return false;
    convertRecords(old, kOldBom120, target, kOldBom125, mapBom120);
    commitOrThrow(old, target);
    // Cleared only once key and detail are both in place, since a new key beside a missing detail
    // would otherwise pass for a finished conversion.
    mark.Finish();
    return true;
}

}  // namespace

bool ConvertOldBillOfMaterials()
{
    return convertOldBillOfMaterials(false);
}

bool ConvertOldBillOfMaterialsAgain()
{
    return convertOldBillOfMaterials(true);
}

// Runs the given steps with a fresh state and a log of their own. The log path must be set before
// the steps start, because the conversions append to it as they go.
void RunConversionBatch(bool deleteOld, const std::function<void()>& steps)
{
    g_run = ConversionRunState();
    g_run.deleteOld = deleteOld;
    ShowWaitMessage(QStringLiteral("Inizio della trasformazione dei dati"));
    const QString logName =
        QStringLiteral("LogTrasf-") + KeepFileNameChars(FormatSystemDateTime(CurrentDateTime())) + QStringLiteral(".dat");
    g_run.logPath = archiveFile(logName);
    DeleteFileIfExists(g_run.logPath);
    AppendConversionLog(QStringLiteral("Inizio della trasformazione dei dati della versione precedente del programma. "
                                       "Elenco degli archivi trasformati:"));
    try {
        steps();
    } catch (const IoError&) {
        // The log keeps no end lines and is not shown; the caller reports the error.
        HideWaitWindow();
        throw;
    }
    AppendConversionLog(QString());
    AppendConversionLog(QStringLiteral("> > > > > >   Fine    Trasformazione   < < < < < < "));
    HideWaitWindow();
    ShowRecordHistory(QStringLiteral("Trasformazione dati Versione Precedente"), logName);
}

void ConvertPreviousVersionData(bool deleteOld)
{
    // Many files: a run cut short (killed, or stopped by a failed write) is found at the next
    // opening by its mark and run again.
    WorkUnderWayMark mark;
    // The deletion choice is handed to the mark together with the kind of work.
    if (!mark.Begin(WorkUnderWayKind::PreviousVersionConversion, deleteOld))
        return;
    // On a repeated run, files whose old copy was already deleted are passed over, because
    // ConvertRecordFile finds no source; where the old copy was kept, the existing target brings
    // up the rewrite question.
    RunConversionBatch(deleteOld, [] {
        convertStockLedgers();
        convertPriceLists();
        convertBillsOfMaterials();
        ConvertDocumentArchives();
    });
    // An IoError leaves the function before this line, so the mark is not finished. A stop chosen
    // by the user returns normally from the batch and does finish it.
    mark.Finish();
}

}  // namespace zel
