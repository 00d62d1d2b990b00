// The category tables: the file "CatAnalV.dat", the routines that format and parse category values,
// the editor "Personalizza Categorie" and what confirming it does to the archives.
#include "masterdata/category_tables.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/lookup_tables.h"
#include "archive/masterdata_hooks.h"
#include "archive/structure_file.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/file_io.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "core/program_folders.h"
#include "core/windows1252.h"
#include "masterdata/category_editor.h"
#include "masterdata/masterdata_commands.h"
#include "masterdata/masterdata_services.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace {

// Every line gets its own CR LF, the last one too, so {"1", ""} becomes "1\r\n\r\n". toLatin1 is
// enough for "Città" because Latin-1 and the Windows code page agree on the accented letters used
// here; a character such as "€" would need another conversion.
QByteArray crlf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// Markers in a row, with no lines between them, stand for kinds that have no entries.
QStringList markers(int count)
{
    return QStringList(count, QString::fromLatin1(kCategoryListEnd));
}

// Points ArchiveRootFolder at "Dati/" under the test's own folder, so the category file is written
// and read there.
class CategoryFileTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ArchiveRootFolder = path("Dati/");
    }
    // Takes raw bytes, so a test can hand the loader a file that SaveCategoryTables would not
    // produce, such as a block of 300 lines or one without its closing marker.
    void writeCategories(const QByteArray& bytes) const { writeFile("Dati/CatAnalV.dat", bytes); }
};

TEST_F(CategoryFileTest, EntriesWithAGapAndEmptyKindsRoundTrip)
{
    CategoryKindCaptions[1] = "Zona";
    CategoryNames[1][1] = "Nord";
    CategoryNames[1][3] = "Città";  // the file is in the Windows code page
    CategoryNames[6][250] = "*Nascosta";
    ASSERT_TRUE(SaveCategoryTables(-1));

    // The layout is seven caption lines for kinds 0 to 6, then one block per kind closed by a
    // marker. Kind 0 is a lone marker, kind 1 has three lines with the gap kept as an empty one,
    // and the four markers are kinds 2 to 5. Kind 6 needs 249 empty lines to put its name at
    // number 250. Nothing is written after a kind's last filled entry.
    const QStringList expected = QStringList{"", "Zona", "", "", "", "", "", QString(kCategoryListEnd), "Nord", "",
                                             "Città", QString(kCategoryListEnd)}
                                 + markers(4) + QStringList(249, QString()) + QStringList{"*Nascosta", kCategoryListEnd};
    EXPECT_EQ(readFile("Dati/CatAnalV.dat"), crlf(expected));

    // Emptied first, so that the values checked below can come only from the file.
    ClearCategoryTables();
    LoadCategoryTables(false);
    EXPECT_EQ(CategoryNames[1][1], "Nord");
    EXPECT_EQ(CategoryNames[1][2], "");
    EXPECT_EQ(CategoryNames[1][3], "Città");
    EXPECT_EQ(CategoryNames[6][250], "*Nascosta");  // stored names stay as they are
    EXPECT_EQ(GetCategoryKindCaption(1), "Zona");
    EXPECT_EQ(GetCategoryKindCaption(0), "Categoria A");
}

TEST_F(CategoryFileTest, ABlockOfThreeHundredLinesKeepsTheFirst250AndTheNextKindFollowsItsMarker)
{
    // The seven empty lines are the captions; without them the first entries would be read as
    // captions.
    QStringList lines(7, QString());
    for (int n = 1; n <= 300; ++n)
        lines << QString("Voce %1").arg(n);
    lines << kCategoryListEnd << "Primo del tipo 1" << kCategoryListEnd;
    writeCategories(crlf(lines));
    LoadCategoryTables(false);
    EXPECT_EQ(CategoryNames[0][250], "Voce 250");
    EXPECT_EQ(CategoryNames[1][1], "Primo del tipo 1");
    EXPECT_TRUE(CategoryNames[1][2].isEmpty());
}

