#include "accounting/journal_accounts.h"
#include "accounting/journal_choosers.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/monthly_sheet_editor.h"
#include "accounting/sheet_transfers.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/personalisation.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/resource_register.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "testsupport/crash_states.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/posting_asks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace zel {
namespace {

// One registration of a sheet file: key, amount, annotation, code line.
QByteArray SheetRow(int key, const char* amount, const char* annotation, const char* codeLine)
{
    return QByteArray::number(key) + "\r\n" + amount + "\r\n" + annotation + "\r\n" + codeLine + "\r\n";
}

class SheetTransfersTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nSS003\r\nCassa unica\r\n");
        writeFile("Dati/Archivi/CodCassa.cmv", "E0001\r\nVendite al banco\r\nU0001\r\nAcquisti merce\r\n");
        ActivateAccountByName(QStringLiteral("Cassa"));
        ActiveJournalMonth = 2;
        ActiveJournalYear = 2024;
        TodayDay = 9;
        NextJournalProgressive = 1000;
        // February: 12,50 in on the 5th, 3,00 out on the 7th.
        writeFile("Dati/Archivi/M0200001.24", SheetRow(MakeDateKey35(5, 2, 2024), " 1.25000000000000E+0001", "Vendita", "E0001|11")
                                                  + SheetRow(MakeDateKey35(7, 2, 2024), " 3.00000000000000E+0000", "Caffe", "U0001|12"));
    }

    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        test::JournalFolderTest::TearDown();
    }

    QStringList lines(const QString& relative) const
    {
        return QString::fromLatin1(readFile(relative)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    static QStringList fileLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    static QString cell(const TFormpScheda& form, int row, int column) { return GridCellText(form.StringGrid1, row, column); }

    static QStringList row(const TFormpScheda& form, int r)
    {
        QStringList cells;
        for (int c = 0; c < kSheetColumnCount; ++c)
            cells << cell(form, r, c);
        return cells;
    }

    static void set(TFormpScheda& form, int r, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            SetGridCellText(form.StringGrid1, r, c, cells[c]);
    }

    static QAction* menuAction(const TFormpScheda& form, const QString& text)
    {
        for (QAction* menu : form.MenuBar->actions())
            if (menu->menu())
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == text)
                        return action;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    // The sheet chooser answers with this account, month and year; the editor's windows are left.
    void chooseSheet(const QString& account, int month, int year)
    {
        test::ScriptModalForm<TFormpScSche>([=, this](TFormpScSche& chooser) {
            ++choosersShown;
            chooserTitle = chooser.windowTitle();
            chooser.ComboBoxConto->setCurrentIndex(chooser.ComboBoxConto->findText(account));
            chooser.EditAnno->setValue(year);
            chooser.SetMonth(month);
            chooser.BitBtnOkClick();
            return int(QDialog::Accepted);
        });
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& shown : dialogs().shown())
            texts << shown.request.text;
        return texts;
    }

    // The folder as a kill leaves a move of February's rows into March with its record on disk and
    // nothing else written; empty when no state is so.
    test::FolderFiles moveCutAfterItsRecord()
    {
        RecomputeMonthlyTotals("01", 2024);
        ActivateAccountByName(QStringLiteral("Cassa"));
        const QString data = path("Dati/Archivi");
        const QByteArray february = readFile("Dati/Archivi/M0200001.24");
        TFormpScheda form;
        form.LoadSheetIntoEditor(false);
        form.show();
        SaveActiveAccount(SheetTransferTarget);
        chooseSheet("Cassa", 3, 2024);
        const test::FolderFiles before = test::ReadFolderFiles(data);
        test::FileOperationLog log;
        menuAction(form, "Sposta Tutte le righe su ...")->trigger();
        log.Stop();
        const QString record = QDir(data).relativeFilePath(SheetMoveRecordPath());
        const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), 1);
        for (std::size_t i = 0; i < crash.states.size(); ++i) {
            const test::FolderFiles& state = crash.states[i];
            const auto sheet = state.find(QStringLiteral("M0200001.24"));
            // The record's bytes on disk (it is made, then written, in place), its writes kept or
            // lost whole (a first state torn is none).
            if (!crash.states.extra(i) && state.count(record) != 0 && !state.at(record).isEmpty() && sheet != state.end() && sheet->second == february
                && state.count(QStringLiteral("M0300001.24")) == 0)
                return state;
        }
        return {};
    }

    int choosersShown = 0;
    QString chooserTitle;
};

