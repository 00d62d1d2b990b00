// The document parameters form: its opening on a kind and series, the controls filled and stored by
// their rules, the questions of "OK", the import and the restore, the kind's e-mail texts.

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/users_rights.h"
#include "documents/document_kinds.h"
#include "documents/series_dialog.h"
#include "documents/document_parameters.h"
#include "printing/document_parameters_form.h"
#include "output/email_texts.h"
#include "printing/print_commands.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>

namespace zel {
namespace {

// The personalisation line of the platform's file dialogs.
constexpr int kStandardFileDialogsLine = 381;

// Fixture of the form tests. A test puts a known record on disk with writeParameters, works the
// form through open, and reads the result back with stored, so the checks see what reached the
// file and not what the controls held. All three helpers change the global current kind and
// series, and they share the global DocumentParameters, so values needed after another helper call
// must be copied first.
class DocumentParametersFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the archive folder below is built on its base().
        ProgramFolderTest::SetUp();
        ArchiveRootFolder = base() + "Dati/";
        CurrentUserNumber = 3;
        TodayYear = 2024;
        // The form needs the archive of the kind's party: with SuppliersArchive empty,
        // ShowDocumentParameters(6) returns false, as the last test shows.
        CustomersArchive = test::MakeTestArchive({{"Nome", 20}}, AClienti7, QStringLiteral("CLIENTI"));
        SuppliersArchive = test::MakeTestArchive({{"Nome", 20}}, AFornitori7, QStringLiteral("FORNITOR"));
        // An articles archive with the CONAI field.
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Conai", 10, 1}}, AArticoli78, QStringLiteral("ARTICOLI"));
        // The 2 matches the place of Conai in the field list above, counting from 1; reordering
        // that list means changing this too.
        ArticlesArchive->DAT.CorrCampiDef3[53] = 2;
    }
    void TearDown() override
    {
        // The runner and the chooser are global and may hold lambdas that refer to a test's local
        // variables, such as the request list of the import test, so they must not outlive the
        // test.
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        CustomersArchive.reset();
        SuppliersArchive.reset();
        ArticlesArchive.reset();
        ProgramFolderTest::TearDown();
    }

    // The file of the kind and series from the defaults changed by edit; modules 2 and 3 are set so
    // that reading it changes nothing.
    void writeParameters(int kind, int series, const std::function<void(DocumentParameterRecord&)>& edit)
    {
        // The file name is asked for by kind alone, so the series has to be made current before
        // the name is formed; that is how series 0 gives SysFatA.dat and series 1 gives
        // SysFatB.dat.
        CurrentDocumentKind = kind;
        SetCurrentSeriesIndex(series);
        ResetDocumentParameters();
        DocumentParameters.PrintModuleName[1] = QStringLiteral("Due");
        DocumentParameters.PrintModuleName[2] = QStringLiteral("Tre");
        // The edit runs after the defaults and the two module names are in place, so a test can
        // override any of them.
        edit(DocumentParameters);
        // A failed ASSERT leaves this helper but not the calling test, which would then go on
        // without its file and with the series still set.
        ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(kind)));
        // Series A becomes current again, so writing the file of series 1 does not decide which
        // series the next step works on.
        SetCurrentSeriesIndex(0);
    }
    // ShowDocumentParameters on series A with the act run on the shown form.
    bool open(int kind, const std::function<void(TFormSysFat&)>& act)
    {
        // Counts the openings: the checks of a test live inside act, and if the form never opened
        // they would be skipped without a failure.
        int shown = 0;
        // The series choice is answered if it appears, as it can with two series, and is no error
        // if it does not. The button number counts from 1 while the series index counts from 0, so
        // button 1 is series A.
        test::ScriptModalForms(test::OnIfShown<TFormBolFat>([](TFormBolFat& series) { series.SeriesButtonClick(1); }),
                               test::OnIfShown<TFormSysFat>([&](TFormSysFat& form) {
                                   ++shown;
                                   act(form);
                               }));
        CurrentDocumentKind = kind;
        SetCurrentSeriesIndex(0);
        // The result tells whether the form was closed with a successful OK; leaving with BitBtn2
        // gives false.
        const bool confirmed = ShowDocumentParameters(kind);
        EXPECT_EQ(shown, 1);
        // The scripted handlers refer to shown and act, which end with this function, so the
        // runner is taken out before returning.
        InstallModalFormRunner(nullptr);
        return confirmed;
    }
    // The stored record of the kind's series A.
    static const DocumentParameterRecord& stored(int kind)
    {
        // Loading works on the current kind and series, so both are set first. The reference
        // returned is to the global record: a later load, reset or opening of the form changes
        // what it shows.
        CurrentDocumentKind = kind;
        SetCurrentSeriesIndex(0);
        LoadCurrentDocumentParameters();
        return DocumentParameters;
    }
};

