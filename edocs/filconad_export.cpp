/*
 * Turns the current document into fixed-width text records of a built-in FILCONAD type, or hands
 * it to the Euritmo or custom export, as the settings or the document's own answers decide. Rows
 * are taken in list order: a description that starts with a DDT or DOC reference supplies the
 * delivery data for the rows after it, until the next reference. Header and rows are read from the
 * shared current document, which must be loaded first and stay unchanged during a run. The
 * built-in exports confirm, open, fill and close the file in that order. The custom export uses
 * the parsing, price, article and file helpers too.
 */
#include "edocs/filconad_export.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "edocs/euritmo_export_form.h"
#include "edocs/filconad_layouts.h"
#include "documents/filconad_settings.h"

#include <cmath>

namespace zel {

namespace {

// --- Field forms ------------------------------------------------------------------------------------

QString fieldN(const QString& text, int n, bool clean = true)
{
    return FormatFixedWidthText(text, n, true, clean);
}

// Fields are found by position alone, so a helper has to return exactly n characters; one more or
// less would shift everything after it in the record.
QString fieldR(const QString& text, int n, bool clean = false)
{
    return PadLeftBlanksCut(FormatFixedWidthText(text, n, false, clean), n);
}

QString fieldL(const QString& text, int n)
{
    return PadRightBlanksCut(text, n);
}

QString blanks(int n)
{
    return RepeatBlanks(n);
}

QString amount2(double x, int n)
{
    return fieldN(FormatAmountDigits2(x), n);
}

QString amount3(double x, int n)
{
    return fieldN(FormatAmountDigits3(x), n);
}

QString amount5(double x, int n)
{
    return fieldN(FormatAmountDigits5(x), n);
}

QString documentDateYyMmDd()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The year keeps its last two digits: 15 November 2024 gives "241115".
    return FormatTwoDigitsMod100(h.DAA) + FormatTwoDigitsPositive(h.DMM) + FormatTwoDigitsPositive(h.DGG);
}

bool isCreditNote()
{
    return CurrentDocumentHeader.REC.NotaCreditoOk;
}

// Type 6 does not use these letters; it writes "36" and "01" for the same distinction.
QString kindLetter()
{
    return isCreditNote() ? QStringLiteral("N") : QStringLiteral("F");
}

double vatRateBelow100(const ARTC& row)
{
    return ClampPercentBelow100(row.REC.IVA3);
}

// Pieces per package of the row's article, 1 when the article has none.
QString piecesPerPackage(FilconadArticles& articles, const ARTC& row)
{
    // An article that is not in the archive gives an empty field too, so it also counts as 1.
    const QString pieces = articles.field(row.REC.CODART, 42);
    return IsBlank(pieces) ? QStringLiteral("1") : pieces;
}

// The header and detail layouts that a built-in record type writes.
enum class HeaderLayout { Default, Type1, Type2, Type3, Type5, Type7 };
enum class DetailLayout { Default, Type1, Type2, Type3, Type4, Type7 };

// Header and detail layouts are chosen separately because record types share them differently:
// type 4 has the header of type 2 with a detail of its own, and type 5 the reverse. Types without
// a case, such as 0, take the default in both.
HeaderLayout headerLayoutOf(int type)
{
    switch (type) {
    case 1: return HeaderLayout::Type1;
    case 2:
    case 4:
    case 8:
    case 10: return HeaderLayout::Type2;
    case 3: return HeaderLayout::Type3;
    case 5: return HeaderLayout::Type5;
    case 7: return HeaderLayout::Type7;
    default: return HeaderLayout::Default;
    }
}

// Must be kept in step with headerLayoutOf: a new record type needs a case in both, or one of its
// records silently takes the default layout.
DetailLayout detailLayoutOf(int type)
{
    switch (type) {
    case 1: return DetailLayout::Type1;
    case 2:
    case 5:
    case 8:
    case 10: return DetailLayout::Type2;
    case 3: return DetailLayout::Type3;
    case 4: return DetailLayout::Type4;
    case 7: return DetailLayout::Type7;
    default: return DetailLayout::Default;
    }
}

// One export of the built-in layouts 0..100 into an open file.
class StandardWriter {
public:
    // The file is held by reference and must be open before writeRows. Document number and date
    // are read once here and repeated in every header.
    StandardWriter(TextFile& file, const QString& supplierCode, const QString& secondField, int recordType)
        : file_(file), supplier_(supplierCode), second_(secondField), type_(recordType),
          documentNumber_(GetDocumentNumberText()), documentDate_(documentDateYyMmDd())
    {
    }

