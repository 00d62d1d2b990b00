#pragma once

// The account statements ("Estratti Conto") of customers and suppliers: per party archive a key file
// EstCon<n>.KEY and an operation file EstCon<n>.ARC in the archive root folder (n the archive's
// number), binary, packed, little-endian, records numbered from 0; 99999999 is "none".
//
// Key, 9 bytes: 0 party code (int32), 4 first record of the party's chain (int32), 8 status "N"
// valid / "A" deleted.
// Operation record, 151 bytes: 0..121 the operation block, 122..141 reserved (zeros), 142 next record
// of the chain (int32), 146 party code (int32), 150 status "N" / "A".
// Operation block, 122 bytes: 0 day, 2 month, 4 year (uint16), 6 description (length byte + 72),
// 79 reference (length byte + 15), 95 Avere (double), 103 Dare (double), 111 document number
// (int32), 115 document year (uint16, 0 = the year), 117 series index 0..11 (uint8), 118 progressive
// number of the statement series (int32). Texts are Windows-1252.
//
// A party's operations form a singly linked chain in date order. Saving reuses the party's own
// records in place, appends the growth and frees the rest; freed records are never given to another
// party and only compaction (which keeps the previous files as .SVK/.SVA) shrinks the files. Each
// file operation holds the archive's lock slot (54 customers, 55 suppliers); a posting holds the
// party's named lock "RecEsC" + kind digit + code across its load-change-save.

#include <QByteArray>
#include <QString>

#include <vector>

namespace zel {

class PostingTransaction;
struct ELEM;
struct RecArchivio;

inline constexpr qint32 kStatementNone = 99999999;
inline constexpr int kStatementKeySize = 9;
inline constexpr int kStatementRecordSize = 151;
inline constexpr int kStatementBlockSize = 122;
inline constexpr int kStatementDescriptionLength = 72;
inline constexpr int kStatementReferenceLength = 15;

struct RecStatementOperation {
    quint16 Day = 0;
    quint16 Month = 0;
    quint16 Year = 0;
    QString Description;  // at most 72 characters
    QString Reference;    // at most 15: the document reference shown ("N.Doc.")
    double Avere = 0;
    double Dare = 0;
    qint32 DocumentNumber = 0;  // 0 none
    quint16 DocumentYear = 0;   // 0 the year
    quint8 Book = 0;            // series index 0..11
    qint32 ProgressiveNumber = 0;
    // Working values: DateKey31 of the date (before every sort) and the open amounts of the merge.
    double DateKey = 0;
    double OpenAvere = 0;
    double OpenDare = 0;
};

struct RecStatementKey {
    qint32 PartyCode = 0;
    qint32 FirstRecord = kStatementNone;
    char Status = 'N';
};

// The statement loaded last.
extern std::vector<RecStatementOperation>& StatementOperations;

// --- Records --------------------------------------------------------------------------------------

void EncodeStatementBlock(const RecStatementOperation& operation, char* block);
// Lengths above the field are cut to it.
void DecodeStatementBlock(const char* block, RecStatementOperation& operation);
QByteArray EncodeStatementRecord(const RecStatementOperation& operation, qint32 nextRecord, qint32 partyCode,
                                 char status);
QByteArray EncodeStatementKey(const RecStatementKey& key);

// --- Files and settings ---------------------------------------------------------------------------

// "EstCon" + the archive number + "." + the extension, in the archive root folder.
QString GetStatementFilePath(int archiveNumber, const QString& extension);
// 54 for the customers archive, 55 otherwise.
int GetStatementLockSlot(const RecArchivio* archive);
// +1 when the balance is Avere - Dare ("Saldo Estratto Conto = Avere - Dare"), else -1.
int GetStatementSign();

// --- Keys -----------------------------------------------------------------------------------------

// Links every element to its key (NREC_FILE1; with several valid keys of one code the last wins);
// markMissing marks the keys of parties no longer in the archive deleted; compact compacts when the
// deleted keys pass ShouldCompactStatementKeys.
void LoadStatementKeys(RecArchivio* archive, bool compact, bool markMissing);
// More than 300 deleted and more than a fifth of all.
bool ShouldCompactStatementKeys(int keys, int deleted);
// The first record of the party's chain; none for no party, no key, a refused slot or a key file
// that cannot be read.
qint32 ReadStatementFirstRecord(RecArchivio* archive, ELEM* party);
// Sets the party's first record, appending its key when it has none (nothing to do for none then).
// False when the key could not be written.
bool WriteStatementKeyRecord(RecArchivio* archive, ELEM* party, qint32 firstRecord);

// --- Chains ---------------------------------------------------------------------------------------

enum class StatementLoadResult { Loaded, MissingFile, Failed };

// Replaces StatementOperations with the party's operations, sorted; true when the .ARC file could be
// opened.
bool LoadPartyStatement(RecArchivio* archive, ELEM* party);
// The same, telling a missing .ARC file from a load that failed (slot refused, file busy, key
// unreadable), after which nothing may be saved over the chain.
StatementLoadResult LoadPartyStatementChecked(RecArchivio* archive, ELEM* party);
// Writes StatementOperations back as the party's chain (empty descriptions dropped, sorted) and
// refreshes its master-data statement fields; the list stays loaded. False when it was not written.
// Within a posting (`posting`), the parts of the chain it replaces are not freed and its link goes
// with the posting's flush (see statement_archive.cpp); else each write reaches the disk in turn.
bool SavePartyStatement(RecArchivio* archive, ELEM* party, PostingTransaction* posting = nullptr);
// Frees the party's chain from that record on, up to a record not of the party; false when the
// file could not be written.
bool MarkStatementChainDeleted(RecArchivio* archive, qint32 firstRecord, qint32 partyCode);
// Rewrites both files without freed records and keys, each chain contiguous; the previous files
// stay as .SVK and .SVA. False (the files as they were) when it could not be done.
bool CompactStatementArchive(RecArchivio* archive);

// --- The loaded list ------------------------------------------------------------------------------

int CountStatementOperations();
void FreeStatementOperations();
// By date, then progressive number; equal pairs keep their order.
void SortStatementOperations();
void DropEmptyStatementOperations();
void ComputeStatementDateKeys();
// Operations of 2005 and before without document and progressive numbers take the number from the
// reference.
void FillLegacyStatementDocumentNumbers();

}  // namespace zel
