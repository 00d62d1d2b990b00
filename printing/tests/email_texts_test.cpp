// The default e-mail texts files: the layout written, the rich-text body kept as its RTF lines, the
// reading of damaged files and the defaults of a kind without a file.

#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/long_description_form.h"
#include "output/email_texts.h"
#include "testsupport/program_folder_fixture.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zel {
namespace {

// Writes default e-mail texts files, damages them or leaves them out, and checks what the reader
// makes of each. SalvaDatiEmail puts the data on disk, and LeggiDatiEmail hands subject and body
// back through its arguments but the cc and bcc settings through the global MailTexts, so those
// checks must follow the read they belong to. When the file is missing, the texts come from
// CurrentDocumentKind, the signature lines and the company header, which must be set before the
// read.
class EmailTextsTest : public test::ProgramFolderTest {
protected:
    // The last piece of the split must be empty, which proves the final CR LF; it is removed so
    // that lines.last() is the last line written. A bare LF would stay inside a line.
    QStringList fileLines(const QString& relative) const
    {
        QStringList lines = QString::fromLatin1(readFile(relative)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.takeLast(), QString()) << "every line ends with CR LF";
        return lines;
    }
    const QString marker = QString::fromLatin1(kEmailTextsMarker);
};

TEST_F(EmailTextsTest, RoundTripKeepsTheLayoutAndTheRichBody)
{
    QTextDocument body;
    QTextCursor cursor(&body);
    cursor.insertText(QStringLiteral("Gentile "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Cliente"), bold);
    cursor.insertBlock();
    // The empty format ends the bold of the word before. The leading blanks and the braces are
    // there because RTF gives braces a meaning and the file's lines carry no blanks at their ends.
    cursor.insertText(QStringLiteral("   rientrato {x}"), QTextCharFormat());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("saluti è"));
    const QString file = path(QStringLiteral("Dati/Sys/RisFatDatiEmail.dat"));
    // Subject and cc come with outer blanks to see them trimmed. The recipient is passed too but
    // must not reach the file.
    ASSERT_TRUE(SalvaDatiEmail(file, QStringLiteral(" Invio fattura\t"), QStringLiteral(" cc@x.it "), QString(),
                               QStringLiteral("destinatario@y.it"), true, false, &body));

    const QStringList lines = fileLines(QStringLiteral("Dati/Sys/RisFatDatiEmail.dat"));
    ASSERT_GT(lines.size(), 68);
    // Subject, cc flag, cc, bcc flag, bcc: a flag that is off is written as an empty line, not as
    // 0.
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"Invio fattura", "1", "cc@x.it", "", ""}));
    // Sixty empty lines fill the indexes 5 to 64, so the marker stands at 5 + 60 = 65 and the body
    // starts at 66.
    for (int i = 5; i < 65; ++i)
        EXPECT_TRUE(lines[i].isEmpty()) << "line " << i + 1;
    EXPECT_EQ(lines[65], marker);
    EXPECT_TRUE(lines[66].startsWith(QStringLiteral("{\\rtf")));
    EXPECT_EQ(lines.last(), marker);
    EXPECT_EQ(lines.count(marker), 2);
    for (const QString& line : lines)
        EXPECT_EQ(line, line.trimmed());
    EXPECT_FALSE(readFile(QStringLiteral("Dati/Sys/RisFatDatiEmail.dat")).contains("destinatario"));

    QTextDocument read;
    QString subject;
    LeggiDatiEmail(file, subject, &read);
    EXPECT_EQ(subject, QStringLiteral("Invio fattura"));
    EXPECT_EQ(read.toPlainText(), QStringLiteral("Gentile Cliente\n   rientrato {x}\nsaluti è"));
    bool boldFound = false;
    // A change of format starts a new fragment, so the bold word is found as a fragment of its own
    // in the first block.
    for (auto it = read.begin().begin(); !it.atEnd(); ++it)
        boldFound |= it.fragment().text() == QStringLiteral("Cliente") &&
                     it.fragment().charFormat().fontWeight() >= QFont::Bold;
    EXPECT_TRUE(boldFound);
    EXPECT_TRUE(MailTexts.ccOn);
    EXPECT_EQ(MailTexts.cc, QStringLiteral("cc@x.it"));
    EXPECT_FALSE(MailTexts.bccOn);
}

