/*
 * Checks which automatic code and barcode an archive proposes next, and the search for a key value
 * that is already in use. The tests share one archive built in memory by SetUp, then add elements
 * and change the options in DAT step by step, so an expectation depends on what the lines before
 * it have set.
 */
#include "archive/code_checks.h"

#include "archive/archive_model.h"
#include "archive/tests/sample_archive.h"
#include "testsupport/program_folder_fixture.h"

#include <vector>

namespace zel {
namespace {

class ArchiveCodesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        NewArchiveDescriptor(archive, AArticoli78, "ARTICOLI");
        test::SetSampleFields(*archive, {{"Codice", 12}, {"Barcode", 13}, {"Descrizione", 20}});
    }

    // Appends to the elements already there, so the highest code can only stay or grow as a test
    // goes on.
    void addCodes(const std::vector<QString>& codes)
    {
        for (const QString& code : codes)
            test::AddSampleElement(*archive, int(archive->Elements.size()) + 1, {code});
    }

    ArchiveDescriptor archive;
};

TEST_F(ArchiveCodesTest, NextAutomaticCode)
{
    EXPECT_EQ(NextAutomaticCode(archive.get(), 8), 0);  // no automatic-code field
    archive->DAT.NUMC_CODICE_AUT = 1;
    EXPECT_EQ(NextAutomaticCode(archive.get(), 8), 1);  // empty list

    // A code without leading digits counts as 1, so the next one is 2.
    addCodes({"ABC"});
    EXPECT_EQ(NextAutomaticCode(archive.get(), 8), 2);

    addCodes({"7", "12"});
    EXPECT_EQ(NextAutomaticCode(archive.get(), 8), 13);

    addCodes({"123456789"});  // nine digits: more than 8 count as 1
    EXPECT_EQ(NextAutomaticCode(archive.get(), 8), 13);
    addCodes({"42X7"});  // only the leading digits
    EXPECT_EQ(NextAutomaticCode(archive.get(), 8), 43);
}

TEST_F(ArchiveCodesTest, AutomaticCodesAreCachedPerElement)
{
    archive->DAT.NUMC_CODICE_AUT = 1;
    // The number read from the text, 30, is kept in NumCodAuto. Both 0 and -1 there make the next
    // call read the text again, so code that changes a record in place has to reset it.
    ELEM* element = test::AddSampleElement(*archive, 1, {"30"});
    EXPECT_EQ(NextAutomaticCode(archive.get(), 0), 31);
    EXPECT_EQ(element->NumCodAuto, 30);

    element->STR_ELEM.set(test::SampleRecord(*archive, {"90"}));  // the cache is used until cleared
    EXPECT_EQ(NextAutomaticCode(archive.get(), 0), 31);
    element->NumCodAuto = 0;
    EXPECT_EQ(NextAutomaticCode(archive.get(), 0), 91);

    // A maximum outside 2..8 allows twelve digits.
    element->STR_ELEM.set(test::SampleRecord(*archive, {"123456789012"}));
    element->NumCodAuto = -1;
    EXPECT_EQ(NextAutomaticCode(archive.get(), 9), 123456789013.0);
    element->NumCodAuto = -1;
    // Under the limit of eight digits the same twelve-digit code counts as 1, which gives 2.
    EXPECT_EQ(NextAutomaticCode(archive.get(), 8), 2);
}

