/*
 * Keeps the layout of a printed form, stores it as a text file with one value per line, fills its
 * rows from a record and draws the page. ReadModuleLayoutFile loads the shared layout;
 * ComputeModuleValues then expands the row patterns, UpdateModuleAmount completes the first two
 * rows, and CutLongTextLines and SpreadLongTextLines share a long text over several rows.
 * RenderModulePage draws the outcome at the layout's positions, scaled for the target. The amount
 * step must follow the values step, whose results it reads and overwrites.
 */
#include "output/module_layout.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "core/expression_evaluator.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/folder_names.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/windows1252.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel {

namespace {

ModuleLayoutData moduleLayout;

StateResetRegistration resetModuleLayout([] { moduleLayout = ModuleLayoutData(); });

// --- File lines ---------------------------------------------------------------------------------------

class ModuleLineWriter {
public:
    ModuleLineWriter() { bytes_.reserve(96 * 1024); }
    void text(const QString& value)
    {
        // Texts go as they stand; a line break inside one would shift every following line.
        QString line = value;
        line.remove(QLatin1Char('\r'));
        line.remove(QLatin1Char('\n'));
        bytes_ += EncodeWindows1252(line);
        bytes_ += "\r\n";
    }
    void integer(int value)
    {
        bytes_ += QByteArray::number(value);
        bytes_ += "\r\n";
    }
    void real(double value)
    {
        bytes_ += EncodeWindows1252(FormatNumber(30, true, value));
        bytes_ += "\r\n";
    }
    // False is an empty line, which the reader takes as 0 and so as false.
    void flag(bool value) { bytes_ += value ? "1\r\n" : "\r\n"; }
    QByteArray bytes_;
};

class ModuleLineReader {
public:
    explicit ModuleLineReader(TextFile& file) : file_(file) {}
    // Past the end of the file the reader hands out empty lines, so a file that stops early yields
    // empty texts, zeros and false for the rest instead of failing.
    QByteArray raw() { return file_.AtEnd() ? QByteArray() : file_.ReadRawLine(); }
    QString text() { return DecodeWindows1252(raw()); }
    double real()
    {
        const QByteArray line = raw();
        if (line.isEmpty())
            return 0;
        double value = 0;
        if (ParsePlainDecimalLine(line, value))
            return value;
        const QString decoded = DecodeWindows1252(line);
        return IsBlank(decoded) ? 0 : ParseFloatAllowExponent(decoded, numericError);
    }
    int integer()
    {
        const double value = real();
        // Written as a negation so that NaN is caught too, since comparing it gives false. Values
        // out of range become 0 and set numericError; the rest are rounded, 2.5 to 3.
        if (!(std::abs(value) < 2147483647.0)) {
            numericError = true;
            return 0;
        }
        return static_cast<int>(std::lround(value));
    }
    bool flag() { return real() > 0; }
    bool numericError = false;

private:
    TextFile& file_;
};

// Writes one block of rows: constant, value, then seven lines for each position. ReadEntries must
// take them in the same order.
void WriteEntries(ModuleLineWriter& out, const ModuleLayoutData& m, int first, int last)
{
    for (int i = first; i <= last; ++i) {
        out.text(m.ModuleConstants[i]);
        out.text(m.ModuleValues[i]);
        for (const RecParModu& p : m.ModulePositions[i]) {
            out.integer(p.Lung1);
            out.text(p.Cart1);
            // Two numbers share this line: style 5 and type 12 are written as 1205. The style has
            // to stay below 100 for ReadEntries to separate them.
            out.integer(p.Styl12 + 100 * p.Tipo1);
            out.integer(p.Size1);
            out.integer(p.Colr1);
            out.real(p.x1);
            out.real(p.y1);
        }
    }
}

void ReadEntries(ModuleLineReader& in, ModuleLayoutData& m, int first, int last)
{
    for (int i = first; i <= last; ++i) {
        m.ModuleConstants[i] = in.text();
        m.ModuleValues[i] = in.text();
        for (RecParModu& p : m.ModulePositions[i]) {
            p.Lung1 = in.integer();
            p.Cart1 = in.text();
            const int combined = in.integer();
            p.Tipo1 = combined / 100;
            p.Styl12 = combined % 100;
            p.Size1 = in.integer();
            p.Colr1 = in.integer();
            p.x1 = in.real();
            p.y1 = in.real();
        }
    }
}

QString ResolveBackgroundPath(const QString& file)
{
    if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
        return file;
    return BuildFilePath(ArchiveRootFolder, file);
}

}  // namespace

