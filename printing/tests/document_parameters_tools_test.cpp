// The tools of the document parameters form: the caption search, the clipboard files of the two data
// grids, the print modules' default, the extra columns and the kept column settings.

#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "documents/document_kinds.h"
#include "documents/document_parameters.h"
#include "printing/document_parameters_form.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <memory>

namespace zel {
namespace {

// Adds to the program folder a small article archive with a single field. The archive is a global,
// so it is made anew for each test and released before the base class tears down.
class DocumentParametersToolsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ArchiveRootFolder = base() + "Dati/";
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}}, AArticoli78, QStringLiteral("ARTICOLI"));
    }
    void TearDown() override
    {
        ArticlesArchive.reset();
        ProgramFolderTest::TearDown();
    }
    // A form on the defaults of the kind changed by edit.
    static std::unique_ptr<TFormSysFat> form(int kind, const std::function<void(DocumentParameterRecord&)>& edit = {})
    {
        // The order matters: the defaults depend on kind and series, edit must come after the
        // reset or its changes would be lost, and the widgets are filled last from the finished
        // record. Each call resets the shared DocumentParameters, so a form made earlier keeps its
        // values only in its own widgets.
        CurrentDocumentKind = kind;
        SetCurrentSeriesIndex(0);
        ResetDocumentParameters();
        if (edit)
            edit(DocumentParameters);
        auto f = std::make_unique<TFormSysFat>();
        f->BuildPageTree();
        f->FillDocumentParametersForm();
        return f;
    }
    static QString cell(const QTableWidget* grid, int row, int column)
    {
        // A cell that was never filled has no item, and item() returns null for it; it reads as an
        // empty text here.
        return grid->item(row, column) ? grid->item(row, column)->text() : QString();
    }
    static void setCell(QTableWidget* grid, int row, int column, const QString& text)
    {
        grid->setItem(row, column, new QTableWidgetItem(text));
    }
};

TEST_F(DocumentParametersToolsTest, SearchFindsVisibleCaptionsOnly)
{
    struct Case {
        int kind;
        bool stampDuty;
    };
    // Kinds 1 and 5 have the stamp duty page, kind 2 does not. Its caption is then hidden and the
    // search must leave it out.
    for (const Case& c : {Case{1, true}, Case{5, true}, Case{2, false}}) {
        SCOPED_TRACE(c.kind);
        auto f = form(c.kind);
        // Blanks around the word are ignored, and the search starts from the change of text,
        // without a button.
        f->Edit_Cerca->setText(QStringLiteral("  bolli "));
        bool page31 = false;
        // Each hit carries its page number in the user data. The loop looks for page 31 instead of
        // an empty list, since other captions may match too.
        for (int i = 0; i < f->ListBox_Cerca->count(); ++i)
            page31 |= f->ListBox_Cerca->item(i)->data(Qt::UserRole).toInt() == 31;
        EXPECT_EQ(page31, c.stampDuty);
        if (!c.stampDuty)
            continue;
        // The details of the stamp duty follow their box.
        f->Edit_Cerca->setText(QStringLiteral("permille"));
        EXPECT_EQ(f->ListBox_Cerca->count(), 0);
        f->CheckBox_bolli->click();
        // Capitals show that case is ignored. They also make the text differ from the one before:
        // setting an equal text sends no change signal, so the search would not run again.
        f->Edit_Cerca->setText(QStringLiteral("PERMILLE"));
        ASSERT_EQ(f->ListBox_Cerca->count(), 1);
        f->ListBox_Cerca->setCurrentRow(0);
        f->ListBox_CercaClick();
        EXPECT_EQ(f->CurrentParameterPage(), 31);
        EXPECT_EQ(f->Label_Titolo->text(), QStringLiteral("Automatismi -> Calcola"));
    }
}

