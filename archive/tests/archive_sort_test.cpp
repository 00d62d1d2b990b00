/*
 * Checks how an archive is sorted, by calling SortArchiveList directly and by way of the sort
 * dialog. A test writes structure and record files with load(), sorts the global ArticlesArchive,
 * then compares the list in memory with the records read back from ARTICOLI.A1R, since a sort that
 * moves something has to change both. SetUp must run first because it renews that global
 * descriptor. The dialog tests build on the same fixture and call the button handlers by hand.
 */
#include "archive/archive_sort.h"

#include "archive/archive_load.h"
#include "archive/archive_options.h"
#include "archive/archive_sort_form.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/random_source.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/wait_window.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QProgressBar>

namespace zel {
namespace {

// Name 1-10, Numero 11-16 (number), Data 17-26 (date), Nome 27-36.
const std::vector<test::FieldSpec> kFields = {
    {"Cognome", 1, 10}, {"Numero", 11, 6, 1, 1}, {"Data", 17, 10, 2}, {"Nome", 27, 10}};

// Lays the values out as kFields expects, 10 + 6 + 10 + 10 = 36 characters, with the number padded
// on the left. Nothing is cut: a value wider than its field would push the fields after it out of
// place.
QString Row(const QString& surname, const QString& number = {}, const QString& date = {}, const QString& name = {})
{
    return surname.leftJustified(10) + number.rightJustified(6) + date.leftJustified(10) + name.leftJustified(10);
}

class ArchiveSortTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        // Each draw returns 2, so whatever the tested code takes from the random source is the
        // same in each run.
        SetRandomSource([](int, int) { return 2; });
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, "ARTICOLI");
    }

    // Writes the rows to disk and loads them back, so the list starts out matching its file. The
    // pointer returned still belongs to ArticlesArchive. Record numbers start at 100, which keeps
    // them apart from NUM_REC, a position counted from 0.
    RecArchivio* load(const std::vector<QString>& rows)
    {
        writeStructure("ARTICOLI", kFields, 7, 2);
        std::vector<test::RecordSpec> records;
        int number = 100;
        for (const QString& row : rows)
            records.push_back({number++, row});
        writeRecords("ARTICOLI", 2, records);
        EXPECT_TRUE(LoadArchive(ArticlesArchive.get(), "ARTICOLI", false, true));
        return ArticlesArchive.get();
    }

    // The trimmed slice of a field of every element, in list order.
    static QStringList column(const RecArchivio* archive, int field)
    {
        QStringList values;
        // InizioCampo counts from 1 and mid() from 0: Data, which starts at 17, is read from index
        // 16.
        const INF_CAMPI& f = archive->DatiCampi[field];
        for (const ELEM& element : archive->Elements)
            values << element.STR_ELEM.text().mid(f.InizioCampo - 1, f.LunghCampo).trimmed();
        return values;
    }

    QStringList columnOnDisk(int field) const
    {
        QStringList values;
        const INF_CAMPI& f = ArticlesArchive->DatiCampi[field];
        for (const ArchiveRecord& record : recordsOnDisk("ARTICOLI.A1R", 2))
            values << record.text.mid(f.InizioCampo - 1, f.LunghCampo).trimmed();
        return values;
    }
};

TEST_F(ArchiveSortTest, NumberFieldsSortBySizeTextFieldsByText)
{
    RecArchivio* archive = load({Row("100", "100"), Row("9", "9"), Row("10", "10")});
    // Both keys name the same field, which gives a sort by one field. As numbers 9 < 10 < 100; as
    // text, further down, "9" comes last because '9' is greater than '1'.
    SortArchiveList(archive, 2, 2, false, true);
    EXPECT_EQ(column(archive, 2), QStringList({"9", "10", "100"}));
    SortArchiveList(archive, 1, 1, false, true);
    EXPECT_EQ(column(archive, 1), QStringList({"10", "100", "9"}));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ArchiveSortTest, DatesSortByTheirTextSoByDayFirst)
{
    // In time order this would be b, a, c. By text the days 01, 03, 05 decide, so the 2025 date
    // lands before the 2024 one.
    RecArchivio* archive = load({Row("a", "", "05/01/2024"), Row("b", "", "01/12/2023"), Row("c", "", "03/06/2025")});
    SortArchiveList(archive, 3, 3, false, true);
    EXPECT_EQ(column(archive, 3), QStringList({"01/12/2023", "03/06/2025", "05/01/2024"}));
}

