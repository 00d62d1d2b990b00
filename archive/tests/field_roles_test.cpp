/*
 * Checks how numbered roles are tied to the fields of an archive, from the built-in catalogues to
 * the lookups that use the result. Role names start as the defaults of the archive's family or
 * come from its .NCD file, a rebuild compares them with the field names, and the field numbers
 * found are kept in the descriptor, where GetPredefinedFieldNumber and the special columns read
 * them. Code that writes names straight into a descriptor has to rebuild the map before it looks
 * anything up. Load, save and rename also depend on global state: the folders, the exit flag and
 * the trace flag.
 */
#include "archive/field_roles.h"

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

#include <initializer_list>

namespace zel {
namespace {

// Points the global folders into the test's own program folder, so that name files and the trace
// file are written there.
class FieldRolesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // The other two folders are derived from DataFolder, so it is set first. Each ends in a
        // slash because names are appended to it directly.
        DataFolder = base() + "Dati/";
        SysFolder = DataFolder + "Sys/";
        ArchiveRootFolder = DataFolder + "Archivi/";
        QDir().mkpath(SysFolder);
        QDir().mkpath(ArchiveRootFolder);
    }

    // A descriptor with the given field names as fields 1..n.
    static ArchiveDescriptor makeArchive(Tarchivio kind, const QString& name,
                                         std::initializer_list<const char*> fields)
    {
        ArchiveDescriptor archive;
        NewArchiveDescriptor(archive, kind, name);
        // The count starts at 0 and is incremented before each use, so the first field lands in
        // slot 1 and Arita ends as the number of fields.
        archive->Arita = 0;
        for (const char* field : fields)
            archive->DatiCampi[++archive->Arita].NomeCampo = QString::fromUtf8(field);
        // Ownership passes to the caller. No role map has been built for these fields yet: a test
        // has to load, rebuild or rename before it looks a role up.
        return archive;
    }

    // Reads the name file as one entry per role, with role r at index r - 1. A file without
    // content gives an empty list.
    QStringList ncdLines(const QString& archiveName) const
    {
        const QByteArray bytes = readFile("Dati/Archivi/" + archiveName + ".NCD");
        QStringList lines = QString::fromLatin1(bytes).split("\r\n");
        // The line end after the last name produces one extra empty piece. Just that one is
        // removed, so empty role names at the end of the file still count as lines.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    void writeNcd(const QString& archiveName, const QStringList& lines) const
    {
        // Every line gets a line end, the last one too, in the same form that ncdLines splits on.
        writeFile("Dati/Archivi/" + archiveName + ".NCD", (lines.join("\r\n") + "\r\n").toLatin1());
    }
};

// One expected catalogue row. The family is 0 for articles, 1 for customers and 2 for suppliers;
// it is passed to the routines that take a number and also picks the archive kind for those that
// take a descriptor.
struct CatalogueCase {
    int family;
    int role;
    const char* name;
    int width;
    int kind;
    int rounding;
    int page;
    int colour;
};

TEST_F(FieldRolesTest, CataloguesGiveNameWidthKindPageAndColourOfARole)
{
    // The rows take first and last roles as well as some from the middle, with text, date and
    // number kinds. Rounding matters for numbers: role 28 of the articles has width 9 and code 12,
    // while text and date roles expect 0.
    const CatalogueCase cases[] = {
        {0, 1, "Codice Articolo", 15, kRoleKindText, 0, 0, 0x0000FF},
        {0, 4, "Unità di Misura", 9, kRoleKindText, 0, 4, 0},
        {0, 24, "Data Ultima Fornitura", 10, kRoleKindDate, 0, 2, 0},
        {0, 28, "Costo Ultimo", 9, kRoleKindNumber, 12, 2, 0x0000FF},
        {0, 53, "Spese Varie / CONAI", 9, kRoleKindNumber, 26, 0, 0},
        {0, 69, "Fattore di Conversione", 9, kRoleKindNumber, 26, 4, 0},
        {0, 73, "Colonna aggiuntiva dett. 1", 0, kRoleKindText, 0, 0, 0},
        {0, 83, "Esportare su Ecommerce S/N", 1, kRoleKindText, 0, 0, 0},
        {1, 1, "Ragione Sociale", 45, kRoleKindText, 0, 1, 0x800000},
        {1, 8, "CODICE", 5, kRoleKindNumber, 0, 0, 0},
        {1, 16, "Data Ultima Fornitura", 10, kRoleKindDate, 0, 3, 0xFF0000},
        {1, 32, "Colore sfondo", 8, kRoleKindNumber, 0, 0, 0},
        {1, 62, "Info", 0, kRoleKindText, 0, 0, 0},
        {2, 20, "Sconto", 2, kRoleKindText, 0, 5, 0x0000FF},
        {2, 36, "IVA sui documenti", 2, kRoleKindNumber, 10, 0, 0},
        {2, 38, "Categoria A", 3, kRoleKindText, 0, 5, 0x008000},
        {2, 49, "PEC", 60, kRoleKindText, 0, 0, 0x0000FF},
    };
    // The order has to match the family numbers, because c.family indexes this array.
    const Tarchivio kinds[] = {AArticoli78, AClienti7, AFornitori7};
    for (const CatalogueCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << " role " << c.role);
        ArchiveDescriptor archive = makeArchive(kinds[c.family], "X", {"A"});
        EXPECT_EQ(GetPredefinedFieldDefaultName(archive.get(), c.role), QString::fromUtf8(c.name));
        EXPECT_EQ(GetPredefinedFieldDefaultWidth(c.role, c.family), c.width);
        // The same width is asked for twice, by family number and by archive, to show that both
        // routes reach the same catalogue.
        EXPECT_EQ(GetArchiveFieldDefaultWidth(c.role, archive.get()), c.width);
        // Both outputs start at -1, which no row expects, so a routine that left one unset would
        // fail the comparison.
        int kind = -1;
        int rounding = -1;
        GetPredefinedFieldDefaultKind(c.role, c.family, kind, rounding);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(rounding, c.rounding);
        EXPECT_EQ(GetPredefinedFieldDefaultPage(c.role, archive.get()), c.page);
        EXPECT_EQ(GetPredefinedFieldDefaultColor(c.role, archive.get()), c.colour);
    }
}

