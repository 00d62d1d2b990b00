#include "accounting/journal_accounts.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/multi_account_lists.h"
#include "core/posting_transaction.h"
#include "accounting/multi_account_posting.h"
#include "accounting/search_groups_form.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "core/resource_register.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/typed_date_edit.h"
#include "core/users_rights.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/posting_asks.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <memory>

namespace zel {
namespace {

// A MultiAccountRegistrationText from its 30 fields.
QString fields(const QStringList& values)
{
    EXPECT_EQ(values.size(), 30);
    return values.join(u'|') + u'|';
}

struct ListCall {
    QString caption;  // empty for an append
    QString text;
    int listId = 0;
};

class MultiAccountPostingTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCS003\r\nVarie\r\n"
                                            "CS004\r\nAcquisti\r\nCS005\r\nIVA\r\nCS006\r\nFornitori\r\n");
        writeFile("Dati/Archivi/CodCassa.cmv", "U0001\r\nAcquisto merce\r\nU0002\r\nIVA su acquisti\r\n"
                                               "E0001\r\nDebito fornitore\r\nU0003\r\nPagamento fornitore\r\n");
        writeFile("Dati/Archivi/CodBanca.cmv", "E0009\r\nVersamento contanti\r\n");
        AutoUpdateReceiptsPaymentsAccount = false;
        NextJournalProgressive = 1000;
        ActiveAccountNumber = "03";
        ActiveAccountName = "Varie";
        SetActiveAccountType(u'C');
        TodayDay = 15;
        TodayMonth = 3;
        TodayYear = 2024;
        MultiAccountListServices().open = [this](const QString& caption, int id) {
            listCalls.push_back({caption, QString(), id});
            return listAnswer;
        };
        MultiAccountListServices().append = [this](const QString& text, int id) {
            listCalls.push_back({QString(), text, id});
        };
        MultiAccountListServices().end = [](int) { return qint64(0); };
        MultiAccountListServices().appendAt = [this](const QString& text, int id, qint64, PostingTransaction&) {
            listCalls.push_back({QString(), text, id});
            return true;
        };
    }
    void TearDown() override
    {
        form.reset();
        InstallModalFormRunner(nullptr);
        test::JournalFolderTest::TearDown();
    }

    // The window as it opens, shown offscreen.
    TFormRegMultipla& open()
    {
        form = std::make_unique<TFormRegMultipla>();
        form->InitMultiAccountForm();
        form->show();
        return *form;
    }

    void clickKind(int kind) { test::RealClick(form->RadioGroup1Items[size_t(kind)]); }
    // On the box itself: a click right of a short caption does not toggle it.
    static void click(QCheckBox* box) { test::RealClick(box, QPoint(6, box->height() / 2)); }

    // Typed into the box, which is then left.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        test::RealKeyClick(edit, Qt::Key_Delete);
        test::RealKeyClicks(edit, text);
        test::RealKeyClick(edit, Qt::Key_Tab);
    }

    static QStringList accountPrefixes(const TFormRegMultipla& f)
    {
        QStringList prefixes;
        for (int i = 0; i < TFormRegMultipla::kLines; ++i)
            prefixes << ExtractAccountPrefix(f.LineAccount(i)->currentText());
        return prefixes;
    }
    static QString ticks(const TFormRegMultipla& f)
    {
        QString flags;
        for (int i = 0; i < TFormRegMultipla::kLines; ++i)
            flags += f.LineTick(i)->isChecked() ? u'S' : u'N';
        return flags;
    }

    // The registrations of a March 2024 sheet, read back by the journal: "code amount annotation #n".
    QStringList sheet(const char* number)
    {
        LoadJournalSheet(path(QStringLiteral("Dati/Archivi/M03000") + number + ".24"), true);
        QStringList rows;
        for (const RecJournalRow& row : JournalSheetRows)
            rows << row.code + u' ' + QString::number(row.amount) + u' ' + row.annotation + QStringLiteral(" #")
                        + QString::number(row.progressive) + QStringLiteral(" ") + QString::number(row.day) + u'/'
                        + QString::number(row.month);
        FreeJournalSheet();
        return rows;
    }

    std::unique_ptr<TFormRegMultipla> form;
    std::vector<ListCall> listCalls;
    QString listAnswer;
};

