/*
 * Checks two viewers: one lists a log file in a grid and searches it, the other lists the records
 * of document files and tests their size. The log tests write a small file, load it and read the
 * cells back. The document tests replace the service hooks with simple fakes that decode a few
 * bytes of each record, so the expected rows follow directly from the bytes written. Row 0 holds
 * the titles throughout, and records start at row 1.
 */
#include "core/log_viewer.h"

#include "core/document_hooks.h"
#include "core/output_hooks.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/text_preview.h"
#include "core/users_rights.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace zel {
namespace {

using LogViewerTest = test::ProgramFolderTest;

// Cells that were never filled may have no item, so both a missing and an empty cell read as an
// empty string.
QString Cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

TEST_F(LogViewerTest, ColumnsFollowTheTitles)
{
    // The file has four lines, but the empty one and the one of blanks are skipped and not
    // numbered, which leaves two records.
    writeFile("log.dat", "a|b|c|\r\n\r\n   \r\nd|e\r\n");
    TFormVisLog form;
    form.LoadLogFileIntoGrid(path("log.dat"));
    // Without titles there are just the number column and one text column, so only the first field
    // of "a|b|c|" is shown.
    EXPECT_EQ(form.StringGrid1->columnCount(), 2);
    EXPECT_EQ(Cell(form.StringGrid1, 0, 0), "N.");
    EXPECT_EQ(Cell(form.StringGrid1, 1, 0), "1");
    EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "a");
    EXPECT_EQ(Cell(form.StringGrid1, 2, 0), "2");
    EXPECT_EQ(Cell(form.StringGrid1, 2, 1), "d");
    // The grid keeps at least 30 rows beyond the two records, so the row count says nothing about
    // how many were found; the label does.
    EXPECT_GE(form.StringGrid1->rowCount(), 2 + 30);
    EXPECT_EQ(form.Label1->text(), "Tovati 2");

    TFormVisLog titled;
    titled.Titles = "Data|Testo|";
    titled.LoadLogFileIntoGrid(path("log.dat"));
    // The closing bar of the titles opens one more, untitled column: number, Data, Testo and an
    // empty heading make four. The third field "c" appears there.
    EXPECT_EQ(titled.StringGrid1->columnCount(), 4);
    EXPECT_EQ(Cell(titled.StringGrid1, 0, 1), "Data");
    EXPECT_EQ(Cell(titled.StringGrid1, 0, 2), "Testo");
    EXPECT_EQ(Cell(titled.StringGrid1, 0, 3), "");
    EXPECT_EQ(Cell(titled.StringGrid1, 1, 3), "c");
    EXPECT_EQ(Cell(titled.StringGrid1, 2, 3), "");

    // A file that cannot be opened: only the title row.
    TFormVisLog missing;
    missing.LoadLogFileIntoGrid(path("nessuno.dat"));
    EXPECT_EQ(missing.Label1->text(), "Tovati 0");
}

TEST_F(LogViewerTest, TheTextColumnFillsTheShownGrid)
{
    writeFile("errori.tmp", "01/01/2026 10:00:00 - Campo errato\r\n");
    TFormVisLog form;
    form.LoadLogFileIntoGrid(path("errori.tmp"));
    form.resize(700, 500);
    form.show();
    // Column widths are fitted to the visible area, so the window must really be on screen before
    // they are measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTableWidget* grid = form.StringGrid1;
    // The two columns together must fill the viewport to within 20 pixels.
    EXPECT_GE(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width() - 20);
    EXPECT_GT(grid->columnWidth(1), 300);
    form.close();
}

