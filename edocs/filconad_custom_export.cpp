// The export of the current document with a custom FILCONAD layout: the value of every catalogue
// code and the records made of the layout's fields.
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_utils.h"
#include "documents/accounting_export.h"
#include "documents/article_lookup.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "edocs/filconad_export.h"
#include "edocs/filconad_layouts.h"

#include <cmath>

namespace zel {

namespace {

// Amounts, quantities and rates all pass through this one format before FormatCustomFilconadField
// fits them to a field, so a change here reaches every one of them. Group and document numbers use
// QString::number instead.
QString number(double x)
{
    return FormatNumber(30, false, x);
}

// The item of a "," list, empty beyond its end.
QString listItem(const QString& list, int index)
{
    // With the list "A,B,C" index 2 gives "C"; with "A" alone index 1 gives an empty text. Blanks
    // around the commas stay part of the items.
    const QStringList items = list.split(u',');
    return index < items.size() ? items[index] : QString();
}

bool isCreditNote()
{
    return CurrentDocumentHeader.REC.NotaCreditoOk;
}

// The records of the document as the layout makes them, held until every field is known to fit:
// a value a field cannot take is named, and no file is written.
class CustomWriter {
public:
    // The layout is held by reference, so the caller must keep it alive as long as the writer; the
    // two codes are copied.
    CustomWriter(const FilconadLayout& layout, const QString& supplierCode, const QString& secondField)
        : layout_(layout), supplier_(supplierCode), second_(secondField)
    {
        for (int k = 0; k < kPfcRecordKindCount; ++k)
            used_[size_t(k)] = FilconadUsedRowCount(layout_.Fields[size_t(k)]);
    }

    // A reference row opens a new group and makes no detail record. The rows item, DDT, item give,
    // in a layout that uses all kinds, header 1, detail, header 2, detail and one totals record. A
    // document without rows still gets its totals record.
    void writeRows()
    {
        for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
            QString ddtNumber, dateText;
            if (ParseFilconadReferenceRow(row->REC.DSCR, ddtNumber, dateText)) {
                writeHeader(ddtNumber, dateText);
                continue;
            }
            // Ordinary rows ahead of the first reference still need a header. The empty date makes
            // FilconadPointOfSale fall back on RISPOSTE3[5].
            if (!headerWritten_)
                writeHeader(QString(), QString());
            if (layout_.Used[kPfcDetail])
                writeRecord(kPfcDetail, row);
        }
        if (layout_.Used[kPfcTotals])
            writeRecord(kPfcTotals, nullptr);
    }

    const QStringList& records() const { return records_; }
    // The fields whose value the layout cannot hold ("name" = "value"), in the order met.
    const QStringList& misfits() const { return misfits_; }

private:
    // The members set here feed codes 302, 305, 306 and 311, so they must be filled before the
    // record is made. They are set even when the layout has no header record, because detail and
    // totals fields may ask for the same codes.
    void writeHeader(const QString& ddtNumber, const QString& dateText)
    {
        pointOfSale_ = FilconadPointOfSale(dateText);
        ddtNumber_ = TrimControlChars(ddtNumber);
        // The point of sale after the date is no part of it.
        const qsizetype pv = UpperCaseText(dateText).indexOf(QLatin1String("PV"));
        // For "12/03/24 PV 0042" the date keeps "12/03/24" and the point of sale is "0042". The
        // position found in the upper-case copy is used on the original text, so both must have
        // the same length.
        ddtDate_ = TrimControlChars(pv >= 0 ? dateText.left(pv) : dateText);
        ++group_;
        if (!layout_.Used[kPfcHeader])
            return;
        writeRecord(kPfcHeader, nullptr);
        // Set only after the record is made: code 382 asks the user for a number as long as this
        // is false, and setting it earlier would silence the question in the first header. The
        // answer replaces group_, so after an answer of 7 the next header is 8.
        headerWritten_ = true;
    }

