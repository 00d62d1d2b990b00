// The detail form's journal frame, the due-date book beside the instalments, the clipboard pastes
// and the on-screen keyboard.

#include "accounting/due_date_books.h"
#include "accounting/journal_posting_frame.h"
#include "core/grid_helpers.h"
#include "core/program_folders.h"
#include "documents/detail_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/supplier_journal_dialog.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {
namespace {

// Sets up the global document state, runs the detail form's set-up functions on it and checks what
// the form shows and what goes back to the document header. Every test goes through open, which
// resets the parameters and the header before filling them, so a test states just the kind, the
// journal choice and the registration text it needs. The form, header and parameters are globals
// shared by the tests, which is why TearDown hides the form and drops the due-date book codes.
class DetailFormJournalTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
    }
    void TearDown() override
    {
        if (DetailFormInstance().isVisible())
            DetailFormInstance().hide();
        FreeDueDateBookCodes();
        test::ProgramFolderTest::TearDown();
    }

    TFormMfat3& open(int kind, bool journal, const QString& registration = QString())
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        // The reset comes before the two posting choices, which it would otherwise overwrite; the
        // header is cleared before it is filled for the same reason.
        ResetDocumentParameters();
        DocumentParameters.PostStockOnPrint = true;
        DocumentParameters.PostJournalOnPrint = journal;
        ClearDocumentHeader();
        CurrentDocumentHeader.REC.TipoDocForn2 = 2;
        CurrentDocumentHeader.REC.sRegPnotaDoc = registration;
        DetailFormState.EditPermission = true;
        PrepareDetailFormForKind();
        ApplyEditPermission();
        // Reads the registration text into the journal frame, so the header must already hold it.
        LoadJournalRegistrationData();
        SetDetailDatesAndPostingBoxes();
        return DetailFormInstance();
    }

    static QString cell(int row, int column) { return GridCellText(DetailFormInstance().JvSg, row, column); }
};

TEST_F(DetailFormJournalTest, TheFrameReadsAndWritesTheDocumentsRegistration)
{
    TFormMfat3& f = open(5, true, QStringLiteral("S||UPF02|N||UPF03|S||UPF04|S|01|EV101|"));
    TFrameDatPnco& frame = *f.FrameDatPnco1;
    ASSERT_TRUE(f.PageControl1->isTabVisible(kPagePrimaNota));
    // isHidden reads the widget's own flag; isVisible would be false here because the form itself
    // is not on screen.
    EXPECT_FALSE(frame.GroupBox4->isHidden());
    EXPECT_EQ(frame.Edit[0]->text(), "UPF02");
    EXPECT_FALSE(frame.CheckBox[1]->isChecked());
    // A purchase invoice posts no payment line.
    EXPECT_TRUE(frame.CheckBox[3]->isHidden());
    EXPECT_FALSE(frame.CheckBox[3]->isChecked());

    frame.Edit[0]->setText(QStringLiteral("UPF09"));
    StoreJournalRegistrationData(false);
    // Two things changed: the edited code UPF09, and the tenth field, which came in as S and goes
    // out as N because the fourth box is unticked.
    EXPECT_TRUE(CurrentDocumentHeader.REC.sRegPnotaDoc.startsWith("S||UPF09|N||UPF03|S||UPF04|N|"));

    // Unticked, the header keeps its text and the page goes.
    f.CheckBox_Pnota->setChecked(false);
    CurrentDocumentHeader.REC.sRegPnotaDoc = QStringLiteral("kept");
    StoreJournalRegistrationData(false);
    EXPECT_EQ(CurrentDocumentHeader.REC.sRegPnotaDoc, "kept");
    UpdatePostingPage();
    EXPECT_FALSE(f.PageControl1->isTabVisible(kPagePrimaNota));
}

TEST_F(DetailFormJournalTest, PostingAsksWhenATickedLineLacksAccountOrCode)
{
    struct Case {
        bool journal;
        bool complete;
        int answer;
        bool expected;
        // True when the question must appear. Without journal posting, or with all lines complete,
        // the check returns true without asking.
        bool asked;
    };
    const Case cases[] = {
        {false, false, kAnswerNo, true, false},
        {true, true, kAnswerNo, true, false},
        {true, false, kAnswerYes, true, true},
        {true, false, kAnswerNo, false, true},
    };
    for (const Case& c : cases) {
        // The first two rows queue an answer that is not used; clearing keeps it from reaching the
        // third row's question.
        dialogs().Clear();
        TFormMfat3& f = open(5, c.journal, QStringLiteral("S||UPF01|S||UPF01|S||UPF01|N|||"));
        TFrameDatPnco& frame = *f.FrameDatPnco1;
        // Gives the three ticked lines an account, so that a missing code is the only gap a row
        // can have. The fourth line is N and needs none.
        for (int line = 0; line < 3; ++line) {
            frame.ComboBox[line]->clear();
            frame.ComboBox[line]->addItem(QStringLiteral("04  Acquisti"));
            frame.ComboBox[line]->setCurrentIndex(0);
        }
        if (!c.complete)
            frame.Edit[2]->clear();
        dialogs().QueueAnswer(c.answer);
        EXPECT_EQ(CheckJournalAccountsDefined(), c.expected) << c.journal << c.complete << c.answer;
        EXPECT_EQ(!dialogs().shown().empty(), c.asked);
        if (c.asked) {
            EXPECT_TRUE(dialogs().texts().last().contains("Conti Prima Nota non definiti. Continuo"));
        }
    }
}

