/*
 * Drives the search window over the five customers of the test archive and checks what surrounds
 * the search itself: captions, colours, column widths, mouse and keys, value history, phrase
 * finding and photos. The first tests call plain functions with fixed numbers. The others share
 * one window and one global archive, which the fixture fills and binds before each test; they
 * usually show all elements first, then act on the grid and read the window, the engine or the
 * files written. Grid rows count from 0 in the Qt model but from 1 in the engine, so many checks
 * differ by one.
 */
#include "masterdata/search_window_furniture.h"

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/column_widths_counters.h"
#include "archive/file_dialogs.h"
#include "archive/element_photos.h"
#include "archive/role_accessors.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/modal_forms.h"
#include "core/text_input_form.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/printing_hooks.h"
#include "core/retail_hooks.h"
#include "masterdata/element_photos.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/search_window.h"
#include "masterdata/tests/search_test_archive.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStackedWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <vector>

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

using namespace test;

// Italian puts "gli" before a number whose spoken form begins with a vowel: otto, undici, ottanta,
// ottocento. 111 is read centoundici and keeps "i", so the last digits alone can't decide.
TEST(SearchFurnitureRules, CountArticlesAndConfirmCaptions)
{
    const std::pair<const char*, const char*> counts[] = {
        {"5", "i 5"}, {"8", "gli 8"}, {"11", "gli 11"}, {"80", "gli 80"}, {"800", "gli 800"}, {"111", "i 111"},
    };
    for (const auto& [n, expected] : counts)
        EXPECT_EQ(CountWithArticle(QString::fromLatin1(n)), QString::fromLatin1(expected)) << n;

    // The count of marked rows picks the wording: 0 speaks of the active element, 1 uses the
    // singular without a number, and more use the plural with the article that fits the number.
    const std::tuple<int, const char*, const char*> confirms[] = {
        {0, "Ok elemento attivo", "Conferma solo l'elemento attivo"},
        {1, "Ok elemento selezionato", "Conferma solo l'elemento selezionato"},
        {3, "Ok i 3 selezionati", "Conferma solo i 3 elementi selezionati"},
        {8, "Ok gli 8 selezionati", "Conferma solo gli 8 elementi selezionati"},
    };
    for (const auto& [marked, caption, hint] : confirms) {
        QString c;
        QString h;
        ConfirmButtonTexts(marked, c, h);
        EXPECT_EQ(c, QString::fromUtf8(caption));
        EXPECT_EQ(h, QString::fromUtf8(hint));
    }
}

TEST(SearchFurnitureRules, DefaultWidthsAndFitting)
{
    // The first two values agree with 20/3 pixels per character: 5 gives 33.3, cut to 33, and 60
    // gives 400. By that rule 200 would give 1333, but the width stops at 800; a field of width 0
    // still gets 32.
    EXPECT_EQ(DefaultSearchColumnWidth(5), 33);
    EXPECT_EQ(DefaultSearchColumnWidth(60), 400);
    EXPECT_EQ(DefaultSearchColumnWidth(200), 800);
    EXPECT_EQ(DefaultSearchColumnWidth(0), 32);
    // Each width is multiplied by its position, counted from 1, before the sum. Swapping two
    // different widths therefore changes the result: {20, 10, 30} would give 130 instead of 140.
    EXPECT_DOUBLE_EQ(SearchColumnSignature({10, 20, 30}), 10 + 40 + 90);

    // Texts wider than 80 % of the client are cut there; short columns are stretched to fill it.
    EXPECT_EQ(FitSearchColumnsToClient({900, 200, 0}, 500), (std::vector<int>{400, 207, 9}));
    // Each width first gains 7 pixels, which makes the 40, 100 and 50 below.
    const std::vector<int> filled = FitSearchColumnsToClient({33, 93, 43}, 600);
    // 40, 100, 50 scaled by 600 / 196; the last takes the rest less one pixel per column and one.
    EXPECT_EQ(filled[0], 122);
    // 100 * 600 / 196 is 306.1 and 40 * 600 / 196 is 122.4, both cut to whole pixels.
    EXPECT_EQ(filled[1], 306);
    // This comes to 168, more than the 153 that scaling 50 would give, because the last column
    // also takes up what the others leave.
    EXPECT_EQ(filled[2], 600 - 122 - 306 - 3 - 1);
}

// The first MI is dropped in favour of the second, which moves it behind C. Blank and empty texts
// are left out.
TEST(SearchFurnitureRules, DistinctTextsAtTheirLastOccurrence)
{
    EXPECT_EQ(DistinctTextsAtLastOccurrence({"A", "MI", "B", " ", "C", "MI", ""}),
              (QStringList{"A", "B", "C", "MI"}));
}