// The whole window as a text and back: the fields in their order, a "|" typed into a field turned
// into a blank, the dates kept by the window that loads.
TEST_F(MultiAccountPostingTest, TheRegistrationTextRoundTripsEveryControlButTheDates)
{
    TFormRegMultipla& f = open();
    clickKind(kMultiAccountDocuments);
    f.EditT1->setText("Acquisto|merce");
    f.EditT2->setText("F.12");
    f.EditA1->setText("1.000,00");
    f.EditA2->setText("U0001");
    f.EditB1->setText("220,00");
    f.EditB2->setText("U0002");
    f.EditB0->setText("22");
    f.EditC1->setText("1.220,00");
    f.EditC2->setText("E0001");
    f.CheckBoxD1->setChecked(true);
    f.EditD1->setText("200,00");
    f.EditD2->setText("U0003");
    f.DateTimePickerD1->setDate(QDate(2024, 3, 20));
    f.EditE1->setText("1.020,00");
    f.EditE2->setText("U0003");
    f.CheckBoxPagD1->setChecked(true);
    f.CheckBoxPagE1->setChecked(false);
    f.CheckBox2->setChecked(true);
    const QString text = f.BuildMultiAccountRegistrationText();
    EXPECT_EQ(text, "Acquisto merce|15/03/2024|F.12|S|1.000,00|04|U0001|S|22|220,00|05|U0002|S|1.220,00|06|E0001|"
                    "S|200,00|20/03/2024|01|U0003|S|1.020,00|15/03/2024|01|U0003|S|N|S|0|");

    // Loaded into a window of another kind and other dates, "Inizializza" off as "Elenco" leaves it.
    TodayDay = 2;
    TodayMonth = 1;
    TodayYear = 2025;
    TFormRegMultipla other;
    other.InitMultiAccountForm();
    other.CheckBox_iniz->setChecked(false);
    other.LoadMultiAccountRegistrationText(text);
    EXPECT_EQ(other.MultiAccountKind(), kMultiAccountDocuments);
    EXPECT_EQ(other.BuildMultiAccountRegistrationText(),
              "Acquisto merce|02/01/2025|F.12|S|1.000,00|04|U0001|S|22|220,00|05|U0002|S|1.220,00|06|E0001|"
              "S|200,00|02/01/2025|01|U0003|S|1.020,00|02/01/2025|01|U0003|S|N|S|0|");
    EXPECT_EQ(other.LabelA2->text(), "Acquisto merce");
    EXPECT_EQ(other.LabelD2->text(), "Pagamento fornitore");

    // A row of 30 empty fields unticks every line and means "Documenti".
    other.LoadMultiAccountRegistrationText(QString(30, u'|'));
    EXPECT_EQ(ticks(other), "NNNNN");
    EXPECT_EQ(other.MultiAccountKind(), kMultiAccountDocuments);
    EXPECT_FALSE(other.CheckBox2->isChecked());
    EXPECT_EQ(accountPrefixes(other), QStringList({"", "", "", "", ""}));

    // An empty text changes nothing; a text cut short or of an older layout leaves the rest empty.
    other.LoadMultiAccountRegistrationText(QString());
    EXPECT_EQ(ticks(other), "NNNNN");
    other.LoadMultiAccountRegistrationText("Spesa|01/01/2024|R1|S|50|02|E0009");
    const QString day = "02/01/2025";
    EXPECT_EQ(other.BuildMultiAccountRegistrationText(),
              fields({"Spesa", day, "R1", "S", "50", "02", "E0009", "N", "", "", "", "", "N", "", "", "", "N", "", day,
                      "", "", "N", "", day, "", "", "N", "N", "N", "0"}));
    // A kind out of range is "Documenti".
    const QStringList other2 = {"Altro", day, "", "S", "1", "01", "U0001", "N", "", "", "", "", "N", "", "",
                                "", "N", "", "", "", "", "N", "", "", "", "", "N", "N", "N"};
    other.LoadMultiAccountRegistrationText(fields(other2 + QStringList{"2"}));
    EXPECT_EQ(other.MultiAccountKind(), kMultiAccountOther);
    other.LoadMultiAccountRegistrationText(fields(other2 + QStringList{"7"}));
    EXPECT_EQ(other.MultiAccountKind(), kMultiAccountDocuments);
}

struct KindCase {
    int kind;
    bool settling;  // AutoPostCollectionsPayments
    const char* partTitle;
    const char* settlementTitle;
    const char* captionA;
    const char* ticks;
    bool ticksShown;
    bool percentShown;
    bool importoShown;
    bool settledDShown;
    bool settledEShown;
    QStringList accounts;
    const char* percent;
};