TEST_F(FieldRolesTest, ExtraColumnCaptionsNameArticleRoles73To78WhenNotBlank)
{
    // Caption i belongs to role 73 + i, so index 0 names role 73 and index 5 names role 78. The
    // second caption holds only blanks and a tab, which counts as no caption.
    ExtraColumnNames[0] = "Lotto";
    ExtraColumnNames[5] = "  \t ";
    EXPECT_EQ(GetArticleFieldDefaultName(73), "Lotto");
    // Role 74 was given no caption here, so the catalogue name is used.
    EXPECT_EQ(GetArticleFieldDefaultName(74), "Colonna aggiuntiva dett. 2");
    EXPECT_EQ(GetArticleFieldDefaultName(78), "Colonna aggiuntiva dett. 6");
    EXPECT_EQ(FormatArticleFieldIdAndName(73), "73 - Lotto");

    ArchiveDescriptor articles = makeArchive(AArticoli78, "ARTICOLI", {"Codice Articolo"});
    SetDefaultPredefinedFieldNames(articles.get());
    // The caption also reaches the names stored in an archive, not only the direct lookup.
    EXPECT_EQ(articles->NomeCampiDef3[73], "Lotto");
}

TEST_F(FieldRolesTest, EachRoutineDispatchesTheFamilyItsOwnWay)
{
    // Names: 1 and 6 customers, anything else suppliers; "Libero" beyond the catalogue.
    EXPECT_EQ(GetPartyFieldDefaultName(22, 1), "Categoria A");
    EXPECT_EQ(GetPartyFieldDefaultName(22, 6), "Categoria A");
    EXPECT_EQ(GetPartyFieldDefaultName(22, 2), "Cod. Prima Nota");
    EXPECT_EQ(GetPartyFieldDefaultName(22, 0), "Cod. Prima Nota");
    EXPECT_EQ(GetPartyFieldDefaultName(50, 2), "Libero");
    EXPECT_EQ(GetPartyFieldDefaultName(62, 1), "Info");
    EXPECT_EQ(GetPartyFieldDefaultName(63, 1), "Libero");
    // Articles give an empty name outside 1 to 83, where customers and suppliers answer "Libero"
    // past their last role.
    EXPECT_EQ(GetArticleFieldDefaultName(84), "");
    EXPECT_EQ(GetArticleFieldDefaultName(0), "");
    // Widths: 0 articles, 1 customers, else suppliers.
    EXPECT_EQ(GetPredefinedFieldDefaultWidth(20, 1), 3);
    // Role 20 has width 3 for customers and 2 for suppliers, so the 2 shows that an unknown family
    // number such as 7 is treated as suppliers.
    EXPECT_EQ(GetPredefinedFieldDefaultWidth(20, 7), 2);
    EXPECT_EQ(GetPredefinedFieldDefaultWidth(84, 0), 0);
    // Kinds: 0 articles, 2 suppliers, else customers.
    int kind = -1;
    int rounding = -1;
    // The same unknown family 7 is treated as customers here, unlike in the width lookup. The two
    // fallbacks must not be merged: role 36 is text for customers but a number with code 10 for
    // suppliers.
    GetPredefinedFieldDefaultKind(36, 7, kind, rounding);
    EXPECT_EQ(kind, kRoleKindText);  // customers' "Gruppi per la ricerca"
    GetPredefinedFieldDefaultKind(36, 2, kind, rounding);
    EXPECT_EQ(kind, kRoleKindNumber);
    EXPECT_EQ(rounding, 10);

    // A user archive that is not article-typed is a customers archive; article-typed, articles.
    ArchiveDescriptor contacts = makeArchive(APersonale78, "CONTATTI", {"A"});
    EXPECT_EQ(GetPredefinedFieldDefaultName(contacts.get(), 22), "Categoria A");
    EXPECT_EQ(GetPredefinedFieldDefaultPage(1, contacts.get()), 1);
    // The flag is changed on a live descriptor and the next calls already answer from the article
    // catalogue, so the family is worked out at each call and not stored at creation.
    contacts->DAT.TipoArchArticoliOk = true;
    EXPECT_EQ(GetPredefinedFieldDefaultName(contacts.get(), 22), "Quantità Attuale");
    EXPECT_EQ(GetPredefinedFieldDefaultPage(1, contacts.get()), 0);
    // A role outside the catalogue has colour 0.
    EXPECT_EQ(GetPredefinedFieldDefaultColor(999, contacts.get()), 0);
}

