// The header form "Dati testata documento": loading a header, editing it with real clicks and keys,
// storing it back (type, discounts, contribution, the working year, numeric errors), the change
// rule and the exit steps.

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/window_positions.h"
#include "documents/detail_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/header_form.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/window_reopening.h"

#include <QButtonGroup>
#include <QTest>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

// Fixture for the header form, a single instance shared by the tests. Data goes round in three
// steps: open fills the global header record, SetHeaderFormCaptions copies the record and
// parameters to the form, and TransferHeaderForm writes the form back to the record. A test that
// changes the record or a parameter has to fill the form again to see the effect.
class HeaderFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // A fixed today keeps the tests independent of the clock. The reset for the next document
        // takes its date from here.
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        // Tests start from an ordinary invoice; those about another kind call open again.
        open(1);
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        // The form outlives the test, so one left visible by a failed script would disturb the
        // next test's opening.
        if (HeaderFormInstance().isVisible())
            HeaderFormInstance().hide();
        test::ProgramFolderTest::TearDown();
    }

    // A sample document of the kind: number 7 of 3 April 2024 for "Rossi Srl", transport 12,50.
    void open(int kind, int subtype = 11)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        CurrentDocumentNumber = 7;
        SetCurrentSeriesIndex(0);
        // Parameters and header are cleared before the sample is filled in, so nothing from an
        // earlier document stays. This also means that a test has to set its parameters after
        // calling open, not before.
        ResetDocumentParameters();
        ClearDocumentHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = 7;
        h.NUM_FATT = 7;
        // The number is kept both as a figure and as text, the text with a leading zero: 7 and
        // "07".
        h.ALFN_FATT2 = QStringLiteral("07");
        h.NomeDoc = QStringLiteral("Fattura");
        h.DGG = 3;
        h.DMM = 4;
        h.DAA = 2024;
        h.DestFattNom1 = QStringLiteral("Rossi Srl");
        h.DestFattInd = QStringLiteral("Via Roma 1");
        h.TrasportoDoc = 12.5;
        h.SPEBOLLI = 2;
        // The record holds the subtype in one byte, hence the cast from the int parameter.
        h.TipoDocForn2 = std::uint8_t(subtype);
        CurrentDocumentHeader.Stato2 = 'N';
    }

    // The tests reach the form through this even when it is not shown, since its fields are filled
    // without a window.
    static TFormMfat1& form() { return HeaderFormInstance(); }

    // Shows the form through the modal runner, runs act on it and returns the session's new state.
    int show(int state, const std::function<void(TFormMfat1&)>& act)
    {
        // The script is queued first and runs inside ShowHeaderForm. It keeps a copy of act, so it
        // does not depend on the caller's reference.
        test::ScriptModalForm<TFormMfat1>([act](TFormMfat1& form) {
            form.show();
            act(form);
            // An act that clicks an exit button or closes the window has already hidden the form.
            // Hiding is left for those that only look or type.
            if (form.isVisible())
                form.hide();
            return form.result();
        });
        // ShowHeaderForm changes state in place, which is why the parameter itself is returned.
        ShowHeaderForm(state);
        return state;
    }

    // The old text is selected so that the typed keys replace it. The Tab moves the focus away,
    // which is what triggers the checks made on leaving a field.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        test::RealKeyClicks(edit, text);
        test::RealKeyClick(edit, Qt::Key_Tab);
    }
};

