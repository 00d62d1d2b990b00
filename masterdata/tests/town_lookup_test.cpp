/*
 * Checks the town lookup, the town list window and the fiscal-code functions and calculator
 * against small fixed-width town files written into the program folder. The lookup tests install a
 * script that runs in place of the modal list window, call the lookup, and then read its global
 * results or the file that a save left behind. What the window does in a test is set through a
 * callback, which has to be in place before the lookup is called. The fiscal-code tests compare
 * the parts and the whole code with worked values, then drive the calculator dialog with a
 * two-town list of its own.
 */
#include "masterdata/town_lookup.h"

#include "archive/code_checks.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/text_input_form.h"
#include "masterdata/fiscal_code.h"
#include "masterdata/town_list_form.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtEndian>

#include <functional>

namespace zel {
namespace {

// One record of a test list. Status 'N' marks a live record and 'A' a deleted one, which the
// lookup must skip.
struct TownFixtureRecord {
    const char* name;
    const char* province;
    const char* code;
    char status;
};

// Sorted by name as the lookup needs: the same town in two provinces at records 0-1 and at the
// last two records, a town with two forms, a deleted record.
const TownFixtureRecord kTowns[] = {
    {"ABBADIA", "SI", "53021", 'N'},       {"ABBADIA", "VT", "01010", 'N'}, {"BOLZANO-BOZEN", "BZ", "39100", 'N'},
    {"MILANO", "MI", "20100", 'N'},        {"NAPOLI", "NA", "80100", 'A'},  {"REGGIO EMILIA", "RE", "42100", 'N'},
    {"ROMA", "RM", "00100", 'N'},          {"VALVERDE", "CT", "95028", 'N'}, {"VALVERDE", "PV", "27050", 'N'},
};

// Builds a 56-byte record: the little-endian number in bytes 0-3, the status in 4, the name in
// 6-45, the province in 46-47, the code in 48-52 and an N in 53. leftJustified pads but does not
// cut, so a name longer than 40 characters would push the later fields out of place.
QByteArray townRecord(int sequence, const TownFixtureRecord& town)
{
    QByteArray record(56, ' ');
    qToLittleEndian<qint32>(sequence, record.data());
    record[4] = town.status;
    record[5] = 50;
    QByteArray text = QByteArray(town.name).leftJustified(40, ' ') + QByteArray(town.province).leftJustified(2, ' ')
                      + QByteArray(town.code).leftJustified(5, ' ') + "N";
    record.replace(6, text.size(), text);
    return record;
}

struct ReadRecord {
    qint32 sequence;
    QString name;
    QString province;
};

// A test starts with the nine records on disk and no action set. The scripted list window counts
// its openings in windows and then does whatever act holds.
class TownLookupTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QByteArray bytes;
        for (int i = 0; i < int(std::size(kTowns)); ++i)
            bytes += townRecord(i + 1, kTowns[i]);
        original = bytes;
        writeFile(QStringLiteral("Altri/Cap2014.cap"), bytes);
        // The form is shown only when a test has set act. Without it the opening is still counted
        // and the window ends as rejected, because nothing has set Confirmed.
        test::ScriptModalFormIfShown<TFormAggCap>([this](TFormAggCap& form) {
            ++windows;
            if (act) {
                form.show();
                act(form);
            }
            if (form.isVisible())
                form.close();
            return form.Confirmed ? QDialog::Accepted : QDialog::Rejected;
        });
    }
    void TearDown() override
    {
        // The script holds a pointer to this fixture, so it is removed before the fixture goes
        // away.
        InstallModalFormRunner(nullptr);
        ProgramFolderTest::TearDown();
    }

    // Cuts the saved file into records and reads number, name and province at the offsets
    // townRecord writes. A last piece shorter than 56 bytes is ignored.
    std::vector<ReadRecord> readList() const
    {
        const QByteArray bytes = readFile(QStringLiteral("Altri/Cap2014.cap"));
        std::vector<ReadRecord> records;
        for (int at = 0; at + 56 <= bytes.size(); at += 56)
            records.push_back({qFromLittleEndian<qint32>(bytes.constData() + at),
                               QString::fromLatin1(bytes.mid(at + 6, 40)).trimmed(),
                               QString::fromLatin1(bytes.mid(at + 46, 2))});
        return records;
    }

