// Building the target documents: DdT grouped into one invoice with the references at the end or per
// document, one target per source without grouping, the payment-code split, returns, posted and
// unposted DdT, the trial run, a duplicated invoice's recomputed answers, "Aggiungi al doc.", a
// number in use refused, and the sources marked with their own due dates kept.

#include "docflow/transfer_targets.h"

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "docflow/document_transfer.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "docflow/tests/qstring_print.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

#include <vector>

namespace zel {
namespace {

// The field order follows the tests' brace lists, so a list that needs a late field spells out the
// ones before it: {5, 1, "Rossi", 1, 2, 300, true} repeats the default month 2 and payment 300
// only to reach creditNote. A new field belongs at the end with a default, or the present lists
// would shift.
struct Note {
    int number;
    int party;
    QString name;
    int day;
    int month = 2;
    int payment = 300;  // no payment terms: no instalments to open
    bool creditNote = false;
    int posted = 0;
    QString dueDates{};
};

// The tests work through the global current document: store() fills and saves it, the transfer
// runs on the saved documents, and read() loads a result back into the same globals. What a check
// sees is therefore whatever was loaded last.
class TransferTargetsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // The archive gets one customer, code 1. Parties 2 and 9 of the tests have no element here
        // and are known by the name store() puts in the header.
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        CustomersArchive->Elements.append()->CodiceInt = 1;
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        // Off so that tests can compare the whole list of messages; the deferred invoice test
        // turns it on.
        WarnOnDeferredInvoicePosting = false;
    }

    void TearDown() override
    {
        FreeArchiveDescriptor(CustomersArchive);
        test::ProgramFolderTest::TearDown();
    }

    // Shared by store() and read(), so that both address a document by the same kind, year, series
    // and number.
    static void context(int kind, int number)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        CurrentDocumentNumber = number;
    }

    // A document of the kind with one row per code; its first answer is the party name.
    static void store(int kind, const Note& n, const QStringList& codes)
    {
        context(kind, n.number);
        ClearDocumentHeader();
        ClearDocumentKey();
        // AppendDetailRow() adds to the current rows, so without this a second store() would also
        // save the rows of the first.
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = h.NUM_FATT = n.number;
        h.ALFN_FATT2 = QString::number(n.number);
        h.NOMECLIFATT = n.party;
        h.DestFattNom1 = n.name;
        h.DGG = std::uint16_t(n.day);
        h.DMM = std::uint16_t(n.month);
        h.DAA = 2024;
        h.COPASC9 = n.payment;
        h.NotaCreditoOk = n.creditNote;
        h.ScaricatoMag = std::uint8_t(n.posted);
        h.sScadDoc = n.dueDates;
        h.RISPOSTE3[0] = n.name;
        CurrentDocumentKey.NOMECLIFATT = n.party;
        for (const QString& code : codes) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = code;
            row.REC.DSCR = code;
            // This 3 is the figure in the expected rows: "a 3" for a plain source, "b -3" for a
            // return.
            row.REC.QTA1 = 3;
            row.REC.Ncolli = 1;
            row.REC.PRZ = 2;
            AppendDetailRow(std::move(row));
        }
        // A fatal assertion leaves only store(); the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(SaveCurrentDocument(true));
    }

    static bool read(int kind, int number)
    {
        context(kind, number);
        // The key is looked at only after a successful read. False means either that nothing could
        // be read or that the key's state is not 'N'.
        return ReadDocumentWithRecovery() && CurrentDocumentKey.STATO1 == 'N';
    }

    // Description (or code) and quantity of each row of the current document.
    static QStringList rows()
    {
        QStringList texts;
        // Goods rows come out as "a 3"; a row without a code, such as a reference line, shows its
        // description alone.
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            texts << (r->REC.CODART.isEmpty() ? r->REC.DSCR : r->REC.CODART + u' ' + QString::number(r->REC.QTA1));
        return texts;
    }

    // With operation 5 the references mode decides the comment rows: 0 puts one line after all the
    // goods, 1 a line before each source's rows, 3 none. The target date, 28/02/2024, is later
    // than the sources' dates, so a date taken from the wrong document shows up.
    static TransferRunOptions Options(int operation, int first, int referencesMode)
    {
        TransferRunOptions o;
        o.Operation = operation;
        o.Year = 2024;
        o.FirstNumber = first;
        o.TargetDate = QDate(2024, 2, 28);
        o.Grouping = true;
        o.OverrideParameters = true;
        o.OverrideReferencesMode = referencesMode;
        o.OverrideExtraDataMode = 1;
        o.Title = QStringLiteral("Trasferimento");
        return o;
    }
};

