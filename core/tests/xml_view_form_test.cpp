// The XML view: a file transformed by a small stylesheet, HTML told by the stylesheet text, the
// element tree and its captions, the saved copy's names, and the messages for missing or malformed
// files.

#include "core/xml_view_form.h"

#include "core/program_folders.h"
#include "testsupport/program_folder_fixture.h"

#include <QPlainTextEdit>
#include <QSpinBox>
#include <QLineEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

namespace zel {
namespace {

// Wraps a template body in a full stylesheet whose one template matches the document root. The
// output method is html for whatever body is passed, so the case that expects no HTML shows that
// the method does not decide it.
QByteArray Stylesheet(const char* html)
{
    return QByteArray("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                      "<xsl:output method=\"html\"/><xsl:template match=\"/\">")
           + html + "</xsl:template></xsl:stylesheet>";
}

class XmlViewFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        writeFile("Dati/f.xml", "<?xml version=\"1.0\"?>\n<Fattura><Numero>12</Numero>"
                                "<Cliente>Una ditta dal nome molto lungo davvero S.r.l.</Cliente><Vuoto/></Fattura>\n");
    }
};

TEST_F(XmlViewFormTest, TransformsShowsTheTreeAndTellsHtmlByTheStylesheetText)
{
    // The tag counts as HTML in upper and in lower case; a bare paragraph does not, though it
    // carries the same value.
    struct Case {
        const char* body;
        bool html;
    } cases[] = {
        {"<HTML><body><xsl:value-of select=\"//Numero\"/></body></HTML>", true},
        {"<html><body><xsl:value-of select=\"//Numero\"/></body></html>", true},
        {"<p><xsl:value-of select=\"//Numero\"/></p>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        writeFile("Dati/s.xsl", Stylesheet(c.body));
        TFormVsXml3 form;
        ASSERT_TRUE(form.Run(path("Dati/f.xml"), path("Dati/s.xsl"), QString(), false));
        EXPECT_EQ(form.HTMLOutput, c.html);
        EXPECT_TRUE(form.ResultText.contains("12"));
        EXPECT_EQ(form.Pages->currentWidget(), c.html ? form.HtmlPage : form.TextPage);
        EXPECT_EQ(form.Pages->isTabVisible(form.Pages->indexOf(form.TextPage)), !c.html);
        if (c.html) {
            EXPECT_TRUE(form.Browser->toPlainText().contains("12"));
        }
        EXPECT_EQ(form.windowTitle(), "Documento Elettronico : f");
    }

    TFormVsXml3 form;
    form.Run(path("Dati/f.xml"), path("Dati/s.xsl"), QString(), false);
    QTreeWidgetItem* document = form.Tree->topLevelItem(0);
    // Asserted, not just expected: the next lines follow this pointer.
    ASSERT_NE(document, nullptr);
    // One child: the XML declaration gets no node beside the root element.
    ASSERT_EQ(document->childCount(), 1);
    QTreeWidgetItem* root = document->child(0);
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), "<Numero>12");
    // The caption keeps 30 characters of the text, up to "lungo".
    EXPECT_EQ(root->child(1)->text(0), "<Cliente>Una ditta dal nome molto lungo");
    EXPECT_EQ(root->child(2)->text(0), "<Vuoto>");
    EXPECT_TRUE(dialogs().texts().isEmpty());

    // The transformation starts from the selected node.
    form.Tree->setCurrentItem(root->child(1));
    writeFile("Dati/n.xsl", Stylesheet("<p><xsl:value-of select=\"name(/*)\"/></p>"));
    form.LoadStylesheet(path("Dati/n.xsl"));
    EXPECT_EQ(form.Transform().trimmed(), "<p>Cliente</p>");

    // The line inspector, by typing into its fields.
    form.LineNumber->setValue(2);
    EXPECT_TRUE(form.LineText->text().startsWith("<Fattura>"));
    form.LineNumber->setValue(9);
    EXPECT_TRUE(form.LineText->text().isEmpty());
    QTest::keyClicks(form.AsciiInput, "Az");
    form.AsciiButtonClick();
    // Each code is followed by a blank, the last one too: A is 65 and z is 122.
    EXPECT_EQ(form.AsciiLabel->text(), "65 122 ");
}

TEST_F(XmlViewFormTest, SavedCopyNamesWithAndWithoutPrefix)
{
    writeFile("Dati/s.xsl", Stylesheet("<HTML><xsl:value-of select=\"//Numero\"/></HTML>"));
    for (const QString& prefix : {QString(), QStringLiteral("FT")}) {
        TFormVsXml3 form;
        form.Run(path("Dati/f.xml"), path("Dati/s.xsl"), prefix, true);
    }
    EXPECT_TRUE(readFile("Dati/Visualizza_f.html").contains("12"));
    // With a prefix the name has a blank before the second underscore; with an empty prefix both
    // drop out.
    EXPECT_TRUE(readFile("Dati/Visualizza_FT _f.html").contains("12"));
}

TEST_F(XmlViewFormTest, MissingAndMalformedFilesAreReported)
{
    writeFile("Dati/s.xsl", Stylesheet("<p/>"));
    {
        TFormVsXml3 form;
        EXPECT_FALSE(form.Run(path("Dati/none.xml"), path("Dati/s.xsl"), QString(), false));
        EXPECT_FALSE(form.Run(path("Dati/f.xml"), path("Dati/none.xsl"), QString(), false));
    }
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: File Xml non trovato (" + path("Dati/none.xml") + ")",
                                              "Errore: File Xsl non trovato (" + path("Dati/none.xsl") + ")"}));
    // The next check counts the messages, so the two above have to go first.
    dialogs().Clear();

    writeFile("Dati/bad.xml", "<?xml version=\"1.0\"?>\n<a>\n  <b></a>\n");
    TFormVsXml3 form;
    EXPECT_FALSE(form.Run(path("Dati/bad.xml"), path("Dati/s.xsl"), QString(), false));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].endsWith(" at 3,10")) << dialogs().texts()[0].toStdString();
    // The source text is shown in the form even though it could not be parsed.
    EXPECT_TRUE(form.SourceText->toPlainText().contains("<b></a>"));
    dialogs().Clear();

    // An empty result is told.
    writeFile("Dati/e.xsl", Stylesheet(""));
    TFormVsXml3 empty;
    empty.Run(path("Dati/f.xml"), path("Dati/e.xsl"), QString(), false);
    EXPECT_EQ(dialogs().texts(), QStringList({"Nella trasformazione"}));
}

}  // namespace
}  // namespace zel
