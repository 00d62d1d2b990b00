/*
 * Checks the path from a letter model to a merged letter. The values of one record go through
 * FillMergeListsForRecord into lists shared with the merge code, and the {{code*label}} keys of a
 * document are then replaced from them, directly or through the editor, the question form and the
 * model list. The forms report back through LetterState(), which is shared too, so the fixture
 * resets it before each test. Scripts stand in for the user: they must be installed before the
 * call that opens a form, because they run inside that call.
 */
#include "output/letter_editor_form.h"
#include "output/letter_merge.h"
#include "output/letter_model_list_form.h"
#include "output/letter_questions_form.h"
#include "output/output_commands.h"

#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/typed_date_edit.h"
#include "core/window_positions.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/window_reopening.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QGroupBox>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace test;

// Base fixture of the letter tests: a five-field archive, a reset letter state and helpers that
// build records, merge a text and write model files.
class LetterTest : public ProgramFolderTest {
protected:
    // Field numbers start at 1 in this order, and the 2xx keys follow them: 201 reads "Ragione
    // Sociale", 205 reads "Citta", and 206 has no field. Adding or moving a field here changes
    // what the keys in the tests give.
    ArchiveDescriptor archive = MakeTestArchive({{"Ragione Sociale", 20}, {"Nota", 20}, {"Email", 30}, {"Cap", 5},
                                                 {"Citta", 20}});

    // LetterState() does not belong to the fixture, so a progressive number or model extension set
    // by one test would still be there for the next without this reset.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ResetLetterState();
    }
    // Scripts and choosers capture locals of the test by reference. They are uninstalled here
    // because those locals are gone by now, and a later call would reach dead variables.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        ProgramFolderTest::TearDown();
    }
    // Field 4, "Cap", is left unfilled. The fixed address and "Bari" are values that the tests
    // expect to find again through the recipient and key 205.
    QString Record(const QString& name, const QString& note = QString())
    {
        return MakeTestRecord(*archive, {{1, name}, {2, note}, {3, QStringLiteral("posta@alfa.it")},
                                         {5, QStringLiteral("Bari")}});
    }
    // Merges in a throwaway document, without the question form. The values come from the shared
    // lists, so a test that expects record data must fill those first.
    static QString Merged(const QString& text)
    {
        QTextDocument document;
        document.setPlainText(text);
        MergeKeysInDocument(&document);
        return document.toPlainText();
    }
    // The assertion needs a void function and leaves only this helper when it fails; the calling
    // test carries on.
    static void WriteModel(const QString& path, const QString& text)
    {
        QTextDocument document;
        document.setPlainText(text);
        ASSERT_TRUE(SaveRichTextFile(path, &document));
    }
};