TEST_F(TransferTargetsTest, GroupedDdtBecomeOneInvoiceWithTheirReferences)
{
    store(2, {4, 1, "Rossi", 1, 2, 300, false, 0, "01/03/2024 100,00"}, {"a"});
    store(2, {5, 1, "Rossi", 1}, {"b"});
    store(2, {7, 1, "Rossi", 3}, {"c"});
    store(2, {8, 2, "Bianchi", 3}, {"d"});

    EXPECT_TRUE(TransferDocuments(Options(5, 20, 0), false));
    ASSERT_TRUE(read(1, 20));
    // Two blanks after "N.": the numbers of one date share it.
    EXPECT_EQ(rows(), (QStringList{"a 3", "b 3", "c 3", "DdT N.  4 5 del 01/02/2024; 7 del 03/02/2024;"}));
    // A reference to the global header, not a copy: once invoice 21 is read below, h shows that
    // one, so the checks on invoice 20 must come first.
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EXPECT_EQ(h.DestFattNom1, "Rossi");
    EXPECT_EQ(FormatDateText(h.DGG, h.DMM, h.DAA), "28/02/2024");
    EXPECT_EQ(h.ALFN_FATT2, "20");
    // 11 when no source is posted; the mix of posted and unposted DdT further down gives 10
    // instead.
    EXPECT_EQ(h.TipoDocForn2, 11);
    ASSERT_TRUE(read(1, 21));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Bianchi");
    EXPECT_EQ(dialogs().texts(), QStringList{"Il trasferimento ha generato i doc. dal 20 al 21"});

    // Each DdT is marked with the invoice it went into and keeps its own due dates.
    for (int number : {4, 5, 7}) {
        ASSERT_TRUE(read(2, number));
        EXPECT_EQ(CurrentDocumentKey.TrasfIncass, 1) << number;
        EXPECT_EQ(CurrentDocumentHeader.REC.ImpIncasso, 20) << number;
        // The month of the day set in SetUp(), 10/05/2024, not the February of the target date.
        EXPECT_EQ(CurrentDocumentHeader.REC.IncM, 5) << number;
        EXPECT_EQ(rows().size(), 1) << number;
    }
    // The loop left DdT 7 as the current document, so number 4 is read again. It is the one stored
    // with due dates, which marking must not overwrite.
    ASSERT_TRUE(read(2, 4));
    EXPECT_EQ(CurrentDocumentHeader.REC.sScadDoc, "01/03/2024 100,00");
}

TEST_F(TransferTargetsTest, ReferencesPerDocumentPrecedeEachSourcesRows)
{
    store(2, {4, 1, "Rossi", 1}, {"a"});
    store(2, {5, 1, "Rossi", 1, 2, 300, true}, {"b"});  // a return
    EXPECT_TRUE(TransferDocuments(Options(5, 1, 1), false));
    ASSERT_TRUE(read(1, 1));
    // The return's quantity 3 enters the invoice as -3 and its reference gets "(Reso)", while the
    // invoice itself does not become a credit note.
    EXPECT_EQ(rows(), (QStringList{"DdT N. 4 del 01/02/2024;", "a 3", "DdT N. 5 del 01/02/2024; (Reso)", "b -3"}));
    EXPECT_FALSE(CurrentDocumentHeader.REC.NotaCreditoOk);
}