// Each kind as the user picks it with no remembered state: its defaults, captions and what is shown.
TEST_F(MultiAccountPostingTest, KindsBringTheirDefaultsCaptionsAndVisibleControls)
{
    const KindCase cases[] = {
        {kMultiAccountDocuments, true, " Importi Documento ", " Importi Pagamento ", "Imponibile", "SSSNS", true, true,
         false, false, true, {"04", "05", "06", "01", "01"}, "21"},
        {kMultiAccountDocuments, false, " Importi Documento ", " Importi Pagamento ", "Imponibile", "SSSNS", true, true,
         false, false, false, {"04", "05", "06", "01", "01"}, "21"},
        {kMultiAccountTransfers, true, " Conto di Uscita (Prelievo) ", " Conto di Entrata (Versamento) ", "Importo",
         "SNNNS", false, false, true, false, false, {"01", "", "", "", "02"}, ""},
        {kMultiAccountOther, true, " Partita ", " Contropartita ", "Importo 1", "SSNNS", true, false, false, false,
         true, {"02", "02", "01", "01", "01"}, ""},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        AutoUpdateReceiptsPaymentsAccount = c.settling;
        TFormRegMultipla& f = open();
        clickKind((c.kind + 2) % 3);
        f.EditA2->setText("U0001");
        f.EditD2->setText("U0003");
        clickKind(c.kind);
        EXPECT_EQ(f.MultiAccountKind(), c.kind);
        EXPECT_EQ(f.GroupBox4_Part->title(), c.partTitle);
        EXPECT_EQ(f.GroupBox1_Contr->title(), c.settlementTitle);
        EXPECT_EQ(f.CheckBoxA1->text(), c.captionA);
        EXPECT_EQ(ticks(f), c.ticks);
        EXPECT_EQ(accountPrefixes(f), c.accounts);
        EXPECT_EQ(f.EditB0->text(), c.percent);
        for (int i = 0; i < TFormRegMultipla::kLines; ++i) {
            EXPECT_EQ(f.LineTick(i)->isVisible(), c.ticksShown) << i;
            EXPECT_EQ(f.LineAccount(i)->isVisible(), f.LineTick(i)->isChecked()) << i;
            EXPECT_EQ(f.LineCode(i)->isVisible(), f.LineTick(i)->isChecked()) << i;
        }
        EXPECT_EQ(f.CheckBox2->isVisible(), c.ticksShown);
        EXPECT_EQ(f.EditB0->isVisible(), c.percentShown);
        EXPECT_EQ(f.LabelImportoA->isVisible(), c.importoShown);
        EXPECT_EQ(f.CheckBoxPagD1->isVisible(), c.settledDShown);
        EXPECT_EQ(f.CheckBoxPagE1->isVisible(), c.settledEShown);
        EXPECT_EQ(f.DateTimePickerE1->isVisible(), true);
        EXPECT_EQ(f.DateTimePickerD1->isVisible(), false);
        // The codes of A, B, C and E stay for "Documenti" and "Altro"; D's is emptied.
        EXPECT_EQ(f.EditA2->text(), c.kind == kMultiAccountTransfers ? "" : "U0001");
        EXPECT_EQ(f.EditD2->text(), "");
        EXPECT_EQ(f.CheckBoxPagE1->isChecked(), c.kind == kMultiAccountDocuments);
    }

    // Ticking D shows its amount, date and "Agg. I/P"; "Prelievi - Versamenti" never offers "Agg. I/P".
    AutoUpdateReceiptsPaymentsAccount = true;
    TFormRegMultipla& f = open();
    clickKind(kMultiAccountDocuments);
    click(f.CheckBoxD1);
    EXPECT_TRUE(f.EditD1->isVisible());
    EXPECT_TRUE(f.DateTimePickerD1->isVisible());
    EXPECT_TRUE(f.CheckBoxPagD1->isVisible());
    click(f.CheckBoxB1);
    EXPECT_EQ(f.CheckBoxA1->text(), "Importo");
    EXPECT_FALSE(f.EditB0->isVisible());
    EXPECT_FALSE(f.EditB1->isVisible());
}

// The VAT and the total follow the taxable amount and the percentage as the boxes are left.
TEST_F(MultiAccountPostingTest, LeavingTheAmountComputesTheVatAndTheTotals)
{
    TFormRegMultipla& f = open();
    clickKind(kMultiAccountDocuments);
    type(f.EditB0, "22");
    type(f.EditA1, "1000");
    EXPECT_EQ(f.EditA1->text(), "1 000,00");
    EXPECT_EQ(f.EditB1->text(), "220,00");
    for (QLineEdit* total : {f.EditC1, f.EditD1, f.EditE1})
        EXPECT_EQ(total->text(), "1 220,00");

    // A tax typed by hand is kept; the total follows it.
    type(f.EditB1, "200");
    EXPECT_EQ(f.EditB1->text(), "200,00");
    EXPECT_EQ(f.EditE1->text(), "1 200,00");
    // A percentage gives 10% of 1 000,00 rounded as journal amounts are.
    type(f.EditB0, "10,005");
    EXPECT_EQ(f.EditB1->text(), "100,05");
    EXPECT_EQ(f.EditC1->text(), "1 100,05");
    // Without the VAT line the total is the amount.
    click(f.CheckBoxB1);
    EXPECT_EQ(f.EditC1->text(), "1 000,00");
    EXPECT_EQ(f.EditD1->text(), "1 000,00");
    // "Altro" never computes a tax from the percentage.
    clickKind(kMultiAccountOther);
    f.EditB0->setText("22");
    f.EditB1->setText("5");
    type(f.EditA1, "100");
    EXPECT_EQ(f.EditB1->text(), "5");
    EXPECT_EQ(f.EditE1->text(), "105,00");
    EXPECT_EQ(dialogs().texts(), QStringList());

    // A text that is no number: one message, the amount read as 0.
    type(f.EditA1, "abc");
    // The box complains as it is left, the computation once more.
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: dati numerici errati", "Errore: Dati numerici errati"}));
    EXPECT_EQ(f.EditC1->text(), "5,00");
}

