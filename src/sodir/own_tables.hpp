// The tables a refresh writes into the csv/ folder of a Sodir workdir: the
// catalogue's datasets, the registry's derived tables, the valid-time copies
// and their rejects, and the outputs of the play linking and the discovery
// volumes. A commit record there may change these and nothing else.
#pragma once

#include <string_view>

namespace sodir {

// Whether `filename` ("wellbore.csv", "_derived_field.csv") is one of them;
// exact names only ("Wellbore.csv" and "notes.csv" are not).
bool is_own_table_file(std::string_view filename);

}  // namespace sodir