TEST_F(TransferTargetsTest, WithoutGroupingOrWithAnotherPaymentCodeEachSourceGetsItsTarget)
{
    store(2, {1, 1, "Rossi", 1, 2, 1}, {"a"});
    store(2, {2, 1, "Rossi", 1, 2, 2}, {"b"});
    store(2, {3, 1, "Rossi", 1, 2, 1}, {"c"});
    TransferRunOptions o = Options(5, 1, 3);
    // The party is the same throughout, so the payment code alone splits the sources: codes 1, 2,
    // 1 put DdT 1 and 3 into invoice 1 and DdT 2 into invoice 2.
    o.SamePaymentCode = true;
    EXPECT_TRUE(TransferDocuments(o, false));
    // The invoice of two DdT with payment terms is opened at its instalments.
    EXPECT_TRUE(dialogs().texts().contains("Il trasferimento ha generato i doc. dal 1 al 2"));
    ASSERT_TRUE(read(1, 1));
    EXPECT_EQ(rows(), (QStringList{"a 3", "c 3"}));
    ASSERT_TRUE(read(1, 2));
    EXPECT_EQ(rows(), QStringList{"b 3"});
    EXPECT_EQ(CurrentDocumentHeader.REC.COPASC9, 2);

    dialogs().Clear();
    o.Grouping = false;
    // The three DdT have already gone into invoices 1 and 2; with this filter the second run takes
    // them all again.
    o.StatusFilter = 0;
    // Clear of invoices 1 and 2, since a number in use would raise the overwrite question. One
    // target per source then gives 10, 11 and 12, with DdT 2 in 11.
    o.FirstNumber = 10;
    EXPECT_TRUE(TransferDocuments(o, false));
    EXPECT_EQ(dialogs().texts(), QStringList{"Il trasferimento ha generato i doc. dal 10 al 12"});
    ASSERT_TRUE(read(1, 11));
    EXPECT_EQ(rows(), QStringList{"b 3"});
}

TEST_F(TransferTargetsTest, PostedAndUnpostedDdtMakeADeferredInvoice)
{
    WarnOnDeferredInvoicePosting = true;
    store(2, {1, 1, "Rossi", 1, 2, 300, false, 1}, {"a"});
    store(2, {2, 1, "Rossi", 1, 2, 300, false, 0}, {"b"});
    EXPECT_TRUE(TransferDocuments(Options(5, 1, 3), false));
    // The warning comes first and the report of the run second; only the warning's text is
    // compared.
    ASSERT_EQ(dialogs().texts().size(), 2);
    EXPECT_EQ(dialogs().texts()[0],
              "Attenzione, per \"Rossi\" vi sono Ddt scaricati e Ddt non scaricati. Viene generata una Fattura "
              "Differita. La sua contabilizzazione registra le righe nei movimenti di magazzino ma non toglie le "
              "quantità dal magazzino: escono solo con lo scarico dei DdT. Quindi scaricare i DdT non scaricati.");
    ASSERT_TRUE(read(1, 1));
    EXPECT_EQ(CurrentDocumentHeader.REC.TipoDocForn2, 10);
    // One source was stored as posted, yet the invoice starts unposted.
    EXPECT_EQ(CurrentDocumentHeader.REC.ScaricatoMag, 0);
}

TEST_F(TransferTargetsTest, ATrialRunLeavesTheDdtUnmarked)
{
    store(2, {1, 1, "Rossi", 1}, {"a"});
    TransferRunOptions o = Options(5, 1, 1);
    // The invoice is still written, with "(Prova)" in its reference; what a trial leaves out is
    // the mark on the source's key and header.
    o.Partial = true;
    EXPECT_TRUE(TransferDocuments(o, false));
    ASSERT_TRUE(read(1, 1));
    EXPECT_EQ(rows(), (QStringList{"DdT N. 1 del 01/02/2024; (Prova)", "a 3"}));
    ASSERT_TRUE(read(2, 1));
    EXPECT_EQ(CurrentDocumentKey.TrasfIncass, 0);
    EXPECT_EQ(CurrentDocumentHeader.REC.ImpIncasso, 0);
}

TEST_F(TransferTargetsTest, ADuplicatedInvoiceKeepsItsAnswersAndRecomputesTheDatedOnes)
{
    // The invoice kind's default answers: a date placeholder in the second.
    CurrentDocumentKind = 1;
    SetCurrentSeriesIndex(0);
    ResetDocumentParameters();
    DocumentParameters.ExtraDataQuestion[0] = "Cliente";
    DocumentParameters.ExtraDataQuestion[1] = "Data";
    DocumentParameters.ExtraDataDefaultAnswer[1] = "del [DATA DOC]";
    // Written before the transfer runs, so that the invoice kind has its default answers on file.
    ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(1)));
    store(1, {3, 1, "Rossi", 1}, {"a"});
    TransferRunOptions o = Options(9, 8, 0);
    o.Grouping = false;
    EXPECT_TRUE(TransferDocuments(o, false));
    ASSERT_TRUE(read(1, 8));
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EXPECT_EQ(h.RISPOSTE3[0], "Rossi");
    // The placeholder takes the new invoice's date, not the source's 01/02/2024. The first answer
    // has no default and keeps the "Rossi" stored with invoice 3.
    EXPECT_EQ(h.RISPOSTE3[1], "del 28/02/2024");
    EXPECT_EQ(rows(), QStringList{"a 3"});
    ASSERT_TRUE(read(1, 3));
    EXPECT_EQ(CurrentDocumentKey.TrasfIncass, 0);
}

