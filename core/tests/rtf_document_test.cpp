/*
 * Checks the RTF reader and writer by loading byte strings into a QTextDocument and looking at two
 * views of it, the plain text and the list of formatted runs that RunsOf builds. One sample,
 * kWordPadFile, feeds both the reading test and the round trip, which takes it through memory
 * first and then through a file on disk. The remaining tests feed damaged markup, where just the
 * text that survives is checked, and a plain text file that goes through the same loading function
 * as RTF.
 */
#include "core/rtf_document.h"
#include "testsupport/program_folder_fixture.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <vector>

namespace zel {
namespace {

using RtfDocumentTest = test::ProgramFolderTest;

// A run of text with the formats the program's pages use.
struct TextRun {
    QString text;
    bool bold;
    bool italic;
    bool underline;
    // RTF's \fs counts half points, so \fs22 in the sample is expected here as 11 and \fs28 as 14.
    double points;
    QString family;
    QString colour;  // "" for the automatic colour

    // Compares the text as well as the format, which is why RunsOf has to level the text before it
    // can ask whether two formats match.
    bool operator==(const TextRun&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TextRun;
// failed comparisons then print readable runs.
void PrintTo(const TextRun& run, std::ostream* os)
{
    *os << '"' << run.text.toStdString() << "\" b" << run.bold << " i" << run.italic << " u" << run.underline << ' '
        << run.points << ' ' << run.family.toStdString() << ' ' << run.colour.toStdString();
}

// The document's runs, paragraph ends as "\n"; neighbouring runs of one format merged.
std::vector<TextRun> RunsOf(const QTextDocument& document)
{
    std::vector<TextRun> runs;
    auto add = [&](TextRun run) {
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // The probe borrows the last run's text, so the equality below decides on the format
            // alone. Merging makes the result independent of how Qt splits a paragraph into
            // fragments.
            TextRun probe = run;
            probe.text = last.text;
            if (probe == last) {
                last.text += run.text;
                return;
            }
        }
        runs.push_back(std::move(run));
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList families = f.fontFamilies().toStringList();
            // The property is tested first because foreground() also returns a brush when none was
            // set, and an unset colour must stay apart from an explicit black.
            const QString colour = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString();
            add({it.fragment().text(), f.fontWeight() >= QFont::Bold, f.fontItalic(), f.fontUnderline(), f.fontPointSize(),
                 families.isEmpty() ? QString() : families.first(), colour});
        }
        // A paragraph end joins the run before it whatever the format, so it never starts a run.
        // The last block gets no newline, just as in toPlainText.
        if (block.next().isValid()) {
            // A document that opens with an empty paragraph has no run yet to carry the newline.
            if (runs.empty())
                runs.push_back({});
            runs.back().text += "\n";
        }
    }
    return runs;
}

const QByteArray kWordPadFile =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1040{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
    "{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang16 Testo \\b grassetto\\b0  e \\cf1 rosso\\cf0  perch\\'e9 "
    "citt\\'e0\\par\r\n"
    "\\i corsivo\\i0\\f1\\fs28  \\ul Arial\\ulnone  \\u8364? \\{x\\}\\par\r\n"
    "}\r\n";

TEST_F(RtfDocumentTest, ReadsAWordPadFileWithFormatsAndAccentedLetters)
{
    QTextDocument document;
    ReadRtfIntoDocument(kWordPadFile, &document);
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("Testo grassetto e rosso perché città\ncorsivo Arial € {x}\n"));
    // Of two spaces after a control word the first ends the word and the second is text. That is
    // why " e " begins with a blank, and why a lone blank in Arial 14 stands before the underlined
    // word.
    const std::vector<TextRun> expected = {
        {"Testo ", false, false, false, 11, "Calibri", ""},
        {"grassetto", true, false, false, 11, "Calibri", ""},
        {" e ", false, false, false, 11, "Calibri", ""},
        {"rosso", false, false, false, 11, "Calibri", "#ff0000"},
        {QString::fromUtf8(" perché città\n"), false, false, false, 11, "Calibri", ""},
        {"corsivo", false, true, false, 11, "Calibri", ""},
        {" ", false, false, false, 14, "Arial", ""},
        {"Arial", false, false, true, 14, "Arial", ""},
        {QString::fromUtf8(" € {x}\n"), false, false, false, 14, "Arial", ""},
    };
    EXPECT_EQ(RunsOf(document), expected);
}

TEST_F(RtfDocumentTest, WritingAndReadingAgainGivesTheSameDocument)
{
    QTextDocument first;
    ReadRtfIntoDocument(kWordPadFile, &first);
    // Documents are compared rather than bytes, so the writer may lay out its markup differently
    // from the sample.
    const QByteArray written = WriteDocumentAsRtf(&first);
    EXPECT_TRUE(IsRtfData(written));
    EXPECT_TRUE(written.contains("perch\\'e9"));

    QTextDocument second;
    ReadRtfIntoDocument(written, &second);
    EXPECT_EQ(second.toPlainText(), first.toPlainText());
    EXPECT_EQ(RunsOf(second), RunsOf(first));

    // Through a file, as the document window saves and reloads it.
    ASSERT_TRUE(SaveRichTextFile(path("Manuale.rtf"), &second));
    QTextDocument third;
    ASSERT_TRUE(LoadRichTextFile(path("Manuale.rtf"), &third));
    EXPECT_EQ(RunsOf(third), RunsOf(first));
}

TEST_F(RtfDocumentTest, MalformedInputGivesTheTextItCanRecover)
{
    // Groups closed too often or never closed, escapes cut off by the end of the data, a number
    // too large for an int, and an ignorable group with another group inside it.
    const QByteArray cases[] = {
        "{\\rtf1 abc}}}} def \\b bold",
        "{\\rtf1 {{{ abc \\'zz \\'4",
        "{\\rtf1 abc\\",
        "{\\rtf1 abc \\u",
        "{\\rtf1 abc \\u65",
        "{\\rtf1 \\fs99999999999999999 abc}",
        "{\\rtf1 {\\*\\unknown {nested} skipped} abc}",
    };
    for (const QByteArray& rtf : cases) {
        QTextDocument document;
        ReadRtfIntoDocument(rtf, &document);
        EXPECT_TRUE(document.toPlainText().contains("abc")) << rtf.constData();
        EXPECT_FALSE(document.toPlainText().contains("skipped")) << rtf.constData();
    }
    // A reader that called itself for each group would run out of stack at this depth.
    QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "abc" + QByteArray(100000, '}');
    QTextDocument document;
    ReadRtfIntoDocument(deep, &document);
    EXPECT_EQ(document.toPlainText(), "abc");
}

TEST_F(RtfDocumentTest, PlainTextFilesLoadAsText)
{
    // The byte E0 is à in code page 1252 but is not valid UTF-8 before a carriage return, so the
    // file has to be decoded as single-byte text.
    writeFile("note.txt", "Riga uno\r\nCitt\xe0\r\n");
    QTextDocument document;
    ASSERT_TRUE(LoadRichTextFile(path("note.txt"), &document));
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("Riga uno\nCittà\n"));
    EXPECT_FALSE(LoadRichTextFile(path("manca.rtf"), &document));
}

}  // namespace
}  // namespace zel
