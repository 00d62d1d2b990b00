#pragma once

// The party and the goods destination of a document header: the choice of the party of a new
// document and the copy of its data into the header, and, as the header form's buttons reach them,
// changing and refreshing the party, the destination from a customer search or from the
// destination table, and the duplicate-document check.

#include <QString>

namespace zel {

struct RecArchivio;

// The party of the editing session; one set, because the session is one.
struct PartySessionStateSet {
    // Read by the detail editor for the credit-limit warning, given once a document.
    double PartyCreditLimit = 0;
    double PartyBalance = 0;
    bool CreditLimitWarned = false;
    // The party's notes, and whether they are for this kind ("#T" or "#" + kind letter).
    QString PartyNotes;
    bool ShowPartyNotes = false;
    // The number dialog's "more insertions in a row" and "always the same party", and that party's
    // internal code (0 none); the session clears them when its loop starts and ends.
    bool MultipleInsertMode = false;
    bool SamePartyMode = false;
    int RememberedParty = 0;
    // Set by the code dialog: the session copies the rows of the party's previous document.
    bool DuplicatePreviousDocument = false;
};
extern PartySessionStateSet& PartySession;

// The customers archive for sales kinds, the suppliers archive for purchase kinds.
RecArchivio* DocumentPartyArchive();

// Chooses (new document) or positions (existing one) the party and, for a new one, copies it into
// the header; with initialiseHeader the header also takes the kind's defaults. True when the header
// has a party.
bool PrepareDocumentHeader(RecArchivio* archive, bool& newPartyChosen, bool existingDocument, bool initialiseHeader);

// Lets the user choose another party; silent for the placeholder party of an exported document.
void ChangeDocumentParty(bool silent);
void RefreshPartyFromArchive();
void FillDestinationFromCustomerSearch();
// The destination table's file of the current party ("DestMerceUtente.tab" for supplier orders).
QString DestinationTableName();
void PickDestinationFromTable();
// The name in an e-mail address: the part before "@", "." and "-" as blanks, letters only, each word
// capitalised ("mario.rossi@x.it" -> "Mario Rossi").
QString NameFromEmailAddress(const QString& address);
// Double-click on the destination caption of a quote: the party name from the e-mail address
// written in the first destination line.
void TakePartyNameFromEmail();
// "Visualizza Anagrafica": the party's record in the record editor, to be viewed.
void ShowPartyRecord();
// Leaving the town while "Modifica dati ..." is ticked: the town chosen in the postal-code list
// fills town, postal code, province and region.
void LookupPartyTown();
// With messages from "Controlla"; without, only a hit is reported (after storing a new party).
void CheckDuplicateDocument(bool withMessages);

}  // namespace zel
