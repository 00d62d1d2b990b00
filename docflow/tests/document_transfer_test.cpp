// The transfer engine: the candidates of the chosen books, years and range in ascending order with
// their state filters, the whole copy with new numbers and the number already in use, the
// alphabetical order, the closing texts and the zero-price list.

#include "docflow/document_transfer.h"

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "docflow/transfer_choice_form.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "docflow/tests/qstring_print.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QTableWidget>

#include <vector>

namespace zel {
namespace {

// One document to store. Tests fill it by position in braces, so the order of the members matters;
// a short list leaves a document of 1 February, unmarked, with a price of 10.
struct Source {
    int book;
    int year;
    int number;
    QString name;
    int day = 1;
    int month = 2;
    // Two separate marks, because the source kinds read different ones to decide whether a
    // document was already transferred.
    bool transferred = false;  // TrasfIncass
    int posted = 0;            // ScaricatoMag
    double price = 10;
};

class DocumentTransferTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // The folder has to exist before the first store, which saves through the program's own
        // storage code.
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        NewArchiveDescriptor(SuppliersArchive, AFornitori7, QStringLiteral("FORNITOR"));
        SuppliersArchive->NUMARCH = 2;
        // Today is fixed so that results do not depend on the clock; CopyOptions uses the same day
        // as its target date.
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        // Two series for the kinds give the tests book A (index 0) and book B (index 1).
        for (int& count : SeriesCounts)
            count = 2;
    }

    // The form runner and both descriptors are global and would outlive the test, so they are
    // released here before the base class cleans up.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        test::ProgramFolderTest::TearDown();
    }

    // Points the globals at one document. The functions that build file names, save and read take
    // no document argument for kind, book, year or number, so this must run before them.
    static void context(int kind, int book, int year, int number)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = year;
        SetCurrentSeriesIndex(book);
        CurrentDocumentNumber = number;
    }

    static void store(int kind, const Source& s)
    {
        context(kind, s.book, s.year, s.number);
        // Header, key and rows are global buffers too. Without clearing them, the rows of the
        // document stored before would be saved again with this one.
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = s.number;
        h.NUM_FATT = s.number;
        h.ALFN_FATT2 = QString::number(s.number);
        // A different party code for each number, so that documents of one book do not share a
        // party by accident. The key repeats it below.
        h.NOMECLIFATT = 100 + s.number;
        h.DestFattNom1 = s.name;
        h.DGG = std::uint16_t(s.day);
        h.DMM = std::uint16_t(s.month);
        h.DAA = std::uint16_t(s.year);
        h.TrasfIncass = s.transferred;
        h.ScaricatoMag = std::uint8_t(s.posted);
        h.TOT_FATTURA = 12.2;
        CurrentDocumentKey.NOMECLIFATT = h.NOMECLIFATT;
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = QStringLiteral("ART") + QString::number(s.number);
        row.REC.QTA1 = 2;
        row.REC.PRZ = s.price;
        AppendDetailRow(std::move(row));
        // A failed ASSERT leaves only this helper; the calling test goes on, and its later checks
        // may then fail as a consequence.
        ASSERT_TRUE(SaveCurrentDocument(true));
    }

    // Number, book letter and year of each candidate, in list order.
    static QStringList Listed(const TransferRun& run)
    {
        QStringList texts;
        // Book 1, year 2023, number 1 becomes "B2023/1".
        for (const TransferCandidate& c : run.Candidates)
            texts << QStringLiteral("%1%2/%3").arg(QChar(u'A' + c.Book)).arg(c.Year).arg(c.Number);
        return texts;
    }

    // Runs the collecting step alone, without writing documents. Options are normalised first and
    // the range flags are tested on the normalised copy, so a bound is set only if its range is
    // still in force.
    static TransferRun Collect(const TransferRunOptions& options)
    {
        TransferRun run;
        run.Options = options;
        NormaliseTransferOptions(run.Options);
        if (run.Options.DateRange) {
            run.FromDateKey = MakeDateKey31(options.FromDate.day(), options.FromDate.month(), options.FromDate.year());
            run.ToDateKey = MakeDateKey31(options.ToDate.day(), options.ToDate.month(), options.ToDate.year());
        }
        if (run.Options.NumberRange) {
            run.FromNumber = options.FromNumber;
            run.ToNumber = options.ToNumber;
        }
        CollectTransferCandidates(run);
        return run;
    }

    // True needs both a successful read and the key state 'N', so false can mean a missing or an
    // unusable document. The document read stays in the global buffers, where the tests inspect it
    // until the next read replaces it.
    static bool read(int kind, int book, int year, int number)
    {
        context(kind, book, year, number);
        return ReadDocumentWithRecovery() && CurrentDocumentKey.STATO1 == 'N';
    }

    // Rewrites the state byte of a stored key.
    void setKeyState(int kind, int book, int year, int number, char state)
    {
        context(kind, book, year, number);
        const QString name = BuildDocumentFileName("KEY", false).mid(base().size());
        QByteArray bytes = readFile(name);
        // Records are addressed by document number, so number 2 has its state at 2 *
        // DocumentKeyRecordSize + 15. The document must have been stored before, or the position
        // lies outside the file's bytes.
        bytes[number * DocumentKeyRecordSize + 15] = state;
        writeFile(name, bytes);
    }

    // Options for a whole copy within 2024, with the first copy numbered as given. Tests change
    // single fields afterwards.
    static TransferRunOptions CopyOptions(int operation, int first)
    {
        TransferRunOptions o;
        o.Operation = operation;
        o.Year = 2024;
        o.CopyWhole = true;
        o.FirstNumber = first;
        o.TargetDate = QDate(2024, 5, 10);
        o.Title = QStringLiteral("Copia");
        return o;
    }
};

