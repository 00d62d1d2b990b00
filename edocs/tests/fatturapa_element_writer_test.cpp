/*
 * Checks the functions that turn single values into lines of the FatturaPA file and collect the
 * messages of a run. Most of them work on a FatturaPAWriterState, which gathers the written lines,
 * the messages, the error count and the current section, so a fresh state restarts the numbering
 * at 1 and a shared one carries it on. A faulty value is usually still written, cut or blank, next
 * to its error, and the tests compare both sides. Number and date formats also depend on global
 * settings, which the tests set first. The last test pins the order of the choice lists, since
 * choices are looked up by index.
 */
#include "edocs/fatturapa_element_writer.h"

#include "core/dates.h"
#include "core/format_codes.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/tests/fatturapa_test_helpers.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

using FatturaPAElementWriterTest = test::ProgramFolderTest;

// Wraps the line in a root element, because a parser takes a whole document and not a fragment.
// The root declares the prefix p, without which its own name could not be resolved.
bool ParsesAsElement(const QString& line)
{
    return test::ParsesAsXml({QStringLiteral("<p:FatturaElettronica xmlns:p=\"urn:x\">"), line,
                              QStringLiteral("</p:FatturaElettronica>")});
}

TEST_F(FatturaPAElementWriterTest, ValuesAreFoldedEscapedTrimmedCheckedAndCut)
{
    // Five characters over the limit of 80 used below. The error quotes all 85, while the element
    // keeps the first 80.
    const QString long85 = QString(85, QLatin1Char('x'));
    struct Case {
        bool mandatory;
        QString tag;
        QString value;
        // Both limits are inclusive and count the escaped text, not what the user typed. A value
        // below the minimum is written unchanged, one above the maximum is cut.
        int min, max;
        QStringList lines;   // written, trimmed
        QStringList errors;  // after the run
    };
    const Case cases[] = {
        // "&amp;" counts five: the escaped text is 30 long and fits 30..30.
        {true, "Denominazione", "Società & C. <Roma>", 30, 30,
         {"<Denominazione>Societa' &amp; C. &lt;Roma&gt;</Denominazione>"}, {}},
        {true, "Comune", "Città", 1, 60, {"<Comune>Citta'</Comune>"}, {}},
        {true, "Comune", "perché più così è", 1, 60, {"<Comune>perche' piu' cosi e'</Comune>"}, {}},
        // Capitals fold as the small letters; an accent written apart is one letter with its vowel.
        {true, "Causale", "PERCHÉ PIÙ CITTÀ È", 1, 200, {"<Causale>PERCHE' PIU' CITTA' E'</Causale>"}, {}},
        {true, "Causale", "perche\u0301", 1, 200, {"<Causale>perche'</Causale>"}, {}},
        // Controls are blanks; the rest of Latin-1 is written as it is, what lies beyond as its plain text.
        {true, "Causale", "a\tb\r\nc’d", 1, 200, {"<Causale>a b  c'd</Causale>"}, {}},
        {true, "Descrizione", "€ 10 – «Müller» “ok”… ñ ß ÿ", 1, 1000,
         {"<Descrizione>EUR 10 - «Müller» \"ok\"... ñ ß ÿ</Descrizione>"}, {}},
        {true, "Comune", "ŁÓDŹ Český ﬁore", 1, 60, {"<Comune>LÓDZ Ceský fiore</Comune>"}, {}},
        // Characters without a plain equivalent are blanks, as every character the file cannot carry,
        // and the warning names them with the element.
        {true, "Descrizione", "北京 😀", 1, 1000, {"<Descrizione></Descrizione>"},
         {"Attenzione! -> 9.9 - Il dato Descrizione ha caratteri che la Fattura Elettronica non ammette, scritti "
          "come spazi: 北京😀",
          "1 -> 9.9 - Dato obbligatorio -> Descrizione"}},
        {true, "Descrizione", "Vite Ω 4 Ж mm", 1, 1000, {"<Descrizione>Vite   4   mm</Descrizione>"},
         {"Attenzione! -> 9.9 - Il dato Descrizione ha caratteri che la Fattura Elettronica non ammette, scritti "
          "come spazi: ΩЖ"}},
        {true, "Denominazione", " \t\r\n\x01 ", 1, 80, {"<Denominazione></Denominazione>"},
         {"1 -> 9.9 - Dato obbligatorio -> Denominazione"}},
        {false, "Titolo", " \t\r\n ", 2, 10, {}, {}},
        {true, "Denominazione", long85, 1, 80, {"<Denominazione>" + QString(80, QLatin1Char('x')) + "</Denominazione>"},
         {"1 -> 9.9 - Dimensione max errata -> Denominazione (" + long85 + ") [1...80]"}},
        {true, "IdPaese", "I", 2, 2, {"<IdPaese>I</IdPaese>"},
         {"1 -> 9.9 - Dimensione minima errata -> IdPaese (I) [2...2]"}},
        {false, "Prova", "AB", 10, 4, {"<Prova>AB</Prova>"},
         {"1 -> 9.9 - Dimensione minima errata -> Prova (AB) [10...4]",
          "2 -> 9.9 - Dimensioni min > max -> Prova (AB) [10...4]"}},
        // The cut never splits an entity: "ABCD&amp;" cut at five keeps "ABCD".
        {true, "Codice", "ABCD&", 1, 5, {"<Codice>ABCD</Codice>"},
         {"1 -> 9.9 - Dimensione max errata -> Codice (ABCD&amp;) [1...5]"}},
        {true, "Codice", "A&B<C", 1, 7, {"<Codice>A&amp;B</Codice>"},
         {"1 -> 9.9 - Dimensione max errata -> Codice (A&amp;B&lt;C) [1...7]"}},
    };
    // Each case gets its own state, so the expected messages can start from number 1 whatever the
    // case before produced.
    for (const Case& c : cases) {
        FatturaPAWriterState state;
        // The section number appears in every message, warnings included, which is why the
        // expected texts carry 9.9.
        state.currentSection = QStringLiteral("9.9");
        // The two calls differ for blank values: the mandatory one writes an empty element and
        // reports an error, the optional one writes nothing and stays silent, as the Titolo case
        // shows.
        if (c.mandatory)
            WriteMandatoryXmlElement(state, 8, c.tag, c.value, c.min, c.max);
        else
            WriteOptionalXmlElement(state, 8, c.tag, c.value, c.min, c.max);
        EXPECT_EQ(test::TrimmedLines(state.xmlLines), c.lines) << c.value.toStdString();
        EXPECT_EQ(state.errorLines, c.errors) << c.value.toStdString();
        // Warnings share the list with the errors but are not counted. The case with two
        // unwritable words has two messages, one of them a warning, so the count must be 1.
        EXPECT_EQ(state.errorCount, c.errors.size() - c.errors.filter(QStringLiteral("Attenzione!")).size());
        for (const QString& line : state.xmlLines) {
            // The comparison above works on trimmed lines, so the indent of 8 needs its own check
            // here.
            EXPECT_TRUE(line.startsWith(QString(8, QLatin1Char(' ')) + '<'));
            EXPECT_TRUE(ParsesAsElement(line)) << line.toStdString();
        }
    }
    // What a plain cut at five characters would have written.
    EXPECT_FALSE(ParsesAsElement(QStringLiteral("<Codice>ABCD&</Codice>")));

    // CheckXmlValueLength changes the string it is given. The 19 characters grow by 1 for the
    // folded accent, 4 for the ampersand and 3 for each angle bracket, which makes 30.
    QString value = QStringLiteral("Società & C. <Roma>");
    FatturaPAWriterState state;
    CheckXmlValueLength(state, QStringLiteral("Denominazione"), value, 1, 80);
    EXPECT_EQ(value.size(), 30);
}