TEST_F(SheetTransfersTest, CopiesToTheClipboardAreWrittenAsTheSheetSaveWritesThem)
{
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    form.show();
    const QString clipboard = GetJournalSheetTempPath();

    // All rows, as the save writes them (the day of the grid in the active month and year).
    set(form, 3, {"09", "U0001", "Nuova", "", "1,50", "13"});
    test::RealClick(form.ToolButtonCopia);
    ASSERT_TRUE(form.SaveSheetFromEditor(false, false));
    EXPECT_EQ(fileLines(clipboard), lines("Dati/Archivi/M0200001.24"));
    EXPECT_EQ(fileLines(clipboard).size(), 12);
    // The copy leaves the sheet's state alone: totals and the modified flag are the save's.
    set(form, 4, {"10", "E0001", "Dopo", "2,00", "", "14"});
    const QString income = form.LabelTotals[0][0]->text();
    form.SetModified();
    test::RealClick(form.ToolButtonCopia);
    EXPECT_TRUE(form.Modified());
    EXPECT_EQ(form.LabelTotals[0][0]->text(), income);

    // A second copy without the append option replaces the first; the current row alone with it on
    // comes after.
    form.StringGrid1->setCurrentCell(2, 2);
    form.CheckAppendClipboard->setChecked(true);
    test::RealClick(form.ToolButtonRiga);
    QStringList copied = fileLines(clipboard);
    ASSERT_EQ(copied.size(), 20);
    EXPECT_EQ(copied.mid(12), QStringList({QString::number(MakeDateKey35(10, 2, 2024)), " 2.00000000000000E+0000", "Dopo",
                                           "E0001|14", QString::number(MakeDateKey35(7, 2, 2024)),
                                           " 3.00000000000000E+0000", "Caffe", "U0001|12"}));
    // The menu's entries set the option for one operation only.
    menuAction(form, "Copia la Riga attiva in Appunti")->trigger();
    EXPECT_EQ(fileLines(clipboard).size(), 4);
    EXPECT_TRUE(form.CheckAppendClipboard->isChecked());
    menuAction(form, "Aggiungi Tutte le righe in Appunti")->trigger();
    EXPECT_EQ(fileLines(clipboard).size(), 4 + 16);

    // A row with a wrong day goes with the key 0 and "data errata"; nothing written without the
    // append option deletes the clipboard.
    set(form, 5, {"40", "U0001", "Errata", "", "1", ""});
    form.StringGrid1->setCurrentCell(5, 2);
    menuAction(form, "Copia la Riga attiva in Appunti")->trigger();
    EXPECT_EQ(fileLines(clipboard).first(), "0");
    EXPECT_TRUE(shownTexts().contains("Errore: data errata"));
    form.StringGrid1->setCurrentCell(7, 2);
    menuAction(form, "Copia la Riga attiva in Appunti")->trigger();
    EXPECT_FALSE(QFile::exists(clipboard));

    // A clipboard that cannot be written says so.
    ASSERT_TRUE(QDir().mkpath(clipboard));
    dialogs().Clear();
    test::RealClick(form.ToolButtonCopia);
    EXPECT_EQ(shownTexts(), QStringList({"Errore: Nel salvataggio scheda"}));
}

TEST_F(SheetTransfersTest, PastingFillsAfterTheLastRowAndKeepsTheGridSize)
{
    // The clipboard holds 10 registrations of another month.
    QByteArray clipboard;
    for (int i = 1; i <= 10; ++i)
        clipboard += SheetRow(MakeDateKey35(i, 6, 2023), " 1.00000000000000E+0000", "Riga", QByteArray("E0001|" + QByteArray::number(500 + i)).constData());
    writeFile(QDir(path(".")).relativeFilePath(GetJournalSheetTempPath()), clipboard);

    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    form.show();
    test::RealClick(form.ToolButtonIncolla);
    menuAction(form, "Incolla da Appunti")->trigger();
    // Both pastes come after the sheet's two rows, with the stored numbers and the pasted days.
    EXPECT_EQ(row(form, 3), QStringList({"01", "E0001", "Riga", "1,00", "", "501"}));
    EXPECT_EQ(row(form, 13), QStringList({"01", "E0001", "Riga", "1,00", "", "501"}));
    EXPECT_EQ(row(form, 22), QStringList({"10", "E0001", "Riga", "1,00", "", "510"}));
    EXPECT_EQ(form.LabelTotals[0][0]->text(), "32,50");  // the totals run down the pasted rows
    EXPECT_FALSE(form.Modified());
    EXPECT_EQ(form.LoadedRowCount(), 2);
    EXPECT_TRUE(QFile::exists(GetJournalSheetTempPath()));

    // Saved, the pasted rows take the edited sheet's month.
    ASSERT_TRUE(form.SaveSheetFromEditor(false, false));
    EXPECT_EQ(lines("Dati/Archivi/M0200001.24")[8], QString::number(MakeDateKey35(1, 2, 2024)));

    // Four free rows take four.
    const int rows = form.StringGrid1->rowCount();
    for (int r = 23; r < rows - 4; ++r)
        set(form, r, {"01", "U0001", "Piena", "", "", ""});
    test::RealClick(form.ToolButtonIncolla);
    EXPECT_EQ(form.StringGrid1->rowCount(), rows);
    EXPECT_EQ(form.LastUsedRow(), rows - 1);
    EXPECT_EQ(cell(form, rows - 1, 5), "504");
}