TEST_F(HeaderFormTest, ShowsTheSampleInvoiceAndSalvaStoresTheNewTransport)
{
    SetHeaderFormCaptions();
    EXPECT_EQ(form().Edit2->text(), QStringLiteral("07"));
    EXPECT_EQ(form().DateTimePicker1->date(), QDate(2024, 4, 3));
    EXPECT_EQ(form().Edit3->text(), QStringLiteral("Rossi Srl"));
    // The number is shown with a decimal comma and without trailing zeros.
    EXPECT_EQ(form().Edit16->text(), QStringLiteral("12,5"));
    EXPECT_EQ(form().Label1->text(), QStringLiteral("N. prog. 7"));

    // Leaving by BitBtn3 adds 10 to the state, so 1 becomes 11. Before that, one changed field is
    // enough to mark the title and turn the closing button into "Annulla".
    const int state = show(1, [](TFormMfat1& f) {
        typeInto(f.Edit16, QStringLiteral("20"));
        EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral(" [modific.]")));
        EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("Annulla"));
        test::RealClick(f.BitBtn3);
    });
    EXPECT_EQ(state, 11);
    // The record is checked after an explicit transfer. The changed transport arrives as 20, and
    // the untouched stamp cost and name have to come through the form and back unaltered.
    TransferHeaderForm(true, false);
    EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.TrasportoDoc, 20);
    EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.SPEBOLLI, 2);
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, QStringLiteral("Rossi Srl"));
    EXPECT_TRUE(HeaderFormState.DocumentModified);
    EXPECT_FALSE(HeaderFormState.HeaderFormActive);
}

TEST_F(HeaderFormTest, ExitStepsFromTheHeaderState)
{
    struct Case {
        const char* how;
        int state;
    };
    // The new state is the old one plus the step of the exit: 1 + 10 = 11 to save, 1 + 2 = 3 for
    // the detail, 1 - 10 = -9 for closing. The title bar and Esc have to count as the closing
    // button does.
    for (const Case& c :
         std::vector<Case>{{"Salva", 11}, {"Dettaglio", 3}, {"Chiudi", -9}, {"window", -9}, {"Esc", -9}}) {
        SetHeaderFormCaptions();
        // The flag is global and outlives a pass. Cleared, it lets each pass start from an
        // unchanged document, whose closing button reads "Chiudi".
        HeaderFormState.DocumentModified = false;
        const QString how = QString::fromLatin1(c.how);
        const int state = show(1, [&](TFormMfat1& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Dati testata Fattura 07 del 03/04/2024 di Rossi Srl"));
            EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("Chiudi"));
            if (how == QStringLiteral("Salva"))
                test::RealClick(f.BitBtn3);
            else if (how == QStringLiteral("Dettaglio"))
                test::RealClick(f.BitBtn4);
            else if (how == QStringLiteral("Chiudi"))
                test::RealClick(f.BitBtn1);
            else if (how == QStringLiteral("Esc"))
                test::RealKeyClick(&f, Qt::Key_Escape);
            else
                f.close();
        });
        EXPECT_EQ(state, c.state) << c.how;
    }
}

// The form moved at its first opening, then closed five times for each way of closing it: it
// comes back where it was moved, and each way takes its own step out of the header.
TEST_F(HeaderFormTest, TheFormComesBackWhereItWasHoweverClosed)
{
    const QRect moved(105, 65, 860, 620);
    // Takes a pointer to a member and not a button, so the button is looked up on the form that is
    // being closed at that moment.
    const auto button = [](QPushButton* TFormMfat1::*which) {
        return test::ClickToClose([which](QWidget& form) { return static_cast<TFormMfat1&>(form).*which; });
    };
    // The steps are the changes of state before they are added to the current one, so they are 10,
    // 2 and -10 and not the states 11, 3 and -9.
    const struct {
        const char* how;
        test::WindowCloser close;
        int step;
    } closes[] = {
        {"Salva", button(&TFormMfat1::BitBtn3), 10},
        {"Dettaglio", button(&TFormMfat1::BitBtn4), 2},
        {"Chiudi", button(&TFormMfat1::BitBtn1), -10},
        {"title bar", test::CloseFromTitleBar(), -10},
        {"Esc", test::PressEscape(), -10},
    };
    const auto open = [] {
        SetHeaderFormCaptions();
        // Cleared at each opening, so the step checked after closing comes from that closing and
        // not from the one before.
        HeaderFormState.HeaderExitDelta = 0;
        return std::unique_ptr<QWidget>(&form());
    };
    const QString file = GetWindowPositionFileName(QStringLiteral("FormMfat1_1") + GetCurrentSeriesLetter());
    for (const auto& close : closes) {
        SCOPED_TRACE(close.how);
        // With no saved position, each way of closing has to write the file itself. Otherwise a
        // way that saves nothing would pass on the file of the previous one.
        QFile::remove(file);
        // Wraps the closing so that the exit step is checked at all five reopenings, not only
        // after the last.
        const test::WindowCloser closeAndStep = [&close](QWidget& window) {
            close.close(window);
            EXPECT_EQ(HeaderFormState.HeaderExitDelta, close.step);
        };
        const std::vector<QRect> frames = test::FramesOverReopenings({open, closeAndStep, false, true}, 5, moved);
        // The count is checked with a fatal assertion because the loop below indexes five frames.
        ASSERT_EQ(frames.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames[i], moved) << "opening " << i + 1;
        EXPECT_TRUE(QFile::exists(file));
    }
}