TEST_F(LetterTest, KeysMergeByCodeAndLabelAsTheTableSays)
{
    // The note itself holds a key, so merging 202 yields "{{201*}} bis" and then, as the inserted
    // value is merged in turn, "Alfa Srl bis".
    FillMergeListsForRecord(archive.get(), Record(QStringLiteral("Alfa Srl"), QStringLiteral("{{201*}} bis")),
                            QDate(2026, 3, 9));
    // One key more than a line may hold: the first kMaxKeysPerLine become "Bari" and the last one
    // stays in the text as a key.
    const QString many = QStringLiteral("{{205*}}").repeated(kMaxKeysPerLine + 1);
    // The code decides the value and the label is only checked: "{{205*Nessuno}}" still gives
    // "Bari" but counts one error. Label case is ignored, underscores stand for blanks, and an
    // empty label is accepted. An unknown or non-numeric code disappears without a message, so
    // "a{{999*X}}b{{abc*X}}c" becomes "abc".
    struct Case {
        QString text;
        QString merged;
        // Number of messages shown while this one text is merged.
        int errors;
    } cases[] = {
        {QStringLiteral("Gentile {{201*Ragione_Sociale}},"), QStringLiteral("Gentile Alfa Srl,"), 0},
        {QStringLiteral("{{201*ragione_sociale}}"), QStringLiteral("Alfa Srl"), 0},
        {QStringLiteral("{{205*}}"), QStringLiteral("Bari"), 0},
        {QStringLiteral("{{205*Nessuno}}"), QStringLiteral("Bari"), 1},
        {QStringLiteral("a{{999*X}}b{{abc*X}}c"), QStringLiteral("abc"), 0},
        {QStringLiteral("{{202*}}"), QStringLiteral("Alfa Srl bis"), 0},  // a value holding a key
        {QStringLiteral("{{403*Data}} {{404*}}"), QStringLiteral("09/03/2026 "), 0},
        {QStringLiteral("x}} {{205*}}"), QStringLiteral("x}} {{205*}}"), 0},  // "}}" first ends the line
        {many, QStringLiteral("Bari").repeated(kMaxKeysPerLine) + QStringLiteral("{{205*}}"), 0},
        // The "}}" on the next line: the whole rest of the line is the label.
        {QStringLiteral("A {{201*Ragione\n_Sociale}} B"), QStringLiteral("A Alfa Srl\n B"), 1},
    };
    for (const Case& c : cases) {
        // The messages add up across merges, so the count must start from zero for each case.
        dialogs().Clear();
        EXPECT_EQ(Merged(c.text), c.merged) << c.text.left(40).toStdString();
        EXPECT_EQ(int(dialogs().shown().size()), c.errors) << c.text.left(40).toStdString();
    }
    // The table compares only how many messages appear; this repeats one of its cases to check
    // that the message names the label that was not found.
    dialogs().Clear();
    Merged(QStringLiteral("{{205*Nessuno}}"));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().shown()[0].request.text.contains(QStringLiteral("Campo \"Nessuno\" non trovato")));
}

TEST_F(LetterTest, KeysAreBuiltWithTheirLabelsAndOnlyExistingFieldsHaveOne)
{
    // The label of key 201 is taken from the field name, with its blank turned into an underscore,
    // so the lists are filled before any key is built.
    FillMergeListsForRecord(archive.get(), Record(QStringLiteral("Alfa")), QDate(2026, 1, 2));
    EXPECT_EQ(BuildLetterKey(201), QStringLiteral("{{201*Ragione_Sociale}}"));
    EXPECT_EQ(BuildLetterKey(801), QStringLiteral("{{801*Studio_Nome}}"));
    EXPECT_EQ(BuildLetterKey(402), QStringLiteral("{{402*Numero_Progressivo}}"));
    // Three different ways of having no value: a field code past the fifth field gives an empty
    // text, code 500 gives "***", and a code that is not a number reads as 0.
    EXPECT_TRUE(MergeLetterKeys(206, true, false, QString()).isEmpty());
    EXPECT_EQ(MergeLetterKeys(500, true, false, QString()), QStringLiteral("***"));
    EXPECT_EQ(LetterKeyCode(QStringLiteral("{{abc*X}}")), 0);
}

TEST_F(LetterTest, ProgressiveNumberZeroMergesEmptyAndAdvancesAfterAPrintedLetterThatUsedIt)
{
    // Zero means no number: the key disappears from the text, yet it still counts as used.
    LetterState().ProgressiveNumber = 0;
    EXPECT_EQ(Merged(QStringLiteral("N. {{402*Numero_Progressivo}}")), QStringLiteral("N. "));
    EXPECT_TRUE(LetterState().ProgressiveNumberUsed);

    const QString model = BuildFilePath(GetArchiveRootFolder(), QStringLiteral("Numero.mlc"));
    WriteModel(model, QStringLiteral("N. {{402*Numero_Progressivo}}"));
    LetterState().ProgressiveNumber = 1234;
    // The script reads this variable by reference each time the editor opens, so one script serves
    // both the unprinted and the printed letter.
    bool print = false;
    QString shown;
    test::ScriptModalForm<TEditorMainForm>([&](TEditorMainForm& editor) {
        shown = editor.Editor->toPlainText();
        LetterState().LetterPrinted = print;  // what "Stampa" sets after the print editor
        return int(QDialog::Rejected);
    });
    OpenLetterEditor(model, QString(), false, false, true, false, 0);
    EXPECT_EQ(shown, QStringLiteral("N. ") + FormatIntegerBlankZero(1234));
    // Using the number is not enough to advance it. The first opening prints nothing and leaves
    // 1234; the second uses the number and prints, which gives 1235.
    EXPECT_EQ(LetterState().ProgressiveNumber, 1234);  // not printed
    print = true;
    OpenLetterEditor(model, QString(), false, false, true, false, 0);
    EXPECT_EQ(LetterState().ProgressiveNumber, 1235);
}

