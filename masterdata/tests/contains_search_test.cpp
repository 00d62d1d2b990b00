// "Che contengono" scans a byte form of the upper-cased texts kept with the elements, or the bytes of
// a record kept as read from the file, folding the case on the way. These run it against the plain
// rule (upper-case the value, then look for the typed text upper-cased) over a generated archive
// full of letters whose upper case is not a single byte of the code page, half of its elements
// kept as bytes.
#include "masterdata/search_engine.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/upper_record_text.h"
#include "core/text_utils.h"
#include "masterdata/tests/search_test_archive.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace zel {
namespace {

// Plain letters, accented ones, and those whose upper case changes length ("ß"), leaves the code
// page ("µ", "ƒ"), comes into it from outside ("ſ", "ı") or lies outside it altogether ("ł", "Ω").
const QString kAlphabet = QStringLiteral("abcsiABCSI  0123àèéìòùÀÈÉÌÒÙßµÿŸšŠœŒžŽƒ€ſıłΩ.,-");
// The same without the letters outside the code page, for the texts kept as bytes.
const QString kCodePageAlphabet = QStringLiteral("abcsiABCSI  0123àèéìòùÀÈÉÌÒÙßµÿŸšŠœŒžŽƒ€.,-");

class ContainsSearchTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        test::BuildSearchArchive(archive_, AClienti7, {{"Codice", 6, 0}, {"Nome", 14, 0}, {"Note", 12, 0}});
        for (int i = 0; i < 250; ++i) {
            const bool asBytes = i % 2 == 0;
            ELEM* element = test::AddSearchElement(
                *archive_, {RandomText(6, asBytes), RandomText(14, asBytes), RandomText(12, asBytes)});
            // Some texts end inside a field or before it.
            if (i % 7 == 0)
                element->STR_ELEM.set(element->STR_ELEM.text().left(int(random_() % 30)));
            if (asBytes) {
                EXPECT_TRUE(StoreElementTextAsBytes(archive_->Elements, *element, element->STR_ELEM.text()));
            }
        }
        engine_.BindArchive(archive_.get());
        engine_.activeChoice = kActiveAll;
    }

    QString RandomText(int length, bool codePageOnly = false)
    {
        const QString& alphabet = codePageOnly ? kCodePageAlphabet : kAlphabet;
        QString text;
        for (int i = 0; i < length; ++i)
            text += alphabet.at(int(random_() % alphabet.size()));
        return text;
    }

    // Pieces of the texts themselves in mixed case, and random texts.
    QStringList SearchTexts()
    {
        QStringList texts{QString(), QStringLiteral("SS"), QStringLiteral("\u039C"), QStringLiteral("Ÿ"),
                          QStringLiteral("I"), QStringLiteral("S"), QStringLiteral("Ł"), QStringLiteral("  ")};
        for (const ELEM& element : archive_->Elements) {
            if (texts.size() > 60)
                break;
            const QString text = element.STR_ELEM.text();
            if (text.size() < 3)
                continue;
            const int from = int(random_() % (text.size() - 2));
            QString piece = text.mid(from, 1 + int(random_() % 3));
            texts.append(random_() % 2 ? piece.toLower() : piece.toUpper());
        }
        for (int i = 0; i < 20; ++i)
            texts.append(RandomText(1 + int(random_() % 2)));
        return texts;
    }

    // The rule of the search: the value upper-cased contains the typed text trimmed and upper-cased.
    QStringList ExpectedCodes(int field, const QString& typed, bool negated)
    {
        const QString wanted = TrimUpperCase(typed);
        QStringList codes;
        for (const ELEM& element : archive_->Elements) {
            const QString value = field == 0 ? element.STR_ELEM.text() : GetElementFieldText(archive_.get(), &element, field);
            const bool found = wanted.isEmpty() || UpperCaseText(value).contains(wanted);
            if (found != negated)
                codes.append(QString::number(element.CodiceInt));
        }
        return codes;
    }

    QStringList Search(int field, int choice, const QString& typed)
    {
        engine_.conditionSlots[0] = SearchSlot{field, choice, typed};
        engine_.RunSearchConditions(true, true, false, false);
        QStringList codes;
        for (const ELEM& element : archive_->Elements)
            if (element.ValidoGrd)
                codes.append(QString::number(element.CodiceInt));
        return codes;
    }

    void ExpectSameAsTheRule(const QStringList& texts)
    {
        for (const QString& typed : texts) {
            for (int field = 0; field <= 3; ++field) {
                for (int choice : {kChoiceContains, kChoiceNotContains}) {
                    const bool negated = choice == kChoiceNotContains;
                    ASSERT_EQ(Search(field, choice, typed), ExpectedCodes(field, typed, negated))
                        << "field " << field << " text \"" << typed.toStdString() << "\" negated " << negated;
                }
            }
        }
    }

    std::mt19937 random_{20240611};
    ArchiveDescriptor archive_;
    SearchEngine engine_;
};

