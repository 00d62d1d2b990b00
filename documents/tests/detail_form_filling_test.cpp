// The detail form filled from the document: the registration date with the delivery days, the
// totals lock, the payment code's description, the markers of short documents, the options kept
// per side and the utility entries.

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/grid_helpers.h"
#include "core/log_viewer.h"
#include "core/login.h"
#include "core/login_form.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_form_commands.h"
#include "documents/detail_form_filling.h"
#include "documents/detail_form_options.h"
#include "documents/detail_form_utilities.h"
#include "documents/detail_grid.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/header_form.h"
#include "documents/document_parameters.h"
#include "masterdata/tests/sort_dialog_script.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QComboBox>
#include <QTableWidget>
#include <QToolButton>

namespace zel {
namespace {

// Fills the detail form from a document held in memory and checks the resulting labels, fields,
// grid cells and files, mostly without showing the window. open() is the usual start: it resets
// the parameters and the header, gives the document its kind, number and date and prepares the
// form. A test then changes parameters, header or rows, calls the function under test and reads
// the form or the header back. The form, the header and the rows are shared state, so changes made
// before another open() may be lost. Dialogs and printing are answered by scripts or replaced
// services, and archive files lie in the test's own folder.
class DetailFormFillingTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        // The path ends in a slash because file names are appended to it directly.
        ArchiveRootFolder = path("Dati/Archivi/");
        open(1);
    }
    // The modal script goes first, since it can refer to local variables of the finished test.
    // Hiding the form matters only for the tests that showed it.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        if (DetailFormInstance().isVisible())
            DetailFormInstance().hide();
        test::ProgramFolderTest::TearDown();
    }

    // Document 7 of the kind dated 3 April 2024, the form prepared as the session does.
    static TFormMfat3& open(int kind)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        CurrentDocumentNumber = 7;
        ResetDocumentParameters();
        ClearDocumentHeader();
        // Comes after ClearDocumentHeader, which would otherwise wipe the date again.
        setDocumentDate(QDate(2024, 4, 3));
        CurrentDocumentHeader.REC.NomeDoc = QStringLiteral("Preventivo");
        PrepareDetailFormForKind();
        SetDetailDatesAndPostingBoxes();
        return DetailFormInstance();
    }
    static void setDocumentDate(const QDate& d)
    {
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.DGG = std::uint16_t(d.day());
        h.DMM = std::uint16_t(d.month());
        h.DAA = std::uint16_t(d.year());
    }
    // Each row is worth 9: 2 pieces at 5 make 10, less the 10 percent discount. The check of the
    // stored amounts relies on this.
    static void appendRows(int count, const QString& code)
    {
        for (int i = 0; i < count; ++i) {
            ARTC a;
            // Gives the row its starting values, so that only the fields set below differ between
            // tests.
            InitDetailRow(a);
            a.REC.CODART = code;
            a.REC.DSCR = QStringLiteral("Riga");
            a.REC.QTA1 = 2;
            a.REC.PRZ = 5;
            a.REC.SC1 = 10;
            AppendDetailRow(a);
        }
    }
    static QTableWidget* grid() { return DetailFormInstance().JvSg; }
};

