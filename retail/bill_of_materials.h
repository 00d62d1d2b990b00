#pragma once

// The loaded bill of materials: one list of components at a time, which the document printing,
// the stock posting and the production forms read.

#include <QString>

#include <cstdint>
#include <list>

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

void FreeBomList();
// The article's bill of materials (by the article's internal code) into the loaded list; with the
// report flag a damaged key record is reported.
void LoadArticleBom(int internalCode, bool report);
// The loaded list saved as the article's bill of materials; false when it was not written.
bool SaveArticleBom(int internalCode);
// The rows of a document saved as a copy get copies of their detached bills (negative links).
void DuplicateRowBomsOfCopiedDocument();
// The bill bound to the row, else its article's, replacing the loaded one.
void LoadBomForDocumentRow(const ARTC* row);

}  // namespace zel
