// The export run of the print and dispatch dialog with recording writers, the export parameters file
// of the "Dati Esporta" pages, and the FILCONAD page's record types, names and commands.

#include "archive/archive_load.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "documents/accounting_export.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "documents/accounting_export_settings.h"
#include "printing/dispatch_runs.h"
#include "printing/document_dispatch.h"
#include "printing/document_dispatch_dialog.h"
#include "printing/document_export_range.h"
#include "printing/export_parameters.h"
#include "documents/filconad_settings.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace zel::export_dispatch_test {
namespace {

// Runs the document export with recording functions in place of the real writers, and checks the
// export parameters file and the Filconad names beside it. SetUp installs the recorders, which add
// each call to the fixture's list and count the document as exported; the final message quotes the
// numbers counted this way. Tests save their documents first, then start the export directly or
// through a scripted dialog, and compare the order, paths and phases recorded. The settings taken
// from the parameters are global and are read after the run.
struct WriterCall {
    // The document current at the time of the call, or 0 for the call that closes the XML file,
    // which belongs to no document.
    int number;
    QString path;
    // Its meaning depends on the writer: 0 for the own format, the append flag for the fixed
    // format, 1 to 3 for the XML, count * 10 plus the append flag for the accounting export, and
    // the silent flag for Euritmo.
    int phase;
};

class ExportDispatchTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        test::DispatchFolderTest::SetUp();
        // Every writer records its call and counts its number as exported, as the real ones do.
        ExportWriterServiceHooks& w = ExportWriterServices();
        // Counting the number is part of the writer's job: without it the final message would have
        // no numbers to list. The recorder keeps a pointer to the fixture, so it may be called
        // only while the test object lives.
        const auto record = [this](const QString& path, int phase) {
            calls.push_back({CurrentDocumentNumber, path, phase});
            AppendExportedNumberRange(false);
            return true;
        };
        w.ExportDocumentOwnFormat = [record](RecArchivio*, const QString& path) { return record(path, 0); };
        w.ExportDocumentToEasyfattXml = [this, record](RecArchivio*, const QString& path, int phase) {
            // Phase 3 only closes the file. It is recorded but not counted, or the last document
            // would be counted twice.
            if (phase == 3) {
                calls.push_back({0, path, 3});
                return true;
            }
            return record(path, phase);
        };
        w.ExportDocumentToAccountingFixed = [record](RecArchivio*, const QString& path, bool append) {
            return record(path, append ? 1 : 0);
        };
        w.ExportDocumentToAccounting = [record](RecArchivio*, const QString& path, const QString& party, int count,
                                                bool append) {
            EXPECT_TRUE(party.contains("Anagraf_"));
            // Packs two values into one: the first document, not appended, gives 10, and the
            // third, appended, gives 31.
            return record(path, count * 10 + (append ? 1 : 0));
        };
        // This writer gets no path, so the message number is kept as text in its place. The
        // refused document is recorded and counted before the answer is given.
        w.ExportDocumentEuritmo = [this](bool silent, int message) {
            calls.push_back({CurrentDocumentNumber, QString::number(message), silent ? 1 : 0});
            AppendExportedNumberRange(false);
            return CurrentDocumentNumber != stopAt;
        };
    }
    // A party of 0 saves a document without a customer.
    void saveDocument(int number, int party = 1)
    {
        saveInvoice(
            1, number,
            [&](Rec_TestFatt2v& h) {
                h.DestFattNom1 = QStringLiteral("Rossi");
                h.NOMECLIFATT = party;
                h.TOT_FATTURA = 122;
            },
            false);
    }

    ExportRangeRequest range(int item, int first, int last)
    {
        ExportRangeRequest r;
        r.item = item;
        r.first = first;
        r.last = last;
        r.single = first == last;
        return r;
    }

    std::vector<WriterCall> calls;
    // The document number at which the Euritmo writer answers no. The tests number their documents
    // from 1, so 0 stops nothing.
    int stopAt = 0;
};