// Gives each test the five customers in the global archive, bound to the search window. The tests
// call form() again and again and count on getting the same window, since they set state through
// one call and read it through the next.
class SearchFurnitureTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        BuildCustomers(CustomersArchive);
        form().Engine.BindArchive(CustomersArchive.get());
        // Without this choice the Attivo field could narrow the result. The customers hold S, N, s
        // and blanks there, and the tests count on all five being shown.
        form().Engine.activeChoice = kActiveAll;
        form().ShowSearchState();
    }

    TFormRicer& form() { return SearchForm(); }
    SearchEngine& engine() { return form().Engine; }

    // Many customers, all shown.
    void AddCustomers(int count)
    {
        // Only code and name are given, so the other fields of these customers are blank.
        for (int i = 0; i < count; ++i)
            AddSearchElement(*CustomersArchive, {QStringLiteral("X%1").arg(i), QStringLiteral("Cliente %1").arg(i)});
        // SetUp bound the archive while it held five elements, so the form is prepared again once
        // the new ones are in.
        engine().PrepareSearchForm(true, true);
    }
};

TEST_F(SearchFurnitureTest, CountersAndConfirmButtonFollowTheResult)
{
    engine().allowAll = true;
    form().ButtonShowAllClick();
    EXPECT_EQ(form().LabelShown->text(), QStringLiteral("5 / 5"));
    EXPECT_EQ(form().ButtonAllShown->text(), QStringLiteral("Tutti i 5 in tabella"));
    EXPECT_EQ(form().ButtonAllShown->toolTip(), QStringLiteral("Seleziona e conferma Tutti i 5 in tabella"));
    EXPECT_EQ(form().LabelResultCaption->text(), QStringLiteral("Ricercati e visualizzati in tabella:"));
    EXPECT_TRUE(form().LabelMarkedCaption->isHidden());

    // With single selection off, marks add up: the two Ctrl clicks below leave rows 2 and 4 marked
    // together.
    engine().singleSelection = false;
    form().GridCtrlClick(2);
    form().GridCtrlClick(4);
    EXPECT_EQ(form().LabelMarked->text(), QStringLiteral("2"));
    EXPECT_FALSE(form().LabelMarkedCaption->isHidden());
    EXPECT_EQ(form().ButtonConfirm->text(), QStringLiteral("Ok i 2 selezionati"));

    // With the results hidden there is no table to speak of, so the captions change from "in
    // tabella" to "trovati" while the count stays at 5.
    form().CheckShowResults->setChecked(false);
    EXPECT_EQ(form().LabelResultCaption->text(), QStringLiteral("Trovati:"));
    EXPECT_EQ(form().ButtonAllShown->text(), QStringLiteral("Tutti i 5 trovati"));
}

// With 5 customers and 35 more, the cursor lands on row 40 - 6 = 34, which is index 33 in the Qt
// model. With goToTop set it goes to the first cell instead.
TEST_F(SearchFurnitureTest, RefillPutsTheCursorSixRowsAboveTheLastResult)
{
    AddCustomers(35);
    engine().goToTop = false;
    form().ButtonShowAllClick();
    ASSERT_EQ(engine().shownCount, 40);
    EXPECT_EQ(engine().currentRow, 34);
    EXPECT_EQ(form().ResultGrid->currentIndex().row(), 33);

    engine().goToTop = true;
    form().ButtonShowAllClick();
    EXPECT_EQ(form().ResultGrid->currentIndex().row(), 0);
    EXPECT_EQ(form().ResultGrid->currentIndex().column(), 0);
}

TEST_F(SearchFurnitureTest, RowColoursFromColourAndDueDateFields)
{
    RecArchivio& a = *CustomersArchive;
    // The due date is read from Data and the row colour from Nota, whose numbers 90, 1000 and 5
    // serve here as colour values.
    a.DAT.GestScadenzaOk = true;
    a.DAT.iNcScadenza = kDate;
    a.DAT.GestColoreOk = true;
    a.DAT.iNcColSfo = kNote;
    // A fixed current day, 1 June 2024, keeps the result independent of the clock.
    TodayDay = 1;
    TodayMonth = 6;
    TodayYear = 2024;
    const int standard = GetArchiveColor(AClienti7, false);
    ELEM* rossi = a.PE();                  // due 01/02/2024, colour 90 (too low)
    ELEM* bianchi = rossi->Psucc->Psucc->Psucc;  // no due date, colour 1000
    ELEM* verdi = bianchi->Psucc;          // due 31/12/2024, colour 5
    // 1 February lies before the fixed day and the colour 90 isn't accepted, so the due colour is
    // used.
    EXPECT_EQ(SearchRowColour(&a, rossi, true), kDueRowColour);
    // A usable colour of the element's own goes before the due colour, which the empty date would
    // otherwise bring.
    EXPECT_EQ(SearchRowColour(&a, bianchi, true), 1000);
    // The colour 5 is too low as well and the date is still ahead, so neither rule applies and the
    // archive's colour remains.
    EXPECT_EQ(SearchRowColour(&a, verdi, true), standard);
    // When the last argument is false, both the due date and the element's own colour are ignored.
    EXPECT_EQ(SearchRowColour(&a, rossi, false), standard);

    // An empty due date counts as due: without a colour of its own the row takes the due colour.
    a.DAT.GestColoreOk = false;
    EXPECT_EQ(SearchRowColour(&a, bianchi, true), kDueRowColour);
    // Warned some days ahead, the December date is due too.
    a.DAT.ggAvvisoScadenza = 250;
    // From 1 June to 31 December 2024 there are 213 days, which is within the 250 days of warning.
    EXPECT_EQ(SearchRowColour(&a, verdi, true), kDueRowColour);
}

