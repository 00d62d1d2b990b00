#include "accounting/multi_account_lists.h"
#include "accounting/multi_account_posting.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "testsupport/modal_script.h"

#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "testsupport/form_check.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace {

// A registration text: description, date and reference, the other 27 fields marked by their place.
QString registration(const QString& description, const QString& date, const QString& reference = "R")
{
    QString text = description + u'|' + date + u'|' + reference + u'|';
    for (int i = 4; i <= kDescriptionListFields; ++i)
        text += QStringLiteral("f%1|").arg(i);
    return text;
}

class MultiAccountListsTest : public test::JournalFolderTest {
protected:
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        test::JournalFolderTest::TearDown();
    }

    QStringList fileLines(int listId) const
    {
        QFile file(GetDescriptionListPath(listId));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    }
    static QStringList column(const QTableWidget* grid, int c, int rows)
    {
        QStringList cells;
        for (int r = 1; r <= rows; ++r)
            cells << GridCellText(grid, r, c);
        return cells;
    }
    static QStringList descriptions(const std::vector<QStringList>& records)
    {
        QStringList out;
        for (const QStringList& r : records)
            out << r[0];
        return out;
    }
};

TEST_F(MultiAccountListsTest, PathsNameTheModelListAndTheYearlyLists)
{
    EXPECT_EQ(GetDescriptionListPath(kMultiAccountModelListId), JournalFolder + "TabP_N.dat");
    EXPECT_EQ(GetDescriptionListPath(0), JournalFolder + "TabP_N.dat");
    EXPECT_EQ(GetDescriptionListPath(2024), JournalFolder + "TabP_N2024.dat");
}

// The model list keeps the latest record of a description in the place of the first; one replaced
// record among two rows is no reason to rewrite the file.
TEST_F(MultiAccountListsTest, TheModelListMergesRecordsOfOneDescription)
{
    AppendToDescriptionList(registration("Prelievo", "01/02/2024", "old"), kMultiAccountModelListId);
    AppendToDescriptionList(registration("Acquisto", "03/02/2024"), kMultiAccountModelListId);
    AppendToDescriptionList(registration("Prelievo", "05/02/2024", "new"), kMultiAccountModelListId);
    const QStringList before = fileLines(kMultiAccountModelListId);
    EXPECT_EQ(before.mid(0, 4), QStringList({"VersTabP_N_09_2003", "10", "100", "#@>"}));

    const DescriptionListContent content = ReadDescriptionList(GetDescriptionListPath(-1), true);
    EXPECT_EQ(content.duplicates, 1);
    TFormTabPnota form(QString(), kMultiAccountModelListId);
    EXPECT_EQ(form.LastUsedRow(), 2);
    EXPECT_EQ(column(form.StringGrid1, 1, 2), QStringList({"Acquisto", "Prelievo"}));
    EXPECT_EQ(column(form.StringGrid1, 3, 2), QStringList({"R", "new"}));
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, 2), "05/02/2024");
    EXPECT_EQ(fileLines(kMultiAccountModelListId), before);
    EXPECT_EQ(dialogs().texts(), QStringList());
}

// Eleven replaced records among twenty descriptions: the file is written again with one record each.
TEST_F(MultiAccountListsTest, ManyReplacedRecordsCompactTheModelList)
{
    for (int i = 0; i < 20; ++i)
        AppendToDescriptionList(registration(QStringLiteral("Op %1").arg(i, 2, 10, QChar('0')), "01/01/2024"), -1);
    for (int i = 0; i < 11; ++i)
        AppendToDescriptionList(registration(QStringLiteral("Op %1").arg(i, 2, 10, QChar('0')), "02/01/2024", "last"),
                                -1);
    TFormTabPnota form(QString(), kMultiAccountModelListId);
    EXPECT_EQ(form.LastUsedRow(), 20);

    const QStringList lines = fileLines(-1);
    EXPECT_EQ(lines.mid(0, 3), QStringList({"VersTabP_N_09_2003", "20", "30"}));
    EXPECT_EQ(lines.count("#@>"), 21);
    const DescriptionListContent reread = ReadDescriptionList(GetDescriptionListPath(-1), true);
    EXPECT_EQ(reread.duplicates, 0);
    ASSERT_EQ(reread.records.size(), 20u);
    EXPECT_EQ(reread.records[10][2], "last");
    EXPECT_EQ(reread.records[11][2], "R");
}

TEST_F(MultiAccountListsTest, AYearlyListShowsItsRecordsInDateOrder)
{
    for (const char* date : {"15/03/2024", "02/01/2024", "28/02/2024", "02/01/2024"})
        AppendToDescriptionList(registration(QStringLiteral("Op ") + date, date), 2024);
    TFormTabPnota form(QStringLiteral("Riepilogo Registrazioni"), 2024);
    EXPECT_EQ(form.windowTitle(), "Riepilogo Registrazioni");
    EXPECT_EQ(column(form.StringGrid1, 2, 4), QStringList({"02/01/2024", "02/01/2024", "28/02/2024", "15/03/2024"}));
    // A yearly list keeps every registration, even two alike.
    EXPECT_EQ(form.LastUsedRow(), 4);
}