TEST_F(FatturaPAElementWriterTest, ErrorsAreNumberedWarningsAreNotAndTheSectionStaysAfterABlockCloses)
{
    // The closing tag is added as a plain line and leaves the section alone, so the warning and
    // the second error still report 1.1.1. The warning takes no number, hence the next error is 2
    // and not 3.
    FatturaPAWriterState state;
    OpenXmlSection(state, 6, QStringLiteral("<IdTrasmittente>"), QStringLiteral("1.1.1"));
    AddXmlError(state, QStringLiteral("primo"));
    AddXmlLine(state, 6, QStringLiteral("</IdTrasmittente>"));
    AddXmlWarning(state, QStringLiteral("avviso"));
    AddXmlValueError(state, QStringLiteral("Dimensione max errata"), QStringLiteral("Email"), QStringLiteral("a@b"), 7,
                     256);
    EXPECT_EQ(state.xmlLines, QStringList({"      <IdTrasmittente>", "      </IdTrasmittente>"}));
    EXPECT_EQ(state.errorLines, QStringList({"1 -> 1.1.1 - primo", "Attenzione! -> 1.1.1 - avviso",
                                             "2 -> 1.1.1 - Dimensione max errata -> Email (a@b) [7...256]"}));
    EXPECT_EQ(state.errorCount, 2);
}

