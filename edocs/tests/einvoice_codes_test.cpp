/*
 * Runs tables of cases against the functions that read Natura codes from free text and those that
 * look codes up in the choice lists. The first test splits a text into code and rest, then asks
 * whether that code is known and whether it is retired. The second goes from code to list position
 * and, where one is found, back from the item to the code.
 */
#include "edocs/einvoice_choice_lists.h"
#include "edocs/fatturapa_element_writer.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// Natura is read as the leading code with its sub-code: the codes in force since 2021 are offered
// and accepted, the old N2, N3 and N6 stay readable.
TEST(EInvoiceCodesTest, NaturaIsTheLeadingCodeWithItsSubCode)
{
    struct Case {
        const char* text;
        const char* code;
        const char* rest;
        bool known;
        bool retired;
    };
    // N3.9 is split off by its form and then found unknown, while N8 and N0 yield no code at all.
    // A dot with no digit after it starts no sub-code, so "N2." gives N2 with "." as the rest.
    for (const Case& c : std::vector<Case>{
             {"N4 esente art. 10", "N4", "esente art. 10", true, false},
             {"N4", "N4", "", true, false},
             {"  N2.1 art. 7-ter", "N2.1", "art. 7-ter", true, false},
             {"N2.2", "N2.2", "", true, false},
             {"N3.5 dichiarazione d'intento", "N3.5", "dichiarazione d'intento", true, false},
             {"N6.9 altri casi", "N6.9", "altri casi", true, false},
             {"N2 non soggette", "N2", "non soggette", true, true},
             {"N3 art. 8", "N3", "art. 8", true, true},
             {"N6 reverse charge", "N6", "reverse charge", true, true},
             {"N3.9 x", "N3.9", "x", false, false},
             {"N7", "N7", "", true, false},
             {"N2.", "N2", ".", true, true},
             {"N8 x", "", "", false, false},
             {"N0", "", "", false, false},
             {"n4 esente", "", "", false, false},
             {"Aliquota ordinaria", "", "", false, false},
             {"", "", "", false, false},
         }) {
        SCOPED_TRACE(c.text);
        // The preset text proves that the rest is emptied when no code is read; a function that
        // left it alone would fail on "N8 x".
        QString rest = QStringLiteral("unchanged");
        const QString code = ReadNaturaCode(QString::fromUtf8(c.text), &rest);
        EXPECT_EQ(code.toStdString(), c.code);
        EXPECT_EQ(rest.toStdString(), c.rest);
        EXPECT_EQ(IsKnownNaturaCode(code), c.known);
        EXPECT_EQ(IsRetiredNaturaCode(code), c.retired);
    }
}

TEST(EInvoiceCodesTest, ChoiceItemsAreFoundByTheirCodeAndStoredIndexesKeepTheirMeaning)
{
    struct Case {
        const QStringList& items;
        const char* code;
        int index;
    };
    // Positions are what gets stored, so later codes stand after the older ones whatever their
    // number: N2.1 is 8, after N7 at 7.
    for (const Case& c : std::vector<Case>{
             {DocumentTypeChoices(), "TD01", 0},
             {DocumentTypeChoices(), "TD04", 3},
             {DocumentTypeChoices(), "TD20", 6},
             {DocumentTypeChoices(), "TD16", 7},
             {DocumentTypeChoices(), "TD24", 14},
             {DocumentTypeChoices(), "TD28", 18},
             {DocumentTypeChoices(), "TD29", 19},
             {DocumentTypeChoices(), "TD07", -1},
             {NaturaChoices(), "N1", 1},
             {NaturaChoices(), "N2", 2},
             {NaturaChoices(), "N6", 6},
             {NaturaChoices(), "N7", 7},
             {NaturaChoices(), "N2.1", 8},
             {NaturaChoices(), "N3.6", 15},
             {NaturaChoices(), "N6.9", 24},
             {NaturaChoices(), "N3.7", -1},
             {NaturaChoices(), "", -1},
             {PaymentModeChoices(), "MP05", 4},
             {PaymentModeChoices(), "MP22", 21},
             {PaymentModeChoices(), "MP23", 22},
         }) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(FindChoiceByCode(c.items, QString::fromUtf8(c.code)), c.index);
        if (c.index >= 0) {
            const QString item = ChoiceItem(c.items, c.index);
            // Natura codes have two or four characters and so their own reader; the codes of the
            // other lists have four.
            const QString code = c.items == NaturaChoices() ? NaturaChoiceCode(item) : XmlChoiceCode(item, 4);
            EXPECT_EQ(code.toStdString(), c.code);
        }
    }
}

}  // namespace
}  // namespace zel
