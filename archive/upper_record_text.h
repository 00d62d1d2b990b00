#pragma once

// The upper-cased form of element texts that the search scans with a plain byte search. A text
// whose every character upper-cases (as UpperCaseText does) to a single character of Windows-1252
// is kept as those bytes, position for position, so a field is the same slice of both; any other
// text ("ß" becomes "SS", "µ" a Greek capital) is marked inexact and searched the slow way. The
// forms of a list lie one after the other in the list's byte store. A record kept as bytes (as
// loaded) has no form: its bytes are searched folding the case on the way.

#include "archive/archive_model.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace zel {

// Makes the form of every element of the list whose text changed since its form was made. When
// most of the store holds forms no longer used, every form is copied into a fresh store in list
// order first.
void PrepareUpperTexts(ElementList& list);
// The current form of one element of the list.
const UpperRecordText& CurrentUpperText(ElementList& list, ELEM& element);
// Lets go of the element's form (and of the text it was made from); the next search makes it again.
void ForgetUpperText(ELEM& element);
// Whether every one of the bytes upper-cases to one byte of the code page.
bool BytesUpperCaseExactly(const char* bytes, std::size_t size);
// The bytes decoded and upper-cased as UpperCaseText does, in one pass into `text`; false (and
// `text` untouched) when one of them does not upper-case to one character of the code page.
bool DecodeUpperCaseBytes(const char* bytes, std::size_t size, QString& text);
// The same into `size` characters at `to` (left as they were when false).
bool DecodeUpperCaseBytes(const char* bytes, std::size_t size, char16_t* to);
// A text already upper-cased, as the same bytes. False when one of its characters has no byte:
// then no exact form can contain it.
bool EncodeUpperSearchText(const QString& upperText, QByteArray& bytes);
// True when `needle` occurs in the `size` bytes at `text`; an empty needle occurs everywhere.
bool ContainsBytes(const char* text, std::size_t size, const QByteArray& needle);
// The same over bytes of the code page not yet upper-cased: true when `needle` (upper-cased
// bytes) occurs in the text upper-cased. Every byte of the text must upper-case to one byte
// (ElementRecordText::bytesUpperCaseExactly).
bool ContainsFoldedBytes(const char* text, std::size_t size, const QByteArray& needle);
// The text as bytes in the list's text store, as a loaded record keeps it; false (and the text kept
// as given) when one of its characters is not in the code page.
bool StoreElementTextAsBytes(ElementList& list, ELEM& element, const QString& text);

}  // namespace zel