TEST_F(DetailFormFillingTest, RegistrationDateFromDeliveryDaysSkipsHolidays)
{
    // A negative number of days means that the user is asked, with the positive value proposed.
    // Zero days leaves a stored date alone.
    struct Case {
        int kind;
        bool inserting;
        int days;
        QDate document;
        QDate stored;    // invalid: none
        int answer;      // -1 no question expected, 0 cancelled, else the days confirmed
        QDate expected;
        const char* caption;
    };
    // In the first row 15 December plus 10 days is the 25th; the 25th and 26th are skipped, giving
    // the 27th. In 2026 the 27th is a Sunday, so the result is the 28th. 9 March 2024 is a
    // Saturday and is accepted, so Saturdays are not skipped. A cancelled question gives the
    // document date.
    const Case cases[] = {
        // 25 and 26 December are holidays; 27 December 2026 is a Sunday.
        {3, true, 10, QDate(2024, 12, 15), {}, -1, QDate(2024, 12, 27), ""},
        {3, true, 10, QDate(2026, 12, 15), {}, -1, QDate(2026, 12, 28), ""},
        {3, true, -10, QDate(2024, 12, 15), {}, 10, QDate(2024, 12, 27), "Giorni necessari per la consegna"},
        {4, true, -10, QDate(2024, 3, 4), {}, 5, QDate(2024, 3, 9), "Di validità del preventivo"},
        {4, true, -10, QDate(2024, 3, 4), {}, 0, QDate(2024, 3, 4), "Di validità del preventivo"},
        // A stored date stays unless the document is new and the kind counts delivery days.
        {4, false, 30, QDate(2024, 3, 4), QDate(2024, 5, 2), -1, QDate(2024, 5, 2), ""},
        {4, true, 0, QDate(2024, 3, 4), QDate(2024, 5, 2), -1, QDate(2024, 5, 2), ""},
        {3, true, 2, QDate(2024, 3, 4), QDate(2024, 5, 2), -1, QDate(2024, 3, 6), ""},
        // Other kinds take the document date.
        {1, true, 10, QDate(2024, 3, 4), {}, -1, QDate(2024, 3, 4), ""},
    };
    for (const Case& c : cases) {
        open(c.kind);
        // Set after open(), which resets the document parameters.
        DocumentParameters.DeliveryDays = c.days;
        HeaderFormState.InsertingDocuments = c.inserting;
        setDocumentDate(c.document);
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // Three zeros in the header stand for no stored date.
        h.RgG = std::uint8_t(c.stored.isValid() ? c.stored.day() : 0);
        h.RgM = std::uint8_t(c.stored.isValid() ? c.stored.month() : 0);
        h.RgA = std::uint16_t(c.stored.isValid() ? c.stored.year() : 0);
        int asked = 0;
        // The script may also go unused, because most cases must not ask. The counter checked
        // below tells whether the dialog appeared.
        test::ScriptModalFormIfShown<TFormLeggiStr>([&](TFormLeggiStr& leggi) {
            ++asked;
            EXPECT_EQ(leggi.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(leggi.Label2->text(), "Giorni");
            // The dialog proposes the days without their sign, so -10 is offered as 10.
            EXPECT_EQ(leggi.SpinEdit2->value(), std::abs(c.days));
            if (c.answer == 0) {
                leggi.BitBtn2Click();
                return int(QDialog::Rejected);
            }
            leggi.SpinEdit2->setValue(c.answer);
            leggi.BitBtn1Click();
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(ComputeRegistrationDate(), c.expected) << c.kind << " " << c.days << " " << c.document.toString().toStdString();
        // An answer of -1 demands no question at all, while 0 or more demands exactly one. An
        // unexpected dialog therefore fails even if the date is right.
        EXPECT_EQ(asked, c.answer < 0 ? 0 : 1) << c.kind << " " << c.days;
    }
}

TEST_F(DetailFormFillingTest, TotalsLockCaptionsAndControls)
{
    // The last three flags say whether the cent box, the rounding field with its label, and the
    // commands for assigning a total can be seen.
    struct Case {
        int kind;
        int lock;
        bool editable;
        std::uint8_t posted;
        bool label;
        const char* labelText;
        const char* title;
        bool cent, rounding, target;
    };
    // Lock 1 hides all three groups and changes both texts. Locks 2 and 3 hide only the rounding
    // field. With lock 0 the label appears because the document cannot be edited. The label's text
    // is compared even where the label itself is hidden.
    const Case cases[] = {
        {1, 1, true, 0, true, "--------->  bloccato  <---------", " Totali BLOCCATI ", false, false, false},
        {1, 0, false, 0, true, "<<<Doc. Protetto>>>", " Modifica Totali ", true, true, true},
        {5, 3, true, 1, false, "<<<Doc. Protetto>>>", " Importi ", true, false, true},
        {2, 2, true, 1, false, "<<<Doc. Protetto>>>", " Modifica Totali ", true, false, true},
    };
    for (const Case& c : cases) {
        TFormMfat3& f = open(c.kind);
        f.CheckBox_CalTot->setChecked(true);
        CurrentDocumentHeader.REC.TpBloccaTot = std::uint8_t(c.lock);
        CurrentDocumentHeader.REC.ScaricatoMag = c.posted;
        DetailFormState.EditPermission = c.editable;
        // Reads the lock, the posting mark and the edit permission, so all three must be set
        // before this call.
        ShowTotalsLockState();
        QLabel* label = DetailTotalsLockLabel();
        ASSERT_NE(label, nullptr);
        // The window is not shown here, so isVisible() would be false for every widget. isHidden()
        // reports the widget's own setting; for the menu action isVisible() already does so.
        EXPECT_EQ(!label->isHidden(), c.label) << c.lock;
        EXPECT_EQ(label->text(), c.labelText) << c.lock;
        EXPECT_EQ(f.GroupBox_Totali->title(), c.title) << c.lock;
        EXPECT_EQ(!f.CheckBox_Cent->isHidden(), c.cent) << c.lock;
        EXPECT_EQ(!f.Edit_ArrtoTot->isHidden(), c.rounding) << c.lock;
        EXPECT_EQ(!f.Label_ArrtoTot->isHidden(), c.rounding) << c.lock;
        EXPECT_EQ(f.AssegnaTotale1->isVisible(), c.target) << c.lock;
        EXPECT_EQ(!DetailTargetTotalButton()->isHidden(), c.target) << c.lock;
    }
    // The permission outlives the test, so it is given back for the following ones.
    DetailFormState.EditPermission = true;
}

TEST_F(DetailFormFillingTest, WholeFormShowsStoredDatesTotalsAndInstalments)
{
    TFormMfat3& f = open(4);
    f.CheckBox_CalTot->setChecked(true);
    // Not to be applied, because the document is not new: 3 April plus 30 days would be 3 May,
    // while the stored date is 2 May.
    DocumentParameters.DeliveryDays = 30;
    HeaderFormState.InsertingDocuments = false;
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.RgG = 2;
    h.RgM = 5;
    h.RgA = 2024;
    h.TpBloccaTot = 1;
    h.TOT_IMPONIBILE = 100;
    h.TOT_IMPOSTA = 22;
    // One cent more than 100 + 22, so the check below can tell the stored total from a recomputed
    // one. The lock set above is what keeps it.
    h.TOT_FATTURA = 122.01;
    h.COPASC9 = 30;
    // The instalments are kept as one text with its parts divided by bars; the date of the first
    // must turn up in column 2 of the first grid row.
    h.sScadDoc = QStringLiteral("1|03/05/2024|122,01|");
    appendRows(2, QStringLiteral("X1"));
    FillDetailFormFromDocument(true);
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(2024, 5, 2));
    EXPECT_EQ(f.DateTimePicker2->date(), QDate(2024, 4, 3));
    EXPECT_TRUE(f.CheckBox_BlcTot->isChecked());
    EXPECT_EQ(f.Edit7_tot->text(), "122,01");
    EXPECT_EQ(f.Edit5_imp->text(), "100,00");
    EXPECT_TRUE(f.CheckBox_Cent->isHidden());
    EXPECT_FALSE(f.AssegnaTotale1->isVisible());
    EXPECT_EQ(f.Edit1->text(), "30");
    EXPECT_EQ(GridCellText(f.JvSg_scad, 1, 2), "03/05/2024");
    // The rows, their stored amounts and the cursor after the last one.
    EXPECT_EQ(GridCellText(grid(), 2, DetailColumnPosition(1)), "X1");
    // Quantity 2 at price 5 with a 10 percent discount: 10 - 1 = 9.
    EXPECT_DOUBLE_EQ(CurrentDocumentRows.head()->Importo3, 9);
    // Two rows are filled, so the cursor waits on the third, where a new row would go.
    EXPECT_EQ(grid()->currentRow(), 3);
}

TEST_F(DetailFormFillingTest, MarkersAndNewMarksOnlyForShortDocuments)
{
    // The archive has its fields but no articles, so the code "NUOVO" cannot be found in it.
    ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 30}}, AArticoli78, QStringLiteral("ARTICOLI"));
    ArticlesArchive->DAT.CorrCampiDef3[1] = 1;
    ArticlesArchive->DAT.CorrCampiDef3[3] = 2;
    // The two counts lie on either side of the limit: with 100 rows the marker is written, with
    // 101 it is left out.
    for (int rows : {100, 101}) {
        open(1);
        // Drops the rows of the previous pass, otherwise the second count would not be exact.
        FreeDetailRows();
        appendRows(rows, QStringLiteral("NUOVO"));
        FillDetailFormFromDocument(false);
        EXPECT_EQ(GridCellText(grid(), rows, kMarkerColumn), rows <= 100 ? "3" : "") << rows;
        // The "New" mark does not depend on the number of rows; it is expected in both passes.
        EXPECT_EQ(GridCellText(grid(), rows, 0), "New") << rows;
        EXPECT_EQ(grid()->currentRow(), rows + 1);
    }
    // A read-only document gets no "New" marks.
    DetailFormState.EditPermission = false;
    FreeDetailRows();
    appendRows(1, QStringLiteral("NUOVO"));
    FillDetailFormFromDocument(false);
    // Column 0 then shows the plain row number, although the code is still unknown.
    EXPECT_EQ(GridCellText(grid(), 1, 0), "1");
    DetailFormState.EditPermission = true;
}