TEST_F(FatturaPAElementWriterTest, NumbersHaveNoSeparatorsAndAPointAndTheSeparatorModeIsRestored)
{
    // A known starting value, so that the check after the loop can tell whether formatting left
    // the global changed.
    ThousandsSeparatorMode = 0;
    struct Case {
        int code;
        bool blankIfZero;
        double value;
        const char* text;
    };
    // Code 12 gives two decimals and code 0 none, while code 32 gives at least two and keeps a
    // third when there is one: 3.125 stays, 10 becomes 10.00. The flag turns a zero into an empty
    // text and leaves other values alone.
    const Case cases[] = {
        {12, false, 1250.5, "1250.50"},  {12, false, 1234567.891, "1234567.89"}, {0, false, 12.4, "12"},
        {0, true, 1234, "1234"},         {32, false, 3.125, "3.125"},            {32, false, 10, "10.00"},
        {12, true, 0, ""},               {12, false, 0, "0.00"},                 {12, false, -5, "-5.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFatturaPANumber(c.code, c.blankIfZero, c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(ThousandsSeparatorMode, 0);

    // The range 0 to 100 is tested on the rounded figure, so 100.004 passes as 100.00 and 100.01
    // fails. A value out of range is still returned as text. No section is open here, which leaves
    // the double space in the messages.
    FatturaPAWriterState state;
    EXPECT_EQ(CheckXmlPercent(state, false, 100), "100.00");
    EXPECT_EQ(CheckXmlPercent(state, true, 0), "");
    EXPECT_EQ(CheckXmlPercent(state, false, 100.004), "100.00");  // as written: no error
    EXPECT_EQ(state.errorCount, 0);
    EXPECT_EQ(CheckXmlPercent(state, false, 100.01), "100.01");
    EXPECT_EQ(CheckXmlPercent(state, false, -1), "-1.00");
    EXPECT_EQ(state.errorLines, QStringList({"1 ->  - Valore della percentuale errato (100.01)",
                                             "2 ->  - Valore della percentuale errato (-1.00)"}));

    // A decimal comma is accepted. Text that is no number gives 0 plus an error, so a caller
    // cannot tell it from a real zero by the result alone. The number 3 follows the two percent
    // errors in the same state.
    EXPECT_DOUBLE_EQ(ParseXmlNumber(state, QStringLiteral("2")), 2);
    EXPECT_DOUBLE_EQ(ParseXmlNumber(state, QStringLiteral("1,5")), 1.5);
    EXPECT_EQ(state.errorCount, 2);
    EXPECT_DOUBLE_EQ(ParseXmlNumber(state, QStringLiteral("due")), 0);
    EXPECT_EQ(state.errorLines.last(), "3 ->  - Valore numerico errato");
}

TEST_F(FatturaPAElementWriterTest, DatesAndDateTimesFollowTheGeneration)
{
    // Generation 0 ends the date and time with a Z and picks the first of two values; generation 2
    // drops the Z and picks the second.
    FatturaPAFormatGeneration = 0;
    EXPECT_EQ(FormatXmlDateTime("05/03/2015", "9", "5"), "2015-03-05T09:05:00Z");
    EXPECT_EQ(FatturaPAGenerationValue("a", "b"), "a");
    FatturaPAFormatGeneration = 2;
    EXPECT_EQ(FormatXmlDateTime("05/03/2015", "9", "5"), "2015-03-05T09:05:00");
    // An hour or minute that is empty, not numeric or negative counts as 00 on its own, so 14 with
    // -3 keeps its hour. A blank date instead empties the whole result.
    EXPECT_EQ(FormatXmlDateTime("05/03/2015", "", "x"), "2015-03-05T00:00:00");
    EXPECT_EQ(FormatXmlDateTime("05/03/2015", "14", "-3"), "2015-03-05T14:00:00");
    EXPECT_EQ(FormatXmlDateTime("  ", "9", "5"), "");
    EXPECT_EQ(FatturaPAGenerationValue("a", "b"), "b");
    EXPECT_EQ(FormatFatturaPADate("31/12/2020"), "2020-12-31");
    EXPECT_EQ(FormatFatturaPADate(" "), "");
    // Text that is no date, and a day that does not exist such as 31 February, give an empty
    // string and not a shifted date.
    EXPECT_EQ(FormatFatturaPADate("prossima settimana"), "");
    EXPECT_EQ(FormatFatturaPADate("31/02/2026"), "");
}

TEST_F(FatturaPAElementWriterTest, ItalianFiscalDataAreCheckedOnlyForItalyAndAFilledCode)
{
    struct Case {
        const char* country;
        const char* code;
        bool wrong;
    };
    // The last digit of an Italian VAT number is a check digit. For 02743280154 the odd places sum
    // to 19 and the doubled even places to 17; 36 needs 4 to reach the next ten, so the same
    // number ending in 5 is wrong. A leading IT is accepted.
    const Case cases[] = {
        {"IT", "12345", true},          {"IT", "02743280154", false}, {"IT", "IT02743280154", false},
        {"IT", "02743280155", true},    {"IT", "RSSMRA80A01H501U", false},
        // A fiscal code with a wrong check character is not a "foreign VAT number" either.
        {"IT", "RSSMRA80A01H501X", true}, {"IT", "FR12345678901", true},
        {"DE", "12345", false},         {"IT", "", false},            {"", "12345", false},
    };
    for (const Case& c : cases) {
        FatturaPAWriterState state;
        CheckItalianFiscalData(state, c.country, c.code);
        EXPECT_EQ(state.errorLines, c.wrong ? QStringList({"1 ->  - Dati Fiscali errati"}) : QStringList())
            << c.country << " " << c.code;
    }
}

TEST_F(FatturaPAElementWriterTest, PartyNameFieldsKeepOnlyWhatTheKindOfPartyUses)
{
    // The flag true means a person: the company name is emptied and both names are required, a
    // single blank counting as missing. The three strings are changed in place, so callers see the
    // cleared fields. The last argument completes the message text.
    FatturaPAWriterState state;
    QString first = " ", surname, company = "Rossi SpA";
    CheckPartyNameFields(state, true, first, surname, company, QStringLiteral("del Vettore"));
    EXPECT_TRUE(company.isEmpty());
    EXPECT_EQ(state.errorLines,
              QStringList({"1 ->  - Inserire il Nome del Vettore", "2 ->  - Inserire il Cognome del Vettore"}));

    // With the flag false the roles swap: both names are emptied and the company name is required.
    FatturaPAWriterState other;
    first = "Mario";
    surname = "Rossi";
    company = "";
    CheckPartyNameFields(other, false, first, surname, company, QStringLiteral("del Vettore"));
    EXPECT_TRUE(first.isEmpty());
    EXPECT_TRUE(surname.isEmpty());
    EXPECT_EQ(other.errorLines, QStringList({"1 ->  - Inserire la Denominazione del Vettore"}));
}

TEST_F(FatturaPAElementWriterTest, ChoiceCodesIncludeTheCurrentDocumentTypesAndNaturaSubCodes)
{
    // Positions do not follow the codes: index 3 is TD04 but index 6 is TD20. Reordering the list
    // would change the meaning of an index already chosen.
    EXPECT_EQ(XmlChoiceCode(ChoiceItem(DocumentTypeChoices(), 3), 4), "TD04");
    EXPECT_EQ(XmlChoiceCode(ChoiceItem(DocumentTypeChoices(), 6), 4), "TD20");
    QStringList codes;
    for (const QString& item : DocumentTypeChoices())
        codes << XmlChoiceCode(item, 4);
    // These are 20 codes, each found once, so together with the size check below nothing else can
    // be in the list.
    for (int n : {1, 2, 3, 4, 5, 6, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29})
        EXPECT_EQ(codes.count(QStringLiteral("TD%1").arg(n, 2, 10, QLatin1Char('0'))), 1) << n;
    EXPECT_EQ(codes.size(), 20);

    // Indexes stored before the sub-codes still read as their codes.
    const QStringList old = {"", "N1", "N2", "N3", "N4", "N5", "N6", "N7"};
    // Index 0 is the empty choice, and 1 to 7 must stay the bare codes.
    for (int i = 0; i < old.size(); ++i)
        EXPECT_EQ(NaturaChoiceCode(ChoiceItem(NaturaChoices(), i)), old[i]);
    QStringList natura;
    for (const QString& item : NaturaChoices())
        natura << NaturaChoiceCode(item);
    for (const char* code : {"N2.1", "N2.2", "N3.1", "N3.2", "N3.3", "N3.4", "N3.5", "N3.6", "N6.1", "N6.2", "N6.3",
                             "N6.4", "N6.5", "N6.6", "N6.7", "N6.8", "N6.9"})
        EXPECT_EQ(natura.count(code), 1) << code;
    // A bare code counts as retired when it has sub-codes, as N6 does; N4 has none and remains
    // usable.
    EXPECT_TRUE(IsRetiredNaturaCode("N6"));
    EXPECT_FALSE(IsRetiredNaturaCode("N6.1"));
    EXPECT_FALSE(IsRetiredNaturaCode("N4"));
    // An index past the end gives an empty text.
    EXPECT_EQ(ChoiceItem(NaturaChoices(), 99), "");

    // The width is an upper limit: with 2, both A and L1 come out whole and unpadded.
    EXPECT_EQ(XmlChoiceCode(ChoiceItem(WithholdingReasonChoices(), 0), 2), "A");
    EXPECT_EQ(XmlChoiceCode(ChoiceItem(WithholdingReasonChoices(), 23), 2), "L1");
    EXPECT_EQ(WithholdingReasonChoices().size(), 27);
    EXPECT_EQ(XmlChoiceCode(ChoiceItem(PensionFundChoices(), 21), 4), "TC22");
    EXPECT_EQ(XmlChoiceCode(ChoiceItem(PaymentModeChoices(), 4), 4), "MP05");
}

}  // namespace
}  // namespace zel
