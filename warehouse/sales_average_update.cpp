/*
 * Computes one numeric field of each selected article from other fields of the same record, or
 * from a typed constant. RunSalesAverageUpdate looks up the field numbers for the kind and checks
 * them and the constant before the archive is opened. It then walks the element list: each record
 * is read, computeValue produces the new text, the text is stored in the record, and the change
 * goes to a block writer. An article with unreadable data is skipped and remembered, not treated
 * as a reason to stop. History lines and messages come after the loop.
 */
#include "warehouse/sales_average_update.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/field_writes.h"
#include "archive/record_appends.h"
#include "archive/record_file.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_logs.h"
#include "warehouse/inventory_computation.h"

namespace zel {

namespace {

constexpr int kSessionLogAreaWarehouse = 4;
constexpr int kTypedNumberCode = 17;
const QString kNumericErrorNote = QStringLiteral(" >>>Errore nei dati numerici<<<");

QString quoted(const QString& text)
{
    return QStringLiteral(" \"") + text + u'"';
}

// A sale date of the record: false when the text is no date. An empty text is no date either
// (the parser would take it for today).
bool saleDate(const QString& text, int& day, int& month, int& year)
{
    return !text.trimmed().isEmpty() && ParseDateText(text, day, month, year);
}

// Field numbers within the article archive, where 0 means not defined or not needed. The roles of
// source, second and third depend on the kind; target is the field written.
struct Fields {
    int source = 0;   // the sold quantity, the average or the initial quantity's source
    int second = 0;   // the first sale date or the delivery days
    int third = 0;    // the last sale date
    int target = 0;
};

// The new text of the target field of one article; false when a source could not be read.
bool computeValue(const RecArchivio* a, const QString& record, const SalesAverageRun& run, const Fields& f,
                  double constant, QString& value)
{
    // The result is formatted with the target field's own numeric code, whatever the format of the
    // sources.
    const int targetCode = a->DatiCampi[f.target].ARRNM;
    switch (run.kind) {
    case kSalesAverage: {
        double sold = 0;
        if (!GetArchiveFieldAsNumber(a, sold, record, f.source))
            return false;
        int d1 = 0, m1 = 0, y1 = 0;
        const QString first = GetArchiveFieldValue(a, record, f.second);
        // Stays 0 for an article never sold: quantity 0 with an empty first sale date is valid and
        // stores a zero average. Quantity 5 with an empty date, or a text that is no date, counts
        // as an error instead.
        double average = 0;
        if (saleDate(first, d1, m1, y1)) {
            int d2 = 0, m2 = 0, y2 = 0;
            // Choice 1 measures all articles up to one common date; otherwise the period ends at
            // each article's own last sale.
            if (run.choice == 1) {
                d2 = run.endDate.day();
                m2 = run.endDate.month();
                y2 = run.endDate.year();
            } else {
                const QString last = GetArchiveFieldValue(a, record, f.third);
                // Without a last sale the days are 0; a text that is no date is an error.
                if (!last.trimmed().isEmpty() && !ParseDateText(last, d2, m2, y2))
                    return false;
            }
            // A year of 0 marks a missing end date, which an invalid QDate also gives. The days
            // can therefore be 0, which is why DivideOrZero is used: 120 sold over 60 days average
            // 2, over 0 days 0.
            const int days = y2 > 0 ? CountDaysBetween(d1, m1, y1, d2, m2, y2) : 0;
            average = DivideOrZero(days, sold);
        } else if (!IsZero(sold) || !first.trimmed().isEmpty()) {
            // Sales without a readable first sale date give no average.
            return false;
        }
        value = FormatDailySoldQuantity(average, targetCode);
        return true;
    }
    case kMinimumStock: {
        // Both factors must be readable. An average of 2.5 a day and 6 delivery days give a
        // minimum stock of 15.
        double days = 0, average = 0;
        if (!GetArchiveFieldAsNumber(a, days, record, f.second) || !GetArchiveFieldAsNumber(a, average, record, f.source))
            return false;
        value = FormatNumber(targetCode, true, average * days);
        return true;
    }
    default: {
        // Choice 4 takes the constant without reading the record, which matters because f.source
        // is 0 in that case.
        double quantity = constant;
        if (run.choice != 4 && !GetArchiveFieldAsNumber(a, quantity, record, f.source))
            return false;
        value = FormatNumber(targetCode, true, quantity);
        return true;
    }
    }
}

}  // namespace

QString SalesAverageCaption(int kind)
{
    switch (kind) {
    case kSalesAverage: return QStringLiteral("Calcola la media delle vendite");
    case kMinimumStock: return QStringLiteral("Calcola la scorta minima");
    default: return QStringLiteral("Aggiorna la quantità iniziale");
    }
}

// The update writes to this file and the form's "Storico" button opens it, so both must take the
// name from here.
QString SalesAverageHistoryFile(int kind)
{
    switch (kind) {
    case kSalesAverage: return QStringLiteral("MediaVend.log");
    case kMinimumStock: return QStringLiteral("ScortaMin.log");
    default: return QStringLiteral("QtaIniziale.log");
    }
}

// The archive pointer must not be null; the form calls this only when it has one. An undefined
// field or a bad constant returns early, before any record is touched or history line written.
SalesAverageOutcome RunSalesAverageUpdate(RecArchivio* a, const SalesAverageRun& run)
{
    const auto field = [a](int role) { return GetPredefinedFieldNumber(a, role); };
    Fields f;
    bool defined = true;
    double constant = 0;
    switch (run.kind) {
    case kSalesAverage:
        f = {field(FieldRole::ArticleSoldQuantity), field(FieldRole::ArticleFirstSaleDate),
             field(FieldRole::ArticleLastSaleDate), field(FieldRole::ArticleDailyAverageSold)};
        defined = f.source && f.second && f.third && f.target;
        break;
    case kMinimumStock:
        // The 0 fills the unused third field, and the check below leaves it out for this kind.
        f = {field(FieldRole::ArticleDailyAverageSold), field(FieldRole::ArticleDeliveryDays), 0,
             field(FieldRole::ArticleMinimumStock)};
        defined = f.source && f.second && f.target;
        break;
    default:
        f.target = field(FieldRole::ArticleInitialQuantity);
        if (run.choice == 2)
            f.source = field(FieldRole::ArticleCurrentQuantity);
        else if (run.choice == 3)
            f.source = field(FieldRole::ArticleInventoryQuantity);
        // The constant needs no source field; the other choices do.
        defined = f.target && (run.choice == 4 || f.source);
        break;
    }
    if (!defined) {
        ShowError(run.kind == kInitialQuantity ? QStringLiteral("Campo anagrafica articoli non definito")
                                               : QStringLiteral("Campi anagrafica articoli non definiti"));
        return SalesAverageOutcome::UndefinedField;
    }
    // Parsed once, ahead of the loop, and only for the choice that uses it, so a leftover text in
    // the number box cannot stop another choice.
    if (run.kind == kInitialQuantity && run.choice == 4) {
        bool bad = false;
        constant = ParseNumberFlag(run.constantText, kTypedNumberCode, bad);
        // A constant that is no number would set every selected article to 0.
        if (bad) {
            ReportNumericError(true, QString());
            return SalesAverageOutcome::BadConstant;
        }
    }

    bool numericError = false;
    FieldWriteLog writes;
    SalesAverageOutcome outcome = SalesAverageOutcome::Done;
    {
        // The enclosing block limits the wait cursor to the work on the archive, so it is gone
        // when the closing messages appear.
        WaitCursor hourglass;
        // The total counts selected elements and the loop steps once for each of them, skipped
        // ones included, so the two agree. Both callbacks may be empty.
        if (run.startProgress)
            run.startProgress(CountSelectedElements(a->PE()));
        if (!ApriArchivio(a, true, false)) {
            outcome = SalesAverageOutcome::ArchiveRefused;
        } else {
            // The changed records are written a block at a time.
            ElementRecordUpdates updates(a);
            // The list holds the unselected elements too; ValidoSel picks out those to update.
            for (ELEM* element = a->PE(); element; element = element->Psucc) {
                if (!element->ValidoSel)
                    continue;
                if (run.stepProgress)
                    run.stepProgress();
                REC_254 record;
                updates.Read(element, record);
                QString value;
                // Nothing has been changed in the record yet, so skipping leaves the article as it
                // was. The flag leads to one message at the end, not one per article.
                if (!computeValue(a, record.s, run, f, constant, value)) {
                    numericError = true;
                    continue;
                }
                // This changes the record text in memory only; Update below passes it on for
                // writing.
                const FieldWrite written = StoreArchiveFieldText(a, record.s, value, f.target);
                // Only an article the closing message names needs its name.
                if (written != FieldWrite::Stored)
                    writes.Note(written, ElementNameForReport(a, record.s, element->CodiceInt));
                // Only a refused value keeps the record from being written. Other results that
                // differ from Stored are noted for the closing message, and the record is still
                // updated.
                if (written == FieldWrite::Refused)
                    continue;
                updates.Update(element, record.s);
            }
            // Writes what remains of the last block, and has to happen while the archive is still
            // open.
            updates.Flush();
            CHIUDI_ARC_REC(a);
        }
    }

    QString line;
    int event = 0;
    QString closing;
    switch (run.kind) {
    case kSalesAverage:
        line = QStringLiteral("Calcola la Media delle Vendite: ");
        line += run.choice == 1 ? quoted(QStringLiteral("alla data del: ") +
                                         DateToSystemText(QDateToDateValue(run.endDate)))
                                : quoted(QStringLiteral("alla data dell'ultima vendita"));
        event = kEventSalesAverageUpdate;
        closing = QStringLiteral("Aggiornamento Media Vendite terminato");
        break;
    case kMinimumStock:
        line = QStringLiteral("Calcola Scorta Minima ");
        event = kEventMinimumStockUpdate;
        closing = QStringLiteral("Aggiornamento Scorta Minima terminata");
        break;
    default:
        line = QStringLiteral("Calcola Quantità Iniziale: ");
        // The constant is logged as the user typed it, not as parsed: "5" appears as "utilizza:
        // 5". The other choices use the caption of the ticked button.
        line += run.choice == 4 ? quoted(QStringLiteral("utilizza: ") + run.constantText) : quoted(run.choiceCaption);
        event = kEventInitialQuantityUpdate;
        closing = QStringLiteral("Aggiornamento Quantità Iniziale terminata");
        break;
    }
    // Added before the article count, so the history shows that some articles were left unchanged.
    if (numericError)
        line += kNumericErrorNote;
    line += QStringLiteral(" dei ") + FormatSearchResultCount(a->PE());
    const QString history = SalesAverageHistoryFile(run.kind);
    // The same line goes to the session log and to the kind's history file, so the two can be
    // compared.
    LogSessionEventNamed(kSessionLogAreaWarehouse, history, line, event);
    AppendWarehouseHistoryLine(history, line);
    ReportNumericError(numericError, QString());
    // Write problems replace the plain notice with a warning that has the same closing text and
    // adds the details for the target field.
    if (!writes.Clean())
        ShowWarning(closing + QLatin1Char('\n') + writes.Message(GetArchiveFieldName(a, f.target)));
    else
        ShowInfo(closing);
    return outcome;
}

}  // namespace zel
