#include "accounting/multi_account_lists.h"

namespace zel {

QString OpenDescriptionList(const QString& /*caption*/, int /*listId*/)
{
    // pending: the model and yearly lists of multi-account registrations are not built yet; until
    // then no row can be chosen.
    return {};
}

void AppendToDescriptionList(const QString& /*text*/, int /*listId*/)
{
    // pending: the model and yearly lists of multi-account registrations are not built yet; until
    // then nothing is kept.
}

}  // namespace zel