TEST_F(SheetTransfersTest, ACopyGoesIntoTheChosenSheetWithNewNumbersAndItsTotals)
{
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    form.show();
    SaveActiveAccount(SheetTransferTarget);
    const QByteArray february = readFile("Dati/Archivi/M0200001.24");

    chooseSheet("Cassa", 3, 2024);
    menuAction(form, "Copia Tutte le righe su …")->trigger();
    EXPECT_EQ(chooserTitle, "Scheda su cui copiare i dati");
    // The March sheet gets the bare days and new numbers; its month totals the amounts.
    EXPECT_EQ(lines("Dati/Archivi/M0300001.24"),
              QStringList({"5", " 1.25000000000000E+0001", "Vendita", "E0001|1000",  //
                           "7", " 3.00000000000000E+0000", "Caffe", "U0001|1001"}));
    EXPECT_EQ(NextJournalProgressive, 1002);
    LoadMonthlyTotals("01", 2024);
    EXPECT_EQ(MonthlyIncomeTotals[3], 12.5);
    EXPECT_EQ(MonthlyExpenseTotals[3], 3);
    EXPECT_FALSE(QFile::exists(MonthlyTotalsPendingMarkPath(path("Dati/Archivi/M0300001.24"))));
    // The edited sheet is as it was, and so is the active account.
    EXPECT_EQ(readFile("Dati/Archivi/M0200001.24"), february);
    EXPECT_EQ(row(form, 1), QStringList({"05", "E0001", "Vendita", "12,50", "", "11"}));
    EXPECT_FALSE(form.Modified());
    EXPECT_EQ(ActiveJournalMonth, 2);

    // Opened in the editor, March shows them on their days; the next chooser starts from March.
    ActiveJournalMonth = 3;
    {
        TFormpScheda march;
        march.LoadSheetIntoEditor(false);
        EXPECT_EQ(row(march, 2), QStringList({"07", "U0001", "Caffe", "", "3,00", "1001"}));
    }
    ActiveJournalMonth = 2;
    EXPECT_EQ(SheetTransferTarget.MeseAttivo2, 3);

    // Onto a single-sheet account the full date goes; a wrong day goes with key 0 and "Data errata".
    set(form, 3, {"45", "U0001", "Giorno errato", "", "1,00", "20"});
    form.StringGrid1->setCurrentCell(3, 1);
    chooseSheet("Cassa unica", 2, 2024);
    dialogs().Clear();
    menuAction(form, "Copia Riga attiva su …")->trigger();
    form.StringGrid1->setCurrentCell(1, 1);
    menuAction(form, "Copia Riga attiva su …")->trigger();
    EXPECT_EQ(lines("Dati/Archivi/Msc00003.Unc"),
              QStringList({"0", " 1.00000000000000E+0000", "Giorno errato", "U0001|1002",  //
                           QString::number(MakeDateKey35(5, 2, 2024)), " 1.25000000000000E+0001", "Vendita", "E0001|1003"}));
    EXPECT_EQ(shownTexts(), QStringList({"Attenzione: Data errata"}));
    EXPECT_FALSE(QFile::exists(path("Dati/Archivi/SLD00003.24")));

    // An empty row takes no part: nothing reaches a sheet that had nothing.
    form.StringGrid1->setCurrentCell(10, 1);
    chooseSheet("Cassa", 5, 2024);
    menuAction(form, "Copia Riga attiva su …")->trigger();
    EXPECT_FALSE(QFile::exists(path("Dati/Archivi/M0500001.24")));
    EXPECT_FALSE(QFile::exists(path("Dati/Archivi/SLD00001.24")) && MonthlyIncomeTotals[5] != 0);
}