TEST_F(DetailFormFillingTest, PaymentDescriptionFillsOnlyAnEmptyAnswerUnlessPicked)
{
    QFile table(ArchiveRootFolder + "ScadFat1.tab");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // The table alternates a line with the code and a line with its description.
    table.write("30\r\nRimessa diretta 30 gg\r\n60\r\nRi.Ba. 60 gg\r\n");
    // Closed before anything reads it, so that the text is really on disk.
    table.close();
    EXPECT_EQ(GetDueDatesTableFile(), "ScadFat1.tab");
    struct Case {
        int answerNumber;
        const char* before;
        bool picked;
        const char* after;
    };
    // The answer number counts from 1, so 5 means RISPOSTE3[4], and 0 means that no answer takes
    // the description. "Bonifico" survives a mere display of the code but gives way when the user
    // has picked the code.
    const Case cases[] = {
        {5, "", false, "Rimessa diretta 30 gg"},
        {5, "Bonifico", false, "Bonifico"},
        {5, "Bonifico", true, "Rimessa diretta 30 gg"},
        {0, "", false, ""},
    };
    for (const Case& c : cases) {
        open(1);
        DocumentParameters.PaymentExtraDataRow = c.answerNumber;
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.COPASC9 = 30;
        h.RISPOSTE3[4] = QString::fromUtf8(c.before);
        // Picking passes the description along and overwrites the answer; the other branch looks
        // up the header's code 30 in the table and fills only an empty one.
        if (c.picked) {
            SetHeaderFormCaptions();
            SetDueDateCodeComment(QStringLiteral("Rimessa diretta 30 gg"), true);
        } else {
            ShowDueDateCodeComment(true);
        }
        EXPECT_EQ(h.RISPOSTE3[4], QString::fromUtf8(c.after)) << c.before << c.picked;
        if (c.answerNumber) {
            EXPECT_EQ(DetailDueDateCommentLabel()->text(), "Rimessa diretta 30 gg") << c.before;
        }
    }
    // Without the reload the code typed in Edit1 is looked up.
    DocumentParameters.PaymentExtraDataRow = 5;
    // The header does not hold this code, so finding the text for 60 shows that the field was
    // read.
    DetailFormInstance().Edit1->setText(QStringLiteral("60"));
    ShowDueDateCodeComment(false);
    EXPECT_EQ(DetailDueDateCommentLabel()->text(), "Ri.Ba. 60 gg");

    // The party archive's "Codice Scadenze" names its own table.
    CustomersArchive = test::MakeTestArchive({{"Codice", 6}, {"Scadenze", 5}}, AClienti7, QStringLiteral("CLIENTI"));
    // Role 19 points to field 2, and the table name stored for that field replaces the default
    // one, with ".tab" added.
    CustomersArchive->DAT.CorrCampiDef3[19] = 2;
    CustomersArchive->DatiCampi[2].NFTAB = QStringLiteral("PagCli");
    EXPECT_EQ(GetDueDatesTableFile(), "PagCli.tab");
}

