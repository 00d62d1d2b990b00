/*
 * Drives the calculator form through a script that runs when the form is shown, then checks what
 * ShowCalculator returns and what is left in the roll file. Each test sets the script before the
 * call, and may replace it between openings. State carries over between openings within a test:
 * the roll file written by one is what the next one shows.
 */
#include "core/calculator.h"

#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace zel {
namespace {

class CalculatorTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // The script is looked up at each opening, so a test can change it without installing the
        // handler again; with none set the handler does nothing.
        test::ScriptModalFormIfShown<CalculatorForm>([this](CalculatorForm& calculator) {
            if (script)
                script(calculator);
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so the runner is removed before the fixture goes
        // away.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }
    // A file that is missing or cannot be opened also reads as empty, so an empty text alone does
    // not prove that the file exists.
    QString rollText() const
    {
        QFile file(CalculatorRollFileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    std::function<void(CalculatorForm&)> script;
};

TEST_F(CalculatorTest, ReturnFlagCalculatesAtOnceAndRiportaSendsTheResultBack)
{
    script = [](CalculatorForm& form) {
        // The result is there before any click, because the flag passed as true makes the form
        // calculate on opening.
        EXPECT_EQ(form.result()->text(), QStringLiteral("36"));
        form.returnClick();
    };
    EXPECT_EQ(ShowCalculator(QStringLiteral("12*3"), true), QStringLiteral("36"));

    script = [](CalculatorForm& form) {
        form.calculateClick();
        form.returnClick();
    };
    // The percentage is taken of the number before it: 10% of 100 is 10, so the total is 110.
    EXPECT_EQ(ShowCalculator(QStringLiteral("100+10%"), true), QStringLiteral("110"));
    EXPECT_TRUE(rollText().contains(QStringLiteral("100+10%=110")));
    // Without the return flag the text passed in comes back.
    script = [](CalculatorForm& form) { form.returnClick(); };
    EXPECT_EQ(ShowCalculator(QStringLiteral("7"), false), QStringLiteral("7"));
}

TEST_F(CalculatorTest, ErrorIsShownAndWrittenToTheRoll)
{
    script = [this](CalculatorForm& form) {
        form.keyClick(QStringLiteral("1/0"));
        form.calculateClick();
        form.calculateClick();  // the history keeps it once
        EXPECT_EQ(form.expression()->count(), 1);
        // Stops the script here when no message came, as the next line reads the first one.
        ASSERT_FALSE(dialogs().texts().isEmpty());
        EXPECT_EQ(dialogs().texts()[0], QStringLiteral("Errore: Formula.\ndivisione per 0"));
        // "Riporta" after an error asks; "no" keeps the calculator open.
        dialogs().QueueAnswer(kAnswerNo);
        // The answer is queued beforehand because returnClick asks its question, and needs the
        // reply, before it returns.
        form.returnClick();
        EXPECT_FALSE(form.returned);
    };
    EXPECT_EQ(ShowCalculator(QString(), true), QString());
    const QString roll = rollText();
    // A failed formula is logged with the value 0, followed by a line of its own for the error.
    EXPECT_TRUE(roll.contains(QStringLiteral("1/0=0\r\n>>> Errore >>> divisione per 0\r\n"))) << roll.toStdString();
}

TEST_F(CalculatorTest, DecimalsAndValuesPutIntoTheExpression)
{
    script = [](CalculatorForm& form) {
        form.decimalsBox()->setChecked(true);
        form.decimalsList()->setCurrentIndex(2);  // " 2 cifre"
        form.expression()->setCurrentText(QStringLiteral("10/4"));
        form.calculateClick();
        EXPECT_EQ(form.result()->text(), QStringLiteral("2,50"));
        form.decimalsList()->setCurrentIndex(0);  // " nessuna"
        // Changing the decimals formats the present result again without a new calculation: 2,5
        // with no decimals becomes 3.
        EXPECT_EQ(form.result()->text(), QStringLiteral("3"));

        form.expression()->setCurrentText(QStringLiteral("12*3"));
        form.calculateClick();
        form.expression()->setCurrentText(QStringLiteral("5+"));
        // After an operator the result is appended, so "5+" becomes "5+36"; after a complete
        // number it takes the number's place, so "5" becomes "36".
        form.resultIntoExpressionClick();
        EXPECT_EQ(form.expression()->currentText(), QStringLiteral("5+36"));
        form.expression()->setCurrentText(QStringLiteral("5"));
        form.resultIntoExpressionClick();
        EXPECT_EQ(form.expression()->currentText(), QStringLiteral("36"));
        form.putValueIntoExpression(QStringLiteral("1.234,5"));
        // The thousands point is dropped and the decimal comma stays.
        EXPECT_EQ(form.expression()->currentText(), QStringLiteral("1234,5"));

        EXPECT_FALSE(form.memoryRecallButton()->isEnabled());
        // Adds the result 36 to the empty memory, which enables the recall button.
        form.memoryPlusClick();
        EXPECT_TRUE(form.memoryRecallButton()->isEnabled());
        form.expression()->setCurrentText(QStringLiteral("2*"));
        form.memoryRecallClick();
        EXPECT_EQ(form.expression()->currentText(), QStringLiteral("2*36"));
        // Subtracting the same 36 brings the memory back to 0, and an empty memory cannot be
        // cleared.
        form.memoryMinusClick();
        EXPECT_FALSE(form.memoryClearButton()->isEnabled());
        form.functionKeyClick(QStringLiteral("SQRT"));
        EXPECT_TRUE(form.expression()->currentText().endsWith(QStringLiteral("SQRT(")));
        EXPECT_EQ(form.functionList()->itemText(5),
                  QStringLiteral("UZ     restituisce 1 se il valore è positivo, 0 altrimenti"));
    };
    ShowCalculator(QString(), false);
    // The last index chosen in the script outlives the form.
    EXPECT_EQ(CalculatorDecimalsChoice, 0);
}

TEST_F(CalculatorTest, RollFileUntouchedWithoutCalculation)
{
    writeFile("Altri/Tmp/RotoloCalcolatrice.txt", "1+1=2\r\n");
    const QString file = CalculatorRollFileName();
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // The time is compared as well as the text, since writing the same text again would change
    // only the time.
    const QDateTime before = QFileInfo(file).lastModified();
    script = [](CalculatorForm& form) {
        EXPECT_EQ(form.roll()->toPlainText(), QStringLiteral("1+1=2"));
        form.reject();
    };
    ShowCalculator(QString(), false);
    EXPECT_EQ(QFileInfo(file).lastModified(), before);
    EXPECT_EQ(rollText(), QStringLiteral("1+1=2\r\n"));

    // "Cancella" changes the line count: the roll is written empty.
    script = [](CalculatorForm& form) {
        EXPECT_FALSE(form.clearRollLabel()->isHidden());
        form.clearRollClick();
    };
    ShowCalculator(QString(), false);
    EXPECT_TRUE(rollText().isEmpty());

    // An empty roll shows neither the roll nor "Cancella" until a calculation is made.
    script = [](CalculatorForm& form) {
        // Relies on the opening before, which left the roll empty.
        EXPECT_TRUE(form.roll()->isHidden());
        EXPECT_TRUE(form.clearRollLabel()->isHidden());
        form.keyClick(QStringLiteral("2+2"));
        form.calculateClick();
        EXPECT_FALSE(form.clearRollLabel()->isHidden());
    };
    ShowCalculator(QString(), false);
}

}  // namespace
}  // namespace zel