    // Builds one record by joining the fields in layout order. Each value comes from the code
    // behind the field's name, then from the field's default if it is empty, and is last shaped to
    // the field's type and length.
    void writeRecord(int kind, const ARTC* row)
    {
        const std::vector<FilconadFieldRow>& fields = layout_.Fields[size_t(kind)];
        QString record;
        for (int i = 0; i < used_[size_t(kind)]; ++i) {
            const FilconadFieldRow& field = fields[size_t(i)];
            // A field without a name keeps -1, which no case answers, so it writes its default;
            // that is how a layout places constant text.
            int code = -1;
            if (IsNotBlank(field[kPfcName]))
                code = FilconadFieldCode(field[kPfcName], error_);
            QString value;
            bool listDefault = false;
            // Codes from 300 up belong to the document and may also stand in detail records.
            // Header and totals records send every code to headerValue, so a row code such as 3
            // gives nothing there and the default is used.
            if (code >= 300 || kind != kPfcDetail) {
                value = headerValue(code, field, listDefault);
            } else if (row) {
                value = detailValue(code, *row, field, listDefault);
            }
            // With listDefault set, the default is a list of choices and not a text to write. An
            // empty choice must then stay empty, or the whole list, commas included, would land in
            // the field.
            if (value.isEmpty() && !listDefault)
                value = field[kPfcDefault];
            bool wrong = false;
            // The text is appended even when it does not fit, so the remaining fields are still
            // checked and the user gets all the misfits of the document at once.
            record += FormatCustomFilconadField(value, field, layout_.NumericOption, wrong);
            if (wrong || error_)
                misfits_ << QStringLiteral("campo \"") + TrimControlChars(field[kPfcName]) + QStringLiteral("\" (") +
                                TrimControlChars(field[kPfcLength]) + QStringLiteral(" caratteri) = \"") +
                                TrimControlChars(value) + u'"';
            // Cleared after each field, so that a name that failed is not charged to the fields
            // after it.
            error_ = false;
        }
        records_ << record;
    }

    QString headerValue(int code, const FilconadFieldRow& field, bool& listDefault)
    {
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        const bool numeric = TrimControlChars(field[kPfcType]).toUpper() == QLatin1String("N");
        // Four codes serve each of four VAT buckets: rate, label, taxable amount and tax. Code 326
        // gives bucket (326 - 321) / 4 + 1 = 2 and remainder 1, the label of the second rate. The
        // arrays count from 0, while GetVatBucketTaxWithCentFix is given k counted from 1.
        if (code >= 321 && code <= 336) {
            const int k = (code - 321) / 4 + 1;
            switch ((code - 321) % 4) {
            case 0: return number(h.ALQ_IVA[size_t(k - 1)]);
            case 1: return GetVatCodeLabel(h.ALQ_IVA[size_t(k - 1)]);
            case 2: return number(h.TOTALI_IMP[size_t(k - 1)]);
            default: return number(GetVatBucketTaxWithCentFix(k));
            }
        }
        // Codes 349 to 381 reach RISPOSTE3[0] to [32] directly; 375 is therefore the same answer
        // as code 309, and 354 the one FilconadPointOfSale falls back on.
        if (code >= 349 && code <= 381)
            return h.RISPOSTE3[size_t(code - 349)];
        // Shared by codes 340 and 347. With 1000, 50, 2 and 100 in the order of the terms it is
        // 1148; code 347 adds a tax of 220 to make 1368, and code 339 instead adds a TOT_SCONTOF
        // of 30 to make 1178.
        const double net = h.TOT_IMPONIBILE + h.TOT_NON_SOGG - h.SPEBOLLI + h.TotaleAcconti;
        switch (code) {
        // The built-in "01" applies only when the layout gives no default; otherwise the empty
        // result lets writeRecord take the layout's own. Codes 314 and 1 work the same way.
        case 301: return IsBlank(field[kPfcDefault]) ? QStringLiteral("01") : QString();
        case 302: return QString::number(group_);
        case 303: return numeric ? QString::number(h.NUM_FATT) : GetDocumentNumberText();
        case 304: return FormatDateText(h.DGG, h.DMM, h.DAA);
        case 305: return ddtNumber_;
        case 306: return ddtDate_;
        case 307: return supplier_;
        case 309: return h.RISPOSTE3[26];
        case 310: return second_;
        case 311: return pointOfSale_;
        // The default lists three texts: for credit notes, for document kinds 1 and 5, and for the
        // rest. A credit note takes the first whatever its kind.
        case 313: {
            listDefault = true;
            const int item = isCreditNote() ? 0 : (CurrentDocumentKind == 1 || CurrentDocumentKind == 5) ? 1 : 2;
            return listItem(field[kPfcDefault], item);
        }
        case 314: return IsBlank(field[kPfcDefault]) ? QStringLiteral("EUR") : QString();
        case 316: return number(h.TOT_FATTURA);
        case 317: return number(h.TOT_IMPONIBILE);
        case 318: return number(h.TOT_IMPOSTA);
        case 319: return number(h.TOT_SCONTOF);
        case 320: return number(h.TOT_NON_SOGG);
        case 337: {
            // The discount is measured against the amount before it was taken off: 90 taxable and
            // 10 discount give 10 percent. A zero sum gives 0 instead of a division by zero.
            const double divisor = h.TOT_IMPONIBILE + h.TOT_SCONTOF;
            return number(IsZero(divisor) ? 0 : h.TOT_SCONTOF / divisor * 100);
        }
        case 338: return number(SumRowPackages(CurrentDocumentRows.head()));
        case 339: return number(h.TOT_IMPONIBILE + h.TOT_SCONTOF + h.TOT_NON_SOGG - h.SPEBOLLI + h.TotaleAcconti);
        case 340: return number(net);
        case 341: return number(h.TotaleMerce);
        case 342: return number(h.TotalePeso);
        case 343: return number(SumOrdinaryRowQuantities());
        case 344: return number(h.TotaleAcconti);
        case 345: return number(h.TotaleOmaggio);
        case 346: return number(GetDocumentGrossTotal());
        case 347: return number(net + h.TOT_IMPOSTA);
        case 348: return number(h.TOT_FATTURA - h.TOT_NON_SOGG);
        case 382:
            // Asked while the document has no header record yet.
            if (!headerWritten_)
                group_ = AskIntegerValue(QStringLiteral("Filconad"), QStringLiteral("Numero Progressivo"), group_);
            return QString::number(group_);
        default: return {};
        }
    }