TEST_F(SheetTransfersTest, AMoveTakesTheRowsOutOfTheGridAndTheSheetFileAtOnce)
{
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    form.show();
    SaveActiveAccount(SheetTransferTarget);
    const QByteArray february = readFile("Dati/Archivi/M0200001.24");

    // Onto the edited sheet: a warning and nothing else.
    chooseSheet("Cassa", 2, 2024);
    menuAction(form, "Sposta Tutte le righe su ...")->trigger();
    EXPECT_EQ(shownTexts(), QStringList({"Attenzione: Non è possibile spostare i dati sulla stessa scheda di prima nota"}));
    EXPECT_EQ(cell(form, 1, 2), "Vendita");
    EXPECT_FALSE(QFile::exists(path("Dati/Archivi/M0300001.24")));

    // Locked by another station: nothing moves and the source account is active again.
    MultiUserMode = true;
    StationCount = 5;
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    StationNumber = 3;
    StationName = "CASSA";
    ActiveJournalMonth = 4;
    ASSERT_TRUE(TakeNamedLock(GetJournalSheetPath(4, 2024)));
    ActiveJournalMonth = 2;
    StationNumber = 1;
    StationName = "SERVER";
    chooseSheet("Cassa", 4, 2024);
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerNo);
    menuAction(form, "Sposta Tutte le righe su ...")->trigger();
    EXPECT_EQ(cell(form, 1, 2), "Vendita");
    EXPECT_FALSE(QFile::exists(path("Dati/Archivi/M0400001.24")));
    EXPECT_EQ(ActiveJournalMonth, 2);
    EXPECT_FALSE(form.Modified());
    MultiUserMode = false;

    // A move keeps the numbers and takes the rows out of the grid and of the sheet file at once, both
    // months' totals following. A row changed since the last save goes as shown; the file keeps it
    // as it was saved until the next save, so closing asks.
    set(form, 2, {"07", "U0001", "Caffe lungo", "", "3,00", "12"});
    chooseSheet("Banca", 2, 2024);
    dialogs().Clear();
    menuAction(form, "Sposta Tutte le righe su ...")->trigger();
    EXPECT_EQ(lines("Dati/Archivi/M0200002.24"),
              QStringList({"5", " 1.25000000000000E+0001", "Vendita", "E0001|11",  //
                           "7", " 3.00000000000000E+0000", "Caffe lungo", "U0001|12"}));
    EXPECT_EQ(NextJournalProgressive, 1000);
    EXPECT_EQ(form.LastUsedRow(), 0);
    EXPECT_EQ(row(form, 1), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(lines("Dati/Archivi/M0200001.24"),
              QStringList({QString::number(MakeDateKey35(7, 2, 2024)), " 3.00000000000000E+0000", "Caffe", "U0001|12"}));
    EXPECT_FALSE(QFile::exists(SheetMoveRecordPath()));
    EXPECT_EQ(shownTexts(), QStringList());
    LoadMonthlyTotals("01", 2024);
    EXPECT_EQ(MonthlyIncomeTotals[2], 0);
    EXPECT_EQ(MonthlyExpenseTotals[2], 3);
    LoadMonthlyTotals("02", 2024);
    EXPECT_EQ(MonthlyIncomeTotals[2], 12.5);
    EXPECT_EQ(MonthlyExpenseTotals[2], 3);
    EXPECT_TRUE(form.Modified());
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerYes);
    form.reject();
    EXPECT_EQ(shownTexts(), QStringList({"Salvare le modifiche"}));
    EXPECT_FALSE(QFile::exists(path("Dati/Archivi/M0200001.24")));
    LoadMonthlyTotals("01", 2024);
    EXPECT_EQ(MonthlyExpenseTotals[2], 0);

    // Rows the file holds as shown leave nothing unsaved: closing asks nothing.
    {
        writeFile("Dati/Archivi/M0200001.24", february);
        TFormpScheda again;
        again.LoadSheetIntoEditor(false);
        again.show();
        again.StringGrid1->setCurrentCell(1, 1);
        chooseSheet("Cassa", 3, 2024);
        dialogs().Clear();
        menuAction(again, "Sposta Riga attiva su …")->trigger();
        EXPECT_EQ(lines("Dati/Archivi/M0300001.24"), QStringList({"5", " 1.25000000000000E+0001", "Vendita", "E0001|11"}));
        EXPECT_EQ(lines("Dati/Archivi/M0200001.24"),
                  QStringList({QString::number(MakeDateKey35(7, 2, 2024)), " 3.00000000000000E+0000", "Caffe", "U0001|12"}));
        EXPECT_FALSE(again.Modified());
        // The next save finds the file as the grid expects it.
        ASSERT_TRUE(again.SaveSheetFromEditor(false, false));
        EXPECT_EQ(shownTexts(), QStringList());
        again.reject();
        EXPECT_EQ(shownTexts(), QStringList());
        LoadMonthlyTotals("01", 2024);
        EXPECT_EQ(MonthlyIncomeTotals[3], 12.5);
        EXPECT_EQ(MonthlyIncomeTotals[2], 0);
        EXPECT_EQ(MonthlyExpenseTotals[2], 3);
    }

    // A single-sheet account has one sheet for every month: another month of it is the same sheet.
    ActivateAccountByName(QStringLiteral("Cassa unica"));
    writeFile("Dati/Archivi/Msc00003.Unc", SheetRow(MakeDateKey35(5, 2, 2024), " 1.00000000000000E+0000", "Unica", "E0001|30"));
    const QByteArray single = readFile("Dati/Archivi/Msc00003.Unc");
    TFormpScheda unica;
    unica.LoadSheetIntoEditor(false);
    unica.show();
    SaveActiveAccount(SheetTransferTarget);
    chooseSheet("Cassa unica", 7, 2024);
    dialogs().Clear();
    menuAction(unica, "Sposta Tutte le righe su ...")->trigger();
    EXPECT_EQ(shownTexts(), QStringList({"Attenzione: Non è possibile spostare i dati sulla stessa scheda di prima nota"}));
    EXPECT_EQ(readFile("Dati/Archivi/Msc00003.Unc"), single);
    EXPECT_EQ(GridCellText(unica.StringGrid1, 1, 2), "Unica");
}