// Of the seven quotes, three remain: A2023/2 and A2023/3 drop out by state, A2023/4 (1 January
// 2023) and A2024/2 (2 June 2024) by date.
TEST_F(DocumentTransferTest, CandidatesRunByBookYearAndNumberAndSkipDeletedAndOutOfRange)
{
    store(4, {0, 2023, 1, "Rossi", 5, 12});
    store(4, {0, 2023, 2, "Rossi", 6, 12});
    store(4, {0, 2023, 3, "Rossi", 7, 12});
    store(4, {0, 2023, 4, "Rossi", 1, 1});  // before the range
    store(4, {0, 2024, 1, "Bianchi", 2, 1});
    store(4, {0, 2024, 2, "Bianchi", 2, 6});  // after the range
    store(4, {1, 2023, 1, "Verdi", 9, 12});
    // Both dates lie inside the range, so only the state byte can keep these two out.
    setKeyState(4, 0, 2023, 2, 'V');
    setKeyState(4, 0, 2023, 3, 'A');
    // Book B of 2024: a key file that cannot be opened gives nothing, the rest goes on.
    context(4, 1, 2024, 1);
    // A folder under the key file's name makes opening it as a file fail.
    ASSERT_TRUE(QDir().mkpath(BuildDocumentFileName("KEY", false)));

    TransferRunOptions o;
    o.Operation = 6;
    o.SeveralBooks = true;
    // Given in reverse on purpose: the list must still begin with book A. The date range spans two
    // years, so both years of each book are searched.
    o.SourceBooks = {1, 0};
    o.DateRange = true;
    o.FromDate = QDate(2023, 12, 1);
    o.ToDate = QDate(2024, 3, 31);
    EXPECT_EQ(Listed(Collect(o)), (QStringList{"A2023/1", "A2024/1", "B2023/1"}));

    // The number range is added to the date range. Numbers from 2 up are already out by state or
    // date, and the three that passed before are all number 1.
    o.NumberRange = true;
    o.FromNumber = 2;
    o.ToNumber = 5;
    EXPECT_TRUE(Listed(Collect(o)).isEmpty());
}

