/*
 * Checks that the payment tables of a fresh installation agree with the code that interprets them.
 * The fixture installs the default tables, finds a field's table through the role the field plays,
 * and the tests compare its rows with computed dates and with the other tables they refer to. A
 * change to a code, a description or a payment method therefore has to be carried through all of
 * them.
 */
#include "accounting/payment_terms.h"
#include "archive/default_tables.h"
#include "archive/field_roles.h"
#include "archive/tests/standard_archives_fixture.h"

#include <QRegularExpression>

#include <map>

namespace zel {
namespace {

// The payment tables of a new installation, read as the program reads them.
class DefaultPaymentTermsTest : public test::StandardArchivesTest {
protected:
    void SetUp() override
    {
        StandardArchivesTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test reads tables that were
        // never installed.
        ASSERT_GT(InstallDefaultTables(), 0);
    }

    // The table of the field that plays the role, from the archive as loaded.
    QString roleTable(Tarchivio kind, const QString& name, int role)
    {
        // Field numbers start at 1, so zero or less means that no field plays the role and the
        // answer is an empty name, which callers must check.
        const RecArchivio* archive = loadArchive(kind, name);
        const int n = GetPredefinedFieldNumber(archive, role);
        return n > 0 ? archive->DatiCampi[size_t(n)].NFTAB : QString();
    }
};

TEST_F(DefaultPaymentTermsTest, EachDueDateCodeGivesTheDatesItsDescriptionSays)
{
    // From an invoice of 15 January 2026.
    const std::map<QString, QStringList> expected = {
        {"0", {"15/01/2026"}},
        {"1", {"15/02/2026"}},
        {"2", {"15/02/2026", "15/03/2026"}},
        {"3", {"15/02/2026", "15/03/2026", "15/04/2026"}},
        {"10001", {"15/03/2026"}},
        {"101", {"28/02/2026"}},
        {"102", {"28/02/2026", "31/03/2026"}},
        {"103", {"28/02/2026", "31/03/2026", "30/04/2026"}},
        {"10101", {"31/03/2026"}},
        {"10102", {"31/03/2026", "30/04/2026"}},
        {"20101", {"30/04/2026"}},
    };
    // Role 19 is the due-date code field in both archives. In the codes above, the last two digits
    // count the instalments, the hundreds digit moves them to the end of the month, and each ten
    // thousand delays the start by a further month: 10102 gives 31/03 and 30/04.
    const QString customers = roleTable(AClienti7, QStringLiteral("CLIENTI"), 19);
    ASSERT_FALSE(customers.isEmpty());
    // The suppliers share the customers' codes.
    EXPECT_EQ(roleTable(AFornitori7, QStringLiteral("FORNITOR"), 19), customers);
    const auto codes = rowsOf(customers);
    // Equal sizes, together with the lookup of each row below, make the two sets identical: no
    // code missing and none extra.
    ASSERT_EQ(codes.size(), expected.size());
    for (const auto& [value, comment] : codes) {
        SCOPED_TRACE(value.toStdString() + " " + comment.toStdString());
        ASSERT_EQ(expected.count(value), 1u);
        const int code = value.toInt();
        ASSERT_TRUE(IsValidPaymentTermsCode(code));
        int count = 0;
        QString amount, dates;
        ComputeInstalmentDates(15, 1, 2026, code, 0, count, amount, false, dates);
        EXPECT_EQ(dates.split(u' ', Qt::SkipEmptyParts), expected.at(value));
        // The description names the instalments and their start.
        const QStringList days = comment.section(u' ', 0, 0).split(u'/');
        // The remainder drops the delay: 10101 leaves 101 and must say "fine mese", 10001 leaves 1
        // and must not.
        EXPECT_EQ(comment.contains(QStringLiteral("fine mese")), code % 1000 >= 100);
        // The first word lists the days, so "30/60" stands for two instalments. Code 0 falls due
        // on the invoice date itself and is not held to such a list.
        if (code != 0) {
            EXPECT_EQ(days.size(), count);
        }
    }
}

TEST_F(DefaultPaymentTermsTest, EachPaymentConditionNamesAMethodAndACodeThatExist)
{
    const auto codes = rowsOf(roleTable(AClienti7, QStringLiteral("CLIENTI"), 19));
    const auto methods = rowsOf(QStringLiteral("Tab_242_1"));
    // The number is padded to two digits, so the names run from MP01 to MP23.
    for (int n = 1; n <= 23; ++n)
        EXPECT_EQ(methods.count(QStringLiteral("MP%1").arg(n, 2, 10, QLatin1Char('0'))), 1u) << n;

    // A condition's comment starts with its method and ends with its due-date code; the two
    // captures are looked up in their own tables below.
    const QRegularExpression mapping(QStringLiteral("^(MP\\d\\d) .* - Codice Scadenze (-?\\d+)$"));
    // The condition field plays role 37 for customers but 29 for suppliers.
    for (const auto& [kind, name, role] : {std::tuple{AClienti7, "CLIENTI", 37}, std::tuple{AFornitori7, "FORNITOR", 29}}) {
        const auto conditions = rowsOf(roleTable(kind, QString::fromLatin1(name), role));
        ASSERT_FALSE(conditions.empty()) << name;
        for (const auto& [text, comment] : conditions) {
            SCOPED_TRACE(text.toStdString());
            const QRegularExpressionMatch m = mapping.match(comment);
            ASSERT_TRUE(m.hasMatch()) << comment.toStdString();
            EXPECT_EQ(methods.count(m.captured(1)), 1u);
            EXPECT_EQ(codes.count(m.captured(2)), 1u);
            // The condition fits its field (45 characters for both archives).
            EXPECT_LE(text.size(), 45);
        }
        EXPECT_EQ(conditions.at(QStringLiteral("Ri.Ba. 30/60 gg d.f.f.m.")).left(4), QStringLiteral("MP12"));
    }
}

}  // namespace
}  // namespace zel