TEST_F(DocumentParametersToolsTest, ExtraDataClipboardCopiesPastesAndMerges)
{
    const QString file = BuildFilePath(TempFolder, QStringLiteral("AppSysFat.tmp"));
    auto source = form(1, [](DocumentParameterRecord& p) {
        p.ExtraDataQuestion[0] = QStringLiteral("Pagamento");
        p.ExtraDataDefaultAnswer[0] = QStringLiteral("Bonifico");
        p.ExtraDataQuestion[1] = QStringLiteral("Banca");
        p.ExtraDataWarnIfEmpty[1] = true;
        p.PaymentExtraDataRow = 1;
    });
    source->Button_Copy_DtClick();
    QStringList lines = QString::fromLatin1(readFile(QStringLiteral("Altri/Tmp/AppSysFat.tmp"))).split("\r\n");
    ASSERT_GT(lines.size(), 16);
    // Twelve lines come first, ending with the marker, then the size of the grid: 34 rows, one of
    // them the header, by 5 columns. The cells start at index 14 and go row by row, so the header
    // is at 14, row 01 at 14 + 5 = 19 and row 02 at 24.
    EXPECT_EQ(lines.mid(0, 14), (QStringList{"1", "", "", "", "", "", "", "", "", "", "", "ScNfilVx9Ukj", "34", "5"}));
    EXPECT_EQ(lines.mid(14, 5), (QStringList{"N.", "Dati personalizzati", "Risposte predefinite", "Campi", ""}));
    EXPECT_EQ(lines.mid(19, 5), (QStringList{"01", "Pagamento", "Bonifico", "", ""}));
    EXPECT_EQ(lines.mid(24, 5), (QStringList{"02", "Banca", "", "", "S"}));
    // The 34 * 5 cells end at index 184; thirty lines later, at index 214, the marker comes again.
    EXPECT_EQ(lines[14 + 34 * 5 + 30], QStringLiteral("ScNfilVx9Ukj"));

    // Merge keeps the answers where the file's cell is empty, then writes the grid back.
    auto target = form(1, [](DocumentParameterRecord& p) {
        p.ExtraDataQuestion[1] = QStringLiteral("Banca");
        p.ExtraDataDefaultAnswer[1] = QStringLiteral("Unicredit");
        p.PaymentExtraDataRow = 5;
    });
    target->Button_Merge_DtClick();
    // The empty answer in the target is filled from the file. In the next row the file has no
    // answer, so Unicredit stays. The payment row comes from the file as well, 1 instead of 5.
    EXPECT_EQ(cell(target->StringGrid1, 0, 2), QStringLiteral("Bonifico"));
    EXPECT_EQ(cell(target->StringGrid1, 1, 2), QStringLiteral("Unicredit"));
    EXPECT_EQ(target->SpinEdit_Pag->value(), 1);
    EXPECT_FALSE(target->CheckBox_Bloc->isChecked());
    // The merged grid replaces the file's content, so the paste below brings Unicredit although
    // the first form never had it.
    EXPECT_TRUE(QString::fromLatin1(readFile(QStringLiteral("Altri/Tmp/AppSysFat.tmp"))).contains("Unicredit"));

    // Paste replaces and locks the captions against the layouts.
    auto pasted = form(1, [](DocumentParameterRecord& p) { p.ExtraDataDefaultAnswer[2] = QStringLiteral("vecchia"); });
    pasted->Button_Inc_DtClick();
    EXPECT_EQ(cell(pasted->StringGrid1, 1, 1), QStringLiteral("Banca"));
    // Unlike the merge, a paste also copies empty cells, and so the old answer in this row is
    // gone.
    EXPECT_EQ(cell(pasted->StringGrid1, 2, 2), QString());
    EXPECT_TRUE(pasted->CheckBox_Bloc->isChecked());
    // The lock reaches the shared record at once, while the pasted cells get there only with
    // StoreDocumentParametersForm.
    EXPECT_TRUE(DocumentParameters.LockExtraData);
    pasted->StoreDocumentParametersForm();
    EXPECT_EQ(DocumentParameters.ExtraDataQuestion[1], QStringLiteral("Banca"));
    EXPECT_TRUE(DocumentParameters.ExtraDataWarnIfEmpty[1]);
    EXPECT_EQ(DocumentParameters.ExtraDataDefaultAnswer[1], QStringLiteral("Unicredit"));
}