TEST_F(ArchiveSortTest, DescendingByTwoFieldsAndTheNewOrderIsOnDisk)
{
    RecArchivio* archive =
        load({Row("Rossi", "", "", "Mario"), Row("Bianchi", "", "", "Anna"), Row("Rossi", "", "", "Anna")});
    // Field 1 decides first and field 4 settles the tie between the two Rossi, both descending.
    // The rows were numbered 100, 101, 102 when loaded, so the file must end up as 100, 102, 101,
    // while NUM_REC is dealt out again from 0.
    SortArchiveList(archive, 1, 4, false, false);
    EXPECT_EQ(column(archive, 1), QStringList({"Rossi", "Rossi", "Bianchi"}));
    EXPECT_EQ(column(archive, 4), QStringList({"Mario", "Anna", "Anna"}));
    // Rewritten in that order and loaded again from the file.
    EXPECT_EQ(columnOnDisk(4), QStringList({"Mario", "Anna", "Anna"}));
    const std::vector<ArchiveRecord> disk = recordsOnDisk("ARTICOLI.A1R", 2);
    EXPECT_EQ(disk[0].number, 100);
    EXPECT_EQ(disk[1].number, 102);
    EXPECT_EQ(disk[2].number, 101);
    int position = 0;
    for (const ELEM& element : archive->Elements)
        EXPECT_EQ(element.NUM_REC, position++);
    EXPECT_EQ(archiveFiles("ARTICOLI.Sr*"), QStringList({"ARTICOLI.Sr2"}));
}

TEST_F(ArchiveSortTest, EqualKeysKeepTheirOrderBothWays)
{
    // The fourth field numbers the rows in load order, which makes the order of equal keys
    // visible. "B" counts as equal to "b" here.
    RecArchivio* archive = load({Row("b", "", "", "1"), Row("a", "", "", "2"), Row("b", "", "", "3"),
                                 Row("a", "", "", "4"), Row("B", "", "", "5")});
    SortArchiveList(archive, 1, 1, false, true);
    EXPECT_EQ(column(archive, 4), QStringList({"2", "4", "1", "3", "5"}));
    // Descending is not the ascending list read backwards, which would give 5 3 1 4 2: the two
    // groups change places, but inside them 1, 3, 5 and 2, 4 keep their order.
    SortArchiveList(archive, 1, 1, false, false);
    EXPECT_EQ(column(archive, 4), QStringList({"1", "3", "5", "2", "4"}));
}

// Neighbours with equal keys, here the two "b", still count as sorted, so no record is rewritten
// and no Sr file appears.
TEST_F(ArchiveSortTest, AListAlreadyInOrderLeavesTheFileAlone)
{
    RecArchivio* archive = load({Row("a"), Row("b"), Row("b"), Row("c")});
    const QString file = path("Dati/Archivi/ARTICOLI.A1R");
    const QByteArray before = readFile("Dati/Archivi/ARTICOLI.A1R");
    const QDateTime modified = QFileInfo(file).lastModified();
    const ELEM* first = archive->PE();
    SortArchiveList(archive, 1, 1, false, true);
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1R"), before);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    EXPECT_TRUE(archiveFiles("ARTICOLI.Sr*").isEmpty());
    // Not even reloaded.
    EXPECT_EQ(archive->PE(), first);
}

TEST_F(ArchiveSortTest, SortKeysAreWindows1252BytesCutTo254)
{
    RecArchivio* archive = load({Row("x")});
    archive->DatiCampi[1].LunghCampo = 300;
    // One accented letter and 299 z make 300 characters, past the limit. In Windows-1252 that
    // letter is the single byte E8; UTF-8 would start the key with C3.
    const QString accented = QStringLiteral("\u00e8") + QString(299, QLatin1Char('z'));
    const QByteArray key = ArchiveSortKey(archive, accented, 1, 1, false);
    ASSERT_EQ(key.size(), 254);
    EXPECT_EQ(quint8(key[0]), 0xE8);
    archive->DatiCampi[1].LunghCampo = 10;
    SortAlphanumericOnly = true;
    // The number field keeps its width and has its leading blanks turned into zeros, so comparing
    // bytes gives the order of the numbers. With that field in the key the alphanumeric option
    // strips nothing: the '-' and the blanks of field 1 stay.
    EXPECT_EQ(ArchiveSortKey(archive, Row("ab-c", "12"), 1, 2, true), QByteArray("ab-c      000012"));
    EXPECT_EQ(ArchiveSortKey(archive, Row("ab-c", "12"), 1, 4, true), QByteArray("ABC"));  // the blanks go too
    EXPECT_EQ(ArchiveSortKey(archive, Row("ab-c", "12"), 1, 4, false), QByteArray("ab-c                "));
}

