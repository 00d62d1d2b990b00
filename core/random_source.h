#pragma once

#include <functional>

namespace zel {

// The program's one source of random draws (identity tokens, backup digits, occasional upkeep), so
// tests can pin it. A source returns an integer in [low, high], both included.
using RandomSource = std::function<int(int low, int high)>;

// A draw in [low, high]; low when high is below low.
int RandomInteger(int low, int high);

// Replaces the source; an empty function restores the system generator. Reset between tests.
void SetRandomSource(RandomSource source);

}  // namespace zel