TEST_F(LogViewerTest, AndNeedsOneCellWithEveryText)
{
    writeFile("log.dat", "Fattura 2026|x|\r\nFATT|2026|\r\naltro|riga|\r\n");
    TFormVisLog form;
    form.Titles = "A|B|";
    form.LoadLogFileIntoGrid(path("log.dat"));
    // Both texts must occur in the same cell. "Fattura 2026" contains them, while "FATT|2026"
    // spreads them over two cells and is dropped; the lower-case "fatt" also shows that case does
    // not matter.
    form.Edit_Cerca1->setText("fatt");
    form.Edit_Cerca2->setText("2026");
    form.JvXPButton_RicClick();
    EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "Fattura 2026");
    EXPECT_EQ(Cell(form.StringGrid1, 2, 1), "");
    EXPECT_EQ(form.Label1->text(), "Tovati 1");

    // The second option accepts either text, so the first two records match. The second one
    // reappears, which shows that a search starts from the whole log and not from the rows left by
    // the previous search.
    form.RadioButton2->setChecked(true);
    form.JvXPButton_RicClick();
    EXPECT_EQ(Cell(form.StringGrid1, 1, 0), "1");
    EXPECT_EQ(Cell(form.StringGrid1, 2, 0), "2");
    EXPECT_EQ(form.Label1->text(), "Tovati 2");

    // This button lifts the search and brings back all three records.
    form.JvXPButton1Click();
    EXPECT_EQ(form.Label1->text(), "Tovati 3");
}

TEST_F(LogViewerTest, ViewerOpensOnTheAccessLogAndPrintsThroughSlot37)
{
    QByteArray log;
    for (int i = 1; i <= 10; ++i)
        log += "01/01/2026 ROSSI accesso " + QByteArray::number(i) + "\r\n";
    writeFile("ZelLog.dat", log);
    int currentRow = -1;
    // The form exists only while the viewer call is running, so the selected row is copied out
    // here and compared afterwards.
    test::ScriptModalForm<TFormVisLog>([&](TFormVisLog& form) {
        currentRow = form.StringGrid1->currentRow();
        EXPECT_EQ(form.windowTitle(), "File Accessi");
        EXPECT_EQ(Cell(form.StringGrid1, 10, 0), "10");
        EXPECT_EQ(Cell(form.StringGrid1, 10, 1), "01/01/2026 ROSSI accesso 10");
        // Printing starts inside the modal call and reaches the hook installed below, which must
        // be in place before the viewer is opened.
        form.BitBtn3Click();
        return int(QDialog::Rejected);
    });
    int printed = 0;
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) {
        ++printed;
        // The last row to print is that of the tenth record, so the spare empty rows under the
        // data are left out.
        EXPECT_EQ(request.lastRow, 10);
        EXPECT_TRUE(request.title.endsWith("File Accessi"));
        EXPECT_TRUE(request.settingsName.startsWith("Ds_37"));
    };
    ShowLogFileViewer("File Accessi", path("ZelLog.dat"), QString(), QString(), false);
    EXPECT_EQ(currentRow, 7);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(PreviewModeFlags.size(), 37);
}