TEST_F(FieldRolesTest, DefaultNamesFillTheFamilysRolesAndLeaveTheRestEmpty)
{
    ArchiveDescriptor suppliers = makeArchive(AFornitori7, "FORNITOR", {"A"});
    // Slot 120 lies far beyond the 49 supplier roles. It is filled beforehand to show that setting
    // the defaults clears the whole table and does not just write the known roles.
    suppliers->NomeCampiDef3[120] = "old";
    SetDefaultPredefinedFieldNames(suppliers.get());
    EXPECT_EQ(suppliers->NomeCampiDef3[22], "Cod. Prima Nota");
    EXPECT_EQ(suppliers->NomeCampiDef3[49], "PEC");
    EXPECT_EQ(suppliers->NomeCampiDef3[50], "");
    EXPECT_EQ(suppliers->NomeCampiDef3[120], "");

    ArchiveDescriptor customers = makeArchive(AClienti7, "CLIENTI", {"A"});
    SetDefaultPredefinedFieldNames(customers.get());
    // For customers the boundary lies between 62 and 63, for suppliers between 49 and 50.
    EXPECT_EQ(customers->NomeCampiDef3[62], "Info");
    EXPECT_EQ(customers->NomeCampiDef3[63], "");
}

TEST_F(FieldRolesTest, SavedDefaultsMakeA180LineNameFileAndPartitaIvaResolvesRole9)
{
    ArchiveDescriptor customers =
        makeArchive(AClienti7, "CLIENTI", {"RAGIONE SOCIALE", "Indirizzo", "PARTITA IVA"});
    SetDefaultPredefinedFieldNames(customers.get());
    // Saving cleans the name: the control characters go and the ends are trimmed, while the blank
    // between the words stays, giving "Nota interna". A raw control character such as a line feed
    // would shift every later role.
    customers->NomeCampiDef3[100] = "\t Nota\x01 interna  ";
    SaveNomeCampiDef(customers.get());

    const QStringList lines = ncdLines("CLIENTI");
    // The file always has one line per role, empty ones included, because a role is known only by
    // its position.
    ASSERT_EQ(lines.size(), 180);
    EXPECT_EQ(lines[0], "Ragione Sociale");
    EXPECT_EQ(lines[8], "Partita IVA");
    EXPECT_EQ(lines[99], "Nota interna");
    EXPECT_EQ(lines[179], "");

    // A second descriptor is built so that the names can only come from the file. Its fields are
    // in capitals, so the lookups also depend on letter case being ignored.
    ArchiveDescriptor reloaded =
        makeArchive(AClienti7, "CLIENTI", {"RAGIONE SOCIALE", "Indirizzo", "PARTITA IVA"});
    LoadNomeCampiDef(reloaded.get());
    EXPECT_EQ(GetPredefinedFieldNumber(reloaded.get(), 9), 3);
    EXPECT_EQ(GetPredefinedFieldNumber(reloaded.get(), 1), 1);
    EXPECT_EQ(GetPredefinedFieldNumber(reloaded.get(), 3), 2);
    EXPECT_EQ(GetPredefinedFieldNumber(reloaded.get(), 10), 0);  // no "Codice Fiscale" field
}