    // Each record goes to the file as soon as it is made, so an interrupted run leaves the earlier
    // records behind. There is no totals record.
    void writeRows()
    {
        for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
            QString number, dateText;
            if (ParseFilconadReferenceRow(row->REC.DSCR, number, dateText)) {
                writeHeader(number, dateText);
                continue;
            }
            // Rows that come before any reference get a header with an empty DDT number and date,
            // so no detail record stands without a header.
            if (!headerWritten_)
                writeHeader(QString(), QString());
            file_.WriteLine(detailRecord(*row));
        }
    }

private:
    void writeHeader(const QString& ddtNumber, const QString& dateText)
    {
        // headerRecord reads pointOfSale_ and group_, so both are set before it is called. The
        // counter starts at 0, which makes the first header group 1.
        pointOfSale_ = FilconadPointOfSale(dateText);
        headerWritten_ = true;
        ++group_;
        file_.WriteLine(headerRecord(ddtNumber, FilconadDdtDate(dateText)));
    }

    // The part common to all layouts takes 31 characters: 2, 5, 6, 6, 6 and 6. The switch adds 97
    // for a record of 128, or 69 in Type3 for a record of 100; a changed width has to be made up
    // by blanks within the same case.
    QString headerRecord(const QString& ddtNumber, const QString& ddtDate) const
    {
        const HeaderLayout layout = headerLayoutOf(type_);
        const QString answer27 = CurrentDocumentHeader.REC.RISPOSTE3[26];
        const double total = CurrentDocumentHeader.REC.TOT_FATTURA;
        QString r;
        r.reserve(128);
        r += QStringLiteral("01");
        // Detail records repeat this number, which ties them to their header. Type7 leaves it
        // blank in both records.
        r += layout == HeaderLayout::Type7 ? blanks(5) : fieldN(QString::number(group_), 5);
        r += fieldN(documentNumber_, 6);
        r += documentDate_;
        r += fieldN(ddtNumber, 6);
        r += fieldR(ddtDate, 6, true);
        switch (layout) {
        case HeaderLayout::Default:
            // The widths 9, 6, 13, 1, 21, 11, 23 and 13 add up to 97.
            r += blanks(9) + fieldR(supplier_, 6) + blanks(13) + kindLetter() + blanks(21) + fieldR(answer27, 11)
                 + blanks(23) + amount2(total, 13);
            break;
        case HeaderLayout::Type1:
            r += blanks(9) + fieldR(supplier_, 6) + blanks(1) + fieldR(answer27, 6) + blanks(24)
                 + fieldR(pointOfSale_, 15) + blanks(1) + kindLetter() + QStringLiteral("EUR") + blanks(18)
                 + amount2(total, 13);
            break;
        case HeaderLayout::Type2:
            r += fieldR(supplier_, 15) + blanks(1) + fieldR(answer27, 15) + fieldR(second_, 15)
                 + fieldR(pointOfSale_, 15) + blanks(1) + kindLetter() + QStringLiteral("EUR") + blanks(31);
            break;
        case HeaderLayout::Type3:
            // The shorter record: 15, 31, 15 and 8 make 69.
            r += fieldR(supplier_, 15) + blanks(31) + fieldR(pointOfSale_, 15) + blanks(8);
            break;
        case HeaderLayout::Type5:
            r += blanks(46) + fieldR(pointOfSale_, 15) + blanks(2) + QStringLiteral("EUR") + blanks(31);
            break;
        case HeaderLayout::Type7:
            r += blanks(55) + fieldN(pointOfSale_, 6, false) + blanks(36);
            break;
        }
        return r;
    }