TEST_F(DetailFormFillingTest, OptionsAreKeptPerSideAndSharedOtherwise)
{
    TFormMfat3& f = open(1);
    // Every value here is the opposite of, or differs from, the one saved later for kind 5. After
    // a restore each value therefore shows which save it came from.
    f.CheckBox_InsNvo->setChecked(true);
    f.CheckBox_Msc->setChecked(true);
    f.CheckBox_RicCod->setChecked(true);
    f.CheckBox_Nasc->setChecked(false);
    SetAmountEditMode(2);
    f.PageControl1->setCurrentIndex(kPageVari);
    SaveDetailFormOptions();

    open(5);
    f.CheckBox_InsNvo->setChecked(false);
    f.CheckBox_Msc->setChecked(false);
    f.CheckBox_RicCod->setChecked(false);
    f.CheckBox_Nasc->setChecked(true);
    SetAmountEditMode(1);
    f.PageControl1->setCurrentIndex(kPageInfo);
    // The page code differs from the tab index in purpose: it is asked for through its own
    // function, here for the page just selected.
    EXPECT_EQ(GetActiveDetailPageCode(), 2);
    SaveDetailFormOptions();

    // Back on the sales side: its own insertion options and page, the shared ones as last left.
    open(1);
    // Box and page are disturbed on purpose, so the checks below pass only if the restore really
    // sets them.
    f.CheckBox_InsNvo->setChecked(false);
    f.PageControl1->setCurrentIndex(kPageTotali);
    RestoreDetailFormOptions();
    EXPECT_TRUE(f.CheckBox_InsNvo->isChecked());
    EXPECT_TRUE(f.CheckBox_Msc->isChecked());
    // The search and hide boxes and the amount mode come from the last save, which was made for
    // kind 5, although kind 1 is open again.
    EXPECT_FALSE(f.CheckBox_RicCod->isChecked());
    EXPECT_TRUE(f.CheckBox_Nasc->isChecked());
    EXPECT_EQ(GetAmountEditMode(), 1);
    EXPECT_EQ(f.PageControl1->currentIndex(), int(kPageVari));
    EXPECT_FALSE(f.CheckBox_Rip->isHidden());

    open(5);
    // The other side still has its own page and insertion boxes; restoring kind 1 has not touched
    // them.
    RestoreDetailFormOptions();
    EXPECT_FALSE(f.CheckBox_InsNvo->isChecked());
    EXPECT_EQ(f.PageControl1->currentIndex(), int(kPageInfo));
}

