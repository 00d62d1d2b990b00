// The "Hot Line" dialog, the "Ricerca Hot Line" dialog and the record editor's support-call panel.
#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "output/chart_windows.h"
#include "masterdata/record_editor.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_rules.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/support_call_panel.h"
#include "masterdata/support_call_register_form.h"
#include "masterdata/support_call_search_form.h"
#include "masterdata/tests/record_editor_test_helpers.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {
namespace {

// Drives the support-call dialogs and the record editor's panel as a user would, and checks the
// widgets, the register file under Dati/HL and the shared SupportCallTotals against each other. A
// dialog test writes a register, prepares a form with the customer's code, calls its click methods
// or sends real key and mouse events, then reads the file or the labels back. Both fixtures pin
// the clock to 15/03/2024 10:00, so stamps, date presets and expiry dates come out fixed. Dialogs
// that the program opens by itself are answered by a script, which has to be installed before the
// call that opens them.
SupportCallLine RegisterLine(const QString& description, const QString& date, const QString& minutes, const QString& free,
                     const QString& calls, const QString& type)
{
    // The order is that of the fields in the file, so the type goes in eighth although it is the
    // last argument. The program is fixed to ZEL; consultant and note stay blank.
    return {description, date, minutes, free, calls, QString(), QStringLiteral("ZEL"), type, QString()};
}

class SupportCallFormTest : public test::ProgramFolderTest {
protected:
    // The base class comes first because path() needs its folder. The clock is pinned before
    // today's date is initialised, so that the presets and the expiry rules count from 15/03/2024
    // and not from the real day.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ArchiveRootFolder = path("Dati/");
        PinClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        InitTodayAndFormatGeneration();
    }
    void TearDown() override
    {
        // Scripts capture locals of the test by reference, so the runner is taken out before
        // anything else is torn down.
        InstallModalFormRunner(nullptr);
        ProgramFolderTest::TearDown();
    }

    // ASSERT_TRUE returns from this helper alone: after a failed write the test is marked as
    // failed but still runs on with an empty register.
    static void writeRegister(const QString& code, const SupportCallLines& lines)
    {
        ASSERT_TRUE(WriteSupportCallFile(code, lines));
    }
    // The balance behind the figures below: 600 bought, less 30 used, plus 5 free, leaves 575
    // minutes, which is 09:35.
    static SupportCallLines PackageAndCall()
    {
        return {RegisterLine("Pacchetto", "10/01/2024 09:00:00", "600", "", "", "1"),
                RegisterLine("ROSSI", "12/01/2024 10:00:00", "30", "5", "1", "6")};
    }
};

// Asks for isHidden and not isVisible, because a child of a form that was not shown is never
// visible. isHidden tells whether the widget itself was hidden, so the mode rules can be checked
// without opening a window.
bool IsShownIn(const QWidget* widget)
{
    return !widget->isHidden();
}

// Covers the path of a new call: the stopwatch minutes become the duration, the info type makes
// the same minutes free, and InsertClick writes the line, creates the folder and refreshes the
// totals.
TEST_F(SupportCallFormTest, InsertModePresetsTheCallFromTheStopwatch)
{
    // A shared value that PrepareRegister reads, so it has to be set before the form is prepared.
    SupportCallMinutes = 7;
    TFormHotLine form;
    form.PrepareRegister(kHotLineInsert, kCallTypeInfo, "ROSSI", "MARIO", "ZEL", "12");
    EXPECT_EQ(form.PageControl->tabText(0), "Cod. 12");
    EXPECT_EQ(form.PageControl->currentWidget(), form.InsertPage);
    EXPECT_EQ(form.EditDurata->text(), "7");
    EXPECT_EQ(form.ComboGratis->currentText(), "7");  // type 5
    EXPECT_EQ(form.EditTel->text(), "1");
    EXPECT_EQ(form.EditData->text(), "15/03/2024 10:00:00");
    EXPECT_EQ(form.EditNome->text(), "ROSSI");
    EXPECT_EQ(form.SelectedType(), kCallTypeInfo);
    EXPECT_EQ(form.StringGrid1->rowCount(), 9);  // a new register
    EXPECT_FALSE(form.SaveButton->isEnabled());

    // The register folder does not exist yet: the first call makes it.
    form.InsertClick();
    EXPECT_TRUE(form.Confirmed());
    EXPECT_EQ(readFile("Dati/HL/Z00012.hlt"), QByteArray("ROSSI|15/03/2024 10:00:00|7|7|1|MARIO|ZEL|5||\r\n"));
    EXPECT_DOUBLE_EQ(SupportCallTotals.used, 7);
}

