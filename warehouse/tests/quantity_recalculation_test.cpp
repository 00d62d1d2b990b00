// Rebuilding article quantities from the year's quantity movements: the targets, the cut-off date,
// one warehouse, the negated unattended run, the error list and a quantity file that cannot be read.

#include "archive/archive_load.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/posting_file_guard.h"
#include "core/text_file_window.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/slot_file.h"
#include "documents/article_lookup.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include "testsupport/form_check.h"
#include "warehouse/inventory_computation.h"
#include "warehouse/quantity_recalculation.h"
#include "warehouse/quantity_recalculation_form.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/tests/warehouse_test_helpers.h"
#include "warehouse/warehouse_forms.h"

namespace zel {
namespace {

// Runs the rebuild of article quantities against a small archive on disk and reads the results
// back from the record file. Three articles start with 99 in four quantity fields, so a 99 after a
// run means that the field was not written. Tests append movements to the 2026 quantity file,
// start the rebuild directly or through its form, and check fields, messages and outcome. Dialog
// answers and form scripts must be set up before the call that needs them. These constants are the
// one-based positions of the fields in the archive that SetUp builds.
enum RecalculationField : int { rCode = 1, rDescription, rInitial, rCurrent, rWarehouse1, rWarehouse2, rInventory };

class QuantityRecalculationTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        const int q = QuantityFormatCode;
        // The order here must match RecalculationField, because tests and role table address
        // fields by position. The two warehouse fields have to follow "Quantità Attuale" directly:
        // they get no role below and are found by counting on from it.
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}, {"Quantità Iniziale", 12, 1, q},
                                                 {"Quantità Attuale", 12, 1, q}, {"Magazzino 1", 12, 1, q},
                                                 {"Magazzino 2", 12, 1, q}, {"Quantità Inventario", 12, 1, q}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Links a fixed role number to the field that plays it in this archive. A role left at 0
        // counts as undefined, which MissingFieldChangesNothing uses to make the run refuse.
        a->DAT.CorrCampiDef3[1] = rCode;
        a->DAT.CorrCampiDef3[3] = rDescription;
        a->DAT.CorrCampiDef3[21] = rInitial;
        a->DAT.CorrCampiDef3[22] = rCurrent;
        a->DAT.CorrCampiDef3[40] = rInventory;
        a->DAT.NumMagazzini = 2;
        test::WriteEmptyArticlesFile();
        for (const char* code : {"A1", "A2", "A3"})
            addArticle(code, "99");
        // addArticle does not mark its element as selected, so this has to come after the loop. A
        // test that adds articles of its own must call it again.
        SetAllSelectedFlags(a->PE(), true);
    }
    void TearDown() override
    {
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Puts one article both in the record file and in the in-memory list. "Magazzino 1" gets no
    // value, so it reads as blank until a run fills it, unlike the other quantity fields.
    static void addArticle(const char* code, const char* stock)
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(
            *a, {{rCode, QString::fromUtf8(code)}, {rDescription, QStringLiteral("Articolo ") + code},
                 {rInitial, QString::fromUtf8(stock)}, {rCurrent, QString::fromUtf8(stock)},
                 {rWarehouse2, QString::fromUtf8(stock)}, {rInventory, QString::fromUtf8(stock)}});
        ELEM element;
        element.STR_ELEM.set(text);
        // The internal code is drawn first because the record on disk and the element in memory
        // must carry the same one. The record number that the append returns is what stored later
        // uses to find the record.
        element.CodiceInt = NextInternalCode(a);
        element.NUM_REC = AppendRecordToArchive(a, text, element.CodiceInt);
        a->Elements.append(element);
    }

    // Reads the field from the record on disk, not from the element's text in memory, so a test
    // sees what the run really saved. The result is trimmed: a blank field comes back as an empty
    // string.
    static QString stored(const char* code, int n)
    {
        RecArchivio* a = ArticlesArchive.get();
        const ELEM* element = FindArticle(QString::fromUtf8(code), 1);
        EXPECT_NE(element, nullptr);
        // ASSERT macros cannot be used in a function that returns a value. The "?" matches no
        // expected quantity, so the caller's comparison fails instead of a null element being
        // used.
        if (!element || !ApriArchivio(a, true, true))
            return QStringLiteral("?");
        REC_254 record;
        ReadArchiveRecord(a, element->NUM_REC, record);
        CHIUDI_ARC_REC(a);
        return GetArchiveFieldValue(a, record.s, n).trimmed();
    }

    // Appends one movement to the quantity file. The date in the movement and the year of the file
    // are separate arguments, so a test can put a movement dated 2025 into the 2026 file.
    // Warehouse 0 stands for a movement without a warehouse.
    static void move(const char* code, double quantity, int day, int month, int warehouse = 0, int year = 2026,
                     int fileYear = 2026)
    {
        REC_PNOT2v m;
        m.TpMovPN = 9;
        m.CodArt3 = QString::fromUtf8(code);
        m.Descr3 = QStringLiteral("Articolo ") + code;
        m.PNG = std::uint16_t(day);
        m.PNM = std::uint16_t(month);
        m.PNA = std::uint16_t(year);
        m.QTA = quantity;
        m.PnCodProd3 = warehouse;
        // The guard has to live until the end of the function, since the opening, the write and
        // the closing all happen outside a transaction.
        const PostingFileWritesOutsideTransaction testData("the test's own movements");
        ASSERT_TRUE(OpenStockLedger(fileYear, false, true));
        WriteStockMovementAtEnd(m);
        ASSERT_TRUE(ChiudiPnot(fileYear));
    }

    // A ledger movement, so that the year does not count as empty.
    static void ledgerMovement()
    {
        REC_PNOT2v m;
        m.TpMovPN = 2;
        m.CodArt3 = QStringLiteral("A1");
        m.PNG = 1;
        m.PNM = 1;
        m.PNA = 2026;
        m.QTA = 1;
        const PostingFileWritesOutsideTransaction testData("the test's own movements");
        // The false sends the movement to the ledger and not to the quantity file. Its quantity of
        // 1 for A1 therefore enters none of the expected sums.
        ASSERT_TRUE(AppendStockMovement(m, false));
    }

    // Base settings for a run over 2026. Target 0 is the inventory quantity, 1 the current
    // quantity, 2 the initial one and 3 a warehouse field. No cut-off applies until a test sets
    // wholeYear to false.
    static QuantityRecalculationSettings settings(int target)
    {
        QuantityRecalculationSettings s;
        s.target = target;
        s.year = 2026;
        s.cutOffYear = 2026;
        s.multipleWarehouses = true;
        return s;
    }

    // Movements of A1: +10 in March, -3 in June, +5 in July; A2: +4 and +2 in warehouse 2.
    static void smallYear()
    {
        // Without this movement the run would stop to ask whether to go on. Over the whole year
        // the sums are 10 - 3 + 5 = 12 for A1 and 4 + 2 = 6 for A2, while A3 has no movements.
        ledgerMovement();
        move("A1", 10, 5, 3);
        move("A1", -3, 30, 6);
        move("A1", 5, 1, 7);
        move("A2", 4, 2, 2, 2);
        move("A2", 2, 3, 2, 1);
    }
};