TEST_F(CategoryFileTest, AFileCutInsideKindTwoLeavesWhatWasReadAndEmptyKindsAfter)
{
    // Seven captions, then kind 0 with "A0", kind 1 with "B0", and kind 2 with "C0" and "C1" but
    // no closing marker. Entries are numbered from 1, so "C1" is number 2.
    writeCategories(crlf(QStringList{"Zona", "   ", "", "", "", "", "Reparto", "A0", kCategoryListEnd, "B0",
                                     kCategoryListEnd, "C0", "C1"}));
    // The counter outlives a single load, so the test compares with the value before it and not
    // with a fixed number.
    const int before = CategoryTablesVersion;
    LoadCategoryTables(true);
    EXPECT_EQ(CategoryTablesVersion, before + 1);
    EXPECT_EQ(CategoryNames[0][1], "A0");
    EXPECT_EQ(CategoryNames[1][1], "B0");
    EXPECT_EQ(CategoryNames[2][2], "C1");
    for (int kind = 3; kind <= 6; ++kind)
        EXPECT_FALSE(CategoryTableHasEntries(kind)) << kind;
    EXPECT_EQ(GetCategoryKindCaption(1), "Categoria B");  // a caption of blanks is the default
    EXPECT_EQ(GetCategoryKindCaption(6), "Reparto");
}

TEST_F(CategoryFileTest, WithoutTheFileEveryCaptionIsTheDefaultAndACountedLoadStillCounts)
{
    // A leftover entry: the load has to clear it even with no file to read, which the loop over
    // the kinds checks for kind 3.
    CategoryNames[3][1] = "vecchio";
    const int before = CategoryTablesVersion;
    LoadCategoryTables(true);
    EXPECT_EQ(CategoryTablesVersion, before + 1);
    LoadCategoryTables(false);
    EXPECT_EQ(CategoryTablesVersion, before + 1);
    EXPECT_TRUE(dialogs().shown().empty());
    // Indexed by kind. Kinds 3 and 4 repeat the texts of 0 and 1, but 5 differs from 2, so a
    // default cannot be derived from the kind modulo 3.
    const char* defaults[] = {"Categoria A", "Categoria B", "Categoria C", "Categoria A",
                              "Categoria B", "Cat. C o Magazzino", "Cat. Merceologica"};
    for (int kind = 0; kind <= 6; ++kind) {
        EXPECT_EQ(GetCategoryKindCaption(kind), defaults[kind]);
        EXPECT_FALSE(CategoryTableHasEntries(kind));
    }
    EXPECT_EQ(GetCategoryKindCaption(7), "");
}