// Each row gives a mode, the state of the editing tick and what must then be shown or enabled.
// Insert mode offers the insert buttons and the panel when ticked and nothing when not. The two
// view modes keep the carry button in both states and add saving and grid typing with the tick;
// they differ in the page they open on.
TEST_F(SupportCallFormTest, EditingSwitchShowsTheButtonsOfTheMode)
{
    writeRegister("12", PackageAndCall());
    struct Case {
        int mode;
        bool ticked;
        bool insert, remote, save, carry, panel, gridEdits;
    } cases[] = {
        {kHotLineInsert, true, true, true, false, false, true, false},
        {kHotLineInsert, false, false, false, false, false, false, false},
        {kHotLineView, true, false, false, true, true, false, true},
        {kHotLineView, false, false, false, false, true, false, false},
        {kHotLineViewInsertPage, true, false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        // A fresh form for each case, so that no button state is carried over from the case
        // before.
        TFormHotLine form;
        form.PrepareRegister(c.mode, kCallTypeSupport, "", "", "", "12");
        form.EditingBox->setChecked(c.ticked);
        // The tick alone is not relied on to update the buttons: the method works them out from
        // the mode and the box, so it is called after the box has its final state.
        form.SetSupportCallEditing();
        EXPECT_EQ(IsShownIn(form.InsertButton), c.insert) << c.mode << c.ticked;
        EXPECT_EQ(IsShownIn(form.InsertRemoteButton), c.remote) << c.mode << c.ticked;
        EXPECT_EQ(IsShownIn(form.SaveButton), c.save) << c.mode << c.ticked;
        EXPECT_EQ(IsShownIn(form.CarryButton), c.carry) << c.mode << c.ticked;
        EXPECT_EQ(form.InsertPanel->isEnabled(), c.panel) << c.mode << c.ticked;
        EXPECT_EQ(form.StringGrid1->editTriggers() != QAbstractItemView::NoEditTriggers, c.gridEdits)
            << c.mode << c.ticked;
        EXPECT_EQ(form.PageControl->currentWidget(), c.mode == kHotLineView ? form.TotalsPage : form.InsertPage);
    }
    TFormHotLine form;
    // Here SetSupportCallEditing is not called, so these are the states PrepareRegister leaves by
    // itself. Two lines give a grid of five rows, and the selection lands on row 5 - 2 = 3.
    form.PrepareRegister(kHotLineView, kCallTypeSupport, "", "", "", "12");
    EXPECT_EQ(form.StringGrid1->rowCount(), 5);
    EXPECT_EQ(form.StringGrid1->currentRow(), 3);  // the row before last
    EXPECT_TRUE(form.SaveButton->isEnabled());
    EXPECT_EQ(form.TotalsLabels[kTotalsRemaining]->text(), "Rimanenti         575   09:35");
    EXPECT_EQ(form.TotalsLabels[kTotalsRemaining]->styleSheet(), "color: green;");
}

// Follows one form through the quick buttons, each of which overwrites what the one before left.
// The order matters: the later checks build on the type and the duration set earlier.
TEST_F(SupportCallFormTest, PanelButtonsFillTheCall)
{
    writeRegister("12", PackageAndCall());
    TFormHotLine form;
    form.PrepareRegister(kHotLineInsert, kCallTypeSupport, "ROSSI", "MARIO", "ZEL", "12");

    // A mail is a fixed call of 5 minutes, all of them free, so duration and free minutes are set
    // together.
    form.MailClick();
    EXPECT_EQ(form.EditDurata->text(), "5");
    EXPECT_EQ(form.ComboGratis->currentText(), "5");
    EXPECT_EQ(form.SelectedType(), kCallTypeMail);

    // The first click opens the topic and refills the list with its sub-topics. The text of item 0
    // is therefore read after that click, and it yields "Agenti". The note joins both parts, with
    // a space in front.
    form.TopicClick("Sulle Vendite");
    form.TopicList->setCurrentRow(0);
    form.TopicClick(form.TopicList->item(0)->text());
    EXPECT_EQ(form.EditNote->text(), " Sulle Vendite - Agenti");
    form.ClearNoteClick();
    EXPECT_EQ(form.EditNote->text(), "");

    // A package is bought minutes and no call, so the intervention count is blanked and the remote
    // insert button goes away.
    form.NameChosen("Pacchetto 10 ore", "600");
    EXPECT_EQ(form.SelectedType(), kCallTypeBought);
    EXPECT_EQ(form.EditDurata->text(), "600");
    EXPECT_EQ(form.EditTel->text(), "");
    EXPECT_FALSE(IsShownIn(form.InsertRemoteButton));
    // An expiry has no duration of its own: with a blank one the form takes what is left in the
    // register, 600 - 30 + 5 = 575.
    form.NameChosen("Assistenza SCADUTA", "");
    EXPECT_EQ(form.SelectedType(), kCallTypeExpired);
    EXPECT_EQ(form.EditDurata->text(), "575");
    form.NameChosen("Rossi", "");
    EXPECT_EQ(form.SelectedType(), kCallTypeExpired);  // no type from a plain name

    // A write-off is free as long as it lasts.
    form.SelectType(kCallTypeWriteOff);
    // The free minutes are left blank on purpose: AppendSupportCall has to copy the 15 of the
    // duration into them, so that the write-off costs the customer nothing.
    form.EditDurata->setText("15");
    form.ComboGratis->setCurrentText("");
    ASSERT_TRUE(form.AppendSupportCall());
    SupportCallLines lines;
    ReadSupportCallFile("12", lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2][kCallFree], "15");
    EXPECT_EQ(lines[2][kCallType], "4");
    // One line more in the register is one row more in the grid, from 5 to 6, so the append also
    // refreshed the form.
    EXPECT_EQ(form.StringGrid1->rowCount(), 6);
}