TEST_F(HeaderFormTest, DocumentTypeItemsAndStoredSubtype)
{
    struct Case {
        int kind, subtype;
        int items;        // 0 for a hidden group
        int chosen;
        int clickItem;    // -1 none
        int stored;
    };
    // Two numberings are in use. With four items the stored subtype is the item itself, so
    // clicking item 3 stores 3. With two items it is 10 plus the item: subtype 11 selects item 1,
    // and clicking item 0 stores 10. The last case has no visible group, and its 0 is stored as
    // 11.
    for (const Case& c : std::vector<Case>{{5, 2, 4, 2, -1, 2},
                                           {5, 0, 4, 0, 3, 3},
                                           {5, 11, 2, 1, -1, 11},
                                           {1, 10, 2, 0, -1, 10},
                                           {1, 11, 2, 1, 0, 10},
                                           {2, 0, 0, -1, -1, 11}}) {
        open(c.kind, c.subtype);
        SetHeaderFormCaptions();
        TFormMfat1& f = form();
        // isHidden tells whether the group itself was hidden, and so works while the form is not
        // on screen; isVisible would be false for all of its parts.
        EXPECT_EQ(f.RadioGroup1->isHidden(), c.items == 0) << c.kind << "/" << c.subtype;
        if (c.items) {
            EXPECT_EQ(f.TypeItemCount(), c.items) << c.kind << "/" << c.subtype;
            EXPECT_EQ(f.RadioGroup1Items->checkedId(), c.chosen) << c.kind << "/" << c.subtype;
        }
        if (c.kind == 5 && c.subtype == 2) {
            EXPECT_EQ(f.RadioGroup1Buttons[2]->text(), QStringLiteral("Fattura Differita"));
        }
        if (c.clickItem >= 0) {
            f.show();
            // The layout is settled before the click, because the position is worked out from the
            // height of the button.
            QCoreApplication::processEvents();
            EXPECT_TRUE(f.RadioGroup1->isEnabled());
            // On the round mark: a radio button takes clicks on its mark and text only.
            QRadioButton* item = f.RadioGroup1Buttons[c.clickItem];
            test::RealClick(item, QPoint(6, item->height() / 2));
            f.hide();
        }
        TransferHeaderForm(true, false);
        EXPECT_EQ(CurrentDocumentHeader.REC.TipoDocForn2, c.stored) << c.kind << "/" << c.subtype;
    }
}

