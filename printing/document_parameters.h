#pragma once

// Flags of the document parameters of a kind, as they are loaded.

namespace zel {

// Answers 1 to 3 of the extra header data go on in answers 33, 32 and 31 (on by default).
extern bool ExtendedFirstAnswers;

}  // namespace zel