// The package of 10/01/2023 was due for renewal on 10/01/2024, before the pinned day, so its 120
// minutes may expire. They are appended as a type 3 line without an intervention count, which
// brings the balance to 0.
TEST_F(SupportCallFormTest, ExpiryAppendsTheRemainingMinutes)
{
    writeRegister("12", {RegisterLine("Pacchetto", "10/01/2023 09:00:00", "120", "", "", "1")});
    TFormHotLine form;
    form.PrepareRegister(kHotLineInsert, kCallTypeSupport, "", "MARIO", "ZEL", "12");
    form.ExpireRemainingMinutes();
    EXPECT_TRUE(form.Confirmed());
    SupportCallLines lines;
    ReadSupportCallFile("12", lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1][kCallDescription], "Assistenza Scaduta");
    EXPECT_EQ(lines[1][kCallMinutes], "120");
    EXPECT_EQ(lines[1][kCallType], "3");
    EXPECT_EQ(lines[1][kCallInterventions], "");
    EXPECT_DOUBLE_EQ(SupportCallTotals.remaining, 0);

    // Nothing left: nothing expires.
    TFormHotLine again;
    again.PrepareRegister(kHotLineInsert, kCallTypeSupport, "", "", "", "12");
    again.ExpireRemainingMinutes();
    EXPECT_FALSE(again.Confirmed());
}

// Uses real events to prove the whole path from the cell editor to the file, which a direct
// setText on the cell would skip.
TEST_F(SupportCallFormTest, TypingIntoTheRegisterGridIsSaved)
{
    writeRegister("12", PackageAndCall());
    TFormHotLine form;
    form.PrepareRegister(kHotLineViewInsertPage, kCallTypeSupport, "", "", "", "12");
    form.EditingBox->setChecked(true);
    form.SetSupportCallEditing();
    // Key events need a shown form and a grid with the focus.
    form.show();
    form.StringGrid1->setFocus();
    // The grid column is one higher than the place of the field in the line. Typing replaces the 5
    // that is in the cell, so the result is 12 and not 512.
    form.StringGrid1->setCurrentCell(1, 4);  // "Gratis" of the call
    test::RealKeyClicks(form.StringGrid1, "12");
    // Return closes the cell editor and commits the text before the click on the save button.
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    test::RealClick(form.SaveButton);
    EXPECT_TRUE(form.Confirmed());
    SupportCallLines lines;
    ReadSupportCallFile("12", lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1][kCallFree], "12");
    EXPECT_DOUBLE_EQ(SupportCallTotals.gratis, 12);
}

// --- Search ----------------------------------------------------------------------------------------

