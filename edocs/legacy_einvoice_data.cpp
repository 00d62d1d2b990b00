/*
 * Turns a text file holding one value per line into an EInvoiceFormData, or into that form's
 * packed text. Nothing in the file names its values, so the order of the reads is the format:
 * single values first, a marker line, then eight tables whose rows each end with the same marker.
 * LegacyReader supplies the lines and collects numeric errors. The loader works on a copy of the
 * caller's form and hands it over once the whole file is read.
 */
#include "edocs/legacy_einvoice_data.h"

#include "core/dates.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/record_bytes.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_form_data.h"

#include <algorithm>

namespace zel {

namespace {

constexpr char kEndMarker[] = "ScNfilVx9Ukj";

class LegacyReader {
public:
    explicit LegacyReader(TextFile& file) : file_(file) {}

    // Past the end every line is empty.
    QString line() { return file_.AtEnd() ? QString() : TrimControlChars(file_.ReadLine()); }
    void skip(int count)
    {
        for (int i = 0; i < count; ++i)
            line();
    }
    int index()
    {
        // A blank line gives 0 without going through the parser, so an unset value is not reported
        // as a numeric error.
        const QString text = line();
        return text.isEmpty() ? 0 : ParseIntegerFlag(text, numericError_);
    }
    bool flag() { return line() == QLatin1String("1"); }
    // Reads up to and including the marker, at most limit lines.
    bool skipPastMarker(int limit)
    {
        for (int i = 0; i < limit && !file_.AtEnd(); ++i) {
            if (line() == QLatin1String(kEndMarker))
                return true;
        }
        return false;
    }
    void table(EInvoiceTable& grid, int columns)
    {
        const int count = index();
        // At least three rows exist whatever the file says, and at most 999. A count of 2 gives
        // three rows, two of them read and the last left blank; a count of 0 or less reads none.
        const int rows = std::clamp(count, 3, 999);
        grid.assign(size_t(rows), QStringList(columns));
        // The rows are counted from the caption row.
        for (int row = 0; row < std::min(count, rows); ++row) {
            for (int column = 0; column < columns; ++column)
                grid[size_t(row)][column] = line();
            // Columns beyond those wanted are dropped here, up to the row's marker, so the next
            // row starts on its own first line.
            skipPastMarker(1001);
        }
    }
    bool numericError() const { return numericError_; }

private:
    TextFile& file_;
    bool numericError_ = false;
};

// The payment table of that layout had its columns in another order.
void RearrangeLegacyPaymentColumns(EInvoiceTable& grid)
{
    // new column <- old column, for columns 1 to 16; 0 and 17 to 21 stay.
    static const int kOldColumnOf[17] = {0, 2, 3, 4, 5, 6, 12, 13, 14, 15, 16, 1, 7, 8, 9, 10, 11};
    // A row whose old column 6 is blank is left as it is; the caption row passes through the same
    // test.
    for (QStringList& row : grid) {
        if (row.size() < kPaymentTableColumns || IsBlank(row.at(6)))
            continue;
        // Sources and destinations overlap, so the values come from a copy: old column 12 moves to
        // 6, while old column 6 moves to 5 and old column 1 to 11.
        const QStringList old = row;
        for (int column = 1; column <= 16; ++column)
            row[column] = old.at(kOldColumnOf[column]);
    }
}

}  // namespace

bool LoadLegacyEInvoiceDataFile(const QString& path, EInvoiceFormData& target)
{
    // Starts from the caller's values: fields for which no line is read keep them, and an early
    // return leaves target untouched.
    EInvoiceFormData form = target;
    TextFile file;
    if (!file.OpenRead(path)) {
        CheckReadIOResult(QStringLiteral("CaricaDa"));
        return false;
    }
    LegacyReader r(file);
    form.Cb_CasPag4 = r.index();
    form.Cb_CondPag6 = r.index();
    form.Cb_EsCas4 = r.index();
    form.Cb_EsigIva5 = r.index();
    r.skip(4);
    form.Cb_TipDoc4 = r.index();
    form.Cb_TipoPag6 = r.index();
    form.Cb_TipRit4 = r.index();
    form.Cb_TpCas4 = r.index();
    form.Cbt_Divisa4 = r.line();
    form.Cbt_TipCod5 = r.line();
    form.CheckBox_CodArt5 = r.flag();
    r.skip(5 + 8);
    form.Ed_CodUf1 = r.line();
    r.skip(20);
    form.Ed_NumInvio1 = r.line();
    r.skip(15);
    for (bool* flag : {&form.CheckBox_Fis6, &form.CheckBox_Art73, &form.CheckBox_BolVirt, &form.CheckBox_2110,
                       &form.CheckBox_2111, &form.CheckBox_212, &form.CheckBox_213, &form.CheckBox_214,
                       &form.CheckBox_215, &form.CheckBox_216, &form.CheckBox_217, &form.CheckBox_218,
                       &form.CheckBox_219, &form.CheckBox_2191, &form.CheckBox_21912, &form.CheckBox_24,
                       &form.CheckBox_FisV})
        *flag = r.flag();
    form.Ed_IT6 = DefaultCountryCode(r.line());
    form.Ed_TitOnor6 = r.line();
    form.Ed_NumEori6 = r.line();
    for (QString* text : {&form.Ed_RifAmm4,  &form.Ed_21161,    &form.Ed_21162,  &form.Ed_Rif_22115, &form.Ed_Causale,
                          &form.Ed_2110,     &form.Ed_21111,    &form.Ed_21112,  &form.Ed_21910,     &form.Ed_21911,
                          &form.Ed_219121,   &form.Ed_219122,   &form.Ed_219123, &form.Ed_219124,    &form.Ed_219125,
                          &form.Ed_219126,   &form.Ed_21913d,   &form.Ed_21913m, &form.Ed_21913o,    &form.Ed_21914,
                          &form.Ed_2192,     &form.Ed_2193,     &form.Ed_2194,   &form.Ed_2195,      &form.Ed_2196,
                          &form.Ed_2197,     &form.Ed_2198,     &form.Ed_2199d,  &form.Ed_2199m,     &form.Ed_2199o,
                          &form.Ed_CodFiscV, &form.Ed_CognV,    &form.Ed_EoriV,  &form.Ed_ITV,       &form.Ed_NomeV,
                          &form.Ed_PivaV,    &form.Ed_RagSocV,  &form.Ed_TitV,   &form.Ed_ProgrFile1})
        *text = r.line();
    // A file without the marker after its values is not of this layout: nothing is taken.
    if (!r.skipPastMarker(1000)) {
        file.Close();
        CheckReadIOResult(QStringLiteral("CaricaDa"));
        return false;
    }
    for (EInvoiceTable* grid : {&form.StringGrid_212, &form.StringGrid_213, &form.StringGrid_214, &form.StringGrid_215,
                                &form.StringGrid_216})
        r.table(*grid, kReferenceTableColumns);
    r.table(form.StringGrid_217, 1);
    r.table(form.StringGrid_218, kDdtTableColumns);
    r.table(form.StringGrid_242, kPaymentTableColumns);
    file.Close();
    CheckReadIOResult(QStringLiteral("CaricaDa"));
    RearrangeLegacyPaymentColumns(form.StringGrid_242);

    // The move below writes to row 1, so the table needs its captions and at least one row under
    // them.
    if (form.StringGrid_Causale.size() < 2)
        form.StringGrid_Causale = {ReasonTableCaptions(), QStringList(1), QStringList(1)};
    // The single text goes to the first row below the captions only when that cell is blank, and
    // is cleared afterwards so that it is not held twice.
    if (FatturaPAFormatGeneration > 0 && !IsBlank(form.Ed_Causale) &&
        IsBlank(EInvoiceTableCell(form.StringGrid_Causale, 1, 0))) {
        form.StringGrid_Causale[1][0] = form.Ed_Causale;
        form.Ed_Causale.clear();
    }
    ReportNumericError(r.numericError(), path);
    target = std::move(form);
    return true;
}

bool LoadLegacyEInvoiceDataFile(const QString& path, QString& packedText)
{
    packedText.clear();
    // Begins with a default form, so fields absent from the file are packed with their default
    // values.
    EInvoiceFormData form;
    if (!LoadLegacyEInvoiceDataFile(path, form))
        return false;
    packedText = PackDocumentEInvoiceData(form);
    return true;
}

}  // namespace zel
