#include "printing/default_layouts.h"

#include "archive/archive_model.h"
#include "archive/default_tables.h"
#include "archive/field_roles.h"
#include "archive/lookup_tables.h"
#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "documents/document_kinds.h"
#include "printing/label_layout.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"

#include <QRegularExpression>

#include <initializer_list>
#include <optional>

namespace zel {

namespace {

// Millimetres on an A4 sheet; y is the middle of a text line.
constexpr double kLeft = 10;
constexpr double kRight = 200;
constexpr int kBlack = 0;
constexpr int kGrey = 0x606060;
constexpr int kBandFill = 0xEBEBEB;

enum Align { Left = 1, Centre = 2, Right = 3 };
enum Style { Plain = 0, Bold = 1, Italic = 2 };

// Draws a layout into a fresh model: each call takes the next free slot of its block.
class LayoutSketch {
public:
    explicit LayoutSketch(DocumentLayout& m) : m_(m) {}

    static RecParDoc2 Text(double x, double y, double width, int size, int align = Left, int style = Plain)
    {
        RecParDoc2 f;
        f.x1 = x;
        f.y1 = y;
        f.Lung1 = width;
        f.Size1 = size;
        f.Alln1 = align;
        f.Styl1t = style;
        return f;
    }

    // A caption printed on every page (or, with lastPage, only with the totals on the last one).
    void Caption(const QString& text, double x, double y, double width, int align = Left, bool lastPage = false,
                 int size = 7, int style = Plain)
    {
        int& next = lastPage ? nextFinalConstant_ : nextConstant_;
        RecParDoc2 f = Text(x, y, width, size, align, style);
        f.Colr1 = kGrey;
        m_.ConstantFields[std::size_t(next - 1)] = f;
        m_.ConstantTexts[std::size_t(next - 1)] = text;
        ++next;
    }
    void Constant(const QString& text, const RecParDoc2& f)
    {
        m_.ConstantFields[std::size_t(nextConstant_ - 1)] = f;
        m_.ConstantTexts[std::size_t(nextConstant_ - 1)] = text;
        ++nextConstant_;
    }

    void Box(double x1, double y1, double x2, double y2) { figure(1, x1, y1, x2, y2, 0); }
    void Band(double x1, double y1, double x2, double y2) { figure(5, x1, y1, x2, y2, kBandFill); }
    void Line(double x1, double y1, double x2, double y2) { figure(2, x1, y1, x2, y2, 0); }

    RecParDoc2& Header(int n) { return m_.HeaderFields[std::size_t(n - 1)]; }
    RecParDoc2& Row(int n) { return m_.RowFields[std::size_t(n - 1)]; }
    RecParDoc2& Totals(int n) { return m_.TotalsFields[std::size_t(n - 1)]; }
    RecParDoc2& Extra(int n, const QString& caption)
    {
        m_.ExtraDataCaptions[std::size_t(n - 1)] = caption;
        return m_.ExtraDataFields[std::size_t(n - 1)];
    }

private:
    void figure(int shape, double x1, double y1, double x2, double y2, int fill)
    {
        LayoutFigure& f = m_.Figures[std::size_t(nextFigure_++)];
        f.Shape = shape;
        f.LineColour = kBlack;
        f.FillColour = fill;
        f.Thickness = 1;
        f.X1 = x1;
        f.Y1 = y1;
        f.X2 = x2;
        f.Y2 = y2;
    }