TEST_F(EmailTextsTest, DamagedFilesReadAsFarAsTheyGo)
{
    // The fourth line is a 1 after a blank, which must not count as a set bcc flag. The sixth
    // holds text where the writer leaves an empty line.
    const QByteArray head = "Oggetto\r\n1\r\na@x.it\r\n 1\r\nb@x.it\r\nriservata\r\n";
    const QByteArray rtf = "   {\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\r\n"
                           "\\pard {\\f0\\fs24 Riga uno}\\par\r\n"
                           "\\pard {\\f0\\fs24 Riga due}}\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString body;
    };
    // The head has 6 lines, so 60 empty ones put the marker at index 66, one later than the writer
    // does: it is searched for, not expected at a fixed place. After 1010 empty lines it comes too
    // late to be found and the body stays empty. Without a final marker the body runs to the end
    // of the file, and text that is not RTF is taken as it is.
    const Case cases[] = {
        // Blanks before the source: it still loads.
        {"blanks", head + QByteArray(60, '\n') + "ScNf349ilVx9Ukj\r\n" + rtf + "ScNf349ilVx9Ukj\r\nresto\r\n",
         "Riga uno\nRiga due"},
        {"no final marker", head + "ScNf349ilVx9Ukj\r\n" + rtf, "Riga uno\nRiga due"},
        {"no first marker", head + QByteArray(1010, '\n') + "ScNf349ilVx9Ukj\r\n" + rtf, ""},
        {"plain body", head + "ScNf349ilVx9Ukj\r\nCiao\r\nMario\r\nScNf349ilVx9Ukj\r\n", "Ciao\nMario"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("t.Tem"), c.bytes);
        QString subject, body;
        LeggiDatiEmail(path(QStringLiteral("t.Tem")), subject, body);
        EXPECT_EQ(subject, QStringLiteral("Oggetto"));
        EXPECT_EQ(body, c.body);
        EXPECT_TRUE(MailTexts.ccOn);
        EXPECT_FALSE(MailTexts.bccOn) << "only a line equal to 1 sets the flag";
    }
}

TEST_F(EmailTextsTest, KindWithoutFileGetsItsDefaults)
{
    // The empty third line keeps its place: the signature fills the indexes 4 to 6, 7 is blank and
    // the rule follows at 8.
    SignatureLines = {QStringLiteral("Mario Rossi"), QStringLiteral("Ufficio vendite"), QString()};
    CompanyHeaderLines[0] = QStringLiteral("Rossi Srl");
    struct Case {
        int kind;
        const char* subject;
        const char* sentence;
    };
    const Case cases[] = {
        {4, "Invio Preventivo in Pdf", "Con la presente Le invio in allegato il Preventivo da Lei richiesto."},
        {6, "Invio Ddt in Pdf",
         "Con la presente Le invio in allegato il riepilogo del documento relativo al nostro ultimo acquisto."},
        {7, "Invio Ordine in Pdf", "Con la presente Le invio in allegato il nostro ordine di acquisto."},
        {5, "Invio Fattura in Pdf",
         "Con la presente Le invio in allegato il riepilogo del documento relativo al nostro ultimo acquisto."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CurrentDocumentKind = c.kind;
        // The old subject must be replaced, not kept, when there is no file.
        QString subject = QStringLiteral("vecchio"), body;
        LeggiDatiEmail(path(QStringLiteral("Dati/Sys/manca.dat")), subject, body);
        EXPECT_EQ(subject, QString::fromUtf8(c.subject));
        const QStringList lines = body.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 10);
        EXPECT_EQ(lines.mid(0, 8), (QStringList{"Gentile Cliente,", QString::fromUtf8(c.sentence), "",
                                                "Cordiali saluti.", "Mario Rossi", "Ufficio vendite", "", ""}));
        EXPECT_EQ(lines[8], QStringLiteral("__________________________"));
        EXPECT_EQ(lines[9], QStringLiteral("Rossi Srl"));
        EXPECT_FALSE(MailTexts.ccOn);
        EXPECT_TRUE(MailTexts.cc.isEmpty());
    }
    QString subject = QStringLiteral("x"), body = QStringLiteral("y");
    // A blank file name is not the same as a missing file: both texts are emptied and no defaults
    // are filled in.
    LeggiDatiEmail(QStringLiteral("  "), subject, body);
    EXPECT_TRUE(subject.isEmpty());
    EXPECT_TRUE(body.isEmpty());
}

}  // namespace
}  // namespace zel
