/*
 * Converts between RTF and QTextDocument, for bytes in memory and for files. RtfReader walks the
 * bytes once: braces save and restore the character state, control words change it or choose where
 * the following bytes go, and text waits in a buffer until FlushText inserts it.
 * WriteDocumentAsRtf goes the other way and builds the body first, because that walk finds the
 * fonts and colours the header must list. Both directions use 15 twips per pixel and the same two
 * custom properties for protected and hidden text.
 */
#include "core/rtf_document.h"

#include "core/file_io.h"
#include "core/windows1252.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTextImageFormat>
#include <QUrl>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace zel {

namespace {

// Groups nested deeper than this are read as text only, so hostile input cannot exhaust memory.
constexpr int kMaxGroupDepth = 1000;

// Where the bytes of the current group go. It is part of CharState, so a closing brace brings back
// the destination of the enclosing group.
enum class Destination { Text, Skip, FontTable, ColourTable, Picture };

// What an opening brace saves and its closing brace restores; paragraph settings are kept apart in
// RtfReader and are not saved. The defaults are also what \plain returns to: 24 half-points is 12
// pt, and font -1 matches no entry of the font table, so no family is set.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool protect = false;
    bool hidden = false;
    int vertical = 0;  // 1 superscript, 2 subscript
    int background = 0;
    int halfPoints = 24;
    int font = -1;
    int colour = 0;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
};

// Serves for one Run. The bytes are held by reference, so the array must outlive the reader, and
// the document must not be null.
class RtfReader {
public:
    RtfReader(const QByteArray& data, QTextDocument* document) : data_(data), cursor_(document) {}

    void Run()
    {
        cursor_.document()->clear();
        cursor_ = QTextCursor(cursor_.document());
        cursor_.beginEditBlock();
        // The cleared document already has its first block and no \par comes before it, so that
        // block is formatted here.
        ApplyBlock();
        while (pos_ < data_.size()) {
            const char c = data_.at(pos_);
            if (c == '{') {
                ++pos_;
                FlushText();
                stack_.push_back(state_);
                if (stack_.size() > kMaxGroupDepth)
                    stack_.pop_back();
            } else if (c == '}') {
                ++pos_;
                // The group's text goes in before EndGroup replaces state_, or it would take the
                // format of the enclosing group.
                FlushText();
                EndGroup();
            } else if (c == '\\') {
                ++pos_;
                ReadControl();
            } else if (c == '\r' || c == '\n') {
                // Line ends in the file are layout, not text. Ignoring them here also lets a
                // picture's hex digits run over many lines.
                ++pos_;
            } else {
                ++pos_;
                AddByte(c);
            }
        }
        // Text of data that stops before its last brace is still inserted. A picture cut short is
        // not, since EndGroup is what inserts pictures.
        FlushText();
        cursor_.endEditBlock();
    }

private:
    void EndGroup()
    {
        // A picture ends with the outermost group that collects it. A group nested inside \pict
        // has Picture on both sides of its closing brace and must not end it early.
        if (state_.destination == Destination::Picture
            && (stack_.empty() || stack_.back().destination != Destination::Picture))
            EndPicture();
        if (state_.destination == Destination::FontTable && !fontBytes_.isEmpty())
            EndFontName();
        // A closing brace without its opening one is ignored.
        if (stack_.empty())
            return;
        state_ = stack_.back();
        stack_.pop_back();
    }

    // Parses what follows a backslash: a run of letters with an optional signed number, or a
    // single symbol. One space after the word is its delimiter and is consumed; a second one is
    // text. So "\li-720" followed by two spaces gives li, -720 and one space of text.
    void ReadControl()
    {
        if (pos_ >= data_.size())
            return;
        const char c = data_.at(pos_);
        if (!IsLetter(c)) {
            ++pos_;
            ControlSymbol(c);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < data_.size() && IsLetter(data_.at(pos_)) && pos_ - start < 32)
            ++pos_;
        const QByteArray word = data_.mid(start, pos_ - start);
        bool hasParam = false;
        int param = 0;
        bool negative = false;
        if (pos_ < data_.size() && data_.at(pos_) == '-') {
            negative = true;
            ++pos_;
        }
        qsizetype digits = 0;
        long long value = 0;
        while (pos_ < data_.size() && data_.at(pos_) >= '0' && data_.at(pos_) <= '9') {
            // Ten digits cannot overflow the long long. Further digits are consumed but not
            // counted, so they do not turn up as text: 99999999999 is read as 9999999999 and then
            // limited to 1000000000, which fits an int with either sign.
            if (digits < 10)
                value = value * 10 + (data_.at(pos_) - '0');
            ++digits;
            ++pos_;
        }
        if (digits > 0) {
            hasParam = true;
            value = std::min<long long>(value, 1000000000LL);
            param = static_cast<int>(negative ? -value : value);
        }
        if (pos_ < data_.size() && data_.at(pos_) == ' ')
            ++pos_;
        ControlWord(word, hasParam, param);
    }

