#pragma once

// Document numbers: the next number of a series, the last-number file, the skipping of numbers that
// another station stored meanwhile, the gap check, the duplicate search, the per-document named lock
// and the texts of document numbers.

#include <QString>

namespace zel {

// The largest internal number a document may take: the key file holds one record per number, so a
// larger one would mean hundreds of megabytes of filler keys.
inline constexpr int kLargestDocumentNumber = 999999;
// A number file further than this past the last stored document is taken for damaged.
inline constexpr int kLargestNumberJump = 10000;

// ALFN_FATT2 with alphanumeric numbering, else NUM_FATT with a leading "0" below 10 (empty for 0).
QString GetDocumentNumberText();
// Printed number + " [" series letter and internal number "]" when they differ (see the rules).
QString FormatDocumentNumberWithSeries();
// "F.07/B di Rossi " for a kind name "Fattura", number "7", series B and the text "Rossi".
QString FormatDocumentReference(const QString& kindName, const QString& number, const QString& text);

// Year + series letter + number; with the kind's lock-key stem it names the document's named lock.
QString FormatDocumentLockKeyTail();
void BuildDocumentLockKey(QString& key);
// Takes the named lock of the current document, asking while another station holds it: a new
// document may go on with the next number (key and CurrentDocumentNumber follow), an existing one
// may be tried again. True when taken (always outside multi-user mode).
bool AcquireDocumentLock(QString& key, bool isNew);

// CurrentDocumentNumber = last number of the series + 1; false (number unchanged) when the read lock
// is busy, false with 1 when there is no number file. A number file that disagrees with the key file
// (behind its last stored document, damaged, negative, beyond the largest number or far past the
// last key) is corrected from the keys, with a message.
bool GetNextDocumentNumber();
// The highest number whose key holds a document (0 when none) and the count of key records.
int LastStoredDocumentNumber(qint64* keyRecords = nullptr);
// True when the key of the number holds a document (neither deleted nor cleared).
bool IsDocumentNumberStored(int number);
// The number file gets CurrentDocumentNumber (negatives as 0) under the write lock.
bool WriteLastDocumentNumber();
// Writes CurrentDocumentNumber only when it is not below the next number: the stored number never
// goes down.
void UpdateLastDocumentNumber();
// Multi-user mode: moves CurrentDocumentNumber past the numbers stored in the key file. 1 when the
// number stayed, 0 when it changed (after telling the user).
int SkipToFreeDocumentNumber(bool takeLock);
// The same skip in any mode, without taking the lock: a new document never lands on a stored one.
int SkipStoredDocumentNumbers();
// A mark that tells one new document from every other, written into its key's filler before a save
// that may move it to the next free number: a run cut short finds its own document by the mark,
// wherever it landed, and never takes another station's for it. At most 21 characters.
QString NewDocumentMark();
// The number of the stored document of the current kind, year and series whose key holds the mark,
// looked for from `from` up; 0 when none (or for an empty mark).
int FindDocumentByMark(const QString& mark, int from);
// Warns of the first missing document among 1..lastNumber; ticking the warning's option switches the
// kind's gap check off.
void CheckDocumentKeyGaps(int lastNumber);

// The number of a stored document that duplicates the one described, 0 when none. Modes as the
// kind's duplicate-check setting: 4 party names, 5 destination, 3 party only, 1 party, printed
// number and date, others party and date.
int FindDuplicateDocument(int mode, int party, int excludedNumber, int day, int month, int year,
                          const QString& numberText, const QString& name1, const QString& name2,
                          const QString& destinationName, const QString& destinationAddress,
                          const QString& destinationTown);
int FindDocumentByPartyInKey(int mode, int party, int excludedNumber, int day, int month, int year,
                             const QString& numberText);
int FindDocumentByPartyInHeaders(int mode, int party, int excludedNumber, int day, int month, int year,
                                 const QString& numberText, const QString& name1, const QString& name2,
                                 const QString& destinationName, const QString& destinationAddress,
                                 const QString& destinationTown);

}  // namespace zel
