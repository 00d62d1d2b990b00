/*
 * Checks the current document held in global variables: its header record, its key record and its
 * linked list of detail rows. The tests write into those globals, call a function and read the
 * globals back. Steps inside a test build on the state the step before left, so their order
 * matters. One test builds separate lists of its own to show that a row can be removed only
 * through the list that holds it.
 */
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <vector>

namespace zel {
namespace {

using DocumentRecordsTest = test::ProgramFolderTest;

ARTC RowWithCode(const QString& code, double packages = 0)
{
    ARTC row;
    row.REC.CODART = code;
    row.REC.Ncolli = packages;
    return row;
}

// The codes from the head following Pasucc, checked against the walk back from the tail.
std::vector<QString> Codes()
{
    std::vector<QString> forward, backward;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
        forward.push_back(r->REC.CODART);
    // Inserting at the front turns the tail-to-head walk back into list order, so a wrong Paprec
    // or tail shows up as a difference even when the forward chain is intact.
    for (const ARTC* r = CurrentDocumentRows.tail(); r; r = r->Paprec)
        backward.insert(backward.begin(), r->REC.CODART);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(forward, backward);
    return forward;
}

TEST_F(DocumentRecordsTest, ClearedRecordsTakeTheirDefaults)
{
    // The clear functions read these globals: the header takes its date from the day, month and
    // year, and a new row takes its VAT from DefaultVatPercent.
    TodayDay = 12;
    TodayMonth = 12;
    TodayYear = 2026;
    DefaultVatPercent = 10;
    // Leftovers of a previous document, so that clearing has something to remove. Only the first
    // pass of the loop meets them; the second clears a header that is already clean.
    CurrentDocumentHeader.REC.DestFattNom1 = "Rossi";
    CurrentDocumentHeader.REC.RISPOSTE3[32] = "x";
    CurrentDocumentHeader.REC.sFattutaPa = "$1~IT~";
    CurrentDocumentHeader.REC.TOT_FATTURA = 5;
    CurrentDocumentHeader.REC.IncA = 2025;
    for (bool carry : {false, true}) {
        CarryVatRoundingCent = carry;
        ClearDocumentHeader();
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        EXPECT_EQ(CurrentDocumentHeader.Stato2, 'A');
        EXPECT_EQ(h.DGG, 12);
        EXPECT_EQ(h.DMM, 12);
        EXPECT_EQ(h.DAA, 2026);
        EXPECT_EQ(h.IncA, 0);
        // The cleared party is -1 because 0 is a usable value: the reference tests collect a
        // document whose party is 0 and leave out one with -1.
        EXPECT_EQ(h.NOMECLIFATT, -1);
        EXPECT_EQ(h.Listino, 1);
        EXPECT_EQ(h.TipoDocForn2, 11);
        // The one default here that follows the setting: 3 when the rounding cent is carried, 0
        // when it is not.
        EXPECT_EQ(h.TpBloccaTot, carry ? 3 : 0);
        EXPECT_TRUE(h.DestFattNom1.isEmpty());
        EXPECT_TRUE(h.RISPOSTE3[32].isEmpty());
        EXPECT_TRUE(h.sFattutaPa.isEmpty());
        EXPECT_EQ(h.TOT_FATTURA, 0);
    }

    CurrentDocumentKey.STATO1 = 'N';
    CurrentDocumentKey.NumDocu = 4;
    ClearDocumentKey();
    EXPECT_EQ(CurrentDocumentKey.STATO1, 'A');
    EXPECT_EQ(CurrentDocumentKey.NumDocu, 0);
    // Record numbers count from 0, so a cleared key needs a number far past the file's end; 0
    // would point at the first stored record.
    EXPECT_EQ(CurrentDocumentKey.NUMRECTEST, 99999999);
    EXPECT_EQ(CurrentDocumentKey.NUMRECDETT3, 99999999);
    EXPECT_EQ(CurrentDocumentKey.NOMECLIFATT, -1);
    // The filler is reset to its full width of 21 spaces, not to an empty string.
    EXPECT_EQ(CurrentDocumentKey.Filler, QString(21, u' '));

    ARTC row = RowWithCode("ART", 3);
    // Values are set both inside REC and in the fields beside it, since InitDetailRow has to reset
    // the two groups alike.
    row.REC.ColAgg[5] = "N";
    row.Importo3 = 9;
    row.ecAnno = 2020;
    row.Note_FE = "nota";
    InitDetailRow(row);
    EXPECT_EQ(row.REC.IVA3, 10);
    EXPECT_TRUE(row.REC.CODART.isEmpty());
    EXPECT_TRUE(row.REC.ColAgg[5].isEmpty());
    EXPECT_EQ(row.REC.Ncolli, 0);
    EXPECT_EQ(row.Importo3, 0);
    EXPECT_EQ(row.ecAnno, 0);
    EXPECT_TRUE(row.Note_FE.isEmpty());
}

TEST_F(DocumentRecordsTest, InsertingBeforeTheLastRow)
{
    // Empty list: the row becomes head and tail.
    InsertDetailRowBeforeLast(RowWithCode("x"));
    EXPECT_EQ(Codes(), (std::vector<QString>{"x"}));
    // One row: the new row becomes the head, the old one stays the tail.
    InsertDetailRowBeforeLast(RowWithCode("y"));
    EXPECT_EQ(Codes(), (std::vector<QString>{"y", "x"}));
    EXPECT_EQ(CurrentDocumentRows.head()->REC.CODART, "y");
    EXPECT_EQ(CurrentDocumentRows.tail()->REC.CODART, "x");
    FreeDetailRows();
    EXPECT_TRUE(CurrentDocumentRows.empty());
    // A tail left behind after the rows are freed would still point at a freed row, so both ends
    // are checked.
    EXPECT_EQ(CurrentDocumentRows.tail(), nullptr);

    for (const char* code : {"a", "b", "c"})
        AppendDetailRow(RowWithCode(code));
    // With three rows the new one lands between "b" and "c", so the links of both neighbours
    // change while head and tail stay.
    InsertDetailRowBeforeLast(RowWithCode("n"));
    EXPECT_EQ(Codes(), (std::vector<QString>{"a", "b", "n", "c"}));
}

TEST_F(DocumentRecordsTest, DeletingRowsKeepsTheListLinked)
{
    std::vector<ARTC*> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(AppendDetailRow(RowWithCode(QString::number(i), i + 1)));
    EXPECT_EQ(CountDetailRows(), 5);
    // Row i carries i + 1 packages. Counting and summing start at the row given, so from rows[3]
    // there are two rows with 4 and 5 packages.
    EXPECT_EQ(CountRowsFrom(rows[3]), 2);
    EXPECT_EQ(SumRowPackages(rows[3]), 4 + 5);

    // Each deletion works on the list the last one left: once both ends are gone "1", "2" and "3"
    // remain, and the middle one goes next.
    DeleteDetailRow(rows[0]);  // head
    DeleteDetailRow(rows[4]);  // tail
    DeleteDetailRow(rows[2]);  // middle
    // A null row is accepted and changes nothing.
    DeleteDetailRow(nullptr);
    EXPECT_EQ(Codes(), (std::vector<QString>{"1", "3"}));
    // The remaining rows stayed where they were.
    EXPECT_EQ(CurrentDocumentRows.head(), rows[1]);
    EXPECT_EQ(CurrentDocumentRows.tail(), rows[3]);
    EXPECT_EQ(SumRowPackages(CurrentDocumentRows.head()), 2 + 4);
    DeleteDetailRow(rows[1]);
    DeleteDetailRow(rows[3]);
    EXPECT_TRUE(CurrentDocumentRows.empty());
    EXPECT_EQ(CountDetailRows(), 0);
}

TEST_F(DocumentRecordsTest, ARowIsRemovedOnlyFromTheListThatHoldsIt)
{
    DetailRowList first;
    ARTC* a = first.append(RowWithCode("a"));
    ARTC* c = first.append(RowWithCode("c"));
    ARTC* b = first.insertBeforeLast(RowWithCode("b"));
    DetailRowList other;
    ARTC* x = other.append(RowWithCode("x"));

    // A row of another list, or one already gone, leaves the list as it is.
    first.remove(x);
    EXPECT_EQ(other.head(), x);
    // Moved whole, the rows stay where they are and are removed from the list that now holds them.
    DetailRowList moved(std::move(first));
    first.remove(b);
    EXPECT_EQ(moved.head()->Pasucc, b);
    // After the first call b is no more than an address. The second call must leave the list as it
    // is, with a and c linked to each other.
    moved.remove(b);
    moved.remove(b);
    EXPECT_EQ(moved.head(), a);
    EXPECT_EQ(a->Pasucc, c);
    EXPECT_EQ(c->Paprec, a);
    // The assignment replaces the row x that other held: once a and c are removed the list is
    // empty, with no x left in it.
    other = std::move(moved);
    other.remove(a);
    other.remove(c);
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(other.tail(), nullptr);
}

TEST_F(DocumentRecordsTest, SpecialRowsAndBillLinks)
{
    // The code is matched by its prefix, ignoring case and spaces: " RF. N." counts as "RF.N." and
    // gives 3, while "PV.X." and an empty code are ordinary rows with 0.
    const std::pair<const char*, int> codes[] = {{"PV.C.12", 1}, {"pv.d.", 2}, {" RF. N.", 3}, {"PV.X.", 0}, {"", 0}};
    for (const auto& [code, kind] : codes) {
        ARTC row = RowWithCode(code);
        EXPECT_EQ(ClassifySpecialRowCode(&row), kind) << code;
    }
    EXPECT_EQ(ClassifySpecialRowCode(nullptr), 0);

    ARTC* a = AppendDetailRow(RowWithCode("PV.C."));
    ARTC* b = AppendDetailRow(RowWithCode("ART"));
    ARTC* c = AppendDetailRow(RowWithCode("ART2"));
    a->REC.QTA1 = 100;
    b->REC.QTA1 = 2;
    c->REC.QTA1 = 3;
    // The "PV.C." row with quantity 100 is special and is left out, so the sum is 2 + 3.
    EXPECT_EQ(SumOrdinaryRowQuantities(), 5);
    a->REC.nRecDbase = 7;
    b->REC.nRecDbase = -3;
    // With true a positive link turns negative, 7 to -7, which keeps the number; links already
    // negative or zero stay. With false each link becomes 0.
    DetachRowBomLinks(true);
    EXPECT_EQ(a->REC.nRecDbase, -7);
    EXPECT_EQ(b->REC.nRecDbase, -3);
    EXPECT_EQ(c->REC.nRecDbase, 0);
    DetachRowBomLinks(false);
    EXPECT_EQ(a->REC.nRecDbase, 0);
    EXPECT_EQ(b->REC.nRecDbase, 0);
}

TEST_F(DocumentRecordsTest, NumberFromAlphanumericTextAndCompetenceDate)
{
    CurrentDocumentHeader.REC.NumDoc = 31;
    // The number is read from the digits in the text, at most nine of them, so "1234567890" gives
    // 123456789. Text without digits, or with the value 0, falls back to NumDoc, here 31.
    const std::pair<const char*, int> texts[] = {{"A-0012/PA", 12}, {"PA", 31}, {"0/PA", 31}, {"1234567890", 123456789}};
    for (const auto& [text, number] : texts) {
        SetAlphanumericDocumentNumber(text);
        EXPECT_EQ(CurrentDocumentHeader.REC.NUM_FATT, number) << text;
    }

    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.DGG = 2;
    h.DMM = 1;
    h.DAA = 2025;
    h.CpG = 15;
    h.CpM = 12;
    h.CpA = 2024;
    int d = 0, m = 0, y = 0;
    GetDocumentCompetenceDate(d, m, y);
    EXPECT_EQ((std::array<int, 3>{d, m, y}), (std::array<int, 3>{15, 12, 2024}));
    // A competence date that is no real date, with day 0 here and month 13 below, gives way to the
    // document's own date of 2/1/2025.
    h.CpG = 0;
    GetDocumentCompetenceDate(d, m, y);
    EXPECT_EQ((std::array<int, 3>{d, m, y}), (std::array<int, 3>{2, 1, 2025}));
    h.CpG = 15;
    h.CpM = 13;
    GetDocumentCompetenceDate(d, m, y);
    EXPECT_EQ((std::array<int, 3>{d, m, y}), (std::array<int, 3>{2, 1, 2025}));
}

TEST_F(DocumentRecordsTest, SearchingTheHeaderFields)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.DestFattNom1 = "Rossi Mario";
    h.DestMercInd = "Via Roma 1";
    h.RISPOSTE3[1] = "Consegna urgente";
    CurrentDocumentKind = 4;
    // The third argument picks the field: 9 reaches DestMercInd, 1 does not, and 0 is not limited
    // to one field. With the last argument true the whole field must match, still ignoring case.
    EXPECT_TRUE(FindTextInHeaderFields("ROMA", 0, 9, false));
    EXPECT_FALSE(FindTextInHeaderFields("ROMA", 0, 1, false));
    EXPECT_TRUE(FindTextInHeaderFields("ROMA", 0, 0, false));
    EXPECT_FALSE(FindTextInHeaderFields("ROMA", 0, 9, true));
    EXPECT_TRUE(FindTextInHeaderFields("VIA ROMA 1", 0, 9, true));
    EXPECT_TRUE(FindTextInHeaderFields("", 0, 3, true));
    EXPECT_FALSE(FindTextInHeaderFields("URGENTE", 1, 0, false));  // only answer 1 is searched
    EXPECT_TRUE(FindTextInHeaderFields("URGENTE", 2, 0, false));
    EXPECT_TRUE(FindTextInHeaderFields("URGENTE", 2, 16, false));
    // A purchase invoice has no destination fields.
    CurrentDocumentKind = 5;
    EXPECT_FALSE(FindTextInHeaderFields("ROMA", 0, 9, false));
    EXPECT_FALSE(FindTextInHeaderFields("ROMA", 0, 0, false));