    DocumentLayout& m_;
    int nextConstant_ = 1;
    int nextFinalConstant_ = 211;  // the constants that print with the totals
    int nextFigure_ = 0;
};

RecParDoc2 WithPrefix(RecParDoc2 f, const QString& prefix)
{
    f.Prefisso = prefix;
    return f;
}

// One column of the detail: caption in the grey band, the row field below it.
struct DetailColumn {
    int field;
    const char* caption;
    double x;
    double width;
    int align;
};

constexpr double kDetailTop = 102;
constexpr double kDetailBand = 108;
constexpr double kDetailBottom = 232;
constexpr double kFooterTop = 238;
constexpr double kFooterBottom = 266;

// The seller (the company data lines), the logo place, title, number, date and page, the party and
// the goods destination; common to every kind.
void SketchHead(LayoutSketch& s, DocumentLayout& m)
{
    s.Constant(QStringLiteral("[RigaInd1]"), LayoutSketch::Text(kLeft, 12, 110, 13, Left, Bold));
    for (int line = 2; line <= 8; ++line)
        s.Constant(QStringLiteral("[RigaInd%1]").arg(line), LayoutSketch::Text(kLeft, 10 + 4 * line, 110, 8));

    // The logo's place: the user switches it on once the file is in the archive folder.
    LayoutImage& logo = m.Images[0];
    logo.FileName = QStringLiteral("Logo.jpg");
    logo.X1 = 130;
    logo.Y1 = 8;
    logo.X2 = int(kRight);
    logo.Y2 = 40;

    s.Box(kLeft, 46, 105, 68);
    s.Header(8) = LayoutSketch::Text(12, 51.5, 91, 13, Left, Bold);
    s.Caption(QStringLiteral("Numero"), 12, 57.5, 30);
    s.Caption(QStringLiteral("Data"), 46, 57.5, 30);
    s.Caption(QStringLiteral("Pagina"), 80, 57.5, 23);
    s.Header(9) = LayoutSketch::Text(12, 63, 33, 10, Left, Bold);
    s.Header(10) = LayoutSketch::Text(46, 63, 32, 10);
    s.Header(13) = LayoutSketch::Text(80, 63, 23, 10);

    s.Box(110, 46, kRight, 86);
    s.Caption(QStringLiteral("Spett.le"), 112, 49.5, 40);
    s.Header(1) = LayoutSketch::Text(112, 55, 86, 10, Left, Bold);
    s.Header(2) = LayoutSketch::Text(112, 59.5, 86, 9);
    s.Header(3) = LayoutSketch::Text(112, 64, 86, 9);
    s.Header(4) = LayoutSketch::Text(112, 68.5, 86, 9);
    s.Header(27) = WithPrefix(LayoutSketch::Text(112, 76.5, 86, 8), QStringLiteral("P.IVA"));
    s.Header(28) = WithPrefix(LayoutSketch::Text(112, 81, 86, 8), QStringLiteral("Cod. Fiscale"));

    s.Box(kLeft, 70, 105, 86);
    s.Caption(QStringLiteral("Destinazione merce"), 12, 72.5, 60);
    s.Header(5) = LayoutSketch::Text(12, 76.5, 91, 9);
    s.Header(6) = LayoutSketch::Text(12, 80.3, 91, 8);
    s.Header(7) = LayoutSketch::Text(12, 84, 91, 8);
}

// The detail frame with its column captions and rows; a long description goes on to further
// lines, and "SEGUE" closes every page but the last.
void SketchDetail(LayoutSketch& s, DocumentLayout& m, std::initializer_list<DetailColumn> columns)
{
    m.DetailStartY = int(kDetailBand);
    m.DetailEndY = int(kDetailBottom);
    m.RowPitch = 4;
    m.SplitLongDescriptions = true;
    s.Band(kLeft, kDetailTop, kRight, kDetailBand);
    s.Box(kLeft, kDetailTop, kRight, kDetailBottom);
    bool first = true;
    for (const DetailColumn& c : columns) {
        if (!first)
            s.Line(c.x - 1, kDetailTop, c.x - 1, kDetailBottom);
        first = false;
        s.Caption(QString::fromUtf8(c.caption), c.x, 105, c.width, c.align, false, 7, Bold);
        s.Row(c.field) = LayoutSketch::Text(c.x, 0, c.width, 8, c.align);
    }
    s.Header(14) = LayoutSketch::Text(kLeft, 235.5, kRight - kLeft, 9, Centre, Bold);
}

// Caption above, answer below, in a band of boxes.
void SketchAnswerBox(LayoutSketch& s, int slot, const QString& caption, double x1, double x2, double top)
{
    s.Caption(caption, x1 + 2, top + 2.5, x2 - x1 - 4);
    s.Extra(slot, caption) = LayoutSketch::Text(x1 + 2, top + 8, x2 - x1 - 4, 8);
}

// Payment and bank; a quote shows its validity, an order its delivery date in place of the IBAN.
void SketchPaymentBand(LayoutSketch& s, DefaultLayoutKind kind)
{
    const double top = 88;
    s.Box(kLeft, top, kRight, 100);
    s.Line(73, top, 73, 100);
    s.Line(140, top, 140, 100);
    SketchAnswerBox(s, 1, QStringLiteral("Pagamento"), kLeft, 73, top);
    SketchAnswerBox(s, 2, QStringLiteral("Banca d'appoggio"), 73, 140, top);
    if (kind == DefaultLayoutKind::Invoice) {
        SketchAnswerBox(s, 3, QStringLiteral("Codice IBAN"), 140, kRight, top);
    } else {
        s.Caption(kind == DefaultLayoutKind::Quote ? QStringLiteral("Valido fino al") : QStringLiteral("Data di consegna"),
                  142, top + 2.5, 56);
        s.Header(36) = LayoutSketch::Text(142, top + 8, 56, 8);
    }
}

void SketchPriced(LayoutSketch& s, DocumentLayout& m, DefaultLayoutKind kind)
{
    // A counter sale is paid at the counter: it has no payment band.
    if (kind != DefaultLayoutKind::CounterSale)
        SketchPaymentBand(s, kind);

    SketchDetail(s, m,
                 {{1, "Codice", 11, 23, Left},
                  {2, "Descrizione", 35, 76, Left},
                  {4, "U.M.", 112, 8, Centre},
                  {3, "Quantità", 121, 17, Right},
                  {5, "Prezzo", 139, 19, Right},
                  {19, "Sc. %", 159, 10, Right},
                  {9, "Importo", 170, 21, Right},
                  {6, "IVA", 192, 8, Centre}});

    // The VAT summary per rate (with the exemption's nature) and the totals: last page only.
    s.Band(kLeft, kFooterTop, 118, 243);
    s.Box(kLeft, kFooterTop, 118, kFooterBottom);
    s.Box(120, kFooterTop, kRight, kFooterBottom);
    s.Caption(QStringLiteral("Aliquota"), 11, 240.5, 16, Left, true, 7, Bold);
    s.Caption(QStringLiteral("Imponibile"), 28, 240.5, 26, Right, true, 7, Bold);
    s.Caption(QStringLiteral("Imposta"), 55, 240.5, 22, Right, true, 7, Bold);
    s.Caption(QStringLiteral("Descrizione"), 79, 240.5, 38, Left, true, 7, Bold);
    for (int bucket = 0; bucket < 4; ++bucket) {
        const double y = 246.5 + 5 * bucket;
        s.Totals(1 + 3 * bucket) = LayoutSketch::Text(11, y, 16, 8);
        s.Totals(2 + 3 * bucket) = LayoutSketch::Text(28, y, 26, 8, Right);
        s.Totals(3 + 3 * bucket) = LayoutSketch::Text(55, y, 22, 8, Right);
        s.Totals(30 + bucket) = LayoutSketch::Text(79, y, 38, 7);
    }
    m.OnlyExemptVatDecoded = true;

    s.Caption(QStringLiteral("Totale imponibile"), 122, 242.5, 40, Left, true, 8);
    s.Totals(13) = LayoutSketch::Text(160, 242.5, 38, 9, Right);
    s.Caption(QStringLiteral("Totale IVA"), 122, 247.5, 40, Left, true, 8);
    s.Totals(14) = LayoutSketch::Text(160, 247.5, 38, 9, Right);
    // Printed only when there is an amount: the prefix goes with the value.
    s.Totals(18) = WithPrefix(LayoutSketch::Text(122, 252.5, 76, 8, Right), QStringLiteral("Non imponibile / esente"));
    s.Totals(27) = WithPrefix(LayoutSketch::Text(122, 257, 76, 8, Right), QStringLiteral("Ritenuta d'acconto"));
    s.Caption(QStringLiteral("TOTALE"), 122, 262, 36, Left, true, 10, Bold);
    s.Totals(15) = WithPrefix(LayoutSketch::Text(150, 262, 48, 11, Right, Bold), QStringLiteral("€"));

    s.Totals(45) = WithPrefix(LayoutSketch::Text(kLeft, 270, kRight - kLeft, 8, Left, Italic),
                              QStringLiteral("Importo in lettere:"));
    s.Header(15) = WithPrefix(LayoutSketch::Text(kLeft, 275, kRight - kLeft, 8), QStringLiteral("Scadenze:"));
    s.Extra(4, QStringLiteral("Note")) = WithPrefix(LayoutSketch::Text(kLeft, 280, kRight - kLeft, 8),
                                                    QStringLiteral("Note:"));
    s.Header(29) = LayoutSketch::Text(kLeft, 285, kRight - kLeft, 7);
}

void SketchDeliveryNote(LayoutSketch& s, DocumentLayout& m)
{
    const double top = 88;
    s.Box(kLeft, top, kRight, 100);
    s.Line(73, top, 73, 100);
    s.Line(120, top, 120, 100);
    s.Line(150, top, 150, 100);
    SketchAnswerBox(s, 1, QStringLiteral("Causale trasporto"), kLeft, 73, top);
    SketchAnswerBox(s, 2, QStringLiteral("Trasporto a mezzo"), 73, 120, top);
    SketchAnswerBox(s, 3, QStringLiteral("Porto"), 120, 150, top);
    SketchAnswerBox(s, 4, QStringLiteral("Inizio trasporto"), 150, kRight, top);

    // Prices and amounts go blank when the print is asked without prices.
    SketchDetail(s, m,
                 {{1, "Codice", 11, 23, Left},
                  {2, "Descrizione", 35, 90, Left},
                  {4, "U.M.", 126, 9, Centre},
                  {3, "Quantità", 136, 17, Right},
                  {5, "Prezzo", 154, 19, Right},
                  {9, "Importo", 174, 25, Right}});

    s.Box(kLeft, kFooterTop, kRight, kFooterBottom);
    s.Line(kLeft, 250, kRight, 250);
    s.Line(105, kFooterTop, 105, kFooterBottom);
    s.Line(150, kFooterTop, 150, 250);
    s.Line(170, kFooterTop, 170, 250);
    SketchAnswerBox(s, 5, QStringLiteral("Vettore"), kLeft, 105, kFooterTop);
    SketchAnswerBox(s, 6, QStringLiteral("Aspetto dei beni"), 105, 150, kFooterTop);
    SketchAnswerBox(s, 7, QStringLiteral("Colli"), 150, 170, kFooterTop);
    SketchAnswerBox(s, 8, QStringLiteral("Peso Kg"), 170, kRight, kFooterTop);
    s.Caption(QStringLiteral("Firma del conducente"), 12, 252.5, 90);
    s.Caption(QStringLiteral("Firma del destinatario"), 107, 252.5, 90);
    s.Extra(9, QStringLiteral("Note")) = WithPrefix(LayoutSketch::Text(kLeft, 270, kRight - kLeft, 8),
                                                    QStringLiteral("Note:"));
}

// The receipt of a collection on the upper half of the sheet: who paid, the amount in figures and
// in words, and what for (the rows).
void SketchReceipt(LayoutSketch& s, DocumentLayout& m)
{
    s.Constant(QStringLiteral("[RigaInd1]"), LayoutSketch::Text(kLeft, 12, 110, 13, Left, Bold));
    for (int line = 2; line <= 5; ++line)
        s.Constant(QStringLiteral("[RigaInd%1]").arg(line), LayoutSketch::Text(kLeft, 10 + 4 * line, 110, 8));

    s.Box(kLeft, 36, kRight, 148);
    s.Constant(QStringLiteral("RICEVUTA"), LayoutSketch::Text(12, 43, 80, 14, Left, Bold));
    s.Header(9) = WithPrefix(LayoutSketch::Text(110, 43, 40, 11, Left, Bold), QStringLiteral("N."));
    s.Header(10) = WithPrefix(LayoutSketch::Text(150, 43, 48, 11), QStringLiteral("del"));

    s.Caption(QStringLiteral("Ricevo da"), 12, 53, 60, Left, false, 8);
    s.Header(1) = LayoutSketch::Text(40, 53, 158, 10, Left, Bold);
    s.Header(2) = LayoutSketch::Text(40, 58, 158, 10);
    s.Header(3) = LayoutSketch::Text(40, 63, 158, 10);
    s.Header(4) = LayoutSketch::Text(40, 68, 158, 10);

    s.Caption(QStringLiteral("La somma di"), 12, 78, 28, Left, false, 8);
    s.Totals(15) = WithPrefix(LayoutSketch::Text(40, 78, 60, 12, Left, Bold), QStringLiteral("€"));
    s.Header(5) = LayoutSketch::Text(40, 84, 158, 9, Left, Italic);

    s.Caption(QStringLiteral("Per"), 12, 94, 28, Left, false, 8);
    m.DetailStartY = 91;
    m.DetailEndY = 128;
    m.RowPitch = 5;
    m.SplitLongDescriptions = true;
    s.Row(2) = LayoutSketch::Text(40, 0, 158, 10);

    s.Caption(QStringLiteral("Firma"), 130, 134, 60, Left, false, 8);
    s.Line(130, 144, 195, 144);
}

QString AnnotationOf(DefaultLayoutKind kind)
{
    switch (kind) {
    case DefaultLayoutKind::Invoice: return QStringLiteral("Fattura A4");
    case DefaultLayoutKind::DeliveryNote: return QStringLiteral("Documento di trasporto A4");
    case DefaultLayoutKind::Order: return QStringLiteral("Ordine A4");
    case DefaultLayoutKind::Quote: return QStringLiteral("Preventivo A4");
    case DefaultLayoutKind::Receipt: return QStringLiteral("Ricevuta di pagamento");
    case DefaultLayoutKind::CounterSale: return QStringLiteral("Buono di vendita A4");
    }
    return {};
}

// The field number that a role's field takes in an archive created with the standard fields: the
// roles with a default width follow one another in role order.
int StandardFieldNumber(int role, int family)
{
    int number = 0;
    for (int r = 1; r <= role; ++r)
        if (GetPredefinedFieldDefaultWidth(r, family) > 0)
            ++number;
    return GetPredefinedFieldDefaultWidth(role, family) > 0 ? number : 0;
}

RecParEtc2 LabelText(double x, double y, int width, int size, int align, int style = Plain)
{
    RecParEtc2 f;
    f.x1 = x;
    f.y1 = y;
    f.Lung1 = width;
    f.Size1 = size;
    f.Alln1 = align;
    f.Styl1 = style;
    return f;
}

// A4 sheet of 3 x 8 labels, 70 x 37 mm each.
std::unique_ptr<TLabelLayout> LabelSheet()
{
    auto m = std::make_unique<TLabelLayout>();
    m->PageWidth = 210;
    m->PageHeight = 297;
    m->InitialSpace = 0;
    m->LeftSpace = 0;
    m->Columns = 3;
    m->Rows = 8;
    m->PitchAcross = 70;
    m->PitchDown = 37;
    m->DefaultAlignmentIndex = 1;
    m->DefaultAlignment = LabelAlignmentOfIndex(1);
    return m;
}

bool Missing(const QString& path)
{
    return !FileExists(FindExistingPath(path));
}

// The list of usual answers of a transport question, by the words of its caption; "Porto" alone, not
// the "porto" inside "Trasporto".
std::optional<TransportList> TransportListOfQuestion(const QString& question)
{
    if (question.contains(QLatin1String("causale"), Qt::CaseInsensitive))
        return TransportList::Reason;
    if (question.contains(QLatin1String("a mezzo"), Qt::CaseInsensitive))
        return TransportList::Means;
    if (question.contains(QLatin1String("aspetto"), Qt::CaseInsensitive))
        return TransportList::GoodsAppearance;
    static const QRegularExpression carriage(QStringLiteral("^\\s*porto\\b"), QRegularExpression::CaseInsensitiveOption);
    if (carriage.match(question).hasMatch())
        return TransportList::Carriage;
    return std::nullopt;
}

}  // namespace

std::unique_ptr<DocumentLayout> DefaultDocumentLayout(DefaultLayoutKind kind)
{
    auto m = std::make_unique<DocumentLayout>();
    m->Annotation = AnnotationOf(kind);
    m->SheetWidth = 210;
    m->SheetHeight = 297;
    LayoutSketch s(*m);
    if (kind == DefaultLayoutKind::Receipt) {
        SketchReceipt(s, *m);
        return m;
    }
    SketchHead(s, *m);
    if (kind == DefaultLayoutKind::CounterSale) {
        // A sale has no document name: the slip says what it is.
        s.Header(8) = RecParDoc2();
        s.Constant(QStringLiteral("Buono di vendita"), LayoutSketch::Text(12, 51.5, 91, 13, Left, Bold));
    }
    if (kind == DefaultLayoutKind::DeliveryNote)
        SketchDeliveryNote(s, *m);
    else
        SketchPriced(s, *m, kind);
    return m;
}

std::unique_ptr<TLabelLayout> DefaultArticleLabelLayout()
{
    auto m = LabelSheet();
    const int family = AArticoli78;
    m->Fields[std::size_t(StandardFieldNumber(FieldRole::ArticleDescription, family) - 1)] =
        LabelText(3, 6, 64, 9, Centre, Bold);
    m->Fields[std::size_t(StandardFieldNumber(FieldRole::ArticleCode, family) - 1)] = LabelText(3, 11, 64, 7, Centre);
    RecParEtc2 price = LabelText(3, 16.5, 64, 12, Centre, Bold);
    price.Prefisso = QStringLiteral("€");
    m->Fields[std::size_t(StandardFieldNumber(FieldRole::ArticleSalePrice1, family) - 1)] = price;
    // EAN-13 is 95 modules: 31 mm wide at 0.33 mm, centred on the label.
    m->PrintEan = true;
    m->EanFromValue = false;
    m->EanField = StandardFieldNumber(FieldRole::ArticleBarcode, family);
    m->Module = 0.33;
    m->EanLeft = 19;
    m->EanTop = 21;
    m->EanHeight = 11;
    m->PrintEanDigits = true;
    return m;
}

std::unique_ptr<TLabelLayout> DefaultAddressLabelLayout()
{
    auto m = LabelSheet();
    m->DefaultAlignmentIndex = 0;
    m->DefaultAlignment = LabelAlignmentOfIndex(0);
    // The customers' and the suppliers' standard archives give these roles the same numbers.
    const int family = AClienti7;
    m->Fields[std::size_t(StandardFieldNumber(FieldRole::PartyName, family) - 1)] = LabelText(6, 9, 60, 10, Left, Bold);
    m->Fields[std::size_t(StandardFieldNumber(FieldRole::PartyNameContinuation, family) - 1)] =
        LabelText(6, 14, 60, 9, Left);
    m->Fields[std::size_t(StandardFieldNumber(FieldRole::PartyAddress, family) - 1)] = LabelText(6, 20, 60, 10, Left);
    m->Constants[0] = LabelText(6, 25.5, 60, 10, Left);
    m->ConstantTexts[0] = QStringLiteral("[CE%1] [CE%2] [CE%3]")
                              .arg(StandardFieldNumber(FieldRole::PartyPostalCode, family))
                              .arg(StandardFieldNumber(FieldRole::PartyTown, family))
                              .arg(StandardFieldNumber(FieldRole::PartyProvince, family));
    return m;
}

int InstallDefaultLayouts()
{
    // A folder set elsewhere that is not there (a network drive not mounted) is left to the folder
    // check: nothing is written and nothing is said here.
    if (!DirectoryExists(ResolveFolderOrDataFolder(ArchiveRootFolder)))
        return 0;
    int written = 0;
    {
        // The program has one model in memory; the user's stays as it was.
        const auto kept = std::make_unique<DocumentLayout>(LayoutModel);
        const struct {
            const char* name;
            DefaultLayoutKind kind;
        } documents[] = {
            {kInvoiceLayoutName, DefaultLayoutKind::Invoice},
            {kPurchaseInvoiceLayoutName, DefaultLayoutKind::Invoice},
            {kDeliveryNoteLayoutName, DefaultLayoutKind::DeliveryNote},
            {kOrderLayoutName, DefaultLayoutKind::Order},
            {kQuoteLayoutName, DefaultLayoutKind::Quote},
            {kReceiptLayoutName, DefaultLayoutKind::Receipt},
            {kCounterSaleLayoutName, DefaultLayoutKind::CounterSale},
        };
        for (const auto& d : documents) {
            const QString path = LayoutFilePath(QString::fromLatin1(d.name), QStringLiteral("Pdp"));
            if (!Missing(path))
                continue;
            LayoutModel = *DefaultDocumentLayout(d.kind);
            if (WriteLayoutFile(path))
                ++written;
        }
        LayoutModel = *kept;
    }
    {
        const auto kept = std::make_unique<TLabelLayout>(LabelLayout);
        const struct {
            const char* name;
            std::unique_ptr<TLabelLayout> (*make)();
        } labels[] = {
            {kArticleLabelLayoutName, DefaultArticleLabelLayout},
            {kAddressLabelLayoutName, DefaultAddressLabelLayout},
        };
        for (const auto& l : labels) {
            const QString name = QString::fromLatin1(l.name);
            if (!Missing(LabelLayoutFilePath(name)))
                continue;
            LabelLayout = *l.make();
            if (WriteLabelLayoutFile(name))
                ++written;
        }
        LabelLayout = *kept;
    }
    return written;
}

}  // namespace zel

