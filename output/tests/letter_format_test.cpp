/*
 * Checks that formatting given in the letter editor reaches the chosen text and is still there
 * after the document has been written as RTF and read back. Most tests put plain text into a fresh
 * editor, act on it through a form, a menu, the ruler or real keys, and then compare formats in
 * the editor's QTextDocument, often in a reloaded copy as well. Text is chosen by character
 * position, where a paragraph break counts as one: in "uno\ndue" the second paragraph starts at 4.
 * The editor is shown first where typed keys or ruler drags have to reach it.
 */
#include "output/letter_editor_form.h"
#include "output/letter_merge.h"
#include "output/letter_paragraph_form.h"
#include "output/letter_ruler.h"
#include "testsupport/modal_script.h"

#include "core/modal_forms.h"
#include "core/rtf_document.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QImage>
#include <QUrl>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace zel {
namespace {

using namespace test;

// Gives each test its own editor. The letter state kept outside the editor is reset before the
// editor is built, and the editor is destroyed before the base class cleans up.
class LetterFormatTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ResetLetterState();
        editor = std::make_unique<TEditorMainForm>();
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        editor.reset();
        ProgramFolderTest::TearDown();
    }
    void Select(int from, int to)
    {
        QTextCursor cursor(editor->Editor->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor->Editor->setTextCursor(cursor);
    }
    // The format of the character at pos in the document.
    static QTextCharFormat CharAt(QTextDocument* document, int pos)
    {
        QTextCursor one(document);
        one.setPosition(pos);
        // charFormat gives the format of the character before the cursor, so the cursor must end
        // at pos + 1 to describe the one at pos.
        one.setPosition(pos + 1, QTextCursor::KeepAnchor);
        return one.charFormat();
    }
    // The document written as RTF and read back.
    static void RoundTrip(const QTextDocument* from, QTextDocument* into)
    {
        ReadRtfIntoDocument(WriteDocumentAsRtf(from), into);
    }
    std::unique_ptr<TEditorMainForm> editor;
};

struct ParagraphCase {
    int left, right, first, before, after, line;
    int alignment;  // 0 left, 1 right, 2 centre
};

TEST_F(LetterFormatTest, ParagraphValuesGoToTheSelectedParagraphsAndSurviveSaving)
{
    const ParagraphCase cases[] = {
        {10, 5, 20, 3, 6, 0, 0},    // single spacing
        {0, 0, 0, 0, 0, 15, 2},     // at least 15 points
        {72, 36, 1, 12, 1, 5, 1},
    };
    for (const ParagraphCase& c : cases) {
        SCOPED_TRACE(c.left);
        editor->Editor->setPlainText(QStringLiteral("uno\ndue\ntre"));
        // Position 1 lies inside the first paragraph and 5 inside the second, which starts at 4,
        // so a partly selected paragraph has to take the values as a whole.
        Select(1, 5);  // first and second paragraph
        test::ScriptModalForm<TParagraphFormatForm>([&](TParagraphFormatForm& form) {
            form.LeftIndent->setValue(c.left);
            form.RightIndent->setValue(c.right);
            form.FirstIndent->setValue(c.first);
            form.SpaceBefore->setValue(c.before);
            form.SpaceAfter->setValue(c.after);
            form.LineSpacing->setValue(c.line);
            // The order has to match the alignment numbers in ParagraphCase.
            QRadioButton* buttons[] = {form.AlignLeft, form.AlignRight, form.AlignCenter};
            buttons[c.alignment]->setChecked(true);
            // The real click needs a visible form. OK sets the result, which the script hands back
            // as the outcome of the modal form.
            form.show();
            RealClick(form.ButtonOk);
            return form.result();
        });
        editor->ParagraphClick();
        EXPECT_TRUE(editor->Editor->document()->isModified());

        // Reads a paragraph through a new form, in the order of the expected list, so the form's
        // loading is checked along with its storing. Placing the cursor also drops the selection,
        // so that only this paragraph is read.
        auto readBack = [&](QTextEdit* edit, int block) {
            QTextCursor cursor(edit->document()->findBlockByNumber(block));
            edit->setTextCursor(cursor);
            TParagraphFormatForm form;
            form.LoadFrom(edit);
            return std::vector<int>{form.LeftIndent->value(),  form.RightIndent->value(), form.FirstIndent->value(),
                                    form.SpaceBefore->value(), form.SpaceAfter->value(),  form.LineSpacing->value(),
                                    form.AlignRight->isChecked() ? 1 : form.AlignCenter->isChecked() ? 2 : 0};
        };
        const std::vector<int> expected{c.left, c.right, c.first, c.before, c.after, c.line, c.alignment};
        EXPECT_EQ(readBack(editor->Editor, 0), expected);
        EXPECT_EQ(readBack(editor->Editor, 1), expected);
        EXPECT_EQ(readBack(editor->Editor, 2), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));  // not selected

        // An editor and not a bare document, because the form loads its values from an editor.
        QTextEdit loaded;
        RoundTrip(editor->Editor->document(), loaded.document());
        EXPECT_EQ(loaded.toPlainText(), QStringLiteral("uno\ndue\ntre"));
        EXPECT_EQ(readBack(&loaded, 0), expected);
        EXPECT_EQ(readBack(&loaded, 2), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    }
}