TEST_F(DocumentParametersFormTest, EditLockOffersTwoOrThreeChoicesByKind)
{
    // The stored value is not the index shown. With two choices a stored 2 appears as index 1, and
    // with three choices a stored 1 appears as index 1.
    writeParameters(2, 0, [](DocumentParameterRecord& p) { p.TransferredEditLock = 2; });
    writeParameters(4, 0, [](DocumentParameterRecord& p) { p.TransferredEditLock = 1; });
    struct Case {
        int kind;
        bool reserved;
        bool twoChoices;
        int index;
        bool enabled;
        int storedAfterOk;
    };
    // In the first row the group is disabled for kind 2 because the reserved commands are off, yet
    // OK must still write back the 2 rather than the index 1. The second row opens the file saved
    // by the first, so a wrong value written there would show up again here.
    const Case cases[] = {
        {2, false, true, 1, false, 2},
        {2, true, true, 1, true, 2},
        {4, false, false, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ReservedCommandsEnabled = c.reserved;
        EXPECT_TRUE(open(c.kind, [&](TFormSysFat& f) {
            EXPECT_EQ(f.Shows(f.RadioGroup_ModCt), c.twoChoices);
            EXPECT_EQ(f.Shows(f.RadioGroup_ModTr), !c.twoChoices);
            RadioGroupBox* group = c.twoChoices ? f.RadioGroup_ModCt : f.RadioGroup_ModTr;
            EXPECT_EQ(group->itemIndex(), c.index);
            EXPECT_EQ(group->isEnabled(), c.enabled);
            EXPECT_EQ(f.Shows(f.Button_def2), c.reserved);
            f.BitBtn1Click();
        }));
        EXPECT_EQ(stored(c.kind).TransferredEditLock, c.storedAfterOk);
    }
}

TEST_F(DocumentParametersFormTest, WithholdingOverConaiAsksAndNoKeepsConai)
{
    struct Case {
        int answer;
        bool withholding;
        int sundryMode;
    };
    // Withholding and the computed sundry expenses exclude each other. No drops the new tick and
    // keeps mode 2; Yes keeps the tick and sets the mode to 0.
    for (const Case& c : {Case{kAnswerNo, false, 2}, Case{kAnswerYes, true, 0}}) {
        SCOPED_TRACE(c.answer);
        // Written anew for each answer, since OK saves in both rounds and the second must not
        // start from the result of the first.
        writeParameters(1, 0, [](DocumentParameterRecord& p) {
            p.WithholdingEnabled = false;
            p.SundryExpensesMode = 2;
            p.SundryExpensesAmount = 5;
        });
        dialogs().Clear();
        // The answer is queued before the form opens, because the question comes up inside
        // BitBtn1Click, while open is still running.
        dialogs().QueueAnswer(c.answer);
        EXPECT_TRUE(open(1, [](TFormSysFat& f) {
            EXPECT_TRUE(f.Shows(f.RadioGroup1));
            EXPECT_FALSE(f.Shows(f.Edit_Varie)) << "the amount is computed";
            // click() acts as the user's press and emits clicked, which setChecked would not. The
            // expenses group disappears at once, before any question is asked; the question waits
            // for OK.
            f.CheckBox10->click();
            EXPECT_FALSE(f.Shows(f.RadioGroup1));
            EXPECT_TRUE(f.Shows(f.Edit_Rit));
            f.BitBtn1Click();
        }));
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts()[0].contains(
            QStringLiteral("Consenti attivazione Ritenuta d’acconto e disattivazione calcolo Spese e CONAI")));
        const DocumentParameterRecord& p = stored(1);
        EXPECT_EQ(p.WithholdingEnabled, c.withholding);
        EXPECT_EQ(p.SundryExpensesMode, c.sundryMode);
    }
}

