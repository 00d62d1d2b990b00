#pragma once

// A FatturaPA file as the creator's "Xml" page shows it: one node per element, captioned with its
// name, its value and its attributes.

#include <QString>

#include <vector>

class QTreeWidget;

namespace zel {

struct XmlTreeNode {
    QString text;   // the caption shown
    QString name;   // the element's name
    QString value;  // its own text, cleaned
    QString lines;  // the same with its line breaks as "\n", only when it had any
    std::vector<XmlTreeNode> children;
};

// How the tree is read: the creator shows qualified names under the declaration line, the import
// reads local names under "Inizio_Xml" with trimmed values.
struct XmlTreeStyle {
    QString rootCaption;
    bool localNames = false;
};
XmlTreeStyle CreatorXmlTreeStyle();

// The first line of every tree: the declaration, whatever the file's own.
inline constexpr char kXmlTreeRootCaption[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// name, "=" and the value (control characters removed) or the name alone; then " (" + the
// attributes as name="value" separated by one blank + ")" when it has any.
QString XmlElementCaption(const QString& name, const QString& value, const std::vector<std::pair<QString, QString>>& attributes);
// Parses the file (encoding detected from the file itself, one declared ISO-8859-1 read as its Windows
// superset) into a root node holding the declaration line with the document element below it; false
// when the file is missing or is not XML. Internal entities are substituted in the texts and the
// attributes, up to as much text again as the file holds; external ones are never opened. problem,
// when given, says why a file that was read is refused: not well-formed XML, an external entity or
// one that cannot be substituted (named), entities that would grow the file past that bound (the
// reading stops there), or a text that cannot be what its declared encoding says.
bool ReadXmlElementTree(const QString& path, XmlTreeNode& root, const XmlTreeStyle& style = CreatorXmlTreeStyle(),
                        QString* problem = nullptr);
// The number of nodes, the root included.
int CountXmlTreeNodes(const XmlTreeNode& node);
// The tree widget's items, replacing what it held.
void FillXmlTreeWidget(QTreeWidget* tree, const XmlTreeNode& root);

}  // namespace zel
