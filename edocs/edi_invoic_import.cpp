/*
 * Fills the current document's header and detail rows from a text file of fixed columns, working
 * line by line. ImportEdiInvoicFile empties the document, then an InvoicReader picks a handler by
 * the first three characters of each line, and the handler cuts its fields by column and writes
 * them into the shared header and rows. Order counts: DES, TAX and ALD change the last row, so
 * they must follow their DET, and TMA looks at what ALT has already stored. Bad numbers and dates
 * do not stop the reading; they are kept in the reader and judged after the file is closed.
 */
#include "edocs/edi_invoic_import.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "edocs/euritmo_fields.h"
#include "documents/document_parameters.h"

#include <QDate>

#include <cmath>

namespace zel {

namespace {

// Must not exceed the length of ALQ_IVA and TOTALI_IMP, which iva() indexes with no other check.
constexpr int kVatBucketCount = 4;

// Serves one file: the VAT count, the last delivery note and the error fields are not reset by
// read(), so each import needs a new reader.
class InvoicReader {
public:
    InvoicReader(RecArchivio* archive, bool& newParty) : archive_(archive), newParty_(newParty) {}

    void read(TextFile& file)
    {
        // pat() takes a list shorter than three characters as the sign that no PAT has been read
        // yet.
        h().sScadDoc.clear();
        while (!file.AtEnd()) {
            line_ = TrimControlChars(file.ReadLine());
            if (line_.isEmpty())
                continue;
            record(line_.left(3).toUpper());
        }
        // The list starts as "-" and each skipped tag adds itself and a dash, as in "-XYZ-", so
        // more than two characters means something was skipped.
        if (unknown_.size() > 2)
            ShowWarning(QStringLiteral("Vi sono dei recond non importati: ") + unknown_);
    }

    bool numericError = false;
    // Why a date refuses the file: the first that is no day of the calendar ("BGM 31/02/2026"), or
    // the document date missing; empty when every date is one.
    QString badDate;

private:
    // A date written yyyymmdd: a day the calendar has, or named in badDate. An empty one is taken
    // only where the record may leave it out.
    void checkDate(const QString& tag, const QString& yyyymmdd, bool required)
    {
        // The first bad date is the one reported; later ones do not replace it.
        if (!badDate.isEmpty() || (yyyymmdd.isEmpty() && !required))
            return;
        if (yyyymmdd.isEmpty()) {
            badDate = QStringLiteral("manca la data del documento (") + tag + u')';
            return;
        }
        bool ok = yyyymmdd.size() == 8;
        for (const QChar c : yyyymmdd)
            ok = ok && c.isDigit();
        // "20260231" has eight digits but fails in QDate, and is shown as 31/02/2026; a text of
        // another form is shown as it was read.
        if (!ok || !QDate(yyyymmdd.left(4).toInt(), yyyymmdd.mid(4, 2).toInt(), yyyymmdd.mid(6, 2).toInt()).isValid())
            badDate = QStringLiteral("il file contiene una data che non esiste (") + tag + u' ' +
                      (ok ? yyyymmdd.mid(6, 2) + u'/' + yyyymmdd.mid(4, 2) + u'/' + yyyymmdd.left(4) : yyyymmdd) + u')';
    }

    static Rec_TestFatt2v& h() { return CurrentDocumentHeader.REC; }

    // Positions count from 1, as mid() does from 0. A line that ends before the position gives an
    // empty text, so a record may be cut short after its last used field.
    QString text(int position, int length) const { return TrimControlChars(line_.mid(position - 1, length)); }

    // Digits only; anything else is a numeric error and reads as 0.
    qint64 digits(const QString& t)
    {
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const qint64 value = t.toLongLong(&ok);
        // toLongLong would accept a sign, but here the sign has its own column and is handled by
        // amount().
        if (!ok || t.startsWith(u'+') || t.startsWith(u'-')) {
            numericError = true;
            return 0;
        }
        return value;
    }

