/*
 * Checks the language window: choosing and storing a language, its own translated captions, and
 * the pages where phrases are edited, exchanged as blocks of text and searched. The modal windows
 * are scripted, so a test puts its actions in a callback, opens the window through
 * ShowLanguageSettings and lets the callback run inside that call. Language and dictionary files
 * are written first and loaded with LoadLanguageChoice, since the window works on what was loaded.
 */
#include "core/grid_helpers.h"
#include "core/language_window.h"
#include "core/modal_forms.h"
#include "core/text_input_form.h"
#include "core/translation.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

// Scripts two modal forms at once, because the phrase search opens its input form while the
// language window is still up. Each form has its own optional callback and is dismissed with
// Rejected once that has run.
class LanguageWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        test::ScriptModalForms(test::OnIfShown<TFormInterprete>([this](TFormInterprete& window) {
                                   if (onWindow)
                                       onWindow(window);
                                   return QDialog::Rejected;
                               }),
                               test::OnIfShown<TFormLeggiStr>([this](TFormLeggiStr& leggi) {
                                   if (onLeggi)
                                       onLeggi(leggi);
                                   return QDialog::Rejected;
                               }));
    }

    // Opens the language window, chooses a language and confirms.
    bool Choose(int language)
    {
        // The language is captured by value and the callback is stored before the window opens,
        // since it runs only within ShowLanguageSettings. The script itself returns Rejected, so a
        // true result reflects that a language was applied.
        onWindow = [language](TFormInterprete& window) {
            window.SelectLanguage(language);
            window.ApplyChosenLanguage();
        };
        return ShowLanguageSettings(false);
    }

    std::function<void(TFormInterprete&)> onWindow;
    std::function<void(TFormLeggiStr&)> onLeggi;
};

// A page that is not in the tab control has index -1, which Qt reports as not visible, so it reads
// as hidden too.
bool TabShown(const TFormInterprete& window, QWidget* page)
{
    return window.PageControl1->isTabVisible(window.PageControl1->indexOf(page));
}

TEST_F(LanguageWindowTest, BadLanguageFileShowsItalianSelected)
{
    // Zero lies outside the valid choices and "abc" is no number; both must fall back to Italian.
    for (const char* content : {"0\r\n", "abc\r\n"}) {
        writeFile("Dati/Sys/Lingua.dat", content);
        LoadLanguageChoice();
        // Starting from false makes the test fail if the window never opens, as the checks inside
        // the callback would then not run at all.
        bool italian = false;
        QString caption;
        onWindow = [&](TFormInterprete& window) {
            italian = window.RadioButton_it->isChecked();
            caption = window.windowTitle();
            EXPECT_TRUE(TabShown(window, window.TabSheet1_Lg));
            EXPECT_FALSE(TabShown(window, window.TabSheet2_Dz));
            EXPECT_FALSE(TabShown(window, window.TabSheet3_Pr));
            EXPECT_EQ(window.size(), QSize(798, 528));
        };
        EXPECT_FALSE(ShowLanguageSettings(false));
        EXPECT_TRUE(italian) << content;
        EXPECT_EQ(caption, "Personalizza Programma");
    }
}

TEST_F(LanguageWindowTest, RestartMessageOnlyWhenLeavingAChosenForeignLanguage)
{
    // No language file exists yet, so the sequence starts from Italian, and going from it to
    // English needs no restart message.
    LoadLanguageChoice();
    ASSERT_TRUE(Choose(2));  // English after Italian
    EXPECT_EQ(LanguageIndex, 2);
    EXPECT_EQ(readFile("Dati/Sys/Lingua.dat"), "2\r\n");
    EXPECT_TRUE(dialogs().shown().empty());

    ASSERT_TRUE(Choose(1));  // Italian after English
    // Going back from English does bring the message, and the choice takes effect all the same.
    EXPECT_EQ(LanguageIndex, 1);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text,
              "Uscire e rientrare nel programma per consentire la traduzione dei componenti.");

    // The index is set directly, so no message can come from getting to language 3; choosing 3
    // again must leave the count at one.
    LanguageIndex = 3;
    ASSERT_TRUE(Choose(3));  // the same language again
    EXPECT_EQ(dialogs().shown().size(), 1u);

    onWindow = [](TFormInterprete& window) {
        window.SelectLanguage(5);
        // Cancelling drops the selection: 5 was picked in the window, but the index remains 3.
        window.BitBtn3Click();
    };
    EXPECT_FALSE(ShowLanguageSettings(false));
    EXPECT_EQ(LanguageIndex, 3);
}