TEST_F(LetterFormatTest, ACancelledParagraphFormChangesNothing)
{
    editor->Editor->setPlainText(QStringLiteral("uno"));
    // Cleared so that a change made in spite of the cancel would show up in the flag.
    editor->Editor->document()->setModified(false);
    test::ScriptModalForm<TParagraphFormatForm>([](TParagraphFormatForm& form) {
        form.LeftIndent->setValue(40);
        return int(QDialog::Rejected);
    });
    editor->ParagraphClick();
    EXPECT_EQ(editor->Editor->textCursor().blockFormat().leftMargin(), 0);
    EXPECT_FALSE(editor->Editor->document()->isModified());
}

TEST_F(LetterFormatTest, ColourMenusOfferTheSixteenColoursAndAutomatic)
{
    const QStringList names{"Black", "Maroon", "Green", "Olive", "Navy",  "Purple", "Teal",  "Gray",     "Silver",
                            "Red",   "Lime",   "Yellow", "Blue", "Fuchsia", "Aqua", "White", "Automatic"};
    for (QMenu* menu : {editor->TextColourMenu, editor->BackColourMenu}) {
        QStringList captions;
        for (QAction* action : menu->actions())
            captions << action->text();
        EXPECT_EQ(captions, names);
    }
    // A caption that is not in the menu triggers nothing, which the colour checks after it would
    // reveal.
    auto choose = [](QMenu* menu, const QString& name) {
        for (QAction* action : menu->actions())
            if (action->text() == name)
                action->trigger();
    };
    editor->Editor->setPlainText(QStringLiteral("Gentile cliente"));
    Select(8, 15);
    choose(editor->TextColourMenu, QStringLiteral("Red"));
    choose(editor->BackColourMenu, QStringLiteral("Yellow"));
    QTextDocument* document = editor->Editor->document();
    EXPECT_EQ(CharAt(document, 9).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(CharAt(document, 9).background().color(), QColor(255, 255, 0));
    // Untouched text has no colour property at all, which is not the same as being set to black.
    // "Automatic" below has to bring coloured text back to this state.
    EXPECT_FALSE(CharAt(document, 2).hasProperty(QTextFormat::ForegroundBrush));

    QTextDocument loaded;
    RoundTrip(document, &loaded);
    EXPECT_EQ(CharAt(&loaded, 9).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(CharAt(&loaded, 9).background().color(), QColor(255, 255, 0));
    EXPECT_FALSE(CharAt(&loaded, 2).hasProperty(QTextFormat::BackgroundBrush));

    Select(8, 15);
    choose(editor->TextColourMenu, QStringLiteral("Automatic"));
    choose(editor->BackColourMenu, QStringLiteral("Automatic"));
    EXPECT_FALSE(CharAt(document, 9).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(CharAt(document, 9).hasProperty(QTextFormat::BackgroundBrush));
}

TEST_F(LetterFormatTest, ProtectedAndHiddenTextSurviveSavingAndProtectedTextRefusesTyping)
{
    const QString text = QStringLiteral("Gentile cliente, saluti");
    editor->Editor->setPlainText(text);
    Select(8, 15);  // "cliente"
    editor->ToggleTextProperty(kProtectedTextProperty);
    Select(17, 23);  // "saluti"
    editor->ToggleTextProperty(kHiddenTextProperty);
    EXPECT_TRUE(editor->HiddenItem->isChecked());

    const QString file = path(QStringLiteral("Lettera.rtf"));
    ASSERT_TRUE(SaveRichTextFile(file, editor->Editor->document()));
    QTextDocument loaded;
    ASSERT_TRUE(LoadRichTextFile(file, &loaded));
    EXPECT_EQ(loaded.toPlainText(), text);
    // Checked one by one so that both ends are exact: "cliente" covers 8 to 14, the comma at 15 is
    // already free, and "saluti" runs from 17 to the end.
    for (int pos = 0; pos < text.size(); ++pos) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(CharAt(&loaded, pos).boolProperty(kProtectedTextProperty), pos >= 8 && pos < 15);
        EXPECT_EQ(CharAt(&loaded, pos).boolProperty(kHiddenTextProperty), pos >= 17);
    }

    // Toggling again takes the property away.
    Select(17, 23);
    editor->ToggleTextProperty(kHiddenTextProperty);
    EXPECT_FALSE(CharAt(editor->Editor->document(), 18).boolProperty(kHiddenTextProperty));

    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->Editor->setFocus();
    auto at = [&](int pos) {
        QTextCursor cursor(editor->Editor->document());
        cursor.setPosition(pos);
        editor->Editor->setTextCursor(cursor);
    };
    // Typing inside the protected word does nothing. Backspace at 15 and Delete at 8 would take
    // its last and first letter, and the selection from 5 to 10 holds only part of it, yet the
    // whole deletion is refused.
    at(11);
    RealKeyClicks(editor->Editor, QStringLiteral("x"));
    at(15);
    RealKeyClick(editor->Editor, Qt::Key_Backspace);
    at(8);
    RealKeyClick(editor->Editor, Qt::Key_Delete);
    Select(5, 10);
    RealKeyClick(editor->Editor, Qt::Key_Delete);
    EXPECT_EQ(editor->Editor->toPlainText(), text);

    // Around it the letter takes typing as usual.
    at(0);
    RealKeyClicks(editor->Editor, QStringLiteral("A"));
    // The "A" has moved the text by one, so the comma, the first free character after the
    // protected word, is now at 16.
    at(16);
    RealKeyClick(editor->Editor, Qt::Key_Delete);
    EXPECT_EQ(editor->Editor->toPlainText(), QStringLiteral("AGentile cliente saluti"));
    editor->hide();
}

TEST_F(LetterFormatTest, TheRulerShowsTheIndentsAndDraggingMovesThemOnTheSelectedParagraphs)
{
    editor->resize(900, 600);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->Editor->setPlainText(QStringLiteral("uno\ndue"));
    TLetterRuler* ruler = editor->Ruler;
    auto drag = [&](int fromX, int y, int toX) {
        QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(fromX, y));
        QTest::mouseMove(ruler, QPoint((fromX + toX) / 2, y));
        QTest::mouseMove(ruler, QPoint(toX, y));
        QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(toX, y));
    };
    // The height decides which marker is taken: left and right are gripped near the lower edge,
    // the first-line marker near the upper one. Without a first-line indent that marker shares its
    // x with the left one, so x alone would not tell them apart.
    const int bottom = ruler->height() - 3;
    const int left = ruler->MarkerX(TLetterRuler::Marker::Left);
    const int right = ruler->MarkerX(TLetterRuler::Marker::Right);
    // Leaves room for the drags below, which reach 150 pixels in from the left marker and 40 in
    // from the right.
    ASSERT_GT(right, left + 200);

    drag(left, bottom, left + 30);
    drag(right, bottom, right - 40);
    // A pixel on the ruler is one unit of indent. This marker is let go at 50 with the left indent
    // at 30, which leaves a text indent of 20.
    drag(ruler->MarkerX(TLetterRuler::Marker::First), 2, left + 50);
    const QTextBlockFormat first = editor->Editor->document()->findBlockByNumber(0).blockFormat();
    EXPECT_EQ(first.leftMargin(), 30);
    EXPECT_EQ(first.rightMargin(), 40);
    EXPECT_EQ(first.textIndent(), 20);  // from the left indent
    // The cursor is still in the first paragraph, so the second keeps its zero.
    EXPECT_EQ(editor->Editor->document()->findBlockByNumber(1).blockFormat().leftMargin(), 0);
    EXPECT_EQ(ruler->MarkerX(TLetterRuler::Marker::Left), left + 30);

    // A press away from the markers moves nothing; the right indent stops at the line's edge.
    drag(left + 100, bottom, left + 150);
    // Aimed 80 pixels past the edge; the indent ends at 0 and does not go negative.
    drag(right - 40, bottom, right + 80);
    const QTextBlockFormat after = editor->Editor->document()->findBlockByNumber(0).blockFormat();
    EXPECT_EQ(after.leftMargin(), 30);
    EXPECT_EQ(after.rightMargin(), 0);

    // Another paragraph shows its own indents.
    QTextCursor cursor(editor->Editor->document()->findBlockByNumber(1));
    // Moving the cursor is enough to update the ruler, without an edit.
    editor->Editor->setTextCursor(cursor);
    EXPECT_EQ(ruler->MarkerX(TLetterRuler::Marker::Left), left);
    editor->hide();
}