TEST_F(ExportDispatchTest, EachItemCallsItsWriterWithItsFileInOrder)
{
    saveDocument(1);
    saveDocument(2, 0);  // without a party: exported all the same
    saveDocument(3);

    // Document 2 has no party and is still part of the result.
    EXPECT_EQ(ExportDocumentRange(range(2, 1, 3)), 3);
    ASSERT_EQ(calls.size(), 3u);
    for (const WriterCall& c : calls)
        EXPECT_TRUE(c.path.endsWith("Scambio/TRAF2000.txt"));
    // Overwritten by the first document, appended by the others.
    EXPECT_EQ(calls[0].phase, 0);
    EXPECT_EQ(calls[1].phase, 1);
    EXPECT_EQ(calls[2].number, 3);
    // The numbers in the text are the ones the recorders counted during the run.
    EXPECT_TRUE(dialogs().last().request.text.contains("I documenti \"1 -2 -3\" sono stati esportati"));

    // The XML range file: opened on the first document, further ones added, closed after the last.
    calls.clear();
    // Three documents make four calls, with the phases 1, 2, 2 and 3; the closing call must name
    // the same file as the first.
    ExportDocumentRange(range(1, 1, 3));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].phase, 1);
    EXPECT_EQ(calls[1].phase, 2);
    EXPECT_EQ(calls[3].phase, 3);
    EXPECT_EQ(calls[3].path, calls[0].path);
    EXPECT_TRUE(calls[0].path.endsWith(".xml"));

    // The own format: one file per document, named after it with the kind's tag.
    calls.clear();
    ExportDocumentRange(range(0, 1, 1));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].path.endsWith(".ED1")) << calls[0].path.toStdString();
    EXPECT_TRUE(dialogs().last().request.text.contains("Il documento 1 è stato esportato"));

    // Datev: the registry file beside, the running count.
    calls.clear();
    // The calls give 10, 21 and 31: the count goes up with each document and only the first one
    // starts the file anew.
    ExportDocumentRange(range(7, 1, 3));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].phase, 10);
    EXPECT_EQ(calls[2].phase, 31);
}

TEST_F(ExportDispatchTest, AnEdiWriterSayingNoStopsTheRunWithoutTheFinalMessage)
{
    saveDocument(1);
    saveDocument(2);
    saveDocument(3);
    stopAt = 2;
    ExportRangeRequest r = range(5, 1, 3);
    r.silent = true;
    dialogs().Clear();
    // Document 2 is still handed to the writer, which refuses it, so two calls are recorded and
    // document 3 is never reached.
    ExportDocumentRange(r);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, "1");  // DESADV
    EXPECT_EQ(calls[0].phase, 1);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ExportDispatchTest, TheExportParametersFileHoldsEachBlockAndReadsBack)
{
    CurrentDocumentKind = 1;
    ExportParameterTables t = DefaultExportParameterTables();
    t.companyCode = QStringLiteral("00042");
    // Rows are filled from 1; row 0 is left as the defaults give it.
    t.vat[1] = {QStringLiteral("22"), QStringLiteral("022")};
    t.vat[2] = {QStringLiteral("10"), QStringLiteral("010")};
    t.vat[3] = {QStringLiteral("N4"), QStringLiteral("N04")};
    t.accounts[2][3] = QStringLiteral("4010");
    t.datevNumbers[1] = QStringLiteral("7");
    const QString file = ExportParametersFileName(1);
    EXPECT_TRUE(file.endsWith("ExpTmSy_FT.dat"));
    ASSERT_TRUE(SaveExportParameters(file, t));
    // The file is checked by line index: company code at 0, the first marker at 61, the number of
    // VAT rows at 62 and the first row's two values at 63 and 64. The next block starts with its
    // own marker at 77 and its count at 78.
    const QStringList lines = QString::fromLatin1(readFile("Dati/Archivi/ExpTmSy_FT.dat")).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], "00042");
    EXPECT_EQ(lines[60], "");
    EXPECT_EQ(lines[61], "ScNfilVx9Ukj");
    EXPECT_EQ(lines[62], "3");
    EXPECT_EQ(lines[63], "22");
    EXPECT_EQ(lines[64], "022");
    EXPECT_EQ(lines[77], "ScNfilVx9Ukj");
    EXPECT_EQ(lines[78], "10");

    const ExportParameterTables back = LoadExportParameters(file);
    EXPECT_EQ(back.companyCode, "00042");
    EXPECT_EQ(back.vat.size(), 103u);  // three rows + 100
    EXPECT_EQ(back.vat[3][1], "N04");
    // The row's label comes from the defaults and must survive beside the account set above.
    EXPECT_EQ(back.accounts[2][0], "iv");
    EXPECT_EQ(back.accounts[2][3], "4010");
    EXPECT_EQ(back.datevNumbers[1], "7");

    // The tables become lists in the global settings, with a bar after each entry. Unused rows are
    // left out, and labels and codes match by position: the second label, 10, goes with the second
    // code, 010.
    ExtractExportParameters(back);
    EXPECT_EQ(AccountingExportSettings.VatLabels, "22|10|N4|");
    EXPECT_EQ(AccountingExportSettings.VatCodes, "022|010|N04|");
    EXPECT_EQ(AccountingExportSettings.DocumentCodes, "iv|");
    // The table counts from 1 and the settings from 0, so the text at index 1 becomes the number
    // at index 0.
    EXPECT_EQ(AccountingExportSettings.ExportDataQuestions[0], 7);

    // No VAT rows: the count line is empty and reads back as 0 with 101 rows.
    ASSERT_TRUE(SaveExportParameters(file, DefaultExportParameterTables()));
    EXPECT_EQ(QString::fromLatin1(readFile("Dati/Archivi/ExpTmSy_FT.dat")).split(QStringLiteral("\r\n"))[62], "");
    EXPECT_EQ(LoadExportParameters(file).vat.size(), 101u);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ExportDispatchTest, FilconadRecordTypesTagsAndNames)
{
    // Ten fixed items, 0 to 9, are followed by one for each of the three names, which makes 13.
    const QStringList items = FilconadRecordTypeItems(QStringLiteral("Alfa|Beta|Gamma|"));
    ASSERT_EQ(items.size(), 13);
    // The named types start at 101, right after item 9, so 103 becomes item 12. Type 104 would
    // need a fourth name, and 50 lies between the two ranges; both give -1.
    EXPECT_EQ(FilconadItemForType(103, int(items.size())), 12);
    EXPECT_EQ(FilconadTypeFromItemText(items[12]), 103);
    EXPECT_EQ(FilconadTypeFromItemText(items[9]), 9);
    EXPECT_EQ(FilconadItemForType(104, int(items.size())), -1);
    EXPECT_EQ(FilconadItemForType(50, int(items.size())), -1);
    struct Case {
        int item;
        bool several;
        const char* longName;
        const char* shortName;
    };
    // Item 9 goes by both names when there are several supplier codes, but its short name is then
    // Filconad. Item 2 never takes the Euritmo name.
    const Case cases[] = {{9, true, "Filconad/Euritmo", "Filconad"}, {9, false, "Euritmo", "Euritmo"},
                          {2, true, "Filconad", "Filconad"}};
    for (const Case& c : cases) {
        const FilconadNames names = FilconadNamesFor(c.item, c.several);
        EXPECT_EQ(names.longName, c.longName);
        EXPECT_EQ(names.shortName, c.shortName);
    }

    saveDocument(7);
    // The dialog is modal, so its script is registered before the call that opens it below. The
    // checks run inside the script, and its return value stands for the dialog's result.
    test::ScriptModalForm<TFormFattSt>([&](TFormFattSt& f) {
        f.show();
        EXPECT_EQ(BuildFilconadDocumentTag(f), "2024 Fatt    7A");
        EXPECT_TRUE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabSheet_Fil)));
        // Without a supplier code the page opens for editing with the warning.
        test::RealClick(f.Button_Fil2);
        EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet_Fil);
        EXPECT_TRUE(f.CheckBox_ModFil->isChecked());
        EXPECT_TRUE(dialogs().last().request.text.contains("Inserire prima il Codice Fornitore dato dalla GDO"));
        // Euritmo with several supplier codes names the file both ways.
        f.ComboBox2->setCurrentIndex(9);
        f.CheckBox_PiuCodici->setChecked(true);
        // Brings the captions in line with the item and the check box just set.
        f.ShowFilconadParameters();
        EXPECT_EQ(f.Button_Fil2->text(), "Filconad");
        EXPECT_EQ(f.CheckBox_FilTxt->text(), "Estensione Filconad/Euritmo in txt");
        f.hide();
        return int(QDialog::Rejected);
    });
    ShowDocumentDispatchDialog(1, 7, 2);
}

