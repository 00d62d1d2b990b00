#pragma once

// What "Crea" of a production sheet writes: the article of the lot, the load of the lot
// "Da Produzione" and the unload of its components "Per Produzione", then the sheet marked created.
// The postings go through the shared recorded posting: a record beside the sheets holds what the
// run set out to do, so that a run cut short by a kill is completed at the next opening of the
// sheets, neither lost nor posted twice.

#include "core/warehouse_hooks.h"
#include "documents/document_records.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace zel {

struct ELEM;
struct ProductionSheetData;

// The stock posting of one side (type 6 the lot, 7 its components).
struct ProductionSheetStockServiceHooks {
    std::function<bool(const StockPostingRequest& request)> post;
};
ProductionSheetStockServiceHooks& ProductionSheetStockServices();

// What a run needs, also after a kill: the rows of both sides and the sheet as it is saved at the end.
struct ProductionSheetPostingRequest {
    int number = 0;
    int year = 0;
    QString lot;
    QString lotCode;  // "Codice" + "+" + lot
    QString description;
    QDate date;
    QByteArray loadRows;    // detail file records
    QByteArray unloadRows;
    QStringList sheetLines;  // the sheet file, marked created
    QString fileName;
    QString oldFileName;  // the name the sheet was read under; removed once the new file is in place
    // The lot's article, made first when asked: its presets by role, the product it copies (its code)
    // and whether an article of the lot's code was there before (then a rerun cannot tell its own).
    bool makeArticle = false;
    bool articleExisted = false;
    QString productKey;
    QList<int> presetRoles;
    QStringList presetValues;
    // The article the run made, appended unlinked before the run's record reached the disk
    // (archive/unlinked_appends.h): its place in the articles' file, its number and its record; the
    // run makes it live before its load is written. No place: none made.
    qint32 articlePlace = -1;
    qint32 articleNumber = 0;
    QString articleRecord;
};

// The lot's article inserted silently with the request's presets, the product as its source.
void CreateProductionLotArticle(const ProductionSheetPostingRequest& request);

// The lot's row: code + lot, quantity produced, unit cost as price and last cost; with the product
// also its unit, categories and additional columns.
ARTC BuildProductionLotRow(const ProductionSheetData& sheet, double quantity, ELEM* product);
// One row per component with a code; the codes without an article go into missing ("-" + code each).
void BuildProductionComponentRows(const ProductionSheetData& sheet, DetailRowList& rows, QString& missing,
                                  bool& numericError);

// The record files of a sheet's run in the archive folder.
QString ProductionSheetRecordPath(int year, int number, bool unload, bool stock);

struct ProductionSheetPostingOutcome {
    bool loaded = false;
    bool unloaded = false;  // also when there was nothing to unload
    bool components = false;
    bool saved = false;  // the sheet file written as created
};

// Makes the lot's article when asked, posts the load, then the unload, logs the production, then writes the sheet and removes the old
// file; the records are removed as each side is whole. A load that fails leaves the sheet as it was.
// The article is part of the run: appended unlinked before the run's record, which names it, and
// made live with the load, so that a kill or a power cut leaves it with its sheet or not at all
// (the request keeps where it went, for a "Crea" tried again). recordWritten is called once the
// run's first record is saved (or could not be): from then on the record holds the sheet's number.
ProductionSheetPostingOutcome RunProductionSheetPosting(ProductionSheetPostingRequest& request,
                                                         const std::function<void()>& recordWritten = {});

// Completes every run a kill cut short; the lots completed.
QStringList CompleteInterruptedProductionSheets();

// Writes the sheet's file and removes the file it was read under, only once the new one is in place.
bool SaveProductionSheetFile(const QStringList& lines, const QString& fileName, const QString& oldFileName);

}  // namespace zel