TEST_F(SearchFurnitureTest, CellStylesMarkHighlightAndAlign)
{
    form().ButtonShowAllClick();
    // Colours are off at first, so highlighting, striping and marks show up as brightness shifts
    // of the archive's colour. The last check turns them on.
    form().CheckShowColours->setChecked(false);
    const int standard = GetArchiveColor(AClienti7, false);
    form().FieldBox[0]->setCurrentIndex(kCity);
    // Two columns stand before the fields, so field n is in grid column n + 1: kCity is 3 and its
    // column is 4. The same offset applies wherever a test adds 1 to a field.
    EXPECT_EQ(form().HighlightedColumn, kCity + 1);

    // Row 3 in column 2 serves as the unmarked, unstriped cell that the others are compared with.
    SearchCellStyle plain = SearchCellStyleAt(form(), 3, 2, false);
    EXPECT_EQ(plain.background, standard);
    EXPECT_EQ(SearchCellStyleAt(form(), 3, kCity + 1, false).background, ShiftColourBrightness(standard, -14));
    // Row 2 is lighter than row 3 by 15, which gives the grid its stripes.
    EXPECT_EQ(SearchCellStyleAt(form(), 2, 2, false).background, ShiftColourBrightness(standard, 15));
    EXPECT_EQ(SearchCellStyleAt(form(), 3, 1, false).textColour, 255);
    // Importo has field kind 1, a number, and is aligned right. Codice, checked next through the
    // plain cell, has kind 0 and is not.
    EXPECT_TRUE(SearchCellStyleAt(form(), 3, kAmount + 1, false).rightAligned);
    EXPECT_FALSE(plain.rightAligned);
    EXPECT_TRUE(SearchCellStyleAt(form(), 3, 2, true).focusBackground);

    engine().singleSelection = false;
    form().GridCtrlClick(3);
    // A mark darkens the row by 90 while colours are off. Once they are on, a fixed mark colour
    // replaces the shift, even in the focused cell.
    EXPECT_EQ(SearchCellStyleAt(form(), 3, 2, false).background, ShiftColourBrightness(standard, -90));
    form().CheckShowColours->setChecked(true);
    EXPECT_EQ(SearchCellStyleAt(form(), 3, 2, true).background, kMarkedRowColour);
}

TEST_F(SearchFurnitureTest, ColumnWidthsAreStoredOnlyWhenChanged)
{
    // Fitting would stretch or cut the columns to the client width, and the default widths checked
    // below would not be seen.
    engine().fitColumnsEachSearch = false;
    form().ButtonShowAllClick();
    // Seven fields and the two columns before them make nine.
    ASSERT_EQ(form().ColumnWidths.size(), 9u);
    EXPECT_EQ(form().ColumnWidths[2], DefaultSearchColumnWidth(10));
    EXPECT_EQ(form().ResultGrid->columnWidth(3), DefaultSearchColumnWidth(30));

    const QString file = BuildFilePath(SysFolder, GetColumnWidthFileName(CustomersArchive->NUMARCH));
    // The width is changed on the view itself, as a user's drag would do, and the window's own
    // list has to follow.
    form().ResultGrid->setColumnWidth(3, 150);
    EXPECT_EQ(form().ColumnWidths[3], 150);
    SaveSearchColumnWidths(form());
    ASSERT_TRUE(FileExists(file));
    // Removing the file makes a second write visible: if saving the unchanged widths wrote
    // anything, the file would be back.
    QFile::remove(file);
    SaveSearchColumnWidths(form());
    EXPECT_FALSE(FileExists(file)) << "the same widths are not written again";

    // Another archive number, then back: the stored width comes back, the others are defaults.
    SaveSearchColumnWidths(form());
    form().ResultGrid->setColumnWidth(3, 170);
    SaveSearchColumnWidths(form());
    // The widths held in memory are dropped along with the archive number they belong to, so the
    // 170 checked below can only come from the file.
    form().WidthsArchiveNumber = -1;
    form().ColumnWidths.clear();
    LoadSearchColumnWidths(form());
    EXPECT_EQ(form().ColumnWidths[3], 170);
    // Column 4 is Citta, 10 characters wide, which was never resized.
    EXPECT_EQ(form().ColumnWidths[4], DefaultSearchColumnWidth(10));
}

