#include "edocs/einvoice_xml_tree.h"

#include "core/text_utils.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QFile>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>

namespace zel {

namespace {

QString FromXml(const xmlChar* text)
{
    return text == nullptr ? QString() : QString::fromUtf8(reinterpret_cast<const char*>(text));
}

QString QualifiedName(const xmlChar* prefix, const xmlChar* name)
{
    return prefix == nullptr ? FromXml(name) : FromXml(prefix) + u':' + FromXml(name);
}

// A file repeats a few dozen names thousands of times: libxml2 keeps one copy of each, and so do
// we, the nodes sharing it.
class NameCache {
public:
    const QString& name(const xmlChar* prefix, const xmlChar* local)
    {
        for (const Entry& e : entries_)
            if (e.prefix == prefix && e.local == local)
                return e.text;
        // Names from outside the parser's dictionary are compared by their text.
        for (const Entry& e : entries_)
            if (SameText(e.prefix, prefix) && SameText(e.local, local))
                return e.text;
        entries_.push_back({prefix, local, QualifiedName(prefix, local)});
        return entries_.back().text;
    }

private:
    struct Entry {
        const xmlChar* prefix;
        const xmlChar* local;
        QString text;
    };
    static bool SameText(const xmlChar* a, const xmlChar* b)
    {
        return a == b || (a != nullptr && b != nullptr && xmlStrEqual(a, b));
    }
    std::deque<Entry> entries_;
};

// An element's own text (its text and CDATA pieces, not those of its child elements), trimmed of
// blanks and without control characters. Worked on the UTF-8 bytes: a byte below 33 is always such a
// character, never part of another one.
QString CleanValue(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    if (text.empty())
        return QString();
    const bool controls = std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
    if (!controls)
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32)
            kept += c;
    return QString::fromUtf8(kept.data(), qsizetype(kept.size()));
}

// The text with its line breaks kept as "\n" (CR LF and CR read as one), other control characters
// removed, each line trimmed; empty when the text has no line break.
QString ValueLines(std::string_view text)
{
    if (text.find_first_of("\r\n") == std::string_view::npos)
        return QString();
    QStringList lines;
    std::string line;
    const auto close = [&] {
        lines << QString::fromUtf8(line.data(), qsizetype(line.size())).trimmed();
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            close();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (static_cast<unsigned char>(c) >= 32 || c == '\t') {
            line += c == '\t' ? ' ' : c;
        }
    }
    close();
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines.size() > 1 ? lines.join(u'\n') : QString();
}

// The caption of a value already without control characters.
QString CleanValueCaption(const QString& name, const QString& value,
                          const std::vector<std::pair<QString, QString>>& attributes)
{
    if (value.isEmpty() && attributes.empty())
        return name;
    QString caption = name;
    if (!value.isEmpty()) {
        // One allocation for the caption of every leaf element.
        caption = QString(name.size() + 1 + value.size(), Qt::Uninitialized);
        QChar* out = caption.data();
        std::copy(name.cbegin(), name.cend(), out);
        out[name.size()] = u'=';
        std::copy(value.cbegin(), value.cend(), out + name.size() + 1);
    }
    if (!attributes.empty()) {
        QStringList parts;
        for (const auto& [attribute, attributeValue] : attributes)
            parts << attribute + QStringLiteral("=\"") + RemoveControlChars(attributeValue) + u'"';
        caption += QStringLiteral(" (") + parts.join(u' ') + u')';
    }
    return caption;
}

// The tree made while libxml2 reads the file, without its own document tree in between: one node
// per element, in the file's order. An entity's content, which libxml2 reads apart (with a parser of
// its own), is no text of the element that refers to it, as in libxml2's own tree.
struct TreeBuilder {
    xmlParserCtxtPtr parser = nullptr;
    const XmlTreeStyle* style = nullptr;
    NameCache names;
    std::vector<XmlTreeNode*> open;  // the root's node first
    std::vector<std::string> texts;  // the text of each open element, by depth
    std::vector<std::vector<std::pair<QString, QString>>> attributes;
    // Entities whose text cannot stand in the element's text (markup or references inside, or never
    // declared), by name.
    QStringList unsubstituted;
    // External entities, which are never opened, by name.
    QStringList external;
    // What the entities may still bring into the texts and attributes, in bytes: a file cannot grow
    // through its entities beyond its own size (or a small floor).
    qint64 entityAllowance = 0;
    // The entity whose text went past the allowance; the reading stopped there.
    QString overflow;
};
thread_local TreeBuilder* currentBuilder = nullptr;

TreeBuilder* BuilderOf(void* context)
{
    TreeBuilder* builder = currentBuilder;
    return builder && context == builder->parser ? builder : nullptr;
}

void NameEntity(QStringList& list, const xmlChar* name)
{
    const QString named = u'&' + FromXml(name) + u';';
    if (!list.contains(named))
        list << named;
}

// The text of the general entity of that name appended to out; false when it cannot stand there,
// the entity then named for the refusal: an external entity (never opened), one with markup or
// references of its own or never declared, or one whose text would take the file past its
// allowance (the reading then stops).
bool SubstituteEntity(TreeBuilder* b, const xmlChar* name, std::string& out)
{
    const xmlEntityPtr entity = xmlGetDocEntity(b->parser->myDoc, name);
    if (entity && (entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY ||
                   entity->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY)) {
        NameEntity(b->external, name);
        return false;
    }
    const char* content = entity && entity->content ? reinterpret_cast<const char*>(entity->content) : nullptr;
    if (entity && entity->etype == XML_INTERNAL_PREDEFINED_ENTITY && content) {
        out.append(content);
        return true;
    }
    if (!entity || entity->etype != XML_INTERNAL_GENERAL_ENTITY) {
        NameEntity(b->unsubstituted, name);
        return false;
    }
    const std::string_view text = content ? std::string_view(content) : std::string_view();
    if (!content || text.find('<') != std::string_view::npos || text.find('&') != std::string_view::npos) {
        NameEntity(b->unsubstituted, name);
        return false;
    }
    if (qint64(text.size()) > b->entityAllowance) {
        if (b->overflow.isEmpty())
            b->overflow = u'&' + FromXml(name) + u';';
        xmlStopParser(b->parser);
        return false;
    }
    b->entityAllowance -= qint64(text.size());
    out.append(text);
    return true;
}

// An attribute's text as the file means it: its character references and entities resolved (the
// parser hands it with "&name;" and "&#38;" kept). Entities go through SubstituteEntity, within the
// same allowance as the texts.
QString AttributeText(TreeBuilder* b, const xmlChar* begin, const xmlChar* end)
{
    const char* p = reinterpret_cast<const char*>(begin);
    const char* const e = reinterpret_cast<const char*>(end);
    if (std::find(p, e, '&') == e)
        return QString::fromUtf8(p, qsizetype(e - p));
    std::string out;
    out.reserve(std::size_t(e - p));
    while (p < e) {
        if (*p != '&') {
            out += *p++;
            continue;
        }
        const char* semicolon = std::find(p, e, ';');
        if (semicolon == e) {
            out.append(p, e);
            break;
        }
        const std::string name(p + 1, semicolon);
        p = semicolon + 1;
        if (!name.empty() && name[0] == '#') {
            bool ok = false;
            const uint code = name.size() > 1 && (name[1] == 'x' || name[1] == 'X')
                                  ? QByteArray::fromStdString(name.substr(2)).toUInt(&ok, 16)
                                  : QByteArray::fromStdString(name.substr(1)).toUInt(&ok, 10);
            if (ok) {
                const char32_t character = char32_t(code);
                out += QString::fromUcs4(&character, 1).toStdString();
            }
            continue;
        }
        SubstituteEntity(b, reinterpret_cast<const xmlChar*>(name.c_str()), out);
    }
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

void StartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                  int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                  const xmlChar** attributeValues)
{
    TreeBuilder* b = BuilderOf(context);
    if (!b)
        return;
    XmlTreeNode& parent = *b->open.back();
    // Room for the children at once: as many as the previous element of the same name had (the
    // lines of an invoice are alike), and at least a few.
    if (parent.children.empty()) {
        std::size_t expected = 4;
        if (b->open.size() >= 2) {
            const std::vector<XmlTreeNode>& siblings = b->open[b->open.size() - 2]->children;
            if (siblings.size() >= 2 && siblings[siblings.size() - 2].name == parent.name)
                expected = std::max(expected, siblings[siblings.size() - 2].children.size());
        }
        parent.children.reserve(expected);
    }
    parent.children.emplace_back();
    XmlTreeNode& node = parent.children.back();
    // A prefix that names no namespace stays part of the name, as libxml2's tree keeps it.
    const bool keepPrefix = prefix != nullptr && (uri == nullptr || !b->style->localNames);
    node.name = b->names.name(keepPrefix ? prefix : nullptr, localName);
    const std::size_t depth = b->open.size();
    if (b->texts.size() <= depth) {
        b->texts.resize(depth + 1);
        b->attributes.resize(depth + 1);
    }
    b->texts[depth].clear();
    std::vector<std::pair<QString, QString>>& list = b->attributes[depth];
    list.clear();
    // Attributes given by the DTD's defaults only when asked for, as in libxml2's tree.
    if (defaultedCount != 0 && (b->parser->loadsubset & XML_COMPLETE_ATTRS) == 0)
        attributeCount -= defaultedCount;
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar** a = attributeValues + 5 * i;  // local name, prefix, URI, value, value end
        list.emplace_back(QualifiedName(a[1], a[0]), AttributeText(b, a[3], a[4]));
    }
    // The namespace declarations are attributes of the file as the user reads it.
    for (int i = 0; i < namespaceCount; ++i) {
        const xmlChar* declared = namespaces[2 * i];
        list.emplace_back(declared ? QStringLiteral("xmlns:") + FromXml(declared) : QStringLiteral("xmlns"),
                          FromXml(namespaces[2 * i + 1]));
    }
    b->open.push_back(&node);
}