    void ControlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            AddByte(c);
            break;
        case '~':
            AddChar(QChar(0x00A0));
            break;
        case '_':
            AddChar(QChar(u'-'));
            break;
        case '*':
            // \* marks a group that a reader may ignore. It is skipped to its closing brace unless
            // a following word such as \shppict changes the destination again. In {\f0
            // Arial{\*\falt Other};} this keeps the alternate name out of the font name.
            FlushText();
            state_.destination = Destination::Skip;
            break;
        case '\'': {
            // Two hex digits make one Windows-1252 byte: \'e8 is è. It passes through AddByte, so
            // it works in font names too. When the digits are not valid, what follows is read as
            // ordinary text.
            const QByteArray hex = data_.mid(pos_, 2);
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            if (ok && hex.size() == 2) {
                pos_ += 2;
                AddByte(static_cast<char>(byte));
            }
            break;
        }
        case '\r':
        case '\n':
            // A backslash before a line end means \par. With CR LF the backslash takes the CR and
            // Run ignores the LF, so one paragraph break results.
            ControlWord("par", false, 0);
            break;
        default:
            break;  // optional hyphen and the like
        }
    }

    // The order of the branches matters. Font table, colour table and picture words are tested
    // first, whatever the current destination. Further down, the Picture, Skip, FontTable and
    // ColourTable branches take every word that reaches them, so the formatting words below are
    // met only while the destination is Text. Unknown words are ignored.
    void ControlWord(const QByteArray& word, bool hasParam, int param)
    {
        // A toggle without a number switches on, and 0 switches off: \b starts bold, \b0 ends it.
        const bool on = !hasParam || param != 0;
        if (word == "fonttbl") {
            FlushText();
            state_.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            FlushText();
            state_.destination = Destination::ColourTable;
        } else if (word == "pict") {
            FlushText();
            // A picture is taken only where text is taken, so one inside a skipped group stays
            // skipped.
            if (state_.destination == Destination::Text) {
                state_.destination = Destination::Picture;
                pictureHex_.clear();
                pictureWidth_ = pictureHeight_ = 0;
            } else {
                state_.destination = Destination::Skip;
            }
        } else if (word == "shppict") {
            // The picture group Word writes beside the old-style one; what follows \* is taken after all.
            if (!stack_.empty() && stack_.back().destination == Destination::Text)
                state_.destination = Destination::Text;
        } else if (word == "nonshppict") {
            // This group repeats the \shppict picture for older readers; taking both could insert
            // the image twice.
            FlushText();
            state_.destination = Destination::Skip;
        } else if (state_.destination == Destination::Picture) {
            if (word == "picwgoal" && hasParam)
                pictureWidth_ = param;
            else if (word == "pichgoal" && hasParam)
                pictureHeight_ = param;
        } else if (word == "stylesheet" || word == "info" || word == "header" || word == "footer"
                   || word == "headerl" || word == "headerr" || word == "footerl" || word == "footerr"
                   || word == "object" || word == "listtable" || word == "listoverridetable" || word == "generator"
                   || word == "xmlnstbl" || word == "rsidtbl" || word == "themedata" || word == "datastore"
                   || word == "latentstyles" || word == "filetbl" || word == "revtbl" || word == "fldinst") {
            // \fldinst holds a field's instruction, not its visible text. The result group beside
            // it is still read, so the shown words of a link are kept.
            FlushText();
            state_.destination = Destination::Skip;
        } else if (state_.destination == Destination::Skip) {
            return;
        } else if (state_.destination == Destination::FontTable) {
            if (word == "f" && hasParam) {
                // Fonts may be listed without ";" or braces between them, so the next \f also
                // closes a name still being collected.
                if (!fontBytes_.isEmpty())
                    EndFontName();
                tableFont_ = param;
            }
        } else if (state_.destination == Destination::ColourTable) {
            if (word == "red")
                red_ = param;
            else if (word == "green")
                green_ = param;
            else if (word == "blue")
                blue_ = param;
        } else if (word == "par") {
            FlushText();
            // \par does not reset paragraph settings: the new block repeats the current ones until
            // \pard or a new value.
            cursor_.insertBlock();
            ApplyBlock();
        } else if (word == "pard") {
            FlushText();
            alignment_ = Qt::AlignLeft;
            paragraph_ = ParagraphState();
            ApplyBlock();
        } else if (word == "li" || word == "ri" || word == "fi" || word == "sb" || word == "sa" || word == "sl") {
            // Applies to the whole current block, even when part of its text is already inserted,
            // and carries on to later blocks. \li720 becomes a left margin of 48 pixels.
            FlushText();
            const int twips = hasParam ? param : 0;
            if (word == "li")
                paragraph_.left = twips;
            else if (word == "ri")
                paragraph_.right = twips;
            else if (word == "fi")
                paragraph_.first = twips;
            else if (word == "sb")
                paragraph_.before = twips;
            else if (word == "sa")
                paragraph_.after = twips;
            else
                paragraph_.line = twips;
            ApplyBlock();
        } else if (word == "line") {
            AddChar(QChar::LineSeparator);
        } else if (word == "tab") {
            AddChar(QChar(u'\t'));
        } else if (word == "ql" || word == "qr" || word == "qc" || word == "qj") {
            FlushText();
            alignment_ = word == "qr" ? Qt::AlignRight
                         : word == "qc" ? Qt::AlignHCenter
                         : word == "qj" ? Qt::AlignJustify
                                        : Qt::AlignLeft;
            ApplyBlock();
        } else if (word == "plain") {
            Change([&] {
                const CharState kept = state_;
                state_ = CharState();
                state_.unicodeSkip = kept.unicodeSkip;
                state_.destination = kept.destination;
            });
        } else if (word == "b") {
            Change([&] { state_.bold = on; });
        } else if (word == "i") {
            Change([&] { state_.italic = on; });
        } else if (word == "ul") {
            Change([&] { state_.underline = on; });
        } else if (word == "strike") {
            Change([&] { state_.strike = on; });
        } else if (word == "protect") {
            Change([&] { state_.protect = on; });
        } else if (word == "v") {
            Change([&] { state_.hidden = on; });
        } else if (word == "super" || word == "sub" || word == "nosupersub") {
            Change([&] { state_.vertical = word == "super" ? 1 : word == "sub" ? 2 : 0; });
        } else if ((word == "highlight" || word == "cb" || word == "chcbpat") && hasParam) {
            Change([&] { state_.background = param; });
        } else if (word == "ulnone") {
            Change([&] { state_.underline = false; });
        } else if (word == "fs" && hasParam) {
            Change([&] { state_.halfPoints = param > 0 ? param : 24; });
        } else if (word == "f" && hasParam) {
            Change([&] { state_.font = param; });
        } else if (word == "cf" && hasParam) {
            Change([&] { state_.colour = param; });
        } else if (word == "uc" && hasParam) {
            state_.unicodeSkip = std::max(0, param);
        } else if (word == "u" && hasParam) {
            AddChar(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
            SkipFallback(state_.unicodeSkip);
        } else if (word == "emdash") {
            AddChar(QChar(0x2014));
        } else if (word == "endash") {
            AddChar(QChar(0x2013));
        } else if (word == "bullet") {
            AddChar(QChar(0x2022));
        } else if (word == "lquote") {
            AddChar(QChar(0x2018));
        } else if (word == "rquote") {
            AddChar(QChar(0x2019));
        } else if (word == "ldblquote") {
            AddChar(QChar(0x201C));
        } else if (word == "rdblquote") {
            AddChar(QChar(0x201D));
        }
    }

    // The characters standing in for a \u character.
    void SkipFallback(int count)
    {
        // Counts characters, not bytes: \'e8 takes four bytes and counts as one. A brace or
        // another control word ends the skip early, which keeps the group nesting intact. The jump
        // of 4 may pass the end of the data, so loops must test pos_ with "<", not for equality.
        while (count > 0 && pos_ < data_.size()) {
            const char c = data_.at(pos_);
            if (c == '{' || c == '}')
                return;
            if (c == '\\') {
                if (pos_ + 1 < data_.size() && data_.at(pos_ + 1) == '\'')
                    pos_ += 4;
                else
                    return;
            } else {
                ++pos_;
            }
            --count;
        }
    }

    template <typename F>
    void Change(F change)
    {
        // FlushText formats with the current state_, so buffered text has to leave before the
        // state changes. In "a\b c" the a goes in plain and the c bold.
        FlushText();
        change();
    }

    void AddByte(char byte)
    {
        if (state_.destination == Destination::Skip)
            return;
        if (state_.destination == Destination::Picture) {
            // Spaces and other characters between the hex digits are dropped.
            if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F'))
                pictureHex_ += byte;
            return;
        }
        if (state_.destination == Destination::FontTable) {
            if (byte == ';')
                EndFontName();
            else
                fontBytes_ += byte;
            return;
        }
        if (state_.destination == Destination::ColourTable) {
            if (byte == ';') {
                // A ";" closes an entry, and a component that was not given counts as 0.
                // "\colortbl ;\red255;" makes entry 0 black and entry 1 red, but FlushText does
                // not apply index 0, which leaves the text at its default colour.
                colours_.push_back(QColor(red_, green_, blue_));
                red_ = green_ = blue_ = 0;
            }
            return;
        }
        pendingBytes_ += byte;
    }

    void AddChar(QChar c)
    {
        if (state_.destination != Destination::Text)
            return;
        // Bytes read earlier are decoded first to keep the order: in "a\emdash b" the a must be in
        // pending_ before the dash.
        DecodePending();
        pending_ += c;
    }

    void DecodePending()
    {
        if (!pendingBytes_.isEmpty()) {
            pending_ += DecodeWindows1252(pendingBytes_);
            pendingBytes_.clear();
        }
    }

    void EndFontName()
    {
        const QString name = DecodeWindows1252(fontBytes_).trimmed();
        fontBytes_.clear();
        // A name met before any \f number has no key and is dropped. When a number is repeated,
        // the later name wins.
        if (tableFont_ >= 0 && !name.isEmpty())
            fonts_[tableFont_] = name;
    }

    // Inserts the buffered text as one run formatted from state_ and empties the buffer; with
    // nothing buffered it does nothing, so it can be called freely. Font and colour numbers are
    // looked up here, and one that is not in its table leaves that property unset.
    void FlushText()
    {
        DecodePending();
        if (pending_.isEmpty())
            return;
        QTextCharFormat format;
        format.setFontWeight(state_.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(state_.italic);
        format.setFontUnderline(state_.underline);
        format.setFontPointSize(state_.halfPoints / 2.0);
        const auto font = fonts_.find(state_.font);
        if (font != fonts_.end() && !font->second.isEmpty())
            format.setFontFamilies({font->second});
        if (state_.colour > 0 && state_.colour < static_cast<int>(colours_.size()))
            format.setForeground(colours_[state_.colour]);
        if (state_.background > 0 && state_.background < static_cast<int>(colours_.size()))
            format.setBackground(colours_[state_.background]);
        if (state_.strike)
            format.setFontStrikeOut(true);
        if (state_.vertical != 0)
            format.setVerticalAlignment(state_.vertical == 1 ? QTextCharFormat::AlignSuperScript
                                                             : QTextCharFormat::AlignSubScript);
        // The protected and hidden marks only travel with the text, so that WriteDocumentAsRtf can
        // write \protect and \v again; they do not lock or hide anything here.
        if (state_.protect)
            format.setProperty(kProtectedTextProperty, true);
        if (state_.hidden)
            format.setProperty(kHiddenTextProperty, true);
        cursor_.insertText(pending_, format);
        pending_.clear();
    }

    // A PNG or JPEG picture (others are not readable here and are left out).
    void EndPicture()
    {
        const QImage image = QImage::fromData(QByteArray::fromHex(pictureHex_));
        pictureHex_.clear();
        if (image.isNull())
            return;
        QTextDocument* document = cursor_.document();
        // The document finds images by name, so each picture gets its own number; a repeated name
        // would replace the earlier image.
        const QString name = QStringLiteral("rtf-picture-%1").arg(++pictures_);
        document->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format;
        format.setName(name);
        // The size is set only when both goals are known: 1500 twips become 100 pixels. Otherwise
        // the image shows at its own size.
        if (pictureWidth_ > 0 && pictureHeight_ > 0) {
            format.setWidth(pictureWidth_ / 15.0);
            format.setHeight(pictureHeight_ / 15.0);
        }
        cursor_.insertImage(format);
    }

    void ApplyBlock()
    {
        QTextBlockFormat block = cursor_.blockFormat();
        block.setAlignment(alignment_);
        // Twips to the document's pixels (15 twips each).
        block.setLeftMargin(paragraph_.left / 15.0);
        block.setRightMargin(paragraph_.right / 15.0);
        block.setTextIndent(paragraph_.first / 15.0);
        block.setTopMargin(paragraph_.before / 15.0);
        block.setBottomMargin(paragraph_.after / 15.0);
        // A positive \sl is a minimum height, 360 giving 24 pixels. Zero and negative values give
        // single spacing, which also clears a height taken over from the previous block.
        if (paragraph_.line > 0)
            block.setLineHeight(paragraph_.line / 15.0, QTextBlockFormat::MinimumHeight);
        else
            block.setLineHeight(0, QTextBlockFormat::SingleHeight);
        cursor_.setBlockFormat(block);
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    const QByteArray& data_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    CharState state_;
    std::vector<CharState> stack_;
    QByteArray pendingBytes_;
    QString pending_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    struct ParagraphState {
        int left = 0;
        int right = 0;
        int first = 0;
        int before = 0;
        int after = 0;
        int line = 0;  // at least this height when positive
    };
    ParagraphState paragraph_;
    QByteArray pictureHex_;
    int pictureWidth_ = 0;  // twips
    int pictureHeight_ = 0;
    int pictures_ = 0;
    std::map<int, QString> fonts_;
    int tableFont_ = -1;
    QByteArray fontBytes_;
    std::vector<QColor> colours_;  // entry 0 (before the first ";") is the automatic colour
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
};

QByteArray EscapeRtfText(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u >= 32 && u < 128) {
            out += static_cast<char>(u);
        } else if (u < 32) {
            continue;
        } else {
            const QByteArray encoded = EncodeWindows1252(QString(c));
            if (encoded.size() == 1 && encoded.at(0) != '?') {
                out += "\\'" + QByteArray::number(static_cast<unsigned char>(encoded.at(0)), 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
            }
        }
    }
    return out;
}

// A picture of the document as a PNG picture group; empty when its image is not there.
QByteArray PictureRtf(const QTextDocument* document, const QTextImageFormat& format)
{
    const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(format.name()));
    // The resource may be a decoded image or the raw bytes of an image file; both are accepted.
    QImage image;
    if (resource.canConvert<QImage>())
        image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QByteArray)
        image = QImage::fromData(resource.toByteArray());
    if (image.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const double width = format.width() > 0 ? format.width() : image.width();
    const double height = format.height() > 0 ? format.height() : image.height();
    // \picw and \pich give the image's own pixels, the goal words the shown size: 100 pixels
    // become \picwgoal1500. The line break after the last number is needed, because PNG data
    // starts with the hex digits 89, which would otherwise be read as part of that number.
    QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
                     + QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(qRound(width * 15))
                     + "\\pichgoal" + QByteArray::number(qRound(height * 15)) + "\r\n";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + "\r\n";
    return out + '}';
}

}  // namespace