TEST_F(SupportCallFormTest, SearchPresetsListsAndPrints)
{
    SupportCallLines lines = PackageAndCall();
    lines.push_back(RegisterLine("ROSSI", "20/02/2024 11:30:00", "20", "", "1", "9"));
    writeRegister("12", lines);
    TFormHotRic form;
    // With a code given, the period starts at 01/01/2011 and the code box is ticked. The name is
    // put in capitals but is just a preset: the package line, which holds no ROSSI, is still among
    // the three found.
    form.PrepareSearch("12", "rossi", "", 1220, "");
    EXPECT_EQ(form.FromDate->date(), QDate(2011, 1, 1));
    EXPECT_EQ(form.ToDate->date(), QDate(2024, 3, 15));
    EXPECT_TRUE(form.CodeBox->isChecked());
    EXPECT_TRUE(form.FromBox->isChecked());
    EXPECT_EQ(form.TextCriteria[1].edit->text(), "ROSSI");
    EXPECT_EQ(SupportCallTypeFilterOf(form.TypeGroup->itemIndex()), kTypeFilterMinutes);
    EXPECT_EQ(form.TurnoverLabel->text(), "Fatturato       1 220,00");
    EXPECT_EQ(form.PeriodButtons[1]->text(), "Marzo");

    form.show();
    test::RealClick(form.SearchButton);
    EXPECT_EQ(form.ResultLabel->text(), "Trovate 3 reg.");
    // Three lines and the total row. The third line has 600 - 25 - 20 = 555 minutes left: the
    // first call is charged 30 - 5 = 25, the second its full 20.
    EXPECT_EQ(form.StringGrid1->rowCount(), 4);
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kResultRemaining), "555");
    EXPECT_EQ(form.Pages->currentWidget(), form.PrintPage);
    // The package counts among the registrations found but not among the interventions, hence 3
    // above and 2 here.
    EXPECT_EQ(form.TotalsLabels[0]->text(), "Interventi        2");
    EXPECT_EQ(form.TotalsLabels[6]->text(), "Rimanenti       555   09:15");
    EXPECT_TRUE(test::FormCheckFaults(&form).isEmpty()) << test::FormCheckFaults(&form).join("\n").toStdString();

    GridPrintRequest printed;
    QStringList printedRows;
    // The hook stands in for the print dialog. The descriptions are copied while it runs, when the
    // request and its grid are at hand, and the row range is read as inclusive at both ends.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) {
        printed = request;
        for (int r = request.firstRow; r <= request.lastRow; ++r)
            printedRows << GridCellText(request.grid, r, kResultDescription);
    };
    form.PrintRowsGroup->setItemIndex(kPrintAllRows);
    // Printing every row leaves no earlier balance to carry over, so the box for it is hidden.
    form.PrintOptionsChange();
    EXPECT_FALSE(IsShownIn(form.CarryBalanceBox));
    form.PrintClick();
    EXPECT_EQ(printed.title, "Assistenza ROSSI al 15-03-2024");
    // The statement differs from the search grid: the heading is a row of its own, calls are
    // printed with a neutral description in place of the caller's name, and a blank row precedes
    // the totals.
    EXPECT_EQ(printedRows, QStringList({"Descrizione", "Pacchetto", "Richiesta assistenza", "Richiesta assistenza", "",
                                        "- - - T O T A L I - - -"}));
}