TEST_F(DetailFormFillingTest, OrdinaButtonSortsTheUsedRowsByTheCursorColumn)
{
    TFormMfat3& f = open(1);
    appendRows(3, QStringLiteral("X"));
    FillDetailFormFromDocument(false);
    // The sort dialog shows the detail grid's columns; the user closes it.
    test::SortDialogSeen asked;
    QString columnShown;
    test::ScriptModalForm<TFormTabOrd>([&](TFormTabOrd& sort) {
        // Read before the script closes the dialog, while the box still shows the proposed column.
        columnShown = sort.ComboColonna->currentText();
        test::PlaySortDialog(sort, asked, false);
    });
    // One numeric and one text column, so that both column types passed to the dialog are covered.
    for (int letter : {5, 2}) {
        // Shown first: showing puts the cursor on the first column.
        f.PageControl1->setCurrentIndex(kPageVari);
        f.show();
        f.JvSg->setCurrentCell(1, DetailColumnPosition(letter));
        QPushButton* button = DetailSortButton();
        ASSERT_NE(button, nullptr);
        // The counter runs on over both passes, so each click must add exactly one.
        const int shows = asked.shows;
        test::RealClick(button);
        EXPECT_EQ(asked.shows, shows + 1);
        EXPECT_EQ(columnShown, GridCellText(f.JvSg, 0, DetailColumnPosition(letter)));
        EXPECT_EQ(asked.caption, QStringLiteral("Ordina ") + f.windowTitle());
        // The range leaves out the header in row 0 and the empty row after the last article.
        // Column 0 is not moved either, so the row marks stay in place.
        EXPECT_EQ(asked.firstRow, 1);
        EXPECT_EQ(asked.lastRow, 3);
        EXPECT_EQ(asked.firstMovedColumn, 1);
        EXPECT_EQ(asked.column, DetailColumnPosition(letter));
        EXPECT_EQ(asked.columnType, letter == 5 ? kColumnNumber : kColumnText) << letter;
    }
    f.hide();
}