    // Up to the line amount the layouts share the same 79 positions and differ only in how these
    // are filled. The tail brings the record to 128 characters, or to 100 in Type3 and Type4.
    QString detailRecord(const ARTC& row)
    {
        const DetailLayout layout = detailLayoutOf(type_);
        const Rec_DettFatt2v& d = row.REC;
        const double rate = vatRateBelow100(row);
        const bool freeGoods = IsFreeGoodsRow(d.DSCR);
        // Wider than freeGoods, since a zero price alone is enough. Type7 tests freeGoods only, so
        // its rows with a zero price but an ordinary description stay "1".
        const bool priceless = IsZero(d.PRZ) || freeGoods;
        const double price = FilconadNetUnitPrice(row);
        // Type2 writes quantity and amount without a sign and flags the minus further on. A
        // quantity of -3 at price 2 gives 3 and 6 there, with "1" in the flag; other layouts carry
        // -3 and -6 to the number format.
        const double quantity = layout == DetailLayout::Type2 ? std::fabs(d.QTA1) : d.QTA1;
        const double lineAmount = price * quantity;
        const QString vatRate = fieldN(FormatNumber(0, true, rate), 2);
        // Tests the same limited rate that vatRate prints, so flag and printed rate cannot
        // disagree.
        const QString vatZero = IsZero(rate) ? QStringLiteral("1") : blanks(1);

        QString r;
        r.reserve(128);
        r += QStringLiteral("02");
        r += layout == DetailLayout::Type7 ? blanks(5) : fieldN(QString::number(group_), 5);
        switch (layout) {
        case DetailLayout::Type1: r += fieldN(d.CODART, 15, false); break;
        case DetailLayout::Type2:
            // Types 8 and 10 replace the row's code with the article's field of role 2; an article
            // missing from the archive leaves that code empty.
            r += fieldR(type_ == 8 || type_ == 10 ? articles_.field(d.CODART, 2) : StripProductionVariantSuffix(d.CODART),
                        15);
            break;
        case DetailLayout::Type3:
        case DetailLayout::Type7: r += fieldL(d.CODART, 15); break;
        default: r += fieldR(d.CODART, 15); break;
        }
        r += fieldL(d.DSCR, 30);
        r += layout == DetailLayout::Type7 ? fieldL(d.UM3, 2) : fieldR(d.UM3, 2);
        r += amount2(quantity, 7);
        const bool twoDecimalPrice = layout == DetailLayout::Type4 || (layout == DetailLayout::Type2 && type_ == 10);
        // The choice changes the number of decimals but not the width, which is 9 either way, so
        // the later positions hold.
        r += twoDecimalPrice ? amount2(price, 9) : amount3(price, 9);
        const bool twoDecimalAmount = layout == DetailLayout::Type1 || layout == DetailLayout::Type3
                                      || layout == DetailLayout::Type7
                                      || (layout == DetailLayout::Type2 && type_ == 10);
        r += twoDecimalAmount ? amount2(lineAmount, 9) : amount3(lineAmount, 9);
        // Type7 has a tail of its own, 49 characters long, and returns before the VAT block that
        // the other layouts share.
        if (layout == DetailLayout::Type7) {
            r += blanks(1) + fieldN(piecesPerPackage(articles_, row), 3) + blanks(1) + vatRate + blanks(1);
            // Credit note comes before free goods: a free row on a credit note is "2", not "6".
            r += isCreditNote() ? QStringLiteral("2") : freeGoods ? QStringLiteral("6") : QStringLiteral("1");
            r += blanks(40);
            return r;
        }
        r += QStringLiteral("0000") + vatZero + vatRate + blanks(1);
        // Used by all the remaining layouts except Type3, which writes no goods kind but marks
        // credit notes with "R".
        const QString freeKind =
            layout == DetailLayout::Type2 || layout == DetailLayout::Type4 ? QStringLiteral("6") : QStringLiteral("2");
        switch (layout) {
        case DetailLayout::Type2:
            r += (priceless ? freeKind : QStringLiteral("1")) + blanks(17);
            // Either condition sets the flag once: a negative row on a credit note is also "1",
            // the two do not cancel out.
            r += d.QTA1 < 0 || isCreditNote() ? QStringLiteral("1") : blanks(1);
            r += blanks(22);
            break;
        case DetailLayout::Type3:
            r += (isCreditNote() ? QStringLiteral("R") : blanks(1)) + blanks(12);
            break;
        case DetailLayout::Type4:
            r += (priceless ? freeKind : QStringLiteral("1")) + blanks(12);
            break;
        default:
            r += (priceless ? freeKind : QStringLiteral("1")) + blanks(40);
            break;
        }
        return r;
    }

    TextFile& file_;
    QString supplier_;
    QString second_;
    int type_;
    QString documentNumber_;
    QString documentDate_;
    int group_ = 0;
    bool headerWritten_ = false;
    QString pointOfSale_;
    FilconadArticles articles_;
};

// The Coop point of sale: a six-character code gets "01".
QString coopPointOfSale(const QString& code)
{
    // "123456" becomes "12345601", which fills the eight positions of the type 6 record. Codes of
    // any other length are only trimmed.
    const QString trimmed = TrimControlChars(code);
    return trimmed.size() == 6 ? trimmed + QStringLiteral("01") : trimmed;
}

