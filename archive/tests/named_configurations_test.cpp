/*
 * Checks the block-structured settings files and the dialog that picks their names. A writer puts
 * values on successive lines, and EndBlock adds a reserve of empty lines and an end marker; a
 * reader must ask for values in the same order and then skip to the marker, which lets programs of
 * different age share a file. The dialog tests register a script with Run, queue answers to
 * expected questions, and then open the dialog, which yields a path or nothing. Remembered names,
 * personalisation values and window settings are globals that tests set before opening it.
 */
#include "archive/named_configurations.h"

#include "archive/personalisation.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/system_settings.h"
#include "core/window_positions.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QLabel>

#include <functional>

namespace zel {
namespace {

using test::ProgramFolderTest;

// Adds nothing to the base fixture; it only gives the block tests a suite name of their own.
class SettingsBlockTest : public ProgramFolderTest {};

TEST_F(SettingsBlockTest, NewerReaderTakesMissingValuesFromTheReserveAndFindsTheMarker)
{
    const QString file = DataFolder + QStringLiteral("Blocchi.~03");
    {
        SettingsBlockWriter writer;
        ASSERT_TRUE(writer.Open(file));
        // The outer blanks and the tab are removed on writing, because a value has to fit on one
        // clean line; the file holds VenditeNord.
        writer.WriteText(QStringLiteral("  Vendite\tNord "));
        writer.WriteInteger(42);
        writer.WriteFlag(true);
        // Sixty empty lines follow the three values. Later versions can read up to that many
        // additional one-line values before they run into the marker.
        writer.EndBlock(60);
        writer.WriteInteger(7);
        writer.EndBlock(6);
        writer.Close();
    }
    const QStringList lines = QString::fromLatin1(readFile(QStringLiteral("Dati/Blocchi.~03"))).split(QStringLiteral("\r\n"));
    // Three values, 60 reserve lines and a marker, then one value, 6 reserve lines and a marker,
    // plus the empty part after the final line break: 73 parts.
    ASSERT_EQ(lines.size(), 3 + 60 + 1 + 1 + 6 + 1 + 1);  // the last split part is empty
    EXPECT_EQ(lines[0], QStringLiteral("VenditeNord"));
    EXPECT_EQ(lines[1], QStringLiteral("42"));
    EXPECT_EQ(lines[2], QStringLiteral("1"));
    for (int i = 3; i < 63; ++i)
        EXPECT_TRUE(lines[i].isEmpty()) << i;
    EXPECT_EQ(lines[63], kSettingsBlockEndMarker);

    SettingsBlockReader reader;
    ASSERT_TRUE(reader.Open(file));
    EXPECT_EQ(reader.ReadText(), QStringLiteral("VenditeNord"));
    EXPECT_EQ(reader.ReadInteger(), 42);
    EXPECT_TRUE(reader.ReadFlag());
    // Five values a later version added.
    EXPECT_EQ(reader.ReadText(), QString());
    EXPECT_EQ(reader.ReadInteger(), 0);
    EXPECT_FALSE(reader.ReadFlag());
    EXPECT_EQ(reader.ReadReal(), 0.0);
    // The reserve lines read as the neutral value of each kind: empty text, zero, false. A new
    // setting therefore needs a meaning for that value, since old files will deliver it.
    EXPECT_EQ(reader.ReadChoices(3), (std::vector<bool>{false, false, false}));
    // Skips whatever remains of the reserve, so the next read starts at the first value of the
    // second block. The reader needs no knowledge of how long the reserve was.
    reader.SkipToEndMarker();
    EXPECT_EQ(reader.ReadInteger(), 7);
    reader.SkipToEndMarker();
    reader.Close();
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(SettingsBlockTest, OlderReaderSkipsValuesAddedLater)
{
    const QString file = DataFolder + QStringLiteral("Vecchio.~04");
    {
        SettingsBlockWriter writer;
        ASSERT_TRUE(writer.Open(file));
        writer.WriteText(QStringLiteral("primo"));
        writer.WriteChoices({true, false, true});
        writer.WriteReal(12.5);
        // Stands for a value the reader below does not know; together with the real before it, it
        // has to be passed over.
        writer.WriteText(QStringLiteral("aggiunto dopo"));
        writer.EndBlock(10);
        writer.WriteText(QStringLiteral("secondo blocco"));
        // There is no Close here: the writer finishes the file when it goes out of scope, before
        // the reader opens it.
        writer.EndBlock(12);
    }
    SettingsBlockReader reader;
    ASSERT_TRUE(reader.Open(file));
    EXPECT_EQ(reader.ReadText(), QStringLiteral("primo"));
    // Four choices are asked for where three were written; the extra one comes back false.
    EXPECT_EQ(reader.ReadChoices(4), (std::vector<bool>{true, false, true, false}));
    // Steps over the unread real and text as well as the reserve, so both added and missing values
    // are handled by the same call.
    reader.SkipToEndMarker();
    EXPECT_EQ(reader.ReadText(), QStringLiteral("secondo blocco"));
}

TEST_F(SettingsBlockTest, MemoKeepsItsLinesAndAnEmptyMemoStaysEmpty)
{
    const QString file = DataFolder + QStringLiteral("Memo.~05");
    {
        SettingsBlockWriter writer;
        ASSERT_TRUE(writer.Open(file));
        // A memo has no line count in the file. It ends at its marker, so writer and reader must
        // name the same one; this memo uses the mail text marker and the next one the default.
        writer.WriteMemo({QStringLiteral("Gentile cliente,"), QString(), QStringLiteral("saluti")},
                         kMailTextBlockEndMarker);
        // Two empty lines do reach the file, but a memo made only of empty lines reads back as an
        // empty list. The empty line inside the first memo is kept.
        writer.WriteMemo({QString(), QString()});
        writer.WriteInteger(5);
        writer.EndBlock(6);
    }
    EXPECT_EQ(readFile(QStringLiteral("Dati/Memo.~05")),
              QByteArray("Gentile cliente,\r\n\r\nsaluti\r\nScNf349ilVx9Ukj\r\n\r\n\r\nScNfilVx9Ukj\r\n5\r\n") +
                  QByteArray("\r\n").repeated(6) + "ScNfilVx9Ukj\r\n");
    SettingsBlockReader reader;
    ASSERT_TRUE(reader.Open(file));
    EXPECT_EQ(reader.ReadMemo(kMailTextBlockEndMarker),
              (QStringList{QStringLiteral("Gentile cliente,"), QString(), QStringLiteral("saluti")}));
    EXPECT_TRUE(reader.ReadMemo().isEmpty());
    // Reading 5 proves that the previous ReadMemo consumed its marker and stopped right behind it.
    EXPECT_EQ(reader.ReadInteger(), 5);
}

TEST_F(SettingsBlockTest, BadNumbersReadZeroAndAreReportedOnceWithThePath)
{
    // The first and third lines are malformed. Reading goes on after each, and the good 3 between
    // them is still delivered.
    writeFile(QStringLiteral("Dati/Rotto.~06"), "abc\r\n3\r\nx1\r\n");
    const QString file = DataFolder + QStringLiteral("Rotto.~06");
    {
        SettingsBlockReader reader;
        ASSERT_TRUE(reader.Open(file));
        EXPECT_EQ(reader.ReadInteger(), 0);
        EXPECT_EQ(reader.ReadInteger(), 3);
        EXPECT_FALSE(reader.ReadFlag());
        // No marker: read to the end without a message.
        reader.SkipToEndMarker();
        EXPECT_TRUE(dialogs().shown().empty());
    }
    // The message appears once the reader has gone out of scope, not at the bad read: two bad
    // values, one message that names the file.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Errore: Dati numerici errati -> ") + file);
}

TEST_F(SettingsBlockTest, MissingFileLeavesTheCallerAlone)
{
    SettingsBlockReader reader;
    EXPECT_FALSE(reader.Open(DataFolder + QStringLiteral("Manca.~07")));
    // After a failed open the reader still answers, with empty values, and Close does no harm;
    // callers may run through their usual sequence.
    EXPECT_EQ(reader.ReadText(), QString());
    reader.Close();
    SettingsBlockWriter writer;
    // The folder does not exist, so the file cannot be created. The writes that follow are ignored
    // and no message appears; reporting is left to the caller, who gets false.
    EXPECT_FALSE(writer.Open(DataFolder + QStringLiteral("NoFolder/Manca.~07")));
    writer.WriteText(QStringLiteral("x"));
    writer.EndBlock(6);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(SettingsBlockTest, MarkerSearchStopsAfterItsLimit)
{
    QByteArray bytes;
    for (int i = 0; i < kBlockMarkerSearchLimit; ++i)
        bytes += "\r\n";
    bytes += "ScNfilVx9Ukj\r\nnext\r\n";
    writeFile(QStringLiteral("Dati/Lungo.~08"), bytes);
    SettingsBlockReader reader;
    ASSERT_TRUE(reader.Open(DataFolder + QStringLiteral("Lungo.~08")));
    // The limit is used up by the empty lines, so the search gives up just before the marker. This
    // bounds the work on a file that has lost its marker.
    reader.SkipToEndMarker();
    // 1001 lines read: the marker is the next line.
    EXPECT_EQ(reader.ReadText(), kSettingsBlockEndMarker);
}

// --- The dialog -----------------------------------------------------------------------------------

class ConfigurationDialogTest : public ProgramFolderTest {
protected:
    // The defaults describe the plainest dialog: picking a name, without saving or deleting.
    static ConfigurationRequest Request(const QString& extension, bool saveMode = false, bool allowDelete = false,
                                        const QString& related = {})
    {
        ConfigurationRequest request;
        request.extension = extension;
        request.saveMode = saveMode;
        request.allowDelete = allowDelete;
        request.relatedExtensions = related;
        return request;
    }

    // Acts on the dialog through its handlers in place of the modal loop.
    void Run(std::function<void(TFormScNfil&)> script)
    {
        // Registers the script, so Run has to come before the call that opens the dialog. The
        // script stays registered for later openings until another Run replaces it; the overwrite
        // test relies on this by opening the dialog twice.
        test::ScriptModalForm<TFormScNfil>(script);
    }

    // The fixed content lets a test tell an untouched file from a rewritten one.
    void touch(const QString& name) { writeFile(QStringLiteral("Dati/") + name, "x\r\n"); }

    static QStringList listed(const TFormScNfil& form)
    {
        QStringList names;
        for (int i = 0; i < form.NameList->count(); ++i)
            names.append(form.NameList->item(i)->text());
        return names;
    }
};

TEST_F(ConfigurationDialogTest, NameIsCleanedAndLowerCasedExceptInitials)
{
    // Slash, dot, asterisk, question mark and accented letters are dropped, while hyphen,
    // underscore and inner spaces stay. With lower set, words keep just a capital initial:
    // "VENDITE nord/2024" becomes "Vendite Nord2024", and without it "VENDITE nord2024".
    const struct {
        const char* typed;
        bool lower;
        const char* name;
    } cases[] = {
        {"VENDITE nord/2024", true, "Vendite Nord2024"},
        {"VENDITE nord/2024", false, "VENDITE nord2024"},
        {"  a.b-c_d*e?  ", false, "ab-c_de"},
        {"Perché sì", false, "Perch s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanConfigurationName(QString::fromUtf8(c.typed), c.lower), QString::fromUtf8(c.name)) << c.typed;
}

TEST_F(ConfigurationDialogTest, MemorisedConfigurationHoldsItsBlock)
{
    PersonalisationFlag(638) = true;
    Run([](TFormScNfil& form) {
        EXPECT_TRUE(form.NameEdit->isVisibleTo(&form));
        EXPECT_EQ(form.ConfirmButton->text(), QStringLiteral("Memorizza"));
        form.NameEdit->setText(QStringLiteral("VENDITE nord/2024"));
        EXPECT_TRUE(form.ConfirmButton->isVisibleTo(&form));
        form.ConfirmButtonClick();
    });
    // The eighth argument asks for save mode, in which a new name can be typed. The call returns a
    // path and leaves the writing to the caller, as the block written below shows.
    const QString path = ChooseConfigurationFile({}, {}, {}, QStringLiteral("~01"), {}, {}, {}, true, false, false);
    EXPECT_EQ(path, DataFolder + QStringLiteral("Vendite Nord2024.~01"));
    EXPECT_EQ(LastConfigurationName, QStringLiteral("Vendite Nord2024"));

    SettingsBlockWriter writer;
    ASSERT_TRUE(writer.Open(path));
    writer.WriteText(QStringLiteral("Nord"));
    writer.WriteInteger(2024);
    writer.EndBlock(20);
    writer.Close();
    EXPECT_EQ(readFile(QStringLiteral("Dati/Vendite Nord2024.~01")),
              QByteArray("Nord\r\n2024\r\n") + QByteArray("\r\n").repeated(20) + "ScNfilVx9Ukj\r\n");
}

TEST_F(ConfigurationDialogTest, OverwriteAnsweredNoReturnsNothing)
{
    touch(QStringLiteral("Vendite.~02"));
    PersonalisationFlag(638) = true;
    dialogs().QueueAnswer(kAnswerNo);
    Run([](TFormScNfil& form) {
        // The typed name is cleaned to "Vendite" before the existing file is looked for, so it
        // collides with the file created above.
        form.NameEdit->setText(QStringLiteral("vendite"));
        form.ConfirmButtonClick();
    });
    // Refusing the overwrite gives an empty path, which the caller has to treat as cancelled.
    EXPECT_TRUE(ChooseConfigurationFile({}, {}, {}, QStringLiteral("~02"), {}, {}, {}, true, false, false).isEmpty());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Confermi riscrittura \"Vendite\""));
    EXPECT_EQ(readFile(QStringLiteral("Dati/Vendite.~02")), QByteArray("x\r\n"));

    // Switched off by the caller: no question.
    ConfirmConfigurationOverwrite = false;
    EXPECT_EQ(ChooseConfigurationFile({}, {}, {}, QStringLiteral("~02"), {}, {}, {}, true, false, false),
              DataFolder + QStringLiteral("Vendite.~02"));
    // Still one message in total: the second opening ran the same script without asking.
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

TEST_F(ConfigurationDialogTest, OneConfigurationInSelectModeIsPreselected)
{
    touch(QStringLiteral("Magazzino.~03"));
    touch(QStringLiteral("Altro.~09"));
    Run([](TFormScNfil& form) {
        EXPECT_FALSE(form.NameEdit->isVisibleTo(&form));
        EXPECT_EQ(form.NameList->count(), 1);
        // With a single candidate the row is already selected, so confirming works without a click
        // on the list.
        EXPECT_EQ(form.NameList->currentRow(), 0);
        EXPECT_TRUE(form.ConfirmButton->isVisibleTo(&form));
        EXPECT_EQ(form.ConfirmButton->text(), QStringLiteral("Seleziona"));
        EXPECT_FALSE(form.SearchEdit->isVisibleTo(&form));
        form.ConfirmButtonClick();
    });
    EXPECT_EQ(ChooseConfigurationFile({}, {}, {}, QStringLiteral("~03"), {}, {}, {}, false, false, false),
              DataFolder + QStringLiteral("Magazzino.~03"));
}

TEST_F(ConfigurationDialogTest, EmptyFolderConfirmsNothing)
{
    Run([](TFormScNfil& form) {
        EXPECT_EQ(form.NameList->count(), 0);
        EXPECT_FALSE(form.ConfirmButton->isVisibleTo(&form));
        // The handler is called although its button is hidden, which shows that it does not depend
        // on the button's visibility to refuse an empty choice.
        form.ConfirmButtonClick();
    });
    EXPECT_FALSE(ShowConfigurationDialog(Request(QStringLiteral("~04"))));
    EXPECT_TRUE(ChosenConfigurationPath.isEmpty());
}

TEST_F(ConfigurationDialogTest, SixNamesShowTheSearchBoxWhichFilters)
{
    for (const char* name : {"Vendite Nord", "Acquisti nord", "Sud", "Centro", "Isole", "Estero", "NORDEST"})
        touch(QString::fromUtf8(name) + QStringLiteral(".~05"));
    // Has the search word in its name but another extension, so it must appear neither in the
    // count nor in the filtered list.
    touch(QStringLiteral("Nord.~06"));
    PersonalisationFlag(638) = false;
    Run([this](TFormScNfil& form) {
        EXPECT_EQ(form.NameList->count(), 7);
        EXPECT_TRUE(form.SearchEdit->isVisibleTo(&form));
        // The filter ignores case and matches anywhere in the name: "NORD" finds "Acquisti nord"
        // at its end and "NORDEST" at its start.
        form.SearchEdit->setText(QStringLiteral("NORD"));
        EXPECT_EQ(listed(form), (QStringList{QStringLiteral("Acquisti nord"), QStringLiteral("NORDEST"),
                                             QStringLiteral("Vendite Nord")}));
        // Row numbers refer to the filtered list, where row 1 is NORDEST. The script calls the
        // click handler itself after moving the selection.
        form.NameList->setCurrentRow(1);
        form.NameListClick();
        EXPECT_EQ(form.NameLabel->text(), QStringLiteral("NORDEST"));
        form.NameListDblClick();
    });
    EXPECT_EQ(ChooseConfigurationFile({}, {}, {}, QStringLiteral("~05"), {}, {}, {}, false, false, false),
              DataFolder + QStringLiteral("NORDEST.~05"));
}

TEST_F(ConfigurationDialogTest, PrefixAndFolderLimitTheList)
{
    QDir().mkpath(DataFolder + QStringLiteral("Pdf"));
    writeFile(QStringLiteral("Dati/Pdf/RigaUno.pfc"), "x");
    writeFile(QStringLiteral("Dati/Pdf/RigaDue.pfc"), "x");
    writeFile(QStringLiteral("Dati/Pdf/Altro.pfc"), "x");
    // Only files with both the prefix and the extension count. Names come back sorted and without
    // extension, so RigaDue precedes RigaUno although it was written later.
    EXPECT_EQ(ListConfigurationNames(DataFolder + QStringLiteral("Pdf"), QStringLiteral("Riga"), QStringLiteral("pfc")),
              (QStringList{QStringLiteral("RigaDue"), QStringLiteral("RigaUno")}));
}

TEST_F(ConfigurationDialogTest, DeletingWithPrecedingRowsErasesThemAndTheirRelatedFiles)
{
    for (const char* name : {"Alfa", "Beta", "Gamma", "Delta"}) {
        touch(QString::fromUtf8(name) + QStringLiteral(".~07"));
        touch(QString::fromUtf8(name) + QStringLiteral(".~17"));
    }
    dialogs().QueueAnswer(kAnswerYes);
    Run([](TFormScNfil& form) {
        ASSERT_EQ(form.NameList->count(), 4);  // Alfa, Beta, Delta, Gamma
        // Row 2 is Delta; with Alfa and Beta before it, the deletion covers three names.
        form.NameList->setCurrentRow(2);
        form.NameListClick();
        EXPECT_TRUE(form.DeleteButton->isVisibleTo(&form));
        EXPECT_FALSE(form.DeletePrecedingBox->isVisibleTo(&form));
        // The box for deleting preceding rows appears only after the confirmation box is cleared
        // and the buttons are updated.
        form.ConfirmDeleteBox->setChecked(false);
        form.UpdateButtons();
        ASSERT_TRUE(form.DeletePrecedingBox->isVisibleTo(&form));
        form.DeletePrecedingBox->setChecked(true);
        form.DeletePrecedingBoxClick();
        EXPECT_EQ(form.DeleteButton->toolTip(),
                  QStringLiteral("Cancella la riga evidenziata e tutte le righe che la precedono nella lista"));
        form.DeleteButtonClick();
        EXPECT_EQ(form.NameList->count(), 1);
        EXPECT_EQ(form.NameList->currentRow(), 0);
        form.CancelButtonClick();
    });
    // "~17|" names the related extension whose files go together with the deleted ones. The result
    // is false because the dialog was cancelled, yet the deletions stand.
    EXPECT_FALSE(ShowConfigurationDialog(Request(QStringLiteral("~07"), false, true, QStringLiteral("~17|"))));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    // The bulk deletion still asks, even with the confirmation box cleared, and asks once for the
    // whole group.
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Confermi la cancellazione dei primi 3 elementi"));
    for (const char* name : {"Alfa", "Beta", "Delta"}) {
        EXPECT_FALSE(fileExists(QStringLiteral("Dati/") + QString::fromUtf8(name) + QStringLiteral(".~07"))) << name;
        EXPECT_FALSE(fileExists(QStringLiteral("Dati/") + QString::fromUtf8(name) + QStringLiteral(".~17"))) << name;
    }
    EXPECT_TRUE(fileExists(QStringLiteral("Dati/Gamma.~07")));
    EXPECT_TRUE(fileExists(QStringLiteral("Dati/Gamma.~17")));
}

TEST_F(ConfigurationDialogTest, DeletingOneNameAsksWithItsNameAndAMissingFileIsSilent)
{
    touch(QStringLiteral("Uno.~08"));
    touch(QStringLiteral("Due.~08"));
    dialogs().QueueAnswer(kAnswerYes);
    Run([this](TFormScNfil& form) {
        form.NameList->setCurrentRow(1);  // Uno
        form.NameListClick();
        // The file disappears while its name is still listed. Deleting then just drops the entry,
        // and the question stays the only message.
        QFile::remove(DataFolder + QStringLiteral("Uno.~08"));
        form.DeleteButtonClick();
        EXPECT_EQ(listed(form), QStringList{QStringLiteral("Due")});
        EXPECT_EQ(form.NameList->currentRow(), 0);
        form.CancelButtonClick();
    });
    ShowConfigurationDialog(Request(QStringLiteral("~08"), false, true));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Confermi cancellazione \"Uno\""));
}

TEST_F(ConfigurationDialogTest, LastNameIsForgottenWhenTheExtensionChanges)
{
    LastConfigurationName = QStringLiteral("Ultimo");
    // The remembered name is offered for pasting only while the requested extension equals this
    // one.
    LastConfigurationExtension = QStringLiteral("~09");
    Run([](TFormScNfil& form) {
        EXPECT_TRUE(form.PasteLastButton->isVisibleTo(&form));
        form.PasteLastButtonClick();
        EXPECT_EQ(form.NameEdit->text(), QStringLiteral("Ultimo"));
        form.CancelButtonClick();
    });
    EXPECT_FALSE(ShowConfigurationDialog(Request(QStringLiteral("~09"), true)));
    EXPECT_EQ(LastConfigurationName, QStringLiteral("Ultimo"));

    Run([](TFormScNfil& form) {
        EXPECT_FALSE(form.PasteLastButton->isVisibleTo(&form));
        form.CancelButtonClick();
    });
    EXPECT_FALSE(ShowConfigurationDialog(Request(QStringLiteral("~10"), true)));
    // Opening the dialog for ~10 clears the name remembered for ~09, even though the user only
    // cancelled.
    EXPECT_TRUE(LastConfigurationName.isEmpty());
}

TEST_F(ConfigurationDialogTest, ListFontSizeIsKeptWithinItsRange)
{
    PersonalisationInteger(434) = 40;
    Run([](TFormScNfil& form) {
        // A stored size of 40 is out of range and is replaced by 10, not cut down to the maximum
        // of 32.
        EXPECT_EQ(form.NameList->font().pointSize(), 10);
        for (int i = 0; i < 30; ++i)
            form.FontUpButtonClick();
        EXPECT_EQ(form.NameList->font().pointSize(), 32);
        form.CancelButtonClick();
    });
    ShowConfigurationDialog(Request(QStringLiteral("~11")));
    // The size reached with the button is stored back, so the next opening starts from a valid
    // value.
    EXPECT_EQ(PersonalisationInteger(434), 32);
}

TEST_F(ConfigurationDialogTest, HeightFitsTheNamesWithinTheScreenOrTheMainWindow)
{
    // These forms are built directly, without the modal loop, since only the height calculation
    // matters. No file has this extension, so 270 is the height for an empty list.
    TFormScNfil empty(Request(QStringLiteral("~12")));
    EXPECT_EQ(empty.FittedHeight(1000), 270);
    for (int i = 0; i < 100; ++i)
        touch(QStringLiteral("Nome%1.~13").arg(i));
    TFormScNfil full(Request(QStringLiteral("~13")));
    // A hundred names ask for more than the screen offers, so the height stops at 900 of the 1000
    // available.
    EXPECT_EQ(full.FittedHeight(1000), 900);
    WindowOpeningMode = 1;
    MainWindowGeometry = [] { return std::optional<QRect>(QRect(0, 0, 800, 600)); };
    // Now the main window is the limit, and the result stays just below its 600.
    EXPECT_EQ(full.FittedHeight(1000), 594);
    MainWindowGeometry = [] { return std::optional<QRect>(QRect(0, 0, 800, 400)); };
    // A main window only 400 high is not used as the limit, and the screen's 900 applies again.
    EXPECT_EQ(full.FittedHeight(1000), 900);
}

}  // namespace
}  // namespace zel