ModuleLayoutData& ModuleLayout = moduleLayout;

void ResetModuleLayout()
{
    moduleLayout = ModuleLayoutData();
}

QString ModuleLayoutPath(const QString& name)
{
    return PathInsideFolder(ArchiveRootFolder, name, QStringLiteral(".mdl"));
}

// The order of these calls is the file format, since the lines carry no names: the rows come in
// two blocks, with the amount style and background settings between them. A new value has to go at
// the same place here and in ReadModuleLayoutPath; at the very end, files without it still read,
// as empty or zero.
QByteArray ModuleLayoutBytes(const ModuleLayoutData& m)
{
    ModuleLineWriter out;
    out.text(QString::fromLatin1(kModuleFileHeader));
    out.integer(m.ModulePageHeight);
    out.integer(m.ModulePageWidth);
    out.integer(m.ModuleTopSpace);
    out.integer(m.ModuleLeftSpace);
    WriteEntries(out, m, 1, kModuleFirstBlockEntries);
    out.integer(m.AmountWordsStyle);
    out.text(m.BackgroundFile);
    out.flag(m.BackgroundInsert);
    out.integer(m.BackgroundX1);
    out.integer(m.BackgroundX2);
    out.integer(m.BackgroundY1);
    out.integer(m.BackgroundY2);
    WriteEntries(out, m, kModuleFirstBlockEntries + 1, kModuleEntryCount);
    out.flag(m.BackgroundHidden);
    out.flag(m.AmountCommaRemoved);
    out.integer(m.LongTextLineLength);
    return out.bytes_;
}

bool ReadModuleLayoutPath(const QString& path, ModuleLayoutData& m)
{
    // Resets first, so a missing file or a wrong header leaves default values in m and nothing of
    // the previous layout.
    m = ModuleLayoutData();
    TextFile file;
    const bool opened = file.OpenRead(path);
    TakeIOResult();
    if (!opened)
        return false;
    ModuleLineReader in(file);
    if (in.raw() != kModuleFileHeader) {
        file.Close();
        TakeIOResult();
        ShowError(QStringLiteral("File parametri errato"));
        return false;
    }
    m.ModulePageHeight = in.integer();
    m.ModulePageWidth = in.integer();
    m.ModuleTopSpace = in.integer();
    m.ModuleLeftSpace = in.integer();
    ReadEntries(in, m, 1, kModuleFirstBlockEntries);
    m.AmountWordsStyle = in.integer();
    m.BackgroundFile = in.text();
    m.BackgroundInsert = in.flag();
    m.BackgroundX1 = in.integer();
    m.BackgroundX2 = in.integer();
    m.BackgroundY1 = in.integer();
    m.BackgroundY2 = in.integer();
    ReadEntries(in, m, kModuleFirstBlockEntries + 1, kModuleEntryCount);
    m.BackgroundHidden = in.flag();
    m.AmountCommaRemoved = in.flag();
    m.LongTextLineLength = in.integer();
    file.Close();
    TakeIOResult();
    // Faulty numbers are passed on for reporting, yet the layout is kept and the result is true.
    ReportNumericError(in.numericError, path);
    return true;
}

bool ReadModuleLayoutFile(const QString& name)
{
    if (IsBlank(name)) {
        ResetModuleLayout();
        return false;
    }
    return ReadModuleLayoutPath(ModuleLayoutPath(name), moduleLayout);
}

bool WriteModuleLayoutPath(const QString& path, const ModuleLayoutData& layout)
{
    const QByteArray bytes = ModuleLayoutBytes(layout);
    bool written = false;
    try {
        TextFile file;
        if (file.OpenRewrite(path)) {
            file.WriteRaw(bytes);
            // Success depends on closing too; a failed open, a failed close and an IoError end in
            // the same message and false.
            written = file.Close();
        }
    } catch (const IoError&) {
        written = false;
    }
    TakeIOResult();
    if (!written)
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare il file modulo "), path);
    return written;
}