TEST_F(DocumentTransferTest, TheStatusFilterReadsTheTransferredMarkOfTheSourceKind)
{
    // DdT read TrasfIncass, orders any ScaricatoMag value.
    store(2, {0, 2024, 1, "a", 1, 2, true, 0});
    store(2, {0, 2024, 2, "b", 1, 2, false, 1});
    store(3, {0, 2024, 1, "c", 1, 2, false, 2});
    store(3, {0, 2024, 2, "d", 1, 2, true, 0});
    store(3, {0, 2024, 3, "e", 1, 2, false, 4});
    struct Case {
        int operation;
        int filter;
        QStringList expected;
    };
    // Filter 2 keeps the open documents, 1 the transferred ones and 0 both. Operation 5 reads DdT,
    // where number 2 stays open despite its ScaricatoMag; operation 3 reads orders, where number 2
    // stays open despite its TrasfIncass.
    const Case cases[] = {
        {5, 2, {"A2024/2"}},
        {5, 1, {"A2024/1"}},
        {5, 0, {"A2024/1", "A2024/2"}},
        {3, 2, {"A2024/2"}},
        {3, 1, {"A2024/1", "A2024/3"}},
        // Duplications take every state.
        {7, 2, {"A2024/1", "A2024/2", "A2024/3"}},
    };
    for (const Case& c : cases) {
        TransferRunOptions o;
        o.Operation = c.operation;
        o.Year = 2024;
        o.StatusFilter = c.filter;
        EXPECT_EQ(Listed(Collect(o)), c.expected) << c.operation << " " << c.filter;
    }
}

TEST_F(DocumentTransferTest, NoCandidateSaysSoAndWritesNothing)
{
    store(4, {0, 2024, 1, "Rossi"});
    context(4, 0, 2024, 1);
    const QString key = BuildDocumentFileName("KEY", false).mid(base().size());
    // The key file is compared byte for byte afterwards, so even a number reserved without a
    // document would show up.
    const QByteArray before = readFile(key);
    TransferRunOptions o = CopyOptions(6, 2);
    // NumberRange is not set, yet the bounds apply: the one stored quote, number 1, lies outside 5
    // to 9.
    o.FromNumber = 5;
    o.ToNumber = 9;
    EXPECT_FALSE(TransferDocuments(o, false));
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Nessun documento trovato"});
    EXPECT_EQ(readFile(key), before);
}

TEST_F(DocumentTransferTest, AWholeCopyKeepsTheHeaderAndTakesTheNextNumbers)
{
    store(4, {0, 2024, 1, "Rossi", 3, 4, false, 2});
    store(4, {0, 2024, 2, "Bianchi", 5, 4});
    // The copies start at 7 although 3 is the next free number; the first number is taken as given
    // and need not follow the stored ones.
    TransferRunOptions o = CopyOptions(6, 7);
    o.FromNumber = 1;
    o.ToNumber = 2;
    EXPECT_TRUE(TransferDocuments(o, false));
    EXPECT_EQ(dialogs().texts(), QStringList{"La duplicazione ha generato i doc. dal 7 al 8"});
    EXPECT_TRUE(GetSessionLogBuffer(2).contains("Copia - La duplicazione ha generato i doc. dal 7 al 8->"));

    ASSERT_TRUE(read(4, 0, 2024, 7));
    // This refers to the global header, so the checks on number 7 have to be finished before
    // number 8 is read.
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EXPECT_EQ(h.DestFattNom1, "Rossi");
    // The date is that of the source, not the target date of 10 May. The alphanumeric number also
    // stays "1" under the new number 7.
    EXPECT_EQ(FormatDateText(h.DGG, h.DMM, h.DAA), "03/04/2024");
    EXPECT_EQ(h.ALFN_FATT2, "1");
    EXPECT_EQ(h.ScaricatoMag, 2);
    ASSERT_TRUE(CurrentDocumentRows.head());
    EXPECT_EQ(CurrentDocumentRows.head()->REC.CODART, "ART1");
    ASSERT_TRUE(read(4, 0, 2024, 8));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Bianchi");
    // The sources stay as they were.
    ASSERT_TRUE(read(4, 0, 2024, 2));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Bianchi");
    // A whole copy does not mark its source as transferred.
    EXPECT_EQ(CurrentDocumentKey.TrasfIncass, 0);
    EXPECT_EQ(CurrentDocumentKey.ScaricatoMag, 0);
}

