// The personal price list window: the customer's list shown in the grid and read back on "OK",
// typing with real keys, inserting searched articles, the walk over several customers under their
// named locks, the ".Lac" article lists and the print of the customers with a list.

#include "printing/column_list_form.h"
#include "retail/prices/personal_price_list.h"
#include "retail/prices/personal_price_list_form.h"

#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/resource_register.h"
#include "core/io_checks.h"
#include "core/slot_file.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/users_rights.h"
#include "documents/document_kinds.h"
#include "documents/document_parameters.h"
#include "documents/goods/custom_price_lists.h"
#include "masterdata/tests/search_window_script.h"
#include "retail/retail_services.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace zel {
namespace personal_price_list_test {
namespace {

// The personalisation line of the search window's "one only" box.
constexpr int kSearchSingleSelectionLine = 40;

// Field numbers count from 1 in the order of the field list given to MakeTestArchive in SetUp; a
// field added there in the middle shifts the ones after it here.
enum ArticleField : int { aCode = 1, aDescription, aUnit, aPrice1, aPrice2, aPrice3, aPrice4, aPrice5, aLastCost, aSuppliers };
enum CustomerField : int { cName = 1, cMore, cTown, cPriceList };
// Grid columns in screen order after column 0, which holds the row number.
enum { kCode = kPersonalCodeColumn, kDescription, kPrice, kDiscount, kDate };

// One stored price line in short form. The defaults give no discounts and the date 1 March 2024,
// so {"ABC", 5} reads back through stored() as "ABC 5 0+0+0 01/03/2024".
struct Item {
    const char* code;
    double price;
    double discount1 = 0;
    int discount2 = 0, discount3 = 0;
    int day = 1, month = 3, year = 2024;
};

// Builds a small articles archive and a customers archive in a test folder, with a fixed date.
// Tests put price lists on disk with saveList, drive the window through scripted modal forms or
// directly, and compare the file afterwards through stored(). Both helpers go through the global
// CustomPriceItems and empty it again, so what they load does not mix with what the window loads.
class PersonalPriceListTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
        // The search window's "one only" box follows the caller alone, not the user's last choice.
        PersonalisationFlag(kSearchSingleSelectionLine) = false;
        // The fixed day is what rows without a valid date are stamped with, hence the many
        // expected "10/05/2024".
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        CurrentDocumentKind = 1;
        ResetDocumentParameters();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 12}, {"Descrizione", 20}, {"U.M.", 4}, {"Prezzo 1", 10},
                                                 {"Prezzo 2", 10}, {"Prezzo 3", 10}, {"Prezzo 4", 10}, {"Prezzo 5", 10},
                                                 {"Costo Ultimo", 10}, {"Fornitori", 30}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Pairs of role and field number: fields are looked up by role, so roles 6 to 10 must lead
        // to the five prices and 28 to the last cost.
        for (auto [role, field] : {std::pair{1, aCode}, {3, aDescription}, {4, aUnit}, {6, aPrice1}, {7, aPrice2},
                                   {8, aPrice3}, {9, aPrice4}, {10, aPrice5}, {28, aLastCost}, {23, aSuppliers}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        // The third argument is the price in list 1, and the others follow from it: "ABC" costs 11
        // to 15 in lists 1 to 5, "VITE" 21 to 25.
        bolt = article("ABC", "Bulloni", "11");
        screw = article("VITE", "Vite", "21");
        nut = article("DADO", "Dado", "31");

        CustomersArchive = test::MakeTestArchive({{"Nome", 20}, {"Seguito", 10}, {"Citta", 15}, {"Listino", 4}},
                                                 AClienti7, QStringLiteral("CLIENTI"));
        RecArchivio* c = CustomersArchive.get();
        c->NUMARCH = 1;
        for (auto [role, field] : {std::pair{1, cName}, {2, cMore}, {4, cTown}, {21, cPriceList}})
            c->DAT.CorrCampiDef3[size_t(role)] = field;
        // The last argument is the customer's "Listino": a normal list, a text that is no number,
        // and 7, which prices by last cost.
        rossi = customer(1, "Rossi", "Milano", "3");
        bianchi = customer(2, "Bianchi", "Roma", "x");
        verdi = customer(3, "Verdi", "Pisa", "7");
    }
    void TearDown() override
    {
        // The runner and the file chooser hold lambdas that refer to the finished test's locals,
        // so both go first.
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        FreeCustomPriceList();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        test::ArchiveFolderTest::TearDown();
    }
    // Prices n + 0, n + 1, ... for lists 1..5; the last cost is the code's length.
    static ELEM* article(const QString& code, const QString& name, const char* first)
    {
        RecArchivio* a = ArticlesArchive.get();
        // Passed as text and turned into a number here so that the five prices can be counted up
        // from it.
        const int base = QString::fromLatin1(first).toInt();
        const QString record = test::MakeTestRecord(
            *a, {{aCode, code}, {aDescription, name}, {aUnit, "PZ"}, {aPrice1, QString::number(base)},
                 {aPrice2, QString::number(base + 1)}, {aPrice3, QString::number(base + 2)},
                 {aPrice4, QString::number(base + 3)}, {aPrice5, QString::number(base + 4)},
                 {aLastCost, QString::number(code.size())}, {aSuppliers, "Fornitore Uno"}});
        // The element number follows the present element count, so articles added later by a test
        // continue after the three of SetUp.
        return test::AppendTestElement(*a, int(a->Elements.size()) + 1, record);
    }
    static ELEM* customer(int code, const char* name, const char* town, const char* list)
    {
        RecArchivio* c = CustomersArchive.get();
        return test::AppendTestElement(*c, code, test::MakeTestRecord(*c, {{cName, name}, {cTown, town}, {cPriceList, list}}));
    }
    static void saveList(const ELEM* owner, std::initializer_list<Item> items)
    {
        // Items left in the global list would otherwise be saved along with the new ones.
        FreeCustomPriceList();
        for (const Item& i : items) {
            RecCustomPriceItem& item = AppendCustomPriceItem();
            item.articleCode = QString::fromLatin1(i.code);
            item.price = i.price;
            item.discount1 = i.discount1;
            // The second and third discounts are stored as single bytes, which limits them to 255;
            // the first is a double.
            item.discount2 = std::uint8_t(i.discount2);
            item.discount3 = std::uint8_t(i.discount3);
            item.day = std::uint16_t(i.day);
            item.month = std::uint16_t(i.month);
            item.year = std::uint16_t(i.year);
        }
        SaveCustomPriceList(owner->CodiceInt);
        FreeCustomPriceList();
    }
    // "CODE price d1+d2+d3 dd/mm/yyyy" per item of the stored list.
    static QStringList stored(const ELEM* owner)
    {
        // Reads the file again, so the tests compare what was really saved and not what the window
        // still has in memory.
        LoadCustomPriceList(owner->CodiceInt);
        QStringList items;
        for (const RecCustomPriceItem& i : CustomPriceItems)
            items << QStringLiteral("%1 %2 %3+%4+%5 %6")
                         .arg(i.articleCode)
                         .arg(i.price)
                         .arg(i.discount1)
                         .arg(i.discount2)
                         .arg(i.discount3)
                         .arg(FormatDateText(i.day, i.month, i.year));
        FreeCustomPriceList();
        return items;
    }
    static QString cell(const TFormLiPers& f, int row, int column) { return GridCellText(f.StringGrid1, row, column); }
    // Enters text the way a user does. Return commits the cell, and with it any lookup or check
    // the window attaches to that column, and may move the current cell on.
    static void type(TFormLiPers& f, int row, int column, const QString& text)
    {
        f.StringGrid1->setFocus();
        f.StringGrid1->setCurrentCell(row, column);
        test::RealKeyClicks(f.StringGrid1, text);
        test::RealKeyClick(f.StringGrid1, Qt::Key_Return);
    }
    static QString price(double value) { return RoundAndFormatNumber(value, SalesPriceFormatCode, true); }
    // Counts the messages shown so far that contain the text, so a test can tell one message from
    // a repeated one.
    int shown(const QString& text) const { return int(dialogs().texts().filter(text).size()); }
    // The customers search window, where the user takes these (none: the window is cancelled).
    static auto customersSearch(std::initializer_list<const ELEM*> list)
    {
        // The pointers are copied into a vector because the initializer list's array is gone by
        // the time the window opens.
        return test::On<TFormRicer>([chosen = std::vector<const ELEM*>(list)](TFormRicer& window) {
            test::SearchWindowSeen seen;
            test::PlaySearchWindow(window, seen, [&chosen](const ELEM& e) {
                // Elements are compared by address, so these must be the very elements of the
                // archive, not copies.
                return std::find(chosen.begin(), chosen.end(), &e) != chosen.end();
            });
            EXPECT_EQ(seen.archive, CustomersArchive.get());
            EXPECT_EQ(seen.caption, "Il listino personalizzato del Cliente ...");
            EXPECT_FALSE(seen.singleSelection);
            return window.result();
        });
    }

    ELEM* bolt = nullptr;
    ELEM* screw = nullptr;
    ELEM* nut = nullptr;
    ELEM* rossi = nullptr;
    ELEM* bianchi = nullptr;
    ELEM* verdi = nullptr;
};

// Opens a stored list, prints it, changes a price and leaves with "Esci": the window must show the
// stored items correctly and the file must stay byte for byte the same.
TEST_F(PersonalPriceListTest, TheListOpensAboveThreeHundredEmptyRowsAndEsciSavesNothing)
{
    // "NONCE" is in no article record and has price 0, to show how a line without an article is
    // displayed.
    saveList(rossi, {{"ABC", 12.5, 10, 5}, {"VITE", 3, 0, 0, 0, 20, 4, 2023}, {"NONCE", 0}});
    const QByteArray before = readFile("Dati/Archivi/ARTCL_1.DTT");
    PreviewModeFlags = QString(40, u'N');  // the text preview on every slot
    QString printed;
    int runs = 0;
    // The scripts go by form type, not by order: the list window opens first, and the preview
    // opens from inside it when the print button is clicked.
    test::ScriptModalForms(test::On<TFormAnteprimaSt>([&](TFormAnteprimaSt& preview) {
                               printed = preview.PlainText();
                               return QDialog::Rejected;
                           }),
                           test::On<TFormLiPers>([&](TFormLiPers& f) {
        ++runs;
        f.show();
        EXPECT_EQ(f.windowTitle(),
                  "Listino Personalizzato di: " + GetPartyNameAndCity(CustomersArchive.get(), rossi));
        EXPECT_TRUE(f.windowTitle().contains("Rossi") && f.windowTitle().contains("Milano"));
        // Three items plus 300, the title row included, which leaves rows 4 to 302 empty.
        EXPECT_EQ(f.StringGrid1->rowCount(), 303);
        EXPECT_EQ(f.StringGrid1->columnCount(), 6);
        const QStringList titles{"N.", "Codice", "Descrizione", "Prezzo", "Sconto", "Data"};
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(cell(f, 0, c), titles[c]);
        // Zero values are shown as empty cells: no price for "NONCE", no discount for "VITE", and
        // "10+5" without a third part.
        const QStringList rows[] = {
            {"1", "ABC", "Bulloni", price(12.5), "10+5", "01/03/2024"},
            {"2", "VITE", "Vite", price(3), "", "20/04/2023"},
            {"3", "NONCE", "", "", "", "01/03/2024"},
        };
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(cell(f, r + 1, c), rows[r][c]) << r << "," << c;
        // Counting the filled cells gives one assertion for the 299 empty rows instead of 1495.
        int filled = 0;
        for (int r = 4; r < 303; ++r)
            for (int c = 1; c < 6; ++c)
                filled += cell(f, r, c).isEmpty() ? 0 : 1;
        EXPECT_EQ(filled, 0);
        EXPECT_EQ(cell(f, 302, 0), "302");
        // Taken from the customer's "Listino" field, "3" for Rossi.
        EXPECT_EQ(f.AppliedPriceList(), 3);
        EXPECT_EQ(f.LabelListino->text(), "3");
        // The panel shows the current row's article.
        EXPECT_EQ(f.StringGrid1->currentRow(), 1);
        // Index 2 is list 3: the bolt starts at 11 in list 1, so 11 + 2 gives 13.
        EXPECT_EQ(f.LabelPrezzo[2]->text(), "13");
        EXPECT_EQ(ArticlesArchive->PElemtr, bolt);
        test::RealClick(f.ToolButtonStampa);
        // The change reaches the grid only; leaving with "Esci" has to drop it.
        type(f, 2, kPrice, "99");
        test::RealClick(f.ToolButtonEsci);
        return f.result();
    }));
    EXPECT_FALSE(OpenPersonalPriceListForm(CustomersArchive.get(), rossi, true));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(readFile("Dati/Archivi/ARTCL_1.DTT"), before);
    EXPECT_TRUE(printed.contains("Listino Personalizzato di: Rossi")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Bulloni"));
    EXPECT_TRUE(printed.contains("NONCE"));
    // Nothing is left loaded and the lock is free again.
    EXPECT_TRUE(CustomPriceItems.empty());
}

// Fills the grid with good, bad and repeated rows and checks what "OK" makes of each, including
// how many messages the user gets.
TEST_F(PersonalPriceListTest, ReadingBackKeepsTheLowestOfEqualCodesAndRowsWithACode)
{
    // Row 9 replaces row 4, since "abc" and "ABC" are the same code and the lower row wins, which
    // also puts it after "XX". Row 5 has no code and is dropped. In row 6 the discount 300 becomes
    // 255 and "15/3" gets the year 2024. Row 7 has no valid price or date, so it is saved with 0
    // and today. Row 10 is cut from 50 letters to 45 and raised to capitals.
    test::ScriptModalForm<TFormLiPers>([&](TFormLiPers& f) {
        // Row, code, description, price, discount, date, as if typed.
        const QStringList rows[] = {
            {"4", "abc", "Bulloni", "5", "", ""},
            {"5", "", "Senza codice", "9", "", ""},
            {"6", "VITE", "Vite", "2", "10+300+2", "15/3"},
            {"7", "DADO", "Dado", "abc", "", "31/02/2024"},
            {"8", "XX", "Sconosciuto", "1", "zz", ""},
            {"9", "ABC", "Bulloni", "7", "", "2/1/2024"},
            {"10", QString(50, u'k'), "Lungo", "1", "", ""},
        };
        // Cells are set directly, which leaves out the checks made while typing, so the bad values
        // are still there when "OK" reads the grid.
        for (const QStringList& row : rows)
            for (int c = 1; c < 6; ++c)
                SetGridCellText(f.StringGrid1, row[0].toInt(), c, row[c]);
        f.OkClick();
        return f.result();
    });
    EXPECT_TRUE(OpenPersonalPriceListForm(CustomersArchive.get(), rossi, true));
    EXPECT_EQ(stored(rossi), (QStringList{"VITE 2 10+255+2 15/03/2024", "DADO 0 0+0+0 10/05/2024",
                                          "XX 1 0+0+0 10/05/2024", "ABC 7 0+0+0 02/01/2024",
                                          QString(45, u'K') + " 1 0+0+0 10/05/2024"}));
    EXPECT_EQ(shown("Dati numerici errati"), 1);
    EXPECT_EQ(shown("Sconosciuto ha lo sconto errato"), 1);
    // Just two messages in total: the limited discount and the impossible date are corrected
    // silently.
    EXPECT_EQ(dialogs().texts().size(), 2) << dialogs().texts().join("|").toStdString();
}

// Walks over customers taken in the search window. "OK" saves and goes on to the next; "Esci" or
// the close box ends the walk but keeps the lists saved before it.
TEST_F(PersonalPriceListTest, SeveralCustomersAreShownWhileEachIsConfirmed)
{
    struct Case {
        const char* label;
        QStringList answers;  // per customer shown: "OK", "Esci" or "close"
        int wantedShown;
        std::array<bool, 3> wantedSaved;
    };
    const Case cases[] = {
        {"OK on each", {"OK", "OK", "OK"}, 3, {true, true, true}},
        {"Esci on the second", {"OK", "Esci"}, 2, {true, false, false}},
        {"the close box on the first", {"close"}, 1, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case looks at which files exist, so those of the case before must be gone.
        DeleteCustomPriceListFiles();
        QStringList captions;
        std::vector<int> lists;
        test::ScriptModalForms(customersSearch({rossi, bianchi, verdi}), test::On<TFormLiPers>([&](TFormLiPers& f) {
            f.show();
            // The number of captions gathered so far is the index of this window, so the answer
            // has to be read before the caption is added.
            const QString answer = c.answers.value(captions.size());
            captions << f.windowTitle();
            lists.push_back(f.AppliedPriceList());
            // The typed code brings its price from the customer's own list, which is what the
            // stored lines show at the end.
            type(f, 1, kCode, "VITE");
            if (answer == "OK")
                test::RealClick(f.ToolButtonOk);
            else if (answer == "Esci")
                test::RealClick(f.ToolButtonEsci);
            else
                f.close();
            return f.result();
        }));
        // Without a customer the search window asks for them; with one given, as in other tests,
        // the list opens directly.
        OpenPersonalPriceListForm(CustomersArchive.get(), nullptr, false);
        EXPECT_EQ(captions.size(), c.wantedShown);
        EXPECT_TRUE(captions.value(0).contains("Rossi"));
        // The default makes this check pass when the walk ended before a second window.
        EXPECT_TRUE(captions.value(1, "Bianchi").contains("Bianchi"));
        // "Listino" 3, not a number, 7.
        const std::vector<int> allLists{3, 0, 7};
        // The expected lists are cut to the number of windows shown: {3, 0} when the walk ends at
        // the second.
        EXPECT_EQ(lists, std::vector<int>(allLists.begin(), allLists.begin() + c.wantedShown));
        const ELEM* customers[] = {rossi, bianchi, verdi};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(HasCustomPriceList(customers[i]->CodiceInt), c.wantedSaved[size_t(i)]) << i;
        // Each list holds the row typed for it, priced by the customer's list.
        if (c.wantedSaved[2]) {
            // Rossi uses list 3, so "VITE" costs 21 + 2 = 23. Verdi's 7 takes the last cost, which
            // the fixture sets to the length of the code, 4.
            EXPECT_EQ(stored(rossi), QStringList{"VITE 23 0+0+0 10/05/2024"});
            EXPECT_EQ(stored(verdi), QStringList{"VITE 4 0+0+0 10/05/2024"});
        }
    }
}

// Two stations are played in one process by switching the station globals: station 3 holds the
// lock of the first customer while station 1 tries to walk over two.
TEST_F(PersonalPriceListTest, AListHeldByAnotherStationIsNotShownAndEndsTheWalk)
{
    saveList(rossi, {{"ABC", 5}});
    MultiUserMode = true;
    StationCount = 5;
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    // The stations' shared file, where no archive is marked changed: the search keeps the customers.
    ASSERT_TRUE(CreaRecMultiUt());
    StationNumber = 3;
    StationName = "CASSA";
    // This must be built exactly as the window builds its lock name, otherwise the two would not
    // meet and the list would open.
    const QString lock = FormatPartyKey(QStringLiteral("LisPer"), AClienti7, rossi->CodiceInt);
    ASSERT_TRUE(TakeNamedLock(lock));
    // From here on the test acts as station 1, for which the lock is somebody else's.
    StationNumber = 1;
    StationName = "SERVER";
    int runs = 0;
    test::ScriptModalForms(customersSearch({rossi, bianchi}), test::On<TFormLiPers>([&](TFormLiPers& form) {
        ++runs;
        form.OkClick();
        return int(QDialog::Accepted);
    }));
    // Any question about the held lock is answered with no, so the run does not wait or try again.
    dialogs().SetDefaultAnswer(kAnswerNo);
    EXPECT_FALSE(OpenPersonalPriceListForm(CustomersArchive.get(), nullptr, false));
    // Zero also for Bianchi, whose list is free: a held lock stops the walk instead of skipping
    // one customer.
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(HasCustomPriceList(bianchi->CodiceInt));
    EXPECT_EQ(stored(rossi), QStringList{"ABC 5 0+0+0 01/03/2024"});

    // Released by its holder, the list opens and the lock is given back after the save.
    StationNumber = 3;
    ASSERT_TRUE(ReleaseNamedLock(lock));
    StationNumber = 1;
    EXPECT_TRUE(OpenPersonalPriceListForm(CustomersArchive.get(), rossi, true));
    // The scripts installed above still serve this second opening, so the same counter goes from 0
    // to 1.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(TakeNamedLock(lock));
    ReleaseNamedLock(lock);
    // Multi-user mode is a global, put back so that later tests run as a single user.
    MultiUserMode = false;
}

// Goes through one window by keyboard: codes found directly, codes unknown, descriptions that open
// the search, "+" to copy from above, and a wrong price corrected before "OK".
TEST_F(PersonalPriceListTest, TypedCodesAndDescriptionsBringTheirArticles)
{
    // A description finds the screw in the search window, where the user takes it; an unknown code
    // finds nothing and shows no window.
    test::SearchWindowSeen search;
    QStringList listed;
    const auto searchWindow = test::On<TFormRicer>([&](TFormRicer& window) {
        // Rows of the search grid may have no element, so null entries are passed over.
        for (const ELEM* e : window.Engine.rowElements)
            if (e)
                listed << GetElementFieldText(ArticlesArchive.get(), e, aCode).trimmed();
        test::PlaySearchWindow(window, search, [this](const ELEM& e) { return &e == screw; });
        return window.result();
    });
    test::ScriptModalForms(searchWindow, test::On<TFormLiPers>([&](TFormLiPers& f) {
        f.show();
        // A code brings description and the price of the applied list 3; Enter goes on to the price.
        type(f, 1, kCode, "abc");
        EXPECT_EQ(cell(f, 1, kCode), "ABC");
        EXPECT_EQ(cell(f, 1, kDescription), "Bulloni");
        EXPECT_EQ(cell(f, 1, kPrice), "13");
        EXPECT_EQ(f.StringGrid1->currentColumn(), kPrice);
        // Typed without choosing a cell first, so the keys land where Return has moved the cursor:
        // price, discount, date, then the code of the next row. The decimal comma is accepted and
        // 4,5 becomes 4.5.
        test::RealKeyClicks(f.StringGrid1, "4,5");
        test::RealKeyClick(f.StringGrid1, Qt::Key_Return);
        EXPECT_EQ(cell(f, 1, kPrice), price(4.5));
        EXPECT_EQ(f.StringGrid1->currentColumn(), kDiscount);
        test::RealKeyClicks(f.StringGrid1, "10");
        test::RealKeyClick(f.StringGrid1, Qt::Key_Return);
        EXPECT_EQ(f.StringGrid1->currentColumn(), kDate);
        // A date without a year takes the current one, 2024.
        test::RealKeyClicks(f.StringGrid1, "1/2");
        test::RealKeyClick(f.StringGrid1, Qt::Key_Return);
        EXPECT_EQ(cell(f, 1, kDate), "01/02/2024");
        EXPECT_EQ(f.StringGrid1->currentRow(), 2);
        EXPECT_EQ(f.StringGrid1->currentColumn(), kCode);

        // A code that matches nothing, with nothing chosen in the search, stays as typed.
        type(f, 2, kCode, "niente");
        // Still zero: an unknown code does not open the search window, unlike the description
        // below.
        EXPECT_EQ(search.shows, 0);
        EXPECT_EQ(cell(f, 2, kCode), "niente");
        EXPECT_EQ(cell(f, 2, kDescription), "");
        // A description without a code searches.
        type(f, 3, kDescription, "vite");
        EXPECT_EQ(search.shows, 1);
        EXPECT_EQ(listed, QStringList{"VITE"});
        EXPECT_EQ(cell(f, 3, kCode), "VITE");
        EXPECT_EQ(cell(f, 3, kPrice), "23");
        // "+" takes the cell above from row 2 on; a bad price is said at once.
        type(f, 3, kDiscount, "+");
        EXPECT_EQ(cell(f, 3, kDiscount), "");
        type(f, 2, kDiscount, "+");
        EXPECT_EQ(cell(f, 2, kDiscount), "10");
        // The message comes on Return, not at "OK"; the good price typed next replaces the bad one
        // before the list is read back.
        type(f, 3, kPrice, "x");
        EXPECT_EQ(shown("Valore numerico errato (x)"), 1);
        type(f, 3, kPrice, "6");
        test::RealClick(f.ToolButtonOk);
        return f.result();
    }));
    EXPECT_TRUE(OpenPersonalPriceListForm(CustomersArchive.get(), rossi, true));
    // "niente" stays in small letters in the grid but is saved in capitals, with price 0, the
    // copied discount and today's date.
    EXPECT_EQ(stored(rossi), (QStringList{"ABC 4.5 10+0+0 01/02/2024", "NIENTE 0 10+0+0 10/05/2024",
                                          "VITE 6 0+0+0 10/05/2024"}));
}

// Works on a window that is never shown: the list number is set by hand, one article is inserted,
// and the price cell tells which list was used.
TEST_F(PersonalPriceListTest, TheAppliedListChoosesTheInsertedPrice)
{
    struct Case {
        int list;
        int discountSource;
        const char* wanted;  // the price inserted for the article "VITE"
    };
    // "VITE" costs 21 to 25 in lists 1 to 5, so list 5 gives 25. List 7 gives the last cost, 4,
    // and list 6 leaves the price for the user to fill in.
    const Case cases[] = {
        {1, 1, "21"}, {2, 1, "22"}, {5, 1, "25"}, {7, 1, "4"}, {6, 1, ""},
        {0, 1, "21"}, {8, 1, "21"},  // anything else: the first list
        {5, 3, "21"},                // discount bands: always the first list
    };
    for (const Case& c : cases) {
        // Set before the form is built, so that neither construction nor insertion sees the value
        // of the case before.
        DocumentParameters.DetailDiscountSource = c.discountSource;
        TFormLiPers form(CustomersArchive.get(), ArticlesArchive.get());
        form.FillGrid();
        form.SetAppliedPriceList(c.list);
        // Placed in the row beforehand to show that inserting an article does not overwrite a
        // discount already there.
        SetGridCellText(form.StringGrid1, 1, kDiscount, "5");
        form.InsertArticles(1, {screw});
        EXPECT_EQ(cell(form, 1, kPrice), c.wanted) << c.list << " " << c.discountSource;
        EXPECT_EQ(cell(form, 1, kDiscount), "5");
    }
}

// Inserts 421 articles into a grid of 300 rows, which has to grow without losing one or disturbing
// the rows above the insertion point.
TEST_F(PersonalPriceListTest, ASearchOfMoreArticlesThanTheGridHoldsKeepsThemAll)
{
    std::vector<ELEM*> many;
    // Codes are padded to three digits, A000 to A419, so their alphabetical order is also their
    // order of creation.
    for (int i = 0; i < 420; ++i)
        many.push_back(article(QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')), "Articolo", "1"));
    ELEM* nameless = article("", "Senza codice", "1");
    // In the search window the user takes the 420 new articles and the one without a code.
    test::SearchWindowSeen search;
    const auto searchWindow = test::On<TFormRicer>([&](TFormRicer& window) {
        test::PlaySearchWindow(window, search, [&](const ELEM& e) {
            return &e == nameless || std::find(many.begin(), many.end(), &e) != many.end();
        });
        return window.result();
    });
    test::ScriptModalForms(searchWindow, test::On<TFormLiPers>([&](TFormLiPers& f) {
        f.show();
        EXPECT_EQ(f.StringGrid1->rowCount(), 300);
        // The current row is where the insertion starts; the rows before it stay as they are.
        f.StringGrid1->setCurrentCell(5, kCode);
        test::RealClick(f.ToolButtonRicerca);
        // The last of 421 articles from row 5 on stands in row 425, and at least 50 more rows must
        // be available after the block.
        EXPECT_GE(f.StringGrid1->rowCount(), 5 + 421 + 50);
        EXPECT_EQ(cell(f, 4, kCode), "");
        EXPECT_EQ(cell(f, 5, kCode), "A000");
        // A419 is the 420th article: 5 + 419 = 424. The article without a code follows in 425,
        // where the cursor also ends.
        EXPECT_EQ(cell(f, 424, kCode), "A419");
        EXPECT_EQ(cell(f, 425, kDescription), "Senza codice");
        EXPECT_EQ(cell(f, 425, 0), "425");
        EXPECT_EQ(f.StringGrid1->currentRow(), 425);
        test::RealClick(f.ToolButtonOk);
        return f.result();
    }));
    EXPECT_TRUE(OpenPersonalPriceListForm(CustomersArchive.get(), rossi, true));
    EXPECT_EQ(search.archive, ArticlesArchive.get());
    EXPECT_TRUE(search.caption.endsWith(" da inserire")) << search.caption.toStdString();
    EXPECT_EQ(shown(" senza codice. Non verranno effettuate le movimentazioni di magazzino per questo articolo."), 1);
    // One fewer than inserted: the article without a code is shown in the grid, with a message,
    // but is not saved.
    EXPECT_EQ(stored(rossi).size(), 420);
}

// Copies the rows to a ".Lac" file and pastes other files back. The format has five lines per row,
// from code to date, each ended by a carriage return and line feed.
TEST_F(PersonalPriceListTest, ArticleListsCopyTheRowsAndPasteAfterTheLastCode)
{
    PersonalisationFlag(381) = true;  // the platform's file dialogs, answered below
    QString chosen;
    // The lambda returns the variable by reference to the test's local, so each step sets chosen
    // before it clicks a button.
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        EXPECT_EQ(request.filter, "Lista Articoli|*.Lac");
        return chosen;
    });
    test::ExpectNoModalForm();
    TFormLiPers form(CustomersArchive.get(), ArticlesArchive.get());
    form.FillGrid();
    form.show();
    // The accented letter shows the encoding: one Latin-1 byte, \xe8, in the file.
    const QStringList first{"ABC", "Caffè", price(2), "10+5", "01/03/2024"};
    for (int c = 1; c < 6; ++c)
        SetGridCellText(form.StringGrid1, 1, c, first[c - 1]);
    SetGridCellText(form.StringGrid1, 2, kPrice, "8");  // no code: not copied
    // The blank and the tab around the code are trimmed on the way out. The row's other four cells
    // are empty and give the four bare line ends at the close of the file.
    SetGridCellText(form.StringGrid1, 12, kCode, " VITE\t");
    chosen = path("Dati/Archivi/lista.Lac");
    test::RealClick(form.ToolButtonCopia);
    EXPECT_EQ(readFile("Dati/Archivi/lista.Lac"),
              QByteArray("ABC\r\nCaff\xe8\r\n") + price(2).toLatin1() + "\r\n10+5\r\n01/03/2024\r\nVITE\r\n\r\n\r\n\r\n\r\n");

    // Pasted after row 12, the last with a code; a file ending inside a row leaves its cells empty.
    writeFile("Dati/Archivi/altra.Lac", "DADO\r\nDado\r\n3\r\n\r\n02/02/2024\r\nXY\r\nXy\r\n");
    chosen = path("Dati/Archivi/altra.Lac");
    test::RealClick(form.ToolButtonIncolla);
    EXPECT_EQ(cell(form, 13, kCode), "DADO");
    EXPECT_EQ(cell(form, 13, kDate), "02/02/2024");
    EXPECT_EQ(cell(form, 14, kDescription), "Xy");
    EXPECT_EQ(cell(form, 14, kPrice), "");
    EXPECT_EQ(cell(form, 15, kCode), "");

    // A long list grows the grid while fewer than 100 rows are left.
    QByteArray rows;
    // Row 14 now holds the last code, "XY", so the 400 rows fill 15 to 414, beyond the 300 the
    // grid began with.
    for (int i = 0; i < 400; ++i)
        rows += "R" + QByteArray::number(i) + "\r\nx\r\n1\r\n\r\n\r\n";
    writeFile("Dati/Archivi/lunga.Lac", rows);
    chosen = path("Dati/Archivi/lunga.Lac");
    test::RealClick(form.ToolButtonIncolla);
    EXPECT_EQ(cell(form, 15, kCode), "R0");
    EXPECT_EQ(cell(form, 414, kCode), "R399");
    EXPECT_GE(form.StringGrid1->rowCount() - 414, 100 - 1);
    EXPECT_EQ(cell(form, 414, 0), "414");

    // A file that cannot be made is named.
    chosen = path("Manca/lista.Lac");
    test::RealClick(form.ToolButtonCopia);
    EXPECT_EQ(shown("Impossibile scrivere il file " + path("Manca/lista.Lac")), 1);
    EXPECT_FALSE(fileExists("Manca/lista.Lac"));
}

// Exercises the row buttons on the current row. Inserting shifts the rows below down, while
// deleting only empties the row and moves nothing up.
TEST_F(PersonalPriceListTest, RowCommandsEmptyInsertAndClearRows)
{
    TFormLiPers form(CustomersArchive.get(), ArticlesArchive.get());
    form.FillGrid();
    form.show();
    for (int r = 1; r <= 3; ++r)
        SetGridCellText(form.StringGrid1, r, kCode, QStringLiteral("C%1").arg(r));
    // A code in the last row makes visible what an insertion pushes out of the grid, which keeps
    // its size.
    SetGridCellText(form.StringGrid1, form.StringGrid1->rowCount() - 1, kCode, "ULTIMA");
    form.StringGrid1->setCurrentCell(2, kPrice);
    test::RealClick(form.ToolButtonInsRiga);
    EXPECT_EQ(cell(form, 2, kCode), "");
    EXPECT_EQ(cell(form, 3, kCode), "C2");
    EXPECT_EQ(cell(form, 4, kCode), "C3");
    // The last row of the grid is lost.
    EXPECT_EQ(cell(form, form.StringGrid1->rowCount() - 1, kCode), "");
    // Row 3 holds "C2" after the insertion; "C3" must still be in row 4 once it is emptied.
    form.StringGrid1->setCurrentCell(3, kPrice);
    test::RealClick(form.ToolButtonCancella);
    EXPECT_EQ(cell(form, 3, kCode), "");
    EXPECT_EQ(cell(form, 4, kCode), "C3");
    // The first answer refuses, so the rows must survive; the second confirms. The question is
    // counted twice further down.
    dialogs().QueueAnswer(kAnswerNo);
    test::RealClick(form.ToolButtonAzzera);
    EXPECT_EQ(cell(form, 4, kCode), "C3");
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(form.ToolButtonAzzera);
    EXPECT_EQ(shown("Confermi la cancellazione di tutte le righe"), 2);
    // Zero is the value for a grid without any used row, as row 0 holds the titles.
    EXPECT_EQ(LastUsedPersonalListRow(form.StringGrid1), 0);
}

// Finds a text and samples the painted pixels: the hit has the strong green and the rest of its
// row a pale one, and both move when the next hit is in another column.
TEST_F(PersonalPriceListTest, TheFoundCellAndItsRowArePaintedGreen)
{
    saveList(rossi, {{"ABC", 1}, {"VITE", 2}, {"DADO", 3}});
    // The cell's colour near its right edge, away from the left-aligned text; the focus frame of
    // the current cell may tint it a little.
    auto colourAt = [](TFormLiPers& f, int row, int column) {
        // The rectangle is in viewport coordinates, so the image has to be grabbed from the
        // viewport and not from the whole grid, whose frame would shift it.
        const QRect place = f.StringGrid1->visualRect(f.StringGrid1->model()->index(row, column));
        const QImage image = f.StringGrid1->viewport()->grab().toImage();
        return QColor(image.pixel(place.right() - 3, place.center().y()));
    };
    // Each channel may be off by less than 32. The two greens differ by 166 in red and blue, so
    // neither can pass for the other.
    auto near = [](const QColor& colour, int red, int green, int blue) {
        return std::abs(colour.red() - red) < 32 && std::abs(colour.green() - green) < 32
               && std::abs(colour.blue() - blue) < 32;
    };
    // Answers the question for the text to find. Small letters are used on purpose: the search has
    // to match both "VITE" and "Vite".
    test::ScriptModalForms(test::On<TFormLeggiStr>([](TFormLeggiStr& ask) {
                               ask.LabeledEdit1->setText("vite");
                               ask.BitBtn1Click();
                           }),
                           test::On<TFormLiPers>([&](TFormLiPers& f) {
        f.show();
        // Searching on makes no sense before a first search, so the button starts disabled and is
        // enabled by a hit.
        EXPECT_FALSE(f.ToolButtonTrovaSucc->isEnabled());
        test::RealClick(f.ToolButtonTrova);
        EXPECT_EQ(f.StringGrid1->currentRow(), 2);
        EXPECT_EQ(f.StringGrid1->currentColumn(), kCode);
        EXPECT_TRUE(f.ToolButtonTrovaSucc->isEnabled());
        EXPECT_TRUE(near(colourAt(f, 2, kCode), 0, 242, 0));
        EXPECT_TRUE(near(colourAt(f, 2, kDescription), 166, 255, 166));
        EXPECT_FALSE(near(colourAt(f, 3, kDescription), 166, 255, 166));
        // Searched again, "Vite" in the description is the next hit.
        test::RealClick(f.ToolButtonTrovaSucc);
        EXPECT_EQ(f.StringGrid1->currentColumn(), kDescription);
        EXPECT_TRUE(near(colourAt(f, 2, kDescription), 0, 242, 0));
        EXPECT_TRUE(near(colourAt(f, 2, kCode), 166, 255, 166));
        // No third hit exists, and the failed search disables the button again.
        test::RealClick(f.ToolButtonTrovaSucc);
        EXPECT_FALSE(f.ToolButtonTrovaSucc->isEnabled());
        test::RealClick(f.ToolButtonEsci);
        return f.result();
    }));
    OpenPersonalPriceListForm(CustomersArchive.get(), rossi, true);
}

// Runs the print twice: first with customers who have no list, then with one who has. What counts
// is which customers are left marked by ValidoSel when the print form opens.
TEST_F(PersonalPriceListTest, OnlyCustomersWithAListArePrinted)
{
    saveList(bianchi, {{"ABC", 5}});
    int printers = 0;
    // Only the search is scripted, since no print form should open when nobody has a list.
    test::ScriptModalForms(customersSearch({rossi, verdi}));
    PrintCustomersWithPersonalPriceList(CustomersArchive.get());
    EXPECT_EQ(dialogs().texts(), QStringList{"Non vi sono Listini Personali per i clienti selezionati"});
    EXPECT_EQ(printers, 0);
    EXPECT_FALSE(rossi->ValidoSel);

    test::ScriptModalForms(customersSearch({rossi, bianchi, verdi}), test::On<TFormStAnag>([&](TFormStAnag&) {
        ++printers;
        // Rejecting the form ends the print there; the marks stay and can be checked below.
        return QDialog::Rejected;
    }));
    PrintCustomersWithPersonalPriceList(CustomersArchive.get());
    EXPECT_EQ(printers, 1);
    EXPECT_FALSE(rossi->ValidoSel);
    // The search took three customers, but the marks are narrowed to the one with a saved list.
    EXPECT_TRUE(bianchi->ValidoSel);
    EXPECT_FALSE(verdi->ValidoSel);
}

// Two rights are needed, one for module 12 and one for the customers' archive. Each is withdrawn
// on its own, and either loss must be enough to keep the window shut.
TEST_F(PersonalPriceListTest, NothingOpensWithoutTheRightToModify)
{
    test::ExpectNoModalForm();
    AccessControlOn = true;
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 2;
    UserAccounts[2].Name = "ROSSI";
    const int customersModule = ModuleForArchiveKind(AClienti7);
    for (const int module : {12, customersModule}) {
        // Rights are renewed in each round, so that only one module at a time carries "N".
        UserAccounts[2].Rights = QString(60, u'L');
        // Modules count from 1 and the letters from 0, so module 12 is the letter at index 11.
        UserAccounts[2].Rights[module - 1] = u'N';
        // Cleared so that the count below covers this round alone.
        dialogs().Clear();
        EXPECT_FALSE(OpenPersonalPriceListForm(CustomersArchive.get(), rossi, true)) << module;
        EXPECT_EQ(dialogs().texts().size(), 1) << module;
    }
    AccessControlOn = false;
}

// Changes the stored file while the window is open. An item the window does not know is merged
// into the save; a change to one it shows makes "OK" refuse, so that neither side's work is
// overwritten unseen.
TEST_F(PersonalPriceListTest, OkKeepsTheItemsStoredMeanwhileAndRefusesOverChangedOnes)
{
    // A document of the customer stores an item while the list is open (single user).
    saveList(rossi, {{"ABC", 5}});
    // Acts like a document being saved: loads the list, changes the price of the code or adds it
    // with the date 9 May 2024, and saves. It also empties the global list under the open window,
    // so "OK" cannot count on finding its items there.
    const auto storeMeanwhile = [this](const char* code, double price) {
        LoadCustomPriceList(rossi->CodiceInt);
        bool found = false;
        for (RecCustomPriceItem& item : CustomPriceItems)
            if (item.articleCode == QLatin1String(code)) {
                item.price = price;
                found = true;
            }
        if (!found) {
            RecCustomPriceItem& item = AppendCustomPriceItem();
            item.articleCode = QString::fromLatin1(code);
            item.price = price;
            item.day = 9;
            item.month = 5;
            item.year = 2024;
        }
        SaveCustomPriceList(rossi->CodiceInt);
        FreeCustomPriceList();
    };
    test::ScriptModalForm<TFormLiPers>([&](TFormLiPers& f) {
        for (int c = 1; c < 6; ++c)
            SetGridCellText(f.StringGrid1, 5, c, QStringList{"", "VITE", "Vite", "2", "", "1/5/2024"}[c]);
        // Stored after the window has read the list, so "DADO" is in the file but not in the grid.
        storeMeanwhile("DADO", 3);
        f.OkClick();
        return f.result();
    });
    EXPECT_TRUE(OpenPersonalPriceListForm(CustomersArchive.get(), rossi, true));
    // The window's rows come first and the item found in the file is added after them, with its
    // own date.
    EXPECT_EQ(stored(rossi), (QStringList{"ABC 5 0+0+0 01/03/2024", "VITE 2 0+0+0 01/05/2024", "DADO 3 0+0+0 09/05/2024"}));
    EXPECT_EQ(shown("1 articoli aggiunti"), 1) << dialogs().texts().join("|").toStdString();

    // An item the window shows changed meanwhile: " OK " keeps the window and writes nothing.
    dialogs().Clear();
    bool keptOpen = false;
    test::ScriptModalForm<TFormLiPers>([&](TFormLiPers& f) {
        for (int c = 1; c < 6; ++c)
            SetGridCellText(f.StringGrid1, 6, c, QStringList{"", "XX", "Altro", "1", "", ""}[c]);
        // "ABC" is on show with price 5 while the file now says 6, which is the conflict that "OK"
        // has to notice.
        storeMeanwhile("ABC", 6);
        f.OkClick();
        // Read between the two clicks, because leaving with "Esci" sets a result of its own.
        keptOpen = f.result() != QDialog::Accepted;
        f.EsciClick();
        return f.result();
    });
    EXPECT_FALSE(OpenPersonalPriceListForm(CustomersArchive.get(), rossi, true));
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(shown("non sono state salvate"), 1) << dialogs().texts().join("|").toStdString();
    // "XX" is missing and "ABC" keeps the 6 stored meanwhile: the refused "OK" wrote nothing, not
    // even the new row.
    EXPECT_EQ(stored(rossi), (QStringList{"ABC 6 0+0+0 01/03/2024", "VITE 2 0+0+0 01/05/2024", "DADO 3 0+0+0 09/05/2024"}));
}

// The open window and a document update on the same station need the same lock. The update must
// neither be refused nor give the lock away while the window still relies on it.
TEST_F(PersonalPriceListTest, TheUsersOwnOpenListDoesNotBlockTheUpdateFromADocument)
{
    saveList(rossi, {{"ABC", 5}});
    MultiUserMode = true;
    StationCount = 5;
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    StationNumber = 1;
    StationName = "SERVER";
    DocumentParameters.PersonalPriceListUpdate = 2;
    // The same name the window uses for this customer, so the test can ask for the state of that
    // very lock.
    const QString lock = FormatPartyKey(QStringLiteral("LisPer"), AClienti7, rossi->CodiceInt);
    bool heldAfterUpdate = false;
    test::ScriptModalForm<TFormLiPers>([&](TFormLiPers& f) {
        UpdateCustomPriceListFromDocument(rossi->CodiceInt, 10, 5, 2024);
        // Asked straight after the update, while the window is open: an update that released the
        // lock on finishing would fail here.
        heldAfterUpdate = HoldsNamedLock(lock);
        f.OkClick();
        return f.result();
    });
    EXPECT_TRUE(OpenPersonalPriceListForm(CustomersArchive.get(), rossi, true));
    EXPECT_TRUE(heldAfterUpdate);
    EXPECT_EQ(shown("occupato"), 0) << dialogs().texts().join("|").toStdString();
    // After the window has closed the lock can be taken anew; it is released at once to leave
    // nothing held.
    EXPECT_TRUE(TakeNamedLock(lock));
    ReleaseNamedLock(lock);
    MultiUserMode = false;
}

}  // namespace
}  // namespace personal_price_list_test
}  // namespace zel