TEST_F(QuantityRecalculationTest, SumsTheYearIntoTheChosenField)
{
    smallYear();
    const auto r = RecalculateQuantityField(settings(1), false);
    EXPECT_EQ(r.outcome, QuantityRecalculationOutcome::Done);
    // A3 counts as updated although nothing moved it: its old 99 has to be replaced by a blank.
    EXPECT_EQ(r.updatedArticles, 3);
    EXPECT_EQ(stored("A1", rCurrent), "12");
    EXPECT_EQ(stored("A2", rCurrent), "6");
    EXPECT_EQ(stored("A3", rCurrent), "");  // no movements: blank, not "0"
    EXPECT_EQ(stored("A1", rInventory), "99");
    EXPECT_TRUE(dialogs().shown().empty());
    // The writes are no quantity movements of their own.
    EXPECT_EQ(CountStockMovements(2026, true), 5);
}

// A movement finds its article as the code search finds it: blanks around, letter case and accented
// letters.
TEST_F(QuantityRecalculationTest, MovementsFindTheirArticleWhateverTheLetterCase)
{
    addArticle("VITÉ", "0");
    addArticle("Àrco", "0");
    // The two new articles were added after the selection made in SetUp, so they have to be marked
    // here.
    SetAllSelectedFlags(ArticlesArchive->PE(), true);
    ledgerMovement();
    move(" vité", 2, 1, 3);
    move("VITÉ ", 3, 1, 3);
    move("ÀRCO", 4, 1, 3);
    move("àrco", 5, 1, 3);
    EXPECT_EQ(RecalculateQuantityField(settings(1), false).outcome, QuantityRecalculationOutcome::Done);
    // 2 + 3: both spellings lead to the one article, which gets a single sum. In the same way
    // "Àrco" gets 4 + 5 = 9.
    EXPECT_EQ(stored("VITÉ", rCurrent), "5");
    EXPECT_EQ(stored("Àrco", rCurrent), "9");
}