TEST_F(SheetTransfersTest, DecembersBalanceGoesIntoTheNextJanuary)
{
    ActiveJournalMonth = 12;
    writeFile("Dati/Archivi/M1200001.24", SheetRow(MakeDateKey35(5, 12, 2024), " 1.25000000000000E+0001", "Vendita", "E0001|11")
                                              + SheetRow(MakeDateKey35(7, 12, 2024), " 3.00000000000000E+0000", "Caffe", "U0001|12"));
    QByteArray totals;
    for (int m = 1; m <= 24; ++m)
        totals += (m == 1 ? " 1.00000000000000E+0002" : " 0.00000000000000E+0000") + QByteArray("\r\n");
    writeFile("Dati/Archivi/SLD00001.24", totals);

    struct Case {
        const char* codes;
        const char* codeLine;
        const char* annotation;
        bool income;
    } cases[] = {
        {"E0001\r\nVendite\r\nU0001\r\nAcquisti\r\n", "E|", "-", true},
        {"E0001\r\nVendite\r\nU0009\r\nRiporto saldo\r\nE0009\r\nSaldo iniziale\r\n", "E0009|", "Saldo iniziale", true},
        {"E0001\r\nVendite\r\nU0009\r\nRiporto saldo\r\n", "U0009|", "Riporto saldo", false},
    };
    for (const Case& c : cases) {
        writeFile("Dati/Archivi/CodCassa.cmv", c.codes);
        QFile::remove(path("Dati/Archivi/M0100001.25"));
        QFile::remove(path("Dati/Archivi/SLD00001.25"));
        TFormpScheda form;
        form.LoadSheetIntoEditor(false);
        form.show();
        EXPECT_EQ(form.windowTitle(), "Scheda di Dicembre 2024 - Cassa");
        dialogs().Clear();
        // Pressed twice, two registrations.
        test::RealClick(form.ButtonCarryBalance);
        test::RealClick(form.ButtonCarryBalance);
        EXPECT_EQ(shownTexts(), QStringList(2, "Saldo (109,50) riportato nella scheda di Gennaio 2025")) << c.codes;
        const QStringList january = lines("Dati/Archivi/M0100001.25");
        ASSERT_EQ(january.size(), 8) << c.codes;
        EXPECT_EQ(january.mid(0, 3), QStringList({"1", " 1.09500000000000E+0002", c.annotation})) << c.codes;
        EXPECT_TRUE(january[3].startsWith(c.codeLine)) << january[3].toStdString();
        EXPECT_NE(january[3], january[7]);
        LoadMonthlyTotals("01", 2025);
        EXPECT_EQ(c.income ? MonthlyIncomeTotals[1] : MonthlyExpenseTotals[1], 219) << c.codes;
        EXPECT_EQ(ActiveJournalMonth, 12);
        EXPECT_EQ(ActiveJournalYear, 2024);
        EXPECT_FALSE(form.Modified());
    }
}

