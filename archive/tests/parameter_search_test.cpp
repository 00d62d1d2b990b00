/*
 * Tests two dialogs: the finder that tells where a program parameter is set, and the builder that
 * packs payment terms into one integer code. For the finder, small list files go into the sample
 * program folder, a typed search filters their captions, and a click on a row fills the result
 * text and a global area code. For the builder, the choices become a code that reaches the edit
 * field, the due-date service and the caller's output string. Tests call the click methods
 * directly, and scripted handlers play the user where a dialog is opened modally.
 */
#include "archive/parameter_search.h"

#include "core/clock.h"
#include "core/help_viewer.h"
#include "core/shell_hooks.h"
#include "core/accounting_hooks.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QCheckBox>

#include <functional>

namespace zel {
namespace {

using test::ProgramFolderTest;

class ParameterSearchTest : public ProgramFolderTest {
protected:
    // A list line reads caption|place|area code. The three files hold 2 + 2 + 1 entries, and
    // matches are later listed in this file order.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The retail list is not installed.
        writeFile(QStringLiteral("Help_p/Memo_Cerca_SysFat_Z_SyS.txt"),
                  "Aliquota IVA predefinita|Pagina Fatture|2\r\nNumero copie|Pagina Stampa|2\r\n");
        writeFile(QStringLiteral("Help_p/Memo_Cerca_DatSyS_Z_SyS.txt"),
                  "Codice iva esente|Cartella Iva|1\r\nCartelle di lavoro|Cartelle|1\r\n");
        writeFile(QStringLiteral("Help_p/Memo_Cerca_SysArc_Z_SyS.txt"), "Partita Iva obbligatoria|Clienti|x\r\n");
    }

