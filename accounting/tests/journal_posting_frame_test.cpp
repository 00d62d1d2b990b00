#include "accounting/journal_accounts.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/system_parameters.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "testsupport/form_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zel {
namespace {

class JournalPostingFrameTest : public test::JournalFolderTest {
protected:
    // Accounts 01 .. count, all active.
    void writeAccounts(int count)
    {
        QByteArray list;
        for (int i = 1; i <= count; ++i)
            list += "CS" + QByteArray::number(i).rightJustified(3, '0') + "\r\nConto " + QByteArray::number(i) + "\r\n";
        writeFile("Dati/Archivi/Conti.Dat", list);
    }
};

TEST_F(JournalPostingFrameTest, DefaultsByFamilyAndUnknownAccounts)
{
    writeAccounts(9);
    TFrameDatPnco frame;
    frame.InizioFrameDatPnco(QString(), QString(), true, true);  // retail is tested first
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(frame.CheckBox[i]->isChecked()) << i;
    // The counter's total among the day's takings, its payment on the cash account.
    EXPECT_EQ(frame.ComboBox[2]->currentText(), "09  Conto 9");
    EXPECT_EQ(frame.ComboBox[3]->currentText(), "01  Conto 1");
    EXPECT_EQ(frame.ComposePostingSettings(), kRetailPostingDefault);

    frame.InizioFrameDatPnco(QString(), QStringLiteral("N|02|UPF09|S|03||S|01|X|N|||"), true, false);
    EXPECT_EQ(frame.ComposePostingSettings(), "N|02|UPF09|S|03||S|01|X|N|||");  // the saved default wins
    frame.InizioFrameDatPnco(QString(), QString(), true, false);
    EXPECT_EQ(frame.ComposePostingSettings(), kPurchasePostingDefault);
    EXPECT_FALSE(frame.ComboBox[2]->isHidden());
    EXPECT_TRUE(frame.ComboBox[3]->isHidden());  // "Pagamento" not ticked: no account shown

    writeAccounts(5);
    frame.InizioFrameDatPnco(QStringLiteral("S|12|EIF01|||||||N|||"), QString(), false, false);
    EXPECT_EQ(frame.ComboBox[0]->currentIndex(), -1);
    // An empty flag reads as "S".
    EXPECT_EQ(frame.ComposePostingSettings(), "S||EIF01|S|||S|||N|||");
}

TEST_F(JournalPostingFrameTest, ModifyButtonsAndDefaults)
{
    writeAccounts(7);
    TFrameDatPnco frame;
    frame.InizioFrameDatPnco(QStringLiteral("S|01|EIF01|S|02|EIF01|S|03|EIF01|N|||"), QString(), false, false);
    frame.show();
    EXPECT_FALSE(frame.GroupBox4->isEnabled());
    EXPECT_FALSE(frame.ButtonAzzera->isVisible());
    test::RealClick(frame.CheckBoxModifica);
    EXPECT_TRUE(frame.GroupBox4->isEnabled());
    EXPECT_TRUE(frame.ButtonAzzera->isVisible());

    // Typing a short code: it is zero-filled when the field is left.
    frame.Edit[0]->setFocus();
    frame.Edit[0]->clear();
    test::RealKeyClicks(frame.Edit[0], QStringLiteral("u12"));
    test::RealKeyClick(frame.Edit[0], Qt::Key_Return);
    EXPECT_EQ(frame.Edit[0]->text(), "U0012");

    test::RealClick(frame.ButtonSalvaDefault);
    QString kept = QStringLiteral("old");
    QString result;
    frame.FineFrameDatPnco(kept, result);
    EXPECT_EQ(result, "S|01|U0012|S|02|EIF01|S|03|EIF01|N|||");
    EXPECT_EQ(kept, result);

    dialogs().QueueAnswer(kAnswerNo);
    test::RealClick(frame.ButtonAzzera);
    EXPECT_EQ(frame.ComposePostingSettings(), result);
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(frame.ButtonAzzera);
    EXPECT_EQ(frame.ComposePostingSettings(), kClearedPostingSettings);
    test::RealClick(frame.ButtonLeggiDefault);
    EXPECT_EQ(frame.ComposePostingSettings(), result);
    test::RealClick(frame.ButtonInizializza);
    EXPECT_EQ(frame.ComposePostingSettings(), kSalesPostingDefault);
}

TEST_F(JournalPostingFrameTest, DescriptionsShortTextsAndAClearedFrameComposed)
{
    writeAccounts(5);
    writeFile("Dati/Archivi/CodCassa.cmv", "EIF01\r\nIncasso fattura\r\nUPF01\r\nPagamento fornitore\r\n");
    TFrameDatPnco frame;
    frame.InizioFrameDatPnco(QString(), QString(), false, false);
    // Each line shows its code's description, read from its account's code file.
    EXPECT_EQ(frame.CodeLabel[0]->text(), "Incasso fattura");
    EXPECT_EQ(frame.CodeLabel[3]->text(), "");  // EVC01 is not in the file

    // A short or broken text loads what it has; the rest reads as ticked and empty.
    struct Case {
        const char* text;
        const char* composed;
    } cases[] = {
        {"N|02", "N|02||S|||S|||S|||"},
        {"N|02|UPF01|", "N|02|UPF01|S|||S|||S|||"},
        {"S|99|UPF01|N|01|", "S||UPF01|N|01||S|||S|||"},
    };
    for (const Case& c : cases) {
        frame.LoadPostingSettings(QString::fromUtf8(c.text));
        EXPECT_EQ(frame.ComposePostingSettings(), c.composed) << c.text;
    }
    frame.LoadPostingSettings(QStringLiteral("S|01|UPF01|"));
    EXPECT_EQ(frame.CodeLabel[0]->text(), "Pagamento fornitore");

    // "Azzera" and closing: four ticked groups without account and code; the saved default, empty,
    // leaves the host's as it was.
    frame.show();
    test::RealClick(frame.CheckBoxModifica);
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(frame.ButtonAzzera);
    EXPECT_EQ(dialogs().last().request.text, "Confermi azzeramento campi");
    QString hostDefault = QStringLiteral("S|01|EIF01|S|||S|||N|||");
    QString result;
    frame.FineFrameDatPnco(hostDefault, result);
    EXPECT_EQ(result, "S|||S|||S|||S|||");
    EXPECT_EQ(hostDefault, "S|01|EIF01|S|||S|||N|||");
}

}  // namespace
}  // namespace zel