TEST_F(CategoryFileTest, TheRoutinesFormatAndParseCategoryValues)
{
    // An entry without a name is shown by its number alone.
    EXPECT_EQ(GetCategoryName(2, 7, 1), "7");
    EXPECT_EQ(FormatCategoryNumberAndName(2, 7), "7");
    CategoryNames[6][5] = "Ferramenta";
    CategoryNames[6][12] = "Colori";
    // A name of two blanks tells a blank name from an empty one: by name alone it falls back to
    // "8", while number and name together still give "8-  ".
    CategoryNames[6][8] = "  ";

    struct NameCase {
        int kind, number, mode;
        const char* expected;
    };
    // Mode 0 gives the number, 1 the name or else the number, 2 both joined by a hyphen. A number
    // past 250 or an unknown kind comes back as the bare number, while 0 gives an empty text.
    const NameCase names[] = {
        {6, 5, 0, "5"},           {6, 5, 1, "Ferramenta"},  {6, 5, 2, "5-Ferramenta"}, {6, 6, 1, "6"},
        {6, 6, 2, "6"},           {6, 0, 2, ""},            {6, 251, 1, "251"},         {7, 5, 1, "5"},
        {6, 8, 1, "8"},           {6, 8, 2, "8-  "},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(GetCategoryName(c.kind, c.number, c.mode), c.expected) << c.number << "/" << c.mode;

    // Here mode 0 pads the number to two digits, 1 leaves it unpadded and 2 gives the name alone.
    // Unlike GetCategoryName, number 251 gives an empty text; an unknown kind still gives its
    // number, "05" for 9 and 5.
    const NameCase entries[] = {
        {6, 0, 0, ""},      {6, 251, 1, ""},    {6, 5, 0, "05 Ferramenta"}, {6, 5, 1, "5 Ferramenta"},
        {6, 12, 1, "12 Colori"}, {6, 5, 2, "Ferramenta"}, {6, 6, 0, "06"},  {6, 6, 1, "6"},
        {6, 6, 2, ""},      {9, 5, 0, "05"},
    };
    for (const NameCase& c : entries)
        EXPECT_EQ(FormatCategoryEntry(c.kind, c.number, c.mode), c.expected) << c.number << "/" << c.mode;
    // The default is used because mode 2 gives an empty text for the unnamed entry 6.
    EXPECT_EQ(FormatCategoryEntryOrDefault(6, 6, 2, "Nessuna"), "Nessuna");

    // The number has to lead the text: "12-Colori" gives 12, but "Colori 12" gives 0.
    EXPECT_EQ(ParseCategoryNumber("12-Colori"), 12);
    EXPECT_EQ(ParseCategoryNumber("Colori 12"), 0);
    EXPECT_EQ(ParseCategoryNumber(""), 0);
    bool error = false;
    // A text with no number is 0 without an error. The flag is raised for digits that do not fit,
    // such as 99999999999, far past the 32-bit range, and the result is 0 there as well.
    EXPECT_EQ(ParseCategoryNumberChecked("x", error), 0);
    EXPECT_FALSE(error);
    EXPECT_EQ(ParseCategoryNumberChecked("99999999999-", error), 0);
    EXPECT_TRUE(error);
    // The number is kept and the name is taken again from the table, so an outdated "12-Vernici"
    // turns into "12-Colori". Without a number nothing is left.
    EXPECT_EQ(NormalizeCategoryText(6, "12-Vernici"), "12-Colori");
    EXPECT_EQ(NormalizeCategoryText(6, "senza numero"), "");
}

TEST_F(CategoryFileTest, TheKindOfAFieldFollowsTheRolesOfItsArchive)
{
    ArchiveDescriptor suppliers = test::MakeTestArchive({{"Nome"}, {"Zona"}, {"Altro"}}, AFornitori7, "FORNITOR");
    // CorrCampiDef3 maps a role to a field number: role 39 is played by field 2, "Zona".
    suppliers->DAT.CorrCampiDef3[39] = 2;
    suppliers->DAT.CorrCampiDef3[22] = 3;  // a customers' category role means nothing for suppliers
    ArchiveDescriptor articles = test::MakeTestArchive({{"Codice"}, {"Merce"}}, AArticoli78, "ARTICOLI");
    articles->DAT.CorrCampiDef3[16] = 2;
    // The last argument asks for the kind counted from 1, so 1 becomes 2 and, for the articles, 6
    // becomes 7. The -1 for "no category field" is not shifted.
    EXPECT_EQ(GetCategoryKindOfField(suppliers.get(), 2, false), 1);
    EXPECT_EQ(GetCategoryKindOfField(suppliers.get(), 2, true), 2);
    EXPECT_EQ(GetCategoryKindOfField(suppliers.get(), 3, false), -1);
    EXPECT_EQ(GetCategoryKindOfField(suppliers.get(), 1, true), -1);
    // Field 0 is what an unmapped role resolves to: never a category field.
    EXPECT_EQ(GetCategoryKindOfField(suppliers.get(), 0, false), -1);
    EXPECT_EQ(GetCategoryKindOfField(articles.get(), 2, false), 6);
    EXPECT_EQ(GetCategoryKindOfField(nullptr, 2, false), -1);

    InstallMasterDataServices();
    EXPECT_EQ(MasterDataServices().GetCategoryKindOfField(articles.get(), 2, true), 7);
    CategoryKindCaptions[6] = "Reparto";
    QString out;
    MasterDataServices().GetCategoryKindCaption(6, out);
    EXPECT_EQ(out, "Reparto");
}

// The standard archives of a new installation, loaded as the program loads them.
class CategoryArchivesTest : public test::ProgramFolderTest {
protected:
    // The services and the folder override are in place before StartWorkspace, which opens the
    // archives and loads the categories. If one of the three archives is not there, the fatal
    // assertion keeps the test body from running.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        InstallMasterDataServices();
        SetProgramFileFolderOverride(base());
        StartWorkspace();
        ASSERT_TRUE(CustomersArchive && SuppliersArchive && ArticlesArchive);
    }
    // The workspace is closed while the folder override still holds, and the override is dropped
    // afterwards. The runner and the override are global and would otherwise reach the next test.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        CloseWorkspace();
        SetProgramFileFolderOverride(QString());
        ProgramFolderTest::TearDown();
    }
    // Returns a reference into the open archive, so a test can also change the field through it,
    // as the one with "CatFornC" does.
    static INF_CAMPI& roleField(const ArchiveDescriptor& archive, int role)
    {
        return archive->DatiCampi[GetPredefinedFieldNumber(archive.get(), role)];
    }
    // Reads the structure back with LOAD_A1K, to check the stored name and not the one in memory.
    // A failed load gives "?", which matches none of the expected names.
    static QString storedFieldName(const ArchiveDescriptor& archive, int role)
    {
        QString name;
        std::int32_t count = 0, recordClass = 0, number = 0;
        TINF_CAMPI fields{};
        name = archive->NOME_ARCH7;
        if (!LOAD_A1K(name, count, recordClass, fields, number))
            return "?";
        return fields[GetPredefinedFieldNumber(archive.get(), role)].NomeCampo;
    }
};