TEST_F(FieldRolesTest, AShortNameFileEmptiesTheRolesBeyondItsEnd)
{
    // Three lines cover roles 1 to 3. The empty second line keeps its place, so "Via" belongs to
    // role 3 and maps to field 2.
    writeNcd("CLIENTI", {"Nome", "", "Via"});
    ArchiveDescriptor customers = makeArchive(AClienti7, "CLIENTI", {"Nome", "Via", "Partita IVA"});
    LoadNomeCampiDef(customers.get());
    EXPECT_EQ(customers->NomeCampiDef3[1], "Nome");
    EXPECT_EQ(customers->NomeCampiDef3[2], "");
    EXPECT_EQ(customers->NomeCampiDef3[9], "");  // has a default, emptied all the same
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 3), 2);
    // Field 3 is called Partita IVA, yet role 9 finds nothing: an existing file decides the names
    // completely, and the default does not come back for a missing line.
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 9), 0);
}

TEST_F(FieldRolesTest, AMissingNameFileKeepsTheDefaultsAndMapsThem)
{
    // There is no file here, as opposed to a short one, so the defaults stay. The two fields are
    // in the opposite order to their roles, so role 9 gives 2 and role 10 gives 1.
    ArchiveDescriptor customers = makeArchive(AClienti7, "CLIENTI", {"Codice Fiscale", "partita iva"});
    LoadNomeCampiDef(customers.get());
    EXPECT_EQ(customers->NomeCampiDef3[1], "Ragione Sociale");
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 9), 2);
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 10), 1);
}

TEST_F(FieldRolesTest, TheMapIgnoresLetterCaseButNotBlanksAndNeverMapsRole180)
{
    ArchiveDescriptor customers = makeArchive(AClienti7, "CLIENTI", {"Email", "Sconto", "Extra"});
    customers->NomeCampiDef3[30] = "EMAIL";
    // The trailing blank is enough to prevent a match, since the names are not trimmed when
    // compared.
    customers->NomeCampiDef3[20] = "Sconto ";
    customers->NomeCampiDef3[100] = "email";  // two roles on one field
    customers->NomeCampiDef3[179] = "Extra";
    // Roles 179 and 180 name the same existing field. Only the upper limit can explain why one
    // maps to 3 and the other to 0.
    customers->NomeCampiDef3[180] = "Extra";
    // The names above were written directly into the descriptor, so the map knows nothing of them
    // until this call.
    RebuildPredefinedFieldMap(customers.get());
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 30), 1);
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 100), 1);
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 20), 0);
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 179), 3);
    EXPECT_EQ(FindFieldOfPredefinedName(customers.get(), 180), 0);
    EXPECT_EQ(customers->DAT.CorrCampiDef3[180], 0);
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 180), 0);
}

TEST_F(FieldRolesTest, GetPredefinedFieldNumberRefusesWhatLiesOutsideTheArchive)
{
    ArchiveDescriptor customers = makeArchive(AClienti7, "CLIENTI", {"A", "B"});
    // The map is filled by hand and deliberately not rebuilt, which would overwrite these values.
    // With two fields, 12 is out of range and the lookup must return 0 instead of a number that
    // callers would use as an index.
    customers->DAT.CorrCampiDef3[9] = 12;  // mapped beyond Arita
    customers->DAT.CorrCampiDef3[1] = 2;
    customers->DAT.CorrCampiDef3[180] = 1;
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 9), 0);
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 1), 2);
    // The map holds a valid field number for role 180, but the lookup accepts roles 1 to 179 only.
    // Zero, negative roles and a null archive also give 0.
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 180), 0);
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 0), 0);
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), -3), 0);
    EXPECT_EQ(GetPredefinedFieldNumber(nullptr, 1), 0);
}

