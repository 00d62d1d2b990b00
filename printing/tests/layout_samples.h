/*
 * Supplies a filled layout model and the means to turn it into file bytes and back. SampleLayout
 * fills the field blocks through SampleField, OldLayoutWriter lists a model's values as text
 * lines, and JoinLines and SplitLines convert between such lines and Windows-1252 bytes. A test
 * can thus write a model, read the bytes with the real reader and compare the outcome with the
 * model it started from. The old format has no line for the stripe settings,
 * SeparatorOnlyEmptyRows, PdfFontSizeDelta, ExchangeRateExtraRow or EInvoiceFields, so such a
 * comparison cannot expect their sample values.
 */
#pragma once

// Layout models and layout files for the tests: a model with a distinct value in every member of
// every slot, the lines of a file, and an older-format file written from a model in the documented
// line order.

#include "core/format_codes.h"
#include "core/windows1252.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"

#include <QStringList>

#include <memory>

namespace zel::test {

// Every member differs from slot to slot and from block to block, so a value read into the wrong
// place shows.
inline RecParDoc2 SampleField(int block, int slot)
{
    // Unique while a block has fewer than 1000 slots: block 3, slot 12 gives 3012. Members built
    // on k identify their slot exactly, while those using a remainder repeat every few slots.
    const int k = block * 1000 + slot;
    RecParDoc2 f;
    f.Cart1 = QStringLiteral("Arial %1").arg(k);
    f.Cart2 = QStringLiteral("Times %1").arg(k);
    f.Alln1 = 100 + slot % 4;
    f.Alln2 = slot % 4;
    // Styles stay at 15 or less. The old format packs alignment * 100 + style into one number, so
    // a style of 100 or more would spill into the alignment.
    f.Styl1t = slot % 16;
    f.Styl2t = (slot + 5) % 16;
    f.Size1 = 8 + slot % 5;
    f.Size2 = 20 + block;
    f.Colr1 = 0x0000FF + k;
    f.Colr2 = k;
    f.Lung1 = 10.25 + slot;
    f.Lung2 = 5.5 + block;
    // The .125 is exact in binary, so it can survive the trip through text unchanged; x2 is
    // negative to exercise the sign.
    f.x1 = k + 0.125;
    f.x2 = -k;
    f.y1 = 1234.5 + slot;
    f.y2 = slot;
    f.xCodBar = 1 + k;
    f.yCodBar = 2.75;
    f.hCodBar = slot % 3 != 0 ? 7.5 : 0;
    f.sCodBar = 0.33;
    // Over six slots the two flags take all four combinations: slot 1 only the first, slot 2
    // neither, slot 3 both, slot 6 only the second.
    f.DisCodBarOk = slot % 2 == 1;
    f.DisParamOk = slot % 3 == 0;
    f.Prefisso = QStringLiteral("Pre %1").arg(k);
    // The euro sign is one byte, 0x80, in Windows-1252 and does not exist in Latin-1, so a mix-up
    // of the two encodings shows. Even slots leave the suffix empty, which puts blank lines in the
    // file.
    f.Suffisso = slot % 2 == 1 ? QStringLiteral("€") : QString();
    return f;
}

// Slots count from 1 while the array counts from 0: index 0 of block 3 gets k = 3001.
template <std::size_t N>
void FillSampleBlock(std::array<RecParDoc2, N>& block, int blockNumber)
{
    for (std::size_t i = 0; i < N; ++i)
        block[i] = SampleField(blockNumber, int(i) + 1);
}

// Every value set, none at its reset value; nothing that the reading rules would change.
inline std::unique_ptr<DocumentLayout> SampleLayout()
{
    // On the heap because the block arrays lie inside the object and together hold more than nine
    // hundred field records. The caller owns the result.
    auto m = std::make_unique<DocumentLayout>();
    m->Annotation = QStringLiteral("Fattura accompagnatoria A4 è");
    m->SheetHeight = 297;
    m->SheetWidth = 210;
    m->DetailStartY = 95;
    m->DetailEndY = 240;
    m->RowPitch = 5;
    m->TopSpace = 3;
    m->LeftSpace = -2;
    m->Reserved1 = true;
    m->Reserved2 = 7;
    m->Reserved3 = 281;
    m->ExtraRowField = QStringLiteral("Ubicazione");
    m->DoubleVertical = true;
    m->StretchDraw = true;
    m->DoubleHorizontal = true;
    m->SeriesAfterNumber = true;
    m->VatInclusiveRows = true;
    m->PhotoInsert = true;
    m->PhotoX1 = 11;
    m->PhotoX2 = 40;
    m->PhotoSpaceAbove = 2;
    m->PhotoHeight = 25;
    m->CodeWithoutLot = true;
    m->SeparatorLine = true;
    m->SeparatorX1 = 10.5;
    m->SeparatorX2 = 1200.75;
    m->SeparatorSpace = 0.5;
    m->SeparatorColour = 0x00FF00;
    m->FontSizeDelta = -1;
    m->CategoryPrint = 2;
    m->YearAfterNumber = true;
    m->NBeforeNumber = true;
    m->NumberMinDigits = 5;
    m->RowBarcode = true;
    m->RowBarcodeDigits = true;
    m->RowBarcodeX = 150.5;
    m->RowBarcodeAbove = 1.5;
    m->RowBarcodeHeight = 8;
    m->RowBarcodeThickness = 0.25;
    m->BarcodeReduction = 15;
    // OldLayoutWriter writes this option, OnlyExemptVatDecoded and SplitLongDescriptions inverted,
    // so the false set here becomes a "1" line.
    m->AutoFontReduce = false;
    m->BarcodeModule = 0.33;
    m->BarcodeMaxLength = 13;
    m->AnnotationPitch = 4;
    m->AnnotationOwnPitch = true;
    m->MultiColumn = true;
    m->ColumnCount = 2;
    m->ColumnWidth = 95.5;
    m->OnlyExemptVatDecoded = false;
    m->SplitLongDescriptions = false;
    m->Reserved4 = true;
    m->SeparatorOnlyNonZero = true;
    m->SplitPaymentConstantRow = 12;
    m->SeparatorAfter = true;
    m->PhotoOwnPitch = true;
    m->PhotoPitch = 18.5;
    m->ExtraLastPage = true;
    m->StripeColour = 0xEEEEEE;
    m->StripeX1 = 10;
    m->StripeX2 = 200;
    m->Stripes = true;
    m->SeparatorOnlyEmptyRows = true;
    m->PdfFontSizeDelta = 1;
    m->ExchangeRateExtraRow = 7;

    // Each block needs its own number; sharing one would give two blocks identical values and hide
    // a swap between them.
    FillSampleBlock(m->HeaderFields, 1);
    FillSampleBlock(m->ExtraDataFields, 2);
    FillSampleBlock(m->RowFields, 3);
    FillSampleBlock(m->TotalsFields, 4);
    FillSampleBlock(m->PartyFields, 5);
    FillSampleBlock(m->ConstantFields, 6);
    FillSampleBlock(m->NameFields, 7);
    FillSampleBlock(m->ArticleFields, 8);
    FillSampleBlock(m->EInvoiceFields, 9);
    for (std::size_t i = 0; i < m->ExtraDataCaptions.size(); ++i)
        m->ExtraDataCaptions[i] = QStringLiteral("Dato %1").arg(i + 1);
    for (std::size_t i = 0; i < m->ConstantTexts.size(); ++i)
        m->ConstantTexts[i] = QStringLiteral("Costante %1").arg(i + 1);
    for (std::size_t i = 0; i < m->NameTexts.size(); ++i)
        m->NameTexts[i] = QStringLiteral("Nome %1").arg(i + 1);
    for (std::size_t i = 0; i < m->Figures.size(); ++i) {
        LayoutFigure& f = m->Figures[i];
        f.Shape = int(i % 6) + 1;
        // The two colours never coincide, since 3i and 5i + 1 differ for every i from 0 up. The
        // first figure's line colour is 0, which the old format writes as an empty line.
        f.LineColour = int(i) * 3;
        f.FillColour = int(i) * 5 + 1;
        f.Thickness = int(i % 4) + 1;
        f.X1 = double(i) + 0.5;
        f.X2 = double(i) + 100;
        f.Y1 = double(i) * 2 + 1;
        f.Y2 = double(i) * 2 + 3.25;
        m->FigureNotes[i] = QStringLiteral("Riquadro %1").arg(i + 1);
    }
    for (std::size_t i = 0; i < m->Images.size(); ++i) {
        LayoutImage& image = m->Images[i];
        // The third image is switched off but keeps its file name and position, so those must be
        // carried even when Insert is false.
        image.Insert = i != 2;
        image.FileName = QStringLiteral("logo%1.png").arg(i + 1);
        image.X1 = int(i) + 1;
        image.X2 = int(i) + 50;
        image.Y1 = int(i) + 2;
        image.Y2 = int(i) + 30;
        image.CentreX = i % 2 == 0;
        image.CentreY = i % 2 == 1;
    }
    return m;
}

// Every line gets a CR LF, the last one included; SplitLines relies on that.
inline QByteArray JoinLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += EncodeWindows1252(line) + "\r\n";
    return bytes;
}