TEST_F(ArchiveSortTest, ACompactedArticlesArchiveSortedByDescriptionKeepsThatOrderOnDisk)
{
    writeStructure("ARTICOLI", kFields, 7, 2);
    std::vector<test::RecordSpec> records;
    // 7919 shares no factor with 1000, so the remainders take each value from 000 to 999 once, in
    // scattered order: 1 gives D919, 2 gives D838. Each fifth record carries the flag that makes
    // loading drop it, 200 in all.
    for (int i = 1; i <= 1000; ++i)
        records.push_back({i, Row(QStringLiteral("D%1").arg((i * 7919) % 1000, 3, 10, QLatin1Char('0'))), i % 5 == 0});
    writeRecords("ARTICOLI", 2, records);
    ASSERT_TRUE(LoadArchive(ArticlesArchive.get(), "ARTICOLI", true, true));
    EXPECT_EQ(recordsOnDisk("ARTICOLI.A1R", 2).size(), 800u);
    // The records dropped from the archive are still in ARTICOLI.Sr2, which holds all 1000 from
    // before the loading.
    EXPECT_EQ(recordsOnDisk("ARTICOLI.Sr2", 2).size(), 1000u);

    SortArchiveList(ArticlesArchive.get(), 1, 1, false, true);
    const QStringList onDisk = columnOnDisk(1);
    ASSERT_EQ(onDisk.size(), 800);
    QStringList sorted = onDisk;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(onDisk, sorted);
    EXPECT_EQ(column(ArticlesArchive.get(), 1), onDisk);
    EXPECT_FALSE(IsWaitWindowShown());
}

class SortDialogTest : public ArchiveSortTest {
protected:
    // Prepares the dialog without running it, so a test can set its controls and call its handlers
    // directly. Callers assert on the result before use, because a refused preparation gives null.
    std::unique_ptr<TFormArOrdi> openDialog()
    {
        auto form = PrepareSortArchiveDialog(ArticlesArchive.get());
        EXPECT_TRUE(form);
        return form;
    }
};

TEST_F(SortDialogTest, ListsTheRecordWindowFieldsAndStartsFromTheOptions)
{
    load({Row("a"), Row("b")});
    // With Numero switched off for the record window, the combo boxes count active fields only:
    // position 02 is field 3 and position 03 is field 4. The maps are rebuilt after the flag
    // changes and before the dialog is prepared.
    ArticlesArchive->DatiCampi[2].CampoAttivoOk_0Ana1Ric_Att[kRecordWindowMode] = false;
    BuildActiveFieldMaps(ArticlesArchive.get());
    ArticlesArchive->DAT.N1CAMPO_ORDINA = 4;
    ArticlesArchive->DAT.N2CAMPO_ORDINA = 2;  // not active: the first position
    ArticlesArchive->DAT.ORDINA_CRESCENTE_OK = true;
    auto form = openDialog();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->ComboBox1->count(), 3);
    EXPECT_EQ(form->ComboBox1->itemText(0), "01  Cognome");
    EXPECT_EQ(form->ComboBox1->itemText(1), "02  Data");
    EXPECT_EQ(form->ComboBox1->itemText(2), "03  Nome");
    EXPECT_EQ(form->ComboBox1->currentIndex(), 2);
    EXPECT_EQ(form->ComboBox2->currentIndex(), 0);
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_TRUE(form->ProgressBar1->isHidden());
    EXPECT_EQ(form->FieldOfItem(form->ComboBox1), 4);
    EXPECT_EQ(form->FieldOfItem(form->ComboBox2), 1);
    EXPECT_EQ(form->Label4->text(), "Articoli N. 2");
    EXPECT_EQ(form->Label1->text(), "Ordina archivio Articoli");
    form->FormShow();
    EXPECT_EQ(form->windowTitle(), "Ordina Archivio");
    EXPECT_EQ(form->BitBtn1->text(), "Ordina");
    EXPECT_EQ(form->CheckBox2->text(), "Maiuscole/minuscole (velocizza l'ordinamento)");
}

