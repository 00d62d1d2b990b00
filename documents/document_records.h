#pragma once

// The current document in memory: its header, key and detail rows, the row list, the clearing rules
// and the small record helpers.

#include "core/document_hooks.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <list>

namespace zel {

struct ELEM;

// Record links inside document files: no record.
inline constexpr std::int32_t kNoDocumentRecord = 99999999;

// A document header in memory.
struct Rec_TestFatt2v {
    std::int32_t NumDoc = 0;
    std::int32_t NUM_FATT = 0;
    std::int32_t CodCli1 = 0, CodCli2 = 0, CodCli3 = 0;  // stored in 16 bits
    std::int32_t SCONTO2PERC = 0, SCONTO3PERC = 0;      // stored in 16 bits
    std::int32_t NOMECLIFATT = 0;                       // party; -1 none, 9999993 party to be replaced
    std::int32_t COPASC9 = 0;
    std::int32_t Listino = 0;                           // stored in 16 bits
    std::uint16_t DGG = 0, DMM = 0, DAA = 0;
    std::uint16_t IncG = 0, IncM = 0, IncA = 0;
    double ImpIncasso = 0;
    double ScontoForf3 = 0;  // stored as f32
    double SPEBOLLI = 0;
    double SPEVARIE = 0;
    double TrasportoDoc = 0;
    double ScontoPerc1 = 0;  // stored as f32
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
    float TotTrasportoDoc = 0;  // stored as f64
    double TotaleAcconti = 0;
    float IvaContrb3 = 0;
    std::array<double, 4> TOTALI_IMP{};
    std::array<double, 4> ALQ_IVA{};
    bool NuovoCli = false;
    std::uint8_t StampatoDoc3 = 0;  // 1 printed, 2 PDF, 4 e-mail, 8 certified mail
    bool TrasfIncass = false;
    std::uint8_t ScaricatoMag = 0;  // posted-area flags
    bool NotaCreditoOk = false;
    std::uint8_t TipoDocForn2 = 0;  // 0 order, 1 DdT, 2 and 10 deferred, 3 and 11 immediate invoice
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
    double ScontoPercAgg = 0;  // stored as f32
    std::array<float, 4> ArrotVentIva{};
    float ArrotTotDoc = 0;
    float PercEsenzCONAI = 0;
    float TotLordoCONAI = 0;
};

struct FileRec_TestFatt2v {
    Rec_TestFatt2v REC;
    std::int32_t NumDoc = 0;  // the number under which it was written
    char Stato2 = 'A';        // 'N' stored, 'A' empty or deleted
};

struct KEY_TESTFATT {
    std::int32_t NUMRECTEST = 0;   // header record; kNoDocumentRecord none
    std::int32_t NUMRECDETT3 = 0;  // first row record; kNoDocumentRecord none
    std::int32_t NOMECLIFATT = 0;  // party; negative: no document
};

// The 50-byte key record.
struct FILEKEY_TESTFATT2f {
    std::int32_t NumDocu = 0;  // the document number, equal to the record number
    std::int32_t NumFatt = 0;
    std::int32_t DataDoc = 0;  // DateKey31 of the document date
    std::uint8_t StampatoDoc3 = 0;
    std::uint8_t TrasfIncass = 0;
    std::uint8_t ScaricatoMag = 0;
    char STATO1 = 'A';  // 'N' stored, 'A' empty or deleted, 'V' read as 'A'
    std::int32_t NUMRECTEST = 0;
    std::int32_t NUMRECDETT3 = 0;
    std::int32_t NOMECLIFATT = 0;
    QString Filler;  // at most 21 characters; 21 blanks in a cleared key
};

// One detail row.
struct Rec_DettFatt2v {
    QString CODART;
    QString DSCR;
    QString UM3;
    TColAggDoc ColAgg;
    double QTA1 = 0;
    double Ncolli = 0;
    double PRZ = 0;
    double CstUlt = 0;
    double IVA3 = 0;
    double SC1 = 0;
    std::int32_t SC2 = 0;
    std::int32_t SC_3 = 0;
    // Article categories of kinds 3, 4, 5 and 6; CodProd3 is also the row's warehouse.
    std::int32_t CodProd1 = 0, CodProd2 = 0, CodProd3 = 0, CodProd0 = 0;
    std::int32_t nRecDbase = 0;  // bill-of-materials record; 0 none, negative detached from a copy
    double Numero = 0;
    double Larghezza = 0;
    double Altezza3 = 0;
    double Profondita = 0;
};

struct FileRec_DettFatt2v {
    std::int32_t NREC_SUCC = kNoDocumentRecord;  // next record; in the history file the save date
    std::int32_t NumDoc = 0;
    char Stato3 = 'N';
    Rec_DettFatt2v REC_F;
};

// A row in memory. `Pasucc` and `Paprec` are kept by the owning DetailRowList; walk with them,
// never assign them.
struct ARTC {
    Rec_DettFatt2v REC;
    ELEM* PArtc3 = nullptr;  // the article, once looked up
    ARTC* Pasucc = nullptr;
    ARTC* Paprec = nullptr;
    bool ArtcRaggrOk = false;
    double Importo3 = 0;
    double Peso3 = 0;
    double SpVarie3 = 0;
    double QtaReale = 0;
    std::int32_t ecAnno = 0;
    std::int32_t ecNdoc = 0;
    QString Note_FE;  // not part of the stored row
};

// The rows of a document in order. The rows stay where they are while they are in the list, so
// callers keep row pointers and walk `Pasucc`.
class DetailRowList {
public:
    DetailRowList() = default;
    DetailRowList(const DetailRowList&) = delete;
    DetailRowList& operator=(const DetailRowList&) = delete;
    // Moving keeps the rows where they are.
    DetailRowList(DetailRowList&& other) noexcept;
    DetailRowList& operator=(DetailRowList&& other) noexcept;

