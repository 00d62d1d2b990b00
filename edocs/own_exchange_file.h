#pragma once

// The program's own document exchange file (extension "ED" + the kind number): the current
// document's header, its party's record and its rows, one value per line with every line's
// character pairs swapped, so that another installation can read the document back.

#include <QString>

namespace zel {

struct RecArchivio;

inline constexpr char kOwnExchangeListEnd[] = "FineListaSalvaDoc15102012";

// Exchanges the characters 1-2, 3-4 ...; an odd last character stays ("abcde" gives "badce").
QString SwapCharacterPairs(const QString& text);

// Writes the current document to the path (replacing it) with its party from the party archive,
// then adds its number to the exported numbers. A file that cannot be written is shown as an error
// naming it, and the number is not added; false then.
bool ExportDocumentOwnFormat(RecArchivio* partyArchive, const QString& path);

// The party section as the sender wrote it: the record-insert preset lists and the sender's record.
struct OwnExchangeParty {
    QString roles;
    QString values;
    QString offsets;
    QString record;
};

// Reads a file into the current document (cleared first) and matches its party against the
// archive by code, VAT number, fiscal code or name; newParty tells whether the party must be
// created. False, with "File [path] non trovato", when the file cannot be opened.
bool ReadOwnExchangeDocument(RecArchivio* partyArchive, bool& newParty, const QString& path,
                             OwnExchangeParty* party = nullptr);

}  // namespace zel
