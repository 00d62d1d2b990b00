/*
 * Packs an EInvoiceFormData into one text and reads it back, for the current document's header and
 * for a one-line defaults file. The field order is written once, in two visitor templates that run
 * with a Packer to write and an Unpacker to read, so both directions stay in step. Fields carry no
 * names: position alone tells them apart. Unpacking ends by filling in defaults and moving an
 * older single reason into its table. Storing checks permission, change and room, in that order,
 * before it touches the header.
 */
#include "edocs/einvoice_data_string.h"

#include "core/dates.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/windows1252.h"
#include "documents/detail_form.h"
#include "documents/document_files.h"
#include "documents/document_records.h"

#include <algorithm>

namespace zel {

namespace {

// A table's key columns: a row is kept when one of them holds something.
struct TableLayout {
    int columns;
    // A table with fewer than five key columns repeats one, which changes nothing since one filled
    // key is enough.
    std::array<int, 5> keys;
};
// A reference row with only a line number or a date (columns 0 and 2) has no key filled and is
// dropped; one with just a CIG (column 6) is kept.
constexpr TableLayout kReferenceLayout{kReferenceTableColumns, {1, 5, 6, 6, 6}};
constexpr TableLayout kSingleColumnLayout{1, {0, 0, 0, 0, 0}};
constexpr TableLayout kDdtLayout{kDdtTableColumns, {0, 1, 2, 2, 2}};
// A payment row of a bank or an IBAN alone is kept too: mode, amount, due date, bank, IBAN.
constexpr TableLayout kPaymentLayout{kPaymentTableColumns, {1, 5, 4, 6, 7}};
constexpr TableLayout kAttachmentLayout{kAttachmentTableColumns, {0, 2, 4, 4, 4}};

// Both limits count the caption row 0, so a table read back has 2 to 998 data rows.
constexpr int kMinTableRows = 3;
constexpr int kMaxTableRows = 999;

// The writing visitor. The shared templates call it and Unpacker alike, so a method they use must
// exist in both.
class Packer {
public:
    void text(const QString& value) { out_ += AppendTildeFieldDefault(value); }
    void flag(bool value) { text(value ? QStringLiteral("1") : QString()); }
    void index(int value) { text(IntToTextBlankZero(value)); }
    // Writes the number of kept rows, then their cells row by row. Later rows move up over skipped
    // ones: with rows 1 and 3 filled, the count is 2 and they come back as rows 1 and 2. The
    // captions are not stored.
    void table(const EInvoiceTable& grid, const TableLayout& layout, const QStringList&)
    {
        std::vector<int> kept;
        for (int row = 1; row < int(grid.size()); ++row) {
            const bool keyed = std::any_of(layout.keys.begin(), layout.keys.end(), [&](int column) {
                return !IsBlank(EInvoiceTableCell(grid, row, column));
            });
            if (keyed)
                kept.push_back(row);
        }
        index(int(kept.size()));
        for (int row : kept) {
            for (int column = 0; column < layout.columns; ++column)
                text(EInvoiceTableCell(grid, row, column));
        }
    }
    QString result() const { return out_; }

private:
    QString out_;
};

// The reading visitor: each call cuts the next field off the front of rest_, so calls must follow
// the order of packing exactly.
class Unpacker {
public:
    explicit Unpacker(const QString& text) : rest_(text) {}

