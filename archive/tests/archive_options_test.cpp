/*
 * Checks how an archive's options travel between a descriptor and its text files. Shared options
 * sit in a 33-line .DAT file under Dati/Archivi; station options, in a 68-line _m.Dat file, and
 * local field activation, in a _c.Dat file, sit under Dati/Sys. A typical test writes a file,
 * loads it into a new descriptor and compares the corrected values and warnings. Others cover what
 * is worked out in memory, such as active field maps, quick search and automatic barcodes. Several
 * calls also depend on globals like MultiUserMode and ExitRequested.
 */
#include "archive/archive_options.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/column_widths_counters.h"
#include "archive/system_parameters.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

namespace zel {
namespace {

class ArchiveOptionsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, because the lines below use base() and DataFolder. The
        // latter must end in a slash, as the subfolder is appended to it directly.
        test::ProgramFolderTest::SetUp();
        QDir(base()).mkpath("Dati/Archivi");
        ArchiveRootFolder = DataFolder + "Archivi/";
    }

    // The returned pointer is owned by descriptor_. The next call replaces that descriptor, so a
    // test must finish with one archive before making another.
    RecArchivio* Make(Tarchivio kind, const QString& name)
    {
        NewArchiveDescriptor(descriptor_, kind, name);
        return descriptor_.get();
    }

    // A file of numbered lines: the given ones set, every other one empty.
    static QByteArray Lines(int count, const std::map<int, QByteArray>& set)
    {
        QByteArray bytes;
        for (int line = 1; line <= count; ++line) {
            const auto found = set.find(line);
            // Keys are line numbers from 1, and an absent key still yields a line end, so 33 lines
            // without values take 66 bytes.
            bytes += (found == set.end() ? QByteArray() : found->second) + "\r\n";
        }
        return bytes;
    }

    QList<QByteArray> FileLines(const QString& relative) const
    {
        QList<QByteArray> lines = readFile(relative).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QByteArray& line : lines)
            line.chop(1);  // "\r"
        return lines;
    }

    // Activates fields 1 to count, both by default and currently. The first value of a pair is for
    // the record window, the second for the search.
    static void SetFields(RecArchivio* archive, int count)
    {
        archive->Arita = count;
        for (int i = 1; i <= count; ++i) {
            archive->DatiCampi[i].CampoAttivoOk_0Ana1Ric_Def = {true, true};
            archive->DatiCampi[i].CampoAttivoOk_0Ana1Ric_Att = {true, true};
        }
    }

    ArchiveDescriptor descriptor_;
};

TEST_F(ArchiveOptionsTest, DefaultsDependOnTheArticleType)
{
    RecArchivio* customers = Make(AClienti7, "CLIENTI");
    ResetArchiveOptions(customers);
    EXPECT_TRUE(customers->DAT.ControllarePivaOk);
    EXPECT_EQ(customers->DAT.NUMC_CODICE_AUT, 8);
    EXPECT_EQ(customers->DAT.N1CAMPO_ORDINA, 1);
    EXPECT_FALSE(customers->DAT.InsCodBarAutoOk);
    EXPECT_EQ(customers->DAT.NumElemRicerca, 3000);
    EXPECT_EQ(customers->DAT.UltimoCodBar, 21000000);
    EXPECT_FALSE(customers->DAT.GestFotoOk);
    EXPECT_FALSE(customers->DAT.TipoArchArticoliOk);

    // The type as it stood decides the defaults, then the kind sets it.
    RecArchivio* articles = Make(AArticoli78, "ARTICOLI");
    ResetArchiveOptions(articles);
    EXPECT_TRUE(articles->DAT.ControllarePivaOk);
    EXPECT_FALSE(articles->DAT.GestFotoOk);
    EXPECT_TRUE(articles->DAT.TipoArchArticoliOk);
    // The first reset left the article flag set, so this one picks the article defaults:
    // NUMC_CODICE_AUT becomes 1 instead of 8 and automatic barcodes are switched on.
    ResetArchiveOptions(articles);
    EXPECT_FALSE(articles->DAT.ControllarePivaOk);
    EXPECT_EQ(articles->DAT.NUMC_CODICE_AUT, 1);
    EXPECT_EQ(articles->DAT.N2CAMPO_ORDINA, 3);
    EXPECT_TRUE(articles->DAT.InsCodBarAutoOk);
    EXPECT_EQ(articles->DAT.NumCCodBarAuto, 2);
    EXPECT_TRUE(articles->DAT.GestFotoOk);
}

