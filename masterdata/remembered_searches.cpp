#include "masterdata/remembered_searches.h"

namespace zel {

// pending: the remembered-search files and the elements' search bits.
void RememberSearchResult(TFormRicer&) {}

}  // namespace zel