TEST_F(CategoryArchivesTest, ConfirmingKindOneRenamesTheCustomersAndSuppliersFieldsAndWritesTheSharedTable)
{
    EXPECT_EQ(CategoryTablesVersion, 1);  // the workspace's counted load
    const QString table = roleField(CustomersArchive, 23).NFTAB;
    ASSERT_FALSE(IsNoTableName(table));
    // Customers and suppliers start with the same table for this kind, which is why a single
    // ".tab" file is checked at the end.
    ASSERT_EQ(roleField(SuppliersArchive, 39).NFTAB, table);

    // The script is installed now and runs when ShowCategoryEditor opens the form. Its return
    // value hands over the result the OK button left.
    test::ScriptModalForm<TFormCateg>([](TFormCateg& form) {
        form.show();
        EXPECT_EQ(form.EditNome->text(), "Categoria B");
        form.EditNome->setFocus();
        form.EditNome->selectAll();
        test::RealKeyClicks(form.EditNome, "Zona");
        test::RealKeyClick(form.EditNome, Qt::Key_Return);  // leaves the edit, not the &form
        EXPECT_EQ(form.StringGrid1->item(0, 1)->text(), "Zona");
        EXPECT_TRUE(form.isVisible());
        // Grid row n is category n; row 0 is the header, whose second cell shows the caption.
        form.StringGrid1->setCurrentCell(1, 1);
        test::RealKeyClicks(form.StringGrid1, "Nord");
        test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
        // Row 2 is skipped to leave a gap, and the blanks around "Sud" have to be trimmed when the
        // grid is stored.
        form.StringGrid1->setCurrentCell(3, 1);
        test::RealKeyClicks(form.StringGrid1, " Sud ");
        test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
        test::RealClick(form.BitBtnOk);
        return form.result();
    });
    ShowCategoryEditor(1);

    EXPECT_EQ(CategoryTablesVersion, 2);
    EXPECT_EQ(GetCategoryKindCaption(1), "Zona");
    EXPECT_EQ(CategoryNames[1][3], "Sud");
    EXPECT_EQ(roleField(CustomersArchive, 23).NomeCampo, "Zona");
    EXPECT_EQ(roleField(SuppliersArchive, 39).NomeCampo, "Zona");
    EXPECT_EQ(storedFieldName(CustomersArchive, 23), "Zona");
    EXPECT_EQ(storedFieldName(SuppliersArchive, 39), "Zona");
    // The table alternates number and name up to the last filled entry, so the gap at 2 stays as
    // an empty name and "Sud" keeps its number.
    EXPECT_EQ(readFile("Dati/" + table + ".tab"), crlf({"1", "Nord", "2", "", "3", "Sud"}));
    EXPECT_TRUE(roleField(CustomersArchive, 23).EsisteTabOk);
    // The menus read the new caption through the hook.
    QString caption;
    MasterDataServices().GetCategoryKindCaption(1, caption);
    EXPECT_EQ(caption, "Zona");
}