    // The decimal point is implied: "0220000" with 4 decimals splits into "022" and "0000", giving
    // 22. The fraction is divided by ten to the power of its own length.
    double fixedPoint(const QString& t, int decimals)
    {
        const QString whole = t.left(std::max<qsizetype>(t.size() - decimals, 0));
        const QString fraction = t.right(decimals);
        return double(digits(whole)) + double(digits(fraction)) / std::pow(10.0, fraction.size());
    }

    // A sign character, integer digits and three decimals.
    double amount(int position)
    {
        const QString t = text(position, 16);
        if (t.isEmpty())
            return 0;
        // The first character is dropped as the sign, and only a minus changes the value:
        // "+000000000012500" gives 12 and 500 thousandths, so 12.5.
        const double value = fixedPoint(t.mid(1), 3);
        return t.at(0) == u'-' ? -value : value;
    }

    double percentage(int position) { return fixedPoint(text(position, 7), 4); }

    static QString slashDate(const QString& yyyymmdd) { return CompactDateToSlashText(yyyymmdd); }

    void setItem(int n, const QString& value)
    {
        // Field n of the map holds the number of the answer that receives the value, counted from
        // 1, so answer 1 goes to element 0. A blank field or a number outside 1-33 leaves the
        // value out.
        const QString field = PipeFieldAt(EuritmoDataItemMap(kEuritmoInvoic), n);
        if (IsBlank(field))
            return;
        const int answer = ParseIntegerOrWarn(field);
        if (answer >= 1 && answer <= 33)
            h().RISPOSTE3[size_t(answer - 1)] = value;
    }

    void record(const QString& tag)
    {
        if (tag == u"BGM")
            bgm();
        else if (tag == u"NAS")
            return;
        else if (tag == u"NAI")
            nai();
        else if (tag == u"FTX")
            setItem(3, text(7, 350));
        else if (tag == u"PAT")
            pat();
        else if (tag == u"DET")
            det();
        else if (tag == u"DES") {
            if (ARTC* row = CurrentDocumentRows.tail())
                row->REC.DSCR = text(4, 175);
        } else if (tag == u"TAX") {
            if (ARTC* row = CurrentDocumentRows.tail()) {
                // The rate is stored before the price is scaled because the factor is computed
                // from it; PRZ must already hold the price read by det().
                row->REC.IVA3 = percentage(45);
                if (PricesIncludeVat())
                    row->REC.PRZ *= PercentToFactor(row->REC.IVA3);
            }
        } else if (tag == u"ALD") {
            if (ARTC* row = CurrentDocumentRows.tail()) {
                const double percent = percentage(67);
                // SC1 is a discount, so a charge, marked "C", goes in with its sign reversed: a 10
                // percent charge becomes -10.
                row->REC.SC1 = text(4, 3) == u"C" ? -percent : percent;
            }
        } else if (tag == u"NAD")
            nad();
        else if (tag == u"FTT")
            setItem(8, text(7, 350));
        else if (tag == u"ALT")
            alt();
        else if (tag == u"IVA")
            iva(tag);
        else if (tag == u"TMA")
            tma();
        else
            unknown_ += tag + u'-';
    }

    void bgm()
    {
        const QString code = text(57, 35);
        const QString qualifier = text(92, 4);
        setItem(9, code.isEmpty() && qualifier.isEmpty() ? QString() : code + QStringLiteral(" $ ") + qualifier);
        SetAlphanumericDocumentNumber(text(116, 35));
        h().DAA = std::uint16_t(digits(text(151, 4)));
        h().DMM = std::uint16_t(digits(text(155, 2)));
        h().DGG = std::uint16_t(digits(text(157, 2)));
        checkDate(QStringLiteral("BGM"), text(151, 8), true);
        h().NotaCreditoOk = text(110, 6).toUpper() == u"NOTACC";
    }

