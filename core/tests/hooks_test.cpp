/*
 * Checks the replaceable document and accounting services: what their defaults do, that an
 * assigned function takes over, and that a state reset restores the default. Both services are
 * reached through accessor functions and work together with globals such as the current document
 * kind and year. The tests set those globals before calling a service, because the answers depend
 * on them.
 */
#include "core/global_state.h"
#include "core/document_hooks.h"
#include "core/accounting_hooks.h"
#include "core/program_folders.h"
#include "testsupport/program_folder_fixture.h"

namespace zel {
namespace {

using HooksTest = test::ProgramFolderTest;

TEST_F(HooksTest, DocumentDefaultsDoTheLeast)
{
    DocumentServiceHooks& docs = DocumentServices();
    EXPECT_EQ(docs.BuildDocumentFileName("KEY", false), "");
    // The records have exactly the expected size, so the empty results come from the defaults
    // themselves and not from a length check.
    const QByteArray record(DocumentHeaderRecordSize, '\0');
    EXPECT_FALSE(docs.ReadHeaderRecord(record).has_value());
    EXPECT_FALSE(docs.ReadDetailRecord(QByteArray(DocumentDetailRecordSize, '\0')).has_value());
    EXPECT_FALSE(docs.DecodeKeyRecord(QByteArray(DocumentKeyRecordSize, '\0')).has_value());
    EXPECT_TRUE(docs.IsDocumentStored());
    EXPECT_TRUE(docs.HasSingleSeries());
    EXPECT_EQ(docs.GetLastSeriesIndex(), 0);
    // The index selects the letter, 2 giving C, while 12 falls back to A. The starting "x" shows
    // that the caption is overwritten.
    QString caption = "x";
    docs.GetSeriesCaption(2, caption);
    EXPECT_EQ(caption, "Bollettario C");
    docs.GetSeriesCaption(12, caption);
    EXPECT_EQ(caption, "Bollettario A");
    docs.ResetDetailColumnOrder();
}

TEST_F(HooksTest, DefaultContextKeepsKindYearNumberAndSeriesPerKind)
{
    DocumentServiceHooks& docs = DocumentServices();
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    // The return value is the slot of the current kind, not the series: 3 is stored and 2 comes
    // back. The series itself is read with GetCurrentSeriesIndex.
    EXPECT_EQ(docs.SetCurrentSeriesIndex(3), 2);  // invoices use slot 2
    RecDocContext saved;
    // Must be taken before kind and year change below, as it copies the values current at this
    // moment.
    docs.SaveDocumentContext(saved);
    EXPECT_EQ(saved.Kind, 1);
    EXPECT_EQ(saved.Year, 2024);
    EXPECT_EQ(saved.SeriesIndex, 3);

    CurrentDocumentKind = 4;
    CurrentDocumentYear = 2023;
    EXPECT_EQ(docs.SetCurrentSeriesIndex(1), 0);  // quotes use slot 0
    EXPECT_EQ(docs.GetCurrentSeriesIndex(), 1);

    // Brings back kind 1, year 2024 and series 3 together. Series 1, set under kind 4, must
    // survive this, which the last check confirms after switching the kind again.
    docs.RestoreDocumentContext(saved);
    EXPECT_EQ(CurrentDocumentKind, 1);
    EXPECT_EQ(CurrentDocumentYear, 2024);
    EXPECT_EQ(docs.GetCurrentSeriesIndex(), 3);
    // The quote kind kept its own series.
    CurrentDocumentKind = 4;
    EXPECT_EQ(docs.GetCurrentSeriesIndex(), 1);
}

TEST_F(HooksTest, KindSlots)
{
    // Pairs of kind and expected slot. Kinds 1 and 30 share slot 2, and the unlisted kind 99 gets
    // slot 0 like kind 4, so a slot alone does not identify the kind.
    const std::pair<int, int> cases[] = {{4, 0}, {2, 1}, {1, 2}, {30, 2}, {5, 3}, {6, 4}, {7, 5}, {3, 6}, {99, 0}};
    for (const auto& [kind, slot] : cases)
        EXPECT_EQ(DocumentKindSlot(kind), slot) << kind;
}

TEST_F(HooksTest, AccountingDefaultsDoNothing)
{
    AccountingServiceHooks& acc = AccountingServices();
    // Filled beforehand to show that the default clears the output, leaving no stale text for the
    // caller.
    QString out = "old";
    acc.DescribePaymentTermsCode(1, 2, 2024, out, 0, 240, "RB30");
    EXPECT_EQ(out, "");
    acc.LoadNumProgrPNota(true);
    acc.SaveNumProgrPNota(true);
    acc.ResetAccountingSessionState();
    acc.EnsureDocumentPostingDefaults();
    EXPECT_EQ(NextJournalProgressive, 1000);
    EXPECT_FALSE(fileExists("Dati/NumPrgPN.dat"));
}

TEST_F(HooksTest, InstalledServiceIsTheOneCalledUntilReset)
{
    QStringList calls;
    // Assigning to one member replaces just that service. The function refers to the local list,
    // so it must not be called after this test has ended.
    DocumentServices().BuildDocumentFileName = [&](const QString& ext, bool mirror) {
        calls << ext + (mirror ? "+" : "");
        return QStringLiteral("FT_24A1.") + ext;
    };
    DocumentServices().ReadHeaderRecord = [](const QByteArray& record) {
        DocumentHeaderRecord header;
        // Puts the record size into the result, which lets the check below prove that the argument
        // reached the installed function and its result came back unchanged.
        header.DocumentNumber = record.size();
        header.State = "A";
        return std::optional<DocumentHeaderRecord>(header);
    };
    AccountingServices().LoadNumProgrPNota = [&](bool flag) { calls << (flag ? "load1" : "load0"); };

    EXPECT_EQ(DocumentServices().BuildDocumentFileName("TST", true), "FT_24A1.TST");
    const auto header = DocumentServices().ReadHeaderRecord(QByteArray(DocumentHeaderRecordSize, ' '));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->DocumentNumber, DocumentHeaderRecordSize);
    AccountingServices().LoadNumProgrPNota(true);
    EXPECT_EQ(calls, QStringList({"TST+", "load1"}));

    // The state reset of every test brings the defaults back.
    ResetRegisteredState();
    EXPECT_EQ(DocumentServices().BuildDocumentFileName("TST", true), "");
    AccountingServices().LoadNumProgrPNota(false);
    // Still the two calls from before the reset: the last accounting call went to the default and
    // no longer reached the list.
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(HooksTest, UnknownDocumentKindLeavesADebugLineAndReturnsTheFallback)
{
    // Kind 9 is not among the known kinds. The argument 4 is the fallback, returned as given and
    // logged as n next to the kind as T; the report goes to the debug file, without a dialog.
    CurrentDocumentKind = 9;
    EXPECT_EQ(ReportUnknownDocumentKind(4), 4);
    const QByteArray log = readFile("Dati/Sys/DebugMess.dat");
    EXPECT_TRUE(log.contains("Attenzione! Il tipo documento non corrisponde (T=9 n=4)")) << log.toStdString();
    EXPECT_TRUE(dialogs().shown().empty());
}

}  // namespace
}  // namespace zel