TEST_F(TransferTargetsTest, AddingToADocumentOfTheSamePartyPutsTheNewRowsFirst)
{
    store(1, {6, 1, "Rossi", 20, 1}, {"own"});
    store(2, {1, 1, "Rossi", 1}, {"a"});
    store(2, {2, 2, "Bianchi", 1}, {"b"});
    TransferRunOptions o = Options(5, 6, 3);
    // Invoice 6 belongs to party 1, so only DdT 1 can join it. DdT 2, of party 2, is left out: it
    // gets no invoice 7 and stays unmarked.
    o.AddToDocument = true;
    EXPECT_TRUE(TransferDocuments(o, false));
    ASSERT_TRUE(read(1, 6));
    EXPECT_EQ(rows(), (QStringList{"a 3", "own 3"}));
    EXPECT_EQ(FormatDateText(CurrentDocumentHeader.REC.DGG, CurrentDocumentHeader.REC.DMM, CurrentDocumentHeader.REC.DAA),
              "20/01/2024");
    // No other target is built.
    EXPECT_FALSE(read(1, 7));
    ASSERT_TRUE(read(2, 2));
    EXPECT_EQ(CurrentDocumentKey.TrasfIncass, 0);
}

TEST_F(TransferTargetsTest, ANumberInUseRefusedEndsTheRunWithoutItsReport)
{
    store(1, {2, 9, "Verdi", 20, 1}, {"own"});
    store(2, {1, 1, "Rossi", 1}, {"a"});
    store(2, {2, 2, "Bianchi", 1}, {"b"});
    // Queued before the run, for the question about invoice 2. Invoice 1 is free and is built
    // without asking.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(TransferDocuments(Options(5, 1, 3), false));
    EXPECT_EQ(dialogs().texts(), QStringList{"Il documento n.2 esiste già, verrà sovrascritto. Continuo"});
    // Refusing stops the run but undoes nothing: the target already saved stays, and the invoice
    // in use keeps its own row.
    ASSERT_TRUE(read(1, 1));
    EXPECT_EQ(rows(), QStringList{"a 3"});
    ASSERT_TRUE(read(1, 2));
    EXPECT_EQ(rows(), QStringList{"own 3"});
}

TEST_F(TransferTargetsTest, CommentRowsAreCutAtBlanksWithinSixtyCharacters)
{
    struct Case {
        QString text;
        bool all;
        QStringList rows;
        QString rest;
    };
    const QString sixtyOne(61, u'x');
    // In the second text the blanks are at positions 55 and 60, counted from 0. Only the first
    // lies within 60 characters, so the first row is the 55 letters plus that blank, 56 in all,
    // and "bbbb cc" remains.
    const Case cases[] = {
        {"short", true, {"short"}, ""},
        {QString(55, u'a') + " bbbb cc", true, {QString(55, u'a') + " ", "bbbb cc"}, ""},
        {QString(55, u'a') + " bbbb cc", false, {QString(55, u'a') + " "}, "bbbb cc"},
        // Without a blank the piece is cut at 60.
        {sixtyOne, true, {QString(60, u'x'), "x"}, ""},
    };
    for (const Case& c : cases) {
        DetailRowList list;
        QString text = c.text;
        // The text is passed by reference and comes back as what was not placed: empty when all
        // rows are asked for, the remainder when only the first one is.
        AppendCommentRows(text, c.all, list);
        QStringList got;
        for (const ARTC* r = list.head(); r; r = r->Pasucc)
            got << r->REC.DSCR;
        EXPECT_EQ(got, c.rows) << c.text.toStdString();
        EXPECT_EQ(text, c.rest);
    }
}

}  // namespace
}  // namespace zel