TEST_F(LogViewerTest, SizeLineMarksAFileThatIsNoWholeNumberOfRecords)
{
    const QString error = " >>>>>>  E R R O R E <<<<<<";
    // The record count is the size divided by the record length, rounded down, and the size per
    // record is the file size divided by that count: 1049 / 50 gives 20, and 1049 / 20 gives 52.
    // For 1019 the second result is 50, equal to the record length, yet the file is still marked
    // because 19 bytes are left over. With 49 bytes the count is 0, and the whole size is shown
    // instead of dividing by it. An empty file gives no text.
    const std::pair<std::pair<qint64, int>, QString> cases[] = {
        {{1000, 50}, "Size file = 1000   N.rec = 20 >>>  Size File x Rec = 50  Size Rec = 50"},
        {{1049, 50}, "Size file = 1049   N.rec = 20 >>>  Size File x Rec = 52  Size Rec = 50" + error},
        // A tail shorter than the record count, one byte over, and less than one record.
        {{1019, 50}, "Size file = 1019   N.rec = 20 >>>  Size File x Rec = 50  Size Rec = 50" + error},
        {{1001, 50}, "Size file = 1001   N.rec = 20 >>>  Size File x Rec = 50  Size Rec = 50" + error},
        {{49, 50}, "Size file = 49   N.rec = 0 >>>  Size File x Rec = 49  Size Rec = 50" + error},
        {{50, 50}, "Size file = 50   N.rec = 1 >>>  Size File x Rec = 50  Size Rec = 50"},
        {{0, 50}, ""},
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(DocumentFileSizeText(file.first, file.second), expected) << file.first;
}

// Supplies document services that need no real documents: file names are built in the test folder,
// and records are decoded from their first bytes.
class DocumentDiagnosticTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        DocumentServiceHooks& documents = DocumentServices();
        documents.BuildDocumentFileName = [this](const QString& extension, bool mirror) {
            // Each request is noted as extension, mirror flag, kind and year, which reveals the
            // global kind and year at the moment the name was asked for.
            asked.append(QString("%1:%2:%3:%4").arg(extension).arg(mirror ? 1 : 0).arg(CurrentDocumentKind).arg(
                CurrentDocumentYear));
            return path("doc." + extension);
        };
        documents.DecodeKeyRecord = [](const QByteArray& bytes) {
            DocumentKeyRecord key;
            // The number is the first byte of the record; the cast keeps values above 127 from
            // turning negative where char is signed.
            key.NumDocu = static_cast<unsigned char>(bytes.at(0));
            key.STATO1 = "S";
            return std::optional<DocumentKeyRecord>(key);
        };
        documents.ReadHeaderRecord = [](const QByteArray& bytes) {
            DocumentHeaderRecord header;
            // Three bytes vary from record to record: number, state and creator. The rest is
            // fixed, so tests can tell headers apart by these alone.
            header.DocumentNumber = static_cast<unsigned char>(bytes.at(0));
            header.State = QString(QChar(bytes.at(1)));
            header.PartyName = "Rossi";
            header.VatNumber = "IT1";
            header.Day = 2;
            header.Month = 3;
            header.Year = 2026;
            header.Creator = static_cast<unsigned char>(bytes.at(2));
            return std::optional<DocumentHeaderRecord>(header);
        };
    }

    QStringList asked;
};

TEST_F(DocumentDiagnosticTest, KeyListingWithSizeCheckAndMaximum)
{
    QByteArray bytes(1000, '\0');
    // Twenty records of 50 bytes fill the 1000 bytes exactly, numbered 1 to 20 in their first
    // byte.
    for (int i = 0; i < 20; ++i)
        bytes[i * 50] = char(i + 1);
    writeFile("doc.KEY", bytes);
    TFormLogDoc form;
    form.SpinEdit2->setValue(2025);
    // The choice counts from 0 and the document kind from 1, so item 4 asks for kind 5, as the
    // recorded request shows.
    form.RadioGroup2->setItemIndex(4);
    // This box selects the mirror copy, seen as the 1 after KEY.
    form.CheckBox2_cp->setChecked(true);
    form.BitBtn1Click();
    EXPECT_EQ(asked, QStringList{"KEY:1:5:2025"});
    EXPECT_EQ(form.Label4->text(), "Size file = 1000   N.rec = 20 >>>  Size File x Rec = 50  Size Rec = 50");
    EXPECT_EQ(Cell(form.StringGrid1, 0, 1), "N.Doc");
    EXPECT_EQ(Cell(form.StringGrid1, 1, 0), "");  // record 0 shows blank
    EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "1");
    // The first column holds the record's position in the file, counted from 0, so row 20 shows 19
    // although its document number is 20.
    EXPECT_EQ(Cell(form.StringGrid1, 20, 0), "19");

    // With the box ticked, the listing stops at the given maximum: five rows are filled and the
    // sixth is empty.
    form.CheckBox1->setChecked(true);
    form.SpinEdit1->setValue(5);
    form.BitBtn1Click();
    EXPECT_EQ(Cell(form.StringGrid1, 5, 1), "5");
    EXPECT_EQ(Cell(form.StringGrid1, 6, 1), "");

    // Search: the number equals "N.Doc" exactly.
    form.Edit_Cerca1->setText(" 3 ");
    // The blanks around the 3 do not prevent the match, and the one record found moves up to row
    // 1.
    form.JvXPButton_RicClick();
    EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "3");
    EXPECT_EQ(Cell(form.StringGrid1, 2, 1), "");
}