TEST_F(QuantityRecalculationTest, CutOffWarehouseAndSecondTarget)
{
    smallYear();
    auto s = settings(0);
    s.wholeYear = false;
    // The cut-off day itself still counts: the -3 of 30 June is included and the +5 of 1 July is
    // not, which gives 10 - 3 = 7. With alsoInitial the same sum goes into the initial quantity as
    // well.
    s.cutOffDay = 30;
    s.cutOffMonth = 6;
    s.alsoInitial = true;
    RecalculateQuantityField(s, false);
    EXPECT_EQ(stored("A1", rInventory), "7");  // July left out
    EXPECT_EQ(stored("A1", rInitial), "7");

    // Target 3 with warehouse 2: the field two after "Quantità Attuale", only that warehouse's movements.
    s = settings(3);
    // The settings were built afresh, so neither the cut-off nor alsoInitial carries over from the
    // first run.
    s.warehouse = 2;
    RecalculateQuantityField(s, false);
    // Of A2's two movements the 4 belongs to warehouse 2 and the 2 to warehouse 1. A1's movements
    // name no warehouse, so its 99 in this field gives way to a blank.
    EXPECT_EQ(stored("A2", rWarehouse2), "4");
    EXPECT_EQ(stored("A2", rCurrent), "99");
    EXPECT_EQ(stored("A1", rWarehouse2), "");
}