// A list that grew by appending keeps the header "10": every record is still shown, and a save
// writes them all.
TEST_F(MultiAccountListsTest, EveryAppendedRecordIsShownAndKeptBySaving)
{
    for (int i = 0; i < 200; ++i)
        AppendToDescriptionList(registration(QStringLiteral("Op %1").arg(i), "01/01/2024"), 2024);
    TFormTabPnota form(QString(), 2024);
    form.show();
    EXPECT_EQ(form.LastUsedRow(), 200);

    test::RealClick(form.CheckBox1, QPoint(6, form.CheckBox1->height() / 2));
    ASSERT_TRUE(form.BitBtn5->isVisible());
    test::RealClick(form.BitBtn5);
    const DescriptionListContent reread = ReadDescriptionList(GetDescriptionListPath(2024), false);
    EXPECT_EQ(reread.records.size(), 200u);
    EXPECT_EQ(fileLines(2024)[1], "200");
}

// A header announcing 31 or more columns still reads 30 fields a record; the fields past the
// ones read up to the marker are skipped; non-numeric header numbers are reported once with the path.
TEST_F(MultiAccountListsTest, HeaderNumbersAreReadAsTheyCan)
{
    QByteArray record31;
    for (int i = 1; i <= 31; ++i)
        record31 += (i == 1 ? QByteArray("Tipo A") : i == 2 ? QByteArray("05/05/2023") : "v" + QByteArray::number(i)) + "\r\n";
    writeFile("Dati/Archivi/TabP_N2023.dat", "VersTabP_N_09_2003\r\n2\r\n31\r\n#@>\r\n" + record31 + "#@>\r\n"
                                             "Tipo B\r\n01/01/2023\r\n#@>\r\n");
    TFormTabPnota wide(QString(), 2023);
    EXPECT_EQ(GridCellText(wide.StringGrid1, 2, 30), "v30");
    EXPECT_EQ(column(wide.StringGrid1, 1, 3), QStringList({"Tipo B", "Tipo A", ""}));
    EXPECT_EQ(dialogs().texts(), QStringList());

    writeFile("Dati/Archivi/TabP_N2022.dat", "VersTabP_N_09_2003\r\nx\r\n3O\r\n#@>\r\nTipo C\r\n#@>\r\n");
    TFormTabPnota broken(QString(), 2022);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains("TabP_N2022.dat")) << dialogs().texts()[0].toStdString();
    EXPECT_EQ(broken.LastUsedRow(), 0);
}

// "Cerca ..." finds a lower-case text in upper-case cells; the rows found go to the top with their
// own numbers.
TEST_F(MultiAccountListsTest, TheSearchFilterIgnoresCase)
{
    AppendToDescriptionList(registration("Vendita", "01/01/2024"), 2024);
    AppendToDescriptionList(registration("ACQUISTO merce", "02/01/2024"), 2024);
    AppendToDescriptionList(registration("Prelievo", "03/01/2024", "rif acquisto"), 2024);
    TFormTabPnota form(QString(), 2024);
    form.show();
    form.Edit_Cerca->setFocus();
    test::RealKeyClicks(form.Edit_Cerca, "acq");
    EXPECT_EQ(column(form.StringGrid1, 1, 3), QStringList({"ACQUISTO merce", "Prelievo", ""}));
    EXPECT_EQ(column(form.StringGrid1, 0, 2), QStringList({"2", "3"}));
}

// Choosing a row in the window returns its 30 fields; with "Modifica" still ticked the edits are
// saved first, and "Chiudi" returns nothing.
TEST_F(MultiAccountListsTest, AChosenRowComesBackAndEditsAreSaved)
{
    AppendToDescriptionList(registration("Acquisto", "02/01/2024"), -1);
    AppendToDescriptionList(registration("Prelievo", "03/01/2024"), -1);
    test::ScriptModalForm<TFormTabPnota>([](TFormTabPnota& f) {
        f.show();
        test::RealClick(f.CheckBox1, QPoint(6, f.CheckBox1->height() / 2));
        SetGridCellText(f.StringGrid1, 2, 3, "edited");
        f.StringGrid1->setCurrentCell(2, 1);
        test::RealClick(f.BitBtn1);
        return f.result();
    });
    const QString chosen = OpenDescriptionList(QStringLiteral("Elenco Descrizioni"), kMultiAccountModelListId);
    EXPECT_EQ(chosen, registration("Prelievo", "03/01/2024", "edited"));
    const DescriptionListContent saved = ReadDescriptionList(GetDescriptionListPath(-1), true);
    ASSERT_EQ(saved.records.size(), 2u);
    EXPECT_EQ(saved.records[1][2], "edited");

    test::ScriptModalForm<TFormTabPnota>([](TFormTabPnota& form) {
        form.show();
        test::RealClick(form.BitBtn2);
        return form.result();
    });
    EXPECT_EQ(OpenDescriptionList(QString(), -1), QString());
}