TEST_F(HeaderFormTest, TypeCaptionsForCreditNotesAndElectronicInvoices)
{
    open(1, 11);
    // The captions follow the two flags together: credit note alone, both, then electronic alone.
    // The form is filled again after each change, as the label does not follow the record by
    // itself.
    CurrentDocumentHeader.REC.NotaCreditoOk = true;
    SetHeaderFormCaptions();
    EXPECT_EQ(form().Label8->text(), QStringLiteral("Nota di Credito"));
    EXPECT_EQ(HeaderFormState.DocumentColour, kCreditNoteColour);
    CurrentDocumentHeader.REC.FatturaPaOk = true;
    SetHeaderFormCaptions();
    EXPECT_EQ(form().Label8->text(), QStringLiteral("> > > Nota di Credito El. < < <"));
    CurrentDocumentHeader.REC.NotaCreditoOk = false;
    SetHeaderFormCaptions();
    EXPECT_EQ(form().Label8->text(), QStringLiteral("> > > Fattura El. < < <"));
    EXPECT_EQ(form().Label8->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // The answers of a credit note: even rows in its colour (red E2, green CD, blue FC), odd rows white.
    open(2, 0);
    CurrentDocumentHeader.REC.NotaCreditoOk = true;
    // Two answers are set, so the grid has exactly two rows and one of each background can be
    // checked.
    CurrentDocumentHeader.REC.DOMANDE3[0] = QStringLiteral("Vettore");
    CurrentDocumentHeader.REC.DOMANDE3[1] = QStringLiteral("Porto");
    SetHeaderFormCaptions();
    EXPECT_EQ(form().CheckBox5_NcReso->text(), QStringLiteral("DdT di Reso (Carica la merce)"));
    const QTableWidget* grid = form().StringGrid1;
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(0xE2, 0xCD, 0xFC));
    EXPECT_EQ(grid->item(1, 1)->background().color(), QColor(Qt::white));
    EXPECT_EQ(grid->item(0, 0)->foreground().color(), QColor(128, 0, 0));
    // The first column differs from the second: in the odd row it is darker than white, while the
    // answer beside it is plain white.
    EXPECT_LT(grid->item(1, 0)->background().color().lightness(), QColor(Qt::white).lightness());
}

TEST_F(HeaderFormTest, ElectronicModesDecideTheFlagAndWhatIsShown)
{
    struct Case {
        int mode;
        bool stored;
        bool boxShown;
    };
    // 1 "Si   (sempre)" and 2 "No (fisso)" hide the box; only the first counts a ticked flag.
    for (const Case& c : std::vector<Case>{{0, true, true}, {1, true, false}, {2, false, false}, {3, true, true}}) {
        open(1);
        // The flag is ticked in the record for all four modes, so mode 2 shows the stronger rule:
        // it not only hides the box but turns the stored true into false at the transfer.
        CurrentDocumentHeader.REC.FatturaPaOk = true;
        CurrentDocumentHeader.REC.DOMANDE3[0] = QStringLiteral("Vettore");
        // Set after open, which would otherwise reset it.
        DocumentParameters.ElectronicFlagInit = c.mode;
        UserDocumentParameters.ShowExtraDataInEDocuments = false;
        SetHeaderFormCaptions();
        TFormMfat1& f = form();
        EXPECT_EQ(!f.CheckBox_FtPa->isHidden(), c.boxShown) << c.mode;
        EXPECT_EQ(IsElectronicDocumentChecked(), c.stored) << c.mode;
        // An electronic document hides the extra discount and, unless asked, the answers.
        EXPECT_EQ(f.Edit30->isHidden(), c.stored) << c.mode;
        EXPECT_EQ(f.GroupBox_DtAg->isHidden(), c.stored) << c.mode;
        EXPECT_EQ(f.CheckBox_DtAg->isHidden(), !c.stored) << c.mode;
        TransferHeaderForm(true, false);
        EXPECT_EQ(CurrentDocumentHeader.REC.FatturaPaOk, c.stored) << c.mode;
    }
    // The form still holds the last case, mode 3 with an electronic document, whose answers are
    // hidden. The box is what brings them back on request.
    show(1, [](TFormMfat1& f) {
        test::RealClick(f.CheckBox_DtAg);
        EXPECT_FALSE(f.GroupBox_DtAg->isHidden());
        f.close();
    });
}

