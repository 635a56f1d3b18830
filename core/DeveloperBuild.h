// Whether this is a developer build (CMake option SNOWVAULT_DEVELOPER): only then do the test
// keys work (the lobby screen's M, Space and G, the spawner's X).
#pragma once

#ifdef SNOWVAULT_DEVELOPER
inline constexpr bool kDeveloperBuild = true;
#else
inline constexpr bool kDeveloperBuild = false;
#endif