TEST_F(QuantityRecalculationTest, UnattendedRunWritesTheNegatedSumOfTheSelection)
{
    smallYear();
    // The working year's movements, whatever year the realignment has set today to.
    const int savedToday = TodayYear, savedWorking = WorkingYear;
    TodayYear = 2027;
    WorkingYear = 2026;
    ArticlesArchive->PE()->Psucc->ValidoSel = false;  // A2 left alone
    // The second argument of 1 makes the run unattended: no form and no message. The form tests
    // pass 0. A1 then receives -(10 - 3 + 5) = -12.
    ShowQuantityRecalculation(1, 1);  // the realignment's call
    TodayYear = savedToday;
    WorkingYear = savedWorking;
    EXPECT_EQ(stored("A1", rCurrent), "-12");
    EXPECT_EQ(stored("A2", rCurrent), "99");
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(QuantityRecalculationTest, MissingFieldChangesNothing)
{
    smallYear();
    // The target itself is still defined; what is missing is the initial quantity that alsoInitial
    // asks for. The run must check both fields before it writes, or the current quantity would
    // already have changed.
    ArticlesArchive->DAT.CorrCampiDef3[21] = 0;
    auto s = settings(1);
    s.alsoInitial = true;
    EXPECT_EQ(RecalculateQuantityField(s, false).outcome, QuantityRecalculationOutcome::NoField);
    EXPECT_TRUE(dialogs().last().request.text.contains("Il campo Quantità dell'anagrafica articoli non è definito"));
    EXPECT_EQ(stored("A1", rCurrent), "99");
}

TEST_F(QuantityRecalculationTest, EmptyLedgerAsksBeforeGoingOn)
{
    // The quantity file does hold a movement here. The question comes from the empty ledger, which
    // is why ledgerMovement is left out.
    move("A1", 10, 5, 3);
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(RecalculateQuantityField(settings(1), false).outcome, QuantityRecalculationOutcome::Cancelled);
    EXPECT_TRUE(dialogs().last().request.text.contains("Movimenti non trovati. Continuo"));
    EXPECT_EQ(stored("A1", rCurrent), "99");
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_EQ(RecalculateQuantityField(settings(1), false).outcome, QuantityRecalculationOutcome::Done);
    EXPECT_EQ(stored("A1", rCurrent), "10");
}

TEST_F(QuantityRecalculationTest, ListsUnknownCodesOtherYearsAndZeroQuantities)
{
    ledgerMovement();
    // Three faults in file order: a code without an article, a date outside the year and a
    // quantity of zero. The first finds no article to add to, so A1 ends at 2 + 0 = 2.
    move("ZZ", 1, 5, 3);
    move("A1", 2, 5, 3, 0, 2025);  // another year in this year's file: listed and still added
    move("A1", 0, 6, 3);
    auto s = settings(1);
    s.listErrors = true;
    QString shownTitle;
    QStringList shownLines;
    // The script runs while the error window is open, inside the call below. The file has to be
    // read at that moment, because the run deletes it once the window is closed.
    test::ScriptModalForm<TFormAgg>([&](TFormAgg& window) {
        shownTitle = window.windowTitle();
        QFile file(BuildFilePath(TempFolder, QString::fromUtf16(kInventoryErrorFile)));
        if (file.open(QIODevice::ReadOnly))
            shownLines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        return QDialog::Rejected;
    });
    const auto r = RecalculateQuantityField(s, false);
    EXPECT_EQ(r.listedMovements, 3);
    // Saved for the text window, shown, then deleted.
    EXPECT_EQ(shownTitle, QStringLiteral("Errori nei Movimenti"));
    ASSERT_GE(shownLines.size(), 7);
    EXPECT_TRUE(shownLines[6].endsWith(QStringLiteral(" nella quantità")));
    EXPECT_FALSE(QFile::exists(BuildFilePath(TempFolder, QString::fromUtf16(kInventoryErrorFile))));
    const QStringList lines = r.errorList.split(u'\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_TRUE(lines[0].endsWith(">>> Movimenti  Errati <<<"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("N. PN   DATA     Codice "))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("DdT/Fat     ***ERRORE***"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QString(137, u'_'));
    EXPECT_TRUE(lines[4].startsWith("1     ")) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].endsWith(" nel codice"));
    EXPECT_TRUE(lines[5].endsWith(" nella data"));
    EXPECT_TRUE(lines[6].endsWith(" nella quantità"));
    EXPECT_EQ(stored("A1", rCurrent), "2");
}

