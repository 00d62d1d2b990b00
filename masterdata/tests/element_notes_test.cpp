/*
 * Drives the notes of an archive element through their storage and through their form. A note
 * lives in two files named after the archive's number: a key file with one 4-byte start per
 * element code, and a record file where pieces of text are chained by record number. The fixture
 * builds a clients archive in a test program folder and scripts the modal form, so a test sets an
 * action, opens the notes and then reads the files back. Storage tests mostly go through one
 * helper that saves and rereads, while form tests also check the summary handed back to the
 * caller.
 */
#include "masterdata/element_notes.h"

#include "archive/archive_model.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/window_colours.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QtEndian>

#include <functional>

namespace zel {
namespace {

class ElementNotesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Dati/Archivi"))));
        ArchiveRootFolder = path(QStringLiteral("Dati/Archivi/"));
        NewArchiveDescriptor(archive, AClienti7, QStringLiteral("CLIENTI"));
        archive->NUMARCH = 7;
        // Plays the user whenever a notes form opens. With no act set the form is counted but not
        // shown. With one it is shown first, because clicks, typed keys and isVisible() need a
        // visible form. If the act ended the form with a button there is nothing left to close;
        // otherwise it is closed here so that the modal call can return.
        test::ScriptModalFormIfShown<TFormArNote>([this](TFormArNote& form) {
            ++forms;
            if (act) {
                form.show();
                act(form);
            }
            if (form.isVisible())
                form.close();
        });
    }
    void TearDown() override
    {
        // The installed script captures this fixture, so it is removed before the fixture's
        // members go.
        InstallModalFormRunner(nullptr);
        archive.reset();
        ProgramFolderTest::TearDown();
    }

    QByteArray keyFile() const { return readFile(QStringLiteral("Dati/Archivi/Note_007.key")); }
    QByteArray recFile() const { return readFile(QStringLiteral("Dati/Archivi/Note_007.rec")); }
    // Numbers in both files are little-endian on any machine. There is no bounds check: the caller
    // must know that at + 4 does not pass the end of bytes.
    static qint32 intAt(const QByteArray& bytes, int at) { return qFromLittleEndian<qint32>(bytes.constData() + at); }

    // Returns what a new read of the files gives, so one comparison covers writing and reading.
    // The flag is checked apart, because an empty list alone does not tell a refused save from an
    // emptied note.
    QStringList save(int code, const QStringList& lines, bool expectSaved = true)
    {
        bool saved = false;
        SaveElementNotes(archive.get(), code, lines, &saved);
        EXPECT_EQ(saved, expectSaved);
        return ReadElementNotes(archive.get(), code);
    }

    ArchiveDescriptor archive;
    int forms = 0;
    // What the user does in the form. It stays set until replaced, so each later opening in the
    // same test runs it again.
    std::function<void(TFormArNote&)> act;
};

TEST_F(ElementNotesTest, LinesAreCutInPiecesAndTheChainIsReusedInPlace)
{
    // Element 5 of a new archive: key records 0 to 4 are "none", record 5 the start (record 1).
    const QString exact(42, QLatin1Char('a'));
    // A record holds 42 characters of text, so this line fills one exactly and must not spill into
    // an empty second record.
    EXPECT_EQ(save(5, {exact}), QStringList{exact});
    const QByteArray key = keyFile();
    // The start for element n sits at byte 4 * n: element 5 needs six key records, 24 bytes, and
    // its own start is at byte 20.
    ASSERT_EQ(key.size(), 6 * 4);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(intAt(key, 4 * k), kNoNotesRecord);
    EXPECT_EQ(intAt(key, 20), 1);
    // Record 0 is filled with zeros and belongs to no chain, so a single piece already makes the
    // file two records long.
    EXPECT_EQ(recFile().size(), 2 * kNotesRecordSize);
    EXPECT_EQ(recFile().left(kNotesRecordSize), QByteArray(kNotesRecordSize, '\0'));

    // 43 characters: the same first record and one more.
    const QString longer(43, QLatin1Char('b'));
    EXPECT_EQ(save(5, {longer}), QStringList{longer});
    EXPECT_EQ(recFile().size(), 3 * kNotesRecordSize);
    // A record begins with the 4-byte number of the next one, and byte 4 tells whether a line ends
    // there. Here 43 characters make a piece of 42 in record 1 and a piece of 1 in record 2.
    EXPECT_EQ(recFile().at(kNotesRecordSize + 4), 0);       // the first piece does not end the line
    EXPECT_EQ(recFile().at(2 * kNotesRecordSize + 4), 1);   // the second does

    // Three lines, then one: the chain ends after the first line; cut-off records stay unused.
    EXPECT_EQ(save(5, {"uno", "", "tre"}), (QStringList{"uno", "", "tre"}));
    const qint64 size = recFile().size();
    EXPECT_EQ(save(5, {"solo"}), QStringList{"solo"});
    EXPECT_EQ(recFile().size(), size);
    // Record 1 linked to the second line before. It must now hold the end mark, or the old lines
    // would still follow "solo".
    EXPECT_EQ(intAt(recFile(), kNotesRecordSize), kNoNotesRecord);
    // Another element gets its own chain.
    EXPECT_EQ(save(2, {"altro"}), QStringList{"altro"});
    EXPECT_EQ(ReadElementNotes(archive.get(), 5), QStringList{"solo"});
}