inline QStringList SplitLines(const QByteArray& bytes)
{
    QStringList lines = DecodeWindows1252(bytes).split(QStringLiteral("\r\n"));
    // The final CR LF leaves one empty piece after the split, and just that one is dropped. A
    // genuine empty last line survives: "1", CR LF, CR LF splits into "1", "", "" and returns "1",
    // "". Empty input gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The older fixed-block format, line by line in the order of its 27 steps. With
// stopBeforeSplitOption the file ends right after OnlyExemptVatDecoded.
class OldLayoutWriter {
public:
    QStringList Write(const DocumentLayout& m, bool stopBeforeSplitOption = false)
    {
        // Starts the list afresh, so one writer can be used for several models.
        lines_ = QStringList{QString::fromLatin1(kOldLayoutFileHeader)};
        integers({m.SheetHeight, m.SheetWidth, m.DetailStartY, m.DetailEndY, m.RowPitch, m.TopSpace, m.LeftSpace});
        // The first 33 slots of four blocks are interleaved. Header and totals slots 33 to 59 come
        // much later, and the row slots of that range almost at the end, so these loops cannot be
        // merged without changing the line order.
        for (std::size_t i = 0; i < 33; ++i) {
            field(m.HeaderFields[i]);
            field(m.ExtraDataFields[i]);
            field(m.RowFields[i]);
            field(m.TotalsFields[i]);
        }
        for (std::size_t i = 0; i < 90; ++i) {
            field(m.PartyFields[i]);
            field(m.ConstantFields[i]);
            // A constant's text follows its field, whereas a name's text, further down, comes
            // before it.
            lines_ << m.ConstantTexts[i];
        }
        for (const LayoutFigure& f : m.Figures) {
            integers({f.Shape, f.LineColour, f.Thickness});
            reals({f.X1, f.X2, f.Y1, f.Y2});
        }
        flag(m.Reserved1);
        // Only the first image belongs here; the other three follow after DoubleVertical, and the
        // centring flags of all images later still.
        image(m.Images[0]);
        integers({m.Reserved2, m.Reserved3});
        lines_ << m.ExtraRowField;
        lines_ << QStringList(m.ExtraDataCaptions.begin(), m.ExtraDataCaptions.end());
        for (const LayoutFigure& f : m.Figures)
            integers({f.FillColour});
        flag(m.DoubleVertical);
        for (std::size_t i = 1; i < 4; ++i)
            image(m.Images[i]);
        flags({m.StretchDraw, m.DoubleHorizontal, m.SeriesAfterNumber, m.VatInclusiveRows});
        lines_ << QStringList(m.FigureNotes.begin(), m.FigureNotes.end());
        lines_ << m.Annotation;
        flag(m.PhotoInsert);
        integers({m.PhotoX1, m.PhotoX2, m.PhotoSpaceAbove, m.PhotoHeight});
        for (std::size_t i = 0; i < 90; ++i) {
            lines_ << m.NameTexts[i];
            field(m.NameFields[i]);
            field(m.ArticleFields[i]);
        }
        flags({m.CodeWithoutLot, m.SeparatorLine});
        reals({m.SeparatorX1, m.SeparatorX2, m.SeparatorSpace});
        integers({m.SeparatorColour, m.FontSizeDelta, m.CategoryPrint});
        for (std::size_t i = 90; i < 240; ++i) {
            field(m.PartyFields[i]);
            field(m.ConstantFields[i]);
            lines_ << m.ConstantTexts[i];
            field(m.ArticleFields[i]);
        }
        for (const LayoutImage& im : m.Images)
            flags({im.CentreX, im.CentreY});
        for (std::size_t i = 33; i < 60; ++i) {
            field(m.HeaderFields[i]);
            field(m.TotalsFields[i]);
        }
        flags({m.YearAfterNumber, m.NBeforeNumber});
        integers({m.NumberMinDigits});
        flags({m.RowBarcode, m.RowBarcodeDigits});
        reals({m.RowBarcodeX, m.RowBarcodeAbove, m.RowBarcodeHeight, m.RowBarcodeThickness});
        integers({m.BarcodeReduction});
        // Inverted, so that an empty line, which is how false is written, means the option is on.
        flag(!m.AutoFontReduce);
        parts(m, [this](const RecParDoc2& f) { barcode(f); });
        reals({m.BarcodeModule});
        integers({m.BarcodeMaxLength});
        parts(m, [this](const RecParDoc2& f) { lines_ << f.Prefisso << f.Suffisso; });
        integers({m.AnnotationPitch});
        flags({m.AnnotationOwnPitch, m.MultiColumn});
        integers({m.ColumnCount});
        reals({m.ColumnWidth});
        flag(!m.OnlyExemptVatDecoded);
        // Besides the split option, a file cut here lacks row slots 33 to 59 and the photo pitch,
        // among others; a reader has to supply values for them itself.
        if (stopBeforeSplitOption)
            return lines_;
        flag(!m.SplitLongDescriptions);
        flags({m.Reserved4, m.SeparatorOnlyNonZero});
        integers({m.SplitPaymentConstantRow});
        // These row slots are outside the range parts() visits, so their barcode settings and
        // affixes are written here, right after each field.
        for (std::size_t i = 33; i < 60; ++i) {
            field(m.RowFields[i]);
            barcode(m.RowFields[i]);
            lines_ << m.RowFields[i].Prefisso << m.RowFields[i].Suffisso;
        }
        flags({m.SeparatorAfter, m.PhotoOwnPitch});
        reals({m.PhotoPitch});
        flag(m.ExtraLastPage);
        return lines_;
    }

private:
    // Zero becomes an empty line, as false does in flag(); a reader must take an empty line as 0.
    void integers(std::initializer_list<int> values)
    {
        for (int v : values)
            lines_ << (v == 0 ? QString() : QString::number(v));
    }
    void reals(std::initializer_list<double> values)
    {
        for (double v : values)
            lines_ << FormatNumber(30, true, v);
    }
    void flag(bool value) { lines_ << (value ? QStringLiteral("1") : QString()); }
    void flags(std::initializer_list<bool> values)
    {
        for (bool v : values)
            flag(v);
    }
    void field(const RecParDoc2& f)
    {
        reals({f.Lung1, f.Lung2});
        lines_ << f.Cart1 << f.Cart2;
        // Alignment and style share a number: sample slot 5 has Alln1 101 and Styl1t 5, giving
        // 10105, and Alln2 1 with Styl2t 10, giving 110. A field takes 14 lines in all; barcode
        // settings and affixes are not among them.
        integers({f.Alln1 * 100 + f.Styl1t, f.Alln2 * 100 + f.Styl2t, f.Size1, f.Size2, f.Colr1, f.Colr2});
        reals({f.x1, f.x2, f.y1, f.y2});
    }
    void barcode(const RecParDoc2& f)
    {
        reals({f.xCodBar, f.yCodBar, f.hCodBar, f.sCodBar});
        flags({f.DisCodBarOk, f.DisParamOk});
    }
    void image(const LayoutImage& im)
    {
        flag(im.Insert);
        lines_ << im.FileName;
        integers({im.X1, im.X2, im.Y1, im.Y2});
    }
    // Visits the fields in the order shared by the barcode pass and the prefix and suffix pass, so
    // a change here moves the lines of both.
    template <typename Part>
    void parts(const DocumentLayout& m, Part&& part)
    {
        for (std::size_t i = 0; i < 33; ++i) {
            part(m.ExtraDataFields[i]);
            part(m.RowFields[i]);
        }
        for (std::size_t i = 0; i < 60; ++i) {
            part(m.HeaderFields[i]);
            part(m.TotalsFields[i]);
        }
        for (const RecParDoc2& f : m.NameFields)
            part(f);
        for (std::size_t i = 0; i < 240; ++i) {
            part(m.ArticleFields[i]);
            part(m.ConstantFields[i]);
            part(m.PartyFields[i]);
        }
    }

    QStringList lines_;
};

}  // namespace zel::test