void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    TreeBuilder* b = BuilderOf(context);
    if (!b || b->open.size() < 2)
        return;
    const std::size_t depth = b->open.size() - 1;
    XmlTreeNode& node = *b->open.back();
    const std::string& text = b->texts[depth];
    node.value = CleanValue(std::string_view(text.data(), text.size()));
    node.lines = ValueLines(std::string_view(text.data(), text.size()));
    node.text = CleanValueCaption(node.name, node.value, b->attributes[depth]);
    b->open.pop_back();
}

void Characters(void* context, const xmlChar* text, int length)
{
    TreeBuilder* b = BuilderOf(context);
    if (!b || b->open.size() < 2)
        return;
    b->texts[b->open.size() - 1].append(reinterpret_cast<const char*>(text), std::size_t(length));
}

// A reference to a general entity in an element's text. An internal entity's text takes its place;
// one that cannot (SubstituteEntity) is named for the refusal. An external entity is never opened.
void Reference(void* context, const xmlChar* name)
{
    TreeBuilder* b = BuilderOf(context);
    if (!b || name == nullptr)
        return;
    std::string discarded;
    SubstituteEntity(b, name, b->open.size() >= 2 ? b->texts[b->open.size() - 1] : discarded);
}

// Reads the bytes into the root; false when they are not well-formed XML or hold an entity that
// cannot be substituted, problem then saying which.
bool BuildTree(const QByteArray& bytes, const char* encoding, XmlTreeNode& root, const XmlTreeStyle& style,
               QString& problem)
{
    // What the entities of a file may bring in: as much again as the file, at least this.
    constexpr qint64 kEntityAllowanceFloor = 64 * 1024;
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (parser == nullptr)
        return false;
    // libxml2's own handlers for the document and its DTD (entities declared there are looked up
    // as its tree does), ours for the elements and their text.
    auto* handler = static_cast<xmlSAXHandler*>(xmlMalloc(sizeof(xmlSAXHandler)));
    if (handler == nullptr) {
        xmlFreeParserCtxt(parser);
        return false;
    }
    xmlSAXVersion(handler, 2);
    handler->startElement = nullptr;
    handler->endElement = nullptr;
    handler->startElementNs = StartElement;
    handler->endElementNs = EndElement;
    handler->characters = Characters;
    handler->cdataBlock = Characters;
    handler->ignorableWhitespace = Characters;
    handler->reference = Reference;
    handler->comment = nullptr;
    handler->processingInstruction = nullptr;
    xmlFree(parser->sax);
    parser->sax = handler;

    TreeBuilder builder;
    builder.parser = parser;
    builder.style = &style;
    builder.open.push_back(&root);
    builder.entityAllowance = std::max<qint64>(bytes.size(), kEntityAllowanceFloor);
    TreeBuilder* const outer = currentBuilder;
    currentBuilder = &builder;
    xmlDocPtr doc = xmlCtxtReadMemory(parser, bytes.constData(), int(bytes.size()), nullptr, encoding,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    currentBuilder = outer;
    bool read = doc != nullptr && builder.open.size() == 1 && builder.overflow.isEmpty();
    if (!builder.overflow.isEmpty()) {
        problem = QStringLiteral("le entità del file (") + builder.overflow +
                  QStringLiteral(") ne moltiplicano il testo oltre il limite di %1 byte")
                      .arg(std::max<qint64>(bytes.size(), kEntityAllowanceFloor));
    } else if (!read) {
        const xmlError* error = xmlCtxtGetLastError(parser);
        problem = QStringLiteral("il file non è un XML corretto");
        if (error && error->message)
            problem += QStringLiteral(" (riga %1: %2)").arg(error->line).arg(FromXml(reinterpret_cast<const xmlChar*>(error->message)).trimmed());
    } else if (!builder.external.isEmpty()) {
        problem = QStringLiteral("il file usa entità esterne, che non vengono lette (") +
                  builder.external.join(QStringLiteral(", ")) + u')';
        read = false;
    } else if (!builder.unsubstituted.isEmpty()) {
        problem = QStringLiteral("il file usa entità che non possono essere sostituite nel testo (") +
                  builder.unsubstituted.join(QStringLiteral(", ")) + u')';
        read = false;
    }
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(parser);
    return read;
}

// The encoding the declaration names, lower case; empty without one.
QString DeclaredEncoding(const QByteArray& bytes)
{
    static const QRegularExpression declared(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = declared.match(QString::fromLatin1(bytes.left(200)));
    return m.hasMatch() ? m.captured(1).trimmed().toLower() : QString();
}

// Where bytes stop being UTF-8: the offset of the first byte that no UTF-8 sequence takes; -1 when
// they are UTF-8 throughout. multiByte tells whether any sequence of more than one byte was met.
qsizetype FirstNonUtf8Byte(const QByteArray& bytes, bool& multiByte)
{
    multiByte = false;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int more = 0;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else
            return i;
        if (i + more >= size && more > 0)
            return i;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return i;
        multiByte = multiByte || more > 0;
        i += more + 1;
    }
    return -1;
}

// A text that cannot be what its declaration says: UTF-8 bytes declared in a single-byte encoding
// (read so, "Caffè" would become "CaffÃ¨"), or bytes that are no UTF-8 declared as UTF-8 or with no
// declaration. Empty when nothing shows it.
QString EncodingProblem(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || (bytes.size() > 1 && (bytes[0] == 0 || bytes[1] == 0)))
        return QString();
    const QString declared = DeclaredEncoding(bytes);
    bool multiByte = false;
    const qsizetype wrong = FirstNonUtf8Byte(bytes, multiByte);
    const bool utf8 = declared.isEmpty() || declared == QLatin1String("utf-8") || declared == QLatin1String("utf8");
    if (utf8 && wrong >= 0) {
        const qsizetype line = bytes.left(wrong).count('\n') + 1;
        return QStringLiteral("il testo del file non è UTF-8 come dichiarato (byte 0x%1 alla riga %2)")
            .arg(QString::number(static_cast<unsigned char>(bytes[wrong]), 16).toUpper())
            .arg(line);
    }
    if (!utf8 && !declared.startsWith(QLatin1String("utf-16")) && wrong < 0 && multiByte) {
        // The first word that shows it, as the file means it.
        const QString text = QString::fromUtf8(bytes);
        qsizetype at = 0;
        while (at < text.size() && text.at(at).unicode() < 0x80)
            ++at;
        qsizetype from = at;
        while (from > 0 && text.at(from - 1).isLetter())
            --from;
        qsizetype to = at;
        while (to < text.size() && text.at(to).isLetter())
            ++to;
        return QStringLiteral("il file dichiara la codifica %1 ma il suo testo è UTF-8 (\"%2\")")
            .arg(declared, text.mid(from, std::min<qsizetype>(to - from, 40)));
    }
    return QString();
}