TEST_F(DetailFormFillingTest, DraftPrintCarriesThePartyBlockAndTheTotalsLine)
{
    TFormMfat3& f = open(1);
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.DestFattNom1 = QStringLiteral("Rossi Srl");
    h.DestFattNom2 = QStringLiteral("Reparto acquisti");
    h.DestFattInd = QStringLiteral("Via Roma 1");
    h.Cap = QStringLiteral("40100");
    h.DestFattCit = QStringLiteral("Bologna");
    h.Prov = QStringLiteral("BO");
    h.ALFN_FATT2 = QStringLiteral("12");
    appendRows(2, QStringLiteral("X"));
    FillDetailFormFromDocument(false);
    // Set after the filling, which could write its own totals into these labels.
    f.Label_ImpV->setText(QStringLiteral("100,00"));
    f.Label_IvaV->setText(QStringLiteral("22,00"));
    f.Label_EsenteV->setText(QString());
    f.Label_TotV->setText(QStringLiteral("122,00"));
    PreviewInTextMode = false;
    GridPrintRequest request;
    QStringList party, totals;
    // Splits a note file into its lines. A plain EXPECT is used because a fatal check cannot stand
    // in a function that returns a value.
    auto lines = [](const QString& slot) {
        QFile file(GetNoteTempFileName(slot));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << slot.toStdString();
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    };
    // Takes the place of the print dialog. The notes are read at this very moment, when the dialog
    // would open, so they must have been written before it.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& r) {
        request = r;
        party = lines(QStringLiteral("1"));
        totals = lines(QStringLiteral("2"));
    };
    PrintDetailDraft();
    const QString indent(40, u' ');
    // The first name follows 30 blanks and the ten characters of "Spett.le: ", so it starts at
    // column 40 like the lines below it. Only the first seven lines are compared.
    EXPECT_EQ(party.mid(0, 7), QStringList({QString(), QString(30, u' ') + "Spett.le: Rossi Srl",
                                            indent + "Reparto acquisti", indent + "Via Roma 1",
                                            indent + "40100 Bologna BO", " ", " "}));
    // The exempt amount is empty, so it gets no term of its own in the sum.
    EXPECT_EQ(totals.mid(0, 2), QStringList({QString(), "Totale: 100,00 + 22,00 = 122,00"}));
    // The number is the text stored in the header, 12, and not the document number 7 set by
    // open().
    EXPECT_EQ(request.title, "Preventivo  N. 12");
    EXPECT_EQ(request.lastRow, 2);
    // The flags are indexed by grid column, not by letter. The description is aligned left and the
    // price is not.
    EXPECT_TRUE(request.leftAligned.test(size_t(DetailColumnPosition(2))));
    EXPECT_FALSE(request.leftAligned.test(size_t(DetailColumnPosition(5))));
}

TEST_F(DetailFormFillingTest, ColumnWidthsSavedUnderFormKindAndSeriesAndReset)
{
    TFormMfat3& f = open(1);
    const QString file = GetDetailColumnWidthsFile();
    EXPECT_TRUE(file.contains("FormMfat3_"));
    // An unusual width, unlikely to be a default, so that finding it again proves the file was
    // read.
    f.JvSg->setColumnWidth(2, 321);
    SaveDetailColumnWidths();
    ASSERT_TRUE(QFile::exists(file));
    // Changed after saving, so the reload has something to put back.
    f.JvSg->setColumnWidth(2, 50);
    SetDetailGridColumnWidths(false);
    EXPECT_EQ(f.JvSg->columnWidth(2), 321);
    // Resetting removes the saved file as well, so the old widths cannot return at the next load.
    ResetDetailColumnWidths();
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(DetailFormFillingTest, DocumentLogAsksTheAdministratorOnlyOncePerRun)
{
    TFormMfat3& f = open(1);
    int logins = 0;
    QStringList viewers;
    // Either dialog can appear, and the script answers whichever comes. The counter and the titles
    // record how often each was opened.
    test::ScriptModalForms(test::On<TFormPassWord>([&](TFormPassWord& login) {
                               ++logins;
                               login.Edit2->setText(QStringLiteral("DARO ZEL"));
                               login.BitBtn1Click();
                           }),
                           test::On<TFormVisLog>([&](TFormVisLog& viewer) {
                               viewers << viewer.windowTitle();
                               return QDialog::Rejected;
                           }));
    ReservedCommandsEnabled = false;
    f.LogDocumenti1->trigger();
    // With the reserved commands off, the entry opens neither the login nor the viewer; the sum
    // covers both in one check.
    EXPECT_EQ(logins + viewers.size(), 0);
    ReservedCommandsEnabled = true;
    f.LogDocumenti1->trigger();
    f.LogDocumenti1->trigger();
    // The second call finds the login already done and goes straight to the viewer, so there are
    // two viewers but one login.
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(viewers, QStringList({"Log Documenti", "Log Documenti"}));
}

}  // namespace
}  // namespace zel