TEST_F(DocumentParametersToolsTest, EInvoicePasteKeepsTheFlagsAndCutsLongFiles)
{
    auto source = form(1, [](DocumentParameterRecord& p) { p.EInvoiceDefault[1] = QStringLiteral("EUR"); });
    source->Button_Copy_FEClick();
    auto target = form(1, [](DocumentParameterRecord& p) {
        p.EInvoiceWarnIfEmpty[1] = true;
        p.EInvoiceDefault[2] = QStringLiteral("causale");
    });
    target->Button_Inc_FEClick();
    target->StoreDocumentParametersForm();
    EXPECT_EQ(DocumentParameters.EInvoiceDefault[1], QStringLiteral("EUR"));
    // The paste replaces every answer, also with an empty one. The warning flags are not among the
    // three columns of the file and keep the target's values.
    EXPECT_EQ(DocumentParameters.EInvoiceDefault[2], QString());
    EXPECT_TRUE(DocumentParameters.EInvoiceWarnIfEmpty[1]);

    // A file of more rows than the parameters hold: the extra rows are dropped.
    QByteArray bytes = QByteArray(10, '\n') + "ScNfilVx9Ukj\n120\n3\n";
    // Row 0 of the file stands for the header, so grid row 98 takes file row 99, and rows 100 to
    // 119 have no place. The second column is filled with x to show that the form's own row names
    // are not overwritten.
    for (int r = 0; r < 120; ++r)
        bytes += QByteArray::number(r) + "\nx\nvalore" + QByteArray::number(r) + "\n";
    writeFile(QStringLiteral("Altri/Tmp/AppSysFat_E.tmp"), bytes);
    target->Button_Inc_FEClick();
    EXPECT_EQ(cell(target->StringGrid_FE, 98, 2), QStringLiteral("valore99"));
    EXPECT_EQ(target->StringGrid_FE->rowCount(), 99);
    EXPECT_EQ(cell(target->StringGrid_FE, 0, 1), QStringLiteral("Imposta di bollo")) << "row names stay";
}

TEST_F(DocumentParametersToolsTest, FlagRadiosFollowTheChosenRow)
{
    auto f = form(1, [](DocumentParameterRecord& p) {
        p.ExtraDataQuestion[3] = QStringLiteral("Resa");
        p.ExtraDataWarnIfEmpty[3] = true;
    });
    // Moving the current cell is what updates the radios. Only a click by the user may write the
    // flag back into the grid.
    f->StringGrid1->setCurrentCell(3, 2);
    EXPECT_TRUE(f->RadioButton1_si_Dt->isChecked());
    EXPECT_EQ(cell(f->StringGrid1, 3, 4), QStringLiteral("S")) << "setting the radios writes nothing";
    f->RadioButton2_no_Dt->click();
    EXPECT_FALSE(cell(f->StringGrid1, 3, 4).startsWith(QLatin1Char('S')));
    f->StringGrid1->setCurrentCell(4, 2);
    // isHidden is used because the form is never shown: isVisible would be false for each of its
    // widgets, whatever the row.
    EXPECT_TRUE(f->RadioButton1_si_Dt->isHidden()) << "a row without a question";
}

