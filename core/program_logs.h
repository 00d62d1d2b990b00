#pragma once

// The program log and the area logs.

#include <QString>

namespace zel {

// Who acts, as the logs name him: the station's name in multi-user mode when it has one, else
// "P." + the station number.
QString GetStationDisplayName();

}  // namespace zel