    void nai()
    {
        Rec_TestFatt2v& d = h();
        QString name = text(24, 70);
        // Kept whole for the search by name below, since TakeWrappedLine leaves in name only the
        // part for the second line.
        const QString fullName = name;
        QString first;
        TakeWrappedLine(name, 45, first);
        d.DestFattNom1 = TrimControlChars(first);
        d.DestFattNom2 = TrimControlChars(name);
        d.DestFattInd = text(94, 70);
        d.DestFattCit = text(164, 35);
        d.Prov = text(199, 9);
        d.Cap = text(208, 9);
        d.PartitaIva = text(220, 35);
        d.CodiceFisc = text(290, 35);

        // Cleared so that an element selected earlier cannot pass for a match. The VAT number is
        // tried first, then the fiscal code, then the name, each only while nothing has been
        // found.
        archive_->PElemtr = nullptr;
        if (IsNotBlank(d.PartitaIva))
            FindElementByFieldValue(archive_, d.PartitaIva, 9);
        if (!archive_->PElemtr && IsNotBlank(d.CodiceFisc))
            FindElementByFieldValue(archive_, d.CodiceFisc, 10);
        if (!archive_->PElemtr)
            FindElementByTwoFields(archive_, fullName, 1, 2);
        if (archive_->PElemtr) {
            d.NOMECLIFATT = archive_->PElemtr->CodiceInt;
            newParty_ = false;
        } else {
            newParty_ = true;
        }
    }

    void pat()
    {
        QString& list = h().sScadDoc;
        // The first PAT starts the list and supplies the payment and bank texts; later ones add
        // only a due date and its amount.
        if (list.size() < 3) {
            list = QStringLiteral("000|");
            setItem(1, text(53, 35));
            setItem(2, text(123, 35));
            // The bank field is split at its first two dashes: "A-B-C" fills items 4, 5 and 6 with
            // A, B and C, and further dashes stay in the last.
            QString bank = text(88, 35);
            setItem(4, TrimControlChars(TakeFieldBefore(bank, QStringLiteral("-"))));
            setItem(5, TrimControlChars(TakeFieldBefore(bank, QStringLiteral("-"))));
            setItem(6, TrimControlChars(bank));
        }
        // The three leading digits count the due dates and must match the pairs that follow: a
        // second PAT turns "001|" into "002|" before adding its own.
        const int count = list.left(3).toInt() + 1;
        list = FormatIntZeroPadded(count, 3) + list.mid(3);
        checkDate(QStringLiteral("PAT"), text(7, 8), false);
        list += AppendPipeField(slashDate(text(7, 8)));
        list += AppendPipeField(FormatNumber(DocumentTotalsFormatCode, false, amount(27)));
    }

    void det()
    {
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = text(92, 35);
        row.REC.QTA1 = amount(184);
        row.REC.UM3 = text(181, 3);
        row.REC.PRZ = amount(222);
        AppendDetailRow(row);
    }

    void nad()
    {
        const QString number = text(220, 35);
        const QString date = text(255, 8);
        // Consecutive records naming the same delivery note give a single reference line; only the
        // last note is remembered.
        if ((number.isEmpty() && date.isEmpty()) || (number == deliveryNumber_ && date == deliveryDate_))
            return;
        checkDate(QStringLiteral("NAD"), date, false);
        deliveryNumber_ = number;
        deliveryDate_ = date;
        FindElementByTwoFields(archive_, text(24, 70), 1, 2);
        QString description = QStringLiteral("DDT N.") + number + QStringLiteral(" del ") + slashDate(date) + u';';
        if (const ELEM* element = archive_->PElemtr)
            description += QStringLiteral(" PV ") + GetElementPredefinedText(archive_, element, 8);
        ARTC row;
        InitDetailRow(row);
        row.REC.DSCR = description;
        // Goes above the row it refers to, which was added by the preceding DET. That row also
        // stays last, so TAX and ALD records still to come reach it and not this description.
        InsertDetailRowBeforeLast(row);
    }

