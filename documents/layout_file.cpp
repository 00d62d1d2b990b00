/*
 * Converts document layouts between their line-based files and the shared LayoutModel. A load
 * resets the model, picks one of two readers by the header line, and then applies rules that fill
 * in or modernise some values. A save builds the whole current-format text in memory before it
 * opens the file. Values have no names in the file, only a position, so reader and writer must
 * handle the same lines in the same order; one line too many or too few shifts everything after
 * it. Counts and flag lines tell the current reader which parts were left out.
 */
#include "documents/layout_file.h"

#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/folder_names.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/windows1252.h"
#include "documents/layout_line_writer.h"
#include "documents/layout_model.h"

#include <array>
#include <cmath>
#include <tuple>

namespace zel {

namespace {

// Has no final full stop, so the search finds the sentence with or without one.
const QString kOldPrivacySentence = QStringLiteral(
    "I dati personali relativi al Cliente saranno trattati in base al D.Lgs. 196/2003 esclusivamente per gli "
    "adempimenti amministrativi e fiscali");
const QString kNewPrivacySentence = QStringLiteral(
    "I dati personali relativi al Cliente saranno trattati in base alle norme vigenti esclusivamente per gli "
    "adempimenti amministrativi e fiscali.");

// Total slots of the older format's description line: every fixed block before it.
constexpr int kOldLinesBeforeAnnotation = 6151;

// --- Reading ---------------------------------------------------------------------------------------

// The lines of a layout file in order; lines past the end read as empty lines.
class LayoutLineReader {
public:
    // Keeps a reference, so the file must outlive the reads. The numeric error flag lives in the
    // reader and can still be queried after the file is closed.
    explicit LayoutLineReader(TextFile& file) : file_(file) {}

    bool AtEnd() { return file_.AtEnd(); }
    QByteArray raw() { return file_.ReadRawLine(); }
    // Stops at the end of the file, so a truncated file ends the skip early.
    void skip(int count)
    {
        for (int i = 0; i < count && !AtEnd(); ++i)
            file_.ReadRawLine();
    }
    QString untrimmed() { return DecodeWindows1252(raw()); }
    QString text() { return TrimControlChars(untrimmed()); }

    // Consumes one line whatever it holds, which keeps later values in step. Plain integers take
    // the short path on the raw bytes; other lines are decoded first, a blank one gives 0, and the
    // rest go to the parser together with the error flag. A bad number therefore does not stop the
    // load.
    int integer()
    {
        const QByteArray line = raw();
        int value = 0;
        if (ParsePlainIntegerLine(line, value))
            return value;
        const QString decoded = DecodeWindows1252(line);
        return IsBlank(decoded) ? 0 : ParseIntegerFlag(decoded, numericError);
    }
    double real()
    {
        const QByteArray line = raw();
        int value = 0;
        if (ParsePlainIntegerLine(line, value))
            return value;
        const QString decoded = DecodeWindows1252(line);
        return IsBlank(decoded) ? 0 : ParseFloatAllowExponent(decoded, numericError);
    }
    // A negative number is false here, and it is false for invertedFlag as well, which accepts
    // nothing but 0.
    bool flag() { return integer() > 0; }
    // "1" for false: an empty or missing line is true.
    bool invertedFlag() { return integer() == 0; }