TEST_F(ExportDispatchTest, TheDatiEsportaPageFeedsTheTeamSystemExportAndSavesItsParameters)
{
    saveDocument(1);
    test::ScriptModalForm<TFormFattSt>([&](TFormFattSt& f) {
        f.show();
        // The same item as in the range test above, the one that writes TRAF2000.txt. It brings up
        // its own parameter page and keeps the Datev page hidden.
        f.RadioGroup_EDI->setItemIndex(2);
        f.UpdateExportPages();
        EXPECT_TRUE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabSheet_Exp)));
        EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabSheet_Dtv)));
        // The page must be in front before its button can get a real mouse click; the same goes
        // for the document page below.
        f.PageControl1->setCurrentWidget(f.TabSheet_Exp);
        f.Edit_CodDitta->setText(QStringLiteral("00077"));
        // Grid row 0 is the first VAT row, label in column 0 and code in column 1. The grid takes
        // ownership of the items.
        f.JvSg_Iva->setItem(0, 0, new QTableWidgetItem(QStringLiteral("22")));
        f.JvSg_Iva->setItem(0, 1, new QTableWidgetItem(QStringLiteral("A22")));
        test::RealClick(f.BitBtn8);
        f.PageControl1->setCurrentWidget(f.TabSheet_Doc);
        test::RealClick(f.Button_Esporta);
        f.hide();
        return int(QDialog::Rejected);
    });
    ShowDocumentDispatchDialog(1, 1, 0);
    // The typed values must arrive in three places: the settings in memory, the file on disk and,
    // through the export button, the run itself.
    EXPECT_EQ(AccountingExportSettings.CompanyCode, "00077");
    EXPECT_EQ(AccountingExportSettings.VatCodes, "A22|");
    // All the dialogs are searched, because the export that follows the saving can show messages
    // of its own.
    EXPECT_TRUE(dialogs().texts().join(u'\n').contains("I parametri \"Export\" sono stati salvati"));
    EXPECT_EQ(LoadExportParameters(ExportParametersFileName(1)).companyCode, "00077");
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls[0].path.endsWith("TRAF2000.txt"));
}

}  // namespace
}  // namespace zel::export_dispatch_test