TEST_F(CategoryArchivesTest, TheSuppliersOwnTableIsWrittenTooAndAnEmptyKindWritesOneEntry)
{
    // Gives the suppliers' field a table of its own, so one call has to write two files.
    roleField(SuppliersArchive, 40).NFTAB = "CatFornC";
    ApplyCategoryCaptionToArchives(2);
    // With no entries at all the table still gets number 1 with an empty name.
    EXPECT_EQ(readFile("Dati/CatFornC.tab"), crlf({"1", ""}));
    EXPECT_EQ(readFile("Dati/" + roleField(CustomersArchive, 24).NFTAB + ".tab"), crlf({"1", ""}));
    EXPECT_EQ(roleField(CustomersArchive, 24).NomeCampo, "Categoria C");
}

TEST_F(CategoryArchivesTest, AFileThatCannotBeWrittenStillRenamesTheField)
{
    // A folder of that name makes the write fail. SaveCategoryTables reports false, but the
    // field's name and its ".tab" file are updated all the same.
    ASSERT_TRUE(QDir().mkpath(path("Dati/CatAnalV.dat")));  // a folder where the file should be
    CategoryKindCaptions[6] = "Reparto";
    CategoryNames[6][1] = "Vernici";
    EXPECT_FALSE(SaveCategoryTables(6));
    EXPECT_EQ(roleField(ArticlesArchive, 16).NomeCampo, "Reparto");
    EXPECT_EQ(readFile("Dati/" + roleField(ArticlesArchive, 16).NFTAB + ".tab"), crlf({"1", "Vernici"}));
}

// The editor's grid: typing, "+", paste and the 250-entry limit.
class CategoryEditorTest : public CategoryFileTest {};

TEST_F(CategoryEditorTest, PlusCopiesTheCellAboveOnlyBelowRowOne)
{
    TFormCateg form(4);
    // The tests fill the grid themselves because they build the form directly and do not go
    // through ShowCategoryEditor.
    form.FillCategoryGrid();
    form.show();
    EXPECT_EQ(form.StringGrid1->rowCount(), 251);
    EXPECT_EQ(form.StringGrid1->item(0, 0)->text(), "N.");
    EXPECT_EQ(form.StringGrid1->item(7, 0)->text(), " 7");
    EXPECT_EQ(form.StringGrid1->currentRow(), 1);
    // Above row 1 there is just the header, so "+" stays as typed text.
    test::RealKeyClicks(form.StringGrid1, "+");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(form.StringGrid1->item(1, 1)->text(), "+");
    EXPECT_EQ(form.StringGrid1->currentRow(), 2);
    // Row 1 is changed while row 2 is current; the next "+" has to copy what the cell above holds
    // now, "Rosso".
    SetGridCellText(form.StringGrid1, 1, 1, "Rosso");
    test::RealKeyClicks(form.StringGrid1, "+");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(form.StringGrid1->item(2, 1)->text(), "Rosso");
    EXPECT_EQ(form.StringGrid1->currentRow(), 3);
    EXPECT_TRUE(form.isVisible());  // Enter never closes the editor
}

