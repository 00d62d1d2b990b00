#pragma once

// The upper-cased form of element texts that the search scans with a plain byte search. A text
// whose every character upper-cases (as UpperCaseText does) to a single character of Windows-1252
// is kept as those bytes, position for position, so a field is the same slice of both; any other
// text ("ß" becomes "SS", "µ" a Greek capital) is marked inexact and searched the slow way.

#include "archive/archive_model.h"

#include <QByteArray>
#include <QString>

namespace zel {

// Makes the search form of the element's current text.
void RefreshUpperText(ELEM& element);
// The search form, made again first when the text changed since it was made.
const UpperRecordText& CurrentUpperText(ELEM& element);
// A text already upper-cased, as the same bytes. False when one of its characters has no byte:
// then no exact form can contain it.
bool EncodeUpperSearchText(const QString& upperText, QByteArray& bytes);

}  // namespace zel