// Covers the three sources of the search period: the preset buttons, the fallback when a box is
// off, and the dates kept from the last search of the same run.
TEST_F(SupportCallFormTest, DatePresetsAndRememberedDates)
{
    TFormHotRic form;
    // Without a code the period does not reach back to 2011 but starts at today.
    form.PrepareSearch("", "", "", 0, "");
    EXPECT_FALSE(form.CodeBox->isChecked());
    EXPECT_EQ(form.FromDate->date(), QDate(2024, 3, 15));
    struct Case {
        int preset;
        QDate from;
        QDate to;
    } cases[] = {{0, QDate(2024, 3, 15), QDate(2024, 3, 15)}, {1, QDate(2024, 3, 1), QDate(2024, 3, 31)},
                 {2, QDate(2024, 1, 1), QDate(2024, 12, 31)}, {5, QDate(2021, 3, 15), QDate(2024, 3, 15)}};
    for (const Case& c : cases) {
        form.SetSupportCallPeriod(c.preset);
        EXPECT_EQ(form.FromDate->date(), c.from) << c.preset;
        EXPECT_EQ(form.ToDate->date(), c.to) << c.preset;
    }
    form.FromDate->setDate(QDate(2024, 5, 6));
    form.SameDateClick();
    EXPECT_EQ(form.ToDate->date(), QDate(2024, 5, 6));
    form.YearStartClick();
    EXPECT_EQ(form.FromDate->date(), QDate(2024, 1, 1));

    // Without "da data" the period runs from 28/02/2002.
    form.FromBox->setChecked(false);
    // The missing start date is written back into the field. Without a code nothing is found, and
    // the form then stays on the totals page instead of moving on to printing.
    form.SearchClick();
    EXPECT_EQ(form.FromDate->date(), QDate(2002, 2, 28));
    EXPECT_EQ(form.ResultLabel->text(), "Nessuna reg. trovata");
    EXPECT_EQ(form.Pages->currentWidget(), form.TotalsPage);

    // The entry routine remembers the dates for the next search of the run.
    CurrentUserNumber = 0;
    test::ScriptModalForm<TFormHotRic>([](TFormHotRic& search) {
        search.FromDate->setDate(QDate(2023, 6, 1));
        search.ToDate->setDate(QDate(2023, 6, 30));
        // The dialog is cancelled on purpose: the dates must be remembered on that way out too.
        return int(QDialog::Rejected);
    });
    ShowSupportCallSearch("", "", "", "", "", "");
    EXPECT_EQ(RememberedSupportCallFrom, QDate(2023, 6, 1));
    QDate shownFrom;
    test::ScriptModalForm<TFormHotRic>([&](TFormHotRic& search) {
        shownFrom = search.FromDate->date();
        return int(QDialog::Rejected);
    });
    // The second opening has to show the remembered start and not today, which PrepareSearch would
    // preset without a code.
    ShowSupportCallSearch("", "", "", "", "", "");
    EXPECT_EQ(shownFrom, QDate(2023, 6, 1));
}

// Takes three calls in three months through grouping, exclusion of a row, the chart file and
// sorting. The search has to run before GroupClick, which groups the rows it found.
TEST_F(SupportCallFormTest, ChartGridTypingLeavesARowOutOfTheChart)
{
    writeRegister("12", {RegisterLine("A", "03/01/2024 09:00:00", "10", "", "1", "6"),
                         RegisterLine("B", "05/02/2024 09:00:00", "20", "", "1", "6"),
                         RegisterLine("C", "06/03/2024 09:00:00", "30", "", "1", "6")});
    TFormHotRic form;
    form.PrepareSearch("12", "", "", 0, "");
    form.SearchClick();
    form.MainPages->setCurrentWidget(form.ChartsPage);
    form.TitleEdit->setText("Assistenza");
    form.GroupClick();
    EXPECT_EQ(form.GroupCount(), 3);
    EXPECT_EQ(form.GroupCountLabel->text(), "3");
    // Three groups take rows 0 to 2, and the total follows them as row 3 without being counted as
    // a group.
    EXPECT_EQ(GridCellText(form.ChartGrid, 3, 0), "-   Totale");
    EXPECT_EQ(form.ChartGrid->horizontalHeaderItem(0)->text(), "Mese");
    EXPECT_EQ(form.ChartGrid->horizontalHeaderItem(1)->text(), "Durata Min.");

    form.show();
    form.ChartGrid->setFocus();
    form.ChartGrid->setCurrentCell(1, 3);
    // Row 1 is February. The "No" typed into its chart column is what later keeps Feb.2024 and its
    // 20 minutes out of the data file.
    test::RealKeyClicks(form.ChartGrid, "No");
    test::RealKeyClick(form.ChartGrid, Qt::Key_Return);
    EXPECT_EQ(GridCellText(form.ChartGrid, 1, 3), "No");

    QString chart;
    // The script notes the window title and closes the chart at once. The data file stays on disk
    // afterwards, so it can be compared below.
    test::ScriptModalForm<ChartWindow>([&chart](ChartWindow& window) {
        chart = window.windowTitle();
        return QDialog::Rejected;
    });
    form.ChartClick(0);
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(chart, QStringLiteral("Grafico a barre"));
    EXPECT_EQ(readFile("Altri/Tmp/DGrafico.Tmp"), QByteArray("Assistenza\r\nGen.2024\r\n10\r\nMar.2024\r\n30\r\n"));

    form.ModeGroup->setItemIndex(kChartMovingMean);
    form.ChartModeChange();
    EXPECT_EQ(form.ModeLabel->text(), "Grafico con media rel.");
    EXPECT_TRUE(IsShownIn(form.MovingCountSpin));
    form.OrderGroup->setItemIndex(1);
    form.AscendingBox->setChecked(false);
    // Descending order brings March with its 30 minutes to the top, while the total row must keep
    // its place at the bottom.
    form.SortClick();
    EXPECT_EQ(GridCellText(form.ChartGrid, 0, 0), "Mar.2024");
    EXPECT_EQ(GridCellText(form.ChartGrid, 3, 0), "-   Totale");
}