TEST_F(DocumentTransferTest, ACopyOntoAStoredNumberAsksFirst)
{
    store(4, {0, 2024, 1, "Rossi"});
    store(4, {0, 2024, 2, "Bianchi"});
    store(4, {0, 2024, 5, "Verdi"});
    // The first copy takes the free number 4 and the second meets number 5, which holds "Verdi".
    TransferRunOptions o = CopyOptions(6, 4);
    o.FromNumber = 1;
    o.ToNumber = 2;

    // No: number 4 is copied, the run stops at 5 without its closing message.
    dialogs().QueueAnswer(2);
    EXPECT_FALSE(TransferDocuments(o, false));
    EXPECT_EQ(dialogs().texts(), QStringList{"Il documento n.5 esiste già, verrà sovrascritto. Continuo"});
    ASSERT_TRUE(read(4, 0, 2024, 5));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Verdi");
    // The copy made before the refusal stays stored; stopping the run does not undo it.
    ASSERT_TRUE(read(4, 0, 2024, 4));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Rossi");

    // Yes: both copies are written.
    dialogs().Clear();
    dialogs().SetDefaultAnswer(1);
    o.FirstNumber = 5;
    EXPECT_TRUE(TransferDocuments(o, false));
    // The question for number 5 and the closing message. Number 6 is free and raises no question.
    EXPECT_EQ(dialogs().texts().size(), 2);
    ASSERT_TRUE(read(4, 0, 2024, 5));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Rossi");
}

TEST_F(DocumentTransferTest, QuotesDuplicatedByManualChoiceBecomeNewQuotes)
{
    CustomersArchive->Elements.append()->CodiceInt = 1;
    store(4, {0, 2024, 1, "Rossi"});
    store(4, {0, 2024, 2, "Bianchi"});
    store(4, {0, 2024, 3, "Verdi"});
    QStringList listed;
    test::ScriptModalForm<TFormTrasfR>([&listed](TFormTrasfR& form) {
        for (int row = 1; row <= form.UsedRows(); ++row)
            listed << form.JvSg->item(row, kChoiceNameColumn)->text();
        // Rows start at 1 and are not chosen at first, so toggling rows 1 and 3 picks "Rossi" and
        // "Verdi" and leaves "Bianchi" out.
        form.ToggleRow(1);
        form.ToggleRow(3);
        form.ButtonTrasferisciClick();
        return form.result();
    });
    TransferRunOptions o = CopyOptions(6, 4);
    // Without the whole copy the quotes are made anew, so they take the target date of 10 May
    // instead of the stored 1 February.
    o.CopyWhole = false;
    o.Title = QStringLiteral("Duplica:   Preventivi");
    EXPECT_TRUE(TransferDocuments(o, true));
    EXPECT_EQ(listed, (QStringList{"Rossi", "Bianchi", "Verdi"}));
    EXPECT_EQ(dialogs().texts(), QStringList{"La duplicazione ha generato i doc. dal 4 al 5"});
    EXPECT_TRUE(GetSessionLogBuffer(2).contains("Duplica:   Preventivi - La duplicazione ha generato i doc. dal 4 al 5"));
    ASSERT_TRUE(read(4, 0, 2024, 4));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Rossi");
    EXPECT_EQ(FormatDateText(CurrentDocumentHeader.REC.DGG, CurrentDocumentHeader.REC.DMM, CurrentDocumentHeader.REC.DAA),
              "10/05/2024");
    ASSERT_TRUE(read(4, 0, 2024, 5));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Verdi");
    EXPECT_FALSE(read(4, 0, 2024, 6));

    // Leaving the choice with "Chiudi" writes nothing and closes the transfer form.
    dialogs().Clear();
    test::ScriptModalForm<TFormTrasfR>([](TFormTrasfR& form) {
        form.ButtonChiudiClick();
        return form.result();
    });
    o.FirstNumber = 6;
    // True here does not mean that something was written; a run without candidates or a refused
    // overwrite gives false.
    EXPECT_TRUE(TransferDocuments(o, true));
    EXPECT_TRUE(dialogs().texts().isEmpty());
    EXPECT_FALSE(read(4, 0, 2024, 6));
}