    int windows = 0;
    // The list as SetUp wrote it, to compare with the backup or the restored file, or to write
    // again under another name.
    QByteArray original;
    std::function<void(TFormAggCap&)> act;
};

TEST_F(TownLookupTest, LookupTakesAUniqueTownAndAsksWhenInDoubt)
{
    // windows is how often the list may open: 0 when the query settles the matter or is blank, 1
    // when the user has to choose.
    struct Case {
        const char* query;
        bool result;
        int windows;
        const char* town;
        const char* province;
        const char* code;
        const char* region;
    };
    const Case cases[] = {
        {"milano", true, 0, "MILANO", "MI", "20100", "LOMBARDIA"},
        {" Reggio  Emilia ", true, 0, "REGGIO EMILIA", "RE", "42100", "EMILIA ROMAGNA"},
        // Found by its first form on the second search; the town is that form alone.
        {"Bolzano", true, 0, "BOLZANO", "BZ", "39100", "TRENTINO ALTO ADIGE"},
        // The same town in two provinces: at records 0-1 and at the last two records.
        {"abbadia", false, 1, "abbadia", "", "", ""},
        {"VALVERDE", false, 1, "VALVERDE", "", "", ""},
        // A deleted record is never found: the list opens.
        {"NAPOLI", false, 1, "NAPOLI", "", "", ""},
        {"   ", false, 0, "   ", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // The fixture lives through the whole loop, so the count must start again for each case.
        windows = 0;
        EXPECT_EQ(ShowTownLookup(QString::fromLatin1(c.query), true, false), c.result);
        EXPECT_EQ(windows, c.windows);
        // Without a result the town keeps the query exactly as typed, small letters and blanks
        // included, while province and code come back empty.
        EXPECT_EQ(TownLookupTown, QString::fromLatin1(c.town));
        EXPECT_EQ(TownLookupProvince.trimmed(), QString::fromLatin1(c.province));
        EXPECT_EQ(TownLookupCode.trimmed(), QString::fromLatin1(c.code));
        if (c.result) {
            EXPECT_EQ(TownLookupRegion, QString::fromLatin1(c.region));
        }
    }
    // The list window's find buttons look for the query.
    ShowTownLookup(QStringLiteral(" milano "), true, false);
    // MILANO matched without opening a window, yet the phrase is remembered, trimmed and in
    // capitals.
    EXPECT_EQ(RememberedSearchPhrase(), QStringLiteral("MILANO"));
}

TEST_F(TownLookupTest, TheListOpensNearTheTownAndGivesTheChosenRow)
{
    act = [](TFormAggCap& form) {
        const int row = form.StringGrid1->currentRow();
        // Near the two ABBADIA rows (1 and 2), below them.
        EXPECT_GE(row, 1);
        EXPECT_LE(row, 4);
        // Eight live towns out of nine records, 30 free rows and the heading row make 39.
        EXPECT_EQ(form.StringGrid1->rowCount(), 8 + 31);
        // Row 2 is the second ABBADIA, so the result must be the chosen VT and not the first
        // match, SI.
        form.StringGrid1->setCurrentCell(2, 1);
        test::RealClick(form.BitBtnOk);
    };
    EXPECT_TRUE(ShowTownLookup(QStringLiteral("ABBADIA"), true, false));
    EXPECT_EQ(TownLookupTown, QStringLiteral("ABBADIA"));
    EXPECT_EQ(TownLookupProvince, QStringLiteral("VT"));
    EXPECT_EQ(TownLookupCode, QStringLiteral("01010"));
    EXPECT_EQ(TownLookupRegion, QStringLiteral("LAZIO"));

    // Forced list, cancelled: false, with the values of the unique match.
    act = [](TFormAggCap& form) { test::RealClick(form.BitBtnAnnulla); };
    // ROMA would be found without a window; the last argument opens it all the same. Cancelling
    // keeps what the lookup had already filled in, because the window hands over values only for a
    // confirmed row.
    EXPECT_FALSE(ShowTownLookup(QStringLiteral("ROMA"), true, true));
    EXPECT_EQ(TownLookupProvince, QStringLiteral("RM"));
}

TEST_F(TownLookupTest, AMissingListFindsNothingAndOpensNoWindow)
{
    QFile::remove(path(QStringLiteral("Altri/Cap2014.cap")));
    EXPECT_FALSE(ShowTownLookup(QStringLiteral("Milano"), true, false));
    // Even a forced list stays shut: ShowTownListWindow gives up before showing anything when the
    // file cannot be read.
    EXPECT_FALSE(ShowTownLookup(QStringLiteral("Milano"), true, true));
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(TownLookupTown, QStringLiteral("Milano"));
    // An older list takes over.
    writeFile(QStringLiteral("Altri/Cap2001.arc"), original);
    EXPECT_TRUE(ShowTownLookup(QStringLiteral("Milano"), true, false));
}

TEST_F(TownLookupTest, SavingSortsTheTypedRowsDropsDeletedOnesAndRenumbers)
{
    act = [](TFormAggCap& form) {
        // The click turns editing on, which brings up the save button and renames the cancel
        // button.
        test::RealClick(form.CheckBoxModifica);
        ASSERT_TRUE(form.BitBtnSalva->isVisible());
        EXPECT_EQ(form.BitBtnAnnulla->text(), QStringLiteral("Chiudi"));
        TownGrid* grid = form.StringGrid1;
        // MILANO (row 4) is removed; a new town is typed in the first free row.
        grid->setCurrentCell(4, 1);
        test::RealClick(form.BitBtnCancella);
        // The eight towns fill rows 1 to 8, and clearing one empties its cells without removing
        // the row, so row 9 is the first free one.
        grid->setCurrentCell(9, 1);
        grid->setFocus();
        test::RealKeyClicks(grid, QStringLiteral("ancona"));
        test::RealKeyClick(grid, Qt::Key_Return);
        // Enter closed the town cell and stepped one column on, to the province.
        EXPECT_EQ(grid->currentColumn(), 2);
        test::RealKeyClicks(grid, QStringLiteral("an"));
        test::RealKeyClick(grid, Qt::Key_Return);
        test::RealKeyClicks(grid, QStringLiteral("60100"));
        // Tab ends the edit through the base class instead of the grid's own handling of Enter;
        // the code must be stored that way too.
        test::RealKeyClick(grid, Qt::Key_Tab);
        test::RealClick(form.BitBtnSalva);
        // Saving leaves the window open. This closes it without a choice, hence the false result
        // below.
        test::RealClick(form.BitBtnAnnulla);
    };
    EXPECT_FALSE(ShowTownLookup(QStringLiteral("ROMA"), true, true));
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Salvataggio CAP effettuato"));
    EXPECT_EQ(readFile(QStringLiteral("Altri/Cap2014.Bak")), original);

    const std::vector<ReadRecord> saved = readList();
    // NAPOLI was marked deleted and did not reach the grid, MILANO was cleared, and the new town
    // typed in small letters stands in capitals at its sorted place: 9 - 2 + 1 = 8 names.
    const QStringList names{"ABBADIA", "ABBADIA", "ANCONA", "BOLZANO-BOZEN", "REGGIO EMILIA", "ROMA", "VALVERDE",
                            "VALVERDE"};
    // A wrong count must stop the test, because the loop uses the same index for both lists.
    ASSERT_EQ(saved.size(), size_t(names.size()));
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(saved[i].name, names.at(int(i)));
        // The emptied row sorted first: the sequence numbers are the rows after sorting, 2 on.
        EXPECT_EQ(saved[i].sequence, qint32(i) + 2);
    }
    // Equal towns keep their order.
    EXPECT_EQ(saved[0].province, QStringLiteral("SI"));
    EXPECT_EQ(saved[1].province, QStringLiteral("VT"));
    EXPECT_EQ(saved[2].province, QStringLiteral("AN"));
    // The new town has to be found in the saved file without a window, so the saved order must
    // still suit the lookup's search.
    EXPECT_TRUE(ShowTownLookup(QStringLiteral("Ancona"), true, false));
    EXPECT_EQ(TownLookupCode.trimmed(), QStringLiteral("60100"));
}

