// The bank RiBa file written from prepared receipt rows and bank data: the records, their positions,
// padding and cutting, the totals of the trailer, the field checks and their exclusions, and a file
// that cannot be created.

#include "docflow/riba_file.h"

#include "core/file_io.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

namespace zel {
namespace {

// Builds a complete set of bank data and receipt rows, changes one thing at a time, and checks the
// resulting text by character position. BuildRibaFileBytes returns the records even when a field
// check fails, so most tests read its output and the recorded dialogs side by side.
// WriteRibaBankFile adds the file on disk and refuses input that has no receipt or lacks a
// mandatory field. One test drives RibaRecordBuilder directly to reach a layout fault. The dialogs
// pile up within a test, so a test that counts them per case clears them first.
class RibaFileTest : public test::ProgramFolderTest {
protected:
    // Bank data that passes the checks, without receipt rows, which each test adds. The index in
    // bankValues matters: it is the "riga" number that the messages give, so entry 1 is the
    // Mittente and entries 5 to 7 are the receiving bank's ABI, CAB and account. Inserting a value
    // in the middle would shift them all.
    static RibaFileInput MakeInput()
    {
        RibaFileInput input;
        input.bankValues = QStringList{QString(),
                                       QStringLiteral("AB123"),
                                       QStringLiteral("03069"),
                                       QString(),
                                       QString(),
                                       QStringLiteral("03069"),
                                       QStringLiteral("12345"),
                                       QStringLiteral("000000123456"),
                                       QString(),
                                       QStringLiteral("01234567890"),
                                       QStringLiteral("DITTA ESEMPIO SRL"),
                                       QString(),
                                       QString(),
                                       QString(),
                                       QStringLiteral("DITTA ESEMPIO SRL VIA ROMA 1 MILANO")};
        input.creationDate = QStringLiteral("05/03/2026");
        input.mediumName = QStringLiteral("SUPPORTO1");
        return input;
    }

    // A receipt that passes the checks when the amount is a positive number of cents. An empty or
    // blank amount makes a row that the file skips. The progressive number is left empty, since
    // the file numbers the receipts itself.
    static QStringList MakeRow(const QString& cents)
    {
        QStringList row(kRibaDetailColumnCount);
        row[kRibaPaymentDate] = QStringLiteral("31/03/2026");
        row[kRibaAmountCents] = cents;
        row[kRibaReferences] = QStringLiteral("Fattura N.12 del 01/03/2026");
        row[kRibaCustomerCode] = QStringLiteral("C001");
        row[kRibaDebtorName] = QStringLiteral("ROSSI MARIO");
        row[kRibaFiscalCode] = QStringLiteral("RSSMRA80A01F205X");
        row[kRibaAddress] = QStringLiteral("VIA VERDI 2");
        row[kRibaPostalCode] = QStringLiteral("20100");
        row[kRibaTown] = QStringLiteral("MILANO MI");
        row[kRibaDebtorBank] = QStringLiteral("BANCA DI PROVA");
        row[kRibaAbi] = QStringLiteral("05034");
        row[kRibaCab] = QStringLiteral("01600");
        row[kRibaReceiptNumber] = QStringLiteral("122601");
        return row;
    }

    // Splitting on the line end leaves an empty piece after the last record. It is taken off here,
    // so the size of the result is the number of records, and a missing final line end fails the
    // check.
    static QStringList Lines(const QByteArray& bytes)
    {
        QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.takeLast(), QString());  // the last line ends too
        return lines;
    }