TEST_F(DocumentParametersToolsTest, ModulesColumnsAndKeptSettings)
{
    auto f = form(1, [](DocumentParameterRecord& p) {
        p.PrintModulesMask = 16;
        p.DefaultPrintModule = 2;
        p.ExtraColumnName[0] = QStringLiteral("Peso");
        p.ExtraColumnFormatCode[0] = 0;
        p.ExtraColumnFormatCode[1] = 12;
        p.CustomColumnOrder = true;
        p.ColumnOrder = QStringLiteral("BACDEFGHIJKLMNOPQRSTUVWXYZ");
    });
    f->CheckBox_St[1]->click();
    EXPECT_EQ(f->GetDefaultPrintModuleNumber(), 1);
    EXPECT_NE(f->Edit_Mod[0]->palette().color(QPalette::Base), f->Edit_Mod[1]->palette().color(QPalette::Base));
    // Format code 0 means no rounding and leaves the cell empty, while code 12 shows a text.
    EXPECT_EQ(cell(f->StringGrid_ColAgg, 0, 1), QString()) << "no rounding set";
    EXPECT_FALSE(cell(f->StringGrid_ColAgg, 1, 1).isEmpty());
    // The record holds 26 letters, but the grid gives back the first 20, up to T, with the swapped
    // B and A kept.
    EXPECT_EQ(f->GetColumnOrder(), QStringLiteral("BACDEFGHIJKLMNOPQRST"));

    f->BitBtn8->click();
    // Building this form resets the shared record, so the settings that the second button brings
    // back can come only from what the first one kept.
    auto other = form(3);
    EXPECT_EQ(cell(other->StringGrid_ColAgg, 0, 0), QString());
    other->BitBtn9->click();
    EXPECT_EQ(cell(other->StringGrid_ColAgg, 0, 0), QStringLiteral("Peso"));
    EXPECT_TRUE(other->CheckBox_ClPers->isChecked());
    other->StoreDocumentParametersForm();
    EXPECT_EQ(DocumentParameters.ExtraColumnFormatCode[1], 12);
    EXPECT_EQ(DocumentParameters.ColumnOrder, QStringLiteral("BACDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(DocumentParameters.ExtraColumnName[0], QStringLiteral("Peso"));
}

TEST_F(DocumentParametersToolsTest, HelpPagesByKindAndPage)
{
    struct Case {
        int kind;
        int page;
        const char* manual;
    };
    // For kinds 1 to 4 the manual page ends with a letter of the kind, and its name varies with
    // the parameter page, though pages 13 and 20 of kind 4 share one. Kinds 5 to 7 have names of
    // their own, without the letter.
    const Case cases[] = {
        {1, 10, "utilita\\cartella_vari_F.html"},       {2, 12, "utilita\\cartella_dati_D.html"},
        {3, 30, "utilita\\cartella_inizializzare_O.html"}, {4, 20, "utilita\\cartella_stampa_P.html"},
        {4, 13, "utilita\\cartella_stampa_P.html"},     {5, 10, "utilita\\par_fatture_ac.html"},
        {6, 21, "utilita\\par_ddt_ac.html"},            {7, 64, "utilita\\par_ordini_ac.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto f = form(c.kind);
        // Help follows the page on show, so the check means something only once the page has
        // really been opened.
        ASSERT_TRUE(f->ShowParameterPage(c.page));
        EXPECT_EQ(f->ManualHelpPage(), QString::fromLatin1(c.manual));
    }
}

TEST_F(DocumentParametersToolsTest, ClosingRewritesTheSearchFileWhenItExists)
{
    const QString file = GetSearchMemoFileName(1);
    {
        auto f = form(2);
        f->BitBtn2Click();
    }
    EXPECT_FALSE(FileExists(file)) << "never created";
    // The first closing left no file, so the test creates the folder and an old file itself.
    // Closing again must replace the old content, not add to it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_TRUE(ReplaceFileContents(file, "vecchio\r\n"));
    {
        auto f = form(2);
        f->BitBtn2Click();
    }
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(read.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_FALSE(lines.contains(QStringLiteral("vecchio")));
    // Hidden captions too: the stamp duty of the invoices is listed for a delivery note.
    EXPECT_TRUE(lines.contains(QStringLiteral("Calcolo automatico dei bolli   |   Automatismi -> Calcola   |   2")));
}

TEST_F(DocumentParametersToolsTest, RicavaRisposteSaysWhenNothingWasTaken)
{
    // With the questions locked no answer can be derived, and the click must say so with a single
    // message.
    auto f = form(1, [](DocumentParameterRecord& p) { p.LockExtraData = true; });
    f->Button_RicvClick();
    EXPECT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().value(0).contains(QStringLiteral("Nessuna Risposta predefinita è stata ricavata")));
}

}  // namespace
}  // namespace zel