TEST_F(LanguageWindowTest, WindowTextsFollowTheSelectedLanguage)
{
    TFormInterprete window(false);
    // Selecting by number changes the captions at once, without the choice being applied.
    window.SelectLanguage(4);
    EXPECT_EQ(window.windowTitle(), "Personnaliser Programme");
    EXPECT_EQ(window.PageControl1->tabText(0), "Langue");
    EXPECT_EQ(window.RadioButton_Fr->text(), QString::fromUtf8("Français"));
    EXPECT_EQ(window.BitBtn3->text(), "Annule");
    // A real click must have the same effect as SelectLanguage, so the captions change from French
    // to English.
    window.RadioButton_gb->click();
    EXPECT_EQ(window.windowTitle(), "Personalize Program");
    EXPECT_EQ(window.RadioButton_Fr->text(), "Francese");
    EXPECT_EQ(window.BitBtn3->text(), "Cancel");
    // There is no language 9, so the window returns to Italian.
    window.SelectLanguage(9);
    EXPECT_TRUE(window.RadioButton_it->isChecked());
    EXPECT_EQ(window.BitBtn3->text(), "Annulla");
}

TEST_F(LanguageWindowTest, EditingShowsTheDictionaryAndSavesCustomTexts)
{
    // Fields are separated by bars, and the Italian phrase comes first. "Registra" is the sixth
    // field, the custom text that belongs to language 6; the two shorter lines check that absent
    // fields are accepted.
    writeFile("Dati/Dizionario_KTV.dat", "Salva|Save|Guardar|||Registra|\r\nEsci|Exit|\r\nzeta|\r\n");
    writeFile("Dati/Sys/Lingua.dat", "6\r\n");
    LoadLanguageChoice();
    // Maintenance mode is what makes the full dictionary page visible; with it off, further down,
    // the window opens on the custom texts instead.
    MaintenanceMode = true;
    onWindow = [&](TFormInterprete& window) {
        EXPECT_FALSE(TabShown(window, window.TabSheet1_Lg));
        EXPECT_TRUE(TabShown(window, window.TabSheet2_Dz));
        EXPECT_TRUE(TabShown(window, window.TabSheet3_Pr));
        EXPECT_TRUE(TabShown(window, window.TabSheet4_Mm));
        EXPECT_EQ(window.PageControl1->currentWidget(), window.TabSheet2_Dz);
        // The full grid has one column per field, so the custom text is in column 6. The personal
        // grid shows just the phrase and the text of the current language, in columns 1 and 2.
        EXPECT_EQ(GridCellText(window.StringGrid1_Diz, 1, 6), "Registra");
        EXPECT_EQ(GridCellText(window.StringGrid2_Pers, 1, 1), "Salva");
        EXPECT_EQ(GridCellText(window.StringGrid2_Pers, 1, 2), "Registra");
        EXPECT_EQ(window.Label4->text(), "Riga 0 / 3");

        window.StringGrid2_Pers->setCurrentCell(2, 2);
        window.StringGrid2_PersClick();
        EXPECT_EQ(window.Label4->text(), "Riga 2 / 3");
        // Row 2 is "Esci", whose custom text was empty; this edit must end up in its sixth field
        // when saved.
        SetGridCellText(window.StringGrid2_Pers, 2, 2, "Fuori");
        // The sort box is ticked before saving, which is why the file comes back as Esci, Salva,
        // zeta.
        window.CheckBox2_Ord->setChecked(true);
        window.Button2_SavClick();
    };
    ShowLanguageSettings(true);
    // Saving fills each line up to six fields: "Esci|Exit|" gets three empty ones before "Fuori",
    // and "zeta|" gets five.
    EXPECT_EQ(readFile("Dati/Dizionario_KTV.dat"),
              "Esci|Exit||||Fuori|\r\nSalva|Save|Guardar|||Registra|\r\nzeta||||||\r\n");

    MaintenanceMode = false;
    onWindow = [&](TFormInterprete& window) {
        EXPECT_FALSE(TabShown(window, window.TabSheet2_Dz));
        EXPECT_EQ(window.PageControl1->currentWidget(), window.TabSheet3_Pr);
    };
    ShowLanguageSettings(true);
}