TEST_F(DocumentParametersFormTest, ContributionIsShownWithoutSignAndStoredByItsKind)
{
    // The sign of the rate goes with its kind: kind 2 is stored as -8.5 and shown as 8,5 with its
    // radio button ticked, while kind 1 is stored as +8.5.
    writeParameters(1, 0, [](DocumentParameterRecord& p) {
        p.WithholdingEnabled = true;
        p.ContributionRate = -8.5;
        p.ContributionKind = 2;
        p.StampDutyAmount = 2;
    });
    // A figure that cannot be read keeps the form open, named; leaving then keeps the file's value.
    EXPECT_FALSE(open(1, [](TFormSysFat& f) {
        EXPECT_EQ(f.Edit_Contr->text(), QStringLiteral("8,5"));
        EXPECT_TRUE(f.RadioButton_Enasarco->isChecked());
        EXPECT_EQ(f.Edit_Varie->text(), QString()) << "zero shows blank";
        f.Edit_Bolli->setText(QStringLiteral("abc"));
        f.BitBtn1Click();
        EXPECT_FALSE(f.Confirmed);
        EXPECT_EQ(f.CurrentParameterPage(), 10);
        // A refused OK leaves the form open, so the test has to leave it by this button for open
        // to return.
        f.BitBtn2Click();
    }));
    EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral("Errore: Valore numerico errato in \"Spese bolli\": abc")});
    EXPECT_EQ(stored(1).ContributionRate, -8.5);
    EXPECT_EQ(stored(1).StampDutyAmount, 2);

    // This opening starts from the untouched -8.5 of kind 2. The rate is not retyped: changing the
    // radio button alone must turn the stored sign to +8.5.
    EXPECT_TRUE(open(1, [](TFormSysFat& f) {
        f.RadioButton_Inps->setChecked(true);
        f.BitBtn1Click();
    }));
    EXPECT_EQ(stored(1).ContributionRate, 8.5);
    EXPECT_EQ(stored(1).ContributionKind, 1);
}

