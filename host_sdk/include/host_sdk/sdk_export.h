#pragma once

// Marks what the shared SDK library offers to host and module alike.
#if defined(_WIN32)
#if defined(PLUGINSDK_BUILDING)
#define PLUGINSDK_API __declspec(dllexport)
#else
#define PLUGINSDK_API __declspec(dllimport)
#endif
#else
#define PLUGINSDK_API __attribute__((visibility("default")))
#endif