void AddItems(QTreeWidgetItem* parent, const XmlTreeNode& node)
{
    auto* item = new QTreeWidgetItem(parent, QStringList{node.text});
    for (const XmlTreeNode& child : node.children)
        AddItems(item, child);
}

}  // namespace

QString XmlElementCaption(const QString& name, const QString& value,
                          const std::vector<std::pair<QString, QString>>& attributes)
{
    return CleanValueCaption(name, RemoveControlChars(value), attributes);
}

XmlTreeStyle CreatorXmlTreeStyle()
{
    return {QString::fromLatin1(kXmlTreeRootCaption), false};
}

int CountXmlTreeNodes(const XmlTreeNode& node)
{
    int count = 1;
    for (const XmlTreeNode& child : node.children)
        count += CountXmlTreeNodes(child);
    return count;
}

bool ReadXmlElementTreeBytes(const QString& path, XmlTreeNode& root, const XmlTreeStyle& style, QString& problem);

bool ReadXmlElementTree(const QString& path, XmlTreeNode& root, const XmlTreeStyle& style, QString* problem)
{
    QString found;
    const bool read = ReadXmlElementTreeBytes(path, root, style, found);
    if (problem)
        *problem = found;
    return read;
}

bool ReadXmlElementTreeBytes(const QString& path, XmlTreeNode& root, const XmlTreeStyle& style, QString& problem)
{
    root = XmlTreeNode();
    root.text = style.rootCaption;
    root.name = style.rootCaption;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    problem = EncodingProblem(bytes);
    if (!problem.isEmpty())
        return false;
    // libxml2 takes the encoding from the byte order mark or the declaration. A file declared
    // ISO-8859-1 is read as its Windows superset: its bytes 0x80..0x9F are the euro sign and the
    // typographic quotes and dashes the writing program meant, never the controls of ISO-8859-1.
    static const QRegularExpression latin1(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"'](iso-8859-1|latin1)[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    const char* encoding = latin1.match(QString::fromLatin1(bytes.left(200))).hasMatch() ? "windows-1252" : nullptr;
    if (!BuildTree(bytes, encoding, root, style, problem)) {
        root.children.clear();
        return false;
    }
    return true;
}

void FillXmlTreeWidget(QTreeWidget* tree, const XmlTreeNode& root)
{
    tree->clear();
    auto* top = new QTreeWidgetItem(tree, QStringList{root.text});
    for (const XmlTreeNode& child : root.children)
        AddItems(top, child);
    top->setExpanded(true);
}

}  // namespace zel
