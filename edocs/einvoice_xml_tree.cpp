#include "edocs/einvoice_xml_tree.h"

#include "core/text_utils.h"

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

// The element's own text: its text and CDATA children, not those of its child elements, trimmed of
// blanks and without control characters. Worked on the UTF-8 bytes: a byte below 33 is always such a
// character, never part of another one.
QString ElementValue(const xmlNode* element)
{
    const xmlChar* only = nullptr;
    int parts = 0;
    for (const xmlNode* child = element->children; child != nullptr; child = child->next)
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content != nullptr) {
            only = child->content;
            ++parts;
        }
    if (parts == 0)
        return QString();
    QByteArray joined;
    std::string_view text;
    if (parts == 1) {
        text = reinterpret_cast<const char*>(only);
    } else {
        for (const xmlNode* child = element->children; child != nullptr; child = child->next)
            if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content != nullptr)
                joined += reinterpret_cast<const char*>(child->content);
        text = std::string_view(joined.constData(), size_t(joined.size()));
    }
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

void AddElement(const xmlNode* element, XmlTreeNode& node, const XmlTreeStyle& style, NameCache& names)
{
    std::vector<std::pair<QString, QString>> attributes;
    for (const xmlAttr* a = element->properties; a != nullptr; a = a->next) {
        xmlChar* value = xmlNodeListGetString(element->doc, a->children, 1);
        attributes.emplace_back(QualifiedName(a->ns ? a->ns->prefix : nullptr, a->name), FromXml(value));
        xmlFree(value);
    }
    // The namespace declarations are attributes of the file as the user reads it.
    for (const xmlNs* ns = element->nsDef; ns != nullptr; ns = ns->next)
        attributes.emplace_back(ns->prefix ? QStringLiteral("xmlns:") + FromXml(ns->prefix) : QStringLiteral("xmlns"),
                                FromXml(ns->href));
    node.name = names.name(style.localNames || element->ns == nullptr ? nullptr : element->ns->prefix, element->name);
    node.value = ElementValue(element);
    node.text = CleanValueCaption(node.name, node.value, attributes);
    std::size_t elements = 0;
    for (const xmlNode* child = element->children; child != nullptr; child = child->next)
        elements += child->type == XML_ELEMENT_NODE ? 1 : 0;
    node.children.resize(elements);
    std::size_t at = 0;
    for (const xmlNode* child = element->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            AddElement(child, node.children[at++], style, names);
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

bool ReadXmlElementTree(const QString& path, XmlTreeNode& root, const XmlTreeStyle& style)
{
    root = XmlTreeNode();
    root.text = style.rootCaption;
    root.name = style.rootCaption;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // libxml2 takes the encoding from the byte order mark or the declaration. A file declared
    // ISO-8859-1 is read as its Windows superset: its bytes 0x80..0x9F are the euro sign and the
    // typographic quotes and dashes the writing program meant, never the controls of ISO-8859-1.
    static const QRegularExpression latin1(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"'](iso-8859-1|latin1)[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    const char* encoding = latin1.match(QString::fromLatin1(bytes.left(200))).hasMatch() ? "windows-1252" : nullptr;
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, encoding,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr)
        return false;
    if (const xmlNode* element = xmlDocGetRootElement(doc)) {
        NameCache names;
        root.children.resize(1);
        AddElement(element, root.children.front(), style, names);
    }
    xmlFreeDoc(doc);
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