// After "Salva" the view rebuilt from the list shows what was saved, so a second save keeps it;
// a row whose description was cleared is dropped.
TEST_F(MultiAccountListsTest, ASecondSaveKeepsTheFirstSavesEdits)
{
    for (const char* d : {"Uno", "Due", "Tre"})
        AppendToDescriptionList(registration(d, "01/01/2024"), 2024);
    TFormTabPnota form(QString(), 2024);
    form.show();
    const QPoint box(6, form.CheckBox1->height() / 2);
    test::RealClick(form.CheckBox1, box);
    SetGridCellText(form.StringGrid1, 1, 3, "changed");
    SetGridCellText(form.StringGrid1, 2, 1, "");
    test::RealClick(form.BitBtn5);
    test::RealClick(form.CheckBox1, box);
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, 3), "changed");
    test::RealClick(form.BitBtn5);
    const DescriptionListContent saved = ReadDescriptionList(GetDescriptionListPath(2024), false);
    EXPECT_EQ(descriptions(saved.records), QStringList({"Uno", "Tre"}));
    EXPECT_EQ(saved.records[0][2], "changed");
}

// Duplicating the row in the grid's last row grows the grid first: nothing goes past it.
TEST_F(MultiAccountListsTest, DuplicatingTheLastGridRowGrowsTheGrid)
{
    AppendToDescriptionList(registration("Uno", "01/01/2024"), 2024);
    TFormTabPnota form(QString(), 2024);
    const int last = form.StringGrid1->rowCount() - 1;
    SetGridCellText(form.StringGrid1, last, 1, "Ultima");
    form.StringGrid1->setCurrentCell(last, 1);
    form.DuplicateDescriptionRow();
    EXPECT_EQ(GridCellText(form.StringGrid1, last + 1, 1), "Ultima");
    form.StringGrid1->setCurrentCell(1, 1);
    form.DeleteDescriptionRow();
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, 1), "");
}

// The multi-account window keeps its operation in the model list with "Agg.Elenco" and takes it back
// from "Elenco".
TEST_F(MultiAccountListsTest, TheMultiAccountWindowReusesAKeptOperation)
{
    TFormRegMultipla form;
    form.InitMultiAccountForm();
    form.show();
    form.EditT1->setText(QStringLiteral("Prelievo"));
    form.EditT2->setText(QStringLiteral("V.7"));
    form.LineAmount(0)->setText(QStringLiteral("150,00"));
    const QString kept = form.BuildMultiAccountRegistrationText();
    test::RealClick(form.Button_ae);
    form.EditT1->setText(QStringLiteral("Altro"));
    form.EditT2->clear();

    test::ScriptModalForm<TFormTabPnota>([](TFormTabPnota& list) {
        list.show();
        EXPECT_EQ(list.windowTitle(), "Elenco Descrizioni");
        EXPECT_EQ(list.LastUsedRow(), 1);
        test::RealDoubleClick(list.StringGrid1->viewport(),
                              list.StringGrid1->visualRect(list.StringGrid1->model()->index(1, 1)).center());
        return list.result();
    });
    test::RealClick(form.BitBtn3);
    EXPECT_EQ(dialogs().texts(), QStringList({"Elenco aggiornato"}));
    EXPECT_EQ(form.EditT1->text(), "Prelievo");
    EXPECT_EQ(form.EditT2->text(), "V.7");
    EXPECT_EQ(form.BuildMultiAccountRegistrationText().section(u'|', 3), kept.section(u'|', 3));
}

// A list that cannot be written says so, naming it.
TEST_F(MultiAccountListsTest, FailedWritesAreReported)
{
    JournalFolder = path("missing/folder/");
    AppendToDescriptionList(registration("Uno", "01/01/2024"), 2024);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains("Nel salvataggio dati"));
    EXPECT_TRUE(dialogs().texts()[0].contains("TabP_N2024.dat"));

    dialogs().Clear();
    TFormTabPnota form(QString(), 2025);
    SetGridCellText(form.StringGrid1, 1, 1, "Uno");
    EXPECT_FALSE(form.SalvaDati());
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains("Nel salvataggio dati"));
    EXPECT_TRUE(dialogs().texts()[0].contains("TabP_N2025.dat"));
}

}  // namespace
}  // namespace zel