bool WriteModuleLayoutFile(const QString& name)
{
    return WriteModuleLayoutPath(ModuleLayoutPath(name), moduleLayout);
}

// --- Slots --------------------------------------------------------------------------------------------

int ModuleSlotBase(const RecArchivio* archive)
{
    if (!archive)
        return 40;
    // Tested before the family, which would otherwise decide the slots of these archives.
    if (archive->TipoArc7 == APersonale78)
        return 60;
    switch (GetArchiveFamily(archive)) {
    case 0:
        return 0;
    case 1:
        return 20;
    default:
        return 40;
    }
}

QString& ModuleSlotName(int slot)
{
    // The settings file keeps the 80 names in seven blocks.
    slot = std::clamp(slot, 1, kModuleSlotCount);
    int line = 0;
    if (slot <= 10)
        line = 79 + slot - 1;
    else if (slot <= 20)
        line = 195 + slot - 11;
    else if (slot <= 30)
        line = 89 + slot - 21;
    else if (slot <= 40)
        line = 205 + slot - 31;
    else if (slot <= 50)
        line = 99 + slot - 41;
    else if (slot <= 60)
        line = 215 + slot - 51;
    else
        line = 329 + slot - 61;
    return PersonalisationText(line);
}

QStringList NormaliseModuleSlotNames(const RecArchivio* archive)
{
    QStringList names;
    const int base = ModuleSlotBase(archive);
    for (int i = 1; i <= kModuleSlotsPerFamily; ++i) {
        QString& name = ModuleSlotName(base + i);
        // The name is a reference, so the tidied base name replaces the stored one as well as
        // going into the list.
        name = TrimControlChars(ExtractBaseName(TrimControlChars(name)));
        names << name;
    }
    return names;
}

// --- Values -------------------------------------------------------------------------------------------

bool ModuleAmountIsMerged(const ModuleLayoutData& layout)
{
    // Brackets in the first row's pattern mean that the amount comes from the record; otherwise
    // the caller's amount box supplies it.
    const QString& t = layout.ModuleValues[1];
    return t.contains(QLatin1Char('[')) && t.contains(QLatin1Char(']'));
}

void ComputeModuleValues(const ModuleLayoutData& layout, const RecArchivio* archive, const QString& record,
                         ModuleFormValues& out)
{
    // Without a merged amount, the values of rows 1 and 2 are left alone here and
    // UpdateModuleAmount fills them.
    const int first = ModuleAmountIsMerged(layout) ? 1 : 3;
    // The fields' tokens once for all rows.
    const int fields = archive ? archive->Arita : 0;
    std::vector<QString> names(static_cast<size_t>(fields) + 1);
    std::vector<QString> keys(static_cast<size_t>(fields) + 1);
    for (int n = 1; n <= fields; ++n) {
        names[size_t(n)] = UpperCaseText(archive->DatiCampi[n].NomeCampo);
        keys[size_t(n)] = BracketText(names[size_t(n)]);
    }
    for (int row = first; row <= kModuleEntryCount; ++row) {
        const QString& pattern = layout.ModuleValues[row];
        if (!pattern.contains(QLatin1Char('['))) {
            out.values[row] = pattern;
            continue;
        }
        QString text = ExpandGeneralPlaceholders(pattern, QString(), QString());
        // Stops as soon as no bracket is left, which spares reading the remaining fields. Without
        // an archive the loop doesn't run, and just the general placeholders are expanded.
        for (int n = 1; n <= fields && text.contains(QLatin1Char('[')); ++n) {
            const INF_CAMPI& field = archive->DatiCampi[n];
            const QString& name = names[size_t(n)];
            if (keys[size_t(n)].isEmpty() || !text.contains(keys[size_t(n)], Qt::CaseInsensitive))
                continue;
            QString value = TrimControlChars(GetArchiveFieldValue(archive, record, n));
            value.remove(QLatin1Char('%'));
            if (field.NUMOK == 1) {
                value = NormaliseNumberText(value, field.ARRNM);
                // An empty number is merged as 0, while an empty text field leaves nothing in its
                // place.
                if (value.isEmpty())
                    value = QStringLiteral("0");
            }
            text = ReplacePlaceholder(text, name, value);
        }
        out.values[row] = text;
    }
    for (int row = 1; row <= kModuleEntryCount; ++row)
        out.captions[row] = layout.ModuleConstants[row];
}

