#pragma once

// The collection and payment types ("Incassato con:", "Pagato con:") and the consistency questions
// asked before the collection of one document is posted.

#include <QString>

namespace zel {

struct RecArchivio;

// A type text: its description followed by up to four parts in square brackets, in this order
// account 1, movement code 1, account 2, movement code 2.
struct CollectionTypeParts {
    QString description;  // the text without its bracketed parts, blanks kept
    QString account1;
    QString code1;
    QString account2;
    QString code2;
};

// The text inside the first "[...]" of text, which is removed from it; empty when there is none.
QString TakeBracketedPart(QString& text);
CollectionTypeParts SplitCollectionTypeText(const QString& text);
// The type extended with its accounts and codes, as "Default" stores it: " [" + account 1 + "] [" +
// code 1 + "]" when the type and both are given, then the same for account 2 with the second account.
QString ExtendCollectionTypeText(const QString& type, const QString& account1, const QString& code1,
                                 bool secondAccount, const QString& account2, const QString& code2);

// The table of the collection types (collection side) or payment types of the party archive: the
// lookup table of its collection-type field, else "TpIncass.tab" / "TpPagame.tab". chosen is the row
// picked, or current when none is.
void ChooseCollectionPaymentType(RecArchivio* archive, bool collections, bool withChooseButton, QString& chosen,
                                 const QString& current);

// What the questions before posting one document look at and may change.
struct CollectionAmountCheck {
    bool collection = true;  // collection side, else payment
    QString amountText;      // the entered amount; its sign may change
    double due = 0;          // the document total less what was paid
    bool fullPayment = true; // "a Saldo", else "in Acconto"; the answers may switch it
    bool account2AmountShown = false;
    QString account2AmountText;
};
// The questions in their order; false when an answer stops the posting.
bool CheckCollectionAmount(CollectionAmountCheck& check);

}  // namespace zel