TEST_F(LetterFormatTest, PicturesAreSavedAndReadBackWithTheirSize)
{
    // Width and height differ, so a swap of the two would be noticed.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Logo: "));
    cursor.insertImage(image);
    cursor.insertText(QStringLiteral(" fine"));

    const QByteArray rtf = WriteDocumentAsRtf(&document);
    EXPECT_TRUE(rtf.contains("\\pngblip"));
    QTextDocument loaded;
    ReadRtfIntoDocument(rtf, &loaded);
    EXPECT_EQ(loaded.toPlainText(), QStringLiteral("Logo: ") + QChar::ObjectReplacementCharacter + QStringLiteral(" fine"));
    // The picture counts as one character; "Logo: " fills 0 to 5, so it stands at 6.
    const QTextCharFormat format = CharAt(&loaded, 6);
    ASSERT_TRUE(format.isImageFormat());
    EXPECT_EQ(format.toImageFormat().width(), 4);
    // The format holds a name and the size; the pixels are in the document's resources under that
    // name.
    const QImage back = loaded.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())).value<QImage>();
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(4, 3));
    EXPECT_EQ(back.pixelColor(1, 1), QColor(255, 0, 0));

    // A picture kind Qt cannot read is left out, the text around it kept.
    QTextDocument other;
    // The hex digits of the skipped picture must not end up as text between A and B.
    ReadRtfIntoDocument("{\\rtf1 A{\\pict\\wmetafile8 0102ff}B}", &other);
    EXPECT_EQ(other.toPlainText(), QStringLiteral("AB"));
}

}  // namespace
}  // namespace zel