// "Done when": a purchase on four accounts in one step from the journal menu's routine.
TEST_F(MultiAccountPostingTest, APurchaseIsPostedOnFourAccountsInOneStep)
{
    bool closed = false;
    test::ScriptModalForm<TFormRegMultipla>([&](TFormRegMultipla& f) {
        f.show();
        test::RealClick(f.RadioGroup1Items[kMultiAccountDocuments]);
        type(f.EditT1, "Acquisto");
        type(f.EditT2, "F.12");
        type(f.EditA2, "u1");
        type(f.EditB2, "u2");
        type(f.EditC2, "e1");
        type(f.EditE2, "u3");
        EXPECT_EQ(f.LabelB2->text(), "IVA su acquisti");
        type(f.EditB0, "22");
        type(f.EditA1, "1000");
        f.SpinEdit1->setValue(2023);
        // A date typed that is no day is refused by name before anything is written, the focus back
        // in its field; the day typed over it is the registrations' day.
        const struct {
            TypedDateEdit* field;
            const char* typed;
            const char* refusal;
        } wrongDates[] = {
            {f.DateTimePickerT1, "31/02/2024", "Attenzione: Data: la data \"31/02/2024\" non esiste, correggerla per continuare"},
            {f.DateTimePickerE1, "", "Attenzione: a saldo, data: manca la data, inserirla per continuare"},
        };
        for (const auto& wrong : wrongDates) {
            dialogs().Clear();
            test::TypeOverDateField(wrong.field, QString::fromLatin1(wrong.typed));
            test::RealClick(f.BitBtn1);
            EXPECT_EQ(dialogs().texts(), QStringList({wrong.refusal}));
            EXPECT_EQ(QApplication::focusWidget(), wrong.field);
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(NextJournalProgressive, 1000);
            EXPECT_FALSE(QFile::exists(path("Dati/Archivi/M0300004.24")));
            test::TypeOverDateField(wrong.field, QStringLiteral("15/03/2024"));
        }
        dialogs().Clear();
        test::RealClick(f.BitBtn1);
        closed = !f.isVisible();
        return f.result();
    });
    OpenMultiAccountPostingForm();
    EXPECT_TRUE(closed);

    EXPECT_EQ(sheet("04"), QStringList({"U0001 1000 Acquisto Rif. F.12 (Imp) #1000 15/3"}));
    EXPECT_EQ(sheet("05"), QStringList({"U0002 220 Acquisto Rif. F.12 ***IVA*** #1001 15/3"}));
    EXPECT_EQ(sheet("06"), QStringList({"E0001 1220 Acquisto Rif. F.12 (Tot) #1002 15/3"}));
    EXPECT_EQ(sheet("01"), QStringList({"U0003 1220 Acquisto Rif. F.12 (Saldo) #1003 15/3"}));
    EXPECT_EQ(NextJournalProgressive, 1004);
    EXPECT_EQ(dialogs().texts(), QStringList({"Registrazione effettuata"}));
    EXPECT_TRUE(GetSessionLogBuffer(kLogAreaJournal)
                    .contains("Reg. multipla [04  Acquisti-U0001:1 000,00/05  IVA-U0002:220,00/"
                              "06  Fornitori-E0001:1 220,00/01  Cassa-U0003:1 220,00/] {PN=1000-1003}"));
    EXPECT_TRUE(GetSessionLogBuffer(kLogAreaMain).contains("<061> Reg. multipla ["));

    // The model list and the list of the year in the box, not of the registration.
    ASSERT_EQ(listCalls.size(), 2u);
    const QString stored = MultiAccountKindState(kMultiAccountDocuments);
    EXPECT_TRUE(stored.startsWith("Acquisto|15/03/2024|F.12|S|1 000,00|04|U0001|S|22|220,00|05|U0002|")) << stored.toStdString();
    EXPECT_EQ(listCalls[0].listId, kMultiAccountModelListId);
    EXPECT_EQ(listCalls[1].listId, 2023);
    EXPECT_EQ(listCalls[0].text, stored);
    EXPECT_EQ(listCalls[1].text, stored);
    EXPECT_EQ(MultiAccountKindState(kMultiAccountOther), "");
    // The active account is the caller's again.
    EXPECT_EQ(ActiveAccountNumber, "03");
    EXPECT_EQ(ActiveAccountName, "Varie");
}

