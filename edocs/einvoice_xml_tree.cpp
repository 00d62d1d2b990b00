#include "edocs/einvoice_xml_tree.h"

#include "core/text_utils.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QFile>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItem>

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

// The element's own text: its text and CDATA children, not those of its child elements.
QString ElementValue(const xmlNode* element)
{
    QString value;
    for (const xmlNode* child = element->children; child != nullptr; child = child->next)
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            value += FromXml(child->content);
    return TrimAndRemoveControlChars(value);
}

void AddElement(const xmlNode* element, XmlTreeNode& parent, const XmlTreeStyle& style)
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
    XmlTreeNode node;
    node.name = style.localNames ? FromXml(element->name)
                                 : QualifiedName(element->ns ? element->ns->prefix : nullptr, element->name);
    node.value = ElementValue(element);
    node.text = XmlElementCaption(node.name, node.value, attributes);
    for (const xmlNode* child = element->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            AddElement(child, node, style);
    parent.children.push_back(std::move(node));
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
    const QString cleanValue = RemoveControlChars(value);
    QString caption = cleanValue.isEmpty() ? name : name + u'=' + cleanValue;
    if (!attributes.empty()) {
        QStringList parts;
        for (const auto& [attribute, attributeValue] : attributes)
            parts << attribute + QStringLiteral("=\"") + RemoveControlChars(attributeValue) + u'"';
        caption += QStringLiteral(" (") + parts.join(u' ') + u')';
    }
    return caption;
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
    if (const xmlNode* element = xmlDocGetRootElement(doc))
        AddElement(element, root, style);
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