TEST_F(SortDialogTest, CaseCountsOnlyWhenTheBoxIsTicked)
{
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        // Each pass starts from a freshly loaded archive, so the order found belongs to its own
        // setting of the box.
        load({Row("alfa"), Row("ZETA")});
        auto form = openDialog();
        ASSERT_TRUE(form);
        form->ComboBox1->setCurrentIndex(0);
        form->ComboBox2->setCurrentIndex(0);
        form->CheckBox1->setChecked(true);
        form->CheckBox2->setChecked(ticked);
        dialogs().Clear();
        form->BitBtn1Click();
        // By byte value 'Z' (5A) is below 'a' (61), so ZETA comes first when case counts.
        EXPECT_EQ(column(ArticlesArchive.get(), 1),
                  ticked ? QStringList({"ZETA", "alfa"}) : QStringList({"alfa", "ZETA"}));
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().last().request.text.startsWith("Ordinamento terminato ("));
        EXPECT_TRUE(form->ProgressBar1->isHidden());
    }
}

TEST_F(SortDialogTest, PreconditionsSpeakOnlyWithTheDialog)
{
    RecArchivio* archive = load({Row("a"), Row("b")});
    // Field 0 is no field, and with the fourth argument false the sort gives up without a word.
    // The same argument set to true turns the refusals below into messages.
    SortArchiveList(archive, 0, 1, false, true);
    EXPECT_TRUE(dialogs().shown().empty());
    auto form = openDialog();
    ASSERT_TRUE(form);
    form->ComboBox1->clear();
    form->ComboBox1->addItem("09  Altro");
    form->BitBtn1Click();
    // An item out of range falls back to position 1, which is a valid field; the sort runs.
    EXPECT_TRUE(dialogs().last().request.text.startsWith("Ordinamento terminato ("));

    dialogs().Clear();
    SortArchiveList(archive, 1, 5, true, true);
    EXPECT_EQ(dialogs().last().request.text, "Errore: Campi da ordinare non definiti");
    FreeArchiveElements(archive);
    // The silent call adds nothing: the one dialog counted is still the message about the fields.
    SortArchiveList(archive, 1, 1, false, true);
    EXPECT_EQ(dialogs().shown().size(), 1u);
    SortArchiveList(archive, 1, 1, true, true);
    EXPECT_EQ(dialogs().last().request.text, "Errore: Archivio senza elementi");
}

TEST_F(SortDialogTest, TheMenuEntryShowsTheDialogWhoseHelpButtonOpensItsPage)
{
    load({Row("b"), Row("a")});
    QStringList shown;
    // The sort dialog, and the help page its help button opens.
    test::ScriptModalFormSequence(test::On<TFormArOrdi>([&](TFormArOrdi& sort) {
                                      shown << sort.windowTitle();
                                      // Opens the help page while the script of the sort dialog is
                                      // still running, so the second script runs inside the first
                                      // and the titles are recorded in this order.
                                      sort.BitBtn3Click();
                                      sort.ComboBox1->setCurrentIndex(0);
                                      sort.ComboBox2->setCurrentIndex(0);
                                      sort.CheckBox1->setChecked(true);
                                      sort.BitBtn1Click();
                                      return QDialog::Rejected;
                                  }),
                                  test::On<TFormHelpHtml>([&](TFormHelpHtml& help) {
                                      shown << help.windowTitle();
                                      return QDialog::Rejected;
                                  }));
    ShowSortArchiveDialog(ArticlesArchive.get());
    EXPECT_EQ(shown, QStringList({"Ordina Archivio", "Help"}));
    EXPECT_EQ(column(ArticlesArchive.get(), 1), QStringList({"a", "b"}));
    // The scripts hold references to locals of this test, so the runner must not stay installed
    // after it.
    InstallModalFormRunner(nullptr);
}

TEST_F(SortDialogTest, NetworkStationsOtherThanTheServerAreRefusedAndTheServerConfirms)
{
    load({Row("a"), Row("b")});
    MultiUserMode = true;
    StationCount = 3;
    StationNumber = 2;
    RetryLimit = 5;
    ASSERT_TRUE(CreaRecMultiUt());
    EXPECT_FALSE(PrepareSortArchiveDialog(ArticlesArchive.get()));
    ASSERT_EQ(dialogs().shown().size(), 1u);

    StationNumber = 1;
    IsServerStation = true;
    dialogs().Clear();
    // On the server the answer decides: No gives null, Yes gives the dialog.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(PrepareSortArchiveDialog(ArticlesArchive.get()));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text,
              "Attenzione! In questa fase nessun altro utente deve essere collegato al programma. Continuo.");
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(PrepareSortArchiveDialog(ArticlesArchive.get()));
}

}  // namespace
}  // namespace zel