// A copy into another station's busy month is asked about holding nothing, and an error of the copy
// is told once the sheet and its totals are let go.
TEST_F(SheetTransfersTest, ACopyAsksAndTellsItsErrorsHoldingNothing)
{
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    form.show();
    SaveActiveAccount(SheetTransferTarget);
    ASSERT_TRUE(test::BecomeServerOfFiveStations());
    const QString march = path("Dati/Archivi/M0300001.24");
    const QString totals = path("Dati/Archivi/SLD00001.24");
    const QStringList names = {march, totals};

    // The month's totals held by station 3: asked with nothing held, then copied once it lets go.
    ASSERT_TRUE(test::HoldAsAnotherStation(totals));
    test::SeenWhileAsked seen;
    dialogs().Clear();
    dialogs().QueueScript(test::AnswerAfterLooking(kAnswerYes, seen, names, {}, totals));
    chooseSheet("Cassa", 3, 2024);
    menuAction(form, "Copia Tutte le righe su …")->trigger();
    ASSERT_FALSE(dialogs().texts().isEmpty());
    EXPECT_TRUE(dialogs().texts().first().contains("risulta occupato dalla postazione N° 3"))
        << dialogs().texts().join('|').toStdString();
    EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
    EXPECT_EQ(lines("Dati/Archivi/M0300001.24").size(), 8);
    LoadMonthlyTotals("01", 2024);
    EXPECT_EQ(MonthlyIncomeTotals[3], 12.5);

    // A sheet that cannot be written: its error is told with nothing held.
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/M0400001.24")));
    test::SeenWhileAsked atError;
    dialogs().Clear();
    dialogs().QueueScript(test::AnswerAfterLooking(kAnswerYes, atError, {path("Dati/Archivi/M0400001.24"), totals}, {}));
    chooseSheet("Cassa", 4, 2024);
    menuAction(form, "Copia Tutte le righe su …")->trigger();
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: Nel salvataggio scheda"}));
    EXPECT_TRUE(atError.nothingHeld()) << atError.describe().toStdString();

    // A link in place of the target sheet refuses a copy or a move by its name, nothing written
    // through it, the rows still shown.
    writeFile("altrove.txt", "x");
    const std::pair<const char*, int> links[] = {{"Copia Tutte le righe su …", 5}, {"Sposta Tutte le righe su ...", 6}};
    for (const auto& [action, month] : links) {
        SCOPED_TRACE(action);
        ASSERT_TRUE(QFile::link(path("altrove.txt"), path(QStringLiteral("Dati/Archivi/M0%1").arg(month) + "00001.24")));
        dialogs().Clear();
        chooseSheet("Cassa", month, 2024);
        menuAction(form, action)->trigger();
        EXPECT_EQ(shownTexts().size(), 1) << shownTexts().join('|').toStdString();
        EXPECT_TRUE(shownTexts().join(u'|').contains("è un collegamento a")) << shownTexts().join('|').toStdString();
        EXPECT_EQ(readFile("altrove.txt"), QByteArray("x"));
        EXPECT_EQ(form.LastUsedRow(), 2);
    }
    MultiUserMode = false;
}

// A copy into March: in every state a kill or a power cut leaves, March's totals follow its sheet, or
// its "totals pending" mark stands for the next change to sum the month again.
TEST_F(SheetTransfersTest, ACopyLeavesTheTargetsTotalsWithItsSheetOrMarkedPendingInEveryState)
{
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    form.show();
    SaveActiveAccount(SheetTransferTarget);
    chooseSheet("Cassa", 3, 2024);
    const test::FolderFiles before = test::ReadFolderFiles(path("Dati/Archivi"));
    test::FileOperationLog log;
    menuAction(form, "Copia Tutte le righe su …")->trigger();
    log.Stop();
    const QString march = path("Dati/Archivi/M0300001.24");
    ASSERT_EQ(lines("Dati/Archivi/M0300001.24").size(), 8);
    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(path("Dati/Archivi"), before, log.operations(), seed);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 40);
    test::PrintCrashStates("a copy into another sheet", crash, checked, seed);
    int failures = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        const QString state = QStringLiteral("state %1 of %2").arg(checked[k]).arg(crash.states.size());
        test::WriteFolderFiles(path("Dati/Archivi"), crash.states[checked[k]]);
        if (OwnFileExists(MonthlyTotalsPendingMarkPath(march)))
            continue;
        double income = 0, expense = 0;
        LoadJournalSheet(march, true);
        for (const RecJournalRow& r : JournalSheetRows)
            (r.code.startsWith(u'E') ? income : expense) += r.amount;
        FreeJournalSheet();
        LoadMonthlyTotals("01", 2024);
        if (MonthlyIncomeTotals[3] != income || MonthlyExpenseTotals[3] != expense) {
            ++failures;
            ADD_FAILURE() << "totals " << MonthlyIncomeTotals[3] << "/" << MonthlyExpenseTotals[3] << ", sheet "
                          << income << "/" << expense << " in " << state.toStdString();
        }
    }
}