TEST_F(SearchFurnitureTest, EnterAndPrintableKeysOnTheGrid)
{
    form().ButtonShowAllClick();
    engine().singleSelection = false;
    form().show();
    form().activateWindow();
    // Key clicks and focus checks depend on an active window, so the test stops here if the window
    // doesn't become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    form().ResultGrid->setFocus();
    // Model row 1 is row 2 for the engine. Return marks that row and moves down to row 3, so a
    // second Return marks the next one.
    form().ResultGrid->setCurrentIndex(form().ResultGrid->model()->index(1, 2));
    QTest::keyClick(form().ResultGrid, Qt::Key_Return);
    EXPECT_TRUE(engine().IsRowMarked(2));
    EXPECT_EQ(engine().currentRow, 3);
    QTest::keyClick(form().ResultGrid, Qt::Key_Return);
    EXPECT_TRUE(engine().IsRowMarked(3));

    // A printable key typed on the grid starts a new search value: the letter goes into the first
    // value box and the focus follows it, so that typing can go on there.
    QTest::keyClick(form().ResultGrid, Qt::Key_R);
    EXPECT_EQ(form().ValueBox[0]->currentText(), QStringLiteral("r"));
    EXPECT_TRUE(form().ValueBox[0]->hasFocus());
    form().close();
}

TEST_F(SearchFurnitureTest, MouseOnTheGrid)
{
    form().ButtonShowAllClick();
    engine().singleSelection = false;
    // The window has to be shown before the clicks, because cell and header positions are taken
    // from the laid-out grid.
    form().show();
    QTableView* grid = form().ResultGrid;
    // Rows and columns here are those of the Qt model and start at 0, while the engine's marks
    // count from 1.
    auto cellCentre = [grid](int row, int column) { return grid->visualRect(grid->model()->index(row, column)).center(); };

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(0, 2));
    EXPECT_TRUE(engine().IsRowMarked(1));

    // A header click makes the column's field the chosen one of slot 1.
    const QHeaderView* header = grid->horizontalHeader();
    // The click lands 5 pixels inside the section and at half its height, in the coordinates of
    // the header's viewport.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(kCity + 1) + 5, header->height() / 2));
    EXPECT_EQ(form().FieldBox[0]->currentIndex(), kCity);
    EXPECT_EQ(form().HighlightedColumn, kCity + 1);

    // Right click with Shift copies the cell into the value box.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::ShiftModifier, cellCentre(1, kName + 1));
    EXPECT_EQ(form().FieldBox[0]->currentIndex(), kName);
    // Model row 1 is customer C2, whose name is written in capitals; the text is copied as it
    // stands.
    EXPECT_EQ(form().ValueBox[0]->currentText(), QStringLiteral("ROSSI"));

    // Dragging over rows 3..5 toggles each.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellCentre(4, 2));
    // Row 1 is still marked from the Ctrl click, and rows 3, 4 and 5 join it, which makes four.
    EXPECT_EQ(engine().MarkedRowCount(), 4);
    EXPECT_FALSE(engine().confirmed);

    // In single selection a range marks, confirms and closes.
    engine().singleSelection = true;
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cellCentre(0, 2));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
    EXPECT_TRUE(engine().confirmed);
    // Rows 1 and 2 are toggled, not simply set: C1 was marked and is now off, C2 is now on, and C3
    // to C5 keep the marks from the drag before.
    EXPECT_EQ(SelectedCodes(*CustomersArchive), (QStringList{"C2", "C3", "C4", "C5"}));
}

TEST_F(SearchFurnitureTest, SlotLabelsAndAllFieldsLabel)
{
    // Choosing a single field brings up the label that leads back to all fields. Clicking it
    // restores that choice and hides the label again.
    form().FieldBox[0]->setCurrentIndex(kName);
    EXPECT_FALSE(form().LabelAllFields->isHidden());
    EXPECT_TRUE(form().LabelCampo->styleSheet().contains(QStringLiteral("#000080")));
    // A negated condition turns the field's label from navy to red.
    form().ConditionBox[0]->setCurrentIndex(kChoiceNotContains);
    EXPECT_TRUE(form().LabelCampo->styleSheet().contains(QStringLiteral("#ff0000")));
    QTest::mouseClick(form().LabelAllFields, Qt::LeftButton);
    EXPECT_EQ(form().FieldBox[0]->currentIndex(), kAllFieldsChoice);
    EXPECT_TRUE(form().LabelAllFields->isHidden());
    EXPECT_EQ(form().SlotPanel->height(), 107);
    // Opening further slots makes the panel grow from 107 to 130 pixels.
    form().PlusButtonClick(0);
    form().PlusButtonClick(1);
    EXPECT_EQ(form().SlotPanel->height(), 130);
}