// The no-note box, a transfer, and the progressive numbers shown when the settings ask for them.
TEST_F(MultiAccountPostingTest, TransfersAndAnnotationsWithoutSuffix)
{
    ShowJournalProgressive = true;
    TFormRegMultipla& f = open();
    clickKind(kMultiAccountTransfers);
    f.CheckBox_succ->setChecked(true);
    type(f.EditT1, "Prelievo");
    type(f.EditA1, "100");
    f.EditA2->setText("U0001");
    f.EditE2->setText("E0009");
    test::RealClick(f.BitBtn1);
    EXPECT_TRUE(f.isVisible());  // "Reg. in successione"
    EXPECT_EQ(f.EditT1->text(), "Prelievo");
    EXPECT_EQ(sheet("01"), QStringList({"U0001 100 Prelievo (Imp) #1000 15/3"}));
    EXPECT_EQ(sheet("02"), QStringList({"E0009 100 Prelievo (Saldo) #1001 15/3"}));
    EXPECT_EQ(dialogs().texts(), QStringList({"Registrazioni di Prima Nota effettuate dal 1000 al 1001"}));

    // "Altro" with the no-note box: the annotation is the base alone; B is "(Imp)" outside "Documenti".
    dialogs().Clear();
    clickKind(kMultiAccountOther);
    f.CheckBox2->setChecked(true);
    f.EditT1->setText("Giroconto");
    f.EditT2->setText("R7");
    f.EditA1->setText("10");
    f.EditA2->setText("U0001");
    f.EditB1->setText("20");
    f.EditB2->setText("E0009");
    f.CheckBoxE1->setChecked(false);
    f.UpdateMultiAccountVisibility();
    test::RealClick(f.BitBtn1);
    EXPECT_EQ(sheet("02"), QStringList({"E0009 100 Prelievo (Saldo) #1001 15/3", "U0001 10 Giroconto Rif. R7 #1002 15/3",
                                        "E0009 20 Giroconto Rif. R7 #1003 15/3"}));
    f.CheckBox2->setChecked(false);
    f.CheckBoxA1->setChecked(false);
    test::RealClick(f.BitBtn1);
    EXPECT_EQ(sheet("02").last(), "E0009 20 Giroconto Rif. R7 (Imp) #1004 15/3");
}

// Nothing ticked: nothing posted, yet the operation is reported, logged and listed.
TEST_F(MultiAccountPostingTest, AllLinesUntickedPostNothingButReportAndList)
{
    TFormRegMultipla& f = open();
    f.CheckBox1->setChecked(false);
    for (int i = 0; i < TFormRegMultipla::kLines; ++i)
        f.LineTick(i)->setChecked(false);
    f.EditT1->setText("Nota");
    test::RealClick(f.BitBtn1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(dialogs().texts(), QStringList({"Registrazione effettuata"}));
    EXPECT_TRUE(GetSessionLogBuffer(kLogAreaJournal).contains("Reg. multipla [] {PN=1000-999}"));
    EXPECT_FALSE(QDir(path("Dati/Archivi")).entryList({"M03*"}).size());
    // "Aggiorna in elenco" off: only the yearly list.
    ASSERT_EQ(listCalls.size(), 1u);
    EXPECT_EQ(listCalls[0].listId, 2024);

    // Without "Tipo Operazione" nothing is listed; "Agg.Elenco" still adds to the model list.
    listCalls.clear();
    f.show();
    f.EditT1->clear();
    f.CheckBox1->setChecked(true);
    f.BitBtn1Click();
    EXPECT_TRUE(listCalls.empty());
    test::RealClick(f.Button_ae);
    ASSERT_EQ(listCalls.size(), 1u);
    EXPECT_EQ(listCalls[0].listId, kMultiAccountModelListId);
    EXPECT_EQ(listCalls[0].text, f.BuildMultiAccountRegistrationText());
    EXPECT_EQ(dialogs().last().request.text, "Elenco aggiornato");
}

struct MissingCase {
    int line;
    bool blankCode;  // else the account
};

class MultiAccountValidationTest : public MultiAccountPostingTest, public testing::WithParamInterface<MissingCase> {};

// A ticked line needs both its account and its code; amounts are not checked.
TEST_P(MultiAccountValidationTest, ATickedLineWithoutCodeOrAccountStopsThePosting)
{
    const MissingCase c = GetParam();
    TFormRegMultipla& f = open();
    clickKind(kMultiAccountDocuments);
    f.CheckBoxD1->setChecked(true);
    for (int i = 0; i < TFormRegMultipla::kLines; ++i)
        f.LineCode(i)->setText("U0001");
    if (c.blankCode)
        f.LineCode(c.line)->setText(" ");
    else
        f.LineAccount(c.line)->setCurrentIndex(-1);
    test::RealClick(f.BitBtn1);
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: Conti e/o codici movimento non definiti"}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(NextJournalProgressive, 1000);
    EXPECT_TRUE(listCalls.empty());

    // The same line unticked: posted, amounts blank as they are.
    f.LineTick(c.line)->setChecked(false);
    dialogs().Clear();
    test::RealClick(f.BitBtn1);
    EXPECT_EQ(dialogs().texts(), QStringList({"Registrazione effettuata"}));
    EXPECT_EQ(NextJournalProgressive, 1004);
}

INSTANTIATE_TEST_SUITE_P(Lines, MultiAccountValidationTest,
                         testing::Values(MissingCase{1, true}, MissingCase{3, false}, MissingCase{4, true}));

struct ZeroCase {
    bool settling;
    int line;        // the line with amount 0
    bool settledBox;  // its "Agg. I/P" ticked
    bool warned;
};

// The zero-amount warning comes only from D and E posted as collections or payments.
TEST_F(MultiAccountPostingTest, ZeroAmountsWarnOnlyOnSettlementLines)
{
    const ZeroCase cases[] = {
        {false, 0, true, false}, {false, 3, true, true},  {false, 3, false, false},
        {false, 4, true, false},  // E's box is hidden without the collections account
        {true, 4, true, true},   {true, 2, true, false},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.settling << " " << c.line);
        dialogs().Clear();
        AutoUpdateReceiptsPaymentsAccount = c.settling;
        TFormRegMultipla& f = open();
        clickKind(kMultiAccountOther);
        for (int i = 0; i < TFormRegMultipla::kLines; ++i) {
            f.LineTick(i)->setChecked(i == c.line);
            f.LineAmount(i)->setText("5");
            f.LineCode(i)->setText("U0001");
        }
        f.LineAmount(c.line)->setText("");
        f.UpdateMultiAccountVisibility();
        f.CheckBoxPagD1->setChecked(c.line == 3 && c.settledBox);
        f.CheckBoxPagE1->setChecked(c.line == 4 && c.settledBox);
        test::RealClick(f.BitBtn1);
        const QString warning = QStringLiteral("Attenzione. Reg. con importo = 0 su\"")
                                + f.LineAccount(c.line)->currentText() + u'"';
        EXPECT_EQ(dialogs().texts().contains(warning), c.warned) << dialogs().texts().join(" | ").toStdString();
        EXPECT_EQ(dialogs().texts().last(), "Registrazione effettuata");
    }
}

