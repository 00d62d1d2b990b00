#include "printing/document_parameters.h"

#include "core/global_state.h"

namespace zel {

namespace {

struct DocumentParameterFlags {
    bool ExtendedFirstAnswers = true;
};

DocumentKindParameterSet documentKindParameters;

}  // namespace

bool ExtendedFirstAnswers = DocumentParameterFlags().ExtendedFirstAnswers;
DocumentKindParameterSet& DocumentKindParameters = documentKindParameters;

namespace {

// pending: the document parameter files set these when they are loaded; until then the defaults.
StateResetRegistration resetDocumentParameterFlags([] {
    ExtendedFirstAnswers = DocumentParameterFlags().ExtendedFirstAnswers;
    documentKindParameters = DocumentKindParameterSet();
});

}  // namespace

void LoadCurrentDocumentParameters()
{
    // pending: the parameter file of the kind and series is read with document layouts and printing;
    // until then every kind has the default parameters.
    documentKindParameters = DocumentKindParameterSet();
}

bool ReadDocumentParameterFile(const QString& /*path*/)
{
    // pending: the parameter file's layout comes with document layouts and printing; until then the
    // defaults stand for its content and nothing is read.
    documentKindParameters = DocumentKindParameterSet();
    return false;
}

bool WriteDocumentParameterFile(const QString& /*path*/)
{
    // pending: written with document layouts and printing; until then a change stays in memory and
    // nothing is reported as written.
    return false;
}

}  // namespace zel
