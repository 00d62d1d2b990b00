// The town lists as scripts/build-town-lists writes them from data shaped like its two packages
// (masterdata/tests/town_lists/), read back by the program's town lookup and fiscal-code dialog.
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/text_input_form.h"
#include "masterdata/fiscal_code.h"
#include "masterdata/town_list_form.h"
#include "masterdata/town_lookup.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>

#include <functional>

namespace zel {
namespace {

// The source tree of this build, as the build folder's cache names it.
QString sourceTreeOfBuild()
{
    QFile cache(QCoreApplication::applicationDirPath() + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    while (!cache.atEnd()) {
        const QByteArray line = cache.readLine().trimmed();
        if (line.startsWith(key))
            return QString::fromLocal8Bit(line.mid(key.size()));
    }
    return {};
}

class BuiltTownListsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        test::ScriptModalForms(test::OnIfShown<TFormAggCap>([this](TFormAggCap& list) {
                                   ++windows;
                                   list.show();
                                   if (chooseInList)
                                       chooseInList(list);
                                   if (list.isVisible())
                                       list.close();
                                   return list.Confirmed ? QDialog::Accepted : QDialog::Rejected;
                               }),
                               // The phrase of the list window's find button: the query it was preset with.
                               test::OnIfShown<TFormLeggiStr>([](TFormLeggiStr& ask) {
                                   ask.show();
                                   test::RealClick(ask.BitBtn1);
                               }),
                               test::OnIfShown<TFormCodFis>([this](TFormCodFis& form) {
                                   form.show();
                                   if (onCalculator)
                                       onCalculator(form);
                                   if (form.isVisible())
                                       form.close();
                               }));
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        ProgramFolderTest::TearDown();
    }

    // Runs the script on the package-shaped fixture into the program folder's "Altri/".
    int buildLists(const QString& fixture = QStringLiteral("masterdata/tests/town_lists/"))
    {
        const QString source = sourceTreeOfBuild();
        EXPECT_FALSE(source.isEmpty());
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The script through the system's interpreter when there is one: a version manager's shim
        // first on the path takes seconds to start it.
        QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty())
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        script.start(python,
                     {source + QStringLiteral("/scripts/build-town-lists"), path(QStringLiteral("Altri")),
                      QStringLiteral("--towns"),
                      source + QLatin1Char('/') + fixture + QStringLiteral("comuni.json"), QStringLiteral("--codes"),
                      source + QLatin1Char('/') + fixture + QStringLiteral("lista-comuni.js")});
        EXPECT_TRUE(script.waitForFinished(-1));
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }

    int windows = 0;
    std::function<void(TFormAggCap&)> chooseInList;
    std::function<void(TFormCodFis&)> onCalculator;
};