TEST_F(ArchiveOptionsTest, SharedOptionsAreClamped)
{
    const struct {
        int line;
        QByteArray value;
        int REC_DATILOC::*field;
        int expected;
    } cases[] = {
        {22, "0", &REC_DATILOC::NumCodFornit, 1},     {22, "500", &REC_DATILOC::NumCodFornit, 100},
        {23, "31", &REC_DATILOC::PasCodFornit, 30},   {23, "", &REC_DATILOC::PasCodFornit, 1},
        {24, "-3", &REC_DATILOC::NumDescrDoc, 0},     {24, "101", &REC_DATILOC::NumDescrDoc, 100},
        {31, "250", &REC_DATILOC::NumMagazzini, 100}, {21, "", &REC_DATILOC::ggAvvisoScadenza, 0},
    };
    for (const auto& c : cases) {
        writeFile("Dati/Archivi/CLIENTI.DAT", Lines(33, {{c.line, c.value}}));
        RecArchivio* archive = Make(AClienti7, "CLIENTI");
        LoadDatiArchMulti(archive);
        EXPECT_EQ(archive->DAT.*c.field, c.expected) << c.line << " " << c.value.constData();
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ArchiveOptionsTest, NonNumericLineIsReportedOnceNamingTheArchive)
{
    writeFile("Dati/Archivi/CLIENTI.DAT", Lines(33, {{5, "abc"}, {6, "x"}}));
    RecArchivio* archive = Make(AClienti7, "CLIENTI");
    LoadDatiArchMulti(archive);
    EXPECT_EQ(archive->DAT.NUMC_CODICE_AUT, 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("CLIENTI"));
}

TEST_F(ArchiveOptionsTest, DamagedSharedOptionsTakeTheDefaultsWithAWarning)
{
    // Empty, cut inside a line, overwritten with zeros.
    QByteArray cut = Lines(33, {{5, "3"}});
    // Drops the final newline, which leaves a lone carriage return at the end.
    cut.chop(1);
    QByteArray zeros = Lines(33, {{5, "3"}});
    zeros.replace(0, 4, QByteArray(4, '\0'));
    const QByteArray cases[] = {QByteArray(), cut, zeros};
    std::size_t warnings = 0;
    for (const QByteArray& content : cases) {
        writeFile("Dati/Archivi/CLIENTI.DAT", content);
        RecArchivio* archive = Make(AClienti7, "CLIENTI");
        LoadDatiArchMulti(archive);
        EXPECT_EQ(archive->DAT.NUMC_CODICE_AUT, 8);
        EXPECT_TRUE(archive->DAT.ContrDuplInserOk);
        ASSERT_EQ(dialogs().shown().size(), ++warnings);
        EXPECT_TRUE(dialogs().last().request.text.contains("File opzioni archivio danneggiato"));
        // The next save writes the file whole again.
        SaveDatiArchMulti(archive);
        EXPECT_EQ(FileLines("Dati/Archivi/CLIENTI.DAT").size(), 33);
    }
}

TEST_F(ArchiveOptionsTest, NamesAreFilledWhetherOrNotTheFileWasRead)
{
    const struct {
        Tarchivio kind;
        QString file;
        QString title, plural, singular;
    } cases[] = {
        {AClienti7, "CLIENTI", "Clienti", "Clienti", "Cliente"},
        {AFornitori7, "FORNITOR", "Fornitori", "Fornitori", "Fornitore"},
        {AArticoli78, "ARTICOLI", "Articoli", "Articoli", "Articolo"},
        {APersonale78, "MAGAZZINI", "Magazzini", "Magazzini", "Magazzini"},
    };
    // No options file has been written at this point, so the names come from the kind. The user
    // kind derives all three from the archive name, MAGAZZINI becoming Magazzini.
    for (const auto& c : cases) {
        RecArchivio* archive = Make(c.kind, c.file);
        LoadDatiArchMulti(archive);
        EXPECT_EQ(archive->DAT.NomeFArchivio7, c.title);
        EXPECT_EQ(archive->DAT.NomeElementi2p, c.plural);
        EXPECT_EQ(archive->DAT.NomeElemento1s, c.singular);
    }
    writeFile("Dati/Archivi/CLIENTI.DAT", Lines(33, {{16, "Soci"}, {33, "Socio"}}));
    RecArchivio* archive = Make(AClienti7, "CLIENTI");
    LoadDatiArchMulti(archive);
    EXPECT_EQ(archive->DAT.NomeFArchivio7, "Soci");
    EXPECT_EQ(archive->DAT.NomeElementi2p, "Soci");
    EXPECT_EQ(archive->DAT.NomeElemento1s, "Socio");
}

TEST_F(ArchiveOptionsTest, LastBarcodeRoundTripsInScientificNotation)
{
    // The format has 14 decimals and a signed four-digit exponent, with a blank in place of the
    // sign for numbers that are not negative.
    EXPECT_EQ(FormatRealDefaultNotation(21000000), " 2.10000000000000E+0007");
    EXPECT_EQ(FormatRealDefaultNotation(0), " 0.00000000000000E+0000");
    EXPECT_EQ(FormatRealDefaultNotation(-0.5), "-5.00000000000000E-0001");

    RecArchivio* archive = Make(AArticoli78, "ARTICOLI");
    LoadDatiArchMulti(archive);
    archive->DAT.UltimoCodBar = 21000123;
    archive->DAT.NomiPagInsAnag[2] = " Prezzi\t";
    archive->DAT.NumCodFornit = 0;
    SaveDatiArchMulti(archive);
    // PrecCodBar follows the barcode on file: it equals UltimoCodBar after a save and after a
    // load.
    EXPECT_EQ(archive->DAT.PrecCodBar, 21000123);
    const QList<QByteArray> lines = FileLines("Dati/Archivi/ARTICOLI.DAT");
    ASSERT_EQ(lines.size(), 33);
    EXPECT_EQ(lines[18], " 2.10001230000000E+0007");
    EXPECT_EQ(lines[14], "");      // reserved
    EXPECT_EQ(lines[21], "");      // 0 as an empty line
    EXPECT_EQ(lines[26], "Prezzi");
    EXPECT_EQ(lines[2], "1");

    RecArchivio* again = Make(AArticoli78, "ARTICOLI");
    LoadDatiArchMulti(again);
    EXPECT_EQ(again->DAT.UltimoCodBar, 21000123);
    EXPECT_EQ(again->DAT.PrecCodBar, 21000123);
    EXPECT_EQ(again->DAT.NomiPagInsAnag[2], "Prezzi");
    // A plain number is read too.
    writeFile("Dati/Archivi/ARTICOLI.DAT", Lines(33, {{19, "21000456"}}));
    LoadDatiArchMulti(again);
    EXPECT_EQ(again->DAT.UltimoCodBar, 21000456);
}

TEST_F(ArchiveOptionsTest, StationOptionsCorrections)
{
    writeFile("Dati/Sys/CLIENTI_m.Dat", Lines(68, {{2, "2"}, {10, "1"}, {3, "etic.lab"}, {11, "Rossi"}}));
    RecArchivio* archive = Make(AClienti7, "CLIENTI");
    LoadDatiArchMono(archive);
    EXPECT_EQ(archive->DAT.NumElemRicerca, 100);
    EXPECT_EQ(archive->DAT.TpRicAttivo, 2);
    EXPECT_EQ(archive->DAT.NomeFEtichetteDoc, "etic.lab");  // blank line 68 takes line 3
    EXPECT_EQ(SearchHistoryTexts[kSearchHistoryPerKind * 1], "Rossi");
    EXPECT_TRUE(archive->DAT.ParGestireRicercaRapidaOk);   // line 61 empty: quick search wanted
    EXPECT_FALSE(archive->DAT.RicSoloLettNumAttOk);

    // A number that is too large falls back to 100 as well, instead of being cut to an upper
    // limit.
    writeFile("Dati/Sys/CLIENTI_m.Dat", Lines(68, {{2, "100000000"}}));
    LoadDatiArchMono(archive);
    EXPECT_EQ(archive->DAT.NumElemRicerca, 100);
    writeFile("Dati/Sys/CLIENTI_m.Dat", Lines(68, {{2, "250"}, {10, "3"}, {60, "1"}, {61, "1"}}));
    LoadDatiArchMono(archive);
    EXPECT_EQ(archive->DAT.NumElemRicerca, 250);
    EXPECT_EQ(archive->DAT.TpRicAttivo, 3);
    EXPECT_TRUE(archive->DAT.RicSoloLettNumDefOk);
    EXPECT_TRUE(archive->DAT.RicSoloLettNumAttOk);
    EXPECT_FALSE(archive->DAT.ParGestireRicercaRapidaOk);
}

TEST_F(ArchiveOptionsTest, CustomersMarkedAsProductsBecomeArticleTyped)
{
    writeFile("Dati/Sys/CLIENTI_m.Dat", Lines(68, {{59, "1"}}));
    RecArchivio* archive = Make(AClienti7, "CLIENTI");
    LoadDatiArchMono(archive);
    EXPECT_TRUE(archive->DAT.TipoArchArticoliOk);
    // The customer kind keeps family 1 whatever the flag says, so the kind is changed to let the
    // flag show. The name stays CLIENTI, and the saves below still go to the same file.
    archive->TipoArc7 = APersonale78;
    EXPECT_EQ(GetArchiveFamily(archive), 0);
    SaveDatiArch(archive);
    EXPECT_EQ(FileLines("Dati/Sys/CLIENTI_m.Dat")[58], "1");
    archive->DAT.TipoArchArticoliOk = false;
    SaveDatiArch(archive);
    // A cleared flag is written as 2, not as an empty line.
    EXPECT_EQ(FileLines("Dati/Sys/CLIENTI_m.Dat")[58], "2");
}

TEST_F(ArchiveOptionsTest, StationOptionsRoundTrip)
{
    RecArchivio* archive = Make(AFornitori7, "FORNITOR");
    LoadDatiArchMono(archive);
    archive->DAT.RicercaInversaOk = true;
    archive->DAT.NumElemRicerca = 500;
    archive->DAT.ParGestireRicercaRapidaOk = true;
    archive->DAT.VisPagInsAnagOk[3] = false;
    archive->DAT.StrRicercaRapida = "COD";
    archive->DAT.NomeFEtichetteDoc = "doc.lab";
    SearchHistoryTexts[2 * kSearchHistoryPerKind + 36] = "ultima";
    SaveDatiArch(archive);
    const QList<QByteArray> lines = FileLines("Dati/Sys/FORNITOR_m.Dat");
    ASSERT_EQ(lines.size(), 68);
    EXPECT_EQ(lines[46], "ultima");
    EXPECT_EQ(lines[60], "");  // quick search wanted

    RecArchivio* again = Make(AFornitori7, "FORNITOR");
    // The history is global and survives a new descriptor; without clearing it, the last check
    // would pass even if nothing were read.
    SearchHistoryTexts.fill(QString());
    LoadDatiArchMono(again);
    EXPECT_TRUE(again->DAT.RicercaInversaOk);
    EXPECT_EQ(again->DAT.NumElemRicerca, 500);
    EXPECT_TRUE(again->DAT.ParGestireRicercaRapidaOk);
    EXPECT_FALSE(again->DAT.VisPagInsAnagOk[3]);
    EXPECT_TRUE(again->DAT.VisPagInsAnagOk[4]);
    EXPECT_EQ(again->DAT.StrRicercaRapida, "COD");
    EXPECT_EQ(again->DAT.NomeFEtichetteDoc, "doc.lab");
    EXPECT_EQ(SearchHistoryTexts[2 * kSearchHistoryPerKind + 36], "ultima");
}

TEST_F(ArchiveOptionsTest, NothingIsReadOrWrittenAfterExitRequested)
{
    writeFile("Dati/Archivi/CLIENTI.DAT", Lines(33, {{22, "7"}}));
    RecArchivio* archive = Make(AClienti7, "CLIENTI");
    ExitRequested = true;
    LoadDatiArchMono(archive);
    EXPECT_EQ(archive->DAT.NumCodFornit, 1);
    archive->DAT.NumCodFornit = 9;
    SaveDatiArchMulti(archive);
    ExitRequested = false;
    // Reading 7 shows that the save of 9 did not reach the file. The flag has to be cleared first,
    // or this load would be skipped too.
    LoadDatiArchMulti(archive);
    EXPECT_EQ(archive->DAT.NumCodFornit, 7);
}

TEST_F(ArchiveOptionsTest, LocalFieldActivationOnlyInMultiUserModeWithTheSetting)
{
    RecArchivio* archive = Make(AClienti7, "CLIENTI");
    SetFields(archive, 2);
    archive->DatiCampi[2].CampoAttivoOk_0Ana1Ric_Def = {true, false};
    const QByteArray local = "\r\n1\r\n1\r\n\r\n";  // field 1: search only; field 2: record window only
    writeFile("Dati/Sys/CLIENTI_c.Dat", local);

    PerUserFieldActivation = true;
    // With the setting alone the file is ignored and the defaults apply, so field 1 keeps its
    // record window although the file turns it off.
    LoadLocalFieldActivation("CLIENTI", 2, archive->DatiCampi);
    EXPECT_EQ(archive->DatiCampi[1].CampoAttivoOk_0Ana1Ric_Att, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(archive->DatiCampi[2].CampoAttivoOk_0Ana1Ric_Att, (std::array<bool, 2>{true, false}));
    archive->DatiCampi[1].CampoAttivoOk_0Ana1Ric_Att = {false, false};
    // Outside multi-user mode this writes nothing, so the two values cleared above stay out of the
    // file.
    SaveCorrispLoc(archive);
    EXPECT_EQ(readFile("Dati/Sys/CLIENTI_c.Dat"), local);

    MultiUserMode = true;
    // Now the file counts. It has two lines per field, record window then search, where 1 means
    // active and an empty line inactive.
    LoadLocalFieldActivation("CLIENTI", 2, archive->DatiCampi);
    EXPECT_EQ(archive->DatiCampi[1].CampoAttivoOk_0Ana1Ric_Att, (std::array<bool, 2>{false, true}));
    EXPECT_EQ(archive->DatiCampi[2].CampoAttivoOk_0Ana1Ric_Att, (std::array<bool, 2>{true, false}));
    archive->DatiCampi[2].CampoAttivoOk_0Ana1Ric_Att = {true, true};
    SaveCorrispLoc(archive);
    EXPECT_EQ(readFile("Dati/Sys/CLIENTI_c.Dat"), "\r\n1\r\n1\r\n1\r\n");
}

TEST_F(ArchiveOptionsTest, ActiveFieldMaps)
{
    RecArchivio* archive = Make(AClienti7, "CLIENTI");
    SetFields(archive, 4);
    archive->DatiCampi[2].CampoAttivoOk_0Ana1Ric_Att[kRecordWindowMode] = false;
    for (int i = 1; i <= 4; ++i)
        archive->DatiCampi[i].CampoAttivoOk_0Ana1Ric_Att[kSearchMode] = false;
    // With field 2 off, the record window has fields 1, 3 and 4. One map leads from field to
    // position, so field 3 gives 2; the other leads from position to field, so position 2 gives 3.
    // A 0 marks an inactive field in the first and a position past the last active one in the
    // second.
    BuildActiveFieldMaps(archive);
    EXPECT_EQ(archive->AritaAtt2_0Ana1Ric[kRecordWindowMode], 3);
    EXPECT_EQ(archive->DatiCampi[2].CorrDaNumAAtt12_0Ana1Ric[kRecordWindowMode], 0);
    EXPECT_EQ(archive->DatiCampi[3].CorrDaNumAAtt12_0Ana1Ric[kRecordWindowMode], 2);
    EXPECT_EQ(archive->DatiCampi[2].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode], 3);
    EXPECT_EQ(archive->DatiCampi[3].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode], 4);
    EXPECT_EQ(archive->DatiCampi[4].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode], 0);
    // No field active in the search: all of them are, and marked so.
    EXPECT_EQ(archive->AritaAtt2_0Ana1Ric[kSearchMode], 4);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(archive->DatiCampi[i].CampoAttivoOk_0Ana1Ric_Att[kSearchMode]);
        EXPECT_EQ(archive->DatiCampi[i].CorrDaNumAAtt12_0Ana1Ric[kSearchMode], i);
        EXPECT_EQ(archive->DatiCampi[i].CorrDaAttANum21_0Ana1Ric[kSearchMode], i);
    }
}