TEST_F(QuantityRecalculationTest, AQuantityFileThatCannotBeOpenedChangesNoArticle)
{
    smallYear();
    // Switched on after smallYear, whose own writes must still succeed. Locking then relies on the
    // damaged file written next.
    MultiUserMode = true;
    writeFile("Dati/Archivi/InfoMu.dat", QByteArray(10, '\0'));  // damaged: every lock is refused
    // A standing answer, not a queued one, so the test does not depend on how many questions the
    // refused locks raise.
    dialogs().SetDefaultAnswer(kAnswerYes);
    const auto r = RecalculateQuantityField(settings(1), false);
    EXPECT_EQ(r.outcome, QuantityRecalculationOutcome::FileUnreadable);
    EXPECT_TRUE(dialogs().last().request.text.contains("nessun articolo"));
    // The ledger could not be counted for the same lock: that is not "no movements".
    for (const auto& shown : dialogs().shown())
        EXPECT_FALSE(shown.request.text.contains("Movimenti non trovati")) << shown.request.text.toStdString();
    // Single-user mode returns before stored opens the archive, which would otherwise go through
    // the same locking.
    MultiUserMode = false;
    EXPECT_EQ(stored("A1", rCurrent), "99");
    EXPECT_EQ(stored("A3", rCurrent), "99");
}

// A movement a cut left damaged in the quantity file is never summed as an empty one: the run
// names it and changes no article.
TEST_F(QuantityRecalculationTest, ADamagedQuantityMovementIsNamedAndChangesNoArticle)
{
    smallYear();
    // A copy of the sound file. Each case is made from these bytes, so damage from one case does
    // not add to the next.
    const QByteArray whole = test::LedgerFileBytes(2026, true);
    for (const test::LedgerDamageCase& c : test::kLedgerDamageCases) {
        SCOPED_TRACE(c.name);
        const int place = test::DamageLedgerFile(2026, true, whole, c);
        // The messages of the previous case must go, or their text could satisfy the checks of
        // this one.
        dialogs().Clear();
        const auto r = RecalculateQuantityField(settings(1), false);
        EXPECT_EQ(r.outcome, QuantityRecalculationOutcome::FileUnreadable);
        const QString told = dialogs().texts().join(u'|');
        EXPECT_TRUE(told.contains(test::LedgerDamageText(2026, true, place, c))) << told.toStdString();
        EXPECT_TRUE(told.contains("nessun articolo è stato modificato")) << told.toStdString();
        EXPECT_EQ(stored("A1", rCurrent), "99");
        EXPECT_EQ(stored("A2", rCurrent), "99");
    }
}

// A movement converted from the previous release's file keeps that file's state character: it is a
// sound movement and is summed like any other, as is one whose end only a cut zeroed not.
TEST_F(QuantityRecalculationTest, MovementsWithAnOldStateCharacterAreSummed)
{
    smallYear();
    const QByteArray whole = test::LedgerFileBytes(2026, true);
    for (const char state : {'A', ' ', 'S'}) {
        SCOPED_TRACE(std::string(1, state));
        QByteArray old = whole;
        // Writes the character into the last byte of each record from number 1 on; the slot at 0
        // keeps its bytes. For r = 1 that is the byte at twice the record size less one.
        for (qsizetype r = 1; r < old.size() / kStockMovementRecordSize; ++r)
            old[r * kStockMovementRecordSize + kStockMovementRecordSize - 1] = state;
        test::DamageLedgerFile(2026, true, old, {"sound", -1, ""});
        dialogs().Clear();
        const auto r = RecalculateQuantityField(settings(1), false);
        EXPECT_EQ(r.outcome, QuantityRecalculationOutcome::Done);
        // The runs follow one another on the same articles and still give 12 each time, not 12, 24
        // and 36: the sum replaces the stored quantity and is not added to it.
        EXPECT_EQ(stored("A1", rCurrent), "12");
        EXPECT_EQ(stored("A2", rCurrent), "6");
        EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(u'|').toStdString();
    }
}

