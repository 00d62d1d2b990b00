/*
 * Keeps the one label layout in memory and turns it into the lines of a file and back.
 * ReadLabelLayoutFile resets the model, reads the bytes whole, checks the header and sends a
 * ReadIo through VisitLabelLayout; WriteLabelLayoutFile gets its bytes from LabelLayoutFileBytes,
 * which sends a WriteIo through the same function. That function alone fixes the order of the
 * lines. Number errors collect in the reader and are reported once, after the traversal.
 */
#include "printing/label_layout.h"

#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/folder_names.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/windows1252.h"
#include "documents/layout_line_writer.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace zel {

namespace {

struct LabelLayoutState {
    TLabelLayout layout;
    bool changed = false;
};

// The object's address has to stay fixed, and it must be defined before LabelLayout and
// LabelLayoutChanged, which are references into it.
const auto labelLayoutState = std::make_unique<LabelLayoutState>();

// Assigns defaults into the existing object; replacing the object would leave those references
// dangling.
const StateResetRegistration resetLabelLayoutState([] { *labelLayoutState = LabelLayoutState(); });

// --- Reading ---------------------------------------------------------------------------------------

// The lines of a layout file in order, over the bytes read whole; lines past the end read as
// empty lines.
class LabelLineReader {
public:
    // Keeps only a reference: the bytes must outlive the reader and the views that raw returns.
    explicit LabelLineReader(const QByteArray& bytes) : bytes_(bytes) {}

    // Cuts at the next LF and drops one CR before it; a last line without LF runs to the end of
    // the data. For "AB", CR, LF, "C" the calls give AB, then C, then empty views.
    QByteArrayView raw()
    {
        const qsizetype size = bytes_.size();
        if (pos_ >= size)
            return {};
        const char* data = bytes_.constData();
        const void* found = std::memchr(data + pos_, '\n', size_t(size - pos_));
        const qsizetype lf = found ? static_cast<const char*>(found) - data : size;
        qsizetype end = lf;
        if (end > pos_ && data[end - 1] == '\r')
            --end;
        const QByteArrayView line(data + pos_, end - pos_);
        pos_ = lf + 1;
        return line;
    }
    QString text()
    {
        const QByteArrayView line = raw();
        if (line.isEmpty())
            return QString();
        // Plain ASCII without blanks at the ends is already clean.
        bool plain = line.front() != ' ' && line.back() != ' ';
        // A byte of 0x80 or more fails this test whether char is signed (below 0x20) or unsigned
        // (above 0x7F), and so goes to the Windows-1252 decoding.
        for (qsizetype i = 0; plain && i < line.size(); ++i)
            plain = line[i] >= 0x20 && line[i] < 0x7F;
        if (plain)
            return QString::fromLatin1(line);
        return TrimAndRemoveControlChars(DecodeWindows1252(line.toByteArray()));
    }
    int integer()
    {
        // The line is consumed even when the number is bad, so later values keep their places.
        // Plain numbers are parsed straight from the bytes; a blank line is 0 without an error,
        // and other text goes to the parser that can set numericError.
        const QByteArrayView line = raw();
        int value = 0;
        if (ParsePlainIntegerLine(line, value))
            return value;
        const QString decoded = DecodeWindows1252(line.toByteArray());
        return IsBlank(decoded) ? 0 : ParseIntegerFlag(decoded, numericError);
    }
    double real()
    {
        const QByteArrayView line = raw();
        double value = 0;
        if (ParsePlainDecimalLine(line, value))
            return value;
        const QString decoded = DecodeWindows1252(line.toByteArray());
        return IsBlank(decoded) ? 0 : ParseFloatAllowExponent(decoded, numericError);
    }
    // True for a number above 0.
    bool flag() { return real() > 0; }