TEST_F(DetailFormJournalTest, TheInstalmentsShowTheDueDateBooksName)
{
    QFile codes(path("Dati/Archivi/GSCACODS.DAT"));
    ASSERT_TRUE(codes.open(QIODevice::WriteOnly));
    // Each book takes two lines, its code and then its name.
    codes.write("1\r\nClienti\r\n2\r\nFornitori\r\n7\r\nAgenti\r\n");
    codes.close();
    // Drops codes already in memory once the new file is written, so the lookup reads this one.
    FreeDueDateBookCodes();
    TFormMfat3& f = open(5, false);
    UpdatePostingPage();
    EXPECT_EQ(f.SpinEdit5->value(), DocumentParameters.SupplierDueDateBook);
    EXPECT_EQ(f.Label_Registro->text(), "Fornitori");
    f.SpinEdit5->setValue(7);
    EXPECT_EQ(f.Label_Registro->text(), "Agenti");
    // Code 9 is not in the file: the label must go empty and not keep "Agenti".
    f.SpinEdit5->setValue(9);
    EXPECT_EQ(f.Label_Registro->text(), "");
}

TEST_F(DetailFormJournalTest, ClipboardPastesReplaceOrAppendRows)
{
    TFormMfat3& f = open(1, false);
    // Row 0 is the grid's header, so the document's rows start at 1.
    f.JvSg->setRowCount(10);
    for (int r = 1; r <= 3; ++r)
        f.JvSg->setItem(r, 2, new QTableWidgetItem(QStringLiteral("vecchia %1").arg(r)));
    // A tab parts the columns and CR LF the rows; the first field lands in column 1.
    QApplication::clipboard()->setText(QStringLiteral("A1\tVite\r\nB2\tDado\r\n"));

    // Appending starts below the last filled row: rows 1 to 3 are taken, so the two lines go to
    // rows 4 and 5.
    f.Incollaedaggiungidaappunti2->trigger();
    EXPECT_EQ(cell(3, 2), "vecchia 3");
    EXPECT_EQ(cell(4, 1), "A1");
    EXPECT_EQ(cell(5, 2), "Dado");

    // Replacing starts again at row 1 and empties what lies beyond the two pasted lines, including
    // the rows just appended, while column 0 keeps its row numbers.
    f.Incolladaappunti1->trigger();
    EXPECT_EQ(cell(1, 1), "A1");
    EXPECT_EQ(cell(2, 2), "Dado");
    EXPECT_EQ(cell(3, 2), "");
    EXPECT_EQ(cell(4, 1), "");
    EXPECT_EQ(cell(3, 0), "3");

    // Without the edit permission the four items are off.
    DetailFormState.EditPermission = false;
    ApplyEditPermission();
    for (QAction* a : {f.Incolladaappunti1, f.Incollaedaggiungidaappunti1, f.Incolladaappunti2,
                       f.Incollaedaggiungidaappunti2})
        EXPECT_FALSE(a->isEnabled());
    DetailFormState.EditPermission = true;
}

TEST_F(DetailFormJournalTest, TheOnScreenKeyboardTypesIntoTheCurrentCell)
{
    TFormMfat3& f = open(1, false);
    // Real clicks need the form on screen and the keyboard's page in front.
    f.show();
    f.PageControl1->setCurrentIndex(kPageTastiera);
    f.JvSg->setRowCount(5);
    f.JvSg->setCurrentCell(2, 2);
    // Finds a key by its caption and gives nullptr when no button carries it.
    auto key = [&](const QString& caption) -> QPushButton* {
        for (QPushButton* b : f.Panel_Tastiera->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    };
    for (const char* k : {"V", "I", "T", "E", "Spazio", "8"})
        test::RealClick(key(QString::fromLatin1(k)));
    EXPECT_EQ(cell(2, 2), "VITE 8");
    // Removes just the 8; the space before it stays, so the cell text is not trimmed.
    test::RealClick(f.KeyboardBackspace);
    EXPECT_EQ(cell(2, 2), "VITE ");
    test::RealClick(f.KeyboardClear);
    EXPECT_EQ(cell(2, 2), "");
    f.PageControl1->setCurrentIndex(kPageTotali);
}

}  // namespace
}  // namespace zel