// The form: which items ask first, the count caption, the log and the history, the renaming.
TEST_F(QuantityRecalculationTest, TheFormAsksOnlyForTheCurrentQuantityItems)
{
    smallYear();
    struct Case {
        int item;
        bool asks;  // and is answered no
        int field;
        const char* result;
    };
    // Item 4 names the field after "Quantità Inventario", which this archive lacks.
    const Case cases[] = {{0, false, rInventory, "12"}, {1, true, rCurrent, "99"}, {2, false, rInitial, "12"},
                          {3, true, rWarehouse1, ""}, {4, false, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        dialogs().Clear();
        bool accepted = false;
        test::ScriptModalForm<TFormPnMqIv>([&](TFormPnMqIv& form) {
            form.show();
            EXPECT_EQ(form.Label1->text(), QStringLiteral("Calcola la quantità dei 3 articoli ricercati"));
            // The click goes to the left edge at mid height, where the box is drawn. The centre of
            // a wide check box can lie beyond its label and miss the clickable area.
            test::RealClick(form.CheckBox_mod, QPoint(6, form.CheckBox_mod->height() / 2));
            form.RadioGroup1->setItemIndex(c.item);
            // Called by hand so that the controls match the item just set in code, before their
            // visibility is checked.
            form.UpdateOptionControls();
            EXPECT_EQ(form.ComboBox_mmAtt->isVisible(), c.item == 3);
            EXPECT_EQ(form.CheckBox3->isVisible(), c.item >= 3);
            test::RealClick(form.BitBtn1);
            accepted = form.result() == QDialog::Accepted;
            return form.result();
        });
        // Queued before the form is opened, because the question appears while the script is
        // clicking the button.
        if (c.asks)
            dialogs().QueueAnswer(kAnswerNo);
        ShowQuantityRecalculation(1, 0);
        // The emptiness test must come first, as front() needs at least one message. The question
        // has to be the first message of the run.
        const bool asked = !dialogs().shown().empty()
                           && dialogs().shown().front().request.text
                                  == QStringLiteral("Attenzione. Confermi il ricalcolo della Quantità Attuale?");
        EXPECT_EQ(asked, c.asks);
        // Refused: nothing written and the form stays open; else "Aggiornamento terminato".
        EXPECT_EQ(accepted, !c.asks);
        // Item 4 has no field to read back, so the message is what remains to check. The form
        // still closes as accepted in this case.
        if (c.field == 0) {
            EXPECT_TRUE(dialogs().last().request.text.contains(
                QStringLiteral("Il campo Quantità dell'anagrafica articoli non è definito")));
            continue;
        }
        EXPECT_EQ(stored("A1", c.field), c.result);
        if (!c.asks) {
            EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Aggiornamento terminato"));
        }
    }
}

TEST_F(QuantityRecalculationTest, TheFormRenamesTheFieldsWithTheYearAndLogsTheRun)
{
    smallYear();
    test::ScriptModalForm<TFormPnMqIv>([](TFormPnMqIv& form) {
        form.show();
        form.SpinEdit1->setValue(2026);
        test::RealClick(form.CheckBox_mod, QPoint(6, form.CheckBox_mod->height() / 2));
        form.RadioGroup1->setItemIndex(0);
        form.UpdateOptionControls();
        // Together these two options add the initial quantity to the run and rename the written
        // fields with the year. Item 0 alone would fill just the inventory quantity.
        form.CheckBox4->setChecked(true);
        form.CheckBox5->setChecked(true);
        test::RealClick(form.BitBtn1);
        return form.result();
    });
    ShowQuantityRecalculation(1, 0);
    RecArchivio* a = ArticlesArchive.get();
    EXPECT_EQ(a->DatiCampi[rInventory].NomeCampo, QStringLiteral("Qtà Inventario 2026"));
    EXPECT_EQ(a->DatiCampi[rInitial].NomeCampo, QStringLiteral("Qtà Iniziale 2026"));
    EXPECT_EQ(stored("A1", rInventory), "12");
    EXPECT_EQ(stored("A1", rInitial), "12");
    QFile log(path("Dati/Archivi/CalcQAtt.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The search text stops before the accented letter of "Quantità", so the match does not depend
    // on how the log encodes it. The year appears with two digits, 26 for 2026.
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains(QStringLiteral("Calcolo: anno 26 utilizzando \"Quantit")));
}

}  // namespace
}  // namespace zel