    bool numericError = false;

private:
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

// --- Writing ---------------------------------------------------------------------------------------

// One traversal of the file's order, shared by the reader and the writer so that the two cannot
// drift apart: Io has integer(int&), real(double&), flag(bool&) and text(QString&).
template <typename Io, typename Layout>
void VisitLabelLayout(Io& io, Layout& m)
{
    // An item's values lie in three separate runs of the file, of 9, 5 and 2 lines. Their order is
    // the file format: a swap here would misread existing files.
    auto block1 = [&io](auto& item) {
        io.integer(item.Lung1);
        io.text(item.Cart1);
        io.integer(item.Styl1);
        io.integer(item.Size1);
        io.integer(item.Colr1);
        io.real(item.x1);
        io.real(item.xCodBar);
        io.real(item.y1);
        io.real(item.yCodBar);
    };
    auto block2 = [&io](auto& item) {
        io.integer(item.Alln1);
        io.real(item.hCodBar);
        io.real(item.sCodBar);
        io.flag(item.DisCodBarOk);
        io.flag(item.DisParamOk);
    };
    auto block3 = [&io](auto& item) {
        io.text(item.Prefisso);
        io.text(item.Suffisso);
    };

    // The steps from here on give 8371 lines, which with the header make kLabelLayoutFileLines. A
    // value inserted in the middle would shift all that follow in existing files.
    io.real(m.PageHeight);
    io.real(m.PageWidth);
    io.real(m.InitialSpace);
    io.real(m.LeftSpace);
    io.integer(m.Columns);
    io.integer(m.Rows);
    io.real(m.PitchAcross);
    io.real(m.PitchDown);
    for (auto& reserved : m.Reserved)
        io.real(reserved);
    io.integer(m.Copies);
    io.integer(m.CopiesField);
    io.integer(m.EanField);
    io.flag(m.PrintEan);
    io.flag(m.EanFromValue);
    io.integer(m.CopiesMode);
    io.text(m.EanValue);
    io.integer(m.EanLeft);
    io.integer(m.EanTop);
    io.integer(m.EanHeight);
    io.real(m.Module);
    io.integer(m.ModuleReduction);
    // Each turn takes 9 lines for the field, 9 for the constant and 1 for its text, 1710 in all.
    // The fields from index 90 on come later.
    for (int n = 0; n < kLabelItems; ++n) {
        block1(m.Fields[n]);
        block1(m.Constants[n]);
        io.text(m.ConstantTexts[n]);
    }
    for (auto& picture : m.Pictures) {
        io.integer(picture.X1);
        io.integer(picture.X2);
        io.integer(picture.Y1);
        io.integer(picture.Y2);
        io.text(picture.FileName);
        io.flag(picture.Insert);
    }
    // Stored the other way round, so a missing or zero line reads as true, which is also the
    // default.
    io.invertedFlag(m.PrintEanDigits);
    io.integer(m.DefaultAlignmentIndex);
    for (int j = 0; j < kLabelMargins; ++j) {
        io.integer(m.ColumnMargins[j]);
        io.integer(m.RowMargins[j]);
    }
    for (int n = 0; n < kLabelItems; ++n) {
        block1(m.HeaderItems[n]);
        block1(m.RowItems[n]);
    }
    io.flag(m.PrintHeaderNames);
    io.flag(m.PrintRowNames);
    io.flag(m.Photo.Insert);
    io.integer(m.Photo.X1);
    io.integer(m.Photo.X2);
    io.integer(m.Photo.Y1);
    io.integer(m.Photo.Y2);
    for (int n = kLabelItems; n < kLabelFieldItems; ++n)
        block1(m.Fields[n]);
    io.flag(m.StretchPictures);
    for (int n = 0; n < kLabelItems; ++n) {
        block2(m.Fields[n]);
        block2(m.Constants[n]);
    }
    for (int n = kLabelItems; n < kLabelFieldItems; ++n)
        block2(m.Fields[n]);
    for (int n = 0; n < kLabelItems; ++n) {
        block2(m.HeaderItems[n]);
        block2(m.RowItems[n]);
    }
    io.integer(m.BarcodeLengthLimit);
    for (auto& item : m.Constants)
        block3(item);
    for (auto& item : m.Fields)
        block3(item);
    for (int n = 0; n < kLabelItems; ++n) {
        block3(m.HeaderItems[n]);
        block3(m.RowItems[n]);
    }
    io.real(m.PrintFactor);
    io.flag(m.NoPageFeed);
}

struct ReadIo {
    LabelLineReader& in;
    void integer(int& value) { value = in.integer(); }
    void real(double& value) { value = in.real(); }
    void flag(bool& value) { value = in.flag(); }
    void invertedFlag(bool& value) { value = !in.flag(); }
    void text(QString& value) { value = in.text(); }
};

// Takes its arguments by value or const reference, so VisitLabelLayout also accepts a const
// layout. Each call has to write exactly the one line that its ReadIo counterpart consumes.
struct WriteIo {
    LayoutLineWriter& out;
    void integer(int value) { out.integer(value); }
    void real(double value) { out.real(value); }
    void flag(bool value) { out.flag(value); }
    void invertedFlag(bool value) { out.flag(!value); }
    void text(const QString& value) { out.text(value); }
};

// A single label per sheet needs no margins: they become part of the spaces.
void FoldSingleLabelMargins(TLabelLayout& m)
{
    if (m.Columns != 1 || m.Rows != 1)
        return;
    // With LeftSpace 5 and a first column margin of 3, the space becomes 8 and the margin 0.
    // Clearing the margin keeps it from being added again when the folded layout is saved and
    // reloaded.
    m.LeftSpace += m.ColumnMargins[0];
    m.InitialSpace += m.RowMargins[0];
    m.ColumnMargins[0] = 0;
    m.RowMargins[0] = 0;
}

}  // namespace

TLabelLayout& LabelLayout = labelLayoutState->layout;
bool& LabelLayoutChanged = labelLayoutState->changed;

void ResetLabelLayout()
{
    LabelLayout = TLabelLayout();
    LabelLayout.DefaultAlignment = LabelAlignmentOfIndex(LabelLayout.DefaultAlignmentIndex);
}

LabelTextAlignment LabelAlignmentOfIndex(int index)
{
    switch (index) {
    case 0: return LabelTextAlignment::Left;
    case 2: return LabelTextAlignment::Right;
    default: return LabelTextAlignment::Centred;
    }
}

QString LabelLayoutFilePath(const QString& name)
{
    // A layout lives in the archive folder: a name that is no file of it has no path.
    if (!IsNameInsideFolder(name))
        return QString();
    return PathInsideFolder(ArchiveRootFolder, ReplaceExtension(name.trimmed(), QStringLiteral("etc")));
}

bool ReadLabelLayoutFile(const QString& name)
{
    ResetLabelLayout();
    if (IsBlank(name))
        return false;
    const QString path = LabelLayoutFilePath(name);
    TLabelLayout& m = LabelLayout;
    bool read = false;
    bool numericError = false;
    QByteArray bytes;
    bool opened = false;
    {
        // The scope destroys the file object before any error message is shown.
        BinaryFile file;
        opened = file.OpenRead(path);
        TakeIOResult();
        if (opened)
            bytes = file.Read(file.Size());
    }
    if (!opened) {
        ShowError(QStringLiteral("File parametri ") + path + QStringLiteral(" non trovato"));
    } else {
        LabelLineReader in(bytes);
        // The header has to match byte for byte, without trimming or decoding; the call also moves
        // the reader on to the first value.
        if (in.raw() != QByteArrayView(kLabelLayoutFileHeader)) {
            ShowError(QStringLiteral("File parametri errato"));
        } else {
            ReadIo io{in};
            VisitLabelLayout(io, m);
            numericError = in.numericError;
            read = true;
        }
    }
    // Unreadable numbers are reported but do not fail the load, which still returns true.
    if (numericError)
        ReportNumericError(true, path);
    // This also runs after a failed load, where the default 3 columns and 8 rows make it do
    // nothing.
    FoldSingleLabelMargins(m);
    m.DefaultAlignment = LabelAlignmentOfIndex(m.DefaultAlignmentIndex);
    return read;
}

QByteArray LabelLayoutFileBytes(const TLabelLayout& layout)
{
    LayoutLineWriter out(16 * 1024);
    out.line(kLabelLayoutFileHeader);
    WriteIo io{out};
    VisitLabelLayout(io, layout);
    return out.take();
}

bool WriteLabelLayoutFile(const QString& name)
{
    const QString path = LabelLayoutFilePath(name);
    // The whole content is built in memory before the file is opened, and only a successful Close
    // counts as written.
    const QByteArray bytes = LabelLayoutFileBytes(LabelLayout);
    bool written = false;
    try {
        TextFile file;
        // A blank name would leave a nameless ".etc" file behind.
        if (!IsBlank(name) && file.OpenRewrite(path)) {
            file.WriteRaw(bytes);
            written = file.Close();
        }
    } catch (const IoError&) {
        written = false;
    }
    TakeIOResult();
    // A designed layout that cannot be saved must not go unnoticed.
    if (!written)
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare il file parametri etichette "),
                            path.isEmpty() ? name.trimmed() + QStringLiteral(".etc") : path);
    return written;
}

}  // namespace zel
