#pragma once

// The active warehouse: the one given to articles searched and inserted into rows, with its caption
// and its code in the settings files.

#include <QString>

namespace zel {

struct ActiveWarehouseState {
    int index = 0;  // 0-based; the row's warehouse number is index + 1
    bool on = false;
};
extern ActiveWarehouseState& ActiveWarehouse;

// On for codes 0 to 999; the index is the code (less 1000 from 1000 on) kept within the articles
// archive's warehouses, 0 without warehouses. A negative code gives index 0, off.
void SetActiveWarehouseCode(int code);
// The index when on, the index + 1000 when off.
int GetActiveWarehouseCode();
// "Attivo: " + the warehouse's name, or "--> Nessun Magazzino Attivo <--" when off.
QString GetActiveWarehouseCaption();
// The warehouse number for a new row: index + 1.
int GetActiveWarehouseNumber();

}  // namespace zel