TEST_F(ContainsSearchTest, GivesTheResultsOfThePlainRuleOnEveryField)
{
    ExpectSameAsTheRule(SearchTexts());
}

TEST_F(ContainsSearchTest, FollowsTextsChangedAfterAnEarlierSearch)
{
    const QStringList texts = SearchTexts();
    ExpectSameAsTheRule(texts.mid(0, 20));
    // Changed, replaced, kept as bytes again, and stored through the routines that save a record.
    int i = 0;
    for (ELEM& element : archive_->Elements) {
        QString text = element.STR_ELEM.text();
        switch (i++ % 5) {
        case 0:
            if (!text.isEmpty())
                text[0] = kAlphabet.at(i % kAlphabet.size());
            element.STR_ELEM.set(text);
            break;
        case 1:
            SetArchiveFieldText(archive_.get(), text, RandomText(14), 2);
            StoreRecordInElement(&element, text);
            break;
        case 2:
            element.STR_ELEM.set(RandomText(32));
            break;
        case 3:
            StoreElementTextAsBytes(archive_->Elements, element, RandomText(32, true));
            break;
        default:
            element.STR_ELEM.set(text.append(QStringLiteral("ßſ")));
            break;
        }
    }
    ExpectSameAsTheRule(texts);
}

// Every round replaces the texts, drops elements and adds new ones, so the forms made before pile
// up in the list's store until it is compacted; the results must not notice, and the store must
// not grow with the rounds.
TEST_F(ContainsSearchTest, FollowsRoundsOfNewTextsRemovalsAndAdditions)
{
    const QStringList texts = SearchTexts();
    std::size_t largestStore = 0;
    for (int round = 0; round < 30; ++round) {
        int i = 0;
        std::vector<ELEM*> dropped;
        for (ELEM& element : archive_->Elements) {
            if (i % 9 == round % 9)
                dropped.push_back(&element);
            else if (i % 3 == 0)
                StoreElementTextAsBytes(archive_->Elements, element, RandomText(32, true));
            else
                element.STR_ELEM.set(RandomText(6) + RandomText(14) + RandomText(12));
            ++i;
        }
        for (ELEM* element : dropped)
            archive_->Elements.remove(element);
        for (ELEM* element : dropped) {
            (void)element;
            test::AddSearchElement(*archive_, {RandomText(6), RandomText(14), RandomText(12)});
        }
        ExpectSameAsTheRule(texts.mid((round * 5) % 60, 5));
        if (round >= 6)
            largestStore = std::max(largestStore, archive_->Elements.searchForms().used());
    }
    EXPECT_LT(largestStore, std::size_t(2) * 250 * 32 + (std::size_t(64) << 10));
}

// Records as a load leaves them: the fields, then blanks up to the full record length, sometimes with
// text left far past the fields. A search on every field finds what lies anywhere in the record, kept
// as bytes or as text, and nothing that only the padding would complete.
struct PaddedRecordCase {
    const char* what;
    QStringList values;  // code, name (14), town (12)
    QString tail;        // text well past the fields
    QString typed;
    bool found;
    int tailAt = 1500;
};

const PaddedRecordCase kPaddedRecordCases[] = {
    {"match in the last field", {"P1", "Rossi", "Napoli"}, {}, "napoli", true},
    {"match in a padded field", {"P2", "Rossi", "Milano"}, {}, "ross", true},
    {"no match", {"P3", "Rossi", "Milano"}, {}, "napoli", false},
    {"the last field full to its width", {"P4", "Bianchi", "Reggio Emili"}, {}, "emili", true},
    {"the typed text runs on past the last field", {"P5", "Verdi", "Napoli"}, {}, "napoli s", false},
    {"match in a text past the fields", {"P6", "Neri", "Bari"}, "Vecchia nota", "nota", true},
    {"match across two fields", {"P7", "Gialli S.r.l.", "Roma"}, {}, "s.r.l. roma", true},
    {"match in the record's last bytes", {"P8", "Neri", "Bari"}, "Fine", "fine", true, kBlankRecordLength - 4},
    {"typed blanks around the record's last bytes", {"P9", "Neri", "Bari"}, "Fine", " fine ", true, kBlankRecordLength - 4},
    {"typed blanks after the last field", {"PA", "Neri", "Bari"}, {}, "bari  ", true},
};

