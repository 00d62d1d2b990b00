/*
 * Shows an XML document, its XSLT stylesheet and the result of applying one to the other in a
 * tabbed dialog, and can write that result to disk. Run drives the steps in order: the XML is
 * parsed into a tree, the stylesheet is compiled, Transform produces the text, and SaveResult
 * writes what the result page holds. The parsed documents and the selected node live in one
 * Documents object, and tree items carry raw pointers into the XML, so the tree must be emptied
 * before that document is freed. One setting, read at construction and again later, switches to a
 * reduced view without tab bar, line inspector or saving.
 */
#include "core/xml_view_form.h"

#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_positions.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace zel {

namespace {

// Kept in one struct so that a reset can assign a fresh value to the whole; the object itself
// stays in place, so the public reference to its field remains valid.
struct XmlViewSettings {
    bool XmlViewInViewerProgram = false;
};

XmlViewSettings xmlViewSettings;
StateResetRegistration resetXmlView([] { xmlViewSettings = XmlViewSettings(); });

constexpr int kTreeTextLength = 30;
constexpr int kMaxWidth = 1050;

// The first error of a parse, as the reader of the file reports it: the later ones follow from it.
struct FirstXmlError {
    // Separate from the reason, because an error may arrive with no message and must still block
    // the later ones.
    bool set = false;
    QString reason;
    int line = 0;
    int position = 0;
};

// Called by libxml2 for each problem it reports. Warnings lie below XML_ERR_ERROR and are dropped,
// so they neither fill the record nor hide a real error that follows. int2 is where the parser
// puts the column.
void KeepFirstXmlError(void* data, const xmlError* error)
{
    auto* first = static_cast<FirstXmlError*>(data);
    if (first->set || !error || error->level < XML_ERR_ERROR)
        return;
    first->set = true;
    first->reason = error->message ? QString::fromUtf8(error->message).trimmed() : QString();
    first->line = error->line;
    first->position = error->int2;
}

// Reads an XML file without network access or entity expansion; a parse error is shown as its
// reason with line and position.
xmlDocPtr ParseXmlFile(const QString& path)
{
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return nullptr;
    FirstXmlError first;
    // The handler is library state, not part of this context, and it holds the address of a local
    // variable, so it must be removed before this function returns. The cast accepts both library
    // declarations of the callback, with a const error and without.
    xmlSetStructuredErrorFunc(&first, reinterpret_cast<xmlStructuredErrorFunc>(KeepFirstXmlError));
    const QByteArray file = QFile::encodeName(NativePath(FindExistingPath(path)));
    xmlDocPtr doc = xmlCtxtReadFile(context, file.constData(), nullptr, XML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!doc) {
        const QString reason = first.reason.isEmpty() ? QStringLiteral("XML non valido") : first.reason;
        ShowPlainBox(reason + QStringLiteral(" at ") + QString::number(first.line) + u',' + QString::number(first.position),
                     DomandPicture::Error);
    }
    xmlFreeParserCtxt(context);
    return doc;
}

// Joins the text of the node and of everything below it. libxml2 returns an allocated copy, which
// has to be released here with xmlFree.
QString NodeText(xmlNodePtr node)
{
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = content ? QString::fromUtf8(reinterpret_cast<const char*>(content)) : QString();
    xmlFree(content);
    return text;
}

QString NodeName(xmlNodePtr node)
{
    // Must come first: a document shares only the leading fields of a node, so reading ns from it
    // would reach into unrelated data.
    if (node->type == XML_DOCUMENT_NODE)
        return QStringLiteral("#document");
    QString name = QString::fromUtf8(reinterpret_cast<const char*>(node->name));
    if (node->ns && node->ns->prefix)
        name = QString::fromUtf8(reinterpret_cast<const char*>(node->ns->prefix)) + u':' + name;
    return name;
}

// The stylesheet's own messages (xsl:message, warnings) stay off the terminal.
void IgnoreXsltMessage(void*, const char*, ...) {}

// Reads the bytes as UTF-8 whatever encoding the XML declaration names; the parser opens the file
// on its own. An unreadable file gives an empty text and no message.
QString ReadText(const QString& path)
{
    QFile file(NativePath(FindExistingPath(path)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

bool& XmlViewInViewerProgram = xmlViewSettings.XmlViewInViewerProgram;

// Owns xml and xslt, which ClearDocuments releases, as the struct has no destructor of its own.
// selected points into xml and is never freed separately; it is valid only as long as that
// document is.
struct TFormVsXml3::Documents {
    xmlDocPtr xml = nullptr;
    xsltStylesheetPtr xslt = nullptr;
    xmlNodePtr selected = nullptr;
};

TFormVsXml3::TFormVsXml3(QWidget* parent) : QDialog(parent), docs_(std::make_unique<Documents>())
{
    setObjectName(QStringLiteral("TFormVsXml3"));
    setWindowTitle(TranslateText(QStringLiteral("Visualizza Documento Elettronico")));
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);

    SourcePage = new QWidget(Pages);
    auto* source = new QVBoxLayout(SourcePage);
    SourceText = new QPlainTextEdit(SourcePage);
    SourceText->setReadOnly(true);
    SourceText->setLineWrapMode(QPlainTextEdit::NoWrap);
    source->addWidget(SourceText);
    auto* inspector = new QHBoxLayout();
    LineNumber = new QSpinBox(SourcePage);
    LineNumber->setRange(0, 9999999);
    LineText = new QLineEdit(SourcePage);
    LineText->setReadOnly(true);
    AsciiInput = new QLineEdit(SourcePage);
    AsciiInput->setMaximumWidth(80);
    AsciiButton = new QPushButton(QStringLiteral("Ascii"), SourcePage);
    AsciiButton->setToolTip(TranslateText(
        QStringLiteral("Consente di visualizzare l’ascii del testo inserito nella casella di destra")));
    AsciiLabel = new QLabel(SourcePage);
    inspector->addWidget(LineNumber);
    inspector->addWidget(LineText, 1);
    inspector->addWidget(AsciiButton);
    inspector->addWidget(AsciiInput);
    inspector->addWidget(AsciiLabel, 1);
    source->addLayout(inspector);
    Pages->addTab(SourcePage, TranslateText(QStringLiteral("XML sorgente")));

    TreePage = new QWidget(Pages);
    auto* tree = new QVBoxLayout(TreePage);
    Tree = new QTreeWidget(TreePage);
    Tree->setHeaderHidden(true);
    XmlPathBar = new QLabel(TreePage);
    tree->addWidget(Tree);
    tree->addWidget(XmlPathBar);
    Pages->addTab(TreePage, QStringLiteral("XML"));

    StylesheetPage = new QWidget(Pages);
    auto* sheet = new QVBoxLayout(StylesheetPage);
    StylesheetText = new QPlainTextEdit(StylesheetPage);
    StylesheetText->setReadOnly(true);
    StylesheetText->setLineWrapMode(QPlainTextEdit::NoWrap);
    XslPathBar = new QLabel(StylesheetPage);
    sheet->addWidget(StylesheetText);
    sheet->addWidget(XslPathBar);
    Pages->addTab(StylesheetPage, TranslateText(QStringLiteral("XSLT Stylesheet")));

    HtmlPage = new QWidget(Pages);
    auto* html = new QVBoxLayout(HtmlPage);
    Browser = new QTextBrowser(HtmlPage);
    html->addWidget(Browser);
    html->addWidget(new QLabel(
        TranslateText(QStringLiteral(
            "Per stampare fare clic con il pulsante destro del mouse e selezionare il comando Stampa ")),
        HtmlPage));
    Pages->addTab(HtmlPage, TranslateText(QStringLiteral("Documento")));

    TextPage = new QWidget(Pages);
    auto* text = new QVBoxLayout(TextPage);
    ResultPage = new QPlainTextEdit(TextPage);
    ResultPage->setReadOnly(true);
    text->addWidget(ResultPage);
    Pages->addTab(TextPage, TranslateText(QStringLiteral("Documento")));
    // Two tabs carry the same caption, one for HTML and one for plain text; Transform leaves just
    // one of them visible.
    Pages->setTabVisible(Pages->indexOf(TextPage), false);

    // Read once while the form is built, so the setting has to be in place before construction.
    if (XmlViewInViewerProgram) {
        Pages->tabBar()->hide();
        LineNumber->hide();
        LineText->hide();
        AsciiInput->hide();
        AsciiButton->hide();
        AsciiLabel->hide();
    }

    connect(LineNumber, &QSpinBox::valueChanged, this, &TFormVsXml3::LineNumberChanged);
    connect(AsciiButton, &QPushButton::clicked, this, &TFormVsXml3::AsciiButtonClick);
    connect(Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { TreeSelectionChanged(item); });
}

TFormVsXml3::~TFormVsXml3()
{
    // Done in the destructor body, while the child widgets still exist: the base class deletes
    // them afterwards, and this call uses Tree.
    ClearDocuments();
}

void TFormVsXml3::ClearDocuments()
{
    // The items go first, since they store node addresses that dangle once the document is freed.
    // A change of current item during the clearing may still set selected, so it is nulled after
    // this.
    Tree->clear();
    docs_->selected = nullptr;
    if (docs_->xslt)
        xsltFreeStylesheet(docs_->xslt);
    docs_->xslt = nullptr;
    if (docs_->xml)
        xmlFreeDoc(docs_->xml);
    docs_->xml = nullptr;
}

bool TFormVsXml3::LoadXml(const QString& path)
{
    SourceText->clear();
    Tree->clear();
    docs_->selected = nullptr;
    if (docs_->xml)
        xmlFreeDoc(docs_->xml);
    // Filled before parsing, so a malformed file can still be read in the source page when the
    // method returns false.
    SourceText->setPlainText(ReadText(path));
    docs_->xml = ParseXmlFile(path);
    if (!docs_->xml)
        return false;

    // Elements and the document itself, each captioned with the start of its text.
    std::function<void(xmlNodePtr, QTreeWidgetItem*)> add = [&](xmlNodePtr node, QTreeWidgetItem* parent) {
        // Attributes, text and comments get no item of their own; text shows up in the captions of
        // the elements around it. An element Numero holding 123 reads "<Numero>123", with the text
        // cut at 30 characters.
        if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE)
            return;
        const QString caption = u'<' + NodeName(node) + u'>' + NodeText(node).left(kTreeTextLength);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
        item->setText(0, caption);
        // The node's address travels as an integer in the item; TreeSelectionChanged turns it back
        // into a pointer.
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
        for (xmlNodePtr child = node->children; child; child = child->next)
            add(child, item);
    };
    Tree->setUpdatesEnabled(false);
    // The cast works because a document begins with the same type and children fields as a node.
    // It becomes the single top-level item.
    add(reinterpret_cast<xmlNodePtr>(docs_->xml), nullptr);
    Tree->setUpdatesEnabled(true);
    if (QTreeWidgetItem* first = Tree->topLevelItem(0)) {
        first->setExpanded(true);
        Tree->expandAll();
        Tree->scrollToItem(first);
        // Selects the document node explicitly, so that Transform has a starting point, the whole
        // document, before the user clicks anything.
        TreeSelectionChanged(first);
    }
    return true;
}

void TFormVsXml3::TreeSelectionChanged(QTreeWidgetItem* item)
{
    // A null item, as when the tree loses its current one, leaves the selection alone; the methods
    // that free the document reset it themselves.
    if (item)
        docs_->selected = reinterpret_cast<xmlNodePtr>(item->data(0, Qt::UserRole).value<quintptr>());
}

void TFormVsXml3::LoadStylesheet(const QString& path)
{
    StylesheetText->clear();
    const QString text = ReadText(path);
    StylesheetText->setPlainText(text);
    // Chosen from the stylesheet's source text, not from the result: it decides which of the two
    // result pages Transform shows.
    HTMLOutput = text.contains(QLatin1String("<html>")) || text.contains(QLatin1String("<HTML>"));
    xmlDocPtr doc = ParseXmlFile(path);
    if (!doc)
        return;
    xsltStylesheetPtr style = xsltParseStylesheetDoc(doc);
    if (!style) {
        // On success the stylesheet takes over the document and frees it along with itself, so it
        // is freed here only on failure.
        xmlFreeDoc(doc);
        ShowPlainBox(QStringLiteral("XSL non valido at 0,0"), DomandPicture::Error);
        return;
    }
    // The previous stylesheet is replaced only after the new one has compiled; a failed load
    // leaves it in use.
    if (docs_->xslt)
        xsltFreeStylesheet(docs_->xslt);
    docs_->xslt = style;
    Pages->setCurrentWidget(StylesheetPage);
}

// Applies the stylesheet to the selected node and shows the result. When a document, stylesheet or
// selection is lacking, the text stays empty and takes the same path as a failed transformation.
QString TFormVsXml3::Transform()
{
    ResultText.clear();
    if (docs_->xml && docs_->xslt && docs_->selected) {
        // A stylesheet may read other files but never writes any.
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        // The transformation starts from the selected node: a node other than the document is
        // transformed as the root of a document of its own.
        xmlDocPtr source = docs_->xml;
        xmlDocPtr copy = nullptr;
        if (docs_->selected->type != XML_DOCUMENT_NODE) {
            copy = xmlNewDoc(BAD_CAST "1.0");
            // A deep copy leaves the loaded document, and the addresses in the tree, untouched.
            // With Body selected, the stylesheet sees /Body as the root and cannot reach its
            // former ancestors.
            xmlDocSetRootElement(copy, xmlDocCopyNode(docs_->selected, copy, 1));
            source = copy;
        }
        xsltTransformContextPtr context = xsltNewTransformContext(docs_->xslt, source);
        // Must precede the transformation, as the limits are looked up in the context while it
        // runs.
        xsltSetCtxtSecurityPrefs(prefs, context);
        xsltSetGenericErrorFunc(nullptr, IgnoreXsltMessage);
        xmlDocPtr result = xsltApplyStylesheetUser(docs_->xslt, source, nullptr, nullptr, nullptr, context);
        if (result) {
            xmlChar* bytes = nullptr;
            int size = 0;
            // Serialises as the stylesheet's xsl:output asks. An empty result can succeed with no
            // buffer, hence the second test.
            if (xsltSaveResultToString(&bytes, &size, result, docs_->xslt) == 0 && bytes)
                ResultText = QString::fromUtf8(reinterpret_cast<const char*>(bytes), size);
            xmlFree(bytes);
            xmlFreeDoc(result);
        }
        xsltSetGenericErrorFunc(nullptr, nullptr);
        // Freed before the preferences and the copy, since it refers to both.
        xsltFreeTransformContext(context);
        xsltFreeSecurityPrefs(prefs);
        if (copy)
            xmlFreeDoc(copy);
    }
    if (ResultText.isEmpty())
        ShowInfo(QStringLiteral("Nella trasformazione"));
    // Set for HTML results as well, because SaveResult writes from this page and not from the
    // browser.
    ResultPage->setPlainText(ResultText);
    Pages->setTabVisible(Pages->indexOf(HtmlPage), HTMLOutput);
    Pages->setTabVisible(Pages->indexOf(TextPage), !HTMLOutput);
    if (HTMLOutput) {
        Browser->setHtml(ResultText);
        Pages->setCurrentWidget(HtmlPage);
    } else {
        Pages->setCurrentWidget(TextPage);
    }
    return ResultText;
}

// Needs Transform to have run. The editor hands back its lines separated by plain line feeds,
// whatever the result used, and each is written through WriteLine.
void TFormVsXml3::SaveResult(const QString& xmlPath, const QString& prefix)
{
    if (XmlViewInViewerProgram)
        return;
    TextFile file;
    if (file.OpenRewrite(BuildViewerHtmlName(xmlPath, prefix))) {
        for (const QString& line : ResultPage->toPlainText().split(u'\n'))
            file.WriteLine(line);
        file.Close();
    }
    TakeIOResult();
}

// Returns false when either file is missing or the XML does not parse. A stylesheet that fails to
// compile or an empty result is reported by message but still gives true.
bool TFormVsXml3::Run(const QString& xmlPath, const QString& xslPath, const QString& prefix, bool save)
{
    setWindowTitle(TranslateText(QStringLiteral("Documento Elettronico : ")) + ExtractBaseName(xmlPath));
    if (!FileExists(xmlPath)) {
        ShowError(QStringLiteral("File Xml non trovato (") + xmlPath + u')');
        return false;
    }
    XmlPathBar->setText(xmlPath);
    if (!FileExists(xslPath)) {
        ShowError(QStringLiteral("File Xsl non trovato (") + xslPath + u')');
        return false;
    }
    XslPathBar->setText(xslPath);
    if (!LoadXml(xmlPath))
        return false;
    LoadStylesheet(xslPath);
    Transform();
    if (save)
        SaveResult(xmlPath, prefix);
    return true;
}

void TFormVsXml3::LineNumberChanged(int value)
{
    const QStringList lines = SourceText->toPlainText().split(u'\n');
    // Lines count from 1: value 1 shows lines[0], while 0 or a number past the end blanks the
    // field.
    const int index = value - 1;
    LineText->setText(index >= 0 && index < lines.size() ? lines[index] : QString());
}

void TFormVsXml3::AsciiButtonClick()
{
    QString codes;
    // Gives decimal UTF-16 values: "A€" becomes "65 8364 ", and a character outside the Basic
    // Multilingual Plane yields two numbers.
    for (const QChar c : AsciiInput->text())
        codes += QString::number(c.unicode()) + u' ';
    AsciiLabel->setText(codes);
}

// With opening mode 1 the form is 12 pixels smaller each way than the main window: 1200 x 800
// gives 1188 x 788. Without a main window, or in the reduced view, it follows the primary screen's
// full size: 1920 x 1080 gives 1050 x 1035.
void TFormVsXml3::ApplyShowSize()
{
    // MainWindowGeometry is tested before the call because invoking an empty std::function throws;
    // the function may also return no rectangle, which falls through to the screen rule.
    if (!XmlViewInViewerProgram && CurrentWindowOpeningMode() == 1 && MainWindowGeometry) {
        if (const std::optional<QRect> main = MainWindowGeometry()) {
            resize(main->width() - 12, main->height() - 12);
            return;
        }
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
    resize(std::min(area.width(), kMaxWidth), area.height() - 45);
}

void ShowXmlWithStylesheet(const QString& xmlPath, const QString& xslPath, const QString& prefix, bool save,
                           bool modal)
{
    TFormVsXml3 form(QApplication::activeWindow());
    // The outcome is not used, so a modal call opens the form even after a failed load. Without
    // modal the form is never shown: it transforms, saves if asked, and is destroyed on return,
    // though message boxes can still appear.
    form.Run(xmlPath, xslPath, prefix, save && !XmlViewInViewerProgram);
    if (modal) {
        form.ApplyShowSize();
        ShowFormModal(form);
    }
}

}  // namespace zel
