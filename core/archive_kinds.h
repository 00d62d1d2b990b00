#pragma once

// The kinds of the master-data archives. The archives themselves are the archive subsystem's
// (archive/archive_model.h); the kinds are here so that the access rights of core can name them.

#include <cstdint>

namespace zel {

// Archive kinds. One byte; the order of the values is the stored order.
enum Tarchivio : std::uint8_t {
    AArticoli78 = 0,   // articles archive
    AClienti7 = 1,     // customers archive
    AFornitori7 = 2,   // suppliers archive
    AArtCli7 = 3,      // request: articles and customers together
    AArtCliFor7 = 4,   // request: articles, customers and suppliers together
    AArtFor7 = 5,      // request: articles and suppliers together
    APersonale78 = 6,  // the user archive slot
};

}  // namespace zel