TEST_F(DocumentDiagnosticTest, HeaderListingTestsEachHeader)
{
    QByteArray bytes(3 * 5126, '\0');
    const char states[] = {'S', 'A', 'S'};
    // Each header takes 5126 bytes. The numbers are 10, 11 and 12; the middle one has state A, and
    // the last one was created by user 7 instead of user 1.
    for (int i = 0; i < 3; ++i) {
        bytes[i * 5126] = char(10 + i);
        bytes[i * 5126 + 1] = states[i];
        bytes[i * 5126 + 2] = char(i == 2 ? 7 : 1);
    }
    writeFile("doc.TST", bytes);
    TFormLogDoc form;
    // The file type follows this choice: item 1 reads the TST file with the headers, and item 2,
    // used in the next test, the DTT file.
    form.RadioGroup3->setItemIndex(1);
    form.BitBtn1Click();
    EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "10");
    EXPECT_EQ(Cell(form.StringGrid1, 1, 4), "Rossi");
    EXPECT_EQ(Cell(form.StringGrid1, 1, 5), "2/3/2026");
    EXPECT_EQ(Cell(form.StringGrid1, 2, 1), "12");  // the "A" header is hidden
    EXPECT_EQ(Cell(form.StringGrid1, 3, 1), "");

    // A user limited to his own documents sees only those.
    AccessControlOn = true;
    // The account at the current user's index carries the restriction. Header 12 belongs to
    // creator 7 and disappears, while header 10, created by user 1, stays.
    CurrentUserNumber = 1;
    LoggedUserName = "ROSSI";
    UserAccounts[1].Name = "ROSSI";
    UserAccounts[1].PartialAccess = "DOC";
    form.BitBtn1Click();
    EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "10");
    EXPECT_EQ(Cell(form.StringGrid1, 2, 1), "");

    // Each search field is tested as part of its column and without regard to case: "ross" fits
    // Rossi, and so does "SSI".
    form.Edit_Cerca2->setText("ross");
    form.Edit_Cerca3->setText("SSI");
    form.JvXPButton_RicClick();
    EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "10");
}

TEST_F(DocumentDiagnosticTest, WithoutDocumentsOnlyTheSizeLineShows)
{
    // The fixture's fakes are dropped so that no record can be decoded; only the file name is
    // supplied again, since the size line still needs a file to measure.
    RestoreDefaultDocumentServices();
    DocumentServices().BuildDocumentFileName = [this](const QString& extension, bool) {
        return path("doc." + extension);
    };
    writeFile("doc.DTT", QByteArray(760, '\0'));
    TFormLogDoc form;
    form.RadioGroup3->setItemIndex(2);
    form.BitBtn1Click();
    EXPECT_TRUE(form.Label4->text().startsWith("Size file = 760   N.rec = 2"));
    // The 760 bytes count as two records in the size line, yet the grid stays empty because
    // nothing was decoded.
    EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "");

    // The context is saved and restored around the window.
    int saved = 0;
    int restored = 0;
    // Counting both calls shows that one save is matched by exactly one restore, even when the
    // window is dismissed straight away.
    DocumentServices().SaveDocumentContext = [&](RecDocContext&) { ++saved; };
    DocumentServices().RestoreDocumentContext = [&](const RecDocContext&) { ++restored; };
    test::ScriptModalForm<TFormLogDoc>([](TFormLogDoc&) { return QDialog::Rejected; });
    ShowDocumentFileDiagnostics();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(restored, 1);
}

}  // namespace
}  // namespace zel
