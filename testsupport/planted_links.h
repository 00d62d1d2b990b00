#pragma once

// A link planted in place of a file of the data folder, as a hostile folder has it: to a file
// outside the folder ("esterno.dat", holding "fuori") or to a name outside where nothing is
// ("nuovo.dat"). The real file it stands for is set aside while it stands and put back at its end.

#include <QString>

namespace zel::test {

class PlantedLink {
public:
    // `outsideFolder` must exist; `place` is the file of the data folder the link stands for.
    PlantedLink(const QString& place, const QString& outsideFolder, bool dangling);
    ~PlantedLink();
    PlantedLink(const PlantedLink&) = delete;
    PlantedLink& operator=(const PlantedLink&) = delete;

    const QString& place() const { return place_; }
    // "to a file outside" or "to no file", for a case's trace.
    const char* kind() const { return dangling_ ? "to no file" : "to a file outside"; }
    // Test expectations: the link stands, the file outside kept its bytes and nothing was made where
    // the dangling one leads.
    void ExpectNothingWrittenThrough() const;

private:
    QString place_;
    QString outside_;
    QString aside_;
    bool dangling_;
};

}  // namespace zel::test