// "Agg. I/P" posts D and E as payments: mirrored on the collections and payments account with its
// code and the note "da", left out with the no-note box.
TEST_F(MultiAccountPostingTest, SettlementLinesAreMirroredAsPayments)
{
    AutoUpdateReceiptsPaymentsAccount = true;
    ReceiptsPaymentsAccount = 3;
    PaymentsMovementCode = "U0003";
    TFormRegMultipla& f = open();
    clickKind(kMultiAccountDocuments);
    f.CheckBox_succ->setChecked(true);
    for (QCheckBox* line : {f.CheckBoxA1, f.CheckBoxB1, f.CheckBoxC1})
        line->setChecked(false);
    f.CheckBoxD1->setChecked(true);
    f.UpdateMultiAccountVisibility();
    f.EditT1->setText("Fattura 5");
    f.EditD1->setText("40");
    f.EditD2->setText("U0001");
    f.EditE1->setText("60");
    f.EditE2->setText("U0001");
    f.CheckBoxPagD1->setChecked(false);
    ASSERT_TRUE(f.CheckBoxPagE1->isChecked());
    test::RealClick(f.BitBtn1);
    f.CheckBox2->setChecked(true);
    f.CheckBoxPagD1->setChecked(true);
    test::RealClick(f.BitBtn1);
    EXPECT_EQ(sheet("01"), QStringList({"U0001 40 Fattura 5 (Acc) #1000 15/3", "U0001 60 Fattura 5 (Saldo) #1001 15/3",
                                        "U0001 40 Fattura 5 #1002 15/3", "U0001 60 Fattura 5 #1003 15/3"}));
    const QStringList mirrored = sheet("03");
    ASSERT_EQ(mirrored.size(), 3);
    EXPECT_TRUE(mirrored[0].startsWith("U0003 60 Fattura 5 (Saldo) da ")) << mirrored[0].toStdString();
    EXPECT_TRUE(mirrored[0].endsWith("Cassa #1001 15/3")) << mirrored[0].toStdString();
    EXPECT_EQ(mirrored[1], "U0003 40 Fattura 5 #1002 15/3");
    EXPECT_EQ(mirrored[2], "U0003 60 Fattura 5 #1003 15/3");
}

// The code chooser works on the line's account, and only when the line has one.
TEST_F(MultiAccountPostingTest, TheCodeChooserUsesTheLinesAccount)
{
    writeFile("Dati/Archivi/GruppiCodMovCodBanca.gmv", "15|ENTRATE\r\n\t1|Versamenti\r\n\t\t12|Contanti\r\n");
    writeFile("Dati/Archivi/CodBanca.cmv", "E1B01\r\nVersamento contanti\r\n");
    MovementCodesView = 1;
    QStringList accounts;
    test::ScriptModalForm<TFormRicCat>([&](TFormRicCat& picker) {
        accounts << ActiveAccountNumber;
        picker.TreeView1->setCurrentItem(picker.TreeView1->topLevelItem(0)->child(0)->child(0));
        picker.ButtonSelezionaClick();
        return picker.result();
    });
    TFormRegMultipla& f = open();  // "Altro": A and B on 02 Banca
    f.ComboBoxB1->setCurrentIndex(-1);
    test::RealClick(f.SpeedButtonB1);
    EXPECT_EQ(accounts, QStringList());
    test::RealDoubleClick(f.EditA2);
    EXPECT_EQ(accounts, QStringList({"02"}));
    EXPECT_EQ(f.EditA2->text(), "E1B01");
    EXPECT_EQ(f.LabelA2->text(), "Versamento contanti");
}