QString confirmQuestion()
{
    return QStringLiteral("Confermi esportazione su Filconad ");
}

}  // namespace

// --- Shared pieces ----------------------------------------------------------------------------------------

const ELEM* FilconadArticles::find(const QString& code)
{
    // A code that was searched without success is kept as null and counts as known, so it is not
    // searched again for each of its rows. The pointers are not owned here.
    const auto known = found_.constFind(code);
    if (known != found_.constEnd())
        return *known;
    const ELEM* article = FindArticle(code, 1);
    found_.insert(code, article);
    return article;
}

QString FilconadArticles::field(const QString& code, int role)
{
    const ELEM* article = find(code);
    return article ? GetElementPredefinedValueTrim(ArticlesArchive.get(), article, role) : QString();
}

// Takes "DDT N. 123 del 12/03/24" apart into "123" and "12/03/24". On false both outputs are left
// as they were; the type 6 export relies on this to carry the last reference over the rows that
// follow.
bool ParseFilconadReferenceRow(const QString& description, QString& ddtNumber, QString& dateText)
{
    const QString collapsed = CollapseDoubleBlanks(description);
    const QString start = UpperCaseText(collapsed.left(6));
    if (start != QLatin1String("DDT N.") && start != QLatin1String("DOC N."))
        return false;
    const QString rest = TrimControlChars(collapsed.mid(6, 300));
    const qsizetype blank = rest.indexOf(u' ');
    // Without a blank the number is empty and the date starts at the fifth character.
    ddtNumber = blank < 0 ? QString() : KeepDigits(rest.left(blank));
    // The five characters skipped are the blank, a three-letter word such as "del" and the next
    // blank: in "123 del 12/03/24" the blank is at 3 and the date starts at 8.
    dateText = rest.mid(blank + 5, 100);
    return true;
}

QString FilconadPointOfSale(const QString& dateText)
{
    // In "12/03/24 pv 0042" the mark is found in either case and "0042" is returned. Without a
    // mark, an empty date text included, the document's own answer is used.
    const qsizetype pv = UpperCaseText(dateText).indexOf(QLatin1String("PV"));
    if (pv >= 0)
        return TrimControlChars(dateText.mid(pv + 2, 30));
    return CurrentDocumentHeader.REC.RISPOSTE3[5];
}

QString FilconadDdtDate(const QString& dateText)
{
    // A short text without a slash is taken as already in record form: "240312" and an empty text
    // come back unchanged, while "1/3/24", also six long, is converted because of its slashes.
    if (dateText.size() <= 6 && !dateText.contains(u'/'))
        return dateText;
    // The point of sale that may follow the date is no part of it.
    const qsizetype pv = UpperCaseText(dateText).indexOf(QLatin1String("PV"));
    return DateTextToYyMmDd(pv >= 0 ? dateText.left(pv) : dateText);
}

double FilconadNetUnitPrice(const ARTC& row)
{
    const Rec_DettFatt2v& d = row.REC;
    // Discounts are applied first, then the VAT is taken out if the prices include it: 122 at 22
    // percent without discounts gives 100. Rounding comes last, and callers multiply the rounded
    // result by the quantity.
    double price = d.PRZ * GetDiscountFactor(d.SC1, d.SC2, d.SC_3);
    if (PricesIncludeVat())
        price /= PercentToFactor(d.IVA3);
    return RoundByFormatCode(15, false, price);
}

bool OpenExchangeOutputFile(TextFile& file, const QString& path)
{
    // Up to three attempts are made, and only the last failure is reported. With SingleFile the
    // records are added to what the file already holds; otherwise each export replaces its
    // content.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const bool opened = FilconadSettings.SingleFile ? file.OpenAppendOrCreate(path) : file.OpenRewrite(path);
        // Taken after failed and successful attempts alike, so that no result is left over for a
        // later check.
        TakeIOResult();
        if (opened)
            return true;
    }
    ShowErrorWithDetail(QStringLiteral("Scrittura su "), path);
    return false;
}

bool OpenFilconadFile(TextFile& file, const QString& path, const QString& question)
{
    // The question comes before any access to the file, so a "no" leaves an existing one as it
    // was. Callers treat it just like a failed opening.
    if (!AskYesNoWithDetail(question, QStringLiteral("\"") + path + QStringLiteral("\"")))
        return false;
    return OpenExchangeOutputFile(file, path);
}

