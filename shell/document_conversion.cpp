// The document step of the previous-version conversion: keys, headers, rows, row history and
// counters of every kind, year and series.

#include "shell/conversions.h"

#include "accounting/payment_terms.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/record_bytes.h"
#include "core/text_utils.h"
#include "documents/document_files.h"
#include "edocs/legacy_einvoice_data.h"
#include "documents/document_parameters.h"

namespace zel {

namespace {

// Byte lengths of one old record in each layout. The mapping functions read at fixed offsets right
// up to the last byte, 32, 2981 and 216, so a length and the offsets that go with it can only
// change together.
constexpr int kOldKey33 = 33;
constexpr int kOldHeader2982 = 2982;
constexpr int kOldRow217 = 217;
constexpr int kFirstLegacyEInvoiceYear = 2014;

// Moves the fields over by name and leaves the new layout to EncodeKeyRecord. Bytes 27 to 31 of
// the old key are not read; the state byte is the last one, at 32.
QByteArray mapKey33(const QByteArray& old)
{
    FILEKEY_TESTFATT2f key;
    key.NUMRECTEST = GetRecordI32(old, 0);
    key.NUMRECDETT3 = GetRecordI32(old, 4);
    key.NOMECLIFATT = GetRecordI32(old, 8);
    key.NumDocu = GetRecordI32(old, 12);
    key.NumFatt = GetRecordI32(old, 16);
    key.DataDoc = GetRecordI32(old, 20);
    key.StampatoDoc3 = GetRecordU8(old, 24);
    key.TrasfIncass = GetRecordU8(old, 25);
    key.ScaricatoMag = GetRecordU8(old, 26);
    key.STATO1 = old.at(32);
    return EncodeKeyRecord(key);
}

// The instalment list of a header: the count, then date and amount of each instalment, every field
// followed by "|"; the last amount takes what the rounding left over.
QString buildInstalmentText(const Rec_TestFatt2v& header)
{
    int count = 0;
    QString amountText;
    QString dates;
    ComputeInstalmentDates(header.DGG, header.DMM, header.DAA, header.COPASC9, header.TOT_FATTURA, count, amountText,
                           false, dates);
    // No instalments gives an empty text, not a list that starts with a zero count.
    if (count == 0)
        return QString();
    QString text = AppendPipeInteger(count);
    bool error = false;
    const double amount = ParseNumberFlag(amountText, DocumentTotalsFormatCode, error);
    for (int i = 1; i <= count; ++i) {
        // The dates come as one space-separated string; each pass cuts the next one off its front,
        // so the loop must run in instalment order.
        const QString date = TakeFieldBefore(dates, QStringLiteral(" ")).trimmed();
        if (date.isEmpty())
            continue;
        QString amountOfThis = amountText;
        // The common amount is already rounded, so the last instalment is the total less all the
        // others: 100.00 in three parts of 33.33 ends with 100.00 - 2 x 33.33 = 33.34.
        if (i == count) {
            double last = header.TOT_FATTURA - amount * (count - 1);
            amountOfThis = RoundAndFormatNumber(last, DocumentTotalsFormatCode, false);
        }
        text += AppendPipeField(date) + AppendPipeField(amountOfThis);
    }
    return text;
}

// What mapHeader2982 needs beyond the bytes of the record: the kind decides how two of the texts
// are used, and kind and year together decide whether an e-invoice file is looked for.
struct HeaderContext {
    int kind = 0;
    int year = 0;
    QString oldStem;  // prefix + yy + letter + party archive number of the old names
};

// Builds the new header field by field. Each text slot is one byte longer than the length read: 45
// characters at 0, then the next text at 46. Positions are written out instead of accumulated, so
// changing one field does not move the others.
QByteArray mapHeader2982(const QByteArray& old, const HeaderContext& context)
{
    FileRec_TestFatt2v record;
    Rec_TestFatt2v& h = record.REC;
    h.DestFattNom1 = GetRecordText(old, 0, 45);
    h.DestFattNom2 = GetRecordText(old, 46, 45);
    h.DestMercNom = GetRecordText(old, 92, 45);
    h.DestFattInd = GetRecordText(old, 138, 35);
    const QString text174 = GetRecordText(old, 174, 35);
    const QString text210 = GetRecordText(old, 210, 35);
    // The same bytes feed different fields by kind, so both texts are read before the choice. For
    // kind 5 they join into one text of at most 35 + 35 = 70 characters, and the two address
    // fields keep their defaults.
    if (context.kind == 5) {
        // Purchase invoices kept their journal reference in the two address texts.
        h.sRegPnotaDoc = (text174 + text210).left(70);
    } else {
        h.DestFattCit = text174;
        h.DestMercInd = text210;
    }
    h.DestMercCit = GetRecordText(old, 246, 35);
    h.NUM_FATT = GetRecordI32(old, 282);
    h.CodCli1 = GetRecordI32(old, 286);
    h.CodCli2 = GetRecordI32(old, 290);
    h.CodCli3 = GetRecordI32(old, 294);
    h.Prov = GetRecordText(old, 298, 2);
    h.Cap = GetRecordText(old, 301, 5);
    h.Zona = GetRecordText(old, 307, 5);
    // Six 16-bit values lie back to back from 313, so the last is at 313 + 10 = 323 and the next
    // field starts at 325.
    std::uint16_t* dates[6] = {&h.DGG, &h.DMM, &h.DAA, &h.IncG, &h.IncM, &h.IncA};
    for (int i = 0; i < 6; ++i)
        *dates[i] = GetRecordU16(old, 313 + 2 * i);
    h.TipoIncasso = GetRecordText(old, 325, 45);
    h.ImpIncasso = GetRecordF64(old, 371);
    h.NomeDoc = GetRecordText(old, 379, 20);
    h.NumDoc = GetRecordI32(old, 400);
    h.SPEBOLLI = GetRecordF64(old, 404);
    h.SPEVARIE = GetRecordF64(old, 412);
    h.TrasportoDoc = GetRecordF64(old, 420);
    h.ScontoPerc1 = GetRecordF64(old, 428);
    h.ScontoForf3 = GetRecordF64(old, 436);
    h.TOT_NON_SOGG = GetRecordF64(old, 444);
    h.TotaleRitAcc = GetRecordF64(old, 452);
    h.IVAVARIE = float(GetRecordF64(old, 460));
    h.IVATRASP = float(GetRecordF64(old, 468));
    h.SCONTO2PERC = GetRecordI32(old, 476);
    h.SCONTO3PERC = GetRecordI32(old, 480);
    for (int i = 0; i < 4; ++i) {
        h.TOTALI_IMP[size_t(i)] = GetRecordF64(old, 484 + 8 * i);
        h.ALQ_IVA[size_t(i)] = GetRecordF64(old, 516 + 8 * i);
    }
    h.TOT_IMPONIBILE = GetRecordF64(old, 548);
    h.TOT_IMPOSTA = GetRecordF64(old, 556);
    h.TOT_SCONTOF = GetRecordF64(old, 564);
    h.TOT_FATTURA = GetRecordF64(old, 572);
    h.TotaleMerce = GetRecordF64(old, 580);
    std::array<QString, 33> answers;
    // The 33 slots of 21 bytes from 588 end at 588 + 693 = 1281, where 33 slots of 46 bytes begin,
    // ending at 2799. The second group is also kept in a local array as the source for the joining
    // below.
    for (int i = 0; i < 33; ++i) {
        h.DOMANDE3[size_t(i)] = GetRecordText(old, 588 + 21 * i, 20);
        answers[size_t(i)] = GetRecordText(old, 1281 + 46 * i, 45);
    }
    h.RISPOSTE3 = answers;
    // With this option slots 0, 1 and 2 continue in slots 32, 31 and 30. Slot 0 becomes answers[0]
    // + answers[32], up to 90 characters, and slot 32 is emptied so that its text is not held
    // twice.
    if (ExtendedFirstAnswers) {
        for (int i = 0; i < 3; ++i) {
            h.RISPOSTE3[size_t(i)] = (answers[size_t(i)] + answers[size_t(32 - i)]).left(90);
            h.RISPOSTE3[size_t(32 - i)].clear();
        }
    }
    h.NOMECLIFATT = GetRecordI32(old, 2799);
    h.COPASC9 = GetRecordI32(old, 2803);
    h.ALFN_FATT2 = GetRecordText(old, 2807, 10);
    h.NuovoCli = GetRecordU8(old, 2818) != 0;
    h.StampatoDoc3 = GetRecordU8(old, 2819);
    h.TrasfIncass = GetRecordU8(old, 2820) != 0;
    h.ScaricatoMag = GetRecordU8(old, 2821);
    // Four bytes are read but only the low 16 bits kept, so the upper half never reaches Listino.
    h.Listino = GetRecordI32(old, 2822) & 0xFFFF;
    h.NotaCreditoOk = GetRecordU8(old, 2826) != 0;
    h.TotaleContrb = GetRecordF64(old, 2827);
    h.PercRitAcc = GetRecordF32(old, 2835);
    h.PercContrb3 = GetRecordF32(old, 2839);
    h.TipoDocForn2 = GetRecordU8(old, 2843);
    h.TotalePeso = GetRecordF32(old, 2844);
    h.NumUtenteIns5 = GetRecordU8(old, 2848);
    h.RgG = GetRecordU8(old, 2849);
    h.RgM = GetRecordU8(old, 2850);
    h.CpG = GetRecordU8(old, 2851);
    h.CpM = GetRecordU8(old, 2852);
    h.RgA = GetRecordU16(old, 2853);
    h.CpA = GetRecordU16(old, 2855);
    h.PartitaIva = GetRecordText(old, 2857, 11);
    h.CodiceFisc = GetRecordText(old, 2869, 16);
    h.TpIvaPerCassa = GetRecordU8(old, 2886);
    h.TpBloccaTot = GetRecordU8(old, 2887);
    h.TotTrasportoDoc = GetRecordF32(old, 2889);
    h.TotaleAcconti = GetRecordF64(old, 2893);
    h.IvaContrb3 = GetRecordF32(old, 2901);
    h.NumFaseDoc = GetRecordU8(old, 2905);
    record.NumDoc = GetRecordI32(old, 2977);
    record.Stato2 = old.at(2981);

    // Only kind 1 from 2014 on is checked for this file, named after the old stem and the number
    // read at 400: stem-12.ddx for number 12. The packed text is taken over only when loading
    // succeeds.
    if (context.kind == 1 && context.year >= kFirstLegacyEInvoiceYear) {
        const QString ddx = BuildFilePath(ArchiveRootFolder, context.oldStem + u'-' + QString::number(h.NumDoc)
                                                                 + QStringLiteral(".ddx"));
        QString packed;
        h.FatturaPaOk = LoadLegacyEInvoiceDataFile(ddx, packed);
        if (h.FatturaPaOk)
            h.sFattutaPa = packed;
    }
    // The instalments are read from the header as the owner decodes it.
    const Rec_TestFatt2v decoded = DecodeHeaderFileRecord(EncodeHeaderFileRecord(record)).REC;
    // Set last because the list depends on the date, COPASC9 and total decoded just above; the
    // record is then encoded a second time to include it.
    h.sScadDoc = buildInstalmentText(decoded);
    return EncodeHeaderFileRecord(record);
}

// The new row starts as zeros, so what is not written here stays zero. The 76-byte block from old
// offset 80 is copied as it is, and the three old texts are joined into one, placed relative to
// the same image offset.
QByteArray mapRow217(const QByteArray& old)
{
    QByteArray r(DocumentDetailRecordSize, '\0');
    PutRecordI32(r, 0, GetRecordI32(old, 183));
    PutRecordI32(r, 4, GetRecordI32(old, 187));
    r[8] = old.at(216);
    PutRecordBytes(r, kDetailImageOffset, old, 80, 76);
    const QString text =
        JoinDetailRowTexts(GetRecordText(old, 0, 15), GetRecordText(old, 16, 60), GetRecordText(old, 77, 2), TColAggDoc{});
    PutRecordText(r, kDetailImageOffset + kDetailTextOffset, kDetailTextCapacity, text);
    return r;
}

}  // namespace

// Tries each combination, 6 series x 7 kinds = 42 for a year, newest year first. The abort flag is
// tested once, before the loops, and a combination without key files does not stop the rest.
void ConvertDocumentArchives()
{
    if (PreviousVersionRun().abort)
        return;
    for (int year = TodayYear; year >= 1994; --year)
        for (int series = 0; series <= 5; ++series)
            for (int kind = 1; kind <= 7; ++kind)
                ConvertDocumentSeries(kind, year, series);
}

bool ConvertDocumentSeries(int kind, int year, int series)
{
    // These shared settings must come first: the title, series letter and new file names below are
    // asked for without passing kind, year or series. They are not put back afterwards.
    CurrentDocumentKind = kind;
    CurrentDocumentYear = year;
    DocumentServices().SetCurrentSeriesIndex(series);
    const QString label = GetDocumentKindTitle() + QStringLiteral(" anno ") + QString::number(year);
    HeaderContext context;
    context.kind = kind;
    context.year = year;
    context.oldStem = GetDocumentKindPrefix(kind) + FormatTwoDigitsMod100(year) + GetCurrentSeriesLetter()
                      + GetPartyArchiveNumberText();
    const auto oldFile = [&](const QString& extension) {
        return BuildFilePath(ArchiveRootFolder, context.oldStem + u'.' + extension);
    };
    // Replaces the third character, so KEY gives KE_ and TST gives TS_. The extension needs at
    // least three characters.
    const auto mirrorOf = [](const QString& extension) {
        QString mirror = extension;
        mirror[2] = u'_';
        return mirror;
    };
    const auto convertPair = [&](const QString& extension, int oldSize, int newSize, const QString& wait,
                                 const RecordMapping& map, bool withMirror) {
        bool converted = ConvertRecordFile(oldFile(extension), oldSize, BuildDocumentFileName(extension, false),
                                           newSize, label, wait + label, map);
        // The conversion stands before the || on purpose: the other way round, a converted main
        // file would skip its mirror. The result is true when either of the two was converted.
        if (withMirror)
            converted = ConvertRecordFile(oldFile(mirrorOf(extension)), oldSize, BuildDocumentFileName(extension, true),
                                          newSize, label, wait + label, map)
                        || converted;
        return converted;
    };

    const QString keyWait = QStringLiteral("Trasformo Key ");
    // The keys decide for the whole series: if neither the key file nor its mirror converts,
    // nothing else is attempted and the caller gets false. The results of the later pairs do not
    // change the answer.
    if (!convertPair(QStringLiteral("KEY"), kOldKey33, DocumentKeyRecordSize, keyWait, mapKey33, true))
        return false;
    // Binds the context to the one-argument form that convertPair takes; it is held by reference
    // and lives until this function returns.
    const RecordMapping header = [&context](const QByteArray& old) { return mapHeader2982(old, context); };
    convertPair(QStringLiteral("TST"), kOldHeader2982, DocumentHeaderRecordSize, QStringLiteral("Trasformo Testata "),
                header, true);
    const QString rowWait = QStringLiteral("Trasformo Dettaglio ");
    convertPair(QStringLiteral("DTT"), kOldRow217, DocumentDetailRecordSize, rowWait, mapRow217, true);
    // The same row layout as DTT, but converted without a mirror.
    convertPair(QStringLiteral("DSV"), kOldRow217, DocumentDetailRecordSize, rowWait, mapRow217, false);

    // The counters are copied whatever the run answered for this series' other files.
    for (const QString& extension : {QStringLiteral("NID"), QStringLiteral("DAT")}) {
        // These files are copied whole, with no record mapping, and both main and mirror are
        // handled here because convertPair is not used.
        for (const bool mirror : {false, true}) {
            const QString old = oldFile(mirror ? mirrorOf(extension) : extension);
            CopyFileReplacing(old, BuildDocumentFileName(extension, mirror));
            if (PreviousVersionRun().deleteOld)
                DeleteFileIfExists(old);
        }
    }
    AppendConversionLog(label);
    return true;
}

}  // namespace zel