    void alt()
    {
        Rec_TestFatt2v& d = h();
        const QString indicator = text(4, 3);
        const QString code = text(45, 6).toUpper();
        const double value = amount(51);
        const double percent = percentage(67);
        if (indicator == u"C") {
            if (code == u"FG") {
                d.TrasportoDoc = value;
                d.TotTrasportoDoc = float(value);
            } else if (code == u"VEJ" || code == u"SER") {
                d.SPEVARIE = value;
            } else if (code == u"FI") {
                d.SPEBOLLI = value;
            } else if (code == u"X13" && DocumentParameters.WithholdingEnabled) {
                // An amount or percentage stored here keeps tma() from taking the withholding from
                // the totals record. With withholding disabled, the record is ignored without a
                // message.
                d.TotaleRitAcc = value;
                d.PercRitAcc = float(percent);
            } else if (code.isEmpty() && DocumentParameters.WithholdingEnabled) {
                d.TotaleContrb = value;
                d.PercContrb3 = float(percent);
            }
        } else if (indicator == u"A") {
            if (code == u"TD")
                d.ScontoPercAgg = percent;
            else if (code == u"DI")
                d.ScontoPerc1 = percent;
        }
    }

    // The header has four buckets: a further IVA record is left out and reported with the
    // records not imported.
    void iva(const QString& tag)
    {
        if (vatRecords_ >= kVatBucketCount) {
            unknown_ += tag + u'-';
            return;
        }
        h().ALQ_IVA[size_t(vatRecords_)] = percentage(45);
        h().TOTALI_IMP[size_t(vatRecords_)] = amount(52);
        ++vatRecords_;
    }

    void tma()
    {
        Rec_TestFatt2v& d = h();
        d.TOT_IMPOSTA = amount(20);
        d.TOT_IMPONIBILE = amount(36);
        d.TotaleMerce = amount(52);
        d.TotaleAcconti = amount(68);
        d.TOT_FATTURA = amount(84);
        // Used only when ALT gave neither amount nor percentage. The percentage is worked out from
        // the taxable total, 200 on 1000 giving 20, and is 0 when that total is zero.
        if (IsZero(d.TotaleRitAcc) && IsZero(d.PercRitAcc)) {
            d.TotaleRitAcc = amount(218);
            if (IsNonZero(d.TotaleRitAcc))
                d.PercRitAcc = float(IsZero(d.TOT_IMPONIBILE) ? 0 : d.TotaleRitAcc / d.TOT_IMPONIBILE * 100);
        }
    }

    RecArchivio* archive_;
    // The caller's own flag, set only by nai(): a file with no NAI record leaves it false.
    bool& newParty_;
    QString line_;
    QString unknown_ = QStringLiteral("-");
    QString deliveryNumber_;
    QString deliveryDate_;
    int vatRecords_ = 0;
};

}  // namespace

bool ImportEdiInvoicFile(RecArchivio* partyArchive, bool& newParty, const QString& path)
{
    // Done before any check, so a missing archive or file also leaves the current document empty.
    ClearDocumentHeader();
    FreeDetailRows();
    newParty = false;
    if (partyArchive == nullptr)
        return false;
    TextFile file;
    const bool opened = file.OpenRead(path);
    TakeIOResult();
    if (!opened) {
        ShowWarning(QStringLiteral("File [") + path + QStringLiteral("] non trovato"));
        return false;
    }
    InvoicReader reader(partyArchive, newParty);
    reader.read(file);
    file.Close();
    TakeIOResult();
    // The header and rows are already filled by now, so after false the caller must not store the
    // current document.
    if (!reader.badDate.isEmpty()) {
        ShowWarning(QStringLiteral("Importazione: [") + path +
                    QStringLiteral("] non riuscita: ") + reader.badDate);
        return false;
    }
    // Unlike a bad date, an unreadable number does not fail the import: it was read as 0 and the
    // document is kept.
    ReportNumericError(reader.numericError, QStringLiteral("Importazione: ") + path);
    return true;
}

}  // namespace zel