// A move cut short whose sheets another station holds is not completed at the next move, nor
// written over: the next move is refused, and told, its rows left where they are. Once the station
// lets go, the completion puts the rows after what it appended meanwhile.
TEST_F(SheetTransfersTest, AMoveWaitingOnABusySheetIsToldThenCompletedAfterTheOtherStationsRows)
{
    const QString data = path("Dati/Archivi");
    const QByteArray february = readFile("Dati/Archivi/M0200001.24");
    const test::FolderFiles cut = moveCutAfterItsRecord();
    ASSERT_FALSE(cut.empty());
    test::WriteFolderFiles(data, cut);
    const QByteArray recordBytes = readFile(QDir(path(".")).relativeFilePath(SheetMoveRecordPath()));
    ASSERT_TRUE(test::BecomeServerOfFiveStations());
    ASSERT_TRUE(test::HoldAsAnotherStation(path("Dati/Archivi/M0300001.24")));
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    form.show();
    ASSERT_EQ(form.LastUsedRow(), 2);
    chooseSheet("Cassa", 4, 2024);
    dialogs().Clear();
    menuAction(form, "Sposta Tutte le righe su ...")->trigger();
    EXPECT_EQ(shownTexts(), QStringList({"Errore: Lo spostamento di righe tra schede di prima nota, rimasto interrotto, "
                                         "non è stato completato"}));
    EXPECT_EQ(form.LastUsedRow(), 2);
    EXPECT_EQ(readFile("Dati/Archivi/M0200001.24"), february);
    EXPECT_FALSE(QFile::exists(path("Dati/Archivi/M0400001.24")));
    EXPECT_EQ(readFile(QDir(path(".")).relativeFilePath(SheetMoveRecordPath())), recordBytes);

    // Station 3 appends a registration of its own to March, where the move's rows were to go, and
    // lets go: the completion puts them after it, nothing written over, nothing twice.
    writeFile("Dati/Archivi/M0300001.24", SheetRow(9, " 1.00000000000000E+0000", "Altro", "E0001|20"));
    StationNumber = 3;
    ReleaseNamedLock(path("Dati/Archivi/M0300001.24"));
    StationNumber = 1;
    EXPECT_TRUE(CompleteInterruptedSheetMove());
    EXPECT_FALSE(QFile::exists(SheetMoveRecordPath()));
    EXPECT_EQ(lines("Dati/Archivi/M0300001.24"),
              QStringList({"9", " 1.00000000000000E+0000", "Altro", "E0001|20",  //
                           "5", " 1.25000000000000E+0001", "Vendita", "E0001|11",  //
                           "7", " 3.00000000000000E+0000", "Caffe", "U0001|12"}));
    EXPECT_EQ(lines("Dati/Archivi/M0200001.24"), QStringList());
    LoadMonthlyTotals("01", 2024);
    EXPECT_EQ(MonthlyIncomeTotals[2], 0);
    EXPECT_EQ(MonthlyExpenseTotals[2], 0);
    EXPECT_EQ(MonthlyIncomeTotals[3], 13.5);
    EXPECT_EQ(MonthlyExpenseTotals[3], 3);
    MultiUserMode = false;
}

