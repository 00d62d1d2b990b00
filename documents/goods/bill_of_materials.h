#pragma once

// The loaded bill of materials: one list of components at a time, which the document printing,
// the stock posting and the production forms read.

#include "documents/goods/price_list_bom_files.h"

#include <QString>

#include <cstdint>
#include <list>
#include <memory>

namespace zel {

struct ARTC;
struct ELEM;

// One component.
struct RecArtcDbase2v {
    QString CodArt;    // component article code
    QString UM3;       // unit of measure
    QString Formula3;  // formula
    double Qta = 0;    // quantity per unit of the composed article
    double Sfrido = 0; // scrap percentage
    double Costo = 0;  // unit cost
    double Numero = 0; // not stored
    std::uint8_t TipoPdp = 0;  // print reference 0..250, 0 none
};

// One node of the loaded list.
struct ArtcDbase {
    RecArtcDbase2v Rec;
    ELEM* PArtc = nullptr;  // the component's article, null when not found
    double Importo = 0;     // computed by the list's users, not stored
};

// The loaded bill of materials, in order.
extern std::list<ArtcDbase>& LoadedBom;
// The owner (article internal code) of the last chain record that a load read.
extern int& LastLoadedBomOwner;

// No record: the end of a chain, an article without a bill, a component not found.
inline constexpr std::int32_t kNoBomRecord = 99999999;
// The slot that guards every write to the key and chain files.
inline constexpr int kBomLockSlot = 57;

// Replaces the loaded list with the chain starting at the record (a negative value stands for its
// absolute value); empty when there is none or the file does not open.
void LoadBomChain(std::int32_t first, const QString& path);
void LoadDocumentRowBom(std::int32_t first);
// Unlinks the nodes without a component code.
void DropEmptyBomNodes();
// Writes the loaded list as the chain starting at first, reusing its records in order, taking free
// records before growing the file and freeing what is left over. True when the first record
// changed (a chain created or emptied); first then holds the new one.
// written, when given, tells whether the file was written at all.
bool SaveBomChain(std::int32_t& first, const QString& path, int owner, bool* written = nullptr);
bool SaveDocumentRowBom(std::int32_t& first, int owner, bool* written = nullptr);

// The key file: the first chain record of the article of an internal code (codes below 1 read the
// entry of 1), kNoBomRecord when it has none; with the report flag a code far beyond the file's end
// says so.
std::int32_t ReadBomKeyRecord(const QString& path, int internalCode, bool report);
// Stores the entry under the files' lock slot, filling a gap with "no bill"; false when not written.
bool WriteBomKeyRecord(const QString& path, int internalCode, std::int32_t first);

void FreeBomList();

// While one lives, on the thread that walks the bills, the key and chain files are opened once each
// and read a block at a time, each block once, instead of opened, sought and read again for every
// bill loaded: a walk that meets many bills (the explosion of a production run) reads the parts of
// the files it needs once. A file that does not open is left to the usual reads, which report it.
class BomFileReadSession {
public:
    BomFileReadSession();
    ~BomFileReadSession();
    BomFileReadSession(const BomFileReadSession&) = delete;
    BomFileReadSession& operator=(const BomFileReadSession&) = delete;

    struct Files;
    // The files of the thread's session; null without one.
    static Files* Current();

private:
    std::unique_ptr<Files> files_;
    BomFileReadSession* previous_ = nullptr;
};

// The article's bill of materials (by the article's internal code) into the loaded list; with the
// report flag a damaged key record is reported.
void LoadArticleBom(int internalCode, bool report);
// The loaded list saved as the article's bill of materials; false when it was not written.
// (HasBillOfMaterials, the key file's answer, is declared with the retail services.)
bool SaveArticleBom(int internalCode);
// The rows of a document saved as a copy get copies of their detached bills (negative links).
void DuplicateRowBomsOfCopiedDocument();
// The bill bound to the row, else its article's, replacing the loaded one.
void LoadBomForDocumentRow(const ARTC* row);

// A row's own bill of materials: a record number not zero and below 99999999.
bool HasRowBomRecord(std::int32_t record);

}  // namespace zel
