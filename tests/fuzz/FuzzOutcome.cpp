#include "FuzzOutcome.h"

#include <cstdio>
#include <cstdlib>

namespace dk::fuzz {

void AbortOnFinding(const FuzzOutcome& outcome) {
    if (outcome.Finding.empty())
        return;
    std::fprintf(stderr, "dk fuzz finding: %s\n", outcome.Finding.c_str());
    std::abort();
}

} // namespace dk::fuzz