TEST_F(SearchFurnitureTest, FieldTableFromResultsWritesEachValueOnceAtItsLastRow)
{
    RecArchivio& a = *CustomersArchive;
    // This names the table that goes with the field; its file is Citta.tab.
    a.DatiCampi[kCity].NFTAB = QStringLiteral("Citta");
    // Rows 2 and 5 hold TO.
    ELEM* fifth = a.PE()->Psucc->Psucc->Psucc->Psucc;
    // Customer C5 has no city, so two blanks are overwritten in place. InizioCampo counts from 1
    // and the string from 0, hence the - 1; replacing two characters with two keeps the later
    // fields where they are.
    fifth->STR_ELEM.set(fifth->STR_ELEM.text().replace(a.DatiCampi[kCity].InizioCampo - 1, 2, QStringLiteral("TO")));
    form().ButtonShowAllClick();
    form().FieldBox[0]->setCurrentIndex(kCity);

    // The answer is queued before the call, because the question is asked and answered inside it.
    // "No" has to leave the folder without a table.
    dialogs().QueueAnswer(kAnswerNo);
    CreateFieldTableFromResults(form());
    EXPECT_FALSE(fileExists(QStringLiteral("Citta.tab")));

    ArchiveRootFolder = base();
    dialogs().QueueAnswer(kAnswerYes);
    CreateFieldTableFromResults(form());
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Confermi riscrittura tabella campo"));
    // The cities by row are MI, TO, RM, M, TO. TO counts at row 5 and so comes last. Each value
    // takes two lines, the second one empty, with CRLF line ends.
    EXPECT_EQ(readFile(QStringLiteral("Citta.tab")), QByteArray("MI\r\n\r\nRM\r\n\r\nM\r\n\r\nTO\r\n\r\n"));
    EXPECT_TRUE(a.DatiCampi[kCity].EsisteTabOk);
    // Written through a temporary file of the same folder, which does not stay behind.
    EXPECT_EQ(QDir(base()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());

    // A table that cannot be written is skipped without a message and is not taken as existing.
    a.DatiCampi[kCity].NFTAB = QStringLiteral("Manca/Citta");
    const std::size_t shown = dialogs().shown().size();
    dialogs().QueueAnswer(kAnswerYes);
    CreateFieldTableFromResults(form());
    EXPECT_EQ(dialogs().shown().size(), shown + 1) << "only the question";
    EXPECT_FALSE(a.DatiCampi[kCity].EsisteTabOk);
}

TEST_F(SearchFurnitureTest, HistoryAndOptionsAreStoredOnCloseOnlyWhenChanged)
{
    RecArchivio& a = *CustomersArchive;
    // The history array holds one block of texts per archive kind. Customers use the second block,
    // which starts at index kSearchHistoryPerKind; here it is filled completely with v0 to v36.
    for (int i = 0; i < kSearchHistoryPerKind; ++i)
        SearchHistoryTexts[std::size_t(kSearchHistoryPerKind + i)] = QStringLiteral("v%1").arg(i);
    // The stored option is set to the choice the fixture made in the engine, so that closing the
    // window finds no difference.
    a.DAT.TpRicAttivo = kActiveAll;
    LoadSearchValueHistory(form());
    EXPECT_EQ(form().ValueBox[2]->count(), kSearchHistoryPerKind);

    const QString optionsFile = GetStationOptionsFileName(&a);
    form().done(0);
    EXPECT_FALSE(FileExists(optionsFile)) << "nothing changed, nothing written";

    // v5 is already in the list, so it moves to the front instead of appearing twice. The new text
    // then goes before it.
    engine().conditionSlots[0].valueText = QStringLiteral("v5");
    AddSearchValueToHistory(form());
    engine().conditionSlots[0].valueText = QStringLiteral("nuovo");
    AddSearchValueToHistory(form());
    EXPECT_EQ(form().ValueBox[0]->itemText(0), QStringLiteral("nuovo"));
    EXPECT_EQ(form().ValueBox[0]->itemText(1), QStringLiteral("v5"));
    form().CheckShowColours->setChecked(true);
    form().CheckShowPhoto->setChecked(true);
    engine().lettersAndDigitsOnly = true;
    form().done(0);

    EXPECT_TRUE(FileExists(optionsFile));
    EXPECT_TRUE(a.DAT.VisColrRicOk);
    // The photo option is stored as chosen, although closing also clears the check box itself, as
    // checked below. The order matters: clearing first would store false.
    EXPECT_TRUE(a.DAT.VisFotoRicOk);
    EXPECT_TRUE(a.DAT.RicSoloLettNumAttOk);
    EXPECT_FALSE(form().CheckShowPhoto->isChecked());
    EXPECT_EQ(SearchHistoryTexts[kSearchHistoryPerKind], QStringLiteral("nuovo"));
    EXPECT_EQ(SearchHistoryTexts[kSearchHistoryPerKind + 1], QStringLiteral("v5"));
    EXPECT_EQ(SearchHistoryTexts[kSearchHistoryPerKind + 2], QStringLiteral("v0"));
    // 37 at most: the oldest falls off.
    EXPECT_EQ(SearchHistoryTexts[kSearchHistoryPerKind + 36], QStringLiteral("v35"));
}

// " Trova " answers the phrase box; every phrase asked is remembered until the box is left empty.
class PhraseAnswers {
public:
    explicit PhraseAnswers(QStringList answers)
    {
        // The script keeps a pointer to this object, so the object must stay in place while the
        // script is installed. The answers are moved into the script, which uses them up one at a
        // time.
        test::ScriptModalFormIfShown<TFormLeggiStr>([this, answers = std::move(answers)](TFormLeggiStr& box) mutable {
            // Once the answers run out the box is cancelled, and that showing isn't counted in
            // asked.
            if (answers.isEmpty())
                return int(QDialog::Rejected);
            ++asked;
            box.LabeledEdit1->setText(answers.takeFirst());
            // The box's own button handler runs after the text is set, so the phrase is taken over
            // the way a click would do it.
            box.BitBtn1Click();
            return int(QDialog::Accepted);
        });
    }
    // Removes the script before the object it points to is gone.
    ~PhraseAnswers() { InstallModalFormRunner(nullptr); }
    int asked = 0;
};

TEST_F(SearchFurnitureTest, FindButtonsLookForAPhraseInTheShownResults)
{
    form().ButtonShowAllClick();
    form().show();
    QTableView* grid = form().ResultGrid;
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Gives the row counted from 1, as the engine does, and the column as the grid counts it.
    auto currentCell = [grid] { return std::pair(grid->currentIndex().row() + 1, grid->currentIndex().column()); };
    EXPECT_FALSE(form().ButtonFindNext->isEnabled()) << "nothing found yet";

    // One answer per press of the first button: a phrase that is found, one that isn't, and an
    // empty box.
    PhraseAnswers answers({QStringLiteral("ross"), QStringLiteral("nessuno"), QString()});
    QTest::mouseClick(form().ButtonFind, Qt::LeftButton);
    EXPECT_EQ(answers.asked, 1);
    // "ross" matches without regard to case: Rossi, ROSSI and Rossini in rows 1, 2 and 3, which
    // the following steps visit in order.
    EXPECT_EQ(currentCell(), std::pair(1, kName + 1));
    ASSERT_TRUE(form().ButtonFindNext->isEnabled());
    // The second button goes on from the found cell with the same phrase, without asking.
    QTest::mouseClick(form().ButtonFindNext, Qt::LeftButton);
    EXPECT_EQ(currentCell(), std::pair(2, kName + 1));
    QTest::mouseClick(form().ButtonFindNext, Qt::LeftButton);
    EXPECT_EQ(currentCell(), std::pair(3, kName + 1));
    // Bianchi and Verdi don't match, so this press finds nothing. It disables the button, and the
    // search doesn't start again from the top.
    QTest::mouseClick(form().ButtonFindNext, Qt::LeftButton);
    EXPECT_EQ(answers.asked, 1);
    EXPECT_EQ(currentCell(), std::pair(3, kName + 1)) << "no more: the cursor stays";
    EXPECT_FALSE(form().ButtonFindNext->isEnabled());

    // A phrase that is nowhere, then an empty box: nothing found, the cursor stays.
    QTest::mouseClick(form().ButtonFind, Qt::LeftButton);
    QTest::mouseClick(form().ButtonFind, Qt::LeftButton);
    EXPECT_EQ(answers.asked, 3);
    EXPECT_EQ(currentCell(), std::pair(3, kName + 1));
    EXPECT_FALSE(form().ButtonFindNext->isEnabled());
    form().close();
}

TEST_F(SearchFurnitureTest, FindLooksOnlyAtTheRowsOfTheCurrentResultAndNotAtTheMarks)
{
    form().ButtonShowAllClick();
    engine().singleSelection = false;
    // Row 5 is Verdi, so the one row left after the search below carries a mark.
    form().GridCtrlClick(5);
    // Only Verdi is shown now; the rows below the result must not be found.
    form().FieldBox[0]->setCurrentIndex(kName);
    form().ValueBox[0]->setEditText(QStringLiteral("Verdi"));
    form().ButtonSearchArchiveClick();
    // The next checks mean something only if the result really shrank to one row, so the test
    // stops here otherwise.
    ASSERT_EQ(engine().shownCount, 1);
    form().ResultGrid->setCurrentIndex(form().ResultGrid->model()->index(0, 0));
    // "rossi" belongs to customers outside the current result, and "#" would be found only if the
    // mark column were searched too.
    PhraseAnswers answers({QStringLiteral("rossi"), QStringLiteral("#")});
    EXPECT_FALSE(form().FindPhraseInResults(true));
    EXPECT_FALSE(form().FindPhraseInResults(true)) << "the mark column is no data";
}

TEST_F(SearchFurnitureTest, ParametersAndOkSwitchBetweenResultsAndOptions)
{
    // Quick search starts switched off and is switched on only after the window is shown. The
    // button can then appear only if opening the options reads the setting again.
    CustomersArchive->DAT.GestRicercaRapidaOk = false;
    form().show();
    EXPECT_EQ(form().Pages->currentWidget(), form().ResultsPage);
    EXPECT_TRUE(FormCheckFaults(&form()).isEmpty()) << FormCheckFaults(&form()).join('\n').toStdString();

    // The options page sets up the option buttons afresh.
    CustomersArchive->DAT.GestRicercaRapidaOk = true;
    RealClick(form().ButtonParameters);
    EXPECT_EQ(form().Pages->currentWidget(), form().OptionsPage);
    EXPECT_TRUE(form().CheckGoToTop->isVisible());
    EXPECT_FALSE(form().ResultGrid->isVisible());
    EXPECT_FALSE(form().ButtonQuick->isHidden());
    // The layout is checked once per page, because only one page is visible at a time.
    EXPECT_TRUE(FormCheckFaults(&form()).isEmpty()) << FormCheckFaults(&form()).join('\n').toStdString();

    RealClick(form().ButtonOptionsOk);
    EXPECT_EQ(form().Pages->currentWidget(), form().ResultsPage);
    EXPECT_TRUE(form().ResultGrid->isVisible());
    form().close();
}

TEST_F(SearchFurnitureTest, CommandsOfOtherPartsGoToTheirOwners)
{
    form().ButtonShowAllClick();
    CustomersArchive->DAT.GestFotoOk = true;
    // The buttons depend on the archive's photo setting, which was changed after the fixture had
    // set up the window, so they are set up again before the catalogue button is clicked.
    SetupSearchOptionButtons(form());
    form().show();
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    // "Catalogo" hands the found elements to the printing's photo catalogue.
    std::vector<RecArchivio*> catalogues;
    // The hook stands in for the printing side and records the archive it is given, so the test
    // sees the call without opening a catalogue.
    PrintingServices().ShowPhotoCatalogue = [&](RecArchivio* archive, bool showPrint) {
        catalogues.push_back(archive);
        EXPECT_TRUE(showPrint);
        return false;
    };
    RealClick(form().ButtonCatalog);
    EXPECT_EQ(catalogues, std::vector<RecArchivio*>({CustomersArchive.get()}));
    // "Grafico" on a row asks retail for the exploded bill of materials of its element.
    std::vector<ELEM*> trees;
    RetailServices().ShowBomTree = [&](RecArchivio* archive, ELEM* element) {
        EXPECT_EQ(archive, CustomersArchive.get());
        trees.push_back(element);
    };
    // currentRow counts from 1 and rowElements from 0, so row 2 has to hand over rowElements[1].
    engine().currentRow = 2;
    ShowCurrentBomTree(form());
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0], engine().rowElements[1]);
    // Without a current element the chart has nothing to show.
    engine().currentRow = 0;
    ShowCurrentBomTree(form());
    EXPECT_EQ(trees.size(), 1u);
    form().close();
}

