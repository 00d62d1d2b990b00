// The receipt: its yearly number, the party's lines, the text cut into rows, and the print through
// the current document, which the caller gets back afterwards.

#include "docflow/receipt_form.h"

#include "archive/column_widths_counters.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/typed_date_edit.h"
#include "documents/document_records.h"
#include "printing/default_layouts.h"
#include "printing/document_print_entry.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>

#include <vector>

namespace zel {
namespace {

// What a print would have used, copied at the moment of the call. The receipt is in the current
// document only during printing and the caller's document returns afterwards, so a later look at
// the globals would find the wrong values.
struct PrintCall {
    QString layout;
    bool preview;
    bool pdf;
    int mode;
    QString name;
    QString numberText;
    QString words;
    double total;
    std::vector<QString> rows;
};

// Gives the receipt an archive with one party and replaces the printing with a recorder, so tests
// can see what would be printed without a printer or a preview window.
class ReceiptTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        archive_ = test::MakeTestArchive(
            {{"Ragione Sociale", 30}, {"Continuazione", 20}, {"Indirizzo", 30}, {"Città", 20}, {"Prov", 2}, {"CAP", 5}});
        // Each role is mapped to the field with its own number. This holds only while the party
        // roles run in the same order as the six fields above, from the name to the postal code.
        for (int role = FieldRole::PartyName; role <= FieldRole::PartyPostalCode; ++role)
            archive_->DAT.CorrCampiDef3[role] = role;
        // The archive's only party. FillReceiptForm is given the archive alone, without a party,
        // and fills the name and address lines from it.
        archive_->PElemtr = test::AppendTestElement(
            *archive_, 1,
            test::MakeTestRecord(*archive_, {{1, "Rossi Srl"}, {2, "di Mario"}, {3, "Via Roma 1"}, {4, "Torino"},
                                             {5, "TO"}, {6, "10100"}}));
        // The recorder keeps a pointer to this fixture, so TearDown must put the real services
        // back before the fixture is gone.
        ReceiptServices().Print = [this](const QString& layout, bool preview, bool pdf, int mode, bool) {
            PrintCall call{layout, preview, pdf, mode, CurrentDocumentHeader.REC.DestFattNom1,
                           CurrentDocumentHeader.REC.ALFN_FATT2, CurrentDocumentHeader.REC.DestMercNom,
                           CurrentDocumentHeader.REC.TOT_FATTURA, {}};
            for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
                call.rows.push_back(row->REC.DSCR);
            prints_.push_back(call);
        };
        // An empty function, so a preview click records its print and opens nothing.
        ReceiptServices().ShowPreview = [] {};
    }
    void TearDown() override
    {
        // The runner, the file chooser and the services are program-wide; left in place, they
        // would answer for the tests that follow.
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        ResetReceiptServices();
        test::ProgramFolderTest::TearDown();
    }
    static std::vector<QString> rowTexts()
    {
        std::vector<QString> texts;
        for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
            texts.push_back(row->REC.DSCR);
        return texts;
    }

    ArchiveDescriptor archive_;
    std::vector<PrintCall> prints_;
};

TEST_F(ReceiptTest, EachOpeningTakesTheYearsNextNumber)
{
    struct Case {
        int year;
        int number;
    };
    // Each year counts by itself: 2027 starts at 1, and going back to 2026 continues with 3.
    // Filling the form is enough to use up a number, as none of these receipts is printed.
    const Case cases[] = {{2026, 1}, {2026, 2}, {2027, 1}, {2026, 3}};
    for (const Case& c : cases) {
        TFormRicevuta form;
        form.FillReceiptForm(archive_.get(), 5, 3, QString(), c.year, 10);
        EXPECT_EQ(form.SpinNumero->value(), c.number) << c.year;
    }

    // A number set by hand becomes the next one, after the question.
    TFormRicevuta form;
    form.FillReceiptForm(archive_.get(), 5, 3, QString(), 2026, 10);
    // The form is shown first because a widget in a hidden window always reports itself as not
    // visible, and the check on the next line would then prove nothing.
    form.show();
    EXPECT_FALSE(form.ButtonAggiornaNumero->isVisible());
    // A number differing from the one given brings up the update button, which writes it to the
    // year's counter once the question is answered.
    form.SpinNumero->setValue(40);
    ASSERT_TRUE(form.ButtonAggiornaNumero->isVisible());
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(form.ButtonAggiornaNumero);
    EXPECT_EQ(dialogs().texts(), QStringList{"Confermi aggiornamento numero progressivo relativo all'anno 2026"});
    TFormRicevuta next;
    next.FillReceiptForm(archive_.get(), 5, 3, QString(), 2026, 10);
    // The number set is the next to be given, so the following receipt gets 40 itself and not 41.
    EXPECT_EQ(next.SpinNumero->value(), 40);
}