    QString articleField(const ARTC& row, int role) { return articles_.field(row.REC.CODART, role); }

    QString detailValue(int code, const ARTC& row, const FilconadFieldRow& field, bool& listDefault)
    {
        const Rec_DettFatt2v& d = row.REC;
        const QString& defaults = field[kPfcDefault];
        // A row counts as priceless by a zero price or by its description; codes 12 and 13 choose
        // their list item by it.
        const bool priceless = IsZero(d.PRZ) || IsFreeGoodsRow(d.DSCR);
        if (code >= 26 && code <= 31)
            return d.ColAgg[size_t(code - 26)];
        // Codes 34 to 38 read the article roles 6 to 10.
        if (code >= 34 && code <= 38)
            return articleField(row, code - 28);
        switch (code) {
        case 1: return IsBlank(defaults) ? QStringLiteral("02") : QString();
        case 2: return QString::number(group_);
        case 3: return StripProductionVariantSuffix(d.CODART);
        case 4: return d.DSCR;
        case 5: return d.UM3;
        case 6: return number(d.QTA1);
        case 7: return number(FilconadNetUnitPrice(row));
        // The price is already rounded, and code 8 multiplies that rounded price, so the amount
        // agrees with the unit price in the same record.
        case 8: return number(d.QTA1 * FilconadNetUnitPrice(row));
        case 9: return articleField(row, 42);
        case 10:
            listDefault = true;
            return listItem(defaults, IsZero(ClampPercentBelow100(d.IVA3)) ? 0 : 1);
        case 11: return number(ClampPercentBelow100(d.IVA3));
        // The credit note is tested first, so a free row on a credit note takes item 0 and not
        // item 1.
        case 12:
            listDefault = true;
            return listItem(defaults, isCreditNote() ? 0 : priceless ? 1 : 2);
        case 13:
            listDefault = true;
            return listItem(defaults, priceless ? 0 : 1);
        case 21:
            listDefault = true;
            return listItem(defaults, isCreditNote() ? 0 : 1);
        case 22: return number(d.PRZ);
        case 24: return articleField(row, 2);
        case 25: return articleField(row, 14);
        case 33: return number(d.Ncolli);
        case 39: return articleField(row, 79);
        case 40: return articleField(row, 48);
        case 41: return articleField(row, 50);
        case 42: return articleField(row, 51);
        case 43: return articleField(row, 53);
        case 44: return articleField(row, 56);
        case 45: return articleField(row, 63);
        case 46: return articleField(row, 82);
        // Works together with code 48: a quantity of -3 is written there as 3, and item 0 here
        // carries the sign. Code 6 keeps the minus in the number itself.
        case 47:
            listDefault = true;
            return listItem(defaults, d.QTA1 < 0 || isCreditNote() ? 0 : 1);
        case 48: return number(std::fabs(d.QTA1));
        default: return {};
        }
    }