TEST_F(TownLookupTest, AFailedSaveLeavesTheListUnderItsNameAndSaysSo)
{
    // Fails the write step without touching the disk. The old list has been renamed to its backup
    // name by then, so the test covers the way back.
    TownListWriter = [](const QString&, const QByteArray&) { return false; };
    act = [](TFormAggCap& form) {
        // Set directly, not clicked: the toggled signal turns editing on, and without editing both
        // calls below would return at once.
        form.CheckBoxModifica->setChecked(true);
        form.StringGrid1->setCurrentCell(1, 1);
        form.ClearTownRow();
        EXPECT_FALSE(form.SaveTownTable());
    };
    ShowTownLookup(QStringLiteral("ROMA"), true, true);
    EXPECT_EQ(readFile(QStringLiteral("Altri/Cap2014.cap")), original);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("non riuscito")));
    EXPECT_FALSE(dialogs().texts().contains(QStringLiteral("Salvataggio CAP effettuato")));
}

// --- Fiscal code -------------------------------------------------------------------------------------

TEST(FiscalCodeTest, PartsFollowTheRules)
{
    struct Case {
        const char* text;
        const char* surname;
        const char* name;
    };
    // Consonants come first, then vowels, then X as padding. With four or more consonants the name
    // takes the first, third and fourth: GIANFRANCO has G N F R N C, so GNF as a surname and GFR
    // as a name. W and Y count as consonants; the apostrophe and È are dropped, so ÈVA leaves V, A
    // and an X.
    const Case cases[] = {
        {"ROSSI", "RSS", "RSS"},      {"MARIO", "MRA", "MRA"},       {"GIANFRANCO", "GNF", "GFR"},
        {"FO", "FOX", "FOX"},         {"D'A", "DAX", "DAX"},         {"wyk", "WYK", "WYK"},
        {"ÈVA", "VAX", "VAX"},        {"", "XXX", "XXX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FiscalCodeSurnamePart(QString::fromUtf8(c.text)), QString::fromLatin1(c.surname));
        EXPECT_EQ(FiscalCodeNamePart(QString::fromUtf8(c.text)), QString::fromLatin1(c.name));
    }
    EXPECT_EQ(FiscalCodeDatePart(false, 1960, 1, 1), QStringLiteral("60A01"));
    // A woman's day has 40 added: 31 December becomes T71 and 5 June becomes H45.
    EXPECT_EQ(FiscalCodeDatePart(true, 1985, 12, 31), QStringLiteral("85T71"));
    EXPECT_EQ(FiscalCodeDatePart(true, 2000, 6, 5), QStringLiteral("00H45"));
    // The day is not checked against the length of the month, so 31 February passes, while day 0
    // or month 13 turns the part into four asterisks.
    EXPECT_EQ(FiscalCodeDatePart(false, 1999, 2, 31), QStringLiteral("99B31"));
    EXPECT_EQ(FiscalCodeDatePart(false, 1960, 1, 0), QStringLiteral("****"));
    EXPECT_EQ(FiscalCodeDatePart(false, 1960, 13, 1), QStringLiteral("****"));

    // The town code is trimmed and put in capitals before use; the final Q is the check character
    // over the fifteen before it.
    EXPECT_EQ(ComputeFiscalCode(QStringLiteral("Rossi"), QStringLiteral("Mario"), false, 1960, 1, 1,
                                QStringLiteral(" h501 ")),
              QStringLiteral("RSSMRA60A01H501Q"));
    // A bad date leaves its asterisks inside the code, and the check character becomes one too.
    EXPECT_EQ(ComputeFiscalCode(QStringLiteral("ROSSI"), QStringLiteral("MARIO"), false, 1960, 1, 0,
                                QStringLiteral("H501")),
              QStringLiteral("RSSMRA****H501*"));
    // Without a town code: 12 characters ending in "*".
    EXPECT_EQ(ComputeFiscalCode(QStringLiteral("ROSSI"), QStringLiteral("MARIO"), false, 1960, 1, 1, QString()),
              QStringLiteral("RSSMRA60A01*"));
}

// The calculator takes the birthplace's code from the fiscal-code list, not the postal one, so
// this fixture writes Capcf02.cap with codes such as F205.
class FiscalCodeDialogTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        writeFile(QStringLiteral("Altri/Capcf02.cap"),
                  townRecord(1, {"MILANO", "MI", "F205", 'N'}) + townRecord(2, {"ROMA", "RM", "H501", 'N'}));
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        ProgramFolderTest::TearDown();
    }
};

