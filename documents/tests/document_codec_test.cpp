// The key, header and row records against bytes laid out by hand at the offsets of the file layout.

#include "core/dates.h"
#include "documents/document_files.h"
#include "documents/document_glance.h"
#include "testsupport/program_folder_fixture.h"

#include <cstring>
#include <vector>

namespace zel {
namespace {

using DocumentCodecTest = test::ProgramFolderTest;

// Writes the low bytes of the value, lowest first, into an array the caller has already sized.
// Negative 32-bit numbers are cast to quint32 by the caller; 4464, which is 0x1170, goes out as 70
// 11.
void Le(QByteArray& bytes, int offset, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// Copies the bit pattern with memcpy, since reading a float through an integer pointer is
// undefined behaviour.
void LeF32(QByteArray& bytes, int offset, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    Le(bytes, offset, bits, 4);
}

void LeF64(QByteArray& bytes, int offset, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    Le(bytes, offset, bits, 8);
}

// A length byte followed by the characters, with no terminator. The replaced range is as long as
// the text, so the array keeps its size and later offsets stay valid.
void LeText(QByteArray& bytes, int offset, const QByteArray& text)
{
    bytes[offset] = char(text.size());
    bytes.replace(offset + 1, text.size(), text);
}

// Encoding and decoding are each checked against the hand-made bytes and not just against each
// other, so the same mistake in both would still show.
TEST_F(DocumentCodecTest, KeyRecordBytes)
{
    FILEKEY_TESTFATT2f key;
    ClearDocumentKey(key);
    key.NumDocu = 7;
    key.NumFatt = -5;
    key.DataDoc = MakeDateKey31(3, 9, 2024);
    key.StampatoDoc3 = 9;
    key.TrasfIncass = 1;
    key.ScaricatoMag = 4;
    key.STATO1 = 'N';
    key.NUMRECTEST = 12;
    key.NUMRECDETT3 = 99999999;
    key.NOMECLIFATT = -1;

    // 28 bytes of numbers and flags, then the filler's length byte and its 21 characters: 28 + 1 +
    // 21 = 50.
    QByteArray expected(50, '\0');
    Le(expected, 0, 7, 4);
    Le(expected, 4, quint32(-5), 4);
    // The date key gives each month 31 places and each year 12 x 31 = 372, so 3 September 2024 is
    // 3 + 279 + 752928 = 753210.
    Le(expected, 8, 3 + 31 * 9 + 372 * 2024, 4);
    expected[12] = 9;
    expected[13] = 1;
    expected[14] = 4;
    expected[15] = 'N';
    Le(expected, 16, 12, 4);
    Le(expected, 20, 99999999, 4);
    Le(expected, 24, 0xFFFFFFFF, 4);
    // The test does not set the filler: ClearDocumentKey leaves it as 21 blanks.
    LeText(expected, 28, QByteArray(21, ' '));
    EXPECT_EQ(EncodeKeyRecord(key).toHex(), expected.toHex());

    const FILEKEY_TESTFATT2f back = DecodeKeyRecordBytes(expected);
    EXPECT_EQ(back.NumFatt, -5);
    EXPECT_EQ(back.DataDoc, key.DataDoc);
    EXPECT_EQ(back.NOMECLIFATT, -1);
    EXPECT_EQ(back.Filler, QString(21, u' '));
    // A length byte beyond the filler's 21 characters reads as 21.
    expected[28] = char(40);
    EXPECT_EQ(DecodeKeyRecordBytes(expected).Filler.size(), 21);
}

// Gives the fields distinct values where it can, so that two swapped offsets change the bytes.
// Fields left at their defaults must come out as zero bytes.
TEST_F(DocumentCodecTest, HeaderRecordBytes)
{
    FileRec_TestFatt2v record;
    record.NumDoc = 3;
    record.Stato2 = 'N';
    Rec_TestFatt2v& h = record.REC;
    h.NumDoc = 3;
    h.NUM_FATT = 17;
    h.CodCli1 = 70000;  // 16 bits on disk: 4464
    h.CodCli2 = 2;
    h.CodCli3 = 3;
    h.SCONTO2PERC = 10;
    h.SCONTO3PERC = 5;
    h.NOMECLIFATT = 123456;
    h.COPASC9 = 9;
    h.Listino = 2;
    h.DGG = 31;
    h.DMM = 12;
    h.DAA = 2024;
    h.IncA = 2025;
    h.ImpIncasso = 1.5;
    h.TrasportoDoc = 0.25;
    h.TOT_FATTURA = 1234.56;
    h.TotalePeso = 7;
    h.TotTrasportoDoc = 2.5f;
    h.TotaleAcconti = 8;
    h.ScontoPerc1 = 12.5;
    h.ScontoForf3 = 3.25;
    h.IVAVARIE = 22;
    h.IvaContrb3 = 4;
    h.TOTALI_IMP = {100, 0, 0, 50};
    h.ALQ_IVA = {22, 0, 0, 10};
    h.NuovoCli = true;
    h.StampatoDoc3 = 3;
    h.ScaricatoMag = 15;
    h.TipoDocForn2 = 11;
    h.NumUtenteIns5 = 201;
    h.RgG = 1;
    h.CpM = 12;
    h.RgA = 2024;
    h.CpA = 2023;
    h.TpBloccaTot = 3;
    h.SplitPaymentOk = true;
    h.BloccaScadOk = true;
    h.TipoLavDoc = 300;
    h.FaseDocFineOk = true;
    h.DestFattNom1 = "Rossi";
    h.sFattutaPa = "$1~IT~";
    h.PercEsenzCONAI = 50;
    h.TotaleOmaggio = 6;
    h.ScontoPercAgg = 1.5;
    h.ArrotVentIva = {0.01f, 0, 0, -0.01f};
    h.ArrotTotDoc = 0.5f;
    h.NumUtenteMod5 = 202;

    // The header image takes bytes 0 to 5120; the record's own number and state follow it at 5121
    // and 5125. The row record is laid out the other way round, with its link, number and state
    // first.
    QByteArray expected(5126, '\0');
    Le(expected, 0, 3, 4);
    Le(expected, 4, 17, 4);
    Le(expected, 8, 70000 & 0xFFFF, 2);
    Le(expected, 10, 2, 2);
    Le(expected, 12, 3, 2);
    Le(expected, 14, 10, 2);
    Le(expected, 16, 5, 2);
    Le(expected, 18, 123456, 4);
    Le(expected, 22, 9, 4);
    Le(expected, 26, 2, 2);
    Le(expected, 28, 31, 2);
    Le(expected, 30, 12, 2);
    Le(expected, 32, 2024, 2);
    Le(expected, 38, 2025, 2);
    LeF64(expected, 40, 1.5);
    LeF64(expected, 64, 0.25);
    LeF64(expected, 112, 1234.56);
    LeF64(expected, 136, 7);
    LeF64(expected, 144, 2.5);
    LeF64(expected, 152, 8);
    // The percentages are doubles or floats in memory but take 4 bytes on disk, so only values a
    // float can hold come back exactly, as 12.5 does. Amounts such as TOT_FATTURA keep 8 bytes.
    LeF32(expected, 160, 12.5f);
    LeF32(expected, 164, 3.25f);
    LeF32(expected, 168, 22);
    LeF32(expected, 184, 4);
    LeF64(expected, 188, 100);
    LeF64(expected, 212, 50);
    LeF64(expected, 220, 22);
    LeF64(expected, 244, 10);
    expected[252] = 1;
    expected[253] = 3;
    expected[255] = 15;
    expected[257] = 11;
    // User numbers take one byte. 201 is above 127, so it has to be read back as unsigned.
    expected[258] = char(201);
    expected[259] = 1;
    expected[262] = 12;
    Le(expected, 263, 2024, 2);
    Le(expected, 265, 2023, 2);
    expected[268] = 3;
    // SplitPaymentOk and BloccaScadOk share this byte as single bits, 2 + 4 = 6, whereas NuovoCli
    // and FaseDocFineOk have a byte each.
    expected[269] = 2 | 4;
    Le(expected, 270, 300, 2);
    expected[274] = 1;
    // 17 texts, 33 question and answer pairs, an empty field and the marker, then the e-invoice data.
    const QByteArray text = "Rossi~" + QByteArray(16, '~') + QByteArray(66, '~') + "~#$*!~$1~IT~";
    // The joined text is 6 + 16 + 66 + 12 = 100 characters, so it fits the first slice with one
    // length byte. The e-invoice data comes last and keeps its own "~", since it runs to the end
    // of the text.
    LeText(expected, 275, text);
    LeF32(expected, 4865, 50);
    LeF64(expected, 5088, 6);
    LeF32(expected, 5096, 1.5f);
    LeF32(expected, 5100, 0.01f);
    LeF32(expected, 5112, -0.01f);
    LeF32(expected, 5116, 0.5f);
    expected[5120] = char(202);
    Le(expected, 5121, 3, 4);
    expected[5125] = 'N';
    EXPECT_EQ(EncodeHeaderFileRecord(record).toHex(), expected.toHex());

    const FileRec_TestFatt2v back = DecodeHeaderFileRecord(expected);
    EXPECT_EQ(back.NumDoc, 3);
    EXPECT_EQ(back.Stato2, 'N');
    // 70000 - 65536 = 4464: the upper bits are not stored, so the number does not survive the
    // round trip.
    EXPECT_EQ(back.REC.CodCli1, 4464);
    EXPECT_EQ(back.REC.NOMECLIFATT, 123456);
    EXPECT_EQ(back.REC.TotTrasportoDoc, 2.5f);
    EXPECT_EQ(back.REC.ScontoPerc1, 12.5);
    EXPECT_TRUE(back.REC.SplitPaymentOk && back.REC.BloccaScadOk && !back.REC.FatturaPaOk);
    EXPECT_EQ(back.REC.DestFattNom1, "Rossi");
    EXPECT_EQ(back.REC.sFattutaPa, "$1~IT~");
    EXPECT_EQ(back.REC.LungStrDoc, text.size());
    EXPECT_EQ(back.REC.NumUtenteMod5, 202);

    // A discount beyond +-1000 on disk is damage: it reads as 0.
    LeF32(expected, 5096, 5000);
    EXPECT_EQ(DecodeHeaderFileRecord(expected).REC.ScontoPercAgg, 0);
}

// The text area has 18 slices of 254 characters, 18 x 254 = 4572, each behind its own length byte.
TEST_F(DocumentCodecTest, HeaderTextsAreCleanedAndCutAt4572Characters)
{
    Rec_TestFatt2v h;
    h.DestFattNom1 = "Rossi ~ Bianchi";
    h.RISPOSTE3[32] = QString::fromUtf8("L’ultima è");
    // The length of the separators, the marker and the other texts while sFattutaPa is still
    // empty. The loop fills up the rest to reach exactly 4572 characters, then 4573.
    const int fixed = int(JoinHeaderTexts(h).size());
    for (int extra : {0, 1}) {
        // The closing "y" differs from the filling, so a lost last character can be told from one
        // lost in the middle.
        h.sFattutaPa = QString(4572 - fixed + extra - 1, u'x') + u'y';
        const Rec_TestFatt2v back = DecodeHeaderImage(EncodeHeaderImage(h));
        EXPECT_EQ(DocumentHeaderTextTooLong, extra == 1);
        EXPECT_EQ(back.DestFattNom1, "Rossi   Bianchi");  // a "~" is stored as a blank
        EXPECT_EQ(back.RISPOSTE3[32], QString::fromUtf8("L’ultima è"));
        if (extra == 0)
            EXPECT_EQ(back.sFattutaPa, h.sFattutaPa);
        else
            EXPECT_EQ(back.sFattutaPa, h.sFattutaPa.chopped(1));  // the last character is lost
    }
    // A slice whose length byte claims more than its 254 characters reads 254.
    QByteArray image = EncodeHeaderImage(h);
    image[275] = char(255);
    EXPECT_EQ(DecodeHeaderImage(image).LungStrDoc, 4572);
}

// SC1 is stored as a double while SC2 and SC_3 are 4-byte integers, and CodProd0 comes after
// CodProd3. The expected offsets are written as 9 + n, where 9 is the link, number and state ahead
// of the row image.
TEST_F(DocumentCodecTest, RowRecordBytes)
{
    FileRec_DettFatt2v record;
    record.NREC_SUCC = 99999999;
    record.NumDoc = 11;
    record.Stato3 = 'N';
    Rec_DettFatt2v& r = record.REC_F;
    r.QTA1 = 2;
    r.Ncolli = 1;
    r.PRZ = 10.5;
    r.CstUlt = 7;
    r.IVA3 = 22;
    r.SC1 = 5;
    r.SC2 = 3;
    r.SC_3 = -2;
    r.CodProd1 = 1;
    r.CodProd2 = 2;
    r.CodProd3 = 3;
    r.CodProd0 = 4;
    r.nRecDbase = -8;
    r.Profondita = 0.5;
    r.CODART = "A~1";
    r.DSCR = QString::fromUtf8("Vite d’acciaio");
    r.UM3 = "pz";
    r.ColAgg[1] = "rosso";  // columns 3..6 blank: only 1 and 2 are stored

    QByteArray expected(380, '\0');
    Le(expected, 0, 99999999, 4);
    Le(expected, 4, 11, 4);
    expected[8] = 'N';
    LeF64(expected, 9 + 0, 2);
    LeF64(expected, 9 + 8, 1);
    LeF64(expected, 9 + 16, 10.5);
    LeF64(expected, 9 + 24, 7);
    LeF64(expected, 9 + 32, 22);
    LeF64(expected, 9 + 40, 5);
    Le(expected, 9 + 48, 3, 4);
    Le(expected, 9 + 52, quint32(-2), 4);
    Le(expected, 9 + 56, 1, 4);
    Le(expected, 9 + 60, 2, 4);
    Le(expected, 9 + 64, 3, 4);
    Le(expected, 9 + 68, 4, 4);
    Le(expected, 9 + 72, quint32(-8), 4);
    LeF64(expected, 9 + 100, 0.5);
    // A "~" of a row text, the record's separator, is kept as the code page's small tilde.
    LeText(expected, 9 + 108, "A\x98" "1~Vite d\x92" "acciaio~pz~~rosso~");
    EXPECT_EQ(EncodeDetailFileRecord(record).toHex(), expected.toHex());

    const FileRec_DettFatt2v back = DecodeDetailFileRecord(expected);
    EXPECT_EQ(back.NREC_SUCC, 99999999);
    EXPECT_EQ(back.REC_F.CODART, "A~1");
    EXPECT_EQ(back.REC_F.DSCR, QString::fromUtf8("Vite d’acciaio"));
    // Decoding fills the columns that were not stored with empty texts, so there are six again.
    EXPECT_EQ(back.REC_F.ColAgg, (TColAggDoc{"", "rosso", "", "", "", ""}));
    EXPECT_EQ(back.REC_F.nRecDbase, -8);

    // A text past 162 characters loses its end; a length byte past 162 reads 162.
    r.DSCR = QString(170, u'd');
    // "A~1" and its separator take 4 of the 162 characters, which leaves 158 for the description.
    // The unit and the columns after it are lost, and the flag reports the cut.
    bool overflow = false;
    const QByteArray cut = EncodeDetailFileRecord(record, &overflow);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(quint8(cut[9 + 108]), 162);
    QByteArray damaged = cut;
    damaged[9 + 108] = char(250);
    EXPECT_EQ(DecodeDetailFileRecord(damaged).REC_F.DSCR, QString(158, u'd'));
}

// The glances of a walk give the fields they take as the whole decoding does: texts with blanks and
// control characters about them, the code page's own characters, fields over the slices' bounds, a
// last field without its "~", no text at all and a length byte past the capacity; the texts not
// asked for are left as they were, and equal bytes give one shared text.
TEST_F(DocumentCodecTest, GlancesTakeTheirFieldsAsTheWholeDecoding)
{
    // The numbers set here are spread over the image, among them a shared flag, a one-user byte
    // and a float near the end, so a glance that misses a region shows up in the image comparison
    // below.
    FileRec_TestFatt2v header;
    ClearDocumentHeader(header);
    header.NumDoc = 7;
    header.REC.NumUtenteIns5 = 3;
    header.REC.DGG = 4;
    header.REC.CpA = 2023;
    header.REC.TOT_IMPONIBILE = 12.5;
    header.REC.NotaCreditoOk = true;
    header.REC.ArrotTotDoc = 0.25f;
    const QByteArray blank = EncodeHeaderFileRecord(header);
    // The joined text laid over the slices, 254 bytes each; a length byte may claim more.
    const auto withText = [&blank](const QByteArray& text, int firstLength = -1) {
        // Lays the text over a copy of the encoded header, so the numbers stay as they were. What
        // the copy held behind a shorter slice stays too, so a reader has to obey the length byte.
        QByteArray r = blank;
        for (int i = 0; i < 18; ++i) {
            const QByteArray slice = text.mid(i * 254, 254);
            // firstLength overrides only the first slice's length byte; -1 writes the true size.
            r[275 + i * 255] = char(i == 0 && firstLength >= 0 ? firstLength : slice.size());
            r.replace(275 + i * 255 + 1, slice.size(), slice);
        }
        return r;
    };
    // The first slice ends after "Via", so that field's trailing blank and its "~" open the
    // second. The 260 "c" are split as well: 252 in the second slice, 8 in the third.
    const QByteArray spanning = QByteArray(250, 'n') + "~Via ~" + QByteArray(260, 'c') + "~~~Città~PR~20100~Z1~";
    const std::vector<QByteArray> headers = {
        withText(" \x01Rossi \x80 S.r.l.\t~Via Roma~~~ Milano ~~~~ MI~20100 ~  Nord~Doc~1~IT1~CF~~~#$*!~"),
        withText(spanning),
        withText(spanning, 255),
        withText("Rossi~~Mario"),
        withText(""),
    };
    // The order is that of the texts on disk, and entry f answers to bit f of the wanted mask; a
    // new entry in the wrong place would compare the wrong fields.
    const auto textsOf = [](Rec_TestFatt2v& h) {
        return std::array<QString*, 17>{&h.DestFattNom1, &h.DestFattNom2, &h.DestMercNom, &h.DestFattInd,
                                        &h.DestFattCit,  &h.DestMercInd,  &h.DestMercCit, &h.TipoIncasso,
                                        &h.Prov,         &h.Cap,          &h.Zona,        &h.NomeDoc,
                                        &h.ALFN_FATT2,   &h.PartitaIva,   &h.CodiceFisc,  &h.sRegPnotaDoc,
                                        &h.sScadDoc};
    };
    for (const QByteArray& bytes : headers) {
        Rec_TestFatt2v whole = DecodeHeaderFileRecord(bytes).REC;
        // All of the first 11 or 17 texts, or some of the first 11.
        for (const auto& [texts, wanted] : {std::pair{11, 0xFFFFFFFFu}, {17, 0xFFFFFFFFu}, {11, 0x511u}}) {
            // The mask 0x511 has bits 0, 4, 8 and 10 set, so it asks for DestFattNom1,
            // DestFattCit, Prov and Zona and skips the fields between them.
            SCOPED_TRACE(bytes.mid(276, 40).toStdString() + " " + std::to_string(texts) + " " + std::to_string(wanted));
            RecordTextPool pool(false);
            Rec_TestFatt2v glance;
            // Filled beforehand so that a text left alone can be told from one that was emptied.
            for (QString* text : textsOf(glance))
                *text = QStringLiteral("before");
            DecodeHeaderGlance(bytes, texts, pool, glance, wanted);
            const std::array<QString*, 17> got = textsOf(glance);
            const std::array<QString*, 17> want = textsOf(whole);
            for (std::size_t f = 0; f < std::size_t(texts); ++f)
                EXPECT_EQ(*got[f], (wanted >> f) & 1 ? *want[f] : QStringLiteral("before")) << f;
            // sScadDoc is the 17th text, beyond the loop above when only 11 are taken, so it must
            // still hold its old value.
            EXPECT_EQ(glance.sScadDoc, texts < 17 ? QStringLiteral("before") : whole.sScadDoc);
            // The numbers: the images agree once the texts not taken are the whole decoding's.
            for (std::size_t f = 0; f < 17; ++f)
                *got[f] = *want[f];
            glance.DOMANDE3 = whole.DOMANDE3;
            glance.RISPOSTE3 = whole.RISPOSTE3;
            glance.sFattutaPa = whole.sFattutaPa;
            // Comparing the images checks the numeric fields at once, without naming them. A field
            // that encoding does not write is not covered by this.
            EXPECT_EQ(EncodeHeaderImage(glance), EncodeHeaderImage(whole));
        }
    }

    FileRec_DettFatt2v row;
    row.NREC_SUCC = 41;
    row.NumDoc = 9;
    row.REC_F = ClearDetailImage();
    row.REC_F.QTA1 = 2;
    row.REC_F.PRZ = 10.5;
    row.REC_F.SC2 = -3;
    row.REC_F.CodProd0 = 4;
    row.REC_F.Profondita = 0.5;
    const QByteArray plainRow = EncodeDetailFileRecord(row);
    const auto withRowText = [&plainRow](const QByteArray& text, int length = -1) {
        QByteArray r = plainRow;
        // A full text of 162 characters ends exactly at the capacity; the length argument can
        // claim more than that without changing the characters.
        r[9 + 108] = char(length >= 0 ? length : text.size());
        r.replace(9 + 109, text.size(), text);
        return r;
    };
    // Literals are split after \x98 and \x92 because a hex escape takes in the hex digits that
    // follow: the "1" and the "acc" of "acciaio" would become part of it. The set runs from
    // ordinary fields to a text with no "~", an empty one, and a full one claiming 250.
    const std::vector<QByteArray> rows = {
        withRowText("A\x98" "1~Vite d\x92" "acciaio~pz~~rosso~"),
        withRowText(" \x02 A1 ~\tDado  ~~"),
        withRowText("A1~" + QByteArray(159, 'd')),
        withRowText("solo codice"),
        withRowText(""),
        withRowText("A1~" + QByteArray(159, 'd'), 250),
    };
    // One pool serves the whole set, so texts kept from one record must not change what the next
    // one gives.
    RecordTextPool pool(true);
    for (const QByteArray& bytes : rows) {
        const FileRec_DettFatt2v whole = DecodeDetailFileRecord(bytes);
        Rec_DettFatt2v glance;
        // A row glance takes the code and the description only, so the unit must keep this value.
        glance.UM3 = QStringLiteral("before");
        std::int32_t next = 0;
        std::int32_t number = 0;
        DecodeDetailGlance(bytes, pool, next, number, glance);
        SCOPED_TRACE(bytes.mid(118, 30).toStdString());
        EXPECT_EQ(next, 41);
        EXPECT_EQ(number, 9);
        EXPECT_EQ(glance.CODART, whole.REC_F.CODART);
        EXPECT_EQ(glance.DSCR, whole.REC_F.DSCR);
        EXPECT_EQ(glance.UM3, "before");
        // Unit and columns are copied from the full decoding first, so that a difference between
        // the images can only come from what the glance took.
        glance.UM3 = whole.REC_F.UM3;
        glance.ColAgg = whole.REC_F.ColAgg;
        EXPECT_EQ(EncodeDetailImage(glance), EncodeDetailImage(whole.REC_F));
    }
    // One text for the same bytes, however many records hold them.
    Rec_DettFatt2v first;
    Rec_DettFatt2v second;
    std::int32_t next = 0;
    std::int32_t number = 0;
    DecodeDetailGlance(rows[1], pool, next, number, first);
    DecodeDetailGlance(rows[1], pool, next, number, second);
    EXPECT_EQ(first.DSCR, "Dado");
    // Equal texts would not prove sharing, so the addresses of the characters are compared.
    // constData() is used because data() on a non-const QString could detach it and give it a copy
    // of its own.
    EXPECT_EQ(first.DSCR.constData(), second.DSCR.constData());
}

}  // namespace
}  // namespace zel
