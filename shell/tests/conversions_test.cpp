// The conversion of a company's previous-version files: fixtures are built byte by byte at the
// offsets of the old layouts, the results read back through the owners' decoders.

#include "shell/conversions.h"

#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/text_file_window.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "documents/document_files.h"
#include "documents/document_parameters.h"
#include "documents/goods/price_list_bom_files.h"
#include "shell/main_commands.h"
#include "shell/main_window.h"
#include "shell/shell_command_list.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "warehouse/stock_ledger_records.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <cstring>

namespace zel {
namespace {

// An old record built field by field, little-endian, independently of the program's own helpers.
struct OldRecord {
    // Starts with zeros, so a test sets only the fields it needs. The setters return the record
    // for chaining and do not check offsets: a field must lie wholly inside the size given here.
    explicit OldRecord(int size) : bytes(size, '\0') {}
    OldRecord& i32(int at, qint32 v) { qToLittleEndian(v, bytes.data() + at); return *this; }
    OldRecord& u16(int at, quint16 v) { qToLittleEndian(v, bytes.data() + at); return *this; }
    OldRecord& u8(int at, quint8 v) { bytes[at] = char(v); return *this; }
    // The bits are copied into an integer of the same size, because the byte order is applied to
    // the integer.
    OldRecord& f32(int at, float v) { quint32 b; std::memcpy(&b, &v, 4); qToLittleEndian(b, bytes.data() + at); return *this; }
    OldRecord& f64(int at, double v) { quint64 b; std::memcpy(&b, &v, 8); qToLittleEndian(b, bytes.data() + at); return *this; }
    // A short text; lengthByte < 0 writes the text's own length.
    OldRecord& text(int at, const QByteArray& t, int lengthByte = -1)
    {
        // A length byte followed by the characters, without a terminator. A length given
        // explicitly may exceed the text, to imitate a field whose length byte is wrong.
        bytes[at] = char(lengthByte < 0 ? t.size() : lengthByte);
        std::memcpy(bytes.data() + at + 1, t.constData(), size_t(t.size()));
        return *this;
    }
    QByteArray bytes;
};

// The tail stands for an incomplete last record, which the conversions must leave out.
QByteArray joined(std::initializer_list<QByteArray> records, const QByteArray& tail = {})
{
    QByteArray all;
    for (const QByteArray& r : records)
        all += r;
    return all + tail;
}

class ConversionTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // Fixes the current year, so that the ledger suffixes and document years in the tests do
        // not depend on the day of the run.
        TodayYear = 2015;
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        // These numbers end up in the file names: 7 in the customers' documents such as FT15A7, 8
        // in the suppliers' such as FF14A8, and 3 in the bill-of-materials files such as DbaseN3.
        CustomersArchive->NUMARCH = 7;
        NewArchiveDescriptor(SuppliersArchive, AFornitori7, QStringLiteral("FORNITOR"));
        SuppliersArchive->NUMARCH = 8;
        ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 80}, {"UM", 4}}, AArticoli78,
                                                QStringLiteral("ARTICOLI"));
        ArticlesArchive->NUMARCH = 3;
        // Links the program's fixed article fields 1, 3 and 4 to the columns Codice, Descrizione
        // and UM of this archive. The oldest ledgers need the links to find an article and take
        // its description and unit.
        ArticlesArchive->DAT.CorrCampiDef3[1] = 1;
        ArticlesArchive->DAT.CorrCampiDef3[3] = 2;
        ArticlesArchive->DAT.CorrCampiDef3[4] = 3;
        // The history of a conversion, shown at its end.
        test::ScriptModalFormIfShown<TFormAgg>([this](TFormAgg& viewer) {
            viewers.push_back(viewer.windowTitle());
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        FreeArchiveDescriptor(ArticlesArchive);
        ProgramFolderTest::TearDown();
    }

    void writeArchive(const QString& name, const QByteArray& bytes) { writeFile(QStringLiteral("Dati/Archivi/") + name, bytes); }
    QByteArray readArchive(const QString& name) const { return readFile(QStringLiteral("Dati/Archivi/") + name); }
    bool archiveHas(const QString& name) const { return fileExists(QStringLiteral("Dati/Archivi/") + name); }
    QStringList archiveFiles(const QString& pattern = QStringLiteral("*")) const
    {
        return QDir(path("Dati/Archivi")).entryList({pattern}, QDir::Files, QDir::Name);
    }
    // The record of a converted file.
    QByteArray record(const QString& name, int size, int k) const { return readArchive(name).mid(k * size, size); }
    // The log's lines without their date-time prefix.
    QStringList logTexts() const
    {
        // Expects one log per test; a second run that opened its own log would fail here.
        const QStringList logs = archiveFiles(QStringLiteral("LogTrasf-*.dat"));
        EXPECT_EQ(logs.size(), 1);
        if (logs.isEmpty())
            return {};
        QStringList texts;
        // Wholly empty lines are dropped, but a line with only the date-time prefix gives an empty
        // text. That is the QString() expected just before the end line.
        for (const QString& line : QString::fromLatin1(readArchive(logs.first())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            texts << line.section(QStringLiteral(" - "), 1);
        return texts;
    }

    // One movement in the 295-byte layout: numbers first, then texts, with the status in the last
    // byte. Each field gets its own value, so two swapped fields show up; the seven codes run from
    // 100 to 106.
    static OldRecord ledger295(qint32 number, const QByteArray& code, char status = 'N')
    {
        OldRecord r(295);
        r.i32(0, number).u16(4, 3).u16(6, 12).u16(8, 5).u16(10, 2015).f64(12, 2.5).f64(20, 10.25).f64(28, 7.5)
            .f64(36, 10);
        for (int i = 0; i < 7; ++i)
            r.i32(44 + 4 * i, 100 + i);
        r.text(72, "PZ").text(75, "MI").text(78, "20100").text(84, "NORD").u8(90, 1).text(91, code)
            .text(107, "DDT 12").text(118, "ROSSI SPA").text(167, "MILANO").text(190, "VITE M6").u8(294, quint8(status));
        return r;
    }

    std::vector<QString> viewers;
};

const QString kEndLine = QStringLiteral("> > > > > >   Fine    Trasformazione   < < < < < < ");
const QString kStartLine = QStringLiteral("Inizio della trasformazione dei dati della versione precedente del programma. "
                                          "Elenco degli archivi trasformati:");

TEST_F(ConversionTest, TheMenuCommandAsksAndConvertsKeepingTheOldFiles)
{
    // 72 zero bytes make one old price record, enough for the conversion to find something to do.
    writeArchive(QStringLiteral("ARTCL7.DTT"), QByteArray(72, '\0'));
    TForm1 form;
    // The first answer is No and must leave the folder as it was. Only the second run converts,
    // which is why a single viewer is expected at the end.
    dialogs().QueueAnswer(kAnswerNo);
    RunMainCommand(form, Cmd(ShellCommand::ConvertPreviousVersion));
    EXPECT_FALSE(archiveHas(QStringLiteral("ARTCL_7.DTT")));
    dialogs().QueueAnswer(kAnswerYes);
    RunMainCommand(form, Cmd(ShellCommand::ConvertPreviousVersion));
    EXPECT_EQ(dialogs().shown().front().request.text,
              "Confermi la trasformazione dei dati della versione precedente del programma per poterli utilizzare in "
              "questa versione");
    EXPECT_TRUE(archiveHas(QStringLiteral("ARTCL_7.DTT")));
    EXPECT_TRUE(archiveHas(QStringLiteral("ARTCL7.DTT")));
    EXPECT_EQ(viewers.size(), 1U);
}

TEST_F(ConversionTest, WithoutOldFilesTheLogHoldsTheStartAndEndLinesAndIsShown)
{
    ConvertPreviousVersionData(false);
    // The empty text between the two lines is part of the log even when nothing was converted.
    EXPECT_EQ(logTexts(), (QStringList{kStartLine, QString(), kEndLine}));
    EXPECT_EQ(viewers, std::vector<QString>{QStringLiteral("Storico \"Trasformazione dati Versione Precedente\"")});
    EXPECT_TRUE(dialogs().shown().empty());
    // The name keeps only blanks, "-", "_", digits and letters.
    const QString name = archiveFiles(QStringLiteral("LogTrasf-*.dat")).value(0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^LogTrasf-[ \\-_0-9A-Za-z]+\\.dat$")).match(name).hasMatch()) << name.toStdString();
}

TEST_F(ConversionTest, LedgerRecordsLandInTheOwnersFieldsWithTheirNumbers)
{
    OldRecord header(295);
    header.u8(294, 'N');
    // The code's length byte says 20: only the 15 characters of the field are taken.
    OldRecord first = ledger295(1, "ART-000000001XYZ", 'N');
    // The field is 16 bytes, from 91 to 106, and the next text starts at 107. Trusting the length
    // of 20 would pull four bytes of the following field into the code.
    first.text(91, "ART-00000000123", 20);
    // Three whole records and 100 bytes more. The header is record 0, so the movement numbered 1
    // is also at position 1 and must stay there.
    writeArchive(QStringLiteral("PnotaMag.a15"), joined({header.bytes, first.bytes, ledger295(2, "B2", 'A').bytes},
                                                       QByteArray(100, 'x')));
    writeArchive(QStringLiteral("PnotaMag.q14"), ledger295(0, "Q").bytes);
    writeArchive(QStringLiteral("PnotaMag.a93"), ledger295(0, "OLD").bytes);  // 1993 is never read

    ConvertPreviousVersionData(false);

    const QByteArray ledger = readArchive(QStringLiteral("PnotaMag_.a15"));
    ASSERT_EQ(ledger.size(), 3 * kStockMovementRecordSize);  // the trailing part is left out
    // Decodes the second record, the one with the overstated code length.
    const REC_PNOT2v m = StockMovementFromDiskRecord(ledger.mid(kStockMovementRecordSize, kStockMovementRecordSize));
    EXPECT_EQ(m.NumPN, 1);
    EXPECT_EQ(m.TpMovPN, 3);
    EXPECT_EQ(m.PNG, 12);
    EXPECT_EQ(m.PNM, 5);
    EXPECT_EQ(m.PNA, 2015);
    EXPECT_EQ(m.QTA, 2.5);
    EXPECT_EQ(m.PnImporto, 10.25);
    EXPECT_EQ(m.PnCosto, 7.5);
    EXPECT_EQ(m.PnSconto, 10);
    // The first of the seven codes; the last, 106, is checked just below. Together they show that
    // the block was copied from its right start and in order.
    EXPECT_EQ(m.PnCodProd1, 100);
    EXPECT_EQ(m.PnCodCli3, 106);
    EXPECT_TRUE(m.PnNuovoCli);
    EXPECT_EQ(m.CodArt3, "ART-00000000123");
    EXPECT_EQ(m.Descr3, "VITE M6");
    EXPECT_EQ(m.UM, "PZ");
    EXPECT_EQ(m.nBolFat, "DDT 12");
    EXPECT_EQ(m.ForCli, "ROSSI SPA");
    EXPECT_EQ(m.PnCitta, "MILANO");
    EXPECT_EQ(m.PnProv, "MI");
    EXPECT_EQ(m.PnCap, "20100");
    EXPECT_EQ(m.PnZona, "NORD");
    // The old record carries no such rate, so the new field stays zero.
    EXPECT_EQ(m.PnIva, 0.0F);
    // Read straight from the bytes at offset 360, so that the check does not lean on the decoder.
    EXPECT_EQ(ledger.at(kStockMovementRecordSize * 2 + 360), 'A');  // the old status character
    EXPECT_EQ(StockMovementFromDiskRecord(ledger.left(kStockMovementRecordSize)).NumPN, 0);
    EXPECT_EQ(readArchive(QStringLiteral("PnotaMag_.q14")).size(), kStockMovementRecordSize);
    EXPECT_FALSE(archiveHas(QStringLiteral("PnotaMag_.a93")));
    EXPECT_TRUE(archiveHas(QStringLiteral("PnotaMag.a15")));  // kept without delete-old
    EXPECT_EQ(logTexts(), (QStringList{kStartLine, QStringLiteral("Prima Nota Magazzino"),
                                       QStringLiteral("Movimenti Quantità Attuale"), QString(), kEndLine}));
}

TEST_F(ConversionTest, PriceListsKeepTheirChainsAndTheKeyIsCopiedAfterTheDetail)
{
    OldRecord item(72);
    // The first discount is a 4-byte float and the other two are single bytes; the new record
    // returns all three as numbers.
    item.text(0, "ART1").f64(16, 12.75).u16(24, 3).u16(26, 4).u16(28, 2012).f32(32, 12.5F).u8(36, 5).u8(37, 2)
        .i32(52, 99999999).i32(60, 42).u8(64, 'N');
    OldRecord head(72);
    // The head points to record 1, the item that follows it. Links are record numbers, so the
    // conversion must keep both the order and the count of the records.
    head.i32(52, 1).i32(60, 99999999).u8(64, 'V');
    writeArchive(QStringLiteral("ARTCL7.DTT"), joined({head.bytes, item.bytes}));
    // The key file is compared byte for byte. It can be copied unchanged only because the detail
    // records keep their positions.
    const QByteArray key = QByteArray::fromHex("ffe0f505ffe0f50501000000");
    writeArchive(QStringLiteral("ARTCL7.KEY"), key);

    // True erases the old files once they are converted, the key as well as the detail.
    ConvertPreviousVersionData(true);

    ASSERT_EQ(readArchive(QStringLiteral("ARTCL_7.DTT")).size(), 2 * kCustomPriceRecordSize);
    const CustomPriceFileRecord first = DecodeCustomPriceRecord(record(QStringLiteral("ARTCL_7.DTT"), 104, 0));
    EXPECT_EQ(first.next, 1);
    EXPECT_EQ(first.status, 'V');
    const CustomPriceFileRecord converted = DecodeCustomPriceRecord(record(QStringLiteral("ARTCL_7.DTT"), 104, 1));
    EXPECT_EQ(converted.articleCode, "ART1");
    EXPECT_EQ(converted.price, 12.75);
    EXPECT_EQ(converted.day, 3);
    EXPECT_EQ(converted.month, 4);
    EXPECT_EQ(converted.year, 2012);
    EXPECT_EQ(converted.discount1, 12.5);
    EXPECT_EQ(converted.discount2, 5);
    EXPECT_EQ(converted.discount3, 2);
    EXPECT_EQ(converted.next, 99999999);
    EXPECT_EQ(converted.customerCode, 42);
    EXPECT_EQ(converted.status, 'N');
    EXPECT_EQ(readArchive(QStringLiteral("ARTCL_7.KEY")), key);
    // delete-old erases both old files.
    EXPECT_FALSE(archiveHas(QStringLiteral("ARTCL7.DTT")));
    EXPECT_FALSE(archiveHas(QStringLiteral("ARTCL7.KEY")));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("Listini Personalizzati")));
}

// One component line in the 125-byte layout: code, four 4-byte floats, unit, formula, then the
// links and the status in the last byte.
OldRecord bom125(const QByteArray& code, float quantity)
{
    OldRecord r(125);
    r.text(0, code).f32(16, quantity).f32(20, 2.5F).f32(24, 1.25F).f32(28, 4).text(32, "KG").text(35, "=[A]*2")
        .u8(96, 7).i32(112, 99999999).i32(116, 12).i32(120, 30).u8(124, 'N');
    return r;
}

TEST_F(ConversionTest, BillsOfMaterialsTakeDoublesAndThePackedText)
{
    // The blank record puts COMP1 at position 1, so the check also covers the offset of a later
    // record.
    writeArchive(QStringLiteral("DbaseN3.DTT"), joined({OldRecord(125).bytes, bom125("COMP1", 0.5F).bytes}));
    writeArchive(QStringLiteral("DbaseN3.KEY"), QByteArray::fromHex("ffe0f50501000000"));
    writeArchive(QStringLiteral("DbaseN3.dbd"), bom125("RIGA", 3).bytes);

    ConvertPreviousVersionData(false);

    const BomFileRecord row = DecodeBomRecord(record(QStringLiteral("DbaseN_3.DTT"), kBomRecordSize, 1));
    // The values 0.5, 2.5 and 1.25 are exact in a float, so they can be compared for equality
    // after widening to double. A value like 0.1 could not.
    EXPECT_EQ(row.quantity, 0.5);
    EXPECT_EQ(row.scrap, 2.5);
    EXPECT_EQ(row.cost, 1.25);
    EXPECT_EQ(row.number, 4);
    EXPECT_EQ(row.printType, 7);
    EXPECT_EQ(row.next, 99999999);
    EXPECT_EQ(row.component, 12);
    EXPECT_EQ(row.owner, 30);
    EXPECT_EQ(row.state, 'N');
    // Code, unit and formula now share one text, each closed by a tilde, the last one too.
    EXPECT_EQ(row.text, "COMP1~KG~=[A]*2~");
    EXPECT_EQ(readArchive(QStringLiteral("DbaseN_3.KEY")), QByteArray::fromHex("ffe0f50501000000"));
    EXPECT_EQ(DecodeBomRecord(record(QStringLiteral("DbaseN_3.dbd"), kBomRecordSize, 0)).text, "RIGA~KG~=[A]*2~");
    // One line for the article bills, none for the row-bound file.
    EXPECT_EQ(logTexts().count(QStringLiteral("Distinta Base")), 1);
}

// The rewrite rule, with current files already in place for the two ledger years and the
// bill-of-materials detail.
class RewriteRuleTest : public ConversionTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it creates the archive folder the files below are
        // written to.
        ConversionTest::SetUp();
        for (const char* year : {"15", "14"}) {
            writeArchive(QStringLiteral("PnotaMag.a") + year, ledger295(0, "X").bytes);
            writeArchive(QStringLiteral("PnotaMag_.a") + year, "current");
        }
        writeArchive(QStringLiteral("DbaseN3.DTT"), bom125("C", 1).bytes);
        writeArchive(QStringLiteral("DbaseN3.KEY"), "old key");
        writeArchive(QStringLiteral("DbaseN_3.DTT"), "current bom");
        writeArchive(QStringLiteral("DbaseN_3.KEY"), "current key");
    }
    int questions() const { return int(dialogs().shown().size()); }
};

