#pragma once

// The yearly document files of a kind, year and series: their names, and the key, header and row
// records with the header image and the joined row texts.

#include "core/document_hooks.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace zel {

// File prefix of a kind ("FT" for 1 and 30, "DT", "OC", "PR", "FF", "DF", "OF"); "PR" for an
// unknown kind.
QString GetDocumentKindPrefix(int kind);
// Kind prefix + "_".
QString GetDocumentFileStem();
// The default title of the current kind ("Fatture Emesse", "Ordini Fornitori", ...).
QString GetDocumentKindTitle();
// Purchase kinds (5, 6, 7) take their party from the suppliers archive.
bool IsPurchaseDocumentKind(int kind);
// The archive number, as text, of the customers archive for the sales kinds and of the suppliers
// archive for the purchase kinds; "0" while that archive is not open.
QString GetPartyArchiveNumberText();
// "A" + the series index of the current kind for 1..11, else "A".
QString GetCurrentSeriesLetter();
// The current kind's, year's and series' file with the extension in the archive root folder:
// prefix + "_" + yy + letter + party archive number + "." + extension; the mirror copy has "_" as
// the third letter of the extension.
QString BuildDocumentFileName(const QString& extension, bool mirror);

// A document header in memory.
struct Rec_TestFatt2v {
    std::int32_t NumDoc = 0;
    std::int32_t NUM_FATT = 0;
    std::int32_t CodCli1 = 0, CodCli2 = 0, CodCli3 = 0;
    std::int32_t SCONTO2PERC = 0, SCONTO3PERC = 0;
    std::int32_t NOMECLIFATT = 0;
    std::int32_t COPASC9 = 0;
    std::int32_t Listino = 0;
    std::uint16_t DGG = 0, DMM = 0, DAA = 0;
    std::uint16_t IncG = 0, IncM = 0, IncA = 0;
    double ImpIncasso = 0;
    double ScontoForf3 = 0;
    double SPEBOLLI = 0;
    double SPEVARIE = 0;
    double TrasportoDoc = 0;
    double ScontoPerc1 = 0;
    double TOT_NON_SOGG = 0;
    double TotaleRitAcc = 0;
    float IVAVARIE = 0;
    float IVATRASP = 0;
    double TOT_IMPONIBILE = 0;
    double TOT_IMPOSTA = 0;
    double TOT_SCONTOF = 0;
    double TOT_FATTURA = 0;
    double TotaleMerce = 0;
    double TotaleContrb = 0;
    float PercRitAcc = 0;
    float PercContrb3 = 0;
    double TotalePeso = 0;
    float TotTrasportoDoc = 0;
    double TotaleAcconti = 0;
    float IvaContrb3 = 0;
    std::array<double, 4> TOTALI_IMP{};
    std::array<double, 4> ALQ_IVA{};
    bool NuovoCli = false;
    std::uint8_t StampatoDoc3 = 0;
    bool TrasfIncass = false;
    std::uint8_t ScaricatoMag = 0;
    bool NotaCreditoOk = false;
    std::uint8_t TipoDocForn2 = 0;
    std::uint8_t NumUtenteIns5 = 0, NumUtenteMod5 = 0;
    std::uint8_t RgG = 0, RgM = 0, CpG = 0, CpM = 0;
    std::uint16_t RgA = 0, CpA = 0;
    std::uint8_t TpIvaPerCassa = 0;
    std::uint8_t TpBloccaTot = 0;
    bool FatturaPaOk = false;
    bool SplitPaymentOk = false;
    bool BloccaScadOk = false;
    std::uint16_t TipoLavDoc = 0;
    std::uint16_t NumFaseDoc = 0;
    bool FaseDocFineOk = false;
    QString DestFattNom1, DestFattNom2, DestMercNom, DestFattInd, DestFattCit, DestMercInd, DestMercCit;
    QString TipoIncasso, Prov, Cap, Zona, NomeDoc, ALFN_FATT2, PartitaIva, CodiceFisc, sRegPnotaDoc, sScadDoc;
    std::array<QString, 33> DOMANDE3;
    std::array<QString, 33> RISPOSTE3;
    QString sFattutaPa;
    std::int32_t LungStrDoc = 0;
    double TotaleOmaggio = 0;
    double ScontoPercAgg = 0;
    std::array<float, 4> ArrotVentIva{};
    float ArrotTotDoc = 0;
    float PercEsenzCONAI = 0;
    float TotLordoCONAI = 0;
};

struct FileRec_TestFatt2v {
    Rec_TestFatt2v REC;
    std::int32_t NumDoc = 0;
    char Stato2 = 'A';
};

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

// The 50-byte key record.
struct FILEKEY_TESTFATT2f {
    std::int32_t NumDocu = 0;
    std::int32_t NumFatt = 0;
    std::int32_t DataDoc = 0;
    std::uint8_t StampatoDoc3 = 0;
    std::uint8_t TrasfIncass = 0;
    std::uint8_t ScaricatoMag = 0;
    char STATO1 = 'A';
    std::int32_t NUMRECTEST = 0;
    std::int32_t NUMRECDETT3 = 0;
    std::int32_t NOMECLIFATT = 0;
};

// The filler is written as given: zero bytes unless the caller fills it.
QByteArray EncodeKeyRecord(const FILEKEY_TESTFATT2f& key);
FILEKEY_TESTFATT2f DecodeKeyRecordBytes(const QByteArray& record);

// Row records: link, number and state, then the 350-byte row image from offset 9.
inline constexpr int kDetailImageOffset = 9;
inline constexpr int kDetailTextOffset = 108;  // within the image
inline constexpr int kDetailTextCapacity = 162;

// Code (35), description (160), unit (12) and the additional columns up to the last non-blank one
// (160 each), each cleaned and followed by "~". overflow tells whether the text exceeds the 162
// characters a row record keeps.
QString JoinDetailRowTexts(const QString& code, const QString& description, const QString& unit,
                           const TColAggDoc& extraColumns, bool* overflow = nullptr);

}  // namespace zel