class ContainsOnPaddedRecordsTest : public test::ProgramFolderTest {};

TEST_F(ContainsOnPaddedRecordsTest, FindsWhatTheRecordHoldsWhereverItLies)
{
    ArchiveDescriptor archive;
    test::BuildSearchArchive(archive, AClienti7, {{"Codice", 6, 0}, {"Nome", 14, 0}, {"Citta", 12, 0}});
    for (const PaddedRecordCase& row : kPaddedRecordCases) {
        for (bool asBytes : {true, false}) {
            QStringList values = row.values;
            values[0] += asBytes ? u'B' : u'T';
            ELEM* element = test::AddSearchElement(*archive, values);
            QString record = element->STR_ELEM.text().leftJustified(kBlankRecordLength, u' ');
            record.replace(row.tailAt, row.tail.size(), row.tail);
            if (asBytes)
                ASSERT_TRUE(StoreElementTextAsBytes(archive->Elements, *element, record));
            else
                element->STR_ELEM.set(record);
        }
    }
    SearchEngine engine;
    engine.BindArchive(archive.get());
    engine.activeChoice = kActiveAll;
    for (const PaddedRecordCase& row : kPaddedRecordCases) {
        engine.conditionSlots[0] = SearchSlot{kAllFieldsChoice, kChoiceContains, row.typed};
        engine.RunSearchConditions(true, true, false, false);
        const QStringList shown = test::ShownCodes(*archive);
        for (const char* kept : {"B", "T"})
            EXPECT_EQ(shown.contains(row.values[0] + QLatin1String(kept)), row.found)
                << row.what << (kept[0] == 'B' ? " (kept as bytes)" : " (kept as text)");
    }
}

// The text far past the fields changed, dropped or added after a first search: the next search
// sees each record as it is then.
TEST_F(ContainsOnPaddedRecordsTest, FollowsFarTextsChangedAfterASearch)
{
    ArchiveDescriptor archive;
    test::BuildSearchArchive(archive, AClienti7, {{"Codice", 6, 0}, {"Nome", 14, 0}, {"Citta", 12, 0}});
    const auto farText = [](ELEM& element, const QString& text, int at) {
        QString record = element.STR_ELEM.text().leftJustified(kBlankRecordLength, u' ');
        record.replace(at, text.size(), text);
        return record;
    };
    std::vector<ELEM*> elements;
    for (const char* code : {"F1", "F2", "F3", "F4"}) {
        ELEM* element = test::AddSearchElement(*archive, {QString::fromLatin1(code), "Rossi", "Roma"});
        ASSERT_TRUE(StoreElementTextAsBytes(archive->Elements, *element, farText(*element, "Vecchia nota", 1500)));
        elements.push_back(element);
    }
    SearchEngine engine;
    engine.BindArchive(archive.get());
    engine.activeChoice = kActiveAll;
    const auto search = [&](const QString& typed) {
        engine.conditionSlots[0] = SearchSlot{kAllFieldsChoice, kChoiceContains, typed};
        engine.RunSearchConditions(true, true, false, false);
        return test::ShownCodes(*archive);
    };
    ASSERT_EQ(search("nota"), (QStringList{"F1", "F2", "F3", "F4"}));
    ASSERT_TRUE(StoreElementTextAsBytes(archive->Elements, *elements[0], farText(*elements[0], "Nuovo testo ", 1500)));
    archive->Elements.remove(elements[1]);
    elements[2]->STR_ELEM.set(farText(*elements[2], "Nuova nota", kBlankRecordLength - 10).replace(1500, 12, "            "));
    ASSERT_TRUE(StoreElementTextAsBytes(archive->Elements, *elements[3], farText(*elements[3], "Più", kBlankRecordLength - 3)));
    ELEM* added = test::AddSearchElement(*archive, {"F5", "Verdi", "Roma"});
    ASSERT_TRUE(StoreElementTextAsBytes(archive->Elements, *added, farText(*added, "Altra nota", 700)));
    EXPECT_EQ(search("nota"), (QStringList{"F3", "F4", "F5"}));
    EXPECT_EQ(search("nuov"), (QStringList{"F1", "F3"}));
    EXPECT_EQ(search("PIÙ"), (QStringList{"F4"}));
}

}  // namespace
}  // namespace zel