TEST_F(RewriteRuleTest, NoSkipsTheFileButLogsIt)
{
    dialogs().SetDefaultAnswer(kAnswerNo);
    ConvertPreviousVersionData(false);
    // Two ledgers and one bill of materials. The key file also has a current version, but it
    // follows the answer given for its detail and brings no question of its own.
    EXPECT_EQ(questions(), 3);
    EXPECT_EQ(dialogs().last().request.caption, "Trasformazione Archivi");
    EXPECT_EQ(dialogs().last().request.text, "Confermi riscrittura Distinta Base");
    EXPECT_TRUE(dialogs().last().request.tutti.visible);
    EXPECT_TRUE(dialogs().last().request.annulla.visible);
    EXPECT_EQ(readArchive(QStringLiteral("PnotaMag_.a15")), "current");
    EXPECT_EQ(readArchive(QStringLiteral("DbaseN_3.KEY")), "current key");
    const QStringList log = logTexts();
    // The rewrite line is logged as soon as an existing file is met, whatever the answer. The
    // plain title follows only for a file really converted, so here it must be absent.
    EXPECT_EQ(log.count(QStringLiteral(">>> Riscrittura archivio esistente Prima Nota Magazzino")), 2);
    EXPECT_EQ(log.count(QStringLiteral(">>> Riscrittura archivio esistente Distinta Base")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Distinta Base")));
    EXPECT_FALSE(log.contains(QStringLiteral("Prima Nota Magazzino")));
}

TEST_F(RewriteRuleTest, TuttiStopsAskingForTheRestOfTheRun)
{
    // Given at the first question, for the 2015 ledger. The 2014 ledger and the bill of materials
    // are then rewritten without asking.
    dialogs().QueueAnswer(kAnswerAll);
    ConvertPreviousVersionData(false);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(readArchive(QStringLiteral("PnotaMag_.a14")).size(), kStockMovementRecordSize);
    // The key goes with its detail, so the old key must have replaced the current one.
    EXPECT_EQ(readArchive(QStringLiteral("DbaseN_3.KEY")), "old key");
    const QStringList log = logTexts();
    EXPECT_EQ(log.count(QStringLiteral(">>> Riscrittura archivio esistente Prima Nota Magazzino")), 2);
    EXPECT_EQ(log.count(QStringLiteral("Prima Nota Magazzino")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Distinta Base")));
}

TEST_F(RewriteRuleTest, AnnullaSkipsEveryLaterFileButTheCountersOfAStartedSeries)
{
    // Answers are used in the order queued. This one is for the 2015 ledger; the three queued
    // further down are for the 2014 ledger, the bill of materials and the invoice header.
    dialogs().QueueAnswer(kAnswerYes);
    // The sales invoices of 2015: the key converts silently, the header asks and is cancelled.
    writeArchive(QStringLiteral("FT15A7.KEY"), OldRecord(33).bytes);
    writeArchive(QStringLiteral("FT15A7.TST"), OldRecord(2982).bytes);
    // Of the invoice files only the header already has a current version, so it is the only one to
    // ask.
    writeArchive(QStringLiteral("FT_15A7.TST"), "current header");
    writeArchive(QStringLiteral("FT15A7.DTT"), OldRecord(217).bytes);
    writeArchive(QStringLiteral("FT15A7.NID"), "12\r\n");
    writeArchive(QStringLiteral("FT15A7.DA_"), "3\r\n");
    writeArchive(QStringLiteral("DT15A7.KEY"), OldRecord(33).bytes);  // a later series
    // 2015 ledger Si, 2014 ledger Si, bom Si, then Annulla on the invoice header.
    dialogs().QueueAnswer(kAnswerYes);
    dialogs().QueueAnswer(kAnswerYes);
    dialogs().QueueAnswer(kAnswerCancel);

    ConvertPreviousVersionData(false);

    EXPECT_EQ(questions(), 4);
    EXPECT_EQ(readArchive(QStringLiteral("FT_15A7.KEY")).size(), DocumentKeyRecordSize);
    EXPECT_EQ(readArchive(QStringLiteral("FT_15A7.TST")), "current header");
    // The rows had no current file and would not have asked, yet they are skipped, since
    // cancelling covers the later files as well.
    EXPECT_FALSE(archiveHas(QStringLiteral("FT_15A7.DTT")));
    // The counters are still copied, because the series was already under way when the run was
    // cancelled.
    EXPECT_EQ(readArchive(QStringLiteral("FT_15A7.NID")), "12\r\n");
    EXPECT_EQ(readArchive(QStringLiteral("FT_15A7.DA_")), "3\r\n");
    EXPECT_FALSE(archiveHas(QStringLiteral("DT_15A7.KEY")));
    const QStringList log = logTexts();
    // The key was converted before the cancel, so the series has its line in the log; the delivery
    // notes were not started and have none.
    EXPECT_TRUE(log.contains(QStringLiteral("Fatture Emesse anno 2015")));
    EXPECT_FALSE(log.contains(QStringLiteral("DdT di Vendita anno 2015")));
    EXPECT_EQ(log.last(), kEndLine);
    EXPECT_EQ(viewers.size(), 1U);
}

TEST_F(ConversionTest, AFailingWriteLeavesTheCurrentFileAndTheOldOneAndStopsTheRun)
{
    writeArchive(QStringLiteral("PnotaMag.a15"), joined({ledger295(0, "A").bytes, ledger295(1, "B").bytes}));
    writeArchive(QStringLiteral("PnotaMag_.a15"), "current ledger");
    writeArchive(QStringLiteral("ARTCL7.DTT"), OldRecord(72).bytes);
    dialogs().QueueAnswer(kAnswerYes);
    // Record numbers start at 0, so the first record goes through and the failure falls in the
    // middle of the file.
    ConversionWriteProbe() = [](const QString& target, qint64 record) {
        if (record == 1)
            throw IoError(QStringLiteral("Write"), target, 112);
    };

    EXPECT_THROW(ConvertPreviousVersionData(true), IoError);

    // The current ledger must survive a half-written conversion, so the new records may not go
    // into it before all of them are written.
    EXPECT_EQ(readArchive(QStringLiteral("PnotaMag_.a15")), "current ledger");
    EXPECT_TRUE(archiveHas(QStringLiteral("PnotaMag.a15")));
    EXPECT_FALSE(archiveHas(QStringLiteral("ARTCL_7.DTT")));  // the run stopped
    // Nothing but the old files, the current ledger, the log and the mark of the run cut short (for
    // the next opening): no temporary file is left.
    EXPECT_EQ(archiveFiles().size(), 5);
    EXPECT_TRUE(archiveHas(QStringLiteral("LavoroInCorso.dat")));
    // A log without the end line, and no viewer, tell an interrupted run from a finished one.
    EXPECT_FALSE(logTexts().contains(kEndLine));
    EXPECT_TRUE(viewers.empty());
}

TEST_F(ConversionTest, OldestLedgersTakeDescriptionAndUnitFromTheArticle)
{
    // The description and the unit are longer than the old layout allows, to show how they are
    // cut.
    test::AppendTestElement(*ArticlesArchive, 1,
                            test::MakeTestRecord(*ArticlesArchive, {{1, QStringLiteral("BULL10")},
                                                                    {2, QString(80, u'D')},
                                                                    {3, QStringLiteral("CONF")}}));
    // The 195-byte layout has neither description nor unit, and the code comes right after the
    // number. The status is again the last byte.
    const auto old195 = [](const QByteArray& code, char status) {
        OldRecord r(195);
        r.i32(0, 4).text(4, code).u16(20, 6).text(22, "FT 3").text(33, "BIANCHI").u16(82, 1).u16(84, 2).u16(86, 2011)
            .f64(88, 3).f64(96, 4.5).f64(104, 2.25);
        for (int i = 0; i < 7; ++i)
            r.i32(112 + 4 * i, 10 + i);
        r.text(140, "ROMA").text(163, "RM").text(166, "00100").text(172, "SUD").u8(178, 1).u8(194, quint8(status));
        return r;
    };
    // BULL10 is in the article archive and GONE is not, so one file covers both the lookup that
    // succeeds and the one that fails.
    writeArchive(QStringLiteral("PnotaMag.11"), joined({old195("BULL10", 'N').bytes, old195("GONE", 'A').bytes}));
    writeArchive(QStringLiteral("PnotaMag.10"), old195("X", 'N').bytes);
    // The converted name for 2010 is taken, so that year must be passed over without a question
    // and without touching the file.
    writeArchive(QStringLiteral("PnotaMag.a10"), "already there");

    ConvertOldestStockLedgers();

    const QByteArray converted = readArchive(QStringLiteral("PnotaMag.a11"));
    ASSERT_EQ(converted.size(), 2 * 295);
    // The first record, field by field in the 295-byte layout.
    OldRecord first(295);
    first.i32(0, 4).u16(4, 6).u16(6, 1).u16(8, 2).u16(10, 2011).f64(12, 3).f64(20, 4.5).f64(28, 2.25);
    for (int i = 0; i < 7; ++i)
        first.i32(44 + 4 * i, 10 + i);
    // The unit field runs from 72 to 74, a length byte and two characters, so CONF becomes CO. The
    // description of 80 characters is cut to 72.
    first.text(72, "CO").text(75, "RM").text(78, "00100").text(84, "SUD").u8(90, 1).text(91, "BULL10").text(107, "FT 3")
        .text(118, "BIANCHI").text(167, "ROMA").text(190, QByteArray(72, 'D')).u8(294, 'N');
    EXPECT_EQ(converted.left(295), first.bytes);
    const QByteArray second = converted.mid(295);
    // An article that is not found gets three question marks as its description: length byte 3,
    // then the marks. The movement itself is kept, with its status.
    EXPECT_EQ(second.mid(190, 4), QByteArray("\x03???", 4));
    EXPECT_EQ(second.at(72), 0);  // no unit
    EXPECT_EQ(second.at(294), 'A');
    EXPECT_EQ(readArchive(QStringLiteral("PnotaMag.a10")), "already there");
    EXPECT_TRUE(archiveHas(QStringLiteral("PnotaMag.11")));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ConversionTest, OldestBillsOfMaterialsBecomeThePreviousLayoutOnce)
{
    OldRecord old(120);
    // The 120-byte layout holds its amounts as doubles and has no field for the number, which the
    // conversion sets to 1.
    old.text(0, "COMP").f64(16, 2).f64(24, 5).f64(32, 1.5).text(40, "=A+B").text(68, "MT").i32(100, 99999999)
        .i32(104, 8).i32(108, 9).u8(112, 'N');
    // The two extra bytes are less than a record and must not reach the new file.
    writeArchive(QStringLiteral("Dbase3.DTT"), joined({old.bytes}, "xx"));
    writeArchive(QStringLiteral("Dbase3.KEY"), "key");

    EXPECT_TRUE(ConvertOldBillOfMaterials());

    OldRecord expected(125);
    expected.text(0, "COMP").f32(16, 2).f32(20, 5).f32(24, 1.5F).f32(28, 1).text(32, "MT").text(35, "=A+B")
        .i32(112, 99999999).i32(116, 8).i32(120, 9).u8(124, 'N');
    EXPECT_EQ(readArchive(QStringLiteral("DbaseN3.DTT")), expected.bytes);
    EXPECT_EQ(readArchive(QStringLiteral("DbaseN3.KEY")), "key");
    EXPECT_TRUE(archiveHas(QStringLiteral("Dbase3.DTT")));
    // A second call gives false instead of rewriting, so work done since on the converted files is
    // not overwritten.
    EXPECT_FALSE(ConvertOldBillOfMaterials());  // the new files exist now
}

// --- Documents --------------------------------------------------------------------------------------

OldRecord oldHeader(qint32 number, qint32 paymentCode, double total)
{
    OldRecord h(2982);
    // The two texts REG. and DEL are kept in address fields. In a purchase invoice they form the
    // journal reference, in the other documents they stay where they are; the blank before DEL
    // matters for the joining.
    h.text(0, "ROSSI MARIO").text(46, "SECONDA RIGA").text(92, "DEPOSITO").text(138, "VIA ROMA 1")
        .text(174, "REG. 2013/45").text(210, " DEL 3/3").text(246, "TORINO").i32(282, 77).i32(286, 70001)
        .i32(290, 2).i32(294, 3).text(298, "TO").text(301, "10100").text(307, "Z1");
    // Day, month and year of two dates, 2 bytes each: 12 bytes from 313, up to the text at 325.
    const quint16 date[6] = {10, 3, 2014, 11, 4, 2014};
    for (int i = 0; i < 6; ++i)
        h.u16(313 + 2 * i, date[i]);
    h.text(325, "RIMESSA DIRETTA").f64(371, 5).text(379, "FATTURA").i32(400, number).f64(404, 2).f64(412, 3)
        .f64(420, 4).f64(428, 10).f64(436, 1.5).f64(444, 6).f64(452, 7).f64(460, 22).f64(468, 10).i32(476, 5)
        .i32(480, 3).f64(484, 80).f64(516, 22).f64(548, 80).f64(556, 17.6).f64(564, 1).f64(572, total).f64(580, 90);
    // A question takes 21 bytes and an answer 46, length byte included. The 33 questions end at
    // 588 + 33 * 21 = 1281, where the answers begin, and these end at 1281 + 33 * 46 = 2799.
    for (int i = 0; i < 33; ++i) {
        h.text(588 + 21 * i, "DOMANDA " + QByteArray::number(i + 1));
        h.text(1281 + 46 * i, "RISPOSTA " + QByteArray::number(i + 1));
    }
    // The payment code decides the instalments: the tests use 400 for none and 3 for three monthly
    // ones.
    h.i32(2799, 15).i32(2803, paymentCode).text(2807, "77/A").u8(2818, 1).u8(2819, 3).u8(2820, 1).u8(2821, 2)
        .i32(2822, 0x10002).u8(2826, 1).f64(2827, 8).f32(2835, 20).f32(2839, 4).u8(2843, 3).f32(2844, 12.5F)
        .u8(2848, 2).u8(2849, 5).u8(2850, 6).u8(2851, 7).u8(2852, 8).u16(2853, 2014).u16(2855, 2015)
        .text(2857, "01234567890").text(2869, "RSSMRA80A01L219X").u8(2886, 1).u8(2887, 2).f32(2889, 9.5F)
        .f64(2893, 11).f32(2901, 22).u8(2905, 4).i32(2977, number).u8(2981, 'N');
    return h;
}

class DocumentConversionTest : public ConversionTest {
protected:
    // Converts one series of the current run and gives back header record k of the new file.
    Rec_TestFatt2v convertHeader(int kind, int year, const QString& stem, const OldRecord& header)
    {
        // Without a key file the series counts as absent and the conversion gives false, so an
        // empty key record is written with the header.
        writeArchive(stem + QStringLiteral(".KEY"), OldRecord(33).bytes);
        writeArchive(stem + QStringLiteral(".TST"), header.bytes);
        EXPECT_TRUE(ConvertDocumentSeries(kind, year, 0));
        // Neither kind nor year is passed here: the name depends on the series the conversion has
        // just made current, so this must follow that call. The base folder is cut off because
        // readFile adds it again.
        const QString target = BuildDocumentFileName(QStringLiteral("TST"), false);
        // The outer record is kept too, since the number and the status outside the image are
        // checked by some tests.
        last = DecodeHeaderFileRecord(readFile(target.mid(base().size())).left(DocumentHeaderRecordSize));
        return last.REC;
    }
    FileRec_TestFatt2v last;
};

TEST_F(DocumentConversionTest, KeysRowsAndCountersKeepTheirRecordsAndValues)
{
    OldRecord key(33);
    // The date is one number, day + 31 * month + 372 * year. For 10 March 2014 that is 10 + 93 +
    // 749208 = 749311; since 372 is 12 * 31, different dates give different numbers.
    key.i32(0, 1).i32(4, 2).i32(8, 15).i32(12, 1).i32(16, 77).i32(20, 10 + 31 * 3 + 372 * 2014).u8(24, 3).u8(25, 1)
        .u8(26, 2).u8(32, 'N');
    writeArchive(QStringLiteral("DT14B7.KEY"), joined({OldRecord(33).bytes, key.bytes}, "abc"));
    writeArchive(QStringLiteral("DT14B7.KE_"), key.bytes);
    OldRecord row(217);
    // The code holds a tilde on purpose, as the new layout uses that character to separate texts.
    row.text(0, "ART~1").text(16, "DESCRIZIONE LUNGA").text(77, "NR");
    // The bytes run from 1 to 76, all different, so a block moved by even one place is noticed.
    for (int i = 0; i < 76; ++i)
        row.u8(80 + i, quint8(i + 1));
    row.i32(183, 99999999).i32(187, 1).u8(216, 'N');
    writeArchive(QStringLiteral("DT14B7.DTT"), joined({OldRecord(217).bytes, OldRecord(217).bytes, row.bytes}));
    writeArchive(QStringLiteral("DT14B7.DSV"), row.bytes);
    writeArchive(QStringLiteral("DT14B7.NI_"), "1\r\n");

    // Series 1 is the letter B, counted from 0 for A.
    EXPECT_TRUE(ConvertDocumentSeries(2, 2014, 1));
    EXPECT_FALSE(ConvertDocumentSeries(3, 2014, 1));  // no key file

    const QByteArray keys = readArchive(QStringLiteral("DT_14B7.KEY"));
    ASSERT_EQ(keys.size(), 2 * DocumentKeyRecordSize);
    const FILEKEY_TESTFATT2f k = DecodeKeyRecordBytes(keys.mid(DocumentKeyRecordSize));
    EXPECT_EQ(k.NUMRECTEST, 1);
    EXPECT_EQ(k.NUMRECDETT3, 2);
    EXPECT_EQ(k.NOMECLIFATT, 15);
    EXPECT_EQ(k.NumDocu, 1);
    EXPECT_EQ(k.NumFatt, 77);
    EXPECT_EQ(k.DataDoc, 10 + 31 * 3 + 372 * 2014);
    EXPECT_EQ(k.StampatoDoc3, 3);
    EXPECT_EQ(k.TrasfIncass, 1);
    EXPECT_EQ(k.ScaricatoMag, 2);
    EXPECT_EQ(k.STATO1, 'N');
    // The old key ends before these 22 bytes, which must be zero and not left over from a buffer.
    EXPECT_EQ(keys.mid(DocumentKeyRecordSize + 28), QByteArray(22, '\0'));
    EXPECT_EQ(readArchive(QStringLiteral("DT_14B7.KE_")).size(), DocumentKeyRecordSize);

    const QByteArray rows = readArchive(QStringLiteral("DT_14B7.DTT"));
    ASSERT_EQ(rows.size(), 3 * DocumentDetailRecordSize);
    const QByteArray r = rows.mid(2 * DocumentDetailRecordSize);
    // The new row begins with the link, the number and the status, which stood near the end of the
    // old one. The image starts at 9.
    EXPECT_EQ(qFromLittleEndian<qint32>(r.constData()), 99999999);
    EXPECT_EQ(qFromLittleEndian<qint32>(r.constData() + 4), 1);
    EXPECT_EQ(r.at(8), 'N');
    for (int i = 0; i < 76; ++i)
        ASSERT_EQ(quint8(r.at(9 + i)), i + 1) << i;
    EXPECT_EQ(r.mid(9 + 76, 32), QByteArray(32, '\0'));
    // The text is 27 bytes, 0x1b: 6 for the code, 18 for the description and 3 for the unit, each
    // with its tilde. The tilde inside the code becomes 0x98 so that it does not split the field.
    // The literal is broken up because a hex escape would swallow the letters or digits after it.
    EXPECT_EQ(r.mid(9 + 108, 1 + 27), QByteArray("\x1b" "ART\x98" "1~DESCRIZIONE LUNGA~NR~"));
    EXPECT_EQ(readArchive(QStringLiteral("DT_14B7.DSV")), r);
    EXPECT_EQ(readArchive(QStringLiteral("DT_14B7.NI_")), "1\r\n");
}

TEST_F(DocumentConversionTest, HeaderNumbersAreWidenedAndNarrowedIntoTheImage)
{
    const Rec_TestFatt2v h = convertHeader(1, 2013, QStringLiteral("FT13A7"), oldHeader(5, 400, 100));
    EXPECT_EQ(last.NumDoc, 5);
    EXPECT_EQ(last.Stato2, 'N');
    EXPECT_EQ(h.NumDoc, 5);
    EXPECT_EQ(h.NUM_FATT, 77);
    // The old code has 4 bytes and the new field 2, so 70001 is reduced to 70001 - 65536 = 4465.
    EXPECT_EQ(h.CodCli1, 70001 & 0xFFFF);
    EXPECT_EQ(h.SCONTO2PERC, 5);
    EXPECT_EQ(h.Listino, 2);
    EXPECT_EQ(h.DGG, 10);
    EXPECT_EQ(h.DAA, 2014);
    EXPECT_EQ(h.IncM, 4);
    EXPECT_EQ(h.ImpIncasso, 5);
    EXPECT_EQ(h.SPEBOLLI, 2);
    EXPECT_EQ(h.ScontoPerc1, 10);
    EXPECT_EQ(h.ScontoForf3, 1.5);
    EXPECT_EQ(h.IVAVARIE, 22.0F);
    EXPECT_EQ(h.TOTALI_IMP[0], 80);
    EXPECT_EQ(h.ALQ_IVA[0], 22);
    EXPECT_EQ(h.TOT_FATTURA, 100);
    EXPECT_EQ(h.TotalePeso, 12.5);
    EXPECT_EQ(h.TotTrasportoDoc, 9.5F);
    EXPECT_EQ(h.TotaleAcconti, 11);
    EXPECT_EQ(h.NumFaseDoc, 4);
    EXPECT_EQ(h.NOMECLIFATT, 15);
    EXPECT_TRUE(h.NuovoCli);
    EXPECT_EQ(h.StampatoDoc3, 3);
    EXPECT_TRUE(h.NotaCreditoOk);
    EXPECT_EQ(h.TipoDocForn2, 3);
    EXPECT_EQ(h.RgA, 2014);
    EXPECT_EQ(h.CpA, 2015);
    EXPECT_EQ(h.CpM, 8);
    EXPECT_EQ(h.TpBloccaTot, 2);
    EXPECT_FALSE(h.FatturaPaOk);
    EXPECT_EQ(h.NumUtenteMod5, 0);
    EXPECT_EQ(h.DestFattNom1, "ROSSI MARIO");
    EXPECT_EQ(h.DestFattCit, "REG. 2013/45");
    // The blank in front of DEL is gone, unlike in the joined text of a purchase invoice.
    EXPECT_EQ(h.DestMercInd, "DEL 3/3");
    EXPECT_EQ(h.DestMercCit, "TORINO");
    EXPECT_EQ(h.TipoIncasso, "RIMESSA DIRETTA");
    EXPECT_EQ(h.Cap, "10100");
    EXPECT_EQ(h.NomeDoc, "FATTURA");
    EXPECT_EQ(h.ALFN_FATT2, "77/A");
    EXPECT_EQ(h.PartitaIva, "01234567890");
    EXPECT_EQ(h.CodiceFisc, "RSSMRA80A01L219X");
    EXPECT_EQ(h.sRegPnotaDoc, "");
    EXPECT_EQ(h.sScadDoc, "");  // code 400: no instalments
    EXPECT_EQ(h.DOMANDE3[31], "DOMANDA 32");
    // The fourth answer is the first one not touched by the joining of answers 33 to 31, so it can
    // be compared as written.
    EXPECT_EQ(h.RISPOSTE3[3], "RISPOSTA 4");
    EXPECT_EQ(h.sFattutaPa, "");
}

TEST_F(DocumentConversionTest, PurchaseInvoicesJoinTheirTwoTextsIntoTheJournalReference)
{
    const Rec_TestFatt2v h = convertHeader(5, 2014, QStringLiteral("FF14A8"), oldHeader(1, 400, 0));
    // The blank between the two parts comes from the old second text, not from the conversion. The
    // address fields that held them are emptied, so the reference does not appear twice.
    EXPECT_EQ(h.sRegPnotaDoc, "REG. 2013/45 DEL 3/3");
    EXPECT_EQ(h.DestFattCit, "");
    EXPECT_EQ(h.DestMercInd, "");
    EXPECT_TRUE(archiveHas(QStringLiteral("FF_14A8.TST")));
}

TEST_F(DocumentConversionTest, ExtendedFirstAnswersRunOnIntoAnswersThirtyThreeToThirtyOne)
{
    OldRecord header = oldHeader(1, 400, 0);
    // 45 characters fill an answer completely. Only with a full field does it show that the second
    // part follows directly, with nothing lost or added between.
    header.text(1281, QByteArray(45, 'a')).text(1281 + 46 * 32, QByteArray(45, 'b'));
    Rec_TestFatt2v h = convertHeader(4, 2014, QStringLiteral("PR14A7"), header);
    EXPECT_EQ(h.RISPOSTE3[0], QString(45, u'a') + QString(45, u'b'));
    // The pairs run against each other: 1 with 33, 2 with 32, 3 with 31. The last three answers
    // are emptied, while their questions stay.
    EXPECT_EQ(h.RISPOSTE3[1], "RISPOSTA 2RISPOSTA 32");
    EXPECT_EQ(h.RISPOSTE3[2], "RISPOSTA 3RISPOSTA 31");
    EXPECT_EQ(h.RISPOSTE3[32], "");
    EXPECT_EQ(h.DOMANDE3[32], "DOMANDA 33");

    ExtendedFirstAnswers = false;
    // With the setting off every answer keeps its place. Another year is used so that the first
    // converted file does not raise the rewrite question.
    h = convertHeader(4, 2013, QStringLiteral("PR13A7"), header);
    EXPECT_EQ(h.RISPOSTE3[0], QString(45, u'a'));
    EXPECT_EQ(h.RISPOSTE3[32], QString(45, u'b'));
}

TEST_F(DocumentConversionTest, InstalmentsLeaveTheRoundingToTheLastOne)
{
    // Three monthly instalments of a total of 100.
    const Rec_TestFatt2v h = convertHeader(2, 2014, QStringLiteral("DT14A7"), oldHeader(1, 3, 100));
    // 100 / 3 rounds to 33.33; two of these make 66.66, which leaves 33.34 for the last so that
    // the sum is exactly 100. The dates run monthly from the document's 10/03/2014.
    double each = 33.33, lastAmount = 33.34;
    const QString a = RoundAndFormatNumber(each, DocumentTotalsFormatCode, false);
    const QString b = RoundAndFormatNumber(lastAmount, DocumentTotalsFormatCode, false);
    EXPECT_EQ(h.sScadDoc, QStringLiteral("3|10/04/2014|") + a + QStringLiteral("|10/05/2014|") + a
                              + QStringLiteral("|10/06/2014|") + b + u'|');
}

TEST_F(DocumentConversionTest, SalesInvoicesFrom2014WithoutEInvoiceDataAreNotElectronic)
{
    // The content cannot be read as electronic invoice data, so the header must come out as an
    // ordinary invoice and the file must stay.
    writeArchive(QStringLiteral("FT14A7-1.ddx"), "not of this layout");
    const Rec_TestFatt2v h = convertHeader(1, 2014, QStringLiteral("FT14A7"), oldHeader(1, 400, 0));
    EXPECT_FALSE(h.FatturaPaOk);
    EXPECT_EQ(h.sFattutaPa, "");
    EXPECT_TRUE(archiveHas(QStringLiteral("FT14A7-1.ddx")));  // never erased
}

TEST_F(DocumentConversionTest, OnlySeriesAToFAreLookedAt)
{
    // F is the sixth and last letter converted here; G is one beyond it and has to be left alone.
    writeArchive(QStringLiteral("OF15F8.KEY"), OldRecord(33).bytes);
    writeArchive(QStringLiteral("OF15G8.KEY"), OldRecord(33).bytes);
    ConvertPreviousVersionData(false);
    EXPECT_TRUE(archiveHas(QStringLiteral("OF_15F8.KEY")));
    EXPECT_FALSE(archiveHas(QStringLiteral("OF_15G8.KEY")));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("Ordini Fornitori anno 2015")));
}

// --- The other edition -------------------------------------------------------------------------------

// A header of the other edition; its text runs over several of the 18 pieces.
OldRecord otherHeader(qint32 number, double withholdingTotal, double contributionTotal)
{
    OldRecord h(5107);
    h.i32(0, number).i32(4, 12).u16(8, 4).u16(10, 5).u16(12, 6).i32(14, 15).i32(18, 400);
    const quint16 date[6] = {10, 3, 2015, 11, 4, 2015};
    for (int i = 0; i < 6; ++i)
        h.u16(22 + 2 * i, date[i]);
    h.f64(34, 5).f64(42, 2).f64(50, 99).f64(58, 98).f64(66, 6).f64(74, withholdingTotal).f64(82, 80).f64(90, 17.6)
        .f64(98, 103.6).f64(106, contributionTotal).f64(114, 97).f64(122, 11).f64(130, 96).f64(138, 95).f64(146, 20)
        .f64(154, 4).f64(162, 22).f64(170, 80).f64(202, 22).u8(234, 1).u8(235, 3).u8(236, 1).u8(237, 2).u8(238, 1)
        .u8(239, 2).u8(240, 5).u8(241, 6).u8(242, 7).u8(243, 8).u16(244, 2015).u16(246, 2016).u8(248, 1).u8(249, 2)
        .u8(250, 0x0B).u16(251, 9).u16(253, 4).u8(255, 1).i32(5102, number).u8(5106, 'N');
    // All texts share one string split by tildes. After the 33 question and answer pairs comes a
    // marker, and what follows it is the electronic invoice, which may contain tildes itself.
    QByteArray text = "ROSSI~SECONDA RIGA~VIA ROMA 1~TORINO~RIMESSA DIRETTA~TO~10100~Z1~FATTURA~12/A~01234567890~"
                      "RSSMRA80A01L219X~REG 5~2|10/04/2015|103,60|~";
    for (int i = 1; i <= 33; ++i)
        text += "DOMANDA " + QByteArray::number(i) + "~RISPOSTA " + QByteArray::number(i) + "~";
    text += "~#$*!~<FatturaElettronica/>~resto";
    // A piece holds 254 characters after its length byte, so the pieces lie 255 bytes apart. A
    // field may be cut by the end of a piece, so they have to be joined before splitting.
    for (int i = 0; i < 18 && i * 254 < text.size(); ++i)
        h.text(256 + 255 * i, text.mid(i * 254, 254));
    return h;
}

// The doubles 5 and 3 at the start are there to be dropped: in this program the row becomes one
// piece with no packages. The four codes run from 101 to 104.
OldRecord otherRow(qint32 next, qint32 number, double price)
{
    OldRecord r(380);
    r.i32(0, next).i32(4, number).u8(8, 'N').f64(9, 5).f64(17, 3).f64(25, price).f64(33, 8).f64(41, 22);
    for (int i = 0; i < 4; ++i)
        r.i32(49 + 4 * i, 101 + i);
    r.text(65, "VITE M6 ZINCATA~CODICE~PZ");
    return r;
}

class OtherEditionTest : public ConversionTest {
protected:
    Rec_TestFatt2v convertHeader(const OldRecord& header)
    {
        // The helper runs twice in one test. Without removing the earlier result, the second
        // conversion would find a current file and ask before rewriting it.
        for (const char* converted : {"FT_15A7.KEY", "FT_15A7.TST"})
            QFile::remove(path(QStringLiteral("Dati/Archivi/") + converted));
        writeArchive(QStringLiteral("FA_15A7.KEY"), OldRecord(50).bytes);
        writeArchive(QStringLiteral("FA_15A7.TST"), header.bytes);
        EXPECT_TRUE(ConvertOtherEditionSeries(1, 2015, 0));
        const QByteArray bytes = readArchive(QStringLiteral("FT_15A7.TST"));
        EXPECT_EQ(bytes.size(), DocumentHeaderRecordSize);
        raw = bytes;
        last = DecodeHeaderFileRecord(bytes);
        return last.REC;
    }
    QByteArray raw;
    FileRec_TestFatt2v last;
};

TEST_F(OtherEditionTest, HeadersKeepTheirTotalsAndTextsAndDropWhatThisProgramHasNot)
{
    // A contribution total without a withholding total. Both percentages are filled in the old
    // header, 20 and 4, so the totals alone decide which of them is kept.
    const Rec_TestFatt2v h = convertHeader(otherHeader(3, 0, 8));
    EXPECT_EQ(h.NumDoc, 3);
    EXPECT_EQ(h.NUM_FATT, 12);
    EXPECT_EQ(h.CodCli3, 6);
    EXPECT_EQ(h.NOMECLIFATT, 15);
    EXPECT_EQ(h.COPASC9, 400);
    EXPECT_EQ(h.DAA, 2015);
    EXPECT_EQ(h.IncM, 4);
    EXPECT_EQ(h.TOT_FATTURA, 103.6);
    EXPECT_EQ(h.TotaleMerce, 80);  // the taxable total
    EXPECT_EQ(h.TotaleAcconti, 11);
    EXPECT_EQ(h.ALQ_IVA[0], 22);
    // No withholding total: no withholding percentage; the contribution keeps its own.
    EXPECT_EQ(h.PercRitAcc, 0.0F);
    EXPECT_EQ(h.PercContrb3, 4.0F);
    EXPECT_EQ(h.IvaContrb3, 22.0F);
    EXPECT_EQ(h.Listino, 1);
    EXPECT_EQ(h.TipoDocForn2, 11);
    EXPECT_EQ(h.SPEVARIE, 0);
    EXPECT_FALSE(h.FaseDocFineOk);
    EXPECT_EQ(h.NumUtenteIns5, 2);
    EXPECT_EQ(h.CpA, 2016);
    EXPECT_EQ(h.NumFaseDoc, 4);
    // 0x0B is 11, the same number TipoDocForn2 gives above.
    EXPECT_EQ(quint8(raw.at(269)), 0x0B);  // the flag byte as it was
    EXPECT_TRUE(h.FatturaPaOk);
    EXPECT_TRUE(h.SplitPaymentOk);
    EXPECT_EQ(last.NumDoc, 3);
    EXPECT_EQ(last.Stato2, 'N');
    // The texts, the goods destination left empty.
    EXPECT_EQ(h.DestFattNom2, "SECONDA RIGA");
    // The old texts have no goods destination, so nothing of the customer's address may slip into
    // it.
    EXPECT_EQ(h.DestMercNom, "");
    EXPECT_EQ(h.DestFattCit, "TORINO");
    EXPECT_EQ(h.ALFN_FATT2, "12/A");
    EXPECT_EQ(h.CodiceFisc, "RSSMRA80A01L219X");
    EXPECT_EQ(h.sScadDoc, "2|10/04/2015|103,60|");
    EXPECT_EQ(h.DOMANDE3[32], "DOMANDA 33");
    // The answers are not joined here: the first one stays as it was, even though the thirty-third
    // is filled.
    EXPECT_EQ(h.RISPOSTE3[0], "RISPOSTA 1");
    // The text after the marker is taken whole, including the tilde and what follows it.
    EXPECT_EQ(h.sFattutaPa, "<FatturaElettronica/>~resto");

    // The opposite case: a withholding total and no contribution, so the 20 stays and the 4
    // becomes 0.
    const Rec_TestFatt2v other = convertHeader(otherHeader(4, 7, 0));
    EXPECT_EQ(other.PercRitAcc, 20.0F);
    EXPECT_EQ(other.PercContrb3, 0.0F);
}

TEST_F(OtherEditionTest, RowsAreOnePieceAtTheirPrice)
{
    OldRecord key(50);
    key.i32(0, 1).i32(4, 9).i32(8, 12345).u8(12, 1).u8(15, 'N').i32(16, 1).i32(20, 1).i32(24, 15).text(28, "FILLER");
    // Only the KE_ form of the key exists, and the series must still be converted. Series 2 is the
    // letter C, and FP becomes DT.
    writeArchive(QStringLiteral("FP_14C7.KE_"), key.bytes);
    const OldRecord row = otherRow(99999999, 2, 12.5);
    writeArchive(QStringLiteral("FP_14C7.DTT"), joined({OldRecord(380).bytes, row.bytes}));
    writeArchive(QStringLiteral("FP_14C7.DSV"), row.bytes);
    writeArchive(QStringLiteral("FP_14C7.NID"), "2\r\n");
    EXPECT_TRUE(ConvertOtherEditionSeries(2, 2014, 2));
    EXPECT_TRUE(archiveHas(QStringLiteral("DT_14C7.KE_")));
    EXPECT_FALSE(archiveHas(QStringLiteral("DT_14C7.KEY")));
    const QByteArray keys = readArchive(QStringLiteral("DT_14C7.KE_"));
    ASSERT_EQ(keys.size(), DocumentKeyRecordSize);
    const FILEKEY_TESTFATT2f k = DecodeKeyRecordBytes(keys);
    EXPECT_EQ(k.NumFatt, 9);
    EXPECT_EQ(k.DataDoc, 12345);
    EXPECT_EQ(k.STATO1, 'N');
    EXPECT_EQ(k.NOMECLIFATT, 15);
    EXPECT_EQ(keys.mid(28), QByteArray(22, '\0'));  // the old filler is not read
    EXPECT_EQ(readArchive(QStringLiteral("DT_14C7.NID")), "2\r\n");
    const QByteArray rows = readArchive(QStringLiteral("DT_14C7.DTT"));
    ASSERT_EQ(rows.size(), 2 * DocumentDetailRecordSize);
    const QByteArray r = rows.mid(DocumentDetailRecordSize);
    EXPECT_EQ(qFromLittleEndian<qint32>(r.constData()), 99999999);
    EXPECT_EQ(qFromLittleEndian<qint32>(r.constData() + 4), 2);
    EXPECT_EQ(r.at(8), 'N');
    // Offsets are relative to the row image, which begins after the 9 bytes of link, number and
    // status.
    const auto f64 = [&r](int at) {
        double v;
        const quint64 b = qFromLittleEndian<quint64>(r.constData() + 9 + at);
        std::memcpy(&v, &b, 8);
        return v;
    };
    // The old row had 5 here and 3 in the next field. With the quantity set to 1 and the price
    // kept, the row is worth just its price.
    EXPECT_EQ(f64(0), 1.0);    // quantity
    EXPECT_EQ(f64(8), 0.0);    // packages
    EXPECT_EQ(f64(16), 12.5);  // price
    EXPECT_EQ(f64(24), 8.0);
    EXPECT_EQ(f64(32), 22.0);
    EXPECT_EQ(f64(40), 0.0);   // discount
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(qFromLittleEndian<qint32>(r.constData() + 9 + 56 + 4 * i), 101 + i);
    EXPECT_EQ(r.mid(9 + 72, 36), QByteArray(36, '\0'));  // bill of materials and dimensions
    // 18 bytes, 0x12: an empty code, the 15-letter description and an empty unit, each closed by a
    // tilde. CODICE and PZ from the old text are not taken over.
    EXPECT_EQ(r.mid(9 + 108, 1 + 18), QByteArray("\x12" "~VITE M6 ZINCATA~~"));
    EXPECT_EQ(readArchive(QStringLiteral("DT_14C7.DSV")), r);
}

TEST_F(OtherEditionTest, AllTwelveSeriesOfTheFourKindsAreConverted)
{
    // L is the twelfth letter and G the seventh, both beyond the six of the previous version's
    // files. The prefixes change too: PV to PR, LV to OC and FA to FT.
    writeArchive(QStringLiteral("PV_15L7.KEY"), OldRecord(50).bytes);
    writeArchive(QStringLiteral("PV_15L7.NID"), "5\r\n");
    writeArchive(QStringLiteral("LV_15G7.KEY"), OldRecord(50).bytes);
    writeArchive(QStringLiteral("FA_15A7.KEY"), OldRecord(50).bytes);
    ConvertOtherEditionData(true);
    EXPECT_TRUE(archiveHas(QStringLiteral("PR_15L7.KEY")));
    EXPECT_EQ(readArchive(QStringLiteral("PR_15L7.NID")), "5\r\n");
    EXPECT_TRUE(archiveHas(QStringLiteral("OC_15G7.KEY")));
    EXPECT_TRUE(archiveHas(QStringLiteral("FT_15A7.KEY")));
    // The old files are erased after their conversion.
    EXPECT_EQ(archiveFiles(QStringLiteral("??_15??.*")), QStringList({"FT_15A7.KEY", "OC_15G7.KEY", "PR_15L7.KEY",
                                                                    "PR_15L7.NID"}));
    // The order is that of the document kinds, not the order in which the files were written
    // above.
    EXPECT_EQ(logTexts(), (QStringList{kStartLine, "Fatture Emesse anno 2015", "Ordini Clienti anno 2015",
                                       "Preventivi anno 2015", QString(), kEndLine}));
    EXPECT_EQ(viewers, std::vector<QString>{QStringLiteral("Storico \"Trasformazione dati Versione Precedente\"")});
}

}  // namespace
}  // namespace zel
