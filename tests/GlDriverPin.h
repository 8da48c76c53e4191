// The shared objects mapped into the test process, for tests that check what the library pin
// (GlDriverPin.cpp, linked into every window test binary) keeps loaded.
#pragma once

#include <set>
#include <string>

std::set<std::string> LoadedSharedObjects();