// Case is ignored: "bianchi" (2) and "Bianchi" (4) are equal and keep their number order. Copies
// 11 to 14 therefore come from numbers 2, 4, 3 and 1.
TEST_F(DocumentTransferTest, TheAlphabeticalOrderNumbersTheCopiesByPartyName)
{
    store(4, {0, 2024, 1, "Verdi"});
    store(4, {0, 2024, 2, "bianchi"});
    store(4, {0, 2024, 3, "Rossi"});
    store(4, {0, 2024, 4, "Bianchi"});
    TransferRunOptions o = CopyOptions(6, 11);
    o.FromNumber = 1;
    o.ToNumber = 4;
    o.Alphabetical = true;
    EXPECT_TRUE(TransferDocuments(o, false));
    QStringList names;
    for (int n = 11; n <= 14; ++n) {
        ASSERT_TRUE(read(4, 0, 2024, n));
        names << CurrentDocumentHeader.REC.DestFattNom1;
    }
    // Equal names after the number.
    EXPECT_EQ(names, (QStringList{"bianchi", "Bianchi", "Rossi", "Verdi"}));
}

TEST_F(DocumentTransferTest, TheClosingReportListsTheZeroPriceDocuments)
{
    store(3, {0, 2024, 1, "Rossi", 1, 2, false, 0, 0});
    store(3, {0, 2024, 2, "Bianchi", 1, 2, false, 0, 5});
    store(3, {0, 2024, 3, "Verdi", 1, 2, false, 0, 0});
    // The copies go to another kind, so starting at 1 does not run into the stored orders 1 to 3
    // and no overwrite question appears.
    TransferRunOptions o = CopyOptions(3, 1);
    o.ZeroPriceCheck = true;
    o.FromNumber = 1;
    o.ToNumber = 3;
    EXPECT_TRUE(TransferDocuments(o, false));
    // The first text lists the single numbers 1 and 3, as number 2 has a price; the second gives
    // the span of all three copies. The warning comes before the closing message.
    EXPECT_EQ(dialogs().texts(),
              (QStringList{"Attenzione: I seguenti documenti generati hanno almeno un articolo con Prezzo uguale a zero : 1 - 3",
                           "La copia ha generato i doc. dal 1 al 3"}));
    // Equal first and last numbers give the singular wording.
    EXPECT_EQ(TransferResultMessage(TransferWording::Transfer, 4, 4), "Il trasferimento ha generato il doc. 4");
}

TEST_F(DocumentTransferTest, OperationsAndPrefixes)
{
    EXPECT_EQ(TransferSourceKind(5), 2);
    EXPECT_EQ(TransferTargetKind(5), 1);
    EXPECT_EQ(TransferSourceKind(12), 6);
    EXPECT_EQ(TransferTargetKind(13), 7);
    EXPECT_EQ(TransferPartyArchive(11), SuppliersArchive.get());
    EXPECT_EQ(TransferWordingOf(9, true), TransferWording::Duplicate);
    EXPECT_EQ(TransferWordingOf(4, true), TransferWording::Copy);

    struct Case {
        int operation;
        QString title;
        QString expected;
    };
    // An empty title falls back on a text that depends on the operation, such as "Prev." for 1 and
    // "Ord." for 11. The prefix ends with a blank so that a number can follow directly.
    const Case cases[] = {
        {5, "Documento di Trasporto", "DdT N. "},
        {1, "", "Prev. N. "},
        {12, "", "DdT N. "},
        {9, "Documento", "Doc N. "},
        {4, " vendita al banco", "Doc N. "},
        {4, "Doc", "Doc N. "},
        {11, "", "Ord. N. "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransferReferencePrefix(c.operation, c.title), c.expected) << c.operation;

    TransferRun run;
    run.Options.Operation = 9;
    // These two start at values that operation 9 has to override, so the checks below cannot pass
    // unless FixTransferModes changes them.
    run.Parameters.ReferencesMode = 0;
    run.Parameters.MergeEqualArticles = true;
    FixTransferModes(run);
    EXPECT_EQ(run.Parameters.ReferencesMode, 3);
    EXPECT_EQ(run.Parameters.ExtraDataMode, 1);
    EXPECT_FALSE(run.Parameters.MergeEqualArticles);
}

}  // namespace
}  // namespace zel
