// The conversion of the sibling edition's sales documents: its invoices, pro-forma invoices, jobs and
// quotes become the documents of kinds 1 to 4, every year and all twelve series, keys, headers, rows,
// row history and counters, in the batch run of the previous-version conversion.

#include "shell/conversions.h"
#include "shell/work_under_way.h"

#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/record_bytes.h"
#include "core/text_utils.h"
#include "documents/document_files.h"

#include <cmath>

namespace zel {

namespace {

// Sizes and offsets of the other edition's records as they lie on disk, independent of this
// program's own record sizes. A header is an image of 5102 bytes, a 4-byte document number and one
// state byte: 5102 + 4 + 1 = 5107.
constexpr int kOtherKey = 50;
constexpr int kOtherHeader = 5107;
constexpr int kOtherHeaderImage = 5102;
constexpr int kOtherRow = 380;
constexpr int kOtherTextPieces = 18;
constexpr int kOtherTextPieceCapacity = 254;
constexpr int kOtherTextOffset = 256;
constexpr int kOtherRowTextOffset = 65;
constexpr int kOtherRowTextCapacity = 255;
// A field of its own in the header text; what follows it is taken whole by takeHeaderTexts.
const QString kHeaderMarker = QStringLiteral("#$*!");

// The other edition's file prefix of a kind of this program.
QString otherEditionPrefix(int kind)
{
    // Indexed by kind - 1, so kind 3 gives "LV". The range test comes first: any other kind gets
    // an empty prefix instead of reading outside the table.
    static const char* prefixes[] = {"FA", "FP", "LV", "PV"};
    return kind >= 1 && kind <= 4 ? QString::fromLatin1(prefixes[kind - 1]) : QString();
}

// The old bytes go through this program's own key decoder, so the fields it reads must lie at the
// same offsets in both editions. Filler is emptied before encoding.
QByteArray mapKey(const QByteArray& old)
{
    // Bytes 28-49 are not read: the new record starts cleared.
    FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(old);
    key.Filler.clear();
    return EncodeKeyRecord(key);
}

// The header text of the old image: the 18 pieces one after the other.
QString oldHeaderText(const QByteArray& old)
{
    QString text;
    // Pieces start 255 bytes apart, one more than their capacity: 256, 511 and so on to 4591, the
    // last ending before byte 4846, inside the 5102-byte image. They are joined before any
    // splitting because a field may run from one piece into the next.
    for (int i = 0; i < kOtherTextPieces; ++i)
        text += GetRecordText(old, kOtherTextOffset + i * (kOtherTextPieceCapacity + 1), kOtherTextPieceCapacity);
    return text;
}

// Takes the fields off the front of the text one at a time, so the order of the calls is the file
// format: 14 header fields, 33 question and answer pairs, anything up to the marker, then the
// remainder. The text is passed by value because it is used up on the way.
void takeHeaderTexts(QString text, Rec_TestFatt2v& h)
{
    const auto take = [&text] { return TakeFieldBefore(text, QStringLiteral("~")).trimmed(); };
    // The order here is the order in the old text, not that of the record; moving an entry shifts
    // every later value into the wrong field.
    QString* fields[] = {&h.DestFattNom1, &h.DestFattNom2, &h.DestFattInd, &h.DestFattCit, &h.TipoIncasso,
                         &h.Prov,         &h.Cap,          &h.Zona,        &h.NomeDoc,     &h.ALFN_FATT2,
                         &h.PartitaIva,   &h.CodiceFisc,   &h.sRegPnotaDoc, &h.sScadDoc};
    for (QString* field : fields)
        *field = take();
    for (int i = 0; i < 33; ++i) {
        h.DOMANDE3[std::size_t(i)] = take();
        h.RISPOSTE3[std::size_t(i)] = take();
    }
    // Skips fields up to and including the marker. Without a marker the loop stops when the text
    // runs out, and sFattutaPa is left empty.
    while (!text.isEmpty() && take() != kHeaderMarker) {
    }
    h.sFattutaPa = text;
}

// A percentage is kept only beside a total it was applied to.
float keptPercentage(double percentage, double total)
{
    // The total is compared by size, not sign: 20 beside a total of -150 stays 20, while 20 beside
    // 0 becomes 0. The small threshold treats a rounding remainder as zero.
    return std::fabs(total) > 9e-7 ? float(percentage) : 0.0F;
}

QByteArray mapHeader(const QByteArray& old)
{
    FileRec_TestFatt2v record;
    Rec_TestFatt2v& h = record.REC;
    h.NumDoc = GetRecordI32(old, 0);
    h.NUM_FATT = GetRecordI32(old, 4);
    h.CodCli1 = GetRecordU16(old, 8);
    h.CodCli2 = GetRecordU16(old, 10);
    h.CodCli3 = GetRecordU16(old, 12);
    h.NOMECLIFATT = GetRecordI32(old, 14);
    h.COPASC9 = GetRecordI32(old, 18);
    // Two dates stored as six consecutive 16-bit numbers, at offsets 22, 24, 26, 28, 30 and 32;
    // the array must keep that order.
    std::uint16_t* dates[6] = {&h.DGG, &h.DMM, &h.DAA, &h.IncG, &h.IncM, &h.IncA};
    for (int i = 0; i < 6; ++i)
        *dates[i] = GetRecordU16(old, 22 + 2 * i);
    h.ImpIncasso = GetRecordF64(old, 34);
    h.SPEBOLLI = GetRecordF64(old, 42);
    // TotCostoDoc (50), TotImpRitAcc (58), TotInpsDocxxx (114), IvaDefDoc (130) and TotImpContrb (138)
    // have no place in this program's header.
    h.TOT_NON_SOGG = GetRecordF64(old, 66);
    h.TotaleRitAcc = GetRecordF64(old, 74);
    h.TOT_IMPONIBILE = GetRecordF64(old, 82);
    h.TOT_IMPOSTA = GetRecordF64(old, 90);
    h.TOT_FATTURA = GetRecordF64(old, 98);
    h.TotaleContrb = GetRecordF64(old, 106);
    h.TotaleAcconti = GetRecordF64(old, 122);
    // Both percentages depend on totals read above, so TotaleRitAcc and TotaleContrb must be
    // filled before these two lines.
    h.PercRitAcc = keptPercentage(GetRecordF64(old, 146), h.TotaleRitAcc);
    h.PercContrb3 = keptPercentage(GetRecordF64(old, 154), h.TotaleContrb);
    h.IvaContrb3 = float(GetRecordF64(old, 162));
    // Two arrays of four doubles, one after the other: the totals at 170 to 194, the rates at 202
    // to 226.
    for (int i = 0; i < 4; ++i) {
        h.TOTALI_IMP[std::size_t(i)] = GetRecordF64(old, 170 + 8 * i);
        h.ALQ_IVA[std::size_t(i)] = GetRecordF64(old, 202 + 8 * i);
    }
    h.NuovoCli = GetRecordU8(old, 234) != 0;
    h.StampatoDoc3 = GetRecordU8(old, 235);
    h.TrasfIncass = GetRecordU8(old, 236) != 0;
    h.ScaricatoMag = GetRecordU8(old, 237);
    h.NotaCreditoOk = GetRecordU8(old, 238) != 0;
    h.NumUtenteIns5 = GetRecordU8(old, 239);
    h.RgG = GetRecordU8(old, 240);
    h.RgM = GetRecordU8(old, 241);
    h.CpG = GetRecordU8(old, 242);
    h.CpM = GetRecordU8(old, 243);
    h.RgA = GetRecordU16(old, 244);
    h.CpA = GetRecordU16(old, 246);
    h.TpIvaPerCassa = GetRecordU8(old, 248);
    h.TpBloccaTot = GetRecordU8(old, 249);
    // Three yes/no values share this byte: a value of 5 sets FatturaPaOk and BloccaScadOk and
    // leaves SplitPaymentOk off. The whole byte is kept for the patch at the end.
    const std::uint8_t flags = GetRecordU8(old, 250);
    h.FatturaPaOk = (flags & 1) != 0;
    h.SplitPaymentOk = (flags & 2) != 0;
    h.BloccaScadOk = (flags & 4) != 0;
    h.TipoLavDoc = GetRecordU16(old, 251);
    h.NumFaseDoc = GetRecordU16(old, 253);
    // From here to NumUtenteMod5 nothing is read from the old record: the values are fixed, except
    // TotaleMerce, which repeats the taxable total read above.
    h.FaseDocFineOk = false;
    h.TotaleMerce = h.TOT_IMPONIBILE;
    h.SCONTO2PERC = 0;
    h.SCONTO3PERC = 0;
    h.Listino = 1;
    h.TipoDocForn2 = 11;
    h.NumUtenteMod5 = 0;
    // The goods destination stays empty: the other edition has none.
    takeHeaderTexts(oldHeaderText(old), h);
    // The file record has its own document number and state after the image, separate from the
    // number at offset 0. The state is the last byte, at 5106, so a shorter record must not be
    // passed in.
    record.NumDoc = GetRecordI32(old, kOtherHeaderImage);
    record.Stato2 = old.at(kOtherHeaderImage + 4);
    // The patch below works on encoded bytes, so it has to follow the encoding, which would
    // otherwise write this byte from the three named flags alone.
    QByteArray converted = EncodeHeaderFileRecord(record);
    // The flag byte as it was, bits this program does not name included.
    PutRecordU8(converted, 269, flags);
    return converted;
}

QByteArray mapRow(const QByteArray& old)
{
    FileRec_DettFatt2v record;
    // Copied unchanged, like the document number: nothing here renumbers rows or documents.
    record.NREC_SUCC = GetRecordI32(old, 0);
    record.NumDoc = GetRecordI32(old, 4);
    record.Stato3 = old.at(8);
    // The other edition's rows have no quantity: each one is one piece at its price. Withholding (9)
    // and contribution (17) amounts are not kept.
    Rec_DettFatt2v& row = record.REC_F;
    row.QTA1 = 1.0;
    row.PRZ = GetRecordF64(old, 25);
    row.CstUlt = GetRecordF64(old, 33);
    row.IVA3 = GetRecordF64(old, 41);
    row.CodProd1 = GetRecordI32(old, 49);
    row.CodProd2 = GetRecordI32(old, 53);
    row.CodProd3 = GetRecordI32(old, 57);
    row.CodProd0 = GetRecordI32(old, 61);
    // Only the part before the first "~" becomes the description; whatever follows it is dropped.
    QString text = GetRecordText(old, kOtherRowTextOffset, kOtherRowTextCapacity);
    row.DSCR = TakeFieldBefore(text, QStringLiteral("~")).trimmed();
    return EncodeDetailFileRecord(record);
}

void convertOtherEditionDocuments()
{
    if (PreviousVersionRun().abort)
        return;
    // Goes from the current year back to 1994, with 48 calls a year: 12 series by 4 kinds. The
    // result is ignored, since a combination without key files is no reason to stop.
    for (int year = TodayYear; year >= 1994; --year)
        for (int series = 0; series <= 11; ++series)
            for (int kind = 1; kind <= 4; ++kind)
                ConvertOtherEditionSeries(kind, year, series);
}

}  // namespace

bool ConvertOtherEditionSeries(int kind, int year, int series)
{
    // These settings come first because the title, the series letter and the new file names below
    // are built from them. They are not put back, so after the batch they still hold the last
    // combination.
    CurrentDocumentKind = kind;
    CurrentDocumentYear = year;
    DocumentServices().SetCurrentSeriesIndex(series);
    const QString label = GetDocumentKindTitle() + QStringLiteral(" anno ") + QString::number(year);
    // Kind 1 of 2005 gives "FA_05", then the series letter and the archive number. Two digits are
    // enough while the years run over less than a century.
    const QString stem = otherEditionPrefix(kind) + u'_' + FormatTwoDigitsMod100(year) + GetCurrentSeriesLetter()
                         + GetPartyArchiveNumberText();
    const auto mirrorOf = [](const QString& extension) {
        QString mirror = extension;
        // The mirror file differs in the third letter of its extension: "KEY" becomes "KE_", "TST"
        // becomes "TS_".
        mirror[2] = u'_';
        return mirror;
    };
    const auto oldFile = [&](const QString& extension, bool mirror) {
        return BuildFilePath(ArchiveRootFolder, stem + u'.' + (mirror ? mirrorOf(extension) : extension));
    };
    const auto convert = [&](const QString& extension, bool mirror, int oldSize, int newSize, const QString& wait,
                             const RecordMapping& map) {
        return ConvertRecordFile(oldFile(extension, mirror), oldSize, BuildDocumentFileName(extension, mirror), newSize,
                                 label, wait + label, map);
    };

    const QString keyWait = QStringLiteral("Trasformo Key ");
    // Both key files are tried before the test, so a missing main file does not keep the mirror
    // from being converted. Only when neither succeeds is the series given up, before its headers,
    // rows and counters.
    const bool mainKey = convert(QStringLiteral("KEY"), false, kOtherKey, DocumentKeyRecordSize, keyWait, mapKey);
    const bool mirrorKey = convert(QStringLiteral("KEY"), true, kOtherKey, DocumentKeyRecordSize, keyWait, mapKey);
    if (!mainKey && !mirrorKey)
        return false;
    const QString headerWait = QStringLiteral("Trasformo Testata ");
    for (const bool mirror : {false, true})
        convert(QStringLiteral("TST"), mirror, kOtherHeader, DocumentHeaderRecordSize, headerWait, mapHeader);
    const QString rowWait = QStringLiteral("Trasformo Dettaglio ");
    for (const bool mirror : {false, true})
        convert(QStringLiteral("DTT"), mirror, kOtherRow, DocumentDetailRecordSize, rowWait, mapRow);
    // The row history has the same record layout as the rows, hence mapRow again, but only its
    // main file is converted.
    convert(QStringLiteral("DSV"), false, kOtherRow, DocumentDetailRecordSize, rowWait, mapRow);

    // The counters are copied without a question.
    for (const QString& extension : {QStringLiteral("NID"), QStringLiteral("DAT")}) {
        for (const bool mirror : {false, true}) {
            const QString old = oldFile(extension, mirror);
            CopyFileReplacing(old, BuildDocumentFileName(extension, mirror));
            if (PreviousVersionRun().deleteOld)
                DeleteFileIfExists(old);
        }
    }
    AppendConversionLog(label);
    return true;
}

// The mark is begun before the batch touches any file and finished only after it returns; if it
// cannot be begun, nothing is converted.
void ConvertOtherEditionData(bool deleteOld)
{
    // A run cut short is found at the next opening by its mark and run again.
    WorkUnderWayMark mark;
    if (!mark.Begin(WorkUnderWayKind::OtherEditionConversion, deleteOld))
        return;
    RunConversionBatch(deleteOld, [] { convertOtherEditionDocuments(); });
    mark.Finish();
}

}  // namespace zel