    // Reads the captions back in display order, so a comparison checks the order of the matches as
    // well as which ones were found.
    static QStringList listed(const TFormRicParam& form)
    {
        QStringList names;
        for (int i = 0; i < form.ResultList->count(); ++i)
            names.append(form.ResultList->item(i)->text());
        return names;
    }
};

TEST_F(ParameterSearchTest, ListFilesFollowTheAreasAndTheEditionPrefix)
{
    const QStringList files = ParameterSearchListFiles();
    ASSERT_EQ(files.size(), 4);
    EXPECT_EQ(files[0], ProgramFolder + QStringLiteral("Help_p/Memo_Cerca_SysFat_Z_SyS.txt"));
    EXPECT_EQ(files[3], ProgramFolder + QStringLiteral("Help_p/Memo_Cerca_SysArc_Z_SyS.txt"));
}

TEST_F(ParameterSearchTest, SearchListsCaptionsInAnyCaseAndSkipsAMissingList)
{
    TFormRicParam form;
    // Five entries from three files: the fourth path has no file and adds nothing.
    EXPECT_EQ(form.SearchMemory().size(), 5);
    // The blanks around the word are dropped and case is ignored, so the search finds IVA, iva and
    // Iva.
    form.SearchEdit->setText(QStringLiteral("  iva "));
    EXPECT_EQ(listed(form), (QStringList{QStringLiteral("Aliquota IVA predefinita"), QStringLiteral("Codice iva esente"),
                                         QStringLiteral("Partita Iva obbligatoria")}));
    form.ResultList->setCurrentRow(0);
    form.ResultListClick();
    EXPECT_FALSE(form.ResultMemo->toPlainText().isEmpty());
    // Clearing the search keeps the list and empties the result.
    form.SearchEdit->clear();
    EXPECT_EQ(form.ResultList->count(), 3);
    EXPECT_TRUE(form.ResultMemo->toPlainText().isEmpty());
}

TEST_F(ParameterSearchTest, AreaTwoEntryShowsItsPlaceWithoutSystemSettings)
{
    TFormRicParam form;
    form.SearchEdit->setText(QStringLiteral("copie"));
    form.ResultList->setCurrentRow(0);
    form.ResultListClick();
    EXPECT_EQ(ParameterAreaCode, 2);
    EXPECT_EQ(form.ResultMemo->toPlainText(),
              QStringLiteral("Il parametro \"Numero copie\"\n\nsi trova in: \n"
                             "Utilità -> Parametri -> Vendita/Acquisto -> DdT/... -> Pagina Stampa"));
    // isVisibleTo() tells whether the widget would appear together with the form. isVisible()
    // would be false for a child of a form that is not on screen.
    EXPECT_TRUE(form.ResultGroup->isVisibleTo(&form));
    EXPECT_FALSE(form.SystemSettingsButton->isVisibleTo(&form));
}

TEST_F(ParameterSearchTest, AreaOneOpensTheReducedSystemSettingsAndCloses)
{
    std::vector<std::pair<bool, bool>> calls;
    ShellServices().ShowSystemSettings = [&](bool station, bool reduced) { calls.emplace_back(station, reduced); };
    // The handler plays the user inside the modal call, so it has to be registered before
    // ShowParameterFinder() opens the form.
    test::ScriptModalForm<TFormRicParam>([](TFormRicParam& form) {
        form.SearchEdit->setText(QStringLiteral("cartelle"));
        form.ResultList->setCurrentRow(0);
        form.ResultListClick();
        EXPECT_TRUE(form.SystemSettingsButton->isVisibleTo(&form));
        form.SystemSettingsButtonClick();
        return form.result();
    });
    EXPECT_EQ(ShowParameterFinder(), 1);
    EXPECT_EQ(calls, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

// The entry with area x still shows its place: the area falls back to 0 and the path in front of
// the place becomes "...".
TEST_F(ParameterSearchTest, AreaCodeThatIsNotANumberReadsZero)
{
    TFormRicParam form;
    form.SearchEdit->setText(QStringLiteral("partita"));
    form.ResultList->setCurrentRow(0);
    form.ResultListClick();
    EXPECT_EQ(ParameterAreaCode, 0);
    EXPECT_TRUE(form.ResultMemo->toPlainText().endsWith(QStringLiteral("\n... -> Clienti")));
}

class PaymentTermsBuilderTest : public ProgramFolderTest {};

// Decimal positions carry the choices: 3 instalments, start 1, interval 2 and 5 extra days give 3
// + 100 + 2000 + 500000 = 502103. The fifth value counts ten-thousands, so the fourth case is 2 +
// 200 + 8000 + 70000 + 1500000 = 1578202. The last flag negates the sum, and a false first value
// gives 300 whatever else is set.
TEST_F(PaymentTermsBuilderTest, CodesOfTheChoices)
{
    const struct {
        PaymentTermsChoices choices;
        int code;
    } cases[] = {
        {{true, 3, 1, 0, 0, 0, false}, 103},
        {{true, 3, 1, 2, 0, 5, false}, 502103},
        {{true, 3, 1, 2, 0, 5, true}, -502103},
        {{true, 2, 2, 8, 7, 15, false}, 1578202},
        {{true, 90, 0, 0, 0, 0, false}, 90},
        {{false, 3, 1, 2, 0, 5, true}, 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildPaymentTermsCode(c.choices), c.code) << c.code;
}

TEST_F(PaymentTermsBuilderTest, CalculateShowsTheDueDatesOfTheLastComputedCode)
{
    PinClock(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    std::vector<QString> asked;
    // Plays the accounting service: it logs code and start date as one string, such as
    // -502103@10/3/2025, and writes a recognisable text into out for DueDatesLabel.
    AccountingServices().DescribePaymentTermsCode = [&](int d, int m, int y, QString& out, double amount, int max,
                                                         const QString& code) {
        EXPECT_EQ(amount, 0.0);
        EXPECT_EQ(max, 240);
        asked.push_back(code + QStringLiteral("@") + QString::number(d) + QLatin1Char('/') + QString::number(m) +
                        QLatin1Char('/') + QString::number(y));
        out = QStringLiteral("scadenze di ") + code;
    };
    // The initial text 12 is not put into CodeEdit, and the return button and the test group stay
    // hidden until a code has been calculated.
    TFormCreaSc form(QStringLiteral("12"), true);
    EXPECT_TRUE(form.CodeEdit->text().isEmpty());
    EXPECT_FALSE(form.ReturnButton->isVisibleTo(&form));
    EXPECT_FALSE(form.TestGroup->isVisibleTo(&form));
    form.InstalmentsSpin->setValue(3);
    form.StartCombo->setCurrentIndex(1);
    form.IntervalCombo->setCurrentIndex(2);
    form.ExtraDaysSpin->setValue(5);
    form.InAdvanceBox->setChecked(true);
    form.CalculateButtonClick();
    EXPECT_EQ(form.CodeEdit->text(), QStringLiteral("-502103"));
    EXPECT_EQ(LastBuiltPaymentTermsCode, -502103);
    EXPECT_TRUE(form.ReturnButton->isVisibleTo(&form));
    EXPECT_TRUE(form.TestGroup->isVisibleTo(&form));
    EXPECT_EQ(form.DueDatesLabel->text(), QStringLiteral("scadenze di -502103"));
    EXPECT_EQ(asked.back(), QStringLiteral("-502103@10/3/2025"));

    // A code typed by hand is returned as typed, the test keeps the computed one.
    form.CodeEdit->setText(QStringLiteral("205"));
    // A new date asks the service again without another click on Calculate, and with -502103
    // rather than the 205 typed above.
    form.TestDateEdit->setDate(QDate(2025, 4, 1));
    EXPECT_EQ(asked.back(), QStringLiteral("-502103@1/4/2025"));
    form.ReturnButtonClick();
    EXPECT_EQ(form.Output(), QStringLiteral("205"));
}

// The 4 instalments set before the radio button play no part: the code is the fixed 300.
TEST_F(PaymentTermsBuilderTest, NoDueDateGivesThreeHundredAndHidesTheChoices)
{
    TFormCreaSc form(QString(), true);
    form.InstalmentsSpin->setValue(4);
    form.NoDueDateRadio->setChecked(true);
    EXPECT_FALSE(form.ChoicesPanel->isVisibleTo(&form));
    form.CalculateButtonClick();
    EXPECT_EQ(form.CodeEdit->text(), QStringLiteral("300"));
}

TEST_F(PaymentTermsBuilderTest, HelpAsksForTheCodesPage)
{
    int viewers = 0;
    test::ScriptModalForm<TFormHelpHtml>([&](TFormHelpHtml&) {
        ++viewers;
        return QDialog::Rejected;
    });
    TFormCreaSc form(QString(), false);
    form.HelpButtonClick();
    EXPECT_EQ(viewers, 1);
    // The sample folder has no manual: the page is listed as missing under its name.
    EXPECT_TRUE(readFile(QStringLiteral("Dati/Sys/Arg_Help.dat")).contains("utilita\\codici_scadenze.html"));
}

// The same initial text goes in twice. Without permission to return, it comes back even after
// ReturnButtonClick(); with permission, the calculated code replaces it.
TEST_F(PaymentTermsBuilderTest, WithoutMayReturnTheInitialTextComesBack)
{
    test::ScriptModalForm<TFormCreaSc>([](TFormCreaSc& form) {
        form.InstalmentsSpin->setValue(3);
        form.CalculateButtonClick();
        EXPECT_FALSE(form.ReturnButton->isVisibleTo(&form));
        form.ReturnButtonClick();
        form.EndButtonClick();
        return form.result();
    });
    QString output = QStringLiteral("scarto");
    ShowPaymentTermsCodeBuilder(QStringLiteral("103"), false, output);
    EXPECT_EQ(output, QStringLiteral("103"));

    // The other choices stay at their starting values and add nothing, so 3 instalments give the
    // code 3.
    test::ScriptModalForm<TFormCreaSc>([](TFormCreaSc& form) {
        form.InstalmentsSpin->setValue(3);
        form.CalculateButtonClick();
        form.ReturnButtonClick();
        return form.result();
    });
    ShowPaymentTermsCodeBuilder(QStringLiteral("103"), true, output);
    EXPECT_EQ(output, QStringLiteral("3"));
}

}  // namespace
}  // namespace zel
