#pragma once

// Services around master data: where an element's photo is kept, a free number for a new archive,
// the reserved names of the three main archives, the category filters of searches, the registration
// of a new cost on an article, and the bulk setters that change one field of every selected element.

#include "archive/archive_model.h"

#include <QChar>
#include <QString>

namespace zel {

// <ArchiveRootFolder>\Dati\d<c mod 10>\F<a, 3 digits>_<c, 9 digits>.jpg for archive number a and
// internal code c; <ArchiveRootFolder>\Null.jpg for no element.
QString GetElementPhotoPath(const RecArchivio* archive, const ELEM* element);
// The photo being edited: "FotoTemp.jpg" in the temporary folder.
QString GetTempPhotoPath();

// An archive number 1..998 that no structure file of the archive folder uses, drawn at random. When
// all are used: the error "ATTENZIONE 998 archivi su disco", then 999 when that one is free, else 0
// (which the archive creator refuses).
int FindFreeArchiveNumber();

// "CLIENTI", "FORNITOR" or "ARTICOLI" as the base name, in any case; with report, the error
// "Non è possibile selezionare l'archivio " + the name.
bool IsMainArchiveName(const QString& fileName, bool report);

// The filter text, upper-cased, holds "#T" or "#" + the letter.
bool CategoryFilterMatches(QChar letter, const QString& filter);
QString GetArticleCategoryFilterHint();
QString GetPartyCategoryFilterHint();

// The FormatCode of field n of the articles archive when it is a number field, else the default.
int GetArticleFieldRounding(int n, int defaultCode);
// Stores the value, formatted with its field's code (zero shown), into the article role's field.
void SetArticleNumericField(int role, int defaultCode, double value, QString& record);

// A new purchase cost on an article record: the cost history moves back one place when the cost
// changed, the supplier list (with "Legare i costi ultimi ai Fornitori") takes the supplier first,
// the cost goes to the last cost and the cost before discounts, the date (and document) to the last
// supply date.
void RegisterArticlePurchase(QString& record, const QString& supplier, const QString& document, int year,
                             int month, int day, double cost);
// A production cost: the article's record is read from disk, registered from "Produzione" on the
// working date, and saved.
void RegisterArticleProduction(RecArchivio* archive, ELEM* element, double cost);

// One field of one element, read from disk, changed and saved.
void SetElementFieldAndSave(RecArchivio* archive, ELEM* element, int role, const QString& value);
// Every selected element from the cursor to the end: its record read from disk, the field set, saved,
// all under one write take of the record file. False (with report: "Campo anagrafica non definito")
// when the role has no field.
bool SetFieldForSelectedElements(RecArchivio* archive, int role, const QString& value, bool report);
// The same walk; the field is emptied only where it reads as a number below 0.
bool ClearNegativeFieldForSelected(RecArchivio* archive, int role, bool report);

}  // namespace zel