TEST_F(LetterTest, QuestionsAreAskedFirstAndACancelLeavesTheKeys)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Intervento: {{301*Tipo_di_intervento}}."));
    QString row;
    bool confirm = true;
    // Row 1 of the grid holds the question, made from the key's label with blanks for underscores,
    // and column 1 takes the answer. Return ends the cell's edit, so the answer is in the grid
    // before the form gives its result.
    test::ScriptModalForm<TFormWriDomande>([&](TFormWriDomande& form) {
        form.show();
        row = form.Griglia->item(1, 0)->text();
        form.Griglia->setFocus();
        form.Griglia->setCurrentCell(1, 1);
        RealKeyClicks(form.Griglia, QStringLiteral("Riparazione"));
        RealKeyClick(form.Griglia, Qt::Key_Return);
        return int(confirm ? QDialog::Accepted : QDialog::Rejected);
    });
    // The cancel comes first because an accepted form uses up the key. "Riparazione" is typed in
    // both runs, so the first one also shows that a typed answer is dropped on cancel.
    confirm = false;
    EXPECT_FALSE(ReplaceLetterKeys(&document));
    EXPECT_EQ(row, QStringLiteral("Tipo di intervento"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Intervento: {{301*Tipo_di_intervento}}."));
    confirm = true;
    EXPECT_TRUE(ReplaceLetterKeys(&document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Intervento: Riparazione."));
}

TEST_F(LetterTest, AMergedModelIsUnnamedSoThatSavingCannotOverwriteIt)
{
    // A model extension is recognised in either case, as "M1C" shows, while a near miss such as
    // "m4c" or "mlx" is not.
    for (const auto& [ext, model] : {std::pair{"mlc", true}, {"M1C", true}, {"m3a", true}, {"m4c", false},
                                     {"rtf", false}, {"mlx", false}})
        EXPECT_EQ(IsModelExtension(QString::fromLatin1(ext)), model) << ext;
    // The flag picks the last letter, "c" for false and "a" for true. The number picks the middle
    // character: "l" for 0, otherwise the digit itself.
    EXPECT_EQ(ModelExtensionFor(false, 1), QStringLiteral("m1c"));
    EXPECT_EQ(ModelExtensionFor(true, 0), QStringLiteral("mla"));
    EXPECT_EQ(ModelExtensionFor(true, 3), QStringLiteral("m3a"));

    FillMergeListsForRecord(archive.get(), Record(QStringLiteral("Alfa")), QDate(2026, 1, 2));
    const QString model = BuildFilePath(GetArchiveRootFolder(), QStringLiteral("Sollecito.m1c"));
    WriteModel(model, QStringLiteral("Gentile {{201*Ragione_Sociale}}"));
    // Set before the editor opens, because the open dialog builds its first filter from it: "m1c"
    // gives "Modelli Lettere (*.m1c)".
    LetterState().ModelExtension = QStringLiteral("m1c");
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        EXPECT_EQ(request.folder, GetArchiveRootFolder());
        EXPECT_TRUE(request.filter.startsWith(QStringLiteral("Modelli Lettere (*.m1c)|*.m1c|Lettere (*.rtf)|*.rtf")));
        EXPECT_TRUE(request.filter.endsWith(QStringLiteral("|Files di Testo (*.TXT)|*.TXT")));
        return model;
    });
    // Opening the model gives the letter the model's path; replacing the keys must then take that
    // name away. Otherwise a plain save would write the text for "Alfa" over the model and its
    // keys would be lost.
    test::ScriptModalForm<TEditorMainForm>([&](TEditorMainForm& editor) {
        editor.FileOpenClick(true);
        EXPECT_EQ(LetterState().LetterFileName, model);
        editor.ReplaceKeysClick();
        return int(QDialog::Rejected);
    });
    OpenLetterEditor(QString(), QString(), true, false, false, false, 0);
    EXPECT_EQ(LetterState().LetterFileName, kUnnamedLetter);
    EXPECT_EQ(LetterState().DefaultLetterExtension, QStringLiteral("rtf"));
    // The text can still be read once the editor has closed.
    EXPECT_EQ(LetterEditorPlainText(), QStringLiteral("Gentile Alfa"));
}

TEST_F(LetterTest, ANewModelIsSavedWithTheBinderExtensionAndAMissingFileIsNotLoaded)
{
    LetterState().ModelExtension = QStringLiteral("mlc");
    // The chooser answers with an .rtf name on purpose: the file must end up as "Invito.mlc",
    // since the letter is being written as a new model and takes the extension of the current
    // binder.
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        EXPECT_EQ(request.kind, FileDialogKind::Save);
        return BuildFilePath(GetArchiveRootFolder(), QStringLiteral("Invito.rtf"));
    });
    test::ScriptModalForm<TEditorMainForm>([&](TEditorMainForm& editor) {
        editor.Editor->setPlainText(QStringLiteral("Caro "));
        // setPlainText leaves the cursor at the start, so without this move the key would be
        // inserted before "Caro ".
        editor.Editor->moveCursor(QTextCursor::End);
        editor.KeyItemClick(201);
        EXPECT_TRUE(editor.FileSaveClick());
        // Loading a file that does not exist keeps the text already in the editor, but
        // LetterFileName takes the missing name all the same, as the last check of the test shows.
        editor.LoadLetterFile(BuildFilePath(GetArchiveRootFolder(), QStringLiteral("Manca.rtf")));
        EXPECT_EQ(editor.Editor->toPlainText(), QStringLiteral("Caro {{201*Ragione_Sociale}}"));
        return int(QDialog::Rejected);
    });
    // The script above runs only when the editor opens, so filling the lists here is early enough
    // for KeyItemClick to find the label of field 1.
    FillMergeListsForRecord(archive.get(), Record(QStringLiteral("Alfa")), QDate(2026, 1, 2));
    OpenLetterEditor(QString(), QString(), true, true, false, false, 0);
    const QString saved = BuildFilePath(GetArchiveRootFolder(), QStringLiteral("Invito.mlc"));
    ASSERT_TRUE(FileExists(saved));
    QTextDocument document;
    ASSERT_TRUE(LoadRichTextFile(saved, &document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Caro {{201*Ragione_Sociale}}"));
    EXPECT_TRUE(LetterState().LetterFileName.endsWith(QStringLiteral("Manca.rtf")));
}

// The editor moved at its first opening, then closed five times for each way of closing it, each
// time after a change whose question is first cancelled (the editor stays, its place unsaved) and
// then answered "No": it comes back where it was moved every time.
TEST_F(LetterTest, TheEditorComesBackWhereItWasHoweverClosed)
{
    const QRect moved(140, 75, 760, 560);
    // Typed as a real key so that the document becomes modified; an unmodified letter would close
    // without the question that this test has to cancel first.
    const auto type = [](QWidget& window) {
        auto& editor = static_cast<TEditorMainForm&>(window);
        editor.Editor->setFocus();
        RealKeyClicks(editor.Editor, QStringLiteral("x"));
        ASSERT_TRUE(editor.Editor->document()->isModified());
    };
    const struct {
        const char* how;
        WindowCloser close;
    } closes[] = {
        {"Chiudi", [](QWidget& window) { static_cast<TEditorMainForm&>(window).FileCloseItem->trigger(); }},
        {"title bar", CloseFromTitleBar()},
        {"Esc", PressEscape()},
    };
    // Each opening builds a new editor, so its place can come only from what the previous one
    // saved.
    const auto open = [] {
        auto editor = std::make_unique<TEditorMainForm>();
        editor->PrepareOpening(false);
        return std::unique_ptr<QWidget>(std::move(editor));
    };
    for (const auto& close : closes) {
        SCOPED_TRACE(close.how);
        // Forgets the place saved by the previous way of closing. Without this, a way of closing
        // that saves nothing could pass on the position left by the one before it.
        QFile::remove(GetWindowPositionFileName(QStringLiteral("EditorMainForm")));
        const WindowCloser closer = CloseAfterACancelledQuestion(dialogs(), type, close.close, kAnswerNo);
        const std::vector<QRect> frames = FramesOverReopenings({open, closer}, 5, moved);
        ASSERT_EQ(frames.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames[i], moved) << "opening " << i + 1;
    }
}

TEST_F(LetterTest, RtfKeepsBoldColourAlignmentAndAccentedLetters)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Città "), bold);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    cursor.insertText(QStringLiteral("perché"), red);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    // The explicit empty format stops this text from taking over the red of the text before it.
    cursor.insertText(QStringLiteral("€ 10"), QTextCharFormat());
    QTextDocument back;
    ReadRtfIntoDocument(WriteDocumentAsRtf(&document), &back);
    EXPECT_EQ(back.toPlainText(), document.toPlainText());
    const QTextBlock first = back.begin();
    // A fragment is a run of characters with the same format, so in the first line fragment 0 is
    // the bold "Città " and fragment 1 the red "perché". The index must be smaller than the number
    // of fragments in the block.
    auto fragmentAt = [](const QTextBlock& block, int n) {
        QTextBlock::iterator it = block.begin();
        for (int i = 0; i < n; ++i)
            ++it;
        return it.fragment();
    };
    EXPECT_EQ(fragmentAt(first, 0).charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(fragmentAt(first, 1).charFormat().foreground().color(), QColor(200, 0, 0));
    // The alignment can carry vertical flags as well, so only its horizontal part is compared.
    EXPECT_EQ(first.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

class LetterListTest : public LetterTest {
protected:
    // Appends count selected records and one more that is not selected, then puts the archive's
    // cursor on record number current, counted from 1. MakeSelection(5, 3) gives "Cliente 1" to
    // "Cliente 6" with the sixth unselected, so three letters are due from the cursor on: 3, 4 and
    // 5. A number outside the range leaves the cursor as it was.
    void MakeSelection(int count, int current)
    {
        // Field 3 is where Record puts the address; the e-mail recipient is read through this
        // number.
        archive->DAT.iNcEmail = 3;
        for (int i = 1; i <= count + 1; ++i) {
            ELEM* e = AppendTestElement(*archive, i, Record(QStringLiteral("Cliente %1").arg(i)));
            e->ValidoSel = i <= count;  // the last one is not selected
            if (i == current)
                archive->PElemtr = e;
        }
    }
};

TEST_F(LetterListTest, BindersListTheirModelsFilteredByTheSearchText)
{
    // The extension decides the binder: .mlc files belong to the first and .m2c files to the
    // third. The second stays empty.
    WriteModel(BuildFilePath(GetArchiveRootFolder(), QStringLiteral("lettera sollecito.mlc")), QStringLiteral("x"));
    WriteModel(BuildFilePath(GetArchiveRootFolder(), QStringLiteral("auguri.mlc")), QStringLiteral("x"));
    WriteModel(BuildFilePath(GetArchiveRootFolder(), QStringLiteral("listino.m2c")), QStringLiteral("x"));
    TFormWriteDoc form(archive.get(), false, false, false);
    form.show();
    auto entries = [&] {
        QStringList list;
        for (int i = 0; i < form.ListModels->count(); ++i)
            list << form.ListModels->item(i)->text();
        return list;
    };
    // Names are shown sorted, with capital initials and no extension, after the fixed entry for a
    // new model. That entry stays whatever the search text is.
    EXPECT_EQ(entries(), (QStringList{kNewModelEntry, QStringLiteral("Auguri"), QStringLiteral("Lettera Sollecito")}));
    RealKeyClicks(form.EditCerca, QStringLiteral("soll"));
    EXPECT_EQ(entries(), (QStringList{kNewModelEntry, QStringLiteral("Lettera Sollecito")}));
    // The search is cleared first, so that the empty list of binder B comes from its having no
    // models and not from the filter.
    form.EditCerca->clear();
    RealClick(form.Binders[1]);
    EXPECT_EQ(entries(), (QStringList{kNewModelEntry}));
    EXPECT_EQ(form.GroupModels->title(), QStringLiteral(" Modelli raccoglitore B "));
    EXPECT_TRUE(form.ButtonModel->isEnabled());
    EXPECT_EQ(form.ButtonModel->text(), QStringLiteral("Nuovo Modello"));
    EXPECT_FALSE(form.ButtonDelete->isEnabled());
    RealClick(form.Binders[2]);
    EXPECT_EQ(LetterState().ModelExtension, QStringLiteral("m2c"));
    form.ListModels->setCurrentRow(1);
    EXPECT_EQ(form.ButtonModel->text(), QStringLiteral("Modifica Modello"));
    // The answer is queued before the click because the question is asked and answered inside it.
    dialogs().QueueAnswer(kAnswerYes);
    RealClick(form.ButtonDelete);
    EXPECT_FALSE(FileExists(BuildFilePath(GetArchiveRootFolder(), QStringLiteral("listino.m2c"))));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().shown()[0].request.text.contains(QStringLiteral("Confermi cancellazione del modello: ")));
    EXPECT_EQ(entries(), (QStringList{kNewModelEntry}));
}

TEST_F(LetterListTest, SelectedRecordsFromTheCurrentOneGetOneLetterEachUntilEsci)
{
    MakeSelection(5, 3);
    WriteModel(BuildFilePath(GetArchiveRootFolder(), QStringLiteral("Sollecito.mlc")),
               QStringLiteral("Gentile {{201*Ragione_Sociale}}"));
    TFormWriteDoc form(archive.get(), true, false, false);
    form.show();
    EXPECT_EQ(form.RecordCount(), 3);
    EXPECT_TRUE(form.PreviewAll->isChecked());
    form.ListModels->setCurrentRow(1);
    QStringList letters;
    // Zero never matches, since the script has already added a letter when it compares; the first
    // run therefore goes through to the last record.
    int stopAt = 0;
    // Rejected ends only the current letter and the next record follows, which is why the close
    // item reads "S&uccessivo". ExitClick is what ends the whole run.
    test::ScriptModalForm<TEditorMainForm>([&](TEditorMainForm& editor) {
        letters << editor.Editor->toPlainText();
        EXPECT_EQ(editor.FileCloseItem->text(), QStringLiteral("S&uccessivo"));
        if (letters.size() == stopAt)
            editor.ExitClick();
        return int(QDialog::Rejected);
    });
    // The letters carry the day typed: one that is no day opens none, and is named.
    test::TypeOverDateField(form.EditData, QStringLiteral("31/06/2024"));
    RealClick(form.ButtonPreview);
    // June has 30 days, so the date is refused before any letter opens, and the focus goes to the
    // field to be corrected.
    EXPECT_TRUE(letters.isEmpty());
    EXPECT_EQ(dialogs().texts(), QStringList({"Attenzione: Data: la data \"31/06/2024\" non esiste, correggerla per continuare"}));
    EXPECT_EQ(QApplication::focusWidget(), form.EditData);
    test::TypeOverDateField(form.EditData, QStringLiteral("30/06/2024"));
    RealClick(form.ButtonPreview);
    EXPECT_EQ(letters, (QStringList{QStringLiteral("Gentile Cliente 3"), QStringLiteral("Gentile Cliente 4"),
                                    QStringLiteral("Gentile Cliente 5")}));
    letters.clear();
    stopAt = 2;
    RealClick(form.ButtonPreview);
    // The script leaves at the second letter, so the third of the three due never opens.
    EXPECT_EQ(letters.size(), 2);
}

TEST_F(LetterListTest, TheEmailTextIsAModelMergedSilently)
{
    MakeSelection(1, 1);
    WriteModel(BuildFilePath(GetArchiveRootFolder(), QStringLiteral("Offerta.mlc")),
               QStringLiteral("Gentile {{201*Ragione_Sociale}}"));
    test::ScriptModalForm<TFormWriteDoc>([](TFormWriteDoc& list) {  // the editor is never shown
        EXPECT_TRUE(list.ButtonEmail->isVisibleTo(&list));
        list.ListModels->setCurrentRow(1);
        list.EmailClick();
    });
    ShowLetterModelList(archive.get(), true, false, true, true, false);
    EXPECT_TRUE(LetterChosenForEmail);
    // The editor form is not run, yet the merged text is read from the same place as after an
    // edited letter.
    EXPECT_EQ(LetterEditorPlainText(), QStringLiteral("Gentile Cliente 1"));
    EXPECT_EQ(LetterState().LetterEmailRecipient, QStringLiteral("posta@alfa.it"));
}

TEST_F(LetterListTest, ACancelledSearchOpensNothingAndKeepsTheCursor)
{
    MakeSelection(2, 2);
    ELEM* cursor = archive->PElemtr;
    // Stands in for the record search and returns false, its answer for a cancelled search.
    MasterDataServices().SearchArchiveElements = [](RecArchivio*, const QString&, bool, bool, bool, bool, bool,
                                                    bool) { return false; };
    test::ExpectNoModalForm();
    ShowLetterModelList(archive.get(), true, true, false, false, false);
    EXPECT_EQ(archive->PElemtr, cursor);
}

// "Esci" cancelled at the question keeps the editor open and the letters going.
TEST_F(LetterListTest, EsciCancelledAtTheQuestionKeepsTheLettersGoing)
{
    MakeSelection(3, 1);
    WriteModel(BuildFilePath(GetArchiveRootFolder(), QStringLiteral("Sollecito.mlc")),
               QStringLiteral("Gentile {{201*Ragione_Sociale}}"));
    TFormWriteDoc form(archive.get(), true, false, false);
    form.show();
    form.ListModels->setCurrentRow(1);
    int letters = 0;
    test::ScriptModalForm<TEditorMainForm>([&](TEditorMainForm& editor) {
        // Only the first letter tries to leave. The editor is shown so that isVisible() can prove
        // it stayed open, and marked as modified so that ExitClick has something to ask about.
        if (++letters == 1) {
            editor.show();
            editor.Editor->document()->setModified(true);
            dialogs().QueueAnswer(kAnswerCancel);
            editor.ExitClick();
            EXPECT_TRUE(editor.isVisible());
            // With the change flag cleared, ending this letter raises no second question, and the
            // count of one at the end of the test holds.
            editor.Editor->document()->setModified(false);
            editor.hide();
        }
        return int(QDialog::Rejected);
    });
    RealClick(form.ButtonPreview);
    EXPECT_EQ(letters, 3);
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

}  // namespace
}  // namespace zel