namespace zel {

int InstallDefaultAnswersTables()
{
    if (ExitRequested || !DirectoryExists(ResolveFolderOrDataFolder(ArchiveRootFolder)))
        return 0;
    // The questions are the captions of the delivery notes' layout as it is on disk: a layout the
    // user changed keeps its own questions.
    const QString layout = LayoutFilePath(QString::fromLatin1(kDeliveryNoteLayoutName), QStringLiteral("Pdp"));
    if (Missing(layout))
        return 0;
    std::array<QString, kLayoutExtraDataSlots> questions;
    {
        const auto kept = std::make_unique<DocumentLayout>(LayoutModel);
        const bool loaded = LoadLayoutFile(layout);
        questions = LayoutModel.ExtraDataCaptions;
        LayoutModel = *kept;
        if (!loaded)
            return 0;
    }

    // The answers table's name follows the current kind and series: both are given back.
    const struct Kept {
        int kind = CurrentDocumentKind;
        int series = GetCurrentSeriesIndex();
        ~Kept()
        {
            CurrentDocumentKind = kind;
            SetCurrentSeriesIndex(series);
        }
    } kept;
    int written = 0;
    // The sales and the purchase delivery notes print with this layout; their first series.
    for (const int kind : {2, 6}) {
        CurrentDocumentKind = kind;
        const int series = GetCurrentSeriesIndex();
        SetCurrentSeriesIndex(0);
        for (int n = 1; n <= kLayoutExtraDataSlots; ++n) {
            const std::optional<TransportList> list = TransportListOfQuestion(questions[std::size_t(n - 1)]);
            if (list && InstallTableIfMissing(GetLookupTablePath(GetAnswersTableFile(n), false),
                                              DefaultTransportList(*list)))
                ++written;
        }
        SetCurrentSeriesIndex(series);
    }
    return written;
}

}  // namespace zel