// --- The record editor's panel -----------------------------------------------------------------

enum : int { kPanelName = 1, kPanelCode = 2, kPanelExpiry = 3, kPanelTurnover = 4, kPanelCaller = 5, kPanelProgram = 6, kPanelActive = 7 };

// Runs the panel on a real archive in a temporary folder. Fields 1 to 7 describe the customer; the
// 14 summary fields follow the active field directly and are addressed as its number plus 1 to 14.
class SupportCallPanelTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        ArchiveRootFolder = path("Dati/");
        PinClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        InitTodayAndFormatGeneration();
        ThousandsSeparatorMode = 0;
        archive = test::MakeTestArchive({{"Ragione Sociale", 30}, {"Codice", 6}, {"Scadenza", 10}, {"Fatturato", 12},
                                         {"Referente", 20}, {"Programma", 10}, {"Attivo", 1}, {"Interventi", 8},
                                         {"Durata", 8}, {"Ultima", 20}, {"Ultimo anno", 20}, {"Costo", 10},
                                         {"Netto", 10}, {"Gratis", 8}, {"% Gratis", 8}, {"Minuti", 8},
                                         {"% Netto", 8}, {"% Fatt.", 8}, {"Resa", 10}, {"Rimanenti", 8},
                                         {"Teleass.", 8}},
                                        AClienti7, "CLIENTI");
        archive->NUMARCH = 3;
        archive->DAT.NUMC_CODICE_AUT = kPanelCode;
        // Each slot holds the number of the field that plays that role, and 0 means that the
        // archive has none. The maps are built from these slots, so BuildActiveFieldMaps has to
        // run after them, and again after a later change.
        archive->DAT.CorrCampiDef3[1] = kPanelName;
        archive->DAT.CorrCampiDef3[15] = kPanelTurnover;
        archive->DAT.CorrCampiDef3[25] = kPanelCaller;
        archive->DAT.CorrCampiDef3[28] = kPanelActive;
        archive->DAT.CorrCampiDef3[31] = kPanelExpiry;
        BuildActiveFieldMaps(archive.get());
        // An empty record file has to exist before addElement appends to it.
        test::WriteRecordFile(archive.get(), 3, {});
    }
    void TearDown() override
    {
        // The session holds plain pointers to the archive and to one of its elements, so it is
        // closed before the archive is released.
        test::CloseRecordEditorSession();
        archive.reset();
        ArchiveFolderTest::TearDown();
    }

    // Puts the same record text under one internal code both in the file and in the list in
    // memory. The pointer returned is the list's own element, which the session can use for as
    // long as the archive lives.
    ELEM* addElement(std::initializer_list<std::pair<int, QString>> values)
    {
        std::int32_t number = NextInternalCode(archive.get());
        const QString text = test::MakeTestRecord(*archive, values);
        ELEM element;
        element.STR_ELEM.set(text);
        element.CodiceInt = number;
        element.NUM_REC = AppendRecordToArchive(archive.get(), text, number);
        return archive->Elements.append(element);
    }

    // Opens the editor by hand in the order it needs: session and mode first, then the pages, then
    // the record read from the file, and last the grids filled from that record.
    void open(int mode, ELEM* element)
    {
        RecordEditorSession& s = EditorSession;
        s.archive = archive.get();
        s.element = element;
        s.modified = false;
        SetRecordEditorMode(mode);
        AssignEditorPages();
        PrepareRecordEditor(false, false);
        ReadElementRecord(archive.get(), element, s.record);
        FillEditorGrids();
        // Showing a visible form again does nothing in Qt. Hiding it first makes a second open in
        // the same test go through the show step too.
        RecordEditorForm()->hide();
        RecordEditorForm()->show();
    }

    ArchiveDescriptor archive;
};