TEST_F(ArchiveOptionsTest, QuickSearchSwitchesItselfOffWithoutValues)
{
    RecArchivio* archive = Make(AClienti7, "CLIENTI");
    archive->Arita = 2;
    archive->DatiCampi[1] = INF_CAMPI{};
    archive->DatiCampi[1].InizioCampo = 1;
    archive->DatiCampi[1].LunghCampo = 3;
    archive->DatiCampi[2].InizioCampo = 4;
    archive->DatiCampi[2].LunghCampo = 3;
    // Quick search uses field 2, which covers characters 4 to 6 of the record.
    archive->DAT.iNcRicRapd = 2;
    archive->DAT.EsisteCampoRicercaRapidaOk = true;
    archive->DAT.ParGestireRicercaRapidaOk = true;
    UpdateQuickSearchEnabled(archive);
    ELEM element;
    // Characters 4 to 6 are blank, so no element has a quick search value and the check switches
    // the option off.
    element.STR_ELEM.set("ABC   ");
    archive->Elements.append(element);
    CheckQuickSearchFieldPresent(archive);
    EXPECT_FALSE(archive->DAT.ParGestireRicercaRapidaOk);
    EXPECT_FALSE(archive->DAT.GestRicercaRapidaOk);

    // The check cleared the wanted flag itself, so it must be set again before the enabled state
    // is worked out.
    archive->DAT.ParGestireRicercaRapidaOk = true;
    UpdateQuickSearchEnabled(archive);
    element.STR_ELEM.set("ABCX  ");
    // The blank element is still listed; one element with a value in the field is enough.
    archive->Elements.append(element);
    CheckQuickSearchFieldPresent(archive);
    EXPECT_TRUE(archive->DAT.GestRicercaRapidaOk);
}