TEST_F(HeaderFormTest, DoubleClickOnAVatFieldPicksFromTheArticlesVatTable)
{
    // The table file takes two lines an entry, the code and then its description. With the heading
    // in row 0 of the window, row 2 is the entry with code 10.
    writeFile("Dati/Archivi/ArtIva.tab", "22\r\nAliquota ordinaria\r\n10\r\nAliquota ridotta\r\n");
    NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
    ArticlesArchive->Arita = 5;
    ArticlesArchive->DatiCampi[5].NomeCampo = QStringLiteral("IVA");
    ArticlesArchive->DatiCampi[5].NFTAB = QStringLiteral("ArtIva");
    // The VAT field is found through this correspondence and not by its name. It points to field
    // 5, and that field names the table file without its extension.
    ArticlesArchive->DAT.CorrCampiDef3[5] = 5;
    SetHeaderFormCaptions();
    // Queued before the double click, because the click opens the window and waits for it to
    // close.
    test::ScriptModalForm<TFormTabell>([](TFormTabell& window) {
        window.StringGrid1_Vis->setCurrentCell(2, 0);
        window.BitBtn1Click();
    });
    form().show();
    // The field starts from another valid code, so the 10 found afterwards can only come from the
    // window.
    form().Edit19->setText(QStringLiteral("22"));
    QTest::mouseDClick(form().Edit19, Qt::LeftButton);
    EXPECT_EQ(form().Edit19->text(), QStringLiteral("10"));
    form().hide();
    // The descriptor is global, and freeing it leaves later tests without an articles archive.
    FreeArchiveDescriptor(ArticlesArchive);
}

TEST_F(HeaderFormTest, HiddenHeaderDiscountsAreStoredAsZero)
{
    CurrentDocumentHeader.REC.ScontoPerc1 = 10;
    CurrentDocumentHeader.REC.SCONTO2PERC = 5;
    // With this off and the discounts taken from source 2, the header fields are hidden. Their
    // values then go back as zero, so a discount the user cannot see does not stay in the
    // document.
    AddHeaderDiscountsToRowDiscounts = false;
    DocumentParameters.DetailDiscountSource = 2;
    SetHeaderFormCaptions();
    EXPECT_TRUE(form().Edit13->isHidden());
    TransferHeaderForm(true, false);
    EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.ScontoPerc1, 0);
    EXPECT_EQ(CurrentDocumentHeader.REC.SCONTO2PERC, 0);

    // The transfer above has just zeroed the record, so the discounts are set again before the
    // visible case. There they come through unchanged.
    CurrentDocumentHeader.REC.ScontoPerc1 = 10;
    CurrentDocumentHeader.REC.SCONTO2PERC = 5;
    DocumentParameters.DetailDiscountSource = 1;
    SetHeaderFormCaptions();
    EXPECT_EQ(form().Edit14->text(), QStringLiteral("5"));
    TransferHeaderForm(true, false);
    EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.ScontoPerc1, 10);
    EXPECT_EQ(CurrentDocumentHeader.REC.SCONTO2PERC, 5);
}