TEST_F(ElementNotesTest, AnEmptiedNoteReadsBackEmpty)
{
    save(3, {"vecchie", "note"});
    bool saved = false;
    EXPECT_EQ(SaveElementNotes(archive.get(), 3, {}, &saved), QStringLiteral("§"));
    EXPECT_TRUE(saved);
    QTextEdit editor;
    LoadElementNotes(archive.get(), 3, &editor);
    EXPECT_EQ(editor.toPlainText(), QString());
    // With no notes before, nothing is written at all.
    SaveElementNotes(archive.get(), 4, {}, &saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(intAt(keyFile(), 0), kNoNotesRecord);
    // Element 4 would need a fifth key record, 20 bytes in all. The 16 bytes found still end with
    // element 3.
    EXPECT_EQ(keyFile().size(), 4 * 4);
}

TEST_F(ElementNotesTest, SummaryStopsAfterOneHundredCharacters)
{
    const QString line(60, QLatin1Char('x'));
    EXPECT_EQ(NotesSummary({QStringLiteral("  primo  "), QStringLiteral("secondo")}), QStringLiteral("§ primo secondo"));
    // Lines go in whole and the length is looked at between them: after 60 characters the second
    // line is still added, and at 121 the third is left out. A summary can therefore be longer
    // than 100.
    EXPECT_EQ(NotesSummary({line, line, line}), QStringLiteral("§ ") + line + QLatin1Char(' ') + line);
    EXPECT_EQ(NotesSummary({}), QStringLiteral("§"));
}

TEST_F(ElementNotesTest, AStartThatCannotBeWrittenIsReported)
{
    // The flag must come back false and nothing may be readable afterwards. The messages give the
    // cause and, as the last one, that the notes were not saved.
    EXPECT_EQ(save(200000, {"persa"}, false), QStringList());
    const QStringList texts = dialogs().texts();
    EXPECT_TRUE(texts.join(QLatin1Char('|')).contains(QStringLiteral("Codice interno fuori intervallo")));
    EXPECT_TRUE(texts.last().contains(QStringLiteral("Le note non sono state salvate")));
}

TEST_F(ElementNotesTest, ACutFileEndsTheChain)
{
    save(1, {QString(100, QLatin1Char('z'))});  // three records
    QByteArray rec = recFile();
    rec.chop(kNotesRecordSize + 10);  // the last record lost, part of the one before too
    writeFile(QStringLiteral("Dati/Archivi/Note_007.rec"), rec);
    // The first piece of 42 is still whole, but the end of the line was in the lost third record,
    // so no part of the line is returned.
    EXPECT_EQ(ReadElementNotes(archive.get(), 1), QStringList());
    // Writing again appends what is missing.
    EXPECT_EQ(save(1, {"di nuovo", "qui"}), (QStringList{"di nuovo", "qui"}));
}

TEST_F(ElementNotesTest, AlertNotesShowAsTheArchiveSays)
{
    const QString summary = QStringLiteral("§ cliente moroso #A  chiamare prima   ");
    // "#A" and "#T" mark an alert, in lower case too. The alert text is what follows the marker,
    // trimmed; with both markers present it is the text after "#T".
    EXPECT_TRUE(IsNoteAlert(summary));
    EXPECT_TRUE(IsNoteAlert(QStringLiteral("#t avviso")));
    EXPECT_FALSE(IsNoteAlert(QStringLiteral("#B nota")));
    EXPECT_EQ(NoteAlertText(summary), QStringLiteral("chiamare prima"));
    EXPECT_EQ(NoteAlertText(QStringLiteral("#A uno #T due")), QStringLiteral("due"));

    struct Case {
        int mode;
        int dialogs;
        int forms;
        const char* caption;
    };
    // TpVisMessNote decides how an alert appears: 0 shows nothing, 1 opens the read-only form, 2
    // gives a message without a caption and 3 one with the caption "Avviso".
    const Case cases[] = {{0, 0, 0, ""}, {2, 1, 0, ""}, {3, 1, 0, "Avviso"}, {1, 0, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        archive->DAT.TpVisMessNote = c.mode;
        // The counts below are per case, so what the previous mode showed is cleared first.
        dialogs().Clear();
        forms = 0;
        act = [](TFormArNote& form) {
            EXPECT_TRUE(form.RichEdit1->isReadOnly());
            EXPECT_FALSE(form.BitBtnOk->isVisible());
            EXPECT_EQ(form.BitBtnAnnulla->text(), QStringLiteral("Chiudi"));
            // Alone in its strip, "Chiudi" stands in the middle.
            form.Panel1->layout()->activate();
            EXPECT_NEAR(form.BitBtnAnnulla->geometry().center().x(), form.Panel1->width() / 2, 3);
        };
        QString newSummary;
        ShowElementNotes(QStringLiteral("ROSSI"), summary, QString(), newSummary, false, true, 1, archive.get());
        EXPECT_EQ(newSummary, summary);
        EXPECT_EQ(int(dialogs().shown().size()), c.dialogs);
        EXPECT_EQ(forms, c.forms);
        if (c.dialogs == 1) {
            EXPECT_EQ(dialogs().last().request.text, QStringLiteral("ATTENZIONE!  chiamare prima"));
            EXPECT_EQ(dialogs().last().request.caption, QString::fromLatin1(c.caption));
        }
    }
}

TEST_F(ElementNotesTest, TheFormSavesWhatIsTypedOnlyWithOk)
{
    save(9, {"prima riga"});
    act = [](TFormArNote& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Note di : BIANCHI"));
        // The stamp and an empty line come first; the caret waits at the top.
        EXPECT_EQ(form.RichEdit1->toPlainText(), QStringLiteral("10/01 telefonata\n\nprima riga"));
        // Keys go in at the caret, so "Nota: " standing before the stamp in the saved text proves
        // where the caret was.
        test::RealKeyClicks(form.RichEdit1, QStringLiteral("Nota: "));
        test::RealClick(form.BitBtnZoomPiu);
        test::RealClick(form.BitBtnOk);
    };
    QString newSummary;
    ShowElementNotes(QStringLiteral("BIANCHI"), QStringLiteral("§ prima riga"), QStringLiteral("10/01 telefonata"),
                     newSummary, true, false, 9, archive.get());
    EXPECT_EQ(ReadElementNotes(archive.get(), 9),
              (QStringList{"Nota: 10/01 telefonata", "", "prima riga"}));
    // The empty line still adds its separator, hence the two spaces before "prima riga".
    EXPECT_EQ(newSummary, QStringLiteral("§ Nota: 10/01 telefonata  prima riga"));

    // Annulla keeps the note and the summary; the zoom is kept for the next opening.
    act = [](TFormArNote& form) {
        EXPECT_EQ(form.Zoom(), 120);
        form.RichEdit1->setPlainText(QStringLiteral("cambiata"));
        test::RealClick(form.BitBtnAnnulla);
    };
    ShowElementNotes(QStringLiteral("BIANCHI"), QStringLiteral("§ x"), QString(), newSummary, false, false, 9,
                     archive.get());
    // "§ x" differs from the stored text, so getting it back shows that a cancelled form returns
    // the summary it was given, not one rebuilt from the file or from the typed text.
    EXPECT_EQ(newSummary, QStringLiteral("§ x"));
    EXPECT_EQ(ReadElementNotes(archive.get(), 9).size(), 3);
}

// Characters the notes file cannot hold are never stored as "?" in silence: "OK" names them and the
// form stays open with the text as typed; once they are gone the note is saved.
TEST_F(ElementNotesTest, CharactersTheFileCannotHoldAreNamedAndNothingIsSaved)
{
    // The euro sign and accented letters can be stored, and a typed question mark is an ordinary
    // character, not the trace of a failed conversion.
    EXPECT_EQ(UnstorableNoteCharacters({QStringLiteral("prezzo 10€ è già?")}), QString());
    // Each character is named once, in order of first appearance, although the star occurs in both
    // lines. The emoji takes two UTF-16 units in a QString and must still be quoted as one
    // character.
    EXPECT_EQ(UnstorableNoteCharacters({QStringLiteral("★ ok"), QString::fromUtf8("\xF0\x9F\x98\x80 e ★")}),
              QString::fromUtf8("\"★\" \"\xF0\x9F\x98\x80\""));

    save(4, {"vecchia"});
    act = [this](TFormArNote& form) {
        form.RichEdit1->setPlainText(QString::fromUtf8("consegna ★ \xF0\x9F\x98\x80 a 10€"));
        test::RealClick(form.BitBtnOk);
        EXPECT_TRUE(form.isVisible());
        EXPECT_NE(form.result(), QDialog::Accepted);
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_EQ(dialogs().last().request.text,
                  QString::fromUtf8("Attenzione: Le note contengono caratteri che il file delle note non può "
                                    "contenere: \"★\" \"\xF0\x9F\x98\x80\". Toglierli o sostituirli prima di salvare."));
        // Read while the form is still open: the refused "OK" has left the old note in the file.
        EXPECT_EQ(ReadElementNotes(archive.get(), 4), QStringList{"vecchia"});
        EXPECT_EQ(form.RichEdit1->toPlainText(), QString::fromUtf8("consegna ★ \xF0\x9F\x98\x80 a 10€"));
        form.RichEdit1->setPlainText(QString::fromUtf8("consegna a 10€"));
        test::RealClick(form.BitBtnOk);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    };
    QString newSummary;
    ShowElementNotes(QStringLiteral("ROSSI"), QStringLiteral("§ vecchia"), QString(), newSummary, false, false, 4,
                     archive.get());
    EXPECT_EQ(ReadElementNotes(archive.get(), 4), QStringList{QString::fromUtf8("consegna a 10€")});
    // Still the single refusal: the second "OK" raised no message.
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

}  // namespace
}  // namespace zel