TEST_F(DocumentParametersFormTest, RatesTakeTheirPercentSignAndOutOfSenseFiguresAreRefusedByName)
{
    // Pointers to members pair the edit box with the record field it fills, so one loop can drive
    // different boxes.
    struct Case {
        QLineEdit* TFormSysFat::*edit;
        const char* typed;
        double DocumentParameterRecord::*field;
        double stored;     // what the file holds afterwards (the old 7 when refused)
        QString refusal;   // the message, empty when saved
    };
    // A trailing percent sign is dropped, with or without a space before it, and both ends of 0 -
    // 100 are accepted. Text that is no number, such as 4,O with a letter O, gets a different
    // message from a number out of range, such as 100,5; both messages name the field and repeat
    // what was typed.
    const Case cases[] = {
        {&TFormSysFat::Edit_Rit, "20%", &DocumentParameterRecord::WithholdingRate, 20, {}},
        {&TFormSysFat::Edit_TraspIva, "22 %", &DocumentParameterRecord::TransportVatRate, 22, {}},
        {&TFormSysFat::Edit_VarieIva, "22%", &DocumentParameterRecord::SundryExpensesVatRate, 22, {}},
        {&TFormSysFat::Edit_Rit, "100", &DocumentParameterRecord::WithholdingRate, 100, {}},
        {&TFormSysFat::Edit_Rit, "0", &DocumentParameterRecord::WithholdingRate, 0, {}},
        {&TFormSysFat::Edit_Rit, "4,O", &DocumentParameterRecord::WithholdingRate, 7,
         "Errore: Valore numerico errato in \"Ritenuta d'Acc. %\": 4,O"},
        {&TFormSysFat::Edit_Rit, "-4", &DocumentParameterRecord::WithholdingRate, 7,
         "Errore: Valore fuori da 0 - 100 in \"Ritenuta d'Acc. %\": -4"},
        {&TFormSysFat::Edit_Rit, "100,5", &DocumentParameterRecord::WithholdingRate, 7,
         "Errore: Valore fuori da 0 - 100 in \"Ritenuta d'Acc. %\": 100,5"},
        {&TFormSysFat::Edit_TraspIva, "ventidue", &DocumentParameterRecord::TransportVatRate, 7,
         "Errore: Valore numerico errato in \"Trasporto iva %\": ventidue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The old value is 7, which no accepted case types, so a refused figure that leaves 7 in
        // the file cannot be mistaken for a saved one, not even for the accepted 0.
        writeParameters(1, 0, [](DocumentParameterRecord& p) {
            p.WithholdingEnabled = true;
            p.WithholdingRate = 7;
            p.TransportVatRate = 7;
            p.SundryExpensesVatRate = 7;
        });
        dialogs().Clear();
        const bool saved = open(1, [&c](TFormSysFat& f) {
            (f.*c.edit)->setText(QString::fromUtf8(c.typed));
            f.BitBtn1Click();
            // After a refusal the form is still open and must be left without saving; after a
            // successful OK this step must not run.
            if (!f.Confirmed)
                f.BitBtn2Click();
        });
        EXPECT_EQ(saved, c.refusal.isEmpty());
        EXPECT_EQ(stored(1).*c.field, c.stored);
        EXPECT_EQ(dialogs().texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
    }
}

TEST_F(DocumentParametersFormTest, StockControlsFollowMagazzino)
{
    writeParameters(2, 0, [](DocumentParameterRecord& p) {
        p.PostStockOnPrint = true;
        p.StockDdtAsInvoice = true;
    });
    EXPECT_TRUE(open(2, [](TFormSysFat& f) {
        EXPECT_TRUE(f.Shows(f.CheckBox_DdtFatt));
        EXPECT_EQ(f.CheckBox_Mag->text(), QStringLiteral("Q.tà+Magazzino"));
        // Unticking this box changes the caption of the other one, and ticking it again two lines
        // below restores the starting state for the next check.
        f.CheckBox_DdtFatt->click();
        EXPECT_EQ(f.CheckBox_Mag->text(), QStringLiteral("Quantità Attuale"));
        f.CheckBox_DdtFatt->click();
        // Unticking the stock box hides the boxes that depend on it but leaves their ticks alone,
        // so ticking it again can bring the earlier choice back.
        f.CheckBox_Mag->click();
        EXPECT_FALSE(f.Shows(f.CheckBox_DdtFatt));
        EXPECT_TRUE(f.CheckBox_DdtFatt->isChecked()) << "hidden, not unticked";
        EXPECT_FALSE(f.Shows(f.CheckBox_SoloImm));
        f.BitBtn1Click();
    }));
    // The hidden box was still ticked when OK was pressed, yet false is stored: saving goes by the
    // rule between the two settings, not by the tick alone.
    EXPECT_FALSE(stored(2).PostStockOnPrint);
    EXPECT_FALSE(stored(2).StockDdtAsInvoice);
}

TEST_F(DocumentParametersFormTest, ImportTakesEffectOnlyWithOk)
{
    writeParameters(1, 0, [](DocumentParameterRecord& p) { p.DocumentTitle = QStringLiteral("Serie A"); });
    writeParameters(1, 1, [](DocumentParameterRecord& p) { p.DocumentTitle = QStringLiteral("Serie B"); });
    CurrentDocumentKind = 1;
    // The import button needs more than one series; with a single one it stays hidden, as the test
    // of the mail texts checks.
    SetSeriesCount(2);
    PersonalisationFlag(kStandardFileDialogsLine) = true;
    std::vector<FileDialogRequest> requests;
    // Stands in for the file dialog: it notes the request and answers with the file of series B.
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        requests.push_back(request);
        return base() + "Dati/SysFatB.dat";
    });
    // Taken after both files are written, as the exact bytes that a cancelled import must leave in
    // place.
    const QByteArray before = readFile(QStringLiteral("Dati/SysFatA.dat"));
    struct Case {
        bool fromFile;
        bool ok;
    };
    // The round with OK comes last because it overwrites the file of series A, which the two
    // cancelled rounds compare with the bytes read before.
    for (const Case& c : {Case{true, false}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(c.fromFile);
        SCOPED_TRACE(c.ok);
        dialogs().Clear();
        dialogs().QueueAnswer(kAnswerYes);
        EXPECT_EQ(open(1, [&c](TFormSysFat& f) {
            EXPECT_TRUE(f.Shows(f.Button_imp));
            f.CheckBox_DaFile->setChecked(c.fromFile);
            f.Button_impClick();
            // Importing from series B may read another series' file, but the form must go on
            // editing series A, or OK would save to the wrong file.
            EXPECT_EQ(GetCurrentSeriesIndex(), 0) << "the current series stays";
            EXPECT_EQ(f.Edit1_Tit->text(), QStringLiteral("Serie B"));
            c.ok ? f.BitBtn1Click() : f.BitBtn2Click();
        }), c.ok);
        if (!c.fromFile) {
            EXPECT_TRUE(dialogs().texts().value(0).contains(QStringLiteral("Confermi importazione dati del bollettario B")));
        }
        // Leaving without OK must also put the record in memory back to series A, although the
        // controls were already showing series B.
        EXPECT_EQ(DocumentParameters.DocumentTitle, c.ok ? QStringLiteral("Serie B") : QStringLiteral("Serie A"));
        if (!c.ok) {
            EXPECT_EQ(readFile(QStringLiteral("Dati/SysFatA.dat")), before);
        }
    }
    // Of the three rounds just the one with the file box ticked may open the file dialog; the
    // others take the series directly, after a question.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, QStringLiteral("File parametri da importare"));
}

TEST_F(DocumentParametersFormTest, OkSavesTheKindsMailTexts)
{
    writeParameters(4, 0, [](DocumentParameterRecord&) {});
    EXPECT_TRUE(open(4, [](TFormSysFat& f) {
        EXPECT_EQ(f.Edit_Ogg->text(), QStringLiteral("Invio Preventivo in Pdf"));
        EXPECT_TRUE(f.RichEdit_Mail->toPlainText().startsWith(QStringLiteral("Gentile Cliente,")));
        EXPECT_FALSE(f.Shows(f.Button_imp)) << "one series";
        f.Edit_Ogg->setText(QStringLiteral("Il preventivo"));
        f.CheckBox_Ccn->setChecked(true);
        f.Edit_Ccn->setText(QStringLiteral("archivio@ditta.it"));
        f.RichEdit_Mail->setPlainText(QStringLiteral("Buongiorno"));
        f.BitBtn1Click();
    }));
    // The name of the mail settings file is asked for without a kind, so it depends on the current
    // one, which is set here before reading back.
    CurrentDocumentKind = 4;
    QString subject, body;
    // The subject and body come back through the arguments, while the blind copy is checked in the
    // global MailTexts.
    LeggiDatiEmail(GetDocumentMailSettingsFile(), subject, body);
    EXPECT_EQ(subject, QStringLiteral("Il preventivo"));
    EXPECT_EQ(body, QStringLiteral("Buongiorno"));
    EXPECT_TRUE(MailTexts.bccOn);
    EXPECT_EQ(MailTexts.bcc, QStringLiteral("archivio@ditta.it"));
}

TEST_F(DocumentParametersFormTest, RulesFollowKindAndValues)
{
    // The record holds a pair that the form does not allow, references by document (mode 1)
    // together with grouping of equal articles, to show that OK clears the second.
    writeParameters(5, 0, [](DocumentParameterRecord& p) {
        p.TransferReferencesMode = 1;
        p.TransferGroupEqualArticles = true;
        p.DetailDiscountSource = 5;
        p.QuantityDiscountGroups = 1;
        p.PrintModulesMask = 8 | 1;
        p.DefaultPrintModule = 2;
    });
    EXPECT_TRUE(open(5, [](TFormSysFat& f) {
        EXPECT_EQ(f.CheckBox_Eco->text(), QStringLiteral("Estratto Conto Fornitore"));
        EXPECT_EQ(f.RadioGroup_Filt1->title(), QStringLiteral(" Pagate "));
        EXPECT_EQ(f.RadioGroup_Filt1->items().value(0), QStringLiteral("tutte"));
        EXPECT_TRUE(f.Shows(f.SpinEdit1_scf));
        EXPECT_FALSE(f.Shows(f.RadioGroup6)) << "no personal price lists for suppliers";
        EXPECT_FALSE(f.Shows(f.CheckBox5_Raggr));
        EXPECT_FALSE(f.Shows(f.Edit_Sc[3])) << "three groups";
        EXPECT_EQ(f.Label_Sc[1]->text(), QStringLiteral("fra 1/2 e 1 conf."));
        // With mask 9 the modules 2, 3 and 6 start ticked and 1, 4 and 5 unticked; the names given
        // to modules 2 and 3 by writeParameters are part of this starting point.
        const bool ticks[] = {false, true, true, false, false, true};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(f.CheckBox_St[i]->isChecked(), ticks[i]) << "module " << i + 1;
        EXPECT_EQ(f.GetDefaultPrintModuleNumber(), 2);
        f.RadioGroup5->setItemIndex(0);
        // The index is set from code, so the signal of a user's click is sent by hand to make the
        // form refresh the controls that depend on it.
        emit f.RadioGroup5->itemClicked(0);
        EXPECT_TRUE(f.Shows(f.CheckBox5_Raggr));
        EXPECT_TRUE(f.Shows(f.CheckBox_TrNum));
        EXPECT_FALSE(f.Shows(f.SpinEdit_RifRiga));
        // Back to mode 1, this time without sending the click, so the check on the stored grouping
        // rests on what OK does.
        f.RadioGroup5->setItemIndex(1);
        // Module 2 is also the default one. Unticking it leaves the mask at 9, so its state is not
        // kept there, and the default must move on to module 3, which is still ticked.
        f.CheckBox_St[1]->setChecked(false);
        f.BitBtn1Click();
    }));
    const DocumentParameterRecord& p = stored(5);
    EXPECT_FALSE(p.TransferGroupEqualArticles) << "never with references by document";
    EXPECT_EQ(p.PrintModulesMask, 8 | 1);
    EXPECT_EQ(p.DefaultPrintModule, 3);
}

TEST_F(DocumentParametersFormTest, TreeReachesEveryPageAndTypedAnswersAreStored)
{
    writeParameters(1, 0, [](DocumentParameterRecord& p) { p.ExtraDataQuestion[0] = QStringLiteral("Pagamento"); });
    EXPECT_TRUE(open(1, [](TFormSysFat& f) {
        EXPECT_EQ(f.CurrentParameterPage(), 10);
        std::vector<int> reached;
        for (QTreeWidgetItemIterator it(f.TreeView1); *it; ++it) {
            f.TreeView1->setCurrentItem(*it);
            reached.push_back(f.CurrentParameterPage());
            EXPECT_EQ(f.Label_Titolo->text(), (*it)->text(0));
        }
        // The tree may order its pages differently from kParameterPages, so the numbers are sorted
        // before comparing. A page missing from the tree, or reached twice, makes the lists
        // differ.
        std::sort(reached.begin(), reached.end());
        EXPECT_EQ(reached, std::vector<int>(kParameterPages.begin(), kParameterPages.end()));
        EXPECT_FALSE(f.ShowParameterPage(15));

        // Keyboard focus and the visibility check below need a window that is really shown.
        f.show();
        f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(1)->child(0));
        // A failed ASSERT here leaves the lambda alone; the typing is skipped and the checks after
        // open still run.
        ASSERT_EQ(f.CurrentParameterPage(), 12);
        QTableWidget* grid = f.StringGrid1;
        grid->setFocus();
        // Row 0 is the first question. Column 2 holds its default answer and column 4 the warning
        // for an empty answer, where a typed s is stored as true.
        grid->setCurrentCell(0, 2);
        test::RealKeyClicks(grid, QStringLiteral("Bonifico"));
        // Enter has to end the editing of the cell so that the text reaches the grid before OK
        // reads it.
        test::RealKeyClick(grid, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible()) << "Enter in the grid does not close the form";
        grid->setCurrentCell(0, 4);
        test::RealKeyClicks(grid, QStringLiteral("s"));
        test::RealKeyClick(grid, Qt::Key_Return);
        f.BitBtn1Click();
    }));
    const DocumentParameterRecord& p = stored(1);
    EXPECT_EQ(p.ExtraDataDefaultAnswer[0], QStringLiteral("Bonifico"));
    EXPECT_TRUE(p.ExtraDataWarnIfEmpty[0]);
    EXPECT_EQ(p.ExtraDataQuestion[0], QStringLiteral("Pagamento"));
}