// Turns the amount into figures for row 1 and words for row 2. A merged amount is copied from row
// 1 into the box, then row 1 is overwritten with the figures, so ComputeModuleValues has to refill
// it before the next call.
void UpdateModuleAmount(const ModuleLayoutData& layout, ModuleFormValues& form, QString& amountBox)
{
    const bool merged = ModuleAmountIsMerged(layout);
    if (merged)
        amountBox = form.values[1];
    const int code = DocumentTotalsFormatCode;
    const double amount = ParseNumberOrZero(amountBox, code);
    QString figures = FormatNumber(code, true, amount);
    figures.remove(QLatin1Char(' '));
    if (layout.AmountCommaRemoved)
        figures.remove(QLatin1Char(','));
    form.values[1] = figures;
    // The words come from the parsed amount, not from the figures, so removing the comma doesn't
    // change them.
    form.values[2] = figures.isEmpty() ? QString() : AmountInWords(code, layout.AmountWordsStyle, amount);
    if (!merged) {
        form.captions[1] = QStringLiteral("Importo in cifre");
        form.captions[2] = QStringLiteral("Importo in lettere");
    }
}

// Lengths below 15, including the 0 read from a file without that line, become 60; 15 itself is
// kept.
int EffectiveLongTextLineLength(int length)
{
    return length < 15 ? 60 : length;
}

QStringList CutLongTextLines(const QString& text, int length)
{
    QStringList lines;
    length = std::max(length, 1);
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        if (rest.size() <= length) {
            lines << rest;
            break;
        }
        // The search starts at index length, so a word ending exactly at the limit still fits:
        // "uno due tre" at 7 gives "uno due" and "tre". A stretch without blanks is cut at the
        // limit. The cut is above 0 either way, so the rest shrinks and the loop ends.
        qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), length);
        if (cut <= 0)
            cut = length;
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

// Puts the first line in the given row and the next ones in later rows whose caption holds a
// double quote. With row 5 and such captions at 6 and 8, three lines go to 5, 6 and 8; lines for
// which no row remains are dropped.
void SpreadLongTextLines(const QStringList& lines, int row, ModuleFormValues& form)
{
    int next = 0;
    for (int r = std::max(row, 1); r <= kModuleEntryCount && next < lines.size(); ++r) {
        if (r != row && !form.captions[r].contains(QLatin1Char('"')))
            continue;
        form.values[r] = lines.at(next++);
    }
}

// --- Drawing ------------------------------------------------------------------------------------------

QString SpaceModuleText(const QString& text, int tipo)
{
    // The tens digit, when 1 or 2, is the number of blanks put after each character, the last
    // included: 12 turns "AB" into "A B ". The units digit is the alignment, read in DrawTextBox.
    const int spacing = tipo / 10;
    if (spacing != 1 && spacing != 2)
        return text;
    const QString blanks(spacing, QLatin1Char(' '));
    QString result;
    result.reserve(text.size() * (spacing + 1));
    for (QChar c : text) {
        result += c;
        result += blanks;
    }
    return result;
}

int ModuleDeviceX(const ModuleLayoutData& layout, const ModuleRenderTarget& target, double x)
{
    return static_cast<int>(std::lround((x + layout.ModuleLeftSpace) * target.xScale));
}

int ModuleDeviceY(const ModuleLayoutData& layout, const ModuleRenderTarget& target, double y)
{
    return static_cast<int>(std::lround((y + layout.ModuleTopSpace) * target.yScale));
}

double ModulePreviewScale(const ModuleLayoutData& layout, int screenWidth)
{
    // Fits the page into 96 percent of the screen width, taken as at most 1024: for a page of 210
    // on a 1920 screen, 983.04 / 210 is about 4.68. A page without a width gets scale 1.
    const int width = std::min(screenWidth, 1024);
    return layout.ModulePageWidth > 0 ? width * 0.96 / layout.ModulePageWidth : 1;
}

