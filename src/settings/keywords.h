// The keywords the settings items are tested against, spelt exactly as the
// tests compare them. The table of items (items.h) says which item takes
// which.
#pragma once

namespace splashlaunch::keyword {

inline constexpr const char* max = "MAX";
inline constexpr const char* min = "MIN";
inline constexpr const char* normal = "NORMAL";

inline constexpr const char* center = "Center";
inline constexpr const char* right = "Right";
inline constexpr const char* right2 = "Right2";
inline constexpr const char* down = "Down";
inline constexpr const char* down2 = "Down2";
inline constexpr const char* down3 = "Down3";
inline constexpr const char* left = "Left";

inline constexpr const char* current = "current";
inline constexpr const char* project = "project";
inline constexpr const char* with_shell = "with shell";
inline constexpr const char* without_shell = "without shell";

}  // namespace splashlaunch::keyword