TEST_F(FieldRolesTest, RenamingAFieldCarriesIntoItsRolesWhateverTheirCase)
{
    ArchiveDescriptor customers =
        makeArchive(AClienti7, "CLIENTI", {"Ragione Sociale", "Partita IVA", "codice fiscale"});
    // No name file exists yet, so this keeps the defaults and builds the map that the renames rely
    // on.
    LoadNomeCampiDef(customers.get());
    ASSERT_EQ(GetPredefinedFieldNumber(customers.get(), 9), 2);
    ASSERT_EQ(GetPredefinedFieldNumber(customers.get(), 10), 3);

    // A single call trims the name, changes the field, updates the role that pointed to it,
    // rebuilds the map and saves the file. The role keeps field 2 throughout.
    RenameArchiveField(customers.get(), 2, "  P.IVA ");
    EXPECT_EQ(customers->DatiCampi[2].NomeCampo, "P.IVA");
    EXPECT_EQ(customers->NomeCampiDef3[9], "P.IVA");
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 9), 2);
    EXPECT_EQ(ncdLines("CLIENTI").value(8), "P.IVA");

    // Role 10 maps "codice fiscale" through letter case: the role follows the field.
    RenameArchiveField(customers.get(), 3, "C.F.");
    EXPECT_EQ(customers->NomeCampiDef3[10], "C.F.");
    EXPECT_EQ(ncdLines("CLIENTI").value(9), "C.F.");
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 10), 3);
}

TEST_F(FieldRolesTest, RenamePredefinedFieldNameTakesEveryRoleOfTheFieldAndIgnoresBlankNames)
{
    ArchiveDescriptor customers = makeArchive(AClienti7, "CLIENTI", {"Nuovo"});
    customers->NomeCampiDef3[5] = "Doppio";
    customers->NomeCampiDef3[7] = "Doppio";
    // A blank new name is ignored altogether: both roles keep their name and no file is written,
    // which shows as an empty list.
    RenamePredefinedFieldName(customers.get(), "Doppio", "  ");
    EXPECT_EQ(customers->NomeCampiDef3[5], "Doppio");
    EXPECT_TRUE(ncdLines("CLIENTI").isEmpty());

    // One field can play several roles, so each role with the old name is changed. The map was
    // never built before this point, so the result of 1 also proves that the rename rebuilds it.
    RenamePredefinedFieldName(customers.get(), "Doppio", "Nuovo");
    EXPECT_EQ(customers->NomeCampiDef3[5], "Nuovo");
    EXPECT_EQ(customers->NomeCampiDef3[7], "Nuovo");
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 5), 1);
    EXPECT_EQ(GetPredefinedFieldNumber(customers.get(), 7), 1);
    EXPECT_EQ(ncdLines("CLIENTI").size(), 180);
}

TEST_F(FieldRolesTest, WithExitRequestedTheNamesStayDefaultAndNothingIsWritten)
{
    ArchiveDescriptor customers = makeArchive(AClienti7, "CLIENTI", {"Nome"});
    // Written through the test's own helper before the flag is set, so there is a file that a load
    // could have used.
    writeNcd("CLIENTI", {"Nome"});
    // 7 is a marker that a rebuild would not produce from a single field, so finding it afterwards
    // proves that the map was left alone.
    customers->DAT.CorrCampiDef3[1] = 7;
    ExitRequested = true;
    LoadNomeCampiDef(customers.get());
    EXPECT_EQ(customers->NomeCampiDef3[1], "Ragione Sociale");
    EXPECT_EQ(customers->DAT.CorrCampiDef3[1], 7);  // the map is not rebuilt
    SaveNomeCampiDef(customers.get());
    // A real save would have written 180 lines. The single line shows that the file on disk was
    // not touched.
    EXPECT_EQ(ncdLines("CLIENTI"), QStringList{"Nome"});
}

// Expected role ids for each special column, 0 where the family has no such column. The cases
// below fill it by position, so the order of the members must not change without them.
struct SpecialColumns {
    int attivo, email, colSfo, colArt, scadenza, catRic, condPag, regPnot, ricRapd, tabPrz;
    int note, prcCrt, incPag;
};