TEST_F(HeaderFormTest, DateOfAnotherYearMovesIntoTheWorkingYear)
{
    // 29 February is chosen because 2023 has no such day. Changing only the year would give an
    // invalid date, so the day falls back to the 28th.
    CurrentDocumentHeader.REC.DGG = 29;
    CurrentDocumentHeader.REC.DMM = 2;
    CurrentDocumentHeader.REC.DAA = 2024;
    CurrentDocumentYear = 2023;
    SetHeaderFormCaptions();
    TFormMfat3& detail = DetailFormInstance();
    // The detail form's dates are set to the same day as the document beforehand, so that their
    // move together with it can be seen.
    for (QDateEdit* picker : {detail.DateTimePicker1, detail.DateTimePicker2})
        picker->setDate(QDate(2024, 2, 29));
    TransferHeaderForm(true, true);
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EXPECT_EQ(QDate(h.DAA, h.DMM, h.DGG), QDate(2023, 2, 28));
    EXPECT_EQ(form().DateTimePicker1->date(), QDate(2023, 2, 28));
    // The registration and competence dates of the detail form follow.
    EXPECT_EQ(detail.DateTimePicker1->date(), QDate(2023, 2, 28));
    EXPECT_EQ(detail.DateTimePicker2->date(), QDate(2023, 2, 28));
    // One transfer gives one message, although three dates have changed.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text,
              QStringLiteral("Attenzione! Anno diverso (Anno contabile 2023 data doc. 29/02/2024) la data del documento "
                             "viene modificata."));
    // Without the warning the move is silent.
    dialogs().Clear();
    CurrentDocumentYear = 2022;
    TransferHeaderForm(false, false);
    EXPECT_EQ(CurrentDocumentHeader.REC.DAA, 2022);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(HeaderFormTest, PostedInvoiceIsReadOnlyUntilModifica)
{
    // Posting to stock alone is enough to lock an invoice. Under lock 1 the fields are read-only
    // but CheckBox6 is offered to open them.
    CurrentDocumentHeader.REC.ScaricatoMag = 1;
    DocumentParameters.TransferredEditLock = 1;  // "Sbloccabile"
    SetHeaderFormCaptions();
    EXPECT_FALSE(HeaderFormState.DocumentChangeable);
    EXPECT_TRUE(form().Edit16->isReadOnly());
    EXPECT_FALSE(form().DateTimePicker1->isEnabled());
    EXPECT_FALSE(form().CheckBox6->isHidden());
    show(1, [](TFormMfat1& f) {
        // The click changes the form at once, with no new fill: the fields become writable and the
        // posting box can be used.
        test::RealClick(f.CheckBox6);
        EXPECT_TRUE(HeaderFormState.DocumentChangeable);
        EXPECT_FALSE(f.Edit16->isReadOnly());
        EXPECT_TRUE(f.CheckBox2->isEnabled());
        f.close();
    });

    DocumentParameters.TransferredEditLock = 2;  // "Sempre bloccata"
    // A new fill decides afresh whether the document can be changed, so the unlocking given above
    // does not last. Under lock 2 the box that grants it is hidden too.
    SetHeaderFormCaptions();
    EXPECT_TRUE(form().CheckBox6->isHidden());
    EXPECT_FALSE(HeaderFormState.DocumentChangeable);

    DocumentParameters.TransferredEditLock = 0;  // "Libera"
    SetHeaderFormCaptions();
    EXPECT_TRUE(HeaderFormState.DocumentChangeable);

    // Delivery notes are locked by "Trasferito" too.
    open(2, 0);
    // Set again because open has just reset the parameters to their defaults.
    DocumentParameters.TransferredEditLock = 1;
    CurrentDocumentHeader.REC.TrasfIncass = true;
    SetHeaderFormCaptions();
    EXPECT_EQ(form().CheckBox3->text(), QStringLiteral("Trasferito"));
    EXPECT_FALSE(HeaderFormState.DocumentChangeable);
}