    const FilconadLayout& layout_;
    QString supplier_;
    QString second_;
    std::array<int, kPfcRecordKindCount> used_{};
    int group_ = 0;
    bool headerWritten_ = false;
    QString ddtNumber_;
    QString ddtDate_;
    QString pointOfSale_;
    FilconadArticles articles_;
    bool error_ = false;
    QStringList records_;
    QStringList misfits_;
};

}  // namespace

void ExportDocumentCustomFilconad(const QString& documentTag, const QString& supplierCode, const QString& secondField,
                                  int recordType)
{
    // Types up to 100 belong to the built-in layouts, so a direct call with one of them stops
    // here.
    if (recordType <= 100) {
        ShowErrorWithDetail(QStringLiteral("Tipo Tracciato Record errato (Tipo = "),
                            QString::number(recordType) + QStringLiteral(")"));
        return;
    }
    const QString layoutFile = GetCustomFilconadLayoutFile(recordType);
    FilconadLayout layout;
    // A listed layout whose file is gone writes nothing either.
    if (IsBlank(layoutFile) || !LoadFilconadLayout(layoutFile, layout)) {
        ShowErrorWithDetail(QStringLiteral("File Tracciato Record non definito (Tipo = "),
                            QString::number(recordType) + QStringLiteral(")"));
        return;
    }
    // writeRecord passes this option with every field. The layout is local to this call, so no
    // other export sees the change.
    layout.NumericOption = 3;
    WriteCustomFilconadRecords(documentTag, supplierCode, secondField, recordType, layoutFile, layout);
}

void WriteCustomFilconadRecords(const QString& documentTag, const QString& supplierCode, const QString& secondField,
                                int recordType, const QString& layoutFile, const FilconadLayout& layout)
{
    const QString path = BuildFilconadFileName(documentTag);
    if (IsBlank(layoutFile))
        ShowErrorWithDetail(QStringLiteral("Non esiste il file parametri per il Tipo Record = "),
                            QString::number(recordType));
    CustomWriter writer(layout, supplierCode, secondField);
    // All records are made before the user is asked and before the file is opened, so a misfit
    // leaves an existing file of that name untouched.
    writer.writeRows();
    if (!writer.misfits().isEmpty()) {
        // A field that cannot hold its value would send the other party a wrong record: nothing is
        // written, and the user is told which document, field and value.
        QStringList named = writer.misfits();
        // The value is part of each entry: the same value failing in ten rows is named once, two
        // different values of one field are named twice.
        named.removeDuplicates();
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        ShowError(QStringLiteral("Esportazione del documento N. ") + GetDocumentNumberText().trimmed() +
                  QStringLiteral(" del ") + FormatDateText(h.DGG, h.DMM, h.DAA) +
                  QStringLiteral(" non eseguita: valori che non entrano nel tracciato ") + layoutFile +
                  QStringLiteral(": ") + named.join(QStringLiteral("; ")));
        return;
    }
    TextFile file;
    // False means that the user declined or that the file could not be opened; nothing is written
    // in either case.
    if (!OpenFilconadFile(file, path, QStringLiteral("Confermi esportazione su File ")))
        return;
    for (const QString& record : writer.records())
        file.WriteLine(record);
    CloseFilconadFile(file);
}

}  // namespace zel