TEST_F(ArchiveCodesTest, NextAutomaticBarcode)
{
    double last = 96385074.0;
    EXPECT_FALSE(NextAutomaticBarcode(archive.get(), last));  // automatic barcodes off
    EXPECT_EQ(last, 96385074.0);

    archive->DAT.InsCodBarAutoOk = true;
    EXPECT_FALSE(NextAutomaticBarcode(archive.get(), last));  // no barcode field
    archive->DAT.NumCCodBarAuto = 4;
    EXPECT_FALSE(NextAutomaticBarcode(archive.get(), last));  // not a field of the archive
    archive->DAT.NumCCodBarAuto = 2;

    // The search starts above the given number even when that one is valid: the next body 9638508
    // gives 27 + 6 + 9 + 8 + 15 + 0 + 24 = 89, so its check digit is 1.
    EXPECT_TRUE(NextAutomaticBarcode(archive.get(), last));
    EXPECT_EQ(last, 96385081.0);

    last = 4006381333932.0;
    EXPECT_TRUE(NextAutomaticBarcode(archive.get(), last));
    EXPECT_EQ(last, 4006381333948.0);

    // Seven, nine and twelve digits are refused, and so are the highest numbers of eight and
    // thirteen digits. The number passed in stays as it was.
    for (double outside : {1234567.0, 99999999.0, 100000000.0, 999999999999.0, 9999999999999.0}) {
        last = outside;
        EXPECT_FALSE(NextAutomaticBarcode(archive.get(), last)) << outside;
        EXPECT_EQ(last, outside);
    }

    last = 99999995.0;  // no valid EAN-8 is left: the steps run into nine digits
    // Here false comes with a changed number, moved on by 100 steps, so false alone does not mean
    // that the value is untouched.
    EXPECT_FALSE(NextAutomaticBarcode(archive.get(), last));
    EXPECT_EQ(last, 100000095.0);
}

TEST_F(ArchiveCodesTest, DuplicateKeyValues)
{
    NewArchiveDescriptor(archive, AClienti7, "CLIENTI");
    std::vector<test::SampleField> fields;
    for (int n = 1; n <= 10; ++n)
        fields.push_back({QStringLiteral("Campo %1").arg(n), 16});
    test::SetSampleFields(*archive, fields);
    // The first element has different values in fields 9 and 10, the second has the same value
    // twice and the third only blanks, one for each way the pair is compared.
    test::AddSampleElement(*archive, 1, {"Rossi", "", "", "", "", "", "", "", "01234560017", "RSSMRA80A01H501U"});
    test::AddSampleElement(*archive, 2, {"bianchi", "", "", "", "", "", "", "", "09876543210", "09876543210"});
    test::AddSampleElement(*archive, 3, {"", "", "", "", "", "", "", "", "", ""});

    EXPECT_FALSE(ExistsDuplicateKeyValue(archive.get(), "ROSSI"));  // no key configured

    archive->DAT.CAMPO_EL_CONTR = 1;
    EXPECT_TRUE(ExistsDuplicateKeyValue(archive.get(), " rossi "));
    EXPECT_TRUE(ExistsDuplicateKeyValue(archive.get(), "BIANCHI"));
    EXPECT_FALSE(ExistsDuplicateKeyValue(archive.get(), "Verdi"));
    EXPECT_FALSE(ExistsDuplicateKeyValue(archive.get(), "   "));  // the blank third element is no match
    // Field 11 does not exist, so the plain key matches nothing. Left set, it shows that the
    // matches below come from fields 9 and 10 alone.
    archive->DAT.CAMPO_EL_CONTR = 11;
    EXPECT_FALSE(ExistsDuplicateKeyValue(archive.get(), "ROSSI"));

    // VAT number and fiscal code: fields 9 and 10 joined, or the first alone when they are equal.
    archive->DAT.ContrDuplPivaCodFiscOk = true;
    EXPECT_TRUE(ExistsDuplicateKeyValue(archive.get(), "01234560017rssmra80a01h501u"));
    EXPECT_FALSE(ExistsDuplicateKeyValue(archive.get(), "01234560017"));
    EXPECT_TRUE(ExistsDuplicateKeyValue(archive.get(), "09876543210"));
    EXPECT_FALSE(ExistsDuplicateKeyValue(archive.get(), "0987654321009876543210"));
    EXPECT_FALSE(ExistsDuplicateKeyValue(archive.get(), ""));
    EXPECT_FALSE(ExistsDuplicateKeyValue(nullptr, "ROSSI"));
}

}  // namespace
}  // namespace zel