TEST_F(SearchFurnitureTest, CaptionsAreTranslatedOncePerLanguageAndKeepTheirTexts)
{
    // 0 makes the window count as not yet translated, so the call does its work and records the
    // current language.
    form().TranslatedLanguage = 0;
    form().TranslateSearchWindow();
    EXPECT_EQ(form().TranslatedLanguage, LanguageIndex);
    // Translation is off in this program: the texts come back as they were.
    EXPECT_EQ(form().ButtonParameters->text(), QStringLiteral("Parametri"));
    EXPECT_EQ(form().ButtonFind->text(), QStringLiteral(" Trova "));
    EXPECT_EQ(form().CheckShowColours->text(), QStringLiteral("Visualizza Colori"));
}

TEST_F(SearchFurnitureTest, PhotoFrameFollowsTheCurrentRowAndInsertPhotoWritesTheElementsPhoto)
{
    // Photo paths are built from the archive's root, so it has to point to the test folder before
    // a photo path is asked for.
    ArchiveRootFolder = base();
    RecArchivio& a = *CustomersArchive;
    a.DAT.GestFotoOk = true;
    engine().photoInsertAllowed = true;
    form().ButtonShowAllClick();
    SetupSearchOptionButtons(form());
    form().show();
    // Writes a 60 by 40 JPEG of one colour, making its folder if needed, and returns the name it
    // was given so that the call can stand where a file name is expected.
    auto picture = [](const QString& file, Qt::GlobalColor colour) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(colour);
        QDir().mkpath(QFileInfo(NativePath(file)).absolutePath());
        EXPECT_TRUE(image.save(NativePath(file), "JPEG"));
        return file;
    };
    // Only customer C2 gets a photo at first, so moving between rows 1 and 2 tells a row with a
    // picture from one without.
    picture(GetElementPhotoPath(&a, engine().rowElements[1]), Qt::red);
    QTableView* grid = form().ResultGrid;
    // Takes rows counted from 1 and turns them into model rows.
    auto goToRow = [grid](int row) { grid->setCurrentIndex(grid->model()->index(row - 1, 2)); };
    goToRow(2);
    EXPECT_TRUE(form().PhotoFrame->isHidden()) << "Visualizza Foto is off";
    EXPECT_TRUE(form().ButtonInsertPhoto->isHidden());

    RealClick(form().ButtonParameters);
    // The click is aimed 6 pixels from the left edge, on the box itself, because the check box may
    // be wider than its text.
    RealClick(form().CheckShowPhoto, QPoint(6, form().CheckShowPhoto->height() / 2));
    ASSERT_TRUE(form().CheckShowPhoto->isChecked());
    EXPECT_TRUE(form().PhotoFrame->isHidden()) << "the frame would cover the options";
    RealClick(form().ButtonOptionsOk);
    ASSERT_FALSE(form().PhotoFrame->isHidden());
    EXPECT_TRUE(form().PhotoFrame->HasPicture());
    const QRect frame = form().PhotoFrame->geometry();
    // QRect::right() is the last pixel inside the frame, hence the - 1. In a window 1000 wide the
    // frame would end at pixel 939, leaving 60 free.
    EXPECT_EQ(form().width() - 1 - frame.right(), 60);
    EXPECT_EQ(frame.top(), (form().height() - frame.height()) / 2);
    EXPECT_TRUE(FormCheckFaults(&form()).isEmpty()) << FormCheckFaults(&form()).join('\n').toStdString();

    // The menu shows the current element's photo in the viewer.
    ASSERT_TRUE(form().MenuShowPhoto->isVisible());
    QSize viewed;
    // The viewer is modal, so its script has to be installed before the menu is triggered. It
    // notes the picture's size and closes the viewer at once.
    test::ScriptModalForm<TFormCatImg>([&](TFormCatImg& viewer) {
        viewed = viewer.Picture.size();
        return int(QDialog::Rejected);
    });
    form().MenuShowPhoto->trigger();
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(viewed, QSize(60, 40));

    // A row whose element has no photo hides the frame.
    goToRow(1);
    EXPECT_TRUE(form().PhotoFrame->isHidden());

    // "Inserisci Foto" writes the chosen picture as the current element's photo.
    QStringList choices{picture(path(QStringLiteral("Foto/nuova.jpg")), Qt::green)};
    QString startFolder;
    // Stands in for the file dialog: it notes the folder the dialog would open in and hands out
    // each choice once. An empty list acts as a cancelled dialog.
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        startFolder = request.folder;
        if (choices.isEmpty())
            return std::nullopt;
        return choices.takeFirst();
    });
    ASSERT_FALSE(form().ButtonInsertPhoto->isHidden());
    RealClick(form().ButtonInsertPhoto);
    const QString first = GetElementPhotoPath(&a, engine().rowElements[0]);
    EXPECT_EQ(QFile(NativePath(first)).size(), QFile(NativePath(path(QStringLiteral("Foto/nuova.jpg")))).size());
    // Row 1 had no photo and its frame was hidden. Inserting one has to bring the frame back
    // without a change of row.
    EXPECT_FALSE(form().PhotoFrame->isHidden());

    // The next choice starts in the folder of the last one; a file that is no picture writes nothing.
    writeFile(QStringLiteral("Foto/rotta.jpg"), "not a picture");
    choices = {path(QStringLiteral("Foto/rotta.jpg"))};
    goToRow(3);
    RealClick(form().ButtonInsertPhoto);
    // The earlier picture was chosen from Foto, so that folder is now the starting point.
    EXPECT_TRUE(startFolder.endsWith(QStringLiteral("Foto/")));
    EXPECT_FALSE(FileExists(GetElementPhotoPath(&a, engine().rowElements[2])));

    // A photo that cannot be written is reported, never taken as saved.
    const QString fourth = GetElementPhotoPath(&a, engine().rowElements[3]);
    // A plain file is put where the photo's folder should be. The folder then can't be created,
    // and writing the photo fails.
    const QString blocked = QFileInfo(NativePath(fourth)).absolutePath();
    if (!QFileInfo::exists(blocked)) {
        QFile block(blocked);
        ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    }
    choices = {path(QStringLiteral("Foto/nuova.jpg"))};
    goToRow(4);
    // Earlier dialogs are forgotten, so the count of one below means exactly the failure message.
    dialogs().Clear();
    RealClick(form().ButtonInsertPhoto);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("La foto non è stata salvata: file [")))
        << dialogs().last().request.text.toStdString();
    // The chooser refers to local variables of this test, so it must not stay installed after the
    // test ends.
    InstallFileDialogChooser(nullptr);

    // Closing the window also puts the photo display back to its hidden, unchecked state.
    form().done(0);
    EXPECT_TRUE(form().PhotoFrame->isHidden());
    EXPECT_FALSE(form().CheckShowPhoto->isChecked());
}

}  // namespace
}  // namespace zel