    // Positions 1-based and inclusive.
    static QString At(const QString& line, int start, int end) { return line.mid(start - 1, end - start + 1); }
};

TEST_F(RibaFileTest, NoRowWithAnAmountGivesHeaderAndTrailerOnly)
{
    RibaFileInput input = MakeInput();
    // An empty amount and one of blanks only both count as no receipt.
    input.detailRows = {MakeRow(QString()), MakeRow(QStringLiteral(" "))};
    const QStringList lines = Lines(BuildRibaFileBytes(input));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(At(lines[0], 1, 3), QStringLiteral(" IB"));
    EXPECT_EQ(At(lines[0], 4, 8), QStringLiteral("AB123"));
    // 05/03/2026 is written as day, month and two digits of the year. The medium name after it is
    // filled with blanks to 20 characters.
    EXPECT_EQ(At(lines[0], 14, 19), QStringLiteral("050326"));
    EXPECT_EQ(At(lines[0], 20, 39), QStringLiteral("SUPPORTO1           "));
    EXPECT_EQ(At(lines[0], 114, 114), QStringLiteral("E"));
    // The trailer must repeat positions 4 to 45 of the header, so only the record type differs up
    // to there.
    EXPECT_EQ(At(lines[1], 1, 45), QStringLiteral(" EF") + At(lines[0], 4, 45));
    EXPECT_EQ(At(lines[1], 46, 52), QStringLiteral("0000000"));
    EXPECT_EQ(At(lines[1], 53, 67), QString(15, QLatin1Char('0')));
    // The record count includes the header and the trailer themselves, hence 2 with no receipt.
    EXPECT_EQ(At(lines[1], 83, 89), QStringLiteral("0000002"));
    EXPECT_TRUE(input.detailRows[0][kRibaProgressive].isEmpty());
}

TEST_F(RibaFileTest, ReceiptsGiveSevenRecordsEachOfExactly120Characters)
{
    RibaFileInput input = MakeInput();
    QStringList longDebtor = MakeRow(QStringLiteral("123450"));
    // 70 characters in three blocks of different letters, so that a cut or a shift shows in the
    // letters that remain.
    longDebtor[kRibaDebtorName] = QString(30, QLatin1Char('A')) + QString(30, QLatin1Char('B')) + QString(10, QLatin1Char('C'));
    QStringList vatOnly = MakeRow(QStringLiteral("5000"));
    vatOnly[kRibaFiscalCode] = QStringLiteral("01234567890");
    // The blank row stands between two good ones, to show that it leaves no gap in the numbering.
    input.detailRows = {longDebtor, MakeRow(QString()), vatOnly};
    const QStringList lines = Lines(BuildRibaFileBytes(input));
    ASSERT_EQ(lines.size(), 2 * 7 + 2);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 120) << line.toStdString();
    const QStringList types{"IB", "14", "20", "30", "40", "50", "51", "70", "14", "20", "30", "40", "50", "51", "70", "EF"};
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(At(lines[i], 2, 3), types[i]);