TEST_F(CategoryEditorTest, PastingMoreThan250LinesKeepsTheFirst250)
{
    TFormCateg form(0);
    form.FillCategoryGrid();
    // With row 1 filled the paste starts at row 2, so "Riga 1" lands there and "Riga 249" on row
    // 250. The last 11 of the 260 lines are dropped.
    SetGridCellText(form.StringGrid1, 1, 1, "Primo");
    QStringList lines;
    for (int n = 1; n <= 260; ++n)
        lines << QString("Riga %1").arg(n);
    QGuiApplication::clipboard()->setText(lines.join("\r\n"));
    form.BitBtnIncollaClick();
    EXPECT_EQ(form.StringGrid1->item(2, 1)->text(), "Riga 1");
    form.StoreCategoryGrid();
    EXPECT_EQ(CategoryNames[0][1], "Primo");
    EXPECT_EQ(CategoryNames[0][250], "Riga 249");
    // Clearing and loading again shows that StoreCategoryGrid also wrote the file, and that the
    // dropped lines did not spill into kind 1.
    ClearCategoryTables();
    LoadCategoryTables(false);
    EXPECT_EQ(CategoryNames[0][250], "Riga 249");
    EXPECT_EQ(CategoryNames[1][1], "");
}

TEST_F(CategoryEditorTest, StampaPrintsTheUsedRowsUnderTheKindsCaption)
{
    CategoryKindCaptions[5] = "Magazzini";
    CategoryNames[5][1] = "Centrale";
    CategoryNames[5][4] = "Filiale";
    TFormCateg form(5);
    form.FillCategoryGrid();
    GridPrintRequest seen;
    // The hook keeps the request in place of opening the print dialog, so the rows and the title
    // can be checked.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) { seen = request; };
    form.BitBtnStampaClick();
    EXPECT_EQ(seen.grid, form.StringGrid1);
    EXPECT_EQ(seen.title, GetPrintDatePrefix() + "Tabella: Magazzini");
    EXPECT_EQ(seen.firstRow, 0);
    // The range runs from the header to the last filled entry, number 4, with the empty rows 2 and
    // 3 inside it.
    EXPECT_EQ(seen.lastRow, 4);
    EXPECT_EQ(seen.lastColumn, 1);
    EXPECT_EQ(form.HelpPage(), "analisi\\categorie_articoli.html");
}

TEST_F(CategoryEditorTest, AnInvalidKindOpensNothing)
{
    // Valid kinds are 0 to 6; 7 and -1 are the nearest values outside and have to return without a
    // form or a message.
    test::ExpectNoModalForm();
    ShowCategoryEditor(7);
    ShowCategoryEditor(-1);
    EXPECT_TRUE(dialogs().shown().empty());

    // A user who may only look at module 15 is told so.
    UserAccounts[1].Name = "ROSSI";
    // Fourteen letters "L" put the "N" at position 15, the module's place in the string.
    UserAccounts[1].Rights = QString(14, 'L') + "N";
    AccessControlOn = true;
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 1;
    ShowCategoryEditor(1);
    // The count was 0 before this call, so the single message belongs to the refused user, and
    // still no form opened.
    EXPECT_EQ(dialogs().shown().size(), 1u);
    // CategoryFileTest has no TearDown of its own that removes the runner, so the test does it
    // here.
    InstallModalFormRunner(nullptr);
}

}  // namespace
}  // namespace zel