// An amount that is no number posts 0, with one message after all the postings.
TEST_F(MultiAccountPostingTest, UnparsableAmountsPostZeroWithOneMessage)
{
    TFormRegMultipla& f = open();
    clickKind(kMultiAccountOther);
    f.EditA1->setText("dieci");
    f.EditA2->setText("U0001");
    f.EditB1->setText("7");
    f.EditB2->setText("U0001");
    f.EditE1->setText("x");
    f.EditE2->setText("U0001");
    test::RealClick(f.BitBtn1);
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: Dati numerici errati", "Registrazione effettuata"}));
    EXPECT_EQ(sheet("02"), QStringList({"U0001 0 (Imp) #1000 15/3", "U0001 7 (Imp) #1001 15/3"}));
    EXPECT_EQ(sheet("01"), QStringList({"U0001 0 (Saldo) #1002 15/3"}));
}

// A sheet or a month's totals that another station holds is asked about before anything is
// written or held: while the user is asked, the other station can take every sheet and totals of
// the registration, no transaction is open and no record is on disk. A retry posts each line once;
// a refusal leaves nothing: no row, no number taken, no record for the next opening to complete.
TEST_F(MultiAccountPostingTest, ABusySheetIsAskedAboutHoldingNothing)
{
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 2;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    StationNumber = 1;
    StationName = "SERVER";
    const QStringList locks = {"M0300004.24", "SLD00004.24", "M0300005.24", "SLD00005.24", "M0300006.24", "SLD00006.24"};
    struct Case {
        const char* name;
        const char* busy;  // held by station 3 until the question
        int answer;
        const char* question;
        int rows;  // on each sheet afterwards
    };
    const Case cases[] = {
        {"Foglio", "M0300005.24", kAnswerYes, "Il conto 05 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare", 1},
        {"Totali", "SLD00006.24", kAnswerYes, "Il conto 06 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare", 1},
        {"Rifiutata", "M0300004.24", kAnswerNo, "Il conto 04 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().Clear();
        StationNumber = 3;
        StationName = "CASSA";
        ASSERT_TRUE(TakeNamedLock(c.busy));
        StationNumber = 1;
        StationName = "SERVER";
        const int next = NextJournalProgressive;
        test::SeenWhileAsked seen;
        dialogs().QueueScript(test::AnswerAfterLooking(c.answer, seen, locks, {MultiAccountRecordPath()}, c.busy));
        TFormRegMultipla& f = open();
        clickKind(kMultiAccountDocuments);
        f.EditT1->setText(c.name);
        f.EditA1->setText("100");
        f.EditA2->setText("U0001");
        f.EditB1->setText("22");
        f.EditB2->setText("U0002");
        f.EditC1->setText("122");
        f.EditC2->setText("E0001");
        f.CheckBoxE1->setChecked(false);
        test::RealClick(f.BitBtn1);
        const QStringList texts = dialogs().texts();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.first(), c.question);
        EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
        for (const char* account : {"04", "05", "06"})
            EXPECT_EQ(sheet(account).filter(c.name).size(), c.rows) << account;
        EXPECT_EQ(NextJournalProgressive, next + 3 * c.rows);
        EXPECT_FALSE(QFile::exists(MultiAccountRecordPath()));
        // Given up: what stays unposted is said, with the busy sheet and the station that holds it.
        if (c.rows == 0)
            EXPECT_TRUE(texts.last().contains(QStringLiteral("La registrazione multipla ["))
                        && texts.last().contains(QStringLiteral("] non è stata eseguita: "))
                        && texts.last().contains(QStringLiteral(" è in uso dalla postazione N° 3"))
                        && texts.last().endsWith(QStringLiteral("Registrarla di nuovo quando è libero")))
                << texts.join(" | ").toStdString();
        else
            EXPECT_FALSE(texts.join(u'|').contains("Errore")) << texts.join(" | ").toStdString();
        // The next opening finds nothing to complete.
        dialogs().Clear();
        EXPECT_TRUE(CompleteInterruptedMultiAccountPosting());
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(" | ").toStdString();
        form.reset();
    }
}

// Each kind remembers its window from one opening to the next, through the personalisation file.
TEST_F(MultiAccountPostingTest, EachKindRemembersItsStateAcrossOpenings)
{
    int openings = 0;
    QString seen;
    test::ScriptModalForm<TFormRegMultipla>([&](TFormRegMultipla& f) {
        f.show();
        ++openings;
        EXPECT_EQ(f.MultiAccountKind(), kMultiAccountOther);  // every opening
        if (openings == 1) {
            // A kind change does not store the kind that is left.
            f.EditT1->setText("Altro lasciato");
            test::RealClick(f.RadioGroup1Items[kMultiAccountDocuments]);
            f.EditT1->setText("Spesa ricorrente");
            f.EditA1->setText("50,00");
            f.ComboBoxA1->setCurrentIndex(3);
        } else {
            test::RealClick(f.RadioGroup1Items[kMultiAccountDocuments]);
            seen = f.EditT1->text() + u'|' + f.EditA1->text() + u'|' + f.ComboBoxA1->currentText();
        }
        test::RealClick(f.BitBtn2);  // "Annulla"
        return f.result();
    });
    OpenMultiAccountPostingForm();
    EXPECT_EQ(MultiAccountKindState(kMultiAccountOther), "");
    EXPECT_TRUE(MultiAccountKindState(kMultiAccountDocuments).startsWith("Spesa ricorrente|15/03/2024||S|50,00|04|"));
    EXPECT_EQ(ActiveAccountNumber, "03");

    SavePersonalisationFile();
    SetPersonalisationDefaults();
    EXPECT_EQ(MultiAccountKindState(kMultiAccountDocuments), "");
    LoadPersonalisationFile();
    OpenMultiAccountPostingForm();
    EXPECT_EQ(seen, "Spesa ricorrente|50,00|04  Acquisti");
}