TEST_F(FieldRolesTest, SpecialColumnsFollowTheFamily)
{
    // Every role of the table gets a field named after its role id, in reverse order, so a field
    // number and a role id are never the same.
    auto archiveWithRoleFields = [](Tarchivio kind, bool articleTyped) {
        ArchiveDescriptor archive;
        NewArchiveDescriptor(archive, kind, "X");
        archive->DAT.TipoArchArticoliOk = articleTyped;
        archive->Arita = 100;
        for (int n = 1; n <= 100; ++n) {
            // Role r sits on field 101 - r, so role 28 is field 73. The role name is the same text
            // in lower case and matches only because letter case is ignored.
            archive->DatiCampi[n].NomeCampo = QString("R%1").arg(101 - n);
            archive->NomeCampiDef3[101 - n] = QString("r%1").arg(101 - n);
        }
        // Set before the rebuild, which combines this option with the presence of a quick-search
        // field to decide GestRicercaRapidaOk.
        archive->DAT.ParGestireRicercaRapidaOk = true;
        RebuildPredefinedFieldMap(archive.get());
        return archive;
    };
    // Turns a role id into the field number it should resolve to; 0, meaning no such column, stays
    // 0.
    auto field = [](int role) { return role ? 101 - role : 0; };

    struct Case {
        Tarchivio kind;
        bool articleTyped;
        SpecialColumns roles;
    };
    // The user archive appears twice: without the article flag it expects the same columns as
    // customers, with it the same as articles.
    const Case cases[] = {
        {AArticoli78, false, {54, 0, 57, 51, 56, 58, 0, 0, 71, 72, 55, 64, 0}},
        {AClienti7, false, {28, 30, 32, 0, 31, 36, 37, 0, 45, 0, 29, 42, 40}},
        {APersonale78, false, {28, 30, 32, 0, 31, 36, 37, 0, 45, 0, 29, 42, 40}},
        {APersonale78, true, {54, 0, 57, 51, 56, 58, 0, 0, 71, 72, 55, 64, 0}},
        {AFornitori7, false, {23, 25, 27, 0, 26, 28, 29, 22, 35, 0, 24, 32, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " article-typed " << c.articleTyped);
        ArchiveDescriptor archive = archiveWithRoleFields(c.kind, c.articleTyped);
        const REC_DATILOC& dat = archive->DAT;
        EXPECT_EQ(dat.iNcAttivo, field(c.roles.attivo));
        EXPECT_EQ(dat.iNcEmail, field(c.roles.email));
        EXPECT_EQ(dat.iNcColSfo, field(c.roles.colSfo));
        EXPECT_EQ(dat.iNcColArt, field(c.roles.colArt));
        EXPECT_EQ(dat.iNcScadenza, field(c.roles.scadenza));
        EXPECT_EQ(dat.iNcCatRic, field(c.roles.catRic));
        EXPECT_EQ(dat.iNcCondPag, field(c.roles.condPag));
        EXPECT_EQ(dat.iNcRegPnot, field(c.roles.regPnot));
        EXPECT_EQ(dat.iNcRicRapd, field(c.roles.ricRapd));
        EXPECT_EQ(dat.iNcTabPrz, field(c.roles.tabPrz));
        // The last three members hold role ids, while the iNc ones above hold field numbers. For
        // customers NcNote is 29 as it stands, but iNcAttivo is 73, the field of role 28.
        EXPECT_EQ(dat.NcNote, c.roles.note);
        EXPECT_EQ(dat.NcPrcCrt, c.roles.prcCrt);
        EXPECT_EQ(dat.NcIncPag, c.roles.incPag);
        EXPECT_TRUE(dat.EsisteCampoRicercaRapidaOk);
        EXPECT_TRUE(dat.GestRicercaRapidaOk);
    }

    // Without a quick-search field the quick search is off whatever the option says.
    ArchiveDescriptor customers = makeArchive(AClienti7, "CLIENTI", {"Nome"});
    customers->DAT.ParGestireRicercaRapidaOk = true;
    RebuildPredefinedFieldMap(customers.get());
    EXPECT_FALSE(customers->DAT.EsisteCampoRicercaRapidaOk);
    EXPECT_FALSE(customers->DAT.GestRicercaRapidaOk);
    EXPECT_EQ(customers->DAT.iNcAttivo, 0);
}

TEST_F(FieldRolesTest, NameFileThatCannotBePutInPlaceIsTraced)
{
    // Tracing has to be on, as the failure is looked for in ErrDebug.dat.
    TraceEnabled = true;
    ArchiveDescriptor customers = makeArchive(AClienti7, "CLIENTI", {"Nome"});
    SetDefaultPredefinedFieldNames(customers.get());
    // The inner folder keeps CLIENTI.NCD from being an empty directory, so a file cannot simply
    // take its place. The save has to fail at that step and report it under its own name.
    QDir().mkpath(path("Dati/Archivi/CLIENTI.NCD/x"));  // a folder where the file should be
    SaveNomeCampiDef(customers.get());
    EXPECT_TRUE(QString::fromLatin1(readFile("Dati/Sys/ErrDebug.dat")).contains("SaveNomeCampiDef"));
}

}  // namespace

}  // namespace zel