    // Filling index 6 alone gives 7, the index plus one, and not a tally of one filled question.
    DocumentParameters.ExtraDataQuestion[6] = "Vettore";
    EXPECT_EQ(CountAnsweredQuestions(), 7);
}

TEST_F(DocumentRecordsTest, FlagTexts)
{
    EXPECT_EQ(FormatDocumentOutputFlags(0), "");
    EXPECT_EQ(FormatDocumentOutputFlags(16), "");
    EXPECT_EQ(FormatDocumentOutputFlags(1), "st");
    // The bits 1, 2, 4 and 8 stand for "st", "pdf", "@" and "pec"; a higher bit such as 16 adds
    // nothing.
    EXPECT_EQ(FormatDocumentOutputFlags(15), "st pdf @ pec");
    EXPECT_EQ(FormatDocumentOutputFlags(6), "pdf @");

    CurrentDocumentKind = 1;
    // Kinds 1 and 7 spell the flags with letters of their own: 5 is bits 1 and 4, "mp", and 10 is
    // bits 2 and 8, "dv". With all four bits set, or for kind 2 with some bit set, the text passed
    // in is returned instead.
    EXPECT_EQ(FormatDocumentSendFlags(5, "x"), "mp");
    EXPECT_EQ(FormatDocumentSendFlags(15, "x"), "x");
    EXPECT_EQ(FormatDocumentSendFlags(0, ""), "");
    CurrentDocumentKind = 7;
    EXPECT_EQ(FormatDocumentSendFlags(10, "x"), "dv");
    CurrentDocumentKind = 2;
    EXPECT_EQ(FormatDocumentSendFlags(3, "x"), "x");
    EXPECT_EQ(FormatDocumentSendFlags(0, "x"), "");

    // The first flag alone gives 1. The second gives 3, lowered to 2 when the third is set too,
    // and the third by itself counts for nothing.
    EXPECT_EQ(CombineStatusFlags(true, false, false), 1);
    EXPECT_EQ(CombineStatusFlags(false, true, true), 2);
    EXPECT_EQ(CombineStatusFlags(false, true, false), 3);
    EXPECT_EQ(CombineStatusFlags(false, false, true), 0);
}

}  // namespace
}  // namespace zel
