#include "printing/document_parameters.h"

#include "core/global_state.h"

namespace zel {

namespace {

struct DocumentParameterFlags {
    bool ExtendedFirstAnswers = true;
};

}  // namespace

bool ExtendedFirstAnswers = DocumentParameterFlags().ExtendedFirstAnswers;

namespace {

// pending: the document parameter files set these when they are loaded; until then the defaults.
StateResetRegistration resetDocumentParameterFlags(
    [] { ExtendedFirstAnswers = DocumentParameterFlags().ExtendedFirstAnswers; });

}  // namespace

}  // namespace zel