// "Elenco" and "Riepilogo" load the chosen row; a row of another kind gives way to that kind's
// remembered state while "Inizializza" is ticked.
TEST_F(MultiAccountPostingTest, RowsChosenFromTheListsAreLoaded)
{
    MultiAccountKindState(kMultiAccountTransfers) =
        fields({"Prelievo ricordato", "01/01/2024", "", "S", "300,00", "01", "U0001", "N", "", "", "", "", "N", "", "",
                "", "N", "", "01/01/2024", "", "", "S", "300,00", "01/01/2024", "02", "E0009", "N", "N", "N", "1"});
    const QString row =
        fields({"Versamento da lista", "01/01/2023", "R9", "S", "80,00", "01", "U0001", "N", "", "", "", "", "N", "", "",
                "", "N", "", "01/01/2023", "", "", "S", "80,00", "01/01/2023", "02", "E0009", "N", "N", "N", "1"});
    TFormRegMultipla& f = open();
    clickKind(kMultiAccountDocuments);
    f.SpinEdit1->setValue(2023);
    listAnswer = row;
    test::RealClick(f.BitBtn4);
    ASSERT_EQ(listCalls.size(), 1u);
    EXPECT_EQ(listCalls[0].caption, "Riepilogo Registrazioni");
    EXPECT_EQ(listCalls[0].listId, 2023);
    EXPECT_TRUE(f.CheckBox_iniz->isChecked());
    EXPECT_EQ(f.MultiAccountKind(), kMultiAccountTransfers);
    EXPECT_EQ(f.EditT1->text(), "Prelievo ricordato");
    EXPECT_EQ(f.GroupBox4_Part->title(), " Conto di Uscita (Prelievo) ");

    // "Elenco" unticks "Inizializza": the row itself is loaded.
    clickKind(kMultiAccountDocuments);
    test::RealClick(f.BitBtn3);
    EXPECT_EQ(listCalls.back().caption, "Elenco Descrizioni");
    EXPECT_EQ(listCalls.back().listId, kMultiAccountModelListId);
    EXPECT_FALSE(f.CheckBox_iniz->isChecked());
    EXPECT_EQ(f.MultiAccountKind(), kMultiAccountTransfers);
    EXPECT_EQ(f.EditT1->text(), "Versamento da lista");
    EXPECT_EQ(f.EditT2->text(), "R9");
    EXPECT_EQ(f.LabelE2->text(), "Versamento contanti");

    // Closing the list without a choice changes nothing.
    listAnswer.clear();
    test::RealClick(f.BitBtn3);
    EXPECT_EQ(f.EditT1->text(), "Versamento da lista");
}

// "Default" and "Azzera" ask first.
TEST_F(MultiAccountPostingTest, DefaultAndClearAskFirst)
{
    TFormRegMultipla& f = open();
    clickKind(kMultiAccountDocuments);
    f.EditT1->setText("Da tenere");
    f.EditB2->setText("U0002");
    dialogs().QueueAnswer(kAnswerNo);
    test::RealClick(f.Button2);
    EXPECT_EQ(dialogs().last().request.text, "Confermi azzeramento campi");
    EXPECT_EQ(f.EditT1->text(), "Da tenere");
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(f.Button2);
    EXPECT_EQ(f.EditT1->text(), "");
    EXPECT_EQ(f.EditB2->text(), "");
    EXPECT_EQ(accountPrefixes(f), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(ticks(f), "SSSNS");
    EXPECT_EQ(f.EditB0->text(), "");

    f.EditB2->setText("U0002");
    dialogs().QueueAnswer(kAnswerNo);
    test::RealClick(f.Button1);
    EXPECT_EQ(dialogs().last().request.text, "Confermi impostazionidi default");
    EXPECT_EQ(accountPrefixes(f), QStringList({"", "", "", "", ""}));
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(f.Button1);
    EXPECT_EQ(accountPrefixes(f), QStringList({"04", "05", "06", "01", "01"}));
    EXPECT_EQ(f.EditB2->text(), "U0002");
    EXPECT_EQ(f.LabelB2->text(), "IVA su acquisti");
}

// Without the right to change the journal the window does not open.
TEST_F(MultiAccountPostingTest, RefusedAccessOpensNothing)
{
    AccessControlOn = true;
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 2;
    UserAccounts[2].Name = "ROSSI";
    UserAccounts[2].Rights = QString(60, u'L');
    UserAccounts[2].Rights[ModuleJournal - 1] = u'N';
    test::ExpectNoModalForm();
    OpenMultiAccountPostingForm();
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains("non autorizzato"));
    EXPECT_EQ(MultiAccountKindState(kMultiAccountOther), "");
}

}  // namespace
}  // namespace zel
