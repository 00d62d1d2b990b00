// The yearly stock ledger and quantity files: the record bytes, the text packing, creation with the
// header record, counting, rewriting, the lock slot and the movements that cannot be written.

#include "core/io_checks.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "testsupport/program_folder_fixture.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/warehouse_services.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <vector>

namespace zel {
namespace {

class StockLedgerFilesTest : public test::ProgramFolderTest {
protected:
    // The routines themselves are tested here, outside any posting.
    const PostingFileWritesOutsideTransaction routinesUnderTest{"the ledger's own routines under test"};

    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        SetWaitSecondsHandler([](double) {});
    }
    void TearDown() override
    {
        SetWaitSecondsHandler(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    static REC_PNOT2v movement(int year, const QString& code, double quantity)
    {
        REC_PNOT2v m;
        m.TpMovPN = 3;
        m.PNG = 12;
        m.PNM = 5;
        m.PNA = std::uint16_t(year);
        m.QTA = quantity;
        m.CodArt3 = code;
        return m;
    }
};

void putBytes(QByteArray& r, int offset, std::initializer_list<unsigned char> bytes)
{
    for (unsigned char b : bytes)
        r[offset++] = char(b);
}

TEST_F(StockLedgerFilesTest, RecordMatchesTheByteFixtureAndComesBack)
{
    REC_PNOT2v m;
    m.NumPN = 7;
    m.TpMovPN = 3;
    m.PNG = 12;
    m.PNM = 5;
    m.PNA = 2026;
    m.QTA = 2.5;
    m.PnImporto = -1;
    m.PnSconto = 10;
    m.PnCodProd1 = 1;
    m.PnCodProd2 = 2;
    m.PnCodProd3 = 3;
    m.PnCodProd0 = 4;
    m.PnCodCli1 = 5;
    m.PnCodCli2 = 6;
    m.PnCodCli3 = -1;
    m.PnNuovoCli = true;
    m.CodArt3 = QStringLiteral("  A1 ");
    m.Descr3 = QStringLiteral("Caffè ~ 1kg");
    m.UM = QStringLiteral("pz");
    m.nBolFat = QStringLiteral("F 12");
    m.ForCli = QStringLiteral("Rossi\t");
    m.PnIva = 22;

    QByteArray expected(kStockMovementRecordSize, '\0');
    putBytes(expected, 0, {7, 0, 0, 0, 3, 0, 12, 0, 5, 0, 0xEA, 0x07});
    putBytes(expected, 12, {0, 0, 0, 0, 0, 0, 0x04, 0x40});  // 2.5
    putBytes(expected, 20, {0, 0, 0, 0, 0, 0, 0xF0, 0xBF});  // -1
    putBytes(expected, 36, {0, 0, 0, 0, 0, 0, 0x24, 0x40});  // 10
    putBytes(expected, 44, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    putBytes(expected, 72, {1});
    const QByteArray text = "A1~Caff\xE8   1kg~pz~F 12~Rossi~~~~~";
    expected[73] = char(text.size());
    std::memcpy(expected.data() + 74, text.constData(), size_t(text.size()));
    putBytes(expected, 356, {0, 0, 0xB0, 0x41});  // 22.0f
    expected[360] = 'N';

    const QByteArray record = StockMovementToDiskRecord(m);
    EXPECT_EQ(record.toHex(' '), expected.toHex(' '));

    const REC_PNOT2v back = StockMovementFromDiskRecord(expected);
    EXPECT_EQ(back.NumPN, 7);
    EXPECT_EQ(back.PNA, 2026);
    EXPECT_EQ(back.QTA, 2.5);
    EXPECT_EQ(back.PnImporto, -1);
    EXPECT_EQ(back.PnSconto, 10);
    EXPECT_EQ(back.PnCodCli3, -1);
    EXPECT_TRUE(back.PnNuovoCli);
    EXPECT_EQ(back.PnIva, 22.0f);
    const QStringList texts = {back.CodArt3, back.Descr3, back.UM, back.nBolFat, back.ForCli,
                               back.PnCitta, back.PnProv, back.PnCap, back.PnZona};
    EXPECT_EQ(texts, (QStringList{"A1", "Caffè   1kg", "pz", "F 12", "Rossi", "", "", "", ""}));
}

TEST_F(StockLedgerFilesTest, LongTextsAreCutAndNeverShiftIntoTheNextField)
{
    REC_PNOT2v m;
    m.CodArt3 = QString(40, u'a');
    m.Descr3 = QString(200, u'b');
    m.UM = QString(20, u'c');
    m.nBolFat = QString(60, u'd');
    m.ForCli = QString(60, u'e');
    m.PnCitta = QStringLiteral("Roma");
    m.PnProv = QStringLiteral("RM");
    m.PnCap = QStringLiteral("00100");
    m.PnZona = QStringLiteral("Z1");
    const REC_PNOT2v back = StockMovementFromDiskRecord(StockMovementToDiskRecord(m));
    EXPECT_EQ(back.CodArt3, QString(35, u'a'));
    EXPECT_EQ(back.Descr3, QString(160, u'b'));
    EXPECT_EQ(back.UM, QString(12, u'c'));
    // 35 + 160 + 12 and their three separators leave 45 characters of the reference.
    EXPECT_EQ(back.nBolFat, QString(45, u'd'));
    for (const QString& rest : {back.ForCli, back.PnCitta, back.PnProv, back.PnCap, back.PnZona})
        EXPECT_TRUE(rest.isEmpty()) << rest.toStdString();

    // A damaged record whose texts lack their separators still decodes without running past them.
    QByteArray damaged = ClearStockMovementDiskRecord();
    damaged[73] = char(0xFF);
    std::memset(damaged.data() + 74, 'x', 255);
    EXPECT_EQ(StockMovementFromDiskRecord(damaged).CodArt3, QString(255, u'x'));
}

// The code alone, taken by a pass that reads no other text, is the code the whole decoding gives:
// with and without a separator after it, blanks and control characters around it, letters of the
// code page, an empty code, and a damaged record whose length runs past its texts.
TEST_F(StockLedgerFilesTest, TheCodeAloneIsTheCodeOfTheWholeRecord)
{
    std::vector<QByteArray> records;
    for (const QString& code : {QStringLiteral("A1"), QStringLiteral(" \tB2 "), QStringLiteral("Caffè"),
                                QString(), QString(40, u'a')}) {
        REC_PNOT2v m;
        m.CodArt3 = code;
        m.Descr3 = QStringLiteral("Descrizione");
        records.push_back(StockMovementToDiskRecord(m));
    }
    QByteArray raw = ClearStockMovementDiskRecord();
    const QByteArray text = "\x01 C3\x02~ x~y";
    raw[73] = char(text.size());
    std::memcpy(raw.data() + 74, text.constData(), size_t(text.size()));
    records.push_back(raw);
    QByteArray unseparated = ClearStockMovementDiskRecord();
    unseparated[73] = char(0xFF);
    std::memset(unseparated.data() + 74, 'x', 255);
    records.push_back(unseparated);
    for (const QByteArray& record : records)
        EXPECT_EQ(StockMovementCodeFromDiskRecord(record.constData()), StockMovementFromDiskRecord(record).CodArt3)
            << record.mid(73, 40).toHex(' ').toStdString();
}

TEST_F(StockLedgerFilesTest, EachTextIsPackedByTheTildeFieldRule)
{
    // Blanks and control characters where the cut falls, a "~" at the end of a cut text, a field
    // only of blanks, letters beyond Latin-1.
    struct Case {
        QString code, description, reference;
    };
    const Case cases[] = {
        {QStringLiteral("\t A1\u0001 "), QStringLiteral("  Caffè ~ 1kg  "), QStringLiteral("F 12\r\n")},
        {QString(34, u'a') + QStringLiteral(" b"), QString(159, u'c') + QStringLiteral("~d"), QStringLiteral("   ")},
        {QString(33, u'a') + QStringLiteral("\u0002 ~ "), QString(158, u'e') + QStringLiteral("  f"),
         QStringLiteral("~") + QString(400, u'g')},
        {QStringLiteral("Ω€"), QString(), QStringLiteral(" \u0003~ ")},
    };
    for (const Case& c : cases) {
        REC_PNOT2v m;
        m.CodArt3 = c.code;
        m.Descr3 = c.description;
        m.nBolFat = c.reference;
        m.ForCli = QStringLiteral(" Rossi ");
        const QString expected = (AppendTildeFieldLimited(c.code, 35) + AppendTildeFieldLimited(c.description, 160)
                                  + AppendTildeFieldLimited(QString(), 12) + AppendTildeFieldLimited(c.reference, 300)
                                  + AppendTildeFieldLimited(m.ForCli, 300) + QStringLiteral("~~~~"))
                                     .left(kStockMovementTextCapacity);
        EXPECT_EQ(PackStockMovementTexts(m), expected) << c.code.toStdString();
    }
}

TEST_F(StockLedgerFilesTest, TheFirstWriteOfAYearCreatesTheFileWithItsHeader)
{
    EXPECT_EQ(CountStockMovements(2026, false), 0);
    EXPECT_FALSE(fileExists("Dati/Archivi/PnotaMag_.a26"));

    REC_PNOT2v first = movement(2026, "A1", 3);
    REC_PNOT2v second = movement(2026, "A2", 4);
    ASSERT_TRUE(AppendStockMovement(first, false));
    ASSERT_TRUE(AppendStockMovement(second, false));
    EXPECT_EQ(first.NumPN, 1);
    EXPECT_EQ(second.NumPN, 2);

    const QByteArray bytes = readFile("Dati/Archivi/PnotaMag_.a26");
    ASSERT_EQ(bytes.size(), 3 * kStockMovementRecordSize);
    QByteArray header(kStockMovementRecordSize, '\0');
    header[360] = 'N';
    EXPECT_EQ(bytes.left(kStockMovementRecordSize), header);
    EXPECT_EQ(CountStockMovements(2026, false), 2);
    EXPECT_EQ(CountStockMovements(2026, true), 0);
    EXPECT_FALSE(fileExists("Dati/Archivi/PnotaMag_.q26"));

    // Reading back, by number and in sequence.
    ASSERT_TRUE(OpenStockLedger(2026, true, false));
    REC_PNOT2v read;
    ASSERT_TRUE(ReadStockMovement(read, 2));
    EXPECT_EQ(read.CodArt3, "A2");
    EXPECT_EQ(read.QTA, 4);
    ASSERT_TRUE(ReadStockMovement(read, 0));
    ASSERT_TRUE(ReadStockMovement(read, -1));
    EXPECT_EQ(read.NumPN, 1);
    ASSERT_TRUE(ReadStockMovement(read, -33));
    EXPECT_EQ(read.NumPN, 1);  // skipped, not decoded
    EXPECT_FALSE(ReadStockMovement(read, -1));
    EXPECT_TRUE(ChiudiPnot(2026));

    // A last record cut short is not a movement; the next append takes its place.
    writeFile("Dati/Archivi/PnotaMag_.a26", bytes + QByteArray(100, 'x'));
    EXPECT_EQ(CountStockMovements(2026, false), 2);
    REC_PNOT2v third = movement(2026, "A3", 1);
    ASSERT_TRUE(AppendStockMovement(third, false));
    EXPECT_EQ(third.NumPN, 3);
    EXPECT_EQ(readFile("Dati/Archivi/PnotaMag_.a26").size(), 4 * kStockMovementRecordSize);
}

TEST_F(StockLedgerFilesTest, RewriteTouchesOnlyAnExistingMovement)
{
    REC_PNOT2v m = movement(2025, "A1", 3);
    ASSERT_TRUE(AppendStockMovement(m, false));
    const QByteArray before = readFile("Dati/Archivi/PnotaMag_.a25");
    for (int number : {0, 2, -1}) {
        REC_PNOT2v other = movement(2025, "X", 9);
        other.NumPN = number;
        EXPECT_FALSE(RewriteStockMovement(other, false)) << number;
        EXPECT_EQ(readFile("Dati/Archivi/PnotaMag_.a25"), before) << number;
    }
    m.QTA = 5;
    ASSERT_TRUE(RewriteStockMovement(m, false));
    ASSERT_TRUE(OpenStockLedger(2025, true, false));
    REC_PNOT2v read;
    ASSERT_TRUE(ReadStockMovement(read, 1));
    ChiudiPnot(2025);
    EXPECT_EQ(read.QTA, 5);

    // Another year's file named explicitly.
    REC_PNOT2v moved = m;
    moved.PNA = 2026;
    EXPECT_TRUE(RewriteStockMovement(moved, false, 2025));
    EXPECT_FALSE(fileExists("Dati/Archivi/PnotaMag_.a26"));
}

TEST_F(StockLedgerFilesTest, QuantityMovements)
{
    EXPECT_TRUE(AppendQuantityMovement(9, 1, 2, 2026, 5e-7, 1, 1, "A1", "", "", "", "", 0, 0, 0, 0));
    EXPECT_FALSE(fileExists("Dati/Archivi/PnotaMag_.q26"));

    AppendQuantityChangeMovement(9, 1, 2, 2026, QString(), "10", "7,5", "A1", "Vite", "pz", QString(),
                                 QString::fromUtf16(kCauseArticleModified));
    AppendQuantityChangeMovement(10, 1, 2, 2026, "2", "1", "9", "A2", "Dado", "pz", QString(),
                                 QString::fromUtf16(kCauseQuickModification));
    AppendQuantityChangeMovement(10, 1, 2, 2026, QString(), "abc", "", "A3", "", "", QString(), QString());
    EXPECT_EQ(CountStockMovements(2026, true), 2);
    ASSERT_TRUE(OpenStockLedger(2026, true, true));
    REC_PNOT2v a, b;
    ASSERT_TRUE(ReadStockMovement(a, 1));
    ASSERT_TRUE(ReadStockMovement(b, 2));
    ChiudiPnot(2026);
    EXPECT_EQ(a.TpMovPN, 9);
    EXPECT_EQ(a.QTA, -2.5);
    EXPECT_EQ(a.PnImporto, 10);
    EXPECT_EQ(a.PnCosto, 7.5);
    EXPECT_EQ(a.ForCli, "Modifica Anagrafica");
    EXPECT_EQ(b.QTA, 2);  // the quantity text wins over new - old
    EXPECT_EQ(b.ForCli, QString::fromUtf8("Modifica Rapida dell’Anagrafica"));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(StockLedgerFilesTest, TypesNamesAndPredicates)
{
    EXPECT_EQ(GetMovementTypeShortName(3), "3 Scarico Doc.Diff.");
    EXPECT_EQ(GetMovementTypeShortName(9), "9 ");
    EXPECT_EQ(GetMovementTypeLongName(5), "vendita al dettaglio (5)");
    const bool outgoing[12] = {false, false, false, true, true, true, false, true, false, false, false, false};
    for (int type = 0; type < 12; ++type)
        EXPECT_EQ(IsOutgoingMovementType(type), outgoing[type]) << type;
    REC_PNOT2v m;
    m.PnImporto = 1;
    m.PnCosto = 2;
    m.TpMovPN = 4;
    EXPECT_EQ(GetStockMovementValue(m), 1);
    m.TpMovPN = 6;
    EXPECT_EQ(GetStockMovementValue(m), 2);
    EXPECT_EQ(StockLedgerSlot(2016), 66);
    EXPECT_EQ(StockLedgerSlot(2026), 66);
}

// Several stations: the year's slot is free after every operation, and a movement that cannot be
// written is recorded in the archive error list and told once.
class StockLedgerMultiUserTest : public StockLedgerFilesTest {
protected:
    void SetUp() override
    {
        StockLedgerFilesTest::SetUp();
        MultiUserMode = true;
        StationCount = 3;
        StationNumber = 1;
        IsServerStation = true;
    }
    std::int32_t slotValue(int slot) const
    {
        const QByteArray bytes = readFile("Dati/Archivi/InfoMu.dat");
        std::int32_t v = 0;
        std::memcpy(&v, bytes.constData() + 4 * slot, 4);
        return v;
    }
};

TEST_F(StockLedgerMultiUserTest, TheSlotIsFreeAfterEachOperation)
{
    ASSERT_TRUE(CreaRecMultiUt());
    // A new file in a multi-user installation is created only for "file not found".
    REC_PNOT2v m = movement(2016, "A1", 1);
    ASSERT_TRUE(AppendStockMovement(m, false));
    EXPECT_EQ(slotValue(66), 0);
    EXPECT_EQ(CountStockMovements(2016, false), 1);
    EXPECT_EQ(slotValue(66), 0);
    ASSERT_TRUE(OpenStockLedger(2026, false, true));
    EXPECT_NE(slotValue(66), 0);  // 2026 shares the slot of 2016
    EXPECT_TRUE(ChiudiPnot(2026));
    EXPECT_EQ(slotValue(66), 0);
}

TEST_F(StockLedgerMultiUserTest, AMovementThatCannotBeWrittenIsReported)
{
    writeFile("Dati/Archivi/InfoMu.dat", QByteArray(10, '\0'));  // damaged: every lock is refused
    StationNumber = 2;
    IsServerStation = false;
    AppendQuantityChangeMovement(9, 1, 2, 2026, QString(), "1", "4", "A7", "", "", "DDT 5", QString());
    EXPECT_FALSE(fileExists("Dati/Archivi/PnotaMag_.q26"));
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains("A7"));
    const QByteArray log = readFile("Altri/Tmp/ErrArch.txt");
    EXPECT_TRUE(log.contains("A7")) << log.toStdString();
    EXPECT_TRUE(log.contains("2026"));
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// Movements read in sequence see what is written between the reads: a movement appended at the end
// by the same open (which leaves the file at its end) and a movement rewritten in place.
TEST_F(StockLedgerFilesTest, ReadsInSequenceSeeTheWritesOfTheSameOpen)
{
    for (int i = 1; i <= 3; ++i) {
        REC_PNOT2v m = movement(2026, QStringLiteral("A%1").arg(i), i);
        ASSERT_TRUE(AppendStockMovement(m, false));
    }
    ASSERT_TRUE(OpenStockLedger(2026, false, false));
    REC_PNOT2v read;
    ASSERT_TRUE(ReadStockMovement(read, 1));
    EXPECT_EQ(read.CodArt3, "A1");
    REC_PNOT2v added = movement(2026, QStringLiteral("A4"), 4);
    WriteStockMovementAtEnd(added);
    EXPECT_EQ(added.NumPN, 4);
    EXPECT_FALSE(ReadStockMovement(read, -1));  // the write left the file at its end
    ASSERT_TRUE(ReadStockMovement(read, 2));
    QStringList codes = {read.CodArt3};
    while (ReadStockMovement(read, -1))
        codes << read.CodArt3;
    EXPECT_EQ(codes, QStringList({"A2", "A3", "A4"}));
    EXPECT_FALSE(ReadStockMovement(read, 5));

    // A walk of the whole file after a read.
    ASSERT_TRUE(ReadStockMovement(read, 2));
    int walked = 0;
    ForEachOpenStockLedgerRecord([&](const char*) { ++walked; });
    EXPECT_EQ(walked, 5);
    EXPECT_TRUE(ChiudiPnot(2026));

    REC_PNOT2v changed = movement(2026, QStringLiteral("B3"), 30);
    changed.NumPN = 3;
    ASSERT_TRUE(OpenStockLedger(2026, true, false));
    ASSERT_TRUE(ReadStockMovement(read, 3));
    EXPECT_EQ(read.CodArt3, "A3");
    EXPECT_TRUE(ChiudiPnot(2026));
    ASSERT_TRUE(RewriteStockMovement(changed, false, 2026));
    ASSERT_TRUE(OpenStockLedger(2026, true, false));
    ASSERT_TRUE(ReadStockMovement(read, 3));
    EXPECT_EQ(read.CodArt3, "B3");
    ASSERT_TRUE(ReadStockMovement(read, -1));
    EXPECT_EQ(read.CodArt3, "A4");
    EXPECT_TRUE(ChiudiPnot(2026));
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// A ledger of `count` movements "M<place>" written as bytes, with records zeroed and the last one
// cut to `tornBytes` when given.
struct AheadLedgerCase {
    const char* name;
    int count;
    std::vector<int> zeroed;
    int tornBytes;
};

// What reading one record at a time from the bytes gives: the code at each place (empty for a
// damaged or missing record) and the first damage met going forward.
struct PlainLedgerReading {
    std::vector<QString> codeAt;  // index = place; 0 unused
    qint64 records = 0;           // whole and cut records after the header
    QString firstDamage;          // "il movimento N" ... "(azzerato)" / "(troncato)"
};

PlainLedgerReading readLedgerPlainly(const QByteArray& bytes)
{
    constexpr int size = kStockMovementRecordSize;
    PlainLedgerReading plain;
    plain.records = (bytes.size() - size + size - 1) / size;
    plain.codeAt.resize(size_t(plain.records + 1));
    for (qint64 place = 1; place <= plain.records; ++place) {
        const QByteArray record = bytes.mid(place * size, size);
        const bool cut = record.size() < size;
        if (cut || record.back() == '\0') {
            if (plain.firstDamage.isEmpty())
                plain.firstDamage = QStringLiteral("il movimento %1 ").arg(place)
                                    + (cut ? QStringLiteral("(troncato)") : QStringLiteral("(azzerato)"));
            continue;
        }
        plain.codeAt[size_t(place)] = StockMovementFromDiskRecord(record).CodArt3;
    }
    return plain;
}

// The damage as the ledger names it, its file's path left out.
QString ledgerDamageWithoutPath()
{
    const QString damage = StockLedgerDamage();
    if (damage.isEmpty())
        return damage;
    const qsizetype file = damage.indexOf(QStringLiteral("del file "));
    const qsizetype state = damage.lastIndexOf(u'(');
    return damage.left(file) + damage.mid(state);
}

// Movements read ahead in a block, in sequence and by place, give what reading each record on its own
// gives: the same movements, the same first damage, and a sequence that goes on from the place last
// read, across the block's bounds and the file's end.
TEST_F(StockLedgerFilesTest, ReadAheadGivesWhatARecordAtATimeGives)
{
    const AheadLedgerCase cases[] = {
        {"sound", 300, {}, 0},
        {"zeroed at 1", 300, {1}, 0},
        {"zeroed at 256", 300, {256}, 0},
        {"zeroed at 257", 300, {257}, 0},
        {"zeroed at 256 and 257", 300, {256, 257}, 0},
        {"zeroed at the last", 300, {300}, 0},
        {"torn last", 300, {}, 100},
        {"block ends at the file's end", 256, {}, 0},
        {"torn after a whole block", 257, {}, 100},
        {"torn last of a whole block", 256, {}, 360},
        {"header only", 0, {}, 0},
    };
    constexpr int size = kStockMovementRecordSize;
    QString path;
    BuildStockLedgerFileName(2026, false, path);
    for (const AheadLedgerCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = ClearStockMovementDiskRecord();
        for (int place = 1; place <= c.count; ++place) {
            REC_PNOT2v m = movement(2026, QStringLiteral("M%1").arg(place), place);
            m.NumPN = place;
            bytes += StockMovementToDiskRecord(m);
        }
        for (int place : c.zeroed)
            std::memset(bytes.data() + qsizetype(place) * size, 0, size);
        if (c.tornBytes > 0)
            bytes.truncate(bytes.size() - size + c.tornBytes);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
        out.close();
        const PlainLedgerReading plain = readLedgerPlainly(bytes);
        const auto plainFrom = [&](qint64 place) {
            QStringList codes;
            for (qint64 p = std::max<qint64>(place, 1); p <= plain.records; ++p)
                if (!plain.codeAt[size_t(p)].isEmpty())
                    codes << plain.codeAt[size_t(p)];
            return codes;
        };
        REC_PNOT2v m;

        // In sequence from the first.
        ASSERT_TRUE(OpenStockLedger(2026, true, false));
        QStringList codes;
        for (bool more = ReadFirstStockMovement(m); more; more = ReadStockMovement(m, -1))
            codes << m.CodArt3;
        EXPECT_EQ(codes, plainFrom(1));
        EXPECT_EQ(ledgerDamageWithoutPath(), plain.firstDamage);
        EXPECT_TRUE(ChiudiPnot(2026));

        // By place, each one, and past the end.
        ASSERT_TRUE(OpenStockLedger(2026, true, false));
        for (qint64 place = 1; place <= plain.records + 2; ++place) {
            const bool whole = place <= plain.records && !plain.codeAt[size_t(place)].isEmpty();
            ASSERT_EQ(ReadStockMovement(m, int(place)), whole) << "record " << place;
            if (whole) {
                EXPECT_EQ(m.CodArt3, plain.codeAt[size_t(place)]);
            }
        }
        EXPECT_EQ(ledgerDamageWithoutPath(), plain.firstDamage);
        EXPECT_TRUE(ChiudiPnot(2026));

        // A read by place, then the first; a read by place again, then the rest in sequence.
        for (qint64 place : {qint64(1), qint64(255), qint64(256), qint64(257), plain.records}) {
            if (place < 1 || place > plain.records)
                continue;
            SCOPED_TRACE(place);
            ASSERT_TRUE(OpenStockLedger(2026, true, false));
            ReadStockMovement(m, int(place));
            const bool first = ReadFirstStockMovement(m);
            EXPECT_EQ(first, !plainFrom(1).isEmpty());
            if (first) {
                EXPECT_EQ(m.CodArt3, plainFrom(1).front());
            }
            ReadStockMovement(m, int(place));
            codes.clear();
            while (ReadStockMovement(m, -1))
                codes << m.CodArt3;
            EXPECT_EQ(codes, plainFrom(place + 1));
            EXPECT_TRUE(ChiudiPnot(2026));
        }

        // A skip over each record in turn meets the records there are.
        ASSERT_TRUE(OpenStockLedger(2026, true, false));
        ASSERT_TRUE(ReadStockMovement(m, 0));
        qint64 skipped = 0;
        while (ReadStockMovement(m, -33))
            ++skipped;
        EXPECT_EQ(skipped, c.tornBytes > 0 ? plain.records - 1 : plain.records);
        EXPECT_TRUE(ChiudiPnot(2026));
    }
}

}  // namespace
}  // namespace zel