// A move's record cut short, zeroed or with a byte changed is named and never trusted: the sheets
// and their totals stay as they were, and the next move is not stopped by it.
TEST_F(SheetTransfersTest, ADamagedMoveRecordIsNamedAndNeverTrusted)
{
    const test::FolderFiles cut = moveCutAfterItsRecord();
    ASSERT_FALSE(cut.empty());
    const QString data = path("Dati/Archivi");
    const QString record = QDir(data).relativeFilePath(SheetMoveRecordPath());
    const QByteArray whole = cut.at(record);
    const auto changedAt = [&whole](qsizetype at) {
        QByteArray bytes = whole;
        bytes[at] = char(bytes.at(at) ^ 0x01);
        return bytes;
    };
    // A record of one state that does not check is taken for one a power cut tore before its flush,
    // when nothing of the move was written yet: removed without a word.
    struct Damage {
        const char* what;
        QByteArray bytes;
        bool named;
    };
    const Damage damages[] = {
        {"cut short", whole.left(whole.size() / 2), true},
        {"zeroed", QByteArray(whole.size(), '\0'), true},
        {"a byte changed", changedAt(whole.size() / 2), false},
        {"its last byte changed", changedAt(whole.size() - 1), false},
    };
    for (const auto& [what, bytes, named] : damages) {
        SCOPED_TRACE(what);
        test::FolderFiles state = cut;
        state[record] = bytes;
        test::WriteFolderFiles(data, state);
        dialogs().Clear();
        CompleteInterruptedSheetMove();
        EXPECT_EQ(readFile("Dati/Archivi/M0200001.24"), cut.at(QStringLiteral("M0200001.24")));
        EXPECT_FALSE(QFile::exists(path("Dati/Archivi/M0300001.24")));
        EXPECT_FALSE(QFile::exists(SheetMoveRecordPath()));
        EXPECT_EQ(shownTexts().join(u'|').contains("danneggiat"), named) << shownTexts().join(u'|').toStdString();
        LoadMonthlyTotals("01", 2024);
        EXPECT_EQ(MonthlyIncomeTotals[2], 12.5);
        EXPECT_EQ(MonthlyExpenseTotals[2], 3);
        EXPECT_EQ(MonthlyIncomeTotals[3], 0);
    }
}

// A move of February's rows into March: in every state a kill or a power cut leaves (torn writes,
// names without bytes), once the opening completed what it finds,
// each row is on one of the two sheets, once, and each month's totals follow its sheet or its
// "totals pending" mark stands.
TEST_F(SheetTransfersTest, AMoveLeavesEachRowOnOneSheetOnceInEveryState)
{
    // The year's totals as its sheets say: a move not begun leaves them so.
    RecomputeMonthlyTotals("01", 2024);
    ActivateAccountByName(QStringLiteral("Cassa"));
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    form.show();
    SaveActiveAccount(SheetTransferTarget);
    chooseSheet("Cassa", 3, 2024);
    const test::FolderFiles before = test::ReadFolderFiles(path("Dati/Archivi"));
    test::FileOperationLog log;
    menuAction(form, "Sposta Tutte le righe su ...")->trigger();
    log.Stop();
    ASSERT_EQ(lines("Dati/Archivi/M0300001.24").size(), 8);
    ASSERT_EQ(lines("Dati/Archivi/M0200001.24").size(), 0);
    const quint64 seed = test::CrashSeed();
    test::CrashStateKinds kinds;
    kinds.tornWrites = true;
    kinds.namesWithoutBytes = true;
    // Renames kept out of order too: the move's record is written in place.
    kinds.renamesReorderedAlways = true;
    const test::CrashStates crash =
        test::BuildCrashStates(path("Dati/Archivi"), before, log.operations(), seed, 24, {}, kinds);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 20);
    test::PrintCrashStates("a move into another sheet", crash, checked, seed);
    const QString sheets[] = {path("Dati/Archivi/M0200001.24"), path("Dati/Archivi/M0300001.24")};
    int failures = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        const std::string state = QStringLiteral("state %1 of %2").arg(checked[k]).arg(crash.states.size()).toStdString();
        test::WriteFolderFiles(path("Dati/Archivi"), crash.states[checked[k]]);
        CompleteInterruptedSheetMove();
        const int before = failures;
        if (QFile::exists(SheetMoveRecordPath())) {
            ++failures;
            ADD_FAILURE() << "record left in " << state;
        }
        QStringList rowsFound;
        for (int m = 2; m <= 3; ++m) {
            const QString& sheet = sheets[m - 2];
            double income = 0, expense = 0;
            LoadJournalSheet(sheet, true);
            for (const RecJournalRow& r : JournalSheetRows) {
                rowsFound << r.annotation;
                (r.code.startsWith(u'E') ? income : expense) += r.amount;
            }
            FreeJournalSheet();
            if (OwnFileExists(MonthlyTotalsPendingMarkPath(sheet)))
                continue;
            LoadMonthlyTotals("01", 2024);
            if (MonthlyIncomeTotals[size_t(m)] != income || MonthlyExpenseTotals[size_t(m)] != expense) {
                ++failures;
                ADD_FAILURE() << "month " << m << " totals " << MonthlyIncomeTotals[size_t(m)] << "/"
                              << MonthlyExpenseTotals[size_t(m)] << ", sheet " << income << "/" << expense << " in "
                              << state;
            }
        }
        rowsFound.sort();
        if (rowsFound != QStringList({"Caffe", "Vendita"}) && failures == before) {
            ++failures;
            ADD_FAILURE() << "rows " << rowsFound.join(u',').toStdString() << " in " << state;
        }
    }
}

}  // namespace
}  // namespace zel
