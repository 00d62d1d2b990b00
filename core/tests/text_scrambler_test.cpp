#include "core/text_scrambler.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(TextScramblerTest, EmptyTextAndLength)
{
    EXPECT_TRUE(ScrambleText(QString()).isEmpty());
    for (const QString& t : {QStringLiteral("a"), QStringLiteral("password123"),
                             QStringLiteral("àèìòù€ complicated text")})
        EXPECT_EQ(ScrambleText(t).size(), t.size()) << t.toStdString();
}

TEST(TextScramblerTest, KeyRestartsAtTheNinthCharacter)
{
    // 'A' (65) ^ 'q' (113) = 48 '0'; same for the ninth character.
    const QString s = ScrambleText(QStringLiteral("AAAAAAAAA"));
    EXPECT_EQ(s.at(0), QChar(u'0'));
    EXPECT_EQ(s.at(8), QChar(u'0'));
    // 'A' ^ '4' (52) = 117 'u' on the second position.
    EXPECT_EQ(s.at(1), QChar(u'u'));
}

TEST(TextScramblerTest, DoubleApplicationRestoresPrintableAscii)
{
    QString all;
    for (char16_t c = 32; c < 127; ++c)
        all.append(QChar(c));
    // Every printable character at every key position.
    for (int shift = 0; shift < 8; ++shift) {
        const QString t = all.mid(shift) + all.left(shift);
        const QString s = ScrambleText(t);
        EXPECT_EQ(ScrambleText(s), t);
        for (qsizetype i = 0; i < s.size(); ++i) {
            EXPECT_LT(s.at(i).unicode(), 128);
            EXPECT_GE(s.at(i).unicode(), 32);
        }
    }
}

TEST(TextScramblerTest, CharacterFallingBelow32StaysAndPositionStillAdvances)
{
    // 'q' ^ 'q' = 0: left alone. The next character still uses the second key character.
    const QString s = ScrambleText(QStringLiteral("qA"));
    EXPECT_EQ(s.at(0), QChar(u'q'));
    EXPECT_EQ(s.at(1), QChar(u'u'));
    // '4' on position 2 would give 0 too; 'E' ^ 'q' = 52 is changed.
    EXPECT_EQ(ScrambleText(QStringLiteral("E4")), QStringLiteral("44"));
    QChar c(u'A');
    int position = 9;
    XorScrambleChar(c, position);
    EXPECT_EQ(c, QChar(u'0'));
    EXPECT_EQ(position, 2);
}

}  // namespace
}  // namespace zel