TEST_F(HeaderFormTest, ContributionWithholdingAndNumericErrors)
{
    DocumentParameters.WithholdingEnabled = true;
    DocumentParameters.ContributionKind = 2;  // Enasarco
    // This contribution is kept as a negative rate but shown without its sign. The transfer has to
    // put the sign back: -8,5 is shown as "8,5" and returns as -8.5.
    CurrentDocumentHeader.REC.PercContrb3 = -8.5f;
    CurrentDocumentHeader.REC.PercRitAcc = 20;
    SetHeaderFormCaptions();
    EXPECT_EQ(form().Edit29_Contr->text(), QStringLiteral("8,5"));
    EXPECT_EQ(form().Label23_Contr3->text(), QStringLiteral("Enasarco"));
    // Two fields are spoiled on purpose: text with no number, and a number with two commas. Both
    // are stored as 0, not as their former 12,5 and 2, while the good rates are still stored, and
    // a single message covers both errors.
    form().Edit16->setText(QStringLiteral("abc"));
    form().Edit20->setText(QStringLiteral("1,2,3"));
    TransferHeaderForm(true, false);
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EXPECT_FLOAT_EQ(h.PercContrb3, -8.5f);
    EXPECT_FLOAT_EQ(h.PercRitAcc, 20);
    EXPECT_DOUBLE_EQ(h.TrasportoDoc, 0);
    EXPECT_DOUBLE_EQ(h.SPEBOLLI, 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Dati numerici errati -> nella testata doc")));

    // Without the withholding parameter the rate is not stored and the link asks to switch it on.
    DocumentParameters.WithholdingEnabled = false;
    // The record starts with a rate of 4 and still has it after the transfer: a hidden field does
    // not overwrite what the document already held.
    CurrentDocumentHeader.REC.PercRitAcc = 4;
    SetHeaderFormCaptions();
    EXPECT_TRUE(form().Edit28->isHidden());
    EXPECT_FALSE(form().Label_GestRitAcc->isHidden());
    TransferHeaderForm(true, false);
    EXPECT_FLOAT_EQ(CurrentDocumentHeader.REC.PercRitAcc, 4);
    dialogs().Clear();
    // The answer has to be queued before the handler runs, because the question is asked and
    // answered inside that call.
    dialogs().QueueAnswer(kAnswerYes);
    form().Label_GestRitAccClick();
    EXPECT_EQ(dialogs().last().request.text,
              QStringLiteral("Confermi la gestione della Ritenuta d\u2019acconto su questo e sui prossimi documenti"));
    EXPECT_FALSE(form().Edit28->isHidden());
    // The parameters in memory are wiped and read back from the file, which proves that the "yes"
    // was saved for the next documents and not just applied to this one.
    ResetDocumentParameters();
    ASSERT_TRUE(ReadDocumentParameterFile(GetDocumentParamsFileName(1)));
    EXPECT_TRUE(DocumentParameters.WithholdingEnabled);
}

TEST_F(HeaderFormTest, TaxFieldsWarnOnLeavingAndKeepTheirValues)
{
    SetHeaderFormCaptions();
    show(1, [](TFormMfat1& f) {
        // The box may start ticked or not. If the first click cleared it, the second ticks it
        // again, so the tax fields can be edited either way.
        test::RealClick(f.CheckBox_Mod);
        if (!f.CheckBox_Mod->isChecked())
            test::RealClick(f.CheckBox_Mod);
        // A VAT number has 11 digits, so this one is too short. The tax code below has the right
        // 16 characters but not the pattern of letters and digits, so the check has to look beyond
        // the length.
        typeInto(f.Edit_Piva, QStringLiteral("12345"));
        typeInto(f.Edit_CF, QStringLiteral("123456789012345X"));
        EXPECT_FALSE(f.Edit_Piva->isReadOnly());
        f.close();
    });
    // The messages are joined before the search, so the test does not depend on their order or on
    // further messages.
    EXPECT_TRUE(dialogs().texts().join(u'|').contains(QStringLiteral("Partita IVA errata")));
    EXPECT_TRUE(dialogs().texts().join(u'|').contains(QStringLiteral("Codice Fiscale errato")));
    // The warning does not block or correct: the wrong text stays in the field as typed.
    EXPECT_EQ(form().Edit_Piva->text(), QStringLiteral("12345"));
}

TEST_F(HeaderFormTest, ResetForTheNextDocument)
{
    CurrentDocumentNumber = 8;
    DocumentParameters.ProposeNumberOnInsert = true;
    DocumentParameters.AlphanumericNumbering = true;
    DocumentParameters.NumberSuffix = QStringLiteral("/PA");
    // These belong to the previous document. They are given values here so that the reset can be
    // seen to clear them.
    CurrentDocumentHeader.REC.StampatoDoc3 = 3;
    CurrentDocumentHeader.REC.TipoIncasso = QStringLiteral("Contanti");
    ResetHeaderForNextDocument(true);
    // This refers to the global record and is no copy, so the checks after the second reset read
    // the new values through it.
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EXPECT_EQ(h.NumDoc, 8);
    // The text is built from the current number 8, padded to two digits, and the suffix: "08" and
    // "/PA".
    EXPECT_EQ(h.ALFN_FATT2, QStringLiteral("08/PA"));
    EXPECT_EQ(QDate(h.DAA, h.DMM, h.DGG), QDate(2024, 5, 10));
    EXPECT_EQ(h.StampatoDoc3, 0);
    EXPECT_TRUE(h.TipoIncasso.isEmpty());
    // With no number proposed, both forms of it are left blank, 0 and an empty text, and the
    // suffix is not added on its own.
    DocumentParameters.ProposeNumberOnInsert = false;
    ResetHeaderForNextDocument(false);
    EXPECT_EQ(h.NUM_FATT, 0);
    EXPECT_TRUE(h.ALFN_FATT2.isEmpty());
}

}  // namespace
}  // namespace zel
