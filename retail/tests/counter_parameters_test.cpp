// The counter parameter files: names and defaults by mode, the 88-line format with its inverted
// flags, short and damaged files, the payment-type defaults and a save that cannot be written.

#include "accounting/journal_accounts.h"
#include "accounting/standard_chart.h"
#include "core/program_folders.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QFile>

#include <array>

namespace zel {
namespace {

// Loads, defaults and saves the counter parameters through real files and compares the global
// parameter sets, or the bytes on disk, with expected values. Each test puts
// CurrentCounterParameters and DocumentParameters in a known state first, because both are shared
// by load and save and keep what the last call left there. writeLines builds an input file and
// fileLines reads a saved one, both under the file name that belongs to the mode. Messages go to
// the scripted dialog host, where numericErrors counts the ones about bad numbers.
class CounterParametersTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir(base()).mkpath("Archivi"));
        // File names are joined to this folder by plain concatenation, so the closing slash is
        // needed.
        ArchiveRootFolder = base() + "Archivi/";
    }

    // The file of the mode from lines (CR LF, Windows-1252).
    void writeLines(CounterMode mode, const QStringList& lines)
    {
        QByteArray bytes;
        // The last line gets its CR LF too, so a file of 88 lines holds 88 line ends, as a saved
        // one does.
        for (const QString& line : lines)
            bytes += line.toLatin1() + "\r\n";
        writeFile("Archivi/" + GetCounterParameterFileName(mode), bytes);
    }

    QList<QByteArray> fileLines(CounterMode mode) const
    {
        QList<QByteArray> lines = readFile("Archivi/" + GetCounterParameterFileName(mode)).split('\n');
        // The LF that ends the file leaves an empty piece after it, which is not a line.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The 88 lines of a file with everything at 0 and every inverted flag set: all empty.
    static QStringList emptyLines() { return QStringList(kCounterParameterLines, QString()); }

    int numericErrors() const { return int(dialogs().texts().filter("Dati numerici errati").size()); }
};

