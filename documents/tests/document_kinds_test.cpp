/*
 * Checks the names, numbers and texts that depend on the current document: its kind, year, series
 * and number, which are held in globals. The tests set these globals and compare what the
 * functions derive from them, such as file names, titles, lock keys and PDF names. The kind must
 * be set before the series, because the current series is stored per kind in the slot that
 * GetDocumentKindSlot gives. The same slot indexes SeriesCounts, ProposedSeriesIndexes and
 * SeriesNames, so a test that fills these arrays directly must use the slot and not the kind.
 */
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/program_folders.h"
#include "documents/detail_form.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <QFile>
#include <QFileInfo>

namespace zel {
namespace {

class DocumentKindsTest : public test::ProgramFolderTest {
protected:
    // The log that the kind functions write to when they meet a kind they do not know.
    QString debugLog() const { return QString::fromLatin1(readFile(QStringLiteral("Dati/Sys/DebugMess.dat"))); }
};

// The slot is not the kind minus one: kind 1 has slot 2, kind 2 has slot 1 and kind 4 has slot 0.
// Arrays held per kind depend on this order, and the tests below use its numbers directly.
TEST_F(DocumentKindsTest, EachKindHasItsOwnFacts)
{
    struct Case {
        int kind;
        const char* prefix;
        char letter;
        const char* answers;
        const char* lockKey;
        const char* parameters;
        int slot;
        QColor colour;
        bool sales, purchase, destination;
    };
    const Case cases[] = {
        {1, "FT", 'F', "RisFat", "KeyFat", "SysFat", 2, QColor(255, 255, 255), true, false, true},
        {2, "DT", 'D', "RisDdT", "KeyDdT", "SysDdt", 1, QColor(255, 255, 232), true, false, true},
        {3, "OC", 'O', "RisOrC", "KeyOrC", "SysOrCl", 6, QColor(225, 237, 211), true, false, true},
        {4, "PR", 'P', "RisPre", "KeyPre", "SysPre", 0, QColor(225, 237, 211), true, false, true},
        {5, "FF", 'F', "RisDoF", "KeyDoF", "SysFatFo", 3, QColor(230, 239, 251), false, true, false},
        {6, "DF", 'D', "RisDFo", "KeyDFo", "SysDdtFo", 4, QColor(230, 239, 251), false, true, true},
        {7, "OF", 'O', "RisOrF", "KeyOrF", "SysOrFo", 5, QColor(230, 239, 251), false, true, true},
        // The retail sale shares every name, file and slot of the sales invoice, but has no destination.
        {30, "FT", 'F', "RisFat", "KeyFat", "SysFat", 2, QColor(255, 255, 255), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Most of the functions below take no argument and read this global;
        // GetDocumentParameterStem is given the kind instead.
        CurrentDocumentKind = c.kind;
        EXPECT_EQ(GetDocumentKindPrefix(), c.prefix);
        EXPECT_EQ(GetDocumentFileStem(), QString::fromLatin1(c.prefix) + "_");
        EXPECT_EQ(GetDocumentKindLetter(), QChar::fromLatin1(c.letter));
        EXPECT_EQ(GetDocumentKindResName(), c.answers);
        EXPECT_EQ(GetDocumentLockKeyPrefix(), c.lockKey);
        EXPECT_EQ(GetDocumentParameterStem(c.kind), c.parameters);
        EXPECT_EQ(GetDocumentKindSlot(), c.slot);
        EXPECT_EQ(GetDocumentKindColor(), c.colour);
        EXPECT_EQ(IsSalesDocument(), c.sales);
        EXPECT_EQ(IsPurchaseDocument(), c.purchase);
        EXPECT_EQ(IsKindWithDestination(), c.destination);
    }
    // An unknown kind is answered with the quote's values and a log line. An empty log shows that
    // no kind in the table got its value through that fallback.
    EXPECT_TRUE(debugLog().isEmpty());
}

// Kind 9 does not exist. The functions answer as for the quote, kind 4 (slot 0, "PR", "KeyPre"),
// and log it.
TEST_F(DocumentKindsTest, AnUnknownKindLogsAndFallsBack)
{
    CurrentDocumentKind = 9;
    EXPECT_EQ(GetDocumentKindSlot(), 0);
    EXPECT_EQ(GetDocumentKindPrefix(), "PR");
    EXPECT_EQ(GetDocumentKindLetter(), QChar(u'P'));
    EXPECT_EQ(GetDocumentKindResName(), "RisPre");
    EXPECT_EQ(GetDocumentLockKeyPrefix(), "KeyPre");
    EXPECT_EQ(GetDocumentParameterStem(9), "SysPre");
    EXPECT_EQ(GetDocumentKindGroupName(9), "Preventivi");
    // The last argument is the value for a kind that is not in the list.
    EXPECT_EQ(SelectByDocumentKind(4, 3, 2, 5, 6, 7, 99), 99);
    // The tag has one character for the kind: 9 gives "ED9", while 30, which has two digits, gives
    // "EDX".
    EXPECT_EQ(GetEdiDocumentTag(), "ED9");
    CurrentDocumentKind = 30;
    EXPECT_EQ(GetEdiDocumentTag(), "EDX");
    const QString log = debugLog();
    // The marks T, T2 and T3 tell the messages apart, and each message carries the fallback value
    // that was returned: slot 0, letter P and prefix KeyPre.
    EXPECT_TRUE(log.contains("Attenzione! Il tipo documento non corrisponde (T=9 n=0)")) << log.toStdString();
    EXPECT_TRUE(log.contains("Attenzione! Il tipo documento non corrisponde (T2=9 c=P)"));
    EXPECT_TRUE(log.contains("Attenzione! Il tipo documento non corrisponde (T3=9 s=KeyPre)"));
}

TEST_F(DocumentKindsTest, NamesAndTitlesByKind)
{
    CurrentDocumentKind = 5;
    // For a purchase invoice the title depends on the subtype in the header: 11 is immediate and 2
    // deferred.
    CurrentDocumentHeader.REC.TipoDocForn2 = 11;
    EXPECT_EQ(GetDocumentKindTitleWithMode(), "Fatture di Acquisto Immediata");
    CurrentDocumentHeader.REC.TipoDocForn2 = 2;
    EXPECT_EQ(GetDocumentKindTitleWithMode(), "Fatture di Acquisto Differita");
    EXPECT_EQ(GetDocumentSubtypeName(10), "Fattura Differita");
    EXPECT_EQ(GetDocumentSubtypeName(1), "Ddt acquisto");
    EXPECT_EQ(GetDocumentSubtypeName(7), "Fattura");
    EXPECT_EQ(GetCreditNoteCaption(), "Nota di Credito");
    CurrentDocumentKind = 6;
    EXPECT_EQ(GetCreditNoteCaption(), "DdT di Reso");
    // Kind 6 loses a text that contains a pipe; kind 3, below, keeps the same text unchanged.
    EXPECT_EQ(DropPipeTextForKind("a|b"), "");
    CurrentDocumentKind = 3;
    EXPECT_EQ(GetCreditNoteCaption(), "");
    EXPECT_EQ(GetDocumentKindTitleWithMode(), "Ordini Clienti");
    EXPECT_EQ(DropPipeTextForKind("a|b"), "a|b");
    EXPECT_EQ(GetDocumentKindGroupName(30), "Fatture");
    // The argument chooses the table: -1 the one of phase types, 0 the phases without a number,
    // and 4 puts that number into the name. The ending is the answers name of kind 3, still
    // current here.
    EXPECT_EQ(GetProductionPhaseTableName(-1), "TpLav_RisOrC");
    EXPECT_EQ(GetProductionPhaseTableName(0), "Fasi_RisOrC");
    EXPECT_EQ(GetProductionPhaseTableName(4), "Fasi_4_RisOrC");
}

TEST_F(DocumentKindsTest, SeriesLettersReadAndPrint)
{
    // Only the first character counts, in either case, so "L7" reads as L. Letters past L stop at
    // 11, as "z" does. A blank or a sign in front is not skipped and gives 0, so " B" is read as A
    // and not as B.
    const std::pair<const char*, int> letters[] = {{"c", 2}, {"C", 2}, {"z", 11}, {"", 0}, {" B", 0}, {"-", 0}, {"L7", 11}};
    for (const auto& [text, index] : letters)
        EXPECT_EQ(SeriesIndexFromLetter(text), index) << text;
    // Printing treats numbers out of range differently from reading: 12 does not stop at L but
    // gives A, as -1 does.
    const std::pair<int, char> printed[] = {{0, 'A'}, {1, 'B'}, {11, 'L'}, {12, 'A'}, {-1, 'A'}};
    for (const auto& [index, letter] : printed)
        EXPECT_EQ(SeriesLetterFromIndex(index), QChar::fromLatin1(letter)) << index;
    EXPECT_EQ(NormalizeSeriesLetter("d"), QChar(u'D'));
}

TEST_F(DocumentKindsTest, SeriesOfAKindWithOneAndWithSeveralSeries)
{
    // Kind 2 uses slot 1 in the arrays below.
    CurrentDocumentKind = 2;
    SeriesCounts[1] = 1;
    // With a single series the proposed index is ignored and the default stays 0.
    ProposedSeriesIndexes[1] = 3;
    SetCurrentSeriesIndex(0);
    EXPECT_TRUE(HasSingleSeries());
    EXPECT_EQ(GetDefaultSeriesIndex(), 0);
    EXPECT_EQ(FormatSeriesSuffix(), "");
    EXPECT_EQ(FormatSeriesSuffixIfMany(), "");
    EXPECT_EQ(GetSeriesLetterIfMany(), "");
    EXPECT_EQ(FormatSeriesCaption(), "");

    SeriesCounts[1] = 3;
    EXPECT_EQ(GetLastSeriesIndex(), 2);
    EXPECT_EQ(GetDefaultSeriesIndex(), 3);
    EXPECT_EQ(FormatSeriesSuffix(), "");  // index 0 has no suffix even with several series
    EXPECT_EQ(FormatSeriesSuffixIfMany(), "/A");
    EXPECT_EQ(GetSeriesLetterIfMany(), "");
    // A series without a name is called "Bollettario" and its letter. Once SeriesNames has a name
    // for it, that name is used instead.
    EXPECT_EQ(FormatSeriesCaption(), " (bollettario Bollettario A)");
    SeriesNames[1][1] = "Reso";
    SetCurrentSeriesByLetter("b");
    EXPECT_EQ(FormatSeriesSuffix(), "/B");
    EXPECT_EQ(GetSeriesLetterIfMany(), "B");
    EXPECT_EQ(FormatSeriesCaption(), " (bollettario Reso)");

    // The index is stored as given and read clamped; counts are read clamped to 1..12.
    EXPECT_EQ(SetCurrentSeriesIndex(15), 1);
    // The setter returned 1 just above: the index it replaced, that of series B.
    EXPECT_EQ(CurrentSeriesIndexes[1], 15);
    EXPECT_EQ(GetCurrentSeriesIndex(), 11);
    SeriesCounts[1] = 40;
    EXPECT_EQ(GetSeriesCount(), 12);
    SeriesCounts[1] = 0;
    EXPECT_EQ(GetSeriesCount(), 1);
    SetSeriesCount(1);
    // Going back to one series also clears the proposed index, which was 3 until here.
    EXPECT_EQ(ProposedSeriesIndexes[1], 0);
}

TEST_F(DocumentKindsTest, ARestoredContextGetsBackKindYearSeriesAndNumber)
{
    // One entry for each of the seven slots, with the full twelve series, so the indexes 2 and 5
    // used below exist for both kinds.
    SeriesCounts = {12, 12, 12, 12, 12, 12, 12};
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(2);
    CurrentDocumentNumber = 15;
    CurrentDocumentHeader.REC.DestFattNom1 = "Rossi";
    RecDocContext context;
    SaveDocumentContext(context);
    RecParamDocAus withData;
    SaveDocumentContextWithData(withData);

    // Everything the contexts hold is changed, the kind included, so a value that is not restored
    // shows up.
    CurrentDocumentKind = 4;
    CurrentDocumentYear = 2023;
    SetCurrentSeriesIndex(5);
    CurrentDocumentNumber = 3;
    CurrentDocumentHeader.REC.DestFattNom1 = "Bianchi";
    RestoreDocumentContext(context);
    EXPECT_EQ(CurrentDocumentKind, 1);
    EXPECT_EQ(CurrentDocumentYear, 2024);
    EXPECT_EQ(GetCurrentSeriesIndex(), 2);
    EXPECT_EQ(CurrentDocumentNumber, 15);
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Bianchi");  // the plain context keeps no data
    // The series is remembered per kind. Restoring the invoice's series 2 must not touch the 5 set
    // for the quotes, which appears again as soon as the kind is switched back.
    CurrentDocumentKind = 4;
    EXPECT_EQ(GetCurrentSeriesIndex(), 5);  // the quotes kept their own series

    // This context also holds the document's data, so the customer name returns to what it was
    // when saved, although the header was overwritten since.
    RestoreDocumentContextWithData(withData);
    EXPECT_EQ(CurrentDocumentKind, 1);
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Rossi");
    EXPECT_EQ(CurrentDocumentNumber, 15);
}

// The form is number/year/series - rest, and the parts after the number may be missing. A dash in
// front is dropped, and the text is split at the first " - " after that, so "Verdi - Srl" stays
// whole.
TEST_F(DocumentKindsTest, ReferenceTextsSplitIntoNumberYearSeriesAndRest)
{
    struct Case {
        const char* text;
        const char* number;
        const char* year;
        const char* series;
        const char* rest;
    };
    // In the last case the ten characters kept after the first "/" are "2024/CDEFG", which is why
    // the series comes out as CDEFG and the remaining letters are lost.
    const Case cases[] = {
        {"15/2023/B - Rossi", "15", "2023", "B", "Rossi"},
        {"15", "15", "", "", ""},
        {" -15/2022 - Verdi - Srl", "15", "2022", "", "Verdi - Srl"},
        // The year part is cut to 10 characters after the first "/", the series part after that.
        {"7/2024/CDEFGHIJKLMNO", "7", "2024", "CDEFG", ""},
    };
    for (const Case& c : cases) {
        const DocumentReferenceParts parts = SplitDocumentReferenceText(c.text);
        EXPECT_EQ(parts.number, c.number) << c.text;
        EXPECT_EQ(parts.year, c.year) << c.text;
        EXPECT_EQ(parts.series, c.series) << c.text;
        EXPECT_EQ(parts.rest, c.rest) << c.text;
    }
}

TEST_F(DocumentKindsTest, ApplyingAReferenceTextSetsYearAndSeries)
{
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2020;
    // Neither the year 2020 nor series 4 appears in the texts, so the values found below must come
    // from them.
    SetCurrentSeriesIndex(4);
    QString number, rest;
    ApplyDocumentReferenceText("15/2023/B - Rossi", number, rest);
    EXPECT_EQ(number, "15");
    EXPECT_EQ(rest, "Rossi");
    EXPECT_EQ(CurrentDocumentYear, 2023);
    EXPECT_EQ(GetCurrentSeriesIndex(), 1);

    // A year that is not a number is reported and leaves the year; no series part means A.
    ApplyDocumentReferenceText("16/anno", number, rest);
    // The year stays at 2023 from the call before, while the series goes back from B to A.
    EXPECT_EQ(CurrentDocumentYear, 2023);
    EXPECT_EQ(GetCurrentSeriesIndex(), 0);
    EXPECT_TRUE(dialogs().texts().join("|").contains("Valore numerico errato (anno)")) << dialogs().texts().join("|").toStdString();
}

TEST_F(DocumentKindsTest, SmallTextHelpers)
{
    // Zero gives an empty text and not "00", and numbers of more than two digits are not cut.
    EXPECT_EQ(FormatTwoDigitNumber(0), "");
    EXPECT_EQ(FormatTwoDigitNumber(5), "05");
    EXPECT_EQ(FormatTwoDigitNumber(123), "123");
    EXPECT_EQ(FormatNumberPair("/", 3, 2024), "3/2024");
    // The number before 1 would be 0, which is no document, so 1 is kept.
    EXPECT_EQ(PreviousNumberIf(1, true), 1);
    EXPECT_EQ(PreviousNumberIf(8, true), 7);
    EXPECT_EQ(PreviousNumberIf(8, false), 8);
    // The upper limit is 9999: the next number up already gives the default.
    EXPECT_EQ(ValidPositiveOrDefault(10000, 3), 3);
    EXPECT_EQ(ValidPositiveOrDefault(9999, 3), 9999);
    // The blanks outside and the dash are removed, but the blank that followed the dash stays.
    EXPECT_EQ(TrimLeadingDash(" - abc "), " abc");
    // Returns the third field and drops what follows it.
    EXPECT_EQ(SplitTripleField("a|b|c|d"), "c");
}

TEST_F(DocumentKindsTest, PdfAndPeriodTitlesKeepFileNameCharacters)
{
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    // Kind 1 uses slot 2.
    SeriesCounts[2] = 3;
    SetCurrentSeriesIndex(1);
    PdfExportPrefix = "Doc";
    DocumentParameters.AlphanumericNumbering = false;
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.NomeDoc = "Fattura";
    h.NUM_FATT = 7;
    h.DestFattNom1 = "Rossi & C. S.r.l.";
    h.DGG = 3;
    h.DMM = 9;
    h.DAA = 2024;
    // One blank between parts; the earlier form, padded, still named to find PDFs made then.
    EXPECT_EQ(BuildDocumentPdfTitle(0), "Doc Fattura 24 B 07 Rossi C Srl 03 09 24");
    // A number other than 0 is added to the document number as "-m2". In the customer name "&" and
    // the dots are dropped; the older form keeps the blanks from both sides of "&", and pads the
    // number to five characters.
    EXPECT_EQ(BuildDocumentPdfTitle(2), "Doc Fattura 24 B 07-m2 Rossi C Srl 03 09 24");
    EXPECT_EQ(OlderDocumentPdfTitle(0), "Doc Fattura 24 B    07 Rossi  C Srl 03 09 24");
    EXPECT_EQ(OlderDocumentPdfTitle(2), "Doc Fattura 24 B    07-m2 Rossi  C Srl 03 09 24");
    // No prefix and a number shorter than its field: no run of blanks.
    SetCurrentSeriesIndex(0);
    // With no prefix the title must start with the document name, without a blank in front.
    PdfExportPrefix = "";
    h.DestFattNom1 = "Tipografia Rossi";
    EXPECT_EQ(BuildDocumentPdfTitle(0), "Fattura 24 A 07 Tipografia Rossi 03 09 24");
    EXPECT_EQ(OlderDocumentPdfTitle(0), "Fattura 24 A    07 Tipografia Rossi 03 09 24");
    // The document's PDF: the one made under the earlier name is still found, the new name wins.
    DocPdfFolder = path(QStringLiteral("DocPdf"));
    // Just the PDF with the padded name exists at this point, so that one is returned.
    writeFile(QStringLiteral("DocPdf/Fattura 24 A    07 Tipografia Rossi 03 09 24.pdf"), "%PDF old");
    EXPECT_EQ(QFileInfo(BuildDocumentPdfPath()).fileName(),
              QStringLiteral("Fattura 24 A    07 Tipografia Rossi 03 09 24.pdf"));
    writeFile(QStringLiteral("DocPdf/Fattura 24 A 07 Tipografia Rossi 03 09 24.pdf"), "%PDF new");
    // Both files exist now and the current name is chosen.
    EXPECT_EQ(QFileInfo(BuildDocumentPdfPath()).fileName(), QStringLiteral("Fattura 24 A 07 Tipografia Rossi 03 09 24.pdf"));
    QFile::remove(path(QStringLiteral("DocPdf/Fattura 24 A 07 Tipografia Rossi 03 09 24.pdf")));
    QFile::remove(path(QStringLiteral("DocPdf/Fattura 24 A    07 Tipografia Rossi 03 09 24.pdf")));
    // With neither file there, the path returned is the one a new PDF is to get.
    EXPECT_EQ(QFileInfo(BuildDocumentPdfPath()).fileName(), QStringLiteral("Fattura 24 A 07 Tipografia Rossi 03 09 24.pdf"));
    SetCurrentSeriesIndex(1);
    PdfExportPrefix = "Doc";
    h.DestFattNom1 = "Rossi & C. S.r.l.";
    // The number is now the text in ALFN_FATT2, which loses its "/" in the title, and the series
    // letter is left out. With flag 641 set, underscores take the place of the blanks.
    DocumentParameters.AlphanumericNumbering = true;
    h.ALFN_FATT2 = "7/PA";
    PersonalisationFlag(641) = true;
    EXPECT_EQ(BuildDocumentPdfTitle(0), "Doc_Fattura_24_7PA_Rossi_C_Srl_03_09_24");
    EXPECT_EQ(OlderDocumentPdfTitle(0), "Doc_Fattura_24__7PA_Rossi__C_Srl_03_09_24");

    // Values up to 12 are months and those above are quarters: 14 is 12 + 2, the second quarter.
    // The period title keeps its run of blanks and takes no underscores, although flag 641 is
    // still set.
    EXPECT_EQ(BuildPeriodTitle("", "", 12), "Doc Fattura 24 B   Dicembre");
    EXPECT_EQ(BuildPeriodTitle("", "", 14), "Doc Fattura 24 B   II Trimestre");
    // When two dates are given they replace the month or quarter, written without slashes.
    EXPECT_EQ(BuildPeriodTitle("01/02/24", "05/02/24", 0), "Doc Fattura 24 B   da 010224 a 050224");
}

TEST_F(DocumentKindsTest, FileNamesOfTheKindYearAndSeries)
{
    ArchiveRootFolder = path("Dati/");
    CurrentDocumentKind = 30;
    CurrentDocumentYear = 2024;
    SeriesCounts[2] = 2;
    SetCurrentSeriesIndex(0);
    // The name is made of the stem, the year in two digits, the series letter and a 0. The copy's
    // file has the same name with the last letter of the extension replaced by "_".
    EXPECT_EQ(BuildDocumentFileName("KEY", false), path("Dati/FT_24A0.KEY"));
    EXPECT_EQ(BuildDocumentFileName("KEY", true), path("Dati/FT_24A0.KE_"));
    // The parameter file has the series letter but no year, so it serves the series in all years.
    EXPECT_EQ(GetDocumentParamsFileName(1), path("Dati/SysFatA.dat"));
    EXPECT_EQ(GetDocumentNamesTableFile(), "NomiDoc_FTA.tab");
    CurrentDocumentKind = 7;
    // The year is cut to its last two digits, so 2105 gives 05.
    CurrentDocumentYear = 2105;
    SetCurrentSeriesIndex(1);
    SameHeaderExtraDataTables = false;
    EXPECT_EQ(BuildDocumentFileName("DTT", true), path("Dati/OF_05B0.DT_"));
    SeriesCounts[5] = 2;
    EXPECT_EQ(BuildDocumentFileName("DTT", false), path("Dati/OF_05B0.DTT"));
    // With separate tables the name has the kind's answers name, the number in two digits and the
    // series letter. When the tables are shared, below, kind and series drop out and the name is
    // RisDoc03.tab.
    EXPECT_EQ(GetAnswersTableFile(3), "RisOrF03B.tab");
    SameHeaderExtraDataTables = true;
    EXPECT_EQ(GetAnswersTableFile(3), "RisDoc03.tab");
}

}  // namespace
}  // namespace zel