    QString take() { return TakeTildeField(rest_); }
    void text(QString& value) { value = take(); }
    void flag(bool& value) { value = take() == QLatin1String("1"); }
    void index(int& value)
    {
        const QString field = take();
        // An empty field is a plain 0, not an error; a bad number is only noted in numericError_
        // and reported once at the end.
        value = field.isEmpty() ? 0 : ParseIntegerFlag(field, numericError_);
    }
    void table(EInvoiceTable& grid, const TableLayout& layout, const QStringList& captions)
    {
        int count = 0;
        index(count);
        count = std::max(count, 0);
        // One row more than the count, for the captions: 0 gives 3 rows, 5 gives 6. A count of
        // 1200 gives 999, and the cells of rows 999 to 1200 are read but dropped.
        const int rows = std::clamp(count + 1, kMinTableRows, kMaxTableRows);
        // Copied before assign() replaces all rows; a table that already has a caption row keeps
        // its own.
        const QStringList caption = grid.empty() ? captions : grid.front();
        grid.assign(size_t(rows), QStringList(layout.columns));
        grid.front() = caption;
        // A count beyond the rows still takes its fields, so that the fields after the table stay in
        // place; past the end of the text every field is empty.
        for (int row = 1; row <= count && !rest_.isEmpty(); ++row) {
            for (int column = 0; column < layout.columns; ++column) {
                const QString cell = take();
                if (row < rows)
                    grid[size_t(row)][column] = cell;
            }
        }
    }
    bool numericError() const { return numericError_; }

private:
    QString rest_;
    bool numericError_ = false;
};

// Packs or unpacks the fields after the format tag, in the order of the data string.
template <class Visitor, class Form>
void VisitEInvoiceFields(Visitor& v, Form& f)
{
    // This order is the stored format. A field inserted, removed or moved here shifts all that
    // follow in strings already saved, in documents and in the defaults file alike.
    v.text(f.Ed_IT6);
    v.flag(f.CheckBox_Fis6);
    v.text(f.Ed_TitOnor6);
    v.text(f.Ed_NumEori6);
    v.text(f.Ed_CodUf1);
    v.text(f.Ed_NumInvio1);
    v.text(f.Ed_ProgrFile1);
    v.index(f.Cb_EsCas4);
    v.index(f.Cb_EsigIva5);
    v.index(f.Cb_CasPag4);
    v.index(f.Cb_TipDoc4);
    v.index(f.Cb_TipoPag6);
    v.index(f.Cb_TipRit4);
    v.index(f.Cb_TpCas4);
    v.text(f.Cbt_Divisa4);
    v.text(f.Cbt_TipCod5);
    v.flag(f.CheckBox_CodArt5);
    v.index(f.Cb_CondPag6);
    for (auto* flag : {&f.CheckBox_Art73, &f.CheckBox_BolVirt, &f.CheckBox_2110, &f.CheckBox_2111, &f.CheckBox_212,
                       &f.CheckBox_213, &f.CheckBox_214, &f.CheckBox_215, &f.CheckBox_216, &f.CheckBox_217,
                       &f.CheckBox_218, &f.CheckBox_219, &f.CheckBox_2191, &f.CheckBox_21912, &f.CheckBox_24,
                       &f.CheckBox_FisV})
        v.flag(*flag);
    // The texts, the carrier's in the order they always had.
    for (auto* text : {&f.Ed_RifAmm4,  &f.Ed_21161,    &f.Ed_21162,    &f.Ed_Rif_22115, &f.Ed_Causale,  &f.Ed_2110,
                       &f.Ed_21111,    &f.Ed_21112,    &f.Ed_21910,    &f.Ed_21911,     &f.Ed_219121,   &f.Ed_219122,
                       &f.Ed_219123,   &f.Ed_219124,   &f.Ed_219125,   &f.Ed_219126,    &f.Ed_21913d,   &f.Ed_21913m,
                       &f.Ed_21913o,   &f.Ed_21914,    &f.Ed_2192,     &f.Ed_2193,      &f.Ed_2194,     &f.Ed_2195,
                       &f.Ed_2196,     &f.Ed_2197,     &f.Ed_2198,     &f.Ed_2199d,     &f.Ed_2199m,    &f.Ed_2199o,
                       &f.Ed_CodFiscV, &f.Ed_CognV,    &f.Ed_EoriV,    &f.Ed_ITV,       &f.Ed_NomeV,    &f.Ed_PivaV,
                       &f.Ed_RagSocV,  &f.Ed_TitV})
        v.text(*text);
    for (auto* grid : {&f.StringGrid_212, &f.StringGrid_213, &f.StringGrid_214, &f.StringGrid_215, &f.StringGrid_216})
        v.table(*grid, kReferenceLayout, ReferenceTableCaptions());
    v.table(f.StringGrid_217, kSingleColumnLayout, SalTableCaptions());
    v.table(f.StringGrid_218, kDdtLayout, DdtTableCaptions());
    v.table(f.StringGrid_242, kPaymentLayout, PaymentTableCaptions());
    v.table(f.StringGrid_25, kAttachmentLayout, AttachmentTableCaptions());
    v.flag(f.CheckBox_25);
    v.table(f.StringGrid_Causale, kSingleColumnLayout, ReasonTableCaptions());
    v.text(f.Ed_Rif_126);
    v.text(f.Ed_PecCl1);
}

// Kept apart because the private-party flag, stored inverted, comes between the two groups. A
// string that ends before these fields leaves them empty, unticked and 0.
template <class Visitor, class Form>
void VisitEInvoiceTailFields(Visitor& v, Form& f)
{
    for (auto* text : {&f.Ed_15111_IdP, &f.Ed_15112_Iva, &f.Ed_1512_CodFisc, &f.Ed_15131_Den, &f.Ed_15132_Nome,
                       &f.Ed_15133_Cogn, &f.Ed_15134_Tit, &f.Ed_15135_Eori})
        v.text(*text);
    v.flag(f.CheckBox_15Fis);
    v.flag(f.CheckBox_151);
    v.index(f.RadioGroup_16);
}

}  // namespace

QString PackDocumentEInvoiceData(const EInvoiceFormData& form)
{
    Packer packer;
    packer.text(QString::fromLatin1(kEInvoiceDataFormatTag));
    VisitEInvoiceFields(packer, form);
    // The private-party field is empty for "Fattura verso PA".
    packer.flag(!form.RadioButton_UPA6);
    VisitEInvoiceTailFields(packer, form);
    return packer.result();
}

void UnpackDocumentEInvoiceData(const QString& text, EInvoiceFormData& form)
{
    Unpacker unpacker(text);
    const QString tag = unpacker.take();
    // An empty tag passes without a message, since a document or file with no data yet gives an
    // empty text.
    if (!tag.isEmpty() && tag != QLatin1String(kEInvoiceDataFormatTag))
        ShowError(QStringLiteral("Versione Fattura Elettronica errata"));
    VisitEInvoiceFields(unpacker, form);
    bool privateParty = false;
    // A string without this field gives false, so the form falls to "Fattura verso PA".
    unpacker.flag(privateParty);
    form.RadioButton_UPA6 = !privateParty;
    VisitEInvoiceTailFields(unpacker, form);

    form.Ed_IT6 = DefaultCountryCode(form.Ed_IT6);
    if (form.Cbt_Divisa4.isEmpty())
        form.Cbt_Divisa4 = QStringLiteral("EUR");
    // Even a blank form packs to more than ten characters, with one "~" per field, so an index
    // stored as 0 is not replaced here.
    if (text.size() < 10) {
        // No stored data: full payment by bank transfer.
        if (form.Cb_TipoPag6 == 0)
            form.Cb_TipoPag6 = 1;
        if (form.Cb_CondPag6 == 0)
            form.Cb_CondPag6 = 4;
    }
    // From version 1.1 the reasons are a table: the single reason of 1.0 becomes its first row.
    if (FatturaPAFormatGeneration > 0 && !IsBlank(form.Ed_Causale) &&
        IsBlank(EInvoiceTableCell(form.StringGrid_Causale, 1, 0)) && form.StringGrid_Causale.size() > 1) {
        form.StringGrid_Causale[1][0] = form.Ed_Causale;
        form.Ed_Causale.clear();
    }
    ReportNumericError(unpacker.numericError(), QStringLiteral("nei dati della Fattura Elettronica"));
}

QString EInvoiceFormParametersFile()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("ParDocXml9.dat"));
}