TEST_F(CounterParametersTest, WithoutFileEachModeTakesTheDefaultsOfItsParity)
{
    struct Case {
        CounterMode mode;
        const char* file;
        int typeUpTo;
        int priceList;
        bool payments;
    };
    // The odd modes 1, 3 and 7 stop at column 5 with price list 1, the others at column 6 with
    // list 7; the negative mode -1 goes with the even ones. Payment types do not follow parity:
    // they are on for mode 1 alone.
    const Case cases[] = {
        {1, "DtSysDet.dat", 5, 1, true},     {3, "DtSysScMerc.dat", 5, 1, false}, {0, "DtSysCar.dat", 6, 7, false},
        {2, "DtSysCarInv.dat", 6, 7, false}, {4, "DtSysSpostM.dat", 6, 7, false}, {7, "DtSysCar.dat", 5, 1, false},
        {-1, "DtSysCar.dat", 6, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A value planted before the load shows that a missing file resets the set instead of
        // leaving the previous mode's values in it.
        CurrentCounterParameters.OperatorName[0] = "left over";
        // False only means that no file was read; the globals are filled with the defaults all the
        // same.
        EXPECT_FALSE(LoadCounterParameters(c.mode));
        const CounterParameters& p = CurrentCounterParameters;
        EXPECT_EQ(GetCounterParameterFileName(c.mode), c.file);
        EXPECT_EQ(IsSaleLikeMode(c.mode), c.typeUpTo == 5);
        EXPECT_EQ(DocumentParameters.DefaultQuantity, 1);
        EXPECT_EQ(DocumentParameters.DetailDiscountSource, 1);
        EXPECT_EQ(DocumentParameters.EntryStopColumn, c.typeUpTo);
        EXPECT_EQ(p.PriceListNumber, c.priceList);
        EXPECT_EQ(p.MinimumFormLength, 10);
        EXPECT_EQ(p.CopiesToPrint, 1);
        EXPECT_EQ(p.InitialBlankLines, 0);
        EXPECT_TRUE(p.OperatorName[0].isEmpty());
        EXPECT_FALSE(p.OperatorActive[0]);
        EXPECT_EQ(p.PaymentTypesToJournal, c.payments);
        for (int n = 0; n < kCounterPaymentTypeCount; ++n) {
            // Cash in the drawer (01); with no chart of the journal, the other types on the
            // counter's own account 09.
            EXPECT_EQ(p.PaymentAccount[size_t(n)], c.payments ? (n == 0 ? 1 : 9) : 0);
            // The code is built from the position: n = 0 gives EV101 and n = 4 gives EV105.
            EXPECT_EQ(p.PaymentMovementCode[size_t(n)], c.payments ? "EV10" + QString::number(n + 1) : QString());
        }
    }
    EXPECT_TRUE(dialogs().shown().empty());
    // With the standard chart, card, Bancomat, cheque and transfer wait on "Incassi da accreditare".
    JournalFolder = ArchiveRootFolder;
    // The chart has to be in the journal folder before the next load, because the payment accounts
    // are looked up when the defaults are filled: the four types that took account 9 above now
    // take 10, and cash stays on 1.
    ASSERT_EQ(InstallStandardChart(), 3);
    EXPECT_FALSE(LoadCounterParameters(1));
    const std::array<int, kCounterPaymentTypeCount> accounts{1, 10, 10, 10, 10};
    for (int n = 0; n < kCounterPaymentTypeCount; ++n)
        EXPECT_EQ(CurrentCounterParameters.PaymentAccount[size_t(n)], accounts[size_t(n)]) << n;
    EXPECT_EQ(GetAccountNameByNumber("10"), "Incassi da accreditare");
    // A mode outside 1..4 writes the file of mode 0.
    ASSERT_TRUE(SaveCounterParameters(7));
    EXPECT_TRUE(fileExists("Archivi/DtSysCar.dat"));
}

TEST_F(CounterParametersTest, AKnownSetWritesTheGoldenFile)
{
    // The mode 1 defaults give the fields not set below a known value. They leave the payment
    // pairs empty; it is the load that fills those, so payment types 2 to 4 are saved as empty
    // lines.
    SetCounterParameterDefaults(1);
    CounterParameters& p = CurrentCounterParameters;
    DocumentParameters.DefaultQuantity = 2.5;
    DocumentParameters.DetailDiscountSource = 3;
    DocumentParameters.EntryStopColumn = 0;
    DocumentParameters.StockCheckWarning = true;
    DocumentParameters.TypeArticleDescription = false;
    p.FixedDiscount1 = 12.125;
    p.FixedDiscount2 = 5;
    p.FixedDiscount3 = 0;
    p.PriceListNumber = -2;
    p.MinimumFormLength = 0;
    p.CopiesToPrint = 3;
    p.InitialBlankLines = 2;
    p.CustomColumnOrder = true;
    p.ColumnOrder = "BACDEFGHIJKLM";
    p.SeveralOperators = true;
    // The blanks at the ends, the tab and the control character must go, while the blank between
    // the two words stays.
    p.OperatorName[0] = " \tAnna\x01 Maria ";
    p.OperatorActive[0] = true;
    p.OperatorName[1] = QString::fromUtf8("Niccolò");
    p.OperatorActive[1] = false;
    // Operators 3 to 29 stay inactive, so a flag written with the wrong sense or in the wrong
    // place shows up at this far end.
    p.OperatorActive[29] = true;
    p.OperatorCategoryLink = 2;
    p.PaymentMovementCode[0] = "EV101";
    p.PaymentAccount[0] = 9;
    p.PaymentAccount[4] = 12;
    p.PaymentTypesToJournal = false;
    p.OperatorsAreLoggedUsers = true;
    ASSERT_TRUE(SaveCounterParameters(1));

    QList<QByteArray> golden = {"2,5", "3", "", "12,125", "5", "", "-2", "", "3", "2", "1", "", "1",
                                "BACDEFGHIJKLM", "1", "Anna Maria", "", "Niccol\xf2", "1"};
    for (int n = 3; n <= 30; ++n)
        golden << "" << (n == 30 ? "" : "1");
    golden << "2" << "EV101" << "9" << "" << "" << "" << "" << "" << "" << "" << "12" << "1" << "1";
    ASSERT_EQ(golden.size(), kCounterParameterLines);
    const QByteArray bytes = readFile("Archivi/DtSysDet.dat");
    EXPECT_EQ(bytes, golden.join("\r\n") + "\r\n");

    // Read back: the same values, the text trimmed of its blanks and control characters.
    SetCounterParameterDefaults(3);
    // The mode 3 defaults overwrote the saved values just before, and p refers to the global set,
    // so what is checked from here on came from the file.
    EXPECT_TRUE(LoadCounterParameters(1));
    EXPECT_EQ(DocumentParameters.DefaultQuantity, 2.5);
    EXPECT_EQ(DocumentParameters.DetailDiscountSource, 3);
    EXPECT_EQ(DocumentParameters.EntryStopColumn, 0);
    EXPECT_TRUE(DocumentParameters.StockCheckWarning);
    EXPECT_FALSE(DocumentParameters.TypeArticleDescription);
    EXPECT_EQ(p.FixedDiscount1, 12.125);
    EXPECT_EQ(p.FixedDiscount2, 5);
    EXPECT_EQ(p.PriceListNumber, -2);
    EXPECT_EQ(p.MinimumFormLength, 0);
    EXPECT_EQ(p.CopiesToPrint, 3);
    EXPECT_EQ(p.InitialBlankLines, 2);
    EXPECT_TRUE(p.CustomColumnOrder);
    EXPECT_EQ(p.ColumnOrder, "BACDEFGHIJKLM");
    EXPECT_TRUE(p.SeveralOperators);
    EXPECT_EQ(p.OperatorName[0], "Anna Maria");
    EXPECT_TRUE(p.OperatorActive[0]);
    EXPECT_EQ(p.OperatorName[1], QString::fromUtf8("Niccolò"));
    EXPECT_FALSE(p.OperatorActive[1]);
    EXPECT_FALSE(p.OperatorActive[2]);
    EXPECT_TRUE(p.OperatorActive[29]);
    EXPECT_EQ(p.OperatorCategoryLink, 2);
    EXPECT_EQ(p.PaymentMovementCode[0], "EV101");
    EXPECT_EQ(p.PaymentAccount[0], 9);
    // One filled pair is enough to keep the load from putting the retail defaults over the pairs.
    EXPECT_EQ(p.PaymentAccount[4], 12);
    EXPECT_FALSE(p.PaymentTypesToJournal);
    EXPECT_TRUE(p.OperatorsAreLoggedUsers);
    EXPECT_EQ(numericErrors(), 0);
}

TEST_F(CounterParametersTest, WithoutCustomOrderTheAlphabetIsStored)
{
    SetCounterParameterDefaults(0);
    CurrentCounterParameters.ColumnOrder = "BA";
    ASSERT_TRUE(SaveCounterParameters(0));
    EXPECT_EQ(fileLines(0).value(13), "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r");
}

TEST_F(CounterParametersTest, EmptyPaymentPairsTakeTheDefaultsOnlyInRetail)
{
    struct Case {
        CounterMode mode;
        bool filledPair;
        bool paymentsAfter;
        int account1;
        const char* code1;
    };
    const Case cases[] = {
        {1, false, true, 1, "EV101"},
        {3, false, false, 0, ""},
        {0, false, false, 0, ""},
        {1, true, true, 0, ""},  // one pair set: everything as read
        {3, true, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("mode %1 filled %2").arg(c.mode).arg(c.filledPair).toStdString());
        QStringList lines = emptyLines();
        if (c.filledPair)
            lines[80] = "CODE3";  // the movement code of payment type 3
        writeLines(c.mode, lines);
        LoadCounterParameters(c.mode);
        const CounterParameters& p = CurrentCounterParameters;
        EXPECT_EQ(p.PaymentTypesToJournal, c.paymentsAfter);
        EXPECT_EQ(p.PaymentAccount[0], c.account1);
        EXPECT_EQ(p.PaymentMovementCode[0], c.code1);
        EXPECT_EQ(p.PaymentMovementCode[4], c.filledPair || c.mode != 1 ? QString() : QString("EV105"));
        EXPECT_EQ(p.PaymentMovementCode[2], c.filledPair ? QString("CODE3") : c.mode == 1 ? QString("EV103") : QString());
        // The empty line 87 meant "on"; once cleared it is written as "1".
        ASSERT_TRUE(SaveCounterParameters(c.mode));
        EXPECT_EQ(fileLines(c.mode).value(86), c.paymentsAfter ? "\r" : "1\r");
    }
}

TEST_F(CounterParametersTest, AShortFileReadsItsMissingLinesAsEmpty)
{
    QStringList lines = emptyLines().mid(0, 20);
    lines[0] = "3";
    lines[6] = "4";
    lines[14] = "1";  // several operators
    lines[15] = "Anna";
    lines[16] = "1";  // operator 1 inactive
    lines[17] = "Bruno";
    lines[19] = "Carlo";  // line 20: the name of operator 3, its flag is past the end
    writeLines(1, lines);
    LoadCounterParameters(1);
    const CounterParameters& p = CurrentCounterParameters;
    EXPECT_EQ(DocumentParameters.DefaultQuantity, 3);
    EXPECT_EQ(p.PriceListNumber, 4);
    EXPECT_TRUE(p.SeveralOperators);
    EXPECT_FALSE(p.OperatorActive[0]);
    EXPECT_TRUE(p.OperatorActive[1]);
    EXPECT_EQ(p.OperatorName[2], "Carlo");
    // A missing flag line reads as empty, and empty means active, so the operators past the end of
    // the file are active but have no name.
    for (int n = 2; n < kCounterOperatorCount; ++n)
        EXPECT_TRUE(p.OperatorActive[size_t(n)]) << n + 1;
    EXPECT_TRUE(p.OperatorName[29].isEmpty());
    EXPECT_EQ(p.OperatorCategoryLink, 0);
    EXPECT_FALSE(p.OperatorsAreLoggedUsers);
    // Payment types on with empty pairs: the retail defaults, a cheque not in the cash account (with
    // no chart of the journal, on the counter's account 09).
    EXPECT_TRUE(p.PaymentTypesToJournal);
    EXPECT_EQ(p.PaymentAccount[3], 9);
    EXPECT_EQ(p.PaymentMovementCode[3], "EV104");
    EXPECT_FALSE(IsCounterOperatorOffered(1));
    EXPECT_TRUE(IsCounterOperatorOffered(2));
    EXPECT_FALSE(IsCounterOperatorOffered(4));  // active without a name
    EXPECT_EQ(numericErrors(), 0);
}

TEST_F(CounterParametersTest, ATextInANumberLineIsZeroAndReportedOnceAfterTheFile)
{
    QStringList lines = emptyLines();
    lines[6] = "sette";
    // Digits after a letter do not count: the line reads as 0, not 12.
    lines[7] = "x12";
    lines[8] = "4";
    lines[23] = "Elena";   // operator 5's name on line 24
    lines[24] = "Franco";  // its flag
    writeLines(3, lines);
    LoadCounterParameters(3);
    const CounterParameters& p = CurrentCounterParameters;
    EXPECT_EQ(p.PriceListNumber, 0);
    EXPECT_EQ(p.MinimumFormLength, 0);
    EXPECT_EQ(p.CopiesToPrint, 4);
    EXPECT_EQ(p.OperatorName[4], "Elena");
    // Line 25 is operator 5's flag: a text there is 0, which is "active".
    EXPECT_TRUE(p.OperatorActive[4]);
    // Three lines hold text where a number belongs, yet one message is shown, and the lines after
    // them are still read.
    EXPECT_EQ(numericErrors(), 1);
}

TEST_F(CounterParametersTest, OperatorFiveIsActiveWithAnEmptyFlagLine)
{
    for (const char* flag : {"", "1", "0", "2"}) {
        SCOPED_TRACE(flag);
        QStringList lines = emptyLines();
        lines[23] = "Elena";
        lines[24] = flag;
        writeLines(1, lines);
        LoadCounterParameters(1);
        // An empty flag and "0" both convert to 0 and mean active; any positive number, not just
        // 1, means inactive.
        const bool active = QByteArray(flag).toInt() <= 0;
        EXPECT_EQ(CurrentCounterParameters.OperatorActive[4], active);
        EXPECT_EQ(IsCounterOperatorOffered(5), active);
    }
}

TEST_F(CounterParametersTest, AFileThatCannotBeWrittenIsNotReportedSaved)
{
    // A locked or missing file reads as the defaults, without a message.
    ArchiveRootFolder = base() + "Manca/";
    EXPECT_FALSE(LoadCounterParameters(1));
    EXPECT_EQ(CurrentCounterParameters.PriceListNumber, 1);
    EXPECT_TRUE(dialogs().shown().empty());
    // A save into a missing folder fails and does not create the folder.
    EXPECT_FALSE(SaveCounterParameters(1));
    EXPECT_FALSE(fileExists("Manca/DtSysDet.dat"));

    // A failed replacement leaves the old file whole.
    ArchiveRootFolder = base() + "Archivi/";
    SetCounterParameterDefaults(1);
    CurrentCounterParameters.CopiesToPrint = 4;
    ASSERT_TRUE(SaveCounterParameters(1));
    const QByteArray before = readFile("Archivi/DtSysDet.dat");
    // Without write permission on the folder no file in it can be created or replaced, though the
    // old one stays readable.
    QFile::setPermissions(path("Archivi"), QFile::ReadOwner | QFile::ExeOwner);
    CurrentCounterParameters.CopiesToPrint = 5;
    const bool saved = SaveCounterParameters(1);
    // The permission comes back before the checks, so the folder can be removed whatever they
    // find.
    QFile::setPermissions(path("Archivi"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An account such as root ignores the permission and saves anyway, so the old content is
    // compared only where the save failed.
    if (!saved) {
        EXPECT_EQ(readFile("Archivi/DtSysDet.dat"), before);
    }
}

}  // namespace
}  // namespace zel
