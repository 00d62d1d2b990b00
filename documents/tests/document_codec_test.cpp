// The key, header and row records against bytes laid out by hand at the offsets of the file layout.

#include "core/dates.h"
#include "documents/document_files.h"
#include "testsupport/program_folder_fixture.h"

#include <cstring>

namespace zel {
namespace {

using DocumentCodecTest = test::ProgramFolderTest;

void Le(QByteArray& bytes, int offset, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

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

void LeText(QByteArray& bytes, int offset, const QByteArray& text)
{
    bytes[offset] = char(text.size());
    bytes.replace(offset + 1, text.size(), text);
}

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

    QByteArray expected(50, '\0');
    Le(expected, 0, 7, 4);
    Le(expected, 4, quint32(-5), 4);
    Le(expected, 8, 3 + 31 * 9 + 372 * 2024, 4);
    expected[12] = 9;
    expected[13] = 1;
    expected[14] = 4;
    expected[15] = 'N';
    Le(expected, 16, 12, 4);
    Le(expected, 20, 99999999, 4);
    Le(expected, 24, 0xFFFFFFFF, 4);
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
    expected[258] = char(201);
    expected[259] = 1;
    expected[262] = 12;
    Le(expected, 263, 2024, 2);
    Le(expected, 265, 2023, 2);
    expected[268] = 3;
    expected[269] = 2 | 4;
    Le(expected, 270, 300, 2);
    expected[274] = 1;
    // 17 texts, 33 question and answer pairs, an empty field and the marker, then the e-invoice data.
    const QByteArray text = "Rossi~" + QByteArray(16, '~') + QByteArray(66, '~') + "~#$*!~$1~IT~";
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

TEST_F(DocumentCodecTest, HeaderTextsAreCleanedAndCutAt4572Characters)
{
    Rec_TestFatt2v h;
    h.DestFattNom1 = "Rossi ~ Bianchi";
    h.RISPOSTE3[32] = QString::fromUtf8("L’ultima è");
    const int fixed = int(JoinHeaderTexts(h).size());
    for (int extra : {0, 1}) {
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
    EXPECT_EQ(back.REC_F.ColAgg, (TColAggDoc{"", "rosso", "", "", "", ""}));
    EXPECT_EQ(back.REC_F.nRecDbase, -8);

    // A text past 162 characters loses its end; a length byte past 162 reads 162.
    r.DSCR = QString(170, u'd');
    bool overflow = false;
    const QByteArray cut = EncodeDetailFileRecord(record, &overflow);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(quint8(cut[9 + 108]), 162);
    QByteArray damaged = cut;
    damaged[9 + 108] = char(250);
    EXPECT_EQ(DecodeDetailFileRecord(damaged).REC_F.DSCR, QString(158, u'd'));
}

}  // namespace
}  // namespace zel