    bool numericError = false;

private:
    TextFile& file_;
};

// Only the widths decide: a field with coordinates but two zero widths counts as not placed, and
// at the end of a block it is not saved.
bool IsFieldPlaced(const RecParDoc2& field)
{
    return field.Lung1 != 0 || field.Lung2 != 0;
}

// The members of one of a field's two print positions, in the order a field's block keeps them:
// width, font, style, alignment, size, colour, x, y.
template <typename Field>
auto Position(Field& field, bool second)
{
    return second ? std::tie(field.Lung2, field.Cart2, field.Styl2t, field.Alln2, field.Size2, field.Colr2,
                             field.x2, field.y2)
                  : std::tie(field.Lung1, field.Cart1, field.Styl1t, field.Alln1, field.Size1, field.Colr1,
                             field.x1, field.y1);
}

void ReadPosition(LayoutLineReader& in, RecParDoc2& field, bool second)
{
    // The auto copies the tuple, but its elements are references, so the assignments below reach
    // the field.
    auto [width, font, style, alignment, size, colour, x, y] = Position(field, second);
    width = in.real();
    font = in.text();
    style = in.integer();
    alignment = in.integer();
    size = in.integer();
    colour = in.integer();
    x = in.real();
    y = in.real();
}

// Returns the flags line read.
int ReadField(LayoutLineReader& in, RecParDoc2& field)
{
    const int flags = in.integer();
    if (flags <= 0)
        return flags;
    if (flags & 1) {
        ReadPosition(in, field, false);
        field.DisParamOk = in.flag();
    }
    if (flags & 2) {
        field.Prefisso = in.text();
        field.Suffisso = in.text();
        field.xCodBar = in.real();
        field.yCodBar = in.real();
        field.hCodBar = in.real();
        field.sCodBar = in.real();
        field.DisCodBarOk = in.flag();
    }
    if (flags & 4)
        ReadPosition(in, field, true);
    return flags;
}

// A count read from a file: elements beyond the block are read and dropped, so the lines after the
// block stay in step; the end of the file ends the block.
template <typename Element, std::size_t N, typename ReadOne>
void ReadBlock(LayoutLineReader& in, std::array<Element, N>& block, ReadOne&& readOne)
{
    block.fill(Element());
    const int count = in.integer();
    Element dropped;
    for (int i = 0; i < count && !in.AtEnd(); ++i) {
        if (std::size_t(i) < N) {
            readOne(block[std::size_t(i)], std::size_t(i));
        } else {
            dropped = Element();
            // The index N tells callbacks that fill a parallel array, such as figure notes or name
            // texts, that this element has no slot there.
            readOne(dropped, N);
        }
    }
}

template <std::size_t N>
void ReadFieldBlock(LayoutLineReader& in, std::array<RecParDoc2, N>& block)
{
    ReadBlock(in, block, [&](RecParDoc2& field, std::size_t) { ReadField(in, field); });
}

template <std::size_t N>
void ReadTextBlock(LayoutLineReader& in, std::array<QString, N>& texts)
{
    ReadBlock(in, texts, [&](QString& text, std::size_t) { text = in.text(); });
}

// Detail slot 31 ("Annotazioni nel dettaglio") of a layout that never set an annotation pitch
// prints where the description does, on the description's row.
void ApplyAnnotationRule(DocumentLayout& layout)
{
    if (layout.AnnotationPitch != 0)
        return;
    layout.AnnotationPitch = 3;
    RecParDoc2& annotation = layout.RowFields[30];
    if (annotation.Lung1 == 0 && annotation.Lung2 == 0 && annotation.x1 == 0 && annotation.x2 == 0) {
        annotation = layout.RowFields[1];
        annotation.y1 = 0;
        annotation.y2 = 0;
    }
}

// Both formats keep the numbering options and the row barcode in these lines, in this order.
void ReadNumberingAndRowBarcode(LayoutLineReader& in, DocumentLayout& m)
{
    m.YearAfterNumber = in.flag();
    m.NBeforeNumber = in.flag();
    m.NumberMinDigits = in.integer();
    m.RowBarcode = in.flag();
    m.RowBarcodeDigits = in.flag();
    m.RowBarcodeX = in.real();
    m.RowBarcodeAbove = in.real();
    m.RowBarcodeHeight = in.real();
    m.RowBarcodeThickness = in.real();
    m.BarcodeReduction = in.integer();
    m.AutoFontReduce = in.invertedFlag();
}

// Mirrors WriteCurrentFormat line by line, starting after the header line that ReadLayoutFile has
// consumed. Any value added or moved here needs the same change there.
void ReadCurrentFormat(LayoutLineReader& in, DocumentLayout& m)
{
    m.Annotation = in.text();
    m.SheetHeight = in.integer();
    m.SheetWidth = in.integer();
    m.DetailStartY = in.integer();
    m.DetailEndY = in.integer();
    m.RowPitch = in.integer();
    m.TopSpace = in.integer();
    m.LeftSpace = in.integer();

    m.Reserved1 = in.flag();
    m.Reserved2 = in.integer();
    m.Reserved3 = in.integer();
    m.ExtraRowField = in.text();

    m.DoubleVertical = in.flag();
    m.StretchDraw = in.flag();
    m.DoubleHorizontal = in.flag();
    m.SeriesAfterNumber = in.flag();
    m.VatInclusiveRows = in.flag();

    m.PhotoInsert = in.flag();
    m.PhotoX1 = in.integer();
    m.PhotoX2 = in.integer();
    m.PhotoSpaceAbove = in.integer();
    m.PhotoHeight = in.integer();

    m.CodeWithoutLot = in.flag();
    m.SeparatorLine = in.flag();
    m.SeparatorX1 = in.real();
    m.SeparatorX2 = in.real();
    m.SeparatorSpace = in.real();
    m.SeparatorColour = in.integer();
    m.FontSizeDelta = in.integer();
    m.CategoryPrint = in.integer();
    ReadNumberingAndRowBarcode(in, m);
    m.BarcodeModule = in.real();
    m.BarcodeMaxLength = in.integer();

    m.AnnotationPitch = in.integer();
    ApplyAnnotationRule(m);
    m.AnnotationOwnPitch = in.flag();
    m.MultiColumn = in.flag();
    m.ColumnCount = in.integer();
    m.ColumnWidth = in.real();
    m.OnlyExemptVatDecoded = in.invertedFlag();
    m.SplitLongDescriptions = in.invertedFlag();
    m.Reserved4 = in.flag();

    // The notes sit in an array of their own that ReadBlock does not clear, so they are emptied
    // here; figures not drawn or beyond the count then have no note.
    m.FigureNotes.fill(QString());
    ReadBlock(in, m.Figures, [&](LayoutFigure& figure, std::size_t i) {
        // A figure that is not drawn takes this single line, and its slot keeps the defaults.
        if (in.integer() <= 0)
            return;
        figure.Shape = in.integer();
        figure.LineColour = in.integer();
        figure.Thickness = in.integer();
        figure.X1 = in.real();
        figure.X2 = in.real();
        figure.Y1 = in.real();
        figure.Y2 = in.real();
        figure.FillColour = in.integer();
        const QString note = in.text();
        if (i < m.FigureNotes.size())
            m.FigureNotes[i] = note;
    });

    ReadFieldBlock(in, m.ExtraDataFields);
    ReadTextBlock(in, m.ExtraDataCaptions);

    ReadFieldBlock(in, m.HeaderFields);
    ReadFieldBlock(in, m.TotalsFields);
    ReadFieldBlock(in, m.RowFields);

    m.NameTexts.fill(QString());
    ReadBlock(in, m.NameFields, [&](RecParDoc2& field, std::size_t i) {
        // The name line exists only for a field with positive flags. Reading it regardless would
        // take the flags line of the next field as a name.
        if (ReadField(in, field) <= 0)
            return;
        const QString name = in.text();
        if (i < m.NameTexts.size())
            m.NameTexts[i] = name;
    });

    ReadFieldBlock(in, m.ArticleFields);
    ReadFieldBlock(in, m.PartyFields);
    ReadFieldBlock(in, m.ConstantFields);
    ReadTextBlock(in, m.ConstantTexts);

    // Images have no count and no skip flag: every slot takes its eight lines, even an empty one.
    // Changing the number of slots would change the file format.
    for (LayoutImage& image : m.Images) {
        image.Insert = in.flag();
        image.FileName = in.text();
        image.X1 = in.integer();
        image.X2 = in.integer();
        image.Y1 = in.integer();
        image.Y2 = in.integer();
        image.CentreX = in.flag();
        image.CentreY = in.flag();
    }

    m.SeparatorOnlyNonZero = in.flag();
    m.SplitPaymentConstantRow = in.integer();
    m.SeparatorAfter = in.flag();
    m.PhotoOwnPitch = in.flag();
    m.PhotoPitch = in.real();
    m.ExtraLastPage = in.flag();
    m.StripeColour = in.integer();
    m.StripeX1 = in.real();
    m.StripeX2 = in.real();
    m.Stripes = in.flag();
    m.SeparatorOnlyEmptyRows = in.flag();
    m.PdfFontSizeDelta = in.integer();
    m.ExchangeRateExtraRow = in.integer();

    // A file that ends early still loads, since missing lines read as 0 or empty and a missing
    // count gives an empty block. New values can therefore be appended after this block, but
    // inserting one earlier would shift the lines of existing files.
    ReadFieldBlock(in, m.EInvoiceFields);
}

// --- The older format ------------------------------------------------------------------------------

void ReadOldField(LayoutLineReader& in, RecParDoc2& field)
{
    field.Lung1 = in.real();
    field.Lung2 = in.real();
    field.Cart1 = in.text();
    field.Cart2 = in.text();
    // Alignment and style travelled packed in one number.
    const int packed1 = in.integer();
    const int packed2 = in.integer();
    // The hundreds are the alignment and the last two digits the style: 203 gives alignment 2 and
    // style 3.
    field.Alln1 = packed1 / 100;
    field.Styl1t = packed1 % 100;
    field.Alln2 = packed2 / 100;
    field.Styl2t = packed2 % 100;
    field.Size1 = in.integer();
    field.Size2 = in.integer();
    field.Colr1 = in.integer();
    field.Colr2 = in.integer();
    field.x1 = in.real();
    field.x2 = in.real();
    field.y1 = in.real();
    field.y2 = in.real();
}

void ReadOldBarcodePart(LayoutLineReader& in, RecParDoc2& field)
{
    field.xCodBar = in.real();
    field.yCodBar = in.real();
    field.hCodBar = in.real();
    field.sCodBar = in.real();
    field.DisCodBarOk = in.flag();
    // In this format DisParamOk closes the barcode part, while the current format stores it with
    // the first position.
    field.DisParamOk = in.flag();
}

void ReadOldPrefixPart(LayoutLineReader& in, RecParDoc2& field)
{
    field.Prefisso = in.text();
    field.Suffisso = in.text();
}

// Reads six lines. The centring flags are not among them; ReadOldFormat picks them up for all
// images further on.
void ReadOldImage(LayoutLineReader& in, LayoutImage& image, bool trimName)
{
    image.Insert = in.flag();
    image.FileName = trimName ? in.text() : in.untrimmed();
    image.X1 = in.integer();
    image.X2 = in.integer();
    image.Y1 = in.integer();
    image.Y2 = in.integer();
}

// The barcode parts and the prefix parts of the older format come in the same slot order.
template <typename ReadPart>
void ForOldPartOrder(DocumentLayout& m, ReadPart&& part)
{
    for (int i = 0; i < kLayoutExtraDataSlots; ++i) {
        part(m.ExtraDataFields[std::size_t(i)]);
        part(m.RowFields[std::size_t(i)]);
    }
    for (int i = 0; i < kLayoutHeaderSlots; ++i) {
        part(m.HeaderFields[std::size_t(i)]);
        part(m.TotalsFields[std::size_t(i)]);
    }
    for (RecParDoc2& field : m.NameFields)
        part(field);
    for (int i = 0; i < kLayoutArticleSlots; ++i) {
        part(m.ArticleFields[std::size_t(i)]);
        part(m.ConstantFields[std::size_t(i)]);
        part(m.PartyFields[std::size_t(i)]);
    }
}

// Blocks have fixed sizes and no counts here, so every slot is present and the slot constants
// determine the file positions. Several arrays are read in two stretches: the first slots early,
// the rest in a later loop that starts where the first one stopped. Values this format does not
// have, such as the stripes and the e-invoice fields, keep what the reset gave them.
void ReadOldFormat(LayoutLineReader& in, DocumentLayout& m)
{
    m.SheetHeight = in.integer();
    m.SheetWidth = in.integer();
    m.DetailStartY = in.integer();
    m.DetailEndY = in.integer();
    m.RowPitch = in.integer();
    m.TopSpace = in.integer();
    m.LeftSpace = in.integer();

    // Header and totals fields get only their first slots here; the loop up to kLayoutHeaderSlots
    // further down reads the rest.
    for (std::size_t i = 0; i < kLayoutExtraDataSlots; ++i) {
        ReadOldField(in, m.HeaderFields[i]);
        ReadOldField(in, m.ExtraDataFields[i]);
        ReadOldField(in, m.RowFields[i]);
        ReadOldField(in, m.TotalsFields[i]);
    }
    for (std::size_t i = 0; i < kLayoutNameSlots; ++i) {
        ReadOldField(in, m.PartyFields[i]);
        ReadOldField(in, m.ConstantFields[i]);
        m.ConstantTexts[i] = in.text();
    }
    for (LayoutFigure& figure : m.Figures) {
        figure.Shape = in.integer();
        figure.LineColour = in.integer();
        figure.Thickness = in.integer();
        figure.X1 = in.real();
        figure.X2 = in.real();
        figure.Y1 = in.real();
        figure.Y2 = in.real();
    }

    m.Reserved1 = in.flag();
    // The first image stands apart from the others, and its file name is kept untrimmed.
    ReadOldImage(in, m.Images[0], false);
    m.Reserved2 = in.integer();
    m.Reserved3 = in.integer();
    m.ExtraRowField = in.text();
    for (QString& caption : m.ExtraDataCaptions)
        caption = in.text();
    // Fill colours form a block of their own, apart from the other values of the figures.
    for (LayoutFigure& figure : m.Figures)
        figure.FillColour = in.integer();
    m.DoubleVertical = in.flag();
    for (std::size_t i = 1; i < kLayoutImageSlots; ++i)
        ReadOldImage(in, m.Images[i], true);
    m.StretchDraw = in.flag();
    m.DoubleHorizontal = in.flag();
    m.SeriesAfterNumber = in.flag();
    m.VatInclusiveRows = in.flag();

    for (std::size_t i = 0; i < kLayoutFigureSlots; ++i) {
        QString note = in.text();
        const LayoutFigure& figure = m.Figures[i];
        // A drawn line without a note gets one from its direction: X1 = X2 = 10 gives "Verticale",
        // otherwise Y1 = Y2 = 50 gives "Orizzontale". When both pairs are equal, the vertical test
        // comes first and wins. Slanted lines and boxes stay without a note.
        if (IsBlank(note) && figure.Thickness > 0 && figure.X1 > 0 && figure.Y1 > 0) {
            if (figure.X1 == figure.X2)
                note = QStringLiteral("Verticale");
            else if (figure.Y1 == figure.Y2)
                note = QStringLiteral("Orizzontale");
        }
        m.FigureNotes[i] = note;
    }

    m.Annotation = in.text();
    m.PhotoInsert = in.flag();
    m.PhotoX1 = in.integer();
    m.PhotoX2 = in.integer();
    m.PhotoSpaceAbove = in.integer();
    m.PhotoHeight = in.integer();

    for (std::size_t i = 0; i < kLayoutNameSlots; ++i) {
        m.NameTexts[i] = in.text();
        ReadOldField(in, m.NameFields[i]);
        ReadOldField(in, m.ArticleFields[i]);
    }

    m.CodeWithoutLot = in.flag();
    m.SeparatorLine = in.flag();
    m.SeparatorX1 = in.real();
    m.SeparatorX2 = in.real();
    m.SeparatorSpace = in.real();
    m.SeparatorColour = in.integer();
    m.FontSizeDelta = in.integer();
    m.CategoryPrint = in.integer();

    // Continues the party, constant and article fields from the slot where the earlier loops
    // ended.
    for (std::size_t i = kLayoutNameSlots; i < kLayoutPartySlots; ++i) {
        ReadOldField(in, m.PartyFields[i]);
        ReadOldField(in, m.ConstantFields[i]);
        m.ConstantTexts[i] = in.text();
        ReadOldField(in, m.ArticleFields[i]);
    }
    for (LayoutImage& image : m.Images) {
        image.CentreX = in.flag();
        image.CentreY = in.flag();
    }
    for (std::size_t i = kLayoutExtraDataSlots; i < kLayoutHeaderSlots; ++i) {
        ReadOldField(in, m.HeaderFields[i]);
        ReadOldField(in, m.TotalsFields[i]);
    }

    ReadNumberingAndRowBarcode(in, m);

    // All barcode parts come first, then two single values, then all prefix parts in the same slot
    // order. Both passes must go through ForOldPartOrder, or a part would land on another field.
    ForOldPartOrder(m, [&](RecParDoc2& field) { ReadOldBarcodePart(in, field); });
    m.BarcodeModule = in.real();
    m.BarcodeMaxLength = in.integer();
    ForOldPartOrder(m, [&](RecParDoc2& field) { ReadOldPrefixPart(in, field); });

    m.AnnotationPitch = in.integer();
    ApplyAnnotationRule(m);
    m.AnnotationOwnPitch = in.flag();
    m.MultiColumn = in.flag();
    m.ColumnCount = in.integer();
    m.ColumnWidth = in.real();
    // A missing line gives true here. The next option tests for the end of the file itself,
    // because a missing line would otherwise turn splitting on whatever the row pitch. In such a
    // file a pitch of 7 without separator or columns splits, and a pitch of 8 does not.
    m.OnlyExemptVatDecoded = in.invertedFlag();
    // Files from before the option split long descriptions wherever the rows had room for it.
    if (in.AtEnd())
        m.SplitLongDescriptions = !m.SeparatorLine && !m.MultiColumn && m.RowPitch <= 7;
    else
        m.SplitLongDescriptions = in.invertedFlag();
    m.Reserved4 = in.flag();
    m.SeparatorOnlyNonZero = in.flag();
    m.SplitPaymentConstantRow = in.integer();

    // The remaining row fields come with their barcode and prefix parts directly behind each one.
    // ForOldPartOrder must not visit them too, or their lines would be expected twice.
    for (std::size_t i = kLayoutExtraDataSlots; i < kLayoutRowSlots; ++i) {
        ReadOldField(in, m.RowFields[i]);
        ReadOldBarcodePart(in, m.RowFields[i]);
        ReadOldPrefixPart(in, m.RowFields[i]);
    }
    m.SeparatorAfter = in.flag();
    m.PhotoOwnPitch = in.flag();
    m.PhotoPitch = in.real();
    m.ExtraLastPage = in.flag();
}

// Totals slots 30..33 (VAT descriptions) never placed print where the tax amounts 1..4 print.
void ApplyExemptVatRule(DocumentLayout& m)
{
    if (!m.OnlyExemptVatDecoded)
        return;
    for (std::size_t k = 0; k < 4; ++k) {
        RecParDoc2& description = m.TotalsFields[29 + k];
        if (description.Lung1 == 0 && description.Lung2 == 0 && description.x1 == 0 && description.y1 == 0
            && description.x2 == 0 && description.y2 == 0)
            description = m.TotalsFields[2 + 3 * k];
    }
}

// The privacy notice of old layouts names a law since repealed.
void ApplyPrivacyRule(DocumentLayout& m)
{
    for (QString& text : m.ConstantTexts) {
        if (text.contains(kOldPrivacySentence)) {
            // Replaces the constant's whole text, including anything around the sentence, and
            // stops at the first constant that matches.
            text = kNewPrivacySentence;
            return;
        }
    }
}

// --- Writing ---------------------------------------------------------------------------------------

int FieldFlags(const RecParDoc2& field)
{
    int flags = 0;
    if (field.Lung1 > 0)
        flags |= 1;
    if (!field.Prefisso.isEmpty() || !field.Suffisso.isEmpty() || field.hCodBar > 0)
        flags |= 2;
    if (field.Lung2 > 0)
        flags |= 4;
    return flags;
}

void WritePosition(LayoutLineWriter& out, const RecParDoc2& field, bool second)
{
    const auto [width, font, style, alignment, size, colour, x, y] = Position(field, second);
    out.real(width);
    out.text(font);
    out.integer(style);
    out.integer(alignment);
    out.integer(size);
    out.integer(colour);
    out.real(x);
    out.real(y);
}

// Must write the groups in the order ReadField takes them. The flags are returned so that the
// caller can tell whether a name line has to follow.
int WriteField(LayoutLineWriter& out, const RecParDoc2& field)
{
    const int flags = FieldFlags(field);
    out.integer(flags);
    if (flags & 1) {
        WritePosition(out, field, false);
        out.flag(field.DisParamOk);
    }
    if (flags & 2) {
        out.text(field.Prefisso);
        out.text(field.Suffisso);
        out.real(field.xCodBar);
        out.real(field.yCodBar);
        out.real(field.hCodBar);
        out.real(field.sCodBar);
        out.flag(field.DisCodBarOk);
    }
    if (flags & 4)
        WritePosition(out, field, true);
    return flags;
}

// The number of the last placed field: slots after it are not written.
template <std::size_t N>
int PlacedCount(const std::array<RecParDoc2, N>& block)
{
    for (std::size_t n = N; n > 0; --n)
        if (IsFieldPlaced(block[n - 1]))
            return int(n);
    return 0;
}

template <std::size_t N>
void WriteFieldBlock(LayoutLineWriter& out, const std::array<RecParDoc2, N>& block)
{
    const int count = PlacedCount(block);
    out.integer(count);
    for (int i = 0; i < count; ++i)
        WriteField(out, block[std::size_t(i)]);
}

template <std::size_t N>
void WriteTextBlock(LayoutLineWriter& out, const std::array<QString, N>& texts)
{
    int count = 0;
    // The loop ends once count is set. For "A", "", "B", "" it gives 3: the gap goes out as an
    // empty line and the trailing empty text is dropped.
    for (std::size_t n = N; n > 0 && count == 0; --n)
        if (!texts[n - 1].isEmpty())
            count = int(n);
    out.integer(count);
    for (int i = 0; i < count; ++i)
        out.text(texts[std::size_t(i)]);
}

// Takes the model as non-const because the annotation rule may change it while writing. The order
// of the lines is the one ReadCurrentFormat expects.
void WriteCurrentFormat(LayoutLineWriter& out, DocumentLayout& m)
{
    out.line(kLayoutFileHeader);
    out.text(m.Annotation);
    out.integer(m.SheetHeight);
    out.integer(m.SheetWidth);
    out.integer(m.DetailStartY);
    out.integer(m.DetailEndY);
    out.integer(m.RowPitch);
    out.integer(m.TopSpace);
    out.integer(m.LeftSpace);

    out.flag(m.Reserved1);
    out.integer(m.Reserved2);
    out.integer(m.Reserved3);
    out.text(m.ExtraRowField);

    out.flag(m.DoubleVertical);
    out.flag(m.StretchDraw);
    out.flag(m.DoubleHorizontal);
    out.flag(m.SeriesAfterNumber);
    out.flag(m.VatInclusiveRows);

    out.flag(m.PhotoInsert);
    out.integer(m.PhotoX1);
    out.integer(m.PhotoX2);
    out.integer(m.PhotoSpaceAbove);
    out.integer(m.PhotoHeight);

    out.flag(m.CodeWithoutLot);
    out.flag(m.SeparatorLine);
    out.real(m.SeparatorX1);
    out.real(m.SeparatorX2);
    out.real(m.SeparatorSpace);
    out.integer(m.SeparatorColour);
    out.integer(m.FontSizeDelta);
    out.integer(m.CategoryPrint);
    out.flag(m.YearAfterNumber);
    out.flag(m.NBeforeNumber);
    out.integer(m.NumberMinDigits);

    out.flag(m.RowBarcode);
    out.flag(m.RowBarcodeDigits);
    out.real(m.RowBarcodeX);
    out.real(m.RowBarcodeAbove);
    out.real(m.RowBarcodeHeight);
    out.real(m.RowBarcodeThickness);
    out.integer(m.BarcodeReduction);
    out.invertedFlag(m.AutoFontReduce);
    out.real(m.BarcodeModule);
    out.integer(m.BarcodeMaxLength);

    // The pitch is written before the rule runs, so a 0 goes out as 0 and becomes 3 when the file
    // is read. The rule still runs before the row fields are written, so a filled-in annotation
    // field is saved with them.
    out.integer(m.AnnotationPitch);
    ApplyAnnotationRule(m);
    out.flag(m.AnnotationOwnPitch);
    out.flag(m.MultiColumn);
    out.integer(m.ColumnCount);
    out.real(m.ColumnWidth);
    out.invertedFlag(m.OnlyExemptVatDecoded);
    out.invertedFlag(m.SplitLongDescriptions);
    out.flag(m.Reserved4);

    // Counts up to the last figure with a shape or a thickness; undrawn figures before it keep
    // their place with a single 0 line.
    int figureCount = 0;
    for (std::size_t n = kLayoutFigureSlots; n > 0 && figureCount == 0; --n)
        if (m.Figures[n - 1].Shape != 0 || m.Figures[n - 1].Thickness != 0)
            figureCount = int(n);
    out.integer(figureCount);
    for (std::size_t i = 0; i < std::size_t(figureCount); ++i) {
        const LayoutFigure& figure = m.Figures[i];
        const bool drawn = figure.Shape > 0 || figure.Thickness > 0;
        out.flag(drawn);
        if (!drawn)
            continue;
        out.integer(figure.Shape);
        out.integer(figure.LineColour);
        out.integer(figure.Thickness);
        out.real(figure.X1);
        out.real(figure.X2);
        out.real(figure.Y1);
        out.real(figure.Y2);
        out.integer(figure.FillColour);
        out.text(m.FigureNotes[i]);
    }

    WriteFieldBlock(out, m.ExtraDataFields);
    WriteTextBlock(out, m.ExtraDataCaptions);

    WriteFieldBlock(out, m.HeaderFields);
    WriteFieldBlock(out, m.TotalsFields);
    WriteFieldBlock(out, m.RowFields);

    const int nameCount = PlacedCount(m.NameFields);
    out.integer(nameCount);
    // The text follows only when the flags are positive, matching the test in the reader. The text
    // of a name field with nothing to store is therefore not saved.
    for (std::size_t i = 0; i < std::size_t(nameCount); ++i)
        if (WriteField(out, m.NameFields[i]) > 0)
            out.text(m.NameTexts[i]);

    WriteFieldBlock(out, m.ArticleFields);
    WriteFieldBlock(out, m.PartyFields);
    WriteFieldBlock(out, m.ConstantFields);
    WriteTextBlock(out, m.ConstantTexts);

    for (const LayoutImage& image : m.Images) {
        out.flag(image.Insert);
        out.text(image.FileName);
        out.integer(image.X1);
        out.integer(image.X2);
        out.integer(image.Y1);
        out.integer(image.Y2);
        out.flag(image.CentreX);
        out.flag(image.CentreY);
    }

    out.flag(m.SeparatorOnlyNonZero);
    out.integer(m.SplitPaymentConstantRow);
    out.flag(m.SeparatorAfter);
    out.flag(m.PhotoOwnPitch);
    out.real(m.PhotoPitch);
    out.flag(m.ExtraLastPage);
    out.integer(m.StripeColour);
    out.real(m.StripeX1);
    out.real(m.StripeX2);
    out.flag(m.Stripes);
    out.flag(m.SeparatorOnlyEmptyRows);
    out.integer(m.PdfFontSizeDelta);
    out.integer(m.ExchangeRateExtraRow);

    WriteFieldBlock(out, m.EInvoiceFields);
}

}  // namespace

QString LayoutFilePath(const QString& name, const QString& extension)
{
    // A name picked with its folder keeps its last part; a name that is no file of the layout folder
    // has no path.
    const QString base = ExtractBaseName(name.trimmed());
    if (!IsNameInsideFolder(base))
        return QString();
    return PathInsideFolder(ArchiveRootFolder, ReplaceExtension(base, extension));
}

bool ReadLayoutFile(const QString& path, bool descriptionOnly)
{
    // The reset comes before the open, so a file that cannot be opened leaves an empty model
    // instead of the previous layout. With descriptionOnly just the annotation is cleared at this
    // point.
    DocumentLayout& m = LayoutModel;
    if (descriptionOnly)
        m.Annotation.clear();
    else
        ResetLayoutModel();

    TextFile file;
    const bool opened = file.OpenRead(path);
    TakeIOResult();
    if (!opened)
        return false;

    LayoutLineReader in(file);
    const QByteArray header = in.raw();
    // The whole line must equal one of the two headers. Any other first line is reported, yet the
    // function goes on and returns true, so callers cannot take true to mean that a layout was
    // read.
    if (header == kOldLayoutFileHeader) {
        if (descriptionOnly) {
            in.skip(kOldLinesBeforeAnnotation);
            m.Annotation = in.text();
        } else {
            ReadOldFormat(in, m);
        }
    } else if (header == kLayoutFileHeader) {
        if (descriptionOnly)
            m.Annotation = in.text();
        else
            ReadCurrentFormat(in, m);
    } else {
        ShowError(QStringLiteral("File parametri errato"));
    }
    file.Close();
    TakeIOResult();

    // Reported once for the whole file, however many numbers were bad.
    ReportNumericError(in.numericError, path);
    ApplyExemptVatRule(m);
    ApplyPrivacyRule(m);
    return true;
}

bool LoadLayoutFile(const QString& path)
{
    return ReadLayoutFile(path, false);
}

QString LoadLayoutDescription(const QString& path)
{
    // The result can be ignored: the annotation was cleared before the open, so a failure gives an
    // empty text.
    ReadLayoutFile(path, true);
    return LayoutModel.Annotation;
}

bool WriteLayoutFile(const QString& path)
{
    LayoutLineWriter out;
    // The text is complete in memory before the file is opened, so nothing in the conversion can
    // leave a half-written file.
    WriteCurrentFormat(out, LayoutModel);

    bool written = false;
    try {
        TextFile file;
        if (file.OpenRewrite(path)) {
            file.WriteRaw(out.bytes());
            // Only a successful Close counts as saved; a failed open leaves written false, and an
            // IoError sets it to false. All three failures end in the same message below.
            written = file.Close();
        }
    } catch (const IoError&) {
        written = false;
    }
    TakeIOResult();
    if (!written)
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare il file parametri documento "), path);
    return written;
}

}  // namespace zel