void CloseFilconadFile(TextFile& file)
{
    const QString path = file.path();
    // Closing can fail too, for instance when the last data cannot be written. The exception then
    // skips the final message, which is shown only for a file that closed properly.
    if (!file.Close())
        throw IoError(QStringLiteral("Scrittura"), path, TakeIOResult());
    TakeIOResult();
    ShowInfo(QStringLiteral("Fine scrittura su file"));
}

// --- The export ----------------------------------------------------------------------------------------------

void ExportDocumentToFilconad(const QString& documentTag)
{
    QString data;
    int recordType = 0;
    // Supplier data and record type are switched together: either both come from the document's
    // answers or both from the settings.
    if (FilconadSettings.PerDocumentCodes) {
        data = CurrentDocumentHeader.REC.RISPOSTE3[27];
        recordType = ParseIntegerOrWarn(CurrentDocumentHeader.REC.RISPOSTE3[28]);
    } else {
        data = FilconadSettings.SupplierCode;
        recordType = FilconadSettings.RecordType;
    }
    // Each call takes the next "|" part off the front of data, so the order matters: "1234|99"
    // gives supplier code 1234 and second field 99.
    const QString supplierCode = TakePipeField(data);
    const QString secondField = TakePipeField(data);
    // Types 9 and 6 have routines of their own and must be tested before the range up to 100,
    // which contains them.
    if (recordType == 9)
        StartEuritmoInvoicExport(supplierCode);
    else if (recordType == 6)
        WriteFilconadType6Records(documentTag, supplierCode);
    else if (recordType <= 100)
        WriteFilconadStandardRecords(documentTag, supplierCode, secondField, recordType);
    else
        ExportDocumentCustomFilconad(documentTag, supplierCode, secondField, recordType);
}

void WriteFilconadStandardRecords(const QString& documentTag, const QString& supplierCode, const QString& secondField,
                                  int recordType)
{
    const QString path = BuildFilconadFileName(documentTag);
    // Types 11 to 100 are reported but not stopped: they go on with the default header and detail
    // layouts if the user confirms.
    if (recordType > 10)
        ShowErrorWithDetail(QStringLiteral("Tracciato Record non previsto = "), QString::number(recordType));
    TextFile file;
    if (!OpenFilconadFile(file, path, confirmQuestion()))
        return;
    // Created only once the file is open, because writeRows writes to it directly.
    StandardWriter writer(file, supplierCode, secondField, recordType);
    writer.writeRows();
    CloseFilconadFile(file);
}

// This type has no header records. Supplier, document and delivery data are repeated in every
// row's record of 128 characters, and reference rows only change the delivery part.
void WriteFilconadType6Records(const QString& documentTag, const QString& supplierCode)
{
    const QString path = BuildFilconadFileName(documentTag);
    TextFile file;
    if (!OpenFilconadFile(file, path, confirmQuestion()))
        return;
    const QString supplier = fieldR(supplierCode, 6);
    const QString documentDate = fieldN(documentDateYyMmDd(), 6);
    const QString documentNumber = fieldN(GetDocumentNumberText(), 6);
    const QString kindCode = isCreditNote() ? QStringLiteral("36") : QStringLiteral("01");
    QString ddtNumber;
    QString ddtDate;
    // Holds until a reference row replaces it; rows before the first reference carry this point of
    // sale with an empty DDT number and date.
    QString pointOfSale = coopPointOfSale(CurrentDocumentHeader.REC.RISPOSTE3[5]);
    FilconadArticles articles;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        QString dateText;
        // ddtNumber lives outside the loop and is changed only by a reference row, so each item
        // row writes the number of the last one.
        if (ParseFilconadReferenceRow(row->REC.DSCR, ddtNumber, dateText)) {
            ddtDate = FilconadDdtDate(dateText);
            pointOfSale = coopPointOfSale(FilconadPointOfSale(dateText));
            continue;
        }
        const Rec_DettFatt2v& d = row->REC;
        QString r;
        r.reserve(128);
        r += supplier + documentDate + documentNumber + fieldN(ddtDate, 6) + fieldN(ddtNumber, 5);
        r += fieldR(pointOfSale, 8) + kindCode + fieldR(d.CODART, 6, true);
        // The unit price has five decimals here, and no line amount is written.
        r += amount2(d.QTA1, 7) + fieldN(piecesPerPackage(articles, *row), 4) + amount5(FilconadNetUnitPrice(*row), 9);
        r += fieldL(d.DSCR, 30) + QStringLiteral("1") + blanks(32);
        file.WriteLine(r);
    }
    CloseFilconadFile(file);
}

}  // namespace zel