TEST_F(FiscalCodeDialogTest, TypedDataGiveTheCodeThatRiportaReturns)
{
    test::ScriptModalForm<TFormCodFis>([](TFormCodFis& form) {
        form.show();
        // The full name is split so that the two-word surname stays whole.
        EXPECT_EQ(form.EditCognome->text(), QStringLiteral("DE LUCA"));
        EXPECT_EQ(form.EditNome->text(), QStringLiteral("MARIO"));
        EXPECT_EQ(form.LabelRisultato->text(), QStringLiteral("-"));
        form.EditNome->clear();
        form.EditNome->setFocus();
        // Typed in small letters with real keys, to check that the field turns them into capitals.
        test::RealKeyClicks(form.EditNome, QStringLiteral("laura"));
        EXPECT_EQ(form.EditNome->text(), QStringLiteral("LAURA"));
        form.EditCognome->setText(QStringLiteral("BIANCHI"));
        form.SpinAnno->setValue(1985);
        form.SpinMese->setValue(12);
        form.SpinGiorno->setValue(31);
        form.RadioSesso->setItemIndex(1);
        // There is nothing to hand back until a code has been computed.
        EXPECT_FALSE(form.BitBtnRiporta->isVisible());
        test::RealClick(form.BitBtnCalcola);
        // BNC is BIANCHI, LRA is LAURA, 85T71 a woman born on 31 December 1985, F205 is Milano and
        // B the check character.
        EXPECT_EQ(form.LabelRisultato->text(), QStringLiteral("BNCLRA85T71F205B"));
        EXPECT_TRUE(form.BitBtnRiporta->isVisible());
        test::RealClick(form.BitBtnRiporta);
        return form.result();
    });
    EXPECT_EQ(ShowFiscalCodeCalculator(QStringLiteral("DE LUCA MARIO"), QStringLiteral("milano"), QStringLiteral("OLD"),
                                       true),
              QStringLiteral("BNCLRA85T71F205B"));
}