TEST_F(BuiltTownListsTest, TheLookupFindsTownsByNameAndPostalCode)
{
    ASSERT_EQ(buildLists(), 0);
    struct Case {
        const char* query;  // UTF-8
        bool found;         // without the list window
        const char* town;
        const char* province;
        const char* code;
        const char* region;
    };
    const Case cases[] = {
        {"Abbadia San Salvatore", true, "ABBADIA SAN SALVATORE", "SI", "53021", "TOSCANA"},
        {"l'aquila", true, "L'AQUILA", "AQ", "67100", "ABRUZZO"},
        // Typed with or without its accent.
        {"Cefalù", true, "CEFALÙ", "PA", "90015", "SICILIA"},
        {"cefalu", true, "CEFALÙ", "PA", "90015", "SICILIA"},
        {"Giardini-Naxos", true, "GIARDINI-NAXOS", "ME", "98035", "SICILIA"},
        // A town with several postal codes, and one name in two provinces: the user chooses.
        {"Milano", false, "Milano", "", "", ""},
        {"Forli", false, "Forli", "", "", ""},
        {"Castro", false, "Castro", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        windows = 0;
        EXPECT_EQ(ShowTownLookup(QString::fromUtf8(c.query), true, false), c.found);
        EXPECT_EQ(windows, c.found ? 0 : 1);
        EXPECT_EQ(TownLookupTown, QString::fromUtf8(c.town));
        EXPECT_EQ(TownLookupProvince.trimmed(), QString::fromLatin1(c.province));
        EXPECT_EQ(TownLookupCode.trimmed(), QString::fromLatin1(c.code));
        if (c.found) {
            EXPECT_EQ(TownLookupRegion, QString::fromLatin1(c.region));
        }
    }

    // A postal code typed as the town: the window's find button finds its row, which the user takes.
    chooseInList = [](TFormAggCap& list) {
        test::RealClick(list.BitBtnTrova);
        test::RealClick(list.BitBtnOk);
    };
    EXPECT_TRUE(ShowTownLookup(QStringLiteral("20161"), true, false));
    EXPECT_EQ(TownLookupTown, QStringLiteral("MILANO"));
    EXPECT_EQ(TownLookupProvince, QStringLiteral("MI"));
    EXPECT_EQ(TownLookupCode, QStringLiteral("20161"));
    EXPECT_EQ(TownLookupRegion, QStringLiteral("LOMBARDIA"));

    // Every postal code of the packages is one row of the list.
    std::vector<TownRow> rows;
    ASSERT_TRUE(ReadTownFile(SelectTownFile(true), rows));
    EXPECT_EQ(rows.size(), size_t(20));
    struct ByCode {
        const char* code;
        const char* town;
        const char* province;
    };
    for (const ByCode& c : {ByCode{"00118", "ROMA", "RM"}, ByCode{"00199", "ROMA", "RM"},
                            ByCode{"20162", "MILANO", "MI"}, ByCode{"47122", "FORLÌ", "FC"},
                            ByCode{"24063", "CASTRO", "BG"}}) {
        SCOPED_TRACE(c.code);
        const auto hit = std::find_if(rows.begin(), rows.end(), [&](const TownRow& r) {
            return r.code == QLatin1String(c.code);
        });
        ASSERT_NE(hit, rows.end());
        EXPECT_EQ(hit->town, QString::fromUtf8(c.town));
        EXPECT_EQ(hit->province, QLatin1String(c.province));
    }
}

TEST_F(BuiltTownListsTest, EveryTownOfTheListsIsFoundWhereTheSearchLooks)
{
    // The binary search needs the order the script sorts in, and the order the list window saves in:
    // each name whose key no neighbour shares must be found with its own code.
    ASSERT_EQ(buildLists(), 0);
    const auto expectEveryTownFound = [this](bool postal) {
        std::vector<TownRow> rows;
        ASSERT_TRUE(ReadTownFile(SelectTownFile(postal), rows));
        ASSERT_FALSE(rows.empty());
        const auto sameKey = [&](size_t a, size_t b) {
            return b < rows.size() && MakeTownSearchKey(rows[a].town) == MakeTownSearchKey(rows[b].town);
        };
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_LE(MakeTownSearchKey(rows[i - 1].town), MakeTownSearchKey(rows[i].town));
        for (size_t i = 0; i < rows.size(); ++i) {
            const bool shared = (i > 0 && sameKey(i, i - 1)) || sameKey(i, i + 1);
            if (shared)
                continue;
            SCOPED_TRACE(rows[i].town.toStdString());
            windows = 0;
            EXPECT_TRUE(ShowTownLookup(rows[i].town, postal, false));
            EXPECT_EQ(windows, 0);
            EXPECT_EQ(TownLookupCode.trimmed(), rows[i].code);
        }
    };
    for (const bool postal : {true, false}) {
        SCOPED_TRACE(postal ? "postal codes" : "fiscal codes");
        {
            SCOPED_TRACE("as built");
            expectEveryTownFound(postal);
        }
        chooseInList = [](TFormAggCap& list) {
            test::RealClick(list.CheckBoxModifica);
            test::RealClick(list.BitBtnSalva);
            test::RealClick(list.BitBtnAnnulla);
        };
        ShowTownLookup(QStringLiteral("Roma"), postal, true);
        chooseInList = nullptr;
        ASSERT_EQ(dialogs().last().request.text, QStringLiteral("Salvataggio CAP effettuato"));
        SCOPED_TRACE("saved by the list window");
        expectEveryTownFound(postal);
    }
}

TEST_F(BuiltTownListsTest, TheCalculatorGivesTheFiscalCodeOfPeopleBornInItalyOrAbroad)
{
    ASSERT_EQ(buildLists(), 0);
    struct Case {
        const char* fullName;
        const char* birthPlace;  // UTF-8, as typed
        bool female;
        int year, month, day;
        const char* fiscalCode;
    };
    const Case cases[] = {
        {"ROSSI MARIO", "Roma", false, 1960, 1, 1, "RSSMRA60A01H501Q"},
        // A former town of the same name is no longer in the way.
        {"VERDI GIUSEPPE", "Forlì", false, 1970, 8, 15, "VRDGPP70M15D704G"},
        {"ROSSI MARIO", "L'Aquila", false, 1960, 1, 1, "RSSMRA60A01A345U"},
        // Born abroad: the state's code.
        {"BIANCHI LUCIA", "Francia", true, 1985, 12, 31, "BNCLCU85T71Z110W"},
        {"ROSSI MARIO", "Stati Uniti d'America", false, 1960, 1, 1, "RSSMRA60A01Z404N"},
        // A state known only under a former name still gives its code.
        {"ROSSI MARIO", "germania", false, 1960, 1, 1, "RSSMRA60A01Z112B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.birthPlace);
        onCalculator = [&](TFormCodFis& form) {
            form.SpinAnno->setValue(c.year);
            form.SpinMese->setValue(c.month);
            form.SpinGiorno->setValue(c.day);
            form.RadioSesso->setItemIndex(c.female ? 1 : 0);
            test::RealClick(form.BitBtnCalcola);
            EXPECT_EQ(form.LabelRisultato->text(), QLatin1String(c.fiscalCode));
            test::RealClick(form.BitBtnRiporta);
        };
        windows = 0;
        EXPECT_EQ(ShowFiscalCodeCalculator(QLatin1String(c.fullName), QString::fromUtf8(c.birthPlace),
                                           QStringLiteral("OLD"), true),
                  QLatin1String(c.fiscalCode));
        EXPECT_EQ(windows, 0);
    }
}

TEST_F(BuiltTownListsTest, AListTheUserHasIsKept)
{
    const QByteArray users = MakeTownRecord(1, QStringLiteral("PAESE MIO"), QStringLiteral("XX"), QStringLiteral("12345"));
    writeFile(QStringLiteral("Altri/Cap2014.cap"), users);
    ASSERT_EQ(buildLists(), 0);
    EXPECT_EQ(readFile(QStringLiteral("Altri/Cap2014.cap")), users);
    EXPECT_TRUE(ShowTownLookup(QStringLiteral("Roma"), false, false));
    EXPECT_EQ(TownLookupCode.trimmed(), QStringLiteral("H501"));

    // With both lists there the packages are not even read.
    const QByteArray codes = readFile(QStringLiteral("Altri/Capcf02.cap"));
    EXPECT_EQ(buildLists(QStringLiteral("no/such/folder/")), 0);
    EXPECT_EQ(readFile(QStringLiteral("Altri/Capcf02.cap")), codes);
    EXPECT_EQ(QDir(path(QStringLiteral("Altri"))).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
}  // namespace zel