namespace {

void DrawBackground(QPainter& painter, const ModuleLayoutData& layout, const ModuleRenderTarget& target)
{
    if (!layout.BackgroundInsert || IsBlank(layout.BackgroundFile))
        return;
    const QString path = ResolveBackgroundPath(TrimControlChars(layout.BackgroundFile));
    const QRect box(QPoint(ModuleDeviceX(layout, target, layout.BackgroundX1),
                           ModuleDeviceY(layout, target, layout.BackgroundY1)),
                    QPoint(ModuleDeviceX(layout, target, layout.BackgroundX2),
                           ModuleDeviceY(layout, target, layout.BackgroundY2)));
    // Outlined before the file is checked, so the box shows even when the picture can't be loaded.
    if (target.outlineBoxes)
        painter.drawRect(box);
    if (!QFileInfo::exists(path)) {
        ShowError(QStringLiteral("File immagine \"") + path + QStringLiteral("\" non trovato"));
        return;
    }
    const QImage picture(path);
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
        ShowError(QStringLiteral("Attenzione immagine vuota"));
        return;
    }
    if (!layout.BackgroundHidden)
        painter.drawImage(box, picture);
}

void DrawTextBox(QPainter& painter, const ModuleRenderTarget& target, const RecParModu& p, int x, int y,
                 const QString& text)
{
    if (IsBlank(text) || p.Lung1 < 1 || y < 1)
        return;
    QFont font = target.baseFont;
    if (!IsBlank(p.Cart1))
        font.setFamily(TrimControlChars(p.Cart1));
    if (p.Size1 > 0)
        font.setPointSize(p.Size1);
    // The style is a set of bits: 5 means bold and underlined.
    font.setBold(p.Styl12 & 1);
    font.setItalic(p.Styl12 & 2);
    font.setUnderline(p.Styl12 & 4);
    font.setStrikeOut(p.Styl12 & 8);
    painter.setFont(font);
    painter.setPen(p.Colr1 != 0 ? ColourFromWindowsValue(p.Colr1) : QColor(Qt::black));
    const QFontMetrics metrics(font, painter.device());
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    const int left = x;
    const int right = left + static_cast<int>(std::lround(p.Lung1 * target.xScale));
    // y is the middle of the line of text, hence half its height is taken off.
    const int top = y - textHeight / 2;
    const int spare = right - left - textWidth;
    const int alignment = p.Tipo1 % 10;
    // For a box of 100 and a text of 60, the start is 2 pixels in when left-aligned, 20 when
    // centred and 37 when right-aligned. A text wider than its box starts at the left edge and
    // loses its end to the clip.
    int start = left + std::min(2, std::max(spare, 0));
    if (spare > 0 && alignment == 2)
        start = right - textWidth - std::min(3, spare);
    else if (spare > 0 && alignment == 1)
        start = left + spare / 2;
    const QRect box(left, top, right - left, textHeight);
    if (target.outlineBoxes)
        painter.drawRect(box);
    // Save and restore confine the clip to this text; without them the next outline would be cut
    // to this box.
    painter.save();
    painter.setClipRect(box);
    painter.drawText(QPoint(start, top + metrics.ascent()), text);
    painter.restore();
}

}  // namespace

void RenderModulePage(QPainter& painter, const ModuleLayoutData& layout, const ModuleFormValues& form,
                      const ModuleRenderTarget& target)
{
    painter.setFont(target.baseFont);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The background comes first, so the texts lie on top of it.
    DrawBackground(painter, layout, target);
    for (int i = 1; i <= kModuleEntryCount; ++i) {
        for (const RecParModu& p : layout.ModulePositions[i]) {
            if (p.Lung1 <= 0)
                continue;
            DrawTextBox(painter, target, p, ModuleDeviceX(layout, target, p.x1), ModuleDeviceY(layout, target, p.y1),
                        SpaceModuleText(form.values[i], p.Tipo1));
        }
    }
}

}  // namespace zel