TEST_F(FiscalCodeDialogTest, WithoutATownOrAReturnTheOldCodeStays)
{
    // The calculator, and the town list that the unknown town opens from inside it.
    test::ScriptModalForms(test::On<TFormAggCap>([](TFormAggCap&) { return QDialog::Rejected; }),
                           test::On<TFormCodFis>([](TFormCodFis& calculator) {
        TFormCodFis* form = &calculator;
        form->show();
        // A full name without a blank is all surname.
        EXPECT_EQ(form->EditCognome->text(), QStringLiteral("ROSSI"));
        EXPECT_EQ(form->EditNome->text(), QString());
        // Date and sex are left alone, so the form's starting values count: the 60A01 below is a
        // man born on 1 January 1960.
        form->ComputeFiscalCodeOnForm();
        EXPECT_FALSE(form->BitBtnRiporta->isVisible());  // the caller takes no result
        EXPECT_TRUE(IsValidFiscalCode(form->LabelRisultato->text()));
        // A town the list does not hold (its window closed without a choice): no town code.
        form->EditLuogo->setText(QStringLiteral("PARIGI"));
        form->ComputeFiscalCodeOnForm();
        EXPECT_EQ(form->LabelRisultato->text(), QStringLiteral("RSSXXX60A01*"));
        form->close();
        return int(QDialog::Rejected);
    }));
    // Two codes were computed in the window, but with false as the last argument the caller gets
    // its old one back.
    EXPECT_EQ(ShowFiscalCodeCalculator(QStringLiteral("ROSSI"), QStringLiteral("ROMA"), QStringLiteral("OLD"), false),
              QStringLiteral("OLD"));
}

}  // namespace
}  // namespace zel