    ARTC* head() const { return head_; }
    ARTC* tail() const { return tail_; }
    bool empty() const { return head_ == nullptr; }

    // Links a copy of the row after the tail; the stored row.
    ARTC* append(ARTC row);
    // Links a copy of the row just before the tail (with one row it becomes the head).
    ARTC* insertBeforeLast(ARTC row);
    // Unlinks and frees the row; nothing for a null row or one not in this list.
    void remove(ARTC* row);
    void clear();

private:

    std::list<ARTC> rows_;
    // Where each row sits in rows_: a row is removed without walking the list. An open hash keeps the
    // places together, where one node per row would be a cache miss per append in a long document.
    QHash<const ARTC*, std::list<ARTC>::iterator> places_;
    ARTC* head_ = nullptr;
    ARTC* tail_ = nullptr;
};

// The current document: header, key and rows.
extern FileRec_TestFatt2v& CurrentDocumentHeader;
extern FILEKEY_TESTFATT2f& CurrentDocumentKey;
extern DetailRowList& CurrentDocumentRows;

// A saved context with the whole header and key (the rows are not kept).
struct RecParamDocAus {
    int Tp12345 = 0;
    int AnnoDoc = 0;
    int NumBoll = 0;
    int NumDoc = 0;
    FileRec_TestFatt2v LetRec_TestFatt_Aus;
    FILEKEY_TESTFATT2f LETKEY_TESTFATT_Aus;
};

// --- Clearing ------------------------------------------------------------------------------------------

void ClearDocumentHeader(FileRec_TestFatt2v& header);
void ClearDocumentHeader();
void ClearHeaderQuestions();
void ClearDocumentKey(FILEKEY_TESTFATT2f& key);
void ClearDocumentKey();
void ClearDetailRowData(Rec_DettFatt2v& row);
void InitDetailRow(ARTC& row);

// --- Row list (the current document's) -----------------------------------------------------------------

ARTC* AppendDetailRow(ARTC row);
ARTC* InsertDetailRowBeforeLast(ARTC row);
void DeleteDetailRow(ARTC* row);
void FreeDetailRows();
int CountDetailRows();
int CountRowsFrom(const ARTC* row);
double SumRowPackages(const ARTC* row);
// "PV.C." 1, "PV.D." 2, "RF.N." 3 (first five characters of the code, blanks out, upper case).
int ClassifySpecialRowCode(const ARTC* row);
double SumOrdinaryRowQuantities();
// Set: positive bill links made negative; clear: all bill links 0.
void DetachRowBomLinks(bool keepNegated);
void ClearRowGroupedFlags();

// --- Header helpers ------------------------------------------------------------------------------------

void SetAlphanumericDocumentNumber(const QString& text);
// NUM_FATT from the digits of ALFN_FATT2 after its leading non-digits; NumDoc when none.
void DeriveDocumentNumberFromText();
void GetDocumentCompetenceDate(int& day, int& month, int& year);
bool ExtraHeaderDataEnabled();
// Index 1..33 of the last non-blank question of the kind's parameters; 0 when all are blank.
int CountAnsweredQuestions();
bool FindTextInHeaderFields(const QString& text, int answerCount, int fieldIndex, bool exact);

// --- Flag texts ----------------------------------------------------------------------------------------

QString FormatDocumentOutputFlags(int value);
QString FormatDocumentSendFlags(int value, const QString& text);
int CombineStatusFlags(bool flag, bool a, bool b);

}  // namespace zel
