#pragma once

// A run that writes many files of the archive folder (a conversion of older data, a restore) sets a
// mark there, on disk before its first file is touched and removed after its last one. A mark found
// at the next opening tells that the run was cut short (the program killed, the machine switched
// off, an error that stopped it): the archives may be half old and half new. The conversions are
// offered again, a restore is reported with what to do; the mark stays until a run ends whole.

#include <QString>

namespace zel {

enum class WorkUnderWayKind {
    None = 0,
    PreviousVersionConversion = 1,  // "Converti Dati Versione Precedente"
    OtherEditionConversion = 2,     // the other edition's documents
    Restore = 3,                    // "Importa e Ripristina Archivi"
    OldBillOfMaterials = 4,         // the oldest bills of materials, at the first activation
};

struct WorkUnderWay {
    WorkUnderWayKind kind = WorkUnderWayKind::None;
    bool deleteOld = false;  // the conversion erases the old files
    QString started;         // date and time, as shown
    QString detail;          // the restore's source folder
};

// "LavoroInCorso.dat" in the archive root folder.
QString WorkUnderWayMarkPath();
// The mark left standing; false when there is none.
bool ReadWorkUnderWay(WorkUnderWay& work);

// One run's mark. Runs nest (a restore converts what it copied): only the outermost writes and
// removes the mark.
class WorkUnderWayMark {
public:
    WorkUnderWayMark() = default;
    ~WorkUnderWayMark();
    WorkUnderWayMark(const WorkUnderWayMark&) = delete;
    WorkUnderWayMark& operator=(const WorkUnderWayMark&) = delete;

    // Before the first file: writes the mark durably. False, with the error shown, when it cannot be
    // written: the run must not start.
    bool Begin(WorkUnderWayKind kind, bool deleteOld, const QString& detail = QString());
    // After the last file: the mark goes. Without this call it stays for the next opening.
    void Finish();

private:
    bool begun_ = false;
    bool outermost_ = false;
};

// At the opening: a mark left standing is reported; a conversion is run again when the user agrees
// (on a single-user installation or the server).
void CheckWorkLeftUnderWay(bool singleUserOrServer);

}  // namespace zel