TEST_F(ArchiveOptionsTest, FieldTablesAreFoundIgnoringCase)
{
    writeFile("Dati/Archivi/c_provincia.TAB", "MI\r\n");
    TINF_CAMPI fields;
    ClearFieldDefinitions(fields);
    EXPECT_TRUE(fields[240].CampoAttivoOk_0Ana1Ric_Att[kSearchMode]);
    fields[3].NFTAB = "C_Provincia";
    fields[240].NFTAB = "c_provincia";
    fields[5].NFTAB = "Missing";
    // A true left from before must be cleared when the table is not found, so the check has to
    // write both outcomes.
    fields[5].EsisteTabOk = true;
    CheckAllFieldTablesExist(fields);
    EXPECT_TRUE(fields[3].EsisteTabOk);
    EXPECT_TRUE(fields[240].EsisteTabOk);
    EXPECT_FALSE(fields[5].EsisteTabOk);
    EXPECT_FALSE(CheckFieldTableExists(fields, 1));
}

TEST_F(ArchiveOptionsTest, AutomaticBarcodeStartsFromTheSharedLastBarcodeInMultiUserMode)
{
    writeFile("Dati/Archivi/ARTICOLI.DAT", Lines(33, {{17, "1"}, {18, "2"}, {19, " 2.10005000000000E+0007"}}));
    RecArchivio* archive = Make(AArticoli78, "ARTICOLI");
    SetFields(archive, 3);
    ResetArchiveOptions(archive);
    ResetArchiveOptions(archive);
    ASSERT_TRUE(archive->DAT.InsCodBarAutoOk);
    ASSERT_EQ(archive->DAT.UltimoCodBar, 21000000);

    double single = archive->DAT.UltimoCodBar;
    // In single-user mode the search starts from the value passed in, 21000000; the 21000500 in
    // the file plays no part.
    EXPECT_TRUE(NextAutomaticBarcode(archive, single));
    EXPECT_LT(single, 21000100);

    MultiUserMode = true;
    EXPECT_TRUE(NextAutomaticBarcode(archive, archive->DAT.UltimoCodBar));
    EXPECT_GT(archive->DAT.UltimoCodBar, 21000500);
    EXPECT_LT(archive->DAT.UltimoCodBar, 21000600);
}

TEST_F(ArchiveOptionsTest, NewUserArchiveDescriptorHasTheDefaults)
{
    ArchiveDescriptor archive;
    // The name is left empty, so it has to be set before files named after the archive are loaded
    // or saved.
    NewUserArchiveDescriptor(archive);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->TipoArc7, APersonale78);
    EXPECT_EQ(archive->NUMARCH, 0);
    EXPECT_TRUE(archive->NOME_ARCH7.isEmpty());
    EXPECT_EQ(archive->DAT.NumElemRicerca, 3000);
    EXPECT_EQ(archive->DAT.UltimoCodBar, 21000000);
    EXPECT_TRUE(archive->DatiCampi[1].CampoAttivoOk_0Ana1Ric_Def[kRecordWindowMode]);
    FreeArchiveDescriptor(archive);
}

}  // namespace
}  // namespace zel
