#pragma once

// The yearly document files of a kind, year and series: their names, and the key, header and row
// records with the header image and the joined row texts.

#include "core/document_hooks.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace zel {

// The archive number, as text, of the customers archive for the sales kinds and of the suppliers
// archive for the purchase kinds; "0" while that archive is not open.
QString GetPartyArchiveNumberText();
// The current kind's, year's and series' file with the extension in the archive root folder:
// prefix + "_" + yy + letter + party archive number + "." + extension; the mirror copy has "_" as
// the third letter of the extension.
QString BuildDocumentFileName(const QString& extension, bool mirror);

inline constexpr int kHeaderImageSize = 5121;
inline constexpr int kHeaderTextSlices = 18;
inline constexpr int kHeaderTextSliceLength = 254;
inline constexpr int kHeaderTextCapacity = kHeaderTextSlices * kHeaderTextSliceLength;  // 4572

// Set by the last header encoding whose joined text did not fit the image (the end was lost).
extern bool DocumentHeaderTextTooLong;

// The joined header text: the 17 texts, the 33 question and answer pairs, an empty field, the
// marker "#$*!" (each cleaned, cut to 300 and followed by "~"), then the e-invoice data as it is.
QString JoinHeaderTexts(const Rec_TestFatt2v& header);
// The numbers at their offsets and the text in 18 slices of 254 characters.
QByteArray EncodeHeaderImage(const Rec_TestFatt2v& header);
// The image with the written number and state: 5126 bytes.
QByteArray EncodeHeaderFileRecord(const FileRec_TestFatt2v& record);
// Stores a joined text in the image's slices; sets DocumentHeaderTextTooLong when it is cut.
void PutHeaderImageText(QByteArray& image, const QString& text);
Rec_TestFatt2v DecodeHeaderImage(const QByteArray& image);
FileRec_TestFatt2v DecodeHeaderFileRecord(const QByteArray& record);

// The 50 bytes of a key: the filler as a length byte and at most 21 characters.
QByteArray EncodeKeyRecord(const FILEKEY_TESTFATT2f& key);
FILEKEY_TESTFATT2f DecodeKeyRecordBytes(const QByteArray& record);

// Row records: link, number and state, then the 350-byte row image from offset 9.
inline constexpr int kDetailImageSize = 350;
inline constexpr int kDetailImageOffset = 9;
inline constexpr int kDetailTextOffset = 108;  // within the image
inline constexpr int kDetailTextCapacity = 162;
inline constexpr int kDetailDescriptionLength = 160;

// Code (35), description (160), unit (12) and the additional columns up to the last non-blank one
// (160 each), each cleaned and followed by "~". overflow tells whether the text exceeds the 162
// characters a row record keeps. A "~" inside a text, the separator of the record, is kept as the
// small tilde of the code page and read back as "~".
QString JoinDetailRowTexts(const QString& code, const QString& description, const QString& unit,
                           const TColAggDoc& extraColumns, bool* overflow = nullptr);
// The 350-byte row image; overflow tells whether the joined texts lost their end.
QByteArray EncodeDetailImage(const Rec_DettFatt2v& row, bool* overflow = nullptr);
Rec_DettFatt2v DecodeDetailImage(const QByteArray& image);
// The 380-byte record: link, number, state, image, 21 zero bytes.
QByteArray EncodeDetailFileRecord(const FileRec_DettFatt2v& record, bool* overflow = nullptr);
FileRec_DettFatt2v DecodeDetailFileRecord(const QByteArray& record);
// A zero image with the default VAT code.
Rec_DettFatt2v ClearDetailImage();

// What the diagnostic lists show of a key, header and row record's bytes; nothing for a short record.
std::optional<DocumentKeyRecord> DescribeDocumentKeyRecord(const QByteArray& record);
std::optional<DocumentHeaderRecord> DescribeDocumentHeaderRecord(const QByteArray& record);
std::optional<DocumentDetailRecord> DescribeDocumentDetailRecord(const QByteArray& record);

}  // namespace zel