bool SaveEInvoiceFormParameters(const QString& path, const EInvoiceFormData& form)
{
    TextFile file;
    bool saved = file.OpenRewrite(path);
    if (saved) {
        file.WriteLine(PackDocumentEInvoiceData(form));
        saved = file.Close();
    }
    // The check stands first so that it runs even when saved is already false.
    if (!CheckWriteIOResult(QStringLiteral("SalvaIn")) || !saved) {
        ShowError(QStringLiteral("Impossibile salvare il file ") + path);
        return false;
    }
    return true;
}

void LoadEInvoiceFormParameters(const QString& path, EInvoiceFormData& form)
{
    QString line;
    TextFile file;
    // A file that cannot be opened leaves line empty, so the form is reset to the defaults of an
    // empty string rather than kept as it was.
    if (file.OpenRead(path)) {
        line = file.ReadLine();
        file.Close();
    }
    CheckReadIOResult(QStringLiteral("CaricaDa"));
    UnpackDocumentEInvoiceData(line, form);
}

bool StoreDocumentEInvoiceData(const EInvoiceFormData& form)
{
    if (!DetailFormState.EditPermission)
        return false;
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const bool creditNoteType = form.Cb_TipDoc4 == kCreditNoteDocumentType;
    if (creditNoteType && !h.NotaCreditoOk)
        ShowWarning(QStringLiteral("\"Tipo Documento\" errato è impostato su Nota di Credito"));
    else if (!creditNoteType && h.NotaCreditoOk)
        ShowWarning(QStringLiteral("\"Tipo Documento\" errato non è impostato su Nota di Credito"));
    const QString packed = PackDocumentEInvoiceData(form);
    // An equal string leaves the document unmarked. A single reason moved into the table on
    // unpacking makes the string differ, so such a document can be marked modified without an edit
    // by the user.
    if (packed == h.sFattutaPa)
        return true;
    // The header keeps its texts with these data last in a fixed room: a string that does not fit
    // would lose its end (the private-party flag among it) without a word.
    Rec_TestFatt2v candidate = h;
    // The room is shared by all the header's texts, so they are joined with the new string in a
    // copy and measured in the stored encoding; h stays untouched until that passes. A total equal
    // to the capacity still fits.
    candidate.sFattutaPa = packed;
    if (StorableWindows1252Text(JoinHeaderTexts(candidate)).size() > kHeaderTextCapacity) {
        ShowError(QStringLiteral("I dati della Fattura Elettronica superano lo spazio disponibile nel documento e "
                                 "non sono stati memorizzati: ridurli (meno righe nelle tabelle). Restano i dati "
                                 "memorizzati in precedenza."));
        return false;
    }
    h.sFattutaPa = packed;
    SetDocumentModified(true);
    return true;
}

}  // namespace zel