// The receipts of a year past a million, and at the counter's end: each shows the number given,
// never an earlier one, and none once the counter has given its last.
TEST_F(ReceiptTest, NumbersNearTheCountersEndAreShownAsGiven)
{
    // The cases depend on their order. The last one sets nothing and finds the counter as the
    // 999999999 before it left it, with no number remaining: the form shows 0 and the message
    // appears.
    const struct {
        int set;      // into the year's counter
        int shown;    // by the next receipt; 0: none
        bool error;
    } cases[] = {{999999, 999999, false}, {1000000, 1000000, false}, {999999999, 999999999, false}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        dialogs().Clear();
        if (c.set > 0)
            SaveNumProgMulti(c.set, QStringLiteral("NP_Ric26"));
        TFormRicevuta form;
        form.FillReceiptForm(archive_.get(), 5, 3, QString(), 2026, 10);
        EXPECT_EQ(form.SpinNumero->value(), c.shown);
        // Checked in both directions: the message must be there when the counter has ended and
        // must be absent in the other cases.
        EXPECT_EQ(dialogs().texts().join(u'|').contains(QStringLiteral("ha esaurito i numeri")), c.error)
            << dialogs().texts().join(u'|').toStdString();
    }
}

TEST_F(ReceiptTest, FormShowsThePartyTheAmountAndTheLayoutButtons)
{
    // A user who cleared the layout name: nothing to print with.
    ReceiptLayoutName.clear();
    TFormRicevuta form;
    // The 5 and the 3 are day and month, which with the year give the 5 March 2026 checked below.
    form.FillReceiptForm(archive_.get(), 5, 3, QStringLiteral("Acconto"), 2026, 1234.5);
    EXPECT_EQ(form.EditNome1->text(), "Rossi Srl");
    EXPECT_EQ(form.EditNome2->text(), "di Mario");
    EXPECT_EQ(form.EditIndirizzo->text(), "Via Roma 1");
    // One line put together from three fields: postal code, city and province.
    EXPECT_EQ(form.EditCitta->text(), "10100 Torino TO");
    EXPECT_EQ(form.EditData->date(), QDate(2026, 3, 5));
    EXPECT_EQ(form.MemoTesto->toPlainText(), "Acconto");
    EXPECT_TRUE(form.EditImportoLettere->text().startsWith("milleduecentotrentaquattro"));
    for (QPushButton* b : {form.ButtonAnteprima, form.ButtonStampa, form.ButtonPdf, form.ButtonModifica})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // Typing a layout name enables the four buttons at once, with no need to leave the field.
    form.EditModulo->setText(QStringLiteral("Ricevuta"));
    for (QPushButton* b : {form.ButtonAnteprima, form.ButtonStampa, form.ButtonPdf, form.ButtonModifica})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();

    // The receipt carries the day typed: one that is no day prints nothing and is named.
    dialogs().Clear();
    // 2026 is not a leap year, so its February ends on the 28th.
    test::TypeOverDateField(form.EditData, QStringLiteral("29/02/2026"));
    test::RealClick(form.ButtonAnteprima);
    EXPECT_EQ(dialogs().texts(),
              QStringList({"Attenzione: Ricevuta del: la data \"29/02/2026\" non esiste, correggerla per continuare"}));
    EXPECT_EQ(QApplication::focusWidget(), form.EditData);
    EXPECT_TRUE(prints_.empty());
    test::TypeOverDateField(form.EditData, QStringLiteral("28/02/2026"));
    test::RealClick(form.ButtonAnteprima);
    // One print in all: the refused click added none, and the same button works as soon as the
    // date is corrected.
    EXPECT_EQ(prints_.size(), 1u);
    EXPECT_EQ(form.EditData->date(), QDate(2026, 2, 28));
}