// The mark after the last year's time tells how much is left: "+" above 30 minutes, "^" from 30
// down, "###" from 0 down. The case of 30.5 shows that the limit is tested on the exact number,
// although 30 is written. A negative balance also replaces the renewal date by 01/01/2024.
TEST_F(SupportCallPanelTest, SummaryFieldsFollowTheRemainingMinutes)
{
    ELEM* element = addElement({{kPanelName, "ROSSI SRL"}, {kPanelCode, "12"}, {kPanelTurnover, "1.220,00"}, {kPanelActive + 6, "500,00"}});
    open(kEditorModify, element);
    const int R = kPanelActive;
    struct Case {
        double remaining;
        const char* mark;
        const char* expiry;
    } cases[] = {{30, " ^ 30", "15/03/2025"}, {30.5, " + 30", "15/03/2025"}, {0, " ### 0", "15/03/2025"},
                 {-10, " ### -10", "01/01/2024"}};
    for (const Case& c : cases) {
        // The totals are shared by the whole program, so each case starts from blank ones.
        SupportCallTotals = {};
        SupportCallTotals.remaining = c.remaining;
        SupportCallTotals.used = 90;
        SupportCallTotals.gratis = 9;
        SupportCallTotals.calls = 3;
        SupportCallTotals.lastYear = 75;
        SupportCallTotals.renewalDate = "15/03/2025";
        SupportCallTotals.lastCallText = "12/03/2024 10:00:00";
        FillSupportCallSummary();
        EXPECT_EQ(GetFieldValue(R + 4), QStringLiteral("01:15") + c.mark) << c.remaining;
        EXPECT_EQ(GetFieldValue(kPanelExpiry), c.expiry) << c.remaining;
    }
    // These values belong to the last case, with -10 minutes left. The share of free minutes is 9
    // x 100 / 90 = 10, and the 6,75 of the turnover share is written as 7.
    EXPECT_EQ(GetFieldValue(R + 1), "3");
    EXPECT_EQ(GetFieldValue(R + 2), "01:30");
    EXPECT_EQ(GetFieldValue(R + 3), "12/03/2024 10:00:00");
    EXPECT_EQ(GetFieldValue(R + 5), "67,50");  // (90 + 0) x 45 / 60
    EXPECT_EQ(GetFieldValue(R + 6), "500,00");  // read, never written
    EXPECT_EQ(GetFieldValue(R + 7), "9");
    EXPECT_EQ(GetFieldValue(R + 8), "10");
    EXPECT_EQ(GetFieldValue(R + 9), "90");
    EXPECT_EQ(GetFieldValue(R + 11), "7");  // 67,50 x 100 / 1000
    EXPECT_EQ(GetFieldValue(R + 13), "-10");
    EXPECT_EQ(GetFieldValue(R + 14), "");

    // No minutes used: the free share is 0, written blank.
    SupportCallTotals.used = 0;
    SupportCallTotals.lastTypeRead = kCallTypeRemote;
    FillSupportCallSummary();
    EXPECT_EQ(GetFieldValue(R + 8), "");
    EXPECT_EQ(GetFieldValue(R + 14), "> Si <");
}

// The summary fields are found by counting on from the active field. With that field at 0 the
// count would start at field 1, and the 4 calls would land on the customer's name, so nothing may
// be written.
TEST_F(SupportCallPanelTest, WithoutTheActiveFieldTheCustomerDataIsLeftAlone)
{
    archive->DAT.CorrCampiDef3[28] = 0;
    BuildActiveFieldMaps(archive.get());
    ELEM* element = addElement({{kPanelName, "ROSSI SRL"}, {kPanelCode, "12"}});
    open(kEditorModify, element);
    SupportCallTotals.remaining = 50;
    SupportCallTotals.calls = 4;
    FillSupportCallSummary();
    EXPECT_EQ(GetFieldValue(kPanelName), "ROSSI SRL");
    EXPECT_EQ(GetFieldValue(kPanelCode), "12");
}

