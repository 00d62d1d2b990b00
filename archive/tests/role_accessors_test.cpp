/*
 * Checks the functions that read an archive through its role table, where CorrCampiDef3 gives the
 * field number for a role number, and those that build names, colours and file names from an
 * archive or its kind. Tests build small descriptors in memory, map roles to fields, add elements
 * where values are needed, then compare what the accessors return. Several accessors take no
 * archive and read the global customers, suppliers or articles descriptor, so a test must fill
 * that global before calling them.
 */
#include "archive/role_accessors.h"

#include "archive/system_parameters.h"
#include "core/grid_helpers.h"
#include "core/users_rights.h"
#include "archive/tests/sample_archive.h"
#include "core/text_utils.h"
#include "testsupport/program_folder_fixture.h"

#include <vector>

namespace zel {
namespace {

class RoleAccessorsTest : public test::ProgramFolderTest {
protected:
    // A customers layout: name, continuation, address, town, province, CAP, payment terms.
    static void MakeParties(ArchiveDescriptor& archive, Tarchivio kind, const QString& fileName)
    {
        // Has to come first: the calls below dereference the descriptor that this one puts in
        // place.
        NewArchiveDescriptor(archive, kind, fileName);
        // Starts are running sums of the widths, so these fields begin at 1, 21, 31, 51, 66, 68
        // and 73. Changing a width moves every field after it.
        test::SetSampleFields(*archive, {{"Ragione Sociale", 20},
                                         {"Continuazione Rag. Soc.", 10},
                                         {"Indirizzo", 20},
                                         {"Città", 15},
                                         {"Provincia", 2},
                                         {"CAP", 5},
                                         {"Codice Scadenze", 5}});
        // Each pair is role, then field. Roles 1 to 6 equal their field numbers, but payment terms
        // are role 19 on field 7, so code that confuses the two numbers shows up there.
        test::MapSampleRoles(*archive, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {19, 7}});
    }

