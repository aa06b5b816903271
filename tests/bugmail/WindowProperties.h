#pragma once
// Window properties on the test's X server, read as the window manager
// would: the size and decoration hints, the icon.
#include <cstdint>
#include <string>
#include <vector>

// The 32-bit values of the property; empty when it is not set.
std::vector<uint32_t> WindowProperty(uint32_t window, const std::string& name);