TEST_F(DocumentParametersFormTest, RestoreAsksAndRefillsTheDefaults)
{
    // The restore button is shown just when the reserved commands are enabled, as the first test
    // checks.
    ReservedCommandsEnabled = true;
    writeParameters(3, 0, [](DocumentParameterRecord& p) { p.DocumentTitle = QStringLiteral("Mio ordine"); });
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_FALSE(open(3, [](TFormSysFat& f) {
        EXPECT_EQ(f.Label_Giorni->text(), QStringLiteral("Giorni necessari per la consegna dell'ordine"));
        f.Button_def2Click();
        // The restore refills the record in memory and the controls together, but not the file:
        // leaving without OK keeps the custom title on disk.
        EXPECT_EQ(f.Edit1_Tit->text(), DocumentParameters.DocumentTitle);
        EXPECT_NE(f.Edit1_Tit->text(), QStringLiteral("Mio ordine"));
        f.BitBtn2Click();
    }));
    EXPECT_TRUE(dialogs().texts().value(0).contains(QStringLiteral("Confermi \"Ripristino\" parametri di default")));
    EXPECT_EQ(stored(3).DocumentTitle, QStringLiteral("Mio ordine"));
}

TEST_F(DocumentParametersFormTest, RefusedWithoutThePartyArchive)
{
    // Kind 6 is a supplier kind. The customers archive is still present, so the refusal comes from
    // the missing suppliers alone.
    SuppliersArchive.reset();
    test::ExpectNoModalForm();  // no form without the archive
    EXPECT_FALSE(ShowDocumentParameters(6));
}

}  // namespace
}  // namespace zel