TEST_F(ReceiptTest, TextBecomesRowsOfSixtyCharactersCutAtBlanks)
{
    struct Case {
        QString text;
        std::vector<QString> rows;
    };
    // Sixteen words of seven letters and "ab": 130 characters on one line.
    QStringList words;
    // The remainder keeps each word at seven characters: the tenth becomes "parola0", where
    // "parola10" would have eight and upset the lengths counted below.
    for (int i = 1; i <= 16; ++i)
        words << QStringLiteral("parola%1").arg(i % 10);
    const QString longLine = words.join(u' ') + QStringLiteral(" ab");
    ASSERT_EQ(longLine.size(), 130);
    // Seven words and six blanks make 55 characters and an eighth would make 63, so the long line
    // breaks after every seventh word. A single line break in the text becomes a blank, an empty
    // line starts a new row, and an empty text gives no rows.
    const Case cases[] = {
        {longLine, {words.mid(0, 7).join(u' '), words.mid(7, 7).join(u' '), words.mid(14).join(u' ') + " ab"}},
        {QStringLiteral("Saldo fattura\nn. 12\n\nGrazie"), {"Saldo fattura n. 12", "Grazie"}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        // Emptied so that each case sees only the rows built from its own text.
        CurrentDocumentRows.clear();
        BuildReceiptRows(c.text, 50);
        EXPECT_EQ(rowTexts(), c.rows) << c.text.toStdString();
        for (const QString& row : rowTexts())
            EXPECT_LE(row.size(), 60);
        // Without rows there is no last row to look at, and tail() could not be used below.
        if (c.rows.empty())
            continue;
        // The amount sits on the last row alone, as quantity 1 at a price of 50. With several rows
        // the first has quantity 0, so the sum is not counted more than once.
        const ARTC* last = CurrentDocumentRows.tail();
        EXPECT_EQ(last->REC.QTA1, 1);
        EXPECT_EQ(last->REC.PRZ, 50);
        EXPECT_EQ(last->Importo3, 50);
        EXPECT_EQ(CurrentDocumentRows.head()->REC.QTA1, c.rows.size() == 1 ? 1 : 0);
    }
}

TEST_F(ReceiptTest, PreviewPrintsWithTheReceiptModeAndGivesTheDocumentBack)
{
    // Stands for a document being worked on when the receipt opens. Kind, year, header and rows
    // are each compared at the end.
    CurrentDocumentKind = 5;
    CurrentDocumentYear = 2024;
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Fornitore in corso");
    AppendTextRow(QStringLiteral("riga del documento"));
    ReceiptLayoutName = QStringLiteral("Ricevuta");
    test::ScriptModalForm<TFormRicevuta>([](TFormRicevuta& form) {
        form.show();
        form.SpinNumero->setValue(7);
        test::RealClick(form.ButtonAnteprima);
        // Changed after the preview: the print must have used the old name, while closing the
        // window keeps the new one.
        form.EditModulo->setText(QStringLiteral("RicevutaA4"));
        test::RealClick(form.ButtonChiudi);
        return form.result();
    });
    // Opens the window, which runs the script above, and returns once it is closed.
    OpenReceiptForm(archive_.get(), 5, 3, QStringLiteral("Incasso fattura 12"), 2026, 100);

    ASSERT_EQ(prints_.size(), 1u);
    const PrintCall& call = prints_[0];
    EXPECT_EQ(call.layout, "Ricevuta.Pdp");
    EXPECT_TRUE(call.preview);
    EXPECT_FALSE(call.pdf);
    EXPECT_EQ(call.mode, 2);
    EXPECT_EQ(call.name, "Rossi Srl");
    // The number is printed with at least two digits, so 7 becomes "07".
    EXPECT_EQ(call.numberText, "07");
    EXPECT_EQ(call.total, 100);
    // The whole part is written in words and the cents follow the slash in figures: 100 gives
    // "cento/00".
    EXPECT_EQ(call.words, "cento/00");
    EXPECT_EQ(call.rows, std::vector<QString>{"Incasso fattura 12"});

    EXPECT_EQ(CurrentDocumentKind, 5);
    EXPECT_EQ(CurrentDocumentYear, 2024);
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Fornitore in corso");
    EXPECT_EQ(rowTexts(), std::vector<QString>{"riga del documento"});
    EXPECT_EQ(ReceiptLayoutName, "RicevutaA4");
}

TEST_F(ReceiptTest, NewInstallationPrintsTheReceiptToPdfWithTheInstalledLayout)
{
    // The program's own printing, on a new installation: no layout was ever chosen.
    ResetReceiptServices();
    ASSERT_GT(InstallDefaultLayouts(), 0);
    const QString pdf = path("Altri/ricevuta.pdf");
    // Answers the request for a file name with the path above. The path is held by reference,
    // which works because the chooser is called only while this test runs.
    InstallFileDialogChooser([&pdf](const FileDialogRequest&) { return std::optional<QString>(pdf); });
    test::ScriptModalForm<TFormRicevuta>([](TFormRicevuta& form) {
        form.show();
        // Enabled although no layout was chosen: the name starts with the default, one of the
        // layouts just installed.
        EXPECT_TRUE(form.ButtonPdf->isEnabled());
        test::RealClick(form.ButtonPdf);
        test::RealClick(form.ButtonChiudi);
        return form.result();
    });
    OpenReceiptForm(archive_.get(), 5, 3, QStringLiteral("Saldo fattura 12"), 2026, 1234.5);

    // Only the offer to show the new file, no error.
    for (const QString& text : dialogs().texts())
        EXPECT_TRUE(text.contains(QStringLiteral("creato"))) << text.toStdString();
    QProcess pdftotext;
    // The page is checked by its text. The last argument sends the text to standard output, from
    // where it is read below; the test needs the pdftotext program to be installed.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    ASSERT_EQ(pdftotext.exitCode(), 0) << pdf.toStdString();
    const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char* text : {"RICEVUTA", "Rossi Srl", "Via Roma 1", "milleduecentotrentaquattro/50", "Saldo fattura 12"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
    // One character that is not a digit may stand between the thousands, or none, so both
    // "1.234,50" and "1234,50" are accepted.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("€ 1\\D?234,50")))) << page.toStdString();
    EXPECT_EQ(ReceiptLayoutName, QString::fromLatin1(kReceiptLayoutName));
}

}  // namespace
}  // namespace zel