    // An articles layout: code, (unused), description, size, colour.
    static void MakeArticles(ArchiveDescriptor& archive, Tarchivio kind, const QString& fileName)
    {
        NewArchiveDescriptor(archive, kind, fileName);
        test::SetSampleFields(*archive, {{"Codice Articolo", 10},
                                         {"Altro", 4},
                                         {"Descrizione", 20},
                                         {"Taglia/Misura", 4},
                                         {"Colore", 8}});
        // Field 2 gets no role. Size and colour are roles 50 and 51 on fields 4 and 5.
        test::MapSampleRoles(*archive, {{1, 1}, {3, 3}, {50, 4}, {51, 5}});
        // Set whatever the kind passed in, so a test about the kind alone has to clear it again.
        archive->DAT.TipoArchArticoliOk = true;
    }
};

TEST_F(RoleAccessorsTest, RolesResolveOnlyToFieldsOfTheArchive)
{
    ArchiveDescriptor archive;
    MakeParties(archive, AClienti7, "CLIENTI");
    archive->DAT.CorrCampiDef3[8] = 12;  // beyond the 7 fields
    // Field 3 exists, so the refusal expected below rests on the role number 180, not on the field
    // it leads to.
    archive->DAT.CorrCampiDef3[180] = 3;

    EXPECT_TRUE(HasPredefinedField(archive.get(), 1));
    EXPECT_TRUE(HasPredefinedFieldAlias(archive.get(), 19));
    EXPECT_FALSE(HasPredefinedField(archive.get(), 8));
    EXPECT_FALSE(HasPredefinedField(archive.get(), 180));
    EXPECT_FALSE(HasPredefinedField(archive.get(), 20));  // unmapped
    EXPECT_FALSE(HasPredefinedField(archive.get(), 0));
    EXPECT_FALSE(HasPredefinedField(nullptr, 1));
}

TEST_F(RoleAccessorsTest, PaymentTermsOnlyInTheGlobalPartyArchives)
{
    // The same field number gets a different answer depending on which descriptor is passed, so
    // both globals are filled, and a third archive repeats the customers' kind, name and layout.
    MakeParties(CustomersArchive, AClienti7, "CLIENTI");
    MakeParties(SuppliersArchive, AFornitori7, "FORNITOR");
    ArchiveDescriptor other;
    MakeParties(other, AClienti7, "CLIENTI");

    EXPECT_TRUE(IsPaymentTermsField(CustomersArchive.get(), 7));
    EXPECT_TRUE(IsPaymentTermsField(SuppliersArchive.get(), 7));
    EXPECT_FALSE(IsPaymentTermsField(CustomersArchive.get(), 6));
    EXPECT_FALSE(IsPaymentTermsField(other.get(), 7));  // same layout, not the global archive
    EXPECT_FALSE(IsPaymentTermsField(nullptr, 7));

    CustomersArchive->DAT.CorrCampiDef3[19] = 0;  // without the role no field is it, not even 0
    EXPECT_FALSE(IsPaymentTermsField(CustomersArchive.get(), 0));
    EXPECT_FALSE(IsPaymentTermsField(CustomersArchive.get(), 7));
}

TEST_F(RoleAccessorsTest, SizeAndColourOnlyInArticleTypedArchives)
{
    ArchiveDescriptor articles;
    // This kind is not the articles kind, so the positive answers below depend on the
    // TipoArchArticoliOk flag. Clearing it later, with the roles still mapped, turns field 4 into
    // a refusal.
    MakeArticles(articles, APersonale78, "MAGAZZINI");
    EXPECT_TRUE(IsSizeOrColourField(articles.get(), 4));
    EXPECT_TRUE(IsSizeOrColourField(articles.get(), 5));
    EXPECT_FALSE(IsSizeOrColourField(articles.get(), 3));
    EXPECT_FALSE(IsSizeOrColourField(articles.get(), 0));

    articles->DAT.TipoArchArticoliOk = false;
    EXPECT_FALSE(IsSizeOrColourField(articles.get(), 4));
    EXPECT_FALSE(IsSizeOrColourField(nullptr, 4));
}

TEST_F(RoleAccessorsTest, PartyValuesAndAddressLines)
{
    ArchiveDescriptor archive;
    MakeParties(archive, AClienti7, "CLIENTI");
    // Values go in by field order and are padded to the field widths, so the exact strings
    // expected below also show that the padding is stripped. The seventh field is given no value
    // and stays blank.
    const ELEM* rossi =
        test::AddSampleElement(*archive, 1, {"Rossi Srl", "Mario", "Via Roma 1", "Milano", "MI", "20100"});
    const ELEM* bianchi = test::AddSampleElement(*archive, 2, {"Bianchi", "", "Piazza Duomo", "Gallarate", "", "21013"});

    EXPECT_EQ(GetElementFirstValue(archive.get(), rossi), "Rossi Srl");
    // The address form leaves out the continuation, while the city form on the next line puts it
    // after the name.
    EXPECT_EQ(GetPartyNameAndAddress(archive.get(), rossi), "Rossi Srl / Via Roma 1");
    EXPECT_EQ(GetPartyNameAndCity(archive.get(), rossi), "Rossi Srl Mario / Milano");

    QString name, cityLine, address, continuation;
    GetPartyAddressLines(archive.get(), rossi, name, cityLine, address, continuation);
    EXPECT_EQ(name, "Rossi Srl");
    // Built from fields 6, 4 and 5 in that order: CAP, town, province.
    EXPECT_EQ(cityLine, "20100 Milano MI");
    EXPECT_EQ(address, "Via Roma 1");
    EXPECT_EQ(continuation, "Mario");

    // The same four strings are passed again, so each output must be overwritten: the continuation
    // still holds "Mario" and has to end up empty.
    GetPartyAddressLines(archive.get(), bianchi, name, cityLine, address, continuation);
    EXPECT_EQ(cityLine, "21013 Gallarate ");  // an empty province leaves the blank
    EXPECT_EQ(continuation, "");

    EXPECT_EQ(GetElementFirstValue(archive.get(), nullptr), "");
    GetPartyAddressLines(archive.get(), nullptr, name, cityLine, address, continuation);
    EXPECT_EQ(name, "");
    EXPECT_EQ(address, "");
}

TEST_F(RoleAccessorsTest, DescriptionByCodeFollowsTheArchiveType)
{
    ArchiveDescriptor articles;
    MakeArticles(articles, AArticoli78, "ARTICOLI");
    articles->DAT.TipoArchArticoliOk = false;  // the articles kind is article-typed whatever is stored
    test::AddSampleElement(*articles, 4, {"A100", "", "Vite M4"});
    ArchiveDescriptor customers;
    MakeParties(customers, AClienti7, "CLIENTI");
    test::AddSampleElement(*customers, 4, {"Rossi Srl", "", "Via Roma 1"});

    // Both archives hold code 4 with text in field 3. The articles archive answers with that
    // field, its description, while the customers archive answers with field 1, the name, and not
    // with the address in field 3.
    EXPECT_EQ(GetElementDescriptionByCode(articles.get(), 4), "Vite M4");
    EXPECT_EQ(GetElementDescriptionByCode(customers.get(), 4), "Rossi Srl");
    EXPECT_EQ(GetElementDescriptionByCode(customers.get(), 5), "");
    EXPECT_EQ(GetElementDescriptionByCode(nullptr, 4), "");
}

TEST_F(RoleAccessorsTest, ArchiveAndElementNames)
{
    MakeParties(SuppliersArchive, AFornitori7, "fornitor");
    // The file name lacks the final "i", so this title cannot be the file name merely capitalised.
    EXPECT_EQ(GetArchiveTitle(SuppliersArchive.get()), "Fornitori");
    EXPECT_EQ(GetSupplierNamePlural(), "Fornitori");
    EXPECT_EQ(GetArchiveFileNameCapitalised(SuppliersArchive.get()), "Fornitor");
    EXPECT_EQ(GetArchiveTitleCapitalised(SuppliersArchive.get()), "");

    ArchiveDescriptor user;
    MakeParties(user, APersonale78, "MAGAZZINI");
    // No title is stored yet, so the file name stands in for it.
    EXPECT_EQ(GetArchiveTitle(user.get()), "Magazzini");
    user->DAT.NomeFArchivio7 = "  DEPOSITI di zona ";
    EXPECT_EQ(GetArchiveTitle(user.get()), "Depositi di zona");
    // Unlike GetArchiveTitle, this keeps the outer blanks. The first character is then a space, so
    // no letter ends up in upper case.
    EXPECT_EQ(GetArchiveTitleCapitalised(user.get()), "  depositi di zona ");
    // A name passed in wins over the stored title, and is trimmed and capitalised in the same way.
    EXPECT_EQ(GetArchiveDisplayName(user.get(), " sedi "), "Sedi");
    EXPECT_EQ(GetElementNameSingular(user.get()), "Depositi di zona");  // falls back to the title

    MakeParties(CustomersArchive, AClienti7, "CLIENTI");
    CustomersArchive->DAT.NomeElemento1s = "CLIENTE";
    CustomersArchive->DAT.NomeElementi2p = "CLIENTI";
    EXPECT_EQ(GetCustomerNameSingular(), "Cliente");
    EXPECT_EQ(GetElementNameSingularWithArticle(CustomersArchive.get()), "il Cliente");
    EXPECT_EQ(GetElementNamePluralWithArticle(CustomersArchive.get()), "i Clienti");
    EXPECT_EQ(GetElementNamePluralOf(CustomersArchive.get()), "dei Clienti");

    MakeArticles(ArticlesArchive, AArticoli78, "ARTICOLI");
    ArticlesArchive->DAT.NomeElemento1s = "articolo";
    ArticlesArchive->DAT.NomeElementi2p = "articoli";
    EXPECT_EQ(GetArticleNameSingular(), "Articolo");
    // The article follows the initial of the name: "il", "i" and "dei" before Cliente and Clienti,
    // but "l'", "gli" and "degli" before the vowel of Articolo and Articoli.
    EXPECT_EQ(GetElementNameSingularWithArticle(ArticlesArchive.get()), "l'Articolo");
    EXPECT_EQ(GetElementNamePluralWithArticle(ArticlesArchive.get()), "gli Articoli");
    EXPECT_EQ(GetElementNamePluralOf(ArticlesArchive.get()), "degli Articoli");

    EXPECT_EQ(GetCustomerNamePlural(), "Clienti");
    CustomersArchive.reset();
    EXPECT_EQ(GetCustomerNamePlural(), "");
}

TEST_F(RoleAccessorsTest, TheAccessModulesAreNamedAfterTheElementsOfTheArchives)
{
    // Must run before the customers archive is filled: without it only the fixed part of the name
    // remains, trailing blank included.
    EXPECT_EQ(GetModuleName(1), "Anagrafica ");
    MakeParties(CustomersArchive, AClienti7, "CLIENTI");
    CustomersArchive->DAT.NomeElementi2p = "Soci";
    MakeParties(SuppliersArchive, AFornitori7, "FORNITOR");
    MakeArticles(ArticlesArchive, AArticoli78, "ARTICOLI");
    ArticlesArchive->DAT.NomeElementi2p = "prodotti";
    // The module number picks both the prefix and the archive: 1, 6, 10 and 19 use the customers'
    // plural, 2, 9 and 21 the suppliers', 3 the articles'. Module 25 has a fixed name. The
    // suppliers have no plural stored and still give "Fornitori".
    const std::vector<std::pair<int, QString>> names{
        {1, "Anagrafica Soci"}, {2, "Anagrafica Fornitori"}, {3, "Anagrafica Prodotti"}, {6, "Fatture Soci"},
        {9, "Fatture Fornitori"}, {10, "E/C Soci"}, {19, "Ordini Soci"}, {21, "DdT Fornitori"},
        {25, "Modifica Distina Base"},
    };
    for (const auto& [module, name] : names)
        EXPECT_EQ(GetModuleName(module), name) << "module " << module;
}

TEST_F(RoleAccessorsTest, KindDigitsCodesAndColours)
{
    // The two colours differ so that swapping the customers' and suppliers' rows would fail.
    TableRowColour = 0x00C08040;
    TableRowColour2 = 0x00406080;
    struct Case {
        Tarchivio kind;
        const char* digit;
        int colour;
    };
    // Digit 2 is shared by suppliers and the three AArt...7 kinds, yet those three take the
    // neutral colour, so the colour cannot be derived from the digit.
    const std::vector<Case> cases = {
        {AArticoli78, "3", 0xEFEFEF}, {AClienti7, "1", 0x00C08040},   {AFornitori7, "2", 0x00406080},
        {AArtCli7, "2", 0xEFEFEF},    {AArtCliFor7, "2", 0xEFEFEF},   {AArtFor7, "2", 0xEFEFEF},
        {APersonale78, "4", 0xFBFBFB},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetArchiveKindDigit(c.kind), QLatin1String(c.digit)) << int(c.kind);
        EXPECT_EQ(FormatKindCode(c.kind, 57), QLatin1String(c.digit) + QStringLiteral("57"));
        EXPECT_EQ(GetArchiveColor(c.kind, false), c.colour) << int(c.kind);
        EXPECT_EQ(GetArchiveColor(c.kind, true), ShiftColourBrightness(c.colour, 60)) << int(c.kind);
    }
    // Prefix, kind digit and code are joined without separator or padding: "EC", "1", "1234".
    EXPECT_EQ(FormatPartyKey("EC", AClienti7, 1234), "EC11234");
    // The loop compares against ShiftColourBrightness itself and would pass if that returned its
    // input, so this confirms that the shift changes the colour.
    EXPECT_NE(GetArchiveColor(AClienti7, true), GetArchiveColor(AClienti7, false));
}