TEST_F(LanguageWindowTest, MemoPageExchangesBlocksOfPhrasesWithATranslator)
{
    QByteArray content;
    for (int i = 1; i <= 5; ++i)
        content += "Frase " + QByteArray::number(i) + "|\r\n";
    writeFile("Dati/Dizionario_KTV.dat", content);
    writeFile("Dati/Sys/Lingua.dat", "2\r\n");
    LoadLanguageChoice();
    onWindow = [&](TFormInterprete& window) {
        // The block is given by its first and last row, both included, so 2 to 3 yields two
        // phrases, one per line.
        window.SpinEdit_Da->setValue(2);
        window.SpinEdit_A->setValue(3);
        window.Button_ImpClick();
        EXPECT_EQ(window.Memo1->toPlainText(), "Frase 2\nFrase 3");
        EXPECT_EQ(window.GroupBox1->title(), " Testo 1 (2) ");
        window.Button_CopyInT1Click();
        EXPECT_EQ(QApplication::clipboard()->text(), "Frase 2\nFrase 3");
        // Replacing the clipboard stands for the translator's answer, deliberately one line
        // shorter than the block that was sent.
        QApplication::clipboard()->setText("Phrase 2");
        window.Button_IncInT2Click();
        EXPECT_EQ(window.GroupBox2->title(), " Testo 2 (1) ");
        window.Button_ExpT2Click();  // one line: row 2 only
        EXPECT_EQ(GridCellText(window.StringGrid2_Pers, 2, 2), "Phrase 2");
        EXPECT_EQ(GridCellText(window.StringGrid2_Pers, 3, 2), "");

        // The block moves by its own length: 2 to 3 becomes 4 to 5, which ends on the last of the
        // five phrases, and stepping back restores 2 to 3.
        window.Button_RigSuccClick();
        EXPECT_EQ(window.SpinEdit_Da->value(), 4);
        EXPECT_EQ(window.SpinEdit_A->value(), 5);
        window.Button_RigPrecClick();
        EXPECT_EQ(window.SpinEdit_Da->value(), 2);
        EXPECT_EQ(window.SpinEdit_A->value(), 3);
    };
    ShowLanguageSettings(true);
}

TEST_F(LanguageWindowTest, PhraseSearchOverTheDictionaryEnablesContinue)
{
    writeFile("Dati/Dizionario_KTV.dat", "Apri|\r\nChiudi|\r\nApri file|\r\n");
    MaintenanceMode = true;
    LoadLanguageChoice();
    // The input form opens from within the search button's handler, so its answer must be in place
    // before the language window is shown.
    onLeggi = [](TFormLeggiStr& form) {
        form.LabeledEdit1->setText("apri");
        form.BitBtn1Click();
    };
    onWindow = [&](TFormInterprete& window) {
        // Lower-case "apri" finds "Apri" in row 1, so case is ignored. Continuing passes over
        // "Chiudi" and stops at "Apri file" in row 3, so the text need not fill the whole cell.
        window.Button_trov1Click();
        EXPECT_TRUE(window.Button_succ1->isEnabled());
        EXPECT_EQ(window.StringGrid1_Diz->currentRow(), 1);
        EXPECT_EQ(window.StringGrid1_Diz->currentColumn(), 1);
        window.Button_succ1Click();
        EXPECT_EQ(window.StringGrid1_Diz->currentRow(), 3);
        EXPECT_EQ(window.Label1->text(), "Riga 3 / 3");
    };
    ShowLanguageSettings(true);
}

}  // namespace
}  // namespace zel