    // 1234,50 in cents, zero-padded to 13 digits.
    const QString& r14 = lines[1];
    EXPECT_EQ(At(r14, 4, 10), QStringLiteral("0000001"));
    EXPECT_EQ(At(r14, 23, 28), QStringLiteral("310326"));
    EXPECT_EQ(At(r14, 29, 33), QStringLiteral("30000"));
    EXPECT_EQ(At(r14, 34, 46), QStringLiteral("0000000123450"));
    // A minus sign in position 47, then the ABI 03069 and the CAB 12345 from the bank data. The
    // debtor's own ABI and CAB, 05034 and 01600, come from the receipt row and follow in 70 to 79.
    EXPECT_EQ(At(r14, 47, 57), QStringLiteral("-0306912345"));
    EXPECT_EQ(At(r14, 70, 79), QStringLiteral("0503401600"));
    EXPECT_EQ(At(r14, 97, 97), QStringLiteral("4"));
    EXPECT_EQ(At(r14, 98, 113), QStringLiteral("C001            "));
    EXPECT_EQ(At(r14, 120, 120), QStringLiteral("E"));
    // The creditor's description is cut into pieces of 24 characters without regard to words, so
    // "ROMA" is split between the two.
    EXPECT_EQ(At(lines[2], 11, 34), QStringLiteral("DITTA ESEMPIO SRL VIA RO"));
    EXPECT_EQ(At(lines[2], 35, 58).trimmed(), QStringLiteral("MA 1 MILANO"));
    // A 70-character debtor keeps characters 1-60.
    EXPECT_EQ(At(lines[3], 11, 70), QString(30, QLatin1Char('A')) + QString(30, QLatin1Char('B')));
    EXPECT_FALSE(lines[3].contains(QLatin1Char('C')));
    EXPECT_EQ(At(lines[4], 41, 45), QStringLiteral("20100"));
    EXPECT_EQ(At(lines[5], 101, 116), QStringLiteral("01234567890     "));
    // A number is filled with zeros on the left: 122601 takes ten positions. Text such as the
    // customer code above is filled with blanks on the right instead.
    EXPECT_EQ(At(lines[6], 11, 20), QStringLiteral("0000122601"));
    // A VAT number as fiscal code is left-aligned with five trailing blanks.
    EXPECT_EQ(At(lines[10], 71, 86), QStringLiteral("01234567890     "));
    // The blank row is skipped and the second receipt numbered 2.
    EXPECT_EQ(At(lines[8], 4, 10), QStringLiteral("0000002"));
    const QString& ef = lines[15];
    // Two receipts, 123450 + 5000 = 128450 cents, and 16 records with header and trailer included.
    // The skipped row adds to none of these.
    EXPECT_EQ(At(ef, 46, 52), QStringLiteral("0000002"));
    EXPECT_EQ(At(ef, 53, 67), QStringLiteral("000000000128450"));
    EXPECT_EQ(At(ef, 68, 82), QStringLiteral("000000000000000"));
    EXPECT_EQ(At(ef, 83, 89), QStringLiteral("0000016"));
    EXPECT_EQ(At(ef, 114, 114), QStringLiteral("E"));
    // Well-formed input raises no message. The tests below depend on this, since they put a
    // finding down to the one field they spoil.
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(RibaFileTest, FieldChecksAndTheirExclusions)
{
    // Each case changes the postal code or the address of a good row, or switches a check off, and
    // gives both the characters written and the messages expected.
    struct Case {
        const char* title;
        bool excludeMandatory;
        bool excludeNumeric;
        QString postalCode;
        QString address;
        QString expectedPostalCode;
        QStringList expectedMessages;
    };
    // The checks only report; they do not change what is written. "AB1" is filled to "00AB1"
    // whether or not the numeric check is excluded. A postal code that is too long keeps its first
    // five characters and gives no message.
    const std::vector<Case> cases = {
        {"non-numeric postal code", false, false, QStringLiteral("AB1"), QStringLiteral("VIA VERDI 2"),
         QStringLiteral("00AB1"), {QStringLiteral("(AB1) sul campo numerico CAP [40]")}},
        {"numeric check excluded", false, true, QStringLiteral("AB1"), QStringLiteral("VIA VERDI 2"),
         QStringLiteral("00AB1"), {}},
        {"too long postal code is cut", false, false, QStringLiteral("1234567"), QStringLiteral("VIA VERDI 2"),
         QStringLiteral("12345"), {}},
        {"blank mandatory address", false, false, QStringLiteral("20100"), QString(), QStringLiteral("20100"),
         {QStringLiteral("indirizzo campo obbligatorio [40]")}},
        {"mandatory check excluded", true, false, QStringLiteral("20100"), QString(), QStringLiteral("20100"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The cases run in one test, so messages of the case before would be counted in this one.
        dialogs().Clear();
        RibaFileInput input = MakeInput();
        input.excludeMandatoryChecks = c.excludeMandatory;
        input.excludeNumericChecks = c.excludeNumeric;
        QStringList row = MakeRow(QStringLiteral("100"));
        row[kRibaPostalCode] = c.postalCode;
        row[kRibaAddress] = c.address;
        input.detailRows = {row};
        const QStringList lines = Lines(BuildRibaFileBytes(input));
        ASSERT_EQ(lines.size(), 9);
        EXPECT_EQ(At(lines[4], 41, 45), c.expectedPostalCode);
        // Whatever the checks find comes in one message.
        QStringList texts;
        for (const auto& shown : dialogs().shown())
            texts << shown.request.text;
        ASSERT_EQ(texts.size(), c.expectedMessages.isEmpty() ? 0 : 1) << texts.join(QLatin1Char('|')).toStdString();
        for (const QString& expected : c.expectedMessages)
            EXPECT_TRUE(texts[0].contains(expected)) << texts[0].toStdString();
    }
}

// A failing field in the first, a middle and the last receipt: each finding names its own receipt's
// number and debtor, on the detail page or on the customer's record as the field comes from.
TEST_F(RibaFileTest, EachFindingNamesItsReceiptFirstMiddleAndLast)
{
    RibaFileInput input = MakeInput();
    const QStringList debtors = {"ROSSI MARIO", "BIANCHI SRL", "VERDI SPA", "NERI SNC", "GIALLI SAS"};
    for (int i = 0; i < debtors.size(); ++i) {
        QStringList row = MakeRow(QString::number(100 * (i + 1)));
        row[kRibaDebtorName] = debtors[i];
        // Receipts 1, 3 and 5 get two non-numeric fields each, in records 40 and 51. Receipts 2
        // and 4 stay good, so a finding put down to the wrong receipt would show.
        if (i == 0 || i == 2 || i == 4) {
            row[kRibaPostalCode] = QStringLiteral("X%1").arg(i);
            row[kRibaReceiptNumber] = QStringLiteral("N%1").arg(i);
        }
        input.detailRows.push_back(row);
    }
    BuildRibaFileBytes(input);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    // Keeps the finding lines and drops the sentence above them, so that the whole list can be
    // compared, order included.
    const QStringList found = dialogs().last().request.text.split(QLatin1Char('\n')).filter(" - ricevuta");
    QStringList expected;
    for (const int i : {0, 2, 4}) {
        // Findings come receipt by receipt and, within one, in record order. The receipt is named
        // by its place in the file, i + 1. The postal code may also be set on the customer's
        // record, so its line says so; the receipt number is set on the detail page alone.
        const QString receipt = QStringLiteral("ricevuta %1 (%2), pagina \"File   Ri.Ba.\"").arg(i + 1).arg(debtors[i]);
        expected << QStringLiteral("(X%1) sul campo numerico CAP [40] - ").arg(i) + receipt
                        + QStringLiteral(" o anagrafica del cliente")
                 << QStringLiteral("(N%1) sul campo numerico numero ricevuta [51] - ").arg(i) + receipt;
    }
    EXPECT_EQ(found, expected) << dialogs().last().request.text.toStdString();
}

TEST_F(RibaFileTest, CreditNoteAmountFailsTheNumericCheckButIsWritten)
{
    RibaFileInput input = MakeInput();
    input.detailRows = {MakeRow(QStringLiteral("-5000")), MakeRow(QStringLiteral("8000"))};
    const QStringList lines = Lines(BuildRibaFileBytes(input));
    ASSERT_EQ(lines.size(), 16);
    // The zeros go in front of the sign, eight of them before "-5000", to fill 13 positions. That
    // is why the numeric check complains, yet the field is written all the same.
    EXPECT_EQ(At(lines[1], 34, 46), QStringLiteral("00000000-5000"));
    // The trailer adds with the sign: -5000 + 8000 = 3000.
    EXPECT_EQ(At(lines[15], 53, 67), QStringLiteral("000000000003000"));
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().shown().front().request.text.contains(QStringLiteral("(-5000) sul campo numerico importo [14]")));
}

TEST_F(RibaFileTest, FieldOutOfOrderReportsTheLayoutFaultAndIsStillWritten)
{
    RibaRecordBuilder record(false, false);
    record.BeginRibaRecord(QStringLiteral("14"));
    record.WriteRibaField(1, 1, {}, {}, false, false);
    record.WriteRibaField(2, 3, QStringLiteral("14"), QStringLiteral("tipo record"), false, true);
    // The field before ended at position 3 and this one starts at 5, so position 4 is skipped.
    // That is the fault reported.
    record.WriteRibaField(5, 10, QStringLiteral("7"), QStringLiteral("numero progressivo"), true, true);
    // The message is there as soon as the field is written, with no closing call. It gives the
    // value, the record type and the field name.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("7 // [14] // numero progressivo")));
    EXPECT_EQ(record.line().size(), 120);
    // The skipped position stays blank and the number still lands in 5 to 10, filled with zeros. A
    // fault in one field does not shift the others.
    EXPECT_EQ(record.line().left(10), QStringLiteral(" 14 000007"));
}

TEST_F(RibaFileTest, WritesTheFileWholeAndReportsOneThatCannotBeCreated)
{
    RibaFileInput input = MakeInput();
    input.detailRows = {MakeRow(QStringLiteral("100"))};
    // The name has no extension; the file is found as riba.txt.
    ASSERT_TRUE(WriteRibaBankFile(path("riba"), input));
    QFile written(path("riba.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Nine records of 120 characters, each with a two-character line end: 1098 bytes. A line end
    // translated or left out would change the size.
    EXPECT_EQ(written.size(), 9 * 122);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Creazione file per la Banca terminata")));

    dialogs().Clear();
    // The folder does not exist. The call must return false, name the path in its message and
    // create nothing.
    EXPECT_FALSE(WriteRibaBankFile(path("missing/folder/riba.txt"), input));
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("missing/folder/riba.txt")))
        << dialogs().last().request.text.toStdString();
    EXPECT_FALSE(QFile::exists(path("missing/folder/riba.txt")));
}

// A bank file of a header and a trailer alone is refused: no receipt row, or rows without an amount.
TEST_F(RibaFileTest, AFileWithNoReceiptIsNotWrittenNorCalledDone)
{
    RibaFileInput input = MakeInput();
    // The order matters: the case without rows comes first, so its message is the one shown, and
    // only that case requires exactly one dialog.
    for (const std::vector<QStringList>& rows : {std::vector<QStringList>{}, std::vector<QStringList>{MakeRow(QString())}}) {
        dialogs().Clear();
        input.detailRows = rows;
        EXPECT_FALSE(WriteRibaBankFile(path("empty.txt"), input));
        EXPECT_FALSE(QFile::exists(path("empty.txt")));
        // The same error repeated at once is shown once: the second case adds no dialog.
        for (const auto& shown : dialogs().shown()) {
            EXPECT_TRUE(shown.request.text.contains(QStringLiteral("Nessuna Ri.Ba. con importo")))
                << shown.request.text.toStdString();
        }
        if (rows.empty()) {
            EXPECT_EQ(dialogs().shown().size(), 1u);
        }
    }
}

// A file the bank would refuse is not written and not called done: one message lists every field
// missing, each once, with where it is set; with the check excluded the file is written.
TEST_F(RibaFileTest, AFileWithAMandatoryFieldMissingIsNotWritten)
{
    RibaFileInput input = MakeInput();
    // The loop values are indexes into bankValues, and the same numbers come back as "riga" in the
    // messages expected below.
    for (int row : {1, 5, 6, 7, 9})
        input.bankValues[row].clear();
    QStringList noAddress = MakeRow(QStringLiteral("100"));
    noAddress[kRibaAddress].clear();
    // Two receipts, so that the bank data used in both come up twice during the checks. Only the
    // first receipt lacks its address.
    input.detailRows = {noAddress, MakeRow(QStringLiteral("200"))};
    // An earlier file under the same name. It must survive the refusal untouched, so the fields
    // have to be checked before the target is opened for writing.
    writeFile("riba.txt", "the last file");
    EXPECT_FALSE(WriteRibaBankFile(path("riba.txt"), input));
    EXPECT_EQ(readFile("riba.txt"), "the last file");
    ASSERT_EQ(dialogs().shown().size(), 1u) << dialogs().texts().join('|').toStdString();
    const QString told = dialogs().last().request.text;
    // The findings one a line below the sentence, not run into it.
    EXPECT_TRUE(told.contains(QString::fromUtf8(kRibaFileRefused) + ":\nMittente campo obbligatorio"))
        << told.toStdString();
    EXPECT_FALSE(told.contains("terminata"));
    const QStringList expected = {
        "Mittente campo obbligatorio [IB] - pagina \"Dati Banca\", riga 1",
        "ABI Banca Ricevente campo obbligatorio [14] - pagina \"Dati Banca\", riga 5",
        "CAB Banca Ricevente campo obbligatorio [14] - pagina \"Dati Banca\", riga 6",
        "Conto corrente campo obbligatorio [14] - pagina \"Dati Banca\", riga 7",
        "indirizzo campo obbligatorio [40] - ricevuta 1 (ROSSI MARIO), pagina \"File   Ri.Ba.\" o anagrafica del cliente",
        "Codifica fiscale del creditore campo obbligatorio [50] - pagina \"Dati Banca\", riga 9",
    };
    for (const QString& line : expected) {
        EXPECT_TRUE(told.contains(line)) << line.toStdString() << "\n" << told.toStdString();
        // The missing ABI, CAB, account and fiscal code concern the records of both receipts, but
        // must be listed once. The order of the findings is not checked here.
        EXPECT_EQ(told.count(line), 1) << line.toStdString();
    }

    dialogs().Clear();
    input.excludeMandatoryChecks = true;
    EXPECT_TRUE(WriteRibaBankFile(path("riba.txt"), input));
    // With the check excluded the same input replaces the old file: two receipts of seven records,
    // header and trailer make 16 line ends.
    EXPECT_EQ(readFile("riba.txt").count("\r\n"), 16);
    EXPECT_TRUE(dialogs().last().request.text.contains("Creazione file per la Banca terminata"));
}

}  // namespace
}  // namespace zel