TEST_F(RoleAccessorsTest, DefaultTableFileNames)
{
    struct Case {
        Tarchivio kind;
        const char* field;
        bool share;
        const char* name;
    };
    // The name is a letter for the kind, an underscore, and the field name with its words
    // capitalised and joined. Sharing turns the suppliers' F into the customers' C for certain
    // field names: "Provincia" changes, "Zona" does not.
    const std::vector<Case> cases = {
        {AFornitori7, "Provincia", true, "C_Provincia"},
        {AFornitori7, "Provincia", false, "F_Provincia"},
        {AFornitori7, "Codice Scadenze", true, "C_CodiceScadenze"},
        {AFornitori7, "Categoria C", true, "C_CategoriaC"},
        {AFornitori7, "provincia", true, "F_Provincia"},  // only the exact names are shared
        {AFornitori7, "Zona", true, "F_Zona"},
        {AClienti7, "Provincia", false, "C_Provincia"},
        {AArticoli78, "marca articolo", false, "A_MarcaArticolo"},
        {APersonale78, "Reparto", true, "P_Reparto"},
        {AArtCli7, "Reparto", false, "X_Reparto"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDefaultTableFileName(c.kind, QString::fromUtf8(c.field), "", c.share),
                  QLatin1String(c.name))
            << c.field;
    // An explicit table name is used as it stands, even with sharing on; one made of blanks counts
    // as none.
    EXPECT_EQ(GetDefaultTableFileName(AFornitori7, "Provincia", "PROV", true), "PROV");
    EXPECT_EQ(GetDefaultTableFileName(AFornitori7, "Provincia", "  ", false), "F_Provincia");
}

TEST_F(RoleAccessorsTest, ExtraColumnCaptions)
{
    // Columns count from 1 and the list from 0, so column 6 is the last entry. An empty or blank
    // entry gives the prefix plus the number, as in "Col4", while a column outside 1 to 6 gives an
    // empty caption.
    ExtraColumnNames = {"Lotto", "", "Scadenza", "  ", "", "Note"};
    EXPECT_EQ(GetExtraColumnCaption("Col", 1), "Lotto");
    EXPECT_EQ(GetExtraColumnCaption("Col", 2), "Col2");
    EXPECT_EQ(GetExtraColumnCaption("Col", 4), "Col4");
    EXPECT_EQ(GetExtraColumnCaption("Col", 6), "Note");
    EXPECT_EQ(GetExtraColumnCaption("Col", 0), "");
    EXPECT_EQ(GetExtraColumnCaption("Col", 7), "");
    EXPECT_EQ(GetExtraColumnCaptionOrC(5), "C5");
}

}  // namespace
}  // namespace zel