// Ties the stopwatch, the panel, the register form and the summary together: a click on the button
// must leave a line in the file and updated fields in the open record.
TEST_F(SupportCallPanelTest, HotLineLogsATimedCallAndWritesTheSummary)
{
    ELEM* element = addElement({{kPanelName, "ROSSI SRL"}, {kPanelCode, "12"}, {kPanelCaller, "Mario"}, {kPanelProgram, "ZEL"}});
    LoggedUserName = "LUCA";
    open(kEditorModify, element);
    TSupportCallPanel* panel = RecordEditorForm()->SupportCallPanel;
    EXPECT_TRUE(IsShownIn(panel->HotLineButton));
    EXPECT_TRUE(IsShownIn(panel->PassButton));

    AdvancePinnedClock(90'000);
    // The tick is called directly, so no real time passes. 90 seconds count as 2 minutes; the
    // label shows the time of day and then the elapsed time.
    SupportCallTimerTick();
    EXPECT_EQ(SupportCallMinutes, 2);
    EXPECT_EQ(panel->StopwatchLabel->text(), "10:01:30 - 00:01:30");
    // A double click on the stopwatch starts the call again.
    test::RealDoubleClick(panel->StopwatchLabel);
    AdvancePinnedClock(10'000);
    SupportCallTimerTick();
    EXPECT_EQ(SupportCallMinutes, 1);
    // Puts the clock back to 10:01:30 and the start 90 seconds before it, so the line written
    // below has a known stamp and a duration of 2.
    AdvancePinnedClock(-10'000);
    SupportCallStart = CurrentDateTime().addSecs(-90);
    SupportCallTimerTick();

    int shown = 0;
    // Caller and program come from the record through the field roles, the consultant from the
    // logged user. The counter proves that one click opens one dialog.
    test::ScriptModalForm<TFormHotLine>([&](TFormHotLine& form) {
        ++shown;
        EXPECT_EQ(form.EditNome->text(), "Mario");
        EXPECT_EQ(form.EditConsulente->text(), "LUCA");
        EXPECT_EQ(form.EditProgramma->text(), "ZEL");
        EXPECT_EQ(form.SelectedType(), kCallTypeSupport);
        form.InsertClick();
        return form.result();
    });
    test::RealClick(panel->HotLineButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(readFile("Dati/HL/Z00012.hlt"), QByteArray("Mario|15/03/2024 10:01:30|2||1|LUCA|ZEL|6||\r\n"));
    EXPECT_TRUE(EditorSession.modified);
    EXPECT_EQ(GetFieldValue(kPanelActive + 1), "1");
    // Two minutes in the last year, and with no package bought the balance is 0 - 2 = -2, hence
    // the "###" mark.
    EXPECT_EQ(GetFieldValue(kPanelActive + 4), "00:02 ### -2");
}

// In insert mode the record is not yet there to log calls for, so the call button is hidden while
// the date stamp stays. In view mode the button is back, and the register form opens in its view
// mode as well.
TEST_F(SupportCallPanelTest, PanelFollowsArchiveAndModeAndPassHandsTheCallOver)
{
    ELEM* element = addElement({{kPanelName, "TELEFONATE VARIE"}, {kPanelCode, "7"}});
    open(kEditorInsert, element);
    EXPECT_FALSE(IsShownIn(RecordEditorForm()->SupportCallPanel->HotLineButton));
    EXPECT_TRUE(IsShownIn(RecordEditorForm()->SupportCallPanel->DateStampButton));

    open(kEditorView, element);
    EXPECT_TRUE(IsShownIn(RecordEditorForm()->SupportCallPanel->HotLineButton));
    // Starts at a value that is no type, so a script that was not run would show up in the check
    // below.
    int type = -1;
    test::ScriptModalForm<TFormHotLine>([&](TFormHotLine& form) {
        type = form.SelectedType();
        EXPECT_EQ(form.Mode(), kHotLineView);
        return int(QDialog::Rejected);
    });
    RegisterSupportCall(false);
    EXPECT_EQ(type, kCallTypeInfo);

    // The file hands over the internal code of the element, not the customer code 7 of the record,
    // and the editor then closes.
    PassCall();
    EXPECT_EQ(readFile("Dati/_PassTelFil.dat"), QByteArray::number(element->CodiceInt) + "\r\n");
    EXPECT_FALSE(RecordEditorForm()->isVisible());

    LoggedUserName = "marco";
    // A stamp is the date and time followed by the first letter of the user. The discount text
    // appears for a discounted mail when the second argument is true.
    EXPECT_EQ(SupportCallStampLine(kStampDate, false), "15/03/2024 10:00:00-m");
    EXPECT_EQ(SupportCallStampLine(kStampDiscountedMail, true),
              "15/03/2024 10:00:00-m - Inviata Mail Assistenza  >>> Scontata <<< ");
    EXPECT_EQ(SupportCallStampLine(kStampDiscountedMail, false), "15/03/2024 10:00:00-m - Inviata Mail Assistenza ");
}

}  // namespace
}  // namespace zel