bool IsRtfData(const QByteArray& data)
{
    // Looks at the very first bytes only, so data with leading blanks or a byte order mark counts
    // as plain text.
    return data.startsWith("{\\rtf");
}

void ReadRtfIntoDocument(const QByteArray& rtf, QTextDocument* document)
{
    if (!document)
        return;
    RtfReader reader(rtf, document);
    reader.Run();
}

// A null document still gives complete RTF, with an empty body.
QByteArray WriteDocumentAsRtf(const QTextDocument* document)
{
    std::vector<QString> fonts;
    std::vector<QColor> colours;
    auto fontIndex = [&](const QString& name) {
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == name)
                return static_cast<int>(i);
        fonts.push_back(name);
        return static_cast<int>(fonts.size() - 1);
    };
    // Numbers start at 1, because entry 0 is the empty one written before the first colour: the
    // first colour met is \cf1. Text and background colours share the table.
    auto colourIndex = [&](const QColor& colour) {
        for (std::size_t i = 0; i < colours.size(); ++i)
            if (colours[i] == colour)
                return static_cast<int>(i + 1);
        colours.push_back(colour);
        return static_cast<int>(colours.size());
    };
    const QString defaultFont = document ? document->defaultFont().family() : QString();
    // Registered before the others so that it gets number 0, which \deff0 and fragments without a
    // family of their own refer to.
    fontIndex(defaultFont.isEmpty() ? QStringLiteral("Arial") : defaultFont);

    QByteArray body;
    for (QTextBlock block = document ? document->begin() : QTextBlock(); block.isValid(); block = block.next()) {
        // \pard clears what the previous block set, so left alignment and zero measures need not
        // be written.
        body += "\\pard";
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            body += "\\qc";
        else if (alignment & Qt::AlignRight)
            body += "\\qr";
        else if (alignment & Qt::AlignJustify)
            body += "\\qj";
        const QTextBlockFormat paragraph = block.blockFormat();
        auto twips = [&](const char* word, qreal pixels) {
            const long long value = std::llround(pixels * 15);
            if (value != 0)
                body += word + QByteArray::number(std::clamp<long long>(value, -1000000000LL, 1000000000LL));
        };
        twips("\\li", paragraph.leftMargin());
        twips("\\ri", paragraph.rightMargin());
        twips("\\fi", paragraph.textIndent());
        twips("\\sb", paragraph.topMargin());
        twips("\\sa", paragraph.bottomMargin());
        if (paragraph.lineHeightType() == QTextBlockFormat::MinimumHeight && paragraph.lineHeight() > 0)
            twips("\\sl", paragraph.lineHeight());
        body += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                // Equal images side by side can share one fragment, with one placeholder character
                // for each, so the picture is written once per character.
                for (qsizetype i = 0; i < fragment.text().size(); ++i)
                    body += PictureRtf(document, format.toImageFormat());
                continue;
            }
            const QStringList families = format.fontFamilies().toStringList();
            const int f = families.isEmpty() ? 0 : fontIndex(families.first());
            // \fs counts half-points: 10.5 pt is written as 21, and a fragment without a size as
            // 24.
            const double points = format.fontPointSize() > 0 ? format.fontPointSize() : 12.0;
            // Each fragment is a group of its own. The closing brace ends its formatting, so
            // properties are switched on here and need no word to switch them off.
            body += "{\\f" + QByteArray::number(f) + "\\fs" + QByteArray::number(qRound(points * 2));
            if (format.fontWeight() >= QFont::Bold)
                body += "\\b";
            if (format.fontItalic())
                body += "\\i";
            if (format.fontUnderline())
                body += "\\ul";
            if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
                body += "\\cf" + QByteArray::number(colourIndex(format.foreground().color()));
            if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
                body += "\\highlight" + QByteArray::number(colourIndex(format.background().color()));
            if (format.fontStrikeOut())
                body += "\\strike";
            if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                body += "\\super";
            else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
                body += "\\sub";
            if (format.boolProperty(kProtectedTextProperty))
                body += "\\protect";
            if (format.boolProperty(kHiddenTextProperty))
                body += "\\v";
            body += ' ' + EscapeRtfText(fragment.text()) + '}';
        }
        // \par separates blocks instead of ending them. The reader starts with one block already
        // there, so a \par after the last would add an empty paragraph at each save and load.
        if (block.next().isValid())
            body += "\\par";
        body += "\r\n";
    }

    // The tables come before the body, as the reader must know fonts and colours by the time it
    // inserts text that uses their numbers.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i)
        rtf += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil " + EscapeRtfText(fonts[i]) + ";}";
    rtf += "}\r\n{\\colortbl ;";
    for (const QColor& colour : colours)
        rtf += "\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green()) + "\\blue"
               + QByteArray::number(colour.blue()) + ';';
    rtf += "}\r\n\\uc1 " + body + "}\r\n";
    return rtf;
}

// On false the document is left as it was. A file without the RTF signature is read as
// Windows-1252 text, so an empty file loads as an empty document and returns true.
bool LoadRichTextFile(const QString& path, QTextDocument* document)
{
    QFile file(FindExistingPath(path));
    if (!document || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (IsRtfData(data))
        ReadRtfIntoDocument(data, document);
    else
        document->setPlainText(DecodeWindows1252(data).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return true;
}

bool SaveRichTextFile(const QString& path, const QTextDocument* document)
{
    // Through a temporary file: a failed write leaves the previous letter whole.
    FileReplacement replacement;
    if (!replacement.Open(path))
        return false;
    try {
        // Write signals failure by throwing IoError, which becomes a plain false here; Commit is
        // reached only after the write has gone through.
        replacement.Write(WriteDocumentAsRtf(document));
    } catch (const IoError&) {
        return false;
    }
    return replacement.Commit();
}

}  // namespace zel
